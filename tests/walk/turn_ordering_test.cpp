// Ranking of candidate pieces at a place and the choice GetNextCurve makes
// from them, with both values of the order flag.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/search_graph_test_access.h"
#include "support/walk_drawing.h"

namespace qel {
namespace {

using qel_test::Arc;
using qel_test::kDeg;
using qel_test::Piece;
using qel_test::PlaceAt;
using qel_test::Pt;
using Access = SearchGraphTestAccess;

const Pt kOrigin(0, 0);

// A walker arrives at the origin heading +x along the line from (-10, 0)
// (crossed at x = -5, where its piece starts).  One line leaves the origin
// for each heading in degrees, 10 long, crossed by a short bar 8 along it so
// that it has a piece from the origin.
struct Junction {
  CSearchGraph g;
  CGraphCurve* in = nullptr;
  std::vector<CGraphCurve*> out;

  explicit Junction(std::initializer_list<double> headings) {
    in = g.AddLine(Pt(-10, 0), kOrigin);
    g.AddLine(Pt(-5, -1), Pt(-5, 1));
    for (double h : headings) {
      const Pt d(std::cos(h * kDeg), std::sin(h * kDeg));
      out.push_back(g.AddLine(kOrigin, d * 10.0));
      const Pt bar = d * 8.0;
      g.AddLine(bar + d.Perp(), bar - d.Perp());
    }
  }
  CGraphCurveParam Arriving() { return Piece(in, Pt(-5, 0), kOrigin); }
  CGraphCurveParam Leaving(int i) {
    const Pt d = out[i]->curve->EndPoint();
    return Piece(out[i], kOrigin, d * 0.8);
  }
};

TEST(TurnOrdering, RightStraightLeftRankInThatOrderAndReverseWithOrderFalse) {
  Junction j({-90, 0, 90});
  CGraphCurveParam p = j.Arriving();
  CGraphCurveParam c[3] = {j.Leaving(0), j.Leaving(1), j.Leaving(2)};
  CGraphVectorParam vp[3];
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(c[i].endPlace, nullptr);
    ASSERT_TRUE(Access::VectorsMult(j.g, p, c[i], vp[i]));
  }
  EXPECT_EQ(vp[0].side, kSideRight);
  EXPECT_EQ(vp[1].side, kSideStraight);
  EXPECT_EQ(vp[2].side, kSideLeft);

  // Every pair: the lower index ranks first with the order flag true.
  for (int a = 0; a < 3; ++a) {
    for (int b = 0; b < 3; ++b) {
      if (a == b) continue;
      SCOPED_TRACE(::testing::Message() << a << " against " << b);
      const bool aFirst = a < b;
      EXPECT_EQ(Access::CompareVecAngle(j.g, c[a], c[b], vp[a], vp[b], true), aFirst ? 2 : 1);
      EXPECT_EQ(Access::CompareVecAngle(j.g, c[a], c[b], vp[a], vp[b], false), aFirst ? 1 : 2);
      EXPECT_EQ(Access::CompareItem(j.g, p, c[a], vp[a], c[b], vp[b], true), aFirst);
      EXPECT_EQ(Access::CompareItem(j.g, p, c[a], vp[a], c[b], vp[b], false), !aFirst);
      EXPECT_EQ(Access::CompareCurveParam(j.g, p, c[a], c[b]), aFirst ? 1 : -1);
    }
  }
}

TEST(TurnOrdering, GetNextCurveTakesLeftmostWithOrderTrueAndRightmostWithFalse) {
  Junction j({-90, 0, 90});
  struct Case {
    bool order;
    int expected;
  } cases[] = {{true, 2}, {false, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.order ? "order true" : "order false");
    CGraphCurveParam cur = j.Arriving();
    CGraphCurveParam next;
    ASSERT_TRUE(Access::GetNextCurve(j.g, cur, next, k.order));
    EXPECT_EQ(next.curve, j.out[k.expected]);
    EXPECT_EQ(next.startPlace, PlaceAt(j.out[k.expected], kOrigin, j.in));
    // cur now ends at the place of the arrival position whose twin starts next.
    EXPECT_EQ(cur.endPlace, PlaceAt(j.in, kOrigin, j.out[k.expected]));
    EXPECT_EQ(cur.endPlace->twin, next.startPlace);
  }
}

// A right turn of 60 degrees is sharper than one of 30: it leaves at 120
// degrees from the way back, against 150, and its cosine is larger.
TEST(TurnOrdering, SharperOfTwoRightTurnsRanksFirst) {
  Junction j({-30, -60});
  CGraphCurveParam p = j.Arriving();
  CGraphCurveParam r30 = j.Leaving(0);
  CGraphCurveParam r60 = j.Leaving(1);
  CGraphVectorParam v30, v60;
  ASSERT_TRUE(Access::VectorsMult(j.g, p, r30, v30));
  ASSERT_TRUE(Access::VectorsMult(j.g, p, r60, v60));
  EXPECT_EQ(v30.side, kSideRight);
  EXPECT_EQ(v60.side, kSideRight);
  EXPECT_GT(v60.dot, v30.dot);
  EXPECT_EQ(Access::CompareVecAngle(j.g, r60, r30, v60, v30, true), 2);
  EXPECT_EQ(Access::CompareVecAngle(j.g, r30, r60, v30, v60, true), 1);
  EXPECT_EQ(Access::CompareVecAngle(j.g, r60, r30, v60, v30, false), 1);

  CGraphCurveParam cur = j.Arriving();
  CGraphCurveParam next;
  ASSERT_TRUE(Access::GetNextCurve(j.g, cur, next, false));
  EXPECT_EQ(next.curve, j.out[1]);
  cur = j.Arriving();
  ASSERT_TRUE(Access::GetNextCurve(j.g, cur, next, true));
  EXPECT_EQ(next.curve, j.out[0]);
}

// Two arcs leave the origin heading +x, both curving up (left), with radii
// 1 and 2; a walker arrives heading +x along a line.  Same class, same dot
// product: the separation decides, and the wider arc runs on the clockwise
// side of the tighter one.
//
//            (2,2)
//      (1,1)  /
//        |  /
//   -----'-'     arrival from the west
struct TwoTangentArcs : ::testing::Test {
  CSearchGraph g;
  CGraphCurve* in = nullptr;
  CGraphCurve* tight = nullptr;
  CGraphCurve* wide = nullptr;

