#include "qel/kernel/biarc_chain.h"

#include <algorithm>
#include <cmath>

#include "qel/kernel/arc2d.h"
#include "qel/kernel/constants.h"
#include "qel/kernel/line2d.h"

namespace qel {

namespace {

// Samples of the spline per candidate piece, ends included.
constexpr int kSamples = 17;
// Halvings of one knot span before the fit gives up.
constexpr int kMaxDepth = 48;

// One arc (or line) of a candidate: from a, leaving along a unit tangent,
// to b.
struct Seg {
  CVec2<double> a, b, center;
  double radius = 0.0;  // 0 for a line
  double startAngle = 0.0;
  double sweep = 0.0;  // signed, positive anticlockwise
};

bool MakeSeg(const CVec2<double>& a, const CVec2<double>& tangent, const CVec2<double>& b, Seg& out) {
  const CVec2<double> c = b - a;
  const double len = c.Length();
  if (!(len > 0.0)) return false;
  out.a = a;
  out.b = b;
  // The arc through b that leaves a along the tangent turns twice the
  // angle between tangent and chord.
  out.sweep = 2.0 * std::atan2(tangent.Cross(c), tangent.Dot(c));
  if (std::fabs(out.sweep) <= g_AngleEpsilon) {
    out.radius = 0.0;
    out.sweep = 0.0;
    return true;
  }
  const double signedRadius = c.SqLength() / (2.0 * tangent.Cross(c));
  out.center = a + tangent.Perp() * signedRadius;
  out.radius = std::fabs(signedRadius);
  out.startAngle = std::atan2(a.y - out.center.y, a.x - out.center.x);
  return std::isfinite(out.radius) && out.center.IsFinite();
}

double Distance(const Seg& s, const CVec2<double>& p) {
  if (s.radius == 0.0) {
    const CVec2<double> d = s.b - s.a;
    const double t = std::min(1.0, std::max(0.0, (p - s.a).Dot(d) / d.SqLength()));
    return (p - (s.a + d * t)).Length();
  }
  const CVec2<double> r = p - s.center;
  double rel = std::atan2(r.y, r.x) - s.startAngle;
  if (s.sweep < 0.0) rel = -rel;
  rel = std::fmod(rel, kTwoPi);
  if (rel < 0.0) rel += kTwoPi;
  if (rel <= std::fabs(s.sweep)) return std::fabs(r.Length() - s.radius);
  return std::min((p - s.a).Length(), (p - s.b).Length());
}

double Curvature(const CVec2<double>& d1, const CVec2<double>& d2) {
  const double speed = d1.Length();
  if (!(speed > 0.0)) return 0.0;
  return std::fabs(d1.Cross(d2)) / (speed * speed * speed);
}

class Fitter {
 public:
  Fitter(const CNurbs2d& spline, double deviation) : s_(spline), dev_(deviation) {
    const CBox2<double> b = spline.ControlBox();
    scale_ = std::max(b.Width(), b.Height());
  }

  bool Run(std::vector<CCurve2d*>& out) {
    const std::vector<double> breaks = s_.SpanBreaks();
    for (size_t k = 0; k + 1 < breaks.size(); ++k) {
      const double u0 = breaks[k], u1 = breaks[k + 1];
      CVec2<double> p0, p1;
      s_.Evaluate(u0, &p0, nullptr, nullptr);
      s_.Evaluate(u1, &p1, nullptr, nullptr, true);
      // Each span starts where the chain stands, so that no rounding opens it.
      if (!out_.empty()) p0 = end_;
      if (!Fit(u0, p0, Tangent(u0, false, u1 - u0), u1, p1, Tangent(u1, true, u1 - u0), 0)) return false;
    }
    if (out_.empty()) return false;
    out.swap(out_);
    return true;
  }

  ~Fitter() {
    for (CCurve2d* c : out_) c->Free();
  }

 private:
  // The unit tangent in the direction of travel; where the spline stops
  // (a zero first derivative) the second derivative or a short chord.
  CVec2<double> Tangent(double u, bool fromLeft, double width) const {
    CVec2<double> d1, d2;
    s_.Evaluate(u, nullptr, &d1, &d2, fromLeft);
    const double sign = fromLeft ? -1.0 : 1.0;
    if (d1.Length() * width > 1e-12 * scale_) return d1.Normalized();
    if (d2.Length() * width * width > 1e-12 * scale_) return (d2 * sign).Normalized();
    const double h = width * 1e-6;
    const CVec2<double> p = s_.GetPoint(u), q = s_.GetPoint(fromLeft ? u - h : u + h);
    return ((q - p) * sign).Normalized();
  }

