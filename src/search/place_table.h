#pragma once
// A small value kept per graph place, open addressed in one flat table by
// the place's address: the divisions ask it a few times per piece they
// touch, and a node per key would cost an allocation and a cache miss each.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace qel {

class CGraphPlace;

template <class V>
class PlaceTable {
 public:
  /// The value of `p`, or null.
  V* Find(const CGraphPlace* p) {
    if (count_ == 0 || !p) return nullptr;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = Spread(p) & mask;; i = (i + 1) & mask) {
      if (slots_[i].key == p) return &slots_[i].value;
      if (!slots_[i].key) return nullptr;
    }
  }
  const V* Find(const CGraphPlace* p) const { return const_cast<PlaceTable*>(this)->Find(p); }

  /// The value of `p`, made as `V()` when there was none.
  V& operator[](const CGraphPlace* p) {
    if (2 * (count_ + 1) > slots_.size()) Grow();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = Spread(p) & mask;; i = (i + 1) & mask) {
      if (slots_[i].key == p) return slots_[i].value;
      if (!slots_[i].key) {
        slots_[i].key = p;
        slots_[i].value = V();
        ++count_;
        return slots_[i].value;
      }
    }
  }

  /// Takes `p` out; the entries after it in its run shift back, so that no
  /// lookup has to step over holes.
  void Erase(const CGraphPlace* p) {
    if (count_ == 0 || !p) return;
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = Spread(p) & mask;
    while (slots_[i].key != p) {
      if (!slots_[i].key) return;
      i = (i + 1) & mask;
    }
    for (std::size_t j = (i + 1) & mask; slots_[j].key; j = (j + 1) & mask) {
      const std::size_t home = Spread(slots_[j].key) & mask;
      // Slot j's entry may move to i when its home does not lie in (i, j].
      const bool stays = i <= j ? (home > i && home <= j) : (home > i || home <= j);
      if (stays) continue;
      slots_[i] = slots_[j];
      i = j;
    }
    slots_[i] = Slot();
    --count_;
  }

  std::size_t Size() const { return count_; }

  /// Calls `f(place, value)` for every entry.
  template <class F>
  void ForEach(F f) const {
    if (count_ == 0) return;
    for (const Slot& s : slots_) {
      if (s.key) f(const_cast<CGraphPlace*>(s.key), s.value);
    }
  }

  /// Empties the table, keeping its room unless it has grown large.
  void Clear() {
    if (count_ == 0) return;
    if (slots_.size() > kKeptSize) {
      std::vector<Slot>().swap(slots_);
    } else {
      for (Slot& s : slots_) s = Slot();
    }
    count_ = 0;
  }

 private:
  struct Slot {
    const CGraphPlace* key = nullptr;
    V value = V();
  };
  static constexpr std::size_t kFirstSize = 64;
  static constexpr std::size_t kKeptSize = 1u << 12;

  // Places are allocated apart, their low bits nearly all alike.
  static std::size_t Spread(const CGraphPlace* p) {
    uint64_t h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h ^ (h >> 32));
  }

  void Grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(old.empty() ? kFirstSize : 2 * old.size(), Slot());
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
      if (!s.key) continue;
      std::size_t i = Spread(s.key) & mask;
      while (slots_[i].key) i = (i + 1) & mask;
      slots_[i] = s;
    }
  }

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
};

}  // namespace qel
