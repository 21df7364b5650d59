/*
 * Pins down what ParseDouble and ParseInt accept: one number filling the whole text, with blanks
 * allowed around it. ParseDouble lets non-finite results through, while ParseInt refuses them
 * along with fractions and values beyond int.
 */
#include "number_parse.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qel_regions {
namespace {

TEST(NumberParse, AcceptsWholeNumbersOnly) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  // Blanks at the end include the \r of a CRLF line. A decimal comma, a gap after the sign and an
  // exponent without digits are refused, not read up to the bad character.
  const Case cases[] = {
      {"1.5", true, 1.5},    {"  -2e3 \r", true, -2000.0}, {"+7", true, 7.0}, {".25", true, 0.25},
      {"", false, 0},        {"   ", false, 0},            {"1.5x", false, 0}, {"abc", false, 0},
      {"1,5", false, 0},     {"- 1", false, 0},            {"1e", false, 0},
  };
  for (const Case& c : cases) {
    double v = 0.0;
    EXPECT_EQ(ParseDouble(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

TEST(NumberParse, NonFiniteAndOverflowParseForTheCallerToReject) {
  double v = 0.0;
  ASSERT_TRUE(ParseDouble("nan", v));
  EXPECT_TRUE(std::isnan(v));
  ASSERT_TRUE(ParseDouble("-inf", v));
  EXPECT_TRUE(std::isinf(v) && v < 0);
  ASSERT_TRUE(ParseDouble("1e999", v));
  EXPECT_TRUE(std::isinf(v) && v > 0);
}

TEST(NumberParse, IntegersAllowAZeroFraction) {
  int v = 0;
  EXPECT_TRUE(ParseInt(" 70 ", v));
  EXPECT_EQ(v, 70);
  // An integer written as a real is accepted if its fraction is zero, so "1.0" gives 1 and "1.5"
  // fails.
  EXPECT_TRUE(ParseInt("1.0", v));
  EXPECT_EQ(v, 1);
  EXPECT_FALSE(ParseInt("1.5", v));
  EXPECT_FALSE(ParseInt("99999999999", v));
  EXPECT_FALSE(ParseInt("nan", v));
  EXPECT_FALSE(ParseInt("x1", v));
}

}  // namespace
}  // namespace qel_regions
