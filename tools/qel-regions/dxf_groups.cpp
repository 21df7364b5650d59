/*
 * Cuts ASCII DXF text into pairs of a code line and a value line, in one pass and without copying
 * the values. Line numbers are counted on the way, so that later errors can point into the file.
 */
#include "dxf_groups.h"

#include <string>

#include "number_parse.h"

namespace qel_regions {

namespace {

// DXF group codes run from -5 (persistent reactor chains) to 1071.
constexpr int kMinGroupCode = -5;
constexpr int kMaxGroupCode = 1071;
// Quoted text in error messages is cut to this many characters.
constexpr size_t kMaxQuoted = 40;

// Control characters become '?', so that a stray tab or carriage return cannot break up the
// message.
std::string Quote(std::string_view text) {
  std::string q(text.substr(0, kMaxQuoted));
  for (char& ch : q) {
    if (static_cast<unsigned char>(ch) < 0x20) ch = '?';
  }
  return "'" + q + (text.size() > kMaxQuoted ? "...'" : "'");
}

}  // namespace

bool SplitDxfGroups(std::string_view text, DxfGroupList& out, ReadError& error) {
  out.groups.clear();
  out.danglingCode = false;
  size_t pos = 0;
  int lineNo = 0;
  // Steps to the next line and counts it. A final line without a newline still counts, but a
  // newline at the very end does not start another, empty line.
  auto nextLine = [&](std::string_view& line) {
    if (pos >= text.size()) return false;
    const size_t end = text.find('\n', pos);
    const size_t stop = end == std::string_view::npos ? text.size() : end;
    line = text.substr(pos, stop - pos);
    pos = end == std::string_view::npos ? text.size() : end + 1;
    ++lineNo;
    return true;
  };
  std::string_view codeLine, valueLine;
  while (nextLine(codeLine)) {
    const int codeLineNo = lineNo;
    int code = 0;
    if (!ParseInt(codeLine, code) || code < kMinGroupCode || code > kMaxGroupCode) {
      // Blank lines after the last group are harmless.
      if (Trim(codeLine).empty() && Trim(text.substr(pos)).empty()) break;
      error.line = codeLineNo;
      error.message = "expected a DXF group code, found " + Quote(Trim(codeLine));
      return false;
    }
    if (!nextLine(valueLine)) {
      out.danglingCode = true;
      out.danglingLine = codeLineNo;
      break;
    }
    // The text "0", "SECTION", "2", "ENTITIES" on four lines gives the groups {0, "SECTION", 1}
    // and {2, "ENTITIES", 3}.
    out.groups.push_back(DxfGroup{code, Trim(valueLine), codeLineNo});
  }
  return true;
}

}  // namespace qel_regions
