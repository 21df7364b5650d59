// The nesting filter of the outer boundary search: of the boundaries
// found, only the outermost stay.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "qel/kernel/box2.h"
#include "qel/kernel/coedge_list.h"
#include "qel/kernel/polygon.h"
#include "qel/kernel/position_judge.h"
#include "qel/search_graph.h"
#include "qel/search_polygon.h"
#include "qel/spatial/rtree.h"

namespace qel {
namespace {

// Relative slack on the box test, for the rounding of box coordinates.
constexpr double kBoxSlack = 1e-9;

// Which records (indices into `recs`, from `first` on, ascending) go: those
// without polygon, those lying inside another boundary or classified
// neither on nor outside it, and of coinciding boundaries every one after
// the first.  Each loop is classified only against the loops whose boxes
// come within twice the tolerance of its own box: farther apart, two loops
// lie outside each other, and "outside" lets the comparison go on as if it
// had been made.  So the answer is that of comparing every pair, in order.
std::vector<std::size_t> NestedOutPolygons(std::vector<CSearchPolygon>& recs, std::size_t first, double eps) {
  const std::size_t n = recs.size() > first ? recs.size() - first : 0;
  std::vector<char> removed(n, 0);
  std::vector<CLoop*> loops(n, nullptr);
  std::vector<CBox2<double>> boxes(n);
  std::vector<char> indexed(n, 0);
  // With a tolerance that is not finite nothing is far apart.
  const bool prune = std::isfinite(eps);
  const double margin = prune ? 2.0 * std::fabs(eps) : 0.0;
  RTree<std::size_t, double, 2> tree;
  std::vector<std::size_t> unindexed;
  for (std::size_t j = 0; j < n; ++j) {
    CPolygon* poly = recs[first + j].polygon;
    loops[j] = poly ? poly->GetLoop(0) : nullptr;
    if (!loops[j]) continue;
    boxes[j] = loops[j]->Box();
    if (!prune || !boxes[j].IsFinite()) {
      unindexed.push_back(j);
      continue;
    }
    const double lo[2] = {boxes[j].minX, boxes[j].minY};
    const double hi[2] = {boxes[j].maxX, boxes[j].maxY};
    tree.AddEntry(lo, hi, j);
    indexed[j] = 1;
  }

  CPositionJudge judge;
  judge.SetDistEpsilon(eps);
  std::vector<std::size_t> candidates;
  for (std::size_t b = 0; b < n; ++b) {
    if (removed[b]) continue;
    if (!recs[first + b].polygon) {
      removed[b] = 1;
      continue;
    }
    // A polygon without loop is outside every loop, and every loop outside it.
    if (!loops[b]) continue;
    candidates.clear();
    if (indexed[b]) {
      const CBox2<double>& bb = boxes[b];
      const double scale =
          std::max({std::fabs(bb.minX), std::fabs(bb.minY), std::fabs(bb.maxX), std::fabs(bb.maxY), 1.0});
      const double grow = margin + scale * kBoxSlack;
      const double lo[2] = {bb.minX - grow, bb.minY - grow};
      const double hi[2] = {bb.maxX + grow, bb.maxY + grow};
      tree.FindOverlapping(lo, hi, [&candidates](const std::size_t& i) {
        candidates.push_back(i);
        return true;
      });
      candidates.insert(candidates.end(), unindexed.begin(), unindexed.end());
      std::sort(candidates.begin(), candidates.end());
    } else {
      for (std::size_t i = 0; i < n; ++i) candidates.push_back(i);
    }
    for (std::size_t i : candidates) {
      if (i == b || removed[i] || !recs[first + i].polygon || !loops[i]) continue;
      const ValuePosition pos = judge.DisjointLoopLoopPosition(loops[b], loops[i]);
      if (pos == kPosOnBoundary) {
        removed[i] = 1;
      } else if (pos != kPosOutside) {
        removed[b] = 1;
        break;
      }
    }
  }
  std::vector<std::size_t> out;
  for (std::size_t j = 0; j < n; ++j) {
    if (removed[j]) out.push_back(first + j);
  }
  return out;
}

}  // namespace

void CSearchGraph::RemoveNestedOutPolygons(std::vector<CSearchPolygon>& polygons, std::size_t first) {
  const std::vector<std::size_t> drop = NestedOutPolygons(polygons, first, distEpsilon);
  // Descending, so that the indices still to be erased stay valid.
  for (auto it = drop.rbegin(); it != drop.rend(); ++it) {
    CSearchPolygon& rec = polygons[*it];
    EraseMapInfoBeforDeletePoly(rec.polygon);
    rec.Free();
    polygons.erase(polygons.begin() + static_cast<std::ptrdiff_t>(*it));
  }
}

}  // namespace qel
