#pragma once
#include <cstddef>
#include <cstdint>

#include "qel/kernel/curve2d.h"
#include "qel/kernel/export.h"

namespace qel {

#pragma pack(push, 4)

/// A vector as an intersection record stores it.  The record's 4-byte
/// packing leaves its doubles 4-aligned, which a CVec2<double> (8-aligned)
/// may not be; this converts to and from one.
struct CIntVec2 {
  double x;
  double y;
  operator CVec2<double>() const { return CVec2<double>(x, y); }
  CIntVec2& operator=(const CVec2<double>& v) {
    x = v.x;
    y = v.y;
    return *this;
  }
};

/// What an intersection record says about one curve at one point (64 bytes).
struct CCurveIntInfo {
  double t;                 ///< parameter on that curve, within its range
  CIntVec2 point;           ///< the point, computed on that curve
  CIntVec2 tangent;         ///< unit tangent of that curve at t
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

static_assert(sizeof(CIntVec2) == 16 && alignof(CIntVec2) <= 4, "record vectors are packed");
static_assert(sizeof(CCurveIntInfo) == 64, "intersection info block is 64 bytes");
static_assert(sizeof(CCurvCurvInt) == 300, "intersection record is 300 bytes");
static_assert(offsetof(CCurvCurvInt, first1) == 4, "layout");
static_assert(offsetof(CCurvCurvInt, first2) == 68, "layout");
static_assert(offsetof(CCurvCurvInt, second1) == 132, "layout");
static_assert(offsetof(CCurvCurvInt, second2) == 196, "layout");
static_assert(offsetof(CCurvCurvInt, next) == 292, "layout");

/// Curve/curve intersection within a distance tolerance, for lines, circular
/// arcs, elliptic arcs, full circles and full ellipses in every pairing.
///
/// A result list holds:
/// - every proper crossing once (kIntCrossing): the curves cross, away from
///   the ends of both;
/// - every touch once (kIntTouch): a tangency; an end of either curve within
///   tol of the other curve (a T-junction, an end-to-end joint, a line ending
///   on an arc); a closest approach within tol without crossing;
/// - every overlap once (kIntOverlap, `overlap` != 0), with both ends of the
///   shared stretch.
///
/// Tolerance semantics (tol = distEpsilon, distances inclusive):
/// - One record per contact.  Where the curves stay within tol of each other
///   along a connected stretch, that stretch is one meeting; no two point
///   records lie within tol of each other on both curves.
/// - Crossing or touch.  Within one contact the curves cross when they end
///   up on opposite sides of each other, and touch otherwise.  So two
///   crossings between which the curves never separate by more than tol are
///   one touch, where they are farthest apart between them (or closest, when
///   they do not cross): a line dipping less than tol into a circle touches
///   it once.
/// - Ends.  A meeting within tol of an end of either curve, or in the same
///   contact stretch as that end, is a touch at that end, with the end's own
///   parameter.  So when the carriers cross just outside a curve but its end
///   lies within tol of the other curve, the touch is at the end and its
///   parameter stays in range.  On the other curve the parameter is that of
///   the point nearest to the end, or its own end when both ends meet.
/// - Overlaps.  The curves coincide within tol along a stretch longer than
///   tol: lines that stay within tol of each other over the whole stretch
///   where their projections overlap; arcs and ellipses on carriers that
///   coincide within tol, in either sense; and two open curves of any kinds
///   that stay within tol of each other between curve ends on both sides.  A
///   stretch across the seam of a closed curve (its start and end point) is
///   cut there into two records.  Meetings within tol of an overlap are part
///   of it, not reported again.
/// - Curves more than tol apart everywhere give nothing.  Between the cases
///   above, curves closer than tol along only part of their length meet by
///   the same rules; for two ellipses the separation between two contacts is
///   judged on the implicit equation of the rounder one, exact up to its axis
///   ratio.
///
/// Records: parameters lie within [StartT(), EndT()] of each curve, each
/// point is computed on its own curve, each tangent is the unit tangent in
/// that curve's parameter direction.  Records come in increasing parameter on
/// the first curve; an overlap's first end has the smaller parameter on the
/// first curve (the second curve's parameter falls along it when the senses
/// are opposite).  Both argument orders give the same records with the roles
/// swapped.
///
/// Method: closed forms for line/line, line/circle, circle/circle and
/// line/ellipse (an affine map makes the ellipse a unit circle).  For an arc
/// or ellipse against an ellipse, the implicit equation of one along the
/// angle of the other is a trigonometric polynomial of degree two; its roots
/// and extrema are isolated by interval subdivision with exact derivative
/// bounds (no sign change is missed) and polished by Newton steps.  Every
/// loop is bounded.  Nothing is allocated but the records: a call that finds
/// nothing allocates nothing.
class QEL_KERNEL_API CCurvCurvIntersector {
 public:
  CCurvCurvIntersector();
  ~CCurvCurvIntersector();

  /// Distance tolerance, in drawing units; g_DistEpsilon unless set.  A
  /// negative or non-finite value counts as g_DistEpsilon, and the tolerance
  /// never goes below the rounding of the curves' coordinates (64 ulps).
  double distEpsilon;

  /// Intersects c1 with c2 (both borrowed) and appends the records to the
  /// end of *list, which the caller sets to null first.  Returns the number
  /// of records appended.  Null, degenerate or non-finite curves, and curves
  /// of other classes, give no records.  The caller owns the records and
  /// releases them with ClearCurvCurvInt.
  int Intersect(CCurve2d* c1, CCurve2d* c2, CCurvCurvInt** list);
  /// Deletes every record of a list (null is allowed).
  void ClearCurvCurvInt(CCurvCurvInt* list);
};

}  // namespace qel
