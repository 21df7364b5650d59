// Hatches around pick points in the three island styles, on three levels
// of nesting, and many picks answered with one walk per region.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "qel/kernel/arc2d.h"
#include "qel/kernel/constants.h"
#include "qel/kernel/polygon.h"
#include "qel/search_graph.h"
#include "qel/search_polygon.h"
#include "support/segment_drawing.h"

namespace {

using qel::CSearchGraph;
using qel::CVec2;
using Style = CSearchGraph::IslandStyle;

constexpr double kPi = qel::kPi;

// A 10 x 10 square holding a circle of radius 4, holding a 4 x 4 square,
// holding a circle of radius 1, all about (5, 5).
void NestedDrawing(CSearchGraph& g) {
  // The four shapes nest without touching: the circle stays 1 inside the outer square, and the
  // inner square's corners lie about 2.83 from the centre, inside radius 4. The expected areas
  // below rely on that.
  qel_test::AddSegs(g, qel_test::Box(0, 0, 10, 10));
  g.AddCurve(new qel::CArc2d(CVec2<double>(5, 5), 4.0), false);
  qel_test::AddSegs(g, qel_test::Box(3, 3, 7, 7));
  g.AddCurve(new qel::CArc2d(CVec2<double>(5, 5), 1.0), false);
}

struct HatchCase {
  // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits or
  // underscores, as googletest demands.
  const char* name;
  CVec2<double> pick;
  Style style;
  // Each polygon of the hatch, in order: net area and loop count.
  std::vector<std::pair<double, int>> polygons;
};

class IslandStyles : public ::testing::TestWithParam<HatchCase> {};

TEST_P(IslandStyles, HatchTheNestedDrawingAsTheStyleSays) {
  const HatchCase& c = GetParam();
  CSearchGraph g;
  NestedDrawing(g);
  std::vector<qel::CPolygon*> hatch;
  ASSERT_TRUE(g.SearchHatch(c.pick, c.style, hatch));
  // Stops the test on a wrong count, since the loop below indexes both lists by i.
  ASSERT_EQ(hatch.size(), c.polygons.size());
  for (std::size_t i = 0; i < hatch.size(); ++i) {
    EXPECT_NEAR(hatch[i]->Area(), c.polygons[i].first, 1e-6) << "polygon " << i;
    EXPECT_EQ(hatch[i]->LoopCount(), c.polygons[i].second) << "polygon " << i;
    // Loop 0 is the outline and runs anticlockwise, so its area is positive; the holes run
    // clockwise and count negative. Net area is thus their sum, as in 100 - 16 * kPi for the
    // square less the circle.
    EXPECT_GT(hatch[i]->GetLoop(0)->Area(), 0.0);
    for (int k = 1; k < hatch[i]->LoopCount(); ++k) EXPECT_LT(hatch[i]->GetLoop(k)->Area(), 0.0);
  }
  for (qel::CPolygon*& p : hatch) g.FreePolygon(p);
  EXPECT_TRUE(qel_test::SearchStateIsClear(g));
}

// The pick decides where the nesting starts. From (0.5, 0.5), kNormal fills the outer ring, skips
// the one between circle and square, and fills 16 - kPi. From (5, 8.5), 3.5 above the centre, it
// starts in that skipped ring, so the filled and empty levels swap.
INSTANTIATE_TEST_SUITE_P(
    NestedThreeDeep, IslandStyles,
    ::testing::Values(
        HatchCase{"OuterKeepsTheCircleAsAHole", {0.5, 0.5}, Style::kOuter, {{100 - 16 * kPi, 2}}},
        HatchCase{"NormalAlsoFillsTheSquareInsideTheCircle",
                  {0.5, 0.5},
                  Style::kNormal,
                  {{100 - 16 * kPi, 2}, {16 - kPi, 2}}},
        HatchCase{"IgnoreTakesTheOutlineAlone", {0.5, 0.5}, Style::kIgnore, {{100, 1}}},
        HatchCase{"NormalFromTheRingFillsTheInnermostCircle",
                  {5, 8.5},
                  Style::kNormal,
                  {{16 * kPi - 16, 2}, {kPi, 1}}},
        HatchCase{"NormalInTheInnermostCircleIsThatCircle", {5, 5}, Style::kNormal, {{kPi, 1}}}),
    [](const ::testing::TestParamInfo<HatchCase>& info) { return std::string(info.param.name); });

TEST(IslandStyles, NoRegionNoHatch) {
  CSearchGraph g;
  NestedDrawing(g);
  std::vector<qel::CPolygon*> hatch;
  // All three styles share one vector, so the single check after the loop covers each failed
  // search.
  for (const Style s : {Style::kOuter, Style::kNormal, Style::kIgnore}) {
    EXPECT_FALSE(g.SearchHatch(CVec2<double>(20, 20), s, hatch));
  }
  EXPECT_TRUE(hatch.empty());
}

TEST(ManyPicks, EachRegionOnceAndEveryPointItsIndex) {
  CSearchGraph g;
  NestedDrawing(g);
  const std::vector<CVec2<double>> points = {{0.5, 0.5}, {5, 5}, {9.5, 9.5}, {20, 20}, {5.2, 4.9}, {0.5, 9.5}};
  std::vector<qel::CSearchPolygon> regions;
  std::vector<int> of;
  g.SearchPickRegions(points, regions, of);
  ASSERT_EQ(regions.size(), 2u);
  // Regions are numbered by the first pick that lands in them: (0.5, 0.5) gives 0 and (5, 5) gives
  // 1. Later picks in the same region reuse its index, and (20, 20), outside the drawing, gets -1.
  EXPECT_EQ(of, (std::vector<int>{0, 1, 0, -1, 1, 0}));
  EXPECT_NEAR(regions[0].polygon->Area(), 100 - 16 * kPi, 1e-6);
  EXPECT_NEAR(regions[1].polygon->Area(), kPi, 1e-6);
  for (qel::CSearchPolygon& r : regions) r.Free();
  EXPECT_TRUE(qel_test::SearchStateIsClear(g));
}

}  // namespace
