// Directed pieces: direction, end tangents and curvatures, and the
// classification of a leaving direction against an arriving one.
#include <gtest/gtest.h>

#include <cmath>

#include "qel/kernel/constants.h"
#include "qel/kernel/line2d.h"
#include "support/search_graph_test_access.h"
#include "support/walk_drawing.h"

namespace qel {
namespace {

using qel_test::Arc;
using qel_test::Piece;
using qel_test::PlaceAt;
using qel_test::Pt;
using Access = SearchGraphTestAccess;

constexpr double kTight = 1e-9;

void ExpectVec(const CVec2<double>& v, double x, double y) {
  EXPECT_NEAR(v.x, x, kTight);
  EXPECT_NEAR(v.y, y, kTight);
}

// Arriving heading +x, so the direction back along the arriving piece is
// R = (-1, 0).
TEST(VectorsMultVectorForm, ClassifiesLeavingDirectionsAgainstArrivalHeadingEast) {
  struct Case {
    const char* name;
    Pt leaving;
    double kLeaving;
    bool ok;
    int side;
    double dot;
  } cases[] = {
      {"down is a right turn", Pt(0, -1), 0.0, true, kSideRight, 0.0},
      {"up is a left turn", Pt(0, 1), 0.0, true, kSideLeft, 0.0},
      {"east is straight on", Pt(1, 0), 0.0, true, kSideStraight, -1.0},
      {"back west, same curvature: indistinguishable", Pt(-1, 0), 0.0, false, kSideStraight, 1.0},
      {"back west, other curvature: parts by curvature", Pt(-1, 0), 0.5, true, kSideBack, 1.0},
  };
  CSearchGraph g;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CGraphVectorParam vp;
    EXPECT_EQ(Access::VectorsMult(g, 0.0, Pt(-1, 0), c.kLeaving, c.leaving, vp), c.ok);
    EXPECT_EQ(vp.side, c.side);
    EXPECT_NEAR(vp.dot, c.dot, kTight);
  }
}

TEST(VectorsMultVectorForm, MissingDirectionLeavesRecordAsItWas) {
  CSearchGraph g;
  CGraphVectorParam vp;
  vp.side = kSideLeft;
  vp.dot = 0.25;
  EXPECT_FALSE(Access::VectorsMult(g, 0.0, Pt(-1, 0), 0.0, Pt(0, 0), vp));
  EXPECT_FALSE(Access::VectorsMult(g, 0.0, Pt(0, 0), 0.0, Pt(1, 0), vp));
  EXPECT_EQ(vp.side, kSideLeft);
  EXPECT_EQ(vp.dot, 0.25);
}

// An arc over the top, anticlockwise from 30 to 150 degrees (so it runs
// right to left), cut by three verticals at x = 5, 0, -5.
//
//          x=-5  x=0  x=5
//            |    |    |
//         .--+----+----+--.      arc r = 10 about the origin
//            |    |    |
struct ArcUnderThreeVerticals : ::testing::Test {
  CSearchGraph g;
  CGraphCurve* arc = nullptr;
  Pt right, mid, left;

