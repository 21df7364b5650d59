#pragma once
// The start places of a loop's pieces, found by their point: a chord asks at
// every step whether it has come back to a piece start, and a pass over the
// whole loop for each step costs as much as the loop is long.  The index
// holds the places as a multiset, whatever piece order the loop has, so that
// a division keeps it up to date with the pieces it takes off and adds only.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "qel/equal_within.h"
#include "qel/graph_curve_param.h"
#include "qel/graph_place.h"
#include "search/piece_run.h"

namespace qel {

class StartPointIndex {
 public:
  /// Empties the index for points compared within `tol`.
  void Reset(double tol) {
    tol_ = tol;
    cell_ = 4.0 * tol;
    slots_.assign(kFirstSize, Slot());
    count_ = 0;
    usable_ = tol > 0.0 && std::isfinite(cell_);
  }
  void Swap(StartPointIndex& other) {
    slots_.swap(other.slots_);
    std::swap(count_, other.count_);
    std::swap(tol_, other.tol_);
    std::swap(cell_, other.cell_);
    std::swap(usable_, other.usable_);
  }
  /// False where the tolerance or a point gives no cell: the caller scans.
  bool Usable() const { return usable_; }

  void Add(const CGraphCurveParam& q) {
    if (q.startPlace) Add(q.startPlace);
  }
  void Remove(const CGraphCurveParam& q) {
    if (q.startPlace) Remove(q.startPlace);
  }
  void AddAll(PieceRun pieces) {
    for (const CGraphCurveParam& q : pieces) Add(q);
  }
  /// Adds or takes off `count` pieces of `loop` from `first` on, round it.
  void AddRun(PieceRun loop, std::size_t first, std::size_t count, bool add) {
    const std::size_t n = loop.size();
    for (std::size_t k = 0, i = first; k < count; ++k, i = i + 1 == n ? 0 : i + 1) {
      if (add) {
        Add(loop[i]);
      } else {
        Remove(loop[i]);
      }
    }
  }

  /// How many pieces start within the tolerance of `x`.
  std::size_t CountNear(const CVec2<double>& x) const {
    if (!usable_) return 0;
    // A margin over the tolerance keeps rounding at a cell border from
    // missing a point; the distance test below is the exact one.
    const double reach = 1.5 * tol_;
    int64_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    if (!CellOf(x.x - reach, x0) || !CellOf(x.x + reach, x1) || !CellOf(x.y - reach, y0) || !CellOf(x.y + reach, y1)) {
      return 0;
    }
    const std::size_t mask = slots_.size() - 1;
    std::size_t found = 0;
    for (int64_t cx = x0; cx <= x1; ++cx) {
      for (int64_t cy = y0; cy <= y1; ++cy) {
        for (std::size_t i = Spread(cx, cy) & mask; slots_[i].place; i = (i + 1) & mask) {
          const Slot& s = slots_[i];
          if (s.cx == cx && s.cy == cy && WithinDistance(x, s.place->point, tol_)) found += s.count;
        }
      }
    }
    return found;
  }

 private:
  struct Slot {
    const CGraphPlace* place = nullptr;
    std::size_t count = 0;
    int64_t cx = 0;
    int64_t cy = 0;
  };
  static constexpr std::size_t kFirstSize = 64;
  // Cells beyond this many from the origin are left to the caller's scan.
  static constexpr double kMaxCell = 4.0e15;

  bool CellOf(double v, int64_t& c) const {
    const double f = std::floor(v / cell_);
    if (!(std::fabs(f) < kMaxCell)) return false;
    c = static_cast<int64_t>(f);
    return true;
  }
  static std::size_t Spread(int64_t cx, int64_t cy) {
    uint64_t h = static_cast<uint64_t>(cx) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(cy) * 0xC2B2AE3D27D4EB4Full;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    return static_cast<std::size_t>(h ^ (h >> 32));
  }

  void Add(const CGraphPlace* p) {
    if (!usable_) return;
    int64_t cx = 0, cy = 0;
    if (!CellOf(p->point.x, cx) || !CellOf(p->point.y, cy)) {
      // A point out of reach of the cells: the index cannot answer for it.
      usable_ = false;
      return;
    }
    if (2 * (count_ + 1) > slots_.size()) Grow();
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = Spread(cx, cy) & mask;
    for (; slots_[i].place; i = (i + 1) & mask) {
      if (slots_[i].place == p) {
        ++slots_[i].count;
        return;
      }
    }
    slots_[i].place = p;
    slots_[i].count = 1;
    slots_[i].cx = cx;
    slots_[i].cy = cy;
    ++count_;
  }

  void Remove(const CGraphPlace* p) {
    if (!usable_) return;
    int64_t cx = 0, cy = 0;
    if (!CellOf(p->point.x, cx) || !CellOf(p->point.y, cy)) return;
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = Spread(cx, cy) & mask;
    for (; slots_[i].place != p; i = (i + 1) & mask) {
      if (!slots_[i].place) {
        // Not in the index: it no longer matches the loop.
        usable_ = false;
        return;
      }
    }
    if (--slots_[i].count > 0) return;
    // Backward shift: the slots after the hole that probed past it move in.
    std::size_t hole = i;
    for (std::size_t j = (i + 1) & mask; slots_[j].place; j = (j + 1) & mask) {
      const std::size_t home = Spread(slots_[j].cx, slots_[j].cy) & mask;
      if (((j - home) & mask) >= ((j - hole) & mask)) {
        slots_[hole] = slots_[j];
        hole = j;
      }
    }
    slots_[hole] = Slot();
    --count_;
  }

  void Grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(2 * old.size(), Slot());
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
      if (!s.place) continue;
      std::size_t i = Spread(s.cx, s.cy) & mask;
      while (slots_[i].place) i = (i + 1) & mask;
      slots_[i] = s;
    }
  }

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
  double tol_ = 0.0;
  double cell_ = 1.0;
  bool usable_ = false;
};

}  // namespace qel
