#pragma once
#include <ostream>
#include <string>

#include "region_result.h"

namespace qel_regions {

/// "qel-all", "qel-pick" or "qel-outer": the layer the regions go on.
std::string DxfLayerName(SearchMode mode);

/// Writes the regions as an ASCII DXF drawing (AC1015) with the header,
/// tables, blocks and objects a strict reader expects.  Each region is a
/// solid HATCH on the layer of the search: one boundary path per loop, the
/// outline first and flagged external, its edges lines, circular arcs and
/// elliptic arcs with their true geometry and sense.
///
/// With `boundaries`, each loop is also a closed LWPOLYLINE on the same
/// layer, arcs as bulges and elliptic arcs as chords within the result's
/// tolerance (a loop that would need more than kMaxChordsPerEdge chords
/// for one edge is left out).
void WriteRegionsDxf(std::ostream& os, const RegionResult& result, bool boundaries);

}  // namespace qel_regions
