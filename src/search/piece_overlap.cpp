// Spikes of a loop being divided: a piece followed by one that runs back
// over it, and the means to cut such a spike off at a crossing.
#include <cmath>
#include <utility>
#include <vector>

#include "qel/equal_within.h"
#include "qel/graph_curve.h"
#include "qel/graph_curve_param.h"
#include "qel/graph_place.h"
#include "qel/kernel/constants.h"
#include "qel/kernel/curve2d.h"
#include "qel/kernel/position_judge.h"
#include "qel/search_graph.h"
#include "result/kernel_hold.h"
#include "walk/unit_vector.h"

namespace qel {
namespace {

double Distance(const CVec2<double>& a, const CVec2<double>& b) { return std::hypot(a.x - b.x, a.y - b.y); }

bool Usable(const CGraphCurveParam& p) { return p.curve && p.curve->curve && p.startPlace && p.endPlace; }

}  // namespace

bool CSearchGraph::IsCurveParamOverlap(CGraphCurveParam& a, CGraphCurveParam& b, int& kind, double tol) {
  if (!Usable(a) || !Usable(b)) return false;
  CCurve2d* ca = a.curve->curve;
  CCurve2d* cb = b.curve->curve;
  if (ca->Type() != cb->Type()) return false;

  if (ca->Type() == kCurveLine) {
    const CVec2<double> uA = walk::UnitOrZero(a.endPlace->point - a.startPlace->point);
    const CVec2<double> uB = walk::UnitOrZero(b.endPlace->point - b.startPlace->point);
    const CVec2<double> sum = uA + uB;
    if (!(sum.x * sum.x + sum.y * sum.y <= g_AngleEpsilon * g_AngleEpsilon)) return false;
    // B must lie on A's line: two pieces exactly on one line part by 0.
    bool onRight = false;
    const double s = a.CalcSeparation(b, onRight, tol);
    if (!(std::fabs(s) <= tol)) return false;
    const double lA = Distance(a.startPlace->point, a.endPlace->point);
    const double lB = Distance(b.startPlace->point, b.endPlace->point);
    if (EqualWithin(lA, lB, g_DistEpsilon)) {
      kind = kCurvesCoincide;
    } else {
      kind = lA > lB ? kCurveSecondInFirst : kCurveFirstInSecond;
    }
    return true;
  }

  // B runs back over A only when it leaves A's end the way A came, within
  // less than a right angle: pieces of curves that stay within the
  // tolerance of one another (arcs smaller than it, or a piece shorter than
  // it) lie "within" one another whichever way they run, and two pieces
  // running on, or across, through a junction are no spike.
  const CVec2<double> back = walk::UnitOrZero(a.GetEndVector());
  const CVec2<double> out = walk::UnitOrZero(b.GetStartVector());
  if (!(back.x * out.x + back.y * out.y > g_AngleEpsilon)) return false;
  const KernelHold<CCurve2d> subA(GetPieceSubCurve(a));
  const KernelHold<CCurve2d> subB(GetPieceSubCurve(b));
  CPositionJudge judge;
  judge.SetDistEpsilon(tol);
  kind = judge.GetCurveCurvePosition(subA.get(), subB.get());
  return kind == kCurvesCoincide || kind == kCurveFirstInSecond || kind == kCurveSecondInFirst;
}

CCurve2d* CSearchGraph::GetPieceSubCurve(const CGraphCurveParam& piece) {
  if (!Usable(piece)) return nullptr;
  CCurve2d* copy = piece.curve->curve->Clone();
  double lo = piece.startPlace->t;
  double hi = piece.endPlace->t;
  if (lo > hi) std::swap(lo, hi);
  if (copy->CanSubdivide(lo)) copy->Subdivide(lo, false);
  if (copy->CanSubdivide(hi)) copy->Subdivide(hi, true);
  return copy;
}

CGraphPlace* CSearchGraph::CrossPlaceNear(CGraphCurve* curve, const CGraphCurve* other, const CVec2<double>& x,
                                          double tol) {
  if (!curve) return nullptr;
  double least = -1.0;
  for (const CGraphPlace* q : *curve->GetPlaceList()) {
    if (q->otherCurve != other) continue;
    const double d = Distance(q->point, x);
    if (least < 0.0 || d < least) least = d;
  }
  if (least < 0.0) return nullptr;
  for (CGraphPlace* q : *curve->GetPlaceList()) {
    if (q->otherCurve == other && Distance(q->point, x) <= least + tol) return q;
  }
  return nullptr;
}

bool CSearchGraph::JoinAtCrossPlaces(CGraphCurveParam& a, CGraphCurveParam& b, const CVec2<double>& x, double tol) {
  if (!a.curve || !b.curve) return false;
  CGraphPlace* p = CrossPlaceNear(a.curve, b.curve, x, tol);
  CGraphPlace* q = CrossPlaceNear(b.curve, a.curve, x, tol);
  if (!p || !q) return false;
  a.endPlace = p;
  b.startPlace = q;
  return true;
}

}  // namespace qel
