// Orientation of piece lists: the anticlockwise test, spur removal and
// turning in the repair, and reversal.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "qel/kernel/arc2d.h"

#include "result/result_drawing.h"
#include "result/result_test_access.h"

namespace qel_test {
namespace {

using qel::ResultTestAccess;
using Pieces = std::vector<CGraphCurveParam>;

bool SamePiece(const CGraphCurveParam& a, const CGraphCurveParam& b) {
  return a.curve == b.curve && a.startPlace == b.startPlace && a.endPlace == b.endPlace;
}

::testing::AssertionResult SamePieces(const Pieces& got, const Pieces& want) {
  if (got.size() != want.size()) {
    return ::testing::AssertionFailure() << got.size() << " pieces, want " << want.size();
  }
  for (size_t i = 0; i < got.size(); ++i) {
    if (!SamePiece(got[i], want[i])) return ::testing::AssertionFailure() << "piece " << i << " differs";
  }
  return ::testing::AssertionSuccess();
}

bool IsAnticlockwise(CSearchGraph& g, Pieces pieces) {
  const Pieces before = pieces;
  const bool result = ResultTestAccess::IsAnticlosewiseCurveParam(g, pieces);
  EXPECT_TRUE(SamePieces(pieces, before)) << "the test changed the list";
  return result;
}

bool Adjust(CSearchGraph& g, Pieces& pieces) { return ResultTestAccess::AdjustToAnticlosewiseCurveParam(g, pieces); }

Pieces Reversed(CSearchGraph& g, Pieces from) {
  Pieces to;
  ResultTestAccess::ReverseCurveParams(g, from, to);
  return to;
}

TEST(LoopOrientation, ClockwiseSquareIsRejectedByTheTestAndTurnedByTheRepair) {
  CSearchGraph g;
  AddPolyline(g, Rect(0, 0, 1, 1));
  const Pieces ccw = LoopThrough(g, Rect(0, 0, 1, 1));
  ASSERT_TRUE(IsComplete(ccw));
  const Pieces cw = Reversed(g, ccw);

  EXPECT_TRUE(IsAnticlockwise(g, ccw));
  EXPECT_FALSE(IsAnticlockwise(g, cw));

  Pieces list = ccw;
  EXPECT_TRUE(Adjust(g, list));
  EXPECT_TRUE(SamePieces(list, ccw));

  list = cw;
  EXPECT_TRUE(Adjust(g, list));
  EXPECT_TRUE(SamePieces(list, ccw));  // pieces in reverse order, places exchanged
  EXPECT_TRUE(Adjust(g, list));
  EXPECT_TRUE(SamePieces(list, ccw));
}

// The arc from p0 to p1 that bulges by `sagitta` to the left of p0 -> p1.
CGraphCurve* AddArcThrough(CSearchGraph& g, Pt p0, Pt p1, double sagitta) {
  const double chord = std::hypot(p1.x - p0.x, p1.y - p0.y);
  const Pt normal(-(p1.y - p0.y) / chord, (p1.x - p0.x) / chord);
  const double radius = (chord * chord / 4 + sagitta * sagitta) / (2 * sagitta);
  const Pt center((p0.x + p1.x) / 2 - (radius - sagitta) * normal.x, (p0.y + p1.y) / 2 - (radius - sagitta) * normal.y);
  // The centre lies to the right of p0 -> p1, so the arc runs clockwise.
  return g.AddCurve(new qel::CArc2d(center, radius, std::atan2(p0.y - center.y, p0.x - center.x),
                                    std::atan2(p1.y - center.y, p1.x - center.x), false),
                    false);
}

TEST(LoopOrientation, SpurPairsAreRemovedAndTheRestKeepsItsOrder) {
  //   (0,2) +-----+ (2,2)         a spur runs from the corner (2,2) out to
  //         |     |  \            (3,3), where a short line gives it a
  //         |     |   + (3,3)     place, and comes back along the same line
  //   (0,0) +-----+ (2,0)         or along an arc beside it
  constexpr double d = 0.01;
  CSearchGraph g;
  AddPolyline(g, Rect(0, 0, 2, 2));
  CGraphCurve* spur = g.AddLine(Pt(2, 2), Pt(3, 3));
  g.AddLine(Pt(3, 2.5), Pt(3, 3.5));
  // Lenses with the spur line: mean width about a third of the sagitta.
  CGraphCurve* thinArc = AddArcThrough(g, Pt(2, 2), Pt(3, 3), 0.003);
  CGraphCurve* wideArc = AddArcThrough(g, Pt(2, 2), Pt(3, 3), 0.1);
  g.SetDistEpsilon(d);
  const Pieces square = LoopThrough(g, Rect(0, 0, 2, 2));
  const CGraphCurveParam out = Piece(spur, Pt(2, 2), Pt(3, 3));
  const CGraphCurveParam back = Piece(spur, Pt(3, 3), Pt(2, 2));
  const CGraphCurveParam thinBack = Piece(thinArc, Pt(3, 3), Pt(2, 2));
  const CGraphCurveParam wideBack = Piece(wideArc, Pt(3, 3), Pt(2, 2));
  ASSERT_TRUE(IsComplete(square));
  ASSERT_TRUE(IsComplete({out, back, thinBack, wideBack}));

  struct Case {
    const char* name;
    Pieces list;
    Pieces kept;
  };
  const Case cases[] = {
      {"spur inside the list", {square[0], square[1], out, back, square[2], square[3]}, square},
      {"spur across the end of the list", {back, square[2], square[3], square[0], square[1], out},
       {square[2], square[3], square[0], square[1]}},
      {"lens thinner than a quarter of d", {square[0], square[1], out, thinBack, square[2], square[3]}, square},
      {"wider lens stays", {square[0], square[1], out, wideBack, square[2], square[3]},
       {square[0], square[1], out, wideBack, square[2], square[3]}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pieces list = c.list;
    EXPECT_TRUE(Adjust(g, list));
    EXPECT_TRUE(SamePieces(list, c.kept));
  }
}

TEST(LoopOrientation, OutAndBackAlongOneLineLeavesNothing) {
  // The line (0,0)-(1,0) gets places at both ends from two cross lines.
  CSearchGraph g;
  g.AddLine(Pt(0, 0), Pt(1, 0));
  g.AddLine(Pt(0, -1), Pt(0, 1));
  g.AddLine(Pt(1, -1), Pt(1, 1));
  Pieces list = {PieceBetween(g, Pt(0, 0), Pt(1, 0)), PieceBetween(g, Pt(1, 0), Pt(0, 0))};
  ASSERT_TRUE(IsComplete(list));
  ASSERT_EQ(list[0].curve, list[1].curve);

  EXPECT_FALSE(IsAnticlockwise(g, list));
  EXPECT_FALSE(Adjust(g, list));
  EXPECT_TRUE(list.empty());
}

TEST(LoopOrientation, TestAndRepairTakeTheSameSlivers) {
  // A 1 x w rectangle; its mean width area / perimeter is about w / 2.  The
  // test and the repair both want a quarter of the tolerance d: a strip
  // half a tolerance wide is a region, not a sliver.
  constexpr double d = 0.01;
  struct Case {
    const char* name;
    double width;
    bool test;
    bool repair;
  };
  const Case cases[] = {
      {"wide", 0.05, true, true},
      {"between a quarter of d and d", 0.015, true, true},
      {"below a quarter of d", 0.004, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSearchGraph g;
    AddPolyline(g, Rect(0, 0, 1, c.width));
    g.SetDistEpsilon(d);
    const Pieces ccw = LoopThrough(g, Rect(0, 0, 1, c.width));
    ASSERT_TRUE(IsComplete(ccw));
    EXPECT_EQ(IsAnticlockwise(g, ccw), c.test);

    Pieces list = Reversed(g, ccw);
    EXPECT_EQ(Adjust(g, list), c.repair);
    // A refused list is left as it was (nothing in it is a spur).
    EXPECT_TRUE(SamePieces(list, c.repair ? ccw : Reversed(g, ccw)));
  }
}

TEST(LoopOrientation, ListsOfFewerThanTwoPiecesAreNoLoops) {
  CSearchGraph g;
  AddPolyline(g, Rect(0, 0, 1, 1));
  const Pieces square = LoopThrough(g, Rect(0, 0, 1, 1));
  for (const Pieces& start : {Pieces{}, Pieces{square[0]}, Pieces{CGraphCurveParam()}}) {
    EXPECT_FALSE(IsAnticlockwise(g, start));
    Pieces list = start;
    EXPECT_FALSE(Adjust(g, list));
  }
  // Pieces without places make no valid loop either.
  Pieces broken = {CGraphCurveParam(), CGraphCurveParam()};
  EXPECT_FALSE(IsAnticlockwise(g, broken));
  EXPECT_FALSE(Adjust(g, broken));
}

TEST(LoopOrientation, ReverseAppendsAndUndoesItself) {
  CSearchGraph g;
  AddPolyline(g, Rect(0, 0, 1, 1));
  Pieces square = LoopThrough(g, Rect(0, 0, 1, 1));
  ASSERT_TRUE(IsComplete(square));

  const CGraphCurveParam kept = square[2];
  Pieces to = {kept};
  ResultTestAccess::ReverseCurveParams(g, square, to);
  ASSERT_EQ(to.size(), 5u);
  EXPECT_TRUE(SamePiece(to[0], kept));
  for (size_t k = 0; k < 4; ++k) {
    const CGraphCurveParam& from = square[3 - k];
    EXPECT_TRUE(SamePiece(to[k + 1], CGraphCurveParam(from.curve, from.endPlace, from.startPlace)));
  }

  Pieces appended(to.begin() + 1, to.end());
  EXPECT_TRUE(SamePieces(Reversed(g, appended), square));

  // Reversing a list onto itself appends its reversal.
  Pieces self = square;
  ResultTestAccess::ReverseCurveParams(g, self, self);
  ASSERT_EQ(self.size(), 8u);
  EXPECT_TRUE(SamePieces(Pieces(self.begin() + 4, self.end()), Reversed(g, square)));

  Pieces empty;
  ResultTestAccess::ReverseCurveParams(g, empty, to);
  EXPECT_EQ(to.size(), 5u);
}

}  // namespace
}  // namespace qel_test
