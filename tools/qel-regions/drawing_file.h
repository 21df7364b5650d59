#pragma once
#include <string>
#include <string_view>

#include "drawing.h"
#include "read_error.h"

namespace qel_regions {

/// Files larger than this are refused rather than read into memory.
constexpr long long kMaxDrawingFileBytes = 1LL << 30;

/// Which reader a file's text goes to.
enum class DrawingFormat { kDxf, kText };

/// DXF for a name ending in ".dxf" (any case); otherwise DXF when the first
/// line that is not blank is a DXF group code (an integer), else the plain
/// curve text.
DrawingFormat GuessFormat(const std::string& path, std::string_view text);

/// Reads the file at `path` into `drawing` with the reader its format
/// calls for.  False, with a message, for a file that is missing,
/// unreadable, a directory, too large, empty, binary, or that its reader
/// refuses.  Messages do not name the file: the caller does.  DXF splines
/// become arc chains made for `splineTolerance` (see `DxfLimits`).
bool ReadDrawingFile(const std::string& path, Drawing& drawing, ReadError& error, double splineTolerance = 0.0);

}  // namespace qel_regions
