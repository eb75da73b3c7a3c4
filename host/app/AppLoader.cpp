// The application loader: finding, opening and starting plug-in libraries, the descriptors of
// loaded applications, unloading, and the errors applications report.
//
// Design notes. An application is loaded from the moment its task exists until its task is
// removed; its descriptor goes then, its library is closed after the removal (services that call
// the application while they drop its state, such as closing its dialogs, still find its code).
// A library's code may be on the stack when its unload is asked for: closing it then would return
// into unmapped code. So
//   - an unload asked for while the loader runs the application's MdlMain or unload function
//     (the `running` stack) waits until that code returns (deferredReason);
//   - "mdl unload" typed by the application's own handler (its task current) unloads at once but
//     leaves the library in `closing`, as does a task removed behind the loader's back; those
//     libraries close at the next safe point: a load, unload or unload-all made by the host.
#include "host/app/AppLoader.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "host/app/AppInternal.h"
#include "host/app/AppTexts.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dgn/SessionReset.h"
#include "host/events/HostEvents.h"
#include "host/input/InputQueue.h"
#include "host/resource/ResourceFormat.h"
#include "host/system/HostTasks.h"
#include "host/system/StatusGuard.h"
#include "host/text/TextFill.h"
#include "platform/rt_convert.h"
#include "platform/rt_string.h"

using hostsys::kError;

struct MdlDesc {
  int task = -1;
  std::string taskId;
  std::u16string path;
  std::u16string resourcePath;
  RscFileHandle resourceFile = nullptr;
  void* library = nullptr;
  bool unloading = false;     // its unload has begun
  bool taskGone = false;      // its task was removed (by the unload or by a session reset)
  bool exitRequested = false; // mdlSystem_exit asked for the unload
  int deferredReason = 0;     // an unload asked for while its code ran (0: none)
};

using hostText::fill;

namespace {

struct State {
  std::vector<std::unique_ptr<MdlDesc>> apps;  // in load order
  std::vector<MdlDesc*> running;               // applications whose start or unload code runs
  std::vector<void*> closing;                  // libraries of unloaded applications, closed later
  int errors = 0;
  int exitStatus = 0;  // the first non-zero exit status an application asked for
  AppReportFn reporter = nullptr;
  std::string lastWhy;
};

State& state() {
  static State s;
  return s;
}

std::string utf8(std::u16string_view s) { return rt::toUtf8(s); }

void report(std::string const& line) {
  if (state().reporter)
    state().reporter(line.c_str());
  else
    std::fprintf(stderr, "dgnhost: %s\n", line.c_str());
}

MdlDesc* byTask(int task) {
  for (auto const& app : state().apps)
    if (app->task == task && !app->taskGone) return app.get();
  return nullptr;
}

bool isLoaded(MdlDesc const* app) {
  if (!app) return false;
  for (auto const& a : state().apps)
    if (a.get() == app) return !a->taskGone;
  return false;
}

bool isRunning(MdlDesc const* app) {
  auto const& r = state().running;
  return std::find(r.begin(), r.end(), app) != r.end();
}

// Marks app as running its code for the life of the scope.
struct Running {
  explicit Running(MdlDesc* app) : app_(app) { state().running.push_back(app); }
  ~Running() {
    auto& r = state().running;
    if (auto it = std::find(r.rbegin(), r.rend(), app_); it != r.rend()) r.erase(std::next(it).base());
  }
  MdlDesc* app_;
};

std::string exceptionText() {
  try {
    throw;
  } catch (std::exception const& e) {
    return e.what();
  } catch (...) {
    return "an exception";
  }
}

// A library's name: its file name without extension and "lib" prefix ("libqvtestapp.so" is
// qvtestapp). Its task name is that in capitals; its resource file "<dir>/<name>.rsc".
std::string baseNameOf(std::filesystem::path const& file) {
  std::string stem = file.stem().string();
  if (stem.size() > 3 && stem.compare(0, 3, "lib") == 0) stem.erase(0, 3);
  return stem;
}

std::string taskNameOf(std::filesystem::path const& file) {
  std::string name = baseNameOf(file);
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return name;
}

std::filesystem::path resourceFileOf(std::filesystem::path const& file) {
  return file.parent_path() / (baseNameOf(file) + ".rsc");
}

bool isFile(std::filesystem::path const& p) {
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec);
}

