// Curves made from bad numbers report themselves degenerate and stay safe to use.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "kernel/curve_cases.h"

namespace qel {
namespace {

using test::CurvePtr;
using V = CVec2<double>;

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
// Finite itself, but sums and squares of it overflow to infinity, which tests lengths and boxes
// rather than the inputs alone.
const double kHuge = std::numeric_limits<double>::max();

// Holds a factory instead of a curve, so each test builds and frees its own. The name becomes part
// of the test name, so it must be unique and made of letters, digits or underscores.
struct BadCase {
  std::string name;
  std::function<CCurve2d*()> make;
};

// Lets GoogleTest print the case by name in its messages.
std::ostream& operator<<(std::ostream& os, const BadCase& c) { return os << c.name; }

std::vector<BadCase> BadCases() {
  return {
      {"LineOfEqualEnds", [] { return new CLine2d(V(1, 1), V(1, 1)); }},
      {"LineFromNaN", [] { return new CLine2d(V(kNaN, 0), V(1, 1)); }},
      {"LineToInfinity", [] { return new CLine2d(V(0, 0), V(kInf, 1)); }},
      {"LineLongerThanDoubles", [] { return new CLine2d(V(-kHuge, 0), V(kHuge, 0)); }},
      {"ArcOfZeroRadius", [] { return new CArc2d(V(0, 0), 0.0, 0.0, 1.0); }},
      {"ArcOfNegativeRadius", [] { return new CArc2d(V(0, 0), -1.0, 0.0, 1.0); }},
      {"CircleOfNaNRadius", [] { return new CArc2d(V(0, 0), kNaN); }},
      {"CircleOfInfiniteRadius", [] { return new CArc2d(V(0, 0), kInf); }},
      {"CircleTooLargeToMeasure", [] { return new CArc2d(V(0, 0), kHuge); }},
      {"ArcAtNaNCentre", [] { return new CArc2d(V(0, kNaN), 1.0, 0.0, 1.0); }},
      {"ArcOfInfiniteAngle", [] { return new CArc2d(V(0, 0), 1.0, 0.0, kInf); }},
      {"ArcOfEqualAngles", [] { return new CArc2d(V(0, 0), 1.0, 0.5, 0.5); }},
      {"EllipseOfZeroRatio", [] { return new CEllipArc2d(V(0, 0), V(2, 0), 0.0, 0.0, 1.0); }},
      {"EllipseOfRatioAboveOne", [] { return new CEllipArc2d(V(0, 0), V(2, 0), 1.5, 0.0, 1.0); }},
      {"EllipseOfNegativeRatio", [] { return new CEllipArc2d(V(0, 0), V(2, 0), -0.5, 0.0, 1.0); }},
      // Flatter than the rounding of its axes: a segment run there and back.
      {"EllipseOfDenormalRatio", [] { return new CEllipArc2d(V(0, 0), V(2, 0), 1.4e-309, 0.0, 1.0); }},
      {"EllipseOfNaNRatio", [] { return new CEllipArc2d(V(0, 0), V(2, 0), kNaN, 0.0, 1.0); }},
      {"EllipseOfZeroMajorAxis", [] { return new CEllipArc2d(V(0, 0), V(0, 0), 0.5, 0.0, 1.0); }},
      {"EllipseOfNaNMajorAxis", [] { return new CEllipArc2d(V(0, 0), V(kNaN, 1), 0.5, 0.0, 1.0); }},
      {"EllipseOfInfiniteCentre", [] { return new CEllipArc2d(V(-kInf, 0), V(2, 0), 0.5, 0.0, 1.0); }},
      {"EllipseOfNaNParam", [] { return new CEllipArc2d(V(0, 0), V(2, 0), 0.5, kNaN, 1.0); }},
      {"EllipseOfEqualParams", [] { return new CEllipArc2d(V(0, 0), V(2, 0), 0.5, 1.0, 1.0); }},
  };
}

class BadCurve : public ::testing::TestWithParam<BadCase> {};

// Every operation runs (the sanitizer build shows that none reads out of
// range or overflows), refuses to cut, and a loop holding the curve is invalid.
TEST_P(BadCurve, IsDegenerateAndSafeToUse) {
  CurvePtr curve(GetParam().make());
  EXPECT_TRUE(curve->IsDegenerate());
  EXPECT_FALSE(curve->IsClosed());
  // Can be NaN or infinite when the ends are, which is one more bad parameter for the loop below.
  const double mid = 0.5 * (curve->StartT() + curve->EndT());
  // Takes in the ends and middle, an ordinary number that need not lie in the range, and NaN. The
  // evaluated values are ignored, since only running them matters.
  for (double t : {curve->StartT(), mid, curve->EndT(), 0.5, kNaN}) {
    (void)curve->GetPoint(t);
    (void)curve->GetFirstDer(t);
    (void)curve->GetSecondDer(t);
    (void)curve->GetCurvature(t);
    EXPECT_FALSE(curve->CanSubdivide(t));
    // A tolerance of zero shows that the refusal comes from the curve and not from closeness to an
    // end.
    EXPECT_FALSE(curve->CanSubdivide(t, 0.0));
    // The form with one argument returns the cut-off part, or null when refused. The form with a
    // flag trims in place and returns false when refused.
    EXPECT_EQ(curve->Subdivide(t), nullptr);
    EXPECT_FALSE(curve->Subdivide(t, true));
  }
  EXPECT_EQ(curve->Subdivide(), nullptr);
  (void)curve->Box();
  (void)curve->Length();
  (void)curve->AreaIntegral();
  (void)curve->AreaIntegralAbout(V(1, 1));
  EXPECT_FALSE(CurveAsText(curve.get()).empty());
  // Cloning and reversing must carry the degenerate state along.
  CurvePtr copy(curve->Clone());
  EXPECT_TRUE(copy->IsDegenerate());
  copy->Reverse();
  EXPECT_TRUE(copy->IsDegenerate());
  (void)copy->SetStartT(-1.0);
  (void)copy->SetEndT(1.0);
  EXPECT_TRUE(copy->IsDegenerate()) << "trimming must not revive a degenerate curve";

  CLoop* loop = new CLoop();
  // The loop gets a clone because CurvePtr still frees the original at the end of the test.
  loop->AddCurve(curve->Clone());
  EXPECT_FALSE(loop->IsValid(kCheckAll));
  // Asks for this check alone, so the refusal cannot come from another rule such as the loop being
  // open.
  EXPECT_FALSE(loop->IsValid(kCheckNoDegenerate));
  (void)loop->Area();
  (void)loop->Perimeter();
  (void)loop->ClockSign();
  (void)loop->CalDistEpsilon();
  loop->Reverse();
  char* text = loop->AsString();
  // The caller owns the text and must release it with delete[].
  delete[] text;
  loop->Free();
}

// Names each test after its case instead of its index.
INSTANTIATE_TEST_SUITE_P(Cases, BadCurve, ::testing::ValuesIn(BadCases()),
                         [](const ::testing::TestParamInfo<BadCase>& info) { return info.param.name; });

}  // namespace
}  // namespace qel
