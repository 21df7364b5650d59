// Batch intake: many curves taken in as one by one, with the intersections
// of the candidate pairs computed on worker threads.  The workers only read
// the kernel curves and write slots the calling thread made for them; every
// place, index entry and reference count is made on the calling thread, in
// the order single intake makes them, so the graph comes out the same.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <thread>
#include <vector>

#include "qel/graph_curve.h"
#include "qel/kernel/curv_curv_int.h"
#include "qel/kernel/vec2.h"
#include "qel/search_graph.h"

namespace qel {
namespace {

// One intersection of single intake: `first` is the curve indexed before,
// `second` the new one.
struct CandidatePair {
  CGraphCurve* first;
  CGraphCurve* second;
};

// Pairs intersected and placed per round: the records waiting for their
// places, two rounds of them, stay under two megabytes whatever the size of
// the batch.
constexpr std::size_t kPairsPerRound = 8192;
// Below this many pairs per thread, starting threads costs more than it saves.
constexpr std::size_t kMinPairsPerThread = 512;
// Pairs a worker takes at a time.
constexpr std::size_t kPairsPerGrab = 64;

unsigned int ThreadsFor(unsigned int option, std::size_t pairs) {
  unsigned int n = option != 0 ? option : std::thread::hardware_concurrency();
  if (n == 0) n = 1;
  const std::size_t useful = std::max<std::size_t>(1, pairs / kMinPairsPerThread);
  return static_cast<unsigned int>(std::min<std::size_t>(n, useful));
}

// What placing reads of one end of an intersection record on one curve.
struct HitEnd {
  double t;
  CVec2<double> point;
};

// The records of one pair, in the intersector's order, as the ends placing
// reads: two for a point record (on each curve), four for an overlap (both
// of its ends on each curve).  Most pairs meet nowhere or at one or two
// points; a pair with more is intersected again by the calling thread when
// it is placed (`more`), so that a worker never allocates memory that
// outlives its round.
struct PairHits {
  static constexpr uint32_t kEnds = 4;
  uint8_t records = 0;
  uint8_t ends = 0;
  uint8_t overlaps = 0;  // bit k: record k is an overlap
  bool more = false;
  HitEnd end[kEnds];
};

HitEnd EndOf(const CCurveIntInfo& info) { return HitEnd{info.t, info.point}; }

void Fill(CCurveIntInfo& info, const HitEnd& end) {
  info.t = end.t;
  info.point = end.point;
}

// The intersections of one round of pairs, [from, to): started on worker
// threads, finished with the calling thread's help, then placed by the
// calling thread.  The slots of the round belong to the calling thread: a
// worker's heap arena would keep what it took after the threads are gone,
// raising the peak memory of the whole search by megabytes.
class Round {
 public:
  Round(const std::vector<CandidatePair>& pairs, double eps) : pairs_(pairs), eps_(eps) {}
  Round(const Round&) = delete;
  Round& operator=(const Round&) = delete;
  ~Round() { Join(); }

  /// Starts intersecting [from, to) on `workers` threads besides the
  /// calling one.
  void Start(std::size_t from, std::size_t to, unsigned int workers) {
    from_ = from;
    to_ = to;
    next_ = from;
    failed_ = false;
    found_.assign(to - from, PairHits{});
    errors_.assign(workers + 1, nullptr);
    threads_.reserve(workers);
    try {
      for (unsigned int k = 1; k <= workers; ++k) threads_.emplace_back(&Round::Work, this, k);
    } catch (...) {
      // Fewer threads than asked for: those started and the caller finish.
    }
  }

  /// Helps with what is left, waits for the workers and rethrows the first
  /// failure of any of them.
  void Finish() {
    Work(0);
    Join();
    for (const std::exception_ptr& e : errors_) {
      if (e) std::rethrow_exception(e);
    }
  }

  /// Adds the places of every pair of the round, in order.
  void Place() {
    CCurvCurvInt records[PairHits::kEnds / 2];
    for (std::size_t i = from_; i < to_; ++i) {
      const PairHits& f = found_[i - from_];
      const CandidatePair& p = pairs_[i];
      if (f.more) {
        p.first->CalPlace(p.second, eps_);
        continue;
      }
      if (f.records == 0) continue;
      // The records again as the list the intersector gave.
      const HitEnd* e = f.end;
      for (uint32_t k = 0; k < f.records; ++k) {
        CCurvCurvInt& r = records[k];
        r = CCurvCurvInt{};
        const bool overlap = ((f.overlaps >> k) & 1u) != 0;
        r.overlap = overlap ? 1 : 0;
        r.kind = overlap ? kIntOverlap : kIntCrossing;
        Fill(r.first1, *e++);
        Fill(r.first2, *e++);
        if (overlap) {
          Fill(r.second1, *e++);
          Fill(r.second2, *e++);
        }
        r.next = k + 1 < f.records ? &records[k + 1] : nullptr;
      }
      p.first->AddCrossingPlaces(p.second, records, eps_);
    }
  }

