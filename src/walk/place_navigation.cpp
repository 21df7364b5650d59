// Neighbouring places along a curve.  Places of one curve whose parameters
// are chained within the graph's tolerance are one position (one junction);
// places a search has dealt with are passed over.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "qel/equal_within.h"
#include "qel/graph_curve.h"
#include "qel/graph_place.h"
#include "qel/search_graph.h"

namespace qel {
namespace {

// Where the walk below leaves the run of places chained to `prevT` from
// `from` on, found by halving in a list in order: every place within half
// the tolerance of `prevT` lies within the tolerance of its neighbour, and
// those are skipped at once.  Rounding cannot break such a chain where the
// one place at a time test would not: the half leaves room for it.  Copies
// of one curve make runs as long as there are copies, and every turn at
// their junction passes over one.  `prevT` becomes the last one skipped.
std::ptrdiff_t SkipSortedRun(const std::vector<CGraphPlace*>& places, std::ptrdiff_t from, std::ptrdiff_t step,
                             double& prevT, double tol) {
  const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(places.size());
  if (!(tol > 0.0) || !std::isfinite(prevT) || from < 0 || from >= n) return from;
  const auto byT = [](const CGraphPlace* p, double t) { return p->t < t; };
  if (step > 0) {
    const double limit = prevT + 0.5 * tol;
    const auto end = std::upper_bound(places.begin() + from, places.end(), limit,
                                      [](double t, const CGraphPlace* p) { return t < p->t; });
    const std::ptrdiff_t j = end - places.begin();
    if (j > from) prevT = places[static_cast<std::size_t>(j - 1)]->t;
    return j;
  }
  const double limit = prevT - 0.5 * tol;
  const auto begin = std::lower_bound(places.begin(), places.begin() + from + 1, limit, byT);
  const std::ptrdiff_t k = begin - places.begin();
  if (k <= from) prevT = places[static_cast<std::size_t>(k)]->t;
  return k - 1;
}

// The walk of GetForwardsPlace / GetBackwardsPlace over the entries from
// `from` in steps of `step`: skip the rest of the current position, then
// return the first free place of the next one.  A next position whose places
// are all dealt yields nothing, even if a later position has free places.
CGraphPlace* NextPosition(const std::vector<CGraphPlace*>& places, std::ptrdiff_t from, std::ptrdiff_t step,
                          double prevT, double tol, bool sorted) {
  if (sorted) from = SkipSortedRun(places, from, step, prevT, tol);
  const CGraphPlace* firstDealt = nullptr;
  const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(places.size());
  for (std::ptrdiff_t j = from; j >= 0 && j < n; j += step) {
    CGraphPlace* q = places[j];
    if (EqualWithin(q->t, prevT, tol)) {
      prevT = q->t;
      continue;
    }
    if (firstDealt && !EqualWithin(q->t, firstDealt->t, tol)) return nullptr;
    if (!q->GetIsPlaceDealed()) return q;
    if (!firstDealt) firstDealt = q;
  }
  return nullptr;
}

// Visits the places of `place`'s position on `curve`, as GetSamePlaceList
// appends them: `place`, the later ones, then the earlier ones nearest
// first.
template <typename Visit>
void VisitPosition(CGraphCurve* curve, CGraphPlace* place, double tol, Visit&& visit) {
  if (!curve || !place) return;
  const std::vector<CGraphPlace*>& places = *curve->GetPlaceList();
  const std::ptrdiff_t i = curve->IndexOfPlace(place);
  if (i < 0) return;
  const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(places.size());
  visit(place);
  const CGraphPlace* last = place;
  for (std::ptrdiff_t j = i + 1; j < n && EqualWithin(places[j]->t, last->t, tol); ++j) {
    visit(places[j]);
    last = places[j];
  }
  last = place;
  for (std::ptrdiff_t j = i - 1; j >= 0 && EqualWithin(places[j]->t, last->t, tol); --j) {
    visit(places[j]);
    last = places[j];
  }
}

}  // namespace

CGraphPlace* CSearchGraph::GetForwardsPlace(CGraphCurve* curve, CGraphPlace* place) {
  if (!curve || !place) return nullptr;
  const std::vector<CGraphPlace*>& places = *curve->GetPlaceList();
  const std::ptrdiff_t i = curve->IndexOfPlace(place);
  if (i < 0) return nullptr;
  return NextPosition(places, i + 1, 1, place->t, GetDistEpsilon(), curve->IsPlaceListSorted());
}

CGraphPlace* CSearchGraph::GetBackwardsPlace(CGraphCurve* curve, CGraphPlace* place) {
  if (!curve || !place) return nullptr;
  const std::vector<CGraphPlace*>& places = *curve->GetPlaceList();
  const std::ptrdiff_t i = curve->IndexOfPlace(place);
  if (i < 0) return nullptr;
  return NextPosition(places, i - 1, -1, place->t, GetDistEpsilon(), curve->IsPlaceListSorted());
}

void CSearchGraph::GetSamePlaceList(CGraphCurve* curve, CGraphPlace* place, std::vector<CGraphPlace*>& out) {
  VisitPosition(curve, place, GetDistEpsilon(), [&out](CGraphPlace* q) { out.push_back(q); });
}

void CSearchGraph::GetJunctionPlaceList(CGraphCurve* curve, CGraphPlace* place, std::vector<CGraphPlace*>& out,
                                        std::vector<CGraphCurve*>* curves) {
  const std::size_t first = out.size();
  GetSamePlaceList(curve, place, out);
  const std::size_t own = out.size();
  if (curves) curves->resize(own, curve);
  for (std::size_t i = first; i < own; ++i) {
    CGraphPlace* t = out[i]->twin;
    CGraphCurve* other = out[i]->otherCurve;
    if (!t || !other) continue;
    GetSamePlaceList(other, t, out);
    if (curves) curves->resize(out.size(), other);
  }
}

void CSearchGraph::GetJunctionPointsApart(CGraphCurve* curve, CGraphPlace* place, double reach,
                                          std::vector<CVec2<double>>& points) {
  if (!curve || !place) return;
  const double tol = GetDistEpsilon();
  const CVec2<double> x = place->point;
  const auto keep = [&points, &x, reach](const CGraphPlace* q) {
    if (WithinDistance(q->point, x, reach)) return;
    if (points.empty() || points.back().x != q->point.x || points.back().y != q->point.y) points.push_back(q->point);
  };
  // The places of the position itself first, as GetJunctionPlaceList
  // gathers them, then the positions of their twins.
  VisitPosition(curve, place, tol, keep);
  VisitPosition(curve, place, tol, [tol, &keep](const CGraphPlace* q) {
    if (q->twin && q->otherCurve) VisitPosition(q->otherCurve, q->twin, tol, keep);
  });
}

CGraphPlace* CSearchGraph::GetCrsPlace(CGraphCurve* curve, CGraphPlace* place, CGraphCurve* other) {
  if (!curve || !place) return nullptr;
  const double tol = GetDistEpsilon();
  bool runBegun = false;
  // Compared with the parameter of `place` itself, not chained.
  for (CGraphPlace* q : *curve->GetPlaceList()) {
    if (EqualWithin(q->t, place->t, tol)) {
      if (q->otherCurve == other) return q;
      runBegun = true;
    } else if (runBegun) {
      return nullptr;
    }
  }
  return nullptr;
}

void CSearchGraph::GetOtherPlace(CGraphCurve*, CGraphPlace* place, CGraphCurve** otherCurve,
                                 CGraphPlace** otherPlace) {
  if (!place) return;
  if (otherCurve) *otherCurve = place->otherCurve;
  if (otherPlace) *otherPlace = place->twin;
}

std::vector<CGraphCurveParam>::iterator CSearchGraph::FindSamePoint(CGraphCurve* curve, CGraphPlace* place,
                                                                    std::vector<CGraphCurveParam>& pieces) {
  if (pieces.empty() || !curve || !place) return pieces.end();
  if (curve->IndexOfPlace(place) < 0) return pieces.end();
  const double tol = GetDistEpsilon();
  const CVec2<double> x = place->point;
  for (auto it = pieces.begin(); it != pieces.end(); ++it) {
    if (!it->startPlace) continue;
    if (WithinDistance(x, it->startPlace->point, tol)) return it;
  }
  return pieces.end();
}

}  // namespace qel
