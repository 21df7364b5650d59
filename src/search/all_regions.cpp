// Every smallest closed region of the drawing, with its holes: the outer
// boundary of every connected group of curves is found first (the islands),
// each boundary is then cut into its smallest regions through a first-in,
// first-out work list, and each region finally gets its polygon and, as
// holes, the islands that lie directly inside it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <list>
#include <utility>
#include <unordered_map>
#include <vector>

#include "kernel/coedge_list.h"
#include "kernel/position_judge.h"
#include "qel/graph_curve.h"
#include "qel/graph_curve_param.h"
#include "qel/graph_place.h"
#include "qel/search_graph.h"
#include "qel/search_polygon.h"
#include <cstdio>
#include <cstdlib>
namespace { void DbgLoop(const char* tag, const std::vector<qel::CGraphCurveParam>& l) { if (!getenv("QEL_DBG")) return; qel::CLoop* lp = new qel::CLoop(); for (auto& q : l) lp->AddCurve(q.GetPieceCurve(), false); double A = lp->Area(); lp->Free(); fprintf(stderr, "%s %zu [%.12g]:", tag, l.size(), A); for (auto& q : l) fprintf(stderr, " (%.4f,%.4f)", q.startPlace->point.x, q.startPlace->point.y); fprintf(stderr, "\n"); } }

namespace qel {
namespace {

// Opens the places of every piece of the records from `from` to the end of
// the work list: a queued part is taken up with its places open.
void OpenQueued(std::list<CSearchPolygon>::iterator from, std::list<CSearchPolygon>& work) {
  for (auto it = from; it != work.end(); ++it) {
    for (const CGraphCurveParam& q : it->curveParams) {
      if (q.startPlace) q.startPlace->SetIsPlaceDealed(false);
      if (q.endPlace) q.endPlace->SetIsPlaceDealed(false);
    }
  }
}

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

// A kernel loop of the pieces' own curves; the caller frees it.
CLoop* PieceLoop(const std::vector<CGraphCurveParam>& pieces) {
  CLoop* loop = new CLoop();
  for (const CGraphCurveParam& q : pieces) loop->AddCurve(q.GetPieceCurve(), false);
  return loop;
}

// A start pass whose walk begins on a dangling piece cuts the group's outer
// boundary off as a loop and then backs out: the walk's start curve is then
// a barrier, the group is not marked finished, and later passes walk the
// group's inside and return loops of it as if they were outer boundaries.
// Such a loop lies inside another island of its own group, whose division
// reaches everything connected to it; as an island it would be divided a
// second time and taken as a hole.  Islands of one group that do not nest
// (lobes touching at a point) all stay.  The test is that of the outer
// boundary search's nesting filter, within each group.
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
    for (std::size_t i : members) loops.push_back(PieceLoop(islands[i].curveParams));
    for (std::size_t b = 0; b < members.size(); ++b) {
      for (std::size_t k = 0; k < members.size() && !drop[members[b]]; ++k) {
        if (k == b || drop[members[k]]) continue;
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

}  // namespace

void CSearchGraph::SearchPolygons(std::vector<CSearchPolygon>& polygons) {
  const std::size_t first = polygons.size();
  pieceCount = CalcAllCurveParamCount();
  CheckPlacesInDisEpsilon();

  // Stage 1: the outer boundary of every group, as in the outer boundary
  // search, but kept whole (no polygons, no nesting filter).
  std::vector<CSearchPolygon> islands;
  CGraphCurveParam start;
  double t = 0.0;
  for (uint32_t pass = 0; pass < curveCount; ++pass) {
    CGraphCurve* c = GetStartPt(t);
    if (!c) break;
    if (GetStartCurve(c, t, start)) {
      if (GetOutPolygons(start, islands)) {
        SetRelaDealed(start.curve);
      } else {
        start.curve->SetIsDealed(false);
      }
    }
    pathCurveSet.clear();
  }
  ResetPlaceState();
  DropIslandsNestedInTheirGroup(islands, curveList, distEpsilon);
  for (auto& i : islands) DbgLoop("ISLAND", i.curveParams);

  // Stage 2: division.  The list only grows at its back, so an iterator to
  // its last record before a call marks where that call's records begin.
  std::list<CSearchPolygon> work;
  auto divide = [&](CSearchPolygon rec) {
    const bool wasEmpty = work.empty();
    auto last = wasEmpty ? work.end() : std::prev(work.end());
    DbgLoop("DIVIDE", rec.curveParams);
    size_t nr = polygons.size();
    DividePolygon(std::move(rec), polygons, work);
    if (polygons.size() > nr) DbgLoop("  REGION", polygons.back().curveParams);
    for (auto it = wasEmpty ? work.begin() : std::next(last); it != work.end(); ++it) DbgLoop("  QUEUE", it->curveParams);
    OpenQueued(wasEmpty ? work.begin() : std::next(last), work);
  };
  for (const CSearchPolygon& island : islands) divide(island);
  while (!work.empty()) {
    // The front record is removed right after its division, which only
    // appends at the back: it can be handed over instead of copied.
    divide(std::move(work.front()));
    work.pop_front();
  }

  // Stage 3: polygons, then holes.  Regions without a valid polygon go; the
  // others keep their order.
  std::size_t kept = first;
  for (std::size_t i = first; i < polygons.size(); ++i) {
    polygons[i].polygon = GetPolygon(polygons[i], fillCoedgeMap);
    if (!polygons[i].polygon) continue;
    if (kept != i) polygons[kept] = std::move(polygons[i]);
    ++kept;
  }
  polygons.erase(polygons.begin() + static_cast<std::ptrdiff_t>(kept), polygons.end());

  if (first == 0) {
    MatchInnerLoop(polygons, islands);
  } else {
    // Only this search's regions take holes.
    std::vector<CSearchPolygon> found(std::make_move_iterator(polygons.begin() + static_cast<std::ptrdiff_t>(first)),
                                      std::make_move_iterator(polygons.end()));
    MatchInnerLoop(found, islands);
    std::move(found.begin(), found.end(), polygons.begin() + static_cast<std::ptrdiff_t>(first));
  }

  ResetState();
  if (!keepPieceLists) {
    for (std::size_t i = first; i < polygons.size(); ++i) {
      polygons[i].curveParams.clear();
      polygons[i].loopCurveParams.clear();
    }
  }
}

void CSearchGraph::SearchPolygons(std::vector<CPolygon*>& polygons) {
  std::vector<CSearchPolygon> recs;
  SearchPolygons(recs);
  for (CSearchPolygon& rec : recs) {
    if (rec.polygon) polygons.push_back(rec.polygon);
  }
}

}  // namespace qel
