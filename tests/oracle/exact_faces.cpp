#include "oracle/exact_faces.h"

#include <CGAL/Arr_circle_segment_traits_2.h>
#include <CGAL/Arr_consolidated_curve_data_traits_2.h>
#include <CGAL/Arrangement_2.h>
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace qel_oracle {
namespace {

using Kernel = CGAL::Exact_predicates_exact_constructions_kernel;
using BaseTraits = CGAL::Arr_circle_segment_traits_2<Kernel>;
// Each edge carries the indices of the input curves it lies on, so that
// overlaps and meetings of different curves can be told apart.
using Traits = CGAL::Arr_consolidated_curve_data_traits_2<BaseTraits, int>;
using Arrangement = CGAL::Arrangement_2<Traits>;
using Halfedge = Arrangement::Halfedge_const_handle;

// The oracle shares no code with the library it checks, constants included.
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

struct P {
  double x, y;
};
P operator-(P a, P b) { return {a.x - b.x, a.y - b.y}; }
double Cross(P a, P b) { return a.x * b.y - a.y * b.x; }
double Dot(P a, P b) { return a.x * b.x + a.y * b.y; }
double Norm(P a) { return std::hypot(a.x, a.y); }
double Dist(P a, P b) { return Norm(a - b); }

// Anticlockwise turn from angle a to angle b, in [0, 2 pi).
double TurnCCW(double a, double b) {
  double d = std::fmod(b - a, kTwoPi);
  if (d < 0) d += kTwoPi;
  return d;
}

// One directed piece of the arrangement in doubles: a segment, or an arc of
// the circle (c, r) running from s to t anticlockwise (sense +1) or
// clockwise (sense -1).
struct Piece {
  P s, t;
  bool circular = false;
  P c{0, 0};
  double r = 0.0;
  int sense = 0;

  bool ContainsAngle(double phi) const {
    const double a = std::atan2(s.y - c.y, s.x - c.x);
    const double b = std::atan2(t.y - c.y, t.x - c.x);
    return sense > 0 ? TurnCCW(a, phi) <= TurnCCW(a, b) : TurnCCW(phi, a) <= TurnCCW(b, a);
  }
  bool ContainsPointOfCircle(P q) const { return ContainsAngle(std::atan2(q.y - c.y, q.x - c.x)); }

  // Integral of (x dy - y dx) / 2 along the piece: the chord's term plus
  // the signed circular segment between chord and arc.
  double AreaTerm() const {
    double a = 0.5 * Cross(s, t);
    if (circular) {
      const double a0 = std::atan2(s.y - c.y, s.x - c.x);
      const double a1 = std::atan2(t.y - c.y, t.x - c.x);
      const double sweep = sense > 0 ? TurnCCW(a0, a1) : TurnCCW(a1, a0);
      a += sense * 0.5 * r * r * (sweep - std::sin(sweep));
    }
    return a;
  }

  // Length of the piece.
  double Length() const {
    if (!circular) return Dist(s, t);
    const double a0 = std::atan2(s.y - c.y, s.x - c.x);
    const double a1 = std::atan2(t.y - c.y, t.x - c.x);
    return r * (sense > 0 ? TurnCCW(a0, a1) : TurnCCW(a1, a0));
  }

  // Unit tangent where the piece leaves s.
  P LeavingTangent() const {
    if (!circular) {
      const P d = t - s;
      const double n = Norm(d);
      return {d.x / n, d.y / n};
    }
    const P rr = s - c;
    const double n = Norm(rr);
    return sense > 0 ? P{-rr.y / n, rr.x / n} : P{rr.y / n, -rr.x / n};
  }

  double DistanceTo(P q) const {
    if (!circular) {
      const P d = t - s;
      const double len2 = Dot(d, d);
      double u = len2 > 0 ? Dot(q - s, d) / len2 : 0.0;
      u = std::clamp(u, 0.0, 1.0);
      return Dist(q, {s.x + u * d.x, s.y + u * d.y});
    }
    const double dc = Dist(q, c);
    if (dc > 0 && ContainsPointOfCircle(q)) return std::fabs(dc - r);
    if (dc == 0) return r;
    return std::min(Dist(q, s), Dist(q, t));
  }

  // Axis-parallel box.
  void Box(double& x0, double& y0, double& x1, double& y1) const {
    x0 = std::min(s.x, t.x), x1 = std::max(s.x, t.x);
    y0 = std::min(s.y, t.y), y1 = std::max(s.y, t.y);
    if (!circular) return;
    const P extremes[4] = {{c.x + r, c.y}, {c.x, c.y + r}, {c.x - r, c.y}, {c.x, c.y - r}};
    for (int k = 0; k < 4; ++k) {
      if (!ContainsAngle(k * 0.5 * kPi)) continue;
      x0 = std::min(x0, extremes[k].x), x1 = std::max(x1, extremes[k].x);
      y0 = std::min(y0, extremes[k].y), y1 = std::max(y1, extremes[k].y);
    }
  }
};

P ToDouble(const BaseTraits::Point_2& p) { return {CGAL::to_double(p.x()), CGAL::to_double(p.y())}; }

// The halfedge as a piece in its own direction.
Piece PieceOf(Halfedge h) {
  Piece p;
  p.s = ToDouble(h->source()->point());
  p.t = ToDouble(h->target()->point());
  const Traits::X_monotone_curve_2& cv = h->curve();
  if (cv.is_circular()) {
    const Kernel::Circle_2 circle = cv.supporting_circle();
    p.circular = true;
    p.c = {CGAL::to_double(circle.center().x()), CGAL::to_double(circle.center().y())};
    p.r = std::sqrt(CGAL::to_double(circle.squared_radius()));
    const bool alongCurve = (h->direction() == CGAL::ARR_LEFT_TO_RIGHT) == cv.is_directed_right();
    const int curveSense = cv.orientation() == CGAL::COUNTERCLOCKWISE ? 1 : -1;
    p.sense = alongCurve ? curveSense : -curveSense;
  }
  return p;
}

// The sum of `term` over the pieces of a boundary cycle.
template <class Circulator, class Term>
double CcbSum(Circulator first, Term term) {
  double sum = 0.0;
  Circulator h = first;
  do {
    sum += term(PieceOf(h));
  } while (++h != first);
  return sum;
}

template <class Circulator>
double CcbLength(Circulator first) {
  return CcbSum(first, [](const Piece& p) { return p.Length(); });
}

template <class Circulator>
double CcbArea(Circulator first) {
  return CcbSum(first, [](const Piece& p) { return p.AreaTerm(); });
}

bool IsStray(Halfedge h) { return h->twin()->face() == h->face(); }

// The halfedge that follows `h` on its loop: the next one along the face's
// boundary, skipping every excursion along stray edges (those met from both
// sides).  An excursion that leaves h's end along stray edge s comes back
// along s's twin, so the boundary goes on at h's end after that twin.
Halfedge NextOnLoop(Halfedge h) {
  Halfedge g = h->next();
  while (IsStray(g)) g = g->twin()->next();
  return g;
}

// The closed loops of a boundary of a face, stray edges left out: a
// boundary that touches itself at a vertex stays one loop, loops joined by
// stray edges are parted.  Returns their areas (boundaries of holes and of
// the unbounded face run clockwise: negative).
template <class Circulator>
std::vector<double> CcbLoops(Circulator first) {
  std::vector<Halfedge> kept;
  Circulator h = first;
  do {
    if (!IsStray(h)) kept.push_back(h);
  } while (++h != first);
  std::vector<double> loops;
  std::unordered_set<const void*> done;
  for (Halfedge start : kept) {
    if (done.count(&*start)) continue;
    double area = 0.0;
    Halfedge g = start;
    size_t steps = 0;  // a loop has at most all the kept halfedges
    do {
      done.insert(&*g);
      area += PieceOf(g).AreaTerm();
      g = NextOnLoop(g);
    } while (g != start && ++steps < kept.size());
    loops.push_back(area);
  }
  return loops;
}

// The feet of the common normals of two pieces that lie on both: for a
// segment and an arc on the perpendicular from the centre, for two arcs on
// the line of centres.  Each pair is a pair of points of the pieces.
std::vector<std::pair<P, P>> CommonNormals(const Piece& a, const Piece& b) {
  std::vector<std::pair<P, P>> feet;
  if (a.circular != b.circular) {
    const Piece& seg = a.circular ? b : a;
    const Piece& arc = a.circular ? a : b;
    const P dir = seg.t - seg.s;
    const double len2 = Dot(dir, dir);
    const double u = len2 > 0 ? Dot(arc.c - seg.s, dir) / len2 : -1.0;
    if (u > 0 && u < 1) {
      const P foot{seg.s.x + u * dir.x, seg.s.y + u * dir.y};
      const double h = Dist(foot, arc.c);
      if (h > 0) {
        const P q{arc.c.x + arc.r * (foot.x - arc.c.x) / h, arc.c.y + arc.r * (foot.y - arc.c.y) / h};
        if (arc.ContainsPointOfCircle(q)) feet.push_back({foot, q});
      }
    }
  } else if (a.circular) {
    const double between = Dist(a.c, b.c);
    if (between > 0) {
      const P u{(b.c.x - a.c.x) / between, (b.c.y - a.c.y) / between};
      for (int i = -1; i <= 1; i += 2) {
        const P qa{a.c.x + i * a.r * u.x, a.c.y + i * a.r * u.y};
        if (!a.ContainsPointOfCircle(qa)) continue;
        for (int j = -1; j <= 1; j += 2) {
          const P qb{b.c.x + j * b.r * u.x, b.c.y + j * b.r * u.y};
          if (b.ContainsPointOfCircle(qb)) feet.push_back({qa, qb});
        }
      }
    }
  }
  return feet;
}

// The smallest distance between a point of `a` and a point of `b`, two
// pieces that do not meet: at an end of one of them, or at the feet of a
// common normal (concentric arcs: wherever their angles overlap).  Every
// candidate is a true distance between points of the pieces, so the
// smallest is exact.
double PieceDistance(const Piece& a, const Piece& b) {
  double d = std::min({a.DistanceTo(b.s), a.DistanceTo(b.t), b.DistanceTo(a.s), b.DistanceTo(a.t)});
  for (const auto& f : CommonNormals(a, b)) d = std::min(d, Dist(f.first, f.second));
  if (a.circular && b.circular && Dist(a.c, b.c) == 0 &&
      (a.ContainsPointOfCircle(b.s) || b.ContainsPointOfCircle(a.s))) {
    d = std::min(d, std::fabs(a.r - b.r));
  }
  return d;
}

// How close two pieces that meet at their ends come elsewhere: the
// smallest common normal whose feet both lie away from the points where
// they meet, farther than `off` or than kAwayPerGap times their distance
// (the arcs of a thin lens; curves meeting at a small angle).
double ApproachAwayFromMeetings(const Piece& a, const Piece& b, const std::vector<P>& meetings, double off) {
  constexpr double kAwayPerGap = 10.0;
  double d = ExactFeatures::kFar;
  for (const auto& f : CommonNormals(a, b)) {
    const double gap = Dist(f.first, f.second);
    const double keep = std::min(off, kAwayPerGap * gap);
    bool away = true;
    for (const P& m : meetings) away = away && Dist(f.first, m) > keep && Dist(f.second, m) > keep;
    if (away) d = std::min(d, gap);
  }
  return d;
}

// Curve indices of an edge, sorted.
std::vector<int> CurvesOf(Halfedge h) {
  std::vector<int> ids(h->curve().data().begin(), h->curve().data().end());
  std::sort(ids.begin(), ids.end());
  return ids;
}

bool Disjoint(const std::vector<int>& a, const std::vector<int>& b) {
  for (int i : a) {
    if (std::binary_search(b.begin(), b.end(), i)) return false;
  }
  return true;
}

// Vertex-vertex, vertex-edge and edge-edge distances below `near`, found by
// a sweep over boxes in x.
void MeasureDistances(const Arrangement& arr, double near, ExactFeatures& f) {
  std::unordered_map<const void*, int> vertexId;
  std::vector<P> vertices;
  for (auto v = arr.vertices_begin(); v != arr.vertices_end(); ++v) {
    vertexId[&*v] = static_cast<int>(vertices.size());
    vertices.push_back(ToDouble(v->point()));
  }
  struct Item {
    double x0, y0, x1, y1;
    int vertex;  // >= 0: a vertex
    Piece piece;
    int from, to;  // an edge's end vertices
  };
  std::vector<Item> items;
  for (size_t i = 0; i < vertices.size(); ++i) {
    items.push_back({vertices[i].x, vertices[i].y, vertices[i].x, vertices[i].y, static_cast<int>(i), {}, -1, -1});
  }
  for (auto e = arr.edges_begin(); e != arr.edges_end(); ++e) {
    Item it{0, 0, 0, 0, -1, PieceOf(e), vertexId[&*e->source()], vertexId[&*e->target()]};
    it.piece.Box(it.x0, it.y0, it.x1, it.y1);
    items.push_back(it);
  }
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.x0 < b.x0; });
  std::vector<size_t> active;
  for (size_t i = 0; i < items.size(); ++i) {
    const Item& a = items[i];
    size_t kept = 0;
    for (size_t k : active) {
      if (items[k].x1 + near >= a.x0) active[kept++] = k;
    }
    active.resize(kept);
    for (size_t k : active) {
      const Item& b = items[k];
      if (b.y1 + near < a.y0 || a.y1 + near < b.y0) continue;
      if (a.vertex >= 0 && b.vertex >= 0) {
        f.minVertexDistance = std::min(f.minVertexDistance, Dist(vertices[a.vertex], vertices[b.vertex]));
      } else if (a.vertex >= 0 || b.vertex >= 0) {
        const Item& v = a.vertex >= 0 ? a : b;
        const Item& e = a.vertex >= 0 ? b : a;
        if (v.vertex == e.from || v.vertex == e.to) continue;
        f.minVertexEdgeDistance = std::min(f.minVertexEdgeDistance, e.piece.DistanceTo(vertices[v.vertex]));
      } else {
        std::vector<P> meetings;
        for (int va : {a.from, a.to}) {
          if (va == b.from || va == b.to) meetings.push_back(vertices[va]);
        }
        const double d = meetings.empty() ? PieceDistance(a.piece, b.piece)
                                          : ApproachAwayFromMeetings(a.piece, b.piece, meetings, near);
        f.minEdgeEdgeDistance = std::min(f.minEdgeEdgeDistance, d);
      }
    }
    active.push_back(i);
  }
  const auto far = [near](double& d) {
    if (d > near) d = ExactFeatures::kFar;
  };
  far(f.minVertexDistance);
  far(f.minVertexEdgeDistance);
  far(f.minEdgeEdgeDistance);
}

