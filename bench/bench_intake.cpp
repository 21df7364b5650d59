// Intake speed and memory: N random segments, and N segments and arcs mixed,
// added to a fresh graph.  The drawing grows with N at a constant density
// (each curve is about 3% of the side of the 10^4-curve drawing and crosses
// about six others), so that time per curve shows the cost of the index:
// growth close to N log N, not N^2.
//
// Counters: curves/s (items_per_second); time per curve divided by log2 N,
// which stays flat for N log N growth; heap bytes held by the graph per
// input curve (mallinfo2, read while the graph is alive); graph curves per
// input curve (arcs may be cut in two); places per graph curve; and index
// candidates per graph curve (the boxes overlapping its enlarged box, which
// is all that intake intersects).  peakRSS_MiB is the process's peak so far.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "qel/kernel/arc2d.h"
#include "qel/kernel/curve2d.h"
#include "qel/kernel/line2d.h"
#include "bench_memory.h"
#include "qel/search_graph.h"

namespace {

using qel::CArc2d;
using qel::CSearchGraph;
using qel::CVec2;

struct Shape {
  bool arc;
  double x, y;     // start point, or centre of an arc
  double a;        // direction, or start angle
  double size;     // length, or radius
  double span;     // angle span of an arc
};

constexpr double kBaseSide = 1000.0;   // side of the 10^4-curve drawing
constexpr double kLength = 30.0;       // 3% of it

std::vector<Shape> RandomDrawing(int n, bool withArcs, unsigned seed) {
  const double side = kBaseSide * std::sqrt(n / 1e4);
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> pos(0.0, side);
  std::uniform_real_distribution<double> ang(0.0, 2 * M_PI);
  std::uniform_real_distribution<double> len(0.5 * kLength, 1.5 * kLength);
  std::uniform_real_distribution<double> span(0.5, 4.0);
  std::vector<Shape> out;
  out.reserve(n);
  for (int i = 0; i < n; ++i) {
    const bool arc = withArcs && (i % 2 == 1);
    out.push_back(Shape{arc, pos(rng), pos(rng), ang(rng), arc ? len(rng) * 0.4 : len(rng), span(rng)});
  }
  return out;
}

void AddShape(CSearchGraph& g, const Shape& s) {
  if (s.arc) {
    g.AddCurve(new CArc2d(CVec2<double>(s.x, s.y), s.size, s.a, s.a + s.span), false);
  } else {
    g.AddLine(CVec2<double>(s.x, s.y), CVec2<double>(s.x + s.size * std::cos(s.a), s.y + s.size * std::sin(s.a)));
  }
}

using qel_bench::HeapInUse;
using qel_bench::PeakRssMiB;

// Boxes overlapping each graph curve's enlarged box, the curve itself
// excluded: the candidates that intake intersects, counted both ways.
double CandidatesPerCurve(CSearchGraph& g) {
  qel::CGraphCurveTree tree;
  for (qel::CGraphCurve* c : *g.GetCurveList()) {
    const qel::CBox2<double> b = c->GetBox();
    const double mn[2] = {b.minX, b.minY}, mx[2] = {b.maxX, b.maxY};
    tree.AddEntry(mn, mx, c);
  }
  long hits = 0;
  for (qel::CGraphCurve* c : *g.GetCurveList()) {
    const qel::CBox2<double> b = c->GetBox();
    const double mn[2] = {b.minX, b.minY}, mx[2] = {b.maxX, b.maxY};
    hits += tree.FindOverlapping(mn, mx, [](qel::CGraphCurve*) { return true; }) - 1;
  }
  return g.GetCurveCount() ? static_cast<double>(hits) / g.GetCurveCount() : 0.0;
}

void RunIntake(benchmark::State& state, bool withArcs) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<Shape> drawing = RandomDrawing(n, withArcs, 20240611u + n);
  double bytesPerCurve = 0, placesPerCurve = 0, candidates = 0, graphCurves = 0, seconds = 0;
  for (auto _ : state) {
    const size_t before = HeapInUse();
    const auto start = std::chrono::steady_clock::now();
    CSearchGraph* g = new CSearchGraph();
    for (const Shape& s : drawing) AddShape(*g, s);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    bytesPerCurve = static_cast<double>(HeapInUse() - before) / n;
    size_t places = 0;
    for (qel::CGraphCurve* c : *g->GetCurveList()) places += c->GetPlaceList()->size();
    graphCurves = g->GetCurveCount();
    placesPerCurve = static_cast<double>(places) / graphCurves;
    if (candidates == 0) candidates = CandidatesPerCurve(*g);
    delete g;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.SetComplexityN(n);
  state.counters["bytes/curve"] = bytesPerCurve;
  state.counters["places/gcurve"] = placesPerCurve;
  state.counters["gcurves/curve"] = graphCurves / n;
  state.counters["candidates/gcurve"] = candidates;
  state.counters["peakRSS_MiB"] = PeakRssMiB();
  // Flat across N when time grows as N log N.
  state.counters["ns/(curve*lgN)"] = seconds * 1e9 / state.iterations() / n / std::log2(n);
}

void BM_IntakeSegments(benchmark::State& state) { RunIntake(state, false); }
void BM_IntakeSegmentsAndArcs(benchmark::State& state) { RunIntake(state, true); }

// A k x k grid of lines: every line crosses k others, so that each place is
// inserted into a list of up to k places.
void BM_IntakeGrid(benchmark::State& state) {
  const int k = static_cast<int>(state.range(0));
  for (auto _ : state) {
    CSearchGraph g;
    for (int i = 0; i < k; ++i) {
      g.AddLine(CVec2<double>(-0.5, i), CVec2<double>(k - 0.5, i));
      g.AddLine(CVec2<double>(i, -0.5), CVec2<double>(i, k - 0.5));
    }
    state.PauseTiming();
    g.Clear();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 2 * k);
  state.counters["peakRSS_MiB"] = PeakRssMiB();
}

BENCHMARK(BM_IntakeGrid)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

// The same drawings through one AddCurves batch, on range(1) threads (0: as
// many as the hardware runs).
std::vector<qel::CCurve2d*> ShapeCurves(const std::vector<Shape>& drawing) {
  std::vector<qel::CCurve2d*> out;
  out.reserve(drawing.size());
  for (const Shape& s : drawing) {
    if (s.arc) {
      out.push_back(new CArc2d(CVec2<double>(s.x, s.y), s.size, s.a, s.a + s.span));
    } else {
      out.push_back(new qel::CLine2d(CVec2<double>(s.x, s.y),
                                     CVec2<double>(s.x + s.size * std::cos(s.a), s.y + s.size * std::sin(s.a))));
    }
  }
  return out;
}

// One batch intake per iteration, on range(1) threads, of the curves
// `make` gives (made afresh each time, outside the timing).
template <class Make>
void TimeBatch(benchmark::State& state, Make make) {
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<qel::CCurve2d*> curves = make();
    CSearchGraph* g = new CSearchGraph();
    g->intakeThreads = static_cast<unsigned int>(state.range(1));
    state.ResumeTiming();
    g->AddCurves(curves, false);
    state.PauseTiming();
    delete g;
    state.ResumeTiming();
  }
}

