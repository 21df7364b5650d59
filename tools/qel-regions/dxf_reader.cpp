/*
 * Turns DXF groups into curves of a Drawing in two phases. The first collects the entities of the
 * model space and of the blocks as index ranges into the group list; the second expands them under
 * an affine map, recursing into blocks for each INSERT. Splines are set aside until the rest is
 * placed, because their tolerance depends on the drawing's extent. One budget is shared by
 * entities, array cells and curves. Unusable entities are counted as skips and reading goes on,
 * while a malformed number throws Malformed and ends the read.
 */
#include "dxf_reader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "affine2d.h"
#include "bulge_arc.h"
#include "dxf_groups.h"
#include "number_parse.h"
#include "options.h"
#include "qel/kernel/arc2d.h"
#include "qel/kernel/biarc_chain.h"
#include "qel/kernel/constants.h"
#include "qel/kernel/ellip_arc2d.h"
#include "qel/kernel/line2d.h"
#include "qel/kernel/nurbs2d.h"
#include "qel/search_graph.h"

namespace qel_regions {

namespace {

using qel::CVec2;

using qel::kPi;
// ARC angles and INSERT rotations are stored in degrees and need this factor; ELLIPSE parameters
// are used as radians without it.
constexpr double kDegree = kPi / 180.0;

// POLYLINE flags (group 70).
constexpr int kPolylineClosed = 1;
constexpr int kPolyline3d = 8;
constexpr int kPolygonMesh = 16;
constexpr int kPolyfaceMesh = 64;
// VERTEX flag of a spline frame control point, which is not on the curve.
constexpr int kVertexSplineFrame = 16;
// SPLINE flag of a rational spline (group 70).
constexpr int kSplineRational = 4;
// BLOCK flags of external references (attached and overlaid).
constexpr int kBlockExternal = 4 | 8;

std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& ch : u) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return u;
}

// An entity: its type group and the groups up to the next type group.
struct Entity {
  std::string type;  // upper case
  size_t begin = 0;  // first group after the type group
  size_t end = 0;    // one past the last group
  int line = 0;
  bool truncated = false;  // the file ended before the next type group
};

// A block is kept even when its base point is unusable or it is external, because that matters
// only if something inserts it. Insert then skips with the matching reason.
struct Block {
  CVec2<double> base;
  bool external = false;
  const char* problem = nullptr;
  std::vector<Entity> entities;
};

// Thrown from deep inside an entity's fields; caught in ReadDxf.
struct Malformed {
  ReadError error;
};

// Read access to an entity's groups.  Every number read is checked: text
// that is no number throws Malformed, a non-finite or huge value is kept
// as the entity's problem.
class Fields {
 public:
  // Keeps references only, so the group list and the entity must outlive this object.
  Fields(const std::vector<DxfGroup>& groups, const Entity& e) : groups_(groups), e_(e) {}

  // The first group with the code wins. Entities that repeat a code, such as the vertices of an
  // LWPOLYLINE, are walked through Groups() instead.
  const DxfGroup* Find(int code) const {
    for (size_t i = e_.begin; i < e_.end; ++i) {
      if (groups_[i].code == code) return &groups_[i];
    }
    return nullptr;
  }
  double Double(int code, double def) {
    const DxfGroup* g = Find(code);
    return g ? Number(*g) : def;
  }
  // The y code is the x code plus 10, as in 11 and 21. Each coordinate falls back to its own
  // default when its group is absent.
  CVec2<double> Point(int xCode, double defX = 0.0, double defY = 0.0) {
    return CVec2<double>(Double(xCode, defX), Double(xCode + 10, defY));
  }
  // Returns the value even when it is unusable and keeps only the first problem, so callers can
  // read all their fields and then ask once.
  double Number(const DxfGroup& g) {
    const double v = Unchecked(g);
    if (!problem_) problem_ = NumberProblem(v);
    return v;
  }
  // A number whose range the caller checks itself.
  double Unchecked(const DxfGroup& g) const {
    double v = 0.0;
    if (!ParseDouble(g.value, v)) Fail(g, "number");
    return v;
  }
  int Int(int code, int def) const {
    const DxfGroup* g = Find(code);
    if (!g) return def;
    int v = 0;
    if (!ParseInt(g->value, v)) Fail(*g, "integer");
    return v;
  }
  std::string_view Text(int code) const {
    const DxfGroup* g = Find(code);
    return g ? g->value : std::string_view();
  }
  // Null while no problem was found. It covers only the numbers read so far, so ask after the last
  // read and before the values are used.
  const char* Problem() const { return problem_; }
  const Entity& GetEntity() const { return e_; }
  const std::vector<DxfGroup>& Groups() const { return groups_; }

