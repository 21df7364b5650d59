/*
 * Lets the graph tests reach private members of CSearchGraph through static forwarders that add no
 * logic of their own. The containers and the index come back as non-const references, so a write
 * through them changes the live graph, while the flags come back as values.
 */
#pragma once
// Read access to the graph's private state for the graph tests.
#include <set>
#include <unordered_map>
#include <vector>

#include "qel/search_graph.h"
#include "search/search_graph_test_access.h"

namespace qel {

// Naming the tag as struct GraphTests inside the argument list also declares it in qel, so it
// needs no definition and the alias below can use it.
template <>
struct TestAccess<struct GraphTests> {
  static std::vector<InputCurve>& InputCurves(CSearchGraph& g) { return g.inputCurves; }
  static std::unordered_map<CGraphCurve*, SplitPieceInfo>& SplitPieceMap(CSearchGraph& g) { return g.splitPieceMap; }
  static CGraphCurveTree& Index(CSearchGraph& g) { return g.rtree; }
  static std::set<CGraphCurve*>& PathCurveSet(CSearchGraph& g) { return g.pathCurveSet; }
  static bool NeedRebuildBox(CSearchGraph& g) { return g.GetNeedRebuildBox(); }
  static bool IsAutoCrsPlace(CSearchGraph& g) { return g.GetIsAutoCrsPlace(); }
  static bool SplitArcEllipse(CSearchGraph& g, CCurve2d** src, CCurve2d** halves, bool bClone) {
    return g.SplitArcEllipse(src, halves, bClone);
  }

  // ---- Place merging ----
  static void CheckPlacesInDisEpsilon(CSearchGraph& g) { g.CheckPlacesInDisEpsilon(); }
  // The places go in and out by address: with crossings at 10 - eps/2 and 10 + eps/2 on a line
  // ending at 10, a tolerance of 2 eps destroys the second and nulls its pointer, while 0.5 eps
  // changes nothing and returns false.
  static bool ProcessPlacesIn2DisEpsilonFromSameCurve(CSearchGraph& g, CGraphCurve* c, CGraphPlace** a,
                                                      CGraphPlace** b, double tol) {
    return g.ProcessPlacesIn2DisEpsilonFromSameCurve(c, a, b, tol);
  }
  static bool IsBoundaryPts(CSearchGraph& g, CCurve2d* c1, CCurve2d* c2, double tA, double tB, double tAt,
                            double tBt, double tol) {
    return g.IsBoundaryPts(c1, c2, tA, tB, tAt, tBt, tol);
  }
  static bool AddNewBoundaryPlaceToCurve(CSearchGraph& g, CGraphCurve* c1, CGraphCurve* c2) {
    return g.AddNewBoundaryPlaceToCurve(c1, c2);
  }

  /// The graph curves stored in the index, in iteration order.
  static std::vector<CGraphCurve*> Indexed(CSearchGraph& g) {
    // Holds copied pointers, so later changes to the index do not alter this list.
    std::vector<CGraphCurve*> out;
    for (CGraphCurveTree::Iterator it = g.rtree.Begin(); !it.AtEnd(); it.Advance()) out.push_back(it.Current());
    return out;
  }
};
using SearchGraphTestAccess = TestAccess<GraphTests>;

}  // namespace qel
