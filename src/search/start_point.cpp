// Where an outer walk starts: the leftmost, lowest open place of the graph,
// and the piece leaving it that is met first when a ray along -x is turned
// anticlockwise about the place.  With nothing of the drawing to the left,
// that piece has the unbounded region on its right.
#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

#include "qel/equal_within.h"
#include "qel/graph_curve.h"
#include "qel/graph_curve_param.h"
#include "qel/graph_place.h"
#include "qel/kernel/curve2d.h"
#include "qel/kernel/extremal_points.h"
#include "qel/search_graph.h"
#include "search/search_limits.h"
#include "search/start_point_scan.h"

namespace qel {
namespace {

// Start of the running bounds of the start place search.
constexpr double kFarBound = search_detail::kFarAway;

bool LeftLower(const CGraphPlace* p, const CGraphPlace* q, double eps) {
  if (p->point.x < q->point.x - eps) return true;
  return EqualWithin(p->point.x, q->point.x, eps) && p->point.y < q->point.y;
}

// The state of one start place search.
struct StartChoice {
  CGraphCurve* curve = nullptr;
  const CGraphPlace* place = nullptr;
  double bx = kFarBound;
  double by = kFarBound;
};

// One curve of the start place search, in index order.  False when the
// curve is out of the search for good (marked, or just marked dealt).
bool VisitStartCurve(CGraphCurve* c, StartChoice& s, double eps) {
  if (c->GetIsDealed() || c->GetIsStartCurveDealed()) return false;
  const CBox2<double> b = c->GetBox();
  // A curve whose box begins right of the chosen curve's box cannot hold a
  // place that comes first.
  if (b.minX > s.bx) return true;
  if (EqualWithin(b.minX, s.bx, eps) && b.minY > s.by) return true;
  const std::vector<CGraphPlace*>& places = *c->GetPlaceList();
  if (places.size() < 2 || EqualWithin(places.front()->t, places.back()->t, eps)) {
    // No piece of positive length: the curve can never start a walk.
    c->SetIsDealed(true);
    return false;
  }
  const CGraphPlace* first = places.front();
  for (const CGraphPlace* q : places) {
    if (LeftLower(q, first, eps)) first = q;
  }
  if (!s.curve || LeftLower(first, s.place, eps)) {
    s.curve = c;
    s.place = first;
    s.bx = b.maxX;
    s.by = b.maxY;
  }
  return true;
}

}  // namespace

bool CSearchGraph::IsLeftLowerPlace(const CGraphPlace* p, const CGraphPlace* q) const {
  return LeftLower(p, q, distEpsilon);
}

CGraphCurve* CSearchGraph::GetStartPt(double& t) {
  StartChoice s;
  for (CGraphCurveTree::Iterator it = rtree.Begin(); !it.AtEnd(); it.Advance()) {
    VisitStartCurve(it.Current(), s, distEpsilon);
  }
  if (!s.curve) return nullptr;
  t = s.place->t;
  return s.curve;
}

CGraphCurve* CSearchGraph::GetStartPt(double& t, StartPtScan& scan) {
  StartChoice s;
  // The scan skips only curves whose visit would change nothing.
  for (std::size_t i = scan.Next(0, s.place, s.bx); i != StartPtScan::kEnd; i = scan.Next(i + 1, s.place, s.bx)) {
    if (!VisitStartCurve(scan.At(i), s, distEpsilon)) scan.Drop(i);
  }
  if (!s.curve) return nullptr;
  t = s.place->t;
  return s.curve;
}

// The choice of the first piece leaving a start place: each candidate is
// measured against -x and kept when it comes before the best so far.
class StartPieceChoice {
 public:
  StartPieceChoice(CSearchGraph& g, double t0) : g_(g), t0_(t0) {}

  bool Found() const { return haveBest_; }
  const CGraphCurveParam& Best() const { return best_; }

  /// Measures `candIn` against -x; a piece that cannot be measured is no
  /// candidate.  `force` makes a measured candidate the best whatever the
  /// ordering says.
  void Offer(const CGraphCurveParam& candIn, bool force) {
    CGraphCurveParam cand = candIn;
    CGraphVectorParam vp;
    const double kC = cand.GetStartCurvature();
    if (!g_.VectorsMult(0.0, CVec2<double>(-1.0, 0.0), kC, cand.GetStartVector(), vp)) return;
    if (haveBest_ && !force && BestStays(cand, vp, kC)) return;
    haveBest_ = true;
    best_ = cand;
    bestVp_ = vp;
  }

