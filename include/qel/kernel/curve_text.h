#pragma once
#include <string>

#include "qel/kernel/curve2d.h"
#include "qel/kernel/export.h"

namespace qel {

/// One-line text form of a curve, numbers with 17 significant digits:
///   "line (x0, y0) -> (x1, y1)"
///   "arc centre (cx, cy) radius r angles a0 -> a1 ccw|cw"        (radians)
///   "ellipse centre (cx, cy) major (mx, my) ratio k params p0 -> p1 ccw|cw"
///   "curve type n (x0, y0) -> (x1, y1)"                           (other kinds)
/// "null" for a null pointer.
QEL_KERNEL_API std::string CurveAsText(const CCurve2d* curve);

}  // namespace qel
