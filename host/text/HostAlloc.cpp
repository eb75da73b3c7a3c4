// The host allocator over the C library's heap, with a block header that marks host blocks.
//
// Each block carries a header with a marker and its size; dlmSystem_mdlFree refuses (aborts on)
// a pointer without the marker, so a block of the wrong heap is caught where it is freed rather
// than corrupting memory later. The live-block counter and the failure countdown are atomic so
// that a stray worker thread cannot tear them.
#include "host/text/HostAlloc.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/rt_string.h"

namespace {

constexpr uint64_t kLiveMarker = 0x48535448'4F53544BULL;  // marks a live host block
constexpr uint64_t kFreedMarker = 0x46524545'44424C4BULL;  // marks a released host block

struct alignas(std::max_align_t) BlockHeader {
  uint64_t marker;
  size_t size;
};

std::atomic<int64_t> gLiveBlocks{0};
std::atomic<int64_t> gAllocationsBeforeFailure{-1};

// True when this allocation must fail (the test countdown has run out).
bool injectedFailure() {
  int64_t left = gAllocationsBeforeFailure.load();
  while (left >= 0) {
    if (left == 0) return true;
    if (gAllocationsBeforeFailure.compare_exchange_weak(left, left - 1)) return false;
  }
  return false;
}

BlockHeader* headerOf(void* block) {
  BlockHeader* header = static_cast<BlockHeader*>(block) - 1;
  if (header->marker != kLiveMarker) {
    std::fprintf(stderr, "dlmSystem_mdlFree: %p is not a live block of the host heap\n", block);
    std::abort();
  }
  return header;
}

void* allocate(size_t size, bool zeroed) {
  if (injectedFailure()) return nullptr;
  if (size == 0) size = 1;
  if (size > SIZE_MAX - sizeof(BlockHeader)) return nullptr;
  // A small zeroed block is cleared here: the C library's calloc passes over its per-thread cache
  // of freed blocks, which serves the host's many short-lived descriptors; a large one comes
  // cleared from calloc without being written.
  constexpr size_t kClearedHere = 64 * 1024;
  const size_t bytes = sizeof(BlockHeader) + size;
  void* raw = zeroed && size >= kClearedHere ? std::calloc(1, bytes) : std::malloc(bytes);
  if (!raw) return nullptr;
  if (zeroed && size < kClearedHere) std::memset(static_cast<BlockHeader*>(raw) + 1, 0, size);
  BlockHeader* header = static_cast<BlockHeader*>(raw);
  header->marker = kLiveMarker;
  header->size = size;
  ++gLiveBlocks;
  return header + 1;
}

}  // namespace

extern "C" {

void* dlmSystem_mdlMalloc(size_t size) { return allocate(size, false); }

void* dlmSystem_mdlCalloc(size_t count, size_t size) {
  if (size != 0 && count > SIZE_MAX / size) return nullptr;
  return allocate(count * size, true);
}

void* dlmSystem_mdlRealloc(void* block, size_t size) {
  if (!block) return allocate(size, false);
  BlockHeader* header = headerOf(block);
  if (injectedFailure()) return nullptr;
  if (size == 0) size = 1;
  if (size > SIZE_MAX - sizeof(BlockHeader)) return nullptr;
  void* raw = std::realloc(header, sizeof(BlockHeader) + size);
  if (!raw) return nullptr;
  header = static_cast<BlockHeader*>(raw);
  header->size = size;
  return header + 1;
}

void dlmSystem_mdlFree(void* block) {
  if (!block) return;
  BlockHeader* header = headerOf(block);
  header->marker = kFreedMarker;
  --gLiveBlocks;
  std::free(header);
}

size_t dlmSystem_getBlockSize(void const* block) { return headerOf(const_cast<void*>(block))->size; }

WCharP dlmSystem_wcsdup(WCharCP text) {
  if (!text) return nullptr;
  size_t units = rt_wcslen(text) + 1;
  WCharP copy = static_cast<WCharP>(dlmSystem_mdlMalloc(units * sizeof(WChar)));
  if (copy) std::memcpy(copy, text, units * sizeof(WChar));
  return copy;
}

int64_t dlmSystem_getLiveBlockCount(void) { return gLiveBlocks.load(); }

void dlmSystem_failAllocationsAfter(int64_t n) { gAllocationsBeforeFailure.store(n < 0 ? -1 : n); }

}  // extern "C"
