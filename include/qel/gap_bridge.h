#pragma once

#include "qel/kernel/vec2.h"

namespace qel {

class CGraphCurve;

/// A line the graph added to close a gap of the drawing (see
/// `CSearchGraph::SetGapTolerance`).  The curves are borrowed from the
/// graph and valid until its curves change.
struct GapBridge {
  CVec2<double> from;                ///< the free end bridged
  CVec2<double> to;                  ///< the other free end, or the nearest point of the other curve
  double width = 0.0;                ///< distance from `from` to `to`
  CGraphCurve* fromCurve = nullptr;  ///< the curve ending at `from`
  CGraphCurve* toCurve = nullptr;    ///< the curve at `to`
  bool toFreeEnd = false;            ///< `to` is a free end of `toCurve` (else a point on it)
  CGraphCurve* bridge = nullptr;     ///< the bridge's own graph curve (a line)
};

/// A curve end that no other curve meets within the graph's tolerance.
struct FreeEnd {
  CVec2<double> point;                ///< where the curve ends
  CGraphCurve* curve = nullptr;       ///< the curve that ends there
  /// The nearest other free end, or failing that the nearest point of
  /// another curve, within the search radius; null when there is none.
  CGraphCurve* nearestCurve = nullptr;
  CVec2<double> nearestPoint;         ///< that end or point
  double gap = 0.0;                   ///< distance to it (+infinity when there is none)
  bool nearestIsFreeEnd = false;      ///< `nearestPoint` is a free end of `nearestCurve`
  bool bridged = false;               ///< a gap bridge starts or ends here
};

}  // namespace qel
