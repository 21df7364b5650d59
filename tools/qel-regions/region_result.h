#pragma once
#include <string>
#include <vector>

#include "qel/kernel/polygon.h"
#include "qel/kernel/vec2.h"

namespace qel_regions {

/// Which search the tool runs.
enum class SearchMode { kAll, kPick, kOuter };

/// "all", "pick" or "outer".
const char* ModeName(SearchMode mode);

/// One pick point and the region found around it.
struct PickOutcome {
  qel::CVec2<double> point;
  int region = -1;  ///< index into RegionResult::polygons, -1 when none was found
};

/// What a search run produced, for the writers.  Owns its polygons: each is
/// released with `Free` when the result dies.
struct RegionResult {
  RegionResult() = default;
  ~RegionResult();
  RegionResult(const RegionResult&) = delete;
  RegionResult& operator=(const RegionResult&) = delete;

  SearchMode mode = SearchMode::kAll;
  /// The graph's distance tolerance in use.
  double tolerance = 0.0;
  /// False when a search stopped at its work bound: the regions are those
  /// it had finished.
  bool complete = true;
  /// One per region; loop 0 is the outline (anticlockwise), the rest holes.
  std::vector<qel::CPolygon*> polygons;
  /// Pick mode only: the picks in the order given.
  std::vector<PickOutcome> picks;
  /// Curves the graph took and curves it refused (too short for its tolerance).
  long curvesAdded = 0;
  long curvesRejected = 0;
};

}  // namespace qel_regions
