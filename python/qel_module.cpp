// The Python module's native part, `qel._qel`: a search graph and results
// copied out of the kernel, so that they outlive the graph.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "drawing.h"
#include "drawing_file.h"
#include "options.h"
#include "qel/qel.h"

namespace py = pybind11;

namespace {

using Point = std::pair<double, double>;

// pybind11 turns a pair into a Python tuple, so points cross the boundary as plain (x, y) values
// and hold nothing of the kernel.
Point P(const qel::CVec2<double>& v) { return {v.x, v.y}; }
qel::CVec2<double> V(const Point& p) { return qel::CVec2<double>(p.first, p.second); }

// Throws ValueError, prefixed with the calling method's name, at the first NaN or infinity. The
// Add methods call it before they allocate a curve, so a refused call has nothing to release.
void RequireFinite(std::initializer_list<double> values, const char* what) {
  for (double v : values) {
    if (!std::isfinite(v)) throw py::value_error(std::string(what) + ": coordinates and sizes must be finite numbers");
  }
}

// A kernel curve held by the result: one reference, released with it.
struct CurveHold {
  // Takes a reference of its own, which the destructor drops; a null curve is accepted, and both
  // then skip the count.
  explicit CurveHold(qel::CCurve2d* c) : curve(c) {
    if (curve) curve->Ref();
  }
  ~CurveHold() {
    if (curve) curve->Unref();
  }
  // A copied holder would drop a reference it never took. Copies of an Edge share one holder
  // through its shared_ptr instead.
  CurveHold(const CurveHold&) = delete;
  CurveHold& operator=(const CurveHold&) = delete;
  qel::CCurve2d* curve;
};

// One edge of a result loop, its true geometry kept.
struct Edge {
  // Decides which optional fields are filled: a line leaves them all empty, and Python sees those
  // as None.
  std::string kind;  // "line", "arc" or "elliptic_arc"
  Point start, end;
  std::optional<Point> center;
  std::optional<double> radius;        // arcs
  std::optional<double> startAngle;    // arcs: angles; ellipses: eccentric parameters
  std::optional<double> endAngle;
  // A vector whose length serves as the largest radius in Points.
  std::optional<Point> majorAxis;      // ellipses
  std::optional<double> ratio;
  // Stays true for lines, since MakeEdge sets it for the two arc kinds only.
  bool ccw = true;
  std::optional<int64_t> tag;  // the caller's tag of the curve it came from
  bool bridge = false;         // a gap bridge, no drawn curve
  // Holds a clone of the result's curve, so Points still works after the polygon has been freed.
  std::shared_ptr<CurveHold> geometry;

  // Points along the edge, ends included, no farther than `deviation` from it.
  std::vector<Point> Points(double deviation) const {
    // A line keeps n = 1 and yields just its two ends; the step count below is for curved edges
    // only.
    const qel::CCurve2d* c = geometry->curve;
    int n = 1;
    if (kind != "line") {
      // As for a circle of the largest radius: the chord's sagitta r(1 - cos(h/2)).
      const double r = kind == "arc" ? *radius : std::hypot(majorAxis->first, majorAxis->second);
      // The parameter range is treated as a length, so dividing it by r gives an angle. The lower
      // bound on the divisor avoids a division by zero for a vanishing radius.
      const double sweep = std::fabs(c->EndT() - c->StartT()) / std::max(r, std::numeric_limits<double>::min());
      // Solves the sagitta formula for h. With r = 1 and deviation 0.01, h is 2 acos(0.99), about
      // 0.283, so a full turn of 6.283 takes 23 chords. A deviation of r or more would allow very
      // coarse chords, so the step is then held at half a turn.
      const double step = deviation < r ? 2.0 * std::acos(1.0 - deviation / r) : qel::kPi;
      // A tiny deviation can round the step to 0, hence the 1e-9 floor under the division. The cap
      // is applied while the value is still a double, because converting one beyond the range of
      // int is undefined.
      n = static_cast<int>(std::min(1e6, std::ceil(sweep / std::max(step, 1e-9))));
      // Even a shallow arc gets a middle point, and a full circle can never shrink to one chord
      // from a point to itself.
      n = std::max(n, 2);
    }
    std::vector<Point> out;
    // The range is multiplied by k before the division, which keeps the arithmetic in doubles; k /
    // n on its own would be an integer division and give 0 for every k below n.
    for (int k = 0; k <= n; ++k) out.push_back(P(c->GetPoint(c->StartT() + (c->EndT() - c->StartT()) * k / n)));
    return out;
  }
};

// Edges in walking order with the kernel's own measures. The area is signed, and TakeRegion uses
// that sign to tell a hole from a part of the outline.
struct Loop {
  std::vector<Edge> edges;
  double area = 0.0;
  double perimeter = 0.0;

