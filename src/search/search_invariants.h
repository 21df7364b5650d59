#pragma once
// Checks of the graph's invariants at the end of every search, compiled in
// when QEL_CHECK_INVARIANTS is defined (the Debug builds the sanitizer tests
// run in): a search that leaves the graph broken stops the program there,
// with the reason, instead of misleading a later search.
#ifdef QEL_CHECK_INVARIANTS
#include <cstdio>
#include <cstdlib>
#include <string>
#endif

#include "qel/graph_curve.h"
#include "qel/graph_place.h"
#include "qel/search_graph.h"

namespace qel {
namespace search_detail {

inline void CheckAfterSearch(CSearchGraph& g, const char* search) {
#ifdef QEL_CHECK_INVARIANTS
  std::string why;
  if (!g.Validate(&why)) {
    std::fprintf(stderr, "qel: %s left the graph invalid: %s\n", search, why.c_str());
    std::abort();
  }
  for (CGraphCurve* c : *g.GetCurveList()) {
    bool kept = c->GetIsDealed() || c->GetIsExcluded() || c->GetIsStartCurveDealed();
    for (const CGraphPlace* p : *c->GetPlaceList()) kept = kept || p->GetIsPlaceDealed();
    if (kept) {
      std::fprintf(stderr, "qel: %s left a search mark set\n", search);
      std::abort();
    }
  }
#else
  (void)g;
  (void)search;
#endif
}

}  // namespace search_detail
}  // namespace qel
