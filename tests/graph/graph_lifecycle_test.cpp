// The graph's defaults, tolerance, bounding box, Clear, moves and dumps.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <type_traits>

#include "graph/graph_fixtures.h"
#include "graph/graph_test_access.h"
#include "qel/kernel/constants.h"

namespace qel {
namespace {

using namespace testing_graph;
using Access = SearchGraphTestAccess;

static_assert(!std::is_copy_constructible<CSearchGraph>::value, "copying a graph would share its curves");
static_assert(!std::is_copy_assignable<CSearchGraph>::value, "copying a graph would share its curves");
static_assert(std::is_move_constructible<CSearchGraph>::value && std::is_move_assignable<CSearchGraph>::value,
              "graphs move");
// Places name other curves by pointer and the coedge map stores curve pointers too, so a curve
// that changed address would leave them dangling.
static_assert(!std::is_copy_constructible<CGraphCurve>::value && !std::is_move_constructible<CGraphCurve>::value,
              "graph curves are identified by address");

// With the minimum at +infinity and the maximum at -infinity, the first box merged in by min and
// max becomes the result unchanged, which a box of zeros would not allow.
void ExpectEmptyBox(const CBox2<double>& b) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(b.minX, inf);
  EXPECT_EQ(b.minY, inf);
  EXPECT_EQ(b.maxX, -inf);
  EXPECT_EQ(b.maxY, -inf);
}

TEST(GraphLifecycleTest, NewGraphIsEmptyWithTheDefaultTolerance) {
  CSearchGraph g;
  EXPECT_EQ(g.GetDistEpsilon(), g_DistEpsilon * CSearchGraph::kDefaultToleranceFactor);
  EXPECT_EQ(g.GetCurveCount(), 0u);
  EXPECT_TRUE(g.GetCurveList()->empty());
  EXPECT_TRUE(g.GetResultPolyCoedgeMap()->empty());
  EXPECT_FALSE(g.keepPieceLists);
  EXPECT_FALSE(g.fillCoedgeMap);
  EXPECT_FALSE(Access::IsAutoCrsPlace(g));
  // The order of these three lines matters: the box is built on demand, so the flag is up on a new
  // graph and it is the read in between that lowers it.
  EXPECT_TRUE(Access::NeedRebuildBox(g));
  ExpectEmptyBox(g.GetBoundingBox());
  EXPECT_FALSE(Access::NeedRebuildBox(g));
  EXPECT_TRUE(IsValidGraph(g));
}

TEST(GraphLifecycleTest, SetDistEpsilonReturnsTheValueItReplaces) {
  CSearchGraph g;
  const double initial = g.GetDistEpsilon();
  EXPECT_EQ(g.SetDistEpsilon(0.01), initial);
  // Setting the same value again must report 0.01, the value left by the line before, and not the
  // initial default.
  EXPECT_EQ(g.SetDistEpsilon(0.01), 0.01);
  EXPECT_EQ(g.GetDistEpsilon(), 0.01);
}

TEST(GraphLifecycleTest, BoundingBoxGrowsEachCurveByHalfTheTolerance) {
  CSearchGraph g;
  const double e1 = g.GetDistEpsilon();
  CGraphCurve* a = g.AddLine(P(0, 0), P(10, 0));
  // This read also leaves a built box behind, so the checks below fail if a change of tolerance or
  // a new curve does not cause it to be worked out again.
  EXPECT_DOUBLE_EQ(g.GetBoundingBox().minX, 0 - e1 * 0.5);
  // The curve already there takes the new tolerance as well.
  const double e2 = 0.1;
  g.SetDistEpsilon(e2);
  CGraphCurve* b = g.AddLine(P(2, 5), P(3, 20));
  // With e2 = 0.1 each side moves out by 0.05, giving -0.05 to 10.05 in x and -0.05 to 20.05 in y.
  // The left and lower sides come from a, which was added under the old tolerance.
  const CBox2<double> box = g.GetBoundingBox();
  EXPECT_DOUBLE_EQ(box.minX, 0 - e2 * 0.5);
  EXPECT_DOUBLE_EQ(box.minY, 0 - e2 * 0.5);
  EXPECT_DOUBLE_EQ(box.maxX, 10 + e2 * 0.5);
  EXPECT_DOUBLE_EQ(box.maxY, 20 + e2 * 0.5);

  g.DeleteCurve(a);
  EXPECT_TRUE(Access::NeedRebuildBox(g));
  // Only b is left, so the left side moves in from -0.05 to 2 - 0.05 = 1.95. A box that could only
  // grow would keep the old side.
  EXPECT_DOUBLE_EQ(g.GetBoundingBox().minX, 2 - e2 * 0.5);
  g.DeleteCurve(b);
  ExpectEmptyBox(g.GetBoundingBox());
}

// A triangle whose last side stops 0.05 short of its first corner closes
// under a tolerance of 0.1 only.  A graph whose tolerance is changed after
// intake must find what a graph made with that tolerance finds.
TEST(GraphLifecycleTest, ChangingTheToleranceFindsTheCrossingsAgain) {
  // The last side ends hypot(0.03, 0.04) = 0.05 from the origin, between the two tolerances tried
  // below, so 0.001 leaves the triangle open and 0.1 closes it.
  const std::vector<Seg> sides = {{0, 0, 10, 0}, {10, 0, 5, 8}, {5, 8, 0.03, 0.04}};
  auto regions = [](CSearchGraph& g) {
    std::vector<CPolygon*> found;
    g.SearchPolygons(found);
    const size_t n = found.size();
    for (CPolygon*& p : found) g.FreePolygon(p);
    return n;
  };
  for (const double to : {0.001, 0.1}) {
    SCOPED_TRACE(to);
    CSearchGraph changed;
    // The graph starts at the other tolerance, so one pass loosens from 0.001 to 0.1 and must gain
    // the corner, while the other tightens and must lose it.
    changed.SetDistEpsilon(to == 0.1 ? 0.001 : 0.1);
    std::vector<CGraphCurve*> handles = AddSegments(changed, sides);
    changed.SetDistEpsilon(to);
    CSearchGraph made;
    made.SetDistEpsilon(to);
    std::vector<CGraphCurve*> fresh = AddSegments(made, sides);
    // The parameters are compared exactly and in list order, so finding the crossings again has to
    // give the very same doubles as a first intake, with no stale or doubled places.
    for (size_t i = 0; i < sides.size(); ++i) EXPECT_EQ(Ts(handles[i]), Ts(fresh[i])) << "side " << i;
    EXPECT_EQ(regions(changed), to == 0.1 ? 1u : 0u);
    EXPECT_TRUE(IsValidGraph(changed));
    // The handles stay good.
    changed.DeleteCurve(handles[1]);
    // Without its second side the triangle is open at either tolerance. This tells most in the 0.1
    // pass, where the count was 1 just before.
    EXPECT_EQ(regions(changed), 0u);
  }
}

TEST(GraphLifecycleTest, ClearKeepsTheToleranceAndReleasesOnlyTheGraphsOwnClones) {
  CSearchGraph g;
  g.SetDistEpsilon(0.01);
  g.keepPieceLists = true;

  CLine2d* held = new CLine2d(P(0, 0), P(10, 0));
  held->Ref();  // the caller holds it: the graph shares it
  CArc2d* circle = new CArc2d(P(20, 0), 3.0);  // nobody holds it: the graph cuts a clone
  ASSERT_NE(g.AddCurve(held, true), nullptr);
  // One reference is the caller's and one the graph's, which shows that the line was shared and
  // not cloned.
  EXPECT_EQ(held->GetRefCount(), 2);
  ASSERT_NE(g.AddCurve(circle, true), nullptr);
  ASSERT_NE(g.AddCurve(new CLine2d(P(0, 5), P(10, 5)), false), nullptr);  // recorded as an owned clone
  // The two lines give one graph curve each and the circle gives two halves, hence 4 from three
  // inputs.
  EXPECT_EQ(g.GetCurveCount(), 4u);

  g.Clear();
  EXPECT_EQ(g.GetCurveCount(), 0u);
  EXPECT_TRUE(g.GetCurveList()->empty());
  EXPECT_TRUE(Access::Indexed(g).empty());
  EXPECT_TRUE(Access::InputCurves(g).empty());
  EXPECT_TRUE(Access::SplitPieceMap(g).empty());
  EXPECT_TRUE(Access::NeedRebuildBox(g));
  // Clear drops the graph's reference and leaves the caller's, so held is still alive and can be
  // added again below.
  EXPECT_EQ(held->GetRefCount(), 1);
  EXPECT_EQ(circle->GetRefCount(), 0);
  // Still closed, because the cutting was done on the clone and the caller's circle kept its full
  // turn.
  EXPECT_TRUE(circle->IsClosed());
  EXPECT_EQ(g.GetDistEpsilon(), 0.01);
  EXPECT_TRUE(g.keepPieceLists);

  g.Clear();  // twice is harmless
  EXPECT_NE(g.AddCurve(held, true), nullptr);  // and the graph takes curves again
  EXPECT_EQ(g.GetCurveCount(), 1u);
  EXPECT_TRUE(IsValidGraph(g));
  g.Clear();
  held->Unref();
  // The circle's count is 0, so there is no reference to give back and the caller frees it
  // directly, whereas held goes through Unref.
  circle->Free();
}

TEST(GraphLifecycleTest, ClearOfAnEmptyGraphOnlyAsksForANewBox) {
  CSearchGraph g;
  // Reading the box lowers the rebuild flag. Without this the flag would still be up from
  // construction and the check after Clear would prove nothing.
  g.GetBoundingBox();
  g.Clear();
  EXPECT_TRUE(Access::NeedRebuildBox(g));
  EXPECT_EQ(g.GetCurveCount(), 0u);
  ExpectEmptyBox(g.GetBoundingBox());
}

TEST(GraphLifecycleTest, AsStringListsTheInputsAndAsCurveListStringTheHalves) {
  CSearchGraph g;
  g.AddCurve(new CArc2d(P(0, 0), 1.0), false);
  g.AddLine(P(5, 5), P(5, 5));  // rejected, but recorded
  EXPECT_EQ(g.GetCurveCount(), 2u);
  // The two listings count different things that happen to agree here: this one has the recorded
  // inputs, including the line of zero length, and the next has the graph's curves, where that
  // line is absent.
  EXPECT_EQ(TextLines(g.AsString()), 1 + 2);           // header line, circle, rejected line
  EXPECT_EQ(TextLines(g.AsCurveListString()), 1 + 2);  // header line, two halves
}

TEST(GraphLifecycleTest, SetPlaceDealedTouchesOnlyTheDealtBit) {
  CGraphCurve c;
  for (int i = 0; i < 3; ++i) {
    CGraphPlace* p = new CGraphPlace();
    p->t = i;
    // The two cached bits are set in opposite patterns, tangent on places 0 and 2 and curvature on
    // place 1, so a setter that overwrote the neighbouring bits would show on every place.
    p->SetIsTangentCached(i != 1);
    p->SetIsCurvatureCached(i == 1);
    c.AddPlaceToCurve(p, 0.0);
  }
  c.SetPlaceDealed(true);
  for (const CGraphPlace* p : *c.GetPlaceList()) EXPECT_TRUE(p->GetIsPlaceDealed());
  c.SetPlaceDealed(false);
  // The places were added with t = 0, 1, 2, so index i here is the place given the pattern for i
  // above.
  const std::vector<CGraphPlace*>& places = *c.GetPlaceList();
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(places[i]->GetIsPlaceDealed());
    EXPECT_EQ(places[i]->GetIsTangentCached(), i != 1);
    EXPECT_EQ(places[i]->GetIsCurvatureCached(), i == 1);
  }
}

