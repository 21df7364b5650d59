#pragma once
#include "coedge_list.h"
#include "curve2d.h"
#include "export.h"
#include "polygon.h"

namespace qel {

/// Position of a point or loop relative to a region.
enum ValuePosition : int {
  kPosInside = 1,    ///< strictly inside
  kPosOnBoundary = 2,///< on the boundary within tolerance (or coincident loops)
  kPosOutside = 3,   ///< outside (a point in a hole is outside)
};

/// Position of one curve relative to another of the same type.
enum EnCurveCurvePosition : int {
  kCurvesDisjoint = 1,    ///< no common stretch
  kCurvesCoincide = 2,    ///< the same stretch (either sense)
  kCurveFirstInSecond = 3,///< the first lies within the second
  kCurveSecondInFirst = 4,///< the second lies within the first
  kCurvesOverlap = 5,     ///< they share a stretch, neither contains the other
};

/// Classifies points, loops and curves with a distance tolerance.
class QEL_KERNEL_API CPositionJudge {
 public:
  CPositionJudge();

  /// Distance tolerance; g_DistEpsilon unless set.
  void SetDistEpsilon(double d) { distEpsilon_ = d; }
  double GetDistEpsilon() const { return distEpsilon_; }

  /// Position of p relative to the polygon (loop 0 outer, the rest holes):
  /// on the boundary when within the tolerance of any coedge; inside when
  /// the winding number of all loops together is not zero.  Outside for a
  /// null polygon or a non-finite point.
  ValuePosition GetPointPolygonPosition(const CVec2<double>& p, CPolygon* polygon) const;
  /// Position of p relative to a single loop.
  ValuePosition GetPointLoopPosition(const CVec2<double>& p, CCoedgeList* loop) const;
  /// Position of loop a relative to loop b, for loops that do not cross:
  /// inside, coincident (every coedge of a on b and b's on a), or outside.
  ValuePosition DisjointLoopLoopPosition(CCoedgeList* a, CCoedgeList* b) const;
  /// Position of c1 relative to c2 (two curves of one type).
  EnCurveCurvePosition GetCurveCurvePosition(CCurve2d* c1, CCurve2d* c2) const;

 private:
  double distEpsilon_;
};

}  // namespace qel
