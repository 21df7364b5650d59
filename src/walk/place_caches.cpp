// The tangent and curvature caches of the places: the kernel curve is
// evaluated at most once per place, every later request reads the cache.
#include "qel/graph_curve.h"
#include "qel/graph_place.h"
#include "qel/kernel/curve2d.h"
#include "walk/unit_vector.h"

namespace qel {

CVec2<double> CGraphCurve::GetVector(CGraphPlace* place) {
  if (!place->GetIsTangentCached()) {
    // A curve-less graph curve has no direction; caching the zero keeps
    // the answer stable.
    place->tangent = curve ? walk::UnitOrZero(curve->GetFirstDer(place->t)) : CVec2<double>();
    place->SetIsTangentCached(true);
  }
  return place->tangent;
}

double CGraphCurve::GetCurvature(CGraphPlace* place) {
  if (!place->GetIsCurvatureCached()) {
    place->curvature = curve ? curve->GetCurvature(place->t) : 0.0;
    place->SetIsCurvatureCached(true);
  }
  return place->curvature;
}

}  // namespace qel
