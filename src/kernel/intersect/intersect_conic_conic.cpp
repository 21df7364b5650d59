#include <algorithm>
#include <cmath>

#include "kernel/intersect/intersect_nearest.h"
#include "kernel/intersect/intersect_overlap.h"
#include "kernel/intersect/intersect_pairs.h"
#include "kernel/intersect/intersect_trig.h"

namespace qel {
namespace isect {

namespace {

void AddTangent(const Geo& a, const Geo& b, const Vec& p1, const Vec& p2, Found& f) {
  const double t1 = CarrierParamOf(a, p1);
  const double t2 = CarrierParamOf(b, p2);
  if (OnRange(a, t1) && OnRange(b, t2)) f.AddHit(a, b, ClampToRange(a, t1), ClampToRange(b, t2), kFromTangent);
}

// Newton steps on P_x(tx) = P_e(te) from a root found on x's carrier; kept
// only while the residual falls and both parameters stay on their curves.
void Polish(const Geo& x, const Geo& e, double& tx, double& te) {
  double r2 = (PointAt(x, tx) - PointAt(e, te)).SqLength();
  for (int it = 0; it < 4 && r2 > 0.0; ++it) {
    const Vec r = PointAt(x, tx) - PointAt(e, te);
    const Vec dx = TangentAt(x, tx);
    const Vec de = TangentAt(e, te);
    const double den = dx.Cross(de);
    // Near tangency the step is ill-conditioned and the root is no better defined.
    if (!(std::fabs(den) > 1e-3 * std::sqrt(dx.SqLength() * de.SqLength()))) return;
    const double ntx = tx - r.Cross(de) / den;
    const double nte = te + dx.Cross(r) / den;
    if (!(ntx >= x.t0 && ntx <= x.t1 && nte >= e.t0 && nte <= e.t1)) return;
    const double n2 = (PointAt(x, ntx) - PointAt(e, nte)).SqLength();
    if (!(n2 < r2)) return;
    tx = ntx;
    te = nte;
    r2 = n2;
  }
}

}  // namespace

void IntersectCircleCircle(const Geo& a, const Geo& b, double tol, Found& f) {
  const double r1 = a.A;
  const double r2 = b.A;
  const Vec dc = b.c - a.c;
  const double d = dc.Length();
  const double dr = std::fabs(r1 - r2);
  if (d + dr <= tol) {
    ConicOverlaps(a, b, tol, f);
    return;
  }
  if (d > r1 + r2 + tol || d < dr - tol) return;
  const Vec u = dc / d;  // d > 0: d = 0 was either coincident or nested
  if (std::fabs(d - (r1 + r2)) <= tol) {
    AddTangent(a, b, a.c + u * r1, b.c - u * r2, f);
    return;
  }
  if (std::fabs(d - dr) <= tol) {
    if (r1 >= r2) {
      AddTangent(a, b, a.c + u * r1, b.c + u * r2, f);
    } else {
      AddTangent(a, b, a.c - u * r1, b.c - u * r2, f);
    }
    return;
  }
  const double x = 0.5 * (d + (r1 - r2) * (r1 + r2) / d);
  const double h = std::sqrt(std::max(0.0, (r1 - x) * (r1 + x)));
  const Vec mid = a.c + u * x;
  const Vec n = u.Perp() * h;
  const Vec pts[2] = {mid - n, mid + n};
  for (const Vec& p : pts) {
    const double t1 = CarrierParamOf(a, p);
    const double t2 = CarrierParamOf(b, p);
    if (OnRange(a, t1) && OnRange(b, t2)) f.AddHit(a, b, ClampToRange(a, t1), ClampToRange(b, t2), kFromRoot);
  }
}

void IntersectConics(const Geo& a, const Geo& b, double tol, Found& f) {
  if (ConicCarrierDeviation(a, b) <= tol) {
    ConicOverlaps(a, b, tol, f);
    return;
  }
  // One conic is taken implicitly (e), the other is followed along its
  // angle (x).  A circle makes the better implicit curve (its F grows
  // evenly with distance), else the rounder ellipse.
  bool xIsA;
  if (a.kind == kGeoArc) {
    xIsA = false;
  } else if (b.kind == kGeoArc) {
    xIsA = true;
  } else {
    xIsA = b.B / b.A >= a.B / a.A;
  }
  const Geo& x = xIsA ? a : b;
  const Geo& e = xIsA ? b : a;

  // F_e(P_x(phi)) with F_e(p) = (p.u / A)^2 + (p.v / B)^2 - 1 in e's frame is
  // a trigonometric polynomial of degree two in phi.
  const Vec d0 = x.c - e.c;
  const double a0 = d0.Dot(e.u) / e.A;
  const double a1 = x.A * x.u.Dot(e.u) / e.A;
  const double a2 = x.B * x.v.Dot(e.u) / e.A;
  const double b0 = d0.Dot(e.v) / e.B;
  const double b1 = x.A * x.u.Dot(e.v) / e.B;
  const double b2 = x.B * x.v.Dot(e.v) / e.B;
  TrigPoly2 p;
  p.k0 = a0 * a0 + b0 * b0 + 0.5 * (a1 * a1 + a2 * a2 + b1 * b1 + b2 * b2) - 1.0;
  p.k1 = 2.0 * (a0 * a1 + b0 * b1);
  p.k2 = 2.0 * (a0 * a2 + b0 * b2);
  p.k3 = 0.5 * (a1 * a1 - a2 * a2 + b1 * b1 - b2 * b2);
  p.k4 = a1 * a2 + b1 * b2;
  p.scale = a0 * a0 + b0 * b0 + a1 * a1 + a2 * a2 + b1 * b1 + b2 * b2 + 1.0;
  if (!std::isfinite(p.k0 + p.k1 + p.k2 + p.k3 + p.k4 + p.scale)) return;
  const double rel = tol / e.B;
  const double tau = 2.0 * rel + rel * rel;

  // The whole carrier of x is scanned, so that the near-tangency rule sees
  // both sides of every contact; the curves' ranges are applied afterwards.
  const double lo = x.phi0;
  const double hi = x.phi0 + detail::kTwoPi;
  TrigScan scan;
  ScanTrig(p, lo, hi, tau, scan);
  if (scan.flat) {
    // Otherwise two thin ellipses along one line: the end touches and their
    // contact zone tell what they share.
    if (std::fabs(p.k0) <= tau && ConicCarriersWithin(a, b, tol)) ConicOverlaps(a, b, tol, f);
    return;
  }
  const int n = scan.n;
  bool touch[TrigScan::kMax] = {};
  bool separator[TrigScan::kMax] = {};
  Nearest near[TrigScan::kMax];
  for (int i = 0; i < n; ++i) {
    if (scan.ev[i].kind == kTrigCrit) {
      near[i] = NearestOnCarrier(e, ConicPoint(x, scan.ev[i].x));
      touch[i] = near[i].d2 <= tol * tol;
    }
    separator[i] = scan.ev[i].kind == kTrigGap || (scan.ev[i].kind == kTrigCrit && !touch[i]);
  }
  // A hit given on (x, e), stored on (a, b).
  auto add = [&](double tx, double te, int source) {
    if (xIsA) {
      f.AddHit(a, b, tx, te, source);
    } else {
      f.AddHit(a, b, te, tx, source);
    }
  };
  // The events between two separators (stretches where the carriers are
  // more than tol apart) form one contact, a run.  The curves cross there
  // when they are on opposite sides at the separators before and after it:
  // one crossing, at the middle root.  Otherwise, with a closest approach
  // within tol, they touch once, at the closest such point on both curves.
  // A run without such an approach keeps its roots.  The carrier is closed,
  // so the event list wraps around (and a single run spanning all of it
  // never crosses).
  auto addRoot = [&](const TrigEvent& ev) {
    double tx = CarrierParamAtAngle(x, ev.x);
    double te = CarrierParamAtAngle(e, AngleOf(e, ConicPoint(x, ev.x)));
    if (!OnRange(x, tx) || !OnRange(e, te)) return;
    tx = ClampToRange(x, tx);
    te = ClampToRange(e, te);
    Polish(x, e, tx, te);
    add(tx, te, kFromRoot);
  };
  int first = 0;
  while (first < n && !separator[first]) ++first;
  int i = first == n ? 0 : (first + 1) % n;
  for (int done = 0; done < n;) {
    const int runStart = i;
    int len = 0;
    while (done + len < n && !separator[(runStart + len) % n]) ++len;
    int best = -1;
    bool anyTouch = false;
    int roots = 0;
    for (int k = 0; k < len; ++k) {
      const int idx = (runStart + k) % n;
      roots += scan.ev[idx].kind == kTrigRoot;
      if (!touch[idx]) continue;
      anyTouch = true;
      const double tx = CarrierParamAtAngle(x, scan.ev[idx].x);
      if (!OnRange(x, tx) || !OnRange(e, near[idx].t)) continue;
      if (best < 0 || near[idx].d2 < near[best].d2) best = idx;
    }
    if (!anyTouch) {
      for (int k = 0; k < len; ++k) {
        const TrigEvent& ev = scan.ev[(runStart + k) % n];
        if (ev.kind == kTrigRoot) addRoot(ev);
      }
    } else if (first < n && (scan.ev[(runStart + n - 1) % n].f < 0.0) != (scan.ev[(runStart + len) % n].f < 0.0)) {
      for (int k = 0, seen = 0; k < len; ++k) {
        const TrigEvent& ev = scan.ev[(runStart + k) % n];
        if (ev.kind == kTrigRoot && seen++ == roots / 2) addRoot(ev);
      }
    } else if (best >= 0) {
      add(ClampToRange(x, CarrierParamAtAngle(x, scan.ev[best].x)), ClampToRange(e, near[best].t), kFromTangent);
    }
    // (A run whose closest approaches all lie off the curves reaches an end
    // of one of them, and the touch at that end stands for it.)
    done += len;
    i = (runStart + len) % n;
    if (done < n) {
      i = (i + 1) % n;  // over the separator that ended the run
      ++done;
    }
  }
}

}  // namespace isect
}  // namespace qel
