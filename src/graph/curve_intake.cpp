// Curve intake: recording, rejecting, cutting and wrapping the caller's
// curves, and removing graph curves again.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>
#include <vector>

#include "qel/kernel/curve2d.h"
#include "qel/kernel/extremal_points.h"
#include "qel/kernel/line2d.h"
#include "qel/search_graph.h"

namespace qel {
namespace {

// A curve the graph cannot work with: a line not longer than the
// tolerance, or anything the kernel calls degenerate or cannot box.
bool IsUnusable(const CCurve2d* c, double eps) {
  if (c->Type() == kCurveLine) {
    const CVec2<double> d = c->EndPoint() - c->StartPoint();
    if (d.x * d.x + d.y * d.y <= eps * eps) return true;
  }
  if (c->IsDegenerate()) return true;
  return !c->Box().IsFinite();
}

// Destroys the places of `holder` that name `gone`, keeping the order of
// the others.
void DeletePlacesNaming(CGraphCurve* holder, const CGraphCurve* gone) {
  std::vector<CGraphPlace*>& places = *holder->GetPlaceList();
  auto out = places.begin();
  for (CGraphPlace* p : places) {
    if (p->otherCurve == gone) {
      delete p;
    } else {
      *out++ = p;
    }
  }
  places.erase(out, places.end());
  holder->PlacesRearranged();
}

}  // namespace

CGraphCurve* CSearchGraph::AddCurve(CCurve2d* curve) { return AddCurve(curve, true); }

CGraphCurve* CSearchGraph::AddCurve(CCurve2d* curve, bool bClone) {
  if (curve == nullptr) return nullptr;
  // The intact input is recorded before anything may cut `curve`.
  inputCurves.push_back(InputCurve{bClone ? curve : curve->Clone(), !bClone});
  CCurve2d* intact = inputCurves.back().curve;

  if (IsUnusable(curve, distEpsilon)) {
    if (!bClone) curve->Free();
    return nullptr;
  }

  std::vector<CCurve2d*> parts;
  if (curve->IsClosed()) {
    CCurve2d* work = bClone ? curve->Clone() : curve;
    if (CCurve2d* second = work->Subdivide()) {
      parts = {work, second};
    } else {
      // A closed curve the kernel cannot halve is taken whole.
      curve = work;
    }
  } else if (curve->Type() == kCurveArc || curve->Type() == kCurveEllipArc) {
    CCurve2d* halves[2] = {nullptr, nullptr};
    if (SplitArcEllipse(&curve, halves, bClone)) {
      parts = {halves[0], halves[1]};
    } else {
      if (bClone) curve = curve->Clone();
      parts = {curve};
    }
  } else if (bClone && curve->GetRefCount() == 0) {
    // Nobody else holds it, so it cannot be shared safely: work on a copy.
    curve = curve->Clone();
  }

  // Every part is the graph's own by now, so it may be cut further.
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (CCurve2d* tail = CutAtLeftmostPoint(parts[i])) {
      parts.insert(parts.begin() + static_cast<std::ptrdiff_t>(i) + 1, tail);
    }
  }
  if (parts.size() >= 2) return AddSplitParts(parts, intact);
  if (parts.size() == 1) curve = parts.front();

  CGraphCurve* g = AddRefCurve(curve);
  curveList.push_back(g);
  return g;
}

CGraphCurve* CSearchGraph::AddCurve(CCurve2d* curve, bool bClone, int64_t tag) {
  struct TagScope {
    int64_t& slot;
    ~TagScope() { slot = CGraphCurve::kNoTag; }
  } scope{intakeTag};
  intakeTag = tag;
  return AddCurve(curve, bClone);
}

CGraphCurve* CSearchGraph::AddLine(const CVec2<double>& p1, const CVec2<double>& p2) {
  return AddCurve(new CLine2d(p1, p2), false);
}

CGraphCurve* CSearchGraph::AddRefCurve(CCurve2d* c) {
  CGraphCurve* g = new CGraphCurve();
  g->SetCurve(c);
  g->tag = intakeTag;
  ++curveCount;
  SetNeedRebuildBox(true);
  flags = static_cast<uint8_t>(flags | kNeedPlaceRepair | kBridgesStale);
  if (!GetIsAutoCrsPlace()) {
    if (deferredCrossings) {
      deferredCrossings->push_back(g);
    } else {
      CalCurvePlace(g, false);
    }
  }
  return g;
}

CGraphCurve* CSearchGraph::AddSplitParts(const std::vector<CCurve2d*>& parts, CCurve2d* intact) {
  // Each part is listed as soon as it exists, so that nothing made is lost
  // should a later one fail to allocate.
  const SplitPieceInfo info{intact, parts.front()->EndT()};
  CGraphCurve* last = nullptr;
  for (CCurve2d* part : parts) {
    last = AddRefCurve(part);
    curveList.push_back(last);
    splitPieceMap[last] = info;
  }
  return last;
}