TEST(GraphLifecycleTest, CurveFlagSettersChangeOneBitEach) {
  CGraphCurve c;
  c.SetIsDealed(true);
  c.SetIsOuterCurve(true);
  c.SetIsExcluded(true);
  // Set and then cleared, so that clearing one bit is also shown to leave the dealt and outer bits
  // standing.
  c.SetIsExcluded(false);
  EXPECT_TRUE(c.GetIsDealed());
  EXPECT_TRUE(c.GetIsOuterCurve());
  EXPECT_FALSE(c.GetIsExcluded());
  EXPECT_FALSE(c.GetIsCalBox());
  EXPECT_FALSE(c.GetIsCalCrsPlace());
  EXPECT_FALSE(c.GetIsStartCurveDealed());
  // Storing a box also marks it as computed, and the dealt bit set earlier has to survive that.
  c.SetBox(CBox2<double>(0, 0, 1, 1));
  EXPECT_TRUE(c.GetIsCalBox());
  EXPECT_TRUE(c.GetIsDealed());
}

TEST(GraphLifecycleTest, GraphCurveHoldsOneReferenceOnItsCurve) {
  CLine2d* line = new CLine2d(P(0, 0), P(1, 0));
  // The caller's own reference keeps the line alive past the inner scope, so its count can still
  // be read after the graph curve is gone.
  line->Ref();
  {
    CGraphCurve c;
    c.SetCurve(line);
    c.SetCurve(line);  // the same curve again keeps one reference
    EXPECT_EQ(line->GetRefCount(), 2);
    // Exactly 1.0: a graph curve on its own adds no half tolerance, unlike the bounding box of a
    // graph.
    EXPECT_EQ(c.GetBox().maxX, 1.0);  // the kernel box, computed on demand
  }
  EXPECT_EQ(line->GetRefCount(), 1);
  line->Unref();
}

