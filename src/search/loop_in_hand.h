#pragma once
// The division's loop in hand, kept in its record's list with a movable
// front.  On a grid each division takes a face off the front and the back
// of a remainder nearly as long as the loop and hands the remainder on:
// erased from the front, the remainder would be moved along its whole length
// once per face.  Here the front is dropped by moving the start; the dead
// front is given back once it outgrows the live part, so the moves stay
// linear in all.  Anything that needs the loop as a list of its own
// (`Vector`) gets it compacted.
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

#include "qel/graph_curve_param.h"
#include "search/piece_run.h"

namespace qel {

class LoopInHand {
 public:
  using iterator = std::vector<CGraphCurveParam>::iterator;

  /// The loop held in `pieces` from position `front` on.
  LoopInHand(std::vector<CGraphCurveParam>& pieces, std::size_t front) : v_(&pieces), front_(front) {}

  std::size_t size() const { return v_->size() - front_; }
  bool empty() const { return size() == 0; }
  CGraphCurveParam& operator[](std::size_t i) { return (*v_)[front_ + i]; }
  const CGraphCurveParam& operator[](std::size_t i) const { return (*v_)[front_ + i]; }
  iterator begin() const { return v_->begin() + static_cast<std::ptrdiff_t>(front_); }
  iterator end() const { return v_->end(); }
  const CGraphCurveParam* data() const { return v_->data() + front_; }
  operator PieceRun() const { return PieceRun(data(), size()); }  // NOLINT(google-explicit-constructor)

  iterator erase(iterator first, iterator last) {
    if (first != begin() || first == last) return v_->erase(first, last);
    front_ += static_cast<std::size_t>(last - first);
    if (front_ > size()) Compact();
    return begin();
  }
  iterator erase(iterator pos) { return erase(pos, std::next(pos)); }
  template <class It>
  iterator insert(iterator pos, It first, It last) {
    return v_->insert(pos, first, last);
  }

  void resize(std::size_t n) { v_->resize(front_ + n); }

  /// Gives the dead front back.
  void Compact() {
    if (front_ == 0) return;
    v_->erase(v_->begin(), v_->begin() + static_cast<std::ptrdiff_t>(front_));
    front_ = 0;
  }
  /// The loop as a list of its own.
  std::vector<CGraphCurveParam>& Vector() {
    Compact();
    return *v_;
  }
  /// Swaps the storage with `other`, which becomes the loop from its
  /// start; returns where the loop started in the storage handed out.
  std::size_t SwapStorage(std::vector<CGraphCurveParam>& other) {
    v_->swap(other);
    return std::exchange(front_, 0);
  }

 private:
  std::vector<CGraphCurveParam>* v_;
  std::size_t front_;
};

}  // namespace qel
