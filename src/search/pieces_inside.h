#pragma once
// Whether a loop of pieces lies inside an outline it may touch.

#include <vector>

#include "qel/graph_curve_param.h"
#include "qel/kernel/curve2d.h"
#include "qel/kernel/position_judge.h"
#include "result/kernel_hold.h"

namespace qel {
namespace search_detail {

// Judged at the middles of the pieces that are not on the outline (a loop
// cut off a walk, or hanging on a stick, touches it there): every one
// inside, and one at least.  Through a junction spread over the tolerance a
// loop can start inside and go round a face beyond the outline; taken as a
// hole, it lay outside.
inline bool PiecesLieInside(const std::vector<CGraphCurveParam>& pieces, CLoop* outline,
                            const CPositionJudge& judge) {
  bool inside = false;
  for (const CGraphCurveParam& q : pieces) {
    KernelHold<CCurve2d> curve(q.GetPieceCurve());
    if (!curve) continue;
    const CVec2<double> mid = curve->GetPoint(0.5 * (curve->StartT() + curve->EndT()));
    const ValuePosition pos = judge.GetPointLoopPosition(mid, outline);
    if (pos == kPosOnBoundary) continue;
    if (pos != kPosInside) return false;
    inside = true;
  }
  return inside;
}

}  // namespace search_detail
}  // namespace qel
