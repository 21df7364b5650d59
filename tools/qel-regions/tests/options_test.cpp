/*
 * Runs ParseOptions on argument lists as main would receive them. One test checks the fields
 * filled by good command lines, the other that each bad one fails with a message naming its cause.
 */
#include "options.h"

#include <gtest/gtest.h>

#include <vector>

namespace qel_regions {
namespace {

// Puts the program name in front, as argv[0]. The array has no closing null pointer, so
// ParseOptions must go by the count alone.
bool Parse(std::vector<const char*> args, Options& options, std::string& error) {
  args.insert(args.begin(), "qel-regions");
  return ParseOptions(static_cast<int>(args.size()), args.data(), options, error);
}

TEST(Options, ReadsModesPicksToleranceAndPicture) {
  Options o;
  std::string error;
  // "-3.5,4e1" begins with a dash but must be taken as the value of --pick, not as an option.
  // Picks keep their order, and 4e1 reads as 40.
  ASSERT_TRUE(Parse({"plan.dxf", "--pick", "1,2", "--tol", "0.01", "--pick", "-3.5,4e1", "--svg", "out.svg"}, o, error))
      << error;
  EXPECT_EQ(o.drawing, "plan.dxf");
  EXPECT_EQ(o.mode, SearchMode::kPick);
  ASSERT_EQ(o.picks.size(), 2u);
  EXPECT_EQ(o.picks[1].x, -3.5);
  EXPECT_EQ(o.picks[1].y, 40.0);
  EXPECT_TRUE(o.toleranceSet);
  EXPECT_EQ(o.tolerance, 0.01);
  EXPECT_EQ(o.svgPath, "out.svg");

  // The same Options object is used again on purpose: the mode and toleranceSet left by the
  // previous call must return to their defaults.
  ASSERT_TRUE(Parse({"plan.dxf"}, o, error));
  EXPECT_EQ(o.mode, SearchMode::kAll);
  EXPECT_FALSE(o.toleranceSet);
  ASSERT_TRUE(Parse({"--outer", "plan.dxf"}, o, error));
  EXPECT_EQ(o.mode, SearchMode::kOuter);
  // Help succeeds without a drawing, which is otherwise an error.
  ASSERT_TRUE(Parse({"--help"}, o, error));
  EXPECT_TRUE(o.help);
}

TEST(Options, RejectsBadCommandLines) {
  struct Case {
    std::vector<const char*> args;
    const char* words;
  };
  const Case cases[] = {
      {{}, "no drawing"},
      {{"a.dxf", "b.dxf"}, "only one drawing"},
      {{"a.dxf", "--frobnicate"}, "unknown option"},
      {{"a.dxf", "--all", "--outer"}, "cannot be combined"},
      {{"a.dxf", "--pick", "1,1", "--all"}, "cannot be combined"},
      {{"a.dxf", "--pick"}, "needs a value"},
      {{"a.dxf", "--pick", "1;2"}, "expects X,Y"},
      {{"a.dxf", "--pick", "1,nan"}, "out of range"},
      {{"a.dxf", "--pick", "1e12,0"}, "out of range"},
      {{"a.dxf", "--tol", "abc"}, "expects a number"},
      {{"a.dxf", "--tol", "0"}, "out of range"},
      {{"a.dxf", "--tol", "-1"}, "out of range"},
      {{"a.dxf", "--tol", "1e9"}, "out of range"},
      {{"a.dxf", "--tol", "nan"}, "out of range"},
      {{"a.dxf", "--svg", ""}, "needs a file name"},
  };
  // Each case starts with fresh options, and the message needs only to contain the given words.
  // For --tol, "abc" is not a number at all, while "nan" counts as one and must fail the range
  // check.
  for (const Case& c : cases) {
    Options o;
    std::string error;
    EXPECT_FALSE(Parse(c.args, o, error)) << c.words;
    EXPECT_NE(error.find(c.words), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace qel_regions
