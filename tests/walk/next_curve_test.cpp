// Neighbouring places along a curve and the choice of the next piece:
// chained positions, dealt places, dead ends and the thin-loop test.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "qel/equal_within.h"
#include "support/search_graph_test_access.h"
#include "support/walk_drawing.h"

namespace qel {
namespace {

using qel_test::Arc;
using qel_test::DealtPlaceCount;
using qel_test::Piece;
using qel_test::PlaceAt;
using qel_test::Pt;
using Access = SearchGraphTestAccess;

// A base line along y = 0 crossed by fan lines rising from it.  Three of
// them start at x = 1, 1 + 0.6 tol and 1 + 1.2 tol: each is within the
// tolerance of the one before, so the three places form one position,
// although the first and the last are farther apart than the tolerance.
// Single crossings lie at x = 0.2, 5 and 8.
struct ChainedPlaces : ::testing::Test {
  CSearchGraph g;
  double tol = 0;
  CGraphCurve* base = nullptr;
  CGraphPlace* before = nullptr;
  CGraphPlace* run[3] = {nullptr, nullptr, nullptr};
  CGraphPlace* at5 = nullptr;
  CGraphPlace* at8 = nullptr;

  void SetUp() override {
    tol = g.GetDistEpsilon();
    base = g.AddLine(Pt(0, 0), Pt(10, 0));
    auto rise = [&](double x, double dx) { g.AddLine(Pt(x, 0), Pt(x + dx, 10)); };
    rise(0.2, 0);
    const double xs[3] = {1.0, 1.0 + 0.6 * tol, 1.0 + 1.2 * tol};
    const double leans[3] = {-8, 0, 8};
    for (int i = 0; i < 3; ++i) rise(xs[i], leans[i]);
    rise(5, 0);
    rise(8, 0);
    std::vector<CGraphPlace*>& places = *base->GetPlaceList();
    ASSERT_EQ(places.size(), 6u);
    before = places[0];
    for (int i = 0; i < 3; ++i) run[i] = places[1 + i];
    at5 = places[4];
    at8 = places[5];
    ASSERT_NEAR(run[2]->t - run[0]->t, 1.2 * tol, 1e-9);
  }
};

TEST_F(ChainedPlaces, ChainedRunIsOnePositionBothWays) {
  for (CGraphPlace* p : run) {
    EXPECT_EQ(Access::GetForwardsPlace(g, base, p), at5);
    EXPECT_EQ(Access::GetBackwardsPlace(g, base, p), before);
  }
  EXPECT_EQ(Access::GetForwardsPlace(g, base, at8), nullptr);
  EXPECT_EQ(Access::GetBackwardsPlace(g, base, before), nullptr);
  // A place of another curve is not found on this one.
  CGraphPlace* foreign = (*g.GetCurveList())[1]->GetPlaceList()->front();
  EXPECT_EQ(Access::GetForwardsPlace(g, base, foreign), nullptr);
}

// A position of many places, as copies of one curve make it: from every
// one of them the step leaves the whole run, in both directions, however
// far into it the place stands.
TEST(PlaceNavigation, LongRunIsLeftFromEveryPlaceInIt) {
  CSearchGraph g;
  const double tol = g.GetDistEpsilon();
  CGraphCurve* base = g.AddLine(Pt(0, 0), Pt(10, 0));
  g.AddLine(Pt(1, 0), Pt(1, 10));
  constexpr int kRun = 41;
  for (int i = 0; i < kRun; ++i) g.AddLine(Pt(3 + i * tol / 100, 0), Pt(3 + i * tol / 100 + i - 20, 10));
  g.AddLine(Pt(6, 0), Pt(6, 10));
  std::vector<CGraphPlace*>& places = *base->GetPlaceList();
  ASSERT_EQ(places.size(), static_cast<size_t>(kRun + 2));
  for (int i = 1; i <= kRun; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Access::GetForwardsPlace(g, base, places[i]), places[kRun + 1]);
    EXPECT_EQ(Access::GetBackwardsPlace(g, base, places[i]), places[0]);
  }
  EXPECT_EQ(Access::GetForwardsPlace(g, base, places[0]), places[1]);
  EXPECT_EQ(Access::GetBackwardsPlace(g, base, places[kRun + 1]), places[kRun]);
}

TEST_F(ChainedPlaces, DealtPlacesArePassedOverOnlyWithinTheNextPosition) {
  // The next position from `before` is the run: its first free place counts.
  run[0]->SetIsPlaceDealed(true);
  EXPECT_EQ(Access::GetForwardsPlace(g, base, before), run[1]);
  // The whole run dealt: there is no forward place, although 5 and 8 are free.
  run[1]->SetIsPlaceDealed(true);
  run[2]->SetIsPlaceDealed(true);
  EXPECT_EQ(Access::GetForwardsPlace(g, base, before), nullptr);
  // A dealt single place next: nothing either.
  at5->SetIsPlaceDealed(true);
  EXPECT_EQ(Access::GetForwardsPlace(g, base, run[0]), nullptr);
  EXPECT_EQ(Access::GetBackwardsPlace(g, base, at8), nullptr);
}

TEST_F(ChainedPlaces, SamePlaceListGivesPlaceThenLaterThenEarlier) {
  std::vector<CGraphPlace*> out{at8};  // not cleared first
  Access::GetSamePlaceList(g, base, run[1], out);
  EXPECT_EQ(out, (std::vector<CGraphPlace*>{at8, run[1], run[2], run[0]}));
  out.clear();
  Access::GetSamePlaceList(g, base, at5, out);
  EXPECT_EQ(out, std::vector<CGraphPlace*>{at5});
}

// A base line along y = 0 crossed at x = 5 by four lines through one point,
// as copies meet, and by one line 0.8 tol to the side `side`: within the
// tolerance of the four, beyond half of it.  Single crossings at 2 and 8.
struct CopiesJunction {
  CSearchGraph g;
  double tol = 0;
  CGraphCurve* base = nullptr;
  std::vector<CGraphPlace*> places;  // along the base line
  CGraphPlace* four[4] = {};
  CGraphPlace* beside = nullptr;

