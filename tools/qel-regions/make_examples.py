#!/usr/bin/env python3
"""Writes the example drawings examples/*.dxf (ASCII DXF).

Run from anywhere: python3 tools/qel-regions/make_examples.py
The drawings are small on purpose: each shows one kind of input.
"""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "..", "examples"))

# Bulge of a polyline segment that is a quarter circle: tan(90 deg / 4).
QUARTER = math.tan(math.pi / 8)


def num(v):
    return repr(float(v)) if v != int(v) else str(int(v)) + ".0"


class Dxf:
    def __init__(self, units):
        self.units = units
        self.blocks = []
        self.entities = []

    @staticmethod
    def groups(*pairs):
        return "".join("%d\n%s\n" % (code, value) for code, value in pairs)

    def line(self, p, q, layer="0", out=None):
        (out if out is not None else self.entities).append(self.groups(
            (0, "LINE"), (8, layer), (10, num(p[0])), (20, num(p[1])), (30, "0.0"),
            (11, num(q[0])), (21, num(q[1])), (31, "0.0")))

    def circle(self, c, r, layer="0", out=None):
        (out if out is not None else self.entities).append(self.groups(
            (0, "CIRCLE"), (8, layer), (10, num(c[0])), (20, num(c[1])), (30, "0.0"), (40, num(r))))

    def arc(self, c, r, a0, a1, layer="0"):
        self.entities.append(self.groups(
            (0, "ARC"), (8, layer), (10, num(c[0])), (20, num(c[1])), (30, "0.0"), (40, num(r)),
            (50, num(a0)), (51, num(a1))))

    def ellipse(self, c, major, ratio, layer="0"):
        self.entities.append(self.groups(
            (0, "ELLIPSE"), (8, layer), (10, num(c[0])), (20, num(c[1])), (30, "0.0"),
            (11, num(major[0])), (21, num(major[1])), (31, "0.0"), (40, num(ratio)),
            (41, "0.0"), (42, num(2 * math.pi))))

    def lwpolyline(self, vertices, closed, layer="0"):
        pairs = [(0, "LWPOLYLINE"), (8, layer), (90, str(len(vertices))), (70, "1" if closed else "0")]
        for v in vertices:
            pairs += [(10, num(v[0])), (20, num(v[1]))]
            if len(v) > 2 and v[2] != 0:
                pairs.append((42, num(v[2])))
        self.entities.append(self.groups(*pairs))

    def text(self, at, height, value, layer="TEXT"):
        self.entities.append(self.groups(
            (0, "TEXT"), (8, layer), (10, num(at[0])), (20, num(at[1])), (30, "0.0"), (40, num(height)),
            (1, value)))

    def block(self, name, body):
        self.blocks.append(self.groups((0, "BLOCK"), (8, "0"), (2, name), (70, "0"), (10, "0.0"),
                                       (20, "0.0"), (30, "0.0"), (3, name)) + "".join(body)
                           + self.groups((0, "ENDBLK"), (8, "0")))

    def insert(self, name, at, rotation=0.0, scale=(1.0, 1.0), layer="0"):
        self.entities.append(self.groups(
            (0, "INSERT"), (8, layer), (2, name), (10, num(at[0])), (20, num(at[1])), (30, "0.0"),
            (41, num(scale[0])), (42, num(scale[1])), (50, num(rotation))))

    def write(self, name, comment):
        text = self.groups((999, comment))
        text += self.groups((0, "SECTION"), (2, "HEADER"), (9, "$INSUNITS"), (70, str(self.units)),
                            (0, "ENDSEC"))
        if self.blocks:
            text += self.groups((0, "SECTION"), (2, "BLOCKS")) + "".join(self.blocks) + self.groups((0, "ENDSEC"))
        text += self.groups((0, "SECTION"), (2, "ENTITIES")) + "".join(self.entities) + self.groups((0, "ENDSEC"))
        text += self.groups((0, "EOF"))
        with open(os.path.join(OUT, name), "w", newline="\n") as f:
            f.write(text)


