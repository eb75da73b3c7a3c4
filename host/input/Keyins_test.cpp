// The key-in dispatcher: words to command numbers and handlers with the rest of the text, the
// command queue's order and its task routing, host key-ins, scripts with their line numbers,
// keystroke messages and the removal of a task.
#include "host/input/Keyins.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlReference.h"
#include "host/events/HostEvents.h"
#include "host/input/CommandTable.h"
#include "host/input/KeyinTexts.h"
#include "host/params/ActiveParams.h"
#include "host/resource/ResourceFile.h"
#include "host/system/HostTasks.h"
#include "host/testing/DgnFixture.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "host/system/StatusGuard.h"

using hostsys::kError;

namespace {

// What the handlers saw, in order: "<handler>(<rest>)".
std::vector<std::string> gCalls;
std::vector<std::string> gReports;

void note(char const* name, WCharCP rest) { gCalls.push_back(std::string(name) + "(" + rt::toUtf8(rest) + ")"); }
void users(WCharCP rest) { note("users", rest); }
void connect(WCharCP rest) { note("connect", rest); }
void report(WCharCP rest) { note("report", rest); }
void generate(WCharCP rest) { note("generate", rest); }
void otherApp(WCharCP rest) { note("other", rest); }

constexpr uint64_t kUsers = 0x0314050000000000, kConnect = 0x0314010000000000, kReport = 0x0316000000000000,
                   kGenerate = 0x0316010000000000;

cmdTable::Table quorvexTable() {
  return {"QUORVEX",
          {{"QUORVEX",
            3,
            {{"DATABASE", 0x14, {{"USERS", 5, {}}, {"CONNECT", 1, {}}}}, {"REPORT", 0x16, {{"GENERATE", 1, {}}}}}}}};
}

class KeyinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gCalls.clear();
    gReports.clear();
    keyinHost_setReporter([](CharCP line) { gReports.push_back(line); });
  }
  void TearDown() override {
    dgnHost_resetSession();
    keyinHost_setReporter(nullptr);
  }
  // A resource file holding the table, opened, and the table loaded for the current task.
  void loadTable(cmdTable::Table const& table, std::string const& file = "cmd.rsc") {
    const std::u16string path = rt::fromUtf8(dir_.file(file));
    ASSERT_EQ(mdlResource_createFile(path.c_str()), 0);
    RscFileHandle h = nullptr;
    ASSERT_EQ(mdlResource_openFile(&h, path.c_str(), RSC_READWRITE), 0);
    std::vector<uint8_t> bytes = cmdTable::encode(table);
    ASSERT_EQ(mdlResource_add(h, RTYPE_Intg, 1, "x", 2), 0) << "other resources do not disturb";
    ASSERT_EQ(mdlResource_add(h, RTYPE_CommandTable, 7, bytes.data(), uint32_t(bytes.size())), 0);
    ASSERT_EQ(mdlParse_loadCommandTable(nullptr, table.name.c_str()), 0);
  }
  void registerQuorvex() {
    static MdlCommandNumber const rows[] = {
        {users, kUsers}, {connect, kConnect}, {report, kReport}, {generate, kGenerate}, {nullptr, 0}, {otherApp, 0x0399000000000000}};
    ASSERT_EQ(mdlSystem_registerCommandNumbers(rows), 0);
  }
  KeyinRecord last() {
    KeyinRecord r{};
    keyinHost_getRecord(keyinHost_recordCount() - 1, &r);
    return r;
  }
  std::string script(std::string const& name, std::string const& text) {
    std::ofstream(dir_.file(name), std::ios::binary) << text;
    return dir_.file(name);
  }
  rt::testing::TempDir dir_;
};

