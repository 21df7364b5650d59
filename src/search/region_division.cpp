// Division of one anticlockwise loop into its smallest regions, one step at
// a time: a chord of leftmost turns that leaves the loop into its inside and
// lands on it again splits the loop in two; the part beyond the chord goes
// to the work list, the part holding the chord's start stays in hand.
// Loops that a chord closes before it lands hang inside on a stick: they
// become inner lists of the loop in hand and regions of their own.
#include <algorithm>
#include <cstddef>
#ifdef QEL_CHECK_INVARIANTS
#include <cstdio>
#include <cstdlib>
#endif
#include <cstdint>
#include <list>
#include <utility>
#include <vector>

#include "qel/equal_within.h"
#include "qel/graph_curve.h"
#include "qel/graph_curve_param.h"
#include "qel/graph_place.h"
#include "qel/kernel/coedge_list.h"
#include "qel/kernel/constants.h"
#include "qel/kernel/curve2d.h"
#include "qel/kernel/position_judge.h"
#include "qel/search_graph.h"
#include "qel/search_polygon.h"
#include "result/kernel_hold.h"
#include "result/loop_tolerance.h"
#include "result/piece_loop.h"
#include "search/division_scratch.h"
#include "search/loop_in_hand.h"
#include "search/loop_signature.h"
#include "search/loop_sums.h"
#include "search/place_mark_notes.h"
#include "search/pieces_inside.h"
#include "search/place_marks.h"
#include "search/search_limits.h"
#include "search/start_point_index.h"
#include "search/walk_path.h"
#include "walk/piece_ends.h"
#include "walk/thin_loop.h"

namespace qel {
namespace {

// How far, in tolerances, a junction reaches from one of its places: its
// places are chained within the tolerance along a curve and once more along
// each crossed curve.
constexpr double kJunctionReach = 2.0;

// Distance below which a chord candidate counts as the piece that was taken
// back off the last chord (fixed, in drawing units).
constexpr double kRetakenPieceDist = 0.01;

bool SamePiece(const CGraphCurveParam& a, const CGraphCurveParam& b) {
  return a.curve == b.curve && a.startPlace == b.startPlace && a.endPlace == b.endPlace;
}

CGraphCurveParam Reversed(const CGraphCurveParam& p) { return CGraphCurveParam(p.curve, p.endPlace, p.startPlace); }

// The point halfway along a piece's parameters.
CVec2<double> MidPoint(const CGraphCurveParam& p) {
  return p.curve->GetCurve()->GetPoint(0.5 * (p.startPlace->t + p.endPlace->t));
}

// Whether `a` runs along `b`, within `tol`: between the same ends, through
// the same middle.  A copy of a loop piece on another curve is no chord:
// taking it would hand on the same loop, the piece swapped for its copy,
// for ever.
bool RunsAlongPiece(const CGraphCurveParam& a, const CGraphCurveParam& b, double tol) {
  if (!a.curve || !b.curve || !a.curve->GetCurve() || !b.curve->GetCurve()) return false;
  return walk::RunsBetweenEndsOf(a, b, tol) && WithinDistance(MidPoint(a), MidPoint(b), tol);
}

using search_detail::InPlaceList;

bool Near(const CGraphPlace* a, const CGraphPlace* b, double tol) {
  return a && b && WithinDistance(a->point, b->point, tol);
}

}  // namespace

/// The working state of one `DividePolygon` call on the record `rec`.
class RegionDivision {
 public:
  enum class End { kDropped, kRequeued, kFinished, kStopped };

  RegionDivision(CSearchGraph& g, CSearchPolygon& rec, std::list<CSearchPolygon>& work, DivisionScratch& scratch)
      : g_(g),
        rec_(rec),
        loop_(rec.curveParams, scratch.TakeFront(rec.curveParams)),
        work_(work),
        eps_(g.distEpsilon),
        maxSteps_(search_detail::StepBudget(g.pieceCount)),
        notes_(scratch.notes),
        junction_(scratch.junction),
        junctionCurves_(scratch.junctionCurves),
        pieceEnd_(scratch.pieceEnd),
        inHand_(scratch.inHand),
        reversedChord_(scratch.reversedChord),
        scratch_(scratch),
        sumsCalc_(g.distEpsilon) {
    if (const DivisionScratch::QueuedSums* queued = scratch.Queued(loop_)) {
      if (queued->haveSums) {
        kept_ = queued->sums;
        haveKept_ = true;
      }
    }
    haveIndex_ = scratch.TakeQueuedIndex(loop_, index_);
    scratch.ForgetQueued(loop_);
    // With nothing queued, whatever is left belongs to records gone.
    if (work_.empty() && !scratch.queuedSums.empty()) scratch.queuedSums.clear();
    sig_ = scratch.haveGivenSignature ? scratch.givenSignature : LoopSignature(loop_);
    scratch.haveGivenSignature = false;
    scratch.haveRegionSignature = false;
    carried_ = scratch.carried.CarriedFor(loop_) && rec.loopCurveParams.empty();
    if (scratch.carried.Active() && !carried_) scratch.carried.Release();
    workAtStart_ = work_.size();
    outline_ = scratch.givenOutline;
    scratch.givenOutline = false;
  }

  ~RegionDivision() { scratch_.spareIndex.Swap(index_); }

  End Run() {
    // Carried marks have the places across the loop's open already.
    if (!carried_) {
      for (const CGraphCurveParam& q : loop_) {
        if (q.startPlace) Undeal(q.startPlace->twin);
        if (q.endPlace) Undeal(q.endPlace->twin);
      }
    }
    // Loops found hanging inside by an earlier division came along with
    // this part: a chord must not find them, or faces inside them, again.
    for (const std::vector<CGraphCurveParam>& inner : rec_.loopCurveParams) {
      for (const CGraphCurveParam& q : inner) DealEnds(q);
      g_.CloseCutOffLoop(inner, notes_);
    }
    const End end = Scan();
    loop_.Compact();
    if (end == End::kFinished && HandsOnOnePart()) {
      // The next division takes the part up where it starts in its list.
      scratch_.NoteFront(work_.back().curveParams, handedOnFront_);
      scratch_.carried.HandOn(notes_, loop_, scratch_.Live(work_.back().curveParams), scratch_.touchedPieces);
      CheckFollowedSignature(loop_, sig_, "a region");
      scratch_.regionSignature = sig_;
      scratch_.haveRegionSignature = true;
      return end;
    }
    // The marks made on the way are this division's working state: the
    // parts it queued are divided later from a clean state, so that marks
    // left inside a loop it cut off cannot hide that loop's own chords.
    // Only a finished region's pieces stay dealt.
    notes_.Undo();
    if (scratch_.carried.Active()) scratch_.carried.Release();
    CompactHandedOn();
    if (end == End::kFinished) {
      for (const CGraphCurveParam& q : loop_) {
        if (q.startPlace) q.startPlace->SetIsPlaceDealed(true);
        if (q.endPlace) q.endPlace->SetIsPlaceDealed(true);
      }
      CheckFollowedSignature(loop_, sig_, "a region");
      scratch_.regionSignature = sig_;
      scratch_.haveRegionSignature = true;
    }
    return end;
  }

 private:
  // The part beyond the first split, left behind the front it was cut
  // from, is not handed on alone: its list becomes the loop.
  void CompactHandedOn() {
    if (!handedOnRec_ || handedOnFront_ == 0) return;
    std::vector<CGraphCurveParam>& v = handedOnRec_->curveParams;
    const CGraphCurveParam* was = v.data() + handedOnFront_;
    v.erase(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(handedOnFront_));
    scratch_.MovedQueued(was, v.data());
    handedOnFront_ = 0;
  }

  // Whether the one record this division queued is the part beyond its
  // one split, which the next division takes up with the marks carried.
  bool HandsOnOnePart() const {
    return scratch_.nextTakesHandedOn && handedOn_ && work_.size() == workAtStart_ + 1 &&
           work_.back().curveParams.data() == handedOn_ && work_.back().loopCurveParams.empty() &&
           !work_.back().curveParams.empty();
  }

  enum class Spike { kNone, kRequeued, kDropped };
  enum class Chord { kAbandoned, kBackAtB, kSplit };

