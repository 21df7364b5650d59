#include "progress.h"

#include <unistd.h>

#include <cstdio>

namespace qel_regions {

namespace {
// Interval between two counter updates.
constexpr std::chrono::milliseconds kUpdateInterval(200);
}  // namespace

Progress::Progress() : enabled_(::isatty(STDERR_FILENO) == 1) {}

void Progress::Status(const std::string& text) {
  if (!enabled_) return;
  std::fprintf(stderr, "\r\033[K%s", text.c_str());
  std::fflush(stderr);
  shown_ = true;
  last_ = std::chrono::steady_clock::now();
}

void Progress::Count(const char* what, long done, long total) {
  if (!enabled_) return;
  const auto now = std::chrono::steady_clock::now();
  if (shown_ && done < total && now - last_ < kUpdateInterval) return;
  Status(std::string(what) + " " + std::to_string(done) + "/" + std::to_string(total));
}

void Progress::Done() {
  if (!enabled_ || !shown_) return;
  std::fprintf(stderr, "\r\033[K");
  std::fflush(stderr);
  shown_ = false;
}

}  // namespace qel_regions
