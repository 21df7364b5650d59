"""The Python module against the C++ fixtures, the two DXF readers, bad
arguments and memory."""
import gc
import glob
import math
import os

import pytest

import qel

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
FIXTURES = os.path.join(ROOT, "tests", "fixtures", "all_regions")
EXAMPLES = os.environ.get("QEL_EXAMPLES_DIR", os.path.join(ROOT, "examples"))
REALDATA = os.environ.get("QEL_REALDATA_DIR", os.path.join(ROOT, "..", "shared", "realdata"))

_NAMES = {"pi": math.pi, "sqrt": math.sqrt, "sin": math.sin, "cos": math.cos, "acos": math.acos,
          "asin": math.asin, "atan": math.atan, "inf": math.inf, "nan": math.nan}


def _number(text):
    return float(eval(text, {"__builtins__": {}}, _NAMES))  # the fixtures' own expressions


def _add(graph, words):
    kind, v = words[0], [float(w) for w in words[1:]]
    if kind == "L":
        graph.add_line((v[0], v[1]), (v[2], v[3]))
    elif kind == "A":
        graph.add_arc((v[0], v[1]), v[2], math.radians(v[3]), math.radians(v[4]))
    elif kind == "C":
        graph.add_circle((v[0], v[1]), v[2])
    elif kind == "E":
        graph.add_ellipse((v[0], v[1]), (v[2], v[3]), v[4], v[5], v[6])


def _fixture_cases():
    """The all-regions cases of the C++ fixtures: (name, curves, settings, expected regions)."""
    cases = []
    for path in sorted(glob.glob(os.path.join(FIXTURES, "*.txt"))):
        curves, header, current = [], {}, None
        for raw in open(path):
            words = raw.split("#", 1)[0].split()
            if not words:
                continue
            head = words[0]
            if len(head) == 1:
                curves.append(words)
            elif head == "case":
                current = {"name": os.path.basename(path)[:-4] + ":" + words[1], "settings": dict(header),
                           "search": None, "regions": [], "count": None}
                cases.append(current)
            elif head in ("tolerance", "deviation", "gap"):
                (current["settings"] if current else header)[head] = _number(words[1])
            elif current is None:
                continue
            elif head == "search":
                current["search"] = words[1]
            elif head == "regions":
                current["count"] = int(words[1])
            elif head == "region":
                times = 1
                if "times" in words:
                    times = int(words[words.index("times") + 1])
                    words = words[:words.index("times")]
                holes = [_number(w) for w in words[words.index("holes") + 1:]] if "holes" in words else []
                outer = _number(words[1])
                current["regions"] += [(outer, sorted(holes))] * times
        for c in cases:
            c.setdefault("curves", curves)
    return [c for c in cases if c["search"] == "all"]


CASES = _fixture_cases()


@pytest.mark.parametrize("case", CASES, ids=[c["name"] for c in CASES])
def test_fixture_drawings_give_the_regions_the_cpp_tests_expect(case):
    s = case["settings"]
    graph = qel.Graph(tolerance=s.get("tolerance", 1e-3), gap=s.get("gap", 0.0))
    for words in case["curves"]:
        _add(graph, words)
    regions = graph.regions()
    dev = s.get("deviation", 1e-6)
    if case["count"] is not None:
        assert len(regions) == case["count"]
    if case["regions"]:
        got = sorted((r.outline.area, sorted(-h.area for h in r.holes)) for r in regions)
        want = sorted(case["regions"])
        assert len(got) == len(want)
        for (ga, gh), (wa, wh) in zip(got, want):
            assert ga == pytest.approx(wa, abs=dev)
            assert gh == pytest.approx(wh, abs=dev)


def _square_with_hole():
    graph = qel.Graph()
    for p, q in [((0, 0), (10, 0)), ((10, 0), (10, 10)), ((10, 10), (0, 10)), ((0, 10), (0, 0))]:
        graph.add_line(p, q, tag=1)
    graph.add_circle((5, 5), 2, tag=2)
    return graph


