// The region stage of the pick-point search: the start piece under the
// point, and the walk that takes the leftmost turn at every place until it
// is back at its start, backing out of dead ends and cutting off the loops
// it closes on its own path.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "kernel/intersect/angle_util.h"
#include "qel/equal_within.h"
#include "qel/graph_curve.h"
#include "qel/graph_curve_param.h"
#include "qel/graph_place.h"
#include "qel/kernel/box2.h"
#include "qel/kernel/coedge_list.h"
#include "qel/kernel/constants.h"
#include "qel/kernel/curv_curv_int.h"
#include "qel/kernel/curve2d.h"
#include "qel/kernel/line2d.h"
#include "qel/kernel/position_judge.h"
#include "qel/search_graph.h"
#include "qel/search_polygon.h"
#include "result/kernel_hold.h"
#include "search/place_mark_notes.h"
#include "search/pieces_inside.h"
#include "search/place_marks.h"
#include "search/search_limits.h"
#include "search/walk_path.h"

namespace qel {
namespace {

using search_detail::Deal;
using search_detail::Undeal;
using search_detail::DealWithTwin;
using search_detail::InPlaceList;

// The probe runs this far below the graph's box, so that it certainly
// leaves the drawing (drawing units).
constexpr double kProbeDrop = 500.0;
// Start of the running highest hit.
constexpr double kNoHitY = -search_detail::kFarAway;

// Keeps of the loops the walk cut off only those inside its outline: the
// others are faces next to the region, no holes of it.
void KeepCutOffLoopsInside(CSearchPolygon& rec, double tol) {
  if (rec.loopCurveParams.empty()) return;
  KernelHold<CLoop> outline(new CLoop());
  for (const CGraphCurveParam& q : rec.curveParams) {
    KernelHold<CCurve2d> curve(q.GetPieceCurve());
    if (!curve) return;
    outline->AddCurve(curve.get(), false);
    curve.release();
  }
  CPositionJudge judge;
  judge.SetDistEpsilon(tol);
  std::vector<std::vector<CGraphCurveParam>>& loops = rec.loopCurveParams;
  auto outside = [&](const std::vector<CGraphCurveParam>& loop) { return !search_detail::PiecesLieInside(loop, outline.get(), judge); };
  loops.erase(std::remove_if(loops.begin(), loops.end(), outside), loops.end());
}

}  // namespace

bool CSearchGraph::GetClosestStartCurve(const CVec2<double>& pt, CGraphCurveParam& start) {
  const double tol = distEpsilon;
  const CBox2<double> graphBox = GetBoundingBox();
  KernelHold<CLine2d> probe(new CLine2d(pt, CVec2<double>(pt.x, graphBox.minY - kProbeDrop)));
  CCurvCurvIntersector intersector;
  intersector.distEpsilon = tol;

  double highestY = kNoHitY;
  CGraphCurve* best = nullptr;
  double bestT = 0.0;
  // Only curves whose box spans pt.x and reaches down to pt.y can be hit;
  // the index hands them over in the order of its data iterator, so ties
  // go to the same curve as in a visit of every curve.  Curves outside
  // that box are left unmarked: no attempt at this point can use them.
  const double qmin[2] = {pt.x, -std::numeric_limits<double>::infinity()};
  const double qmax[2] = {pt.x, pt.y};
  rtree.FindOverlapping(qmin, qmax, [&](CGraphCurve* c) {
    if (c->GetIsExcluded()) return true;
    // Stays set unless the probe hits the curve: a curve that cannot start
    // now cannot start a later attempt at the same point either.
    c->SetIsExcluded(true);
    const CBox2<double> b = c->GetBox();
    if (b.minX > pt.x || pt.x > b.maxX || b.minY > pt.y) return true;
    const std::vector<CGraphPlace*>& places = *c->GetPlaceList();
    if (places.size() < 2 || EqualWithin(places.front()->t, places.back()->t, tol)) return true;
    const double lo = places.front()->t - tol;
    const double hi = places.back()->t + tol;

    CCurvCurvInt* hits = nullptr;
    intersector.Intersect(probe.get(), c->curve, &hits);
    bool counted = false;
    bool raised = false;
    for (const CCurvCurvInt* h = hits; h; h = h->next) {
      double t = h->first2.t;
      double y = h->first1.point.y;
      if (h->overlap && h->second1.point.y > y) {
        t = h->second2.t;
        y = h->second1.point.y;
      }
      if (!(lo < t && t < hi)) continue;
      counted = true;
      if (y > highestY) {
        highestY = y;
        bestT = t;
        raised = true;
      }
    }
    intersector.ClearCurvCurvInt(hits);
    if (counted) c->SetIsExcluded(false);
    if (raised) best = c;
    return true;
  });
  if (!best) return false;

  const std::vector<CGraphPlace*>& places = *best->GetPlaceList();
  // A hit on a junction lies on several pieces at once; the one under the
  // point is told by angle.  A hit merely near one lies on the piece that
  // holds it: the region above may be a sliver that starts at the junction.
  for (CGraphPlace* p : places) {
    if (EqualWithin(p->t, bestT, g_DistEpsilon) && StartAtJunctionBelow(best, p, start)) return true;
  }
  start.curve = best;
  std::size_t k = 0;
  while (k < places.size() && !(places[k]->t > bestT)) ++k;
  if (k == places.size()) return true;
  // Run under the point from left to right, so that the point is on the
  // left of the piece.
  if (best->curve->GetFirstDer(bestT).x > 0.0) {
    if (k == 0) return true;
    start.startPlace = places[k - 1];
    start.endPlace = GetForwardsPlace(best, places[k - 1]);
  } else {
    start.startPlace = places[k];
    start.endPlace = GetBackwardsPlace(best, places[k]);
  }
  return true;
}

bool CSearchGraph::StartAtJunctionBelow(CGraphCurve* curve, CGraphPlace* place, CGraphCurveParam& start) {
  std::vector<CGraphPlace*> here;
  GetSamePlaceList(curve, place, here);
  const std::size_t own = here.size();
  for (std::size_t i = 0; i < own; ++i) {
    if (here[i]->otherCurve && here[i]->twin) here.push_back(here[i]->twin);
  }
  CGraphCurveParam best;
  double bestTurn = std::numeric_limits<double>::infinity();
  double bestBend = 0.0;
  auto offer = [&](CGraphCurve* c, CGraphPlace* from, CGraphPlace* to) {
    if (!to) return;
    CGraphCurveParam piece(c, from, to);
    const CVec2<double> d = piece.GetStartVector();
    if (d.x == 0.0 && d.y == 0.0) return;
    // Clockwise from +y, in [0, 2 pi); of two pieces leaving in one
    // direction the one bending further left runs above the other.
    const double turn = detail::NormalizeAngle(std::atan2(d.x, d.y));
    const double bend = piece.GetStartCurvature();
    const bool sameWay = std::fabs(turn - bestTurn) <= g_AngleEpsilon;
    if ((sameWay && bend > bestBend) || (!sameWay && turn < bestTurn)) {
      bestTurn = turn;
      bestBend = bend;
      best = piece;
    }
  };
  for (std::size_t i = 0; i < here.size(); ++i) {
    CGraphPlace* p = here[i];
    CGraphCurve* c = i < own ? curve : here[i]->twin->otherCurve;
    if (!c || c->GetIsExcluded()) continue;
    offer(c, p, GetForwardsPlace(c, p));
    offer(c, p, GetBackwardsPlace(c, p));
  }
  if (!best.curve) return false;
  start = best;
  return true;
}

bool CSearchGraph::GetCloseRegion(CGraphCurveParam start, CSearchPolygon& rec, bool nearArrivalOnly) {
  CGraphCurveParam cur = start;
  CGraphCurveParam next;
  if (!cur.curve || !cur.endPlace) return false;

  // Its pieces are findable by curve and end positions too: through a
  // junction spread wider than the tolerance the walk can come round to a
  // piece it has walked, ending at another place of the junction than the
  // one its start point test looks near, and would go round for ever.
  WalkPath path(distEpsilon, true);
  DirectPlaceMarks marks;
  const int64_t maxSteps = search_detail::StepBudget(pieceCount);

  std::vector<CGraphPlace*> junction;
  const CGraphCurve* noted = nullptr;
  for (int64_t step = 0;; ++step) {
    if (step >= maxSteps) {
      NoteWalkGivenUp();
      break;
    }
    if (!SpendSearchStep()) break;
    // The curves stood on, for the caller to free their places again.
    if (cur.curve != noted) {
      pathCurveSet.insert(cur.curve);
      noted = cur.curve;
    }
    std::size_t k = kNoPathPiece;
    if (!path.Empty()) {
      const std::size_t again = path.Find(cur);
      if (again != kNoPathPiece && again > 0 && again + 1 < path.Size()) {
        // On a piece of the path again: it closes the loop from the piece
        // after it, so the loop's joint is the walked one and the walk goes
        // on from that piece.  Closed from the piece before, the joint fell
        // in the junction where the walk had turned in, closed it, and a
        // turn from farther in the junction than its reach was dropped
        // unseen instead of being walked again without.
        k = again + 1;
      } else if (again != kNoPathPiece) {
        // Back on the first or last piece: the piece before closes the loop.
        cur = path.Pop();
        k = again;
      } else if (InPlaceList(cur.curve, cur.endPlace)) {
        k = path.FindFirstStartNear(cur.endPlace->point);
      }
    }
    if (k == 0) {
      path.Push(cur);
      std::vector<CGraphCurveParam>& loop = rec.curveParams;
      path.MoveTail(0, loop);
      for (CGraphCurveParam& q : loop) {
        Deal(q.startPlace);
        Deal(q.endPlace);
      }
      KeepCutOffLoopsInside(rec, distEpsilon);
      return true;
    }
    if (k != kNoPathPiece) {
      // Back at a point of its own path: the stretch from there is a
      // loop of its own, and the walk goes on from the piece before it.
      rec.loopCurveParams.emplace_back();
      std::vector<CGraphCurveParam>& loop = rec.loopCurveParams.back();
      path.MoveTail(k, loop);
      CloseOwnLoop(loop, cur);
      if (path.Empty()) return false;
      cur = path.Pop();
      Undeal(cur.endPlace);
      if (!cur.endPlace) return false;
      // The loop is a hole of the region: the walk must not go on into
      // it.  The curves marked on the way are freed with the walked ones
      // should this attempt fail.
      PlaceMarkNotes notes;
      CloseCutOffLoop(rec.loopCurveParams.back(), notes);
      for (const auto& change : notes.Journal()) {
        // A place's own curve is the one its twin names.
        const CGraphPlace* twin = change.first->twin;
        if (twin && twin->otherCurve) pathCurveSet.insert(twin->otherCurve);
      }
      Undeal(cur.endPlace);
      // A hole runs clockwise.  Walked with the region on its left the
      // loop is so already, but where near copies meet within the
      // tolerance the leftmost way out can be the one round the loop's own
      // face: the hole is then that face run backwards.  A loop without
      // area, or thinner on average than the tolerance, is no hole (nor a
      // region of its own); the walk still keeps out of it.
      std::vector<CGraphCurveParam> face = rec.loopCurveParams.back();
      if (AdjustToAnticlosewiseCurveParam(face)) {
        rec.loopCurveParams.back().clear();
        ReverseCurveParams(face, rec.loopCurveParams.back());
      } else {
        rec.loopCurveParams.pop_back();
      }
    }

    if (GetNextCurveOverJunction(cur, next, true, junction, nearArrivalOnly)) {
      path.Push(cur);
      cur = next;
    } else {
      if (path.Empty()) {
        Deal(cur.startPlace);
        return false;
      }
      // A dead end: try another way from the piece before.
      path.StepBack(*this, cur, marks);
    }
    if (!cur.endPlace) return false;
  }
  return false;
}

void CSearchGraph::CloseOwnLoop(std::vector<CGraphCurveParam>& loop, const CGraphCurveParam& cur) {
  for (CGraphCurveParam& q : loop) {
    DealWithTwin(q.startPlace);
    DealWithTwin(q.endPlace);
  }
  CGraphCurveParam last = cur;
  DealWithTwin(last.startPlace);
  if (!loop.empty()) {
    // The joint is to meet through twin places.
    CorrectTheNextPlace(last, loop.front());
    CorrectThePlace(loop.front(), last);
  }
  DealWithTwin(last.endPlace);
  loop.push_back(last);
}

}  // namespace qel
