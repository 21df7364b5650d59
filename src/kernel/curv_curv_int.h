#pragma once
#include <cstddef>
#include <cstdint>

#include "curve2d.h"
#include "export.h"

namespace qel {

#pragma pack(push, 4)

/// What an intersection record says about one curve at one point (64 bytes).
struct CCurveIntInfo {
  double t;                 ///< parameter on that curve, within its range
  CVec2<double> point;      ///< the point, computed on that curve
  CVec2<double> tangent;    ///< unit tangent of that curve at t
  double reserved[3];
};

/// Kind of an intersection record (CCurvCurvInt::kind).
enum : int32_t {
  kIntCrossing = 0,  ///< the curves cross
  kIntTouch = 1,     ///< tangency, an end on the other curve, or a near approach within tolerance
  kIntOverlap = 2,   ///< the curves coincide along a stretch
};

/// One curve/curve intersection (300 bytes, 4-byte packing).  For a point
/// record the first two blocks hold the point on each curve; for an overlap
/// record (overlap != 0) the four blocks hold both ends of the shared
/// stretch, each end on each curve.  Records are chained through `next`.
struct CCurvCurvInt {
  uint8_t overlap;          ///< non-zero: an overlap record
  uint8_t pad[3];
  CCurveIntInfo first1;     ///< first curve at the first point
  CCurveIntInfo first2;     ///< second curve at the first point
  CCurveIntInfo second1;    ///< first curve at the second point (overlaps only)
  CCurveIntInfo second2;    ///< second curve at the second point (overlaps only)
  int32_t kind;             ///< kIntCrossing, kIntTouch or kIntOverlap
  int32_t reserved[7];
  CCurvCurvInt* next;       ///< next record, null at the end
};

#pragma pack(pop)

static_assert(sizeof(CCurveIntInfo) == 64, "intersection info block is 64 bytes");
static_assert(sizeof(CCurvCurvInt) == 300, "intersection record is 300 bytes");
static_assert(offsetof(CCurvCurvInt, first1) == 4, "layout");
static_assert(offsetof(CCurvCurvInt, first2) == 68, "layout");
static_assert(offsetof(CCurvCurvInt, second1) == 132, "layout");
static_assert(offsetof(CCurvCurvInt, second2) == 196, "layout");
static_assert(offsetof(CCurvCurvInt, next) == 292, "layout");

/// Curve/curve intersection within a distance tolerance.
///
/// The result list holds every proper crossing once; every touch once
/// (tangency, an end point of either curve within `distEpsilon` of the other
/// curve, a closest approach within `distEpsilon`); and every overlap (the
/// curves within `distEpsilon` of each other along a stretch longer than
/// `distEpsilon`) as one overlap record.  Parameters lie within each curve's
/// range, and each point is computed on its own curve.
class QEL_KERNEL_API CCurvCurvIntersector {
 public:
  CCurvCurvIntersector();
  ~CCurvCurvIntersector();

  /// Distance tolerance; g_DistEpsilon unless set.
  double distEpsilon;

  /// Intersects c1 with c2 and appends the records to *list (which the
  /// caller sets to null first).  Returns the number of records.  Null,
  /// degenerate or non-finite curves give no records.  The caller releases
  /// the list with ClearCurvCurvInt.
  int Intersect(CCurve2d* c1, CCurve2d* c2, CCurvCurvInt** list);
  /// Releases a list of records (null is allowed).
  void ClearCurvCurvInt(CCurvCurvInt* list);
};

}  // namespace qel
