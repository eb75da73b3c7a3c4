// The access functions: attaching by data-source name and by file DSN on a search path, the
// Access driver checks and their boxes, the status convention over the connection layer, table
// statements against both real drivers, CREATE TABLE with this module's own type table
// (injected driver names), error texts and the column names of a table in a host string list.
#include "qvDB/qvDB.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/dialog/FileDialog.h"
#include "host/dialog/MessageBox.h"
#include "host/dialog/UserPrefs.h"
#include "platform/win/win_registry.h"
#include "qvDB/qvDBInternal.h"
#include "qvDB/qvDBSql.h"
#include "qvDB/qvDBTesting.h"
#include "qvDB/qvDBWinConnection.h"
#include "qvStatus/qvStatus.h"
#include "platform/rt_convert.h"
#include "platform/rt_number.h"

using qv::kError;

namespace {

using qvdbtest::n;
using qvdbtest::w;
using rt::testing::writeBytes;

// Collects copies of the boxes shown so far, oldest first, so boxes[0] is the first one a test
// met. A box that cannot be read back is left out, which the size checks in the tests then notice.
std::vector<DlgHostMessageBox> shownBoxes() {
  std::vector<DlgHostMessageBox> boxes;
  for (int i = 0; i < dlgHost_shownCount(); ++i) {
    DlgHostMessageBox box;
    if (dlgHost_getShownBox(i, &box)) boxes.push_back(box);
  }
  return boxes;
}

// Attaching: file DSNs in a folder of the test's own, the registry stand-in in another.
class QvDBAttach : public ::testing::Test {
 protected:
  void SetUp() override {
    qvDBWin_resetForTests();
    dlgHost_reset();
    win_regSetStoreFolder(w(registry_.path()).c_str());
    dlgHost_setUserPrefFolder(w(prefs_.path()).c_str());
    search_ = w(dir_.path() + "/*.dsn");
  }
  // The counts are read before the reset. A box or file request that a test did not queue an
  // answer for fails that test here, even when its own checks passed.
  void TearDown() override {
    EXPECT_EQ(dlgHost_unansweredCount(), 0) << "every box was expected";
    EXPECT_EQ(dlgHost_rejectedAnswerCount(), 0);
    EXPECT_EQ(dlgHost_unansweredFileRequestCount(), 0) << "every file request was expected";
    dlgHost_setUserPrefFolder(nullptr);
    win_regSetStoreFolder(nullptr);
    dlgHost_reset();
    qvDBWin_resetForTests();
  }
  // Writes one file DSN into the searched folder. The path goes in under both Database and DBQ,
  // because SQLite's driver reads the first and the Access drivers the second; without a path the
  // file holds the driver line alone.
  void Dsn(const std::string& name, const std::string& driver, const std::string& database = "") {
    writeBytes(dir_.file(name + ".dsn"), "[ODBC]\r\nDRIVER=" + driver + "\r\n" +
                                             (database.empty() ? "" : "Database=" + database + "\r\nDBQ=" + database + "\r\n"));
  }
  // Makes the newer Access driver look installed by writing its key below ODBCINST.INI. The size
  // is in bytes and includes the closing zero, as a REG_SZ value expects. A failed ASSERT leaves
  // only this helper, not the test that called it.
  void InstallAce() {
    const char16_t driver[] = u"/usr/lib/aceodbc.so";
    ASSERT_EQ(win_regSetValue(u"HKLM", u"SOFTWARE\\ODBC\\ODBCINST.INI\\Microsoft Access Driver (*.mdb, *.accdb)",
                              u"Driver", 0, WIN_REG_SZ, driver, sizeof driver), 0);
  }

