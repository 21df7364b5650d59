#include "kernel/intersect/intersect_trig.h"

#include <cmath>
#include <limits>

namespace qel {
namespace isect {

namespace {

constexpr double kEps = std::numeric_limits<double>::epsilon();
// Subdivision limits: a depth of 50 halvings takes 2 pi below 1e-14; the
// node budget bounds the work near higher-order contacts, where intervals
// cannot be settled.
constexpr int kMaxDepth = 50;
constexpr int kMaxNodes = 4096;
constexpr int kMaxSolveIterations = 100;

struct Node {
  double a;
  double b;
  double fa;
  double fb;
  double da;
  double db;
  int depth;
};

// f (which == 0) or f' (which == 1) with its derivative.
inline void Pick(const TrigValue& v, int which, double& g, double& dg) {
  if (which == 0) {
    g = v.f;
    dg = v.d1;
  } else {
    g = v.d1;
    dg = v.d2;
  }
}

// A zero of f or f' in [a, b), the values at the ends having opposite signs
// (or the value at a being zero).  Newton steps while they stay in the
// bracket and converge fast enough, bisection otherwise; at most a fixed
// number of steps.
double Solve(const TrigPoly2& p, int which, double a, double b, double ga, double gb) {
  if (ga == 0.0) return a;
  if (gb == 0.0) return b;
  const double acc = 4.0 * kEps * std::fmax(1.0, std::fmax(std::fabs(a), std::fabs(b)));
  double x = 0.5 * (a + b);
  double dxOld = b - a;
  double dx = dxOld;
  double g;
  double dg;
  Pick(EvalTrig(p, x), which, g, dg);
  for (int it = 0; it < kMaxSolveIterations && g != 0.0; ++it) {
    if (((x - b) * dg - g) * ((x - a) * dg - g) > 0.0 || std::fabs(2.0 * g) > std::fabs(dxOld * dg)) {
      dxOld = dx;
      dx = 0.5 * (b - a);
      x = a + dx;
    } else {
      dxOld = dx;
      dx = g / dg;
      x -= dx;
    }
    if (std::fabs(dx) < acc) break;
    Pick(EvalTrig(p, x), which, g, dg);
    if ((g < 0.0) == (ga < 0.0)) {
      a = x;
    } else {
      b = x;
    }
  }
  return x;
}

inline bool HasRoot(double fa, double fb) { return fa == 0.0 || (fa < 0.0 && fb > 0.0) || (fa > 0.0 && fb < 0.0); }

class Scanner {
 public:
  Scanner(const TrigPoly2& p, double tau, TrigScan& out) : p_(p), out_(out) {
    const double r1 = std::hypot(p.k1, p.k2);
    const double r2 = std::hypot(p.k3, p.k4);
    const double s = std::fabs(p.scale) + r1 + r2;
    n0_ = 16.0 * kEps * (s + std::fabs(p.k0));
    n1_ = 32.0 * kEps * s;
    n2_ = 64.0 * kEps * s;
    l1_ = r1 + 2.0 * r2;
    l2_ = r1 + 4.0 * r2;
    l3_ = r1 + 8.0 * r2;
    flat_ = r1 + r2 <= n0_;
    thr_ = (tau > 0.0 ? tau : 0.0) + n0_;
  }

  bool Flat() const { return flat_; }

  void Run(double lo, double hi) {
    Node stack[kMaxDepth + 2];
    int sp = 0;
    const TrigValue vlo = EvalTrig(p_, lo);
    const TrigValue vhi = EvalTrig(p_, hi);
    stack[sp++] = Node{lo, hi, vlo.f, vhi.f, vlo.d1, vhi.d1, 0};
    int nodes = 0;
    while (sp > 0) {
      const Node n = stack[--sp];
      ++nodes;
      const double m = 0.5 * (n.a + n.b);
      const double w = 0.5 * (n.b - n.a);
      const TrigValue vm = EvalTrig(p_, m);
      // Range of f on the interval, from Taylor bounds of first to third order.
      const double reach = std::fmin(
          l1_ * w, std::fmin(std::fabs(vm.d1) * w + 0.5 * l2_ * w * w,
                             std::fabs(vm.d1) * w + 0.5 * std::fabs(vm.d2) * w * w + l3_ * w * w * w / 6.0));
      if (std::fabs(vm.f) - reach > thr_) {
        Gap(vm.f);
        continue;
      }
      if (std::fabs(vm.d1) - l2_ * w > n1_) {
        Monotone(n.a, n.b, n.fa, n.fb);
        continue;
      }
      if (std::fabs(vm.d2) - l3_ * w > n2_) {
        // f' is monotone: at most one critical point.
        if (HasRoot(n.da, n.db)) {
          const double c = Solve(p_, 1, n.a, n.b, n.da, n.db);
          const double fc = EvalTrig(p_, c).f;
          Monotone(n.a, c, n.fa, fc);
          Crit(c, fc);
          // A zero at the extremum itself is a double root, no sign change:
          // the critical point alone reports it.
          Monotone(c, n.b, fc == 0.0 ? n.fb : fc, n.fb);
        } else {
          Monotone(n.a, n.b, n.fa, n.fb);
        }
        continue;
      }
      // f, f' and f'' unresolved and f zero to rounding all over the
      // interval (the distance to a very flat ellipse from near its vertex):
      // halving finds nothing more, every point is a critical point as good
      // as any other.
      const bool noise = std::fabs(vm.f) + reach <= n0_;
      if (noise || n.depth >= kMaxDepth || nodes >= kMaxNodes || !(m > n.a && m < n.b)) {
        Leaf(n, m, vm.f);
        continue;
      }
      stack[sp++] = Node{m, n.b, vm.f, n.fb, vm.d1, n.db, n.depth + 1};
      stack[sp++] = Node{n.a, m, n.fa, vm.f, n.da, vm.d1, n.depth + 1};
    }
    if (vhi.f == 0.0) Add(hi, 0.0, kTrigRoot);
  }

