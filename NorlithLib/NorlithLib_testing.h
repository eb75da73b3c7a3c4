// Test support of the NorlithLib test program: a guard that fails the test when NorlithLib's heap
// does not end as it started, so every block the library handed out went back through its own
// free functions.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "nlHeap.h"

namespace norlithTest {

class HeapBalance {
 public:
  HeapBalance() : m_start(nlHeap_getLiveBlockCount()) {}
  ~HeapBalance() { EXPECT_EQ(nlHeap_getLiveBlockCount(), m_start) << "NorlithLib blocks left"; }
  HeapBalance(const HeapBalance&) = delete;
  HeapBalance& operator=(const HeapBalance&) = delete;

 private:
  int64_t m_start;
};

}  // namespace norlithTest
