// Running loop sums: sums of runs add up to the loop's, and the sure
// verdict is given only where the loop repair keeps the loop as it is.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "qel/kernel/coedge_list.h"
#include "result/kernel_hold.h"
#include "result/result_drawing.h"
#include "result/result_test_access.h"
#include "search/loop_sums.h"

namespace qel_test {
namespace {

using qel::LoopSums;
using qel::LoopSumsCalc;
using qel::ResultTestAccess;
using Pieces = std::vector<CGraphCurveParam>;

bool SamePieces(const Pieces& a, const Pieces& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].curve != b[i].curve || a[i].startPlace != b[i].startPlace || a[i].endPlace != b[i].endPlace) return false;
  }
  return true;
}

Pieces Reversed(CSearchGraph& g, Pieces from) {
  Pieces to;
  ResultTestAccess::ReverseCurveParams(g, from, to);
  return to;
}

double KernelArea(const Pieces& pieces) {
  qel::KernelHold<qel::CLoop> loop(new qel::CLoop());
  for (const CGraphCurveParam& q : pieces) loop->AddCurve(q.GetPieceCurve(), false);
  return loop->Area();
}

// A 4 x 2 box whose top is an arc bulging up by 1 and whose bottom is cut
// at x = 1, 2, 3: lines and arcs, seven pieces.
struct ArcBox {
  CSearchGraph g;
  Pieces loop;
  ArcBox() {
    for (double x : {0.0, 1.0, 2.0, 3.0}) g.AddLine(Pt(x, 0), Pt(x + 1, 0));
    g.AddLine(Pt(4, 0), Pt(4, 2));
    g.AddLine(Pt(0, 2), Pt(0, 0));
    // Centre below the chord from (4, 2) to (0, 2): r = 2.5, sagitta 1.
    CGraphCurve* top =
        g.AddCurve(Arc(2, 0.5, 2.5, std::atan2(1.5, 2.0) / kDeg, std::atan2(1.5, -2.0) / kDeg, true), false);
    for (double x : {0.0, 1.0, 2.0, 3.0}) loop.push_back(PieceBetween(g, Pt(x, 0), Pt(x + 1, 0)));
    loop.push_back(PieceBetween(g, Pt(4, 0), Pt(4, 2)));
    loop.push_back(Piece(top, Pt(4, 2), Pt(0, 2)));
    loop.push_back(PieceBetween(g, Pt(0, 2), Pt(0, 0)));
  }
};

TEST(LoopSums, RunsAndJointsAddUpToTheLoop) {
  ArcBox box;
  ASSERT_TRUE(IsComplete(box.loop));
  const LoopSumsCalc calc(box.g.GetDistEpsilon());
  const LoopSums whole = calc.Closed(box.loop);
  EXPECT_EQ(whole.pieces, 7);
  EXPECT_EQ(whole.bad + whole.wide + whole.closedPairs, 0);
  EXPECT_NEAR(whole.area, KernelArea(box.loop), whole.areaErr);
  EXPECT_GT(whole.area, 8.0);  // the box and the arc's segment

  // Every cut into two runs, from a start point of the loop's own and from
  // a far one: the loop less one run and the joints at its ends is the other.
  const size_t n = box.loop.size();
  for (const Pt origin : {box.loop[0].startPlace->point, Pt(1e4, -3e4)}) {
    const LoopSums loop = calc.Run(box.loop, 0, n, origin);
    LoopSums closed = loop;
    closed.Merge(calc.Joint(box.loop.back(), box.loop.front(), origin), 1);
    EXPECT_NEAR(closed.area, whole.area, closed.areaErr + whole.areaErr);
    for (size_t first = 0; first < n; ++first) {
      for (size_t count = 1; count < n; ++count) {
        const size_t after = (first + count) % n;
        LoopSums rest = closed;
        rest.Merge(calc.Run(box.loop, first, count, origin), -1);
        rest.Merge(calc.Joint(box.loop[(first + n - 1) % n], box.loop[first], origin), -1);
        rest.Merge(calc.Joint(box.loop[(after + n - 1) % n], box.loop[after], origin), -1);
        const LoopSums direct = calc.Run(box.loop, after, n - count, origin);
        EXPECT_EQ(rest.pieces, direct.pieces);
        EXPECT_NEAR(rest.area, direct.area, rest.areaErr + direct.areaErr);
        EXPECT_NEAR(rest.length, direct.length, rest.lengthErr + direct.lengthErr);
      }
    }
  }
}

