/*
 * Collects the usable curves of a drawing, along with where they came from, and counts the rest by
 * reason. AddCurve asks CurveProblem, which tests the curve's box through NumberProblem, and then
 * either keeps the curve or counts it through Skip.
 */
#include "drawing.h"

#include <algorithm>
#include <cmath>

namespace qel_regions {

Drawing::~Drawing() {
  for (qel::CCurve2d* c : curves_) c->Unref();
}

const char* NumberProblem(double value) {
  // Must come first: infinity would otherwise count as too large, and NaN would pass the
  // comparison below.
  if (!std::isfinite(value)) return skip::kNonFinite;
  if (std::fabs(value) > kMaxCoordinate) return skip::kTooLarge;
  return nullptr;
}

const char* CurveProblem(const qel::CCurve2d& curve) {
  const qel::CBox2<double> box = curve.Box();
  if (!box.IsFinite()) return skip::kNonFinite;
  for (double v : {box.minX, box.minY, box.maxX, box.maxY}) {
    if (const char* why = NumberProblem(v)) return why;
  }
  if (curve.IsDegenerate()) return skip::kDegenerate;
  return nullptr;
}

bool Drawing::AddCurve(qel::CCurve2d* curve) { return AddCurve(curve, CurveSource()); }

bool Drawing::AddCurve(qel::CCurve2d* curve, const CurveSource& source) {
  if (!curve) {
    Skip(skip::kDegenerate);
    return false;
  }
  if (const char* why = CurveProblem(*curve)) {
    Skip(why);
    // Nobody holds a reference yet, so a refused curve is freed, whereas a kept one gets the
    // reference that the destructor drops.
    curve->Free();
    return false;
  }
  curve->Ref();
  curves_.push_back(curve);
  sources_.push_back(source);
  return true;
}

void Drawing::Skip(const std::string& reason, long count) {
  // Testing first avoids creating an entry with count 0.
  if (count > 0) skipped_[reason] += count;
}

void Drawing::Warn(const std::string& text) {
  if (warnings_.size() >= kMaxWarnings) return;
  if (std::find(warnings_.begin(), warnings_.end(), text) != warnings_.end()) return;
  warnings_.push_back(text);
}

long Drawing::SkippedCount() const {
  long n = 0;
  for (const auto& entry : skipped_) n += entry.second;
  return n;
}

qel::CBox2<double> Drawing::Box() const {
  qel::CBox2<double> box;
  for (const qel::CCurve2d* c : curves_) box.Extend(c->Box());
  return box;
}

}  // namespace qel_regions
