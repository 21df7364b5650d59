#pragma once
// Curves of every kind with their closed forms, shared by the curve tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qel/kernel/kernel.h"

namespace qel {
namespace test {

using qel::kPi;

/// Releases a kernel object that a test owns, so that a failing assertion
/// leaks nothing.
struct FreeObject {
  void operator()(CReferenced* object) const {
    if (object) object->Free();
  }
};
using CurvePtr = std::unique_ptr<CCurve2d, FreeObject>;

/// What a curve must give at a parameter.
struct Expected {
  CVec2<double> point;
  CVec2<double> der;
  double curvature;
};

/// A conic arc written out by hand: centre (cx, cy), semi-axes a >= b, the
/// a-axis at angle alpha, eccentric angle phi(s) = phi0 + sense * s / a at
/// distance s (in parameter) from the start.  A circle has a = b.
struct Conic {
  double cx, cy, a, b, alpha, phi0;
  int sense;

  Expected At(double s) const {
    const double phi = phi0 + sense * s / a;
    const double ca = std::cos(alpha), sa = std::sin(alpha);
    const double lx = a * std::cos(phi), ly = b * std::sin(phi);
    const double dx = -std::sin(phi) * sense, dy = (b / a) * std::cos(phi) * sense;
    const double sn = std::sin(phi), cs = std::cos(phi);
    const double q = a * a * sn * sn + b * b * cs * cs;
    return {CVec2<double>(cx + lx * ca - ly * sa, cy + lx * sa + ly * ca),
            CVec2<double>(dx * ca - dy * sa, dx * sa + dy * ca), sense * a * b / std::pow(q, 1.5)};
  }
};

struct CurveCase {
  std::string name;
  std::function<CCurve2d*()> make;
  std::function<Expected(double)> expect;  // at distance s from the start
  int type;
  double range;  // EndT() - StartT()
  bool closed;
  double scale;  // size of the coordinates, for tolerances
};

inline CurveCase LineCase(const std::string& name, CVec2<double> p1, CVec2<double> p2) {
  const double len = std::hypot(p2.x - p1.x, p2.y - p1.y);
  const CVec2<double> dir((p2.x - p1.x) / len, (p2.y - p1.y) / len);
  return {name, [=] { return new CLine2d(p1, p2); },
          [=](double s) { return Expected{CVec2<double>(p1.x + s * dir.x, p1.y + s * dir.y), dir, 0.0}; },
          kCurveLine, len, false, std::max({1.0, std::fabs(p1.x), std::fabs(p1.y), std::fabs(p2.x), std::fabs(p2.y)})};
}

inline CurveCase ArcCase(const std::string& name, CVec2<double> c, double r, double a0, double a1, bool ccw,
                         double span, bool closed) {
  const Conic k{c.x, c.y, r, r, 0.0, a0, ccw ? 1 : -1};
  return {name, [=] { return new CArc2d(c, r, a0, a1, ccw); }, [=](double s) { return k.At(s); }, kCurveArc,
          r * span, closed, std::max({1.0, std::fabs(c.x) + r, std::fabs(c.y) + r})};
}

inline CurveCase EllipCase(const std::string& name, CVec2<double> c, CVec2<double> major, double ratio, double p0,
                           double p1, bool ccw, double span, bool closed) {
  const double a = std::hypot(major.x, major.y);
  const Conic k{c.x, c.y, a, ratio * a, std::atan2(major.y, major.x), p0, ccw ? 1 : -1};
  return {name, [=] { return new CEllipArc2d(c, major, ratio, p0, p1, ccw); }, [=](double s) { return k.At(s); },
          kCurveEllipArc, a * span, closed, std::max({1.0, std::fabs(c.x) + a, std::fabs(c.y) + a})};
}

/// Lines, arcs and elliptic arcs in both senses, across angle 0, and full
/// circles and ellipses.
inline std::vector<CurveCase> AllCurveCases() {
  using V = CVec2<double>;
  const double twoPi = 2.0 * kPi;
  return {
      LineCase("LineDiagonal", V(1, 2), V(4, 6)),
      LineCase("LineLeftwards", V(3, -1), V(-5, -1)),
      ArcCase("ArcCcw", V(1, -2), 3.0, 0.5, 2.5, true, 2.0, false),
      ArcCase("ArcCwSameEnds", V(1, -2), 3.0, 2.5, 0.5, false, 2.0, false),
      ArcCase("ArcCcwThroughZero", V(0, 0), 2.0, 5.5, 0.7, true, 0.7 - 5.5 + twoPi, false),
      ArcCase("ArcCwThroughZero", V(-3, 4), 0.5, 0.7, 5.5, false, 0.7 - 5.5 + twoPi, false),
      ArcCase("ArcCwNegativeAngles", V(10, 20), 4.0, -0.5, -2.0, false, 1.5, false),
      {"FullCircleCcw", [] { return new CArc2d(V(2, 3), 1.5); },
       [](double s) { return Conic{2, 3, 1.5, 1.5, 0, 0, 1}.At(s); }, kCurveArc, 1.5 * twoPi, true, 4.5},
      ArcCase("FullCircleCw", V(2, 3), 1.5, 1.0, 1.0 - twoPi, false, twoPi, true),
      ArcCase("FullCircleCwFromZeroToTwoPi", V(0, 1), 2.0, 0.0, twoPi, false, twoPi, true),
      ArcCase("ArcBeyondFullTurnIsCircle", V(-1, 0), 1.0, 0.0, 7.0, true, twoPi, true),
      EllipCase("EllipArcAxisAlignedCcw", V(2, 1), V(4, 0), 0.5, 0.3, 2.0, true, 1.7, false),
      EllipCase("EllipArcRotatedCw", V(-1, 2), V(3 * std::cos(0.6), 3 * std::sin(0.6)), 0.4, 2.0, -1.0, false, 3.0,
                false),
      EllipCase("EllipArcThroughZeroCcw", V(0.5, 0.5), V(-1, 2), 0.3, 5.0, 1.0, true, 1.0 - 5.0 + twoPi, false),
      EllipCase("FullEllipseCcw", V(1, 1), V(0, 2), 0.25, 0.0, twoPi, true, twoPi, true),
      EllipCase("FullEllipseCw", V(1, 1), V(2, -2), 0.6, 1.0, 1.0 - twoPi, false, twoPi, true),
      EllipCase("FullEllipseCwFromZeroToTwoPi", V(-2, 0), V(1, 1), 0.5, 0.0, twoPi, false, twoPi, true),
      EllipCase("EllipseOfRatioOne", V(0, -3), V(2, 0), 1.0, 0.0, twoPi, true, twoPi, true),
  };
}

inline void PrintTo(const CurveCase& c, std::ostream* os) { *os << c.name; }

inline std::string CaseName(const ::testing::TestParamInfo<CurveCase>& info) { return info.param.name; }

}  // namespace test
}  // namespace qel
