// Islands of the all-regions search that lie inside another island of
// their own connected group: loops of a group's inside found by start
// passes that the group's boundary walk left unmarked.
#include "search/island_nesting.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

#include "qel/graph_curve_param.h"
#include "qel/graph_place.h"
#include "qel/kernel/box2.h"
#include "qel/kernel/coedge_list.h"
#include "qel/kernel/position_judge.h"
#include "result/piece_loop.h"

namespace qel {
namespace {

// The connected groups of graph curves (curves linked through places), as
// a group number per curve.
class CurveGroups {
 public:
  explicit CurveGroups(const std::vector<CGraphCurve*>& curves) : parent_(curves.size()) {
    for (std::size_t i = 0; i < curves.size(); ++i) {
      parent_[i] = i;
      index_.emplace(curves[i], i);
    }
    for (std::size_t i = 0; i < curves.size(); ++i) {
      for (const CGraphPlace* p : *curves[i]->GetPlaceList()) {
        auto it = index_.find(p->otherCurve);
        if (it != index_.end()) Unite(i, it->second);
      }
    }
  }
  /// The group of `c`; a curve not in the graph is a group of its own.
  std::size_t Of(CGraphCurve* c) {
    auto it = index_.find(c);
    return it == index_.end() ? parent_.size() : Find(it->second);
  }

 private:
  std::size_t Find(std::size_t i) {
    while (parent_[i] != i) i = parent_[i] = parent_[parent_[i]];
    return i;
  }
  void Unite(std::size_t a, std::size_t b) {
    a = Find(a);
    b = Find(b);
    if (a != b) parent_[std::max(a, b)] = std::min(a, b);
  }
  std::vector<std::size_t> parent_;
  std::unordered_map<CGraphCurve*, std::size_t> index_;
};

}  // namespace

void DropIslandsNestedInTheirGroup(std::vector<CSearchPolygon>& islands, const std::vector<CGraphCurve*>& curves,
                                   double eps) {
  if (islands.size() < 2) return;
  CurveGroups groups(curves);
  std::unordered_map<std::size_t, std::vector<std::size_t>> byGroup;
  for (std::size_t i = 0; i < islands.size(); ++i) {
    const std::vector<CGraphCurveParam>& l = islands[i].curveParams;
    if (!l.empty()) byGroup[groups.Of(l.front().curve)].push_back(i);
  }
  std::vector<char> drop(islands.size(), 0);
  CPositionJudge judge;
  judge.SetDistEpsilon(eps);
  for (auto& entry : byGroup) {
    const std::vector<std::size_t>& members = entry.second;
    if (members.size() < 2) continue;
    std::vector<CLoop*> loops;
    std::vector<CBox2<double>> boxes;
    for (std::size_t i : members) {
      loops.push_back(PieceLoop(islands[i].curveParams).release());
      boxes.push_back(loops.back()->Box());
    }
    for (std::size_t b = 0; b < members.size(); ++b) {
      for (std::size_t k = 0; k < members.size() && !drop[members[b]]; ++k) {
        if (k == b || drop[members[k]]) continue;
        // Outlines do not cross: one inside or on another lies in its box.
        const CBox2<double>& inner = boxes[b];
        const CBox2<double>& outer = boxes[k];
        const double m = 2.0 * eps;
        if (inner.minX < outer.minX - m || inner.minY < outer.minY - m || inner.maxX > outer.maxX + m ||
            inner.maxY > outer.maxY + m) {
          continue;
        }
        const ValuePosition pos = judge.DisjointLoopLoopPosition(loops[b], loops[k]);
        // Inside the other, or the later of two that coincide.
        if (pos == kPosInside || (pos == kPosOnBoundary && b > k)) drop[members[b]] = 1;
      }
    }
    for (CLoop* loop : loops) loop->Free();
  }
  std::size_t kept = 0;
  for (std::size_t i = 0; i < islands.size(); ++i) {
    if (drop[i]) continue;
    if (kept != i) islands[kept] = std::move(islands[i]);
    ++kept;
  }
  islands.resize(kept);
}

}  // namespace qel
