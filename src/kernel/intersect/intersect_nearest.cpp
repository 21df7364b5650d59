#include "kernel/intersect/intersect_nearest.h"

#include <cmath>

#include "kernel/intersect/intersect_trig.h"

namespace qel {
namespace isect {

namespace {

Nearest At(const Geo& g, double t, const Vec& q) {
  Nearest n;
  n.t = t;
  n.p = PointAt(g, t);
  n.d2 = (n.p - q).SqLength();
  return n;
}

Nearest NearestOnCircle(const Geo& g, const Vec& q, bool bounded) {
  const Vec d = q - g.c;
  // Every point of a circle is nearest to its centre: take the start.
  double t = (d.x == 0.0 && d.y == 0.0) ? g.t0 : CarrierParamAtAngle(g, std::atan2(d.y, d.x));
  if (bounded && !OnRange(g, t)) {
    // Off the arc: the distance grows towards the opposite point, so an end is nearest.
    const Nearest s = At(g, g.t0, q);
    const Nearest e = At(g, g.t1, q);
    return s.d2 <= e.d2 ? s : e;
  }
  if (bounded) t = ClampToRange(g, t);
  return At(g, t, q);
}

// Stationary points of |P(phi) - q|^2 on an ellipse: with q = (x0, y0) in the
// axis frame, (P - q) . P' = (B^2 - A^2) sin cos + A x0 sin - B y0 cos.
Nearest NearestOnEllipse(const Geo& g, const Vec& q, bool bounded) {
  const Vec l = LocalOf(g, q);
  TrigPoly2 p;
  p.k1 = -g.B * l.y;
  p.k2 = g.A * l.x;
  p.k4 = 0.5 * (g.B - g.A) * (g.B + g.A);
  p.scale = g.A * std::fabs(l.x) + g.B * std::fabs(l.y) + g.A * g.A;
  double lo;
  double hi;
  if (bounded) {
    AngleWindow(g, lo, hi);
  } else {
    lo = g.phi0;
    hi = g.phi0 + detail::kTwoPi;
  }
  TrigScan scan;
  ScanTrig(p, lo, hi, 0.0, scan);
  double bestPhi = g.sense > 0 ? lo : hi;  // the start; every point is nearest when the scan is flat
  double best = (ConicPoint(g, bestPhi) - q).SqLength();
  auto consider = [&](double phi) {
    const double d2 = (ConicPoint(g, phi) - q).SqLength();
    if (d2 < best) {
      best = d2;
      bestPhi = phi;
    }
  };
  if (bounded && !g.closed) {
    consider(lo);
    consider(hi);
  }
  for (int i = 0; i < scan.n; ++i) {
    if (scan.ev[i].kind != kTrigGap) consider(scan.ev[i].x);
  }
  const double t = bounded ? ParamInWindow(g, bestPhi) : CarrierParamAtAngle(g, bestPhi);
  return At(g, t, q);
}

}  // namespace

Nearest NearestOnCurve(const Geo& g, const Vec& q) {
  switch (g.kind) {
    case kGeoLine: {
      double t = (q - g.base).Dot(g.dir);
      t = t < g.t0 ? g.t0 : (t > g.t1 ? g.t1 : t);
      return At(g, t, q);
    }
    case kGeoArc:
      return NearestOnCircle(g, q, true);
    default:
      return NearestOnEllipse(g, q, true);
  }
}

Nearest NearestOnCarrier(const Geo& g, const Vec& q) {
  switch (g.kind) {
    case kGeoLine:
      return At(g, (q - g.base).Dot(g.dir), q);
    case kGeoArc:
      return NearestOnCircle(g, q, false);
    default:
      return NearestOnEllipse(g, q, false);
  }
}

}  // namespace isect
}  // namespace qel
