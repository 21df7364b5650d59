// Circular arc / segment intersections against a peer's expectations: the
// cases of GEOS's CircularArcIntersectorTest (libgeos/geos, LGPL-2.1-or-later),
// read at run time from the shared real-data folder (peer-tests/arc-intersection,
// see its README for provenance).  Skipped when the folder is absent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "qel/kernel/arc2d.h"
#include "qel/kernel/constants.h"
#include "qel/kernel/curv_curv_int.h"
#include "qel/kernel/line2d.h"

namespace qel {
namespace {

using Vec = CVec2<double>;

// Just enough JSON for the case file.
struct Json {
  // A value starts out as null, which is why reading the literal null has nothing to set.
  enum Type { kNull, kBool, kNumber, kString, kArray, kObject } type = kNull;
  double number = 0.0;
  std::string text;
  std::vector<Json> items;
  std::vector<std::pair<std::string, Json>> members;

  // Searches in file order, so the first of two equal keys wins. Gives nullptr for an absent key,
  // and for a value that is no object, since its members are empty.
  const Json* Get(const std::string& key) const {
    for (const auto& m : members) {
      if (m.first == key) return &m.second;
    }
    return nullptr;
  }
};

// Recursive descent over one shared cursor, pos_: a method that succeeds leaves it just past what
// it read. After a failure the cursor and the output stay part way, so a reader is good for one
// attempt.
class JsonReader {
 public:
  explicit JsonReader(const std::string& s) : s_(s) {}

  // The value must be followed by nothing but white space: "1 2" fails, although its first number
  // reads well.
  bool Read(Json& out) {
    bool ok = Value(out);
    Space();
    return ok && pos_ == s_.size();
  }

 private:
  void Space() {
    while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
  }
  // Moves the cursor on a full match only, so that Value can try one word after another from the
  // same place.
  bool Literal(const char* word) {
    const std::string w(word);
    if (s_.compare(pos_, w.size(), w) != 0) return false;
    pos_ += w.size();
    return true;
  }
  bool String(std::string& out) {
    if (s_[pos_] != '"') return false;
    ++pos_;
    while (pos_ < s_.size() && s_[pos_] != '"') {
      char c = s_[pos_++];
      // Both characters of an escape are consumed here, so an escaped quote does not end the
      // string.
      if (c == '\\' && pos_ < s_.size()) {
        const char e = s_[pos_++];
        if (e == 'u') {
          pos_ += 4;  // the case file has no escaped code points that matter
          c = '?';
        } else {
          c = e == 'n' ? '\n' : e == 't' ? '\t' : e;
        }
      }
      out.push_back(c);
    }
    if (pos_ >= s_.size()) return false;
    ++pos_;
    return true;
  }
  bool Value(Json& out) {
    Space();
    if (pos_ >= s_.size()) return false;
    const char c = s_[pos_];
    if (c == '{') {
      out.type = Json::kObject;
      ++pos_;
      Space();
      // The empty object is taken here because the loop below insists on a key. For the same
      // reason a comma before the closing brace fails.
      if (s_[pos_] == '}') return ++pos_, true;
      for (;;) {
        Space();
        std::string key;
        if (!String(key)) return false;
        Space();
        if (s_[pos_++] != ':') return false;
        Json v;
        if (!Value(v)) return false;
        out.members.emplace_back(std::move(key), std::move(v));
        Space();
        if (s_[pos_] == ',') {
          ++pos_;
          continue;
        }
        return s_[pos_++] == '}';
      }
    }
    if (c == '[') {
      out.type = Json::kArray;
      ++pos_;
      Space();
      if (s_[pos_] == ']') return ++pos_, true;
      for (;;) {
        Json v;
        if (!Value(v)) return false;
        out.items.push_back(std::move(v));
        Space();
        if (s_[pos_] == ',') {
          ++pos_;
          continue;
        }
        return s_[pos_++] == ']';
      }
    }
    if (c == '"') {
      out.type = Json::kString;
      return String(out.text);
    }
    // Only the type is kept; which of the two words it was is not stored.
    if (Literal("true") || Literal("false")) {
      out.type = Json::kBool;
      return true;
    }
    if (Literal("null")) return true;
    if (Literal("Infinity")) {
      out.type = Json::kNumber;
      out.number = HUGE_VAL;
      return true;
    }
    char* end = nullptr;
    out.number = std::strtod(s_.c_str() + pos_, &end);
    // Nothing was converted, so this is no value at all. A trailing comma in an array ends up
    // here, at the closing bracket.
    if (end == s_.c_str() + pos_) return false;
    out.type = Json::kNumber;
    pos_ = end - s_.c_str();
    return true;
  }

