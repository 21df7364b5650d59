#pragma once
// A small R-tree of boxes with a data pointer each.  Header only, with no
// dependency beyond the standard library, because it is installed with the
// public headers.

#include <cassert>
#include <cmath>
#include <utility>

namespace qel {

/// An R-tree over axis-aligned boxes (Guttman's R-tree with the quadratic
/// split), keyed by box and storing one `DATATYPE` per box.
///
/// - DATATYPE is stored by value and compared with `==` only (the graph
///   stores pointers, which the tree never dereferences).
/// - Box sizes are compared through a sphere volume: the volume of the
///   sphere through the box's corners (in two dimensions the area of the
///   circumscribed circle).  All choices of the insertion and the split
///   compare such volumes.
/// - Overlap tests are inclusive: boxes that only share an edge or a corner
///   overlap, and `overlapTolerance` (0 unless set) widens every test.
/// - Removal takes out underfull nodes on the path of the removed entry and
///   inserts their entries again, so every node but the root keeps between
///   TMINNODES and TMAXNODES entries.
/// - The data iterator visits every data entry once, depth first, with a
///   fixed stack: it allocates nothing.
///
/// The tree owns its nodes.  It cannot be copied (two trees would share
/// their nodes); it can be moved, which leaves the source an empty tree.
/// Not thread-safe; an iterator must not be used across changes of the tree.
template <class DATATYPE, class ELEMTYPE, int NUMDIMS, class ELEMTYPEREAL = ELEMTYPE, int TMAXNODES = 8,
          int TMINNODES = TMAXNODES / 2>
class RTree {
  static_assert(NUMDIMS >= 1, "at least one dimension");
  static_assert(TMINNODES >= 1 && 2 * TMINNODES <= TMAXNODES, "a split must be able to fill two nodes");

 public:
  static constexpr int kMaxNodes = TMAXNODES;
  static constexpr int kMinNodes = TMINNODES;
  /// Capacity of the iterator's stack: one pair per level plus one pending
  /// sibling, far more than a tree of addressable size can be deep.
  static constexpr int kIteratorStackSize = 32;

  struct Node;

  /// A box: min and max per dimension.  The tree never checks min <= max.
  struct Rect {
    ELEMTYPE min[NUMDIMS];
    ELEMTYPE max[NUMDIMS];
  };

  /// An entry of a node: `child` in internal nodes, `data` in leaves.
  struct Entry {
    Rect rect;
    Node* child = nullptr;
    DATATYPE data{};
  };

  /// A node of fixed size; level 0 is a leaf.
  struct Node {
    int entryCount = 0;
    int level = -1;
    Entry entries[TMAXNODES];

    bool IsLeaf() const { return level == 0; }
    bool IsInternal() const { return level > 0; }
  };

  /// Called for every data entry found; returning false stops the search.
  using Callback = bool (*)(DATATYPE data, void* context);

  /// Depth-first iterator over the data entries, in entry order.
  class Iterator {
   public:
    Iterator() = default;

    /// True when every entry has been visited (or the tree was empty).
    bool AtEnd() const { return height_ <= 0; }
    /// The data of the current entry; the iterator must not be at its end.
    const DATATYPE& Current() const {
      assert(!AtEnd());
      const Pair& top = stack_[height_ - 1];
      return top.node->entries[top.index].data;
    }
    /// Moves to the next data entry; false when there is none.
    bool Advance() {
      // Every pass pops one pair and pushes at most two, descending one
      // level: the loop ends after at most (pairs x height) passes.
      while (height_ > 0) {
        const Pair p = stack_[--height_];
        if (p.index >= p.node->entryCount) continue;
        if (p.node->IsLeaf()) {
          if (p.index + 1 < p.node->entryCount) {
            Push(p.node, p.index + 1);
            return true;
          }
          continue;
        }
        if (p.index + 1 < p.node->entryCount) Push(p.node, p.index + 1);
        const Node* child = p.node->entries[p.index].child;
        if (child == nullptr) continue;
        Push(child, 0);
        if (child->IsLeaf()) {
          if (child->entryCount > 0) return true;
          --height_;  // an empty leaf below the root: nothing to visit
        }
      }
      return false;
    }

   private:
    friend class RTree;
    struct Pair {
      const Node* node;
      int index;
    };

    void Push(const Node* node, int index) {
      assert(height_ < kIteratorStackSize);
      if (height_ < kIteratorStackSize) stack_[height_++] = Pair{node, index};
    }

