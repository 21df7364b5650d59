/*
 * Turns polygons into lines of text and feeds them to a SHA-1, so that comparing two results comes
 * down to comparing two hashes. AddPolygons walks polygons, loops and coedges in order, Curve
 * writes one line per coedge, and Emit sends each line to the hash and to the optional listing.
 * HexDigest ends the hash, so every Section and AddPolygons call has to come before it.
 */
#include "region_digest.h"

#include <cstdio>
#include <ostream>

#include "qel/kernel/kernel.h"

namespace qel_digest {
namespace {

// 17 significant digits: every double reads back as itself, so equal text
// means equal numbers (and -0 stays apart from 0).
std::string Num(double v) {
  // The longest finite result has 24 characters (sign, 17 digits, point, e-308), so 40 leaves
  // room.
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

std::string Point(const qel::CVec2<double>& p) { return Num(p.x) + " " + Num(p.y); }

}  // namespace

void RegionDigest::Emit(const std::string& line) {
  sha_.Update(line);
  // The newline is hashed too, so moving text from one line to the next changes the digest.
  sha_.Update("\n");
  if (listing_) *listing_ << line << '\n';
}

void RegionDigest::Section(const std::string& heading) { Emit("== " + heading); }

void RegionDigest::Curve(const qel::CCurve2d* curve) {
  if (!curve) {
    Emit("   null");
    return;
  }
  std::string line = "   t " + Num(curve->StartT()) + " " + Num(curve->EndT()) + " from " + Point(curve->StartPoint()) +
                     " to " + Point(curve->EndPoint());
  switch (curve->Type()) {
    case qel::kCurveLine:
      line = "   line" + line;
      break;
    case qel::kCurveArc: {
      const auto* arc = static_cast<const qel::CArc2d*>(curve);
      line = "   arc" + line + " centre " + Point(arc->Center()) + " radius " + Num(arc->Radius()) + " angles " +
             Num(arc->StartAngle()) + " " + Num(arc->EndAngle()) + " sense " + std::to_string(arc->Sense());
      break;
    }
    case qel::kCurveEllipArc: {
      const auto* ell = static_cast<const qel::CEllipArc2d*>(curve);
      line = "   ellipse" + line + " centre " + Point(ell->Center()) + " major " + Point(ell->MajorAxis()) + " ratio " +
             Num(ell->Ratio()) + " params " + Num(ell->StartParam()) + " " + Num(ell->EndParam()) + " sense " +
             std::to_string(ell->Sense());
      break;
    }
    default:
      // Other kinds add just their type number to the range and ends.
      line = "   type " + std::to_string(curve->Type()) + line;
      break;
  }
  Emit(line);
}

void RegionDigest::AddPolygons(const std::vector<qel::CPolygon*>& polygons) {
  for (size_t i = 0; i < polygons.size(); ++i) {
    const qel::CPolygon* polygon = polygons[i];
    if (!polygon) {
      Emit("polygon " + std::to_string(i) + " null");
      continue;
    }
    Emit("polygon " + std::to_string(i) + " loops " + std::to_string(polygon->LoopCount()));
    for (int l = 0; l < polygon->LoopCount(); ++l) {
      const qel::CLoop* loop = polygon->GetLoop(l);
      // A null loop is written with 0 coedges, like an empty one.
      const int n = loop ? loop->CoedgeCount() : 0;
      Emit("  loop " + std::to_string(l) + " coedges " + std::to_string(n));
      for (int c = 0; c < n; ++c) {
        const qel::CCoedge* coedge = loop->GetCoedge(c);
        // A missing coedge or curve still gets its line, which keeps the lines in step with the
        // count above.
        Curve(coedge ? coedge->GetCurve() : nullptr);
      }
    }
  }
}

}  // namespace qel_digest
