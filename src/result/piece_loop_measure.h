#pragma once
// The area and perimeter of the kernel loop of walked pieces, without
// making the loop: a division tests every part it finishes this way.
#include <vector>

#include "qel/graph_curve_param.h"

namespace qel {

struct PieceLoopMeasure {
  double area = 0.0;
  double perimeter = 0.0;
};

/// What `Area()` and `Perimeter()` of `PieceLoop(pieces)` give, to the bit:
/// the same terms of the same piece curves summed in the same order.
PieceLoopMeasure MeasurePieceLoop(const std::vector<CGraphCurveParam>& pieces);

/// The area alone, as `MeasurePieceLoop` gives it, without the lengths.
double PieceLoopArea(const std::vector<CGraphCurveParam>& pieces);

}  // namespace qel
