#include <qel/qel.h>

#include <cmath>
#include <cstdio>
#include <vector>

// Only the qel/ spellings reach a header: the kernel's folder itself is not
// on the include path.
#if __has_include(<kernel/box2.h>) || __has_include(<box2.h>) || __has_include(<spatial/rtree.h>)
#error "installed headers are reachable without the qel/ prefix"
#endif

int main() {
  qel::CLine2d* line = new qel::CLine2d(qel::CVec2<double>(0, 0), qel::CVec2<double>(3, 4));
  const bool lineOk = line->Length() == 5.0;
  line->Free();

  // A square split by its diagonal: two regions of area 50.
  qel::CSearchGraph graph;
  const qel::CVec2<double> c[4] = {qel::CVec2<double>(0, 0), qel::CVec2<double>(10, 0), qel::CVec2<double>(10, 10),
                                   qel::CVec2<double>(0, 10)};
  for (int i = 0; i < 4; ++i) graph.AddLine(c[i], c[(i + 1) % 4]);
  graph.AddLine(c[0], c[2]);
  std::vector<qel::CSearchPolygon> all;
  graph.SearchPolygons(all);
  bool searchOk = all.size() == 2;
  for (qel::CSearchPolygon& r : all) {
    searchOk = searchOk && std::fabs(r.polygon->Area() - 50.0) < 1e-9;
    r.Free();
  }

  const bool ok = lineOk && searchOk;
  std::printf("qel %s: %s\n", qel::GetVersionString(), ok ? "ok" : "wrong");
  return ok ? 0 : 1;
}
