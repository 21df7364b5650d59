/*
 * Turns the command line into an Options value and holds the help text. ParseOptions walks the
 * arguments once, left to right, and stops at the first fault with a message in error, leaving the
 * options partly filled. Numbers are checked for range as soon as they are read. Conditions that
 * depend on several arguments, such as a missing drawing, wait until the loop has ended, so that
 * the options may come in any order.
 */
#include "options.h"

#include <algorithm>

#include <cmath>
#include <cstdio>

#include "drawing.h"
#include "number_parse.h"
#include "qel/kernel/constants.h"

namespace qel_regions {

namespace {

std::string Short(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// Writes p only when both halves parse and lie in range. Blanks around either number are accepted
// because ParseDouble trims them, so "1, 2" is a valid pick.
bool ParsePick(const std::string& text, qel::CVec2<double>& p, std::string& error) {
  const size_t comma = text.find(',');
  double x = 0.0, y = 0.0;
  // The split is at the first comma, so "1,2,3" leaves "2,3" for y, which ParseDouble refuses. The
  // test for npos must come first: without a comma, comma + 1 would wrap round to 0.
  if (comma == std::string::npos || !ParseDouble(std::string_view(text).substr(0, comma), x) ||
      !ParseDouble(std::string_view(text).substr(comma + 1), y)) {
    error = "--pick expects X,Y (two numbers and a comma), got '" + text + "'";
    return false;
  }
  // ParseDouble lets "inf" and "nan" through as numbers, so they have to be stopped here, with a
  // message about the range.
  if (NumberProblem(x) || NumberProblem(y)) {
    error = "--pick " + text + " is out of range: coordinates must be finite and within " +
            Short(kMaxCoordinate);
    return false;
  }
  p = qel::CVec2<double>(x, y);
  return true;
}

}  // namespace

// The defaults are typed into the text by hand: "0.001" must be kept in step with
// kDefaultTolerance, and the default island style with Options::islands.
std::string UsageText() {
  return "usage: qel-regions DRAWING [--all | --pick X,Y ... | --outer] [--tol EPS] [--gap G] [--layers A,B]\n"
         "                   [--islands S] [--svg FILE] [--dxf FILE [--dxf-boundaries]]\n"
         "\n"
         "Finds the closed regions of a drawing and writes them as JSON on standard output.\n"
         "\n"
         "DRAWING is an ASCII DXF file (model space: LINE, ARC, CIRCLE, ELLIPSE, LWPOLYLINE,\n"
         "POLYLINE, INSERT; other entities are counted as skipped) or a plain text file with\n"
         "one curve per line:\n"
         "  L x1 y1 x2 y2               line\n"
         "  A cx cy r a0 a1             arc, anticlockwise, angles in degrees\n"
         "  C cx cy r                   circle\n"
         "  E cx cy mx my ratio p0 p1   elliptic arc, anticlockwise, params in radians\n"
         "  # comment\n"
         "\n"
         "  --all        every smallest region with its holes (the default)\n"
         "  --pick X,Y   the smallest region around the point; may be repeated\n"
         "  --islands S  with --pick: outer (islands are holes, the default), normal\n"
         "               (nested islands alternate, filled even-odd) or ignore (no holes)\n"
         "  --outer      the outer boundary of each connected group of curves\n"
         "  --tol EPS    distance below which points count as one (default 0.001)\n"
         "  --layers A,B search only the curves on these layers (the boundary set)\n"
         "  --gap G      bridge gaps up to G between curve ends, or from an end to a curve\n"
         "               (default 0: none); at least the tolerance\n"
         "  --svg FILE   also draw the input and the regions into FILE\n"
         "  --dxf FILE   also write the regions into FILE as a DXF drawing (AC1015): each\n"
         "               region a solid HATCH with true lines, arcs and elliptic arcs, on\n"
         "               the layer qel-all, qel-pick or qel-outer\n"
         "  --dxf-boundaries\n"
         "               with --dxf, each loop also as a closed LWPOLYLINE on that layer,\n"
         "               arcs as bulges, elliptic arcs as chords within the tolerance\n"
         "  --help       this text\n"
         "\n"
         "JSON angles and ellipse parameters are in radians.\n"
         "Exit status: 0 done, 1 the drawing could not be read, 2 bad command line,\n"
         "3 the SVG or DXF file could not be written, 4 a pick found no region (the\n"
         "JSON is still written, with where the region leaks), 5 an internal error.\n";
}

bool ParseOptions(int argc, const char* const* argv, Options& options, std::string& error) {
  options = Options();
  bool modeGiven = false;
  // Repeating the same mode is allowed, which several --pick options need; a different one fails.
  // For "--pick 1,2 --outer" the message reads "--outer cannot be combined with --pick".
  auto setMode = [&](SearchMode mode, const std::string& name) {
    if (modeGiven && options.mode != mode) {
      error = name + " cannot be combined with --" + ModeName(options.mode);
      return false;
    }
    modeGiven = true;
    options.mode = mode;
    return true;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the next argument and moves i past it, so that the loop does not read it again as an
    // option. The value may start with a dash, as in "--pick -5,3".
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = arg + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "--help" || arg == "-h") {
      // Returns before the check for a drawing, so options.drawing may be empty: a caller has to
      // look at help first. A fault in an earlier argument still wins.
      options.help = true;
      return true;
    } else if (arg == "--all") {
      if (!setMode(SearchMode::kAll, arg)) return false;
    } else if (arg == "--outer") {
      if (!setMode(SearchMode::kOuter, arg)) return false;
    } else if (arg == "--pick") {
      qel::CVec2<double> p;
      if (!value(v) || !setMode(SearchMode::kPick, arg) || !ParsePick(v, p, error)) return false;
      options.picks.push_back(p);
    } else if (arg == "--tol") {
      double eps = 0.0;
      if (!value(v)) return false;
      if (!ParseDouble(v, eps)) {
        error = "--tol expects a number, got '" + v + "'";
        return false;
      }
      // Written as a negated range so that nan, which fails both comparisons, is refused too.
      if (!(eps >= qel::g_DistEpsilon && eps <= kMaxTolerance)) {
        error = "--tol " + v + " is out of range: it must lie between " + Short(qel::g_DistEpsilon) + " and " +
                Short(kMaxTolerance);
        return false;
      }
      options.toleranceSet = true;
      options.tolerance = eps;
    } else if (arg == "--islands") {
      if (!value(v)) return false;
      if (v != "outer" && v != "normal" && v != "ignore") {
        error = "--islands expects outer, normal or ignore, got '" + v + "'";
        return false;
      }
      options.islands = v;
    } else if (arg == "--layers") {
      if (!value(v)) return false;
      // Capping the search result at v.size() makes the last name end like the others, and from
      // then becomes size + 1, which ends the loop. Empty names are skipped: "A,,B" gives A and B.
      // Names are kept as typed, blanks included, and a second --layers adds to the first.
      for (size_t from = 0; from <= v.size();) {
        const size_t comma = std::min(v.find(',', from), v.size());
        if (comma > from) options.layers.push_back(v.substr(from, comma - from));
        from = comma + 1;
      }
      if (options.layers.empty()) {
        error = "--layers needs at least one layer name";
        return false;
      }
    } else if (arg == "--gap") {
      double gap = 0.0;
      if (!value(v)) return false;
      if (!ParseDouble(v, gap)) {
        error = "--gap expects a number, got '" + v + "'";
        return false;
      }
      if (!(gap >= 0.0 && gap <= kMaxTolerance)) {
        error = "--gap " + v + " is out of range: it must lie between 0 and " + Short(kMaxTolerance);
        return false;
      }
      options.gap = gap;
    } else if (arg == "--svg" || arg == "--dxf") {
      if (!value(v)) return false;
      if (v.empty()) {
        error = arg + " needs a file name";
        return false;
      }
      (arg == "--svg" ? options.svgPath : options.dxfPath) = v;
    } else if (arg == "--dxf-boundaries") {
      options.dxfBoundaries = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      // A lone "-" has size 1 and does not come here; it is taken as the name of the drawing.
      error = "unknown option '" + arg + "'";
      return false;
    } else if (!options.drawing.empty()) {
      error = "only one drawing may be given (got '" + options.drawing + "' and '" + arg + "')";
      return false;
    } else {
      options.drawing = arg;
    }
  }
  if (options.drawing.empty()) {
    error = "no drawing given";
    return false;
  }
  // Checked after the loop so that --dxf-boundaries may stand before --dxf.
  if (options.dxfBoundaries && options.dxfPath.empty()) {
    error = "--dxf-boundaries needs --dxf FILE";
    return false;
  }
  return true;
}

}  // namespace qel_regions
