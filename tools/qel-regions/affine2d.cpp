/*
 * Builds and combines plane affine maps and applies them to points, vectors and kernel curves.
 * TransformCurve rejects unusable maps first, then moves a line by its ends and an arc by its
 * angles if the map is a similarity. Other arcs and all elliptic arcs go through
 * EllipseFromConjugates, which recovers principal axes from two transformed radius vectors.
 */
#include "affine2d.h"

#include <algorithm>
#include <cmath>

#include "qel/kernel/arc2d.h"
#include "qel/kernel/constants.h"
#include "qel/kernel/ellip_arc2d.h"
#include "qel/kernel/line2d.h"

namespace qel_regions {

using qel::CVec2;

Affine2d Affine2d::Translation(const CVec2<double>& t) {
  Affine2d m;
  m.tx = t.x;
  m.ty = t.y;
  return m;
}

Affine2d Affine2d::Rotation(double radians) {
  Affine2d m;
  const double cs = std::cos(radians), sn = std::sin(radians);
  m.a = cs;
  m.b = -sn;
  m.c = sn;
  m.d = cs;
  return m;
}

Affine2d Affine2d::Scaling(double sx, double sy) {
  Affine2d m;
  m.a = sx;
  m.d = sy;
  return m;
}

// The matrix product n times this, so order matters: Scaling(2, 2).Then(Translation((1, 0))) takes
// x = 3 to 7, the reverse order takes it to 8.
Affine2d Affine2d::Then(const Affine2d& n) const {
  Affine2d r;
  r.a = n.a * a + n.b * c;
  r.b = n.a * b + n.b * d;
  r.c = n.c * a + n.d * c;
  r.d = n.c * b + n.d * d;
  r.tx = n.a * tx + n.b * ty + n.tx;
  r.ty = n.c * tx + n.d * ty + n.ty;
  return r;
}

CVec2<double> Affine2d::Apply(const CVec2<double>& p) const {
  return CVec2<double>(a * p.x + b * p.y + tx, c * p.x + d * p.y + ty);
}

CVec2<double> Affine2d::ApplyVector(const CVec2<double>& v) const {
  return CVec2<double>(a * v.x + b * v.y, c * v.x + d * v.y);
}

bool Affine2d::IsFinite() const {
  return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) && std::isfinite(tx) &&
         std::isfinite(ty);
}

bool Affine2d::IsSimilarity(double& scale) const {
  // The columns must be orthogonal and of equal length, relative to their size.
  const double l1 = std::hypot(a, c), l2 = std::hypot(b, d);
  const double big = std::max(l1, l2);
  // A zero map has no size to compare against; scale is left unset here.
  if (!(big > 0.0)) return false;
  scale = 0.5 * (l1 + l2);
  const double tol = qel::g_AngleEpsilon * big;
  // The dot product grows with the square of the size, hence the second factor big.
  return std::fabs(l1 - l2) <= tol && std::fabs(a * b + c * d) <= tol * big;
}

namespace {

// The curve C + P cos(phi) + Q sin(phi) for phi from p0 to p1 in the given
// sense, as a kernel elliptic arc: finds the principal axes of the
// conjugate semi-diameters P and Q.
qel::CCurve2d* EllipseFromConjugates(const CVec2<double>& center, const CVec2<double>& P, const CVec2<double>& Q,
                                     double p0, double p1, bool ccw) {
  constexpr double kQuarterTurn = 1.57079632679489661923;
  // The angle at which the curve is farthest from its centre; there the radius U and the radius V
  // a quarter turn later are perpendicular. For P = (1, 0), Q = (0, 2) this is atan2(0, -3) / 2, a
  // quarter turn, giving U = (0, 2), V = (-1, 0) and ratio 0.5.
  double t0 = 0.5 * std::atan2(2.0 * P.Dot(Q), P.SqLength() - Q.SqLength());
  CVec2<double> U = P * std::cos(t0) + Q * std::sin(t0);
  CVec2<double> V = Q * std::cos(t0) - P * std::sin(t0);
  // Keeps U the longer axis when rounding leaves nearly equal ones swapped. Turning both by a
  // quarter, with t0 to match, leaves the curve unchanged.
  if (V.SqLength() > U.SqLength()) {
    const CVec2<double> u = U;
    U = V;
    V = -u;
    t0 += kQuarterTurn;
  }
  const double lu = U.Length();
  if (!(lu > 0.0)) return nullptr;
  const double ratio = std::min(1.0, V.Length() / lu);
  if (U.Cross(V) >= 0.0) return new qel::CEllipArc2d(center, U, ratio, p0 - t0, p1 - t0, ccw);
  // V points clockwise of U: the parameter runs the other way round.
  return new qel::CEllipArc2d(center, U, ratio, t0 - p0, t0 - p1, !ccw);
}

}  // namespace

qel::CCurve2d* TransformCurve(const qel::CCurve2d& curve, const Affine2d& m) {
  // Written as a negated comparison so that a NaN determinant, from products that overflow, is
  // refused too.
  if (!m.IsFinite() || !(std::fabs(m.Determinant()) > 0.0)) return nullptr;
  const bool mirror = m.Determinant() < 0.0;
  switch (curve.Type()) {
    case qel::kCurveLine:
      return new qel::CLine2d(m.Apply(curve.StartPoint()), m.Apply(curve.EndPoint()));
    case qel::kCurveArc: {
      const auto& arc = static_cast<const qel::CArc2d&>(curve);
      const CVec2<double> center = m.Apply(arc.Center());
      const double a0 = arc.StartAngle(), a1 = arc.EndAngle();
      double scale = 0.0;
      if (m.IsSimilarity(scale)) {
        // Image of angle alpha: rot + alpha, or rot - alpha under a mirror.
        const double rot = std::atan2(m.c, m.a);
        // Scaling(-1, 1) gives rot = pi, so angle 0 goes to pi and pi/2 stays at pi/2.
        const double s = mirror ? -1.0 : 1.0;
        return new qel::CArc2d(center, arc.Radius() * scale, rot + s * a0, rot + s * a1, arc.IsCCW() != mirror);
      }
      const double r = arc.Radius();
      // Radius vectors are differences of points, so the translation must not be added to them. A
      // mirror needs no case here, as the helper sees it in the turn from P to Q.
      return EllipseFromConjugates(center, m.ApplyVector(CVec2<double>(r, 0.0)),
                                   m.ApplyVector(CVec2<double>(0.0, r)), a0, a1, arc.IsCCW());
    }
    case qel::kCurveEllipArc: {
      const auto& e = static_cast<const qel::CEllipArc2d&>(curve);
      const CVec2<double> P = e.MajorAxis();
      const CVec2<double> Q = P.Perp() * e.Ratio();
      return EllipseFromConjugates(m.Apply(e.Center()), m.ApplyVector(P), m.ApplyVector(Q), e.StartParam(),
                                   e.EndParam(), e.IsCCW());
    }
    default:
      return nullptr;
  }
}

}  // namespace qel_regions
