// A graph curve's lifecycle, kernel curve reference and box.
#include "qel/graph_curve.h"

#include "qel/graph_place.h"
#include "qel/kernel/curve2d.h"

namespace qel {

CGraphCurve::CGraphCurve() = default;

CGraphCurve::~CGraphCurve() {
  for (CGraphPlace* p : placeList) delete p;
  placeList.clear();
  SetCurve(nullptr);
}

void CGraphCurve::SetCurve(CCurve2d* c) {
  // Reference first, so that setting the same curve again is harmless.
  if (c != nullptr) c->Ref();
  if (curve != nullptr) curve->Unref();
  curve = c;
}

CBox2<double> CGraphCurve::GetBox() {
  if (!GetIsCalBox() && curve != nullptr) {
    box = curve->Box();
    SetIsCalBox(true);
  }
  return box;
}

void CGraphCurve::SetBox(const CBox2<double>& b) {
  box = b;
  SetIsCalBox(true);
}

void CGraphCurve::SetPlaceDealed(bool on) {
  for (CGraphPlace* p : placeList) p->SetIsPlaceDealed(on);
}

}  // namespace qel
