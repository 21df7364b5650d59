// Orientation of walked loops: the anticlockwise test, the repair that
// removes spurs and turns a loop anticlockwise, and loop reversal.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "qel/graph_place.h"
#include "qel/kernel/coedge_list.h"
#include "qel/kernel/constants.h"
#include "qel/kernel/curve2d.h"
#include "qel/search_graph.h"
#include "result/kernel_hold.h"
#include "result/loop_tolerance.h"
#include "result/piece_loop.h"
#include "result/piece_loop_measure.h"

namespace qel {
namespace {

bool PointsWithin(const CGraphPlace* a, const CGraphPlace* b, double tol) {
  const CVec2<double> d = a->point - b->point;
  return d.x * d.x + d.y * d.y <= tol * tol;
}

// Two pieces that run out and come back: each ends where the other starts.
bool IsClosedPair(const CGraphCurveParam& cur, const CGraphCurveParam& next, double tol) {
  if (!cur.startPlace || !cur.endPlace || !next.startPlace || !next.endPlace) return false;
  return PointsWithin(cur.startPlace, next.endPlace, tol) && PointsWithin(cur.endPlace, next.startPlace, tol);
}

// A closed pair that encloses no real area, or only a sliver thinner than a
// quarter of the tolerance.
bool IsSpur(const CGraphCurveParam& cur, const CGraphCurveParam& next, double tol) {
  const CGraphCurveParam pair[2] = {cur, next};
  const KernelHold<CLoop> loop = PieceLoop(pair, 2);
  const double area = loop->Area();
  if (tol * tol > std::fabs(area)) return true;
  return kThinLoopFactor * tol > std::fabs(area / loop->Perimeter());
}

// A loop closed across a junction spread wider than the tolerance, `loop`'s
// tolerance its widest joint gap: when it encloses less than that gap
// squared it lies inside the junction, pieces the walk ran round within it
// and closed by leaping the gap, no face of the drawing.
bool HoldsMoreThanItsGap(const CLoop& loop, double area) {
  const double gap = loop.DistEpsilon();
  return std::fabs(area) >= gap * gap;
}

}  // namespace

bool CSearchGraph::EnclosesNoArea(const std::vector<CGraphCurveParam>& pieces) {
  if (pieces.empty()) return true;
  const PieceLoopMeasure loop = MeasurePieceLoop(pieces);
  // Mean width (area / perimeter) below the kernel's tolerance: pieces
  // running out and back along each other.  A small face of the drawing,
  // even one under the graph's tolerance squared, keeps its area.  Written
  // so that a NaN area counts as none.
  return !(std::fabs(loop.area) >= g_DistEpsilon * loop.perimeter);
}

bool CSearchGraph::IsAnticlosewiseCurveParam(std::vector<CGraphCurveParam>& pieces) {
  if (pieces.size() < 2) return false;
  const double d = distEpsilon;
  const KernelHold<CLoop> loop = PieceLoop(pieces.data(), pieces.size());
  loop->CalDistEpsilon();
  loop->SetDistEpsilon(CappedLoopTolerance(loop->DistEpsilon(), d));
  if (!loop->IsValid(kCheckAll)) return false;
  // Written so that a NaN area or width counts as no extent.
  const double area = loop->Area();
  if (!(std::fabs(area) >= d * d)) return false;
  if (!HoldsMoreThanItsGap(*loop, area)) return false;
  // The division's sliver bound: a mean width (area over perimeter) of a
  // whole tolerance took slots up to four tolerances wide, and circles up
  // to four across, for slivers, and the outer search lost them.
  if (!(std::fabs(area / loop->Perimeter()) >= kThinLoopFactor * d)) return false;
  return area >= 0.0;
}

void CSearchGraph::RemoveSpurs(std::vector<CGraphCurveParam>& pieces) {
  const double d = distEpsilon;
  // Every step either removes two pieces or moves on by one, so the scan
  // ends.  It does not step back after a removal: the piece before a
  // removed pair meets the one after it only through the wrap-around pair.
  for (size_t i = 0; i < pieces.size();) {
    const size_t n = pieces.size();
    const size_t j = (i + 1) % n;
    if (!IsClosedPair(pieces[i], pieces[j], d) || !IsSpur(pieces[i], pieces[j], d)) {
      ++i;
      continue;
    }
    if (i + 1 == n) {
      pieces.erase(pieces.begin());
      if (!pieces.empty()) pieces.pop_back();
    } else {
      pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

bool CSearchGraph::AdjustToAnticlosewiseCurveParam(std::vector<CGraphCurveParam>& pieces) {
  const double d = distEpsilon;
  RemoveSpurs(pieces);
  if (pieces.size() < 2) return false;
  const KernelHold<CLoop> loop = PieceLoop(pieces.data(), pieces.size());
  // Judged with the tolerance the orientation test and the polygon built
  // from the loop later use: a junction whose places chain across more than
  // d (each within d of the next) leaves a gap above d that the finished
  // polygon accepts, so judging it by d alone would drop a part the rest
  // keeps.  The check only gets easier as the tolerance grows, so the
  // loop's own is worked out only when d is not enough.
  loop->SetDistEpsilon(d);
  if (!loop->IsValid(kCheckAll)) {
    loop->CalDistEpsilon();
    loop->SetDistEpsilon(CappedLoopTolerance(loop->DistEpsilon(), d));
    if (!loop->IsValid(kCheckAll)) return false;
  }
  const double area = loop->Area();
  if (!(std::fabs(area) >= d * d)) return false;
  if (!(std::fabs(area / loop->Perimeter()) >= kThinLoopFactor * d)) return false;
  loop->CalDistEpsilon();
  if (!HoldsMoreThanItsGap(*loop, area)) return false;
  if (area < 0.0) {
    // As ReverseCurveParams, in place.
    std::reverse(pieces.begin(), pieces.end());
    for (CGraphCurveParam& p : pieces) std::swap(p.startPlace, p.endPlace);
  }
  return true;
}

void CSearchGraph::ReverseCurveParams(std::vector<CGraphCurveParam>& from, std::vector<CGraphCurveParam>& to) {
  // Indexing, and the size taken first, keep this right when `from` and
  // `to` are the same list.
  const size_t n = from.size();
  to.reserve(to.size() + n);
  for (size_t k = n; k-- > 0;) {
    const CGraphCurveParam& p = from[k];
    to.push_back(CGraphCurveParam(p.curve, p.endPlace, p.startPlace));
  }
}

}  // namespace qel
