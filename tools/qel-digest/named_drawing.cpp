#include "named_drawing.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "drawing_file.h"
#include "qel/kernel/kernel.h"

namespace qel_digest {
namespace {

using qel_regions::Drawing;
using Pt = qel::CVec2<double>;
using Rng = std::mt19937;

constexpr long kMaxCount = 1000000;

void Line(Drawing& d, double x0, double y0, double x1, double y1) {
  d.AddCurve(new qel::CLine2d(Pt(x0, y0), Pt(x1, y1)));
}

// The four sides of the box, anticlockwise from the lower left corner.
void Rectangle(Drawing& d, double x0, double y0, double x1, double y1) {
  Line(d, x0, y0, x1, y0);
  Line(d, x1, y0, x1, y1);
  Line(d, x1, y1, x0, y1);
  Line(d, x0, y1, x0, y0);
}

double Uniform(Rng& rng, double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); }

void Grid(Drawing& d, long k) {
  for (long i = 0; i < k; ++i) {
    const double u = static_cast<double>(i);
    Line(d, -0.5, u, k - 0.5, u);
    Line(d, u, -0.5, u, k - 0.5);
  }
}

// Segments of length 0.5 to 3 at random places and angles, in a square whose
// area grows with n, so that a segment meets about as many others at every
// size.
void Segments(Drawing& d, long n, Rng& rng) {
  const double side = std::sqrt(static_cast<double>(n));
  for (long i = 0; i < n; ++i) {
    const double x = Uniform(rng, 0.0, side);
    const double y = Uniform(rng, 0.0, side);
    const double l = Uniform(rng, 0.5, 3.0);
    const double w = Uniform(rng, 0.0, 2 * qel::kPi);
    Line(d, x, y, x + l * std::cos(w), y + l * std::sin(w));
  }
}

// Circles of radius 0.3 to 1.5 at random places in a square whose area grows
// with n.
void Circles(Drawing& d, long n, Rng& rng) {
  const double side = 2.0 * std::sqrt(static_cast<double>(n));
  for (long i = 0; i < n; ++i) {
    const double x = Uniform(rng, 0.0, side);
    const double y = Uniform(rng, 0.0, side);
    d.AddCurve(new qel::CArc2d(Pt(x, y), Uniform(rng, 0.3, 1.5)));
  }
}

// Ends of the rooms along one axis: widths of 3 to 6 units.
std::vector<double> RoomEdges(long n, Rng& rng) {
  std::vector<double> edges{0.0};
  for (long i = 0; i < n; ++i) edges.push_back(edges.back() + std::round(Uniform(rng, 3.0, 6.0) * 10.0) / 10.0);
  return edges;
}

// Walls drawn as pairs of lines that run through (the plan is not trimmed,
// so wall crossings leave small squares); each room has a door in its lower
// wall (leaf and quarter swing touching the wall), rooms along the outside
// a window (jambs and glass inside the outer wall), and some rooms a table
// with chairs or a desk standing free.
void FloorPlan(Drawing& d, long n, Rng& rng) {
  constexpr double kWall = 0.2, kOuter = 0.3, kDoor = 0.9;
  const std::vector<double> xs = RoomEdges(n, rng), ys = RoomEdges(n, rng);
  const double w = xs.back(), h = ys.back();
  Rectangle(d, -kOuter, -kOuter, w + kOuter, h + kOuter);
  Rectangle(d, 0, 0, w, h);
  for (long i = 1; i < n; ++i) {
    for (double s : {-0.5 * kWall, 0.5 * kWall}) {
      Line(d, xs[i] + s, 0, xs[i] + s, h);
      Line(d, 0, ys[i] + s, w, ys[i] + s);
    }
  }
  for (long j = 0; j < n; ++j) {
    for (long i = 0; i < n; ++i) {
      const double left = xs[i] + (i > 0 ? 0.5 * kWall : 0.0), right = xs[i + 1] - (i + 1 < n ? 0.5 * kWall : 0.0);
      const double bottom = ys[j] + (j > 0 ? 0.5 * kWall : 0.0), top = ys[j + 1] - (j + 1 < n ? 0.5 * kWall : 0.0);
      if (j > 0) {
        const double hinge = left + Uniform(rng, 0.3, right - left - kDoor - 0.3);
        Line(d, hinge, bottom, hinge, bottom + kDoor);
        d.AddCurve(new qel::CArc2d(Pt(hinge, bottom), kDoor, 0.0, 0.5 * qel::kPi));
      }
      if (j == 0 || j + 1 == n) {
        const double y0 = j == 0 ? -kOuter : h, y1 = j == 0 ? 0.0 : h + kOuter;
        const double a = left + 0.25 * (right - left), b = right - 0.25 * (right - left);
        Line(d, a, y0, a, y1);
        Line(d, b, y0, b, y1);
        Line(d, a, 0.5 * (y0 + y1), b, 0.5 * (y0 + y1));
      }
      const double cx = 0.5 * (left + right), cy = 0.5 * (bottom + top) + 0.4;
      const double pick = Uniform(rng, 0.0, 1.0);
      if (pick < 0.4) {
        const double r = Uniform(rng, 0.4, 0.6);
        d.AddCurve(new qel::CArc2d(Pt(cx, cy), r));
        for (int k = 0; k < 4; ++k) {
          const double a = 0.5 * qel::kPi * k + 0.25 * qel::kPi;
          d.AddCurve(new qel::CArc2d(Pt(cx + (r + 0.15) * std::cos(a), cy + (r + 0.15) * std::sin(a)), 0.22));
        }
      } else if (pick < 0.7) {
        Rectangle(d, cx - 0.7, cy - 0.35, cx + 0.7, cy + 0.35);
      }
    }
  }
}

// Curves crowded into a small square, half of their numbers on a lattice of
// half units, so that ends meet, curves overlap and circles touch.
void Mix(Drawing& d, long n, Rng& rng) {
  const double side = std::max(3.0, 1.5 * std::sqrt(static_cast<double>(n)));
  const auto coord = [&](double lo, double hi) {
    const double v = Uniform(rng, lo, hi);
    return Uniform(rng, 0.0, 1.0) < 0.5 ? std::round(v * 2.0) / 2.0 : v;
  };
  for (long i = 0; i < n; ++i) {
    const double kind = Uniform(rng, 0.0, 1.0);
    const double x = coord(0.0, side), y = coord(0.0, side);
    if (kind < 0.45) {
      Line(d, x, y, coord(0.0, side), coord(0.0, side));
    } else if (kind < 0.65) {
      d.AddCurve(new qel::CArc2d(Pt(x, y), coord(0.5, 2.0)));
    } else if (kind < 0.9) {
      const double a0 = coord(0.0, 4.0) * 0.5 * qel::kPi, a1 = a0 + coord(0.25, 3.5) * 0.5 * qel::kPi;
      d.AddCurve(new qel::CArc2d(Pt(x, y), coord(0.5, 2.0), a0, a1));
    } else {
      const double w = Uniform(rng, 0.0, qel::kPi), a = coord(0.5, 2.0);
      const double p0 = Uniform(rng, 0.0, 2 * qel::kPi), p1 = p0 + Uniform(rng, 0.5, 2 * qel::kPi);
      d.AddCurve(new qel::CEllipArc2d(Pt(x, y), Pt(a * std::cos(w), a * std::sin(w)), Uniform(rng, 0.3, 1.0), p0, p1));
    }
  }
}

}  // namespace

