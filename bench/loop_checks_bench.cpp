// Loop measures and validity checks grow linearly with the number of coedges.
#include <benchmark/benchmark.h>

#include <cmath>

#include "qel/kernel/kernel.h"

namespace {

using qel::CVec2;

// A closed loop of n pieces around the unit circle: lines, arcs and
// elliptic arcs in turn (an ellipse of ratio 1 is a circle).
qel::CLoop* MakeLoop(int n) {
  // Piece i ends at (i + 1) * step, the same expression piece i + 1 starts from, so inner joints
  // get equal angles. The last end, n * step, meets angle 0 only up to rounding.
  const double step = 2 * 3.14159265358979323846 / n;
  qel::CLoop* loop = new qel::CLoop();
  for (int i = 0; i < n; ++i) {
    const double a0 = i * step, a1 = (i + 1) * step;
    // With n = 100, i % 3 gives 34 lines, 33 arcs and 33 elliptic arcs, so the timings cover a mix
    // of curve types.
    switch (i % 3) {
      case 0:
        // A chord between two points of the circle, so the loop encloses slightly less than the
        // full disc.
        loop->AddCurve(new qel::CLine2d(CVec2<double>(std::cos(a0), std::sin(a0)),
                                        CVec2<double>(std::cos(a1), std::sin(a1))));
        break;
      case 1:
        loop->AddCurve(new qel::CArc2d(CVec2<double>(0, 0), 1.0, a0, a1));
        break;
      default:
        loop->AddCurve(new qel::CEllipArc2d(CVec2<double>(0, 0), CVec2<double>(1, 0), 1.0, a0, a1));
    }
  }
  return loop;
}

// Builds the loop once, outside the timed iterations, so that only `op` is measured. MakeLoop
// hands the loop to its caller, hence the Free at the end.
template <class Op>
void RunOnLoop(benchmark::State& state, Op op) {
  qel::CLoop* loop = MakeLoop(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(op(loop));
  // The Complexity fit needs this size from each run.
  state.SetComplexityN(state.range(0));
  loop->Free();
}

void BM_IsValid(benchmark::State& state) {
  RunOnLoop(state, [](qel::CLoop* loop) { return loop->IsValid(qel::kCheckAll); });
}
void BM_CalDistEpsilon(benchmark::State& state) {
  RunOnLoop(state, [](qel::CLoop* loop) { return loop->CalDistEpsilon(); });
}
void BM_Area(benchmark::State& state) {
  RunOnLoop(state, [](qel::CLoop* loop) { return loop->Area(); });
}
void BM_Perimeter(benchmark::State& state) {
  RunOnLoop(state, [](qel::CLoop* loop) { return loop->Perimeter(); });
}

// Sizes 100, 1000, 10000 and 100000; oN fits a linear cost to them.
BENCHMARK(BM_IsValid)->RangeMultiplier(10)->Range(100, 100000)->Complexity(benchmark::oN);
BENCHMARK(BM_CalDistEpsilon)->RangeMultiplier(10)->Range(100, 100000)->Complexity(benchmark::oN);
BENCHMARK(BM_Area)->RangeMultiplier(10)->Range(100, 100000)->Complexity(benchmark::oN);
BENCHMARK(BM_Perimeter)->RangeMultiplier(10)->Range(100, 100000)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
