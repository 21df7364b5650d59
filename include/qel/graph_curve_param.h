#pragma once
#include <cstdint>

#include "qel/kernel/vec2.h"
#include "qel/search_export.h"

namespace qel {

class CCurve2d;
class CGraphCurve;
class CGraphPlace;

/// Direction of a piece, as `CGraphCurveParam::GetDirection` reports it.
enum : int {
  kPieceNoDirection = 0,  ///< equal parameters at both ends, or a place missing
  kPieceForward = 1,      ///< the piece runs with the curve's parameter
  kPieceReversed = 2,     ///< the piece runs against it
};

/// Turn classes of `CGraphVectorParam::side`.  They grow with the
/// anticlockwise angle from the direction back along the arriving piece to
/// the leaving direction.
enum : int32_t {
  kSideBack = 0,      ///< leaves back along the arriving piece, parting only by curvature
  kSideRight = 1,     ///< a turn to the right (angle in (0, pi))
  kSideStraight = 2,  ///< straight on; also "indistinguishable" when the classification failed
  kSideLeft = 3,      ///< a turn to the left (angle in (pi, 2 pi))
};

/// The class of a leaving direction against an arriving one.  Every
/// operation that makes one starts it at {0, 0.0}; a failed classification
/// may leave it as it was, so callers read what an earlier comparison left.
struct CGraphVectorParam {
  int32_t side = 0;  ///< kSideBack .. kSideLeft
  double dot = 0.0;  ///< dot product of the two unit directions compared
};

/// A directed piece of a graph curve: from `startPlace` to `endPlace`, both
/// places of `curve`'s place list.  A plain value of three borrowed
/// pointers; it owns nothing and is valid only while the graph still holds
/// the curve and both places (not after `Clear`, `DeleteCurve` or a place
/// repair that removed one of them).
///
/// The direction is read from the raw parameters of the two places, with no
/// tolerance: forward when endPlace->t > startPlace->t, reversed when it is
/// smaller, none when they are equal or a place is missing.
///
/// The vector and curvature readers evaluate the kernel curve at most once
/// per place: the first request fills the place's cache, later ones read it.
class QEL_SEARCH_API CGraphCurveParam {
 public:
  CGraphCurve* curve = nullptr;       ///< borrowed
  CGraphPlace* startPlace = nullptr;  ///< borrowed; a place of `curve`
  CGraphPlace* endPlace = nullptr;    ///< borrowed; a place of `curve`

  CGraphCurveParam() = default;
  CGraphCurveParam(CGraphCurve* c, CGraphPlace* start, CGraphPlace* end)
      : curve(c), startPlace(start), endPlace(end) {}

  /// kPieceForward, kPieceReversed or kPieceNoDirection.
  int GetDirection() const;

  /// Unit direction in which the piece leaves its start place; (0, 0)
  /// without a start place.
  CVec2<double> GetStartVector() const;
  /// Unit direction from the end place back into the piece (the opposite of
  /// the direction of travel there); (0, 0) without an end place.
  CVec2<double> GetEndVector() const;
  /// Signed curvature of the piece traversed away from its start place
  /// (positive: turning left); 0 without a start place.
  double GetStartCurvature() const;
  /// Signed curvature of the curve traversed from the end place back into
  /// the piece; 0 without an end place.
  double GetEndCurvature() const;

  /// A new kernel curve equal to the piece's part of its curve, running in
  /// the piece's direction (a piece without direction is treated as
  /// reversed).  The caller owns it and releases it with `Free`, or hands it
  /// to a kernel container.  Null when the piece has no curve or no places.
  CCurve2d* GetPieceCurve() const;

  /// For this piece A and a piece `other` B that leave the same place in the
  /// same direction: how far they part.  The piece with the shorter run to
  /// the last place of its curve is sampled at its start and at that place
  /// (or at the midpoint of that run when both lie on the other curve) and
  /// the larger distance to the other curve is returned.  `onRight` becomes
  /// true when B runs on the clockwise side of A.  `tol` is the graph's
  /// distance tolerance.
  double CalcSeparation(CGraphCurveParam& other, bool& onRight, double tol) const;
};

}  // namespace qel
