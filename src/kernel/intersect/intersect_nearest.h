#pragma once
// Internal to the curve/curve intersector: the point of a curve, or of its
// carrier, nearest to a given point.
#include "kernel/intersect/intersect_geom.h"

namespace qel {
namespace isect {

struct Nearest {
  double t = 0.0;   ///< parameter of the nearest point
  Vec p;            ///< the nearest point
  double d2 = 0.0;  ///< squared distance
};

/// Nearest point of the curve between its ends; t lies in [t0, t1].
Nearest NearestOnCurve(const Geo& g, const Vec& q);

/// Nearest point of the whole carrier (the infinite line, the full circle or
/// ellipse).  For a conic t is the carrier parameter in [t0, t0 + period),
/// which lies on the curve when OnRange(g, t).
Nearest NearestOnCarrier(const Geo& g, const Vec& q);

}  // namespace isect
}  // namespace qel
