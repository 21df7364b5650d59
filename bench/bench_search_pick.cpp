// The region around a pick point on drawings that grow: an n x n grid of
// lines (every pick lands in one cell), and n random segments at a fixed
// density (picks land in small faces, in the large faces around tangled
// groups, or on nothing), and n copies of a line out through a circle.  The
// graph is built once per size; each iteration is one search at the next of
// a fixed list of random points, releasing the polygon it returns.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

#include "qel/kernel/kernel.h"
#include "qel/search_graph.h"

namespace {

using qel::CSearchGraph;
using qel::CSearchPolygon;
using Pt = qel::CVec2<double>;

using qel::kPi;
constexpr int kPickCount = 256;

// n + 1 horizontal and n + 1 vertical lines of length n: n x n unit cells.
void DrawGrid(CSearchGraph& g, int n) {
  for (int i = 0; i <= n; ++i) {
    g.AddLine(Pt(0, i), Pt(n, i));
    g.AddLine(Pt(i, 0), Pt(i, n));
  }
}

// Random points strictly inside cells of the grid.
std::vector<Pt> GridPicks(int n) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> cell(0, n - 1);
  std::uniform_real_distribution<double> within(0.1, 0.9);
  std::vector<Pt> picks;
  for (int i = 0; i < kPickCount; ++i) picks.emplace_back(cell(rng) + within(rng), cell(rng) + within(rng));
  return picks;
}

// A segment meets about four others, so that most of the square is cut
// into faces, at every size.
double RandomSide(int n) { return std::sqrt(static_cast<double>(n)); }

// n segments of length 1 to 4 at random places and angles in a square
// whose area grows with n.
void DrawRandomSegments(CSearchGraph& g, int n) {
  std::mt19937 rng(2024);
  std::uniform_real_distribution<double> coord(0.0, RandomSide(n));
  std::uniform_real_distribution<double> len(1.0, 4.0);
  std::uniform_real_distribution<double> angle(0.0, 2 * kPi);
  for (int i = 0; i < n; ++i) {
    const Pt a(coord(rng), coord(rng));
    const double l = len(rng);
    const double w = angle(rng);
    g.AddLine(a, Pt(a.x + l * std::cos(w), a.y + l * std::sin(w)));
  }
}

std::vector<Pt> RandomPicks(int n) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> coord(0.0, RandomSide(n));
  std::vector<Pt> picks;
  for (int i = 0; i < kPickCount; ++i) picks.emplace_back(coord(rng), coord(rng));
  return picks;
}

template <class Draw, class Picks>
void RunPicks(benchmark::State& state, Draw draw, Picks makePicks) {
  const int n = static_cast<int>(state.range(0));
  CSearchGraph g;
  draw(g, n);
  const std::vector<Pt> picks = makePicks(n);
  // The share of the picks that find a region, and the mean size of what
  // they find.
  int found = 0;
  int coedges = 0;
  for (const Pt& p : picks) {
    CSearchPolygon rec;
    if (g.SearchPolygon(p, rec)) {
      ++found;
      for (int i = 0; i < rec.polygon->LoopCount(); ++i) coedges += rec.polygon->GetLoop(i)->CoedgeCount();
    }
    rec.Free();
  }
  std::size_t next = 0;
  for (auto _ : state) {
    CSearchPolygon rec;
    benchmark::DoNotOptimize(g.SearchPolygon(picks[next], rec));
    rec.Free();
    next = (next + 1) % picks.size();
  }
  state.counters["found%"] = 100.0 * found / static_cast<double>(picks.size());
  state.counters["coedges"] = found ? static_cast<double>(coedges) / found : 0.0;
  state.counters["curves"] = static_cast<double>(g.GetCurveCount());
  state.SetComplexityN(n);
}

void BM_SearchPickGrid(benchmark::State& state) { RunPicks(state, DrawGrid, GridPicks); }
void BM_SearchPickRandomSegments(benchmark::State& state) { RunPicks(state, DrawRandomSegments, RandomPicks); }

// n copies of a line from a circle's centre out through it, picked on the
// line (range 1 = 0) or just beside it (range 1 = 1): every copy lies under
// the probe at the same height, and a walk from any of them runs into the
// dead ends at the copies' ends.
void BM_SearchPickCopiesThroughCircle(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const bool beside = state.range(1) != 0;
  CSearchGraph g;
  g.AddCurve(new qel::CArc2d(Pt(0, 0), 1.0), false);
  for (int i = 0; i < n; ++i) g.AddLine(Pt(0, 0), Pt(1, 1));
  const Pt pick = beside ? Pt(0.3, 0.29) : Pt(0.3, 0.3);
  CSearchPolygon probe;
  state.counters["found"] = g.SearchPolygon(pick, probe) ? 1.0 : 0.0;
  probe.Free();
  for (auto _ : state) {
    CSearchPolygon rec;
    benchmark::DoNotOptimize(g.SearchPolygon(pick, rec));
    rec.Free();
  }
  state.counters["curves"] = static_cast<double>(g.GetCurveCount());
}

BENCHMARK(BM_SearchPickGrid)->RangeMultiplier(2)->Range(25, 100)->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(BM_SearchPickRandomSegments)
    ->RangeMultiplier(10)
    ->Range(100, 10000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity();
BENCHMARK(BM_SearchPickCopiesThroughCircle)->ArgsProduct({{20, 40}, {0, 1}})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
