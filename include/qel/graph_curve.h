#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "qel/graph_place.h"
#include "qel/kernel/box2.h"
#include "qel/kernel/vec2.h"
#include "qel/search_export.h"

namespace qel {

class CCurve2d;
class CGraphPlace;
struct CCurvCurvInt;

/// A curve of the search graph: one kernel curve, its box, and the places
/// where it meets other graph curves, sorted by parameter.
///
/// Ownership: the graph curve holds one reference on its kernel curve
/// (taken by `SetCurve`, released when the curve is replaced or the graph
/// curve destroyed) and owns the places of its place list.  Graph curves are
/// made and destroyed by `CSearchGraph`; other graph curves and places refer
/// to them by address.
///
/// Copying and moving are not offered: a copy would share the places (and
/// destroy them twice), and a moved graph curve would leave the places and
/// index entries that name it by address behind.
class QEL_SEARCH_API CGraphCurve {
 public:
  /// Flag bits.
  enum : uint8_t {
    kIsDealed = 1u << 0,            ///< used up for the current search
    kIsExcluded = 1u << 1,          ///< excluded from the current pick-point search
    kIsCalCrsPlace = 1u << 2,       ///< crossings with the earlier curves computed
    kIsCalBox = 1u << 3,            ///< `box` holds a valid value
    kIsStartCurveDealed = 1u << 4,  ///< already tried as a start curve
    kIsOuterCurve = 1u << 5,        ///< meets a found outer boundary from outside
    kIsBridge = 1u << 6,            ///< a line the graph added across a gap, no caller's curve
  };

  /// The kernel curve, on which this graph curve holds one reference.  Read
  /// it freely; replace it only through `SetCurve`, which keeps the count.
  CCurve2d* curve = nullptr;
  /// The caller's tag of the curve this one came from (an entity handle,
  /// a layer index: the graph only keeps it), `kNoTag` when none was given
  /// and on gap bridges.  The parts a curve is cut into keep its tag.
  static constexpr int64_t kNoTag = -1;
  int64_t tag = kNoTag;

  // ---- Lifecycle -------------------------------------------------------

  /// No curve, no flags, the empty box, no places.
  CGraphCurve();
  CGraphCurve(const CGraphCurve&) = delete;
  CGraphCurve& operator=(const CGraphCurve&) = delete;
  /// Destroys every place, releases the reference on the kernel curve.
  ~CGraphCurve();

  /// The kernel curve (borrowed).
  CCurve2d* GetCurve() const { return curve; }
  /// Takes a reference on `c` (null allowed), then releases the one held on
  /// the previous curve.  Leaves the box and the places as they are.
  void SetCurve(CCurve2d* c);

  // ---- Box --------------------------------------------------------------

  /// The stored box; the kernel box of the curve is computed and stored
  /// first when none is stored yet.  Once the curve is in the graph's index
  /// the box is its kernel box grown by half the graph's tolerance.
  CBox2<double> GetBox();
  /// Stores `b` as the box.
  void SetBox(const CBox2<double>& b);

  // ---- Flags ------------------------------------------------------------

  bool GetIsDealed() const { return (flags & kIsDealed) != 0; }
  void SetIsDealed(bool on) { SetFlag(kIsDealed, on); }
  bool GetIsExcluded() const { return (flags & kIsExcluded) != 0; }
  void SetIsExcluded(bool on) { SetFlag(kIsExcluded, on); }
  bool GetIsCalCrsPlace() const { return (flags & kIsCalCrsPlace) != 0; }
  void SetIsCalCrsPlace(bool on) { SetFlag(kIsCalCrsPlace, on); }
  bool GetIsCalBox() const { return (flags & kIsCalBox) != 0; }
  void SetIsCalBox(bool on) { SetFlag(kIsCalBox, on); }
  bool GetIsStartCurveDealed() const { return (flags & kIsStartCurveDealed) != 0; }
  void SetIsStartCurveDealed(bool on) { SetFlag(kIsStartCurveDealed, on); }
  bool GetIsOuterCurve() const { return (flags & kIsOuterCurve) != 0; }
  void SetIsOuterCurve(bool on) { SetFlag(kIsOuterCurve, on); }
  bool GetIsBridge() const { return (flags & kIsBridge) != 0; }
  void SetIsBridge(bool on) { SetFlag(kIsBridge, on); }

