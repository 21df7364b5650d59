#pragma once
// The dealt marks a piece of work changes, noted so that it can take them
// all back.
#include <cstddef>
#include <utility>
#include <vector>

#include "qel/graph_place.h"

namespace qel {

class PlaceMarkNotes {
 public:
  /// Sets `p`'s mark, noting the mark it had when that changes.
  void Mark(CGraphPlace* p, bool dealt) {
    if (!p || p->GetIsPlaceDealed() == dealt) return;
    journal_.emplace_back(p, !dealt);
    p->SetIsPlaceDealed(dealt);
  }
  /// Notes a change made elsewhere: `p` had the mark `was`.
  void Noted(CGraphPlace* p, bool was) { journal_.emplace_back(p, was); }
  /// Puts back every noted mark, latest first, and forgets them.
  void Undo() {
    for (auto it = journal_.rbegin(); it != journal_.rend(); ++it) it->first->SetIsPlaceDealed(it->second);
    journal_.clear();
  }
  /// Forgets every noted mark, keeping the marks as they are.
  void Forget() { journal_.clear(); }
  const std::vector<std::pair<CGraphPlace*, bool>>& Journal() const { return journal_; }

  // Scratch lists of CSearchGraph::GetNextCurveNoted.
  std::vector<CGraphPlace*> watched;
  std::vector<bool> wasDealt;

 private:
  std::vector<std::pair<CGraphPlace*, bool>> journal_;
};

}  // namespace qel
