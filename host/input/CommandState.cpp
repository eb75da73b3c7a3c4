// The host's current command (CommandState.h) and the record of its restarts.
#include "host/input/CommandState.h"

#include <string>

#include "host/dgn/SessionReset.h"
#include "platform/rt_guard.h"

namespace {

struct State {
  std::u16string name;
  CommandRestartFunc restart = nullptr;
  void* userData = nullptr;
  int restarts = 0;
  int defaultStarts = 0;
};

State& state() {
  static State s;
  return s;
}

void resetState() { state() = State{}; }
dgnSession::ResetHook resetHook(&resetState);

}  // namespace

extern "C" {

void mdlState_startCommand(WCharCP name, CommandRestartFunc restart, void* userData) {
  rt::guarded([&] {
    State& s = state();
    s.name = name ? name : u"";
    s.restart = restart;
    s.userData = userData;
  });
}

void mdlState_restartCurrentCommand(void) {
  rt::guarded([&] {
    State& s = state();
    if (s.name.empty() && !s.restart) {
      mdlState_startDefaultCommand();
      return;
    }
    ++s.restarts;
    if (s.restart) s.restart(s.userData);
  });
}

void mdlState_startDefaultCommand(void) {
  rt::guarded([&] {
    State& s = state();
    s.name.clear();
    s.restart = nullptr;
    s.userData = nullptr;
    ++s.defaultStarts;
  });
}

WCharCP mdlState_getCurrentCommandName(void) { return state().name.c_str(); }
int inputHost_commandRestarts(void) { return state().restarts; }
int inputHost_defaultCommandStarts(void) { return state().defaultStarts; }

}  // extern "C"
