#pragma once
// Small helpers for tests that build drawings through the graph's intake
// and then name its places and pieces by their points.
#include <cmath>
#include <vector>

#include "qel/graph_curve.h"
#include "qel/graph_curve_param.h"
#include "qel/graph_place.h"
#include "qel/kernel/arc2d.h"
#include "qel/kernel/constants.h"
#include "qel/search_graph.h"

namespace qel_test {

using qel::CArc2d;
using qel::CGraphCurve;
using qel::CGraphCurveParam;
using qel::CGraphPlace;
using Pt = qel::CVec2<double>;

/// How close a place's point must be to the point a test names.
constexpr double kPointMatch = 1e-6;

constexpr double kDeg = qel::kPi / 180.0;

/// A circular arc from a0 to a1 degrees.
inline CArc2d* Arc(double cx, double cy, double r, double a0, double a1, bool ccw) {
  return new CArc2d(Pt(cx, cy), r, a0 * kDeg, a1 * kDeg, ccw);
}

/// The first place of `c` at point p (crossing `other` when it is given).
inline CGraphPlace* PlaceAt(CGraphCurve* c, Pt p, CGraphCurve* other = nullptr) {
  if (!c) return nullptr;
  for (CGraphPlace* q : *c->GetPlaceList()) {
    if (std::hypot(q->point.x - p.x, q->point.y - p.y) <= kPointMatch && (!other || q->otherCurve == other)) {
      return q;
    }
  }
  return nullptr;
}

/// The piece of `c` from its place at `from` to its place at `to`.
inline CGraphCurveParam Piece(CGraphCurve* c, Pt from, Pt to) {
  return CGraphCurveParam(c, PlaceAt(c, from), PlaceAt(c, to));
}

/// Number of places of the whole graph with the dealt mark set.
inline int DealtPlaceCount(qel::CSearchGraph& g) {
  int n = 0;
  for (CGraphCurve* c : *g.GetCurveList()) {
    for (CGraphPlace* q : *c->GetPlaceList()) n += q->GetIsPlaceDealed() ? 1 : 0;
  }
  return n;
}

}  // namespace qel_test
