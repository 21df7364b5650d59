#pragma once
#include <ostream>

#include "drawing.h"
#include "region_result.h"

namespace qel_regions {

/// Size of the picture's longer side in pixels, without the margin.
constexpr double kSvgSize = 1000.0;
/// Blank border around the drawing, in pixels.
constexpr double kSvgMargin = 20.0;

/// Writes an SVG picture: each region filled in its own colour with its
/// holes cut out (even-odd fill), the input curves in thin grey over them,
/// and the pick points marked.  Arcs and elliptic arcs are drawn as SVG
/// arc commands (split so that no piece exceeds half a turn).  The y axis
/// points up, as in the drawing.
void WriteRegionsSvg(std::ostream& os, const Drawing& drawing, const RegionResult& result);

}  // namespace qel_regions
