#pragma once
#include "qel/kernel/curve2d.h"
#include "qel/kernel/vec2.h"

namespace qel_regions {

/// A plane affine map: x' = a x + b y + tx, y' = c x + d y + ty.  Block
/// inserts (position, scale, rotation, mirroring) are chains of these.
struct Affine2d {
  double a = 1.0, b = 0.0, c = 0.0, d = 1.0, tx = 0.0, ty = 0.0;

  static Affine2d Translation(const qel::CVec2<double>& t);
  /// Rotation by `radians` anticlockwise about the origin.
  static Affine2d Rotation(double radians);
  /// Scaling by sx along x and sy along y (negative values mirror).
  static Affine2d Scaling(double sx, double sy);

  /// The map that applies this one first and `next` after it.
  Affine2d Then(const Affine2d& next) const;
  qel::CVec2<double> Apply(const qel::CVec2<double>& p) const;
  /// The linear part only (for direction and axis vectors).
  qel::CVec2<double> ApplyVector(const qel::CVec2<double>& v) const;
  double Determinant() const { return a * d - b * c; }
  bool IsFinite() const;
  /// True when the map keeps circles circles (a rotation, a uniform scale
  /// and perhaps a mirror); `scale` receives the uniform factor.
  bool IsSimilarity(double& scale) const;
};

/// A new kernel curve (reference count 0, the caller owns it): the image of
/// `curve` under `m`.  Lines stay lines; arcs stay arcs under a similarity
/// and become elliptic arcs otherwise; elliptic arcs stay elliptic arcs.  A
/// mirroring map reverses the sense of arcs so that the image runs from the
/// image of the start to the image of the end.  Null for a singular or
/// non-finite map and for curve kinds it does not know.
qel::CCurve2d* TransformCurve(const qel::CCurve2d& curve, const Affine2d& m);

}  // namespace qel_regions
