#pragma once
#include <vector>

#include "qel/kernel/coedge_list.h"
#include "qel/kernel/vec2.h"

namespace qel_regions {

/// A vertex of a closed polyline and the bulge of the segment leaving it
/// (the tangent of a quarter of the arc's included angle, positive
/// anticlockwise, 0 straight), as DXF polylines store them.
struct BulgeVertex {
  qel::CVec2<double> point;
  double bulge = 0.0;
};

/// Most chords one elliptic arc may become; a loop needing more is left
/// out rather than drawn coarser than asked.
constexpr int kMaxChordsPerEdge = 1 << 14;

/// The loop as a closed polyline: lines stay lines, circular arcs become
/// bulges (split so that no piece exceeds half a turn), elliptic arcs
/// become chords that stay within `tolerance` of the true curve.  False,
/// with `out` empty, when the loop has no edge, an edge of no known kind,
/// or an elliptic arc that would need more than kMaxChordsPerEdge chords.
bool LoopAsBulgePolyline(const qel::CLoop& loop, double tolerance, std::vector<BulgeVertex>& out);

}  // namespace qel_regions
