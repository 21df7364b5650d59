#pragma once
// Small helpers for describing drawings and reading a graph's places.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qel/kernel/arc2d.h"
#include "qel/kernel/ellip_arc2d.h"
#include "qel/kernel/line2d.h"
#include "qel/search_graph.h"

namespace qel {
namespace testing_graph {

inline CVec2<double> P(double x, double y) { return CVec2<double>(x, y); }

/// A segment of a drawing table.
struct Seg {
  double x0, y0, x1, y1;
};

inline std::vector<CGraphCurve*> AddSegments(CSearchGraph& g, const std::vector<Seg>& segs) {
  std::vector<CGraphCurve*> out;
  for (const Seg& s : segs) out.push_back(g.AddLine(P(s.x0, s.y0), P(s.x1, s.y1)));
  return out;
}

/// Parameters of the places of `c`, in list order.
inline std::vector<double> Ts(CGraphCurve* c) {
  std::vector<double> ts;
  for (const CGraphPlace* p : *c->GetPlaceList()) ts.push_back(p->t);
  return ts;
}

/// The curves the places of `c` name, in list order.
inline std::vector<CGraphCurve*> Others(CGraphCurve* c) {
  std::vector<CGraphCurve*> out;
  for (const CGraphPlace* p : *c->GetPlaceList()) out.push_back(p->otherCurve);
  return out;
}

/// The number of lines of a kernel text, which is released.
inline int TextLines(char* text) {
  int n = 0;
  for (const char* s = text; s != nullptr && *s != '\0'; ++s) n += *s == '\n';
  delete[] text;
  return n;
}

/// Passes when the graph's self-check does; shows its report otherwise.
inline ::testing::AssertionResult IsValidGraph(const CSearchGraph& g) {
  std::string why;
  if (g.Validate(&why)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << why;
}

}  // namespace testing_graph
}  // namespace qel