  // The extrusion direction: fine when it is +z or -z; -z mirrors the
  // entity's own coordinates in x.
  bool Planar(bool& mirrored) {
    // Without these groups the direction is (0, 0, 1). The comparison is relative to the length,
    // so the vector need not be a unit one: (0, 0, -2) is planar and mirrored, while (0, 0, 0) is
    // refused.
    const double nx = Double(210, 0.0), ny = Double(220, 0.0), nz = Double(230, 1.0);
    const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
    mirrored = nz < 0.0;
    return len > 0.0 && std::fabs(nx) <= qel::g_AngleEpsilon * len && std::fabs(ny) <= qel::g_AngleEpsilon * len;
  }

  // The group holds the line of its code, and the bad text stands on the line after it, hence the
  // line + 1 below.
  [[noreturn]] void Fail(const DxfGroup& g, const char* what) const {
    std::string shown(g.value.substr(0, 40));
    throw Malformed{ReadError{"malformed " + std::string(what) + " '" + shown + "' for group code " +
                                  std::to_string(g.code) + " of a " + e_.type + " entity",
                              g.line + 1}};
  }

 private:
  const std::vector<DxfGroup>& groups_;
  const Entity& e_;
  const char* problem_ = nullptr;
};

// Exact comparison is enough: this only spares Emit a copy, and a map that is nearly the identity
// is applied like any other.
bool IsIdentity(const Affine2d& m) {
  return m.a == 1.0 && m.b == 0.0 && m.c == 0.0 && m.d == 1.0 && m.tx == 0.0 && m.ty == 0.0;
}

class Reader {
 public:
  Reader(const std::vector<DxfGroup>& groups, Drawing& drawing, const DxfLimits& limits)
      : g_(groups), drawing_(drawing), limits_(limits), budget_(limits.maxEntities) {}

  bool Read(ReadError& error);

 private:
  size_t ReadEntity(size_t i, Entity& e) const;
  bool EndsSection(size_t i) const;
  size_t ReadEntityList(size_t i, std::vector<Entity>& out) const;
  size_t ReadBlocks(size_t i);

  size_t ExpandOne(const std::vector<Entity>& list, size_t i, const Affine2d& m, int depth);
  // ExpandOne returns the index to go on from, since a POLYLINE uses up the VERTEX entities after
  // it as well.
  void Expand(const std::vector<Entity>& list, const Affine2d& m, int depth) {
    for (size_t i = 0; i < list.size();) i = ExpandOne(list, i, m, depth);
  }
  void Emit(qel::CCurve2d* local, const Affine2d& m);
  void EmitPolyline(std::vector<CVec2<double>>& pts, std::vector<double>& bulges, bool closed,
                    const Affine2d& m);
  void Truncated(const Entity& e);
  // Counts `count` items as beyond the expansion limit, warning once.
  void OverBudget(long count = 1);

  void Line(Fields& f, const Affine2d& m);
  void Circle(Fields& f, const Affine2d& m, bool isArc);
  void Ellipse(Fields& f, const Affine2d& m);
  void LwPolyline(Fields& f, const Affine2d& m);
  size_t Polyline(const std::vector<Entity>& list, size_t i, const Affine2d& m, int depth);
  void Insert(Fields& f, const Affine2d& m, int depth);
  void Spline(Fields& f, const Affine2d& m);
  // The splines as arc chains, once the drawing's extent is known.
  void EmitSplines();

  const std::vector<DxfGroup>& g_;
  Drawing& drawing_;
  DxfLimits limits_;
  // What is left of maxEntities. It falls by one for each entity expanded, each array cell entered
  // and each curve emitted, at whatever depth.
  long budget_;
  bool budgetWarned_ = false;
  // Keyed by upper-case name, so lookups ignore case. Pointers to the blocks are kept in
  // ReadBlocks and in stack_, which works because a std::map does not move its elements on
  // insertion.
  std::map<std::string, Block> blocks_;
  std::vector<Entity> model_;
  // The blocks being expanded now, outermost first; Insert searches it to find a block that
  // contains itself.
  std::vector<const Block*> stack_;
  // The entity whose curves are being emitted.
  CurveSource source_;
  // Splines in model-space coordinates, made into curves at the end.
  struct PlacedSpline {
    qel::CNurbs2d spline;
    CurveSource source;
  };
  std::vector<PlacedSpline> splines_;
};

