// Running sums of loop pieces and the sure verdict of the loop repair from
// them.
//
// Rounding bounds.  u below is the machine epsilon (twice the unit
// roundoff).  A piece's area integral about a point o is worked out in
// closed form; its error is taken as at most 256 u F W^2, where W bounds
// every length the closed form multiplies (o's distance to the piece or to
// its centre, the radius, the length, the parameters) and F the angle the
// form evaluates (1 for a line).  W is split as |o - piece| + V with V the
// piece's own part, so that the bound for the kernel's own origin, a start
// point of the loop within the loop's diameter D of every piece, is
// 256 u F (D + V)^2 without knowing that origin.  The kernel's sum of the
// terms adds n u sum |t| <= n u sum F (D + V)^2, the joint chords
// 4 u (D + T)^2 each and their share of the sum.  D is at most half the
// perimeter plus the joint gaps.  Running sums carry their own bound: every
// term brings its error, and every addition u |result|.
#include "search/loop_sums.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "qel/graph_curve.h"
#include "qel/graph_place.h"
#include "qel/kernel/arc2d.h"
#include "qel/kernel/box2.h"
#include "qel/kernel/constants.h"
#include "qel/kernel/curve2d.h"
#include "qel/kernel/ellip_arc2d.h"
#include "result/loop_tolerance.h"
#include "result/piece_curve_slot.h"

