#pragma once
// Whether a turn would close, with the piece just walked, a lens thinner
// than the tolerance, or take a piece that never leaves the junction.
#include "qel/graph_curve_param.h"

namespace qel {
namespace walk {

/// True when `cand` would close, together with `cur`, a two-piece loop of
/// negligible area or negligible mean width (a lens thinner than `tol`).
/// Only a candidate whose far end meets cur's start gets the kernel loop
/// built: within `tol`, or at another place of the junction cur starts at,
/// which can spread wider.
bool IsThinLoop(const CGraphCurveParam& cur, const CGraphCurveParam& cand, double tol);

/// True when `cand`, a way out of the junction `cur` arrives at, runs on a
/// curve that never gets farther than `tol` from one point near there and
/// comes back to that junction: a curve looping from the junction back to
/// it within the tolerance (an arc smaller than the tolerance drawn there)
/// is a dot, and taken as a way out it would turn the walk round inside it.
bool StaysAtJunction(const CGraphCurveParam& cur, const CGraphCurveParam& cand, double tol);

}  // namespace walk
}  // namespace qel
