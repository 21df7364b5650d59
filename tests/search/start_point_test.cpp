// The start of an outer walk: the leftmost, lowest open place, and the piece
// leaving it that is met first when a ray along -x turns anticlockwise.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "qel/kernel/arc2d.h"
#include "qel/kernel/constants.h"
#include "qel/kernel/curve2d.h"
#include "search/outer_boundary_test_access.h"
#include "search/start_point_scan.h"
#include "support/walk_drawing.h"

namespace qel_test {
namespace {

using qel::CSearchGraph;
using qel::OuterBoundaryTestAccess;

constexpr double kMatch = 1e-9;

struct Seg {
  double x0, y0, x1, y1;
};

std::vector<CGraphCurve*> AddSegs(CSearchGraph& g, const std::vector<Seg>& segs) {
  std::vector<CGraphCurve*> out;
  for (const Seg& s : segs) out.push_back(g.AddLine(Pt(s.x0, s.y0), Pt(s.x1, s.y1)));
  return out;
}

// The place of `c` at parameter t (the first within the graph's tolerance).
const CGraphPlace* PlaceOfT(CSearchGraph& g, CGraphCurve* c, double t) {
  for (const CGraphPlace* p : *c->GetPlaceList()) {
    if (std::fabs(p->t - t) <= g.GetDistEpsilon()) return p;
  }
  return nullptr;
}

bool SamePoint(Pt a, Pt b) { return std::hypot(a.x - b.x, a.y - b.y) <= kMatch; }

// The unit square drawn in several ways: the start is always its lower left
// corner, and the start piece runs along the bottom towards +x (straight on
// from -x beats turning up the left side).
TEST(StartPoint, SquareStartsAtItsLowerLeftCornerAlongTheBottom) {
  const std::vector<std::vector<Seg>> drawings = {
      {{0, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 0, 0}},  // anticlockwise
      {{0, 0, 0, 1}, {0, 1, 1, 1}, {1, 1, 1, 0}, {1, 0, 0, 0}},  // clockwise
      {{0, 1, 1, 1}, {1, 0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1, 0}},  // shuffled
  };
  for (size_t i = 0; i < drawings.size(); ++i) {
    SCOPED_TRACE(i);
    CSearchGraph g;
    AddSegs(g, drawings[i]);
    double t = -1.0;
    CGraphCurve* c = OuterBoundaryTestAccess::GetStartPt(g, t);
    ASSERT_NE(c, nullptr);
    const CGraphPlace* at = PlaceOfT(g, c, t);
    ASSERT_NE(at, nullptr);
    EXPECT_TRUE(SamePoint(at->point, Pt(0, 0)));

    CGraphCurveParam piece;
    ASSERT_TRUE(OuterBoundaryTestAccess::GetStartCurve(g, c, t, piece));
    ASSERT_NE(piece.startPlace, nullptr);
    ASSERT_NE(piece.endPlace, nullptr);
    EXPECT_TRUE(SamePoint(piece.startPlace->point, Pt(0, 0)));
    EXPECT_TRUE(SamePoint(piece.endPlace->point, Pt(1, 0)));
    EXPECT_TRUE(piece.curve->GetIsDealed());
    EXPECT_TRUE(piece.curve->GetIsStartCurveDealed());

    // The start curve is used up: the next start is elsewhere.
    double t2 = -1.0;
    CGraphCurve* c2 = OuterBoundaryTestAccess::GetStartPt(g, t2);
    EXPECT_NE(c2, piece.curve);
    OuterBoundaryTestAccess::ResetState(g);
  }
}

// Places level in x within the tolerance are told apart by y; beyond it the
// leftmost wins even when it lies higher.
TEST(StartPoint, LevelPlacesWithinTheToleranceTakeTheLowerOne) {
  struct Case {
    double dx;  // how far right of the top corner the bottom corner lies
    Pt start;
  };
  CSearchGraph probe;
  const double eps = probe.GetDistEpsilon();
  const std::vector<Case> cases = {
      {0.5 * eps, Pt(0.5 * eps, 0)},
      {0.0, Pt(0, 0)},
      {5.0 * eps, Pt(0, 2)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.dx);
    CSearchGraph g;
    AddSegs(g, {{k.dx, 0, 0, 2}, {0, 2, 3, 1}, {3, 1, k.dx, 0}});
    double t = -1.0;
    CGraphCurve* c = OuterBoundaryTestAccess::GetStartPt(g, t);
    ASSERT_NE(c, nullptr);
    const CGraphPlace* at = PlaceOfT(g, c, t);
    ASSERT_NE(at, nullptr);
    EXPECT_TRUE(SamePoint(at->point, k.start)) << at->point.x << ", " << at->point.y;
  }
}

// Of two curves through the same leftmost place, the one the index visits
// first is returned.
TEST(StartPoint, EqualPlacesKeepTheCurveVisitedFirst) {
  CSearchGraph g;
  std::vector<CGraphCurve*> sides = AddSegs(g, {{0, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 0, 0}});
  CGraphCurve* bottom = sides[0];
  CGraphCurve* left = sides[3];
  CGraphCurve* firstVisited = nullptr;
  for (CGraphCurve* c : OuterBoundaryTestAccess::Indexed(g)) {
    if (c == bottom || c == left) {
      firstVisited = c;
      break;
    }
  }
  double t = -1.0;
  EXPECT_EQ(OuterBoundaryTestAccess::GetStartPt(g, t), firstVisited);
}

// Curves that can never start a walk (no place, a single place, or all
// places at one parameter) are marked dealt on the way and never returned.
TEST(StartPoint, CurvesWithoutAPieceAreMarkedDealt) {
  CSearchGraph g;
  std::vector<CGraphCurve*> square = AddSegs(g, {{0, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 0, 0}});
  CGraphCurve* lone = g.AddLine(Pt(-5, 0), Pt(-4, 3));     // crosses nothing
  CGraphCurve* stub = g.AddLine(Pt(-1, 0.5), Pt(0, 0.5));  // one place, on the left side
  CGraphCurve* corner = g.AddLine(Pt(-1, -1), Pt(0, 0));   // two places, both at its end
  ASSERT_EQ(corner->GetPlaceList()->size(), 2u);

  for (int call = 0; call < 2; ++call) {
    SCOPED_TRACE(call);
    double t = -1.0;
    CGraphCurve* c = OuterBoundaryTestAccess::GetStartPt(g, t);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c == square[0] || c == square[3]);
    EXPECT_TRUE(lone->GetIsDealed());
    EXPECT_TRUE(stub->GetIsDealed());
    EXPECT_TRUE(corner->GetIsDealed());
  }
  for (CGraphCurve* c : square) EXPECT_FALSE(c->GetIsDealed());
}

TEST(StartPoint, NoCurveQualifiesGivesNullAndKeepsT) {
  CSearchGraph empty;
  double t = 7.0;
  EXPECT_EQ(OuterBoundaryTestAccess::GetStartPt(empty, t), nullptr);
  EXPECT_EQ(t, 7.0);

  CSearchGraph cross;  // two lines crossing once: each has a single place
  cross.AddLine(Pt(0, 0), Pt(2, 2));
  cross.AddLine(Pt(0, 2), Pt(2, 0));
  EXPECT_EQ(OuterBoundaryTestAccess::GetStartPt(cross, t), nullptr);
  EXPECT_EQ(t, 7.0);
}

// Pieces leaving the start place along -x are ranked by curvature alone: one
// bending up (positive, seen along -x) comes before every other direction,
// one bending down after every other, and of two bending up the sharper
// comes first.  Each drawing is a circle through (0, 0), where a short line
// ends on it (so that the circle has a place there) or a second circle
// touches it.
TEST(StartPiece, PiecesAlongMinusXAreRankedByCurvature) {
  struct Case {
    const char* name;
    Pt center;
    bool ccw;
    double secondRadius;  // > 0: a second circle touching at (0, 0), same side
    Pt startVector;       // expected direction of the start piece
    double curvature;     // its expected start curvature
  };
  const std::vector<Case> cases = {
      {"bottom of a circle: +x beats -x bending down", Pt(0, 1), true, 0, Pt(1, 0), 1.0},
      {"top of a circle: -x bending up beats +x", Pt(0, -1), true, 0, Pt(-1, 0), 1.0},
      {"top of a clockwise circle: -x bending up beats +x", Pt(0, -1), false, 0, Pt(-1, 0), 1.0},
      {"two circles touching: the sharper bend wins", Pt(0, -1), true, 2.0, Pt(-1, 0), 1.0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CSearchGraph g;
    const double r = 1.0;
    const double sweep = k.ccw ? 360.0 : -360.0;
    g.AddCurve(Arc(k.center.x, k.center.y, r, 0.0, sweep, k.ccw), false);
    if (k.secondRadius > 0) {
      g.AddCurve(Arc(0, k.center.y * k.secondRadius, k.secondRadius, 0.0, 360.0, true), false);
    } else {
      g.AddLine(Pt(0, 0.5 * k.center.y), Pt(0, 0));
    }
    CGraphCurve* circle = nullptr;
    for (CGraphCurve* c : *g.GetCurveList()) {
      if (c->curve->Type() == qel::kCurveArc && std::fabs(c->curve->Box().minX + r) < 1e-9 && PlaceAt(c, Pt(0, 0))) {
        circle = c;
        break;
      }
    }
    ASSERT_NE(circle, nullptr);
    const double t = PlaceAt(circle, Pt(0, 0))->t;
    CGraphCurveParam piece;
    ASSERT_TRUE(OuterBoundaryTestAccess::GetStartCurve(g, circle, t, piece));
    EXPECT_EQ(piece.curve, circle);
    const Pt v = piece.GetStartVector();
    EXPECT_NEAR(v.x, k.startVector.x, 1e-9);
    EXPECT_NEAR(v.y, k.startVector.y, 1e-9);
    EXPECT_NEAR(piece.GetStartCurvature(), k.curvature, 1e-9);
  }
}

// A lower half circle ending at (1, 0), closed by three lines.  Leaving
// (1, 0) back along the arc points down, which is met before the right side
// going up; but when the right side starts at (1, 0), so that going up is a
// forward piece of a curve crossing there, the arc run backwards bends
// clockwise at its extreme towards (-1, -1) and the right side wins.
TEST(StartPiece, ArcEndingAtTheStartLosesToAForwardCrossingPieceWhenItBendsAway) {
  for (bool rightSideStartsAtArc : {true, false}) {
    SCOPED_TRACE(rightSideStartsAtArc);
    CSearchGraph g;
    CGraphCurve* arc = g.AddCurve(Arc(0, 0, 1, 180, 360, true), false);
    ASSERT_EQ(g.GetCurveCount(), 1u);  // not cut: its +x extreme is its end
    g.AddLine(Pt(-1, 0), Pt(-1, 1));
    g.AddLine(Pt(-1, 1), Pt(1, 1));
    CGraphCurve* right = rightSideStartsAtArc ? g.AddLine(Pt(1, 0), Pt(1, 1)) : g.AddLine(Pt(1, 1), Pt(1, 0));
    const double t = arc->curve->EndT();
    CGraphCurveParam piece;
    ASSERT_TRUE(OuterBoundaryTestAccess::GetStartCurve(g, arc, t, piece));
    EXPECT_EQ(piece.curve, rightSideStartsAtArc ? right : arc);
    ASSERT_NE(piece.endPlace, nullptr);
    EXPECT_TRUE(SamePoint(piece.endPlace->point, rightSideStartsAtArc ? Pt(1, 1) : Pt(-1, 0)));
  }
}

// The curves crossing at the start place are candidates too.
TEST(StartPiece, CrossingCurveAtTheStartPlaceCanGiveTheStartPiece) {
  CSearchGraph g;
  // A V opening to the right: its two arms meet at (0, 0).
  std::vector<CGraphCurve*> arms = AddSegs(g, {{0, 0, 2, 1}, {0, 0, 2, -1}, {2, 1, 2, -1}});
  const double t = PlaceAt(arms[0], Pt(0, 0))->t;
  CGraphCurveParam piece;
  ASSERT_TRUE(OuterBoundaryTestAccess::GetStartCurve(g, arms[0], t, piece));
  // Going down-right is met before going up-right.
  EXPECT_EQ(piece.curve, arms[1]);
  EXPECT_TRUE(SamePoint(piece.endPlace->point, Pt(2, -1)));
  EXPECT_FALSE(arms[0]->GetIsDealed());
}

TEST(StartPiece, NoPlaceAtTMarksTheCurveAndLeavesThePiece) {
  CSearchGraph g;
  std::vector<CGraphCurve*> sides = AddSegs(g, {{0, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 0, 0}});
  CGraphCurveParam piece = Piece(sides[1], Pt(1, 0), Pt(1, 1));
  const CGraphCurveParam before = piece;
  EXPECT_FALSE(OuterBoundaryTestAccess::GetStartCurve(g, sides[0], 0.5, piece));
  EXPECT_TRUE(sides[0]->GetIsDealed());
  EXPECT_EQ(piece.curve, before.curve);
  EXPECT_EQ(piece.startPlace, before.startPlace);
  EXPECT_EQ(piece.endPlace, before.endPlace);
  EXPECT_FALSE(OuterBoundaryTestAccess::GetStartCurve(g, nullptr, 0.5, piece));
}

// ---- The start point scan ----------------------------------------------------

// Everything a start point search can change, for comparing two graphs
// made from the same drawing.
std::string SearchMarks(CSearchGraph& g) {
  std::string s;
  for (CGraphCurve* c : *g.GetCurveList()) {
    s += c->GetIsDealed() ? 'D' : '-';
    s += c->GetIsStartCurveDealed() ? 'S' : '-';
    s += c->GetIsOuterCurve() ? 'O' : '-';
    for (const CGraphPlace* p : *c->GetPlaceList()) s += p->GetIsPlaceDealed() ? '1' : '0';
    s += ' ';
  }
  return s;
}

int IndexOf(CSearchGraph& g, CGraphCurve* c) {
  const std::vector<CGraphCurve*>& list = *g.GetCurveList();
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i] == c) return static_cast<int>(i);
  }
  return -1;
}

