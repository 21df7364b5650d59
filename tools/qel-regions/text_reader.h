#pragma once
#include <string_view>

#include "drawing.h"
#include "read_error.h"

namespace qel_regions {

/// Reads the plain curve format, one curve per line:
///
///     L x1 y1 x2 y2               line
///     A cx cy r a0 a1             arc, anticlockwise from a0 to a1 (degrees)
///     C cx cy r                   full circle
///     E cx cy mx my ratio p0 p1   elliptic arc, anticlockwise: centre, major
///                                 axis vector, minor/major ratio, start and
///                                 end parameter (radians)
///
/// Letters may be lower case; numbers are separated by blanks or commas;
/// `#` starts a comment; blank lines are ignored.  Curves with non-finite
/// or huge numbers, or degenerate ones, are counted as skipped.  False, with
/// the line, for an unknown kind, a wrong count of numbers or a malformed
/// number.
bool ReadCurveText(std::string_view text, Drawing& drawing, ReadError& error);

}  // namespace qel_regions
