#include "qel/kernel/arc2d.h"

#include <cmath>

#include "kernel/intersect/angle_util.h"

namespace qel {

using detail::kPi;
using detail::kTwoPi;

CArc2d::CArc2d(const CVec2<double>& center, double radius, double startAngle, double endAngle, bool ccw)
    : center_(center), radius_(radius), baseAngle_(startAngle), sense_(ccw ? 1 : -1) {
  const bool finite = center.IsFinite() && std::isfinite(radius) && std::isfinite(startAngle) &&
                      std::isfinite(endAngle);
  const double span = finite ? detail::SweptSpan(startAngle, endAngle, sense_) : 0.0;
  // A radius so large that the full length overflows is no usable circle either.
  if (!finite || !(radius > 0.0) || !(span > 0.0) || !std::isfinite(kTwoPi * radius)) {
    degenerate_ = true;
    t1_ = 0.0;
    return;
  }
  t1_ = radius * span;
  if (span == kTwoPi) t1_ = FullLength();
}

CArc2d::CArc2d(const CVec2<double>& center, double radius) : CArc2d(center, radius, 0.0, kTwoPi, true) {}

CArc2d::~CArc2d() = default;

CCurve2d* CArc2d::Clone() const { return new CArc2d(*this); }

double CArc2d::FullLength() const { return kTwoPi * radius_; }

CVec2<double> CArc2d::GetPoint(double t) const {
  const double a = AngleAt(t);
  return CVec2<double>(center_.x + radius_ * std::cos(a), center_.y + radius_ * std::sin(a));
}

CVec2<double> CArc2d::GetFirstDer(double t) const {
  const double a = AngleAt(t);
  return CVec2<double>(-std::sin(a), std::cos(a)) * static_cast<double>(sense_);
}

CVec2<double> CArc2d::GetSecondDer(double t) const {
  const double a = AngleAt(t);
  return CVec2<double>(-std::cos(a), -std::sin(a)) / radius_;
}

double CArc2d::GetCurvature(double) const { return sense_ / radius_; }

double CArc2d::ParamAtAngle(double angle) const {
  const double d = detail::NormalizeAngle(sense_ * (angle - StartAngle()));
  return t0_ + radius_ * d;
}

double CArc2d::ParamOf(const CVec2<double>& p) const {
  return ParamAtAngle(std::atan2(p.y - center_.y, p.x - center_.x));
}

bool CArc2d::IsClosed() const {
  return !degenerate_ && t1_ - t0_ >= FullLength() * (1.0 - detail::kFullTurnSlack);
}

CBox2<double> CArc2d::Box() const {
  CBox2<double> b(StartPoint(), EndPoint());
  if (degenerate_) return b;
  // The four axis extremes of the circle, where they lie on the arc.
  const CVec2<double> extremes[4] = {
      CVec2<double>(center_.x + radius_, center_.y), CVec2<double>(center_.x, center_.y + radius_),
      CVec2<double>(center_.x - radius_, center_.y), CVec2<double>(center_.x, center_.y - radius_)};
  for (int k = 0; k < 4; ++k) {
    if (IsClosed() || ParamAtAngle(k * 0.5 * kPi) <= t1_) b.Extend(extremes[k]);
  }
  return b;
}

void CArc2d::Reverse() {
  sense_ = -sense_;
  const double a = t0_;
  t0_ = -t1_;
  t1_ = -a;
}

bool CArc2d::SetStartT(double t) {
  if (!std::isfinite(t) || !(t < t1_) || t1_ - t > FullLength() * (1.0 + detail::kFullTurnSlack)) return false;
  t0_ = t;
  return true;
}

bool CArc2d::SetEndT(double t) {
  if (!std::isfinite(t) || !(t > t0_) || t - t0_ > FullLength() * (1.0 + detail::kFullTurnSlack)) return false;
  t1_ = t;
  return true;
}

bool CArc2d::IsDegenerate() const { return degenerate_ || !(t1_ > t0_); }

double CArc2d::AreaIntegral() const { return AreaIntegralAbout(CVec2<double>()); }

double CArc2d::AreaIntegralAbout(const CVec2<double>& origin) const {
  if (degenerate_) return 0.0;
  // p = c + r e(a): (p - o) x dp = (c - o) x r de + r^2 da.  The chord
  // r (e(b) - e(a)) is taken in product form, and the swept angle from the
  // parameters, so that neither loses digits to a subtraction.
  const double half = 0.5 * sense_ * (t1_ - t0_) / radius_;
  const double mid = AngleAt(t0_) + half;
  const double s = 2.0 * radius_ * std::sin(half);
  const CVec2<double> chord(-s * std::sin(mid), s * std::cos(mid));
  return 0.5 * ((center_ - origin).Cross(chord) + sense_ * radius_ * (t1_ - t0_));
}

}  // namespace qel
