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
/// bridges and leaks, and the pick points marked (a green circle where a
/// region was found, a red cross where none was).  Arcs and elliptic arcs
/// are drawn as SVG arc commands (split so that no piece exceeds half a
/// turn).  The y axis points up, as in the drawing.  Strokes keep their
/// width when the picture is zoomed.  A legend band below the drawing
/// gives the region count, the tolerance, the gap size when set and a
/// scale bar in drawing units.  Picks near the drawing widen the view;
/// picks further out are marked at its edge with an arrow towards them.
void WriteRegionsSvg(std::ostream& os, const Drawing& drawing, const RegionResult& result);

}  // namespace qel_regions