 private:
  void Add(double x, double f, int kind) {
    if (kind == kTrigGap && out_.n > 0 && out_.ev[out_.n - 1].kind == kTrigGap) return;
    if (out_.n >= TrigScan::kMax) return;
    out_.ev[out_.n++] = TrigEvent{x, f, kind};
  }
  // A gap keeps a value of f in it, for the side the curves are on there.
  void Gap(double f) { Add(0.0, f, kTrigGap); }
  void Crit(double x, double f) {
    if (std::fabs(f) <= thr_) {
      Add(x, f, kTrigCrit);
    } else {
      Gap(f);
    }
  }
  // f monotone on [a, b]: at most one root in [a, b).
  void Monotone(double a, double b, double fa, double fb) {
    const bool bigA = std::fabs(fa) > thr_;
    const bool bigB = std::fabs(fb) > thr_;
    if (HasRoot(fa, fb)) {
      if (bigA) Gap(fa);
      Add(Solve(p_, 0, a, b, fa, fb), 0.0, kTrigRoot);
      if (bigB) Gap(fb);
    } else if (bigA || bigB) {
      Gap(bigA ? fa : fb);
    }
  }
  // An interval that cannot be settled: a near-degenerate critical point.
  // Adjacent unsettled intervals report one critical point, the smallest |f|.
  void Leaf(const Node& n, double m, double fm) {
    if (HasRoot(n.fa, fm)) Add(Solve(p_, 0, n.a, m, n.fa, fm), 0.0, kTrigRoot);
    if (std::fabs(fm) <= thr_) {
      TrigEvent* last = out_.n > 0 ? &out_.ev[out_.n - 1] : nullptr;
      if (last != nullptr && last->kind == kTrigCrit && n.a - last->x <= 2.0 * (n.b - n.a)) {
        if (std::fabs(fm) < std::fabs(last->f)) {
          last->x = m;
          last->f = fm;
        }
      } else {
        Add(m, fm, kTrigCrit);
      }
    } else {
      Gap(fm);
    }
    if (HasRoot(fm, n.fb)) Add(Solve(p_, 0, m, n.b, fm, n.fb), 0.0, kTrigRoot);
  }

  const TrigPoly2& p_;
  TrigScan& out_;
  double n0_ = 0.0;
  double n1_ = 0.0;
  double n2_ = 0.0;
  double l1_ = 0.0;
  double l2_ = 0.0;
  double l3_ = 0.0;
  double thr_ = 0.0;
  bool flat_ = false;
};

}  // namespace

TrigValue EvalTrig(const TrigPoly2& p, double x) {
  const double c = std::cos(x);
  const double s = std::sin(x);
  const double c2 = (c - s) * (c + s);
  const double s2 = 2.0 * s * c;
  TrigValue v;
  v.f = p.k0 + p.k1 * c + p.k2 * s + p.k3 * c2 + p.k4 * s2;
  v.d1 = p.k2 * c - p.k1 * s + 2.0 * (p.k4 * c2 - p.k3 * s2);
  v.d2 = -(p.k1 * c + p.k2 * s) - 4.0 * (p.k3 * c2 + p.k4 * s2);
  return v;
}

void ScanTrig(const TrigPoly2& p, double lo, double hi, double tau, TrigScan& out) {
  out.n = 0;
  out.flat = false;
  if (!(lo <= hi) || !std::isfinite(lo) || !std::isfinite(hi)) return;
  Scanner s(p, tau, out);
  if (s.Flat()) {
    out.flat = true;
    return;
  }
  s.Run(lo, hi);
}

}  // namespace isect
}  // namespace qel
