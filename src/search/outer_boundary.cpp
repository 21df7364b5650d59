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
  CheckPlacesInDisEpsilon();
  BeginSearchWork();

  RunOuterBoundaryPasses(polygons);

  for (std::size_t i = first; i < polygons.size(); ++i) polygons[i].polygon = GetPolygon(polygons[i], false);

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

bool CSearchGraph::GetOutPolygons(const CGraphCurveParam& start, std::vector<CSearchPolygon>& out) {
  if (!start.curve || !start.endPlace) return false;
  const double eps = distEpsilon;
  CGraphCurveParam cur = start;
  WalkPath path(eps);
  CGraphCurveParam pending;
  bool havePending = false;
  bool cut = false;
  const int64_t maxSteps = search_detail::StepBudget(pieceCount);
  // A loop cut off the walk is a boundary of its own: its curves are
  // finished and the branches into it closed.
  auto keepLoop = [&](CSearchPolygon& loop) {
    for (CGraphCurveParam& q : loop.curveParams) q.curve->SetIsDealed(true);
    SetCurveParamsInSelfIntSearchPolygonDealed(loop);
    out.push_back(std::move(loop));
  };

  for (int64_t step = 0;; ++step) {
    if (step >= maxSteps) {
      NoteWalkGivenUp();
      break;
    }
    if (!SpendSearchStep()) break;
    pathCurveSet.insert(cur.curve);

    if (!path.Empty() && InPlaceList(cur.curve, cur.endPlace)) {
      const std::size_t k = path.FindFirstStartNear(cur.endPlace->point);
      if (k != kNoPathPiece) {
        cut = true;
        if (k == 0) {
          // Back at the start.  Where the outline touches itself at its
          // start, the rightmost way on from here is not the first piece:
          // the loop closed so far is a boundary of its own and the walk
          // goes on along that way, as where it came back to any other
          // place of its path.
          CGraphCurveParam probe = cur;
          CGraphCurveParam onward;
          const CGraphCurveParam first = path.Pieces().front();
          if (GetNextCurve(probe, onward, false) && !walk::RunsBetweenEndsOf(onward, first, eps)) {
            path.Push(cur);
            CSearchPolygon loop;
            path.MoveTail(0, loop.curveParams);
            if (!IsAnticlosewiseCurveParam(loop.curveParams)) return false;
            for (CGraphCurveParam& q : loop.curveParams) {
              DealWithTwin(q.startPlace);
              DealWithTwin(q.endPlace);
            }
            keepLoop(loop);
            // The walk goes on from the start, which the loop's marking
            // has closed.
            Undeal(cur.endPlace);
            Undeal(first.startPlace);
            pending = first;
            havePending = true;
            cur = onward;
            continue;
          }
          path.Push(cur);
          std::vector<CGraphCurveParam>& pieces = path.Pieces();
          if (!IsAnticlosewiseCurveParam(pieces)) return false;
          for (CGraphCurveParam& q : pieces) q.curve->SetIsDealed(true);
          CSearchPolygon rec;
          rec.curveParams = std::move(pieces);
          SetCurveParamsOutOfSearchPolygonOutFlag(rec);
          out.push_back(std::move(rec));
          return true;
        }
        // Back at a place passed before: the stretch from there on, with
        // the current piece, is a loop of its own.
        CSearchPolygon loop;
        std::vector<CGraphCurveParam>& s = loop.curveParams;
        path.MoveTail(k, s);
        for (CGraphCurveParam& q : s) {
          DealWithTwin(q.startPlace);
          DealWithTwin(q.endPlace);
        }
        DealWithTwin(cur.startPlace);
        // The joint is to meet through twin places.
        CorrectTheNextPlace(cur, s.front());
        CorrectThePlace(s.front(), cur);
        DealWithTwin(cur.endPlace);
        s.push_back(cur);
        cur = path.Pop();
        const CGraphCurveParam firstOfLoop = s.front();
        if (AdjustToAnticlosewiseCurveParam(s)) {
          keepLoop(loop);
          pending = firstOfLoop;
          havePending = true;
        }
        // The walk goes on from the joint, which the loop's marking has just
        // closed: where several curves meet there, the place that leads on
        // may be the one the loop ended at.
        Undeal(cur.endPlace);
      }
    }

    // Right after a loop was cut off, its first piece is no way on: the
    // next best turn is taken instead.
    CGraphCurveParam next;
    const bool found = GetNextCurveAvoiding(cur, next, false, havePending ? &pending : nullptr);
    havePending = false;

    if (found) {
      path.Push(cur);
      cur = next;
      if (path.Size() > static_cast<std::size_t>(std::max<int32_t>(pieceCount, 0)) + 1) break;
    } else {
      if (path.Empty()) {
        Undeal(cur.startPlace);
        break;
      }
      Deal(cur.endPlace);
      cur = path.Pop();
      Undeal(cur.endPlace);
    }
    if (!cur.endPlace) break;
  }

  if (cut) start.curve->SetIsOuterCurve(true);
  return cut;
}

}  // namespace qel
