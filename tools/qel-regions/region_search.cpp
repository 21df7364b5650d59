#include "region_search.h"

#include <vector>

#include "qel/search_graph.h"
#include "qel/search_polygon.h"

namespace qel_regions {

void FindRegions(const Drawing& drawing, const Options& options, RegionResult& result, Progress& progress) {
  qel::CSearchGraph graph;
  if (options.toleranceSet) graph.SetDistEpsilon(options.tolerance);
  result.mode = options.mode;
  result.tolerance = graph.GetDistEpsilon();

  const auto& curves = drawing.Curves();
  const long total = static_cast<long>(curves.size());
  for (long i = 0; i < total; ++i) {
    progress.Count("adding curves", i + 1, total);
    // The graph may cut what it is handed; the drawing keeps its originals
    // for the picture.
    if (graph.AddCurve(curves[i]->Clone(), false)) {
      ++result.curvesAdded;
    } else {
      ++result.curvesRejected;
    }
  }

  switch (options.mode) {
    case SearchMode::kAll: {
      progress.Status("searching all regions...");
      std::vector<qel::CSearchPolygon> records;
      graph.SearchPolygons(records);
      for (qel::CSearchPolygon& rec : records) {
        if (rec.polygon) result.polygons.push_back(rec.polygon);
        rec.Clear();
      }
      break;
    }
    case SearchMode::kOuter: {
      progress.Status("searching outer boundaries...");
      graph.SearchOutPolygons(result.polygons);
      break;
    }
    case SearchMode::kPick: {
      const long picks = static_cast<long>(options.picks.size());
      for (long i = 0; i < picks; ++i) {
        progress.Count("searching around pick", i + 1, picks);
        PickOutcome outcome;
        outcome.point = options.picks[i];
        qel::CSearchPolygon rec;
        if (graph.SearchPolygon(outcome.point, rec) && rec.polygon) {
          outcome.region = static_cast<int>(result.polygons.size());
          result.polygons.push_back(rec.polygon);
        }
        rec.Clear();
        result.picks.push_back(outcome);
      }
      break;
    }
  }
  progress.Done();
}

}  // namespace qel_regions
