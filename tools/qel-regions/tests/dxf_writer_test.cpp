#include "dxf_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dxf_groups.h"
#include "dxf_reader.h"
#include "qel/kernel/arc2d.h"
#include "qel/kernel/coedge_list.h"
#include "qel/kernel/ellip_arc2d.h"
#include "qel/kernel/line2d.h"
#include "region_fixture.h"

namespace qel_regions {
namespace {

using qel::CVec2;
using qel::kPi;

constexpr double kDegree = kPi / 180.0;
constexpr double kPointTol = 1e-9;
// Samples per edge for the areas of the paths read back.
constexpr int kSamples = 4096;

// A 20 x 10 plate with a tilted slot hole: two lines and two half
// circles, the hole running clockwise, so its arcs run clockwise too.
qel::CPolygon* PlateWithSlot() {
  auto* outer = new qel::CLoop();
  const CVec2<double> corners[] = {{0, 0}, {20, 0}, {20, 10}, {0, 10}};
  for (int i = 0; i < 4; ++i) outer->AddCurve(new qel::CLine2d(corners[i], corners[(i + 1) % 4]));
  const double tilt = 30 * kDegree;
  const CVec2<double> d(std::cos(tilt), std::sin(tilt)), n = d.Perp(), m(10, 5);
  const CVec2<double> c1 = m - d * 3.0, c2 = m + d * 3.0;
  auto* hole = new qel::CLoop();
  hole->AddCurve(new qel::CLine2d(c1 - n, c2 - n));
  hole->AddCurve(new qel::CArc2d(c2, 1.0, tilt - kPi / 2, tilt + kPi / 2, true));
  hole->AddCurve(new qel::CLine2d(c2 + n, c1 + n));
  hole->AddCurve(new qel::CArc2d(c1, 1.0, tilt + kPi / 2, tilt + 3 * kPi / 2, true));
  hole->Reverse();
  auto* p = new qel::CPolygon();
  p->AddLoop(outer, true);
  p->AddLoop(hole, true);
  return p;
}

// A region cut off a tilted ellipse by a chord: the elliptic arc runs
// between eccentric angles that are no multiple of a quarter turn, where
// true and eccentric angles differ.
qel::CPolygon* TiltedEllipseCap(bool ccw) {
  const CVec2<double> major(4.0 * std::cos(30 * kDegree), 4.0 * std::sin(30 * kDegree));
  auto* arc = ccw ? new qel::CEllipArc2d(CVec2<double>(1, 2), major, 0.4, 0.3, 2.4, true)
                  : new qel::CEllipArc2d(CVec2<double>(1, 2), major, 0.4, 2.4, 0.3, false);
  auto* loop = new qel::CLoop();
  loop->AddCurve(arc);
  loop->AddCurve(new qel::CLine2d(arc->EndPoint(), arc->StartPoint()));
  if (!ccw) loop->Reverse();  // anticlockwise again, the arc now clockwise
  auto* p = new qel::CPolygon();
  p->AddLoop(loop, true);
  return p;
}

std::vector<DxfGroup> Split(const std::string& text) {
  DxfGroupList list;
  ReadError error;
  EXPECT_TRUE(SplitDxfGroups(text, list, error)) << error.Text();
  return list.groups;
}

double Number(const DxfGroup& g) { return std::stod(std::string(g.value)); }

// An edge of a HATCH boundary path as a reader sees it: its points from
// start to end, a clockwise edge's angles mirrored back.
struct ReadEdge {
  std::vector<CVec2<double>> points;
};

// Reads the edge whose type group is groups[i]; returns the index after it.
size_t ReadHatchEdge(const std::vector<DxfGroup>& g, size_t i, ReadEdge& edge) {
  const int type = std::stoi(std::string(g[i].value));
  std::map<int, double> v;
  size_t j = i + 1;
  for (; j < g.size() && g[j].code != 72 && g[j].code != 97; ++j) v[g[j].code] = Number(g[j]);
  if (type == 1) {
    edge.points = {CVec2<double>(v[10], v[20]), CVec2<double>(v[11], v[21])};
    return j;
  }
  const bool ccw = v[73] != 0.0;
  const double sense = ccw ? 1.0 : -1.0;
  double a0 = v[50] * kDegree, a1 = v[51] * kDegree;
  if (a1 <= a0) a1 += 2.0 * kPi;
  const CVec2<double> c(v[10], v[20]);
  for (int k = 0; k <= kSamples; ++k) {
    const double a = sense * (a0 + (a1 - a0) * k / kSamples);
    if (type == 2) {
      edge.points.push_back(c + CVec2<double>(std::cos(a), std::sin(a)) * v[40]);
    } else {
      // A true angle from the major axis, to the point of the ellipse there.
      const CVec2<double> u(v[11], v[21]);
      const double ratio = v[40];
      const double phi = std::atan2(std::sin(a), ratio * std::cos(a));
      edge.points.push_back(c + u * std::cos(phi) + u.Perp() * (ratio * std::sin(phi)));
    }
  }
  return j;
}

double Shoelace(const std::vector<CVec2<double>>& pts) {
  double twice = 0.0;
  for (size_t k = 0; k < pts.size(); ++k) twice += pts[k].Cross(pts[(k + 1) % pts.size()]);
  return twice / 2.0;
}

// Every HATCH of the text, as its paths of edges, and each path's flag.
struct ReadHatch {
  std::vector<std::vector<ReadEdge>> paths;
  std::vector<int> flags;
  std::string layer;
};

std::vector<ReadHatch> Hatches(const std::vector<DxfGroup>& g) {
  std::vector<ReadHatch> hatches;
  for (size_t i = 0; i < g.size(); ++i) {
    if (g[i].code == 0 && g[i].value == "HATCH") {
      hatches.emplace_back();
    } else if (hatches.empty() || g[i].code == 0) {
      continue;
    } else if (g[i].code == 8) {
      hatches.back().layer = std::string(g[i].value);
    } else if (g[i].code == 92) {
      hatches.back().flags.push_back(std::stoi(std::string(g[i].value)));
      hatches.back().paths.emplace_back();
    } else if (g[i].code == 72) {
      ReadEdge e;
      i = ReadHatchEdge(g, i, e) - 1;
      hatches.back().paths.back().push_back(e);
    }
  }
  return hatches;
}

struct WriterCase {
  const char* name;
  std::function<qel::CPolygon*()> make;
};

TEST(DxfWriter, HatchPathsAndPolylinesKeepEveryLoopsEdgesSenseAndArea) {
  const WriterCase cases[] = {
      {"square with round hole", qel_regions_test::SquareWithRoundHole},
      {"clockwise slot hole", PlateWithSlot},
      {"tilted elliptic cap", [] { return TiltedEllipseCap(true); }},
      {"tilted elliptic cap, arc clockwise", [] { return TiltedEllipseCap(false); }},
  };
  for (const WriterCase& c : cases) {
    RegionResult result;
    result.tolerance = 1e-3;
    result.polygons.push_back(c.make());
    const qel::CPolygon& p = *result.polygons[0];
    std::ostringstream os;
    WriteRegionsDxf(os, result, true);

    const std::vector<ReadHatch> hatches = Hatches(Split(os.str()));
    ASSERT_EQ(hatches.size(), 1u) << c.name;
    const ReadHatch& h = hatches[0];
    EXPECT_EQ(h.layer, "qel-all");
    ASSERT_EQ(static_cast<int>(h.paths.size()), p.LoopCount()) << c.name;
    for (int l = 0; l < p.LoopCount(); ++l) {
      const qel::CLoop& loop = *p.GetLoop(l);
      EXPECT_EQ(h.flags[l], l == 0 ? 1 : 0) << c.name << " loop " << l;
      const std::vector<ReadEdge>& edges = h.paths[l];
      ASSERT_EQ(static_cast<int>(edges.size()), loop.CoedgeCount()) << c.name << " loop " << l;
      std::vector<CVec2<double>> all;
      for (size_t k = 0; k < edges.size(); ++k) {
        const qel::CCurve2d* curve = loop.GetCoedge(static_cast<int>(k))->GetCurve();
        EXPECT_LT((edges[k].points.front() - curve->StartPoint()).Length(), kPointTol) << c.name << " edge " << k;
        EXPECT_LT((edges[k].points.back() - curve->EndPoint()).Length(), kPointTol) << c.name << " edge " << k;
        all.insert(all.end(), edges[k].points.begin(), edges[k].points.end() - 1);
      }
      // The area tells an arc from the rest of its circle.
      EXPECT_NEAR(Shoelace(all), loop.Area(), 1e-5 * std::fabs(loop.Area())) << c.name << " loop " << l;
    }

    // The polylines read back as the loops, elliptic arcs as chords within
    // the tolerance; the hatch is skipped by the reader.
    Drawing back;
    ReadError error;
    ASSERT_TRUE(ReadDxf(os.str(), back, error)) << error.Text();
    EXPECT_EQ(back.SkippedCount(), 1) << c.name;
    // Each polyline's curves come in order; a loop ends where it began.
    const std::vector<qel::CCurve2d*>& curves = back.Curves();
    double area = 0.0;
    int loopIndex = 0;
    for (size_t begin = 0, k = 0; k < curves.size(); ++k) {
      if ((curves[k]->EndPoint() - curves[begin]->StartPoint()).Length() > kPointTol) continue;
      auto* readLoop = new qel::CLoop();
      for (size_t m = begin; m <= k; ++m) readLoop->AddCurve(curves[m]->Clone());
      begin = k + 1;
      ASSERT_LT(loopIndex, p.LoopCount()) << c.name;
      const qel::CLoop& loop = *p.GetLoop(loopIndex++);
      EXPECT_NEAR(readLoop->Area(), loop.Area(), result.tolerance * loop.Perimeter()) << c.name;
      area += readLoop->Area();
      readLoop->Unref();
    }
    EXPECT_EQ(loopIndex, p.LoopCount()) << c.name;
    EXPECT_NEAR(area, p.Area(), 1e-2) << c.name;
  }
}

TEST(DxfWriter, FileHoldsTheSectionsTablesAndHandlesAStrictReaderWants) {
  RegionResult result;
  result.mode = SearchMode::kPick;
  result.polygons.push_back(PlateWithSlot());
  result.polygons.push_back(qel_regions_test::SquareWithRoundHole());
  result.picks.push_back(PickOutcome{CVec2<double>(1, 1), 1, {}, {}});
  std::ostringstream os;
  WriteRegionsDxf(os, result, true);
  const std::string text = os.str();  // the groups point into it
  const std::vector<DxfGroup> g = Split(text);
  ASSERT_GT(g.size(), 4u);

  std::vector<std::string> sections, tables, entities;
  std::set<std::string> handles;
  std::vector<std::string> owners;
  std::string seed, version;
  for (size_t i = 0; i + 1 < g.size(); ++i) {
    const std::string v(g[i].value);
    if (g[i].code == 0 && v == "SECTION") sections.push_back(std::string(g[i + 1].value));
    if (g[i].code == 0 && v == "TABLE") tables.push_back(std::string(g[i + 1].value));
    if (g[i].code == 0 && sections.back() == "ENTITIES" && v != "SECTION" && v != "ENDSEC") entities.push_back(v);
    if (g[i].code == 9 && v == "$HANDSEED") seed = std::string(g[i + 1].value);
    if (g[i].code == 9 && v == "$ACADVER") version = std::string(g[i + 1].value);
    if ((g[i].code == 5 || g[i].code == 105) && sections.back() != "HEADER") {
      EXPECT_TRUE(handles.insert(v).second) << "handle " << v << " twice";
    }
    if (g[i].code == 330 || g[i].code == 350) owners.push_back(v);
  }
  EXPECT_EQ(version, "AC1015");
  EXPECT_EQ(sections, (std::vector<std::string>{"HEADER", "CLASSES", "TABLES", "BLOCKS", "ENTITIES", "OBJECTS"}));
  EXPECT_EQ(tables, (std::vector<std::string>{"VPORT", "LTYPE", "LAYER", "STYLE", "VIEW", "UCS", "APPID", "DIMSTYLE",
                                              "BLOCK_RECORD"}));
  EXPECT_EQ(entities, (std::vector<std::string>{"HATCH", "LWPOLYLINE", "LWPOLYLINE", "HATCH", "LWPOLYLINE",
                                                "LWPOLYLINE"}));
  EXPECT_EQ(g.back().value, "EOF");
  for (const std::string& o : owners) EXPECT_TRUE(o == "0" || handles.count(o)) << "owner " << o << " unknown";
  // The seed lies beyond every handle in use.
  for (const std::string& h : handles) EXPECT_LT(std::stoul(h, nullptr, 16), std::stoul(seed, nullptr, 16)) << h;
  EXPECT_NE(text.find("\nqel-pick\n"), std::string::npos);
  EXPECT_NE(text.find("\n*Model_Space\n"), std::string::npos);
  EXPECT_NE(text.find("\n*Paper_Space\n"), std::string::npos);
}

}  // namespace
}  // namespace qel_regions
