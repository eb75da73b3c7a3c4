// The dgnhost program's commands: import, info and dump on a fixture, and the exit codes of
// bad command lines and bad files.
#include "host/program/dgnhostCommands.h"
#include "host/program/dgnhostKeyins.h"
#include "host/host_version.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "host/testing/DgnFixture.h"

namespace {

using dgnhostCli::Args;

struct Result {
  int code;
  std::string out, err;
};

// Runs a command line in-process with fresh string streams, so that each result holds the output
// of that one call, with normal and error text kept apart.
Result run(Args args) {
  std::ostringstream out, err;
  int code = dgnhostCli::run(args, out, err);
  return {code, out.str(), err.str()};
}

TEST(DgnhostProgram, InfoDumpAndImportWorkTogether) {
  std::string dgn = dgnTest::tempPath("cli.dgn"), json = dgnTest::tempPath("cli.json"), back = dgnTest::tempPath("cli-back.dgn");
  dgnTest::FileBuilder fb(u"cli.dgn");
  LevelId walls = fb.Level(u"Walls");
  auto m = fb.Model();
  m.OnLevel(walls).Line({0, 0, 0}, {1, 0, 0});
  m.Line({1, 0, 0}, {1, 1, 0});
  m.Text(u"note", {0, 0, 0}, 1);
  ASSERT_EQ(fb.Write(dgn), DGN_SUCCESS);

  Result info = run({"info", dgn});
  EXPECT_EQ(info.code, 0) << info.err;
  EXPECT_NE(info.out.find("\"Default\" design, 3-D"), std::string::npos) << info.out;
  std::istringstream lines(info.out);
  std::string line, lineCount;
  // Finds the row of type 3 and keeps what follows its last blank, which is the live count as long
  // as no element of that type is deleted. The leading " 3 " ties the match to the type number,
  // not just to the word Line.
  while (std::getline(lines, line))
    if (line.find(" 3 Line ") != std::string::npos) lineCount = line.substr(line.find_last_of(' ') + 1);
  EXPECT_EQ(lineCount, "2") << info.out;
  EXPECT_NE(info.out.find("Walls"), std::string::npos);

  Result dump = run({"dump", dgn, "-o", json});
  // Asserted rather than expected, because the import below reads the file this dump writes.
  ASSERT_EQ(dump.code, 0) << dump.err;
  Result imported = run({"import", json, "-o", back});
  ASSERT_EQ(imported.code, 0) << imported.err;
  // Equal bytes mean that the JSON carried everything the file holds and that writing the same
  // content again gives the same file.
  EXPECT_EQ(dgnTest::readFileBytes(dgn), dgnTest::readFileBytes(back));

  Result toStdout = run({"dump", back});
  ASSERT_EQ(toStdout.code, 0);
  // One more than the two lines and the text added above: the model's element list has an entry
  // besides those three.
  EXPECT_EQ(nlohmann::json::parse(toStdout.out)["models"][0]["elements"].size(), 4u);
}

TEST(DgnhostProgram, ExitCodesTellWhatWentWrong) {
  std::string notDgn = dgnTest::tempPath("plain.txt");
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before a command reads it.
  std::ofstream(notDgn) << "not a design file";
  std::string badJson = dgnTest::tempPath("bad.json");
  // Cut off inside an array, so the parser fails although the file itself opens.
  std::ofstream(badJson) << "{ \"models\": [ ";
  std::string dgn = dgnTest::tempPath("exit.dgn");
  ASSERT_EQ(dgnTest::FileBuilder().Write(dgn), DGN_SUCCESS);
  // One command line with the exit code it must give and a piece of text its error output must
  // contain. The rows cover usage errors (1), unreadable input (2) and unwritable output (3).
  struct Case {
    Args args;
    int code;
    char const* errHas;
  } const cases[] = {
      {{}, 1, "usage"},
      {{"frobnicate"}, 1, "unknown command"},
      {{"info"}, 1, "usage: dgnhost info"},
      {{"import", badJson}, 1, "usage: dgnhost import"},
      {{"dump", dgn, "-o"}, 1, "usage: dgnhost dump"},
      {{"info", dgnTest::tempPath("missing.dgn")}, 2, "does not exist"},
      {{"info", notDgn}, 2, "not a design file"},
      {{"import", badJson, "-o", dgnTest::tempPath("x.dgn")}, 2, "not valid JSON"},
      {{"import", dgnTest::tempPath("missing.json"), "-o", dgnTest::tempPath("x.dgn")}, 2, "cannot open"},
      {{"dump", dgn, "-o", dgnTest::tempPath("no/such/dir/out.json")}, 3, "cannot write"},
  };
  for (auto const& c : cases) {
    Result r = run(c.args);
    // The first row has no arguments at all, so the failure message must not index into an empty
    // vector.
    EXPECT_EQ(r.code, c.code) << (c.args.empty() ? "" : c.args[0]) << ": " << r.err;
    EXPECT_NE(r.err.find(c.errHas), std::string::npos) << r.err;
  }
  Result help = run({"--help"});
  EXPECT_EQ(help.code, 0);
  for (char const* command : {"info", "dump", "import"}) EXPECT_NE(help.out.find(command), std::string::npos);
  // The console's own key-ins are listed too.
  for (dgnhostCli::ConsoleKeyin const& k : dgnhostCli::kConsoleKeyins)
    EXPECT_NE(help.out.find(std::string("  ") + k.usage + "\n"), std::string::npos) << k.usage;
  Result version = run({"--version"});
  EXPECT_EQ(version.code, 0);
  // Compares the whole output, so any extra text around the version would fail.
  EXPECT_EQ(version.out, std::string("dgnhost ") + dgnhost_versionString() + "\n");
}

}  // namespace
