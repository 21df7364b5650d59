#pragma once
// The properties every result of the region searches must have, checked on
// one drawing (a list of kernel curves), each search on a graph of its own
// made as the tool makes it (clones of the curves, in the given order):
//
// - the regions' net areas (outer loop minus holes) add up to the area the
//   outer boundaries enclose, and that equals the area of the union of the
//   exact bounded faces when the drawing has no gap the tolerance closes;
// - no region has zero or negative net area, none comes out twice, every
//   outer loop runs anticlockwise and every hole clockwise, inside its
//   region's outer loop;
// - consecutive edges of every loop meet within the tolerance;
// - a point well inside a region lies in no other region, and the search
//   for the region around that point finds that region;
// - the curves reversed, or in another order, give the same regions;
// - when the drawing has no crossing, touch or gap within a few tolerances,
//   the regions are the exact bounded faces, and the outer boundaries the
//   exact ones, one to one.
//
// Shared by the random drawings, the named drawings and the real drawings.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "oracle/exact_faces.h"
#include "qel/kernel/arc2d.h"
#include "qel/kernel/coedge.h"
#include "qel/kernel/coedge_list.h"
#include "qel/kernel/curve2d.h"
#include "qel/kernel/line2d.h"
#include "qel/kernel/polygon.h"
#include "qel/kernel/position_judge.h"
#include "qel/search_graph.h"
#include "qel/search_polygon.h"
#include "support/region_tiling.h"

