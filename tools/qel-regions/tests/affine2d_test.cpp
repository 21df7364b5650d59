/*
 * Checks that TransformCurve moves a curve's points just as Affine2d::Apply moves them, and which
 * curve type comes out. The first test runs each map against each curve through ExpectImage; the
 * second takes one arc through a mirror, a stretch and a map that flattens the plane. Curves, both
 * built here and returned, are released with Free.
 */
#include "affine2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "qel/kernel/arc2d.h"
#include "qel/kernel/ellip_arc2d.h"
#include "qel/kernel/line2d.h"

namespace qel_regions {
namespace {

using qel::CVec2;

// The image curve must pass through the images of the original's points,
// in the same order: start, quarter, middle, three quarters, end.
void ExpectImage(const qel::CCurve2d& original, const Affine2d& m, const std::string& what) {
  qel::CCurve2d* image = TransformCurve(original, m);
  ASSERT_NE(image, nullptr) << what;
  EXPECT_FALSE(image->IsDegenerate()) << what;
  EXPECT_EQ(image->IsClosed(), original.IsClosed()) << what;
  // On a closed curve the start, middle and end would agree even if the image ran backwards; the
  // quarter points at k = 1 and k = 3 tell the two directions apart.
  for (int k = 0; k <= 4; ++k) {
    // The image may have its own parameter range, so points are paired by equal fractions of the
    // two ranges. That tests the parameterisation too, not just the shape.
    const double t = original.StartT() + (original.EndT() - original.StartT()) * k / 4.0;
    const double u = image->StartT() + (image->EndT() - image->StartT()) * k / 4.0;
    const CVec2<double> want = m.Apply(original.GetPoint(t));
    const CVec2<double> got = image->GetPoint(u);
    EXPECT_NEAR(got.x, want.x, 1e-9) << what << " at " << k;
    EXPECT_NEAR(got.y, want.y, 1e-9) << what << " at " << k;
  }
  image->Free();
}

TEST(Affine2d, CurvesMapPointForPoint) {
  const Affine2d maps[] = {
      Affine2d::Rotation(0.7).Then(Affine2d::Translation(CVec2<double>(3, -2))),
      Affine2d::Scaling(-2, 2),                               // mirror with uniform scale
      Affine2d::Scaling(3, 1).Then(Affine2d::Rotation(0.4)),  // stretch
      Affine2d::Scaling(1, -0.25),                            // stretch and mirror
      Affine2d::Rotation(1.1).Then(Affine2d::Scaling(0.5, 2)),
  };
  qel::CCurve2d* curves[] = {
      new qel::CLine2d(CVec2<double>(1, 1), CVec2<double>(4, 3)),
      new qel::CArc2d(CVec2<double>(1, 2), 2.0, 0.3, 2.5, true),
      new qel::CArc2d(CVec2<double>(1, 2), 2.0, 0.3, -1.5, false),
      new qel::CArc2d(CVec2<double>(-1, 0), 1.5),
      new qel::CEllipArc2d(CVec2<double>(0, 1), CVec2<double>(3, 1), 0.4, 0.5, 4.0, true),
      new qel::CEllipArc2d(CVec2<double>(0, 1), CVec2<double>(-1, 2), 0.9, 1.0, -2.0, false),
      new qel::CEllipArc2d(CVec2<double>(0, 1), CVec2<double>(0, 2), 0.3, 0.0, 6.283185307179586, true),
  };
  for (size_t i = 0; i < sizeof maps / sizeof maps[0]; ++i) {
    for (size_t j = 0; j < sizeof curves / sizeof curves[0]; ++j) {
      // The indices name the failing pair: "map 1 curve 3" is the uniform mirror applied to the
      // full circle.
      ExpectImage(*curves[j], maps[i], "map " + std::to_string(i) + " curve " + std::to_string(j));
    }
  }
  for (qel::CCurve2d* c : curves) c->Free();
}

TEST(Affine2d, ArcsStayArcsOnlyUnderSimilarities) {
  qel::CArc2d* arc = new qel::CArc2d(CVec2<double>(0, 0), 1.0, 0.0, 1.0, true);
  double scale = 0.0;
  ASSERT_TRUE(Affine2d::Scaling(-3, 3).Then(Affine2d::Rotation(0.3)).IsSimilarity(scale));
  EXPECT_NEAR(scale, 3.0, 1e-12);
  qel::CCurve2d* mirrored = TransformCurve(*arc, Affine2d::Scaling(-3, 3));
  EXPECT_EQ(mirrored->Type(), qel::kCurveArc);
  // The mirror sends the start (1, 0) to (-3, 0), from where the image climbs over the circle
  // clockwise.
  EXPECT_FALSE(static_cast<qel::CArc2d*>(mirrored)->IsCCW());
  qel::CCurve2d* stretched = TransformCurve(*arc, Affine2d::Scaling(2, 1));
  EXPECT_EQ(stretched->Type(), qel::kCurveEllipArc);
  // A zero factor squeezes the arc onto the y axis; the result is null, so there is nothing to
  // free.
  EXPECT_EQ(TransformCurve(*arc, Affine2d::Scaling(0, 1)), nullptr);
  mirrored->Free();
  stretched->Free();
  arc->Free();
}

}  // namespace
}  // namespace qel_regions
