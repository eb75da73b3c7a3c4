// The message funnel in its three states: before the start-up, with graphics (the box's answer)
// and in batch mode (the error log file and the Log_BatchReport rows, on both real drivers).
#include "errorMsg/errorMsg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cctype>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "com/comLog.h"
#include "com/comLogTesting.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/app/AppLoader.h"
#include "host/dialog/MessageBox.h"
#include "host/text/HostAlloc.h"
#include "qvDB/qvDB.h"
#include "platform/rt_guard.h"
#include "qvDB/qvDBTesting.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

using qvdbtest::n;
using qvdbtest::w;
using rt::testing::readBytes;

using comLogTesting::masked;

// No mode set, a private log folder, and a fresh message-box record.
class ErrorMsgState {
 protected:
  // A plain method and not a SetUp, because the two fixtures that share it have different gtest
  // bases. The error log stream is process-wide and stays open once used, so it must be closed
  // here for the next batch message to open it in this test's folder. The folder is defined after
  // the variables are reset, or it would be lost.
  void Start(const rt::testing::TempDir& dir) {
    mdlSystem_resetCfgVars();
    comLog_resetForTests();
    errorMsg_resetForTests();
    dlgHost_reset();
    folder_ = dir.path() + "/logs";
    ASSERT_EQ(mdlSystem_defineCfgVar(u"QUORVEX_LOG_FILE_DIR", w(folder_).c_str(), ConfigurationVariableLevel::User), 0);
  }
  // Runs from TearDown, before the fixture's temporary folder is destroyed, so the error log is
  // closed while its file still exists. Left open, it would also take the next test's messages.
  void Stop() {
    errorMsg_resetForTests();
    comLog_resetForTests();
    mdlSystem_resetCfgVars();
    dlgHost_reset();
  }
  // errorMsg_setMode replaces the whole record, so this also switches batch mode off; a test can
  // go from one mode to the other without a reset.
  static void Graphics() {
    ERRORMSG_MODE mode{};
    mode.graphicsActive = 1;
    errorMsg_setMode(&mode);
  }
  // The apostrophe in the login name would break a statement built by pasting texts together, so
  // it checks that the row's values are bound. A report row needs an open connection as well as
  // databaseLogin.
  static void Batch(bool databaseLogin) {
    ERRORMSG_MODE mode{};
    mode.batchActive = 1;
    mode.databaseLogin = databaseLogin;
    std::strcpy(mode.loginNameA, "o'brien");
    errorMsg_setMode(&mode);
  }
  std::string Log() const { return masked(readBytes(folder_ + "/Error Messages.log")); }

  std::string folder_;
};

class ErrorMsg : public ::testing::Test, protected ErrorMsgState {
 protected:
  void SetUp() override { Start(dir_); }
  void TearDown() override { Stop(); }
  rt::testing::TempDir dir_;
};

TEST_F(ErrorMsg, BeforeStartUpNothingIsShownOrWritten) {
  // 3 is OK and 4 is Cancel, chosen by defaultOK alone; a null message gets the default answer
  // too.
  EXPECT_EQ(errorMsg_logMessage(u"hello", -119, 1, true), 3);
  EXPECT_EQ(errorMsg_logMessage(u"hello", -119, 1, false), 4);
  EXPECT_EQ(errorMsg_logMessage(nullptr, -119, 1, false), 4);
  EXPECT_EQ(dlgHost_shownCount(), 0);
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/Error Messages.log"));

  // A null mode is the same as none: a mode set before is dropped.
  Graphics();
  errorMsg_setMode(nullptr);
  EXPECT_EQ(errorMsg_logMessage(u"hello", -121, 2, false), 4);
  EXPECT_EQ(dlgHost_shownCount(), 0);
}

