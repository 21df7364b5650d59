// Gap bridges: free ends of the caller's curves found, and joined by lines
// across gaps up to the gap size before a search.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "qel/gap_bridge.h"
#include "qel/graph_curve.h"
#include "qel/graph_place.h"
#include "qel/kernel/curv_curv_int.h"
#include "qel/kernel/curve2d.h"
#include "qel/kernel/curve2d_mindist.h"
#include "qel/kernel/line2d.h"
#include "qel/search_graph.h"

namespace qel {
namespace {

double Distance(const CVec2<double>& a, const CVec2<double>& b) { return std::hypot(b.x - a.x, b.y - a.y); }

bool Before(const CVec2<double>& a, const CVec2<double>& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); }

// One way to close a free end: to another free end (`other` >= 0) or to a
// point of another curve.
struct Candidate {
  double length;
  CVec2<double> low, high;  // the two ends, `low` first in coordinate order
  std::size_t end;          // the free end bridged
  std::ptrdiff_t other;     // the free end at the far side, or -1
  CGraphCurve* toCurve;
  CVec2<double> to;
};

// Shortest first; ties broken by the coordinates of the ends, which do not
// depend on the order in which the curves came.
bool Shorter(const Candidate& a, const Candidate& b) {
  if (a.length != b.length) return a.length < b.length;
  if (a.low.x != b.low.x) return a.low.x < b.low.x;
  if (a.low.y != b.low.y) return a.low.y < b.low.y;
  if (a.high.x != b.high.x) return a.high.x < b.high.x;
  return a.high.y < b.high.y;
}

Candidate MakeCandidate(const CVec2<double>& from, const CVec2<double>& to, std::size_t end, std::ptrdiff_t other,
                        CGraphCurve* toCurve) {
  Candidate c{Distance(from, to), from, to, end, other, toCurve, to};
  if (Before(to, from)) std::swap(c.low, c.high);
  return c;
}

// The first ring searched for the nearest curve of a free end, in
// tolerances.
constexpr double kFirstRingTolerances = 16.0;

bool ByPosition(const FreeEnd& a, const FreeEnd& b) { return Before(a.point, b.point); }

// Every pair of free ends of different curves within `radius` of each
// other, by a sweep over the ends in x order.
std::vector<Candidate> EndToEndCandidates(const std::vector<FreeEnd>& ends, double radius) {
  std::vector<std::size_t> order(ends.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&ends](std::size_t a, std::size_t b) {
    return Before(ends[a].point, ends[b].point) || (!Before(ends[b].point, ends[a].point) && a < b);
  });
  std::vector<Candidate> out;
  for (std::size_t i = 0; i < order.size(); ++i) {
    const FreeEnd& a = ends[order[i]];
    for (std::size_t j = i + 1; j < order.size(); ++j) {
      const FreeEnd& b = ends[order[j]];
      if (b.point.x - a.point.x > radius) break;
      if (a.curve == b.curve || Distance(a.point, b.point) > radius) continue;
      out.push_back(MakeCandidate(a.point, b.point, order[i], static_cast<std::ptrdiff_t>(order[j]), b.curve));
    }
  }
  return out;
}

}  // namespace

double CSearchGraph::SetGapTolerance(double gap) {
  const double previous = gapTolerance;
  gapTolerance = std::isfinite(gap) && gap > 0.0 ? gap : 0.0;
  if (gapTolerance != previous) flags = static_cast<uint8_t>(flags | kBridgesStale);
  return previous;
}

void CSearchGraph::PrepareForSearch() {
  if (flags & kNeedPlaceRepair) CheckPlacesInDisEpsilon();
  if (!(flags & kBridgesStale)) return;
  if (gapTolerance > 0.0 || !bridges.empty()) {
    RebuildBridges();
    if (flags & kNeedPlaceRepair) CheckPlacesInDisEpsilon();
  }
  flags = static_cast<uint8_t>(flags & ~kBridgesStale);
}

