#pragma once
#include "qel/kernel/curve2d.h"

namespace qel {

/// A straight segment, parametrised by arc length: P(t) = base + t * dir with
/// a unit dir.  `CLine2d(p1, p2)` runs from p1 (t = 0) to p2 (t = |p2 - p1|).
class QEL_KERNEL_API CLine2d : public CCurve2d {
 public:
  CLine2d(const CVec2<double>& p1, const CVec2<double>& p2);

  CCurve2d* Clone() const override;
  int Type() const override { return kCurveLine; }
  double StartT() const override { return t0_; }
  double EndT() const override { return t1_; }
  CVec2<double> GetPoint(double t) const override;
  CVec2<double> GetFirstDer(double t) const override;
  CVec2<double> GetSecondDer(double t) const override;
  double GetCurvature(double t) const override;
  CBox2<double> Box() const override;
  void Reverse() override;
  bool IsClosed() const override { return false; }
  bool SetStartT(double t) override;
  bool SetEndT(double t) override;
  bool IsDegenerate() const override;
  double Length() const override { return t1_ - t0_; }
  double AreaIntegral() const override;
  double AreaIntegralAbout(const CVec2<double>& origin) const override;

  /// Point at t = 0 of the carrier.
  const CVec2<double>& BasePoint() const { return base_; }
  /// Unit direction of increasing t.
  const CVec2<double>& Direction() const { return dir_; }
  /// Parameter of the foot of the perpendicular from p on the carrier.
  double ParamOf(const CVec2<double>& p) const { return (p - base_).Dot(dir_); }

 protected:
  ~CLine2d() override;

 private:
  CVec2<double> base_;
  CVec2<double> dir_;
  double t0_ = 0.0;
  double t1_ = 0.0;
  bool degenerate_ = false;
};

}  // namespace qel
