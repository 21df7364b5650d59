#pragma once
// Tolerances of the kernel loops built from piece lists.
#include <algorithm>

namespace qel {

/// Largest distance tolerance a loop may take from its own joints, in
/// drawing units.  A loop whose pieces gap by more than this is not closed
/// by widening its tolerance; the graph's `distEpsilon` still wins when it
/// is larger.
constexpr double kLoopToleranceCap = 0.1;

/// Share of `distEpsilon` below which the mean width (area / perimeter) of
/// a loop makes it too thin for the loop repair: the repair keeps loops
/// down to a quarter of the width the plain orientation test asks for.
constexpr double kThinLoopFactor = 0.25;

/// The tolerance a loop gets from its own computed one: capped at
/// kLoopToleranceCap, never below `distEpsilon`.
inline double CappedLoopTolerance(double own, double distEpsilon) {
  return std::max(distEpsilon, std::min(own, kLoopToleranceCap));
}

}  // namespace qel