TEST_F(KeyinTest, WordsMakeTheNumberAndTheHandlerGetsTheRest) {
  loadTable(quorvexTable());
  registerQuorvex();
  struct Case {
    char16_t const* keyin;
    int outcome;
    uint64_t number;
    char const* call;  // "" when no handler runs
  } const cases[] = {
      {u"QUORVEX DATABASE USERS", KEYIN_Done, kUsers, "users()"},
      {u"  quorvex   Database users   two  words ", KEYIN_Done, kUsers, "users(two  words)"},
      {u"QUORVEX REPORT c:\\x y.dgn", KEYIN_Done, kReport, "report(c:\\x y.dgn)"},
      {u"QUORVEX REPORT GENERATE", KEYIN_Done, kGenerate, "generate()"},
      {u"QUORVEX REPORT GENERATEX", KEYIN_Done, kReport, "report(GENERATEX)"},
      {u"QUORVEX REPORT Grüße", KEYIN_Done, kReport, "report(Grüße)"},
      {u"\"QUORVEX REPORT a;b\"", KEYIN_Done, kReport, "report(a;b)"},
      {u"QUORVEX DATABASE", KEYIN_Failed, 0x0314000000000000, ""},
      {u"QUORVEXX DATABASE", KEYIN_Unknown, 0, ""},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(rt::toUtf8(c.keyin));
    gCalls.clear();
    EXPECT_EQ(keyinHost_run(c.keyin), c.outcome);
    EXPECT_EQ(last().commandNumber, c.number);
    EXPECT_EQ(gCalls, *c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
  }
  EXPECT_EQ(gReports.at(0), "QUORVEX DATABASE: \"QUORVEX DATABASE\" needs one more word: USERS, CONNECT");
  EXPECT_EQ(gReports.at(1), "QUORVEXX DATABASE: unknown key-in; the closest first word: QUORVEX");

  gCalls.clear();
  EXPECT_EQ(keyinHost_run(u"QUORVEXX; QUORVEX DATABASE USERS ;QUORVEX DATABASE CONNECT now"), KEYIN_Unknown)
      << "the first part that did not run gives the outcome";
  EXPECT_EQ(gCalls, (std::vector<std::string>{"users()", "connect(now)"})) << "later parts still run, in order";
  EXPECT_EQ(keyinHost_run(u" ; "), KEYIN_Done) << "nothing to run";
}

// A key-in that stops short of a command names the word that matched nothing, the words that
// would match there and the closest; a command of the table without handler says so.
TEST_F(KeyinTest, AMisspelledWordIsNamedWithTheWordsThatWouldMatch) {
  cmdTable::Table table = quorvexTable();
  table.roots[0].children[1].children.push_back({"SCHEDULE", 2, {}});  // QUORVEX REPORT SCHEDULE: no handler
  loadTable(table);
  registerQuorvex();
  struct Case {
    char16_t const* keyin;
    char const* report;
  } const cases[] = {
      {u"quorvex databse users",
       "quorvex databse users: \"databse\" matches no word after \"QUORVEX\"; the words there: DATABASE, REPORT; "
       "the closest: DATABASE"},
      {u"quorvex database usres", "quorvex database usres: \"usres\" matches no word after \"QUORVEX DATABASE\"; "
                                  "the words there: USERS, CONNECT; the closest: USERS"},
      {u"quorvex", "quorvex: \"QUORVEX\" needs one more word: DATABASE, REPORT"},
      {u"quorvex report schedule", "quorvex report schedule: no handler for command 0x0316020000000000 of DGNHOST"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(rt::toUtf8(c.keyin));
    gReports.clear();
    EXPECT_EQ(keyinHost_run(c.keyin), KEYIN_Failed);
    ASSERT_EQ(gReports.size(), 1u);
    EXPECT_EQ(gReports[0], c.report);
    EXPECT_TRUE(gCalls.empty()) << "nothing runs";
  }
  EXPECT_EQ(cmdTable::closestWord({"START", "STOP", "NEXT"}, u"strat"), "START");
  EXPECT_EQ(cmdTable::closestWord({}, u"x"), "");
}

// help lists the words one below those typed: the tables' commands (with "..." where words
// follow) and the host key-ins that begin with them, each with its task.
TEST_F(KeyinTest, TheWordsBelowWhatWasTypedComeWithTheirTasks) {
  loadTable(quorvexTable());
  auto words = [](std::u16string_view typed) {
    std::vector<std::string> out;
    for (KeyinHelpRow const& r : keyinHost_wordsBelow(typed)) out.push_back(r.words + " [" + r.task + "]");
    return out;
  };
  EXPECT_EQ(words(u"quorvex"), (std::vector<std::string>{"QUORVEX DATABASE ... [DGNHOST]", "QUORVEX REPORT ... [DGNHOST]"}));
  EXPECT_EQ(words(u"QUORVEX DATABASE"),
            (std::vector<std::string>{"QUORVEX DATABASE USERS [DGNHOST]", "QUORVEX DATABASE CONNECT [DGNHOST]"}));
  EXPECT_EQ(words(u"quorvex report generate"), (std::vector<std::string>{"QUORVEX REPORT GENERATE [DGNHOST]"}));
  EXPECT_EQ(words(u"reference"), (std::vector<std::string>{"REFERENCE ATTACH [DGNHOST]"}));
  EXPECT_TRUE(words(u"quorvex nothing").empty());
  const std::vector<std::string> all = words(u"");
  EXPECT_EQ(all.front(), "QUORVEX ... [DGNHOST]");
  EXPECT_NE(std::find(all.begin(), all.end(), "VBA RUN [DGNHOST]"), all.end());
}

TEST_F(KeyinTest, FrontInsertionsOfOneCommandRunInTheOrderQueuedBeforeWhatWasWaiting) {
  loadTable(quorvexTable());
  static MdlCommandNumber const rows[] = {
      {[](WCharCP rest) {
         note("users", rest);
         // Queued while "waiting" is in the queue: two at the front, one at the end.
         mdlDialog_cmdNumberQueue(true, kGenerate, "first", true);
         mdlInput_sendKeyin(u"QUORVEX DATABASE CONNECT typed first", 0, INPUTQ_FRONT, nullptr);
         mdlDialog_cmdNumberQueue(true, kGenerate, "second", true);
         mdlDialog_cmdNumberQueue(false, kGenerate, "last", true);
       },
       kUsers},
      {generate, kGenerate},
      {connect, kConnect},
      {nullptr, 0}};
  ASSERT_EQ(mdlSystem_registerCommandNumbers(rows), 0);
  ASSERT_EQ(mdlDialog_cmdNumberQueue(false, kUsers, nullptr, true), 0);
  ASSERT_EQ(mdlInput_sendKeyin(u"QUORVEX DATABASE CONNECT waiting", 0, INPUTQ_END, nullptr), 0);
  EXPECT_EQ(keyinHost_processQueue(), KEYIN_Done);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"users()", "connect(typed first)", "generate(first)",
                                              "generate(second)", "connect(waiting)", "generate(last)"}));
  EXPECT_EQ(inputHost_pendingCount(), 0);
  EXPECT_EQ(mdlDialog_cmdNumberQueue(false, 0, nullptr, true), kError) << "no command 0";
}

