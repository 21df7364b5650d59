/*
 * Turns a text buffer into curves in a Drawing, one line at a time. Each line loses its `#`
 * comment and is split into tokens; the first picks a row of the kind table, which fixes how many
 * numbers must follow. Bad syntax stops the read at once, whereas a well-formed number that
 * NumberProblem objects to skips just that curve. Curves added before a failing line stay in the
 * drawing.
 */
#include "text_reader.h"

#include <cctype>
#include <string>
#include <vector>

#include "number_parse.h"
#include "qel/kernel/arc2d.h"
#include "qel/kernel/constants.h"
#include "qel/kernel/ellip_arc2d.h"
#include "qel/kernel/line2d.h"

namespace qel_regions {

namespace {

constexpr double kDegree = qel::kPi / 180.0;
// Quoted text in error messages is cut to this many characters.
constexpr size_t kMaxQuoted = 40;

// The tokens are views into `line`, so they are valid only while the caller's text is. Runs of
// separators collapse: "1,,2" gives two tokens, not an empty third.
std::vector<std::string_view> Tokens(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  auto separator = [](char ch) { return ch == ' ' || ch == '\t' || ch == ',' || ch == '\r'; };
  while (i < line.size()) {
    while (i < line.size() && separator(line[i])) ++i;
    const size_t start = i;
    while (i < line.size() && !separator(line[i])) ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

struct Kind {
  char letter;
  // Must not exceed 7, the size of `v` in ReadCurveText.
  size_t numbers;
};
constexpr Kind kKinds[] = {{'L', 4}, {'A', 5}, {'C', 3}, {'E', 7}};

}  // namespace

bool ReadCurveText(std::string_view text, Drawing& drawing, ReadError& error) {
  drawing.format = "text";
  size_t pos = 0;
  int lineNo = 0;
  while (pos < text.size()) {
    const size_t end = text.find('\n', pos);
    std::string_view line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    pos = end == std::string_view::npos ? text.size() : end + 1;
    ++lineNo;
    const size_t hash = line.find('#');
    if (hash != std::string_view::npos) line = line.substr(0, hash);
    const std::vector<std::string_view> tokens = Tokens(line);
    if (tokens.empty()) continue;

    const std::string_view head = tokens[0];
    const Kind* kind = nullptr;
    if (head.size() == 1) {
      for (const Kind& k : kKinds) {
        // The cast matters because toupper is undefined for negative char values.
        if (std::toupper(static_cast<unsigned char>(head[0])) == k.letter) kind = &k;
      }
    }
    error.line = lineNo;
    if (!kind) {
      error.message = "unknown curve kind '" + std::string(head.substr(0, kMaxQuoted)) + "' (expected L, A, C or E)";
      return false;
    }
    if (tokens.size() - 1 != kind->numbers) {
      error.message = std::string(1, kind->letter) + " takes " + std::to_string(kind->numbers) + " numbers, found " +
                      std::to_string(tokens.size() - 1);
      return false;
    }
    double v[7] = {};
    const char* problem = nullptr;
    for (size_t k = 0; k < kind->numbers; ++k) {
      if (!ParseDouble(tokens[k + 1], v[k])) {
        error.message = "malformed number '" + std::string(tokens[k + 1].substr(0, kMaxQuoted)) + "'";
        return false;
      }
      // Keeps the first problem but goes on parsing, so a malformed number later in the line still
      // fails the read.
      if (!problem) problem = NumberProblem(v[k]);
    }
    error.line = 0;
    if (problem) {
      drawing.Skip(problem);
      continue;
    }
    const qel::CVec2<double> p(v[0], v[1]);
    switch (kind->letter) {
      case 'L':
        drawing.AddCurve(new qel::CLine2d(p, qel::CVec2<double>(v[2], v[3])));
        break;
      case 'A':
        // Only this kind has angles in degrees: 90 becomes pi/2.
        drawing.AddCurve(new qel::CArc2d(p, v[2], v[3] * kDegree, v[4] * kDegree, true));
        break;
      case 'C':
        drawing.AddCurve(new qel::CArc2d(p, v[2]));
        break;
      // Reached only by 'E'; a new table row without its own case would also land here.
      default:
        drawing.AddCurve(new qel::CEllipArc2d(p, qel::CVec2<double>(v[2], v[3]), v[4], v[5], v[6], true));
        break;
    }
  }
  error = ReadError();
  return true;
}

}  // namespace qel_regions
