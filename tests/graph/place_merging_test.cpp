// Repair of close places before the enumerating searches, and the place
// tolerance.  Drawings come through intake; where a test needs what a weaker
// intersector would have produced (a missed crossing, crossings off a
// curve's end), it edits the places intake made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

#include "graph/graph_fixtures.h"
#include "graph/graph_test_access.h"
#include "qel/kernel/constants.h"
#include "qel/kernel/line2d.h"
#include "support/walk_drawing.h"

namespace qel {
namespace {

using qel_test::DealtPlaceCount;
using qel_test::PlaceAt;
using qel_test::Pt;
using Access = SearchGraphTestAccess;

// Every place of the graph as (curve index, t, crossed curve, twin).
using PlaceRow = std::tuple<std::size_t, double, CGraphCurve*, CGraphPlace*>;
std::vector<PlaceRow> Snapshot(CSearchGraph& g) {
  std::vector<PlaceRow> rows;
  std::vector<CGraphCurve*>& curves = *g.GetCurveList();
  for (std::size_t i = 0; i < curves.size(); ++i) {
    for (CGraphPlace* p : *curves[i]->GetPlaceList()) rows.emplace_back(i, p->t, p->otherCurve, p->twin);
  }
  return rows;
}

// Removes both places of the crossing of a and b at point p.
void ForgetCrossing(CGraphCurve* a, CGraphCurve* b, Pt p) {
  CGraphPlace* pa = PlaceAt(a, p, b);
  CGraphPlace* pb = PlaceAt(b, p, a);
  ASSERT_NE(pa, nullptr);
  ASSERT_NE(pb, nullptr);
  a->DeletePlace(pa);
  b->DeletePlace(pb);
}

// Adds a crossing pair of c and x at parameters tc (on c) and tx (on x),
// with the points of the curves' carriers there.
void AddCrossing(CGraphCurve* c, double tc, CGraphCurve* x, double tx) {
  std::unique_ptr<CGraphPlace> pc(new CGraphPlace());
  std::unique_ptr<CGraphPlace> px(new CGraphPlace());
  pc->t = tc;
  pc->point = c->curve->GetPoint(tc);
  pc->otherCurve = x;
  px->t = tx;
  px->point = x->curve->GetPoint(tx);
  px->otherCurve = c;
  pc->twin = px.get();
  px->twin = pc.get();
  // Tolerance 0: keep them even when they lie close to other places.
  ASSERT_EQ(c->AddPlaceToCurve(pc.get(), 0), pc.get());
  pc.release();
  ASSERT_EQ(x->AddPlaceToCurve(px.get(), 0), px.get());
  px.release();
}

TEST(PlaceMerging, GraphsWithoutClosePlacesAreLeftUnchanged) {
  CSearchGraph single;
  single.AddLine(Pt(0, 0), Pt(10, 0));
  Access::CheckPlacesInDisEpsilon(single);
  EXPECT_TRUE(Snapshot(single).empty());

  CSearchGraph cross;
  cross.AddLine(Pt(0, 0), Pt(10, 10));
  cross.AddLine(Pt(0, 10), Pt(10, 0));
  cross.AddLine(Pt(20, 0), Pt(30, 0));
  const std::vector<PlaceRow> before = Snapshot(cross);
  Access::CheckPlacesInDisEpsilon(cross);
  EXPECT_EQ(Snapshot(cross), before);

  CSearchGraph empty;
  Access::CheckPlacesInDisEpsilon(empty);
}

// Three segments through the origin.  When the crossing of the second with
// the third is missing, the repair adds it, on each with the parameter and
// point of its crossing with the first; when it is there, nothing changes.
struct ThreeThroughOnePoint : ::testing::Test {
  CSearchGraph g;
  CGraphCurve* first = nullptr;
  CGraphCurve* second = nullptr;
  CGraphCurve* third = nullptr;

