// Direction, end tangents and end curvatures of a directed piece.
#include "qel/graph_curve_param.h"

#include "qel/graph_curve.h"
#include "qel/graph_place.h"

namespace qel {

int CGraphCurveParam::GetDirection() const {
  if (!startPlace || !endPlace) return kPieceNoDirection;
  // Raw comparison on purpose: a piece with any parameter difference has a
  // direction, however short it is.
  if (endPlace->t > startPlace->t) return kPieceForward;
  if (endPlace->t < startPlace->t) return kPieceReversed;
  return kPieceNoDirection;
}

CVec2<double> CGraphCurveParam::GetStartVector() const {
  if (!startPlace || !curve) return CVec2<double>();
  const CVec2<double> v = curve->GetVector(startPlace);
  return GetDirection() == kPieceReversed ? -v : v;
}

CVec2<double> CGraphCurveParam::GetEndVector() const {
  if (!endPlace || !curve) return CVec2<double>();
  const CVec2<double> v = curve->GetVector(endPlace);
  // Travel along a forward piece arrives with the tangent; back into the
  // piece is against it.
  return GetDirection() == kPieceForward ? -v : v;
}

double CGraphCurveParam::GetStartCurvature() const {
  if (!startPlace || !curve) return 0.0;
  const double k = curve->GetCurvature(startPlace);
  return GetDirection() == kPieceReversed ? -k : k;
}

double CGraphCurveParam::GetEndCurvature() const {
  if (!endPlace || !curve) return 0.0;
  const double k = curve->GetCurvature(endPlace);
  return GetDirection() == kPieceForward ? -k : k;
}

}  // namespace qel
