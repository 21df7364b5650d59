#pragma once
// The working lists of the region division, kept by the graph from one
// division to the next: a search divides as many loops as it finds regions,
// and lists made anew for each would be allocated as often.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "qel/graph_curve_param.h"
#include "search/loop_sums.h"
#include "search/place_mark_notes.h"

namespace qel {

class CGraphCurve;
class CGraphPlace;

struct DivisionScratch {
  /// Every change of a place's mark in the division under way; empty
  /// between divisions.
  PlaceMarkNotes notes;
  /// A junction's places and the curve of each.
  std::vector<CGraphPlace*> junction;
  std::vector<CGraphCurve*> junctionCurves;
  /// The places of one piece end's position.
  std::vector<CGraphPlace*> pieceEnd;
  /// The loop that a landing would leave in hand.
  std::vector<CGraphCurveParam> inHand;
  /// Sums of the parts a division queued, by the address of their piece
  /// list (a queued record keeps its list's storage until it is divided);
  /// the size and fingerprint tell whether the list is still the one they
  /// were made for.
  struct QueuedSums {
    std::size_t size = 0;
    uint64_t print = 0;
    LoopSums sums;
  };
  std::unordered_map<const CGraphCurveParam*, QueuedSums> queuedSums;
};

}  // namespace qel
