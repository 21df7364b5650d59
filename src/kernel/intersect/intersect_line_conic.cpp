#include <cmath>

#include "kernel/intersect/intersect_nearest.h"
#include "kernel/intersect/intersect_pairs.h"

namespace qel {
namespace isect {

void IntersectLineCircle(const Geo& a, const Geo& b, double tol, Found& f) {
  const double r = b.A;
  const double sc = CarrierParamOf(a, b.c);  // foot of the centre
  const Vec off = PointAt(a, sc) - b.c;
  const double d = off.Length();
  if (d > r + tol) return;
  if (std::fabs(d - r) <= tol) {
    // Tangent within tol: one touch at the foot of the centre.  Where the
    // foot lies off either curve, the roots still on both are crossings:
    // a segment starting inside the thin lens crosses the circle once.
    if (sc >= a.t0 && sc <= a.t1) {
      const Vec n = d > 0.0 ? off : a.dir.Perp();
      const double t2 = CarrierParamAtAngle(b, std::atan2(n.y, n.x));
      if (OnRange(b, t2)) {
        f.AddHit(a, b, sc, ClampToRange(b, t2), kFromTangent);
        return;
      }
    }
    if (!(d < r)) return;
  }
  const double h = std::sqrt((r - d) * (r + d));
  const double roots[2] = {sc - h, sc + h};
  for (double s : roots) {
    if (s < a.t0 || s > a.t1) continue;
    const Vec p = PointAt(a, s) - b.c;
    const double t2 = CarrierParamAtAngle(b, std::atan2(p.y, p.x));
    if (OnRange(b, t2)) f.AddHit(a, b, s, ClampToRange(b, t2), kFromRoot);
  }
}

void IntersectLineEllipse(const Geo& a, const Geo& b, double tol, Found& f) {
  // In the ellipse's frame scaled by 1/A and 1/B the ellipse is the unit
  // circle and the line stays a line: F(s) = |q(s)|^2 - 1 = k (s - s*)^2 + F*.
  const double sc = CarrierParamOf(a, b.c);
  const Vec q0 = LocalOf(b, PointAt(a, sc));
  const Vec m(q0.x / b.A, q0.y / b.B);
  const Vec w(a.dir.Dot(b.u) / b.A, a.dir.Dot(b.v) / b.B);
  const double k = w.SqLength();
  const double lin = m.Dot(w);
  const double sStar = sc - lin / k;
  const double fStar = (m.SqLength() - 1.0) - lin * lin / k;
  // |F| <= tau at every point within tol of the ellipse (|grad F| <= 2 / B there).
  const double rel = tol / b.B;
  const double tau = 2.0 * rel + rel * rel;
  if (!std::isfinite(fStar) || fStar > tau) return;
  if (std::fabs(fStar) <= tau) {
    const Vec ps = PointAt(a, sStar);
    const Nearest n = NearestOnCarrier(b, ps);
    if (n.d2 <= tol * tol) {
      // As for the circle: the roots count where the foot is off a curve.
      if (sStar >= a.t0 && sStar <= a.t1 && OnRange(b, n.t)) {
        f.AddHit(a, b, sStar, ClampToRange(b, n.t), kFromTangent);
        return;
      }
      if (!(fStar < 0.0)) return;
    }
  }
  if (!(fStar < 0.0)) return;
  const double h = std::sqrt(-fStar / k);
  const double roots[2] = {sStar - h, sStar + h};
  for (double s : roots) {
    if (s < a.t0 || s > a.t1) continue;
    const double t2 = CarrierParamAtAngle(b, AngleOf(b, PointAt(a, s)));
    if (OnRange(b, t2)) f.AddHit(a, b, s, ClampToRange(b, t2), kFromRoot);
  }
}

}  // namespace isect
}  // namespace qel
