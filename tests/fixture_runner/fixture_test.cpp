// Every scenario kept as a text fixture under tests/fixtures: its drawing
// searched as it says, with the piece lists dropped and kept, each time
// giving the expected regions and leaving the graph valid.
#include <gtest/gtest.h>

#include <string>

#include "fixture_runner/fixture_checks.h"
#include "fixture_runner/fixture_file.h"

namespace qel_test {
namespace {

class Fixture : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(Fixture, GivesItsRegions) {
  const FixtureCase& c = GetParam();
  ASSERT_TRUE(c.error.empty()) << c.error;
  SCOPED_TRACE(c.where);
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "piece lists kept" : "piece lists dropped");
    switch (c.search) {
      case FixtureSearch::kAllRegions:
        CheckAllRegions(c, keep);
        break;
      case FixtureSearch::kOuterBoundaries:
        CheckOuterBoundaries(c, keep);
        break;
      case FixtureSearch::kPick:
        CheckPick(c, keep);
        break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Text, Fixture, ::testing::ValuesIn(ReadFixtureFolder(QEL_FIXTURES_DIR)),
                         [](const ::testing::TestParamInfo<FixtureCase>& info) { return info.param.name; });

}  // namespace
}  // namespace qel_test
