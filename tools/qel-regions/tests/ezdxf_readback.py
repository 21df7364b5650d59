#!/usr/bin/env python3
"""Reads the tool's DXF output back with ezdxf, an independent DXF reader,
and checks it against the tool's JSON: every region a HATCH on the search's
layer, every loop a boundary path whose edges start and end where the
loop's edges do, with the loop's area and orientation, and every loop a
closed LWPOLYLINE of the same area (elliptic arcs as chords within the
tolerance).  The file must pass ezdxf's audit without errors.

usage: ezdxf_readback.py TOOL WORKDIR DRAWING...
Exits 77 (a skip for CTest) when ezdxf is not installed.
"""
import json
import math
import os
import subprocess
import sys

try:
    import ezdxf
except ImportError:
    print("ezdxf is not installed: skipped")
    sys.exit(77)

SAMPLES = 2048  # points per curved edge for the areas
failures = []


def fail(where, what):
    failures.append(f"{where}: {what}")


def close(p, q, tol):
    return math.hypot(p[0] - q[0], p[1] - q[1]) <= tol


def shoelace(pts):
    return 0.5 * sum(p[0] * q[1] - q[0] * p[1] for p, q in zip(pts, pts[1:] + pts[:1]))


def edge_points(edge):
    """The edge's points from its start to its end, as ezdxf reads it."""
    if edge.EDGE_TYPE == "LineEdge":
        return [(edge.start[0], edge.start[1]), (edge.end[0], edge.end[1])]
    # ezdxf gives a curved edge's extent anticlockwise, from its start
    # angle to its end angle, and its sense apart.
    tool = edge.construction_tool()
    if edge.EDGE_TYPE == "ArcEdge":
        span = (tool.end_angle - tool.start_angle) % 360.0 or 360.0
        pts = tool.vertices([tool.start_angle + span * k / SAMPLES for k in range(SAMPLES + 1)])
    else:
        span = tool.param_span
        pts = tool.vertices([tool.start_param + span * k / SAMPLES for k in range(SAMPLES + 1)])
    pts = [(p[0], p[1]) for p in pts]
    return pts if edge.ccw else pts[::-1]


def bulge_area(points):
    """Signed area of a closed polyline of (x, y, bulge) vertices."""
    area = shoelace([(x, y) for x, y, _ in points])
    for (x0, y0, b), (x1, y1, _) in zip(points, points[1:] + points[:1]):
        if b:
            theta = 4.0 * math.atan(b)
            chord = math.hypot(x1 - x0, y1 - y0)
            r = chord / (2.0 * math.sin(abs(theta) / 2.0))
            area += math.copysign(0.5 * r * r * (abs(theta) - math.sin(abs(theta))), theta)
    return area


