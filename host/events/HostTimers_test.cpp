// Timers in host ticks on the manual clock: one-shot and repeating firing, what a timer function
// may do to timers, and bad arguments.
#include <gtest/gtest.h>

#include <vector>

#include "host/dgn/mdlModelRef.h"
#include "host/events/HostEvents.h"
#include "host/events/HostTimers.h"
#include "host/file/mdlSystemTicks.h"
#include "host/system/HostTasks.h"
#include "host/system/StatusGuard.h"

using hostsys::kError;

namespace {

struct Firing {
  int tag;
  uint32_t tick;
  int task;
  bool operator==(Firing const&) const = default;
};
std::vector<Firing> gFired;
uint32_t gStart = 0;

void record(void* tag, int) {
  gFired.push_back({int(reinterpret_cast<intptr_t>(tag)), mdlSystem_getTicks() - gStart, hostTask_getCurrent()});
}
void* tag(int n) { return reinterpret_cast<void*>(intptr_t(n)); }

class TimersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dgnHost_resetSession();
    mdlSystem_setManualTicks(true);
    gStart = mdlSystem_getTicks();
    gFired.clear();
  }
  void TearDown() override {
    dgnHost_resetSession();
    mdlSystem_setManualTicks(false);
  }
  // Advances the clock tick by tick, pumping the host's messages at every tick.
  void run(uint32_t ticks) {
    for (uint32_t i = 0; i < ticks; i++) {
      mdlSystem_advanceTicks(1);
      mdlSystem_pumpMessages();
    }
  }
};

TEST_F(TimersTest, OneShotAndRepeatingTimersFireOnTheHostClock) {
  int once = 0, every = 0;
  int app = hostTask_create("TIMED");
  hostTask_setCurrent(app);
  EXPECT_EQ(timerHost_ticksToNextDue(), -1) << "nothing waits";
  ASSERT_EQ(mdlSystem_setTimerFunction(&once, 60, record, tag(1), false), 0);
  hostTask_setCurrent(HOSTTASK_Host);
  ASSERT_EQ(mdlSystem_setTimerFunction(&every, 20, record, tag(2), true), 0);
  EXPECT_NE(once, every);
  EXPECT_EQ(timerHost_ticksToNextDue(), 20) << "the soonest of the two";
  run(25);
  EXPECT_EQ(timerHost_ticksToNextDue(), 15);
  mdlSystem_advanceTicks(20);   // 45: the repeating timer is overdue
  EXPECT_EQ(timerHost_ticksToNextDue(), 0);
  mdlSystem_pumpMessages();
  run(14);
  EXPECT_EQ(gFired, (std::vector<Firing>{{2, 20, 0}, {2, 45, 0}}));
  run(1);
  // Due together, they fire in start order; each runs with the task that started it.
  EXPECT_EQ(gFired[gFired.size() - 2], (Firing{1, 60, app}));
  EXPECT_EQ(gFired.back(), (Firing{2, 60, 0}));
  EXPECT_EQ(mdlSystem_cancelTimer(once), kError) << "a one-shot timer is gone once it fired";
  EXPECT_EQ(timerHost_activeCount(), 1);

  // A clock that jumps over several intervals fires a repeating timer once, then on its beat.
  gFired.clear();
  mdlSystem_advanceTicks(75);   // to 135
  mdlSystem_pumpMessages();
  run(5);                       // 140: the next boundary
  EXPECT_EQ(gFired, (std::vector<Firing>{{2, 135, 0}, {2, 140, 0}}));
  EXPECT_EQ(mdlSystem_cancelTimer(every), 0);
  run(40);
  EXPECT_EQ(gFired.size(), 2u);
}

int gChained = 0;
void cancelAndStart(void* handle, int self) {
  record(tag(3), self);
  mdlSystem_cancelTimer(*static_cast<int*>(handle));   // the other timer, due in this same pump
  mdlSystem_cancelTimer(self);
  mdlSystem_setTimerFunction(&gChained, 0, record, tag(4), false);
}

TEST_F(TimersTest, ATimerFunctionMayCancelAndStartTimers) {
  int victim = 0, first = 0;
  ASSERT_EQ(mdlSystem_setTimerFunction(&first, 10, cancelAndStart, &victim, true), 0);
  ASSERT_EQ(mdlSystem_setTimerFunction(&victim, 10, record, tag(9), false), 0);
  run(10);
  EXPECT_EQ(gFired, (std::vector<Firing>{{3, 10, 0}})) << "the new timer waits for the next pump";
  mdlSystem_pumpMessages();
  EXPECT_EQ(gFired.back(), (Firing{4, 10, 0}));
  EXPECT_EQ(timerHost_activeCount(), 0);
}

TEST_F(TimersTest, BadArgumentsStartNothing) {
  int handle = -5;
  EXPECT_EQ(mdlSystem_setTimerFunction(&handle, -1, record, nullptr, false), kError);
  EXPECT_EQ(mdlSystem_setTimerFunction(&handle, 10, nullptr, nullptr, false), kError);
  EXPECT_EQ(handle, -5);
  EXPECT_EQ(timerHost_activeCount(), 0);
  EXPECT_EQ(mdlSystem_cancelTimer(0), kError);
}

}  // namespace
