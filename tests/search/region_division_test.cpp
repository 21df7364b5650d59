// Division of one loop into its smallest regions, step by step, and the
// spike tests it relies on.
#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <string>
#include <vector>

#include "qel/kernel/arc2d.h"
#include "qel/kernel/curve2d.h"
#include "qel/kernel/line2d.h"
#include "result/result_drawing.h"
#include "search/region_division_test_access.h"
#include "support/walk_drawing.h"

namespace qel_test {
namespace {

using qel::CCurve2d;
using qel::CSearchPolygon;
using qel::RegionDivisionTestAccess;
using Access = RegionDivisionTestAccess;

// Twice the signed area of the polygon through the start points of the
// pieces: positive when the loop runs anticlockwise.
double ShoelaceOfStarts(const std::vector<CGraphCurveParam>& loop) {
  double a = 0.0;
  for (size_t i = 0; i < loop.size(); ++i) {
    const Pt p = loop[i].startPlace->point;
    const Pt q = loop[(i + 1) % loop.size()].startPlace->point;
    a += p.x * q.y - q.x * p.y;
  }
  return 0.5 * a;
}

// Each piece ends where the next one starts.
::testing::AssertionResult IsClosed(const std::vector<CGraphCurveParam>& loop, double tol) {
  for (size_t i = 0; i < loop.size(); ++i) {
    const Pt e = loop[i].endPlace->point;
    const Pt s = loop[(i + 1) % loop.size()].startPlace->point;
    if (std::hypot(e.x - s.x, e.y - s.y) > tol) return ::testing::AssertionFailure() << "gap after piece " << i;
  }
  return ::testing::AssertionSuccess();
}

CSearchPolygon Record(const std::vector<CGraphCurveParam>& loop) {
  CSearchPolygon rec;
  rec.curveParams = loop;
  return rec;
}

// What the all-regions search does after each division: the places of the
// records queued by it are opened again.
void OpenPlaces(std::list<CSearchPolygon>& work) {
  for (CSearchPolygon& r : work) {
    for (CGraphCurveParam& q : r.curveParams) {
      q.startPlace->SetIsPlaceDealed(false);
      q.endPlace->SetIsPlaceDealed(false);
    }
  }
}

TEST(DividePolygon, LoopOfOnePieceIsARegionAsItStands) {
  CSearchGraph g;
  AddPolyline(g, Rect(0, 0, 1, 1));
  Access::BeginSearch(g);
  std::vector<CSearchPolygon> regions;
  std::list<CSearchPolygon> work;
  Access::DividePolygon(g, Record({PieceBetween(g, Pt(0, 0), Pt(1, 0))}), regions, work);
  ASSERT_EQ(regions.size(), 1u);
  EXPECT_EQ(regions[0].curveParams.size(), 1u);
  EXPECT_TRUE(work.empty());
}

TEST(DividePolygon, SquareWithDiagonalSplitsOffTheUpperTriangleFirst) {
  CSearchGraph g;
  AddPolyline(g, Rect(0, 0, 1, 1));
  g.AddLine(Pt(0, 0), Pt(1, 1));
  Access::BeginSearch(g);
  const std::vector<CGraphCurveParam> square = LoopThrough(g, Rect(0, 0, 1, 1));
  ASSERT_TRUE(IsComplete(square));

  std::vector<CSearchPolygon> regions;
  std::list<CSearchPolygon> work;
  Access::DividePolygon(g, Record(square), regions, work);
  ASSERT_EQ(regions.size(), 1u);
  ASSERT_EQ(work.size(), 1u);
  // Finished: the lower right triangle, from the diagonal on.
  const std::vector<CGraphCurveParam>& lower = regions[0].curveParams;
  ASSERT_EQ(lower.size(), 3u);
  EXPECT_TRUE(IsClosed(lower, g.GetDistEpsilon()));
  EXPECT_NEAR(ShoelaceOfStarts(lower), 0.5, 1e-12);
  EXPECT_NEAR(lower[0].startPlace->point.x, 1.0, 1e-12);
  EXPECT_NEAR(lower[0].endPlace->point.x, 0.0, 1e-12);
  // Queued: the upper left triangle, anticlockwise.
  const std::vector<CGraphCurveParam>& upper = work.front().curveParams;
  ASSERT_EQ(upper.size(), 3u);
  EXPECT_TRUE(IsClosed(upper, g.GetDistEpsilon()));
  EXPECT_NEAR(ShoelaceOfStarts(upper), 0.5, 1e-12);

  OpenPlaces(work);
  CSearchPolygon queued = work.front();
  work.pop_front();
  Access::DividePolygon(g, queued, regions, work);
  EXPECT_EQ(regions.size(), 2u);
  EXPECT_TRUE(work.empty());
  EXPECT_EQ(regions[1].curveParams.size(), 3u);
}

TEST(DividePolygon, TwoPieceLoopThatCoversItselfIsDropped) {
  CSearchGraph g;
  const std::vector<Pt> across = {Pt(1, -1), Pt(1, 1), Pt(1.5, -1), Pt(1.5, 1)};
  CGraphCurve* base = g.AddLine(Pt(0, 0), Pt(2, 0));
  g.AddLine(across[0], across[1]);
  g.AddLine(across[2], across[3]);
  Access::BeginSearch(g);
  const std::vector<CGraphCurveParam> outAndBack = {Piece(base, Pt(1, 0), Pt(1.5, 0)),
                                                    Piece(base, Pt(1.5, 0), Pt(1, 0))};
  std::vector<CSearchPolygon> regions;
  std::list<CSearchPolygon> work;
  Access::DividePolygon(g, Record(outAndBack), regions, work);
  EXPECT_TRUE(regions.empty());
  EXPECT_TRUE(work.empty());
}

// The line from the corner leads the chord to the small square, round it
// and back: the small square is queued as a region of its own and kept,
// walked from outside, as an inner list of the large one, which is finished
// without the line.
TEST(DividePolygon, LoopHangingOnALineBecomesAnInnerListAndARegion) {
  CSearchGraph g;
  AddPolyline(g, Rect(0, 0, 10, 10));
  AddPolyline(g, Rect(4, 4, 6, 6));
  g.AddLine(Pt(0, 0), Pt(4, 4));
  Access::BeginSearch(g);
  const std::vector<CGraphCurveParam> square = LoopThrough(g, Rect(0, 0, 10, 10));
  ASSERT_TRUE(IsComplete(square));

  std::vector<CSearchPolygon> regions;
  std::list<CSearchPolygon> work;
  Access::DividePolygon(g, Record(square), regions, work);
  ASSERT_EQ(regions.size(), 1u);
  ASSERT_EQ(work.size(), 1u);
  const CSearchPolygon& large = regions[0];
  ASSERT_EQ(large.curveParams.size(), 4u);
  EXPECT_NEAR(ShoelaceOfStarts(large.curveParams), 100.0, 1e-9);
  ASSERT_EQ(large.loopCurveParams.size(), 1u);
  ASSERT_EQ(large.loopCurveParams[0].size(), 4u);
  EXPECT_TRUE(IsClosed(large.loopCurveParams[0], g.GetDistEpsilon()));
  EXPECT_NEAR(ShoelaceOfStarts(large.loopCurveParams[0]), -4.0, 1e-9);
  const std::vector<CGraphCurveParam>& small = work.front().curveParams;
  ASSERT_EQ(small.size(), 4u);
  EXPECT_NEAR(ShoelaceOfStarts(small), 4.0, 1e-9);
}

// ---- Spike tests ---------------------------------------------------------

// A base line cut at x = 1, 2, 3 by short verticals, a parallel line 0.5
// above it cut by the same verticals, and a circle whose upper half is cut
// by two verticals at x = 9 and x = 11.
struct SpikeDrawing {
  CSearchGraph g;
  CGraphCurve* base = nullptr;
  CGraphCurve* parallel = nullptr;
  CGraphCurve* vertical2 = nullptr;
  CGraphCurve* upperHalf = nullptr;
  CGraphCurve* lowerHalf = nullptr;
  Pt arc9;
  Pt arc11;

