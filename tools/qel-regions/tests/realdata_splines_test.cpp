// Real drawings drawn with splines: their outlines close once the splines
// are read as arc chains.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "drawing_file.h"
#include "options.h"
#include "qel/kernel/constants.h"
#include "qel/kernel/polygon.h"
#include "qel/search_graph.h"

namespace qel_regions {
namespace {

// Counts and the largest area as found when the splines were first read
// (before, they were skipped and the outlines they are part of stayed open).
struct SplineDrawing {
  const char* path;  // under the real drawings' dxf folder
  size_t regions;
  size_t outerBoundaries;
  double largestArea;
};

class RealSplineDrawing : public ::testing::TestWithParam<SplineDrawing> {};

TEST_P(RealSplineDrawing, OutlinesCloseAsRegions) {
  const SplineDrawing& c = GetParam();
  const std::filesystem::path path = std::filesystem::path(QEL_REALDATA_DIR) / "dxf" / c.path;
  Drawing drawing;
  ReadError error;
  if (!ReadDrawingFile(path.string(), drawing, error)) GTEST_SKIP() << path << ": " << error.Text();
  EXPECT_EQ(drawing.Skipped().count("SPLINE"), 0u);
  // The tool's default tolerance, which the chains were made for.
  const qel::CBox2<double> box = drawing.Box();
  const double tolerance = std::max(
      qel::g_DistEpsilon, std::min(kDefaultTolerance, std::max(box.Width(), box.Height()) * kToleranceShareOfExtent));
  std::vector<double> areas;
  size_t outer = 0;
  for (const bool outerSearch : {false, true}) {
    qel::CSearchGraph g;
    g.SetDistEpsilon(tolerance);
    for (const qel::CCurve2d* curve : drawing.Curves()) g.AddCurve(curve->Clone(), false);
    std::vector<qel::CPolygon*> polygons;
    if (outerSearch) {
      g.SearchOutPolygons(polygons);
      outer = polygons.size();
    } else {
      g.SearchPolygons(polygons);
      for (qel::CPolygon* p : polygons) areas.push_back(p->Area());
    }
    for (qel::CPolygon*& p : polygons) g.FreePolygon(p);
  }
  const double largest = areas.empty() ? 0.0 : *std::max_element(areas.begin(), areas.end());
  std::printf("%s: %zu curves, %zu regions, %zu outer boundaries, largest area %.6g\n", c.path,
              drawing.Curves().size(), areas.size(), outer, largest);
  EXPECT_EQ(areas.size(), c.regions);
  EXPECT_EQ(outer, c.outerBoundaries);
  EXPECT_NEAR(largest, c.largestArea, 1e-4 * c.largestArea);
}

INSTANTIATE_TEST_SUITE_P(Drawings, RealSplineDrawing,
                         ::testing::Values(SplineDrawing{"skymakerolof--dxf/issue53.dxf", 16, 1, 1.71379},
                                           SplineDrawing{"Laser4DIY--Laser4DIY_Enclosure/hole_cover.dxf", 72, 1, 13038.1},
                                           SplineDrawing{"mozman--ezdxf/hatches_2.dxf", 2, 2, 1268.83}));

}  // namespace
}  // namespace qel_regions