TEST_F(KeyinTest, CommandsReachTheNamedApplicationOrTheOneThatQueuedThem) {
  const int quorvex = hostTask_create("QUORVEX"), other = hostTask_create("OTHER");
  {
    hostTask::Scope scope(quorvex);
    loadTable(quorvexTable(), "q.rsc");
    registerQuorvex();
  }
  {
    hostTask::Scope scope(other);
    static MdlCommandNumber const rows[] = {{otherApp, kReport}, {nullptr, 0}};
    ASSERT_EQ(mdlSystem_registerCommandNumbers(rows), 0);
    // Queued by OTHER without a task: its own handler; with an argument in the task's place too.
    ASSERT_EQ(mdlDialog_cmdNumberQueue(false, kReport, nullptr, true), 0);
    ASSERT_EQ(mdlDialog_cmdNumberQueue(false, kReport, "-1", true), 0);
    ASSERT_EQ(mdlDialog_cmdNumberQueue(false, kReport, "quorvex", true), 0);
  }
  ASSERT_EQ(mdlInput_sendCommand(kReport, u"\"C:\\out.html\"", "QUORVEX"), 0);
  ASSERT_EQ(mdlInput_sendCommand(kReport, nullptr, "MISSING"), 0);
  EXPECT_EQ(keyinHost_processQueue(), KEYIN_Failed);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"other()", "other(-1)", "report()", "report(\"C:\\out.html\")"}));
  EXPECT_NE(last().message, nullptr);
  EXPECT_NE(std::string(last().message).find("no application named \"MISSING\""), std::string::npos);

  // Removing QUORVEX drops its table, its handlers and what waits for it.
  gCalls.clear();
  ASSERT_EQ(mdlInput_sendCommand(kUsers, nullptr, "QUORVEX"), 0);
  ASSERT_EQ(hostTask_remove(quorvex), 0);
  EXPECT_EQ(inputHost_pendingCount(), 0);
  EXPECT_EQ(keyinHost_run(u"QUORVEX DATABASE USERS"), KEYIN_Unknown);
  EXPECT_TRUE(gCalls.empty());
}

