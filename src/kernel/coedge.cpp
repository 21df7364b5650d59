#include "qel/kernel/coedge.h"

namespace qel {

CCoedge::CCoedge(CCurve2d* curve, bool borrow) : curve_(curve), borrowed_(borrow) {
  if (curve_ && !borrowed_) curve_->Ref();
}

CCoedge::~CCoedge() { Release(); }

void CCoedge::Release() {
  if (curve_ && !borrowed_) curve_->Unref();
  curve_ = nullptr;
  borrowed_ = false;
}

void CCoedge::SetCurve(CCurve2d* curve, bool borrow) {
  // Take the new reference first: the new curve may be the one held now.
  if (curve && !borrow) curve->Ref();
  Release();
  curve_ = curve;
  borrowed_ = borrow;
}

void CCoedge::Reverse() {
  if (curve_) curve_->Reverse();
}

CCoedge* CCoedge::Clone() const { return new CCoedge(curve_ ? curve_->Clone() : nullptr, false); }

}  // namespace qel