// Expects g_[i] to be a type group (code 0) and returns the index of the next one, or the end of
// the list. Reaching the end marks the entity as truncated, because even the last entity of a
// complete file is followed by ENDSEC.
size_t Reader::ReadEntity(size_t i, Entity& e) const {
  e.type = Upper(g_[i].value);
  e.line = g_[i].line;
  size_t j = i + 1;
  while (j < g_.size() && g_[j].code != 0) ++j;
  e.begin = i + 1;
  e.end = j;
  e.truncated = j == g_.size();
  return j;
}

bool Reader::EndsSection(size_t i) const {
  if (g_[i].code != 0) return false;
  const std::string v = Upper(g_[i].value);
  // A new SECTION also ends the current one, so a missing ENDSEC does not make one section swallow
  // the next.
  return v == "ENDSEC" || v == "EOF" || v == "SECTION";
}

// Returns the index of the group that ends the section, not the one after it; Read decides what to
// do with that group.
size_t Reader::ReadEntityList(size_t i, std::vector<Entity>& out) const {
  while (i < g_.size() && !EndsSection(i)) {
    if (g_[i].code != 0) {
      ++i;
      continue;
    }
    Entity e;
    i = ReadEntity(i, e);
    out.push_back(e);
  }
  return i;
}

size_t Reader::ReadBlocks(size_t i) {
  std::vector<Entity> list;
  i = ReadEntityList(i, list);
  Block* current = nullptr;
  // Takes the entities of a repeated definition. Without it they would be added to the first
  // definition or need a case of their own.
  Block ignored;
  for (const Entity& e : list) {
    if (e.type == "BLOCK") {
      Fields f(g_, e);
      const std::string name = Upper(f.Text(2));
      Block b;
      b.base = f.Point(10);
      b.problem = f.Problem();
      b.external = (f.Int(70, 0) & kBlockExternal) != 0;
      auto inserted = blocks_.emplace(name, b);
      if (!inserted.second) {
        drawing_.Warn("block '" + name + "' is defined more than once; the first definition is used");
        ignored = Block();
        current = &ignored;
      } else {
        current = &inserted.first->second;
      }
    } else if (e.type == "ENDBLK") {
      // Whatever stands between ENDBLK and the next BLOCK belongs to no block and is dropped.
      current = nullptr;
    } else if (current) {
      current->entities.push_back(e);
    }
  }
  return i;
}

bool Reader::Read(ReadError& error) {
  size_t i = 0;
  const size_t n = g_.size();
  while (i < n && g_[i].code == 999) ++i;
  if (i >= n || g_[i].code != 0 || Upper(g_[i].value) != "SECTION") {
    error.line = 0;
    error.message = "not a DXF file: it does not start with a SECTION group";
    return false;
  }
  bool eof = false;
  while (i < n) {
    if (g_[i].code != 0) {
      ++i;
      continue;
    }
    const std::string v = Upper(g_[i].value);
    if (v == "EOF") {
      eof = true;
      break;
    }
    ++i;
    if (v != "SECTION") continue;
    std::string name;
    // A section without a name group keeps the empty name and is passed over like any section that
    // is not used here.
    if (i < n && g_[i].code == 2) name = Upper(g_[i++].value);
    if (name == "ENTITIES") {
      i = ReadEntityList(i, model_);
    } else if (name == "BLOCKS") {
      i = ReadBlocks(i);
    } else {
      while (i < n && !EndsSection(i)) ++i;
    }
    // Only ENDSEC is consumed. EOF or SECTION stays in place for the outer loop, which has to see
    // it.
    if (i < n && Upper(g_[i].value) == "ENDSEC") ++i;
  }
  if (!eof) drawing_.Warn("the file ends without an EOF group");

  // Newer files may keep model-space entities in the *Model_Space block.
  auto ms = blocks_.find("*MODEL_SPACE");
  if (ms != blocks_.end()) model_.insert(model_.end(), ms->second.entities.begin(), ms->second.entities.end());
  // Expansion waits until all sections are read, so an INSERT finds its block wherever the BLOCKS
  // section stands. The splines follow last, when the box of the other curves is complete.
  Expand(model_, Affine2d(), 0);
  EmitSplines();
  return true;
}

