#pragma once
#include "qel/kernel/curve2d.h"
#include "qel/kernel/export.h"

namespace qel {

/// The point of a curve nearest to a query point: the global minimum over
/// the whole curve, its ends included.
class QEL_KERNEL_API CCurve2dMindist {
 public:
  /// `curve` is borrowed and must outlive the query.  The flag is kept for
  /// interface compatibility; the query always searches the whole curve.
  CCurve2dMindist(CCurve2d* curve, bool wholeCurve = true);

  /// Computes the nearest point to p.
  void SetQueryPoint(const CVec2<double>& p);
  /// Distance to the nearest point (>= 0); +infinity for a null or
  /// degenerate curve or a non-finite query point.
  double GetDistance() const { return distance_; }
  /// The nearest point (NaN coordinates when there is none).
  CVec2<double> GetPoint() const { return point_; }
  /// Its parameter (NaN when there is none).
  double GetParam() const { return param_; }

 private:
  CCurve2d* curve_;
  double distance_;
  CVec2<double> point_;
  double param_;
};

}  // namespace qel
