#pragma once
#include <cstdint>

#include "qel/kernel/constants.h"
#include "qel/kernel/curve2d.h"
#include "qel/kernel/export.h"

namespace qel {

/// Options of `CurveMerger`.  The defaults are those of a default-built
/// merger, which joins nothing until mergeLines or mergeArcs is set.
struct CurveMergeOption {
  /// 1: c2 must start where c1 ends and run in the same sense.  2: c2 may
  /// also end where c1 starts (it is then put in front of c1), and may run
  /// against c1 (it is then taken reversed).  Any other value joins nothing.
  int32_t mode = 2;
  /// Largest gap between the adjoining ends, a distance.
  double distTolerance = 1e-12;
  /// Largest cross product of the unit directions of two lines, and of the
  /// major axes of two ellipses; also the largest difference of ellipse
  /// ratios, and relative to the radius the largest offset of circle
  /// centres and radii (never less than distTolerance).
  double angleTolerance = g_AngleEpsilon;
  /// Join collinear lines.
  bool mergeLines = false;
  /// Join co-circular arcs and co-elliptic arcs.
  bool mergeArcs = false;
  /// Two arcs that together go once round their circle or ellipse give the
  /// full, closed curve; false refuses them.
  bool allowClosed = true;
};

/// Joins two adjoining curves on one carrier into one curve.
class QEL_KERNEL_API CurveMerger {
 public:
  explicit CurveMerger(const CurveMergeOption& option = CurveMergeOption());

  /// When c2 starts where c1 ends and both lie on the same carrier
  /// (collinear lines, the same circle in the same sense, the same ellipse in
  /// the same sense), sets *out to a new curve equal to c1 followed by c2
  /// (owned by the caller) and returns true.  The result is c1 extended on
  /// its own carrier: it keeps c1's sense and parameter values (it starts at
  /// c1's StartT unless mode 2 put c2 in front), whatever c2's own
  /// parameters are.  Two arcs that close their circle or ellipse give the
  /// full curve starting at c1's start.  Curves that would overlap (going
  /// round more than once), null, degenerate or non-finite curves, and curves
  /// of different kinds give false and leave *out untouched.  c1 and c2 are
  /// not changed.
  bool MergeCurves(const CCurve2d* c1, const CCurve2d* c2, CCurve2d** out) const;

 private:
  CurveMergeOption option_;
};

}  // namespace qel
