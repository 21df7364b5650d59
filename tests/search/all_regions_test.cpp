// All regions of a drawing: every smallest closed region with the islands
// it surrounds as holes.  The scenarios of fixed drawings are text fixtures
// (tests/fixtures/all_regions); here are repeated searches, the record and
// polygon forms, the kept piece lists and the coedge map, and on generated
// drawings that the regions tile exactly what the outer boundaries enclose.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "qel/kernel/arc2d.h"
#include "qel/kernel/coedge.h"
#include "qel/kernel/coedge_list.h"
#include "qel/kernel/constants.h"
#include "qel/kernel/curve2d_mindist.h"
#include "qel/kernel/polygon.h"
#include "support/segment_drawing.h"
#include "support/walk_drawing.h"

namespace qel_test {
namespace {

using qel::CCoedge;
using qel::CCurve2d;
using qel::CLoop;
using qel::CPolygon;
using qel::CSearchGraph;
using qel::CSearchPolygon;

using qel::kPi;
constexpr double kAreaTol = 1e-6;

void AddCircle(CSearchGraph& g, double cx, double cy, double r) { g.AddCurve(new CArc2d(Pt(cx, cy), r), false); }

// A region as the tests compare it: the signed area of its outer loop and
// the areas of its holes, largest first.
struct Region {
  double outer;
  std::vector<double> holes;
};

std::vector<Region> Summarise(const std::vector<CSearchPolygon>& recs) {
  std::vector<Region> out;
  for (const CSearchPolygon& r : recs) {
    Region s{0.0, {}};
    if (r.polygon && r.polygon->LoopCount() > 0) {
      s.outer = r.polygon->GetLoop(0)->Area();
      for (int i = 1; i < r.polygon->LoopCount(); ++i) s.holes.push_back(-r.polygon->GetLoop(i)->Area());
    }
    std::sort(s.holes.rbegin(), s.holes.rend());
    out.push_back(s);
  }
  std::sort(out.begin(), out.end(), [](const Region& a, const Region& b) {
    if (std::fabs(a.outer - b.outer) > kAreaTol) return a.outer < b.outer;
    return a.holes.size() < b.holes.size();
  });
  return out;
}

std::string Describe(const std::vector<Region>& regions) {
  std::string s;
  for (const Region& r : regions) {
    s += std::to_string(r.outer);
    for (double h : r.holes) s += " -" + std::to_string(h);
    s += "; ";
  }
  return s;
}

void FreeAll(std::vector<CSearchPolygon>& recs) {
  for (CSearchPolygon& r : recs) r.Free();
  recs.clear();
}

// Outer area minus the holes' areas.
double NetArea(CPolygon* p) {
  double a = 0.0;
  for (int i = 0; i < p->LoopCount(); ++i) a += i == 0 ? p->GetLoop(i)->Area() : -std::fabs(p->GetLoop(i)->Area());
  return a;
}

// The area enclosed by the outer boundaries of the drawing's groups.
double EnclosedArea(CSearchGraph& g) {
  std::vector<CSearchPolygon> outs;
  g.SearchOutPolygons(outs);
  double a = 0.0;
  for (CSearchPolygon& r : outs) a += r.polygon->GetLoop(0)->Area();
  FreeAll(outs);
  return a;
}

// The same graph searched again, after an outer boundary search and after
// the same tolerance is set once more, gives the same regions, and its
// outer boundaries stay too.  The drawings after the first meet within a
// tolerance at junctions: there a repair of the repaired places moved them
// once more, and the walks' corrections at cut-off joints, which exchange
// places of one junction, were left behind for the next search to walk.
struct SearchedAgain {
  const char* name;
  double tolerance;
  std::function<void(CSearchGraph&)> draw;
};

class SearchedAgainTest : public ::testing::TestWithParam<SearchedAgain> {};

TEST_P(SearchedAgainTest, GivesTheSameRegions) {
  const SearchedAgain& d = GetParam();
  CSearchGraph g;
  g.SetDistEpsilon(d.tolerance);
  d.draw(g);
  std::vector<std::string> regions;
  std::vector<std::string> outers;
  auto search = [&](bool all) {
    std::vector<CSearchPolygon> recs;
    if (all) {
      g.SearchPolygons(recs);
    } else {
      g.SearchOutPolygons(recs);
    }
    (all ? regions : outers).push_back(std::to_string(recs.size()) + " regions: " + Describe(Summarise(recs)));
    FreeAll(recs);
  };
  search(true);
  search(false);
  search(true);
  g.SetDistEpsilon(d.tolerance);
  search(true);
  search(false);
  EXPECT_EQ(regions[1], regions[0]) << "searched again";
  EXPECT_EQ(regions[2], regions[0]) << "searched again with the tolerance set again";
  EXPECT_EQ(outers[1], outers[0]) << "outer boundaries searched again";
}

std::vector<SearchedAgain> SearchedAgainDrawings() {
  return {
      {"SquareWithALineABoxAndACircle", 1e-3,
       [](CSearchGraph& g) {
         AddSegs(g, Join(Join(Box(0, 0, 10, 10), {{5, 0, 5, 10}}), Box(1, 1, 2, 2)));
         AddCircle(g, 7.5, 5, 1);
       }},
      // A line starts 1.1 tolerances from a corner of a line drawn twice and
      // a diagonal, through which a half circle passes within the tolerance.
      {"HalfCircleThroughACornerWithALineStartingJustOverAToleranceAway", 1e-3,
       [](CSearchGraph& g) {
         AddSegs(g, {{0, 0, 1, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}});
         g.AddCurve(Arc(0.001, 1, 1, 180, 360, true), false);
         g.AddLine(Pt(0.0011, 0), Pt(1.0000000000000002, 1));
       }},
      // Lines from the centre of a circle, one through the circle half a
      // tolerance from its cut point, under a large tolerance.
      {"FanOfLinesCrossingACircleNearItsCutPoint", 0.1,
       [](CSearchGraph& g) {
         g.AddCurve(Arc(0, -5e-04, 0.25, 0, 180, true), false);
         g.AddCurve(Arc(0, -5e-04, 0.25, 180, 360, true), false);
         AddSegs(g, {{0, 0, 1.0004, 0}, {0.1, 0.1, 0, 0.5}, {0, 0, 2, 0.5}, {0, 0, 1, 0.5}});
       }},
      // Lines meet at the bottom of a circle, one of them nearly along it:
      // the walks cut loops off there and correct their joints.
      {"LinesMeetingAtACircleBottomOneNearlyAlongIt", 0.002,
       [](CSearchGraph& g) {
         g.AddCurve(Arc(0, 0.5, 0.5, 0, 180, true), false);
         g.AddCurve(Arc(0, 0.5, 0.5, 180, 360, true), false);
         AddSegs(g, {{0.25, 0.999999999999, 0, 0},
                     {0.25, 0.999999999999, 0.25, 0},
                     {0.25, 3.0524679573318274e-05, 0, 0},
                     {0.5, 1.25, 5.551115123125783e-17, 0}});
       }},
      // Circles of one and four tolerances with lines between, searched
      // once before the last line and circle are added: the outer marks
      // that search left stopped the next search's group marking, which
      // cleared them, so the search after it walked another way.
      {"TinyCirclesSearchedBeforeTheirLastCurvesAreAdded", 1e-3,
       [](CSearchGraph& g) {
         AddCircle(g, 0.0011, 0.0011, 0.0011);
         AddSegs(g, {{0.0011, 0.0011, 0.004, 0.004}});
         AddCircle(g, 0.004, 0.004, 0.004);
         AddSegs(g, {{0, 0, 0.004, 9e-04}});
         std::vector<CSearchPolygon> early;
         g.SearchPolygons(early);
         FreeAll(early);
         AddSegs(g, {{0.0011, 0, 1e-07, 0}});
         AddCircle(g, 0, 9e-04, 9e-04);
       }},
  };
}

INSTANTIATE_TEST_SUITE_P(Drawings, SearchedAgainTest, ::testing::ValuesIn(SearchedAgainDrawings()),
                         [](const ::testing::TestParamInfo<SearchedAgain>& info) {
                           return std::string(info.param.name);
                         });

// The widest gap between consecutive edges of any loop of the regions.
double WidestJoint(const std::vector<CSearchPolygon>& recs) {
  double widest = 0.0;
  for (const CSearchPolygon& r : recs) {
    for (int i = 0; r.polygon && i < r.polygon->LoopCount(); ++i) {
      const qel::CCoedgeList* loop = r.polygon->GetLoop(i);
      const int n = loop->CoedgeCount();
      for (int k = 0; k < n; ++k) {
        const CCurve2d* a = loop->GetCoedge(k)->GetCurve();
        const CCurve2d* b = loop->GetCoedge((k + 1) % n)->GetCurve();
        if (!a || !b) continue;
        const qel::CVec2<double> d = a->EndPoint() - b->StartPoint();
        widest = std::max(widest, std::hypot(d.x, d.y));
      }
    }
  }
  return widest;
}

// A curve added to a graph searched before: the places the first search
// repaired stay, and the junctions the new curve crosses spread wider than
// in a graph made at once.  A split whose part could meet the chord only
// by leaping across such a junction is not taken; the face stays whole.
struct AddedAfterASearch {
  const char* name;
  std::function<void(CSearchGraph&)> first;
  std::function<void(CSearchGraph&)> then;
};

class AddedAfterASearchTest : public ::testing::TestWithParam<AddedAfterASearch> {};

TEST_P(AddedAfterASearchTest, RegionsCloseWithinTheJunctionsReach) {
  const AddedAfterASearch& d = GetParam();
  CSearchGraph g;
  d.first(g);
  std::vector<CSearchPolygon> recs;
  g.SearchPolygons(recs);
  FreeAll(recs);
  d.then(g);
  g.SearchPolygons(recs);
  double regionArea = 0.0;
  for (const CSearchPolygon& r : recs) regionArea += NetArea(r.polygon);
  EXPECT_LE(WidestJoint(recs), 2.0 * g.GetDistEpsilon()) << Describe(Summarise(recs));
  FreeAll(recs);
  EXPECT_NEAR(regionArea, EnclosedArea(g), 2.0 * g.GetDistEpsilon() * g.GetDistEpsilon());
}

// A short line from (0, 0.0009) ends 0.74 tolerances inside two copies of
// a circle of radius 0.004, beside a circle of radius 0.0009 round its
// start; the circle's left end lies 1.35 tolerances from the line's end.
void ShortLineInsideCopiesOfACircle(CSearchGraph& g) {
  g.AddLine(Pt(0, 9e-04), Pt(9e-04, 0.003));
  AddCircle(g, 0, 9e-04, 9e-04);
  AddCircle(g, 0.004, 0.004, 0.004);
  AddCircle(g, 0.004, 0.004, 0.004);
}

std::vector<AddedAfterASearch> AddedAfterASearchDrawings() {
  return {
      // A line crossing the circle lands, as a chord, 0.85 tolerances from
      // the short line's end: the face between it and the circle's top
      // leapt 2.19 tolerances from the circle's left end to the chord.
      {"LineAcrossTheCircleLandingBesideTheShortLinesEnd", ShortLineInsideCopiesOfACircle,
       [](CSearchGraph& g) { g.AddLine(Pt(1, 0.999999999999), Pt(0, 9e-04)); }},
      // A circle of radius 0.004 round (0.0009, 0.0009) crosses them there:
      // the face beside its chord leapt 2.07 tolerances across.
      {"CircleCrossingThemBesideTheShortLinesEnd", ShortLineInsideCopiesOfACircle,
       [](CSearchGraph& g) { AddCircle(g, 9e-04, 9e-04, 0.004); }},
  };
}

INSTANTIATE_TEST_SUITE_P(Drawings, AddedAfterASearchTest, ::testing::ValuesIn(AddedAfterASearchDrawings()),
                         [](const ::testing::TestParamInfo<AddedAfterASearch>& info) {
                           return std::string(info.param.name);
                         });

// Four copies of one circle among circles that cross it and a line, all
// meeting within the tolerance: divisions handed on loops divided before
// and went round until the division bound, listing thousands of regions.
// Each loop is divided once, each region listed once.
TEST(SearchPolygons, CopiesOfACircleAtSpreadJunctionsAreDividedOnce) {
  CSearchGraph g;
  g.keepPieceLists = true;
  g.AddLine(Pt(0, 0), Pt(1, 0));
  AddCircle(g, 0.9996, -5e-04, 0.9996);
  AddCircle(g, 0, 0.9996, 0.9996);
  for (int i = 0; i < 4; ++i) AddCircle(g, 0.9996, 0.9996, 0.9996);
  AddCircle(g, 0.9996, 1e-07, 1.0009);
  std::vector<CSearchPolygon> recs;
  g.SearchPolygons(recs);
  EXPECT_EQ(g.GetSearchStatus(), CSearchGraph::SearchStatus::kComplete) << g.GetSearchWork() << " steps";
  std::set<std::vector<const void*>> loops;
  for (const CSearchPolygon& r : recs) {
    std::vector<const void*> ids;
    for (const CGraphCurveParam& q : r.curveParams) {
      ids.insert(ids.end(), {q.curve, q.startPlace, q.endPlace});
    }
    std::sort(ids.begin(), ids.end());
    EXPECT_TRUE(loops.insert(ids).second) << "a region listed twice";
  }
  FreeAll(recs);
}

TEST(SearchPolygons, KeptPieceListsCloseAndFollowTheOuterLoop) {
  CSearchGraph g;
  g.keepPieceLists = true;
  AddSegs(g, Join(Join(Box(0, 0, 10, 10), Box(4, 4, 6, 6)), {{0, 0, 4, 4}}));
  std::vector<CSearchPolygon> recs;
  g.SearchPolygons(recs);
  ASSERT_EQ(recs.size(), 2u);
  for (const CSearchPolygon& r : recs) {
    const std::vector<CGraphCurveParam>& loop = r.curveParams;
    ASSERT_EQ(loop.size(), 4u) << "the line from the corner is no part of a region";
    for (size_t i = 0; i < loop.size(); ++i) {
      const Pt end = loop[i].endPlace->point;
      const Pt nextStart = loop[(i + 1) % loop.size()].startPlace->point;
      EXPECT_LE(std::hypot(end.x - nextStart.x, end.y - nextStart.y), g.GetDistEpsilon());
    }
  }
  // The large square carries the small one as an inner list, walked from
  // outside (clockwise); the small square carries none.
  const CSearchPolygon& large = std::fabs(recs[0].polygon->GetLoop(0)->Area() - 100) < kAreaTol ? recs[0] : recs[1];
  const CSearchPolygon& small = &large == &recs[0] ? recs[1] : recs[0];
  ASSERT_EQ(large.loopCurveParams.size(), 1u);
  EXPECT_EQ(large.loopCurveParams[0].size(), 4u);
  EXPECT_TRUE(small.loopCurveParams.empty());
  FreeAll(recs);
}

TEST(SearchPolygons, PolygonFormAppendsAfterWhatTheVectorHolds) {
  CSearchGraph g;
  AddSegs(g, Join(Box(0, 0, 2, 2), {{0, 0, 2, 2}}));
  std::vector<CPolygon*> polys;
  polys.push_back(nullptr);  // stands for something the caller holds
  g.SearchPolygons(polys);
  ASSERT_EQ(polys.size(), 3u);
  EXPECT_EQ(polys[0], nullptr);
  for (size_t i = 1; i < polys.size(); ++i) {
    ASSERT_NE(polys[i], nullptr);
    EXPECT_NEAR(polys[i]->Area(), 2.0, kAreaTol);
    polys[i]->Free();
  }
}

TEST(SearchPolygons, RecordFormLeavesEarlierRecordsAlone) {
  CSearchGraph g;
  AddSegs(g, Join(Box(0, 0, 10, 10), Box(4, 4, 6, 6)));
  std::vector<CSearchPolygon> recs(1);
  g.SearchPolygons(recs);
  ASSERT_EQ(recs.size(), 3u);
  EXPECT_EQ(recs[0].polygon, nullptr);
  const std::vector<Region> got = Summarise(std::vector<CSearchPolygon>(recs.begin() + 1, recs.end()));
  EXPECT_EQ(Describe(got), Describe({{4, {}}, {100, {4}}}));
  FreeAll(recs);
}

// The progress callback starts at 0, grows by at least its step between
// calls, ends at 1 once, and the share stays readable after the search.
TEST(SearchPolygons, ProgressGrowsFromNothingToTheWhole) {
  CSearchGraph g;
  std::vector<Seg> grid;
  for (int i = 0; i <= 40; ++i) {
    grid.push_back({0, double(i), 40, double(i)});
    grid.push_back({double(i), 0, double(i), 40});
  }
  AddSegs(g, grid);
  std::vector<double> told;
  g.SetProgressCallback([](double share, void* user) { static_cast<std::vector<double>*>(user)->push_back(share); },
                        &told);
  std::vector<CSearchPolygon> recs;
  g.SearchPolygons(recs);
  EXPECT_EQ(recs.size(), 1600u);
  ASSERT_GE(told.size(), 3u);
  EXPECT_EQ(told.front(), 0.0);
  EXPECT_EQ(told.back(), 1.0);
  EXPECT_EQ(std::count(told.begin(), told.end(), 1.0), 1);
  for (size_t i = 1; i < told.size(); ++i) EXPECT_GE(told[i], told[i - 1] + CSearchGraph::kProgressStep) << i;
  // Most of the way is told on the way, not left to the end.
  EXPECT_GT(told[told.size() - 2], 0.9);
  EXPECT_EQ(g.GetSearchProgress(), 1.0);
  FreeAll(recs);

  // Without a callback the share is still kept.
  g.SetProgressCallback(nullptr, nullptr);
  g.SearchPolygons(recs);
  EXPECT_EQ(g.GetSearchProgress(), 1.0);
  FreeAll(recs);
}

// ---- The coedge map ----------------------------------------------------

// Distance from p to the graph curve's kernel curve.
double DistanceTo(CGraphCurve* c, Pt p) {
  qel::CCurve2dMindist q(c->curve, true);
  q.SetQueryPoint(p);
  return q.GetDistance();
}

TEST(SearchPolygons, EveryCoedgeMapsToTheCurveItCameFrom) {
  CSearchGraph g;
  g.fillCoedgeMap = true;
  AddSegs(g, Join(Join(Box(0, 0, 10, 10), {{5, 0, 5, 10}}), Box(1, 1, 2, 2)));
  AddCircle(g, 7.5, 5, 1);
  AddCircle(g, 7.5, 2, 0.5);
  g.AddLine(Pt(7.5, 1), Pt(7.5, 3));
  std::vector<CSearchPolygon> recs;
  g.SearchPolygons(recs);
  ASSERT_EQ(recs.size(), 6u) << Describe(Summarise(recs));

  const std::vector<CGraphCurve*>& curves = *g.GetCurveList();
  const std::set<CGraphCurve*> inGraph(curves.begin(), curves.end());
  std::map<CCoedge*, CGraphCurve*>& map = *g.GetResultPolyCoedgeMap();
  size_t coedges = 0;
  int holes = 0;
  for (const CSearchPolygon& r : recs) {
    holes += r.polygon->LoopCount() - 1;
    for (int i = 0; i < r.polygon->LoopCount(); ++i) {
      CLoop* loop = r.polygon->GetLoop(i);
      for (int k = 0; k < loop->CoedgeCount(); ++k) {
        CCoedge* e = loop->GetCoedge(k);
        ++coedges;
        auto it = map.find(e);
        ASSERT_NE(it, map.end()) << "loop " << i << " coedge " << k;
        ASSERT_EQ(inGraph.count(it->second), 1u);
        // A coedge made of two joined halves of a circle maps to the half
        // its loop meets first, so only the first stretch (last, in a hole,
        // which runs the other way) is sure to lie on the mapped curve.
        CCurve2d* cc = e->GetCurve();
        const double len = cc->EndT() - cc->StartT();
        const Pt nearStart = cc->GetPoint(cc->StartT() + 0.01 * len);
        const Pt nearEnd = cc->GetPoint(cc->EndT() - 0.01 * len);
        const Pt mid = cc->GetPoint(cc->StartT() + 0.5 * len);
        const double tol = g.GetDistEpsilon();
        if (cc->IsClosed()) {
          EXPECT_TRUE(DistanceTo(it->second, nearStart) <= tol || DistanceTo(it->second, nearEnd) <= tol);
        } else {
          EXPECT_LE(DistanceTo(it->second, mid), tol);
        }
      }
    }
  }
  EXPECT_EQ(holes, 3);  // the square's, and each circle's in the half it lies in
  EXPECT_EQ(map.size(), coedges) << "no entry is left over from the islands";
  FreeAll(recs);
}

// ---- Generated drawings ------------------------------------------------

// A point strictly inside the region (farther than the tolerance from its
// boundary), a little to the left of one of its outer coedges; false when
// none is found.
bool InteriorPoint(CSearchGraph& g, CPolygon* p, Pt& out) {
  CLoop* outer = p->GetLoop(0);
  const double size = std::sqrt(std::fabs(outer->Area()));
  const double eps = g.GetDistEpsilon();
  for (double h = 0.5 * size; h > eps; h *= 0.7) {
    for (int k = 0; k < outer->CoedgeCount(); ++k) {
      CCurve2d* c = outer->GetCoedge(k)->GetCurve();
      for (double f : {0.5, 0.25, 0.75}) {
        const double t = c->StartT() + f * (c->EndT() - c->StartT());
        const Pt on = c->GetPoint(t);
        const Pt d = c->GetFirstDer(t);
        const double len = std::hypot(d.x, d.y);
        if (!(len > 0)) continue;
        const Pt q(on.x - h * d.y / len, on.y + h * d.x / len);
        if (g.PolygonContainPoint(p, q)) {
          out = q;
          return true;
        }
      }
    }
  }
  return false;
}

void DrawRandomSegments(CSearchGraph& g, unsigned seed, int n) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> coord(0.0, 10.0);
  for (int i = 0; i < n; ++i) g.AddLine(Pt(coord(rng), coord(rng)), Pt(coord(rng), coord(rng)));
}

void DrawRandomCircles(CSearchGraph& g, unsigned seed, int n) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> coord(0.0, 10.0);
  std::uniform_real_distribution<double> radius(0.3, 2.5);
  for (int i = 0; i < n; ++i) {
    const double x = coord(rng);
    const double y = coord(rng);
    AddCircle(g, x, y, radius(rng));
  }
}

