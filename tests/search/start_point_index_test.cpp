// The start point index of a loop counts the pieces starting near a point
// exactly as a scan of the loop does, through adds and removes in any order.
#include "search/start_point_index.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <random>
#include <vector>

#include "qel/graph_place.h"

namespace {

using qel::CGraphCurveParam;
using qel::CGraphPlace;
using Pt = qel::CVec2<double>;

std::size_t ScanCount(const std::vector<CGraphCurveParam>& loop, Pt p, double eps) {
  std::size_t n = 0;
  for (const CGraphCurveParam& q : loop) n += q.startPlace && qel::WithinDistance(q.startPlace->point, p, eps);
  return n;
}

// Random adds and removes (the same place many times over, so that removal
// shifts long probe runs) of points on a lattice half a tolerance apart,
// queried at the points and beside them; a point with no cell (not a
// number, too far out) or a tolerance with none leaves the index unusable,
// never wrong.
TEST(StartPointIndex, CountsTheNearStartsLikeAScan) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double eps;
    bool oddPoints;
  };
  for (const Case c : {Case{1e-3, false}, Case{0.25, false}, Case{1.0, true}, Case{0.0, false}, Case{inf, false}}) {
    SCOPED_TRACE(c.eps);
    const double unit = c.eps > 0 && c.eps < inf ? c.eps : 1.0;
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> lattice(-6, 6);
    std::uniform_int_distribution<int> op(0, 9);
    std::vector<CGraphPlace> places(120);
    for (CGraphPlace& pl : places) pl.point = Pt(lattice(rng) * 0.5 * unit, lattice(rng) * 0.5 * unit);
    if (c.oddPoints) {
      places[0].point = Pt(std::nan(""), 0);
      places[1].point = Pt(1e300, -1e300);
    }
    std::uniform_int_distribution<std::size_t> pick(c.oddPoints ? 0 : 2, places.size() - 1);

    qel::StartPointIndex index;
    index.Reset(c.eps);
    std::vector<CGraphCurveParam> loop;
    for (int step = 0; step < 3000; ++step) {
      if (op(rng) < 6 || loop.empty()) {
        loop.emplace_back(nullptr, &places[pick(rng)], nullptr);
        index.Add(loop.back());
      } else {
        std::uniform_int_distribution<std::size_t> at(0, loop.size() - 1);
        const std::size_t i = at(rng);
        index.Remove(loop[i]);
        loop.erase(loop.begin() + static_cast<std::ptrdiff_t>(i));
      }
      if (!index.Usable()) break;
      const Pt q = places[pick(rng)].point;
      for (Pt p : {q, Pt(q.x + (op(rng) - 5) * 0.1 * unit, q.y)}) {
        ASSERT_EQ(index.CountNear(p), ScanCount(loop, p, c.eps)) << "step " << step;
      }
    }
    EXPECT_EQ(index.Usable(), c.eps > 0 && c.eps < inf && !c.oddPoints);
  }
}

}  // namespace
