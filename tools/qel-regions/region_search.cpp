/*
 * Copies the drawing's curves into a search graph, runs one of three searches on it and fills a
 * RegionResult with the polygons and facts about them. FindRegions sets tolerance and gap before
 * it adds the curves, and looks up free ends and edge sources only after the search, since both
 * lookups go through the polygons found. The graph is local to the call, so whatever the writers
 * need from it has to be copied into the result first.
 */
#include "region_search.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <cctype>
#include <map>
#include <vector>

#include "qel/kernel/coedge.h"
#include "qel/kernel/constants.h"
#include "qel/kernel/curve2d.h"
#include "qel/search_graph.h"
#include "qel/search_polygon.h"

namespace qel_regions {
namespace {

// How far the tool looks for the other side of a gap: a tenth of the
// drawing's extent, and at least the gap size.
double GapSearchRadius(qel::CSearchGraph& graph, const Options& options) {
  // For a box of 200 by 50 and a gap of 3 the radius is max(3, 20) = 20.
  const qel::CBox2<double> b = graph.GetBoundingBox();
  return std::max(options.gap, std::max(b.maxX - b.minX, b.maxY - b.minY) / 10.0);
}

FreeEndOut Out(const qel::FreeEnd& f) {
  FreeEndOut o;
  o.point = f.point;
  o.hasNearest = f.nearestCurve != nullptr;
  o.nearest = f.nearestPoint;
  o.gap = f.gap;
  o.bridged = f.bridged;
  return o;
}

// Free ends inside a region found are spurs or dangling curves there.
void ListFreeEnds(qel::CSearchGraph& graph, const Options& options, RegionResult& result) {
  // The regions' boxes first: most regions lie nowhere near a free end.
  std::vector<qel::CBox2<double>> boxes;
  if (result.mode == SearchMode::kAll) {
    // One box for each polygon, null or not, so that boxes[i] and result.polygons[i] stay matched.
    // In outer mode the list stays empty and no end is marked as a spur.
    for (const qel::CPolygon* p : result.polygons) boxes.push_back(p ? p->Box() : qel::CBox2<double>());
  }
  for (const qel::FreeEnd& f : graph.GetFreeEnds(GapSearchRadius(graph, options))) {
    FreeEndOut o = Out(f);
    for (std::size_t i = 0; i < boxes.size() && !o.spur; ++i) {
      const qel::CBox2<double>& b = boxes[i];
      // A cheap box test first; the exact containment test runs only for the boxes that hold the
      // point, and the loop stops at the first region that does.
      if (f.point.x < b.minX || f.point.x > b.maxX || f.point.y < b.minY || f.point.y > b.maxY) continue;
      o.spur = graph.PolygonContainPoint(result.polygons[i], f.point);
    }
    result.freeEnds.push_back(o);
  }
}

// The tolerance of the search: --tol when given, else the default lowered
// for a small drawing.
double Tolerance(const Drawing& drawing, const Options& options, const char*& from) {
  if (options.toleranceSet) {
    from = "option";
    return options.tolerance;
  }
  from = "default";
  // The box is that of the whole drawing, so --layers does not change the default tolerance.
  const qel::CBox2<double> b = drawing.Box();
  const double extent = std::max(b.maxX - b.minX, b.maxY - b.minY);
  const double share = extent * kToleranceShareOfExtent;
  // An extent of 100 gives a share of 1e-4, which is below 1e-3 and is used; from an extent of
  // 1000 upwards the default stands. A share that is zero, negative or not finite also falls back
  // on the default.
  if (std::isfinite(share) && share > 0.0 && share < kDefaultTolerance) {
    from = "extent";
    return std::max(share, qel::g_DistEpsilon);
  }
  return kDefaultTolerance;
}

bool SameLayer(const std::string& a, const std::string& b) {
  // The sizes are compared first because std::equal would otherwise read past the end of a shorter
  // b. The casts matter too: toupper is undefined for negative char values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

bool OnAskedLayer(const std::string& layer, const std::vector<std::string>& asked) {
  return asked.empty() || std::any_of(asked.begin(), asked.end(), [&](const std::string& a) { return SameLayer(a, layer); });
}

// What each edge of the walked polygons came from, read from the graph
// before it goes.
void NoteEdgeSources(qel::CSearchGraph& graph, RegionResult& result) {
  const std::map<qel::CCoedge*, qel::CGraphCurve*>& map = *graph.GetResultPolyCoedgeMap();
  for (qel::CPolygon* p : result.polygons) {
    for (int i = 0; p && i < p->LoopCount(); ++i) {
      qel::CLoop* loop = p->GetLoop(i);
      for (int k = 0; loop && k < loop->CoedgeCount(); ++k) {
        qel::CCoedge* ce = loop->GetCoedge(k);
        const auto entry = map.find(ce);
        // An edge the graph has no record of gets no entry at all; one with a record but no tag
        // gets an entry whose curve stays -1.
        if (entry == map.end()) continue;
        EdgeSource source;
        source.bridge = entry->second->GetIsBridge();
        const std::vector<int64_t> tags = graph.GetCoedgeTags(ce);
        // When an edge carries several tags, only the first is kept as its source.
        if (!tags.empty()) source.curve = static_cast<long>(tags.front());
        result.edgeSources[ce] = source;
      }
    }
  }
}

void NoteStatus(const qel::CSearchGraph& graph, RegionResult& result) {
  // The flag is only ever lowered, so one search that stopped early marks the whole result, even
  // when later picks complete.
  if (graph.GetSearchStatus() != qel::CSearchGraph::SearchStatus::kComplete) result.complete = false;
}

}  // namespace

// Expects a fresh result: the lists are appended to, and the plain pick search stores indexes that
// are right only if result.polygons was empty at the start.
void FindRegions(const Drawing& drawing, const Options& options, RegionResult& result, Progress& progress) {
  qel::CSearchGraph graph;
  graph.SetDistEpsilon(Tolerance(drawing, options, result.toleranceFrom));
  result.mode = options.mode;
  // Read back from the graph, so that the report and the short-line test below use the value it
  // really holds.
  result.tolerance = graph.GetDistEpsilon();
  graph.SetGapTolerance(options.gap);

  // The graph may cut what it is handed; the drawing keeps its originals
  // for the picture.  One batch, so that the crossings are computed in
  // parallel.
  // Each curve is tagged with its index in the drawing, which names its
  // source in the results.
  const auto& all = drawing.Curves();
  // These three lists run in step, one entry for each curve kept, while a tag holds the index in
  // the drawing. If layer filtering drops curve 0, then curves[0] is drawing curve 1 and its tag
  // is 1.
  std::vector<const qel::CCurve2d*> curves;
  std::vector<qel::CCurve2d*> clones;
  std::vector<int64_t> tags;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (!OnAskedLayer(drawing.Sources()[i].layer, options.layers)) {
      ++result.curvesOnOtherLayers;
      continue;
    }
    curves.push_back(all[i]);
    clones.push_back(all[i]->Clone());
    tags.push_back(static_cast<int64_t>(i));
  }
  progress.Status("adding curves...");
  // Set before the curves are added and searched, because NoteEdgeSources reads the graph's edge
  // map at the end.
  graph.fillCoedgeMap = true;
  const std::vector<qel::CGraphCurve*> added = graph.AddCurves(clones, false, tags);
  // The answer is matched to curves by position; a null entry is a curve the graph refused.
  for (std::size_t i = 0; i < added.size(); ++i) {
    if (added[i]) {
      ++result.curvesAdded;
      continue;
    }
    ++result.curvesRejected;
    const qel::CCurve2d* c = curves[i];
    if (c->Type() == qel::kCurveLine) {
      const double length = (c->EndPoint() - c->StartPoint()).Length();
      if (length <= result.tolerance && std::isfinite(length)) {
        // The count is tested first because shortestDroppedLine starts at 0, and no length would
        // ever be less than that.
        if (result.shortLinesDropped == 0 || length < result.shortestDroppedLine) result.shortestDroppedLine = length;
        ++result.shortLinesDropped;
      }
    }
  }

