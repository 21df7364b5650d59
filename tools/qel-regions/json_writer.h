#pragma once
#include <ostream>
#include <string>

#include "drawing.h"
#include "region_result.h"

namespace qel_regions {

/// Writes the regions as JSON:
///
///     { "drawing": PATH, "format": "dxf"|"text", "mode": "all"|"pick"|"outer",
///       "tolerance": EPS,
///       "input": { "curves_read", "curves_added", "curves_rejected",
///                  "skipped", "skipped_by_reason": {REASON: COUNT},
///                  "warnings": [TEXT] },
///       "regions": [ { "area", "perimeter", "outer": LOOP, "holes": [LOOP] } ],
///       "picks": [ { "point": [X, Y], "region": INDEX|null } ] }   (pick mode)
///
/// LOOP is { "area" (signed: outlines positive, holes negative),
/// "perimeter", "edges": [EDGE] } and EDGE one of
///
///     { "type": "line", "start": [X, Y], "end": [X, Y] }
///     { "type": "arc", "center", "radius", "start_angle", "end_angle",
///       "ccw", "start", "end" }
///     { "type": "elliptic_arc", "center", "major_axis", "ratio",
///       "start_param", "end_param", "ccw", "start", "end" }
///
/// with angles and parameters in radians.  A region's area is the sum of
/// its loops' signed areas.  Numbers are the shortest text that reads back
/// as the same double; non-finite ones are written as null.
void WriteRegionsJson(std::ostream& os, const std::string& drawingPath, const Drawing& drawing,
                      const RegionResult& result);

/// `text` as a JSON string literal, quotes included; bytes that are not
/// UTF-8 become U+FFFD.
std::string JsonString(const std::string& text);

/// `value` as a JSON number, or null when it is not finite.
std::string JsonNumber(double value);

}  // namespace qel_regions
