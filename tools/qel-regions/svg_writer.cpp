#include "svg_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "qel/kernel/arc2d.h"
#include "qel/kernel/coedge_list.h"
#include "qel/kernel/constants.h"
#include "qel/kernel/ellip_arc2d.h"

namespace qel_regions {

namespace {

using qel::CVec2;

using qel::kPi;
// Turn of the colour wheel between one region and the next (the golden
// angle), so that neighbours rarely look alike.
constexpr double kHueStep = 137.50776405003785;
// Radius of a pick-point marker, in pixels.
constexpr double kPickRadius = 6.0;
// Radius of the circle marking a leak, in pixels.
constexpr double kLeakRadius = 5.0;
// Picks this far outside the drawing, as a share of its extent, widen the
// view to hold them; picks further out are drawn at the edge, with an
// arrow towards them, so that the drawing keeps its size.
constexpr double kPickReach = 0.25;
// Length of the arrow pointing at a pick beyond the view, in pixels.
constexpr double kArrowLength = 14.0;
// Height of the legend band below the drawing, in pixels.
constexpr double kLegendHeight = 36.0;
// The scale bar is at most this share of the picture's width.
constexpr double kScaleBarShare = 0.25;

// Drawing coordinates to picture pixels, y flipped.
class View {
 public:
  explicit View(const qel::CBox2<double>& box) : box_(box) {
    const double extent = std::max(box.Width(), box.Height());
    scale_ = extent > 0.0 ? kSvgSize / extent : 1.0;
  }
  double Width() const { return box_.Width() * scale_ + 2.0 * kSvgMargin; }
  double Height() const { return box_.Height() * scale_ + 2.0 * kSvgMargin; }
  bool Holds(const CVec2<double>& p) const { return box_.Contains(p); }
  double Scale() const { return scale_; }
  double X(const CVec2<double>& p) const { return (p.x - box_.minX) * scale_ + kSvgMargin; }
  double Y(const CVec2<double>& p) const { return (box_.maxY - p.y) * scale_ + kSvgMargin; }
  std::string At(const CVec2<double>& p) const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f %.3f", X(p), Y(p));
    return buf;
  }

 private:
  qel::CBox2<double> box_;
  double scale_ = 1.0;
};

std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", v);
  return buf;
}

// Pieces of at most half a turn, so that every SVG arc is the small one.
int HalfTurnPieces(double span) { return std::max(1, static_cast<int>(std::ceil(span / kPi - 1e-9))); }

// Path commands that continue from the curve's start point to its end.
std::string Segment(const qel::CCurve2d* c, const View& view) {
  std::string d;
  switch (c->Type()) {
    case qel::kCurveArc: {
      const auto* a = static_cast<const qel::CArc2d*>(c);
      const double span = (a->EndT() - a->StartT()) / a->Radius();
      const int n = HalfTurnPieces(span);
      // On the flipped picture an anticlockwise arc still looks
      // anticlockwise, which SVG calls sweep 0.
      const std::string head = " A " + Num(a->Radius() * view.Scale()) + " " + Num(a->Radius() * view.Scale()) +
                               " 0 0 " + (a->IsCCW() ? "0 " : "1 ");
      for (int k = 1; k <= n; ++k) d += head + view.At(c->GetPoint(c->StartT() + (c->EndT() - c->StartT()) * k / n));
      return d;
    }
    case qel::kCurveEllipArc: {
      const auto* e = static_cast<const qel::CEllipArc2d*>(c);
      const double span = (e->EndT() - e->StartT()) / e->MajorRadius();
      const int n = HalfTurnPieces(span);
      const double rotation = -std::atan2(e->MajorDir().y, e->MajorDir().x) * 180.0 / kPi;
      const std::string head = " A " + Num(e->MajorRadius() * view.Scale()) + " " +
                               Num(e->MinorRadius() * view.Scale()) + " " + Num(rotation) + " 0 " +
                               (e->IsCCW() ? "0 " : "1 ");
      for (int k = 1; k <= n; ++k) d += head + view.At(c->GetPoint(c->StartT() + (c->EndT() - c->StartT()) * k / n));
      return d;
    }
    default:
      return " L " + view.At(c->EndPoint());
  }
}

std::string LoopPath(const qel::CLoop* loop, const View& view) {
  std::string d;
  for (int i = 0; i < loop->CoedgeCount(); ++i) {
    const qel::CCoedge* ce = loop->GetCoedge(i);
    const qel::CCurve2d* c = ce ? ce->GetCurve() : nullptr;
    if (!c) continue;
    if (d.empty()) d = "M " + view.At(c->StartPoint());
    d += Segment(c, view);
  }
  return d.empty() ? d : d + " Z ";
}

std::string Hex(double r, double g, double b) {
  char buf[8];
  auto byte = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", byte(r), byte(g), byte(b));
  return buf;
}

