// Evaluation of lines, arcs and elliptic arcs against their closed forms.
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/curve_cases.h"

namespace qel {
namespace {

using test::CurveCase;
using test::CurvePtr;

void ExpectNear(const CVec2<double>& actual, const CVec2<double>& expected, double tol, const char* what, double s) {
  EXPECT_NEAR(actual.x, expected.x, tol) << what << " x at s = " << s;
  EXPECT_NEAR(actual.y, expected.y, tol) << what << " y at s = " << s;
}

class CurveEval : public ::testing::TestWithParam<CurveCase> {};

TEST_P(CurveEval, PointDerivativeAndCurvatureMatchClosedForm) {
  const CurveCase& c = GetParam();
  CurvePtr curve(c.make());
  ASSERT_FALSE(curve->IsDegenerate());
  EXPECT_EQ(curve->Type(), c.type);
  EXPECT_EQ(curve->IsClosed(), c.closed);
  EXPECT_LT(curve->StartT(), curve->EndT());
  EXPECT_NEAR(curve->EndT() - curve->StartT(), c.range, 1e-13 * c.range);
  EXPECT_EQ(curve->GetRange().low, curve->StartT());
  EXPECT_EQ(curve->GetRange().high, curve->EndT());
  const double tol = 1e-13 * c.scale;
  const int samples = 12;
  for (int i = 0; i <= samples; ++i) {
    const double s = c.range * i / samples;
    const double t = curve->StartT() + s;
    const test::Expected e = c.expect(s);
    ExpectNear(curve->GetPoint(t), e.point, tol, "point", s);
    ExpectNear(curve->GetFirstDer(t), e.der, 1e-14, "first derivative", s);
    EXPECT_NEAR(curve->GetCurvature(t), e.curvature, 1e-13 * std::max(1.0, std::fabs(e.curvature))) << "s = " << s;
    // Parameters run like length: the speed never exceeds 1.
    EXPECT_LE(curve->GetFirstDer(t).Length(), 1.0 + 1e-15);
  }
  ExpectNear(curve->StartPoint(), c.expect(0.0).point, tol, "start point", 0.0);
  ExpectNear(curve->EndPoint(), c.expect(c.range).point, tol, "end point", c.range);
  if (c.closed) ExpectNear(curve->EndPoint(), curve->StartPoint(), tol, "closed end", c.range);
}

// The three derivatives must agree with each other, whatever closed form
// they were written from: central differences of the point and of the first
// derivative, and the curvature of the base class formula.
TEST_P(CurveEval, DerivativesAgreeWithDifferences) {
  const CurveCase& c = GetParam();
  CurvePtr curve(c.make());
  const double h = 1e-5 * c.scale;
  for (int i = 1; i < 8; ++i) {
    const double t = curve->StartT() + c.range * i / 8.0;
    const CVec2<double> d1 = (curve->GetPoint(t + h) - curve->GetPoint(t - h)) / (2 * h);
    const CVec2<double> d2 = (curve->GetFirstDer(t + h) - curve->GetFirstDer(t - h)) / (2 * h);
    ExpectNear(curve->GetFirstDer(t), d1, 1e-8, "first derivative", t);
    ExpectNear(curve->GetSecondDer(t), d2, 1e-8, "second derivative", t);
    const CVec2<double> der = curve->GetFirstDer(t);
    const double kappa = der.Cross(curve->GetSecondDer(t)) / std::pow(der.Length(), 3);
    EXPECT_NEAR(curve->GetCurvature(t), kappa, 1e-12 * std::max(1.0, std::fabs(kappa)));
  }
}

INSTANTIATE_TEST_SUITE_P(AllKinds, CurveEval, ::testing::ValuesIn(test::AllCurveCases()), test::CaseName);

// Elliptic arcs given one after the other, each starting at the parameter
// the one before ends at, meet there however many turns out the parameters
// lie: far out the sum of start and sweep rounded to the start's digits,
// and on a large ellipse the ends missed each other by four times the
// search tolerance of a drawing a thousand wide.
TEST(EllipticArcChain, ArcsMeetWhereTheirParametersMeetAnyNumberOfTurnsOut) {
  struct Row {
    double a;
    double p0, p1, p2;
  };
  const Row rows[] = {
      {262238.3382584061, 257734137.7168147, 257734140.72546545, 257734144.0},
      {1000.0, -1.0e7 - 2.0, -1.0e7 + 1.5, -1.0e7 + 3.5},
      {1.0, 0.5, 2.0, 4.0},
  };
  for (const Row& r : rows) {
    CurvePtr first(new CEllipArc2d(CVec2<double>(0.0011, 2.0), CVec2<double>(r.a, 0.0), 0.5, r.p0, r.p1));
    CurvePtr second(new CEllipArc2d(CVec2<double>(0.0011, 2.0), CVec2<double>(r.a, 0.0), 0.5, r.p1, r.p2));
    const double gap = (first->EndPoint() - second->StartPoint()).Length();
    EXPECT_LE(gap, g_DistEpsilon) << "major radius " << r.a << ", meeting at " << r.p1;
  }
}

}  // namespace
}  // namespace qel
