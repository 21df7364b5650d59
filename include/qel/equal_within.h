#pragma once
#include <algorithm>
#include <cmath>

#include "qel/kernel/vec2.h"

namespace qel {

/// Floor of the relative tolerance that stands in for a tolerance of 0, and
/// the tolerance for equal curvatures: 1e-12.
constexpr double kRelativeTolFloor = 1e-12;

/// True when |a - b| <= tol.  A tol of exactly 0 stands for
/// max(1e-12, 1e-12 * |a|), so that "no tolerance" still absorbs rounding.
/// Every comparison of parameters or values with a tolerance in the graph
/// goes through this one rule.
inline bool EqualWithin(double a, double b, double tol) {
  if (tol == 0.0) tol = std::max(kRelativeTolFloor, kRelativeTolFloor * std::fabs(a));
  return std::fabs(a - b) <= tol;
}

/// True when the points a and b lie at most eps apart (compared squared,
/// inclusive): the graph's one test of points within a distance.
inline bool WithinDistance(const CVec2<double>& a, const CVec2<double>& b, double eps) {
  const double dx = a.x - b.x;
  const double dy = a.y - b.y;
  return dx * dx + dy * dy <= eps * eps;
}

}  // namespace qel
