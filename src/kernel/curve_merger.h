#pragma once
#include <cstdint>

#include "constants.h"
#include "curve2d.h"
#include "export.h"

namespace qel {

/// Options of `CurveMerger`.
struct CurveMergeOption {
  /// 1: merge two curves that adjoin end to start; 2: also accept them in
  /// either order and either sense.
  int32_t mode = 2;
  /// Largest gap between the adjoining ends.
  double distTolerance = 1e-12;
  /// Largest difference of the carriers' directions, curvatures and axes
  /// (relative for radii).
  double angleTolerance = g_AngleEpsilon;
  /// Accept collinear lines.
  bool mergeLines = false;
  /// Accept co-circular arcs and co-elliptic arcs.
  bool mergeArcs = false;
  /// Two halves that close a circle or an ellipse give the full curve.
  bool allowClosed = true;
};

/// Joins two adjoining curves on one carrier into one curve.
class QEL_KERNEL_API CurveMerger {
 public:
  explicit CurveMerger(const CurveMergeOption& option = CurveMergeOption());

  /// When c2 starts where c1 ends and both lie on the same carrier
  /// (collinear lines, the same circle in the same sense, the same ellipse in
  /// the same sense), sets *out to a new curve equal to c1 followed by c2
  /// (owned by the caller) and returns true.  Otherwise returns false and
  /// leaves *out null.  c1 and c2 are not changed.
  bool MergeCurves(const CCurve2d* c1, const CCurve2d* c2, CCurve2d** out) const;

 private:
  CurveMergeOption option_;
};

}  // namespace qel
