#pragma once
// Forwarders to the graph's private members of region division, for the
// tests of region division and of the all-regions search.
#include <cstdint>
#include <list>
#include <vector>

#include "qel/search_graph.h"
#include "search/search_graph_test_access.h"

namespace qel {

template <>
struct TestAccess<struct RegionDivisionTests> {
  static void DividePolygon(CSearchGraph& g, CSearchPolygon rec, std::vector<CSearchPolygon>& regions,
                            std::list<CSearchPolygon>& work) {
    g.DividePolygon(rec, regions, work);
  }
  static bool IsCurveParamOverlap(CSearchGraph& g, CGraphCurveParam& a, CGraphCurveParam& b, int& kind, double tol) {
    return g.IsCurveParamOverlap(a, b, kind, tol);
  }
  static CCurve2d* GetPieceSubCurve(const CGraphCurveParam& piece) { return CSearchGraph::GetPieceSubCurve(piece); }
  static bool JoinAtCrossPlaces(CGraphCurveParam& a, CGraphCurveParam& b, const CVec2<double>& x, double tol) {
    return CSearchGraph::JoinAtCrossPlaces(a, b, x, tol);
  }
  static CGraphPlace* CrossPlaceNear(CGraphCurve* curve, const CGraphCurve* other, const CVec2<double>& x, double tol) {
    return CSearchGraph::CrossPlaceNear(curve, other, x, tol);
  }
  /// What a search sets before it divides: the bound on walk lengths.
  static void BeginSearch(CSearchGraph& g) { g.BeginSearchWork(); }
  static void ResetState(CSearchGraph& g) { g.ResetState(); }
};
using RegionDivisionTestAccess = TestAccess<RegionDivisionTests>;

}  // namespace qel