  SpikeDrawing() {
    base = g.AddLine(Pt(0, 0), Pt(4, 0));
    parallel = g.AddLine(Pt(0, 0.5), Pt(4, 0.5));
    for (int x = 1; x <= 3; ++x) {
      CGraphCurve* v = g.AddLine(Pt(x, -1), Pt(x, 1));
      if (x == 2) vertical2 = v;
    }
    g.AddCurve(new CArc2d(Pt(10, 0), 2), false);
    g.AddLine(Pt(9, -3), Pt(9, 3));
    g.AddLine(Pt(11, -3), Pt(11, 3));
    const double h = std::sqrt(3.0);
    arc9 = Pt(9, h);
    arc11 = Pt(11, h);
    for (CGraphCurve* c : *g.GetCurveList()) {
      if (c->curve->Type() == qel::kCurveArc && PlaceAt(c, arc9)) upperHalf = c;
      if (c->curve->Type() == qel::kCurveArc && PlaceAt(c, Pt(9, -h))) lowerHalf = c;
    }
  }
  CGraphCurveParam Base(double from, double to) { return Piece(base, Pt(from, 0), Pt(to, 0)); }
  CGraphCurveParam Arc(Pt from, Pt to) { return Piece(upperHalf, from, to); }
};

TEST(IsCurveParamOverlap, TellsHowAPieceRunsBackOverTheOneBefore) {
  SpikeDrawing d;
  ASSERT_NE(d.upperHalf, nullptr);
  const double tol = d.g.GetDistEpsilon();
  struct Case {
    const char* name;
    CGraphCurveParam a, b;
    bool overlap;
    int kind;
  };
  const std::vector<Case> cases = {
      // Straight pieces exactly on one line part by 0 and are found.
      {"BackOverTheSameStretchCoversIt", d.Base(1, 3), d.Base(3, 1), true, 2},
      {"BackOverPartOfItLiesWithinIt", d.Base(1, 3), d.Base(3, 2), true, 4},
      {"BackBeyondItsStartHoldsIt", d.Base(2, 3), d.Base(3, 1), true, 3},
      {"OnInTheSameDirectionIsNoSpike", d.Base(1, 2), d.Base(2, 3), false, 0},
      {"BackAlongAParallelLineIsNoSpike", d.Base(1, 3), Piece(d.parallel, Pt(3, 0.5), Pt(1, 0.5)), false, 0},
      {"ArcBackOverTheSameStretchCoversIt", d.Arc(d.arc11, d.arc9), d.Arc(d.arc9, d.arc11), true, 2},
      {"ArcBackBeyondItsStartHoldsIt", d.Arc(d.arc11, d.arc9), d.Arc(d.arc9, Pt(12, 0)), true, 3},
      {"ArcBackOverPartOfItLiesWithinIt", d.Arc(Pt(12, 0), d.arc9), d.Arc(d.arc9, d.arc11), true, 4},
      {"LineAgainstArcIsNoSpike", d.Base(1, 3), d.Arc(d.arc9, d.arc11), false, 0},
  };
  for (Case c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(IsComplete({c.a, c.b}));
    int kind = 0;
    EXPECT_EQ(Access::IsCurveParamOverlap(d.g, c.a, c.b, kind, tol), c.overlap);
    if (c.overlap) {
      EXPECT_EQ(kind, c.kind);
    }
  }
}

TEST(GetPieceSubCurve, KeepsTheCurvesOwnDirection) {
  SpikeDrawing d;
  struct Case {
    const char* name;
    CGraphCurveParam piece;
    Pt start, end;
  };
  const std::vector<Case> cases = {
      {"ForwardLinePiece", d.Base(1, 3), Pt(1, 0), Pt(3, 0)},
      {"ReversedLinePiece", d.Base(3, 1), Pt(1, 0), Pt(3, 0)},
      {"ReversedArcPiece", d.Arc(d.arc9, d.arc11), d.arc11, d.arc9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCurve2d* sub = Access::GetPieceSubCurve(c.piece);
    ASSERT_NE(sub, nullptr);
    EXPECT_NEAR(std::hypot(sub->StartPoint().x - c.start.x, sub->StartPoint().y - c.start.y), 0.0, 1e-9);
    EXPECT_NEAR(std::hypot(sub->EndPoint().x - c.end.x, sub->EndPoint().y - c.end.y), 0.0, 1e-9);
    sub->Free();
  }
  EXPECT_EQ(Access::GetPieceSubCurve(CGraphCurveParam()), nullptr);
}

TEST(CrossPlaceNear, TakesTheCrossingNearestThePoint) {
  SpikeDrawing d;
  ASSERT_NE(d.upperHalf, nullptr);
  ASSERT_NE(d.lowerHalf, nullptr);
  const double tol = d.g.GetDistEpsilon();
  // The halves of the circle meet at both its ends.
  for (const Pt end : {Pt(8, 0), Pt(12, 0)}) {
    const Pt beside(end.x, end.y + 0.5);
    EXPECT_EQ(Access::CrossPlaceNear(d.upperHalf, d.lowerHalf, beside, tol), PlaceAt(d.upperHalf, end, d.lowerHalf));
    EXPECT_EQ(Access::CrossPlaceNear(d.lowerHalf, d.upperHalf, beside, tol), PlaceAt(d.lowerHalf, end, d.upperHalf));
  }
  EXPECT_EQ(Access::CrossPlaceNear(d.base, d.parallel, Pt(2, 0), tol), nullptr);
}

TEST(JoinAtCrossPlaces, MovesBothEndsToTheCrossing) {
  SpikeDrawing d;
  const double tol = d.g.GetDistEpsilon();
  CGraphCurveParam a = d.Base(1, 3);
  CGraphCurveParam b(d.vertical2, PlaceAt(d.vertical2, Pt(2, 0.5)), PlaceAt(d.vertical2, Pt(2, 0)));
  ASSERT_TRUE(IsComplete({a, b}));
  ASSERT_TRUE(Access::JoinAtCrossPlaces(a, b, Pt(3, 0), tol));
  EXPECT_EQ(a.endPlace, PlaceAt(d.base, Pt(2, 0), d.vertical2));
  EXPECT_EQ(b.startPlace, PlaceAt(d.vertical2, Pt(2, 0), d.base));

  // The two parallel lines never cross: nothing changes.
  CGraphCurveParam c = d.Base(1, 3);
  CGraphCurveParam e = Piece(d.parallel, Pt(3, 0.5), Pt(1, 0.5));
  const CGraphCurveParam c0 = c;
  const CGraphCurveParam e0 = e;
  EXPECT_FALSE(Access::JoinAtCrossPlaces(c, e, Pt(1, 0), tol));
  EXPECT_EQ(c.endPlace, c0.endPlace);
  EXPECT_EQ(e.startPlace, e0.startPlace);
}

}  // namespace
}  // namespace qel_test
