#pragma once
// Internal to the curve/curve intersector: roots and critical points of a
// trigonometric polynomial of degree two,
//   f(x) = k0 + k1 cos x + k2 sin x + k3 cos 2x + k4 sin 2x,
// on an interval.  The squared implicit equation of one conic along the
// parametrisation of another, and the stationarity condition of the distance
// from a point to an ellipse, both have this form.

namespace qel {
namespace isect {

struct TrigPoly2 {
  double k0 = 0.0;
  double k1 = 0.0;
  double k2 = 0.0;
  double k3 = 0.0;
  double k4 = 0.0;
  /// Size of the terms that cancelled in forming the coefficients; sets the
  /// rounding noise below which a value counts as zero.
  double scale = 0.0;
};

struct TrigValue {
  double f;
  double d1;  ///< f'
  double d2;  ///< f''
};

TrigValue EvalTrig(const TrigPoly2& p, double x);

enum TrigEventKind : int {
  kTrigRoot = 0,  ///< f changes sign (or is zero) here
  kTrigCrit = 1,  ///< local extremum of f with |f| <= tau
  kTrigGap = 2,   ///< a stretch where |f| > tau (f: a value of f there)
};

struct TrigEvent {
  double x;
  double f;
  int kind;
};

/// Events of f on [lo, hi] in increasing x.  Consecutive gaps are coalesced.
struct TrigScan {
  static constexpr int kMax = 48;
  TrigEvent ev[kMax];
  int n = 0;
  /// f is constant to rounding: no events; the caller judges k0.
  bool flat = false;
};

/// Finds every root of f on [lo, hi] and every local extremum whose |f| is
/// at most tau, and marks the stretches in between where |f| exceeds tau.
///
/// Method: interval subdivision with Lipschitz bounds of f, f' and f''
/// (which are exact for this form).  An interval is settled when |f| > tau on
/// all of it, when f is monotone on it (at most one root, found by
/// safeguarded Newton), or when f' is monotone on it (at most one critical
/// point, found likewise, splitting it into two monotone parts).  Only
/// higher-order contacts stay unsettled; they end at a depth and node budget
/// as critical points.  No root with a sign change is missed; every loop is
/// bounded.
void ScanTrig(const TrigPoly2& p, double lo, double hi, double tau, TrigScan& out);

}  // namespace isect
}  // namespace qel
