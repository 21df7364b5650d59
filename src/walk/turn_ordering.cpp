// Ranking of candidate pieces at a place, as seen from an arriving piece:
// from the sharpest right turn through straight on to the sharpest left.
#include "qel/equal_within.h"
#include "qel/graph_curve_param.h"
#include "qel/kernel/constants.h"
#include "qel/search_graph.h"
#include "walk/curvature_parting.h"

namespace qel {
namespace {

// Results of CompareVecAngle with the order flag true.
constexpr int kNoRank = 0;
constexpr int kSecondFirst = 1;
constexpr int kFirstFirst = 2;

int RankBySeparation(const CGraphCurveParam& a, CGraphCurveParam& b, double tol) {
  bool onRight = false;
  const double s = a.CalcSeparation(b, onRight, tol);
  if (s >= -tol && s <= tol) return kNoRank;
  // B on the clockwise side of A has the smaller angle.
  return onRight ? kSecondFirst : kFirstFirst;
}

// Whether a piece leaving back along P with curvature `k` parts from P's way
// back to the side of the turn class `side`: less curved than P, it keeps
// clockwise of the way back, with the left turns; more curved, with the
// right turns.
bool PartsToSideOf(double k, double kP, int32_t side) {
  return (k < kP && side == kSideLeft) || (k > kP && side == kSideRight);
}

// Whether candidates `a` and `b` cross again inside the junction, so that
// past it they lie in their curvature order.  The test takes each one's
// curvature at the place for the whole stretch up to that crossing.  Off a
// flat ellipse's tip it falls a thousandfold within that stretch: the
// piece turns a quarter round and runs on straight instead of circling,
// and the tangents tell the order.
bool CrossAgainPastTheirTangents(const CGraphCurveParam& a, const CGraphCurveParam& b, double tol) {
  // Most pairs part at once (two lines, or apart more than a right angle):
  // told by their tangents and curvatures, before the run of each curve is
  // looked up at its far end.
  if (!walk::MayCrossAgain(a.GetStartVector(), a.GetStartCurvature(), b.GetStartVector(), b.GetStartCurvature())) {
    return false;
  }
  const walk::OutRay ra = walk::LeavingRay(a);
  const walk::OutRay rb = walk::LeavingRay(b);
  if (!walk::CrossAgainInsideJunction(ra, rb, tol)) return false;
  const double d = walk::CrossAgainDistance(ra, rb);
  return walk::CurvatureHoldsTo(a, d) && walk::CurvatureHoldsTo(b, d);
}

// The order of two candidates turning to one side by the offset of the
// places they leave from (see walk::OffsetOrderOverHairAngle), or 0.
int HairApartOrder(const CGraphCurveParam& c1, const CGraphVectorParam& vp1, const CGraphCurveParam& c2,
                   const CGraphVectorParam& vp2, double tol) {
  if (vp1.side != vp2.side || (vp1.side != kSideRight && vp1.side != kSideLeft)) return 0;
  return walk::OffsetOrderOverHairAngle(c1, c2, tol);
}

}  // namespace

int CSearchGraph::CompareVecAngle(CGraphCurveParam& a, CGraphCurveParam& b, CGraphVectorParam& vpA,
                                  CGraphVectorParam& vpB, bool order) {
  const double tol = GetDistEpsilon();
  const int sa = vpA.side;
  const int sb = vpB.side;
  int result = kNoRank;
  if (sa != sb) {
    result = sa < sb ? kFirstFirst : kSecondFirst;
  } else if (sa == kSideStraight) {
    bool onRight = false;
    const double s = a.CalcSeparation(b, onRight, tol);
    if (s >= -tol && s <= tol) {
      result = kNoRank;
    } else if (EqualWithin(vpA.dot, vpB.dot, g_DistEpsilon)) {
      result = onRight ? kSecondFirst : kFirstFirst;
    } else {
      result = vpA.dot > vpB.dot ? kSecondFirst : kFirstFirst;
    }
  } else if (sa == kSideRight) {
    // Inside the right turns a larger cosine is a smaller angle.
    if (EqualWithin(vpA.dot, vpB.dot, g_DistEpsilon)) {
      result = RankBySeparation(a, b, tol);
    } else {
      result = vpB.dot > vpA.dot ? kSecondFirst : kFirstFirst;
    }
  } else if (sa == kSideLeft) {
    // Inside the left turns a larger cosine is a larger angle.
    if (EqualWithin(vpA.dot, vpB.dot, g_DistEpsilon)) {
      result = RankBySeparation(a, b, tol);
    } else {
      result = vpA.dot > vpB.dot ? kSecondFirst : kFirstFirst;
    }
  }
  if (!order && result != kNoRank) result = result == kFirstFirst ? kSecondFirst : kFirstFirst;
  return result;
}

bool CSearchGraph::CompareItem(CGraphCurveParam& p, CGraphCurveParam& c1, CGraphVectorParam& vp1,
                               CGraphCurveParam& c2, CGraphVectorParam& vp2, bool order) {
  // Whether C1 ranks before C2; candidates of class 0 leave back along P and
  // rank by how their curvature parts them from P's.
  const double kP = p.GetEndCurvature();
  const double k1 = c1.GetStartCurvature();
  const double k2 = c2.GetStartCurvature();
  const bool back1 = vp1.side == kSideBack;
  const bool back2 = vp2.side == kSideBack;
  bool first;
  if (back1 && back2) {
    if (k1 < kP && k2 < kP) {
      first = k1 < k2;
    } else if (k1 < kP) {
      first = false;  // kP <= k2
    } else if (k2 < kP) {
      first = true;  // kP <= k1
    } else {
      // Both part to the left of P's way back: the one nearer to P (the
      // smaller curvature) is the sharper right turn, as in the mirrored
      // case above.
      first = k1 < k2;
    }
  } else if (back1 != back2 && PartsToSideOf(back1 ? k1 : k2, kP, back1 ? vp2.side : vp1.side) &&
             CrossAgainPastTheirTangents(c1, c2, GetDistEpsilon())) {
    // One leaves back along P and parts from it by curvature to the side
    // the other leaves on, a hair off P; the two cross again inside the
    // junction, and past it they lie in their curvature order.
    first = k1 < k2;
  } else if (back1) {
    first = k1 > kP;
  } else if (back2) {
    first = kP > k2;
  } else if ((vp1.side == vp2.side || vp1.dot < 0.0 || vp2.dot < 0.0) &&
             CrossAgainPastTheirTangents(c1, c2, GetDistEpsilon())) {
    // Their crossing fell into the junction: past it the less curved one
    // lies clockwise of the other, the sharper right turn.  A pair on both
    // sides of the way back is left to its sides.
    first = k1 < k2;
  } else if (const int byOffset = HairApartOrder(c1, vp1, c2, vp2, GetDistEpsilon())) {
    // A hair's angle apart from places apart across their way: past the
    // junction they lie in the offset's order.
    first = byOffset > 0;
  } else {
    const int r = CompareVecAngle(c1, c2, vp1, vp2, true);
    if (r == kFirstFirst) {
      first = true;
    } else if (r == kSecondFirst) {
      first = false;
    } else if (const int byOffset = walk::OffsetOrderOverShortPieces(c1, c2)) {
      first = byOffset > 0;
    } else {
      first = !EqualWithin(k1, k2, kRelativeTolFloor) && k2 > k1;
    }
  }
  return order ? first : !first;
}

int CSearchGraph::CompareCurveParam(CGraphCurveParam& p, CGraphCurveParam& c1, CGraphCurveParam& c2, bool) {
  CGraphVectorParam vp1;
  CGraphVectorParam vp2;
  const double kP = p.GetEndCurvature();
  const CVec2<double> R = p.GetEndVector();
  const bool ok1 = VectorsMult(kP, R, c1.GetStartCurvature(), c1.GetStartVector(), vp1);
  const bool ok2 = VectorsMult(kP, R, c2.GetStartCurvature(), c2.GetStartVector(), vp2);
  // A candidate leaving a hair off P's way back but bending across it
  // inside the junction leaves back along P, as the walk's classification
  // has it.  Judged by its tangent alone, the loop's own next piece there
  // came out the sharpest right turn instead of the sharpest left, and the
  // division took a chord that ran outside the loop.  Only where both keep
  // their curvature (lines and arcs): near a flat ellipse's tips it changes
  // far too fast for the test, and the tangents' order stays.
  const walk::OutRay back{R, kP, walk::PieceChordSq(p)};
  auto crossesBack = [&](const CGraphCurveParam& c, CGraphVectorParam& vp, bool ok) {
    if (ok && (vp.side == kSideRight || vp.side == kSideLeft) && walk::KeepsCurvature(p) && walk::KeepsCurvature(c) &&
        walk::CrossAgainInsideJunction(back, {c.GetStartVector(), c.GetStartCurvature(), walk::PieceChordSq(c)},
                                       GetDistEpsilon())) {
      vp.side = kSideBack;
    }
  };
  crossesBack(c1, vp1, ok1);
  crossesBack(c2, vp2, ok2);
  // The walk's classification moves a hair's turn to the side its place
  // lies on; the division's comparisons must see the same order.
  if (ok1) walk::OffsetSideOverHairTurn(p, c1, GetDistEpsilon(), vp1);
  if (ok2) walk::OffsetSideOverHairTurn(p, c2, GetDistEpsilon(), vp2);
  // So does its placing of a piece leaving back along P from a place apart
  // across the way back, which the offset keeps on its side.  Ranked by a
  // curvature a rounding off P's, the loop's own next piece, a copy of P a
  // little over a tolerance beside it, came out the sharpest right turn, and
  // a chord back up the curve P ended on split a region already divided.
  auto offsetBack = [&](const CGraphCurveParam& c, CGraphVectorParam& vp, bool ok) {
    if (!ok || vp.side != kSideBack || !p.endPlace || !c.startPlace) return;
    const int32_t side =
        walk::OffsetSideOverShortPieces(R, kP, p.endPlace->point, walk::PieceChordSq(p), c.GetStartCurvature(),
                                        c.startPlace->point, walk::PieceChordSq(c));
    if (side == kSideBack) return;
    vp.side = side;
    vp.dot = 1.0;
  };
  offsetBack(c1, vp1, ok1);
  offsetBack(c2, vp2, ok2);
  if (!ok1 && !ok2) return 0;
  // A failed record takes part with the side it holds (0, or 2 when the
  // candidate was indistinguishable from P).
  return CompareItem(p, c1, vp1, c2, vp2, true) ? 1 : -1;
}

}  // namespace qel