// Junctions of the drawing lie well apart: two places of one curve are at
// one point or at least ten tolerances apart.  Where they are not, a region
// may be thinner than the tolerance (and is dropped), or the regions about
// a junction of three curves meet it at different places, so that the
// regions no longer add up to the last digits.
bool JunctionsAreWellApart(CSearchGraph& g) {
  const double eps = g.GetDistEpsilon();
  const double samePoint = 1e-9;
  for (CGraphCurve* c : *g.GetCurveList()) {
    const std::vector<CGraphPlace*>& places = *c->GetPlaceList();
    for (size_t i = 0; i + 1 < places.size(); ++i) {
      const double d =
          std::hypot(places[i + 1]->point.x - places[i]->point.x, places[i + 1]->point.y - places[i]->point.y);
      if (d > samePoint && d < 10 * eps) return false;
    }
  }
  return true;
}

struct Generated {
  const char* name;
  std::function<void(CSearchGraph&, unsigned)> draw;
};

TEST(SearchPolygons, RegionsOfGeneratedDrawingsTileWhatTheBoundariesEnclose) {
  const std::vector<Generated> drawings = {
      {"RandomSegments", [](CSearchGraph& g, unsigned seed) { DrawRandomSegments(g, seed, 30); }},
      {"ShortRandomSegments",
       [](CSearchGraph& g, unsigned seed) {
         std::mt19937 rng(seed);
         std::uniform_real_distribution<double> coord(0.0, 10.0);
         std::uniform_real_distribution<double> len(1.0, 4.0);
         std::uniform_real_distribution<double> angle(0.0, 2 * kPi);
         for (int i = 0; i < 80; ++i) {
           const Pt a(coord(rng), coord(rng));
           const double l = len(rng);
           const double w = angle(rng);
           g.AddLine(a, Pt(a.x + l * std::cos(w), a.y + l * std::sin(w)));
         }
       }},
      {"RandomCircles", [](CSearchGraph& g, unsigned seed) { DrawRandomCircles(g, seed, 20); }},
      {"RandomCirclesAndSegments",
       [](CSearchGraph& g, unsigned seed) {
         DrawRandomCircles(g, seed, 10);
         DrawRandomSegments(g, seed + 100, 12);
       }},
  };
  constexpr int kDrawingsPerKind = 8;
  for (const Generated& d : drawings) {
    int tested = 0;
    for (unsigned seed = 1; seed <= 20 * kDrawingsPerKind && tested < kDrawingsPerKind; ++seed) {
      SCOPED_TRACE(std::string(d.name) + " seed " + std::to_string(seed));
      CSearchGraph g;
      d.draw(g, seed);
      if (!JunctionsAreWellApart(g)) continue;
      ++tested;
      const double enclosed = EnclosedArea(g);
      std::vector<CSearchPolygon> recs;
      g.SearchPolygons(recs);
      ASSERT_FALSE(recs.empty());
      double net = 0.0;
      for (const CSearchPolygon& r : recs) net += NetArea(r.polygon);
      EXPECT_NEAR(net, enclosed, 1e-9 * enclosed) << recs.size() << " regions";

      // A region may be too thin to hold a point farther than the tolerance
      // from its boundary; every other one gets a sample.
      std::vector<Pt> samples(recs.size());
      std::vector<bool> sampled(recs.size(), false);
      for (size_t i = 0; i < recs.size(); ++i) {
        sampled[i] = InteriorPoint(g, recs[i].polygon, samples[i]);
        CLoop* outer = recs[i].polygon->GetLoop(0);
        if (!sampled[i]) {
          EXPECT_LT(outer->Area() / outer->Perimeter(), g.GetDistEpsilon()) << "region " << i;
        }
      }
      for (size_t i = 0; i < recs.size(); ++i) {
        if (!sampled[i]) continue;
        for (size_t j = 0; j < recs.size(); ++j) {
          if (i == j) continue;
          EXPECT_FALSE(g.PolygonContainPoint(recs[j].polygon, samples[i])) << i << " lies in " << j;
        }
      }
      EXPECT_TRUE(SearchStateIsClear(g));
      FreeAll(recs);
    }
    EXPECT_EQ(tested, kDrawingsPerKind) << d.name;
  }
}