  rt::testing::TempDir dir_, registry_, prefs_;
  std::u16string search_;
};

// The name is asked for as "standards" while the file is Standards.dsn: the match ignores case,
// and what is reported afterwards is the spelling of the file.
TEST_F(QvDBAttach, AFileDSNOnTheSearchPathIsAttachedByItsBaseName) {
  Dsn("Standards", "SQLite3", dir_.file("standards.db"));
  ASSERT_EQ(qvDB_attachDatabase(u"standards", search_.c_str()), 0);
  EXPECT_TRUE(qvDB_isConnected());
  WChar out[257];
  ASSERT_EQ(qvDB_getActiveDatabase(out), 0);
  EXPECT_EQ(std::u16string(out), u"Standards");
  EXPECT_EQ(qvDB_isDBActive(u"STANDARDS"), 1);
  EXPECT_EQ(qvDB_isDBActive(u"Other"), 0);
  EXPECT_EQ(qvDB_isDBActive(u""), 0);
  ASSERT_EQ(qvDB_getActiveFileDSNPath(out), 0);
  EXPECT_EQ(n(out), "FileDSN=" + dir_.file("Standards.dsn"));
  // The narrow variant uses its name argument for output too, so it needs a writable buffer with
  // room for the attached name and not a literal.
  char name8[256] = "standards";
  ASSERT_EQ(qvDB_attachDatabaseA(name8, n(search_).c_str()), 0);
  EXPECT_STREQ(name8, "Standards") << "the attached name is copied back";
  EXPECT_EQ(qvDB_isReadable(out), 1);
  // Once disconnected, the two getters return kError, while qvDB_isReadable returns 0 and puts its
  // explanation into the buffer. None of these calls shows a box.
  qvDB_disconnectDatabase();
  EXPECT_EQ(qvDB_getActiveDatabase(out), kError);
  EXPECT_EQ(qvDB_getActiveFileDSNPath(out), kError);
  EXPECT_EQ(qvDB_isReadable(out), 0);
  EXPECT_EQ(std::u16string(out), u"ERROR: Could not read from the active database.\n");
  EXPECT_EQ(dlgHost_shownCount(), 0);
}

TEST_F(QvDBAttach, ADataSourceNameIsAttachedWithoutASearchPath) {
  const char* ini = std::getenv("ODBCINI");
  if (!ini || !*ini) GTEST_SKIP() << "ODBCINI is not set; run under scripts/test-env to use a private DSN file";
  // The process id keeps the entry apart from those of other runs, since entries are appended to
  // the file and stay there.
  const std::string dsn = "QvTestDsn" + std::to_string(getpid());
  // The leading newline keeps the section header on a line of its own even if the file does not
  // end with one. The stream is a temporary, so it is closed and its text written before the
  // attach on the next line reads the file.
  std::ofstream(ini, std::ios::app) << "\n[" << dsn << "]\nDriver=SQLite3\nDatabase=" << dir_.file("dsn.db") << "\n";
  // With an empty search path the name is taken as a data-source name, which shows in the "DSN="
  // prefix below where a file would give "FileDSN=".
  ASSERT_EQ(qvDB_attachDatabase(w(dsn).c_str(), u""), 0);
  WChar out[257];
  ASSERT_EQ(qvDB_getActiveFileDSNPath(out), 0);
  EXPECT_EQ(n(out), "DSN=" + dsn);
  ASSERT_EQ(qvDB_getActiveDatabase(out), 0);
  EXPECT_EQ(n(out), "DSN=" + dsn) << "a data-source name has no folder: the whole text";
}

// A name not found on the search path ends the attach with kError after one box. Only one answer
// is queued, so a second box would also be caught in TearDown.
TEST_F(QvDBAttach, AMissingFileDSNNamesTheSearchPathVariable) {
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  ASSERT_EQ(qvDB_attachDatabase(u"Missing", search_.c_str()), kError);
  const auto boxes = shownBoxes();
  ASSERT_EQ(boxes.size(), 1u) << "no attach-failure box follows";
  EXPECT_EQ(boxes[0].dialogId, -120);
  EXPECT_EQ(boxes[0].iconType, 3);
  EXPECT_NE(n(boxes[0].text).find("'_QUORVEX_FILEDSN_DIR'"), std::string::npos);
  EXPECT_NE(n(boxes[0].text).find(" 'Missing'\ncould not be located"), std::string::npos);
  EXPECT_FALSE(qvDB_isConnected());
}

TEST_F(QvDBAttach, AFailedAttachShowsTheNameAndReturnsTheDriversCode) {
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  // Inside braces a doubled closing brace stands for one brace, so the semicolon after it still
  // belongs to the password. Masking must run to the single closing brace; stopping at the first
  // semicolon would leave the rest of the password readable in the box.
  EXPECT_EQ(qvDB_attachDatabase(u"NoSuchSource;PWD={pa}};S3cr3tPw}", nullptr), SQL_ERROR);
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  EXPECT_EQ(qvDB_attachDatabase(nullptr, nullptr), kError);
  const auto boxes = shownBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].dialogId, -119);
  // The two texts differ in their endings: SQL_ERROR is -1 and gets no server text, while kError
  // is 32768, above zero, and is quoted as a code. ServerTextOnlyForCodesAboveZero checks that
  // rule by itself.
  EXPECT_EQ(n(boxes[0].text), "ERROR: Couldn't attach to database:\n' NoSuchSource;PWD=********'.") << n(boxes[0].text);
  EXPECT_EQ(n(boxes[1].text),
            "ERROR: Couldn't attach to database - no database name has been defined.\n\nThe database server returned "
            "the following error code: 32768.");
}

