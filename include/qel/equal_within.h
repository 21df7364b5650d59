#pragma once
#include <algorithm>
#include <cmath>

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

}  // namespace qel
