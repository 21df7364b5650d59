/*
 * Checks the curve that BulgeSegment builds between two points from a bulge value: its type, its
 * sense of turning, its middle point and its ends. One chord of length 2 serves throughout, so the
 * half chord is 1 and the sagitta equals the size of the bulge.
 */
#include "bulge_arc.h"

#include <gtest/gtest.h>

#include <cmath>

#include "qel/kernel/arc2d.h"

namespace qel_regions {
namespace {

using qel::CVec2;

TEST(BulgeSegment, BulgeGivesSideSizeAndSense) {
  struct Case {
    double bulge;
    double midX, midY;  // the segment's middle point, from (0, 0) to (2, 0)
    bool ccw;
  };
  // tan(22.5 deg): a quarter circle; 1: a half circle; 3: beyond a half.
  const double quarter = std::tan(M_PI / 8);
  // Radius of a quarter circle over this chord: 1 / sin(45 deg) = 1.414. Its centre lies 1 from
  // the chord, which leaves a sagitta of r - 1 = 0.414.
  const double r = 1.0 / std::sin(M_PI / 4);
  const Case cases[] = {
      {1.0, 1.0, -1.0, true},
      {-1.0, 1.0, 1.0, false},
      {quarter, 1.0, -(r - 1.0), true},
      {-quarter, 1.0, r - 1.0, false},
      {3.0, 1.0, -3.0, true},  // sagitta = bulge x half chord
  };
  for (const Case& c : cases) {
    qel::CCurve2d* s = BulgeSegment(CVec2<double>(0, 0), CVec2<double>(2, 0), c.bulge);
    ASSERT_EQ(s->Type(), qel::kCurveArc) << c.bulge;
    EXPECT_EQ(static_cast<qel::CArc2d*>(s)->IsCCW(), c.ccw);
    const CVec2<double> mid = s->GetPoint(0.5 * (s->StartT() + s->EndT()));
    EXPECT_NEAR(mid.x, c.midX, 1e-12) << c.bulge;
    EXPECT_NEAR(mid.y, c.midY, 1e-12) << c.bulge;
    EXPECT_NEAR(s->StartPoint().x, 0.0, 1e-12);
    EXPECT_NEAR(s->EndPoint().x, 2.0, 1e-12);
    EXPECT_NEAR(s->EndPoint().y, 0.0, 1e-12);
    s->Free();
  }
}

TEST(BulgeSegment, NoBulgeOrAnInvisibleOneIsALine) {
  // These bulges lift the middle by only 1e-9, and either sign must give a line.
  for (double b : {0.0, 1e-9, -1e-9}) {
    qel::CCurve2d* s = BulgeSegment(CVec2<double>(0, 0), CVec2<double>(2, 0), b);
    EXPECT_EQ(s->Type(), qel::kCurveLine) << b;
    s->Free();
  }
}

}  // namespace
}  // namespace qel_regions
