#pragma once
// The place marks a run of divisions hands on from one to the next.  On a
// grid each division splits one face off the remainder and hands the
// remainder, nearly as long as the loop was, straight to the next one.
// Taken back to the marks between divisions and set up again for the next
// loop (its places open, the places across its crossings open for the
// division), the remainder would be passed over whole three times per face.
// Carried instead, the marks are what the next division starts from, and
// only the places the division, its chord and its face touched are worked
// out anew.
//
// Between divisions the graph's marks hold a base state, the one the
// divisions so far leave for the ones after them.  A division works on top
// of it with the loop's own places and the places across them open.  While
// a run is carried, the marks are that working state, and the table below
// keeps the base value of every place whose mark differs from it (only ever
// places kept open that the base has dealt); `Release` puts those back.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "qel/graph_curve_param.h"
#include "qel/graph_place.h"
#include "search/piece_run.h"
#include "search/place_mark_notes.h"
#include "search/place_table.h"

namespace qel {

class CarriedMarks {
 public:
  /// Whether marks are carried for the loop `loop` (the list handed on).
  bool Active() const { return active_; }
  bool CarriedFor(PieceRun loop) const {
    return active_ && !loop.empty() && loop.data() == data_ && loop.size() == size_ && Same(loop.front(), first_) &&
           Same(loop.back(), last_);
  }

  /// Puts every mark back to its base value and ends the run; the marks of
  /// a division under way must have been undone first.
  void Release() {
    base_.ForEach([](CGraphPlace* p, bool dealt) { p->SetIsPlaceDealed(dealt); });
    base_.Clear();
    counts_.Clear();
    active_ = false;
    data_ = nullptr;
  }

  /// Whether `p` is a place of the carried loop's pieces, or the place
  /// across one of them.
  bool InLoop(const CGraphPlace* p) const {
    const Counts* c = counts_.Find(p);
    return c && c->own > 0;
  }
  bool OpenForLoop(const CGraphPlace* p) const {
    const Counts* c = counts_.Find(p);
    return c && (c->own > 0 || c->across > 0);
  }

  /// The carried loop gains or loses the piece `q`.
  void AddPiece(const CGraphCurveParam& q) { Count(q, 1); }
  void RemovePiece(const CGraphCurveParam& q) { Count(q, -1); }

  /// Ends a division that finished the region `region` and handed on the
  /// one part `next`, which the next division takes up: the marks become
  /// that division's working state, as the base after this division
  /// (`region` dealt, then `next`'s places opened) with `next`'s places and
  /// those across them open.  `notes` holds this division's mark changes,
  /// which are taken over; `touched` lists the further pieces whose places
  /// may have changed state (the pieces a split moved or added).  A
  /// division that did not start from carried marks counts `next` afresh.
  void HandOn(PlaceMarkNotes& notes, PieceRun region, PieceRun next, const std::vector<CGraphCurveParam>& touched);

  /// A split of the loop `loop` at joints[4] (the loop's pieces there were
  /// `before`), whose part beyond may be handed on: the loop in hand keeps
  /// the `nHand` pieces from `m` on, the part beyond gains the chord run
  /// backwards, `rw`.  Lists in `touched` the pieces the split moved or
  /// added; with `counted`, the counted loop becomes the part beyond.
  void NoteSplit(PieceRun loop, std::size_t m, std::size_t nHand, const std::size_t (&joints)[4],
                 const CGraphCurveParam (&before)[4], const std::vector<CGraphCurveParam>& rw, bool counted,
                 std::vector<CGraphCurveParam>& touched);

  /// Opens the places of the counted part beyond a split, through `notes`:
  /// they were open when the division began, so only those the notes hold
  /// (dealt since) and those of the pieces in `touched` can be dealt.
  void OpenPart(PlaceMarkNotes& notes, const std::vector<CGraphCurveParam>& touched) const;

 private:
#ifdef QEL_CHECK_INVARIANTS
  // The places the hand-over can change and the marks it must leave them.
  void Expect(const PlaceMarkNotes& notes, PieceRun region, PieceRun next, std::vector<CGraphPlace*>& checked,
              std::vector<bool>& expected) const;
#endif
  struct Counts {
    int32_t own = 0;
    int32_t across = 0;
  };

  // Sets the working mark of `p`, whose base value is `dealt` unless it is
  // on the carried loop, and keeps the base value when the two differ.
  void Settle(CGraphPlace* p, bool dealt) {
    const Counts* c = counts_.Find(p);
    const bool own = c && c->own > 0;
    if (own) dealt = false;
    const bool working = own || (c && c->across > 0) ? false : dealt;
    p->SetIsPlaceDealed(working);
    if (working == dealt) {
      base_.Erase(p);
    } else {
      base_[p] = dealt;
    }
  }

  void Count(const CGraphCurveParam& q, int32_t d) {
    for (CGraphPlace* p : {q.startPlace, q.endPlace}) {
      if (!p) continue;
      Add(p, d, 0);
      if (p->twin) Add(p->twin, 0, d);
    }
  }
  void Add(const CGraphPlace* p, int32_t own, int32_t across) {
    Counts& c = counts_[p];
    c.own += own;
    c.across += across;
    if (c.own == 0 && c.across == 0) counts_.Erase(p);
  }
  // A place whose state is to be worked out anew, with the place across it.
  void Touch(const CGraphCurveParam& q) {
    for (CGraphPlace* p : {q.startPlace, q.endPlace}) {
      if (!p) continue;
      work_.push_back(p);
      if (p->twin) work_.push_back(p->twin);
    }
  }
  static bool Same(const CGraphCurveParam& a, const CGraphCurveParam& b) {
    return a.curve == b.curve && a.startPlace == b.startPlace && a.endPlace == b.endPlace;
  }

  bool active_ = false;
  // The list carried for, known as the queued parts are (see DivisionScratch).
  const CGraphCurveParam* data_ = nullptr;
  std::size_t size_ = 0;
  CGraphCurveParam first_;
  CGraphCurveParam last_;
  // Base values of the places whose working mark differs.
  PlaceTable<bool> base_;
  // How many times the carried loop's pieces hold each place, on it or
  // across it.
  PlaceTable<Counts> counts_;
  std::vector<CGraphPlace*> work_;
};

}  // namespace qel
