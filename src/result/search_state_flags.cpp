// The per-search marks on curves and places: bulk resets at the end of a
// search, markings over a found loop, and the piece count that bounds walks.
#include <cstdint>
#include <vector>

#include "qel/equal_within.h"
#include "qel/graph_curve.h"
#include "qel/graph_place.h"
#include "qel/search_graph.h"
#include "qel/search_polygon.h"

namespace qel {

void CSearchGraph::ResetState() {
  // The walks' joint corrections exchange places within the tolerance; left
  // behind, the exchanged lists would send the next search another way.
  UndoPlaceExchanges();
  // IsOuterCurve, the box and crossing bits and the place caches stay.
  for (auto it = rtree.Begin(); !it.AtEnd(); it.Advance()) {
    CGraphCurve* c = it.Current();
    c->SetIsDealed(false);
    c->SetIsExcluded(false);
    c->SetPlaceDealed(false);
    c->SetIsStartCurveDealed(false);
  }
}

void CSearchGraph::ResetPlaceState() {
  for (auto it = rtree.Begin(); !it.AtEnd(); it.Advance()) it.Current()->SetPlaceDealed(false);
}

void CSearchGraph::SetPathDealed() {
  for (CGraphCurve* c : pathCurveSet) c->SetIsDealed(true);
}

void CSearchGraph::SetPlaceState(CSearchPolygon& rec, bool on) {
  for (CGraphCurveParam& piece : rec.curveParams) {
    if (piece.startPlace) piece.startPlace->SetIsPlaceDealed(on);
    if (piece.endPlace) piece.endPlace->SetIsPlaceDealed(on);
  }
}

void CSearchGraph::SetSearchPolygonCurveState(CSearchPolygon& rec, bool on) {
  for (CGraphCurveParam& piece : rec.curveParams) {
    if (piece.curve) piece.curve->SetIsDealed(on);
  }
}

void CSearchGraph::SetRelatedCurveParamsInSearchGonDealed(std::vector<CGraphCurveParam>& pieces, CSearchPolygon&) {
  for (CGraphCurveParam& piece : pieces) {
    if (piece.startPlace && piece.startPlace->twin) piece.startPlace->twin->SetIsPlaceDealed(true);
    if (piece.endPlace && piece.endPlace->twin) piece.endPlace->twin->SetIsPlaceDealed(true);
  }
}

void CSearchGraph::SetCurveParamsInSelfIntSearchPolygonDealed(CSearchPolygon& rec) {
  const std::size_t n = rec.curveParams.size();
  // The last joint pairs the last piece with the first; a loop of one piece
  // is its own successor.
  for (std::size_t k = 1; k <= n; ++k) {
    CGraphCurveParam prev = rec.curveParams[k - 1];
    CGraphCurveParam cur = rec.curveParams[k % n];
    SetSelfIntPlaceDealed(prev, cur);
  }
}

void CSearchGraph::SetSelfIntPlaceDealed(CGraphCurveParam& prev, CGraphCurveParam& cur) {
  if (!prev.curve || !prev.endPlace || !cur.startPlace || !cur.endPlace) return;
  const double tol = GetDistEpsilon();
  const int count = prev.curve->GetPlaceCountOfT(prev.endPlace->t, tol);
  // A plain crossing of two curves has no branches to close.
  if (count < 2 && prev.curve != cur.curve) return;

  prev.endPlace->SetIsPlaceDealed(false);
  cur.startPlace->SetIsPlaceDealed(false);
  cur.endPlace->SetIsPlaceDealed(false);
  // Each pass closes the leftmost branch still open, until the loop's own
  // continuation comes up; navigation never leaves through a dealt place.
  CGraphCurveParam walker = prev;
  CGraphCurveParam next;
  for (int pass = 0; pass < count; ++pass) {
    if (!GetNextCurve(walker, next, true)) break;
    if (next.curve == cur.curve) break;
    next.startPlace->SetIsPlaceDealed(true);
    next.endPlace->SetIsPlaceDealed(true);
    const double tEnd = next.endPlace->t;
    for (CGraphPlace* q : *next.curve->GetPlaceList()) {
      if (q->t - tEnd >= -tol && q->t - tEnd <= tol) q->SetIsPlaceDealed(true);
    }
  }
  prev.endPlace->SetIsPlaceDealed(true);
  cur.startPlace->SetIsPlaceDealed(true);
  cur.endPlace->SetIsPlaceDealed(true);
}

int CSearchGraph::CalcAllCurveParamCount() {
  int32_t count = 0;
  for (CGraphCurve* c : curveList) count += static_cast<int32_t>(c->GetPlaceList()->size()) + 1;
  return count;
}

}  // namespace qel
