#pragma once
#include "qel/kernel/coedge_list.h"
#include "qel/kernel/curve2d.h"
#include "qel/kernel/export.h"
#include "qel/kernel/polygon.h"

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
  /// on the boundary when within the tolerance of any coedge of any loop
  /// (or of a gap between two coedges); inside when p lies inside loop 0 and
  /// inside none of the holes, whatever their orientation; outside
  /// otherwise.  Inside a loop means a non-zero winding number, counted
  /// without approximation: the crossings of a ray from p with each coedge's
  /// chord (gaps between coedges closed by chords too), plus one for each
  /// arc or elliptic arc whose segment between arc and chord holds p.  A
  /// symbolic lift of p settles every tie, so points level with vertices,
  /// arc ends or arc extremes, and points on a chord, need no special care.
  /// Outside for a null or
  /// empty polygon, a non-finite point, or a loop with a missing,
  /// degenerate or non-finite coedge (met before p is found on a boundary).
  ValuePosition GetPointPolygonPosition(const CVec2<double>& p, CPolygon* polygon) const;
  /// Position of p relative to a single loop, as above.
  ValuePosition GetPointLoopPosition(const CVec2<double>& p, CCoedgeList* loop) const;
  /// Position of loop a relative to loop b, for loops that do not cross:
  /// the first sample of a (coedge midpoints, then quarter points) that is
  /// not on b decides inside or outside.  When every sample of a lies on b,
  /// the loops coincide if every sample of b lies on a too; otherwise a is
  /// inside when b's first sample off a lies outside a.  Outside for null
  /// or empty loops.
  ValuePosition DisjointLoopLoopPosition(CCoedgeList* a, CCoedgeList* b) const;
  /// Position of c1 relative to c2, two lines, two arcs or two elliptic
  /// arcs.  They share a carrier when the ends and the midpoint of each lie
  /// within the tolerance of the other's line, circle or ellipse; then each
  /// is measured along the other: coincide (either sense), first within
  /// second, second within first (every end within the tolerance), overlap
  /// when they share more than the tolerance of parameter, else disjoint.
  /// Curves of different kinds, null, degenerate or non-finite curves are
  /// disjoint.
  EnCurveCurvePosition GetCurveCurvePosition(CCurve2d* c1, CCurve2d* c2) const;

 private:
  double distEpsilon_;
};

}  // namespace qel
