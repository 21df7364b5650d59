// Division of one anticlockwise loop into its smallest regions, one step at
// a time: a chord of leftmost turns that leaves the loop into its inside and
// lands on it again splits the loop in two; the part beyond the chord goes
// to the work list, the part holding the chord's start stays in hand.
// Loops that a chord closes before it lands hang inside on a stick: they
// become inner lists of the loop in hand and regions of their own.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <list>
#include <utility>
#include <vector>

#include "kernel/position_judge.h"
#include "qel/graph_curve.h"
#include "qel/graph_curve_param.h"
#include "qel/graph_place.h"
#include "qel/search_graph.h"
#include "qel/search_polygon.h"
#include "search/walk_path.h"

namespace qel {
namespace {

// A scan that keeps abandoning chords at one index, or a chord that keeps
// backing out and re-entering, could in principle go round for ever; no
// honest division comes near this many steps per piece of the graph.
constexpr int64_t kStepsPerPiece = 64;

// Squared distance below which a chord candidate counts as the piece that
// was taken back off the last chord (fixed, in drawing units squared).
constexpr double kRetakenPieceDistSq = 0.0001;

void Deal(CGraphPlace* p) {
  if (p) p->SetIsPlaceDealed(true);
}
void Undeal(CGraphPlace* p) {
  if (p) p->SetIsPlaceDealed(false);
}
void DealEnds(const CGraphCurveParam& q) {
  Deal(q.startPlace);
  Deal(q.endPlace);
}
void UndealEnds(const CGraphCurveParam& q) {
  Undeal(q.startPlace);
  Undeal(q.endPlace);
}

bool SamePiece(const CGraphCurveParam& a, const CGraphCurveParam& b) {
  return a.curve == b.curve && a.startPlace == b.startPlace && a.endPlace == b.endPlace;
}

CGraphCurveParam Reversed(const CGraphCurveParam& p) { return CGraphCurveParam(p.curve, p.endPlace, p.startPlace); }

bool InPlaceList(CGraphCurve* c, const CGraphPlace* p) {
  const std::vector<CGraphPlace*>& places = *c->GetPlaceList();
  return std::find(places.begin(), places.end(), p) != places.end();
}

// The first place of `c`'s list that crosses `other`, or null.
CGraphPlace* FirstPlaceCrossing(CGraphCurve* c, const CGraphCurve* other) {
  if (!c) return nullptr;
  for (CGraphPlace* q : *c->GetPlaceList()) {
    if (q->otherCurve == other) return q;
  }
  return nullptr;
}

// The first place of `from` crossing `to`, looked for only when `to` has a
// place crossing `from` back.
CGraphPlace* MutualCrossing(CGraphCurve* from, CGraphCurve* to) {
  if (!FirstPlaceCrossing(to, from)) return nullptr;
  return FirstPlaceCrossing(from, to);
}

bool NearSq(const CGraphPlace* a, const CGraphPlace* b, double tolSq) {
  if (!a || !b) return false;
  const double dx = a->point.x - b->point.x;
  const double dy = a->point.y - b->point.y;
  return dx * dx + dy * dy <= tolSq;
}

}  // namespace

/// The working state of one `DividePolygon` call on the record `rec`.
class RegionDivision {
 public:
  enum class End { kDropped, kRequeued, kFinished };

  RegionDivision(CSearchGraph& g, CSearchPolygon& rec, std::list<CSearchPolygon>& work)
      : g_(g),
        rec_(rec),
        loop_(rec.curveParams),
        work_(work),
        eps_(g.distEpsilon),
        maxSteps_(kStepsPerPiece * (static_cast<int64_t>(std::max<int32_t>(g.pieceCount, 0)) + 2)) {}

  End Run() {
    for (const CGraphCurveParam& q : loop_) {
      if (q.startPlace) Undeal(q.startPlace->twin);
      if (q.endPlace) Undeal(q.endPlace->twin);
    }
    std::size_t h = 0;
    for (int64_t step = 0; loop_.size() > 1 && step < maxSteps_; ++step) {
      const Spike spike = RemoveSpike(h);
      if (spike == Spike::kDropped) return End::kDropped;
      if (spike == Spike::kRequeued) return End::kRequeued;
      h = NextIndex(h);
      if (h >= loop_.size()) break;
    }
    for (const CGraphCurveParam& q : loop_) DealEnds(q);
    return End::kFinished;
  }

 private:
  enum class Spike { kNone, kRequeued, kDropped };
  enum class Chord { kAbandoned, kBackAtB, kSplit };

