/*
 * Writes the search result as JSON by hand, straight to the stream, with separators put before
 * each element except the first. WriteRegionsJson gives the settings and input counts, then the
 * regions, then either the picks or the free ends depending on the mode. Loop prints a region's
 * outline or hole, joining the geometry from Edge with the origin that EdgeSources looks up. Text
 * passes through JsonString and real numbers through JsonNumber, which keep quotes, stray bytes
 * and non-finite values from breaking the syntax. Stream errors are not reported here, so the
 * caller has to test the stream.
 */
#include "json_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "qel/kernel/arc2d.h"
#include "qel/kernel/coedge.h"
#include "qel/kernel/coedge_list.h"
#include "qel/kernel/ellip_arc2d.h"
#include "qel/kernel/line2d.h"

namespace qel_regions {

namespace {

// Length of the UTF-8 sequence starting at s[i], or 0 when it is not one.
size_t Utf8Length(const std::string& s, size_t i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  size_t n = 0;
  if (c < 0x80) return 1;
  // Lead bytes C0 and C1 could only start overlong forms and those above F4 would pass U+10FFFF;
  // they match no branch and give 0, as does a lone continuation byte.
  if ((c & 0xE0) == 0xC0 && c >= 0xC2) n = 2;
  else if ((c & 0xF0) == 0xE0) n = 3;
  else if ((c & 0xF8) == 0xF0 && c <= 0xF4) n = 4;
  else return 0;
  // A sequence cut off by the end of the text is refused before its missing bytes are read.
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    // Continuation bytes have the form 10xxxxxx.
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  }
  return n;
}

std::string Point(const qel::CVec2<double>& p) { return "[" + JsonNumber(p.x) + ", " + JsonNumber(p.y) + "]"; }

std::string Bool(bool b) { return b ? "true" : "false"; }

// Returns either "null" or an object whose last character is its closing brace; Loop relies on
// that to insert further fields.
std::string Edge(const qel::CCurve2d* c) {
  if (!c) return "null";
  // Begins with a comma because it follows the type and shape fields in each of the forms below.
  const std::string ends = ", \"start\": " + Point(c->StartPoint()) + ", \"end\": " + Point(c->EndPoint());
  switch (c->Type()) {
    case qel::kCurveLine:
      return "{\"type\": \"line\"" + ends + "}";
    case qel::kCurveArc: {
      const auto* a = static_cast<const qel::CArc2d*>(c);
      return "{\"type\": \"arc\", \"center\": " + Point(a->Center()) + ", \"radius\": " + JsonNumber(a->Radius()) +
             ", \"start_angle\": " + JsonNumber(a->StartAngle()) + ", \"end_angle\": " + JsonNumber(a->EndAngle()) +
             ", \"ccw\": " + Bool(a->IsCCW()) + ends + "}";
    }
    case qel::kCurveEllipArc: {
      const auto* e = static_cast<const qel::CEllipArc2d*>(c);
      return "{\"type\": \"elliptic_arc\", \"center\": " + Point(e->Center()) +
             ", \"major_axis\": " + Point(e->MajorAxis()) + ", \"ratio\": " + JsonNumber(e->Ratio()) +
             ", \"start_param\": " + JsonNumber(e->StartParam()) + ", \"end_param\": " + JsonNumber(e->EndParam()) +
             ", \"ccw\": " + Bool(e->IsCCW()) + ends + "}";
    }
    default:
      // A curve of another type keeps its end points, so the loop can still be followed from edge
      // to edge.
      return "{\"type\": \"curve\"" + ends + "}";
  }
}

std::string FreeEndJson(const FreeEndOut& f, bool withKind) {
  std::string s = "{\"point\": " + Point(f.point);
  // Bridged outranks spur, and an end that is neither counts as a leak. Picks pass false, as their
  // list is already named "leaks".
  if (withKind) s += std::string(", \"kind\": ") + (f.bridged ? "\"bridged\"" : f.spur ? "\"spur\"" : "\"leak\"");
  if (f.hasNearest) {
    s += ", \"nearest\": " + Point(f.nearest) + ", \"gap\": " + JsonNumber(f.gap);
  } else {
    // Both keys stay present with null values, so readers find the same fields with or without a
    // neighbour.
    s += ", \"nearest\": null, \"gap\": null";
  }
  return s + "}";
}

// Where an edge came from, as JSON fields after its geometry: the DXF
// entity's handle and layer, or that a gap bridge made it.
class EdgeSources {
 public:
  // Keeps references only, so the drawing and the result must outlive this object.
  EdgeSources(const Drawing& drawing, const RegionResult& result) : drawing_(drawing), result_(result) {}
  // The result is a fragment that starts with a comma, or empty text when nothing is known, so it
  // can be inserted without further checks. The lookup goes by the coedge's address: it works only
  // with the very coedges the result's polygons hold.
  std::string Of(const qel::CCoedge* ce) const {
    const auto it = result_.edgeSources.find(ce);
    if (it == result_.edgeSources.end()) return "";
    // Tested before the curve index, so a bridge is reported as such whatever its index holds.
    if (it->second.bridge) return ", \"bridge\": true";
    const long i = it->second.curve;
    // The sign is tested first, because a negative index cast to size_t would become a huge
    // number.
    if (i < 0 || static_cast<size_t>(i) >= drawing_.Sources().size()) return "";
    const CurveSource& s = drawing_.Sources()[static_cast<size_t>(i)];
    std::string text = ", \"source\": {\"curve\": " + std::to_string(i);
    if (!s.handle.empty()) text += ", \"handle\": " + JsonString(s.handle);
    if (!s.layer.empty()) text += ", \"layer\": " + JsonString(s.layer);
    return text + "}";
  }

