// Holes for the regions of a full search: each island outline becomes a
// reversed inner loop of the region that directly contains it.
#include <algorithm>
#include <cmath>
#include <vector>

#include "qel/graph_place.h"
#include "qel/kernel/box2.h"
#include "qel/kernel/coedge_list.h"
#include "qel/kernel/polygon.h"
#include "qel/kernel/position_judge.h"
#include "qel/search_graph.h"
#include "qel/spatial/rtree.h"
#include "result/kernel_hold.h"

namespace qel {

/// The matching of `MatchInnerLoop`: for each region in turn the free
/// islands it contains, then the nested ones given back; at the end each
/// island's outline, reversed, goes to its region as a hole.
class IslandMatching {
 public:
  IslandMatching(CSearchGraph& g, std::vector<CSearchPolygon>& regions, std::vector<CSearchPolygon>& islands)
      : g_(g), regions_(regions), islands_(islands), match_(islands.size(), -1) {
    // Each island is judged by one point, so a region looks only at the
    // islands whose point lies in its box: separate shapes then cost
    // n log n, not n^2.  A point that is not finite is inside no box.
    for (size_t i = 0; i < islands_.size(); ++i) {
      const CSearchPolygon& island = islands_[i];
      if (island.curveParams.empty() || !island.curveParams.front().startPlace) continue;
      const CVec2<double>& p = island.curveParams.front().startPlace->point;
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
      const double at[2] = {p.x, p.y};
      points_.AddEntry(at, at, i);
    }
  }

  void Run() {
    for (size_t j = 0; j < regions_.size(); ++j) {
      if (regions_[j].curveParams.empty()) continue;
      TakeIslandsInside(j);
      GiveBackNested();
    }
    AttachHoles();
  }

 private:
  // An island is judged by one point: the start of its first piece.
  bool Inside(size_t island, CPolygon* polygon) {
    const CSearchPolygon& rec = islands_[island];
    if (rec.curveParams.empty() || !rec.curveParams.front().startPlace || !polygon) return false;
    return g_.GetPointPolygonPosition(rec.curveParams.front().startPlace->point, polygon) == kPosInside;
  }

  // Provisional matching: every free island region j contains, its polygon
  // built anew.  A test point outside the box of the region's outer loop
  // (grown by the tolerance) cannot be inside it: the box test only spares
  // the classification.
  void TakeIslandsInside(size_t j) {
    taken_.clear();
    CSearchPolygon& region = regions_[j];
    CLoop* outer = region.polygon ? region.polygon->GetLoop(0) : nullptr;
    if (!outer) return;
    const CBox2<double> box = outer->Box();
    // The candidates in the order of the islands, as a pass over all of
    // them would meet them: the nesting step depends on it.
    const double tol = g_.distEpsilon;
    const double lo[2] = {box.minX - tol, box.minY - tol};
    const double hi[2] = {box.maxX + tol, box.maxY + tol};
    candidates_.clear();
    points_.FindOverlapping(lo, hi, [this](size_t i) {
      candidates_.push_back(i);
      return true;
    });
    std::sort(candidates_.begin(), candidates_.end());
    for (size_t i : candidates_) {
      CSearchPolygon& island = islands_[i];
      if (match_[i] >= 0 || island.curveParams.empty() || !island.curveParams.front().startPlace) continue;
      if (!box.Contains(island.curveParams.front().startPlace->point, g_.distEpsilon)) continue;
      if (!Inside(i, region.polygon)) continue;
      g_.EraseMapInfoBeforDeletePoly(island.polygon);
      g_.FreePolygon(island.polygon);
      island.polygon = g_.GetPolygon(island, g_.fillCoedgeMap);
      if (island.polygon) {
        match_[i] = static_cast<long>(j);
        taken_.push_back(i);
      }
    }
  }

  // Nesting: an island inside another one just taken is no direct hole of
  // that region; it stays free for a region nearer to it.
  void GiveBackNested() {
    for (size_t k = 0; k < taken_.size(); ++k) {
      const size_t f = taken_[k];
      if (match_[f] < 0) continue;
      for (size_t m = k + 1; m < taken_.size(); ++m) {
        const size_t h = taken_[m];
        if (islands_[h].curveParams.empty()) continue;
        if (Inside(f, islands_[h].polygon)) {
          match_[f] = -1;
          break;
        }
        if (Inside(h, islands_[f].polygon)) match_[h] = -1;
      }
    }
  }

  void AttachHoles() {
    for (size_t i = 0; i < islands_.size(); ++i) {
      CSearchPolygon& island = islands_[i];
      const long j = match_[i];
      CPolygon* target = j >= 0 && static_cast<size_t>(j) < regions_.size() ? regions_[j].polygon : nullptr;
      CLoop* outline = island.polygon ? island.polygon->GetLoop(0) : nullptr;
      if (target && outline) {
        KernelHold<CLoop> hole(outline->Clone());
        hole->Reverse();
        hole->SetDistEpsilon(g_.distEpsilon);
        CLoop* added = hole.get();
        target->AddLoop(hole.get(), true);
        hole.release();
        if (g_.fillCoedgeMap) g_.CopyLoopCoedgeMap(outline, added);
      }
      g_.EraseMapInfoBeforDeletePoly(island.polygon);
      island.Free();
    }
  }

  CSearchGraph& g_;
  std::vector<CSearchPolygon>& regions_;
  std::vector<CSearchPolygon>& islands_;
  std::vector<long> match_;
  std::vector<size_t> taken_;
  RTree<size_t, double, 2> points_;
  std::vector<size_t> candidates_;
};

void CSearchGraph::MatchInnerLoop(std::vector<CSearchPolygon>& regions, std::vector<CSearchPolygon>& islands) {
  IslandMatching(*this, regions, islands).Run();
}

void CSearchGraph::CopyLoopCoedgeMap(CLoop* loop, CLoop* reversed) {
  if (!loop || !reversed) return;
  const int n = loop->CoedgeCount();
  for (int k = 0; k < n; ++k) {
    const auto entry = resultCoedgeMap.find(loop->GetCoedge(k));
    if (entry == resultCoedgeMap.end()) continue;
    // The kernel's Reverse turns coedge k of n into coedge n-1-k.  A stale
    // entry under the same address (from a polygon the caller released) is
    // replaced.
    if (CCoedge* mirror = reversed->GetCoedge(n - 1 - k)) resultCoedgeMap[mirror] = entry->second;
  }
}

}  // namespace qel
