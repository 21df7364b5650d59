/*
 * Reads fixture text files into FixtureCase values and makes kernel curves from their drawing
 * lines. ReadFixtureFolder collects the .txt files and gives each to a FileReader, which splits a
 * line into words and picks the handler by the first of them. Curves and settings before the first
 * case gather in header_, and each case starts as a copy of it. Finish checks a case when the next
 * one begins or the file ends. A fault in a file's text or in the folder's layout comes back as a
 * FixtureCase with its error set, in place of what could not be used.
 */
#include "fixture_runner/fixture_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fixture_runner/fixture_expression.h"
#include "qel/kernel/arc2d.h"
#include "qel/kernel/constants.h"
#include "qel/kernel/ellip_arc2d.h"
#include "qel/kernel/line2d.h"

namespace qel_test {

qel::CCurve2d* MakeFixtureCurve(const FixtureCurve& c) {
  // Arc angles are written in degrees and passed on in radians: 90 becomes 90 * pi / 180 = pi / 2.
  constexpr double kDegree = qel::kPi / 180.0;
  const qel::CVec2<double> p(c.v[0], c.v[1]);
  switch (c.kind) {
    case 'L':
      return new qel::CLine2d(p, qel::CVec2<double>(c.v[2], c.v[3]));
    case 'A':
      return new qel::CArc2d(p, c.v[2], c.v[3] * kDegree, c.v[4] * kDegree, true);
    case 'C':
      return new qel::CArc2d(p, c.v[2]);
    // The reader admits one more letter, 'E', which ends up here. Its last two numbers are passed
    // on as written, without the conversion from degrees that an arc's angles get.
    default:
      return new qel::CEllipArc2d(p, qel::CVec2<double>(c.v[2], c.v[3]), c.v[4], c.v[5], c.v[6], true);
  }
}

namespace {

struct CurveKind {
  char letter;
  size_t numbers;
};
// Each count must cover the indices MakeFixtureCurve reads for that letter: 'E' has 7 for v[0] to
// v[6]. A new letter needs a case there as well, or it would be built as an elliptical arc.
constexpr CurveKind kCurveKinds[] = {{'L', 4}, {'A', 5}, {'C', 3}, {'E', 7}};

std::vector<std::string> Tokens(const std::string& line) {
  std::vector<std::string> out;
  std::string word;
  // Without a '#' find returns npos and substr keeps the whole line. Commas separate like blanks,
  // so "L 0,0 1,0 # base" gives L, 0, 0, 1, 0; taking '\r' as a separator lets files with Windows
  // line ends read the same.
  for (char ch : line.substr(0, line.find('#'))) {
    if (ch == ' ' || ch == '\t' || ch == ',' || ch == '\r') {
      if (!word.empty()) out.push_back(word);
      word.clear();
    } else {
      word += ch;
    }
  }
  // The last word has no separator after it to push it out.
  if (!word.empty()) out.push_back(word);
  return out;
}

// A drawing number, read whole as the tool reads it.
bool PlainNumber(const std::string& text, double& v) {
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it on success, so an old value would
  // refuse a good number.
  errno = 0;
  v = std::strtod(text.c_str(), &end);
  return !text.empty() && *end == '\0' && errno != ERANGE;
}

bool Count(const std::string& text, int& n) {
  // The star stands for "any number"; a caller that needs a real count has to refuse kAnyCount
  // itself.
  if (text == "*") {
    n = kAnyCount;
    return true;
  }
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  // The upper bound keeps the cast to int in range and also refuses the limit value strtol returns
  // on overflow.
  if (text.empty() || *end != '\0' || v < 0 || v > 1000000) return false;
  n = static_cast<int>(v);
  return true;
}

bool IsCaseName(const std::string& s) {
  return !s.empty() &&
         std::all_of(s.begin(), s.end(), [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)); });
}

// Reads one file line by line; the first fault ends the read.
class FileReader {
 public:
  FileReader(std::string path, std::string area) : path_(std::move(path)), area_(std::move(area)) {}

