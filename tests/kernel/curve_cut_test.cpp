// Reversing, trimming and cutting keep parameter values and end points.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kernel/curve_cases.h"

namespace qel {
namespace {

using test::CurveCase;
using test::CurvePtr;

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Keeps curve_ as the untouched reference while the tests change copies of it. Every test gets a
// new curve from SetUp.
class CurveCut : public ::testing::TestWithParam<CurveCase> {
 protected:
  void SetUp() override { curve_.reset(GetParam().make()); }
  // A cut place away from the middle, so that halves differ.
  double CutT() const { return curve_->StartT() + 0.37 * (curve_->EndT() - curve_->StartT()); }
  CurvePtr Copy() const { return CurvePtr(curve_->Clone()); }
  CurvePtr curve_;
};

TEST_P(CurveCut, ReverseMapsTToMinusTAndNegatesDirection) {
  CurvePtr rev = Copy();
  rev->Reverse();
  // A range of [0, 5] becomes [-5, 0]. Negation is exact in floating point, so the ends are
  // compared without a tolerance.
  EXPECT_EQ(rev->StartT(), -curve_->EndT());
  EXPECT_EQ(rev->EndT(), -curve_->StartT());
  EXPECT_LT(rev->StartT(), rev->EndT());
  EXPECT_EQ(rev->IsClosed(), curve_->IsClosed());
  const double tol = 1e-13 * GetParam().scale;
  for (int i = 0; i <= 8; ++i) {
    const double t = curve_->StartT() + (curve_->EndT() - curve_->StartT()) * i / 8.0;
    // The same place on the curve has parameter t before and -t after reversing.
    const CVec2<double> p = curve_->GetPoint(t), q = rev->GetPoint(-t);
    EXPECT_NEAR(q.x, p.x, tol);
    EXPECT_NEAR(q.y, p.y, tol);
    const CVec2<double> d = curve_->GetFirstDer(t), e = rev->GetFirstDer(-t);
    EXPECT_NEAR(e.x, -d.x, 1e-15);
    EXPECT_NEAR(e.y, -d.y, 1e-15);
    // The tolerance is absolute up to curvature 1 and relative above, so strongly curved ellipse
    // ends are not held to an unreachable limit.
    EXPECT_NEAR(rev->GetCurvature(-t), -curve_->GetCurvature(t), 1e-13 * std::max(1.0, std::fabs(curve_->GetCurvature(t))));
  }
  EXPECT_NEAR(rev->StartPoint().x, curve_->EndPoint().x, tol);
  EXPECT_NEAR(rev->StartPoint().y, curve_->EndPoint().y, tol);
  EXPECT_NEAR(rev->Length(), curve_->Length(), 1e-13 * curve_->Length());
  // The integral changes sign with direction. It grows with the square of the coordinates, and so
  // does the tolerance.
  EXPECT_NEAR(rev->AreaIntegral(), -curve_->AreaIntegral(), 1e-12 * GetParam().scale * GetParam().scale);
  // Reversing twice must give back exactly the old range.
  rev->Reverse();
  EXPECT_EQ(rev->StartT(), curve_->StartT());
  EXPECT_EQ(rev->EndT(), curve_->EndT());
}

// Both parts of a cut keep the parameter values of the whole curve, so they
// meet in exactly the point of the whole curve at the cut.
TEST_P(CurveCut, SubdivideKeepsParametersOnBothParts) {
  const double t = CutT();
  const CVec2<double> atCut = curve_->GetPoint(t);
  CurvePtr first = Copy();
  // The call shortens first to the part before t and returns the part after it as a new curve.
  CurvePtr second(first->Subdivide(t));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->StartT(), curve_->StartT());
  EXPECT_EQ(first->EndT(), t);
  EXPECT_EQ(second->StartT(), t);
  EXPECT_EQ(second->EndT(), curve_->EndT());
  // Compared exactly: both parts evaluate the unchanged shape at the same parameter, so no gap can
  // open at the cut.
  EXPECT_EQ(first->EndPoint(), atCut);
  EXPECT_EQ(second->StartPoint(), atCut);
  EXPECT_EQ(first->StartPoint(), curve_->StartPoint());
  EXPECT_EQ(second->EndPoint(), curve_->EndPoint());
  // The returned part has no references yet. CurvePtr owns it and releases it with a single
  // Free().
  EXPECT_EQ(second->GetRefCount(), 0);
  // A part of a full circle or ellipse is open, even when the whole curve was closed.
  EXPECT_FALSE(first->IsClosed());
  EXPECT_FALSE(second->IsClosed());
  EXPECT_NEAR(first->Length() + second->Length(), curve_->Length(), 1e-12 * curve_->Length());

