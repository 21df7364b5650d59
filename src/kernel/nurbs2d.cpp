/*
 * Builds and evaluates planar B-spline curves, rational when weights are given. The constructor
 * runs Validate, which leaves problem_ null or pointing at a message; Periodic and a successful
 * Interpolate both end there. Evaluation clamps the parameter, picks a non-empty knot span,
 * computes the degree + 1 basis functions alive on it and forms the rational quotients.
 * Interpolate uses the same basis routine to set up the linear system for its control points. An
 * invalid curve evaluates to NaN and gives empty knot lists.
 */
#include "qel/kernel/nurbs2d.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace qel {

namespace {

constexpr int kTable = CNurbs2d::kMaxDegree + 2;

// The basis functions of degree p that do not vanish on span s (indices
// s - p .. s), and their first and second derivatives, at u.  Quotients
// with an empty knot interval count as zero.
void BasisOnSpan(const std::vector<double>& U, int p, int s, double u, double* N, double* D1, double* D2) {
  double tab[kTable][kTable + 1] = {};
  // Column a stands for function s - p + a, so the one degree-0 function that is 1 on span s sits
  // in column p. Column p + 1 stays zero, which lets the recurrence read a + 1 without a test.
  tab[0][p] = 1.0;
  for (int k = 1; k <= p; ++k) {
    for (int a = 0; a <= p; ++a) {
      const int j = s - p + a;
      const double left = U[j + k] - U[j], right = U[j + k + 1] - U[j + 1];
      double v = 0.0;
      if (left > 0.0) v += (u - U[j]) / left * tab[k - 1][a];
      if (right > 0.0) v += (U[j + k + 1] - u) / right * tab[k - 1][a + 1];
      tab[k][a] = v;
    }
  }
  // The derivative of the degree-k functions from the degree k - 1 ones.
  auto der = [&](int k, int a, const double* lower) {
    if (a > p) return 0.0;
    const int j = s - p + a;
    const double left = U[j + k] - U[j], right = U[j + k + 1] - U[j + 1];
    double v = 0.0;
    if (left > 0.0) v += lower[a] / left;
    if (right > 0.0) v -= lower[a + 1] / right;
    return k * v;
  };
  double lowerDer[kTable + 1] = {};
  if (p >= 2) {
    // The derivative rule is applied twice: degree p - 2 values give the slopes of degree p - 1
    // here, and those give the second derivatives of degree p below.
    for (int a = 0; a <= p; ++a) lowerDer[a] = der(p - 1, a, tab[p - 2]);
  }
  for (int a = 0; a <= p; ++a) {
    if (N) N[a] = tab[p][a];
    if (D1) D1[a] = der(p, a, tab[p - 1]);
    if (D2) D2[a] = p >= 2 ? der(p, a, lowerDer) : 0.0;
  }
}

bool Finite(const std::vector<double>& v) {
  return std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); });
}

}  // namespace

CNurbs2d::CNurbs2d(int degree, std::vector<CVec2<double>> controlPoints, std::vector<double> knots,
                   std::vector<double> weights)
    : degree_(degree), points_(std::move(controlPoints)), knots_(std::move(knots)), weights_(std::move(weights)) {
  Validate();
}

