// The application loader with the test application (testapp/): MdlMain with its arguments, task,
// resource file and version; its key-ins, callbacks and timers run with its task current; every
// way of unloading it with the reason its unload function receives; load failures; and the
// dgnhost program driving it from a batch script, with the exit status its errors give.
#include "host/app/AppLoader.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/app/AppTexts.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/events/HostEvents.h"
#include "host/input/Keyins.h"
#include "host/resource/ResourceFormat.h"
#include "host/system/HostTasks.h"
#include "host/testing/DgnFixture.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "host/system/StatusGuard.h"

using hostsys::kError;

namespace {

const std::u16string kApp = rt::fromUtf8(QV_TEST_APP);

std::vector<std::string> lines(std::string const& path) {
  std::vector<std::string> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

bool has(std::vector<std::string> const& trace, std::string const& line) {
  return std::find(trace.begin(), trace.end(), line) != trace.end();
}

class AppLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    appHost_setReporter(&collect);
    reports().clear();
  }
  void TearDown() override {
    appHost_setReporter(nullptr);
    dgnHost_resetSession();
  }
  static std::vector<std::string>& reports() {
    static std::vector<std::string> list;
    return list;
  }
  static void collect(CharCP line) { reports().push_back(line); }

  // Loads the test application with its trace file and the extra arguments.
  int load(std::vector<std::u16string> extra = {}, MdlDesc** app = nullptr, CharCP* why = nullptr) {
    std::vector<std::u16string> args{u"trace=" + rt::fromUtf8(trace)};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<WCharCP> argv;
    for (auto const& a : args) argv.push_back(a.c_str());
    return appHost_load(kApp.c_str(), argv.data(), static_cast<int>(argv.size()), false, app, why);
  }
  std::vector<std::string> traced() const { return lines(trace); }

  rt::testing::TempDir dir;
  std::string trace = dir.file("trace.txt");
};

TEST_F(AppLoaderTest, MdlMainRunsAsTheApplicationsTaskWithItsArgumentsResourcesAndVersion) {
  MdlDesc* app = nullptr;
  ASSERT_EQ(load({u"two words"}, &app), 0);
  ASSERT_NE(app, nullptr);
  const std::string path = std::filesystem::absolute(QV_TEST_APP).string();
  auto t = traced();
  ASSERT_GE(t.size(), 2u);
  EXPECT_EQ(t[0], "main argc=3 args=trace=" + trace + "|two words null-end=yes task=QVTESTAPP");
  EXPECT_EQ(t[1], "table loaded task=QVTESTAPP");  // from the resource file beside the library

  MdlAppInfo info{};
  ASSERT_EQ(mdlSystem_getMdlAppInfo(app, &info), 0);
  EXPECT_STREQ(info.taskId, "QVTESTAPP");
  EXPECT_EQ(rt::toUtf8(info.path), path);
  EXPECT_EQ(std::filesystem::path(rt::toUtf8(info.resourcePath)).filename(), "qvtestapp.rsc");
  EXPECT_TRUE(rscHost::isOpen(info.resourceFile));
  EXPECT_EQ(mdlSystem_findMdlDesc("QvTestApp"), app);
  EXPECT_EQ(mdlSystem_getCurrMdlDesc(), nullptr);  // the host runs the test
  EXPECT_STREQ(mdlSystem_getCurrTaskID(), "DGNHOST");
  VersionNumbers v{};
  ASSERT_EQ(mdlSystem_getMdlAppVersionNumber(app, &v), 0);
  EXPECT_EQ(v.generation * 1000 + v.major * 100 + v.minor * 10 + v.build, 1234);

  // Its key-ins, timers and handlers run with its task current.
  EXPECT_EQ(keyinHost_run(u"qvtest echo hello there"), KEYIN_Done);
  EXPECT_EQ(keyinHost_run(u"qvtest timer 1; qvtest pump 2"), KEYIN_Done);
  t = traced();
  EXPECT_TRUE(has(t, "echo hello there task=QVTESTAPP"));
  EXPECT_TRUE(has(t, "timer task=QVTESTAPP"));

  // Its dialog, from its resource file, bound to the variable it published.
  EXPECT_EQ(keyinHost_run(u"qvtest dialog"), KEYIN_Done);
  EXPECT_NE(mdlDialog_find(7001, nullptr), nullptr);
  ValueDescr value{};
  EXPECT_EQ(mdlCExpression_getValue(&value, "qvtestToggle", nullptr), 0);

  // Unloading: the unload function with the reason, then everything of the task is gone.
  EXPECT_EQ(keyinHost_run(u"mdl unload qvtestapp"), KEYIN_Done);
  EXPECT_EQ(mdlDialog_find(7001, nullptr), nullptr);
  EXPECT_NE(mdlCExpression_getValue(&value, "qvtestToggle", nullptr), 0);
  EXPECT_EQ(traced().back(), "dialog destroy task=QVTESTAPP");
  EXPECT_TRUE(has(traced(), "unload 1 task=QVTESTAPP"));
  EXPECT_EQ(appHost_loadedCount(), 0);
  EXPECT_EQ(mdlSystem_findMdlDesc("QVTESTAPP"), nullptr);
  EXPECT_EQ(hostTask_find("QVTESTAPP"), -1);
  EXPECT_FALSE(rscHost::isOpen(info.resourceFile));
  EXPECT_EQ(mdlSystem_getMdlAppInfo(app, &info), kError);
  EXPECT_EQ(keyinHost_run(u"qvtest echo after"), KEYIN_Unknown);
  // It loads again, as a new task.
  EXPECT_EQ(load(), 0);
  EXPECT_EQ(appHost_loadedCount(), 1);
}

