/*
 * Exercises the R-tree through insertion, removal, box search, iteration, clearing and moving, on
 * a two-dimensional tree of int ids whose nodes hold four to eight entries. Each test builds its
 * own trees and feeds them through small helpers that unpack a box into the corner arrays the tree
 * takes. Search and iteration results come back as sorted id lists, so expectations don't depend
 * on how entries are spread over nodes. Entry counts come from the tree's own validation, so
 * checking a count also checks the structure. Several expectations, such as when a root splits or
 * how high it stands, follow from the node limits and change with them.
 */
#include "qel/spatial/rtree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

namespace qel {
namespace {

using Tree = RTree<int, double, 2, double, 8, 4>;

struct Box {
  double min[2];
  double max[2];
};

Box MakeBox(double x0, double y0, double x1, double y1) { return Box{{x0, y0}, {x1, y1}}; }

void Add(Tree& tree, const Box& b, int id) { tree.AddEntry(b.min, b.max, id); }
// Once the root is internal, b must lead the descent to the entry, so callers pass the box the
// entry was added with.
void Erase(Tree& tree, const Box& b, int id) { tree.EraseEntry(b.min, b.max, id); }

// The callback returns true to keep the search going, so the list holds each hit. The returned
// count is checked against it on every query, and duplicates are kept, so an entry reported twice
// shows up.
std::vector<int> Found(const Tree& tree, const Box& q) {
  std::vector<int> ids;
  const int hits = tree.FindOverlapping(q.min, q.max, [&](int id) {
    ids.push_back(id);
    return true;
  });
  EXPECT_EQ(hits, static_cast<int>(ids.size()));
  std::sort(ids.begin(), ids.end());
  return ids;
}

std::vector<int> Iterated(const Tree& tree) {
  std::vector<int> ids;
  for (Tree::Iterator it = tree.Begin(); !it.AtEnd(); it.Advance()) ids.push_back(it.Current());
  std::sort(ids.begin(), ids.end());
  return ids;
}

// Starting n at -1 keeps a validation that never writes its count from passing for an empty tree.
int DataCount(const Tree& tree) {
  int n = -1;
  EXPECT_TRUE(tree.Validate(&n));
  return n;
}

// Boxes are closed: only a strict gap on some axis separates them, so [0,1] and [1,2] touch. This
// is the reference the random test holds the tree's search to at zero tolerance.
bool Touches(const Box& a, const Box& b) {
  return !(a.min[0] > b.max[0] || b.min[0] > a.max[0] || a.min[1] > b.max[1] || b.min[1] > a.max[1]);
}

TEST(RTreeTest, EmptyTreeFindsNothingAndIteratesNothing) {
  Tree tree;
  int calls = 0;
  const Box q = MakeBox(-1e9, -1e9, 1e9, 1e9);
  EXPECT_EQ(tree.FindOverlapping(q.min, q.max, [&](int) { return ++calls, true; }), 0);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(tree.Begin().AtEnd());
  EXPECT_EQ(DataCount(tree), 0);
  EXPECT_TRUE(tree.GetRoot()->IsLeaf());
  EXPECT_EQ(tree.GetOverlapTolerance(), 0.0);
}

TEST(RTreeTest, VolumeIsTheCircumscribedCircleWithTheSinglePrecisionFactor) {
  Tree tree;
  EXPECT_EQ(tree.GetVolumeFactor(), 3.1415929794311523);
  // The half extents are 3 and 4, so the radius is sqrt(9 + 16) = 5 and its square is 25.
  Tree::Rect r{{0, 0}, {6, 8}};  // circumscribed circle of radius 5
  EXPECT_DOUBLE_EQ(tree.Volume(r), 25.0 * 3.1415929794311523);
}

TEST(RTreeTest, NinthEntrySplitsTheRootIntoFiveAndFour) {
  Tree tree;
  // Unit boxes in a row: the split must cut the row into two runs.
  for (int i = 0; i < 8; ++i) Add(tree, MakeBox(10 * i, 0, 10 * i + 1, 1), i);
  ASSERT_TRUE(tree.GetRoot()->IsLeaf());
  EXPECT_EQ(tree.GetRoot()->entryCount, 8);

  // A ninth entry exceeds the limit of eight. With at least four per node, nine can only divide
  // into five and four.
  Add(tree, MakeBox(80, 0, 81, 1), 8);
  const Tree::Node* root = tree.GetRoot();
  ASSERT_EQ(root->level, 1);
  ASSERT_EQ(root->entryCount, 2);
  const Tree::Node* a = root->entries[0].child;
  const Tree::Node* b = root->entries[1].child;
  // Which group becomes the first child is left open, hence the min and max.
  EXPECT_EQ(std::min(a->entryCount, b->entryCount), 4);
  EXPECT_EQ(std::max(a->entryCount, b->entryCount), 5);
  EXPECT_TRUE(a->IsLeaf() && b->IsLeaf());
  // The farthest pair seeds the groups: the two runs do not overlap.
  const Tree::Rect& ra = root->entries[0].rect;
  const Tree::Rect& rb = root->entries[1].rect;
  EXPECT_TRUE(ra.max[0] < rb.min[0] || rb.max[0] < ra.min[0]);
  EXPECT_EQ(DataCount(tree), 9);
  EXPECT_EQ(Iterated(tree), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(RTreeTest, BoxesSharingAnEdgeOrACornerOverlap) {
  Tree tree;
  Add(tree, MakeBox(0, 0, 1, 1), 1);
  struct Case {
    Box query;
    bool found;
  } cases[] = {
      {MakeBox(1, 0, 2, 1), true},           // shares the right edge
      {MakeBox(-1, 1, 0, 2), true},          // shares the top-left corner
      {MakeBox(0.5, 0.5, 0.5, 0.5), true},   // a point inside
      {MakeBox(1 + 1e-12, 0, 2, 1), false},  // just apart
      {MakeBox(0, -2, 1, -1e-12), false},
  };
  for (const Case& c : cases) EXPECT_EQ(Found(tree, c.query).size(), c.found ? 1u : 0u);

  // The stored box ends at x = 1. A query from 1.4 leaves a gap of 0.4, within the tolerance; one
  // from 1.6 leaves 0.6, beyond it.
  tree.SetOverlapTolerance(0.5);
  EXPECT_EQ(Found(tree, MakeBox(1.4, 0, 2, 1)).size(), 1u);
  EXPECT_EQ(Found(tree, MakeBox(1.6, 0, 2, 1)).size(), 0u);
}

TEST(RTreeTest, SearchStopsWhenTheCallbackSaysSoAndCountsThatEntry) {
  Tree tree;
  for (int i = 0; i < 50; ++i) Add(tree, MakeBox(i, 0, i + 1, 1), i);
  int calls = 0;
  const Box q = MakeBox(0, 0, 100, 1);
  EXPECT_EQ(tree.FindOverlapping(q.min, q.max, [&](int) { return ++calls < 3; }), 3);
  EXPECT_EQ(calls, 3);

  // The function-pointer form passes the context through.
  auto counter = [](int, void* ctx) {
    ++*static_cast<int*>(ctx);
    return true;
  };
  int n = 0;
  EXPECT_EQ(tree.FindOverlapping(q.min, q.max, counter, &n), 50);
  EXPECT_EQ(n, 50);
}

// Random inserts and removals against a brute-force list: every query finds
// exactly the overlapping boxes, and every entry stays reachable exactly
// once through the iterator after each reinsertion.
TEST(RTreeTest, RandomInsertAndRemoveAgreeWithBruteForce) {
  // The fixed seed makes a failure repeatable with the same standard library.
  std::mt19937 rng(12345);
  std::uniform_real_distribution<double> pos(0.0, 1000.0);
  std::uniform_real_distribution<double> size(0.0, 40.0);
  Tree tree;
  std::map<int, Box> live;
  int nextId = 1;
  auto randomBox = [&] {
    const double x = pos(rng), y = pos(rng);
    return MakeBox(x, y, x + size(rng), y + size(rng));
  };
  auto checkAll = [&] {
    // The map iterates in key order, so this list is already sorted like the one from Iterated;
    // the same holds for brute below.
    std::vector<int> expected;
    for (const auto& kv : live) expected.push_back(kv.first);
    ASSERT_EQ(Iterated(tree), expected);
    ASSERT_EQ(DataCount(tree), static_cast<int>(live.size()));
    for (int k = 0; k < 20; ++k) {
      const Box q = randomBox();
      std::vector<int> brute;
      for (const auto& kv : live) {
        if (Touches(q, kv.second)) brute.push_back(kv.first);
      }
      ASSERT_EQ(Found(tree, q), brute);
    }
  };

  for (int round = 0; round < 6; ++round) {
    for (int i = 0; i < 400; ++i) {
      const Box b = randomBox();
      // The box is stored under nextId before the next statement advances it. Ids are never
      // reused, so a stale entry can't pass for a new one.
      live[nextId] = b;
      Add(tree, b, nextId++);
    }
    checkAll();
    // Remove about two thirds, one at a time, checking reachability often.
    std::vector<int> ids;
    for (const auto& kv : live) ids.push_back(kv.first);
    std::shuffle(ids.begin(), ids.end(), rng);
    // The first round removes 266 of 400 and leaves 134; the second starts from 534 and removes
    // 356. Later inserts thus land in a tree already reshaped by removals.
    ids.resize(ids.size() * 2 / 3);
    for (size_t i = 0; i < ids.size(); ++i) {
      // The tree needs the recorded box, so it is erased there before the map forgets it.
      Erase(tree, live[ids[i]], ids[i]);
      live.erase(ids[i]);
      if (i % 37 == 0) checkAll();
    }
    checkAll();
  }
  // Down to nothing: the root is an empty leaf again.
  for (const auto& kv : std::map<int, Box>(live)) {
    // The loop walks a copy of the map, so erasing from live doesn't disturb the iteration.
    Erase(tree, kv.second, kv.first);
    live.erase(kv.first);
  }
  checkAll();
  EXPECT_TRUE(tree.GetRoot()->IsLeaf());
  EXPECT_EQ(tree.GetRoot()->entryCount, 0);
}

TEST(RTreeTest, UnderfullLeafReturnsItsEntriesThroughReinsertion) {
  Tree tree;
  std::vector<Box> boxes;
  for (int i = 0; i < 9; ++i) {
    boxes.push_back(MakeBox(10 * i, 0, 10 * i + 1, 1));
    Add(tree, boxes.back(), i);
  }
  ASSERT_EQ(tree.GetRoot()->level, 1);
  // Find a member of the four-entry leaf and remove it: the leaf falls to 3,
  // its entries go back into the other leaf and the root collapses.
  const Tree::Node* root = tree.GetRoot();
  const Tree::Node* small = root->entries[0].child->entryCount == 4 ? root->entries[0].child : root->entries[1].child;
  // Ids equal positions in boxes, so the id also gives the box to erase with.
  const int victim = small->entries[0].data;
  Erase(tree, boxes[victim], victim);
  EXPECT_TRUE(tree.GetRoot()->IsLeaf());
  // The three entries left over and the five in the other leaf just fill one node of eight.
  EXPECT_EQ(tree.GetRoot()->entryCount, 8);
  std::vector<int> expected;
  for (int i = 0; i < 9; ++i) {
    if (i != victim) expected.push_back(i);
  }
  EXPECT_EQ(Iterated(tree), expected);
  EXPECT_EQ(DataCount(tree), 8);
}

TEST(RTreeTest, RemovalFindsTheEntryByPointerInALeafRootButByBoxBelow) {
  Tree tree;
  Add(tree, MakeBox(0, 0, 1, 1), 1);
  Add(tree, MakeBox(5, 5, 6, 6), 2);
  Erase(tree, MakeBox(100, 100, 101, 101), 1);  // leaf root: the box is not looked at
  EXPECT_EQ(Iterated(tree), (std::vector<int>{2}));
  Erase(tree, MakeBox(5, 5, 6, 6), 99);  // absent: nothing changes
  EXPECT_EQ(Iterated(tree), (std::vector<int>{2}));

  Tree deep;
  for (int i = 0; i < 40; ++i) Add(deep, MakeBox(10 * i, 0, 10 * i + 1, 1), i);
  ASSERT_TRUE(deep.GetRoot()->IsInternal());
  // The descent is steered by the box, so entry 7 isn't reached and the count stays at 40.
  Erase(deep, MakeBox(-100, 50, -99, 51), 7);  // a box far from entry 7
  EXPECT_EQ(DataCount(deep), 40);
  Erase(deep, MakeBox(70, 0, 71, 1), 7);
  EXPECT_EQ(DataCount(deep), 39);
}

TEST(RTreeTest, SameDataStoredTwiceIsRemovedOnceAtATime) {
  Tree tree;
  const Box b = MakeBox(0, 0, 1, 1);
  Add(tree, b, 5);
  Add(tree, b, 5);
  Erase(tree, b, 5);
  EXPECT_EQ(Iterated(tree), (std::vector<int>{5}));
  Erase(tree, b, 5);
  EXPECT_TRUE(tree.Begin().AtEnd());
}

TEST(RTreeTest, EraseAllLeavesAnEmptyTreeThatTakesNewEntries) {
  Tree tree;
  for (int i = 0; i < 500; ++i) Add(tree, MakeBox(i % 23, i / 23, i % 23 + 2, i / 23 + 2), i);
  // A root at level 1 has at most eight leaves of eight, or 64 entries, so 500 need a higher one.
  ASSERT_GT(tree.GetRoot()->level, 1);
  tree.EraseAll();
  EXPECT_TRUE(tree.Begin().AtEnd());
  EXPECT_TRUE(tree.GetRoot()->IsLeaf());
  EXPECT_EQ(DataCount(tree), 0);
  tree.EraseAll();  // twice is harmless
  Add(tree, MakeBox(0, 0, 1, 1), 1);
  EXPECT_EQ(Iterated(tree), (std::vector<int>{1}));

  Tree leafOnly;  // a leaf root with entries is emptied too
  Add(leafOnly, MakeBox(0, 0, 1, 1), 1);
  leafOnly.EraseAll();
  EXPECT_TRUE(leafOnly.Begin().AtEnd());
}

TEST(RTreeTest, IteratorVisitsEveryEntryOfADeepTreeOnce) {
  Tree tree;
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> pos(0.0, 1e4);
  const int n = 100000;
  for (int i = 0; i < n; ++i) {
    const double x = pos(rng), y = pos(rng);
    Add(tree, MakeBox(x, y, x + 1, y + 1), i);
  }
  // A root at level 4 reaches at most 8^5 = 32768 entries and one at level 5 up to 262144, so
  // 100000 need level 5 or more.
  EXPECT_GE(tree.GetRoot()->level, 5);
  std::vector<int> seen = Iterated(tree);
  ASSERT_EQ(static_cast<int>(seen.size()), n);
  // With the size equal to n, matching each position rules out both missing and repeated ids.
  for (int i = 0; i < n; ++i) ASSERT_EQ(seen[i], i);
  EXPECT_EQ(DataCount(tree), n);
}

TEST(RTreeTest, MoveTakesTheNodesAndLeavesTheSourceEmpty) {
  Tree a;
  for (int i = 0; i < 30; ++i) Add(a, MakeBox(i, i, i + 1, i + 1), i);
  Tree b(std::move(a));
  EXPECT_EQ(DataCount(b), 30);
  EXPECT_TRUE(a.Begin().AtEnd());  // NOLINT(bugprone-use-after-move): the source is left empty
  Tree c;
  Add(c, MakeBox(0, 0, 1, 1), 99);
  // The target already holds entry 99; a count of 30 shows that assignment drops the old content
  // instead of merging it.
  c = std::move(b);
  EXPECT_EQ(DataCount(c), 30);
  EXPECT_TRUE(b.Begin().AtEnd());  // NOLINT(bugprone-use-after-move)
  Add(a, MakeBox(0, 0, 1, 1), 1);  // a moved-from tree is usable
  EXPECT_EQ(DataCount(a), 1);
}

TEST(RTreeTest, NonFiniteBoxesNeitherHangNorBreakTheTree) {
  Tree tree;
  const double nan = std::nan("");
  // Every third box is NaN, from 0 to 39, which makes 14 of the 40. Erasing calls this again to
  // get the same box.
  auto boxOf = [nan](int i) { return i % 3 == 0 ? MakeBox(nan, nan, nan, nan) : MakeBox(i, 0, i + 1, 1); };
  for (int i = 0; i < 40; ++i) Add(tree, boxOf(i), i);
  EXPECT_EQ(static_cast<int>(Iterated(tree).size()), 40);
  const Box q = MakeBox(10, 0, 11, 1);
  // Finite boxes 10 and 11 both touch the query, the latter only at x = 11. The bound is a minimum
  // because the number of NaN entries found is left open.
  EXPECT_GE(Found(tree, q).size(), 2u);  // NaN boxes compare as overlapping
  for (int i = 0; i < 40; ++i) Erase(tree, boxOf(i), i);
  EXPECT_TRUE(tree.Begin().AtEnd());
}

}  // namespace
}  // namespace qel
