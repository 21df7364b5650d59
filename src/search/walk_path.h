#pragma once
// The path of an outer boundary walk, with the start points of its pieces
// hashed so that the walk's closing test stays cheap on long boundaries.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <unordered_map>
#include <utility>
#include <vector>

#include "qel/equal_within.h"
#include "qel/graph_curve_param.h"
#include "qel/graph_place.h"
#include "qel/kernel/vec2.h"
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

/// A walk's path with its start point index kept in step.
class WalkPath {
 public:
  explicit WalkPath(double eps) : index_(eps) {}

  std::vector<CGraphCurveParam>& Pieces() { return pieces_; }
  bool Empty() const { return pieces_.empty(); }
  std::size_t Size() const { return pieces_.size(); }

  void Push(const CGraphCurveParam& piece) {
    pieces_.push_back(piece);
    index_.Add(pieces_.size() - 1, piece);
  }
  CGraphCurveParam Pop() {
    CGraphCurveParam last = pieces_.back();
    index_.Remove(pieces_.size() - 1, last);
    pieces_.pop_back();
    return last;
  }
  /// Moves the pieces from position k on, in order, to the end of `to`.
  void MoveTail(std::size_t k, std::vector<CGraphCurveParam>& to) {
    for (std::size_t i = pieces_.size(); i-- > k;) index_.Remove(i, pieces_[i]);
    to.insert(to.end(), pieces_.begin() + static_cast<std::ptrdiff_t>(k), pieces_.end());
    pieces_.resize(k);
  }
  /// The first piece that starts within eps of `p`, or kNoPathPiece.
  std::size_t FindFirstStartNear(const CVec2<double>& p) const { return index_.FindFirst(p, pieces_); }

 private:
  std::vector<CGraphCurveParam> pieces_;
  PathStartIndex index_;
};

}  // namespace qel
