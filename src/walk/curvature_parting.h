#pragma once
// Whether two pieces that leave a place nearly together lie, beyond the
// place, in the order of their curvatures rather than of their tangents.
#include <algorithm>
#include <cmath>
#include <vector>

#include "qel/equal_within.h"
#include "qel/graph_curve.h"
#include "qel/graph_curve_param.h"
#include "qel/graph_place.h"
#include "qel/kernel/constants.h"
#include "qel/kernel/curve2d.h"
#include "qel/kernel/vec2.h"

namespace qel {
namespace walk {

/// A piece as a ray out of the place: unit direction, signed curvature
/// (positive bends anticlockwise going out) and its squared chord; with
/// `placed`, also the point its curve leaves from, which within a junction
/// may stand up to a tolerance off the other's.
struct OutRay {
  OutRay() = default;
  // A ray known by its direction, curvature and chord alone, not placed.
  OutRay(const CVec2<double>& d, double curvature, double chord) : dir(d), k(curvature), chordSq(chord) {}
  CVec2<double> dir;
  double k = 0.0;
  double chordSq = 0.0;
  CVec2<double> at;
  bool placed = false;
};

inline double PieceChordSq(const CGraphCurveParam& x) {
  if (!x.startPlace || !x.endPlace) return 0.0;
  const CVec2<double> d = x.endPlace->point - x.startPlace->point;
  return d.x * d.x + d.y * d.y;
}

/// How far the curvature of a piece may change, as a factor either way, up
/// to where the junction-crossing test has it cross the other again.
constexpr double kCurvatureHoldFactor = 2.0;
/// Bisection steps that find the point at that distance along an ellipse.
constexpr int kCurvatureHoldSteps = 40;

/// Whether the piece's curve keeps its curvature along its length: a line
/// or an arc, not an ellipse.
inline bool KeepsCurvature(const CGraphCurveParam& x) {
  if (!x.curve || !x.curve->curve) return false;
  const int type = x.curve->curve->Type();
  return type == kCurveLine || type == kCurveArc;
}

/// The squared chord from the piece's start to the last place of its curve
/// in the piece's direction: the curve goes on past the piece's end, and a
/// piece cut short by a third curve's crossing inside the stretch where the
/// two run together still parts from the other only past that stretch.
/// Only a line or an arc keeps its curvature along the whole run; an
/// ellipse's changes, so it is judged by its piece alone.
inline double RunChordSq(const CGraphCurveParam& x) {
  if (!x.startPlace || !x.endPlace) return 0.0;
  if (!KeepsCurvature(x)) return PieceChordSq(x);
  const std::vector<CGraphPlace*>& places = *x.curve->GetPlaceList();
  if (places.empty()) return 0.0;
  const CGraphPlace* last = x.endPlace->t > x.startPlace->t ? places.back() : places.front();
  const CVec2<double> d = last->point - x.startPlace->point;
  return std::max(d.x * d.x + d.y * d.y, PieceChordSq(x));
}

/// The piece leaving the place at its start, with the run of its curve
/// onward.
inline OutRay LeavingRay(const CGraphCurveParam& x) {
  OutRay r{x.GetStartVector(), x.GetStartCurvature(), RunChordSq(x)};
  if (x.startPlace) {
    r.at = x.startPlace->point;
    r.placed = true;
  }
  return r;
}

/// How much of the excursion of `b` to its tangent's side of `a` the offset
/// of their start points takes back: the part of that offset, up to a
/// tolerance, that stands on the side their curvatures part them to.  Zero
/// without both points.
inline double OffsetTowardsCurvatureSide(const OutRay& a, const OutRay& b, double tol) {
  if (!a.placed || !b.placed) return 0.0;
  const CVec2<double> d = b.at - a.at;
  const double offset = a.dir.x * d.y - a.dir.y * d.x;
  if (!(offset * (b.k - a.k) > 0.0)) return 0.0;
  return std::min(std::fabs(offset), tol);
}

/// How far short of both pieces' ends, in tolerances, the crossing of the
/// junction-crossing test must come.  A whole tolerance turned away a small
/// arc leaving a corner that crosses a line out of the same corner half a
/// tolerance before its end: ranked by the tangents, the arc lay on the wrong
/// side of the line and two regions overlapped.
constexpr double kCrossAgainEndMargin = 0.5;

/// The first tests of CrossAgainInsideJunction, on the rays' directions and
/// curvatures alone: whether they leave less than a right angle apart and
/// bend towards each other.
inline bool MayCrossAgain(const CVec2<double>& da, double ka, const CVec2<double>& db, double kb) {
  if (!(da.x * db.x + da.y * db.y > 0.0)) return false;
  const double cross = da.x * db.y - da.y * db.x;
  return cross * (kb - ka) < 0.0;
}

/// True when rays `a` and `b` leave a small angle apart but bend towards
/// each other and cross again inside both pieces, never more than `tol`
/// apart before that: the crossing fell into the junction and holds no place
/// of its own, so past the junction the ray of the smaller curvature lies on
/// the clockwise side, whatever the tangents say.  The gap before the
/// crossing peaks at angle^2 / (2 |dk|), the crossing comes at 2 angle / |dk|.
/// Rays that leave from points apart across their way start that much
/// nearer to their final order: a flat ellipse ending a tolerance off a
/// circle it then dips into and leaves again leaves by a tangent a few
/// thousandths off the circle's, yet stays within the tolerance of it.
inline bool CrossAgainInsideJunction(const OutRay& a, const OutRay& b, double tol) {
  if (!MayCrossAgain(a.dir, a.k, b.dir, b.k)) return false;
  const double cross = a.dir.x * b.dir.y - a.dir.y * b.dir.x;
  const double dk = b.k - a.k;
  const double relief = OffsetTowardsCurvatureSide(a, b, tol);
  if (cross * cross > 2.0 * (tol + relief) * std::fabs(dk)) return false;
  const double s = 2.0 * std::fabs(cross) / std::fabs(dk) + kCrossAgainEndMargin * tol;
  return s * s < a.chordSq && s * s < b.chordSq;
}

/// The distance from the place at which rays `a` and `b`, bending towards
/// each other, cross again (see CrossAgainInsideJunction).
inline double CrossAgainDistance(const OutRay& a, const OutRay& b) {
  const double cross = a.dir.x * b.dir.y - a.dir.y * b.dir.x;
  return 2.0 * std::fabs(cross) / std::fabs(b.k - a.k);
}

/// Whether the piece keeps about its start curvature up to `dist` from its
/// start (or to its end, when nearer): a line's or an arc's always does, a
/// flat ellipse's falls a thousandfold within a tolerance of its tip.
inline bool CurvatureHoldsTo(const CGraphCurveParam& x, double dist) {
  if (KeepsCurvature(x)) return true;
  if (!x.curve || !x.curve->curve || !x.startPlace || !x.endPlace) return false;
  const CCurve2d* c = x.curve->curve;
  const double t0 = x.startPlace->t;
  const CVec2<double> p0 = c->GetPoint(t0);
  double lo = t0;
  double hi = x.endPlace->t;
  const CVec2<double> e = c->GetPoint(hi) - p0;
  if (e.x * e.x + e.y * e.y > dist * dist) {
    for (int i = 0; i < kCurvatureHoldSteps; ++i) {
      const double mid = 0.5 * (lo + hi);
      const CVec2<double> d = c->GetPoint(mid) - p0;
      (d.x * d.x + d.y * d.y > dist * dist ? hi : lo) = mid;
    }
  }
  const double k0 = c->GetCurvature(t0);
  const double k1 = c->GetCurvature(hi);
  if (!(k0 * k1 > 0.0)) return false;
  const double ratio = k1 / k0;
  return ratio <= kCurvatureHoldFactor && ratio * kCurvatureHoldFactor >= 1.0;
}

/// The side (kSideRight or kSideLeft) on which a piece leaving back along
/// the arriving one lies, when the two places of the junction they leave
/// from lie apart across the way back and the pieces end before their
/// curvatures could carry them across each other: over the pieces' whole
/// length the offset keeps them in its order, whatever the curvatures say.
/// kSideBack when curvature decides.  `back` is the unit way back, `kBack`
/// and `kLeave` the curvatures the turn order compares.
inline int32_t OffsetSideOverShortPieces(const CVec2<double>& back, double kBack, const CVec2<double>& atBack,
                                         double backChordSq, double kLeave, const CVec2<double>& atLeave,
                                         double leaveChordSq) {
  const CVec2<double> d = atLeave - atBack;
  const double offset = back.x * d.y - back.y * d.x;
  if (!(std::fabs(offset) > g_DistEpsilon)) return kSideBack;
  // By curvature a leaving piece bending more than the way back ranks with
  // the right turns; by the offset it lies where the cross product says.
  const bool rightByCurvature = kLeave > kBack;
  const bool rightByOffset = offset > 0.0;
  if (rightByCurvature == rightByOffset) return kSideBack;
  const double dk = std::fabs(kLeave - kBack);
  // The curvatures close the gap at the distance s with dk s^2 / 2 = offset.
  const double crossSq = dk > 0.0 ? 2.0 * std::fabs(offset) / dk : HUGE_VAL;
  if (!(crossSq > std::min(backChordSq, leaveChordSq))) return kSideBack;
  return rightByOffset ? kSideRight : kSideLeft;
}

/// For two pieces leaving one junction in one direction, from points that
/// lie apart across it: +1 when the first lies clockwise of the second by
/// that offset, -1 when the second does, over the pieces' whole length
/// because their curvatures, bending them the other way, cannot close the
/// offset before either ends; 0 when the curvatures decide.  The two halves
/// of an ellipse thinner than the tolerance leave a junction on their middle
/// a few tenths of a tolerance apart and bend towards each other, each so
/// little that the gap stays till the next junction.
inline int OffsetOrderOverShortPieces(const CGraphCurveParam& first, const CGraphCurveParam& second) {
  if (!first.startPlace || !second.startPlace) return 0;
  const CVec2<double> dir = first.GetStartVector();
  const CVec2<double> d = second.startPlace->point - first.startPlace->point;
  const double offset = dir.x * d.y - dir.y * d.x;
  if (!(std::fabs(offset) > g_DistEpsilon)) return 0;
  // Pieces of one curvature are left to the order they have.
  const double k1 = first.GetStartCurvature();
  const double k2 = second.GetStartCurvature();
  if (EqualWithin(k1, k2, kRelativeTolFloor)) return 0;
  // By curvature the less curved piece lies clockwise; by the offset the
  // first does when the second starts on its left.
  const double dk = k2 - k1;
  const bool firstClockwiseByOffset = offset > 0.0;
  if ((dk > 0.0) == firstClockwiseByOffset) return 0;
  // The curvatures close the gap at the distance s with |dk| s^2 / 2 = offset.
  const double crossSq = 2.0 * std::fabs(offset) / std::fabs(dk);
  if (!(crossSq > std::min(PieceChordSq(first), PieceChordSq(second)))) return 0;
  return firstClockwiseByOffset ? 1 : -1;
}

/// Whether the far ends of two pieces leaving one junction, `a` and `b`
/// their far places, lie more than `tol` apart: they do not meet again there.
inline bool FarEndsApart(const CGraphPlace* a, const CGraphPlace* b, double tol) {
  if (!a || !b) return false;
  const CVec2<double> d = b->point - a->point;
  return d.x * d.x + d.y * d.y > tol * tol;
}

/// How many times the offset of their places two pieces must run on for
/// that offset, rather than their tangents, to order them: a piece no longer
/// lies inside the junction it leaves, and its tangent says nothing of
/// where it lies past it.
constexpr double kOffsetRunFactor = 2.0;

/// Whether two pieces leaving a junction from places more than the
/// tolerance `tol` apart across their way stay more than `tol` apart on the
/// side of that offset along the shorter one, `reach` its chord: the
/// lateral gap offset + cross s + dk s^2 / 2, which the angle and the
/// curvatures turning one towards the other shrink, stays beyond `tol`.
/// Nearer, the places are one point and their offset says nothing of the
/// pieces' order; and two pieces that come within the tolerance again by
/// the shorter one's end close a lens there, which the order by tangents
/// keeps out of the regions.  A quadratic keeps a bound on the stretch
/// when it does at the far end and at its turning point, if that lies
/// inside.  Only lines and arcs keep the curvatures the gap is reckoned
/// with.  Pieces whose far ends lie apart close no lens: for them the gap
/// need only keep its sign, since they never cross.
inline bool GapKeepsSide(double offset, double cross, double dk, double reach, double tol, bool farEndsApart) {
  if (!(std::fabs(offset) > tol) || !(reach > kOffsetRunFactor * std::fabs(offset))) return false;
  const double bound = farEndsApart ? 0.0 : tol;
  auto keeps = [&](double s) {
    const double g = offset + cross * s + 0.5 * dk * s * s;
    return offset > 0.0 ? g > bound : g < -bound;
  };
  if (!keeps(reach)) return false;
  if (dk != 0.0) {
    const double turn = -cross / dk;
    if (turn > 0.0 && turn < reach && !keeps(turn)) return false;
  }
  return true;
}

/// For two pieces leaving one junction a hair's angle apart, from points
/// that lie apart across their way: +1 when the first lies clockwise of the
/// second by that offset, -1 when the second does, over the shorter piece's
/// whole length because the angle between them, with their curvatures,
/// closes the offset only past it; 0 when the tangents' order agrees or the
/// gap closes.  A line ending just past a tolerance off a corner runs back
/// to a far end it shares with a line out of the corner: ranked by its
/// tangent it lay on the wrong side of that line, and the face between them
/// was taken twice.
inline int OffsetOrderOverHairAngle(const CGraphCurveParam& first, const CGraphCurveParam& second, double tol) {
  if (!first.startPlace || !second.startPlace || !KeepsCurvature(first) || !KeepsCurvature(second)) return 0;
  const CVec2<double> dir = first.GetStartVector();
  const CVec2<double> dir2 = second.GetStartVector();
  if (!(dir.x * dir2.x + dir.y * dir2.y > 0.0)) return 0;
  const CVec2<double> d = second.startPlace->point - first.startPlace->point;
  const double offset = dir.x * d.y - dir.y * d.x;
  const double cross = dir.x * dir2.y - dir.y * dir2.x;
  // Only where the tangents say the opposite of the offset.
  if (!(offset * cross < 0.0)) return 0;
  const double reachSq = std::min(PieceChordSq(first), PieceChordSq(second));
  const double dk = second.GetStartCurvature() - first.GetStartCurvature();
  if (!GapKeepsSide(offset, cross, dk, std::sqrt(reachSq), tol, FarEndsApart(first.endPlace, second.endPlace, tol))) {
    return 0;
  }
  return offset > 0.0 ? 1 : -1;
}

/// A piece leaving a hair's angle off the way back, to one side, from a
/// place of the junction that lies apart across the way back on the other:
/// when the angle and curvatures close that offset only beyond the shorter
/// piece, the offset keeps the leaving piece on its side all along, and
/// `vp` becomes the sharpest turn there.  Judged by its tangent, a line
/// ending just past a tolerance from a corner and running back to the
/// corner's far end turned the sharpest way to the wrong side: the chord
/// closed the thin triangle between it and the way back as a hole of the
/// whole outline.
inline void OffsetSideOverHairTurn(const CGraphCurveParam& arriving, const CGraphCurveParam& leaving, double tol,
                                   CGraphVectorParam& vp) {
  if ((vp.side != kSideRight && vp.side != kSideLeft) || !(vp.dot > 0.0)) return;
  if (!arriving.endPlace || !leaving.startPlace || !KeepsCurvature(arriving) || !KeepsCurvature(leaving)) return;
  const CVec2<double> back = arriving.GetEndVector();
  const CVec2<double> out = leaving.GetStartVector();
  const CVec2<double> d = leaving.startPlace->point - arriving.endPlace->point;
  const double offset = back.x * d.y - back.y * d.x;
  const int32_t offsetSide = offset > 0.0 ? kSideRight : kSideLeft;
  if (offsetSide == vp.side) return;
  const double cross = back.x * out.y - back.y * out.x;
  const double dk = leaving.GetStartCurvature() - arriving.GetEndCurvature();
  const double reachSq = std::min(PieceChordSq(arriving), PieceChordSq(leaving));
  if (!GapKeepsSide(offset, cross, dk, std::sqrt(reachSq), tol,
                    FarEndsApart(arriving.startPlace, leaving.endPlace, tol))) {
    return;
  }
  vp.side = offsetSide;
  vp.dot = 1.0;
}

}  // namespace walk
}  // namespace qel
