// The flat place table finds, keeps and forgets values exactly as a map
// does, through erases that shift long probe runs back and growth.
#include "search/place_table.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <random>
#include <vector>

#include "qel/graph_place.h"

namespace {

using qel::CGraphPlace;

TEST(PlaceTable, AgreesWithAMapThroughRandomSetsAndErases) {
  // Few places, many operations: runs collide, wrap round the table's end
  // and are erased from their middle again and again.
  for (const std::size_t places : {std::size_t(5), std::size_t(40), std::size_t(3000)}) {
    SCOPED_TRACE(places);
    std::vector<CGraphPlace> pool(places);
    qel::PlaceTable<int> table;
    std::map<const CGraphPlace*, int> model;
    std::mt19937 rng(7);
    for (int op = 0; op < 40000; ++op) {
      const CGraphPlace* p = &pool[rng() % places];
      if (rng() % 3 == 0) {
        table.Erase(p);
        model.erase(p);
      } else {
        const int v = static_cast<int>(rng() % 1000);
        table[p] = v;
        model[p] = v;
      }
      if (op % 97 == 0) {
        ASSERT_EQ(table.Size(), model.size());
        for (const CGraphPlace& q : pool) {
          const int* got = table.Find(&q);
          auto it = model.find(&q);
          ASSERT_EQ(got != nullptr, it != model.end());
          if (got) {
            ASSERT_EQ(*got, it->second);
          }
        }
        std::size_t seen = 0;
        table.ForEach([&](CGraphPlace* q, int v) {
          ++seen;
          EXPECT_EQ(model.at(q), v);
        });
        EXPECT_EQ(seen, model.size());
      }
    }
    table.Clear();
    EXPECT_EQ(table.Size(), 0u);
    EXPECT_EQ(table.Find(&pool[0]), nullptr);
    EXPECT_EQ(table.Find(nullptr), nullptr);
  }
}

}  // namespace
