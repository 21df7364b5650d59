// Signed area and perimeter of loops of mixed curves against closed forms.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "kernel/curve_cases.h"

namespace qel {
namespace {

using test::Conic;
using test::FreeObject;
using test::kPi;
using V = CVec2<double>;

// Perimeter of the ellipse of semi-axes a >= b from the arithmetic-geometric
// mean: P = 2 pi / M(a, b) * (a^2 - sum 2^(n-1) c_n^2).  Quadratic
// convergence; independent of the kernel's quadrature.
double EllipsePerimeter(double a, double b) {
  // The sum starts with the term for n = 0, where c^2 = a^2 - b^2 and the weight is 1/2. The
  // weight doubles before each further term, giving 1, 2, 4 and so on.
  double x = a, y = b, weight = 0.5;
  double sum = weight * (a * a - b * b);
  // Near a, 1e-17 * a is less than one rounding step, so the loop ends once the two means are
  // equal. The limit of 60 rounds covers a pair that stays one digit apart.
  for (int n = 0; n < 60 && std::fabs(x - y) > 1e-17 * a; ++n) {
    const double c = 0.5 * (x - y);
    // The new x waits in nx because the geometric mean on the next line still needs the old x.
    const double nx = 0.5 * (x + y);
    y = std::sqrt(x * y);
    x = nx;
    weight *= 2.0;
    sum += weight * c * c;
  }
  return 2.0 * kPi / x * (a * a - sum);
}

// Length of the elliptic arc between eccentric angles p0 < p1 by composite
// Simpson on a fine grid.
double EllipArcLength(double a, double b, double p0, double p1) {
  // Simpson's rule needs an even number of intervals.
  const int n = 20000;
  const double h = (p1 - p0) / n;
  // The length of the derivative of (a cos p, b sin p), which is the integrand of the arc length.
  auto speed = [&](double p) { return std::hypot(a * std::sin(p), b * std::cos(p)); };
  double sum = speed(p0) + speed(p1);
  // Interior nodes weigh 4 when odd and 2 when even; the two ends were added once above.
  for (int i = 1; i < n; ++i) sum += (i % 2 ? 4.0 : 2.0) * speed(p0 + i * h);
  return sum * h / 3.0;
}

// The area is signed, positive for an anticlockwise loop. The curves come from a function because
// each test's loop owns its curves and one of the tests reverses them.
struct LoopCase {
  std::string name;
  std::function<std::vector<CCurve2d*>()> curves;  // fresh curves, handed to the loop
  double area;
  double perimeter;
};

std::ostream& operator<<(std::ostream& os, const LoopCase& c) { return os << c.name; }

// The list closes only if the caller repeats the first point at the end. Writing i + 1 < size()
// keeps an empty list from wrapping the unsigned size.
std::vector<CCurve2d*> Polyline(const std::vector<V>& points) {
  std::vector<CCurve2d*> out;
  for (size_t i = 0; i + 1 < points.size(); ++i) out.push_back(new CLine2d(points[i], points[i + 1]));
  return out;
}

// Quarter of the ellipse with semi-axes 4 and 2 about (ox, oy), from (4, 0)
// to (0, 2), closed by a semicircle bulging to the left and the x axis.
std::vector<CCurve2d*> QuarterEllipseAndSemicircle(double ox, double oy) {
  // The arc about (ox, oy + 1) runs from (ox, oy + 2) back to (ox, oy). The area is pi * 4 * 2 / 4
  // for the quarter plus pi / 2 for the half disc.
  return {new CLine2d(V(ox, oy), V(ox + 4, oy)), new CEllipArc2d(V(ox, oy), V(4, 0), 0.5, 0.0, kPi / 2),
          new CArc2d(V(ox, oy + 1), 1.0, kPi / 2, 3 * kPi / 2)};
}

std::vector<LoopCase> LoopCases() {
  const double twoPi = 2 * kPi;
  const double lensAngle = 2 * kPi / 3;
  // A rotated elliptic segment: the arc between eccentric angles 0.4 and 2.9
  // and its chord; area ab/2 (d - sin d) whatever the placement.
  const Conic seg{-2, 5, 2.5, 1.0, 1.1, 0.4, 1};
  // This is 2.9 - 0.4. At takes the angle scaled by the semi-axis a, so the end of the arc is
  // asked for at 2.5 * 2.5 = 6.25.
  const double segSpan = 2.5;
  const V segStart = seg.At(0).point, segEnd = seg.At(seg.a * segSpan).point;
  return {
      {"SquareAnticlockwise", [] { return Polyline({V(0, 0), V(1, 0), V(1, 1), V(0, 1), V(0, 0)}); }, 1.0, 4.0},
      {"SquareClockwise", [] { return Polyline({V(0, 0), V(0, 1), V(1, 1), V(1, 0), V(0, 0)}); }, -1.0, 4.0},
      {"HalfDisc",
       [] {
         return std::vector<CCurve2d*>{new CLine2d(V(-1, 1), V(3, 1)), new CArc2d(V(1, 1), 2.0, 0.0, kPi)};
       },
       2 * kPi, 4 + 2 * kPi},
      {"FullCircle", [] { return std::vector<CCurve2d*>{new CArc2d(V(2, 3), 1.5)}; }, kPi * 2.25, 3 * kPi},
      {"FullCircleClockwise",
       [=] { return std::vector<CCurve2d*>{new CArc2d(V(2, 3), 1.5, 0.0, -twoPi, false)}; }, -kPi * 2.25, 3 * kPi},
      {"RotatedFullEllipse",
       [] {
         return std::vector<CCurve2d*>{
             new CEllipArc2d(V(1, -1), V(3 * std::cos(0.5), 3 * std::sin(0.5)), 1.0 / 3, 0.0, 2 * kPi)};
       },
       3 * kPi, EllipsePerimeter(3, 1)},
      {"FullEllipseClockwise",
       [] { return std::vector<CCurve2d*>{new CEllipArc2d(V(0, 0), V(0, -5), 0.2, 1.0, 1.0 - 2 * kPi, false)}; },
       -5 * kPi, EllipsePerimeter(5, 1)},
      {"FullEllipseCutInTwo",
       [] {
         // The axis vector (-2, 1) has length sqrt(5) and the other semi-axis is 0.7 times that,
         // hence the area pi * 5 * 0.7.
         CCurve2d* first = new CEllipArc2d(V(1, 2), V(-2, 1), 0.7, 0.3, 0.3 + 2 * kPi);
         // Subdivide shortens the first curve to the part before the cut and returns the rest, so
         // the pair in this order is again the full ellipse.
         CCurve2d* second = first->Subdivide(first->StartT() + 0.37 * (first->EndT() - first->StartT()));
         return std::vector<CCurve2d*>{first, second};
       },
       kPi * 5 * 0.7, EllipsePerimeter(std::sqrt(5.0), 0.7 * std::sqrt(5.0))},
      {"HalfEllipseAndDiameter",
       [] {
         return std::vector<CCurve2d*>{new CEllipArc2d(V(0, 0), V(3, 0), 1.0 / 3, 0.0, kPi),
                                       new CLine2d(V(-3, 0), V(3, 0))};
       },
       1.5 * kPi, 0.5 * EllipsePerimeter(3, 1) + 6},
      {"QuarterEllipseAndSemicircle", [] { return QuarterEllipseAndSemicircle(0, 0); }, 2 * kPi + kPi / 2,
       4 + 0.25 * EllipsePerimeter(4, 2) + kPi},
      {"QuarterEllipseAndSemicircleFarAway", [] { return QuarterEllipseAndSemicircle(1e6, -2e6); },
       2 * kPi + kPi / 2, 4 + 0.25 * EllipsePerimeter(4, 2) + kPi},
      {"RotatedEllipticSegment",
       [=] {
         return std::vector<CCurve2d*>{
             new CEllipArc2d(V(seg.cx, seg.cy), V(2.5 * std::cos(1.1), 2.5 * std::sin(1.1)), 0.4, 0.4, 2.9),
             new CLine2d(segEnd, segStart)};
       },
       0.5 * seg.a * seg.b * (segSpan - std::sin(segSpan)),
       EllipArcLength(seg.a, seg.b, 0.4, 2.9) + (segEnd - segStart).Length()},
      {"CircularSegmentClockwise",
       [] {
         // The sweep from 2.0 down to 0.5 is 1.5 radians. The segment area is 9 / 2 * (1.5 - sin
         // 1.5), negative because the loop is clockwise, and the chord is 2 * 3 * sin(0.75).
         CArc2d* arc = new CArc2d(V(1, -2), 3.0, 2.0, 0.5, false);
         return std::vector<CCurve2d*>{arc, new CLine2d(arc->EndPoint(), arc->StartPoint())};
       },
       -4.5 * (1.5 - std::sin(1.5)), 3 * 1.5 + 6 * std::sin(0.75)},
      {"LensOfTwoArcs",
       [=] {
         // Two unit circles with centres 1 apart meet at (0.5, +-0.866), so each arc spans 120
         // degrees. The lens is two equal segments of area (angle - sin angle) / 2.
         return std::vector<CCurve2d*>{new CArc2d(V(1, 0), 1.0, lensAngle, 2 * lensAngle),
                                       new CArc2d(V(0, 0), 1.0, -kPi / 3, kPi / 3)};
       },
       lensAngle - std::sin(lensAngle), 2 * lensAngle},
  };
}

class LoopMeasure : public ::testing::TestWithParam<LoopCase> {
 protected:
  // Each test gets its own loop from fresh curves, so the reversal in one test cannot reach
  // another.
  void SetUp() override {
    loop_.reset(new CLoop());
    for (CCurve2d* curve : GetParam().curves()) loop_->AddCurve(curve);
  }
  std::unique_ptr<CLoop, FreeObject> loop_;
};

TEST_P(LoopMeasure, AreaAndPerimeterMatchClosedForm) {
  const LoopCase& c = GetParam();
  ASSERT_TRUE(loop_->IsValid(kCheckAll));
  // The bound is relative. For the far-away case it is about 8e-12, while products of its
  // coordinates reach 2e12, so summing raw products about the distant origin would lose the area
  // in rounding.
  EXPECT_NEAR(loop_->Area(), c.area, 1e-12 * std::fabs(c.area));
  EXPECT_NEAR(loop_->Perimeter(), c.perimeter, 1e-12 * c.perimeter);
  EXPECT_EQ(loop_->ClockSign(), c.area > 0 ? 1 : -1);
}

TEST_P(LoopMeasure, ReverseNegatesAreaAndKeepsPerimeter) {
  const LoopCase& c = GetParam();
  loop_->Reverse();
  ASSERT_TRUE(loop_->IsValid(kCheckAll));
  EXPECT_NEAR(loop_->Area(), -c.area, 1e-12 * std::fabs(c.area));
  EXPECT_NEAR(loop_->Perimeter(), c.perimeter, 1e-12 * c.perimeter);
  EXPECT_EQ(loop_->ClockSign(), c.area > 0 ? -1 : 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, LoopMeasure, ::testing::ValuesIn(LoopCases()),
                         [](const ::testing::TestParamInfo<LoopCase>& info) { return info.param.name; });

TEST(LoopMeasure, EllipsePerimeterReferenceAgreesWithQuadrature) {
  // The two references check each other before they check the kernel.
  EXPECT_NEAR(EllipsePerimeter(3, 1), EllipArcLength(3, 1, 0, 2 * kPi), 1e-12 * EllipsePerimeter(3, 1));
  // With a = b the starting sum is 0 and the loop does not run, so the result is 2 pi directly.
  EXPECT_NEAR(EllipsePerimeter(1, 1), 2 * kPi, 1e-15);
}

TEST(LoopMeasure, FlatEllipseLengthIsAccurate) {
  for (double ratio : {1e-3, 1e-6, 1e-9}) {
    std::unique_ptr<CCurve2d, FreeObject> e(new CEllipArc2d(V(0, 0), V(7, 0), ratio, 0.0, 2 * kPi));
    // As the ratio goes to 0 the perimeter tends to 4 * 7 = 28, which serves as the scale of the
    // tolerance.
    EXPECT_NEAR(e->Length(), EllipsePerimeter(7, 7 * ratio), 1e-11 * 28) << "ratio " << ratio;
  }
}

// Parameters a billion radians out: the arc is measured over the turn it
// covers, not by a rule whose nodes have lost their digits (which took
// seconds, splitting down to its depth bound).
TEST(LoopMeasure, EllipseFarOutInParameterHasItsLength) {
  for (double start : {1e9, -1e9, 1e12}) {
    // The same direction brought into [-pi, pi], so the second ellipse covers the same quarter
    // turn at small parameters.
    const double near = std::remainder(start, 2 * kPi);
    std::unique_ptr<CCurve2d, FreeObject> e(new CEllipArc2d(V(0, 0), V(3, 0), 0.5, start, start + 0.5 * kPi));
    std::unique_ptr<CCurve2d, FreeObject> here(new CEllipArc2d(V(0, 0), V(3, 0), 0.5, near, near + 0.5 * kPi));
    // Near 1e12 neighbouring doubles lie about 1.2e-4 apart, so the end angle is itself rounded
    // and the bound has to be far looser than the 1e-12 used elsewhere.
    EXPECT_NEAR(e->Length(), here->Length(), 1e-5 * here->Length()) << "start " << start;
  }
}

TEST(LoopMeasure, PolygonAreaSubtractsClockwiseHoles) {
  std::unique_ptr<CPolygon, FreeObject> polygon(new CPolygon());
  CLoop* outer = polygon->GetLoop(polygon->AddLoop());
  for (CCurve2d* curve : Polyline({V(0, 0), V(10, 0), V(10, 10), V(0, 10), V(0, 0)})) outer->AddCurve(curve);
  CLoop* hole = new CLoop();
  hole->AddCurve(new CArc2d(V(5, 5), 2.0));
  // The full circle is built anticlockwise. Area adds signed loop areas, so the circle must be
  // turned to count as a hole; the elliptic hole is built clockwise by its last argument.
  hole->Reverse();
  CLoop* ellipseHole = new CLoop();
  ellipseHole->AddCurve(new CEllipArc2d(V(2, 2), V(1, 1), 0.5, 0.0, 2 * kPi, false));
  polygon->AddLoop(hole, true);
  polygon->AddLoop(ellipseHole, true);
  EXPECT_TRUE(polygon->IsValid(kCheckAll));
  // The axis (1, 1) has squared length 2 and the ratio is 0.5, so the elliptic hole takes away pi
  // * 2 * 0.5.
  EXPECT_NEAR(polygon->Area(), 100 - 4 * kPi - kPi * 2 * 0.5, 1e-12 * 100);
  const CBox2<double> box = polygon->Box();
  EXPECT_EQ(box.minX, 0.0);
  EXPECT_EQ(box.maxY, 10.0);
}

}  // namespace
}  // namespace qel
