#include "bulge_arc.h"

#include <cmath>

#include "qel/kernel/arc2d.h"
#include "qel/kernel/constants.h"
#include "qel/kernel/line2d.h"

namespace qel_regions {

qel::CCurve2d* BulgeSegment(const qel::CVec2<double>& p1, const qel::CVec2<double>& p2, double bulge) {
  const qel::CVec2<double> chord = p2 - p1;
  // The arc's greatest distance from its chord (its sagitta) is bulge x chord / 2.
  const double sagitta = std::fabs(bulge) * chord.Length() * 0.5;
  if (bulge == 0.0 || sagitta <= qel::g_DistEpsilon) return new qel::CLine2d(p1, p2);
  // The centre lies off the chord's midpoint along its left normal, by
  // (1 - b^2) / (4 b) chord lengths: left for small positive bulges, on
  // the chord for a half circle, right beyond it.
  const qel::CVec2<double> center = (p1 + p2) * 0.5 + chord.Perp() * ((1.0 - bulge * bulge) / (4.0 * bulge));
  const double radius = (p1 - center).Length();
  const double a0 = std::atan2(p1.y - center.y, p1.x - center.x);
  const double a1 = std::atan2(p2.y - center.y, p2.x - center.x);
  return new qel::CArc2d(center, radius, a0, a1, bulge > 0.0);
}

}  // namespace qel_regions
