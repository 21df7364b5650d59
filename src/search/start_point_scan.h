#pragma once
// The graph's curves in index order, with min-trees that let the start
// point search jump to the next curve that can change its answer, instead
// of stepping over every curve: its passes would otherwise visit the whole
// graph once per group, quadratic in the drawing.
//
// What a visit of the start point search does to a curve: a marked curve
// is passed over; a curve whose box begins right of the bound is passed
// over; a curve without a piece of positive length ("degenerate") is marked
// dealt; any other curve becomes the chosen one when one of its places
// comes before the chosen place, and is otherwise left as it was.  So once
// a place is chosen, the search need only visit the degenerate curves whose
// box does not begin right of the bound, and the other curves that have a
// place left of the chosen place's x less the tolerance, or level with it
// and lower.  Every other visit would change nothing.  The scan may return
// more positions than these (a superset is always exact); marked curves
// among them are dropped for good.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

#include "qel/equal_within.h"
#include "qel/graph_curve.h"
#include "qel/graph_place.h"
#include "qel/search_graph.h"
#include "search/search_limits.h"

namespace qel {

class StartPtScan {
 public:
  static constexpr std::size_t kEnd = static_cast<std::size_t>(-1);

  /// The curves of `tree`, in the order of its data iterator; `eps` is the
  /// graph's tolerance.  The curves' places must not change while the scan
  /// is in use, except for the exchanges of the place corrections.
  StartPtScan(const CGraphCurveTree& tree, double eps)
      : eps_(eps), banded_(eps > 0.0 && eps < kGone), bandWidth_(banded_ ? 4.0 * eps : 1.0) {
    for (CGraphCurveTree::Iterator it = tree.Begin(); !it.AtEnd(); it.Advance()) curves_.push_back(it.Current());
    const std::size_t n = curves_.size();
    std::vector<double> alive(n, 0.0);
    std::vector<double> degenerateLeft(n, kGone);
    std::vector<double> placeLeft(n, kGone);
    std::vector<double> loose(n, kGone);
    band_.assign(n, nullptr);
    bandIndex_.assign(n, 0);
    std::vector<double> low(n, kGone);
    for (std::size_t i = 0; i < n; ++i) {
      CGraphCurve* c = curves_[i];
      if (MayBeDegenerate(*c->GetPlaceList())) {
        degenerateLeft[i] = Key(c->GetBox().minX);
        continue;
      }
      double x = kGone;
      double y = kGone;
      for (const CGraphPlace* p : *c->GetPlaceList()) {
        x = std::min(x, Key(p->point.x));
        y = std::min(y, Key(p->point.y));
      }
      placeLeft[i] = x;
      low[i] = y;
      int64_t cell = 0;
      if (!banded_ || !Cell(x, cell)) {
        loose[i] = 0.0;  // visited whenever a place is chosen
        continue;
      }
      Band& b = bands_[cell];
      bandIndex_[i] = b.positions.size();
      b.positions.push_back(i);
      b.keys.push_back(y);
    }
    for (auto& entry : bands_) {
      entry.second.low.Build(entry.second.keys);
      entry.second.keys.clear();
    }
    for (std::size_t i = 0; i < n; ++i) {
      int64_t cell = 0;
      if (placeLeft[i] < kGone && loose[i] == kGone && Cell(placeLeft[i], cell)) band_[i] = &bands_[cell];
    }
    alive_.Build(alive);
    degenerateLeft_.Build(degenerateLeft);
    placeLeft_.Build(placeLeft);
    loose_.Build(loose);
  }

  StartPtScan(const StartPtScan&) = delete;
  StartPtScan& operator=(const StartPtScan&) = delete;

  std::size_t Size() const { return curves_.size(); }
  CGraphCurve* At(std::size_t i) const { return curves_[i]; }

  /// The first position from `from` on that the start point search must
  /// visit, with `chosen` the place chosen so far (null for none) and `bx`
  /// the bound of box left edges; kEnd when there is none.
  std::size_t Next(std::size_t from, const CGraphPlace* chosen, double bx) const {
    if (from >= curves_.size()) return kEnd;
    if (!chosen || !(std::fabs(bx) < kGone) || !banded_ || !chosen->point.IsFinite()) {
      return alive_.First(from, 0.0, false);
    }
    const double px = chosen->point.x;
    const double py = chosen->point.y;
    // Left of the chosen place, as the place order computes it.
    std::size_t next = placeLeft_.First(from, px - eps_, true);
    next = std::min(next, degenerateLeft_.First(from, bx, false));
    next = std::min(next, loose_.First(from, 0.0, false));
    // Level with it: within the tolerance, with room for rounding.
    const double slack = 2.0 * std::max(eps_, 2.0 * kRelativeTolFloor * std::fabs(px));
    int64_t lo = 0;
    int64_t hi = 0;
    if (!Cell(px - slack, lo) || !Cell(px + slack, hi) || hi - lo > kMaxBandsPerQuery) {
      return alive_.First(from, 0.0, false);
    }
    for (int64_t cell = lo; cell <= hi; ++cell) {
      auto it = bands_.find(cell);
      if (it == bands_.end()) continue;
      const Band& b = it->second;
      const std::size_t k0 = static_cast<std::size_t>(std::lower_bound(b.positions.begin(), b.positions.end(), from) -
                                                      b.positions.begin());
      const std::size_t k = b.low.First(k0, py, true);
      if (k != kEnd) next = std::min(next, b.positions[k]);
    }
    return next;
  }

