// Geometric services: point/curve distance, extremal points, curve merging
// and point, loop and curve classification.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "qel/kernel/kernel.h"

namespace qel {
namespace {

using qel::kPi;
// Besides serving as bad input, NaN marks table entries that have no expected value and records
// that nobody has written to.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Lets a unique_ptr own a reference-counted object. Free destroys the object whatever its count,
// so nothing else may still hold it when the pointer goes.
struct FreeKernelObject {
  void operator()(CReferenced* object) const {
    if (object) object->Free();
  }
};
template <class T>
using Owned = std::unique_ptr<T, FreeKernelObject>;

using V = CVec2<double>;

// The makers below return a fresh curve with no owner; the caller wraps it in Owned or hands it to
// a loop.
CCurve2d* Line(double x1, double y1, double x2, double y2) { return new CLine2d(V(x1, y1), V(x2, y2)); }
// Angles are in radians. An anticlockwise arc whose end angle is below its start wraps past 2 pi:
// from 2 to 1 it sweeps 2 pi - 1 radians, not -1.
CCurve2d* Arc(double cx, double cy, double r, double a0, double a1, bool ccw = true) {
  return new CArc2d(V(cx, cy), r, a0, a1, ccw);
}
// (mx, my) is the major semi-axis as a vector, the ratio gives the minor one, and p0 and p1 are
// eccentric angles counted from the major axis. Ellipse(1, 2, 0, 3, 0.5, ...) thus has semi-axes 3
// along y and 1.5 along x.
CCurve2d* Ellipse(double cx, double cy, double mx, double my, double ratio, double p0, double p1, bool ccw = true) {
  return new CEllipArc2d(V(cx, cy), V(mx, my), ratio, p0, p1, ccw);
}

using MakeCurve = std::function<CCurve2d*()>;

// Nearest distance by brute force: dense samples, then the best sample
// refined by ternary search between its neighbours.
double BruteDistance(const CCurve2d& c, const V& p) {
  // The curve is cut into 4000 equal parameter steps, fine enough that the best sample lies next
  // to the global minimum even where the distance has several local ones.
  const int n = 4000;
  const double t0 = c.StartT(), t1 = c.EndT();
  auto d = [&](double t) { return (c.GetPoint(t) - p).Length(); };
  int best = 0;
  double bestD = d(t0);
  for (int i = 1; i <= n; ++i) {
    const double di = d(t0 + (t1 - t0) * i / n);
    if (di < bestD) {
      bestD = di;
      best = i;
    }
  }
  // The true minimum lies within one step on either side of the best sample. The clamps keep this
  // bracket on the curve when the best sample is an end point.
  double lo = t0 + (t1 - t0) * std::max(0, best - 1) / n;
  double hi = t0 + (t1 - t0) * std::min(n, best + 1) / n;
  // A round keeps two thirds of the bracket, so 200 rounds shrink it well past the precision of a
  // double.
  for (int k = 0; k < 200; ++k) {
    const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
    if (d(m1) < d(m2)) {
      hi = m2;
    } else {
      lo = m1;
    }
  }
  // The best sample stays in the comparison, so the refinement cannot give a worse answer than the
  // sampling did.
  return std::min(bestD, d(0.5 * (lo + hi)));
}

// ---- Distance -------------------------------------------------------------

struct MindistCase {
  const char* name;
  MakeCurve make;
  V query;
  double distance;
  double param;  // NaN: not checked
};

TEST(CurveMindist, NearestPointOfEachKind) {
  // The distance of (6, 6) from the origin, about 8.485; the arc of radius 5 about the origin lies
  // 5 nearer.
  const double r45 = std::sqrt(72.0);
  // Parameters measure from the start of the curve: length along a line, radius times swept angle
  // on an arc, and major semi-axis times swept eccentric angle on an ellipse. The middle of the
  // quarter arc of radius 5 is therefore at 5 * pi / 4. For the query (7, 0) inside the ellipse
  // the nearest points have cos phi = 10 * 7 / (100 - 25) = 0.7 / 0.75, which gives a distance of
  // about 2.944 against 3 to the vertex.
  const MindistCase cases[] = {
      {"LineInterior", [] { return Line(0, 0, 10, 0); }, V(3, 4), 4.0, 3.0},
      {"LineBeyondEnd", [] { return Line(0, 0, 10, 0); }, V(13, 4), 5.0, 10.0},
      {"LineBeforeStart", [] { return Line(0, 0, 10, 0); }, V(-3, -4), 5.0, 0.0},
      {"LineQueryOnIt", [] { return Line(1, 1, 4, 5); }, V(2.5, 3), 0.0, 2.5},
      {"ArcInterior", [] { return Arc(0, 0, 5, 0, kPi / 2); }, V(6, 6), r45 - 5.0, 5.0 * kPi / 4},
      {"ArcInteriorFromInside", [] { return Arc(0, 0, 5, 0, kPi / 2); }, V(1, 1), 5.0 - std::sqrt(2.0), 5.0 * kPi / 4},
      {"ArcClockwiseInterior", [] { return Arc(0, 0, 5, kPi / 2, 0, false); }, V(6, 6), r45 - 5.0, 5.0 * kPi / 4},
      {"ArcStartIsNearest", [] { return Arc(0, 0, 5, 0, kPi / 2); }, V(6, -8), std::sqrt(65.0), 0.0},
      {"ArcEndIsNearest", [] { return Arc(0, 0, 5, 0, kPi / 2); }, V(-8, 6), std::sqrt(65.0), 5.0 * kPi / 2},
      {"CircleOutside", [] { return Arc(1, 1, 2, 0, 2 * kPi); }, V(1, -4), 3.0, 2.0 * 3 * kPi / 2},
      {"CircleAtCentre", [] { return Arc(1, 1, 2, 0, 2 * kPi); }, V(1, 1), 2.0, kNaN},
      {"ArcAtCentre", [] { return Arc(0, 0, 3, 1, 2); }, V(0, 0), 3.0, kNaN},
      {"EllipseBeyondVertex", [] { return Ellipse(0, 0, 10, 0, 0.5, 0, 2 * kPi); }, V(12, 0), 2.0, 0.0},
      {"EllipseAboveCoVertex", [] { return Ellipse(0, 0, 10, 0, 0.5, 0, 2 * kPi); }, V(0, 7), 2.0, 10.0 * kPi / 2},
      // Inside the evolute on the major axis the vertex is a local maximum
      // of the distance; the two nearest points lie off the axis.
      {"EllipseInsideEvoluteOnAxis", [] { return Ellipse(0, 0, 10, 0, 0.5, 0, 2 * kPi); }, V(7, 0),
       std::hypot(10.0 * 0.7 / 0.75 - 7.0, 5.0 * std::sqrt(1.0 - (0.7 / 0.75) * (0.7 / 0.75))), kNaN},
      // A hair off the axis the Lagrange roots sit next to a pole; the
      // polish keeps the answer.
      {"EllipseInsideEvoluteJustOffAxis", [] { return Ellipse(0, 0, 10, 0, 0.5, 0, 2 * kPi); }, V(7, 1e-12),
       std::hypot(10.0 * 0.7 / 0.75 - 7.0, 5.0 * std::sqrt(1.0 - (0.7 / 0.75) * (0.7 / 0.75))), kNaN},
      {"EllipseJustOffMinorAxis", [] { return Ellipse(0, 0, 10, 0, 0.5, 0, 2 * kPi); }, V(1e-12, 7), 2.0, kNaN},
      // The top co-vertex is the global minimum (4); the arc leaves it out,
      // so the second local minimum at the bottom co-vertex (6) wins over the
      // ends (about 8.6).
      {"EllipticArcSecondLocalMinimum", [] { return Ellipse(0, 0, 10, 0, 0.5, kPi / 2 + 1, kPi / 2 - 1 + 2 * kPi); },
       V(0, 1), 6.0, 10.0 * (3 * kPi / 2 - (kPi / 2 + 1))},
      {"EllipseRotatedClockwise", [] { return Ellipse(1, 2, 0, 3, 0.5, 0, kPi, false); }, V(4, 2), 1.5, 3 * kPi / 2},
  };
  for (const MindistCase& c : cases) {
    SCOPED_TRACE(c.name);
    Owned<CCurve2d> curve(c.make());
    CCurve2dMindist query(curve.get(), true);
    // The distance, parameter and point read below all belong to the query point set here, so this
    // call has to come first.
    query.SetQueryPoint(c.query);
    EXPECT_NEAR(query.GetDistance(), c.distance, 1e-9);
    // Where several points are equally near, as at the centre of a circle, the parameter may be
    // that of any of them, so such cases check just the distance.
    if (!std::isnan(c.param)) {
      EXPECT_NEAR(query.GetParam(), c.param, 1e-7);
    }
    // The point is the curve's own point at the parameter, at that distance.
    const V at = curve->GetPoint(query.GetParam());
    EXPECT_NEAR((at - query.GetPoint()).Length(), 0.0, 1e-12);
    EXPECT_NEAR((query.GetPoint() - c.query).Length(), query.GetDistance(), 1e-12);
    // An arc must not answer with a point of its full carrier circle or ellipse, so the parameter
    // has to stay within the curve's own range.
    EXPECT_GE(query.GetParam(), curve->StartT());
    EXPECT_LE(query.GetParam(), curve->EndT());
  }
}

// A grid of query points around curves with several local minima of the
// distance must agree with brute force: a missed local minimum shows up as
// a distance above the brute-force one.
TEST(CurveMindist, AgreesWithBruteForceAroundEllipsesAndArcs) {
  // The set covers a full ellipse, the same rotated elliptic arc in both senses, a very flat arc,
  // a nearly circular one, a clockwise circular arc and a line, so that the number and place of
  // the local minima vary.
  const MakeCurve curves[] = {
      [] { return Ellipse(0, 0, 10, 0, 0.5, 0, 2 * kPi); },
      [] { return Ellipse(2, -1, 3, 4, 0.3, 0.4, 5.5); },
      [] { return Ellipse(2, -1, 3, 4, 0.3, 5.5, 0.4, false); },
      [] { return Ellipse(0, 0, 10, 0, 0.05, 0.1, 3.0); },
      [] { return Ellipse(0, 0, 1, 0, 0.999, 1.0, 6.0); },
      [] { return Arc(1, 1, 2, 0.3, 4.0, false); },
      [] { return Line(-2, 3, 4, -1); },
  };
  for (size_t ci = 0; ci < sizeof(curves) / sizeof(curves[0]); ++ci) {
    Owned<CCurve2d> curve(curves[ci]());
    const CBox2<double> box = curve->Box();
    for (int i = 0; i <= 16; ++i) {
      for (int j = 0; j <= 16; ++j) {
        // The grid covers the box grown by 1 on each side. Step 8 of 16 is its middle, so for the
        // full ellipse about the origin the grid also hits the centre and both axes, where the
        // nearest point is not unique.
        const V p(box.minX - 1 + (box.Width() + 2) * i / 16.0, box.minY - 1 + (box.Height() + 2) * j / 16.0);
        SCOPED_TRACE(testing::Message() << "curve " << ci << " point " << p.x << ", " << p.y);
        CCurve2dMindist query(curve.get(), true);
        query.SetQueryPoint(p);
        // Distances are compared rather than parameters, because two equally near points would
        // give different parameters for the same right answer.
        EXPECT_NEAR(query.GetDistance(), BruteDistance(*curve, p), 1e-8);
      }
    }
  }
}

// ---- Extremal points --------------------------------------------------------

struct ExtremalCase {
  const char* name;
  MakeCurve make;
  // The direction need not have length 1; the recorded value is the plain dot product with it and
  // so scales with its length.
  V v;
  double first;   // expected t of the first record, NaN for none
  double second;  // expected t of the second record, NaN for none
};

// Filled with marks that no successful search leaves behind, so a test can tell an untouched
// record from a written one.
ExtremalPoint2d FreshRecord() { return ExtremalPoint2d{V(0, 0), kNaN, -1, kNaN}; }

TEST(CurveExtremalPoints, StationaryPointsInDirection) {
  // The first record holds the point with the larger <point, v> and the second the one with the
  // smaller. On an open arc, points that fall on its ends do not count: the upper half circle has
  // its rightmost and leftmost points there and yields none. A single interior point goes to both
  // records. For the circle of radius 2 with v = (1, 0), the right is at sweep 0 and the left at
  // sweep pi, hence t = 0 and 2 * pi.
  const ExtremalCase cases[] = {
      {"LineHasNone", [] { return Line(0, 0, 3, 4); }, V(1, 0), kNaN, kNaN},
      {"CircleRightAndLeft", [] { return Arc(1, 1, 2, 0, 2 * kPi); }, V(1, 0), 0.0, 2.0 * kPi},
      {"RightHalfBothAtTheRight", [] { return Arc(0, 0, 2, -kPi / 2, kPi / 2); }, V(1, 0), 2.0 * kPi / 2,
       2.0 * kPi / 2},
      {"UpperHalfHasThemAtItsEnds", [] { return Arc(0, 0, 2, 0, kPi); }, V(1, 0), kNaN, kNaN},
      {"LeftHalfOnlyTheLeftmost", [] { return Arc(0, 0, 2, kPi / 2, 3 * kPi / 2); }, V(1, 0), 2.0 * kPi / 2,
       2.0 * kPi / 2},
      {"ClockwiseRightHalf", [] { return Arc(0, 0, 2, kPi / 2, -kPi / 2, false); }, V(1, 0), 2.0 * kPi / 2,
       2.0 * kPi / 2},
      {"ArcThreeQuartersDiagonal", [] { return Arc(0, 0, 1, 0, 3 * kPi / 2); }, V(-1, -1), 5 * kPi / 4, kPi / 4},
      {"ArcThreeQuartersDiagonalClockwise", [] { return Arc(0, 0, 1, 3 * kPi / 2, 0, false); }, V(-1, -1), kPi / 4,
       5 * kPi / 4},
      {"EllipseAlongX", [] { return Ellipse(0, 0, 2, 0, 0.5, 0, 2 * kPi); }, V(1, 0), 0.0, 2.0 * kPi},
      {"EllipseUpperHalfClockwise", [] { return Ellipse(0, 0, 2, 0, 0.5, kPi, 0, false); }, V(0, 1), 2.0 * kPi / 2,
       2.0 * kPi / 2},
      {"EllipticArcOnlyTheTop", [] { return Ellipse(0, 0, 2, 0, 0.5, -0.5, kPi + 0.5); }, V(0, 1),
       2.0 * (kPi / 2 + 0.5), kNaN /* the bottom lies off the arc */},
      // <P, (-1, -1)> = -2 cos phi - sin phi is largest at phi = atan2(-1, -2).
      {"EllipticArcDiagonal", [] { return Ellipse(0, 0, 2, 0, 0.5, 0.2, 4.0); }, V(-1, -1),
       2.0 * (std::atan2(-1.0, -2.0) + 2 * kPi - 0.2), 2.0 * (std::atan2(1.0, 2.0) - 0.2)},
  };
  for (const ExtremalCase& c : cases) {
    SCOPED_TRACE(c.name);
    Owned<CCurve2d> curve(c.make());
    ExtremalPoint2d first = FreshRecord(), second = FreshRecord();
    const bool found = Curve2dExtremalPoints(curve.get(), c.v, &first, &second);
    EXPECT_EQ(found, !std::isnan(c.first));
    // On failure both records must keep their starting marks, so a caller may rely on them being
    // unchanged when the function returns false.
    if (std::isnan(c.first)) {
      EXPECT_TRUE(std::isnan(first.t));
      EXPECT_TRUE(std::isnan(second.t));
      EXPECT_EQ(first.index, -1);
      continue;
    }
    EXPECT_NEAR(first.t, c.first, 1e-9);
    if (std::isnan(c.second)) {
      EXPECT_NEAR(second.t, c.first, 1e-9);  // the only point goes to both
    } else {
      EXPECT_NEAR(second.t, c.second, 1e-9);
    }
    // At a stationary point the tangent is perpendicular to v, so the dot product of the
    // derivative with v is 0. The stored point and value must also belong to the stored parameter.
    for (const ExtremalPoint2d* r : {&first, &second}) {
      EXPECT_NEAR(curve->GetFirstDer(r->t).Dot(c.v), 0.0, 1e-9);
      EXPECT_NEAR((curve->GetPoint(r->t) - r->point).Length(), 0.0, 1e-12);
      EXPECT_NEAR(r->value, r->point.Dot(c.v), 1e-12);
    }
    // The order follows the value along v and not the parameter: on the clockwise three-quarter
    // arc the larger value comes first on the way, on the anticlockwise one it comes last.
    EXPECT_GE(first.value, second.value);
  }
}

// On a closed curve the two records are the extremes of <point, v> over the
// whole curve, for any direction.
TEST(CurveExtremalPoints, ClosedCurvesGiveTheExtremesForEveryDirection) {
  // Both curves begin at an odd angle, so the extremes for these directions fall inside the
  // parameter range and not on the seam.
  const MakeCurve curves[] = {[] { return Arc(3, -2, 1.5, 0.7, 0.7 - 2 * kPi, false); },
                              [] { return Ellipse(-1, 2, 3, 4, 0.25, 1.0, 1.0 + 2 * kPi); }};
  const V dirs[] = {V(1, 0), V(-1, -1), V(0, 3), V(0.2, -5)};
  for (const MakeCurve& make : curves) {
    Owned<CCurve2d> curve(make());
    // The comparison below holds for closed curves only: on an open one the largest value may sit
    // at an end, which is not a stationary point.
    ASSERT_TRUE(curve->IsClosed());
    for (const V& v : dirs) {
      ExtremalPoint2d first = FreshRecord(), second = FreshRecord();
      ASSERT_TRUE(Curve2dExtremalPoints(curve.get(), v, &first, &second));
      double hi = -kInf, lo = kInf;
      for (int i = 0; i <= 4000; ++i) {
        // With 4000 samples the nearest one is at most half a step, about 7.9e-4 radians, from the
        // extreme. For an amplitude of 5 that misses by about 1.5e-6 per unit of |v|, which the
        // 1e-5 below covers.
        const double s = curve->GetPoint(curve->StartT() + (curve->EndT() - curve->StartT()) * i / 4000).Dot(v);
        hi = std::max(hi, s);
        lo = std::min(lo, s);
      }
      EXPECT_NEAR(first.value, hi, 1e-5 * v.Length());
      EXPECT_NEAR(second.value, lo, 1e-5 * v.Length());
    }
  }
}

// ---- Merging ----------------------------------------------------------------

CurveMergeOption GraphMergeOption() {
  // Switches on what a default-built option leaves off, so that a refusal in the tests below comes
  // from the geometry or from the one setting a test changes.
  CurveMergeOption o;
  // In mode 1 the second curve must start where the first ends and run the same way. Mode 2 also
  // joins curves that meet at other ends or run against each other.
  o.mode = 1;
  o.distTolerance = g_DistEpsilon;
  o.angleTolerance = g_AngleEpsilon;
  o.mergeLines = o.mergeArcs = o.allowClosed = true;
  return o;
}

// The flag closed is the expected IsClosed of the joined curve and is not looked at when merges is
// false.
struct MergeCase {
  const char* name;
  MakeCurve c1;
  MakeCurve c2;
  int mode;
  bool merges;
  bool closed;
};

TEST(CurveMerger, JoinsAdjoiningCurvesOnOneCarrier) {
  // Several cases come in pairs that differ in the mode alone, so they show what mode 2 adds.
  // Others differ in one property of the carrier: an angle, a gap, a radius, an axis ratio. Where
  // a full turn is made of the parts 1 to 2 and 2 to 1, the second wraps and sweeps 2 pi - 1, so
  // together they make exactly one turn and the result is closed.
  const MergeCase cases[] = {
      {"CollinearLines", [] { return Line(0, 0, 1, 1); }, [] { return Line(1, 1, 3, 3); }, 1, true, false},
      {"LinesAtAnAngle", [] { return Line(0, 0, 1, 0); }, [] { return Line(1, 0, 2, 0.01); }, 1, false, false},
      {"LinesWithAGap", [] { return Line(0, 0, 1, 0); }, [] { return Line(1.001, 0, 2, 0); }, 1, false, false},
      {"LinesInWrongOrder", [] { return Line(1, 0, 2, 0); }, [] { return Line(0, 0, 1, 0); }, 1, false, false},
      {"LinesInWrongOrderMode2", [] { return Line(1, 0, 2, 0); }, [] { return Line(0, 0, 1, 0); }, 2, true, false},
      {"LineReversed", [] { return Line(0, 0, 1, 0); }, [] { return Line(3, 0, 1, 0); }, 1, false, false},
      {"LineReversedMode2", [] { return Line(0, 0, 1, 0); }, [] { return Line(3, 0, 1, 0); }, 2, true, false},
      {"ArcQuarters", [] { return Arc(1, 1, 2, 0, kPi / 2); }, [] { return Arc(1, 1, 2, kPi / 2, kPi); }, 1, true,
       false},
      // c2's parameters start at 0, not where c1 ends; c1's are kept.
      {"ArcQuartersOtherParameters", [] { return Arc(0, 0, 2, kPi, 3 * kPi / 2); },
       [] { return Arc(0, 0, 2, -kPi / 2, 0); }, 1, true, false},
      {"ClockwiseArcs", [] { return Arc(0, 0, 2, kPi, kPi / 2, false); },
       [] { return Arc(0, 0, 2, kPi / 2, 0.2, false); }, 1, true, false},
      {"CircleFromTwoHalves", [] { return Arc(0, 0, 2, 0, kPi); }, [] { return Arc(0, 0, 2, kPi, 2 * kPi); }, 1, true,
       true},
      {"CircleFromTwoUnequalParts", [] { return Arc(0, 0, 2, 1, 2); }, [] { return Arc(0, 0, 2, 2, 1); }, 1, true,
       true},
      {"ArcReversedSense", [] { return Arc(0, 0, 2, 0, kPi / 2); }, [] { return Arc(0, 0, 2, kPi, kPi / 2, false); },
       1, false, false},
      {"ArcReversedSenseMode2", [] { return Arc(0, 0, 2, 0, kPi / 2); },
       [] { return Arc(0, 0, 2, kPi, kPi / 2, false); }, 2, true, false},
      {"ArcsOnOtherRadius", [] { return Arc(0, 0, 2, 0, kPi / 2); }, [] { return Arc(0, -0.1, 2.1, kPi / 2, kPi); }, 1,
       false, false},
      {"ArcsWithAGap", [] { return Arc(0, 0, 2, 0, 1); }, [] { return Arc(0, 0, 2, 1.001, 2); }, 1, false, false},
      // 270 + 180 degrees: joined at one end, but they would go round twice.
      {"ArcsThatOverlap", [] { return Arc(0, 0, 2, 0, 3 * kPi / 2); }, [] { return Arc(0, 0, 2, 3 * kPi / 2, kPi / 2); },
       1, false, false},
      {"EllipseQuarters", [] { return Ellipse(1, 0, 2, 1, 0.5, 0, kPi / 2); },
       [] { return Ellipse(1, 0, 2, 1, 0.5, kPi / 2, kPi); }, 1, true, false},
      {"EllipseHalves", [] { return Ellipse(1, 0, 2, 1, 0.5, 0, kPi); },
       [] { return Ellipse(1, 0, 2, 1, 0.5, kPi, 2 * kPi); }, 1, true, true},
      // The same ellipse written with its major axis the other way round.
      {"EllipseWithFlippedAxis", [] { return Ellipse(0, 0, 2, 0, 0.5, 0, kPi / 2); },
       [] { return Ellipse(0, 0, -2, 0, 0.5, -kPi / 2, 0); }, 1, true, false},
      {"EllipseReversedSense", [] { return Ellipse(0, 0, 2, 0, 0.5, 0, kPi / 2); },
       [] { return Ellipse(0, 0, 2, 0, 0.5, kPi, kPi / 2, false); }, 1, false, false},
      {"EllipseOtherRatio", [] { return Ellipse(0, 0, 2, 0, 0.5, 0, kPi / 2); },
       [] { return Ellipse(0, 0, 2, 0, 0.6, kPi / 2, kPi); }, 1, false, false},
      {"LineAndArc", [] { return Line(2, -1, 2, 0); }, [] { return Arc(0, 0, 2, 0, 1); }, 1, false, false},
  };
  for (const MergeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Owned<CCurve2d> c1(c.c1()), c2(c.c2());
    CurveMergeOption option = GraphMergeOption();
    option.mode = c.mode;
    CCurve2d* raw = nullptr;
    const bool merged = CurveMerger(option).MergeCurves(c1.get(), c2.get(), &raw);
    // Takes over the result at once, so it is freed on each way out of the loop body, including
    // the early continue.
    Owned<CCurve2d> out(raw);
    EXPECT_EQ(merged, c.merges);
    EXPECT_EQ(out != nullptr, c.merges);
    if (!out) continue;
    EXPECT_EQ(out->Type(), c1->Type());
    EXPECT_EQ(out->IsClosed(), c.closed);
    // The joined length has to be the sum of both inputs; together with the points checked below
    // this rules out a result that skips a part or runs over one twice.
    EXPECT_NEAR(out->Length(), c1->Length() + c2->Length(), 1e-9);
    // Every point of both inputs lies on the result.
    for (const CCurve2d* part : {c1.get(), c2.get()}) {
      // The fractions include both ends and two inner points. The ends alone would also fit an arc
      // that goes the other way round the circle.
      for (double f : {0.0, 0.3, 0.5, 1.0}) {
        CCurve2dMindist query(out.get(), true);
        query.SetQueryPoint(part->GetPoint(part->StartT() + f * (part->EndT() - part->StartT())));
        EXPECT_LT(query.GetDistance(), 1e-9) << "fraction " << f;
      }
    }
    // The start, the sense and the parameters of the first curve are checked in mode 1 alone,
    // since in mode 2 the second curve may lie before the first.
    if (c.mode == 1) {
      EXPECT_DOUBLE_EQ(out->StartT(), c1->StartT());
      EXPECT_NEAR((out->StartPoint() - c1->StartPoint()).Length(), 0.0, 1e-12);
      if (!c.closed) {
        EXPECT_NEAR((out->EndPoint() - c2->EndPoint()).Length(), 0.0, 1e-9);
      }
      // The result runs in c1's sense.
      const V d1 = c1->GetFirstDer(c1->StartT()).Normalized();
      // The dot product of two unit tangents is 1 when they point the same way and -1 when the
      // result runs backwards.
      EXPECT_GT(out->GetFirstDer(c1->StartT()).Normalized().Dot(d1), 1.0 - 1e-12);
    }
  }
}

TEST(CurveMerger, HalvesOfACutCircleAndEllipseRejoinWithTheirParameters) {
  const MakeCurve closed[] = {[] { return Arc(0, 0, 3, 0.4, 0.4 - 2 * kPi, false); },
                              [] { return Ellipse(1, 1, 0, 2, 0.3, 0, 2 * kPi); }};
  for (const MakeCurve& make : closed) {
    Owned<CCurve2d> first(make());
    // The call changes the first curve as well: it keeps the front part and the returned curve is
    // the rest. That is why the original is made anew further down instead of being taken from the
    // first curve.
    Owned<CCurve2d> second(first->Subdivide());
    ASSERT_TRUE(second);
    CCurve2d* raw = nullptr;
    ASSERT_TRUE(CurveMerger(GraphMergeOption()).MergeCurves(first.get(), second.get(), &raw));
    Owned<CCurve2d> whole(raw);
    Owned<CCurve2d> original(make());
    EXPECT_TRUE(whole->IsClosed());
    EXPECT_DOUBLE_EQ(whole->StartT(), original->StartT());
    EXPECT_NEAR(whole->EndT(), original->EndT(), 1e-9);
    // Equal points at equal parameters show that the joined curve kept the parametrisation and not
    // merely the shape.
    for (double t : {0.1, 2.0, 5.0}) EXPECT_NEAR((whole->GetPoint(t) - original->GetPoint(t)).Length(), 0.0, 1e-12);
  }
}

TEST(CurveMerger, OptionFlagsAndBadInputRefuse) {
  Owned<CCurve2d> l1(Line(0, 0, 1, 0)), l2(Line(1, 0, 2, 0));
  Owned<CCurve2d> h1(Arc(0, 0, 1, 0, kPi)), h2(Arc(0, 0, 1, kPi, 2 * kPi));
  // Both start at (1, 0), the end of l1, so they are turned down for being degenerate or not
  // finite, not for leaving a gap.
  Owned<CCurve2d> point(Line(1, 0, 1, 0)), nan(Line(1, 0, kNaN, 0));
  CCurve2d* out = nullptr;
  // A default-built merger joins nothing: both kinds are switched off.
  EXPECT_FALSE(CurveMerger().MergeCurves(l1.get(), l2.get(), &out));
  EXPECT_FALSE(CurveMerger().MergeCurves(h1.get(), h2.get(), &out));
  CurveMergeOption noClose = GraphMergeOption();
  // The two halves make a full circle, so forbidding closed results is enough to stop a join that
  // the same options would otherwise allow.
  noClose.allowClosed = false;
  EXPECT_FALSE(CurveMerger(noClose).MergeCurves(h1.get(), h2.get(), &out));
  CurveMergeOption badMode = GraphMergeOption();
  badMode.mode = 7;
  EXPECT_FALSE(CurveMerger(badMode).MergeCurves(l1.get(), l2.get(), &out));
  const CurveMerger merger(GraphMergeOption());
  EXPECT_FALSE(merger.MergeCurves(nullptr, l2.get(), &out));
  EXPECT_FALSE(merger.MergeCurves(l1.get(), nullptr, &out));
  EXPECT_FALSE(merger.MergeCurves(l1.get(), point.get(), &out));
  EXPECT_FALSE(merger.MergeCurves(l1.get(), nan.get(), &out));
  // The end (1, 0) of the line is not its own start, so a curve does not join with itself here.
  EXPECT_FALSE(merger.MergeCurves(l1.get(), l1.get(), &out));
  EXPECT_FALSE(merger.MergeCurves(l1.get(), l2.get(), nullptr));
  // The pointer began as null and went through the refusals above, so none of them may have
  // written to it.
  EXPECT_EQ(out, nullptr);
}

// ---- Point classification ---------------------------------------------------

using LoopRecipe = std::vector<MakeCurve>;

// Loop 0 is the outer boundary and the later ones are holes. Each loop is created inside the
// polygon and filled through the returned pointer. Nothing is validated, so the bad-input test can
// build empty and broken loops with it; the caller owns the polygon.
CPolygon* MakePolygon(const std::vector<LoopRecipe>& loops) {
  CPolygon* polygon = new CPolygon();
  for (const LoopRecipe& recipe : loops) {
    CLoop* loop = polygon->GetLoop(polygon->AddLoop());
    for (const MakeCurve& make : recipe) loop->AddCurve(make());
  }
  return polygon;
}

const double kTol = 1e-3;  // the judge's tolerance in these tests

// The text says where the point lies and is printed when the answer is wrong.
struct PointCase {
  V p;
  ValuePosition expected;
  const char* why;
};

struct PolygonFixture {
  const char* name;
  std::vector<LoopRecipe> loops;
  std::vector<PointCase> points;
};

// Winding number by a fine polyline, for the property test below.
long PolylineWinding(const CPolygon& polygon, int loopIndex, const V& p) {
  // Adds up the signed angle under which each chord is seen from p. From the centre of a square
  // each side covers pi / 2, so the sum is 2 pi and the winding 1; from outside the angles cancel
  // to 0. A clockwise loop gives -1.
  const CLoop* loop = polygon.GetLoop(loopIndex);
  double sum = 0.0;
  for (int i = 0; i < loop->CoedgeCount(); ++i) {
    const CCurve2d* c = loop->GetCoedge(i)->GetCurve();
    // A line is its own chord, while a curve is replaced by 1000 chords.
    const int n = c->Type() == kCurveLine ? 1 : 1000;
    V prev = c->StartPoint();
    for (int k = 1; k <= n; ++k) {
      const V next = c->GetPoint(c->StartT() + (c->EndT() - c->StartT()) * k / n);
      // Cross and dot product give the signed angle between the two directions. The shorter way
      // round is the right one as long as p does not lie on the chord, which is why callers leave
      // out points on the boundary.
      sum += std::atan2((prev - p).Cross(next - p), (prev - p).Dot(next - p));
      prev = next;
    }
  }
  // The sum is a whole number of turns up to rounding, so it is rounded to the nearest integer and
  // not cut off.
  return std::lround(sum / (2 * kPi));
}

std::vector<PolygonFixture> PolygonFixtures() {
  // The lambda below copies this value, because the recipes run after this function has returned.
  const double el = 0.5;  // ratio of the elliptic hole
  return {
      // A 4 x 2 box under a half-disc of radius 2 (top at (2, 4)), with an
      // elliptic hole around (2, 1) and a circular hole around (2, 3); the
      // holes run clockwise.
      {"DomeWithEllipticAndCircularHoles",
       {{[] { return Line(0, 0, 4, 0); }, [] { return Line(4, 0, 4, 2); }, [] { return Arc(2, 2, 2, 0, kPi); },
         [] { return Line(0, 2, 0, 0); }},
        {[=] { return Ellipse(2, 1, 1, 0, el, 2 * kPi, 0, false); }},
        {[] { return Arc(2, 3, 0.4, 0, -2 * kPi, false); }}},
       {{V(0.5, 0.5), kPosInside, "inside, off every hole"},
        {V(2, 1), kPosOutside, "centre of the elliptic hole"},
        {V(2, 3), kPosOutside, "centre of the circular hole"},
        {V(2, 3.7), kPosInside, "between the circular hole and the dome"},
        {V(2, 2), kPosInside, "on the dome's chord, at its centre"},
        {V(3.5, 2), kPosInside, "on the dome's chord, level with two vertices"},
        {V(-1, 2), kPosOutside, "level with the vertices, left"},
        {V(4.5, 2), kPosOutside, "level with the vertices, right"},
        {V(5, 0), kPosOutside, "level with the bottom edge"},
        {V(2, 4), kPosOnBoundary, "top of the dome"},
        {V(2, 4 + 0.5 * kTol), kPosOnBoundary, "just above the top, within tolerance"},
        {V(2, 4 + 2 * kTol), kPosOutside, "just above the top, beyond tolerance"},
        {V(2, 4 - 2 * kTol), kPosInside, "just below the top"},
        {V(5, 4), kPosOutside, "level with the top, right"},
        {V(-5, 4), kPosOutside, "level with the top, left"},
        {V(4, 1), kPosOnBoundary, "on the right edge"},
        {V(0, 0), kPosOnBoundary, "a vertex"},
        {V(3, 1), kPosOnBoundary, "vertex of the elliptic hole"},
        {V(2, 1.5), kPosOnBoundary, "top of the elliptic hole"},
        {V(3.1, 1), kPosInside, "level with the hole's vertex, outside the hole"},
        {V(2, 2.6), kPosOnBoundary, "bottom of the circular hole"},
        {V(100, 100), kPosOutside, "far away"}}},
      // A 4 x 4 square whose top edge is bitten by a clockwise half circle
      // around (2, 4) reaching down to (2, 2).
      {"SquareWithABite",
       {{[] { return Line(0, 0, 4, 0); }, [] { return Line(4, 0, 4, 4); },
         [] { return Arc(2, 4, 2, 0, kPi, false); }, [] { return Line(0, 4, 0, 0); }}},
       {{V(2, 1.5), kPosInside, "under the bite"},
        {V(2, 3), kPosOutside, "in the bite"},
        {V(2, 4), kPosOutside, "on the bite's chord, at its centre"},
        {V(0.5, 3.9), kPosOutside, "in the bite near its end"},
        {V(0.1, 3.0), kPosInside, "beside the bite"},
        {V(2, 2), kPosOnBoundary, "bottom of the bite"},
        {V(5, 2), kPosOutside, "level with the bite's bottom"},
        {V(1, 2), kPosInside, "level with the bite's bottom, inside"},
        {V(-1, 4), kPosOutside, "level with the top vertices"}}},
      // A circle in two halves whose chords both run along x = 0: points on
      // them need the tie-break for a point on a vertical chord.
      {"CircleOfTwoHalvesSplitVertically",
       {{[] { return Arc(0, 0, 1, -kPi / 2, kPi / 2); }, [] { return Arc(0, 0, 1, kPi / 2, 3 * kPi / 2); }}},
       {{V(0, 0), kPosInside, "centre, on both chords"},
        {V(0, 0.5), kPosInside, "on both chords"},
        {V(0, -0.99), kPosInside, "on both chords near the bottom"},
        {V(0, 1.5), kPosOutside, "on the chords' line above"},
        {V(0, -1.5), kPosOutside, "on the chords' line below"},
        {V(1, 0), kPosOnBoundary, "rightmost point"},
        {V(1 + 0.5 * kTol, 0), kPosOnBoundary, "just right of it, within tolerance"},
        {V(1.01, 0), kPosOutside, "right of it"},
        {V(0.5, 0), kPosInside, "level with the centre"}}},
      // The upper half of an ellipse (semi-axes 3 and 1.5) over its major axis.
      {"HalfEllipse",
       {{[] { return Ellipse(0, 0, 3, 0, 0.5, 0, kPi); }, [] { return Line(-3, 0, 3, 0); }}},
       {{V(0, 1.4), kPosInside, "under the top"},
        {V(0, 1.6), kPosOutside, "over the top"},
        {V(0, 1.5), kPosOnBoundary, "the top"},
        {V(2.9, 0.1), kPosInside, "in the corner"},
        {V(4, 1.5), kPosOutside, "level with the top"},
        {V(-3.5, 0), kPosOutside, "level with the base"},
        {V(0, 0), kPosOnBoundary, "on the base"}}},
  };
}

TEST(PositionJudge, PointAgainstPolygonsWithArcsAndHoles) {
  CPositionJudge judge;
  // The expected answers depend on this tolerance: points 0.5 * kTol off an edge must count as on
  // it, points 2 * kTol off must not.
  judge.SetDistEpsilon(kTol);
  for (const PolygonFixture& f : PolygonFixtures()) {
    SCOPED_TRACE(f.name);
    Owned<CPolygon> polygon(MakePolygon(f.loops));
    for (const PointCase& c : f.points) {
      EXPECT_EQ(judge.GetPointPolygonPosition(c.p, polygon.get()), c.expected) << c.why;
    }
  }
}

// Points on a grid (which puts many of them level with vertices, arc ends
// and arc extremes) agree with a fine polyline's winding wherever they are
// clear of the boundary.
TEST(PositionJudge, PointClassificationAgreesWithFinePolyline) {
  CPositionJudge judge;
  judge.SetDistEpsilon(kTol);
  for (const PolygonFixture& f : PolygonFixtures()) {
    SCOPED_TRACE(f.name);
    Owned<CPolygon> polygon(MakePolygon(f.loops));
    const CBox2<double> box = polygon->Box();
    // Counts the points really compared, so that the test cannot pass by finding everything on the
    // boundary.
    int checked = 0;
    for (int i = 0; i <= 40; ++i) {
      for (int j = 0; j <= 40; ++j) {
        // A grid of 41 by 41 points over the box grown by 0.5 on each side, so points outside the
        // polygon are included too.
        const V p(box.minX - 0.5 + (box.Width() + 1) * i / 40.0, box.minY - 0.5 + (box.Height() + 1) * j / 40.0);
        const ValuePosition pos = judge.GetPointPolygonPosition(p, polygon.get());
        // Close to an edge the chords and the true curve may disagree about the side, so such
        // points are left to the tables above.
        if (pos == kPosOnBoundary) continue;
        // Inside means within the outer loop and within no hole. Comparing with 0 makes the sense
        // in which a loop runs irrelevant.
        bool inside = PolylineWinding(*polygon, 0, p) != 0;
        for (int h = 1; h < polygon->LoopCount(); ++h) inside = inside && PolylineWinding(*polygon, h, p) == 0;
        EXPECT_EQ(pos, inside ? kPosInside : kPosOutside) << p.x << ", " << p.y;
        ++checked;
      }
    }
    // Out of 1681 grid points, well over half have to be clear of the boundary.
    EXPECT_GT(checked, 1000);
  }
}

TEST(PositionJudge, HoleOrientationDoesNotMatter) {
  // The same square with one hole, once clockwise and once anticlockwise.
  for (bool ccwHole : {false, true}) {
    // The sign of the end angle and the flag change together, so the hole is the same full circle
    // in both rounds and differs only in its sense.
    Owned<CPolygon> polygon(MakePolygon({{[] { return Line(0, 0, 4, 0); }, [] { return Line(4, 0, 4, 4); },
                                          [] { return Line(4, 4, 0, 4); }, [] { return Line(0, 4, 0, 0); }},
                                         {[=] { return Arc(2, 2, 1, 0, ccwHole ? 2 * kPi : -2 * kPi, ccwHole); }}}));
    CPositionJudge judge;
    EXPECT_EQ(judge.GetPointPolygonPosition(V(2, 2), polygon.get()), kPosOutside);
    EXPECT_EQ(judge.GetPointPolygonPosition(V(0.5, 2), polygon.get()), kPosInside);
    // Taken alone, a loop counts as a filled region whichever way it runs. The same point (2, 2)
    // is therefore inside both loops but outside the polygon, where the second one is a hole.
    EXPECT_EQ(judge.GetPointLoopPosition(V(2, 2), polygon->GetLoop(0)), kPosInside);
    EXPECT_EQ(judge.GetPointLoopPosition(V(2, 2), polygon->GetLoop(1)), kPosInside);
  }
}

// A loop whose coedges leave small gaps (within a loop tolerance) still
// classifies, and a point in a gap counts as on the boundary.
TEST(PositionJudge, LoopWithSmallGapsIsClosedByChords) {
  // The right side starts 0.0005 above the end of the bottom one, and the left side stops 0.0005
  // above the start, so both lower corners are open.
  Owned<CPolygon> polygon(MakePolygon({{[] { return Line(0, 0, 4, 0); }, [] { return Line(4, 0.0005, 4, 4); },
                                        [] { return Line(4, 4, 0, 4); }, [] { return Line(0, 4, 0, 0.0005); }}}));
  CPositionJudge judge;
  // Much finer than the gaps. The point (4, 0.0002) is 2e-4 from the nearest end of a side, so it
  // can be on the boundary only by lying on the chord that bridges the gap.
  judge.SetDistEpsilon(1e-6);
  EXPECT_EQ(judge.GetPointPolygonPosition(V(2, 2), polygon.get()), kPosInside);
  EXPECT_EQ(judge.GetPointPolygonPosition(V(4, 0.0002), polygon.get()), kPosOnBoundary);
  // The horizontal line through this point runs through both gaps and meets none of the four
  // sides, so the bridging chords alone decide the answer.
  EXPECT_EQ(judge.GetPointPolygonPosition(V(5, 0.0002), polygon.get()), kPosOutside);
}

// ---- Loop against loop ------------------------------------------------------

LoopRecipe Square(double x0, double y0, double x1, double y1) {
  // Anticlockwise from (x0, y0), provided x0 < x1 and y0 < y1. The corners are copied into the
  // lambdas, which are called after this function returns.
  return {[=] { return Line(x0, y0, x1, y0); }, [=] { return Line(x1, y0, x1, y1); },
          [=] { return Line(x1, y1, x0, y1); }, [=] { return Line(x0, y1, x0, y0); }};
}
LoopRecipe Circle(double cx, double cy, double r) {
  // Made of two half circles, so the loop has two coedges and vertices at its rightmost and
  // leftmost points.
  return {[=] { return Arc(cx, cy, r, 0, kPi); }, [=] { return Arc(cx, cy, r, kPi, 2 * kPi); }};
}

TEST(PositionJudge, DisjointLoopLoopPosition) {
  // The expected value tells where loop a lies in relation to loop b, so swapping the two turns
  // inside into outside.
  struct Case {
    const char* name;
    LoopRecipe a, b;
    ValuePosition expected;
  };
  // The loops may touch or share edges but must not cross. In SquareSharingAnEdgeInside all four
  // corners of the small square lie on the boundary of the larger rectangle, so the corners alone
  // cannot tell it from an equal loop; some point between them has to decide.
  // SameCircleOtherHalves has the same shape with its vertices elsewhere and still counts as
  // equal.
  const Case cases[] = {
      {"SmallSquareInsideBig", Square(1, 1, 2, 2), Square(0, 0, 4, 4), kPosInside},
      {"BigSquareAroundSmall", Square(0, 0, 4, 4), Square(1, 1, 2, 2), kPosOutside},
      {"SquaresApart", Square(0, 0, 1, 1), Square(2, 0, 3, 1), kPosOutside},
      {"SameSquare", Square(0, 0, 1, 1), Square(0, 0, 1, 1), kPosOnBoundary},
      {"SameSquareOtherStartAndSense", Square(0, 0, 1, 1),
       {[] { return Line(1, 0, 0, 0); }, [] { return Line(0, 0, 0, 1); }, [] { return Line(0, 1, 1, 1); },
        [] { return Line(1, 1, 1, 0); }},
       kPosOnBoundary},
      {"CircleInSquare", Circle(2, 2, 1), Square(0, 0, 4, 4), kPosInside},
      {"SquareInCircle", Square(-1, -1, 1, 1), Circle(0, 0, 1.5), kPosInside},
      {"CircleAroundSquare", Circle(0, 0, 1.5), Square(-1, -1, 1, 1), kPosOutside},
      {"SquareSharingAnEdgeInside", Square(0, 0, 1, 1), Square(0, 0, 2, 1), kPosInside},
      {"RectangleSharingAnEdgeOutside", Square(0, 0, 2, 1), Square(0, 0, 1, 1), kPosOutside},
      {"CircleTouchingSquareInside", Circle(1, 1, 1), Square(0, 0, 4, 4), kPosInside},
      {"SameCircleOtherHalves", Circle(0, 0, 1),
       {[] { return Arc(0, 0, 1, kPi / 2, 3 * kPi / 2); }, [] { return Arc(0, 0, 1, 3 * kPi / 2, kPi / 2); }},
       kPosOnBoundary},
  };
  CPositionJudge judge;
  judge.SetDistEpsilon(kTol);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One polygon serves merely as the owner of both loops; here the second is not meant as a hole
    // of the first.
    Owned<CPolygon> polygon(MakePolygon({c.a, c.b}));
    EXPECT_EQ(judge.DisjointLoopLoopPosition(polygon->GetLoop(0), polygon->GetLoop(1)), c.expected);
  }
}

// ---- Curve against curve ----------------------------------------------------

TEST(PositionJudge, CurveCurvePosition) {
  struct Case {
    const char* name;
    MakeCurve c1, c2;
    EnCurveCurvePosition expected;
  };
  // The curves are compared as sets of points, so the sense and the parameters do not matter, and
  // sharing a single end point still counts as disjoint. In ArcSpanningTheGapOfAnother the first
  // arc covers 0.1 to 6.1 and the second runs from 1 round to 0.5. Both ends of the first lie on
  // the second, yet the stretch from 0.5 to 1 does not, so testing the ends alone would wrongly
  // report the first as contained.
  const Case cases[] = {
      {"LinesEqual", [] { return Line(0, 0, 2, 1); }, [] { return Line(0, 0, 2, 1); }, kCurvesCoincide},
      {"LinesEqualReversed", [] { return Line(0, 0, 2, 1); }, [] { return Line(2, 1, 0, 0); }, kCurvesCoincide},
      {"LinesEqualWithinTolerance", [] { return Line(0, 0, 2, 0); }, [] { return Line(0.0005, 0.0005, 2, -0.0005); },
       kCurvesCoincide},
      {"LineWithinLine", [] { return Line(1, 0, 2, 0); }, [] { return Line(3, 0, 0, 0); }, kCurveFirstInSecond},
      {"LineAroundLine", [] { return Line(0, 0, 3, 0); }, [] { return Line(1, 0, 2, 0); }, kCurveSecondInFirst},
      {"LinesPartlyOverlapping", [] { return Line(0, 0, 2, 0); }, [] { return Line(1, 0, 3, 0); }, kCurvesOverlap},
      {"LinesEndToEnd", [] { return Line(0, 0, 1, 0); }, [] { return Line(1, 0, 2, 0); }, kCurvesDisjoint},
      {"LinesParallel", [] { return Line(0, 0, 1, 0); }, [] { return Line(0, 0.01, 1, 0.01); }, kCurvesDisjoint},
      {"ArcsEqual", [] { return Arc(0, 0, 2, 0, 1); }, [] { return Arc(0, 0, 2, 0, 1); }, kCurvesCoincide},
      {"ArcsEqualReversed", [] { return Arc(0, 0, 2, 0, 1); }, [] { return Arc(0, 0, 2, 1, 0, false); },
       kCurvesCoincide},
      {"ArcWithinArc", [] { return Arc(0, 0, 2, 0.2, 0.8); }, [] { return Arc(0, 0, 2, 0, 1); }, kCurveFirstInSecond},
      {"ArcAroundArcAcrossZero", [] { return Arc(0, 0, 2, -1, 1); }, [] { return Arc(0, 0, 2, 0.5, -0.5, false); },
       kCurveSecondInFirst},
      {"ArcWithinCircle", [] { return Arc(0, 0, 2, 5, 6); }, [] { return Arc(0, 0, 2, 0, 2 * kPi); },
       kCurveFirstInSecond},
      {"CirclesEqual", [] { return Arc(0, 0, 2, 0, 2 * kPi); }, [] { return Arc(0, 0, 2, 1, 1 - 2 * kPi, false); },
       kCurvesCoincide},
      {"ArcsPartlyOverlapping", [] { return Arc(0, 0, 2, 0, 1); }, [] { return Arc(0, 0, 2, 0.5, 1.5); },
       kCurvesOverlap},
      {"ArcsOverlappingAcrossZero", [] { return Arc(0, 0, 2, 6, 0.5); }, [] { return Arc(0, 0, 2, 0.2, 1); },
       kCurvesOverlap},
      {"ArcsApartOnOneCircle", [] { return Arc(0, 0, 2, 0, 1); }, [] { return Arc(0, 0, 2, 2, 3); }, kCurvesDisjoint},
      // A gap inside the second arc that the first one spans: not within.
      {"ArcSpanningTheGapOfAnother", [] { return Arc(0, 0, 2, 0.1, 0.1 + 6); }, [] { return Arc(0, 0, 2, 1, 0.5); },
       kCurvesOverlap},
      {"ArcsConcentric", [] { return Arc(0, 0, 2, 0, 1); }, [] { return Arc(0, 0, 2.1, 0, 1); }, kCurvesDisjoint},
      {"EllipticArcsEqualReversed", [] { return Ellipse(1, 1, 2, 1, 0.4, 0, 2); },
       [] { return Ellipse(1, 1, 2, 1, 0.4, 2, 0, false); }, kCurvesCoincide},
      {"EllipticArcWithin", [] { return Ellipse(1, 1, 2, 1, 0.4, 0.5, 1); },
       [] { return Ellipse(1, 1, -2, -1, 0.4, kPi, kPi + 2); }, kCurveFirstInSecond},
      {"EllipticArcsOverlapping", [] { return Ellipse(1, 1, 2, 1, 0.4, 0, 2); },
       [] { return Ellipse(1, 1, 2, 1, 0.4, 1, 3); }, kCurvesOverlap},
      {"EllipsesOfOtherRatio", [] { return Ellipse(1, 1, 2, 1, 0.4, 0, 2); },
       [] { return Ellipse(1, 1, 2, 1, 0.5, 0, 2); }, kCurvesDisjoint},
      {"LineAgainstArc", [] { return Line(2, 0, 2, 1); }, [] { return Arc(0, 0, 2, 0, 1); }, kCurvesDisjoint},
  };
  CPositionJudge judge;
  judge.SetDistEpsilon(kTol);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Owned<CCurve2d> c1(c.c1()), c2(c.c2());
    EXPECT_EQ(judge.GetCurveCurvePosition(c1.get(), c2.get()), c.expected);
    // The swapped pair gives the mirrored answer.
    EnCurveCurvePosition mirrored = c.expected;
    // Swapping the arguments exchanges the two containment answers; the other answers are
    // symmetric and stay as they are.
    if (mirrored == kCurveFirstInSecond) {
      mirrored = kCurveSecondInFirst;
    } else if (mirrored == kCurveSecondInFirst) {
      mirrored = kCurveFirstInSecond;
    }
    EXPECT_EQ(judge.GetCurveCurvePosition(c2.get(), c1.get()), mirrored);
  }
}