  if (options.gap > 0.0) {
    progress.Status("bridging gaps...");
    // The fields are filled by position, so this list must follow the order of the members of
    // BridgeOut.
    for (const qel::GapBridge& b : graph.GetBridges()) result.bridges.push_back({b.from, b.to, b.width, b.toFreeEnd});
  }
  // A gap below the tolerance is reported as the tolerance: 0.0005 with a tolerance of 0.001
  // becomes 0.001. Zero stays zero and means no bridges.
  result.gap = graph.GetGapTolerance() > 0.0 ? std::max(graph.GetGapTolerance(), graph.GetDistEpsilon()) : 0.0;

  switch (options.mode) {
    case SearchMode::kAll: {
      progress.Status("searching all regions...");
      // The callback captures nothing, so the progress object travels through the user pointer;
      // the callback is removed once the search is over.
      graph.SetProgressCallback(
          [](double share, void* user) { static_cast<Progress*>(user)->Fraction("searching all regions", share); },
          &progress);
      std::vector<qel::CSearchPolygon> records;
      graph.SearchPolygons(records);
      graph.SetProgressCallback(nullptr, nullptr);
      NoteStatus(graph, result);
      for (qel::CSearchPolygon& rec : records) {
        if (rec.polygon) result.polygons.push_back(rec.polygon);
        rec.Clear();
      }
      break;
    }
    case SearchMode::kOuter: {
      progress.Status("searching outer boundaries...");
      graph.SearchOutPolygons(result.polygons);
      NoteStatus(graph, result);
      break;
    }
    case SearchMode::kPick: {
      // One call for all picks: a point inside a region already found
      // costs no walk, and each region is listed once.
      progress.Status("searching around " + std::to_string(options.picks.size()) + " picks...");
      std::vector<qel::CSearchPolygon> records;
      std::vector<int> regionOf;
      if (options.islands != "outer") {
        const auto style = options.islands == "normal" ? qel::CSearchGraph::IslandStyle::kNormal
                                                       : qel::CSearchGraph::IslandStyle::kIgnore;
        // Each pick is searched on its own here and adds its own hatch to the result.
        for (std::size_t i = 0; i < options.picks.size(); ++i) {
          std::vector<qel::CPolygon*> hatch;
          PickOutcome outcome;
          outcome.point = options.picks[i];
          if (graph.SearchHatch(outcome.point, style, hatch)) {
            // The size before the hatch is added is the index of its first polygon. With 3
            // polygons present and a hatch of 2, region is 3 and hatch is {3, 4}.
            outcome.region = static_cast<int>(result.polygons.size());
            for (qel::CPolygon* p : hatch) {
              outcome.hatch.push_back(static_cast<int>(result.polygons.size()));
              result.polygons.push_back(p);
            }
          } else {
            for (const qel::FreeEnd& f : graph.GetLeaks(outcome.point, GapSearchRadius(graph, options))) {
              outcome.leaks.push_back(Out(f));
            }
          }
          NoteStatus(graph, result);
          result.picks.push_back(outcome);
        }
        break;
      }
      graph.SearchPickRegions(options.picks, records, regionOf);
      NoteStatus(graph, result);
      for (qel::CSearchPolygon& rec : records) {
        // Every record is added, even one without a polygon, unlike in the all mode: regionOf
        // holds positions in records, and skipping one would shift the indexes after it.
        result.polygons.push_back(rec.polygon);
        rec.Clear();
      }
      for (std::size_t i = 0; i < options.picks.size(); ++i) {
        PickOutcome outcome;
        outcome.point = options.picks[i];
        outcome.region = regionOf[i];
        // A negative index means that no region was found, and only then is the graph asked for
        // leaks.
        if (outcome.region < 0) {
          for (const qel::FreeEnd& f : graph.GetLeaks(outcome.point, GapSearchRadius(graph, options))) {
            outcome.leaks.push_back(Out(f));
          }
        }
        result.picks.push_back(outcome);
      }
      break;
    }
  }
  // Pick mode has listed its leaks pick by pick, so the free ends of the whole drawing are left
  // out there.
  if (options.mode != SearchMode::kPick) ListFreeEnds(graph, options, result);
  NoteEdgeSources(graph, result);
  progress.Done();
}

}  // namespace qel_regions