namespace qel_test {

// ---- Tolerances of the checks, in one place -------------------------------

/// A deep point lies at least this many graph tolerances inside its region.
constexpr double kWellInsideFactor = 10.0;
/// Areas of two searches of the same drawing agree to this, relative.
constexpr double kSameAreaRelTol = 1e-9;
/// Areas of the regions and of the exact faces agree to this, relative (the
/// arcs are computed in double, the faces exactly).
constexpr double kExactAreaRelTol = 1e-6;
/// Floor of every area comparison, relative to the area of the drawing's
/// box: the rounding of Green's sums over large coordinates.
constexpr double kAreaRoundingRelTol = 1e-12;
/// A drawing whose smallest gap, touch or crossing distance exceeds this
/// many tolerances, with no tangency and no overlap, is clean: its regions
/// must be the exact faces one to one.
constexpr double kCleanFeatureFactor = 10.0;
/// With no gap narrower than this many tolerances, closing gaps adds no
/// area: the outer boundaries must enclose the exact faces' union.
constexpr double kUnionFeatureFactor = 2.0;
/// The region a pick finds may turn at another place of a junction than
/// the all-regions search did, within the tolerance: its area may differ by
/// this many tolerances times the region's perimeter.
constexpr double kPickCornerFactor = 1.0;
/// Consecutive edges of a loop meet within this many graph tolerances.
constexpr double kJointTolFactor = 1.0;
/// Faults of one property described in full; the rest are counted.
constexpr int kDescribedFaultsPerProperty = 3;

// ---- What is checked -------------------------------------------------------

enum class Property {
  kAreaSum,      ///< regions add up to the outer boundaries' area
  kExactUnion,   ///< outer boundaries enclose the exact faces' union
  kNetArea,      ///< no region of zero or negative net area
  kDuplicate,    ///< no region twice
  kOrientation,  ///< outer loops anticlockwise, holes clockwise and inside
  kJoints,       ///< consecutive edges meet
  kDeepPoint,    ///< a deep point lies in no other region
  kPick,         ///< the region around a deep point is that region
  kReverse,      ///< reversed curves give the same regions
  kShuffle,      ///< reordered curves give the same regions
  kExactFaces,   ///< clean drawings: regions are the exact faces
  kExactOuters,  ///< clean drawings: outer boundaries are the exact ones (one loop per side of a pinch)
  kComplete,     ///< every search ends within its work bound
  kCount
};

inline const char* PropertyName(Property p) {
  static const char* const names[] = {"area sum",  "exact union", "net area", "duplicate",   "orientation",
                                      "joints",    "deep point",  "pick",     "reverse",     "shuffle",
                                      "exact faces", "exact outers", "complete"};
  return names[static_cast<int>(p)];
}

struct PropertyFault {
  Property property;
  std::string detail;
};

struct PropertyOptions {
  /// The graphs' distance tolerance.
  double tolerance = 1e-3;
  bool checkReverse = true;
  bool checkShuffle = true;
  /// Reversed and reordered curves need only give as many regions (for
  /// drawings whose tolerance-sized details may fall either way).
  bool orderCountOnly = false;
  /// Look for deep points and search the region around them.
  bool checkDeepPoints = true;
  /// Seed of the other order of the curves.
  uint64_t shuffleSeed = 1;
  /// Regions searched again from a deep point, spread evenly over the list.
  std::size_t maxPicks = std::numeric_limits<std::size_t>::max();
  /// The exact arrangement of the same curves, when there is one.
  const qel_oracle::ExactArrangement* exact = nullptr;
  /// Consecutive edges of a loop meet within this many graph tolerances.
  double jointTolFactor = kJointTolFactor;
};

/// What the checks saw, for summaries.
struct PropertyCounts {
  std::size_t regions = 0;
  std::size_t outers = 0;
  std::size_t picked = 0;
  bool exactCompared = false;  ///< the one-to-one comparison ran
};

// ---- Helpers ---------------------------------------------------------------

/// Outer loop area minus the holes' areas, whatever way the holes run.
inline double NetArea(const qel::CPolygon* p) {
  double a = 0.0;
  for (int i = 0; i < p->LoopCount(); ++i) a += i == 0 ? p->GetLoop(i)->Area() : -std::fabs(p->GetLoop(i)->Area());
  return a;
}

inline bool AreasAgree(double a, double b, double rel, double floor) {
  return std::fabs(a - b) <= rel * std::max(std::fabs(a), std::fabs(b)) + floor;
}

/// No crossing, touch or gap within kCleanFeatureFactor tolerances.
inline bool IsClean(const qel_oracle::ExactFeatures& f, double tol) {
  const double d = kCleanFeatureFactor * tol;
  return !f.hasTangency && !f.hasOverlap && f.minVertexDistance > d && f.minVertexEdgeDistance > d &&
         f.minEdgeEdgeDistance > d;
}

/// No gap that the tolerance could close.
inline bool HasNoClosableGap(const qel_oracle::ExactFeatures& f, double tol) {
  const double d = kUnionFeatureFactor * tol;
  return f.minVertexDistance > d && f.minVertexEdgeDistance > d && f.minEdgeEdgeDistance > d;
}

/// The feature search distance the checks need from the exact arrangement.
inline double ExactNearDistance(double tol) { return kCleanFeatureFactor * tol; }

/// Fills `g` with clones of `curves` (reversed when asked), in the given
/// order, at tolerance `tol`: the graph the tool would make.
inline void FillGraph(qel::CSearchGraph& g, const std::vector<qel::CCurve2d*>& curves, double tol, bool reversed) {
  g.SetDistEpsilon(tol);
  for (qel::CCurve2d* c : curves) {
    qel::CCurve2d* k = c->Clone();
    if (reversed) k->Reverse();
    g.AddCurve(k, false);
  }
}

/// Polygons released with the holder.
struct OwnedPolygons {
  std::vector<qel::CPolygon*> list;
  OwnedPolygons() = default;
  OwnedPolygons(const OwnedPolygons&) = delete;
  OwnedPolygons& operator=(const OwnedPolygons&) = delete;
  ~OwnedPolygons() {
    for (qel::CPolygon* p : list) {
      if (p) p->Free();
    }
  }
};

namespace property_detail {

inline std::vector<double> SortedNetAreas(const std::vector<qel::CPolygon*>& ps) {
  std::vector<double> a;
  for (const qel::CPolygon* p : ps) a.push_back(p ? NetArea(p) : 0.0);
  std::sort(a.begin(), a.end());
  return a;
}

/// A few of the sorted areas, from two before index `from` on.
inline std::string AreaList(const std::vector<double>& a, long from = 0) {
  constexpr long kShown = 8;
  std::ostringstream s;
  s.precision(10);
  const long first = std::max(0L, from - 2);
  const long last = std::min(static_cast<long>(a.size()), first + kShown);
  if (first > 0) s << "#" << first << ": ";
  for (long i = first; i < last; ++i) s << (i > first ? " " : "") << a[i];
  if (last < static_cast<long>(a.size()) || first > 0) s << " ... (" << a.size() << " in all)";
  return s.str();
}

/// The first index at which two sorted area lists disagree, or -1.
inline long FirstAreaMismatch(const std::vector<double>& a, const std::vector<double>& b, double rel, double floor) {
  if (a.size() != b.size()) return static_cast<long>(std::min(a.size(), b.size()));
  for (size_t i = 0; i < a.size(); ++i) {
    if (!AreasAgree(a[i], b[i], rel, floor)) return static_cast<long>(i);
  }
  return -1;
}

// Whether the areas `parts` can be grouped so that each group adds up to
// one of `wholes` (every part used once): the search gives a boundary that
// touches itself at a vertex as one loop per side, where the exact
// arrangement has one boundary.  A small search, bounded in steps.
inline bool GroupsInto(std::vector<double> parts, std::vector<double> wholes, double rel, double floor) {
  if (parts.size() < wholes.size()) return false;
  std::sort(parts.rbegin(), parts.rend());
  std::sort(wholes.rbegin(), wholes.rend());
  std::vector<bool> used(parts.size(), false);
  long steps = 0;
  constexpr long kMaxSteps = 200000;
  // Fills wholes[w] with unused parts from index `from` on, `left` to go.
  std::function<bool(size_t, size_t, double)> fill = [&](size_t w, size_t from, double left) -> bool {
    if (++steps > kMaxSteps) return false;
    if (AreasAgree(left, 0.0, rel, std::max(floor, rel * wholes[w]))) {
      const bool done = w + 1 == wholes.size() ? std::find(used.begin(), used.end(), false) == used.end()
                                               : fill(w + 1, 0, wholes[w + 1]);
      if (done) return true;
    }
    for (size_t i = from; i < parts.size(); ++i) {
      if (used[i] || parts[i] > left + std::max(floor, rel * wholes[w])) continue;
      used[i] = true;
      if (fill(w, i + 1, left - parts[i])) return true;
      used[i] = false;
    }
    return false;
  };
  return wholes.empty() ? parts.empty() : fill(0, 0, wholes[0]);
}

class FaultList {
 public:
  explicit FaultList(std::vector<PropertyFault>& out) : out_(out) {}
  template <class... Parts>
  void Add(Property p, const Parts&... parts) {
    int& n = counts_[static_cast<int>(p)];
    if (++n > kDescribedFaultsPerProperty) return;
    std::ostringstream s;
    s.precision(12);
    (s << ... << parts);
    out_.push_back({p, s.str()});
  }
  /// Closes the list: one line per property with the faults left undescribed.
  void Finish() {
    for (int i = 0; i < static_cast<int>(Property::kCount); ++i) {
      if (counts_[i] > kDescribedFaultsPerProperty) {
        std::ostringstream s;
        s << "... and " << counts_[i] - kDescribedFaultsPerProperty << " more";
        out_.push_back({static_cast<Property>(i), s.str()});
      }
    }
  }

