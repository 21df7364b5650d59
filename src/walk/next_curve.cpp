// Choice of the piece that follows the one just walked.
#include <vector>

#include "qel/equal_within.h"
#include "qel/graph_curve.h"
#include "qel/graph_place.h"
#include "qel/search_graph.h"
#include "search/place_mark_notes.h"
#include "walk/piece_ends.h"
#include "walk/thin_loop.h"

namespace qel {
namespace {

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
  return NextCurveNoting(cur, next, order, avoid, nullptr);
}

bool CSearchGraph::NextCurveNoting(CGraphCurveParam& cur, CGraphCurveParam& next, bool order,
                                   const CGraphCurveParam* avoid, PlaceMarkNotes* notes) {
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
      if (notes) {
        notes->Mark(e, true);
        notes->Mark(twin, true);
      } else {
        e->SetIsPlaceDealed(true);
        twin->SetIsPlaceDealed(true);
      }
      continue;
    }
    for (CGraphPlace* end : ends) {
      if (!end) continue;
      CGraphCurveParam cand(other, twin, end);
      if (RunsAlong(cand, avoid, tol)) continue;
      if (walk::StaysAtJunction(cur, cand, tol)) continue;
      if (!VectorsMult(cur, cand, candRec)) continue;
      if (found && !CompareItem(cur, next, bestRec, cand, candRec, order)) continue;
      if (walk::IsThinLoop(cur, cand, tol)) continue;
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