void Reader::Truncated(const Entity& e) {
  drawing_.Skip(skip::kTruncated);
  drawing_.Warn("the file ends inside a " + e.type + " entity (line " + std::to_string(e.line) +
                "); that entity is skipped");
}

// Each call adds to the skip count, but the warning is given once per drawing.
void Reader::OverBudget(long count) {
  drawing_.Skip(skip::kExpansionLimit, count);
  if (!budgetWarned_) {
    drawing_.Warn("the drawing expands to more than " + std::to_string(limits_.maxEntities) +
                  " entities and curves; the rest is skipped");
    budgetWarned_ = true;
  }
}

size_t Reader::ExpandOne(const std::vector<Entity>& list, size_t i, const Affine2d& m, int depth) {
  const Entity& e = list[i];
  // Polyline consumes its own vertices, so those met here are strays or belong to a POLYLINE
  // refused by the budget check below. They cost nothing, and such a polyline counts as one
  // skipped item rather than one per vertex.
  if (e.type == "SEQEND" || e.type == "VERTEX" || e.type == "ENDBLK") return i + 1;
  if (budget_ <= 0) {
    OverBudget();
    return i + 1;
  }
  --budget_;
  // Where the curves come from: a model-space entity names itself, a
  // block's entity the INSERT that placed it; layer "0" in a block takes
  // the INSERT's layer.
  const CurveSource outer = source_;
  // A destructor puts the source back on each of the many returns below and also when Malformed is
  // thrown, so the next entity of the list starts from its parent's source.
  struct Restore {
    CurveSource& slot;
    CurveSource saved;
    ~Restore() { slot = saved; }
  } restore{source_, outer};
  {
    // Only text is read here. A number cut off at the end of the file thus cannot throw before the
    // entity is recognised as truncated.
    const Fields named(g_, e);
    const std::string_view layer = named.Text(8);
    if (depth == 0) source_.handle = std::string(named.Text(5));
    // In a block placed on layer "A", an entity on layer "B" keeps "B", and one on "0" or without
    // a layer gets "A". At depth 0 a missing layer becomes "0".
    if (depth == 0 || (!layer.empty() && layer != "0")) source_.layer = layer.empty() ? "0" : std::string(layer);
  }
  // Goes before the truncation check, because a polyline is cut off as well when one of its
  // vertices is.
  if (e.type == "POLYLINE") return Polyline(list, i, m, depth);
  if (e.truncated) {
    Truncated(e);
    return i + 1;
  }
  Fields f(g_, e);
  // Group 67 counts only at depth 0; entities inside a block go where the INSERT puts them.
  if (depth == 0 && f.Int(67, 0) == 1) {
    drawing_.Skip(skip::kPaperSpace);
    return i + 1;
  }
  if (e.type == "LINE") {
    Line(f, m);
  } else if (e.type == "CIRCLE") {
    Circle(f, m, false);
  } else if (e.type == "ARC") {
    Circle(f, m, true);
  } else if (e.type == "ELLIPSE") {
    Ellipse(f, m);
  } else if (e.type == "LWPOLYLINE") {
    LwPolyline(f, m);
  } else if (e.type == "INSERT") {
    Insert(f, m, depth);
  } else if (e.type == "SPLINE") {
    Spline(f, m);
  } else {
    drawing_.Skip(e.type.empty() ? std::string("unnamed entity") : e.type);
  }
  return i + 1;
}

// Takes over `local`: it is either handed to the drawing, or freed once its transformed copy is
// made, or freed when the budget is used up.
void Reader::Emit(qel::CCurve2d* local, const Affine2d& m) {
  if (budget_ <= 0) {
    if (local) local->Free();
    OverBudget();
    return;
  }
  --budget_;
  if (!local || IsIdentity(m)) {
    drawing_.AddCurve(local, source_);
    return;
  }
  qel::CCurve2d* placed = TransformCurve(*local, m);
  local->Free();
  drawing_.AddCurve(placed, source_);
}

