#include <cmath>

#include "kernel/intersect/intersect_overlap.h"
#include "kernel/intersect/intersect_pairs.h"

namespace qel {
namespace isect {

void IntersectLineLine(const Geo& a, const Geo& b, double tol, Found& f) {
  if (LineOverlap(a, b, tol, f)) return;
  const double den = a.dir.Cross(b.dir);
  if (den == 0.0) return;  // parallel: only their ends can meet
  const Vec w = b.base - a.base;
  const double s = w.Cross(b.dir) / den;
  const double r = w.Cross(a.dir) / den;
  if (!(s >= a.t0 && s <= a.t1 && r >= b.t0 && r <= b.t1)) return;
  // Nearly parallel carriers give roots from a vanishing denominator that
  // can lie far apart on the two lines; a root is a meeting only where the
  // two points agree.  Ends within tol of the other line come as end hits.
  if ((PointAt(a, s) - PointAt(b, r)).SqLength() > tol * tol) return;
  f.AddHit(a, b, s, r, kFromRoot);
}

}  // namespace isect
}  // namespace qel
