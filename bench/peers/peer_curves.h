#pragma once
// The curves of a drawing as the peers take them: segments, full circles
// and circular arcs in plain doubles.  Elliptic arcs, which neither peer
// has, become chains of segments within the drawing's tolerance.
#include <vector>

namespace qel_regions {
class Drawing;
}

namespace qel_bench {

struct PeerPoint {
  double x, y;
};

struct PeerCurve {
  enum Kind { kSegment, kCircle, kArc };
  Kind kind = kSegment;
  /// Segment: from p0 to p1.  Arc: from p0 through p1 (its middle) to p2.
  PeerPoint p0{0, 0}, p1{0, 0}, p2{0, 0};
  /// Circle and arc: centre and radius; arc: start angle and signed sweep
  /// (radians, positive anticlockwise).
  PeerPoint centre{0, 0};
  double radius = 0.0, start = 0.0, sweep = 0.0;
};

/// The drawing's curves for the peers, with elliptic arcs as chords that
/// stay within `tol` of the ellipse.  Curves a peer cannot take (a segment
/// whose ends coincide, an arc too small to have three distinct points)
/// are left out.
std::vector<PeerCurve> PeerCurves(const qel_regions::Drawing& drawing, double tol);

/// True when every curve is a segment.
bool AllSegments(const std::vector<PeerCurve>& curves);

/// The points of a polyline that stays within `tol` of the curve: the ends
/// of a segment, chords of a circle or an arc (a closed ring for a circle).
void Flatten(const PeerCurve& curve, double tol, std::vector<PeerPoint>& points);

}  // namespace qel_bench
