// Hatches around pick points: the island styles, and many picks at once.
#include <cmath>
#include <cstddef>
#include <vector>

#include "qel/kernel/coedge_list.h"
#include "qel/kernel/curve2d.h"
#include "qel/kernel/polygon.h"
#include "qel/kernel/position_judge.h"
#include "qel/search_graph.h"
#include "qel/search_polygon.h"
#include "search/search_invariants.h"

namespace qel {
namespace {

// A point of a group's boundary: where its first edge starts.
bool BoundaryPoint(const CPolygon* p, CVec2<double>& out) {
  const CLoop* loop = p->LoopCount() > 0 ? p->GetLoop(0) : nullptr;
  if (!loop || loop->CoedgeCount() == 0 || !loop->GetCoedge(0) || !loop->GetCoedge(0)->GetCurve()) return false;
  out = loop->GetCoedge(0)->GetCurve()->StartPoint();
  return true;
}

// One nested group of a hatch: its boundary, the group it lies directly
// in (-1: an island of the pick region) and its depth (1 for an island).
struct Nested {
  CPolygon* boundary;
  CVec2<double> point;
  int parent = -1;
  int depth = 1;
};

// Two picks that came back with one region: the same area and box, within
// the tolerance (a point on a region's edge misses the containment test).
bool SameRegion(const CPolygon* a, const CPolygon* b, double tol) {
  const CBox2<double> p = a->Box(), q = b->Box();
  const double slack = tol * (p.maxX - p.minX + p.maxY - p.minY) * 2.0;
  return a->LoopCount() == b->LoopCount() && std::fabs(a->Area() - b->Area()) <= slack &&
         std::fabs(p.minX - q.minX) <= tol && std::fabs(p.minY - q.minY) <= tol && std::fabs(p.maxX - q.maxX) <= tol &&
         std::fabs(p.maxY - q.maxY) <= tol;
}

}  // namespace

void CSearchGraph::GroupBoundaries(std::vector<CPolygon*>& out) {
  PrepareForSearch();
  BeginSearchWork();
  std::vector<CSearchPolygon> recs;
  RunOuterBoundaryPasses(recs);
  for (CSearchPolygon& rec : recs) {
    if (CPolygon* p = GetPolygon(rec, false)) out.push_back(p);
    rec.Clear();
  }
  ResetState();
  search_detail::CheckAfterSearch(*this, "GroupBoundaries");
}

bool CSearchGraph::SearchHatch(const CVec2<double>& pt, IslandStyle style, std::vector<CPolygon*>& polygons) {
  CSearchPolygon rec;
  pickFindsHoles = style != IslandStyle::kIgnore;
  const bool found = SearchPolygon(pt, rec);
  pickFindsHoles = true;
  if (!found || !rec.polygon) return false;
  CPolygon* region = rec.polygon;
  rec.Clear();
  polygons.push_back(region);
  if (style != IslandStyle::kNormal || region->LoopCount() < 2) return true;

  // The groups inside the region's outline but not inside the region: in
  // its holes.  A group's boundary point lies on no other group.
  CPolygon* outline = new CPolygon();
  outline->AddLoop(region->GetLoop(0)->Clone(), true);
  std::vector<CPolygon*> groups;
  GroupBoundaries(groups);
  std::vector<Nested> nested;
  for (CPolygon*& g : groups) {
    CVec2<double> p;
    if (BoundaryPoint(g, p) && GetPointPolygonPosition(p, outline) == kPosInside &&
        GetPointPolygonPosition(p, region) != kPosInside) {
      nested.push_back(Nested{g, p});
      g = nullptr;
    }
  }
  FreePolygon(outline);
  for (CPolygon*& g : groups) FreePolygon(g);

  // Each group lies directly in the smallest other one holding it.
  for (std::size_t i = 0; i < nested.size(); ++i) {
    double smallest = 0.0;
    for (std::size_t k = 0; k < nested.size(); ++k) {
      if (k == i || GetPointPolygonPosition(nested[i].point, nested[k].boundary) != kPosInside) continue;
      const double area = std::fabs(nested[k].boundary->Area());
      if (nested[i].parent < 0 || area < smallest) {
        nested[i].parent = static_cast<int>(k);
        smallest = area;
      }
    }
  }
  for (Nested& n : nested) {
    int depth = 1;
    // Parents hold strictly larger areas, so the chain ends.
    for (int at = n.parent; at >= 0 && depth <= static_cast<int>(nested.size()); at = nested[at].parent) ++depth;
    n.depth = depth;
  }
  // Even depths are filled: a group inside an island's hole, with the
  // groups directly inside it as holes.
  const int deepest = static_cast<int>(nested.size());
  for (int depth = 2; depth <= deepest; depth += 2) {
    for (std::size_t i = 0; i < nested.size(); ++i) {
      if (nested[i].depth != depth) continue;
      CPolygon* fill = nested[i].boundary->Clone();
      for (const Nested& child : nested) {
        if (child.parent != static_cast<int>(i)) continue;
        CLoop* hole = child.boundary->GetLoop(0)->Clone();
        hole->Reverse();
        fill->AddLoop(hole, true);
      }
      polygons.push_back(fill);
    }
  }
  for (Nested& n : nested) FreePolygon(n.boundary);
  return true;
}

void CSearchGraph::SearchPickRegions(const std::vector<CVec2<double>>& points, std::vector<CSearchPolygon>& regions,
                                     std::vector<int>& regionOfPoint) {
  const std::size_t first = regions.size();
  regionOfPoint.assign(points.size(), -1);
  for (std::size_t i = 0; i < points.size(); ++i) {
    for (std::size_t k = first; k < regions.size(); ++k) {
      if (regions[k].polygon && PolygonContainPoint(regions[k].polygon, points[i])) {
        regionOfPoint[i] = static_cast<int>(k - first);
        break;
      }
    }
    if (regionOfPoint[i] >= 0) continue;
    CSearchPolygon rec;
    if (!SearchPolygon(points[i], rec)) continue;
    for (std::size_t k = first; k < regions.size(); ++k) {
      if (regions[k].polygon && SameRegion(regions[k].polygon, rec.polygon, distEpsilon)) {
        regionOfPoint[i] = static_cast<int>(k - first);
        break;
      }
    }
    if (regionOfPoint[i] >= 0) {
      EraseMapInfoBeforDeletePoly(rec.polygon);
      rec.Free();
      continue;
    }
    regionOfPoint[i] = static_cast<int>(regions.size() - first);
    regions.push_back(std::move(rec));
  }
}

}  // namespace qel
