// The exact oracle itself, on drawings whose faces and features are known
// by hand: face areas with holes and stray edges, outer boundaries of
// groups, tangency, overlap and the smallest distances.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "oracle/exact_faces.h"
#include "property/exact_oracle.h"
#include "qel/kernel/constants.h"

namespace qel_test {
namespace {

using qel_oracle::ExactArrangement;
using qel_oracle::ExactCurve;
using qel_oracle::ExactFeatures;

using qel::kPi;
// Absolute, not relative. The areas here reach 100, where doubles lie about 1.4e-14 apart, so this
// leaves room for rounding in kPi, acos and sqrt while still telling apart any two different areas
// in the table.
constexpr double kAreaTol = 1e-9;
/// Feature search distance: far enough to measure every feature here.
constexpr double kMeasureAll = 1e6;

// Walks the corners anticlockwise when x0 < x1 and y0 < y1. Neighbouring sides repeat the same
// corner values bit for bit, so they meet exactly; in an exact arrangement even a rounding-sized
// gap would leave the square open and without a face.
std::vector<ExactCurve> Square(double x0, double y0, double x1, double y1) {
  return {ExactCurve::Segment({x0, y0}, {x1, y0}), ExactCurve::Segment({x1, y0}, {x1, y1}),
          ExactCurve::Segment({x1, y1}, {x0, y1}), ExactCurve::Segment({x0, y1}, {x0, y0})};
}

// Takes `a` by value, so the caller's list stays as it was and calls can be nested to build larger
// drawings.
std::vector<ExactCurve> Join(std::vector<ExactCurve> a, const std::vector<ExactCurve>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Area cut off a circle of radius r by a chord at distance d from its centre: the sector of half
// angle acos(d / r) less the triangle under it. Needs 0 < r and |d| <= r, else acos and sqrt give
// NaN. For r = 1, d = 0.5 it is 1.0472 - 0.4330 = 0.6142.
double CapArea(double r, double d) { return r * r * std::acos(d / r) - d * std::sqrt(r * r - d * d); }

// The table fills this by position, so the order of the fields matters. `faces` and `holes` are
// read with one index and must be equally long.
struct OracleCase {
  const char* name;
  std::vector<ExactCurve> curves;
  // Holes are taken off: a 10 by 10 square around a 2 by 2 one lists 4 and 96, not 100.
  std::vector<double> faces;   // net areas, sorted
  std::vector<int> holes;      // hole counts in the order of `faces`
  // Holes are not taken off here, and boundaries inside a face are not listed.
  std::vector<double> outers;  // outer boundary areas, sorted
  bool tangency;
  bool overlap;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// OracleCase; failures then show the name in place of raw bytes.
void PrintTo(const OracleCase& c, std::ostream* os) { *os << c.name; }

std::vector<OracleCase> Cases() {
  // Two unit circles with centres 1 apart share a chord 0.5 from each centre, so the lens is two
  // caps, about 1.2284. Each moon is then about 1.9132 and the joint outline 5.0548.
  const double lens = 2 * CapArea(1, 0.5);
  return {
      {"SquareIsOneFace", Square(0, 0, 10, 10), {100}, {0}, {100}, false, false},
      {"StrayEdgeInsideEnclosesNothing", Join(Square(0, 0, 10, 10), {ExactCurve::Segment({2, 2}, {5, 5})}), {100},
       {0}, {100}, false, false},
      {"SquareInSquareIsAHole", Join(Square(0, 0, 10, 10), Square(4, 4, 6, 6)), {4, 96}, {0, 1}, {100}, false, false},
      {"IslandsJoinedByAStickAreTwoHoles",
       Join(Join(Join(Square(0, 0, 10, 10), Square(2, 2, 3, 3)), Square(6, 6, 8, 8)),
            {ExactCurve::Segment({3, 3}, {6, 6})}),
       {1, 4, 95},
       {0, 0, 2},
       {100},
       false,
       false},
      {"CircleIsOneFace", {ExactCurve::Circle({3, 4}, 2)}, {4 * kPi}, {0}, {4 * kPi}, false, false},
      {"TwoCrossingCirclesGiveALensAndTwoMoons",
       {ExactCurve::Circle({0, 0}, 1), ExactCurve::Circle({1, 0}, 1)},
       {lens, kPi - lens, kPi - lens},
       {0, 0, 0},
       {2 * kPi - lens},
       false,
       false},
      {"SemicircleArcAndItsDiameter",
       {ExactCurve::Arc({1, 0}, {0, 1}, {-1, 0}), ExactCurve::Segment({-1, 0}, {1, 0})},
       {kPi / 2},
       {0},
       {kPi / 2},
       false,
       false},
      {"ClockwiseArcBulgesTheOtherWay",
       {ExactCurve::Arc({-1, 0}, {0, 1}, {1, 0}), ExactCurve::Segment({-1, 0}, {1, 0})},
       {kPi / 2},
       {0},
       {kPi / 2},
       false,
       false},
      {"TangentCirclesAreOneGroupWithATangency",
       {ExactCurve::Circle({0, 0}, 1), ExactCurve::Circle({2, 0}, 1)},
       {kPi, kPi},
       {0, 0},
       {2 * kPi},
       true,
       false},
      {"OverlappingSegmentsShareAStretch",
       Join(Square(0, 0, 10, 10), {ExactCurve::Segment({2, 0}, {7, 0})}),
       {100},
       {0},
       {100},
       false,
       true},
      {"SquaresJoinedByAStickAreTwoOuterBoundaries",
       Join(Join(Square(0, 0, 1, 1), Square(3, 0, 5, 2)), {ExactCurve::Segment({1, 0.5}, {3, 0.5})}),
       {1, 4},
       {0, 0},
       {1, 4},
       false,
       false},
      {"SquareJoinedToTwoOthersAtTwoPlacesIsThreeOuterBoundaries",
       Join(Join(Join(Square(0, 0, 1, 1), Square(3, 0, 5, 2)), Square(0, 3, 1, 4)),
            {ExactCurve::Segment({1, 0.5}, {3, 0.5}), ExactCurve::Segment({0.5, 1}, {0.5, 3})}),
       {1, 1, 4},
       {0, 0, 0},
       {1, 1, 4},
       false,
       false},
      {"TrianglesTouchingAtAVertexAreOneOuterBoundary",
       {ExactCurve::Segment({0, 0}, {-2, 1}), ExactCurve::Segment({-2, 1}, {-2, -1}),
        ExactCurve::Segment({-2, -1}, {0, 0}), ExactCurve::Segment({0, 0}, {2, 2}), ExactCurve::Segment({2, 2}, {2, -2}),
        ExactCurve::Segment({2, -2}, {0, 0})},
       {2, 4},
       {0, 0},
       {6},
       false,
       false},
      {"SegmentsJoinedEndToEndInLineCountAsTangent",
       {ExactCurve::Segment({0, 0}, {1, 0}), ExactCurve::Segment({1, 0}, {2, 0})},
       {},
       {},
       {},
       true,
       false},
      {"SeparateSquaresAreTwoGroups", Join(Square(0, 0, 1, 1), Square(3, 0, 5, 2)), {1, 4}, {0, 0}, {1, 4}, false,
       false},
  };
}

class ExactOracleCases : public ::testing::TestWithParam<OracleCase> {};

// The order in which the arrangement lists its faces and boundaries does not matter, as both are
// sorted by area before they are compared.
TEST_P(ExactOracleCases, FacesOuterBoundariesAndFeatures) {
  if (!kExactOracleBuilt) GTEST_SKIP() << kNoExactOracle;
  const OracleCase& c = GetParam();
  ExactArrangement a;
  ASSERT_TRUE(qel_oracle::ComputeExactArrangement(c.curves, kMeasureAll, a));
  std::vector<qel_oracle::ExactFace> faces = a.faces;
  // Faces of equal area may come out in either order, so table rows with equal areas need equal
  // hole counts.
  std::sort(faces.begin(), faces.end(), [](const auto& x, const auto& y) { return x.area < y.area; });
  // Has to stop the test on a mismatch, since the loop below indexes the expected lists by the
  // computed size.
  ASSERT_EQ(faces.size(), c.faces.size());
  for (size_t i = 0; i < faces.size(); ++i) {
    EXPECT_NEAR(faces[i].area, c.faces[i], kAreaTol) << i;
    EXPECT_EQ(faces[i].holeCount, c.holes[i]) << i;
  }
  std::vector<double> outers = a.outerBoundaries;
  std::sort(outers.begin(), outers.end());
  ASSERT_EQ(outers.size(), c.outers.size());
  for (size_t i = 0; i < outers.size(); ++i) EXPECT_NEAR(outers[i], c.outers[i], kAreaTol) << i;
  EXPECT_EQ(a.features.hasTangency, c.tangency);
  EXPECT_EQ(a.features.hasOverlap, c.overlap);
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Drawings, ExactOracleCases, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<OracleCase>& info) { return std::string(info.param.name); });

TEST(ExactOracle, MeasuresTheSmallestDistances) {
  if (!kExactOracleBuilt) GTEST_SKIP() << kNoExactOracle;
  ExactArrangement a;
  // A segment inside a square stops 0.25 short of its right side.
  ASSERT_TRUE(qel_oracle::ComputeExactArrangement(
      Join(Square(0, 0, 10, 10), {ExactCurve::Segment({5, 5}, {9.75, 5})}), kMeasureAll, a));
  EXPECT_NEAR(a.features.minVertexEdgeDistance, 0.25, 1e-12);
  EXPECT_NEAR(a.features.minEdgeEdgeDistance, 0.25, 1e-12);
  // The nearest two vertices are the inner segment's own ends, 9.75 - 5 apart.
  EXPECT_NEAR(a.features.minVertexDistance, 4.75, 1e-12);
  // Only the square's corners are meetings, all at right angles, so the sine is compared without a
  // tolerance.
  EXPECT_EQ(a.features.minMeetingSine, 1.0);

  // A circle passes 0.5 over the square's top side; its vertices (where it
  // is cut into x-monotone halves) lie 2.5 above it.
  ASSERT_TRUE(qel_oracle::ComputeExactArrangement(Join(Square(0, 0, 10, 10), {ExactCurve::Circle({5, 12.5}, 2)}),
                                                  kMeasureAll, a));
  EXPECT_NEAR(a.features.minEdgeEdgeDistance, 0.5, 1e-12);
  EXPECT_NEAR(a.features.minVertexEdgeDistance, 2.5, 1e-12);
  // From the circle's cut point (3, 12.5) to the corner (0, 10), about 3.905: just less than the 4
  // between the two cut points.
  EXPECT_NEAR(a.features.minVertexDistance, std::hypot(3.0, 2.5), 1e-12);

  // Two circles overlap by 1e-4: the arcs of their lens meet at its ends,
  // 0.063 apart, and pass 1e-4 apart in its middle.
  ASSERT_TRUE(
      qel_oracle::ComputeExactArrangement({ExactCurve::Circle({0, 0}, 10), ExactCurve::Circle({0, 19.9999}, 10)}, 0.1, a));
  EXPECT_NEAR(a.features.minEdgeEdgeDistance, 1e-4, 1e-9);
  // Half the chord is sqrt(r² - d²) with d half the centre distance. Subtracting nearly equal
  // numbers magnifies rounding, hence a looser tolerance than above.
  EXPECT_NEAR(a.features.minVertexDistance, 2 * std::sqrt(100 - 9.99995 * 9.99995), 1e-9);

  // Beyond the search distance nothing is measured.
  ASSERT_TRUE(qel_oracle::ComputeExactArrangement(Join(Square(0, 0, 10, 10), {ExactCurve::Circle({5, 12.5}, 2)}),
                                                  0.1, a));
  // `a` still held the smaller distances of the drawing before, so this also checks that a new
  // call resets them.
  EXPECT_EQ(a.features.minEdgeEdgeDistance, ExactFeatures::kFar);
  EXPECT_EQ(a.features.minVertexDistance, ExactFeatures::kFar);
}

TEST(ExactOracle, MeasuresTheAngleWhereCurvesCross) {
  if (!kExactOracleBuilt) GTEST_SKIP() << kNoExactOracle;
  ExactArrangement a;
  ASSERT_TRUE(qel_oracle::ComputeExactArrangement(
      {ExactCurve::Segment({0, 0}, {10, 0}), ExactCurve::Segment({0, -1}, {10, 1})}, kMeasureAll, a));
  // The directions are (10, 0) and (10, 2), so the sine is 2 / sqrt(104) = 1 / sqrt(26), about
  // 0.196.
  EXPECT_NEAR(a.features.minMeetingSine, 1.0 / std::sqrt(26.0), 1e-12);
  EXPECT_FALSE(a.features.hasTangency);
}

TEST(ExactOracle, RefusesDegenerateCurves) {
  if (!kExactOracleBuilt) GTEST_SKIP() << kNoExactOracle;
  ExactArrangement a;
  // A segment without length, a circle of radius zero and an arc whose three points lie in line,
  // so that no circle passes through them: each is reported by returning false.
  EXPECT_FALSE(qel_oracle::ComputeExactArrangement({ExactCurve::Segment({1, 1}, {1, 1})}, 1, a));
  EXPECT_FALSE(qel_oracle::ComputeExactArrangement({ExactCurve::Circle({1, 1}, 0)}, 1, a));
  EXPECT_FALSE(qel_oracle::ComputeExactArrangement({ExactCurve::Arc({0, 0}, {1, 1}, {2, 2})}, 1, a));
}

}  // namespace
}  // namespace qel_test
