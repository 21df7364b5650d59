// DeleteCurve: the curve goes, and so does every place that names it.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

#include "graph/graph_fixtures.h"
#include "graph/graph_test_access.h"

namespace qel {
namespace {

using namespace testing_graph;
using Access = SearchGraphTestAccess;

TEST(DeleteCurveTest, CrossedCurvesLoseTheirPlacesOnTheDeletedCurveOnly) {
  CSearchGraph g;
  // a runs along the x axis; b and c both cross it, and cross each other
  // just below it.
  std::vector<CGraphCurve*> cs = AddSegments(g, {{0, 0, 10, 0}, {3, -5, 3, 5}, {1, -5, 6, 5}});
  CGraphCurve *a = cs[0], *b = cs[1], *c = cs[2];
  ASSERT_EQ(Others(b), (std::vector<CGraphCurve*>{c, a}));
  g.DeleteCurve(a);
  EXPECT_EQ(g.GetCurveCount(), 2u);
  EXPECT_EQ(*g.GetCurveList(), (std::vector<CGraphCurve*>{b, c}));
  EXPECT_EQ(Others(b), (std::vector<CGraphCurve*>{c}));
  EXPECT_EQ(Others(c), (std::vector<CGraphCurve*>{b}));
  EXPECT_EQ(Access::Indexed(g).size(), 2u);
  EXPECT_TRUE(IsValidGraph(g));
}

TEST(DeleteCurveTest, PlaceNamingTheCurveWithoutATwinOnItIsRemovedToo) {
  CSearchGraph g;
  std::vector<CGraphCurve*> cs = AddSegments(g, {{0, 0, 10, 0}, {5, -5, 5, 5}});
  // The deleted curve no longer holds the partner of the other curve's
  // place, so only the other curve knows of the crossing.
  cs[0]->DeletePlace(cs[0]->GetPlaceList()->front());
  ASSERT_EQ(Others(cs[1]), (std::vector<CGraphCurve*>{cs[0]}));
  g.DeleteCurve(cs[0]);
  EXPECT_TRUE(cs[1]->GetPlaceList()->empty());
  EXPECT_TRUE(IsValidGraph(g));
}

TEST(DeleteCurveTest, DeletingOneHalfOfACutCircleKeepsTheOther) {
  CSearchGraph g;
  CGraphCurve* second = g.AddCurve(new CArc2d(P(0, 0), 1.0), false);
  CGraphCurve* first = (*g.GetCurveList())[0];
  CGraphCurve* line = g.AddLine(P(-2, -0.5), P(2, -0.5));  // crosses the lower half twice
  ASSERT_EQ(Others(line), (std::vector<CGraphCurve*>{second, second}));
  g.DeleteCurve(first);
  EXPECT_EQ(g.GetCurveCount(), 2u);
  EXPECT_EQ(Access::SplitPieceMap(g).count(first), 0u);
  ASSERT_EQ(Access::SplitPieceMap(g).count(second), 1u);
  EXPECT_EQ(Access::SplitPieceMap(g)[second].sourceCurve, Access::InputCurves(g)[0].curve);
  EXPECT_EQ(Others(second), (std::vector<CGraphCurve*>{line, line}));
  EXPECT_EQ(Access::InputCurves(g).size(), 2u);  // the input record stays
  EXPECT_TRUE(IsValidGraph(g));
}

TEST(DeleteCurveTest, NullAndForeignCurvesChangeNothing) {
  CSearchGraph g;
  std::vector<CGraphCurve*> cs = AddSegments(g, {{0, 0, 10, 0}, {5, -5, 5, 5}});
  CSearchGraph other;
  CGraphCurve* foreign = other.AddLine(P(0, 0), P(10, 0));
  g.DeleteCurve(nullptr);
  g.DeleteCurve(foreign);
  EXPECT_EQ(g.GetCurveCount(), 2u);
  EXPECT_EQ(cs[0]->GetPlaceList()->size(), 1u);
  EXPECT_EQ(other.GetCurveCount(), 1u);
  EXPECT_TRUE(IsValidGraph(g));
  EXPECT_TRUE(IsValidGraph(other));
}

TEST(DeleteCurveTest, DeletedCurveLeavesTheNonOwningSets) {
  CSearchGraph g;
  std::vector<CGraphCurve*> cs = AddSegments(g, {{0, 0, 10, 0}, {5, -5, 5, 5}});
  CCoedge* key = reinterpret_cast<CCoedge*>(&g);  // only the address is stored
  (*g.GetResultPolyCoedgeMap())[key] = cs[0];
  Access::PathCurveSet(g).insert(cs[0]);
  g.DeleteCurve(cs[0]);
  EXPECT_TRUE(g.GetResultPolyCoedgeMap()->empty());
  EXPECT_TRUE(Access::PathCurveSet(g).empty());
}

// Random drawings of segments and arcs, deleted a third at a time: the
// graph stays valid and no place names a deleted curve.
TEST(DeleteCurveTest, RandomDeletionsLeaveNoPlaceNamingADeletedCurve) {
  std::mt19937 rng(99);
  std::uniform_real_distribution<double> pos(0.0, 50.0);
  std::uniform_real_distribution<double> ang(0.0, 2 * M_PI);
  CSearchGraph g;
  for (int i = 0; i < 200; ++i) {
    const double x = pos(rng), y = pos(rng), a = ang(rng);
    switch (i % 5) {
      case 0:
        g.AddCurve(new CArc2d(P(x, y), 2.0), false);
        break;
      case 1:
        g.AddCurve(new CArc2d(P(x, y), 3.0, a, a + 2.5), false);
        break;
      default:
        g.AddLine(P(x, y), P(x + 6 * std::cos(a), y + 6 * std::sin(a)));
    }
  }
  ASSERT_TRUE(IsValidGraph(g));
  while (g.GetCurveCount() > 0) {
    std::vector<CGraphCurve*> doomed;
    const std::vector<CGraphCurve*>& cs = *g.GetCurveList();
    for (size_t i = 0; i < cs.size(); i += 3) doomed.push_back(cs[i]);
    for (CGraphCurve* c : doomed) g.DeleteCurve(c);
    ASSERT_TRUE(IsValidGraph(g)) << g.GetCurveCount() << " curves left";
    ASSERT_EQ(Access::Indexed(g).size(), g.GetCurveCount());
  }
}

}  // namespace
}  // namespace qel
