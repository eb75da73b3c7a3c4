// The connection layer against both real drivers: attach and detach, cursor numbers and the
// refused fourth cursor, fetching into descriptors, descriptions through the catalog, statements
// and their error texts; the driver families with injected driver names.
#include "qvDB/qvDBWin.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "qvDB/qvDBTesting.h"
#include "qvDB/qvDBWinConnection.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

using qvdbtest::n;
using qvdbtest::w;

// Every test here runs against each driver, with the database already attached by the base class.
class QvDBWin : public qvdbtest::DriverTest {
 protected:
  // A table of three rows (id, name) of this test.
  std::u16string ThreeRows() {
    std::u16string t = Table("three_rows");
    Exec(u"CREATE TABLE " + t + u" (id INTEGER, name VARCHAR(40))");
    // The names are inserted in id order, but the tests rely on the ORDER BY of Select for the
    // sequence, since a table alone promises none.
    for (const char16_t* row : {u"(1, 'one')", u"(2, 'two')", u"(3, 'three')"})
      Exec(u"INSERT INTO " + t + u" (id, name) VALUES " + row);
    return t;
  }
  std::u16string Select(const std::u16string& t) { return u"SELECT id, name FROM " + t + u" ORDER BY id"; }
};

// A new cursor gets the lowest free number from 1 to 3. With 1 and 2 open, closing 1 makes the
// next open return 1 again and not 3.
TEST_P(QvDBWin, CursorNumbersAreReusedAndAFourthCursorIsRefused) {
  const std::u16string sql = Select(ThreeRows());
  uint16_t a = 0, b = 0, c = 0, d = 0;
  ASSERT_EQ(qvDBWin_openCursorWithIDW(&a, sql.c_str()), 0);
  ASSERT_EQ(qvDBWin_openCursorWithIDW(&b, sql.c_str()), 0);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  ASSERT_TRUE(qvDBWin_closeCursorWithID(1));
  ASSERT_EQ(qvDBWin_openCursorWithIDW(&a, sql.c_str()), 0);
  EXPECT_EQ(a, 1);
  // The 8-bit call draws from the same three numbers as the wide one, so it fills the last free
  // place.
  ASSERT_EQ(qvDBWin_openCursorWithIDA(&c, n(sql).c_str()), 0);
  EXPECT_EQ(c, 3);

  // A value that no cursor can have shows whether the refused call wrote anything.
  d = 99;
  EXPECT_EQ(qvDBWin_openCursorWithIDW(&d, sql.c_str()), kError);
  EXPECT_EQ(d, 99) << "no number is written for a refused cursor";

  ASSERT_TRUE(qvDBWin_closeCursorWithID(2));
  // The number is free after the first close, so closing it again reports false and disturbs no
  // other cursor.
  EXPECT_FALSE(qvDBWin_closeCursorWithID(2));
  ASSERT_EQ(qvDBWin_openCursorWithIDW(&d, sql.c_str()), 0);
  EXPECT_EQ(d, 2);
  for (uint16_t k : {1, 2, 3}) EXPECT_TRUE(qvDBWin_closeCursorWithID(k));
}

TEST_P(QvDBWin, FetchFillsAReusedDescriptorAndStopsAtTheEnd) {
  uint16_t cursor = 0;
  ASSERT_EQ(qvDBWin_openCursorWithIDW(&cursor, Select(ThreeRows()).c_str()), 0);
  // Starts zeroed and is passed to every fetch, which refills it. It is therefore freed once after
  // the loop and not once for each row.
  MS_sqlda row{};
  std::vector<std::string> names;
  while (qvDBWin_fetchRowByIDW(&row, cursor)) {
    ASSERT_EQ(row.numColumns, 2);
    names.push_back(n(row.value[1]));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"one", "two", "three"}));
  // Past the end the descriptor keeps the last row.
  ASSERT_EQ(row.numColumns, 2);
  EXPECT_EQ(n(row.value[0]), "3");
  EXPECT_EQ(n(row.name[1]), "name");
  EXPECT_EQ(row.length[1], 0);
  // The precision is the declared width of VARCHAR(40), not the length of the text in the row.
  EXPECT_EQ(row.precision[1], 40);
  qvDBWin_freeSQLDADescriptorW(&row);
  // Freeing also clears the count and the pointers, so the same descriptor can go into another
  // fetch.
  EXPECT_EQ(row.numColumns, 0);
  EXPECT_EQ(row.name, nullptr);
  EXPECT_FALSE(qvDBWin_fetchRowByIDW(&row, 42)) << "an unregistered number";
  EXPECT_TRUE(qvDBWin_closeCursorWithID(cursor));
}