def test_results_outlive_the_graph_and_keep_their_geometry():
    graph = _square_with_hole()
    regions = graph.regions()
    picked = graph.pick(1, 1)
    del graph
    gc.collect()
    assert sorted(r.area for r in regions) == pytest.approx([4 * math.pi, 100 - 4 * math.pi])
    assert picked.area == pytest.approx(100 - 4 * math.pi)
    (hole,) = picked.holes
    assert hole.area == pytest.approx(-4 * math.pi)
    arc = hole.edges[0]
    assert arc.kind == "arc" and arc.radius == pytest.approx(2) and arc.center == pytest.approx((5, 5))
    assert arc.tag == 2 and not arc.bridge and not arc.ccw
    assert {e.tag for e in picked.outline.edges} == {1}
    pts = picked.outline.points(0.01)
    assert len(pts) == 5 and tuple(pts[0]) == pytest.approx(tuple(pts[-1]))
    ring = hole.points(1e-3)
    assert all(math.hypot(x - 5, y - 5) == pytest.approx(2, abs=1e-9) for x, y in ring)


def test_delete_takes_a_whole_curve_and_picks_report_leaks():
    graph = _square_with_hole()
    assert len(graph) == 5
    graph.delete(4)
    assert [r.area for r in graph.regions()] == pytest.approx([100])
    graph.delete(0)  # the floor
    region, leaks = graph.pick(5, 5, leaks=True)
    assert region is None
    # The floor's two ends, nothing across within a tenth of the drawing.
    assert sorted(l.point for l in leaks) == [(0, 0), (10, 0)]
    assert all(l.gap is None for l in leaks)
    with pytest.raises(KeyError):
        graph.delete(0)


def test_gap_size_closes_an_open_room_with_bridges():
    graph = qel.Graph(tolerance=1e-3, gap=1.0)
    for p, q in [((0, 0), (9.5, 0)), ((10, 0), (10, 9.5)), ((10, 10), (0.5, 10)), ((0, 10), (0, 0.5))]:
        graph.add_line(p, q)
    (room,) = graph.regions()
    assert room.area == pytest.approx(100)
    assert sum(e.bridge for e in room.outline.edges) == 4
    assert [b.width for b in graph.bridges()] == pytest.approx([0.5] * 4)


@pytest.mark.parametrize("call", [
    lambda g: g.add_line((0, 0), (math.nan, 1)),
    lambda g: g.add_circle((0, 0), -1),
    lambda g: g.add_arc((0, 0), math.inf, 0, 1),
    lambda g: g.add_ellipse((0, 0), (1, 0), 2.0),
    lambda g: g.pick(math.nan, 0),
    lambda g: g.regions()[0].outline.points(0),
])
def test_bad_arguments_raise_value_errors(call):
    with pytest.raises(ValueError):
        call(_square_with_hole())


def test_bad_graph_settings_and_files_raise():
    with pytest.raises(ValueError):
        qel.Graph(tolerance=0)
    with pytest.raises(ValueError):
        qel.Graph(gap=-1)
    with pytest.raises(OSError):
        qel.read_dxf(os.path.join(HERE, "no such drawing.dxf"))
    with pytest.raises(TypeError):
        qel.Graph().add_line("a", "b")


def _areas(graph):
    return sorted(round(r.area, 6) for r in graph.regions())


def _real(name):
    for path in glob.glob(os.path.join(REALDATA, "dxf", "*", name)):
        return path
    return None


@pytest.mark.parametrize("path", [_real("t-part.dxf"), _real("polygon-many-holes.dxf"), _real("baseplate.dxf"),
                                  _real("floorplan.dxf")])
def test_both_dxf_readers_give_the_same_regions(path):
    ezdxf = pytest.importorskip("ezdxf")
    if path is None or not os.path.exists(path):
        pytest.skip("drawing not found")
    ours = qel.read_dxf(path)
    from ezdxf import recover  # tolerates what strict reading refuses, as our reader does

    doc, _ = recover.readfile(path)
    theirs = qel.from_ezdxf(doc.modelspace())
    assert len(ours) == len(theirs)
    assert _areas(ours) == pytest.approx(_areas(theirs), abs=1e-6)
    assert _areas(ours)


def test_layers_pick_the_boundary_set():
    path = _real("t-part.dxf")
    if path is None:
        pytest.skip("t-part.dxf not found")
    assert len(qel.read_dxf(path).regions()) == 21
    assert len(qel.read_dxf(path, layers=["0"]).regions()) == 8


def _resident_kib():
    with open("/proc/self/statm") as f:
        return int(f.read().split()[1]) * os.sysconf("SC_PAGE_SIZE") // 1024


def test_ten_thousand_searches_leave_memory_flat():
    graph = _square_with_hole()
    for _ in range(500):
        graph.pick(1, 1)
        graph.regions()
    before = _resident_kib()
    for _ in range(5000):
        graph.pick(1, 1)
        graph.regions()
    assert _resident_kib() - before < 2048
