#pragma once
#include <cmath>

#include "qel/kernel/constants.h"

namespace qel {
namespace detail {

using qel::kPi;
using qel::kTwoPi;
// Relative slack when deciding that an angular span is a full turn: absorbs
// the rounding of spans given in degrees.
constexpr double kFullTurnSlack = 1e-12;

/// a reduced into [0, 2 pi).
inline double NormalizeAngle(double a) {
  double r = std::fmod(a, kTwoPi);
  if (r < 0.0) r += kTwoPi;
  if (r >= kTwoPi) r = 0.0;
  return r;
}

/// Angular span swept from a0 to a1 in the given sense, in (0, 2 pi];
/// 0 for equal angles, 2 pi when the angles lie a full turn or more apart,
/// in either order (0 -> 2 pi clockwise is a full turn too, not nothing).
inline double SweptSpan(double a0, double a1, int sense) {
  const double raw = sense > 0 ? a1 - a0 : a0 - a1;
  if (std::fabs(raw) >= kTwoPi * (1.0 - kFullTurnSlack)) return kTwoPi;
  return NormalizeAngle(raw);
}

}  // namespace detail
}  // namespace qel
