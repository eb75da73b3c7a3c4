#include "platform/rt_clear.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Every start within a cache line and sizes around whole lines: exactly the block's bytes
// become zero, the bytes around it keep their value.
TEST(RtClear, ClearsExactlyTheBlockWhateverItsAlignmentAndSize) {
  std::vector<unsigned char> memory(64 * 8 + 256);
  for (size_t start : {0, 1, 15, 16, 33, 63, 64})
    for (size_t size : {0, 1, 63, 64, 65, 127, 128, 200, 27312 % 512}) {
      std::fill(memory.begin(), memory.end(), 0xAB);
      unsigned char* base = memory.data() + (64 - reinterpret_cast<uintptr_t>(memory.data()) % 64) % 64;
      rt::clearStreaming(base + start, size);
      for (size_t i = 0; i < memory.size() - 64; ++i) {
        const bool inside = i >= start && i < start + size;
        ASSERT_EQ(base[i], inside ? 0 : 0xAB) << "start " << start << ", size " << size << ", byte " << i;
      }
    }
}

}  // namespace