  // A closed polyline: each edge's points, the joints once.
  std::vector<Point> Points(double deviation) const {
    // The negated comparison also refuses NaN, which fails every comparison; infinity needs the
    // separate test.
    if (!(deviation > 0.0) || !std::isfinite(deviation)) throw py::value_error("max_deviation must be a positive number");
    std::vector<Point> out;
    for (const Edge& e : edges) {
      std::vector<Point> pts = e.Points(deviation);
      // The first edge gives all its points, later ones drop their first because it repeats the
      // end of the edge before. Four lines forming a square give 2 + 1 + 1 + 1 = 5 points, the
      // last one closing the polyline on the first.
      out.insert(out.end(), pts.begin() + (out.empty() ? 0 : 1), pts.end());
    }
    return out;
  }
};

struct Region {
  Loop outline;
  std::vector<Loop> holes;
  // The signed hole areas are added, not subtracted: an outline of 100 with a hole of -4 gives 96.
  double Area() const {
    double a = outline.area;
    for (const Loop& h : holes) a += h.area;  // holes run clockwise
    return a;
  }
  double Perimeter() const {
    double p = outline.perimeter;
    for (const Loop& h : holes) p += h.perimeter;
    return p;
  }
};

// `nearest` and `gap` are filled together, or both left empty when the graph reports no curve near
// the free end.
struct Leak {
  Point point;
  std::optional<Point> nearest;
  std::optional<double> gap;
  bool nearestIsFreeEnd = false;
};

struct Bridge {
  Point from, to;
  double width;
  bool toFreeEnd;
};

// Copies one coedge into an Edge that no longer needs the polygon. It looks the coedge up by
// address in the graph, so it must run before TakeRegion erases the map entries and frees the
// polygon.
Edge MakeEdge(const qel::CCoedge* ce, qel::CSearchGraph& g) {
  Edge e;
  qel::CCurve2d* c = ce->GetCurve();
  // TakeRegions still releases the polygons when this is thrown.
  if (!c) throw std::runtime_error("a result edge has no curve");
  e.geometry = std::make_shared<CurveHold>(c->Clone());
  e.start = P(c->StartPoint());
  e.end = P(c->EndPoint());
  // The type tag alone justifies the static_casts below; any type other than the two arc kinds is
  // reported as a line.
  switch (c->Type()) {
    case qel::kCurveArc: {
      const auto* a = static_cast<const qel::CArc2d*>(c);
      e.kind = "arc";
      e.center = P(a->Center());
      e.radius = a->Radius();
      e.startAngle = a->StartAngle();
      e.endAngle = a->EndAngle();
      e.ccw = a->IsCCW();
      break;
    }
    case qel::kCurveEllipArc: {
      const auto* a = static_cast<const qel::CEllipArc2d*>(c);
      e.kind = "elliptic_arc";
      e.center = P(a->Center());
      e.majorAxis = P(a->MajorAxis());
      e.ratio = a->Ratio();
      e.startAngle = a->StartParam();
      e.endAngle = a->EndParam();
      e.ccw = a->IsCCW();
      break;
    }
    default:
      e.kind = "line";
  }
  const auto& map = *g.GetResultPolyCoedgeMap();
  // The map's key is a non-const pointer, so const is cast away for the lookup; nothing is changed
  // through it. A coedge that is absent or mapped to null leaves `bridge` false.
  const auto it = map.find(const_cast<qel::CCoedge*>(ce));
  if (it != map.end() && it->second) e.bridge = it->second->GetIsBridge();
  const std::vector<int64_t> tags = g.GetCoedgeTags(const_cast<qel::CCoedge*>(ce));
  // Where a coedge carries several tags only the first is kept; with none, `tag` stays empty.
  if (!tags.empty()) e.tag = tags.front();
  return e;
}

Loop MakeLoop(const qel::CLoop* loop, qel::CSearchGraph& g) {
  Loop out;
  out.area = loop->Area();
  out.perimeter = loop->Perimeter();
  for (int k = 0; k < loop->CoedgeCount(); ++k) out.edges.push_back(MakeEdge(loop->GetCoedge(k), g));
  return out;
}

// Copies a result polygon out, then releases it (and its map entries).
Region TakeRegion(qel::CPolygon*& p, qel::CSearchGraph& g) {
  // `p` refers to the caller's own list slot, so any change to the pointer is seen by Release in
  // TakeRegions, which visits the same slots at the end.
  Region r;
  // Loop 0 is taken as the outline; the others are sorted by the sign of their area.
  r.outline = MakeLoop(p->GetLoop(0), g);
  for (int i = 1; i < p->LoopCount(); ++i) {
    Loop l = MakeLoop(p->GetLoop(i), g);
    // Loops cut off where the outline touches itself run with it; holes
    // run clockwise.
    if (l.area < 0.0) {
      // The area stays negative here, as Region::Area relies on it.
      r.holes.push_back(std::move(l));
    } else {
      // An outline of 100 with a touching loop of 4 becomes 104, and the loop's edges follow the
      // outline's own. A loop of area 0 lands here too.
      r.outline.area += l.area;
      r.outline.perimeter += l.perimeter;
      r.outline.edges.insert(r.outline.edges.end(), l.edges.begin(), l.edges.end());
    }
  }
  // The map must not keep the addresses of coedges about to go.
  std::map<qel::CCoedge*, qel::CGraphCurve*>& map = *g.GetResultPolyCoedgeMap();
  // Runs after every loop is copied, because MakeEdge reads these entries, and before FreePolygon,
  // because it walks the polygon. An entry left behind could match a new coedge that happens to be
  // allocated at the same address.
  for (int i = 0; i < p->LoopCount(); ++i) {
    for (int k = 0; k < p->GetLoop(i)->CoedgeCount(); ++k) map.erase(p->GetLoop(i)->GetCoedge(k));
  }
  g.FreePolygon(p);
  return r;
}

// Turns kernel polygons into independent regions and consumes the list. Null slots are skipped, so
// the result may be shorter than the input.
std::vector<Region> TakeRegions(std::vector<qel::CPolygon*>& polygons, qel::CSearchGraph& g) {
  std::vector<Region> out;
  // Every polygon is released, also when copying one fails.
  struct Release {
    std::vector<qel::CPolygon*>& list;
    qel::CSearchGraph& graph;
    // Runs on a normal return as well as when an exception leaves the loop below, which covers the
    // polygons not reached yet.
    ~Release() {
      for (qel::CPolygon*& p : list) graph.FreePolygon(p);
    }
  } release{polygons, g};
  for (qel::CPolygon*& p : polygons) {
    if (p) out.push_back(TakeRegion(p, g));
  }
  return out;
}

// The graph as Python sees it: handles name the caller's curves (all the
// parts the graph cut each one into).
class Graph {
 public:
  Graph(double tolerance, double gap) {
    // Written as a negated comparison so that NaN is refused as well; infinity would pass it and
    // is caught by the second test.
    if (!(tolerance >= qel::g_DistEpsilon) || !std::isfinite(tolerance)) {
      throw py::value_error("tolerance must be a finite number of at least " + std::to_string(qel::g_DistEpsilon));
    }
    if (!(gap >= 0.0) || !std::isfinite(gap)) throw py::value_error("gap must be a finite number, 0 or more");
    graph_.SetDistEpsilon(tolerance);
    graph_.SetGapTolerance(gap);
    // Set before any search can run, since MakeEdge finds the graph curve behind a coedge, and so
    // the bridges, through this map.
    graph_.fillCoedgeMap = true;
  }

