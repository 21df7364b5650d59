// Batch intake builds the graph that single intake builds, whatever the
// number of threads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "graph/graph_fixtures.h"
#include "qel/kernel/curve2d.h"
#include "qel/kernel/curve_text.h"

namespace qel {
namespace {

using namespace testing_graph;

// A dense drawing of `n` curves of every kind, with copies, overlaps, shared
// ends, a too-short line and a null: enough candidate pairs that several
// threads take part.
std::vector<CCurve2d*> Drawing(int n = 800) {
  std::mt19937_64 rng(4242);
  const double side = 60.0 * std::sqrt(n / 800.0);
  std::uniform_real_distribution<double> pos(0.0, side), len(1.0, 8.0), ang(0.0, 6.283185307179586);
  std::vector<CCurve2d*> out;
  for (int i = 0; i < n; ++i) {
    const CVec2<double> a(pos(rng), pos(rng));
    const double l = len(rng), w = ang(rng);
    switch (i % 5) {
      case 0:
      case 1:
        out.push_back(new CLine2d(a, P(a.x + l * std::cos(w), a.y + l * std::sin(w))));
        break;
      case 2:
        out.push_back(new CArc2d(a, 0.5 * l, w, w + 2.5));
        break;
      case 3:
        out.push_back(new CArc2d(a, 0.3 * l));
        break;
      default:
        out.push_back(new CEllipArc2d(a, P(0.4 * l * std::cos(w), 0.4 * l * std::sin(w)), 0.5, 0.0, 4.0, true));
        break;
    }
  }
  // Copies, one reversed piece of a line, a T and an end-to-end joint.
  out.push_back(new CLine2d(P(10, 10), P(20, 20)));
  out.push_back(new CLine2d(P(10, 10), P(20, 20)));
  out.push_back(new CLine2d(P(15, 15), P(12, 12)));
  out.push_back(new CLine2d(P(15, 15), P(18, 10)));
  out.push_back(new CLine2d(P(20, 20), P(25, 20)));
  out.push_back(new CLine2d(P(1, 1), P(1, 1 + 1e-5)));  // rejected: too short
  out.push_back(nullptr);
  return out;
}

// The graph as text: per curve in list order its kernel curve and its
// places (parameter, point, crossed curve, and where the twin stands).
std::string Describe(CSearchGraph& g) {
  std::map<const CGraphCurve*, std::size_t> index;
  const std::vector<CGraphCurve*>& curves = *g.GetCurveList();
  for (std::size_t i = 0; i < curves.size(); ++i) index[curves[i]] = i;
  std::ostringstream out;
  out.precision(17);
  for (CGraphCurve* c : curves) {
    out << CurveAsText(c->GetCurve()) << "\n";
    for (const CGraphPlace* p : *c->GetPlaceList()) {
      out << " " << p->t << " (" << p->point.x << ", " << p->point.y << ") x" << index[p->otherCurve];
      if (p->twin) out << " twin " << p->otherCurve->IndexOfPlace(p->twin);
      out << "\n";
    }
  }
  return out.str();
}

// Texts this long are compared by their first different line: the whole
// difference would be too long to show.
::testing::AssertionResult SameText(const std::string& got, const std::string& want) {
  std::istringstream a(got), b(want);
  std::string la, lb;
  for (int line = 1;; ++line) {
    const bool moreA = static_cast<bool>(std::getline(a, la));
    const bool moreB = static_cast<bool>(std::getline(b, lb));
    if (!moreA && !moreB) return ::testing::AssertionSuccess();
    if (moreA != moreB || la != lb) {
      return ::testing::AssertionFailure() << "line " << line << ": got \"" << (moreA ? la : "(end)") << "\", want \""
                                           << (moreB ? lb : "(end)") << "\"";
    }
  }
}

// Every region's outline, in result order.
std::string Regions(CSearchGraph& g) {
  g.keepPieceLists = true;
  std::vector<CSearchPolygon> recs;
  g.SearchPolygons(recs);
  std::string out;
  for (CSearchPolygon& r : recs) {
    char* text = r.CurveParamAsString();
    out += text;
    out += "\n";
    delete[] text;
    r.Free();
  }
  return out;
}

// Made before the batch, so that it meets curves already in the graph.
void AddFirstCurves(CSearchGraph& g) {
  g.AddLine(P(0, 30), P(60, 30));
  g.AddCurve(new CArc2d(P(30, 30), 12.0), false);
}

TEST(BatchIntakeTest, SameGraphAndRegionsAsOneByOneForAnyThreadCount) {
  CSearchGraph single;
  AddFirstCurves(single);
  std::vector<bool> singleMade;
  for (CCurve2d* c : Drawing()) singleMade.push_back(single.AddCurve(c, false) != nullptr);
  ASSERT_TRUE(single.Validate());
  const std::string graph = Describe(single);
  const std::string regions = Regions(single);
  ASSERT_GT(single.GetCurveCount(), 800u);

  for (unsigned int threads : {1u, 2u, 5u, 0u}) {
    CSearchGraph batch;
    batch.intakeThreads = threads;
    AddFirstCurves(batch);
    const std::vector<CGraphCurve*> made = batch.AddCurves(Drawing(), false);
    std::vector<bool> batchMade;
    for (CGraphCurve* m : made) batchMade.push_back(m != nullptr);
    EXPECT_EQ(batchMade, singleMade) << threads << " threads";
    std::string report;
    EXPECT_TRUE(batch.Validate(&report)) << report;
    EXPECT_TRUE(SameText(Describe(batch), graph)) << threads << " threads";
    EXPECT_TRUE(SameText(Regions(batch), regions)) << threads << " threads";
  }
}

TEST(BatchIntakeTest, SameGraphWhenTheWorkersRunAheadOfThePlacing) {
  // Enough pairs for several rounds: the workers intersect one while the
  // calling thread places the one before.
  CSearchGraph single;
  for (CCurve2d* c : Drawing(12000)) single.AddCurve(c, false);
  CSearchGraph batch;
  batch.intakeThreads = 3;
  batch.AddCurves(Drawing(12000), false);
  EXPECT_TRUE(SameText(Describe(batch), Describe(single)));
}

TEST(BatchIntakeTest, CallerKeepsCurvesHandedInForCloning) {
  // With bClone the graph works on clones where it must cut, and shares the
  // rest, as single intake does; the caller's curves stay whole.
  std::vector<CCurve2d*> mine = {new CArc2d(P(0, 0), 2.0), new CLine2d(P(-3, 0), P(3, 0)),
                                 new CLine2d(P(0, -3), P(0, 3))};
  for (CCurve2d* c : mine) c->Ref();
  std::string graph;
  {
    CSearchGraph single;
    for (CCurve2d* c : mine) single.AddCurve(c, true);
    graph = Describe(single);
  }
  {
    CSearchGraph batch;
    batch.intakeThreads = 2;
    batch.AddCurves(mine, true);
    EXPECT_TRUE(SameText(Describe(batch), graph));
    EXPECT_EQ(mine[0]->GetRefCount(), 1);  // the circle was cloned and cut
    EXPECT_EQ(mine[1]->GetRefCount(), 2);  // the lines are shared
  }
  for (CCurve2d* c : mine) {
    EXPECT_EQ(c->GetRefCount(), 1);
    c->Unref();
  }
}

TEST(BatchIntakeTest, EmptyBatchChangesNothing) {
  CSearchGraph g;
  AddFirstCurves(g);
  const std::string before = Describe(g);
  EXPECT_TRUE(g.AddCurves({}, false).empty());
  EXPECT_TRUE(SameText(Describe(g), before));
}

}  // namespace
}  // namespace qel
