// qel_check_drawing DRAWING [TOLERANCE [X Y]...]: reads a drawing in the text
// format, runs the all-regions search, the outer search and the all-regions
// search again, then picks a region at each "# pick X Y" line of the drawing
// and at each X Y given, and prints the first property the results break, or
// "ok".  Exit 1 on a fault.  A "# search" line runs an all-regions search (and
// checks it) on the curves above it before the curves below are added, so a
// fault that needs an earlier search on part of the drawing can be kept.  With fuzz/reduce_drawing.py it turns a fuzz
// finding (its "drawing now" part, with the pick of its program) into a small
// drawing that fails the same way.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "qel/search_graph.h"
#include "qel/search_polygon.h"
#include "region_checks.h"
#include "text_reader.h"

namespace {

struct Run {
  std::string fault;
  qel_fuzz::Totals totals;
  size_t count = 0;
};

Run Search(qel::CSearchGraph& g, bool all, double tol) {
  Run run;
  std::vector<qel::CPolygon*> found;
  if (all) {
    g.SearchPolygons(found);
  } else {
    g.SearchOutPolygons(found);
  }
  run.count = found.size();
  run.fault = qel_fuzz::CheckPolygons(found, all, tol, 2.0 * tol, run.totals);
  std::string report;
  if (run.fault.empty() && !g.Validate(&report)) run.fault = "graph invalid: " + report;
  if (run.fault.empty() && g.GetSearchStatus() != qel::CSearchGraph::SearchStatus::kComplete) {
    run.fault = "stopped at its work bound";
  }
  for (qel::CPolygon*& p : found) g.FreePolygon(p);
  if (!run.fault.empty()) run.fault = std::string(all ? "all: " : "outer: ") + run.fault;
  return run;
}

// Two all-regions searches of one graph agree, as the fuzz target judges it.
bool SameResults(const Run& a, const Run& b) {
  return a.count == b.count && qel_fuzz::AreasAgree(a.totals.area, b.totals.area, a.totals.boxArea, 0.0);
}

// The single-pick search at `pt`, checked as the graph fuzz target does.
std::string Pick(qel::CSearchGraph& g, const qel::CVec2<double>& pt, double tol) {
  qel::CSearchPolygon rec;
  const bool ok = g.SearchPolygon(pt, rec);
  std::string fault;
  if (ok != (rec.polygon != nullptr)) fault = ok ? "found, without a polygon" : "not found, with a polygon";
  if (fault.empty() && rec.polygon) fault = qel_fuzz::CheckPick(rec.polygon, pt, tol, 2.0 * tol);
  rec.Free();
  std::string report;
  if (fault.empty() && !g.Validate(&report)) fault = "graph invalid: " + report;
  if (fault.empty() && g.GetSearchStatus() != qel::CSearchGraph::SearchStatus::kComplete) {
    fault = "stopped at its work bound";
  }
  return fault.empty() ? fault : "pick: " + fault;
}

// The drawing cut at its "# search" lines: the curves of each part are added
// and searched before the next part's.
std::vector<std::string> PartsOf(const std::string& text) {
  std::vector<std::string> parts(1);
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    char word[8] = {};
    if (std::sscanf(line.c_str(), " # %7s", word) == 1 && std::string(word) == "search") {
      parts.emplace_back();
    } else {
      parts.back() += line + '\n';
    }
  }
  return parts;
}

// The "# pick X Y" lines of a drawing, which the curve reader skips.
std::vector<qel::CVec2<double>> PicksOf(const std::string& text) {
  std::vector<qel::CVec2<double>> picks;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    double x = 0.0, y = 0.0;
    if (std::sscanf(line.c_str(), " # pick %lf %lf", &x, &y) == 2) picks.emplace_back(x, y);
  }
  return picks;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: qel_check_drawing DRAWING [TOLERANCE [X Y]...]\n");
    return 2;
  }
  std::ifstream file(argv[1]);
  std::stringstream text;
  text << file.rdbuf();
  const double tol = argc > 2 ? std::atof(argv[2]) : qel::CSearchGraph().GetDistEpsilon();
  const std::vector<std::string> parts = PartsOf(text.str());
  std::vector<qel_regions::Drawing> drawings(parts.size());
  for (size_t i = 0; i < parts.size(); ++i) {
    qel_regions::ReadError error;
    if (!file || !qel_regions::ReadCurveText(parts[i], drawings[i], error)) {
      std::fprintf(stderr, "qel_check_drawing: cannot read %s\n", argv[1]);
      return 2;
    }
  }
  std::vector<qel::CVec2<double>> picks = PicksOf(text.str());
  for (int i = 3; i + 1 < argc; i += 2) picks.emplace_back(std::atof(argv[i]), std::atof(argv[i + 1]));
  qel::CSearchGraph g;
  g.SetDistEpsilon(tol);
  Run last;
  bool lastHolds = false;  // no curve added since `last`
  char line[160];
  for (size_t i = 0; i < drawings.size(); ++i) {
    if (i > 0) {
      const Run early = Search(g, true, tol);
      std::string fault = early.fault;
      if (fault.empty() && lastHolds && !SameResults(early, last)) {
        std::snprintf(line, sizeof line, "searched again: %zu regions of area %.9g, before %zu of %.9g", early.count,
                      early.totals.area, last.count, last.totals.area);
        fault = line;
      }
      if (!fault.empty()) {
        std::printf("search %zu: %s\n", i, fault.c_str());
        return 1;
      }
      last = early;
      lastHolds = true;
    }
    for (qel::CCurve2d* c : drawings[i].Curves()) g.AddCurve(c, true);
    if (!drawings[i].Curves().empty()) lastHolds = false;
  }

  const Run all = Search(g, true, tol);
  const Run outer = all.fault.empty() ? Search(g, false, tol) : Run{};
  const Run again = outer.fault.empty() ? Search(g, true, tol) : Run{};
  std::string fault = !all.fault.empty() ? all.fault : !outer.fault.empty() ? outer.fault : again.fault;
  if (fault.empty() && lastHolds && !SameResults(all, last)) {
    std::snprintf(line, sizeof line, "searched again: %zu regions of area %.9g, before %zu of %.9g", all.count,
                  all.totals.area, last.count, last.totals.area);
    fault = line;
  }
  if (fault.empty() && !SameResults(again, all)) {
    std::snprintf(line, sizeof line, "searched again: %zu regions of area %.9g, before %zu of %.9g", again.count,
                  again.totals.area, all.count, all.totals.area);
    fault = line;
  }
  const double slack = tol * (all.totals.perimeter + outer.totals.perimeter);
  if (fault.empty() && !qel_fuzz::AreasAgree(all.totals.area, outer.totals.area,
                                             std::max(all.totals.boxArea, outer.totals.boxArea), slack)) {
    std::snprintf(line, sizeof line, "regions have net area %.9g, outer boundaries enclose %.9g", all.totals.area,
                  outer.totals.area);
    fault = line;
  }
  for (const qel::CVec2<double>& pt : picks) {
    if (fault.empty()) fault = Pick(g, pt, tol);
  }
  if (!fault.empty()) {
    std::printf("%s\n", fault.c_str());
    return 1;
  }
  std::printf("ok: %zu regions, %zu outer boundaries, %zu picks\n", all.count, outer.count, picks.size());
  return 0;
}
