// Storage of graph places: each thread hands places out in order from a
// block of its own, and a block goes back to the heap when the last of its
// places is freed, by whichever thread.  A place then costs no heap
// allocation and no allocator header, and the places made together (a
// crossing's two, a curve's run) lie together.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "qel/graph_place.h"

namespace qel {
namespace {

// The address checker sees each place as an allocation of its own (gcc
// says it is on with a macro, clang through __has_feature).
#if defined(__SANITIZE_ADDRESS__)
#define QEL_PLACE_BLOCKS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QEL_PLACE_BLOCKS 0
#endif
#endif
#ifndef QEL_PLACE_BLOCKS
#define QEL_PLACE_BLOCKS 1
#endif
constexpr bool kBlocks = QEL_PLACE_BLOCKS != 0;

// A power of two, so that a place finds its block by masking its address.
constexpr std::size_t kBlockBytes = 16 * 1024;

struct Block {
  // The places not freed yet, and one more while the block hands places out.
  std::atomic<uint32_t> live{1};
};
constexpr std::size_t kFirstPlace =
    (sizeof(Block) + alignof(CGraphPlace) - 1) / alignof(CGraphPlace) * alignof(CGraphPlace);
static_assert(sizeof(CGraphPlace) % alignof(CGraphPlace) == 0, "places follow each other aligned");

void Release(Block* block) {
  if (block->live.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    block->~Block();
    std::free(block);
  }
}

// The block the thread hands places out of.
struct Cursor {
  Block* block = nullptr;
  std::size_t next = 0;
  ~Cursor() { Retire(); }
  void Retire() {
    if (block) Release(block);
    block = nullptr;
  }
};
thread_local Cursor tCursor;

}  // namespace

void* CGraphPlace::operator new(std::size_t size) {
  if (!kBlocks || size != sizeof(CGraphPlace)) return ::operator new(size);
  Cursor& c = tCursor;
  if (!c.block || c.next + size > kBlockBytes) {
    void* memory = std::aligned_alloc(kBlockBytes, kBlockBytes);
    if (!memory) throw std::bad_alloc();
    c.Retire();
    c.block = new (memory) Block();
    c.next = kFirstPlace;
  }
  c.block->live.fetch_add(1, std::memory_order_relaxed);
  void* place = reinterpret_cast<char*>(c.block) + c.next;
  c.next += size;
  return place;
}

void CGraphPlace::operator delete(void* place, std::size_t size) noexcept {
  if (!place) return;
  if (!kBlocks || size != sizeof(CGraphPlace)) {
    ::operator delete(place);
    return;
  }
  Release(reinterpret_cast<Block*>(reinterpret_cast<uintptr_t>(place) & ~(kBlockBytes - 1)));
}

}  // namespace qel
