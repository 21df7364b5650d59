// What a walk costs: the kernel evaluates tangent and curvature at most once
// per place, and choosing the next piece allocates nothing (outside the
// thin-loop test, which a grid never reaches).
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "qel/kernel/line2d.h"
#include "support/search_graph_test_access.h"
#include "support/walk_drawing.h"

// Counting replacement of the global allocation functions, armed only
// around the calls under test.
namespace {
std::atomic<bool> g_countAllocations{false};
std::atomic<long> g_allocations{0};
}  // namespace

// The replacement pairs malloc with free itself; the compiler cannot see that.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  if (g_countAllocations.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return ::operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace qel {
namespace {

using qel_test::Pt;
using Access = SearchGraphTestAccess;

struct EvalCounts {
  long firstDer = 0;
  long curvature = 0;
};

// A line that counts how often the walk asks the kernel for its tangent and
// curvature.  Clones (intake may clone) share the counters.
class CCountingLine : public CLine2d {
 public:
  CCountingLine(const Pt& a, const Pt& b, EvalCounts* counts) : CLine2d(a, b), counts_(counts) {}
  CCurve2d* Clone() const override { return new CCountingLine(*this); }
  CVec2<double> GetFirstDer(double t) const override {
    ++counts_->firstDer;
    return CLine2d::GetFirstDer(t);
  }
  double GetCurvature(double t) const override {
    ++counts_->curvature;
    return CLine2d::GetCurvature(t);
  }

 protected:
  ~CCountingLine() override = default;

 private:
  EvalCounts* counts_;
};

// A 3 x 3 grid of lines (x, y = 0, 10, 20, each running from -5 to 25):
// nine crossings, four of them with pieces in four directions.
struct CountingGrid : ::testing::Test {
  CSearchGraph g;
  EvalCounts counts;
  std::vector<CGraphCurve*> lines;
  int places = 0;

  void SetUp() override {
    for (double c : {0.0, 10.0, 20.0}) {
      lines.push_back(g.AddCurve(new CCountingLine(Pt(-5, c), Pt(25, c), &counts), false));
      lines.push_back(g.AddCurve(new CCountingLine(Pt(c, -5), Pt(c, 25), &counts), false));
    }
    for (CGraphCurve* l : lines) {
      ASSERT_NE(l, nullptr);
      places += static_cast<int>(l->GetPlaceList()->size());
    }
    ASSERT_EQ(places, 18);
    counts = EvalCounts();  // intake's own evaluations do not count
  }

  // From every piece of every line, in both senses, walk up to eight
  // steps with the given order flag.
  void WalkEverywhere(bool order) {
    for (CGraphCurve* l : lines) {
      std::vector<CGraphPlace*>& ps = *l->GetPlaceList();
      for (std::size_t i = 0; i + 1 < ps.size(); ++i) {
        for (bool forward : {true, false}) {
          CGraphCurveParam cur = forward ? CGraphCurveParam(l, ps[i], ps[i + 1]) : CGraphCurveParam(l, ps[i + 1], ps[i]);
          CGraphCurveParam next;
          for (int step = 0; step < 8 && Access::GetNextCurve(g, cur, next, order); ++step) cur = next;
        }
      }
    }
  }
};

TEST_F(CountingGrid, TangentAndCurvatureAreEvaluatedAtMostOncePerPlace) {
  WalkEverywhere(true);
  WalkEverywhere(false);
  EXPECT_GT(counts.firstDer, 0);
  EXPECT_LE(counts.firstDer, places);
  EXPECT_LE(counts.curvature, places);
  const EvalCounts afterFirst = counts;
  WalkEverywhere(true);
  WalkEverywhere(false);
  EXPECT_EQ(counts.firstDer, afterFirst.firstDer);
  EXPECT_EQ(counts.curvature, afterFirst.curvature);
  // The caches survive the reset at the end of a search.
  Access::ResetState(g);
  WalkEverywhere(true);
  EXPECT_EQ(counts.firstDer, afterFirst.firstDer);
}

TEST_F(CountingGrid, ChoosingTheNextPieceAllocatesNothing) {
  WalkEverywhere(true);  // fill the caches first: they allocate nothing either
  g_allocations = 0;
  g_countAllocations = true;
  WalkEverywhere(true);
  WalkEverywhere(false);
  g_countAllocations = false;
  EXPECT_EQ(g_allocations.load(), 0);
}

// The counter is live: a candidate that closes a two-piece loop gets the
// thin-loop test, whose kernel loop is allocated.
TEST(WalkCost, ThinLoopTestIsWhereAllocationHappens) {
  CSearchGraph g;
  // A lens: two arcs of radius 13 through (0, 0) and (10, 0).
  const double a = std::asin(5.0 / 13.0) / qel_test::kDeg;
  CGraphCurve* upper = g.AddCurve(qel_test::Arc(5, -12, 13, 90 + a, 90 - a, false), false);
  ASSERT_NE(g.AddCurve(qel_test::Arc(5, 12, 13, 270 - a, 270 + a, true), false), nullptr);
  CGraphCurveParam cur = qel_test::Piece(upper, Pt(0, 0), Pt(10, 0));
  ASSERT_NE(cur.endPlace, nullptr);
  CGraphCurveParam next;
  g_allocations = 0;
  g_countAllocations = true;
  const bool found = Access::GetNextCurve(g, cur, next, true);
  g_countAllocations = false;
  EXPECT_TRUE(found);
  EXPECT_GT(g_allocations.load(), 0);
}

}  // namespace
}  // namespace qel