int gDialogPng(WCharCP rest, CharCP* message) {
  note("png", rest);
  *message = "written";
  return KEYIN_Done;
}

TEST_F(KeyinTest, HostKeyinsRunWhereTheHostCanAndAreRecordedWhereItCannot) {
  ASSERT_EQ(keyinHost_addHostKeyin("DIALOG PNG", gDialogPng), 0);
  struct Case {
    char16_t const* keyin;
    int outcome;
    char const* messageHas;
  } const cases[] = {
      {u"ac=BENCH 2", KEYIN_Done, ""},
      {u"DOS \"C:\\jobs\\run me.bat\"", KEYIN_Recorded, keyinText::kRecordedOnly},
      {u"vba run Module1.Main", KEYIN_Recorded, keyinText::kRecordedOnly},
      {u"place cell icon", KEYIN_Recorded, keyinText::kRecordedOnly},
      {u"active angle pt2", KEYIN_Recorded, keyinText::kRecordedOnly},
      {u"co=3", KEYIN_Done, ""},
      {u"tx=3", KEYIN_Recorded, keyinText::kRecordedOnly},
      {u"reference attach \"ref.dgn\"", KEYIN_Failed, keyinText::kNoDesignFile},
      {u"ac=", KEYIN_Failed, keyinText::kNoCellName},
      {u"dialog png 38 out.png", KEYIN_Done, "written"},
      {u"frobnicate now", KEYIN_Unknown, "unknown key-in"},
      {u"=3", KEYIN_Unknown, "unknown key-in"},
      // A near miss of a first word is named; a word far from every first word is not.
      {u"ativ level 3", KEYIN_Unknown, "unknown key-in; the closest first word: ACTIVE"},
      {u"dialg png", KEYIN_Unknown, "unknown key-in; the closest first word: DIALOG"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(rt::toUtf8(c.keyin));
    EXPECT_EQ(keyinHost_run(c.keyin), c.outcome);
    EXPECT_NE(std::string(last().message).find(c.messageHas), std::string::npos) << last().message;
    EXPECT_EQ(std::u16string(last().keyin), c.keyin);
  }
  EXPECT_EQ(keyinHost_run(u"frobnicate now"), KEYIN_Unknown);
  EXPECT_STREQ(last().message, keyinText::kUnknown) << "no first word is near";
  WString cell;
  ActiveParams::GetValue(cell, ACTIVEPARAM_CELLNAME);
  EXPECT_EQ(cell.str(), u"BENCH 2");
  EXPECT_EQ(gCalls, std::vector<std::string>{"png(38 out.png)"});

  // With a design file open, an attachment is made.
  const std::string ref = dir_.file("ref.dgn"), master = dir_.file("master.dgn");
  ASSERT_EQ(dgnTest::FileBuilder(u"ref.dgn").Write(ref), DGN_SUCCESS);
  ASSERT_EQ(dgnTest::FileBuilder(u"master.dgn").Write(master), DGN_SUCCESS);
  ASSERT_EQ(mdlSystem_newDesignFile(rt::fromUtf8(master).c_str()), 0);
  EXPECT_EQ(keyinHost_run(rt::fromUtf8("reference attach \"" + ref + "\"").c_str()), KEYIN_Done) << last().message;
  EXPECT_EQ(mdlRefFile_getCount(mdlModelRef_getActive()), 1);
}

TEST_F(KeyinTest, ScriptsRunLineByLineAndStopAtTheFirstFailureNamingItsLine) {
  loadTable(quorvexTable());
  registerQuorvex();
  const std::string inner = script("inner.txt", "QUORVEX REPORT from inner\n");
  const std::string outer = script("outer.txt", "\xEF\xBB\xBF# a comment\r\n\r\nQUORVEX DATABASE USERS\r\n@" + inner +
                                                    "\nQUORVEX DATABASE\nQUORVEX REPORT never\n");
  EXPECT_EQ(keyinHost_runScript(rt::fromUtf8(outer).c_str()), KEYIN_Failed);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"users()", "report(from inner)"}));
  ASSERT_FALSE(gReports.empty());
  EXPECT_NE(gReports.back().find(outer + ":5: QUORVEX DATABASE: \"QUORVEX DATABASE\" needs one more word"),
            std::string::npos)
      << gReports.back();

  const std::string self = script("self.txt", "@" + dir_.file("self.txt") + "\n");
  EXPECT_EQ(keyinHost_run(rt::fromUtf8("@" + self).c_str()), KEYIN_Failed);
  EXPECT_NE(gReports.back().find("self.txt:1: "), std::string::npos) << gReports.back();
  bool depth = false;
  for (auto const& r : gReports) depth = depth || r.find("nest deeper than 16") != std::string::npos;
  EXPECT_TRUE(depth);
  EXPECT_EQ(keyinHost_run(rt::fromUtf8("@" + dir_.file("none.txt")).c_str()), KEYIN_Failed);
  EXPECT_NE(gReports.back().find("cannot open the key-in script"), std::string::npos);
  EXPECT_EQ(keyinHost_run(u"@ "), KEYIN_Failed);
  EXPECT_NE(gReports.back().find("file name is needed"), std::string::npos);
}

