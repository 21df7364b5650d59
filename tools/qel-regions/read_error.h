#pragma once
#include <string>

namespace qel_regions {

/// Why a drawing could not be read: a message for the user and, when the
/// fault lies on one line of the file, that line (1-based; 0 otherwise).
struct ReadError {
  std::string message;
  int line = 0;

  /// "LINE: MESSAGE", or the message alone without a line.
  std::string Text() const { return line > 0 ? "line " + std::to_string(line) + ": " + message : message; }
};

}  // namespace qel_regions
