// Places of crossing, touching, end-to-end and overlapping curves, and the
// rules of the place lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <random>
#include <utility>
#include <vector>

#include "graph/graph_fixtures.h"
#include "graph/graph_test_access.h"
#include "qel/equal_within.h"
#include "qel/kernel/curv_curv_int.h"

namespace qel {
namespace {

using namespace testing_graph;
using Access = SearchGraphTestAccess;

// Expects the single crossing of a and b at the given parameters, each
// place naming the other curve and the other place as its twin.
void ExpectOneCrossing(CGraphCurve* a, double ta, CGraphCurve* b, double tb, double tol) {
  ASSERT_EQ(a->GetPlaceList()->size(), 1u);
  ASSERT_EQ(b->GetPlaceList()->size(), 1u);
  CGraphPlace* pa = a->GetPlaceList()->front();
  CGraphPlace* pb = b->GetPlaceList()->front();
  EXPECT_NEAR(pa->t, ta, tol);
  EXPECT_NEAR(pb->t, tb, tol);
  EXPECT_EQ(pa->otherCurve, b);
  EXPECT_EQ(pb->otherCurve, a);
  EXPECT_EQ(pa->twin, pb);
  EXPECT_EQ(pb->twin, pa);
}

TEST(CrossingPlacesTest, TwoCrossingSegmentsGetOneTwinPlaceEach) {
  CSearchGraph g;
  std::vector<CGraphCurve*> c = AddSegments(g, {{0, 0, 10, 0}, {5, -5, 5, 5}});
  ExpectOneCrossing(c[0], 5.0, c[1], 5.0, 1e-9);
  EXPECT_NEAR(c[0]->GetPlaceList()->front()->point.x, 5.0, 1e-9);
  EXPECT_TRUE(IsValidGraph(g));
}

TEST(CrossingPlacesTest, CalPlaceCountsNewPlacesAndAFoundAgainCrossingOnce) {
  CLine2d* la = new CLine2d(P(0, 0), P(10, 0));
  CLine2d* lb = new CLine2d(P(5, -5), P(5, 5));
  CGraphCurve a, b;
  a.SetCurve(la);
  b.SetCurve(lb);
  const double eps = 1e-3;
  EXPECT_EQ(a.CalPlace(&b, eps), 1);
  EXPECT_EQ(a.CalPlace(&b, eps), 0);  // the same crossing again reuses both places
  ExpectOneCrossing(&a, 5.0, &b, 5.0, 1e-9);
  EXPECT_EQ(a.CalPlace(nullptr, eps), 0);
}

TEST(CrossingPlacesTest, SegmentsMeetingEndToEndGetPlacesAtTheirEnds) {
  CSearchGraph g;
  std::vector<CGraphCurve*> c = AddSegments(g, {{0, 0, 10, 0}, {10, 0, 10, 10}});
  ExpectOneCrossing(c[0], 10.0, c[1], 0.0, 1e-9);
}

TEST(CrossingPlacesTest, LineTouchingACircleGetsOnePlaceOnTheLowerHalf) {
  CSearchGraph g;
  g.AddCurve(new CArc2d(P(5, 5), 5.0), false);  // halves: upper then lower
  CGraphCurve* line = g.AddLine(P(0, 0), P(10, 0));
  CGraphCurve* lower = (*g.GetCurveList())[1];
  ASSERT_EQ(line->GetPlaceList()->size(), 1u);
  const CGraphPlace* p = line->GetPlaceList()->front();
  EXPECT_EQ(p->otherCurve, lower);
  EXPECT_NEAR(p->t, 5.0, g.GetDistEpsilon());
  EXPECT_NEAR(p->twin->t, 1.5 * M_PI * 5.0, g.GetDistEpsilon());
  EXPECT_TRUE(IsValidGraph(g));
}

TEST(CrossingPlacesTest, CollinearOverlapGivesPlacesAtTheEndsOfTheSharedStretch) {
  CSearchGraph g;
  std::vector<CGraphCurve*> c = AddSegments(g, {{0, 0, 10, 0}, {4, 0, 14, 0}});
  ASSERT_EQ(Ts(c[0]).size(), 2u);
  ASSERT_EQ(Ts(c[1]).size(), 2u);
  EXPECT_NEAR(Ts(c[0])[0], 4.0, 1e-9);
  EXPECT_NEAR(Ts(c[0])[1], 10.0, 1e-9);
  EXPECT_NEAR(Ts(c[1])[0], 0.0, 1e-9);
  EXPECT_NEAR(Ts(c[1])[1], 6.0, 1e-9);
  EXPECT_EQ((*c[0]->GetPlaceList())[0]->twin, (*c[1]->GetPlaceList())[0]);
  EXPECT_EQ((*c[0]->GetPlaceList())[1]->twin, (*c[1]->GetPlaceList())[1]);
  EXPECT_TRUE(IsValidGraph(g));
}

TEST(CrossingPlacesTest, ThreeCurvesThroughOnePointKeepTheOrderTheyWereFound) {
  CSearchGraph g;
  std::vector<CGraphCurve*> c = AddSegments(g, {{0, 0, 10, 0}, {5, -5, 5, 5}, {0, -5, 10, 5}});
  // The first curve meets the second, then the third, at the same t.
  ASSERT_EQ(Others(c[0]), (std::vector<CGraphCurve*>{c[1], c[2]}));
  EXPECT_NEAR(Ts(c[0])[0], 5.0, 1e-9);
  EXPECT_NEAR(Ts(c[0])[1], 5.0, 1e-9);
  EXPECT_EQ(Others(c[1]), (std::vector<CGraphCurve*>{c[0], c[2]}));
  EXPECT_EQ(c[2]->GetPlaceList()->size(), 2u);
  EXPECT_TRUE(IsValidGraph(g));
}

TEST(CrossingPlacesTest, CurveFarFromTheOthersIsIndexedWithoutPlaces) {
  CSearchGraph g;
  std::vector<CGraphCurve*> c = AddSegments(g, {{0, 0, 10, 0}, {0, 1, 10, 1}});
  EXPECT_TRUE(c[1]->GetPlaceList()->empty());
  EXPECT_TRUE(c[1]->GetIsCalCrsPlace());
  EXPECT_TRUE(c[1]->GetIsCalBox());
  EXPECT_EQ(Access::Indexed(g).size(), 2u);
  EXPECT_DOUBLE_EQ(c[1]->GetBox().minY, 1 - g.GetDistEpsilon() * 0.5);
}

// Segments that cross on a grid: intake must find, through the index, every
// pair that a brute-force intersection of all pairs finds.
TEST(CrossingPlacesTest, IntakeFindsEveryPairThatIntersectsByBruteForce) {
  std::mt19937 rng(4242);
  std::uniform_real_distribution<double> pos(0.0, 100.0);
  std::uniform_real_distribution<double> ang(0.0, 2 * M_PI);
  CSearchGraph g;
  for (int i = 0; i < 300; ++i) {
    const double x = pos(rng), y = pos(rng), a = ang(rng);
    if (i % 4 == 0) {
      g.AddCurve(new CArc2d(P(x, y), 3.0, a, a + 2.0), false);
    } else {
      g.AddLine(P(x, y), P(x + 8 * std::cos(a), y + 8 * std::sin(a)));
    }
  }
  ASSERT_TRUE(IsValidGraph(g));
  const std::vector<CGraphCurve*>& cs = *g.GetCurveList();
  CCurvCurvIntersector intersector;
  intersector.distEpsilon = g.GetDistEpsilon();
  int pairs = 0;
  for (size_t i = 0; i < cs.size(); ++i) {
    for (size_t j = i + 1; j < cs.size(); ++j) {
      CCurvCurvInt* list = nullptr;
      const int n = intersector.Intersect(cs[i]->curve, cs[j]->curve, &list);
      intersector.ClearCurvCurvInt(list);
      bool named = false;
      for (const CGraphPlace* p : *cs[j]->GetPlaceList()) named = named || p->otherCurve == cs[i];
      ASSERT_EQ(named, n > 0) << "curves " << i << " and " << j;
      pairs += n > 0;
    }
  }
  EXPECT_GT(pairs, 100);
}

// ---- Place lists ----------------------------------------------------------

CGraphPlace* NewPlace(double t, CGraphCurve* other) {
  CGraphPlace* p = new CGraphPlace();
  p->t = t;
  p->otherCurve = other;
  return p;
}

TEST(PlaceListTest, AddPlaceToCurveMergesOnlyPlacesCrossingTheSameCurve) {
  CGraphCurve c, x, y;
  const double tol = 1e-3;
  CGraphPlace* first = NewPlace(1.0, &x);
  EXPECT_EQ(c.AddPlaceToCurve(first, tol), first);

  CGraphPlace* otherCurve = NewPlace(1.0 + 0.5 * tol, &y);
  EXPECT_EQ(c.AddPlaceToCurve(otherCurve, tol), otherCurve);  // a second place
  CGraphPlace* sameCurve = NewPlace(1.0 + 0.5 * tol, &x);
  EXPECT_EQ(c.AddPlaceToCurve(sameCurve, tol), first);  // the existing one
  delete sameCurve;

  CGraphPlace* equalT = NewPlace(1.0, &y);  // equal t goes after the earlier ones
  EXPECT_EQ(c.AddPlaceToCurve(equalT, 0.0), equalT);
  CGraphPlace* before = NewPlace(0.5, &x);
  c.AddPlaceToCurve(before, tol);
  EXPECT_EQ(*c.GetPlaceList(), (std::vector<CGraphPlace*>{before, first, equalT, otherCurve}));
}

TEST(PlaceListTest, AddPlaceToCurveComparesNoFurtherThanTheFirstLaterPlace) {
  CGraphCurve c, x, y, z;
  const double tol = 1e-3;
  c.AddPlaceToCurve(NewPlace(1.0, &y), tol);
  c.AddPlaceToCurve(NewPlace(1.0001, &z), tol);
  c.AddPlaceToCurve(NewPlace(1.0002, &x), tol);
  ASSERT_EQ(c.GetPlaceList()->size(), 3u);
  // Within tol of the place crossing x, but the walk stops at 1.0001.
  CGraphPlace* p = NewPlace(1.00005, &x);
  EXPECT_EQ(c.AddPlaceToCurve(p, tol), p);
  EXPECT_EQ((*c.GetPlaceList())[1], p);
}

TEST(PlaceListTest, ZeroToleranceMeansARelativeTolerance) {
  CGraphCurve c, x;
  constexpr double kFloor = qel::kRelativeTolFloor;
  struct Case {
    double existing, added;
    bool merged;
  } cases[] = {
      {1e6, 1e6 + 0.5 * kFloor * 1e6, true},  // within the floor relative to 1e6
      {1e6, 1e6 + 2 * kFloor * 1e6, false},
      {0.0, 0.5 * kFloor, true},  // the floor itself, absolute
      {0.0, 2 * kFloor, false},
  };
  for (const Case& k : cases) {
    CGraphCurve curve;
    CGraphPlace* e = NewPlace(k.existing, &x);
    curve.AddPlaceToCurve(e, 0.0);
    CGraphPlace* p = NewPlace(k.added, &x);
    CGraphPlace* got = curve.AddPlaceToCurve(p, 0.0);
    EXPECT_EQ(got == e, k.merged) << k.existing << " vs " << k.added;
    if (got != p) delete p;
  }
}

TEST(PlaceListTest, CountAndDeleteFindPlacesByParameterAndByAddress) {
  CGraphCurve c, x, y;
  c.AddPlaceToCurve(NewPlace(2.0, &x), 0.0);
  c.AddPlaceToCurve(NewPlace(2.0, &y), 0.0);
  c.AddPlaceToCurve(NewPlace(2.5, &x), 0.0);
  EXPECT_EQ(c.GetPlaceCountOfT(2.0, 0.0), 2);
  EXPECT_EQ(c.GetPlaceCountOfT(2.0, 0.25), 2);
  EXPECT_EQ(c.GetPlaceCountOfT(2.0, 0.5), 3);  // inclusive
  EXPECT_EQ(c.GetPlaceCountOfT(2.5, 0.5), 3);

  CGraphPlace stranger;
  c.DeletePlace(&stranger);  // not on the list: nothing happens
  EXPECT_EQ(c.GetPlaceList()->size(), 3u);
  c.DeletePlace((*c.GetPlaceList())[1]);
  EXPECT_EQ(Others(&c), (std::vector<CGraphCurve*>{&x, &x}));
}

// The list as the plain scan from the front builds it: the reference for the
// bisecting insert, on a list in order and on one out of order.
CGraphPlace* ScanInsert(std::vector<CGraphPlace*>& list, CGraphPlace* place, double tol) {
  auto it = list.begin();
  for (; it != list.end(); ++it) {
    if (std::fabs(place->t - (*it)->t) <= tol && (*it)->otherCurve == place->otherCurve) return *it;
    if ((*it)->t > place->t) break;
  }
  list.insert(it, place);
  return place;
}

void ExpectIndicesRight(CGraphCurve& c) {
  const std::vector<CGraphPlace*>& list = *c.GetPlaceList();
  for (std::size_t i = 0; i < list.size(); ++i) {
    ASSERT_EQ(list[i]->listIndex, i);
    ASSERT_EQ(c.IndexOfPlace(list[i]), static_cast<std::ptrdiff_t>(i));
  }
}

TEST(PlaceListTest, InsertMatchesTheScanFromTheFrontAndKeepsIndicesRight) {
  const double tol = 1e-3;
  CGraphCurve others[3];
  for (bool disorder : {false, true}) {
    CGraphCurve c;
    std::vector<CGraphPlace*> reference;
    std::mt19937 rng(disorder ? 11 : 7);
    // Parameters on a grid of half the tolerance, so that many coincide or
    // lie within the tolerance of each other.
    std::uniform_int_distribution<int> step(0, 40), which(0, 2);
    for (int i = 0; i < 400; ++i) {
      if (disorder && i == 200) {
        // Places moved along the curve from outside, as a repair does.
        std::vector<CGraphPlace*>& list = *c.GetPlaceList();
        std::swap(list[3], list[list.size() - 4]);
        c.PlacesRearranged();
        reference = list;
        ASSERT_FALSE(c.IsPlaceListSorted());
      }
      const double t = step(rng) * 0.5 * tol;
      CGraphCurve* other = &others[which(rng)];
      CGraphPlace* mine = NewPlace(t, other);
      CGraphPlace refPlace = *mine;
      CGraphPlace* want = ScanInsert(reference, &refPlace, tol);
      CGraphPlace* got = c.AddPlaceToCurve(mine, tol);
      if (want == &refPlace) {
        ASSERT_EQ(got, mine);
        *std::find(reference.begin(), reference.end(), &refPlace) = mine;
      } else {
        ASSERT_EQ(got, want);
        delete mine;
      }
      ASSERT_EQ(*c.GetPlaceList(), reference) << "insert " << i;
      // Every few inserts a place goes again.
      if (i % 7 == 6) {
        CGraphPlace* gone = reference[reference.size() / 2];
        reference.erase(reference.begin() + static_cast<std::ptrdiff_t>(reference.size() / 2));
        c.DeletePlace(gone);
      }
      ExpectIndicesRight(c);
    }
  }
}

TEST(PlaceListTest, StaleIndexIsFoundBySearchAndWrittenAgain) {
  CGraphCurve c, x;
  for (double t : {1.0, 2.0, 3.0}) c.AddPlaceToCurve(NewPlace(t, &x), 0.0);
  std::vector<CGraphPlace*>& list = *c.GetPlaceList();
  std::swap(list[0], list[2]);  // rearranged from outside, not announced
  EXPECT_EQ(c.IndexOfPlace(list[0]), 0);
  ExpectIndicesRight(c);
  c.SwapPlaces(0, 2);
  ExpectIndicesRight(c);
  CGraphPlace stranger;
  EXPECT_EQ(c.IndexOfPlace(&stranger), -1);
  EXPECT_EQ(c.IndexOfPlace(nullptr), -1);
}

}  // namespace
}  // namespace qel
