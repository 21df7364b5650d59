#include "result/piece_loop_measure.h"

#include "qel/kernel/curve2d.h"
#include "kernel/chord_closed_area.h"
#include "result/piece_curve_slot.h"

namespace qel {
namespace {

// Kept from call to call, so that the piece curves are copied over instead
// of made anew; one per thread, as graphs may be searched on several.
thread_local PieceCurveSlot tSlot;

}  // namespace

PieceLoopMeasure MeasurePieceLoop(const std::vector<CGraphCurveParam>& pieces) {
  // The kernel loop's own sum, over the same piece curves in the same order.
  PieceLoopMeasure m;
  m.area = kernel_detail::ChordClosedArea(
      pieces.size(), [&pieces](std::size_t i) { return tSlot.Make(pieces[i]); },
      [&m](const CCurve2d* curve) { m.perimeter += curve->Length(); });
  return m;
}

double PieceLoopArea(const std::vector<CGraphCurveParam>& pieces) {
  return kernel_detail::ChordClosedArea(
      pieces.size(), [&pieces](std::size_t i) { return tSlot.Make(pieces[i]); }, [](const CCurve2d*) {});
}

}  // namespace qel
