#include "result/piece_loop_measure.h"

#include "qel/kernel/curve2d.h"
#include "qel/kernel/vec2.h"
#include "result/piece_curve_slot.h"

namespace qel {
namespace {

// Kept from call to call, so that the piece curves are copied over instead
// of made anew; one per thread, as graphs may be searched on several.
thread_local PieceCurveSlot tSlot;

}  // namespace

PieceLoopMeasure MeasurePieceLoop(const std::vector<CGraphCurveParam>& pieces) {
  // As the kernel loop: the area is integrated about the first finite start
  // point, pieces without a curve are left out, and a gap between one
  // piece's end and the next one's start is closed by its chord.
  CVec2<double> origin;
  for (const CGraphCurveParam& q : pieces) {
    const CCurve2d* curve = tSlot.Make(q);
    if (!curve) continue;
    const CVec2<double> p = curve->StartPoint();
    if (p.IsFinite()) {
      origin = p;
      break;
    }
  }
  auto chord = [&origin](const CVec2<double>& p, const CVec2<double>& q) {
    if (!p.IsFinite() || !q.IsFinite()) return 0.0;
    const CVec2<double> a = p - origin;
    const CVec2<double> b = q - origin;
    return 0.5 * (a.x * b.y - a.y * b.x);
  };
  PieceLoopMeasure m;
  bool any = false;
  CVec2<double> firstStart;
  CVec2<double> prevEnd;
  for (const CGraphCurveParam& q : pieces) {
    const CCurve2d* curve = tSlot.Make(q);
    if (!curve) continue;
    m.area += curve->AreaIntegralAbout(origin);
    const CVec2<double> start = curve->StartPoint();
    if (any) {
      m.area += chord(prevEnd, start);
    } else {
      firstStart = start;
      any = true;
    }
    prevEnd = curve->EndPoint();
    m.perimeter += curve->Length();
  }
  if (any) m.area += chord(prevEnd, firstStart);
  return m;
}

}  // namespace qel