// A colour of the given hue (degrees), saturation and lightness (0..1).
std::string Hsl(double hue, double s, double l) {
  const double c = (1.0 - std::fabs(2.0 * l - 1.0)) * s;
  const double h = std::fmod(hue, 360.0) / 60.0;
  const double x = c * (1.0 - std::fabs(std::fmod(h, 2.0) - 1.0));
  double r = 0, g = 0, b = 0;
  if (h < 1) r = c, g = x;
  else if (h < 2) r = x, g = c;
  else if (h < 3) g = c, b = x;
  else if (h < 4) g = x, b = c;
  else if (h < 5) r = x, b = c;
  else r = c, b = x;
  const double m = l - c / 2.0;
  return Hex(r + m, g + m, b + m);
}

// The longest 1, 2 or 5 times a power of ten that is at most `limit`.
double RoundLength(double limit) {
  const double unit = std::pow(10.0, std::floor(std::log10(limit)));
  for (double m : {5.0, 2.0}) {
    if (m * unit <= limit) return m * unit;
  }
  return unit;
}

std::string Short(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// A pick's marker: a green circle where a region was found, a red cross
// where none was.
void PickMarker(std::ostream& os, const PickOutcome& pick, double x, double y) {
  const std::string title = "<title>pick (" + Short(pick.point.x) + ", " + Short(pick.point.y) + "): " +
                            (pick.region >= 0 ? "region " + std::to_string(pick.region) : std::string("no region")) +
                            "</title>";
  if (pick.region >= 0) {
    os << "<circle class=\"pick found\" cx=\"" << Num(x) << "\" cy=\"" << Num(y) << "\" r=\"" << Num(kPickRadius)
       << "\" stroke=\"#00a000\">" << title << "</circle>\n";
  } else {
    const double r = kPickRadius;
    os << "<path class=\"pick failed\" d=\"M " << Num(x - r) << " " << Num(y - r) << " L " << Num(x + r) << " "
       << Num(y + r) << " M " << Num(x - r) << " " << Num(y + r) << " L " << Num(x + r) << " " << Num(y - r)
       << "\" stroke=\"#d00000\">" << title << "</path>\n";
  }
}

}  // namespace

