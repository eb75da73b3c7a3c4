// The session's application tasks: ids, names, the current task and the remove hooks.
#include "host/system/HostTasks.h"

#include <map>
#include <string>
#include <vector>

#include "host/dgn/SessionReset.h"
#include "host/system/StatusGuard.h"
#include "platform/rt_string.h"

namespace {

constexpr char kHostName[] = "DGNHOST";

struct State {
  // Ordered by id, so a session reset removes the tasks in the order they were created.
  std::map<int, std::string> tasks;
  // Not put back by resetTasks, so an id kept from before a reset cannot name a later task.
  int next = 1;
  int current = HOSTTASK_Host;
};

State& state() {
  static State s;
  return s;
}

// A function-local static, because RemoveHook objects register during static initialisation, when
// a namespace-scope list in this file might not be constructed yet.
std::vector<hostTask::RemoveFn>& hooks() {
  static std::vector<hostTask::RemoveFn> list;
  return list;
}

bool sameName(std::string const& a, char const* b) { return rt_stricmp(a.c_str(), b) == 0; }

// A session reset removes every task, so every service drops what it kept for one.
void resetTasks() {
  // The ids are copied first: hostTask_remove erases from the map, which would invalidate the
  // iterator of a loop over it.
  std::vector<int> ids;
  for (auto const& [id, name] : state().tasks) ids.push_back(id);
  for (int id : ids) hostTask_remove(id);
  state().current = HOSTTASK_Host;
}
dgnSession::ResetHook gReset(&resetTasks);

}  // namespace

namespace hostTask {
RemoveHook::RemoveHook(RemoveFn fn) { hooks().push_back(fn); }
}  // namespace hostTask

extern "C" {

int hostTask_create(CharCP name) {
  // hostTask_find answers 0 for the host's own name, so that name is refused here along with
  // duplicates.
  if (!name || !*name || hostTask_find(name) != -1) return -1;
  try {
    const int id = state().next++;
    state().tasks.emplace(id, name);
    return id;
  } catch (...) {
    return -1;
  }
}

int hostTask_find(CharCP name) {
  if (!name || !*name || sameName(kHostName, name)) return HOSTTASK_Host;
  for (auto const& [id, taskName] : state().tasks)
    if (sameName(taskName, name)) return id;
  return -1;
}

CharCP hostTask_getName(int task) {
  if (task == HOSTTASK_Host) return kHostName;
  auto found = state().tasks.find(task);
  // The text belongs to the map entry and is gone once the task is removed.
  return found == state().tasks.end() ? nullptr : found->second.c_str();
}

int hostTask_getCurrent(void) { return state().current; }

int hostTask_setCurrent(int task) {
  if (!hostTask_getName(task)) return -1;
  const int previous = state().current;
  state().current = task;
  return previous;
}

int hostTask_remove(int task) {
  if (task == HOSTTASK_Host || !state().tasks.count(task)) return hostsys::kError;
  // The hooks run before the erase, so a hook can still ask for the task's name.
  for (hostTask::RemoveFn fn : hooks()) fn(task);
  state().tasks.erase(task);
  if (state().current == task) state().current = HOSTTASK_Host;
  return 0;
}

}  // extern "C"
