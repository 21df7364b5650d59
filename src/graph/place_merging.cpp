// Repair of places that lie close together on one curve, run before the
// enumerating searches walk the graph, and the measured place tolerance.
#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "graph/contact_memo.h"
#include "qel/equal_within.h"
#include "qel/graph_curve.h"
#include "qel/graph_place.h"
#include "qel/kernel/box2.h"
#include "qel/kernel/constants.h"
#include "qel/kernel/curv_curv_int.h"
#include "qel/kernel/curve2d.h"
#include "qel/kernel/curve2d_mindist.h"
#include "qel/search_graph.h"

namespace qel {
namespace {

double SqDist(const CVec2<double>& a, const CVec2<double>& b) {
  const double dx = a.x - b.x;
  const double dy = a.y - b.y;
  return dx * dx + dy * dy;
}


// Destroys `place` on `curve`.  Twins are not always symmetric (a reused
// place keeps only its newest partner), so places of the crossed curve that
// still point at `place` are unlinked first rather than left dangling.
void DestroyPlace(CGraphCurve* curve, CGraphPlace* place) {
  if (!curve || !place) return;
  if (place->otherCurve) {
    for (CGraphPlace* q : *place->otherCurve->GetPlaceList()) {
      if (q->twin == place) q->twin = nullptr;
    }
  }
  curve->DeletePlace(place);
}

// A new place on `curve` crossing `other`, inserted unless an equivalent
// place exists.  Returns the new place, or null (and nothing changed) when
// it was a duplicate.
CGraphPlace* AddNewPlace(CGraphCurve* curve, double t, const CVec2<double>& point, CGraphCurve* other,
                         double tol) {
  std::unique_ptr<CGraphPlace> place(new CGraphPlace());
  place->t = t;
  place->point = point;
  place->otherCurve = other;
  if (curve->AddPlaceToCurve(place.get(), tol) == place.get()) return place.release();
  return nullptr;
}

// Adds one complete crossing pair or nothing: a pair of which only one half
// is new is taken back.
bool AddCrossingPair(CGraphCurve* c1, double t1, const CVec2<double>& p1, CGraphCurve* c2, double t2,
                     const CVec2<double>& p2, double tol) {
  CGraphPlace* n1 = AddNewPlace(c1, t1, p1, c2, tol);
  CGraphPlace* n2 = nullptr;
  try {
    n2 = AddNewPlace(c2, t2, p2, c1, tol);
  } catch (...) {
    if (n1) c1->DeletePlace(n1);  // no half pair stays behind
    throw;
  }
  if (n1 && n2) {
    n1->twin = n2;
    n2->twin = n1;
    return true;
  }
  if (n1) c1->DeletePlace(n1);
  if (n2) c2->DeletePlace(n2);
  return false;
}

// Whether `x` crosses `y` at a place within `reach` of `at` on `x`, in
// parameter or in distance.
bool CrossesNear(CGraphCurve* x, const CGraphPlace* at, const CGraphCurve* y, double reach) {
  for (const CGraphPlace* q : *x->GetPlaceList()) {
    if (q->otherCurve == y && (std::fabs(q->t - at->t) <= reach || WithinDistance(q->point, at->point, reach))) {
      return true;
    }
  }
  return false;
}

// A set of curves by open addressing over a power-of-two table: the test
// for one pair of places is a few steps.
class CurveSet {
 public:
  void Insert(const CGraphCurve* c) {
    if (!c) return;
    if (2 * (count_ + 1) > slots_.size()) Grow();
    std::size_t k = Slot(c);
    while (slots_[k] && slots_[k] != c) k = (k + 1) & (slots_.size() - 1);
    if (!slots_[k]) {
      slots_[k] = c;
      ++count_;
    }
  }
  // Room for `n` curves without growing: gathering grew most sets of a
  // junction three times over.
  void Reserve(std::size_t n) {
    std::size_t size = 16;
    while (size < 2 * (n + 1)) size *= 2;
    if (size > slots_.size()) {
      std::vector<const CGraphCurve*> old;
      old.swap(slots_);
      slots_.assign(size, nullptr);
      count_ = 0;
      for (const CGraphCurve* c : old) Insert(c);
    }
  }
  bool Contains(const CGraphCurve* c) const {
    if (slots_.empty()) return false;
    for (std::size_t k = Slot(c);; k = (k + 1) & (slots_.size() - 1)) {
      if (slots_[k] == c) return true;
      if (!slots_[k]) return false;
    }
  }

 private:
  std::size_t Slot(const CGraphCurve* c) const {
    std::uint64_t v = reinterpret_cast<std::uintptr_t>(c);
    v = (v ^ (v >> 29)) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(v >> 32) & (slots_.size() - 1);
  }
  void Grow() {
    std::vector<const CGraphCurve*> old;
    old.swap(slots_);
    slots_.assign(old.empty() ? 16 : 2 * old.size(), nullptr);
    count_ = 0;
    for (const CGraphCurve* c : old) Insert(c);
  }

  std::vector<const CGraphCurve*> slots_;
  std::size_t count_ = 0;
};

// Curves of a small graph by number, as bits: at a junction of n curves
// that all cross already, the missing crossing test below asks n^3 pairs
// and answers every one with no.  For a place of the curve under repair,
// the curves its window reaches and the curves crossing X near its twin,
// both as bits, settle all of its pairs at once when the first lie within
// the second; only then are they skipped.
constexpr std::size_t kNumberedCurves = 256;
using CurveBits = std::bitset<kNumberedCurves>;

class CurveNumbers {
 public:
  // Open addressing over a power-of-two table, as CurveSet: the window of
  // a place asks for a number at each of its pairs.
  explicit CurveNumbers(const std::vector<CGraphCurve*>& curves) {
    if (curves.empty() || curves.size() > kNumberedCurves) return;
    std::size_t size = 16;
    while (size < 2 * curves.size()) size *= 2;
    slots_.assign(size, Slot{nullptr, 0});
    for (std::size_t k = 0; k < curves.size(); ++k) {
      std::size_t s = Start(curves[k]);
      while (slots_[s].curve && slots_[s].curve != curves[k]) s = (s + 1) & (slots_.size() - 1);
      slots_[s] = Slot{curves[k], k};
    }
  }
  bool Any() const { return !slots_.empty(); }
  // The number of `c`, or kNone.
  static constexpr std::size_t kNone = kNumberedCurves;
  std::size_t Number(const CGraphCurve* c) const {
    if (slots_.empty()) return kNone;
    for (std::size_t s = Start(c);; s = (s + 1) & (slots_.size() - 1)) {
      if (slots_[s].curve == c) return slots_[s].number;
      if (!slots_[s].curve) return kNone;
    }
  }
  // Sets the bit of `c`; false when it has none.  No curve sets none.
  bool Mark(const CGraphCurve* c, CurveBits& bits) const {
    if (!c) return true;
    const std::size_t k = Number(c);
    if (k == kNone) return false;
    bits[k] = true;
    return true;
  }

