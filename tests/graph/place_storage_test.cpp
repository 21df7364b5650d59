// Places come from blocks shared by the places one thread makes: they must
// stay apart, start clear, and outlive whatever thread made them until the
// last of a block is freed.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "graph/graph_fixtures.h"
#include "qel/graph_place.h"

namespace qel {
namespace {

using namespace testing_graph;

// Regions of a k x k grid of lines, searched on a graph of its own.
std::size_t GridRegions(int k) {
  CSearchGraph g;
  for (int i = 0; i < k; ++i) {
    g.AddLine(P(-0.5, i), P(k - 0.5, i));
    g.AddLine(P(i, -0.5), P(i, k - 0.5));
  }
  std::vector<CSearchPolygon> recs;
  g.SearchPolygons(recs);
  for (CSearchPolygon& r : recs) r.Free();
  return recs.size();
}

TEST(PlaceStorage, PlacesMadeOnOneThreadAreFreedOnAnotherAndMadeAgainClear) {
  // More places than one block holds, made by a thread that ends before
  // they are freed.
  const int n = 5000;
  std::vector<CGraphPlace*> places;
  std::thread maker([&] {
    for (int i = 0; i < n; ++i) {
      CGraphPlace* p = new CGraphPlace();
      p->t = i;
      p->flags = CGraphPlace::kPlaceDealed;
      places.push_back(p);
    }
  });
  maker.join();
  std::set<std::uintptr_t> at;
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(places[i]->t, i);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(places[i]) % alignof(CGraphPlace), 0u);
    at.insert(reinterpret_cast<std::uintptr_t>(places[i]));
  }
  EXPECT_EQ(at.size(), places.size());
  // Freed from the back on one thread, from the front on this one.
  std::thread freer([&] {
    for (int i = n - 1; i >= n / 2; --i) delete places[i];
  });
  for (int i = 0; i < n / 2; ++i) delete places[i];
  freer.join();
  for (int i = 0; i < n; ++i) {
    std::unique_ptr<CGraphPlace> p(new CGraphPlace());
    ASSERT_TRUE(p->t == 0.0 && p->flags == 0 && !p->twin && !p->otherCurve && p->listIndex == 0);
  }
}

TEST(PlaceStorage, GraphsBuiltOnSeveralThreadsAtOnceFindWhatOneAloneFinds) {
  const std::size_t alone = GridRegions(40);
  ASSERT_EQ(alone, 39u * 39u);
  std::vector<std::size_t> found(4, 0);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < found.size(); ++i) threads.emplace_back([&found, i] { found[i] = GridRegions(40); });
  for (std::thread& t : threads) t.join();
  for (std::size_t f : found) EXPECT_EQ(f, alone);
}

}  // namespace
}  // namespace qel
