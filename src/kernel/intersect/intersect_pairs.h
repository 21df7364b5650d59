#pragma once
// Internal to the curve/curve intersector: the meetings of the carriers of
// each pair of kinds, restricted to both ranges.  Each adds crossings,
// tangencies and closest approaches within tol (as hits), or the shared
// stretches of coinciding carriers (as spans).  Touches at the curves' ends
// are added afterwards for every pair alike (AddEndHits).
//
// Near-tangency rule, the same for every pair: where the carriers cross
// twice (or not at all) and the gap between them never exceeds tol between
// the two crossings, they meet once, as a touch at the point where that gap
// is largest (or smallest).
#include "kernel/intersect/intersect_hits.h"

namespace qel {
namespace isect {

/// Two lines: one crossing, or an overlap.
void IntersectLineLine(const Geo& a, const Geo& b, double tol, Found& f);
/// A line and a circular arc (b).
void IntersectLineCircle(const Geo& a, const Geo& b, double tol, Found& f);
/// A line and an elliptic arc (b), through the affine map that makes the ellipse a unit circle.
void IntersectLineEllipse(const Geo& a, const Geo& b, double tol, Found& f);
/// Two circular arcs.
void IntersectCircleCircle(const Geo& a, const Geo& b, double tol, Found& f);
/// Two conics, at least one of them elliptic: numeric.
void IntersectConics(const Geo& a, const Geo& b, double tol, Found& f);

}  // namespace isect
}  // namespace qel
