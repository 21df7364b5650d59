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
// The halving gallops out from `from`: the run is most often empty or
// short, and halving over the whole rest of a long curve's list cost a
// cache miss per probe at every walk step.
std::ptrdiff_t SkipSortedRun(const std::vector<CGraphPlace*>& places, std::ptrdiff_t from, std::ptrdiff_t step,
                             double& prevT, double tol) {
  const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(places.size());
  if (!(tol > 0.0) || !std::isfinite(prevT) || from < 0 || from >= n) return from;
  const auto at = [&](std::ptrdiff_t i) { return places[static_cast<std::size_t>(i)]->t; };
  if (step > 0) {
    // The first entry from `from` on beyond the limit: entries up to `lo`
    // are within it, the one at `hi` (or the list's end) beyond.
    const double limit = prevT + 0.5 * tol;
    if (limit < at(from)) return from;
    std::ptrdiff_t lo = from;
    std::ptrdiff_t hi = from + 1;
    for (std::ptrdiff_t gap = 1; hi < n && !(limit < at(hi)); gap *= 2) {
      lo = hi;
      hi = std::min(n, hi + gap);
    }
    const auto end = std::upper_bound(places.begin() + lo + 1, places.begin() + hi, limit,
                                      [](double t, const CGraphPlace* p) { return t < p->t; });
    const std::ptrdiff_t j = end - places.begin();
    prevT = at(j - 1);
    return j;
  }
  // The first entry up to `from` not below the limit, less one: entries
  // from `hi` to `from` are not below it, the one at `lo` (or none) is.
  const double limit = prevT - 0.5 * tol;
  if (at(from) < limit) return from;
  std::ptrdiff_t hi = from;
  std::ptrdiff_t lo = from - 1;
  for (std::ptrdiff_t gap = 1; lo >= 0 && !(at(lo) < limit); gap *= 2) {
    hi = lo;
    lo = std::max<std::ptrdiff_t>(-1, lo - gap);
  }
  const auto byT = [](const CGraphPlace* p, double t) { return p->t < t; };
  const auto begin = std::lower_bound(places.begin() + lo + 1, places.begin() + hi, limit, byT);
  const std::ptrdiff_t k = begin - places.begin();
  prevT = at(k);
  return k - 1;
}

// In a list in order, where the walk below has met the first place of the
// next position at `at`, dealt: the places within half the tolerance of it
// beyond are of that position and none of the current one, so only their
// marks are read.  Returns the last dealt one of them (from which the walk
// goes on, testing as before), or the index before the first free one.  A
// junction's next position holds a place for every curve met there, and
// most are dealt as the search goes on.
std::ptrdiff_t SkipDealtInSortedPosition(const std::vector<CGraphPlace*>& places, std::ptrdiff_t at,
                                         std::ptrdiff_t step, double tol) {
  const double t = places[static_cast<std::size_t>(at)]->t;
  if (!(tol > 0.0) || !std::isfinite(t)) return at;
  std::ptrdiff_t end = 0;
  if (step > 0) {
    end = std::upper_bound(places.begin() + at + 1, places.end(), t + 0.5 * tol,
                           [](double v, const CGraphPlace* p) { return v < p->t; }) -
          places.begin();
  } else {
    end = std::lower_bound(places.begin(), places.begin() + at, t - 0.5 * tol,
                           [](const CGraphPlace* p, double v) { return p->t < v; }) -
          places.begin() - 1;
  }
  std::ptrdiff_t j = at + step;
  while (j != end && places[static_cast<std::size_t>(j)]->GetIsPlaceDealed()) j += step;
  return j - step;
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
    if (!firstDealt) {
      firstDealt = q;
      if (sorted) j = SkipDealtInSortedPosition(places, j, step, tol);
    }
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
  // In a list in order, the places within half the tolerance of `place`
  // are chained to it without a test (as SkipSortedRun has it): a
  // junction of n copies of one curve is visited n^2 places at a time.
  const bool sorted = tol > 0.0 && std::isfinite(place->t) && curve->IsPlaceListSorted();
  visit(place);
  std::ptrdiff_t j = i + 1;
  if (sorted) {
    const std::ptrdiff_t end = std::upper_bound(places.begin() + j, places.end(), place->t + 0.5 * tol,
                                                [](double v, const CGraphPlace* p) { return v < p->t; }) -
                               places.begin();
    for (; j < end; ++j) visit(places[j]);
  }
  const CGraphPlace* last = places[j - 1];
  for (; j < n && EqualWithin(places[j]->t, last->t, tol); ++j) {
    visit(places[j]);
    last = places[j];
  }
  j = i - 1;
  if (sorted) {
    const std::ptrdiff_t end = std::lower_bound(places.begin(), places.begin() + i, place->t - 0.5 * tol,
                                                [](const CGraphPlace* p, double v) { return p->t < v; }) -
                               places.begin() - 1;
    for (; j > end; --j) visit(places[j]);
  }
  last = places[j + 1];
  for (; j >= 0 && EqualWithin(places[j]->t, last->t, tol); --j) {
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
