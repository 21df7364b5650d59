#pragma once
// The bounds on the work of one search, in one place.
#include <algorithm>
#include <cstdint>

namespace qel {
namespace search_detail {

/// Steps of one walk (or chord), and divisions of one all-regions search,
/// per piece of the graph.  A walk that keeps backing out of dead ends and
/// re-entering them, or a division that keeps handing on parts, could in
/// principle go round for ever; no honest search comes near this.
constexpr int64_t kStepsPerPiece = 64;

/// A coordinate beyond every drawing: the start of a search for the lowest
/// or nearest hit.
constexpr double kFarAway = 1e100;

/// The largest cell number of the hashing grids (of start points, and of a
/// walk's path), far inside the range of int64 so that the neighbours'
/// numbers exist; points farther out go to a list of their own.
constexpr double kMaxGridCell = 4.0e15;

/// The bound for a graph of `pieceCount` pieces.
inline int64_t StepBudget(int32_t pieceCount) {
  return kStepsPerPiece * (static_cast<int64_t>(std::max<int32_t>(pieceCount, 0)) + 2);
}

}  // namespace search_detail
}  // namespace qel
