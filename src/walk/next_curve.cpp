// Choice of the piece that follows the one just walked.
#include <cmath>
#include <cstddef>
#include <vector>

#include "qel/equal_within.h"
#include "qel/graph_curve.h"
#include "qel/graph_place.h"
#include "qel/kernel/coedge_list.h"
#include "qel/search_graph.h"
#include "walk/piece_ends.h"

namespace qel {
namespace {

// Whether `pred` holds for a place of `place`'s position in `places`: the
// places chained to it within `tol`, as GetSamePlaceList gathers them, but
// visited in place, since the choice of the next piece allocates nothing.
template <class Pred>
bool AnyAtPosition(const std::vector<CGraphPlace*>& places, const CGraphPlace* place, double tol, Pred pred) {
  const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(places.size());
  std::ptrdiff_t i = 0;
  while (i < n && places[i] != place) ++i;
  if (i == n) return false;
  for (std::ptrdiff_t j = i; j < n && (j == i || EqualWithin(places[j]->t, places[j - 1]->t, tol)); ++j) {
    if (pred(places[j])) return true;
  }
  for (std::ptrdiff_t j = i - 1; j >= 0 && EqualWithin(places[j]->t, places[j + 1]->t, tol); --j) {
    if (pred(places[j])) return true;
  }
  return false;
}

// Whether `p` is a place of the junction at `at` on `c` (the places
// GetJunctionPlaceList gathers) or the twin of one.
bool InJunction(CGraphCurve* c, const CGraphPlace* at, const CGraphPlace* p, double tol) {
  return AnyAtPosition(*c->GetPlaceList(), at, tol, [&](const CGraphPlace* s) {
    if (s == p || s->twin == p) return true;
    if (!s->twin || !s->otherCurve) return false;
    return AnyAtPosition(*s->otherCurve->GetPlaceList(), s->twin, tol,
                         [&](const CGraphPlace* q) { return q == p || q->twin == p; });
  });
}

// The widest a lens's ends may lie apart across one junction, in
// tolerances: two positions of a curve at most two tolerances apart are
// one, and the places of each spread about it.
constexpr double kJunctionSpan = 3.0;

// True when `cand` would close, together with `cur`, a two-piece loop of
// negligible area or negligible mean width (a lens thinner than the
// tolerance).  Only a candidate whose far end meets cur's start gets the
// kernel loop built: within the tolerance, or at another place of the
// junction cur starts at, which can spread wider.
bool IsThinLoop(const CGraphCurveParam& cur, const CGraphCurveParam& cand, double tol) {
  if (!cur.startPlace || !cand.endPlace) return false;
  const CVec2<double> d = cand.endPlace->point - cur.startPlace->point;
  // Farther apart no two places are one junction's, and the junction
  // search, which grows with the square of the curves meeting there, is
  // spared.
  const double gap2 = d.x * d.x + d.y * d.y;
  if (gap2 > tol * tol &&
      (gap2 > kJunctionSpan * kJunctionSpan * tol * tol || !InJunction(cur.curve, cur.startPlace, cand.endPlace, tol))) {
    return false;
  }
  struct LoopGuard {
    CLoop* loop;
    ~LoopGuard() { loop->Free(); }
  } guard{new CLoop()};
  // The loop takes each piece curve over as it is added.
  if (CCurve2d* a = cur.GetPieceCurve()) guard.loop->AddCurve(a, false);
  if (CCurve2d* b = cand.GetPieceCurve()) guard.loop->AddCurve(b, false);
  const double area = guard.loop->Area();
  const double perimeter = guard.loop->Perimeter();
  if (tol * tol > std::fabs(area)) return true;
  return tol > std::fabs(area / perimeter);
}

// Where the scan for the places coinciding with `end` may begin: in a list
// in order they stand together around `end`, and none before them can
// coincide.  Otherwise the start of the list.
std::size_t RunStart(CGraphCurve& curve, CGraphPlace* end, double tol) {
  const double t = end->t;
  if (!EqualWithin(t, t, tol) || !curve.IsPlaceListSorted()) return 0;
  const std::ptrdiff_t i = curve.IndexOfPlace(end);
  if (i < 0) return 0;
  const std::vector<CGraphPlace*>& places = *curve.GetPlaceList();
  std::size_t k = static_cast<std::size_t>(i);
  while (k > 0 && EqualWithin(t, places[k - 1]->t, tol)) --k;
  return k;
}

bool RunsAlong(const CGraphCurveParam& cand, const CGraphCurveParam* avoid, double tol) {
  return avoid && walk::RunsBetweenEndsOf(cand, *avoid, tol);
}

}  // namespace

bool CSearchGraph::GetNextCurve(CGraphCurveParam& cur, CGraphCurveParam& next, bool order) {
  return GetNextCurveAvoiding(cur, next, order, nullptr);
}

bool CSearchGraph::GetNextCurveAvoiding(CGraphCurveParam& cur, CGraphCurveParam& next, bool order,
                                        const CGraphCurveParam* avoid) {
  if (!cur.curve || !cur.endPlace) return false;
  const double tol = GetDistEpsilon();
  CGraphVectorParam candRec;
  CGraphVectorParam bestRec;
  bool found = false;
  CGraphPlace* bestPlace = nullptr;

  // Going on along the same curve is taken without comparison: every
  // crossing candidate below must beat it.
  if (cur.startPlace) {
    const int dir = cur.GetDirection();
    CGraphPlace* neighbour = nullptr;
    if (dir == kPieceForward) {
      neighbour = GetForwardsPlace(cur.curve, cur.endPlace);
    } else if (dir == kPieceReversed) {
      neighbour = GetBackwardsPlace(cur.curve, cur.endPlace);
    }
    if (neighbour) {
      const CGraphCurveParam cand(cur.curve, cur.endPlace, neighbour);
      if (!RunsAlong(cand, avoid, tol) &&
          VectorsMult(cur.GetEndCurvature(), cur.GetEndVector(), cand.GetStartCurvature(), cand.GetStartVector(),
                      candRec)) {
        next = cand;
        bestRec = candRec;
        found = true;
      }
    }
  }

  // The crossings at the arrival position: the places of cur's curve that
  // coincide with its end place.  The scan stops after that run.
  bool inRun = false;
  const std::vector<CGraphPlace*>& places = *cur.curve->GetPlaceList();
  for (std::size_t k = RunStart(*cur.curve, cur.endPlace, tol); k < places.size(); ++k) {
    CGraphPlace* e = places[k];
    if (e->GetIsPlaceDealed()) continue;
    if (!EqualWithin(cur.endPlace->t, e->t, tol)) {
      if (inRun) break;
      continue;
    }
    inRun = true;
    CGraphCurve* other = e->otherCurve;
    CGraphPlace* twin = e->twin;
    if (!other || !twin) continue;
    CGraphPlace* ends[2] = {GetForwardsPlace(other, twin), GetBackwardsPlace(other, twin)};
    if (!ends[0] && !ends[1]) {
      // The crossing leads nowhere: close it for the rest of the search.
      e->SetIsPlaceDealed(true);
      twin->SetIsPlaceDealed(true);
      continue;
    }
    for (CGraphPlace* end : ends) {
      if (!end) continue;
      CGraphCurveParam cand(other, twin, end);
      if (RunsAlong(cand, avoid, tol)) continue;
      if (!VectorsMult(cur, cand, candRec)) continue;
      if (found && !CompareItem(cur, next, bestRec, cand, candRec, order)) continue;
      if (IsThinLoop(cur, cand, tol)) continue;
      next = cand;
      bestRec = candRec;
      bestPlace = e;
      found = true;
    }
  }

  // cur then ends exactly at the place whose twin starts next.
  if (bestPlace) cur.endPlace = bestPlace;
  return found;
}

}  // namespace qel
