#pragma once
// Running sums of a loop's pieces that decide the loop repair's verdict on
// a part of a divided loop without building a kernel loop of it: a chord
// splits a loop into two parts whose sums follow from the loop's own, the
// chord's and the smaller part's, so the cost goes with the chord and the
// smaller part instead of the whole remainder.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "qel/graph_curve_param.h"
#include "qel/kernel/vec2.h"

namespace qel {

class CCurve2d;

/// Sums over the pieces and the joints of a run of pieces, the areas taken
/// about `origin`.  Every quantity adds up over runs joined end to start, and
/// subtracts as well: the sums of a closed loop are those of its runs plus
/// the joints between them.
struct LoopSums {
  CVec2<double> origin;
  /// Signed area integral (pieces and the chords closing joint gaps) and a
  /// bound on its rounding error.
  double area = 0.0;
  double areaErr = 0.0;
  /// Sum of the piece lengths and a bound on its rounding error.
  double length = 0.0;
  double lengthErr = 0.0;
  /// Scales of the pieces' own rounding (see loop_sums.cpp): sums of F,
  /// F V and F V^2, and a bound on their rounding error.
  double f = 0.0;
  double fv = 0.0;
  double fvv = 0.0;
  double scaleErr = 0.0;
  int64_t pieces = 0;
  /// Pieces without a curve, degenerate or not finite.
  int64_t bad = 0;
  /// Joints wider than the loop repair accepts, or not measurable.
  int64_t wide = 0;
  /// Consecutive pieces that run out and come back (spur candidates).
  int64_t closedPairs = 0;

  /// Adds (sign +1) or takes away (sign -1) the sums of `o`, whose areas are
  /// taken about the same origin.
  void Merge(const LoopSums& o, int sign);
};

/// The end points of the first and last pieces of runs summed and of the
/// pieces of joints, kept for the joints worked out beside them, which
/// would make the pieces' curves again.
class PieceEndMemo {
 public:
  void Clear() { entries_.clear(); }
  /// Notes the ends of `q`, whose curve is `c` (null for none).
  void Note(const CGraphCurveParam& q, const CCurve2d* c);
  /// The entry noted for `q`, or null.
  struct Entry {
    CGraphCurveParam piece;
    bool haveCurve = false;
    CVec2<double> start;
    CVec2<double> end;
  };
  const Entry* Find(const CGraphCurveParam& q) const {
    for (const Entry& e : entries_) {
      if (e.piece.curve == q.curve && e.piece.startPlace == q.startPlace && e.piece.endPlace == q.endPlace) return &e;
    }
    return nullptr;
  }

 private:
  std::vector<Entry> entries_;
};

/// Works out sums of runs of pieces for a graph tolerance `d`.
class LoopSumsCalc {
 public:
  explicit LoopSumsCalc(double d);

  /// The pieces of `count` pieces of `loop` from `first` on (indices taken
  /// round the loop) and the joints between them, not the joints at the ends.
  /// With `memo`, the ends of the run's first and last pieces are noted.
  LoopSums Run(const std::vector<CGraphCurveParam>& loop, std::size_t first, std::size_t count,
               const CVec2<double>& origin, PieceEndMemo* memo = nullptr) const;
  /// The joint from the end of `a` to the start of `b`, taking the ends
  /// noted in `memo` where it has them and noting those it makes.
  LoopSums Joint(const CGraphCurveParam& a, const CGraphCurveParam& b, const CVec2<double>& origin,
                 PieceEndMemo* memo = nullptr) const;
  /// The sums of the closed loop, about its first start point.
  LoopSums Closed(const std::vector<CGraphCurveParam>& loop) const;

  /// True only when the loop repair (`AdjustToAnticlosewiseCurveParam`) is
  /// sure to keep the loop these sums describe exactly as it is: no spur,
  /// every piece and joint valid, and an anticlockwise area clear of the
  /// repair's size and width limits by more than every rounding bound.
  /// False means nothing: the full check decides.
  bool SurelyKeptAsIs(const LoopSums& s) const;
  /// True only when the kernel loop of the loop these sums describe has an
  /// anticlockwise area of at least `width` times its perimeter, by more
  /// than every rounding bound.  False means nothing.
  bool SurelyWiderThan(const LoopSums& s, double width) const;

 private:
  // A lower bound on the area the kernel works out for the loop of `s` and
  // an upper bound on its perimeter; false when they are not finite.
  bool AreaBounds(const LoopSums& s, double& lower, double& perimeter) const;
  void AddPiece(const CCurve2d* curve, const CVec2<double>& origin, LoopSums& s) const;
  void AddJoint(const CGraphCurveParam& a, const CCurve2d* ca, const CGraphCurveParam& b, const CCurve2d* cb,
                const CVec2<double>& origin, LoopSums& s) const;
  // The same from the end point `p` of `a`'s curve and the start point `q`
  // of `b`'s, for the curves that there are.
  void AddJointAt(const CGraphCurveParam& a, bool haveA, const CVec2<double>& p, const CGraphCurveParam& b, bool haveB,
                  const CVec2<double>& q, const CVec2<double>& origin, LoopSums& s) const;

  double d_;
  // The widest joint the repair accepts: its own tolerance, or the loop's
  // own up to the cap.
  double widest_;
};

}  // namespace qel
