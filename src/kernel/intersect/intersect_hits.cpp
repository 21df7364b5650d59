#include "kernel/intersect/intersect_hits.h"

#include <cmath>

#include "kernel/intersect/intersect_nearest.h"

namespace qel {
namespace isect {

void Found::AddHit(const Geo& a, const Geo& b, double t1, double t2, int source) {
  if (nHits >= kMaxHits || !std::isfinite(t1) || !std::isfinite(t2)) return;
  Hit& h = hits[nHits++];
  h.t1 = t1;
  h.t2 = t2;
  const Vec p1 = PointAt(a, t1);
  const Vec p2 = PointAt(b, t2);
  h.x1 = p1.x;
  h.y1 = p1.y;
  h.x2 = p2.x;
  h.y2 = p2.y;
  h.end1 = IsEnd(a, t1);
  h.end2 = IsEnd(b, t2);
  h.source = source;
  h.crossing = false;
}

void Found::AddSpan(const Span& s) {
  if (nSpans < kMaxSpans) spans[nSpans++] = s;
}

namespace {

// End point of `from` at parameter t against the curve `to`.
bool EndNear(const Geo& from, double t, const Geo& to, const CBox2<double>& toBox, double tol, Nearest& n) {
  const Vec q = PointAt(from, t);
  if (!toBox.Contains(q, tol)) return false;
  if (IsConic(to)) {
    // A conic lies between the circles of radii B and A about its centre.
    const double r2 = (q - to.c).SqLength();
    const double outer = to.A + tol;
    const double inner = to.B - tol;
    if (r2 > outer * outer || (inner > 0.0 && r2 < inner * inner)) return false;
  }
  n = NearestOnCurve(to, q);
  return n.d2 <= tol * tol;
}

}  // namespace

void AddEndHits(const Geo& a, const Geo& b, const CBox2<double>& boxA, const CBox2<double>& boxB, double tol,
                Found& f) {
  Nearest n;
  if (!a.closed) {
    if (EndNear(a, a.t0, b, boxB, tol, n)) f.AddHit(a, b, a.t0, n.t, kFromEnd);
    if (EndNear(a, a.t1, b, boxB, tol, n)) f.AddHit(a, b, a.t1, n.t, kFromEnd);
  }
  if (!b.closed) {
    if (EndNear(b, b.t0, a, boxA, tol, n)) f.AddHit(a, b, n.t, b.t0, kFromEnd);
    if (EndNear(b, b.t1, a, boxA, tol, n)) f.AddHit(a, b, n.t, b.t1, kFromEnd);
  }
}

void DropHitsOnSpans(const Geo& a, double tol, Found& f) {
  if (f.nSpans == 0) return;
  const double tol2 = tol * tol;
  int kept = 0;
  for (int i = 0; i < f.nHits; ++i) {
    const Hit& h = f.hits[i];
    bool covered = false;
    for (int s = 0; s < f.nSpans && !covered; ++s) {
      const Span& sp = f.spans[s];
      covered = (h.t1 >= sp.a1 - tol && h.t1 <= sp.b1 + tol) || (h.P1() - PointAt(a, sp.a1)).SqLength() <= tol2 ||
                (h.P1() - PointAt(a, sp.b1)).SqLength() <= tol2;
    }
    if (!covered) f.hits[kept++] = h;
  }
  f.nHits = kept;
}

namespace {

// Union-find over candidate indices.
int Root(int* parent, int i) {
  while (parent[i] != i) i = parent[i] = parent[parent[i]];
  return i;
}

void Join(int* parent, int i, int j) {
  i = Root(parent, i);
  j = Root(parent, j);
  if (i != j) parent[j > i ? j : i] = j > i ? i : j;
}

// Largest number of steps of a zone walk; walks that need more keep their
// candidates apart.
constexpr int kMaxZoneSteps = 512;

// Largest curvature anywhere on the carrier.
double CurvatureBound(const Geo& g) {
  if (g.kind == kGeoLine) return 0.0;
  return g.A / (g.B * g.B);
}

}  // namespace

bool SameZone(const Geo& a, const Geo& b, double ta, double tb, double tol) {
  if (ta > tb) {
    const double t = ta;
    ta = tb;
    tb = t;
  }
  double len = tb - ta;
  double dir = 1.0;
  if (a.closed && len > 0.5 * (a.t1 - a.t0)) {
    // The shorter way round, across the seam.
    len = (a.t1 - a.t0) - len;
    dir = -1.0;
  }
  // Step rule.  The distance g(t) from a's point to b changes at most by h
  // over a step h (speed <= 1); where the nearest point is inside b, also
  // |g''| <= k, the two curvatures together, so g(t + h) <= g + h |g'| +
  // k h^2 / 2, and the step that keeps that within tol cannot pass over a
  // stretch beyond tol.  A floor on the step bounds the walk.
  const double kb = CurvatureBound(b);
  const bool smooth = kb * tol < 0.5;
  const double k = 1.1 * (CurvatureBound(a) + (smooth ? kb / (1.0 - kb * tol) : 0.0));
  const double maxStep = k > 0.0 ? 0.1 / k : len;
  const double minStep = 0.05 * tol;
  // No step is longer than this: a stretch the steps cannot cover is never
  // confirmed, and walking it (a very flat ellipse's curvature bound at its
  // vertices makes the steps tiny all along) only spends the budget.
  const double longest = maxStep > minStep ? maxStep : minStep;
  if (len > longest * kMaxZoneSteps) return false;
  const double tol2 = tol * tol;
  double s = 0.0;
  for (int step = 0; step < kMaxZoneSteps; ++step) {
    double t = dir > 0.0 ? ta + s : ta - s;
    if (t < a.t0) t += a.t1 - a.t0;
    const Vec p = PointAt(a, t);
    const Nearest n = NearestOnCurve(b, p);
    if (!(n.d2 <= tol2)) return false;
    if (s >= len) return true;
    const double d = std::sqrt(n.d2);
    const double margin = tol - d;
    double h = margin;
    if (smooth && !IsEnd(b, n.t) && d > 0.0) {
      const double slope = std::fabs((p - n.p).Dot(TangentAt(a, t))) / d;
      h = 2.0 * margin / (slope + std::sqrt(slope * slope + 2.0 * k * margin));
    }
    if (h > maxStep) h = maxStep;
    if (h < minStep) h = minStep;
    s += h;
    if (s > len) s = len;
  }
  return false;
}

void MergeHits(const Geo& a, const Geo& b, double tol, Found& f) {
  const int n = f.nHits;
  if (n == 0) return;
  const double tol2 = tol * tol;
  int parent[Found::kMaxHits];
  for (int i = 0; i < n; ++i) parent[i] = i;
  // Within tol of each other on both curves: one meeting.
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < i; ++j) {
      const Hit& x = f.hits[i];
      const Hit& y = f.hits[j];
      if ((x.P1() - y.P1()).SqLength() <= tol2 && (x.P2() - y.P2()).SqLength() <= tol2) Join(parent, i, j);
    }
  }
  // An end lying in the same contact zone as another meeting (the curves
  // stay within tol between them): one meeting, at the end.
  for (int i = 0; i < n; ++i) {
    const Hit& x = f.hits[i];
    if (x.source != kFromEnd) continue;
    for (int j = 0; j < n; ++j) {
      if (j == i || Root(parent, i) == Root(parent, j)) continue;
      if (SameZone(a, b, x.t1, f.hits[j].t1, tol)) Join(parent, i, j);
    }
  }
  Hit out[Found::kMaxHits];
  int nOut = 0;
  for (int i = 0; i < n; ++i) {
    if (Root(parent, i) != i) continue;
    // A zone that ends at curve ends on both sides, longer than tol: the
    // curves coincide within tol along it, an overlap between its outermost
    // ends.  Only for open curves: along a closed one the other curve's
    // parameter would have to be cut at the seam.
    if (!a.closed && !b.closed) {
      int lo = -1;
      int hi = -1;
      for (int k = i; k < n; ++k) {
        if (Root(parent, k) != i || f.hits[k].source != kFromEnd) continue;
        if (lo < 0 || f.hits[k].t1 < f.hits[lo].t1) lo = k;
        if (hi < 0 || f.hits[k].t1 > f.hits[hi].t1) hi = k;
      }
      if (lo >= 0 && hi != lo) {
        const Hit& x = f.hits[lo];
        const Hit& y = f.hits[hi];
        const double mid1 = 0.5 * (x.t1 + y.t1);
        const double mid2 = 0.5 * (x.t2 + y.t2);
        const Vec m1 = PointAt(a, mid1);
        const Vec m2 = PointAt(b, mid2);
        const double len1 = (m1 - x.P1()).Length() + (y.P1() - m1).Length();
        const double len2 = (m2 - x.P2()).Length() + (y.P2() - m2).Length();
        if (len1 > tol && len2 > tol) {
          f.AddSpan(Span{x.t1, x.t2, y.t1, y.t2});
          continue;
        }
      }
    }
    // Each curve's parameter comes from the most trusted member: an end
    // beats a tangency beats a root.
    Hit r = f.hits[i];
    int members = 0;
    int best1 = -1;
    int best2 = -1;
    for (int k = i; k < n; ++k) {
      if (Root(parent, k) != i) continue;
      ++members;
      const Hit& m = f.hits[k];
      const int rank1 = m.end1 ? 3 : m.source;
      const int rank2 = m.end2 ? 3 : m.source;
      if (rank1 > best1) {
        best1 = rank1;
        r.t1 = m.t1;
        r.x1 = m.x1;
        r.y1 = m.y1;
        r.end1 = m.end1;
      }
      if (rank2 > best2) {
        best2 = rank2;
        r.t2 = m.t2;
        r.x2 = m.x2;
        r.y2 = m.y2;
        r.end2 = m.end2;
      }
    }
    r.crossing = members == 1 && r.source == kFromRoot && !r.end1 && !r.end2;
    out[nOut++] = r;
  }
  for (int i = 0; i < nOut; ++i) f.hits[i] = out[i];
  f.nHits = nOut;
}

}  // namespace isect
}  // namespace qel