  double Tolerance() const { return graph_.GetDistEpsilon(); }
  double Gap() const { return graph_.GetGapTolerance(); }

  std::optional<int> AddLine(Point p, Point q, std::optional<int64_t> tag) {
    RequireFinite({p.first, p.second, q.first, q.second}, "add_line");
    return Add(new qel::CLine2d(V(p), V(q)), tag);
  }
  std::optional<int> AddArc(Point c, double r, double a0, double a1, bool ccw, std::optional<int64_t> tag) {
    RequireFinite({c.first, c.second, r, a0, a1}, "add_arc");
    // NaN is already ruled out above, so this refuses zero and negative radii.
    if (!(r > 0.0)) throw py::value_error("add_arc: the radius must be positive");
    return Add(new qel::CArc2d(V(c), r, a0, a1, ccw), tag);
  }
  std::optional<int> AddCircle(Point c, double r, std::optional<int64_t> tag) {
    RequireFinite({c.first, c.second, r}, "add_circle");
    if (!(r > 0.0)) throw py::value_error("add_circle: the radius must be positive");
    // A circle is a CArc2d built without angles, so it takes the same path as an arc from here on.
    return Add(new qel::CArc2d(V(c), r), tag);
  }
  std::optional<int> AddEllipse(Point c, Point major, double ratio, double p0, double p1, bool ccw,
                                std::optional<int64_t> tag) {
    RequireFinite({c.first, c.second, major.first, major.second, ratio, p0, p1}, "add_ellipse");
    // A ratio of 1 is allowed and means equal axes; above 1 the other axis would be longer than
    // the one given as major.
    if (!(ratio > 0.0 && ratio <= 1.0)) throw py::value_error("add_ellipse: the ratio must lie in (0, 1]");
    return Add(new qel::CEllipArc2d(V(c), V(major), ratio, p0, p1, ccw), tag);
  }

