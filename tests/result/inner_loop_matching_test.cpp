// Holes for the regions of a full search: islands go to the region that
// contains them directly, as reversed loops, and are consumed.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "qel/kernel/coedge.h"
#include "qel/kernel/coedge_list.h"
#include "qel/kernel/curve2d.h"
#include "qel/kernel/polygon.h"
#include "result/result_drawing.h"
#include "result/result_test_access.h"

namespace qel_test {
namespace {

using qel::CCoedge;
using qel::CLoop;
using qel::CPolygon;
using qel::CSearchPolygon;
using qel::ResultTestAccess;

constexpr double kAreaTol = 1e-9;

CSearchPolygon Record(CSearchGraph& g, const std::vector<Pt>& corners, bool withPolygon) {
  CSearchPolygon rec;
  rec.curveParams = LoopThrough(g, corners);
  EXPECT_TRUE(IsComplete(rec.curveParams));
  if (withPolygon) {
    rec.polygon = ResultTestAccess::GetPolygon(g, rec, g.fillCoedgeMap);
    EXPECT_NE(rec.polygon, nullptr);
  }
  return rec;
}

bool SamePoint(Pt a, Pt b) { return std::hypot(a.x - b.x, a.y - b.y) <= kPointMatch; }

// The coedge's curve runs along the whole of the graph curve, either way.
bool RunsAlong(const CCoedge* coedge, const CGraphCurve* from) {
  const qel::CCurve2d* c = coedge->GetCurve();
  const qel::CCurve2d* k = from->curve;
  return (SamePoint(c->StartPoint(), k->StartPoint()) && SamePoint(c->EndPoint(), k->EndPoint())) ||
         (SamePoint(c->StartPoint(), k->EndPoint()) && SamePoint(c->EndPoint(), k->StartPoint()));
}

void ExpectConsumed(const std::vector<CSearchPolygon>& islands) {
  for (const CSearchPolygon& island : islands) {
    EXPECT_EQ(island.polygon, nullptr);
    EXPECT_TRUE(island.curveParams.empty());
    EXPECT_TRUE(island.loopCurveParams.empty());
  }
}

TEST(InnerLoopMatching, NestedIslandsGoToTheRegionThatDirectlyContainsThem) {
  //  +--------------------+   R: the outer square, around island A
  //  |   +------------+   |   S: the region filling A, around island B
  //  |   |   +----+   |   |   T: the region filling B
  //  |   |   | T  | S |   |
  //  |   |   +----+   |   |   Islands: the outlines of R, A and B.  R's
  //  |   +------------+ R |   outline lies in no region; A goes to R only,
  //  +--------------------+   B to S only, whatever the order of the lists.
  const std::vector<Pt> outer = Rect(0, 0, 10, 10);
  const std::vector<Pt> a = Rect(2, 2, 8, 8);
  const std::vector<Pt> b = Rect(4, 4, 6, 6);
  enum Region { kR, kS, kT, kNone };
  struct Case {
    const char* name;
    std::vector<Region> regions;  // kNone: a record with a polygon but no pieces
    bool islandsInnermostFirst;
  };
  const Case cases[] = {
      {"outer region first", {kR, kS, kT}, false},
      {"inner regions first", {kT, kS, kR}, false},
      {"islands innermost first", {kR, kS, kT}, true},
      {"islands innermost first, inner region before the outer", {kS, kR, kT}, true},
      {"a region without pieces is skipped but counted", {kNone, kR, kS, kT}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSearchGraph g;
    g.fillCoedgeMap = true;
    AddPolyline(g, outer);
    AddPolyline(g, a);
    AddPolyline(g, b);

    std::vector<CSearchPolygon> regions;
    for (Region r : c.regions) {
      if (r == kNone) {
        // Its polygon would contain every island; no piece list, so no match.
        CSearchPolygon empty = Record(g, outer, true);
        empty.curveParams.clear();
        regions.push_back(empty);
      } else {
        regions.push_back(Record(g, r == kR ? outer : r == kS ? a : b, true));
      }
    }
    // The islands carry polygons of their own from earlier; they are
    // released, and their map entries removed.
    std::vector<CSearchPolygon> islands;
    for (const std::vector<Pt>* outline : {&outer, &a, &b}) islands.push_back(Record(g, *outline, true));
    if (c.islandsInnermostFirst) std::swap(islands[0], islands[2]);

    ResultTestAccess::MatchInnerLoop(g, regions, islands);
    ExpectConsumed(islands);

    size_t coedges = 0;
    for (size_t j = 0; j < regions.size(); ++j) {
      const Region r = c.regions[j];
      CPolygon* polygon = regions[j].polygon;
      const int holes = r == kR || r == kS ? 1 : 0;
      ASSERT_EQ(polygon->LoopCount(), 1 + holes) << "region " << j;
      if (holes) {
        const CLoop* hole = polygon->GetLoop(1);
        EXPECT_NEAR(hole->Area(), r == kR ? -36.0 : -4.0, kAreaTol);
        EXPECT_EQ(hole->DistEpsilon(), g.GetDistEpsilon());
      }
      // Every coedge, holes included, names the graph curve it runs along.
      for (int l = 0; l < polygon->LoopCount(); ++l) {
        const CLoop* loop = polygon->GetLoop(l);
        for (int k = 0; k < loop->CoedgeCount(); ++k) {
          CCoedge* coedge = loop->GetCoedge(k);
          const auto entry = g.GetResultPolyCoedgeMap()->find(coedge);
          ASSERT_NE(entry, g.GetResultPolyCoedgeMap()->end()) << "region " << j << " loop " << l;
          EXPECT_TRUE(RunsAlong(coedge, entry->second));
          ++coedges;
        }
      }
    }
    // The islands' own entries are gone: only the regions' coedges remain.
    EXPECT_EQ(g.GetResultPolyCoedgeMap()->size(), coedges);
    for (CSearchPolygon& region : regions) region.Free();
  }
}

TEST(InnerLoopMatching, IslandJudgedByItsFirstPointOnTheRegionBoundaryIsNotTaken) {
  // A triangle inside a square, one vertex on the square's bottom side.
  // The island is judged by the start of its first piece alone.
  struct Case {
    const char* name;
    std::vector<Pt> island;
    int holes;
  };
  const Case cases[] = {
      {"first point on the boundary", {Pt(5, 0), Pt(7, 3), Pt(3, 3)}, 0},
      {"first point inside", {Pt(7, 3), Pt(3, 3), Pt(5, 0)}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSearchGraph g;
    AddPolyline(g, Rect(0, 0, 10, 10));
    AddPolyline(g, c.island);
    std::vector<CSearchPolygon> regions = {Record(g, Rect(0, 0, 10, 10), true)};
    std::vector<CSearchPolygon> islands = {Record(g, c.island, false)};

    ResultTestAccess::MatchInnerLoop(g, regions, islands);
    ExpectConsumed(islands);
    EXPECT_EQ(regions[0].polygon->LoopCount(), 1 + c.holes);
    EXPECT_TRUE(g.GetResultPolyCoedgeMap()->empty());  // fillCoedgeMap is off
    regions[0].Free();
  }
}

TEST(InnerLoopMatching, IslandsOutsideEveryRegionOrRefusedAreStillConsumed) {
  CSearchGraph g;
  AddPolyline(g, Rect(0, 0, 2, 2));
  AddPolyline(g, Rect(5, 0, 7, 2));
  AddPolyline(g, Rect(0.5, 0.5, 1.5, 1.5));
  std::vector<CSearchPolygon> regions = {Record(g, Rect(0, 0, 2, 2), true)};
  CSearchPolygon clockwise;
  std::vector<CGraphCurveParam> ccw = LoopThrough(g, Rect(0.5, 0.5, 1.5, 1.5));
  ResultTestAccess::ReverseCurveParams(g, ccw, clockwise.curveParams);
  std::vector<CSearchPolygon> islands = {Record(g, Rect(5, 0, 7, 2), true), clockwise, CSearchPolygon()};

  ResultTestAccess::MatchInnerLoop(g, regions, islands);
  ExpectConsumed(islands);
  EXPECT_EQ(regions[0].polygon->LoopCount(), 1);
  regions[0].Free();

  std::vector<CSearchPolygon> none;
  ResultTestAccess::MatchInnerLoop(g, none, none);
}

TEST(InnerLoopMatching, CopiedMapEntriesMirrorTheReversedLoopAndReplaceStaleOnes) {
  CSearchGraph g;
  const std::vector<Pt> triangle = {Pt(0, 0), Pt(4, 0), Pt(0, 3)};
  AddPolyline(g, triangle);
  AddPolyline(g, Rect(10, 0, 11, 1));
  CSearchPolygon rec;
  rec.curveParams = LoopThrough(g, triangle);
  rec.polygon = ResultTestAccess::GetPolygon(g, rec, true);
  ASSERT_NE(rec.polygon, nullptr);
  CLoop* loop = rec.polygon->GetLoop(0);
  ASSERT_EQ(loop->CoedgeCount(), 3);

  CLoop* reversed = loop->Clone();
  reversed->Reverse();
  std::map<CCoedge*, CGraphCurve*>& map = *g.GetResultPolyCoedgeMap();
  // A stale entry under the address of the reversed loop's first coedge
  // (left by a polygon the caller released), and a coedge with no entry.
  CGraphCurve* stale = (*g.GetCurveList())[3];
  map[reversed->GetCoedge(0)] = stale;
  map.erase(loop->GetCoedge(1));

  ResultTestAccess::CopyLoopCoedgeMap(g, loop, reversed);
  EXPECT_EQ(map[reversed->GetCoedge(0)], rec.curveParams[2].curve);
  EXPECT_EQ(map.count(reversed->GetCoedge(1)), 0u);
  EXPECT_EQ(map[reversed->GetCoedge(2)], rec.curveParams[0].curve);
  reversed->Free();
  rec.Free();
}

}  // namespace
}  // namespace qel_test
