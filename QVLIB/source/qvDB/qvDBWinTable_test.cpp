// Table creation and transfer: the CREATE TABLE type mapping per driver family (injected driver
// names), and real tables created, filled, read whole and copied inside a database and between
// SQLite and PostgreSQL databases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qvDB/qvDBSql.h"
#include "qvDB/qvDBTesting.h"
#include "qvDB/qvDBWin.h"
#include "qvDB/qvDBWinConnection.h"
#include "qvStatus/qvStatus.h"
#include "platform/rt_number.h"

using qv::kError;

namespace {

using qvdbtest::n;
using qvdbtest::w;

// One column as the tests spell it out. The type is an ODBC SQL type code, such as 4 for an
// integer, 12 for VARCHAR and 91 for a date. A nullable of 0 asks for NOT NULL, and 1 for no
// constraint.
struct Column {
  std::u16string name;
  int type;
  int precision;
  int scale;
  int nullable;
};

// A descriptor of one row (values may be empty texts) on the process heap, freed by the caller.
MS_sqlda makeRow(const std::vector<Column>& columns, const std::vector<std::u16string>& values = {}) {
  MS_sqlda d{};
  // The count has to be set before the allocation, which sizes its arrays by it; a count of 0
  // allocates nothing and returns null.
  d.numColumns = static_cast<int16_t>(columns.size());
  // An ASSERT macro cannot stand here, because it returns without a value and this function
  // returns a descriptor.
  EXPECT_NE(qvDBWin_allocateSQLDW(&d), nullptr);
  for (size_t i = 0; i < columns.size(); ++i) {
    std::u16string name = columns[i].name;
    // One unit more than the text, zeroed by calloc, supplies the terminator that the copy below
    // does not write: "id" takes three units.
    d.name[i] = static_cast<WChar*>(std::calloc(name.size() + 1, sizeof(WChar)));
    std::copy(name.begin(), name.end(), d.name[i]);
    // A column beyond the end of the values gets no text at all, which is not the same as an empty
    // value: that one still gets a buffer holding only the terminator.
    if (i < values.size()) {
      d.value[i] = static_cast<WChar*>(std::calloc(values[i].size() + 1, sizeof(WChar)));
      std::copy(values[i].begin(), values[i].end(), d.value[i]);
    }
    d.type[i] = static_cast<int16_t>(columns[i].type);
    d.precision[i] = static_cast<int16_t>(columns[i].precision);
    d.scale[i] = static_cast<int16_t>(columns[i].scale);
    d.nullable[i] = static_cast<int16_t>(columns[i].nullable);
  }
  return d;
}

// One input of the type mapping with the exact statement it must give. A null memo leaves the type
// to the mapping; otherwise the memo text is to be used for the long text column.
struct MappingCase {
  const char16_t* driver;
  std::vector<Column> columns;
  const char16_t* memo;
  const char16_t* expected;  // null: the statement is refused
};

// Only statement text is compared here, so the drivers named in the table need not be installed:
// the name alone steers the mapping.
TEST(QvDBWinCreateTable, TypesFollowTheDriverFamily) {
  // The same long text column goes through several families, so a difference in the statement
  // comes from the driver name alone. A length of 255 under an empty driver name stays
  // VARCHAR(255), while 2000 becomes MEMO for Access and LONGTEXT(2000) for MySQL.
  const Column text2000{u"t", 12, 2000, 0, 1};
  // Three rules are easy to miss in the table. A column of type 0 is dropped, so a and b give only
  // "b INTEGER". Excel gets no NOT NULL even for a nullable of 0. The date and time codes 9, 10,
  // 11 and 91, 92, 93 lead to the same types.
  const MappingCase cases[] = {
      {u"", {{u"a", 0, 0, 0, 1}, {u"b", 4, 10, 0, 1}}, nullptr, u"CREATE TABLE x (b INTEGER);"},
      {u"Microsoft Access Driver (*.mdb, *.accdb)", {text2000}, nullptr, u"CREATE TABLE x (t MEMO);"},
      {u"SQL Server", {text2000}, nullptr, u"CREATE TABLE x (t TEXT);"},
      {u"MySQL ODBC 8.0", {text2000}, nullptr, u"CREATE TABLE x (t LONGTEXT(2000));"},
      {u"Oracle in XE", {text2000}, nullptr, u"CREATE TABLE x (t VARCHAR2(2000));"},
      {u"Informix-CLI 2.5 (32 Bit)", {text2000}, nullptr, u"CREATE TABLE x (t LVARCHAR(2000));"},
      {u"{PostgreSQL Unicode}", {text2000}, nullptr, u"CREATE TABLE x (t VARCHAR(2000));"},
      {u"SQL Server", {text2000}, u"NVARCHAR(4000)", u"CREATE TABLE x (t NVARCHAR(4000));"},
      {u"", {{u"t", 12, 255, 0, 1}, {u"u", -1, 0, 0, 1}}, nullptr, u"CREATE TABLE x (t VARCHAR(255), u TEXT);"},
      {u"Microsoft Access Driver (*.mdb)", {{u"u", -10, 0, 0, 1}, {u"v", -1, 0, 0, 1}}, nullptr,
       u"CREATE TABLE x (u MEMO, v TEXT);"},
      {u"", {{u"c", 1, 3, 0, 0}, {u"w", -9, 20, 0, 1}, {u"m", 2, 10, 2, 1}, {u"q", 3, 8, 3, 1}},
       nullptr, u"CREATE TABLE x (c CHAR(3) NOT NULL, w VARCHAR(20), m NUMERIC(10,2), q DECIMAL(8,3));"},
      {u"", {{u"s", 5, 5, 0, 1}, {u"ti", -6, 3, 0, 1}, {u"bi", -5, 19, 0, 1}, {u"f", 6, 17, 0, 1}, {u"r", 7, 7, 0, 1}},
       nullptr, u"CREATE TABLE x (s SMALLINT, ti SMALLINT, bi INTEGER, f FLOAT(17), r REAL);"},
      {u"", {{u"d", 8, 15, 0, 1}, {u"b", -7, 1, 0, 0}}, nullptr, u"CREATE TABLE x (d DOUBLE PRECISION, b BIT NOT NULL);"},
      {u"Microsoft Excel Driver (*.xls)", {{u"d", 8, 15, 0, 1}, {u"b", -7, 1, 0, 0}}, nullptr,
       u"CREATE TABLE x (d DOUBLE, b BIT);"},
      {u"", {{u"d", 9, 10, 0, 1}, {u"t", 10, 8, 0, 1}, {u"ts", 11, 26, 0, 1}}, nullptr,
       u"CREATE TABLE x (d DATE, t TIME(8), ts TIMESTAMP);"},
      {u"", {{u"d", 91, 10, 0, 1}, {u"t", 92, 8, 0, 1}, {u"ts", 93, 26, 0, 1}}, nullptr,
       u"CREATE TABLE x (d DATE, t TIME(8), ts TIMESTAMP);"},
      {u"", {{u"b", -2, 16, 0, 1}, {u"lb", -4, 100, 0, 1}, {u"vb", -3, 8, 0, 1}}, nullptr,
       u"CREATE TABLE x (b SQL_BINARY(16), lb SQL_BINARY(100), vb SQL_VARBINARY(8));"},
      {u"", {{u"Grüße Spalte", 4, 10, 0, 1}}, nullptr, nullptr},  // needs quoting, and nothing quotes
      {u"", {{u"a;b", 4, 10, 0, 1}}, nullptr, nullptr},
      {u"", {text2000}, u"TEXT); DROP TABLE y; --", nullptr},
      // A memo type is a type name and its size: column constraints never reach the statement.
      {u"", {text2000}, u"TEXT PRIMARY KEY", nullptr},
      {u"", {text2000}, u"TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP", nullptr},
      {u"", {text2000}, u"TEXT REFERENCES t", nullptr},
      {u"", {text2000}, u"TEXT UNIQUE", nullptr},
      {u"", {text2000}, u"text collate nocase", nullptr},
      {u"", {text2000}, u"UNIQUE", nullptr},
      {u"", {text2000}, u"VARCHAR(10) NOT NULL", nullptr},
      {u"", {text2000}, u"TEXT BLOB", nullptr},
      {u"", {text2000}, u"Character Varying (4000)", u"CREATE TABLE x (t Character Varying (4000));"},
      {u"", {text2000}, u"LONG VARCHAR", u"CREATE TABLE x (t LONG VARCHAR);"},
      {u"", {text2000}, u"NUMERIC(10,2)", u"CREATE TABLE x (t NUMERIC(10,2));"},
  };
  qvDBWin_resetForTests();  // not connected: no identifier quote
  for (const MappingCase& c : cases) {
    // Written straight into the shared connection object, since without an attach nothing else
    // would set a driver name.
    qvDBWin_connection().m_driverName = c.driver;
    MS_sqlda d = makeRow(c.columns);
    std::u16string sql;
    bool made = qvdb::createTableStatement(u"x", d, qvdb::view(c.memo), sql);
    if (c.expected) {
      EXPECT_TRUE(made) << n(c.driver);
      // The whole statement is compared, so a changed blank, a lost column or an extra constraint
      // fails the case as well as a wrong type.
      EXPECT_EQ(n(sql), n(c.expected)) << n(c.driver);
    } else {
      EXPECT_FALSE(made) << n(sql);
    }
    // Outside both branches, so that the descriptor of a refused case is released too.
    qvDBWin_freeSQLDADescriptorW(&d);
  }
  // The connection object outlives the test, and the last injected name must not steer the tests
  // that run after it.
  qvDBWin_resetForTests();
}

// Both line feeds vanish and the single quote doubles, so a, b, c and d around them become ab''cd.
// All three calls return kError, also the two that write a result, so the buffer and not the
// status shows what happened. A null source leaves the buffer as it was.
TEST(QvDBWinEscape, LineFeedsGoAndQuotesDouble) {
  WChar out[64];
  EXPECT_EQ(qvDBWin_escapeStringW(out, u"a\nb'c\nd"), kError);
  EXPECT_EQ(std::u16string(out), u"ab''cd");
  char out8[64] = "untouched";
  EXPECT_EQ(qvDBWin_escapeStringA(out8, nullptr), kError);
  EXPECT_STREQ(out8, "untouched");
  EXPECT_EQ(qvDBWin_escapeStringA(out8, "don't"), kError);
  EXPECT_STREQ(out8, "don''t");
}

// Each test of this fixture runs once for every driver in kDrivers. The base class supplies the
// table names, the Exec helper and the connect string of the attached database.
class QvDBWinTable : public qvdbtest::DriverTest {
 protected:
  // All four columns are nullable, so a row may leave out any of its values.
  const std::vector<Column> kColumns = {
      {u"id", 4, 10, 0, 1}, {u"label", 12, 80, 0, 1}, {u"amount", 8, 15, 0, 1}, {u"day", 91, 10, 0, 1}};

