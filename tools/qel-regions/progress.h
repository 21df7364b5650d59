#pragma once
#include <chrono>
#include <string>

namespace qel_regions {

/// Progress lines on standard error, shown only when standard error is a
/// terminal, so that redirected runs and scripts see nothing.  Each status
/// replaces the previous one on the same line.
class Progress {
 public:
  /// Enabled when standard error is a terminal.
  Progress();
  explicit Progress(bool enabled) : enabled_(enabled) {}
  ~Progress() { Done(); }

  /// Shows `text` at once.
  void Status(const std::string& text);
  /// Shows "what done/total", at most a few times a second.
  void Count(const char* what, long done, long total);
  /// Shows "what [#####     ] 50%" for a share in [0, 1], at most a few
  /// times a second.
  void Fraction(const char* what, double share);
  /// Ends the status line.
  void Done();

 private:
  bool enabled_ = false;
  bool shown_ = false;
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace qel_regions
