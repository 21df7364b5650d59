#pragma once
// The exact arrangement of a drawing, when this test executable has the
// oracle (QEL_EXACT_ORACLE is 1 when the build found its library).
#include <cmath>
#include <vector>

#include "oracle/exact_faces.h"
#include "property/drawing_text.h"
#include "property/region_properties.h"

#ifndef QEL_EXACT_ORACLE
#define QEL_EXACT_ORACLE 0
#endif

namespace qel_test {

constexpr bool kExactOracleBuilt = QEL_EXACT_ORACLE != 0;
constexpr const char* kNoExactOracle = "the exact oracle is not built (its arrangement library was not found)";

/// The drawing's curves as the exact arrangement takes them, from the
/// numbers of the drawing itself (not from the kernel curves, whose ends
/// are evaluated with rounding): segments and circles exactly, an arc by
/// its start, middle and end point.
inline std::vector<qel_oracle::ExactCurve> ToExactCurves(const DrawingRecords& d) {
  using qel_oracle::ExactCurve;
  using qel_oracle::ExactPoint;
  constexpr double kDegree = 3.14159265358979323846 / 180.0;
  std::vector<ExactCurve> out;
  for (const CurveRecord& c : d) {
    const ExactPoint p{c.v[0], c.v[1]};
    if (c.kind == 'L') {
      out.push_back(ExactCurve::Segment(p, {c.v[2], c.v[3]}));
    } else if (c.kind == 'C') {
      out.push_back(ExactCurve::Circle(p, c.v[2]));
    } else {
      // Anticlockwise from a0 to a1: a1 - a0 taken modulo a full turn, and
      // a full turn or more the whole circle, as the kernel's arc takes it.
      const double r = c.v[2];
      const double raw = c.v[4] - c.v[3];
      if (std::fabs(raw) >= 360.0) {
        out.push_back(ExactCurve::Circle(p, r));
        continue;
      }
      const double sweep = raw < 0 ? raw + 360.0 : raw;
      const auto at = [&](double deg) {
        return ExactPoint{p.x + r * std::cos(deg * kDegree), p.y + r * std::sin(deg * kDegree)};
      };
      out.push_back(ExactCurve::Arc(at(c.v[3]), at(c.v[3] + 0.5 * sweep), at(c.v[3] + sweep)));
    }
  }
  return out;
}

/// The exact arrangement of the drawing, measured as the property checks
/// need for tolerance `tol`; false without the oracle or for a drawing it
/// cannot take.
inline bool ExactArrangementOf(const DrawingRecords& d, double tol, qel_oracle::ExactArrangement& out) {
#if QEL_EXACT_ORACLE
  return qel_oracle::ComputeExactArrangement(ToExactCurves(d), ExactNearDistance(tol), out);
#else
  (void)d, (void)tol, (void)out;
  return false;
#endif
}

}  // namespace qel_test
