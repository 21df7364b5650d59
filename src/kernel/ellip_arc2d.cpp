#include "qel/kernel/ellip_arc2d.h"

#include <algorithm>
#include <cmath>

#include "kernel/intersect/angle_util.h"

namespace qel {

using detail::kPi;
using detail::kTwoPi;

CEllipArc2d::CEllipArc2d(const CVec2<double>& center, const CVec2<double>& majorAxis, double ratio,
                         double startParam, double endParam, bool ccw)
    : center_(center), major_(majorAxis), ratio_(ratio), baseParam_(startParam), sense_(ccw ? 1 : -1) {
  a_ = majorAxis.Length();
  const bool finite = center.IsFinite() && majorAxis.IsFinite() && std::isfinite(a_) && std::isfinite(ratio) &&
                      std::isfinite(startParam) && std::isfinite(endParam);
  const double span = finite ? detail::SweptSpan(startParam, endParam, sense_) : 0.0;
  // Below this ratio the minor axis is lost in the rounding of what is
  // computed from it: a segment run there and back, whose points along it
  // come in no usable order.
  constexpr double kMinRatio = 1e-12;
  const bool flat = !(ratio >= kMinRatio);
  if (!finite || !(a_ > 0.0) || !(ratio > 0.0 && ratio <= 1.0) || flat || !(span > 0.0) ||
      !std::isfinite(kTwoPi * a_)) {
    degenerate_ = true;
    u_ = CVec2<double>(1.0, 0.0);
    if (!(a_ > 0.0) || !std::isfinite(a_)) a_ = 0.0;
    t1_ = 0.0;
    return;
  }
  u_ = majorAxis / a_;
  t1_ = span == kTwoPi ? FullRange() : a_ * span;
  // Every angle along the arc is the start plus a part of the sweep: a start
  // many turns out rounds each sum to its own digits, and far out on a large
  // ellipse the end of one arc missed the start of the next, given with the
  // same number, by more than the tolerance.  Within one turn (an exact
  // reduction) the sums keep their digits.
  if (std::fabs(baseParam_) > kTwoPi) baseParam_ = detail::NormalizeAngle(baseParam_);
}

CEllipArc2d::~CEllipArc2d() = default;

CCurve2d* CEllipArc2d::Clone() const { return new CEllipArc2d(*this); }

double CEllipArc2d::FullRange() const { return kTwoPi * a_; }

CVec2<double> CEllipArc2d::PointAtEccentric(double phi) const {
  const double c = std::cos(phi) * a_;
  const double s = std::sin(phi) * a_ * ratio_;
  const CVec2<double> v = u_.Perp();
  return CVec2<double>(center_.x + c * u_.x + s * v.x, center_.y + c * u_.y + s * v.y);
}

CVec2<double> CEllipArc2d::GetPoint(double t) const { return PointAtEccentric(EccentricAt(t)); }

CVec2<double> CEllipArc2d::GetFirstDer(double t) const {
  const double phi = EccentricAt(t);
  const CVec2<double> v = u_.Perp();
  return (u_ * (-std::sin(phi)) + v * (ratio_ * std::cos(phi))) * static_cast<double>(sense_);
}

CVec2<double> CEllipArc2d::GetSecondDer(double t) const {
  const double phi = EccentricAt(t);
  const CVec2<double> v = u_.Perp();
  return (u_ * (-std::cos(phi)) + v * (-ratio_ * std::sin(phi))) / a_;
}

double CEllipArc2d::GetCurvature(double t) const {
  const double phi = EccentricAt(t);
  const double b = a_ * ratio_;
  const double sn = std::sin(phi);
  const double cs = std::cos(phi);
  const double q = a_ * a_ * sn * sn + b * b * cs * cs;
  return sense_ * a_ * b / (q * std::sqrt(q));
}

double CEllipArc2d::ParamAtEccentric(double phi) const {
  const double d = detail::NormalizeAngle(sense_ * (phi - StartParam()));
  return t0_ + a_ * d;
}

bool CEllipArc2d::IsClosed() const {
  return !degenerate_ && t1_ - t0_ >= FullRange() * (1.0 - detail::kFullTurnSlack);
}

CBox2<double> CEllipArc2d::Box() const {
  CBox2<double> b(StartPoint(), EndPoint());
  if (degenerate_) return b;
  // Eccentric angles where x and where y is extreme.
  const double phiX = std::atan2(-ratio_ * u_.y, u_.x);
  const double phiY = std::atan2(ratio_ * u_.x, u_.y);
  const double cands[4] = {phiX, phiX + kPi, phiY, phiY + kPi};
  const bool closed = IsClosed();
  for (double phi : cands) {
    if (closed || ParamAtEccentric(phi) <= t1_) b.Extend(PointAtEccentric(phi));
  }
  return b;
}

void CEllipArc2d::Reverse() {
  sense_ = -sense_;
  const double a = t0_;
  t0_ = -t1_;
  t1_ = -a;
}

bool CEllipArc2d::SetStartT(double t) {
  if (!std::isfinite(t) || !(t < t1_) || t1_ - t > FullRange() * (1.0 + detail::kFullTurnSlack)) return false;
  t0_ = t;
  return true;
}

bool CEllipArc2d::SetEndT(double t) {
  if (!std::isfinite(t) || !(t > t0_) || t - t0_ > FullRange() * (1.0 + detail::kFullTurnSlack)) return false;
  t1_ = t;
  return true;
}

bool CEllipArc2d::IsDegenerate() const { return degenerate_ || !(t1_ > t0_); }

namespace {

// Speed of the eccentric-angle parametrisation divided by A:
// |dP/dphi| / A = sqrt(sin^2 + k^2 cos^2).
double EccentricSpeed(double phi, double k) {
  const double s = std::sin(phi);
  const double c = std::cos(phi);
  return std::sqrt(s * s + k * k * c * c);
}

// 7-point Gauss / 15-point Kronrod nodes and weights on [-1, 1].
const double kXgk[8] = {0.991455371120812639206854697526329, 0.949107912342758524526189684047851,
                        0.864864423359769072789712788640926, 0.741531185599394439863864773280788,
                        0.586087235467691130294144845693013, 0.405845151377397166906606412076961,
                        0.207784955007898467600689403773245, 0.000000000000000000000000000000000};
const double kWgk[8] = {0.022935322010529224963732008058970, 0.063092092629978553290700663189204,
                        0.104790010322250183839876322541518, 0.140653259715525918745189590510238,
                        0.169004726639267902826583426598550, 0.190350578064785409913256402421014,
                        0.204432940075298892414161999234649, 0.209482141084727828012999174891714};
const double kWg[4] = {0.129484966168869693270611432679082, 0.279705391489276667901467771423780,
                       0.381830050505118944950369775488975, 0.417959183673469387755102040816327};

// Integral of EccentricSpeed over [a, b] by adaptive Gauss-Kronrod; depth-bounded.
double IntegrateSpeed(double a, double b, double k, double absTol, int depth) {
  const double c = 0.5 * (a + b);
  const double h = 0.5 * (b - a);
  double kronrod = kWgk[7] * EccentricSpeed(c, k);
  double gauss = kWg[3] * EccentricSpeed(c, k);
  for (int j = 0; j < 7; ++j) {
    const double f1 = EccentricSpeed(c - h * kXgk[j], k);
    const double f2 = EccentricSpeed(c + h * kXgk[j], k);
    kronrod += kWgk[j] * (f1 + f2);
    if (j % 2 == 1) gauss += kWg[j / 2] * (f1 + f2);
  }
  kronrod *= h;
  gauss *= h;
  if (depth <= 0 || std::fabs(kronrod - gauss) <= absTol) return kronrod;
  return IntegrateSpeed(a, c, k, 0.5 * absTol, depth - 1) + IntegrateSpeed(c, b, k, 0.5 * absTol, depth - 1);
}

}  // namespace

double CEllipArc2d::Length() const {
  if (degenerate_ || !(t1_ > t0_)) return 0.0;
  const double phi0 = EccentricAt(t0_);
  const double phi1 = EccentricAt(t1_);
  double lo = std::min(phi0, phi1);
  double hi = std::max(phi0, phi1);
  // The speed repeats every turn: integrate over the first turn, where the
  // nodes of the rule keep their digits (far out, they do not, and the
  // adaptive rule would split down to its depth bound).
  const double turns = std::floor(lo / kTwoPi) * kTwoPi;
  lo -= turns;
  hi -= turns;
  // Integrate quarter by quarter so that every minimum of the speed (at the
  // ends of the major axis) sits on a panel border.
  double sum = 0.0;
  const double quarter = 0.5 * kPi;
  double a = lo;
  while (a < hi) {
    double b = (std::floor(a / quarter) + 1.0) * quarter;
    if (b > hi) b = hi;
    if (b <= a) b = std::nextafter(a, hi);
    sum += IntegrateSpeed(a, b, ratio_, 1e-14 * (b - a), 30);
    a = b;
  }
  return a_ * sum;
}

double CEllipArc2d::AreaIntegral() const { return AreaIntegralAbout(CVec2<double>()); }

double CEllipArc2d::AreaIntegralAbout(const CVec2<double>& origin) const {
  if (degenerate_) return 0.0;
  // With E(phi) = P(phi) - C: (P - o) x dP = (C - o) x dE + E x dE, and
  // E x dE/dphi = A B, so the integral is [(C - o) x (E(b) - E(a)) + A B (b - a)] / 2.
  // E(b) - E(a) = 2 sin(h) (-A sin(m) u + B cos(m) v), h = (b - a) / 2,
  // m = (a + b) / 2: no subtraction of nearly equal points.
  const double half = 0.5 * sense_ * (t1_ - t0_) / a_;
  const double mid = EccentricAt(t0_) + half;
  const double s = 2.0 * std::sin(half);
  const CVec2<double> chord = (u_ * (-a_ * std::sin(mid)) + u_.Perp() * (a_ * ratio_ * std::cos(mid))) * s;
  return 0.5 * ((center_ - origin).Cross(chord) + sense_ * a_ * ratio_ * (t1_ - t0_));
}

}  // namespace qel