    Pair stack_[kIteratorStackSize];
    int height_ = 0;
  };

  RTree() : overlapTolerance(0), root(NewNode(0)), volumeFactor(UnitSphereVolume()) {}

  RTree(const RTree&) = delete;
  RTree& operator=(const RTree&) = delete;

  /// Takes over the other tree's nodes; the other tree is left empty.
  RTree(RTree&& other) : overlapTolerance(other.overlapTolerance), root(nullptr), volumeFactor(other.volumeFactor) {
    Node* fresh = NewNode(0);
    root = other.root;
    other.root = fresh;
  }

  /// Releases this tree's nodes and takes over the other's; the other tree
  /// is left empty.
  RTree& operator=(RTree&& other) {
    if (this != &other) {
      Node* fresh = NewNode(0);
      FreeSubtree(root);
      root = other.root;
      other.root = fresh;
      overlapTolerance = other.overlapTolerance;
      volumeFactor = other.volumeFactor;
    }
    return *this;
  }

  virtual ~RTree() { FreeSubtree(root); }

  /// Adds the box [min, max] with `data`.  The same data may be added more
  /// than once.
  void AddEntry(const ELEMTYPE min[NUMDIMS], const ELEMTYPE max[NUMDIMS], const DATATYPE& data) {
    Entry e;
    e.rect = MakeRect(min, max);
    e.child = nullptr;
    e.data = data;
    InsertAtLevel(e, 0);
  }

  /// Calls `callback(data, context)` for every entry whose box overlaps
  /// [min, max], depth first in entry order, until the callback returns
  /// false.  Returns the number of entries found (the one at which the
  /// callback stopped included).
  int FindOverlapping(const ELEMTYPE min[NUMDIMS], const ELEMTYPE max[NUMDIMS], Callback callback,
                      void* context) const {
    auto call = [callback, context](const DATATYPE& d) { return callback(d, context); };
    return FindOverlapping(min, max, call);
  }

  /// As above with any callable `bool f(const DATATYPE&)`.
  template <class F>
  int FindOverlapping(const ELEMTYPE min[NUMDIMS], const ELEMTYPE max[NUMDIMS], F&& f) const {
    const Rect q = MakeRect(min, max);
    int hits = 0;
    SearchRec(root, q, hits, f);
    return hits;
  }

  /// Removes the first entry found whose data equals `data`, looking only
  /// under internal entries whose boxes overlap [min, max] (the box the
  /// entry was added with).  Nothing changes when no such entry is found.
  void EraseEntry(const ELEMTYPE min[NUMDIMS], const ELEMTYPE max[NUMDIMS], const DATATYPE& data) {
    const Rect r = MakeRect(min, max);
    ReinsertItem* reinsert = nullptr;
    if (!RemoveRec(root, r, data, &reinsert)) return;
    // The node taken out last comes back first.
    while (reinsert != nullptr) {
      ReinsertItem* item = reinsert;
      reinsert = item->next;
      Node* n = item->node;
      for (int i = 0; i < n->entryCount; ++i) InsertAtLevel(n->entries[i], n->level);
      delete n;
      delete item;
    }
    if (root->IsInternal() && root->entryCount == 1) {
      Node* old = root;
      root = old->entries[0].child;
      delete old;
    }
  }

  /// Removes every entry; the tree is then a single empty leaf.
  void EraseAll() {
    Node* fresh = NewNode(0);
    FreeSubtree(root);
    root = fresh;
  }

  /// Sets `it` to the first data entry (at its end for an empty tree).
  void Begin(Iterator& it) const {
    it.height_ = 0;
    const Node* n = root;
    while (n != nullptr) {
      if (n->IsLeaf()) {
        if (n->entryCount > 0) it.Push(n, 0);
        return;
      }
      if (n->entryCount <= 0) return;
      if (n->entryCount > 1) it.Push(n, 1);
      n = n->entries[0].child;
    }
  }

  /// An iterator at the first data entry.
  Iterator Begin() const {
    Iterator it;
    Begin(it);
    return it;
  }

  /// The root node (never null), for inspection.
  const Node* GetRoot() const { return root; }
  ELEMTYPE GetOverlapTolerance() const { return overlapTolerance; }
  void SetOverlapTolerance(ELEMTYPE tol) { overlapTolerance = tol; }
  ELEMTYPEREAL GetVolumeFactor() const { return volumeFactor; }