TEST(GraphLifecycleTest, MoveTakesEverythingAndLeavesAnEmptyUsableGraph) {
  CSearchGraph a;
  a.SetDistEpsilon(0.01);
  std::vector<CGraphCurve*> cs = AddSegments(a, {{0, 0, 10, 0}, {5, -5, 5, 5}});
  a.AddCurve(new CArc2d(P(20, 0), 2.0), false);
  // A copy of the pointers, so the comparison after the move fails if any place was created anew
  // or reordered.
  const std::vector<CGraphPlace*> placesBefore = *cs[0]->GetPlaceList();

  CSearchGraph b(std::move(a));
  // Two segments and the two halves of the circle; the same two halves account for the split piece
  // map's 2 entries.
  EXPECT_EQ(b.GetCurveCount(), 4u);
  EXPECT_EQ((*b.GetCurveList())[0], cs[0]);  // curves and places keep their addresses
  EXPECT_EQ(*cs[0]->GetPlaceList(), placesBefore);
  EXPECT_EQ(Access::SplitPieceMap(b).size(), 2u);
  EXPECT_TRUE(IsValidGraph(b));
  EXPECT_EQ(a.GetCurveCount(), 0u);  // NOLINT(bugprone-use-after-move): left empty on purpose
  EXPECT_TRUE(Access::Indexed(a).empty());
  EXPECT_TRUE(Access::InputCurves(a).empty());
  ExpectEmptyBox(a.GetBoundingBox());
  EXPECT_EQ(a.GetDistEpsilon(), 0.01);
  // The source must be ready for new curves and not merely empty, and it keeps its tolerance of
  // 0.01 for them.
  EXPECT_NE(a.AddLine(P(0, 0), P(1, 1)), nullptr);
  EXPECT_TRUE(IsValidGraph(a));

  CSearchGraph c;
  AddSegments(c, {{0, 0, 1, 1}});
  c = std::move(b);  // c's own curve is released first
  // 4 and not 5: assignment replaces what c held instead of adding to it.
  EXPECT_EQ(c.GetCurveCount(), 4u);
  EXPECT_TRUE(IsValidGraph(c));
  EXPECT_EQ(b.GetCurveCount(), 0u);  // NOLINT(bugprone-use-after-move)
  EXPECT_TRUE(IsValidGraph(b));
}

}  // namespace
}  // namespace qel
