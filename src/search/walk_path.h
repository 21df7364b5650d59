#pragma once
// The path of a walk (the pick walk, the outer boundary walk and the
// division's chord walk), with the start points of its pieces hashed so
// that the closing test stays cheap on long walks, and the step back out of
// a dead end that all three take.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "qel/equal_within.h"
#include "qel/graph_curve_param.h"
#include "qel/graph_place.h"
#include "qel/kernel/vec2.h"
#include "qel/search_graph.h"
#include "search/search_limits.h"

namespace qel {

/// No piece found.
constexpr std::size_t kNoPathPiece = static_cast<std::size_t>(-1);

/// The start points of the pieces of a walk's path, hashed on a grid of
/// cells twice the tolerance wide, so that the closing test ("the first
/// piece of the path that starts within eps of here") looks at the 3 x 3
/// cells around the point instead of the whole path, with the same answer.
/// The path only grows and shrinks at its end, so each cell keeps its piece
/// indices ascending and drops them from the back.  Points without a cell
/// number (not finite, or too far out) are kept in one list that every query
/// scans; a query point without one, or a tolerance that is not finite,
/// falls back to scanning the path.
class PathStartIndex {
 public:
  explicit PathStartIndex(double eps)
      : eps_(eps), hashed_(std::isfinite(eps)), cell_(eps != 0.0 && hashed_ ? 2.0 * std::fabs(eps) : 1.0) {}

  void Add(std::size_t index, const CGraphCurveParam& piece) {
    if (std::vector<std::size_t>* bucket = BucketOf(piece, true)) bucket->push_back(index);
  }

  /// `index` must be the highest index added (the last piece of the path).
  void Remove(std::size_t index, const CGraphCurveParam& piece) {
    std::vector<std::size_t>* bucket = BucketOf(piece, false);
    if (!bucket) return;
    auto it = std::find(bucket->rbegin(), bucket->rend(), index);
    if (it != bucket->rend()) bucket->erase(std::next(it).base());
  }

  /// The lowest index of a piece of `path` whose start point lies within
  /// eps of `p` (squared distances, inclusive), or kNoPathPiece.
  std::size_t FindFirst(const CVec2<double>& p, const std::vector<CGraphCurveParam>& path) const {
    int64_t kx = 0;
    int64_t ky = 0;
    if (!hashed_ || !Cell(p, kx, ky)) {
      for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i].startPlace && WithinDistance(path[i].startPlace->point, p, eps_)) return i;
      }
      return kNoPathPiece;
    }
    std::size_t best = kNoPathPiece;
    auto scan = [&](const std::vector<std::size_t>& bucket) {
      for (std::size_t i : bucket) {
        if (i >= best) break;
        if (WithinDistance(path[i].startPlace->point, p, eps_)) best = i;
      }
    };
    for (int64_t dx = -1; dx <= 1; ++dx) {
      for (int64_t dy = -1; dy <= 1; ++dy) {
        auto it = cells_.find(CellKey(kx + dx, ky + dy));
        if (it != cells_.end()) scan(it->second);
      }
    }
    scan(loose_);
    return best;
  }

 private:
  using CellKey = std::pair<int64_t, int64_t>;
  struct KeyHash {
    std::size_t operator()(const CellKey& k) const {
      const uint64_t h = static_cast<uint64_t>(k.first) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(k.second);
      return static_cast<std::size_t>(h ^ (h >> 29));
    }
  };

  bool Cell(const CVec2<double>& p, int64_t& kx, int64_t& ky) const {
    const double fx = std::floor(p.x / cell_);
    const double fy = std::floor(p.y / cell_);
    using search_detail::kMaxGridCell;
    if (!(std::fabs(fx) < kMaxGridCell) || !(std::fabs(fy) < kMaxGridCell)) return false;
    kx = static_cast<int64_t>(fx);
    ky = static_cast<int64_t>(fy);
    return true;
  }

  // The bucket of the piece's start point; null for a piece without start
  // place, which matches nothing, and whenever the index is not hashed.
  std::vector<std::size_t>* BucketOf(const CGraphCurveParam& piece, bool create) {
    if (!hashed_ || !piece.startPlace) return nullptr;
    int64_t kx = 0;
    int64_t ky = 0;
    if (!Cell(piece.startPlace->point, kx, ky)) return &loose_;
    if (create) return &cells_[CellKey(kx, ky)];
    auto it = cells_.find(CellKey(kx, ky));
    return it == cells_.end() ? nullptr : &it->second;
  }

  double eps_;
  bool hashed_;
  double cell_;
  std::unordered_map<CellKey, std::vector<std::size_t>, KeyHash> cells_;
  std::vector<std::size_t> loose_;
};

/// Marks set straight on the places, for the walks that keep no journal of
/// them.  A walk that undoes its marks passes its journal instead (any type
/// with `Mark(place, dealt)`).
struct DirectPlaceMarks {
  void Mark(CGraphPlace* p, bool dealt) {
    if (p) p->SetIsPlaceDealed(dealt);
  }
};

/// A walk's path with its start point index kept in step.  Short paths are
/// scanned by the closing test; the index is built once a path grows long,
/// with the same answers.  With `findPieces`, the pieces can also be found
/// by their curve and end positions (`Find`).
class WalkPath {
 public:
  explicit WalkPath(double eps, bool findPieces = false) : eps_(eps), findPieces_(findPieces) {}