 private:
  std::vector<PropertyFault>& out_;
  int counts_[static_cast<int>(Property::kCount)] = {};
};

inline double Gap(const qel::CVec2<double>& a, const qel::CVec2<double>& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Joints of one loop: the largest gap between the end of an edge and the
// start of the next one (the last one to the first).
inline double WidestJoint(const qel::CCoedgeList* loop, int& at) {
  double widest = 0.0;
  at = -1;
  const int n = loop->CoedgeCount();
  for (int k = 0; k < n; ++k) {
    const qel::CCurve2d* a = loop->GetCoedge(k)->GetCurve();
    const qel::CCurve2d* b = loop->GetCoedge((k + 1) % n)->GetCurve();
    if (!a || !b) continue;
    const double g = Gap(a->EndPoint(), b->StartPoint());
    if (g > widest) widest = g, at = k;
  }
  return widest;
}

// Boxes in a uniform grid, so that the boxes holding a point are found
// without a pass over all of them.
class BoxGrid {
 public:
  BoxGrid(const std::vector<qel::CBox2<double>>& boxes, double margin) {
    for (const qel::CBox2<double>& b : boxes) {
      if (!(b.minX <= b.maxX && b.minY <= b.maxY)) continue;
      x0_ = std::min(x0_, b.minX - margin), y0_ = std::min(y0_, b.minY - margin);
      x1_ = std::max(x1_, b.maxX + margin), y1_ = std::max(y1_, b.maxY + margin);
    }
    if (!(x0_ < x1_ && y0_ < y1_)) return;
    constexpr int kMaxSide = 256;
    side_ = std::min(kMaxSide, std::max(1, static_cast<int>(std::sqrt(static_cast<double>(boxes.size())))));
    cells_.resize(static_cast<size_t>(side_) * side_);
    for (size_t i = 0; i < boxes.size(); ++i) {
      const qel::CBox2<double>& b = boxes[i];
      if (!(b.minX <= b.maxX && b.minY <= b.maxY)) continue;
      const int cx0 = Cell(b.minX - margin, x0_, x1_), cx1 = Cell(b.maxX + margin, x0_, x1_);
      const int cy0 = Cell(b.minY - margin, y0_, y1_), cy1 = Cell(b.maxY + margin, y0_, y1_);
      for (int cy = cy0; cy <= cy1; ++cy) {
        for (int cx = cx0; cx <= cx1; ++cx) cells_[static_cast<size_t>(cy) * side_ + cx].push_back(i);
      }
    }
  }
  /// The boxes (grown by the margin) whose cell holds `p`: a superset of
  /// those that hold it.
  const std::vector<size_t>& At(const qel::CVec2<double>& p) const {
    static const std::vector<size_t> none;
    if (cells_.empty() || p.x < x0_ || p.x > x1_ || p.y < y0_ || p.y > y1_) return none;
    return cells_[static_cast<size_t>(Cell(p.y, y0_, y1_)) * side_ + Cell(p.x, x0_, x1_)];
  }

 private:
  int Cell(double v, double lo, double hi) const {
    const int c = static_cast<int>((v - lo) / (hi - lo) * side_);
    return std::clamp(c, 0, side_ - 1);
  }
  double x0_ = std::numeric_limits<double>::infinity(), y0_ = x0_;
  double x1_ = -std::numeric_limits<double>::infinity(), y1_ = x1_;
  int side_ = 0;
  std::vector<std::vector<size_t>> cells_;
};

// The outer loops have as many edges and start them at the same points,
// within `tol` (two regions of equal area and box can still differ, as the
// two halves of a square cut along its diagonal).
inline qel::CVec2<double> MidPoint(const qel::CCurve2d* c) { return c->GetPoint(0.5 * (c->StartT() + c->EndT())); }

/// The same edges: equal start and middle points (two halves of a lens
/// share their ends).
inline bool SameOutline(const qel::CPolygon* a, const qel::CPolygon* b, double tol) {
  const qel::CLoop* la = a->GetLoop(0);
  const qel::CLoop* lb = b->GetLoop(0);
  if (la->CoedgeCount() != lb->CoedgeCount()) return false;
  for (int i = 0; i < la->CoedgeCount(); ++i) {
    const qel::CCurve2d* ca = la->GetCoedge(i)->GetCurve();
    bool found = false;
    for (int k = 0; ca && k < lb->CoedgeCount() && !found; ++k) {
      const qel::CCurve2d* cb = lb->GetCoedge(k)->GetCurve();
      found = cb && Gap(ca->StartPoint(), cb->StartPoint()) <= tol && Gap(MidPoint(ca), MidPoint(cb)) <= tol;
    }
    if (!found) return false;
  }
  return true;
}

inline void CheckLoops(const char* what, size_t index, const qel::CPolygon* p, double tol, double jointTolFactor,
                       bool holes, const qel::CPositionJudge& judge, FaultList& faults) {
  for (int i = 0; i < p->LoopCount(); ++i) {
    qel::CLoop* loop = p->GetLoop(i);
    if (loop->CoedgeCount() == 0) {
      faults.Add(Property::kJoints, what, " ", index, " loop ", i, " is empty");
      continue;
    }
    int at = -1;
    const double widest = WidestJoint(loop, at);
    if (widest > jointTolFactor * tol) {
      faults.Add(Property::kJoints, what, " ", index, " loop ", i, ": edges ", at, " and ",
                 (at + 1) % loop->CoedgeCount(), " are ", widest, " apart");
    }
    const double a = loop->Area();
    if (i == 0 && !(a > 0)) faults.Add(Property::kOrientation, what, " ", index, " outer loop has area ", a);
    if (i > 0 && !holes) faults.Add(Property::kOrientation, what, " ", index, " has ", p->LoopCount(), " loops");
    if (i > 0 && holes) {
      if (!(a < 0)) faults.Add(Property::kOrientation, what, " ", index, " hole ", i, " has area ", a);
      if (judge.DisjointLoopLoopPosition(loop, p->GetLoop(0)) != qel::kPosInside) {
        faults.Add(Property::kOrientation, what, " ", index, " hole ", i, " (area ", a, ") is not inside the outer loop");
      }
    }
  }
}

}  // namespace property_detail

// ---- The checks ------------------------------------------------------------

/// Runs every search on `curves` and returns the broken properties (at most
/// kDescribedFaultsPerProperty described per property, the rest summed up).
inline std::vector<PropertyFault> FindPropertyFaults(const std::vector<qel::CCurve2d*>& curves,
                                                     const PropertyOptions& opt, PropertyCounts* counts = nullptr) {
  using namespace property_detail;
  std::vector<PropertyFault> out;
  FaultList faults(out);
  const double tol = opt.tolerance;

  qel::CBox2<double> box;
  for (const qel::CCurve2d* c : curves) box.Extend(c->Box());
  const double floor = curves.empty() ? 0.0 : kAreaRoundingRelTol * (box.maxX - box.minX) * (box.maxY - box.minY);

  const auto checkComplete = [&](const qel::CSearchGraph& g, const char* search) {
    if (g.GetSearchStatus() != qel::CSearchGraph::SearchStatus::kComplete) {
      faults.Add(Property::kComplete, "the ", search, " search stopped at its work bound after ", g.GetSearchWork(),
                 " steps");
    }
  };
  OwnedPolygons regions;
  {
    qel::CSearchGraph g;
    FillGraph(g, curves, tol, false);
    g.SearchPolygons(regions.list);
    checkComplete(g, "all regions");
  }
  OwnedPolygons outers;
  {
    qel::CSearchGraph g;
    FillGraph(g, curves, tol, false);
    g.SearchOutPolygons(outers.list);
    checkComplete(g, "outer boundaries");
  }
  const size_t n = regions.list.size();
  std::vector<double> net(n);
  std::vector<qel::CBox2<double>> boxes(n);
  double regionSum = 0.0;
  for (size_t i = 0; i < n; ++i) {
    if (!regions.list[i] || regions.list[i]->LoopCount() == 0) {
      faults.Add(Property::kNetArea, "region ", i, " has no polygon or no loop");
      continue;
    }
    net[i] = NetArea(regions.list[i]);
    boxes[i] = regions.list[i]->Box();
    regionSum += net[i];
  }
  double enclosed = 0.0;
  for (const qel::CPolygon* p : outers.list) {
    if (p && p->LoopCount() > 0) enclosed += p->GetLoop(0)->Area();
  }
  if (counts) counts->regions = n, counts->outers = outers.list.size();

  // Areas.
  if (!AreasAgree(regionSum, enclosed, kSameAreaRelTol, floor)) {
    faults.Add(Property::kAreaSum, n, " regions have net area ", regionSum, ", ", outers.list.size(),
               " outer boundaries enclose ", enclosed, " (regions ", AreaList(SortedNetAreas(regions.list)), ")");
  }
  // Faces thinner than the tolerance on average are no regions: the
  // boundaries may leave them out.
  double thinFaces = 0.0;
  if (opt.exact) {
    for (const qel_oracle::ExactFace& f : opt.exact->faces) {
      if (f.perimeter > 0 && f.area / f.perimeter < tol) thinFaces += f.area;
    }
  }
  if (opt.exact && HasNoClosableGap(opt.exact->features, tol) &&
      !AreasAgree(enclosed, opt.exact->FacesArea(), kExactAreaRelTol, floor) &&
      !(enclosed <= opt.exact->FacesArea() &&
        enclosed >= opt.exact->FacesArea() - thinFaces - kExactAreaRelTol * opt.exact->FacesArea() - floor)) {
    faults.Add(Property::kExactUnion, "outer boundaries enclose ", enclosed, ", the exact faces cover ",
               opt.exact->FacesArea());
  }
  qel::CPositionJudge judge;
  judge.SetDistEpsilon(tol);
  for (size_t i = 0; i < n; ++i) {
    if (!regions.list[i] || regions.list[i]->LoopCount() == 0) continue;
    if (!(net[i] > 0)) faults.Add(Property::kNetArea, "region ", i, " has net area ", net[i]);
    CheckLoops("region", i, regions.list[i], tol, opt.jointTolFactor, true, judge, faults);
  }
  for (size_t i = 0; i < outers.list.size(); ++i) {
    if (outers.list[i]) CheckLoops("outer boundary", i, outers.list[i], tol, opt.jointTolFactor, false, judge, faults);
  }

  // The same region twice: equal net area, box and outline.
  {
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return net[a] < net[b]; });
    for (size_t k = 0; k < n; ++k) {
      for (size_t m = k + 1; m < n && AreasAgree(net[order[k]], net[order[m]], kSameAreaRelTol, floor); ++m) {
        const qel::CBox2<double>& a = boxes[order[k]];
        const qel::CBox2<double>& b = boxes[order[m]];
        if (std::fabs(a.minX - b.minX) <= tol && std::fabs(a.minY - b.minY) <= tol &&
            std::fabs(a.maxX - b.maxX) <= tol && std::fabs(a.maxY - b.maxY) <= tol &&
            SameOutline(regions.list[order[k]], regions.list[order[m]], tol)) {
          faults.Add(Property::kDuplicate, "regions ", order[k], " and ", order[m], " (net area ", net[order[k]],
                     ") are the same");
        }
      }
    }
  }

