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

#include "property/drawing_text.h"
#include "property/exact_oracle.h"
#include "property/region_properties.h"
#include "qel/kernel/constants.h"
#include "qel/kernel/polygon.h"
#include "qel/search_graph.h"
#include "qel/search_polygon.h"

namespace qel_test {
namespace {

using qel::kPi;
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
      // triangles each, whose outlines touch at the crossing.  An outline
      // that touches itself at a point comes back as one boundary per side
      // (the exact arrangement has one boundary of 10).
      {"TwoFansTouchingAtOneVertexGiveFourTriangles",
       "L 0 0 10 0 / L 0 -1 10 1 / L 0 -2 10 2 / L 0 -2 0 2 / L 10 -2 10 2",
       {2.5, 2.5, 2.5, 2.5},
       {5, 5},
       {{2, -0.5, 2.5}, {8, 0.9, 2.5}}},
      // Two triangles meet at (70, 70), where the diagonal, the horizontal
      // and a vertical line cross; the vertical line's ends dangle.
      {"TwoTrianglesMeetingWhereThreeLinesCrossGiveTwoRegions",
       "L 90 50 90 100 / L 70 40 70 80 / L 50 0 50 70 / L 100 70 40 70 / L 30 30 100 100",
       {200, 200},
       {200, 200},
       {{55, 65, 200}, {85, 75, 200}}},
      // The circles touch at their cut points (0 and 180 degrees).  The exact
      // arrangement has one outer boundary, touching itself at both tangent
      // points: here one per disc.
      {"ThreeCirclesTangentInARowGiveThreeDiscs",
       "C 0 0 10 / C 20 0 10 / C 40 0 10",
       {disc, disc, disc},
       {disc, disc, disc},
       {{0, 0, disc}, {20, 5, disc}, {40, -5, disc}}},
      // The circles touch at their cut points; the line touches the second
      // circle at its other cut point (30, 0).
      {"TwoTangentCirclesAndATangentLineGiveTwoDiscs",
       "C 0 0 10 / C 20 0 10 / L 30 -10 30 10",
       {disc, disc},
       {disc, disc},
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
      // Found by the random drawings: each shows one fault mended.
      // The pick lies straight above a crossing of two circles: the probe hits
      // the junction itself.
      {"DeepPointStraightAboveACrossingFindsTheRegionAboveIt",
       "C 81.954525490708662 39.617181673567828 15.907719621934266 / "
       "C 89.217651977489581 34.849522824586217 7.2751983613160149 / "
       "C 15.097804770545217 52.09004382824412 25.363258095288323 / "
       "C 84.867474514861641 62.361108073301601 12.077446800337745 / "
       "C 61.589251519647391 84.271441951532239 13.614184907640107 / "
       "C 39.071206605844353 32.033693433271324 8.2571118630667897 / "
       "C 21.789410182755365 82.98762316642572 14.399325427986136 / "
       "C 30.904752380215061 47.295302538298372 28.380744554345018 / "
       "C 85.452928668975048 14.265454776624884 22.191533949055465 / "
       "C 30.129690785116129 82.452199388267061 11.353325124276324",
       {0.090215785339, 0.1937097158254, 0.6971219137286, 6.045352020186, 15.46721689246, 16.45657204635,
        16.64896989438, 17.98258004638, 47.22783483133, 54.47290071055, 55.84225023834, 70.59976739766,
        87.19925603532, 95.58983875736, 143.1900129928, 197.5444915045, 246.7281472378, 261.0968838197,
        403.7746358764, 430.9512070557, 572.4968165647, 582.2817284173, 914.3938746672, 1304.029484555,
        1308.058069689},
       {582.2817284173, 2506.920357981, 3759.856852267},
       {{14.5894395109, 71.4484354996, 55.84225023834}}},
      // A circle hangs inside a region on an arc that runs on through it: the
      // part queued with the circle as its hanging loop must not find the
      // circle's faces again.
      {"CircleHangingOnAnArcThroughItIsCutOffOnce",
       "L 16.425495433575588 32.049144540260734 83.189325413262608 94.983673487356256 / "
       "L 55.384141219505537 47.839079957489894 81.790102529467575 98.189422175334968 / "
       "L 22.687379885128692 81.763143505897517 22.007167471017059 76.327919960812508 / "
       "C 68.14632111489901 23.841240837334638 26.720449904571964 / "
       "L 15.83509468752867 14.025200789892992 22.53505233646672 36.441789877869844 / "
       "L 62.158520629335499 93.689752227434383 69.965767461954812 62.70912950351002 / "
       "A 89.280001050541443 34.449669746187801 21.644261984778982 151.30529973342874 467.86192646900724 / "
       "A 81.053122061981682 85.307315646465455 4.8678284805578276 287.59396580565863 390.5170314057591 / "
       "A 80.735683590056965 22.991444714720004 28.530983918205955 4.6568250958694177 274.24478047131242 / "
       "A 29.866201663175445 44.198958952396303 24.785090483394089 187.81398284377883 317.43529232038958 / "
       "C 73.038571697952719 16.553453823639636 15.553099585798517",
       {50.23252332002, 250.0158532633, 488.8547416977, 509.9319750178, 541.2971298728, 941.7970398898},
       {50.23252332002, 2731.896739741},
       {{73.0385670779, 12.2685539561, 509.9319750178}}},
      // A group of circles hangs into the big circle on an arc: the pick's walk
      // cuts the group's outline off as a hole and must not go on into it.
      {"FacesInsideAHangingGroupAreNoHolesOfThePickedRegion",
       "A 29.746812943156176 32.558867345159143 3.2347760296571924 139.71078999336024 251.75185268198288 / "
       "C 66.748901800162002 69.013828622996357 15.355976395467863 / "
       "L 8.9132389627687587 64.840453137018741 23.849097966622253 40.423395810199139 / "
       "A 85.22430157867754 67.199605264795139 27.041531048648061 347.42993337988042 548.58627266318581 / "
       "A 60.518980817441872 53.76943709753025 10.259320691539612 95.918636565607869 129.09691336684733 / "
       "C 71.168992701219963 61.296724329244839 10.150895487370077 / "
       "L 20.814090006129582 41.756242230924038 10.303982163655887 26.50613277140209 / "
       "C 65.571115526510937 72.423205716775925 9.4418451609099652 / "
       "A 88.145621686065297 10.778320156911095 16.677504457529039 273.54776505512825 450.09889163050735 / "
       "C 69.242511688148284 62.241476267631981 27.490931134004303 / "
       "A 65.800480590337912 81.510607340528608 5.3135408554859556 279.76413657167097 574.96536724427494",
       {1.107023982233, 6.329237424563, 8.745887670627, 9.38815935061, 21.61188846721, 28.4214346069, 55.88258950259,
        74.99190508365, 93.59529408838, 146.3645815204, 175.547720644, 192.8373461953, 1559.439646566},
       {2374.262715102},
       {{69.2424079405, 48.3068245454, 1559.439646566}}},
      // The pick lies 6e-4 left of a junction, above a sliver that starts there.
      {"PickBesideAJunctionStartsOnThePieceUnderIt",
       "L 57.443391964776545 73.541295704047087 49.660868996831567 48.963745568434383 / "
       "A 10.094832378858849 57.588531286228772 28.997247088009271 143.25177421070165 468.73674256845493 / "
       "L 24.031855246647179 97.66123913547564 62.390181251437838 68.682758886172024 / "
       "A 68.208405367068906 70.514194781154814 20.237878558894607 340.17366421578936 395.2201109349059 / "
       "C 15.870351543764 38.772882030619058 23.953265337367196 / "
       "C 14.894273106551612 37.123975884683375 28.455920356756003 / "
       "L 41.973658984784798 1.4632264597693041 42.8006655506531 95.419204439880161 / "
       "L 54.770481603865264 65.333174861187615 68.761944308139334 49.694100728803569 / "
       "A 43.716602827799747 23.341648622071673 4.5489945825261611 84.523477918898521 211.89962463565149 / "
       "L 77.992538353635624 63.504098943131638 63.814498524806538 92.560981789508773 / "
       "L 43.604501153678875 40.510684223080176 28.54761967024108 2.4242463447394096 / "
       "C 87.343644210299487 66.22413577847351 10.566857294331534",
       {0.4161041089088, 3.841145191807, 3.947860227899, 7.131796533405, 40.39082661902, 244.5282575327,
        350.7854387353, 441.5146657656, 634.8929795225, 1167.623829494},
       {350.7854387353, 2544.287464996},
       {{42.2033769506, 29.0814365245, 0.4161041089088}}},
      // Two curves cross twice 1.7e-3 apart beside a third: a lens, not one
      // junction.
      {"TwoCrossingsOfACurvePairCloseTogetherStayTwo",
       "L 92.770909208955246 45.73040148400424 44.466654503761063 30.092390917513839 / "
       "L 96.332089116078023 54.449390562761565 55.222533439518543 69.337470871102497 / "
       "C 54.217719052940467 65.542290210613132 22.93228836301607 / "
       "L 93.650135375568695 97.858252101642393 66.696085550138065 80.076003107798243 / "
       "A 44.385664362142279 84.158755130247172 8.7952218795961876 334.8300362345758 454.90494182308606 / "
       "A 81.757345630975948 64.349507024024931 9.2454895043174243 122.84444634943809 249.95408658256744 / "
       "A 76.795227537955583 42.395830581325264 25.97227946394851 299.4006565054612 445.10286461030955 / "
       "C 69.279323922183949 89.140501089232927 18.702683226545378",
       {3.549808307024e-07, 1.814330557306, 12.05875996413, 12.25533003227, 33.58389941833, 198.4724669898,
        276.4627778673, 610.0904891385, 1317.770920352},
       {2462.508974675},
       {{84.0322514017, 88.909233711, 198.4724669898}, {74.8741640492, 65.6082858489, 33.58389941833}}},
      // A chord backing out of a dangling arc end must leave the junction it
      // came from open: the loop hanging on the line inside the circle is
      // reached again from the arc's other side.
      {"LoopHangingOnALineInsideACircleIsItsHole",
       "A 84.604178776531981 70.039603387155793 9.8480390721527602 57.587547622954901 327.70237846616999 / "
       "L 29.919270246613976 66.258930612046612 40.879205277303697 49.652084406098709 / "
       "A 64.115393308605917 72.062414906847067 18.592669776293206 164.40610718621267 485.40638858236116 / "
       "L 95.609849031026215 78.309408710115605 71.156441123584173 6.6686463397216649 / "
       "C 71.554503804731127 67.233788333156895 28.730872573448096",
       {98.322851606619, 2494.94576699699},
       {2593.26861860361},
       {}},
      // The probe down from the pick grazes the vertical tangent of the
      // circle at (45.93, 52.55) within the tolerance, so that it cannot
      // tell on which side it passes; a probe beside the point can.
      {"ProbeGrazingACircleWhereItTurnsVerticalStillFindsTheRegion",
       "C 61.433086482432522 13.616823266718214 19.48123057673623 / "
       "C 60.876894121468567 58.204884663450059 8.1302715441709452 / "
       "C 38.286378683300626 19.790130029310713 7.957644961387345 / "
       "C 36.825727768234707 52.547529494921648 9.1046115397589062 / "
       "C 25.961546533738929 16.494620984476775 18.75800752223374 / "
       "C 45.93013141811538 75.594789349691609 23.006918933241437",
       {5.53623943246969, 8.73222895759883, 11.8643033755968, 16.1664830796858, 88.3300395977047, 97.2424676251573,
        110.420939171417, 165.371543349555, 172.08898880171, 915.1394773194, 1155.52902846297, 1477.33003453205},
       {1945.41246972804, 2278.33930397728},
       {{45.9301318463, 76.6190177455, 1477.33003453205}}},
      // The group's leftmost place is where a lens touches the rest of its
      // outline: closing the lens there is not the end of the walk.
      {"OutlineTouchingItselfAtItsStartGoesOnToTheOtherLens",
       "A 45.654244234016083 45.897616431277527 8.7798744277371128 355.23420130478354 628.91197311777785 / "
       "A 84.940536710596248 33.857682360624089 8.2663190936338609 321.83335328653726 569.48793259011154 / "
       "A 82.238293082598929 87.661978252355837 6.3738798639476375 336.59519696585909 635.84114875872058 / "
       "A 55.745632054425784 42.81432249030378 5.8402306466766571 280.36563827889705 463.209251100693 / "
       "A 74.337022864912953 45.6966182694661 13.4759223057148 252.23444793807133 576.19626131566679",
       {1.34711336607133, 57.0821523168062},
       {1.34711336607134, 57.0821523168062},
       {}},
      // The line leaves the arc's lowest point 0.002 rad above its tangent
      // and crosses it again four tolerances on, inside the junction: coming
      // back along the arc, the line is the turn into the lens, not out of it.
      {"LineLeavingAnArcAHairAboveItsTangentCrossesItAgainInsideTheJunction",
       "A -5e-04 0.5005 0.75 180 360 / L 1 0.002 0 0 / A 0 1 1 180 360",
       {0.04854052381404, 0.2425106617274},
       {0.2910511855415},
       {}},
      // Two candidates leave a place nearly together and cross again inside
      // the junction: past it they lie in their curvature order.  The line
      // leaves the circle's lowest point 0.001 rad above its tangent (the
      // sliver up to the second crossing is 7e-10)...
      {"LineLeavingACircleAHairAboveItsTangentLiesBelowItPastTheJunction",
       "C 0 1 1 / L 0 0 1 0.001 / L 1 0 0 1",
       {0.1068014184684, 3.141592652923},
       {3.248394072058},
       {}},
      // ... and the arc starts one tolerance beside the circle's lowest point,
      // inside it, where the circle's tangent already turns up more than the
      // arc's.
      {"ArcStartingATolerancePastTheLowestPointOfACircleRunsInsideIt",
       "C 0.01 2 2 / A 0.011 1 1 270 360 / L 0.25 1 1.25 0",
       {0.07706186475213, 12.48930874961},
       {12.56637061436},
       {}},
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