  void Delete(int handle) {
    // The sign is tested before the cast, which would turn -1 into a huge index. An empty slot
    // means the curve was deleted already, so deleting a handle twice raises KeyError.
    if (handle < 0 || static_cast<std::size_t>(handle) >= parts_.size() || parts_[handle].empty()) {
      throw py::key_error("no curve with handle " + std::to_string(handle));
    }
    for (qel::CGraphCurve* c : parts_[handle]) graph_.DeleteCurve(c);
    // The slot is emptied but kept, so other handles stay valid: after deleting handle 1 of 0, 1
    // and 2, handle 2 still names the same curve. It also drops pointers that must not be used
    // again.
    parts_[handle].clear();
  }

  std::vector<Region> Regions() {
    std::vector<qel::CPolygon*> polygons;
    {
      // The search touches no Python objects, so other Python threads may run meanwhile. The inner
      // scope takes the lock back before the results are copied.
      py::gil_scoped_release unlocked;
      graph_.SearchPolygons(polygons);
    }
    return TakeRegions(polygons, graph_);
  }

  std::vector<Region> Outer() {
    std::vector<qel::CPolygon*> polygons;
    {
      py::gil_scoped_release unlocked;
      graph_.SearchOutPolygons(polygons);
    }
    return TakeRegions(polygons, graph_);
  }

