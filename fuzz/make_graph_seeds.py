#!/usr/bin/env python3
"""Writes the seed programs of qel_fuzz_graph into fuzz/corpus/graph/.

Each seed is a drawing in the tool's text format plus operations; this
encodes it as graph_fuzz.cpp decodes it (the pools below are copies of the
ones there and must stay in step).  Numbers outside the pools become raw
doubles.  To read any input back: QEL_FUZZ_TRACE=1 build-fuzz/fuzz/qel_fuzz_graph FILE

Run from anywhere: python3 fuzz/make_graph_seeds.py
"""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus", "graph")

COORDS = [0.0, 0.5, 1.0, 1.0009, 0.001, 2.0, -1.0, 1.0 / 3,
          2.0 / 3, 1.0004, 0.9996, 1.0011, 0.5005, 0.0005, -0.0005, 0.0009,
          0.0011, 1e-7, 3.0, -2.0, 0.25, 0.75, 1.5, -0.5,
          0.1, 10.0, 0.004, 0.003, 0.00067, 1.0 / 3 + 1e-4, 0.7071067811865476, 1.0 - 1e-12]
ANGLES = [0.0, 90.0, 180.0, 270.0, 360.0, 45.0, -90.0, 30.0,
          60.0, 135.0, -315.0057295779513, -359.999994270422, 1e-4, 359.9999, 720.0, -45.0]
RATIOS = [0.5, 1.0, 0.25, 0.999, 0.001, 0.0, 2.0, 1.0 / 3]
EPSILONS = [1e-3, 1e-4, 1e-6, 1e-2, 0.1, 5e-4, 2e-3, 1e-5]
OPS = ["L", "A", "C", "E", "delete", "clear", "eps", "all", "outer", "pick", "options", "other"]
RAW = 0xF8


DEGREE = math.pi / 180.0


def value(v, pool, scale=1.0):
    """A pool value times scale, as graph_fuzz.cpp computes it, or a raw double."""
    for i, p in enumerate(pool):
        if p * scale == v:
            return bytes([i])
    return bytes([RAW]) + struct.pack("<d", v)


def op(name, flags=0):
    return bytes([OPS.index(name) + len(OPS) * flags])


def encode(program):
    """program: lines such as "L x1 y1 x2 y2", "A cx cy r a0 a1" (degrees),
    "C cx cy r", "E cx cy mx my ratio p0 p1" (radians), "delete K", "clear",
    "eps E", "all F", "outer F", "pick X Y", "options F", "other F" (F: the
    variant bits of graph_fuzz.cpp).  A curve may end in "shared", an arc or
    ellipse in "cw" (clockwise from the first angle to the second)."""
    out = b""
    for line in program:
        w = line.split()
        words = [x for x in w[1:] if x in ("shared", "cw")]
        head, nums = w[0], [float(x) for x in w[1:] if x not in words]
        flags = ("shared" in words) * 1 + ("cw" in words) * 2
        if head == "L":
            out += op("L", flags) + b"".join(value(x, COORDS) for x in nums)
        elif head == "A":
            out += op("A", flags) + b"".join(value(x, COORDS) for x in nums[:3])
            out += b"".join(value(x, ANGLES) for x in nums[3:])
        elif head == "C":
            out += op("C", flags) + b"".join(value(x, COORDS) for x in nums)
        elif head == "E":
            out += op("E", flags) + b"".join(value(x, COORDS) for x in nums[:4])
            out += value(nums[4], RATIOS) + b"".join(value(x, ANGLES, DEGREE) for x in nums[5:])
        elif head in ("delete",):
            out += op(head) + bytes([int(nums[0])])
        elif head == "eps":
            out += op(head) + bytes([EPSILONS.index(nums[0])])
        elif head == "pick":
            out += op(head) + b"".join(value(x, COORDS) for x in nums)
        else:
            out += op(head, int(nums[0]) if nums else 0)
    return out


SEARCHES = ["all", "outer", "pick 0.5 0.5", "all 2", "outer 1"]


def square(x0, y0, x1, y1):
    return ["L %r %r %r %r" % (x0, y0, x1, y0), "L %r %r %r %r" % (x1, y0, x1, y1),
            "L %r %r %r %r" % (x1, y1, x0, y1), "L %r %r %r %r" % (x0, y1, x0, y0)]


def grid(n, step):
    lines = []
    for i in range(n + 1):
        lines.append("L %r %r %r %r" % (0.0, i * step, n * step, i * step))
        lines.append("L %r %r %r %r" % (i * step, 0.0, i * step, n * step))
    return lines


SEEDS = {
    "square": square(0.0, 0.0, 1.0, 1.0) + SEARCHES,
    "square-circle-hole": square(-1.0, -1.0, 2.0, 2.0) + ["C 0.5 0.5 0.25"] + SEARCHES,
    "circles-tangent": ["C 0 0 0.5", "C 1 0 0.5", "C 0.5 0 0.5"] + SEARCHES,
    "arcs-and-chord": ["A 0 0 1 0 180", "L -1 0 1 0", "A 0 0 0.5 180 360", "L -0.5 0 0.5 0.0009"] + SEARCHES,
    "ellipse-in-circle": ["E 0 0 1 0 0.5 0 %r" % (360 * DEGREE), "C 0 0 1",
                          "E 0 0 0.5 0.5 0.25 0 %r" % (180 * DEGREE), "L -1 0 1 0"] + SEARCHES,
    "overlapping-lines": ["L 0 0 1 0", "L 0.5 0 2 0", "L 0 0 0 1", "L 0 1 2 0", "L 1.0004 0 1.0004 0.5"] + SEARCHES,
    "near-miss-corner": ["L 0 0 1 0", "L 1.0009 0 1 1", "L 1 1 0 1.0011", "L 0 1 0.0005 -0.0005"] + SEARCHES,
    "delete-and-search": square(0.0, 0.0, 2.0, 2.0) + ["L 0 0 2 2", "all", "delete 4", "delete 1", "all", "outer"],
    "clear-and-refill": square(0.0, 0.0, 1.0, 1.0) + ["all", "clear", "C 0 0 1", "L -1 0 1 0", "all", "outer"],
    "eps-lowered": ["L 0 0 1 0", "L 1.0009 0 1 1", "L 1 1 0 1", "L 0 1 0 0", "eps 0.0001", "all", "outer",
                    "pick 0.5 0.5", "eps 0.01", "all"],
    "shared-and-options": ["options 3", "C 0 0 1 shared", "A 0.5 0 0.5 0 270 cw shared", "L -1 0 1 0 shared",
                           "all 2", "all 2", "outer 2", "pick 0.25 0", "other 0", "other 1", "other 2", "all 1"],
    # The known hard drawings.
    "arc-twice-along-a-circle": ["L 0 0 1.0009 0.6666666666666666",
                         "A 0.001 0 0.5 -315.0057295779513 -359.999994270422",
                         "A 0.001 0 0.5 -315.0057295779513 -359.999994270422", "C 0 0 0.5"] + SEARCHES,
    "circles-3.3e-4-apart": ["C 0 0 0.004", "C 0.00067 0 0.003"] + SEARCHES,
    "copies-of-one-line": square(0.0, 0.0, 1.0, 1.0) + ["L 0 0 1 1"] * 40 + SEARCHES,
    "grid-5x5": grid(5, 0.25) + ["all", "outer", "pick 0.5 0.5", "delete 7", "all"],
}

def main():
    os.makedirs(OUT, exist_ok=True)
    for name, program in SEEDS.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(encode(program))


if __name__ == "__main__":
    main()
