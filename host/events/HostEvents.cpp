// The host's event registrations and their dispatch (see HostEvents.h).
//
// Design notes. The module keeps:
//   registrations  in registration order, each {task, event, priority, function, live}. A
//                  task's second registration for an event replaces the function in place; a
//                  null function marks the entry dead and drops it. Entries are shared so a
//                  dispatch that runs while the list changes still sees the entries it took
//                  (and skips those marked dead since).
// Registrations are made for the current task (HostTasks.h); a dispatch makes each function's
// task current while the function runs and restores the previous one afterwards. Removing a
// task drops its entries (a remove hook).
// Invariants: at most one live entry per (task, event); the list holds live entries only.
#include "host/events/HostEvents.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "host/dgn/SessionReset.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/events/HostTimers.h"
#include "host/system/HostTasks.h"

namespace {

struct Registration {
  int task;
  int event;
  int priority;
  SystemFunc func;
  bool live = true;
};
using RegistrationP = std::shared_ptr<Registration>;

struct State {
  std::vector<RegistrationP> list;
};

State& state() {
  static State s;
  return s;
}

bool validEvent(int event) { return event >= 1 && event <= SYSTEM_EVENT_COUNT; }

SystemFunc setFunction(int event, int priority, SystemFunc func) {
  if (!validEvent(event)) return nullptr;
  State& s = state();
  int task = hostTask_getCurrent();
  auto it = std::find_if(s.list.begin(), s.list.end(),
                         [&](RegistrationP const& r) { return r->task == task && r->event == event; });
  SystemFunc previous = it != s.list.end() ? (*it)->func : nullptr;
  if (!func) {
    if (it != s.list.end()) {
      (*it)->live = false;
      s.list.erase(it);
    }
  } else if (it != s.list.end()) {
    (*it)->func = func;
    (*it)->priority = priority;
  } else {
    try {
      s.list.push_back(std::make_shared<Registration>(Registration{task, event, priority, func}));
    } catch (...) {
      return nullptr;   // out of memory: nothing registered
    }
  }
  return previous;
}

// The live registrations of an event (of one task, or of all with kAnyTask), in dispatch order.
constexpr int kAnyTask = -0x7fffffff;

std::vector<RegistrationP> snapshot(int event, int task = kAnyTask) {
  std::vector<RegistrationP> out;
  for (RegistrationP const& r : state().list)
    if (r->event == event && (task == kAnyTask || r->task == task)) out.push_back(r);
  if (event == SYSTEM_INPUT_MONITOR)
    std::stable_sort(out.begin(), out.end(),
                     [](RegistrationP const& a, RegistrationP const& b) { return a->priority < b->priority; });
  return out;
}

// Runs call(function) for each live registration with its task current; stops at the first
// non-zero result of call and returns it.
template <typename Func, typename Call>
int dispatch(int event, Call&& call, int task = kAnyTask) {
  if (!eventsHost_hasFunction(event)) return 0;
  std::vector<RegistrationP> functions;
  try {
    functions = snapshot(event, task);
  } catch (...) {
    return 0;   // out of memory: the event goes unheard rather than an exception crossing a C call
  }
  int result = 0;
  for (RegistrationP const& r : functions) {
    if (!r->live) continue;
    hostTask::Scope scope(r->task);
    result = call(reinterpret_cast<Func>(r->func));
    if (result != 0) break;
  }
  return result;
}

// For events whose functions return nothing.
template <typename Func, typename... Args>
void notify(int event, Args... args) {
  dispatch<Func>(event, [&](Func f) {
    f(args...);
    return 0;
  });
}

// The functions below return a status the host has no use for; each function runs whatever the
// others returned, and the first non-zero result is reported.
template <typename Func, typename... Args>
int collect(int event, Args... args) {
  int first = 0;
  dispatch<Func>(event, [&](Func f) {
    int r = f(args...);
    if (!first) first = r;
    return 0;
  });
  return first;
}

// A removed task's registrations go (its timers go by the timers' own hook).
void dropTask(int taskId) {
  auto& list = state().list;
  for (RegistrationP const& r : list)
    if (r->task == taskId) r->live = false;
  list.erase(std::remove_if(list.begin(), list.end(), [](RegistrationP const& r) { return !r->live; }), list.end());
}

dgnSession::ResetHook resetHook(&eventsHost_reset);
hostTask::RemoveHook removeHook(&dropTask);

}  // namespace

