// Curve/curve intersection: a table of small scenes per pair of curve kinds,
// the bad-input and allocation guarantees, and properties on random pairs
// (invariants of every record, agreement of both argument orders, the
// numeric method against the closed forms and against dense sampling).
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "qel/kernel/arc2d.h"
#include "qel/kernel/constants.h"
#include "qel/kernel/curv_curv_int.h"
#include "qel/kernel/ellip_arc2d.h"
#include "qel/kernel/line2d.h"
#include "qel/search_graph.h"

// Allocation counter for the no-allocation guarantee: counts only while a
// test switches it on, and otherwise forwards to malloc and free.
namespace {
std::atomic<bool> g_countNew{false};
std::atomic<long> g_newCount{0};
}  // namespace

namespace {
__attribute__((noinline)) void* CountedAlloc(std::size_t n) {
  if (g_countNew.load(std::memory_order_relaxed)) g_newCount.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
__attribute__((noinline)) void CountedFree(void* p) { std::free(p); }
}  // namespace

void* operator new(std::size_t n) { return CountedAlloc(n); }
void* operator new[](std::size_t n) { return CountedAlloc(n); }
void operator delete(void* p) noexcept { CountedFree(p); }
void operator delete[](void* p) noexcept { CountedFree(p); }
void operator delete(void* p, std::size_t) noexcept { CountedFree(p); }
void operator delete[](void* p, std::size_t) noexcept { CountedFree(p); }

namespace qel {
namespace {

using Vec = CVec2<double>;

using qel::kPi;
// The search graph's default tolerance, the one the intersector serves.
const double kTol = qel::CSearchGraph::kDefaultToleranceFactor * g_DistEpsilon;
const double kIn = 0.5 * kTol;   // a gap within the tolerance
const double kOut = 1.5 * kTol;  // a gap just beyond it

struct FreeCurve {
  void operator()(CCurve2d* c) const {
    if (c) c->Free();
  }
};
using CurvePtr = std::unique_ptr<CCurve2d, FreeCurve>;

// A curve as a row of a table.  Angles in degrees.
struct Shape {
  enum Kind { kLine, kArc, kEll } kind;
  double v[7];
  bool ccw;
  bool reversed;
};

Shape L(double x1, double y1, double x2, double y2) { return {Shape::kLine, {x1, y1, x2, y2}, true, false}; }
Shape A(double cx, double cy, double r, double d0, double d1, bool ccw = true) {
  return {Shape::kArc, {cx, cy, r, d0, d1}, ccw, false};
}
Shape C(double cx, double cy, double r) { return A(cx, cy, r, 0.0, 360.0); }
// Elliptic arc: centre, major axis vector, ratio, eccentric angles.
Shape E(double cx, double cy, double ax, double ay, double ratio, double d0, double d1, bool ccw = true) {
  return {Shape::kEll, {cx, cy, ax, ay, ratio, d0, d1}, ccw, false};
}
Shape FE(double cx, double cy, double ax, double ay, double ratio) { return E(cx, cy, ax, ay, ratio, 0.0, 360.0); }
Shape Rev(Shape s) {
  s.reversed = !s.reversed;
  return s;
}

double Rad(double deg) { return deg * kPi / 180.0; }

CurvePtr Make(const Shape& s) {
  CCurve2d* c = nullptr;
  switch (s.kind) {
    case Shape::kLine:
      c = new CLine2d(Vec(s.v[0], s.v[1]), Vec(s.v[2], s.v[3]));
      break;
    case Shape::kArc:
      c = new CArc2d(Vec(s.v[0], s.v[1]), s.v[2], Rad(s.v[3]), Rad(s.v[4]), s.ccw);
      break;
    case Shape::kEll:
      c = new CEllipArc2d(Vec(s.v[0], s.v[1]), Vec(s.v[2], s.v[3]), s.v[4], Rad(s.v[5]), Rad(s.v[6]), s.ccw);
      break;
  }
  if (s.reversed) c->Reverse();
  return CurvePtr(c);
}

// Owns a result list.
struct Result {
  CCurvCurvIntersector isect;
  CCurvCurvInt* head = nullptr;
  int count = 0;
  ~Result() { isect.ClearCurvCurvInt(head); }
  std::vector<const CCurvCurvInt*> Records() const {
    std::vector<const CCurvCurvInt*> out;
    for (const CCurvCurvInt* r = head; r; r = r->next) out.push_back(r);
    return out;
  }
};

std::unique_ptr<Result> Intersect(CCurve2d* c1, CCurve2d* c2, double tol = kTol) {
  std::unique_ptr<Result> r(new Result);
  r->isect.distEpsilon = tol;
  r->count = r->isect.Intersect(c1, c2, &r->head);
  return r;
}

std::string Describe(const Result& res) {
  std::ostringstream os;
  os.precision(9);
  for (const CCurvCurvInt* r : res.Records()) {
    static const char* kNames[] = {"crossing", "touch", "overlap"};
    os << "  " << (r->kind >= 0 && r->kind <= 2 ? kNames[r->kind] : "?") << " (" << r->first1.point.x << ", "
       << r->first1.point.y << ") t=" << r->first1.t << "/" << r->first2.t;
    if (r->overlap) {
      os << " .. (" << r->second1.point.x << ", " << r->second1.point.y << ") t=" << r->second1.t << "/"
         << r->second2.t;
    }
    os << "\n";
  }
  return os.str();
}

double Dist(const Vec& a, const Vec& b) { return (a - b).Length(); }

// A record's parameter, copied out: its doubles are only 4-aligned, so the
// assertion macros must not take references to them.
double Param(const CCurveIntInfo& info) { return info.t; }

// What every result must satisfy, whatever the curves.
void CheckInvariants(CCurve2d* c1, CCurve2d* c2, const Result& res, double tol) {
  const std::vector<const CCurvCurvInt*> recs = res.Records();
  ASSERT_EQ(res.count, static_cast<int>(recs.size()));
  const double slack = 1e-9 * (1.0 + std::fabs(c1->StartPoint().x) + std::fabs(c1->StartPoint().y));
  auto checkInfo = [&](const CCurveIntInfo& info, CCurve2d* c) {
    EXPECT_GE(Param(info), c->StartT());
    EXPECT_LE(Param(info), c->EndT());
    const Vec p = c->GetPoint(info.t);
    EXPECT_EQ(Vec(info.point), p);
    EXPECT_NEAR(Vec(info.tangent).Length(), 1.0, 1e-12);
  };
  for (size_t i = 0; i < recs.size(); ++i) {
    const CCurvCurvInt* r = recs[i];
    checkInfo(r->first1, c1);
    checkInfo(r->first2, c2);
    EXPECT_EQ(r->overlap != 0, r->kind == kIntOverlap);
    EXPECT_TRUE(r->kind == kIntCrossing || r->kind == kIntTouch || r->kind == kIntOverlap);
    // The two curves meet where the record says, within the tolerance (an
    // end snapped onto the other curve's end may add a second tol).
    EXPECT_LE(Dist(r->first1.point, r->first2.point), 2.0 * tol + slack);
    if (r->overlap) {
      checkInfo(r->second1, c1);
      checkInfo(r->second2, c2);
      EXPECT_LT(Param(r->first1), Param(r->second1));
      EXPECT_LE(Dist(r->second1.point, r->second2.point), 2.0 * tol + slack);
    }
    if (i > 0) {
      EXPECT_LE(Param(recs[i - 1]->first1), Param(r->first1)) << "records ordered by the first curve";
    }
    if (r->overlap) continue;
    for (size_t j = 0; j < i; ++j) {
      const CCurvCurvInt* q = recs[j];
      if (q->overlap) continue;
      EXPECT_FALSE(Dist(q->first1.point, r->first1.point) <= tol && Dist(q->first2.point, r->first2.point) <= tol)
          << "duplicate within tolerance";
    }
  }
}

// Both argument orders give the same records with the roles swapped.
void CheckSymmetry(CCurve2d* c1, CCurve2d* c2, const Result& fwd, double tol) {
  std::unique_ptr<Result> back = Intersect(c2, c1, tol);
  ASSERT_EQ(fwd.count, back->count) << "forward:\n" << Describe(fwd) << "backward:\n" << Describe(*back);
  std::vector<const CCurvCurvInt*> f = fwd.Records();
  std::vector<const CCurvCurvInt*> b = back->Records();
  std::vector<bool> used(b.size(), false);
  for (const CCurvCurvInt* r : f) {
    bool found = false;
    for (size_t j = 0; j < b.size() && !found; ++j) {
      const CCurvCurvInt* s = b[j];
      if (used[j] || s->kind != r->kind) continue;
      bool same;
      if (!r->overlap) {
        same = s->first1.t == r->first2.t && s->first2.t == r->first1.t;
      } else {
        // Ends on the swapped curves, possibly in the other order.
        same = (s->first1.t == r->first2.t && s->first2.t == r->first1.t && s->second1.t == r->second2.t &&
                s->second2.t == r->second1.t) ||
               (s->first1.t == r->second2.t && s->first2.t == r->second1.t && s->second1.t == r->first2.t &&
                s->second2.t == r->first1.t);
      }
      if (same) found = used[j] = true;
    }
    EXPECT_TRUE(found) << "forward:\n" << Describe(fwd) << "backward:\n" << Describe(*back);
  }
}

// An expected record: a crossing or touch at a point of the first curve,
// or an overlap between two points.
struct Want {
  int kind;
  Vec p;
  Vec q;
};
Want Cross(double x, double y) { return {kIntCrossing, Vec(x, y), Vec()}; }
Want Touch(double x, double y) { return {kIntTouch, Vec(x, y), Vec()}; }
Want Over(double x1, double y1, double x2, double y2) { return {kIntOverlap, Vec(x1, y1), Vec(x2, y2)}; }

struct Case {
  const char* name;
  Shape c1;
  Shape c2;
  std::vector<Want> want;
};

std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }

const double kS = std::sqrt(0.5);    // cos 45
const double kH = std::sqrt(0.75);   // sin 60
// An arc of radius 1000 over 0.1 degree and its chord.
const double kFlatC = std::cos(0.05 * kPi / 180.0);
const double kFlatX = 1000 * std::sin(0.05 * kPi / 180.0);
const double kFlatY = 1.0;
// The ends of the unit circle at 80 and 100 degrees, and circles through
// them centred 0.05 and 0.2 above the origin.
const double kC80 = std::cos(80 * kPi / 180.0);
const double kS80 = std::sin(80 * kPi / 180.0);
const double kLensR1 = std::hypot(kC80, kS80 - 0.05);
const double kLensA1 = std::atan2(kS80 - 0.05, kC80) * 180.0 / kPi;
const double kLensR2 = std::hypot(kC80, kS80 - 0.2);
const double kLensA2 = std::atan2(kS80 - 0.2, kC80) * 180.0 / kPi;

// clang-format off
const Case kCases[] = {
    // --- line / line
    {"LinesCross", L(0, 0, 2, 2), L(0, 2, 2, 0), {Cross(1, 1)}},
    {"LinesApart", L(0, 0, 1, 0), L(2, 1, 3, 1), {}},
    {"LineEndsOnLineInterior", L(0, 0, 2, 0), L(1, 0, 1, 1), {Touch(1, 0)}},
    {"LineEndsShortOfLineWithinTol", L(0, 0, 2, 0), L(1, kIn, 1, 1), {Touch(1, 0)}},
    {"LineEndsPastLineWithinTol", L(0, 0, 2, 0), L(1, -kIn, 1, 1), {Touch(1, 0)}},
    {"LineEndsShortOfLineBeyondTol", L(0, 0, 2, 0), L(1, kOut, 1, 1), {}},
    {"LinesMeetEndToEnd", L(0, 0, 1, 0), L(1, 0, 2, 1), {Touch(1, 0)}},
    {"LineEndsGapWithinTol", L(0, 0, 1, 0), L(1 + kIn, 0, 2, 1), {Touch(1, 0)}},
    {"LineEndsGapBeyondTol", L(0, 0, 1, 0), L(1 + kOut, 0, 2, 1), {}},
    {"CollinearLinesJoin", L(0, 0, 1, 0), L(1, 0, 2, 0), {Touch(1, 0)}},
    {"CollinearLinesShareLessThanTol", L(0, 0, 1, 0), L(1 - kIn, 0, 2, 0), {Touch(1, 0)}},
    {"CollinearPartialOverlap", L(0, 0, 2, 0), L(1, 0, 3, 0), {Over(1, 0, 2, 0)}},
    {"CollinearContained", L(0, 0, 3, 0), L(1, 0, 2, 0), {Over(1, 0, 2, 0)}},
    {"CollinearEqual", L(0, 0, 2, 0), L(0, 0, 2, 0), {Over(0, 0, 2, 0)}},
    {"CollinearOppositeSenses", L(0, 0, 2, 0), L(3, 0, 1, 0), {Over(1, 0, 2, 0)}},
    {"CollinearReversedContaining", Rev(L(1, 0, 2, 0)), L(0, 0, 3, 0), {Over(2, 0, 1, 0)}},
    {"ParallelWithinTolOverlap", L(0, 0, 2, 0), L(1, kIn, 3, kIn), {Over(1, 0, 2, 0)}},
    {"ParallelBeyondTol", L(0, 0, 2, 0), L(1, kOut, 3, kOut), {}},
    // Within tol of each other over a stretch a little longer than tol, but
    // at 45 degrees: one touch where the first ends on the second, not an
    // overlap whose start, snapped onto the second's start, lies 1.1 tol away.
    {"SlantedLineEndingOnALineNearItsStartTouchesOnce", L(-1, 1.1 * kTol, 1.1 * kTol, 1.1 * kTol), L(0, 0, 1, 1),
     {Touch(1.1 * kTol, 1.1 * kTol)}},

    // --- line / circular arc (upper half of the unit circle unless said otherwise)
    {"LineCrossesArcTwice", L(-2, 0.5, 2, 0.5), A(0, 0, 1, 0, 180), {Cross(-kH, 0.5), Cross(kH, 0.5)}},
    {"LineFromCentreCrossesArc", L(0, 0, 0, 2), A(0, 0, 1, 0, 180), {Cross(0, 1)}},
    {"LineTangentToArc", L(-1, 1, 1, 1), A(0, 0, 1, 0, 180), {Touch(0, 1)}},
    {"LinePassesArcWithinTol", L(-1, 1 + kIn, 1, 1 + kIn), A(0, 0, 1, 0, 180), {Touch(0, 1 + kIn)}},
    {"LineDipsIntoArcWithinTol", L(-1, 1 - kIn, 1, 1 - kIn), A(0, 0, 1, 0, 180), {Touch(0, 1 - kIn)}},
    {"LinePassesArcBeyondTol", L(-1, 1 + kOut, 1, 1 + kOut), A(0, 0, 1, 0, 180), {}},
    {"LineEndsOnArc", L(0, 2, 0, 1), A(0, 0, 1, 0, 180), {Touch(0, 1)}},
    {"LineEndsShortOfArcWithinTol", L(0, 2, 0, 1 + kIn), A(0, 0, 1, 0, 180), {Touch(0, 1 + kIn)}},
    {"LineEndsShortOfArcBeyondTol", L(0, 2, 0, 1 + kOut), A(0, 0, 1, 0, 180), {}},
    {"ArcEndsOnLine", L(-2, 0, 2, 0), A(0, 0, 1, 0, 180), {Touch(-1, 0), Touch(1, 0)}},
    // The carriers cross just outside the arc: touches at the arc's ends.
    {"LineMissesArcEndsWithinTol", L(-2, -kIn, 2, -kIn), A(0, 0, 1, 0, 180), {Touch(-1, -kIn), Touch(1, -kIn)}},
    {"LineJoinsArcTangentially", L(1, -1, 1, 0), A(0, 0, 1, 0, 180), {Touch(1, 0)}},
    {"LineCrossesClockwiseArc", L(-2, 0.5, 2, 0.5), Rev(A(0, 0, 1, 0, 180)), {Cross(-kH, 0.5), Cross(kH, 0.5)}},
    {"LineMissesArcButCrossesItsCircle", L(-2, -0.5, 2, -0.5), A(0, 0, 1, 0, 180), {}},
    // A flat arc (sagitta 0.38 tol) over its chord: they coincide within tol from end to end.
    {"LineAlongFlatArcOverlaps", L(kFlatX, kFlatY, -kFlatX, kFlatY), A(0, kFlatY - 1000 * kFlatC, 1000, 89.95, 90.05),
     {Over(kFlatX, kFlatY, -kFlatX, kFlatY)}},

    // --- line / full circle
    {"LineCrossesCircle", L(-2, 0, 2, 0), C(0, 0, 1), {Cross(-1, 0), Cross(1, 0)}},
    {"LineTangentToCircle", L(-2, 1, 2, 1), C(0, 0, 1), {Touch(0, 1)}},
    {"LineInsideCircle", L(-0.5, 0, 0.5, 0), C(0, 0, 1), {}},
    {"LineEndsOnCircleSeam", L(0, 0, 1, 0), C(0, 0, 1), {Touch(1, 0)}},
    {"LineTangentAtCircleSeam", L(1, -1, 1, 1), C(0, 0, 1), {Touch(1, 0)}},

    // --- line / elliptic arc (upper half of x^2/4 + y^2 = 1 unless said otherwise)
    {"LineCrossesEllipticArc", L(-3, 0.5, 3, 0.5), E(0, 0, 2, 0, 0.5, 0, 180), {Cross(-2 * kH, 0.5), Cross(2 * kH, 0.5)}},
    {"LineTangentToEllipticArc", L(-2, 1, 2, 1), E(0, 0, 2, 0, 0.5, 0, 180), {Touch(0, 1)}},
    {"LinePassesEllipseWithinTol", L(-2, 1 + kIn, 2, 1 + kIn), E(0, 0, 2, 0, 0.5, 0, 180), {Touch(0, 1 + kIn)}},
    {"LineDipsIntoEllipseWithinTol", L(-2, 1 - kIn, 2, 1 - kIn), E(0, 0, 2, 0, 0.5, 0, 180), {Touch(0, 1 - kIn)}},
    {"LinePassesEllipseBeyondTol", L(-2, 1 + kOut, 2, 1 + kOut), E(0, 0, 2, 0, 0.5, 0, 180), {}},
    {"LineEndsOnEllipticArc", L(0, 2, 0, 1), E(0, 0, 2, 0, 0.5, 0, 180), {Touch(0, 1)}},
    {"EllipticArcEndsOnLine", L(-3, 0, 3, 0), E(0, 0, 2, 0, 0.5, 0, 180), {Touch(-2, 0), Touch(2, 0)}},
    {"LineEndsShortOfEllipseBeyondTol", L(0, 2, 0, 1 + kOut), E(0, 0, 2, 0, 0.5, 0, 180), {}},

    // --- line / full ellipse
    {"LineCrossesRotatedEllipse", L(-3, 0, 3, 0), FE(0, 0, std::sqrt(2.0), std::sqrt(2.0), 0.5),
     {Cross(-std::sqrt(1.6), 0), Cross(std::sqrt(1.6), 0)}},
    {"LineTangentAtEllipseSeam", L(2, -1, 2, 1), FE(0, 0, 2, 0, 0.5), {Touch(2, 0)}},
    {"LineInsideEllipse", L(-1, 0, 1, 0), FE(0, 0, 2, 0, 0.5), {}},

    // --- circular arc / circular arc
    {"ArcsCross", A(0, 0, 1, 0, 180), A(1, 0, 1, 0, 180), {Cross(0.5, kH)}},
    {"ArcsTouchOutside", A(0, 0, 1, -90, 90), A(2, 0, 1, 90, 270), {Touch(1, 0)}},
    {"ArcsTouchInside", A(0, 0, 2, -90, 90), A(1, 0, 1, -90, 90), {Touch(2, 0)}},
    {"ArcsPassWithinTol", A(0, 0, 1, -90, 90), A(2 + kIn, 0, 1, 90, 270), {Touch(1, 0)}},
    {"ArcsPassBeyondTol", A(0, 0, 1, -90, 90), A(2 + kOut, 0, 1, 90, 270), {}},
    {"ArcEndsOnArc", A(0, 0, 1, 0, 180), A(1, 1, 1, 180, 90, false), {Touch(0, 1)}},
    {"ArcsMeetAtBothEnds", A(0, 0, 1, 0, 90), A(1, 1, 1, 180, 270), {Touch(1, 0), Touch(0, 1)}},
    {"ArcsJoinTangentially", A(0, 0, 1, 0, 90), A(0, 2, 1, 270, 360), {Touch(0, 1)}},
    {"ConcentricArcs", A(0, 0, 1, 0, 180), A(0, 0, 2, 0, 180), {}},
    // Arcs of different circles through the same ends: within tol all along
    // (0.8 tol apart at most) they overlap; 3.8 tol apart they meet at the ends only.
    {"ArcsSharingEndsWithinTolOverlap", A(0, 0, 1, 80, 100), A(0, 0.05, kLensR1, kLensA1, 180 - kLensA1),
     {Over(kC80, kS80, -kC80, kS80)}},
    {"ArcsSharingEndsBeyondTolTouchTwice", A(0, 0, 1, 80, 100), A(0, 0.2, kLensR2, kLensA2, 180 - kLensA2),
     {Touch(kC80, kS80), Touch(-kC80, kS80)}},
    {"CocircularPartialOverlap", A(0, 0, 1, 0, 90), A(0, 0, 1, 45, 135), {Over(kS, kS, 0, 1)}},
    {"CocircularContained", A(0, 0, 1, 0, 180), A(0, 0, 1, 45, 135), {Over(kS, kS, -kS, kS)}},
    {"CocircularEqual", A(0, 0, 1, 0, 90), A(0, 0, 1, 0, 90), {Over(1, 0, 0, 1)}},
    {"CocircularOppositeSenses", A(0, 0, 1, 0, 90), A(0, 0, 1, 135, 45, false), {Over(kS, kS, 0, 1)}},
    {"CocircularFirstReversed", Rev(A(0, 0, 1, 0, 90)), A(0, 0, 1, 45, 135), {Over(0, 1, kS, kS)}},
    {"CocircularWithinTol", A(0, 0, 1, 0, 90), A(0, 0, 1 + kIn, 45, 135), {Over(kS, kS, 0, 1)}},
    {"CocircularJoinEndToEnd", A(0, 0, 1, 0, 90), A(0, 0, 1, 90, 180), {Touch(0, 1)}},
    {"CocircularApart", A(0, 0, 1, 0, 45), A(0, 0, 1, 90, 180), {}},
    {"CocircularOverlapAndTouch", A(0, 0, 1, 0, 180), A(0, 0, 1, 90, 360), {Touch(1, 0), Over(0, 1, -1, 0)}},
    {"CocircularTwoStretches", A(0, 0, 1, 0, 180), A(0, 0, 1, 135, 405), {Over(1, 0, kS, kS), Over(-kS, kS, -1, 0)}},

    // --- full circles, and a circle with an arc
    {"CirclesCross", C(0, 0, 1), C(1, 0, 1), {Cross(0.5, kH), Cross(0.5, -kH)}},
    {"CirclesTouchOutsideAtSeam", C(0, 0, 1), C(2, 0, 1), {Touch(1, 0)}},
    {"CirclesTouchInside", C(0, 0, 2), C(1, 0, 1), {Touch(2, 0)}},
    {"ConcentricCircles", C(0, 0, 1), C(0, 0, 2), {}},
    {"CoincidentCircles", C(0, 0, 1), C(0, 0, 1), {Over(1, 0, 1, 0)}},
    {"CoincidentCirclesOppositeSenses", C(0, 0, 1), Rev(C(0, 0, 1)), {Over(1, 0, 1, 0)}},
    {"CoincidentCirclesOtherSeam", C(0, 0, 1), A(0, 0, 1, 90, 450), {Over(1, 0, 0, 1), Over(0, 1, 1, 0)}},
    {"CircleCrossesArc", C(0, 0, 1), A(1, 0, 1, 0, 180), {Cross(0.5, kH)}},
    {"CircleContainsArc", C(0, 0, 1), A(0, 0, 1, 45, 135), {Over(kS, kS, -kS, kS)}},
    {"ArcAcrossCircleSeam", C(0, 0, 1), A(0, 0, 1, -45, 45), {Over(1, 0, kS, kS), Over(kS, -kS, 1, 0)}},

    // --- arcs and circles against ellipses (x^2/4 + y^2 = 1 unless said otherwise)
    {"CircleCrossesEllipseFourTimes", FE(0, 0, 2, 0, 0.5), C(0, 0, 1.5),
     {Cross(1.2909944, 0.7637626), Cross(-1.2909944, 0.7637626), Cross(-1.2909944, -0.7637626),
      Cross(1.2909944, -0.7637626)}},
    {"ArcCrossesEllipticArc", E(0, 0, 2, 0, 0.5, 0, 180), A(0, 0, 1.5, 0, 180),
     {Cross(1.2909944, 0.7637626), Cross(-1.2909944, 0.7637626)}},
    {"CircleTouchesEllipseOutside", FE(0, 0, 2, 0, 0.5), C(0, 2, 1), {Touch(0, 1)}},
    {"CircleInscribedInEllipse", FE(0, 0, 2, 0, 0.5), C(0, 0, 1), {Touch(0, 1), Touch(0, -1)}},
    {"CirclePassesEllipseWithinTol", FE(0, 0, 2, 0, 0.5), C(0, 2 + kIn, 1), {Touch(0, 1)}},
    {"CirclePassesEllipseBeyondTol", FE(0, 0, 2, 0, 0.5), C(0, 2 + kOut, 1), {}},
    {"ArcEndsOnEllipticArc", E(0, 0, 2, 0, 0.5, 0, 180), A(1, 1, 1, 90, 180), {Touch(0, 1)}},
    {"ArcEndsShortOfEllipseBeyondTol", E(0, 0, 2, 0, 0.5, 0, 180), A(1, 1 + kOut, 1, 90, 180), {}},
    {"ArcJoinsEllipticArcEndToEnd", E(0, 0, 2, 0, 0.5, 0, 90), A(-1, 1, 1, 0, 90), {Touch(0, 1)}},
    {"RoundEllipseCrossesCircle", FE(0, 0, 1, 0, 1.0), C(1, 0, 1), {Cross(0.5, kH), Cross(0.5, -kH)}},
    {"RoundEllipseOverlapsArc", FE(0, 0, 0, 1, 1.0), A(0, 0, 1, 0, 90), {Over(1, 0, 0, 1)}},

    // --- elliptic arcs / ellipses
    {"EllipsesCrossFourTimes", FE(0, 0, 2, 0, 0.5), FE(0, 0, 0, 2, 0.5),
     {Cross(0.8944272, 0.8944272), Cross(-0.8944272, 0.8944272), Cross(-0.8944272, -0.8944272),
      Cross(0.8944272, -0.8944272)}},
    {"EllipticArcsCross", E(0, 0, 2, 0, 0.5, 0, 90), E(0, 0, 0, 2, 0.5, -90, 0), {Cross(0.8944272, 0.8944272)}},
    {"EllipsesTouchAtMajorVertices", FE(0, 0, 2, 0, 0.5), FE(4, 0, 2, 0, 0.5), {Touch(2, 0)}},
    {"EllipsesPassWithinTol", FE(0, 0, 2, 0, 0.5), FE(4 + kIn, 0, 2, 0, 0.5), {Touch(2, 0)}},
    {"EllipsesPassBeyondTol", FE(0, 0, 2, 0, 0.5), FE(4 + kOut, 0, 2, 0, 0.5), {}},
    {"ConcentricSimilarEllipses", FE(0, 0, 2, 0, 0.5), FE(0, 0, 3, 0, 0.5), {}},
    {"EllipticArcsJoinEndToEnd", E(0, 0, 2, 0, 0.5, 0, 90), E(0, 0, 2, 0, 0.5, 90, 180), {Touch(0, 1)}},
    {"CoellipticPartialOverlap", E(0, 0, 2, 0, 0.5, 0, 90), E(0, 0, 2, 0, 0.5, 45, 135),
     {Over(std::sqrt(2.0), kS, 0, 1)}},
    {"CoellipticOppositeSenses", E(0, 0, 2, 0, 0.5, 0, 90), E(0, 0, 2, 0, 0.5, 135, 45, false),
     {Over(std::sqrt(2.0), kS, 0, 1)}},
    {"CoellipticAxisGivenReversed", E(0, 0, 2, 0, 0.5, 0, 90), E(0, 0, -2, 0, 0.5, 180, 270), {Over(2, 0, 0, 1)}},
    {"CoincidentEllipses", FE(0, 0, 2, 0, 0.5), FE(0, 0, 2, 0, 0.5), {Over(2, 0, 2, 0)}},
    {"EllipseContainsItsHalf", FE(0, 0, 2, 0, 0.5), E(0, 0, 2, 0, 0.5, 0, 180), {Over(2, 0, -2, 0)}},
    {"EllipticArcOnEllipseAcrossSeam", FE(0, 0, 2, 0, 0.5), E(0, 0, 2, 0, 0.5, -90, 90),
     {Over(2, 0, 0, 1), Over(0, -1, 2, 0)}},
    // Two ellipses thinner than the tolerance along one axis, the shorter
    // within tol of the longer all along: their implicit equations agree
    // within tol everywhere, yet the longer runs on three tolerances past the
    // shorter's tip.  They share the shorter, not the longer one's end.
    {"ThinEllipseAlongALongerOne", E(0, 0, 0, 1e-3, 1e-3, -90, 0), E(0, 0, 0, 4e-3, 1e-3, -90, 0),
     {Over(1e-6, 0, 0, 1e-3)}},
    // A circle scaled 1e9 by 0.25: the two sides of the ellipse stay within
    // tol of each other for a long way from each vertex, and the point of
    // distance from near a vertex is a near-triple root.
    {"FlatEllipseHalvesJoinAtTheVertices", E(0, 0, 1e9, 0, 2.5e-10, 0, 180), E(0, 0, 1e9, 0, 2.5e-10, 180, 360),
     {Touch(1e9, 0), Touch(-1e9, 0)}},
    {"LineEndsNearFlatEllipseVertex", L(1e9 + kIn, 0, 1e9 + 1, 1), FE(0, 0, 1e9, 0, 2.5e-10), {Touch(1e9 + kIn, 0)}},
    {"LineEndsShortOfFlatEllipseVertex", L(1e9 + kOut, 0, 1e9 + 1, 1), FE(0, 0, 1e9, 0, 2.5e-10), {}},
};
// clang-format on

class IntersectorTable : public ::testing::TestWithParam<Case> {};

TEST_P(IntersectorTable, FindsExpectedRecords) {
  const Case& tc = GetParam();
  CurvePtr c1 = Make(tc.c1);
  CurvePtr c2 = Make(tc.c2);
  std::unique_ptr<Result> res = Intersect(c1.get(), c2.get());
  ASSERT_EQ(res->count, static_cast<int>(tc.want.size())) << Describe(*res);
  std::vector<const CCurvCurvInt*> recs = res->Records();
  std::vector<bool> used(recs.size(), false);
  for (const Want& w : tc.want) {
    bool found = false;
    for (size_t i = 0; i < recs.size() && !found; ++i) {
      const CCurvCurvInt* r = recs[i];
      if (used[i] || r->kind != w.kind) continue;
      bool match;
      if (w.kind == kIntOverlap) {
        match = (Dist(r->first1.point, w.p) <= kTol && Dist(r->second1.point, w.q) <= kTol) ||
                (Dist(r->first1.point, w.q) <= kTol && Dist(r->second1.point, w.p) <= kTol);
      } else {
        match = Dist(r->first1.point, w.p) <= kTol;
      }
      if (match) found = used[i] = true;
    }
    EXPECT_TRUE(found) << "missing record at (" << w.p.x << ", " << w.p.y << ")\n" << Describe(*res);
  }
  CheckInvariants(c1.get(), c2.get(), *res, kTol);
  CheckSymmetry(c1.get(), c2.get(), *res, kTol);
}

INSTANTIATE_TEST_SUITE_P(PairsOfKinds, IntersectorTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Where the exact crossing lies just outside a curve, the touch sits at that
// curve's end, with the end's own parameter.
TEST(Intersector, TouchNearAnEndTakesTheEndParameter) {
  CurvePtr line = Make(L(-2, -kIn, 2, -kIn));
  CurvePtr arc = Make(A(0, 0, 1, 0, 180));
  std::unique_ptr<Result> res = Intersect(line.get(), arc.get());
  ASSERT_EQ(res->count, 2) << Describe(*res);
  EXPECT_EQ(Param(res->head->first2), arc->EndT());  // (-1, 0) comes first along the line
  EXPECT_EQ(Param(res->head->next->first2), arc->StartT());

  // A line ending half a tolerance past another: the touch is at the end.
  CurvePtr base = Make(L(0, 0, 2, 0));
  CurvePtr stub = Make(L(1, -kIn, 1, 1));
  std::unique_ptr<Result> t = Intersect(base.get(), stub.get());
  ASSERT_EQ(t->count, 1);
  EXPECT_EQ(t->head->kind, kIntTouch);
  EXPECT_EQ(Param(t->head->first2), stub->StartT());
  EXPECT_NEAR(Param(t->head->first1), 1.0, 1e-12);
}

TEST(Intersector, EndToEndJointUsesBothEnds) {
  CurvePtr a = Make(A(0, 0, 1, 0, 90));
  CurvePtr b = Make(L(kIn, 1, -1, 1));  // starts half a tolerance off the arc's end
  std::unique_ptr<Result> res = Intersect(a.get(), b.get());
  ASSERT_EQ(res->count, 1) << Describe(*res);
  EXPECT_EQ(Param(res->head->first1), a->EndT());
  EXPECT_EQ(Param(res->head->first2), b->StartT());
}

TEST(Intersector, OverlapEndsRunAlongTheFirstCurve) {
  // Opposite senses: the second curve's parameters fall while the first's rise.
  CurvePtr a = Make(L(0, 0, 2, 0));
  CurvePtr b = Make(L(3, 0, 1, 0));
  std::unique_ptr<Result> res = Intersect(a.get(), b.get());
  ASSERT_EQ(res->count, 1);
  const CCurvCurvInt* r = res->head;
  EXPECT_EQ(Param(r->first1), 1.0);
  EXPECT_EQ(Param(r->second1), a->EndT());
  EXPECT_EQ(Param(r->first2), b->EndT());  // (1, 0)
  EXPECT_EQ(Param(r->second2), 1.0);       // (2, 0)
}

TEST(Intersector, ToleranceDecidesTouches) {
  CurvePtr a = Make(L(0, 0, 2, 0));
  CurvePtr b = Make(L(1, 0.01, 1, 1));
  EXPECT_EQ(Intersect(a.get(), b.get(), 0.009)->count, 0);
  EXPECT_EQ(Intersect(a.get(), b.get(), 0.011)->count, 1);
  // A tolerance that is no number falls back to the kernel's.
  CurvePtr c = Make(L(1, g_DistEpsilon * 0.5, 1, 1));
  EXPECT_EQ(Intersect(a.get(), c.get(), std::numeric_limits<double>::quiet_NaN())->count, 1);
  EXPECT_EQ(Intersect(a.get(), b.get(), -1.0)->count, 0);
}

TEST(Intersector, AppendsToAnExistingList) {
  CurvePtr a = Make(L(0, 0, 2, 2));
  CurvePtr b = Make(L(0, 2, 2, 0));
  CurvePtr c = Make(C(1, 1, 0.5));
  Result res;
  res.isect.distEpsilon = kTol;
  EXPECT_EQ(res.isect.Intersect(a.get(), b.get(), &res.head), 1);
  EXPECT_EQ(res.isect.Intersect(a.get(), c.get(), &res.head), 2);
  EXPECT_EQ(res.Records().size(), 3u);
  EXPECT_EQ(res.head->kind, kIntCrossing);
}

TEST(Intersector, BadInputGivesNoRecords) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  CurvePtr good = Make(L(-5, 0, 5, 0));
  std::vector<CurvePtr> bad;
  bad.emplace_back(new CLine2d(Vec(1, 0), Vec(1, 0)));
  bad.emplace_back(new CLine2d(Vec(nan, 0), Vec(1, 1)));
  bad.emplace_back(new CLine2d(Vec(0, -1), Vec(inf, 1)));
  bad.emplace_back(new CArc2d(Vec(0, 0), 0.0, 0.0, 1.0));
  bad.emplace_back(new CArc2d(Vec(0, 0), nan, 0.0, 1.0));
  bad.emplace_back(new CArc2d(Vec(0, 0), 1.0, 1.0, 1.0));
  bad.emplace_back(new CEllipArc2d(Vec(0, 0), Vec(2, 0), 0.0, 0.0, 3.0));
  bad.emplace_back(new CEllipArc2d(Vec(0, 0), Vec(2, 0), 1.5, 0.0, 3.0));
  bad.emplace_back(new CEllipArc2d(Vec(0, 0), Vec(0, 0), 0.5, 0.0, 3.0));
  bad.emplace_back(new CEllipArc2d(Vec(inf, 0), Vec(2, 0), 0.5, 0.0, 3.0));
  for (const CurvePtr& b : bad) {
    EXPECT_EQ(Intersect(good.get(), b.get())->count, 0);
    std::unique_ptr<Result> r = Intersect(b.get(), good.get());
    EXPECT_EQ(r->count, 0);
    EXPECT_EQ(r->head, nullptr);
  }
  CCurvCurvIntersector isect;
  CCurvCurvInt* head = nullptr;
  EXPECT_EQ(isect.Intersect(nullptr, good.get(), &head), 0);
  EXPECT_EQ(isect.Intersect(good.get(), nullptr, &head), 0);
  EXPECT_EQ(isect.Intersect(good.get(), good.get(), nullptr), 0);
  EXPECT_EQ(head, nullptr);
  isect.ClearCurvCurvInt(nullptr);
}

TEST(Intersector, MissesDoNotAllocate) {
  // Each pair's boxes overlap, so the call gets past the box test.
  CurvePtr a = Make(L(0, 0, 1, 1));
  CurvePtr parallel = Make(L(0, 0.5, 1, 1.5));
  CurvePtr crossingOutside = Make(L(0.6, 0, 1, 0.2));
  CurvePtr nearBoxes = Make(L(0.2, 0.8, 0.8, 0.9));
  // And conics, whose boxes overlap without meeting (the numeric path).
  CurvePtr ellipse = Make(E(0, 0, 2, 0, 0.5, 0, 180));
  CurvePtr arcInside = Make(A(0, 0, 0.8, 30, 150));
  CurvePtr ellipseInside = Make(E(0, 0.2, 1, 0, 0.5, 0, 360));
  CCurvCurvIntersector isect;
  isect.distEpsilon = kTol;
  CCurvCurvInt* head = nullptr;
  g_newCount = 0;
  g_countNew = true;
  int n = isect.Intersect(a.get(), parallel.get(), &head);
  n += isect.Intersect(a.get(), crossingOutside.get(), &head);
  n += isect.Intersect(a.get(), nearBoxes.get(), &head);
  n += isect.Intersect(ellipse.get(), arcInside.get(), &head);
  n += isect.Intersect(ellipse.get(), ellipseInside.get(), &head);
  g_countNew = false;
  EXPECT_EQ(n, 0);
  EXPECT_EQ(head, nullptr);
  EXPECT_EQ(g_newCount.load(), 0);
}

// ---------------------------------------------------------------- random pairs

Shape RandomShape(std::mt19937& rng, int kind) {
  std::uniform_real_distribution<double> pos(-2.0, 2.0);
  std::uniform_real_distribution<double> size(0.2, 2.0);
  std::uniform_real_distribution<double> ang(-360.0, 360.0);
  std::uniform_real_distribution<double> span(5.0, 350.0);
  std::uniform_real_distribution<double> ratio(0.2, 1.0);
  std::bernoulli_distribution coin(0.5);
  const double a0 = ang(rng);
  switch (kind) {
    case 0:
      return L(pos(rng), pos(rng), pos(rng), pos(rng));
    case 1:
      return A(pos(rng), pos(rng), size(rng), a0, a0 + span(rng), coin(rng));
    case 2:
      return C(pos(rng), pos(rng), size(rng));
    case 3: {
      const double r = size(rng);
      const double t = ang(rng) * kPi / 180.0;
      return E(pos(rng), pos(rng), r * std::cos(t), r * std::sin(t), ratio(rng), a0, a0 + span(rng), coin(rng));
    }
    default: {
      const double r = size(rng);
      const double t = ang(rng) * kPi / 180.0;
      return FE(pos(rng), pos(rng), r * std::cos(t), r * std::sin(t), ratio(rng));
    }
  }
}

TEST(IntersectorProperty, RandomPairsKeepInvariantsAndSymmetry) {
  std::mt19937 rng(20240611);
  for (int i = 0; i < 3000; ++i) {
    const int k1 = i % 5;
    const int k2 = (i / 5) % 5;
    Shape s1 = RandomShape(rng, k1);
    Shape s2 = RandomShape(rng, k2);
    if (i % 7 == 0) s2 = Rev(s2);
    CurvePtr c1 = Make(s1);
    CurvePtr c2 = Make(s2);
    std::unique_ptr<Result> res = Intersect(c1.get(), c2.get());
    SCOPED_TRACE("pair " + std::to_string(i));
    CheckInvariants(c1.get(), c2.get(), *res, kTol);
    CheckSymmetry(c1.get(), c2.get(), *res, kTol);
    if (HasFailure()) break;
  }
}

// Sub-arcs of one carrier in every arrangement: overlaps are found, reach no
// further than both curves, and agree in both orders.
TEST(IntersectorProperty, RandomCocircularAndCoellipticArcs) {
  std::mt19937 rng(77);
  std::uniform_real_distribution<double> ang(-360.0, 360.0);
  std::uniform_real_distribution<double> span(10.0, 400.0);
  std::bernoulli_distribution coin(0.5);
  for (int i = 0; i < 200; ++i) {
    const bool ellipse = i % 2 == 1;
    const double a0 = ang(rng), a1 = ang(rng);
    const double s0 = span(rng), s1 = span(rng);
    Shape x = ellipse ? E(0.3, -0.2, 1.2, 0.9, 0.6, a0, a0 + s0, coin(rng)) : A(0.3, -0.2, 1.5, a0, a0 + s0, coin(rng));
    Shape y = ellipse ? E(0.3, -0.2, 1.2, 0.9, 0.6, a1, a1 + s1, coin(rng)) : A(0.3, -0.2, 1.5, a1, a1 + s1, coin(rng));
    CurvePtr c1 = Make(x);
    CurvePtr c2 = Make(y);
    std::unique_ptr<Result> res = Intersect(c1.get(), c2.get());
    SCOPED_TRACE("pair " + std::to_string(i));
    CheckInvariants(c1.get(), c2.get(), *res, kTol);
    CheckSymmetry(c1.get(), c2.get(), *res, kTol);
    // The overlaps cover exactly the shared part: compare lengths on c1
    // with a sampled measure of the points of c1 lying on c2.
    double covered = 0.0;
    for (const CCurvCurvInt* r : res->Records()) {
      if (r->overlap) covered += r->second1.t - r->first1.t;
    }
    const int kSamples = 1000;
    const double len = c1->EndT() - c1->StartT();
    double sampled = 0.0;
    CCurvCurvIntersector probe;
    for (int k = 0; k < kSamples; ++k) {
      const double t = c1->StartT() + (k + 0.5) * len / kSamples;
      const Vec p = c1->GetPoint(t);
      // On c2 when a tiny segment across the carrier there meets c2.
      const Vec n = c1->GetFirstDer(t).Perp().Normalized() * 0.01;
      CLine2d* cut = new CLine2d(p - n, p + n);
      CCurvCurvInt* h = nullptr;
      if (probe.Intersect(cut, c2.get(), &h) > 0) sampled += len / kSamples;
      probe.ClearCurvCurvInt(h);
      cut->Free();
    }
    EXPECT_NEAR(covered, sampled, 6.0 * len / kSamples + 4.0 * kTol) << Describe(*res);
    if (HasFailure()) break;
  }
}

// The numeric method for ellipses against the closed form for circles: a
// circle given as an ellipse of ratio 1 (any axis, any start) must give the
// same meetings as the same circle given as an arc.
TEST(IntersectorProperty, NumericMatchesClosedFormOnCircles) {
  std::mt19937 rng(4242);
  std::uniform_real_distribution<double> pos(-1.5, 1.5);
  std::uniform_real_distribution<double> size(0.3, 1.5);
  std::uniform_real_distribution<double> ang(-180.0, 180.0);
  std::uniform_real_distribution<double> span(20.0, 340.0);
  int compared = 0;
  for (int i = 0; i < 1500; ++i) {
    const double cx = pos(rng), cy = pos(rng), r = size(rng);
    const double a0 = ang(rng), sp = span(rng), axis = ang(rng);
    const bool full = i % 3 == 0;
    const Shape arc = full ? C(cx, cy, r) : A(cx, cy, r, a0, a0 + sp);
    // The same arc as an ellipse: eccentric angle = polar angle - axis angle.
    const double ax = r * std::cos(axis * kPi / 180.0), ay = r * std::sin(axis * kPi / 180.0);
    const Shape ell = full ? E(cx, cy, ax, ay, 1.0, -axis, 360.0 - axis) : E(cx, cy, ax, ay, 1.0, a0 - axis, a0 + sp - axis);
    const Shape other = RandomShape(rng, i % 3);  // a line, an arc or a circle
    CurvePtr cArc = Make(arc);
    CurvePtr cEll = Make(ell);
    CurvePtr cOther = Make(other);
    std::unique_ptr<Result> closed = Intersect(cArc.get(), cOther.get());
    std::unique_ptr<Result> numeric = Intersect(cEll.get(), cOther.get());
    SCOPED_TRACE("pair " + std::to_string(i));
    ASSERT_EQ(closed->count, numeric->count) << "closed form:\n" << Describe(*closed) << "numeric:\n" << Describe(*numeric);
    std::vector<const CCurvCurvInt*> a = closed->Records();
    std::vector<const CCurvCurvInt*> b = numeric->Records();
    for (size_t k = 0; k < a.size(); ++k) {
      EXPECT_EQ(a[k]->kind, b[k]->kind);
      EXPECT_LE(Dist(a[k]->first2.point, b[k]->first2.point), 1e-7);
    }
    ++compared;
  }
  EXPECT_GT(compared, 1000);
}

// Crossings of random full ellipses against sign changes of the second's
// implicit equation, sampled densely along the first.
TEST(IntersectorProperty, EllipseCrossingsMatchDenseSampling) {
  std::mt19937 rng(99);
  int compared = 0;
  for (int i = 0; i < 400; ++i) {
    const Shape s1 = RandomShape(rng, 4);
    const Shape s2 = RandomShape(rng, 4);
    CurvePtr c1 = Make(s1);
    CurvePtr c2 = Make(s2);
    const CEllipArc2d* e2 = static_cast<const CEllipArc2d*>(c2.get());
    auto implicitF = [&](const Vec& p) {
      const Vec d = p - e2->Center();
      const double x = d.Dot(e2->MajorDir()) / e2->MajorRadius();
      const double y = d.Dot(e2->MinorDir()) / e2->MinorRadius();
      return x * x + y * y - 1.0;
    };
    const int kSamples = 8000;
    int signChanges = 0;
    double minExtremum = 1e100;  // smallest |F| at a local extremum without a sign change
    double prev2 = 0.0, prev = implicitF(c1->GetPoint(c1->StartT()));
    for (int k = 1; k <= kSamples; ++k) {
      const double t = c1->StartT() + (c1->EndT() - c1->StartT()) * k / kSamples;
      const double f = implicitF(c1->GetPoint(t));
      if ((f < 0) != (prev < 0)) signChanges++;
      if (k >= 2 && std::fabs(prev) <= std::fabs(prev2) && std::fabs(prev) <= std::fabs(f)) {
        minExtremum = std::min(minExtremum, std::fabs(prev));
      }
      prev2 = prev;
      prev = f;
    }
    if (minExtremum < 0.02) continue;  // near tangent: the count depends on the tolerance
    std::unique_ptr<Result> res = Intersect(c1.get(), c2.get());
    int crossings = 0;
    for (const CCurvCurvInt* r : res->Records()) {
      EXPECT_EQ(r->kind, kIntCrossing) << Describe(*res);
      crossings += r->kind == kIntCrossing;
      EXPECT_LE(Dist(r->first1.point, r->first2.point), 1e-9);
    }
    EXPECT_EQ(crossings, signChanges) << "pair " << i << "\n" << Describe(*res);
    ++compared;
  }
  EXPECT_GT(compared, 200);
}

// A circle placed tangent to a random curve at a random point, offset up to
// three tolerances either way, against an oracle: the exact gap to the
// circle sampled along the curve.  Every stretch where |gap| <= tol is one
// record: a crossing when the gap changes sign across it (the curves end up
// on opposite sides), else a touch; a touch also when it reaches an end.
TEST(IntersectorProperty, NearTangentCirclesMatchGapOracle) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  const int kSamples = 4000;
  std::vector<double> gap(kSamples + 1);
  int judged = 0;
  for (int i = 0; i < 2000; ++i) {
    CurvePtr c1 = Make(RandomShape(rng, i % 5));
    const double len = c1->EndT() - c1->StartT();
    const double t = c1->StartT() + u(rng) * len;
    const Vec n = c1->GetFirstDer(t).Perp().Normalized();
    const double r = 0.2 + 2.0 * u(rng);
    const double side = u(rng) < 0.5 ? 1.0 : -1.0;
    const Vec centre = c1->GetPoint(t) + n * ((u(rng) * 6.0 - 3.0) * kTol + side * r);
    CurvePtr c2(new CArc2d(centre, r));
    for (int k = 0; k <= kSamples; ++k) {
      gap[k] = (c1->GetPoint(c1->StartT() + len * k / kSamples) - centre).Length() - r;
    }
    // Skip a scene whose sampled extremes sit at the tolerance itself.
    bool fuzzy = false;
    for (int k = 0; k <= kSamples && !fuzzy; ++k) {
      const bool extreme = k == 0 || k == kSamples || (gap[k] - gap[k - 1]) * (gap[k + 1] - gap[k]) <= 0.0;
      fuzzy = extreme && std::fabs(std::fabs(gap[k]) - kTol) < 0.15 * kTol;
    }
    if (fuzzy) continue;
    // Stretches of |gap| <= tol, a sign change between two samples counting
    // as one (a steep crossing is narrower than the sampling); a closed
    // curve's samples wrap around.
    const bool closed = c1->IsClosed();
    const int m = closed ? kSamples : kSamples + 1;
    auto near = [&](int k) {
      const int j = ((k % m) + m) % m;
      const int next = (j + 1) % m;
      return std::fabs(gap[j]) <= kTol || ((closed || j + 1 < m) && (gap[j] < 0.0) != (gap[next] < 0.0));
    };
    int start = 0;
    if (closed) {
      while (start < m && near(start)) ++start;
      if (start == m) continue;
    }
    struct Stretch {
      double t0, t1;
      bool touch;
    };
    std::vector<Stretch> want;
    for (int k = 0; k < m;) {
      if (!near(start + k)) {
        ++k;
        continue;
      }
      const int lo = k;
      while (k < m && near(start + k)) ++k;
      const int hi = k;  // one past the stretch: the sample after its last sign change
      auto at = [&](int j) { return gap[(start + j) % m]; };
      const bool atEnd = !closed && (lo == 0 || hi >= m);
      const bool sign = !atEnd && (at(lo - 1 < 0 ? lo : lo - 1) < 0.0) != (at(hi < m ? hi : m - 1) < 0.0);
      want.push_back({c1->StartT() + len * ((start + lo) % m) / kSamples,
                      c1->StartT() + len * ((start + (hi < m ? hi : m - 1)) % m) / kSamples, atEnd || !sign});
    }
    // A curve lying within tol of the circle all along overlaps it; that is tested elsewhere.
    if (want.size() == 1 && want[0].t0 == c1->StartT() && std::fabs(want[0].t1 - c1->EndT()) < 1e-9) continue;
    std::unique_ptr<Result> res = Intersect(c1.get(), c2.get());
    SCOPED_TRACE("scene " + std::to_string(i));
    std::ostringstream expected;
    for (const Stretch& st : want) expected << " [" << st.t0 << ", " << st.t1 << "] " << (st.touch ? "touch" : "cross");
    ASSERT_EQ(res->count, static_cast<int>(want.size())) << Describe(*res) << "expected:" << expected.str() << " kind " << i % 5 << " range " << c1->StartT() << " " << c1->EndT();
    std::vector<bool> used(want.size(), false);
    const double slack = 2.0 * len / kSamples;
    for (const CCurvCurvInt* rec : res->Records()) {
      bool found = false;
      for (size_t w = 0; w < want.size() && !found; ++w) {
        const Stretch& st = want[w];
        const double tr = rec->first1.t;
        const bool inside = st.t0 <= st.t1 ? tr >= st.t0 - slack && tr <= st.t1 + slack
                                           : tr >= st.t0 - slack || tr <= st.t1 + slack;
        if (!used[w] && inside && (rec->kind == kIntTouch) == st.touch) found = used[w] = true;
      }
      EXPECT_TRUE(found) << Describe(*res) << "expected:" << expected.str() << " kind " << i % 5;
    }
    ++judged;
  }
  EXPECT_GT(judged, 1500);
}

// A second curve leaving a random curve from a point within tol of it, at an
// angle of 20 degrees or more: the record there carries the leaving curve's
// own end parameter.
TEST(IntersectorProperty, EndsWithinTolTouchAtTheEnd) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (int i = 0; i < 3000; ++i) {
    CurvePtr c1 = Make(RandomShape(rng, i % 5));
    const double t = c1->StartT() + u(rng) * (c1->EndT() - c1->StartT());
    const Vec tangent = c1->GetFirstDer(t).Normalized();
    const Vec q = c1->GetPoint(t) + tangent.Perp() * ((2.0 * u(rng) - 1.0) * 0.95 * kTol);
    // Leaving direction: 20 to 160 degrees off the tangent, to either side.
    const double off = (20.0 + 140.0 * u(rng)) * kPi / 180.0 * (u(rng) < 0.5 ? 1.0 : -1.0);
    const Vec dir = tangent * std::cos(off) + tangent.Perp() * std::sin(off);
    CurvePtr c2;
    switch ((i / 5) % 3) {
      case 0:
        c2.reset(new CLine2d(q, q + dir * (0.1 + u(rng))));
        break;
      case 1: {  // an arc starting at q along dir
        const double r = 0.1 + u(rng);
        const bool ccw = u(rng) < 0.5;
        const Vec centre = q + (ccw ? dir.Perp() : -dir.Perp()) * r;
        const double a0 = std::atan2(q.y - centre.y, q.x - centre.x);
        const double sweep = 0.2 + 4.0 * u(rng);
        c2.reset(new CArc2d(centre, r, a0, ccw ? a0 + sweep : a0 - sweep, ccw));
        break;
      }
      default: {  // an elliptic arc starting at q, its major axis along dir
        const double a = 0.2 + u(rng);
        const Vec centre = q + dir.Perp() * (0.5 * a);
        c2.reset(new CEllipArc2d(centre, dir * a, 0.5, -0.5 * kPi, -0.5 * kPi + 0.2 + 4.0 * u(rng)));
        break;
      }
    }
    const bool reversed = i % 2 == 1;
    if (reversed) c2->Reverse();
    const double end = reversed ? c2->EndT() : c2->StartT();
    std::unique_ptr<Result> res = Intersect(c1.get(), c2.get());
    bool found = false;
    for (const CCurvCurvInt* r : res->Records()) {
      found = found || r->first2.t == end || (r->overlap && r->second2.t == end);
    }
    EXPECT_TRUE(found) << "scene " << i << "\n" << Describe(*res);
    if (HasFailure()) break;
  }
}