  void SetUp() override {
    arc = g.AddCurve(Arc(0, 0, 10, 30, 150, true), false);
    for (double x : {5.0, 0.0, -5.0}) g.AddLine(Pt(x, 0), Pt(x, 12));
    const double y = std::sqrt(100.0 - 25.0);
    right = Pt(5, y);
    mid = Pt(0, 10);
    left = Pt(-5, y);
    ASSERT_NE(arc, nullptr);
    ASSERT_EQ(arc->GetPlaceList()->size(), 3u);
  }
};

TEST_F(ArcUnderThreeVerticals, EndVectorOfArrivalMirrorsBothWaysOnAtTheSamePlace) {
  CGraphCurveParam arriving = Piece(arc, right, mid);  // with the parameter
  CGraphCurveParam onwards = Piece(arc, mid, left);    // same curve, same sense
  CGraphCurveParam back = Piece(arc, mid, right);      // same curve, back again
  EXPECT_EQ(arriving.GetDirection(), kPieceForward);
  EXPECT_EQ(back.GetDirection(), kPieceReversed);

  // At the top of the anticlockwise arc the tangent points to -x.
  ExpectVec(onwards.GetStartVector(), -1, 0);
  ExpectVec(arriving.GetEndVector(), 1, 0);
  ExpectVec(back.GetStartVector(), 1, 0);
  EXPECT_NEAR(onwards.GetStartCurvature(), 0.1, kTight);
  EXPECT_NEAR(arriving.GetEndCurvature(), -0.1, kTight);
  EXPECT_NEAR(back.GetStartCurvature(), -0.1, kTight);
  // The far end of a piece points into it.
  EXPECT_NEAR(back.GetEndCurvature(), 0.1, kTight);
  EXPECT_NEAR(back.GetEndVector().Dot(arriving.GetStartVector()), 1.0, kTight);
}

TEST_F(ArcUnderThreeVerticals, PieceWithoutDirectionKeepsTheCurvesOwnSense) {
  CGraphPlace* p = PlaceAt(arc, mid);
  CGraphCurveParam still(arc, p, p);
  EXPECT_EQ(still.GetDirection(), kPieceNoDirection);
  ExpectVec(still.GetStartVector(), -1, 0);
  ExpectVec(still.GetEndVector(), -1, 0);
  EXPECT_NEAR(still.GetStartCurvature(), 0.1, kTight);
  EXPECT_NEAR(still.GetEndCurvature(), 0.1, kTight);

  CGraphCurveParam none(arc, nullptr, nullptr);
  EXPECT_EQ(none.GetDirection(), kPieceNoDirection);
  ExpectVec(none.GetStartVector(), 0, 0);
  EXPECT_EQ(none.GetEndCurvature(), 0.0);
}

// Two lines end to end along y = 0, each crossed by a vertical so that both
// have a piece ending (or starting) at x = 10.
TEST(VectorsMultPieceForm, LineContinuedStraightIsStraightOn) {
  CSearchGraph g;
  CGraphCurve* a = g.AddLine(Pt(0, 0), Pt(10, 0));
  CGraphCurve* b = g.AddLine(Pt(10, 0), Pt(20, 0));
  g.AddLine(Pt(5, -5), Pt(5, 5));
  g.AddLine(Pt(15, -5), Pt(15, 5));
  CGraphCurveParam arriving = Piece(a, Pt(5, 0), Pt(10, 0));
  CGraphCurveParam leaving = Piece(b, Pt(10, 0), Pt(15, 0));
  ASSERT_NE(arriving.startPlace, nullptr);
  ASSERT_NE(leaving.endPlace, nullptr);
  CGraphVectorParam vp;
  EXPECT_TRUE(Access::VectorsMult(g, arriving, leaving, vp));
  EXPECT_EQ(vp.side, kSideStraight);
  EXPECT_NEAR(vp.dot, -1.0, kTight);
}

// The second line runs back over the end of the first: at x = 10 it leaves
// in the direction the first arrived from, with the same (zero) curvature,
// and its far end lies on the first line.
TEST(VectorsMultPieceForm, PieceRunningBackOnTheArrivingLineCannotBeToldApart) {
  CSearchGraph g;
  CGraphCurve* a = g.AddLine(Pt(0, 0), Pt(10, 0));
  CGraphCurve* b = g.AddLine(Pt(10, 0), Pt(4, 0));
  CGraphCurveParam arriving = Piece(a, Pt(4, 0), Pt(10, 0));
  CGraphCurveParam leaving = Piece(b, Pt(10, 0), Pt(4, 0));
  ASSERT_NE(arriving.startPlace, nullptr);
  ASSERT_NE(leaving.endPlace, nullptr);
  CGraphVectorParam vp;
  EXPECT_FALSE(Access::VectorsMult(g, 0.0, arriving.GetEndVector(), 0.0, leaving.GetStartVector(), vp));
  EXPECT_EQ(vp.side, kSideStraight);
  EXPECT_NEAR(vp.dot, 1.0, kTight);
  EXPECT_FALSE(Access::VectorsMult(g, arriving, leaving, vp));
}

// An arc leaves the end of a line tangentially, back along it, curving
// away above it: the same direction, but not the same curvature.
//
//      (9,1) .
//             '.
//   (0,0) -----'- (10,0)
TEST(VectorsMultPieceForm, ArcLeavingBackAlongLinePartsByCurvature) {
  CSearchGraph g;
  CGraphCurve* line = g.AddLine(Pt(0, 0), Pt(10, 0));
  CGraphCurve* arc = g.AddCurve(Arc(10, 1, 1, -90, -180, false), false);
  g.AddLine(Pt(5, -5), Pt(5, 5));
  g.AddLine(Pt(8, 1), Pt(10, 1));  // gives the arc a far place at (9, 1)
  CGraphCurveParam arriving = Piece(line, Pt(5, 0), Pt(10, 0));
  CGraphCurveParam leaving = Piece(arc, Pt(10, 0), Pt(9, 1));
  ASSERT_NE(arriving.startPlace, nullptr);
  ASSERT_NE(leaving.startPlace, nullptr);
  ASSERT_NE(leaving.endPlace, nullptr);
  CGraphVectorParam vp;
  EXPECT_TRUE(Access::VectorsMult(g, arriving, leaving, vp));
  EXPECT_EQ(vp.side, kSideBack);
  EXPECT_NEAR(vp.dot, 1.0, 1e-6);
  // Heading west and turning north is a right (clockwise) turn.
  EXPECT_NEAR(leaving.GetStartCurvature(), -1.0, 1e-9);
}

}  // namespace
}  // namespace qel
