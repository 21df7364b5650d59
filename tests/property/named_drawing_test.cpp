// Named drawings at the places where searches go wrong most easily:
// several regions meeting at one vertex, tangent circles, a circle whose cut
// point is a tangent point, near-coincident crossings; and two plain ones.  Each has its
// exact answer (the regions' net areas and the outer boundaries' areas,
// from the exact arrangement), and must keep every region property.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/polygon.h"
#include "property/drawing_text.h"
#include "property/exact_oracle.h"
#include "property/region_properties.h"
#include "qel/search_graph.h"
#include "qel/search_polygon.h"

namespace qel_test {
namespace {

constexpr double kPi = 3.14159265358979323846;
/// The expected areas are the exact ones to 1e-10; the searches' arcs are
/// computed in double.
constexpr double kNamedAreaTol = 1e-6;
/// Exact faces thinner than the tolerance may be left out.
constexpr double kDroppableSliver = 1e-6;

struct Pick {
  double x, y;
  double area;  ///< net area of the region around the point
};

struct NamedDrawing {
  const char* name;
  const char* text;
  std::vector<double> regions;  ///< net areas, ascending; slivers may be missing
  std::vector<double> outers;   ///< outer boundary areas, ascending
  std::vector<Pick> picks;
};

std::vector<NamedDrawing> NamedDrawings() {
  const double disc = 100 * kPi;
  return {
      // Plain drawings first: equal regions with equal boxes are still two,
      // and an island is its ring's hole.
      {"SquareCutAlongItsDiagonalGivesTwoTriangles",
       "L 0 0 2 0 / L 2 0 2 2 / L 2 2 0 2 / L 0 2 0 0 / L 0 0 2 2",
       {2, 2},
       {4},
       {{1.5, 0.5, 2}, {0.5, 1.5, 2}}},
      {"CircleInsideASquareIsItsHole",
       "L 0 0 10 0 / L 10 0 10 10 / L 10 10 0 10 / L 0 10 0 0 / C 5 5 2",
       {4 * kPi, 100 - 4 * kPi},
       {100},
       {{1, 1, 100 - 4 * kPi}, {5, 5, 4 * kPi}}},
      // Three lines cross at (5, 0) between two vertical ones: two fans of two
      // triangles each, whose outlines touch at the crossing.
      {"TwoFansTouchingAtOneVertexGiveFourTriangles",
       "L 0 0 10 0 / L 0 -1 10 1 / L 0 -2 10 2 / L 0 -2 0 2 / L 10 -2 10 2",
       {2.5, 2.5, 2.5, 2.5},
       {10},
       {{2, -0.5, 2.5}, {8, 0.9, 2.5}}},
      // Two triangles meet at (70, 70), where the diagonal, the horizontal
      // and a vertical line cross; the vertical line's ends dangle.
      {"TwoTrianglesMeetingWhereThreeLinesCrossGiveTwoRegions",
       "L 90 50 90 100 / L 70 40 70 80 / L 50 0 50 70 / L 100 70 40 70 / L 30 30 100 100",
       {200, 200},
       {400},
       {{55, 65, 200}, {85, 75, 200}}},
      // The circles touch at their cut points (0 and 180 degrees).  The exact
      // arrangement has one outer boundary, touching itself at both tangent
      // points.
      {"ThreeCirclesTangentInARowGiveThreeDiscs",
       "C 0 0 10 / C 20 0 10 / C 40 0 10",
       {disc, disc, disc},
       {3 * disc},
       {{0, 0, disc}, {20, 5, disc}, {40, -5, disc}}},
      // The circles touch at their cut points; the line touches the second
      // circle at its other cut point (30, 0).
      {"TwoTangentCirclesAndATangentLineGiveTwoDiscs",
       "C 0 0 10 / C 20 0 10 / L 30 -10 30 10",
       {disc, disc},
       {2 * disc},
       {{0, 0, disc}, {25, 0, disc}}},
      {"ArcCrossingACircleGivesALensAndTheDisc",
       "A 70 0 69.6 63.3 11.9 / C 85 -11 83.3",
       {365.4752223661, 21799.1658480677},
       {22164.6410704338},
       {{85, -11, 21799.1658480677}}},
      // Two crossings 7.4e-4 apart bound a sliver of 2.7e-7, which may go.
      {"SixLinesWithANearTripleCrossingGiveEachRegionOnce",
       "L 147.24365591252732 593.857607201717 65.64655735538616 724.2344982688485 / "
       "L 168.56073787322256 622.8593490533422 139.84836854433033 629.1228448436615 / "
       "L 85.8188318296964 567.3125565225699 215.80152100382435 700.5610898106648 / "
       "L 134.80367391186942 628.6327989770899 125.75503270701117 549.9111044677933 / "
       "L 264.5792535243293 673.9605722284869 104.95762040111237 565.2625071785203 / "
       "L 62.60102947131529 702.4202389953786 215.4034794464423 596.5696668229938",
       {2.712e-7, 278.5982324222, 1099.8638755982, 1177.3225251706},
       {2555.7846334622},
       {}},
      // Three circles crossing close to one point (a sliver of 6.5e-7 among
      // the faces); the pick lies in the largest lens-shaped region.
      {"PickInsideThreeCrossingCirclesFindsItsRegion",
       "C 738.123586635181 401.4402075319485 30.47734102369541 / "
       "C 690.8943628003324 409.9810077306914 30.351753027038455 / "
       "C 704.2383881985493 370.0590122249483 18.592022699480122",
       {6.529e-7, 31.0494903052, 111.6846354090, 327.1654257338, 943.1991834964, 2455.2759204877, 2559.9109612650},
       {6428.2856173500},
       {{683.97709413218217, 427.58988368583044, 2455.2759204877}}},
  };
}

void PrintTo(const NamedDrawing& d, std::ostream* os) { *os << d.name; }

std::string List(const std::vector<double>& a) {
  std::ostringstream s;
  s.precision(12);
  for (double v : a) s << v << " ";
  return s.str();
}

// The areas match the expected ones, where expected slivers may be missing.
::testing::AssertionResult AreasMatch(std::vector<double> got, const std::vector<double>& want) {
  std::sort(got.begin(), got.end());
  std::vector<double> required;
  for (double w : want) {
    if (w >= kDroppableSliver) required.push_back(w);
  }
  const std::vector<double>& expected = got.size() == want.size() ? want : required;
  bool same = got.size() == expected.size();
  for (size_t i = 0; same && i < got.size(); ++i) same = std::fabs(got[i] - expected[i]) <= kNamedAreaTol;
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got [" << List(got) << "], want [" << List(want) << "]";
}

class NamedDrawingTest : public ::testing::TestWithParam<NamedDrawing> {};

TEST_P(NamedDrawingTest, HasItsExactRegionsAndKeepsEveryProperty) {
  const NamedDrawing& d = GetParam();
  const DrawingRecords records = ParseDrawing(d.text);
  KernelCurves curves(records);
  SCOPED_TRACE(std::string("drawing:\n") + DrawingText(records));

  OwnedPolygons regions;
  OwnedPolygons outers;
  {
    qel::CSearchGraph g;
    FillGraph(g, curves.Get(), g.GetDistEpsilon(), false);
    g.SearchPolygons(regions.list);
  }
  {
    qel::CSearchGraph g;
    FillGraph(g, curves.Get(), g.GetDistEpsilon(), false);
    g.SearchOutPolygons(outers.list);
  }
  std::vector<double> regionAreas;
  for (const qel::CPolygon* p : regions.list) regionAreas.push_back(NetArea(p));
  std::vector<double> outerAreas;
  for (const qel::CPolygon* p : outers.list) outerAreas.push_back(p->GetLoop(0)->Area());
  EXPECT_TRUE(AreasMatch(regionAreas, d.regions)) << "regions";
  EXPECT_TRUE(AreasMatch(outerAreas, d.outers)) << "outer boundaries";

  qel::CSearchGraph pickGraph;
  FillGraph(pickGraph, curves.Get(), pickGraph.GetDistEpsilon(), false);
  for (const Pick& p : d.picks) {
    qel::CSearchPolygon rec;
    const bool found = pickGraph.SearchPolygon(qel::CVec2<double>(p.x, p.y), rec) && rec.polygon;
    EXPECT_TRUE(found) << "pick at (" << p.x << ", " << p.y << ")";
    if (found) {
      EXPECT_NEAR(NetArea(rec.polygon), p.area, kNamedAreaTol) << "pick at (" << p.x << ", " << p.y << ")";
    }
    rec.Free();
  }

  PropertyOptions opt;
  qel_oracle::ExactArrangement exact;
  if (ExactArrangementOf(records, opt.tolerance, exact)) opt.exact = &exact;
  EXPECT_TRUE(RegionPropertiesHold(curves.Get(), opt));
}

INSTANTIATE_TEST_SUITE_P(Drawings, NamedDrawingTest, ::testing::ValuesIn(NamedDrawings()),
                         [](const ::testing::TestParamInfo<NamedDrawing>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace qel_test
