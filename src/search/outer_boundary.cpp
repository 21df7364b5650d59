// The outer boundary of every connected group of curves: a walk from the
// group's leftmost, lowest place that always takes the rightmost turn, so
// that the unbounded plane stays on its right and the boundary closes
// anticlockwise.  Where the walk comes back to a place it has passed, the
// stretch that closes there is cut off as a boundary of its own.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "qel/equal_within.h"
#include "qel/graph_curve.h"
#include "qel/graph_curve_param.h"
#include "qel/graph_place.h"
#include "qel/search_graph.h"
#include "search/search_limits.h"
#include "search/search_invariants.h"
#include "search/place_marks.h"
#include "qel/search_polygon.h"
#include "search/start_point_scan.h"
#include "search/walk_path.h"
#include "walk/piece_ends.h"

namespace qel {
namespace {

using search_detail::Deal;
using search_detail::Undeal;
using search_detail::DealWithTwin;
using search_detail::InPlaceList;

// How far, in tolerances, a junction reaches from one of its places: its
// places are chained within the tolerance along a curve and once more along
// each crossed curve.
constexpr double kJunctionReach = 2.0;

}  // namespace

void CSearchGraph::RunOuterBoundaryPasses(std::vector<CSearchPolygon>& out) {
  // One start piece and parameter for all passes: a failed start search
  // leaves them as they were.
  CGraphCurveParam start;
  double t = 0.0;
  StartPtScan scan(rtree, distEpsilon);
  for (uint32_t pass = 0; pass < curveCount && SearchWorkLeft(); ++pass) {
    CGraphCurve* c = GetStartPt(t, scan);
    if (!c) break;
    if (GetStartCurve(c, t, start)) {
      if (GetOutPolygons(start, out)) {
        SetRelaDealed(start.curve);
      } else {
        // Walks may still pass over it; it never starts one again.
        start.curve->SetIsDealed(false);
      }
    }
    pathCurveSet.clear();
  }
}

void CSearchGraph::SearchOutPolygons(std::vector<CSearchPolygon>& polygons) {
  const std::size_t first = polygons.size();
  PrepareForSearch();
  BeginSearchWork();

  RunOuterBoundaryPasses(polygons);

  for (std::size_t i = first; i < polygons.size(); ++i) polygons[i].polygon = GetPolygon(polygons[i], fillCoedgeMap);

  RemoveNestedOutPolygons(polygons, first);

  ResetState();
  search_detail::CheckAfterSearch(*this, "SearchOutPolygons");
  if (!keepPieceLists) {
    for (std::size_t i = first; i < polygons.size(); ++i) {
      polygons[i].curveParams.clear();
      polygons[i].loopCurveParams.clear();
    }
  }
}

void CSearchGraph::SearchOutPolygons(std::vector<CPolygon*>& polygons) {
  std::vector<CSearchPolygon> recs;
  SearchOutPolygons(recs);
  for (CSearchPolygon& rec : recs) {
    if (rec.polygon) polygons.push_back(rec.polygon);
  }
}

/// The working state of one outer walk (`GetOutPolygons`).
class OuterWalk {
 public:
  OuterWalk(CSearchGraph& g, const CGraphCurveParam& start, std::vector<CSearchPolygon>& out)
      : g_(g), start_(start), out_(out), eps_(g.distEpsilon), cur_(start), path_(g.distEpsilon) {}

  bool Run() {
    if (!start_.curve || !start_.endPlace) return false;
    const int64_t maxSteps = search_detail::StepBudget(g_.pieceCount);
    for (int64_t step = 0;; ++step) {
      if (step >= maxSteps) {
        g_.NoteWalkGivenUp();
        break;
      }
      if (!g_.SpendSearchStep()) break;
      g_.pathCurveSet.insert(cur_.curve);

      if (!path_.Empty() && InPlaceList(cur_.curve, cur_.endPlace)) {
        std::size_t k = path_.FindFirstStartNear(cur_.endPlace->point);
        const bool inJunction = k == kNoPathPiece;
        if (inJunction) k = PassedInJunction();
        if (k == 0) {
          cut_ = true;
          const AtStart at = BackAtStart(inJunction);
          if (at == AtStart::kClosed) return true;
          if (at == AtStart::kFailed) return false;
          continue;
        }
        if (k != kNoPathPiece) {
          cut_ = true;
          CutOffLoop(k);
        }
      }
      if (!Advance()) break;
    }
    if (cut_) start_.curve->SetIsOuterCurve(true);
    return cut_;
  }

 private:
  enum class AtStart { kClosed, kGoesOn, kFailed };

