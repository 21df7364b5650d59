#include "dxf_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "dxf_text.h"
#include "qel/kernel/arc2d.h"
#include "qel/kernel/ellip_arc2d.h"

namespace qel_regions {
namespace {

using qel::CVec2;
using qel_regions_test::DxfFile;
using qel_regions_test::Groups;

constexpr double kTol = 1e-9;

#define EXPECT_POINT(p, X, Y)        \
  do {                               \
    const CVec2<double> q_ = (p);    \
    EXPECT_NEAR(q_.x, (X), kTol);    \
    EXPECT_NEAR(q_.y, (Y), kTol);    \
  } while (0)

CVec2<double> Mid(const qel::CCurve2d* c) { return c->GetPoint(0.5 * (c->StartT() + c->EndT())); }

long SkipCount(const Drawing& d, const std::string& reason) {
  auto it = d.Skipped().find(reason);
  return it == d.Skipped().end() ? 0 : it->second;
}

// Reads text that must be accepted.
void Read(const std::string& text, Drawing& d, const DxfLimits& limits = DxfLimits()) {
  ReadError error;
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
  EXPECT_POINT(Mid(c[3]), 0, 2);
  EXPECT_POINT(c[3]->EndPoint(), -4, 0);
  EXPECT_EQ(d.SkippedCount(), 0);
  EXPECT_TRUE(d.Warnings().empty());
}

TEST(DxfReader, LwPolylineBulgeBecomesArcAndClosedFlagClosesIt) {
  // A square whose right side bulges outwards as a half circle.
  Drawing d;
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
  EXPECT_POINT(Mid(arc), 2, 2);
  EXPECT_POINT(d.Curves()[2]->EndPoint(), 0, 0);
  EXPECT_EQ(d.Curves()[3]->Type(), qel::kCurveLine);  // reading goes on after SEQEND
}

TEST(DxfReader, InsertPlacesScalesAndRotatesTheBlock) {
  const std::string blocks = "0 BLOCK|2 B|70 0|10 1|20 0|0 LINE|10 1|20 0|11 2|21 0|0 CIRCLE|10 1|20 0|40 1|0 ENDBLK";
  Drawing d;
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
  ASSERT_EQ(d.Curves().size(), 7u);
  EXPECT_POINT(d.Curves()[0]->StartPoint(), 5, 10);
  EXPECT_POINT(d.Curves()[0]->EndPoint(), 6, 10);
  // The 2 x 3 array: columns 10 apart, rows 20 apart.
  EXPECT_POINT(d.Curves()[6]->StartPoint(), 10, 40);
}

TEST(DxfReader, HostileBlockStructuresAreBounded) {
  Drawing self;
  Read(DxfFile("0 INSERT|2 LOOP", "0 BLOCK|2 LOOP|0 INSERT|2 LOOP|0 LINE|10 0|20 0|11 1|21 1|0 ENDBLK"), self);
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
  EXPECT_LE(wide.Curves().size(), 1000u);
  EXPECT_GT(SkipCount(wide, skip::kExpansionLimit), 0);
  EXPECT_FALSE(wide.Warnings().empty());

  // A billion cells of an empty block (or of one holding only a SEQEND)
  // are cut off at the limit like cells that make curves.
  for (const char* empty : {"0 BLOCK|2 E|0 ENDBLK", "0 BLOCK|2 E|0 SEQEND|0 ENDBLK"}) {
    Drawing cells;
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
  EXPECT_EQ(SkipCount(deep, skip::kTooDeep), 1);

  Drawing unknown;
  Read(DxfFile("0 INSERT|2 NOWHERE"), unknown);
  EXPECT_EQ(SkipCount(unknown, skip::kUnknownBlock), 1);
}

TEST(DxfReader, CountsWhatItSkips) {
  Drawing d;
  Read(DxfFile("0 TEXT|1 Kitchen|10 0|20 0|0 TEXT|1 Hall|0 HATCH|0 SPLINE|0 DIMENSION|2 *D1"
               "|0 LINE|67 1|10 0|20 0|11 1|21 0"
               "|0 POLYLINE|70 8|0 VERTEX|10 0|20 0|0 VERTEX|10 1|20 1|0 SEQEND"
               "|0 CIRCLE|10 0|20 0|40 0"
               "|0 ARC|10 0|20 0|40 1|50 0|51 90|210 1|220 0|230 0"),
       d);
  EXPECT_EQ(d.Curves().size(), 0u);
  EXPECT_EQ(SkipCount(d, "TEXT"), 2);
  EXPECT_EQ(SkipCount(d, "HATCH"), 1);
  EXPECT_EQ(SkipCount(d, "SPLINE"), 1);
  EXPECT_EQ(SkipCount(d, "DIMENSION"), 1);
  EXPECT_EQ(SkipCount(d, skip::kPaperSpace), 1);
  EXPECT_EQ(SkipCount(d, skip::kPolyline3d), 1);
  EXPECT_EQ(SkipCount(d, skip::kDegenerate), 1);
  EXPECT_EQ(SkipCount(d, skip::kNotPlanar), 1);
  EXPECT_EQ(d.SkippedCount(), 9);
}

TEST(DxfReader, ModelSpaceBlockCountsAndPaperSpaceBlockDoesNot) {
  Drawing d;
  Read(DxfFile("0 LINE|10 0|20 0|11 1|21 0",
               "0 BLOCK|2 *Model_Space|0 LINE|10 0|20 1|11 1|21 1|0 ENDBLK"
               "|0 BLOCK|2 *Paper_Space|0 LINE|10 0|20 2|11 1|21 2|0 ENDBLK"),
       d);
  EXPECT_EQ(d.Curves().size(), 2u);
}

TEST(DxfReader, RejectsTextThatIsNoDxf) {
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
  const size_t cut = whole.find("11\n5\n");
  for (const size_t end : {cut + 5, cut + 3, cut}) {  // after a value, after a code, mid-entity
    Drawing d;
    ReadError error;
    ASSERT_TRUE(ReadDxf(whole.substr(0, end), d, error)) << error.Text();
    EXPECT_EQ(d.Curves().size(), 1u);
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
  EXPECT_EQ(d.Curves().size(), 3u);
  EXPECT_EQ(SkipCount(d, skip::kNonFinite), 3);
  EXPECT_EQ(SkipCount(d, skip::kTooLarge), 2);
}

}  // namespace
}  // namespace qel_regions
