#pragma once
// Scenarios kept as text: a drawing in the command-line tool's curve format
// and, beside it, the search to run and what it must give.  The format is
// described in tests/fixtures/README.md.
#include <ostream>
#include <string>
#include <vector>

#include "qel/kernel/curve2d.h"
#include "qel/kernel/vec2.h"

namespace qel_test {

/// One curve of the drawing: kind 'L', 'A', 'C' or 'E' and its numbers, as
/// the tool's text reader takes them.
struct FixtureCurve {
  char kind;
  double v[7];
};

/// The kernel curve of a record, made as the tool's text reader makes it.
qel::CCurve2d* MakeFixtureCurve(const FixtureCurve& c);

enum class FixtureSearch { kAllRegions, kOuterBoundaries, kPick };

/// A region of the all-regions search: its outer loop's area and the areas
/// of its holes (positive).
struct ExpectedRegion {
  double outer;
  std::vector<double> holes;
};

/// A boundary of the outer search, in record order: its loop's area and,
/// where the scenario pins it down, the pieces of its kept piece list.
struct ExpectedBoundary {
  double area;
  int pieces;  // kAnyCount: not checked
};

/// A loop of the picked region, in loop order: its coedges and signed area.
struct ExpectedLoop {
  int coedges;  // kAnyCount: not checked
  double area;
};

/// A count a scenario leaves open.
constexpr int kAnyCount = -1;
/// Allowed deviation of an area when the scenario names none.
constexpr double kDefaultAreaDeviation = 1e-6;

struct FixtureCase {
  std::string name;   ///< `<area>_<Case>`: the folder the file lies in, and the case
  std::string where;  ///< file and line of the case, for messages
  std::string error;  ///< set when the file could not be read; the case then fails with it

  std::vector<FixtureCurve> curves;
  bool hasTolerance = false;
  double tolerance = 0.0;  ///< the graph's distEpsilon, when hasTolerance
  double deviation = kDefaultAreaDeviation;
  double gap = 0.0;  ///< the graph's gap size (0: no bridges)

  FixtureSearch search = FixtureSearch::kAllRegions;
  qel::CVec2<double> pick;

  int regions = kAnyCount;  ///< number of records (a pick: 1 found, 0 none)
  std::vector<ExpectedRegion> regionList;
  std::vector<ExpectedBoundary> boundaries;
  std::vector<ExpectedLoop> loops;
  int outerCurves = kAnyCount;  ///< curves still marked outer after the search
  /// How far the regions' areas may miss what the outer boundaries enclose,
  /// in tolerances squared, beyond a relative 1e-9.
  double tilingSlack = 0.0;
  /// When not 0: consecutive edges of every loop the search gives meet
  /// within this many tolerances.
  double joints = 0.0;
};

/// The cases of one fixture file; `area` names the folder it lies in.  A
/// file that cannot be read gives one case carrying the error.
std::vector<FixtureCase> ReadFixtureFile(const std::string& path, const std::string& area);

/// The cases of every `.txt` file in the folders under `dir`, in path
/// order.  A missing or empty folder, and two cases of one name, give a
/// case carrying the error.
std::vector<FixtureCase> ReadFixtureFolder(const std::string& dir);

inline void PrintTo(const FixtureCase& c, std::ostream* os) { *os << c.name << " (" << c.where << ")"; }

}  // namespace qel_test
