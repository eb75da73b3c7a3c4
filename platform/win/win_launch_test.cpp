// Command-line splitting and quoting, and program start with argument vectors.
#include "platform/win/win_launch.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/win/win_error.h"
#include "platform/win/win_test_support.h"

namespace {

// Checks command-line splitting and quoting against each other, then starts real programs and
// judges them by their return values, exit codes and the files they leave behind. The splitting
// cases go through one helper that copies the returned vector and frees it. The launch cases share
// a fixture whose shell script writes its folder and arguments to the file named by its first
// argument. Some cases change environment variables or the current folder, which belong to the
// whole process, and restore or clear them at their end, so the cases cannot run side by side in
// one process.
std::vector<std::u16string> split(const char16_t* line) {
  int count = -1;
  char16_t** argv = win_commandLineToArgv(line, &count);
  std::vector<std::u16string> out;
  for (int i = 0; argv && i < count; ++i) out.push_back(argv[i]);
  // The vector has to end in a null right after the last argument: for a line of three arguments
  // argv[3] is null.
  EXPECT_TRUE(!argv || argv[count] == nullptr);
  win_freeArgv(argv);
  return out;
}

// Quotes may open and close in the middle of an argument, so x"y z"w is the single argument xy zw.
// An empty line gives no arguments here, whereas CommandLineToArgvW gives the program's own path
// for it.
TEST(CommandLine, SplitsByTheWindowsRules) {
  using V = std::vector<std::u16string>;
  struct Row {
    const char16_t* line;
    V args;
  } rows[] = {
      {u"a b\tc", {u"a", u"b", u"c"}},
      {u"  \"a b\"  c ", {u"a b", u"c"}},
      {u"\"C:\\Program Files\\x.exe\" /K", {u"C:\\Program Files\\x.exe", u"/K"}},
      {u"a\\\\b", {u"a\\\\b"}},            // backslashes not before a quote are literal
      {u"a\\\"b", {u"a\"b"}},             // 2n+1 backslashes: n and a literal quote
      {u"\"a\\\\\" b", {u"a\\", u"b"}},    // 2n backslashes: n, the quote groups
      {u"\"say \"\"hi\"\"\"", {u"say \"hi\""}},  // a doubled quote inside a group
      {u"x\"y z\"w", {u"xy zw"}},
      {u"", {}},
  };
  for (const Row& r : rows) EXPECT_EQ(r.args, split(r.line)) << wintest::u8(r.line);
  EXPECT_EQ(nullptr, win_commandLineToArgv(nullptr, nullptr));
}

TEST(CommandLine, QuotedArgumentsSplitBackUnchanged) {
  // The hard inputs are the empty text, which would vanish without a pair of quotes, and the
  // folder with a blank and a final backslash, which must be doubled or it would turn the closing
  // quote into a literal one.
  for (const char16_t* arg : {u"plain", u"two words", u"ends\\", u"in \"quotes\"", u"a\\\\\"b", u"",
                              u"dir with space\\", u"tab\there"}) {
    size_t need = win_quoteArgument(arg, nullptr, 0);
    // The measured length leaves out the terminator, so the buffer gets one unit more and is cut
    // back to the text afterwards.
    std::u16string q(need + 1, u'\0');
    ASSERT_EQ(need, win_quoteArgument(arg, q.data(), q.size()));
    q.resize(need);
    EXPECT_EQ(std::vector<std::u16string>{arg}, split(q.c_str())) << wintest::u8(q.c_str());
  }
  char16_t buf[8];
  EXPECT_EQ(u"plain", std::u16string(buf, win_quoteArgument(u"plain", buf, 8)));
}

class Launch : public ::testing::Test {
 protected:
  void SetUp() override {
    // A program that records its arguments and folder, then exits with the code it is given.
    script = dir / "record.sh";
    wintest::writeFile(script,
                       "#!/bin/sh\n"
                       "out=\"$1\"; shift\n"
                       "pwd > \"$out\"\n"
                       "for a in \"$@\"; do printf '[%s]\\n' \"$a\" >> \"$out\"; done\n"
                       "exit ${QV_EXIT:-0}\n");
    // Without the execute bit the script would count as a document and go to the opener instead of
    // being started.
    chmod(script.c_str(), 0755);
  }
  int run(const std::vector<std::u16string>& args, int flags, int* code,
          const char16_t* workDir = nullptr) {
    std::vector<const char16_t*> argv;
    // The vector borrows the strings' storage, which stays valid because args outlives the call.
    for (const auto& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    std::u16string prog = rt::fromUtf8(script);
    return win_launchProgram(prog.c_str(), argv.data(), workDir, flags, code);
  }
  wintest::TempDir dir;
  std::string script;
};

TEST_F(Launch, ArgumentsReachTheProgramAsGivenNoShellReadsThem) {
  int code = -1;
  std::u16string out = rt::fromUtf8(dir / "out.txt");
  // The script takes the output file off its arguments first, so the expected text holds only the
  // other four, after the folder that pwd reports.
  ASSERT_EQ(0, run({out, u"two words", u"$(id); rm -rf x", u"\"q\"", u"*"}, WIN_LAUNCH_WAIT, &code,
                   dir.win().c_str()));
  EXPECT_EQ(0, code);
  EXPECT_EQ(dir.path() + "\n[two words]\n[$(id); rm -rf x]\n[\"q\"]\n[*]\n", wintest::readFile(dir / "out.txt"));
}

TEST_F(Launch, WaitReportsExitCodesAndSignals) {
  int code = -1;
  setenv("QV_EXIT", "7", 1);
  ASSERT_EQ(0, run({rt::fromUtf8(dir / "o1")}, WIN_LAUNCH_WAIT, &code));
  EXPECT_EQ(7, code);
  unsetenv("QV_EXIT");
  // $$ is the shell's own process number, so the shell ends itself by signal 9 and the reported
  // code is 137.
  const char16_t* killSelf[] = {u"-c", u"kill -9 $$", nullptr};
  ASSERT_EQ(0, win_launchProgram(u"/bin/sh", killSelf, nullptr, WIN_LAUNCH_WAIT, &code));
  EXPECT_EQ(128 + 9, code);
}

TEST_F(Launch, WithoutWaitTheProgramRunsOn) {
  std::string marker = dir / "late";
  const char16_t* args[] = {u"-c", nullptr, nullptr};
  std::u16string cmd = rt::fromUtf8("sleep 0.2; touch '" + marker + "'");
  args[1] = cmd.c_str();
  ASSERT_EQ(0, win_launchProgram(u"sh", args, nullptr, 0, nullptr));
  // The program sleeps first, so a missing marker shows that the call came back before the program
  // ended.
  EXPECT_FALSE(std::filesystem::exists(marker));
  // Polls for at most 100 times 20 ms, two seconds, and stops as soon as the marker appears.
  for (int i = 0; i < 100 && !std::filesystem::exists(marker); ++i) usleep(20000);
  EXPECT_TRUE(std::filesystem::exists(marker));
}

TEST_F(Launch, BareNamesNeverComeFromTheCurrentFolder) {
  wintest::writeFile(dir / "qvhelper", "#!/bin/sh\nexit 0\n");
  chmod((dir / "qvhelper").c_str(), 0755);
  char old[4096];
  ASSERT_NE(nullptr, getcwd(old, sizeof old));
  // The current folder now holds an executable qvhelper, so a search that honoured the empty or
  // the "." entry would find it.
  ASSERT_EQ(0, chdir(dir.path().c_str()));
  std::string savedPath = getenv("PATH") ? getenv("PATH") : "";
  setenv("PATH", ":.:/usr/bin:/bin", 1);  // empty and relative entries are not searched
  EXPECT_EQ(WIN_ERROR_FILE_NOT_FOUND, win_launchProgram(u"qvhelper", nullptr, nullptr, WIN_LAUNCH_WAIT, nullptr));
  int code = -1;
  EXPECT_EQ(0, win_launchProgram(u"true", nullptr, nullptr, WIN_LAUNCH_WAIT, &code));
  EXPECT_EQ(0, code);
  setenv("PATH", savedPath.c_str(), 1);
  ASSERT_EQ(0, chdir(old));
}

TEST_F(Launch, DocumentsGoToTheOpener) {
  // Written without an execute bit, which makes it a document.
  wintest::writeFile(dir / "report.html", "<p>");
  std::string opener = dir / "opener.sh";
  wintest::writeFile(opener, "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" + dir / "opened" + "\"\n");
  chmod(opener.c_str(), 0755);
  setenv("WIN_SHELL_OPEN", opener.c_str(), 1);
  int code = -1;
  const char16_t* ignored[] = {u"--extra", nullptr};
  ASSERT_EQ(0, win_launchProgram(dir.win("report.html").c_str(), ignored, nullptr, WIN_LAUNCH_WAIT, &code));
  // The opener records its argument count and first argument: the 1 shows that --extra was
  // dropped.
  EXPECT_EQ("1|" + dir / "report.html", wintest::readFile(dir / "opened"));
  setenv("WIN_SHELL_OPEN", "/no/such/opener", 1);
  EXPECT_EQ(WIN_ERROR_NO_ASSOCIATION, win_launchProgram(dir.win("report.html").c_str(), nullptr, nullptr, 0, nullptr));
  unsetenv("WIN_SHELL_OPEN");
}

TEST_F(Launch, MissingProgramsAndBadArguments) {
  EXPECT_EQ(WIN_ERROR_FILE_NOT_FOUND, win_launchProgram(dir.win("none.exe").c_str(), nullptr, nullptr, 0, nullptr));
  EXPECT_EQ(WIN_ERROR_FILE_NOT_FOUND, win_launchProgram(u"qv-no-such-program", nullptr, nullptr, 0, nullptr));
  EXPECT_EQ(WIN_ERROR_INVALID_PARAMETER, win_launchProgram(nullptr, nullptr, nullptr, 0, nullptr));
  EXPECT_EQ(WIN_ERROR_INVALID_PARAMETER, win_launchProgram(u"", nullptr, nullptr, 0, nullptr));
}

}  // namespace