  // Spike removal at index h, where B runs back over A: kRequeued when the
  // loop, with the spike cut off, has gone back to the work list to start
  // afresh; kDropped for a two-piece loop that covers itself; kNone when
  // nothing was removed and the scan goes on.
  Spike RemoveSpike(std::size_t h) {
    const std::size_t n = loop_.size();
    const std::size_t ib = (h + 1) % n;
    CGraphCurveParam a = loop_[h];
    CGraphCurveParam b = loop_[ib];
    CGraphCurveParam& pm = loop_[(h + n - 1) % n];
    CGraphCurveParam& bn = loop_[(h + 2) % n];
    int kind = 0;
    if (!g_.IsCurveParamOverlap(a, b, kind, eps_)) return Spike::kNone;

    if (kind == kCurvesCoincide) {
      if (n == 2) return Spike::kDropped;
      CGraphPlace* q = MutualCrossing(bn.curve, pm.curve);
      if (!q) return Spike::kNone;
      CGraphCurveParam shortcut(bn.curve, q, bn.endPlace);
      if (g_.CompareCurveParam(pm, a, shortcut, true) != 1 || !CSearchGraph::JoinAtCrossPlaces(pm, bn)) {
        return Spike::kNone;
      }
      // A, then B (which follows it, or is the first piece when A is last).
      loop_.erase(loop_.begin() + static_cast<std::ptrdiff_t>(h));
      loop_.erase(loop_.begin() + static_cast<std::ptrdiff_t>(ib > h ? h : 0));
    } else if (kind == kCurveFirstInSecond) {
      CGraphPlace* q = MutualCrossing(b.curve, pm.curve);
      if (!q) return Spike::kNone;
      CGraphCurveParam shortcut(b.curve, q, b.endPlace);
      if (g_.CompareCurveParam(pm, a, shortcut, true) != 1) return Spike::kNone;
      pm.endPlace = FirstPlaceCrossing(pm.curve, b.curve);
      loop_[ib].startPlace = q;
      loop_.erase(loop_.begin() + static_cast<std::ptrdiff_t>(h));
    } else if (kind == kCurveSecondInFirst) {
      CGraphPlace* q = MutualCrossing(bn.curve, a.curve);
      if (!q) return Spike::kNone;
      CGraphCurveParam shortcut(bn.curve, q, bn.endPlace);
      if (g_.CompareCurveParam(a, b, shortcut, true) != 1) return Spike::kNone;
      loop_[h].endPlace = FirstPlaceCrossing(a.curve, bn.curve);
      bn.startPlace = q;
      loop_.erase(loop_.begin() + static_cast<std::ptrdiff_t>(ib));
    } else {
      return Spike::kNone;
    }
    work_.push_back(std::move(rec_));
    return Spike::kRequeued;
  }

  // One scan step at index h without a spike: looks for a chord leaving the
  // end of A into the loop's inside and walks it; returns the next index.
  std::size_t NextIndex(std::size_t h) {
    const std::size_t n = loop_.size();
    CGraphCurveParam a = loop_[h];
    CGraphCurveParam b = loop_[(h + 1) % n];

    CGraphCurveParam cand;
    bool have = false;
    if (retry_) {
      // The last chord closed a loop at its very start: look on from the
      // piece that closed it, further left than the way back along A.
      have = g_.GetNextCurve(retryPiece_, cand, true);
      CGraphCurveParam aBack = Reversed(a);
      if (have && (SamePiece(cand, aBack) || g_.CompareCurveParam(retryPiece_, aBack, cand, true) != 1)) {
        have = false;
      }
    } else {
      have = g_.GetNextCurve(a, cand, true);
    }
    retry_ = false;

    if (!have || SamePiece(cand, b) || g_.CompareCurveParam(a, b, cand, true) != 1) return h + 1;
    if (s1_ &&
        ((NearSq(cand.startPlace, s1_, kRetakenPieceDistSq) && NearSq(cand.endPlace, s2_, kRetakenPieceDistSq)) ||
         (NearSq(cand.startPlace, s2_, kRetakenPieceDistSq) && NearSq(cand.endPlace, s1_, kRetakenPieceDistSq)))) {
      return h + 1;
    }

    std::size_t chordLength = 0;
    switch (WalkChord(h, a, cand, chordLength)) {
      case Chord::kAbandoned:
        return h;
      case Chord::kBackAtB:
        return h + 1;
      case Chord::kSplit:
        return h + chordLength;
    }
    return h + 1;
  }

