// Splines: their evaluation, and their arc chains held to the deviation
// against dense samples of the exact curve.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "qel/kernel/arc2d.h"
#include "qel/kernel/biarc_chain.h"
#include "qel/kernel/constants.h"
#include "qel/kernel/line2d.h"
#include "qel/kernel/nurbs2d.h"

namespace qel {
namespace {

using Pt = CVec2<double>;

// Releases a chain at the end of a test.
struct Chain {
  std::vector<CCurve2d*> curves;
  // Takes over the curves, which the destructor frees once each. Keep a Chain as a single local
  // object, since a copy would free the same pointers again.
  explicit Chain(std::vector<CCurve2d*> c) : curves(std::move(c)) {}
  ~Chain() {
    for (CCurve2d* c : curves) c->Free();
  }
};

// Builds degree + 1 zeros, the inner knots, then degree + 1 copies of the end value, so the count
// is points + degree + 1. Degree 2 with 5 points gives 3 + 2 + 3 = 8. Steps of at least 0.2 keep
// every inner knot single.
std::vector<double> ClampedKnots(int degree, size_t points, std::mt19937& rng) {
  std::uniform_real_distribution<double> step(0.2, 1.0);
  std::vector<double> knots(degree + 1, 0.0);
  double u = 0.0;
  // With points equal to degree + 1 the loop adds nothing and the spline has one span. The sum on
  // the left avoids an unsigned subtraction that could wrap.
  for (size_t i = 0; i + degree + 1 < points; ++i) knots.push_back(u += step(rng));
  u += step(rng);
  knots.insert(knots.end(), degree + 1, u);
  return knots;
}

struct RandomSpline {
  int degree;
  bool rational;
  bool periodic;
};

// Draws between degree + 1 and degree + 7 control points. The splines depend on the order of the
// draws from rng, so an added or removed draw changes every later spline of the same test.
CNurbs2d MakeRandom(const RandomSpline& r, std::mt19937& rng) {
  std::uniform_real_distribution<double> coord(-10.0, 10.0), weight(0.3, 3.0);
  std::uniform_int_distribution<int> extra(0, 6);
  const size_t n = r.degree + 1 + extra(rng);
  std::vector<Pt> pts;
  std::vector<double> w;
  for (size_t i = 0; i < n; ++i) {
    pts.emplace_back(coord(rng), coord(rng));
    // A spline that is not rational passes an empty weight list and takes no weight draws.
    if (r.rational) w.push_back(weight(rng));
  }
  if (r.periodic) return CNurbs2d::Periodic(r.degree, pts, w);
  return CNurbs2d(r.degree, pts, ClampedKnots(r.degree, n, rng), w);
}

// Anything that is not a line is cast to CArc2d, so the chain may hold lines and arcs only.
double DistanceToCurve(const CCurve2d& c, const Pt& p) {
  if (c.Type() == kCurveLine) {
    const Pt a = c.StartPoint(), d = c.EndPoint() - a;
    // The projection onto the line is clamped to [0, 1], so a point beyond an end is measured to
    // that end.
    const double t = std::min(1.0, std::max(0.0, (p - a).Dot(d) / d.SqLength()));
    return (p - (a + d * t)).Length();
  }
  const CArc2d& arc = static_cast<const CArc2d&>(c);
  const double t = arc.ParamOf(p);
  // Within the sweep the nearest point lies on the ray from the centre, otherwise it is one of the
  // ends. Only the upper limit is tested, which relies on ParamOf giving nothing below StartT().
  if (t <= arc.EndT()) return std::fabs((p - arc.Center()).Length() - arc.Radius());
  return std::min((p - c.StartPoint()).Length(), (p - c.EndPoint()).Length());
}

// Boxes in the cells of a uniform grid, so that the nearest of many small
// things is looked up among the few near a point.
class BoxGrid {
 public:
  // The extra column and row take in the remainder: width 10 with cell 4 gives 2 + 1 = 3 columns.
  // A box of no width still gets one column. The cell size must be positive.
  BoxGrid(const CBox2<double>& all, double cell) : origin_(all.Min()), cell_(cell) {
    nx_ = static_cast<int>(all.Width() / cell) + 1;
    ny_ = static_cast<int>(all.Height() / cell) + 1;
    cells_.resize(static_cast<size_t>(nx_) * ny_);
  }
  // An item is entered in every cell its box touches, so a long curve is found from anywhere along
  // it, not just near its middle.
  void Add(const CBox2<double>& b, size_t item) {
    for (int i = Cx(b.minX); i <= Cx(b.maxX); ++i) {
      for (int j = Cy(b.minY); j <= Cy(b.maxY); ++j) cells_[static_cast<size_t>(j) * nx_ + i].push_back(item);
    }
  }
  // The items in the cells around p (the nearest lies among them when it
  // is closer than a cell).
  std::vector<size_t> Near(const Pt& p) const {
    // An item spread over several cells can appear more than once here. That does no harm to
    // callers that take a minimum.
    std::vector<size_t> out;
    for (int i = Cx(p.x) - 1; i <= Cx(p.x) + 1; ++i) {
      for (int j = Cy(p.y) - 1; j <= Cy(p.y) + 1; ++j) {
        // Cx and Cy clamp p into the grid, but the step to a neighbour can still leave it at the
        // border.
        if (i < 0 || j < 0 || i >= nx_ || j >= ny_) continue;
        const auto& c = cells_[static_cast<size_t>(j) * nx_ + i];
        out.insert(out.end(), c.begin(), c.end());
      }
    }
    return out;
  }

