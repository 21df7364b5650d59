#pragma once
// The exact faces of a drawing of segments, full circles and circular arcs:
// an exact arrangement of the curves, read back in doubles, for tests to
// hold the region searches against.  Test-only: nothing but test
// executables links it.
//
// The input is in doubles and taken as exact rationals: segment ends and
// circle centres exactly, a circle's squared radius as the exact square of
// its radius, an arc as the circle through its start, middle and end point
// (which differs from the double arc by rounding only, ~1e-12 drawing units).
#include <cstddef>
#include <limits>
#include <vector>

namespace qel_oracle {

struct ExactPoint {
  double x, y;
};

/// One input curve.
struct ExactCurve {
  enum Kind { kSegment, kCircle, kArc };
  Kind kind = kSegment;
  /// Segment: ends p0, p1.  Circle: centre p0.  Arc: start p0, a point p1
  /// inside it, end p2 (the arc runs from p0 through p1 to p2).
  ExactPoint p0{0, 0}, p1{0, 0}, p2{0, 0};
  double radius = 0.0;  ///< circles only

  static ExactCurve Segment(ExactPoint a, ExactPoint b) { return {kSegment, a, b, {0, 0}, 0.0}; }
  static ExactCurve Circle(ExactPoint centre, double r) { return {kCircle, centre, {0, 0}, {0, 0}, r}; }
  static ExactCurve Arc(ExactPoint start, ExactPoint middle, ExactPoint end) {
    return {kArc, start, middle, end, 0.0};
  }
};

/// One bounded face of the arrangement.
struct ExactFace {
  double area = 0.0;       ///< outer boundary area minus the areas of the holes
  double outerArea = 0.0;  ///< area enclosed by the outer boundary
  int holeCount = 0;       ///< closed loops of the inner boundaries (as outerBoundaries)
  double perimeter = 0.0;  ///< length of the outer boundary
};

/// The smallest features of the arrangement, measured in doubles from the
/// exact vertices and curves.  Distances beyond the `nearDistance` the
/// arrangement was asked for are not measured: they read as infinity.
struct ExactFeatures {
  static constexpr double kFar = std::numeric_limits<double>::infinity();
  double minVertexDistance = kFar;      ///< between two distinct vertices
  double minVertexEdgeDistance = kFar;  ///< from a vertex to an edge not ending at it
  /// Between two edges that share no vertex, and between two that do but
  /// come close again farther than the search distance from it (the arcs
  /// of a thin lens).
  double minEdgeEdgeDistance = kFar;
  /// The smallest |sin| of the angle between two curves meeting at a vertex
  /// (of edges from different curves); 1 when no two curves meet.
  double minMeetingSine = 1.0;
  /// Two curves meet at a vertex with a common tangent line: tangent
  /// curves, or curves joined end to end in line.
  bool hasTangency = false;
  bool hasOverlap = false;   ///< two input curves share a stretch
};

/// The arrangement as the tests see it.
struct ExactArrangement {
  std::vector<ExactFace> faces;  ///< every bounded face
  /// Areas enclosed by the outer boundaries of the groups of curves that
  /// lie in no bounded face: the closed loops of the unbounded face's
  /// boundary, stray edges left out.  A group's boundary is parted where a
  /// stray edge joins two of its loops, not where it touches itself at a
  /// vertex; a group that encloses nothing (a lone segment) has none.
  std::vector<double> outerBoundaries;
  ExactFeatures features;
  std::size_t vertexCount = 0;
  std::size_t edgeCount = 0;
  /// Sum of the faces' areas: the area of the union of the bounded faces.
  double FacesArea() const {
    double a = 0.0;
    for (const ExactFace& f : faces) a += f.area;
    return a;
  }
};

/// |sin| below which two curves meeting at a vertex count as tangent.
constexpr double kTangentSine = 1e-9;

/// Builds the exact arrangement of `curves` and reads it back.  False for
/// input the arrangement cannot take (a zero-length segment, a circle
/// without positive radius, an arc whose three points are collinear or
/// whose ends coincide).  `nearDistance` bounds the feature search.
bool ComputeExactArrangement(const std::vector<ExactCurve>& curves, double nearDistance, ExactArrangement& out);

}  // namespace qel_oracle