 private:
  const Drawing& drawing_;
  const RegionResult& result_;
};

void Loop(std::ostream& os, const qel::CLoop* loop, const char* indent, const EdgeSources& sources) {
  if (!loop) {
    os << "null";
    return;
  }
  os << "{\"area\": " << JsonNumber(loop->Area()) << ", \"perimeter\": " << JsonNumber(loop->Perimeter())
     << ", \"edges\": [";
  for (int i = 0; i < loop->CoedgeCount(); ++i) {
    const qel::CCoedge* ce = loop->GetCoedge(i);
    std::string edge = Edge(ce ? ce->GetCurve() : nullptr);
    // Puts the source inside the object just before its brace: an edge ending in "[1, 0]}" becomes
    // "[1, 0], "bridge": true}". The text "null" has no closing brace and is left as it is.
    if (ce && edge.size() > 1 && edge.back() == '}') edge.insert(edge.size() - 1, sources.Of(ce));
    os << (i ? ",\n" : "\n") << indent << "  " << edge;
  }
  os << "\n" << indent << "]}";
}

}  // namespace

std::string JsonNumber(double value) {
  if (!std::isfinite(value)) return "null";
  if (value == 0.0) return "0";  // also for -0
  // The longest shortest-form doubles, such as -2.2250738585072014e-308, take 24 characters, so 32
  // are enough.
  char buf[32];
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, res.ptr);
}

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const size_t n = Utf8Length(text, i);
    if (n == 0) {
      // Replaces a single byte and moves on by one, so reading picks up again at the next valid
      // character: two stray bytes give two replacements.
      out += "\\ufffd";
      ++i;
      continue;
    }
    if (n > 1) {
      // Multi-byte characters are copied unescaped, as JSON text may hold UTF-8 directly.
      out.append(text, i, n);
      i += n;
      continue;
    }
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
    ++i;
  }
  return out + "\"";
}

