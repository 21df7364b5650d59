#include "cgal_faces.h"

#include <CGAL/Arr_circle_segment_traits_2.h>
#include <CGAL/Arr_segment_traits_2.h>
#include <CGAL/Arrangement_2.h>
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>

namespace qel_bench {
namespace {

using Kernel = CGAL::Exact_predicates_exact_constructions_kernel;
using SegmentTraits = CGAL::Arr_segment_traits_2<Kernel>;
using CircleTraits = CGAL::Arr_circle_segment_traits_2<Kernel>;

Kernel::Point_2 Exact(PeerPoint p) { return Kernel::Point_2(p.x, p.y); }

// Reads a boundary cycle back as the points where its halfedges start.
template <class Circulator>
size_t ReadCcb(Circulator first, std::vector<double>& xy) {
  size_t n = 0;
  Circulator h = first;
  do {
    xy.push_back(CGAL::to_double(h->source()->point().x()));
    xy.push_back(CGAL::to_double(h->source()->point().y()));
    ++n;
  } while (++h != first);
  return n;
}

template <class Arrangement>
PeerFaces WalkFaces(const Arrangement& arr) {
  PeerFaces out;
  std::vector<double> xy;
  for (auto f = arr.faces_begin(); f != arr.faces_end(); ++f) {
    if (f->is_unbounded()) continue;
    ++out.faces;
    xy.clear();
    out.boundaryEdges += ReadCcb(f->outer_ccb(), xy);
    for (auto inner = f->inner_ccbs_begin(); inner != f->inner_ccbs_end(); ++inner) {
      out.boundaryEdges += ReadCcb(*inner, xy);
    }
  }
  return out;
}

PeerFaces SegmentFaces(const std::vector<PeerCurve>& curves) {
  std::vector<SegmentTraits::Curve_2> segments;
  segments.reserve(curves.size());
  for (const PeerCurve& c : curves) segments.emplace_back(Exact(c.p0), Exact(c.p1));
  CGAL::Arrangement_2<SegmentTraits> arr;
  CGAL::insert(arr, segments.begin(), segments.end());
  return WalkFaces(arr);
}

// Circles exactly (rational centre, the exact square of the radius); arcs
// as the circle through their start, middle and end, which differs from
// the drawing's arc by rounding only.
PeerFaces CircleSegmentFaces(const std::vector<PeerCurve>& curves) {
  std::vector<CircleTraits::Curve_2> input;
  input.reserve(curves.size());
  for (const PeerCurve& c : curves) {
    switch (c.kind) {
      case PeerCurve::kSegment:
        input.emplace_back(Kernel::Segment_2(Exact(c.p0), Exact(c.p1)));
        break;
      case PeerCurve::kCircle: {
        const Kernel::FT r(c.radius);
        input.emplace_back(Kernel::Circle_2(Exact(c.centre), r * r));
        break;
      }
      case PeerCurve::kArc:
        // Three points the doubles only just keep apart from a line.
        if (CGAL::orientation(Exact(c.p0), Exact(c.p1), Exact(c.p2)) == CGAL::COLLINEAR) {
          input.emplace_back(Kernel::Segment_2(Exact(c.p0), Exact(c.p2)));
        } else {
          input.emplace_back(Exact(c.p0), Exact(c.p1), Exact(c.p2));
        }
        break;
    }
  }
  CGAL::Arrangement_2<CircleTraits> arr;
  CGAL::insert(arr, input.begin(), input.end());
  return WalkFaces(arr);
}

}  // namespace

PeerFaces CgalFaces(const std::vector<PeerCurve>& curves) {
  return AllSegments(curves) ? SegmentFaces(curves) : CircleSegmentFaces(curves);
}

}  // namespace qel_bench
