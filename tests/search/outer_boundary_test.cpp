// Outer boundaries of the connected groups of a drawing: one anticlockwise
// loop per group, nested and coinciding boundaries dropped, the search
// state clear afterwards.  The scenarios of fixed drawings are text
// fixtures (tests/fixtures/outer_boundary).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "qel/kernel/arc2d.h"
#include "qel/kernel/coedge.h"
#include "qel/kernel/coedge_list.h"
#include "qel/kernel/constants.h"
#include "qel/kernel/line2d.h"
#include "qel/kernel/polygon.h"
#include "qel/kernel/position_judge.h"
#include "search/outer_boundary_test_access.h"
#include "support/segment_drawing.h"
#include "support/walk_drawing.h"

namespace qel_test {
namespace {

using qel::CLine2d;
using qel::CLoop;
using qel::CPolygon;
using qel::CSearchGraph;
using qel::CSearchPolygon;
using qel::OuterBoundaryTestAccess;

using qel::kPi;
constexpr double kAreaTol = 1e-6;

void FreeAll(std::vector<CSearchPolygon>& recs) {
  for (CSearchPolygon& r : recs) r.Free();
  recs.clear();
}

TEST(SearchOutPolygons, CircleComesBackAsOneCoedgeOnTheWholeCircle) {
  CSearchGraph g;
  g.AddCurve(new qel::CArc2d(Pt(0, 0), 1), false);
  std::vector<CSearchPolygon> recs;
  g.SearchOutPolygons(recs);
  ASSERT_EQ(recs.size(), 1u);
  ASSERT_EQ(recs[0].polygon->LoopCount(), 1);
  ASSERT_EQ(recs[0].polygon->GetLoop(0)->CoedgeCount(), 1);
  EXPECT_TRUE(recs[0].polygon->GetLoop(0)->GetCoedge(0)->GetCurve()->IsClosed());
  FreeAll(recs);
}

// The walk of the lollipop follows the stick out of the square again; the
// boundary found is the square, anticlockwise from the stick's end.
TEST(SearchOutPolygons, LollipopBoundaryStartsWhereTheStickMeetsTheSquare) {
  CSearchGraph g;
  g.keepPieceLists = true;
  AddSegs(g, Join(Box(0, -0.5, 1, 0.5), {{-2, 0, 0, 0}, {-2, -0.1, -2, 0.1}}));
  std::vector<CSearchPolygon> recs;
  g.SearchOutPolygons(recs);
  ASSERT_EQ(recs.size(), 1u);
  const std::vector<CGraphCurveParam>& loop = recs[0].curveParams;
  ASSERT_EQ(loop.size(), 5u);
  EXPECT_NEAR(loop.front().startPlace->point.x, 0.0, 1e-9);
  EXPECT_NEAR(loop.front().startPlace->point.y, 0.0, 1e-9);
  for (size_t i = 0; i < loop.size(); ++i) {
    const Pt end = loop[i].endPlace->point;
    const Pt nextStart = loop[(i + 1) % loop.size()].startPlace->point;
    EXPECT_NEAR(std::hypot(end.x - nextStart.x, end.y - nextStart.y), 0.0, g.GetDistEpsilon());
  }
  // The stick keeps IsOuterCurve into the next search, where it is a
  // barrier: the same boundary is found again.
  std::vector<CSearchPolygon> again;
  g.SearchOutPolygons(again);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_NEAR(again[0].polygon->GetLoop(0)->Area(), 1.0, kAreaTol);
  FreeAll(recs);
  FreeAll(again);
}

TEST(SearchOutPolygons, PolygonFormAppendsAfterWhatTheVectorHolds) {
  CSearchGraph g;
  AddSegs(g, Join(Box(0, 0, 1, 1), Box(3, 0, 5, 2)));
  CPolygon* mine = new CPolygon();
  std::vector<CPolygon*> polys = {mine};
  g.SearchOutPolygons(polys);
  ASSERT_EQ(polys.size(), 3u);
  EXPECT_EQ(polys[0], mine);
  EXPECT_NEAR(polys[1]->GetLoop(0)->Area(), 1.0, kAreaTol);
  EXPECT_NEAR(polys[2]->GetLoop(0)->Area(), 4.0, kAreaTol);
  for (CPolygon* p : polys) p->Free();
  EXPECT_TRUE(SearchStateIsClear(g));
}

TEST(SearchOutPolygons, RecordFormLeavesEarlierRecordsAlone) {
  CSearchGraph g;
  AddSegs(g, Box(0, 0, 10, 10));
  std::vector<CSearchPolygon> recs(1);  // a record without polygon
  g.SearchOutPolygons(recs);
  ASSERT_EQ(recs.size(), 2u);
  EXPECT_EQ(recs[0].polygon, nullptr);
  ASSERT_NE(recs[1].polygon, nullptr);
  FreeAll(recs);
}

// Searches can be repeated and the drawing changed between them.
TEST(SearchOutPolygons, RepeatedSearchesGiveTheSameAnswer) {
  CSearchGraph g;
  AddSegs(g, Join(Box(0, 0, 1, 1), Box(1, 1, 3, 3)));
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    std::vector<CSearchPolygon> recs;
    g.SearchOutPolygons(recs);
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_NEAR(recs[0].polygon->GetLoop(0)->Area() + recs[1].polygon->GetLoop(0)->Area(), 5.0, kAreaTol);
    EXPECT_TRUE(SearchStateIsClear(g));
    FreeAll(recs);
  }
  AddSegs(g, Box(-1, -1, 4, 4));  // a frame round both: one boundary
  std::vector<CSearchPolygon> recs;
  g.SearchOutPolygons(recs);
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_NEAR(recs[0].polygon->GetLoop(0)->Area(), 25.0, kAreaTol);
  FreeAll(recs);
}

// Random drawings: every boundary is a valid anticlockwise loop, no two of
// them lie inside or on each other, and the search state is clear after.
TEST(SearchOutPolygons, RandomSegmentsGiveDisjointAnticlockwiseBoundaries) {
  std::mt19937 rng(12345);
  // Dense enough for groups of a few up to some forty pieces, loops cut off
  // at touching points, and groups inside groups.
  std::uniform_real_distribution<double> coord(0.0, 12.0);
  std::uniform_real_distribution<double> len(1.0, 5.0);
  std::uniform_real_distribution<double> angle(0.0, 2 * kPi);
  for (int drawing = 0; drawing < 20; ++drawing) {
    SCOPED_TRACE(drawing);
    CSearchGraph g;
    for (int i = 0; i < 80; ++i) {
      const Pt a(coord(rng), coord(rng));
      const double l = len(rng);
      const double w = angle(rng);
      g.AddLine(a, Pt(a.x + l * std::cos(w), a.y + l * std::sin(w)));
    }
    std::vector<CSearchPolygon> recs;
    g.SearchOutPolygons(recs);
    EXPECT_TRUE(SearchStateIsClear(g));
    qel::CPositionJudge judge;
    judge.SetDistEpsilon(g.GetDistEpsilon());
    for (size_t i = 0; i < recs.size(); ++i) {
      ASSERT_NE(recs[i].polygon, nullptr);
      CLoop* li = recs[i].polygon->GetLoop(0);
      EXPECT_GT(li->Area(), 0.0);
      EXPECT_TRUE(li->IsValid(qel::kCheckAll));
      for (size_t j = 0; j < recs.size(); ++j) {
        if (i == j) continue;
        EXPECT_EQ(judge.DisjointLoopLoopPosition(li, recs[j].polygon->GetLoop(0)), qel::kPosOutside)
            << i << " against " << j;
      }
    }
    FreeAll(recs);
  }
}

// ---- Group marking ---------------------------------------------------------

// Two squares joined by a bridge line.  A curve marked IsOuterCurve stops
// the marking of the group and loses the mark; a start curve marked so is
// marked alone and keeps it.
TEST(SetRelaDealed, OuterCurvesStopTheGroupMarking) {
  struct Case {
    const char* name;
    int marked;  // 0: none, 1: the bridge, 2: the start curve
    bool secondSquareDealt;
    bool bridgeDealt;
  };
  const std::vector<Case> cases = {
      {"no barrier: the whole group", 0, true, true},
      {"bridge marked: it stops the marking", 1, false, false},
      {"start curve marked: only itself", 2, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CSearchGraph g;
    AddSegs(g, Join(Box(0, 0, 1, 1), Box(3, 0, 4, 1)));
    CGraphCurve* bridge = g.AddLine(Pt(1, 0.5), Pt(3, 0.5));
    std::vector<CGraphCurve*>& curves = *g.GetCurveList();
    CGraphCurve* start = curves[0];
    if (k.marked == 1) bridge->SetIsOuterCurve(true);
    if (k.marked == 2) start->SetIsOuterCurve(true);

    OuterBoundaryTestAccess::SetRelaDealed(g, start);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(curves[i]->GetIsDealed(), i == 0 || k.marked != 2) << i;
    for (int i = 4; i < 8; ++i) EXPECT_EQ(curves[i]->GetIsDealed(), k.secondSquareDealt) << i;
    EXPECT_EQ(bridge->GetIsDealed(), k.bridgeDealt);
    EXPECT_FALSE(bridge->GetIsOuterCurve());
    EXPECT_EQ(start->GetIsOuterCurve(), k.marked == 2);
  }
}

// ---- Nesting filter ----------------------------------------------------------

// A polygon of one loop: the square [x, x + size] x [y, y + size].
CPolygon* SquarePolygon(double x, double y, double size) {
  CPolygon* poly = new CPolygon();
  CLoop* loop = poly->GetLoop(poly->AddLoop());
  const Pt c[4] = {Pt(x, y), Pt(x + size, y), Pt(x + size, y + size), Pt(x, y + size)};
  for (int i = 0; i < 4; ++i) loop->AddCurve(new CLine2d(c[i], c[(i + 1) % 4]), false);
  return poly;
}

struct Sq {
  double x, y, size;  // size 0: a record without polygon
};

std::vector<CSearchPolygon> Records(const std::vector<Sq>& squares) {
  std::vector<CSearchPolygon> recs(squares.size());
  for (size_t i = 0; i < squares.size(); ++i) {
    if (squares[i].size > 0) recs[i].polygon = SquarePolygon(squares[i].x, squares[i].y, squares[i].size);
  }
  return recs;
}

TEST(NestingFilter, KeepsOnlyOutermostBoundariesAndTheFirstOfCoincidingOnes) {
  struct Case {
    const char* name;
    std::vector<Sq> squares;
    std::vector<size_t> kept;  // indices of the input records that stay, in order
  };
  const std::vector<Case> cases = {
      {"apart", {{0, 0, 1}, {5, 0, 1}}, {0, 1}},
      {"inside after", {{0, 0, 10}, {2, 2, 1}}, {0}},
      {"inside before", {{2, 2, 1}, {0, 0, 10}}, {1}},
      {"coincident", {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}, {0}},
      {"without polygon", {{0, 0, 0}, {0, 0, 1}}, {1}},
      {"nested three deep", {{1, 1, 2}, {0, 0, 10}, {1.5, 1.5, 1}}, {1}},
      {"touching from outside", {{0, 0, 1}, {1, 0, 1}}, {0, 1}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CSearchGraph g;
    std::vector<CSearchPolygon> recs = Records(k.squares);
    std::vector<CPolygon*> before;
    for (const CSearchPolygon& r : recs) before.push_back(r.polygon);
    OuterBoundaryTestAccess::RemoveNestedOutPolygons(g, recs, 0);
    ASSERT_EQ(recs.size(), k.kept.size());
    for (size_t i = 0; i < recs.size(); ++i) EXPECT_EQ(recs[i].polygon, before[k.kept[i]]) << i;
    FreeAll(recs);
  }
}

TEST(NestingFilter, RecordsBeforeFirstAreNeitherComparedNorChanged) {
  CSearchGraph g;
  std::vector<CSearchPolygon> recs = Records({{0, 0, 0}, {2, 2, 1}, {0, 0, 10}, {2, 2, 1}});
  CPolygon* inner = recs[1].polygon;
  CPolygon* outer = recs[2].polygon;
  OuterBoundaryTestAccess::RemoveNestedOutPolygons(g, recs, 2);
  ASSERT_EQ(recs.size(), 3u);
  EXPECT_EQ(recs[0].polygon, nullptr);
  EXPECT_EQ(recs[1].polygon, inner);
  EXPECT_EQ(recs[2].polygon, outer);
  FreeAll(recs);
}

// The filter compares only loops whose boxes come close; its answer must be
// that of comparing every pair in order.
TEST(NestingFilter, SameAnswerAsComparingEveryPair) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> cell(0, 12);
  std::uniform_int_distribution<int> size(1, 4);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    std::vector<Sq> squares;
    for (int i = 0; i < 40; ++i) squares.push_back({double(cell(rng)), double(cell(rng)), double(size(rng))});
    CSearchGraph g;
    std::vector<CSearchPolygon> recs = Records(squares);

    // Every pair, in order.
    qel::CPositionJudge judge;
    judge.SetDistEpsilon(g.GetDistEpsilon());
    std::vector<bool> gone(recs.size(), false);
    for (size_t b = 0; b < recs.size(); ++b) {
      if (gone[b]) continue;
      for (size_t i = 0; i < recs.size(); ++i) {
        if (i == b || gone[i]) continue;
        const qel::ValuePosition pos =
            judge.DisjointLoopLoopPosition(recs[b].polygon->GetLoop(0), recs[i].polygon->GetLoop(0));
        if (pos == qel::kPosOnBoundary) {
          gone[i] = true;
        } else if (pos != qel::kPosOutside) {
          gone[b] = true;
          break;
        }
      }
    }
    std::vector<CPolygon*> expected;
    for (size_t i = 0; i < recs.size(); ++i) {
      if (!gone[i]) expected.push_back(recs[i].polygon);
    }

    OuterBoundaryTestAccess::RemoveNestedOutPolygons(g, recs, 0);
    std::vector<CPolygon*> got;
    for (const CSearchPolygon& r : recs) got.push_back(r.polygon);
    EXPECT_EQ(got, expected);
    FreeAll(recs);
  }
}

}  // namespace
}  // namespace qel_test