  explicit CopiesJunction(double side) {
    tol = g.GetDistEpsilon();
    base = g.AddLine(Pt(0, 0), Pt(10, 0));
    g.AddLine(Pt(2, 0), Pt(2, 10));
    for (const double lean : {-3.0, -1.0, 1.0, 3.0}) g.AddLine(Pt(5, 0), Pt(5 + lean, 10));
    const double x = 5 + side * 0.8 * tol;
    g.AddLine(Pt(x, 0), Pt(x, 10));
    g.AddLine(Pt(8, 0), Pt(8, 10));
    places = *base->GetPlaceList();
    const std::size_t first = side > 0 ? 1 : 2;
    for (std::size_t i = 0; i < 4; ++i) four[i] = places.at(first + i);
    beside = places.at(side > 0 ? 5 : 1);
  }
};

TEST(CopiesJunction, DealtPlacesOfOneParameterArePassedOverWithinThePosition) {
  // Walked towards the four, the line beside them lies beyond; walked the
  // other way, it comes first and the position holds what lies within the
  // tolerance of it.
  for (const double side : {1.0, -1.0}) {
    SCOPED_TRACE(side);
    CopiesJunction j(side);
    ASSERT_EQ(j.places.size(), 7u);
    CGraphPlace* from = side > 0 ? j.places.front() : j.places.back();
    CGraphPlace* back = side > 0 ? j.places.back() : j.places.front();
    const auto next = [&](CGraphPlace* p) {
      return p == from
                 ? (side > 0 ? Access::GetForwardsPlace(j.g, j.base, p) : Access::GetBackwardsPlace(j.g, j.base, p))
                 : (side > 0 ? Access::GetBackwardsPlace(j.g, j.base, p) : Access::GetForwardsPlace(j.g, j.base, p));
    };
    for (CGraphPlace* p : j.four) p->SetIsPlaceDealed(true);
    EXPECT_EQ(next(from), j.beside);
    j.beside->SetIsPlaceDealed(true);
    EXPECT_EQ(next(from), nullptr);
    EXPECT_EQ(next(back), nullptr);
    j.four[2]->SetIsPlaceDealed(false);
    EXPECT_EQ(next(from), j.four[2]);
    EXPECT_EQ(next(back), j.four[2]);
  }
}

TEST(CopiesJunction, PointsApartAreThoseOfTheJunctionList) {
  CopiesJunction j(1.0);
  for (CGraphPlace* at : {j.four[0], j.four[3], j.beside}) {
    std::vector<CGraphPlace*> list;
    Access::GetJunctionPlaceList(j.g, j.base, at, list);
    for (const double reach : {0.5 * j.tol, j.tol}) {
      SCOPED_TRACE(reach);
      std::set<std::pair<double, double>> want;
      for (const CGraphPlace* q : list) {
        if (!WithinDistance(q->point, at->point, reach)) want.insert({q->point.x, q->point.y});
      }
      std::vector<CVec2<double>> apart;
      Access::GetJunctionPointsApart(j.g, j.base, at, reach, apart);
      std::set<std::pair<double, double>> got;
      for (std::size_t k = 0; k < apart.size(); ++k) {
        got.insert({apart[k].x, apart[k].y});
        if (k > 0) {
          EXPECT_FALSE(apart[k] == apart[k - 1]);
        }
      }
      EXPECT_EQ(got, want);
      if (reach < j.tol) {
        EXPECT_FALSE(want.empty());  // the line beside is apart
      }
    }
  }
}

TEST_F(ChainedPlaces, CrossingPlaceAndOtherPlaceLookups) {
  CGraphCurve* middleFan = run[1]->otherCurve;
  CGraphCurve* lastFan = run[2]->otherCurve;
  // Compared with run[0]'s own parameter: run[1] is within tol, run[2] not.
  EXPECT_EQ(Access::GetCrsPlace(g, base, run[0], middleFan), run[1]);
  EXPECT_EQ(Access::GetCrsPlace(g, base, run[0], lastFan), nullptr);
  EXPECT_EQ(Access::GetCrsPlace(g, base, run[1], lastFan), run[2]);

  CGraphCurve* oc = nullptr;
  CGraphPlace* op = nullptr;
  Access::GetOtherPlace(g, nullptr, at5, &oc, &op);
  EXPECT_EQ(oc, at5->otherCurve);
  EXPECT_EQ(op, at5->twin);
  EXPECT_EQ(op->twin, at5);
}

TEST_F(ChainedPlaces, FindSamePointMatchesStartPointsWithinTolerance) {
  std::vector<CGraphCurveParam> pieces;
  EXPECT_EQ(Access::FindSamePoint(g, base, at5, pieces), pieces.end());
  pieces.push_back(CGraphCurveParam(base, before, run[0]));
  pieces.push_back(CGraphCurveParam(base, run[2], at5));
  pieces.push_back(CGraphCurveParam(base, at5, at8));
  // run[0] lies 1.2 tol from run[2]'s point: too far; run[1] 0.6 tol: close enough.
  EXPECT_EQ(Access::FindSamePoint(g, base, run[0], pieces), pieces.end());
  EXPECT_EQ(Access::FindSamePoint(g, base, run[1], pieces), pieces.begin() + 1);
  EXPECT_EQ(Access::FindSamePoint(g, base, at5, pieces), pieces.begin() + 2);
  // A place that is not on the curve named finds nothing.
  EXPECT_EQ(Access::FindSamePoint(g, run[1]->otherCurve, at5, pieces), pieces.end());
}

// Arriving at the end of the base line, which there meets a bar that has
// no other place: the crossing leads nowhere.
//
//           |  bar
//   ---+----+
//      |    |
TEST(GetNextCurve, DeadEndCrossingIsMarkedDealtAndNextKept) {
  CSearchGraph g;
  CGraphCurve* base = g.AddLine(Pt(0, 0), Pt(10, 0));
  g.AddLine(Pt(5, -5), Pt(5, 5));
  CGraphCurve* bar = g.AddLine(Pt(10, -5), Pt(10, 5));
  CGraphCurveParam cur = Piece(base, Pt(5, 0), Pt(10, 0));
  CGraphPlace* end = cur.endPlace;
  ASSERT_NE(end, nullptr);
  const CGraphCurveParam sentinel(base, cur.startPlace, cur.startPlace);
  CGraphCurveParam next = sentinel;
  EXPECT_FALSE(Access::GetNextCurve(g, cur, next, true));
  EXPECT_EQ(next.curve, sentinel.curve);
  EXPECT_EQ(next.startPlace, sentinel.startPlace);
  EXPECT_EQ(next.endPlace, sentinel.endPlace);
  EXPECT_EQ(cur.endPlace, end);
  EXPECT_TRUE(end->GetIsPlaceDealed());
  EXPECT_TRUE(PlaceAt(bar, Pt(10, 0))->GetIsPlaceDealed());
  EXPECT_EQ(DealtPlaceCount(g), 2);
  // Later calls of the same search skip the dealt crossing.
  cur.endPlace = end;
  EXPECT_FALSE(Access::GetNextCurve(g, cur, next, false));
  EXPECT_EQ(DealtPlaceCount(g), 2);
}

// Two arcs through (0, 0) and (10, 0), one bulging up by h, one down: a
// lens.  Arriving at (10, 0) along the upper arc, the lower one leads back
// to the start and closes a two-piece loop, which is refused when it is
// thinner than the tolerance.  The tolerance is raised after intake, which
// leaves the places as they were.
struct Lens {
  CSearchGraph g;
  CGraphCurve* upper = nullptr;
  CGraphCurve* lower = nullptr;
  double area = 0;
  double perimeter = 0;

