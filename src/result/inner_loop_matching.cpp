// Holes for the regions of a full search: each island outline becomes a
// reversed inner loop of the region that directly contains it.
#include <vector>

#include "kernel/box2.h"
#include "kernel/coedge_list.h"
#include "kernel/polygon.h"
#include "kernel/position_judge.h"
#include "qel/graph_place.h"
#include "qel/search_graph.h"
#include "result/kernel_hold.h"

namespace qel {

void CSearchGraph::MatchInnerLoop(std::vector<CSearchPolygon>& regions, std::vector<CSearchPolygon>& islands) {
  const size_t islandCount = islands.size();
  // An island is judged by one point: the start of its first piece.
  auto inside = [this, &islands](size_t island, CPolygon* polygon) {
    const CSearchPolygon& rec = islands[island];
    if (rec.curveParams.empty() || !rec.curveParams.front().startPlace || !polygon) return false;
    return GetPointPolygonPosition(rec.curveParams.front().startPlace->point, polygon) == kPosInside;
  };

  std::vector<long> match(islandCount, -1);
  std::vector<size_t> taken;
  for (size_t j = 0; j < regions.size(); ++j) {
    CSearchPolygon& region = regions[j];
    if (region.curveParams.empty()) continue;

    // Provisional matching: every free island this region contains, its
    // polygon built anew.  A test point outside the box of the region's
    // outer loop (grown by the tolerance) cannot be inside it: the box test
    // only spares the classification.
    taken.clear();
    CLoop* outer = region.polygon ? region.polygon->GetLoop(0) : nullptr;
    if (!outer) continue;
    const CBox2<double> box = outer->Box();
    for (size_t i = 0; i < islandCount; ++i) {
      CSearchPolygon& island = islands[i];
      if (match[i] >= 0 || island.curveParams.empty() || !island.curveParams.front().startPlace) continue;
      if (!box.Contains(island.curveParams.front().startPlace->point, distEpsilon)) continue;
      if (!inside(i, region.polygon)) continue;
      EraseMapInfoBeforDeletePoly(island.polygon);
      FreePolygon(island.polygon);
      island.polygon = GetPolygon(island, fillCoedgeMap);
      if (island.polygon) {
        match[i] = static_cast<long>(j);
        taken.push_back(i);
      }
    }

    // Nesting: an island inside another one taken here is no direct hole of
    // this region; it stays free for a region nearer to it.
    for (size_t k = 0; k < taken.size(); ++k) {
      const size_t f = taken[k];
      if (match[f] < 0) continue;
      for (size_t m = k + 1; m < taken.size(); ++m) {
        const size_t g = taken[m];
        if (islands[g].curveParams.empty()) continue;
        if (inside(f, islands[g].polygon)) {
          match[f] = -1;
          break;
        }
        if (inside(g, islands[f].polygon)) match[g] = -1;
      }
    }
  }

  for (size_t i = 0; i < islandCount; ++i) {
    CSearchPolygon& island = islands[i];
    const long j = match[i];
    CPolygon* target = j >= 0 && static_cast<size_t>(j) < regions.size() ? regions[j].polygon : nullptr;
    CLoop* outline = island.polygon ? island.polygon->GetLoop(0) : nullptr;
    if (target && outline) {
      KernelHold<CLoop> hole(outline->Clone());
      hole->Reverse();
      hole->SetDistEpsilon(distEpsilon);
      CLoop* added = hole.get();
      target->AddLoop(hole.get(), true);
      hole.release();
      if (fillCoedgeMap) CopyLoopCoedgeMap(outline, added);
    }
    EraseMapInfoBeforDeletePoly(island.polygon);
    island.Free();
  }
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