// The visitor sees each row as the fetch fills it (names, types, a null as the empty text), and
// its stop is its own status with the stopping row still to be fetched.
TEST_P(QvDBWin, VisitedRowsAreTheFetchedRowsAndAStopLeavesTheRowCurrent) {
  const std::u16string t = ThreeRows();
  Exec(u"INSERT INTO " + t + u" (id, name) VALUES (4, NULL)");
  // Writes out a row with its types and precisions. Those may differ between drivers, so the test
  // compares visited with fetched rows of one driver instead of fixed texts. A null pointer is
  // shown as <null> to keep it apart from an empty value.
  auto text = [](const MS_sqlda& row) {
    std::string out;
    for (int i = 0; i < row.numColumns; ++i)
      out += n(row.name[i]) + "=" + (row.value[i] ? n(row.value[i]) : "<null>") + ":" + std::to_string(row.type[i]) +
             ":" + std::to_string(row.precision[i]) + " ";
    return out;
  };
  uint16_t cursor = 0;
  ASSERT_EQ(qvDBWin_openCursorWithIDW(&cursor, Select(t).c_str()), 0);
  std::vector<std::string> fetched;
  MS_sqlda row{};
  while (qvDBWin_fetchRowByIDW(&row, cursor)) fetched.push_back(text(row));
  qvDBWin_freeSQLDADescriptorW(&row);
  ASSERT_TRUE(qvDBWin_closeCursorWithID(cursor));

  // Everything the visitor needs travels in this struct, because a plain function pointer cannot
  // capture variables. The limit of 99 lies above the four rows, so the first visit runs to the
  // end.
  struct Seen {
    std::vector<std::string> rows;
    size_t stopAt;
    decltype(text)& of;
  } seen{{}, 99, text};
  auto visit = [](const MS_sqlda* r, void* context) -> int {
    Seen& s = *static_cast<Seen*>(context);
    // Tested before the row is recorded: with a limit of 1 the first row is kept and the second
    // one stops the visit. The 7 is an arbitrary status that must come back unchanged.
    if (s.rows.size() == s.stopAt) return 7;
    s.rows.push_back(s.of(*r));
    return 0;
  };
  ASSERT_EQ(qvDBWin_openCursorWithIDW(&cursor, Select(t).c_str()), 0);
  EXPECT_EQ(qvDBWin_visitRowsW(cursor, visit, &seen), 0);
  EXPECT_EQ(seen.rows, fetched);
  EXPECT_EQ(fetched.size(), 4u);
  EXPECT_NE(fetched.back().find("name=:"), std::string::npos) << "a null is the empty text";
  // The cursor is still open but used up, which is no error; the visitor is not called again.
  EXPECT_EQ(qvDBWin_visitRowsW(cursor, visit, &seen), 0) << "nothing left to visit";
  ASSERT_TRUE(qvDBWin_closeCursorWithID(cursor));

  // The limit is compared with the number of recorded rows, so the four old ones would keep a
  // limit of 1 from ever being met.
  seen.rows.clear();
  seen.stopAt = 1;
  ASSERT_EQ(qvDBWin_openCursorWithIDW(&cursor, Select(t).c_str()), 0);
  EXPECT_EQ(qvDBWin_visitRowsW(cursor, visit, &seen), 7);
  // A stop does not consume the row: the next fetch delivers id 2, at index 1 of the fetched rows,
  // and not id 3.
  ASSERT_TRUE(qvDBWin_fetchRowByIDW(&row, cursor));
  EXPECT_EQ(text(row), fetched[1]) << "the row the visitor stopped at";
  qvDBWin_freeSQLDADescriptorW(&row);
  ASSERT_TRUE(qvDBWin_closeCursorWithID(cursor));
  EXPECT_EQ(qvDBWin_visitRowsW(42, visit, &seen), kError) << "an unregistered number";
  EXPECT_EQ(qvDBWin_visitRowsW(cursor, nullptr, nullptr), kError);
}