bool MakeNamedDrawing(const std::string& name, uint64_t seed, Drawing& drawing, std::string& error) {
  const size_t dash = name.rfind('-');
  char* end = nullptr;
  const long count = dash == std::string::npos ? -1 : std::strtol(name.c_str() + dash + 1, &end, 10);
  if (dash == std::string::npos || end == name.c_str() + dash + 1 || *end != '\0' || count < 1 || count > kMaxCount) {
    error = "'" + name + "' is no drawing name (KIND-COUNT)";
    return false;
  }
  const std::string kind = name.substr(0, dash);
  const auto rng = [seed](uint64_t fallback) { return Rng(static_cast<Rng::result_type>(seed ? seed : fallback)); };
  drawing.format = "generated";
  if (kind == "grid") {
    Grid(drawing, count);
  } else if (kind == "segments") {
    Rng r = rng(2024);
    Segments(drawing, count, r);
  } else if (kind == "circles") {
    Rng r = rng(7);
    Circles(drawing, count, r);
  } else if (kind == "floorplan") {
    Rng r = rng(1);
    FloorPlan(drawing, count, r);
  } else if (kind == "mix") {
    Rng r = rng(1);
    Mix(drawing, count, r);
  } else {
    error = "unknown drawing kind '" + kind + "' (grid, segments, circles, floorplan, mix)";
    return false;
  }
  return true;
}

bool LoadDrawing(const std::string& source, uint64_t seed, Drawing& drawing, std::string& error) {
  struct stat st;
  if (stat(source.c_str(), &st) != 0) return MakeNamedDrawing(source, seed, drawing, error);
  qel_regions::ReadError why;
  if (qel_regions::ReadDrawingFile(source, drawing, why)) return true;
  error = source + ": " + why.Text();
  return false;
}

}  // namespace qel_digest
