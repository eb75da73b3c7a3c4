// The test application: a plug-in library the tests load into the host. Its MdlMain loads its
// command table from its resource file, registers the handlers of the "qvtest" key-ins and the
// unload and new-design-file functions, publishes a variable and its dialog hooks (its dialog
// 7001 comes from its resource file), and sets its version. Everything it sees is written, one
// line each, to the trace file named by its argument "trace=<path>", so a test can tell what ran,
// with which task current and in which order.
//
// Arguments after argument 0: "trace=<path>"; "fail" (MdlMain reports an error); "exit" (MdlMain
// asks for its own unload); "throw" (MdlMain throws). Argument 1 is "MS_INITAPPS" at a batch start.
#include <fstream>
#include <stdexcept>
#include <string>

#include "host/app/AppLoader.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/events/HostEvents.h"
#include "host/events/HostTimers.h"
#include "host/file/mdlSystemTicks.h"
#include "host/input/Keyins.h"
#include "host/system/SystemServices.h"
#include "platform/rt_convert.h"

namespace {

std::string gTrace;

std::string current() {
  CharCP task = mdlSystem_getCurrTaskID();
  return task ? task : "?";
}

// One trace line: "<what> [task=<current task>]".
void trace(std::string const& line) {
  if (gTrace.empty()) return;
  std::ofstream out(gTrace, std::ios::app);
  out << line << " task=" << current() << "\n";
}

std::string utf8(WCharCP text) { return rt::toUtf8(text ? std::u16string_view(text) : std::u16string_view()); }

int number(WCharCP text, int fallback) {
  try {
    return std::stoi(utf8(text));
  } catch (...) {
    return fallback;
  }
}

void echo(WCharCP text) { trace("echo " + utf8(text)); }
void fail(WCharCP text) { appHost_reportError(text); }
void exitApp(WCharCP text) { mdlSystem_exit(number(text, 0), 1); }

void timerFired(void*, int) { trace("timer"); }
void timer(WCharCP text) {
  int handle = 0;
  mdlSystem_setTimerFunction(&handle, number(text, 1), &timerFired, nullptr, false);
}
void pump(WCharCP text) {
  mdlSystem_pauseTicks(static_cast<uint32_t>(number(text, 1)));
  mdlSystem_pumpMessages();
}

void version(WCharCP) {
  VersionNumbers v{};
  mdlSystem_getMdlAppVersionNumber(mdlSystem_findMdlDesc("qvtestapp"), &v);
  trace("version " + std::to_string(v.generation) + "." + std::to_string(v.major) + "." + std::to_string(v.minor) +
        "." + std::to_string(v.build));
}

void unloadSelf(WCharCP) {
  keyinHost_run(u"mdl unload qvtestapp");
  trace("still running");
}

int gToggle = 1;

void dialogHook(DialogMessage* m) {
  if (m->messageType == DIALOG_MESSAGE_CREATE || m->messageType == DIALOG_MESSAGE_DESTROY)
    trace(std::string("dialog ") + (m->messageType == DIALOG_MESSAGE_CREATE ? "create" : "destroy"));
  m->msgUnderstood = true;
}
void toggleHook(DialogItemMessage* m) {
  if (m->messageType == DITEM_MESSAGE_CREATE) trace("toggle create");
  m->msgUnderstood = true;
}
void openDialog(WCharCP) { trace(std::string("opened ") + (mdlDialog_open(nullptr, 7001) ? "yes" : "no")); }

int onUnload(int reason) {
  trace("unload " + std::to_string(reason));
  return 0;
}

void onNewDesignFile(WCharCP, int reason) { trace("newdgn " + std::to_string(reason)); }

}  // namespace

extern "C" __attribute__((visibility("default"))) void MdlMain(int argc, WCharCP argv[]) {
  bool failMain = false, exitMain = false, throwMain = false;
  std::string args;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = utf8(argv[i]);
    if (arg.rfind("trace=", 0) == 0) gTrace = arg.substr(6);
    failMain |= arg == "fail";
    exitMain |= arg == "exit";
    throwMain |= arg == "throw";
    args += (i > 1 ? "|" : "") + arg;
  }
  trace("main argc=" + std::to_string(argc) + " args=" + args + " null-end=" + (argv[argc] ? "no" : "yes"));

  MdlAppInfo info{};
  mdlSystem_getMdlAppInfo(mdlSystem_getCurrMdlDesc(), &info);
  const VersionNumbers mine{1, 2, 3, 4};
  mdlSystem_setMdlAppVersionNumber(mdlSystem_getCurrMdlDesc(), &mine);
  trace(std::string("table ") +
        (mdlParse_loadCommandTable(info.resourceFile, "QVTESTAPP") == 0 ? "loaded" : "missing"));

  static MdlCommandNumber const commands[] = {
      {&echo, 0x5101000000000000ull},       {&fail, 0x5102000000000000ull},       {&exitApp, 0x5103000000000000ull},
      {&timer, 0x5104000000000000ull},      {&pump, 0x5105000000000000ull},       {&version, 0x5106000000000000ull},
      {&unloadSelf, 0x5107000000000000ull}, {&openDialog, 0x5108000000000000ull}, {nullptr, 0}};
  mdlSystem_registerCommandNumbers(commands);
  mdlSystem_setFunction(SYSTEM_UNLOAD_PROGRAM, reinterpret_cast<SystemFunc>(&onUnload));
  mdlSystem_setFunction(SYSTEM_NEW_DESIGN_FILE, reinterpret_cast<SystemFunc>(&onNewDesignFile));
  mdlDialog_publishBasicVariable(mdlCExpression_initializeSet(0, 0, false), CEXPR_TYPE_INT, "qvtestToggle", &gToggle);
  static DialogHookInfo const hooks[] = {{7001, reinterpret_cast<void*>(&dialogHook)},
                                         {7002, reinterpret_cast<void*>(&toggleHook)}};
  mdlDialog_hookPublish(2, hooks);

  if (failMain) appHost_reportError(u"MdlMain was asked to fail");
  if (exitMain) mdlSystem_exit(0, 1);
  if (throwMain) throw std::runtime_error("asked to throw");
}