void WriteRegionsJson(std::ostream& os, const std::string& drawingPath, const Drawing& drawing,
                      const RegionResult& result) {
  os << "{\n";
  os << "  \"drawing\": " << JsonString(drawingPath) << ",\n";
  os << "  \"format\": " << JsonString(drawing.format) << ",\n";
  os << "  \"mode\": " << JsonString(ModeName(result.mode)) << ",\n";
  os << "  \"tolerance\": " << JsonNumber(result.tolerance) << ",\n";
  os << "  \"tolerance_from\": " << JsonString(result.toleranceFrom) << ",\n";
  // Both the gap and its bridges appear only when bridging was asked for, so readers must treat
  // these keys as optional.
  if (result.gap > 0.0) {
    os << "  \"gap\": " << JsonNumber(result.gap) << ",\n";
    os << "  \"bridges\": [";
    for (size_t i = 0; i < result.bridges.size(); ++i) {
      const BridgeOut& b = result.bridges[i];
      os << (i ? ",\n" : "\n") << "    {\"from\": " << Point(b.from) << ", \"to\": " << Point(b.to)
         << ", \"width\": " << JsonNumber(b.width) << ", \"to_free_end\": " << Bool(b.toFreeEnd) << "}";
    }
    os << (result.bridges.empty() ? "],\n" : "\n  ],\n");
  }
  os << "  \"complete\": " << (result.complete ? "true" : "false") << ",\n";
  os << "  \"input\": {\n";
  os << "    \"curves_read\": " << drawing.Curves().size() << ",\n";
  os << "    \"curves_added\": " << result.curvesAdded << ",\n";
  os << "    \"curves_rejected\": " << result.curvesRejected << ",\n";
  os << "    \"short_lines_dropped\": " << result.shortLinesDropped << ",\n";
  os << "    \"curves_on_other_layers\": " << result.curvesOnOtherLayers << ",\n";
  os << "    \"skipped\": " << drawing.SkippedCount() << ",\n";
  os << "    \"skipped_by_reason\": {";
  // The entries are walked without an index, so a flag tells whether a comma is due; it is reset
  // for the warnings below.
  bool first = true;
  for (const auto& entry : drawing.Skipped()) {
    os << (first ? "" : ", ") << JsonString(entry.first) << ": " << entry.second;
    first = false;
  }
  os << "},\n";
  os << "    \"warnings\": [";
  first = true;
  for (const std::string& w : drawing.Warnings()) {
    os << (first ? "" : ", ") << JsonString(w);
    first = false;
  }
  os << "]\n  },\n";

  const EdgeSources sources(drawing, result);
  os << "  \"regions\": [";
  for (size_t r = 0; r < result.polygons.size(); ++r) {
    const qel::CPolygon* p = result.polygons[r];
    os << (r ? ",\n" : "\n") << "    {\"index\": " << r;
    // A null polygon still takes up its place, which keeps the indices in step with the region
    // numbers of the picks.
    if (!p) {
      os << ", \"polygon\": null}";
      continue;
    }
    // Sums outline and holes, so a region with a hole has a longer perimeter than its outer loop
    // alone.
    double perimeter = 0.0;
    for (int i = 0; i < p->LoopCount(); ++i) {
      if (const qel::CLoop* l = p->GetLoop(i)) perimeter += l->Perimeter();
    }
    if (result.mode == SearchMode::kPick) {
      // The picks that found this region.
      os << ", \"picks\": [";
      bool first = true;
      for (size_t i = 0; i < result.picks.size(); ++i) {
        // Several picks may share a region, so the whole list is scanned for each one. Failed
        // picks hold a negative region and match none.
        if (result.picks[i].region != static_cast<int>(r)) continue;
        os << (first ? "" : ", ") << i;
        first = false;
      }
      os << "]";
    }
    // Loop 0 is the outline and the others are holes; the test keeps a polygon without loops from
    // reporting -1 holes.
    os << ", \"area\": " << JsonNumber(p->Area()) << ", \"perimeter\": " << JsonNumber(perimeter)
       << ", \"hole_count\": " << (p->LoopCount() > 0 ? p->LoopCount() - 1 : 0) << ",\n      \"outer\": ";
    Loop(os, p->GetLoop(0), "      ", sources);
    os << ",\n      \"holes\": [";
    for (int i = 1; i < p->LoopCount(); ++i) {
      os << (i > 1 ? ", " : "");
      Loop(os, p->GetLoop(i), "      ", sources);
    }
    os << "]}";
  }
  os << (result.polygons.empty() ? "]" : "\n  ]");
  // Pick mode lists the picks in their given order, so the numbers in a region's "picks" index
  // this array. The other modes list the free ends of the whole drawing instead.
  if (result.mode == SearchMode::kPick) {
    os << ",\n  \"picks\": [";
    for (size_t i = 0; i < result.picks.size(); ++i) {
      const PickOutcome& pick = result.picks[i];
      os << (i ? ", " : "") << "{\"point\": " << Point(pick.point)
         << ", \"region\": " << (pick.region >= 0 ? std::to_string(pick.region) : std::string("null"));
      if (!pick.hatch.empty()) {
        os << ", \"hatch\": [";
        for (size_t k = 0; k < pick.hatch.size(); ++k) os << (k ? ", " : "") << pick.hatch[k];
        os << "]";
      }
      // Leaks are given only for a pick without a region, where they help explain the failure.
      if (pick.region < 0) {
        os << ", \"leaks\": [";
        for (size_t k = 0; k < pick.leaks.size(); ++k) os << (k ? ", " : "") << FreeEndJson(pick.leaks[k], false);
        os << "]";
      }
      os << "}";
    }
    os << "]";
  } else {
    os << ",\n  \"free_ends\": [";
    for (size_t i = 0; i < result.freeEnds.size(); ++i) {
      os << (i ? ",\n    " : "\n    ") << FreeEndJson(result.freeEnds[i], true);
    }
    os << (result.freeEnds.empty() ? "]" : "\n  ]");
  }
  os << "\n}\n";
}

}  // namespace qel_regions