 private:
  struct Slot {
    const CGraphCurve* curve;
    std::size_t number;
  };
  std::size_t Start(const CGraphCurve* c) const {
    std::uint64_t v = reinterpret_cast<std::uintptr_t>(c);
    v = (v ^ (v >> 29)) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(v >> 32) & (slots_.size() - 1);
  }

  std::vector<Slot> slots_;
};

// The curves that cross X near one of its places, `at`, as the missing
// crossing test below sees them: the places from the start of X's list up
// to the first that is farther than eps from `at` both in parameter and in
// distance, where they lie within eps of `at` in either.  Gathered once for
// a place of the curve under repair instead of once for each pair of its
// places, so that a junction of n curves costs n^3 steps and not n^4.
//
// A set depends on X's places and on the parameter and point of `at` alone,
// so while X's place list does not change it is shared between the curves
// under repair: at a junction of n copies of one curve every one of the n
// curves asks for the same n sets, and gathering each again took most of
// the repair.  `Shared` holds them by curve; a change to some lists drops
// the sets of those curves only, as every added crossing changes two lists
// of a junction where dozens are asked about.
class CrossingsNear {
 public:
  struct Key {
    double t, px, py;
    bool operator==(const Key& o) const { return t == o.t && px == o.px && py == o.py; }
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const {
      std::size_t h = 0;
      for (const double v : {k.t, k.px, k.py}) h = h * 1000003u ^ std::hash<double>()(v);
      return h;
    }
  };
  // A shared set, also as bits over the numbers of `CurveNumbers` when
  // every curve in it has one.
  struct Entry {
    CurveSet set;
    CurveBits bits;
    bool hasBits = false;
  };
  using Shared = std::unordered_map<const CGraphCurve*, std::unordered_map<Key, Entry, KeyHash>>;

  CrossingsNear(double eps, Shared& shared, const CurveNumbers& numbers)
      : eps_(eps), shared_(shared), numbers_(numbers) {}

  bool Has(CGraphCurve* x, const CGraphPlace* at, const CGraphCurve* y) {
    if (at != at_) {
      at_ = at;
      others_ = &Find(x, at).set;
    }
    return others_->Contains(y);
  }
  /// The set of Has as bits, or null when some curve in it has no number.
  /// Valid while no list changes, as the shared sets are.
  const CurveBits* Bits(CGraphCurve* x, const CGraphPlace* at) {
    const Entry& e = Find(x, at);
    return e.hasBits ? &e.bits : nullptr;
  }
  /// The same test seen from Y near `bt`, uncached: asked only of the
  /// crossings X does not have.
  bool HasOnOther(CGraphCurve* y, const CGraphPlace* bt, const CGraphCurve* x) const {
    for (const CGraphPlace* q : *y->GetPlaceList()) {
      if (q->t > bt->t + eps_ && !WithinDistance(q->point, bt->point, eps_)) break;
      if (q->otherCurve == x && (std::fabs(bt->t - q->t) <= eps_ || WithinDistance(q->point, bt->point, eps_))) {
        return true;
      }
    }
    return false;
  }
  /// X now crosses y at `at` too.
  void Added(const CGraphCurve* y) {
    Own();
    own_.Insert(y);
  }
  /// Some place lists changed, which ones unknown: every shared set may be
  /// stale.  This one's own set stays as it was gathered, with the
  /// crossings added since.
  void ListsChanged() {
    Own();
    shared_.clear();
  }
  /// Only the place lists of `x` and `y` changed.
  void ListsChanged(const CGraphCurve* x, const CGraphCurve* y) {
    Own();
    shared_.erase(x);
    shared_.erase(y);
  }

 private:
  const Entry& Find(CGraphCurve* x, const CGraphPlace* at) {
    auto& ofX = shared_[x];
    const Key key{at->t, at->point.x, at->point.y};
    auto it = ofX.find(key);
    if (it == ofX.end()) {
      gathered_.clear();
      for (const CGraphPlace* q : *x->GetPlaceList()) {
        if (q->t > at->t + eps_ && !WithinDistance(q->point, at->point, eps_)) break;
        if (std::fabs(at->t - q->t) <= eps_ || WithinDistance(q->point, at->point, eps_)) {
          gathered_.push_back(q->otherCurve);
        }
      }
      Entry found;
      found.set.Reserve(gathered_.size());
      found.hasBits = true;
      for (const CGraphCurve* c : gathered_) {
        found.set.Insert(c);
        found.hasBits = found.hasBits && numbers_.Mark(c, found.bits);
      }
      it = ofX.emplace(key, std::move(found)).first;
    }
    return it->second;
  }

  void Own() {
    if (others_ && others_ != &own_) {
      own_ = *others_;
      others_ = &own_;
    }
  }