TEST_P(QvDBWin, EightBitCursorsReadLocaleText) {
  const std::u16string t = Table("eight_bit");
  Exec(u"CREATE TABLE " + t + u" (id INTEGER, name VARCHAR(40))");
  Exec(u"INSERT INTO " + t + u" (id, name) VALUES (1, 'Grüße 日本')");
  // Leaving the name out of the column list stores a null in it.
  Exec(u"INSERT INTO " + t + u" (id) VALUES (2)");
  uint16_t cursor = 0;
  ASSERT_EQ(qvDBWin_openCursorWithIDA(&cursor, n(u"SELECT id, name FROM " + t + u" ORDER BY id").c_str()), 0);
  MS_sqldaA row{};
  ASSERT_TRUE(qvDBWin_fetchRowByIDA(&row, cursor));
  // Compares bytes, so the text converted to the locale must have the same encoding as this
  // literal.
  EXPECT_STREQ(row.value[1], "Grüße 日本");
  // The descriptor still holds the first row's text, so the empty value below also shows that a
  // null replaces the old content.
  ASSERT_TRUE(qvDBWin_fetchRowByIDA(&row, cursor));
  EXPECT_STREQ(row.value[1], "") << "a null value reads as the empty text";
  EXPECT_FALSE(qvDBWin_fetchRowByIDA(&row, cursor));
  qvDBWin_freeSQLDADescriptorA(&row);
  qvDBWin_closeCursorWithID(cursor);
}

TEST_P(QvDBWin, DescribesTablesWithAndWithoutRows) {
  const std::u16string full = ThreeRows();
  const std::u16string empty = Table("Empty Table");
  // Created with quotes, which keep the blank and the capitals; PostgreSQL would otherwise fold
  // the name to lower case.
  Exec(u"CREATE TABLE \"" + empty + u"\" (code INTEGER NOT NULL, label VARCHAR(12))");

  MS_sqlda d{};
  ASSERT_EQ(qvDBWin_describeTableW(&d, empty.c_str()), 0) << "a name with a blank is quoted";
  ASSERT_EQ(d.numColumns, 2);
  EXPECT_EQ(n(d.name[0]), "code");
  EXPECT_EQ(d.type[0], SQL_INTEGER);
  // A description without a row leaves the value pointers null, whereas a null in a fetched row
  // reads as an empty text. Code that uses the values of a description must test the pointer.
  EXPECT_EQ(d.value[0], nullptr) << "a table without rows has no values";
  EXPECT_EQ(d.value[1], nullptr);
  WChar text[512];
  // The description itself returned 0, so a filed error text alone is no sign that the last call
  // failed.
  EXPECT_TRUE(qvDBWin_getErrorTextW(text, SQL_ERROR)) << "the failed reads are filed";
  qvDBWin_freeSQLDADescriptorW(&d);

  ASSERT_EQ(qvDBWin_describeTableW(&d, full.c_str()), 0);
  ASSERT_EQ(d.numColumns, 2);
  EXPECT_EQ(n(d.value[0]), "1") << "the values of the first row come with the description";
  qvDBWin_freeSQLDADescriptorW(&d);

  MS_sqldaA a{};
  // Two failures with two codes: a missing table gives the database's SQL_ERROR, while a name that
  // is no identifier gives kError, with its text filed under that code.
  EXPECT_EQ(qvDBWin_describeTableA(&a, "no_such_table_anywhere"), SQL_ERROR);
  EXPECT_EQ(a.numColumns, 0);
  EXPECT_EQ(qvDBWin_describeTableA(&a, "bad;name"), kError) << "a name that is no identifier";
  EXPECT_TRUE(qvDBWin_getErrorTextW(text, kError));
  EXPECT_NE(n(text).find("bad;name"), std::string::npos);
}

TEST_P(QvDBWin, DescribesAndSearchesTheDatabase) {
  const std::u16string t = ThreeRows();
  const std::u16string spaced = Table("Spaced Name");
  Exec(u"CREATE TABLE \"" + spaced + u"\" (a INTEGER)");

  WChar** names = nullptr;
  int count = 0;
  ASSERT_TRUE(qvDBWin_describeDatabaseW(&names, &count));
  // Collected in a set because the order is not part of the test, and only the two own names are
  // checked since the database may hold other tables.
  std::set<std::string> listed;
  for (int i = 0; i < count; ++i) listed.insert(n(names[i]));
  qvDBWin_freeStringsArrayW(names, count);
  EXPECT_EQ(listed.count(n(t)), 1u);
  EXPECT_EQ(listed.count(n(spaced)), 1u);

  std::u16string upper = t;
  for (char16_t& ch : upper) ch = static_cast<char16_t>(std::toupper(ch));
  EXPECT_TRUE(qvDBWin_findTableW(upper.c_str())) << "case is ignored";
  EXPECT_TRUE(qvDBWin_findTableA(n(spaced).c_str()));
  EXPECT_FALSE(qvDBWin_findTableW(u"no_such_table_anywhere"));
  EXPECT_FALSE(qvDBWin_findTableW(u""));
  EXPECT_FALSE(qvDBWin_findTableA(nullptr));

  // Without a connection, looking up a table that exists and listing the database both report
  // false. The names were freed above and are not touched again.
  qvDBWin_disconnectDatabase();
  EXPECT_FALSE(qvDBWin_findTableW(t.c_str()));
  EXPECT_FALSE(qvDBWin_describeDatabaseW(&names, &count));
}

