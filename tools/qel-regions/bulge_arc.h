#pragma once
#include "qel/kernel/curve2d.h"
#include "qel/kernel/vec2.h"

namespace qel_regions {

/// The segment of a polyline from p1 to p2 with the given bulge (the
/// tangent of a quarter of the arc's included angle; positive runs
/// anticlockwise, 0 is straight), as a new kernel curve that the caller
/// owns: a line when the bulge is 0 or so small that the arc stays within
/// the kernel's distance tolerance of the chord, otherwise a circular arc.
/// The result may be degenerate (equal points, non-finite numbers); the
/// caller checks it.
qel::CCurve2d* BulgeSegment(const qel::CVec2<double>& p1, const qel::CVec2<double>& p2, double bulge);

}  // namespace qel_regions
