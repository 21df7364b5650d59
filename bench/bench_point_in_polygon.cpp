// Point-in-polygon queries per second on a castellated circle: a loop of
// lines and arcs, and on the same outline as a polygon with a hole.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "qel/kernel/kernel.h"

namespace {

using qel::CArc2d;
using qel::CLine2d;
using qel::CLoop;
using qel::CPolygon;
using qel::CPositionJudge;
using V = qel::CVec2<double>;

using qel::kPi;
constexpr double kOuter = 100.0;
constexpr double kInner = 90.0;

// Appends the castellated circle with `coedges` coedges (a multiple of 4):
// per tooth an arc at kOuter, a line in, an arc at kInner, a line out.
void AddCastellatedLoop(CLoop* loop, int coedges, double scale) {
  const int teeth = coedges / 4;
  const double h = kPi / teeth;  // half a tooth
  const double ro = kOuter * scale, ri = kInner * scale;
  auto at = [](double r, double a) { return V(r * std::cos(a), r * std::sin(a)); };
  for (int k = 0; k < teeth; ++k) {
    const double a0 = 2.0 * h * k, a1 = a0 + h, a2 = a0 + 2.0 * h;
    loop->AddCurve(new CArc2d(V(0, 0), ro, a0, a1, true));
    loop->AddCurve(new CLine2d(at(ro, a1), at(ri, a1)));
    loop->AddCurve(new CArc2d(V(0, 0), ri, a1, a2, true));
    loop->AddCurve(new CLine2d(at(ri, a2), at(ro, a2)));
  }
}

std::vector<V> QueryPoints() {
  // A fixed pseudo-random spread over the outline's box, so that about
  // two thirds of the points fall inside.
  std::vector<V> points;
  unsigned s = 12345u;
  auto next = [&s] {
    s = s * 1664525u + 1013904223u;
    return (s >> 8) / double(1u << 24);
  };
  for (int i = 0; i < 4096; ++i) points.emplace_back((next() * 2 - 1) * 1.1 * kOuter, (next() * 2 - 1) * 1.1 * kOuter);
  return points;
}

void RunQueries(benchmark::State& state, CPolygon* polygon) {
  CPositionJudge judge;
  judge.SetDistEpsilon(1e-3);
  const std::vector<V> points = QueryPoints();
  size_t i = 0;
  long inside = 0;
  for (auto _ : state) {
    const qel::ValuePosition pos = judge.GetPointPolygonPosition(points[i], polygon);
    benchmark::DoNotOptimize(pos);
    inside += pos == qel::kPosInside;
    i = (i + 1) % points.size();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["inside_share"] = double(inside) / double(state.iterations());
}

void BM_PointInPolygon_MixedLoop(benchmark::State& state) {
  CPolygon* polygon = new CPolygon();
  AddCastellatedLoop(polygon->GetLoop(polygon->AddLoop()), static_cast<int>(state.range(0)), 1.0);
  RunQueries(state, polygon);
  polygon->Free();
}
BENCHMARK(BM_PointInPolygon_MixedLoop)->Arg(1000)->Arg(100);

// The same outline around a smaller, reversed copy of itself as a hole:
// every query walks twice as many coedges.
void BM_PointInPolygon_MixedLoopWithHole(benchmark::State& state) {
  CPolygon* polygon = new CPolygon();
  const int n = static_cast<int>(state.range(0));
  AddCastellatedLoop(polygon->GetLoop(polygon->AddLoop()), n, 1.0);
  CLoop* hole = polygon->GetLoop(polygon->AddLoop());
  AddCastellatedLoop(hole, n, 0.5);
  hole->Reverse();
  RunQueries(state, polygon);
  polygon->Free();
}
BENCHMARK(BM_PointInPolygon_MixedLoopWithHole)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
