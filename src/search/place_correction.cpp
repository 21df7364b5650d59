// The place corrections that make a cut-off loop meet exactly at its joint:
// at a junction where several places of a curve lie within the tolerance,
// the piece is moved to the place whose twin is where the next (or the
// previous) piece begins (or ends).  The exchanges serve one search: at its
// end they are undone, so that the next search walks the same lists.
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "qel/graph_curve.h"
#include "qel/graph_curve_param.h"
#include "qel/graph_place.h"
#include "qel/search_graph.h"

namespace qel {
namespace {

// Moves `*end` (a place of `curve`) to the place of the same position that
// crosses `other` where `other` has a place at `otherT`: the two entries
// are exchanged in the place list, so that the list stays ordered within
// the tolerance, and `*end` becomes that place.  True, with the indices
// exchanged in `*first` and `*second`, when it made an exchange.
bool CorrectPlace(CGraphCurve* curve, CGraphPlace** end, CGraphCurve* other, double otherT, double tol,
                  std::size_t* first, std::size_t* second) {
  CGraphPlace* e = *end;
  if (!curve || !e) return false;
  if (e->otherCurve == other && e->twin && e->twin->t == otherT) return false;
  if (curve == other && std::fabs(e->t - otherT) <= tol) return false;
  std::vector<CGraphPlace*>& places = *curve->GetPlaceList();
  const std::size_t none = places.size();
  std::size_t at = none;
  std::size_t match = none;
  for (std::size_t i = 0; i < places.size(); ++i) {
    CGraphPlace* q = places[i];
    if (std::fabs(q->t - e->t) > tol) continue;
    if (q == e) at = i;
    if (q->otherCurve == other && q->twin && std::fabs(q->twin->t - otherT) <= tol) match = i;
    if (at != none && match != none) {
      curve->SwapPlaces(at, match);
      *end = places[at];
      *first = at;
      *second = match;
      return true;
    }
  }
  return false;
}

}  // namespace

void CSearchGraph::CorrectTheNextPlace(CGraphCurveParam& a, CGraphCurveParam& b) {
  if (!b.startPlace) return;
  std::size_t i = 0, k = 0;
  if (CorrectPlace(a.curve, &a.endPlace, b.curve, b.startPlace->t, distEpsilon, &i, &k)) {
    placeExchanges.push_back(PlaceExchange{a.curve, i, k});
  }
}

void CSearchGraph::CorrectThePlace(CGraphCurveParam& a, CGraphCurveParam& b) {
  if (!b.endPlace) return;
  std::size_t i = 0, k = 0;
  if (CorrectPlace(a.curve, &a.startPlace, b.curve, b.endPlace->t, distEpsilon, &i, &k)) {
    placeExchanges.push_back(PlaceExchange{a.curve, i, k});
  }
}

void CSearchGraph::UndoPlaceExchanges() {
  for (auto it = placeExchanges.rbegin(); it != placeExchanges.rend(); ++it) {
    const std::size_t n = it->curve->GetPlaceList()->size();
    if (it->i < n && it->k < n) it->curve->SwapPlaces(it->i, it->k);
  }
  placeExchanges.clear();
}

}  // namespace qel