TEST_F(ErrorMsg, WithGraphicsTheBoxAnswers) {
  Graphics();
  // Each queued answer serves one box. Answering No although defaultOK is true shows that the
  // result comes from the box and not from the default.
  dlgHost_pushAnswer(ACTIONBUTTON_NO);
  EXPECT_EQ(errorMsg_logMessage(u"Replace it?", -121, 2, true), ACTIONBUTTON_NO);
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  // With the "!" the message has 601 characters, over the 511 that fit the stack buffer, so it is
  // formatted on the heap.
  const std::u16string long600(600, u'x');
  EXPECT_EQ(errorMsg_logMessageV(-97, 1, false, u"%s!", long600.c_str()), ACTIONBUTTON_OK);
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  EXPECT_EQ(errorMsg_noPrivilege(nullptr), 0);
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  EXPECT_EQ(errorMsg_noPrivilege(u"Certify"), 0);
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  EXPECT_EQ(errorMsg_logDBError(u"Could not read", 5), 0);
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  EXPECT_EQ(errorMsg_logInfoSmall(u"small"), 0);

  // The boxes are checked together at the end, in the order shown: index 0 is the first question
  // and index 5 the small information box.
  std::vector<DlgHostMessageBox> boxes(static_cast<size_t>(dlgHost_shownCount()));
  for (size_t i = 0; i < boxes.size(); ++i) ASSERT_TRUE(dlgHost_getShownBox(static_cast<int>(i), &boxes[i]));
  ASSERT_EQ(boxes.size(), 6u);
  EXPECT_EQ(boxes[0].dialogId, -121);
  EXPECT_EQ(std::u16string(boxes[1].text), long600 + u"!") << "a long message goes whole through the heap";
  EXPECT_EQ(n(boxes[2].text), "WARNING: You do not currently have the required privileges.");
  EXPECT_EQ(boxes[2].iconType, 4);
  EXPECT_EQ(n(boxes[3].text),
            "WARNING: You do not currently have the required 'Certify' privilege.\n\nContact your Quorvex Server "
            "Administrator to be granted this privilege.");
  EXPECT_EQ(n(boxes[4].text), "Could not read\n\nThe database server returned the following error code: 5.");
  EXPECT_EQ(boxes[4].dialogId, -120);
  EXPECT_EQ(boxes[5].dialogId, -97);
  EXPECT_EQ(dlgHost_unansweredCount(), 0);
  // A null format is an error here, while errorMsg_logMessage answers a null message with the
  // default.
  EXPECT_EQ(errorMsg_logMessageV(-97, 1, false, nullptr), kError);
  EXPECT_EQ(errorMsg_logInfo(nullptr), kError);
}

TEST_F(ErrorMsg, AMessageTheHeapCannotHoldGoesOutCut) {
  Graphics();
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  const std::u16string long600(600, u'y');
  // Makes the very next host allocation fail, which is the one for the 601 characters (600 and the
  // terminator). The -1 lifts this again before any check can end the test.
  dlmSystem_failAllocationsAfter(0);
  const int answer = errorMsg_logMessageV(-97, 1, true, u"%s", long600.c_str());
  dlmSystem_failAllocationsAfter(-1);
  EXPECT_EQ(answer, ACTIONBUTTON_OK);
  DlgHostMessageBox box;
  ASSERT_TRUE(dlgHost_getShownBox(0, &box));
  // The fallback formats into the stack buffer, so 511 of the 600 characters are shown.
  EXPECT_EQ(std::u16string(box.text), std::u16string(511, u'y'));
}

TEST_F(ErrorMsg, BatchModeWithANativeLoginWritesOnlyTheLog) {
  Batch(false);
  // The line feed inside the message becomes a space, so that each message stays one line of the
  // log; the only line ending is the one the log adds.
  EXPECT_EQ(errorMsg_logMessage(u"first line\nsecond line", -119, 1, true), 3);
  // The finished text is passed on as an argument and not as a format, so its percent sign is
  // written as it stands.
  EXPECT_EQ(errorMsg_logMessage(u"100% done", -119, 1, false), 4);
  EXPECT_EQ(dlgHost_shownCount(), 0);
  EXPECT_EQ(Log(), "TIME> first line second line\r\nTIME> 100% done\r\n");
}