  CurvePtr before = Copy(), after = Copy();
  // With true the curve keeps the part before t, with false the part after it. The other part is
  // not returned.
  ASSERT_TRUE(before->Subdivide(t, true));
  ASSERT_TRUE(after->Subdivide(t, false));
  EXPECT_EQ(before->StartT(), curve_->StartT());
  EXPECT_EQ(before->EndT(), t);
  EXPECT_EQ(after->StartT(), t);
  EXPECT_EQ(after->EndT(), curve_->EndT());
  EXPECT_EQ(before->EndPoint(), atCut);
  EXPECT_EQ(after->StartPoint(), atCut);
}

TEST_P(CurveCut, SubdivideOfAReversedCurveKeepsItsParameters) {
  CurvePtr rev = Copy();
  rev->Reverse();
  // The cut lies 0.37 along the original, and so 0.63 along the reversed curve.
  const double t = -CutT();
  CurvePtr second(rev->Subdivide(t));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(rev->EndT(), t);
  EXPECT_EQ(second->StartT(), t);
  // Minus t is the cut's parameter on the original curve. Reversing may round differently, hence
  // the tolerance here in place of the exact comparison used for a plain cut.
  const CVec2<double> p = curve_->GetPoint(-t);
  EXPECT_NEAR(second->StartPoint().x, p.x, 1e-13 * GetParam().scale);
  EXPECT_NEAR(second->StartPoint().y, p.y, 1e-13 * GetParam().scale);
}

TEST_P(CurveCut, SubdivideWithoutPlaceHalvesOnlyClosedCurves) {
  CurvePtr first = Copy();
  CurvePtr second(first->Subdivide());
  // An open curve gives null and stays whole. The return is needed because everything below uses
  // the second half.
  if (!GetParam().closed) {
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(first->EndT(), curve_->EndT());
    return;
  }
  ASSERT_NE(second, nullptr);
  const double mid = curve_->StartT() + 0.5 * (curve_->EndT() - curve_->StartT());
  EXPECT_EQ(first->StartT(), curve_->StartT());
  // The cut falls in the middle of the parameter range. On an ellipse that need not be the middle
  // of its length.
  EXPECT_EQ(first->EndT(), mid);
  EXPECT_EQ(second->StartT(), mid);
  EXPECT_EQ(second->EndT(), curve_->EndT());
  EXPECT_EQ(first->EndPoint(), second->StartPoint());
  EXPECT_FALSE(first->IsClosed());
  EXPECT_FALSE(second->IsClosed());
}

// No cut at an end, outside the range or at a non-finite place; a refused
// cut or trim changes nothing.  CanSubdivide(t) also refuses places within
// g_DistEpsilon of an end.
TEST_P(CurveCut, RefusedCutsLeaveTheCurveUnchanged) {
  const double t0 = curve_->StartT(), t1 = curve_->EndT();
  EXPECT_TRUE(curve_->CanSubdivide(CutT()));
  // The margin is measured in parameter from either end: twice g_DistEpsilon is far enough, half
  // of it is not.
  EXPECT_TRUE(curve_->CanSubdivide(t0 + 2 * g_DistEpsilon));
  EXPECT_FALSE(curve_->CanSubdivide(t0 + 0.5 * g_DistEpsilon));
  EXPECT_FALSE(curve_->CanSubdivide(t1 - 0.5 * g_DistEpsilon));
  EXPECT_FALSE(curve_->CanSubdivide(CutT(), t1 - t0));  // tolerance wider than the curve
  CurvePtr copy = Copy();
  for (double t : {t0, t1, t0 - 1.0, t1 + 1.0, kNaN, kInf, -kInf}) {
    EXPECT_FALSE(curve_->CanSubdivide(t)) << "t = " << t;
    // Even with no margin the ends themselves are refused, since a cut there would leave an empty
    // part.
    EXPECT_FALSE(curve_->CanSubdivide(t, 0.0)) << "t = " << t;
    // One copy takes all the refused calls, so the checks at the end would also show a small
    // change left by any of them.
    EXPECT_EQ(copy->Subdivide(t), nullptr) << "t = " << t;
    EXPECT_FALSE(copy->Subdivide(t, true)) << "t = " << t;
    EXPECT_FALSE(copy->Subdivide(t, false)) << "t = " << t;
  }
  EXPECT_FALSE(copy->SetStartT(kNaN));
  EXPECT_FALSE(copy->SetEndT(kInf));
  // Moving the start onto the end, or the end onto the start, would leave an empty range.
  EXPECT_FALSE(copy->SetStartT(t1));
  EXPECT_FALSE(copy->SetEndT(t0));
  EXPECT_EQ(copy->StartT(), t0);
  EXPECT_EQ(copy->EndT(), t1);
  EXPECT_EQ(copy->StartPoint(), curve_->StartPoint());
}

TEST_P(CurveCut, TrimKeepsPointsOfTheWholeCurve) {
  const double t0 = curve_->StartT(), t1 = curve_->EndT();
  const double a = t0 + 0.2 * (t1 - t0), b = t0 + 0.7 * (t1 - t0);
  CurvePtr piece = Copy();
  // Each step leaves a valid range: first [a, t1], then [a, b] with a at 0.2 and b at 0.7 of the
  // whole.
  ASSERT_TRUE(piece->SetStartT(a));
  ASSERT_TRUE(piece->SetEndT(b));
  EXPECT_EQ(piece->GetRange().low, a);
  EXPECT_EQ(piece->GetRange().high, b);
  EXPECT_EQ(piece->StartPoint(), curve_->GetPoint(a));
  EXPECT_EQ(piece->EndPoint(), curve_->GetPoint(b));
  EXPECT_FALSE(piece->IsClosed());
  EXPECT_TRUE(piece->CanUseRange());
  // Extending back to the old ends restores the whole curve.
  ASSERT_TRUE(piece->SetStartT(t0));
  // The piece remembers its full shape, so a closed curve is closed again once the range covers a
  // full turn.
  ASSERT_TRUE(piece->SetEndT(t1));
  EXPECT_EQ(piece->IsClosed(), curve_->IsClosed());
  EXPECT_EQ(piece->EndPoint(), curve_->EndPoint());
}

INSTANTIATE_TEST_SUITE_P(AllKinds, CurveCut, ::testing::ValuesIn(test::AllCurveCases()), test::CaseName);

// An arc or elliptic arc never runs beyond its full curve.
TEST(CurveTrim, ClosedKindsRefuseMoreThanAFullTurn) {
  CurvePtr circle(new CArc2d(CVec2<double>(0, 0), 2.0));
  // The parameter runs as arc length, so a circle of radius 2 has a full range of 4 * pi. One
  // percent more is refused from either end.
  const double full = circle->EndT() - circle->StartT();
  EXPECT_FALSE(circle->SetEndT(circle->StartT() + full * 1.01));
  EXPECT_FALSE(circle->SetStartT(circle->EndT() - full * 1.01));
  CurvePtr ellipse(new CEllipArc2d(CVec2<double>(0, 0), CVec2<double>(3, 0), 0.5, 0.0, 1.0));
  // The parameter of an ellipse is its angle times the longer semi-axis, here 3, so a full turn is
  // 2 * pi * 3. The arc from 0 to 1 may grow to exactly that.
  ASSERT_TRUE(ellipse->SetEndT(ellipse->StartT() + 2 * test::kPi * 3.0));
  EXPECT_TRUE(ellipse->IsClosed());
  EXPECT_FALSE(ellipse->SetEndT(ellipse->StartT() + 2 * test::kPi * 3.0 * 1.01));
  CurvePtr line(new CLine2d(CVec2<double>(0, 0), CVec2<double>(1, 0)));
  // A line has no full turn to limit it. Its parameter is the distance from the start, so this
  // line of length 1 extends to (100, 0).
  EXPECT_TRUE(line->SetEndT(100.0));
  EXPECT_EQ(line->EndPoint(), CVec2<double>(100.0, 0.0));
}

}  // namespace
}  // namespace qel
