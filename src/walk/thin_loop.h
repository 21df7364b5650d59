#pragma once
// Whether a turn would close, with the piece just walked, a lens thinner
// than the tolerance.
#include "qel/graph_curve_param.h"

namespace qel {
namespace walk {

/// True when `cand` would close, together with `cur`, a two-piece loop of
/// negligible area or negligible mean width (a lens thinner than `tol`).
/// Only a candidate whose far end meets cur's start gets the kernel loop
/// built: within `tol`, or at another place of the junction cur starts at,
/// which can spread wider.
bool IsThinLoop(const CGraphCurveParam& cur, const CGraphCurveParam& cand, double tol);

}  // namespace walk
}  // namespace qel
