/*
 * Lets tests drive single steps of the graph's search in isolation, from comparing directions and
 * stepping between places to choosing the next piece and marking what has been dealt with. The
 * forwarders keep no state of their own: marks set through one call stay on the graph passed in
 * and affect later calls on it.
 */
#pragma once
// The graph's test access for the walk, result and search tests (and
// benchmarks): forwarders to private members, so that tests call them by
// the same names.  The graph tests have their own SearchGraphTestAccess in
// graph/graph_test_access.h; each test executable sees exactly one.
#include <set>
#include <vector>

#include "qel/search_graph.h"
#include "search/search_graph_test_access.h"

namespace qel {

// The tag CommonTests is declared right here in the template argument, which is enough for the
// alias below to name it; it needs no definition.
template <>
struct TestAccess<struct CommonTests> {
  // ---- Walking ----
  static bool VectorsMult(CSearchGraph& g, double kR, CVec2<double> R, double kL, CVec2<double> L,
                          CGraphVectorParam& vp) {
    return g.VectorsMult(kR, R, kL, L, vp);
  }
  static bool VectorsMult(CSearchGraph& g, CGraphCurveParam& arriving, CGraphCurveParam& leaving,
                          CGraphVectorParam& vp) {
    return g.VectorsMult(arriving, leaving, vp);
  }
  static int CompareVecAngle(CSearchGraph& g, CGraphCurveParam& a, CGraphCurveParam& b, CGraphVectorParam& vpA,
                             CGraphVectorParam& vpB, bool order) {
    return g.CompareVecAngle(a, b, vpA, vpB, order);
  }
  static bool CompareItem(CSearchGraph& g, CGraphCurveParam& p, CGraphCurveParam& c1, CGraphVectorParam& vp1,
                          CGraphCurveParam& c2, CGraphVectorParam& vp2, bool order) {
    return g.CompareItem(p, c1, vp1, c2, vp2, order);
  }
  // Fixes the last argument to true, so tests using this forwarder exercise that setting alone.
  static int CompareCurveParam(CSearchGraph& g, CGraphCurveParam& p, CGraphCurveParam& c1, CGraphCurveParam& c2) {
    return g.CompareCurveParam(p, c1, c2, true);
  }
  // Steps by position, not by place: from places at 1, 1 + 0.6 tol and 1 + 1.2 tol alike, the
  // result is the next crossing at 5. Null when the whole next position is dealt, even if free
  // places lie beyond it.
  static CGraphPlace* GetForwardsPlace(CSearchGraph& g, CGraphCurve* c, CGraphPlace* p) {
    return g.GetForwardsPlace(c, p);
  }
  static CGraphPlace* GetBackwardsPlace(CSearchGraph& g, CGraphCurve* c, CGraphPlace* p) {
    return g.GetBackwardsPlace(c, p);
  }
  // Appends to `out` without clearing it: the place itself, then later ones, then earlier ones.
  static void GetSamePlaceList(CSearchGraph& g, CGraphCurve* c, CGraphPlace* p, std::vector<CGraphPlace*>& out) {
    g.GetSamePlaceList(c, p, out);
  }
  static void GetJunctionPlaceList(CSearchGraph& g, CGraphCurve* c, CGraphPlace* p, std::vector<CGraphPlace*>& out) {
    g.GetJunctionPlaceList(c, p, out);
  }
  static void GetJunctionPointsApart(CSearchGraph& g, CGraphCurve* c, CGraphPlace* p, double reach,
                                     std::vector<CVec2<double>>& out) {
    g.GetJunctionPointsApart(c, p, reach, out);
  }
  // Tolerance counts from p's own parameter, without chaining: from 1, a crossing at 1 + 0.6 tol
  // is found, one at 1 + 1.2 tol gives null.
  static CGraphPlace* GetCrsPlace(CSearchGraph& g, CGraphCurve* c, CGraphPlace* p, CGraphCurve* other) {
    return g.GetCrsPlace(c, p, other);
  }
  static void GetOtherPlace(CSearchGraph& g, CGraphCurve* c, CGraphPlace* p, CGraphCurve** oc, CGraphPlace** op) {
    g.GetOtherPlace(c, p, oc, op);
  }
  // The iterator points into the caller's `pieces`, so growing that vector can invalidate it; no
  // match gives its end().
  static std::vector<CGraphCurveParam>::iterator FindSamePoint(CSearchGraph& g, CGraphCurve* c, CGraphPlace* p,
                                                               std::vector<CGraphCurveParam>& pieces) {
    return g.FindSamePoint(c, p, pieces);
  }
  // A false result can still change the graph, as a dead-end crossing has both its places marked
  // dealt.
  static bool GetNextCurve(CSearchGraph& g, CGraphCurveParam& cur, CGraphCurveParam& next, bool order) {
    return g.GetNextCurve(cur, next, order);
  }

  // ---- Search record and search state ----
  static bool SearchGonFirstPoint(CSearchGraph& g, CSearchPolygon& rec, CVec2<double>& pt) {
    return g.SearchGonFirstPoint(rec, pt);
  }
  static void ResetState(CSearchGraph& g) { g.ResetState(); }
  static void SetPathDealed(CSearchGraph& g) { g.SetPathDealed(); }
  static void SetPlaceState(CSearchGraph& g, CSearchPolygon& rec, bool on) { g.SetPlaceState(rec, on); }
  static void SetRelatedCurveParamsInSearchGonDealed(CSearchGraph& g, std::vector<CGraphCurveParam>& pieces,
                                                     CSearchPolygon& rec) {
    g.SetRelatedCurveParamsInSearchGonDealed(pieces, rec);
  }
  static void SetCurveParamsInSelfIntSearchPolygonDealed(CSearchGraph& g, CSearchPolygon& rec) {
    g.SetCurveParamsInSelfIntSearchPolygonDealed(rec);
  }
  static int CalcAllCurveParamCount(CSearchGraph& g) { return g.CalcAllCurveParamCount(); }
  // Returns the graph's own set by reference, so edits by a test change the search state directly.
  static std::set<CGraphCurve*>& PathCurveSet(CSearchGraph& g) { return g.pathCurveSet; }
};
using SearchGraphTestAccess = TestAccess<CommonTests>;

}  // namespace qel