// The order of the tests matters: the counts are settled before knots_[p] and knots_[n] are read,
// and finiteness before sorting, since NaN breaks the comparisons. The first failure is the one
// kept.
void CNurbs2d::Validate() {
  const int p = degree_;
  const size_t n = points_.size();
  problem_ = nullptr;
  if (p < 1 || p > kMaxDegree) {
    problem_ = "degree out of range";
  } else if (n < static_cast<size_t>(p) + 1) {
    problem_ = "fewer control points than degree + 1";
  } else if (knots_.size() != n + p + 1) {
    problem_ = "knot count is not control points + degree + 1";
  } else if (!Finite(knots_) ||
             !std::all_of(points_.begin(), points_.end(), [](const CVec2<double>& q) { return q.IsFinite(); })) {
    problem_ = "non-finite number";
  } else if (!weights_.empty() && weights_.size() != n) {
    problem_ = "weight count is not the control point count";
  } else if (!std::all_of(weights_.begin(), weights_.end(), [](double w) { return std::isfinite(w) && w > 0.0; })) {
    problem_ = "weight not positive";
  } else if (!std::is_sorted(knots_.begin(), knots_.end())) {
    problem_ = "decreasing knots";
  } else if (!(knots_[p] < knots_[n])) {
    problem_ = "empty parameter range";
  } else {
    // An inner knot repeated p + 1 times splits the curve in two.
    for (size_t i = p + 1; i < n; ++i) {
      size_t m = 1;
      while (i + m < knots_.size() && knots_[i + m] == knots_[i]) ++m;
      // Runs at the end value are exempt, so a clamped end may repeat its knot p + 1 times. For a
      // cubic, an inner knot held three times passes and one held four times fails.
      if (m > static_cast<size_t>(p) && knots_[i] < knots_[n]) {
        problem_ = "inner knot repeated more than degree times";
        break;
      }
      i += m - 1;
    }
  }
  if (problem_ == nullptr) {
    // Huge coordinates overflow in the sums of the evaluation.
    CBox2<double> b;
    for (const CVec2<double>& q : points_) b.Extend(q);
    // Coordinates can be finite while their spread is not: -1e308 and 1e308 give a width of 2e308,
    // beyond the range of double.
    if (!b.IsFinite() || !std::isfinite(b.Width()) || !std::isfinite(b.Height())) problem_ = "non-finite number";
  }
}

// Closes the curve by repeating the first points, as many as the degree, with their weights, over
// uniform knots. Four points of degree 3 become seven, with knots 0 to 10 and a usable range from
// 3 to 7: one unit per original point. Bad input stays unwrapped and the constructor names the
// problem.
CNurbs2d CNurbs2d::Periodic(int degree, const std::vector<CVec2<double>>& points,
                            const std::vector<double>& weights) {
  std::vector<CVec2<double>> wrapped(points);
  std::vector<double> w(weights);
  const bool weightsMatch = weights.empty() || weights.size() == points.size();
  if (degree >= 1 && degree <= kMaxDegree && points.size() > static_cast<size_t>(degree) && weightsMatch) {
    for (int k = 0; k < degree; ++k) {
      wrapped.push_back(points[k]);
      if (!weights.empty()) w.push_back(weights[k]);
    }
  }
  std::vector<double> knots(wrapped.size() + std::max(degree, 0) + 1);
  for (size_t i = 0; i < knots.size(); ++i) knots[i] = static_cast<double>(i);
  CNurbs2d s(degree, std::move(wrapped), std::move(knots), std::move(w));
  if (s.IsValid() && points.size() <= static_cast<size_t>(degree)) s.problem_ = "fewer control points than degree + 1";
  return s;
}

