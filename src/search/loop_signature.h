#pragma once
// A loop's identity, whatever piece it starts at: the sum of its pieces'
// hashes, well mixed.  Two different loops of one graph sharing it is as
// likely as a 64-bit hash collision.  Being a sum, it follows a division
// without a pass over the loop: the signature of a part is the loop's less
// that of the run it leaves out, plus that of the chord.
#include <cstddef>
#include <cstdint>
#ifdef QEL_CHECK_INVARIANTS
#include <cstdio>
#include <cstdlib>
#endif
#include <vector>

#include "qel/graph_curve_param.h"
#include "search/piece_run.h"

namespace qel {

/// The hash of one piece, from its three pointers each spread by an odd
/// factor, well mixed.
inline uint64_t PieceSignature(const CGraphCurveParam& q) {
  uint64_t x = reinterpret_cast<uintptr_t>(q.curve) * 0xD6E8FEB86659FD93ull ^
               reinterpret_cast<uintptr_t>(q.startPlace) * 0xA0761D6478BD642Full ^
               reinterpret_cast<uintptr_t>(q.endPlace) * 0xE7037ED1A0B428DBull;
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

/// The sum over `count` pieces of `loop` from `first` on, taken round the
/// loop.
inline uint64_t RunSignature(PieceRun loop, std::size_t first, std::size_t count) {
  uint64_t sig = 0;
  const std::size_t n = loop.size();
  for (std::size_t k = 0, i = first; k < count; ++k, i = i + 1 == n ? 0 : i + 1) sig += PieceSignature(loop[i]);
  return sig;
}

inline uint64_t LoopSignature(PieceRun pieces) { return RunSignature(pieces, 0, pieces.size()); }

/// Builds that check invariants take the whole sum of a signature that was
/// followed through divisions, and stop on a difference.
inline void CheckFollowedSignature(PieceRun pieces, uint64_t sig, const char* what) {
#ifdef QEL_CHECK_INVARIANTS
  if (LoopSignature(pieces) != sig) {
    std::fprintf(stderr, "qel: the signature followed for %s is not the loop's\n", what);
    std::abort();
  }
#else
  (void)pieces;
  (void)sig;
  (void)what;
#endif
}

}  // namespace qel
