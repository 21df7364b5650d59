#pragma once
// A value per cell of a grid, open addressed in one flat table by the
// cell's two indices: a search looks up nine cells per region, and a node
// per cell would cost an allocation and a cache miss each.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qel {

template <class V>
class CellTable {
 public:
  /// Room for `n` cells without growing.
  void Reserve(std::size_t n) {
    std::size_t size = kFirstSize;
    while (size < 2 * n) size *= 2;
    if (size > slots_.size()) Rehash(size);
  }

  /// The value of cell (x, y), or null.
  V* Find(int64_t x, int64_t y) {
    if (count_ == 0) return nullptr;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = Spread(x, y) & mask;; i = (i + 1) & mask) {
      Slot& s = slots_[i];
      if (!s.used) return nullptr;
      if (s.x == x && s.y == y) return &s.value;
    }
  }

  /// The value of cell (x, y), set to `value` first when the cell had none;
  /// `added` tells which.
  V& Emplace(int64_t x, int64_t y, const V& value, bool& added) {
    if (2 * (count_ + 1) > slots_.size()) Rehash(slots_.empty() ? kFirstSize : 2 * slots_.size());
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = Spread(x, y) & mask;; i = (i + 1) & mask) {
      Slot& s = slots_[i];
      if (s.used && s.x == x && s.y == y) {
        added = false;
        return s.value;
      }
      if (!s.used) {
        s.used = true;
        s.x = x;
        s.y = y;
        s.value = value;
        ++count_;
        added = true;
        return s.value;
      }
    }
  }

 private:
  struct Slot {
    int64_t x = 0;
    int64_t y = 0;
    V value = V();
    bool used = false;
  };
  static constexpr std::size_t kFirstSize = 64;

  static std::size_t Spread(int64_t x, int64_t y) {
    const uint64_t h =
        (static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ull) ^ (static_cast<uint64_t>(y) * 0xC2B2AE3D27D4EB4Full);
    return static_cast<std::size_t>(h ^ (h >> 31));
  }

  void Rehash(std::size_t size) {
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(size, Slot());
    const std::size_t mask = size - 1;
    for (const Slot& s : old) {
      if (!s.used) continue;
      std::size_t i = Spread(s.x, s.y) & mask;
      while (slots_[i].used) i = (i + 1) & mask;
      slots_[i] = s;
    }
  }

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
};

}  // namespace qel