  // ---- Places -----------------------------------------------------------

  /// The place list itself (sorted by ascending `t`; owned by this curve).
  /// A caller that rearranges it, or moves a place's `t`, other than through
  /// the operations below, calls `PlacesRearranged` afterwards.
  std::vector<CGraphPlace*>* GetPlaceList() { return &placeList; }
  /// The index of `place` in the place list, or -1 when it is not on it
  /// (null included).  Read from the place's own index when that is right;
  /// otherwise the list is searched and every index written again.
  std::ptrdiff_t IndexOfPlace(const CGraphPlace* place) {
    if (!place) return -1;
    const std::size_t i = place->listIndex;
    if (i < placeList.size() && placeList[i] == place) return static_cast<std::ptrdiff_t>(i);
    return FindPlace(place);
  }
  /// Whether the list is in ascending order of `t` (equal neighbours
  /// allowed, no NaN); worked out when not known, and then known until the
  /// list is rearranged.
  bool IsPlaceListSorted();
  /// Writes every place's index again and forgets whether the list is in
  /// order: after the list was rearranged or places moved along the curve.
  void PlacesRearranged();
  /// Exchanges the places at indices `i` and `k` (both in range), keeping
  /// their indices right.
  void SwapPlaces(std::size_t i, std::size_t k);
  /// Sets or clears the dealt bit of every place; the cache bits stay.
  void SetPlaceDealed(bool on);

  /// Intersects this curve (first) with `other` (second) with distance
  /// tolerance `eps` and adds a pair of twin places for every crossing,
  /// touch and overlap end found.  A point found inside an overlap (within
  /// `eps` on this curve's parameter) is dropped.  Returns the number of
  /// places that were new on this curve.
  int CalPlace(CGraphCurve* other, double eps);
  /// The place-making half of `CalPlace`: adds the places of `records`, the
  /// intersection of this curve (first) with `other` (second) computed
  /// already with tolerance `eps`.  Returns the number of places that were
  /// new on this curve.
  int AddCrossingPlaces(CGraphCurve* other, const CCurvCurvInt* records, double eps);
  /// Inserts `place` at its sorted position (after places of equal `t`),
  /// unless an existing place crossing the same curve lies within `tol` of
  /// it in parameter (`tol` 0: within max(1e-12, 1e-12 |t|)).  Returns the
  /// place that is in the list afterwards; when that is not `place`, the
  /// caller still owns `place` and destroys it.  Only the places up to the
  /// first one beyond `place->t` are compared.  On a list in order the
  /// position is found by bisection, with the same outcome.
  CGraphPlace* AddPlaceToCurve(CGraphPlace* place, double tol);
  /// Destroys `place` and takes it off the list when it is on it (found by
  /// address); does nothing otherwise.  Its twin is not touched.
  void DeletePlace(CGraphPlace* place);
  /// The number of places whose parameter lies within `tol` of `t`
  /// (inclusive; `tol` 0 counts exact matches).
  int GetPlaceCountOfT(double t, double tol);

  // ---- Walking (tangents and curvatures at places) ----------------------

  /// Unit tangent of the curve at `place->t`, in the curve's own parameter
  /// direction; (0, 0) when the derivative is shorter than DBL_EPSILON.
  /// Evaluated once per place and cached in it.  `place` must be one of
  /// this curve's places.
  CVec2<double> GetVector(CGraphPlace* place);
  /// Signed curvature of the curve at `place->t` for its own parameter
  /// direction (positive: turning left).  Evaluated once per place and
  /// cached in it.  `place` must be one of this curve's places.
  double GetCurvature(CGraphPlace* place);

 private:
  void SetFlag(uint8_t bit, bool on) { flags = static_cast<uint8_t>(on ? (flags | bit) : (flags & ~bit)); }

  /// The search of `IndexOfPlace` when the place's index is stale.
  std::ptrdiff_t FindPlace(const CGraphPlace* place);
  /// Writes the indices of the places from `from` on.
  void NumberPlacesFrom(std::size_t from);

  // Whether the place list is known to be in order, and whether it is.
  enum : uint8_t { kOrderUnknown, kOrderSorted, kOrderUnsorted };

  uint8_t flags = 0;
  uint8_t placeOrder = kOrderSorted;
  CBox2<double> box;
  std::vector<CGraphPlace*> placeList;
};

}  // namespace qel