  void SetUp() override {
    first = g.AddLine(Pt(-5, 0), Pt(5, 0));
    second = g.AddLine(Pt(-5, -5), Pt(5, 5));
    third = g.AddLine(Pt(-4, 6), Pt(4, -6));
  }
};

TEST_F(ThreeThroughOnePoint, MissingCrossingOfTheOtherTwoIsAdded) {
  ForgetCrossing(second, third, Pt(0, 0));
  CGraphPlace* onSecond = PlaceAt(second, Pt(0, 0), first);
  CGraphPlace* onThird = PlaceAt(third, Pt(0, 0), first);
  Access::CheckPlacesInDisEpsilon(g);

  CGraphPlace* added2 = PlaceAt(second, Pt(0, 0), third);
  CGraphPlace* added3 = PlaceAt(third, Pt(0, 0), second);
  ASSERT_NE(added2, nullptr);
  ASSERT_NE(added3, nullptr);
  EXPECT_EQ(added2->twin, added3);
  EXPECT_EQ(added3->twin, added2);
  EXPECT_EQ(added2->t, onSecond->t);
  EXPECT_EQ(added2->point, onSecond->point);
  EXPECT_EQ(added3->t, onThird->t);
  EXPECT_EQ(added3->point, onThird->point);
  EXPECT_EQ(second->GetPlaceList()->size(), 2u);
  EXPECT_EQ(third->GetPlaceList()->size(), 2u);
  std::string why;
  EXPECT_TRUE(g.Validate(&why)) << why;
}

TEST_F(ThreeThroughOnePoint, ExistingCrossingIsNotAddedAgain) {
  const std::vector<PlaceRow> before = Snapshot(g);
  Access::CheckPlacesInDisEpsilon(g);
  EXPECT_EQ(Snapshot(g), before);
}

// A line drawn twice ends on a circle, where a small arc standing on the
// circle ends within the tolerance of the line.  Where the arc meets them,
// the line is a little nearer its crossing with the circle than the circle
// is: only seen from the line is that crossing at the arc's end too.  The
// repair must not add a second crossing of line and circle there, and both
// copies must come out crossing every curve alike.
TEST(PlaceMerging, CopiesOfOneLineCrossTheOtherCurvesAlike) {
  CSearchGraph g;
  const double kPi = qel::kTwoPi / 2;
  CGraphCurve* first = g.AddLine(Pt(0, 1), Pt(1, 0));
  g.AddCurve(new CArc2d(Pt(1, 1), 1, kPi, 2 * kPi), false);
  CGraphCurve* second = g.AddLine(Pt(0, 1), Pt(1, 0));
  g.AddCurve(new CArc2d(Pt(1, 0), 0.0011, 0, kPi), false);
  Access::CheckPlacesInDisEpsilon(g);
  auto crossings = [](CGraphCurve* c, const CGraphCurve* other) {
    const std::vector<CGraphPlace*>& places = *c->GetPlaceList();
    return std::count_if(places.begin(), places.end(), [&](const CGraphPlace* p) { return p->otherCurve == other; });
  };
  for (CGraphCurve* other : *g.GetCurveList()) {
    if (other == first || other == second) continue;
    EXPECT_EQ(crossings(first, other), crossings(second, other));
    EXPECT_EQ(crossings(other, first), crossings(other, second));
  }
  EXPECT_TRUE(testing_graph::IsValidGraph(g));
}

// A small graph's repair settles the places of a junction whose curves all
// cross already at once; a graph of more curves than it numbers asks every
// pair.  Both must leave the same places, in the same order, with the same
// twins: here at the junctions of copies of a circle four tolerances in
// radius, crossed by a line, where two copies lost their crossing at one
// end and every copy a crossing of the line.
TEST(PlaceMerging, JunctionsOfCopiesComeOutAlikeInSmallAndLargeGraphs) {
  const double kPi = qel::kTwoPi / 2;
  auto draw = [kPi](CSearchGraph& g, int padding) {
    const double r = 4.0 * g.GetDistEpsilon();
    for (int i = 0; i < 12; ++i) {
      g.AddCurve(new CArc2d(Pt(r, r), r, 0, kPi), false);
      g.AddCurve(new CArc2d(Pt(r, r), r, kPi, 2 * kPi), false);
    }
    g.AddLine(Pt(r, 0), Pt(r, 2.5 * r));
    std::vector<CGraphCurve*>& curves = *g.GetCurveList();
    ForgetCrossing(curves[2], curves[6], Pt(2 * r, r));
    for (int i = 0; i < 12; ++i) {
      CGraphCurve* half = curves[2 * i];
      CGraphCurve* line = curves.back();
      if (CGraphPlace* p = PlaceAt(line, half->curve->GetPoint(half->curve->StartT() + 0.5 * kPi * r), half)) {
        ForgetCrossing(line, half, p->point);
      }
    }
    // Far away, alone: they only make the graph large.
    for (int i = 0; i < padding; ++i) g.AddLine(Pt(1000 + 3 * i, 0), Pt(1001 + 3 * i, 0));
  };
  // Each place as (t, point, crossed curve's index, index of its twin in
  // that curve's list), curve by curve, for the curves of the junctions.
  using Row = std::tuple<std::size_t, double, double, double, std::ptrdiff_t, std::ptrdiff_t>;
  auto rows = [](CSearchGraph& g, std::size_t count) {
    std::vector<CGraphCurve*>& curves = *g.GetCurveList();
    auto index = [&curves](const CGraphCurve* c) {
      return static_cast<std::ptrdiff_t>(std::find(curves.begin(), curves.end(), c) - curves.begin());
    };
    std::vector<Row> out;
    for (std::size_t i = 0; i < count; ++i) {
      for (CGraphPlace* p : *curves[i]->GetPlaceList()) {
        const std::vector<CGraphPlace*>* onOther = p->otherCurve ? p->otherCurve->GetPlaceList() : nullptr;
        const std::ptrdiff_t twin =
            onOther ? std::find(onOther->begin(), onOther->end(), p->twin) - onOther->begin() : -1;
        out.emplace_back(i, p->t, p->point.x, p->point.y, index(p->otherCurve), twin);
      }
    }
    return out;
  };
  CSearchGraph small;
  draw(small, 0);
  CSearchGraph large;
  draw(large, 300);
  const std::size_t count = small.GetCurveList()->size();
  const std::vector<Row> before = rows(small, count);
  ASSERT_EQ(rows(large, count), before);
  Access::CheckPlacesInDisEpsilon(small);
  Access::CheckPlacesInDisEpsilon(large);
  const std::vector<Row> after = rows(small, count);
  EXPECT_GT(after.size(), before.size());
  EXPECT_EQ(rows(large, count), after);
  EXPECT_TRUE(testing_graph::IsValidGraph(small));
}

// Two lines meeting end to end at (10, 0).  Their real crossing is replaced
// by two crossings within 2 eps of each other on the first line, as a
// careless intersector might report them: a at 10 - eps/2 on the first and
// b at 10 + eps/2 (past its end), with twins at -eps/2 (before the second's
// start) and +eps/2 on the second.
struct EndToEnd : ::testing::Test {
  CSearchGraph g;
  double eps = 0;
  CGraphCurve* c = nullptr;
  CGraphCurve* x = nullptr;

