// Crossing places: intersecting a new graph curve with the indexed curves
// whose boxes overlap its own, and keeping each curve's places sorted and
// free of duplicates.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "qel/graph_curve.h"
#include "qel/graph_place.h"
#include "qel/kernel/curv_curv_int.h"
#include "qel/kernel/curve2d.h"
#include "qel/search_graph.h"

namespace qel {

void CSearchGraph::CalCurvePlace(CGraphCurve* curve, bool) {
  const double eps = distEpsilon;
  // The new curve is not indexed yet, so it never meets itself; the curve
  // already present is the first curve of each intersection.
  IndexCurve(curve, [curve, eps](CGraphCurve* e) { e->CalPlace(curve, eps); });
}

void CSearchGraph::RecomputeCrossings() {
  rtree = CGraphCurveTree();
  std::vector<CGraphCurve*> computed;
  for (CGraphCurve* c : curveList) {
    std::vector<CGraphPlace*>& places = *c->GetPlaceList();
    for (CGraphPlace* p : places) delete p;
    places.clear();
    c->PlacesRearranged();
    // The box is inflated again below from the curve's own.
    c->SetIsCalBox(false);
    if (c->GetIsCalCrsPlace()) computed.push_back(c);
    c->SetIsCalCrsPlace(false);
  }
  // Intake's order: each curve meets the curves indexed before it.
  for (CGraphCurve* c : computed) CalCurvePlace(c, false);
  SetNeedRebuildBox(true);
}

namespace {

// Releases an intersection list on every way out.
struct IntersectionList {
  CCurvCurvIntersector& intersector;
  CCurvCurvInt* head = nullptr;
  ~IntersectionList() { intersector.ClearCurvCurvInt(head); }
};

// Parameter range on the first curve of an overlap record, ends in the
// record's order.
struct OverlapRange {
  double start;
  double end;
};

}  // namespace

int CGraphCurve::CalPlace(CGraphCurve* other, double eps) {
  if (other == nullptr || curve == nullptr || other->curve == nullptr) return 0;
  CCurvCurvIntersector intersector;
  intersector.distEpsilon = eps;
  IntersectionList list{intersector};
  intersector.Intersect(curve, other->curve, &list.head);
  return AddCrossingPlaces(other, list.head, eps);
}

int CGraphCurve::AddCrossingPlaces(CGraphCurve* other, const CCurvCurvInt* records, double eps) {
  std::vector<OverlapRange> overlaps;
  for (const CCurvCurvInt* r = records; r != nullptr; r = r->next) {
    if (r->overlap) overlaps.push_back(OverlapRange{r->first1.t, r->second1.t});
  }

  int added = 0;
  // One crossing: a place on each curve, or the equivalent place already
  // there, linked as twins (a reused place's earlier twin is overwritten).
  auto addCrossing = [&](const CCurveIntInfo& onThis, const CCurveIntInfo& onOther) {
    std::unique_ptr<CGraphPlace> a(new CGraphPlace());
    a->t = onThis.t;
    a->point = onThis.point;
    a->otherCurve = other;
    CGraphPlace* pa = AddPlaceToCurve(a.get(), eps);
    if (pa == a.get()) {
      a.release();
      ++added;
    }
    std::unique_ptr<CGraphPlace> b(new CGraphPlace());
    b->t = onOther.t;
    b->point = onOther.point;
    b->otherCurve = this;
    CGraphPlace* pb = other->AddPlaceToCurve(b.get(), eps);
    if (pb == b.get()) b.release();
    pa->twin = pb;
    pb->twin = pa;
  };

  for (const CCurvCurvInt* r = records; r != nullptr; r = r->next) {
    if (r->overlap) {
      addCrossing(r->first1, r->first2);
      addCrossing(r->second1, r->second2);
      continue;
    }
    // A point inside an overlap stretch is already covered by its ends.
    const double tA = r->first1.t;
    const bool inside = std::any_of(overlaps.begin(), overlaps.end(), [tA, eps](const OverlapRange& o) {
      return o.start - eps < tA && tA < o.end + eps;
    });
    if (!inside) addCrossing(r->first1, r->first2);
  }
  return added;
}

CGraphPlace* CGraphCurve::AddPlaceToCurve(CGraphPlace* place, double tol) {
  const double t = place->t;
  const double eps = tol == 0.0 ? std::max(1e-12, std::fabs(t * 1e-12)) : tol;
  const auto same = [&](const CGraphPlace* e) { return std::fabs(t - e->t) <= eps && e->otherCurve == place->otherCurve; };
  std::size_t at = 0;
  if (IsPlaceListSorted() && !std::isnan(t)) {
    // The scan below, from the first place that can be within eps: those
    // before it are neither equivalent nor beyond t.
    const auto byT = [](const CGraphPlace* e, double v) { return e->t < v; };
    const auto beyond =
        std::upper_bound(placeList.begin(), placeList.end(), t, [](double v, const CGraphPlace* e) { return v < e->t; });
    const std::size_t end = static_cast<std::size_t>(beyond - placeList.begin());
    at = std::min(static_cast<std::size_t>(std::lower_bound(placeList.begin(), beyond, t - 2.0 * eps, byT) -
                                           placeList.begin()),
                  end);
    // Rounding of t - 2 eps aside, |t - e->t| <= eps holds on one stretch.
    while (at > 0 && std::fabs(t - placeList[at - 1]->t) <= eps) --at;
  }
  for (; at < placeList.size(); ++at) {
    CGraphPlace* e = placeList[at];
    if (same(e)) return e;
    if (e->t > t) break;
  }
  // Inserted after every place of equal t, so a list in order stays so.
  placeList.insert(placeList.begin() + static_cast<std::ptrdiff_t>(at), place);
  if (placeOrder == kOrderUnsorted) placeOrder = kOrderUnknown;
  NumberPlacesFrom(at);
  return place;
}

void CGraphCurve::DeletePlace(CGraphPlace* place) {
  const std::ptrdiff_t i = IndexOfPlace(place);
  if (i < 0) return;
  placeList.erase(placeList.begin() + i);
  delete place;
  NumberPlacesFrom(static_cast<std::size_t>(i));
}

std::ptrdiff_t CGraphCurve::FindPlace(const CGraphPlace* place) {
  const auto it = std::find(placeList.begin(), placeList.end(), place);
  if (it == placeList.end()) return -1;
  NumberPlacesFrom(0);
  return it - placeList.begin();
}

void CGraphCurve::NumberPlacesFrom(std::size_t from) {
  for (std::size_t i = from; i < placeList.size(); ++i) placeList[i]->listIndex = static_cast<uint32_t>(i);
}

bool CGraphCurve::IsPlaceListSorted() {
  if (placeOrder == kOrderUnknown) {
    bool sorted = true;
    for (std::size_t i = 0; i < placeList.size() && sorted; ++i) {
      const double t = placeList[i]->t;
      sorted = !std::isnan(t) && (i == 0 || placeList[i - 1]->t <= t);
    }
    placeOrder = sorted ? kOrderSorted : kOrderUnsorted;
  }
  return placeOrder == kOrderSorted;
}

void CGraphCurve::PlacesRearranged() {
  NumberPlacesFrom(0);
  placeOrder = kOrderUnknown;
}

void CGraphCurve::SwapPlaces(std::size_t i, std::size_t k) {
  std::swap(placeList[i], placeList[k]);
  placeList[i]->listIndex = static_cast<uint32_t>(i);
  placeList[k]->listIndex = static_cast<uint32_t>(k);
  placeOrder = kOrderUnknown;
}

int CGraphCurve::GetPlaceCountOfT(double t, double tol) {
  int n = 0;
  for (const CGraphPlace* p : placeList) {
    const double d = p->t - t;
    if (-tol <= d && d <= tol) ++n;
  }
  return n;
}

}  // namespace qel