  // Deep points: in their own region only, and the pick finds the region.
  if (opt.checkDeepPoints) {
    qel::CPositionJudge deep;
    deep.SetDistEpsilon(kWellInsideFactor * tol);
    const BoxGrid grid(boxes, tol);
    qel::CSearchGraph pickGraph;
    FillGraph(pickGraph, curves, tol, false);
    const size_t stride = n <= opt.maxPicks ? 1 : (n + opt.maxPicks - 1) / std::max<size_t>(opt.maxPicks, 1);
    for (size_t i = 0; i < n; ++i) {
      qel::CPolygon* p = regions.list[i];
      if (!p || p->LoopCount() == 0 || !(net[i] > 0)) continue;
      qel::CVec2<double> pt;
      if (!DeepInteriorPoint(p, deep, pt)) continue;
      for (size_t j : grid.At(pt)) {
        if (j == i || !regions.list[j] || regions.list[j]->LoopCount() == 0) continue;
        if (pt.x < boxes[j].minX - tol || pt.x > boxes[j].maxX + tol || pt.y < boxes[j].minY - tol ||
            pt.y > boxes[j].maxY + tol) {
          continue;
        }
        if (judge.GetPointPolygonPosition(pt, regions.list[j]) != qel::kPosOutside) {
          faults.Add(Property::kDeepPoint, "(", pt.x, ", ", pt.y, ") deep in region ", i, " (net area ", net[i],
                     ") lies in region ", j, " (net area ", net[j], ")");
        }
      }
      if (opt.maxPicks == 0 || i % stride != 0) continue;
      if (counts) ++counts->picked;
      qel::CSearchPolygon rec;
      const bool found = pickGraph.SearchPolygon(pt, rec);
      checkComplete(pickGraph, "pick");
      if (!found || !rec.polygon) {
        faults.Add(Property::kPick, "no region found at (", pt.x, ", ", pt.y, ") deep in region ", i, " (net area ",
                   net[i], ")");
        rec.Free();
        continue;
      }
      const double got = NetArea(rec.polygon);
      double perimeter = 0.0;
      for (int k = 0; k < regions.list[i]->LoopCount(); ++k) perimeter += regions.list[i]->GetLoop(k)->Perimeter();
      if (!AreasAgree(got, net[i], kSameAreaRelTol, std::max(floor, kPickCornerFactor * tol * perimeter))) {
        faults.Add(Property::kPick, "the region at (", pt.x, ", ", pt.y, ") has net area ", got, ", region ", i,
                   " has ", net[i]);
      }
      rec.Free();
    }
  }