const std::vector<GapBridge>& CSearchGraph::GetBridges() {
  PrepareForSearch();
  return bridges;
}

std::vector<FreeEnd> CSearchGraph::FindFreeEnds() {
  std::vector<FreeEnd> ends;
  const double eps2 = distEpsilon * distEpsilon;
  for (CGraphCurve* c : curveList) {
    const CCurve2d* k = c->GetCurve();
    if (c->GetIsBridge() || k == nullptr || k->IsClosed()) continue;
    for (const double t : {k->StartT(), k->EndT()}) {
      const CVec2<double> end = k->GetPoint(t);
      bool met = false;
      for (const CGraphPlace* p : *c->GetPlaceList()) {
        if (p->otherCurve == nullptr || p->otherCurve == c || p->otherCurve->GetIsBridge()) continue;
        const CVec2<double> d = k->GetPoint(p->t) - end;
        if (d.x * d.x + d.y * d.y <= eps2) {
          met = true;
          break;
        }
      }
      if (!met) {
        FreeEnd f;
        f.point = end;
        f.curve = c;
        f.gap = std::numeric_limits<double>::infinity();
        ends.push_back(f);
      }
    }
  }
  return ends;
}

bool CSearchGraph::RunsAlongACurve(const CVec2<double>& a, const CVec2<double>& b) {
  CLine2d* line = new CLine2d(a, b);
  line->Ref();
  CCurvCurvIntersector intersector;
  intersector.distEpsilon = distEpsilon;
  CBox2<double> q = line->Box();
  q.Inflate(distEpsilon);
  const double qmin[2] = {q.minX, q.minY};
  const double qmax[2] = {q.maxX, q.maxY};
  bool along = false;
  rtree.FindOverlapping(qmin, qmax, [&](CGraphCurve* e) {
    if (e->GetIsBridge() || e->GetCurve() == nullptr) return true;
    CCurvCurvInt* list = nullptr;
    intersector.Intersect(line, e->GetCurve(), &list);
    for (const CCurvCurvInt* r = list; r != nullptr; r = r->next) {
      if (r->overlap != 0) along = true;
    }
    intersector.ClearCurvCurvInt(list);
    return !along;
  });
  line->Unref();
  return along;
}

std::vector<FreeEnd> CSearchGraph::NearestCurvePoints(const FreeEnd& end, double radius) {
  std::vector<FreeEnd> found;
  const double qmin[2] = {end.point.x - radius, end.point.y - radius};
  const double qmax[2] = {end.point.x + radius, end.point.y + radius};
  rtree.FindOverlapping(qmin, qmax, [&](CGraphCurve* e) {
    if (e == end.curve || e->GetIsBridge() || e->GetCurve() == nullptr) return true;
    CCurve2dMindist nearest(e->GetCurve());
    nearest.SetQueryPoint(end.point);
    const double d = nearest.GetDistance();
    if (d <= radius && d > distEpsilon) {
      FreeEnd f = end;
      f.nearestCurve = e;
      f.nearestPoint = nearest.GetPoint();
      f.gap = d;
      f.nearestIsFreeEnd = false;
      found.push_back(f);
    }
    return true;
  });
  std::sort(found.begin(), found.end(), [](const FreeEnd& a, const FreeEnd& b) {
    return a.gap < b.gap || (a.gap == b.gap && Before(a.nearestPoint, b.nearestPoint));
  });
  return found;
}