  std::vector<FixtureCase> Read() {
    std::ifstream in(path_);
    if (!in) return {Failed("cannot open the file")};
    std::string line;
    while (std::getline(in, line)) {
      ++lineNo_;
      const std::vector<std::string> t = Tokens(line);
      if (t.empty()) continue;
      // One fault drops the cases already read; a single unreadable case then stands for the file.
      if (!Line(t)) return {Failed(error_)};
    }
    if (cases_.empty()) return {Failed("no case in the file")};
    // The last case has no following case line to have it checked, so that is done here.
    if (!Finish()) return {Failed(error_)};
    return cases_;
  }

 private:
  FixtureCase Failed(const std::string& why) {
    FixtureCase c;
    std::string stem = std::filesystem::path(path_).stem().string();
    for (char& ch : stem) {
      // Characters other than letters and digits become underscores, so a stem "line-arc.v2"
      // enters the name as "line_arc_v2".
      if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    c.name = area_ + "_" + stem + "_Unreadable";
    c.where = Where();
    // The line number is still 0 when the file could not be opened, and is then left out.
    c.error = path_ + (lineNo_ > 0 ? ":" + std::to_string(lineNo_) : "") + ": " + why;
    return c;
  }

  std::string Where() const { return path_ + ":" + std::to_string(lineNo_); }

  // Returning false lets a handler record the reason and give up in one statement.
  bool Fail(const std::string& why) {
    error_ = why;
    return false;
  }

  bool Number(const std::string& text, double& v) {
    std::string why;
    if (!EvaluateExpression(text, v, why)) return Fail("'" + text + "': " + why);
    return true;
  }

  bool Line(const std::vector<std::string>& t) {
    const std::string& head = t[0];
    // One character is taken for a curve letter whatever it is, so a keyword must be longer than
    // that.
    if (head.size() == 1) return Curve(t);
    if (head == "case") return Begin(t);
    // Settings before the first case hold for every case of the file.
    FixtureCase& c = cases_.empty() ? header_ : cases_.back();
    if (head == "tolerance" || head == "deviation" || head == "tiling-slack" || head == "gap" || head == "joints") {
      if (t.size() != 2) return Fail(head + " takes one number");
      double v = 0.0;
      if (!Number(t[1], v)) return false;
      // Written as a negation so that NaN, which an expression can yield, is refused too.
      if (!(v >= 0.0)) return Fail(head + " must not be negative");
      if (head == "tolerance") {
        c.hasTolerance = true;
        c.tolerance = v;
      } else if (head == "deviation") {
        c.deviation = v;
      } else if (head == "gap") {
        c.gap = v;
      } else if (head == "joints") {
        c.joints = v;
      } else {
        c.tilingSlack = v;
      }
      return true;
    }
    if (cases_.empty()) return Fail("'" + head + "' before the first case");
    if (head == "search") return Search(t, c);
    if (head == "regions" || head == "outer-curves") {
      int n = 0;
      // A star is refused because kAnyCount in these fields means that no count was given, which
      // Finish relies on.
      if (t.size() != 2 || !Count(t[1], n) || n == kAnyCount) return Fail(head + " takes one count");
      (head == "regions" ? c.regions : c.outerCurves) = n;
      return true;
    }
    if (head == "region") return Region(t, c);
    if (head == "boundary") return Boundary(t, c);
    if (head == "loop") return Loop(t, c);
    return Fail("unknown line '" + head + "'");
  }

  bool Curve(const std::vector<std::string>& t) {
    // Cases copy the header when they begin, so a curve added later would be missing from the ones
    // before it.
    if (!cases_.empty()) return Fail("curves come before the first case");
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(t[0][0])));
    for (const CurveKind& k : kCurveKinds) {
      if (k.letter != letter) continue;
      if (t.size() - 1 != k.numbers) {
        return Fail(std::string(1, letter) + " takes " + std::to_string(k.numbers) + " numbers");
      }
      FixtureCurve c{letter, {}};
      for (size_t i = 0; i < k.numbers; ++i) {
        if (!PlainNumber(t[i + 1], c.v[i])) return Fail("malformed number '" + t[i + 1] + "'");
      }
      header_.curves.push_back(c);
      return true;
    }
    return Fail("unknown curve kind '" + t[0] + "'");
  }

  bool Begin(const std::vector<std::string>& t) {
    // Must come before the new case is added and searchGiven_ is reset, since Finish reads both
    // for the case at the back of the list.
    if (!cases_.empty() && !Finish()) return false;
    if (t.size() != 2 || !IsCaseName(t[1])) return Fail("case takes one name of letters and digits");
    FixtureCase c = header_;
    c.name = area_ + "_" + t[1];
    c.where = Where();
    cases_.push_back(c);
    searchGiven_ = false;
    return true;
  }

  bool Search(const std::vector<std::string>& t, FixtureCase& c) {
    // The flag is needed because the search field alone does not tell whether a search line was
    // read.
    if (searchGiven_) return Fail("one search per case");
    searchGiven_ = true;
    if (t.size() == 2 && t[1] == "all") {
      c.search = FixtureSearch::kAllRegions;
    } else if (t.size() == 2 && t[1] == "outer") {
      c.search = FixtureSearch::kOuterBoundaries;
    } else if (t.size() == 4 && t[1] == "pick") {
      c.search = FixtureSearch::kPick;
      if (!Number(t[2], c.pick.x) || !Number(t[3], c.pick.y)) return false;
    } else {
      return Fail("search all, search outer or search pick X Y");
    }
    return true;
  }

  // region OUTER [holes H...] [times N]
  bool Region(std::vector<std::string> t, FixtureCase& c) {
    int times = 1;
    // The ending is cut off first so that the rest reads as a plain region line, hence the copy of
    // the words. From "region 4 holes 1 times 2" remain four words, and two equal regions are
    // added.
    if (t.size() >= 4 && t[t.size() - 2] == "times") {
      if (!Count(t.back(), times) || times < 1) return Fail("times takes a count");
      t.resize(t.size() - 2);
    }
    ExpectedRegion r{0.0, {}};
    if (t.size() < 2 || !Number(t[1], r.outer)) return Fail("region takes its outer area");
    // The word "holes" with no area after it leaves exactly three words and is refused.
    if (t.size() > 2 && (t[2] != "holes" || t.size() == 3)) return Fail("region AREA [holes AREA...] [times N]");
    for (size_t i = 3; i < t.size(); ++i) {
      double h = 0.0;
      if (!Number(t[i], h)) return false;
      r.holes.push_back(h);
    }
    c.regionList.insert(c.regionList.end(), static_cast<size_t>(times), r);
    return true;
  }

  // boundary AREA [pieces N]
  bool Boundary(const std::vector<std::string>& t, FixtureCase& c) {
    ExpectedBoundary b{0.0, kAnyCount};
    const bool shape = t.size() == 2 || (t.size() == 4 && t[2] == "pieces");
    if (!shape || !Number(t[1], b.area)) return Fail("boundary AREA [pieces N]");
    // With a star the number of pieces stays open, and CheckOuterBoundaries compares the area
    // alone.
    if (t.size() == 4 && !Count(t[3], b.pieces)) return Fail("pieces takes a count or *");
    c.boundaries.push_back(b);
    return true;
  }

  // loop COEDGES AREA
  bool Loop(const std::vector<std::string>& t, FixtureCase& c) {
    ExpectedLoop l{kAnyCount, 0.0};
    if (t.size() != 3 || !Count(t[1], l.coedges)) return Fail("loop COEDGES AREA (COEDGES a count or *)");
    if (!Number(t[2], l.area)) return false;
    c.loops.push_back(l);
    return true;
  }

  // What a finished case must hold together.
  bool Finish() {
    FixtureCase& c = cases_.back();
    if (!searchGiven_) return Fail(c.name + ": no search");
    const bool all = c.search == FixtureSearch::kAllRegions;
    const bool outer = c.search == FixtureSearch::kOuterBoundaries;
    const bool pick = c.search == FixtureSearch::kPick;
    if (!all && !c.regionList.empty()) return Fail(c.name + ": region lines belong to search all");
    if (!outer && !c.boundaries.empty()) return Fail(c.name + ": boundary lines belong to search outer");
    if (!pick && !c.loops.empty()) return Fail(c.name + ": loop lines belong to search pick");
    if (!all && c.tilingSlack != 0.0) return Fail(c.name + ": tiling-slack belongs to search all");
    // Loop lines all describe the one picked region, so however many there are they count as 1,
    // while each region or boundary counts for itself.
    const size_t listed = c.regionList.size() + c.boundaries.size() + (c.loops.empty() ? 0 : 1);
    if (listed > 0 && c.regions != kAnyCount && static_cast<size_t>(c.regions) != listed) {
      return Fail(c.name + ": regions " + std::to_string(c.regions) + " but " + std::to_string(listed) + " listed");
    }
    // The list supplies the count when no regions line did. "regions 0" is a valid expectation;
    // neither a count nor a list is refused next.
    if (listed > 0) c.regions = static_cast<int>(listed);
    if (c.regions == kAnyCount) return Fail(c.name + ": nothing expected");
    if (pick && c.regions > 1) return Fail(c.name + ": a pick finds one region or none");
    // Unless the fixture says otherwise, no curve may still be marked outer after this search.
    if (outer && c.outerCurves == kAnyCount) c.outerCurves = 0;
    return true;
  }

  std::string path_;
  std::string area_;
  int lineNo_ = 0;
  std::string error_;
  FixtureCase header_;
  std::vector<FixtureCase> cases_;
  bool searchGiven_ = false;
};

