#pragma once
#include "drawing.h"
#include "options.h"
#include "progress.h"
#include "region_result.h"

namespace qel_regions {

/// Builds a search graph from the drawing's curves (clones: the drawing
/// keeps its own), runs the search the options ask for and fills `result`
/// with the polygons found, which it then owns.
void FindRegions(const Drawing& drawing, const Options& options, RegionResult& result, Progress& progress);

}  // namespace qel_regions