  // Reads a table whole and returns its rows as label texts (empty rows as "").
  std::vector<std::u16string> Labels(const std::u16string& table) {
    MS_sqlda* rows = nullptr;
    // Starting at -1 means that a failed read that writes no count skips the loop and yields an
    // empty list instead of walking an unset array.
    int count = -1;
    EXPECT_EQ(qvDBWin_readEntireTable(table.c_str(), &rows, &count, nullptr), 0);
    std::vector<std::u16string> labels;
    // For a table without rows the array still holds one descriptor with the column names. The
    // count of 0 keeps the loop away from it, so it never passes for a row.
    for (int r = 0; r < count; ++r) {
      for (int i = 0; i < rows[r].numColumns; ++i)
        if (std::u16string(rows[r].name[i]) == u"label") labels.push_back(rows[r].value[i] ? rows[r].value[i] : u"<null>");
    }
    // The array goes by address because the call also sets the pointer to null; the count must be
    // the one the read delivered.
    qvDBWin_freeEntireTable(&rows, count);
    return labels;
  }
};

TEST_P(QvDBWinTable, WrittenValuesRoundTripAndChangeNoStatement) {
  const std::u16string t = Table("Written Rows");
  // Each special character here would end or change the statement if the value were pasted in as
  // it is: the quote closes the text, the semicolon ends the statement, the dashes start a comment
  // and the backslash could escape the closing quote.
  const std::u16string tricky = u"it's; DROP TABLE x; -- \"quoted\" back\\";
  // The three rows step from full to empty: all values, two empty ones, and nothing but empty
  // ones. The second also carries a character outside the basic plane, which takes two UTF-16
  // units.
  std::vector<MS_sqlda> rows = {makeRow(kColumns, {u"1", tricky, u"12.5", u"2020-01-02"}),
                                makeRow(kColumns, {u"2", u"Grüße 日本 😀", u"", u""}),
                                makeRow(kColumns, {u"", u"", u"", u""})};
  WChar error[512] = u"";
  // No table was created beforehand, so the write has to build it from the descriptors, under a
  // name with a blank that needs quoting.
  ASSERT_EQ(qvDBWin_writeEntireTable(t.c_str(), rows.data(), 3, nullptr, error), 0) << n(error);
  for (MS_sqlda& r : rows) qvDBWin_freeSQLDADescriptorW(&r);

  MS_sqlda* read = nullptr;
  int count = 0;
  ASSERT_EQ(qvDBWin_readEntireTable(t.c_str(), &read, &count, error), 0) << n(error);
  ASSERT_EQ(count, 2) << "a row without values is skipped";
  // Builds a string from each value pointer of the first row, which is only valid because all four
  // of its values were written and so none is null.
  std::vector<std::u16string> first(read[0].value, read[0].value + read[0].numColumns);
  EXPECT_EQ(first[1], tricky);
  // Compared as a number, because drivers may spell 12.5 differently. Text that is no plain number
  // counts as 0.0 and so fails the comparison.
  EXPECT_EQ(qvdb::isPlainNumber(first[2]) ? rt::parseLeadingDouble(n(first[2])) : 0.0, 12.5);
  // The ten characters of the date are enough; a driver may add a time after them.
  EXPECT_EQ(first[3].substr(0, 10), u"2020-01-02");
  EXPECT_EQ(std::u16string(read[1].value[1]), u"Grüße 日本 😀");
  EXPECT_EQ(std::u16string(read[1].value[2]), u"") << "an empty value is left out (null)";
  qvDBWin_freeEntireTable(&read, count);
  EXPECT_EQ(read, nullptr);
}

// Rows go in groups of up to 64 where the database takes multi-row VALUES: every row arrives in
// order whatever the group boundaries, and a row the database refuses (a repeated id under a
// unique index) keeps the rows before it, in its group too, and only those.
TEST_P(QvDBWinTable, RowsInGroupsArriveInOrderAndARefusedRowKeepsTheRowsBeforeIt) {
  // The sizes sit around the group limit of 64: one full group, one row more, and 150 as 64 + 64 +
  // 22. The repeated id falls inside the second group (row 100, its 37th), on the last row of a
  // short group (row 69 of 70) and inside the only group (row 1 of 2).
  struct Case {
    int rows;
    int repeatedAt;  // the row whose id repeats the first row's; -1 for none
  } cases[] = {{1, -1}, {64, -1}, {65, -1}, {150, -1}, {150, 100}, {70, 69}, {2, 1}};
  const std::vector<Column> columns = {{u"id", 4, 10, 0, 1}, {u"label", 12, 80, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rows << " rows, repeated id at " << c.repeatedAt);
    // Adding 1 turns the -1 of "none" into 0, which keeps a minus sign out of a name that is used
    // unquoted below. The two runs of 150 rows become grouped_150_0 and grouped_150_101.
    const std::u16string t = Table("grouped_" + std::to_string(c.rows) + "_" + std::to_string(c.repeatedAt + 1));
    // Created here and not by the write, because the unique index that refuses the repeated id
    // must exist before the first row arrives.
    Exec(u"CREATE TABLE " + t + u" (id INTEGER, label VARCHAR(80))");
    Exec(u"CREATE UNIQUE INDEX " + t + u"_id ON " + t + u" (id)");
    std::vector<MS_sqlda> rows;
    for (int r = 0; r < c.rows; ++r) {
      // Only the id repeats; the label keeps the row's own number, so the labels read back tell
      // exactly which rows arrived.
      const int id = r == c.repeatedAt ? 0 : r;
      rows.push_back(makeRow(columns, {w(std::to_string(id)), w("row " + std::to_string(r))}));
    }
    WChar error[512] = u"";
    const int status = qvDBWin_writeEntireTable(t.c_str(), rows.data(), c.rows, nullptr, error);
    for (MS_sqlda& r : rows) qvDBWin_freeSQLDADescriptorW(&r);
    // Rows count from 0, so the index of the refused row is also the number of rows before it.
    // With 150 rows and a repeat at 100, "row 0" to "row 99" stay, and rows 101 to 149 must be
    // missing although their ids are unique.
    const int kept = c.repeatedAt < 0 ? c.rows : c.repeatedAt;
    if (c.repeatedAt < 0) {
      EXPECT_EQ(status, 0) << n(error);
    } else {
      EXPECT_NE(status, 0);
      EXPECT_NE(n(error).find("Couldn't insert into the table"), std::string::npos) << n(error);
    }
    std::vector<std::u16string> expected;
    for (int r = 0; r < kept; ++r) expected.push_back(w("row " + std::to_string(r)));
    EXPECT_EQ(Labels(t), expected);
  }
}

TEST_P(QvDBWinTable, AnEmptyTableReadsAsItsColumns) {
  const std::u16string t = Table("empty_source");
  const std::u16string copy = Table("empty_copy");
  Exec(u"CREATE TABLE " + t + u" (id INTEGER, label VARCHAR(20))");
  MS_sqlda* rows = nullptr;
  int count = -1;
  ASSERT_EQ(qvDBWin_readEntireTable(t.c_str(), &rows, &count, nullptr), 0);
  // No rows were read, yet the first descriptor of the array is filled. It carries the two columns
  // that the write below needs to create the copy.
  EXPECT_EQ(count, 0);
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(rows[0].numColumns, 2);
  ASSERT_EQ(qvDBWin_writeEntireTable(copy.c_str(), rows, count, nullptr, nullptr), 0);
  EXPECT_TRUE(qvDBWin_findTableW(copy.c_str()));
  EXPECT_TRUE(Labels(copy).empty());
  // A count of 0 does not mean that there is nothing to release: the describing descriptor is
  // still in the array.
  EXPECT_EQ(qvDBWin_freeEntireTable(&rows, count), 0);
  EXPECT_EQ(qvDBWin_freeEntireTable(nullptr, 0), kError);

  // Stands for any address that is not null; it is compared and never read through. Status and
  // count are 0 for a missing table just as for an empty one, so the untouched pointer is what
  // tells the two apart.
  rows = reinterpret_cast<MS_sqlda*>(this);
  EXPECT_EQ(qvDBWin_readEntireTable(u"no_such_table_anywhere", &rows, &count, nullptr), 0);
  EXPECT_EQ(rows, reinterpret_cast<MS_sqlda*>(this)) << "a missing table leaves the row array untouched";
  EXPECT_EQ(count, 0);
}

TEST_P(QvDBWinTable, CopiesInsideTheDatabase) {
  const std::u16string source = Table("copy_source");
  const std::u16string empty = Table("copy_empty");
  const std::u16string target = Table("Copy Target");
  const std::u16string target2 = Table("copy_target_a");
  Exec(u"CREATE TABLE " + source + u" (id INTEGER, label VARCHAR(20))");
  Exec(u"INSERT INTO " + source + u" (id, label) VALUES (1, 'a')");
  Exec(u"INSERT INTO " + source + u" (id, label) VALUES (2, 'b')");
  Exec(u"CREATE TABLE " + empty + u" (id INTEGER, label VARCHAR(20))");

  // The first copy creates the target without rows, so the next one finds it existing and fills
  // it. The 8-bit call after that starts from a target that does not exist yet.
  ASSERT_EQ(qvDBWin_copyTableW(target.c_str(), empty.c_str(), nullptr, nullptr), 0);
  EXPECT_TRUE(qvDBWin_findTableW(target.c_str())) << "an empty source still creates the destination";
  ASSERT_EQ(qvDBWin_copyTableW(target.c_str(), source.c_str(), nullptr, nullptr), 0);
  ASSERT_EQ(qvDBWin_copyTable(n(target2).c_str(), n(source).c_str(), nullptr, nullptr), 0);
  EXPECT_EQ(Labels(target).size(), 2u);
  EXPECT_EQ(Labels(target2).size(), 2u);

  WChar error[512] = u"";
  // With no destination table the copy must first describe the source to create one, so that is
  // the step that fails and names the source. When the destination exists already, the same
  // missing source is only noticed while reading, with another message.
  EXPECT_NE(qvDBWin_copyTableW(u"never_created", u"no_such_source", nullptr, error), 0);
  EXPECT_NE(n(error).find("Couldn't describe table 'no_such_source'."), std::string::npos) << n(error);
  // A row count that cannot be read fails the copy.
  EXPECT_NE(qvDBWin_copyTableW(target.c_str(), u"no_such_source", nullptr, error), 0);
  EXPECT_NE(n(error).find("Couldn't read from database table 'no_such_source'."), std::string::npos) << n(error);
  char error8[512] = "";
  // A null first name is nothing to do and returns 0, whereas dropping a null name below is an
  // error.
  EXPECT_EQ(qvDBWin_createTableA(nullptr, "x", nullptr, error8), 0);
  EXPECT_NE(qvDBWin_createTableA("created_a", "no_such_source", nullptr, error8), 0);
  EXPECT_NE(std::string(error8).find("Couldn't describe table"), std::string::npos);
  EXPECT_EQ(qvDBWin_dropTableW(nullptr, nullptr), kError);
  EXPECT_NE(qvDBWin_dropTableW(u"no_such_table_anywhere", error), 0);
}

TEST_P(QvDBWinTable, AFailedCopyLeavesTheDestinationAsItWas) {
  const std::u16string dest = Table("kept_destination");
  Exec(u"CREATE TABLE " + dest + u" (id INTEGER, label VARCHAR(20))");
  Exec(u"INSERT INTO " + dest + u" (id, label) VALUES (7, 'kept')");
  rt::testing::TempDir other;
  const std::u16string source = qvdbtest::sqliteConnect(other.path(), "source.db");
  // Attaching the source once beforehand shows that its connect string works, so the copy below
  // fails over the missing table and not over the connection.
  ASSERT_EQ(qvDBWin_attachDatabaseW(source.c_str()), 0);
  WChar error[512] = u"";
  EXPECT_EQ(qvDBWin_copyTableExtW(source.c_str(), u"no_such_table", connect_.c_str(), dest.c_str(), nullptr, error), kError);
  // Labels reads from whichever database is attached. Without this the check would look for the
  // table in source.db.
  ASSERT_EQ(qvDBWin_attachDatabaseW(connect_.c_str()), 0);
  EXPECT_EQ(Labels(dest), (std::vector<std::u16string>{u"kept"}));
}

TEST_P(QvDBWinTable, ReplacesAnExistingDestinationWithACompleteCopy) {
  // The old table has a single column that the source lacks, so rows merely added to it could not
  // pass for a replacement.
  const std::u16string dest = Table("replaced_destination");
  Exec(u"CREATE TABLE " + dest + u" (old_column INTEGER)");
  rt::testing::TempDir other;
  const std::u16string source = qvdbtest::sqliteConnect(other.path(), "source.db");
  ASSERT_EQ(qvDBWin_attachDatabaseW(source.c_str()), 0);
  std::vector<MS_sqlda> rows = {makeRow(kColumns, {u"1", u"x'y", u"1.5", u"2021-12-31"}),
                                makeRow(kColumns, {u"2", u"z", u"2", u""})};
  ASSERT_EQ(qvDBWin_writeEntireTable(u"source_table", rows.data(), 2, nullptr, nullptr), 0);
  for (MS_sqlda& r : rows) qvDBWin_freeSQLDADescriptorW(&r);

  WChar error[512] = u"";
  ASSERT_EQ(qvDBWin_copyTableExtW(source.c_str(), u"source_table", connect_.c_str(), dest.c_str(), nullptr, error), 0)
      << n(error);
  // Read without attaching again: after a successful copy the destination database is the attached
  // one.
  EXPECT_EQ(Labels(dest), (std::vector<std::u16string>{u"x'y", u"z"}));
  MS_sqlda d{};
  ASSERT_EQ(qvDBWin_describeTableW(&d, dest.c_str()), 0);
  // Four columns instead of the single old_column prove that the table itself was replaced and not
  // only its rows.
  EXPECT_EQ(d.numColumns, 4) << "the destination has the source's columns";
  qvDBWin_freeSQLDADescriptorW(&d);
  WChar** names = nullptr;
  int count = 0;
  ASSERT_TRUE(qvDBWin_describeDatabaseW(&names, &count));
  for (int i = 0; i < count; ++i) EXPECT_EQ(n(names[i]).find("qvcopy_"), std::string::npos) << "no work table is left";
  qvDBWin_freeStringsArrayW(names, count);
}

// The text returned here becomes part of each test's name, so it must be unique among the drivers
// and may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Drivers, QvDBWinTable, ::testing::ValuesIn(qvdbtest::kDrivers),
                         [](const auto& info) { return std::string(info.param.name); });

