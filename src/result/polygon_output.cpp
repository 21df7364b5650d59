// Kernel polygons from piece lists, the coedge map that ties their coedges
// to graph curves, and point classification against result polygons.
#include <cmath>
#include <vector>

#include "qel/graph_curve.h"
#include "qel/graph_place.h"
#include "qel/kernel/coedge.h"
#include "qel/kernel/coedge_list.h"
#include "qel/kernel/constants.h"
#include "qel/kernel/curve2d.h"
#include "qel/kernel/curve_merger.h"
#include "qel/kernel/polygon.h"
#include "qel/kernel/position_judge.h"
#include "qel/search_graph.h"
#include "result/kernel_hold.h"
#include "result/loop_tolerance.h"

namespace qel {
namespace {

// |a - b| <= tol; a NaN difference is never within.
bool WithinTol(double a, double b, double tol) {
  const double d = a - b;
  return d >= -tol && d <= tol;
}

// The merger that joins the two halves of a cut curve: c2 must continue c1
// in the same sense, and two halves of a circle or ellipse may close it.
CurveMerger SplitHalfMerger() {
  CurveMergeOption option;
  option.mode = 1;
  option.distTolerance = g_DistEpsilon;
  option.angleTolerance = g_AngleEpsilon;
  option.mergeLines = true;
  option.mergeArcs = true;
  option.allowClosed = true;
  return CurveMerger(option);
}

}  // namespace

bool CSearchGraph::CanMergeSplitPieces(CGraphCurveParam& q, CGraphCurveParam& next) {
  if (q.curve == next.curve || !q.curve || !next.curve || !q.endPlace || !next.startPlace) return false;
  const auto qInfo = splitPieceMap.find(q.curve);
  const auto nextInfo = splitPieceMap.find(next.curve);
  if (qInfo == splitPieceMap.end() || nextInfo == splitPieceMap.end()) return false;
  if (qInfo->second.sourceCurve != nextInfo->second.sourceCurve) return false;
  const double cut = qInfo->second.splitT;
  const double tol = g_DistEpsilon;
  // A second place at the cut means another curve crosses there: the loop
  // may turn at the cut, so the halves stay apart.
  if (q.curve->GetPlaceCountOfT(cut, tol) > 1) return false;
  if (!WithinTol(q.endPlace->t, cut, tol)) return false;
  return WithinTol(next.startPlace->t, cut, tol) && q.endPlace->otherCurve == next.curve;
}

CPolygon* CSearchGraph::GetPolygon(CSearchPolygon& rec, bool fillMap) {
  CPolygon* polygon = new CPolygon();
  const CurveMerger merger = SplitHalfMerger();
  double maxTol = 0.0;

  // A later insert under an address the map already holds (a coedge of a
  // polygon the caller released) replaces the stale entry.
  auto record = [&](CCoedge* coedge, CGraphCurve* from) {
    if (fillMap) resultCoedgeMap[coedge] = from;
  };

  auto buildLoop = [&](std::vector<CGraphCurveParam>& pieces) {
    const size_t n = pieces.size();
    if (n < 2) return;
    CLoop* loop = polygon->GetLoop(polygon->AddLoop());
    // One coedge per piece at most: the list grows once, not by doubling.
    loop->ReserveCoedges(static_cast<int>(n));
    for (size_t i = 0; i < n; ++i) {
      CGraphCurveParam& q = pieces[i];
      CGraphCurveParam& next = pieces[(i + 1) % n];
      KernelHold<CCurve2d> c(q.GetPieceCurve());
      if (!splitPieceMap.empty() && CanMergeSplitPieces(q, next)) {
        KernelHold<CCurve2d> c2(next.GetPieceCurve());
        CCurve2d* merged = nullptr;
        if (c && c2 && merger.MergeCurves(c.get(), c2.get(), &merged) && merged) {
          KernelHold<CCurve2d> joined(merged);
          if (i + 1 == n) {
            // The last piece joins the first: the first coedge, and its map
            // entry naming the first piece's curve, carry the joined curve.
            loop->GetCoedge(0)->SetCurve(joined.release(), false);
            break;
          }
          KernelHold<CCoedge> coedge(new CCoedge(joined.get(), false));
          joined.release();
          loop->AddCoedge(coedge.get());
          record(coedge.release(), q.curve);
          ++i;  // next is used up
          continue;
        }
      }
      // A missing piece curve still gets its coedge, which the validity
      // check below then refuses.
      KernelHold<CCoedge> coedge(new CCoedge(c.get(), false));
      c.release();
      loop->AddCoedge(coedge.get());
      record(coedge.release(), q.curve);
    }
    loop->CalDistEpsilon();
    loop->SetDistEpsilon(CappedLoopTolerance(loop->DistEpsilon(), distEpsilon));
    if (loop->DistEpsilon() > maxTol) maxTol = loop->DistEpsilon();
  };

  try {
    buildLoop(rec.curveParams);
    for (std::vector<CGraphCurveParam>& inner : rec.loopCurveParams) buildLoop(inner);
  } catch (...) {
    EraseMapInfoBeforDeletePoly(polygon);
    polygon->Free();
    throw;
  }

  polygon->SetDistEpsilon(maxTol);
  const bool clockwise = polygon->LoopCount() > 0 && polygon->GetLoop(0)->ClockSign() == -1;
  if (clockwise || !polygon->IsValid(kCheckAll)) {
    EraseMapInfoBeforDeletePoly(polygon);
    polygon->Free();
    return nullptr;
  }
  polygon->CalLoopDistEpsilon();
  return polygon;
}

std::vector<int64_t> CSearchGraph::GetCoedgeTags(CCoedge* coedge) const {
  const auto entry = resultCoedgeMap.find(coedge);
  if (entry == resultCoedgeMap.end() || !entry->second || entry->second->GetIsBridge()) return {};
  // Only the halves of one cut curve are joined into one coedge, and they
  // carry its one tag.
  if (entry->second->tag == CGraphCurve::kNoTag) return {};
  return {entry->second->tag};
}

void CSearchGraph::EraseMapInfoBeforDeletePoly(CPolygon* polygon) {
  if (!polygon || resultCoedgeMap.empty()) return;
  for (int i = 0; i < polygon->LoopCount(); ++i) {
    const CLoop* loop = polygon->GetLoop(i);
    if (!loop) continue;
    for (int k = 0; k < loop->CoedgeCount(); ++k) resultCoedgeMap.erase(loop->GetCoedge(k));
  }
}

void CSearchGraph::FreePolygon(CPolygon*& polygon) {
  if (!polygon) return;
  polygon->Free();
  polygon = nullptr;
}

ValuePosition CSearchGraph::GetPointPolygonPosition(const CVec2<double>& pt, CPolygon* polygon) {
  CPositionJudge judge;
  judge.SetDistEpsilon(distEpsilon);
  return judge.GetPointPolygonPosition(pt, polygon);
}

bool CSearchGraph::PolygonContainPoint(CPolygon* polygon, const CVec2<double>& pt) {
  return GetPointPolygonPosition(pt, polygon) == kPosInside;
}

bool CSearchGraph::PolygonIncludePoint(CPolygon* polygon, const CVec2<double>& pt) {
  const ValuePosition pos = GetPointPolygonPosition(pt, polygon);
  return pos == kPosInside || pos == kPosOnBoundary;
}

}  // namespace qel