// Columns of squares (some shifted by less than the tolerance, so that
// their corners are level), stubs, lone lines, circles and random segments.
void DrawMixed(CSearchGraph& g, unsigned seed) {
  std::mt19937 rng(seed);
  const double eps = g.GetDistEpsilon();
  std::uniform_int_distribution<int> coin(0, 3);
  for (int col = 0; col < 4; ++col) {
    for (int row = 0; row < 6; ++row) {
      const int shift = coin(rng);
      const double x = 3.0 * col + (shift == 0 ? 0.4 * eps : shift == 1 ? -0.4 * eps : 0.0);
      const double y = 2.0 * row;
      AddSegs(g, {{x, y, x + 1, y}, {x + 1, y, x + 1, y + 1}, {x + 1, y + 1, x, y + 1}, {x, y + 1, x, y}});
      if (coin(rng) == 0) g.AddLine(Pt(x - 0.5, y + 0.5), Pt(x, y + 0.5));  // a stub on the left side
    }
  }
  std::uniform_real_distribution<double> coord(-2.0, 14.0);
  std::uniform_real_distribution<double> len(0.3, 3.0);
  std::uniform_real_distribution<double> angle(0.0, qel::kTwoPi);
  for (int i = 0; i < 40; ++i) {
    const Pt a(coord(rng), coord(rng));
    const double l = len(rng);
    const double w = angle(rng);
    g.AddLine(a, Pt(a.x + l * std::cos(w), a.y + l * std::sin(w)));
  }
  for (int i = 0; i < 4; ++i) g.AddCurve(new CArc2d(Pt(coord(rng), coord(rng)), len(rng)), false);
}