  void SetUp() override {
    in = g.AddLine(Pt(-10, 0), kOrigin);
    g.AddLine(Pt(-5, -1), Pt(-5, 1));
    tight = g.AddCurve(Arc(0, 1, 1, -90, 0, true), false);
    wide = g.AddCurve(Arc(0, 2, 2, -90, 0, true), false);
    g.AddLine(Pt(1, 0.5), Pt(1, 1.5));  // far place of the tight arc
    g.AddLine(Pt(2, 1.5), Pt(2, 2.5));  // far place of the wide arc
  }
  CGraphCurveParam Arriving() { return Piece(in, Pt(-5, 0), kOrigin); }
  CGraphCurveParam Tight() { return CGraphCurveParam(tight, PlaceAt(tight, kOrigin, in), PlaceAt(tight, Pt(1, 1))); }
  CGraphCurveParam Wide() { return CGraphCurveParam(wide, PlaceAt(wide, kOrigin, in), PlaceAt(wide, Pt(2, 2))); }
};

TEST_F(TwoTangentArcs, WiderArcOnTheClockwiseSideRanksFirst) {
  CGraphCurveParam p = Arriving();
  CGraphCurveParam a = Tight();
  CGraphCurveParam b = Wide();
  ASSERT_NE(a.startPlace, nullptr);
  ASSERT_NE(a.endPlace, nullptr);
  ASSERT_NE(b.startPlace, nullptr);
  ASSERT_NE(b.endPlace, nullptr);
  CGraphVectorParam va, vb;
  ASSERT_TRUE(Access::VectorsMult(g, p, a, va));
  ASSERT_TRUE(Access::VectorsMult(g, p, b, vb));
  EXPECT_EQ(va.side, kSideStraight);
  EXPECT_EQ(vb.side, kSideStraight);
  EXPECT_NEAR(va.dot, vb.dot, 1e-12);

  bool onRight = false;
  const double s = a.CalcSeparation(b, onRight, g.GetDistEpsilon());
  EXPECT_TRUE(onRight);
  EXPECT_NEAR(s, 2.0 - std::sqrt(2.0), 1e-6);  // (1, 1) from the circle of radius 2 about (0, 2)
  b.CalcSeparation(a, onRight, g.GetDistEpsilon());
  EXPECT_FALSE(onRight);

  EXPECT_EQ(Access::CompareVecAngle(g, a, b, va, vb, true), 1);
  EXPECT_EQ(Access::CompareVecAngle(g, b, a, vb, va, true), 2);
  EXPECT_EQ(Access::CompareVecAngle(g, a, b, va, vb, false), 2);
  EXPECT_TRUE(Access::CompareItem(g, p, b, vb, a, va, true));
  EXPECT_FALSE(Access::CompareItem(g, p, b, vb, a, va, false));
}

TEST_F(TwoTangentArcs, LeftmostWalkTakesTheTighterArc) {
  for (bool order : {true, false}) {
    CGraphCurveParam cur = Arriving();
    CGraphCurveParam next;
    ASSERT_TRUE(Access::GetNextCurve(g, cur, next, order));
    EXPECT_EQ(next.curve, order ? tight : wide);
  }
}

// Two lines leave the origin along +x on top of each other (the shorter one
// overlaps the longer): nothing tells them apart.
TEST(TurnOrdering, PiecesOnTopOfEachOtherCannotBeRanked) {
  CSearchGraph g;
  CGraphCurve* in = g.AddLine(Pt(-10, 0), kOrigin);
  g.AddLine(Pt(-5, -1), Pt(-5, 1));
  CGraphCurve* longer = g.AddLine(kOrigin, Pt(10, 0));
  CGraphCurve* shorter = g.AddLine(kOrigin, Pt(6, 0));
  CGraphCurveParam p = Piece(in, Pt(-5, 0), kOrigin);
  CGraphCurveParam a(longer, PlaceAt(longer, kOrigin), PlaceAt(longer, Pt(6, 0)));
  CGraphCurveParam b(shorter, PlaceAt(shorter, kOrigin), PlaceAt(shorter, Pt(6, 0)));
  ASSERT_NE(a.endPlace, nullptr);
  ASSERT_NE(b.endPlace, nullptr);
  CGraphVectorParam va, vb;
  Access::VectorsMult(g, p, a, va);
  Access::VectorsMult(g, p, b, vb);
  ASSERT_EQ(va.side, kSideStraight);
  ASSERT_EQ(vb.side, kSideStraight);
  EXPECT_EQ(Access::CompareVecAngle(g, a, b, va, vb, true), 0);
  EXPECT_EQ(Access::CompareVecAngle(g, a, b, va, vb, false), 0);
}

// A walker arrives heading +x at (10, 0), the end of a line.  Arcs leave
// there tangentially back along the line (heading -x) and part from it by
// their curvature only.
struct BackAlongLine : ::testing::Test {
  CSearchGraph g;
  CGraphCurve* in = nullptr;
  const Pt end{10, 0};

