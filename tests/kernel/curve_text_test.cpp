// Text forms of curves, loops and polygons.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "kernel/curve_cases.h"

namespace qel {
namespace {

using test::CurvePtr;
using test::FreeObject;
using test::kPi;
using V = CVec2<double>;

// Each row pairs a curve with its full expected text, so the wording, the order of the fields and
// the number format are all pinned. The arc rows differ in sense: the cw one runs its angles down
// from 1.5 to 0.
TEST(CurveText, OneLinePerKind) {
  struct Case {
    CCurve2d* curve;
    const char* text;
  };
  const Case cases[] = {
      {new CLine2d(V(0, 0), V(10, -2.5)), "line (0, 0) -> (10, -2.5)"},
      {new CArc2d(V(5, 5), 2.0, 0.0, 1.5), "arc centre (5, 5) radius 2 angles 0 -> 1.5 ccw"},
      {new CArc2d(V(5, 5), 2.0, 1.5, 0.0, false), "arc centre (5, 5) radius 2 angles 1.5 -> 0 cw"},
      {new CEllipArc2d(V(1, 2), V(0, 3), 0.5, 0.25, 1.0),
       "ellipse centre (1, 2) major (0, 3) ratio 0.5 params 0.25 -> 1 ccw"},
  };
  for (const Case& c : cases) {
    // The table holds bare pointers; this takes each one over, so it is freed at the end of its
    // turn.
    CurvePtr curve(c.curve);
    EXPECT_EQ(CurveAsText(curve.get()), c.text);
  }
  EXPECT_EQ(CurveAsText(nullptr), "null");
}

TEST(CurveText, ReversedArcTellsItsNewEnds) {
  CurvePtr circle(new CArc2d(V(5, 5), 2.0));
  circle->Reverse();
  // Numbers carry 17 digits: 2 pi reads back exactly.
  const std::string text = CurveAsText(circle.get());
  EXPECT_EQ(text, "arc centre (5, 5) radius 2 angles 6.2831853071795862 -> 0 cw");
  EXPECT_EQ(std::strtod("6.2831853071795862", nullptr), 2 * kPi);
}

TEST(CurveText, LoopAndPolygonText) {
  std::unique_ptr<CPolygon, FreeObject> polygon(new CPolygon());
  CLoop* loop = polygon->GetLoop(polygon->AddLoop());
  loop->AddCurve(new CLine2d(V(0, 0), V(1, 0)));
  loop->AddCurve(new CArc2d(V(0.5, 0), 0.5, 0.0, kPi));
  loop->SetDistEpsilon(0.25);
  // The second loop stays empty to pin the text of a loop without curves. The loop pointer is used
  // again below, so it has to stay valid while the polygon grows.
  polygon->AddLoop();
  const std::string loopText = "loop 2 coedges tol 0.25\n"
                               "  line (0, 0) -> (1, 0)\n"
                               "  arc centre (0.5, 0) radius 0.5 angles 0 -> 3.1415926535897931 ccw\n";
  // AsString hands back an array the caller must release with delete[], hence the copy into a
  // std::string for the comparison.
  char* text = loop->AsString();
  EXPECT_EQ(std::string(text), loopText);
  delete[] text;
  text = polygon->AsString();
  EXPECT_EQ(std::string(text), "polygon 2 loops\n" + loopText + "loop 0 coedges tol 9.9999999999999995e-07\n");
  delete[] text;
}

}  // namespace
}  // namespace qel
