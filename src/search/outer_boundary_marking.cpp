// The markings of the outer boundary search: the joints of a found
// boundary, which close the branches met there, and the group of curves
// connected to a finished boundary.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <unordered_set>
#include <vector>

#include "qel/graph_curve.h"
#include "qel/graph_curve_param.h"
#include "qel/graph_place.h"
#include "qel/search_graph.h"
#include "search/place_marks.h"
#include "qel/search_polygon.h"

namespace qel {
using search_detail::Deal;
using search_detail::Undeal;

void CSearchGraph::SetCurveParamsOutOfSearchPolygonOutFlag(CSearchPolygon& polygon) {
  std::vector<CGraphCurveParam>& loop = polygon.curveParams;
  const std::size_t n = loop.size();
  if (n == 0) return;
  const double eps = distEpsilon;
  // The pieces that leave the closing joint into the inside of the loop.
  std::vector<CGraphCurveParam> inward;

  // Junctions p0 -> p1, ..., p(n-2) -> p(n-1), then the closing one.
  for (std::size_t k = 1; k <= n; ++k) {
    const CGraphCurveParam& a = loop[k - 1];
    const CGraphCurveParam& b = loop[k % n];
    const bool closing = k == n;
    if (!a.curve || !a.endPlace || !b.startPlace || !b.endPlace) continue;
    const int m = a.curve->GetPlaceCountOfT(a.endPlace->t, eps);
    // A plain crossing of two curves has no branches to close.
    if (m < 2 && a.curve != b.curve) continue;
    Undeal(a.endPlace);
    Undeal(b.startPlace);
    Undeal(b.endPlace);
    // Leftmost first from a, so the branches met before b's curve lie on
    // the inner side of the boundary.
    CGraphCurveParam walker = a;
    CGraphCurveParam next;
    for (int pass = 0; pass < m; ++pass) {
      if (!GetNextCurve(walker, next, true)) break;
      if (next.curve == b.curve) break;
      Deal(next.startPlace);
      Deal(next.endPlace);
      const double tEnd = next.endPlace->t;
      for (CGraphPlace* q : *next.curve->GetPlaceList()) {
        if (std::fabs(q->t - tEnd) <= eps) q->SetIsPlaceDealed(true);
      }
      if (closing) inward.push_back(next);
    }
    Deal(a.endPlace);
    Deal(b.startPlace);
    Deal(b.endPlace);
  }

  // The curves crossing at the closing joint that are not walked into from
  // inside meet the boundary from outside.
  const CGraphCurveParam& a = loop[n - 1];
  const CGraphCurveParam& b = loop[0];
  if (!a.curve || !a.endPlace) return;
  const double tEnd = a.endPlace->t;
  for (CGraphPlace* q : *a.curve->GetPlaceList()) {
    const double d = q->t - tEnd;
    if (d > eps) break;
    if (d < -eps) continue;
    CGraphCurve* o = q->otherCurve;
    if (!o || o == a.curve || o == b.curve) continue;
    const bool walkedIn =
        std::any_of(inward.begin(), inward.end(), [o](const CGraphCurveParam& p) { return p.curve == o; });
    if (!walkedIn) o->SetIsOuterCurve(true);
  }
}

void CSearchGraph::SetRelaDealed(CGraphCurve* curve) {
  if (!curve) return;
  curve->SetIsDealed(true);
  // A start curve whose walk ended open is finished alone.
  if (curve->GetIsOuterCurve()) return;

  // Breadth first through the places.  Membership of the queue is kept in
  // a hash set beside it, so the marking is linear in the group's places.
  std::vector<CGraphCurve*> queue{curve};
  std::unordered_set<CGraphCurve*> queued{curve};
  std::vector<CGraphCurve*> barriers;
  for (std::size_t i = 0; i < queue.size(); ++i) {
    for (CGraphPlace* p : *queue[i]->GetPlaceList()) {
      CGraphCurve* d = p->otherCurve;
      if (!d) continue;
      if (d->GetIsOuterCurve()) {
        barriers.push_back(d);
      } else if (queued.count(d) != 0) {
        d->SetIsDealed(true);
      } else {
        d->SetIsDealed(true);
        queue.push_back(d);
        queued.insert(d);
      }
    }
  }
  for (CGraphCurve* b : barriers) b->SetIsOuterCurve(false);
}

}  // namespace qel
