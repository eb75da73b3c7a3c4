// The dgnhost console and batch sessions: key-ins typed at the prompt, a batch script run on
// drawings that are saved afterwards, the exit status when a key-in fails, session hooks, and
// the real program run without a terminal.
#include "host/program/dgnhostSession.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlReference.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/dialogmgr/DialogScript.h"
#include "host/events/HostTimers.h"
#include "host/file/mdlSystemTicks.h"
#include "host/input/Keyins.h"
#include "host/params/ActiveParams.h"
#include "host/testing/DgnFixture.h"
#include "platform/rt_convert.h"

namespace {

struct Result {
  int code;
  std::string out, err;
};

Result run(dgnhostCli::Args args) {
  std::ostringstream out, err;
  int code = dgnhostCli::run(args, out, err);
  return {code, out.str(), err.str()};
}

class SessionTest : public ::testing::Test {
 protected:
  void TearDown() override {
    dgnhostCli::setConsoleInput(nullptr);
    dgnHost_resetSession();
  }
  std::string write(std::string const& name, std::string const& text) {
    std::string path = dgnTest::tempPath(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
};

int refCount(std::string const& drawing) {
  EXPECT_EQ(mdlSystem_newDesignFile(rt::fromUtf8(drawing).c_str()), 0);
  const int n = mdlRefFile_getCount(mdlModelRef_getActive());
  mdlSystem_closeDesignFile();
  return n;
}

TEST_F(SessionTest, TheConsoleRunsTypedKeyinsUntilExit) {
  std::istringstream in("ac=DOOR\n\nDOS \"x.bat\"\nfrobnicate\nexit\nac=NEVER\n");
  dgnhostCli::setConsoleInput(&in);
  Result r = run({"console"});
  EXPECT_EQ(r.code, dgnhostCli::EXIT_KEYIN) << "a key-in failed";
  EXPECT_NE(r.out.find("dgnhost> "), std::string::npos);
  EXPECT_NE(r.out.find("(recorded: \"DOS \"x.bat\"\": this host does not carry it out)"), std::string::npos)
      << "a recorded key-in is named: " << r.out;
  EXPECT_NE(r.err.find("frobnicate: unknown key-in"), std::string::npos) << r.err;
  WString cell;
  ActiveParams::GetValue(cell, ACTIVEPARAM_CELLNAME);
  EXPECT_EQ(cell.str(), u"DOOR") << "nothing after exit runs";
  EXPECT_EQ(run({"console", "a.dgn", "b.dgn"}).code, dgnhostCli::EXIT_USAGE);
}

// The session's own key-ins print to its output: help lists the key-ins below the words typed
// with their task, dialog list and dialog text the open dialogs, view text what a view shows
// (view png draws it).
TEST_F(SessionTest, TheConsoleListsKeyinsAndOpenDialogs) {
  std::istringstream in("help dialog\ndialog list\ndialog text\nhelp frobnicate\nview text\nview text 9\nview png\n"
                         "dialog drop 7\ndialog drop 9 a.dgn\nexit\n");
  dgnhostCli::setConsoleInput(&in);
  Result r = run({"console"});
  EXPECT_EQ(r.code, dgnhostCli::EXIT_KEYIN) << "help of unknown words and text of no dialog fail";
  for (const char* line : {"DIALOG PNG    DGNHOST\n", "DIALOG TEXT   DGNHOST\n", "DIALOG LIST   DGNHOST\n", "DIALOG QUEUE  DGNHOST\n"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
  EXPECT_NE(r.out.find("no dialog is open\n"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("dialog text: no dialog is open"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("help frobnicate: no key-in begins with \"frobnicate\""), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("view 0\n"), std::string::npos) << "the current view, no design open: " << r.out;
  EXPECT_NE(r.err.find("view text 9: usage: view text [N]"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("view png: usage: view png [N] FILE"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("dialog drop 7: usage: dialog drop ID FILE..."), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("dialog drop 9 a.dgn: no dialog of that id is open"), std::string::npos) << r.err;
}

TEST_F(SessionTest, BatchRunsTheScriptOnEachDrawingAndSavesIt) {
  const std::string ref = dgnTest::tempPath("ref.dgn"), a = dgnTest::tempPath("a.dgn"), b = dgnTest::tempPath("b.dgn");
  ASSERT_EQ(dgnTest::FileBuilder(u"ref.dgn").Write(ref), DGN_SUCCESS);
  ASSERT_EQ(dgnTest::FileBuilder(u"a.dgn").Write(a), DGN_SUCCESS);
  ASSERT_EQ(dgnTest::FileBuilder(u"b.dgn").Write(b), DGN_SUCCESS);
  const std::string script = write("attach.txt", "# attach the reference\nreference attach \"" + ref + "\"\nvba run Fix\n");
  Result r = run({"batch", "-s", script, a, b});
  EXPECT_EQ(r.code, dgnhostCli::EXIT_OK) << r.err;
  EXPECT_EQ(refCount(a), 1);
  EXPECT_EQ(refCount(b), 1);

  const std::string failing = write("fail.txt", "ac=X\nfrobnicate\nreference attach \"" + ref + "\"\n");
  r = run({"batch", "--script", failing, a});
  EXPECT_EQ(r.code, dgnhostCli::EXIT_KEYIN);
  EXPECT_NE(r.err.find(failing + ":2: frobnicate: unknown key-in"), std::string::npos) << r.err;
  EXPECT_EQ(refCount(a), 1) << "the script stopped at its failing line";

  EXPECT_EQ(run({"batch", "-s", script, dgnTest::tempPath("missing.dgn")}).code, dgnhostCli::EXIT_INPUT);
  EXPECT_EQ(run({"batch", a}).code, dgnhostCli::EXIT_USAGE) << "no script";
  EXPECT_EQ(run({"batch", "-k", "ac=Y"}).code, dgnhostCli::EXIT_OK) << "key-ins without a drawing";
}

// Key-ins of the tests: "test timer N" starts a one-shot timer of N ticks ("test repeat N" a
// repeating one), "test fired" notes how many timers have fired so far, "test modal" opens
// dialog 9005 modally and "test box" asks a Yes/No box, each noting the answer.
std::vector<int> gNoted;
int gFired = 0;
void fired(void*, int) { ++gFired; }
int startTimer(WCharCP unparsed, bool repeat) {
  return mdlSystem_setTimerFunction(nullptr, std::stoi(rt::toUtf8(unparsed)), &fired, nullptr, repeat) == 0 ? KEYIN_Done
                                                                                                           : KEYIN_Failed;
}
void addTestKeyins() {
  keyinHost_addHostKeyin("TEST TIMER", [](WCharCP u, CharCP*) { return startTimer(u, false); });
  keyinHost_addHostKeyin("TEST REPEAT", [](WCharCP u, CharCP*) { return startTimer(u, true); });
  keyinHost_addHostKeyin("TEST FIRED", [](WCharCP, CharCP*) {
    gNoted.push_back(gFired);
    return int(KEYIN_Done);
  });
  keyinHost_addHostKeyin("TEST MODAL", [](WCharCP, CharCP*) {
    int action = 0;
    gNoted.push_back(mdlDialog_openModal(&action, nullptr, 9005) == 0 ? action : -1);
    return int(KEYIN_Done);
  });
  keyinHost_addHostKeyin("TEST BOX", [](WCharCP, CharCP*) {
    gNoted.push_back(mdlDialog_openMessageBox(DIALOGID_MsgBoxYesNo, u"Sure?", MessageBoxIconType_Question));
    return int(KEYIN_Done);
  });
}

// The host's timers fire between the key-ins of a batch script (and of the console), and
// "timer wait" lets them run until none waits or its ticks have passed (the manual clock here,
// so the ticks are exact).
TEST_F(SessionTest, TimersFireBetweenKeyinsAndTimerWaitIdlesUntilNoneWaits) {
  mdlSystem_setManualTicks(true);
  addTestKeyins();
  gNoted.clear();
  gFired = 0;
  const std::string script = write("timers.txt",
                                   "test timer 0\ntest fired\ntest timer 30\ntest fired\ntimer wait\ntest fired\n"
                                   "test repeat 7\ntimer wait 20\ntest fired\ntimer wait x\n");
  Result r = run({"batch", "-s", script});
  mdlSystem_setManualTicks(false);
  EXPECT_EQ(r.code, dgnhostCli::EXIT_KEYIN) << "the last line is refused";
  // Due at once: fired before the next line. Due in 30 ticks: only once "timer wait" let them pass.
  // A repeating timer of 7 ticks: twice in 20 ticks, and it still waits.
  EXPECT_EQ(gNoted, (std::vector<int>{1, 1, 2, 4})) << r.err;
  EXPECT_NE(r.out.find("timer wait: no timer waits\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("timer wait: 1 timers still wait after 20 ticks\n"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("timer wait x: usage: timer wait [TICKS]"), std::string::npos) << r.err;
  timerHost_reset();

  // The console gives its idle time alike: the timer due at once has fired when the next line runs.
  gNoted.clear();
  gFired = 0;
  std::istringstream in("test timer 0\ntest fired\nexit\n");
  dgnhostCli::setConsoleInput(&in);
  addTestKeyins();
  r = run({"console"});
  EXPECT_EQ(r.code, dgnhostCli::EXIT_OK) << r.err;
  EXPECT_EQ(gNoted, (std::vector<int>{1}));
}

// Steps queued with "dialog queue" answer the modal dialogs and message boxes that later key-ins
// open, in order; without them a dialog takes its default. A line that does not read is refused.
TEST_F(SessionTest, DialogQueueAnswersTheModalDialogsOfLaterKeyins) {
  // Button 7's command notes whether dialog 9005 is still open when it runs.
  static MdlCommandNumber const rows[] = {
      {[](WCharCP) { gNoted.push_back(mdlDialog_find(9005, nullptr) ? 100 : 0); }, 0x0777020000000000}, {nullptr, 0}};
  ASSERT_EQ(mdlSystem_registerCommandNumbers(rows), 0);
  ASSERT_EQ(dialogMgr_registerDefinition(9005, R"({"title": "Ask", "extent": [0, 0, 200, 60], "items": [
      {"type": "pBtn", "id": 7, "label": "Note", "extent": [10, 30, 60, 14], "command": 537900879517319168},
      {"type": "pBtn", "id": 5, "label": "Yes", "extent": [10, 8, 60, 14], "action": "yes"},
      {"type": "pBtn", "id": -4, "label": "Cancel", "extent": [80, 8, 60, 14]}]})", nullptr), 0);
  addTestKeyins();
  gNoted.clear();
  const std::string script = write("answers.txt",
                                   "dialog queue dialog 9005\ndialog queue press pBtn 7\ndialog queue press pBtn 5\n"
                                   "dialog queue answer yes\ntest modal\ntest box\ntest modal\ntest box\n"
                                   "dialog queue frob 1\n");
  Result r = run({"batch", "-s", script});
  EXPECT_EQ(r.code, dgnhostCli::EXIT_KEYIN);
  // The button's command ran while its modal dialog was open; then the queued answers, then the
  // defaults.
  EXPECT_EQ(gNoted, (std::vector<int>{100, ACTIONBUTTON_YES, ACTIONBUTTON_YES, ACTIONBUTTON_CANCEL, ACTIONBUTTON_NO}));
  EXPECT_EQ(dialogMgr_pendingStepCount(), 0);
  EXPECT_NE(r.err.find("dialog queue frob 1: script line 1"), std::string::npos) << r.err;
  Result help = run({"--help"});
  EXPECT_NE(help.out.find("dialog queue LINE"), std::string::npos);
  EXPECT_NE(help.out.find("timer wait [TICKS]"), std::string::npos);
}

#ifdef QV_TEST_APP
// The real program: a console on a pipe fires a timer while it waits for the next line (the
// line comes two seconds after the timer of half a second was started), and a batch script
// gives its timers their time between lines and at "timer wait".
TEST_F(SessionTest, TheProgramFiresTimersWhileTheConsoleWaitsAndBetweenBatchLines) {
  const std::string trace = dgnTest::tempPath("timers-trace.txt");
  std::remove(trace.c_str());
  auto traced = [&] {
    std::ifstream in(trace);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const std::string load = "mdl load " QV_TEST_APP " trace=" + trace;
  const std::string console = "(printf '%s\\nqvtest timer 30\\n' '" + load + "'; sleep 2; printf 'qvtest echo later\\n') | "
                              "ASAN_OPTIONS=detect_leaks=0 '" QV_DGNHOST_PROGRAM "' console >/dev/null 2>&1";
  ASSERT_EQ(std::system(console.c_str()), 0);
  EXPECT_NE(traced().find("timer task=QVTESTAPP\necho later"), std::string::npos) << traced();

  std::remove(trace.c_str());
  const std::string script = write("timers-batch.txt", load + "\nqvtest timer 0\nqvtest echo next\nqvtest timer 30\n"
                                                             "timer wait\nqvtest echo done\n");
  const std::string batch = "ASAN_OPTIONS=detect_leaks=0 '" QV_DGNHOST_PROGRAM "' batch -s '" + script + "' </dev/null >/dev/null 2>&1";
  ASSERT_EQ(std::system(batch.c_str()), 0);
  const std::string t = traced();
  EXPECT_NE(t.find("timer task=QVTESTAPP\necho next"), std::string::npos) << t;
  EXPECT_NE(t.find("timer task=QVTESTAPP\necho done"), std::string::npos) << t;
}
#endif

// dialog do drives an open (modeless) dialog by one script step; a missing dialog, a missing
// step and a step a dialog cannot take fail with their reasons.
TEST_F(SessionTest, DialogDoAppliesAScriptStepToAnOpenDialog) {
  ASSERT_EQ(dialogMgr_registerDefinition(9001, R"({"title": "Note", "extent": [0, 0, 200, 60], "items": [
      {"type": "dTxt", "id": 1, "label": "Text:", "extent": [60, 8, 120, 12]}]})", nullptr), 0);
  ASSERT_NE(mdlDialog_open(nullptr, 9001), nullptr);
  std::istringstream in("dialog do 9001 type dTxt 1 \"hello there\"\ndialog text 9001\ndialog do 9002 ok\n"
                        "dialog do 9001\ndialog do x ok\ndialog do 9001 dialog 5\ndialog do 9001 press pBtn 77\nexit\n");
  dgnhostCli::setConsoleInput(&in);
  Result r = run({"console"});
  EXPECT_EQ(r.code, dgnhostCli::EXIT_KEYIN);
  EXPECT_NE(r.out.find("dTxt 1 \"Text:\" = \"hello there\""), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("dialog do 9002 ok: no dialog of that id is open"), std::string::npos) << r.err;
  for (const char* line : {"dialog do 9001: usage: dialog do ID STEP", "dialog do x ok: usage: dialog do ID STEP",
                           "dialog do 9001 dialog 5: the step cannot be applied to the dialog",
                           "dialog do 9001 press pBtn 77: the step cannot be applied to the dialog"})
    EXPECT_NE(r.err.find(line), std::string::npos) << line << "\n" << r.err;
}

int gPressedCommands = 0;

// A push button's command runs as a queued command of the task owning its dialog, as in a
// graphics session (it used to be only recorded).
TEST_F(SessionTest, APushButtonsCommandRunsInTheConsole) {
  static MdlCommandNumber const rows[] = {{[](WCharCP) { ++gPressedCommands; }, 0x0777010000000000}, {nullptr, 0}};
  ASSERT_EQ(mdlSystem_registerCommandNumbers(rows), 0);
  ASSERT_EQ(dialogMgr_registerDefinition(9003, R"({"title": "Run", "extent": [0, 0, 200, 60], "items": [
      {"type": "pBtn", "id": 5, "label": "Run", "extent": [10, 8, 60, 14], "command": 537899780005691392}]})",
                                         nullptr), 0);
  ASSERT_NE(mdlDialog_open(nullptr, 9003), nullptr);
  gPressedCommands = 0;
  std::istringstream in("dialog do 9003 press pBtn 5\ndialog do 9003 press pBtn 5\nexit\n");
  dgnhostCli::setConsoleInput(&in);
  Result r = run({"console"});
  EXPECT_EQ(r.code, dgnhostCli::EXIT_OK) << r.err;
  EXPECT_EQ(gPressedCommands, 2);
}

int gHookRuns = 0;

TEST_F(SessionTest, SessionHooksRunBeforeTheKeyinsAndCanEndTheSession) {
  dgnhostCli::addSessionHook([](dgnhostCli::Session const& s, std::ostream& err) {
    ++gHookRuns;
    if (s.batch && s.drawings.empty()) return 0;
    err << "hook refused\n";
    return 1;
  });
  EXPECT_EQ(run({"batch", "-k", "ac=Z"}).code, dgnhostCli::EXIT_OK);
  std::istringstream in("ac=Q\n");
  dgnhostCli::setConsoleInput(&in);
  Result r = run({"console"});
  EXPECT_EQ(r.code, dgnhostCli::EXIT_KEYIN);
  EXPECT_NE(r.err.find("hook refused"), std::string::npos);
  EXPECT_EQ(gHookRuns, 2);
  WString cell;
  ActiveParams::GetValue(cell, ACTIVEPARAM_CELLNAME);
  EXPECT_EQ(cell.str(), u"Z");
}

TEST_F(SessionTest, TheProgramRunsABatchScriptWithoutATerminal) {
  const std::string good = write("good.txt", "ac=A;co=3\n"), bad = write("bad.txt", "ac=A\n\nbogus key-in\n");
  auto exitOf = [](std::string const& script) {
    const std::string command = std::string("ASAN_OPTIONS=detect_leaks=0 '") + QV_DGNHOST_PROGRAM + "' batch -s '" + script +
                                "' </dev/null >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(exitOf(good), 0);
  EXPECT_EQ(exitOf(bad), 4);
  Result help = run({"--help"});
  EXPECT_NE(help.out.find("dgnhost console"), std::string::npos);
  EXPECT_NE(help.out.find("dgnhost batch -s SCRIPT"), std::string::npos);
}

}  // namespace
