#include "qel/kernel/curve2d_mindist.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "qel/kernel/arc2d.h"
#include "qel/kernel/ellip_arc2d.h"
#include "qel/kernel/line2d.h"

namespace qel {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// Bisection steps: each halves the bracket, so 200 take any double bracket
// down to adjacent numbers; the loops stop earlier when the midpoint no
// longer moves.
constexpr int kMaxBisections = 200;
// Newton steps that polish a critical eccentric angle, and the largest step.
constexpr int kMaxPolishSteps = 4;
constexpr double kMaxPolishStep = 0.1;
// Samples per full turn of the fallback search on curves of unknown kind,
// and golden-section steps that refine each sampled minimum.
constexpr int kFallbackSamples = 256;
constexpr int kGoldenSteps = 100;

// The best candidate found so far.
struct CNearest {
  double dist2 = kInf;
  double t = std::nan("");

  void Offer(const CCurve2d& c, double t_, const CVec2<double>& p) {
    const double d2 = (c.GetPoint(t_) - p).SqLength();
    if (d2 < dist2) {
      dist2 = d2;
      t = t_;
    }
  }
};

void NearestOnLine(const CLine2d& line, const CVec2<double>& p, CNearest& best) {
  const double t = std::min(std::max(line.ParamOf(p), line.StartT()), line.EndT());
  best.Offer(line, t, p);
}

void NearestOnArc(const CArc2d& arc, const CVec2<double>& p, CNearest& best) {
  best.Offer(arc, arc.StartT(), p);
  best.Offer(arc, arc.EndT(), p);
  // The radial projection is the nearest point of the whole circle; when it
  // lies on the arc nothing beats it, otherwise an end does (the distance
  // grows with the angle from it).  At the centre every point is as near,
  // and the start is kept.
  if ((p - arc.Center()).SqLength() == 0.0) return;
  const double t = arc.ParamOf(p);
  if (arc.IsClosed() || t <= arc.EndT()) best.Offer(arc, t, p);
}

// Critical points of the squared distance from (x, y) to the ellipse
// (cos phi, k sin phi), 0 < k <= 1: the eccentric angles where the normal
// passes through the point.  With the Lagrange form X = x / (s + 1),
// Y = k^2 y / (s + k^2), the constraint F(s) = (x / (s + 1))^2 +
// (k y / (s + k^2))^2 - 1 = 0 has exactly one root above -k^2 (the nearest
// point), none or two between -1 and -k^2 where F is convex (the second local
// minimum and a local maximum), and one below -1 (the farthest point, not
// needed).  Works on |x|, |y| and mirrors back.  Writes at most 4 angles.
int EllipseCriticalAngles(double x, double y, double k, double* phis) {
  const double sx = x < 0.0 ? -1.0 : 1.0;
  const double sy = y < 0.0 ? -1.0 : 1.0;
  const double x0 = std::fabs(x);
  const double y0 = std::fabs(y);
  const double k2 = k * k;
  int n = 0;
  auto add = [&](double px, double py) { phis[n++] = std::atan2(sy * py / k, sx * px); };

  if (y0 == 0.0) {
    add(1.0, 0.0);
    add(-1.0, 0.0);
    // Off-axis feet of the normal, when the point lies inside the evolute.
    if (x0 < 1.0 - k2) {
      const double X = x0 / (1.0 - k2);
      const double Y = k * std::sqrt(std::max(0.0, 1.0 - X * X));
      add(X, Y);
      add(X, -Y);
    }
    return n;
  }
  if (x0 == 0.0) {
    add(0.0, k);
    add(0.0, -k);
    if (k * y0 < 1.0 - k2) {
      const double Y = -k2 * y0 / (1.0 - k2);
      const double X = std::sqrt(std::max(0.0, 1.0 - (Y / k) * (Y / k)));
      add(X, Y);
      add(-X, Y);
    }
    return n;
  }

  auto F = [&](double s) {
    const double a = x0 / (s + 1.0);
    const double b = k * y0 / (s + k2);
    return a * a + b * b - 1.0;
  };
  // Root of F on (lo, hi), F(lo) and F(hi) of opposite signs (decreasing
  // when `falling`); the ends may be poles, which are never evaluated.
  auto bisect = [&](double lo, double hi, bool falling) {
    for (int i = 0; i < kMaxBisections; ++i) {
      const double mid = 0.5 * (lo + hi);
      if (mid <= lo || mid >= hi) break;
      const double f = F(mid);
      if ((f > 0.0) == falling) {
        lo = mid;
      } else {
        hi = mid;
      }
    }
    return 0.5 * (lo + hi);
  };
  auto addRoot = [&](double s) {
    double X = x0 / (s + 1.0);
    double Y = k2 * y0 / (s + k2);
    // Near a pole one coordinate loses its digits; take it from the
    // constraint instead (the polish below settles the rest).
    const double e = std::sqrt(X * X + (Y / k) * (Y / k));
    if (e > 0.0 && std::isfinite(e)) {
      X /= e;
      Y /= e;
    }
    add(X, Y);
  };

  // Nearest point: F falls from F(-k^2 + k y0) >= 0 to F(-k^2 + |(x0, k y0)|) <= 0.
  addRoot(bisect(-k2 + k * y0, -k2 + std::hypot(x0, k * y0), true));
  if (k < 1.0) {
    // F is convex on (-1, -k^2); its minimum is where x0^2 / (s + 1)^3 =
    // -k^2 y0^2 / (s + k^2)^3, which the cube roots solve in closed form.
    const double p = std::cbrt(x0 * x0);
    const double q = std::cbrt(k2 * y0 * y0);
    const double sm = -(p * k2 + q) / (p + q);
    if (sm > -1.0 && sm < -k2 && F(sm) < 0.0) {
      addRoot(bisect(-1.0, sm, true));
      addRoot(bisect(sm, -k2, false));
    }
  }
  return n;
}

// A few guarded Newton steps on the derivative of the squared distance.
double PolishEllipseAngle(double phi, double x, double y, double k) {
  const double k2m1 = k * k - 1.0;
  auto g = [&](double a) { return k2m1 * std::sin(a) * std::cos(a) + x * std::sin(a) - k * y * std::cos(a); };
  double gv = g(phi);
  for (int i = 0; i < kMaxPolishSteps && gv != 0.0; ++i) {
    const double dg = k2m1 * std::cos(2.0 * phi) + x * std::cos(phi) + k * y * std::sin(phi);
    if (dg == 0.0 || !std::isfinite(dg)) break;
    const double step = std::max(-kMaxPolishStep, std::min(kMaxPolishStep, gv / dg));
    const double next = phi - step;
    const double gn = g(next);
    if (!(std::fabs(gn) < std::fabs(gv))) break;
    phi = next;
    gv = gn;
  }
  return phi;
}

void NearestOnEllipse(const CEllipArc2d& e, const CVec2<double>& p, CNearest& best) {
  best.Offer(e, e.StartT(), p);
  best.Offer(e, e.EndT(), p);
  // Work on the ellipse scaled to a unit major radius, in its own axes.
  const double a = e.MajorRadius();
  const CVec2<double> d = p - e.Center();
  const double x = d.Dot(e.MajorDir()) / a;
  const double y = d.Dot(e.MinorDir()) / a;
  const double k = e.Ratio();
  double phis[4];
  const int n = EllipseCriticalAngles(x, y, k, phis);
  const bool closed = e.IsClosed();
  for (int i = 0; i < n; ++i) {
    const double phi = PolishEllipseAngle(phis[i], x, y, k);
    const double t = e.ParamAtEccentric(phi);
    if (closed || t <= e.EndT()) best.Offer(e, t, p);
  }
}

// Curves of other kinds: sample, then refine every sampled local minimum by
// golden section between its neighbours.
void NearestBySampling(const CCurve2d& c, const CVec2<double>& p, CNearest& best) {
  const double t0 = c.StartT();
  const double t1 = c.EndT();
  const int n = kFallbackSamples;
  auto at = [&](int i) { return i >= n ? t1 : t0 + (t1 - t0) * i / n; };
  auto d2 = [&](double t) { return (c.GetPoint(t) - p).SqLength(); };
  double samples[kFallbackSamples + 1];
  for (int i = 0; i <= n; ++i) {
    samples[i] = d2(at(i));
    best.Offer(c, at(i), p);
  }
  const double r = 0.5 * (std::sqrt(5.0) - 1.0);
  for (int i = 1; i < n; ++i) {
    if (!(samples[i] <= samples[i - 1] && samples[i] <= samples[i + 1])) continue;
    double lo = at(i - 1);
    double hi = at(i + 1);
    for (int j = 0; j < kGoldenSteps && hi > lo; ++j) {
      const double m1 = hi - r * (hi - lo);
      const double m2 = lo + r * (hi - lo);
      if (d2(m1) < d2(m2)) {
        hi = m2;
      } else {
        lo = m1;
      }
    }
    best.Offer(c, 0.5 * (lo + hi), p);
  }
}

}  // namespace

