#include <vector>

#include "qel/kernel/biarc_chain.h"
#include "qel/kernel/line2d.h"
#include "qel/kernel/nurbs2d.h"
#include "qel/search_graph.h"

namespace qel {

std::vector<CGraphCurve*> CSearchGraph::AddSpline(const CNurbs2d& spline, int64_t tag) {
  std::vector<CCurve2d*> chain = BiarcChain(spline, kSplineDeviationShare * distEpsilon);
  if (chain.empty()) return {};
  // Curves not longer than the tolerance would be refused one by one and
  // leave gaps that add up; a run of them becomes one line from where the
  // run starts, once it reaches beyond the tolerance.  What is left of a run
  // is a gap within the tolerance, which the graph closes.
  std::vector<CCurve2d*> kept;
  kept.reserve(chain.size());
  bool inRun = false;
  CVec2<double> runStart;
  auto closeRun = [&](const CVec2<double>& end) {
    if (inRun && (end - runStart).Length() > distEpsilon) kept.push_back(new CLine2d(runStart, end));
    inRun = false;
  };
  for (CCurve2d* c : chain) {
    if (c->Length() > distEpsilon) {
      closeRun(c->StartPoint());
      kept.push_back(c);
      continue;
    }
    if (!inRun) {
      inRun = true;
      runStart = c->StartPoint();
    }
    const CVec2<double> end = c->EndPoint();
    c->Free();
    if ((end - runStart).Length() > distEpsilon) closeRun(end);
  }
  return AddCurves(kept, false, std::vector<int64_t>(kept.size(), tag));
}

}  // namespace qel