  // Returns None in Python when no region is found around the point.
  std::optional<Region> PickRegion(double x, double y) {
    RequireFinite({x, y}, "pick");
    qel::CSearchPolygon rec;
    bool found = false;
    {
      py::gil_scoped_release unlocked;
      found = graph_.SearchPolygon(qel::CVec2<double>(x, y), rec);
    }
    if (!found || !rec.polygon) return std::nullopt;
    // The pointer is read before Clear forgets it. Clear does not release the polygon, which
    // leaves the list `one` as its single holder; calling Free here would destroy it before it is
    // copied.
    qel::CPolygon* p = rec.polygon;
    rec.Clear();
    std::vector<qel::CPolygon*> one{p};
    // The list holds one non-null polygon, so the result has exactly one region and front() is
    // valid.
    return std::move(TakeRegions(one, graph_).front());
  }

  std::vector<Leak> Leaks(double x, double y) {
    RequireFinite({x, y}, "leaks");
    const qel::CBox2<double> b = graph_.GetBoundingBox();
    // The search radius is a tenth of the drawing's longer side, but never less than the gap size.
    // For a 200 by 50 drawing with a gap of 0.5 it is 20.
    const double radius = std::max(graph_.GetGapTolerance(), std::max(b.maxX - b.minX, b.maxY - b.minY) / 10.0);
    std::vector<Leak> out;
    for (const qel::FreeEnd& f : graph_.GetLeaks(qel::CVec2<double>(x, y), radius)) {
      Leak l;
      l.point = P(f.point);
      // The curve pointer only tells whether the nearest data is meaningful. It is not stored, so
      // a Leak stays usable after the graph is gone.
      if (f.nearestCurve) {
        l.nearest = P(f.nearestPoint);
        l.gap = f.gap;
        l.nearestIsFreeEnd = f.nearestIsFreeEnd;
      }
      out.push_back(l);
    }
    return out;
  }

  std::vector<Bridge> Bridges() {
    std::vector<Bridge> out;
    for (const qel::GapBridge& b : graph_.GetBridges()) out.push_back(Bridge{P(b.from), P(b.to), b.width, b.toFreeEnd});
    return out;
  }

  // Counts live handles, not the graph's curves: a line held as three parts counts once, a deleted
  // one not at all.
  std::size_t CurveCount() const {
    std::size_t n = 0;
    for (const auto& p : parts_) n += !p.empty();
    return n;
  }

  qel::CSearchGraph& Native() { return graph_; }

  // Handles by the curve's index in a drawing read from a file.
  std::optional<int> Add(qel::CCurve2d* curve, std::optional<int64_t> tag) {
    // Every curve the list gains during AddCurve goes to the new handle: if it grows from 5 to 8,
    // entries 5, 6 and 7 become its parts. A refused curve uses up no handle.
    const std::size_t before = graph_.GetCurveList()->size();
    qel::CGraphCurve* g = graph_.AddCurve(curve, false, tag ? *tag : qel::CGraphCurve::kNoTag);
    if (!g) return std::nullopt;  // too short for the tolerance, or degenerate
    const std::vector<qel::CGraphCurve*>& list = *graph_.GetCurveList();
    parts_.emplace_back(list.begin() + static_cast<std::ptrdiff_t>(before), list.end());
    return static_cast<int>(parts_.size() - 1);
  }

