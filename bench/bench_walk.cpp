// Cost of one walking step (GetNextCurve) on a grid of n x n lines: every
// inner crossing offers three candidates, so each step classifies and ranks
// them.  "cold" starts from a fresh graph (the tangent and curvature caches
// fill during the walk), "warm" walks a graph whose caches are full.
#include <benchmark/benchmark.h>

#include <vector>

#include "../tests/support/search_graph_test_access.h"
#include "qel/graph_curve.h"
#include "qel/graph_place.h"
#include "qel/search_graph.h"

namespace {

using qel::CGraphCurve;
using qel::CGraphCurveParam;
using qel::CGraphPlace;
using qel::CSearchGraph;
using Access = qel::SearchGraphTestAccess;
using Pt = qel::CVec2<double>;

void BuildGrid(CSearchGraph& g, int n) {
  const double len = 10.0 * (n - 1);
  for (int i = 0; i < n; ++i) {
    const double c = 10.0 * i;
    g.AddLine(Pt(-5, c), Pt(len + 5, c));
    g.AddLine(Pt(c, -5), Pt(c, len + 5));
  }
}

// Walks from every piece of every curve, in both senses, four steps with
// the leftmost turn (around one grid cell); returns the number of steps.
long WalkAllCells(CSearchGraph& g) {
  long steps = 0;
  for (CGraphCurve* c : *g.GetCurveList()) {
    std::vector<CGraphPlace*>& ps = *c->GetPlaceList();
    for (std::size_t i = 0; i + 1 < ps.size(); ++i) {
      for (int sense = 0; sense < 2; ++sense) {
        CGraphCurveParam cur = sense ? CGraphCurveParam(c, ps[i], ps[i + 1]) : CGraphCurveParam(c, ps[i + 1], ps[i]);
        CGraphCurveParam next;
        for (int k = 0; k < 4 && Access::GetNextCurve(g, cur, next, true); ++k) {
          cur = next;
          ++steps;
        }
      }
    }
  }
  return steps;
}

void BM_GetNextCurveWarm(benchmark::State& state) {
  CSearchGraph g;
  BuildGrid(g, static_cast<int>(state.range(0)));
  WalkAllCells(g);
  long steps = 0;
  for (auto _ : state) steps += WalkAllCells(g);
  state.counters["steps/s"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
}
// The 200 grid has curves of 200 places: finding a place in its list, and
// the crossings at it, shows there.
BENCHMARK(BM_GetNextCurveWarm)->Arg(10)->Arg(40)->Arg(200);

void BM_GetNextCurveCold(benchmark::State& state) {
  long steps = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CSearchGraph g;
    BuildGrid(g, static_cast<int>(state.range(0)));
    state.ResumeTiming();
    steps += WalkAllCells(g);
    state.PauseTiming();  // destroying the graph is not part of the walk
    g.Clear();
    state.ResumeTiming();
  }
  state.counters["steps/s"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GetNextCurveCold)->Arg(10)->Arg(40);

}  // namespace

BENCHMARK_MAIN();