// A batch run's warnings and errors reach the host's error stream as well; errors count against
// the run (its exit status), warnings and information do not.
TEST_F(ErrorMsg, BatchWarningsAndErrorsReachTheHost) {
  static std::vector<std::string> reports;
  reports.clear();
  appHost_setReporter([](CharCP line) { reports.push_back(line); });
  Batch(false);
  // Warning and critical icons are reported. Critical counts as an error whatever the text says,
  // and a warning counts only when its text starts with "ERROR". The information icon is ruled out
  // before the text is looked at, so the last case does nothing.
  struct Case {
    const char16_t* text;
    int icon;
    bool reported, counted;
  } const cases[] = {
      {u"ERROR: Couldn't find Feature Dictionary:\n 'x.dict'", 4, true, true},
      {u"ERROR: Couldn't read it", 3, true, true},
      {u"WARNING: the cache is old", 3, true, false},
      {u"critical without a prefix", 4, true, true},
      {u"ERROR: information is never an error", 1, false, false},
  };
  for (const Case& c : cases) {
    // The host's count runs on for the whole process, and other tests add to it, so only the
    // difference is compared.
    const int before = appHost_errorCount();
    reports.clear();
    EXPECT_EQ(errorMsg_logMessage(c.text, -119, c.icon, true), 3);
    EXPECT_EQ(appHost_errorCount() - before, c.counted ? 1 : 0) << n(c.text);
    ASSERT_EQ(reports.size(), c.reported ? 1u : 0u) << n(c.text);
    if (c.reported) {
      // The host receives the text after its line feeds were turned into spaces, so the expected
      // line gets the same change. It is searched for, not compared whole, leaving room for
      // anything the host adds around it.
      std::string line = n(c.text);
      for (char& ch : line) if (ch == '\n') ch = ' ';
      EXPECT_NE(reports[0].find(line), std::string::npos) << reports[0];
    }
  }
  appHost_setReporter(nullptr);
}

// A guarded export whose body throws.
int exportStoppedByAnException() {
  // The guard turns the exception into the fallback value kError. The reported name is cut out of
  // the function's signature: return type, parameter list and the anonymous namespace's prefix are
  // removed, which leaves exportStoppedByAnException.
  return rt::guarded(kError, []() -> int { throw std::runtime_error("disk full"); });
}

TEST_F(ErrorMsg, AnExceptionTheGuardStopsIsReportedThroughTheFunnel) {
  Batch(false);
  EXPECT_EQ(exportStoppedByAnException(), kError);
  EXPECT_EQ(Log(),
            "TIME> BSIERROR: exportStoppedByAnException stopped by an internal error (disk full); it did not "
            "complete.\r\n");
  // The same failure now has to reach a box. The count of one below also shows that the batch
  // report before it opened none.
  Graphics();
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  EXPECT_EQ(exportStoppedByAnException(), kError);
  ASSERT_EQ(dlgHost_shownCount(), 1);
  DlgHostMessageBox box{};
  ASSERT_TRUE(dlgHost_getShownBox(0, &box));
  EXPECT_EQ(std::u16string(box.text).find(u"BSIERROR: exportStoppedByAnException stopped"), 0u);
}

TEST_F(ErrorMsg, FileErrorNumbers) {
  struct Case {
    int number;
    const char* text;
    int result;
  };
  const Case cases[] = {
      {2, "File or path not found.", 0},
      {13, "The file either already exists or could not be created.", 0},
      {22, "The file name contains invalid characters.", 0},
      {5, "Unknown file error.", kError},
  };
  WChar out[128];
  // One buffer serves all cases, so each call has to overwrite it. The unknown number 5 still
  // yields a text, although the result is kError.
  for (const Case& c : cases) {
    EXPECT_EQ(errorMsg_getFromErrNo(out, c.number, nullptr, nullptr), c.result);
    EXPECT_EQ(n(out), c.text);
  }
  EXPECT_EQ(errorMsg_getFromErrNo(nullptr, 2, nullptr, nullptr), kError);
}