namespace qel {
namespace {

// The piece curve of the terms, kept from call to call so that its curve is
// copied over instead of made anew; one per thread, as graphs may be
// searched on several.
thread_local PieceCurveSlot tTermsSlot;

// A length no shorter than |v|, for the rounding bounds: they need an upper
// bound only, and the exact length (a hypot) cost more than the rest of a
// joint's sums.
double LengthBound(const CVec2<double>& v) { return std::fabs(v.x) + std::fabs(v.y); }

constexpr double kU = DBL_EPSILON;
constexpr double kTermErr = 256.0;
// The largest angle factor F of a piece whose sums are trusted (radians,
// beyond the 16 every curved piece counts): a hundred turns.
constexpr double kOrdinaryAngle = 16.0 + 200.0 * kPi;

// As the spur scan of the loop repair: each piece ends within tol of where
// the other starts.
bool IsClosedPair(const CGraphCurveParam& a, const CGraphCurveParam& b, double tol) {
  if (!a.startPlace || !a.endPlace || !b.startPlace || !b.endPlace) return false;
  auto within = [tol](const CGraphPlace* p, const CGraphPlace* q) {
    const CVec2<double> d = p->point - q->point;
    return d.x * d.x + d.y * d.y <= tol * tol;
  };
  return within(a.startPlace, b.endPlace) && within(a.endPlace, b.startPlace);
}

void AddWithErr(double& sum, double& err, double term, double termErr) {
  sum += term;
  err += termErr + kU * std::fabs(sum);
}

}  // namespace

void LoopSums::Merge(const LoopSums& o, int sign) {
  const double s = sign;
  area += s * o.area;
  areaErr += o.areaErr + kU * std::fabs(area);
  length += s * o.length;
  lengthErr += o.lengthErr + kU * std::fabs(length);
  f += s * o.f;
  fv += s * o.fv;
  fvv += s * o.fvv;
  scaleErr += o.scaleErr + kU * (std::fabs(f) + std::fabs(fv) + std::fabs(fvv));
  pieces += sign * o.pieces;
  bad += sign * o.bad;
  wide += sign * o.wide;
  closedPairs += sign * o.closedPairs;
}

LoopSumsCalc::LoopSumsCalc(double d) : d_(d), widest_(std::max(d, kLoopToleranceCap)) {}

PieceTerms LoopSumsCalc::Terms(const CCurve2d* curve, const CVec2<double>& origin) const {
  PieceTerms t;
  if (!curve) return t;
  t.haveCurve = true;
  t.start = curve->StartPoint();
  t.end = curve->EndPoint();
  if (curve->IsDegenerate() || !t.start.IsFinite() || !t.end.IsFinite() || !curve->Box().IsFinite()) return t;
  const double len = curve->Length();
  const double t0 = std::fabs(curve->StartT());
  const double t1 = std::fabs(curve->EndT());
  double near = 0.0;   // o's distance to the piece's reference point
  double own = 0.0;    // V
  double angle = 1.0;  // F
  switch (curve->Type()) {
    case kCurveLine:
      near = LengthBound(t.start - origin);
      own = LengthBound(curve->GetPoint(0.0) - t.start) + t0 + t1 + len;
      break;
    case kCurveArc: {
      const CArc2d* arc = static_cast<const CArc2d*>(curve);
      const double r = arc->Radius();
      near = LengthBound(arc->Center() - origin);
      own = 3.0 * r + t0 + t1 + len;
      angle = 16.0 + (t0 + t1) / r;
      break;
    }
    case kCurveEllipArc: {
      const CEllipArc2d* e = static_cast<const CEllipArc2d*>(curve);
      const double a = e->MajorRadius();
      near = LengthBound(e->Center() - origin);
      own = 3.0 * a + t0 + t1 + len;
      angle = 16.0 + (t0 + t1) / a;
      break;
    }
    default:
      return t;
  }
  // Angles far beyond a few turns are left to the full check: the bound
  // above is made for the parameters of ordinary drawings.
  if (!(angle <= kOrdinaryAngle)) return t;
  const double w = near + own;
  t.bad = false;
  t.area = curve->AreaIntegralAbout(origin);
  t.areaErr = kTermErr * kU * angle * w * w;
  t.length = len;
  t.angle = angle;
  t.own = own;
  return t;
}

void LoopSumsCalc::AddPiece(const PieceTerms& t, LoopSums& s) {
  ++s.pieces;
  if (t.bad) {
    ++s.bad;
    return;
  }
  AddWithErr(s.area, s.areaErr, t.area, t.areaErr);
  AddWithErr(s.length, s.lengthErr, t.length, kU * t.length);
  s.f += t.angle;
  s.fv += t.angle * t.own;
  s.fvv += t.angle * t.own * t.own;
  s.scaleErr += kU * (std::fabs(s.f) + std::fabs(s.fv) + std::fabs(s.fvv));
}

PieceTerms LoopSumsCalc::TermsOf(const CGraphCurveParam& q, const CVec2<double>& origin, PieceMemo* memo) const {
  if (memo) {
    if (const PieceTerms* noted = memo->Find(q, origin)) return *noted;
  }
  const PieceTerms t = Terms(tTermsSlot.Make(q), origin);
  if (memo) memo->Note(q, origin, t);
  return t;
}

void LoopSumsCalc::AddJointAt(const CGraphCurveParam& a, bool haveA, const CVec2<double>& p, const CGraphCurveParam& b,
                              bool haveB, const CVec2<double>& q, const CVec2<double>& origin, LoopSums& s) const {
  if (IsClosedPair(a, b, d_)) ++s.closedPairs;
  if (!haveA || !haveB) {
    ++s.wide;
    return;
  }
  // The kernel's own gap, to the bit: the repair accepts the loop only when
  // every one is within widest_.
  const double gap = (q - p).Length();
  if (!(gap <= widest_)) {
    ++s.wide;
    return;
  }
  const CVec2<double> pa = p - origin;
  const CVec2<double> qa = q - origin;
  const double reach = LengthBound(pa) + LengthBound(qa);
  AddWithErr(s.area, s.areaErr, 0.5 * (pa.x * qa.y - pa.y * qa.x), 8.0 * kU * reach * reach);
}

LoopSums LoopSumsCalc::Run(PieceRun loop, std::size_t first, std::size_t count, const CVec2<double>& origin,
                           PieceMemo* memo) const {
  LoopSums s;
  s.origin = origin;
  const std::size_t n = loop.size();
  PieceTerms prev;
  for (std::size_t k = 0; k < count; ++k) {
    const CGraphCurveParam& q = loop[(first + k) % n];
    const PieceTerms t = TermsOf(q, origin, memo);
    AddPiece(t, s);
    if (k > 0) AddJointAt(loop[(first + k - 1) % n], prev.haveCurve, prev.end, q, t.haveCurve, t.start, origin, s);
    prev = t;
  }
  return s;
}

LoopSums LoopSumsCalc::Joint(const CGraphCurveParam& a, const CGraphCurveParam& b, const CVec2<double>& origin,
                             PieceMemo* memo) const {
  LoopSums s;
  s.origin = origin;
  const PieceTerms ta = TermsOf(a, origin, memo);
  const PieceTerms tb = TermsOf(b, origin, memo);
  AddJointAt(a, ta.haveCurve, ta.end, b, tb.haveCurve, tb.start, origin, s);
  return s;
}

LoopSums LoopSumsCalc::Closed(PieceRun loop) const {
  CVec2<double> origin;
  if (!loop.empty() && loop.front().startPlace && loop.front().startPlace->point.IsFinite()) {
    origin = loop.front().startPlace->point;
  }
  LoopSums s = Run(loop, 0, loop.size(), origin);
  if (!loop.empty()) s.Merge(Joint(loop.back(), loop.front(), origin), 1);
  return s;
}

bool LoopSumsCalc::AreaBounds(const LoopSums& s, double& lower, double& perimeter) const {
  const double n = static_cast<double>(s.pieces);
  perimeter = (s.length + s.lengthErr) * (1.0 + 1e-6);
  const double diameter = 0.5 * (perimeter + n * widest_);
  const double reach = diameter + widest_;
  const double mass =
      diameter * diameter * s.f + 2.0 * diameter * s.fv + s.fvv + s.scaleErr * (1.0 + diameter) * (1.0 + diameter);
  const double kernelErr = kU * ((kTermErr + 4.0 * n) * mass + (8.0 + 4.0 * n) * n * reach * reach);
  lower = s.area - s.areaErr - kernelErr;
  return std::isfinite(lower) && std::isfinite(perimeter);
}

bool LoopSumsCalc::SurelyKeptAsIs(const LoopSums& s) const {
  if (!(d_ > 0.0) || !std::isfinite(d_)) return false;
  if (s.pieces < 2 || s.bad != 0 || s.wide != 0 || s.closedPairs != 0) return false;
  double lower = 0.0;
  double perimeter = 0.0;
  if (!AreaBounds(s, lower, perimeter)) return false;
  // Twice the limits, for the kernel's own rounding of the width.
  return lower >= 2.0 * d_ * d_ && lower >= 2.0 * kThinLoopFactor * d_ * perimeter;
}

bool LoopSumsCalc::SurelyWiderThan(const LoopSums& s, double width) const {
  if (s.pieces < 1 || s.bad != 0 || s.wide != 0 || !(width >= 0.0)) return false;
  double lower = 0.0;
  double perimeter = 0.0;
  if (!AreaBounds(s, lower, perimeter)) return false;
  // Twice the limit, as above.
  return lower > 0.0 && lower >= 2.0 * width * perimeter;
}

}  // namespace qel
