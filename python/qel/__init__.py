"""Closed regions of 2-D drawings of lines, arcs, circles and elliptic arcs.

    import qel
    g = qel.Graph(tolerance=1e-3)
    for p, q in [((0, 0), (10, 0)), ((10, 0), (10, 10)), ((10, 10), (0, 10)), ((0, 10), (0, 0))]:
        g.add_line(p, q)
    g.add_circle((5, 5), 2)
    for region in g.regions():
        print(region.area, len(region.holes))

Angles and elliptic parameters are in radians.  Results are plain Python
objects, safe to keep after the graph is gone.
"""
import math

from ._qel import Bridge, Edge, Graph, Leak, Loop, Region, read_dxf

__all__ = ["Graph", "Region", "Loop", "Edge", "Leak", "Bridge", "read_dxf", "from_ezdxf"]


def _pick(self, x, y, leaks=False):
    """The region around (x, y), or None.

    With leaks=True, a pair (region, leaks): when no region closes around the
    point, leaks lists the free ends that keep it open, narrowest gap first.
    """
    region = self._pick(x, y)
    if not leaks:
        return region
    return region, ([] if region is not None else self._leaks(x, y))


def _points(self, max_deviation):
    """The loop as a closed polyline within max_deviation of its edges: a
    NumPy array of shape (n, 2) when NumPy is installed, else a list of
    (x, y) tuples."""
    pts = self._points(max_deviation)
    try:
        import numpy
    except ImportError:
        return pts
    return numpy.array(pts, dtype=float).reshape(-1, 2)


def _to_shapely(self, max_deviation=None):
    """The region as a shapely Polygon (shapely must be installed); arcs
    become chords within max_deviation (default: a thousandth of the
    region's size)."""
    from shapely.geometry import Polygon

    if max_deviation is None:
        xs = [p[0] for e in self.outline.edges for p in (e.start, e.end)]
        ys = [p[1] for e in self.outline.edges for p in (e.start, e.end)]
        size = max(max(xs) - min(xs), max(ys) - min(ys), 1e-9)
        max_deviation = size * 1e-3
    shell = [tuple(p) for p in self.outline._points(max_deviation)]
    holes = [[tuple(p) for p in h._points(max_deviation)] for h in self.holes]
    return Polygon(shell, holes)


Graph.pick = _pick
Loop.points = _points
Region.to_shapely = _to_shapely


def _bulge_arc(graph, p, q, bulge, tag):
    # A polyline segment with a bulge: tan(a/4) of its included angle a.
    if abs(bulge) < 1e-12:
        return graph.add_line(p, q, tag=tag)
    chord = math.hypot(q[0] - p[0], q[1] - p[1])
    angle = 4.0 * math.atan(bulge)
    r = chord / (2.0 * math.sin(abs(angle) / 2.0))
    mx, my = (p[0] + q[0]) / 2.0, (p[1] + q[1]) / 2.0
    # The centre lies off the chord's middle, left of it for an anticlockwise
    # (positive) bulge of less than half a turn; d < 0 puts it across.
    d = r * math.cos(abs(angle) / 2.0)
    ux, uy = (q[0] - p[0]) / chord, (q[1] - p[1]) / chord
    side = 1.0 if bulge > 0 else -1.0
    cx, cy = mx - uy * d * side, my + ux * d * side
    a0 = math.atan2(p[1] - cy, p[0] - cx)
    a1 = math.atan2(q[1] - cy, q[0] - cx)
    return graph.add_arc((cx, cy), r, a0, a1, ccw=bulge > 0, tag=tag)


