// The current command: restarts run its restart function; without one the default command starts.
#include "host/input/CommandState.h"

#include <gtest/gtest.h>

#include <string>

#include "host/dgn/mdlModelRef.h"

namespace {

class CommandStateTest : public ::testing::Test {
 protected:
  void TearDown() override { dgnHost_resetSession(); }
};

TEST_F(CommandStateTest, RestartRunsTheCurrentCommandAgainOrTheDefault) {
  mdlState_restartCurrentCommand();
  EXPECT_EQ(inputHost_defaultCommandStarts(), 1);
  EXPECT_EQ(inputHost_commandRestarts(), 0);

  int runs = 0;
  mdlState_startCommand(u"PLACE LINE", [](void* n) { ++*static_cast<int*>(n); }, &runs);
  mdlState_restartCurrentCommand();
  mdlState_restartCurrentCommand();
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(inputHost_commandRestarts(), 2);
  EXPECT_EQ(std::u16string(mdlState_getCurrentCommandName()), u"PLACE LINE");

  mdlState_startDefaultCommand();
  EXPECT_EQ(std::u16string(mdlState_getCurrentCommandName()), u"");
  mdlState_restartCurrentCommand();
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(inputHost_defaultCommandStarts(), 3);
}

}  // namespace
