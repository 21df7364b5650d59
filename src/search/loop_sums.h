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
#include "qel/graph_place.h"
#include "qel/kernel/vec2.h"
#include "search/piece_run.h"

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

/// What the sums take of one piece's own curve: its end points and its
/// terms about one origin.
struct PieceTerms {
  bool haveCurve = false;
  CVec2<double> start;
  CVec2<double> end;
  /// Without a curve, degenerate, not finite or of an angle beyond trust.
  bool bad = true;
  /// The area integral about the origin and its error bound; the length,
  /// the angle factor F and the piece's own length scale V.
  double area = 0.0;
  double areaErr = 0.0;
  double length = 0.0;
  double angle = 0.0;
  double own = 0.0;
};

/// The terms of the pieces summed lately, so that a piece summed again is
/// not cut out of its curve once more: the runs a division sums are mostly
/// pieces the division before it summed, as the chord it ran backwards and
/// the ends of its part beyond.  A few entries, each piece's start place
/// choosing one, which a later piece takes over: only the pieces of the
/// last division or two come back.  An entry holds for its piece, with the
/// same parameters at its ends, about its origin.
class PieceMemo {
 public:
  PieceMemo() : entries_(kEntries) {}
  void Clear() {
    for (Entry& e : entries_) e = Entry();
  }
  /// The terms noted for `q` about `origin`, or null.
  const PieceTerms* Find(const CGraphCurveParam& q, const CVec2<double>& origin) const {
    if (!q.startPlace || !q.endPlace) return nullptr;
    const Entry& e = entries_[Slot(q.startPlace)];
    if (e.piece.startPlace != q.startPlace || e.piece.curve != q.curve || e.piece.endPlace != q.endPlace ||
        e.t0 != q.startPlace->t || e.t1 != q.endPlace->t || e.origin.x != origin.x || e.origin.y != origin.y) {
      return nullptr;
    }
    return &e.terms;
  }
  /// Notes the terms of `q` about `origin`; a piece without both places is
  /// not noted.
  void Note(const CGraphCurveParam& q, const CVec2<double>& origin, const PieceTerms& terms) {
    if (!q.startPlace || !q.endPlace) return;
    Entry& e = entries_[Slot(q.startPlace)];
    e.piece = q;
    e.t0 = q.startPlace->t;
    e.t1 = q.endPlace->t;
    e.origin = origin;
    e.terms = terms;
  }

 private:
  static constexpr std::size_t kEntries = 64;
  struct Entry {
    CGraphCurveParam piece;
    double t0 = 0.0;
    double t1 = 0.0;
    CVec2<double> origin;
    PieceTerms terms;
  };
  // Places are allocated apart, their low bits nearly all alike.
  static std::size_t Slot(const CGraphPlace* p) {
    const uint64_t h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h >> 58);
  }
  std::vector<Entry> entries_;
};

/// Works out sums of runs of pieces for a graph tolerance `d`.
class LoopSumsCalc {
 public:
  explicit LoopSumsCalc(double d);

  /// The pieces of `count` pieces of `loop` from `first` on (indices taken
  /// round the loop) and the joints between them, not the joints at the ends.
  /// With `memo`, the terms of pieces noted there are taken from it and
  /// those worked out are noted.
  LoopSums Run(PieceRun loop, std::size_t first, std::size_t count, const CVec2<double>& origin,
               PieceMemo* memo = nullptr) const;
  /// The joint from the end of `a` to the start of `b`, with `memo` as Run.
  LoopSums Joint(const CGraphCurveParam& a, const CGraphCurveParam& b, const CVec2<double>& origin,
                 PieceMemo* memo = nullptr) const;
  /// The sums of the closed loop, about its first start point.
  LoopSums Closed(PieceRun loop) const;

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
  // The terms of `q` about `origin`, taken from `memo` when it has them.
  PieceTerms TermsOf(const CGraphCurveParam& q, const CVec2<double>& origin, PieceMemo* memo) const;
  PieceTerms Terms(const CCurve2d* curve, const CVec2<double>& origin) const;
  static void AddPiece(const PieceTerms& t, LoopSums& s);
  // The joint from the end point `p` of `a`'s curve to the start point `q`
  // of `b`'s, for the curves that there are.
  void AddJointAt(const CGraphCurveParam& a, bool haveA, const CVec2<double>& p, const CGraphCurveParam& b, bool haveB,
                  const CVec2<double>& q, const CVec2<double>& origin, LoopSums& s) const;

  double d_;
  // The widest joint the repair accepts: its own tolerance, or the loop's
  // own up to the cap.
  double widest_;
};

}  // namespace qel