  void SetUp() override {
    in = g.AddLine(Pt(0, 0), end);
    g.AddLine(Pt(5, -1), Pt(5, 1));
  }
  CGraphCurveParam Arriving() { return Piece(in, Pt(5, 0), end); }
  // An arc of radius r leaving `end` heading -x, above the line (up) or
  // below it, with a short bar crossing its far end.
  CGraphCurveParam AddBackArc(double r, bool up) {
    CGraphCurve* arc = up ? g.AddCurve(Arc(10, r, r, -90, -180, false), false)
                          : g.AddCurve(Arc(10, -r, r, 90, 180, true), false);
    const Pt far(10 - r, up ? r : -r);
    g.AddLine(far - Pt(0.3, 0), far + Pt(0.3, 0));
    return CGraphCurveParam(arc, PlaceAt(arc, end, in), PlaceAt(arc, far));
  }
  CGraphCurveParam AddStraightOn() {
    CGraphCurve* line = g.AddLine(end, Pt(20, 0));
    g.AddLine(Pt(15, -1), Pt(15, 1));
    return CGraphCurveParam(line, PlaceAt(line, end, in), PlaceAt(line, Pt(15, 0)));
  }
};

// Turning back above the line is, for a walker heading +x, the sharpest
// left turn: its curvature (-1) is below the line's (0), so it ranks after
// everything else.
TEST_F(BackAlongLine, ArcTurningBackOnTheLeftRanksLast) {
  CGraphCurveParam arc = AddBackArc(1, true);
  CGraphCurveParam straight = AddStraightOn();
  CGraphCurveParam p = Arriving();
  ASSERT_NE(arc.endPlace, nullptr);
  CGraphVectorParam va, vs;
  ASSERT_TRUE(Access::VectorsMult(g, p, arc, va));
  ASSERT_TRUE(Access::VectorsMult(g, p, straight, vs));
  EXPECT_EQ(va.side, kSideBack);
  EXPECT_LT(arc.GetStartCurvature(), p.GetEndCurvature());
  EXPECT_FALSE(Access::CompareItem(g, p, arc, va, straight, vs, true));
  EXPECT_TRUE(Access::CompareItem(g, p, straight, vs, arc, va, true));
  EXPECT_EQ(Access::CompareCurveParam(g, p, arc, straight), -1);

  for (bool order : {true, false}) {
    CGraphCurveParam cur = Arriving();
    CGraphCurveParam next;
    ASSERT_TRUE(Access::GetNextCurve(g, cur, next, order));
    EXPECT_EQ(next.curve, order ? arc.curve : straight.curve);
  }
}

// Two arcs turn back below the line (the walker's right), radii 1 and 2.
// The wider one stays nearer to the line, so it is the sharper right turn:
// a rightmost walk keeps the face between the line and the wide arc on its
// right and must take the wide arc.
TEST_F(BackAlongLine, OfTwoArcsTurningBackOnTheRightTheWiderIsTheSharperTurn) {
  CGraphCurveParam tight = AddBackArc(1, false);
  CGraphCurveParam wide = AddBackArc(2, false);
  CGraphCurveParam p = Arriving();
  ASSERT_NE(tight.endPlace, nullptr);
  ASSERT_NE(wide.endPlace, nullptr);
  CGraphVectorParam vt, vw;
  ASSERT_TRUE(Access::VectorsMult(g, p, tight, vt));
  ASSERT_TRUE(Access::VectorsMult(g, p, wide, vw));
  EXPECT_EQ(vt.side, kSideBack);
  EXPECT_EQ(vw.side, kSideBack);
  EXPECT_TRUE(Access::CompareItem(g, p, wide, vw, tight, vt, true));
  EXPECT_FALSE(Access::CompareItem(g, p, tight, vt, wide, vw, true));

  CGraphCurveParam cur = Arriving();
  CGraphCurveParam next;
  ASSERT_TRUE(Access::GetNextCurve(g, cur, next, false));
  EXPECT_EQ(next.curve, wide.curve);
  cur = Arriving();
  ASSERT_TRUE(Access::GetNextCurve(g, cur, next, true));
  EXPECT_EQ(next.curve, tight.curve);
}

// A copy of the arriving line, a third of a tolerance above it, leaves the
// junction at the arriving line's end back along it: nothing but that
// offset parts the two, to their far ends, where a shallow bar crosses them
// several tolerances apart.  The offset keeps the copy on the walker's left
// all the way, the sharpest left turn, beyond a line turning up.
TEST(TurnOrdering, CopyLeavingBackFromAPlaceBesideTheWayBackIsTheSharpestTurnOfItsSide) {
  CSearchGraph g;
  const double off = g.GetDistEpsilon() / 3.0;
  CGraphCurve* in = g.AddLine(Pt(0, 0), Pt(10, 0));
  CGraphCurve* copy = g.AddLine(Pt(10, off), Pt(0, off));
  CGraphCurve* bar = g.AddLine(Pt(4, -0.05), Pt(6, 0.05));
  CGraphCurve* up = g.AddLine(Pt(10, 0), Pt(10, 10));
  g.AddLine(Pt(9, 8), Pt(11, 8));
  CGraphCurveParam p(in, PlaceAt(in, Pt(5, 0), bar), PlaceAt(in, Pt(10, 0), copy));
  CGraphCurveParam back(copy, PlaceAt(copy, Pt(10, off), in), PlaceAt(copy, Pt(5 + off / 0.05, off), bar));
  ASSERT_NE(p.startPlace, nullptr);
  ASSERT_NE(p.endPlace, nullptr);
  ASSERT_NE(back.startPlace, nullptr);
  ASSERT_NE(back.endPlace, nullptr);
  CGraphVectorParam vb;
  ASSERT_TRUE(Access::VectorsMult(g, p, back, vb));
  EXPECT_EQ(vb.side, kSideLeft);

  CGraphCurveParam cur = p;
  CGraphCurveParam next;
  ASSERT_TRUE(Access::GetNextCurve(g, cur, next, true));
  EXPECT_EQ(next.curve, copy);
  cur = p;
  ASSERT_TRUE(Access::GetNextCurve(g, cur, next, false));
  EXPECT_EQ(next.curve, up);
}

// Pieces that run back on the arriving line cannot be classified; the
// ranking then goes by the side their records hold (2).
TEST(TurnOrdering, CompareCurveParamWithUnclassifiableCandidates) {
  CSearchGraph g;
  CGraphCurve* in = g.AddLine(Pt(0, 0), Pt(10, 0));
  CGraphCurve* back1 = g.AddLine(Pt(10, 0), Pt(4, 0));
  CGraphCurve* back2 = g.AddLine(Pt(10, 0), Pt(3, 0));
  CGraphCurve* right = g.AddLine(Pt(10, 0), Pt(10, -10));
  g.AddLine(Pt(9, -8), Pt(11, -8));
  CGraphCurveParam p = Piece(in, Pt(4, 0), Pt(10, 0));
  CGraphCurveParam b1 = Piece(back1, Pt(10, 0), Pt(4, 0));
  CGraphCurveParam b2(back2, PlaceAt(back2, Pt(10, 0)), PlaceAt(back2, Pt(4, 0)));
  CGraphCurveParam r = Piece(right, Pt(10, 0), Pt(10, -8));
  ASSERT_NE(p.startPlace, nullptr);
  ASSERT_NE(b1.endPlace, nullptr);
  ASSERT_NE(b2.endPlace, nullptr);
  ASSERT_NE(r.endPlace, nullptr);
  EXPECT_EQ(Access::CompareCurveParam(g, p, b1, b2), 0);
  EXPECT_EQ(Access::CompareCurveParam(g, p, b1, r), -1);
  EXPECT_EQ(Access::CompareCurveParam(g, p, r, b1), 1);
}

}  // namespace
}  // namespace qel
