#pragma once
#include "qel/kernel/box2.h"
#include "qel/kernel/export.h"
#include "qel/kernel/interval.h"
#include "qel/kernel/referenced.h"
#include "qel/kernel/vec2.h"

namespace qel {

/// Curve type codes reported by `CCurve2d::Type`.
enum : int {
  kCurveLine = 1,      ///< `CLine2d`
  kCurveArc = 2,       ///< `CArc2d` (also the full circle)
  kCurveEllipArc = 4,  ///< `CEllipArc2d` (also the full ellipse)
};

/// A bounded, parametrised plane curve.
///
/// Parameters run like length: a line by arc length, a circular arc by
/// radius x angle, an elliptic arc by major radius x eccentric angle (its
/// speed never exceeds 1).  So a distance tolerance can be applied directly to
/// parameter differences.  `StartT() < EndT()` always holds for a curve that
/// is not degenerate; `Reverse()` swaps the ends by mapping t to -t.  Both
/// parts of every cut keep the parameter values of the whole curve at the cut.
///
/// Degenerate curves (non-finite numbers, zero length, a zero radius, a
/// ratio outside (0, 1]) are safe to evaluate and to copy; they report
/// `IsDegenerate()` and their results may be NaN.
class QEL_KERNEL_API CCurve2d : public CReferenced {
 public:
  /// A new independent curve with count 0; the caller owns it.
  virtual CCurve2d* Clone() const = 0;
  /// Type code: 1 line, 2 circular arc, 4 elliptic arc.
  virtual int Type() const = 0;

  CVec2<double> StartPoint() const { return GetPoint(StartT()); }
  CVec2<double> EndPoint() const { return GetPoint(EndT()); }
  virtual double StartT() const = 0;
  virtual double EndT() const = 0;
  CInterval<double> GetRange() const { return CInterval<double>(StartT(), EndT()); }

  /// Point at parameter t (t may lie outside the range: the carrier is evaluated).
  virtual CVec2<double> GetPoint(double t) const = 0;
  /// First derivative at t, in the parameter direction (length at most 1).
  virtual CVec2<double> GetFirstDer(double t) const = 0;
  /// Second derivative at t.
  virtual CVec2<double> GetSecondDer(double t) const = 0;
  /// Signed curvature at t for the parameter direction: positive when the
  /// curve turns left (anticlockwise).  Reversing the curve negates it.
  virtual double GetCurvature(double t) const;

  /// Exact bounding box of the curve between its ends.
  virtual CBox2<double> Box() const = 0;
  /// Reverses the curve in place: start and end swap, t becomes -t.
  virtual void Reverse() = 0;
  /// A full circle or a full ellipse.
  virtual bool IsClosed() const = 0;

  /// True: the curve can be trimmed with SetStartT / SetEndT.
  virtual bool CanUseRange() const { return true; }
  /// Trims (or extends) the curve so that it starts at t.  False, and no
  /// change, when t is not finite, not below EndT(), or would make a circular
  /// or elliptic arc longer than its full curve.
  virtual bool SetStartT(double t) = 0;
  /// Trims (or extends) the curve so that it ends at t; as SetStartT.
  virtual bool SetEndT(double t) = 0;

  /// A cut at t is possible: t finite and farther than tol from both ends.
  bool CanSubdivide(double t, double tol) const;
  /// As CanSubdivide(t, g_DistEpsilon).
  bool CanSubdivide(double t) const;
  /// Cuts in place at t, keeping [start, t] when keepBefore is true and
  /// [t, end] otherwise.  False, and no change, when the cut is not possible.
  bool Subdivide(double t, bool keepBefore);
  /// On a closed curve: keeps the first half of the range and returns the
  /// second half as a new curve (owned by the caller).  Null when not closed.
  CCurve2d* Subdivide();
  /// Keeps [start, t] and returns [t, end] as a new curve (owned by the
  /// caller).  Null, and no change, when the cut is not possible.
  CCurve2d* Subdivide(double t);

  /// True for curves that cannot be used as geometry (see the class comment).
  virtual bool IsDegenerate() const = 0;
  /// Length of the curve between its ends.
  virtual double Length() const = 0;
  /// Integral of (x dy - y dx) / 2 along the curve from start to end; the
  /// sum over a closed loop is its signed area (Green's theorem).
  virtual double AreaIntegral() const = 0;
  /// Integral of ((p - origin) x dp) / 2 along the curve from start to end:
  /// AreaIntegral() - origin x (EndPoint() - StartPoint()) / 2, computed so
  /// that it keeps its precision when the curve lies far from (0, 0).  A
  /// loop's area is the sum of these about any one origin near the loop.
  virtual double AreaIntegralAbout(const CVec2<double>& origin) const;

 protected:
  CCurve2d() = default;
  CCurve2d(const CCurve2d&) = default;
  ~CCurve2d() override;
};

}  // namespace qel
