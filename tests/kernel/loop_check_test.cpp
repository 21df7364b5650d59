// Validity checks, tolerance, orientation and reversal of loops and polygons.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/curve_cases.h"

namespace qel {
namespace {

using test::FreeObject;
using test::kPi;
using V = CVec2<double>;
using LoopPtr = std::unique_ptr<CLoop, FreeObject>;

const double kNaN = std::numeric_limits<double>::quiet_NaN();
// Run one at a time by LoopCheck, so the bits can be gathered into a mask that names exactly which
// checks fail. kCheckLoops is left out because it concerns a polygon.
const unsigned kLoopChecks[] = {kCheckNotEmpty, kCheckNoDegenerate, kCheckConnected, kCheckClosed, kCheckFinite};

// The vector's order becomes the coedge order, and the loop takes over the raw curves, so callers
// pass fresh ones and free nothing themselves.
LoopPtr LoopOf(const std::vector<CCurve2d*>& curves) {
  LoopPtr loop(new CLoop());
  for (CCurve2d* curve : curves) loop->AddCurve(curve);
  return loop;
}

// A unit square whose corner (1, 1) is moved by `gap` on the third side only.
LoopPtr SquareWithGap(double gap) {
  // Side 1 ends at (1, 1) while side 2 starts at (1 + gap, 1), so the joint between them is open
  // by exactly the gap. The joint from the last side back to (0, 0) stays exact, which is why a
  // gap fails kCheckConnected but not kCheckClosed.
  return LoopOf({new CLine2d(V(0, 0), V(1, 0)), new CLine2d(V(1, 0), V(1, 1)),
                 new CLine2d(V(1 + gap, 1), V(0, 1)), new CLine2d(V(0, 1), V(0, 0))});
}

// The loop is built by a function because GoogleTest copies its parameters, and a LoopPtr can only
// be moved.
struct CheckCase {
  std::string name;
  std::function<LoopPtr()> make;
  unsigned failing;  // the checks that must fail, all others pass
};

// GoogleTest prints a parameter through this operator; without it a failure would show the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& os, const CheckCase& c) { return os << c.name; }

std::vector<CheckCase> CheckCases() {
  return {
      {"Square", [] { return SquareWithGap(0); }, 0},
      {"SquareWithGapWithinTolerance", [] { return SquareWithGap(0.5 * g_DistEpsilon); }, 0},
      {"FullCircle", [] { return LoopOf({new CArc2d(V(0, 0), 1.0)}); }, 0},
      {"HalfEllipseAndDiameter",
       [] { return LoopOf({new CEllipArc2d(V(0, 0), V(3, 0), 0.5, 0, kPi), new CLine2d(V(-3, 0), V(3, 0))}); }, 0},
      {"EmptyLoop", [] { return LoopPtr(new CLoop()); }, kCheckNotEmpty},
      {"SquareWithGap", [] { return SquareWithGap(1e-3); }, kCheckConnected},
      {"OpenPolyline",
       [] { return LoopOf({new CLine2d(V(0, 0), V(1, 0)), new CLine2d(V(1, 0), V(1, 1))}); }, kCheckClosed},
      {"SingleLine", [] { return LoopOf({new CLine2d(V(0, 0), V(1, 0))}); }, kCheckClosed},
      {"HalfCircle", [] { return LoopOf({new CArc2d(V(0, 0), 1.0, 0.0, kPi)}); }, kCheckClosed},
      {"ClosedButMisordered",
       [] {
         // These are the sides of a triangle in the wrong order. Side 0 ends at (1, 0) but side 1
         // starts at (0, 1), and the last side ends at (0, 1) while the first starts at (0, 0), so
         // both joint checks fail.
         return LoopOf({new CLine2d(V(0, 0), V(1, 0)), new CLine2d(V(0, 1), V(0, 0)), new CLine2d(V(1, 0), V(0, 1))});
       },
       kCheckConnected | kCheckClosed},
      {"DegenerateCoedgeAtCorner",
       [] {
         // The zero-length line starts and ends at (1, 0), where its neighbours meet, so the
         // joints stay exact and the degenerate check fails alone.
         return LoopOf({new CLine2d(V(0, 0), V(1, 0)), new CLine2d(V(1, 0), V(1, 0)), new CLine2d(V(1, 0), V(0, 1)),
                        new CLine2d(V(0, 1), V(0, 0))});
       },
       kCheckNoDegenerate},
      {"ZeroRadiusArc",
       [] {
         // With radius 0 the arc's start and end both fall on its centre (1, 0), so the joints
         // hold although the angles differ.
         return LoopOf({new CLine2d(V(0, 0), V(1, 0)), new CArc2d(V(1, 0), 0.0, 0.0, 1.0), new CLine2d(V(1, 0), V(0, 0))});
       },
       kCheckNoDegenerate},
      {"NaNCorner",
       [] {
         // kCheckClosed still passes: it concerns the joint from the last end (0, 0) to the first
         // start (0, 0), and neither of them is NaN.
         return LoopOf({new CLine2d(V(0, 0), V(kNaN, 0)), new CLine2d(V(kNaN, 0), V(0, 1)),
                        new CLine2d(V(0, 1), V(0, 0))});
       },
       kCheckNoDegenerate | kCheckConnected | kCheckFinite},
      {"CoedgeWithoutCurve",
       [] {
         // The two lines alone form a closed loop. The null curve adds a third coedge with no end
         // points, so the joints on both of its sides fail, while kCheckFinite finds no bad number
         // and passes.
         LoopPtr loop = LoopOf({new CLine2d(V(0, 0), V(1, 0)), new CLine2d(V(1, 0), V(0, 0))});
         loop->AddCurve(nullptr);
         return loop;
       },
       kCheckNoDegenerate | kCheckConnected | kCheckClosed},
  };
}

class LoopCheck : public ::testing::TestWithParam<CheckCase> {};

// Runs the checks singly, then together, then with a report, and finally through a polygon; the
// four ways must agree on the same loop.
TEST_P(LoopCheck, EachCheckPassesOrFailsAlone) {
  LoopPtr loop = GetParam().make();
  unsigned failing = 0;
  for (unsigned check : kLoopChecks) {
    if (!loop->IsValid(check)) failing |= check;
  }
  EXPECT_EQ(failing, GetParam().failing);
  EXPECT_EQ(loop->IsValid(kCheckAll), GetParam().failing == 0);

  // The report holds one line for each counted problem, so the newlines in the text must equal the
  // count, and a valid loop writes nothing.
  std::ostringstream report;
  int count = 0;
  EXPECT_EQ(loop->IsValid(kCheckAll, &report, &count), GetParam().failing == 0);
  const std::string text = report.str();
  EXPECT_EQ(count, std::count(text.begin(), text.end(), '\n')) << text;
  EXPECT_EQ(count == 0, GetParam().failing == 0) << text;

  // A polygon is valid when its loops are.
  std::unique_ptr<CPolygon, FreeObject> polygon(new CPolygon());
  // The flag true hands over the loop itself, so the smart pointer has to let go of it first;
  // otherwise the loop would be freed twice.
  polygon->AddLoop(loop.release(), true);
  EXPECT_EQ(polygon->IsValid(kCheckAll), GetParam().failing == 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, LoopCheck, ::testing::ValuesIn(CheckCases()),
                         [](const ::testing::TestParamInfo<CheckCase>& info) { return info.param.name; });

TEST(LoopTolerance, CalDistEpsilonIsTheLargestGapAndClosesTheLoop) {
  LoopPtr loop = SquareWithGap(1e-3);
  EXPECT_EQ(loop->DistEpsilon(), g_DistEpsilon);
  EXPECT_FALSE(loop->IsValid(kCheckAll));
  // The call both returns the gap and stores it as the loop's tolerance, which is what turns the
  // same loop valid two lines further down. The 1e-15 allows for rounding in 1 + 1e-3.
  EXPECT_NEAR(loop->CalDistEpsilon(), 1e-3, 1e-15);
  EXPECT_NEAR(loop->DistEpsilon(), 1e-3, 1e-15);
  EXPECT_TRUE(loop->IsValid(kCheckAll));

  // The joint from the last coedge back to the first counts too.
  LoopPtr open = LoopOf({new CLine2d(V(0, 0), V(1, 0)), new CLine2d(V(1, 0), V(1, 1)), new CLine2d(V(1, 1), V(0, 0.01))});
  // The other two joints are exact, so the maximum comes from the end (0, 0.01) against the start
  // (0, 0).
  EXPECT_NEAR(open->CalDistEpsilon(), 0.01, 1e-15);

  // Never below g_DistEpsilon, also for an exact or an empty loop.
  EXPECT_EQ(SquareWithGap(0)->CalDistEpsilon(), g_DistEpsilon);
  EXPECT_EQ(LoopPtr(new CLoop())->CalDistEpsilon(), g_DistEpsilon);

  LoopPtr loose = SquareWithGap(1e-3);
  loose->SetDistEpsilon(2e-3);
  EXPECT_TRUE(loose->IsValid(kCheckAll));
  // No gap compares as within a NaN tolerance, so the loop must turn invalid although its geometry
  // is unchanged.
  loose->SetDistEpsilon(kNaN);
  EXPECT_FALSE(loose->IsValid(kCheckAll));
}

TEST(LoopReverse, CoedgeKBecomesCoedgeNMinusOneMinusKReversed) {
  // An anticlockwise outline that uses a line, a circular arc and an elliptic arc, so the reversal
  // of each curve kind is exercised.
  LoopPtr loop = LoopOf({new CLine2d(V(0, 0), V(2, 0)), new CArc2d(V(2, 1), 1.0, -kPi / 2, kPi / 2),
                         new CEllipArc2d(V(1, 2), V(1, 0), 0.5, 0.0, kPi), new CLine2d(V(0, 2), V(0, 0))});
  const int n = loop->CoedgeCount();
  // The coedges are remembered by address, because Reverse must reorder the same objects. The
  // points are copied, because the curves themselves are turned round.
  std::vector<CCoedge*> before;
  std::vector<V> starts, ends;
  for (int k = 0; k < n; ++k) {
    before.push_back(loop->GetCoedge(k));
    starts.push_back(loop->GetCoedge(k)->GetCurve()->StartPoint());
    ends.push_back(loop->GetCoedge(k)->GetCurve()->EndPoint());
  }
  const double area = loop->Area();
  loop->Reverse();
  ASSERT_EQ(loop->CoedgeCount(), n);
  for (int k = 0; k < n; ++k) {
    // With n = 4, coedge 0 must be the former coedge 3, and its start must be where that one used
    // to end.
    EXPECT_EQ(loop->GetCoedge(k), before[n - 1 - k]);
    const CCurve2d* curve = loop->GetCoedge(k)->GetCurve();
    EXPECT_NEAR((curve->StartPoint() - ends[n - 1 - k]).Length(), 0.0, 1e-14);
    EXPECT_NEAR((curve->EndPoint() - starts[n - 1 - k]).Length(), 0.0, 1e-14);
  }
  EXPECT_TRUE(loop->IsValid(kCheckAll));
  EXPECT_NEAR(loop->Area(), -area, 1e-14);
  EXPECT_EQ(loop->ClockSign(), -1);
}

TEST(LoopAccess, OutOfRangeIndicesGiveNull) {
  LoopPtr loop = SquareWithGap(0);
  EXPECT_EQ(loop->GetCoedge(-1), nullptr);
  EXPECT_EQ(loop->GetCoedge(4), nullptr);
  EXPECT_NE(loop->GetCoedge(3), nullptr);
  // A null coedge is refused and the count stays at 4, unlike AddCurve(nullptr), which does add a
  // coedge.
  EXPECT_EQ(loop->AddCoedge(nullptr), -1);
  EXPECT_EQ(loop->CoedgeCount(), 4);
  EXPECT_EQ(LoopPtr(new CLoop())->ClockSign(), 0);
  EXPECT_EQ(LoopPtr(new CLoop())->Area(), 0.0);
  EXPECT_TRUE(LoopPtr(new CLoop())->Box().IsEmpty());

  std::unique_ptr<CPolygon, FreeObject> polygon(new CPolygon());
  EXPECT_EQ(polygon->GetLoop(0), nullptr);
  EXPECT_EQ(polygon->AddLoop(nullptr, true), -1);
  EXPECT_EQ(polygon->AddLoop(), 0);
  EXPECT_EQ(polygon->GetLoop(0)->CoedgeCount(), 0);
  EXPECT_EQ(polygon->GetLoop(1), nullptr);
}

TEST(PolygonCheck, NeedsALoopAndEveryLoopValid) {
  std::unique_ptr<CPolygon, FreeObject> polygon(new CPolygon());
  EXPECT_FALSE(polygon->IsValid(kCheckAll));
  // An empty polygon fails kCheckLoops and nothing else, so masking out that bit makes it pass.
  EXPECT_TRUE(polygon->IsValid(kCheckAll & ~kCheckLoops));
  polygon->AddLoop(SquareWithGap(0).release(), true);
  EXPECT_TRUE(polygon->IsValid(kCheckAll));
  // This loop lies on top of the outer one and runs the same way; it still becomes valid below, so
  // IsValid judges neither the sense of a hole nor its position.
  const int hole = polygon->AddLoop(SquareWithGap(1e-3).release(), true);
  EXPECT_FALSE(polygon->IsValid(kCheckAll));
  std::ostringstream report;
  int count = 0;
  EXPECT_FALSE(polygon->IsValid(kCheckAll, &report, &count));
  EXPECT_EQ(count, 1);
  // Searching backwards from position 0 can match only at the very start, so this tests that the
  // report begins with the loop's index.
  EXPECT_EQ(report.str().rfind("loop 1: ", 0), 0u) << report.str();

  polygon->GetLoop(hole)->CalDistEpsilon();
  EXPECT_TRUE(polygon->IsValid(kCheckAll));
  // Widening a loop's tolerance leaves the polygon's own value at 0 until CalLoopDistEpsilon takes
  // the largest over its loops. Loop 0 keeps its own smaller tolerance.
  EXPECT_EQ(polygon->DistEpsilon(), 0.0);
  polygon->CalLoopDistEpsilon();
  EXPECT_NEAR(polygon->DistEpsilon(), 1e-3, 1e-15);
  EXPECT_EQ(polygon->GetLoop(0)->DistEpsilon(), g_DistEpsilon);
}

}  // namespace
}  // namespace qel
