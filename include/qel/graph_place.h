#pragma once
#include <cstddef>
#include <cstdint>

#include "qel/kernel/vec2.h"
#include "qel/search_export.h"

namespace qel {

class CGraphCurve;

/// One crossing seen from one curve: the point where the graph curve whose
/// place list holds this place meets `otherCurve`.  A plain record; the
/// graph curve that lists it owns it.  The same crossing has a place on the
/// other curve too, `twin`, which names this place's curve as its
/// `otherCurve`.
///
/// A new place is all zero, null and clear.  Copying a place copies its
/// borrowed pointers; a copy is not on any place list.
class QEL_SEARCH_API CGraphPlace {
 public:
  /// A graph holds a place for every crossing seen from every curve: places
  /// come from blocks of their own instead of one heap allocation each.
  /// Made with `new` and freed with `delete` as any object, on any thread.
  static void* operator new(std::size_t size);
  static void operator delete(void* place, std::size_t size) noexcept;

  /// Flag bits of `flags`.
  enum : uint8_t {
    kTangentCached = 1u << 0,    ///< `tangent` holds the cached unit tangent
    kCurvatureCached = 1u << 1,  ///< `curvature` holds the cached curvature
    kPlaceDealed = 1u << 2,      ///< a search has used the place (search state)
  };

  /// Parameter of the place on the curve that lists it.
  double t = 0.0;
  /// The crossing point, as the intersector reported it for that curve.
  CVec2<double> point;
  /// The graph curve crossed here (borrowed).
  CGraphCurve* otherCurve = nullptr;
  /// The place of the same crossing on `otherCurve` (borrowed).  When a
  /// crossing is found again and an existing place reused, the newest
  /// partner overwrites it, so twins need not point back at each other.
  CGraphPlace* twin = nullptr;
  /// kTangentCached | kCurvatureCached | kPlaceDealed.
  uint8_t flags = 0;
  /// Where the place stands in its curve's place list, so that the walks
  /// find it there without a search.  Kept by the curve's own operations;
  /// only a hint once the list is rearranged from outside (see
  /// `CGraphCurve::IndexOfPlace`).
  uint32_t listIndex = 0;
  /// Cached curvature at `t`, valid with kCurvatureCached.
  double curvature = 0.0;
  /// Cached unit tangent at `t`, valid with kTangentCached.
  CVec2<double> tangent;

  bool GetIsTangentCached() const { return (flags & kTangentCached) != 0; }
  void SetIsTangentCached(bool on) { SetFlag(kTangentCached, on); }
  bool GetIsCurvatureCached() const { return (flags & kCurvatureCached) != 0; }
  void SetIsCurvatureCached(bool on) { SetFlag(kCurvatureCached, on); }
  bool GetIsPlaceDealed() const { return (flags & kPlaceDealed) != 0; }
  void SetIsPlaceDealed(bool on) { SetFlag(kPlaceDealed, on); }

 private:
  void SetFlag(uint8_t bit, bool on) { flags = static_cast<uint8_t>(on ? (flags | bit) : (flags & ~bit)); }
};

}  // namespace qel