TEST_F(KeyinTest, KeystrokeMessagesTypeAKeyinThatRunsOnEnter) {
  loadTable(quorvexTable());
  registerQuorvex();
  for (char16_t c : std::u16string(u"QUORVEX REPORT ab\bé\r")) {
    unsigned char message[INPUTMSG_Size] = {};
    const uint64_t header = 136;
    const uint32_t type = INPUTMSG_Keystroke, source = 400, code = c;
    std::memcpy(message, &header, 8);
    std::memcpy(message + INPUTMSG_OffsetType, &type, 4);
    std::memcpy(message + INPUTMSG_OffsetSource, &source, 4);
    std::memcpy(message + INPUTMSG_OffsetChar, &code, 4);
    std::memcpy(message + 128, &code, 4);
    ASSERT_EQ(mdlInput_sendMessage(message, sizeof message, INPUTQ_END), 0);
  }
  EXPECT_EQ(mdlInput_sendMessage(gCalls.data(), 100, INPUTQ_END), kError) << "only whole messages";
  EXPECT_EQ(keyinHost_processQueue(), KEYIN_Done);
  EXPECT_EQ(gCalls, std::vector<std::string>{"report(aé)"});
  InputQueueEntry sent{};
  ASSERT_TRUE(inputHost_getSent(0, &sent));
  EXPECT_EQ(sent.kind, INPUTQ_KIND_Message);
  EXPECT_EQ(sent.source, 400);
}

