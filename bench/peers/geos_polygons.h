#pragma once
// The polygonizer as a peer: GEOS (its C API) nodes the curves as one
// collection of line strings, then polygonizes them.  Circles and arcs go in
// as chains of chords within the drawing's tolerance.
#include <vector>

#include "peer_curves.h"

namespace qel_bench {

/// The number of polygons GEOS makes of `curves` (arcs flattened within
/// `tol`), or -1 when GEOS gives up (it throws on a robustness failure).
long GeosPolygons(const std::vector<PeerCurve>& curves, double tol);

}  // namespace qel_bench
