// Splines into arc chains: splines per second (items_per_second) and the
// curves each one becomes (arcs_per_spline, lines included), for the splines
// of real drawings at the tool's default tolerance and for random cubics.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "dxf_reader.h"
#include "options.h"
#include "qel/kernel/biarc_chain.h"
#include "qel/kernel/constants.h"
#include "qel/kernel/curve2d.h"
#include "qel/kernel/nurbs2d.h"
#include "qel/search_graph.h"

namespace {

const char* const kDrawings[] = {"skymakerolof--dxf/issue53.dxf", "Laser4DIY--Laser4DIY_Enclosure/hole_cover.dxf",
                                 "mozman--ezdxf/hatches_2.dxf", "npm--three-dxf/demo.dxf"};

// The splines of a drawing and the deviation the tool converts them with.
bool DrawingSplines(const std::string& path, std::vector<qel::CNurbs2d>& splines, double& deviation) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream text;
  text << in.rdbuf();
  qel_regions::Drawing drawing;
  qel_regions::ReadError error;
  qel_regions::DxfLimits limits;
  limits.splinesOut = &splines;
  if (!qel_regions::ReadDxf(text.str(), drawing, error, limits)) return false;
  const qel::CBox2<double> box = drawing.Box();
  const double extent = std::max(box.Width(), box.Height());
  const double tolerance = std::max(qel::g_DistEpsilon, std::min(qel_regions::kDefaultTolerance,
                                                                 extent * qel_regions::kToleranceShareOfExtent));
  deviation = qel::CSearchGraph::kSplineDeviationShare * tolerance;
  return !splines.empty();
}

void Convert(benchmark::State& state, const std::vector<qel::CNurbs2d>& splines, double deviation) {
  size_t curves = 0;
  for (auto _ : state) {
    curves = 0;
    for (const qel::CNurbs2d& s : splines) {
      std::vector<qel::CCurve2d*> chain = qel::BiarcChain(s, deviation);
      curves += chain.size();
      for (qel::CCurve2d* c : chain) c->Free();
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * splines.size()));
  state.counters["arcs_per_spline"] = static_cast<double>(curves) / static_cast<double>(splines.size());
  state.counters["deviation"] = deviation;
}

void BM_RealDrawingSplines(benchmark::State& state) {
  const std::string path = std::string(QEL_REALDATA_DIR) + "/dxf/" + kDrawings[state.range(0)];
  std::vector<qel::CNurbs2d> splines;
  double deviation = 0.0;
  if (!DrawingSplines(path, splines, deviation)) {
    state.SkipWithError(("no splines read from " + path).c_str());
    return;
  }
  state.SetLabel(kDrawings[state.range(0)]);
  Convert(state, splines, deviation);
}
BENCHMARK(BM_RealDrawingSplines)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// Random clamped cubics of 8 control points in a 100-unit square, at the
// deviation of the default tolerance (1e-4) and a hundredth of it.
void BM_RandomCubics(benchmark::State& state) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> coord(0.0, 100.0);
  std::vector<qel::CNurbs2d> splines;
  for (int k = 0; k < 200; ++k) {
    std::vector<qel::CVec2<double>> pts;
    for (int i = 0; i < 8; ++i) pts.emplace_back(coord(rng), coord(rng));
    splines.emplace_back(3, pts, std::vector<double>{0, 0, 0, 0, 1, 2, 3, 4, 5, 5, 5, 5});
  }
  Convert(state, splines, state.range(0) == 0 ? 1e-4 : 1e-6);
}
BENCHMARK(BM_RandomCubics)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
