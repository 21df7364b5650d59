// Leak report: the free ends around a pick point that keep a region from
// closing there.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <unordered_set>
#include <vector>

#include "qel/kernel/curv_curv_int.h"
#include "qel/kernel/line2d.h"
#include "qel/search_graph.h"
#include "result/kernel_hold.h"
#include "search/search_limits.h"

namespace qel {

// Casts four axis-parallel rays from the pick and takes the curves they hit as seeds, then spreads
// from these through shared places to whole connected groups. The graph's free ends are then
// narrowed to the unbridged ones on those curves, sorted by gap, and stripped of the second end of
// each mutual pair. PrepareForSearch runs before the box, tree and places are read.
std::vector<FreeEnd> CSearchGraph::GetLeaks(const CVec2<double>& pt, double radius) {
  if (!std::isfinite(pt.x) || !std::isfinite(pt.y)) return {};
  PrepareForSearch();
  const CBox2<double> b = GetBoundingBox();
  // For a box 10 by 4 each ray is 11 long, so from a pick inside the box it ends outside; the
  // added 1 keeps its length above zero for a box without extent.
  const double reach = std::max(b.maxX - b.minX, b.maxY - b.minY) + 1.0;

  // The curves a ray from the point meets, along both axes either way.
  std::vector<CGraphCurve*> group;
  std::unordered_set<CGraphCurve*> inGroup;
  CCurvCurvIntersector intersector;
  intersector.distEpsilon = distEpsilon;
  const CVec2<double> ways[4] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
  for (const CVec2<double>& w : ways) {
    const CVec2<double> far(pt.x + w.x * reach, pt.y + w.y * reach);
    KernelHold<CLine2d> ray(new CLine2d(pt, far));
    const CBox2<double> rb = ray->Box();
    const double qmin[2] = {rb.minX, rb.minY};
    const double qmax[2] = {rb.maxX, rb.maxY};
    rtree.FindOverlapping(qmin, qmax, [&](CGraphCurve* c) {
      if (c->GetCurve() == nullptr || inGroup.count(c)) return true;
      CCurvCurvInt* hits = nullptr;
      intersector.Intersect(ray.get(), c->GetCurve(), &hits);
      if (hits != nullptr && inGroup.insert(c).second) group.push_back(c);
      intersector.ClearCurvCurvInt(hits);
      return true;
    });
  }
  // Their groups: everything joined to them through crossings.
  for (std::size_t i = 0; i < group.size(); ++i) {
    // Curves appended here are visited by the same outer loop, which goes by index because
    // push_back may reallocate the vector. The set admits each curve once, so cycles end.
    for (const CGraphPlace* p : *group[i]->GetPlaceList()) {
      if (p->otherCurve != nullptr && inGroup.insert(p->otherCurve).second) group.push_back(p->otherCurve);
    }
  }

  std::vector<FreeEnd> ends = FindFreeEnds();
  // Runs before the filter, so the list still holds the ends of curves outside the group.
  FillNearest(ends, radius);
  std::vector<FreeEnd> leaks;
  for (const FreeEnd& f : ends) {
    if (!f.bridged && inGroup.count(f.curve)) leaks.push_back(f);
  }
  std::stable_sort(leaks.begin(), leaks.end(), [](const FreeEnd& a, const FreeEnd& b) {
    if (a.gap != b.gap) return a.gap < b.gap;
    return a.point.x < b.point.x || (a.point.x == b.point.x && a.point.y < b.point.y);
  });
  // The far end of a gap already listed says nothing new.
  std::vector<FreeEnd> out;
  for (const FreeEnd& f : leaks) {
    // Only mutual pairs collapse: if A's nearest is B but B's nearest is C, A and B both stay.
    const bool listed = f.nearestIsFreeEnd && std::any_of(out.begin(), out.end(), [&f](const FreeEnd& o) {
                          return o.nearestIsFreeEnd && o.curve == f.nearestCurve && o.point == f.nearestPoint &&
                                 o.nearestCurve == f.curve && o.nearestPoint == f.point;
                        });
    if (!listed) out.push_back(f);
  }
  return out;
}

}  // namespace qel