def check(tool, drawing, mode_args, out):
    where = f"{os.path.basename(drawing)} {' '.join(mode_args)}"
    run = subprocess.run([tool, drawing, *mode_args, "--dxf", out, "--dxf-boundaries"], capture_output=True,
                         text=True)
    if run.returncode not in (0, 4):
        fail(where, f"the tool exited with {run.returncode}: {run.stderr}")
        return
    result = json.loads(run.stdout)
    tol = result["tolerance"]
    doc = ezdxf.readfile(out)
    if doc.dxfversion != "AC1015":
        fail(where, f"version {doc.dxfversion}")
    auditor = doc.audit()
    for e in auditor.errors:
        fail(where, f"audit: {e}")
    msp = doc.modelspace()
    layer = "qel-" + result["mode"]
    if layer not in doc.layers:
        fail(where, f"no layer {layer}")
    hatches = msp.query("HATCH")
    regions = result["regions"]
    if len(hatches) != len(regions):
        fail(where, f"{len(hatches)} hatches for {len(regions)} regions")
        return
    loops = []
    for r, (region, hatch) in enumerate(zip(regions, hatches)):
        here = f"{where} region {r}"
        if hatch.dxf.layer != layer or hatch.dxf.solid_fill != 1:
            fail(here, f"layer {hatch.dxf.layer}, solid fill {hatch.dxf.solid_fill}")
        region_loops = [region["outer"]] + region["holes"]
        loops += region_loops
        paths = list(hatch.paths)
        if len(paths) != len(region_loops):
            fail(here, f"{len(paths)} paths for {len(region_loops)} loops")
            continue
        if not paths[0].path_type_flags & 1 or any(p.path_type_flags & 1 for p in paths[1:]):
            fail(here, "the outline's path is not the one flagged external")
        for k, (path, loop) in enumerate(zip(paths, region_loops)):
            if len(path.edges) != len(loop["edges"]):
                fail(f"{here} loop {k}", f"{len(path.edges)} edges for {len(loop['edges'])}")
                continue
            pts = []
            size = max(1.0, loop["perimeter"])
            for i, (edge, want) in enumerate(zip(path.edges, loop["edges"])):
                got = edge_points(edge)
                # A closed curve may start anywhere; the rest must start and
                # end where the loop's edges do.
                closed = close(want["start"], want["end"], 1e-12)
                if not closed and not (close(got[0], want["start"], 1e-9 * size)
                                       and close(got[-1], want["end"], 1e-9 * size)):
                    fail(f"{here} loop {k} edge {i}",
                         f"{edge.EDGE_TYPE} runs {got[0]} -> {got[-1]}, not {want['start']} -> {want['end']}")
                pts += got[:-1]
            area = shoelace(pts)
            if (area > 0) != (loop["area"] > 0) or abs(area - loop["area"]) > 1e-5 * abs(loop["area"]) + 1e-9:
                fail(f"{here} loop {k}", f"path area {area}, loop area {loop['area']}")
    polylines = msp.query("LWPOLYLINE")
    if len(polylines) != len(loops):
        fail(where, f"{len(polylines)} polylines for {len(loops)} loops")
        return
    for k, (poly, loop) in enumerate(zip(polylines, loops)):
        area = bulge_area([(x, y, b) for x, y, b in poly.get_points("xyb")])
        if not poly.closed or abs(area - loop["area"]) > tol * loop["perimeter"] + 1e-9 * abs(loop["area"]):
            fail(f"{where} polyline {k}", f"closed {poly.closed}, area {area}, loop area {loop['area']}")


def tilted_drawing():
    """A plate holding a slot at 30 degrees and, beside it, a plate holding
    a cap cut off an ellipse tilted by 30 degrees, in the tool's text
    format: the holes' arcs and elliptic arc run clockwise."""
    c, sn = math.cos(math.radians(30)), math.sin(math.radians(30))

    def at(x, y):
        return f"{x!r} {y!r}"

    c1, c2 = (10 - 3 * c, 5 - 3 * sn), (10 + 3 * c, 5 + 3 * sn)
    n = (-sn, c)
    text = "L 0 0 20 0\nL 20 0 20 10\nL 20 10 0 10\nL 0 10 0 0\n"
    text += f"L {at(c1[0] - n[0], c1[1] - n[1])} {at(c2[0] - n[0], c2[1] - n[1])}\n"
    text += f"A {at(*c2)} 1 -60 120\n"
    text += f"L {at(c2[0] + n[0], c2[1] + n[1])} {at(c1[0] + n[0], c1[1] + n[1])}\n"
    text += f"A {at(*c1)} 1 120 300\n"
    major, ratio, p0, p1 = (4 * c, 4 * sn), 0.4, 0.3, 2.4

    def on_ellipse(phi):
        return (30 + major[0] * math.cos(phi) - ratio * major[1] * math.sin(phi),
                5 + major[1] * math.cos(phi) + ratio * major[0] * math.sin(phi))

    text += "L 24 0 36 0\nL 36 0 36 10\nL 36 10 24 10\nL 24 10 24 0\n"
    text += f"E 30 5 {at(*major)} {ratio} {p0} {p1}\n"
    text += f"L {at(*on_ellipse(p1))} {at(*on_ellipse(p0))}\n"
    return text


def main():
    tool, workdir, drawings = sys.argv[1], sys.argv[2], sys.argv[3:]
    os.makedirs(workdir, exist_ok=True)
    # Arcs that run clockwise in a hole and elliptic arcs off their axes,
    # where true and eccentric angles differ.
    tilted = os.path.join(workdir, "tilted.txt")
    with open(tilted, "w") as f:
        f.write(tilted_drawing())
    cases = [(d, [mode]) for mode in ("--all", "--outer") for d in drawings + [tilted]]
    cases.append((tilted, ["--pick", "1,1", "--pick", "25,1"]))
    for n, (drawing, args) in enumerate(cases):
        check(tool, drawing, args, os.path.join(workdir, f"out{n}.dxf"))
    for f in failures[:40]:
        print(f)
    print(f"{len(cases)} runs, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