// The MS_MDL folders (expanded, ';'-separated, blanks and quotes removed).
std::vector<std::string> searchFolders(std::u16string& shown) {
  WString value;
  std::vector<std::string> folders;
  if (mdlSystem_getCfgVar(&value, appText::kSearchPathVar) != 0) return folders;
  shown = value.str();
  std::string list = utf8(value.str());
  size_t at = 0;
  while (at <= list.size()) {
    size_t end = list.find(';', at);
    if (end == std::string::npos) end = list.size();
    std::string entry = list.substr(at, end - at);
    while (!entry.empty() && (entry.front() == ' ' || entry.front() == '\t')) entry.erase(0, 1);
    while (!entry.empty() && (entry.back() == ' ' || entry.back() == '\t')) entry.pop_back();
    if (entry.size() >= 2 && entry.front() == '"' && entry.back() == '"') entry = entry.substr(1, entry.size() - 2);
    if (!entry.empty()) folders.push_back(rt::osPath(rt::fromUtf8(entry)));
    at = end + 1;
  }
  return folders;
}

// The library a name or path names, or "" when there is none.
std::filesystem::path findLibrary(std::u16string const& nameOrPath, std::u16string& searched) {
  const std::filesystem::path given(rt::osPath(nameOrPath));
  const bool hasFolder = nameOrPath.find_first_of(u"/\\") != std::u16string::npos;
  if (hasFolder || isFile(given)) return isFile(given) ? std::filesystem::absolute(given) : std::filesystem::path();
  const std::string name = given.string();
  std::vector<std::string> candidates{name};
  if (!given.has_extension()) {
    candidates.push_back(name + ".so");
    candidates.push_back("lib" + name + ".so");
  }
  for (std::string const& folder : searchFolders(searched))
    for (std::string const& c : candidates)
      if (std::filesystem::path p = std::filesystem::path(folder) / c; isFile(p)) return std::filesystem::absolute(p);
  return {};
}

// Closes the libraries whose close waited; called where no application code can be on the stack.
void closePending() {
  std::vector<void*> libraries;
  libraries.swap(state().closing);
  for (void* library : libraries) dlclose(library);
}

// Removes app's task (if still there), closes its library (or leaves it for closePending) and
// forgets it.
void finish(MdlDesc* app, bool closeNow) {
  if (!app->taskGone) {
    app->taskGone = true;
    hostTask_remove(app->task);
  }
  systemHost_forgetApplication(app);
  if (app->library) {
    if (closeNow)
      dlclose(app->library);
    else
      state().closing.push_back(app->library);
  }
  app->library = nullptr;
  auto& apps = state().apps;
  apps.erase(std::remove_if(apps.begin(), apps.end(), [&](auto const& a) { return a.get() == app; }), apps.end());
}

int unloadNow(MdlDesc* app, int reason, bool closeNow = true) {
  app->unloading = true;
  {
    Running running(app);
    try {
      eventsHost_raiseUnload(app->task, reason);
    } catch (...) {
      report(fill(appText::kUnloadThrew, {app->taskId, exceptionText()}));
    }
  }
  finish(app, closeNow);
  return 0;
}

// A task removed by someone else than the loader (a session reset, a direct hostTask_remove):
// its application is forgotten and its library closed at the next safe point, since later
// remove hooks may still call it. One whose start code runs is finished when that code returns.
void dropTask(int task) {
  State& s = state();
  for (auto const& app : s.apps)
    if (app->task == task) app->taskGone = true;
  std::vector<MdlDesc*> gone;
  for (auto const& app : s.apps)
    if (app->task == task && !app->unloading && !isRunning(app.get())) gone.push_back(app.get());
  for (MdlDesc* app : gone) {
    app->unloading = true;
    finish(app, false);
  }
}
hostTask::RemoveHook gTaskHook(&dropTask);
dgnSession::ResetHook gResetHook(&appHost_reset);

int fail(std::string why) {
  report(why);
  state().lastWhy = std::move(why);
  return kError;
}

// Opens the resource file beside the library read-only, for the current (the application's) task.
void openResourceFile(MdlDesc* app, std::filesystem::path const& library) {
  const std::filesystem::path rsc = resourceFileOf(library);
  if (!isFile(rsc)) return;
  const std::u16string rscPath = rt::fromUtf8(rsc.string());
  if (mdlResource_openFile(&app->resourceFile, rscPath.c_str(), RSC_READONLY) == 0) {
    app->resourcePath = rscPath;
    return;
  }
  char16_t why[512] = {};
  rscHost_getLastError(why, 512);
  report(fill(appText::kResourceFile, {app->taskId, utf8(why)}));
  app->resourceFile = nullptr;
}