 private:
  void Work(unsigned int slot) {
    try {
      CCurvCurvIntersector intersector;
      intersector.distEpsilon = eps_;
      struct List {
        CCurvCurvIntersector& owner;
        CCurvCurvInt* head = nullptr;
        ~List() { owner.ClearCurvCurvInt(head); }
      };
      for (;;) {
        const std::size_t begin = next_.fetch_add(kPairsPerGrab);
        if (begin >= to_ || failed_.load(std::memory_order_relaxed)) return;
        const std::size_t end = std::min(begin + kPairsPerGrab, to_);
        for (std::size_t i = begin; i < end; ++i) {
          const CandidatePair& p = pairs_[i];
          if (!p.first->curve || !p.second->curve) continue;
          List list{intersector};
          if (intersector.Intersect(p.first->curve, p.second->curve, &list.head) == 0) continue;
          PairHits& f = found_[i - from_];
          for (const CCurvCurvInt* r = list.head; r != nullptr; r = r->next) {
            const uint32_t need = r->overlap ? 4 : 2;
            if (f.ends + need > PairHits::kEnds) {
              f.records = 0;
              f.more = true;
              break;
            }
            if (r->overlap) f.overlaps = static_cast<uint8_t>(f.overlaps | (1u << f.records));
            f.end[f.ends++] = EndOf(r->first1);
            f.end[f.ends++] = EndOf(r->first2);
            if (r->overlap) {
              f.end[f.ends++] = EndOf(r->second1);
              f.end[f.ends++] = EndOf(r->second2);
            }
            ++f.records;
          }
        }
      }
    } catch (...) {
      errors_[slot] = std::current_exception();
      failed_ = true;
    }
  }
  void Join() {
    for (std::thread& t : threads_) t.join();
    threads_.clear();
  }

  const std::vector<CandidatePair>& pairs_;
  const double eps_;
  std::size_t from_ = 0, to_ = 0;
  std::atomic<std::size_t> next_{0};
  std::atomic<bool> failed_{false};
  std::vector<PairHits> found_;
  std::vector<std::exception_ptr> errors_;
  std::vector<std::thread> threads_;
};

}  // namespace

std::vector<CGraphCurve*> CSearchGraph::AddCurves(const std::vector<CCurve2d*>& curves, bool bClone) {
  return AddCurves(curves, bClone, nullptr);
}

std::vector<CGraphCurve*> CSearchGraph::AddCurves(const std::vector<CCurve2d*>& curves, bool bClone,
                                                  const std::vector<int64_t>* tags) {
  std::vector<CGraphCurve*> result;
  result.reserve(curves.size());
  std::vector<CGraphCurve*> made;
  // Intake as by single calls, but each graph curve's crossings wait in
  // `made` until the whole batch is in.
  struct Deferral {
    std::vector<CGraphCurve*>*& slot;
    ~Deferral() { slot = nullptr; }
  } deferral{deferredCrossings};
  deferredCrossings = &made;
  for (std::size_t i = 0; i < curves.size(); ++i) {
    result.push_back(tags ? AddCurve(curves[i], bClone, i < tags->size() ? (*tags)[i] : CGraphCurve::kNoTag)
                          : AddCurve(curves[i], bClone));
  }
  deferredCrossings = nullptr;
  AddBatchCrossings(made);
  return result;
}

std::vector<CGraphCurve*> CSearchGraph::AddCurves(const std::vector<CCurve2d*>& curves, bool bClone,
                                                  const std::vector<int64_t>& tags) {
  return AddCurves(curves, bClone, &tags);
}

void CSearchGraph::AddBatchCrossings(const std::vector<CGraphCurve*>& made) {
  // Indexing in intake order grows the index as single intake does, so each
  // new curve meets the same curves, in the same order.
  std::vector<CandidatePair> pairs;
  for (CGraphCurve* c : made) {
    IndexCurve(c, [&pairs, c](CGraphCurve* e) { pairs.push_back(CandidatePair{e, c}); });
  }
  const double eps = distEpsilon;
  const unsigned int threads = ThreadsFor(intakeThreads, pairs.size());
  if (threads <= 1) {
    // Not worth a thread: single intake's own order of work.
    for (const CandidatePair& p : pairs) p.first->CalPlace(p.second, eps);
    return;
  }
  // While the calling thread places one round, the workers intersect the
  // next; then it helps them finish.
  Round rounds[2] = {Round(pairs, eps), Round(pairs, eps)};
  const std::size_t count = pairs.size();
  auto roundEnd = [count](std::size_t from) { return std::min(from + kPairsPerRound, count); };
  rounds[0].Start(0, roundEnd(0), threads - 1);
  rounds[0].Finish();
  for (std::size_t from = 0, r = 0; from < count; from += kPairsPerRound, r ^= 1) {
    const std::size_t next = from + kPairsPerRound;
    if (next < count) rounds[r ^ 1].Start(next, roundEnd(next), threads - 1);
    rounds[r].Place();
    if (next < count) rounds[r ^ 1].Finish();
  }
}

}  // namespace qel
