#pragma once
// Answers of the place repair's "stays near along a stretch" test, kept by
// the shapes of the two curves and the stretch's parameters, bit for bit.
// At a junction of n copies of one circle the repair asks the same question
// of every pair of copies: n^2 times, 17 nearest point queries each.  The
// test reads nothing but the curves' defining numbers and the parameters, so
// a question asked again with the same bits has the same answer, whichever
// copies ask it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "graph/curve_shape.h"
#include "qel/kernel/curve2d.h"

namespace qel {
namespace graph_detail {

class ContactMemo {
 public:
  // The remembered answer for the stretch [t0, t1] of `x` near `y`, or -1.
  int Find(const CCurve2d* x, double t0, double t1, const CCurve2d* y) {
    if (!MakeKey(x, t0, t1, y)) return -1;
    const auto it = answers_.find(key_);
    return it == answers_.end() ? -1 : (it->second ? 1 : 0);
  }
  // Keeps the answer for the question of the last Find.
  void Keep(bool answer) {
    if (keyValid_) answers_.emplace(key_, answer);
  }

 private:
  struct Key {
    CurveShape x, y;
    std::uint64_t t0 = 0, t1 = 0;
    bool operator==(const Key& o) const { return t0 == o.t0 && t1 == o.t1 && x == o.x && y == o.y; }
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const {
      const std::uint64_t h = (k.t0 * 0x9E3779B97F4A7C15ull ^ k.t1) + k.x.Hash() * 1000003u + k.y.Hash();
      return static_cast<std::size_t>(h ^ (h >> 29));
    }
  };

  bool MakeKey(const CCurve2d* x, double t0, double t1, const CCurve2d* y) {
    keyValid_ = key_.x.Read(x) && key_.y.Read(y);
    std::memcpy(&key_.t0, &t0, sizeof t0);
    std::memcpy(&key_.t1, &t1, sizeof t1);
    return keyValid_;
  }

  std::unordered_map<Key, bool, KeyHash> answers_;
  Key key_;
  bool keyValid_ = false;
};

}  // namespace graph_detail
}  // namespace qel