int load(std::u16string const& nameOrPath, std::vector<std::u16string> const& args, bool batchStart, MdlDesc** out) {
  State& s = state();
  if (nameOrPath.empty()) return fail(appText::kNoName);
  std::u16string searched;
  const std::filesystem::path file = findLibrary(nameOrPath, searched);
  if (file.empty()) return fail(fill(appText::kNotFound, {utf8(nameOrPath), utf8(searched)}));
  const std::string taskId = taskNameOf(file);
  if (const int task = hostTask_find(taskId.c_str()); task == HOSTTASK_Host)
    return fail(fill(appText::kHostName, {file.string(), taskId}));
  else if (task != -1)
    return fail(fill(appText::kLoaded, {taskId}));
  dlerror();
  void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    char const* why = dlerror();
    return fail(fill(appText::kCannotLoad, {file.string(), why ? why : "unknown error"}));
  }
  auto entry = reinterpret_cast<MdlMainFunc>(dlsym(library, "MdlMain"));
  if (!entry) {
    dlclose(library);
    return fail(fill(appText::kNoEntry, {file.string()}));
  }
  const int task = hostTask_create(taskId.c_str());
  if (task < 0) {
    dlclose(library);
    return fail(fill(appText::kNoTask, {taskId}));
  }
  auto owned = std::make_unique<MdlDesc>();
  MdlDesc* app = owned.get();
  app->task = task;
  app->taskId = taskId;
  app->path = rt::fromUtf8(file.string());
  app->library = library;
  s.apps.push_back(std::move(owned));

  bool threw = false;
  std::string why;
  {
    hostTask::Scope scope(task);
    openResourceFile(app, file);
    std::vector<std::u16string> argv{app->path};
    if (batchStart) argv.push_back(appText::kInitApps);
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<WCharCP> pointers;
    for (auto const& a : argv) pointers.push_back(a.c_str());
    pointers.push_back(nullptr);
    Running running(app);
    try {
      entry(static_cast<int>(argv.size()), pointers.data());
    } catch (...) {
      threw = true;
      why = exceptionText();
    }
  }
  if (threw) {
    const std::string message = fill(appText::kMainThrew, {taskId, why});
    ++s.errors;
    if (!app->unloading) unloadNow(app, SYSTEM_TERMINATED_EXCEPTION);
    return fail(message);
  }
  if (app->taskGone && !app->unloading) {
    app->unloading = true;
    finish(app, false);
  } else if (app->deferredReason && !app->unloading) {
    unloadNow(app, app->deferredReason);
  } else if (out) {
    *out = app;
  }
  return 0;
}

}  // namespace

namespace appHost {

void unloadCurrentByCommand() {
  MdlDesc* app = byTask(hostTask_getCurrent());
  if (!app)
    report(appText::kUnloadHost);
  else
    appHost_unload(app, app->exitRequested ? SYSTEM_TERMINATED_BY_APP : SYSTEM_TERMINATED_COMMAND);
}

void unloadFromKeyin(MdlDesc* app) {
  if (isRunning(app) || app->unloading) {
    appHost_unload(app, SYSTEM_TERMINATED_COMMAND);
    return;
  }
  // Typed by one of the application's own handlers: its code is on the stack, so the library
  // stays open until the next safe point.
  const bool ownCode = hostTask_getCurrent() == app->task;
  if (!ownCode) closePending();
  hostsys::guardedStatus([&] { return unloadNow(app, SYSTEM_TERMINATED_COMMAND, !ownCode); });
}

int loadWithWhy(std::u16string const& nameOrPath, std::vector<std::u16string> const& args, std::string& why) {
  const int status = hostsys::guardedStatus([&] { return load(nameOrPath, args, false, nullptr); });
  if (status != 0) why = state().lastWhy;
  return status;
}

}  // namespace appHost