def floor_plan():
    """A 12 m x 8 m flat: living room on the left, two rooms on the right,
    doors drawn open (leaf and swing), columns as circles."""
    d = Dxf(units=6)  # metres
    d.lwpolyline([(0, 0), (12, 0), (12, 8), (0, 8)], closed=True, layer="WALLS")
    # Wall between living room and the right side, with a 0.9 m door opening.
    d.line((7, 0), (7, 3), "WALLS")
    d.line((7, 3.9), (7, 8), "WALLS")
    # Wall between the two right rooms, with a door opening.
    d.line((7, 4.5), (9, 4.5), "WALLS")
    d.line((9.9, 4.5), (12, 4.5), "WALLS")
    # Door 1: hinge at (7, 3), leaf into the lower right room, swing to the jamb.
    d.line((7, 3), (7.9, 3), "DOORS")
    d.arc((7, 3), 0.9, 0, 90, "DOORS")
    # Door 2: hinge at (9.9, 4.5), leaf down, swing from the other jamb.
    d.line((9.9, 4.5), (9.9, 3.6), "DOORS")
    d.arc((9.9, 4.5), 0.9, 180, 270, "DOORS")
    # Columns: two free-standing in the living room, one where the walls meet.
    d.circle((2.5, 2.5), 0.2, "COLUMNS")
    d.circle((4.5, 5.5), 0.2, "COLUMNS")
    d.circle((7, 4.5), 0.25, "COLUMNS")
    d.text((2, 7), 0.3, "LIVING")
    d.text((9, 2), 0.3, "KITCHEN")
    d.text((9, 6.5), 0.3, "BEDROOM")
    d.write("floor_plan.dxf", "floor plan: rooms, doors as arcs, columns as circles")


def gasket():
    """A 100 mm square flange gasket with rounded corners, a bore and four
    bolt holes inserted from one block."""
    d = Dxf(units=4)  # millimetres
    r = 10.0
    # Outline anticlockwise; each corner is a quarter arc (bulge on its first vertex).
    d.lwpolyline([(-50 + r, -50), (50 - r, -50, QUARTER), (50, -50 + r), (50, 50 - r, QUARTER),
                  (50 - r, 50), (-50 + r, 50, QUARTER), (-50, 50 - r), (-50, -50 + r, QUARTER)],
                 closed=True, layer="OUTLINE")
    d.circle((0, 0), 30, "OUTLINE")
    hole = []
    d.circle((0, 0), 5, out=hole)
    d.block("BOLT_HOLE", hole)
    for k, (x, y) in enumerate([(35, 35), (-35, 35), (-35, -35), (35, -35)]):
        d.insert("BOLT_HOLE", (x, y), rotation=90 * k, layer="HOLES")
    d.write("gasket.dxf", "gasket: rounded square flange, bore, four bolt holes (block inserts)")


def slotted_part():
    """A 120 mm x 60 mm plate with a slot of lines and arcs, the same slot
    as a bulged polyline, an elliptic hole and two round holes."""
    d = Dxf(units=4)
    for p, q in [((0, 0), (120, 0)), ((120, 0), (120, 60)), ((120, 60), (0, 60)), ((0, 60), (0, 0))]:
        d.line(p, q, "OUTLINE")
    # Slot of two lines and two half-circle arcs.
    d.line((20, 25), (50, 25), "SLOTS")
    d.arc((50, 30), 5, -90, 90, "SLOTS")
    d.line((50, 35), (20, 35), "SLOTS")
    d.arc((20, 30), 5, 90, 270, "SLOTS")
    # The same slot as one closed polyline whose ends are bulge-1 half circles.
    d.lwpolyline([(70, 25), (100, 25, 1.0), (100, 35), (70, 35, 1.0)], closed=True, layer="SLOTS")
    d.ellipse((60, 48), (8, 0), 0.5, "HOLES")
    d.circle((10, 10), 3, "HOLES")
    d.circle((110, 10), 3, "HOLES")
    d.write("slotted_part.dxf", "slotted part: slots of lines and arcs, an elliptic hole, round holes")


if __name__ == "__main__":
    floor_plan()
    gasket()
    slotted_part()