void Reader::Line(Fields& f, const Affine2d& m) {
  const CVec2<double> p1 = f.Point(10), p2 = f.Point(11);
  if (f.Problem()) return drawing_.Skip(f.Problem());
  Emit(new qel::CLine2d(p1, p2), m);
}

void Reader::Circle(Fields& f, const Affine2d& m, bool isArc) {
  bool mirrored = false;
  const bool planar = f.Planar(mirrored);
  const CVec2<double> c = f.Point(10);
  const double r = f.Double(40, 0.0);
  // Missing angles make an ARC run the full turn from 0 to 360 degrees.
  const double a0 = isArc ? f.Double(50, 0.0) : 0.0, a1 = isArc ? f.Double(51, 360.0) : 360.0;
  if (f.Problem()) return drawing_.Skip(f.Problem());
  if (!planar) return drawing_.Skip(skip::kNotPlanar);
  qel::CCurve2d* local = isArc ? new qel::CArc2d(c, r, a0 * kDegree, a1 * kDegree, true) : new qel::CArc2d(c, r);
  // The centre and angles are in the entity's own coordinates, so the mirroring must come before
  // m. A centre of (5, 2) with a -z extrusion lies at (-5, 2) before m is applied.
  Emit(local, mirrored ? Affine2d::Scaling(-1.0, 1.0).Then(m) : m);
}

void Reader::Ellipse(Fields& f, const Affine2d& m) {
  bool mirrored = false;
  const bool planar = f.Planar(mirrored);
  const CVec2<double> c = f.Point(10);
  CVec2<double> major = f.Point(11);
  double ratio = f.Double(40, 1.0);
  double p0 = f.Double(41, 0.0), p1 = f.Double(42, 2.0 * kPi);
  if (f.Problem()) return drawing_.Skip(f.Problem());
  if (!planar) return drawing_.Skip(skip::kNotPlanar);
  if (ratio > 1.0) {
    // The minor axis is the longer one: turn the axes a quarter round.
    major = major.Perp() * ratio;
    // Must follow the new major axis, which still needs the old ratio. A major axis of length 1
    // with ratio 2 becomes one of length 2 with ratio 0.5, and taking a quarter turn off both
    // parameters keeps the end points where they were.
    ratio = 1.0 / ratio;
    p0 -= 0.5 * kPi;
    p1 -= 0.5 * kPi;
  }
  // Centre and axis are world coordinates; a -z extrusion only turns the
  // direction in which the parameter runs.
  qel::CCurve2d* e = mirrored ? new qel::CEllipArc2d(c, major, ratio, -p0, -p1, false)
                              : new qel::CEllipArc2d(c, major, ratio, p0, p1, true);
  Emit(e, m);
}

// `pts` and `bulges` run in parallel: bulges[k] shapes the segment that leaves pts[k]. On an open
// polyline the last bulge is therefore not used.
void Reader::EmitPolyline(std::vector<CVec2<double>>& pts, std::vector<double>& bulges, bool closed,
                          const Affine2d& m) {
  const size_t n = pts.size();
  if (n < 2) return drawing_.Skip(skip::kDegenerate);
  // Four points give four segments when closed, the last from point 3 back to point 0 through the
  // modulo below, and three when open.
  const size_t segments = closed ? n : n - 1;
  for (size_t k = 0; k < segments; ++k) {
    const CVec2<double>& a = pts[k];
    const CVec2<double>& b = pts[(k + 1) % n];
    // Repeated vertices carry no geometry.
    if ((b - a).Length() <= qel::g_DistEpsilon) continue;
    // Some writers put a NaN bulge on a tiny closing segment: losing that
    // segment costs less than losing the whole outline.
    if (const char* why = NumberProblem(bulges[k])) {
      drawing_.Skip(why);
      continue;
    }
    Emit(BulgeSegment(a, b, bulges[k]), m);
  }
}