// Batch mode with a standards-database login on both drivers.
class ErrorMsgBatch : public qvdbtest::DriverTest, protected ErrorMsgState {
 protected:
  bool PrivateDatabase() const override { return true; }
  void SetUp() override {
    qvdbtest::DriverTest::SetUp();
    // A skip inside the base class's SetUp returns only from that function, so it must be asked
    // for here before going on without a database.
    if (IsSkipped()) return;
    Start(logDir_);
    // Must follow Start, which clears the mode.
    Batch(true);
  }
  void TearDown() override {
    // gtest calls this for a skipped test too, hence the check for a connection. The drop needs
    // the base class's connection, so it comes before the base TearDown. A table left behind would
    // shift the numbers, since a row's number is the row count plus one.
    if (qvDBWin_isConnected() && qvDB_findTable(u"Log_BatchReport")) qvDB_dropTable(u"Log_BatchReport", nullptr);
    Stop();
    qvdbtest::DriverTest::TearDown();
  }
  struct Row {
    std::u16string number, user, date, description;
  };
  // One descriptor is reused for every fetch, until a fetch returns nonzero. The values are copied
  // into strings, so the rows stay valid after the descriptor is freed. The ORDER BY matters
  // because SQL promises no order without it.
  std::vector<Row> Rows() {
    std::vector<Row> rows;
    uint16_t cursor = 0;
    EXPECT_EQ(qvDB_openCursorWithID(&cursor, u"SELECT Report_Number, User_Name, Action_Date, Description FROM "
                                              u"Log_BatchReport ORDER BY Report_Number"), 0);
    MS_sqlda r{};
    while (qvDB_fetchRowByID(&r, cursor) == 0) rows.push_back({r.value[0], r.value[1], r.value[2], r.value[3]});
    qvDB_freeSQLDADescriptor(&r);
    qvDB_closeCursorByID(cursor);
    return rows;
  }
  rt::testing::TempDir logDir_;
};

TEST_P(ErrorMsgBatch, EachMessageBecomesALogLineAndAReportRow) {
  // Quote, semicolon, comment dashes and backslash would each matter inside a statement; as a
  // bound value they must come back unchanged, with only the line feed turned into a space.
  EXPECT_EQ(errorMsg_logMessage(u"don't stop;\nDROP TABLE x; --\\", -119, 1, true), 3);
  const std::u16string long300 = std::u16string(300, u'z');
  // The two outputs differ for a long text: the log line keeps all 300 characters, the row's
  // description 255.
  EXPECT_EQ(errorMsg_logMessage(long300.c_str(), -120, 3, false), 4);
  EXPECT_EQ(dlgHost_shownCount(), 0);

  const std::vector<Row> rows = Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].number, u"1") << "the first message creates the table and inserts row 1";
  EXPECT_EQ(rows[0].user, u"o'brien");
  EXPECT_EQ(rows[0].description, u"don't stop; DROP TABLE x; --\\");
  EXPECT_EQ(masked(n(rows[0].date)), "TIME");
  EXPECT_EQ(rows[1].number, u"2");
  EXPECT_EQ(rows[1].description, std::u16string(255, u'z')) << "cut to the column, not lost";
  EXPECT_EQ(Log(), "TIME> don't stop; DROP TABLE x; --\\\r\nTIME> " + std::string(300, 'z') + "\r\n");
}

TEST_P(ErrorMsgBatch, DatabaseFailuresGoToTheLogOnly) {
  // A table of that name the row does not fit: the insert fails.
  Exec(u"CREATE TABLE Log_BatchReport (Report_Number INTEGER)");
  // The table exists, so no CREATE is tried and the insert of four columns fails. The failure is
  // written straight to the log and not sent through the funnel again, so it cannot cause another
  // row, and the caller still gets the default answer.
  EXPECT_EQ(errorMsg_logMessage(u"message", -119, 1, true), 3);
  const std::string log = Log();
  // Only the start of the failure line is compared, because the rest is the database's own error
  // text.
  EXPECT_NE(log.find("TIME> message\r\nTIME> BSIERROR: Couldn't create batch report log table 'Log_BatchReport'"),
            std::string::npos) << log;
  EXPECT_EQ(dlgHost_shownCount(), 0);
}

// Runs each TEST_P above once for every entry of kDrivers and puts the driver's name into the
// test's name.
INSTANTIATE_TEST_SUITE_P(Drivers, ErrorMsgBatch, ::testing::ValuesIn(qvdbtest::kDrivers),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
