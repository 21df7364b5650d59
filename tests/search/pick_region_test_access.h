#pragma once
// Forwarders to the graph's private members of the pick-point search, for
// the tests of its region stage and of its curve marking.
#include <cstdint>
#include <vector>

#include "qel/kernel/polygon.h"
#include "qel/search_graph.h"
#include "search/search_graph_test_access.h"

namespace qel {

template <>
struct TestAccess<struct PickRegionTests> {
  static bool GetClosestStartCurve(CSearchGraph& g, const CVec2<double>& pt, CGraphCurveParam& start) {
    return g.GetClosestStartCurve(pt, start);
  }
  static bool GetCloseRegion(CSearchGraph& g, CGraphCurveParam start, CSearchPolygon& rec) {
    return g.GetCloseRegion(start, rec);
  }
  static void CorrectTheNextPlace(CSearchGraph& g, CGraphCurveParam& a, CGraphCurveParam& b) {
    g.CorrectTheNextPlace(a, b);
  }
  static void CorrectThePlace(CSearchGraph& g, CGraphCurveParam& a, CGraphCurveParam& b) { g.CorrectThePlace(a, b); }
  static void SetOutPlaceDealed(CSearchGraph& g, CSearchPolygon& rec) { g.SetOutPlaceDealed(rec); }
  static void SetInnerCurveDealed(CSearchGraph& g, CSearchPolygon& rec) { g.SetInnerCurveDealed(rec); }
  static CPolygon* GetPolygon(CSearchGraph& g, CSearchPolygon& rec) { return g.GetPolygon(rec, false); }
  static void ResetState(CSearchGraph& g) { g.ResetState(); }
  /// What a search sets before it walks.
  static void PrepareWalk(CSearchGraph& g) { g.BeginSearchWork(); }
};
using PickRegionTestAccess = TestAccess<PickRegionTests>;

}  // namespace qel
