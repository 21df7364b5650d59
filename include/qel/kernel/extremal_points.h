#pragma once
#include <cstdint>

#include "qel/kernel/curve2d.h"
#include "qel/kernel/export.h"

namespace qel {

/// One extremal point of a curve in a direction (40 bytes).  Callers set
/// point = (0, 0), value = NaN, index = -1 and t = NaN before the call.
struct ExtremalPoint2d {
  CVec2<double> point;  ///< the point
  double value;         ///< <point, v> at the point
  int64_t index;        ///< 0 for the first record, 1 for the second; -1 when there is none
  double t;             ///< parameter of the point, NaN when there is none
};
static_assert(sizeof(ExtremalPoint2d) == 40, "extremal point record is 40 bytes");

/// Finds, among the interior points of `curve` whose tangent is
/// perpendicular to v, the one where <point, v> is largest (into `first`)
/// and the one where it is smallest (into `second`).  v need not be a unit
/// vector.  On an arc or an elliptic arc these are the points where
/// <point, v> has its maximum and its minimum over the whole circle or
/// ellipse, each taken when it lies on the curve; when only one of them does,
/// both records get it.  Interior means farther than g_DistEpsilon in
/// parameter from both ends; for a closed curve every point is interior.  A
/// line has no such isolated point.  A record whose point does not exist is
/// left as it was (t stays NaN).  Either record pointer may be null.
/// Returns true when a point was found; null or degenerate curves and a zero
/// or non-finite v find none.
QEL_KERNEL_API bool Curve2dExtremalPoints(const CCurve2d* curve, const CVec2<double>& v, ExtremalPoint2d* first,
                                          ExtremalPoint2d* second);

}  // namespace qel
