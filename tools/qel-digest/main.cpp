// qel-digest: a fingerprint of the regions a build finds in a drawing, so
// that two builds can be compared line by line (see scripts/digest_all.sh).
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "named_drawing.h"
#include "qel/kernel/polygon.h"
#include "qel/search_graph.h"
#include "qel/search_polygon.h"
#include "region_digest.h"

namespace {

// Turns the command line into one drawing, then searches it twice, each time on a fresh graph
// filled with clones of the drawing's curves. Each pass follows the same order: fill, search,
// digest the polygons, append to the result line, free the polygons. The drawing is the only
// geometry the passes share, so neither can disturb the other's input. The exit code is 0 on
// success, 1 when the drawing can't be loaded and 2 for bad arguments.
const char* kUsage =
    "usage: qel-digest DRAWING [--seed S] [--tol EPS] [--list]\n"
    "\n"
    "Runs the all-regions and the outer boundary search on DRAWING, each on a graph of its\n"
    "own, and prints one line: the drawing, its curve count, the SHA-1 of every region\n"
    "(loops, coedges, their geometry and order, to full precision) and the region count,\n"
    "then the same of the outer boundaries.\n"
    "\n"
    "DRAWING is a DXF or text drawing file, or one of the benchmark drawings by name:\n"
    "grid-K, segments-N, circles-N, floorplan-N, mix-N (--seed S, 0 for its default).\n"
    "  --tol EPS   the graph's tolerance (default 0.001)\n"
    "  --list      write the hashed text too, before the line\n";

// A null tol keeps the graph's own tolerance. A given one is set before the first curve goes in,
// so that all curves are added under the same value.
void Fill(qel::CSearchGraph& graph, const qel_regions::Drawing& drawing, const double* tol) {
  if (tol) graph.SetDistEpsilon(*tol);
  // The graph may cut what it is handed; the drawing keeps its own curves.
  for (qel::CCurve2d* c : drawing.Curves()) graph.AddCurve(c->Clone(), false);
}

// Meaningful only after a search has run on the graph. Any status other than kComplete reads as
// "work-bound", and main still exits with 0 then.
const char* Status(const qel::CSearchGraph& graph) {
  return graph.GetSearchStatus() == qel::CSearchGraph::SearchStatus::kComplete ? "complete" : "work-bound";
}

}  // namespace

int main(int argc, char** argv) {
  std::string source;
  uint64_t seed = 0;
  double tol = 0.0;
  bool tolSet = false, list = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option that lacks its value fails this test and falls through to the usage error, as does
    // a second drawing name.
    if (arg == "--seed" && i + 1 < argc) {
      seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (arg == "--tol" && i + 1 < argc) {
      tol = std::strtod(argv[++i], nullptr);
      tolSet = true;
    } else if (arg == "--list") {
      list = true;
    } else if (arg == "--help") {
      std::cout << kUsage;
      return 0;
    } else if (source.empty() && arg[0] != '-') {
      source = arg;
    } else {
      std::cerr << kUsage;
      return 2;
    }
  }
  if (source.empty()) {
    std::cerr << kUsage;
    return 2;
  }
  qel_regions::Drawing drawing;
  std::string error;
  if (!qel_digest::LoadDrawing(source, seed, drawing, error)) {
    std::cerr << "qel-digest: " << error << '\n';
    return 1;
  }

  // The seed is printed as given, so 0 stands for the default: grid-3 starts "grid-3 seed 0 curves
  // 6".
  std::string line = source + " seed " + std::to_string(seed) + " curves " + std::to_string(drawing.Curves().size());
  {
    qel::CSearchGraph graph;
    Fill(graph, drawing, tolSet ? &tol : nullptr);
    std::vector<qel::CSearchPolygon> records;
    graph.SearchPolygons(records);
    std::vector<qel::CPolygon*> polygons;
    // These pointers are borrowed from the records, so the digest must be finished before the
    // records are freed below.
    for (const qel::CSearchPolygon& r : records) polygons.push_back(r.polygon);
    qel_digest::RegionDigest digest(list ? &std::cout : nullptr);
    digest.Section(std::string("all ") + Status(graph));
    digest.AddPolygons(polygons);
    line += " all " + digest.HexDigest() + " " + Status(graph) + " regions " + std::to_string(records.size());
    for (qel::CSearchPolygon& r : records) r.Free();
  }
  {
    qel::CSearchGraph graph;
    Fill(graph, drawing, tolSet ? &tol : nullptr);
    std::vector<qel::CPolygon*> polygons;
    graph.SearchOutPolygons(polygons);
    qel_digest::RegionDigest digest(list ? &std::cout : nullptr);
    digest.Section(std::string("outer ") + Status(graph));
    digest.AddPolygons(polygons);
    line += " outer " + digest.HexDigest() + " " + Status(graph) + " boundaries " + std::to_string(polygons.size());
    for (qel::CPolygon* p : polygons) {
      // Null entries are skipped here but still count in the number of boundaries printed.
      if (p) p->Free();
    }
  }
  std::cout << line << '\n';
  return 0;
}