void BM_IntakeBatchSegmentsAndArcs(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<Shape> drawing = RandomDrawing(n, true, 20240611u + n);
  TimeBatch(state, [&] { return ShapeCurves(drawing); });
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_IntakeBatchGrid(benchmark::State& state) {
  const int k = static_cast<int>(state.range(0));
  TimeBatch(state, [k] {
    std::vector<qel::CCurve2d*> curves;
    for (int i = 0; i < k; ++i) {
      curves.push_back(new qel::CLine2d(CVec2<double>(-0.5, i), CVec2<double>(k - 0.5, i)));
      curves.push_back(new qel::CLine2d(CVec2<double>(i, -0.5), CVec2<double>(i, k - 0.5)));
    }
    return curves;
  });
  state.SetItemsProcessed(state.iterations() * 2 * k);
}

BENCHMARK(BM_IntakeBatchSegmentsAndArcs)
    ->Args({10000, 1})->Args({10000, 4})->Args({10000, 0})
    ->Args({100000, 1})->Args({100000, 4})->Args({100000, 0})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IntakeBatchGrid)->Args({400, 1})->Args({400, 4})->Args({400, 0})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IntakeSegments)
    ->Arg(1000)->Arg(3000)->Arg(10000)->Arg(30000)->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);
BENCHMARK(BM_IntakeSegmentsAndArcs)
    ->Arg(1000)->Arg(3000)->Arg(10000)->Arg(30000)->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

}  // namespace

BENCHMARK_MAIN();
