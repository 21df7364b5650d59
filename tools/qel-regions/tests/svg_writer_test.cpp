#include "svg_writer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "qel/kernel/arc2d.h"
#include "qel/kernel/line2d.h"
#include "region_fixture.h"

namespace qel_regions {
namespace {

size_t Count(const std::string& text, const std::string& word) {
  size_t n = 0;
  for (size_t pos = text.find(word); pos != std::string::npos; pos = text.find(word, pos + 1)) ++n;
  return n;
}

TEST(SvgWriter, RegionsFillWithHolesAndArcsStayArcs) {
  Drawing drawing;
  drawing.AddCurve(new qel::CLine2d(qel::CVec2<double>(0, 0), qel::CVec2<double>(0, 10)));
  drawing.AddCurve(new qel::CArc2d(qel::CVec2<double>(5, 5), 2.0));
  RegionResult result;
  result.mode = SearchMode::kPick;
  result.polygons.push_back(qel_regions_test::SquareWithRoundHole());
  result.picks.push_back(PickOutcome{qel::CVec2<double>(1, 1), 0, {}, {}});
  std::ostringstream os;
  WriteRegionsSvg(os, drawing, result);
  const std::string svg = os.str();

  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find("fill-rule=\"evenodd\""), std::string::npos);
  // The region: one path of two loops.  The full circles (hole and input)
  // take two half-turn arc commands each, the quarter corner one.
  EXPECT_EQ(Count(svg, " Z "), 2u);
  EXPECT_EQ(Count(svg, " A "), 5u);
  EXPECT_EQ(Count(svg, "<circle"), 1u);  // the pick marker
  EXPECT_NE(svg.find("</svg>"), std::string::npos);
}

TEST(SvgWriter, BridgesDashedAndLeaksMarkedWithTheirWidths) {
  Drawing drawing;
  drawing.AddCurve(new qel::CLine2d(qel::CVec2<double>(0, 0), qel::CVec2<double>(10, 0)));
  RegionResult result;
  result.mode = SearchMode::kPick;
  result.bridges.push_back(BridgeOut{qel::CVec2<double>(10, 0), qel::CVec2<double>(10, 0.5), 0.5, true});
  FreeEndOut leak;
  leak.point = qel::CVec2<double>(0, 0);
  leak.hasNearest = true;
  leak.nearest = qel::CVec2<double>(0, 0.25);
  leak.gap = 0.25;
  result.picks.push_back(PickOutcome{qel::CVec2<double>(5, 5), -1, {}, {leak}});
  std::ostringstream os;
  WriteRegionsSvg(os, drawing, result);
  const std::string svg = os.str();
  EXPECT_NE(svg.find("stroke-dasharray"), std::string::npos);
  EXPECT_NE(svg.find("bridge, width 0.5"), std::string::npos);
  EXPECT_NE(svg.find("leak, gap 0.250"), std::string::npos) << svg;
  EXPECT_EQ(Count(svg, "<circle"), 1u);  // the leak; the failed pick is a cross
}

TEST(SvgWriter, YPointsUp) {
  // A line from the bottom left to the top right of the picture.
  Drawing drawing;
  drawing.AddCurve(new qel::CLine2d(qel::CVec2<double>(0, 0), qel::CVec2<double>(10, 10)));
  RegionResult result;
  std::ostringstream os;
  WriteRegionsSvg(os, drawing, result);
  const std::string top = std::to_string(static_cast<int>(kSvgMargin));
  const std::string bottom = std::to_string(static_cast<int>(kSvgMargin + kSvgSize));
  EXPECT_NE(os.str().find("M " + top + ".000 " + bottom + ".000 L " + bottom + ".000 " + top + ".000"),
            std::string::npos)
      << os.str();
}

// The x pixel of the drawing's point (0, 0) and of (10, 0): the scale the
// drawing is shown at.
std::pair<std::string, std::string> Placement(const std::string& svg) {
  const size_t at = svg.find("<g id=\"input\"");
  const size_t m = svg.find("M ", at);
  const size_t l = svg.find(" L ", m);
  return {svg.substr(m, l - m), svg.substr(l, svg.find('"', l) - l)};
}

TEST(SvgWriter, PicksNearWidenTheViewFarOnesStayAtTheEdgeAndFailuresLookDifferent) {
  struct Case {
    qel::CVec2<double> pick;
    int region;
    bool sameScale;  // the drawing is shown as without the pick
    bool arrow;
  };
  const Case cases[] = {
      {{5, 5}, 0, true, false},       // inside
      {{11, 5}, -1, false, false},    // near: the view grows a little
      {{1000, 5}, -1, true, true},    // far off to the right
      {{-3e6, -4e6}, 0, true, true},  // far off, down to the left
  };
  auto picture = [](const PickOutcome* pick) {
    Drawing drawing;
    drawing.AddCurve(new qel::CLine2d(qel::CVec2<double>(0, 0), qel::CVec2<double>(10, 0)));
    drawing.AddCurve(new qel::CLine2d(qel::CVec2<double>(0, 0), qel::CVec2<double>(0, 10)));
    RegionResult result;
    result.mode = SearchMode::kPick;
    if (pick) result.picks.push_back(*pick);
    std::ostringstream os;
    WriteRegionsSvg(os, drawing, result);
    return os.str();
  };
  const std::string plain = picture(nullptr);
  for (const Case& c : cases) {
    const PickOutcome pick{c.pick, c.region, {}, {}};
    const std::string svg = picture(&pick);
    EXPECT_EQ(Placement(svg) == Placement(plain), c.sameScale) << c.pick.x;
    EXPECT_EQ(Count(svg, "pick-arrow"), c.arrow ? 1u : 0u) << c.pick.x;
    EXPECT_EQ(Count(svg, "outside the view"), c.arrow ? 1u : 0u) << c.pick.x;
    EXPECT_EQ(Count(svg, "class=\"pick found\""), c.region >= 0 ? 1u : 0u) << c.pick.x;
    EXPECT_EQ(Count(svg, "class=\"pick failed\""), c.region >= 0 ? 0u : 1u) << c.pick.x;
  }
}

TEST(SvgWriter, LegendAndStrokesThatKeepTheirWidth) {
  Drawing drawing;
  drawing.AddCurve(new qel::CLine2d(qel::CVec2<double>(0, 0), qel::CVec2<double>(40, 0)));
  RegionResult result;
  result.tolerance = 0.001;
  result.gap = 0.5;
  result.polygons.push_back(qel_regions_test::SquareWithRoundHole());
  result.polygons.push_back(qel_regions_test::SquareWithRoundHole());
  std::ostringstream os;
  WriteRegionsSvg(os, drawing, result);
  const std::string svg = os.str();
  EXPECT_NE(svg.find("vector-effect: non-scaling-stroke"), std::string::npos);
  EXPECT_NE(svg.find(">2 regions, tolerance 0.001, gap size 0.5<"), std::string::npos) << svg;
  // 40 units over 1000 pixels: a quarter of the width holds 10 units,
  // 250 pixels.
  EXPECT_NE(svg.find("<path id=\"scale-bar\" d=\"M 770.000"), std::string::npos) << svg;
  EXPECT_NE(svg.find(">10</text>"), std::string::npos);
}

}  // namespace
}  // namespace qel_regions
