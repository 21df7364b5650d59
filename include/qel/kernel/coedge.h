#pragma once
#include "qel/kernel/curve2d.h"
#include "qel/kernel/export.h"
#include "qel/kernel/referenced.h"

namespace qel {

/// One curve in a loop.
///
/// A coedge either holds its curve (adds a reference on it and releases that
/// reference with itself) or borrows it (neither adds nor releases anything;
/// the curve's owner keeps it alive while the coedge lives).
class QEL_KERNEL_API CCoedge : public CReferenced {
 public:
  /// A coedge on `curve`.  borrow false: the coedge adds a reference on the
  /// curve and releases it with itself, so a fresh curve (count 0) is handed
  /// over.  borrow true: the curve is borrowed.
  explicit CCoedge(CCurve2d* curve, bool borrow = false);

  CCurve2d* GetCurve() const { return curve_; }
  /// Replaces the curve, releasing the one held before (as the constructor).
  void SetCurve(CCurve2d* curve, bool borrow = false);
  bool IsBorrowed() const { return borrowed_; }

  /// Reverses the coedge's curve in place (a borrowed curve too).
  void Reverse();
  /// A coedge holding a clone of this one's curve.
  CCoedge* Clone() const;

 protected:
  ~CCoedge() override;

 private:
  void Release();

  CCurve2d* curve_ = nullptr;
  bool borrowed_ = false;
};

}  // namespace qel
