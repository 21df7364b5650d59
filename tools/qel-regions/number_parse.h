#pragma once
#include <string_view>

namespace qel_regions {

/// Strict, locale-independent number parsing for the drawing readers.
///
/// The whole text, less surrounding blanks, must be the number: "1.5x" and
/// "" are rejected.  A leading '+' is accepted.  "nan" and "inf" parse (as
/// the C library spells them) so that a reader can reject such values with
/// a reason of its own instead of calling them malformed.
bool ParseDouble(std::string_view text, double& value);

/// An integer, or a number written with a zero fraction ("1.0"), that fits
/// an int.
bool ParseInt(std::string_view text, int& value);

/// The text with blanks (spaces, tabs, CR, LF) removed at both ends.
std::string_view Trim(std::string_view text);

}  // namespace qel_regions
