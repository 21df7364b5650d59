// qel_fuzz_graph: the input is a program of operations on one search graph.
// Numbers come from small pools, so that coincidences, tangencies, overlaps
// and near misses within the tolerance are frequent; now and then a raw
// double from the input.  After every search the results are checked, and
// the graph with them.
//
// Encoding: a byte b per operation, b % kOpCount the operation and
// b / kOpCount its variant bits, then a byte per number: an index into the
// number's pool, or kRawByte or above and a raw double in the next 8 bytes.
// fuzz/make_graph_seeds.py writes inputs from drawings.
//
// QEL_FUZZ_SLOW_MS=N: a search on fewer than 100 curves that takes longer
// than N ms is a finding.  QEL_FUZZ_TRACE=1: every operation is printed as it
// runs, so that a crashing input can be read.  QEL_FUZZ_IGNORE=TEXT,TEXT:
// failed checks whose message holds one of the texts are passed over, so
// that a long run gets past bugs already known.
#include <chrono>
#include <cmath>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "qel/graph_curve.h"
#include "qel/kernel/arc2d.h"
#include "qel/kernel/constants.h"
#include "qel/kernel/curve2d.h"
#include "qel/kernel/ellip_arc2d.h"
#include "qel/kernel/line2d.h"
#include "qel/kernel/polygon.h"
#include "qel/search_graph.h"
#include "qel/search_polygon.h"
#include "region_checks.h"

