/*
 * Feeds short curve texts to ReadCurveText and checks the Drawing and the ReadError it fills. A
 * malformed line fails the whole read and is reported by number, while a curve that parses but
 * cannot be used is skipped and counted by reason, and the read goes on.
 */
#include "text_reader.h"

#include <gtest/gtest.h>

#include "qel/kernel/arc2d.h"
#include "qel/kernel/ellip_arc2d.h"

namespace qel_regions {
namespace {

TEST(TextReader, ReadsEveryKindWithCommentsAndCommas) {
  Drawing d;
  ReadError error;
  ASSERT_TRUE(ReadCurveText("# a test drawing\n"
                            "L 0 0 10 0\n"
                            "\n"
                            "  a 0,0, 5 0 90   # quarter arc\r\n"
                            "C 1 1 2\n"
                            "E 0 0 4 0 0.5 0 3.141592653589793\n",
                            d, error))
      << error.Text();
  ASSERT_EQ(d.Curves().size(), 4u);
  EXPECT_EQ(d.format, "text");
  EXPECT_EQ(d.Curves()[0]->Type(), qel::kCurveLine);
  // The cast is unchecked, so the type is asserted before the arc's own members are used.
  const auto* arc = static_cast<const qel::CArc2d*>(d.Curves()[1]);
  ASSERT_EQ(arc->Type(), qel::kCurveArc);
  EXPECT_TRUE(arc->IsCCW());
  EXPECT_NEAR(arc->EndPoint().x, 0.0, 1e-12);
  EXPECT_NEAR(arc->EndPoint().y, 5.0, 1e-12);
  EXPECT_TRUE(d.Curves()[2]->IsClosed());
  EXPECT_EQ(d.Curves()[3]->Type(), qel::kCurveEllipArc);
  // The half ellipse from 0 to pi on major axis (4, 0) ends at 4 cos(pi) = -4.
  EXPECT_NEAR(d.Curves()[3]->EndPoint().x, -4.0, 1e-12);
}

TEST(TextReader, ErrorsNameTheLine) {
  struct Case {
    const char* text;
    int line;
    const char* words;
  };
  const Case cases[] = {
      {"L 0 0 1 1\nQ 1 2\n", 2, "unknown curve kind"},
      {"# c\nL 0 0 1\n", 2, "takes 4 numbers"},
      {"C 0 0 1\nC 0 zero 1\n", 2, "malformed number 'zero'"},
      {"L 0 0 1 1 2\n", 1, "found 5"},
  };
  for (const Case& c : cases) {
    Drawing d;
    ReadError error;
    EXPECT_FALSE(ReadCurveText(c.text, d, error));
    EXPECT_EQ(error.line, c.line) << c.text;
    EXPECT_NE(error.message.find(c.words), std::string::npos) << error.message;
  }
}

TEST(TextReader, UnusableCurvesAreCountedNotFatal) {
  Drawing d;
  ReadError error;
  ASSERT_TRUE(ReadCurveText("L 0 0 nan 1\nC 0 0 1e300\nC 0 0 0\nL 1 1 1 1\nL 0 0 1 0\n", d, error));
  EXPECT_EQ(d.Curves().size(), 1u);
  EXPECT_EQ(d.Skipped().at(skip::kNonFinite), 1);
  EXPECT_EQ(d.Skipped().at(skip::kTooLarge), 1);
  // The circle of radius 0 and the line with equal ends.
  EXPECT_EQ(d.Skipped().at(skip::kDegenerate), 2);
}

}  // namespace
}  // namespace qel_regions
