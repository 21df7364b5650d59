/*
 * Defines the shared distance and angle tolerances, both 1e-6.
 */
#include "qel/kernel/constants.h"

namespace qel {

const double g_DistEpsilon = 1e-6;
const double g_AngleEpsilon = 1e-6;

}  // namespace qel
