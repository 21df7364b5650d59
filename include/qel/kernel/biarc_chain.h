#pragma once
#include <cstddef>
#include <vector>

#include "qel/kernel/curve2d.h"
#include "qel/kernel/export.h"
#include "qel/kernel/nurbs2d.h"

namespace qel {

/// A chain that would need more curves than this is refused.
constexpr size_t kMaxBiarcCurves = 100000;

/// The spline as a chain of circular arcs and lines, in the spline's
/// direction, each curve starting where the one before ends.
///
/// Every point of the spline lies within `deviation` of the chain and every
/// point of the chain within `deviation` of the spline: each span of the
/// spline is fitted by pairs of arcs (biarcs) that meet its end points and
/// end tangents, halved until the distance, measured at dense samples and
/// bounded between them by the bulge of both curves, is small enough.
/// Where the spline is smooth the chain's tangent is continuous; at its
/// kinks (knots repeated degree times) the chain has the same corners.  A
/// closed spline gives a closed chain; arcs of a circle given exactly (a
/// rational quadratic) come out as arcs of that circle.
///
/// The curves are new kernel curves (reference count 0): the caller owns
/// them.  Empty for an invalid spline, a deviation that is not positive and
/// finite, a spline of zero length, or one that needs more than
/// kMaxBiarcCurves curves or finer halving than the numbers allow.
QEL_KERNEL_API std::vector<CCurve2d*> BiarcChain(const CNurbs2d& spline, double deviation);

}  // namespace qel
