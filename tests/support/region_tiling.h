#pragma once
// The tiling property of a search's results: the smallest regions of a
// drawing cover exactly what the outer boundaries of its groups enclose,
// without overlapping.  Shared by the tests of named drawings and the run
// over the real drawings beside the project.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "qel/kernel/box2.h"
#include "qel/kernel/coedge.h"
#include "qel/kernel/coedge_list.h"
#include "qel/kernel/curve2d.h"
#include "qel/kernel/polygon.h"
#include "qel/kernel/position_judge.h"

namespace qel_test {

/// Points per arc or ellipse coedge when a loop is sampled as a polyline.
constexpr int kTilingSamplesPerCurve = 48;
/// Horizontal lines tried per region when looking for a deep point.
constexpr int kTilingScanLines = 64;

/// The loop as a closed polyline through points of its coedges.
inline std::vector<qel::CVec2<double>> SampleLoop(qel::CCoedgeList* loop) {
  std::vector<qel::CVec2<double>> out;
  for (int i = 0; i < loop->CoedgeCount(); ++i) {
    qel::CCurve2d* c = loop->GetCoedge(i)->GetCurve();
    if (!c) continue;
    const int n = c->Type() == qel::kCurveLine ? 1 : kTilingSamplesPerCurve;
    for (int k = 0; k < n; ++k) out.push_back(c->GetPoint(c->StartT() + (c->EndT() - c->StartT()) * k / n));
  }
  return out;
}

/// A point of the region farther than the judge's tolerance from its
/// boundary: the middle of the widest inside stretch of a horizontal line
/// through one of the widest gaps between the heights of its vertices,
/// confirmed by the kernel.  False for a region too thin to hold one.
inline bool DeepInteriorPoint(qel::CPolygon* p, const qel::CPositionJudge& judge, qel::CVec2<double>& out) {
  std::vector<std::vector<qel::CVec2<double>>> rings;
  std::vector<double> ys;
  for (int i = 0; i < p->LoopCount(); ++i) {
    rings.push_back(SampleLoop(p->GetLoop(i)));
    for (const qel::CVec2<double>& v : rings.back()) ys.push_back(v.y);
  }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  std::vector<std::pair<double, double>> levels;  // (gap, height)
  for (size_t i = 1; i < ys.size(); ++i) levels.push_back({ys[i] - ys[i - 1], 0.5 * (ys[i] + ys[i - 1])});
  std::sort(levels.rbegin(), levels.rend());
  if (levels.size() > static_cast<size_t>(kTilingScanLines)) levels.resize(kTilingScanLines);
  for (const auto& level : levels) {
    const double y = level.second;
    std::vector<double> xs;
    for (const auto& ring : rings) {
      for (size_t i = 0; i < ring.size(); ++i) {
        const qel::CVec2<double>& a = ring[i];
        const qel::CVec2<double>& b = ring[(i + 1) % ring.size()];
        if ((a.y < y) != (b.y < y)) xs.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
      }
    }
    std::sort(xs.begin(), xs.end());
    std::vector<std::pair<double, double>> stretches;  // (width, middle)
    for (size_t i = 0; i + 1 < xs.size(); ++i) stretches.push_back({xs[i + 1] - xs[i], 0.5 * (xs[i] + xs[i + 1])});
    std::sort(stretches.rbegin(), stretches.rend());
    for (const auto& s : stretches) {
      const qel::CVec2<double> q(s.second, y);
      if (judge.GetPointPolygonPosition(q, p) == qel::kPosInside) {
        out = q;
        return true;
      }
    }
  }
  return false;
}

/// What the tiling check found.
struct TilingReport {
  double regionArea = 0.0;    ///< sum of the regions' areas (holes subtracted)
  double enclosedArea = 0.0;  ///< sum of the outer boundaries' areas
  int thinRegions = 0;        ///< regions too thin to hold a deep point
  int negativeRegions = 0;    ///< regions whose holes outweigh their outline
  std::vector<std::string> faults;  ///< overlaps and uncovered regions, described

};

/// Checks the regions against the outer boundaries with tolerance `tol`:
/// the area sums; for every region a deep point that must lie in no other
/// region and inside some outer boundary; and, for the regions too thin for
/// such a point, that no two have the same area and box.
inline TilingReport CheckTiling(const std::vector<qel::CPolygon*>& regions, const std::vector<qel::CPolygon*>& outers,
                                double tol) {
  TilingReport r;
  for (qel::CPolygon* p : regions) r.regionArea += p->Area();
  for (qel::CPolygon* p : outers) r.enclosedArea += p->Area();
  qel::CPositionJudge judge;
  judge.SetDistEpsilon(tol);
  std::vector<qel::CBox2<double>> boxes;
  for (qel::CPolygon* p : regions) boxes.push_back(p->Box());
  for (size_t i = 0; i < regions.size(); ++i) {
    const double area = regions[i]->Area();
    if (area < 0.0) ++r.negativeRegions;
    qel::CVec2<double> pt;
    if (!DeepInteriorPoint(regions[i], judge, pt)) {
      ++r.thinRegions;
      for (size_t j = 0; j < i; ++j) {
        const qel::CBox2<double>& a = boxes[i];
        const qel::CBox2<double>& b = boxes[j];
        if (regions[j]->Area() == area && a.minX == b.minX && a.minY == b.minY && a.maxX == b.maxX &&
            a.maxY == b.maxY) {
          r.faults.push_back("thin region " + std::to_string(i) + " repeats region " + std::to_string(j));
        }
      }
      continue;
    }
    std::ostringstream where;
    where.precision(12);
    where << "region " << i << " (area " << area << ") at (" << pt.x << ", " << pt.y << ")";
    for (size_t j = 0; j < regions.size(); ++j) {
      if (j == i || !boxes[j].Contains(pt)) continue;
      if (judge.GetPointPolygonPosition(pt, regions[j]) == qel::kPosInside) {
        r.faults.push_back(where.str() + " lies in region " + std::to_string(j));
      }
    }
    bool covered = false;
    for (qel::CPolygon* o : outers) covered = covered || judge.GetPointPolygonPosition(pt, o) != qel::kPosOutside;
    if (!covered) r.faults.push_back(where.str() + " lies outside every outer boundary");
  }
  return r;
}

}  // namespace qel_test