// Cubic through the fit points, with chord length parameters. The m + 1 points and two end
// conditions fix m + 3 control points: (0,0), (3,4), (3,10) give parameters 0, 5, 11, knots 0 0 0
// 0 5 11 11 11 11 and five control points.
CNurbs2d CNurbs2d::Interpolate(const std::vector<CVec2<double>>& fitPoints, const CVec2<double>* startTangent,
                               const CVec2<double>* endTangent) {
  CNurbs2d s;
  s.degree_ = 3;
  std::vector<CVec2<double>> q;
  for (const CVec2<double>& p : fitPoints) {
    if (!p.IsFinite() || (startTangent && !startTangent->IsFinite()) || (endTangent && !endTangent->IsFinite())) {
      s.problem_ = "non-finite number";
      return s;
    }
    // Only neighbours are compared: a repeat would give a zero chord and a doubled knot, while a
    // closed outline may still return to its first point.
    if (q.empty() || p != q.back()) q.push_back(p);
  }
  if (q.size() < 2) {
    s.problem_ = "fewer than two distinct fit points";
    return s;
  }
  const int m = static_cast<int>(q.size()) - 1;
  std::vector<double> t(q.size(), 0.0);
  for (int k = 1; k <= m; ++k) t[k] = t[k - 1] + (q[k] - q[k - 1]).Length();
  if (!std::isfinite(t[m])) {
    s.problem_ = "non-finite number";
    return s;
  }
  std::vector<double> U(4, t[0]);
  for (int k = 1; k < m; ++k) U.push_back(t[k]);
  U.insert(U.end(), 4, t[m]);
  const int n = m + 3;

  // The collocation system is tridiagonal: row r ties unknowns r - 1 .. r + 1.
  std::vector<double> a(n, 0.0), b(n, 0.0), c(n, 0.0);
  std::vector<CVec2<double>> d(n);
  b[0] = 1.0;
  d[0] = q[0];
  b[n - 1] = 1.0;
  d[n - 1] = q[m];
  const CVec2<double> t0 = startTangent ? startTangent->Normalized() : CVec2<double>();
  const CVec2<double> t1 = endTangent ? endTangent->Normalized() : CVec2<double>();
  if (t0.SqLength() > 0.0) {
    // Chord length parameters run at unit speed: C'(t0) = t0.
    a[1] = -1.0;
    b[1] = 1.0;
    d[1] = t0 * ((U[4] - U[1]) / 3.0);
  } else {
    // Free end: a zero second derivative means (P[2] - P[1]) / B = (P[1] - P[0]) / A, which is row
    // 1 multiplied out.
    const double A = U[4] - U[1], B = U[5] - U[2];
    a[1] = 1.0 / A;
    b[1] = -(1.0 / A + 1.0 / B);
    c[1] = 1.0 / B;
  }
  if (t1.SqLength() > 0.0) {
    b[n - 2] = -1.0;
    c[n - 2] = 1.0;
    d[n - 2] = t1 * ((U[n + 2] - U[n - 1]) / 3.0);
  } else {
    const double A = U[n + 2] - U[n - 1], B = U[n + 1] - U[n - 2];
    a[n - 2] = 1.0 / B;
    b[n - 2] = -(1.0 / A + 1.0 / B);
    c[n - 2] = 1.0 / A;
  }
  for (int k = 1; k < m; ++k) {
    double N[kTable];
    // At the knot t[k] the last of the four cubic functions, N[3], is zero, so three unknowns
    // remain and the row stays tridiagonal.
    BasisOnSpan(U, 3, k + 3, t[k], N, nullptr, nullptr);
    a[k + 1] = N[0];
    b[k + 1] = N[1];
    c[k + 1] = N[2];
    d[k + 1] = q[k];
  }
  // Forward elimination and back substitution.
  for (int r = 1; r < n; ++r) {
    // The negated comparison refuses a NaN pivot along with a zero one.
    if (!(std::fabs(b[r - 1]) > 0.0)) {
      s.problem_ = "fit points give no spline";
      return s;
    }
    const double w = a[r] / b[r - 1];
    b[r] -= w * c[r - 1];
    d[r] -= d[r - 1] * w;
  }
  std::vector<CVec2<double>> P(n);
  for (int r = n - 1; r >= 0; --r) {
    if (!(std::fabs(b[r]) > 0.0)) {
      s.problem_ = "fit points give no spline";
      return s;
    }
    P[r] = (d[r] - (r + 1 < n ? P[r + 1] * c[r] : CVec2<double>())) / b[r];
  }
  return CNurbs2d(3, std::move(P), std::move(U));
}

double CNurbs2d::StartU() const {
  return IsValid() ? knots_[degree_] : std::numeric_limits<double>::quiet_NaN();
}

double CNurbs2d::EndU() const {
  return IsValid() ? knots_[points_.size()] : std::numeric_limits<double>::quiet_NaN();
}

// Finds a non-empty span between p and n - 1 that holds u. At an inner knot the flag chooses the
// side: with cubic knots 0 0 0 0 1 2 2 2 2, u = 1 gives span 3 from the left and span 4 otherwise.
// The loops step over repeated knots, which would make the span empty.
int CNurbs2d::Span(double u, bool fromLeft) const {
  const int p = degree_, n = static_cast<int>(points_.size());
  const auto first = knots_.begin() + p, last = knots_.begin() + n + 1;
  int s;
  if (fromLeft) {
    s = static_cast<int>(std::lower_bound(first, last, u) - knots_.begin()) - 1;
    s = std::max(s, p);
    while (s < n - 1 && knots_[s] == knots_[s + 1]) ++s;
  } else {
    s = static_cast<int>(std::upper_bound(first, last, u) - knots_.begin()) - 1;
    s = std::min(s, n - 1);
    while (s > p && knots_[s] == knots_[s + 1]) --s;
  }
  return s;
}

