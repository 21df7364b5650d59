// The graph's self-check for tests and debugging.
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "qel/kernel/curve2d.h"
#include "qel/search_graph.h"

namespace qel {
namespace {

// Returns false in every case, so a failed check can record its reason and leave in one statement;
// a null report just drops the text.
bool Fail(std::string* report, const std::string& why) {
  if (report != nullptr) *report = why;
  return false;
}

}  // namespace

// Stops at the first broken rule, so the report names one fault, and it is left untouched when the
// graph passes. The order matters: later checks rely on what earlier ones established.
bool CSearchGraph::Validate(std::string* report) const {
  std::ostringstream why;
  if (curveCount != curveList.size()) {
    why << "curve count " << curveCount << " but " << curveList.size() << " listed";
    return Fail(report, why.str());
  }
  int indexed = 0;
  if (!rtree.Validate(&indexed)) return Fail(report, "index invariants broken");
  // Equal totals expose leftover index entries, which the lookup of each listed curve further down
  // would not notice.
  if (indexed != static_cast<int>(curveList.size())) {
    why << indexed << " index entries for " << curveList.size() << " curves";
    return Fail(report, why.str());
  }

  // Where each place lives, to check twins without searching lists.
  std::unordered_map<const CGraphPlace*, const CGraphCurve*> owner;
  std::unordered_set<const CGraphCurve*> curves;
  // This pass covers all curves before any twin is checked, because a twin may sit on a curve
  // later in the list.
  for (size_t i = 0; i < curveList.size(); ++i) {
    CGraphCurve* c = curveList[i];
    if (c == nullptr || !curves.insert(c).second) {
      why << "curve " << i << " is null or listed twice";
      return Fail(report, why.str());
    }
    for (const CGraphPlace* p : *c->GetPlaceList()) {
      if (!owner.emplace(p, c).second) {
        why << "a place of curve " << i << " is listed twice";
        return Fail(report, why.str());
      }
    }
  }

  for (size_t i = 0; i < curveList.size(); ++i) {
    CGraphCurve* c = curveList[i];
    if (c->curve == nullptr) {
      why << "curve " << i << " has no kernel curve";
      return Fail(report, why.str());
    }
    // Must come before GetBox, which computes and stores a missing box and would so hide the
    // fault.
    if (!c->GetIsCalBox() || !c->GetIsCalCrsPlace()) {
      why << "curve " << i << " has no box or no crossings computed";
      return Fail(report, why.str());
    }
    // Indexed exactly under its stored box.
    const CBox2<double> b = c->GetBox();
    const double bmin[2] = {b.minX, b.minY};
    const double bmax[2] = {b.maxX, b.maxY};
    int found = 0;
    rtree.FindOverlapping(bmin, bmax, [&](CGraphCurve* e) {
      // Neighbours overlapping the box are reported too, so only c itself counts: 0 means it is
      // not indexed there, 2 that it was entered twice.
      if (e == c) ++found;
      return true;
    });
    if (found != 1) {
      why << "curve " << i << " is found " << found << " times under its box";
      return Fail(report, why.str());
    }
    const CBox2<double> kernelBox = c->curve->Box();
    // The stored box may be larger than the kernel's but not smaller. Written as a negation so
    // that a NaN bound fails as well.
    if (!(b.minX <= kernelBox.minX && b.minY <= kernelBox.minY && b.maxX >= kernelBox.maxX &&
          b.maxY >= kernelBox.maxY)) {
      why << "curve " << i << " box does not cover its curve";
      return Fail(report, why.str());
    }

    const std::vector<CGraphPlace*>& places = *c->GetPlaceList();
    for (size_t k = 0; k < places.size(); ++k) {
      const CGraphPlace* p = places[k];
      // The walks may exchange neighbours within the tolerance.
      if (k > 0 && places[k - 1]->t > p->t + distEpsilon) {
        // Only neighbours are compared: with a tolerance of 0.01, 5.005 before 5.0 passes and 5.02
        // before 5.0 fails.
        why << "places of curve " << i << " out of order at " << k;
        return Fail(report, why.str());
      }
      if (p->otherCurve == nullptr || p->otherCurve == c || curves.count(p->otherCurve) == 0) {
        why << "place " << k << " of curve " << i << " names no other curve of the graph";
        return Fail(report, why.str());
      }
      // The twin is looked up by address and only read further down once found, so a dangling
      // pointer is reported rather than followed.
      const auto twin = owner.find(p->twin);
      if (p->twin == nullptr || twin == owner.end() || twin->second != p->otherCurve) {
        why << "place " << k << " of curve " << i << " has no twin on its other curve";
        return Fail(report, why.str());
      }
      // Only the curve is compared, not whether the twin points back at this very place.
      if (p->twin->otherCurve != c) {
        why << "the twin of place " << k << " of curve " << i << " names another curve";
        return Fail(report, why.str());
      }
    }
  }

  // Keys are compared as addresses and not followed; DeleteCurve has to erase a curve's record for
  // this to hold.
  for (const auto& kv : splitPieceMap) {
    if (curves.count(kv.first) == 0) return Fail(report, "a split record names a curve not in the graph");
  }
  return true;
}

}  // namespace qel