void Reader::LwPolyline(Fields& f, const Affine2d& m) {
  bool mirrored = false;
  const bool planar = f.Planar(mirrored);
  const bool closed = (f.Int(70, 0) & kPolylineClosed) != 0;
  std::vector<CVec2<double>> pts;
  std::vector<double> bulges;
  const Entity& e = f.GetEntity();
  for (size_t i = e.begin; i < e.end; ++i) {
    const DxfGroup& g = f.Groups()[i];
    // The order of the groups carries the meaning: code 10 opens a vertex with y and bulge 0, and
    // the codes 20 and 42 after it fill in that latest vertex.
    if (g.code == 10) {
      pts.emplace_back(f.Number(g), 0.0);
      bulges.push_back(0.0);
    } else if (g.code == 20 && !pts.empty()) {
      pts.back().y = f.Number(g);
    } else if (g.code == 42 && !pts.empty()) {
      // Read unchecked so that a bad bulge does not become a problem of the whole entity;
      // EmitPolyline drops just its segment.
      bulges.back() = f.Unchecked(g);
    }
  }
  if (f.Problem()) return drawing_.Skip(f.Problem());
  if (!planar) return drawing_.Skip(skip::kNotPlanar);
  EmitPolyline(pts, bulges, closed, mirrored ? Affine2d::Scaling(-1.0, 1.0).Then(m) : m);
}

// Handles a POLYLINE together with the VERTEX entities after it and returns the index past them,
// and past the SEQEND if there is one. Every return must give `next`, or the vertices would be
// walked again.
size_t Reader::Polyline(const std::vector<Entity>& list, size_t i, const Affine2d& m, int depth) {
  size_t j = i + 1;
  while (j < list.size() && list[j].type == "VERTEX") ++j;
  const size_t next = (j < list.size() && list[j].type == "SEQEND") ? j + 1 : j;
  // A cut in any part drops the whole polyline, since the missing vertices would change its shape.
  for (size_t k = i; k < j; ++k) {
    if (list[k].truncated) {
      Truncated(list[k]);
      return next;
    }
  }
  Fields f(g_, list[i]);
  if (depth == 0 && f.Int(67, 0) == 1) {
    drawing_.Skip(skip::kPaperSpace);
    return next;
  }
  const int flags = f.Int(70, 0);
  if (flags & (kPolygonMesh | kPolyfaceMesh)) {
    drawing_.Skip(skip::kMesh);
    return next;
  }
  if (flags & kPolyline3d) {
    drawing_.Skip(skip::kPolyline3d);
    return next;
  }
  bool mirrored = false;
  const bool planar = f.Planar(mirrored);
  const char* problem = f.Problem();
  std::vector<CVec2<double>> pts;
  std::vector<double> bulges;
  for (size_t k = i + 1; k < j; ++k) {
    Fields v(g_, list[k]);
    if (v.Int(70, 0) & kVertexSplineFrame) continue;
    pts.push_back(v.Point(10));
    const DxfGroup* bulge = v.Find(42);
    bulges.push_back(bulge ? v.Unchecked(*bulge) : 0.0);
    // Keeps the first problem among the header and the vertices; a single bad coordinate skips the
    // whole polyline.
    if (!problem) problem = v.Problem();
  }
  if (problem) {
    drawing_.Skip(problem);
  } else if (!planar) {
    drawing_.Skip(skip::kNotPlanar);
  } else {
    EmitPolyline(pts, bulges, (flags & kPolylineClosed) != 0,
                 mirrored ? Affine2d::Scaling(-1.0, 1.0).Then(m) : m);
  }
  return next;
}