  End Scan() {
    std::size_t h = 0;
    for (int64_t step = 0; loop_.size() > 1; ++step) {
      if (step >= maxSteps_) {
        g_.NoteWalkGivenUp();
        return End::kStopped;
      }
      if (!g_.SpendSearchStep()) return End::kStopped;
      const Spike spike = RemoveSpike(h);
      if (spike == Spike::kDropped) return End::kDropped;
      if (spike == Spike::kRequeued) return End::kRequeued;
      h = NextIndex(h);
      if (h >= loop_.size()) break;
    }
    return OnlySpursLeft() || (splitOff_ && EnclosesNoArea()) ? End::kDropped : End::kFinished;
  }

  // The graph's test whether the loop in hand encloses no area.  The sums a
  // split left of it show most faces wide enough without a kernel loop of
  // their pieces.  Builds that check invariants run the test as well.
  bool EnclosesNoArea() {
    if (haveSums_ && sumsCalc_.SurelyWiderThan(sums_, g_DistEpsilon)) {
#ifdef QEL_CHECK_INVARIANTS
      if (g_.EnclosesNoArea(loop_.Vector())) {
        std::fprintf(stderr, "qel: the loop sums found area in a loop that encloses none\n");
        std::abort();
      }
#endif
      return false;
    }
    return g_.EnclosesNoArea(loop_.Vector());
  }

  // Chords that split parts off can leave the loop in hand as nothing but
  // pieces running out and back (the chords and the loop's own pieces along
  // them), with a piece shorter than the tolerance at most: no region.
  // Nor is what they leave when it encloses no area at all: pieces out and
  // back along one line whose ends lie in a junction spread wider than the
  // tolerance, which no spur test pairs up.
  // The spike removal cannot take them off where no two curves around a
  // spike cross, so they are looked for once the scan is through.  A loop
  // that has no spur stays as it is, however few its pieces.
  bool OnlySpursLeft() const {
    std::vector<CGraphCurveParam>& rest = scratch_.spurTest;
    rest.assign(loop_.begin(), loop_.end());
    g_.RemoveSpurs(rest);
    return rest.size() < loop_.size() && rest.size() < 2;
  }

  // Every mark goes through here, so that Run can undo it.
  void Mark(CGraphPlace* p, bool dealt) { notes_.Mark(p, dealt); }
  void Deal(CGraphPlace* p) { Mark(p, true); }
  void Undeal(CGraphPlace* p) { Mark(p, false); }
  void DealEnds(const CGraphCurveParam& q) {
    Deal(q.startPlace);
    Deal(q.endPlace);
  }
  void UndealEnds(const CGraphCurveParam& q) {
    Undeal(q.startPlace);
    Undeal(q.endPlace);
  }
  bool Next(CGraphCurveParam& cur, CGraphCurveParam& next, bool order) {
    return g_.GetNextCurveNoted(cur, next, order, notes_);
  }

  // The place of `from` at its crossing with `to` nearest `x`, looked for
  // only when `to` has a place crossing `from` back.  Both must lie in the
  // junction at `x`: curves that cross only far off (a half circle's
  // diameter and its arc) leave no spike to cut there.  The cut joins the
  // two curves at these places, so they must lie within the junction's
  // reach of each other too: within its reach of `x` each, they can lie
  // twice as far apart, and the loop leapt across the junction.
  static CGraphPlace* MutualCrossing(CGraphCurve* from, CGraphCurve* to, const CVec2<double>& x, double tol) {
    const CGraphPlace* back = CSearchGraph::CrossPlaceNear(to, from, x, tol);
    CGraphPlace* q = CSearchGraph::CrossPlaceNear(from, to, x, tol);
    const double reach = kJunctionReach * tol;
    if (!back || !q || !WithinDistance(back->point, x, reach) || !WithinDistance(q->point, x, reach) ||
        !WithinDistance(back->point, q->point, reach)) {
      return nullptr;
    }
    return q;
  }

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

    // The spike is cut off at the crossing beside its root: two curves can
    // cross more than once, and cut at another crossing the loop turned
    // back on itself and leapt across to it.
    if (kind == kCurvesCoincide) {
      if (n == 2) return Spike::kDropped;
      // B comes back to A's start, where PM and BN are to meet.
      const CVec2<double> root = a.startPlace->point;
      CGraphPlace* q = MutualCrossing(bn.curve, pm.curve, root, eps_);
      if (!q) return Spike::kNone;
      CGraphCurveParam shortcut(bn.curve, q, bn.endPlace);
      if (g_.CompareCurveParam(pm, a, shortcut, true) != 1 || !CSearchGraph::JoinAtCrossPlaces(pm, bn, root, eps_)) {
        return Spike::kNone;
      }
      // A, then B (which follows it, or is the first piece when A is last).
      loop_.erase(loop_.begin() + static_cast<std::ptrdiff_t>(h));
      loop_.erase(loop_.begin() + static_cast<std::ptrdiff_t>(ib > h ? h : 0));
    } else if (kind == kCurveFirstInSecond) {
      // B runs back past A's start, where PM is to meet it.
      const CVec2<double> root = a.startPlace->point;
      CGraphPlace* q = MutualCrossing(b.curve, pm.curve, root, eps_);
      if (!q) return Spike::kNone;
      CGraphCurveParam shortcut(b.curve, q, b.endPlace);
      if (g_.CompareCurveParam(pm, a, shortcut, true) != 1) return Spike::kNone;
      pm.endPlace = CSearchGraph::CrossPlaceNear(pm.curve, b.curve, root, eps_);
      loop_[ib].startPlace = q;
      loop_.erase(loop_.begin() + static_cast<std::ptrdiff_t>(h));
    } else if (kind == kCurveSecondInFirst) {
      // B stops on A, where A is to meet BN.
      const CVec2<double> tip = b.endPlace->point;
      CGraphPlace* q = MutualCrossing(bn.curve, a.curve, tip, eps_);
      if (!q) return Spike::kNone;
      CGraphCurveParam shortcut(bn.curve, q, bn.endPlace);
      if (g_.CompareCurveParam(a, b, shortcut, true) != 1) return Spike::kNone;
      loop_[h].endPlace = CSearchGraph::CrossPlaceNear(a.curve, bn.curve, tip, eps_);
      bn.startPlace = q;
      loop_.erase(loop_.begin() + static_cast<std::ptrdiff_t>(ib));
    } else {
      return Spike::kNone;
    }
    DropEmptyPieces();
    if (loop_.size() < 2) return Spike::kDropped;
    loop_.Compact();
    work_.push_back(std::move(rec_));
    return Spike::kRequeued;
  }

  // Drops the pieces a spike's cut left with no length, both ends at one
  // position of their curve: where a spike runs back all the way to where
  // it left and the piece after runs on along its curve, the cut keeps the
  // spike's first piece from its start to the tip, which is no length, and
  // the region's outline came apart there by 2.35 tolerances.
  void DropEmptyPieces() {
    loop_.erase(std::remove_if(loop_.begin(), loop_.end(),
                               [&](const CGraphCurveParam& q) {
                                 return q.startPlace && q.endPlace && EqualWithin(q.startPlace->t, q.endPlace->t, eps_);
                               }),
                loop_.end());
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
      have = Next(retryPiece_, cand, true);
      CGraphCurveParam aBack = Reversed(a);
      if (have && (SamePiece(cand, aBack) || g_.CompareCurveParam(retryPiece_, aBack, cand, true) != 1)) {
        have = false;
      }
    } else {
      have = Next(a, cand, true);
    }
    retry_ = false;

