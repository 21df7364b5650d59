// The start point index of a walk's path answers the closing test exactly
// as a scan of the path from its first piece does.
#include "search/walk_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "qel/graph_place.h"

namespace {

using qel::CGraphCurveParam;
using qel::CGraphPlace;
using Pt = qel::CVec2<double>;

std::size_t ScanFirst(const std::vector<CGraphCurveParam>& path, Pt p, double eps) {
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i].startPlace && qel::WithinDistance(path[i].startPlace->point, p, eps)) return i;
  }
  return qel::kNoPathPiece;
}

// Random pushes, pops and cut-off tails over points on a coarse lattice (so
// that many start points coincide or lie exactly eps apart), with queries
// near them, for several tolerances including 0 and one that is not finite.
TEST(WalkPath, FindsTheFirstNearStartLikeAScan) {
  const double inf = std::numeric_limits<double>::infinity();
  for (double eps : {1e-3, 0.25, 1.0, 0.0, inf}) {
    SCOPED_TRACE(eps);
    std::mt19937 rng(99);
    std::uniform_int_distribution<int> lattice(-8, 8);
    std::uniform_int_distribution<int> op(0, 9);
    std::vector<CGraphPlace> places(400);
    for (CGraphPlace& pl : places)
      pl.point = Pt(lattice(rng) * 0.5 * (eps > 0 && eps < inf ? eps : 1.0),
                    lattice(rng) * 0.5 * (eps > 0 && eps < inf ? eps : 1.0));
    places[0].point = Pt(std::nan(""), 0);
    places[1].point = Pt(1e300, -1e300);
    std::uniform_int_distribution<std::size_t> pick(0, places.size() - 1);

    qel::WalkPath path(eps);
    std::vector<CGraphCurveParam> moved;
    for (int step = 0; step < 4000; ++step) {
      const int o = op(rng);
      if (o < 5 || path.Empty()) {
        path.Push(CGraphCurveParam(nullptr, &places[pick(rng)], nullptr));
      } else if (o < 7) {
        path.Pop();
      } else if (o == 7) {
        moved.clear();
        std::uniform_int_distribution<std::size_t> at(0, path.Size() - 1);
        path.MoveTail(at(rng), moved);
      }
      const Pt q = places[pick(rng)].point;
      const Pt jitter(q.x + (op(rng) - 5) * 0.1 * (eps > 0 && eps < inf ? eps : 1.0), q.y);
      for (Pt p : {q, jitter}) {
        ASSERT_EQ(path.FindFirstStartNear(p), ScanFirst(path.Pieces(), p, eps)) << "step " << step;
      }
    }
  }
}

}  // namespace
