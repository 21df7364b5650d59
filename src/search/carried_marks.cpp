// The place marks a run of divisions hands on: the hand-over, the splits
// that keep the counted loop up to date, and the check that the carried
// marks are those a division set up in full would start from.
#include "search/carried_marks.h"

#include <algorithm>
#include <cstddef>
#ifdef QEL_CHECK_INVARIANTS
#include <cstdio>
#include <cstdlib>
#endif
#include <utility>
#include <vector>

namespace qel {
namespace {

bool SamePiece(const CGraphCurveParam& a, const CGraphCurveParam& b) {
  return a.curve == b.curve && a.startPlace == b.startPlace && a.endPlace == b.endPlace;
}

}  // namespace

void CarriedMarks::HandOn(PlaceMarkNotes& notes, PieceRun region, PieceRun next,
                          const std::vector<CGraphCurveParam>& touched) {
#ifdef QEL_CHECK_INVARIANTS
  std::vector<CGraphPlace*> checked;
  std::vector<bool> expected;
  Expect(notes, region, next, checked, expected);
#endif
  std::vector<CGraphPlace*>& work = work_;
  work.clear();
  // The base value of a place changed in this division is the one it had
  // before its first change, unless the run carried it already.
  for (const auto& change : notes.Journal()) {
    if (!base_.Find(change.first)) base_[change.first] = change.second;
    work.push_back(change.first);
  }
  notes.Forget();
  if (!active_) {
    counts_.Clear();
    for (const CGraphCurveParam& q : next) {
      AddPiece(q);
      Touch(q);
    }
  }
  // The finished region is dealt in the base, whatever it was there, the
  // part handed on opened over it, and for the next division the places
  // across its crossings are open as well.  Settled twice, a place keeps
  // its state.
  for (const CGraphCurveParam& q : region) {
    for (CGraphPlace* p : {q.startPlace, q.endPlace}) {
      if (!p) continue;
      Settle(p, true);
      if (p->twin) work.push_back(p->twin);
    }
  }
  for (const CGraphCurveParam& q : touched) Touch(q);
  for (CGraphPlace* p : work) {
    const bool* base = base_.Find(p);
    Settle(p, base ? *base : p->GetIsPlaceDealed());
  }
  active_ = true;
  data_ = next.data();
  size_ = next.size();
  first_ = next.front();
  last_ = next.back();
#ifdef QEL_CHECK_INVARIANTS
  for (std::size_t i = 0; i < checked.size(); ++i) {
    if (checked[i]->GetIsPlaceDealed() != expected[i]) {
      std::fprintf(stderr, "qel: the marks carried to the next division are not those it would set up\n");
      std::abort();
    }
  }
#endif
}

void CarriedMarks::NoteSplit(PieceRun loop, std::size_t m, std::size_t nHand, const std::size_t (&joints)[4],
                             const CGraphCurveParam (&before)[4], const std::vector<CGraphCurveParam>& rw, bool counted,
                             std::vector<CGraphCurveParam>& touched) {
  touched.clear();
  const std::size_t n = loop.size();
  auto original = [&](std::size_t i) -> const CGraphCurveParam& {
    for (int k = 0; k < 4; ++k) {
      if (joints[k] == i) return before[k];
    }
    return loop[i];
  };
  for (int k = 0; k < 4; ++k) {
    if (std::find(joints, joints + k, joints[k]) != joints + k || SamePiece(before[k], loop[joints[k]])) continue;
    touched.push_back(before[k]);
    touched.push_back(loop[joints[k]]);
  }
  touched.insert(touched.end(), rw.begin(), rw.end());
  if (!counted) return;
  // The loop in hand's run as it was, before its joints moved.
  for (std::size_t i = m, left = nHand; left > 0; i = (i + 1) % n, --left) RemovePiece(original(i));
  // The part beyond's own joints, as they are now.
  for (int k = 1; k <= 2; ++k) {
    if (k == 2 && joints[2] == joints[1]) continue;
    if (SamePiece(before[k], loop[joints[k]])) continue;
    RemovePiece(before[k]);
    AddPiece(loop[joints[k]]);
  }
  for (const CGraphCurveParam& q : rw) AddPiece(q);
}

void CarriedMarks::OpenPart(PlaceMarkNotes& notes, const std::vector<CGraphCurveParam>& touched) const {
  const std::size_t changes = notes.Journal().size();
  for (std::size_t i = 0; i < changes; ++i) {
    CGraphPlace* p = notes.Journal()[i].first;
    if (p->GetIsPlaceDealed() && InLoop(p)) notes.Mark(p, false);
  }
  for (const CGraphCurveParam& q : touched) {
    if (q.startPlace && InLoop(q.startPlace)) notes.Mark(q.startPlace, false);
    if (q.endPlace && InLoop(q.endPlace)) notes.Mark(q.endPlace, false);
  }
}

#ifdef QEL_CHECK_INVARIANTS
void CarriedMarks::Expect(const PlaceMarkNotes& notes, PieceRun region, PieceRun next,
                          std::vector<CGraphPlace*>& checked, std::vector<bool>& expected) const {
  // Worked out in full: back to the base, the region dealt, the part handed
  // on opened, and the places across it opened for the next division; then
  // the marks are put back as they were.  Only these places can differ.
  const std::vector<std::pair<CGraphPlace*, bool>> changes = notes.Journal();
  for (const auto& change : changes) checked.push_back(change.first);
  base_.ForEach([&](CGraphPlace* p, bool) { checked.push_back(p); });
  for (const PieceRun* pieces : {&region, &next}) {
    for (const CGraphCurveParam& q : *pieces) {
      for (CGraphPlace* p : {q.startPlace, q.endPlace}) {
        if (!p) continue;
        checked.push_back(p);
        if (p->twin) checked.push_back(p->twin);
      }
    }
  }
  std::vector<bool> now;
  for (CGraphPlace* p : checked) now.push_back(p->GetIsPlaceDealed());
  for (auto it = changes.rbegin(); it != changes.rend(); ++it) it->first->SetIsPlaceDealed(it->second);
  base_.ForEach([](CGraphPlace* p, bool dealt) { p->SetIsPlaceDealed(dealt); });
  auto set = [](CGraphPlace* p, bool dealt) {
    if (p) p->SetIsPlaceDealed(dealt);
  };
  for (const CGraphCurveParam& q : region) {
    set(q.startPlace, true);
    set(q.endPlace, true);
  }
  for (const CGraphCurveParam& q : next) {
    set(q.startPlace, false);
    set(q.endPlace, false);
  }
  for (const CGraphCurveParam& q : next) {
    if (q.startPlace) set(q.startPlace->twin, false);
    if (q.endPlace) set(q.endPlace->twin, false);
  }
  for (CGraphPlace* p : checked) expected.push_back(p->GetIsPlaceDealed());
  for (std::size_t i = 0; i < checked.size(); ++i) checked[i]->SetIsPlaceDealed(now[i]);
}
#endif

}  // namespace qel