std::vector<std::string> gMonitored;

TEST_F(KeyinTest, PreprocessingCanRefuseAKeyinAndMonitorsSeeEveryQueueElement) {
  loadTable(quorvexTable());
  registerQuorvex();
  SystemKeyinFunc refuseUsers = [](WCharCP keyin) { return std::u16string(keyin).find(u"USERS") != std::u16string::npos ? 1 : 0; };
  mdlSystem_setFunction(SYSTEM_KEYIN_PREPROCESS, reinterpret_cast<SystemFunc>(refuseUsers));
  mdlInput_setMonitorFunction(3, [](int type, void const* element) {
    WChar full[64] = u"";
    mdlParse_reconstructFullKeyin(full, 64, element);
    auto const* e = static_cast<InputQueueEntry const*>(element);
    std::string seen = std::to_string(type) + " " + rt::toUtf8(full);
    if (e->kind == INPUTQ_KIND_DataPoint) seen += std::to_string(int(e->point.x)) + "@" + std::to_string(e->view);
    gMonitored.push_back(seen);
    return 0;
  });
  EXPECT_EQ(keyinHost_run(u"QUORVEX DATABASE USERS;QUORVEX DATABASE CONNECT"), KEYIN_Rejected);
  EXPECT_EQ(gCalls, std::vector<std::string>{"connect()"});
  EXPECT_EQ(last().outcome, KEYIN_Done);
  ASSERT_EQ(mdlInput_sendKeyin(u"QUORVEX REPORT", 0, INPUTQ_END, nullptr), 0);
  ASSERT_EQ(mdlDialog_cmdNumberQueue(false, kGenerate, "-1", true), 0);
  ASSERT_EQ(mdlInput_sendResume(INPUTQ_END), 0);
  const DPoint3d point{40, 5, 0};
  ASSERT_EQ(mdlInput_sendDataPoint(&point, 2, INPUTQ_END), 0);
  ASSERT_EQ(mdlInput_sendReset(INPUTQ_END), 0);
  EXPECT_EQ(mdlInput_sendReset(-2), 32768);
  EXPECT_EQ(keyinHost_processQueue(), KEYIN_Done);
  EXPECT_EQ(gMonitored,
            (std::vector<std::string>{"515 QUORVEX REPORT", "516 QUORVEX REPORT GENERATE -1", "517 ", "518 40@2", "519 "}))
      << "a command's full key-in is rebuilt from its task's table";
  EXPECT_EQ(inputHost_pendingCount(), 0) << "the data point is taken from the queue";
  InputQueueEntry e{};
  ASSERT_TRUE(inputHost_getSent(1, &e));
  WChar small[8];
  EXPECT_EQ(mdlParse_reconstructFullKeyin(small, 8, &e), kError) << "too small";
  ASSERT_EQ(mdlDialog_cmdNumberQueue(false, 0x0399000000000000, nullptr, true), 0);
  ASSERT_TRUE(inputHost_getSent(inputHost_sentCount() - 1, &e));
  EXPECT_EQ(mdlParse_reconstructFullKeyin(small, 8, &e), kError) << "no words for the number";
}

