// The loop in hand, its front dropped by moving its start, holds the same
// pieces in the same order as a plain list edited alike, through any run of
// the edits the division makes, and hands out its storage with the loop's
// start.
#include "search/loop_in_hand.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <vector>

#include "qel/graph_place.h"

namespace {

using qel::CGraphCurveParam;
using qel::CGraphPlace;

std::vector<CGraphPlace*> Starts(qel::PieceRun run) {
  std::vector<CGraphPlace*> s;
  for (const CGraphCurveParam& q : run) s.push_back(q.startPlace);
  return s;
}

TEST(LoopInHand, EditsLikeAPlainList) {
  std::vector<CGraphPlace> places(64);
  std::mt19937 rng(11);
  auto piece = [&]() {
    return CGraphCurveParam(nullptr, &places[std::uniform_int_distribution<std::size_t>(0, 63)(rng)], nullptr);
  };
  for (std::size_t front : {0, 3}) {
    SCOPED_TRACE(front);
    std::vector<CGraphCurveParam> storage;
    for (std::size_t i = 0; i < front + 40; ++i) storage.push_back(piece());
    std::vector<CGraphCurveParam> plain(storage.begin() + static_cast<std::ptrdiff_t>(front), storage.end());
    qel::LoopInHand loop(storage, front);
    for (int step = 0; step < 4000; ++step) {
      const std::size_t n = loop.size();
      const std::size_t at = n ? std::uniform_int_distribution<std::size_t>(0, n - 1)(rng) : 0;
      const std::size_t len = n ? std::uniform_int_distribution<std::size_t>(0, n - at)(rng) : 0;
      const std::vector<CGraphCurveParam> run = {piece(), piece()};
      const auto p = static_cast<std::ptrdiff_t>(at);
      const auto l = static_cast<std::ptrdiff_t>(len);
      switch (n < 8 ? 3 : step % 6) {
        case 0:  // a run off the front
          loop.erase(loop.begin(), loop.begin() + l);
          plain.erase(plain.begin(), plain.begin() + l);
          // The dead front it leaves never outgrows the live loop.
          if (l > 0) {
            ASSERT_LE(storage.size(), 2 * loop.size()) << "step " << step;
          }
          break;
        case 1:  // one piece off the front, or elsewhere
          loop.erase(loop.begin() + p % 2 * p);
          plain.erase(plain.begin() + p % 2 * p);
          break;
        case 2:  // a run out of the middle or off the back
          loop.erase(loop.begin() + p, loop.begin() + p + l);
          plain.erase(plain.begin() + p, plain.begin() + p + l);
          break;
        case 3:  // a run in at the front, the back or anywhere
        case 4:
          for (std::size_t where : {std::size_t{0}, loop.size(), at}) {
            loop.insert(loop.begin() + static_cast<std::ptrdiff_t>(where), run.begin(), run.end());
            plain.insert(plain.begin() + static_cast<std::ptrdiff_t>(where), run.begin(), run.end());
          }
          break;
        default:
          loop.resize(at);
          plain.resize(at);
      }
      ASSERT_EQ(Starts(loop), Starts(plain)) << "step " << step;
    }
    std::vector<CGraphCurveParam> out;
    const std::size_t outFront = loop.SwapStorage(out);
    EXPECT_EQ(Starts(qel::PieceRun(out.data() + outFront, out.size() - outFront)), Starts(plain));
    EXPECT_TRUE(loop.empty());
    qel::LoopInHand again(out, outFront);
    EXPECT_EQ(Starts(again.Vector()), Starts(plain));
  }
}

}  // namespace