  void SetUp() override {
    eps = g.GetDistEpsilon();
    c = g.AddLine(Pt(0, 0), Pt(10, 0));
    x = g.AddLine(Pt(10, 0), Pt(20, 0));
    ForgetCrossing(c, x, Pt(10, 0));
  }
};

TEST_F(EndToEnd, CrossingsOffTheEndsAreReplacedByOneAtTheTouchingEnds) {
  AddCrossing(c, 10 - 0.5 * eps, x, -0.5 * eps);
  AddCrossing(c, 10 + 0.5 * eps, x, 0.5 * eps);
  Access::CheckPlacesInDisEpsilon(g);
  ASSERT_EQ(c->GetPlaceList()->size(), 1u);
  ASSERT_EQ(x->GetPlaceList()->size(), 1u);
  CGraphPlace* pc = c->GetPlaceList()->front();
  CGraphPlace* px = x->GetPlaceList()->front();
  EXPECT_EQ(pc->t, c->curve->EndT());
  EXPECT_EQ(px->t, x->curve->StartT());
  EXPECT_EQ(pc->twin, px);
  EXPECT_EQ(px->twin, pc);
  EXPECT_EQ(pc->otherCurve, x);
  std::string why;
  EXPECT_TRUE(g.Validate(&why)) << why;
}

TEST_F(EndToEnd, CrossingsInsideBothRangesStay) {
  AddCrossing(c, 10 - 0.5 * eps, x, 0.1 * eps);
  AddCrossing(c, 10 - 0.1 * eps, x, 0.4 * eps);
  const std::vector<PlaceRow> before = Snapshot(g);
  Access::CheckPlacesInDisEpsilon(g);
  EXPECT_EQ(Snapshot(g), before);
}

TEST_F(EndToEnd, RangeRepairReportsWhatItDestroyed) {
  AddCrossing(c, 10 - 0.5 * eps, x, 0.2 * eps);  // inside both
  AddCrossing(c, 10 + 0.5 * eps, x, 0.5 * eps);  // past c's end
  CGraphPlace* a = (*c->GetPlaceList())[0];
  CGraphPlace* b = (*c->GetPlaceList())[1];
  // Too far apart for the window: nothing.
  EXPECT_FALSE(Access::ProcessPlacesIn2DisEpsilonFromSameCurve(g, c, &a, &b, 0.5 * eps));
  EXPECT_TRUE(Access::ProcessPlacesIn2DisEpsilonFromSameCurve(g, c, &a, &b, 2 * eps));
  EXPECT_NE(a, nullptr);
  EXPECT_EQ(b, nullptr);
  EXPECT_EQ(c->GetPlaceList()->size(), 1u);
  EXPECT_EQ(x->GetPlaceList()->size(), 1u);
  CGraphPlace* none = nullptr;
  EXPECT_FALSE(Access::ProcessPlacesIn2DisEpsilonFromSameCurve(g, c, &a, &none, 2 * eps));
}

TEST(PlaceMerging, BoundaryTestsLookAtTheEndsOnly) {
  CSearchGraph g;
  const double eps = g.GetDistEpsilon();
  CGraphCurve* c = g.AddLine(Pt(0, 0), Pt(10, 0));
  CGraphCurve* x = g.AddLine(Pt(10, 0), Pt(20, 0));
  CGraphCurve* far = g.AddLine(Pt(0, 5), Pt(10, 5));
  struct Case {
    double tB, tAt;
    bool expected;
  } cases[] = {
      {10 + 1.5 * eps, -1.5 * eps, true},
      {0.5 * eps, 10 - eps, true},  // start of c, end of x
      {10 + 3 * eps, 0, false},
      {10, 5, false},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(Access::IsBoundaryPts(g, c->curve, x->curve, 123.0, k.tB, k.tAt, 456.0, 2 * eps), k.expected)
        << k.tB << " " << k.tAt;
  }
  EXPECT_FALSE(Access::IsBoundaryPts(g, nullptr, x->curve, 0, 10, 0, 0, 2 * eps));

  // c and far touch at no end; c and x already cross at their ends (a
  // duplicate pair is not added).
  EXPECT_FALSE(Access::AddNewBoundaryPlaceToCurve(g, c, far));
  EXPECT_FALSE(Access::AddNewBoundaryPlaceToCurve(g, c, x));
  EXPECT_FALSE(Access::AddNewBoundaryPlaceToCurve(g, nullptr, x));
  EXPECT_EQ(c->GetPlaceList()->size(), 1u);
}

// Three lines crossing pairwise near one point: the crossings on the first
// line lie 1.5 x the tolerance apart, those on the other two 0.85 x.  The
// first line would see two positions where the others see one junction,
// and the tiny piece between them would join the junction to itself.  The
// repair makes the junction one position on every line, at the point of
// the line nearest the middle of the crossings, whichever way the line
// runs, so that the pieces meeting there end well within the tolerance of
// each other; a small triangle that every line sees as two positions is
// left alone.
TEST(JunctionPositions, ACurveMeetingAJunctionTwiceWithinTwiceTheToleranceMeetsItOnce) {
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "first line reversed" : "first line as drawn");
    CSearchGraph g;
    const double e = g.GetDistEpsilon();
    const Pt a(0, 0), b(1.5 * e, 0), c(0.75 * e, 0.4 * e);
    CGraphCurve* ab = reversed ? g.AddLine(Pt(5, 0), Pt(-5, 0)) : g.AddLine(Pt(-5, 0), Pt(5, 0));
    g.AddLine(a + (a - c) * 4000.0, c + (c - a) * 4000.0);
    g.AddLine(b + (b - c) * 4000.0, c + (c - b) * 4000.0);
    ASSERT_EQ(ab->GetPlaceList()->size(), 2u);
    EXPECT_GT(std::fabs((*ab->GetPlaceList())[1]->t - (*ab->GetPlaceList())[0]->t), e);
    Access::CheckPlacesInDisEpsilon(g);
    const Pt middle = (a + b + c) * (1.0 / 3.0);
    for (CGraphCurve* line : *g.GetCurveList()) {
      const std::vector<CGraphPlace*>& places = *line->GetPlaceList();
      ASSERT_EQ(places.size(), 2u);
      EXPECT_EQ(places[0]->t, places[1]->t);
      EXPECT_LT(std::hypot(places[0]->point.x - middle.x, places[0]->point.y - middle.y), 0.5 * e);
    }
    EXPECT_NEAR((*ab->GetPlaceList())[0]->point.x, middle.x, 1e-12);
    EXPECT_TRUE(testing_graph::IsValidGraph(g));
  }
  // Every side longer than the tolerance: a triangle of its own.
  CSearchGraph g;
  const double e = g.GetDistEpsilon();
  const Pt a(0, 0), b(3 * e, 0), c(1.5 * e, 2.5 * e);
  CGraphCurve* ab = g.AddLine(Pt(-5, 0), Pt(5, 0));
  g.AddLine(a + (a - c) * 2000.0, c + (c - a) * 2000.0);
  g.AddLine(b + (b - c) * 2000.0, c + (c - b) * 2000.0);
  const std::vector<PlaceRow> before = Snapshot(g);
  Access::CheckPlacesInDisEpsilon(g);
  EXPECT_EQ(Snapshot(g), before);
  EXPECT_EQ(ab->GetPlaceList()->size(), 2u);
}