CCurve2dMindist::CCurve2dMindist(CCurve2d* curve, bool)
    : curve_(curve), distance_(kInf), point_(std::nan(""), std::nan("")),
      param_(std::nan("")) {}

void CCurve2dMindist::SetQueryPoint(const CVec2<double>& p) {
  distance_ = kInf;
  point_ = CVec2<double>(std::nan(""), std::nan(""));
  param_ = std::nan("");
  if (!curve_ || curve_->IsDegenerate() || !p.IsFinite()) return;

  CNearest best;
  // By the curve's kind rather than by casts: the searches ask for nearest
  // points by the thousand at junctions of many curves, and each failed cast
  // compared type names.
  switch (curve_->Type()) {
    case kCurveLine:
      NearestOnLine(*static_cast<const CLine2d*>(curve_), p, best);
      break;
    case kCurveArc:
      NearestOnArc(*static_cast<const CArc2d*>(curve_), p, best);
      break;
    case kCurveEllipArc:
      NearestOnEllipse(*static_cast<const CEllipArc2d*>(curve_), p, best);
      break;
    default:
      NearestBySampling(*curve_, p, best);
      break;
  }
  if (!std::isfinite(best.dist2)) return;
  param_ = best.t;
  point_ = curve_->GetPoint(best.t);
  distance_ = std::sqrt(best.dist2);
}

}  // namespace qel