  // Reversed curves and another order give the same regions.
  const std::vector<double> areas = SortedNetAreas(regions.list);
  const auto compare = [&](Property prop, const std::vector<qel::CCurve2d*>& cs, bool reversed) {
    OwnedPolygons other;
    qel::CSearchGraph g;
    FillGraph(g, cs, tol, reversed);
    g.SearchPolygons(other.list);
    const std::vector<double> b = SortedNetAreas(other.list);
    const long at = opt.orderCountOnly
                        ? (areas.size() == b.size() ? -1 : static_cast<long>(std::min(areas.size(), b.size())))
                        : FirstAreaMismatch(areas, b, kSameAreaRelTol, floor);
    if (at >= 0) {
      faults.Add(prop, areas.size(), " regions become ", b.size(), ", first difference at ", at, ": [",
                 AreaList(areas, at), "] against [", AreaList(b, at), "]");
    }
  };
  if (opt.checkReverse) compare(Property::kReverse, curves, true);
  if (opt.checkShuffle && curves.size() > 1) {
    std::vector<qel::CCurve2d*> shuffled = curves;
    std::mt19937_64 rng(opt.shuffleSeed);
    std::shuffle(shuffled.begin(), shuffled.end(), rng);
    compare(Property::kShuffle, shuffled, false);
  }

