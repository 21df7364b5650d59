/*
 * Builds a small Drawing and RegionResult by hand, writes them with WriteRegionsJson and parses
 * the text back, so the checks see the values a reader would get and not the layout of the output.
 * JsonNumber and JsonString are then called directly on inputs where formatting could lose digits
 * or produce invalid JSON.
 */
#include "json_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "mini_json.h"
#include "qel/kernel/line2d.h"
#include "region_fixture.h"

namespace qel_regions {
namespace {

using qel_regions_test::JsonValue;
using qel_regions_test::ParseJson;

TEST(JsonWriter, RegionLoopsCarryTrueGeometryAndAreas) {
  Drawing drawing;
  drawing.format = "dxf";
  drawing.AddCurve(new qel::CLine2d(qel::CVec2<double>(0, 0), qel::CVec2<double>(1, 0)));
  drawing.Skip("TEXT", 3);
  // The parser refuses bare control characters, so the newline and the \x01 must come out escaped
  // or ParseJson fails; a bare quote would end the string early.
  drawing.Warn("a \"quoted\" remark\nwith a newline and \x01 and bad \xff byte");
  RegionResult result;
  result.mode = SearchMode::kPick;
  result.tolerance = 1e-3;
  result.curvesAdded = 1;
  result.polygons.push_back(qel_regions_test::SquareWithRoundHole());
  result.picks.push_back(PickOutcome{qel::CVec2<double>(1, 1), 0, {}, {}});
  result.picks.push_back(PickOutcome{qel::CVec2<double>(50, 50), -1, {}, {}});

  std::ostringstream os;
  WriteRegionsJson(os, "plan \"A\".dxf", drawing, result);
  JsonValue j;
  ASSERT_TRUE(ParseJson(os.str(), j)) << os.str();
  EXPECT_EQ(j["drawing"].text, "plan \"A\".dxf");
  EXPECT_EQ(j["mode"].text, "pick");
  EXPECT_EQ(j["input"]["curves_read"].number, 1);
  EXPECT_EQ(j["input"]["skipped"].number, 3);
  EXPECT_EQ(j["input"]["skipped_by_reason"]["TEXT"].number, 3);
  EXPECT_EQ(j["input"]["warnings"].size(), 1u);

  ASSERT_EQ(j["regions"].size(), 1u);
  const JsonValue& r = j["regions"][0];
  EXPECT_NEAR(r["area"].number, qel_regions_test::kSquareWithRoundHoleArea, 1e-9);
  // Rounding one corner with radius 2 takes 4 - pi off the square's area. The outer perimeter
  // becomes 40 - 4 + pi = 36 + pi.
  EXPECT_NEAR(r["outer"]["area"].number, 100.0 - (4.0 - M_PI), 1e-9);
  // Holes run clockwise, so their area is negative, while their length still adds to the region's
  // perimeter.
  EXPECT_NEAR(r["holes"][0]["area"].number, -4.0 * M_PI, 1e-9);
  EXPECT_NEAR(r["perimeter"].number, 36.0 + M_PI + 4.0 * M_PI, 1e-9);
  EXPECT_EQ(r["hole_count"].number, 1);

  const JsonValue& edges = r["outer"]["edges"];
  ASSERT_EQ(edges.size(), 5u);
  EXPECT_EQ(edges[0]["type"].text, "line");
  EXPECT_EQ(edges[0]["end"][0].number, 10);
  // The rounded corner is an ellipse of ratio 1, and it keeps its own type instead of being
  // written as a circular arc.
  EXPECT_EQ(edges[2]["type"].text, "elliptic_arc");
  EXPECT_EQ(edges[2]["major_axis"][0].number, 2);
  EXPECT_EQ(edges[2]["ratio"].number, 1);
  EXPECT_TRUE(edges[2]["ccw"].boolean);
  const JsonValue& hole = r["holes"][0]["edges"][0];
  EXPECT_EQ(hole["type"].text, "arc");
  EXPECT_EQ(hole["radius"].number, 2);
  EXPECT_FALSE(hole["ccw"].boolean);

  ASSERT_EQ(j["picks"].size(), 2u);
  EXPECT_EQ(j["picks"][0]["region"].number, 0);
  // A pick with region index -1 lies in no region and is written as null, since 0 is a valid
  // index.
  EXPECT_EQ(j["picks"][1]["region"].kind, JsonValue::kNull);
}

TEST(JsonWriter, NumbersReadBackExactlyAndNonFiniteIsNull) {
  for (double v : {0.1, -1234.5678, 1e-300, 2.0 / 3.0, 1e21}) {
    // Exact equality is meant: the text must carry enough digits to give back the same double.
    EXPECT_EQ(std::strtod(JsonNumber(v).c_str(), nullptr), v);
  }
  EXPECT_EQ(JsonNumber(-0.0), "0");
  EXPECT_EQ(JsonNumber(NAN), "null");
  EXPECT_EQ(JsonNumber(INFINITY), "null");
  EXPECT_EQ(JsonString("caf\xc3\xa9"), "\"caf\xc3\xa9\"");
  EXPECT_EQ(JsonString("a\tb\\"), "\"a\\u0009b\\\\\"");
  // A lone UTF-8 lead byte becomes the replacement character, whereas the complete two-byte
  // sequence above passes through unchanged.
  EXPECT_EQ(JsonString("\xc3"), "\"\\ufffd\"");
}

}  // namespace
}  // namespace qel_regions
