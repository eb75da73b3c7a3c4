// The session's application tasks: every application loaded into the host runs as a task with
// an id (an int above 0; 0 is the host itself) and a unique name. Host services that keep
// registrations on behalf of an application (command tables, command numbers, resource files,
// hooks, callbacks) note the current task with each and drop them when the task is removed.
//
// The application loader makes a task current while it calls into the application, so any
// registration made then belongs to it; everything else runs as the host (task 0).
#pragma once

#include "host/text/HostTypes.h"

extern "C" {

enum { HOSTTASK_Host = 0 };

// A new task named name (unique, compared without case). Its id (1, 2, ...; never reused in a
// session), or -1 for a missing or empty name or one in use.
int hostTask_create(CharCP name);
// The id of the task of that name (without case), HOSTTASK_Host for null, "" or the host's own
// name, or -1 when there is none.
int hostTask_find(CharCP name);
// A task's name (the host's is "DGNHOST"); null for an id that names no task.
CharCP hostTask_getName(int task);
// The current task, and making one current (returns the previous one, or -1 for an unknown id
// with nothing changed).
int hostTask_getCurrent(void);
int hostTask_setCurrent(int task);
// Removes a task: every service drops what it keeps for it (registered remove hooks run, in
// registration order), then the task is forgotten. 0, or 32768 for the host or an unknown id.
int hostTask_remove(int task);

}  // extern "C"

namespace hostTask {

typedef void (*RemoveFn)(int task);

// Registers fn to run whenever a task is removed. Meant for static registration:
// `static hostTask::RemoveHook hook(&dropTask);`.
struct DGNHOST_EXPORT RemoveHook {
  explicit RemoveHook(RemoveFn fn);
};

// Makes a task current for the life of the scope.
class DGNHOST_EXPORT Scope {
 public:
  explicit Scope(int task) : previous_(hostTask_setCurrent(task)) {}
  ~Scope() {
    if (previous_ >= 0) hostTask_setCurrent(previous_);
  }
  Scope(Scope const&) = delete;
  Scope& operator=(Scope const&) = delete;

 private:
  int previous_;
};

}  // namespace hostTask
