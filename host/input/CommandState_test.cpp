// The active command: restarting starts the active primitive command afresh with its functions;
// without one the default command stays.
#include "host/input/CommandState.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/dgn/mdlModelRef.h"
#include "host/input/InputQueue.h"
#include "host/input/Keyins.h"
#include "host/input/ModifyCommand.h"
#include "host/system/HostTasks.h"
#include "host/ui/LocateHilite.h"
#include "host/system/StatusGuard.h"

using hostsys::kError;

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

namespace {

std::vector<DPoint3d> gPoints;
int gDynamics = 0, gResets = 0;

TEST_F(CommandStateTest, DataPointsAndDynamicsReachTheActiveCommandUntilAnotherStarts) {
  const DPoint3d p{1, 2, 0};
  EXPECT_EQ(stateHost_dataPoint(&p, 0), kError);  // the default command takes no points
  gPoints.clear();
  gDynamics = gResets = 0;
  mdlState_startPrimitive([] { ++gResets; }, nullptr, 17, 107);
  mdlState_setDataPointFunction([](DPoint3d const* at, int) { gPoints.push_back(*at); });
  mdlState_setDynamicsFunction([](DPoint3d const*, int, int mode) { gDynamics += mode == DRAW_MODE_TempDraw; });
  // A data point queued by an application reaches the command when the queue is drained.
  mdlInput_sendDataPoint(&p, 0, INPUTQ_END);
  keyinHost_processQueue();
  EXPECT_EQ(stateHost_cursorAt(&p, 0), 0);
  EXPECT_EQ(stateHost_reset(), 0);
  mdlState_restartCurrentCommand();  // a restart keeps the functions
  EXPECT_EQ(stateHost_dataPoint(&p, 0), 0);
  ASSERT_EQ(gPoints.size(), 2u);
  EXPECT_EQ(gPoints[0].y, 2);
  EXPECT_EQ(gDynamics, 1);
  EXPECT_EQ(gResets, 1);
  mdlInput_sendReset(INPUTQ_END);  // a queued reset too
  keyinHost_processQueue();
  EXPECT_EQ(gResets, 2);
  mdlState_startPrimitive(nullptr, nullptr, 22, 0);  // another command: the functions go
  EXPECT_EQ(stateHost_dataPoint(&p, 0), kError);
  EXPECT_EQ(stateHost_cursorAt(&p, 0), kError);
}

}  // namespace

namespace {

TEST_F(CommandStateTest, TheCursorIsInAViewFromItsFirstMoveUntilItLeaves) {
  DPoint3d at{};
  int view = -1;
  EXPECT_EQ(mdlState_getCursor(&at, &view), kError) << "never moved into a view";
  const DPoint3d p{4, 5, 6};
  EXPECT_EQ(stateHost_cursorAt(&p, 2), kError);  // no command takes the dynamics, the cursor still moved
  ASSERT_EQ(mdlState_getCursor(&at, &view), 0);
  EXPECT_EQ(at.x, 4);
  EXPECT_EQ(at.z, 6);
  EXPECT_EQ(view, 2);
  EXPECT_EQ(mdlState_getCursor(nullptr, nullptr), 0);
  stateHost_cursorLeft();
  EXPECT_EQ(mdlState_getCursor(&at, &view), kError);
  EXPECT_EQ(stateHost_cursorAt(&p, 3), kError);
  ASSERT_EQ(mdlState_getCursor(nullptr, &view), 0);
  EXPECT_EQ(view, 3);
  dgnHost_resetSession();
  EXPECT_EQ(mdlState_getCursor(nullptr, nullptr), kError) << "a new session starts with the cursor outside";
}

}  // namespace

namespace {

int gTaskSeen = -1;

// A command's routines run with the task that started it current, whoever delivers the data
// point, the reset or the pick (the console runs as the host), so they find its resources.
TEST_F(CommandStateTest, ACommandsRoutinesRunWithTheTaskThatStartedIt) {
  const int task = hostTask_create("PLUGIN");
  {
    hostTask::Scope scope(task);
    mdlState_startPrimitive([] { gTaskSeen = hostTask_getCurrent(); }, nullptr, 5, 0);
    mdlState_setDataPointFunction([](DPoint3d const*, int) { gTaskSeen = hostTask_getCurrent(); });
  }
  ASSERT_EQ(hostTask_getCurrent(), HOSTTASK_Host);
  EXPECT_EQ(stateHost_commandTask(), task);
  const DPoint3d p{1, 2, 0};
  ASSERT_EQ(stateHost_dataPoint(&p, 0), 0);
  EXPECT_EQ(gTaskSeen, task);
  gTaskSeen = -1;
  ASSERT_EQ(stateHost_reset(), 0);
  EXPECT_EQ(gTaskSeen, task);
  EXPECT_EQ(hostTask_getCurrent(), HOSTTASK_Host) << "the host's task is current again after each";
  mdlState_startDefaultCommand();
  EXPECT_EQ(stateHost_commandTask(), HOSTTASK_Host);
}

}  // namespace
