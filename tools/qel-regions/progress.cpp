/*
 * Keeps one status line on a terminal by rewriting it in place. Count and Fraction build their
 * text and hand it to Status, which draws it and records the time that both use to limit their
 * rate. Done erases the line, and does nothing when none is shown.
 */
#include "progress.h"

#include <unistd.h>

#include <cstddef>
#include <cstdio>

namespace qel_regions {

namespace {
// Interval between two counter updates.
constexpr std::chrono::milliseconds kUpdateInterval(200);
// Characters of a progress bar.
constexpr int kBarWidth = 30;
}  // namespace

Progress::Progress() : enabled_(::isatty(STDERR_FILENO) == 1) {}

void Progress::Status(const std::string& text) {
  if (!enabled_) return;
  // The carriage return goes back to the first column and ESC[K clears to the end, so a shorter
  // text leaves no remains.
  std::fprintf(stderr, "\r\033[K%s", text.c_str());
  std::fflush(stderr);
  shown_ = true;
  last_ = std::chrono::steady_clock::now();
}

void Progress::Count(const char* what, long done, long total) {
  if (!enabled_) return;
  const auto now = std::chrono::steady_clock::now();
  // The first update and the final one (done == total) are drawn whatever the time since the last.
  if (shown_ && done < total && now - last_ < kUpdateInterval) return;
  Status(std::string(what) + " " + std::to_string(done) + "/" + std::to_string(total));
}

void Progress::Fraction(const char* what, double share) {
  if (!enabled_) return;
  const auto now = std::chrono::steady_clock::now();
  if (shown_ && share < 1.0 && now - last_ < kUpdateInterval) return;
  // The negated test also turns nan into 0, which must happen before the cast to int.
  if (!(share >= 0.0)) share = 0.0;
  if (share > 1.0) share = 1.0;
  const int filled = static_cast<int>(share * kBarWidth);
  std::string bar(static_cast<std::size_t>(filled), '#');
  bar.append(static_cast<std::size_t>(kBarWidth - filled), ' ');
  Status(std::string(what) + " [" + bar + "] " + std::to_string(static_cast<int>(share * 100.0)) + "%");
}

void Progress::Done() {
  if (!enabled_ || !shown_) return;
  std::fprintf(stderr, "\r\033[K");
  std::fflush(stderr);
  shown_ = false;
}

}  // namespace qel_regions
