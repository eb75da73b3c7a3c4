#include "host/text/HostAlloc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

struct HeapFailuresOff {
  ~HeapFailuresOff() { dlmSystem_failAllocationsAfter(-1); }
};

}  // namespace

// Every way of getting a block is balanced by dlmSystem_mdlFree, and the counter sees each.
TEST(HostAlloc, LiveBlockCountFollowsEveryAllocationAndFree) {
  int64_t before = dlmSystem_getLiveBlockCount();
  void* a = dlmSystem_mdlMalloc(10);
  auto* b = static_cast<unsigned char*>(dlmSystem_mdlCalloc(4, 8));
  WCharP c = dlmSystem_wcsdup(u"text");
  void* d = dlmSystem_mdlRealloc(nullptr, 3);
  void* zero = dlmSystem_mdlMalloc(0);
  ASSERT_TRUE(a && b && c && d && zero);
  EXPECT_EQ(dlmSystem_getLiveBlockCount(), before + 5);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(b[i], 0);
  EXPECT_EQ(std::u16string(c), u"text");

  std::memcpy(a, "abcdefghij", 10);
  a = dlmSystem_mdlRealloc(a, 4000);
  ASSERT_TRUE(a);
  EXPECT_EQ(std::memcmp(a, "abcdefghij", 10), 0);
  EXPECT_EQ(dlmSystem_getLiveBlockCount(), before + 5);  // a resize is not a new block

  for (void* p : {a, static_cast<void*>(b), static_cast<void*>(c), d, zero}) dlmSystem_mdlFree(p);
  dlmSystem_mdlFree(nullptr);
  EXPECT_EQ(dlmSystem_getLiveBlockCount(), before);
  EXPECT_EQ(dlmSystem_wcsdup(nullptr), nullptr);
}

// Injected exhaustion: the countdown lets n allocations through, then every kind fails, and a
// failed resize leaves the old block intact and still counted.
TEST(HostAlloc, InjectedFailuresLeaveBlocksIntact) {
  HeapFailuresOff reset;
  int64_t before = dlmSystem_getLiveBlockCount();
  dlmSystem_failAllocationsAfter(1);
  char* kept = static_cast<char*>(dlmSystem_mdlMalloc(8));
  ASSERT_TRUE(kept);
  std::strcpy(kept, "intact");
  EXPECT_EQ(dlmSystem_mdlMalloc(8), nullptr);
  EXPECT_EQ(dlmSystem_mdlCalloc(1, 8), nullptr);
  EXPECT_EQ(dlmSystem_wcsdup(u"x"), nullptr);
  EXPECT_EQ(dlmSystem_mdlRealloc(kept, 64), nullptr);
  EXPECT_STREQ(kept, "intact");
  EXPECT_EQ(dlmSystem_getLiveBlockCount(), before + 1);
  dlmSystem_failAllocationsAfter(-1);
  EXPECT_EQ(dlmSystem_mdlCalloc(SIZE_MAX / 2, 4), nullptr);  // overflowing size
  dlmSystem_mdlFree(kept);
  EXPECT_EQ(dlmSystem_getLiveBlockCount(), before);
}

// A pointer that did not come from the host heap is refused where it is freed.
TEST(HostAllocDeathTest, FreeingAForeignBlockAborts) {
  EXPECT_DEATH(
      {
        char* runtimeBlock = static_cast<char*>(std::malloc(64));
        std::memset(runtimeBlock, 0, 64);
        dlmSystem_mdlFree(runtimeBlock + 32);
      },
      "not a live block of the host heap");
}