  /// Checks the tree's invariants: entry counts within [0, TMAXNODES], every
  /// node but the root at least TMINNODES full, an internal root with at
  /// least 2 entries, every child one level below its parent and leaves at
  /// level 0, and every internal entry's box containing all boxes below it.
  /// Stores the number of data entries in `*dataCount` when it is not null.
  /// Costs one visit of every node; meant for tests and debugging.
  bool Validate(int* dataCount = nullptr) const {
    int count = 0;
    const bool ok = root != nullptr && root->level >= 0 && ValidateRec(root, true, count);
    if (dataCount != nullptr) *dataCount = count;
    return ok;
  }

  /// Volume measure of a box (see the class comment).
  ELEMTYPEREAL Volume(const Rect& r) const {
    ELEMTYPEREAL s = ELEMTYPEREAL(0);
    for (int i = 0; i < NUMDIMS; ++i) {
      const ELEMTYPEREAL h = (ELEMTYPEREAL(r.max[i]) - ELEMTYPEREAL(r.min[i])) * ELEMTYPEREAL(0.5);
      s += h * h;
    }
    const ELEMTYPEREAL radius = std::sqrt(s);
    ELEMTYPEREAL v = radius;
    for (int i = 1; i < NUMDIMS; ++i) v *= radius;
    return v * volumeFactor;
  }

 private:
  struct ReinsertItem {
    Node* node;
    ReinsertItem* next;
  };

  // The volume of the unit sphere.  In two dimensions it is the single
  // precision constant widened to double, as the volumes have always been
  // measured with it: keeping it keeps the trees' shapes.
  static ELEMTYPEREAL UnitSphereVolume() {
    if (NUMDIMS == 2) return static_cast<ELEMTYPEREAL>(3.141593f);
    const double pi = 3.14159265358979323846;
    const double n = NUMDIMS;
    return static_cast<ELEMTYPEREAL>(std::pow(pi, n / 2.0) / std::tgamma(n / 2.0 + 1.0));
  }

  static Node* NewNode(int level) {
    Node* n = new Node();
    n->level = level;
    return n;
  }

  static void FreeSubtree(Node* n) {
    if (n == nullptr) return;
    if (n->IsInternal()) {
      for (int i = 0; i < n->entryCount; ++i) FreeSubtree(n->entries[i].child);
    }
    delete n;
  }

  static Rect MakeRect(const ELEMTYPE min[NUMDIMS], const ELEMTYPE max[NUMDIMS]) {
    Rect r;
    for (int i = 0; i < NUMDIMS; ++i) {
      r.min[i] = min[i];
      r.max[i] = max[i];
    }
    return r;
  }

  // A NaN on either side stays NaN (and so overlaps every query), so that
  // no entry below can fall outside its parent's box.
  static Rect Combine(const Rect& a, const Rect& b) {
    Rect r;
    for (int i = 0; i < NUMDIMS; ++i) {
      r.min[i] = (a.min[i] < b.min[i] || a.min[i] != a.min[i]) ? a.min[i] : b.min[i];
      r.max[i] = (a.max[i] > b.max[i] || a.max[i] != a.max[i]) ? a.max[i] : b.max[i];
    }
    return r;
  }

  static Rect Cover(const Node* n) {
    Rect r = n->entries[0].rect;
    for (int i = 1; i < n->entryCount; ++i) r = Combine(r, n->entries[i].rect);
    return r;
  }

  static bool Contains(const Rect& outer, const Rect& inner) {
    for (int i = 0; i < NUMDIMS; ++i) {
      if (!(outer.min[i] <= inner.min[i] && inner.max[i] <= outer.max[i])) return false;
    }
    return true;
  }

  bool Overlap(const Rect& q, const Rect& e) const {
    for (int i = 0; i < NUMDIMS; ++i) {
      if (q.min[i] > overlapTolerance + e.max[i] || e.min[i] > overlapTolerance + q.max[i]) return false;
    }
    return true;
  }

  template <class F>
  bool SearchRec(const Node* n, const Rect& q, int& hits, F& f) const {
    if (n->IsInternal()) {
      for (int i = 0; i < n->entryCount; ++i) {
        if (Overlap(q, n->entries[i].rect) && !SearchRec(n->entries[i].child, q, hits, f)) return false;
      }
      return true;
    }
    for (int i = 0; i < n->entryCount; ++i) {
      if (Overlap(q, n->entries[i].rect)) {
        ++hits;
        if (!f(n->entries[i].data)) return false;
      }
    }
    return true;
  }

