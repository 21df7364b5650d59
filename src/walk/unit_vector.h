#pragma once
#include <cfloat>
#include <cmath>

#include "qel/kernel/vec2.h"

namespace qel {
namespace walk {

/// Squared length at or below which a direction vector counts as missing:
/// (1e-12)^2.  Tangents are unit vectors or exactly zero, so this only
/// catches the zero vectors a failed evaluation leaves.
constexpr double kMissingVectorSq = 1e-24;

/// v divided by its length; (0, 0) when the length is below DBL_EPSILON or
/// not a number, so that a degenerate derivative reads as "no direction".
inline CVec2<double> UnitOrZero(const CVec2<double>& v) {
  const double len = std::sqrt(v.x * v.x + v.y * v.y);
  if (!(len >= DBL_EPSILON) || !std::isfinite(len)) return CVec2<double>();
  return CVec2<double>(v.x / len, v.y / len);
}

}  // namespace walk
}  // namespace qel