    if (!have || SamePiece(cand, b) || RunsAlongPiece(cand, b, eps_)) return h + 1;
    CGraphCurveParam arrival = ArrivalAt(h, cand);
    if (RunsBackAlong(cand, loop_[EntryAt(h)]) || g_.CompareCurveParam(arrival, b, cand, true) != 1) return h + 1;
    if (s1_ &&
        ((Near(cand.startPlace, s1_, kRetakenPieceDist) && Near(cand.endPlace, s2_, kRetakenPieceDist)) ||
         (Near(cand.startPlace, s2_, kRetakenPieceDist) && Near(cand.endPlace, s1_, kRetakenPieceDist)))) {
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

  // Whether `cand` runs back along the loop piece `entry` that brings the
  // loop into the junction it leaves, across loop pieces lying inside that
  // junction: no chord, but a spike of the loop's own.  Split along it, the
  // loop in hand enclosed nothing, and later chords from it round the
  // whole loop made a second copy of the face beyond.  The piece's ends
  // count by position: a junction holds several places of the curve there.
  // A near copy of that piece on another curve is a chord: it bounds a
  // sliver of its own.
  bool RunsBackAlong(const CGraphCurveParam& cand, const CGraphCurveParam& entry) const {
    return cand.curve == entry.curve && Near(cand.startPlace, entry.endPlace, eps_) &&
           Near(cand.endPlace, entry.startPlace, eps_);
  }

  // The index of the loop piece that brings the loop into the junction at
  // the end of loop_[h]: h itself, or the last piece before it that comes
  // from outside the junction (h when there is none).
  std::size_t EntryAt(std::size_t h) const {
    const std::size_t n = loop_.size();
    if (!loop_[h].endPlace) return h;
    const CVec2<double> x = loop_[h].endPlace->point;
    std::size_t i = h;
    for (std::size_t k = 1; k < n && InJunctionAt(loop_[i], x); ++k) i = (i + n - 1) % n;
    return InJunctionAt(loop_[i], x) ? h : i;
  }

  // Whether loop piece `q` lies wholly inside the junction around `x`.
  bool InJunctionAt(const CGraphCurveParam& q, const CVec2<double>& x) const {
    const double reach = kJunctionReach * eps_;
    return q.curve && q.curve->GetCurve() && q.startPlace && q.endPlace &&
           WithinDistance(q.startPlace->point, x, reach) && WithinDistance(q.endPlace->point, x, reach) &&
           WithinDistance(MidPoint(q), x, reach);
  }

  // The loop piece that brings the loop into the junction at the end of
  // loop_[h]: loop_[h] itself, or the last piece before it that comes from
  // outside the junction.  A piece lying wholly inside a junction spread
  // over the tolerance (a chord across it, an arc's sliver between two of
  // its places) points anywhere: ranked against its own tangent, a curve
  // leaving the junction outside the loop came out left of the loop's way
  // on, and a chord ran through the region beside it.  A candidate that
  // stays inside the junction too, or runs back along the arriving piece
  // with a lens thinner than the tolerance between them, has no order
  // against it at the junction's scale: the piece inside the junction
  // tells which side of it the candidate lies.
  CGraphCurveParam ArrivalAt(std::size_t h, const CGraphCurveParam& cand) const {
    const CGraphCurveParam& a = loop_[h];
    const std::size_t i = EntryAt(h);
    if (i == h || InJunctionAt(cand, a.endPlace->point) || walk::IsThinLoop(loop_[i], cand, eps_)) return a;
    return loop_[i];
  }

  // Walks leftmost turns from `cand` until the chord lands on the loop.
  Chord WalkChord(std::size_t h, const CGraphCurveParam& a, const CGraphCurveParam& cand, std::size_t& chordLength) {
    if (!cand.endPlace) return Chord::kAbandoned;
    CGraphCurveParam cur = cand;
    // The chord's pieces are findable by their curve and end positions as
    // well: where the places of a junction spread wider than the tolerance,
    // a chord can come round to a piece it has walked already without the
    // closing test, which compares points, seeing it, and would go round for
    // ever.  Positions, not places, say which piece it is: a turn moves a
    // piece's end to the place of its junction that leads on, so the same
    // piece comes back ending at another place of that junction.
    WalkPath& chord = scratch_.chordPath;
    chord.Reset(eps_, true);
    for (int64_t step = 0;; ++step) {
      if (step >= maxSteps_) {
        g_.NoteWalkGivenUp();
        return Chord::kAbandoned;
      }
      if (!g_.SpendSearchStep()) return Chord::kAbandoned;
      retry_ = false;

      // Loop test: back at the start of a piece of the chord, or on a piece
      // of it again, in which case the piece before closes the loop.
      if (!chord.Empty()) {
        std::size_t k = chord.Find(cur);
        if (k != kNoPathPiece) {
          cur = chord.Pop();
        } else if (InPlaceList(cur.curve, cur.endPlace)) {
          k = chord.FindFirstStartNear(cur.endPlace->point);
        }
        if (k != kNoPathPiece) {
          Deal(cur.endPlace);
          CSearchPolygon hanging;
          chord.MoveTail(k, hanging.curveParams);
          hanging.curveParams.push_back(cur);
          rec_.loopCurveParams.push_back(hanging.curveParams);
          for (const CGraphCurveParam& q : hanging.curveParams) DealEnds(q);
          g_.CloseCutOffLoop(hanging.curveParams, notes_);
          if (g_.AdjustToAnticlosewiseCurveParam(hanging.curveParams) && InsideLoopInHand(hanging.curveParams)) {
            // A hole runs clockwise.  The walk closes an island round its
            // outside, clockwise already, but a loop hanging from the
            // outline at one junction is the face it encloses, walked
            // anticlockwise: the hole is that face run backwards.
            std::vector<CGraphCurveParam>& hole = rec_.loopCurveParams.back();
            hole.clear();
            g_.ReverseCurveParams(hanging.curveParams, hole);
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
      const std::size_t landing = Landing(h, chord, cur);
      if (landing == kRefused) return Chord::kBackAtB;
      if (landing == (h + 1) % loop_.size() && HangsAtJoint(chord, cur)) return Chord::kAbandoned;
      if (landing != kNoLanding) {
        return Split(h, landing, chord, cur, chordLength);
      }

      CGraphCurveParam next;
      bool have = false;
      if (retry_) {
        Undeal(retryPiece_.endPlace);
        have = Next(retryPiece_, next, true);
        CGraphCurveParam curBack = Reversed(cur);
        if (have && (SamePiece(next, curBack) || g_.CompareCurveParam(retryPiece_, curBack, next, true) != 1)) {
          have = false;
        }
      } else {
        have = Next(cur, next, true);
      }

      if (have) {
        chord.Push(cur);
        cur = next;
      } else if (chord.Empty()) {
        // The whole far position is shut, as a step back shuts it: through
        // another place there the piece comes to the same dead end, and
        // between copies of one curve it would be tried once per copy.
        DealEnds(cur);
        if (cur.curve && cur.endPlace) {
          pieceEnd_.clear();
          g_.GetSamePlaceList(cur.curve, cur.endPlace, pieceEnd_);
          for (CGraphPlace* p : pieceEnd_) Deal(p);
        }
        if (cur.curve == a.curve) Undeal(cur.startPlace);
        return Chord::kAbandoned;
      } else {
        // One step back, shutting the whole position at the far end, so that
        // the chord cannot take the piece again through another place there.
        chord.StepBack(g_, cur, notes_);
      }
      if (!cur.endPlace) return Chord::kAbandoned;
    }
  }

  // The first loop piece in loop order that starts within the tolerance of
  // `place`, as the graph's search over the loop finds it: the index tells
  // how many there are, and the loop's end is where the chords of a scan
  // from its start come back, so the scan runs from there back until it
  // has seen them all.
  std::vector<CGraphCurveParam>::iterator SamePointInLoop(CGraphCurve* curve, CGraphPlace* place) {
    if (!haveIndex_) {
      if (loop_.size() < kIndexedLoop) return g_.FindSamePoint(curve, place, loop_.Vector());
      index_.Swap(scratch_.spareIndex);
      index_.Reset(eps_);
      index_.AddAll(loop_);
      haveIndex_ = true;
    }
    if (!index_.Usable()) return g_.FindSamePoint(curve, place, loop_.Vector());
    auto found = loop_.end();
    if (!loop_.empty() && curve && place && curve->IndexOfPlace(place) >= 0) {
      const CVec2<double> x = place->point;
      std::size_t left = index_.CountNear(x);
      for (auto it = loop_.end(); left > 0 && it != loop_.begin();) {
        --it;
        if (it->startPlace && WithinDistance(x, it->startPlace->point, eps_)) {
          found = it;
          --left;
        }
      }
    }
#ifdef QEL_CHECK_INVARIANTS
    // The graph's search takes the loop as a list of its own, compacted.
    const std::ptrdiff_t at = found - loop_.begin();
    const auto graphFound = g_.FindSamePoint(curve, place, loop_.Vector());
    if (graphFound - loop_.begin() != at) {
      std::fprintf(stderr, "qel: the start point index found another piece than the loop's\n");
      std::abort();
    }
    found = loop_.begin() + at;
#endif
    return found;
  }

  // Loops from this many pieces on have their start places indexed: on a
  // shorter one the scan costs less than the table.
  static constexpr std::size_t kIndexedLoop = 32;

  // Whether the chord, ending with `cur`, came back through a junction
  // spread wider than the tolerance to the loop joint it left, round a face
  // of its own inside the loop: the face then hangs from the outline at
  // that joint, as a chord closing on its own start makes it, and is handed
  // on while the loop in hand keeps it as a hole.  Taken for a split there,
  // the chord gave nothing, and the face was lost or the loop kept it.
  // A face whose chord comes back farther than the junction's reach from
  // where it left would close with a leap across the junction: the chord
  // is given up instead.
  bool HangsAtJoint(WalkPath& chord, const CGraphCurveParam& cur) {
    const CGraphCurveParam& first = chord.Empty() ? cur : chord.Pieces().front();
    if (!first.startPlace || !cur.endPlace ||
        !WithinDistance(first.startPlace->point, cur.endPlace->point, kJunctionReach * eps_)) {
      return false;
    }
    std::vector<CGraphCurveParam> face = chord.Pieces();
    face.push_back(cur);
    if (!g_.AdjustToAnticlosewiseCurveParam(face) || !InsideLoopInHand(face)) return false;
    Deal(cur.endPlace);
    CSearchPolygon hanging;
    chord.MoveTail(0, hanging.curveParams);
    hanging.curveParams.push_back(cur);
    for (const CGraphCurveParam& q : hanging.curveParams) DealEnds(q);
    g_.CloseCutOffLoop(hanging.curveParams, notes_);
    rec_.loopCurveParams.emplace_back();
    g_.ReverseCurveParams(face, rec_.loopCurveParams.back());
    hanging.curveParams = std::move(face);
    work_.push_back(std::move(hanging));
    retryPiece_ = cur;
    retry_ = true;
    return true;
  }

  static constexpr std::size_t kNoLanding = static_cast<std::size_t>(-1);
  static constexpr std::size_t kRefused = static_cast<std::size_t>(-2);

  // The index of the loop piece at whose start the chord ending with `cur`
  // lands, kNoLanding, or kRefused when the chord is to be given up.  A piece starting at the chord's end point comes
  // first.  Failing that, the chord lands at the junction its end belongs
  // to: a junction can spread wider than the tolerance (places chained
  // within it along a curve), and the loop may pass it at a place farther
  // than the tolerance from the chord's end, where a piece starts or inside
  // a piece, near the piece's start or its end.  Not landing there, the
  // chord would close a loop on the outline's own pieces and hand it on as
  // a hole.  Such a landing is taken only when the part it leaves in hand
  // is a region of its own, anticlockwise: between near copies of one curve
  // it can close a two-piece loop of no area instead.
  std::size_t Landing(std::size_t h, const WalkPath& chord, const CGraphCurveParam& cur) {
    auto same = SamePointInLoop(cur.curve, cur.endPlace);
    if (same != loop_.end()) return static_cast<std::size_t>(same - loop_.begin());
    if (!cur.curve || !cur.endPlace) return kNoLanding;
    junction_.clear();
    junctionCurves_.clear();
    g_.GetJunctionPlaceList(cur.curve, cur.endPlace, junction_, &junctionCurves_);
    // A junction no wider than the tolerance round the chord's end holds no
    // place the search for its point above has not seen, unless its crossed
    // curves reach farther: a line starting within the tolerance of the
    // chord's end meets the loop's circle more than a tolerance off, and
    // unseen there, the chord walked on down the line out of the loop.
    const CVec2<double> x = cur.endPlace->point;
    auto tight = [&]() {
      return std::all_of(junction_.begin(), junction_.end(),
                         [&](const CGraphPlace* p) { return WithinDistance(p->point, x, eps_); });
    };
    const bool reachedOnly = tight();
    ReachCurvesCrossedInJunction(x);
    if (tight()) return kNoLanding;
    const std::size_t n = loop_.size();
    std::size_t m = kNoLanding;
    for (std::size_t i = 0; i < n && m == kNoLanding; ++i) {
      const CGraphCurveParam& q = loop_[i];
      if (!q.startPlace || !q.endPlace) continue;
      for (std::size_t j = 0; j < junction_.size(); ++j) {
        if (junctionCurves_[j] != q.curve) continue;
        CGraphPlace* p = junction_[j];
        const double lo = std::min(q.startPlace->t, q.endPlace->t);
        const double hi = std::max(q.startPlace->t, q.endPlace->t);
        if (p == q.startPlace) {
          m = i;
        } else if (p != q.endPlace && p->t > lo && p->t < hi) {
          pieceEnd_.clear();
          g_.GetSamePlaceList(q.curve, q.startPlace, pieceEnd_);
          m = std::find(pieceEnd_.begin(), pieceEnd_.end(), p) != pieceEnd_.end() ? i : (i + 1) % n;
        } else {
          continue;
        }
        break;
      }
    }
    // A chord that reaches the joint it left only through a crossed curve's
    // places parts nothing off there: it walks on.
    if (m == kNoLanding || (reachedOnly && m == (h + 1) % n)) return kNoLanding;
    std::vector<CGraphCurveParam>& inHand = inHand_;
    inHand.clear();
    for (std::size_t i = m;; i = (i + 1) % n) {
      inHand.push_back(loop_[i]);
      if (i == h) break;
    }
    const CGraphCurveParam first = chord.Empty() ? cur : chord.Pieces().front();
    inHand.insert(inHand.end(), chord.Pieces().begin(), chord.Pieces().end());
    inHand.push_back(cur);
    if (!g_.AdjustToAnticlosewiseCurveParam(inHand) ||
        std::none_of(inHand.begin(), inHand.end(), [&](const CGraphCurveParam& q) { return SamePiece(q, first); })) {
      return kRefused;
    }
    return m;
  }

  // Adds to a spread junction at the chord's end the places, on the curves
  // its crossed curves cross there, within the junction's reach of `x`.  A
  // chord can end on a curve that meets the loop only through the chained
  // places of another curve (a line stopping just short of a circle, where
  // a second line from its end crosses the circle): unseen, the loop's
  // pieces there offer no landing, and the chord walks on across the loop
  // and closes a loop outside it.
  void ReachCurvesCrossedInJunction(const CVec2<double>& x) {
    const std::size_t reached = junction_.size();
    for (std::size_t j = 0; j < reached; ++j) {
      CGraphPlace* twin = junction_[j]->twin;
      CGraphCurve* other = junction_[j]->otherCurve;
      if (!twin || !other || !WithinDistance(twin->point, x, kJunctionReach * eps_)) continue;
      if (std::find(junction_.begin(), junction_.end(), twin) != junction_.end()) continue;
      g_.GetSamePlaceList(other, twin, junction_);
      junctionCurves_.resize(junction_.size(), other);
    }
  }

  // Loops that hang inside the region were recorded on the loop in hand
  // when a chord met them; a later chord can leave one of them in the part
  // beyond, which then must take it along as its own inner loop.  One that
  // lies inside neither part lies along the chord, within the tolerance of
  // both outlines where a chord runs across a face thinner than a few
  // tolerances: a hole of neither (it went on as a region of its own when
  // it was met).
  void HandOnInnerLoops(CSearchPolygon& part) {
    // The boxes of the part's whole curves hold it: a loop reaching out of
    // them stays.
    CBox2<double> box;
    for (const CGraphCurveParam& q : part.curveParams) {
      if (q.curve && q.curve->GetCurve()) box.Extend(q.curve->GetCurve()->Box());
    }
    KernelHold<CLoop> outline;
    KernelHold<CLoop> rest;
    CPositionJudge judge;
    judge.SetDistEpsilon(eps_);
    std::vector<std::vector<CGraphCurveParam>>& inner = rec_.loopCurveParams;
    for (std::size_t i = 0; i < inner.size();) {
      if (!WithinBox(inner[i], box, eps_)) {
        ++i;
        continue;
      }
      if (!outline) {
        outline = PieceLoop(part.curveParams);
      }
      if (search_detail::PiecesLieInside(inner[i], outline.get(), judge)) {
        part.loopCurveParams.push_back(std::move(inner[i]));
        inner.erase(inner.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      if (!rest) rest = PieceLoop(loop_.data(), loop_.size());
      if (!search_detail::PiecesLieInside(inner[i], rest.get(), judge)) {
        inner.erase(inner.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
  }

  // Whether the loop a chord closed lies inside the loop in hand.  Where
  // the places of a junction spread over the tolerance, a chord can leave
  // the junction on the outside of the loop and close a neighbouring face
  // there, which is no hole of this region.
  bool InsideLoopInHand(const std::vector<CGraphCurveParam>& pieces) {
    const KernelHold<CLoop> outline = PieceLoop(loop_.data(), loop_.size());
    CPositionJudge judge;
    judge.SetDistEpsilon(eps_);
    return search_detail::PiecesLieInside(pieces, outline.get(), judge);
  }

  static bool WithinBox(const std::vector<CGraphCurveParam>& pieces, const CBox2<double>& box, double tol) {
    for (const CGraphCurveParam& q : pieces) {
      if (q.startPlace && !box.Contains(q.startPlace->point, tol)) return false;
    }
    return true;
  }

  // The joint of loop_[i] into loop_[j] moved, within the positions of its
  // two places, toward `x`, where a chord leaves or lands.  A junction's
  // places can spread two tolerances along one curve: the chord meets it at
  // one end, the loop may pass it at the other, and the parts the chord
  // makes would jump across the junction.  Where the joint is on one curve
  // both parts take the place nearest `x`, and their areas still add up to
  // the loop's; a joint within the tolerance of `x` is there already.
  // Between two curves a move shifts area between the parts and their
  // neighbours, so a place moves only when it lies beyond the junction's
  // reach of `x`.  True when a place moved.
  bool MeetAt(std::size_t i, std::size_t j, const CVec2<double>& x) {
    if (!loop_[i].endPlace || !loop_[j].startPlace) return false;
    const bool oneCurve = loop_[i].curve == loop_[j].curve;
    const double reach = oneCurve ? eps_ : kJunctionReach * eps_;
    const bool endFar = !WithinDistance(loop_[i].endPlace->point, x, reach);
    const bool startFar = !WithinDistance(loop_[j].startPlace->point, x, reach);
    if (oneCurve) {
      if (!endFar && !startFar) return false;
      const bool endMoved = MoveWithinPosition(loop_[i], false, x);
      return MoveWithinPosition(loop_[j], true, x) || endMoved;
    }
    const bool endMoved = endFar && MoveWithinPosition(loop_[i], false, x);
    return (startFar && MoveWithinPosition(loop_[j], true, x)) || endMoved;
  }

  // The near side of the joint of loop_[i] into loop_[j] moved toward `x`,
  // where a chord leaves or lands, when the other side lies beyond the
  // junction's reach of `x` and stayed where it was (`wasI` and `wasJ`, the
  // pieces before MeetAt): the part that meets the chord on the far side
  // would jump across the junction, and the rest of the moved piece
  // (RestsOfMovedJoints) bridges it instead.  A joint on one curve, or one
  // MeetAt moved, is left as it is.  True when a place moved.
  bool BringNearSide(std::size_t i, std::size_t j, const CVec2<double>& x, const CGraphCurveParam& wasI,
                     const CGraphCurveParam& wasJ) {
    CGraphCurveParam& end = loop_[i];
    CGraphCurveParam& start = loop_[j];
    if (!end.endPlace || !start.startPlace || end.curve == start.curve) return false;
    if (end.endPlace != wasI.endPlace || start.startPlace != wasJ.startPlace) return false;
    const double reach = kJunctionReach * eps_;
    const bool endFar = !WithinDistance(end.endPlace->point, x, reach);
    const bool startFar = !WithinDistance(start.startPlace->point, x, reach);
    if (endFar == startFar) return false;
    return endFar ? MoveWithinPosition(start, true, x) : MoveWithinPosition(end, false, x);
  }

  // 1 when the chord leaving the end of loop_[h] at `c` leaves from the end
  // of the piece after it instead: a piece whose two ends lie in the
  // junction the chord leaves, spread over more than two tolerances, which
  // starts beyond its reach of `c` and ends within it, where the loop goes
  // on.  Left at the loop's start, the part beyond jumped from the chord
  // across the junction to that piece's start.  0 otherwise.
  std::size_t PastPieceInJunction(std::size_t h, std::size_t m, const CVec2<double>& c) const {
    const std::size_t n = loop_.size();
    if (h + 2 >= n || h + 2 == m) return 0;
    const CGraphCurveParam& b = loop_[h + 1];
    const CGraphCurveParam& after = loop_[h + 2];
    if (!b.startPlace || !b.endPlace || !after.startPlace) return 0;
    const double reach = kJunctionReach * eps_;
    const bool leaves = !WithinDistance(b.startPlace->point, c, reach) && WithinDistance(b.endPlace->point, c, reach) &&
                        WithinDistance(after.startPlace->point, c, reach);
    return leaves ? 1 : 0;
  }

  // The rests of loop pieces whose joints MeetAt moved toward the chord,
  // each kept by the part that would otherwise jump across the junction.
  struct SplitRests {
    CGraphCurveParam handFront, handBack, beyondFront, beyondBack;
    bool hasHandFront = false, hasHandBack = false, hasBeyondFront = false, hasBeyondBack = false;
    bool Any() const { return hasHandFront || hasHandBack || hasBeyondFront || hasBeyondBack; }
  };

  // A joint moved between two curves brings one part to the chord, and the
  // other part meets the chord where the joint was.  Where a junction's
  // places spread over more than two tolerances, that is beyond its reach:
  // the piece from the moved place back to the one the joint had, along
  // the moved piece's curve, goes to the other part, which then passes the
  // junction as the loop did, and the parts' areas still add up to the
  // loop's.  `c` and `x` are the chord's start and end, `joints` and
  // `before` the four pieces at its ends and what they were before the move.
  SplitRests RestsOfMovedJoints(std::size_t h, std::size_t m, const std::size_t (&joints)[4],
                                const CGraphCurveParam (&before)[4], const CGraphPlace* c, const CGraphPlace* x,
                                bool bridged) const {
    SplitRests r;
    if (!c || !x) return r;
    const double reach = kJunctionReach * eps_;
    auto far = [&](const CGraphPlace* p, const CGraphPlace* q) {
      return p && q && !WithinDistance(p->point, q->point, reach);
    };
    auto rest = [](CGraphCurve* curve, CGraphPlace* from, CGraphPlace* to, CGraphCurveParam& out) {
      if (!curve || !from || !to || from == to) return false;
      out = CGraphCurveParam(curve, from, to);
      return true;
    };
    const CGraphCurveParam& a = loop_[h];
    const CGraphCurveParam& b = loop_[joints[1]];
    const CGraphCurveParam& ym = loop_[joints[2]];
    const CGraphCurveParam& l = loop_[m];
    // At the chord's start: A's end moved, the part beyond starts where it was.
    if (a.endPlace != before[0].endPlace && far(c, b.startPlace)) {
      r.hasBeyondFront = rest(a.curve, a.endPlace, before[0].endPlace, r.beyondFront);
    }
    if (b.startPlace != before[1].startPlace && far(a.endPlace, c)) {
      r.hasHandFront = rest(b.curve, before[1].startPlace, b.startPlace, r.handFront);
    }
    // At its end: the last piece beyond moved, the loop in hand ends where it was.
    if (ym.endPlace != before[2].endPlace && far(x, l.startPlace)) {
      r.hasHandBack = rest(ym.curve, ym.endPlace, before[2].endPlace, r.handBack);
    }
    if (!bridged && l.startPlace != before[3].startPlace && far(ym.endPlace, x)) {
      r.hasBeyondBack = rest(l.curve, before[3].startPlace, l.startPlace, r.beyondBack);
    }
    return r;
  }

  // Whether both parts of a split meet the chord from `first` to `last`
  // within the junction's reach at each of its ends, with the rests `r` and
  // the piece `across` they take.  Where a junction's places chain over
  // more than two tolerances, the loop can pass it at one end while the
  // chord meets it at the other, with no place between.
  bool PartsMeetChord(std::size_t h, std::size_t m, const std::size_t (&joints)[4], const CGraphCurveParam& first,
                      const CGraphCurveParam& last, const SplitRests& r, const CGraphCurveParam* across) const {
    const double reach = kJunctionReach * eps_;
    auto near = [&](const CGraphPlace* p, const CGraphPlace* q) {
      return !p || !q || WithinDistance(p->point, q->point, reach);
    };
    const CGraphPlace* c = first.startPlace;
    const CGraphPlace* x = last.endPlace;
    const CGraphPlace* handIn = r.hasHandFront ? r.handFront.endPlace : loop_[h].endPlace;
    const CGraphPlace* handOut = r.hasHandBack ? r.handBack.startPlace : loop_[m].startPlace;
    const CGraphPlace* beyondOut = r.hasBeyondFront ? r.beyondFront.startPlace : loop_[joints[1]].startPlace;
    const CGraphPlace* beyondIn =
        across ? across->endPlace : (r.hasBeyondBack ? r.beyondBack.endPlace : loop_[joints[2]].endPlace);
    return near(handIn, c) && near(x, handOut) && near(c, beyondOut) && near(beyondIn, x);
  }

  // The chord's last piece `q` ends, within its position, at the place
  // nearest both loop joints it lands between, the end `a` of the piece
  // before and the start `b` of the piece after, when its end lies beyond
  // the junction's reach of either.  MeetAt moves the loop's joint toward
  // the chord's end, but where the chord's own curve holds the junction's
  // places chained over more than two tolerances, only the chord's end can
  // meet the loop, and both parts take it.  True when it moved.
  bool LandBetween(CGraphCurveParam& q, const CVec2<double>& a, const CVec2<double>& b) {
    auto worst = [&](const CGraphPlace* p) { return std::max(SqGap(p->point, a), SqGap(p->point, b)); };
    const double reach = kJunctionReach * eps_;
    if (worst(q.endPlace) <= reach * reach) return false;
    return MoveWithinPositionBy(q, false, worst);
  }

  // Moves the start (or end) of `q` to the place of its position nearest
  // `x`, unless that would leave the piece without its two positions.  True
  // when it moved.
  bool MoveWithinPosition(CGraphCurveParam& q, bool start, const CVec2<double>& x) {
    return MoveWithinPositionBy(q, start, [&](const CGraphPlace* p) { return SqGap(p->point, x); });
  }

  // As MoveWithinPosition, to the place of least `cost`.
  template <typename Cost>
  bool MoveWithinPositionBy(CGraphCurveParam& q, bool start, const Cost& cost) {
    CGraphPlace*& end = start ? q.startPlace : q.endPlace;
    const CGraphPlace* other = start ? q.endPlace : q.startPlace;
    if (!q.curve || !end || !other) return false;
    pieceEnd_.clear();
    g_.GetSamePlaceList(q.curve, end, pieceEnd_);
    CGraphPlace* best = end;
    double bestCost = cost(end);
    for (CGraphPlace* p : pieceEnd_) {
      if (p == other || EqualWithin(p->t, other->t, eps_)) return false;
      const double c = cost(p);
      if (c < bestCost) {
        best = p;
        bestCost = c;
      }
    }
    if (best == end) return false;
    end = best;
    return true;
  }

  // The piece across a junction kept as two where the loop's piece `before`
  // ends beyond the junction's reach of `x`, the point a chord lands at: a
  // piece of a curve through the junction at `before`'s end, from there to
  // the next position along it, which holds a place within the tolerance
  // of `x`.  The part beyond the chord takes it: without it, the part
  // would jump across the junction, and come out as a second copy of the
  // face the piece bounds.
  bool PieceAcross(const CGraphCurveParam& before, const CVec2<double>& x, CGraphCurveParam& across) {
    if (!before.curve || !before.endPlace || WithinDistance(before.endPlace->point, x, kJunctionReach * eps_)) {
      return false;
    }
    junction_.clear();
    junctionCurves_.clear();
    g_.GetJunctionPlaceList(before.curve, before.endPlace, junction_, &junctionCurves_);
    for (std::size_t k = 0; k < junction_.size(); ++k) {
      CGraphCurve* c = junctionCurves_[k];
      CGraphPlace* p = junction_[k];
      const std::vector<CGraphPlace*>& places = *c->GetPlaceList();
      const std::ptrdiff_t i = c->IndexOfPlace(p);
      const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(places.size());
      if (i < 0) continue;
      for (const std::ptrdiff_t step : {std::ptrdiff_t(1), std::ptrdiff_t(-1)}) {
        std::ptrdiff_t j = i;
        while (j + step >= 0 && j + step < n && EqualWithin(places[j + step]->t, places[j]->t, eps_)) j += step;
        for (std::ptrdiff_t q = j + step; q >= 0 && q < n; q += step) {
          if (q != j + step && !EqualWithin(places[q]->t, places[q - step]->t, eps_)) break;
          if (WithinDistance(places[q]->point, x, eps_)) {
            across = CGraphCurveParam(c, p, places[q]);
            return true;
          }
        }
      }
    }
    return false;
  }

  // A loop piece `was` became `now`, its ends moved within their positions.
  void MovedInIndex(const CGraphCurveParam& was, const CGraphCurveParam& now) {
    if (!haveIndex_ || was.startPlace == now.startPlace) return;
    index_.Remove(was);
    index_.Add(now);
  }

  static double SqGap(const CVec2<double>& a, const CVec2<double>& b) {
    const CVec2<double> d = a - b;
    return d.x * d.x + d.y * d.y;
  }

  // The chord from A's end (at index h) lands at the start of loop_[m].
  Chord Split(std::size_t h, std::size_t m, WalkPath& chord, const CGraphCurveParam& cur, std::size_t& chordLength) {
    const std::size_t n = loop_.size();
    if ((h + 1) % n == m) return Chord::kBackAtB;
    const CGraphCurveParam& start = chord.Empty() ? cur : chord.Pieces().front();
    const std::size_t past = start.startPlace ? PastPieceInJunction(h, m, start.startPlace->point) : 0;
    h += past;
    if ((h + 1) % n == m) return Chord::kBackAtB;
    // The four pieces at the chord's ends as they were, for a split given up.
    const std::size_t joints[4] = {h, (h + 1) % n, (m + n - 1) % n, m};
    CGraphCurveParam before[4];
    for (int k = 0; k < 4; ++k) before[k] = loop_[joints[k]];
    const CGraphCurveParam& first = chord.Empty() ? cur : chord.Pieces().front();
    bool moved = first.startPlace && MeetAt(h, joints[1], first.startPlace->point);
    moved = (cur.endPlace && MeetAt(joints[2], m, cur.endPlace->point)) || moved;
    // The chord's end is settled first: a near side comes to where it lands.
    CGraphCurveParam last = cur;
    if (last.endPlace && loop_[joints[2]].endPlace && loop_[m].startPlace) {
      LandBetween(last, loop_[joints[2]].endPlace->point, loop_[m].startPlace->point);
    }
    CGraphCurveParam across;
    const bool bridged = last.endPlace && PieceAcross(loop_[joints[2]], last.endPlace->point, across);
    moved = (first.startPlace && BringNearSide(h, joints[1], first.startPlace->point, before[0], before[1])) || moved;
    moved =
        (!bridged && last.endPlace && BringNearSide(joints[2], m, last.endPlace->point, before[2], before[3])) || moved;
    // Sums made of the loop before the move are stale; its signature
    // follows the pieces moved.
    const uint64_t sigBefore = sig_;
    const bool keptBefore = haveKept_;
    if (moved) {
      haveSums_ = false;
      haveKept_ = false;
      for (int k = 0; k < 4; ++k) {
        if (std::find(joints, joints + k, joints[k]) != joints + k) continue;
        sig_ += PieceSignature(loop_[joints[k]]) - PieceSignature(before[k]);
        MovedInIndex(before[k], loop_[joints[k]]);
      }
    }
    auto giveUp = [&]() {
      if (moved) {
        haveSums_ = false;
        for (int k = 0; k < 4; ++k) {
          if (std::find(joints, joints + k, joints[k]) == joints + k) MovedInIndex(loop_[joints[k]], before[k]);
        }
      }
      for (int k = 3; k >= 0; --k) loop_[joints[k]] = before[k];
      sig_ = sigBefore;
      haveKept_ = keptBefore;
      return Chord::kBackAtB;
    };
    // The part beyond takes loop_[h+1 .. m-1], round the loop.
    const std::size_t ny = m > h ? m - h - 1 : n - std::min(h + 1, n) + m;
    if (ny == 0) return giveUp();

    const SplitRests rests = RestsOfMovedJoints(h, m, joints, before, first.startPlace, last.endPlace, bridged);
    // No move, rest or piece across let a part meet the chord: the loop in
    // hand keeps the face rather than hand on a part with a leap in it.
    if (!PartsMeetChord(h, m, joints, first, last, rests, bridged ? &across : nullptr)) return giveUp();
    chord.Push(last);
    std::vector<CGraphCurveParam>& w = scratch_.chord;
    w.clear();
    chord.MoveTail(0, w);
    // The loop in hand runs from A through the chord into loop_[m], with the
    // rests its moved joints left it.
    std::vector<CGraphCurveParam> handW;
    if (rests.Any()) {
      if (rests.hasHandFront) handW.push_back(rests.handFront);
      handW.insert(handW.end(), w.begin(), w.end());
      if (rests.hasHandBack) handW.push_back(rests.handBack);
    }
    const std::vector<CGraphCurveParam>& handRun = rests.Any() ? handW : w;
    // The part beyond is closed by the chord run backwards.
    std::vector<CGraphCurveParam>& rw = reversedChord_;
    rw.clear();
    g_.ReverseCurveParams(w, rw);
    LoopSums ySums;
    LoopSums handSums;
    // On a short loop the repair costs less than the sums, which are made
    // of the loop's runs and the chord and would miss a piece across.
    const bool summed = n >= kSummedLoop && !bridged && !rests.Any();
    if (summed) PartSums(h, m, ny, w, rw, ySums, handSums);
    uint64_t ySig = 0;
    uint64_t handSig = 0;
    PartSignatures(h, m, ny, w, rw, ySig, handSig);
    if (bridged) ySig += PieceSignature(across);
    if (rests.hasBeyondFront) ySig += PieceSignature(rests.beyondFront);
    if (rests.hasBeyondBack) ySig += PieceSignature(rests.beyondBack);
    if (rests.hasHandFront) handSig += PieceSignature(rests.handFront);
    if (rests.hasHandBack) handSig += PieceSignature(rests.handBack);
    // Too thin or too degenerate to be a region of its own, the part stays
    // in the loop in hand, which keeps its area, rather than being lost.
    const bool sure = summed && SurelyKept(h, m, rw, ySums);
    if (sure && LeavesHandInsideOut(ySums.area)) return giveUp();
    CSearchPolygon beyond;
    std::vector<CGraphCurveParam>& y = beyond.curveParams;
    StartPointIndex yIndex;
    bool haveYIndex = false;
    // Where the part beyond starts in its list.
    std::size_t yFront = 0;
    // Only the first split can hand its part on: the loop counted for
    // carried marks is the one the division began with.
    const bool handOn = sure && ny > n - ny && !splitOff_;
    if (handOn) scratch_.carried.NoteSplit(loop_, m, n - ny, joints, before, rw, carried_, scratch_.touchedPieces);
    if (sure && ny > n - ny) {
      // The longer part beyond keeps the loop's list, cut down in place, and
      // the loop in hand is made anew: a copy of the remainder at each split
      // would cost as much as the remainder is long.
      std::vector<CGraphCurveParam> hand;
      hand.reserve(n - ny + w.size());
      // So do the start places: the part keeps the loop's, less the run
      // the loop in hand takes, and a long loop in hand is indexed anew.
      if (haveIndex_) {
        index_.AddRun(loop_, m, n - ny, false);
        index_.AddAll(rw);
        yIndex.Swap(index_);
        haveYIndex = true;
        // A short loop in hand is scanned instead.
        haveIndex_ = n - ny + w.size() >= kIndexedLoop;
        if (haveIndex_) {
          index_.Swap(scratch_.spareIndex);
          index_.Reset(eps_);
          index_.AddRun(loop_, m, n - ny, true);
          index_.AddAll(w);
        }
      }
      if (m > h) {
        hand.insert(hand.end(), loop_.begin(), loop_.begin() + static_cast<std::ptrdiff_t>(h + 1));
        hand.insert(hand.end(), w.begin(), w.end());
        hand.insert(hand.end(), loop_.begin() + static_cast<std::ptrdiff_t>(m), loop_.end());
        loop_.erase(loop_.begin() + static_cast<std::ptrdiff_t>(m), loop_.end());
        loop_.erase(loop_.begin(), loop_.begin() + static_cast<std::ptrdiff_t>(h + 1));
      } else {
        hand.insert(hand.end(), w.begin(), w.end());
        hand.insert(hand.end(), loop_.begin() + static_cast<std::ptrdiff_t>(m),
                    loop_.begin() + static_cast<std::ptrdiff_t>(h + 1));
        std::rotate(loop_.begin(), loop_.begin() + static_cast<std::ptrdiff_t>(h + 1), loop_.end());
        loop_.resize(ny);
      }
      loop_.insert(loop_.end(), rw.begin(), rw.end());
      yFront = loop_.SwapStorage(y);
      loop_.SwapStorage(hand);
    } else {
      const CGraphCurveParam* back = rests.hasBeyondBack ? &rests.beyondBack : nullptr;
      if (bridged) back = &across;
      PartBeyond(h, m, rests.hasBeyondFront ? &rests.beyondFront : nullptr, back, rw, y);
      if (!sure) {
        // A chord inside the loop leaves both parts anticlockwise.  One that
        // the repair would turn round ran outside the loop: a hair's U-turn
        // at a sliver's end took a curve passing below it as a chord, and the
        // parts were the face beside the sliver once more and that face with
        // the sliver.
        const double signedArea = sumsCalc_.Closed(y).area;
        if (!g_.AdjustToAnticlosewiseCurveParam(y) || signedArea < 0.0 || LeavesHandInsideOut(signedArea)) {
          return giveUp();
        }
      }
      if (haveIndex_) {
        index_.AddRun(loop_, (h + 1) % n, ny, false);
        index_.AddAll(handRun);
      }
      // loop_ runs on from A through the chord into loop_[m].
      if (m > h) {
        loop_.erase(loop_.begin() + static_cast<std::ptrdiff_t>(h + 1), loop_.begin() + static_cast<std::ptrdiff_t>(m));
        loop_.insert(loop_.begin() + static_cast<std::ptrdiff_t>(h + 1), handRun.begin(), handRun.end());
      } else {
        loop_.erase(loop_.begin() + static_cast<std::ptrdiff_t>(std::min(h + 1, n)), loop_.end());
        loop_.erase(loop_.begin(), loop_.begin() + static_cast<std::ptrdiff_t>(m));
        loop_.insert(loop_.begin(), handRun.begin(), handRun.end());
      }
    }
    // Only a part that may be handed on keeps the front it was cut from.
    if (yFront != 0 && (!handOn || !rec_.loopCurveParams.empty())) {
      y.erase(y.begin(), y.begin() + static_cast<std::ptrdiff_t>(yFront));
      yFront = 0;
    }
    const PieceRun yLive(y.data() + yFront, y.size() - yFront);
    for (const CGraphCurveParam& q : loop_) UndealEnds(q);
    if (handOn && carried_) {
      scratch_.carried.OpenPart(notes_, scratch_.touchedPieces);
    } else {
      for (const CGraphCurveParam& q : yLive) UndealEnds(q);
    }
    if (handOn) handedOn_ = y.data();
    if (!rec_.loopCurveParams.empty()) HandOnInnerLoops(beyond);
    CheckFollowedSignature(loop_, handSig, "the loop in hand");
    // The repair may have changed the part: its signature and sums are then
    // made afresh when it is split.
    if (sure) {
      CheckFollowedSignature(yLive, ySig, "a part queued");
      scratch_.NoteQueued(yLive, ySig, &ySums);
      if (haveYIndex) scratch_.NoteQueuedIndex(yLive, yIndex);
    }
    work_.push_back(std::move(beyond));
    if (handOn) {
      handedOnRec_ = &work_.back();
      handedOnFront_ = yFront;
    }
    sig_ = handSig;
    sums_ = handSums;
    haveSums_ = summed;
    // The sums kept for the record are the whole loop's no longer.
    haveKept_ = false;
    chordLength = past + w.size() + (rests.hasHandFront ? 1 : 0);
    splitOff_ = true;
    return Chord::kSplit;
  }

  // Whether a part beyond of area `beyondArea` would leave the loop in hand
  // clockwise: a chord inside the loop leaves both parts less than the
  // whole.  Through a junction spread over the tolerance, the leftmost turn
  // from a piece that runs inside the junction can leave on the loop's
  // outside and come back round a neighbouring face; split along it, the
  // loop in hand turned inside out and was lost, and the part beyond came
  // out as that face again with the loop's own piece of it.  A sliver that
  // holds area beyond its rounding is left to the split: the part beyond is
  // the face beside with the sliver in it, which keeps the sliver's area,
  // and the face without it goes as a repeat.  One that holds none adds
  // nothing to the face, and the part beyond only brings faces back.
  bool LeavesHandInsideOut(double beyondArea) {
    const LoopSums& whole = InHandSums();
    // The parts' areas add up to the whole's but for the joints at the
    // chord's ends, which close gaps within the tolerance.
    if (!(beyondArea > whole.area + eps_ * eps_)) return false;
    const double slack = kThinLoopFactor * eps_ * whole.length;
    // Round an outer boundary not yet split, a chord enclosing more than
    // all the outer boundaries together closes a face none of them holds:
    // the outer walk left it out, and the split keeps it.
    if (outline_ && !splitOff_ && beyondArea > scratch_.outlinesArea + slack) return false;
    return whole.area >= slack || !(whole.area > whole.areaErr);
  }

  // The part beyond a chord landing at loop_[m] from the end of loop_[h]:
  // the piece `front` when there is one, loop_[h+1 .. m-1], round the loop,
  // then the piece `across` a junction when there is one, then the chord
  // run backwards, `rw`.
  void PartBeyond(std::size_t h, std::size_t m, const CGraphCurveParam* front, const CGraphCurveParam* across,
                  const std::vector<CGraphCurveParam>& rw, std::vector<CGraphCurveParam>& y) const {
    const std::size_t n = loop_.size();
    const std::size_t from = std::min(h + 1, n);
    y.clear();
    y.reserve((front ? 1 : 0) + (m > h ? m - from : n - from + m) + (across ? 1 : 0) + rw.size());
    if (front) y.push_back(*front);
    if (m > h) {
      y.insert(y.end(), loop_.begin() + static_cast<std::ptrdiff_t>(from),
               loop_.begin() + static_cast<std::ptrdiff_t>(m));
    } else {
      y.insert(y.end(), loop_.begin() + static_cast<std::ptrdiff_t>(from), loop_.end());
      y.insert(y.end(), loop_.begin(), loop_.begin() + static_cast<std::ptrdiff_t>(m));
    }
    if (across) y.push_back(*across);
    y.insert(y.end(), rw.begin(), rw.end());
  }

  // Loops from this many pieces on are split with the help of their sums.
  static constexpr std::size_t kSummedLoop = 32;

  // The sums of the loop in hand: those kept when its record was queued,
  // if it is still the same list, or made from the whole loop.
  const LoopSums& InHandSums() {
    if (!haveSums_) {
      if (haveKept_) {
        sums_ = kept_;
      } else {
        sums_ = sumsCalc_.Closed(loop_);
      }
      haveSums_ = true;
    }
    return sums_;
  }

  // The sums of the part beyond, `y` (the `ny` pieces loop_[h+1 .. m-1],
  // then the chord `w` run backwards, `rw`), and of the loop in hand after
  // the split (loop_[m .. h], then `w`), from the loop's own sums and those
  // of the shorter of its two runs, the chord and the joints at their ends.
  void PartSums(std::size_t h, std::size_t m, std::size_t ny, const std::vector<CGraphCurveParam>& w,
                const std::vector<CGraphCurveParam>& rw, LoopSums& beyond, LoopSums& hand) {
    const LoopSums& whole = InHandSums();
    const CVec2<double> o = whole.origin;
    const std::size_t n = loop_.size();
    const std::size_t ns = n - ny;
    const std::size_t yFirst = (h + 1) % n;
    const std::size_t yLast = (m + n - 1) % n;
    // The runs first, so that the joints beside them find their end pieces
    // made already.
    PieceMemo& memo = scratch_.pieceTerms;
    const bool yShorter = ny <= ns;
    const LoopSums shortRun =
        yShorter ? sumsCalc_.Run(loop_, yFirst, ny, o, &memo) : sumsCalc_.Run(loop_, m, ns, o, &memo);
    const LoopSums rwRun = sumsCalc_.Run(rw, 0, rw.size(), o, &memo);
    const LoopSums wRun = sumsCalc_.Run(w, 0, w.size(), o, &memo);
    LoopSums ends = sumsCalc_.Joint(loop_[h], loop_[yFirst], o, &memo);
    ends.Merge(sumsCalc_.Joint(loop_[yLast], loop_[m], o, &memo), 1);
    LoopSums rest = whole;
    rest.Merge(ends, -1);
    LoopSums yRun;
    LoopSums sRun;
    if (yShorter) {
      yRun = shortRun;
      sRun = rest;
      sRun.Merge(yRun, -1);
    } else {
      sRun = shortRun;
      yRun = rest;
      yRun.Merge(sRun, -1);
    }
    beyond = yRun;
    beyond.Merge(rwRun, 1);
    beyond.Merge(sumsCalc_.Joint(loop_[yLast], rw.front(), o, &memo), 1);
    beyond.Merge(sumsCalc_.Joint(rw.back(), loop_[yFirst], o, &memo), 1);
    hand = sRun;
    hand.Merge(wRun, 1);
    hand.Merge(sumsCalc_.Joint(loop_[h], w.front(), o, &memo), 1);
    hand.Merge(sumsCalc_.Joint(w.back(), loop_[m], o, &memo), 1);
    beyond.origin = o;
    hand.origin = o;
  }

  // The signatures of the part beyond, `y`, and of the loop in hand after
  // the split (see PartSums), from the loop's own and that of the shorter
  // of its two runs.
  void PartSignatures(std::size_t h, std::size_t m, std::size_t ny, const std::vector<CGraphCurveParam>& w,
                      const std::vector<CGraphCurveParam>& rw, uint64_t& beyond, uint64_t& hand) const {
    const std::size_t n = loop_.size();
    const std::size_t ns = n - ny;
    uint64_t yRun = 0;
    uint64_t sRun = 0;
    if (ny <= ns) {
      yRun = RunSignature(loop_, (h + 1) % n, ny);
      sRun = sig_ - yRun;
    } else {
      sRun = RunSignature(loop_, m, ns);
      yRun = sig_ - sRun;
    }
    beyond = yRun + RunSignature(rw, 0, rw.size());
    hand = sRun + RunSignature(w, 0, w.size());
  }

  // Whether the sums show that the loop repair keeps `y` as it is.  Builds
  // that check invariants run the repair as well and stop on a difference.
  bool SurelyKept(std::size_t h, std::size_t m, const std::vector<CGraphCurveParam>& rw, const LoopSums& sums) {
    if (!sumsCalc_.SurelyKeptAsIs(sums)) return false;
#ifdef QEL_CHECK_INVARIANTS
    std::vector<CGraphCurveParam> y;
    PartBeyond(h, m, nullptr, nullptr, rw, y);
    std::vector<CGraphCurveParam> copy = y;
    const bool kept = g_.AdjustToAnticlosewiseCurveParam(copy);
    bool same = kept && copy.size() == y.size();
    for (std::size_t i = 0; same && i < y.size(); ++i) same = SamePiece(copy[i], y[i]);
    if (!same) {
      std::fprintf(stderr, "qel: the loop sums kept a part the loop repair %s\n", kept ? "changes" : "drops");
      std::abort();
    }
#else
    (void)h;
    (void)m;
    (void)rw;
#endif
    return true;
  }

  // The division started from marks carried over for its loop.
  bool carried_ = false;
  std::size_t workAtStart_ = 0;
  // The list of the part beyond the split that can be handed on.
  const CGraphCurveParam* handedOn_ = nullptr;
  // Its record, and where the part starts in the record's list.
  CSearchPolygon* handedOnRec_ = nullptr;
  std::size_t handedOnFront_ = 0;

  CSearchGraph& g_;
  CSearchPolygon& rec_;
  LoopInHand loop_;
  std::list<CSearchPolygon>& work_;
  const double eps_;
  const int64_t maxSteps_;

  bool retry_ = false;
  // A chord has split a part off the loop in hand.
  bool splitOff_ = false;
  // The record is an outer boundary as the outer walk found it.
  bool outline_ = false;
  CGraphCurveParam retryPiece_;
  // The piece last taken back off a chord that closed a loop.
  CGraphPlace* s1_ = nullptr;
  CGraphPlace* s2_ = nullptr;
  // Every change of a place's mark in this division.
  PlaceMarkNotes& notes_;
  // Scratch lists of Landing: a junction's places and the curve of each.
  std::vector<CGraphPlace*>& junction_;
  std::vector<CGraphCurve*>& junctionCurves_;
  std::vector<CGraphPlace*>& pieceEnd_;
  std::vector<CGraphCurveParam>& inHand_;
  std::vector<CGraphCurveParam>& reversedChord_;
  // The start places of loop_'s pieces, once a chord has looked for one.
  StartPointIndex index_;
  bool haveIndex_ = false;
  DivisionScratch& scratch_;
  LoopSumsCalc sumsCalc_;
  // The signature of the loop in hand.
  uint64_t sig_ = 0;
  // The sums of the record's loop, kept when it was queued.
  LoopSums kept_;
  bool haveKept_ = false;
  LoopSums sums_;
  bool haveSums_ = false;
};

void CSearchGraph::DividePolygon(CSearchPolygon rec, std::vector<CSearchPolygon>& regions,
                                 std::list<CSearchPolygon>& work) {
  if (!divisionScratch) divisionScratch.reset(new DivisionScratch());
  RegionDivision division(*this, rec, work, *divisionScratch);
  if (division.Run() == RegionDivision::End::kFinished) regions.push_back(std::move(rec));
}

}  // namespace qel
