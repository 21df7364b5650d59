#pragma once
// Answers of the place repair's "stays near along a stretch" test, kept by
// the shapes of the two curves and the stretch's parameters, bit for bit.
// At a junction of n copies of one circle the repair asks the same question
// of every pair of copies: n^2 times, 17 nearest point queries each.  The
// test reads nothing but the curves' defining numbers and the parameters, so
// a question asked again with the same bits has the same answer, whichever
// copies ask it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "qel/kernel/arc2d.h"
#include "qel/kernel/curve2d.h"
#include "qel/kernel/ellip_arc2d.h"

namespace qel {
namespace graph_detail {

// Every number an arc or an elliptic arc evaluates from, as bits.
struct CurveShape {
  static constexpr std::size_t kWords = 13;
  std::array<std::uint64_t, kWords> bits{};

  // False for a kind whose numbers are not all known here: such curves are
  // not remembered.
  bool Read(const CCurve2d* c) {
    bits.fill(0);
    if (!c) return false;
    std::size_t n = 0;
    auto put = [this, &n](double v) { std::memcpy(&bits[n++], &v, sizeof v); };
    bits[n++] = static_cast<std::uint64_t>(c->Type());
    if (c->Type() == kCurveArc) {
      const auto* a = static_cast<const CArc2d*>(c);
      // The angle at parameter 0 is the base angle itself.
      for (const double v : {a->Center().x, a->Center().y, a->Radius(), a->AngleAt(0.0), a->StartT(), a->EndT()}) {
        put(v);
      }
      bits[n++] = static_cast<std::uint64_t>(a->Sense() > 0) | (static_cast<std::uint64_t>(a->IsDegenerate()) << 1);
      return true;
    }
    if (c->Type() == kCurveEllipArc) {
      const auto* e = static_cast<const CEllipArc2d*>(c);
      for (const double v : {e->Center().x, e->Center().y, e->MajorAxis().x, e->MajorAxis().y, e->MajorDir().x,
                             e->MajorDir().y, e->MajorRadius(), e->Ratio(), e->EccentricAt(0.0), e->StartT(),
                             e->EndT()}) {
        put(v);
      }
      bits[n++] = static_cast<std::uint64_t>(e->Sense() > 0) | (static_cast<std::uint64_t>(e->IsDegenerate()) << 1);
      return true;
    }
    return false;
  }
  bool operator==(const CurveShape& o) const { return bits == o.bits; }
};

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
      std::uint64_t h = k.t0 * 0x9E3779B97F4A7C15ull ^ k.t1;
      for (const auto* s : {&k.x, &k.y}) {
        for (const std::uint64_t w : s->bits) h = (h ^ w) * 0x100000001B3ull;
      }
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
