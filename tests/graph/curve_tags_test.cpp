// Callers' tags: kept on the parts a curve is cut into, through a change of
// tolerance, and named by every coedge of a result.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "qel/kernel/arc2d.h"
#include "qel/kernel/coedge.h"
#include "qel/kernel/curve2d.h"
#include "qel/kernel/line2d.h"
#include "qel/kernel/polygon.h"
#include "qel/search_graph.h"

namespace {

using qel::CGraphCurve;
using qel::CSearchGraph;
using qel::CVec2;

// A square of four lines tagged 10..13, its diagonal tagged 20 and a circle
// about its centre tagged 30 (cut in two at intake), in one batch.
void TaggedDrawing(CSearchGraph& g) {
  std::vector<qel::CCurve2d*> curves = {
      new qel::CLine2d(CVec2<double>(0, 0), CVec2<double>(10, 0)),
      new qel::CLine2d(CVec2<double>(10, 0), CVec2<double>(10, 10)),
      new qel::CLine2d(CVec2<double>(10, 10), CVec2<double>(0, 10)),
      new qel::CLine2d(CVec2<double>(0, 10), CVec2<double>(0, 0)),
      new qel::CLine2d(CVec2<double>(0, 0), CVec2<double>(10, 10)),
      new qel::CArc2d(CVec2<double>(7, 3), 1.0)};
  g.AddCurves(curves, false, {10, 11, 12, 13, 20, 30});
}

// The tag the geometry of an edge says it must carry.
int64_t ExpectedTag(const qel::CCurve2d* c) {
  if (c->Type() == qel::kCurveArc) return 30;
  const CVec2<double> a = c->StartPoint(), b = c->EndPoint();
  if (std::fabs(a.y) < 1e-9 && std::fabs(b.y) < 1e-9) return 10;
  if (std::fabs(a.x - 10) < 1e-9 && std::fabs(b.x - 10) < 1e-9) return 11;
  if (std::fabs(a.y - 10) < 1e-9 && std::fabs(b.y - 10) < 1e-9) return 12;
  if (std::fabs(a.x) < 1e-9 && std::fabs(b.x) < 1e-9) return 13;
  return 20;
}

TEST(CurveTags, EveryCoedgeNamesTheCurveItCameFrom) {
  for (const bool retolerance : {false, true}) {
    SCOPED_TRACE(retolerance ? "after a change of tolerance" : "as taken in");
    CSearchGraph g;
    TaggedDrawing(g);
    if (retolerance) g.SetDistEpsilon(1e-4);
    for (CGraphCurve* c : *g.GetCurveList()) EXPECT_NE(c->tag, CGraphCurve::kNoTag);
    g.fillCoedgeMap = true;
    std::vector<qel::CPolygon*> regions;
    g.SearchPolygons(regions);
    ASSERT_EQ(regions.size(), 3u);  // two triangles, one holding the circle, and the disc
    std::set<int64_t> seen;
    for (qel::CPolygon* p : regions) {
      for (int i = 0; i < p->LoopCount(); ++i) {
        qel::CLoop* loop = p->GetLoop(i);
        for (int k = 0; k < loop->CoedgeCount(); ++k) {
          const std::vector<int64_t> tags = g.GetCoedgeTags(loop->GetCoedge(k));
          ASSERT_EQ(tags.size(), 1u);
          EXPECT_EQ(tags[0], ExpectedTag(loop->GetCoedge(k)->GetCurve()));
          seen.insert(tags[0]);
        }
      }
    }
    EXPECT_EQ(seen, (std::set<int64_t>{10, 11, 12, 13, 20, 30}));
    for (qel::CPolygon*& p : regions) g.FreePolygon(p);
  }
}

TEST(CurveTags, UntaggedCurvesAndBridgesNameNone) {
  CSearchGraph g;
  // Tags for the first two curves only; the third wall misses the first by
  // 0.5, which a bridge closes.
  g.AddCurves({new qel::CLine2d(CVec2<double>(0, 0), CVec2<double>(10, 0)),
               new qel::CLine2d(CVec2<double>(10, 0), CVec2<double>(5, 8)),
               new qel::CLine2d(CVec2<double>(5, 8), CVec2<double>(0.3, 0.4))},
              false, {1, 2});
  g.SetGapTolerance(1.0);
  g.fillCoedgeMap = true;
  EXPECT_EQ(g.AddCurve(new qel::CLine2d(CVec2<double>(20, 20), CVec2<double>(21, 21)), false, 9)->tag, 9);
  std::vector<qel::CPolygon*> regions;
  g.SearchPolygons(regions);
  ASSERT_EQ(regions.size(), 1u);
  std::multiset<std::size_t> counts;
  for (int k = 0; k < regions[0]->GetLoop(0)->CoedgeCount(); ++k) {
    counts.insert(g.GetCoedgeTags(regions[0]->GetLoop(0)->GetCoedge(k)).size());
  }
  // Two tagged walls; the untagged one and the bridge name nothing.
  EXPECT_EQ(counts, (std::multiset<std::size_t>{0, 0, 1, 1}));
  EXPECT_TRUE(g.GetCoedgeTags(nullptr).empty());
  for (qel::CPolygon*& p : regions) g.FreePolygon(p);
}

}  // namespace
