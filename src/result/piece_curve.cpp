// A piece cut out of its graph curve as a kernel curve of its own.
#include "qel/graph_curve.h"
#include "qel/graph_curve_param.h"
#include "qel/graph_place.h"
#include "qel/kernel/curve2d.h"

namespace qel {

CCurve2d* CGraphCurveParam::GetPieceCurve() const {
  if (!curve || !curve->curve || !startPlace || !endPlace) return nullptr;
  const double s = startPlace->t;
  const double e = endPlace->t;
  // Only a strictly increasing pair is forward; equal parameters take the
  // reversed branch.
  const bool forward = e > s;
  CCurve2d* piece = curve->curve->Clone();
  if (piece->CanUseRange()) {
    if (forward) {
      piece->SetStartT(s);
      piece->SetEndT(e);
    } else {
      piece->SetStartT(e);
      piece->SetEndT(s);
      piece->Reverse();
    }
    return piece;
  }
  // A cut the curve refuses is skipped: that end stays the curve's own end.
  if (forward) {
    if (piece->CanSubdivide(s)) piece->Subdivide(s, false);
    if (piece->CanSubdivide(e)) piece->Subdivide(e, true);
  } else {
    if (piece->CanSubdivide(e)) piece->Subdivide(e, false);
    if (piece->CanSubdivide(s)) piece->Subdivide(s, true);
    piece->Reverse();
  }
  return piece;
}

}  // namespace qel
