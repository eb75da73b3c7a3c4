// CommandState: the active command of the host (see CommandState.h).
#include "host/input/CommandState.h"

#include <cstddef>
#include <vector>

#include "host/dgn/SessionReset.h"

namespace {

struct State {
  int commandName = 0;
  int prompt = 0;
  StateFunc_Reset reset = nullptr;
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
  s.reset = nullptr;
  s.commandName = 0;
  s.prompt = 0;
  if (cleanup) cleanup();
}

void resetState() { state() = State{}; }

dgnSession::ResetHook gReset(&resetState);

}  // namespace

extern "C" {

int mdlState_startPrimitive(StateFunc_Reset reset, StateFunc_Cleanup cleanup, int commandName, int prompt) {
  endActive();
  State& s = state();
  s.commandName = commandName;
  s.prompt = prompt;
  s.reset = reset;
  s.cleanup = cleanup;
  s.started.push_back(commandName);
  return 0;
}

void mdlState_startDefaultCommand(void) { endActive(); }

void mdlState_restartCurrentCommand(void) {
  State const& s = state();
  if (!s.commandName && !s.reset && !s.cleanup) {
    endActive();
    return;
  }
  mdlState_startPrimitive(s.reset, s.cleanup, s.commandName, s.prompt);
}

int dgnHost_activeCommandName(void) { return state().commandName; }
int dgnHost_primitiveStartCount(void) { return int(state().started.size()); }
int dgnHost_startedCommandName(int index) {
  auto const& v = state().started;
  return index >= 0 && std::size_t(index) < v.size() ? v[std::size_t(index)] : 0;
}

}  // extern "C"