// Between the two real drivers: SQLite to PostgreSQL and back, and a copy that PostgreSQL
// refuses half-way.
class QvDBWinBetweenDrivers : public ::testing::Test {
 protected:
  // Without a server the test is skipped before any connect string is set. The tear-down still
  // runs then and recognises this by the empty pg_.
  void SetUp() override {
    QVDB_SKIP_WITHOUT_POSTGRES();
    qvDBWin_resetForTests();
    pg_ = qvdbtest::postgresConnect();
    lite_ = qvdbtest::sqliteConnect(dir_.path());
    // The process number keeps two runs on the same server from sharing tables: process 4711 uses
    // "From Lite_4711". The SQLite tables need no suffix, as their file lies in a directory of its
    // own.
    suffix_ = w("_" + std::to_string(getpid()));
  }
  void TearDown() override {
    if (pg_.empty()) return;
    // A test may end with the SQLite database attached, so the server is attached again before its
    // tables are dropped. Looking up each name first matters because a test can stop before it
    // creates a table it has noted.
    if (qvDBWin_attachDatabaseW(pg_.c_str()) == 0)
      for (const std::u16string& t : pgTables_)
        if (qvDBWin_findTableW(t.c_str())) qvDBWin_dropTableW(t.c_str(), nullptr);
    qvDBWin_resetForTests();
  }
  std::u16string PgTable(const char16_t* base) {
    // Noted before the caller creates the table, so the tear-down also finds it after a failure in
    // between. The name is returned as a copy, which later additions to the list cannot
    // invalidate.
    pgTables_.push_back(base + suffix_);
    return pgTables_.back();
  }

