#pragma once
// Small helpers the walks share for marking places used.
#include <algorithm>
#include <vector>

#include "qel/graph_curve.h"
#include "qel/graph_place.h"

namespace qel {
namespace search_detail {

inline void Deal(CGraphPlace* p) {
  if (p) p->SetIsPlaceDealed(true);
}
inline void Undeal(CGraphPlace* p) {
  if (p) p->SetIsPlaceDealed(false);
}
// A place and the place of the same crossing on the other curve.
inline void DealWithTwin(CGraphPlace* p) {
  if (!p) return;
  p->SetIsPlaceDealed(true);
  Deal(p->twin);
}
// Whether p is still one of c's places (a correction may have swapped it out).
inline bool InPlaceList(CGraphCurve* c, const CGraphPlace* p) {
  return c && c->IndexOfPlace(p) >= 0;
}

}  // namespace search_detail
}  // namespace qel