TEST_F(AppLoaderTest, EveryWayOfUnloadingGivesTheUnloadFunctionItsReason) {
  struct Case {
    char const* how;
    void (*unload)();
    int reason;
    int errors;  // errors the application reported on the way
  };
  const Case cases[] = {
      {"the key-in", [] { keyinHost_run(u"mdl unload QVTESTAPP"); }, SYSTEM_TERMINATED_COMMAND, 0},
      {"the unload command queued for its task",
       [] {
         mdlDialog_cmdNumberQueue(0, APPHOST_UnloadCommand, "QVTESTAPP", 1);
         keyinHost_processQueue();
       },
       SYSTEM_TERMINATED_COMMAND, 0},
      {"the application ending itself", [] { keyinHost_run(u"qvtest exit"); }, SYSTEM_TERMINATED_BY_APP, 0},
      {"the application ending with a status", [] { keyinHost_run(u"qvtest exit 7"); }, SYSTEM_TERMINATED_BY_APP, 1},
      {"the host ending", [] { appHost_unloadAll(SYSTEM_TERMINATED_EXIT); }, SYSTEM_TERMINATED_EXIT, 0},
      // Its own handler types the unload: the handler goes on running once its task is gone.
      {"its own handler", [] { keyinHost_run(u"qvtest reload"); }, SYSTEM_TERMINATED_COMMAND, 0},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.how);
    std::filesystem::remove(trace);
    const int errorsBefore = appHost_errorCount();
    ASSERT_EQ(load(), 0);
    c.unload();
    auto t = traced();
    EXPECT_TRUE(has(t, "unload " + std::to_string(c.reason) + " task=QVTESTAPP"));
    EXPECT_EQ(std::count_if(t.begin(), t.end(), [](auto const& l) { return l.rfind("unload", 0) == 0; }), 1);
    EXPECT_EQ(appHost_loadedCount(), 0);
    EXPECT_EQ(appHost_errorCount() - errorsBefore, c.errors);
    if (std::string(c.how) == "its own handler") {
      EXPECT_EQ(t.back(), "still running task=DGNHOST");
    }
  }
  // A task removed behind the loader's back takes the application with it, without its unload.
  std::filesystem::remove(trace);
  ASSERT_EQ(load(), 0);
  ASSERT_EQ(hostTask_remove(hostTask_find("QVTESTAPP")), 0);
  EXPECT_EQ(appHost_loadedCount(), 0);
  EXPECT_EQ(mdlSystem_findMdlDesc("QVTESTAPP"), nullptr);
  EXPECT_FALSE(has(traced(), "unload 1 task=QVTESTAPP"));
  EXPECT_EQ(load(), 0);

  // The unload command with no application's task current names nobody.
  mdlDialog_cmdNumberQueue(0, APPHOST_UnloadCommand, nullptr, 1);
  keyinHost_processQueue();
  EXPECT_EQ(reports().back(), appText::kUnloadHost);
}

