#pragma once
#include <string>
#include <vector>

#include "qel/kernel/vec2.h"
#include "region_result.h"

namespace qel_regions {

/// Largest `--tol`, in drawing units: far beyond any useful value.  The
/// smallest is the kernel's own distance tolerance, below which a graph
/// tolerance means nothing.
constexpr double kMaxTolerance = 1e3;

/// Without `--tol`: this many drawing units, or this share of the
/// drawing's extent when that is smaller, so that a small drawing keeps its
/// detail; never below the kernel's own tolerance.
constexpr double kDefaultTolerance = 1e-3;
constexpr double kToleranceShareOfExtent = 1e-6;

/// Lines dropped as shorter than the tolerance are worth a warning when
/// they are more than this share of the curves.
constexpr double kDroppedLinesWarnShare = 0.01;

/// The command line of qel-regions.
struct Options {
  std::string drawing;
  SearchMode mode = SearchMode::kAll;
  std::vector<qel::CVec2<double>> picks;
  bool toleranceSet = false;
  double tolerance = 0.0;
  /// Pick mode: how the hatch treats islands ("outer", the default, "normal", "ignore").
  std::string islands = "outer";
  /// When not empty, only the curves on these layers (any letter case) are
  /// searched.
  std::vector<std::string> layers;
  /// Widest gap the graph bridges (0: none).
  double gap = 0.0;
  std::string svgPath;
  std::string dxfPath;
  /// With --dxf: each loop also as a closed polyline.
  bool dxfBoundaries = false;
  bool help = false;
};

/// Parses argv.  False, with a message, for an unknown option, a missing
/// or malformed value, a value out of range, two modes, or no drawing.
bool ParseOptions(int argc, const char* const* argv, Options& options, std::string& error);

/// The text of --help.
std::string UsageText();

}  // namespace qel_regions