void WriteRegionsSvg(std::ostream& os, const Drawing& drawing, const RegionResult& result) {
  qel::CBox2<double> box = drawing.Box();
  for (const qel::CPolygon* p : result.polygons) {
    if (p) box.Extend(p->Box());
  }
  if (box.IsEmpty() || !box.IsFinite()) {
    box = qel::CBox2<double>();
    for (const PickOutcome& pick : result.picks) box.Extend(pick.point);
  } else {
    qel::CBox2<double> reach = box;
    reach.Inflate(kPickReach * std::max(std::max(box.Width(), box.Height()), 1.0));
    for (const PickOutcome& pick : result.picks) {
      if (reach.Contains(pick.point)) box.Extend(pick.point);
    }
  }
  if (box.IsEmpty() || !box.IsFinite()) box = qel::CBox2<double>(0.0, 0.0, 1.0, 1.0);
  const View view(box);
  const double width = view.Width(), height = view.Height() + kLegendHeight;

  os << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  os << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Num(width) << "\" height=\"" << Num(height)
     << "\" viewBox=\"0 0 " << Num(width) << " " << Num(height) << "\">\n";
  // Lines keep their width however far the picture is zoomed.
  os << "<style>path, circle, line { vector-effect: non-scaling-stroke; }</style>\n";
  os << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";

  os << "<g id=\"regions\" fill-rule=\"evenodd\" fill-opacity=\"0.55\" stroke-width=\"1.2\">\n";
  for (size_t r = 0; r < result.polygons.size(); ++r) {
    const qel::CPolygon* p = result.polygons[r];
    if (!p) continue;
    std::string d;
    for (int i = 0; i < p->LoopCount(); ++i) {
      if (const qel::CLoop* l = p->GetLoop(i)) d += LoopPath(l, view);
    }
    const double hue = std::fmod(static_cast<double>(r) * kHueStep, 360.0);
    os << "<path d=\"" << d << "\" fill=\"" << Hsl(hue, 0.65, 0.6) << "\" stroke=\"" << Hsl(hue, 0.7, 0.35)
       << "\"><title>region " << r << ", area " << p->Area() << "</title></path>\n";
  }
  os << "</g>\n";

  os << "<g id=\"input\" fill=\"none\" stroke=\"#808080\" stroke-width=\"0.6\">\n";
  for (const qel::CCurve2d* c : drawing.Curves()) {
    os << "<path d=\"M " << view.At(c->StartPoint()) << Segment(c, view) << "\"/>\n";
  }
  os << "</g>\n";

  if (!result.bridges.empty()) {
    os << "<g id=\"bridges\" fill=\"none\" stroke=\"#0050d0\" stroke-width=\"1\" stroke-dasharray=\"4 3\">\n";
    for (const BridgeOut& b : result.bridges) {
      os << "<path d=\"M " << view.At(b.from) << " L " << view.At(b.to) << "\"><title>bridge, width " << b.width
         << "</title></path>\n";
    }
    os << "</g>\n";
  }

  // Where regions leak: the failed picks' leaks, else the drawing's open ends.
  std::vector<FreeEndOut> leaks;
  for (const PickOutcome& pick : result.picks) leaks.insert(leaks.end(), pick.leaks.begin(), pick.leaks.end());
  for (const FreeEndOut& f : result.freeEnds) {
    if (!f.bridged && !f.spur) leaks.push_back(f);
  }
  if (!leaks.empty()) {
    os << "<g id=\"leaks\" fill=\"none\" stroke=\"#e00000\" stroke-width=\"1.2\" font-size=\"9\">\n";
    for (const FreeEndOut& f : leaks) {
      const double x = view.X(f.point), y = view.Y(f.point);
      const std::string width = f.hasNearest ? Num(f.gap) : std::string("open");
      os << "<circle cx=\"" << Num(x) << "\" cy=\"" << Num(y) << "\" r=\"" << Num(kLeakRadius) << "\"><title>leak, gap "
         << width << "</title></circle><text x=\"" << Num(x + kLeakRadius + 1) << "\" y=\"" << Num(y - kLeakRadius)
         << "\" fill=\"#e00000\" stroke=\"none\">" << width << "</text>\n";
    }
    os << "</g>\n";
  }

  os << "<g id=\"picks\" fill=\"none\" stroke-width=\"1.5\" font-size=\"10\">\n";
  for (const PickOutcome& pick : result.picks) {
    const double x = view.X(pick.point), y = view.Y(pick.point);
    if (view.Holds(pick.point)) {
      PickMarker(os, pick, x, y);
      continue;
    }
    // Beyond the view: the marker at the edge, an arrow pointing on to it.
    const double lo = kSvgMargin / 2.0;
    const double cx = std::clamp(x, lo, width - lo), cy = std::clamp(y, lo, view.Height() - lo);
    const double dx = x - cx, dy = y - cy, len = std::hypot(dx, dy);
    const double ux = len > 0.0 ? dx / len : 1.0, uy = len > 0.0 ? dy / len : 0.0;
    const double mx = cx - ux * (kArrowLength + kPickRadius), my = cy - uy * (kArrowLength + kPickRadius);
    PickMarker(os, pick, mx, my);
    os << "<path class=\"pick-arrow\" d=\"M " << Num(cx - ux * kArrowLength) << " " << Num(cy - uy * kArrowLength)
       << " L " << Num(cx) << " " << Num(cy) << " M " << Num(cx - ux * 5 - uy * 4) << " " << Num(cy - uy * 5 + ux * 4)
       << " L " << Num(cx) << " " << Num(cy) << " L " << Num(cx - ux * 5 + uy * 4) << " " << Num(cy - uy * 5 - ux * 4)
       << "\" stroke=\"#404040\"/>\n";
    const bool right = mx > width / 2.0;
    os << "<text x=\"" << Num(right ? mx - kPickRadius - 2 : mx + kPickRadius + 2) << "\" y=\"" << Num(my + 3)
       << "\" text-anchor=\"" << (right ? "end" : "start") << "\" fill=\"#404040\" stroke=\"none\">pick ("
       << Short(pick.point.x) << ", " << Short(pick.point.y) << ") outside the view</text>\n";
  }
  os << "</g>\n";

  // The legend below the drawing: what was found, with which distances,
  // and a scale bar in drawing units.
  const double base = view.Height() + kLegendHeight / 2.0;
  std::string facts = std::to_string(result.polygons.size()) +
                      (result.polygons.size() == 1 ? " region" : " regions") + ", tolerance " +
                      Short(result.tolerance);
  if (result.gap > 0.0) facts += ", gap size " + Short(result.gap);
  os << "<g id=\"legend\" font-size=\"12\" fill=\"#202020\">\n";
  os << "<text x=\"" << Num(kSvgMargin) << "\" y=\"" << Num(base + 4) << "\">" << facts << "</text>\n";
  const double bar = RoundLength(kScaleBarShare * (width - 2.0 * kSvgMargin) / view.Scale());
  const double barPx = bar * view.Scale(), right = width - kSvgMargin;
  os << "<path id=\"scale-bar\" d=\"M " << Num(right - barPx) << " " << Num(base - 4) << " V " << Num(base + 4)
     << " H " << Num(right) << " V " << Num(base - 4) << "\" fill=\"none\" stroke=\"#202020\" stroke-width=\"1.5\"/>\n";
  os << "<text x=\"" << Num(right - barPx / 2.0) << "\" y=\"" << Num(base - 7)
     << "\" text-anchor=\"middle\">" << Short(bar) << "</text>\n";
  os << "</g>\n</svg>\n";
}

}  // namespace qel_regions
