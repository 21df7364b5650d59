#pragma once
// The working lists of the region division, kept by the graph from one
// division to the next: a search divides as many loops as it finds regions,
// and lists made anew for each would be allocated as often.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "qel/graph_curve_param.h"
#include "search/carried_marks.h"
#include "search/loop_sums.h"
#include "search/piece_run.h"
#include "search/place_mark_notes.h"
#include "search/start_point_index.h"
#include "search/walk_path.h"

namespace qel {

class CGraphCurve;
class CGraphPlace;

struct DivisionScratch {
  /// Every change of a place's mark in the division under way; empty
  /// between divisions.
  PlaceMarkNotes notes;
  /// A junction's places and the curve of each.
  std::vector<CGraphPlace*> junction;
  std::vector<CGraphCurve*> junctionCurves;
  /// The places of one piece end's position.
  std::vector<CGraphPlace*> pieceEnd;
  /// The loop that a landing would leave in hand.
  std::vector<CGraphCurveParam> inHand;
  /// The terms of the pieces the splits' sums made lately, for the splits
  /// after them.
  PieceMemo pieceTerms;
  /// The chord of a split, run backwards.
  std::vector<CGraphCurveParam> reversedChord;
  /// The path of the chord walk under way, and the chord a split takes
  /// off it.
  WalkPath chordPath{0.0};
  std::vector<CGraphCurveParam> chord;
  /// The loop in hand with its spurs taken off, for the test whether
  /// anything else is left.
  std::vector<CGraphCurveParam> spurTest;
  /// What a division worked out of the parts it queued, by the address of
  /// their piece list (a queued record keeps its list's storage until it is
  /// divided): the loop signature and, when the loop repair was sure to
  /// keep the part as it is, the sums.  Taken off when the record is
  /// divided or dropped; the size and end pieces stand guard against a list
  /// that is not the one they were made for.
  struct QueuedSums {
    std::size_t size = 0;
    CGraphCurveParam first;
    CGraphCurveParam last;
    uint64_t signature = 0;
    bool haveSums = false;
    LoopSums sums;
    /// The start places of its pieces, when the division kept them.
    bool haveIndex = false;
    StartPointIndex index;
  };
  std::unordered_map<const CGraphCurveParam*, QueuedSums> queuedSums;

  /// Notes what is known of the queued list `pieces`.
  void NoteQueued(PieceRun pieces, uint64_t signature, const LoopSums* sums) {
    if (pieces.empty()) return;
    QueuedSums& e = queuedSums[pieces.data()];
    e.size = pieces.size();
    e.first = pieces.front();
    e.last = pieces.back();
    e.signature = signature;
    e.haveSums = sums != nullptr;
    if (sums) e.sums = *sums;
  }
  /// What was noted of `pieces` when it was queued, or null.
  const QueuedSums* Queued(const std::vector<CGraphCurveParam>& pieces) const { return Queued(Live(pieces)); }
  const QueuedSums* Queued(PieceRun pieces) const {
    if (pieces.empty()) return nullptr;
    auto it = queuedSums.find(pieces.data());
    if (it == queuedSums.end()) return nullptr;
    const QueuedSums& e = it->second;
    return e.size == pieces.size() && Same(e.first, pieces.front()) && Same(e.last, pieces.back()) ? &e : nullptr;
  }
  /// Room for the start places of a loop in hand, passed from one division
  /// to the next so that a split does not allocate a table each time.
  StartPointIndex spareIndex;
  /// Hands on the start places of the queued list `pieces`, noted before.
  void NoteQueuedIndex(PieceRun pieces, StartPointIndex& index) {
    auto it = pieces.empty() ? queuedSums.end() : queuedSums.find(pieces.data());
    if (it == queuedSums.end()) return;
    it->second.index.Swap(index);
    it->second.haveIndex = true;
  }
  /// Takes the start places noted of `pieces` into `index`; false when
  /// none were.
  bool TakeQueuedIndex(PieceRun pieces, StartPointIndex& index) {
    if (!Queued(pieces)) return false;
    QueuedSums& e = queuedSums.find(pieces.data())->second;
    if (!e.haveIndex) return false;
    e.index.Swap(index);
    e.haveIndex = false;
    return true;
  }
  /// Forgets what was noted of `pieces`.
  void ForgetQueued(PieceRun pieces) {
    if (!pieces.empty()) queuedSums.erase(pieces.data());
  }
  /// Forgets the queued list `pieces`, its front too.
  void ForgetQueued(const std::vector<CGraphCurveParam>& pieces) {
    ForgetQueued(Live(pieces));
    if (pieces.data() == frontOf_) ForgetFront();
  }
  /// Notes what was noted of the queued list at `from` for the list at
  /// `to`, the same pieces moved.
  void MovedQueued(const CGraphCurveParam* from, const CGraphCurveParam* to) {
    if (from == to) return;
    auto node = queuedSums.extract(from);
    if (node.empty()) return;
    node.key() = to;
    queuedSums.insert(std::move(node));
  }

  /// The part a division hands on to the next is left in its list behind
  /// the pieces taken off its front (see LoopInHand): the list's storage and
  /// their count.
  void NoteFront(const std::vector<CGraphCurveParam>& pieces, std::size_t front) {
    frontOf_ = front ? pieces.data() : nullptr;
    front_ = front;
  }
  void ForgetFront() {
    frontOf_ = nullptr;
    front_ = 0;
  }
  /// The loop a record's list holds.
  PieceRun Live(const std::vector<CGraphCurveParam>& pieces) const {
    if (front_ == 0 || pieces.data() != frontOf_ || pieces.size() < front_) return pieces;
    return PieceRun(pieces.data() + front_, pieces.size() - front_);
  }
  /// Where the loop starts in the list `pieces`, which is taken up.
  std::size_t TakeFront(const std::vector<CGraphCurveParam>& pieces) {
    const std::size_t front = pieces.data() == frontOf_ && pieces.size() >= front_ ? front_ : 0;
    ForgetFront();
    return front;
  }

  /// Handed in with the record to divide, taken by the division: its loop
  /// signature, when the caller knows it.
  uint64_t givenSignature = 0;
  bool haveGivenSignature = false;
  /// Set by the caller: the part a division hands on, if it hands on one
  /// only, is the next to be divided.  The division then carries its marks
  /// over to it.
  bool nextTakesHandedOn = false;
  CarriedMarks carried;
  /// The pieces of a split the carried marks are worked out anew for.
  std::vector<CGraphCurveParam> touchedPieces;

  /// Handed in with the record to divide, taken by the division: whether it
  /// is an outer boundary as the outer walk found it, not a part of one.
  bool givenOutline = false;
  /// The area the outer boundaries of the search under way enclose together.
  double outlinesArea = 0.0;
  /// Handed out by a division that finished a region: the region's.
  uint64_t regionSignature = 0;
  bool haveRegionSignature = false;

 private:
  const CGraphCurveParam* frontOf_ = nullptr;
  std::size_t front_ = 0;

  static bool Same(const CGraphCurveParam& a, const CGraphCurveParam& b) {
    return a.curve == b.curve && a.startPlace == b.startPlace && a.endPlace == b.endPlace;
  }
};

}  // namespace qel