void CNurbs2d::Evaluate(double u, CVec2<double>* point, CVec2<double>* firstDer, CVec2<double>* secondDer,
                        bool fromLeft) const {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  if (!IsValid() || std::isnan(u)) {
    if (point) *point = CVec2<double>(nan, nan);
    if (firstDer) *firstDer = CVec2<double>(nan, nan);
    if (secondDer) *secondDer = CVec2<double>(nan, nan);
    return;
  }
  // Parameters outside the range give the nearest end of the curve; nothing is extrapolated.
  u = std::min(std::max(u, StartU()), EndU());
  const int p = degree_, s = Span(u, fromLeft);
  double N[kTable], D1[kTable], D2[kTable];
  BasisOnSpan(knots_, p, s, u, N, D1, D2);
  // Homogeneous sums: A = sum N w P, W = sum N w, and their derivatives.
  CVec2<double> A, A1, A2;
  double W = 0.0, W1 = 0.0, W2 = 0.0;
  for (int a = 0; a <= p; ++a) {
    const int i = s - p + a;
    const double w = weights_.empty() ? 1.0 : weights_[i];
    const CVec2<double> wp = points_[i] * w;
    A += wp * N[a];
    A1 += wp * D1[a];
    A2 += wp * D2[a];
    W += w * N[a];
    W1 += w * D1[a];
    W2 += w * D2[a];
  }
  // W is positive because the weights are and the basis functions are non-negative with sum one.
  // The derivatives come from differentiating A = C W: A1 = C1 W + C W1, then once more.
  const CVec2<double> C = A / W;
  const CVec2<double> C1 = (A1 - C * W1) / W;
  if (point) *point = C;
  if (firstDer) *firstDer = C1;
  if (secondDer) *secondDer = (A2 - C1 * (2.0 * W1) - C * W2) / W;
}

CVec2<double> CNurbs2d::GetPoint(double u) const {
  CVec2<double> p;
  Evaluate(u, &p, nullptr, nullptr);
  return p;
}

CVec2<double> CNurbs2d::GetFirstDer(double u) const {
  CVec2<double> d;
  Evaluate(u, nullptr, &d, nullptr);
  return d;
}

CVec2<double> CNurbs2d::GetSecondDer(double u) const {
  CVec2<double> d;
  Evaluate(u, nullptr, nullptr, &d);
  return d;
}

// Distinct knots of the usable range in rising order, both ends included: cubic knots 0 0 0 0 5 11
// 11 11 11 give 0, 5, 11.
std::vector<double> CNurbs2d::SpanBreaks() const {
  std::vector<double> out;
  if (!IsValid()) return out;
  for (size_t i = degree_; i <= points_.size(); ++i) {
    if (out.empty() || knots_[i] > out.back()) out.push_back(knots_[i]);
  }
  return out;
}

// Inner knots where the tangent may jump. A knot of multiplicity m guarantees only degree - m
// continuous derivatives, so a cubic is reported at triple knots and a degree-1 curve at each
// inner knot.
std::vector<double> CNurbs2d::Kinks() const {
  std::vector<double> out;
  if (!IsValid()) return out;
  const double u0 = StartU(), u1 = EndU();
  for (size_t i = 0; i < knots_.size();) {
    size_t m = 1;
    while (i + m < knots_.size() && knots_[i + m] == knots_[i]) ++m;
    if (knots_[i] > u0 && knots_[i] < u1 && m >= static_cast<size_t>(degree_)) out.push_back(knots_[i]);
    i += m;
  }
  return out;
}

// Bounds the curve without evaluating it: with positive weights the curve stays in the convex hull
// of its control points. The box can be larger than the curve's own.
CBox2<double> CNurbs2d::ControlBox() const {
  CBox2<double> b;
  if (!IsValid()) return b;
  for (const CVec2<double>& q : points_) b.Extend(q);
  return b;
}

}  // namespace qel
