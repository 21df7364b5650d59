// Classification of the turn from an arriving piece to a leaving one.
#include <algorithm>
#include <cmath>

#include "qel/equal_within.h"
#include "qel/graph_curve.h"
#include "qel/graph_place.h"
#include "qel/kernel/constants.h"
#include "qel/kernel/curve2d.h"
#include "qel/kernel/curve2d_mindist.h"
#include "qel/search_graph.h"
#include "walk/curvature_parting.h"
#include "walk/unit_vector.h"

namespace qel {
namespace {

// A piece leaving back along the arriving one with its curvature, the two a
// tolerance's copies of each other to their far ends, but leaving from a
// place of the junction that lies apart across the way back: nothing parts
// them but that offset, which keeps it on its side all along, the sharpest
// turn there.  Ranked with the straight ways on instead, the loop's own
// U-turn between two circles a tolerance apart came before the chord it
// should have shut out, and the chord cut a region off outside the loop.
bool BackAlongFromOffsetPlace(const CGraphCurveParam& arriving, const CGraphCurveParam& leaving,
                              CGraphVectorParam& vp) {
  if (vp.side != kSideStraight || !EqualWithin(vp.dot, 1.0, g_DistEpsilon)) return false;
  if (!arriving.endPlace || !leaving.startPlace) return false;
  const CVec2<double> back = arriving.GetEndVector();
  const CVec2<double> d = leaving.startPlace->point - arriving.endPlace->point;
  const double offset = back.x * d.y - back.y * d.x;
  if (!(std::fabs(offset) > g_DistEpsilon)) return false;
  vp.side = offset > 0.0 ? kSideRight : kSideLeft;
  vp.dot = 1.0;
  return true;
}

}  // namespace

bool CSearchGraph::VectorsMult(double kR, CVec2<double> R, double kL, CVec2<double> L, CGraphVectorParam& vp) {
  if (R.x * R.x + R.y * R.y <= walk::kMissingVectorSq) return false;
  if (L.x * L.x + L.y * L.y <= walk::kMissingVectorSq) return false;
  const double cross = R.x * L.y - R.y * L.x;
  if (cross > g_DistEpsilon) {
    vp.side = kSideRight;
  } else if (cross < -g_DistEpsilon) {
    vp.side = kSideLeft;
  } else {
    vp.side = kSideStraight;
  }
  vp.dot = R.x * L.x + R.y * L.y;
  if (vp.side == kSideStraight && EqualWithin(vp.dot, 1.0, g_DistEpsilon)) {
    // Leaving back along the arriving piece: only curvature can part them.
    if (EqualWithin(kR, kL, kRelativeTolFloor)) return false;
    vp.side = kSideBack;
  }
  return true;
}

bool CSearchGraph::VectorsMult(CGraphCurveParam& arriving, CGraphCurveParam& leaving, CGraphVectorParam& vp) {
  const double kR = arriving.GetEndCurvature();
  const CVec2<double> R = arriving.GetEndVector();
  const double kL = leaving.GetStartCurvature();
  const CVec2<double> L = leaving.GetStartVector();
  if (VectorsMult(kR, R, kL, L, vp)) {
    // Leaving a hair's angle off the way back but bending across it inside
    // the junction: only curvature parts the two.
    if ((vp.side == kSideRight || vp.side == kSideLeft) &&
        walk::CrossAgainInsideJunction(walk::OutRay{R, kR, walk::PieceChordSq(arriving)},
                                       walk::OutRay{L, kL, walk::PieceChordSq(leaving)}, GetDistEpsilon())) {
      vp.side = kSideBack;
    }
    walk::OffsetSideOverHairTurn(arriving, leaving, GetDistEpsilon(), vp);
    if (vp.side == kSideBack && arriving.endPlace && leaving.startPlace) {
      const int32_t side =
          walk::OffsetSideOverShortPieces(R, kR, arriving.endPlace->point, walk::PieceChordSq(arriving), kL,
                                          leaving.startPlace->point, walk::PieceChordSq(leaving));
      if (side != kSideBack) {
        // The sharpest turn of that side.
        vp.side = side;
        vp.dot = 1.0;
      }
    }
    return true;
  }
  if (vp.side != kSideStraight) return false;

  // Same direction and curvature at the place: decide by where the two
  // pieces' far ends lie relative to each other's curve.
  if (!arriving.startPlace || !leaving.endPlace || !arriving.curve || !leaving.curve) return false;
  CCurve2d* arrivingCurve = arriving.curve->curve;
  CCurve2d* leavingCurve = leaving.curve->curve;
  if (!arrivingCurve || !leavingCurve) return false;
  const CVec2<double> A = arriving.startPlace->point;
  const CVec2<double> B = leaving.endPlace->point;
  CCurve2dMindist toArriving(arrivingCurve, true);
  toArriving.SetQueryPoint(B);
  const double d1 = toArriving.GetDistance();
  // Not a number (no nearest point) counts as "on top": nothing to decide by.
  // One end on the other curve settles that without the other's query: a
  // copy leaving back along the arriving piece, once for every copy at a
  // junction of them.
  if (!(d1 > GetDistEpsilon())) return BackAlongFromOffsetPlace(arriving, leaving, vp);
  CCurve2dMindist toLeaving(leavingCurve, true);
  toLeaving.SetQueryPoint(A);
  const double d2 = toLeaving.GetDistance();
  if (!(std::min(d1, d2) > GetDistEpsilon())) return BackAlongFromOffsetPlace(arriving, leaving, vp);

  CVec2<double> R2;
  CVec2<double> L2;
  if (d2 > d1) {
    const CVec2<double> F = toArriving.GetPoint();
    R2 = arrivingCurve->GetFirstDer(toArriving.GetParam());
    if (arriving.GetDirection() == kPieceForward) R2 = -R2;
    L2 = walk::UnitOrZero(B - F);
  } else {
    const CVec2<double> F = toLeaving.GetPoint();
    R2 = R;
    L2 = walk::UnitOrZero(F - A);
  }
  // The side comes from the far ends, the dot product stays that of the
  // tangents at the place.
  const double dotAtPlace = vp.dot;
  const bool r = VectorsMult(kR, R2, kL, L2, vp);
  vp.dot = dotAtPlace;
  return r;
}

}  // namespace qel
