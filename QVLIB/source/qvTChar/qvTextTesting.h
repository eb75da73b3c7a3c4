// Test support for the text modules: checks that a test leaves the host heap as it found it,
// and turns injected heap failures off again on every exit path.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "host/text/HostAlloc.h"

namespace qvTextTesting {

class HostHeapBalance {
 public:
  HostHeapBalance() : m_start(dlmSystem_getLiveBlockCount()) {}
  ~HostHeapBalance() {
    dlmSystem_failAllocationsAfter(-1);
    EXPECT_EQ(dlmSystem_getLiveBlockCount(), m_start) << "host heap blocks leaked";
  }

 private:
  int64_t m_start;
};

}  // namespace qvTextTesting
