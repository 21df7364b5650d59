// Gaps in a real drawing: the penguin's body is drawn with gaps of 0.01-0.05
// between its arcs and closes only when they are bridged.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "drawing_file.h"
#include "qel/kernel/polygon.h"
#include "qel/search_graph.h"

namespace qel_regions {
namespace {

struct Regions {
  std::vector<double> areas;
  std::size_t outerBoundaries = 0;
};

Regions Search(const Drawing& d, double gap) {
  Regions r;
  for (const bool outer : {false, true}) {
    qel::CSearchGraph g;
    g.SetGapTolerance(gap);
    for (const qel::CCurve2d* c : d.Curves()) g.AddCurve(c->Clone(), false);
    std::vector<qel::CPolygon*> polygons;
    if (outer) {
      g.SearchOutPolygons(polygons);
      r.outerBoundaries = polygons.size();
    } else {
      g.SearchPolygons(polygons);
      for (qel::CPolygon* p : polygons) r.areas.push_back(p->Area());
    }
    for (qel::CPolygon*& p : polygons) g.FreePolygon(p);
  }
  return r;
}

double Largest(const Regions& r) {
  double largest = 0.0;
  for (double a : r.areas) largest = std::max(largest, a);
  return largest;
}

TEST(RealDrawingGaps, PenguinBodyClosesOnceItsGapsAreBridged) {
  const std::filesystem::path path = std::filesystem::path(QEL_REALDATA_DIR) / "dxf" / "LibreCAD--LibreCAD" / "tux.dxf";
  Drawing drawing;
  ReadError error;
  if (!ReadDrawingFile(path.string(), drawing, error)) GTEST_SKIP() << path << ": " << error.Text();
  // Without bridges the body is open: only the feet and the face close.
  const Regions open = Search(drawing, 0.0);
  EXPECT_LT(Largest(open), 100.0);
  EXPECT_EQ(open.outerBoundaries, 2u);
  // Bridged, the whole penguin is one group and its body a region (with
  // the face as its hole) of about 277 square units.
  const Regions bridged = Search(drawing, 0.05);
  EXPECT_EQ(bridged.outerBoundaries, 1u);
  EXPECT_NEAR(Largest(bridged), 277.3, 0.1);
  EXPECT_GT(bridged.areas.size(), open.areas.size());
}

}  // namespace
}  // namespace qel_regions
