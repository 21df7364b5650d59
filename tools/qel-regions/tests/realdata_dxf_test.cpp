// Reads every real DXF drawing beside the project: the reader must finish
// on each one, cleanly, and report what it read and skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "drawing_file.h"

namespace qel_regions {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> RealDxfFiles() {
  std::vector<fs::path> files;
  const fs::path dir = fs::path(QEL_REALDATA_DIR) / "dxf";
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return files;
  for (fs::recursive_directory_iterator it(dir, ec), end; it != end && !ec; it.increment(ec)) {
    std::string ext = it->path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (it->is_regular_file() && ext == ".dxf") files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(RealDxf, EveryDrawingReadsCleanly) {
  const std::vector<fs::path> files = RealDxfFiles();
  if (files.empty()) GTEST_SKIP() << "no real drawings under " << QEL_REALDATA_DIR;
  size_t withCurves = 0;
  for (const fs::path& path : files) {
    Drawing d;
    ReadError error;
    const bool ok = ReadDrawingFile(path.string(), d, error);
    // Printed so that a run shows what each drawing holds.
    std::string reasons;
    for (const auto& entry : d.Skipped()) reasons += " " + entry.first + " x" + std::to_string(entry.second) + ";";
    std::printf("%-44s %s curves %zu skipped %ld%s%s\n", path.filename().string().c_str(), ok ? "ok" : "FAILED",
                d.Curves().size(), d.SkippedCount(), ok ? reasons.c_str() : ": ", ok ? "" : error.Text().c_str());
    EXPECT_TRUE(ok) << path << ": " << error.Text();
    for (const qel::CCurve2d* c : d.Curves()) {
      ASSERT_EQ(CurveProblem(*c), nullptr) << path;
    }
    if (!d.Curves().empty()) ++withCurves;
  }
  // Nearly all of them are drawings of curves; a few hold only splines.
  EXPECT_GE(withCurves * 10, files.size() * 8);
}

}  // namespace
}  // namespace qel_regions
