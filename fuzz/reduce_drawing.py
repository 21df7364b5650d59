#!/usr/bin/env python3
"""Reduces a drawing that qel_check_drawing finds at fault: drops curves one
at a time while the same kind of fault remains (numbers in the message do
not count), and writes the smallest drawing to DRAWING.min.

    fuzz/reduce_drawing.py CHECKER DRAWING [TOLERANCE]

A fuzz finding prints the graph's curves as "--- drawing now (tolerance T)
---"; save those lines as DRAWING and pass T.  A "# pick X Y" line (from
the finding's program) stays in every trial, for qel_check_drawing to pick
there.  "# search" lines (searches of the curves above them) stay in place
and are dropped like curves when the fault remains without them."""
import re
import subprocess
import sys

checker, src = sys.argv[1], sys.argv[2]
tol = sys.argv[3] if len(sys.argv) > 3 else "0.001"
scratch = src + ".try"


def kind(message):
    return re.sub(r"[0-9]+(\.[0-9e+-]+)?", "N", re.sub(r"\(.*\)", "", message)).strip()


def check(lines):
    with open(scratch, "w") as f:
        f.write("\n".join(picks + lines) + "\n")
    try:
        out = subprocess.run([checker, scratch, tol], capture_output=True, text=True, timeout=30).stdout
    except subprocess.TimeoutExpired:
        return "timeout"
    return out.splitlines()[0] if out else "crash"


text = open(src).read().splitlines()
picks = [l.strip() for l in text if re.match(r"\s*# pick ", l)]
lines = [l for l in text if l.strip() and (not l.lstrip().startswith("#") or re.match(r"\s*# search\b", l))]
first = check(lines)
if first.startswith("ok"):
    print(first)
    sys.exit(0)
want = kind(first)
changed = True
while changed:
    changed = False
    i = 0
    while i < len(lines):
        trial = lines[:i] + lines[i + 1:]
        if trial and kind(check(trial)) == want:
            lines, changed = trial, True
        else:
            i += 1
with open(src + ".min", "w") as f:
    f.write("# tolerance %s\n" % tol + "\n".join(picks + lines) + "\n")
print(check(lines))
