#include "qel/kernel/line2d.h"

#include <cmath>

namespace qel {

CLine2d::CLine2d(const CVec2<double>& p1, const CVec2<double>& p2) : base_(p1) {
  const CVec2<double> d = p2 - p1;
  const double len = d.Length();
  if (p1.IsFinite() && p2.IsFinite() && len > 0.0 && std::isfinite(len)) {
    dir_ = d / len;
    t1_ = len;
  } else {
    // Keep evaluation harmless: a zero-length line along +x.
    degenerate_ = true;
    dir_ = CVec2<double>(1.0, 0.0);
    t1_ = 0.0;
  }
}

CLine2d::~CLine2d() = default;

CCurve2d* CLine2d::Clone() const { return new CLine2d(*this); }

CVec2<double> CLine2d::GetPoint(double t) const { return base_ + dir_ * t; }
CVec2<double> CLine2d::GetFirstDer(double) const { return dir_; }
CVec2<double> CLine2d::GetSecondDer(double) const { return CVec2<double>(); }
double CLine2d::GetCurvature(double) const { return 0.0; }

CBox2<double> CLine2d::Box() const { return CBox2<double>(StartPoint(), EndPoint()); }

void CLine2d::Reverse() {
  dir_ = -dir_;
  const double a = t0_;
  t0_ = -t1_;
  t1_ = -a;
}

bool CLine2d::SetStartT(double t) {
  if (!std::isfinite(t) || !(t < t1_)) return false;
  t0_ = t;
  return true;
}

bool CLine2d::SetEndT(double t) {
  if (!std::isfinite(t) || !(t > t0_)) return false;
  t1_ = t;
  return true;
}

bool CLine2d::IsDegenerate() const { return degenerate_ || !(t1_ > t0_); }

double CLine2d::AreaIntegral() const { return AreaIntegralAbout(CVec2<double>()); }

double CLine2d::AreaIntegralAbout(const CVec2<double>& origin) const {
  // (S - o) x (E - S) / 2 with S = base + t0 dir and E - S = (t1 - t0) dir;
  // dir x dir = 0 drops t0 from the first factor.
  return 0.5 * (base_ - origin).Cross(dir_) * (t1_ - t0_);
}

}  // namespace qel
