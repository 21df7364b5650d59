#pragma once
#include <map>
#include <string>
#include <vector>

#include "qel/kernel/polygon.h"
#include "qel/kernel/vec2.h"

namespace qel_regions {

/// Which search the tool runs.
enum class SearchMode { kAll, kPick, kOuter };

/// "all", "pick" or "outer".
const char* ModeName(SearchMode mode);

/// A line the graph added across a gap.
struct BridgeOut {
  qel::CVec2<double> from, to;
  double width = 0.0;
  bool toFreeEnd = false;  ///< to another free end (else to a point of a curve)
};

/// A curve end no other curve meets, and the nearest other free end or
/// curve point (when one lies within the search radius).
struct FreeEndOut {
  qel::CVec2<double> point;
  bool hasNearest = false;
  qel::CVec2<double> nearest;
  double gap = 0.0;
  bool bridged = false;
  /// Inside a region found: a spur or dangling curve, not a leak.
  bool spur = false;
};

/// One pick point and the region found around it.
struct PickOutcome {
  qel::CVec2<double> point;
  int region = -1;  ///< index into RegionResult::polygons, -1 when none was found
  /// With an island style other than outer: every polygon of the pick's
  /// hatch, `region` first.
  std::vector<int> hatch;
  /// When no region was found: where the region around the point leaks,
  /// the narrowest gap first.
  std::vector<FreeEndOut> leaks;
};

/// Where an edge of a result came from: a curve of the drawing (its index
/// in `Drawing::Curves`) or a gap bridge.
struct EdgeSource {
  long curve = -1;
  bool bridge = false;
};

/// What a search run produced, for the writers.  Owns its polygons: each is
/// released with `Free` when the result dies.
struct RegionResult {
  RegionResult() = default;
  ~RegionResult();
  RegionResult(const RegionResult&) = delete;
  RegionResult& operator=(const RegionResult&) = delete;

  SearchMode mode = SearchMode::kAll;
  /// The graph's distance tolerance in use, and where it came from:
  /// "option" (--tol), "default" or "extent" (the drawing's extent).
  double tolerance = 0.0;
  const char* toleranceFrom = "default";
  /// The gap size in use (0: no bridges).
  double gap = 0.0;
  /// The bridges the graph added, in its order.
  std::vector<BridgeOut> bridges;
  /// The source of each edge of the polygons the walks made (edges of the
  /// extra polygons of a normal-style hatch have none).
  std::map<const qel::CCoedge*, EdgeSource> edgeSources;
  /// Curves left out because their layer was not asked for.
  long curvesOnOtherLayers = 0;
  /// All and outer modes: every free end of the drawing.
  std::vector<FreeEndOut> freeEnds;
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
  /// Of the curves refused, the lines not longer than the tolerance, and
  /// the length of the shortest of them.
  long shortLinesDropped = 0;
  double shortestDroppedLine = 0.0;
};

}  // namespace qel_regions