  explicit Lens(double h) {
    // Circle through both ends with sagitta h: radius r, centre at depth r - h.
    const double half = 5.0;
    const double r = (half * half + h * h) / (2 * h);
    const double a = std::asin(half / r) / qel_test::kDeg;
    upper = g.AddCurve(Arc(5, h - r, r, 90 + a, 90 - a, false), false);
    lower = g.AddCurve(Arc(5, r - h, r, 270 - a, 270 + a, true), false);
    const double theta = 2 * std::asin(half / r);
    const double segment = 0.5 * r * r * (theta - std::sin(theta));
    area = 2 * segment;
    perimeter = 2 * r * theta;
  }
  CGraphCurveParam Arriving() { return Piece(upper, Pt(0, 0), Pt(10, 0)); }
};

TEST(GetNextCurve, ThinLoopTestAcceptsAWideLensAndRefusesANarrowOne) {
  Lens lens(1.0);
  ASSERT_NE(lens.upper, nullptr);
  ASSERT_NE(lens.lower, nullptr);
  ASSERT_EQ(lens.upper->GetPlaceList()->size(), 2u);
  const double meanWidth = lens.area / lens.perimeter;
  struct Case {
    const char* name;
    double tol;
    bool accepted;
  } cases[] = {
      {"wider than the tolerance", 0.5 * meanWidth, true},
      {"mean width below the tolerance", 2.0 * meanWidth, false},
      {"area below the tolerance squared", 1.1 * std::sqrt(lens.area), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lens.g.SetDistEpsilon(c.tol);
    CGraphCurveParam cur = lens.Arriving();
    CGraphCurveParam next;
    EXPECT_EQ(Access::GetNextCurve(lens.g, cur, next, true), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(next.curve, lens.lower);
      EXPECT_NEAR(next.endPlace->point.x, 0.0, 1e-9);
    }
    EXPECT_EQ(DealtPlaceCount(lens.g), 0);
  }
}

// A walker arrives at (10, 0) along the base line; a line goes on straight
// and a bar crosses there.  The continuation along the same curve is taken
// without the thin-loop test and must be beaten by a crossing candidate.
TEST(GetNextCurve, ContinuationAlongTheCurveIsTakenWhenNothingBeatsIt) {
  CSearchGraph g;
  CGraphCurve* base = g.AddLine(Pt(0, 0), Pt(20, 0));
  g.AddLine(Pt(5, -5), Pt(5, 5));
  g.AddLine(Pt(10, -5), Pt(10, 0));  // a stub on the right-hand side
  g.AddLine(Pt(9, -3), Pt(11, -3));  // gives the stub a piece
  g.AddLine(Pt(15, -5), Pt(15, 5));
  CGraphCurveParam cur = Piece(base, Pt(5, 0), Pt(10, 0));
  CGraphCurveParam next;
  // Leftmost: straight on beats the right turn down the stub.
  ASSERT_TRUE(Access::GetNextCurve(g, cur, next, true));
  EXPECT_EQ(next.curve, base);
  EXPECT_EQ(next.startPlace, PlaceAt(base, Pt(10, 0)));
  EXPECT_EQ(next.endPlace, PlaceAt(base, Pt(15, 0)));
  // Rightmost: the stub wins.
  cur = Piece(base, Pt(5, 0), Pt(10, 0));
  ASSERT_TRUE(Access::GetNextCurve(g, cur, next, false));
  EXPECT_NE(next.curve, base);
  EXPECT_NEAR(next.endPlace->point.y, -3.0, 1e-9);
}

}  // namespace
}  // namespace qel