  // Walks leftmost turns from `cand` until the chord lands on the loop.
  Chord WalkChord(std::size_t h, const CGraphCurveParam& a, const CGraphCurveParam& cand, std::size_t& chordLength) {
    if (!cand.endPlace) return Chord::kAbandoned;
    CGraphCurveParam cur = cand;
    WalkPath chord(eps_);
    for (int64_t step = 0; step < maxSteps_; ++step) {
      retry_ = false;

      // Loop test: back at the start of a piece of the chord.
      if (!chord.Empty() && InPlaceList(cur.curve, cur.endPlace)) {
        const std::size_t k = chord.FindFirstStartNear(cur.endPlace->point);
        if (k != kNoPathPiece) {
          Deal(cur.endPlace);
          CSearchPolygon hanging;
          chord.MoveTail(k, hanging.curveParams);
          hanging.curveParams.push_back(cur);
          rec_.loopCurveParams.push_back(hanging.curveParams);
          for (const CGraphCurveParam& q : hanging.curveParams) DealEnds(q);
          if (g_.AdjustToAnticlosewiseCurveParam(hanging.curveParams)) {
            work_.push_back(std::move(hanging));
          } else {
            rec_.loopCurveParams.pop_back();
          }
          retryPiece_ = cur;
          retry_ = true;
          if (k == 0) return Chord::kAbandoned;
          cur = chord.Pop();
          s1_ = cur.startPlace;
          s2_ = cur.endPlace;
        }
      }

      // Landing test.
      auto landing = g_.FindSamePoint(cur.curve, cur.endPlace, loop_);
      if (landing != loop_.end()) {
        return Split(h, static_cast<std::size_t>(landing - loop_.begin()), chord, cur, chordLength);
      }

      CGraphCurveParam next;
      bool have = false;
      if (retry_) {
        Undeal(retryPiece_.endPlace);
        have = g_.GetNextCurve(retryPiece_, next, true);
        CGraphCurveParam curBack = Reversed(cur);
        if (have && (SamePiece(next, curBack) || g_.CompareCurveParam(retryPiece_, curBack, next, true) != 1)) {
          have = false;
        }
      } else {
        have = g_.GetNextCurve(cur, next, true);
      }

      if (have) {
        chord.Push(cur);
        cur = next;
      } else if (chord.Empty()) {
        DealEnds(cur);
        if (cur.curve == a.curve) Undeal(cur.startPlace);
        return Chord::kAbandoned;
      } else {
        // One step back.
        DealEnds(cur);
        cur = chord.Pop();
        Undeal(cur.endPlace);
      }
      if (!cur.endPlace) return Chord::kAbandoned;
    }
    return Chord::kAbandoned;
  }

  // The chord from A's end (at index h) lands at the start of loop_[m].
  Chord Split(std::size_t h, std::size_t m, WalkPath& chord, const CGraphCurveParam& cur, std::size_t& chordLength) {
    const std::size_t n = loop_.size();
    CSearchPolygon beyond;
    std::vector<CGraphCurveParam>& y = beyond.curveParams;
    if (m > h) {
      y.assign(loop_.begin() + static_cast<std::ptrdiff_t>(h + 1), loop_.begin() + static_cast<std::ptrdiff_t>(m));
    } else {
      y.assign(loop_.begin() + static_cast<std::ptrdiff_t>(std::min(h + 1, n)), loop_.end());
      y.insert(y.end(), loop_.begin(), loop_.begin() + static_cast<std::ptrdiff_t>(m));
    }
    for (const CGraphCurveParam& q : y) DealEnds(q);
    if (y.empty()) return Chord::kBackAtB;

    chord.Push(cur);
    std::vector<CGraphCurveParam>& w = chord.Pieces();
    // loop_ runs on from A through the chord into loop_[m].
    if (m > h) {
      loop_.erase(loop_.begin() + static_cast<std::ptrdiff_t>(h + 1), loop_.begin() + static_cast<std::ptrdiff_t>(m));
      loop_.insert(loop_.begin() + static_cast<std::ptrdiff_t>(h + 1), w.begin(), w.end());
    } else {
      loop_.erase(loop_.begin() + static_cast<std::ptrdiff_t>(std::min(h + 1, n)), loop_.end());
      loop_.erase(loop_.begin(), loop_.begin() + static_cast<std::ptrdiff_t>(m));
      loop_.insert(loop_.begin(), w.begin(), w.end());
    }
    // The part beyond is closed by the chord run backwards.
    g_.ReverseCurveParams(w, y);
    if (g_.AdjustToAnticlosewiseCurveParam(y)) {
      for (const CGraphCurveParam& q : loop_) UndealEnds(q);
      for (const CGraphCurveParam& q : y) UndealEnds(q);
      work_.push_back(std::move(beyond));
    }
    chordLength = w.size();
    return Chord::kSplit;
  }

  CSearchGraph& g_;
  CSearchPolygon& rec_;
  std::vector<CGraphCurveParam>& loop_;
  std::list<CSearchPolygon>& work_;
  const double eps_;
  const int64_t maxSteps_;

  bool retry_ = false;
  CGraphCurveParam retryPiece_;
  // The piece last taken back off a chord that closed a loop.
  CGraphPlace* s1_ = nullptr;
  CGraphPlace* s2_ = nullptr;
};

void CSearchGraph::DividePolygon(CSearchPolygon rec, std::vector<CSearchPolygon>& regions,
                                 std::list<CSearchPolygon>& work) {
  RegionDivision division(*this, rec, work);
  if (division.Run() == RegionDivision::End::kFinished) regions.push_back(std::move(rec));
}

}  // namespace qel
