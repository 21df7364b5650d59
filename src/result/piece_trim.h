#pragma once
#include "qel/kernel/curve2d.h"

namespace qel {

/// Trims `piece`, a copy of a piece's graph curve, to the run from the
/// parameter `s` to `e`, reversing it when `e` is not above `s`.  Every
/// piece curve is made this way, so that pieces made in different places
/// agree to the bit.
void TrimToPiece(CCurve2d* piece, double s, double e);

}  // namespace qel
