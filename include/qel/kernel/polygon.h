#pragma once
#include <iosfwd>
#include <vector>

#include "qel/kernel/coedge_list.h"
#include "qel/kernel/export.h"
#include "qel/kernel/referenced.h"

namespace qel {

/// A region: loop 0 is the outer boundary (anticlockwise), the others are
/// holes (clockwise).  The polygon holds a reference on each of its loops
/// and releases them with itself.
class QEL_KERNEL_API CPolygon : public CReferenced {
 public:
  CPolygon() = default;

  /// Appends a new empty loop and returns its index.
  int AddLoop();
  /// Appends `loop`.  own true hands the loop over (the polygon takes a
  /// reference); own false appends a clone and leaves `loop` to the caller.
  /// Returns the index, or -1 (and appends nothing) for a null loop.
  int AddLoop(CLoop* loop, bool own);
  /// Loop i, or null when i is out of range.
  CLoop* GetLoop(int i) const;
  int LoopCount() const { return static_cast<int>(loops_.size()); }

  double DistEpsilon() const { return distEpsilon_; }
  void SetDistEpsilon(double d) { distEpsilon_ = d; }
  /// Sets the polygon's tolerance to the largest tolerance of its loops
  /// (0 without loops); the loops keep theirs.
  void CalLoopDistEpsilon();

  /// Sum of the loops' signed areas: the region's area when the holes run clockwise.
  double Area() const;
  CBox2<double> Box() const;
  /// Checks of `mask` (see kCheck...): with kCheckLoops, at least one loop
  /// and each loop checked with the other bits of the mask.
  bool IsValid(unsigned mask, std::ostream* report = nullptr, int* errorCount = nullptr) const;
  /// A deep copy.
  CPolygon* Clone() const;
  /// Text form: "polygon <n> loops\n" followed by each loop's text.
  /// Allocated with new[]; the caller releases it with delete[].
  char* AsString() const;

 protected:
  ~CPolygon() override;

 private:
  std::vector<CLoop*> loops_;
  double distEpsilon_ = 0.0;
};

}  // namespace qel