  // Held by reference: the text must outlive the reader.
  const std::string& s_;
  size_t pos_ = 0;
};

struct FreeCurve {
  void operator()(CCurve2d* c) const {
    if (c) c->Free();
  }
};
using CurvePtr = std::unique_ptr<CCurve2d, FreeCurve>;

// Reads the first two items and ignores others; at() throws when there are fewer.
Vec Point(const Json* j) { return Vec(j->items.at(0).number, j->items.at(1).number); }

// A case's arc or segment as a kernel curve.  An arc is given by start, an
// interior point and end (its stored centre and radius are rounded at survey
// coordinates, so the circle is rebuilt through the three points, relative
// to the start to keep the digits).  An arc whose radius dwarfs its chord by
// a million is taken as its chord: it differs from it by less than the
// coordinates' rounding.
CurvePtr MakeCurve(const Json& j) {
  if (const Json* seg = j.Get("segment")) return CurvePtr(new CLine2d(Point(&seg->items[0]), Point(&seg->items[1])));
  const Vec start = Point(j.Get("start"));
  const Vec end = Point(j.Get("end"));
  const Vec u = Point(j.Get("mid")) - start;
  const Vec w = end - start;
  // Positive when start, mid and end turn counter-clockwise, zero when they lie on one line.
  const double den = 2.0 * u.Cross(w);
  // The centre relative to the start, equally far from all three points. For (1, 0), (0, 1), (-1,
  // 0): u = (-1, 1), w = (-2, 0), den = 4, off = (-1, 0), so the centre is the origin and the
  // radius 1.
  const Vec off = den != 0.0 ? Vec(w.y * u.SqLength() - u.y * w.SqLength(), u.x * w.SqLength() - w.x * u.SqLength()) / den
                             : Vec(HUGE_VAL, HUGE_VAL);
  const double radius = off.Length();
  // Written as a negation so that a radius that is not a number takes the chord too, like the
  // infinite one of collinear points. A chord of 10 sets the limit at 1e7, one of 0.1 at 1e6.
  if (!(radius < 1e6 * std::max(1.0, w.Length()))) return CurvePtr(new CLine2d(start, end));
  const Vec c = start + off;
  // Both angles come from atan2, so a counter-clockwise arc may well end at a smaller angle than
  // it starts; the last argument carries the sense.
  return CurvePtr(new CArc2d(c, radius, std::atan2(-off.y, -off.x), std::atan2(end.y - c.y, end.x - c.x), den > 0.0));
}

// The allowance grows with the expected point b, not with a: at coordinates of 1e6 it is 2e-6.
bool Near(const Vec& a, const Vec& b) {
  const double scale = std::max({1.0, std::fabs(b.x), std::fabs(b.y)});
  return (a - b).Length() <= 1e-6 + 1e-12 * scale;
}

TEST(IntersectorPeerCases, GeosCircularArcCases) {
  const std::string path = std::string(QEL_REALDATA_DIR) + "/peer-tests/arc-intersection/geos_circular_arc_intersections.json";
  std::ifstream in(path);
  // Only a file that cannot be opened skips the test; one that does not parse or holds no cases
  // fails it.
  if (!in) GTEST_SKIP() << "no peer cases at " << path;
  std::stringstream buf;
  buf << in.rdbuf();
  const std::string text = buf.str();
  Json root;
  ASSERT_TRUE(JsonReader(text).Read(root));
  const Json* cases = root.Get("cases");
  ASSERT_NE(cases, nullptr);
  ASSERT_GT(cases->items.size(), 0u);
  for (const Json& tc : cases->items) {
    const std::string name = tc.Get("name")->text;
    const std::string type = tc.Get("expected_type")->text;
    SCOPED_TRACE(name);
    CurvePtr a = MakeCurve(*tc.Get("a"));
    CurvePtr b = MakeCurve(*tc.Get("b"));
    std::vector<Vec> points;
    for (const Json& p : tc.Get("expected_points")->items) points.push_back(Point(&p));
    std::vector<std::pair<Vec, Vec>> arcs;
    for (const Json& arc : tc.Get("expected_arcs")->items) arcs.emplace_back(Point(arc.Get("start")), Point(arc.Get("end")));

    CCurvCurvIntersector isect;  // the kernel's tolerance
    CCurvCurvInt* head = nullptr;
    const int n = isect.Intersect(a.get(), b.get(), &head);
    std::vector<const CCurvCurvInt*> pointRecs;
    std::vector<const CCurvCurvInt*> overlapRecs;
    // The conditional picks the list that the record is appended to.
    for (const CCurvCurvInt* r = head; r; r = r->next) (r->overlap ? overlapRecs : pointRecs).push_back(r);
    EXPECT_EQ(n, static_cast<int>(points.size() + arcs.size())) << type;
    // Checked per kind as well, because a point reported as an overlap would leave the total
    // right.
    EXPECT_EQ(pointRecs.size(), points.size()) << type;
    EXPECT_EQ(overlapRecs.size(), arcs.size()) << type;
    for (const Vec& p : points) {
      bool found = false;
      // The point must match on both curves, not just on the first.
      for (const CCurvCurvInt* r : pointRecs) found = found || (Near(r->first1.point, p) && Near(r->first2.point, p));
      EXPECT_TRUE(found) << "expected point (" << p.x << ", " << p.y << ")";
    }
    for (const auto& arc : arcs) {
      bool found = false;
      for (const CCurvCurvInt* r : overlapRecs) {
        // The expected arc may be listed in either direction, so its ends are accepted in both
        // orders.
        found = found || (Near(r->first1.point, arc.first) && Near(r->second1.point, arc.second)) ||
                (Near(r->first1.point, arc.second) && Near(r->second1.point, arc.first));
      }
      EXPECT_TRUE(found) << "expected shared arc from (" << arc.first.x << ", " << arc.first.y << ") to ("
                         << arc.second.x << ", " << arc.second.y << ")";
    }
    // The two record lists only borrow from this chain, so it is released after their last use.
    // The checks above are EXPECTs, which let a failing case get this far.
    isect.ClearCurvCurvInt(head);
  }
}

}  // namespace
}  // namespace qel
