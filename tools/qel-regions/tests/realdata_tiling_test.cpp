// The smallest regions of every real drawing beside the project tile what
// the outer boundaries of its groups enclose: the areas agree to 1e-9
// relative, a point well inside each region lies in no other region and
// inside an outer boundary, and no thin region comes out twice.  One test
// per drawing, each searched as the tool searches it, at its default
// tolerance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "drawing_file.h"
#include "qel/kernel/polygon.h"
#include "qel/search_graph.h"
#include "qel/search_polygon.h"
#include "support/region_tiling.h"

namespace qel_regions {
namespace {

namespace fs = std::filesystem;

constexpr double kRelativeAreaTol = 1e-9;

std::vector<std::string> RealDxfFiles() {
  std::vector<std::string> files;
  const fs::path dir = fs::path(QEL_REALDATA_DIR) / "dxf";
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return files;
  for (fs::recursive_directory_iterator it(dir, ec), end; it != end && !ec; it.increment(ec)) {
    std::string ext = it->path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (it->is_regular_file() && ext == ".dxf") files.push_back(it->path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// A fresh graph of the drawing's curves, as the tool builds it.
void AddDrawing(qel::CSearchGraph& g, const Drawing& d) {
  for (const qel::CCurve2d* c : d.Curves()) g.AddCurve(c->Clone(), false);
}

class RealDrawingTiling : public ::testing::TestWithParam<std::string> {};

TEST_P(RealDrawingTiling, RegionsTileTheOuterBoundaries) {
  Drawing drawing;
  ReadError error;
  if (!ReadDrawingFile(GetParam(), drawing, error)) GTEST_SKIP() << "the reader refuses it: " << error.Text();
  std::vector<qel::CPolygon*> regions;
  std::vector<qel::CPolygon*> outers;
  qel::CSearchGraph all;
  AddDrawing(all, drawing);
  all.SearchPolygons(regions);
  qel::CSearchGraph outer;
  AddDrawing(outer, drawing);
  outer.SearchOutPolygons(outers);
  // Sound drawings stay far below the work bound.
  EXPECT_EQ(all.GetSearchStatus(), qel::CSearchGraph::SearchStatus::kComplete) << all.GetSearchWork() << " steps";
  EXPECT_EQ(outer.GetSearchStatus(), qel::CSearchGraph::SearchStatus::kComplete);

  const qel_test::TilingReport r = qel_test::CheckTiling(regions, outers, all.GetDistEpsilon());
  std::printf("%zu regions (%d thin), area %.12g; %zu outer boundaries, area %.12g\n", regions.size(),
              r.thinRegions, r.regionArea, outers.size(), r.enclosedArea);
  EXPECT_NEAR(r.regionArea, r.enclosedArea, kRelativeAreaTol * r.enclosedArea);
  EXPECT_EQ(r.negativeRegions, 0);
  size_t shown = 0;
  for (const std::string& f : r.faults) {
    if (++shown > 10) break;
    ADD_FAILURE() << f;
  }
  EXPECT_TRUE(r.faults.empty()) << r.faults.size() << " faults";
  for (qel::CPolygon* p : regions) p->Free();
  for (qel::CPolygon* p : outers) p->Free();
}

INSTANTIATE_TEST_SUITE_P(RealDxf, RealDrawingTiling, ::testing::ValuesIn(RealDxfFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name = fs::path(info.param).stem().string();
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name + "_" + std::to_string(info.index);
                         });
// Without the drawings there is nothing to instantiate.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RealDrawingTiling);

TEST(RealDrawingTiling, DrawingsArePresent) {
  if (RealDxfFiles().empty()) GTEST_SKIP() << "no real drawings under " << QEL_REALDATA_DIR;
  SUCCEED();
}

}  // namespace
}  // namespace qel_regions