namespace {

using qel::kPi;
constexpr double kDegree = kPi / 180.0;

// Coordinates and radii: the hard drawings' numbers, values a fraction of
// the default tolerance (1e-3) apart, and a few plain ones.
constexpr double kCoords[32] = {
    0.0,    0.5,         1.0,         1.0009,  0.001,   2.0,        -1.0,      1.0 / 3,
    2.0 / 3, 1.0004,     0.9996,      1.0011,  0.5005,  0.0005,     -0.0005,   0.0009,
    0.0011, 1e-7,        3.0,         -2.0,    0.25,    0.75,       1.5,       -0.5,
    0.1,    10.0,        0.004,       0.003,   0.00067, 1.0 / 3 + 1e-4, 0.7071067811865476, 1.0 - 1e-12};
// Degrees, as the text format gives arcs.
constexpr double kAngles[16] = {0.0,  90.0,  180.0, 270.0, 360.0,   45.0,      -90.0,     30.0,
                                60.0, 135.0, -315.0057295779513, -359.999994270422, 1e-4, 359.9999, 720.0, -45.0};
// Ellipses: the angles as parameters (in radians), a raw one taken as it is.
constexpr double kRatios[8] = {0.5, 1.0, 0.25, 0.999, 0.001, 0.0, 2.0, 1.0 / 3};
constexpr double kEpsilons[8] = {1e-3, 1e-4, 1e-6, 1e-2, 0.1, 5e-4, 2e-3, 1e-5};
constexpr double kGaps[4] = {0.0, 2e-3, 0.05, 0.5};
// A value byte at or above this takes the next 8 bytes as a raw double.
constexpr uint8_t kRawByte = 0xF8;
// Finite raw numbers beyond the tool's coordinate limit are folded back into it.
constexpr double kMaxCoordinate = 1e9;

constexpr int kMaxOps = 200;
constexpr unsigned kMaxCurves = 100;
constexpr int kMaxSearches = 24;
constexpr unsigned kSlowCheckCurves = 100;

// Variant bits: adds 1 shared with the caller, 2 clockwise (arcs and
// ellipses); searches 1 the polygon-pointer form, 2 appended to earlier
// records; options 1 keepPieceLists, 2 fillCoedgeMap; other: which one.
enum Op : uint8_t {
  kLine, kArc, kCircle, kEllipse, kDelete, kClear, kEpsilon, kAll, kOuter, kPick, kOptions, kOther, kOpCount
};

double g_slowMs = 0.0;
bool g_trace = false;
std::vector<std::string> g_ignored;

class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool AtEnd() const { return pos_ >= size_; }
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  // A pool value times `scale`, or a raw double as it is.
  template <size_t N>
  double From(const double (&pool)[N], double scale = 1.0) {
    const uint8_t b = Byte();
    if (b < kRawByte) return pool[b % N] * scale;
    double v = 0.0;
    const size_t n = std::min(sizeof v, size_ - pos_);
    std::memcpy(&v, data_ + pos_, n);
    pos_ += n;
    if (std::isfinite(v) && std::fabs(v) > kMaxCoordinate) v = std::fmod(v, kMaxCoordinate);
    return v;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

void Append(std::string& s, double v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  s.append(buf, r.ptr);
}

template <class... Numbers>
std::string Line(const char* head, Numbers... numbers) {
  std::string s = head;
  ((s += ' ', Append(s, numbers)), ...);
  return s;
}

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

class Program {
 public:
  ~Program() {
    FreeAll(regionsKept_);
    FreeAll(outersKept_);
    graph_.Clear();
    ReleaseHeld();
  }

  void Run(Input& in) {
    for (int ops = 0; ops < kMaxOps && !in.AtEnd(); ++ops) {
      const uint8_t b = in.Byte();
      const Op op = static_cast<Op>(b % kOpCount);
      const unsigned flags = b / kOpCount;
      switch (op) {
        case kLine: {
          const double x1 = in.From(kCoords), y1 = in.From(kCoords), x2 = in.From(kCoords), y2 = in.From(kCoords);
          Add(new qel::CLine2d(qel::CVec2<double>(x1, y1), qel::CVec2<double>(x2, y2)), flags,
              Line("L", x1, y1, x2, y2));
          break;
        }
        case kArc: {
          const double cx = in.From(kCoords), cy = in.From(kCoords), r = in.From(kCoords);
          const double a0 = in.From(kAngles), a1 = in.From(kAngles);
          // The text format has anticlockwise arcs only: a clockwise one is
          // written as the same arc the other way round.
          const bool ccw = !(flags & 2);
          Add(new qel::CArc2d(qel::CVec2<double>(cx, cy), r, a0 * kDegree, a1 * kDegree, ccw), flags,
              ccw ? Line("A", cx, cy, r, a0, a1) : Line("A", cx, cy, r, a1, a0) + "  # clockwise");
          break;
        }
        case kCircle: {
          const double cx = in.From(kCoords), cy = in.From(kCoords), r = in.From(kCoords);
          Add(new qel::CArc2d(qel::CVec2<double>(cx, cy), r), flags, Line("C", cx, cy, r));
          break;
        }
        case kEllipse: {
          const double cx = in.From(kCoords), cy = in.From(kCoords), mx = in.From(kCoords), my = in.From(kCoords);
          // Parameters in radians, as the text format has them.
          const double ratio = in.From(kRatios), p0 = in.From(kAngles, kDegree), p1 = in.From(kAngles, kDegree);
          const bool ccw = !(flags & 2);
          Add(new qel::CEllipArc2d(qel::CVec2<double>(cx, cy), qel::CVec2<double>(mx, my), ratio, p0, p1, ccw), flags,
              ccw ? Line("E", cx, cy, mx, my, ratio, p0, p1)
                  : Line("E", cx, cy, mx, my, ratio, p1, p0) + "  # clockwise");
          break;
        }
        case kDelete: {
          const uint8_t k = in.Byte();
          std::vector<qel::CGraphCurve*>& list = *graph_.GetCurveList();
          if (list.empty()) break;
          qel::CGraphCurve* c = list[k % list.size()];
          const qel::CCurve2d* kc = c->GetCurve();
          Note(Line("# delete graph curve", static_cast<double>(k % list.size()), static_cast<double>(list.size())) +
               Line(" from", kc->StartPoint().x, kc->StartPoint().y) + Line(" to", kc->EndPoint().x, kc->EndPoint().y));
          graph_.DeleteCurve(c);
          Changed();
          break;
        }
        case kClear:
          Note("# clear");
          graph_.Clear();
          ReleaseHeld();
          Changed();
          epsHigh_ = graph_.GetDistEpsilon();
          break;
        case kEpsilon: {
          const double eps = kEpsilons[in.Byte() % 8];
          Note(Line("# eps", eps));
          graph_.SetDistEpsilon(eps);
          epsHigh_ = graph_.GetCurveCount() ? std::max(epsHigh_, eps) : eps;
          Changed();
          break;
        }
        case kAll:
          if (++searches_ <= kMaxSearches) SearchAll(flags);
          break;
        case kOuter:
          if (++searches_ <= kMaxSearches) SearchOuter(flags);
          break;
        case kPick: {
          const double x = in.From(kCoords), y = in.From(kCoords);
          if (++searches_ <= kMaxSearches) Pick(x, y);
          break;
        }
        case kOptions:
          graph_.keepPieceLists = flags & 1;
          graph_.fillCoedgeMap = flags & 2;
          Note(Line("# options keepPieceLists fillCoedgeMap", graph_.keepPieceLists * 1.0, graph_.fillCoedgeMap * 1.0));
          break;
        case kOther:
          Other(flags % 5, in);
          break;
        case kOpCount:
          break;
      }
    }
  }

 private:
  void Note(const std::string& line) {
    program_ += line;
    program_ += '\n';
    if (g_trace) std::fprintf(stderr, "%s\n", line.c_str());
  }

  [[noreturn]] void Abort(const std::string& what) {
    std::fprintf(stderr, "qel_fuzz_graph: %s\n--- program ---\n%s--- drawing now (tolerance %.17g) ---\n%s--- end ---\n",
                 what.c_str(), program_.c_str(), graph_.GetDistEpsilon(), DrawingNow().c_str());
    std::abort();
  }

  // The graph's curves as they stand, in the text format, so that a failure
  // can be read back by the tool and reduced without the program's deletes.
  std::string DrawingNow() const {
    std::string s;
    for (const qel::CGraphCurve* gc : *const_cast<qel::CSearchGraph&>(graph_).GetCurveList()) {
      const qel::CCurve2d* c = gc->GetCurve();
      if (c->Type() == qel::kCurveLine) {
        s += Line("L", c->StartPoint().x, c->StartPoint().y, c->EndPoint().x, c->EndPoint().y);
      } else if (c->Type() == qel::kCurveArc) {
        const auto* a = static_cast<const qel::CArc2d*>(c);
        double a0 = a->StartAngle(), a1 = a->EndAngle();
        if (!a->IsCCW()) std::swap(a0, a1);
        s += Line("A", a->Center().x, a->Center().y, a->Radius(), a0 / kDegree, a1 / kDegree);
      } else if (c->Type() == qel::kCurveEllipArc) {
        const auto* e = static_cast<const qel::CEllipArc2d*>(c);
        double p0 = e->StartParam(), p1 = e->EndParam();
        if (!e->IsCCW()) std::swap(p0, p1);
        s += Line("E", e->Center().x, e->Center().y, e->MajorAxis().x, e->MajorAxis().y, e->Ratio(), p0, p1);
      } else {
        s += "# curve of another kind";
      }
      s += '\n';
    }
    return s;
  }

  // Aborts, unless the failure is one to pass over.
  void Fail(const char* search, const std::string& what) {
    for (const std::string& text : g_ignored) {
      if (what.find(text) != std::string::npos) return;
    }
    Abort(std::string(search) + ": " + what);
  }

  // Curves, deletions, Clear and tolerance changes make earlier results stale.
  void Changed() { haveRegions_ = haveOuters_ = false; }

  void Add(qel::CCurve2d* c, unsigned flags, const std::string& line) {
    if (graph_.GetCurveCount() >= kMaxCurves) {
      c->Free();
      return;
    }
    Note(line + (flags & 1 ? "  # shared" : ""));
    if (flags & 1) {
      // Handed in for the graph to share: the caller holds a reference
      // and keeps the curve alive until the graph is cleared.
      c->Ref();
      held_.push_back(c);
      graph_.AddCurve(c, true);
    } else {
      graph_.AddCurve(c, false);
    }
    epsHigh_ = std::max(epsHigh_, graph_.GetDistEpsilon());
    Changed();
  }

  void ReleaseHeld() {
    for (qel::CCurve2d* c : held_) c->Unref();
    held_.clear();
  }

  static void FreeAll(std::vector<qel::CSearchPolygon>& recs) {
    for (qel::CSearchPolygon& r : recs) r.Free();
    recs.clear();
  }

  double JointTol() const { return 2.0 * epsHigh_; }

  void CheckTime(const char* search, std::chrono::steady_clock::time_point start) {
    // A search that ran into its work bound went round where it should not.
    if (graph_.GetSearchStatus() != qel::CSearchGraph::SearchStatus::kComplete) {
      Fail(search, "stopped at its work bound after " + std::to_string(graph_.GetSearchWork()) + " steps");
    }
    const double ms = Ms(std::chrono::steady_clock::now() - start);
    if (g_slowMs > 0 && ms > g_slowMs && graph_.GetCurveCount() < kSlowCheckCurves) {
      char text[128];
      std::snprintf(text, sizeof text, "%s took %.1f ms on %u curves (QEL_FUZZ_SLOW_MS=%g)", search, ms,
                    graph_.GetCurveCount(), g_slowMs);
      Abort(text);
    }
  }

  void CheckGraph(const char* search) {
    std::string report;
    if (!graph_.Validate(&report)) Fail(search, "graph invalid: " + report);
  }

  // Runs one of the two enumerating searches in the form `flags` asks for:
  // bit 0 the polygon-pointer form, bit 1 appending to the records of the
  // earlier searches of that kind (which the search must leave alone).
  // `found` receives the new polygons; true when the caller is to free them
  // (appended ones are freed with their records).
  template <class Search>
  bool Enumerate(const char* name, unsigned flags, std::vector<qel::CSearchPolygon>& kept, Search search,
                 std::vector<qel::CPolygon*>& found) {
    const bool pointers = flags & 1, append = !pointers && (flags & 2);
    Note(std::string("# search ") + name + (pointers ? " (polygons)" : "") + (append ? " (appended)" : ""));
    const auto start = std::chrono::steady_clock::now();
    if (pointers) {
      search(found);
    } else {
      std::vector<qel::CSearchPolygon> fresh;
      std::vector<qel::CSearchPolygon>& recs = append ? kept : fresh;
      const size_t first = recs.size();
      search(recs);
      for (size_t i = first; i < recs.size(); ++i) found.push_back(recs[i].polygon);
    }
    CheckTime(name, start);
    return !append;
  }

  void SearchAll(unsigned flags) {
    std::vector<qel::CPolygon*> found;
    const bool owned =
        Enumerate("SearchPolygons", flags, regionsKept_, [&](auto& out) { graph_.SearchPolygons(out); }, found);
    Check("SearchPolygons", found, true, haveRegions_, regions_, regionCount_);
    if (owned) FreeFound(found);
  }

  void SearchOuter(unsigned flags) {
    std::vector<qel::CPolygon*> found;
    const bool owned =
        Enumerate("SearchOutPolygons", flags, outersKept_, [&](auto& out) { graph_.SearchOutPolygons(out); }, found);
    Check("SearchOutPolygons", found, false, haveOuters_, outers_, outerCount_);
    if (owned) FreeFound(found);
  }

  void FreeFound(std::vector<qel::CPolygon*>& found) {
    for (qel::CPolygon*& p : found) graph_.FreePolygon(p);
  }

  void Check(const char* name, const std::vector<qel::CPolygon*>& found, bool holes, bool& have,
             qel_fuzz::Totals& last, size_t& lastCount) {
    qel_fuzz::Totals t;
    const std::string fault = qel_fuzz::CheckPolygons(found, holes, graph_.GetDistEpsilon(), JointTol(), t);
    if (!fault.empty()) Fail(name, fault);
    CheckGraph(name);
    // The same graph searched again gives the same results.
    if (have && (found.size() != lastCount || !qel_fuzz::AreasAgree(t.area, last.area, t.boxArea, 0.0))) {
      Fail(name, Line("searched again:", static_cast<double>(found.size()), t.area) +
                     Line(" regions and area, before", static_cast<double>(lastCount), last.area));
    }
    have = true, last = t, lastCount = found.size();
    if (haveRegions_ && haveOuters_) {
      // Regions thinner than the tolerance on average are no regions; the
      // outer boundaries may hold them.
      const double slack = epsHigh_ * (regions_.perimeter + outers_.perimeter);
      if (!qel_fuzz::AreasAgree(regions_.area, outers_.area, std::max(regions_.boxArea, outers_.boxArea), slack)) {
        Fail(name, Line("regions have net area", regions_.area) + Line(", outer boundaries enclose", outers_.area) +
                       Line(", allowed difference", slack));
      }
    }
  }

  void Pick(double x, double y) {
    Note(Line("# pick", x, y));
    qel::CSearchPolygon rec;
    const auto start = std::chrono::steady_clock::now();
    const bool ok = graph_.SearchPolygon(qel::CVec2<double>(x, y), rec);
    CheckTime("SearchPolygon", start);
    if (ok != (rec.polygon != nullptr)) {
      Fail("SearchPolygon", ok ? "found, without a polygon" : "not found, with a polygon");
    }
    if (rec.polygon) {
      const std::string fault =
          qel_fuzz::CheckPick(rec.polygon, qel::CVec2<double>(x, y), graph_.GetDistEpsilon(), JointTol());
      if (!fault.empty()) Fail("SearchPolygon", fault);
    }
    rec.Free();
    CheckGraph("SearchPolygon");
  }

  void Other(unsigned which, Input& in) {
    switch (which) {
      case 3: {
        // Gap sizes from none to far above every tolerance of the pool.
        const double gap = kGaps[in.Byte() % 4];
        Note(Line("# gap", gap));
        graph_.SetGapTolerance(gap);
        Changed();
        break;
      }
      case 4: {
        const double x = in.From(kCoords), y = in.From(kCoords);
        Note(Line("# leaks", x, y));
        graph_.GetLeaks(qel::CVec2<double>(x, y), 1.0);
        graph_.GetFreeEnds(1.0);
        CheckGraph("GetLeaks");
        break;
      }
      case 0: {
        Note("# text");
        delete[] graph_.AsString();
        delete[] graph_.AsCurveListString();
        break;
      }
      case 1: {
        // Curves and places keep their addresses through moves.
        Note("# move");
        qel::CSearchGraph other(std::move(graph_));
        graph_ = std::move(other);
        break;
      }
      default:
        Note("# place epsilon");
        graph_.GetPlaceEpsilon();
        graph_.GetBoundingBox();
        break;
    }
  }

  qel::CSearchGraph graph_;
  std::vector<qel::CCurve2d*> held_;
  std::vector<qel::CSearchPolygon> regionsKept_, outersKept_;
  std::string program_;
  double epsHigh_ = graph_.GetDistEpsilon();
  int searches_ = 0;
  bool haveRegions_ = false, haveOuters_ = false;
  qel_fuzz::Totals regions_, outers_;
  size_t regionCount_ = 0, outerCount_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* s = std::getenv("QEL_FUZZ_SLOW_MS")) g_slowMs = std::atof(s);
  g_trace = std::getenv("QEL_FUZZ_TRACE") != nullptr;
  if (const char* s = std::getenv("QEL_FUZZ_IGNORE")) {
    for (std::string rest = s; !rest.empty();) {
      const size_t comma = rest.find(',');
      if (comma) g_ignored.push_back(rest.substr(0, comma));
      rest = comma == std::string::npos ? "" : rest.substr(comma + 1);
    }
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  Program program;
  program.Run(in);
  return 0;
}
