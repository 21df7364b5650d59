// A drawing built in code: a square with a diagonal and a circle inside.
// Prints the region around a pick point and every region of the drawing.
#include <cstdio>
#include <vector>

#include "qel/qel.h"

using namespace qel;

int main() {
  CSearchGraph graph;
  const CVec2<double> c[4] = {CVec2<double>(0, 0), CVec2<double>(10, 0), CVec2<double>(10, 10),
                              CVec2<double>(0, 10)};
  for (int i = 0; i < 4; ++i) graph.AddLine(c[i], c[(i + 1) % 4]);
  graph.AddLine(c[0], c[2]);                                 // the diagonal
  graph.AddCurve(new CArc2d(CVec2<double>(7, 3), 1.0), false);  // an island below it

  CSearchPolygon region;
  if (graph.SearchPolygon(CVec2<double>(9, 1), region)) {
    std::printf("region around (9, 1): %d loops, area %.12g\n", region.polygon->LoopCount(),
                region.polygon->Area());
    region.Free();
  }

  std::vector<CSearchPolygon> all;
  graph.SearchPolygons(all);
  std::printf("%zu regions\n", all.size());
  for (CSearchPolygon& r : all) {
    std::printf("  %d loops, area %.12g\n", r.polygon->LoopCount(), r.polygon->Area());
    r.Free();
  }
  return 0;
}
