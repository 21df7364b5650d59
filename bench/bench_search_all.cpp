// All-regions search on drawings that grow: a K x K grid of lines
// ((K-1)^2 cells), random segments at a fixed density (one large tangled
// group and many small ones), random circles at a fixed density and copies
// of one line (junctions of as many curves as there are copies), such
// copies through a circle (dead ends at every copy's ends), copies of one
// circle crossed by a line or by copies of another, copies of a circle
// within the repair's reach, and separate squares (as many islands as
// regions).  The graph is built once per size; each iteration is one
// search, releasing the polygons it returns.  The
// FirstSearch rows draw the graph afresh for each iteration and time its
// first search, which repairs the places first.  "s_per_region" is the
// time of one search divided by the number of regions it found.
// "held_B_per_region" is the heap the returned records hold per region
// (read with mallinfo2 before they are released); the ...KeepingPieces
// variants keep the piece lists, whose spare capacity it shows.
// peakRSS_MiB is the process's peak so far.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "qel/kernel/kernel.h"
#include "bench_memory.h"
#include "qel/search_graph.h"

namespace {

using qel::CSearchGraph;
using qel::CSearchPolygon;
using Pt = qel::CVec2<double>;

using qel::kPi;

// K horizontal and K vertical lines one unit apart, each overshooting the
// grid by half a unit at both ends.
void DrawGrid(CSearchGraph& g, int k) {
  for (int i = 0; i < k; ++i) {
    g.AddLine(Pt(-0.5, i), Pt(k - 0.5, i));
    g.AddLine(Pt(i, -0.5), Pt(i, k - 0.5));
  }
}

// n segments of length 0.5 to 3 at random places and angles in a square
// whose area grows with n (one segment per unit of area), so that a segment
// meets about as many others at every size.
void DrawRandomSegments(CSearchGraph& g, int n) {
  std::mt19937 rng(2024);
  const double side = std::sqrt(static_cast<double>(n));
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

// n circles of radius 0.3 to 1.5 at random places in a square whose area
// grows with n.
void DrawRandomCircles(CSearchGraph& g, int n) {
  std::mt19937 rng(7);
  const double side = 2.0 * std::sqrt(static_cast<double>(n));
  std::uniform_real_distribution<double> coord(0.0, side);
  std::uniform_real_distribution<double> radius(0.3, 1.5);
  for (int i = 0; i < n; ++i) {
    const double x = coord(rng);
    const double y = coord(rng);
    g.AddCurve(new qel::CArc2d(Pt(x, y), radius(rng)), false);
  }
}

using qel_bench::HeapInUse;
using qel_bench::PeakRssMiB;

template <class Draw>
void RunSearch(benchmark::State& state, Draw draw, bool keepPieces = false) {
  const int n = static_cast<int>(state.range(0));
  CSearchGraph g;
  g.keepPieceLists = keepPieces;
  draw(g, n);
  size_t found = 0;
  double held = 0;
  for (auto _ : state) {
    const size_t before = HeapInUse();
    std::vector<CSearchPolygon> recs;
    g.SearchPolygons(recs);
    found = recs.size();
    state.PauseTiming();
    held = static_cast<double>(HeapInUse() - before);
    state.ResumeTiming();
    for (CSearchPolygon& r : recs) r.Free();
  }
  state.counters["held_B_per_region"] = found ? held / static_cast<double>(found) : 0.0;
  state.counters["peakRSS_MiB"] = PeakRssMiB();
  if (g.GetSearchStatus() != CSearchGraph::SearchStatus::kComplete) state.SkipWithError("stopped at the work bound");
  // How close to its bound the search came.
  state.counters["work_share"] =
      static_cast<double>(g.GetSearchWork()) / static_cast<double>(std::max<int64_t>(g.GetSearchWorkBound(), 1));
  state.counters["regions"] = static_cast<double>(found);
  state.counters["curves"] = static_cast<double>(g.GetCurveCount());
  state.counters["s_per_region"] = benchmark::Counter(
      static_cast<double>(found), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetComplexityN(static_cast<int64_t>(found));
}

// n copies of one line: every curve overlaps every other, so that each end
// is a junction of n curves.
void DrawCopiesOfOneLine(CSearchGraph& g, int n) {
  for (int i = 0; i < n; ++i) g.AddLine(Pt(0, 0), Pt(1, 1));
}

// n copies of a line from a circle's centre out through the circle: every
// copy runs out of the circle to a dead end and in to another, and the
// circle is crossed where all of them cross it.
void DrawCopiesThroughCircle(CSearchGraph& g, int n) {
  g.AddCurve(new qel::CArc2d(Pt(0, 0), 1.0), false);
  for (int i = 0; i < n; ++i) g.AddLine(Pt(0, 0), Pt(1, 1));
}

// n copies of one circle with a line across it: both ends of every half
// circle are a junction of 2n curves, and the line crosses all the copies at
// two more.
void DrawCopiesOfOneCircle(CSearchGraph& g, int n) {
  for (int i = 0; i < n; ++i) g.AddCurve(new qel::CArc2d(Pt(0, 0), 1.0), false);
  g.AddLine(Pt(-2, 0.5), Pt(2, 0.5));
}

// n copies of a circle four tolerances in radius, each drawn as two half
// circles, with a line across it: the whole circle lies within the reach of
// the place repair, so that every place of a copy pairs with nearly every
// other place of it.
void DrawCopiesOfOneSmallCircle(CSearchGraph& g, int n) {
  const double r = 4.0 * g.GetDistEpsilon();
  for (int i = 0; i < n; ++i) {
    g.AddCurve(new qel::CArc2d(Pt(r, r), r, 0.0, kPi), false);
    g.AddCurve(new qel::CArc2d(Pt(r, r), r, kPi, 2.0 * kPi), false);
  }
  g.AddLine(Pt(0, 0), Pt(0, 2.5 * r));
}

// n copies of one circle crossed by two lines, with a line tangent at the
// half circles' shared end and one leaving from it: the copies meet along
// their contact at each crossing, and the line's end touches every copy at
// the junction of their ends.
void DrawCopiesOfOneCircleCrossed(CSearchGraph& g, int n) {
  DrawCopiesOfOneCircle(g, n);
  g.AddLine(Pt(0.3, -2), Pt(0.3, 2));
  g.AddLine(Pt(1, -1), Pt(1, 1));
  g.AddLine(Pt(1, 0), Pt(0, -1.5));
}

// n copies of one circle crossed by two copies of another: at each of the
// two crossings every pair of copies of the first lacks a crossing of its
// own, and the repair adds one for each, n^2 in all.
void DrawCopiesOfOneCircleThroughCopies(CSearchGraph& g, int n) {
  for (int i = 0; i < n; ++i) g.AddCurve(new qel::CArc2d(Pt(0, 0), 1.0), false);
  for (int i = 0; i < 2; ++i) g.AddCurve(new qel::CArc2d(Pt(0, -1), 1.0), false);
}

// As RunSearch, but each iteration searches a graph drawn afresh, so that
// the repair of the places before the first search is timed with it (the
// drawing is not).
template <class Draw>
void RunFirstSearch(benchmark::State& state, Draw draw) {
  const int n = static_cast<int>(state.range(0));
  size_t found = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CSearchGraph g;
    draw(g, n);
    state.ResumeTiming();
    std::vector<CSearchPolygon> recs;
    g.SearchPolygons(recs);
    found = recs.size();
    for (CSearchPolygon& r : recs) r.Free();
    state.PauseTiming();
    if (g.GetSearchStatus() != CSearchGraph::SearchStatus::kComplete) state.SkipWithError("stopped at the work bound");
    state.counters["curves"] = static_cast<double>(g.GetCurveCount());
    g.Clear();
    state.ResumeTiming();
  }
  state.counters["regions"] = static_cast<double>(found);
}

// K x K separate unit squares two units apart: as many groups, and as many
// islands to match with regions, as squares.
void DrawSeparateSquares(CSearchGraph& g, int k) {
  for (int i = 0; i < k; ++i) {
    for (int j = 0; j < k; ++j) {
      const double x = 3.0 * i;
      const double y = 3.0 * j;
      g.AddLine(Pt(x, y), Pt(x + 1, y));
      g.AddLine(Pt(x + 1, y), Pt(x + 1, y + 1));
      g.AddLine(Pt(x + 1, y + 1), Pt(x, y + 1));
      g.AddLine(Pt(x, y + 1), Pt(x, y));
    }
  }
}

void BM_SearchAllGrid(benchmark::State& state) { RunSearch(state, DrawGrid); }
void BM_SearchAllSeparateSquares(benchmark::State& state) { RunSearch(state, DrawSeparateSquares); }
void BM_SearchAllCopiesOfOneLine(benchmark::State& state) { RunSearch(state, DrawCopiesOfOneLine); }
void BM_SearchAllCopiesThroughCircle(benchmark::State& state) { RunSearch(state, DrawCopiesThroughCircle); }
void BM_SearchAllCopiesOfOneCircle(benchmark::State& state) { RunSearch(state, DrawCopiesOfOneCircle); }
void BM_FirstSearchAllCopiesOfOneCircle(benchmark::State& state) { RunFirstSearch(state, DrawCopiesOfOneCircle); }
void BM_FirstSearchAllCopiesOfOneSmallCircle(benchmark::State& state) {
  RunFirstSearch(state, DrawCopiesOfOneSmallCircle);
}
void BM_FirstSearchAllCopiesOfOneCircleCrossed(benchmark::State& state) {
  RunFirstSearch(state, DrawCopiesOfOneCircleCrossed);
}
void BM_FirstSearchAllCopiesOfOneCircleThroughCopies(benchmark::State& state) {
  RunFirstSearch(state, DrawCopiesOfOneCircleThroughCopies);
}
void BM_SearchAllRandomSegments(benchmark::State& state) { RunSearch(state, DrawRandomSegments); }
void BM_SearchAllRandomCircles(benchmark::State& state) { RunSearch(state, DrawRandomCircles); }
void BM_SearchAllGridKeepingPieces(benchmark::State& state) { RunSearch(state, DrawGrid, true); }

// 33 and 550 lines each way bound the growth range: about 10^3 and 3·10^5 cells.
BENCHMARK(BM_SearchAllGrid)->Arg(10)->Arg(33)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Arg(550)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchAllGridKeepingPieces)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchAllRandomSegments)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchAllRandomCircles)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchAllSeparateSquares)->Arg(50)->Arg(150)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchAllCopiesOfOneLine)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchAllCopiesThroughCircle)->Arg(20)->Arg(40)->Arg(80)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchAllCopiesOfOneCircle)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstSearchAllCopiesOfOneCircle)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstSearchAllCopiesOfOneSmallCircle)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstSearchAllCopiesOfOneCircleCrossed)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstSearchAllCopiesOfOneCircleThroughCopies)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
