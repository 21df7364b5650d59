"""Reads a drawing, finds every region and plots them (matplotlib, when it
is installed; otherwise it prints them).

    PYTHONPATH=build/python python3 examples/plot_regions.py examples/floor_plan.dxf
"""
import sys

import qel


def main(path):
    graph = qel.read_dxf(path)
    regions = graph.regions()
    print(f"{path}: {len(graph)} curves, {len(regions)} regions")
    try:
        import matplotlib.pyplot as plt
        from matplotlib.patches import PathPatch
        from matplotlib.path import Path
    except ImportError:
        for i, r in enumerate(regions):
            print(f"  region {i}: area {r.area:.6g}, {len(r.holes)} holes")
        return
    fig, ax = plt.subplots()
    for i, region in enumerate(regions):
        vertices, codes = [], []
        for loop in [region.outline] + list(region.holes):
            pts = [tuple(p) for p in loop.points(1e-3)]
            vertices += pts
            codes += [Path.MOVETO] + [Path.LINETO] * (len(pts) - 2) + [Path.CLOSEPOLY]
        ax.add_patch(PathPatch(Path(vertices, codes), facecolor=f"C{i % 10}", alpha=0.6, lw=0.5))
    ax.autoscale_view()
    ax.set_aspect("equal")
    out = path.rsplit(".", 1)[0] + "_regions.png"
    fig.savefig(out, dpi=150)
    print("wrote", out)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "examples/floor_plan.dxf")
