/*
 * Converts whole strings to numbers with std::from_chars, which ignores the locale. Both parsers
 * trim first, and ParseInt falls back on ParseDouble for text that is not a plain integer. The
 * output argument is written only on success.
 */
#include "number_parse.h"

#include <charconv>
#include <climits>
#include <cmath>

namespace qel_regions {

std::string_view Trim(std::string_view text) {
  const char* blanks = " \t\r\n\f\v";
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return std::string_view();
  const size_t last = text.find_last_not_of(blanks);
  return text.substr(first, last - first + 1);
}

bool ParseDouble(std::string_view text, double& value) {
  std::string_view t = Trim(text);
  // std::from_chars takes a leading minus but no plus, so the plus is dropped here.
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  if (t.empty()) return false;
  double v = 0.0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // Out of range means beyond the double range: report it as infinite so
  // that the caller rejects it as a huge number, not as malformed text.
  if (ec == std::errc::result_out_of_range && end == t.data() + t.size()) {
    value = (t.front() == '-') ? -INFINITY : INFINITY;
    return true;
  }
  if (ec != std::errc() || end != t.data() + t.size()) return false;
  value = v;
  return true;
}

bool ParseInt(std::string_view text, int& value) {
  std::string_view t = Trim(text);
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  if (t.empty()) return false;
  long long v = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec == std::errc() && end == t.data() + t.size()) {
    // 3000000000 fits a long long but not an int, so it is refused before the cast.
    if (v < INT_MIN || v > INT_MAX) return false;
    value = static_cast<int>(v);
    return true;
  }
  // For "1.0" the integer parse stops at the point, so the text is read again as a double; "1e3"
  // gives 1000, while "1.5" fails the floor test.
  double d = 0.0;
  if (!ParseDouble(t, d) || !std::isfinite(d) || d != std::floor(d) || d < INT_MIN || d > INT_MAX) return false;
  value = static_cast<int>(d);
  return true;
}

}  // namespace qel_regions