// ---- Bad input --------------------------------------------------------------

TEST(GeometricServices, BadInputGivesEmptyResults) {
  // A sound partner for the pair queries below, so that a disjoint answer there is owed to the
  // other curve.
  Owned<CCurve2d> good(Line(0, 0, 1, 0));
  Owned<CCurve2d> point(Line(1, 1, 1, 1));
  Owned<CCurve2d> nanLine(Line(0, 0, kNaN, 1));
  Owned<CCurve2d> zeroArc(Arc(0, 0, 0, 0, 1));
  Owned<CCurve2d> infEllipse(Ellipse(0, 0, kInf, 0, 0.5, 0, 1));
  // A ratio of 1.5 would make the minor axis longer than the major one, which counts as bad input
  // just like a zero radius.
  Owned<CCurve2d> badRatio(Ellipse(0, 0, 1, 0, 1.5, 0, 1));
  // The list borrows its pointers from the Owned variables above, which outlive it. The position
  // in it is the number printed on failure, with 0 for the null curve.
  const std::vector<CCurve2d*> bad = {nullptr, point.get(), nanLine.get(), zeroArc.get(), infEllipse.get(),
                                      badRatio.get()};
  for (size_t i = 0; i < bad.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "bad curve " << i);
    CCurve2dMindist query(bad[i], true);
    query.SetQueryPoint(V(1, 2));
    // Infinity and NaN stand for no answer: an infinite distance loses against any real one when a
    // caller looks for the smallest, and the parameter cannot be mistaken for a place on the
    // curve.
    EXPECT_EQ(query.GetDistance(), kInf);
    EXPECT_TRUE(std::isnan(query.GetParam()));
    ExtremalPoint2d first = FreshRecord(), second = FreshRecord();
    EXPECT_FALSE(Curve2dExtremalPoints(bad[i], V(1, 0), &first, &second));
    EXPECT_TRUE(std::isnan(first.t) && std::isnan(second.t));
    CPositionJudge judge;
    // The bad curve is tried on both sides, because each argument has to be checked separately.
    EXPECT_EQ(judge.GetCurveCurvePosition(bad[i], good.get()), kCurvesDisjoint);
    EXPECT_EQ(judge.GetCurveCurvePosition(good.get(), bad[i]), kCurvesDisjoint);
  }
  // Non-finite query points and directions.
  for (const V& p : {V(kNaN, 0), V(0, kInf)}) {
    CCurve2dMindist query(good.get(), true);
    query.SetQueryPoint(p);
    // The curve is good here, so a query point that is not finite is by itself enough to give the
    // empty result.
    EXPECT_EQ(query.GetDistance(), kInf);
    EXPECT_TRUE(std::isnan(query.GetPoint().x));
  }
  // A full circle has stationary points for each proper direction, so the two refusals below come
  // from the direction. With (0, 0) the dot product is 0 everywhere and no point stands out.
  Owned<CCurve2d> circle(Arc(0, 0, 1, 0, 2 * kPi));
  ExtremalPoint2d first = FreshRecord();
  EXPECT_FALSE(Curve2dExtremalPoints(circle.get(), V(0, 0), &first, nullptr));
  EXPECT_FALSE(Curve2dExtremalPoints(circle.get(), V(kNaN, 1), &first, nullptr));
  EXPECT_TRUE(std::isnan(first.t));
  // Both records are optional: with null for the two, the call just tells whether a stationary
  // point exists.
  EXPECT_TRUE(Curve2dExtremalPoints(circle.get(), V(1, 0), nullptr, nullptr));

  CPositionJudge judge;
  Owned<CPolygon> square(MakePolygon({Square(0, 0, 1, 1)}));
  // No loops at all, in contrast to the next polygon, which has one loop without coedges; both
  // must answer outside.
  Owned<CPolygon> empty(new CPolygon());
  Owned<CPolygon> emptyLoop(MakePolygon({{}}));
  // With a finite corner (1, 1) this would be a triangle containing the query point (0.7, 0.2), so
  // the answer outside shows that the loop was turned down and not merely missed.
  Owned<CPolygon> broken(MakePolygon({{[] { return Line(0, 0, 1, 0); }, [] { return Line(1, 0, kNaN, 1); },
                                       [] { return Line(1, 1, 0, 0); }}}));
  EXPECT_EQ(judge.GetPointPolygonPosition(V(0.5, 0.5), nullptr), kPosOutside);
  EXPECT_EQ(judge.GetPointPolygonPosition(V(kNaN, 0.5), square.get()), kPosOutside);
  EXPECT_EQ(judge.GetPointPolygonPosition(V(0.5, kInf), square.get()), kPosOutside);
  EXPECT_EQ(judge.GetPointPolygonPosition(V(0.5, 0.5), empty.get()), kPosOutside);
  EXPECT_EQ(judge.GetPointPolygonPosition(V(0.5, 0.5), emptyLoop.get()), kPosOutside);
  EXPECT_EQ(judge.GetPointPolygonPosition(V(0.7, 0.2), broken.get()), kPosOutside);
  EXPECT_EQ(judge.GetPointLoopPosition(V(0.5, 0.5), nullptr), kPosOutside);
  EXPECT_EQ(judge.DisjointLoopLoopPosition(nullptr, square->GetLoop(0)), kPosOutside);
  // An empty loop encloses nothing and has no point to compare, so it gets the same answer as a
  // null one.
  EXPECT_EQ(judge.DisjointLoopLoopPosition(emptyLoop->GetLoop(0), square->GetLoop(0)), kPosOutside);
}

}  // namespace
}  // namespace qel