TEST_F(AppLoaderTest, WhatMdlMainDoesDecidesWhetherTheApplicationStaysLoaded) {
  struct Case {
    char16_t const* arg;
    int status;
    int loadedAfterQueue;
    char const* unloadLine;  // null: not unloaded
  };
  const Case cases[] = {
      {u"fail", 0, 1, nullptr},                         // reports an error and stays
      {u"exit", 0, 0, "unload 3 task=QVTESTAPP"},       // asks for its unload: it runs from the queue
      {u"throw", kError, 0, "unload 4 task=QVTESTAPP"},  // unloaded at once as failed
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(rt::toUtf8(c.arg));
    std::filesystem::remove(trace);
    const int errorsBefore = appHost_errorCount();
    CharCP why = nullptr;
    EXPECT_EQ(load({c.arg}, nullptr, &why), c.status);
    keyinHost_processQueue();
    EXPECT_EQ(appHost_loadedCount(), c.loadedAfterQueue);
    auto t = traced();
    if (c.unloadLine) {
      EXPECT_EQ(t.back(), c.unloadLine);
    } else {
      EXPECT_EQ(t.back().rfind("unload", 0), std::string::npos);
    }
    EXPECT_EQ(appHost_errorCount() - errorsBefore, c.status == 0 && c.unloadLine ? 0 : 1);
    if (c.status) {
      EXPECT_NE(std::string(why).find("MdlMain failed (asked to throw)"), std::string::npos);
    }
    appHost_unloadAll(SYSTEM_TERMINATED_EXIT);
  }
}

TEST_F(AppLoaderTest, NamesAreFoundInTheSearchPathAndBadLoadsAreRefusedWithTheirReason) {
  const std::u16string folder = rt::fromUtf8(std::filesystem::path(QV_TEST_APP).parent_path().string());
  ASSERT_EQ(mdlSystem_defineCfgVar(appText::kSearchPathVar, (u"/nonexistent;" + folder).c_str(),
                                   ConfigurationVariableLevel::User),
            0);
  for (char16_t const* name : {u"qvtestapp", u"libqvtestapp", u"libqvtestapp.so"}) {
    SCOPED_TRACE(rt::toUtf8(name));
    EXPECT_EQ(appHost_load(name, nullptr, 0, false, nullptr, nullptr), 0);
    EXPECT_EQ(mdlSystem_findMdlDesc("qvtestapp") != nullptr, true);
    appHost_unloadAll(SYSTEM_TERMINATED_EXIT);
  }

  std::ofstream(dir.file("libbroken.so")) << "not a library";
  ASSERT_EQ(load(), 0);
  struct Case {
    std::u16string name;
    std::string why;
  };
  const Case cases[] = {
      {u"", appText::kNoName},
      {u"nothing-here", "cannot find the application \"nothing-here\" (looked in MS_MDL: \"/nonexistent;"},
      {rt::fromUtf8(dir.file("libbroken.so")), "cannot load \"" + dir.file("libbroken.so") + "\": "},
      {rt::fromUtf8(QV_PLATFORM_LIBRARY), "\" is not an application: it has no MdlMain"},
      {rt::fromUtf8(QV_DGNHOST_LIBRARY), "its task name DGNHOST is the host's own"},
      {kApp, "the application QVTESTAPP is loaded already"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.why);
    CharCP why = nullptr;
    EXPECT_EQ(appHost_load(c.name.c_str(), nullptr, 0, false, nullptr, &why), kError);
    EXPECT_NE(std::string(why).find(c.why), std::string::npos) << why;
    EXPECT_EQ(appHost_loadedCount(), 1);
  }
  // The key-ins report the same, and what they cannot unload.
  EXPECT_EQ(keyinHost_run(u"mdl load nothing-here"), KEYIN_Failed);
  EXPECT_EQ(keyinHost_run(u"mdl unload nothing-here"), KEYIN_Failed);
  EXPECT_EQ(keyinHost_run(u"mdl load \"unclosed"), KEYIN_Failed);
  KeyinRecord r{};
  ASSERT_TRUE(keyinHost_getRecord(keyinHost_recordCount() - 2, &r));
  EXPECT_STREQ(r.message, "no application named \"nothing-here\" is loaded");
  EXPECT_EQ(appHost_loadedCount(), 1);
}

