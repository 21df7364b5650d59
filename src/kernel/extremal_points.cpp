#include "qel/kernel/extremal_points.h"

#include <cmath>

#include "kernel/intersect/angle_util.h"
#include "qel/kernel/arc2d.h"
#include "qel/kernel/constants.h"
#include "qel/kernel/ellip_arc2d.h"

namespace qel {

namespace {

using detail::kPi;

// A stationary point of <point, v> on the curve, or none.
struct CStationary {
  bool found = false;
  double t = 0.0;
  CVec2<double> point;
  double value = 0.0;
};

// An interior point keeps more than g_DistEpsilon of parameter (a length)
// from both ends, so that it can always be cut at; on a closed curve every
// point is interior.
bool IsInterior(const CCurve2d& c, double t) {
  if (c.IsClosed()) return true;
  return t - c.StartT() > g_DistEpsilon && c.EndT() - t > g_DistEpsilon;
}

CStationary Stationary(const CCurve2d& c, double t, const CVec2<double>& v) {
  CStationary s;
  if (!std::isfinite(t) || !IsInterior(c, t)) return s;
  s.found = true;
  s.t = t;
  s.point = c.GetPoint(t);
  s.value = s.point.Dot(v);
  return s;
}

void Store(const CStationary& s, int64_t index, ExtremalPoint2d* record) {
  if (!record) return;
  record->point = s.point;
  record->value = s.value;
  record->index = index;
  record->t = s.t;
}

}  // namespace

bool Curve2dExtremalPoints(const CCurve2d* curve, const CVec2<double>& v, ExtremalPoint2d* first,
                           ExtremalPoint2d* second) {
  if (!curve || curve->IsDegenerate() || !v.IsFinite() || v.SqLength() == 0.0) return false;

  // On a circle or an ellipse <point, v> = const + R cos(angle - angle0): it
  // is stationary exactly at angle0 (largest) and angle0 + pi (smallest).
  CStationary hi;
  CStationary lo;
  if (const CArc2d* arc = dynamic_cast<const CArc2d*>(curve)) {
    const double a0 = std::atan2(v.y, v.x);
    hi = Stationary(*arc, arc->ParamAtAngle(a0), v);
    lo = Stationary(*arc, arc->ParamAtAngle(a0 + kPi), v);
  } else if (const CEllipArc2d* e = dynamic_cast<const CEllipArc2d*>(curve)) {
    // <P(phi) - C, v> = A <u, v> cos phi + B <w, v> sin phi.
    const double a0 = std::atan2(e->MinorRadius() * e->MinorDir().Dot(v), e->MajorRadius() * e->MajorDir().Dot(v));
    hi = Stationary(*e, e->ParamAtEccentric(a0), v);
    lo = Stationary(*e, e->ParamAtEccentric(a0 + kPi), v);
  } else {
    // A line's tangent is perpendicular to v everywhere or nowhere: no
    // isolated extremal point.  Other kinds have none either.
    return false;
  }

  // `first` takes the larger of the points that exist, `second` the smaller;
  // when only one exists both take it.
  if (!hi.found) hi = lo;
  if (!lo.found) lo = hi;
  if (!hi.found) return false;
  Store(hi, 0, first);
  Store(lo, 1, second);
  return true;
}

}  // namespace qel
