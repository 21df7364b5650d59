// Gap bridges and free ends: which gaps close at which gap size, one bridge
// per free end, bridges independent of the curves' order and kept right as
// curves come and go, and where an open region leaks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "qel/kernel/arc2d.h"
#include "qel/kernel/coedge.h"
#include "qel/kernel/constants.h"
#include "qel/kernel/polygon.h"
#include "qel/search_graph.h"
#include "qel/search_polygon.h"
#include "support/segment_drawing.h"

namespace {

using qel::CSearchGraph;
using qel::CVec2;
using qel::GapBridge;
using qel_test::Box;
using qel_test::Join;
using qel_test::Seg;

// Four walls of a 10 x 10 room missing each other by 0.5 at every corner.
const std::vector<Seg> kOpenRoom = {{0, 0, 9.5, 0}, {10, 0, 10, 9.5}, {10, 10, 0.5, 10}, {0, 10, 0, 0.5}};

struct Found {
  std::vector<double> areas;  // sorted
  int bridgeEdges = 0;        // coedges whose graph curve is a bridge
};

Found SearchAll(CSearchGraph& g) {
  Found f;
  g.fillCoedgeMap = true;
  std::vector<qel::CPolygon*> regions;
  g.SearchPolygons(regions);
  for (qel::CPolygon* p : regions) {
    f.areas.push_back(p->Area());
    for (int i = 0; i < p->LoopCount(); ++i) {
      qel::CLoop* loop = p->GetLoop(i);
      for (int k = 0; k < loop->CoedgeCount(); ++k) {
        const auto it = g.GetResultPolyCoedgeMap()->find(loop->GetCoedge(k));
        if (it != g.GetResultPolyCoedgeMap()->end() && it->second->GetIsBridge()) ++f.bridgeEdges;
      }
    }
  }
  for (qel::CPolygon*& p : regions) g.FreePolygon(p);
  std::sort(f.areas.begin(), f.areas.end());
  return f;
}

// A bridge by its geometry alone, ends in coordinate order.
using BridgeKey = std::tuple<double, double, double, double, bool>;

std::vector<BridgeKey> Keys(const std::vector<GapBridge>& bridges) {
  std::vector<BridgeKey> keys;
  for (const GapBridge& b : bridges) {
    CVec2<double> p = b.from, q = b.to;
    if (q.x < p.x || (q.x == p.x && q.y < p.y)) std::swap(p, q);
    keys.emplace_back(p.x, p.y, q.x, q.y, b.toFreeEnd);
  }
  return keys;
}

struct GapCase {
  const char* name;
  std::vector<Seg> drawing;
  double gap;
  int bridges;
  int endToCurve;  // of them, from an end to a point of a curve
  std::vector<double> areas;
};

class GapSizes : public ::testing::TestWithParam<GapCase> {};

TEST_P(GapSizes, CloseWhatLiesWithinTheGapSizeAndNothingElse) {
  const GapCase& c = GetParam();
  CSearchGraph g;
  g.SetGapTolerance(c.gap);
  qel_test::AddSegs(g, c.drawing);
  const Found f = SearchAll(g);
  ASSERT_EQ(f.areas.size(), c.areas.size());
  for (std::size_t i = 0; i < c.areas.size(); ++i) EXPECT_NEAR(f.areas[i], c.areas[i], 1e-9);
  const std::vector<GapBridge>& bridges = g.GetBridges();
  EXPECT_EQ(static_cast<int>(bridges.size()), c.bridges);
  EXPECT_EQ(std::count_if(bridges.begin(), bridges.end(), [](const GapBridge& b) { return !b.toFreeEnd; }),
            c.endToCurve);
  for (const GapBridge& b : bridges) {
    EXPECT_TRUE(b.bridge->GetIsBridge());
    EXPECT_NEAR(b.width, std::hypot(b.to.x - b.from.x, b.to.y - b.from.y), 1e-12);
    EXPECT_LE(b.width, std::max(c.gap, g.GetDistEpsilon()));
    EXPECT_NE(b.fromCurve, nullptr);
    EXPECT_NE(b.toCurve, nullptr);
  }
  // Each free end takes at most one bridge.
  for (std::size_t i = 0; i < bridges.size(); ++i) {
    for (std::size_t k = i + 1; k < bridges.size(); ++k) {
      EXPECT_FALSE(bridges[i].from == bridges[k].from);
      if (bridges[k].toFreeEnd) {
        EXPECT_FALSE(bridges[i].from == bridges[k].to);
      }
    }
  }
  // The bridges of the result are its only undrawn edges.
  EXPECT_EQ(f.bridgeEdges > 0, c.bridges > 0 && !c.areas.empty());
  EXPECT_TRUE(g.Validate());
}

INSTANTIATE_TEST_SUITE_P(
    Drawings, GapSizes,
    ::testing::Values(
        GapCase{"OpenRoomClosesAtGapOne", kOpenRoom, 1.0, 4, 0, {100}},
        GapCase{"OpenRoomStaysOpenBelowItsGaps", kOpenRoom, 0.4, 0, 0, {}},
        GapCase{"NoGapSizeNoBridges", kOpenRoom, 0.0, 0, 0, {}},
        // A wall stopping 0.3 short of another closes to the nearest point
        // of that wall.
        GapCase{"WallShortOfAnotherBridgesToIt",
                {{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 10}, {0, 10, 0, 0}, {5, 0, 5, 9.7}},
                0.5,
                1,
                1,
                {50, 50}},
        // Three ends 0.2-0.3 apart: the two nearest pair up, the third takes
        // a curve, never a second bridge at a paired end.
        GapCase{"ThreeEndsCloseTogetherPairOnce",
                {{-5, 0, 0, 0}, {0.2, 0, 5, 0}, {0.1, 0.3, 0.1, 5}},
                0.5,
                2,
                1,
                {}},
        // The line between two free ends would run along the top of the
        // small square: each end bridges to the square instead.
        GapCase{"BridgeNeverRunsAlongACurve",
                Join({{0, 0, 0, 5}, {0.8, 0, 0.8, 5}, {0, 5, 0.8, 5}}, Box(0.2, -1, 0.6, 0)),
                1.0,
                2,
                2,
                {0.4, 4.0}}),
    [](const ::testing::TestParamInfo<GapCase>& info) { return std::string(info.param.name); });

TEST(GapBridges, DoNotDependOnTheOrderOfTheCurves) {
  const std::vector<Seg> drawing = Join(kOpenRoom, {{5, 0, 5, 9.6}, {2, 3, 2, 9.8}, {4.8, 5, 2.3, 5}});
  CSearchGraph forward;
  forward.SetGapTolerance(0.6);
  qel_test::AddSegs(forward, drawing);
  const std::vector<BridgeKey> expected = Keys(forward.GetBridges());
  const Found expectedFound = SearchAll(forward);
  ASSERT_FALSE(expected.empty());

  std::vector<Seg> reversed(drawing.rbegin(), drawing.rend());
  for (Seg& s : reversed) s = Seg{s.x1, s.y1, s.x0, s.y0};
  std::vector<Seg> shuffled = drawing;
  std::rotate(shuffled.begin(), shuffled.begin() + 3, shuffled.end());
  std::swap(shuffled[0], shuffled[4]);
  for (const std::vector<Seg>& order : {reversed, shuffled}) {
    CSearchGraph g;
    g.SetGapTolerance(0.6);
    qel_test::AddSegs(g, order);
    EXPECT_EQ(Keys(g.GetBridges()), expected);
    const Found f = SearchAll(g);
    ASSERT_EQ(f.areas.size(), expectedFound.areas.size());
    for (std::size_t i = 0; i < f.areas.size(); ++i) EXPECT_NEAR(f.areas[i], expectedFound.areas[i], 1e-9);
  }
}

TEST(GapBridges, FollowTheCurvesAsTheyComeAndGo) {
  // With a wall across the room added, then taken away again, the bridges
  // are those of a graph built afresh each time.
  CSearchGraph g;
  g.SetGapTolerance(1.0);
  qel_test::AddSegs(g, kOpenRoom);
  const std::vector<BridgeKey> room = Keys(g.GetBridges());
  ASSERT_EQ(room.size(), 4u);
  qel::CGraphCurve* wall = g.AddLine(CVec2<double>(5, 0.3), CVec2<double>(5, 9.6));

  CSearchGraph fresh;
  fresh.SetGapTolerance(1.0);
  qel_test::AddSegs(fresh, Join(kOpenRoom, {{5, 0.3, 5, 9.6}}));
  EXPECT_EQ(Keys(g.GetBridges()), Keys(fresh.GetBridges()));
  EXPECT_EQ(SearchAll(g).areas.size(), 2u);

  g.DeleteCurve(wall);
  EXPECT_EQ(Keys(g.GetBridges()), room);
  EXPECT_EQ(SearchAll(g).areas.size(), 1u);

  // A bridge the caller deletes stays away until the curves change; a gap
  // size of 0 takes every bridge away.
  g.DeleteCurve(g.GetBridges().front().bridge);
  EXPECT_EQ(g.GetBridges().size(), 3u);
  EXPECT_TRUE(SearchAll(g).areas.empty());
  g.SetGapTolerance(0.0);
  EXPECT_TRUE(g.GetBridges().empty());
  EXPECT_EQ(g.GetCurveCount(), 4u);
  EXPECT_TRUE(g.Validate());
}

TEST(GapBridges, OddGapSizesAreTakenSafely) {
  CSearchGraph g;
  qel_test::AddSegs(g, kOpenRoom);
  for (const double odd : {-1.0, std::nan(""), HUGE_VAL}) {
    g.SetGapTolerance(odd);
    EXPECT_EQ(g.GetGapTolerance(), 0.0);
    EXPECT_TRUE(g.GetBridges().empty());
  }
  // Below the tolerance it is the tolerance, which closes no wider gap.
  g.SetGapTolerance(1e-9);
  EXPECT_TRUE(g.GetBridges().empty());
}

TEST(GapBridges, SmallFeaturesSurviveACoarseToleranceAndAWideGap) {
  // A plate holding a hole of radius 0.4 and a slot 1.5 wide: at every
  // tolerance up to a tenth and every gap size up to 1, three regions.
  const double hole = qel::kPi * 0.16, slot = 1.5 + qel::kPi * 0.5625;
  for (const double tol : {1e-3, 1e-2, 0.03, 0.05, 0.1}) {
    for (const double gap : {0.0, 0.25, 0.5, 1.0}) {
      SCOPED_TRACE(::testing::Message() << "tolerance " << tol << ", gap " << gap);
      CSearchGraph g;
      g.SetDistEpsilon(tol);
      g.SetGapTolerance(gap);
      qel_test::AddSegs(g, Box(0, 0, 10, 10));
      g.AddCurve(new qel::CArc2d(CVec2<double>(3, 5), 0.4), false);
      qel_test::AddSegs(g, {{6, 4.25, 7, 4.25}, {7, 5.75, 6, 5.75}});
      g.AddCurve(new qel::CArc2d(CVec2<double>(7, 5), 0.75, -qel::kPi / 2, qel::kPi / 2), false);
      g.AddCurve(new qel::CArc2d(CVec2<double>(6, 5), 0.75, qel::kPi / 2, 3 * qel::kPi / 2), false);
      const Found f = SearchAll(g);
      ASSERT_EQ(f.areas.size(), 3u);
      EXPECT_NEAR(f.areas[0], hole, 1e-6);
      EXPECT_NEAR(f.areas[1], slot, 1e-6);
      EXPECT_NEAR(f.areas[2], 100 - hole - slot, 1e-6);
      EXPECT_TRUE(g.GetBridges().empty());
    }
  }
}

TEST(FreeEnds, ListEveryOpenEndWithItsNearestGap) {
  CSearchGraph g;
  qel_test::AddSegs(g, Join(kOpenRoom, {{5, 0, 5, 2}}));  // and a spur standing on the floor
  const std::vector<qel::FreeEnd> ends = g.GetFreeEnds(1.0);
  ASSERT_EQ(ends.size(), 9u);
  int alone = 0;
  for (const qel::FreeEnd& f : ends) {
    EXPECT_FALSE(f.bridged);
    if (f.nearestCurve == nullptr) {
      ++alone;  // the spur's top: nothing within the radius
      EXPECT_EQ(f.point, CVec2<double>(5, 2));
    } else {
      EXPECT_NEAR(f.gap, 0.5, 1e-12);
      EXPECT_TRUE(f.nearestIsFreeEnd);
    }
  }
  EXPECT_EQ(alone, 1);
}

TEST(Leaks, FailedPickSaysWhereTheRoomIsOpenNarrowestFirst) {
  CSearchGraph g;
  // The floor misses the right wall by 0.5; the left wall stops 0.2 below
  // the ceiling, which runs on past it to a free end of its own.
  qel_test::AddSegs(g, {{0, 0, 9.5, 0}, {10, 0, 10, 10}, {10, 10, -1, 10}, {0, 0, 0, 9.8}});
  qel::CSearchPolygon rec;
  ASSERT_FALSE(g.SearchPolygon(CVec2<double>(5, 5), rec));
  const std::vector<qel::FreeEnd> leaks = g.GetLeaks(CVec2<double>(5, 5), 2.0);
  // The floor's gap is listed once, from one of its two ends.
  ASSERT_EQ(leaks.size(), 3u);
  EXPECT_NEAR(leaks[0].gap, 0.2, 1e-9);
  EXPECT_FALSE(leaks[0].nearestIsFreeEnd);
  EXPECT_EQ(leaks[0].point, CVec2<double>(0, 9.8));
  EXPECT_NEAR(leaks[0].nearestPoint.y, 10.0, 1e-9);
  EXPECT_NEAR(leaks[1].gap, 0.5, 1e-9);
  EXPECT_TRUE(leaks[1].nearestIsFreeEnd);
  EXPECT_NEAR(leaks[2].gap, std::hypot(1.0, 0.2), 1e-9);
  // Nothing to say for a point that is not one.
  EXPECT_TRUE(g.GetLeaks(CVec2<double>(std::nan(""), 0), 1.0).empty());
}

}  // namespace
