#pragma once
// Internal to the curve/curve intersector: the candidate meetings of two
// curves a and b, gathered in fixed storage (no heap), and the steps that
// turn them into the final list: touches at the ends, removal of points an
// overlap covers, and merging of the candidates of one contact (within
// tolerance of each other, or in the contact zone of an end), a zone ending
// at curve ends on both sides becoming an overlap.
#include "kernel/intersect/intersect_geom.h"

namespace qel {
namespace isect {

/// Origin of a candidate, in increasing preference for its parameters.
enum HitSource : int {
  kFromRoot = 0,     ///< a transversal root of the carriers
  kFromTangent = 1,  ///< a tangency or closest approach within tolerance
  kFromEnd = 2,      ///< an end of one curve within tolerance of the other
};

// Plain numbers only, so that the fixed arrays below cost nothing to set up.
struct Hit {
  double t1;  ///< parameter on a
  double t2;  ///< parameter on b
  double x1;  ///< point on a
  double y1;
  double x2;  ///< point on b
  double y2;
  bool end1;  ///< t1 is an end of a
  bool end2;  ///< t2 is an end of b
  int source;
  bool crossing;  ///< after merging: a proper crossing (else a touch)

  Vec P1() const { return Vec(x1, y1); }
  Vec P2() const { return Vec(x2, y2); }
};

/// An overlap stretch: (a1, a2) the parameters on a and b at its first end,
/// (b1, b2) at its second end, a1 < b1.
struct Span {
  double a1;
  double a2;
  double b1;
  double b2;
};

struct Found {
  static constexpr int kMaxHits = 32;
  static constexpr int kMaxSpans = 4;
  Hit hits[kMaxHits];
  int nHits = 0;
  Span spans[kMaxSpans];
  int nSpans = 0;
  /// True once the carriers were found to coincide: only overlaps and touches follow.
  bool coincident = false;

  /// Adds a candidate at (t1 on a, t2 on b); both parameters must lie on the curves.
  void AddHit(const Geo& a, const Geo& b, double t1, double t2, int source);
  void AddSpan(const Span& s);
};

/// An end of a curve (not the seam of a closed one).
inline bool IsEnd(const Geo& g, double t) { return !g.closed && (t == g.t0 || t == g.t1); }

/// Adds a touch for every end of a or b that lies within tol of the other
/// curve (boxA and boxB: the curves' boxes, GeoBox).
void AddEndHits(const Geo& a, const Geo& b, const CBox2<double>& boxA, const CBox2<double>& boxB, double tol,
                Found& f);

/// Removes the candidates that lie on an overlap stretch or within tol of one.
void DropHitsOnSpans(const Geo& a, double tol, Found& f);

/// True when the curves stay within tol of each other all along a between
/// parameters ta and tb (the shorter way round on a closed a): the two
/// meetings belong to one contact zone.  Walks at most a bounded number of
/// steps and answers false when they run out.
bool SameZone(const Geo& a, const Geo& b, double ta, double tb, double tol);

/// Merges the candidates that describe one meeting: those within tol of
/// each other on both curves, and an end with anything in its contact zone.
/// An end's own parameter wins over a computed one; a survivor is a crossing
/// only when it is a single transversal root away from every end.  A zone
/// that holds ends at both of its sides and is longer than tol, between two
/// open curves, becomes a span instead.
void MergeHits(const Geo& a, const Geo& b, double tol, Found& f);

}  // namespace isect
}  // namespace qel
