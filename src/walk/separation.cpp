// How far two pieces that leave one place in the same direction part, and
// on which side of the first the second runs.
#include <cmath>
#include <vector>

#include "qel/graph_curve.h"
#include "qel/graph_curve_param.h"
#include "qel/graph_place.h"
#include "qel/kernel/arc2d.h"
#include "qel/kernel/curve2d.h"
#include "qel/kernel/curve2d_mindist.h"
#include "qel/kernel/line2d.h"
#include "walk/unit_vector.h"

namespace qel {
namespace {

// Parameter of the last place of the piece's curve in the piece's direction.
double FarT(const CGraphCurveParam& x) {
  const std::vector<CGraphPlace*>& places = *x.curve->GetPlaceList();
  if (places.empty()) return x.startPlace->t;
  return x.endPlace->t > x.startPlace->t ? places.back()->t : places.front()->t;
}

bool Usable(const CGraphCurveParam& x) {
  return x.curve && x.curve->curve && x.startPlace && x.endPlace;
}

bool Finite(const CVec2<double>& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Whether `a` and `b` are one line or one arc, parameter for parameter: copies
// of one curve, which every point of one meets on the other.  Their
// separation is 0 without sampling; at a junction of n copies the walks rank
// them pairwise, n^2 times over, and the samples cost most of the walk.
bool SameLineOrArc(const CCurve2d* a, const CCurve2d* b) {
  if (a == b) return !a->IsDegenerate();
  if (a->Type() != b->Type() || a->StartT() != b->StartT() || a->EndT() != b->EndT()) return false;
  if (!std::isfinite(a->StartT()) || !std::isfinite(a->EndT()) || a->IsDegenerate() || b->IsDegenerate()) {
    return false;
  }
  if (a->Type() == kCurveLine) {
    const auto* la = static_cast<const CLine2d*>(a);
    const auto* lb = static_cast<const CLine2d*>(b);
    return Finite(la->BasePoint()) && Finite(la->Direction()) && la->BasePoint() == lb->BasePoint() &&
           la->Direction() == lb->Direction();
  }
  if (a->Type() == kCurveArc) {
    const auto* ca = static_cast<const CArc2d*>(a);
    const auto* cb = static_cast<const CArc2d*>(b);
    return Finite(ca->Center()) && std::isfinite(ca->Radius()) && std::isfinite(ca->AngleAt(0.0)) &&
           ca->Center() == cb->Center() && ca->Radius() == cb->Radius() && ca->Sense() == cb->Sense() &&
           ca->AngleAt(0.0) == cb->AngleAt(0.0);
  }
  return false;
}

}  // namespace

double CGraphCurveParam::CalcSeparation(CGraphCurveParam& other, bool& onRight, double tol) const {
  if (!Usable(*this) || !Usable(other)) return 0.0;
  if (SameLineOrArc(curve->curve, other.curve->curve)) {
    onRight = false;
    return 0.0;
  }
  const double spanA = std::fabs(startPlace->t - FarT(*this));
  const double spanB = std::fabs(other.startPlace->t - FarT(other));
  // Sample the shorter run against the other curve, so that the samples
  // have something to be measured against.
  const bool sampleA = spanB > spanA;
  const CGraphCurveParam& sampled = sampleA ? *this : other;
  const CGraphCurveParam& reference = sampleA ? other : *this;
  CCurve2d* s = sampled.curve->curve;
  CCurve2d* ref = reference.curve->curve;
  const double ts = sampled.startPlace->t;
  const double tf = FarT(sampled);

  CVec2<double> p0 = s->GetPoint(ts);
  const CVec2<double> p1 = s->GetPoint(tf);
  CCurve2dMindist query(ref, true);
  query.SetQueryPoint(p0);
  double g0 = query.GetDistance();
  query.SetQueryPoint(p1);
  const double g1 = query.GetDistance();
  if (g0 >= -tol && g0 <= tol && g1 >= -tol && g1 <= tol) {
    // Both ends on the other curve: the middle may still stand apart.
    const CVec2<double> pm = s->GetPoint((ts + tf) * 0.5);
    query.SetQueryPoint(pm);
    const double gm = query.GetDistance();
    if (!(gm >= -tol && gm <= tol)) {
      p0 = pm;
      g0 = gm;
    }
  }

  const CVec2<double> q = g0 > g1 ? p0 : p1;
  query.SetQueryPoint(q);
  const CVec2<double> w = walk::UnitOrZero(q - query.GetPoint());
  CVec2<double> d = ref->GetFirstDer(query.GetParam());
  const bool refIsA = ref == curve->curve;
  const CGraphCurveParam& refPiece = refIsA ? *this : other;
  if (refPiece.GetDirection() == kPieceReversed) d = -d;
  const double c = w.x * d.y - w.y * d.x;
  onRight = refIsA ? c > 0.0 : c <= 0.0;
  return g1 > g0 ? g1 : g0;
}

}  // namespace qel