  /// Takes position i out of every later answer.  Only for curves that stay
  /// marked while the scan is in use.
  void Drop(std::size_t i) {
    alive_.Set(i, kGone);
    degenerateLeft_.Set(i, kGone);
    placeLeft_.Set(i, kGone);
    loose_.Set(i, kGone);
    if (band_[i]) band_[i]->low.Set(bandIndex_[i], kGone);
  }

 private:
  static constexpr double kGone = std::numeric_limits<double>::infinity();
  // More cells than this in one level band: visit everything instead.
  static constexpr int64_t kMaxBandsPerQuery = 8;

  // A key that is not a number passes every bound.
  static double Key(double v) { return std::isnan(v) ? -kGone : v; }

  bool Cell(double x, int64_t& cell) const {
    const double f = std::floor(x / bandWidth_);
    if (!(std::fabs(f) < search_detail::kMaxGridCell)) return false;
    cell = static_cast<int64_t>(f);
    return true;
  }

  // Whether the curve fails, or may come to fail, the test for a piece of
  // positive length (its first and last places more than the tolerance
  // apart).  The place corrections of the walks exchange two places of a
  // curve whose parameters lie within the tolerance, so the first place
  // stays within the parameters linked to it by steps of at most the
  // tolerance, and so does the last: when the two lie in different such
  // groups, no exchange can bring them within the tolerance.
  bool MayBeDegenerate(const std::vector<CGraphPlace*>& places) const {
    if (places.size() < 2) return true;
    const double first = places.front()->t;
    const double last = places.back()->t;
    if (!std::isfinite(first) || !std::isfinite(last)) return true;
    if (!(eps_ > 0.0) || !(eps_ < kGone)) return EqualWithin(first, last, eps_);  // no exchange changes a value
    std::vector<double> ts;
    ts.reserve(places.size());
    for (const CGraphPlace* p : places) {
      if (!std::isfinite(p->t)) return true;
      ts.push_back(p->t);
    }
    std::sort(ts.begin(), ts.end());
    const double lo = std::min(first, last);
    const double hi = std::max(first, last);
    // The values from lo to hi linked by steps of at most eps.
    auto it = std::lower_bound(ts.begin(), ts.end(), lo);
    for (; it + 1 != ts.end() && *it < hi; ++it) {
      if (*(it + 1) - *it > eps_) return false;
    }
    return true;
  }

  // Minimum over a range of positions, answering "the first position from
  // here whose key is at most (or below) a bound".
  class MinTree {
   public:
    void Build(const std::vector<double>& keys) {
      n_ = keys.size();
      leaves_ = 1;
      while (leaves_ < n_) leaves_ *= 2;
      min_.assign(2 * leaves_, kGone);
      std::copy(keys.begin(), keys.end(), min_.begin() + static_cast<std::ptrdiff_t>(leaves_));
      for (std::size_t k = leaves_; k-- > 1;) min_[k] = std::min(min_[2 * k], min_[2 * k + 1]);
    }
    void Set(std::size_t i, double key) {
      std::size_t k = leaves_ + i;
      min_[k] = key;
      for (k /= 2; k >= 1; k /= 2) min_[k] = std::min(min_[2 * k], min_[2 * k + 1]);
    }
    // Bounds are finite, so a removed position (+infinity) never passes.
    std::size_t First(std::size_t from, double bound, bool strict) const {
      if (from >= n_) return kEnd;
      return First(1, 0, leaves_, from, bound, strict);
    }

   private:
    static bool Passes(double key, double bound, bool strict) { return strict ? key < bound : key <= bound; }
    std::size_t First(std::size_t k, std::size_t lo, std::size_t hi, std::size_t from, double bound,
                      bool strict) const {
      if (hi <= from || !Passes(min_[k], bound, strict)) return kEnd;
      if (hi - lo == 1) return lo;
      const std::size_t mid = lo + (hi - lo) / 2;
      const std::size_t left = First(2 * k, lo, mid, from, bound, strict);
      return left != kEnd ? left : First(2 * k + 1, mid, hi, from, bound, strict);
    }

    std::size_t n_ = 0;
    std::size_t leaves_ = 1;
    std::vector<double> min_;  // min_[1] is the root; the leaves from leaves_ on
  };

  // The curves whose least place x falls in one cell of width bandWidth_:
  // their positions, ascending, and a tree of their least place y.
  struct Band {
    std::vector<std::size_t> positions;
    std::vector<double> keys;  // only while building
    MinTree low;
  };

  double eps_;
  bool banded_;  // a positive, finite tolerance
  double bandWidth_;
  std::vector<CGraphCurve*> curves_;
  MinTree alive_;           // 0 for every curve still in
  MinTree degenerateLeft_;  // box left edge of the curves that are or may become degenerate
  MinTree placeLeft_;       // least place x of the others
  MinTree loose_;           // 0 for the others whose least place x has no cell
  std::unordered_map<int64_t, Band> bands_;
  std::vector<Band*> band_;  // each curve's band, or null
  std::vector<std::size_t> bandIndex_;
};

}  // namespace qel
