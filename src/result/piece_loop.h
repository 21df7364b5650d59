#pragma once
// A temporary kernel loop of walked pieces, for the area and point-in-loop
// tests the searches make on loops that are not results.
#include <cstddef>
#include <vector>

#include "qel/graph_curve_param.h"
#include "qel/kernel/coedge_list.h"
#include "qel/kernel/curve2d.h"
#include "result/kernel_hold.h"

namespace qel {

/// The pieces' own curves in list order.  A piece without a curve still
/// gets a coedge, so that the validity check refuses the loop.
inline KernelHold<CLoop> PieceLoop(const CGraphCurveParam* pieces, std::size_t count) {
  KernelHold<CLoop> loop(new CLoop());
  loop->ReserveCoedges(static_cast<int>(count));
  for (std::size_t i = 0; i < count; ++i) {
    KernelHold<CCurve2d> curve(pieces[i].GetPieceCurve());
    loop->AddCurve(curve.get(), false);
    curve.release();
  }
  return loop;
}

inline KernelHold<CLoop> PieceLoop(const std::vector<CGraphCurveParam>& pieces) {
  return PieceLoop(pieces.data(), pieces.size());
}

}  // namespace qel
