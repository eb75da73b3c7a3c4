// The dgnhost console and batch sessions over the key-in dispatcher (host/input/Keyins.h).
#include "host/program/dgnhostSession.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <vector>

#include "host/app/AppLoader.h"
#include "host/app/AppTexts.h"
#include "host/dgn/mdlModelRef.h"
#include "host/events/HostEvents.h"
#include "host/events/HostTimers.h"
#include "host/file/mdlSystemTicks.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/input/InputQueue.h"
#include "host/input/Keyins.h"
#include "host/program/dgnhostKeyins.h"
#include "platform/rt_convert.h"

#ifdef QV_HAVE_READLINE
#include <readline/history.h>
#include <readline/readline.h>
#endif

namespace dgnhostCli {

namespace {

constexpr char kPrompt[] = "dgnhost> ";

std::vector<SessionHook>& hooks() {
  static std::vector<SessionHook> list;
  return list;
}

std::istream*& consoleInput() {
  static std::istream* in = nullptr;
  return in;
}

// Reports of the dispatcher go to the session's error stream.
std::ostream*& reportStream() {
  static std::ostream* err = nullptr;
  return err;
}
void reportLine(CharCP line) {
  if (reportStream()) *reportStream() << "dgnhost: " << line << "\n";
}

// The session's end: applications still loaded are unloaded as the host exits.
// The session's applications; while they run, the commands of push buttons and menu entries go
// to the command queue (for the task owning the dialog), as the host's own dialogs send them.
struct Applications {
  Applications() : errorsBefore(appHost_errorCount()) {
    dialogMgr_setCommandSink([](UInt64 command, int fromKeyin, void*) {
      mdlDialog_cmdNumberQueue(0, command, nullptr, fromKeyin);
    }, nullptr);
  }
  ~Applications() {
    appHost_unloadAll(SYSTEM_TERMINATED_EXIT);
    dialogMgr_setCommandSink(nullptr, nullptr);
  }
  bool reportedErrors() const { return appHost_errorCount() > errorsBefore; }
  int errorsBefore;
};

// Opens a drawing as the active design file.
bool openDrawing(std::string const& path, std::ostream& err) {
  if (mdlSystem_newDesignFile(rt::fromUtf8(path).c_str()) == 0) return true;
  err << "dgnhost: cannot open the drawing \"" << path << "\"\n";
  return false;
}

// The start-up applications (the console's MS_MDLAPPS; a batch run's MS_INITAPPS, then --app),
// then what they queued, then the session hooks.
int runHooks(Session const& session, std::ostream& err) {
  installSessionKeyins();
  int failed = 0;
  if (!session.batch) {
    failed = appHost_loadList(appText::kStartupAppsVar, nullptr, 0, false);
  } else {
    std::vector<std::u16string> args;
    for (std::string const& a : session.appArgs) args.push_back(rt::fromUtf8(a));
    std::vector<WCharCP> argv;
    for (auto const& a : args) argv.push_back(a.c_str());
    const int argc = static_cast<int>(argv.size());
    failed = appHost_loadList(appText::kBatchAppsVar, argv.data(), argc, true);
    for (std::string const& app : session.apps)
      if (appHost_load(rt::fromUtf8(app).c_str(), argv.data(), argc, true, nullptr, nullptr) != 0) ++failed;
  }
  if (failed) return EXIT_KEYIN;
  if (keyinHost_processQueue() > KEYIN_Recorded && session.batch) return EXIT_KEYIN;
  for (SessionHook hook : hooks())
    if (hook(session, err) != 0) return EXIT_KEYIN;
  return EXIT_OK;
}

// The host's idle time: the due timers fire (the message pump) and what they queued runs.
void serviceHost() {
  mdlSystem_pumpMessages();
  keyinHost_processQueue();
}

// While a session runs, the dispatcher gives the host its idle time between key-ins, and a modal
// dialog between its steps (the commands of its buttons run while it is open).
struct IdleService {
  IdleService() {
    keyinHost_setIdleFunction(&serviceHost);
    dialogMgr_setModalIdleFunction(&serviceHost);
  }
  ~IdleService() {
    dialogMgr_setModalIdleFunction(nullptr);
    keyinHost_setIdleFunction(nullptr);
  }
};

// Waits until the standard input has something to read (or ends), servicing the host's timers
// as they fall due meanwhile. The input is unbuffered (console), so what poll sees is all there is.
void waitForInput() {
  for (;;) {
    serviceHost();
    const int ticks = timerHost_ticksToNextDue();
    const int timeout = ticks < 0 ? -1 : (ticks * 1000 + HOST_TICKS_PER_SECOND - 1) / HOST_TICKS_PER_SECOND;
    pollfd in{STDIN_FILENO, POLLIN, 0};
    const int ready = poll(&in, 1, timeout);
    if (ready > 0 || (ready < 0 && errno != EINTR)) return;
  }
}

#ifdef QV_HAVE_READLINE
// The line editor calls this while it waits for keys.
int readlineIdle() {
  serviceHost();
  return 0;
}
#endif

// One console line; false at the end of input.
bool readLine(std::string& line, std::ostream& out) {
#ifdef QV_HAVE_READLINE
  if (!consoleInput() && isatty(STDIN_FILENO)) {
    rl_event_hook = &readlineIdle;
    char* text = readline(kPrompt);
    rl_event_hook = nullptr;
    if (!text) return false;
    line = text;
    if (!line.empty()) add_history(text);
    free(text);
    return true;
  }
#endif
  std::istream& in = consoleInput() ? *consoleInput() : std::cin;
  out << kPrompt << std::flush;
  if (consoleInput())
    serviceHost();
  else
    waitForInput();
  return static_cast<bool>(std::getline(in, line));
}

// Reports go to the error stream; what the session's own key-ins print goes to the output.
struct Reporting {
  Reporting(std::ostream& out, std::ostream& err) {
    reportStream() = &err;
    keyinHost_setReporter(&reportLine);
    appHost_setReporter(&reportLine);
    setKeyinOutput(&out);
  }
  ~Reporting() {
    setKeyinOutput(nullptr);
    appHost_setReporter(nullptr);
    keyinHost_setReporter(nullptr);
    reportStream() = nullptr;
  }
};

}  // namespace

void addSessionHook(SessionHook hook) {
  if (hook) hooks().push_back(hook);
}

void setConsoleInput(std::istream* in) { consoleInput() = in; }

// The key-ins run since record `from` that the host only recorded, each named: the one typed or
// one that an application queued for it (a tool of the interactive host, a DOS command).
static void tellRecorded(int from, std::ostream& out) {
  KeyinRecord r{};
  for (int i = from; keyinHost_getRecord(i, &r); ++i)
    if (r.outcome == KEYIN_Recorded)
      out << "(recorded: \"" << rt::toUtf8(r.keyin ? r.keyin : u"") << "\": this host does not carry it out)\n";
}

int console(Args const& args, std::ostream& out, std::ostream& err) {
  if (args.size() > 1 || (!args.empty() && args[0][0] == '-')) {
    err << "usage: dgnhost console [DRAWING]\n";
    return EXIT_USAGE;
  }
  Session session;
  session.drawings = args;
  if (!args.empty() && !openDrawing(args[0], err)) return EXIT_INPUT;
  Reporting reporting(out, err);
  dlgHost_setMode(DLGHOST_MODE_CONSOLE);
  // On a terminal the line editor reads the key-ins and the dialogs read their steps from the
  // same input: unbuffered, a dialog takes only its own lines (a buffered read would swallow
  // the key-ins typed ahead, which the terminal hands over at once when it leaves raw mode).
  // Piped input is unbuffered too, so that waiting for the next line (poll) sees all there is
  // while the host's timers fire.
  if (!consoleInput()) std::setvbuf(stdin, nullptr, _IONBF, 0);
  int status = EXIT_OK;
  {
    Applications apps;
    IdleService idle;
    status = runHooks(session, err);
    std::string line;
    int failures = 0;
    while (status == EXIT_OK && readLine(line, out)) {
      const std::u16string keyin = rt::fromUtf8(line);
      if (keyin == u"exit" || keyin == u"quit") break;
      const int before = keyinHost_recordCount();
      const int outcome = keyinHost_run(keyin.c_str());
      if (outcome == KEYIN_Recorded) tellRecorded(before, out);
      if (outcome != KEYIN_Done && outcome != KEYIN_Recorded) ++failures;
    }
    if (status == EXIT_OK && failures) status = EXIT_KEYIN;
    if (status == EXIT_OK && apps.reportedErrors()) status = EXIT_APP;
  }
  mdlSystem_closeDesignFile();
  return status;
}

int batch(Args const& args, std::ostream& out, std::ostream& err) {
  Session session;
  session.batch = true;
  std::string script;
  std::vector<std::u16string> keyins;
  bool bad = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const bool hasValue = i + 1 < args.size();
    if ((args[i] == "-s" || args[i] == "--script") && hasValue && script.empty())
      script = args[++i];
    else if ((args[i] == "-k" || args[i] == "--keyin") && hasValue)
      keyins.push_back(rt::fromUtf8(args[++i]));
    else if ((args[i] == "-a" || args[i] == "--app") && hasValue)
      session.apps.push_back(args[++i]);
    else if (args[i] == "--app-arg" && hasValue)
      session.appArgs.push_back(args[++i]);
    else if (!args[i].empty() && args[i][0] == '-')
      bad = true;
    else
      session.drawings.push_back(args[i]);
  }
  if (bad || (script.empty() && keyins.empty())) {
    err << "usage: dgnhost batch -s SCRIPT [-k KEYIN]... [--app LIB]... [--app-arg ARG]... [DRAWING...]\n";
    return EXIT_USAGE;
  }
  Reporting reporting(out, err);
  dlgHost_setMode(DLGHOST_MODE_BATCH);
  Applications apps;
  IdleService idle;
  std::vector<std::string> runs = session.drawings;
  if (runs.empty()) runs.push_back({});
  bool hooksRun = false;
  int status = EXIT_OK;
  for (std::string const& drawing : runs) {
    if (!drawing.empty() && !openDrawing(drawing, err)) {
      status = EXIT_INPUT;
      continue;
    }
    if (!hooksRun) {
      hooksRun = true;
      if (int hookStatus = runHooks(session, err); hookStatus != EXIT_OK) return hookStatus;
    }
    bool failed = !script.empty() && keyinHost_runScript(rt::fromUtf8(script).c_str()) > KEYIN_Recorded;
    for (size_t k = 0; !failed && k < keyins.size(); ++k) failed = keyinHost_run(keyins[k].c_str()) > KEYIN_Recorded;
    if (failed) {
      if (!drawing.empty()) err << "dgnhost: the key-ins failed on \"" << drawing << "\"\n";
      if (status == EXIT_OK) status = EXIT_KEYIN;
    }
    if (!drawing.empty() && mdlSystem_closeDesignFile() != 0) {
      err << "dgnhost: cannot save \"" << drawing << "\"\n";
      status = EXIT_OUTPUT;
    }
  }
  appHost_unloadAll(SYSTEM_TERMINATED_EXIT);
  // An application that asked for an exit status of its own names the failure itself.
  if (status == EXIT_OK && apps.reportedErrors()) status = appHost_exitStatus() ? appHost_exitStatus() : EXIT_APP;
  return status;
}

}  // namespace dgnhostCli
