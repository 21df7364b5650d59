#pragma once
#include <iosfwd>
#include <vector>

#include "qel/kernel/box2.h"
#include "qel/kernel/coedge.h"
#include "qel/kernel/export.h"
#include "qel/kernel/referenced.h"

namespace qel {

/// Checks of `CCoedgeList::IsValid` and `CPolygon::IsValid`; combine them in
/// the mask.  0x101F asks for all of them.
enum : unsigned {
  kCheckNotEmpty = 0x0001,     ///< the loop has at least one coedge
  kCheckNoDegenerate = 0x0002, ///< no coedge is null, has no curve, or a degenerate curve
  kCheckConnected = 0x0004,    ///< each coedge ends within the loop's tolerance of the next one's start
  kCheckClosed = 0x0008,       ///< the last coedge ends within the loop's tolerance of the first one's start
  kCheckFinite = 0x0010,       ///< every end point and box coordinate is finite
  kCheckLoops = 0x1000,        ///< polygon: at least one loop, and every loop passes the other checks
  kCheckAll = 0x101F,
};

/// An ordered list of coedges.  The list holds a reference on each coedge it
/// is given and releases it with itself.
class QEL_KERNEL_API CCoedgeList : public CReferenced {
 public:
  CCoedgeList();

  /// Appends a coedge on `curve` (see `CCoedge` for `borrow`); returns its
  /// index.  A null curve still gets its coedge, which fails kCheckNoDegenerate.
  int AddCurve(CCurve2d* curve, bool borrow = false);
  /// Appends `coedge`, taking a reference on it; returns its index, or -1
  /// (and appends nothing) for a null coedge.
  int AddCoedge(CCoedge* coedge);
  /// Makes room for `count` coedges in all, so that adding up to that many
  /// allocates nothing more.
  void ReserveCoedges(int count);
  /// Coedge i, or null when i is out of range.
  CCoedge* GetCoedge(int i) const;
  int CoedgeCount() const { return static_cast<int>(coedges_.size()); }

  /// The loop's distance tolerance (g_DistEpsilon until set or computed).
  double DistEpsilon() const { return distEpsilon_; }
  void SetDistEpsilon(double d) { distEpsilon_ = d; }
  /// Sets and returns the loop's own tolerance: the largest gap between the
  /// end of a coedge and the start of the next one (the last one to the
  /// first), never less than g_DistEpsilon.
  double CalDistEpsilon();

  /// Exact signed area: positive for an anticlockwise loop.  A gap between
  /// consecutive coedges (a joint within the tolerance) is closed by its chord.
  double Area() const;
  /// Sum of the coedges' lengths.
  double Perimeter() const;
  /// -1 clockwise (negative area), +1 anticlockwise, 0 for zero area.
  int ClockSign() const;
  /// Coedge k of n becomes coedge n-1-k, each reversed.
  void Reverse();
  /// Union of the boxes of the coedges' curves.
  CBox2<double> Box() const;

  /// Runs the checks of `mask` (see kCheck...).  Each failure is written as a
  /// line to `report` when it is not null and counted in `*errorCount` when
  /// that is not null.  True when every check asked for passes.
  bool IsValid(unsigned mask, std::ostream* report = nullptr, int* errorCount = nullptr) const;

  /// Text form, one line per coedge (see `CurveAsText`):
  ///   "loop <n> coedges tol <t>\n" then "  <curve text>\n" for each coedge.
  /// The text is allocated with new[]; the caller releases it with delete[].
  char* AsString() const;

 protected:
  ~CCoedgeList() override;
  std::vector<CCoedge*> coedges_;
  double distEpsilon_;  // g_DistEpsilon until set
};

/// A closed loop of coedges.
class QEL_KERNEL_API CLoop : public CCoedgeList {
 public:
  CLoop() = default;
  /// A deep copy: every coedge holds a clone of the original's curve.
  CLoop* Clone() const;

 protected:
  ~CLoop() override;
};

}  // namespace qel
