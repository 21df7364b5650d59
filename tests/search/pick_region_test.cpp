// The region around a pick point, through the public search: the outline
// (anticlockwise), the loops cut off where it touches itself, the islands
// inside as holes, and a graph whose search state is clear afterwards.
// The scenarios of fixed drawings are text fixtures
// (tests/fixtures/pick_region); here are the kept piece lists, the record,
// a grid and random drawings.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <limits>
#include <string>
#include <vector>

#include "qel/graph_curve.h"
#include "qel/graph_curve_param.h"
#include "qel/graph_place.h"
#include "qel/kernel/arc2d.h"
#include "qel/kernel/coedge.h"
#include "qel/kernel/coedge_list.h"
#include "qel/kernel/constants.h"
#include "qel/kernel/curve2d.h"
#include "qel/kernel/polygon.h"
#include "qel/search_graph.h"
#include "qel/search_polygon.h"
#include "support/segment_drawing.h"

namespace {

using qel::CArc2d;
using qel::CGraphCurve;
using qel::CGraphCurveParam;
using qel::CGraphPlace;
using qel::CPolygon;
using qel::CSearchGraph;
using qel::CSearchPolygon;
using qel_test::AddSegs;
using qel_test::Box;
using qel_test::Pt;
using qel_test::SearchStateIsClear;
using qel_test::Seg;

using qel::kPi;
constexpr double kAreaTol = 1e-6;

void AddBox(CSearchGraph& g, double x0, double y0, double x1, double y1) { AddSegs(g, Box(x0, y0, x1, y1)); }

void AddCircle(CSearchGraph& g, double cx, double cy, double r) { g.AddCurve(new CArc2d(Pt(cx, cy), r), false); }

// Shoelace area over the start points of a piece list (exact for lines).
double PieceListArea(const std::vector<CGraphCurveParam>& pieces) {
  double twice = 0.0;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const Pt a = pieces[i].startPlace->point;
    const Pt b = pieces[(i + 1) % pieces.size()].startPlace->point;
    twice += a.x * b.y - b.x * a.y;
  }
  return twice / 2.0;
}

// Each piece ends where the next one starts, the last where the first does.
::testing::AssertionResult IsClosedChain(const std::vector<CGraphCurveParam>& pieces, double tol) {
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const Pt e = pieces[i].endPlace->point;
    const Pt s = pieces[(i + 1) % pieces.size()].startPlace->point;
    if (std::hypot(e.x - s.x, e.y - s.y) > tol) return ::testing::AssertionFailure() << "gap after piece " << i;
  }
  return ::testing::AssertionSuccess();
}