// The dgnhost program, run as a process: the test application loaded at the batch start, driven
// by a key-in script over a drawing, unloaded by the script or at the end.
class AppProgramTest : public ::testing::Test {
 protected:
  int run(std::string const& args, std::string const& env = {}, std::string const& command = "batch",
          std::string const& input = "/dev/null") {
    const std::string line = "ASAN_OPTIONS=detect_leaks=0 " + env + " '" + QV_DGNHOST_PROGRAM + "' " + command + " " +
                             args + " <'" + input + "' >'" + dir.file("out.txt") + "' 2>'" + dir.file("err.txt") + "'";
    const int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string script(std::string const& text) {
    const std::string path = dir.file("script.txt");
    std::ofstream(path) << text;
    return path;
  }
  std::string err() const {
    std::ifstream in(dir.file("err.txt"));
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  rt::testing::TempDir dir;
  std::string trace = dir.file("trace.txt");
  std::string appArgs = std::string("--app '") + QV_TEST_APP + "' --app-arg 'trace=" + trace + "'";
};

TEST_F(AppProgramTest, ABatchScriptDrivesTheApplicationAndItsErrorsSetTheExitStatus) {
  dgnTest::FileBuilder fb(u"plan.dgn");
  const std::string drawing = dir.file("plan.dgn");
  ASSERT_EQ(fb.Write(drawing), 0);

  // A clean run: loaded with MS_INITAPPS after the drawing opened, unloaded as the host exits
  // after the drawing closed.
  EXPECT_EQ(run(appArgs + " -s '" + script("qvtest echo from the script\n") + "' '" + drawing + "'"), 0) << err();
  auto t = lines(trace);
  ASSERT_EQ(t.size(), 5u) << err();
  EXPECT_EQ(t[0], "main argc=3 args=MS_INITAPPS|trace=" + trace + " null-end=yes task=QVTESTAPP");
  EXPECT_EQ(t[1], "table loaded task=QVTESTAPP");
  EXPECT_EQ(t[2], "echo from the script task=QVTESTAPP");
  EXPECT_EQ(t[3], "newdgn 0 task=QVTESTAPP");
  EXPECT_EQ(t[4], "unload 2 task=QVTESTAPP");

  // An error the application reports gives exit status 5 and is reported; the script goes on.
  std::filesystem::remove(trace);
  EXPECT_EQ(
      run(appArgs + " -s '" + script("qvtest fail the check broke\nqvtest echo on\nmdl unload qvtestapp\n") + "'"), 5);
  EXPECT_NE(err().find("dgnhost: QVTESTAPP: the check broke"), std::string::npos) << err();
  t = lines(trace);
  ASSERT_FALSE(t.empty());
  EXPECT_TRUE(has(t, "echo on task=QVTESTAPP"));
  EXPECT_EQ(t.back(), "unload 1 task=QVTESTAPP");

  // A key-in that fails gives 4 (and wins over a later application error); so does an application
  // that does not load.
  EXPECT_EQ(run(appArgs + " -s '" + script("qvtest nonsense\nqvtest fail later\n") + "'"), 4);
  EXPECT_EQ(run("--app '" + dir.file("missing.so") + "' -s '" + script("qvtest echo x\n") + "'"), 4);
  EXPECT_NE(err().find("cannot find the application"), std::string::npos) << err();

  // Applications of MS_INITAPPS load first, and "mdl load" finds one in MS_MDL.
  std::filesystem::remove(trace);
  const std::string folder = std::filesystem::path(QV_TEST_APP).parent_path().string();
  EXPECT_EQ(run("-s '" + script("mdl unload qvtestapp\nmdl load qvtestapp again \"trace=" + trace + "\"\n") + "'",
                "MS_INITAPPS='" + std::string(QV_TEST_APP) + "' MS_MDL='" + folder + "'"),
            0)
      << err();
  t = lines(trace);
  ASSERT_FALSE(t.empty()) << err();
  EXPECT_EQ(t.front(), "main argc=3 args=again|trace=" + trace + " null-end=yes task=QVTESTAPP");
  EXPECT_EQ(t.back(), "unload 2 task=QVTESTAPP");

  // The application's dialog comes from its resource file, its hooks run as its task, its picture
  // is written by the dgnhost key-in, and the unload closes it while the application's code is
  // still there.
  std::filesystem::remove(trace);
  const std::string png = dir.file("dialog.png");
  EXPECT_EQ(
      run(appArgs + " -s '" + script("qvtest dialog\ndialog png 7001 \"" + png + "\"\nmdl unload qvtestapp\n") + "'"),
      0)
      << err();
  t = lines(trace);
  const std::vector<std::string> dialogLines(t.begin() + 2, t.end());
  EXPECT_EQ(dialogLines, (std::vector<std::string>{"dialog create task=QVTESTAPP", "toggle create task=QVTESTAPP",
                                                   "opened yes task=QVTESTAPP", "unload 1 task=QVTESTAPP",
                                                   "dialog destroy task=QVTESTAPP"}));
  std::ifstream picture(png, std::ios::binary);
  const std::string bytes(std::istreambuf_iterator<char>(picture), {});
  EXPECT_GT(bytes.size(), 100u);
  EXPECT_EQ(bytes.substr(0, 4), "\x89PNG");
  EXPECT_EQ(run(appArgs + " -k 'qvtest dialog' -k 'dialog png 7002 x.png'"), 4);
  EXPECT_NE(err().find("dialog png 7002 x.png: no dialog of that id is open"), std::string::npos) << err();

  // The console loads the applications of MS_MDLAPPS (no "MS_INITAPPS") and unloads them at exit.
  std::filesystem::remove(trace);
  const std::string startup = "MS_MDLAPPS='" + std::string(QV_TEST_APP) + "' MS_MDL='" + folder + "'";
  EXPECT_EQ(run("", startup, "console", script("mdl unload qvtestapp\nexit\n")), 0) << err();  // it was loaded
  const std::string withTrace = script("mdl unload qvtestapp\nmdl load qvtestapp \"trace=" + trace +
                                       "\"\nqvtest echo typed\nqvtest fail at the console\nexit\n");
  EXPECT_EQ(run("", startup, "console", withTrace), 5) << err();
  t = lines(trace);
  EXPECT_EQ(t, (std::vector<std::string>{"main argc=2 args=trace=" + trace + " null-end=yes task=QVTESTAPP",
                                         "table loaded task=QVTESTAPP", "echo typed task=QVTESTAPP",
                                         "unload 2 task=QVTESTAPP"}));

  const std::string help = "'" + std::string(QV_DGNHOST_PROGRAM) + "' --help >'" + dir.file("help.txt") + "'";
  ASSERT_EQ(std::system(help.c_str()), 0);
  std::ifstream in(dir.file("help.txt"));
  const std::string text(std::istreambuf_iterator<char>(in), {});
  for (char const* part : {"[--app LIB]... [--app-arg ARG]...", "mdl load NAME|PATH [ARGS]", "MS_MDLAPPS", "dialog png",
                           "5 an application reported an error"})
    EXPECT_NE(text.find(part), std::string::npos) << part;
}

}  // namespace