void Reader::Insert(Fields& f, const Affine2d& m, int depth) {
  bool mirrored = false;
  const bool planar = f.Planar(mirrored);
  const std::string name = Upper(f.Text(2));
  const CVec2<double> at = f.Point(10);
  const double sx = f.Double(41, 1.0), sy = f.Double(42, 1.0);
  const double rotation = f.Double(50, 0.0) * kDegree;
  // Counts of zero or below are taken as one, so the block is placed at least once and the
  // division by `columns` below is sound.
  const int columns = std::max(1, f.Int(70, 1)), rows = std::max(1, f.Int(71, 1));
  const double columnStep = f.Double(44, 0.0), rowStep = f.Double(45, 0.0);
  if (f.Problem()) return drawing_.Skip(f.Problem());
  if (!planar) return drawing_.Skip(skip::kNotPlanar);
  // A zero scale would flatten the block onto a line or a point.
  if (sx == 0.0 || sy == 0.0) return drawing_.Skip(skip::kDegenerate);
  auto it = blocks_.find(name);
  if (it == blocks_.end()) return drawing_.Skip(skip::kUnknownBlock);
  const Block& block = it->second;
  if (block.external) return drawing_.Skip(skip::kExternalBlock);
  if (block.problem) return drawing_.Skip(block.problem);
  // Depth 0 is the model space, so a limit of 16 allows inserts at depths 0 to 15 and refuses
  // those at 16.
  if (depth >= limits_.maxInsertDepth) return drawing_.Skip(skip::kTooDeep);
  // Blocks are compared by address. Without this check a block that inserts itself would be
  // expanded again and again down to the depth limit.
  if (std::find(stack_.begin(), stack_.end(), &block) != stack_.end()) return drawing_.Skip(skip::kRecursiveBlock);

  const Affine2d ocs = mirrored ? Affine2d::Scaling(-1.0, 1.0).Then(m) : m;
  // The order matters: base point to the origin, then scale, then rotation, and the insertion
  // point last. With base (1, 0), scale 2, rotation 90 degrees and insertion at (10, 0), the point
  // (2, 0) goes to (1, 0), (2, 0), (0, 2) and ends at (10, 2).
  const Affine2d local = Affine2d::Translation(-block.base)
                             .Then(Affine2d::Scaling(sx, sy))
                             .Then(Affine2d::Rotation(rotation));
  const Affine2d turn = Affine2d::Rotation(rotation);
  stack_.push_back(&block);
  const long copies = static_cast<long>(columns) * rows;
  for (long k = 0; k < copies; ++k) {
    if (budget_ <= 0) {
      // Counts all cells not yet entered in one go, so a huge array ends at once instead of
      // looping to its end.
      OverBudget(copies - k);
      break;
    }
    // Every cell entered costs, so that an array of an empty block is
    // bounded like one that makes curves.
    --budget_;
    // Cells run row by row: with 3 columns, k = 4 is column 1 of row 1. The steps turn with the
    // insert's rotation but are not multiplied by its scale.
    const CVec2<double> offset = turn.ApplyVector(
        CVec2<double>(static_cast<double>(k % columns) * columnStep, static_cast<double>(k / columns) * rowStep));
    Expand(block.entities, local.Then(Affine2d::Translation(at + offset)).Then(ocs), depth + 1);
  }
  stack_.pop_back();
}

void Reader::Spline(Fields& f, const Affine2d& m) {
  bool mirrored = false;
  const bool planar = f.Planar(mirrored);
  const int flags = f.Int(70, 0);
  const int degree = f.Int(71, 3);
  std::vector<CVec2<double>> control, fit;
  std::vector<double> knots, weights;
  const Entity& e = f.GetEntity();
  for (size_t i = e.begin; i < e.end; ++i) {
    const DxfGroup& g = f.Groups()[i];
    if (g.code == 10) {
      control.emplace_back(f.Number(g), 0.0);
    } else if (g.code == 20 && !control.empty()) {
      control.back().y = f.Number(g);
    } else if (g.code == 11) {
      fit.emplace_back(f.Number(g), 0.0);
    } else if (g.code == 21 && !fit.empty()) {
      fit.back().y = f.Number(g);
    } else if (g.code == 40) {
      // Knots may be large offsets of each other: their range is not a
      // coordinate's.
      knots.push_back(f.Unchecked(g));
    } else if (g.code == 41) {
      weights.push_back(f.Unchecked(g));
    }
  }
  // Presence is tested apart from the value, because Point gives (0, 0) for a missing tangent,
  // which must not be passed on as a real one.
  const bool hasStart = f.Find(12) != nullptr, hasEnd = f.Find(13) != nullptr;
  const CVec2<double> startTangent = f.Point(12), endTangent = f.Point(13);
  if (f.Problem()) return drawing_.Skip(f.Problem());
  // Spline coordinates are world coordinates whatever the extrusion.
  if (!planar) return drawing_.Skip(skip::kNotPlanar);
  // Weights all 1, or a flag without weights, describe a polynomial spline.
  if ((flags & kSplineRational) == 0 && std::all_of(weights.begin(), weights.end(), [](double w) { return w == 1.0; })) {
    weights.clear();
  }
  qel::CNurbs2d local(degree, control, knots, weights);
  // Fit points are a fallback, used only when the control points, knots and weights make no valid
  // spline.
  if (!local.IsValid() && fit.size() >= 2) {
    local = qel::CNurbs2d::Interpolate(fit, hasStart ? &startTangent : nullptr, hasEnd ? &endTangent : nullptr);
  }
  if (!local.IsValid()) return drawing_.Skip(skip::kDegenerate);
  // A map with determinant 0 would flatten the spline, and one that is not finite would spoil its
  // control points.
  if (!m.IsFinite() || m.Determinant() == 0.0) return drawing_.Skip(skip::kDegenerate);
  // A spline's image under an affine map is the spline of the images of
  // its control points, exactly.
  std::vector<CVec2<double>> placed;
  for (const CVec2<double>& p : local.ControlPoints()) placed.push_back(m.Apply(p));
  // The source is stored with the spline because source_ has been restored to its outer value by
  // the time EmitSplines runs.
  splines_.push_back({qel::CNurbs2d(local.Degree(), placed, local.Knots(), local.Weights()), source_});
}

