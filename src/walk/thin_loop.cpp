// The two-piece loop test by which a walk refuses a turn that would close,
// with the piece just walked, a lens thinner than the tolerance.
#include "walk/thin_loop.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "qel/equal_within.h"
#include "qel/graph_curve.h"
#include "qel/graph_place.h"
#include "qel/kernel/coedge_list.h"
#include "qel/kernel/curve2d.h"

namespace qel {
namespace walk {
namespace {

// Whether `pred` holds for a place of `place`'s position on `curve`: the
// places chained to it within `tol`, as GetSamePlaceList gathers them, but
// visited in place, since the choice of the next piece allocates nothing.
template <class Pred>
bool AnyAtPosition(CGraphCurve* curve, const CGraphPlace* place, double tol, Pred pred) {
  const std::ptrdiff_t i = curve->IndexOfPlace(place);
  if (i < 0) return false;
  const std::vector<CGraphPlace*>& places = *curve->GetPlaceList();
  const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(places.size());
  for (std::ptrdiff_t j = i; j < n && (j == i || EqualWithin(places[j]->t, places[j - 1]->t, tol)); ++j) {
    if (pred(places[j])) return true;
  }
  for (std::ptrdiff_t j = i - 1; j >= 0 && EqualWithin(places[j]->t, places[j + 1]->t, tol); --j) {
    if (pred(places[j])) return true;
  }
  return false;
}

// Whether `p` is a place of the junction at `at` on `c` (the places
// GetJunctionPlaceList gathers) or the twin of one.
bool InJunction(CGraphCurve* c, const CGraphPlace* at, const CGraphPlace* p, double tol) {
  return AnyAtPosition(c, at, tol, [&](const CGraphPlace* s) {
    if (s == p || s->twin == p) return true;
    if (!s->twin || !s->otherCurve) return false;
    return AnyAtPosition(s->otherCurve, s->twin, tol,
                         [&](const CGraphPlace* q) { return q == p || q->twin == p; });
  });
}

// The widest a lens's ends may lie apart across one junction, in
// tolerances: two positions of a curve at most two tolerances apart are
// one, and the places of each spread about it.
constexpr double kJunctionSpan = 3.0;

// Points at which a piece is looked at to tell whether it stays at a
// junction.
constexpr int kDotSamples = 16;

// Longer than this many tolerances, a line or an arc has two of those
// points more than two tolerances apart, and so no point within the
// tolerance of all of them: known from its length, without evaluating it.
constexpr double kDotMaxLengthTolerances = 16.0;

bool Within(const CVec2<double>& p, const CVec2<double>& q, double tol) {
  const CVec2<double> d = p - q;
  return d.x * d.x + d.y * d.y <= tol * tol;
}

}  // namespace

bool IsThinLoop(const CGraphCurveParam& cur, const CGraphCurveParam& cand, double tol) {
  if (!cur.startPlace || !cand.endPlace) return false;
  const CVec2<double> d = cand.endPlace->point - cur.startPlace->point;
  // Farther apart no two places are one junction's, and the junction
  // search, which grows with the square of the curves meeting there, is
  // spared.
  const double gap2 = d.x * d.x + d.y * d.y;
  if (gap2 > tol * tol &&
      (gap2 > kJunctionSpan * kJunctionSpan * tol * tol || !InJunction(cur.curve, cur.startPlace, cand.endPlace, tol))) {
    return false;
  }
  struct LoopGuard {
    CLoop* loop;
    ~LoopGuard() { loop->Free(); }
  } guard{new CLoop()};
  // The loop takes each piece curve over as it is added.
  if (CCurve2d* a = cur.GetPieceCurve()) guard.loop->AddCurve(a, false);
  if (CCurve2d* b = cand.GetPieceCurve()) guard.loop->AddCurve(b, false);
  const double area = guard.loop->Area();
  const double perimeter = guard.loop->Perimeter();
  if (tol * tol > std::fabs(area)) return true;
  return tol > std::fabs(area / perimeter);
}

bool StaysAtJunction(const CGraphCurveParam& cur, const CGraphCurveParam& cand, double tol) {
  if (!cur.endPlace || !cand.curve || !cand.curve->curve || !cand.endPlace) return false;
  // The whole curve, not only the piece: a short piece of a longer curve
  // across the junction's spread still carries that curve through it.  A
  // dot's ends may lie farther apart than the tolerance; its middle is the
  // one point it all keeps near.
  const CCurve2d* c = cand.curve->curve;
  if ((c->Type() == kCurveLine || c->Type() == kCurveArc) && c->Length() > kDotMaxLengthTolerances * std::fabs(tol)) {
    return false;
  }
  const CVec2<double> mid = (c->StartPoint() + c->EndPoint()) * 0.5;
  // Most curves end far off: that settles it without sampling.
  if (!Within(mid, cur.endPlace->point, tol) || !Within(c->StartPoint(), mid, tol)) return false;
  const double t0 = c->StartT();
  const double t1 = c->EndT();
  for (int i = 1; i < kDotSamples; ++i) {
    if (!Within(c->GetPoint(t0 + (t1 - t0) * i / kDotSamples), mid, tol)) return false;
  }
  // A short curve from one position of a junction kept as two to the other
  // joins them: only one that comes back to where it left is a dot.
  return InJunction(cur.curve, cur.endPlace, cand.endPlace, tol);
}

}  // namespace walk
}  // namespace qel
