// Every smallest closed region of the drawing, with its holes: the outer
// boundary of every connected group of curves is found first (the islands),
// each boundary is then cut into its smallest regions through a first-in,
// first-out work list, and each region finally gets its polygon and, as
// holes, the islands that lie directly inside it.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <list>
#include <utility>
#include <vector>

#include "qel/graph_curve.h"
#include "qel/graph_curve_param.h"
#include "qel/graph_place.h"
#include "qel/kernel/coedge_list.h"
#include "qel/kernel/polygon.h"
#include "qel/search_graph.h"
#include "search/search_limits.h"
#include "search/search_invariants.h"
#include "qel/search_polygon.h"
#include "search/division_scratch.h"
#include "search/island_nesting.h"
#include "search/loop_signature.h"
#include "search/loop_sums.h"
#include "search/signature_set.h"
#include "search/start_point_scan.h"

namespace qel {
namespace {

// Opens the places of every piece of the records from `from` to the end of
// the work list: a queued part is taken up with its places open.
void OpenQueued(std::list<CSearchPolygon>::iterator from, std::list<CSearchPolygon>& work,
                const DivisionScratch& scratch) {
  for (auto it = from; it != work.end(); ++it) {
    for (const CGraphCurveParam& q : scratch.Live(it->curveParams)) {
      if (q.startPlace) q.startPlace->SetIsPlaceDealed(false);
      if (q.endPlace) q.endPlace->SetIsPlaceDealed(false);
    }
  }
}

// A finished region is the remainder of the loop it was cut from, and keeps
// that loop's capacity: held by every region of a large drawing, the spare
// room would grow as regions times remainder.
void ShrinkFinished(CSearchPolygon& rec) {
  rec.curveParams.shrink_to_fit();
  for (std::vector<CGraphCurveParam>& inner : rec.loopCurveParams) inner.shrink_to_fit();
  rec.loopCurveParams.shrink_to_fit();
}

// The share of the division done, told to the graph's progress callback
// each time it has grown by a step.  The regions will hold every piece
// twice, less once for each piece of an outer boundary; the pieces of the
// regions finished so far count as done.
class DivisionProgress {
 public:
  DivisionProgress(CSearchGraph::ProgressCallback callback, void* user, double& share,
                   const std::vector<CGraphCurve*>& curves, const std::vector<CSearchPolygon>& islands)
      : callback_(callback), user_(user), share_(share) {
    double pieces = 0.0;
    for (CGraphCurve* c : curves) pieces += static_cast<double>(std::max<std::size_t>(c->GetPlaceList()->size(), 1) - 1);
    double outside = 0.0;
    for (const CSearchPolygon& island : islands) outside += static_cast<double>(island.curveParams.size());
    total_ = 2.0 * pieces - outside;
    Tell(0.0);
  }
  // A region of `pieces` pieces is finished.
  void Finished(std::size_t pieces) {
    if (!(total_ > 0.0)) return;
    done_ += static_cast<double>(pieces);
    // The estimate is rough where junctions spread: the end is told only
    // when it is there.
    const double share = std::min(done_ / total_, kBeforeEnd);
    if (share >= told_ + CSearchGraph::kProgressStep) Tell(share);
  }
  void End() { Tell(1.0); }

 private:
  static constexpr double kBeforeEnd = 0.99;
  void Tell(double share) {
    told_ = share;
    share_ = share;
    if (callback_) callback_(share, user_);
  }

