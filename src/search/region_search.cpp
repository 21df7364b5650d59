// The pick-point search: the smallest closed region around a point, found
// by walking leftmost turns from the curve nearest below the point, with
// the free-standing groups of curves inside it as holes.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

#include "qel/graph_curve.h"
#include "qel/graph_curve_param.h"
#include "qel/graph_place.h"
#include "qel/kernel/box2.h"
#include "qel/kernel/constants.h"
#include "qel/kernel/polygon.h"
#include "qel/kernel/position_judge.h"
#include "qel/search_graph.h"
#include "qel/search_polygon.h"
#include "result/kernel_hold.h"
#include "search/search_invariants.h"

namespace qel {
namespace {

// Clears the dealt mark of every place on the curves a walk stood on and of
// their twins, and forgets the curves.  The walk deals no other places: it
// deals places of the pieces it walks and, at their ends, the places of the
// same crossings on the other curves.
void FreeWalkedPlaces(std::set<CGraphCurve*>& walked) {
  for (CGraphCurve* c : walked) {
    for (CGraphPlace* p : *c->GetPlaceList()) {
      p->SetIsPlaceDealed(false);
      if (p->twin) p->twin->SetIsPlaceDealed(false);
    }
  }
  walked.clear();
}

bool InsideOrOn(ValuePosition pos) { return pos == kPosInside || pos == kPosOnBoundary; }

bool SamePoint(const CVec2<double>& a, const CVec2<double>& b, double tol) {
  return std::hypot(a.x - b.x, a.y - b.y) <= tol;
}

// How far to either side of the point a second probe runs, in tolerances.
constexpr double kProbeShiftTolerances = 4.0;

// How far the pick walk's junctions reach from one of their places, in
// tolerances: the widest joint a loop of the walk may have.
constexpr double kJunctionReachTolerances = 2.0;

// Whether two pieces of a loop, one after the other, meet farther apart
// than `gap`.
bool HasGapBeyond(const std::vector<CGraphCurveParam>& loop, double gap) {
  for (std::size_t i = 0; i < loop.size(); ++i) {
    const CGraphPlace* end = loop[i].endPlace;
    const CGraphPlace* next = loop[(i + 1) % loop.size()].startPlace;
    if (end && next && !SamePoint(end->point, next->point, gap)) return true;
  }
  return false;
}

bool AnyLoopHasGapBeyond(const CSearchPolygon& rec, double gap) {
  if (HasGapBeyond(rec.curveParams, gap)) return true;
  for (const std::vector<CGraphCurveParam>& loop : rec.loopCurveParams) {
    if (HasGapBeyond(loop, gap)) return true;
  }
  return false;
}

}  // namespace

bool CSearchGraph::SearchPolygon(const CVec2<double>& pt, CSearchPolygon& rec) {
  rec.Clear();
  searchWork = 0;
  searchStatus = SearchStatus::kComplete;
  if (!std::isfinite(pt.x) || !std::isfinite(pt.y)) return false;
  if (curveCount < 2) return false;
  const CBox2<double> b = GetBoundingBox();
  if (pt.x < b.minX || pt.x > b.maxX || pt.y < b.minY || pt.y > b.maxY) return false;
  // The same repaired places as the enumerating searches walk, so that a
  // pick finds the region they list there.
  PrepareForSearch();
  BeginSearchWork();

  rec.polygon = FindPickRegion(pt, rec);
  if (rec.polygon && pickFindsHoles) AddPickRegionHoles(pt, rec);

  // A region whose holes were not all found would fill them: a search cut
  // short finds nothing.
  if (searchStatus != SearchStatus::kComplete && rec.polygon) {
    EraseMapInfoBeforDeletePoly(rec.polygon);
    FreePolygon(rec.polygon);
    rec.Clear();
  }

  ResetState();
  search_detail::CheckAfterSearch(*this, "SearchPolygon");
  if (!keepPieceLists) {
    rec.curveParams.clear();
    rec.loopCurveParams.clear();
  }
  return rec.polygon != nullptr;
}

CPolygon* CSearchGraph::FindPickRegion(const CVec2<double>& pt, CSearchPolygon& rec) {
  // From the nearest curve below the point, then from the next one below,
  // until a loop around the point closes.  A probe that grazes a curve
  // where it turns vertical (within the tolerance) cannot tell on which
  // side of it it passes: when no loop is found, the probe is tried again a
  // few tolerances to either side of the point, the loop still having to
  // hold the point itself.
  //
  // Whether two start pieces are one stretch of one geometry run the same
  // way, as copies of a curve give: a walk from either closes one region.
  // Near-copies a tolerance apart bound slivers of their own, so they only
  // count as one within the kernel's tolerance.
  const double tol = std::min(distEpsilon, g_DistEpsilon);
  auto sameStartPiece = [tol](const CGraphCurveParam& a, const CGraphCurveParam& b) {
    if (!a.curve || !b.curve || !a.curve->curve || !b.curve->curve) return false;
    if (!a.startPlace || !a.endPlace || !b.startPlace || !b.endPlace) return false;
    if (a.curve->curve->Type() != b.curve->curve->Type()) return false;
    if (!SamePoint(a.startPlace->point, b.startPlace->point, tol)) return false;
    if (!SamePoint(a.endPlace->point, b.endPlace->point, tol)) return false;
    if (a.curve->curve->Type() == kCurveLine) return true;
    const KernelHold<CCurve2d> subA(GetPieceSubCurve(a));
    const KernelHold<CCurve2d> subB(GetPieceSubCurve(b));
    if (!subA.get() || !subB.get()) return false;
    CPositionJudge judge;
    judge.SetDistEpsilon(tol);
    return judge.GetCurveCurvePosition(subA.get(), subB.get()) == kCurvesCoincide;
  };
  CPolygon* region = nullptr;
  const double offsets[3] = {0.0, kProbeShiftTolerances * distEpsilon, -kProbeShiftTolerances * distEpsilon};
  for (int probe = 0; probe < 3 && !region; ++probe) {
    if (probe > 0) {
      for (CGraphCurve* c : curveList) c->SetIsExcluded(false);
    }
    const CVec2<double> from(pt.x + offsets[probe], pt.y);
    // Starts that failed at this probe: a copy of one of them would walk the
    // same region again, and is passed over unwalked.
    std::vector<CGraphCurveParam> failed;
    for (uint32_t attempt = 0; attempt < curveCount && SearchWorkLeft(); ++attempt) {
      CGraphCurveParam start;
      if (!GetClosestStartCurve(from, start)) break;
      bool walkedBefore = false;
      for (const CGraphCurveParam& f : failed) {
        if (sameStartPiece(f, start)) {
          walkedBefore = true;
          break;
        }
      }
      if (walkedBefore) {
        if (start.curve) start.curve->SetIsExcluded(true);
        continue;
      }
      failed.push_back(start);
      bool closed = GetCloseRegion(start, rec);
      // A turn taken from farther in a junction than its reach, kept in a
      // loop, leaves a gap there: the walk is taken again without such
      // turns.  Where it went round them into a loop it cut off and
      // dropped, they stay.
      if (closed && AnyLoopHasGapBeyond(rec, kJunctionReachTolerances * distEpsilon)) {
        FreeWalkedPlaces(pathCurveSet);
        rec.Clear();
        closed = GetCloseRegion(start, rec, true);
      }
      if (closed) {
        CPolygon* poly = GetPolygon(rec, fillCoedgeMap);
        if (poly) {
          if (InsideOrOn(GetPointPolygonPosition(pt, poly))) {
            region = poly;
            break;
          }
          EraseMapInfoBeforDeletePoly(poly);
          FreePolygon(poly);
        }
      }
      if (start.curve) start.curve->SetIsExcluded(true);
      // The next attempt starts with every place free again: a dead end that
      // this attempt closed may be a way through for a walk from elsewhere.
      FreeWalkedPlaces(pathCurveSet);
      rec.Clear();
    }
  }
  pathCurveSet.clear();
  return region;
}

void CSearchGraph::AddPickRegionHoles(const CVec2<double>& pt, CSearchPolygon& rec) {
  CPolygon* region = rec.polygon;
  // The outer boundaries of what is left free inside.
  SetOutPlaceDealed(rec);
  std::vector<CSearchPolygon> islands;
  CGraphCurveParam start;
  double t = 0.0;
  for (uint32_t pass = 0; pass < curveCount && SearchWorkLeft(); ++pass) {
    CGraphCurve* c = GetStartPt(t);
    if (!c) break;
    const std::size_t before = islands.size();
    if (GetStartCurve(c, t, start) && GetOutPolygons(start, islands)) SetRelaDealed(start.curve);
    // Nothing inside an island becomes another hole.
    for (std::size_t i = before; i < islands.size(); ++i) SetInnerCurveDealed(islands[i]);
    pathCurveSet.clear();
  }

  const std::size_t cutOffLoops = rec.loopCurveParams.size();
  for (CSearchPolygon& island : islands) {
    rec.loopCurveParams.emplace_back();
    ReverseCurveParams(island.curveParams, rec.loopCurveParams.back());
  }
  if (!islands.empty()) {
    CPolygon* withHoles = GetPolygon(rec, fillCoedgeMap);
    if (!withHoles) {
      EraseMapInfoBeforDeletePoly(region);
      FreePolygon(region);
      rec.Clear();
    } else if (InsideOrOn(GetPointPolygonPosition(pt, withHoles))) {
      EraseMapInfoBeforDeletePoly(region);
      FreePolygon(region);
      rec.polygon = withHoles;
    } else {
      // The point lies in a hole: the region goes back without holes.
      EraseMapInfoBeforDeletePoly(withHoles);
      FreePolygon(withHoles);
      rec.polygon = region;
      rec.loopCurveParams.resize(cutOffLoops);
    }
  }
}

}  // namespace qel