  // Candidates for [u0, u1]: one arc when the end tangents allow it, else
  // the biarc whose two tangent legs are equal.
  bool Candidate(const CVec2<double>& p0, const CVec2<double>& t0, const CVec2<double>& p1,
                 const CVec2<double>& t1, Seg* segs, int& count) const {
    const CVec2<double> v = p1 - p0;
    const double vv = v.SqLength();
    if (!(vv > 0.0)) return false;
    const CVec2<double> chord = v / std::sqrt(vv);
    const CVec2<double> mirrored = chord * (2.0 * t0.Dot(chord)) - t0;
    if ((mirrored - t1).Length() <= g_AngleEpsilon) {
      count = 1;
      return MakeSeg(p0, t0, p1, segs[0]);
    }
    const double b = v.Dot(t0 + t1), c = t0.Dot(t1);
    const double denom = b + std::sqrt(b * b + 2.0 * (1.0 - c) * vv);
    if (!(denom > 1e-12 * std::sqrt(vv))) return false;
    const double d = vv / denom;
    const CVec2<double> q0 = p0 + t0 * d, q1 = p1 - t1 * d;
    const CVec2<double> j = (q0 + q1) * 0.5;
    const CVec2<double> tj = (q1 - q0).Normalized();
    if (tj.SqLength() == 0.0) return false;
    count = 2;
    return MakeSeg(p0, t0, j, segs[0]) && MakeSeg(j, tj, p1, segs[1]);
  }

  // The distance bound of the candidate over [u0, u1]: the largest sampled
  // distance, plus between neighbouring samples what either curve can bulge
  // away from their chord.
  double Bound(double u0, double u1, const Seg* segs, int count) const {
    double arcCurvature = 0.0;
    for (int k = 0; k < count; ++k) {
      if (segs[k].radius > 0.0) arcCurvature = std::max(arcCurvature, 1.0 / segs[k].radius);
    }
    double worst = 0.0, prevDist = 0.0, prevCurv = 0.0;
    CVec2<double> prev;
    for (int i = 0; i < kSamples; ++i) {
      const double u = u0 + (u1 - u0) * i / (kSamples - 1);
      CVec2<double> p, d1, d2;
      s_.Evaluate(u, &p, &d1, &d2, i == kSamples - 1);
      double dist = Distance(segs[0], p);
      for (int k = 1; k < count; ++k) dist = std::min(dist, Distance(segs[k], p));
      const double curv = Curvature(d1, d2);
      if (i > 0) {
        const double h2 = (p - prev).SqLength();
        const double between = std::max(dist, prevDist) + h2 / 8.0 * (std::max(curv, prevCurv) + arcCurvature);
        worst = std::max(worst, between);
      }
      if (!std::isfinite(dist)) return dist;
      prev = p;
      prevDist = dist;
      prevCurv = curv;
    }
    return worst;
  }

  bool Fit(double u0, const CVec2<double>& p0, const CVec2<double>& t0, double u1, const CVec2<double>& p1,
           const CVec2<double>& t1, int depth) {
    Seg segs[2];
    int count = 0;
    if (Candidate(p0, t0, p1, t1, segs, count) && Bound(u0, u1, segs, count) <= dev_) {
      for (int k = 0; k < count; ++k) {
        if (!Emit(segs[k])) return false;
      }
      return true;
    }
    if (p0 == p1 && depth == 0) {
      // A span that does not move (repeated control points) adds nothing.
      Seg still;
      still.a = still.b = p0;
      still.radius = 0.0;
      bool moves = false;
      for (int i = 1; i < kSamples - 1 && !moves; ++i) {
        moves = (s_.GetPoint(u0 + (u1 - u0) * i / (kSamples - 1)) - p0).Length() > 0.0;
      }
      if (!moves) return true;
    }
    if (depth >= kMaxDepth) return false;
    const double um = 0.5 * (u0 + u1);
    if (!(um > u0 && um < u1)) return false;
    CVec2<double> pm;
    s_.Evaluate(um, &pm, nullptr, nullptr);
    const CVec2<double> tm = Tangent(um, false, u1 - u0);
    if (!Fit(u0, p0, t0, um, pm, tm, depth + 1)) return false;
    return Fit(um, end_, tm, u1, p1, t1, depth + 1);
  }

  bool Emit(const Seg& s) {
    if (out_.size() >= kMaxBiarcCurves) return false;
    CCurve2d* c = s.radius == 0.0 ? static_cast<CCurve2d*>(new CLine2d(s.a, s.b))
                                  : new CArc2d(s.center, s.radius, s.startAngle, s.startAngle + s.sweep, s.sweep > 0.0);
    if (c->IsDegenerate()) {
      // Shorter than the numbers resolve: the next curve starts here instead.
      c->Free();
      if (out_.empty()) end_ = s.a;
      return true;
    }
    out_.push_back(c);
    end_ = s.b;
    return true;
  }

  const CNurbs2d& s_;
  double dev_;
  double scale_ = 0.0;
  std::vector<CCurve2d*> out_;
  CVec2<double> end_;
};

}  // namespace

std::vector<CCurve2d*> BiarcChain(const CNurbs2d& spline, double deviation) {
  std::vector<CCurve2d*> out;
  if (!spline.IsValid() || !std::isfinite(deviation) || !(deviation > 0.0)) return out;
  Fitter fitter(spline, deviation);
  fitter.Run(out);
  return out;
}

}  // namespace qel
