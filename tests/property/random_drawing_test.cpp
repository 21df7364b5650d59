// The region properties over random drawings: many small ones per family
// (segments, circles, arcs, a mix), held against the exact faces where the
// oracle is built, and a few large ones (10^3 to 10^4 curves, on the
// search's own properties only).
//
// QEL_PROPERTY_DRAWINGS sets the number of small drawings, shared among the
// families (default QEL_PROPERTY_DEFAULT_DRAWINGS).  The first few failing
// drawings of each property are shown with their seed and text; a family
// stops after kStopAfterFailingDrawings failing drawings unless
// QEL_PROPERTY_KEEP_GOING=1, which runs it to the end and counts them all.
// The drawings are checked on several threads, each with graphs of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "property/drawing_text.h"
#include "property/exact_oracle.h"
#include "property/random_drawings.h"
#include "property/region_properties.h"

#ifndef QEL_PROPERTY_DEFAULT_DRAWINGS
#define QEL_PROPERTY_DEFAULT_DRAWINGS 10000
#endif
#ifndef QEL_PROPERTY_LARGE_DIVISOR
#define QEL_PROPERTY_LARGE_DIVISOR 1
#endif

namespace qel_test {
namespace {

/// Failing drawings shown in full per broken property.
constexpr int kShownPerProperty = 3;
/// A run stops after this many failing drawings (unless told to keep going).
constexpr long kStopAfterFailingDrawings = 50;
/// Drawings handed out to the workers at a time; a run stops only between
/// blocks, so that what it reports does not depend on the thread count.
constexpr long kBlockSize = 256;
/// Worker threads at most.
constexpr unsigned kMaxWorkers = 8;
/// Large drawings: regions searched again from a deep point.
constexpr std::size_t kLargePicks = 40;

long EnvNumber(const char* name, long fallback) {
  const char* v = std::getenv(name);
  if (!v || !*v) return fallback;
  char* end = nullptr;
  const long n = std::strtol(v, &end, 10);
  return end && *end == '\0' && n >= 0 ? n : fallback;
}

bool KeepGoing() { return EnvNumber("QEL_PROPERTY_KEEP_GOING", 0) != 0; }

struct DrawingCase {
  std::string label;
  DrawingRecords drawing;
  PropertyOptions options;
  /// Hold the drawing against the exact arrangement (large drawings always
  /// have details within the tolerance, so the comparisons would not run).
  bool withExact = true;
};

struct DrawingResult {
  std::vector<PropertyFault> faults;
  PropertyCounts counts;
};

// Checks one drawing against every property, the exact faces included when
// the oracle is built.  Touches nothing shared: workers run it side by side.
DrawingResult Evaluate(const DrawingCase& c) {
  KernelCurves curves(c.drawing);
  qel_oracle::ExactArrangement exact;
  PropertyOptions opt = c.options;
  opt.exact = c.withExact && ExactArrangementOf(c.drawing, opt.tolerance, exact) ? &exact : nullptr;
  DrawingResult r;
  r.faults = FindPropertyFaults(curves.Get(), opt, &r.counts);
  return r;
}

std::vector<DrawingResult> EvaluateAll(const std::vector<DrawingCase>& cases) {
  std::vector<DrawingResult> results(cases.size());
  std::atomic<size_t> next{0};
  const auto work = [&] {
    for (size_t i = next++; i < cases.size(); i = next++) results[i] = Evaluate(cases[i]);
  };
  const unsigned workers = std::max(1u, std::min(kMaxWorkers, std::thread::hardware_concurrency()));
  std::vector<std::thread> pool;
  for (unsigned k = 1; k < workers; ++k) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
  return results;
}

// The failures of one run of drawings, summed up at the end.
class Tally {
 public:
  explicit Tally(std::string name) : name_(std::move(name)) {}

  // Counts one checked drawing and shows it when it is among the first to
  // break one of its properties; false once the run should stop.
  bool Add(const DrawingCase& c, const DrawingResult& r) {
    ++drawings_;
    regions_ += static_cast<long>(r.counts.regions);
    exactCompared_ += r.counts.exactCompared ? 1 : 0;
    if (r.faults.empty()) return true;
    ++failing_;
    bool seen[static_cast<int>(Property::kCount)] = {};
    for (const PropertyFault& f : r.faults) seen[static_cast<int>(f.property)] = true;
    bool show = false;
    for (int i = 0; i < static_cast<int>(Property::kCount); ++i) {
      if (!seen[i]) continue;
      show = show || byProperty_[i] < kShownPerProperty;
      ++byProperty_[i];
    }
    if (show) {
      ADD_FAILURE() << name_ << " " << c.label << " (" << r.counts.regions << " regions, " << r.counts.outers
                    << " outer boundaries)\n"
                    << DescribeFaults(r.faults) << "drawing:\n"
                    << (c.drawing.size() <= 40 ? DrawingText(c.drawing)
                                               : std::to_string(c.drawing.size()) + " curves, not shown\n");
    }
    return failing_ < kStopAfterFailingDrawings || KeepGoing();
  }

