// The active command: restarting starts the active primitive command afresh with its functions;
// without one the default command stays.
#include "host/input/CommandState.h"

#include <gtest/gtest.h>

#include "host/dgn/mdlModelRef.h"

namespace {

int gCleanups = 0;

class CommandStateTest : public ::testing::Test {
 protected:
  void SetUp() override { gCleanups = 0; }
  void TearDown() override { dgnHost_resetSession(); }
};

TEST_F(CommandStateTest, RestartStartsTheActiveCommandAgainOrLeavesTheDefault) {
  mdlState_restartCurrentCommand();
  EXPECT_EQ(dgnHost_activeCommandName(), 0);
  EXPECT_EQ(dgnHost_primitiveStartCount(), 0);

  mdlState_startPrimitive(nullptr, [] { ++gCleanups; }, 17, 3);
  mdlState_restartCurrentCommand();
  mdlState_restartCurrentCommand();
  EXPECT_EQ(dgnHost_primitiveStartCount(), 3);
  EXPECT_EQ(dgnHost_startedCommandName(2), 17);
  EXPECT_EQ(dgnHost_activeCommandName(), 17);
  EXPECT_EQ(gCleanups, 2);  // each restart ends the command before starting it again

  mdlState_startDefaultCommand();
  EXPECT_EQ(gCleanups, 3);
  mdlState_restartCurrentCommand();
  EXPECT_EQ(dgnHost_activeCommandName(), 0);
  EXPECT_EQ(dgnHost_primitiveStartCount(), 3);
}

}  // namespace
