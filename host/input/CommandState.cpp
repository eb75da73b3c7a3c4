// CommandState: the active command of the host (see CommandState.h).
#include "host/input/CommandState.h"

#include <cstddef>
#include <vector>

#include "host/dgn/SessionReset.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/ui/LocateHilite.h"
#include "host/system/HostTasks.h"
#include "host/system/StatusGuard.h"

namespace {

// Keeps the active command in one shared record and passes user input to its functions. Each
// start, restart or return to the default goes through endActive, which ends the old command
// before a start fills the record again; the data-point and dynamics functions must therefore be
// set after the start. The cursor and the start counts outlive a command and are cleared by a
// session reset.
struct State {
  int commandName = 0;
  int prompt = 0;
  int task = HOSTTASK_Host;  // the task that started the command: its routines run with it current
  StateFunc_Reset reset = nullptr;
  StateFunc_Cleanup cleanup = nullptr;
  StateFunc_DataPoint dataPoint = nullptr;
  StateFunc_Dynamics dynamics = nullptr;
  std::vector<int> started;
  int defaultStarts = 0;
  bool cursorInView = false;
  DPoint3d cursor{};
  int cursorView = 0;
};

State& state() {
  static State s;
  return s;
}

void endActive() {
  State& s = state();
  // The record is emptied before the cleanup is called, so a cleanup that starts or ends a command
  // cannot be entered a second time from here.
  StateFunc_Cleanup cleanup = s.cleanup;
  s.cleanup = nullptr;
  s.reset = nullptr;
  s.dataPoint = nullptr;
  s.dynamics = nullptr;
  s.commandName = 0;
  s.prompt = 0;
  s.task = HOSTTASK_Host;
  if (cleanup) cleanup();
}

// Drops the active command without calling its cleanup.
void resetState() { state() = State{}; }

dgnSession::ResetHook gReset(&resetState);

}  // namespace

extern "C" {

int mdlState_startPrimitive(StateFunc_Reset reset, StateFunc_Cleanup cleanup, int commandName, int prompt) {
  endActive();
  State& s = state();
  s.commandName = commandName;
  s.prompt = prompt;
  s.task = hostTask_getCurrent();
  s.reset = reset;
  s.cleanup = cleanup;
  // Restarts come through here too: starting 17 and restarting it twice leaves three entries.
  s.started.push_back(commandName);
  // The tool settings window shows the new command's own items.
  dialogMgr_toolSettingsFollowCommand(commandName);
  return 0;
}

void mdlState_startDefaultCommand(void) {
  endActive();
  state().defaultStarts++;
  dialogMgr_toolSettingsFollowCommand(0);
}

void mdlState_restartCurrentCommand(void) {
  State const& s = state();
  if (!s.commandName && !s.reset && !s.cleanup && !s.dataPoint && !s.dynamics) {
    endActive();
    return;
  }
  // The start clears both functions, so they are saved first and put back afterwards; the other
  // values are passed by copy.
  const StateFunc_DataPoint dataPoint = s.dataPoint;
  const StateFunc_Dynamics dynamics = s.dynamics;
  mdlState_startPrimitive(s.reset, s.cleanup, s.commandName, s.prompt);
  state().dataPoint = dataPoint;
  state().dynamics = dynamics;
}

void mdlState_setDataPointFunction(StateFunc_DataPoint function) { state().dataPoint = function; }
void mdlState_setDynamicsFunction(StateFunc_Dynamics function) { state().dynamics = function; }

int stateHost_dataPoint(DPoint3d const* point, int view) {
  const StateFunc_DataPoint f = state().dataPoint;
  if (!f || !point) return hostsys::kError;
  hostTask::Scope scope(state().task);
  f(point, view);
  return 0;
}

int stateHost_cursorAt(DPoint3d const* point, int view) {
  State& s = state();
  // The position is stored even when no dynamics function is set, so an error result can still
  // mean that the cursor moved.
  if (point) {
    s.cursorInView = true;
    s.cursor = *point;
    s.cursorView = view;
  }
  const StateFunc_Dynamics f = s.dynamics;
  if (!f || !point) return hostsys::kError;
  hostTask::Scope scope(s.task);
  f(point, view, DRAW_MODE_TempDraw);
  return 0;
}

int stateHost_reset(void) {
  const StateFunc_Reset f = state().reset;
  if (!f) return hostsys::kError;
  hostTask::Scope scope(state().task);
  f();
  return 0;
}

void stateHost_cursorLeft(void) { state().cursorInView = false; }

int mdlState_getCursor(DPoint3d* point, int* view) {
  State const& s = state();
  // The last point stays stored after the cursor leaves, but is not given out until the next move
  // sets the flag again.
  if (!s.cursorInView) return hostsys::kError;
  if (point) *point = s.cursor;
  if (view) *view = s.cursorView;
  return 0;
}

int stateHost_commandTask(void) { return state().task; }

int dgnHost_activeCommandName(void) { return state().commandName; }
int dgnHost_primitiveStartCount(void) { return int(state().started.size()); }
int dgnHost_defaultStartCount(void) { return state().defaultStarts; }
int dgnHost_startedCommandName(int index) {
  auto const& v = state().started;
  return index >= 0 && std::size_t(index) < v.size() ? v[std::size_t(index)] : 0;
}

}  // extern "C"
