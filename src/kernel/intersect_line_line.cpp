/*
 * Adds the crossing of two line carriers as a hit when it lies within both parameter ranges.
 */
#include <cmath>

#include "intersect_overlap.h"
#include "intersect_pairs.h"

namespace qel {
namespace isect {

void IntersectLineLine(const Geo& a, const Geo& b, double tol, Found& f) {
  if (LineOverlap(a, b, tol, f)) return;
  const double den = a.dir.Cross(b.dir);
  if (den == 0.0) return;  // parallel: only their ends can meet
  const Vec w = b.base - a.base;
  // Crossing base_a + s dir_a = base_b + r dir_b with b.dir removes r.
  const double s = w.Cross(b.dir) / den;
  const double r = w.Cross(a.dir) / den;
  if (s >= a.t0 && s <= a.t1 && r >= b.t0 && r <= b.t1) f.AddHit(a, b, s, r, kFromRoot);
}

}  // namespace isect
}  // namespace qel
