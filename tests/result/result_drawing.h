#pragma once
// Drawings for the result tests: loops named by their corner points, made
// of pieces of the graph curves that have places at both corners.
#include <vector>

#include "qel/graph_curve.h"
#include "qel/graph_curve_param.h"
#include "qel/search_graph.h"
#include "support/walk_drawing.h"

namespace qel_test {

using qel::CSearchGraph;

/// The piece from a to b of the first graph curve (in curve-list order)
/// with places at both points; a piece without curve when there is none.
inline CGraphCurveParam PieceBetween(CSearchGraph& g, Pt a, Pt b) {
  for (CGraphCurve* c : *g.GetCurveList()) {
    CGraphPlace* from = PlaceAt(c, a);
    CGraphPlace* to = PlaceAt(c, b);
    if (from && to && from != to) return CGraphCurveParam(c, from, to);
  }
  return CGraphCurveParam();
}

/// The closed loop through `corners` in order, one piece per side.
inline std::vector<CGraphCurveParam> LoopThrough(CSearchGraph& g, const std::vector<Pt>& corners) {
  std::vector<CGraphCurveParam> loop;
  for (size_t i = 0; i < corners.size(); ++i) loop.push_back(PieceBetween(g, corners[i], corners[(i + 1) % corners.size()]));
  return loop;
}

/// The corners of an axis-parallel rectangle, anticlockwise from (x0, y0).
inline std::vector<Pt> Rect(double x0, double y0, double x1, double y1) {
  return {Pt(x0, y0), Pt(x1, y0), Pt(x1, y1), Pt(x0, y1)};
}

/// Adds the sides of the polygon through `corners` as lines.
inline void AddPolyline(CSearchGraph& g, const std::vector<Pt>& corners) {
  for (size_t i = 0; i < corners.size(); ++i) g.AddLine(corners[i], corners[(i + 1) % corners.size()]);
}

/// Every piece of `loop` has a curve and both places.
inline bool IsComplete(const std::vector<CGraphCurveParam>& loop) {
  for (const CGraphCurveParam& p : loop) {
    if (!p.curve || !p.startPlace || !p.endPlace) return false;
  }
  return !loop.empty();
}

}  // namespace qel_test
