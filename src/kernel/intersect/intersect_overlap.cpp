#include "kernel/intersect/intersect_overlap.h"

#include <algorithm>
#include <cmath>

#include "kernel/intersect/angle_util.h"
#include "kernel/intersect/intersect_nearest.h"

namespace qel {
namespace isect {

namespace {

// Distance from p to the carrier of line g.
inline double OffLine(const Geo& g, const Vec& p) { return std::fabs(g.dir.Cross(p - g.base)); }

// Length of a stretch of g, from three points (exact enough near tol, and
// clearly above tol for anything longer).
double StretchLength(const Geo& g, double lo, double hi) {
  const Vec p0 = PointAt(g, lo);
  const Vec pm = PointAt(g, 0.5 * (lo + hi));
  const Vec p1 = PointAt(g, hi);
  return (pm - p0).Length() + (p1 - pm).Length();
}

// An end of the range within tol of t is taken instead of t.
double SnapToEnds(const Geo& g, double t, double tol) {
  const double d0 = std::fabs(t - g.t0);
  const double d1 = std::fabs(t - g.t1);
  if (d0 <= tol && d0 <= d1) return g.t0;
  if (d1 <= tol) return g.t1;
  return t;
}

// Points of each carrier tried on the other by ConicCarriersWithin: the
// vertices and the points between them, enough for two conics whose
// implicit equations already agree within the tolerance.
constexpr int kCarrierSamples = 16;
// How far apart, in tolerances, the carriers may come at those points: as
// far as the two ends of an overlap record may lie (an end snapped onto the
// other curve's end adds a tolerance).  Closer, the overlap stands as
// before; farther, its ends would lie on different points.
constexpr double kCarrierPartingTolerances = 2.0;

}  // namespace

bool LineOverlap(const Geo& a, const Geo& b, double tol, Found& f) {
  const double pa = CarrierParamOf(a, PointAt(b, b.t0));
  const double pb = CarrierParamOf(a, PointAt(b, b.t1));
  const double lo = std::max(a.t0, std::min(pa, pb));
  const double hi = std::min(a.t1, std::max(pa, pb));
  if (!(hi - lo > tol)) return false;
  // Straight lines: within tol at both ends of the stretch means within tol all along it.
  const Vec alo = PointAt(a, lo);
  if (OffLine(b, alo) > tol) return false;
  const Vec ahi = PointAt(a, hi);
  if (OffLine(b, ahi) > tol) return false;
  const double blo = ClampToRange(b, CarrierParamOf(b, alo));
  const double bhi = ClampToRange(b, CarrierParamOf(b, ahi));
  if (OffLine(a, PointAt(b, blo)) > tol || OffLine(a, PointAt(b, bhi)) > tol) return false;
  // The stretch must be longer than tol on both lines, ends snapped: a
  // short one on b (a line meeting the other's end at a slant) whose ends
  // both snap to one end of b is a point contact, which the end touches
  // describe.  As an overlap it would tie two places of a to one of b.
  const double a1 = SnapToEnds(a, lo, tol);
  const double a2 = SnapToEnds(a, hi, tol);
  const double b1 = SnapToEnds(b, blo, tol);
  const double b2 = SnapToEnds(b, bhi, tol);
  if (!(StretchLength(a, a1, a2) > tol) || !(StretchLength(b, std::min(b1, b2), std::max(b1, b2)) > tol)) return false;
  // Each end of the stretch becomes a place on both lines, the two places
  // twins.  Lines crossing at a slant near an end of one are within tol of
  // each other over a stretch a little longer than tol, and snapping can pull
  // the ends of such a stretch apart: that is a crossing, which the root and
  // the end touches describe, not an overlap.
  if ((PointAt(a, a1) - PointAt(b, b1)).SqLength() > tol * tol ||
      (PointAt(a, a2) - PointAt(b, b2)).SqLength() > tol * tol) {
    return false;
  }
  f.coincident = true;
  f.AddSpan(Span{a1, b1, a2, b2});
  return true;
}

double ConicCarrierDeviation(const Geo& a, const Geo& b) {
  const double dc = (a.c - b.c).Length();
  // Same parametrisation up to a half turn: |(ca - cb) + cos P + sin Q| <= |dc| + hypot(|P|, |Q|).
  const double flip = a.u.Dot(b.u) < 0.0 ? -1.0 : 1.0;
  const Vec p = a.u * a.A - b.u * (b.A * flip);
  const Vec q = a.v * a.B - b.v * (b.B * flip);
  const double aligned = dc + std::sqrt(p.SqLength() + q.SqLength());
  // Both near circles: each lies within A - B of its major circle.
  const double round = dc + std::fabs(a.A - b.A) + (a.A - a.B) + (b.A - b.B);
  return std::min(aligned, round);
}

bool ConicCarriersWithin(const Geo& a, const Geo& b, double tol) {
  const double reach = kCarrierPartingTolerances * tol;
  const double tol2 = reach * reach;
  for (int i = 0; i < kCarrierSamples; ++i) {
    const double phi = i * detail::kTwoPi / kCarrierSamples;
    if (NearestOnCarrier(b, ConicPoint(a, a.phi0 + phi)).d2 > tol2) return false;
    if (NearestOnCarrier(a, ConicPoint(b, b.phi0 + phi)).d2 > tol2) return false;
  }
  return true;
}

void ConicOverlaps(const Geo& a, const Geo& b, double tol, Found& f) {
  f.coincident = true;
  const double la = a.period;
  const double lb = b.period;
  const double ps = CarrierParamOf(a, PointAt(b, b.t0));
  const double pe = CarrierParamOf(a, PointAt(b, b.t1));
  const bool same = TangentAt(a, ps).Dot(TangentAt(b, b.t0)) > 0.0;
  // b's range as the interval [p, p + len] of a's unrolled carrier; p is
  // the image of b's start (same sense) or of its end (opposite sense).
  const double p = same ? ps : pe;
  double len = la;
  if (!b.closed) {
    const double expected = (b.t1 - b.t0) * la / lb;
    len = std::fmod(same ? pe - ps : ps - pe, la);
    if (len < 0.0) len += la;
    if (len < expected - 0.5 * la) len += la;
    if (len > expected + 0.5 * la) len -= la;
    if (len < 0.0) len = 0.0;
  }
  // Linear estimate of b's parameter at a's parameter x, used to choose the
  // right turn of b's carrier parameter near its seam.
  auto onB = [&](double x, double origin) {
    const double est = same ? b.t0 + (x - origin) * lb / la : b.t1 - (x - origin) * lb / la;
    double t = CarrierParamOf(b, PointAt(a, x));
    double best = t;
    for (int j = -1; j <= 1; ++j) {
      const double c = t + j * lb;
      if (std::fabs(c - est) < std::fabs(best - est)) best = c;
    }
    t = best < b.t0 ? b.t0 : (best > b.t1 ? b.t1 : best);
    return SnapToEnds(b, t, tol);
  };
  for (int k = -1; k <= 1; ++k) {
    const double origin = p + k * la;
    double lo = std::max(a.t0, origin);
    double hi = std::min(a.t1, origin + len);
    if (!(hi > lo)) continue;
    const double tb0 = onB(lo, origin);
    const double tb1 = onB(hi, origin);
    lo = SnapToEnds(a, lo, tol);
    hi = SnapToEnds(a, hi, tol);
    if (!(hi > lo) || !(StretchLength(a, lo, hi) > tol)) continue;
    f.AddSpan(Span{lo, tb0, hi, tb1});
  }
}

}  // namespace isect
}  // namespace qel