  /// Whether the best piece, run backwards from the start place, bends
  /// clockwise at its extreme point towards (-1, -1): a piece ending at the
  /// start place that turns away below it loses to a piece starting there.
  bool BestBendsAway() const {
    if (!haveBest_ || !best_.curve || !best_.curve->curve) return false;
    CCurve2d* copy = best_.curve->curve->Clone();
    if (!copy) return false;
    bool away = false;
    if (std::fabs(copy->EndT() - t0_) <= DBL_EPSILON) {
      copy->Reverse();
      const double nan = std::numeric_limits<double>::quiet_NaN();
      ExtremalPoint2d first{CVec2<double>(0.0, 0.0), nan, -1, nan};
      ExtremalPoint2d second{CVec2<double>(0.0, 0.0), nan, -1, nan};
      Curve2dExtremalPoints(copy, CVec2<double>(-1.0, -1.0), &first, &second);
      away = copy->GetCurvature(first.t) < 0.0;
    }
    copy->Free();
    return away;
  }

 private:
  // True when the best piece B keeps its place against the candidate C.
  // Side 0 is a piece leaving along -x, told from the others by its
  // curvature alone: bending up (positive) it is met before every other
  // direction, bending down after every other.
  bool BestStays(CGraphCurveParam& cand, CGraphVectorParam& vpC, double kC) {
    const double kB = best_.GetStartCurvature();
    const int sB = bestVp_.side;
    const int sC = vpC.side;
    if (sB == kSideBack && sC != kSideBack) return kB > 0.0;
    if (sB == kSideBack && sC == kSideBack) {
      if (kB < 0.0) return kC < 0.0 && kC > kB;
      return kC < 0.0 || kB > kC;
    }
    if (sC == kSideBack) return kC < 0.0;
    const int r = g_.CompareVecAngle(best_, cand, bestVp_, vpC, true);
    if (r != 0) return r == 2;
    // Same direction: the piece bending more to the right is met first.
    return !EqualWithin(kB, kC, kRelativeTolFloor) && kC > kB;
  }

  CSearchGraph& g_;
  const double t0_;
  bool haveBest_ = false;
  CGraphCurveParam best_;
  CGraphVectorParam bestVp_;
};

bool CSearchGraph::GetStartCurve(CGraphCurve* curve, const double& t, CGraphCurveParam& piece) {
  if (!curve) return false;
  const double eps = distEpsilon;
  const double t0 = t;
  StartPieceChoice choice(*this, t0);

  std::vector<CGraphPlace*>& places = *curve->GetPlaceList();
  std::size_t at = places.size();
  for (std::size_t i = 0; i < places.size(); ++i) {
    if (EqualWithin(t0, places[i]->t, eps)) {
      at = i;
      break;
    }
  }

  if (at < places.size()) {
    // The given curve itself, both ways from the start place.
    CGraphPlace* p = places[at];
    if (CGraphPlace* f = GetForwardsPlace(curve, p)) choice.Offer(CGraphCurveParam(curve, p, f), false);
    if (CGraphPlace* k = GetBackwardsPlace(curve, p)) choice.Offer(CGraphCurveParam(curve, p, k), false);

    // The curves crossing at the start place.
    for (std::size_t i = at; i < places.size() && EqualWithin(t0, places[i]->t, eps); ++i) {
      CGraphPlace* q = places[i];
      CGraphCurve* o = q->otherCurve;
      CGraphPlace* w = q->twin;
      if (!o || !w || o->GetIsDealed() || o->GetIsStartCurveDealed() || w->GetIsPlaceDealed()) continue;
      CGraphPlace* f = GetForwardsPlace(o, w);
      CGraphPlace* k = GetBackwardsPlace(o, w);
      if (!f && !k) {
        q->SetIsPlaceDealed(true);
        w->SetIsPlaceDealed(true);
        continue;
      }
      if (f) choice.Offer(CGraphCurveParam(o, w, f), choice.BestBendsAway());
      if (k) choice.Offer(CGraphCurveParam(o, w, k), false);
    }
  }

  if (!choice.Found()) {
    curve->SetIsDealed(true);
    return false;
  }
  piece = choice.Best();
  piece.curve->SetIsDealed(true);
  piece.curve->SetIsStartCurveDealed(true);
  return true;
}

}  // namespace qel
