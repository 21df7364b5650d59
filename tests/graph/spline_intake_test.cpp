// Splines added to the graph as arc chains: regions they bound close, have
// the area of the exact curves, and name the spline they came from.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "qel/kernel/coedge.h"
#include "qel/kernel/coedge_list.h"
#include "qel/kernel/curve2d.h"
#include "qel/kernel/line2d.h"
#include "qel/kernel/nurbs2d.h"
#include "qel/kernel/polygon.h"
#include "qel/search_graph.h"

namespace {

using qel::CGraphCurve;
using qel::CNurbs2d;
using qel::CSearchGraph;
using Pt = qel::CVec2<double>;

// Integral of (x dy - y dx) / 2 along a polynomial spline, exact: on each
// span the integrand is a polynomial of degree 2p - 1, which Gauss-Legendre
// with five nodes integrates exactly up to p = 5.
double AreaIntegral(const CNurbs2d& s) {
  const double x[] = {0.0, -0.5384693101056831, 0.5384693101056831, -0.9061798459386640, 0.9061798459386640};
  const double w[] = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665, 0.2369268850561891,
                      0.2369268850561891};
  const std::vector<double> b = s.SpanBreaks();
  double sum = 0.0;
  for (size_t k = 0; k + 1 < b.size(); ++k) {
    const double mid = 0.5 * (b[k] + b[k + 1]), half = 0.5 * (b[k + 1] - b[k]);
    for (int i = 0; i < 5; ++i) {
      Pt p, d;
      s.Evaluate(mid + half * x[i], &p, &d, nullptr);
      sum += w[i] * half * 0.5 * p.Cross(d);
    }
  }
  return sum;
}

// Below: a cubic from (0, 0) to (4, 0) that swings down and up; above: a
// quartic from (4, 3) back to (0, 3) that swings up; the sides are lines.
CNurbs2d Below() {
  return CNurbs2d(3, {{0, 0}, {1, -1}, {2, 1}, {3, -0.5}, {4, 0}}, {0, 0, 0, 0, 0.4, 1, 1, 1, 1});
}
CNurbs2d Above() {
  return CNurbs2d(4, {{4, 3}, {3, 4}, {2, 2.5}, {1.5, 4.5}, {0.5, 3.5}, {0, 3}},
                  {0, 0, 0, 0, 0, 0.6, 1, 1, 1, 1, 1});
}

TEST(SplineIntake, RegionOfTwoSplinesAndTwoLinesHasTheExactArea) {
  CSearchGraph g;
  g.SetDistEpsilon(1e-5);
  g.fillCoedgeMap = true;
  const std::vector<CGraphCurve*> below = g.AddSpline(Below(), 7);
  const std::vector<CGraphCurve*> above = g.AddSpline(Above());
  ASSERT_FALSE(below.empty());
  ASSERT_FALSE(above.empty());
  for (const CGraphCurve* c : below) {
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->tag, 7);
  }
  for (const CGraphCurve* c : above) {
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->tag, CGraphCurve::kNoTag);
  }
  g.AddCurve(new qel::CLine2d(Pt(4, 0), Pt(4, 3)), false, 1);
  g.AddCurve(new qel::CLine2d(Pt(0, 3), Pt(0, 0)), false, 2);

  const double exact = AreaIntegral(Below()) + AreaIntegral(Above()) + 0.5 * Pt(4, 0).Cross(Pt(4, 3)) +
                       0.5 * Pt(0, 3).Cross(Pt(0, 0));
  ASSERT_GT(exact, 10.0);
  std::vector<qel::CPolygon*> regions;
  g.SearchPolygons(regions);
  ASSERT_EQ(regions.size(), 1u);
  EXPECT_NEAR(regions[0]->Area(), exact, 1e-6 * exact);
  // Every edge names its source: 7 below, none above, 1 and 2 the sides.
  bool sawBelow = false, sawAbove = false;
  const qel::CLoop* outer = regions[0]->GetLoop(0);
  for (int i = 0; i < outer->CoedgeCount(); ++i) {
    qel::CCoedge* e = outer->GetCoedge(i);
    const std::vector<int64_t> tags = g.GetCoedgeTags(e);
    const qel::CCurve2d* c = e->GetCurve();
    const Pt mid = c->GetPoint(0.5 * (c->StartT() + c->EndT()));
    const double x = mid.x, y = mid.y;
    if (x > 1e-3 && x < 4 - 1e-3 && y < 1.5) {
      sawBelow = true;
      EXPECT_EQ(tags, std::vector<int64_t>{7});
    } else if (x > 1e-3 && x < 4 - 1e-3) {
      sawAbove = true;
      EXPECT_TRUE(tags.empty());
    }
  }
  EXPECT_TRUE(sawBelow);
  EXPECT_TRUE(sawAbove);
  for (qel::CPolygon*& p : regions) g.FreePolygon(p);
}

TEST(SplineIntake, RefusedSplineAddsNothing) {
  CSearchGraph g;
  EXPECT_TRUE(g.AddSpline(CNurbs2d(2, {{0, 0}, {1, 1}}, {0, 0, 0, 1, 1})).empty());
  EXPECT_TRUE(g.GetBoundingBox().IsEmpty());
}

}  // namespace
