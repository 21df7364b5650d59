// Drawings of a few curves that once made a search run for seconds or
// minutes, or broke a region property where curves meet about a tolerance
// apart: each must finish within its work bound and keep every region
// property.  How long they take is measured by the benchmarks, not here.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "property/drawing_text.h"
#include "property/exact_oracle.h"
#include "property/region_properties.h"
#include "qel/search_graph.h"
#include "qel/search_polygon.h"

namespace qel_test {
namespace {

struct BoundedDrawing {
  const char* name;
  std::string text;
  double tolerance;
  /// Details the size of the tolerance may fall either way with the order
  /// and sense of the curves, and junctions may spread over two tolerances;
  /// every other property holds.
  bool atTheTolerance;
  /// A pick deep inside each region finds it.  Off where the pick's walk
  /// still misses a junction spread wider than the tolerance (open).
  bool picksFindTheirRegion = true;
};

// n + 1 lines each way, `step` apart.
std::string Grid(int n, double step) {
  std::ostringstream s;
  s.precision(17);
  for (int i = 0; i <= n; ++i) {
    s << "L 0 " << i * step << " " << n * step << " " << i * step << " / ";
    s << "L " << i * step << " 0 " << i * step << " " << n * step << " / ";
  }
  return s.str();
}

std::string Copies(int n, const std::string& curve) {
  std::string s;
  for (int i = 0; i < n; ++i) s += curve + " / ";
  return s;
}

std::vector<BoundedDrawing> BoundedDrawings() {
  return {
      // The arc lies within the tolerance of the circle over most of its
      // length; a chord round the junctions spread over a little more than
      // the tolerance came back to its own pieces ending at other places of
      // those junctions and went round until its bound, in every scan step.
      {"ArcGivenTwiceAlongACircleWithALineThroughItsGap",
       "L 0 0 1.0009 0.6666666666666666 / "
       "A 0.001 0 0.5 -315.0057295779513 -359.999994270422 / "
       "A 0.001 0 0.5 -315.0057295779513 -359.999994270422 / "
       "C 0 0 0.5",
       1e-3, true},
      {"SmallCircleInsideAnotherNearlyTouchingIt", "C 0 0 0.004 / C 0.00033 0 0.003", 1e-3, false},
      // Every curve overlaps every other: junctions of fifty curves.
      {"FiftyCopiesOfOneLine", Copies(50, "L 0 0 1 1"), 1e-3, false},
      {"TenCopiesOfOneCircle", Copies(10, "C 0 0 1"), 1e-3, false},
      // Features below the tolerance, and a few tolerances wide.
      {"GridFinerThanTheTolerance", Grid(20, 1e-4), 1e-3, true},
      {"GridAFewTolerancesFine", Grid(20, 3e-3), 1e-3, false},
      // The benchmarks' grid, smaller.
      {"GridOfThirtyLinesEachWay", Grid(30, 1.0), 1e-3, false},
      {"SmallCircleAmongLargeOnesUnderALargeTolerance", "C 0 0 0.001 / C 0 0 3 / C 2 0 2 / L -4 0 4 0", 0.5,
       false},
  };
}

// Junctions a tolerance wide, where the regions came out with a hole that
// was a piece of the outline, or regions adding up to more than the outer
// boundaries.
std::vector<BoundedDrawing> JunctionDrawings() {
  return {
      // The line ends 0.001 (just over the tolerance) from the circle's cut
      // point, on the circle: one junction spread over both, which the
      // chord across the disc must land on.
      {"LineEndingATolerancePastTheCutPointOfACircle",
       "A 0 0 1 0 180 / A 0 0 1 180 360 / L 0 1 1 0.001000000000000112", 1e-3, true},
      // The line starts inside the thin lens between itself and the upper
      // circle and crosses it in the lens: the crossing merges into the
      // touch at its start, so the chord from there closes a loop whose
      // two crossings are one.  No region may come of it as a hole.
      {"LineStartingInsideTheLensOfACircleUnderALargeTolerance",
       "A 0 0.999999999999 0.999999999999 180 360 / A 0 0 1 0 180 / A 0 0 1 180 360 / L 0.1 0.1 1.0009 0.1", 0.1,
       true},
      // The line leaves (0, 1) 0.001 rad off the tangent of the circle
      // centred at (1, 1), which bends across it within 0.002: the curves
      // part on the side the curvature takes the circle to.
      {"CircleLeavingALineAlmostAlongItBendsAcrossItWithinTheTolerance",
       "A 1 1 1 180 360 / A 0 1 1 180 360 / L 0.001 0 0 0.999999999999 / A 0 0 1 0 180", 1e-3, true},
      // The line from (0, 0) ends at (1.0004, 0), where the circle centred
      // at (1, 1) touches the two concentric ones: the face above the line
      // hangs from the outline at that one junction, and the region around
      // it has it as a hole, clockwise.
      {"FaceHangingFromTheOutlineAtOneJunctionIsAClockwiseHole",
       "A 0 0 1.0004 180 360 / A 1 1 1 180 360 / A 1 0 1 0 180 / L 1.0004 0 0 0 / A 0 0 1 0 180", 5e-4, true},
      // The small arc over (0, 1) lies inside the junction of the line's
      // end and the circle, and the chord leaving its end turned out of the
      // region along the circle: the face it closed above the line, outside
      // the region, came back as the region's hole.
      {"FaceOutsideTheRegionClosedThroughASmallArcInAJunctionIsNoHole",
       "A 0 1 5e-04 0 180 / L 1 1 0 1 / L 0 1 1 0 / A 0 0 1.0004 0 180 / A 0 0 1.0004 180 360 / A 1 0 1 0 180", 1e-3,
       true},
      // The line and the arc end inside the circle of radius 0.0011 about
      // the centre of the larger one: the chord leaving the small circle
      // through that junction went round the larger circle, and the face it
      // closed, the whole larger disc, became a hole of the small circle.
      {"FaceOutsideASmallCircleClosedThroughItsJunctionIsNoHole",
       "A 0.00067 0.7071067811865476 0.7071067811865476 180 360 / "
       "A 0.7071067811865476 0.7071067811865476 0.0011 0 180 / "
       "A 0.7071067811865476 0.7071067811865476 0.0011 180 360 / "
       "L -1 0.7071067811865476 0.7071067811865475 0.7071067811865476 / "
       "A 0.7071067811865476 0.7071067811865476 0.7071067811865476 180 360 / "
       "A 0.7071067811865476 0.7071067811865476 0.7071067811865476 0 180 / "
       "A 0.7071067811865476 0.7071067811865476 0.7071067811865476 180 360",
       1e-3, false},
      // The two lines from (1, 1) end 0.0011 apart, at (0, 0) and (0, 0.0011),
      // in one junction with the end of the third: the lens between them is
      // thinner than the tolerance, its ends just over it apart.  The chord
      // across the circle turned back into the lens and closed it as a hole,
      // which shut the junctions the circle's division needed.
      {"LensThinnerThanTheToleranceClosedAcrossASpreadJunctionIsNoLoop",
       "A 0 0.7071067811865476 1 0 180 / A 0 0.7071067811865476 1 180 360 / L 1 0.75 0 0 / "
       "L 0 1 1 0.000500000000000056 / L 1 1 0 0.0010999999999998789 / L 1 1 0 0",
       1e-3, false},
      // The slanted line crosses the doubled one at (0, 0.156) and is 0.0011
      // off it at (0, 0.5), where a third line starts: the lens between the
      // two above their crossing is thinner than the tolerance.
      {"LensBetweenALineAndASlantedNearCopyIsNoLoop",
       "L 0 1 0 0 / L 0 1 0 0 / L -5e-04 0 0.0011 0.5 / L 0 0.3333333333333333 0.6666666666666666 1.0004 / "
       "L 1 1 0 0 / L 1 0 0 0.999999999999 / A 0 0 1 0 180 / A 0 0 1 180 360 / L 0 0.5 0.3333333333333333 1.0004",
       1e-3, false},
      // The arc starts 0.005 above the line's end at (0, 0), heading 0.1 rad
      // below it, and touches it at (0.1, 0) from above; its first piece
      // ends at its crossing with the circle, inside that stretch.  Ranked
      // by the tangents it was the outline's right turn, and the outer walk
      // went round the small face above the line instead of the drawing.
      {"ArcCutShortInsideTheStretchItTouchesALineAlongLiesAboveTheLine",
       "A 0.1 1.0009 1.0009 180 360 / L 0 0 1.0004 0 / L 0 0.5 1.25 0.5 / L 0.5 1.0004 0 0 / "
       "L 0 0.5 1.000000000000055 0.0040000000000000036 / A 0 0.999999999999 0.999999999999 0 180 / "
       "A 0 0.999999999999 0.999999999999 180 360",
       1e-2, false},
      // The circle touches the line x = 0 at (0, 0), where the line's near
      // copy, 0.0016 rad off it, ends half a tolerance away: coming down
      // the line, the circle leaves back along it and the copy a hair to
      // the same side, and the two cross again inside the junction.  Ranked
      // by the circle's curvature against the line's alone, the copy came
      // out on the wrong side of it and the face between them twice.
      {"NearCopyOfALineAndACircleTouchingItCrossInsideTheirJunction",
       "L 1 1 0 1 / L 0 0 0 1 / A 1 0 1 0 180 / A 1 0 1 180 360 / L 0 1 1 0 / L -5e-04 1e-07 0.0011 0.999999999999 / "
       "L 0 0 1 1",
       5e-4, false},
      // A very long line at y = 0.0011 ends on the diagonal from (0, 0),
      // which it passes within the tolerance for 0.0011 before its end.
      // Taken as an overlap whose start snapped onto the diagonal's start,
      // it tied (0, 0.0011) to (0, 0), and the triangle came out twice.
      {"VeryLongLineEndingAtASlantOnALineJustPastItsStartCrossesIt",
       "L -119486464 0.0011 0.001100003719329834 0.0011 / L 1 1 0 1 / L 0 0 1 1 / L 0.3334333333333333 1 0 0", 1e-3,
       false},
      // Copies of a small arc hang from a larger one by their ends, 1.1
      // tolerances either side of the top of the larger arc, and cross a
      // line between, whose end touches that top.  The junctions at the
      // small arc's ends and at its crossing with the line, each joined to
      // the next along it, made one 2.3 tolerances wide, and a loop jumped
      // across it.
      {"JunctionsChainedAlongASmallArcStayApart",
       "A 0 0 1.0009 0 180 / L 0 1 0 0 / A 0 1 0.0011 180 360 / A 0 1 0.0011 180 360 / "
       "L -1 0.5 0.33333333333333326 0.6666666666666666",
       1e-3, false},
      // A short copy of the long line's end reaches 1.1 tolerances along
      // it, and the diagonal crosses both within the tolerance of either
      // end of the copy: the junction is chained over 1.1 tolerances.  The
      // triangle at (0, 0) came once along the copy, once passing the
      // junction at the diagonal's crossing, and was kept twice.  Reversed
      // curves find it once, cutting across the junction: the sliver inside
      // it falls either way.
      {"ShortCopyOfALineEndInsideASpreadJunctionGivesItsTriangleOnce",
       "L 0 0 0.0011 0 / L 0 1 0.5 0 / L 2 0 0 0 / L 1 1 0 -0.0004999999999999449 / L 0 1 1 0", 1e-3, true},
      // Two overlapping lines along y = 0 and a circle touching them at
      // (0.0011, 0), 1.1 tolerances from the first line's start: once the
      // chords had split the faces off, the loop left in hand ran out along
      // the lines and back, its ends in that junction, and came out as a
      // region without area.  A pick in the half disc below still finds
      // nothing (open).
      {"LoopLeftOutAndBackAlongTwoOverlappingLinesIsNoRegion",
       "L 0 0 1 0 / A 0 0 1 180 360 / L 0.5 0 -2 0 / L 0 0.999999999999 0.999999999999 -0.000500000000000056 / "
       "A 0.0011 0.999999999999 0.999999999999 0 180 / A 0.0011 0.999999999999 0.999999999999 180 360",
       1e-3, false, false},
      // The half circle of the tolerance's radius about (0, 0) ends on the
      // large arc at (-0.001, 0) and (0.001, 0), and the line down to (0, 0)
      // ends between: three places a tolerance apart on the arc, one
      // position there two tolerances wide.  The chord along the half circle
      // reached it at one end, the loop passed it at the other, and both
      // parts jumped across it.
      {"ChordReachingAPositionTwoTolerancesWideAtItsFarEnd",
       "A 0 0 0.001 0 180 / A 0.004 0.004 0.004 180 360 / A 0.004 0.004 1 0 180 / A 0.004 0.004 1 180 360 / "
       "L 0 1 0 0 / L 0 0.999999999999 0.999999999999 -0.000500000000000056 / "
       "A 0.0011 0.999999999999 0.999999999999 180 360",
       1e-3, true},
      // Three lines cross round a triangle of area 8e-7 (sides about 1.7
      // tolerances), below the tolerance squared but a face all the same:
      // the loop left once the chords had split the rest off is kept.
      {"SmallTriangleLeftAfterTheChordsIsARegion",
       "L 51.122299872056601 85.042776849822928 61.227323316775397 21.49196868557144 / "
       "L 4.6636517430507931 32.126195282303122 59.829752220076529 85.861840493890043 / "
       "L 41.523255502864579 62.333384264986321 36.473495534177339 88.920810964157099 / "
       "L 94.314987524470354 83.907644362716155 77.173592616753368 2.8260463223195638 / "
       "L 71.354941915650656 61.18043431935952 33.598087319142614 76.546543332725918 / "
       "L 19.133071728592714 37.067971310147065 59.047308889298257 6.543643522512288 / "
       "L 52.749451043308603 51.26238639817484 0.76770801566820701 50.275340323815051 / "
       "L 48.377384765462644 88.621070912074046 17.766714136434103 3.9585914556995978",
       1e-3, false},
      // A half circle of about the tolerance's radius stands on the corner
      // of a triangle, leaving it along one side, and a line out of the
      // same corner crosses it half a tolerance short of its far end; the
      // crossing falls into the corner's junction.  Ranked by their tangents
      // the arc lay clockwise of the line, and the big region overlapped
      // the one the line cuts off.
      {"SmallArcOnACornerCrossingALineFromItInsideTheJunction",
       "L 0 0 1 0 / L 0 0 0 1 / L 0 0.0011 1 1.0000000000000002 / L 0 1 1 0 / L 0 1 1 0 / A 9e-04 9e-04 9e-04 0 180",
       1e-3, true},
      // The same at the square's corner (1, 0), the half circle of radius
      // one tolerance crossing the diagonal out of it.
      {"ArcOfTheToleranceRoundACornerCrossingTheDiagonalInsideTheJunction",
       "L 1 0 1 1 / L 0 1 1 0 / L 7.041447400797564e-09 4.77830976247673e-299 1 0 / A 1 0 0.001 0 180 / L 1 1 0 0",
       1e-3, true},
      // A circle and its copy 1.1 tolerances to the right touch bottoms in
      // one junction spread over two places, where a half circle of 0.9
      // tolerances hangs and the radius starts.  From the crescent between
      // the circles the leftmost turn in that junction left along the left
      // circle's outside and came back over its top: the disc came out twice
      // more.
      {"CrescentBetweenACircleAndItsNearCopyIsNotSplitRoundTheDisc",
       "A 0 1 1 0 180 / A 0 1 1 180 360 / L 0 0 0 1 / A 0 9e-04 9e-04 180 360 / "
       "A 0.0011 0.999999999999 0.999999999999 0 180 / A 0.0011 0.999999999999 0.999999999999 180 360",
       1e-3, true},
      // Circles and half circles of half a tolerance to 1.1 at the centre of
      // a unit circle, with the radius along y = 0 and the diagonal in to the
      // centre: from the small face between them a chord left along the
      // diagonal and came back along the radius, round the sector outside
      // the face, which came out twice.
      {"SmallFaceAtACircleCentreIsNotSplitRoundTheSectorBeside",
       "L 0 0 1 0 / A 0 0 1 0 180 / A 0 0 1 180 360 / A 0 0 5e-04 180 360 / A 5e-04 5e-04 5e-04 0 180 / "
       "A 0 0 0.0011 0 180 / A 0 0 0.0011 180 360 / L 1 1 0 0",
       1e-3, true},
  };
}

void PrintTo(const BoundedDrawing& d, std::ostream* os) { *os << d.name; }

class BoundedWorkTest : public ::testing::TestWithParam<BoundedDrawing> {};

TEST_P(BoundedWorkTest, FinishesWithinItsBoundAndKeepsEveryProperty) {
  const BoundedDrawing& d = GetParam();
  const DrawingRecords records = ParseDrawing(d.text);
  ASSERT_FALSE(records.empty());
  KernelCurves curves(records);
  PropertyOptions opt;
  opt.tolerance = d.tolerance;
  if (d.atTheTolerance) {
    opt.checkReverse = false;
    opt.checkShuffle = false;
    opt.jointTolFactor = 2.0;
  }
  opt.checkDeepPoints = d.picksFindTheirRegion;
  qel_oracle::ExactArrangement exact;
  if (ExactArrangementOf(records, opt.tolerance, exact)) opt.exact = &exact;
  EXPECT_TRUE(RegionPropertiesHold(curves.Get(), opt));
}

std::string DrawingName(const ::testing::TestParamInfo<BoundedDrawing>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Drawings, BoundedWorkTest, ::testing::ValuesIn(BoundedDrawings()), DrawingName);
INSTANTIATE_TEST_SUITE_P(Junctions, BoundedWorkTest, ::testing::ValuesIn(JunctionDrawings()), DrawingName);

}  // namespace
}  // namespace qel_test