// A menu entry's key-in: the words of its command in the named task's tables and its text.
TEST_F(KeyinTest, AKeyinIsRebuiltFromACommandNumberAndItsTask) {
  loadTable(quorvexTable());
  CharCP task = hostTask_getName(hostTask_getCurrent());
  struct Case {
    uint64_t number;
    CharCP task;
    char16_t const* unparsed;
    int maxChars;
    int status;
    char const* keyin;
  } const cases[] = {
      {kGenerate, task, u"-1", 64, 0, "QUORVEX REPORT GENERATE -1"},
      {kReport, task, u"", 64, 0, "QUORVEX REPORT"},
      {kReport, task, nullptr, 15, 0, "QUORVEX REPORT"},
      {kReport, task, nullptr, 14, kError, ""},           // no room for the terminator
      {0x0399000000000000, task, nullptr, 64, kError, ""}, // no words for the number
      {kReport, "NOSUCHTASK", nullptr, 64, kError, ""},
      {kReport, nullptr, nullptr, 64, kError, ""},
      {0, task, nullptr, 64, kError, ""},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.keyin);
    WChar out[64] = {};
    EXPECT_EQ(mdlParse_keyinFromCommandNumber(out, c.maxChars, c.number, c.task, c.unparsed), c.status);
    if (c.status == 0) {
      EXPECT_EQ(rt::toUtf8(out), c.keyin);
    }
  }
  EXPECT_EQ(mdlParse_keyinFromCommandNumber(nullptr, 64, kReport, task, nullptr), kError);
}

TEST(CommandTable, BadTablesAreRefusedWithAReason) {
  struct Case {
    cmdTable::Table table;
    char const* reason;
  } const cases[] = {
      {{"", {{"A", 1, {}}}}, "no name"},
      {{"T", {{"A", 1, {}}, {"a", 2, {}}}}, "appears twice"},
      {{"T", {{"A", 1, {}}, {"B", 1, {}}}}, "used twice"},
      {{"T", {{"A", 0, {}}}}, "value 0"},
      {{"T", {{"A B", 1, {}}}}, "blank"},
      {{"T", {{"1", 1, {{"2", 1, {{"3", 1, {{"4", 1, {{"5", 1, {{"6", 1, {{"7", 1, {{"8", 1, {{"9", 1, {}}}}}}}}}}}}}}}}}}}},
       "at most 8"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.reason);
    EXPECT_NE(cmdTable::check(c.table).find(c.reason), std::string::npos) << cmdTable::check(c.table);
    cmdTable::Table out;
    std::string why;
    EXPECT_FALSE(cmdTable::decode(cmdTable::encode(c.table), out, why));
  }
  const std::vector<uint8_t> good = cmdTable::encode(quorvexTable());
  cmdTable::Table back;
  std::string why;
  ASSERT_TRUE(cmdTable::decode(good, back, why)) << why;
  EXPECT_EQ(cmdTable::words(back, kGenerate), "QUORVEX REPORT GENERATE");
  for (size_t cut = 0; cut < good.size(); ++cut)
    EXPECT_FALSE(cmdTable::decode(std::vector<uint8_t>(good.begin(), good.begin() + cut), back, why)) << cut;
}

}  // namespace

namespace {

TEST_F(KeyinTest, TheLineToolAddsALineWithTheActiveLevelAndSymbologyPerTwoPoints) {
  EXPECT_EQ(keyinHost_run(u"xy=1,2"), KEYIN_Failed);  // no design file
  dgnTest::FileBuilder fb(u"tool.dgn");
  const LevelId roads = fb.Level(u"Road-Edge");
  fb.Activate();
  DgnModelRefP model = mdlModelRef_getActive();
  const UInt32 eof = mdlModelRef_getEof(model);
  EXPECT_EQ(keyinHost_run(u"xy=1,2"), KEYIN_Failed) << "no command waits for a point";
  EXPECT_EQ(keyinHost_run(u"active level Nowhere"), KEYIN_Failed);
  EXPECT_EQ(keyinHost_run(u"active color 300"), KEYIN_Failed);
  EXPECT_EQ(keyinHost_run(u"lv=\"Road-Edge\";wt=1;lc=2"), KEYIN_Done) << last().message;
  EXPECT_EQ(keyinHost_run(u"active level Road-Edge;active color 1;active weight 2;active style 3;place line"), KEYIN_Done)
      << last().message;
  EXPECT_EQ(keyinHost_run(u"xy=0,0;xy=10,0;xy=10,5"), KEYIN_Done) << last().message;
  EXPECT_EQ(keyinHost_run(u"xy=1,nope"), KEYIN_Failed);
  ASSERT_EQ(mdlModelRef_getEof(model), eof + 2);  // two lines, the second from the first's end
  MSElement el{};
  ASSERT_EQ(mdlElement_read(&el, model, eof + 1), 0);
  EXPECT_EQ(mdlElement_getType(&el), 3);
  EXPECT_EQ(el.ehdr.level, roads);
  UInt32 colour = 0, weight = 0;
  Int32 style = 0;
  mdlElement_getSymbology(&colour, &weight, &style, &el);
  EXPECT_EQ(colour, 1u);
  EXPECT_EQ(weight, 2u);
  EXPECT_EQ(style, 3);
}

}  // namespace

