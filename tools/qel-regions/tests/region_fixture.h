#pragma once
// A region built by hand for the writer tests: a 10 x 10 square with a
// circular hole of radius 2 in its middle and a rounded top-right corner
// made of an elliptic quarter.
#include "qel/kernel/arc2d.h"
#include "qel/kernel/coedge_list.h"
#include "qel/kernel/constants.h"
#include "qel/kernel/ellip_arc2d.h"
#include "qel/kernel/line2d.h"
#include "qel/kernel/polygon.h"

namespace qel_regions_test {

inline qel::CPolygon* SquareWithRoundHole() {
  using qel::CVec2;
  qel::CLoop* outer = new qel::CLoop();
  outer->AddCurve(new qel::CLine2d(CVec2<double>(0, 0), CVec2<double>(10, 0)));
  outer->AddCurve(new qel::CLine2d(CVec2<double>(10, 0), CVec2<double>(10, 8)));
  outer->AddCurve(new qel::CEllipArc2d(CVec2<double>(8, 8), CVec2<double>(2, 0), 1.0, 0.0, 1.5707963267948966));
  outer->AddCurve(new qel::CLine2d(CVec2<double>(8, 10), CVec2<double>(0, 10)));
  outer->AddCurve(new qel::CLine2d(CVec2<double>(0, 10), CVec2<double>(0, 0)));
  qel::CLoop* hole = new qel::CLoop();
  hole->AddCurve(new qel::CArc2d(CVec2<double>(5, 5), 2.0));
  hole->Reverse();
  qel::CPolygon* p = new qel::CPolygon();
  p->AddLoop(outer, true);
  p->AddLoop(hole, true);
  return p;
}

// Area of SquareWithRoundHole: the square less the cut corner (4 - pi)
// less the hole (4 pi).
constexpr double kSquareWithRoundHoleArea = 100.0 - (4.0 - qel::kPi) - 4.0 * qel::kPi;

}  // namespace qel_regions_test