  /// Empties the path for a walk of its own, keeping its room: a walk made
  /// once per division would allocate its path as often.
  void Reset(double eps, bool findPieces) {
    eps_ = eps;
    findPieces_ = findPieces;
    pieces_.clear();
    index_.reset();
    byCurveKept_ = false;
    byCurve_.clear();
  }

  const std::vector<CGraphCurveParam>& Pieces() const { return pieces_; }
  bool Empty() const { return pieces_.empty(); }
  std::size_t Size() const { return pieces_.size(); }

  void Push(const CGraphCurveParam& piece) {
    if (byCurveKept_) {
      byCurve_[piece.curve].push_back(pieces_.size());
    } else if (findPieces_ && pieces_.size() == kScanLimit) {
      // Long enough for the lists by curve to pay: made of the path so far.
      for (std::size_t i = 0; i < pieces_.size(); ++i) byCurve_[pieces_[i].curve].push_back(i);
      byCurve_[piece.curve].push_back(pieces_.size());
      byCurveKept_ = true;
    }
    pieces_.push_back(piece);
    if (index_) index_->Add(pieces_.size() - 1, piece);
  }
  CGraphCurveParam Pop() {
    CGraphCurveParam last = pieces_.back();
    Forget(pieces_.size() - 1, last);
    pieces_.pop_back();
    return last;
  }
  /// Moves the pieces from position k on, in order, to the end of `to`.
  void MoveTail(std::size_t k, std::vector<CGraphCurveParam>& to) {
    for (std::size_t i = pieces_.size(); i-- > k;) Forget(i, pieces_[i]);
    to.insert(to.end(), pieces_.begin() + static_cast<std::ptrdiff_t>(k), pieces_.end());
    pieces_.resize(k);
  }
  /// Moves every piece out, leaving the path empty.
  std::vector<CGraphCurveParam> TakePieces() {
    std::vector<CGraphCurveParam> all;
    MoveTail(0, all);
    return all;
  }

  /// The first piece that starts within eps of `p`, or kNoPathPiece.
  std::size_t FindFirstStartNear(const CVec2<double>& p) {
    if (!index_ && pieces_.size() > kScanLimit) {
      index_.reset(new PathStartIndex(eps_));
      for (std::size_t i = 0; i < pieces_.size(); ++i) index_->Add(i, pieces_[i]);
    }
    if (index_) return index_->FindFirst(p, pieces_);
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
      if (pieces_[i].startPlace && WithinDistance(pieces_[i].startPlace->point, p, eps_)) return i;
    }
    return kNoPathPiece;
  }

  /// With `findPieces`: the first position of a piece of q's curve that
  /// runs between the same positions in the same sense, or kNoPathPiece.
  std::size_t Find(const CGraphCurveParam& q) const {
    if (!byCurveKept_) {
      for (std::size_t i = 0; i < pieces_.size(); ++i) {
        const CGraphCurveParam& w = pieces_[i];
        if (w.curve == q.curve && SamePosition(w.startPlace, q.startPlace) && SamePosition(w.endPlace, q.endPlace)) {
          return i;
        }
      }
      return kNoPathPiece;
    }
    auto it = byCurve_.find(q.curve);
    if (it == byCurve_.end()) return kNoPathPiece;
    for (std::size_t i : it->second) {
      const CGraphCurveParam& w = pieces_[i];
      if (SamePosition(w.startPlace, q.startPlace) && SamePosition(w.endPlace, q.endPlace)) return i;
    }
    return kNoPathPiece;
  }

  /// One step back out of the dead end `cur`, which has no way on: closes
  /// every place of its curve at its far end's position, so that the walk
  /// does not take it again through any of them (its start stays open for
  /// pieces of its curve arriving there from the other side), then `cur`
  /// becomes the path's last piece, taken off the path, with its end place
  /// open again for another way on.  The path must not be empty.
  template <class Marks>
  void StepBack(CSearchGraph& g, CGraphCurveParam& cur, Marks& marks) {
    if (cur.curve && cur.endPlace) {
      farEnd_.clear();
      g.GetSamePlaceList(cur.curve, cur.endPlace, farEnd_);
      for (CGraphPlace* p : farEnd_) marks.Mark(p, true);
    }
    cur = Pop();
    marks.Mark(cur.endPlace, false);
  }

 private:
  // Paths up to this length are scanned, for their start points and for
  // their pieces: hashing would cost more.
  static constexpr std::size_t kScanLimit = 32;

  bool SamePosition(const CGraphPlace* a, const CGraphPlace* b) const {
    return a == b || (a && b && EqualWithin(a->t, b->t, eps_));
  }
  // Pieces leave from the end only, so each list drops its last entry.
  void Forget(std::size_t index, const CGraphCurveParam& piece) {
    if (index_) index_->Remove(index, piece);
    if (!byCurveKept_) return;
    auto it = byCurve_.find(piece.curve);
    if (it == byCurve_.end()) return;
    it->second.pop_back();
    if (it->second.empty()) byCurve_.erase(it);
  }

  double eps_;
  bool findPieces_;
  std::vector<CGraphCurveParam> pieces_;
  std::unique_ptr<PathStartIndex> index_;
  // With `findPieces`, once the path has been long: the positions of the
  // pieces of each curve, ascending.
  bool byCurveKept_ = false;
  std::unordered_map<const CGraphCurve*, std::vector<std::size_t>> byCurve_;
  std::vector<CGraphPlace*> farEnd_;
};

}  // namespace qel