// ---- Peer: arrangement face counts ---------------------------------------

// A rational "a/b" or an integer.
double Rational(const std::string& text) {
  const size_t slash = text.find('/');
  if (slash == std::string::npos) return std::stod(text);
  return std::stod(text.substr(0, slash)) / std::stod(text.substr(slash + 1));
}

// The bounded faces of every segment and polyline case of the peer's
// arrangement tests are the regions: a face with holes is one region.
TEST(SearchPolygons, RegionCountsMatchArrangementFaceCounts) {
  const std::string dir = std::string(QEL_REALDATA_DIR) + "/peer-tests/cgal-arrangement/";
  std::ifstream index(dir + "index.tsv");
  if (!index) GTEST_SKIP() << "no arrangement cases in " << dir;
  std::string line;
  std::getline(index, line);  // header
  int cases = 0;
  while (std::getline(index, line)) {
    std::istringstream row(line);
    std::string kind, file;
    int curves = 0, points = 0, v = 0, e = 0, f = 0, bounded = 0;
    if (!(row >> kind >> file >> curves >> points >> v >> e >> f >> bounded)) continue;
    SCOPED_TRACE(file);
    std::ifstream in(dir + file);
    ASSERT_TRUE(in.good());
    int n = 0;
    in >> n;
    CSearchGraph g;
    for (int i = 0; i < n; ++i) {
      int k = 2;
      if (kind == "polylines") in >> k;
      std::vector<Pt> pts;
      for (int j = 0; j < k; ++j) {
        std::string x, y;
        in >> x >> y;
        pts.push_back(Pt(Rational(x), Rational(y)));
      }
      for (int j = 0; j + 1 < k; ++j) g.AddLine(pts[j], pts[j + 1]);
    }
    ASSERT_FALSE(in.fail());
    std::vector<CSearchPolygon> recs;
    g.SearchPolygons(recs);
    EXPECT_EQ(static_cast<int>(recs.size()), bounded) << Describe(Summarise(recs));
    FreeAll(recs);
    ++cases;
  }
  EXPECT_GT(cases, 0);
}

}  // namespace
}  // namespace qel_test