 private:
  qel::CSearchGraph graph_;
  // Indexed by handle. The curves belong to `graph_`; an empty entry marks a deleted handle.
  std::vector<std::vector<qel::CGraphCurve*>> parts_;
};

// Reads the file, settles the tolerance, then adds the wanted curves to a new Graph, whose
// constructor checks `gap`.
std::unique_ptr<Graph> ReadDxf(const std::string& path, std::optional<std::vector<std::string>> layers,
                               std::optional<double> tolerance, double gap) {
  qel_regions::Drawing drawing;
  qel_regions::ReadError error;
  // Checked here although the Graph constructor does so too, because the file reader is given the
  // tolerance first.
  if (tolerance && !(*tolerance >= qel::g_DistEpsilon && std::isfinite(*tolerance))) {
    throw py::value_error("tolerance must be a finite number of at least " + std::to_string(qel::g_DistEpsilon));
  }
  if (!qel_regions::ReadDrawingFile(path, drawing, error, tolerance ? *tolerance : 0.0)) {
    // Sets the Python error first; error_already_set then picks it up and carries it through the
    // C++ frames to the interpreter.
    PyErr_SetString(PyExc_OSError, (path + ": " + error.Text()).c_str());
    throw py::error_already_set();
  }
  // Without one given, the tool's tolerance: 1e-3, or a millionth of the
  // drawing's extent when that is smaller.
  double tol = qel_regions::kDefaultTolerance;
  if (tolerance) {
    tol = *tolerance;
  } else if (!drawing.Curves().empty()) {
    // The box spans the whole drawing, including layers left out below, so the choice of layers
    // does not alter the tolerance.
    const qel::CBox2<double> b = drawing.Box();
    const double share = std::max(b.maxX - b.minX, b.maxY - b.minY) * qel_regions::kToleranceShareOfExtent;
    // An extent of 200 gives a share of 2e-4, which replaces 1e-3; an extent of 5000 gives 5e-3
    // and the default stays. The lower bound keeps the value acceptable to the Graph constructor.
    if (std::isfinite(share) && share > 0.0 && share < tol) tol = std::max(share, qel::g_DistEpsilon);
  }
  auto g = std::make_unique<Graph>(tol, gap);
  // `i` also counts skipped curves, so tags and handles can differ: if curve 0 is on an unwanted
  // layer, curve 1 has tag 1 but may get handle 0.
  for (std::size_t i = 0; i < drawing.Curves().size(); ++i) {
    const std::string& layer = drawing.Sources()[i].layer;
    // No list means every layer, whereas an empty list matches none and gives an empty graph.
    if (layers) {
      bool asked = false;
      for (const std::string& l : *layers) {
        // The sizes are compared first because std::equal reads as many characters of `layer` as
        // `l` has. The unsigned char casts are needed since toupper is undefined for negative
        // values other than EOF.
        if (l.size() == layer.size() && std::equal(l.begin(), l.end(), layer.begin(), [](char a, char b) {
              return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
            })) {
          asked = true;
        }
      }
      if (!asked) continue;
    }
    // Each curve is tagged with its index in the file's curves.
    g->Add(drawing.Curves()[i]->Clone(), static_cast<int64_t>(i));
  }
  return g;
}

}  // namespace

