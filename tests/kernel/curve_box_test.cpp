// Bounding boxes are exact: axis extremes inside the arc count, others not.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "kernel/curve_cases.h"

namespace qel {
namespace {

using test::Conic;
using test::CurvePtr;
using test::kPi;
using V = CVec2<double>;

// The expected box is listed as minX, minY, maxX, maxY.
struct BoxCase {
  std::string name;
  std::function<CCurve2d*()> make;
  CBox2<double> box;
};

std::ostream& operator<<(std::ostream& os, const BoxCase& c) { return os << c.name; }

// Conic::At takes a distance s with angle phi0 + s / a, so an angle of span is reached at s = a *
// span.
CBox2<double> BoxOfEnds(const Conic& k, double span) {
  return CBox2<double>(k.At(0.0).point, k.At(k.a * span).point);
}

std::vector<BoxCase> BoxCases() {
  // Offsets of the ends at angles 0.3 and -0.3 on a circle of radius 2.
  const double c3 = 2 * std::cos(0.3), s3 = 2 * std::sin(0.3);
  // Ellipse of semi-axes 3 and 1 turned by 0.5 about (1, -1): half width and
  // half height of its box, and the eccentric angle of its top point.
  const double alpha = 0.5, a = 3.0, b = 1.0;
  // Along x the ellipse is a * cos(alpha) * cos(phi) - b * sin(alpha) * sin(phi), whose largest
  // value is the hypotenuse of the two factors. Here that gives hw of about 2.68 and hh of about
  // 1.68.
  const double hw = std::hypot(a * std::cos(alpha), b * std::sin(alpha));
  const double hh = std::hypot(a * std::sin(alpha), b * std::cos(alpha));
  // The height a * sin(alpha) * cos(phi) + b * cos(alpha) * sin(phi) peaks where the tangent of
  // phi is the ratio of its factors, at about 0.55.
  const double top = std::atan2(b * std::cos(alpha), a * std::sin(alpha));
  const V major(a * std::cos(alpha), a * std::sin(alpha));
  const Conic overTop{1, -1, a, b, alpha, top - 0.3, 1};
  CBox2<double> overTopBox = BoxOfEnds(overTop, 0.6);
  // The arc spans 0.3 on each side of the top and meets no other extreme, so the ends fix the
  // other three sides.
  overTopBox.maxY = -1 + hh;
  // The complementary arc holds the left, right and bottom extremes but not the top, so its upper
  // side is the higher of the two ends.
  const CBox2<double> allButTopBox(1 - hw, -1 - hh, 1 + hw,
                                   std::max(overTop.At(0.0).point.y, overTop.At(0.6 * a).point.y));
  return {
      {"ArcAcrossPlusX", [=] { return new CArc2d(V(1, 2), 2.0, -0.3, 0.3); }, {1 + c3, 2 - s3, 3, 2 + s3}},
      {"ClockwiseArcAcrossPlusX", [=] { return new CArc2d(V(1, 2), 2.0, 0.3, -0.3, false); }, {1 + c3, 2 - s3, 3, 2 + s3}},
      {"ArcAroundThreeExtremes", [=] { return new CArc2d(V(1, 2), 2.0, 0.3, -0.3); }, {-1, 0, 1 + c3, 4}},
      {"ArcWithoutExtremes", [=] { return new CArc2d(V(1, 2), 2.0, 0.2, 1.2); },
       {1 + 2 * std::cos(1.2), 2 + 2 * std::sin(0.2), 1 + 2 * std::cos(0.2), 2 + 2 * std::sin(1.2)}},
      {"ArcFromTopToLeft", [=] { return new CArc2d(V(1, 2), 2.0, kPi / 2, kPi); }, {-1, 2, 1, 4}},
      {"ReversedArcAcrossPlusY",
       [=] {
         // The range from 1.2 to 2.0 crosses pi / 2, so the top of the circle at y = 4 counts.
         // Reversing must not change the box.
         CCurve2d* arc = new CArc2d(V(1, 2), 2.0, 1.2, 2.0);
         arc->Reverse();
         return arc;
       },
       {1 + 2 * std::cos(2.0), 2 + 2 * std::sin(2.0), 1 + 2 * std::cos(1.2), 4}},
      {"FullCircle", [=] { return new CArc2d(V(1, 2), 2.0); }, {-1, 0, 3, 4}},
      {"RotatedFullEllipse", [=] { return new CEllipArc2d(V(1, -1), major, b / a, 0.0, 2 * kPi); },
       {1 - hw, -1 - hh, 1 + hw, -1 + hh}},
      {"RotatedEllipArcOverTop", [=] { return new CEllipArc2d(V(1, -1), major, b / a, top - 0.3, top + 0.3); },
       overTopBox},
      {"ClockwiseRotatedEllipArcOverTop",
       [=] { return new CEllipArc2d(V(1, -1), major, b / a, top + 0.3, top - 0.3, false); }, overTopBox},
      {"RotatedEllipArcAroundAllButTop",
       [=] { return new CEllipArc2d(V(1, -1), major, b / a, top + 0.3, top - 0.3); }, allButTopBox},
      {"Line", [=] { return new CLine2d(V(3, -1), V(-2, 4)); }, {-2, -1, 3, 4}},
  };
}

class CurveBox : public ::testing::TestWithParam<BoxCase> {};

TEST_P(CurveBox, MatchesClosedForm) {
  CurvePtr curve(GetParam().make());
  const CBox2<double> box = curve->Box();
  const CBox2<double>& e = GetParam().box;
  const double tol = 1e-13 * 4.0;  // coordinates up to 4
  EXPECT_NEAR(box.minX, e.minX, tol);
  EXPECT_NEAR(box.minY, e.minY, tol);
  EXPECT_NEAR(box.maxX, e.maxX, tol);
  EXPECT_NEAR(box.maxY, e.maxY, tol);
}

INSTANTIATE_TEST_SUITE_P(Cases, CurveBox, ::testing::ValuesIn(BoxCases()),
                         [](const ::testing::TestParamInfo<BoxCase>& info) { return info.param.name; });

// On every curve of the shared table, and on its reverse: all points lie in
// the box and dense samples reach each side of it.
class CurveBoxSampled : public ::testing::TestWithParam<test::CurveCase> {};

TEST_P(CurveBoxSampled, HoldsAndTouchesTheSamples) {
  CurvePtr curve(GetParam().make());
  // The second pass runs on the reversed curve, so the box and the parameters are read again.
  for (int pass = 0; pass < 2; ++pass) {
    const CBox2<double> box = curve->Box();
    const double tol = 1e-13 * GetParam().scale;
    // Has to start without any point, or the sampled sides could lie beyond the curve.
    CBox2<double> sampled;
    const int n = 20000;
    for (int i = 0; i <= n; ++i) {
      const CVec2<double> p = curve->GetPoint(curve->StartT() + (curve->EndT() - curve->StartT()) * i / n);
      EXPECT_TRUE(box.Contains(p, tol)) << "sample " << i << " (" << p.x << ", " << p.y << ")";
      sampled.Extend(p);
    }
    // A sample lies within (range / n)^2 * curvature / 2 of an extreme.
    const double reach = 1e-5 * GetParam().scale;
    // A full circle of radius 2 has range 12.57, so the step is 6.3e-4 and the samples miss an
    // extreme by at most about 1e-7, well inside the tolerance.
    EXPECT_NEAR(sampled.minX, box.minX, reach);
    EXPECT_NEAR(sampled.minY, box.minY, reach);
    EXPECT_NEAR(sampled.maxX, box.maxX, reach);
    EXPECT_NEAR(sampled.maxY, box.maxY, reach);
    // Prepares the second pass; after that pass the curve is not used again.
    curve->Reverse();
  }
}

INSTANTIATE_TEST_SUITE_P(AllKinds, CurveBoxSampled, ::testing::ValuesIn(test::AllCurveCases()), test::CaseName);

}  // namespace
}  // namespace qel