TEST_F(QvDBAttach, AccessDriverChecksAskBeforeAttaching) {
  // A marker that is compared by address, never by its text. It keeps "no file dialog is expected"
  // apart from null, which means that the dialog appears and is cancelled.
  constexpr const char16_t* kNoDialog = u"<no file dialog>";
  struct Case {
    const char* name;
    const char* driver;
    bool ace;
    bool databaseExists;
    int answer;               // the answer to the first box
    int firstBox;             // its id
    const char16_t* newFile;  // the answer to the file dialog of a conversion (null: cancel)
    bool attachTried;         // an attach-failure box follows (no Access driver here)
  };
  // Cancelling the first box stops the attach. Accepting it goes on, except where the conversion's
  // file dialog is then cancelled. An attach that goes on still fails with a second box, so each
  // row ends unconnected.
  const Case cases[] = {
      {"JetWithAceDeclined", "Microsoft Access Driver (*.mdb)", true, true, ACTIONBUTTON_CANCEL, -112, kNoDialog, false},
      {"JetWithAceAccepted", "Microsoft Access Driver (*.mdb)", true, true, ACTIONBUTTON_OK, -112, u"Converted", true},
      {"JetWithAceDialogCancelled", "Microsoft Access Driver (*.mdb)", true, true, ACTIONBUTTON_OK, -112, nullptr, false},
      {"JetWithoutAce", "microsoft access driver (*.mdb)", false, true, ACTIONBUTTON_OK, -120, kNoDialog, true},
      {"AceMissing", "Microsoft Access Driver (*.mdb, *.accdb)", false, true, ACTIONBUTTON_OK, -100, kNoDialog, true},
      {"AceMissingCancelled", "Microsoft Access Driver (*.mdb, *.accdb)", false, true, ACTIONBUTTON_CANCEL, -100,
       kNoDialog, false},
      {"AceDatabaseMissing", "Microsoft Access Driver (*.mdb, *.accdb)", true, false, ACTIONBUTTON_CANCEL, -100,
       kNoDialog, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dlgHost_reset();
    // Removes the driver entry an earlier row may have installed; without this, JetWithoutAce
    // would still find the newer driver and get box -112 instead of -120.
    win_regDeleteTree(u"HKLM", u"SOFTWARE\\ODBC", 0);
    if (c.ace) InstallAce();
    // The missing database needs a name of its own, because exists.accdb stays in the folder once
    // the first row has written it. An empty file is enough, as these rows only depend on whether
    // it exists.
    const std::string database = dir_.file(c.databaseExists ? "exists.accdb" : "missing.accdb");
    if (c.databaseExists) writeBytes(database, "");
    Dsn(c.name, c.driver, database);
    // Answers are queued in the order they are used: the driver check's box, then the file dialog
    // if one is due, then the attach-failure box.
    dlgHost_pushAnswer(c.answer);
    if (c.newFile != kNoDialog) dlgHost_pushFileAnswer(c.newFile);
    if (c.attachTried) dlgHost_pushAnswer(ACTIONBUTTON_OK);
    // The return value tells how far the call came: SQL_ERROR is the driver's own code from a real
    // attempt, kError means that the checks stopped it before.
    EXPECT_EQ(qvDB_attachDatabase(w(c.name).c_str(), search_.c_str()), c.attachTried ? SQL_ERROR : kError);
    const auto boxes = shownBoxes();
    ASSERT_EQ(boxes.size(), c.attachTried ? 2u : 1u);
    EXPECT_EQ(boxes[0].dialogId, c.firstBox);
    // The download address is looked for only where a driver is missing. Box -112 offers a
    // conversion instead, and AceDatabaseMissing shares id -100 but is about the file.
    if (c.firstBox != -112 && c.databaseExists) {
      EXPECT_NE(n(boxes[0].text).find("/downloads/Release%20Notes/QVX_64bit/"), std::string::npos);
    }
    if (c.attachTried) {
      EXPECT_EQ(boxes[1].dialogId, -119);
    }
    // A cancelled dialog still counts as one request, so JetWithAceDialogCancelled expects 1 as
    // the accepted conversion does.
    EXPECT_EQ(dlgHost_fileRequestCount(), c.newFile == kNoDialog ? 0 : 1);
    EXPECT_FALSE(qvDB_isConnected());
  }
  // The accepted conversion is the file the attach went on with: the newer driver, same database.
  WChar value[256];
  // The dialog was answered with "Converted" only; the folder and the .dsn ending were supplied by
  // the conversion.
  const std::u16string converted = w(dir_.file("Converted.dsn"));
  ASSERT_EQ(qvDB_getKeyValueFromFileDSN(value, u"DRIVER", converted.c_str(), 256, false), 0);
  EXPECT_EQ(std::u16string(value), u"Microsoft Access Driver (*.mdb, *.accdb)");
  ASSERT_EQ(qvDB_getKeyValueFromFileDSN(value, u"DBQ", converted.c_str(), 256, false), 0);
  EXPECT_EQ(n(value), dir_.file("exists.accdb"));
  // Cancelling the dialog must not leave a converted DSN behind under the old name with " (ACE)"
  // added.
  EXPECT_FALSE(std::filesystem::exists(dir_.file("JetWithAceDialogCancelled (ACE).dsn")));
}

TEST(QvDBErrorText, ServerTextOnlyForCodesAboveZero) {
  qvDBWin_resetForTests();
  WChar out[512];
  EXPECT_EQ(qvDB_getErrorText(out, u"Prefix", 511, 0), 0);
  EXPECT_EQ(std::u16string(out), u"Prefix");
  EXPECT_EQ(qvDB_getErrorText(out, u"Prefix", 511, -1), 0);
  EXPECT_EQ(std::u16string(out), u"Prefix");
  // No message is stored for code 5, so the text falls back to the number. After FileError has
  // stored one for 7, that message is quoted in place of the code.
  EXPECT_EQ(qvDB_getErrorText(out, u"Prefix", 511, 5), 0);
  EXPECT_EQ(std::u16string(out), u"Prefix\n\nThe database server returned the following error code: 5.");
  qvDBWin_connection().FileError(7, CString(u"disk full"));
  EXPECT_EQ(qvDB_getErrorText(out, nullptr, 511, 7), 0);
  EXPECT_EQ(std::u16string(out), u"\n\nThe database server returned the following error message:\n\ndisk full");
  // The limit counts characters without the closing zero: 3 gives "Pre", and 511 is the most that
  // a buffer of 512 can take. It cuts the finished text, prefix included.
  EXPECT_EQ(qvDB_getErrorText(out, u"Prefix", 3, 7), 0);
  EXPECT_EQ(std::u16string(out), u"Pre");
  EXPECT_EQ(qvDB_initialiseDBDrivers(u"odbc"), 0);

  dlgHost_reset();
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  EXPECT_EQ(qvDB_showError(u"Something failed", 7), 0);
  // Without a text no box appears, yet the result is still 0. That is why one queued answer serves
  // both calls and the count stays at 1.
  EXPECT_EQ(qvDB_showError(nullptr, 7), 0);
  ASSERT_EQ(dlgHost_shownCount(), 1);
  DlgHostMessageBox box;
  ASSERT_TRUE(dlgHost_getShownBox(0, &box));
  EXPECT_EQ(box.dialogId, -120);
  EXPECT_EQ(n(box.text).rfind("Something failed\n\n", 0), 0u);
  // This test has no fixture, so it clears the boxes and the connection's stored error itself;
  // otherwise the next test would start with them.
  dlgHost_reset();
  qvDBWin_resetForTests();
}

TEST(QvDBCreateTable, OwnTypeTableByDriverName) {
  struct Case {
    const char16_t* driver;
    int type, precision;
    const char16_t* expected;
  };
  // Type 12 changes at 255: with precision 255 it stays VARCHAR(255), with 300 it becomes the
  // driver's long text type. Braces matter for one name and not the other: "{SQL Server}" falls
  // back to VARCHAR(300), while the braced Access name still gives MEMO. Type -9 has no entry in
  // the table, so its column is left out of the statement, and the call still returns true.
  const Case cases[] = {
      {u"SQL Server", 12, 300, u"CREATE TABLE x (c TEXT(300))"},
      {u"Microsoft Access Driver (*.mdb)", 12, 300, u"CREATE TABLE x (c MEMO)"},
      {u"{Microsoft Access Driver (*.mdb)}", 12, 300, u"CREATE TABLE x (c MEMO)"},
      {u"{SQL Server}", 12, 300, u"CREATE TABLE x (c VARCHAR(300))"},
      {u"mysql odbc 8.0", 12, 300, u"CREATE TABLE x (c LONGTEXT(300))"},
      {u"ORACLE in XE", 12, 300, u"CREATE TABLE x (c VARCHAR2(300))"},
      {u"Informix-CLI 2.5 (32 Bit)", 12, 300, u"CREATE TABLE x (c LVARCHAR(300))"},
      {u"SQL Server", 12, 255, u"CREATE TABLE x (c VARCHAR(255))"},
      {u"Microsoft Access Driver (*.mdb)", 12, 255, u"CREATE TABLE x (c VARCHAR(255))"},
      {u"", 1, 4, u"CREATE TABLE x (c CHAR(4))"},
      {u"", 2, 9, u"CREATE TABLE x (c NUMERIC(9,2))"},
      {u"", 6, 15, u"CREATE TABLE x (c FLOAT(15))"},
      {u"", 8, 15, u"CREATE TABLE x (c DOUBLE PRECISION)"},
      {u"", 10, 8, u"CREATE TABLE x (c TIME(8))"},
      {u"", -3, 8, u"CREATE TABLE x (c SQL_VARBINARY(8))"},
      {u"", -9, 8, u"CREATE TABLE x ()"},
  };
  qvDBWin_resetForTests();
  for (const Case& c : cases) {
    MS_sqlda d{};
    // The count has to be set before the allocation, which learns the number of columns from the
    // descriptor alone.
    d.numColumns = 1;
    qvDBWin_allocateSQLDW(&d);
    d.name[0] = static_cast<WChar*>(std::calloc(2, sizeof(WChar)));
    d.name[0][0] = u'c';
    d.type[0] = static_cast<int16_t>(c.type);
    d.precision[0] = static_cast<int16_t>(c.precision);
    // Each row gets scale 2, but it shows only in NUMERIC(9,2); the other types print the
    // precision alone or nothing.
    d.scale[0] = 2;
    d.nullable[0] = 1;
    std::u16string sql;
    // The statement is built from a driver name passed in, so no connection is needed and drivers
    // that are not installed can be checked.
    EXPECT_TRUE(qvdb::accessTableStatement(u"x", d, c.driver, sql));
    EXPECT_EQ(n(sql), n(c.expected)) << n(c.driver);
    qvDBWin_freeSQLDADescriptorW(&d);
  }
}

class QvDB : public qvdbtest::DriverTest {
 protected:
  // The boxes are cleared after the base class has set up, so that index 0 is the first box of the
  // test itself.
  void SetUp() override {
    qvdbtest::DriverTest::SetUp();
    dlgHost_reset();
  }
  void TearDown() override {
    EXPECT_EQ(dlgHost_unansweredCount(), 0);
    dlgHost_reset();
    qvdbtest::DriverTest::TearDown();
  }
  // Every value of one column in id order.
  std::vector<std::u16string> Column(const std::u16string& table, const char16_t* column) {
    // The table name is quoted because tests use names with spaces and capitals, such as "Insert
    // Target"; the column is not, so it follows the server's own case rule. The table must have an
    // id column to sort by.
    std::vector<std::u16string> values;
    uint16_t cursor = 0;
    std::u16string sql = u"SELECT " + std::u16string(column) + u" FROM \"" + table + u"\" ORDER BY id";
    EXPECT_EQ(qvDB_openCursorWithID(&cursor, sql.c_str()), 0) << n(sql);
    // One zeroed descriptor serves all fetches and is freed once after the loop. A null value is
    // returned as "<null>" so that it cannot pass for an empty text.
    MS_sqlda row{};
    while (qvDB_fetchRowByID(&row, cursor) == 0) values.push_back(row.value[0] ? row.value[0] : u"<null>");
    EXPECT_EQ(qvDB_fetchRowByID(&row, cursor), 1) << "1 at the end, not 32768";
    qvDB_freeSQLDADescriptor(&row);
    EXPECT_EQ(qvDB_closeCursorByID(cursor), 0);
    // A second close of the same id is refused, which shows that the first one really released the
    // cursor.
    EXPECT_EQ(qvDB_closeCursorByID(cursor), kError);
    return values;
  }
};

TEST_P(QvDB, InsertsRowsWhoseValuesChangeNoStatement) {
  const std::u16string t = Table("Insert Target");
  MS_sqlda d{};
  d.numColumns = 3;
  qvDBWin_allocateSQLDW(&d);
  const char16_t* names[] = {u"id", u"Label", u"Amount"};
  const int16_t types[] = {4, 12, 8};
  for (int i = 0; i < 3; ++i) {
    // Eight zeroed characters hold the longest name, "Amount", with its six letters, and leave the
    // closing zero that std::copy does not write.
    d.name[i] = static_cast<WChar*>(std::calloc(8, sizeof(WChar)));
    std::copy(names[i], names[i] + std::u16string_view(names[i]).size(), d.name[i]);
    d.type[i] = types[i];
    d.precision[i] = i == 1 ? 80 : 10;
    d.nullable[i] = 1;
  }
  WChar error[512] = u"";
  ASSERT_EQ(qvDB_createTableFromSqlData(t.c_str(), &d, error), 0) << n(error);
  // Holds quotes of both kinds, a semicolon, a comment mark and a final backslash. Pasted
  // unescaped into the SQL it would end the literal early; it has to come back from Column
  // unchanged.
  const std::u16string tricky = u"'; DROP TABLE x; -- it's \"fine\"\\";
  d.value[0] = qvdb::heapCopy(u"1");
  d.value[1] = qvdb::heapCopy(tricky);
  d.value[2] = qvdb::heapCopy(u"");
  ASSERT_EQ(qvDB_insertRowBySqlData(&d, t.c_str(), error), 0) << n(error);
  // The descriptor owns its values, so the old text is freed before its pointer is replaced. The
  // last set is freed together with the descriptor at the end.
  std::free(d.value[1]);
  d.value[1] = qvdb::heapCopy(u"");
  std::free(d.value[0]);
  d.value[0] = qvdb::heapCopy(u"2");
  ASSERT_EQ(qvDB_insertRowBySqlData(&d, t.c_str(), error), 0) << n(error);
  EXPECT_EQ(Column(t, u"Label"), (std::vector<std::u16string>{tricky, u""}));
  EXPECT_EQ(rt::parseLeadingDouble(n(Column(t, u"Amount")[0])), 0.0) << "an empty number goes in as 0";
  EXPECT_EQ(qvDB_getNumTableRows(t.c_str()), 2);
  // A table that cannot be counted gives -1, which keeps it apart from an empty table with 0 rows.
  EXPECT_EQ(qvDB_getNumTableRows(u"no_such_table_anywhere"), -1);

  EXPECT_NE(qvDB_insertRowBySqlData(&d, u"no_such_table_anywhere", error), 0);
  EXPECT_EQ(n(error).rfind("Error:  Couldn't insert into table 'no_such_table_anywhere'", 0), 0u) << n(error);
  EXPECT_EQ(qvDB_insertRowBySqlData(nullptr, t.c_str(), error), kError);
  EXPECT_NE(qvDB_createTableFromSqlData(t.c_str(), &d, error), 0) << "it exists already";
  EXPECT_EQ(n(error).rfind("Error:  Couldn't create the table '", 0), 0u) << n(error);
  qvDBWin_freeSQLDADescriptorW(&d);
}

// Inside a row batch the rows may wait for their group: the end of the batch sends the rest and
// reports a refused row (a repeated id under a unique index), keeping the rows before it.
TEST_P(QvDB, ARowBatchSendsItsWaitingRowsAtItsEndAndReportsARefusedOne) {
  // With -1 no row matches and all ids differ; with 69 the last of the 70 rows repeats id 0. The
  // table name uses the value plus one, since a minus sign could not stand in an unquoted name.
  for (const int repeatedAt : {-1, 69}) {
    SCOPED_TRACE(repeatedAt);
    const std::u16string t = Table("batch_" + std::to_string(repeatedAt + 1));
    Exec(u"CREATE TABLE " + t + u" (id INTEGER, Label VARCHAR(20))");
    Exec(u"CREATE UNIQUE INDEX " + t + u"_id ON " + t + u" (id)");
    MS_sqlda d{};
    d.numColumns = 2;
    qvDBWin_allocateSQLDW(&d);
    WChar* names[] = {qvdb::heapCopy(u"id"), qvdb::heapCopy(u"Label")};
    d.name[0] = names[0], d.name[1] = names[1];
    d.type[0] = 4, d.type[1] = 12;
    ASSERT_EQ(qvDB_beginRowBatch(t.c_str()), 0);
    WChar error[512] = u"";
    for (int r = 0; r < 70; ++r) {
      const std::u16string id = rt::fromUtf8(std::to_string(r == repeatedAt ? 0 : r)), label = rt::fromUtf8("row " + std::to_string(r));
      // These pointers only borrow the strings of this pass, which are gone when it ends, so a row
      // that waits must have its text copied by the insert. The const_cast is needed because the
      // descriptor's pointers are writable.
      d.value[0] = const_cast<WChar*>(id.c_str()), d.value[1] = const_cast<WChar*>(label.c_str());
      // The repeated row is accepted here as well: its insert returns 0, and the refusal comes
      // only from qvDB_endRowBatch.
      EXPECT_EQ(qvDB_insertRowBySqlData(&d, t.c_str(), error), 0) << n(error);
    }
    // Frees the descriptor of the borrowed pointers. The names came from heapCopy and stay, but
    // the values were never its own and must not be released with it.
    d.value[0] = d.value[1] = nullptr;
    const int status = qvDB_endRowBatch(error);
    if (repeatedAt < 0) {
      EXPECT_EQ(status, 0) << n(error);
      EXPECT_EQ(qvDB_getNumTableRows(t.c_str()), 70);
    } else {
      EXPECT_NE(status, 0);
      EXPECT_EQ(n(error).rfind("Error:  Couldn't insert into table '", 0), 0u) << n(error);
      // Rows 0 to 68 were good, so 69 remain: the refused row does not undo those sent before it.
      EXPECT_EQ(qvDB_getNumTableRows(t.c_str()), repeatedAt);
    }
    EXPECT_EQ(qvDB_endRowBatch(error), 0) << "no batch is open any more";
    qvDBWin_freeSQLDADescriptorW(&d);
  }
}

TEST_P(QvDB, TableStatementsReportTheirFailures) {
  const std::u16string t = Table("statements");
  Exec(u"CREATE TABLE " + t + u" (id INTEGER, keep VARCHAR(10), gone VARCHAR(10))");
  for (const char16_t* v : {u"(1, 'a', 'x')", u"(2, 'b', 'y')", u"(3, 'c', 'z')"})
    Exec(u"INSERT INTO " + t + u" (id, keep, gone) VALUES " + v);
  WChar error[512] = u"";
  // qvDB_deleteTable removes rows, not the table: of three rows the clause takes one. Removing the
  // table itself is the work of qvDB_dropTable below.
  ASSERT_EQ(qvDB_deleteTable(t.c_str(), u"WHERE id = 2", error), 0) << n(error);
  EXPECT_EQ(qvDB_getNumTableRows(t.c_str()), 2);
  ASSERT_EQ(qvDB_dropColumnFromTable(t.c_str(), u"gone", error), 0) << n(error);
  MS_sqlda d{};
  ASSERT_EQ(qvDB_describeTable(&d, t.c_str()), 0);
  EXPECT_EQ(d.numColumns, 2);
  qvDB_freeSQLDADescriptor(&d);
  EXPECT_EQ(qvDB_describeTable(nullptr, t.c_str()), kError);
  EXPECT_EQ(qvDB_freeSQLDADescriptor(nullptr), kError);

  const std::u16string copy = Table("statements_copy");
  const std::u16string renamed = Table("Statements Renamed");
  // The new name comes first and the existing one second, both here and in qvDB_renameTable.
  // Swapping them would copy or rename the wrong way round.
  ASSERT_EQ(qvDB_copyTable(copy.c_str(), t.c_str(), nullptr, error), 0) << n(error);
  EXPECT_EQ(qvDB_getNumTableRows(copy.c_str()), 2);
  ASSERT_EQ(qvDB_renameTable(renamed.c_str(), copy.c_str(), nullptr, error), 0) << n(error);
  EXPECT_FALSE(qvDB_findTable(copy.c_str()));
  EXPECT_EQ(qvDB_getNumTableRows(renamed.c_str()), 2);

  EXPECT_NE(qvDB_dropTable(u"no_such_table_anywhere", error), 0);
  EXPECT_EQ(n(error).rfind("Error:  Couldn't drop table 'no_such_table_anywhere'", 0), 0u);
  EXPECT_NE(qvDB_deleteTable(u"no_such_table_anywhere", nullptr, error), 0);
  EXPECT_EQ(n(error).rfind("Error:  Couldn't clear table 'no_such_table_anywhere'", 0), 0u);
  EXPECT_NE(qvDB_copyTable(u"c2", u"no_such_table_anywhere", nullptr, error), 0);
  EXPECT_EQ(n(error).rfind("Error:  Couldn't copy table 'no_such_table_anywhere' to 'c2'", 0), 0u);
  EXPECT_NE(qvDB_renameTable(u"r2", u"no_such_table_anywhere", nullptr, error), 0);
  EXPECT_EQ(n(error).rfind("Error:  Couldn't rename table 'no_such_table_anywhere' to 'r2'", 0), 0u);
  // The double quote would close a quoted name early, so the call is refused with kError instead
  // of a driver's code.
  EXPECT_EQ(qvDB_dropTable(u"a\"b", error), kError) << "a name that is no identifier";
  EXPECT_EQ(qvDB_processSQL(u""), kError);
  EXPECT_EQ(qvDB_processSQL(nullptr), kError);
  uint16_t cursor = 0;
  EXPECT_EQ(qvDB_openCursorWithID(&cursor, nullptr), kError);
  ASSERT_EQ(qvDB_dropTable(t.c_str(), error), 0);
  EXPECT_FALSE(qvDB_findTable(t.c_str()));
}

// PostgreSQL keeps 63 bytes of a name: a longer one would be cut and meet another table or
// column. Names longer than the server keeps are refused, and nothing else is touched.
TEST_P(QvDB, NamesLongerThanTheServerKeepsAreRefused) {
  // The padding leaves room for the suffix that Table adds, so the whole name is exactly 63
  // characters, the longest PostgreSQL keeps; the assertion below confirms it.
  const std::u16string t = Table(std::string(63 - suffix_.size(), 't'));
  const std::u16string column(63, u'c');
  ASSERT_EQ(t.size(), 63u);
  Exec(u"CREATE TABLE " + t + u" (id INTEGER, " + column + u" INTEGER)");
  WChar error[512] = u"";
  // Cut to 63 bytes, this name would equal the real column, and the same holds for the table on
  // the next line. A server that shortened them silently would drop the wrong thing.
  EXPECT_NE(qvDB_dropColumnFromTable(t.c_str(), (column + u"_other_column").c_str(), error), 0);
  EXPECT_NE(qvDB_dropTable((t + u"_other_table").c_str(), error), 0);
  // Only PostgreSQL has this limit. With SQLite the calls fail too, but because no such column or
  // table exists, so the message is not checked.
  if (postgres()) {
    EXPECT_NE(n(error).find("is longer than the 63 bytes the database keeps of a name"), std::string::npos) << n(error);
  }
  ASSERT_TRUE(qvDB_findTable(t.c_str()));
  MS_sqlda d{};
  ASSERT_EQ(qvDB_describeTable(&d, t.c_str()), 0);
  EXPECT_EQ(d.numColumns, 2);
  qvDB_freeSQLDADescriptor(&d);
}

TEST_P(QvDB, ColumnNamesAndTableNamesIntoHostStringLists) {
  const std::u16string t = Table("string_list_source");
  Exec(u"CREATE TABLE " + t + u" (Name VARCHAR(10), Type INTEGER, Nam INTEGER, Other INTEGER)");
  StringListP list = mdlStringList_create(0, 0);
  // The second argument is searched as one text, not split at its commas: "Nam" is listed because
  // it occurs inside "Name", while "Other" is not. Case is ignored, as PostgreSQL's lower-case
  // names match as well.
  ASSERT_EQ(qvStringList_createFromDBTable(list, u"Name,Type", t.c_str()), 0);
  std::vector<std::string> names;
  for (int i = 0; i < mdlStringList_size(list); ++i) {
    WCharCP text = nullptr;
    mdlStringList_getMember(&text, nullptr, list, i);
    names.push_back(n(text));
  }
  std::vector<std::string> expected = {"Name", "Type", "Nam"};
  // PostgreSQL folds unquoted names to lower case when the table is created.
  if (postgres()) expected = {"name", "type", "nam"};
  EXPECT_EQ(names, expected);
  mdlStringList_destroy(list);

  list = mdlStringList_create(0, 0);
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  EXPECT_NE(qvStringList_createFromDBTable(list, nullptr, u"no_such_table_anywhere"), 0);
  EXPECT_EQ(mdlStringList_size(list), 0);
  mdlStringList_destroy(list);
  DlgHostMessageBox box;
  ASSERT_TRUE(dlgHost_getShownBox(0, &box));
  EXPECT_EQ(box.dialogId, -97);
  EXPECT_EQ(box.iconType, 4);
  EXPECT_EQ(qvStringList_createFromDBTable(nullptr, nullptr, t.c_str()), kError);

  StringListP tables = nullptr;
  // The list is created by the call and handed over, so the caller has to destroy it. Each table's
  // entry has six info fields.
  ASSERT_EQ(qvDB_describeDatabase(&tables), 0);
  EXPECT_EQ(mdlStringList_numInfoFields(tables), 6);
  int found = -1;
  EXPECT_EQ(mdlStringList_search(&found, tables, t.c_str(), nullptr, 0, nullptr), 0);
  mdlStringList_destroy(tables);
}

TEST_P(QvDB, ConnectStringEntries) {
  char driver[64] = "";
  if (postgres()) {
    ASSERT_EQ(qvDB_getDatabaseDriverName(driver, sizeof driver), 0);
    // The braces around the driver name are part of what is returned and are not stripped.
    EXPECT_STREQ(driver, "{PostgreSQL Unicode}");
    char port[16] = "";
    ASSERT_EQ(qvDB_getDSNParameterA(port, "port", sizeof port), 0);
    EXPECT_NE(std::string(port), "");
  } else {
    EXPECT_EQ(qvDB_getDatabaseDriverName(driver, sizeof driver), kError);
    char db[512] = "";
    ASSERT_EQ(qvDB_getDSNParameterA(db, "database", sizeof db), 0);
    EXPECT_EQ(std::string(db), dir_.path() + "/test.db");
  }
  EXPECT_EQ(qvDB_getDatabaseDriverName(nullptr, 10), kError);
  WChar connect[300];
  EXPECT_EQ(qvDB_getConnectString(connect, 300), 0);
  EXPECT_EQ(std::u16string(connect), std::u16string(qvDBWin_getConnectStringW()));
  qvDB_disconnectDatabase();
  // After the disconnect there is no connect string left to read, so the lookup fails; driver
  // serves only as a buffer here.
  EXPECT_EQ(qvDB_getDSNParameterA(driver, "DRIVER", sizeof driver), kError);
}

// Runs each QvDB test once per entry in kDrivers and puts the driver's name into the test name, so
// a failure shows which database it came from.
INSTANTIATE_TEST_SUITE_P(Drivers, QvDB, ::testing::ValuesIn(qvdbtest::kDrivers),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
