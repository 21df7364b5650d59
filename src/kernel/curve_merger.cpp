#include "qel/kernel/curve_merger.h"

#include <algorithm>
#include <cmath>

#include "kernel/intersect/angle_util.h"
#include "qel/kernel/arc2d.h"
#include "qel/kernel/ellip_arc2d.h"
#include "qel/kernel/line2d.h"

namespace qel {

namespace {

// How c2 joins c1 once both run in c1's sense.
struct CJoin {
  bool after = false;   // c2 starts where c1 ends
  bool before = false;  // c2 ends where c1 starts
};

bool Near(const CVec2<double>& a, const CVec2<double>& b, double tol) { return (a - b).SqLength() <= tol * tol; }

// c2's ends taken in c1's sense (swapped when c2 runs the other way).
CJoin FindJoin(const CCurve2d& c1, const CCurve2d& c2, bool reversed, const CurveMergeOption& opt) {
  const CVec2<double> s2 = reversed ? c2.EndPoint() : c2.StartPoint();
  const CVec2<double> e2 = reversed ? c2.StartPoint() : c2.EndPoint();
  CJoin j;
  j.after = Near(c1.EndPoint(), s2, opt.distTolerance);
  j.before = Near(e2, c1.StartPoint(), opt.distTolerance);
  return j;
}

// Tolerance for centres and radii of a carrier of size r.
double CarrierTol(double r, const CurveMergeOption& opt) { return std::max(opt.distTolerance, opt.angleTolerance * r); }

CCurve2d* MergeLines(const CLine2d& l1, const CLine2d& l2, const CurveMergeOption& opt) {
  const CVec2<double>& d1 = l1.Direction();
  const CVec2<double>& d2 = l2.Direction();
  if (std::fabs(d1.Cross(d2)) > opt.angleTolerance) return nullptr;
  const bool reversed = d1.Dot(d2) < 0.0;
  if (reversed && opt.mode != 2) return nullptr;
  const CJoin j = FindJoin(l1, l2, reversed, opt);
  const CVec2<double> s2 = reversed ? l2.EndPoint() : l2.StartPoint();
  const CVec2<double> e2 = reversed ? l2.StartPoint() : l2.EndPoint();
  // The merged line stays on l1's carrier with l1's parameters; the far end
  // of l2 is projected onto it.
  CCurve2d* out = l1.Clone();
  bool ok = false;
  if (j.after) {
    const double t = l1.ParamOf(e2);
    ok = t > l1.EndT() && out->SetEndT(t);
  } else if (j.before && opt.mode == 2) {
    const double t = l1.ParamOf(s2);
    ok = t < l1.StartT() && out->SetStartT(t);
  }
  if (!ok) {
    out->Free();
    return nullptr;
  }
  return out;
}

// Common tail of arcs and ellipses: c1 extended by c2's parameter length
// `len2` on the side where c2 joins, or the full curve when the two close it.
CCurve2d* ExtendPeriodic(const CCurve2d& c1, double len2, double full, const CJoin& j,
                         const CurveMergeOption& opt) {
  const double len1 = c1.EndT() - c1.StartT();
  const double total = len1 + len2;
  CCurve2d* out = c1.Clone();
  bool ok = false;
  if (j.after && j.before) {
    // Both ends meet: the two curves go round once (twice only when both are
    // full curves, which is refused).
    ok = opt.allowClosed && total < 1.5 * full && out->SetEndT(c1.StartT() + full);
  } else if (total >= full * (1.0 - detail::kFullTurnSlack)) {
    // Joined at one end only, yet long enough to close: they overlap.
    ok = false;
  } else if (j.after) {
    ok = out->SetEndT(c1.EndT() + len2);
  } else if (j.before && opt.mode == 2) {
    ok = out->SetStartT(c1.StartT() - len2);
  }
  if (!ok) {
    out->Free();
    return nullptr;
  }
  return out;
}

CCurve2d* MergeArcs(const CArc2d& a1, const CArc2d& a2, const CurveMergeOption& opt) {
  const double r = a1.Radius();
  const double tol = CarrierTol(r, opt);
  if ((a1.Center() - a2.Center()).Length() > tol || std::fabs(r - a2.Radius()) > tol) return nullptr;
  const bool reversed = a1.Sense() != a2.Sense();
  if (reversed && opt.mode != 2) return nullptr;
  CJoin j = FindJoin(a1, a2, reversed, opt);
  if (opt.mode != 2) j.before = j.before && j.after;
  // a2's length measured on a1's circle.
  const double len2 = (a2.EndT() - a2.StartT()) * (r / a2.Radius());
  return ExtendPeriodic(a1, len2, a1.FullLength(), j, opt);
}

CCurve2d* MergeEllipses(const CEllipArc2d& e1, const CEllipArc2d& e2, const CurveMergeOption& opt) {
  const double a = e1.MajorRadius();
  const double tol = CarrierTol(a, opt);
  if ((e1.Center() - e2.Center()).Length() > tol || std::fabs(a - e2.MajorRadius()) > tol ||
      std::fabs(e1.Ratio() - e2.Ratio()) > opt.angleTolerance) {
    return nullptr;
  }
  // The major axes may point either way along one line; a circle's axis is
  // free.  A frame turned by pi keeps its handedness, so senses compare.
  const bool round = 1.0 - e1.Ratio() <= opt.angleTolerance;
  if (!round && std::fabs(e1.MajorDir().Cross(e2.MajorDir())) > opt.angleTolerance) return nullptr;
  const bool reversed = e1.Sense() != e2.Sense();
  if (reversed && opt.mode != 2) return nullptr;
  CJoin j = FindJoin(e1, e2, reversed, opt);
  if (opt.mode != 2) j.before = j.before && j.after;
  // Both parameters are major radius x eccentric angle, and the eccentric
  // span of a stretch is the same in either frame.
  const double len2 = (e2.EndT() - e2.StartT()) * (a / e2.MajorRadius());
  return ExtendPeriodic(e1, len2, e1.FullRange(), j, opt);
}

}  // namespace

CurveMerger::CurveMerger(const CurveMergeOption& option) : option_(option) {}

bool CurveMerger::MergeCurves(const CCurve2d* c1, const CCurve2d* c2, CCurve2d** out) const {
  if (!out || !c1 || !c2 || c1 == c2 || c1->IsDegenerate() || c2->IsDegenerate()) return false;
  if (option_.mode != 1 && option_.mode != 2) return false;
  if (!(option_.distTolerance >= 0.0) || !(option_.angleTolerance >= 0.0)) return false;
  if (!c1->StartPoint().IsFinite() || !c1->EndPoint().IsFinite() || !c2->StartPoint().IsFinite() ||
      !c2->EndPoint().IsFinite()) {
    return false;
  }
  CCurve2d* merged = nullptr;
  if (option_.mergeLines) {
    const CLine2d* l1 = dynamic_cast<const CLine2d*>(c1);
    const CLine2d* l2 = dynamic_cast<const CLine2d*>(c2);
    if (l1 && l2) merged = MergeLines(*l1, *l2, option_);
  }
  if (option_.mergeArcs && !merged) {
    const CArc2d* a1 = dynamic_cast<const CArc2d*>(c1);
    const CArc2d* a2 = dynamic_cast<const CArc2d*>(c2);
    if (a1 && a2) merged = MergeArcs(*a1, *a2, option_);
    const CEllipArc2d* e1 = dynamic_cast<const CEllipArc2d*>(c1);
    const CEllipArc2d* e2 = dynamic_cast<const CEllipArc2d*>(c2);
    if (e1 && e2) merged = MergeEllipses(*e1, *e2, option_);
  }
  if (!merged) return false;
  *out = merged;
  return true;
}

}  // namespace qel
