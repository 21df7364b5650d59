#include "loop_polyline.h"

#include <algorithm>
#include <cmath>

#include "qel/kernel/arc2d.h"
#include "qel/kernel/constants.h"
#include "qel/kernel/ellip_arc2d.h"

namespace qel_regions {

namespace {

using qel::kPi;

// Pieces of at most half a turn: a bulge stays at most 1 and well
// conditioned.
int HalfTurnPieces(double span) { return std::max(1, static_cast<int>(std::ceil(span / kPi - 1e-9))); }

// Vertices of the curve's pieces, each the start of a piece of n equal
// parameter steps.
void Pieces(const qel::CCurve2d& c, int n, double bulge, std::vector<BulgeVertex>& out) {
  for (int k = 0; k < n; ++k) {
    out.push_back(BulgeVertex{c.GetPoint(c.StartT() + (c.EndT() - c.StartT()) * k / n), bulge});
  }
}

}  // namespace

bool LoopAsBulgePolyline(const qel::CLoop& loop, double tolerance, std::vector<BulgeVertex>& out) {
  out.clear();
  const double tol = std::max(tolerance, qel::g_DistEpsilon);
  for (int i = 0; i < loop.CoedgeCount(); ++i) {
    const qel::CCoedge* ce = loop.GetCoedge(i);
    const qel::CCurve2d* c = ce ? ce->GetCurve() : nullptr;
    if (!c) continue;
    switch (c->Type()) {
      case qel::kCurveLine:
        out.push_back(BulgeVertex{c->StartPoint(), 0.0});
        break;
      case qel::kCurveArc: {
        const auto* a = static_cast<const qel::CArc2d*>(c);
        const double span = (a->EndT() - a->StartT()) / a->Radius();
        const int n = HalfTurnPieces(span);
        const double bulge = std::tan(span / n / 4.0);
        Pieces(*c, n, a->IsCCW() ? bulge : -bulge, out);
        break;
      }
      case qel::kCurveEllipArc: {
        // The ellipse is the circle of its major radius pressed flat along
        // the minor axis, which brings no point further from its chord: a
        // step that keeps that circle within the tolerance keeps the
        // ellipse within it too.
        const auto* e = static_cast<const qel::CEllipArc2d*>(c);
        const double major = e->MajorRadius();
        const double span = (e->EndT() - e->StartT()) / major;
        const double step = tol >= major ? kPi / 2.0 : std::min(kPi / 2.0, 2.0 * std::acos(1.0 - tol / major));
        const double pieces = std::ceil(span / step);
        if (!(pieces <= kMaxChordsPerEdge)) {
          out.clear();
          return false;
        }
        Pieces(*c, std::max(1, static_cast<int>(pieces)), 0.0, out);
        break;
      }
      default:
        out.clear();
        return false;
    }
  }
  return !out.empty();
}

}  // namespace qel_regions
