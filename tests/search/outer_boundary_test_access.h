#pragma once
// Forwarders to the graph's private members of the start point search and
// the outer boundary search, for the tests of those two.
#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

#include "qel/search_graph.h"
#include "search/search_graph_test_access.h"

namespace qel {

template <>
struct TestAccess<struct OuterBoundaryTests> {
  static CGraphCurve* GetStartPt(CSearchGraph& g, double& t) { return g.GetStartPt(t); }
  static CGraphCurve* GetStartPt(CSearchGraph& g, double& t, StartPtScan& scan) { return g.GetStartPt(t, scan); }
  static const CGraphCurveTree& Index(CSearchGraph& g) { return g.rtree; }
  static bool GetOutPolygons(CSearchGraph& g, const CGraphCurveParam& start, std::vector<CSearchPolygon>& out) {
    return g.GetOutPolygons(start, out);
  }
  static void CheckPlacesInDisEpsilon(CSearchGraph& g) { g.CheckPlacesInDisEpsilon(); }
  static bool GetStartCurve(CSearchGraph& g, CGraphCurve* c, const double& t, CGraphCurveParam& piece) {
    return g.GetStartCurve(c, t, piece);
  }
  static void SetRelaDealed(CSearchGraph& g, CGraphCurve* c) { g.SetRelaDealed(c); }
  static void RemoveNestedOutPolygons(CSearchGraph& g, std::vector<CSearchPolygon>& recs, std::size_t first) {
    g.RemoveNestedOutPolygons(recs, first);
  }
  static void ResetState(CSearchGraph& g) { g.ResetState(); }
  static std::set<CGraphCurve*>& PathCurveSet(CSearchGraph& g) { return g.pathCurveSet; }
  static void BeginSearch(CSearchGraph& g) { g.BeginSearchWork(); }
  /// The graph curves stored in the index, in iteration order.
  static std::vector<CGraphCurve*> Indexed(CSearchGraph& g) {
    std::vector<CGraphCurve*> out;
    for (CGraphCurveTree::Iterator it = g.rtree.Begin(); !it.AtEnd(); it.Advance()) out.push_back(it.Current());
    return out;
  }
};
using OuterBoundaryTestAccess = TestAccess<OuterBoundaryTests>;

}  // namespace qel
