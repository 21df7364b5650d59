/*
 * Draws a fixture's curves into a fresh CSearchGraph, runs one of three searches on it and
 * compares the records with what the fixture lists. Each check goes from Prepare to the search and
 * then to ExpectCleanGraph before it looks at any polygon, so state left behind is reported even
 * when the regions are right. A failed ASSERT_ ends the check, because the lines after it index by
 * the count or use the pointer just tested; HeldRecords frees the records on those returns too.
 * The check of all regions also searches a second graph for the outer boundaries and compares the
 * two areas.
 */
#include "fixture_runner/fixture_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "qel/kernel/coedge.h"
#include "qel/kernel/coedge_list.h"
#include "qel/kernel/curve2d.h"
#include "qel/kernel/polygon.h"
#include "qel/search_polygon.h"
#include "support/region_tiling.h"
#include "support/search_graph_test_access.h"
#include "support/segment_drawing.h"

namespace qel_test {
namespace {

using qel::CPolygon;
using qel::CSearchGraph;
using qel::CSearchPolygon;

/// The regions' areas may miss what the outer boundaries enclose by this
/// much of it: rounding, summed over many loops.
constexpr double kRelativeAreaSum = 1e-9;

// Releases the records however the test ends.
struct HeldRecords {
  std::vector<CSearchPolygon> recs;
  HeldRecords() = default;
  // Copying is off so that a record has one holder, and Free is called on it from one destructor.
  HeldRecords(const HeldRecords&) = delete;
  HeldRecords& operator=(const HeldRecords&) = delete;
  ~HeldRecords() {
    for (CSearchPolygon& r : recs) r.Free();
  }
};

// A graph of the case's drawing.
void Prepare(const FixtureCase& c, bool keepPieceLists, CSearchGraph& g) {
  g.keepPieceLists = keepPieceLists;
  DrawFixture(c, g);
}

// What every search leaves behind: the graph valid, its search state clear
// (but for the outer marks), the walk's path empty, no map entries.
void ExpectCleanGraph(const FixtureCase& c, CSearchGraph& g) {
  EXPECT_TRUE(SearchStateIsClear(g));
  EXPECT_TRUE(qel::SearchGraphTestAccess::PathCurveSet(g).empty());
  EXPECT_TRUE(g.GetResultPolyCoedgeMap()->empty());
  // Compared only when a count is known; kAnyCount means the fixture gave none.
  if (c.outerCurves != kAnyCount) {
    int n = 0;
    for (qel::CGraphCurve* curve : *g.GetCurveList()) n += curve->GetIsOuterCurve() ? 1 : 0;
    EXPECT_EQ(n, c.outerCurves) << "curves still marked outer";
  }
}

::testing::AssertionResult IsValidPolygon(const CPolygon* p) {
  // The null test turns a missing polygon into a reported failure. Callers wrap this in
  // ASSERT_TRUE, since they use the polygon right afterwards.
  if (!p) return ::testing::AssertionFailure() << "no polygon";
  std::ostringstream why;
  if (!p->IsValid(qel::kCheckAll, &why)) return ::testing::AssertionFailure() << why.str();
  return ::testing::AssertionSuccess();
}

// Consecutive edges of every loop of `p` meet within `within`, when it is
// not 0.
void ExpectJoinedLoops(const CPolygon* p, double within) {
  // Callers pass joints times the tolerance: 2 joints at a tolerance of 0.001 allow gaps up to
  // 0.002, and 0 joints switch the check off.
  if (!(within > 0.0) || !p) return;
  for (int i = 0; i < p->LoopCount(); ++i) {
    qel::CLoop* loop = p->GetLoop(i);
    const int n = loop->CoedgeCount();
    for (int k = 0; k < n; ++k) {
      const qel::CVec2<double> a = loop->GetCoedge(k)->GetCurve()->EndPoint();
      // The remainder joins the last edge to the first: three edges give the pairs 0-1, 1-2 and
      // 2-0, and a single edge must close on itself.
      const qel::CVec2<double> b = loop->GetCoedge((k + 1) % n)->GetCurve()->StartPoint();
      EXPECT_LE(std::hypot(a.x - b.x, a.y - b.y), within) << "loop " << i << ": edges " << k << " and " << (k + 1) % n;
    }
  }
}

// The piece lists come back only when they are kept.
void ExpectPieceLists(const CSearchPolygon& r, bool kept) {
  if (kept) {
    EXPECT_FALSE(r.curveParams.empty());
  } else {
    EXPECT_TRUE(r.curveParams.empty());
    EXPECT_TRUE(r.loopCurveParams.empty());
  }
}

// ---- All regions ----------------------------------------------------------

std::vector<ExpectedRegion> Summarise(const std::vector<CSearchPolygon>& recs) {
  std::vector<ExpectedRegion> out;
  for (const CSearchPolygon& r : recs) {
    // A record without polygon or loops still gives an entry, of area 0, so the number of entries
    // stays that of the records.
    ExpectedRegion s{0.0, {}};
    if (r.polygon && r.polygon->LoopCount() > 0) {
      s.outer = r.polygon->GetLoop(0)->Area();
      // Hole loops run clockwise and have negative area, while fixtures list holes as positive
      // numbers; a hole loop of area -1 is stored as 1.
      for (int i = 1; i < r.polygon->LoopCount(); ++i) s.holes.push_back(-r.polygon->GetLoop(i)->Area());
    }
    out.push_back(s);
  }
  return out;
}

// By outer area (equal within the deviation), then hole count; holes
// largest first.
void SortRegions(std::vector<ExpectedRegion>& regions, double deviation) {
  // Sorting through reverse iterators puts the largest first: 1, 3, 2 becomes 3, 2, 1.
  for (ExpectedRegion& r : regions) std::sort(r.holes.rbegin(), r.holes.rend());
  std::stable_sort(regions.begin(), regions.end(), [deviation](const ExpectedRegion& a, const ExpectedRegion& b) {
    if (std::fabs(a.outer - b.outer) > deviation) return a.outer < b.outer;
    return a.holes.size() < b.holes.size();
  });
}

// Text for failure messages: an area of 4 with a hole of 1, then a plain area of 2, reads "4 holes
// 1; 2; ".
std::string Describe(const std::vector<ExpectedRegion>& regions) {
  std::ostringstream s;
  s.precision(10);
  for (const ExpectedRegion& r : regions) {
    s << r.outer;
    if (!r.holes.empty()) s << " holes";
    for (double h : r.holes) s << " " << h;
    s << "; ";
  }
  return s.str();
}

}  // namespace

void DrawFixture(const FixtureCase& c, CSearchGraph& g) {
  // Without a tolerance of its own the case runs on the graph's default, which the checks read
  // back through GetDistEpsilon.
  if (c.hasTolerance) g.SetDistEpsilon(c.tolerance);
  g.SetGapTolerance(c.gap);
  for (const FixtureCurve& curve : c.curves) g.AddCurve(MakeFixtureCurve(curve), false);
}

void CheckAllRegions(const FixtureCase& c, bool keepPieceLists) {
  CSearchGraph g;
  Prepare(c, keepPieceLists, g);
  HeldRecords held;
  g.SearchPolygons(held.recs);
  EXPECT_EQ(g.GetSearchStatus(), CSearchGraph::SearchStatus::kComplete);
  ExpectCleanGraph(c, g);

  std::vector<ExpectedRegion> got = Summarise(held.recs);
  // Found and expected regions go through the same sort before they are paired by index, so a
  // fixture need not know the order the search returns.
  SortRegions(got, c.deviation);
  // Where regions are listed, the reader has set c.regions to their number, so passing here also
  // makes got and want equally long.
  ASSERT_EQ(static_cast<int>(got.size()), c.regions) << Describe(got);
  if (!c.regionList.empty()) {
    std::vector<ExpectedRegion> want = c.regionList;
    SortRegions(want, c.deviation);
    for (size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE("region " + std::to_string(i) + " of " + Describe(got));
      EXPECT_NEAR(got[i].outer, want[i].outer, c.deviation);
      ASSERT_EQ(got[i].holes.size(), want[i].holes.size());
      for (size_t k = 0; k < got[i].holes.size(); ++k) EXPECT_NEAR(got[i].holes[k], want[i].holes[k], c.deviation);
    }
  }
  std::vector<CPolygon*> regions;
  for (const CSearchPolygon& r : held.recs) {
    ASSERT_TRUE(IsValidPolygon(r.polygon));
    EXPECT_GT(r.polygon->GetLoop(0)->Area(), 0.0) << "an outline runs anticlockwise";
    for (int i = 1; i < r.polygon->LoopCount(); ++i) {
      EXPECT_LT(r.polygon->GetLoop(i)->Area(), 0.0) << "a hole runs clockwise";
    }
    ExpectPieceLists(r, keepPieceLists);
    ExpectJoinedLoops(r.polygon, c.joints * g.GetDistEpsilon());
    regions.push_back(r.polygon);
  }

  // The regions tile what the outer boundaries of the same drawing enclose.
  CSearchGraph og;
  // A second graph keeps the first search from influencing the areas it is measured against.
  DrawFixture(c, og);
  HeldRecords outer;
  og.SearchOutPolygons(outer.recs);
  EXPECT_TRUE(SearchStateIsClear(og));
  std::vector<CPolygon*> outers;
  for (const CSearchPolygon& r : outer.recs) outers.push_back(r.polygon);
  const double tol = g.GetDistEpsilon();
  const TilingReport t = CheckTiling(regions, outers, tol);
  // The slack is given in squares of the tolerance: an enclosed area of 4, slack 10 and tolerance
  // 0.01 allow 4e-9 + 10 * 0.0001, about 0.001.
  EXPECT_NEAR(t.regionArea, t.enclosedArea, kRelativeAreaSum * t.enclosedArea + c.tilingSlack * tol * tol);
  EXPECT_EQ(t.negativeRegions, 0);
  for (const std::string& f : t.faults) ADD_FAILURE() << f;
}

void CheckOuterBoundaries(const FixtureCase& c, bool keepPieceLists) {
  CSearchGraph g;
  Prepare(c, keepPieceLists, g);
  HeldRecords held;
  g.SearchOutPolygons(held.recs);
  EXPECT_EQ(g.GetSearchStatus(), CSearchGraph::SearchStatus::kComplete);
  ExpectCleanGraph(c, g);
  ASSERT_EQ(static_cast<int>(held.recs.size()), c.regions);
  for (size_t i = 0; i < held.recs.size(); ++i) {
    SCOPED_TRACE("boundary " + std::to_string(i));
    const CSearchPolygon& r = held.recs[i];
    ASSERT_TRUE(IsValidPolygon(r.polygon));
    ExpectJoinedLoops(r.polygon, c.joints * g.GetDistEpsilon());
    const double area = r.polygon->GetLoop(0)->Area();
    EXPECT_GT(area, 0.0) << "a boundary runs anticlockwise";
    EXPECT_TRUE(r.loopCurveParams.empty());
    if (keepPieceLists) {
      EXPECT_FALSE(r.curveParams.empty());
    } else {
      EXPECT_TRUE(r.curveParams.empty());
    }
    if (c.boundaries.empty()) continue;
    // Boundaries are compared in the order the search returns them, without sorting, so the
    // fixture must list them in that order. The reader has made c.regions equal to the number
    // listed, which keeps the index in range.
    const ExpectedBoundary& want = c.boundaries[i];
    EXPECT_NEAR(area, want.area, c.deviation);
    if (keepPieceLists && want.pieces != kAnyCount) {
      EXPECT_EQ(static_cast<int>(r.curveParams.size()), want.pieces);
    }
  }
}

void CheckPick(const FixtureCase& c, bool keepPieceLists) {
  CSearchGraph g;
  Prepare(c, keepPieceLists, g);
  HeldRecords held;
  // The record lives in the holder before the search fills it, so it is freed on each return
  // below. The vector must not grow after this, or the reference to its element would dangle.
  held.recs.resize(1);
  CSearchPolygon& rec = held.recs[0];
  const bool found = g.SearchPolygon(c.pick, rec);
  ExpectCleanGraph(c, g);
  ASSERT_EQ(found ? 1 : 0, c.regions) << (found ? "a region was found" : "no region was found");
  if (!found) {
    // A miss the fixture expected must also leave the record empty, not half filled.
    EXPECT_EQ(rec.polygon, nullptr);
    EXPECT_TRUE(rec.curveParams.empty());
    EXPECT_TRUE(rec.loopCurveParams.empty());
    return;
  }
  ASSERT_TRUE(IsValidPolygon(rec.polygon));
  ExpectJoinedLoops(rec.polygon, c.joints * g.GetDistEpsilon());
  EXPECT_TRUE(g.PolygonIncludePoint(rec.polygon, c.pick));
  EXPECT_GT(rec.polygon->GetLoop(0)->Area(), 0.0) << "the outline runs anticlockwise";
  ExpectPieceLists(rec, keepPieceLists);
  if (c.loops.empty()) return;
  ASSERT_EQ(static_cast<size_t>(rec.polygon->LoopCount()), c.loops.size());
  for (size_t i = 0; i < c.loops.size(); ++i) {
    SCOPED_TRACE("loop " + std::to_string(i));
    const qel::CLoop* loop = rec.polygon->GetLoop(static_cast<int>(i));
    if (c.loops[i].coedges != kAnyCount) {
      EXPECT_EQ(loop->CoedgeCount(), c.loops[i].coedges);
    }
    // Areas are compared with their sign here, unlike the holes of a region line, and loops in the
    // polygon's own order.
    EXPECT_NEAR(loop->Area(), c.loops[i].area, c.deviation);
  }
}

}  // namespace qel_test
