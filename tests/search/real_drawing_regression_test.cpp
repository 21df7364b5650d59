// Drawings cut down from real ones (state borders, floor plans, curtain-wall
// details, a penguin of arcs) on which the all-regions search lost regions,
// found some twice or gave a region the wrong holes.  Each is a table of
// curves as the drawing has them, named for what broke; each must give its
// number of regions, tiling exactly what the outer boundaries enclose.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/polygon.h"
#include "qel/search_graph.h"
#include "qel/search_polygon.h"
#include "support/region_tiling.h"
#include "support/walk_drawing.h"

namespace qel_test {
namespace {

using qel::CPolygon;
using qel::CSearchGraph;

// One curve of a drawing: a line L x0 y0 x1 y1, or an anticlockwise arc
// A cx cy r a0 a1 with its angles in degrees.
struct Curve {
  char kind;
  double v[5];
};

struct Drawing {
  const char* name;
  std::vector<Curve> curves;
  int regions;
  // How far the regions' areas may fall short of or exceed the enclosed
  // area, in units of the tolerance squared: the parts of a junction whose
  // places lie further apart than the tolerance close their gaps along
  // different chords.
  double areaSlackInTolSquared;
};

std::ostream& operator<<(std::ostream& os, const Drawing& d) { return os << d.name; }

void AddCurves(CSearchGraph& g, const std::vector<Curve>& curves) {
  for (const Curve& c : curves) {
    if (c.kind == 'L') {
      g.AddLine(Pt(c.v[0], c.v[1]), Pt(c.v[2], c.v[3]));
    } else {
      g.AddCurve(Arc(c.v[0], c.v[1], c.v[2], c.v[3], c.v[4], true), false);
    }
  }
}

// clang-format off
const Drawing kDrawings[] = {
    // A floor plan's wall drawn as two lines on one slanted carrier.  The
    // intersector took the carriers' crossing, which rounding put 8 units
    // short of the joint, for a meeting: the triangle was never closed.
    {"TriangleWithASideOfTwoCollinearLinesIsOneRegion",
     {{'L', {930.96027779640599, -127.67626674514145, 909.40699115331063, -149.68067552834603}},
      {'L', {909.40699115331063, -149.68067552834603, 873.56807032389599, -186.26972467607683}},
      {'L', {873.56807032389599, -186.26972467607683, 931.5609030256187, -185.66909944686415}},
      {'L', {931.5609030256187, -185.66909944686415, 930.96027779640599, -127.67626674514145}}},
     1, 0.0},
    // Two states whose shared border is drawn twice, a little apart.  At the
    // northern corner three line ends chain within the tolerance, the outer
    // two 1.14 tolerances apart, and the part cut off beyond the border was
    // judged open at that gap, although its polygon is accepted: the whole
    // block of inland states was lost this way.
    {"PartBeyondAJunctionSpreadWiderThanTheToleranceIsKept",
     {{'L', {-12.213477741921, -1.540067189643, -12.230701946995, -1.488394574422}},
      {'L', {-12.230399513586001, -1.487290290272, -12.241882316969001, -1.418393469975}},
      {'L', {-12.213477741921, -1.5391093771640001, -12.041235691187, -1.866369273558}},
      {'L', {-12.041235691187, -1.866369273558, -13.493810319044, -2.463475049436}},
      {'L', {-13.493810319044, -2.463475049436, -12.230701946995, -1.4874367619440001}},
      {'L', {-11.277629266266, -0.833874781633, -12.041235691187, -1.8673270860369999}},
      {'L', {-12.242184750377, -1.4194977541289999, -11.277629266266, -0.833874781633}}},
     2, 1.0},
    // A diamond with its horizontal diagonal, hanging on a stick inside a
    // rectangle.  Once the chord round the diamond closed, backing out of the
    // stick and coming back took another place of the diamond's lowest
    // corner into its inside: the lower triangle was cut off a second time.
    {"DiamondWithADiagonalHangingOnAStickIsCutOffOnce",
     {{'L', {169.85108607044549, 164.8401280553116, 352.35108607044549, 164.8401280553116}},
      {'L', {352.35108607044549, 164.8401280553116, 352.35108607044549, 476.8401280553116}},
      {'L', {352.35108607044549, 476.8401280553116, 169.85108607044549, 476.8401280553116}},
      {'L', {292.35108607044549, 476.8401280553116, 292.35108607044549, 164.8401280553116}},
      {'L', {292.35108607044549, 322.09012805531171, 349.85108607044549, 322.09012805531171}},
      {'L', {323.48660173213671, 339.68156778517528, 332.48660173213671, 330.68156778517528}},
      {'L', {332.48660173213671, 330.68156778517528, 341.48660173213671, 339.68156778517528}},
      {'L', {341.48660173213671, 339.68156778517528, 332.48660173213671, 348.68156778517528}},
      {'L', {332.48660173213671, 348.68156778517528, 323.48660173213671, 339.68156778517528}},
      {'L', {341.48660173213671, 339.68156778517528, 323.48660173213671, 339.68156778517528}},
      {'L', {332.48660173213671, 330.68156778517528, 332.48660173213671, 306.98505891018226}}},
     3, 0.0},
    // A door: a circle with a diameter beside a triangle, hanging inside a
    // room on a wall line that runs up along the triangle's stub.  The walk
    // came into the door along that wall line; the places it left marked
    // inside the door then hid the circle from the door's own division.
    {"DoorHangingOnAWallAlongItsStubIsStillDivided",
     {{'L', {-1034.6467529817371, 42.018216917464542, -1034.6467529817371, 961.59080438173089}},
      {'L', {-1418.6467529817371, 42.018216917464542, -1418.6467529817371, 961.59080438173089}},
      {'L', {344.47537533637887, 772.683186816643, -2030.0704121701519, 772.683186816643}},
      {'L', {-188.64675298175871, 78.018216917464542, -2030.070412170151, 78.018216917464542}},
      {'L', {-761.29350596348047, 206.0182169174563, -2030.070412170151, 206.0182169174563}},
      {'L', {-998.64675298173745, 408.01821691771551, -2030.0704121681697, 408.01821691771551}},
      {'L', {-1180.6467529817339, 579.51821688123903, -1180.6467529817339, -521.98178308253489}},
      {'L', {-1207.8691394428124, 606.93872643248721, -1153.0266784109363, 606.93872643248721}},
      {'A', {-1180.4479089268671, 606.93872643248721, 27.42123051593871, 0, 360}},
      {'L', {-1180.6467529817339, 579.51821688123903, -1180.6467529817339, 565.84256325702893}},
      {'L', {-1180.6467529817339, 565.84256325702893, -1221.3217720370187, 606.51758231231736}},
      {'L', {-1180.6467529817339, 647.19260136760579, -1221.3217720370187, 606.51758231231736}},
      {'L', {-1180.6467529817339, 633.51694774339569, -1180.6467529817339, 647.19260136760579}},
      {'L', {-1092.646752690717, 579.51821688123903, -1092.646752690717, 42.018216917464542}}},
     10, 0.0},
    // Arcs of a penguin's outline, two of which cross twice within 0.05 of
    // each other.  The lens between the crossings is too thin to be a region
    // of its own; it was cut off and dropped, and its area went missing.
    {"ThinLensBetweenTwoCrossingArcsStaysInItsRegion",
     {{'A', {13.670968, 24.309677000000001, 1.9383980000000001, 311.96636999999998, 422.028458}},
      {'A', {13.217642, 19.648993999999998, 3.660514, 62.638961999999999, 91.230980000000017}},
      {'A', {15.264609, 24.871905999999999, 2.5824189999999998, 188.83506800000001, 217.23010300000004}},
      {'A', {14.115116, 24.682558, 1.4175219999999999, 70.849288999999999, 190.29920999999999}},
      {'A', {14.514286, 21.992857000000001, 0.98573999999999995, 308.96630900000008, 426.96495799999991}}},
     1, 0.0},
    // A diamond hanging on a stick that runs on across a narrow strip beside
    // the room.  The diamond was recorded as a hole of the loop in hand, and
    // a later chord split the strip off with the hole still on it: the strip
    // came out with a negative area and the room without its hole.
    {"HoleHangingOnAStickGoesWithThePartThatHoldsIt",
     {{'L', {349.85108607044549, 164.8401280553116, 349.85108607044549, 476.8401280553116}},
      {'L', {349.85108607044549, 474.3401280553116, 292.35108607044549, 474.3401280553116}},
      {'L', {292.35108607044549, 476.8401280553116, 292.35108607044549, 164.8401280553116}},
      {'L', {289.85108607044549, 476.8401280553116, 289.85108607044549, 164.8401280553116}},
      {'L', {292.35108607044549, 167.3401280553116, 349.85108607044549, 167.3401280553116}},
      {'L', {299.35175723529551, 377.1063139874538, 308.35175723529551, 368.1063139874538}},
      {'L', {308.35175723529551, 368.1063139874538, 317.35175723529551, 377.1063139874538}},
      {'L', {317.35175723529551, 377.1063139874538, 308.35175723529551, 386.1063139874538}},
      {'L', {308.35175723529551, 386.1063139874538, 299.35175723529551, 377.1063139874538}},
      {'L', {299.35175723529551, 377.1063139874538, 275.65524836030249, 377.10631398745375}},
      {'L', {287.09584575343212, 313.9651280553116, 291.095845753432, 308.34012805531171}},
      {'L', {291.095845753432, 308.34012805531171, 295.09584575343212, 313.9651280553116}},
      {'L', {295.09584575343212, 313.9651280553116, 291.095845753432, 319.5901280553116}},
      {'L', {291.095845753432, 319.5901280553116, 287.09584575343212, 313.9651280553116}}},
     6, 0.0},
    // A sliver between a state border drawn twice.  Where one copy's end
    // meets the other copy at a slant, the intersector reported an overlap
    // that collapsed to a point on one line; its two places on the other
    // line made a junction the walks could leave and enter twice, and the
    // sliver's parts came out several times over.
    {"SliverBesideADoubledBorderIsFoundOnce",
     {{'L', {-12.718721090741001, -0.71330534611899998, -12.701496885668, -0.65589132920799997}},
      {'L', {-12.678228845494999, -0.82128769409699998, -12.655263238730999, -0.78109788225900001}},
      {'L', {-12.655263238730999, -0.78109788225900001, -12.678228845494999, -0.73516666873000003}},
      {'L', {-12.678228845494999, -0.73516666873000003, -12.718418657333, -0.71220106196599997}},
      {'L', {-12.655565672138, -0.782202166413, -12.718721090741001, -0.71330534611899998}}},
     1, 0.0},
};
// clang-format on

class RealDrawingRegression : public ::testing::TestWithParam<Drawing> {};

TEST_P(RealDrawingRegression, RegionsTileTheOuterBoundaries) {
  const Drawing& d = GetParam();
  std::vector<CPolygon*> regions;
  std::vector<CPolygon*> outers;
  CSearchGraph all;
  AddCurves(all, d.curves);
  all.SearchPolygons(regions);
  CSearchGraph outer;
  AddCurves(outer, d.curves);
  outer.SearchOutPolygons(outers);

  const double tol = all.GetDistEpsilon();
  const TilingReport r = CheckTiling(regions, outers, tol);
  EXPECT_EQ(static_cast<int>(regions.size()), d.regions);
  EXPECT_NEAR(r.regionArea, r.enclosedArea, 1e-9 * r.enclosedArea + d.areaSlackInTolSquared * tol * tol);
  EXPECT_EQ(r.negativeRegions, 0);
  for (const std::string& f : r.faults) ADD_FAILURE() << f;
  for (CPolygon* p : regions) p->Free();
  for (CPolygon* p : outers) p->Free();
}

INSTANTIATE_TEST_SUITE_P(Named, RealDrawingRegression, ::testing::ValuesIn(kDrawings),
                         [](const ::testing::TestParamInfo<Drawing>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qel_test
