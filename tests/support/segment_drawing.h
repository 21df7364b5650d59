#pragma once
// Drawings of straight segments for the search tests, and the check that a
// search leaves its per-search state clear.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qel/graph_curve.h"
#include "qel/graph_place.h"
#include "qel/search_graph.h"
#include "support/walk_drawing.h"

namespace qel_test {

struct Seg {
  double x0, y0, x1, y1;
};

inline void AddSegs(qel::CSearchGraph& g, const std::vector<Seg>& segs) {
  for (const Seg& s : segs) g.AddLine(Pt(s.x0, s.y0), Pt(s.x1, s.y1));
}

// The sides of the axis-parallel rectangle [x0, x1] x [y0, y1].
inline std::vector<Seg> Box(double x0, double y0, double x1, double y1) {
  return {{x0, y0, x1, y0}, {x1, y0, x1, y1}, {x1, y1, x0, y1}, {x0, y1, x0, y0}};
}

inline std::vector<Seg> Join(std::vector<Seg> a, const std::vector<Seg>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Every per-search flag except IsOuterCurve is clear: IsDealed, IsExcluded,
// IsStartCurveDealed and every place's dealt mark; and the graph keeps its
// invariants (the place repairs of the searches change it).
inline ::testing::AssertionResult SearchStateIsClear(qel::CSearchGraph& g) {
  std::string why;
  if (!g.Validate(&why)) return ::testing::AssertionFailure() << "graph invalid after the search: " << why;
  for (qel::CGraphCurve* c : *g.GetCurveList()) {
    if (c->GetIsDealed() || c->GetIsExcluded() || c->GetIsStartCurveDealed()) {
      return ::testing::AssertionFailure() << "a curve keeps a search flag";
    }
    for (const qel::CGraphPlace* p : *c->GetPlaceList()) {
      if (p->GetIsPlaceDealed()) return ::testing::AssertionFailure() << "a place stays dealt";
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace qel_test
