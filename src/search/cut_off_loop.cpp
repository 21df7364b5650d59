// Closing a loop that a walk has cut off where it came back to its own
// path, so that the walk going on from the joint cannot run into the loop's
// inside; and the navigation step that notes the marks it makes.
#include <cstddef>
#include <vector>

#include "qel/graph_curve.h"
#include "qel/graph_curve_param.h"
#include "qel/graph_place.h"
#include "qel/search_graph.h"
#include "search/place_mark_notes.h"

namespace qel {

bool CSearchGraph::GetNextCurveNoted(CGraphCurveParam& cur, CGraphCurveParam& next, bool order,
                                     PlaceMarkNotes& notes) {
  // In a list in order the crossings navigation scans are those of the
  // arrival position, which it notes itself as it marks them.
  if (cur.curve && cur.endPlace && cur.curve->IsPlaceListSorted()) {
    return NextCurveNoting(cur, next, order, nullptr, &notes);
  }
  // Navigation marks the crossings at the arrival position that lead
  // nowhere, and their twins: those are the places to watch.
  std::vector<CGraphPlace*>& watched = notes.watched;
  watched.clear();
  if (cur.curve && cur.endPlace) {
    GetSamePlaceList(cur.curve, cur.endPlace, watched);
    const std::size_t own = watched.size();
    for (std::size_t i = 0; i < own; ++i) {
      if (watched[i]->twin) watched.push_back(watched[i]->twin);
    }
  }
  notes.wasDealt.clear();
  for (const CGraphPlace* p : watched) notes.wasDealt.push_back(p->GetIsPlaceDealed());
  const bool found = GetNextCurve(cur, next, order);
  for (std::size_t i = 0; i < watched.size(); ++i) {
    if (watched[i]->GetIsPlaceDealed() != notes.wasDealt[i]) notes.Noted(watched[i], notes.wasDealt[i]);
  }
  return found;
}

void CSearchGraph::CloseCutOffLoop(const std::vector<CGraphCurveParam>& x, PlaceMarkNotes& notes) {
  if (x.empty()) return;
  const double eps = GetDistEpsilon();
  std::vector<CGraphPlace*> same;
  // Every place of `c` at the position of `p`, and with `crossing` the
  // places of the same crossings on the other curves at their positions.
  auto dealAt = [&](CGraphCurve* c, CGraphPlace* p, bool crossing) {
    if (!c || !p) return;
    same.clear();
    if (crossing) {
      GetJunctionPlaceList(c, p, same);
    } else {
      GetSamePlaceList(c, p, same);
    }
    for (CGraphPlace* q : same) notes.Mark(q, true);
  };

  const CGraphCurveParam& first = x.front();
  const CGraphCurveParam& last = x.back();
  if (first.startPlace && first.endPlace && last.curve && last.endPlace) {
    // The enumeration must see the loop's own way on, as the marking of
    // the joints of cut-off outer loops does.
    CGraphPlace* const opened[3] = {last.endPlace, first.startPlace, first.endPlace};
    bool wasDealt[3];
    for (int i = 0; i < 3; ++i) {
      wasDealt[i] = opened[i]->GetIsPlaceDealed();
      notes.Mark(opened[i], false);
    }
    // Rightmost first: the inside of the loop comes before its way on.
    CGraphCurveParam walker = last;
    const int bound = 2 * last.curve->GetPlaceCountOfT(last.endPlace->t, eps) + 2;
    for (int pass = 0; pass < bound; ++pass) {
      CGraphCurveParam next;
      if (!GetNextCurveNoted(walker, next, false, notes) || !next.endPlace) break;
      if (next.curve == first.curve && next.GetDirection() == first.GetDirection()) break;
      dealAt(next.curve, next.endPlace, false);
    }
    for (int i = 0; i < 3; ++i) notes.Mark(opened[i], wasDealt[i]);
  }
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (i > 0) dealAt(x[i].curve, x[i].startPlace, true);
    if (i + 1 < x.size()) dealAt(x[i].curve, x[i].endPlace, true);
  }
}

}  // namespace qel