extern "C" {

SystemFunc mdlSystem_setFunction(int eventType, SystemFunc func) { return setFunction(eventType, 0, func); }

InputMonitorFunc mdlInput_setMonitorFunction(int priority, InputMonitorFunc func) {
  return reinterpret_cast<InputMonitorFunc>(
      setFunction(SYSTEM_INPUT_MONITOR, priority, reinterpret_cast<SystemFunc>(func)));
}

int eventsHost_raiseUnload(int taskId, int reason) {
  int result = 0;
  dispatch<SystemUnloadFunc>(
      SYSTEM_UNLOAD_PROGRAM,
      [&](SystemUnloadFunc f) {
        result = f(reason);
        return 0;
      },
      taskId);
  return result;
}

void eventsHost_raiseReload(int taskId) {
  dispatch<SystemReloadFunc>(
      SYSTEM_RELOAD_PROGRAM,
      [](SystemReloadFunc f) {
        f();
        return 0;
      },
      taskId);
}

bool eventsHost_hasFunction(int eventType) {
  for (RegistrationP const& r : state().list)
    if (r->event == eventType) return true;
  return false;
}

int eventsHost_registrationCount(int taskId) {
  auto const& list = state().list;
  return int(std::count_if(list.begin(), list.end(), [&](RegistrationP const& r) { return r->task == taskId; }));
}

void eventsHost_raiseNewDesignFile(WCharCP fileName, int reason) {
  notify<SystemNewDesignFileFunc>(SYSTEM_NEW_DESIGN_FILE, fileName ? fileName : u"", reason);
}

void eventsHost_raiseFenceChanged(void) { notify<SystemVoidFunc>(SYSTEM_FENCE_CHANGED); }

int eventsHost_raiseElementWritten(int action, DgnModelRefP model, UInt32 filePos, MSElementDescrP newDscr,
                                   MSElementDescrP oldDscr, MSElementDescrH replacement) {
  if (replacement) *replacement = nullptr;
  MSElementDescrP current = nullptr;   // the latest replacement, ours until handed out
  int verdict = dispatch<SystemElmDscrToFileFunc>(SYSTEM_ELMDSCR_TO_FILE, [&](SystemElmDscrToFileFunc f) {
    MSElementDescrP offered = nullptr;
    int r = f(action, model, filePos, current ? current : newDscr, oldDscr, &offered);
    if (r == ELMDSCR_WRITE_Replacement && offered && offered != current && offered != newDscr &&
        action != ELMDSCR_WRITE_Delete) {
      mdlElmdscr_freeAll(&current);
      current = offered;
    } else if (offered && offered != current && offered != newDscr && offered != oldDscr) {
      mdlElmdscr_freeAll(&offered);   // a replacement the result did not ask to write
    }
    return r == ELMDSCR_WRITE_Cancel ? ELMDSCR_WRITE_Cancel : 0;
  });
  if (verdict == ELMDSCR_WRITE_Cancel || !current) {
    mdlElmdscr_freeAll(&current);
    return verdict;
  }
  if (replacement)
    *replacement = current;
  else
    mdlElmdscr_freeAll(&current);
  return ELMDSCR_WRITE_Replacement;
}

void eventsHost_raiseColorTableChanged(DgnFileP file) {
  notify<SystemColorTableFunc>(SYSTEM_COLOR_TABLE_CHANGED, file);
}

int eventsHost_raiseKeyinPreprocess(WCharCP keyin) {
  WCharCP text = keyin ? keyin : u"";
  return dispatch<SystemKeyinFunc>(SYSTEM_KEYIN_PREPROCESS, [&](SystemKeyinFunc f) { return f(text); });
}

void eventsHost_raiseInputMonitor(int queueElementType, void const* queueElement) {
  dispatch<InputMonitorFunc>(SYSTEM_INPUT_MONITOR, [&](InputMonitorFunc f) {
    f(queueElementType, queueElement);
    return 0;
  });
}

void eventsHost_raiseReferenceAttached(DgnModelRefP attachment) {
  notify<SystemReferenceFunc>(SYSTEM_REFERENCE_ATTACHED, attachment);
}

void eventsHost_raiseReferenceDetached(DgnModelRefP attachment, WCharCP fileName) {
  notify<SystemReferenceDetachedFunc>(SYSTEM_REFERENCE_DETACHED, attachment, fileName ? fileName : u"");
}

void eventsHost_raiseReferenceModified(DgnModelRefP attachment) {
  notify<SystemReferenceFunc>(SYSTEM_REFERENCE_MODIFIED, attachment);
}

void eventsHost_raiseModelChanged(DgnModelRefP model, int changeType) {
  notify<SystemModelChangedFunc>(SYSTEM_MODEL_CHANGED, model, changeType);
}

void eventsHost_raiseLevelChanged(DgnModelRefP model, LevelId level, int changeType) {
  notify<SystemLevelChangedFunc>(SYSTEM_LEVEL_CHANGED, model, level, changeType);
}

void eventsHost_raiseWorkspaceChanged(void) { notify<SystemVoidFunc>(SYSTEM_WORKSPACE_CHANGED); }

void eventsHost_raiseDgnCacheFill(DgnModelRefP model, bool filled) {
  notify<SystemModelFunc>(filled ? SYSTEM_DGNCACHE_FILLED : SYSTEM_DGNCACHE_FILL, model);
}

void eventsHost_raiseUndoFinished(int operation) { notify<SystemUndoFunc>(SYSTEM_UNDO_FINISHED, operation); }

void eventsHost_raiseChangeTrack(MSElementDescrCP element, ChangeTrackInfo const* info) {
  notify<SystemChangeTrackFunc>(SYSTEM_CHANGE_TRACK, element, info);
}


int eventsHost_raiseCompress(DgnFileP file, int phase) {
  return collect<SystemCompressFunc>(SYSTEM_COMPRESS_DGNFILE, file, phase);
}

int eventsHost_raiseActiveParamChanged(int kind, int paramNumber) {
  return collect<SystemActiveParamFunc>(SYSTEM_ACTIVE_PARAM_CHANGED, kind, paramNumber);
}

int eventsHost_raiseLockChanged(int lockName, BoolInt on) {
  return collect<SystemLockFunc>(SYSTEM_LOCK_CHANGED, lockName, on);
}

int eventsHost_raiseSaveSettings(void) { return collect<SystemIntFunc>(SYSTEM_SAVE_SETTINGS); }

void eventsHost_raiseFileDrop(FileDropRecord* drop) {
  if (drop) notify<SystemFileDropFunc>(SYSTEM_FILE_DROP, drop);
}

void eventsHost_reset(void) {
  State& s = state();
  for (RegistrationP const& r : s.list) r->live = false;
  s.list.clear();
  timerHost_reset();
}

}  // extern "C"