 private:
  // Clamping puts coordinates outside the grid into the border cells, so the index is valid for
  // any finite x that fits an int after division.
  int Cx(double x) const { return std::min(nx_ - 1, std::max(0, static_cast<int>((x - origin_.x) / cell_))); }
  int Cy(double y) const { return std::min(ny_ - 1, std::max(0, static_cast<int>((y - origin_.y) / cell_))); }
  Pt origin_;
  double cell_;
  int nx_ = 0, ny_ = 0;
  std::vector<std::vector<size_t>> cells_;
};

double DistanceToSegment(const Pt& a, const Pt& b, const Pt& p) {
  const Pt v = b - a;
  const double vv = v.SqLength();
  // Neighbouring samples may coincide. The distance is then taken to a, instead of dividing zero
  // by zero.
  const double t = vv > 0.0 ? std::min(1.0, std::max(0.0, (p - a).Dot(v) / vv)) : 0.0;
  return (p - (a + v * t)).Length();
}

// The largest distance from the spline to the chain and from the chain to
// the spline.  The spline is sampled densely on every knot span, its knots
// included, so that its polyline cuts no corner and departs from the curve
// far less than the deviations used.
double TwoWayDistance(const CNurbs2d& s, const std::vector<CCurve2d*>& chain) {
  constexpr int kPerSpan = 3000;
  const std::vector<double> breaks = s.SpanBreaks();
  std::vector<Pt> dense;
  for (size_t k = 0; k + 1 < breaks.size(); ++k) {
    // Each span leaves out its end, which the next span adds as its start. The last end is added
    // after the loop, so two spans give 6001 points.
    for (int i = 0; i < kPerSpan; ++i) dense.push_back(s.GetPoint(breaks[k] + (breaks[k + 1] - breaks[k]) * i / kPerSpan));
  }
  dense.push_back(s.GetPoint(s.EndU()));
  CBox2<double> all = s.ControlBox();
  for (const CCurve2d* c : chain) all.Extend(c->Box());
  // A distance shorter than one cell is found exactly. A longer one may come out too large, or
  // infinite when no item is near, because a minimum over fewer items can only grow. The lookup
  // can therefore fail a good chain but not pass a bad one.
  const double cell = std::max(all.Width(), all.Height()) / 100.0;
  BoxGrid curves(all, cell), segments(all, cell);
  for (size_t i = 0; i < chain.size(); ++i) curves.Add(chain[i]->Box(), i);
  // Item i stands for the segment from dense[i] to dense[i + 1], which is how the lookup below
  // reads it.
  for (size_t i = 0; i + 1 < dense.size(); ++i) segments.Add(CBox2<double>(dense[i], dense[i + 1]), i);
  double worst = 0.0;
  // This direction finds parts of the spline that the chain leaves uncovered.
  for (const Pt& p : dense) {
    double d = std::numeric_limits<double>::infinity();
    for (size_t i : curves.Near(p)) d = std::min(d, DistanceToCurve(*chain[i], p));
    worst = std::max(worst, d);
  }
  for (const CCurve2d* c : chain) {
    // This direction finds a curve that strays from the spline, such as an arc taking the long way
    // round, which the first loop would miss. Nine points are taken on each curve, both ends
    // included.
    for (int k = 0; k <= 8; ++k) {
      const Pt p = c->GetPoint(c->StartT() + (c->EndT() - c->StartT()) * k / 8);
      double d = std::numeric_limits<double>::infinity();
      for (size_t i : segments.Near(p)) d = std::min(d, DistanceToSegment(dense[i], dense[i + 1], p));
      worst = std::max(worst, d);
    }
  }
  return worst;
}

// Kinks are matched by position because a joint of the chain carries no spline parameter.
bool IsKink(const CNurbs2d& s, const Pt& p) {
  for (double u : s.Kinks()) {
    if ((s.GetPoint(u) - p).Length() < 1e-9) return true;
  }
  return false;
}

TEST(BiarcChain, RandomSplinesStayWithinTheDeviationAndJoinSmoothly) {
  std::mt19937 rng(17);
  const double deviations[] = {1e-2, 1e-4};
  for (int degree = 1; degree <= 5; ++degree) {
    for (bool rational : {false, true}) {
      for (bool periodic : {false, true}) {
        for (int trial = 0; trial < 3; ++trial) {
          // All 60 splines come from one generator, so changing the loops changes the splines that
          // follow.
          const CNurbs2d s = MakeRandom({degree, rational, periodic}, rng);
          ASSERT_TRUE(s.IsValid()) << s.Problem();
          // Trials 0 and 2 use 1e-2 and trial 1 uses 1e-4.
          const double dev = deviations[trial % 2];
          Chain chain(BiarcChain(s, dev));
          SCOPED_TRACE(testing::Message() << "degree " << degree << " rational " << rational << " periodic "
                                          << periodic << " trial " << trial);
          // Must come before front() and back() below, which need a curve.
          ASSERT_FALSE(chain.curves.empty());
          EXPECT_LE(TwoWayDistance(s, chain.curves), dev * (1.0 + 1e-6));
          const std::vector<CCurve2d*>& c = chain.curves;
          EXPECT_LT((c.front()->StartPoint() - s.GetPoint(s.StartU())).Length(), 1e-9);
          EXPECT_LT((c.back()->EndPoint() - s.GetPoint(s.EndU())).Length(), 1e-9);
          if (periodic) {
            EXPECT_LT((c.back()->EndPoint() - c.front()->StartPoint()).Length(), 1e-9);
          }
          for (size_t i = 1; i < c.size(); ++i) {
            const Pt joint = c[i]->StartPoint();
            ASSERT_LT((c[i - 1]->EndPoint() - joint).Length(), 1e-9) << "curve " << i;
            // A spline of degree 1 is a polyline with real corners, and a kink is a corner at any
            // degree, so smoothness is asked for only elsewhere.
            if (degree >= 2 && !IsKink(s, joint)) {
              // The cross product of unit tangents is the sine of the turn. It is also zero for a
              // turn of 180 degrees, so the dot product must be checked as well.
              const Pt t0 = c[i - 1]->GetFirstDer(c[i - 1]->EndT()).Normalized();
              const Pt t1 = c[i]->GetFirstDer(c[i]->StartT()).Normalized();
              EXPECT_LT(std::fabs(t0.Cross(t1)), 1e-6) << "corner at curve " << i;
              EXPECT_GT(t0.Dot(t1), 0.0) << "turn back at curve " << i;
            }
          }
        }
      }
    }
  }
}

// The circle of centre (2, -1) and radius 3 as the rational quadratic of
// nine control points on its square, weight 1/sqrt(2) at the corners.
CNurbs2d Circle(const Pt& c, double r) {
  const double w = std::sqrt(0.5);
  std::vector<Pt> pts = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
  for (Pt& p : pts) p = c + p * r;
  // Nine points of degree 2 need 9 + 2 + 1 = 12 knots, and each double inner knot ends a quarter.
  // At u = 0.5 the basis values are 1/4, 1/2, 1/4, so x = (0.25 + 0.5w) / (0.5 + 0.5w) = 0.7071,
  // which is on the unit circle.
  return CNurbs2d(2, pts, {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4}, {1, w, 1, w, 1, w, 1, w, 1});
}

TEST(BiarcChain, RationalCircleBecomesArcsOfThatCircle) {
  const Pt centre(2, -1);
  const CNurbs2d s = Circle(centre, 3.0);
  ASSERT_TRUE(s.IsValid()) << s.Problem();
  // Checks the spline itself first, so that a later failure points to the chain.
  for (double u : {0.3, 1.7, 3.9}) EXPECT_NEAR((s.GetPoint(u) - centre).Length(), 3.0, 1e-12);
  Chain chain(BiarcChain(s, 1e-6));
  ASSERT_FALSE(chain.curves.empty());
  double length = 0.0;
  for (const CCurve2d* c : chain.curves) {
    ASSERT_EQ(c->Type(), kCurveArc);
    const CArc2d* a = static_cast<const CArc2d*>(c);
    EXPECT_LT((a->Center() - centre).Length(), 1e-9);
    EXPECT_NEAR(a->Radius(), 3.0, 1e-9);
    EXPECT_TRUE(a->IsCCW());
    length += c->Length();
  }
  // Centre and radius alone would accept gaps or arcs covered twice. The total length of 2 * pi *
  // 3 shows that the circle is run through once.
  EXPECT_NEAR(length, 6.0 * kPi, 1e-9);
}

TEST(BiarcChain, ArcCountGrowsNoFasterThanInverseSquareRootOfDeviation) {
  std::mt19937 rng(5);
  for (int degree : {2, 3, 5}) {
    const CNurbs2d s = MakeRandom({degree, true, false}, rng);
    size_t previous = 0;
    for (double dev = 1e-2; dev >= 1e-8; dev /= 100.0) {
      Chain chain(BiarcChain(s, dev));
      ASSERT_FALSE(chain.curves.empty()) << "deviation " << dev;
      // A hundredth of the deviation: about ten times the arcs for biarcs,
      // whose error falls with the cube of their length; a hundred times
      // would be the square root bound's limit.
      if (previous > 0) {
        // With an error that falls as the cube of the length, a hundredth of the deviation needs
        // about 4.6 times the arcs, so a factor of ten leaves room. The term with the span breaks
        // allows for small counts: 3 arcs and 4 breaks give a limit of 38.
        EXPECT_LE(chain.curves.size(), 10 * previous + 2 * s.SpanBreaks().size())
            << "degree " << degree << " deviation " << dev;
      }
      previous = chain.curves.size();
    }
  }
}

TEST(BiarcChain, KinkGivesACorner) {
  // A degree-2 spline with a double inner knot at the corner (4, 0).
  const CNurbs2d s(2, {{0, 0}, {2, 1}, {4, 0}, {6, 1}, {8, 0}}, {0, 0, 0, 1, 1, 2, 2, 2});
  ASSERT_TRUE(s.IsValid()) << s.Problem();
  // The end knots 0 and 2 are not kinks, though they are repeated too.
  ASSERT_EQ(s.Kinks(), std::vector<double>{1.0});
  Chain chain(BiarcChain(s, 1e-4));
  int corners = 0;
  for (size_t i = 1; i < chain.curves.size(); ++i) {
    const Pt t0 = chain.curves[i - 1]->GetFirstDer(chain.curves[i - 1]->EndT());
    const Pt t1 = chain.curves[i]->GetFirstDer(chain.curves[i]->StartT());
    // The spline arrives along (2, -1) and leaves along (2, 1). For unit tangents the cross
    // product is 4 / 5 = 0.8, far above the limit, while smooth joints stay near zero.
    if (std::fabs(t0.Cross(t1)) > 0.1) {
      ++corners;
      EXPECT_LT((chain.curves[i]->StartPoint() - Pt(4, 0)).Length(), 1e-12);
    }
  }
  EXPECT_EQ(corners, 1);
}

TEST(Nurbs2d, DerivativesMatchDifferences) {
  std::mt19937 rng(3);
  for (int degree = 1; degree <= 5; ++degree) {
    // Odd degrees give clamped splines and even degrees periodic ones.
    const CNurbs2d s = MakeRandom({degree, true, degree % 2 == 0}, rng);
    const double h = 1e-5;
    // Away from the knots, where higher derivatives may jump.
    for (double f : {0.1372, 0.5191, 0.7733}) {
      const double u = s.StartU() + (s.EndU() - s.StartU()) * f;
      Pt p, d1, d2;
      s.Evaluate(u, &p, &d1, &d2);
      const Pt fd1 = (s.GetPoint(u + h) - s.GetPoint(u - h)) / (2 * h);
      // Differences of first derivatives divide by the small step only once. Second differences of
      // points would divide by its square and drown in rounding.
      const Pt fd2 = (s.GetFirstDer(u + h) - s.GetFirstDer(u - h)) / (2 * h);
      // Adding 1 makes the tolerance relative for long derivatives and absolute for short ones.
      const double scale1 = 1.0 + d1.Length(), scale2 = 1.0 + d2.Length();
      EXPECT_LT((d1 - fd1).Length(), 1e-5 * scale1) << "degree " << degree << " u " << u;
      if (degree >= 2) {
        EXPECT_LT((d2 - fd2).Length(), 1e-4 * scale2) << "degree " << degree << " u " << u;
      }
    }
  }
}

TEST(Nurbs2d, InterpolationPassesThroughFitPointsWithTheGivenEnds) {
  const std::vector<Pt> fit = {{0, 0}, {1, 2}, {3, 3}, {3, 3}, {5, 1}, {6, 4}};
  const Pt startTangent(0, 5), endTangent(1, 1);
  for (bool natural : {false, true}) {
    const CNurbs2d s = natural ? CNurbs2d::Interpolate(fit, nullptr, nullptr)
                               : CNurbs2d::Interpolate(fit, &startTangent, &endTangent);
    ASSERT_TRUE(s.IsValid()) << s.Problem();
    // The repeated point is one fit point; the knots are its parameters.
    const std::vector<double> breaks = s.SpanBreaks();
    // Six fit points with one repeat leave five. The loop below indexes distinct[] by k, so this
    // has to stop the test when the count differs.
    ASSERT_EQ(breaks.size(), 5u);
    const Pt distinct[] = {fit[0], fit[1], fit[2], fit[4], fit[5]};
    for (size_t k = 0; k < breaks.size(); ++k) EXPECT_LT((s.GetPoint(breaks[k]) - distinct[k]).Length(), 1e-12);
    if (natural) {
      // Without given tangents the second derivative vanishes at both ends.
      EXPECT_LT(s.GetSecondDer(s.StartU()).Length(), 1e-12);
      EXPECT_LT(s.GetSecondDer(s.EndU()).Length(), 1e-12);
    } else {
      // Only directions are compared, so the lengths of the given tangents play no part.
      EXPECT_LT(std::fabs(s.GetFirstDer(s.StartU()).Normalized().Cross(startTangent.Normalized())), 1e-12);
      EXPECT_GT(s.GetFirstDer(s.StartU()).Dot(startTangent), 0.0);
      EXPECT_LT(std::fabs(s.GetFirstDer(s.EndU()).Normalized().Cross(endTangent.Normalized())), 1e-12);
    }
    // Twice continuously differentiable at the inner fit points.
    for (size_t k = 1; k + 1 < breaks.size(); ++k) {
      Pt l1, l2, r1, r2;
      // The last argument picks the side of the knot to evaluate from. Without it, both calls
      // would give the same values and the comparison would prove nothing.
      s.Evaluate(breaks[k], nullptr, &l1, &l2, true);
      s.Evaluate(breaks[k], nullptr, &r1, &r2, false);
      EXPECT_LT((l1 - r1).Length(), 1e-9);
      EXPECT_LT((l2 - r2).Length(), 1e-9);
    }
  }
}

TEST(Nurbs2d, BadDescriptionsAreRefused) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<Pt> four = {{0, 0}, {1, 1}, {2, 0}, {3, 1}};
  // Four points of degree 2 need 4 + 2 + 1 = 7 knots. This list is valid, so a case that uses it
  // fails only through its points or weights.
  const std::vector<double> knots = {0, 0, 0, 0.5, 1, 1, 1};
  // Each case breaks one rule. For example, "split by a knot" repeats the inner knot 1 in a spline
  // of degree 1, where the curve could jump, and "one fit point" gives two equal points that count
  // as one.
  struct Case {
    const char* what;
    CNurbs2d spline;
  } cases[] = {
      {"degree 0", CNurbs2d(0, four, {0, 1, 2, 3, 4})},
      {"too few points", CNurbs2d(3, {{0, 0}, {1, 1}, {2, 0}}, {0, 0, 0, 0, 1, 1, 1})},
      {"knot count", CNurbs2d(2, four, {0, 0, 0, 1, 1, 1})},
      {"decreasing knots", CNurbs2d(2, four, {0, 0, 0, 0.5, 0.4, 1, 1})},
      {"empty range", CNurbs2d(2, four, {0, 0, 0, 0, 0, 0, 0})},
      {"split by a knot", CNurbs2d(1, four, {0, 0, 1, 1, 2, 2})},
      {"infinite point", CNurbs2d(2, {{0, 0}, {inf, 1}, {2, 0}, {3, 1}}, knots)},
      {"NaN knot", CNurbs2d(2, four, {0, 0, 0, nan, 1, 1, 1})},
      {"zero weight", CNurbs2d(2, four, knots, {1, 0, 1, 1})},
      {"negative weight", CNurbs2d(2, four, knots, {1, -1, 1, 1})},
      {"weight count", CNurbs2d(2, four, knots, {1, 1, 1})},
      {"periodic, too few", CNurbs2d::Periodic(3, {{0, 0}, {1, 1}, {2, 0}})},
      {"one fit point", CNurbs2d::Interpolate({{1, 1}, {1, 1}}, nullptr, nullptr)},
      {"empty", CNurbs2d()},
  };
  // A refused spline must still answer: it names a problem, yields an empty chain and evaluates to
  // NaN.
  for (const Case& c : cases) {
    EXPECT_FALSE(c.spline.IsValid()) << c.what;
    EXPECT_NE(c.spline.Problem(), nullptr) << c.what;
    EXPECT_TRUE(BiarcChain(c.spline, 1e-3).empty()) << c.what;
    EXPECT_TRUE(std::isnan(c.spline.GetPoint(0.5).x)) << c.what;
  }
  // Shows that the shared points and knots are good, so the deviation alone causes the empty
  // chains below.
  const CNurbs2d good(2, four, knots);
  ASSERT_TRUE(good.IsValid());
  for (double dev : {0.0, -1.0, nan, inf}) EXPECT_TRUE(BiarcChain(good, dev).empty()) << dev;
  // A spline that never moves has no chain.
  EXPECT_TRUE(BiarcChain(CNurbs2d(2, {{1, 1}, {1, 1}, {1, 1}}, {0, 0, 0, 1, 1, 1}), 1e-3).empty());
}

}  // namespace
}  // namespace qel
