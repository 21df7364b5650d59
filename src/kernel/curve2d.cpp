/*
 * Builds curvature, area about a point and splitting from the primitives of the concrete curve.
 * Every split first passes CanSubdivide, so the parameter lies strictly inside the range.
 */
#include "qel/kernel/curve2d.h"

#include <cmath>

#include "qel/kernel/constants.h"

namespace qel {

CCurve2d::~CCurve2d() = default;

double CCurve2d::GetCurvature(double t) const {
  const CVec2<double> d1 = GetFirstDer(t);
  const CVec2<double> d2 = GetSecondDer(t);
  const double s = d1.Length();
  if (!(s > 0.0)) return 0.0;
  return d1.Cross(d2) / (s * s * s);
}

double CCurve2d::AreaIntegralAbout(const CVec2<double>& origin) const {
  // Moving the origin changes the integral only by this end-to-start term, which vanishes for a
  // closed curve.
  return AreaIntegral() - 0.5 * origin.Cross(EndPoint() - StartPoint());
}

bool CCurve2d::CanSubdivide(double t, double tol) const {
  if (!std::isfinite(t) || IsDegenerate()) return false;
  if (!(tol >= 0.0)) tol = 0.0;
  return t - StartT() > tol && EndT() - t > tol;
}

bool CCurve2d::CanSubdivide(double t) const { return CanSubdivide(t, g_DistEpsilon); }

bool CCurve2d::Subdivide(double t, bool keepBefore) {
  if (!CanSubdivide(t, 0.0)) return false;
  return keepBefore ? SetEndT(t) : SetStartT(t);
}

CCurve2d* CCurve2d::Subdivide() {
  if (!IsClosed()) return nullptr;
  const double mid = StartT() + 0.5 * (EndT() - StartT());
  return Subdivide(mid);
}

CCurve2d* CCurve2d::Subdivide(double t) {
  if (!CanSubdivide(t, 0.0)) return nullptr;
  CCurve2d* second = Clone();
  // The clone keeps the part from t on and is trimmed first, so if that fails this curve is still
  // untouched.
  if (!second->SetStartT(t) || !SetEndT(t)) {
    second->Free();
    return nullptr;
  }
  return second;
}

}  // namespace qel