  rt::testing::TempDir dir_;
  std::u16string pg_, lite_, suffix_;
  std::vector<std::u16string> pgTables_;
};

// The values pass through both drivers in both directions, so a loss on either side shows in the
// final read.
TEST_F(QvDBWinBetweenDrivers, CopiesThereAndBack) {
  ASSERT_EQ(qvDBWin_attachDatabaseW(lite_.c_str()), 0);
  // PostgreSQL has no type called DOUBLE, so the copy cannot reuse this declaration and has to
  // choose the type for its destination.
  ASSERT_EQ(qvDBWin_processSQLW(u"CREATE TABLE lite (id INTEGER NOT NULL, label VARCHAR(30), amount DOUBLE, day DATE)"), 0);
  // After C++ and SQL escaping the stored text is Grüße; 'quoted' with a single backslash at its
  // end.
  ASSERT_EQ(qvDBWin_processSQLW(u"INSERT INTO lite VALUES (1, 'Grüße; ''quoted''\\', 2.25, '2019-05-06')"), 0);
  ASSERT_EQ(qvDBWin_processSQLW(u"INSERT INTO lite VALUES (2, NULL, NULL, NULL)"), 0);

  const std::u16string there = PgTable(u"From Lite");
  WChar error[512] = u"";
  ASSERT_EQ(qvDBWin_copyTableExtW(lite_.c_str(), u"lite", pg_.c_str(), there.c_str(), nullptr, error), 0) << n(error);
  ASSERT_EQ(qvDBWin_copyTableExtW(pg_.c_str(), there.c_str(), lite_.c_str(), u"back", nullptr, error), 0) << n(error);

  uint16_t cursor = 0;
  // The second copy ended in the SQLite database, so the table is read here without another
  // attach.
  ASSERT_EQ(qvDBWin_openCursorWithIDW(&cursor, u"SELECT id, label, amount, day FROM back ORDER BY id"), 0);
  MS_sqlda row{};
  ASSERT_TRUE(qvDBWin_fetchRowByIDW(&row, cursor));
  EXPECT_EQ(std::u16string(row.value[1]), u"Grüße; 'quoted'\\");
  EXPECT_EQ(rt::parseLeadingDouble(n(row.value[2])), 2.25);
  EXPECT_EQ(std::u16string(row.value[3]).substr(0, 10), u"2019-05-06");
  ASSERT_TRUE(qvDBWin_fetchRowByIDW(&row, cursor));
  EXPECT_EQ(std::u16string(row.value[0]), u"2");
  EXPECT_FALSE(qvDBWin_fetchRowByIDW(&row, cursor));
  qvDBWin_freeSQLDADescriptorW(&row);
  qvDBWin_closeCursorWithID(cursor);
}

