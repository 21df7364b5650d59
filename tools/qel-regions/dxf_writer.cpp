/*
 * Builds a complete DXF drawing as text in memory and streams it in one go. WriteRegionsDxf draws
 * four shared handles first, then lets Tables, Blocks, Hatch, Polyline and Objects append to one
 * Out, whose counter numbers everything they write. The header goes to a second Out, filled last
 * because it must name the first unused handle, but it is streamed first. Hatch takes a loop's
 * curves from Curves and writes them with Edge, while polylines get their vertices from
 * LoopAsBulgePolyline. The order of calls is the order of sections in the drawing, so moving a
 * call moves its section.
 */
#include "dxf_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "loop_polyline.h"
#include "qel/kernel/arc2d.h"
#include "qel/kernel/coedge_list.h"
#include "qel/kernel/constants.h"
#include "qel/kernel/ellip_arc2d.h"

namespace qel_regions {

namespace {

using qel::CVec2;
using qel::kPi;

constexpr double kDegreesPerRadian = 180.0 / kPi;

// HATCH boundary path flags and edge types.
constexpr int kPathExternal = 1;
constexpr int kEdgeLine = 1;
constexpr int kEdgeArc = 2;
constexpr int kEdgeEllipse = 3;
// LWPOLYLINE flag.
constexpr int kPolylineClosed = 1;
// Colour of the regions' layer (green), of layer 0 (white on black).
constexpr int kRegionLayerColour = 3;
constexpr int kLayer0Colour = 7;

// Without a precision argument, to_chars gives the shortest text that reads back as the same
// double, and it ignores the locale, so the decimal sign stays a point. Infinities and NaN have no
// DXF spelling and become 0; negative zero also matches the test and loses its sign. The result is
// not null-terminated, hence the explicit end pointer.
std::string Number(double v) {
  if (!std::isfinite(v) || v == 0.0) return "0";
  char buf[32];
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

// An angle in degrees in [0, 360).
double Degrees(double radians) {
  // fmod keeps the sign of its argument, so -pi/2 gives -90 here and 270 after the correction.
  double d = std::fmod(radians * kDegreesPerRadian, 360.0);
  if (d < 0.0) d += 360.0;
  // Adding 360 to a tiny negative such as -1e-20 rounds to exactly 360, which would fall outside
  // the half-open range.
  return d >= 360.0 ? 0.0 : d;
}

// Collects group pairs and hands out handles.
class Out {
 public:
  // A group pair is two lines, the code and then its value. For a literal 0 the int overload is
  // the exact match, so G(70, 0) does not turn into a null string pointer.
  void G(int code, const std::string& value) { text_ += std::to_string(code) + "\n" + value + "\n"; }
  void G(int code, const char* value) { G(code, std::string(value)); }
  void G(int code, int value) { G(code, std::to_string(value)); }
  // Reals have a method of their own name because a double passed to G would convert to int and
  // lose its fraction.
  void N(int code, double value) { G(code, Number(value)); }
  // DXF keeps y ten codes above x, and z twenty above: P3 with code 10 writes groups 10, 20 and
  // 30.
  void P(int code, const CVec2<double>& p) {
    N(code, p.x);
    N(code + 10, p.y);
  }
  void P3(int code, const CVec2<double>& p) {
    P(code, p);
    N(code + 20, 0.0);
  }
  // Uses up the current number and returns it in hexadecimal, so the tenth handle is "A". Each
  // call yields a new handle; a caller that needs one twice must keep the string.
  std::string Handle() {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%lX", next_++);
    return buf;
  }
  // Looks at the counter without advancing it. Taken after the last Handle call, the value lies
  // above every handle given out, which is what the header's seed needs.
  std::string NextHandle() const {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%lX", next_);
    return buf;
  }

 const std::string& Text() const { return text_; }

 private:
  std::string text_;
  // Counting starts at 1 because "0" is written as the owner of objects that have none.
  unsigned long next_ = 1;
};

// Handles fixed before anything is written: the header names the seed,
// the tables and blocks point at each other.
struct Handles {
  std::string root, groups, modelRecord, paperRecord;
};

// Every entity opens alike: its type, a handle, its owner, the common
// subclass, paper space when it lies there, its layer and its own subclass.
void EntityHead(Out& o, const char* type, const std::string& owner, const std::string& layer, const char* subclass,
                bool paper = false) {
  // Group 0 starts a new object, so it has to come first. The caller adds the entity's own groups
  // straight after this head, before any other group 0.
  o.G(0, type);
  o.G(5, o.Handle());
  o.G(330, owner);
  o.G(100, "AcDbEntity");
  if (paper) o.G(67, 1);
  o.G(8, layer);
  o.G(100, subclass);
}

// Takes the seed as text because it writes to an Out other than the one that numbered the drawing.
// It must not draw handles itself: that second counter would repeat numbers already in use.
void Header(Out& o, const qel::CBox2<double>& box, const std::string& seed) {
  o.G(0, "SECTION");
  o.G(2, "HEADER");
  o.G(9, "$ACADVER");
  o.G(1, "AC1015");
  o.G(9, "$DWGCODEPAGE");
  o.G(3, "ANSI_1252");
  o.G(9, "$INSBASE");
  o.P3(10, CVec2<double>(0.0, 0.0));
  o.G(9, "$EXTMIN");
  o.P3(10, CVec2<double>(box.minX, box.minY));
  o.G(9, "$EXTMAX");
  o.P3(10, CVec2<double>(box.maxX, box.maxY));
  o.G(9, "$HANDSEED");
  o.G(5, seed);
  o.G(0, "ENDSEC");
  o.G(0, "SECTION");
  o.G(2, "CLASSES");
  o.G(0, "ENDSEC");
}

// A table and its records; `record` writes one record's own groups after
// its common ones.
template <typename Records>
void Table(Out& o, const char* name, int count, Records records, bool dimStyle = false) {
  // Drawn before the records are written, since each record names this handle as its owner.
  const std::string table = o.Handle();
  o.G(0, "TABLE");
  o.G(2, name);
  o.G(5, table);
  o.G(330, "0");
  o.G(100, "AcDbSymbolTable");
  // The count is given by the caller and is not checked against what `records` writes, so a record
  // added to a table needs its count raised too.
  o.G(70, count);
  if (dimStyle) o.G(100, "AcDbDimStyleTable");
  records(table);
  o.G(0, "ENDTAB");
}

void Record(Out& o, const char* type, const std::string& handle, const std::string& table, const char* subclass,
            bool dimStyle = false) {
  o.G(0, type);
  // DIMSTYLE is the exception among table records: its handle goes under group 105 instead of 5.
  o.G(dimStyle ? 105 : 5, handle);
  o.G(330, table);
  o.G(100, "AcDbSymbolTableRecord");
  o.G(100, subclass);
}

void Tables(Out& o, const qel::CBox2<double>& box, const std::string& layer, const Handles& h) {
  o.G(0, "SECTION");
  o.G(2, "TABLES");
  Table(o, "VPORT", 1, [&](const std::string& t) {
    Record(o, "VPORT", o.Handle(), t, "AcDbViewportTableRecord");
    o.G(2, "*Active");
    o.G(70, 0);
    o.P(10, CVec2<double>(0.0, 0.0));
    o.P(11, CVec2<double>(1.0, 1.0));
    // The view is centred on the middle of the regions' box.
    o.P(12, (box.Min() + box.Max()) * 0.5);
    o.P(13, CVec2<double>(0.0, 0.0));
    o.P(14, CVec2<double>(1.0, 1.0));
    o.P(15, CVec2<double>(1.0, 1.0));
    o.P3(16, CVec2<double>(0.0, 0.0));
    o.P3(17, CVec2<double>(0.0, 0.0));
    // View height is the larger side plus a tenth, plus one unit: a box 100 wide and 40 high gives
    // 111. The added unit keeps the height positive when the box is a single point.
    o.N(40, std::max(box.Height(), box.Width()) * 1.1 + 1.0);
    o.N(41, 1.5);
    o.N(42, 50.0);
    o.N(43, 0.0);
    o.N(44, 0.0);
    o.N(50, 0.0);
    o.N(51, 0.0);
    o.G(71, 0);
    o.G(72, 100);
    o.G(73, 1);
    o.G(74, 3);
    o.G(75, 0);
    o.G(76, 0);
    o.G(77, 0);
    o.G(78, 0);
  });
  Table(o, "LTYPE", 3, [&](const std::string& t) {
    for (const char* name : {"ByBlock", "ByLayer", "Continuous"}) {
      Record(o, "LTYPE", o.Handle(), t, "AcDbLinetypeTableRecord");
      o.G(2, name);
      o.G(70, 0);
      // Only "Continuous" starts with a C, so the two ByBlock and ByLayer records get an empty
      // description.
      o.G(3, name[0] == 'C' ? "Solid line" : "");
      o.G(72, 65);
      o.G(73, 0);
      o.N(40, 0.0);
    }
  });
  Table(o, "LAYER", 2, [&](const std::string& t) {
    // Layer 0 is listed because the block entities lie on it; the second layer carries the hatches
    // and polylines.
    const std::pair<std::string, int> layers[] = {{"0", kLayer0Colour}, {layer, kRegionLayerColour}};
    for (const auto& l : layers) {
      Record(o, "LAYER", o.Handle(), t, "AcDbLayerTableRecord");
      o.G(2, l.first);
      o.G(70, 0);
      o.G(62, l.second);
      o.G(6, "Continuous");
    }
  });
  Table(o, "STYLE", 1, [&](const std::string& t) {
    Record(o, "STYLE", o.Handle(), t, "AcDbTextStyleTableRecord");
    o.G(2, "Standard");
    o.G(70, 0);
    o.N(40, 0.0);
    o.N(41, 1.0);
    o.N(50, 0.0);
    o.G(71, 0);
    o.N(42, 2.5);
    o.G(3, "txt");
    o.G(4, "");
  });
  // A table without records is still written, with a count of zero.
  Table(o, "VIEW", 0, [](const std::string&) {});
  Table(o, "UCS", 0, [](const std::string&) {});
  Table(o, "APPID", 1, [&](const std::string& t) {
    Record(o, "APPID", o.Handle(), t, "AcDbRegAppTableRecord");
    o.G(2, "ACAD");
    o.G(70, 0);
  });
  // The flag is passed twice for two effects: Table adds the extra subclass marker, and Record
  // switches the handle's group code.
  Table(
      o, "DIMSTYLE", 1,
      [&](const std::string& t) {
        Record(o, "DIMSTYLE", o.Handle(), t, "AcDbDimStyleTableRecord", true);
        o.G(2, "Standard");
        o.G(70, 0);
      },
      true);
  Table(o, "BLOCK_RECORD", 2, [&](const std::string& t) {
    // These two records take the handles drawn in advance instead of new ones, because the blocks
    // and the region entities name them as owners.
    Record(o, "BLOCK_RECORD", h.modelRecord, t, "AcDbBlockTableRecord");
    o.G(2, "*Model_Space");
    Record(o, "BLOCK_RECORD", h.paperRecord, t, "AcDbBlockTableRecord");
    o.G(2, "*Paper_Space");
  });
  o.G(0, "ENDSEC");
}

void Blocks(Out& o, const Handles& h) {
  o.G(0, "SECTION");
  o.G(2, "BLOCKS");
  const std::pair<const char*, std::string> spaces[] = {{"*Model_Space", h.modelRecord},
                                                        {"*Paper_Space", h.paperRecord}};
  for (const auto& s : spaces) {
    // Index 1 skips the leading asterisk, leaving 'M' or 'P' to tell the two spaces apart.
    const bool paper = s.first[1] == 'P';
    EntityHead(o, "BLOCK", s.second, "0", "AcDbBlockBegin", paper);
    o.G(2, s.first);
    o.G(70, 0);
    o.P3(10, CVec2<double>(0.0, 0.0));
    o.G(3, s.first);
    o.G(1, "");
    // The end follows the beginning directly: the blocks hold nothing, and the regions' entities
    // go into the ENTITIES section with the model space record as owner.
    EntityHead(o, "ENDBLK", s.second, "0", "AcDbBlockEnd", paper);
  }
  o.G(0, "ENDSEC");
}

// One HATCH boundary edge.  A clockwise arc is stored with its angles
// mirrored in the x axis of its own frame (the reader negates them back)
// and its sense flag clear.
void Edge(Out& o, const qel::CCurve2d& c) {
  switch (c.Type()) {
    case qel::kCurveArc: {
      const auto& a = static_cast<const qel::CArc2d&>(c);
      // For a clockwise arc from 90 to 0 degrees the factor -1 gives -90 and 0, written as 270 and
      // 0 with flag 0.
      const double sense = a.IsCCW() ? 1.0 : -1.0;
      o.G(72, kEdgeArc);
      o.P(10, a.Center());
      o.N(40, a.Radius());
      // A full circle is written as 0 to 360 directly, since Degrees would fold 360 to 0 and leave
      // an edge of no extent.
      o.N(50, a.IsClosed() ? 0.0 : Degrees(sense * a.StartAngle()));
      o.N(51, a.IsClosed() ? 360.0 : Degrees(sense * a.EndAngle()));
      o.G(73, a.IsCCW() ? 1 : 0);
      return;
    }
    case qel::kCurveEllipArc: {
      // Ellipse edges take true angles from the major axis, not the
      // eccentric angles the curve runs by.
      const auto& e = static_cast<const qel::CEllipArc2d&>(c);
      const double sense = e.IsCCW() ? 1.0 : -1.0;
      // Scaling the sine by the axis ratio turns the eccentric angle into the true one, and atan2
      // keeps the quadrant. With ratio 0.5, 45 degrees becomes about 26.6, while multiples of 90
      // stay where they are.
      auto angle = [&](double phi) { return std::atan2(e.Ratio() * std::sin(phi), std::cos(phi)); };
      o.G(72, kEdgeEllipse);
      o.P(10, e.Center());
      o.P(11, e.MajorAxis());
      o.N(40, e.Ratio());
      o.N(50, e.IsClosed() ? 0.0 : Degrees(sense * angle(e.StartParam())));
      o.N(51, e.IsClosed() ? 360.0 : Degrees(sense * angle(e.EndParam())));
      o.G(73, e.IsCCW() ? 1 : 0);
      return;
    }
    // Lines have no case of their own: whatever is not one of the two arc types is written as the
    // segment between its end points.
    default:
      o.G(72, kEdgeLine);
      o.P(10, c.StartPoint());
      o.P(11, c.EndPoint());
  }
}

// The loop's curves, or none when any of them is missing or not finite.
std::vector<const qel::CCurve2d*> Curves(const qel::CLoop* loop) {
  std::vector<const qel::CCurve2d*> curves;
  if (!loop) return curves;
  for (int i = 0; i < loop->CoedgeCount(); ++i) {
    const qel::CCoedge* ce = loop->GetCoedge(i);
    const qel::CCurve2d* c = ce ? ce->GetCurve() : nullptr;
    // One unusable curve discards the whole loop, because a path lacking an edge would no longer
    // close. Callers see the same empty result as for a null loop.
    if (!c || !c->Box().IsFinite()) return {};
    curves.push_back(c);
  }
  return curves;
}

void Hatch(Out& o, const qel::CPolygon& p, const std::string& layer, const std::string& owner,
           const CVec2<double>* seed) {
  // All paths are collected before the first group is written: the path count precedes the paths,
  // and a missing outline must leave no half-written entity behind.
  std::vector<std::vector<const qel::CCurve2d*>> paths;
  for (int i = 0; i < p.LoopCount(); ++i) {
    std::vector<const qel::CCurve2d*> curves = Curves(p.GetLoop(i));
    if (curves.empty()) {
      if (i == 0) return;  // no outline, no region
      continue;
    }
    paths.push_back(std::move(curves));
  }
  EntityHead(o, "HATCH", owner, layer, "AcDbHatch");
  o.P3(10, CVec2<double>(0.0, 0.0));
  o.N(210, 0.0);
  o.N(220, 0.0);
  o.N(230, 1.0);
  o.G(2, "SOLID");
  o.G(70, 1);  // solid fill
  o.G(71, 0);  // not associative
  o.G(91, static_cast<int>(paths.size()));
  for (size_t k = 0; k < paths.size(); ++k) {
    // Path 0 is the outline, as an unusable first loop has already ended the function; unusable
    // holes are skipped and not counted.
    o.G(92, k == 0 ? kPathExternal : 0);
    o.G(93, static_cast<int>(paths[k].size()));
    for (const qel::CCurve2d* c : paths[k]) Edge(o, *c);
    // No source objects are listed for the path, in keeping with the non-associative flag above.
    o.G(97, 0);
  }
  o.G(75, 0);  // odd parity: holes stay open
  o.G(76, 1);
  o.G(98, 1);
  // The one seed point announced by group 98; without a pick, the outline's first point stands in.
  o.P(10, seed ? *seed : paths[0][0]->StartPoint());
}

void Polyline(Out& o, const std::vector<BulgeVertex>& vertices, const std::string& layer, const std::string& owner) {
  EntityHead(o, "LWPOLYLINE", owner, layer, "AcDbPolyline");
  o.G(90, static_cast<int>(vertices.size()));
  // The closed flag makes the last vertex's bulge apply to the segment back to the first, so the
  // first vertex is not repeated.
  o.G(70, kPolylineClosed);
  for (const BulgeVertex& v : vertices) {
    o.P(10, v.point);
    // A missing group 42 means a straight segment, so zero bulges can be left out.
    if (v.bulge != 0.0) o.N(42, v.bulge);
  }
}

// Writes the root dictionary with one entry, ACAD_GROUP, pointing to an empty dictionary. Each of
// the two names the other, which is why both handles are drawn before either is written.
void Objects(Out& o, const Handles& h) {
  o.G(0, "SECTION");
  o.G(2, "OBJECTS");
  o.G(0, "DICTIONARY");
  o.G(5, h.root);
  o.G(330, "0");
  o.G(100, "AcDbDictionary");
  o.G(281, 1);
  o.G(3, "ACAD_GROUP");
  o.G(350, h.groups);
  o.G(0, "DICTIONARY");
  o.G(5, h.groups);
  o.G(102, "{ACAD_REACTORS");
  o.G(330, h.root);
  o.G(102, "}");
  o.G(330, h.root);
  o.G(100, "AcDbDictionary");
  o.G(281, 1);
  o.G(0, "ENDSEC");
}

}  // namespace

std::string DxfLayerName(SearchMode mode) { return std::string("qel-") + ModeName(mode); }

void WriteRegionsDxf(std::ostream& os, const RegionResult& result, bool boundaries) {
  qel::CBox2<double> box;
  for (const qel::CPolygon* p : result.polygons) {
    if (p) box.Extend(p->Box());
  }
  // Without regions, or with extents that are not finite, the box shrinks to the origin so that
  // the header and the view still get usable numbers.
  if (box.IsEmpty() || !box.IsFinite()) box = qel::CBox2<double>(0.0, 0.0, 0.0, 0.0);
  const std::string layer = DxfLayerName(result.mode);
  // A picked region's hatch keeps its pick point as its seed.
  std::vector<const CVec2<double>*> seeds(result.polygons.size(), nullptr);
  for (const PickOutcome& pick : result.picks) {
    // The first pick in a region wins; later ones in the same region leave its seed alone. Indices
    // outside the polygon list, including the negative one of a failed pick, are passed over. The
    // stored pointers refer into `result` and are used only during this call.
    if (pick.region >= 0 && static_cast<size_t>(pick.region) < seeds.size() && !seeds[pick.region]) {
      seeds[pick.region] = &pick.point;
    }
  }

  // Everything after the header first, so that the header can name the
  // handle that follows the last one.
  Out o;
  Handles h;
  h.root = o.Handle();
  h.groups = o.Handle();
  h.modelRecord = o.Handle();
  h.paperRecord = o.Handle();
  Tables(o, box, layer, h);
  Blocks(o, h);
  o.G(0, "SECTION");
  o.G(2, "ENTITIES");
  std::vector<BulgeVertex> vertices;
  for (size_t r = 0; r < result.polygons.size(); ++r) {
    const qel::CPolygon* p = result.polygons[r];
    if (!p) continue;
    Hatch(o, *p, layer, h.modelRecord, seeds[r]);
    if (!boundaries) continue;
    for (int i = 0; i < p->LoopCount(); ++i) {
      const qel::CLoop* loop = p->GetLoop(i);
      // Leaves out the loops that the hatch leaves out as well, before any vertex is computed.
      if (!loop || Curves(loop).empty()) continue;
      // The vertex buffer is shared between loops, which works because LoopAsBulgePolyline clears
      // it on entry.
      if (LoopAsBulgePolyline(*loop, result.tolerance, vertices)) Polyline(o, vertices, layer, h.modelRecord);
    }
  }
  o.G(0, "ENDSEC");
  Objects(o, h);
  o.G(0, "EOF");

  Out head;
  // Must come after Objects: a handle drawn later would reach or pass the seed named here.
  Header(head, box, o.NextHandle());
  os << head.Text() << o.Text();
}

}  // namespace qel_regions
