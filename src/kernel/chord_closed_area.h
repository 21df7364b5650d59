#pragma once
// The signed area of a loop of curves as the kernel loop sums it, for the
// loop itself and for callers that must agree with it to the bit without
// making one.
#include <cstddef>

#include "qel/kernel/curve2d.h"
#include "qel/kernel/vec2.h"

namespace qel {
namespace kernel_detail {

/// Integrates the `n` curves `curveAt(i)` (null ones are left out) about the
/// first finite start point, not about (0, 0), so that a small loop far from
/// the origin keeps its digits; a gap between one curve's end and the next
/// one's start (a joint within the tolerance) is closed by its chord, as the
/// point position test closes it, so the sum does not depend on the origin
/// and loops that share a joint add up.  `visit(curve)` sees every curve
/// summed, in order.  `curveAt` may hand out a curve that is valid only
/// until its next call.
template <class CurveAt, class Visit>
double ChordClosedArea(std::size_t n, CurveAt curveAt, Visit visit) {
  CVec2<double> origin;
  for (std::size_t i = 0; i < n; ++i) {
    const CCurve2d* curve = curveAt(i);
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
  double area = 0.0;
  bool any = false;
  CVec2<double> firstStart;
  CVec2<double> prevEnd;
  for (std::size_t i = 0; i < n; ++i) {
    const CCurve2d* curve = curveAt(i);
    if (!curve) continue;
    area += curve->AreaIntegralAbout(origin);
    const CVec2<double> start = curve->StartPoint();
    if (any) {
      area += chord(prevEnd, start);
    } else {
      firstStart = start;
      any = true;
    }
    prevEnd = curve->EndPoint();
    visit(curve);
  }
  if (any) area += chord(prevEnd, firstStart);
  return area;
}

}  // namespace kernel_detail
}  // namespace qel
