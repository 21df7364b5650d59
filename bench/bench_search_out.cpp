// Outer boundary search on drawings that grow: n separate small squares
// (n boundaries, all kept), and n random segments at a fixed density (one
// large tangled group and many small ones), and n copies of a line out
// through a circle (n dead ends at one junction).  The graph is built once per
// size; each iteration is one search, releasing the polygons it returns.
// Copies of one circle crossed by a line make junctions of many curves.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "qel/kernel/kernel.h"
#include "qel/search_graph.h"

namespace {

using qel::CSearchGraph;
using qel::CSearchPolygon;
using Pt = qel::CVec2<double>;

using qel::kPi;

// n unit squares on a grid with gaps of one unit.
void DrawSquares(CSearchGraph& g, int n) {
  const int perRow = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  for (int i = 0; i < n; ++i) {
    const double x = 2.0 * (i % perRow);
    const double y = 2.0 * (i / perRow);
    g.AddLine(Pt(x, y), Pt(x + 1, y));
    g.AddLine(Pt(x + 1, y), Pt(x + 1, y + 1));
    g.AddLine(Pt(x + 1, y + 1), Pt(x, y + 1));
    g.AddLine(Pt(x, y + 1), Pt(x, y));
  }
}

// n segments of length 0.5 to 3 at random places and angles in a square
// whose area grows with n, so that a segment meets about as many others at
// every size.
void DrawRandomSegments(CSearchGraph& g, int n) {
  std::mt19937 rng(2024);
  const double side = 2.0 * std::sqrt(static_cast<double>(n));
  std::uniform_real_distribution<double> coord(0.0, side);
  std::uniform_real_distribution<double> len(0.5, 3.0);
  std::uniform_real_distribution<double> angle(0.0, 2 * kPi);
  for (int i = 0; i < n; ++i) {
    const Pt a(coord(rng), coord(rng));
    const double l = len(rng);
    const double w = angle(rng);
    g.AddLine(a, Pt(a.x + l * std::cos(w), a.y + l * std::sin(w)));
  }
}

// n copies of a line from a circle's centre out through the circle.
void DrawCopiesThroughCircle(CSearchGraph& g, int n) {
  g.AddCurve(new qel::CArc2d(Pt(0, 0), 1.0), false);
  for (int i = 0; i < n; ++i) g.AddLine(Pt(0, 0), Pt(1, 1));
}

// n copies of one circle with a line across it: junctions of 2n half
// circles, where the boundary's joints close every copy's branch in turn.
void DrawCopiesOfOneCircle(CSearchGraph& g, int n) {
  for (int i = 0; i < n; ++i) g.AddCurve(new qel::CArc2d(Pt(0, 0), 1.0), false);
  g.AddLine(Pt(-2, 0.5), Pt(2, 0.5));
}

template <class Draw>
void RunSearch(benchmark::State& state, Draw draw) {
  const int n = static_cast<int>(state.range(0));
  CSearchGraph g;
  draw(g, n);
  size_t found = 0;
  for (auto _ : state) {
    std::vector<CSearchPolygon> recs;
    g.SearchOutPolygons(recs);
    found = recs.size();
    for (CSearchPolygon& r : recs) r.Free();
  }
  state.counters["boundaries"] = static_cast<double>(found);
  state.counters["curves"] = static_cast<double>(g.GetCurveCount());
  state.SetComplexityN(n);
}

void BM_SearchOutSeparateSquares(benchmark::State& state) { RunSearch(state, DrawSquares); }
void BM_SearchOutRandomSegments(benchmark::State& state) { RunSearch(state, DrawRandomSegments); }
void BM_SearchOutCopiesThroughCircle(benchmark::State& state) { RunSearch(state, DrawCopiesThroughCircle); }
void BM_SearchOutCopiesOfOneCircle(benchmark::State& state) { RunSearch(state, DrawCopiesOfOneCircle); }

BENCHMARK(BM_SearchOutSeparateSquares)
    ->RangeMultiplier(10)
    ->Range(10, 10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oAuto);
BENCHMARK(BM_SearchOutRandomSegments)
    ->RangeMultiplier(10)
    ->Range(100, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oAuto);
BENCHMARK(BM_SearchOutCopiesThroughCircle)->Arg(20)->Arg(40)->Arg(80)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchOutCopiesOfOneCircle)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
