// The boundary set of a real part: its centre lines, on a layer of their
// own, cut it into pieces unless the search takes only the part's layer.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "drawing_file.h"
#include "qel/kernel/polygon.h"
#include "qel/search_graph.h"

namespace qel_regions {
namespace {

std::size_t RegionCount(const Drawing& d, const char* onlyLayer) {
  qel::CSearchGraph g;
  for (std::size_t i = 0; i < d.Curves().size(); ++i) {
    if (onlyLayer && d.Sources()[i].layer != onlyLayer) continue;
    g.AddCurve(d.Curves()[i]->Clone(), false);
  }
  std::vector<qel::CPolygon*> regions;
  g.SearchPolygons(regions);
  for (qel::CPolygon*& p : regions) g.FreePolygon(p);
  return regions.size();
}

TEST(RealDrawingLayers, CentreLinesLeftOutNoLongerCutThePart) {
  const std::filesystem::path path =
      std::filesystem::path(QEL_REALDATA_DIR) / "dxf" / "LibreCAD--LibreCAD" / "t-part.dxf";
  Drawing drawing;
  ReadError error;
  if (!ReadDrawingFile(path.string(), drawing, error)) GTEST_SKIP() << path << ": " << error.Text();
  std::size_t onOtherLayers = 0;
  for (const CurveSource& s : drawing.Sources()) onOtherLayers += s.layer != "0";
  EXPECT_EQ(onOtherLayers, 4u);  // two centre lines and two stretch marks
  EXPECT_EQ(RegionCount(drawing, nullptr), 21u);
  EXPECT_EQ(RegionCount(drawing, "0"), 8u);
}

}  // namespace
}  // namespace qel_regions