  // Back at the start.  Where the outline touches itself at its start, the
  // rightmost way on from here is not the first piece: the loop closed so
  // far is a boundary of its own and the walk goes on along that way, as
  // where it came back to any other place of its path.  Back at the start
  // through a spread junction, the first piece is not among the ways on from
  // the current piece's own end, and the outline closes there.
  AtStart BackAtStart(bool throughJunction) {
    CGraphCurveParam probe = cur_;
    CGraphCurveParam onward;
    const CGraphCurveParam first = path_.Pieces().front();
    if (!throughJunction && g_.GetNextCurve(probe, onward, false) &&
        !walk::RunsBetweenEndsOf(onward, first, eps_)) {
      path_.Push(cur_);
      CSearchPolygon loop;
      path_.MoveTail(0, loop.curveParams);
      if (!g_.IsAnticlosewiseCurveParam(loop.curveParams)) return AtStart::kFailed;
      for (CGraphCurveParam& q : loop.curveParams) {
        DealWithTwin(q.startPlace);
        DealWithTwin(q.endPlace);
      }
      KeepLoop(loop);
      // The walk goes on from the start, which the loop's marking has
      // closed.
      Undeal(cur_.endPlace);
      Undeal(first.startPlace);
      pending_ = first;
      havePending_ = true;
      cur_ = onward;
      return AtStart::kGoesOn;
    }
    path_.Push(cur_);
    std::vector<CGraphCurveParam> pieces = path_.TakePieces();
    if (!g_.IsAnticlosewiseCurveParam(pieces)) return AtStart::kFailed;
    for (CGraphCurveParam& q : pieces) q.curve->SetIsDealed(true);
    CSearchPolygon rec;
    rec.curveParams = std::move(pieces);
    g_.SetCurveParamsOutOfSearchPolygonOutFlag(rec);
    out_.push_back(std::move(rec));
    return AtStart::kClosed;
  }

  // The first path piece that starts in the junction the current piece ends
  // in, within the junction's reach, or kNoPathPiece.  Where the junction
  // spreads wider than the tolerance, the walk can come back to a place it
  // passed without coming within the tolerance of it, through the chained
  // places of a curve it meets there (a line ending just beside the walk's
  // start, on a line from there): not seen, the walk turned into the
  // outline and cut it into loops that overlap.  Back at the start that
  // way, the outline must close anticlockwise; a thin lens closing there
  // instead is walked on.
  std::size_t PassedInJunction() {
    junction_.clear();
    g_.GetJunctionPlaceList(cur_.curve, cur_.endPlace, junction_);
    const CVec2<double> x = cur_.endPlace->point;
    const std::vector<CGraphCurveParam>& path = path_.Pieces();
    std::size_t best = kNoPathPiece;
    for (const CGraphPlace* p : junction_) {
      if (WithinDistance(p->point, x, eps_)) continue;
      const std::size_t k = path_.FindFirstStartNear(p->point);
      if (k < best && WithinDistance(path[k].startPlace->point, x, kJunctionReach * eps_)) best = k;
    }
    if (best == 0) {
      std::vector<CGraphCurveParam> loop = path;
      loop.push_back(cur_);
      if (!g_.IsAnticlosewiseCurveParam(loop)) return kNoPathPiece;
    }
    return best;
  }

  // Back at a place passed before, the start of path piece k: the stretch
  // from there on, with the current piece, is a loop of its own.
  void CutOffLoop(std::size_t k) {
    CSearchPolygon loop;
    std::vector<CGraphCurveParam>& s = loop.curveParams;
    path_.MoveTail(k, s);
    g_.CloseOwnLoop(s, cur_);
    cur_ = path_.Pop();
    const CGraphCurveParam firstOfLoop = s.front();
    if (g_.AdjustToAnticlosewiseCurveParam(s)) {
      KeepLoop(loop);
      pending_ = firstOfLoop;
      havePending_ = true;
    }
    // The walk goes on from the joint, which the loop's marking has just
    // closed: where several curves meet there, the place that leads on may
    // be the one the loop ended at.
    Undeal(cur_.endPlace);
  }

  // A loop cut off the walk is a boundary of its own: its curves are
  // finished and the branches into it closed.
  void KeepLoop(CSearchPolygon& loop) {
    for (CGraphCurveParam& q : loop.curveParams) q.curve->SetIsDealed(true);
    g_.SetCurveParamsInSelfIntSearchPolygonDealed(loop);
    out_.push_back(std::move(loop));
  }

  // One step on, or one step back out of a dead end; false when the walk
  // cannot go on.
  bool Advance() {
    // Right after a loop was cut off, its first piece is no way on: the
    // next best turn is taken instead.
    CGraphCurveParam next;
    const bool found = g_.GetNextCurveAvoiding(cur_, next, false, havePending_ ? &pending_ : nullptr);
    havePending_ = false;
    if (found) {
      path_.Push(cur_);
      cur_ = next;
      if (path_.Size() > static_cast<std::size_t>(std::max<int32_t>(g_.pieceCount, 0)) + 1) return false;
    } else {
      if (path_.Empty()) {
        Undeal(cur_.startPlace);
        return false;
      }
      // The whole far position is shut: through another place there the
      // piece comes to the same dead end, and between copies of one curve
      // it would be walked again once per copy.
      DirectPlaceMarks marks;
      path_.StepBack(g_, cur_, marks);
    }
    return cur_.endPlace != nullptr;
  }

  CSearchGraph& g_;
  const CGraphCurveParam start_;
  std::vector<CSearchPolygon>& out_;
  const double eps_;
  CGraphCurveParam cur_;
  WalkPath path_;
  CGraphCurveParam pending_;
  bool havePending_ = false;
  std::vector<CGraphPlace*> junction_;
  bool cut_ = false;
};

bool CSearchGraph::GetOutPolygons(const CGraphCurveParam& start, std::vector<CSearchPolygon>& out) {
  return OuterWalk(*this, start, out).Run();
}

}  // namespace qel