void Reader::EmitSplines() {
  if (splines_.empty()) return;
  double tolerance = limits_.splineTolerance;
  // Written as a negation so that NaN, too, falls back to the default.
  if (!(tolerance > 0.0)) {
    // The tool's default tolerance for the extent of everything read.
    qel::CBox2<double> box = drawing_.Box();
    // The drawing's box does not know the splines yet, so their control boxes are added; a drawing
    // made of splines alone would otherwise have no extent to go by.
    for (const PlacedSpline& s : splines_) box.Extend(s.spline.ControlBox());
    const double extent = std::max(box.Width(), box.Height());
    tolerance = kDefaultTolerance;
    const double share = extent * kToleranceShareOfExtent;
    // The extent can only lower the default, with g_DistEpsilon as the floor. A zero or non-finite
    // extent leaves the default as it is.
    if (std::isfinite(share) && share > 0.0 && share < tolerance) tolerance = std::max(share, qel::g_DistEpsilon);
  }
  const double deviation = qel::CSearchGraph::kSplineDeviationShare * tolerance;
  for (const PlacedSpline& s : splines_) {
    // Handed out before the checks below, so the receiver also gets splines that are then skipped.
    if (limits_.splinesOut) limits_.splinesOut->push_back(s.spline);
    // The coordinates were checked as read, but the inserts' maps may have enlarged them since.
    // One test of the sum covers both sides of the box.
    if (const char* why = NumberProblem(s.spline.ControlBox().Width() + s.spline.ControlBox().Height())) {
      drawing_.Skip(why);
      continue;
    }
    std::vector<qel::CCurve2d*> chain = qel::BiarcChain(s.spline, deviation);
    if (chain.empty()) {
      drawing_.Skip(skip::kDegenerate);
      continue;
    }
    for (size_t k = 0; k < chain.size(); ++k) {
      if (budget_ <= 0) {
        // The chain's curves belong to this loop until AddCurve gets them, so the rest must be
        // freed here. If the budget ends at k = 3 of 5 curves, curves 3 and 4 are freed and
        // counted as 2.
        for (size_t j = k; j < chain.size(); ++j) chain[j]->Free();
        OverBudget(static_cast<long>(chain.size() - k));
        break;
      }
      --budget_;
      drawing_.AddCurve(chain[k], s.source);
    }
  }
  splines_.clear();
}

}  // namespace

// Curves are added while the entities are expanded, so after a malformed number the drawing may
// already hold some of them; on false the caller should not take it for complete.
bool ReadDxf(std::string_view text, Drawing& drawing, ReadError& error, const DxfLimits& limits) {
  drawing.format = "dxf";
  DxfGroupList list;
  if (!SplitDxfGroups(text, list, error)) {
    // A bad code on the very first line says that the text is no DXF at all, so the line number is
    // dropped in favour of a general message.
    if (error.line <= 1) {
      error.message = "not a DXF file: " + error.message;
      error.line = 0;
    }
    return false;
  }
  if (list.danglingCode) {
    drawing.Warn("the file ends after group code line " + std::to_string(list.danglingLine) +
                 ", which has no value");
  }
  // The reader refers to the list and its views into `text`, both of which last until this
  // function returns.
  Reader reader(list.groups, drawing, limits);
  try {
    return reader.Read(error);
  } catch (const Malformed& m) {
    error = m.error;
    return false;
  }
}

}  // namespace qel_regions