  const double eps_;
  Shared& shared_;
  const CurveNumbers& numbers_;
  const CGraphPlace* at_ = nullptr;
  const CurveSet* others_ = nullptr;
  CurveSet own_;
  std::vector<const CGraphCurve*> gathered_;
};

// Defined with the junction tests below.
bool CrossesClearly(CGraphCurve* c, CGraphPlace* p);

// Points at which a stretch of a curve is looked at to tell whether it
// stays near another curve.
constexpr int kContactSamples = 16;

// Whether the stretch of `x` between the parameters `t0` and `t1` keeps
// within `eps` of `y` all along.  `memo` holds the answers given so far for
// the same eps.
bool StaysNear(CGraphCurve* x, double t0, double t1, CGraphCurve* y, double eps, graph_detail::ContactMemo& memo) {
  if (!x->curve || !y->curve) return false;
  const int known = memo.Find(x->curve, t0, t1, y->curve);
  if (known >= 0) return known == 1;
  CCurve2dMindist nearest(y->curve, true);
  bool near = true;
  for (int i = 0; i <= kContactSamples && near; ++i) {
    nearest.SetQueryPoint(x->curve->GetPoint(t0 + (t1 - t0) * i / kContactSamples));
    near = nearest.GetDistance() <= eps;
  }
  memo.Keep(near);
  return near;
}

// Whether the graph curve bends: an arc or an elliptic arc, not a line.
bool Bends(const CGraphCurve* c) { return c->curve && c->curve->Type() != kCurveLine; }

// The ends of two curves X and Y, evaluated once for all the places of X
// that MeetingAlongContact looks at.
struct EndsOfBoth {
  CVec2<double> xStart, xEnd, yStart, yEnd;
};

// Whether `q`, a place of X crossing Y, lies inside both curves, away from
// their ends.
bool InsideBoth(const EndsOfBoth& ends, const CGraphPlace* q, double eps) {
  return !WithinDistance(q->point, ends.xStart, eps) && !WithinDistance(q->point, ends.xEnd, eps) &&
         !WithinDistance(q->twin->point, ends.yStart, eps) && !WithinDistance(q->twin->point, ends.yEnd, eps);
}

// The place where `x` already touches `y` farther along one contact with it
// from `at`: two bending curves meeting tangentially inside both, the
// nearest such place from which `x` keeps within `eps` of `y` all the way to
// `at`.  Null when there is none.  Lines are left out: two of them keep
// within the tolerance along a stretch only crossing at a shallow angle,
// and where they cross there is a point of its own.
CGraphPlace* MeetingAlongContact(CGraphCurve* x, const CGraphPlace* at, CGraphCurve* y, double eps,
                                 graph_detail::ContactMemo& memo) {
  if (!Bends(x) || !Bends(y)) return nullptr;
  const EndsOfBoth ends{x->curve->StartPoint(), x->curve->EndPoint(), y->curve->StartPoint(), y->curve->EndPoint()};
  CGraphPlace* best = nullptr;
  for (CGraphPlace* q : *x->GetPlaceList()) {
    if (q->otherCurve != y || !q->twin) continue;
    // Only a place nearer than the best so far can take its place: that is
    // asked first, the tests after it evaluate the curves.
    if (best && std::fabs(q->t - at->t) >= std::fabs(best->t - at->t)) continue;
    if (CrossesClearly(x, q) || !InsideBoth(ends, q, eps)) continue;
    if (StaysNear(x, q->t, at->t, y, eps, memo)) best = q;
  }
  return best;
}

// Two places of one curve within eps that cross two different curves X and
// Y: when X and Y have no crossing of their own there, add it, on each with
// the parameter and point of its crossing with this curve.  `near` belongs
// to a's crossing with X.  Where X and Y already meet farther along a
// stretch over which they keep within eps of each other, that meeting moves
// here instead: curves running together meet once along it, and the third
// curve's junction inside the stretch is the one place the walks can tell.
// Kept too, the two meetings closed a lens thinner than the tolerance, and a
// loop walked along one side of it shut the other side off for good.
void AddMissingCrossing(CGraphPlace* a, CGraphPlace* b, double eps, CrossingsNear& near,
                        graph_detail::ContactMemo& memo) {
  if (std::fabs(a->t - b->t) > eps || a->otherCurve == b->otherCurve) return;
  CGraphCurve* x = a->otherCurve;
  CGraphCurve* y = b->otherCurve;
  CGraphPlace* at = a->twin;
  CGraphPlace* bt = b->twin;
  if (!x || !y || !at || !bt) return;
  if (near.Has(x, at, y)) return;
  if (!WithinDistance(at->point, bt->point, eps)) return;
  // Y may see a crossing with X near its own place where X sees it a little
  // over the tolerance away: adding one there would make X and Y cross
  // twice, and copies of one curve would differ in which they cross.
  if (near.HasOnOther(y, bt, x)) return;
  // What follows adds to and takes from the lists of X and Y alone.
  near.ListsChanged(x, y);
  if (CGraphPlace* q = MeetingAlongContact(x, at, y, eps, memo)) {
    CGraphPlace* qt = q->twin;
    DestroyPlace(x, q);
    DestroyPlace(y, qt);
  }
  if (AddCrossingPair(x, at->t, at->point, y, bt->t, bt->point, eps)) near.Added(y);
}

// Whether the pairs of `places[i]` with the places after it, as the repair
// loop below walks them, all end where the missing crossing test finds that
// the two crossed curves cross already: then the loop changes nothing for
// it.  Any pair that may go further (two crossings of one curve, a curve
// without a number) says no, and the loop asks them one by one.
//
// The curves the window of a place reaches are counted by number, so that
// the next place of the same parameter, whose window is the same less that
// place, takes it out instead of scanning the window again: the places of
// a junction of n copies share their parameter, and scanning took n^3 steps.
class WindowOfPlace {
 public:
  explicit WindowOfPlace(const CurveNumbers& numbers) : numbers_(numbers) {}

  // Forgets the window: the list changed, or another curve's is next.
  void Drop() { valid_ = false; }

  bool PairsAllCross(const std::vector<CGraphPlace*>& places, std::size_t i, double reach, double eps,
                     CrossingsNear& near) {
    const CGraphPlace* a = places[i];
    // The window of the place before held this one unless it was empty.
    if (valid_ && i == next_ && a->t == t_ && !(a->t > t_ + reach)) {
      if (!Take(a, eps)) return false;
    } else if (!Gather(places, i, reach, eps)) {
      return false;
    }
    next_ = i + 1;
    CGraphCurve* x = a->otherCurve;
    const CGraphPlace* at = a->twin;
    if (!x || !at) return false;
    const std::size_t kx = numbers_.Number(x);
    if (kx == CurveNumbers::kNone || reached_[kx] > 0) return false;
    if (crossed_.none()) return true;
    const CurveBits* crossing = near.Bits(x, at);
    return crossing && (crossed_ & ~*crossing).none();
  }

 private:
  // Whether the pair of a place at t_ with `b` goes as far as the test of
  // crossing curves.
  bool Tested(const CGraphPlace* b, double eps) const {
    return std::fabs(t_ - b->t) <= eps && b->otherCurve && b->twin;
  }
  bool Gather(const std::vector<CGraphPlace*>& places, std::size_t i, double reach, double eps) {
    valid_ = false;
    reached_.fill(0);
    tested_.fill(0);
    crossed_.reset();
    t_ = places[i]->t;
    for (std::size_t j = i + 1; j < places.size(); ++j) {
      const CGraphPlace* b = places[j];
      if (b->t > t_ + reach) break;
      if (!b->otherCurve) continue;
      const std::size_t k = numbers_.Number(b->otherCurve);
      if (k == CurveNumbers::kNone) return false;
      ++reached_[k];
      if (Tested(b, eps)) {
        ++tested_[k];
        crossed_[k] = true;
      }
    }
    valid_ = true;
    return true;
  }
  // Takes `b`, the first place of the window, out of it.
  bool Take(const CGraphPlace* b, double eps) {
    if (!b->otherCurve) return true;
    const std::size_t k = numbers_.Number(b->otherCurve);
    if (k == CurveNumbers::kNone) return valid_ = false;
    --reached_[k];
    if (Tested(b, eps) && --tested_[k] == 0) crossed_[k] = false;
    return true;
  }

  const CurveNumbers& numbers_;
  std::array<std::uint32_t, kNumberedCurves> reached_{};
  std::array<std::uint32_t, kNumberedCurves> tested_{};
  CurveBits crossed_;
  double t_ = 0.0;
  std::size_t next_ = 0;
  bool valid_ = false;
};

// Whether `t` is an end of the curve `x`.
bool AtEndOf(const CGraphCurve* x, double t) {
  const CCurve2d* k = x->curve;
  return k && !k->IsClosed() &&
         (EqualWithin(t, k->StartT(), g_DistEpsilon) || EqualWithin(t, k->EndT(), g_DistEpsilon));
}

// The crossings of two curves at the kernel's tolerance, as the parting
// below asks them: each pair of a junction's places asks for both of its
// places, so a junction of n curves asked n^2 intersections.  They are kept
// by the two curves' defining numbers, bit for bit, so that copies of one
// curve share them: the intersection reads nothing else.  Curves of another
// kind are kept by address.  The parting moves places only, never curves.
class EndTouchScratch {
 public:
  // A crossing of two curves, the first's record and the second's.
  struct Hit {
    CVec2<double> pc, px;
    double tc, tx;
  };

