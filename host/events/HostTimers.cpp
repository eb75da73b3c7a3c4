// The host's timers (see HostTimers.h).
//
// Design notes. The module keeps the waiting timers by handle, each {task, due tick, interval,
// repeat, function, argument}, and the next handle. The message-pump handler is registered
// while at least one timer waits and removed with the last one. Transitions: start (a timer
// waits, due = now + interval), fire (one-shot: removed first, then run; repeating: rescheduled
// first, then run), cancel (removed). Tick arithmetic is modular (the clock wraps), so "due"
// means (now - due) read as a signed difference is not negative.
#include "host/events/HostTimers.h"

#include <algorithm>
#include <climits>
#include <map>
#include <vector>

#include "host/file/mdlSystemTicks.h"
#include "host/system/HostTasks.h"
#include "host/system/StatusGuard.h"

namespace {

using hostsys::kError;

struct Timer {
  int task;
  uint32_t due;
  uint32_t interval;
  bool repeat;
  TimerFunc func;
  void* argument;
};

struct State {
  std::map<int, Timer> timers;   // by handle; handles grow, so the map is in start order
  int nextHandle = 1;
  bool pumping = false;
};

State& state() {
  static State s;
  return s;
}

bool isDue(uint32_t now, uint32_t due) { return int32_t(now - due) >= 0; }

void pumpHandler(void*) { timerHost_runDue(); }

void syncPump();

// A removed task's timers are cancelled.
void dropTask(int taskId) {
  std::erase_if(state().timers, [&](auto const& entry) { return entry.second.task == taskId; });
  syncPump();
}
hostTask::RemoveHook removeHook(&dropTask);

// Keeps the pump handler registered exactly while timers wait.
void syncPump() {
  State& s = state();
  bool want = !s.timers.empty();
  if (want == s.pumping) return;
  if (want)
    mdlSystem_addMessagePumpHandler(pumpHandler, nullptr);
  else
    mdlSystem_removeMessagePumpHandler(pumpHandler, nullptr);
  s.pumping = want;
}

}  // namespace

extern "C" {

int mdlSystem_setTimerFunction(int* timerHandle, int interval, TimerFunc func, void* argument, BoolInt repeat) {
  if (!func || interval < 0) return kError;
  State& s = state();
  int handle = s.nextHandle;
  try {
    s.timers.emplace(handle, Timer{hostTask_getCurrent(), mdlSystem_getTicks() + uint32_t(interval),
                                   uint32_t(interval), repeat != 0, func, argument});
  } catch (...) {
    return kError;
  }
  s.nextHandle++;
  syncPump();
  if (timerHandle) *timerHandle = handle;
  return 0;
}

int mdlSystem_cancelTimer(int timerHandle) {
  if (state().timers.erase(timerHandle) == 0) return kError;
  syncPump();
  return 0;
}

void timerHost_runDue(void) {
  State& s = state();
  uint32_t now = mdlSystem_getTicks();
  // The handles due now; timers started by a timer function wait for the next pump.
  std::vector<int> due;
  for (auto const& [handle, t] : s.timers)
    if (isDue(now, t.due)) due.push_back(handle);
  for (int handle : due) {
    auto it = s.timers.find(handle);
    if (it == s.timers.end()) continue;   // cancelled by an earlier timer function
    Timer t = it->second;
    if (t.repeat) {
      // The first interval boundary after now; an interval of 0 fires at every pump.
      uint32_t late = now - t.due;
      it->second.due = t.interval ? t.due + (late / t.interval + 1) * t.interval : now;
    } else {
      s.timers.erase(it);
    }
    hostTask::Scope scope(t.task);
    t.func(t.argument, handle);
  }
  syncPump();
}

int timerHost_activeCount(void) { return int(state().timers.size()); }

int timerHost_ticksToNextDue(void) {
  State const& s = state();
  if (s.timers.empty()) return -1;
  const uint32_t now = mdlSystem_getTicks();
  int32_t next = INT32_MAX;
  for (auto const& [handle, t] : s.timers) next = std::min(next, int32_t(t.due - now));
  return std::max(next, int32_t(0));
}


void timerHost_reset(void) {
  state().timers.clear();
  syncPump();
}

}  // extern "C"
