/*
 * Feeds short DXF texts to ReadDxf and checks the Drawing that results: its curves, its skip
 * counts by reason and its warnings, or the ReadError when the text is refused. In the shorthand
 * used here a bar separates groups, and the first blank separates a group's code from its value.
 * DxfFile takes the entities first and block definitions as an optional second argument. Many
 * tests index Curves() directly, so they rely on curves coming out in file order, with a block's
 * curves at the place of its insert.
 */
#include "dxf_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "dxf_text.h"
#include "qel/kernel/arc2d.h"
#include "qel/kernel/ellip_arc2d.h"
#include "qel/kernel/nurbs2d.h"
#include "qel/search_graph.h"

namespace qel_regions {
namespace {

using qel::CVec2;
using qel_regions_test::DxfFile;
using qel_regions_test::Groups;

constexpr double kTol = 1e-9;

// A macro rather than a function, so that a failure is reported at the line of the test using it.
// The point is copied first, so its expression runs only once.
#define EXPECT_POINT(p, X, Y)        \
  do {                               \
    const CVec2<double> q_ = (p);    \
    EXPECT_NEAR(q_.x, (X), kTol);    \
    EXPECT_NEAR(q_.y, (Y), kTol);    \
  } while (0)

// Halfway in the parameter, which on a circular arc is also halfway along it. This shows on which
// side of its chord an arc lies.
CVec2<double> Mid(const qel::CCurve2d* c) { return c->GetPoint(0.5 * (c->StartT() + c->EndT())); }

// A reason that never occurred counts as 0. Keys are either the skip constants or plain entity
// names such as "TEXT".
long SkipCount(const Drawing& d, const std::string& reason) {
  auto it = d.Skipped().find(reason);
  return it == d.Skipped().end() ? 0 : it->second;
}

// Reads text that must be accepted.
void Read(const std::string& text, Drawing& d, const DxfLimits& limits = DxfLimits()) {
  ReadError error;
  // A failed ASSERT leaves only this helper; the calling test carries on with whatever the drawing
  // holds.
  ASSERT_TRUE(ReadDxf(text, d, error, limits)) << error.Text();
}

TEST(DxfReader, ReadsTheBasicCurves) {
  Drawing d;
  Read(DxfFile("0 LINE|8 walls|10 0|20 0|30 0|11 5|21 0|31 0"
               "|0 CIRCLE|10 1|20 2|40 3"
               "|0 ARC|10 0|20 0|40 2|50 0|51 90"
               "|0 ELLIPSE|10 0|20 0|11 4|21 0|40 0.5|41 0|42 3.141592653589793"),
       d);
  ASSERT_EQ(d.Curves().size(), 4u);
  const auto& c = d.Curves();
  EXPECT_EQ(c[0]->Type(), qel::kCurveLine);
  EXPECT_POINT(c[0]->EndPoint(), 5, 0);
  ASSERT_EQ(c[1]->Type(), qel::kCurveArc);
  EXPECT_TRUE(c[1]->IsClosed());
  EXPECT_NEAR(static_cast<const qel::CArc2d*>(c[1])->Radius(), 3.0, kTol);
  EXPECT_POINT(c[2]->StartPoint(), 2, 0);
  EXPECT_POINT(c[2]->EndPoint(), 0, 2);
  EXPECT_TRUE(static_cast<const qel::CArc2d*>(c[2])->IsCCW());
  ASSERT_EQ(c[3]->Type(), qel::kCurveEllipArc);
  EXPECT_POINT(c[3]->StartPoint(), 4, 0);
  // The major axis (4, 0) with ratio 0.5 gives a minor radius of 2, and the parameter runs from 0
  // to pi, so its middle is the top of the ellipse.
  EXPECT_POINT(Mid(c[3]), 0, 2);
  EXPECT_POINT(c[3]->EndPoint(), -4, 0);
  EXPECT_EQ(d.SkippedCount(), 0);
  EXPECT_TRUE(d.Warnings().empty());
}

TEST(DxfReader, LwPolylineBulgeBecomesArcAndClosedFlagClosesIt) {
  // A square whose right side bulges outwards as a half circle.
  Drawing d;
  // A bulge belongs to the side that leaves its vertex: the 42 after (10, 0) bends the side up to
  // (10, 10). Bulge 1 is a half circle, here with radius 5 about (10, 5). The closed flag adds a
  // fourth side to the three between the vertices.
  Read(DxfFile("0 LWPOLYLINE|90 4|70 1|10 0|20 0|10 10|20 0|42 1|10 10|20 10|10 0|20 10"), d);
  ASSERT_EQ(d.Curves().size(), 4u);
  const qel::CCurve2d* side = d.Curves()[1];
  ASSERT_EQ(side->Type(), qel::kCurveArc);
  EXPECT_POINT(static_cast<const qel::CArc2d*>(side)->Center(), 10, 5);
  EXPECT_POINT(Mid(side), 15, 5);
  EXPECT_POINT(d.Curves()[3]->EndPoint(), 0, 0);  // the closing side
}

TEST(DxfReader, OldStylePolylineWithVerticesAndNegativeBulge) {
  Drawing d;
  Read(DxfFile("0 POLYLINE|66 1|70 1|10 0|20 0|0 VERTEX|10 0|20 0|0 VERTEX|10 4|20 0|42 -1"
               "|0 VERTEX|10 4|20 4|0 SEQEND|0 LINE|10 9|20 9|11 9|21 10"),
       d);
  ASSERT_EQ(d.Curves().size(), 4u);
  const qel::CCurve2d* arc = d.Curves()[1];
  ASSERT_EQ(arc->Type(), qel::kCurveArc);
  EXPECT_FALSE(static_cast<const qel::CArc2d*>(arc)->IsCCW());
  // From (4, 0) to (4, 4) with bulge -1 the arc has centre (4, 2) and radius 2. Running clockwise
  // it passes through (2, 2), left of its chord.
  EXPECT_POINT(Mid(arc), 2, 2);
  EXPECT_POINT(d.Curves()[2]->EndPoint(), 0, 0);
  EXPECT_EQ(d.Curves()[3]->Type(), qel::kCurveLine);  // reading goes on after SEQEND
}

TEST(DxfReader, InsertPlacesScalesAndRotatesTheBlock) {
  const std::string blocks = "0 BLOCK|2 B|70 0|10 1|20 0|0 LINE|10 1|20 0|11 2|21 0|0 CIRCLE|10 1|20 0|40 1|0 ENDBLK";
  Drawing d;
  // The insert says "b" and the block is "B", so names must match regardless of case. The base
  // point (1, 0) is taken off first: the line's end (2, 0) becomes (1, 0), is scaled to (2, 0),
  // turned to (0, 2) and moved to (10, 7).
  Read(DxfFile("0 INSERT|2 b|10 10|20 5|41 2|42 2|50 90", blocks), d);
  ASSERT_EQ(d.Curves().size(), 2u);
  EXPECT_POINT(d.Curves()[0]->StartPoint(), 10, 5);
  EXPECT_POINT(d.Curves()[0]->EndPoint(), 10, 7);
  const auto* circle = static_cast<const qel::CArc2d*>(d.Curves()[1]);
  ASSERT_EQ(circle->Type(), qel::kCurveArc);
  EXPECT_POINT(circle->Center(), 10, 5);
  EXPECT_NEAR(circle->Radius(), 2.0, kTol);
}

TEST(DxfReader, NonUniformScaleTurnsACircleIntoAnEllipse) {
  const std::string blocks = "0 BLOCK|2 HOLE|10 0|20 0|0 CIRCLE|10 0|20 0|40 1|0 ENDBLK";
  Drawing d;
  // Scales 2 and 1 stretch the unit circle to radii 2 and 1, hence the ratio of 0.5.
  Read(DxfFile("0 INSERT|2 HOLE|10 3|20 4|41 2|42 1|50 30", blocks), d);
  ASSERT_EQ(d.Curves().size(), 1u);
  ASSERT_EQ(d.Curves()[0]->Type(), qel::kCurveEllipArc);
  const auto* e = static_cast<const qel::CEllipArc2d*>(d.Curves()[0]);
  EXPECT_TRUE(e->IsClosed());
  EXPECT_POINT(e->Center(), 3, 4);
  EXPECT_NEAR(e->MajorRadius(), 2.0, kTol);
  EXPECT_NEAR(e->Ratio(), 0.5, kTol);
  // The major axis follows the insert's rotation (either way along it).
  EXPECT_NEAR(std::fabs(e->MajorDir().Cross(CVec2<double>(std::cos(M_PI / 6), std::sin(M_PI / 6)))), 0.0, kTol);
}

TEST(DxfReader, MirroringReversesArcs) {
  // A quarter arc mirrored by a negative insert scale, and one mirrored by
  // a -z extrusion: both run clockwise from the mirror image of their start.
  const std::string blocks = "0 BLOCK|2 Q|10 0|20 0|0 ARC|10 0|20 0|40 1|50 0|51 90|0 ENDBLK";
  Drawing d;
  Read(DxfFile("0 INSERT|2 Q|10 0|20 0|41 -1|42 1|0 ARC|10 2|20 0|40 1|50 0|51 90|210 0|220 0|230 -1", blocks), d);
  ASSERT_EQ(d.Curves().size(), 2u);
  const auto* a = static_cast<const qel::CArc2d*>(d.Curves()[0]);
  EXPECT_FALSE(a->IsCCW());
  EXPECT_POINT(a->StartPoint(), -1, 0);
  EXPECT_POINT(a->EndPoint(), 0, 1);
  EXPECT_POINT(Mid(a), -std::sqrt(0.5), std::sqrt(0.5));
  // The -z extrusion negates x: centre (2, 0), start (3, 0) and end (2, 1) become (-2, 0), (-3, 0)
  // and (-2, 1).
  const auto* b = static_cast<const qel::CArc2d*>(d.Curves()[1]);
  EXPECT_FALSE(b->IsCCW());
  EXPECT_POINT(b->Center(), -2, 0);
  EXPECT_POINT(b->StartPoint(), -3, 0);
  EXPECT_POINT(b->EndPoint(), -2, 1);
}

TEST(DxfReader, NestedInsertsAndArraysMultiplyCopies) {
  const std::string blocks =
      "0 BLOCK|2 INNER|10 0|20 0|0 LINE|10 0|20 0|11 1|21 0|0 ENDBLK"
      "|0 BLOCK|2 OUTER|10 0|20 0|0 INSERT|2 INNER|10 5|20 0|0 ENDBLK";
  Drawing d;
  Read(DxfFile("0 INSERT|2 OUTER|10 0|20 10|0 INSERT|2 INNER|10 0|20 0|70 2|71 3|44 10|45 20", blocks), d);
  // One line comes through OUTER, shifted by 5 inside it and by 10 in y outside, and six come from
  // the array.
  ASSERT_EQ(d.Curves().size(), 7u);
  EXPECT_POINT(d.Curves()[0]->StartPoint(), 5, 10);
  EXPECT_POINT(d.Curves()[0]->EndPoint(), 6, 10);
  // The 2 x 3 array: columns 10 apart, rows 20 apart.
  EXPECT_POINT(d.Curves()[6]->StartPoint(), 10, 40);
}

TEST(DxfReader, HostileBlockStructuresAreBounded) {
  Drawing self;
  Read(DxfFile("0 INSERT|2 LOOP", "0 BLOCK|2 LOOP|0 INSERT|2 LOOP|0 LINE|10 0|20 0|11 1|21 1|0 ENDBLK"), self);
  // The insert of LOOP inside itself is refused and counted once; the line after it is still read.
  EXPECT_EQ(SkipCount(self, skip::kRecursiveBlock), 1);
  EXPECT_EQ(self.Curves().size(), 1u);

  // Six levels of ten-fold arrays would make a million lines.
  std::string blocks = "0 BLOCK|2 L0|0 LINE|10 0|20 0|11 1|21 0|0 ENDBLK";
  for (int level = 1; level <= 6; ++level) {
    blocks += "|0 BLOCK|2 L" + std::to_string(level) + "|0 INSERT|2 L" + std::to_string(level - 1) +
              "|70 10|44 2|0 ENDBLK";
  }
  DxfLimits limits;
  limits.maxEntities = 1000;
  Drawing wide;
  Read(DxfFile("0 INSERT|2 L6", blocks), wide, limits);
  // Reaching the limit is no read error: the curves made so far stay, and the cut shows in the
  // skip count and a warning.
  EXPECT_LE(wide.Curves().size(), 1000u);
  EXPECT_GT(SkipCount(wide, skip::kExpansionLimit), 0);
  EXPECT_FALSE(wide.Warnings().empty());

  // A billion cells of an empty block (or of one holding only a SEQEND)
  // are cut off at the limit like cells that make curves.
  for (const char* empty : {"0 BLOCK|2 E|0 ENDBLK", "0 BLOCK|2 E|0 SEQEND|0 ENDBLK"}) {
    Drawing cells;
    // 100000 x 10000 cells under the default limits. No curve comes of them, so a limit that
    // counted curves alone would never stop the loop.
    Read(DxfFile("0 INSERT|2 E|70 100000|71 10000|44 1|45 1", empty), cells);
    EXPECT_TRUE(cells.Curves().empty());
    EXPECT_GT(SkipCount(cells, skip::kExpansionLimit), 0);
    EXPECT_FALSE(cells.Warnings().empty());
  }

  // A chain deeper than the nesting limit.
  std::string chain = "0 BLOCK|2 C0|0 LINE|10 0|20 0|11 1|21 0|0 ENDBLK";
  for (int level = 1; level <= 20; ++level) {
    chain += "|0 BLOCK|2 C" + std::to_string(level) + "|0 INSERT|2 C" + std::to_string(level - 1) + "|0 ENDBLK";
  }
  Drawing deep;
  Read(DxfFile("0 INSERT|2 C20", chain), deep);
  EXPECT_EQ(deep.Curves().size(), 0u);
  // Each level holds a single insert, so the chain is cut in one place and counted once. The line
  // sits at the very bottom in C0 and is not reached.
  EXPECT_EQ(SkipCount(deep, skip::kTooDeep), 1);

  Drawing unknown;
  Read(DxfFile("0 INSERT|2 NOWHERE"), unknown);
  EXPECT_EQ(SkipCount(unknown, skip::kUnknownBlock), 1);
}

TEST(DxfReader, CountsWhatItSkips) {
  Drawing d;
  // Unsupported types are counted under their own names. The others are a line marked as paper
  // space by 67, a 3D polyline by flag 8, a circle of radius 0, and an arc whose extrusion points
  // along x, so that its plane stands upright to the drawing.
  Read(DxfFile("0 TEXT|1 Kitchen|10 0|20 0|0 TEXT|1 Hall|0 HATCH|0 LEADER|0 DIMENSION|2 *D1"
               "|0 LINE|67 1|10 0|20 0|11 1|21 0"
               "|0 POLYLINE|70 8|0 VERTEX|10 0|20 0|0 VERTEX|10 1|20 1|0 SEQEND"
               "|0 CIRCLE|10 0|20 0|40 0"
               "|0 ARC|10 0|20 0|40 1|50 0|51 90|210 1|220 0|230 0"),
       d);
  EXPECT_EQ(d.Curves().size(), 0u);
  EXPECT_EQ(SkipCount(d, "TEXT"), 2);
  EXPECT_EQ(SkipCount(d, "HATCH"), 1);
  EXPECT_EQ(SkipCount(d, "LEADER"), 1);
  EXPECT_EQ(SkipCount(d, "DIMENSION"), 1);
  EXPECT_EQ(SkipCount(d, skip::kPaperSpace), 1);
  EXPECT_EQ(SkipCount(d, skip::kPolyline3d), 1);
  EXPECT_EQ(SkipCount(d, skip::kDegenerate), 1);
  EXPECT_EQ(SkipCount(d, skip::kNotPlanar), 1);
  // Two texts and seven single entities. The polyline counts once, without its vertices and
  // SEQEND.
  EXPECT_EQ(d.SkippedCount(), 9);
}

TEST(DxfReader, ModelSpaceBlockCountsAndPaperSpaceBlockDoesNot) {
  Drawing d;
  Read(DxfFile("0 LINE|10 0|20 0|11 1|21 0",
               "0 BLOCK|2 *Model_Space|0 LINE|10 0|20 1|11 1|21 1|0 ENDBLK"
               "|0 BLOCK|2 *Paper_Space|0 LINE|10 0|20 2|11 1|21 2|0 ENDBLK"),
       d);
  // One line from the entities and one from *Model_Space, which is drawn although no insert refers
  // to it.
  EXPECT_EQ(d.Curves().size(), 2u);
}

TEST(DxfReader, RejectsTextThatIsNoDxf) {
  // The second and fourth texts are well-formed groups, yet without a section they must be refused
  // too.
  for (const char* text : {"hello world\n", "0\nLINE\n", "L 0 0 1 1\n", "999\ncomment only\n"}) {
    Drawing d;
    ReadError error;
    EXPECT_FALSE(ReadDxf(text, d, error)) << text;
    EXPECT_NE(error.message.find("not a DXF"), std::string::npos) << error.Text();
  }
}

TEST(DxfReader, MalformedNumbersNameTheirLine) {
  struct Case {
    std::string text;
    int line;
  };
  // Lines 1-4 are "0 SECTION 2 ENTITIES", the entity starts on line 5; the
  // line is the one of the bad value.
  const Case cases[] = {
      {DxfFile("0 LINE|10 abc|20 0|11 1|21 0"), 8},
      {DxfFile("0 LINE|10 0|20 0|11 1|21 1.2.3"), 14},
      {DxfFile("0 LWPOLYLINE|70 x|10 0|20 0"), 8},
      {Groups("0 SECTION|2 ENTITIES|0 LINE") + "ten\n0\n", 7},
  };
  for (const Case& c : cases) {
    Drawing d;
    ReadError error;
    EXPECT_FALSE(ReadDxf(c.text, d, error));
    EXPECT_EQ(error.line, c.line) << error.Text();
  }
}

TEST(DxfReader, TruncatedFileKeepsWhatCameBefore) {
  const std::string whole = DxfFile("0 LINE|10 0|20 0|11 1|21 0|0 LINE|10 0|20 0|11 5|21 5");
  // The first line entity has 11 followed by 1, so this finds the x of the second one's end point.
  const size_t cut = whole.find("11\n5\n");
  for (const size_t end : {cut + 5, cut + 3, cut}) {  // after a value, after a code, mid-entity
    Drawing d;
    ReadError error;
    ASSERT_TRUE(ReadDxf(whole.substr(0, end), d, error)) << error.Text();
    EXPECT_EQ(d.Curves().size(), 1u);
    // Even the cut after a full value drops the second line, since its y is still to come. One
    // entity is lost each time, and the read itself succeeds.
    EXPECT_EQ(SkipCount(d, skip::kTruncated), 1);
    EXPECT_FALSE(d.Warnings().empty());
  }
}

TEST(DxfReader, NonFiniteAndHugeNumbersSkipTheirEntityOrBulgedSegment) {
  Drawing d;
  Read(DxfFile("0 LWPOLYLINE|70 1|10 0|20 0|42 nan|10 1|20 0|10 1|20 1"   // keeps 2 of 3 sides
               "|0 LINE|10 1e300|20 0|11 1|21 0"
               "|0 CIRCLE|10 0|20 0|40 inf"
               "|0 LWPOLYLINE|10 0|20 0|42 1e200|10 1|20 0"
               "|0 POLYLINE|0 VERTEX|10 0|20 nan|0 VERTEX|10 1|20 0|0 SEQEND"
               "|0 LINE|10 0|20 0|11 1|21 0"),
       d);
  // Two sides of the first polyline plus the last line. The second polyline has a single side,
  // which its huge bulge removes.
  EXPECT_EQ(d.Curves().size(), 3u);
  // The nan bulge, the inf radius and the nan vertex; the too large ones are the 1e300 coordinate
  // and the 1e200 bulge.
  EXPECT_EQ(SkipCount(d, skip::kNonFinite), 3);
  EXPECT_EQ(SkipCount(d, skip::kTooLarge), 2);
}

// The largest distance of the drawing's curves (sampled) from the spline
// (as a dense polyline).
double ChainDistance(const Drawing& d, const qel::CNurbs2d& s) {
  std::vector<CVec2<double>> dense;
  for (int i = 0; i <= 20000; ++i) dense.push_back(s.GetPoint(s.StartU() + (s.EndU() - s.StartU()) * i / 20000));
  double worst = 0.0;
  // Measures from the chain to the spline only, so the callers test end points on their own.
  for (const qel::CCurve2d* c : d.Curves()) {
    for (int k = 0; k <= 4; ++k) {
      const CVec2<double> p = c->GetPoint(c->StartT() + (c->EndT() - c->StartT()) * k / 4);
      double best = 1e300;
      for (size_t i = 0; i + 1 < dense.size(); ++i) {
        const CVec2<double> v = dense[i + 1] - dense[i];
        // The foot of the perpendicular is clamped to the segment, so beyond its ends the nearer
        // end point counts. The tiny floor avoids dividing by zero when two samples coincide.
        const double t = std::min(1.0, std::max(0.0, (p - dense[i]).Dot(v) / std::max(v.SqLength(), 1e-300)));
        best = std::min(best, (p - (dense[i] + v * t)).Length());
      }
      worst = std::max(worst, best);
    }
  }
  return worst;
}

TEST(DxfReader, SplineInABlockIsPlacedThroughItsControlPoints) {
  // A rational quadratic quarter circle and a cubic, in a block inserted
  // with a non-uniform scale and a turn: the image of each is the spline of
  // the images of its control points.
  const std::string blocks =
      "0 BLOCK|2 S|10 1|20 0"
      "|0 SPLINE|70 12|71 2|72 6|73 3|40 0|40 0|40 0|40 1|40 1|40 1|10 2|20 0|10 2|20 1|10 1|20 1"
      "|41 1|41 0.7071067811865476|41 1"
      "|0 SPLINE|70 8|71 3|72 8|73 4|40 0|40 0|40 0|40 0|40 2|40 2|40 2|40 2|10 1|20 0|10 2|20 3|10 4|20 -1|10 5|20 2"
      "|0 ENDBLK";
  Drawing d;
  DxfLimits limits;
  limits.splineTolerance = 1e-3;
  Read(DxfFile("0 INSERT|2 S|10 10|20 5|41 3|42 0.5|50 30", blocks), d, limits);
  EXPECT_EQ(SkipCount(d, "SPLINE"), 0);
  const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
  auto place = [&](double x, double y) {
    // The same steps as the insert: take off the base point (1, 0), scale by 3 and 0.5, turn by 30
    // degrees, move to (10, 5). For example (2, 0) gives px = 3, py = 0 and lands at about
    // (12.598, 6.5).
    const double px = 3 * (x - 1), py = 0.5 * y;
    return CVec2<double>(10 + c * px - s * py, 5 + s * px + c * py);
  };
  // An affine map leaves knots and weights alone, so only the control points go through place.
  const qel::CNurbs2d quarter(2, {place(2, 0), place(2, 1), place(1, 1)}, {0, 0, 0, 1, 1, 1},
                              {1, 0.7071067811865476, 1});
  const qel::CNurbs2d cubic(3, {place(1, 0), place(2, 3), place(4, -1), place(5, 2)}, {0, 0, 0, 0, 2, 2, 2, 2});
  // The chains follow each other in the drawing: split them at the jump.
  Drawing first, second;
  bool inSecond = false;
  for (size_t i = 0; i < d.Curves().size(); ++i) {
    const qel::CCurve2d* curve = d.Curves()[i];
    // The first spline ends at (1, 1) in the block and the second starts at (1, 0), which the y
    // scale brings to 0.5 apart. Pieces within one chain meet end to end, so only this jump sets
    // the flag, and it stays set.
    if (i > 0 && (curve->StartPoint() - d.Curves()[i - 1]->EndPoint()).Length() > 1e-9) inSecond = true;
    (inSecond ? second : first).AddCurve(curve->Clone());
  }
  ASSERT_FALSE(first.Curves().empty());
  ASSERT_FALSE(second.Curves().empty());
  const double deviation = qel::CSearchGraph::kSplineDeviationShare * limits.splineTolerance;
  EXPECT_POINT(first.Curves().front()->StartPoint(), place(2, 0).x, place(2, 0).y);
  EXPECT_POINT(first.Curves().back()->EndPoint(), place(1, 1).x, place(1, 1).y);
  EXPECT_POINT(second.Curves().back()->EndPoint(), place(5, 2).x, place(5, 2).y);
  // The polyline's own departure from the spline adds a little.
  EXPECT_LE(ChainDistance(first, quarter), deviation * 1.05);
  EXPECT_LE(ChainDistance(second, cubic), deviation * 1.05);
}

TEST(DxfReader, FitPointSplinePassesThroughItsPointsWithItsEndTangents) {
  Drawing d;
  DxfLimits limits;
  limits.splineTolerance = 1e-3;
  // No control points: the fit points and the end tangents make it; the
  // second spline has no tangents and gets natural ends.
  Read(DxfFile("0 SPLINE|70 8|71 3|74 4|11 0|21 0|11 2|21 2|11 4|21 0|11 6|21 2|12 0|22 1|13 1|23 0"
               "|0 SPLINE|70 8|71 3|74 3|11 10|21 0|11 12|21 1|11 14|21 0"),
       d, limits);
  EXPECT_EQ(SkipCount(d, skip::kDegenerate), 0);
  const CVec2<double> t0(0, 1), t1(1, 0);
  // The reference curve is interpolated from the same points; t0 and t1 repeat the tangents given
  // by groups 12/22 and 13/23.
  const qel::CNurbs2d withTangents = qel::CNurbs2d::Interpolate({{0, 0}, {2, 2}, {4, 0}, {6, 2}}, &t0, &t1);
  ASSERT_TRUE(withTangents.IsValid());
  Drawing first;
  for (const qel::CCurve2d* c : d.Curves()) {
    // The first spline ends at x = 6 and the second starts at x = 10, so the right edge of a
    // piece's box tells which it belongs to. Clones are added because d still holds the originals.
    if (c->Box().maxX <= 6 + 1e-9) first.AddCurve(c->Clone());
  }
  ASSERT_FALSE(first.Curves().empty());
  // Fewer pieces than the whole drawing means that the second spline produced curves as well.
  ASSERT_LT(first.Curves().size(), d.Curves().size());
  EXPECT_POINT(first.Curves().front()->StartPoint(), 0, 0);
  EXPECT_POINT(first.Curves().back()->EndPoint(), 6, 2);
  // Leaves straight up and arrives heading in +x.
  EXPECT_POINT(first.Curves().front()->GetFirstDer(first.Curves().front()->StartT()).Normalized(), 0, 1);
  EXPECT_POINT(first.Curves().back()->GetFirstDer(first.Curves().back()->EndT()).Normalized(), 1, 0);
  EXPECT_LE(ChainDistance(first, withTangents), 1e-4 * 1.05);
  // Each fit point lies on the chain.
  for (const CVec2<double> p : {CVec2<double>(2, 2), CVec2<double>(4, 0), CVec2<double>(12, 1)}) {
    double best = 1e300;
    for (const qel::CCurve2d* c : d.Curves()) {
      // The nearest of 201 samples on each piece stands in for the true distance. A sample may lie
      // a little beside the fit point along the curve, so the bound is wider than the one for the
      // chain.
      for (int k = 0; k <= 200; ++k) best = std::min(best, (c->GetPoint(c->StartT() + (c->EndT() - c->StartT()) * k / 200) - p).Length());
    }
    EXPECT_LT(best, 1e-3) << p.x << ", " << p.y;
  }
}

TEST(DxfReader, BadSplinesAreSkipped) {
  Drawing d;
  // Too few control points for the degree, decreasing knots, a zero
  // weight, a single fit point.
  Read(DxfFile("0 SPLINE|71 3|40 0|40 0|40 0|40 0|40 1|40 1|40 1|40 1|10 0|20 0|10 1|20 1|10 2|20 0"
               "|0 SPLINE|71 1|40 0|40 0|40 2|40 1|10 0|20 0|10 1|20 1"
               "|0 SPLINE|70 4|71 1|40 0|40 0|40 1|40 1|10 0|20 0|10 1|20 1|41 1|41 0"
               "|0 SPLINE|71 3|11 4|21 4"),
       d);
  EXPECT_TRUE(d.Curves().empty());
  // One for each spline. The first has three control points where degree 3 needs at least four;
  // the second's knots fall from 2 to 1.
  EXPECT_EQ(SkipCount(d, skip::kDegenerate), 4);
}

}  // namespace
}  // namespace qel_regions