  const std::vector<Hit>& Crossings(CCurve2d* c, CCurve2d* x) {
    graph_detail::CurveShape sc;
    graph_detail::CurveShape sx;
    if (sc.Read(c) && sx.Read(x)) {
      const ShapePair key{sc, sx};
      auto it = byShape_.find(key);
      if (it == byShape_.end()) it = byShape_.emplace(key, Intersect(c, x)).first;
      return it->second;
    }
    const auto key = std::make_pair(static_cast<const void*>(c), static_cast<const void*>(x));
    auto it = byAddress_.find(key);
    if (it == byAddress_.end()) it = byAddress_.emplace(key, Intersect(c, x)).first;
    return it->second;
  }

 private:
  static std::vector<Hit> Intersect(CCurve2d* c, CCurve2d* x) {
    std::vector<Hit> found;
    CCurvCurvIntersector intersector;
    intersector.distEpsilon = g_DistEpsilon;
    CCurvCurvInt* head = nullptr;
    intersector.Intersect(c, x, &head);
    for (const CCurvCurvInt* r = head; r; r = r->next) {
      if (!r->overlap) found.push_back(Hit{r->first1.point, r->first2.point, r->first1.t, r->first2.t});
    }
    intersector.ClearCurvCurvInt(head);
    return found;
  }

  using ShapePair = std::pair<graph_detail::CurveShape, graph_detail::CurveShape>;
  struct ShapePairHash {
    std::size_t operator()(const ShapePair& k) const { return k.first.Hash() * 1000003u ^ k.second.Hash(); }
  };
  using Pair = std::pair<const void*, const void*>;
  struct PairHash {
    std::size_t operator()(const Pair& k) const {
      return std::hash<const void*>()(k.first) * 1000003u ^ std::hash<const void*>()(k.second);
    }
  };

