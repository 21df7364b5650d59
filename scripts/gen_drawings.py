#!/usr/bin/env python3
"""Writes synthetic text drawings (fixed seeds) for comparing search results
and timing the tool: gen_drawings.py OUTDIR."""
import os
import random
import sys


def grid(n, size=1000.0):
    step = size / (n - 1)
    out = []
    for i in range(n):
        v = i * step
        out.append("L 0 %.6f %.6f %.6f" % (v, size, v))
        out.append("L %.6f 0 %.6f %.6f" % (v, v, size))
    return out


def segments(n, seed, size=1000.0, length=120.0):
    rnd = random.Random(seed)
    out = []
    for _ in range(n):
        x, y = rnd.uniform(0, size), rnd.uniform(0, size)
        dx, dy = rnd.uniform(-length, length), rnd.uniform(-length, length)
        out.append("L %.6f %.6f %.6f %.6f" % (x, y, x + dx, y + dy))
    return out


def circles(n, seed, size=1000.0, rmax=60.0):
    rnd = random.Random(seed)
    return ["C %.6f %.6f %.6f" % (rnd.uniform(0, size), rnd.uniform(0, size), rnd.uniform(2.0, rmax))
            for _ in range(n)]


def mixed(n, seed, size=1000.0):
    rnd = random.Random(seed)
    out = []
    for _ in range(n):
        k = rnd.random()
        x, y = rnd.uniform(0, size), rnd.uniform(0, size)
        if k < 0.5:
            out.append("L %.6f %.6f %.6f %.6f" % (x, y, x + rnd.uniform(-150, 150), y + rnd.uniform(-150, 150)))
        elif k < 0.8:
            a0 = rnd.uniform(0, 360)
            out.append("A %.6f %.6f %.6f %.6f %.6f" % (x, y, rnd.uniform(5, 80), a0, a0 + rnd.uniform(20, 300)))
        else:
            out.append("C %.6f %.6f %.6f" % (x, y, rnd.uniform(5, 80)))
    return out


DRAWINGS = {
    "grid20": lambda: grid(20),
    "grid50": lambda: grid(50),
    "grid100": lambda: grid(100),
    "grid200": lambda: grid(200),
    "grid400": lambda: grid(400),
    "seg300": lambda: segments(300, 1),
    "seg1000": lambda: segments(1000, 2),
    "seg3000": lambda: segments(3000, 3),
    "circ200": lambda: circles(200, 4),
    "circ800": lambda: circles(800, 5),
    "mixed500": lambda: mixed(500, 6),
    "mixed1500": lambda: mixed(1500, 7),
}

if __name__ == "__main__":
    outdir = sys.argv[1]
    os.makedirs(outdir, exist_ok=True)
    for name, make in DRAWINGS.items():
        with open(os.path.join(outdir, name + ".txt"), "w") as f:
            f.write("\n".join(make()) + "\n")
