#pragma once
// Piece curves that are only looked at (sums, ends, areas) and made over and
// over: a slot keeps a kernel curve of each kind and copies the graph curve
// into it, so that a piece costs no allocation.  The curve is trimmed as
// `CGraphCurveParam::GetPieceCurve` trims its clone, to the bit.
#include "qel/graph_curve_param.h"
#include "qel/kernel/arc2d.h"
#include "qel/kernel/curve2d.h"
#include "qel/kernel/ellip_arc2d.h"
#include "qel/kernel/line2d.h"
#include "result/kernel_hold.h"

namespace qel {

class PieceCurveSlot {
 public:
  /// The piece's curve, null where GetPieceCurve gives none; it stays the
  /// slot's and is valid until the slot makes the next one.
  const CCurve2d* Make(const CGraphCurveParam& q);

 private:
  KernelHold<CLine2d> line_;
  KernelHold<CArc2d> arc_;
  KernelHold<CEllipArc2d> ellipse_;
  // Any other kind of curve, cloned each time.
  KernelHold<CCurve2d> other_;
};

}  // namespace qel
