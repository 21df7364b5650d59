#pragma once
// A run of loop pieces held elsewhere: a whole list, or the live part of the
// division's loop, whose front is dropped by moving its start instead of
// its pieces.
#include <cstddef>
#include <vector>

#include "qel/graph_curve_param.h"

namespace qel {

class PieceRun {
 public:
  PieceRun() = default;
  PieceRun(const CGraphCurveParam* data, std::size_t size) : data_(data), size_(size) {}
  // Implicit: every list of pieces is a run of them.
  PieceRun(const std::vector<CGraphCurveParam>& pieces)  // NOLINT(google-explicit-constructor)
      : data_(pieces.data()), size_(pieces.size()) {}

  const CGraphCurveParam* data() const { return data_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const CGraphCurveParam& operator[](std::size_t i) const { return data_[i]; }
  const CGraphCurveParam& front() const { return data_[0]; }
  const CGraphCurveParam& back() const { return data_[size_ - 1]; }
  const CGraphCurveParam* begin() const { return data_; }
  const CGraphCurveParam* end() const { return data_ + size_; }

 private:
  const CGraphCurveParam* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace qel
