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
#include "host/dialogmgr/DialogMgr.h"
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
  EXPECT_NE(r.out.find("(recorded"), std::string::npos) << r.out;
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
  std::istringstream in("help dialog\ndialog list\ndialog text\nhelp frobnicate\nview text\nview text 9\nview png\nexit\n");
  dgnhostCli::setConsoleInput(&in);
  Result r = run({"console"});
  EXPECT_EQ(r.code, dgnhostCli::EXIT_KEYIN) << "help of unknown words and text of no dialog fail";
  for (const char* line : {"DIALOG PNG   DGNHOST\n", "DIALOG TEXT  DGNHOST\n", "DIALOG LIST  DGNHOST\n"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
  EXPECT_NE(r.out.find("no dialog is open\n"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("dialog text: no dialog is open"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("help frobnicate: no key-in begins with \"frobnicate\""), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("view 0\n"), std::string::npos) << "the current view, no design open: " << r.out;
  EXPECT_NE(r.err.find("view text 9: usage: view text [N]"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("view png: usage: view png [N] FILE"), std::string::npos) << r.err;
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