// Meetings of different curves at the vertices: the angle between the
// directions in which their edges leave the vertex.
void MeasureMeetings(const Arrangement& arr, ExactFeatures& f) {
  for (auto v = arr.vertices_begin(); v != arr.vertices_end(); ++v) {
    if (v->is_isolated()) continue;
    std::vector<P> tangents;
    std::vector<std::vector<int>> curves;
    auto first = v->incident_halfedges();
    auto h = first;
    do {
      Halfedge out = h->twin();
      tangents.push_back(PieceOf(out).LeavingTangent());
      curves.push_back(CurvesOf(out));
    } while (++h != first);
    for (size_t i = 0; i < tangents.size(); ++i) {
      for (size_t j = i + 1; j < tangents.size(); ++j) {
        if (!Disjoint(curves[i], curves[j])) continue;
        const double sine = std::fabs(Cross(tangents[i], tangents[j]));
        f.minMeetingSine = std::min(f.minMeetingSine, sine);
        if (sine <= kTangentSine) f.hasTangency = true;
      }
    }
  }
}

Kernel::Point_2 Exact(ExactPoint p) { return Kernel::Point_2(p.x, p.y); }

}  // namespace

bool ComputeExactArrangement(const std::vector<ExactCurve>& input, double nearDistance, ExactArrangement& out) {
  out = ExactArrangement();
  std::vector<Traits::Curve_2> curves;
  for (size_t i = 0; i < input.size(); ++i) {
    const ExactCurve& c = input[i];
    const int id = static_cast<int>(i);
    switch (c.kind) {
      case ExactCurve::kSegment:
        if (c.p0.x == c.p1.x && c.p0.y == c.p1.y) return false;
        curves.emplace_back(BaseTraits::Curve_2(Kernel::Segment_2(Exact(c.p0), Exact(c.p1))), id);
        break;
      case ExactCurve::kCircle: {
        if (!(c.radius > 0)) return false;
        const Kernel::FT r(c.radius);
        curves.emplace_back(BaseTraits::Curve_2(Kernel::Circle_2(Exact(c.p0), r * r)), id);
        break;
      }
      case ExactCurve::kArc:
        if ((c.p0.x == c.p2.x && c.p0.y == c.p2.y) ||
            CGAL::orientation(Exact(c.p0), Exact(c.p1), Exact(c.p2)) == CGAL::COLLINEAR) {
          return false;
        }
        curves.emplace_back(BaseTraits::Curve_2(Exact(c.p0), Exact(c.p1), Exact(c.p2)), id);
        break;
    }
  }
  Arrangement arr;
  CGAL::insert(arr, curves.begin(), curves.end());
  out.vertexCount = arr.number_of_vertices();
  out.edgeCount = arr.number_of_edges();

  for (auto f = arr.faces_begin(); f != arr.faces_end(); ++f) {
    if (f->is_unbounded()) {
      for (auto inner = f->inner_ccbs_begin(); inner != f->inner_ccbs_end(); ++inner) {
        for (double a : CcbLoops(*inner)) out.outerBoundaries.push_back(-a);
      }
      continue;
    }
    ExactFace face;
    face.outerArea = CcbArea(f->outer_ccb());
    face.area = face.outerArea;
    face.perimeter = CcbLength(f->outer_ccb());
    for (auto inner = f->inner_ccbs_begin(); inner != f->inner_ccbs_end(); ++inner) {
      const double a = CcbArea(*inner);  // clockwise: negative
      face.area += a;
      face.holeCount += static_cast<int>(CcbLoops(*inner).size());
    }
    out.faces.push_back(face);
  }
  for (auto e = arr.edges_begin(); e != arr.edges_end(); ++e) {
    if (e->curve().data().size() > 1) out.features.hasOverlap = true;
  }
  MeasureDistances(arr, nearDistance, out.features);
  MeasureMeetings(arr, out.features);
  return true;
}

}  // namespace qel_oracle
