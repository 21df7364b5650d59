#pragma once
// A set of 64-bit loop signatures, open addressed in one flat table: the
// all-regions search takes two signatures per division, and a node per key
// would cost an allocation and a cache miss each.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qel {

class SignatureSet {
 public:
  /// Adds `key`; true when it was not in the set yet.
  bool Insert(uint64_t key) {
    if (key == 0) {
      const bool added = !haveZero_;
      haveZero_ = true;
      return added;
    }
    if (2 * (count_ + 1) > slots_.size()) Grow();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = Spread(key) & mask;; i = (i + 1) & mask) {
      if (slots_[i] == key) return false;
      if (slots_[i] == 0) {
        slots_[i] = key;
        ++count_;
        return true;
      }
    }
  }

 private:
  // The signatures are well mixed already; the shift only brings their high
  // bits into the index as well.
  static std::size_t Spread(uint64_t key) { return static_cast<std::size_t>(key ^ (key >> 32)); }

  void Grow() {
    std::vector<uint64_t> old;
    old.swap(slots_);
    slots_.assign(old.empty() ? 64 : 2 * old.size(), 0);
    const std::size_t mask = slots_.size() - 1;
    for (uint64_t key : old) {
      if (key == 0) continue;
      std::size_t i = Spread(key) & mask;
      while (slots_[i] != 0) i = (i + 1) & mask;
      slots_[i] = key;
    }
  }

  // Zero marks an empty slot; the key zero is kept aside.
  std::vector<uint64_t> slots_;
  std::size_t count_ = 0;
  bool haveZero_ = false;
};

}  // namespace qel