// Compares two ways of writing: a copy between databases is all or nothing, while a direct write
// keeps the rows that went in before the refusal.
TEST_F(QvDBWinBetweenDrivers, ARowTheDestinationRefusesLosesNothing) {
  ASSERT_EQ(qvDBWin_attachDatabaseW(lite_.c_str()), 0);
  ASSERT_EQ(qvDBWin_processSQLW(u"CREATE TABLE lite (label VARCHAR(3))"), 0);
  // SQLite keeps the over-long value, PostgreSQL refuses it.
  ASSERT_EQ(qvDBWin_processSQLW(u"INSERT INTO lite VALUES ('ok')"), 0);
  // Twelve characters are more than both the 3 of the source column and the 10 of the destination,
  // so PostgreSQL refuses the row whichever width the copy uses.
  ASSERT_EQ(qvDBWin_processSQLW(u"INSERT INTO lite VALUES ('far too long')"), 0);

  const std::u16string dest = PgTable(u"kept_on_pg");
  ASSERT_EQ(qvDBWin_attachDatabaseW(pg_.c_str()), 0);
  ASSERT_EQ(qvDBWin_processSQLW((u"CREATE TABLE " + dest + u" (label VARCHAR(10))").c_str()), 0);
  ASSERT_EQ(qvDBWin_processSQLW((u"INSERT INTO " + dest + u" VALUES ('before')").c_str()), 0);

  WChar error[512] = u"";
  EXPECT_NE(qvDBWin_copyTableExtW(lite_.c_str(), u"lite", pg_.c_str(), dest.c_str(), nullptr, error), 0);
  EXPECT_NE(n(error).find("Couldn't insert into the table"), std::string::npos) << n(error);
  MS_sqlda* rows = nullptr;
  int count = 0;
  ASSERT_EQ(qvDBWin_readEntireTable(dest.c_str(), &rows, &count, nullptr), 0);
  // Neither the valid row "ok" nor the loss of "before" may show: the count of 1 rules out the
  // first and the comparison below the second.
  ASSERT_EQ(count, 1);
  EXPECT_EQ(std::u16string(rows[0].value[0]), u"before");
  qvDBWin_freeEntireTable(&rows, count);

  // Written in place, the rows before the refused one stay.
  const std::u16string partial = PgTable(u"partial_on_pg");
  ASSERT_EQ(qvDBWin_processSQLW((u"CREATE TABLE " + partial + u" (label VARCHAR(3))").c_str()), 0);
  // The first label fits the three characters of the column, the second with its eight does not,
  // so exactly one row is expected afterwards.
  MS_sqlda two[2] = {makeRow({{u"label", 12, 3, 0, 1}}, {u"ok"}), makeRow({{u"label", 12, 3, 0, 1}}, {u"too long"})};
  EXPECT_NE(qvDBWin_writeEntireTable(partial.c_str(), two, 2, nullptr, error), 0);
  for (MS_sqlda& r : two) qvDBWin_freeSQLDADescriptorW(&r);
  ASSERT_EQ(qvDBWin_readEntireTable(partial.c_str(), &rows, &count, nullptr), 0);
  EXPECT_EQ(count, 1);
  qvDBWin_freeEntireTable(&rows, count);
}