// The scan that serves the start passes of a search skips curves; the
// passes must still choose the same starts and leave the same marks as
// when every curve is visited.
TEST(StartPointScan, PassesChooseTheSameStartsAndMarksAsVisitingEveryCurve) {
  for (double eps : {CSearchGraph().GetDistEpsilon(), 0.05, 0.0}) {
    for (unsigned seed = 1; seed <= 8; ++seed) {
      SCOPED_TRACE(testing::Message() << "eps " << eps << " seed " << seed);
      CSearchGraph full;
      CSearchGraph fast;
      for (CSearchGraph* g : {&full, &fast}) {
        g->SetDistEpsilon(eps);
        DrawMixed(*g, seed);
        OuterBoundaryTestAccess::BeginSearch(*g);
        OuterBoundaryTestAccess::CheckPlacesInDisEpsilon(*g);
      }
      ASSERT_EQ(SearchMarks(full), SearchMarks(fast));
      qel::StartPtScan scan(OuterBoundaryTestAccess::Index(fast), fast.GetDistEpsilon());
      CGraphCurveParam startFull;
      CGraphCurveParam startFast;
      double tFull = 0.0;
      double tFast = 0.0;
      std::vector<qel::CSearchPolygon> outFull;
      std::vector<qel::CSearchPolygon> outFast;
      int passes = 0;
      for (; passes < static_cast<int>(full.GetCurveCount()); ++passes) {
        CGraphCurve* a = OuterBoundaryTestAccess::GetStartPt(full, tFull);
        CGraphCurve* b = OuterBoundaryTestAccess::GetStartPt(fast, tFast, scan);
        ASSERT_EQ(IndexOf(full, a), IndexOf(fast, b)) << "pass " << passes;
        ASSERT_EQ(SearchMarks(full), SearchMarks(fast)) << "pass " << passes;
        if (!a) break;
        ASSERT_EQ(tFull, tFast);
        const bool gotA = OuterBoundaryTestAccess::GetStartCurve(full, a, tFull, startFull);
        const bool gotB = OuterBoundaryTestAccess::GetStartCurve(fast, b, tFast, startFast);
        ASSERT_EQ(gotA, gotB);
        if (gotA) {
          const bool walkedA = OuterBoundaryTestAccess::GetOutPolygons(full, startFull, outFull);
          const bool walkedB = OuterBoundaryTestAccess::GetOutPolygons(fast, startFast, outFast);
          ASSERT_EQ(walkedA, walkedB);
          if (walkedA) {
            OuterBoundaryTestAccess::SetRelaDealed(full, startFull.curve);
            OuterBoundaryTestAccess::SetRelaDealed(fast, startFast.curve);
          } else {
            startFull.curve->SetIsDealed(false);
            startFast.curve->SetIsDealed(false);
          }
        }
        OuterBoundaryTestAccess::PathCurveSet(full).clear();
        OuterBoundaryTestAccess::PathCurveSet(fast).clear();
      }
      EXPECT_GT(passes, 10);
      EXPECT_EQ(outFull.size(), outFast.size());
      OuterBoundaryTestAccess::ResetState(full);
      OuterBoundaryTestAccess::ResetState(fast);
    }
  }
}

}  // namespace
}  // namespace qel_test