PYBIND11_MODULE(_qel, m) {
  m.doc() = "Closed regions of 2-D drawings of lines, arcs, circles and elliptic arcs.";

  // Fields are read-only, and an empty optional reads as None.
  py::class_<Edge>(m, "Edge", "One edge of a loop, with its true geometry (angles in radians).")
      .def_readonly("kind", &Edge::kind, "'line', 'arc' or 'elliptic_arc'")
      .def_readonly("start", &Edge::start)
      .def_readonly("end", &Edge::end)
      .def_readonly("center", &Edge::center)
      .def_readonly("radius", &Edge::radius)
      .def_readonly("start_angle", &Edge::startAngle, "arcs: the angle; elliptic arcs: the eccentric parameter")
      .def_readonly("end_angle", &Edge::endAngle)
      .def_readonly("major_axis", &Edge::majorAxis)
      .def_readonly("ratio", &Edge::ratio)
      .def_readonly("ccw", &Edge::ccw, "the sense: True when the edge runs anticlockwise")
      .def_readonly("tag", &Edge::tag, "the tag of the curve it came from, or None")
      .def_readonly("bridge", &Edge::bridge, "True for a gap bridge")
      .def("points", &Edge::Points, py::arg("max_deviation"))
      .def("__repr__", [](const Edge& e) {
        return "<qel.Edge " + e.kind + " (" + std::to_string(e.start.first) + ", " + std::to_string(e.start.second) +
               ") -> (" + std::to_string(e.end.first) + ", " + std::to_string(e.end.second) + ")>";
      });

  // Each read of `edges` builds a new Python list, so changing that list does not change the loop.
  py::class_<Loop>(m, "Loop", "A closed loop of edges; an outline runs anticlockwise, a hole clockwise.")
      .def_readonly("edges", &Loop::edges)
      .def_readonly("area", &Loop::area, "signed: positive anticlockwise")
      .def_readonly("perimeter", &Loop::perimeter)
      .def("_points", &Loop::Points, py::arg("max_deviation"));

  py::class_<Region>(m, "Region", "A region: its outline and its holes.")
      .def_readonly("outline", &Region::outline)
      .def_readonly("holes", &Region::holes)
      .def_property_readonly("area", &Region::Area)
      .def_property_readonly("perimeter", &Region::Perimeter)
      .def("__repr__", [](const Region& r) {
        return "<qel.Region area " + std::to_string(r.Area()) + ", " + std::to_string(r.holes.size()) + " holes>";
      });

  py::class_<Leak>(m, "Leak", "A free end where a region leaks, and the nearest thing across the gap.")
      .def_readonly("point", &Leak::point)
      .def_readonly("nearest", &Leak::nearest)
      .def_readonly("gap", &Leak::gap)
      .def_readonly("nearest_is_free_end", &Leak::nearestIsFreeEnd);

  py::class_<Bridge>(m, "Bridge", "A line the graph added across a gap.")
      .def_readonly("start", &Bridge::from)
      .def_readonly("end", &Bridge::to)
      .def_readonly("width", &Bridge::width)
      .def_readonly("to_free_end", &Bridge::toFreeEnd);

  // The class uses pybind11's default unique_ptr holder, which is what lets read_dxf hand its
  // Graph over to Python.
  py::class_<Graph>(m, "Graph", "A search graph: add curves, then ask for regions.")
      .def(py::init<double, double>(), py::arg("tolerance") = 1e-3, py::arg("gap") = 0.0)
      .def_property_readonly("tolerance", &Graph::Tolerance)
      .def_property_readonly("gap", &Graph::Gap)
      .def("add_line", &Graph::AddLine, py::arg("p"), py::arg("q"), py::arg("tag") = py::none(),
           "Adds a line; returns its handle, or None when it is too short for the tolerance.")
      .def("add_arc", &Graph::AddArc, py::arg("center"), py::arg("r"), py::arg("start_angle"), py::arg("end_angle"),
           py::arg("ccw") = true, py::arg("tag") = py::none(), "Adds a circular arc (angles in radians).")
      .def("add_circle", &Graph::AddCircle, py::arg("center"), py::arg("r"), py::arg("tag") = py::none())
      .def("add_ellipse", &Graph::AddEllipse, py::arg("center"), py::arg("major_axis"), py::arg("ratio"),
           py::arg("start_param") = 0.0, py::arg("end_param") = 2.0 * qel::kPi, py::arg("ccw") = true,
           py::arg("tag") = py::none(), "Adds an elliptic arc (eccentric parameters in radians).")
      .def("delete", &Graph::Delete, py::arg("handle"))
      .def("regions", &Graph::Regions, "Every smallest region with its holes.")
      .def("outer", &Graph::Outer, "The outer boundary of each connected group.")
      .def("_pick", &Graph::PickRegion, py::arg("x"), py::arg("y"))
      .def("_leaks", &Graph::Leaks, py::arg("x"), py::arg("y"))
      .def("bridges", &Graph::Bridges, "The gap bridges (with a gap size set).")
      .def("__len__", &Graph::CurveCount);

  m.def("read_dxf", &ReadDxf, py::arg("path"), py::arg("layers") = py::none(), py::arg("tolerance") = py::none(),
        py::arg("gap") = 0.0,
        "Reads a DXF (or text) drawing into a Graph; each curve's tag is its index in the file's curves.  "
        "Without a tolerance, the command-line tool's: 1e-3, or a millionth of the drawing's extent when smaller.");
}