TEST(LoopSums, SureOnlyWhereTheRepairKeepsTheLoopAsItIs) {
  // A 1 x w rectangle has the mean width w / 2; the repair keeps it from a
  // quarter of d.  Near that limit the sums leave the verdict to the repair.
  constexpr double d = 0.01;
  struct Case {
    const char* name;
    double width;
    bool clockwise;
    bool spur;
    bool sure;
  };
  const Case cases[] = {
      {"wide", 0.5, false, false, true},
      {"wide, clockwise", 0.5, true, false, false},
      {"wide, with a spur", 0.5, false, true, false},
      {"just over the width limit", 0.006, false, false, false},
      {"under the width limit", 0.004, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSearchGraph g;
    AddPolyline(g, Rect(0, 0, 1, c.width));
    g.AddLine(Pt(1, 0), Pt(2, 0));
    g.SetDistEpsilon(d);
    Pieces loop = LoopThrough(g, Rect(0, 0, 1, c.width));
    ASSERT_TRUE(IsComplete(loop));
    if (c.spur) {
      loop.insert(loop.begin() + 1, {PieceBetween(g, Pt(1, 0), Pt(2, 0)), PieceBetween(g, Pt(2, 0), Pt(1, 0))});
    }
    if (c.clockwise) loop = Reversed(g, loop);
    const LoopSumsCalc calc(g.GetDistEpsilon());
    EXPECT_EQ(calc.SurelyKeptAsIs(calc.Closed(loop)), c.sure);
    if (c.sure) {
      Pieces repaired = loop;
      EXPECT_TRUE(ResultTestAccess::AdjustToAnticlosewiseCurveParam(g, repaired));
      EXPECT_TRUE(SamePieces(repaired, loop));
    }
  }
}

TEST(LoopSums, AnArcBoxIsSureAndAPieceWithoutCurveIsNot) {
  ArcBox box;
  const LoopSumsCalc calc(box.g.GetDistEpsilon());
  EXPECT_TRUE(calc.SurelyKeptAsIs(calc.Closed(box.loop)));
  Pieces broken = box.loop;
  broken[2] = CGraphCurveParam();
  const LoopSums s = calc.Closed(broken);
  EXPECT_EQ(s.bad, 1);
  EXPECT_FALSE(calc.SurelyKeptAsIs(s));
}

TEST(LoopSums, WiderOnlyWhereTheKernelLoopIs) {
  // A 1 x h rectangle has the mean width h / (2 + 2h): about h / 2.  The
  // verdict is given only clear of the limit, and never for a clockwise
  // loop or one with a piece that has no curve.
  constexpr double width = 0.01;
  struct Case {
    const char* name;
    double h;
    bool clockwise;
    bool broken;
    bool sure;
  };
  const Case cases[] = {
      {"wide", 0.5, false, false, true},
      {"twice the limit and more", 0.05, false, false, true},
      {"just over the limit", 0.021, false, false, false},
      {"under the limit", 0.01, false, false, false},
      {"wide, clockwise", 0.5, true, false, false},
      {"wide, a piece without curve", 0.5, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSearchGraph g;
    AddPolyline(g, Rect(0, 0, 1, c.h));
    Pieces loop = LoopThrough(g, Rect(0, 0, 1, c.h));
    ASSERT_TRUE(IsComplete(loop));
    if (c.clockwise) loop = Reversed(g, loop);
    if (c.broken) loop[1] = CGraphCurveParam();
    const LoopSumsCalc calc(g.GetDistEpsilon());
    EXPECT_EQ(calc.SurelyWiderThan(calc.Closed(loop), width), c.sure);
    if (c.sure) {
      qel::KernelHold<qel::CLoop> kernel(new qel::CLoop());
      for (const CGraphCurveParam& q : loop) kernel->AddCurve(q.GetPieceCurve(), false);
      EXPECT_GE(kernel->Area(), width * kernel->Perimeter());
    }
  }
}

}  // namespace
}  // namespace qel_test
