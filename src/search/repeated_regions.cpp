// Regions that a search found twice along copies of their curves: curves
// drawn twice give each region they bound once per copy, edge for edge the
// same.  The later of two such regions goes.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "qel/equal_within.h"
#include "qel/kernel/coedge.h"
#include "qel/kernel/coedge_list.h"
#include "qel/kernel/curve2d.h"
#include "qel/kernel/polygon.h"
#include "qel/search_graph.h"
#include "qel/search_polygon.h"
#include "search/cell_table.h"
#include "search/search_limits.h"

namespace qel {
namespace {

CVec2<double> MidPoint(const CCurve2d* c) { return c->GetPoint(0.5 * (c->StartT() + c->EndT())); }

bool NearBoxes(const CBox2<double>& a, const CBox2<double>& b, double tol) {
  return std::fabs(a.minX - b.minX) <= tol && std::fabs(a.minY - b.minY) <= tol && std::fabs(a.maxX - b.maxX) <= tol &&
         std::fabs(a.maxY - b.maxY) <= tol;
}

// An edge that starts, passes its middle and ends within `tol` of one
// point: a detour round a junction, no part of where an outline runs.
bool WithinJunction(const CCurve2d* c, double tol) {
  return WithinDistance(c->StartPoint(), c->EndPoint(), tol) && WithinDistance(c->StartPoint(), MidPoint(c), tol);
}

// An edge whose start, middle and end all lie within `tol` of a corner of
// `b`'s outline: a detour round a junction spread wider than the tolerance
// (its places chained one to the next), which `b` passes at that corner.
bool DetourRoundCornerOf(const CCurve2d* c, CLoop* b, double tol) {
  const CVec2<double> s = c->StartPoint();
  const CVec2<double> e = c->EndPoint();
  const CVec2<double> m = MidPoint(c);
  for (int k = 0; k < b->CoedgeCount(); ++k) {
    const CCurve2d* cb = b->GetCoedge(k)->GetCurve();
    if (!cb) continue;
    const CVec2<double> corner = cb->EndPoint();
    if (WithinDistance(s, corner, tol) && WithinDistance(e, corner, tol) && WithinDistance(m, corner, tol)) return true;
  }
  return false;
}

// How far apart, in tolerances, the starts of two copies of one edge may
// lie: a junction's places chain within the tolerance along the curves, and
// a copy ending at one of its positions starts its edge there, where the
// other copy's edge starts at the next.
constexpr double kEdgeStartSpread = 2.0;

// Whether every edge of `a`'s outline but its detours round a junction
// has an edge of `b`'s with the same start (within the spread of a
// junction) and middle point (within `tol`).  `roundCorner` tells whether a
// detour round a corner of `b` was passed over.
bool EdgesFoundIn(CLoop* a, CLoop* b, double tol, bool& roundCorner) {
  roundCorner = false;
  for (int i = 0; i < a->CoedgeCount(); ++i) {
    const CCurve2d* ca = a->GetCoedge(i)->GetCurve();
    if (!ca) return false;
    if (WithinJunction(ca, tol)) continue;
    if (DetourRoundCornerOf(ca, b, tol)) {
      roundCorner = true;
      continue;
    }
    bool found = false;
    for (int k = 0; k < b->CoedgeCount() && !found; ++k) {
      const CCurve2d* cb = b->GetCoedge(k)->GetCurve();
      found = cb && WithinDistance(ca->StartPoint(), cb->StartPoint(), kEdgeStartSpread * tol) &&
              WithinDistance(MidPoint(ca), MidPoint(cb), tol);
    }
    if (!found) return false;
  }
  return true;
}

enum class Outline { kOther, kSame, kSameFollowingTheSpread };

// The outlines run along the same edges, each found in the other, where
// one of them makes a detour round a junction the other passes through.
// kSameFollowingTheSpread: `a` alone follows a junction spread wider than
// the tolerance along its edges, where `b` cuts across it at one corner.
Outline SameOutline(CLoop* a, CLoop* b, double tol) {
  bool aRound = false;
  bool bRound = false;
  if (!EdgesFoundIn(a, b, tol, aRound) || !EdgesFoundIn(b, a, tol, bRound)) return Outline::kOther;
  return aRound && !bRound ? Outline::kSameFollowingTheSpread : Outline::kSame;
}

}  // namespace

void CSearchGraph::DropRepeatedRegions(std::vector<CSearchPolygon>& polygons, std::size_t first,
                                       const std::vector<CBox2<double>>& outerBoxes) {
  if (polygons.size() < first + 2) return;
  // Regions are looked up by the lower left corner of their box, on a grid
  // of cells a few tolerances wide: a region and its repeat lie in the same
  // cell or in neighbouring ones.
  const double cell = 4.0 * distEpsilon;
  // Each cell holds its regions as a chain through `next`, in the order
  // they were kept: a list of its own per cell would be an allocation per
  // region on a drawing of many small ones.
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  struct Chain {
    std::size_t head;
    std::size_t tail;
  };
  CellTable<Chain> cells;
  cells.Reserve(polygons.size() - first);
  std::vector<std::size_t> next;
  next.reserve(polygons.size() - first);
  auto cellOf = [&](double v, int64_t& k) {
    const double f = std::floor(v / cell);
    if (!(std::fabs(f) < search_detail::kMaxGridCell)) return false;
    k = static_cast<int64_t>(f);
    return true;
  };

  // The box of each region kept, by its index less `first`, and its area
  // once a neighbour needed it: a loop works the area out afresh each time.
  struct Measure {
    CBox2<double> box;
    double area = 0.0;
    bool haveArea = false;
    double Area(CLoop* loop) {
      if (!haveArea) {
        area = loop->Area();
        haveArea = true;
      }
      return area;
    }
  };
  std::vector<Measure> measures;
  measures.reserve(polygons.size() - first);

  std::size_t kept = first;
  for (std::size_t i = first; i < polygons.size(); ++i) {
    CLoop* a = polygons[i].polygon->GetLoop(0);
    Measure ma{i - first < outerBoxes.size() ? outerBoxes[i - first] : a->Box()};
    const CBox2<double>& box = ma.box;
    int64_t kx = 0;
    int64_t ky = 0;
    const bool keyed = cellOf(box.minX, kx) && cellOf(box.minY, ky);
    bool repeat = false;
    for (int64_t dx = -1; keyed && dx <= 1 && !repeat; ++dx) {
      for (int64_t dy = -1; dy <= 1 && !repeat; ++dy) {
        const Chain* chain = cells.Find(kx + dx, ky + dy);
        if (!chain) continue;
        for (std::size_t j = chain->head; j != kNone; j = next[j - first]) {
          CLoop* b = polygons[j].polygon->GetLoop(0);
          Measure& mb = measures[j - first];
          // Equal outlines differ in area by rounding only, far below the
          // tolerance times their length.
          if (!NearBoxes(box, mb.box, distEpsilon) ||
              !(std::fabs(mb.Area(b) - ma.Area(a)) <= distEpsilon * a->Perimeter())) {
            continue;
          }
          const Outline same = SameOutline(a, b, distEpsilon);
          if (same == Outline::kOther) continue;
          // The copy that follows the spread junction keeps the sliver
          // inside it, as the outer boundary does; it takes the other's
          // place.
          if (same == Outline::kSameFollowingTheSpread) {
            std::swap(polygons[i], polygons[j]);
            std::swap(mb, ma);
          }
          repeat = true;
          break;
        }
      }
    }
    if (repeat) {
      EraseMapInfoBeforDeletePoly(polygons[i].polygon);
      polygons[i].Free();
      continue;
    }
    if (kept != i) polygons[kept] = std::move(polygons[i]);
    next.push_back(kNone);
    if (keyed) {
      bool added = false;
      Chain& chain = cells.Emplace(kx, ky, Chain{kept, kept}, added);
      if (!added) {
        next[chain.tail - first] = kept;
        chain.tail = kept;
      }
    }
    measures.push_back(ma);
    ++kept;
  }
  polygons.erase(polygons.begin() + static_cast<std::ptrdiff_t>(kept), polygons.end());
}

}  // namespace qel
