#pragma once
// Random drawings for the property tests, one per seed.  Coordinates,
// radii and angles are drawn from continuous ranges, so that no two curves
// share an end, a centre or a tangent except by the rarest chance.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "property/drawing_text.h"

namespace qel_test {

/// Side of the box small drawings are drawn in.
constexpr double kSmallBox = 100.0;
constexpr int kSmallMinCurves = 3;
constexpr int kSmallMaxCurves = 12;

enum class CurveMix { kSegments, kCircles, kArcs, kMixed };

struct DrawingFamily {
  const char* name;
  CurveMix mix;
  uint64_t firstSeed;  ///< the family's seeds are firstSeed, firstSeed + 1, ...
};

/// The small families, each with seeds of its own.
inline const std::vector<DrawingFamily>& SmallFamilies() {
  static const std::vector<DrawingFamily> families = {
      {"segments", CurveMix::kSegments, 1000000},
      {"circles", CurveMix::kCircles, 2000000},
      {"arcs", CurveMix::kArcs, 3000000},
      {"mixed", CurveMix::kMixed, 4000000},
  };
  return families;
}

/// One curve in the box [x0, x0 + side]^2; `size` scales lengths and radii.
inline CurveRecord RandomCurve(std::mt19937_64& rng, CurveMix mix, double x0, double y0, double side, double size) {
  std::uniform_real_distribution<double> u(0.0, 1.0);
  char kind = 'L';
  switch (mix) {
    case CurveMix::kSegments: kind = 'L'; break;
    case CurveMix::kCircles: kind = 'C'; break;
    case CurveMix::kArcs: kind = 'A'; break;
    case CurveMix::kMixed: {
      const double k = u(rng);
      kind = k < 0.45 ? 'L' : k < 0.75 ? 'A' : 'C';
      break;
    }
  }
  CurveRecord c{kind, {0, 0, 0, 0, 0}};
  if (kind == 'L') {
    // Long segments end anywhere in the box; short ones near their start.
    c.v[0] = x0 + side * u(rng);
    c.v[1] = y0 + side * u(rng);
    if (size >= side) {
      c.v[2] = x0 + side * u(rng);
      c.v[3] = y0 + side * u(rng);
    } else {
      const double len = size * (0.3 + 0.7 * u(rng));
      const double a = 6.283185307179586 * u(rng);
      c.v[2] = c.v[0] + len * std::cos(a);
      c.v[3] = c.v[1] + len * std::sin(a);
    }
    return c;
  }
  const double margin = 0.1 * side;
  c.v[0] = x0 + margin + (side - 2 * margin) * u(rng);
  c.v[1] = y0 + margin + (side - 2 * margin) * u(rng);
  c.v[2] = std::min(size, side) * (0.03 + 0.27 * u(rng));
  if (kind == 'A') {
    c.v[3] = 360.0 * u(rng);
    c.v[4] = c.v[3] + 30.0 + 300.0 * u(rng);
  }
  return c;
}

/// A small drawing: 3 to 12 curves in the 100 x 100 box.
inline DrawingRecords SmallDrawing(CurveMix mix, uint64_t seed) {
  std::mt19937_64 rng(seed);
  const int n = std::uniform_int_distribution<int>(kSmallMinCurves, kSmallMaxCurves)(rng);
  DrawingRecords d;
  for (int i = 0; i < n; ++i) d.push_back(RandomCurve(rng, mix, 0.0, 0.0, kSmallBox, kSmallBox));
  return d;
}

/// A large drawing of `n` short curves, in a box sized so that each curve
/// crosses a few others.
inline DrawingRecords LargeDrawing(CurveMix mix, int n, uint64_t seed) {
  std::mt19937_64 rng(seed);
  constexpr double kCurveSize = 10.0;
  constexpr double kSpacing = 0.4;  // box side per curve size and root of the count
  const double side = kCurveSize * std::sqrt(static_cast<double>(n)) * kSpacing;
  DrawingRecords d;
  for (int i = 0; i < n; ++i) d.push_back(RandomCurve(rng, mix, 0.0, 0.0, side, kCurveSize));
  return d;
}

}  // namespace qel_test
