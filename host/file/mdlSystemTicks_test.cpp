// Ticks, pauses and the message pump.
#include "host/file/mdlSystemTicks.h"
#include "host/system/StatusGuard.h"

#include <gtest/gtest.h>

using hostsys::kError;

namespace {

TEST(Ticks, RealClockMovesAtSixtyPerSecond) {
  uint32_t start = mdlSystem_getTicks();
  // Really sleeps for about 100 ms.
  mdlSystem_pauseTicks(6);  // a tenth of a second
  uint32_t elapsed = mdlSystem_getTicks() - start;
  EXPECT_GE(elapsed, 5u);
  // The wide upper bound allows for a slow machine, yet would catch a clock that returned
  // milliseconds, about 100 here.
  EXPECT_LT(elapsed, 60u);
}

TEST(Ticks, ManualClockMovesOnlyWhenTold) {
  mdlSystem_setManualTicks(true);
  uint32_t start = mdlSystem_getTicks();
  mdlSystem_pauseTicks(12);
  EXPECT_EQ(start + 12, mdlSystem_getTicks());
  mdlSystem_advanceTicks(100);
  EXPECT_EQ(start + 112, mdlSystem_getTicks());
  // The clock is shared by the process, so later tests would otherwise find it standing still.
  mdlSystem_setManualTicks(false);
}

TEST(MessagePump, HandlersRunOncePerPumpUntilRemoved) {
  int calls = 0;
  auto count = [](void* ud) { ++*static_cast<int*>(ud); };
  ASSERT_EQ(0, mdlSystem_addMessagePumpHandler(count, &calls));
  ASSERT_EQ(0, mdlSystem_addMessagePumpHandler(count, &calls));  // the same pair once
  mdlSystem_pumpMessages();
  mdlSystem_pumpMessages();
  EXPECT_EQ(2, calls);
  // A handler may remove itself while the pump runs.
  static int selfCalls = 0;
  auto once = [](void* ud) {
    ++selfCalls;
    // The user data is the function's own address, which lets the handler remove itself without a
    // capture.
    mdlSystem_removeMessagePumpHandler(reinterpret_cast<MessagePumpFunc>(ud), ud);
  };
  MessagePumpFunc f = once;
  ASSERT_EQ(0, mdlSystem_addMessagePumpHandler(f, reinterpret_cast<void*>(f)));
  mdlSystem_pumpMessages();
  mdlSystem_pumpMessages();
  EXPECT_EQ(1, selfCalls);
  // Two calls from the first two pumps and two from the last two; a double registration would have
  // given 8.
  EXPECT_EQ(4, calls);
  // calls is a local variable, so its handler must be gone before the test returns.
  EXPECT_EQ(0, mdlSystem_removeMessagePumpHandler(count, &calls));
  EXPECT_EQ(kError, mdlSystem_removeMessagePumpHandler(count, &calls));
  EXPECT_EQ(kError, mdlSystem_addMessagePumpHandler(nullptr, nullptr));
}

}  // namespace
