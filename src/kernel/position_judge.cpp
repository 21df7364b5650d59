#include "qel/kernel/position_judge.h"

#include <algorithm>
#include <cmath>

#include "kernel/intersect/angle_util.h"
#include "qel/kernel/arc2d.h"
#include "qel/kernel/constants.h"
#include "qel/kernel/curve2d_mindist.h"
#include "qel/kernel/ellip_arc2d.h"
#include "qel/kernel/line2d.h"

namespace qel {

namespace {

using detail::kTwoPi;

// Chords of the polyline that stands in for a curve of unknown kind when
// its crossings are counted.
constexpr int kFallbackChords = 64;
// Sample fractions of a coedge's parameter range used to classify one loop
// against another: the midpoint first, then the quarter points.
constexpr double kLoopSampleFractions[] = {0.5, 0.25, 0.75};

double SegmentDist2(const CVec2<double>& p, const CVec2<double>& a, const CVec2<double>& b) {
  const CVec2<double> ab = b - a;
  const double len2 = ab.SqLength();
  double s = len2 > 0.0 ? (p - a).Dot(ab) / len2 : 0.0;
  s = std::min(1.0, std::max(0.0, s));
  return (a + ab * s - p).SqLength();
}

// Whether p lies within eps of the segment a -> b; the box test first.
bool NearSegment(const CVec2<double>& p, const CVec2<double>& a, const CVec2<double>& b, double eps) {
  if (p.x < std::min(a.x, b.x) - eps || p.x > std::max(a.x, b.x) + eps || p.y < std::min(a.y, b.y) - eps ||
      p.y > std::max(a.y, b.y) + eps) {
    return false;
  }
  return SegmentDist2(p, a, b) <= eps * eps;
}

// The winding number of a loop is counted with the ray from p towards +x,
// for p lifted by an infinitesimal amount (and shifted right by a smaller
// one), so that no case is ambiguous: the half-open rule at vertices and the
// side of p against a chord through it both follow from that one lift.

// Side of p against the chord a -> b: +1 left, -1 right, decided by the
// lift when p lies on the chord's line.
int ChordSide(const CVec2<double>& p, const CVec2<double>& a, const CVec2<double>& b) {
  const double c = (a - p).Cross(b - p);
  if (c > 0.0) return 1;
  if (c < 0.0) return -1;
  const double dx = b.x - a.x;
  if (dx != 0.0) return dx > 0.0 ? 1 : -1;
  const double dy = b.y - a.y;
  return dy > 0.0 ? -1 : (dy < 0.0 ? 1 : 0);
}

// Signed crossing of the ray with the chord a -> b: +1 upwards with p on the
// left, -1 downwards with p on the right.
int ChordCrossing(const CVec2<double>& p, const CVec2<double>& a, const CVec2<double>& b, int side) {
  if (a.y <= p.y && p.y < b.y) return side > 0 ? 1 : 0;
  if (b.y <= p.y && p.y < a.y) return side < 0 ? -1 : 0;
  return 0;
}

// Crossings of an arc of a circle or an ellipse from a to b: those of its
// chord, plus one in the arc's sense when p lies in the segment between the
// arc and the chord (inside the full curve and on the arc's side of the
// chord).  Going along the arc and back along the chord winds once round that
// segment.  `inside` tells whether p lies inside the full curve; an affine
// map does not change the side of a chord, so this holds for an ellipse as
// for a circle.
int ArcCrossings(const CVec2<double>& p, const CVec2<double>& a, const CVec2<double>& b, int sense, bool closed,
                 bool inside) {
  const int side = ChordSide(p, a, b);
  int n = ChordCrossing(p, a, b, side);
  // A full curve winds once round its whole inside; its chord is at most a
  // rounding-sized step, which the gap chord of the loop cancels.
  if (inside && (closed || sense * side < 0)) n += sense;
  return n;
}

// A coedge's curve with its kind resolved once.  The members of the known
// kinds are called qualified: a loop is walked for every query, and these
// calls are its inner loop.
struct CKnownCurve {
  const CCurve2d* curve = nullptr;
  const CLine2d* line = nullptr;
  const CArc2d* arc = nullptr;
  const CEllipArc2d* ellipse = nullptr;
  bool usable = false;  // not degenerate, finite ends
  CVec2<double> a;      // start point
  CVec2<double> b;      // end point
};

CKnownCurve Resolve(const CCurve2d* curve) {
  CKnownCurve k;
  k.curve = curve;
  if (!curve) return k;
  bool degenerate = true;
  switch (curve->Type()) {
    case kCurveLine:
      k.line = dynamic_cast<const CLine2d*>(curve);
      break;
    case kCurveArc:
      k.arc = dynamic_cast<const CArc2d*>(curve);
      break;
    case kCurveEllipArc:
      k.ellipse = dynamic_cast<const CEllipArc2d*>(curve);
      break;
    default:
      break;
  }
  if (k.line) {
    degenerate = k.line->CLine2d::IsDegenerate();
    k.a = k.line->CLine2d::GetPoint(k.line->CLine2d::StartT());
    k.b = k.line->CLine2d::GetPoint(k.line->CLine2d::EndT());
  } else if (k.arc) {
    degenerate = k.arc->CArc2d::IsDegenerate();
    k.a = k.arc->CArc2d::GetPoint(k.arc->CArc2d::StartT());
    k.b = k.arc->CArc2d::GetPoint(k.arc->CArc2d::EndT());
  } else if (k.ellipse) {
    degenerate = k.ellipse->CEllipArc2d::IsDegenerate();
    k.a = k.ellipse->CEllipArc2d::GetPoint(k.ellipse->CEllipArc2d::StartT());
    k.b = k.ellipse->CEllipArc2d::GetPoint(k.ellipse->CEllipArc2d::EndT());
  } else {
    degenerate = curve->IsDegenerate();
    k.a = curve->StartPoint();
    k.b = curve->EndPoint();
  }
  k.usable = !degenerate && k.a.IsFinite() && k.b.IsFinite();
  return k;
}

// Crossings of the ray with a coedge's curve from its start a to its end b;
// sets `near` instead when p lies within eps of the curve.  Cheap bounds
// first: the exact distance is asked for only near the curve.
int CurveCrossings(const CVec2<double>& p, const CKnownCurve& k, double eps, bool& near) {
  const CVec2<double>& a = k.a;
  const CVec2<double>& b = k.b;
  if (k.line) {
    near = NearSegment(p, a, b, eps);
    return ChordCrossing(p, a, b, ChordSide(p, a, b));
  }
  int n = 0;
  near = true;
  if (k.arc) {
    const double r = k.arc->Radius();
    const double d2 = (p - k.arc->Center()).SqLength();
    near = std::fabs(std::sqrt(d2) - r) <= eps;
    n = ArcCrossings(p, a, b, k.arc->Sense(), k.arc->CArc2d::IsClosed(), d2 < r * r);
  } else if (k.ellipse) {
    const CEllipArc2d& e = *k.ellipse;
    // The ellipse lies between the circles of its two radii.
    const CVec2<double> d = p - e.Center();
    const double r = std::sqrt(d.SqLength());
    near = r <= e.MajorRadius() + eps && r >= e.MinorRadius() - eps;
    const double x = d.Dot(e.MajorDir()) / e.MajorRadius();
    const double y = d.Dot(e.MinorDir()) / e.MinorRadius();
    n = ArcCrossings(p, a, b, e.Sense(), e.CEllipArc2d::IsClosed(), x * x + y * y < 1.0);
  } else {
    // Other kinds: a fine polyline from a to b.
    const CCurve2d& c = *k.curve;
    CVec2<double> prev = a;
    const double t0 = c.StartT();
    const double t1 = c.EndT();
    for (int i = 1; i <= kFallbackChords; ++i) {
      const CVec2<double> next = i == kFallbackChords ? b : c.GetPoint(t0 + (t1 - t0) * i / kFallbackChords);
      n += ChordCrossing(p, prev, next, ChordSide(p, prev, next));
      prev = next;
    }
  }
  if (near) {
    CCurve2dMindist query(const_cast<CCurve2d*>(k.curve), true);
    query.SetQueryPoint(p);
    near = query.GetDistance() <= eps;
  }
  return n;
}

// Winding of one loop about p.
struct CLoopWinding {
  bool bad = false;         // a missing, degenerate or non-finite coedge
  bool onBoundary = false;  // p within the tolerance of a coedge or a gap
  long winding = 0;
};

CLoopWinding WindLoop(const CVec2<double>& p, const CCoedgeList* loop, double eps) {
  CLoopWinding w;
  const int n = loop ? loop->CoedgeCount() : 0;
  if (n == 0) {
    w.bad = true;
    return w;
  }
  CVec2<double> first;
  CVec2<double> prevEnd;
  // Gaps between one coedge's end and the next one's start are closed by
  // chords, so that the chords of all coedges form one closed polygon and
  // the half-open rule counts every vertex once, whatever the rounding of
  // the end points.
  auto gap = [&](const CVec2<double>& from, const CVec2<double>& to) {
    if (from == to) return true;
    if (NearSegment(p, from, to, eps)) return false;
    w.winding += ChordCrossing(p, from, to, ChordSide(p, from, to));
    return true;
  };
  for (int i = 0; i < n; ++i) {
    const CCoedge* coedge = loop->GetCoedge(i);
    const CKnownCurve k = Resolve(coedge ? coedge->GetCurve() : nullptr);
    if (!k.usable) {
      w.bad = true;
      return w;
    }
    if (i == 0) {
      first = k.a;
    } else if (!gap(prevEnd, k.a)) {
      w.onBoundary = true;
      return w;
    }
    bool near = false;
    w.winding += CurveCrossings(p, k, eps, near);
    if (near) {
      w.onBoundary = true;
      return w;
    }
    prevEnd = k.b;
  }
  if (!gap(prevEnd, first)) w.onBoundary = true;
  return w;
}

// ---- Curve against curve ------------------------------------------------

// A closed copy of an ellipse's carrier; the caller frees it.
CCurve2d* FullCarrier(const CEllipArc2d& e) {
  CCurve2d* full = e.Clone();
  if (!e.IsClosed()) full->SetEndT(e.StartT() + e.FullRange());
  return full;
}

// Distance from q to the whole carrier of c (line, circle or ellipse).
double CarrierDist(const CCurve2d& c, const CVec2<double>& q) {
  if (const CLine2d* l = dynamic_cast<const CLine2d*>(&c)) return std::fabs(l->Direction().Cross(q - l->BasePoint()));
  if (const CArc2d* a = dynamic_cast<const CArc2d*>(&c)) return std::fabs((q - a->Center()).Length() - a->Radius());
  const CEllipArc2d& e = dynamic_cast<const CEllipArc2d&>(c);
  CCurve2d* full = FullCarrier(e);
  CCurve2dMindist query(full, true);
  query.SetQueryPoint(q);
  const double d = query.GetDistance();
  full->Free();
  return d;
}

// Both curves lie on one carrier within eps: the ends and the midpoint of
// each lie within eps of the other's carrier.
bool SameCarrier(const CCurve2d& c1, const CCurve2d& c2, double eps) {
  const CCurve2d* pair[2][2] = {{&c1, &c2}, {&c2, &c1}};
  for (const auto& pq : pair) {
    const CCurve2d& c = *pq[0];
    const double mid = 0.5 * (c.StartT() + c.EndT());
    const CVec2<double> pts[3] = {c.StartPoint(), c.GetPoint(mid), c.EndPoint()};
    for (const CVec2<double>& q : pts) {
      if (!(CarrierDist(*pq[1], q) <= eps)) return false;
    }
  }
  return true;
}

// A stretch of a carrier as an interval of the reference curve's parameter
// measure; for circles and ellipses counted anticlockwise from the
// reference's anticlockwise start, modulo `period` (0 for lines).
struct CStretch {
  double lo = 0.0;
  double hi = 0.0;
};

// Anticlockwise angle of q about the reference carrier (polar angle on a
// circle, eccentric angle on an ellipse).
double CarrierAngle(const CCurve2d& ref, const CVec2<double>& q) {
  if (const CArc2d* a = dynamic_cast<const CArc2d*>(&ref)) {
    const CVec2<double> d = q - a->Center();
    return std::atan2(d.y, d.x);
  }
  const CEllipArc2d& e = dynamic_cast<const CEllipArc2d&>(ref);
  const CVec2<double> d = q - e.Center();
  return std::atan2(d.Dot(e.MinorDir()) / e.MinorRadius(), d.Dot(e.MajorDir()) / e.MajorRadius());
}

double CarrierScale(const CCurve2d& c) {
  if (const CArc2d* a = dynamic_cast<const CArc2d*>(&c)) return a->Radius();
  return dynamic_cast<const CEllipArc2d&>(c).MajorRadius();
}

int CarrierSense(const CCurve2d& c) {
  if (const CArc2d* a = dynamic_cast<const CArc2d*>(&c)) return a->Sense();
  return dynamic_cast<const CEllipArc2d&>(c).Sense();
}

// The stretch of c on the carrier of ref.
CStretch StretchOn(const CCurve2d& c, const CCurve2d& ref, double eps) {
  CStretch s;
  if (const CLine2d* l = dynamic_cast<const CLine2d*>(&ref)) {
    const double a = l->ParamOf(c.StartPoint());
    const double b = l->ParamOf(c.EndPoint());
    s.lo = std::min(a, b);
    s.hi = std::max(a, b);
    return s;
  }
  const double scale = CarrierScale(ref);
  const double period = kTwoPi * scale;
  const bool refCcw = CarrierSense(ref) > 0;
  const double refStart = CarrierAngle(ref, refCcw ? ref.StartPoint() : ref.EndPoint());
  const bool ccw = CarrierSense(c) > 0;
  const CVec2<double> q = ccw ? c.StartPoint() : c.EndPoint();
  double d = scale * detail::NormalizeAngle(CarrierAngle(ref, q) - refStart);
  if (d > period - eps) d -= period;
  const double len = c.IsClosed() ? period : (c.EndT() - c.StartT()) * (scale / CarrierScale(c));
  s.lo = d;
  s.hi = d + len;
  return s;
}

CStretch RefStretch(const CCurve2d& ref) {
  CStretch s;
  if (dynamic_cast<const CLine2d*>(&ref)) {
    s.lo = ref.StartT();
    s.hi = ref.EndT();
    return s;
  }
  s.lo = 0.0;
  s.hi = ref.IsClosed() ? kTwoPi * CarrierScale(ref) : ref.EndT() - ref.StartT();
  return s;
}

bool Within(const CStretch& s, const CStretch& ref, double eps) { return s.lo >= ref.lo - eps && s.hi <= ref.hi + eps; }

double OverlapLength(const CStretch& s, const CStretch& ref, double period) {
  double total = 0.0;
  const int shifts = period > 0.0 ? 1 : 0;
  for (int k = -shifts; k <= shifts; ++k) {
    const double lo = std::max(s.lo, ref.lo + k * period);
    const double hi = std::min(s.hi, ref.hi + k * period);
    if (hi > lo) total += hi - lo;
  }
  return total;
}

bool UsableCurve(const CCurve2d* c) {
  if (!c || c->IsDegenerate()) return false;
  if (!c->StartPoint().IsFinite() || !c->EndPoint().IsFinite()) return false;
  return dynamic_cast<const CLine2d*>(c) || dynamic_cast<const CArc2d*>(c) || dynamic_cast<const CEllipArc2d*>(c);
}

}  // namespace

CPositionJudge::CPositionJudge() : distEpsilon_(g_DistEpsilon) {}

ValuePosition CPositionJudge::GetPointPolygonPosition(const CVec2<double>& p, CPolygon* polygon) const {
  if (!polygon || !p.IsFinite() || polygon->LoopCount() == 0) return kPosOutside;
  // The boundary of any loop takes precedence over the windings.
  const int n = polygon->LoopCount();
  CLoopWinding outer;
  bool inHole = false;
  for (int i = 0; i < n; ++i) {
    const CLoopWinding w = WindLoop(p, polygon->GetLoop(i), distEpsilon_);
    if (w.bad) return kPosOutside;
    if (w.onBoundary) return kPosOnBoundary;
    if (i == 0) {
      outer = w;
    } else if (w.winding != 0) {
      inHole = true;
    }
  }
  return outer.winding != 0 && !inHole ? kPosInside : kPosOutside;
}

ValuePosition CPositionJudge::GetPointLoopPosition(const CVec2<double>& p, CCoedgeList* loop) const {
  if (!p.IsFinite()) return kPosOutside;
  const CLoopWinding w = WindLoop(p, loop, distEpsilon_);
  if (w.onBoundary) return kPosOnBoundary;
  if (w.bad) return kPosOutside;
  return w.winding != 0 ? kPosInside : kPosOutside;
}

ValuePosition CPositionJudge::DisjointLoopLoopPosition(CCoedgeList* a, CCoedgeList* b) const {
  if (!a || !b || a->CoedgeCount() == 0 || b->CoedgeCount() == 0) return kPosOutside;
  // The first sample of `from` that is not on `to`, classified against it;
  // kPosOnBoundary when every sample is on it.
  auto firstOff = [this](CCoedgeList* from, CCoedgeList* to) {
    for (double f : kLoopSampleFractions) {
      for (int i = 0; i < from->CoedgeCount(); ++i) {
        const CCoedge* coedge = from->GetCoedge(i);
        const CCurve2d* c = coedge ? coedge->GetCurve() : nullptr;
        if (!c || c->IsDegenerate()) continue;
        const CVec2<double> q = c->GetPoint(c->StartT() + f * (c->EndT() - c->StartT()));
        if (!q.IsFinite()) return kPosOutside;
        const ValuePosition pos = GetPointLoopPosition(q, to);
        if (pos != kPosOnBoundary) return pos;
      }
    }
    return kPosOnBoundary;
  };
  const ValuePosition ab = firstOff(a, b);
  if (ab != kPosOnBoundary) return ab;
  // Every sample of a lies on b.  Coincident when b's lie on a too;
  // otherwise b leaves a's outline, and a lies inside b when b bulges
  // outwards from it.
  const ValuePosition ba = firstOff(b, a);
  if (ba == kPosOnBoundary) return kPosOnBoundary;
  return ba == kPosOutside ? kPosInside : kPosOutside;
}

EnCurveCurvePosition CPositionJudge::GetCurveCurvePosition(CCurve2d* c1, CCurve2d* c2) const {
  if (!UsableCurve(c1) || !UsableCurve(c2) || c1->Type() != c2->Type()) return kCurvesDisjoint;
  const double eps = distEpsilon_ > 0.0 ? distEpsilon_ : 0.0;
  if (!SameCarrier(*c1, *c2, eps)) return kCurvesDisjoint;
  // Each curve measured on the other's carrier, so that either test uses the
  // frame of the curve it tests against.
  const CStretch s12 = StretchOn(*c1, *c2, eps);
  const CStretch r2 = RefStretch(*c2);
  const CStretch s21 = StretchOn(*c2, *c1, eps);
  const CStretch r1 = RefStretch(*c1);
  const bool periodic = c1->Type() != kCurveLine;
  const bool in12 = (periodic && c2->IsClosed()) || Within(s12, r2, eps);
  const bool in21 = (periodic && c1->IsClosed()) || Within(s21, r1, eps);
  if (in12 && in21) return kCurvesCoincide;
  if (in12) return kCurveFirstInSecond;
  if (in21) return kCurveSecondInFirst;
  const double period = periodic ? kTwoPi * CarrierScale(*c2) : 0.0;
  return OverlapLength(s12, r2, period) > eps ? kCurvesOverlap : kCurvesDisjoint;
}

}  // namespace qel
