// All regions of the same drawings through qel (batch intake + SearchPolygons,
// the batch's crossings on a few threads and, as qel-1t, on one) and through
// the peers a user might pick instead, when they were found at build time:
// CGAL's exact arrangement (build + face walk) and GEOS (node + polygonize,
// arcs and circles as chords within the tolerance).  Each
// benchmark counts the regions (faces, polygons) found and the peak memory
// of one run in a child process of its own, above what the drawing itself
// takes; a table of the ratios qel / peer closes the run.
//
// The child mode, `bench_compare_peers --peak DRAWING ENGINE`, loads the
// drawing, runs the engine once ("none": nothing) and prints the peak.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "named_drawing.h"
#include "peers/peer_curves.h"
#include "qel/kernel/kernel.h"
#include "qel/search_graph.h"
#include "qel/search_polygon.h"
#ifdef QEL_BENCH_CGAL
#include "peers/cgal_faces.h"
#endif
#ifdef QEL_BENCH_GEOS
#include "peers/geos_polygons.h"
#endif

namespace {

using qel_bench::PeerCurve;

// The largest real drawing, when the real drawings are there.
const char* kRealDrawing = QEL_REALDATA_DIR "/dxf/dotoritos-kim--dxf-json/A_000217.dxf";

const char* const kGenerated[] = {"grid-200",       "grid-400",     "segments-3000",
                                  "segments-10000", "circles-2000", "floorplan-30"};

// The graph's default tolerance, also the peers' flattening tolerance.
double Tolerance() { return qel::CSearchGraph().GetDistEpsilon(); }

struct Case {
  std::string label;  // as the benchmarks and the table name it
  std::string source;   // a drawing name or a file
  qel_regions::Drawing drawing;
  std::vector<PeerCurve> peerCurves;
};

bool Load(Case& c) {
  std::string error;
  if (!qel_digest::LoadDrawing(c.source, 0, c.drawing, error)) {
    std::fprintf(stderr, "bench_compare_peers: %s\n", error.c_str());
    return false;
  }
  c.peerCurves = qel_bench::PeerCurves(c.drawing, Tolerance());
  return true;
}

// The threads the qel row intersects on: a program loading a drawing hands
// it over in one batch, and the batch computes its crossings on worker
// threads (the graph comes out the same as from one call per curve).  A
// fixed count, not the machine's, so that the figure means the same on
// every machine; "qel-1t" is the same run on the calling thread only.
constexpr unsigned int kIntakeThreads = 4;

// One run of an engine: the regions found, -1 on a failure.
long RunOnce(const std::string& engine, const Case& c) {
  if (engine == "qel" || engine == "qel-1t") {
    qel::CSearchGraph graph;
    graph.intakeThreads = engine == "qel" ? kIntakeThreads : 1;
    // The graph may cut what it is handed; the drawing keeps its own curves.
    std::vector<qel::CCurve2d*> curves;
    curves.reserve(c.drawing.Curves().size());
    for (qel::CCurve2d* curve : c.drawing.Curves()) curves.push_back(curve->Clone());
    graph.AddCurves(curves, false);
    std::vector<qel::CSearchPolygon> records;
    graph.SearchPolygons(records);
    const long found = static_cast<long>(records.size());
    for (qel::CSearchPolygon& r : records) r.Free();
    return graph.GetSearchStatus() == qel::CSearchGraph::SearchStatus::kComplete ? found : -1;
  }
#ifdef QEL_BENCH_CGAL
  if (engine == "CGAL") return qel_bench::CgalFaces(c.peerCurves).faces;
#endif
#ifdef QEL_BENCH_GEOS
  if (engine == "GEOS") return qel_bench::GeosPolygons(c.peerCurves, Tolerance());
#endif
  return engine == "none" ? 0 : -1;
}

std::vector<std::string> Engines() {
  std::vector<std::string> engines{"qel"};
#ifdef QEL_BENCH_CGAL
  engines.push_back("CGAL");
#endif
#ifdef QEL_BENCH_GEOS
  engines.push_back("GEOS");
#endif
  return engines;
}

// A figure of /proc/self/status in KiB ("VmRSS", "VmHWM"); -1 without it.
long StatusKiB(const char* key) {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return -1;
  long value = -1;
  char line[256];
  const size_t n = std::strlen(key);
  while (std::fgets(line, sizeof line, f)) {
    if (std::strncmp(line, key, n) == 0 && line[n] == ':') {
      value = std::strtol(line + n + 1, nullptr, 10);
      break;
    }
  }
  std::fclose(f);
  return value;
}

// The child: loads the drawing, gives back what loading freed, starts the
// high-water mark of resident memory afresh, runs the engine once and
// prints how far the mark rose above what was resident before the run.
int PeakChild(const std::string& source, const std::string& engine) {
  Case c;
  c.source = source;
  if (!Load(c)) return 1;
  malloc_trim(0);
  const long before = StatusKiB("VmRSS");
  // "5" resets the peak to the present size; without it the peak of the
  // loading counts too.
  if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
  if (RunOnce(engine, c) < 0) return 1;
  const long peak = StatusKiB("VmHWM");
  if (before < 0 || peak < 0) return 1;
  std::printf("%ld\n", peak - before);
  return 0;
}

// The child's figure in MiB, -1 when it fails.  A process of its own, so
// that neither the other drawings nor the memory earlier runs left to the
// allocator count; cached, as the benchmark function runs more than once.
double PeakMiB(const Case& c, const std::string& engine) {
  static std::map<std::string, double> peaks;
  const std::string key = c.source + "\n" + engine;
  const auto it = peaks.find(key);
  if (it != peaks.end()) return it->second;
  double mib = -1.0;
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  int out[2];
  if (n > 0 && pipe(out) == 0) {
    self[n] = '\0';
    // The drawing's path goes to the child as an argument of its own, never
    // through a shell, so no character in it can change what runs.
    const pid_t pid = fork();
    if (pid == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      execl(self, self, "--peak", c.source.c_str(), engine.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    if (pid > 0) {
      long kib = -1;
      if (FILE* child = fdopen(out[0], "r")) {
        if (std::fscanf(child, "%ld", &kib) != 1) kib = -1;
        std::fclose(child);
      } else {
        close(out[0]);
      }
      int status = 0;
      if (waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0 && kib >= 0) {
        mib = static_cast<double>(kib) / 1024.0;
      }
    } else {
      close(out[0]);
    }
  }
  peaks.emplace(key, mib);
  return mib;
}

void BM_Regions(benchmark::State& state, const Case* c, const std::string& engine) {
  long found = 0;
  for (auto _ : state) found = RunOnce(engine, *c);
  if (found < 0) {
    state.SkipWithError("the engine failed on this drawing");
    return;
  }
  state.counters["regions"] = static_cast<double>(found);
  state.counters["curves"] = static_cast<double>(c->drawing.Curves().size());
  state.counters["peak_MiB"] = PeakMiB(*c, engine);
}

// The figures of every run, kept for the closing table.
struct Figures {
  double seconds = -1, regions = -1, peakMiB = -1;
};
std::map<std::string, std::map<std::string, Figures>> g_figures;  // label -> engine -> figures

class TableReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal (the library's own flag applies to its own
  // reporter only).
  TableReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      // "Regions/LABEL/ENGINE", then what the run adds ("/real_time").
      const std::string name = run.benchmark_name();
      const size_t a = name.find('/'), b = a == std::string::npos ? a : name.find('/', a + 1);
      if (b == std::string::npos) continue;
      const size_t e = name.find('/', b + 1);
      Figures& f = g_figures[name.substr(a + 1, b - a - 1)][name.substr(b + 1, e == std::string::npos ? e : e - b - 1)];
      // The best of the repetitions (--benchmark_repetitions): the run the
      // machine's other work disturbed least.
      const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
      if (f.seconds < 0 || seconds < f.seconds) f.seconds = seconds;
      const auto counter = [&](const char* key) {
        const auto it = run.counters.find(key);
        return it == run.counters.end() ? -1.0 : it->second.value;
      };
      f.regions = counter("regions");
      f.peakMiB = counter("peak_MiB");
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

std::string Ratio(double a, double b) {
  char text[32];
  if (a <= 0 || b <= 0) return "-";
  std::snprintf(text, sizeof text, "%.2f", a / b);
  return text;
}

void PrintTable(const std::vector<std::unique_ptr<Case>>& cases, const std::vector<std::string>& engines) {
  std::printf(
      "\nqel against the peers: time of one run (ms, the best of the repetitions), regions found, peak memory\n"
      "above the loaded drawing (MiB); ratios are qel / peer.  qel takes the drawing in one batch on %u threads,\n"
      "qel-1t on one.\n",
      kIntakeThreads);
  std::printf("%-16s %7s", "drawing", "curves");
  for (const std::string& e : engines) std::printf(" | %6s ms %8s %7s", e.c_str(), "regions", "MiB");
  // Ratios against the peers only.
  const auto isPeer = [](const std::string& e) { return e.compare(0, 3, "qel") != 0; };
  for (size_t i = 1; i < engines.size(); ++i) {
    if (isPeer(engines[i])) std::printf(" | time/%-4s mem/%-4s", engines[i].c_str(), engines[i].c_str());
  }
  std::printf("\n");
  for (const auto& c : cases) {
    if (g_figures.count(c->label) == 0) continue;  // filtered out
    const auto& row = g_figures[c->label];
    std::printf("%-16s %7zu", c->label.c_str(), c->drawing.Curves().size());
    for (const std::string& e : engines) {
      const auto it = row.find(e);
      const Figures f = it == row.end() ? Figures() : it->second;
      if (f.seconds < 0) {
        std::printf(" | %9s %8s %7s", "-", "-", "-");
      } else {
        std::printf(" | %9.1f %8.0f %7.1f", f.seconds * 1e3, f.regions, f.peakMiB);
      }
    }
    const auto get = [&](const std::string& e) {
      const auto it = row.find(e);
      return it == row.end() ? Figures() : it->second;
    };
    const Figures q = get("qel");
    for (size_t i = 1; i < engines.size(); ++i) {
      if (!isPeer(engines[i])) continue;
      const Figures p = get(engines[i]);
      std::printf(" | %9s %8s", Ratio(q.seconds, p.seconds).c_str(), Ratio(q.peakMiB, p.peakMiB).c_str());
    }
    std::printf("\n");
  }
}

bool Exists(const char* path) {
  struct stat st;
  return stat(path, &st) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--peak") == 0) return PeakChild(argv[2], argv[3]);
  std::vector<std::unique_ptr<Case>> cases;
  for (const char* name : kGenerated) {
    cases.push_back(std::make_unique<Case>());
    cases.back()->label = name;
    cases.back()->source = name;
  }
  if (Exists(kRealDrawing)) {
    cases.push_back(std::make_unique<Case>());
    cases.back()->label = "A_000217.dxf";
    cases.back()->source = kRealDrawing;
  } else {
    std::fprintf(stderr, "bench_compare_peers: %s is not there; the real drawing is left out\n", kRealDrawing);
  }
  const std::vector<std::string> engines = Engines();
  // The single-threaded run has its column in the table, beside qel's.
  std::vector<std::string> runs = engines;
  runs.insert(runs.begin() + 1, "qel-1t");
  for (const auto& c : cases) {
    if (!Load(*c)) return 1;
    for (const std::string& e : runs) {
      benchmark::RegisterBenchmark(("Regions/" + c->label + "/" + e).c_str(), BM_Regions, c.get(), e)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  PrintTable(cases, runs);
  return 0;
}