// Two lines on one carrier that meet end to end: one touch, at the joint.
// Rounding makes the carriers cross at a tiny angle, and the crossing of
// the carriers then lies anywhere along them; it is no meeting of the lines.
TEST(IntersectorProperty, CollinearLinesMeetingEndToEndTouchOnlyAtTheJoint) {
  std::mt19937 rng(217);
  std::uniform_real_distribution<double> pos(-1000.0, 1000.0);
  std::uniform_real_distribution<double> len(1.0, 100.0);
  std::uniform_real_distribution<double> ang(0.0, 2.0 * kPi);
  for (int i = 0; i < 2000; ++i) {
    const Vec p0(pos(rng), pos(rng));
    const double a = ang(rng);
    const Vec dir(std::cos(a), std::sin(a));
    const Vec joint = p0 + dir * len(rng);
    CurvePtr c1(new CLine2d(p0, joint));
    CurvePtr c2(new CLine2d(joint, joint + dir * len(rng)));
    std::unique_ptr<Result> res = Intersect(c1.get(), c2.get());
    SCOPED_TRACE("pair " + std::to_string(i));
    ASSERT_EQ(res->count, 1) << Describe(*res);
    EXPECT_EQ(res->head->kind, kIntTouch);
    EXPECT_EQ(Param(res->head->first1), c1->EndT());
    EXPECT_EQ(Param(res->head->first2), c2->StartT());
    CheckInvariants(c1.get(), c2.get(), *res, kTol);
    if (HasFailure()) break;
  }
}