// Two polylines drawn side by side, 0.6 x the tolerance apart and shifted
// along each other by about the tolerance: each end lies within the
// tolerance of the other line but 1.14 x it from the other end, and intake
// pairs the ends.  The repair moves both places of each such crossing to
// where the lines pass nearest the middle, so that pieces meeting there
// end within the tolerance of each other.
TEST(TwinPlaces, EndsSideBySideAreBroughtWithinTheTolerance) {
  CSearchGraph g;
  const double e = g.GetDistEpsilon();
  const Pt a(0, 0), b(0.3 * e, 1.1 * e);
  const Pt down(0.3, -0.954);
  g.AddLine(Pt(0, 1), a);
  g.AddLine(a, a + down);
  g.AddLine(b, b + down);
  auto farthestTwins = [&g]() {
    double d = 0.0;
    for (CGraphCurve* c : *g.GetCurveList()) {
      for (const CGraphPlace* p : *c->GetPlaceList()) {
        if (p->twin) d = std::max(d, std::hypot(p->point.x - p->twin->point.x, p->point.y - p->twin->point.y));
      }
    }
    return d;
  };
  ASSERT_GT(farthestTwins(), e);
  Access::CheckPlacesInDisEpsilon(g);
  EXPECT_LE(farthestTwins(), e);
  EXPECT_TRUE(testing_graph::IsValidGraph(g));
}

