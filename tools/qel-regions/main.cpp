// qel-regions: the closed regions of a drawing, as JSON and as a picture.
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <new>
#include <string>

#include "qel/kernel/constants.h"

#include "drawing.h"
#include "drawing_file.h"
#include "dxf_writer.h"
#include "json_writer.h"
#include "options.h"
#include "progress.h"
#include "region_result.h"
#include "region_search.h"
#include "svg_writer.h"

using namespace qel_regions;

namespace {

// The process exit status. A failed pick has a value of its own because the output is still
// written in that case, unlike after a bad drawing or command line.
enum ExitCode { kOk = 0, kBadDrawing = 1, kBadCommandLine = 2, kBadOutput = 3, kPickFoundNothing = 4, kInternal = 5 };

// Three significant digits for messages: 0.00123456 becomes 0.00123.
std::string ShortNumber(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3g", v);
  return text;
}

// The leaks of a failed pick named on standard error; the JSON has them all.
constexpr size_t kLeaksTold = 3;

// Parses, reads, searches, then writes JSON, SVG and DXF in that order, stopping at the first
// output that fails. Messages go to standard error, leaving standard output to the JSON alone so
// that it can be piped.
int Run(int argc, char** argv) {
  Options options;
  std::string error;
  if (!ParseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "qel-regions: %s\nTry 'qel-regions --help'.\n", error.c_str());
    return kBadCommandLine;
  }
  if (options.help) {
    std::fputs(UsageText().c_str(), stdout);
    return kOk;
  }

  Progress progress;
  progress.Status("reading " + options.drawing + "...");
  Drawing drawing;
  ReadError readError;
  // A tolerance of 0 tells the reader that none was given on the command line.
  if (!ReadDrawingFile(options.drawing, drawing, readError, options.toleranceSet ? options.tolerance : 0.0)) {
    progress.Done();
    std::fprintf(stderr, "qel-regions: %s: %s\n", options.drawing.c_str(), readError.Text().c_str());
    return kBadDrawing;
  }
  progress.Done();
  for (const std::string& w : drawing.Warnings()) {
    std::fprintf(stderr, "qel-regions: warning: %s: %s\n", options.drawing.c_str(), w.c_str());
  }

  RegionResult result;
  FindRegions(drawing, options, result, progress);
  if (!result.complete) {
    std::fprintf(stderr, "qel-regions: warning: %s: the search stopped at its work bound; the result is partial\n",
                 options.drawing.c_str());
  }

  const double curves = static_cast<double>(drawing.Curves().size());
  if (result.shortLinesDropped > 0 && result.shortLinesDropped > kDroppedLinesWarnShare * curves) {
    // Half the shortest one's length keeps them all, if the kernel can go that low.
    const double keeping = result.shortestDroppedLine / 2.0;
    // With a shortest dropped line of 0.004 the advice is --tol 0.002. If the halved length falls
    // below the kernel's smallest distance, no setting can help and the message says so.
    std::string advice = keeping >= qel::g_DistEpsilon ? "; --tol " + ShortNumber(keeping) + " keeps them"
                                                       : "; they are too short for any tolerance";
    std::fprintf(stderr, "qel-regions: warning: %s: %ld of %.0f curves are lines not longer than the tolerance %g and were dropped%s\n",
                 options.drawing.c_str(), result.shortLinesDropped, curves, result.tolerance, advice.c_str());
  }

  // Remembered instead of returned at once, so that the other picks are reported and all outputs
  // written first.
  bool pickFailed = false;
  for (const PickOutcome& pick : result.picks) {
    if (pick.region >= 0) continue;
    pickFailed = true;
    std::string where;
    for (size_t k = 0; k < pick.leaks.size() && k < kLeaksTold; ++k) {
      const FreeEndOut& f = pick.leaks[k];
      char text[160];
      if (f.hasNearest) {
        std::snprintf(text, sizeof text, "%s(%g, %g) gap %g", k ? "; " : "", f.point.x, f.point.y, f.gap);
      } else {
        std::snprintf(text, sizeof text, "%s(%g, %g)", k ? "; " : "", f.point.x, f.point.y);
      }
      where += text;
    }
    std::fprintf(stderr, "qel-regions: %s: no closed region around (%g, %g)%s%s\n", options.drawing.c_str(),
                 pick.point.x, pick.point.y, where.empty() ? "" : "; it leaks at ", where.c_str());
  }

  WriteRegionsJson(std::cout, options.drawing, drawing, result);
  // Flushing before the test brings out errors, such as a full disk, that would otherwise stay
  // hidden in the buffer.
  std::cout.flush();
  if (!std::cout) {
    std::fprintf(stderr, "qel-regions: cannot write to standard output\n");
    return kBadOutput;
  }

  if (!options.svgPath.empty()) {
    // Binary mode keeps line ends as plain newlines on Windows too.
    std::ofstream svg(options.svgPath, std::ios::binary);
    if (svg) WriteRegionsSvg(svg, drawing, result);
    // Closing flushes what is left and sets the fail state on error, and a failed open leaves it
    // set as well, so the single test below covers opening, writing and closing.
    svg.close();
    if (!svg) {
      std::fprintf(stderr, "qel-regions: cannot write '%s'\n", options.svgPath.c_str());
      return kBadOutput;
    }
  }
  if (!options.dxfPath.empty()) {
    std::ofstream dxf(options.dxfPath, std::ios::binary);
    if (dxf) WriteRegionsDxf(dxf, result, options.dxfBoundaries);
    dxf.close();
    if (!dxf) {
      std::fprintf(stderr, "qel-regions: cannot write '%s'\n", options.dxfPath.c_str());
      return kBadOutput;
    }
  }
  // Reached only when every requested output was written, so a write error takes precedence over a
  // failed pick.
  return pickFailed ? kPickFoundNothing : kOk;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "qel-regions: out of memory\n");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "qel-regions: internal error: %s\n", e.what());
  }
  return kInternal;
}