  // Clean drawings: the exact faces one to one.
  if (opt.exact && IsClean(opt.exact->features, tol)) {
    if (counts) counts->exactCompared = true;
    std::vector<double> exact;
    for (const qel_oracle::ExactFace& f : opt.exact->faces) exact.push_back(f.area);
    std::sort(exact.begin(), exact.end());
    const long at = FirstAreaMismatch(areas, exact, kExactAreaRelTol, floor);
    if (at >= 0) {
      faults.Add(Property::kExactFaces, areas.size(), " regions, ", exact.size(), " exact faces, first difference at ",
                 at, ": [", AreaList(areas, at), "] against [", AreaList(exact, at), "]");
    }
    std::vector<double> outerAreas;
    for (const qel::CPolygon* p : outers.list) outerAreas.push_back(p && p->LoopCount() ? p->GetLoop(0)->Area() : 0.0);
    std::sort(outerAreas.begin(), outerAreas.end());
    std::vector<double> exactOuters = opt.exact->outerBoundaries;
    std::sort(exactOuters.begin(), exactOuters.end());
    const long atOuter = FirstAreaMismatch(outerAreas, exactOuters, kExactAreaRelTol, floor);
    if (atOuter >= 0 && !GroupsInto(outerAreas, exactOuters, kExactAreaRelTol, floor)) {
      faults.Add(Property::kExactOuters, outerAreas.size(), " outer boundaries, ", exactOuters.size(),
                 " exact ones, first difference at ", atOuter, ": [", AreaList(outerAreas, atOuter), "] against [",
                 AreaList(exactOuters, atOuter), "]");
    }
  }
  faults.Finish();
  return out;
}

inline std::string DescribeFaults(const std::vector<PropertyFault>& faults) {
  std::string s;
  for (const PropertyFault& f : faults) s += std::string("  ") + PropertyName(f.property) + ": " + f.detail + "\n";
  return s;
}

/// Every property holds for the drawing.
inline ::testing::AssertionResult RegionPropertiesHold(const std::vector<qel::CCurve2d*>& curves,
                                                       const PropertyOptions& opt) {
  const std::vector<PropertyFault> faults = FindPropertyFaults(curves, opt);
  if (faults.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "broken properties:\n" << DescribeFaults(faults);
}

}  // namespace qel_test
