// Flags that confine the hole search of the pick-point search to the
// free-standing groups of curves inside the region: everything outside the
// region or attached to its outline is marked used before the search, and
// the curves inside each island found are marked after it.
#include <algorithm>
#include <cstddef>
#include <unordered_set>
#include <vector>

#include "qel/graph_curve.h"
#include "qel/graph_curve_param.h"
#include "qel/graph_place.h"
#include "qel/kernel/box2.h"
#include "qel/kernel/curve2d.h"
#include "qel/kernel/polygon.h"
#include "qel/kernel/position_judge.h"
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

/// The marking before a pick's hole search (`SetOutPlaceDealed`): the
/// places and curves of the outline, then the marks of every curve.
class OutlineMarking {
 public:
  OutlineMarking(CSearchGraph& g, CSearchPolygon& rec)
      : g_(g), rec_(rec), polygon_(rec.polygon), bound_(InsideBound(rec.polygon, g.distEpsilon)) {}

  void Run() {
    GatherOutline();
    WidenStart();
    // The closing walk dealt the outline's first position, where it stopped
    // before it could turn into a loop hanging there into the region; open
    // the position again so that the island search finds such a loop.  The
    // outline's own pieces stay shut: their far ends are dealt below.
    for (CGraphPlace* p : startPlaces_) p->SetIsPlaceDealed(false);
    for (CGraphCurveTree::Iterator it = g_.rtree.Begin(); !it.AtEnd(); it.Advance()) Mark(it.Current());
  }

 private:
  // Only a point within the polygon's box is worth a classification.
  bool Inside(const CVec2<double>& p) {
    return bound_.Contains(p) && g_.GetPointPolygonPosition(p, polygon_) == kPosInside;
  }

  void AddPosition(CGraphCurve* c, CGraphPlace* p) {
    if (!p || loopPlaceSet_.count(p)) return;
    const std::size_t from = loopPlaces_.size();
    g_.GetSamePlaceList(c, p, loopPlaces_);
    for (std::size_t i = from; i < loopPlaces_.size(); ++i) loopPlaceSet_.insert(loopPlaces_[i]);
  }

  // The places at every position of the outline and the curves through
  // them; the places and curves at the outline's first position.
  void GatherOutline() {
    for (std::size_t i = 0; i < rec_.curveParams.size(); ++i) {
      CGraphCurveParam& q = rec_.curveParams[i];
      if (!q.curve) continue;
      if (i == 0) {
        AddUnique(startCurves_, q.curve);
        g_.GetSamePlaceList(q.curve, q.startPlace, startPlaces_);
      }
      loopCurves_.insert(q.curve);
      AddPosition(q.curve, q.startPlace);
      AddPosition(q.curve, q.endPlace);
    }
    for (const CGraphPlace* p : loopPlaces_) {
      if (p->otherCurve) loopCurves_.insert(p->otherCurve);
    }
  }

  // Widens the first position to the curves crossing there, once.
  void WidenStart() {
    const std::size_t n = startPlaces_.size();
    for (std::size_t i = 0; i < n; ++i) {
      CGraphPlace* p = startPlaces_[i];
      if (!p->otherCurve || IsStartCurve(p->otherCurve)) continue;
      startCurves_.push_back(p->otherCurve);
      g_.GetSamePlaceList(p->otherCurve, p->twin, startPlaces_);
    }
    startPlaceSet_.insert(startPlaces_.begin(), startPlaces_.end());
  }

  bool IsStartCurve(const CGraphCurve* c) const {
    return std::find(startCurves_.begin(), startCurves_.end(), c) != startCurves_.end();
  }

  void Mark(CGraphCurve* c) {
    if (c->GetIsDealed()) return;
    if (!loopCurves_.count(c)) {
      // It may belong to an island.
      if (Inside(c->curve->StartPoint())) return;
      DealCurve(c);
    } else if (!IsStartCurve(c)) {
      DealCurve(c);
    } else {
      bool reachesIn = false;
      for (CGraphPlace* p : *c->GetPlaceList()) {
        if (startPlaceSet_.count(p)) continue;
        if (Inside(p->point)) {
          reachesIn = true;
        } else {
          p->SetIsPlaceDealed(true);
        }
      }
      if (!reachesIn) c->SetIsDealed(true);
    }
  }

  CSearchGraph& g_;
  CSearchPolygon& rec_;
  CPolygon* polygon_;
  const CBox2<double> bound_;
  std::vector<CGraphPlace*> loopPlaces_;
  std::unordered_set<const CGraphPlace*> loopPlaceSet_;
  std::unordered_set<const CGraphCurve*> loopCurves_;
  std::vector<CGraphPlace*> startPlaces_;
  std::vector<CGraphCurve*> startCurves_;
  std::unordered_set<const CGraphPlace*> startPlaceSet_;
};

void CSearchGraph::SetOutPlaceDealed(CSearchPolygon& rec) {
  if (!rec.polygon) return;
  OutlineMarking(*this, rec).Run();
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