  // The entry of n whose box grows least (in volume) to take r; ties go to
  // the smaller box, then to the earlier entry.
  int ChooseEntry(const Node* n, const Rect& r) const {
    int best = 0;
    ELEMTYPEREAL bestVolume = 0;
    ELEMTYPEREAL bestGrowth = 0;
    for (int i = 0; i < n->entryCount; ++i) {
      const Rect& er = n->entries[i].rect;
      const ELEMTYPEREAL volume = Volume(er);
      const ELEMTYPEREAL growth = Volume(Combine(r, er)) - volume;
      if (i == 0 || growth < bestGrowth || (growth == bestGrowth && volume < bestVolume)) {
        best = i;
        bestVolume = volume;
        bestGrowth = growth;
      }
    }
    return best;
  }

  // Appends e to n, or splits n when it is full; returns the new sibling of
  // a split, else null.
  Node* AddToNode(Node* n, const Entry& e) {
    if (n->entryCount < TMAXNODES) {
      n->entries[n->entryCount++] = e;
      return nullptr;
    }
    return Split(n, e);
  }

  // Inserts e into the subtree of n at the given level; returns the new
  // sibling of n when n split, else null.
  Node* InsertRec(Node* n, const Entry& e, int level) {
    if (n->level > level) {
      const int i = ChooseEntry(n, e.rect);
      Entry& chosen = n->entries[i];
      Node* sibling = InsertRec(chosen.child, e, level);
      if (sibling == nullptr) {
        chosen.rect = Combine(e.rect, chosen.rect);
        return nullptr;
      }
      chosen.rect = Cover(chosen.child);
      Entry ne;
      ne.rect = Cover(sibling);
      ne.child = sibling;
      return AddToNode(n, ne);
    }
    return AddToNode(n, e);
  }

  void InsertAtLevel(const Entry& e, int level) {
    assert(level >= 0 && level <= root->level);
    Node* sibling = InsertRec(root, e, level);
    if (sibling == nullptr) return;
    // The tree grows only here, at the root.
    Node* newRoot = NewNode(root->level + 1);
    Entry a;
    a.rect = Cover(root);
    a.child = root;
    Entry b;
    b.rect = Cover(sibling);
    b.child = sibling;
    newRoot->entries[0] = a;
    newRoot->entries[1] = b;
    newRoot->entryCount = 2;
    root = newRoot;
  }

