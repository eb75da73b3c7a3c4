// File DSNs as real files: lines read, keys found and rewritten, names found on a search path,
// and the Access, Jet and administrator functions of qvDBWin that write or use them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "host/dialog/FileDialog.h"
#include "host/dialog/MessageBox.h"
#include "host/dialog/UserPrefs.h"
#include "platform/testing/rt_temp_dir.h"
#include "platform/win/win_registry.h"
#include "qvDB/qvDB.h"
#include "qvDB/qvDBFileDSNLines.h"
#include "qvDB/qvDBTesting.h"
#include "qvDB/qvDBWin.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

using qvdbtest::n;
using qvdbtest::w;
using rt::testing::readBytes;
using rt::testing::writeBytes;

// Drives the line parser from a table. In the quoted Database case the "#" and the second "="
// stand inside double quotes, so neither cuts nor splits the value, and the quotes themselves are
// dropped.
TEST(QvDBFileDSNLines, KeysValuesCommentsAndQuotes) {
  struct Case {
    const char16_t* line;
    bool hasKey;
    const char16_t* key;
    const char16_t* value;
  };
  // "Key=a=b" splits at its first "=" only. "Empty=" still counts as a key with an empty value,
  // while "=value" is refused because nothing is left of the "=".
  const Case cases[] = {
      {u"DRIVER=SQLite3", true, u"DRIVER", u"SQLite3"},
      {u"  DBQ \t=  C:\\data\\x.mdb  # the database", true, u"DBQ", u"C:\\data\\x.mdb"},
      {u"Database=\"/tmp/a # b=c.db\"", true, u"Database", u"/tmp/a # b=c.db"},
      {u"Key=a=b", true, u"Key", u"a=b"},
      {u"Empty=", true, u"Empty", u""},
      {u"[ODBC]", false, nullptr, nullptr},
      {u"# DRIVER=commented", false, nullptr, nullptr},
      {u"=value", false, nullptr, nullptr},
      {u"", false, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    std::u16string key, value;
    ASSERT_EQ(qvdb::parseFileDSNLine(c.line, key, value), c.hasKey) << n(c.line);
    // Lines without a key carry null expectations, which must not reach the string comparisons
    // below.
    if (!c.hasKey) continue;
    EXPECT_EQ(key, c.key) << n(c.line);
    EXPECT_EQ(value, c.value) << n(c.line);
  }
  std::u16string key, value;
  // A value of 2000 characters is cut rather than refused: the parser still returns true and keeps
  // the first 1535.
  ASSERT_TRUE(qvdb::parseFileDSNLine(u"K=" + std::u16string(2000, u'v'), key, value));
  EXPECT_EQ(value.size(), 1535u);
}

// GoogleTest builds a new fixture object for each test, so each one starts with its own empty
// folder and may count or list the files in it.
class QvDBFileDSN : public ::testing::Test {
 protected:
  // Writes the bytes unchanged, so a test decides its own line endings, and returns the wide path
  // the qvDB functions take. A name with a subfolder needs that folder created first.
  std::u16string File(const std::string& name, const std::string& bytes) {
    writeBytes(dir_.file(name), bytes);
    return w(dir_.file(name));
  }
  rt::testing::TempDir dir_;
};

// Keys match without regard to case, so "DBQ" and "dbq" are two entries of one key. The last
// argument decides whether reading stops at the first match or runs on, each later match
// overwriting the one before.
TEST_F(QvDBFileDSN, ReadsTheFirstOrTheLastValueOfAKey) {
  const std::u16string dsn = File("two.dsn", "[ODBC]\r\nDRIVER=SQLite3\r\nDBQ=first\r\ndbq=second\r\n");
  WChar out[64];
  ASSERT_EQ(qvDB_getKeyValueFromFileDSN(out, u"DBQ", dsn.c_str(), 64, false), 0);
  EXPECT_EQ(std::u16string(out), u"first");
  ASSERT_EQ(qvDB_getKeyValueFromFileDSN(out, u"dbq", dsn.c_str(), 64, true), 0);
  EXPECT_EQ(std::u16string(out), u"second");
  // The length counts the terminator: with 4, three characters of "SQLite3" fit.
  ASSERT_EQ(qvDB_getKeyValueFromFileDSN(out, u"DRIVER", dsn.c_str(), 4, false), 0);
  EXPECT_EQ(std::u16string(out), u"SQL") << "the value is cut to the buffer";
  // A key that is absent and a file that cannot be opened give the same error, so a caller can't
  // tell them apart by the status.
  EXPECT_EQ(qvDB_getKeyValueFromFileDSN(out, u"UID", dsn.c_str(), 64, false), kError);
  EXPECT_EQ(qvDB_getKeyValueFromFileDSN(out, u"DBQ", w(dir_.file("none.dsn")).c_str(), 64, false), kError);
}

TEST_F(QvDBFileDSN, RewritesKeysAndReplacesTheFileWhole) {
  const std::string original = "[ODBC]\r\nDRIVER=Old Driver\r\nDatabase=x.db\r\n";
  const std::u16string dsn = File("rewrite.dsn", original);
  // Starts as true so that the check after the call proves the function cleared it.
  bool changed = true;
  // A key that is not found without the add flag is a success, not an error. The function returns
  // before it makes a temporary file, which is why the bytes stay identical.
  ASSERT_EQ(qvDB_setKeyValueInFileDSN(&changed, dsn.c_str(), u"UID", u"admin", false), 0);
  EXPECT_FALSE(changed);
  EXPECT_EQ(readBytes(dir_.file("rewrite.dsn")), original) << "without the add flag nothing changes";

  // The whole line is replaced by the caller's key and value, so the file takes over the caller's
  // spelling: "DRIVER=Old Driver" becomes "driver=SQLite3".
  ASSERT_EQ(qvDB_setKeyValueInFileDSN(&changed, dsn.c_str(), u"driver", u"SQLite3", false), 0);
  EXPECT_TRUE(changed);
  // With the add flag a missing key goes in as a new last line, whichever section the file ends
  // with.
  ASSERT_EQ(qvDB_setKeyValueInFileDSN(&changed, dsn.c_str(), u"UID", u"admin", true), 0);
  EXPECT_TRUE(changed);
  EXPECT_EQ(readBytes(dir_.file("rewrite.dsn")), "[ODBC]\r\ndriver=SQLite3\r\nDatabase=x.db\r\nUID=admin\r\n");
  // No temporary file is left beside it.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) files += entry.is_regular_file();
  EXPECT_EQ(files, 1);
  // The add flag adds a line, never a file: a missing file DSN fails. The flag was true from the
  // call before, so the next check shows that a failure clears it too.
  EXPECT_NE(qvDB_setKeyValueInFileDSN(&changed, w(dir_.file("none.dsn")).c_str(), u"K", u"V", true), 0);
  EXPECT_FALSE(changed);
}

// A file DSN may hold a password: a rewrite keeps it as private as it was.
TEST_F(QvDBFileDSN, ARewriteKeepsTheFileDSNPrivate) {
  const std::u16string dsn = File("private.dsn", "[ODBC]\nDRIVER=SQLite3\nPWD=secret\n");
  // Sets the mode explicitly, so the result does not hang on the mode the file was created with.
  // The rewrite passes through a temporary file, whose own mode must not end up wider than this
  // one.
  ASSERT_EQ(chmod(dir_.file("private.dsn").c_str(), 0600), 0);
  bool changed = false;
  ASSERT_EQ(qvDB_setKeyValueInFileDSN(&changed, dsn.c_str(), u"PWD", u"other", false), 0);
  EXPECT_TRUE(changed);
  struct stat st;
  ASSERT_EQ(stat(dir_.file("private.dsn").c_str(), &st), 0);
  // The mask drops the file type bits of st_mode and keeps the permission, set-id and sticky bits.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// Goes past the bytes: the driver name in the file is one that cannot connect, so attaching and
// creating a table work only if the connection reads the rewritten line.
TEST_F(QvDBFileDSN, ARewrittenFileDSNStillConnects) {
  const std::u16string dsn = File("connect.dsn", "[ODBC]\r\nDRIVER=No Such Driver\r\nDatabase=" + dir_.file("c.db") + "\r\n");
  bool changed = false;
  ASSERT_EQ(qvDB_setKeyValueInFileDSN(&changed, dsn.c_str(), u"DRIVER", u"SQLite3", false), 0);
  qvDBWin_resetForTests();
  ASSERT_EQ(qvDBWin_attachDatabaseW((u"FileDSN=" + dsn).c_str()), 0);
  EXPECT_EQ(qvDBWin_processSQLW(u"CREATE TABLE through_dsn (a INTEGER)"), 0);
  qvDBWin_resetForTests();
}

TEST_F(QvDBFileDSN, FindsTheFirstFileOfANameOnASearchPath) {
  std::filesystem::create_directories(dir_.file("one"));
  std::filesystem::create_directories(dir_.file("two"));
  File("one/Other.dsn", "[ODBC]\n");
  File("two/Standards.dsn", "[ODBC]\n");
  // Differs from two/Standards.dsn in the case of both name and extension, yet has to match the
  // "*.dsn" pattern and the name asked for.
  File("one/standards.DSN", "[ODBC]\n");
  // The order of the folders decides: "one" comes first, so its standards.DSN wins over the file
  // in "two", because the search stops at its first match.
  const std::u16string search = w(dir_.file("one") + "/*.dsn;" + dir_.file("two") + "/*.dsn");
  WChar out[256];
  ASSERT_EQ(qvDB_findFileDSN(out, u"STANDARDS", search.c_str()), 0);
  EXPECT_EQ(rt::osPath(out), dir_.file("one/standards.DSN"));
  ASSERT_EQ(qvDB_findFileDSN(out, u"Other", search.c_str()), 0);
  EXPECT_EQ(qvDB_findFileDSN(out, u"Missing", search.c_str()), kError);
  // The name is copied to the output before the search starts, so after a failed search the caller
  // finds the bare name there, not an empty text.
  EXPECT_EQ(std::u16string(out), u"Missing");
  EXPECT_EQ(qvDB_findFileDSN(out, u"Other", u""), kError);
  // The output may be null when a caller only wants to know whether the name exists.
  EXPECT_EQ(qvDB_findFileDSN(nullptr, u"Other", search.c_str()), 0);
}

TEST_F(QvDBFileDSN, AccessFileDSNHasItsThirteenLines) {
  const std::u16string dsn = w(dir_.file("access.dsn"));
  ASSERT_TRUE(qvDBWin_createAccessFileDSN(dsn.c_str(), u"C:\\Data\\Std.accdb", true));
  // The last argument picks the driver text, here the one that covers both *.mdb and *.accdb.
  // DefaultDir gets the full path of the database, the same text as DBQ.
  EXPECT_EQ(readBytes(dir_.file("access.dsn")),
            "[ODBC]\r\nDRIVER=Microsoft Access Driver (*.mdb, *.accdb)\r\nUID=admin\r\nUserCommitSync=Yes\r\n"
            "Threads=3\r\nSafeTransactions=0\r\nPageTimeout=5\r\nMaxScanRows=8\r\nMaxBufferSize=2048\r\n"
            "FIL=MS Access\r\nDriverId=25\r\nDefaultDir=C:\\Data\\Std.accdb\r\nDBQ=C:\\Data\\Std.accdb\r\n");
  ASSERT_TRUE(qvDBWin_createAccessFileDSN(dsn.c_str(), u"x.mdb", false));
  // The closing parenthesis and line end belong to the search text: they rule out the longer
  // "(*.mdb, *.accdb)" left from the first call, so the file must have been written anew.
  EXPECT_NE(readBytes(dir_.file("access.dsn")).find("DRIVER=Microsoft Access Driver (*.mdb)\r\n"), std::string::npos);
  EXPECT_FALSE(qvDBWin_createAccessFileDSN(w(dir_.file("no/such/folder/a.dsn")).c_str(), u"x", true));
}

// One template serves two outputs: a connect text with its lines joined by "\n" and DBQ added
// last, and a file DSN with "\r\n" line ends and an empty line before DBQ.
TEST_F(QvDBFileDSN, JetConnectTextsAndFileDSNsFromATemplate) {
  const std::u16string tmpl = File("template.dsn", "[ODBC]\nDRIVER=Microsoft Excel Driver (*.xls)\nReadOnly=0\n");
  WChar out[512];
  ASSERT_EQ(qvDBWin_createJetConnectStr(out, 512, tmpl.c_str(), u"C:\\Reports\\r.xls"), 0);
  EXPECT_EQ(std::u16string(out), u"[ODBC]\nDRIVER=Microsoft Excel Driver (*.xls)\nReadOnly=0\nDBQ=C:\\Reports\\r.xls");
  // A buffer of 10 holds nine characters and the terminator; the cut text still counts as success.
  ASSERT_EQ(qvDBWin_createJetConnectStr(out, 10, tmpl.c_str(), u"C:\\r.xls"), 0);
  EXPECT_EQ(std::u16string(out).size(), 9u) << "the whole text stays within the buffer";
  // An empty template is an error just like a missing one, although the file can be opened.
  EXPECT_NE(qvDBWin_createJetConnectStr(out, 512, File("empty.dsn", "").c_str(), u"x"), 0);
  EXPECT_NE(qvDBWin_createJetConnectStr(out, 512, w(dir_.file("none.dsn")).c_str(), u"x"), 0);

  std::filesystem::create_directories(dir_.file("target"));
  // Only the folder of the third argument is used: the file written beside report.xls is named
  // test.dsn.
  ASSERT_EQ(qvDBWin_createJetFileDSN(out, tmpl.c_str(), w(dir_.file("target/report.xls")).c_str(), u"C:\\r.xls"), 0);
  EXPECT_EQ(n(out), "FileDSN=" + dir_.file("target/test.dsn"));
  EXPECT_EQ(readBytes(dir_.file("target/test.dsn")),
            "[ODBC]\r\nDRIVER=Microsoft Excel Driver (*.xls)\r\nReadOnly=0\r\n\r\nDBQ=C:\\r.xls\r\n");
  EXPECT_NE(qvDBWin_createJetFileDSN(out, File("empty2.dsn", "").c_str(), w(dir_.file("target/x")).c_str(), u"x"), 0);
}

// Copies for another driver: the user chooses the file in the scripted save dialog.
class QvDBRewriteDriver : public QvDBFileDSN {
 protected:
  // The copy dialog opens in a mode that remembers, so the preferences go to a temporary folder
  // and nothing remembered elsewhere can affect these tests.
  void SetUp() override {
    dlgHost_reset();
    qvDBWin_resetForTests();
    dlgHost_setUserPrefFolder(w(prefs_.path()).c_str());
  }
  // The count has to be read before the reset. The preference folder is released here because
  // prefs_ is destroyed after TearDown.
  void TearDown() override {
    EXPECT_EQ(dlgHost_unansweredFileRequestCount(), 0) << "every file request was expected";
    dlgHost_setUserPrefFolder(nullptr);
    dlgHost_reset();
    qvDBWin_resetForTests();
  }
  // Runs the rewrite with one scripted answer (null: cancel).
  int Rewrite(const std::u16string& dsn, WCharCP answer, WCharCP driver = u"SQLite3") {
    // The answer must be queued before the call, since the dialog opens and is answered inside it.
    dlgHost_pushFileAnswer(answer);
    // The function sets the flag to true on entry, so starting from false shows that a true result
    // came from it. The emptied buffers let a test see that a failure left them alone.
    goOn_ = false;
    newPath_[0] = connect_[0] = 0;
    return qvDB_rewriteFileDSNDriver(&goOn_, newPath_, dsn.c_str(), connect_, nullptr, driver);
  }
  std::string Jet() const { return "[ODBC]\r\nDRIVER=Microsoft Access Driver (*.mdb)\r\nDBQ=C:\\x.mdb\r\n"; }

  rt::testing::TempDir prefs_;
  bool goOn_ = false;
  WChar newPath_[256];
  // Eight characters more than newPath_, for "FileDSN=" in front of the path: 8 + 255 and the
  // terminator make 264.
  WChar connect_[264];
};

TEST_F(QvDBRewriteDriver, ProposesTheACECopyBesideTheFileDSNAndRewritesItsDriver) {
  const std::u16string dsn = File("Legacy.dsn", Jet());
  // The scripted answer has no folder, so the new path shows that the dialog completed it with the
  // folder of the file DSN.
  ASSERT_EQ(Rewrite(dsn, u"Legacy (ACE).dsn", u"Microsoft Access Driver (*.mdb, *.accdb)"), 0);
  EXPECT_TRUE(goOn_);
  EXPECT_EQ(n(newPath_), dir_.file("Legacy (ACE).dsn"));
  EXPECT_EQ(n(connect_), "FileDSN=" + dir_.file("Legacy (ACE).dsn"));
  EXPECT_EQ(readBytes(dir_.file("Legacy (ACE).dsn")),
            "[ODBC]\r\nDRIVER=Microsoft Access Driver (*.mdb, *.accdb)\r\nDBQ=C:\\x.mdb\r\n");
  EXPECT_EQ(readBytes(dir_.file("Legacy.dsn")), Jet()) << "the original stays as it was";

  DlgHostFileRequest r{};
  // Request 0 is the recorded save dialog; its fields are what chooseCopy handed over, with "
  // (ACE)" put between name and extension.
  ASSERT_TRUE(dlgHost_getFileRequest(0, &r));
  EXPECT_EQ(r.kind, DLGHOST_FILE_SAVE);
  EXPECT_EQ(n(r.title), "Create New File Data Source Name (DSN)");
  EXPECT_EQ(n(r.filterString), "*.dsn,ODBC File Data Sources [*.dsn]");
  EXPECT_EQ(n(r.defaultFilter), "*.dsn");
  EXPECT_EQ(n(r.folder), dir_.path() + "/");
  EXPECT_EQ(n(r.proposedName), "Legacy (ACE).dsn");
}

TEST_F(QvDBRewriteDriver, TheConnectTextOpensTheNewFileDSN) {
  const std::u16string dsn = File("Report.dsn", "[ODBC]\r\nDRIVER=Other\r\nDatabase=" + dir_.file("r.db") + "\r\n");
  ASSERT_EQ(Rewrite(dsn, u"converted"), 0) << "the pattern's extension completes the name";
  EXPECT_EQ(n(newPath_), dir_.file("converted.dsn"));
  // The connect text goes to the attach unchanged. The source names the driver "Other", so this
  // succeeds only through the rewritten copy.
  ASSERT_EQ(qvDBWin_attachDatabaseW(connect_), 0) << n(connect_);
  EXPECT_EQ(qvDBWin_processSQLW(u"CREATE TABLE converted_ok (a INTEGER)"), 0);
}

TEST_F(QvDBRewriteDriver, ChoosingTheFileDSNItselfRewritesItInPlace) {
  const std::u16string dsn = File("Self.dsn", Jet());
  // When the chosen path is the source itself, the copy step is skipped and only the DRIVER line
  // is rewritten.
  ASSERT_EQ(Rewrite(dsn, dsn.c_str(), u"New Driver"), 0);
  EXPECT_EQ(readBytes(dir_.file("Self.dsn")), "[ODBC]\r\nDRIVER=New Driver\r\nDBQ=C:\\x.mdb\r\n");
  EXPECT_TRUE(goOn_);
}

TEST_F(QvDBRewriteDriver, EveryOtherOutcomeClearsTheGoOnFlag) {
  const std::u16string dsn = File("Fail.dsn", Jet());
  // A plain file in the place of a folder makes any path below it impossible to create, so the
  // copy fails after the dialog has succeeded.
  File("blocker", "");
  struct Case {
    const char* name;
    std::u16string answer;  // empty: cancel
  };
  const Case cases[] = {
      {"dialog cancelled", u""},
      {"the copy cannot be written", w(dir_.file("blocker/x.dsn"))},  // blocker is a file
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Rewrite(dsn, c.answer.empty() ? nullptr : c.answer.c_str()), kError);
    EXPECT_FALSE(goOn_);
    // The connect text is written only after copy and rewrite have both succeeded, so a failure
    // leaves it empty.
    EXPECT_EQ(connect_[0], 0);
  }
  EXPECT_EQ(readBytes(dir_.file("Fail.dsn")), Jet());

  bool flag = true;
  WChar path[256], connect[264];
  // Each call leaves out one required argument. The check comes before the dialog, so the request
  // count stays at the two from the loop above.
  EXPECT_EQ(qvDB_rewriteFileDSNDriver(nullptr, path, dsn.c_str(), connect, nullptr, u"D"), kError);
  EXPECT_EQ(qvDB_rewriteFileDSNDriver(&flag, nullptr, dsn.c_str(), connect, nullptr, u"D"), kError);
  EXPECT_EQ(qvDB_rewriteFileDSNDriver(&flag, path, nullptr, connect, nullptr, u"D"), kError);
  EXPECT_EQ(qvDB_rewriteFileDSNDriver(&flag, path, dsn.c_str(), nullptr, nullptr, u"D"), kError);
  EXPECT_EQ(qvDB_rewriteFileDSNDriver(&flag, path, dsn.c_str(), connect, nullptr, nullptr), kError);
  EXPECT_EQ(dlgHost_fileRequestCount(), 2) << "a missing argument asks nothing";
}

TEST(QvDBWinAccess, WithoutAnAccessDriverNoDatabaseIsCreated) {
  rt::testing::TempDir dir;
  EXPECT_FALSE(qvDBWin_createNewAccessDatabase(w(dir.file("new.accdb")).c_str(), true));
  EXPECT_FALSE(qvDBWin_createNewAccessDatabase(w(dir.file("new.mdb")).c_str(), false));
  EXPECT_FALSE(qvDBWin_createNewAccessDatabase(nullptr, true));
  // A failed creation must not leave an empty or partial database file behind.
  EXPECT_FALSE(std::filesystem::exists(dir.file("new.accdb")));
}

TEST(QvDBWinAccess, TheAdministratorSeesTheFolderForTheTimeOfTheCall) {
  rt::testing::TempDir dir;
  // Keeps the registry values of this test in a temporary folder, which also guarantees that
  // DefaultDSNDir has no value before the first call.
  win_regSetStoreFolder(w(dir.path()).c_str());
  dlgHost_reset();
  const char16_t* key = u"Software\\ODBC\\ODBC.INI\\ODBC File DSN";
  // Without a value the new folder stays.
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  EXPECT_EQ(qvDBWin_openDsnkeeperW(u"C:\\First", nullptr, nullptr), 0);
  char16_t value[64] = u"";
  uint32_t type = 0, size = sizeof value;
  ASSERT_EQ(win_regQueryValue(u"HKCU", key, u"DefaultDSNDir", 0, &type, value, &size), 0);
  EXPECT_EQ(std::u16string(value), u"C:\\First");
  // With a value, it comes back after the call.
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  EXPECT_EQ(qvDBWin_openDsnkeeperA("C:\\Second", nullptr, nullptr), 0);
  // The query takes the buffer size in bytes and overwrites it with the size of the value, so it
  // is set again before the next query.
  size = sizeof value;
  ASSERT_EQ(win_regQueryValue(u"HKCU", key, u"DefaultDSNDir", 0, &type, value, &size), 0);
  EXPECT_EQ(std::u16string(value), u"C:\\First");
  // The administrator cannot open here: its error is shown.
  ASSERT_EQ(dlgHost_shownCount(), 2);
  DlgHostMessageBox box;
  ASSERT_TRUE(dlgHost_getShownBox(1, &box));
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(n(box.text).rfind("Quorvex\n\n", 0), 0u) << n(box.text);
  EXPECT_EQ(dlgHost_unansweredCount(), 0);
  // Lets go of the store folder before dir goes out of scope and removes it.
  win_regSetStoreFolder(nullptr);
  dlgHost_reset();
}

}  // namespace