extern "C" {

MdlDesc* mdlSystem_getCurrMdlDesc(void) { return byTask(hostTask_getCurrent()); }

MdlDesc* mdlSystem_findMdlDesc(CharCP taskId) {
  if (!taskId || !*taskId) return nullptr;
  const int task = hostTask_find(taskId);
  return task > HOSTTASK_Host ? byTask(task) : nullptr;
}

CharCP mdlSystem_getCurrTaskID(void) { return hostTask_getName(hostTask_getCurrent()); }

int mdlSystem_getMdlAppInfo(MdlDesc const* app, MdlAppInfo* info) {
  if (!info) return kError;
  *info = {};
  if (!isLoaded(app)) return kError;
  *info = {app->task, app->taskId.c_str(), app->path.c_str(), app->resourceFile, app->resourcePath.c_str()};
  return 0;
}

void mdlSystem_exit(int exitStatus, int unload) {
  MdlDesc* app = mdlSystem_getCurrMdlDesc();
  if (!app) return;
  try {
    if (exitStatus != 0) {
      ++state().errors;
      if (state().exitStatus == 0) state().exitStatus = exitStatus;
      report(fill(appText::kAppError, {app->taskId, fill(appText::kExitStatus, {std::to_string(exitStatus)})}));
    }
    if (unload && !app->unloading && !app->exitRequested) {
      app->exitRequested = true;
      mdlDialog_cmdNumberQueue(1, APPHOST_UnloadCommand, app->taskId.c_str(), 0);
    }
  } catch (...) {
  }
}

void appHost_reportError(WCharCP message) {
  try {
    ++state().errors;
    CharCP task = mdlSystem_getCurrTaskID();
    report(fill(appText::kAppError, {task ? task : "", utf8(message ? message : u"")}));
  } catch (...) {
  }
}

void appHost_reportWarning(WCharCP message) {
  try {
    CharCP task = mdlSystem_getCurrTaskID();
    report(fill(appText::kAppError, {task ? task : "", utf8(message ? message : u"")}));
  } catch (...) {
  }
}

int appHost_errorCount(void) { return state().errors; }

void appHost_requestExitStatus(int exitStatus) {
  if (exitStatus == 0) return;
  ++state().errors;
  if (state().exitStatus == 0) state().exitStatus = exitStatus;
}

int appHost_exitStatus(void) { return state().exitStatus; }

int appHost_load(WCharCP nameOrPath, WCharCP const* args, int argCount, bool batchStart, MdlDesc** app,
                 CharCP* why) {
  if (app) *app = nullptr;
  if (why) *why = "";
  if (argCount < 0 || (argCount > 0 && !args)) return kError;
  const int status = hostsys::guardedStatus([&] {
    if (hostTask_getCurrent() == HOSTTASK_Host) closePending();
    appHost_installKeyins();
    std::vector<std::u16string> list;
    for (int i = 0; i < argCount; ++i) list.push_back(args[i] ? args[i] : u"");
    return load(nameOrPath ? nameOrPath : u"", list, batchStart, app);
  });
  if (status != 0 && why) *why = state().lastWhy.c_str();
  return status;
}

int appHost_loadList(WCharCP cfgVarName, WCharCP const* args, int argCount, bool batchStart) {
  if (!cfgVarName) return 0;
  WString value;
  if (mdlSystem_getCfgVar(&value, cfgVarName) != 0) return 0;
  int failed = 0;
  std::u16string const& list = value.str();
  size_t at = 0;
  while (at <= list.size()) {
    size_t end = list.find(u';', at);
    if (end == std::u16string::npos) end = list.size();
    std::u16string entry = list.substr(at, end - at);
    while (!entry.empty() && (entry.front() == u' ' || entry.front() == u'\t')) entry.erase(0, 1);
    while (!entry.empty() && (entry.back() == u' ' || entry.back() == u'\t')) entry.pop_back();
    if (entry.size() >= 2 && entry.front() == u'"' && entry.back() == u'"') entry = entry.substr(1, entry.size() - 2);
    if (!entry.empty() && appHost_load(entry.c_str(), args, argCount, batchStart, nullptr, nullptr) != 0) {
      report(fill(appText::kStartupFailed, {utf8(entry), utf8(cfgVarName)}));
      ++failed;
    }
    at = end + 1;
  }
  return failed;
}

int appHost_unload(MdlDesc* app, int reason) {
  if (!isLoaded(app)) return kError;
  if (app->unloading) return 0;
  if (isRunning(app)) {
    if (!app->deferredReason) app->deferredReason = reason;
    return 0;
  }
  if (hostTask_getCurrent() == HOSTTASK_Host) closePending();
  return hostsys::guardedStatus([&] { return unloadNow(app, reason); });
}

void appHost_unloadAll(int reason) {
  // Newest first; an unload function may unload others, so look again each time.
  for (;;) {
    MdlDesc* next = nullptr;
    for (auto const& app : state().apps)
      if (!app->taskGone && !app->unloading && !isRunning(app.get())) next = app.get();
    if (!next) break;
    appHost_unload(next, reason);
  }
  if (hostTask_getCurrent() == HOSTTASK_Host) closePending();
}

int appHost_loadedCount(void) {
  int n = 0;
  for (auto const& app : state().apps)
    if (!app->taskGone) ++n;
  return n;
}

void appHost_setReporter(AppReportFn fn) { state().reporter = fn; }

void appHost_reset(void) {
  State& s = state();
  s.running.clear();
  while (!s.apps.empty()) {
    MdlDesc* app = s.apps.back().get();
    app->unloading = true;
    finish(app, true);
  }
  closePending();
  s.errors = 0;
  s.exitStatus = 0;
  s.lastWhy.clear();
}

}  // extern "C"
