// Kernel polygons built from piece lists: rejoined halves of cut curves,
// dropped short lists, refused loops, loop tolerances, the coedge map and
// point classification.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <vector>

#include "qel/kernel/arc2d.h"
#include "qel/kernel/coedge.h"
#include "qel/kernel/coedge_list.h"
#include "qel/kernel/constants.h"
#include "qel/kernel/curve2d.h"
#include "qel/kernel/polygon.h"
#include "result/loop_tolerance.h"
#include "result/result_drawing.h"
#include "result/result_test_access.h"

namespace qel_test {
namespace {

using qel::CCoedge;
using qel::CLoop;
using qel::CPolygon;
using qel::CSearchPolygon;
using qel::ResultTestAccess;

using qel::kPi;
// Absolute slack for the area checks. The areas compared here are at most 16 in size, so rounding
// in double arithmetic stays well below it.
constexpr double kAreaTol = 1e-9;

// A unit circle about the origin; intake cuts it at (-1, 0), where its
// first half (upper, anticlockwise from (1, 0)) ends.
struct CutCircle {
  CSearchGraph g;
  CGraphCurve* upper = nullptr;
  CGraphCurve* lower = nullptr;
  explicit CutCircle(bool lineThroughCut = false, bool verticalLine = false) {
    g.AddCurve(new CArc2d(Pt(0, 0), 1.0), false);
    // The halves are read right after the circle goes in, while they are the only curves, so slots
    // 0 and 1 hold them whichever lines follow.
    upper = (*g.GetCurveList())[0];
    lower = (*g.GetCurveList())[1];
    // This line passes through (-1, 0) and so puts another curve at the cut. The vertical one
    // meets the circle at (0, 1) and (0, -1), away from the cut.
    if (lineThroughCut) g.AddLine(Pt(-2, 0), Pt(2, 0));
    if (verticalLine) g.AddLine(Pt(0, -2), Pt(0, 2));
  }
  // Upper half from (1, 0) to the cut, ending at the place shared with the
  // lower half.
  CGraphCurveParam UpperToCut() { return CGraphCurveParam(upper, PlaceAt(upper, Pt(1, 0)), PlaceAt(upper, Pt(-1, 0), lower)); }
  CGraphCurveParam LowerFromCut() { return CGraphCurveParam(lower, PlaceAt(lower, Pt(-1, 0), upper), PlaceAt(lower, Pt(1, 0))); }
};

// Callers store the result in rec.polygon so that rec.Free() releases it. Null means the record
// was refused. With fillMap set, the coedges of the new polygon are also entered in the graph's
// result map.
CPolygon* Build(CSearchGraph& g, CSearchPolygon& rec, bool fillMap) {
  return ResultTestAccess::GetPolygon(g, rec, fillMap);
}

TEST(PolygonOutput, CircleCutByIntakeComesBackAsOneCoedgeOnTheWholeCircle) {
  for (bool fillMap : {false, true}) {
    // In one order the cut lies between the two pieces, in the other between the last piece and
    // the first. Either joint has to close into the same single coedge.
    for (bool lowerFirst : {false, true}) {
      SCOPED_TRACE(testing::Message() << "fillMap " << fillMap << " lowerFirst " << lowerFirst);
      CutCircle d;
      CSearchPolygon rec;
      // Lower half first: the last piece joins the first one.
      rec.curveParams = {d.UpperToCut(), d.LowerFromCut()};
      if (lowerFirst) rec.curveParams = {d.LowerFromCut(), d.UpperToCut()};
      ASSERT_TRUE(IsComplete(rec.curveParams));

      rec.polygon = Build(d.g, rec, fillMap);
      ASSERT_NE(rec.polygon, nullptr);
      ASSERT_EQ(rec.polygon->LoopCount(), 1);
      const CLoop* loop = rec.polygon->GetLoop(0);
      ASSERT_EQ(loop->CoedgeCount(), 1);
      // A count of one could also come from a lost half. The closed curve and the area of pi rule
      // that out.
      EXPECT_TRUE(loop->GetCoedge(0)->GetCurve()->IsClosed());
      EXPECT_NEAR(loop->Area(), kPi, kAreaTol);
      std::map<CCoedge*, CGraphCurve*>& map = *d.g.GetResultPolyCoedgeMap();
      if (fillMap) {
        ASSERT_EQ(map.size(), 1u);
        EXPECT_EQ(map.begin()->first, loop->GetCoedge(0));
        // The joined coedge is filed under the curve of the first listed piece: the upper half in
        // one order, the lower half in the other.
        EXPECT_EQ(map.begin()->second, rec.curveParams.front().curve);
      } else {
        EXPECT_TRUE(map.empty());
      }
      rec.Free();
    }
  }
}

TEST(PolygonOutput, LastAndFirstHalvesJoinIntoTheFirstCoedge) {
  // The left half disc, cut off by the line x = 0, listed so that the
  // upper half's piece (ending at the cut) is last and the lower half's
  // piece (starting there) first.
  CutCircle d(false, true);
  CGraphCurve* line = (*d.g.GetCurveList())[2];
  CSearchPolygon rec;
  rec.curveParams = {CGraphCurveParam(d.lower, PlaceAt(d.lower, Pt(-1, 0), d.upper), PlaceAt(d.lower, Pt(0, -1))),
                     Piece(line, Pt(0, -1), Pt(0, 1)),
                     CGraphCurveParam(d.upper, PlaceAt(d.upper, Pt(0, 1)), PlaceAt(d.upper, Pt(-1, 0), d.lower))};
  ASSERT_TRUE(IsComplete(rec.curveParams));

  rec.polygon = Build(d.g, rec, true);
  ASSERT_NE(rec.polygon, nullptr);
  const CLoop* loop = rec.polygon->GetLoop(0);
  // Three pieces give two coedges. The last piece is put in front of the first, so coedge 0 runs
  // from (0, 1) through (-1, 0) to (0, -1), and the line becomes coedge 1.
  ASSERT_EQ(loop->CoedgeCount(), 2);
  const qel::CCurve2d* joined = loop->GetCoedge(0)->GetCurve();
  EXPECT_NEAR(joined->StartPoint().x, 0.0, 1e-12);
  EXPECT_NEAR(joined->StartPoint().y, 1.0, 1e-12);
  // On the unit circle y = -1 occurs only at (0, -1), so x needs no check of its own.
  EXPECT_NEAR(joined->EndPoint().y, -1.0, 1e-12);
  EXPECT_NEAR(loop->Area(), kPi / 2, kAreaTol);
  // The joined coedge names the first piece's curve.
  std::map<CCoedge*, CGraphCurve*>& map = *d.g.GetResultPolyCoedgeMap();
  // The size is asserted before the lookups, because operator[] would insert a null entry for a
  // missing coedge instead of failing.
  ASSERT_EQ(map.size(), 2u);
  EXPECT_EQ(map[loop->GetCoedge(0)], d.lower);
  EXPECT_EQ(map[loop->GetCoedge(1)], line);
  rec.Free();
}

TEST(PolygonOutput, HalvesStayApartWhereAnotherCurveCrossesAtTheCut) {
  struct Case {
    const char* name;
    bool lineThroughCut;
    bool lineElsewhere;
    bool canMerge;
    int coedges;
  };
  const Case cases[] = {
      {"circle alone", false, false, true, 1},
      {"line crossing elsewhere", false, true, true, 1},
      {"line crossing at the cut", true, false, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CutCircle d(c.lineThroughCut, c.lineElsewhere);
    // Named variables, since the merge check takes its pieces by non-const reference.
    CGraphCurveParam q = d.UpperToCut();
    CGraphCurveParam next = d.LowerFromCut();
    ASSERT_TRUE(IsComplete({q, next}));
    // Tests the decision by itself; the coedge count further down shows that the build acts on it.
    EXPECT_EQ(ResultTestAccess::CanMergeSplitPieces(d.g, q, next), c.canMerge);
    // The halves in the wrong order, and a half with itself, never join.
    EXPECT_FALSE(ResultTestAccess::CanMergeSplitPieces(d.g, next, q));
    EXPECT_FALSE(ResultTestAccess::CanMergeSplitPieces(d.g, q, q));

    // Along the whole circle, pieces that span the other crossings.
    CSearchPolygon rec;
    rec.curveParams = {q, next};
    rec.polygon = Build(d.g, rec, false);
    ASSERT_NE(rec.polygon, nullptr);
    EXPECT_EQ(rec.polygon->GetLoop(0)->CoedgeCount(), c.coedges);
    // The area is pi with one coedge or two: joining changes how the boundary is divided, not its
    // shape.
    EXPECT_NEAR(rec.polygon->Area(), kPi, kAreaTol);
    rec.Free();
  }
}

TEST(PolygonOutput, ShortInnerListsAreDroppedAndLoopsFollowTheLists) {
  CSearchGraph g;
  AddPolyline(g, Rect(0, 0, 4, 4));
  AddPolyline(g, Rect(1, 1, 3, 3));
  CSearchPolygon rec;
  rec.curveParams = LoopThrough(g, Rect(0, 0, 4, 4));
  std::vector<CGraphCurveParam> hole = LoopThrough(g, Rect(1, 1, 3, 3));
  std::vector<CGraphCurveParam> reversed;
  // LoopThrough follows the corners anticlockwise, but a hole has to run clockwise, hence the
  // reversal. Its signed area is then negative, -4 for the 2 x 2 square.
  ResultTestAccess::ReverseCurveParams(g, hole, reversed);
  // A single straight side and an empty list enclose nothing. They are skipped without failing the
  // build, so the third list becomes loop 1 of the polygon.
  rec.loopCurveParams = {{hole.front()}, {}, reversed};
  ASSERT_TRUE(IsComplete(rec.curveParams));
  ASSERT_TRUE(IsComplete(reversed));

  rec.polygon = Build(g, rec, true);
  ASSERT_NE(rec.polygon, nullptr);
  ASSERT_EQ(rec.polygon->LoopCount(), 2);
  EXPECT_NEAR(rec.polygon->GetLoop(0)->Area(), 16.0, kAreaTol);
  EXPECT_NEAR(rec.polygon->GetLoop(1)->Area(), -4.0, kAreaTol);
  EXPECT_EQ(g.GetResultPolyCoedgeMap()->size(), 8u);
  rec.Free();
}

TEST(PolygonOutput, ClockwiseOrBrokenRecordsGiveNoPolygonAndNoMapEntries) {
  CSearchGraph g;
  AddPolyline(g, Rect(0, 0, 2, 2));
  std::vector<CGraphCurveParam> ccw = LoopThrough(g, Rect(0, 0, 2, 2));
  ASSERT_TRUE(IsComplete(ccw));
  std::vector<CGraphCurveParam> cw;
  ResultTestAccess::ReverseCurveParams(g, ccw, cw);
  // The bottom side ends at (2, 0) and the top side starts at (2, 2), so the joint between them is
  // open by 2.
  std::vector<CGraphCurveParam> gapped = {ccw[0], ccw[2]};
  std::vector<CGraphCurveParam> placeless = ccw;
  placeless[1].endPlace = nullptr;

  struct Case {
    const char* name;
    std::vector<CGraphCurveParam> outer;
  };
  const Case cases[] = {
      {"clockwise", cw},
      {"not closed", gapped},
      {"piece without place", placeless},
      {"no loop at all", {}},
      {"single piece", {ccw[0]}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSearchPolygon rec;
    rec.curveParams = c.outer;
    EXPECT_EQ(Build(g, rec, true), nullptr);
    // All cases share one graph, so an entry left behind by one refused record would also show up
    // in the cases after it.
    EXPECT_TRUE(g.GetResultPolyCoedgeMap()->empty());
  }
}

TEST(PolygonOutput, LoopToleranceLiesBetweenGraphToleranceAndCap) {
  // A unit square whose sides start `gap` past the corner where the side
  // before ends.  Intake runs with a tolerance that finds those near
  // touches; the polygon is built with `buildTol`.
  struct Case {
    const char* name;
    double gap;
    double buildTol;
    bool built;
    double loopTol;
  };
  const double graphDefault = CSearchGraph().GetDistEpsilon();
  const Case cases[] = {
      {"closed square takes the graph tolerance", 0.0, graphDefault, true, graphDefault},
      {"gapped square takes its own gap", 0.05, 0.01, true, 0.05},
      {"large graph tolerance wins over the cap", 0.05, 0.5, true, 0.5},
      {"gap above the cap leaves the loop open", 0.15, 0.01, false, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSearchGraph g;
    // Set before the lines go in, because intake finds the places with it. It lies just above the
    // gap, so a side still meets the neighbour that stops short of its start.
    g.SetDistEpsilon(c.gap + graphDefault * 10);
    const std::vector<Pt> corners = Rect(0, 0, 1, 1);
    for (size_t i = 0; i < 4; ++i) {
      const Pt a = corners[i];
      const Pt b = corners[(i + 1) % 4];
      // Sides have length 1, so the start moves by exactly the gap. With 0.05 the bottom side
      // starts at (0.05, 0), while the left side ends at (0, 0).
      g.AddLine(Pt(a.x + c.gap * (b.x - a.x), a.y + c.gap * (b.y - a.y)), b);
    }
    CSearchPolygon rec;
    for (CGraphCurve* curve : *g.GetCurveList()) {
      // Each side meets just its two neighbours, hence two places. Taking the front one as start
      // and the back one as end relies on the list running along the side.
      ASSERT_EQ(curve->GetPlaceList()->size(), 2u);
      rec.curveParams.emplace_back(curve, curve->GetPlaceList()->front(), curve->GetPlaceList()->back());
    }
    // Changed only after intake: 0.01 would be too small to find touches across a gap of 0.05, but
    // places already found stay usable.
    ResultTestAccess::SetBuildTolerance(g, c.buildTol);

    rec.polygon = Build(g, rec, false);
    ASSERT_EQ(rec.polygon != nullptr, c.built);
    if (!rec.polygon) continue;
    const double loopTol = rec.polygon->GetLoop(0)->DistEpsilon();
    EXPECT_NEAR(loopTol, c.loopTol, 1e-12);
    EXPECT_GE(loopTol, c.buildTol);
    // The cap limits what a gap may add, not the graph's own tolerance, so a build tolerance of
    // 0.5 is allowed to exceed it.
    EXPECT_LE(loopTol, std::max(qel::kLoopToleranceCap, c.buildTol));
    EXPECT_EQ(rec.polygon->DistEpsilon(), loopTol);
    rec.Free();
  }
}

TEST(PolygonOutput, EraseRemovesTheEntriesOfOnePolygonOnly) {
  CSearchGraph g;
  AddPolyline(g, Rect(0, 0, 1, 1));
  AddPolyline(g, Rect(5, 0, 6, 1));
  CSearchPolygon a;
  CSearchPolygon b;
  a.curveParams = LoopThrough(g, Rect(0, 0, 1, 1));
  b.curveParams = LoopThrough(g, Rect(5, 0, 6, 1));
  a.polygon = Build(g, a, true);
  b.polygon = Build(g, b, true);
  ASSERT_NE(a.polygon, nullptr);
  ASSERT_NE(b.polygon, nullptr);
  ASSERT_EQ(g.GetResultPolyCoedgeMap()->size(), 8u);

  // Entries are keyed by coedge address, so they are taken out while the polygon and its coedges
  // still exist. The null call after it must leave the other four entries in place.
  ResultTestAccess::EraseMapInfoBeforDeletePoly(g, a.polygon);
  ResultTestAccess::EraseMapInfoBeforDeletePoly(g, nullptr);
  std::map<CCoedge*, CGraphCurve*>& map = *g.GetResultPolyCoedgeMap();
  ASSERT_EQ(map.size(), 4u);
  // Uses count, not operator[], so that a missing coedge is reported and not silently added.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(map.count(b.polygon->GetLoop(0)->GetCoedge(k)), 1u);
  a.Free();
  b.Free();
}

TEST(PolygonOutput, ReusedCoedgeAddressNamesItsNewCurve) {
  // The caller releases a polygon whose coedges are in the map; the next
  // polygon's coedges may get the same addresses (the allocator hands back
  // what was just released).  Each must name its own curve, not the stale
  // one.  Whether an address was reused depends on the allocator; the
  // check holds either way.
  CSearchGraph g;
  AddPolyline(g, Rect(0, 0, 1, 1));
  AddPolyline(g, Rect(5, 0, 6, 1));
  int reused = 0;
  // Several rounds give the allocator more chances to hand an address back.
  for (int round = 0; round < 4; ++round) {
    CSearchPolygon first;
    first.curveParams = LoopThrough(g, Rect(0, 0, 1, 1));
    first.polygon = Build(g, first, true);
    ASSERT_NE(first.polygon, nullptr);
    std::set<CCoedge*> stale;
    // Collected before the release. Afterwards these addresses are only compared, never followed.
    for (const auto& entry : *g.GetResultPolyCoedgeMap()) stale.insert(entry.first);
    first.Free();  // the entries stay

    CSearchPolygon second;
    second.curveParams = LoopThrough(g, Rect(5, 0, 6, 1));
    second.polygon = Build(g, second, true);
    ASSERT_NE(second.polygon, nullptr);
    const CLoop* loop = second.polygon->GetLoop(0);
    for (int k = 0; k < loop->CoedgeCount(); ++k) {
      CCoedge* coedge = loop->GetCoedge(k);
      // A set holds an address at most once, so this adds 1 for a reused address and 0 otherwise.
      reused += static_cast<int>(stale.count(coedge));
      // Coedge k matches piece k because the four straight sides are separate curves and none are
      // joined.
      EXPECT_EQ((*g.GetResultPolyCoedgeMap())[coedge], second.curveParams[static_cast<size_t>(k)].curve);
    }
    ResultTestAccess::EraseMapInfoBeforDeletePoly(g, second.polygon);
    second.Free();
    // Drops the first polygon's stale entries whose addresses were not reused, so the next round
    // starts with an empty map.
    g.GetResultPolyCoedgeMap()->clear();
  }
  // Goes into the test report only; no reuse at all is a valid outcome.
  RecordProperty("reused_addresses", reused);
}

TEST(PolygonOutput, FreePolygonIsNullSafeAndForgetsThePointer) {
  CSearchGraph g;
  CPolygon* none = nullptr;
  g.FreePolygon(none);
  EXPECT_EQ(none, nullptr);
  CPolygon* polygon = new CPolygon();
  polygon->AddLoop();
  g.FreePolygon(polygon);
  EXPECT_EQ(polygon, nullptr);
}

TEST(PolygonOutput, PointsOnTheBoundaryAreIncludedButNotContained) {
  // A 4 x 4 square with a 2 x 2 hole in its middle.
  CSearchGraph g;
  AddPolyline(g, Rect(0, 0, 4, 4));
  AddPolyline(g, Rect(1, 1, 3, 3));
  CSearchPolygon rec;
  rec.curveParams = LoopThrough(g, Rect(0, 0, 4, 4));
  std::vector<CGraphCurveParam> hole = LoopThrough(g, Rect(1, 1, 3, 3));
  rec.loopCurveParams.emplace_back();
  // Fills the new inner list in place, clockwise as a hole must run.
  ResultTestAccess::ReverseCurveParams(g, hole, rec.loopCurveParams.back());
  rec.polygon = Build(g, rec, false);
  ASSERT_NE(rec.polygon, nullptr);

  const double eps = g.GetDistEpsilon();
  // Comparisons with NaN are false, so a test written as "not outside" would let such a point in.
  // Both queries have to answer false.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    Pt pt;
    bool contain;
    bool include;
  };
  const Case cases[] = {
      {"inside", Pt(0.5, 2), true, true},
      {"on the outer boundary", Pt(4, 2), false, true},
      {"within the tolerance of it", Pt(4 + eps * 0.5, 2), false, true},
      {"on a hole's boundary", Pt(1, 2), false, true},
      {"in the hole", Pt(2, 2), false, false},
      {"outside", Pt(5, 2), false, false},
      {"NaN", Pt(nan, 2), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Contain means strictly inside, while include also accepts the boundary band. At x = 4 + eps
    // / 2 the point is outside the square yet within tolerance, so only include is true.
    EXPECT_EQ(g.PolygonContainPoint(rec.polygon, c.pt), c.contain);
    EXPECT_EQ(g.PolygonIncludePoint(rec.polygon, c.pt), c.include);
  }
  EXPECT_FALSE(g.PolygonIncludePoint(nullptr, Pt(1, 1)));
  rec.Free();
}

}  // namespace
}  // namespace qel_test
