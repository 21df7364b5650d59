#pragma once
// Whether two pieces run between the same two points, within a tolerance:
// the test by which a walk recognises a piece it must not take again.
#include "qel/graph_curve_param.h"
#include "qel/graph_place.h"
#include "qel/kernel/vec2.h"

namespace qel {
namespace walk {

/// True when `a` starts within `tol` of `b`'s start and ends within `tol`
/// of `b`'s end (squared distances, inclusive); false when a place is
/// missing.
inline bool RunsBetweenEndsOf(const CGraphCurveParam& a, const CGraphCurveParam& b, double tol) {
  if (!a.startPlace || !a.endPlace || !b.startPlace || !b.endPlace) return false;
  const CVec2<double> ds = a.startPlace->point - b.startPlace->point;
  const CVec2<double> de = a.endPlace->point - b.endPlace->point;
  return ds.x * ds.x + ds.y * ds.y <= tol * tol && de.x * de.x + de.y * de.y <= tol * tol;
}

}  // namespace walk
}  // namespace qel
