/*
 * Gives tests a way to run single steps of the graph's result stage without going through a whole
 * search. The functions are static and keep no state: the graph comes first, the other arguments
 * are passed on unchanged, and any effect lands in that graph or in the lists handed over. Piece
 * lists and records go by non-const reference, so callers need named variables.
 */
#pragma once
// Forwarders to the graph's private result members (polygon output, loop
// orientation, inner loop matching) for the result tests.
#include <unordered_map>
#include <vector>

#include "qel/kernel/position_judge.h"
#include "qel/search_graph.h"
#include "search/search_graph_test_access.h"

namespace qel {

// The tag ResultTests is declared right here, inside the template argument, and needs no
// definition. It only selects this specialization, which the alias below then names.
template <>
struct TestAccess<struct ResultTests> {
  /// The tolerance alone, the places staying as they were found.
  static void SetBuildTolerance(CSearchGraph& g, double eps) { g.distEpsilon = eps; }
  static CPolygon* GetPolygon(CSearchGraph& g, CSearchPolygon& rec, bool fillMap) {
    return g.GetPolygon(rec, fillMap);
  }
  static bool CanMergeSplitPieces(CSearchGraph& g, CGraphCurveParam& q, CGraphCurveParam& next) {
    return g.CanMergeSplitPieces(q, next);
  }
  static void EraseMapInfoBeforDeletePoly(CSearchGraph& g, CPolygon* polygon) {
    g.EraseMapInfoBeforDeletePoly(polygon);
  }
  static ValuePosition GetPointPolygonPosition(CSearchGraph& g, const CVec2<double>& pt, CPolygon* polygon) {
    return g.GetPointPolygonPosition(pt, polygon);
  }
  static bool IsAnticlosewiseCurveParam(CSearchGraph& g, std::vector<CGraphCurveParam>& pieces) {
    return g.IsAnticlosewiseCurveParam(pieces);
  }
  static bool AdjustToAnticlosewiseCurveParam(CSearchGraph& g, std::vector<CGraphCurveParam>& pieces) {
    return g.AdjustToAnticlosewiseCurveParam(pieces);
  }
  // Results go into `to`; `from` is the list to be turned round.
  static void ReverseCurveParams(CSearchGraph& g, std::vector<CGraphCurveParam>& from,
                                 std::vector<CGraphCurveParam>& to) {
    g.ReverseCurveParams(from, to);
  }
  static void MatchInnerLoop(CSearchGraph& g, std::vector<CSearchPolygon>& regions,
                             std::vector<CSearchPolygon>& islands) {
    g.MatchInnerLoop(regions, islands);
  }
  static void CopyLoopCoedgeMap(CSearchGraph& g, CLoop* loop, CLoop* reversed) { g.CopyLoopCoedgeMap(loop, reversed); }
  // Returns the graph's own map, not a copy, so changes take effect in the graph and the reference
  // must not outlive it.
  static std::unordered_map<CGraphCurve*, SplitPieceInfo>& SplitPieceMap(CSearchGraph& g) { return g.splitPieceMap; }
};
using ResultTestAccess = TestAccess<ResultTests>;

}  // namespace qel
