// The application loader: plug-in libraries loaded into the host with dlopen, each run as a task
// of its own (host/system/HostTasks.h) and unloaded on request.
//
// Loading finds the library (a path, or a name looked up in the folders of MS_MDL), creates the
// task (named after the library: "libqvtestapp.so" is QVTESTAPP), opens the resource file beside
// the library read-only for the task ("<dir>/qvtestapp.rsc", when there is one) and calls the
// library's MdlMain with the task current and the argument vector: argument 0 the library's full
// path, argument 1 "MS_INITAPPS" when the host loads it for its batch start, then the arguments
// given. What MdlMain registers (command tables and numbers, event functions, timers) belongs to
// the task; the host runs all of it later with the task current.
//
// Unloading calls the application's unload function with the reason (SYSTEM_TERMINATED_*), removes
// the task (every service drops what it kept for it; its resource files close) and closes the
// library. It happens on the host's unload command 0x79020000 queued for the task, on the key-in
// "mdl unload <name>", when the application ends itself (mdlSystem_exit), when MdlMain throws, and
// for every application still loaded when the host ends its session.
#pragma once

#include "host/resource/ResourceFile.h"
#include "host/system/SystemServices.h"
#include "host/text/HostTypes.h"

extern "C" {

// The application entry point every plug-in library exports: argc arguments in argv (UTF-16,
// argv[argc] is null). It runs once per load, with the application's task current.
typedef void (*MdlMainFunc)(int argc, WCharCP argv[]);

enum {
  APPHOST_UnloadCommand = 0x79020000,  // the host's command: unload the application of its task
};

// What the host knows of a loaded application. Texts stay valid while it is loaded.
typedef struct MdlAppInfo {
  int task;                   // its task id (HostTasks.h)
  CharCP taskId;              // its task name, "QVTESTAPP"
  WCharCP path;               // the library's full path (argument 0 of MdlMain)
  RscFileHandle resourceFile; // its resource file, open read-only; null when it has none
  WCharCP resourcePath;       // that file's path; "" when it has none
} MdlAppInfo;

// The application whose task is current (null while the host itself runs).
MdlDesc* mdlSystem_getCurrMdlDesc(void);
// A loaded application by task name (compared without case); null when none is loaded.
MdlDesc* mdlSystem_findMdlDesc(CharCP taskId);
// The current task's name: the application's, or "DGNHOST" while the host itself runs.
CharCP mdlSystem_getCurrTaskID(void);
// What the host knows of a loaded application. 0, or 32768 (with *info cleared) for a null or
// unloaded one.
int mdlSystem_getMdlAppInfo(MdlDesc const* app, MdlAppInfo* info);
// The current application ends: a non-zero exitStatus counts as an error it reports (as
// appHost_reportError); with unload set, its unload is scheduled (the unload command queued at the
// front for its task; the unload reason is SYSTEM_TERMINATED_BY_APP). Nothing happens while the
// host itself runs.
void mdlSystem_exit(int exitStatus, int unload);

// --- the host's side ---------------------------------------------------------------------------

// An application reports an error: the host counts it against the current task and reports
// "<task>: <message>". A batch run ends with a non-zero exit status when any was reported.
void appHost_reportError(WCharCP message);
// An application warns: the host reports "<task>: <message>" as for an error, without counting it.
void appHost_reportWarning(WCharCP message);
// Errors reported since the session began (appHost_reset clears the count).
int appHost_errorCount(void);
// An application asks that the batch run end with this exit status, without ending itself: it
// counts as a reported error, and the first non-zero status asked for (here or by
// mdlSystem_exit) is the one appHost_exitStatus gives; 0 is ignored.
void appHost_requestExitStatus(int exitStatus);
// The first non-zero exit status an application asked for since the session began, or 0.
int appHost_exitStatus(void);

// Loads an application: nameOrPath is a path (it holds a folder separator or names an existing
// file) or a name looked up in the MS_MDL folders as given, with ".so", and as "lib<name>.so".
// args (argCount texts) follow argument 0, after "MS_INITAPPS" when batchStart is set. 0 with
// *app (may be null); 32768 when the library cannot be found or loaded, has no MdlMain, an
// application of its task name is loaded, or MdlMain failed (it is unloaded then). Why it failed
// is reported and, with why non-null, stored there (UTF-8, valid until the next load).
int appHost_load(WCharCP nameOrPath, WCharCP const* args, int argCount, bool batchStart, MdlDesc** app,
                 CharCP* why);
// Loads each application of a ';'-list held by a configuration variable (MS_MDLAPPS, MS_INITAPPS);
// an undefined or empty variable loads nothing. The number that failed to load.
int appHost_loadList(WCharCP cfgVarName, WCharCP const* args, int argCount, bool batchStart);
// Unloads an application with a reason (SYSTEM_TERMINATED_*). While the application's own start
// or unload code runs, the unload waits until that code has returned. 0, or 32768 for a null or
// unloaded application.
int appHost_unload(MdlDesc* app, int reason);
// Unloads every loaded application, the most recently loaded first.
void appHost_unloadAll(int reason);
// The number of loaded applications.
int appHost_loadedCount(void);

// Adds the host's application key-ins ("mdl load", "mdl unload") and the unload command's
// handler, for the host (task 0). The dispatcher's reset forgets them, so the host calls this at
// the start of each session and the loader before each load; adding them again replaces them.
void appHost_installKeyins(void);

// Where the loader's reports go (UTF-8 lines); null: standard error with a "dgnhost: " prefix.
typedef void (*AppReportFn)(CharCP line);
void appHost_setReporter(AppReportFn fn);

// Closes every library without calling it (their tasks removed first) and clears the error
// count. Part of dgnHost_resetSession.
void appHost_reset(void);

}  // extern "C"