// Nothing is expected to listen on port 1 of the local machine, so the attach fails without any
// server being needed.
TEST(QvDBWinCopyExt, AttachFailuresMaskThePassword) {
  qvDBWin_resetForTests();
  rt::testing::TempDir dir;
  const std::u16string lite_ = qvdbtest::sqliteConnect(dir.path());
  WChar error[512] = u"";
  const std::u16string bad = u"DRIVER={PostgreSQL Unicode};Server=127.0.0.1;Port=1;Uid=x;Pwd=secret;";
  EXPECT_NE(qvDBWin_copyTableExtW(bad.c_str(), u"a", lite_.c_str(), u"b", nullptr, error), 0);
  EXPECT_NE(n(error).find("Could not attach source database"), std::string::npos) << n(error);
  // Two checks belong together: the password must be gone, and the mask must stand in its place so
  // that the key itself stays readable in the message.
  EXPECT_EQ(n(error).find("secret"), std::string::npos) << n(error);
  EXPECT_NE(n(error).find("Pwd=********"), std::string::npos) << n(error);
  EXPECT_FALSE(qvDBWin_isConnected());
  EXPECT_EQ(qvDBWin_copyTableExtW(lite_.c_str(), u"a", lite_.c_str(), nullptr, nullptr, error), kError);
}

}  // namespace