// Whether a coedge of the polygon starts within `tol` of x in x.
bool NearACornerInX(CPolygon* polygon, double x, double tol) {
  for (int i = 0; i < polygon->LoopCount(); ++i) {
    qel::CLoop* loop = polygon->GetLoop(i);
    for (int k = 0; k < loop->CoedgeCount(); ++k) {
      if (std::fabs(loop->GetCoedge(k)->GetCurve()->StartPoint().x - x) <= tol) return true;
    }
  }
  return false;
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

void UnitSquare(CSearchGraph& g) { AddBox(g, 0, 0, 1, 1); }
void SquareInSquare(CSearchGraph& g) {
  AddBox(g, 0, 0, 4, 4);
  AddBox(g, 1, 1, 3, 3);
}
// A diamond whose left corner touches the big square's left side at (0, 2).
void SquareTouchedFromInside(CSearchGraph& g) {
  AddBox(g, 0, 0, 4, 4);
  AddSegs(g, {{0, 2, 1, 1}, {1, 1, 2, 2}, {2, 2, 1, 3}, {1, 3, 0, 2}});
}

TEST(PickRegionPieces, KeptListsHoldTheOutlineAndTheReversedIsland) {
  CSearchGraph g;
  g.keepPieceLists = true;
  SquareInSquare(g);
  CSearchPolygon rec;
  ASSERT_TRUE(g.SearchPolygon(Pt(0.5, 0.5), rec));
  const double tol = g.GetDistEpsilon();
  ASSERT_EQ(rec.curveParams.size(), 4u);
  EXPECT_TRUE(IsClosedChain(rec.curveParams, tol));
  EXPECT_NEAR(PieceListArea(rec.curveParams), 16.0, kAreaTol);
  ASSERT_EQ(rec.loopCurveParams.size(), 1u);
  ASSERT_EQ(rec.loopCurveParams[0].size(), 4u);
  EXPECT_TRUE(IsClosedChain(rec.loopCurveParams[0], tol));
  // The island's outline runs the other way round as a hole.
  EXPECT_NEAR(PieceListArea(rec.loopCurveParams[0]), -4.0, kAreaTol);
  EXPECT_TRUE(SearchStateIsClear(g));
  rec.Free();
}

TEST(PickRegionPieces, LoopCutOffAtATouchingCornerComesFirstAmongTheInnerLists) {
  CSearchGraph g;
  g.keepPieceLists = true;
  SquareTouchedFromInside(g);
  CSearchPolygon rec;
  ASSERT_TRUE(g.SearchPolygon(Pt(3, 0.5), rec));
  const double tol = g.GetDistEpsilon();
  ASSERT_EQ(rec.curveParams.size(), 5u);
  EXPECT_TRUE(IsClosedChain(rec.curveParams, tol));
  EXPECT_NEAR(PieceListArea(rec.curveParams), 16.0, kAreaTol);
  // The diamond, walked clockwise by the leftmost turns, and no hole: the
  // diamond meets the outline, so the hole search leaves it alone.
  ASSERT_EQ(rec.loopCurveParams.size(), 1u);
  ASSERT_EQ(rec.loopCurveParams[0].size(), 4u);
  EXPECT_TRUE(IsClosedChain(rec.loopCurveParams[0], tol));
  EXPECT_NEAR(PieceListArea(rec.loopCurveParams[0]), -2.0, kAreaTol);
  rec.Free();
}

TEST(PickRegionPieces, SearchesInARowGiveTheSameRegion) {
  CSearchGraph g;
  SquareInSquare(g);
  for (int i = 0; i < 3; ++i) {
    CSearchPolygon rec;
    ASSERT_TRUE(g.SearchPolygon(Pt(2, 3.5), rec));
    EXPECT_NEAR(rec.polygon->Area(), 12.0, kAreaTol);
    EXPECT_EQ(rec.polygon->LoopCount(), 2);
    rec.Free();
  }
}

TEST(PickRegionRecord, PreviousPolygonIsDroppedNotReleased) {
  CSearchGraph g;
  UnitSquare(g);
  CSearchPolygon rec;
  ASSERT_TRUE(g.SearchPolygon(Pt(0.5, 0.5), rec));
  CPolygon* first = rec.polygon;
  ASSERT_TRUE(g.SearchPolygon(Pt(0.5, 0.5), rec));
  EXPECT_NE(rec.polygon, first);
  // Still alive: the caller owns it.
  EXPECT_NEAR(first->Area(), 1.0, kAreaTol);
  first->Free();
  rec.Free();
}

TEST(PickRegionRecord, EarlyReturnsLeaveTheRecordEmpty) {
  CSearchGraph g;
  g.keepPieceLists = true;
  UnitSquare(g);
  CSearchPolygon rec;
  ASSERT_TRUE(g.SearchPolygon(Pt(0.5, 0.5), rec));
  CPolygon* held = rec.polygon;
  for (const Pt& p : {Pt(kNaN, kNaN), Pt(kInf, 0.5), Pt(0.5, 7)}) {
    EXPECT_FALSE(g.SearchPolygon(p, rec));
    EXPECT_EQ(rec.polygon, nullptr);
    EXPECT_TRUE(rec.curveParams.empty());
    EXPECT_TRUE(rec.loopCurveParams.empty());
  }
  held->Free();
}

TEST(PickRegionRecord, PointOnTheBoxBorderIsSearched) {
  CSearchGraph g;
  SquareInSquare(g);
  const qel::CBox2<double> b = g.GetBoundingBox();
  CSearchPolygon rec;
  ASSERT_TRUE(g.SearchPolygon(Pt(2, b.maxY), rec));
  EXPECT_NEAR(rec.polygon->Area(), 12.0, kAreaTol);
  rec.Free();
}

TEST(PickRegionGrid, EveryCellOfAGridIsItsOwnRegion) {
  constexpr int kCells = 6;
  CSearchGraph g;
  for (int i = 0; i <= kCells; ++i) {
    g.AddLine(Pt(0, i), Pt(kCells, i));
    g.AddLine(Pt(i, 0), Pt(i, kCells));
  }
  for (int x = 0; x < kCells; ++x) {
    for (int y = 0; y < kCells; ++y) {
      CSearchPolygon rec;
      ASSERT_TRUE(g.SearchPolygon(Pt(x + 0.3, y + 0.6), rec)) << x << ", " << y;
      ASSERT_EQ(rec.polygon->LoopCount(), 1);
      EXPECT_EQ(rec.polygon->GetLoop(0)->CoedgeCount(), 4);
      EXPECT_NEAR(rec.polygon->Area(), 1.0, kAreaTol);
      EXPECT_TRUE(g.PolygonContainPoint(rec.polygon, Pt(x + 0.5, y + 0.5)));
      rec.Free();
    }
  }
  EXPECT_TRUE(SearchStateIsClear(g));
}

// On tangled drawings of segments and arcs, with dead ends and near
// misses: whatever is found holds its pick point and runs anticlockwise,
// and the search leaves its state clear.
TEST(PickRegionRandom, FoundRegionsHoldTheirPickPointsOnTangledDrawings) {
  std::mt19937 rng(99);
  std::uniform_real_distribution<double> coord(0.0, 10.0);
  std::uniform_real_distribution<double> len(2.0, 7.0);
  std::uniform_real_distribution<double> angle(0.0, 2 * kPi);
  int found = 0;
  for (int drawing = 0; drawing < 20; ++drawing) {
    CSearchGraph g;
    for (int i = 0; i < 50; ++i) {
      const Pt a(coord(rng), coord(rng));
      const double l = len(rng);
      const double w = angle(rng);
      g.AddLine(a, Pt(a.x + l * std::cos(w), a.y + l * std::sin(w)));
    }
    for (int i = 0; i < 4; ++i) {
      const double a0 = angle(rng);
      g.AddCurve(new CArc2d(Pt(coord(rng), coord(rng)), 0.5 + len(rng) / 4, a0, a0 + 2.5), false);
    }
    for (int pick = 0; pick < 30; ++pick) {
      const Pt p(coord(rng), coord(rng));
      CSearchPolygon rec;
      const bool ok = g.SearchPolygon(p, rec);
      ASSERT_TRUE(SearchStateIsClear(g));
      if (!ok) continue;
      ++found;
      EXPECT_TRUE(g.PolygonIncludePoint(rec.polygon, p));
      EXPECT_GT(rec.polygon->GetLoop(0)->Area(), 0.0);
      rec.Free();
    }
  }
  EXPECT_GT(found, 100);
}

// In an arrangement of lines drawn across a square, with circles among
// them, every face is bounded without dead ends: any point well inside a
// region found finds the same region again.
TEST(PickRegionRandom, EveryPointOfAFaceFindsThatFace) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> side(0.0, 10.0);
  std::uniform_real_distribution<double> radius(0.3, 2.0);
  // A point on side k of the square [0, 10]^2, pushed one unit outwards.
  auto onSide = [&](int k) {
    const double s = side(rng);
    switch (k) {
      case 0: return Pt(s, -1);
      case 1: return Pt(11, s);
      case 2: return Pt(s, 11);
      default: return Pt(-1, s);
    }
  };
  int compared = 0;
  for (int drawing = 0; drawing < 20; ++drawing) {
    CSearchGraph g;
    for (int i = 0; i < 12; ++i) {
      const int k = static_cast<int>(rng() % 4);
      g.AddLine(onSide(k), onSide((k + 1 + static_cast<int>(rng() % 3)) % 4));
    }
    for (int i = 0; i < 3; ++i) AddCircle(g, side(rng), side(rng), radius(rng));
    const double tol = g.GetDistEpsilon();
    for (int pick = 0; pick < 20; ++pick) {
      const Pt p(side(rng), side(rng));
      CSearchPolygon rec;
      if (!g.SearchPolygon(p, rec)) continue;
      ASSERT_TRUE(g.PolygonIncludePoint(rec.polygon, p));
      EXPECT_GT(rec.polygon->GetLoop(0)->Area(), 0.0);
      for (int i = 1; i < rec.polygon->LoopCount(); ++i) EXPECT_LT(rec.polygon->GetLoop(i)->Area(), 0.0);
      // Not within the tolerance in x of a corner of the region: the probe
      // under such a point meets the curve at a place, where the start
      // piece may be taken on the far side of the corner.
      const qel::CBox2<double> b = rec.polygon->Box();
      std::uniform_real_distribution<double> bx(b.minX, b.maxX);
      std::uniform_real_distribution<double> by(b.minY, b.maxY);
      for (int k = 0; k < 20; ++k) {
        const Pt q(bx(rng), by(rng));
        if (!g.PolygonContainPoint(rec.polygon, q) || NearACornerInX(rec.polygon, q.x, 2 * tol)) continue;
        CSearchPolygon again;
        ASSERT_TRUE(g.SearchPolygon(q, again));
        EXPECT_NEAR(again.polygon->Area(), rec.polygon->Area(), kAreaTol);
        EXPECT_EQ(again.polygon->LoopCount(), rec.polygon->LoopCount());
        again.Free();
        ++compared;
        break;
      }
      rec.Free();
    }
    EXPECT_TRUE(SearchStateIsClear(g));
  }
  EXPECT_GT(compared, 150);
}

}  // namespace