void CSearchGraph::RebuildBridges() {
  // The old bridges go first, so that free ends are judged on the caller's
  // curves alone.
  std::vector<CGraphCurve*> old;
  for (const GapBridge& b : bridges) old.push_back(b.bridge);
  bridges.clear();
  for (CGraphCurve* c : old) DeleteCurve(c);
  if (flags & kNeedPlaceRepair) CheckPlacesInDisEpsilon();
  if (gapTolerance <= 0.0) return;
  const double gap = std::max(gapTolerance, distEpsilon);

  std::vector<FreeEnd> ends = FindFreeEnds();
  std::vector<char> used(ends.size(), 0);
  std::vector<Candidate> chosen;
  std::vector<Candidate> pairs = EndToEndCandidates(ends, gap);
  std::sort(pairs.begin(), pairs.end(), Shorter);
  for (const Candidate& c : pairs) {
    const std::size_t other = static_cast<std::size_t>(c.other);
    if (used[c.end] || used[other] || RunsAlongACurve(c.low, c.high)) continue;
    used[c.end] = used[other] = 1;
    chosen.push_back(c);
  }
  std::vector<Candidate> toCurves;
  for (std::size_t i = 0; i < ends.size(); ++i) {
    if (used[i]) continue;
    for (const FreeEnd& f : NearestCurvePoints(ends[i], gap)) {
      if (RunsAlongACurve(f.point, f.nearestPoint)) continue;
      toCurves.push_back(MakeCandidate(f.point, f.nearestPoint, i, -1, f.nearestCurve));
      break;
    }
  }
  std::sort(toCurves.begin(), toCurves.end(), Shorter);
  chosen.insert(chosen.end(), toCurves.begin(), toCurves.end());

  for (const Candidate& c : chosen) {
    const FreeEnd& from = ends[c.end];
    GapBridge b;
    b.from = from.point;
    b.to = c.other >= 0 ? ends[static_cast<std::size_t>(c.other)].point : c.to;
    b.width = c.length;
    b.fromCurve = from.curve;
    b.toCurve = c.toCurve;
    b.toFreeEnd = c.other >= 0;
    b.bridge = AddRefCurve(new CLine2d(b.from, b.to));
    b.bridge->SetIsBridge(true);
    curveList.push_back(b.bridge);
    bridges.push_back(b);
  }
}

void CSearchGraph::FillNearest(std::vector<FreeEnd>& ends, double radius) {
  if (!(radius >= 0.0)) radius = 0.0;
  std::vector<Candidate> pairs = EndToEndCandidates(ends, radius);
  std::sort(pairs.begin(), pairs.end(), Shorter);
  // The shortest pair of each end is its nearest free end.
  for (const Candidate& c : pairs) {
    for (const std::size_t i : {c.end, static_cast<std::size_t>(c.other)}) {
      FreeEnd& f = ends[i];
      if (f.nearestCurve != nullptr) continue;
      const FreeEnd& o = ends[i == c.end ? static_cast<std::size_t>(c.other) : c.end];
      f.nearestCurve = o.curve;
      f.nearestPoint = o.point;
      f.gap = c.length;
      f.nearestIsFreeEnd = true;
    }
  }
  for (FreeEnd& f : ends) {
    // A point along a curve counts when it is nearer than any free end by
    // more than the tolerance: at a corner the other wall's end is the gap.
    // Only the nearest is wanted: rings growing fourfold find it without
    // measuring every curve within the radius.
    std::vector<FreeEnd> near;
    for (double r = std::min(radius, kFirstRingTolerances * distEpsilon);; r = std::min(radius, 4.0 * r)) {
      near = NearestCurvePoints(f, r);
      if (!near.empty() || r >= radius) break;
    }
    if (!near.empty() && (f.nearestCurve == nullptr || near.front().gap < f.gap - distEpsilon)) f = near.front();
    for (const GapBridge& b : bridges) {
      if ((b.fromCurve == f.curve && b.from == f.point) || (b.toFreeEnd && b.toCurve == f.curve && b.to == f.point)) {
        f.bridged = true;
      }
    }
  }
}

std::vector<FreeEnd> CSearchGraph::GetFreeEnds(double radius) {
  PrepareForSearch();
  std::vector<FreeEnd> ends = FindFreeEnds();
  FillNearest(ends, radius);
  std::stable_sort(ends.begin(), ends.end(), ByPosition);
  return ends;
}

}  // namespace qel
