#pragma once
// Internal to the curve/curve intersector: curves whose carriers coincide
// within tolerance, and the stretches they share.
#include "kernel/intersect/intersect_hits.h"

namespace qel {
namespace isect {

/// Two lines that stay within tol of each other over the whole stretch where
/// their projections overlap, that stretch being longer than tol: adds it as
/// a span and returns true.  Otherwise returns false and adds nothing.
bool LineOverlap(const Geo& a, const Geo& b, double tol, Found& f);

/// An upper bound of the distance between the carriers of two conics (circle
/// or ellipse); at most tol means they coincide.
double ConicCarrierDeviation(const Geo& a, const Geo& b);

/// Whether the carriers of two conics stay within two tolerances of each
/// other (as far as an overlap record's ends may lie apart), tried at
/// points spread round both.  For conics whose implicit equations agree
/// within the tolerance: that bounds the distance across the other conic
/// only, and a thin ellipse can run far past the tip of another along its
/// major axis.
bool ConicCarriersWithin(const Geo& a, const Geo& b, double tol);

/// Two conics with coinciding carriers: adds every shared stretch longer
/// than tol as a span, each running continuously on both curves (a stretch
/// across the seam of a closed curve is split there).
void ConicOverlaps(const Geo& a, const Geo& b, double tol, Found& f);

}  // namespace isect
}  // namespace qel
