// Flags that confine the hole search of the pick-point search to the
// free-standing groups of curves inside the region: everything outside the
// region or attached to its outline is marked used before the search, and
// the curves inside each island found are marked after it.
#include <algorithm>
#include <cstddef>
#include <unordered_set>
#include <vector>

#include "kernel/box2.h"
#include "kernel/curve2d.h"
#include "kernel/polygon.h"
#include "kernel/position_judge.h"
#include "qel/graph_curve.h"
#include "qel/graph_curve_param.h"
#include "qel/graph_place.h"
#include "qel/search_graph.h"
#include "qel/search_polygon.h"
#include "result/kernel_hold.h"

namespace qel {
namespace {

// The box outside of which no point can be strictly inside `polygon`,
// with room for the classification's tolerance.
CBox2<double> InsideBound(CPolygon* polygon, double tol) {
  CBox2<double> b = polygon->Box();
  b.Inflate(std::max(tol, polygon->DistEpsilon()));
  return b;
}

void AddUnique(std::vector<CGraphCurve*>& curves, CGraphCurve* c) {
  if (c && std::find(curves.begin(), curves.end(), c) == curves.end()) curves.push_back(c);
}

void DealCurve(CGraphCurve* c) {
  c->SetIsDealed(true);
  c->SetPlaceDealed(true);
}

}  // namespace

void CSearchGraph::SetOutPlaceDealed(CSearchPolygon& rec) {
  CPolygon* polygon = rec.polygon;
  if (!polygon) return;
  const CBox2<double> bound = InsideBound(polygon, distEpsilon);
  // Only a point within the polygon's box is worth a classification.
  auto inside = [&](const CVec2<double>& p) {
    return bound.Contains(p) && GetPointPolygonPosition(p, polygon) == kPosInside;
  };

  // The places at every position of the outline and the curves through
  // them; the places and curves at the outline's first position.
  std::vector<CGraphPlace*> loopPlaces;
  std::unordered_set<const CGraphPlace*> loopPlaceSet;
  std::unordered_set<const CGraphCurve*> loopCurves;
  std::vector<CGraphPlace*> startPlaces;
  std::vector<CGraphCurve*> startCurves;
  auto addPosition = [&](CGraphCurve* c, CGraphPlace* p) {
    if (!p || loopPlaceSet.count(p)) return;
    const std::size_t from = loopPlaces.size();
    GetSamePlaceList(c, p, loopPlaces);
    for (std::size_t i = from; i < loopPlaces.size(); ++i) loopPlaceSet.insert(loopPlaces[i]);
  };
  for (std::size_t i = 0; i < rec.curveParams.size(); ++i) {
    CGraphCurveParam& q = rec.curveParams[i];
    if (!q.curve) continue;
    if (i == 0) {
      AddUnique(startCurves, q.curve);
      GetSamePlaceList(q.curve, q.startPlace, startPlaces);
    }
    loopCurves.insert(q.curve);
    addPosition(q.curve, q.startPlace);
    addPosition(q.curve, q.endPlace);
  }
  for (const CGraphPlace* p : loopPlaces) {
    if (p->otherCurve) loopCurves.insert(p->otherCurve);
  }
  // Widen the first position to the curves crossing there, once.
  const std::size_t n = startPlaces.size();
  for (std::size_t i = 0; i < n; ++i) {
    CGraphPlace* p = startPlaces[i];
    if (!p->otherCurve || std::find(startCurves.begin(), startCurves.end(), p->otherCurve) != startCurves.end()) {
      continue;
    }
    startCurves.push_back(p->otherCurve);
    GetSamePlaceList(p->otherCurve, p->twin, startPlaces);
  }
  const std::unordered_set<const CGraphPlace*> startPlaceSet(startPlaces.begin(), startPlaces.end());
  // The closing walk dealt the outline's first position, where it stopped
  // before it could turn into a loop hanging there into the region; open
  // the position again so that the island search finds such a loop.  The
  // outline's own pieces stay shut: their far ends are dealt below.
  for (CGraphPlace* p : startPlaces) p->SetIsPlaceDealed(false);

  for (CGraphCurveTree::Iterator it = rtree.Begin(); !it.AtEnd(); it.Advance()) {
    CGraphCurve* c = it.Current();
    if (c->GetIsDealed()) continue;
    if (!loopCurves.count(c)) {
      // It may belong to an island.
      if (inside(c->curve->StartPoint())) continue;
      DealCurve(c);
    } else if (std::find(startCurves.begin(), startCurves.end(), c) == startCurves.end()) {
      DealCurve(c);
    } else {
      bool reachesIn = false;
      for (CGraphPlace* p : *c->GetPlaceList()) {
        if (startPlaceSet.count(p)) continue;
        if (inside(p->point)) {
          reachesIn = true;
        } else {
          p->SetIsPlaceDealed(true);
        }
      }
      if (!reachesIn) c->SetIsDealed(true);
    }
  }
}

void CSearchGraph::SetInnerCurveDealed(CSearchPolygon& rec) {
  CPolygon* polygon = rec.polygon;
  KernelHold<CPolygon> built;
  if (!polygon) {
    built.reset(GetPolygon(rec, false));
    polygon = built.get();
  }
  if (!polygon) return;
  const CBox2<double> bound = InsideBound(polygon, distEpsilon);
  for (CGraphCurveTree::Iterator it = rtree.Begin(); !it.AtEnd(); it.Advance()) {
    CGraphCurve* c = it.Current();
    if (c->GetIsDealed()) continue;
    const CVec2<double> s = c->curve->StartPoint();
    if (bound.Contains(s) && GetPointPolygonPosition(s, polygon) == kPosInside) c->SetIsDealed(true);
  }
}

}  // namespace qel