  CSearchGraph::ProgressCallback callback_;
  void* user_;
  double& share_;
  double total_ = 0.0;
  double done_ = 0.0;
  double told_ = 0.0;
};

// The area the outer boundaries enclose together, each taken positive.
double OutlinesArea(const std::vector<CSearchPolygon>& islands, double tol) {
  const LoopSumsCalc sums(tol);
  double area = 0.0;
  for (const CSearchPolygon& island : islands) area += std::fabs(sums.Closed(island.curveParams).area);
  return area;
}

}  // namespace

void CSearchGraph::SearchPolygons(std::vector<CSearchPolygon>& polygons) {
  const std::size_t first = polygons.size();
  PrepareForSearch();
  BeginSearchWork();

  // Stage 1: the outer boundary of every group, as in the outer boundary
  // search, but kept whole (no polygons, no nesting filter).
  std::vector<CSearchPolygon> islands;
  RunOuterBoundaryPasses(islands);
  ResetPlaceState();
  DropIslandsNestedInTheirGroup(islands, curveList, distEpsilon);

  // Stage 2: division.  The list only grows at its back, so an iterator to
  // its last record before a call marks where that call's records begin.
  std::list<CSearchPolygon> work;
  // Where junctions spread over the tolerance, a division can hand on a
  // loop divided before, or finish a region finished before: each is taken
  // once, so that the search neither goes round nor lists a region twice.
  SignatureSet divided;
  SignatureSet finished;
  DivisionProgress progress(progressCallback, progressUser, searchProgress, curveList, islands);
  if (!divisionScratch) divisionScratch.reset(new DivisionScratch());
  DivisionScratch& scratch = *divisionScratch;
  // Left by a search that stopped with records queued.
  scratch.queuedSums.clear();
  scratch.ForgetFront();
  // Pieces noted by an earlier search may name places gone since.
  scratch.pieceTerms.Clear();
  scratch.outlinesArea = OutlinesArea(islands, distEpsilon);
  // `outline`: the record is an outer boundary as the outer walk found it.
  // `handedOnNext`: a part this division hands on alone is the next one
  // divided.
  auto divide = [&](CSearchPolygon rec, bool outline, bool handedOnNext) {
    // A part queued by a division comes with its signature.
    const DivisionScratch::QueuedSums* queued = scratch.Queued(rec.curveParams);
    const uint64_t sig = queued ? queued->signature : LoopSignature(scratch.Live(rec.curveParams));
    if (queued) CheckFollowedSignature(scratch.Live(rec.curveParams), sig, "a part taken up");
    if (!divided.Insert(sig)) {
      scratch.ForgetQueued(rec.curveParams);
      if (scratch.carried.Active()) scratch.carried.Release();
      return;
    }
    scratch.givenSignature = sig;
    scratch.haveGivenSignature = true;
    scratch.givenOutline = outline;
    const bool wasEmpty = work.empty();
    auto last = wasEmpty ? work.end() : std::prev(work.end());
    const std::size_t before = polygons.size();
    scratch.nextTakesHandedOn = handedOnNext;
    DividePolygon(std::move(rec), polygons, work);
    if (polygons.size() > before) progress.Finished(polygons.back().curveParams.size());
    // A part handed on with the marks carried is open already.
    if (!scratch.carried.Active()) OpenQueued(wasEmpty ? work.begin() : std::next(last), work, scratch);
    if (polygons.size() == before) return;
    const uint64_t regionSig =
        scratch.haveRegionSignature ? scratch.regionSignature : LoopSignature(polygons.back().curveParams);
    if (!finished.Insert(regionSig)) {
      polygons.pop_back();
      return;
    }
    ShrinkFinished(polygons.back());
  };
  for (std::size_t i = 0; i < islands.size(); ++i) divide(islands[i], true, i + 1 == islands.size() && work.empty());
  // Every division finishes a region, drops its loop or hands on smaller
  // parts; no honest search comes near this many divisions per piece.
  const int64_t maxDivisions = search_detail::StepBudget(pieceCount);
  for (int64_t calls = 0; !work.empty(); ++calls) {
    if (calls >= maxDivisions) {
      NoteWalkGivenUp();
      break;
    }
    if (!SpendSearchStep()) break;
    // The front record is removed right after its division, which only
    // appends at the back: it can be handed over instead of copied.
    // The front record stays listed until its division is over.
    divide(std::move(work.front()), false, work.size() == 1);
    work.pop_front();
  }
  if (scratch.carried.Active()) scratch.carried.Release();
  // The signature tables take 8 bytes a slot for every division and region:
  // given back before the polygons are made, they do not add to the peak.
  divided = SignatureSet();
  finished = SignatureSet();

  // Stage 3: polygons, then holes.  Regions without a valid polygon go; the
  // others keep their order.  The box of each outer loop is taken while its
  // curves are fresh in the cache: going back over every region later for it
  // cost a cache miss per curve on a large drawing.
  std::size_t kept = first;
  std::vector<CBox2<double>> outerBoxes;
  outerBoxes.reserve(polygons.size() - first);
  for (std::size_t i = first; i < polygons.size(); ++i) {
    polygons[i].polygon = GetPolygon(polygons[i], fillCoedgeMap);
    if (!polygons[i].polygon) continue;
    outerBoxes.push_back(polygons[i].polygon->GetLoop(0)->Box());
    if (kept != i) polygons[kept] = std::move(polygons[i]);
    ++kept;
  }
  polygons.erase(polygons.begin() + static_cast<std::ptrdiff_t>(kept), polygons.end());
  DropRepeatedRegions(polygons, first, outerBoxes);

  if (first == 0) {
    MatchInnerLoop(polygons, islands);
  } else {
    // Only this search's regions take holes.
    std::vector<CSearchPolygon> found(std::make_move_iterator(polygons.begin() + static_cast<std::ptrdiff_t>(first)),
                                      std::make_move_iterator(polygons.end()));
    MatchInnerLoop(found, islands);
    std::move(found.begin(), found.end(), polygons.begin() + static_cast<std::ptrdiff_t>(first));
  }

  ResetState();
  progress.End();
  search_detail::CheckAfterSearch(*this, "SearchPolygons");
  if (!keepPieceLists) {
    for (std::size_t i = first; i < polygons.size(); ++i) {
      polygons[i].curveParams.clear();
      polygons[i].loopCurveParams.clear();
    }
  }
}

void CSearchGraph::SearchPolygons(std::vector<CPolygon*>& polygons) {
  std::vector<CSearchPolygon> recs;
  SearchPolygons(recs);
  for (CSearchPolygon& rec : recs) {
    if (rec.polygon) polygons.push_back(rec.polygon);
  }
}

}  // namespace qel
