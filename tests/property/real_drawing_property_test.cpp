// Region properties on real drawings beside the project (read with the
// tool's reader): no region of zero or negative net area, consecutive edges
// meet, the curves reversed or reordered give as many regions, and every
// search finishes within its work bound.  (The tiling of the outer
// boundaries by the regions is the tool's real-drawing test.)  Skipped when
// the drawings are absent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "drawing_file.h"
#include "property/region_properties.h"

namespace qel_test {
namespace {

namespace fs = std::filesystem;

/// Consecutive edges of a real drawing's loops meet within this many
/// tolerances.
constexpr double kRealDrawingJointTolFactor = 2.0;

bool Checked(Property p) {
  return p == Property::kNetArea || p == Property::kJoints || p == Property::kReverse || p == Property::kShuffle ||
         p == Property::kComplete;
}

// The first file of that name under the real drawings' folder.
std::string FindRealDrawing(const std::string& name) {
  const fs::path dir = fs::path(QEL_REALDATA_DIR) / "dxf";
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return "";
  for (fs::recursive_directory_iterator it(dir, ec), end; it != end && !ec; it.increment(ec)) {
    if (it->is_regular_file() && it->path().filename() == name) return it->path().string();
  }
  return "";
}

class RealDrawingProperties : public ::testing::TestWithParam<const char*> {};

TEST_P(RealDrawingProperties, KeepTheRegionProperties) {
  const std::string path = FindRealDrawing(GetParam());
  if (path.empty()) GTEST_SKIP() << GetParam() << " is not under " << QEL_REALDATA_DIR;
  qel_regions::Drawing drawing;
  qel_regions::ReadError error;
  ASSERT_TRUE(qel_regions::ReadDrawingFile(path, drawing, error)) << error.Text();
  PropertyOptions opt;
  opt.orderCountOnly = true;
  opt.checkDeepPoints = false;
  // These maps draw shared borders twice, a little more than the tolerance
  // apart: a loop may cross from one copy to the other through a junction
  // whose crossings each lie within the tolerance but span up to twice it.
  opt.jointTolFactor = kRealDrawingJointTolFactor;
  PropertyCounts counts;
  std::vector<PropertyFault> faults = FindPropertyFaults(drawing.Curves(), opt, &counts);
  faults.erase(std::remove_if(faults.begin(), faults.end(), [](const PropertyFault& f) { return !Checked(f.property); }),
               faults.end());
  std::printf("%s: %zu curves, %zu regions, %zu outer boundaries\n", GetParam(), drawing.Curves().size(),
              counts.regions, counts.outers);
  EXPECT_TRUE(faults.empty()) << path << ": broken properties:\n" << DescribeFaults(faults);
}

INSTANTIATE_TEST_SUITE_P(Drawings, RealDrawingProperties, ::testing::Values("5_us_states.dxf", "usa.dxf"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace qel_test