TEST_P(QvDBWin, AFailedStatementFilesItsTextUnderItsCode) {
  const char16_t* bad = u"SELEKT nothing";
  EXPECT_EQ(qvDBWin_processSQLW(bad), SQL_ERROR);
  WChar text[512];
  ASSERT_TRUE(qvDBWin_getErrorTextW(text, SQL_ERROR));
  // The text filed under SQL_ERROR quotes the statement besides the driver's state, so a caller
  // can tell which statement failed.
  EXPECT_NE(n(text).find("\nSource SQL statement: 'SELEKT nothing'\n"), std::string::npos) << n(text);
  EXPECT_NE(n(text).find("State:"), std::string::npos);

  char text8[512];
  ASSERT_TRUE(qvDBWin_getErrorTextA(text8, SQL_ERROR));
  EXPECT_EQ(std::string(text8), n(text));
  // No error was filed under 777, so there is no text to deliver.
  EXPECT_FALSE(qvDBWin_getErrorTextW(text, 777));

  // The same buffer is both prefix and output, so the prefix must survive while the report is
  // built over it.
  WChar report[512] = u"Prefix";
  EXPECT_EQ(qvDBWin_getSQLErrorTextW(report, report, bad, SQL_ERROR), 1);
  // Searching backwards from position 0 can only match at the start, so this tests how the report
  // begins and leaves the driver's own wording after it open.
  EXPECT_EQ(n(report).rfind("Prefix\nThe following SQL statement could not be processed:\n\nSELEKT nothing\n"
                            "The database server returned the following error message:\n\n", 0), 0u) << n(report);
  EXPECT_EQ(qvDBWin_processSQLA("CREATE TABLE"), SQL_ERROR);
}

TEST_P(QvDBWin, AttachTextConnectStringAndDriverName) {
  // The sizes allow for 256 and 1024 characters with their terminators. The first buffer receives
  // the text given to the attach, the second the completed connect string.
  WChar attach[257], connect[1025];
  ASSERT_TRUE(qvDBWin_getActiveDatabaseW(attach, connect));
  EXPECT_EQ(std::u16string(attach), connect_);
  EXPECT_FALSE(std::u16string(connect).empty());
  // This call delivers at most 255 characters of the completed string, so the longer one is cut
  // before comparing.
  EXPECT_EQ(std::u16string(qvDBWin_getConnectStringW()), std::u16string(connect).substr(0, 255));
  char driver[256] = "";
  if (postgres()) {
    ASSERT_EQ(qvDBWin_getDriverName(driver), 0);
    EXPECT_STREQ(driver, "{PostgreSQL Unicode}");
  } else {
    // The SQLite driver's completed connect string names no driver: the attach text's does.
    ASSERT_EQ(qvDBWin_getDriverName(driver), 0);
    EXPECT_STREQ(driver, "{SQLite3}");
  }
  // The driver name is the Unicode driver's, which none of the family texts names.
  EXPECT_FALSE(qvDBWin_driverIsPostgreSQL());

  qvDBWin_disconnectDatabase();
  EXPECT_FALSE(qvDBWin_isConnected());
  EXPECT_FALSE(qvDBWin_getActiveDatabaseW(attach, connect));
  // Although the call reports false, it empties the buffer, so the old attach text does not linger
  // there.
  EXPECT_EQ(std::u16string(attach), u"");
  EXPECT_EQ(qvDBWin_getDriverName(driver), kError);
}