namespace {

TEST_F(KeyinTest, TheCellToolPlacesTheActiveCellOfTheAttachedLibrary) {
  {
    dgnTest::FileBuilder lib(u"marks.cel");
    dgnTest::ModelBuilder cell = lib.AddCellModel(u"MH", u"", false);
    cell.Line({0, 0, 0}, {1000, 0, 0});
    ASSERT_EQ(lib.Write(dir_.file("marks.cel")), DGN_SUCCESS);
  }
  dgnTest::FileBuilder fb(u"cells.dgn");
  const LevelId structures = fb.Level(u"Structures");
  fb.Activate();
  DgnModelRefP model = mdlModelRef_getActive();
  const UInt32 eof = mdlModelRef_getEof(model);
  EXPECT_EQ(keyinHost_run(u"place cell"), KEYIN_Failed) << "no active cell";
  EXPECT_EQ(keyinHost_run(u"rc=nowhere.cel"), KEYIN_Failed);
  const std::u16string attach = u"rc=" + rt::fromUtf8(dir_.file("marks.cel"));
  ASSERT_EQ(keyinHost_run(attach.c_str()), KEYIN_Done) << last().message;
  ASSERT_EQ(keyinHost_run(u"ac=MH;active level Structures;place cell;xy=5,5"), KEYIN_Done) << last().message;
  ASSERT_GT(mdlModelRef_getEof(model), eof);
  MSElement el{};
  ASSERT_EQ(mdlElement_read(&el, model, eof), 0);
  EXPECT_EQ(mdlElement_getType(&el), 2);
  EXPECT_EQ(el.ehdr.level, structures);
}

}  // namespace

namespace {

TEST_F(KeyinTest, TheTextToolPlacesItsTextWithTheActiveSettings) {
  dgnTest::FileBuilder fb(u"texts.dgn");
  const LevelId notes = fb.Level(u"Notes");
  fb.Activate();
  DgnModelRefP model = mdlModelRef_getActive();
  const UInt32 eof = mdlModelRef_getEof(model);
  ASSERT_EQ(keyinHost_run(u"place text;xy=1,1"), KEYIN_Done);  // no text: nothing placed
  EXPECT_EQ(mdlModelRef_getEof(model), eof);
  ASSERT_EQ(keyinHost_run(u"active level Notes;co=4;place text High Street;xy=5,5"), KEYIN_Done) << last().message;
  ASSERT_EQ(mdlModelRef_getEof(model), eof + 1);
  MSElement el{};
  ASSERT_EQ(mdlElement_read(&el, model, eof), 0);
  EXPECT_EQ(mdlElement_getType(&el), 17);
  EXPECT_EQ(el.ehdr.level, notes);
  WChar text[64] = {};
  mdlText_extractStringW(text, 64, &el);
  EXPECT_EQ(std::u16string(text), u"High Street");
  UInt32 colour = 0;
  mdlElement_getSymbology(&colour, nullptr, nullptr, &el);
  EXPECT_EQ(colour, 4u);
}

}  // namespace
