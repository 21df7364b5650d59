/*
 * Spells the search modes as their command-line options and frees the polygons a result owns,
 * skipping null entries.
 */
#include "region_result.h"

namespace qel_regions {

const char* ModeName(SearchMode mode) {
  switch (mode) {
    case SearchMode::kPick:
      return "pick";
    case SearchMode::kOuter:
      return "outer";
    default:
      return "all";
  }
}

RegionResult::~RegionResult() {
  for (qel::CPolygon* p : polygons) {
    if (p) p->Free();
  }
}

}  // namespace qel_regions