class _Recorder:
    """Takes the add calls of a drawing read, and the box of what they add,
    so that the tolerance can follow the drawing before the graph is made."""

    def __init__(self):
        self.calls = []
        self.box = [math.inf, math.inf, -math.inf, -math.inf]

    def _grow(self, x, y, r=0.0):
        b = self.box
        b[0], b[1], b[2], b[3] = min(b[0], x - r), min(b[1], y - r), max(b[2], x + r), max(b[3], y + r)

    def add_line(self, p, q, tag=None):
        self._grow(*p)
        self._grow(*q)
        self.calls.append(("add_line", (p, q), tag))

    def add_circle(self, c, r, tag=None):
        self._grow(c[0], c[1], r)
        self.calls.append(("add_circle", (c, r), tag))

    def add_arc(self, c, r, a0, a1, ccw=True, tag=None):
        self._grow(c[0], c[1], r)
        self.calls.append(("add_arc", (c, r, a0, a1, ccw), tag))

    def add_ellipse(self, c, m, ratio, p0, p1, ccw=True, tag=None):
        self._grow(c[0], c[1], math.hypot(m[0], m[1]))
        self.calls.append(("add_ellipse", (c, m, ratio, p0, p1, ccw), tag))

    def tolerance(self):
        # As read_dxf and the command-line tool: 1e-3, or a millionth of
        # the drawing's extent when that is smaller.
        extent = max(self.box[2] - self.box[0], self.box[3] - self.box[1])
        if not math.isfinite(extent) or extent <= 0.0:
            return 1e-3
        return max(1e-6, min(1e-3, extent * 1e-6))


def from_ezdxf(layout, tolerance=None, gap=0.0, layers=None):
    """A Graph of the curves of an ezdxf layout (a modelspace): LINE, ARC,
    CIRCLE, ELLIPSE, LWPOLYLINE and the curves of INSERTs.  Each curve's tag
    is its index in the order read.  Without a tolerance, read_dxf's."""
    graph = _Recorder()
    wanted = None if layers is None else {name.upper() for name in layers}
    count = [0]

    def add(entity, layer):
        if wanted is not None and layer.upper() not in wanted:
            return
        kind = entity.dxftype()
        if kind not in ("LINE", "CIRCLE", "ARC", "ELLIPSE", "LWPOLYLINE"):
            return
        tag = count[0]
        # A -z extrusion mirrors the entity's own (OCS) coordinates in x.
        ext = entity.dxf.get("extrusion", None) if kind != "LINE" else None
        flip = ext is not None and ext[2] < 0
        fx = -1.0 if flip else 1.0
        if kind == "LINE":
            s, e = entity.dxf.start, entity.dxf.end
            graph.add_line((s.x, s.y), (e.x, e.y), tag=tag)
        elif kind == "CIRCLE":
            c = entity.dxf.center
            graph.add_circle((fx * c.x, c.y), entity.dxf.radius, tag=tag)
        elif kind == "ARC":
            c = entity.dxf.center
            a0, a1 = math.radians(entity.dxf.start_angle), math.radians(entity.dxf.end_angle)
            if flip:
                # Mirrored, the arc runs clockwise from the mirrored start.
                graph.add_arc((-c.x, c.y), entity.dxf.radius, math.pi - a0, math.pi - a1, ccw=False, tag=tag)
            else:
                graph.add_arc((c.x, c.y), entity.dxf.radius, a0, a1, tag=tag)
        elif kind == "ELLIPSE":
            c, m = entity.dxf.center, entity.dxf.major_axis
            p0, p1 = entity.dxf.start_param, entity.dxf.end_param
            if flip:
                graph.add_ellipse((c.x, c.y), (m.x, m.y), entity.dxf.ratio, -p0, -p1, ccw=False, tag=tag)
            else:
                graph.add_ellipse((c.x, c.y), (m.x, m.y), entity.dxf.ratio, p0, p1, tag=tag)
        elif kind == "LWPOLYLINE":
            pts = [(fx * x, y, b * fx) for x, y, _, _, b in entity.get_points("xyseb")]
            n = len(pts)
            segments = n if entity.closed else n - 1
            for k in range(max(segments, 0)):
                x0, y0, b = pts[k]
                x1, y1, _ = pts[(k + 1) % n]
                if math.hypot(x1 - x0, y1 - y0) > 0.0:
                    _bulge_arc(graph, (x0, y0), (x1, y1), b, tag)
        else:
            return
        count[0] += 1

    def walk(entities, inherited=None):
        for entity in entities:
            layer = entity.dxf.get("layer", "0")
            if inherited is not None and layer == "0":
                layer = inherited
            if entity.dxftype() == "INSERT":
                walk(entity.virtual_entities(), layer)
            else:
                add(entity, layer)

    walk(layout)
    result = Graph(tolerance=tolerance if tolerance is not None else graph.tolerance(), gap=gap)
    for name, args, tag in graph.calls:
        getattr(result, name)(*args, tag=tag)
    return result