CCurve2d* CSearchGraph::CutAtLeftmostPoint(CCurve2d* part) {
  if (!part || part->IsClosed() || (part->Type() != kCurveArc && part->Type() != kCurveEllipArc)) return nullptr;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  ExtremalPoint2d first{CVec2<double>(0, 0), nan, -1, nan};
  ExtremalPoint2d second = first;
  // The extreme point in -x when the part holds it; when it does not, the
  // kernel gives the one in +x, which lies right of the ends and is refused.
  Curve2dExtremalPoints(part, CVec2<double>(-1, 0), &first, &second);
  const double t = first.t;
  if (!part->CanSubdivide(t, distEpsilon)) return nullptr;
  const double x = part->GetPoint(t).x;
  if (!(x < part->StartPoint().x && x < part->EndPoint().x)) return nullptr;
  return part->Subdivide(t);
}

bool CSearchGraph::SplitArcEllipse(CCurve2d** src, CCurve2d** halves, bool bClone) {
  if (src == nullptr || *src == nullptr || halves == nullptr) return false;
  CCurve2d* c = *src;
  if (c->Type() != kCurveArc && c->Type() != kCurveEllipArc) return false;

  const double nan = std::numeric_limits<double>::quiet_NaN();
  ExtremalPoint2d first{CVec2<double>(0, 0), nan, -1, nan};
  ExtremalPoint2d second = first;
  // Without an extremal point t stays NaN, which the cut test refuses.
  Curve2dExtremalPoints(c, CVec2<double>(1, 0), &first, &second);
  const double t = first.t;
  if (!c->CanSubdivide(t, distEpsilon)) return false;

  CCurve2d* work = bClone ? c->Clone() : c;
  CCurve2d* tail = work->Subdivide(t);
  if (tail == nullptr) {
    if (bClone) work->Free();
    return false;
  }
  halves[0] = work;
  halves[1] = tail;
  return true;
}

void CSearchGraph::DeleteCurve(CGraphCurve* curve) {
  if (curve == nullptr) return;
  const auto pos = std::find(curveList.begin(), curveList.end(), curve);
  // Not a curve of this graph: it is not in the index either, and it is not
  // looked at.
  if (pos == curveList.end()) return;
  splitPieceMap.erase(curve);
  SetNeedRebuildBox(true);
  flags = static_cast<uint8_t>(flags | kNeedPlaceRepair);
  if (curve->GetIsBridge()) {
    // The caller took this bridge away: the others stay as they are.
    bridges.erase(std::remove_if(bridges.begin(), bridges.end(),
                                 [curve](const GapBridge& b) { return b.bridge == curve; }),
                  bridges.end());
  } else {
    flags = static_cast<uint8_t>(flags | kBridgesStale);
  }

  const CBox2<double> b = curve->GetBox();
  const double bmin[2] = {b.minX, b.minY};
  const double bmax[2] = {b.maxX, b.maxY};
  rtree.EraseEntry(bmin, bmax, curve);

  // Places naming `curve` lie on curves it crossed.  Intake gives each of
  // them a place naming them back on `curve`, but place repairs remove
  // crossings pairwise through twins that need not point back, which can
  // leave a place naming `curve` on a curve that `curve` no longer names.
  // Every such curve came within the tolerance of `curve`, so the index
  // finds it under `curve`'s box grown by the tolerance.
  std::vector<CGraphCurve*> holders;
  for (const CGraphPlace* p : *curve->GetPlaceList()) {
    if (p->otherCurve != nullptr) holders.push_back(p->otherCurve);
  }
  CBox2<double> q = b;
  q.Inflate(distEpsilon > 0.0 ? distEpsilon : 0.0);
  const double qmin[2] = {q.minX, q.minY};
  const double qmax[2] = {q.maxX, q.maxY};
  rtree.FindOverlapping(qmin, qmax, [&holders](CGraphCurve* e) {
    holders.push_back(e);
    return true;
  });
  std::sort(holders.begin(), holders.end());
  holders.erase(std::unique(holders.begin(), holders.end()), holders.end());
  for (CGraphCurve* h : holders) {
    if (h != curve) DeletePlacesNaming(h, curve);
  }

  // The non-owning sets must not keep the address of a destroyed curve.
  pathCurveSet.erase(curve);
  for (auto it = resultCoedgeMap.begin(); it != resultCoedgeMap.end();) {
    it = it->second == curve ? resultCoedgeMap.erase(it) : std::next(it);
  }
  curveList.erase(pos);
  --curveCount;
  delete curve;
}

}  // namespace qel