  // Quadratic split of the full node n receiving e: n keeps group 0, the
  // returned new node (same level) takes group 1.
  Node* Split(Node* n, const Entry& e) {
    constexpr int total = TMAXNODES + 1;
    constexpr int minFill = TMINNODES;
    struct Work {
      Entry entryBuffer[total];
      int group[total];
      int count[2];
      Rect cover[2];
      ELEMTYPEREAL volume[2];
      Rect coverAll;
      ELEMTYPEREAL volumeAll;
    } w;

    for (int i = 0; i < TMAXNODES; ++i) w.entryBuffer[i] = n->entries[i];
    w.entryBuffer[TMAXNODES] = e;
    w.coverAll = w.entryBuffer[0].rect;
    for (int i = 1; i < total; ++i) w.coverAll = Combine(w.coverAll, w.entryBuffer[i].rect);
    w.volumeAll = Volume(w.coverAll);
    for (int i = 0; i < total; ++i) w.group[i] = -1;
    w.count[0] = w.count[1] = 0;
    w.volume[0] = w.volume[1] = 0;

    auto assign = [&](int k, int g) {
      w.group[k] = g;
      w.cover[g] = w.count[g] == 0 ? w.entryBuffer[k].rect : Combine(w.entryBuffer[k].rect, w.cover[g]);
      w.volume[g] = Volume(w.cover[g]);
      ++w.count[g];
    };

    // Seeds: the pair that would waste the most volume together.
    ELEMTYPEREAL volumes[total];
    for (int i = 0; i < total; ++i) volumes[i] = Volume(w.entryBuffer[i].rect);
    ELEMTYPEREAL worst = -w.volumeAll - ELEMTYPEREAL(1);
    int seed0 = 0;
    int seed1 = 1;
    for (int i = 0; i < total - 1; ++i) {
      for (int j = i + 1; j < total; ++j) {
        const ELEMTYPEREAL waste =
            Volume(Combine(w.entryBuffer[i].rect, w.entryBuffer[j].rect)) - volumes[i] - volumes[j];
        if (waste > worst) {
          worst = waste;
          seed0 = i;
          seed1 = j;
        }
      }
    }
    assign(seed0, 0);
    assign(seed1, 1);

    // Then always the entry with the strongest preference for one group.
    while (w.count[0] + w.count[1] < total && w.count[0] < total - minFill && w.count[1] < total - minFill) {
      ELEMTYPEREAL best = ELEMTYPEREAL(-1);
      int chosen = -1;
      int chosenGroup = 0;
      for (int i = 0; i < total; ++i) {
        if (w.group[i] != -1) continue;
        const Rect& r = w.entryBuffer[i].rect;
        const ELEMTYPEREAL growth0 = Volume(Combine(r, w.cover[0])) - w.volume[0];
        const ELEMTYPEREAL growth1 = Volume(Combine(r, w.cover[1])) - w.volume[1];
        ELEMTYPEREAL d = growth1 - growth0;
        int preferred = 0;
        if (!(d >= 0)) {
          preferred = 1;
          d = -d;
        }
        if (d > best || (d == best && w.count[preferred] < w.count[chosenGroup])) {
          best = d;
          chosen = i;
          chosenGroup = preferred;
        }
      }
      if (chosen < 0) {
        // Only incomparable (NaN) volumes are left: fill the smaller group.
        for (int i = 0; i < total && chosen < 0; ++i) {
          if (w.group[i] == -1) chosen = i;
        }
        chosenGroup = w.count[0] <= w.count[1] ? 0 : 1;
      }
      assign(chosen, chosenGroup);
    }

    // One group is full to total - minFill: the rest fill the other one.
    if (w.count[0] + w.count[1] < total) {
      const int g = w.count[0] >= total - minFill ? 1 : 0;
      for (int i = 0; i < total; ++i) {
        if (w.group[i] == -1) assign(i, g);
      }
    }

    Node* sibling = NewNode(n->level);
    n->entryCount = 0;
    for (int i = 0; i < total; ++i) {
      Node* target = w.group[i] == 0 ? n : sibling;
      target->entries[target->entryCount++] = w.entryBuffer[i];
    }
    return sibling;
  }

  static void RemoveEntryAt(Node* n, int i) {
    n->entries[i] = n->entries[n->entryCount - 1];
    --n->entryCount;
  }

  // Removes the entry with `data` below n; on the way back the path's boxes
  // shrink to their children and underfull children go to the reinsertion
  // list.  True when the entry was found.
  bool RemoveRec(Node* n, const Rect& r, const DATATYPE& data, ReinsertItem** reinsert) {
    if (n->IsInternal()) {
      for (int i = 0; i < n->entryCount; ++i) {
        if (!Overlap(r, n->entries[i].rect)) continue;
        Node* child = n->entries[i].child;
        if (!RemoveRec(child, r, data, reinsert)) continue;
        if (child->entryCount >= TMINNODES) {
          n->entries[i].rect = Cover(child);
        } else {
          *reinsert = new ReinsertItem{child, *reinsert};
          RemoveEntryAt(n, i);
        }
        return true;
      }
      return false;
    }
    for (int i = 0; i < n->entryCount; ++i) {
      if (n->entries[i].data == data) {
        RemoveEntryAt(n, i);
        return true;
      }
    }
    return false;
  }

  bool ValidateRec(const Node* n, bool isRoot, int& count) const {
    if (n->entryCount < 0 || n->entryCount > TMAXNODES) return false;
    if (!isRoot && n->entryCount < TMINNODES) return false;
    if (n->IsLeaf()) {
      count += n->entryCount;
      return true;
    }
    if (n->level < 0) return false;
    if (isRoot && n->entryCount < 2) return false;
    for (int i = 0; i < n->entryCount; ++i) {
      const Node* child = n->entries[i].child;
      // Levels strictly fall, so this recursion ends even on a corrupt tree.
      if (child == nullptr || child->level != n->level - 1) return false;
      if (child->entryCount > 0 && !Contains(n->entries[i].rect, Cover(child))) return false;
      if (!ValidateRec(child, false, count)) return false;
    }
    return true;
  }

  ELEMTYPE overlapTolerance;
  Node* root;
  ELEMTYPEREAL volumeFactor;
};

}  // namespace qel
