// CommandState: the active command of the host (see CommandState.h).
#include "host/input/CommandState.h"

#include <cstddef>
#include <vector>

#include "host/dgn/SessionReset.h"

namespace {

struct State {
  int commandName = 0;
  StateFunc_Cleanup cleanup = nullptr;
  std::vector<int> started;
};

State& state() {
  static State s;
  return s;
}

void endActive() {
  State& s = state();
  StateFunc_Cleanup cleanup = s.cleanup;
  s.cleanup = nullptr;
  s.commandName = 0;
  if (cleanup) cleanup();
}

void resetState() {
  State& s = state();
  s.commandName = 0;
  s.cleanup = nullptr;
  s.started.clear();
}

dgnSession::ResetHook gReset(&resetState);

}  // namespace

extern "C" {

int mdlState_startPrimitive(StateFunc_Reset, StateFunc_Cleanup cleanup, int commandName, int) {
  endActive();
  State& s = state();
  s.commandName = commandName;
  s.cleanup = cleanup;
  s.started.push_back(commandName);
  return 0;
}

void mdlState_startDefaultCommand(void) { endActive(); }

int dgnHost_activeCommandName(void) { return state().commandName; }
int dgnHost_primitiveStartCount(void) { return int(state().started.size()); }
int dgnHost_startedCommandName(int index) {
  auto const& v = state().started;
  return index >= 0 && std::size_t(index) < v.size() ? v[std::size_t(index)] : 0;
}

}  // extern "C"
