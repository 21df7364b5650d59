#pragma once
#include "qel/kernel/curve2d.h"

namespace qel {

/// A circular arc or a full circle, parametrised by radius x angle:
/// angle(t) = baseAngle + sense * t / radius, P = center + radius (cos, sin).
/// sense is +1 for an anticlockwise arc, -1 for a clockwise one.
class QEL_KERNEL_API CArc2d : public CCurve2d {
 public:
  /// The arc from startAngle to endAngle (radians) in the given sense.
  /// Angles a full turn or more apart (either way) give the full, closed
  /// circle starting at startAngle; equal angles give a degenerate arc.
  CArc2d(const CVec2<double>& center, double radius, double startAngle, double endAngle, bool ccw = true);
  /// The full anticlockwise circle starting at angle 0.
  CArc2d(const CVec2<double>& center, double radius);

  CCurve2d* Clone() const override;
  int Type() const override { return kCurveArc; }
  double StartT() const override { return t0_; }
  double EndT() const override { return t1_; }
  CVec2<double> GetPoint(double t) const override;
  CVec2<double> GetFirstDer(double t) const override;
  CVec2<double> GetSecondDer(double t) const override;
  double GetCurvature(double t) const override;
  CBox2<double> Box() const override;
  void Reverse() override;
  bool IsClosed() const override;
  bool SetStartT(double t) override;
  bool SetEndT(double t) override;
  bool IsDegenerate() const override;
  double Length() const override { return t1_ - t0_; }
  double AreaIntegral() const override;
  double AreaIntegralAbout(const CVec2<double>& origin) const override;

  const CVec2<double>& Center() const { return center_; }
  double Radius() const { return radius_; }
  /// True when the arc runs anticlockwise.
  bool IsCCW() const { return sense_ > 0; }
  /// +1 anticlockwise, -1 clockwise.
  int Sense() const { return sense_; }
  /// The (unnormalised) angle at parameter t.  Without a positive radius
  /// the angle stays at the start, so that such an arc evaluates to its centre.
  double AngleAt(double t) const { return radius_ > 0.0 ? baseAngle_ + sense_ * t / radius_ : baseAngle_; }
  double StartAngle() const { return AngleAt(t0_); }
  double EndAngle() const { return AngleAt(t1_); }
  /// The parameter in [StartT(), StartT() + 2 pi radius) whose angle equals
  /// `angle` modulo 2 pi.  It lies on the arc when it is <= EndT().
  double ParamAtAngle(double angle) const;
  /// The parameter of the point of the circle nearest to p, as ParamAtAngle.
  double ParamOf(const CVec2<double>& p) const;
  /// Length of the full circle, 2 pi radius.
  double FullLength() const;

 protected:
  ~CArc2d() override;

 private:
  CVec2<double> center_;
  double radius_ = 0.0;
  double baseAngle_ = 0.0;
  int sense_ = 1;
  double t0_ = 0.0;
  double t1_ = 0.0;
  bool degenerate_ = false;
};

}  // namespace qel
