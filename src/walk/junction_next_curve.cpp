// Choice of the piece that follows the one just walked, from the whole
// junction the arrival place belongs to.  Places chained within the
// tolerance along the curves can spread a junction wider than the
// tolerance: a curve may end on one of the crossed curves there without
// coming near enough to the arriving curve to cross it, and the turns taken
// only from the arriving curve's own position would never see it.
#include <algorithm>
#include <cmath>
#include <vector>

#include "qel/equal_within.h"
#include "qel/graph_curve.h"
#include "qel/graph_place.h"
#include "qel/kernel/constants.h"
#include "qel/search_graph.h"
#include "walk/thin_loop.h"
#include "walk/unit_vector.h"

namespace qel {
namespace {

// How far, in tolerances, a junction reaches from one of its places: its
// places are chained within the tolerance along the curve and once more
// along each crossed curve.
constexpr double kJunctionReach = 2.0;

// Whether two pieces leave in one direction (within g_AngleEpsilon): a
// near copy of the piece chosen, met through a crossed curve, is left to
// the ranking of the copies at the arriving curve's own position.
bool SameWayOut(const CGraphCurveParam& a, const CGraphCurveParam& b) {
  const CVec2<double> u = walk::UnitOrZero(a.GetStartVector());
  const CVec2<double> v = walk::UnitOrZero(b.GetStartVector());
  const double cross = u.x * v.y - u.y * v.x;
  const double dot = u.x * v.x + u.y * v.y;
  return dot > 0.0 && std::fabs(std::atan2(cross, dot)) <= g_AngleEpsilon;
}

// Whether `way` crosses `c` within `reach` of `x` at a place that is not one
// of `junction`'s: a walk along `way` meets `c` there, at a place of its own,
// and ranks it in the order of that place.
bool MeetsOutsideJunction(CGraphCurve* way, const CGraphCurve* c, const CVec2<double>& x, double reach,
                          const std::vector<CGraphPlace*>& junction) {
  for (const CGraphPlace* e : *way->GetPlaceList()) {
    if (e->otherCurve != c || !WithinDistance(e->point, x, reach)) continue;
    if (std::find(junction.begin(), junction.end(), e) == junction.end()) return true;
  }
  return false;
}

}  // namespace

bool CSearchGraph::GetNextCurveOverJunction(CGraphCurveParam& cur, CGraphCurveParam& next, bool order,
                                            std::vector<CGraphPlace*>& junction, bool nearArrivalOnly) {
  CGraphPlace* const arrival = cur.endPlace;
  bool found = GetNextCurve(cur, next, order);
  if (!cur.curve || !arrival) return found;
  const double tol = GetDistEpsilon();
  junction.clear();
  GetJunctionPlaceList(cur.curve, arrival, junction);
  const CVec2<double> x = arrival->point;
  // A piece that starts in the junction it ends in had the junction's
  // curves offered where it started: offered again, they lead back.
  if (cur.startPlace && (WithinDistance(cur.startPlace->point, x, kJunctionReach * tol) ||
                         std::any_of(junction.begin(), junction.end(), [&](const CGraphPlace* p) {
                           return WithinDistance(p->point, cur.startPlace->point, tol);
                         }))) {
    return found;
  }
  // The curves offered there already, dealt or not: a dealt crossing closed
  // its curve for this walk, which another place of the junction must not
  // open again.
  auto offered = [&](const CGraphCurve* c) {
    for (const CGraphPlace* e : *cur.curve->GetPlaceList()) {
      if (e->otherCurve == c && EqualWithin(arrival->t, e->t, tol)) return true;
    }
    return false;
  };
  // The record of `next` as GetNextCurve's scan kept it: the way on along
  // the arriving curve by its end vectors, a crossing by its far end too.
  CGraphVectorParam bestRec;
  if (found) {
    const bool recorded =
        next.curve == cur.curve
            ? VectorsMult(cur.GetEndCurvature(), cur.GetEndVector(), next.GetStartCurvature(), next.GetStartVector(),
                          bestRec)
            : VectorsMult(cur, next, bestRec);
    if (!recorded) return found;
  }
  // A curve met near here along the arriving curve, or along the curve of
  // the piece already chosen, is reached by walking on: offered from the
  // junction it would cut across it, past the place where it is met.
  CGraphCurve* const chosen = found && next.curve != cur.curve ? next.curve : nullptr;
  const double reach = kJunctionReach * tol;
  auto metOnTheWay = [&](const CGraphCurve* c) {
    return MeetsOutsideJunction(cur.curve, c, x, reach, junction) ||
           (chosen && MeetsOutsideJunction(chosen, c, x, reach, junction));
  };
  bool taken = false;
  CGraphVectorParam candRec;
  for (CGraphPlace* q : junction) {
    CGraphCurve* other = q->otherCurve;
    CGraphPlace* twin = q->twin;
    if (!other || !twin || other == cur.curve || q->GetIsPlaceDealed() || twin->GetIsPlaceDealed()) continue;
    if (offered(other) || metOnTheWay(other)) continue;
    // The walk goes on from the arrival place: a piece starting beyond the
    // junction's reach of it (places chained on along a third curve) leaves
    // a gap in the loop wider than the joints allow, should it stay there.
    if (nearArrivalOnly && !WithinDistance(twin->point, x, reach)) continue;
    CGraphPlace* ends[2] = {GetForwardsPlace(other, twin), GetBackwardsPlace(other, twin)};
    // A curve that closes, either way out, a lens thinner than the tolerance
    // with cur runs along it: a near copy of the arriving piece, it offers
    // no turn.
    if ((ends[0] && walk::IsThinLoop(cur, CGraphCurveParam(other, twin, ends[0]), tol)) ||
        (ends[1] && walk::IsThinLoop(cur, CGraphCurveParam(other, twin, ends[1]), tol))) {
      continue;
    }
    for (CGraphPlace* end : ends) {
      if (!end) continue;
      CGraphCurveParam cand(other, twin, end);
      if (found && SameWayOut(next, cand)) continue;
      // One leaving back along cur turns round inside the junction.
      if (!VectorsMult(cur, cand, candRec) || candRec.side == kSideBack) continue;
      if (found && !CompareItem(cur, next, bestRec, cand, candRec, order)) continue;
      next = cand;
      bestRec = candRec;
      found = true;
      taken = true;
    }
  }
  // No place of the arriving curve is the twin of the start of a piece taken
  // from farther in the junction: cur ends where it arrived.
  if (taken) cur.endPlace = arrival;
  return found;
}

}  // namespace qel
