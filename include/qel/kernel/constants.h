#pragma once
#include "qel/kernel/export.h"

namespace qel {

/// Pi, and a full turn in radians.
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

/// The kernel's distance tolerance, in drawing units: 1e-6.
/// Two points closer than this are the same point for the kernel's own fixed
/// tests (degenerate curves, a cut at a curve's end).  The search graph's
/// default tolerance is 1000 times this value (1e-3 drawing units), which
/// suits drawings whose coordinates are between 1e-1 and 1e6.
QEL_KERNEL_API extern const double g_DistEpsilon;

/// The kernel's angle tolerance, in radians (and for cross and dot products
/// of unit vectors): 1e-6.  Two unit directions whose cross product is below
/// this are parallel.
QEL_KERNEL_API extern const double g_AngleEpsilon;

}  // namespace qel
