#pragma once
// The exact arrangement as a peer: CGAL's Arrangement_2 of the curves
// (segment traits for drawings of segments only, circle-segment traits
// otherwise), built, then walked face by face as a region search would
// hand its regions out: every bounded face's outer boundary and holes read
// back as points in doubles.
#include <cstddef>
#include <vector>

#include "peer_curves.h"

namespace qel_bench {

struct PeerFaces {
  long faces = 0;            ///< bounded faces
  size_t boundaryEdges = 0;  ///< halfedges read back, holes included
};

/// Builds the arrangement of `curves` and walks its bounded faces.
PeerFaces CgalFaces(const std::vector<PeerCurve>& curves);

}  // namespace qel_bench
