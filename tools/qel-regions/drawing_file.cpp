/*
 * Loads one drawing file into memory whole and passes its text to the DXF reader or the curve text
 * reader. The checks run from cheap to costly: file status first, then the read, then a look at
 * the content, each failure leaving its own message. The text is put into one form, without a
 * byte-order mark, before the format is guessed, because the guess depends on the first line being
 * clean.
 */
#include "drawing_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "dxf_reader.h"
#include "number_parse.h"
#include "text_reader.h"

namespace qel_regions {

namespace {

// Binary files show a NUL byte early on; ASCII drawings never hold one.
constexpr size_t kBinarySniffBytes = 4096;

// The cast to unsigned char is needed: tolower has no defined result for a negative char, such as
// a byte of a UTF-8 name.
bool EndsWithDxf(const std::string& path) {
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return ext == ".dxf";
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

DrawingFormat GuessFormat(const std::string& path, std::string_view text) {
  if (EndsWithDxf(path)) return DrawingFormat::kDxf;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t end = text.find('\n', pos);
    const std::string_view line = Trim(text.substr(pos, end == std::string_view::npos ? text.npos : end - pos));
    if (!line.empty()) {
      int code = 0;
      return ParseInt(line, code) ? DrawingFormat::kDxf : DrawingFormat::kText;
    }
    if (end == std::string_view::npos) break;
    pos = end + 1;
  }
  return DrawingFormat::kText;
}

bool ReadDrawingFile(const std::string& path, Drawing& drawing, ReadError& error, double splineTolerance) {
  error = ReadError();
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    error.message = "cannot open the file: " + std::string(std::strerror(errno));
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    error.message = "cannot read it: it is a directory";
    return false;
  }
  if (static_cast<long long>(st.st_size) > kMaxDrawingFileBytes) {
    error.message = "the file is larger than " + std::to_string(kMaxDrawingFileBytes >> 20) + " MiB";
    return false;
  }
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    error.message = "cannot open the file: " + std::string(std::strerror(errno));
    return false;
  }
  std::string text;
  char buffer[1 << 16];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
    text.append(buffer, got);
    // The size is checked again while reading, since a file can grow after stat, and a pipe or
    // device need not report its real size there.
    if (static_cast<long long>(text.size()) > kMaxDrawingFileBytes) {
      error.message = "the file is larger than " + std::to_string(kMaxDrawingFileBytes >> 20) + " MiB";
      return false;
    }
  }
  if (std::ferror(file.get())) {
    error.message = "cannot read the file: " + std::string(std::strerror(errno));
    return false;
  }
  if (Trim(text).empty()) {
    error.message = "the file is empty";
    return false;
  }
  if (std::memchr(text.data(), '\0', std::min(text.size(), kBinarySniffBytes))) {
    error.message = "a binary file; only ASCII DXF and the plain curve text are read";
    return false;
  }
  // A byte-order mark says UTF-8, which both formats are anyway; lines
  // ended by CR alone come from old writers.
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  // Files with any LF are left alone, so CRLF text keeps its line count and error messages name
  // the right line.
  if (text.find('\n') == std::string::npos) std::replace(text.begin(), text.end(), '\r', '\n');
  const DrawingFormat format = GuessFormat(path, text);
  DxfLimits limits;
  limits.splineTolerance = splineTolerance;
  return format == DrawingFormat::kDxf ? ReadDxf(text, drawing, error, limits) : ReadCurveText(text, drawing, error);
}

}  // namespace qel_regions