  // One line for the log; a failure summing up the failing drawings.
  void Report(long planned) const {
    std::string by;
    for (int i = 0; i < static_cast<int>(Property::kCount); ++i) {
      if (byProperty_[i]) by += std::string(by.empty() ? "" : ", ") + PropertyName(static_cast<Property>(i)) + " " +
                                std::to_string(byProperty_[i]);
    }
    std::printf(
        "%s: %ld of %ld drawings checked (%ld regions), %ld compared with the exact faces one to one, %ld failing%s%s%s\n",
        name_.c_str(), drawings_, planned, regions_, exactCompared_, failing_, by.empty() ? "" : " (", by.c_str(),
        by.empty() ? "" : ")");
    if (!kExactOracleBuilt) std::printf("%s: %s\n", name_.c_str(), kNoExactOracle);
    if (failing_ > 0) {
      ADD_FAILURE() << name_ << ": " << failing_ << " of " << drawings_ << " drawings checked break a property ("
                    << by << ")" << (drawings_ < planned ? "; stopped early, QEL_PROPERTY_KEEP_GOING=1 runs all" : "");
    }
  }

 private:
  std::string name_;
  long drawings_ = 0;
  long failing_ = 0;
  long regions_ = 0;
  long exactCompared_ = 0;
  long byProperty_[static_cast<int>(Property::kCount)] = {};
};

// Checks the cases block by block, in order, until the tally says stop.
void RunDrawings(Tally& tally, long count, const std::function<DrawingCase(long)>& make) {
  for (long first = 0; first < count; first += kBlockSize) {
    std::vector<DrawingCase> cases;
    for (long i = first; i < std::min(count, first + kBlockSize); ++i) cases.push_back(make(i));
    const std::vector<DrawingResult> results = EvaluateAll(cases);
    bool go = true;
    for (size_t i = 0; i < cases.size() && go; ++i) go = tally.Add(cases[i], results[i]);
    if (!go) break;
  }
  tally.Report(count);
}

}  // namespace

void PrintTo(const DrawingFamily& f, std::ostream* os) { *os << f.name; }

namespace {

class SmallRandomDrawings : public ::testing::TestWithParam<DrawingFamily> {};

TEST_P(SmallRandomDrawings, KeepEveryRegionProperty) {
  const DrawingFamily& family = GetParam();
  const long total = EnvNumber("QEL_PROPERTY_DRAWINGS", QEL_PROPERTY_DEFAULT_DRAWINGS);
  const long families = static_cast<long>(SmallFamilies().size());
  const long count = (total + families - 1) / families;
  Tally tally(family.name);
  RunDrawings(tally, count, [&](long i) {
    const uint64_t seed = family.firstSeed + static_cast<uint64_t>(i);
    DrawingCase c{"seed " + std::to_string(seed), SmallDrawing(family.mix, seed), {}};
    c.options.shuffleSeed = seed;
    return c;
  });
}

INSTANTIATE_TEST_SUITE_P(Families, SmallRandomDrawings, ::testing::ValuesIn(SmallFamilies()),
                         [](const ::testing::TestParamInfo<DrawingFamily>& info) {
                           std::string name = info.param.name;
                           name[0] = static_cast<char>(name[0] - 'a' + 'A');
                           return name;
                         });

struct LargeCase {
  const char* name;
  CurveMix mix;
  int curves;  ///< divided by QEL_PROPERTY_LARGE_DIVISOR (the sanitizer build runs smaller ones)
  uint64_t seed;
};

void PrintTo(const LargeCase& c, std::ostream* os) { *os << c.name; }

class LargeRandomDrawings : public ::testing::TestWithParam<LargeCase> {};

TEST_P(LargeRandomDrawings, KeepEveryRegionProperty) {
  const LargeCase& c = GetParam();
  const int curves = c.curves / QEL_PROPERTY_LARGE_DIVISOR;
  Tally tally(c.name);
  RunDrawings(tally, 1, [&](long) {
    DrawingCase d{"seed " + std::to_string(c.seed) + ", " + std::to_string(curves) + " curves",
                  LargeDrawing(c.mix, curves, c.seed), {}};
    d.options.shuffleSeed = c.seed;
    d.options.maxPicks = kLargePicks;
    d.withExact = false;
    return d;
  });
}

INSTANTIATE_TEST_SUITE_P(Sizes, LargeRandomDrawings,
                         ::testing::Values(LargeCase{"Segments", CurveMix::kSegments, 1000, 5000001},
                                           LargeCase{"Arcs", CurveMix::kArcs, 3000, 5000002},
                                           LargeCase{"Mixed", CurveMix::kMixed, 10000, 5000003}),
                         [](const ::testing::TestParamInfo<LargeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qel_test
