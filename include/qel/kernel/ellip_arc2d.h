#pragma once
#include "qel/kernel/curve2d.h"

namespace qel {

/// An elliptic arc or a full ellipse.  With A = |majorAxis|, u = majorAxis / A,
/// v = u turned a quarter anticlockwise and B = ratio * A, the point at
/// eccentric angle phi is center + A cos(phi) u + B sin(phi) v.  The curve is
/// parametrised by A x eccentric angle: phi(t) = baseParam + sense * t / A,
/// so its speed never exceeds 1.
class QEL_KERNEL_API CEllipArc2d : public CCurve2d {
 public:
  /// The arc from eccentric angle startParam to endParam (radians, as a DXF
  /// ELLIPSE gives them) in the given sense.  majorAxis is the vector from
  /// the centre to the end of the major axis, ratio = minor / major in (0, 1].
  /// Params a full turn or more apart (either way) give the full, closed ellipse.
  /// Degenerate (`IsDegenerate`) when not finite, when the ratio is outside
  /// [1e-12, 1] (flatter than that, it is a segment run there and back), or
  /// when the span is empty.
  CEllipArc2d(const CVec2<double>& center, const CVec2<double>& majorAxis, double ratio, double startParam,
              double endParam, bool ccw = true);

  CCurve2d* Clone() const override;
  int Type() const override { return kCurveEllipArc; }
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
  /// Arc length, accurate to 1e-12 relative (adaptive Gauss-Kronrod).
  double Length() const override;
  double AreaIntegral() const override;
  double AreaIntegralAbout(const CVec2<double>& origin) const override;

  const CVec2<double>& Center() const { return center_; }
  const CVec2<double>& MajorAxis() const { return major_; }
  double Ratio() const { return ratio_; }
  double MajorRadius() const { return a_; }
  double MinorRadius() const { return a_ * ratio_; }
  /// Unit vector along the major axis.
  const CVec2<double>& MajorDir() const { return u_; }
  /// Unit vector along the minor axis (major turned anticlockwise).
  CVec2<double> MinorDir() const { return u_.Perp(); }
  bool IsCCW() const { return sense_ > 0; }
  int Sense() const { return sense_; }
  /// Eccentric angle at parameter t.  Without a major radius the angle stays
  /// at the start, so that such an ellipse evaluates to its centre.
  double EccentricAt(double t) const { return a_ > 0.0 ? baseParam_ + sense_ * t / a_ : baseParam_; }
  double StartParam() const { return EccentricAt(t0_); }
  double EndParam() const { return EccentricAt(t1_); }
  /// Point at eccentric angle phi.
  CVec2<double> PointAtEccentric(double phi) const;
  /// The parameter in [StartT(), StartT() + 2 pi A) whose eccentric angle
  /// equals phi modulo 2 pi.  It lies on the arc when it is <= EndT().
  double ParamAtEccentric(double phi) const;
  /// Length of the parameter range of the full ellipse, 2 pi A.
  double FullRange() const;

 protected:
  ~CEllipArc2d() override;

 private:
  CVec2<double> center_;
  CVec2<double> major_;
  CVec2<double> u_;
  double a_ = 0.0;
  double ratio_ = 1.0;
  double baseParam_ = 0.0;
  int sense_ = 1;
  double t0_ = 0.0;
  double t1_ = 0.0;
  bool degenerate_ = false;
};

}  // namespace qel
