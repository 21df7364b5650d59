// Curve/curve intersections per second for line/line, line/arc, arc/arc and
// ellipse/ellipse pairs.  Each pair set is random curves in the unit square
// (most pairs meet); "Miss" sets pass the box test but do not meet, the
// common case when a new curve is intersected with its box neighbours;
// "FlatEllipseCopies" is the halves of a very flat ellipse and of its copies.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "qel/kernel/arc2d.h"
#include "qel/kernel/constants.h"
#include "qel/kernel/curv_curv_int.h"
#include "qel/kernel/ellip_arc2d.h"
#include "qel/kernel/line2d.h"

namespace {

using qel::CVec2;
using Vec = CVec2<double>;

using qel::kPi;
constexpr int kPairs = 1024;

enum Kind { kLine, kArc, kEllipse };

qel::CCurve2d* RandomCurve(std::mt19937& rng, Kind kind) {
  std::uniform_real_distribution<double> pos(0.0, 1.0);
  std::uniform_real_distribution<double> size(0.1, 0.6);
  std::uniform_real_distribution<double> ang(0.0, 2.0 * kPi);
  std::uniform_real_distribution<double> ratio(0.3, 1.0);
  switch (kind) {
    case kLine:
      return new qel::CLine2d(Vec(pos(rng), pos(rng)), Vec(pos(rng), pos(rng)));
    case kArc: {
      const double a0 = ang(rng);
      return new qel::CArc2d(Vec(pos(rng), pos(rng)), size(rng), a0, a0 + 0.5 + 4.0 * pos(rng));
    }
    default: {
      const double r = size(rng);
      const double t = ang(rng);
      const double a0 = ang(rng);
      return new qel::CEllipArc2d(Vec(pos(rng), pos(rng)), Vec(r * std::cos(t), r * std::sin(t)), ratio(rng), a0,
                                  a0 + 0.5 + 4.0 * pos(rng));
    }
  }
}

struct PairSet {
  std::vector<std::pair<qel::CCurve2d*, qel::CCurve2d*>> pairs;
  int records = 0;
  ~PairSet() {
    for (auto& p : pairs) {
      p.first->Free();
      p.second->Free();
    }
  }
};

// Random pairs; with `miss`, only pairs whose boxes overlap and that do not meet.
void Fill(PairSet& set, Kind k1, Kind k2, bool miss, unsigned seed) {
  std::mt19937 rng(seed);
  qel::CCurvCurvIntersector isect;
  isect.distEpsilon = 1000.0 * qel::g_DistEpsilon;
  while (static_cast<int>(set.pairs.size()) < kPairs) {
    qel::CCurve2d* a = RandomCurve(rng, k1);
    qel::CCurve2d* b = RandomCurve(rng, k2);
    qel::CCurvCurvInt* head = nullptr;
    const int n = isect.Intersect(a, b, &head);
    isect.ClearCurvCurvInt(head);
    if (miss && (n > 0 || !a->Box().Overlaps(b->Box()))) {
      a->Free();
      b->Free();
      continue;
    }
    set.records += n;
    set.pairs.emplace_back(a, b);
  }
}

void Run(benchmark::State& state, Kind k1, Kind k2, bool miss) {
  PairSet set;
  Fill(set, k1, k2, miss, 12345u + 7u * k1 + k2);
  qel::CCurvCurvIntersector isect;
  isect.distEpsilon = 1000.0 * qel::g_DistEpsilon;
  size_t i = 0;
  for (auto _ : state) {
    const auto& p = set.pairs[i++ & (kPairs - 1)];
    qel::CCurvCurvInt* head = nullptr;
    benchmark::DoNotOptimize(isect.Intersect(p.first, p.second, &head));
    isect.ClearCurvCurvInt(head);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["records/pair"] = static_cast<double>(set.records) / kPairs;
}

void BM_LineLine(benchmark::State& s) { Run(s, kLine, kLine, false); }
void BM_LineLineMiss(benchmark::State& s) { Run(s, kLine, kLine, true); }
void BM_LineArc(benchmark::State& s) { Run(s, kLine, kArc, false); }
void BM_ArcArc(benchmark::State& s) { Run(s, kArc, kArc, false); }
void BM_ArcEllipse(benchmark::State& s) { Run(s, kArc, kEllipse, false); }
void BM_EllipseEllipse(benchmark::State& s) { Run(s, kEllipse, kEllipse, false); }
void BM_EllipseEllipseMiss(benchmark::State& s) { Run(s, kEllipse, kEllipse, true); }

// Halves of a circle scaled 1e9 by 0.25 (a very flat full ellipse, split at
// its vertices as the graph splits closed curves), against the other half
// and against the halves of copies shifted along the major axis: the two
// sides stay within the tolerance for a long way from each vertex.
void BM_FlatEllipseCopies(benchmark::State& state) {
  const Vec axis(866025403.7844387, 499999999.99999994);
  const Vec step = axis.Normalized() * 41.0;
  std::vector<qel::CCurve2d*> halves;
  for (int copy = 0; copy < 3; ++copy) {
    const Vec c = step * static_cast<double>(copy);
    halves.push_back(new qel::CEllipArc2d(c, axis, 2.5e-10, 0.0, kPi));
    halves.push_back(new qel::CEllipArc2d(c, axis, 2.5e-10, kPi, 2.0 * kPi));
  }
  std::vector<std::pair<qel::CCurve2d*, qel::CCurve2d*>> pairs;
  for (size_t i = 0; i < halves.size(); ++i) {
    for (size_t j = i + 1; j < halves.size(); ++j) pairs.emplace_back(halves[i], halves[j]);
  }
  qel::CCurvCurvIntersector isect;
  isect.distEpsilon = 1000.0 * qel::g_DistEpsilon;
  size_t i = 0;
  int records = 0;
  for (auto _ : state) {
    const auto& p = pairs[i++ % pairs.size()];
    qel::CCurvCurvInt* head = nullptr;
    records += isect.Intersect(p.first, p.second, &head);
    isect.ClearCurvCurvInt(head);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["records/pair"] = static_cast<double>(records) / static_cast<double>(state.iterations());
  for (qel::CCurve2d* h : halves) h->Free();
}

BENCHMARK(BM_LineLine);
BENCHMARK(BM_LineLineMiss);
BENCHMARK(BM_LineArc);
BENCHMARK(BM_ArcArc);
BENCHMARK(BM_ArcEllipse);
BENCHMARK(BM_EllipseEllipse);
BENCHMARK(BM_EllipseEllipseMiss);
BENCHMARK(BM_FlatEllipseCopies);

}  // namespace

BENCHMARK_MAIN();
