// The work meter of one search: the bound grows a little faster than the
// graph, because the all-regions search re-scans the parts it divides, while
// a runaway walk inside a runaway division grows with the cube of it.
#include <cmath>
#include <cstdint>

#include "qel/search_graph.h"

namespace qel {

void CSearchGraph::BeginSearchWork() {
  pieceCount = CalcAllCurveParamCount();
  const int64_t n = pieceCount;
  const int64_t root = static_cast<int64_t>(std::sqrt(static_cast<double>(n)));
  searchWorkBound = kSearchStepsPerUnit * (n + 2) * (1 + root);
  searchWork = 0;
  searchStatus = SearchStatus::kComplete;
}

}  // namespace qel