// The emoji is a surrogate pair, so the eight UTF-16 units of the value hold seven characters. A
// conversion that handled units one by one would break it.
TEST_P(QvDBWin, ValuesOutsideTheBasicPlaneSurviveAWideRoundTrip) {
  const std::u16string t = Table("wide_text");
  Exec(u"CREATE TABLE " + t + u" (name VARCHAR(40))");
  Exec(u"INSERT INTO " + t + u" (name) VALUES ('Grüße 😀')");
  uint16_t cursor = 0;
  ASSERT_EQ(qvDBWin_openCursorWithIDW(&cursor, (u"SELECT name FROM " + t).c_str()), 0);
  MS_sqlda row{};
  ASSERT_TRUE(qvDBWin_fetchRowByIDW(&row, cursor));
  EXPECT_EQ(std::u16string(row.value[0]), u"Grüße 😀");
  qvDBWin_freeSQLDADescriptorW(&row);
  qvDBWin_closeCursorWithID(cursor);
}

INSTANTIATE_TEST_SUITE_P(Drivers, QvDBWin, ::testing::ValuesIn(qvdbtest::kDrivers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(QvDBWinAttach, AFailedAttachReturnsTheDriverManagersCode) {
  qvDBWin_resetForTests();
  // No driver of this name is registered, so the driver manager refuses the attach itself and no
  // database is needed.
  EXPECT_EQ(qvDBWin_attachDatabaseW(u"DRIVER={No Such Driver};Database=x;"), SQL_ERROR);
  EXPECT_FALSE(qvDBWin_isConnected());
  WChar text[512];
  ASSERT_TRUE(qvDBWin_getErrorTextW(text, SQL_ERROR));
  EXPECT_NE(n(text).find("No Such Driver"), std::string::npos) << n(text);
  // A null text is turned down with kError, unlike the driver manager's SQL_ERROR above.
  EXPECT_EQ(qvDBWin_attachDatabaseW(nullptr), kError);
  EXPECT_FALSE(OpenDB()) << "there is no data-source dialog to pick a source from";
}

TEST(QvDBWinAttach, AttachingAnotherDatabaseDetachesFirst) {
  qvDBWin_resetForTests();
  rt::testing::TempDir dir;
  ASSERT_EQ(qvDBWin_attachDatabaseW(qvdbtest::sqliteConnect(dir.path(), "a.db").c_str()), 0);
  ASSERT_EQ(qvDBWin_processSQLW(u"CREATE TABLE only_in_a (x INTEGER)"), 0);
  ASSERT_EQ(qvDBWin_attachDatabaseA(n(qvdbtest::sqliteConnect(dir.path(), "b.db")).c_str()), 0);
  // The table exists only in a.db, so not finding it proves that b.db has taken over. It is found
  // again after the return to a.db.
  EXPECT_FALSE(qvDBWin_findTableW(u"only_in_a"));
  ASSERT_EQ(qvDBWin_attachDatabaseExtW(qvdbtest::sqliteConnect(dir.path(), "a.db").c_str(), QVDBWIN_OPEN_NoOdbcDialog), 0);
  EXPECT_TRUE(qvDBWin_findTableW(u"only_in_a"));
  // The connection is given up before the temporary directory, which holds the database files, is
  // removed at the end of the scope.
  qvDBWin_resetForTests();
}

TEST(QvDBWinDescriptors, AllocateAndFreeEveryArray) {
  MS_sqlda d{};
  EXPECT_EQ(qvDBWin_allocateSQLDW(&d), nullptr) << "a count of 0 allocates nothing";
  d.numColumns = 3;
  // The returned pointer is the nullable array of the descriptor itself, not a further block, so
  // it must not be freed on its own.
  int16_t* nullable = qvDBWin_allocateSQLDW(&d);
  ASSERT_NE(nullable, nullptr);
  EXPECT_EQ(nullable, d.nullable);
  // The names start as null pointers, and freeing has to cope with them, since no name is filled
  // in before the call below.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(d.name[i], nullptr);
  qvDBWin_freeSQLDADescriptorW(&d);
  EXPECT_EQ(d.numColumns, 0);
  qvDBWin_freeSQLDADescriptorW(nullptr);
  MS_sqldaA a{};
  a.numColumns = 1;
  ASSERT_NE(qvDBWin_allocateSQLDA(&a), nullptr);
  qvDBWin_freeSQLDADescriptorA(&a);
  EXPECT_EQ(a.type, nullptr);
}

TEST(QvDBWinErrors, TheReportHoldsOnlyThePartsGiven) {
  // Clears earlier errors, so that nothing is filed under code 5 and the part with the server's
  // message stays out of the reports.
  qvDBWin_resetForTests();
  WChar out[512];
  qvDBWin_getSQLErrorTextW(out, u"Error:  Something failed", u"DROP TABLE x;", 5);
  EXPECT_EQ(std::u16string(out),
            u"Error:  Something failed\nThe following SQL statement could not be processed:\n\nDROP TABLE x;\n");
  qvDBWin_getSQLErrorTextW(out, nullptr, nullptr, 5);
  EXPECT_EQ(std::u16string(out), u"");
  // A long report is cut at 511 characters.
  std::u16string longPrefix(700, u'x');
  qvDBWin_getSQLErrorTextW(out, longPrefix.c_str(), nullptr, 5);
  // Of the 700 characters 511 remain, which together with the terminator fill the buffer of 512
  // exactly.
  EXPECT_EQ(std::u16string(out), std::u16string(511, u'x'));
  char out8[512];
  qvDBWin_getSQLErrorTextA(out8, "Prefix", "SELECT 1", 5);
  EXPECT_STREQ(out8, "Prefix\nThe following SQL statement could not be processed:\n\nSELECT 1\n");
}

// A driver name with all the families that must recognise it; an empty set means that none may.
struct FamilyCase {
  const char16_t* driver;
  std::set<std::string> families;
};

// The family queries by name, in the order of the family table.
std::set<std::string> familiesOf() {
  // The queries take no argument and look at the driver name in the shared connection, so it has
  // to be set before they run.
  const std::pair<const char*, bool (*)()> queries[] = {
      {"AS400", qvDBWin_driverIsAS400},       {"DBase", qvDBWin_driverIsDBase},
      {"Informix", qvDBWin_driverIsInformix}, {"MSAccess", qvDBWin_driverIsMSAccess},
      {"MSExcel", qvDBWin_driverIsMSExcel},   {"MSParadox", qvDBWin_driverIsMSParadox},
      {"MSSQL", qvDBWin_driverIsMSSQL},       {"MSText", qvDBWin_driverIsMSText},
      {"MySQL", qvDBWin_driverIsMySQL},       {"Oracle", qvDBWin_driverIsOracle},
      {"PostgreSQL", qvDBWin_driverIsPostgreSQL}, {"Sybase", qvDBWin_driverIsSybase},
      {"VisualFoxPro", qvDBWin_driverIsVisualFoxPro},
  };
  std::set<std::string> hits;
  for (const auto& [name, query] : queries)
    if (query()) hits.insert(name);
  return hits;
}

TEST(QvDBWinFamilies, TheDriverNameContainsAFamilyText) {
  // The search respects case and looks anywhere in the name: the Access driver is recognised with
  // or without braces, but not in lower case. "PostgreSQL ANSI" is recognised, while "{PostgreSQL
  // Unicode}" belongs to no family.
  const FamilyCase cases[] = {
      {u"", {}},
      {u"Microsoft Access Driver (*.mdb, *.accdb)", {"MSAccess"}},
      {u"{Microsoft Access Driver (*.mdb)}", {"MSAccess"}},
      {u"SQL Server Native Client 11.0", {"MSSQL"}},
      {u"ODBC Driver 17 for SQL Server", {"MSSQL"}},
      {u"microsoft access driver (*.mdb)", {}},
      {u"MySQL ODBC 8.0 Unicode Driver", {"MySQL"}},
      {u"Oracle in OraClient11g_home1", {"Oracle"}},
      {u"PostgreSQL ANSI", {"PostgreSQL"}},
      {u"{PostgreSQL Unicode}", {}},
      {u"Microsoft Excel Driver (*.xls)", {"MSExcel"}},
      {u"Informix-CLI 2.5 (32 Bit)", {"Informix"}},
      {u"Sybase SQL Anywhere 5.0", {"Sybase"}},
      {u"Microsoft Visual FoxPro Driver", {"VisualFoxPro"}},
      {u"Client Access ODBC Driver (32-bit)", {"AS400"}},
  };
  for (const FamilyCase& c : cases) {
    qvDBWin_connection().m_driverName = c.driver;
    // Comparing whole sets also catches a second family that wrongly answers to the same name.
    EXPECT_EQ(familiesOf(), c.families) << n(c.driver);
  }
  // Removes the last injected name, which would otherwise stay in the shared connection for later
  // tests.
  qvDBWin_connection().m_driverName.Empty();
}

}  // namespace