  std::unordered_map<ShapePair, std::vector<Hit>, ShapePairHash> byShape_;
  std::unordered_map<Pair, std::vector<Hit>, PairHash> byAddress_;
};

// Where X, whose end touches c with `onX` (twin `onC`), goes through c
// itself within `reach` of both places: found at the kernel's tolerance, at
// which an end near c is no meeting.
bool CrossingBehindEndTouch(CGraphCurve* c, CGraphPlace* onC, CGraphCurve* x, CGraphPlace* onX, double reach,
                            EndTouchScratch& scratch, double& tc, double& tx) {
  bool found = false;
  double best = reach;
  for (const EndTouchScratch::Hit& r : scratch.Crossings(c->curve, x->curve)) {
    if (!WithinDistance(r.px, onX->point, reach)) continue;
    const double d = std::sqrt(SqDist(r.pc, onC->point));
    if (d > best) continue;
    best = d;
    tc = r.tc;
    tx = r.tx;
    found = true;
  }
  return found;
}

// Two places of c within eps, `a` crossing X and `b` crossing Y, where X
// and Y lie farther than eps apart and cross nowhere near: one position of
// c that X and Y do not see as one junction, so that a walk arriving on c
// takes them for one while walks on X and Y do not, and the regions no
// longer tile.  Where that comes of an end of X touching c, while X goes
// through c a little farther back, the meeting moves to that crossing when
// it lies on c beyond the tolerance of `b`: the two positions part as the
// curves do.  X's end is left as a stub.  Returns whether places moved.
bool PartEndTouchFromJunction(CGraphCurve* c, CGraphPlace* a, CGraphPlace* b, double eps, EndTouchScratch& scratch) {
  if (std::fabs(a->t - b->t) > eps || a->otherCurve == b->otherCurve) return false;
  if (!c->curve || !a->otherCurve || !b->otherCurve || !a->twin || !b->twin) return false;
  if (WithinDistance(a->twin->point, b->twin->point, eps)) return false;
  const double reach = 2.0 * eps;
  if (CrossesNear(a->otherCurve, a->twin, b->otherCurve, reach) ||
      CrossesNear(b->otherCurve, b->twin, a->otherCurve, reach)) {
    return false;
  }
  for (CGraphPlace* p : {a, b}) {
    const CGraphPlace* stay = p == a ? b : a;
    CGraphCurve* x = p->otherCurve;
    CGraphPlace* onX = p->twin;
    if (!x->curve || onX->twin != p || !AtEndOf(x, onX->t)) continue;
    double tc = 0.0;
    double tx = 0.0;
    if (!CrossingBehindEndTouch(c, p, x, onX, reach, scratch, tc, tx) || AtEndOf(x, tx) ||
        EqualWithin(tc, stay->t, eps)) {
      continue;
    }
    p->t = tc;
    p->point = c->curve->GetPoint(tc);
    onX->t = tx;
    onX->point = x->curve->GetPoint(tx);
    const auto byT = [](const CGraphPlace* l, const CGraphPlace* r) { return l->t < r->t; };
    for (CGraphCurve* k : {c, x}) {
      std::stable_sort(k->GetPlaceList()->begin(), k->GetPlaceList()->end(), byT);
      k->PlacesRearranged();
    }
    for (CGraphPlace* r : {p, onX}) {
      r->SetIsTangentCached(false);
      r->SetIsCurvatureCached(false);
    }
    return true;
  }
  return false;
}

// What the first tests of PartEndTouchFromJunction read of a place, side by
// side in one array: at a junction of n curves nearly all of the n^2 pairs
// of its places stop at them, and reading them through the places cost
// most of the parting.  `other` is null where the place has no twin.
//
// Places in a row whose twins lie at one point to the last bit make a run:
// a place whose twin is near that point pairs with none of them, and the
// scan passes the whole run at once.  At a junction of n copies the twins
// of most places of a curve lie at one point, so that a place costs a few
// steps and not n.  `runEnd` is the end of the run from this place on,
// `runLatest` the greatest parameter in it.
struct PartingFacts {
  double t;
  const CGraphCurve* other;
  CVec2<double> twinPoint;
  std::size_t runEnd;
  double runLatest;
};

bool SamePoint(const CVec2<double>& p, const CVec2<double>& q) {
  return std::memcmp(&p.x, &q.x, sizeof p.x) == 0 && std::memcmp(&p.y, &q.y, sizeof p.y) == 0;
}

void ReadPartingFacts(const std::vector<CGraphPlace*>& places, std::vector<PartingFacts>& facts) {
  facts.clear();
  for (const CGraphPlace* p : places) {
    facts.push_back(p->twin ? PartingFacts{p->t, p->otherCurve, p->twin->point, 0, 0.0}
                            : PartingFacts{p->t, nullptr, {}, 0, 0.0});
  }
  for (std::size_t k = facts.size(); k-- > 0;) {
    PartingFacts& f = facts[k];
    f.runEnd = k + 1;
    f.runLatest = f.t;
    if (k + 1 < facts.size() && !std::isnan(f.t) && !std::isnan(facts[k + 1].t) &&
        SamePoint(f.twinPoint, facts[k + 1].twinPoint)) {
      f.runEnd = facts[k + 1].runEnd;
      f.runLatest = std::max(f.t, facts[k + 1].runLatest);
    }
  }
}

// Whether PartEndTouchFromJunction gets past its first tests for the pair.
// The tests on numbers come first: most pairs end at them.
bool MayPart(const PartingFacts& a, const PartingFacts& b, double eps) {
  if (std::fabs(a.t - b.t) > eps || WithinDistance(a.twinPoint, b.twinPoint, eps)) return false;
  return a.other && b.other && a.other != b.other;
}

// Every position that PartEndTouchFromJunction parts.  Junctions that
// UniteJunctionPositions made whole are left: their curves cross by now.
void PartEndTouchesFromJunctions(const std::vector<CGraphCurve*>& curves, double eps) {
  EndTouchScratch scratch;
  std::vector<PartingFacts> facts;
  for (CGraphCurve* c : curves) {
    if (!c->curve) continue;
    std::vector<CGraphPlace*>& places = *c->GetPlaceList();
    ReadPartingFacts(places, facts);
    // A place moves so once, off its curve's end; after a move the list is
    // in order again and its scan begins afresh.
    std::size_t i = 0;
    while (i + 1 < places.size()) {
      bool moved = false;
      const double last = facts[i].t + eps;
      for (std::size_t j = i + 1, n = places.size(); j < n && facts[j].t <= last;) {
        const PartingFacts& b = facts[j];
        if (b.runEnd > j + 1 && b.runLatest <= last && WithinDistance(facts[i].twinPoint, b.twinPoint, eps)) {
          j = b.runEnd;
          continue;
        }
        if (MayPart(facts[i], b, eps) && PartEndTouchFromJunction(c, places[i], places[j], eps, scratch)) {
          moved = true;
          break;
        }
        ++j;
      }
      if (moved) ReadPartingFacts(places, facts);
      i = moved ? 0 : i + 1;
    }
  }
}

// Points at which a stretch of a curve is looked at to tell whether it
// stays near its ends.
constexpr int kCurlSamples = 16;

// Whether the stretch of `c` from `a` to `b` never leaves the tolerance of
// either end: a small circle drawn round a corner, its radius about half the
// tolerance.  Its parameters lie farther apart than the tolerance, but the
// stretch is a point to the searches, and its two positions one junction:
// kept apart, the stretch made a loop piece of the junction with itself,
// and the region around the corner came out again with it as a detour.
bool CurlsWithinTolerance(CGraphCurve* c, const CGraphPlace* a, const CGraphPlace* b, double eps) {
  if (!c->curve || !WithinDistance(a->point, b->point, eps)) return false;
  for (int i = 1; i < kCurlSamples; ++i) {
    const double t = a->t + (b->t - a->t) * i / kCurlSamples;
    const CVec2<double> p = c->curve->GetPoint(t);
    if (!WithinDistance(p, a->point, eps) || !WithinDistance(p, b->point, eps)) return false;
  }
  return true;
}

}  // namespace

void CSearchGraph::CheckPlacesInDisEpsilon() {
  flags = static_cast<uint8_t>(flags & ~kNeedPlaceRepair);
  if (curveList.empty()) return;
  const double eps = GetDistEpsilon();
  // Both repairs below reach 2 eps in parameter; the lists may be out of
  // order by eps between neighbours.
  const double reach = 3.0 * eps;
  CrossingsNear::Shared shared;
  const CurveNumbers numbers(curveList);
  WindowOfPlace window(numbers);
  graph_detail::ContactMemo contacts;
  for (CGraphCurve* c : curveList) {
    std::vector<CGraphPlace*>& places = *c->GetPlaceList();
    // The list changes under the loops: counts are read at every step.  Every
    // range repair removes at least one place from this curve for good, so
    // the restarts are bounded.
    std::size_t i = 0;
    window.Drop();
    while (i + 1 < places.size()) {
      bool restart = false;
      std::size_t j = i + 1;
      CrossingsNear near(eps, shared, numbers);
      if (numbers.Any() && window.PairsAllCross(places, i, reach, eps, near)) {
        ++i;
        continue;
      }
      window.Drop();
      while (j < places.size()) {
        CGraphPlace* a = places[i];
        CGraphPlace* b = places[j];
        if (b->t > a->t + reach) break;
        // Only two crossings of one curve are repaired there; the test
        // comes first, as the pairs of a junction of many curves are many.
        if (a->otherCurve == b->otherCurve && ProcessPlacesIn2DisEpsilonFromSameCurve(c, &a, &b, 2.0 * eps)) {
          near.ListsChanged();
          if (!a) {
            restart = true;
            break;
          }
          continue;  // a place left the list: index j holds the next one
        }
        AddMissingCrossing(a, b, eps, near, contacts);
        ++j;
      }
      if (!restart) ++i;
    }
  }
  UniteJunctionPositions();
  PartEndTouchesFromJunctions(curveList, eps);
  BringTwinsTogether();
  // The repairs move places along their curves, by up to twice the
  // tolerance: a moved place can pass a neighbour.
  SortDisorderedPlaceLists();
  for (CGraphCurve* c : curveList) c->PlacesRearranged();
}

void CSearchGraph::SortDisorderedPlaceLists() {
  const double eps = GetDistEpsilon();
  const auto before = [](const CGraphPlace* a, const CGraphPlace* b) { return a->t < b->t; };
  for (CGraphCurve* c : curveList) {
    std::vector<CGraphPlace*>& places = *c->GetPlaceList();
    for (std::size_t k = 1; k < places.size(); ++k) {
      if (places[k - 1]->t > places[k]->t + eps) {
        std::stable_sort(places.begin(), places.end(), before);
        c->PlacesRearranged();
        break;
      }
    }
  }
}

void CSearchGraph::BringTwinsTogether() {
  const double eps = GetDistEpsilon();
  // Where t may go for place index k of `places`: within the tolerance of
  // every other place of its position, so that it stays there, and farther
  // than that from the places around the position.  Returns the position's
  // index range [from, to) for the re-sort, or false.
  auto fits = [eps](const std::vector<CGraphPlace*>& places, std::size_t k, double t, std::size_t& from,
                    std::size_t& to) {
    from = k;
    while (from > 0 && EqualWithin(places[from]->t, places[from - 1]->t, eps)) --from;
    to = k + 1;
    while (to < places.size() && EqualWithin(places[to]->t, places[to - 1]->t, eps)) ++to;
    for (std::size_t m = from; m < to; ++m) {
      if (m != k && !EqualWithin(t, places[m]->t, eps)) return false;
    }
    if (from > 0 && EqualWithin(t, places[from - 1]->t, eps)) return false;
    if (to < places.size() && EqualWithin(places[to]->t, t, eps)) return false;
    return true;
  };
  auto byT = [](const CGraphPlace* a, const CGraphPlace* b) { return a->t < b->t; };
  // The parameter and point of `curve` nearest `target`, when place k of
  // `places` may move there; [from, to) is its position then.
  struct Move {
    double t = 0.0;
    CVec2<double> point;
    std::size_t from = 0, to = 0;
  };
  auto moveToward = [&fits](CGraphCurve* curve, const std::vector<CGraphPlace*>& places, std::size_t k,
                            const CVec2<double>& target, Move& m) {
    CCurve2dMindist nearest(curve->curve, true);
    nearest.SetQueryPoint(target);
    m.t = nearest.GetParam();
    if (!std::isfinite(m.t) || !fits(places, k, m.t, m.from, m.to)) return false;
    m.point = curve->curve->GetPoint(m.t);
    return true;
  };
  auto stay = [](const std::vector<CGraphPlace*>& places, std::size_t k, Move& m) {
    m.t = places[k]->t;
    m.point = places[k]->point;
    m.from = k;
    m.to = k + 1;
    return true;
  };
  for (CGraphCurve* c : curveList) {
    std::vector<CGraphPlace*>& places = *c->GetPlaceList();
    for (std::size_t k = 0; k < places.size(); ++k) {
      CGraphPlace* p = places[k];
      CGraphPlace* q = p->twin;
      CGraphCurve* x = p->otherCurve;
      if (!q || !x || q->twin != p || WithinDistance(p->point, q->point, eps)) continue;
      std::vector<CGraphPlace*>& onX = *x->GetPlaceList();
      const std::ptrdiff_t ix = x->IndexOfPlace(q);
      if (ix < 0) continue;
      const std::size_t kx = static_cast<std::size_t>(ix);
      // Both move to where their curves pass nearest the middle of the two;
      // failing that, one moves to where its curve passes nearest the other.
      const CVec2<double> middle = (p->point + q->point) * 0.5;
      Move mp, mq;
      auto meet = [&]() { return WithinDistance(mp.point, mq.point, eps); };
      const bool found = (moveToward(c, places, k, middle, mp) && moveToward(x, onX, kx, middle, mq) && meet()) ||
                         (stay(places, k, mp) && moveToward(x, onX, kx, p->point, mq) && meet()) ||
                         (moveToward(c, places, k, q->point, mp) && stay(onX, kx, mq) && meet());
      if (!found) continue;
      p->t = mp.t;
      p->point = mp.point;
      q->t = mq.t;
      q->point = mq.point;
      for (CGraphPlace* r : {p, q}) {
        r->SetIsTangentCached(false);
        r->SetIsCurvatureCached(false);
      }
      std::stable_sort(places.begin() + static_cast<std::ptrdiff_t>(mp.from),
                       places.begin() + static_cast<std::ptrdiff_t>(mp.to), byT);
      std::stable_sort(onX.begin() + static_cast<std::ptrdiff_t>(mq.from),
                       onX.begin() + static_cast<std::ptrdiff_t>(mq.to), byT);
      c->PlacesRearranged();
      x->PlacesRearranged();
    }
  }
}

void CSearchGraph::UniteJunctionPositions() {
  const double eps = GetDistEpsilon();
  // First find every junction to unite on the places as intake left them,
  // so that the outcome does not depend on the order of the curves: the
  // places of the two positions, and the positions of their crossings on
  // the other curves, all belong to it.
  std::unordered_map<CGraphPlace*, std::size_t> junctionOf;
  std::vector<std::size_t> parent;
  auto find = [&parent](std::size_t k) {
    while (parent[k] != k) k = parent[k] = parent[parent[k]];
    return k;
  };
  // try_emplace: a place met again (every place of a junction of n curves
  // is, n times) costs no node made and freed.
  auto join = [&](CGraphPlace* p, std::size_t j) {
    auto it = junctionOf.try_emplace(p, j).first;
    parent[find(it->second)] = find(j);
  };
  std::vector<CGraphPlace*> same;
  for (CGraphCurve* c : curveList) {
    std::vector<CGraphPlace*>& places = *c->GetPlaceList();
    for (std::size_t k = 1; k < places.size(); ++k) {
      CGraphPlace* prev = places[k - 1];
      if (EqualWithin(places[k]->t, prev->t, eps)) continue;
      if (!CurlsWithinTolerance(c, prev, places[k], eps) &&
          (places[k]->t - prev->t > 2.0 * eps || !MeetAtOneJunction(c, prev, places[k]))) {
        continue;
      }
      const std::size_t j = parent.size();
      parent.push_back(j);
      same.clear();
      GetSamePlaceList(c, prev, same);
      GetSamePlaceList(c, places[k], same);
      const std::size_t own = same.size();
      for (std::size_t i = 0; i < own; ++i) {
        if (same[i]->twin && same[i]->otherCurve) GetSamePlaceList(same[i]->otherCurve, same[i]->twin, same);
      }
      for (CGraphPlace* q : same) join(q, j);
    }
  }
  if (junctionOf.empty()) return;

  // Each junction's point: the mean of its places' points, summed in the
  // order of the curves and their places, not of the map, whose order
  // follows the places' addresses and would make the last bits of the
  // result change from run to run.
  std::unordered_map<std::size_t, std::pair<CVec2<double>, double>> sums;
  std::unordered_map<std::size_t, std::vector<CVec2<double>>> pointsOf;
  for (CGraphCurve* c : curveList) {
    for (CGraphPlace* p : *c->GetPlaceList()) {
      auto it = junctionOf.find(p);
      if (it == junctionOf.end()) continue;
      const std::size_t j = find(it->second);
      auto& sum = sums[j];
      sum.first = sum.first + p->point;
      sum.second += 1.0;
      pointsOf[j].push_back(p->point);
    }
  }
  // Junctions joined one to the next along a short curve (a small arc
  // touching a curve at both ends and crossing another between) can chain
  // into one wider than the tolerance twice over: made one, its places
  // would move by more than that, and a walk through it would jump across
  // the gap.  Those stay as the places are.
  std::unordered_set<std::size_t> tooWide;
  const double span = 2.0 * eps;
  for (const auto& kv : pointsOf) {
    const std::vector<CVec2<double>>& pts = kv.second;
    CBox2<double> box;
    for (const CVec2<double>& q : pts) box.Extend(q);
    // The box settles most junctions; only one between its side and its
    // diagonal needs its points compared pairwise.
    const double w = box.Width();
    const double h = box.Height();
    bool wide = w > span || h > span;
    if (!wide && w * w + h * h > span * span) {
      for (std::size_t a = 0; a < pts.size() && !wide; ++a) {
        for (std::size_t b = a + 1; b < pts.size() && !wide; ++b) wide = !WithinDistance(pts[a], pts[b], span);
      }
    }
    if (wide) tooWide.insert(kv.first);
  }
  // A place of the junction whose twin lies outside it keeps its crossing
  // only while it stays within the junction's reach of the twin, which does
  // not move: a half circle of radius one tolerance round a line's end had
  // one end's crossing with the line drawn into a junction at its other
  // end, 2.02 tolerances from the end that stayed, and every loop through
  // that end leapt across.
  for (CGraphCurve* c : curveList) {
    for (CGraphPlace* p : *c->GetPlaceList()) {
      auto it = junctionOf.find(p);
      if (it == junctionOf.end() || !p->twin || junctionOf.count(p->twin)) continue;
      const std::size_t j = find(it->second);
      if (tooWide.count(j)) continue;
      const auto& sum = sums[j];
      const CVec2<double> centre(sum.first.x / sum.second, sum.first.y / sum.second);
      if (!WithinDistance(p->twin->point, centre, span)) tooWide.insert(j);
    }
  }
  // On every curve through it, its places become one position at the point
  // of the curve nearest the junction's point, within the stretch they
  // already span, so that the order of the places stays.
  std::unordered_map<std::size_t, std::vector<std::pair<CGraphCurve*, CGraphPlace*>>> through;
  for (CGraphCurve* c : curveList) {
    std::vector<CGraphPlace*>& places = *c->GetPlaceList();
    std::size_t k = 0;
    while (k < places.size()) {
      auto it = junctionOf.find(places[k]);
      if (it == junctionOf.end()) {
        ++k;
        continue;
      }
      const std::size_t j = find(it->second);
      if (tooWide.count(j)) {
        ++k;
        continue;
      }
      std::size_t end = k + 1;
      while (end < places.size()) {
        auto jt = junctionOf.find(places[end]);
        if (jt == junctionOf.end() || find(jt->second) != j) break;
        ++end;
      }
      const auto& sum = sums[j];
      const CVec2<double> centre(sum.first.x / sum.second, sum.first.y / sum.second);
      CCurve2dMindist nearest(c->curve, true);
      nearest.SetQueryPoint(centre);
      double t = nearest.GetParam();
      if (!std::isfinite(t)) t = places[k]->t;
      t = std::min(std::max(t, places[k]->t), places[end - 1]->t);
      const CVec2<double> point = c->curve->GetPoint(t);
      for (std::size_t m = k; m < end; ++m) {
        places[m]->t = t;
        places[m]->point = point;
        places[m]->SetIsTangentCached(false);
        places[m]->SetIsCurvatureCached(false);
      }
      through[j].emplace_back(c, places[k]);
      k = end;
    }
  }
  // Every two curves through a junction cross there: a walk arriving on one
  // of them finds the ways on only among the curves it crosses.  Curves
  // that met at the two positions made one cross only where they met.  Two
  // that already cross within the junction's reach of it, as the two whose
  // crossing made the positions one junction do, keep that crossing alone:
  // a second one junction's width from it would make a lens of them there,
  // and the walks would go round it instead of on to the pieces beyond.
  const double reach = 2.0 * eps;
  for (auto& kv : through) {
    std::vector<std::pair<CGraphCurve*, CGraphPlace*>>& cs = kv.second;
    for (std::size_t a = 0; a < cs.size(); ++a) {
      for (std::size_t b = a + 1; b < cs.size(); ++b) {
        CGraphCurve* ca = cs[a].first;
        CGraphCurve* cb = cs[b].first;
        if (ca == cb) continue;
        same.clear();
        GetSamePlaceList(ca, cs[a].second, same);
        if (std::any_of(same.begin(), same.end(), [cb](const CGraphPlace* q) { return q->otherCurve == cb; })) continue;
        if (CrossesNear(ca, cs[a].second, cb, reach) || CrossesNear(cb, cs[b].second, ca, reach)) continue;
        AddCrossingPair(ca, cs[a].second->t, cs[a].second->point, cb, cs[b].second->t, cs[b].second->point, eps);
      }
    }
  }
}

namespace {

// Below this sine of the angle between two curves where they cross, the
// crossing is a touch or an overlap: curves running along each other meet
// over a stretch, not at a junction.
constexpr double kMinJunctionCrossingSine = 0.05;

bool CrossesClearly(CGraphCurve* c, CGraphPlace* p) {
  if (!p->otherCurve || !p->twin) return false;
  const CVec2<double> a = c->GetVector(p);
  const CVec2<double> b = p->otherCurve->GetVector(p->twin);
  return std::fabs(a.x * b.y - a.y * b.x) >= kMinJunctionCrossingSine;
}

// Whether the crossing at `p` of `c` is clear, or where the crossed curve
// ends on `c` leaving along it (a copy of `c` ending, an arc ending tangent
// to it): that too is one point, as a clear crossing is.  Curves merely
// near each other are left out: where they run apart is nowhere in
// particular.
bool CrossesClearlyOrEndsOn(CGraphCurve* c, CGraphPlace* p, double eps) {
  if (CrossesClearly(c, p)) return true;
  if (!c->curve || !p->otherCurve || !p->twin || !p->otherCurve->curve) return false;
  const CCurve2d* x = p->otherCurve->curve;
  CVec2<double> end;
  if (EqualWithin(p->twin->t, x->StartT(), eps)) {
    end = x->StartPoint();
  } else if (EqualWithin(p->twin->t, x->EndT(), eps)) {
    end = x->EndPoint();
  } else {
    return false;
  }
  CCurve2dMindist nearest(c->curve, true);
  nearest.SetQueryPoint(end);
  return nearest.GetDistance() <= std::min(eps, g_DistEpsilon);
}

// Whether `x` is a copy of `c` between the places `a` and `b`: it passes
// through `c`'s point midway between them, within the kernel's tolerance.
// Curves lying apart by less than the graph's tolerance still make a lens
// there (real drawings give such lenses, of borders drawn twice).
bool IsCopyBetween(CGraphCurve* c, const CGraphPlace* a, const CGraphPlace* b, CGraphCurve* x, double eps) {
  if (!c->curve || !x->curve) return false;
  CCurve2dMindist nearest(x->curve, true);
  nearest.SetQueryPoint(c->curve->GetPoint(0.5 * (a->t + b->t)));
  return nearest.GetDistance() <= std::min(eps, g_DistEpsilon);
}

}  // namespace

bool CSearchGraph::MeetAtOneJunction(CGraphCurve* c, CGraphPlace* before, CGraphPlace* after) {
  const double eps = GetDistEpsilon();
  const double reach = 2.0 * eps;
  std::vector<CGraphPlace*> here;
  std::vector<CGraphPlace*> there;
  GetSamePlaceList(c, before, here);
  GetSamePlaceList(c, after, there);
  // A curve crossing `c` at both positions makes a lens with it there: two
  // crossings, not one junction.  A copy of `c` crosses it at both and
  // makes no lens: it meets the junction as `c` does.
  for (const CGraphPlace* p : here) {
    for (const CGraphPlace* q : there) {
      if (p->otherCurve && p->otherCurve == q->otherCurve && !IsCopyBetween(c, before, after, p->otherCurve, eps)) {
        return false;
      }
    }
  }
  // Two of the crossing curves, X at one position and Y at the other,
  // cross each other within the same reach of where they cross `c`, and at
  // one position with their crossing of `c` on X or on Y.
  for (CGraphPlace* p : here) {
    CGraphCurve* x = p->otherCurve;
    if (!x || !p->twin || x == c || !CrossesClearlyOrEndsOn(c, p, eps)) continue;
    const std::vector<CGraphPlace*>& onX = *x->GetPlaceList();
    const double tx = p->twin->t;
    auto from =
        std::lower_bound(onX.begin(), onX.end(), tx - reach, [](const CGraphPlace* a, double t) { return a->t < t; });
    for (CGraphPlace* q : there) {
      CGraphCurve* y = q->otherCurve;
      if (!y || !q->twin || y == c || y == x || !CrossesClearlyOrEndsOn(c, q, eps)) continue;
      for (auto it = from; it != onX.end() && (*it)->t <= tx + reach; ++it) {
        CGraphPlace* r = *it;
        if (r->otherCurve != y || !r->twin || std::fabs(r->twin->t - q->twin->t) > reach) continue;
        // A junction that all three curves see as two positions is a
        // small triangle of its own; only one that some curve sees as one
        // position is made one everywhere.
        const bool oneOnX = std::fabs(r->t - tx) <= eps;
        const bool oneOnY = std::fabs(r->twin->t - q->twin->t) <= eps;
        if ((oneOnX || oneOnY) && CrossesClearly(x, r)) return true;
      }
    }
  }
  return false;
}

bool CSearchGraph::ProcessPlacesIn2DisEpsilonFromSameCurve(CGraphCurve* c, CGraphPlace** a, CGraphPlace** b,
                                                           double tol) {
  if (!c || !c->curve || !a || !b || !*a || !*b) return false;
  CGraphPlace* pa = *a;
  CGraphPlace* pb = *b;
  if (std::fabs(pb->t - pa->t) > tol) return false;
  if (!pa->otherCurve || !pb->otherCurve || pa->otherCurve != pb->otherCurve) return false;
  CGraphCurve* x = pa->otherCurve;
  CGraphPlace* at = pa->twin;
  CGraphPlace* bt = pb->twin;
  if (!x->curve || !at || !bt) return false;
  const double tA = pa->t;
  const double tB = pb->t;
  const double tAt = at->t;
  const double tBt = bt->t;

  // Destroys one crossing: its place on c and its twin on x.
  auto destroyA = [&]() {
    DestroyPlace(x, at);
    if (bt == at) bt = nullptr;
    DestroyPlace(c, pa);
    pa = nullptr;
  };
  auto destroyB = [&]() {
    if (bt) DestroyPlace(x, bt);
    DestroyPlace(c, pb);
    pb = nullptr;
  };

  const CInterval<double> rangeC = c->curve->GetRange();
  if (tA < rangeC.low) destroyA();
  if (tB > rangeC.high) destroyB();
  const CInterval<double> rangeX = x->curve->GetRange();
  if (pa && !(tAt >= rangeX.low && tAt <= rangeX.high)) destroyA();
  if (pb && !(tBt >= rangeX.low && tBt <= rangeX.high)) destroyB();

  const bool destroyed = !pa || !pb;
  *a = pa;
  *b = pb;
  // Both crossings were off the curves' ends: when the curves touch end to
  // end there, one crossing at those ends replaces them.
  if (!pa && !pb && IsBoundaryPts(c->curve, x->curve, tA, tB, tAt, tBt, tol)) AddNewBoundaryPlaceToCurve(c, x);
  return destroyed;
}

bool CSearchGraph::IsBoundaryPts(CCurve2d* c1, CCurve2d* c2, double, double tB, double tAt, double, double tol) {
  if (!c1 || !c2) return false;
  const bool bAtEnd = EqualWithin(tB, c1->EndT(), tol) || EqualWithin(tB, c1->StartT(), tol);
  const bool atAtEnd = EqualWithin(tAt, c2->EndT(), tol) || EqualWithin(tAt, c2->StartT(), tol);
  return bAtEnd && atAtEnd;
}

bool CSearchGraph::AddNewBoundaryPlaceToCurve(CGraphCurve* c1, CGraphCurve* c2) {
  if (!c1 || !c2 || !c1->curve || !c2->curve) return false;
  const double eps = GetDistEpsilon();
  const CCurve2d* k1 = c1->curve;
  const CCurve2d* k2 = c2->curve;
  // Pairs of ends: (0) end of c1 / start of c2, (1) end / end, (2) start /
  // start, (3) start of c1 / end of c2.
  const bool endOf1[4] = {true, true, false, false};
  const bool endOf2[4] = {false, true, false, true};
  int count = 0;
  int chosen = -1;
  for (int k = 0; k < 4; ++k) {
    const CVec2<double> p1 = endOf1[k] ? k1->EndPoint() : k1->StartPoint();
    const CVec2<double> p2 = endOf2[k] ? k2->EndPoint() : k2->StartPoint();
    if (WithinDistance(p1, p2, eps)) {
      ++count;
      chosen = k;
    }
  }
  if (count != 1) return false;
  const double t1 = endOf1[chosen] ? k1->EndT() : k1->StartT();
  const double t2 = endOf2[chosen] ? k2->EndT() : k2->StartT();
  return AddCrossingPair(c1, t1, k1->GetPoint(t1), c2, t2, k2->GetPoint(t2), eps);
}

double CSearchGraph::GetPlaceEpsilon() {
  double m = 0.0;
  // Each crossing is measured once: a measured place and its twin are
  // marked, and the marks are cleared again below.
  for (auto it = rtree.Begin(); !it.AtEnd(); it.Advance()) {
    CGraphCurve* c = it.Current();
    for (CGraphPlace* p : *c->GetPlaceList()) {
      if (p->GetIsPlaceDealed()) continue;
      if (p->twin) {
        m = std::max(m, std::sqrt(SqDist(p->point, p->twin->point)));
        p->twin->SetIsPlaceDealed(true);
      }
      p->SetIsPlaceDealed(true);
    }
  }
  ResetPlaceState();
  return std::max(m, GetDistEpsilon());
}

}  // namespace qel
