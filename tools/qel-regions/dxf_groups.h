#pragma once
#include <string_view>
#include <vector>

#include "read_error.h"

namespace qel_regions {

/// One group of an ASCII DXF file: a code line and the value line after it.
/// The value is a view into the file's text, without surrounding blanks.
struct DxfGroup {
  int code = 0;
  std::string_view value;
  int line = 0;  ///< 1-based line of the code; the value is on the next line
};

/// The result of splitting a file's text into groups.
struct DxfGroupList {
  std::vector<DxfGroup> groups;
  /// The file ended after a code line that has no value line.
  bool danglingCode = false;
  int danglingLine = 0;
};

/// Splits ASCII DXF text (LF or CRLF lines) into groups.  False, with the
/// line, when a code line is no integer or lies outside the range of DXF
/// group codes.  A last code line without its value is left out and
/// reported in `danglingCode`, so that a truncated file can still be read.
bool SplitDxfGroups(std::string_view text, DxfGroupList& out, ReadError& error);

}  // namespace qel_regions