// A wall of a real floor plan drawn as two lines at 45 degrees: the carriers'
// crossing fell 8 units short of the joint and was reported as a touch there.
TEST(Intersector, CollinearWallLinesOfAFloorPlanMeetOnlyAtTheirJoint) {
  CurvePtr c1(new CLine2d(Vec(-541.83051916580212, 446.13188826438432), Vec(-490.91883092029889, 497.04357650975169)));
  CurvePtr c2(new CLine2d(Vec(-490.91883092029889, 497.04357650975169), Vec(-467.27922061334471, 520.68318681664277)));
  std::unique_ptr<Result> res = Intersect(c1.get(), c2.get());
  ASSERT_EQ(res->count, 1) << Describe(*res);
  EXPECT_EQ(Param(res->head->first1), c1->EndT());
  EXPECT_EQ(Param(res->head->first2), c2->StartT());
  CheckSymmetry(c1.get(), c2.get(), *res, kTol);
}

// Two state borders meeting at a slant: the end of the second lies within
// the tolerance of the first just past the first one's start, and the start
// of the first within it of the second just short of its end.  The stretch
// where they stay that close is longer than the tolerance on the second
// line but not on the first, whose ends of it both snapped onto its start:
// reported as an overlap, it tied two places of the second line to one of
// the first.  It is one touch at the two ends.
TEST(Intersector, LinesMeetingAtASlantNearTheirEndsTouchOnceRatherThanOverlap) {
  CurvePtr first(new CLine2d(Vec(-12.655565672138, -0.782202166413), Vec(-12.678531278903, -0.73627095288400002)));
  CurvePtr second(
      new CLine2d(Vec(-12.678228845494999, -0.82128769409699998), Vec(-12.655263238730999, -0.78109788225900001)));
  std::unique_ptr<Result> res = Intersect(first.get(), second.get());
  ASSERT_EQ(res->count, 1) << Describe(*res);
  EXPECT_EQ(res->head->kind, kIntTouch);
  EXPECT_EQ(Param(res->head->first1), first->StartT());
  EXPECT_EQ(Param(res->head->first2), second->EndT());
  CheckInvariants(first.get(), second.get(), *res, kTol);
  CheckSymmetry(first.get(), second.get(), *res, kTol);
}

}  // namespace
}  // namespace qel