FixtureCase FolderFault(const std::string& dir, const std::string& why) {
  FixtureCase c;
  // The name is the same for each fault, so a caller that can add several replaces it with a
  // numbered one.
  c.name = "FixtureFolder";
  c.where = dir;
  c.error = dir + ": " + why;
  return c;
}

}  // namespace

std::vector<FixtureCase> ReadFixtureFile(const std::string& path, const std::string& area) {
  return FileReader(path, area).Read();
}

std::vector<FixtureCase> ReadFixtureFolder(const std::string& dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<fs::path> files;
  // The overloads with an error code end the loop instead of throwing when a folder cannot be
  // listed; the code is examined after the loop.
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file() && it->path().extension() == ".txt") files.push_back(it->path());
  }
  if (ec) return {FolderFault(dir, "cannot be listed: " + ec.message())};
  if (files.empty()) return {FolderFault(dir, "holds no fixture")};
  // Directory iteration has no defined order. Sorting fixes the order of the cases and which of
  // two equal names counts as the repeat.
  std::sort(files.begin(), files.end());
  std::vector<FixtureCase> all;
  std::map<std::string, std::string> seen;  // name -> where
  for (const fs::path& f : files) {
    // The area is the file's folder relative to dir: "arcs/small/a.txt" below dir gives
    // "arcs/small", and then "arcs_small" once the slashes are replaced.
    std::string area = f.parent_path().lexically_relative(dir).generic_string();
    if (area == ".") {
      all.push_back(FolderFault(f.string(), "lies in no area folder"));
      all.back().name = "FixtureOutsideAnArea" + std::to_string(all.size());
      continue;
    }
    std::replace(area.begin(), area.end(), '/', '_');
    for (FixtureCase& c : ReadFixtureFile(f.string(), area)) {
      // emplace leaves an existing entry alone, so on a repeat it still holds where the name was
      // first used. The later case is replaced by a fault naming both places.
      auto it = seen.emplace(c.name, c.where);
      if (!it.second) {
        FixtureCase twice = FolderFault(dir, c.name + " in " + c.where + " repeats " + it.first->second);
        twice.name = c.name + "_Repeated" + std::to_string(all.size());
        all.push_back(twice);
        continue;
      }
      all.push_back(c);
    }
  }
  return all;
}

}  // namespace qel_test