// Found by fuzzing: near-circular ellipses, an arc and lines meeting within
// the tolerance, searched, then picked in after one more arc: the joint
// corrections of the walks exchanged places near each other twice and left
// a place list out of order by more than the tolerance.
TEST(PlaceMerging, SearchesLeaveThePlacesInOrder) {
  CSearchGraph g;
  using qel::kTwoPi;
  const double kDeg = kTwoPi / 360.0;
  g.AddCurve(new CEllipArc2d(Pt(0, 0), Pt(1.0009, 0.001), 0.999, kTwoPi, 0), false);
  g.AddCurve(new CArc2d(Pt(-5e-4, 1.0 / 3.0), 2.0 / 3.0, 135 * kDeg, 90 * kDeg), false);
  g.AddLine(Pt(0, 1.0009), Pt(0.001, 0));
  g.AddLine(Pt(0, 1.0009), Pt(1, 0));
  g.AddLine(Pt(0, 1), Pt(1.0 / 3.0, 0));
  g.AddCurve(new CEllipArc2d(Pt(0, 0), Pt(1.0009, 0), 0.999, kTwoPi / 6, kTwoPi / 12), false);
  g.AddLine(Pt(0.1, 0.5), Pt(0.999999999999, 1.0009));
  std::vector<CPolygon*> regions;
  g.SearchPolygons(regions);
  for (CPolygon*& p : regions) g.FreePolygon(p);
  EXPECT_TRUE(testing_graph::IsValidGraph(g));
  g.AddCurve(new CArc2d(Pt(0.0011, 2), 0.999999999999, 720 * kDeg, 135 * kDeg), false);
  CSearchPolygon rec;
  g.SearchPolygon(Pt(0.5, 0), rec);
  rec.Free();
  EXPECT_TRUE(testing_graph::IsValidGraph(g));
}

TEST(PlaceEpsilon, IsTheLargestSpreadOfATwinPairAndAtLeastTheTolerance) {
  CSearchGraph g;
  const double eps = g.GetDistEpsilon();
  g.AddLine(Pt(0, 0), Pt(10, 0));
  g.AddLine(Pt(0, 5), Pt(10, 5));
  EXPECT_EQ(g.GetPlaceEpsilon(), eps);

  CGraphCurve* v1 = g.AddLine(Pt(2, -1), Pt(2, 6));
  g.AddLine(Pt(8, -1), Pt(8, 6));
  // Move one end of one crossing by 3 eps, as if the intersector had
  // reported it on a different point of that curve.
  CGraphPlace* p = PlaceAt(v1, Pt(2, 5));
  ASSERT_NE(p, nullptr);
  p->point.y += 3 * eps;
  EXPECT_NEAR(g.GetPlaceEpsilon(), 3 * eps, 1e-12);
  EXPECT_EQ(DealtPlaceCount(g), 0);
}

}  // namespace
}  // namespace qel
