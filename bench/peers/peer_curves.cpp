#include "peer_curves.h"

#include <algorithm>
#include <cmath>

#include "drawing.h"
#include "qel/kernel/kernel.h"

namespace qel_bench {
namespace {

using Pt = qel::CVec2<double>;

PeerPoint P(const Pt& p) { return {p.x, p.y}; }
bool Same(PeerPoint a, PeerPoint b) { return a.x == b.x && a.y == b.y; }

void AddSegment(PeerPoint a, PeerPoint b, std::vector<PeerCurve>& out) {
  if (Same(a, b)) return;
  PeerCurve c;
  c.p0 = a, c.p1 = b;
  out.push_back(c);
}

// Chords of `sweep` radians each keep within `tol` of a circle of radius r.
int ChordCount(double radius, double sweep, double tol) {
  const double step = tol < radius ? 2.0 * std::acos(1.0 - tol / radius) : 0.5 * qel::kPi;
  return std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / std::min(step, 0.5 * qel::kPi))));
}

void AddArc(const qel::CArc2d& arc, std::vector<PeerCurve>& out) {
  PeerCurve c;
  c.centre = P(arc.Center());
  c.radius = arc.Radius();
  if (arc.IsClosed()) {
    c.kind = PeerCurve::kCircle;
    out.push_back(c);
    return;
  }
  c.kind = PeerCurve::kArc;
  c.start = arc.StartAngle();
  c.sweep = arc.EndAngle() - arc.StartAngle();
  c.p0 = P(arc.StartPoint());
  c.p1 = P(arc.GetPoint(0.5 * (arc.StartT() + arc.EndT())));
  c.p2 = P(arc.EndPoint());
  // Collinear in doubles: no circle passes through the three points.
  const double turn = (c.p1.x - c.p0.x) * (c.p2.y - c.p0.y) - (c.p1.y - c.p0.y) * (c.p2.x - c.p0.x);
  if (Same(c.p0, c.p2) || turn == 0.0) {
    AddSegment(c.p0, c.p2, out);
    return;
  }
  out.push_back(c);
}

// The ellipse's chords: the curvature radius is at most major^2 / minor,
// so chords short enough for a circle of that radius stay within `tol`
// (the drawing refuses ellipses with no minor radius).
void AddEllipse(const qel::CEllipArc2d& e, double tol, std::vector<PeerCurve>& out) {
  const double a = e.MajorRadius(), b = e.MinorRadius();
  const double sweep = e.EndParam() - e.StartParam();
  const int n = ChordCount(a * a / b, sweep, tol);
  PeerPoint prev = P(e.PointAtEccentric(e.StartParam()));
  for (int i = 1; i <= n; ++i) {
    const PeerPoint next = i == n ? P(e.EndPoint()) : P(e.PointAtEccentric(e.StartParam() + sweep * i / n));
    AddSegment(prev, next, out);
    prev = next;
  }
}

}  // namespace

std::vector<PeerCurve> PeerCurves(const qel_regions::Drawing& drawing, double tol) {
  std::vector<PeerCurve> out;
  for (const qel::CCurve2d* c : drawing.Curves()) {
    switch (c->Type()) {
      case qel::kCurveLine:
        AddSegment(P(c->StartPoint()), P(c->EndPoint()), out);
        break;
      case qel::kCurveArc:
        AddArc(*static_cast<const qel::CArc2d*>(c), out);
        break;
      case qel::kCurveEllipArc:
        AddEllipse(*static_cast<const qel::CEllipArc2d*>(c), tol, out);
        break;
      default:
        AddSegment(P(c->StartPoint()), P(c->EndPoint()), out);
        break;
    }
  }
  return out;
}

bool AllSegments(const std::vector<PeerCurve>& curves) {
  return std::all_of(curves.begin(), curves.end(), [](const PeerCurve& c) { return c.kind == PeerCurve::kSegment; });
}

void Flatten(const PeerCurve& c, double tol, std::vector<PeerPoint>& points) {
  points.clear();
  if (c.kind == PeerCurve::kSegment) {
    points = {c.p0, c.p1};
    return;
  }
  const bool circle = c.kind == PeerCurve::kCircle;
  const double sweep = circle ? 2.0 * qel::kPi : c.sweep;
  // A ring needs three chords at least.
  const int n = std::max(circle ? 3 : 1, ChordCount(c.radius, sweep, tol));
  for (int i = 0; i <= n; ++i) {
    const double w = c.start + sweep * i / n;
    points.push_back({c.centre.x + c.radius * std::cos(w), c.centre.y + c.radius * std::sin(w)});
  }
  // The ends exactly where the curve's neighbours meet them.
  if (circle) {
    points.back() = points.front();
  } else {
    points.front() = c.p0;
    points.back() = c.p2;
  }
}

}  // namespace qel_bench
