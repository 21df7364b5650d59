#pragma once
// Internal to the curve/curve intersector: a curve reduced to the few numbers
// the intersection formulas work with, and its evaluation.
#include <cmath>

#include "kernel/intersect/angle_util.h"
#include "qel/kernel/box2.h"
#include "qel/kernel/curve2d.h"
#include "qel/kernel/vec2.h"

namespace qel {
namespace isect {

using Vec = CVec2<double>;

/// Geometric kinds, in the order the intersector sorts a pair.
enum GeoKind : int { kGeoLine = 0, kGeoArc = 1, kGeoEllipse = 2 };

/// A line, circular arc or elliptic arc (full curves included).
///
/// Line: P(t) = base + t dir, t in [t0, t1].
/// Conic (arc or ellipse): P(phi) = c + A cos(phi) u + B sin(phi) v with
/// phi(t) = phi0 + sense (t - t0) / A; an arc has u = (1, 0), v = (0, 1) and
/// A = B = radius, so phi is its polar angle.
struct Geo {
  int kind = kGeoLine;
  const CCurve2d* curve = nullptr;
  double t0 = 0.0;
  double t1 = 0.0;
  bool closed = false;
  Vec base;
  Vec dir;
  Vec c;
  Vec u;
  Vec v;
  double A = 0.0;
  double B = 0.0;
  int sense = 1;
  double phi0 = 0.0;
  double period = 0.0;  ///< parameter length of the full conic, 2 pi A
};

/// Fills g from a line, arc or elliptic arc.  False for null, degenerate,
/// non-finite or unsupported curves.
bool MakeGeo(const CCurve2d* curve, Geo& g);

inline bool IsConic(const Geo& g) { return g.kind != kGeoLine; }

/// Angle (polar or eccentric) at parameter t of a conic.
inline double AngleAt(const Geo& g, double t) { return g.phi0 + g.sense * (t - g.t0) / g.A; }

/// Point of a conic's carrier at angle phi.
inline Vec ConicPoint(const Geo& g, double phi) {
  const double ca = std::cos(phi) * g.A;
  const double sb = std::sin(phi) * g.B;
  return Vec(g.c.x + ca * g.u.x + sb * g.v.x, g.c.y + ca * g.u.y + sb * g.v.y);
}

/// Point at parameter t (outside the range the carrier is evaluated).
inline Vec PointAt(const Geo& g, double t) {
  if (g.kind == kGeoLine) return g.base + g.dir * t;
  return ConicPoint(g, AngleAt(g, t));
}

/// Derivative dP/dt (a unit vector for lines and arcs).
inline Vec TangentAt(const Geo& g, double t) {
  if (g.kind == kGeoLine) return g.dir;
  const double phi = AngleAt(g, t);
  const double s = -std::sin(phi);
  const double k = std::cos(phi) * g.B / g.A;
  return Vec(s * g.u.x + k * g.v.x, s * g.u.y + k * g.v.y) * static_cast<double>(g.sense);
}

/// Coordinates of p in a conic's axis frame.
inline Vec LocalOf(const Geo& g, const Vec& p) {
  const Vec d = p - g.c;
  return Vec(d.Dot(g.u), d.Dot(g.v));
}

/// Angle of the carrier point that p maps to (exact for points on the
/// carrier): the polar angle for an arc, the eccentric angle for an ellipse.
inline double AngleOf(const Geo& g, const Vec& p) {
  const Vec l = LocalOf(g, p);
  return std::atan2(l.y / g.B, l.x / g.A);
}

/// Parameter in [t0, t0 + period) of the carrier point at angle phi.
inline double CarrierParamAtAngle(const Geo& g, double phi) {
  return g.t0 + g.A * detail::NormalizeAngle(g.sense * (phi - g.phi0));
}

/// Parameter of p on the carrier: the foot on a line, CarrierParamAtAngle of
/// AngleOf(p) on a conic.
inline double CarrierParamOf(const Geo& g, const Vec& p) {
  if (g.kind == kGeoLine) return (p - g.base).Dot(g.dir);
  return CarrierParamAtAngle(g, AngleOf(g, p));
}

/// True when a carrier parameter from CarrierParamAtAngle lies on the curve.
inline bool OnRange(const Geo& g, double t) { return g.closed || t <= g.t1; }

/// A carrier parameter brought into [t0, t1]: a closed curve clamps its
/// seam, an arc takes the nearer end (in parameter) of the gap it falls in.
inline double ClampToRange(const Geo& g, double t) {
  if (t <= g.t0) return g.t0;
  if (t <= g.t1) return t;
  if (g.kind == kGeoLine || g.closed) return g.t1;
  return (t - g.t1 <= g.t0 + g.period - t) ? g.t1 : g.t0;
}

/// Angular window swept by a conic's range, lo < hi, in the angle's own
/// direction (so a clockwise curve's window runs from its end to its start).
inline void AngleWindow(const Geo& g, double& lo, double& hi) {
  const double span = (g.t1 - g.t0) / g.A;
  if (g.sense > 0) {
    lo = g.phi0;
    hi = g.phi0 + span;
  } else {
    lo = g.phi0 - span;
    hi = g.phi0;
  }
}

/// Parameter of angle phi inside the window of AngleWindow, clamped to the range.
inline double ParamInWindow(const Geo& g, double phi) {
  const double t = g.t0 + g.sense * (phi - g.phi0) * g.A;
  return t < g.t0 ? g.t0 : (t > g.t1 ? g.t1 : t);
}

/// Box of the curve (of the whole carrier for conics: cheap and sufficient
/// for rejecting far pairs).
CBox2<double> GeoBox(const Geo& g);

}  // namespace isect
}  // namespace qel
