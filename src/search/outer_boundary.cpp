// The outer boundary of every connected group of curves: a walk from the
// group's leftmost, lowest place that always takes the rightmost turn, so
// that the unbounded plane stays on its right and the boundary closes
// anticlockwise.  Where the walk comes back to a place it has passed, the
// stretch that closes there is cut off as a boundary of its own; a stretch
// that closes clockwise is a face inside, which a turn misjudged took the
// walk into, and the walk takes the next turn there instead.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_set>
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
#include "result/piece_loop_measure.h"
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

// The signed area of the loop the pieces make in their order, as the kernel
// loop of them sums it (pieces without a curve are left out).
double SignedArea(const std::vector<CGraphCurveParam>& pieces) { return PieceLoopArea(pieces); }

}  // namespace

void CSearchGraph::RunOuterBoundaryPasses(std::vector<CSearchPolygon>& out) {
  // The outer marks an earlier search left (they stay readable after it)
  // would stop this search's group marking at curves nothing of this search
  // meets, and the same graph searched twice would give two answers.
  for (CGraphCurve* c : curveList) c->SetIsOuterCurve(false);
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
    maxSteps_ = search_detail::StepBudget(g_.pieceCount);
    bool closed = Walk();
    if (resume_.taken && !EnclosesDroppedLoop()) {
      // Nothing closed since encloses the loop: the walk was inside out
      // before it came there, and the loop, turned round, is the outline
      // as before.  The walk goes back and keeps it.
      GoBackToResume();
      closed = Walk();
    }
    return closed;
  }

 private:
  enum class AtStart { kClosed, kGoesOn, kFailed };

  bool Walk() {
    for (;; ++step_) {
      if (step_ >= maxSteps_) {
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
    junctionPoints_.clear();
    g_.GetJunctionPointsApart(cur_.curve, cur_.endPlace, eps_, junctionPoints_);
    const CVec2<double> x = cur_.endPlace->point;
    const std::vector<CGraphCurveParam>& path = path_.Pieces();
    std::size_t best = kNoPathPiece;
    for (const CVec2<double>& p : junctionPoints_) {
      const std::size_t k = path_.FindFirstStartNear(p);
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
    if (!keepsClockwise_) {
      const double area = InsideLoopArea(k);
      if (area > 0.0) {
        TurnBackOutOf(k, area);
        return;
      }
    }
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

  // The area of the face the stretch of the path from piece k on, closed by
  // the current piece, runs round clockwise, or 0.  Taking the rightmost
  // turns, the walk keeps the unbounded plane on its right, so every loop it
  // closes runs anticlockwise, unless a turn misjudged at a junction spread
  // over the tolerance took it inside.  Slivers and spurs the walk ran round
  // within the tolerance count as no face.
  double InsideLoopArea(std::size_t k) const {
    const std::vector<CGraphCurveParam>& pieces = path_.Pieces();
    std::vector<CGraphCurveParam> loop(pieces.begin() + static_cast<std::ptrdiff_t>(k), pieces.end());
    loop.push_back(cur_);
    const double area = SignedArea(loop);
    if (!(area < 0.0) || !g_.AdjustToAnticlosewiseCurveParam(loop)) return 0.0;
    return -area;
  }

  // The turn at the joint, the start of piece k, took a way into the inside
  // between two that leave it within the tolerance of each other: the loop
  // is a face the outline encloses, and its curves, which the outline may
  // need, stay open.  The walk takes the next turn there instead, as out of
  // a dead end: only that way out is closed, since the one the outline
  // needs may run along it or leave from the same crossing.
  void TurnBackOutOf(std::size_t k, double area) {
    if (!resume_.taken) KeepResume();
    resume_.dropped = std::max(resume_.dropped, area);
    std::vector<CGraphCurveParam> loop;
    path_.MoveTail(k, loop);
    cur_ = loop.front();
    DirectPlaceMarks marks;
    path_.StepBack(g_, cur_, marks);
  }

  // Whether a boundary closed since the first loop was dropped can hold the
  // largest one dropped.
  bool EnclosesDroppedLoop() const {
    for (std::size_t i = resume_.outSize; i < out_.size(); ++i) {
      if (SignedArea(out_[i].curveParams) >= resume_.dropped) return true;
    }
    return false;
  }

  // The walk's state and the marks on its group of curves, all it can
  // reach, where it first dropped a loop.
  void KeepResume() {
    resume_.taken = true;
    resume_.path = path_.Pieces();
    resume_.cur = cur_;
    resume_.pending = pending_;
    resume_.havePending = havePending_;
    resume_.cut = cut_;
    resume_.outSize = out_.size();
    resume_.exchanges = g_.placeExchanges.size();
    std::unordered_set<CGraphCurve*> seen{start_.curve};
    resume_.curves.push_back({start_.curve, false, false});
    for (std::size_t i = 0; i < resume_.curves.size(); ++i) {
      CurveMarks& m = resume_.curves[i];
      m.dealt = m.curve->GetIsDealed();
      m.outer = m.curve->GetIsOuterCurve();
      for (CGraphPlace* p : *m.curve->GetPlaceList()) {
        resume_.places.emplace_back(p, p->GetIsPlaceDealed());
        CGraphCurve* o = p->otherCurve;
        if (o && seen.insert(o).second) resume_.curves.push_back({o, false, false});
      }
    }
  }

  void GoBackToResume() {
    keepsClockwise_ = true;
    for (std::size_t n = g_.placeExchanges.size(); n > resume_.exchanges; --n) {
      const CSearchGraph::PlaceExchange& e = g_.placeExchanges.back();
      e.curve->SwapPlaces(e.i, e.k);
      g_.placeExchanges.pop_back();
    }
    for (const CurveMarks& m : resume_.curves) {
      m.curve->SetIsDealed(m.dealt);
      m.curve->SetIsOuterCurve(m.outer);
    }
    for (const auto& m : resume_.places) m.first->SetIsPlaceDealed(m.second);
    out_.resize(resume_.outSize);
    path_ = WalkPath(eps_);
    for (const CGraphCurveParam& q : resume_.path) path_.Push(q);
    cur_ = resume_.cur;
    pending_ = resume_.pending;
    havePending_ = resume_.havePending;
    cut_ = resume_.cut;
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
  std::vector<CVec2<double>> junctionPoints_;
  bool cut_ = false;
  int64_t step_ = 0;
  int64_t maxSteps_ = 0;

  struct CurveMarks {
    CGraphCurve* curve;
    bool dealt;
    bool outer;
  };
  struct Resume {
    bool taken = false;
    std::vector<CGraphCurveParam> path;
    CGraphCurveParam cur;
    CGraphCurveParam pending;
    bool havePending = false;
    bool cut = false;
    std::size_t outSize = 0;
    std::size_t exchanges = 0;
    std::vector<CurveMarks> curves;
    std::vector<std::pair<CGraphPlace*, bool>> places;
    // The largest area of a loop dropped since.
    double dropped = 0.0;
  };
  Resume resume_;
  // Loops run clockwise are kept as boundaries, as where the walk was
  // inside out before it closed them.
  bool keepsClockwise_ = false;
};

bool CSearchGraph::GetOutPolygons(const CGraphCurveParam& start, std::vector<CSearchPolygon>& out) {
  return OuterWalk(*this, start, out).Run();
}

}  // namespace qel
