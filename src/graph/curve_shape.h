#pragma once
// A curve's defining numbers as bits: two curves with equal shapes evaluate
// alike everywhere, so that what the place repair works out for one copy of
// a curve holds for every copy, to the last bit.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "qel/kernel/arc2d.h"
#include "qel/kernel/curve2d.h"
#include "qel/kernel/ellip_arc2d.h"
#include "qel/kernel/line2d.h"

namespace qel {
namespace graph_detail {

// Every number a line, an arc or an elliptic arc evaluates from, as bits.
struct CurveShape {
  static constexpr std::size_t kWords = 13;
  std::array<std::uint64_t, kWords> bits{};

  // The parameter at which an arc's angle (an elliptic arc's eccentric
  // angle) is its base angle to the last bit: the sense times it is -0, and
  // adding -0 keeps every number, the sign of a zero included.
  static double BaseT(int sense) { return sense > 0 ? -0.0 : 0.0; }

  // False for a kind whose numbers are not all known here: such curves are
  // not remembered.
  bool Read(const CCurve2d* c) {
    bits.fill(0);
    if (!c) return false;
    std::size_t n = 0;
    auto put = [this, &n](double v) { std::memcpy(&bits[n++], &v, sizeof v); };
    bits[n++] = static_cast<std::uint64_t>(c->Type());
    if (c->Type() == kCurveLine) {
      const auto* l = static_cast<const CLine2d*>(c);
      for (const double v :
           {l->BasePoint().x, l->BasePoint().y, l->Direction().x, l->Direction().y, l->StartT(), l->EndT()}) {
        put(v);
      }
      bits[n++] = static_cast<std::uint64_t>(l->IsDegenerate());
      return true;
    }
    if (c->Type() == kCurveArc) {
      const auto* a = static_cast<const CArc2d*>(c);
      for (const double v :
           {a->Center().x, a->Center().y, a->Radius(), a->AngleAt(BaseT(a->Sense())), a->StartT(), a->EndT()}) {
        put(v);
      }
      bits[n++] = static_cast<std::uint64_t>(a->Sense() > 0) | (static_cast<std::uint64_t>(a->IsDegenerate()) << 1);
      return true;
    }
    if (c->Type() == kCurveEllipArc) {
      const auto* e = static_cast<const CEllipArc2d*>(c);
      for (const double v :
           {e->Center().x, e->Center().y, e->MajorAxis().x, e->MajorAxis().y, e->MajorDir().x, e->MajorDir().y,
            e->MajorRadius(), e->Ratio(), e->EccentricAt(BaseT(e->Sense())), e->StartT(), e->EndT()}) {
        put(v);
      }
      bits[n++] = static_cast<std::uint64_t>(e->Sense() > 0) | (static_cast<std::uint64_t>(e->IsDegenerate()) << 1);
      return true;
    }
    return false;
  }
  bool operator==(const CurveShape& o) const { return bits == o.bits; }
  std::size_t Hash() const {
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (const std::uint64_t w : bits) h = (h ^ w) * 0x100000001B3ull;
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
};

}  // namespace graph_detail
}  // namespace qel
