// Tests of the database classes against the real drivers: the SQLite ODBC driver on a file of
// the test's own, and PostgreSQL through psqlODBC when QV_TEST_PG_CONNECT names a server
// (scripts/test-env starts one). The same tests run on both where the behaviour does not depend
// on the driver; where it does, the driver's facts are a row of kDrivers.
#include "platform/db/mfc_db.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"

namespace {

// kDrivers fills these fields by position, so a new field needs its value at the same place in
// both rows. A test reads its row through GetParam() instead of branching on the driver.
struct DriverCase {
  const char* name;
  // Decides in SetUp where the connection string comes from and whether table names get a suffix.
  bool postgres;
  BOOL wideApi;           // the text API the connection chooses
  SWORD doubleType;       // what DOUBLE PRECISION is reported as
  SWORD notNullReported;  // the nullability reported for a NOT NULL column
  // Spliced into CREATE TABLE, because the two databases have different names for a binary column.
  const char16_t* blobType;
};

// The PostgreSQL row is listed even when no server is set up; SetUp then skips its tests, so they
// show as skipped instead of vanishing.
const DriverCase kDrivers[] = {
    {"SQLite", false, FALSE, SQL_DOUBLE, SQL_NULLABLE, u"BLOB"},
    {"PostgreSQL", true, TRUE, SQL_FLOAT, SQL_NO_NULLS, u"BYTEA"},
};

// gtest prints the driver's name for a parameter instead of its bytes.
void PrintTo(const DriverCase& c, std::ostream* os) { *os << c.name; }

// Failure messages and SCOPED_TRACE take 8-bit text, so UTF-16 strings are turned into UTF-8 for
// them.
std::string narrow(const CString& s) { return rt::toUtf8(s.view()); }

// Catches a CDBException thrown by f and returns it; fails the test when none is thrown.
CDBException dbFailure(const std::function<void()>& f) {
  try {
    f();
  } catch (const CDBException& e) {
    // Returned by value, so the caller can look at the code, state and texts after the handler has
    // ended.
    return e;
  }
  // ADD_FAILURE is used because the fatal ASSERT macros cannot appear in a function that returns a
  // value. The test goes on with the placeholder below.
  ADD_FAILURE() << "no CDBException was thrown";
  return CDBException(SQL_SUCCESS, CString());
}

// gtest builds a new fixture object for each test, so the connection, the suffix and the list of
// created tables start afresh. SetUp connects, Table() records names, and TearDown drops those
// tables before it closes.
class DriverTest : public ::testing::TestWithParam<DriverCase> {
 protected:
  void SetUp() override {
    if (GetParam().postgres) {
      const char* pg = std::getenv("QV_TEST_PG_CONNECT");
      // An unset and an empty variable both skip. GTEST_SKIP returns from SetUp and the test body
      // is not run, but TearDown still is, with db_ never opened.
      if (!pg || !*pg)
        GTEST_SKIP() << "QV_TEST_PG_CONNECT is not set; run under scripts/test-env to test PostgreSQL";
      connect_ = CString(rt::fromUtf8(pg));
      // Test processes share the server's database: every table carries the process id.
      suffix_ = CString(rt::fromUtf8("_" + std::to_string(getpid())));
    } else {
      // Made here and not with the fixture, so that a PostgreSQL run creates no directory. suffix_
      // stays empty on this branch, since the database file belongs to this one test.
      dir_.emplace();
      ASSERT_FALSE(dir_->path().empty());
      connect_ = CString(rt::fromUtf8("DRIVER={SQLite3};Database=" + dir_->file("test.db") + ";"));
    }
    // A fatal failure in SetUp keeps the test body from running, so the tests may take an open
    // connection for granted.
    ASSERT_TRUE(db_.OpenEx(connect_, CDatabase::noOdbcDialog));
  }

  void TearDown() override {
    // The connection can be closed here: SetUp may have skipped or failed, or the test itself may
    // have closed db_.
    if (db_.IsOpen()) {
      for (const CString& t : created_) {
        // A recorded name need not have a table behind it: FailuresCarryTheDriverText records one
        // it never creates. Each drop has its own try, so one that fails does not stop the ones
        // after it.
        try {
          db_.ExecuteSQL(CString(u"DROP TABLE ") + Q(t));
        } catch (const CDBException&) {
        }
      }
    }
    // The connection is closed before the directory goes away, so the SQLite file is no longer in
    // use when it is deleted.
    db_.Close();
    dir_.reset();
  }

  // A table name of this test (dropped at the end), quoted for SQL.
  CString Table(const char16_t* base) {
    CString name = CString(base) + suffix_;
    // The bare name is recorded, and TearDown quotes it again. With process id 123, "many" is
    // recorded as many_123 on PostgreSQL, while the caller gets it with quotes around it.
    created_.push_back(name);
    return Q(name);
  }
  // Quoting keeps case, spaces and non-ASCII letters as written; PostgreSQL would fold an unquoted
  // name to lower case, and the catalog checks would then miss it.
  CString Q(const CString& identifier) const {
    return db_.GetIdentifierQuote() + identifier + db_.GetIdentifierQuote();
  }
  void Exec(const CString& sql) { db_.ExecuteSQL(sql); }
  // Runs a statement once with text parameters, in order; the rows it affected.
  SQLLEN ExecWith(const CString& sql, std::initializer_list<CString> texts) {
    CDBStatement st(&db_);
    st.Prepare(sql);
    int i = 0;
    // Parameter markers are numbered from 1, hence the increment before use.
    for (const CString& t : texts) st.SetParam(++i, Text(t));
    return st.Execute();
  }
  static CDBVariant Text(const CString& s) {
    CDBVariant v;
    v.SetString(s.view());
    return v;
  }

  // Every row of a query as texts.
  std::vector<std::vector<CString>> Rows(const CString& sql, UINT type = CRecordset::snapshot) {
    CRecordset rs(&db_);
    // EXPECT and not ASSERT, because the function returns a value.
    EXPECT_TRUE(rs.Open(type, sql));
    std::vector<std::vector<CString>> rows;
    for (; !rs.IsEOF(); rs.MoveNext()) {
      rows.emplace_back();
      for (int i = 0; i < rs.GetODBCFieldCount(); ++i) {
        CString v;
        rs.GetFieldValue(i, v);
        rows.back().push_back(v);
      }
    }
    return rows;
  }

  // Recordsets and statements that use it are locals of the test body, so they are gone before
  // TearDown closes it.
  CDatabase db_;
  // connect_ is kept after SetUp because some tests close db_ and open it again with the same
  // string.
  CString connect_, suffix_;
  // Holds a value for SQLite alone; resetting it while empty does nothing.
  std::optional<rt::testing::TempDir> dir_;
  // Names without quotes, in the order in which Table() gave them out.
  std::vector<CString> created_;
};

// A recordset over the catalog function that lists tables, opened the way a catalog recordset
// opens itself, with five bound text fields.
class TableList : public CRecordset {
 public:
  explicit TableList(CDatabase* db, int maxLength = 255) : CRecordset(db), maxLength_(maxLength) {
    // Must equal the number of RFX_Text calls in DoFieldExchange.
    m_nFields = 5;
  }
  BOOL OpenList() {
    // OpenWith is given a callback that produces the result set, in place of SQL text. The four
    // nulls set no filter, so tables that are not the test's own can be listed too.
    return OpenWith(forwardOnly, nullptr, noDirtyFieldCheck,
                    [this](HSTMT) { return CallSQLTables(nullptr, nullptr, nullptr, nullptr); });
  }
  void DoFieldExchange(CFieldExchange* pFX) override {
    // Set before the RFX calls, which then treat the members as result columns and not as
    // parameters.
    pFX->SetFieldType(CFieldExchange::outputColumn);
    // The five calls follow the column order of the ODBC SQLTables result: catalog, schema, name,
    // type, remarks. The first two carry their ODBC 2 names.
    RFX_Text(pFX, u"table_qualifier", qualifier, maxLength_);
    RFX_Text(pFX, u"table_owner", owner, maxLength_);
    RFX_Text(pFX, u"table_name", name, maxLength_);
    RFX_Text(pFX, u"table_type", type, maxLength_);
    RFX_Text(pFX, u"remarks", remarks, maxLength_);
  }
  CString qualifier, owner, name, type, remarks;

 private:
  // Limit on the length of each bound text; a longer value is cut. CatalogRecordsetBindsItsFields
  // passes 4 to see that happen.
  int maxLength_;
};

std::vector<CString> listTables(CDatabase& db) {
  TableList list(&db);
  EXPECT_TRUE(list.OpenList());
  std::vector<CString> names;
  for (; !list.IsEOF(); list.MoveNext()) {
    CString direct;
    // Columns count from 0, so 2 is the table name, the same column that is bound to the member
    // name.
    list.GetFieldValue(2, direct);
    EXPECT_EQ(list.name, direct);  // the bound field follows the cursor
    names.push_back(list.name);
  }
  return names;
}

// Compares exactly, case included, so callers pass the bare name with its suffix and without
// quotes.
bool contains(const std::vector<CString>& v, const CString& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

TEST_P(DriverTest, ConnectsAndChoosesTheTextApi) {
  EXPECT_TRUE(db_.IsOpen());
  EXPECT_FALSE(db_.GetConnect().IsEmpty());
  EXPECT_EQ(db_.UsesWideApi(), GetParam().wideApi);
  EXPECT_EQ(db_.GetIdentifierQuote(), u"\"");
  EXPECT_TRUE(db_.CanTransact());
  EXPECT_TRUE(db_.CanUpdate());
  db_.Close();
  EXPECT_FALSE(db_.IsOpen());
  // Closing also forgets the connection string, which is why the fixture holds its own copy.
  EXPECT_TRUE(db_.GetConnect().IsEmpty());
}

TEST_P(DriverTest, NonAsciiNamesAndValuesRoundTrip) {
  const CString table = Table(u"Größe_表");
  // The space and the non-ASCII letters make this name valid only inside quotes.
  const CString column = Q(CString(u"名前 ü"));
  // The literal travels inside the SQL text and the other value as a parameter, so both ways to
  // the driver are covered. Each holds a character outside the basic plane, which takes two UTF-16
  // units.
  const CString literal = u"Grüße 日本 😀";
  const CString bound = u"Ärger 𝄞 end";
  Exec(CString(u"CREATE TABLE ") + table + u" (" + column + u" VARCHAR(40), n INTEGER)");
  Exec(CString(u"INSERT INTO ") + table + u" VALUES ('" + literal + u"', 1)");
  EXPECT_EQ(ExecWith(CString(u"INSERT INTO ") + table + u" VALUES (?, 2)", {bound}), 1);

  CRecordset rs(&db_);
  ASSERT_TRUE(rs.Open(CRecordset::snapshot, CString(u"SELECT * FROM ") + table + u" ORDER BY n"));
  CODBCFieldInfo info;
  rs.GetODBCFieldInfo(0, info);
  EXPECT_EQ(info.m_strName, u"名前 ü");
  CString got;
  // The column was created with a small ü and is asked for with a capital Ü, so the match has to
  // ignore case beyond ASCII.
  rs.GetFieldValue(u"名前 Ü", got);  // names match without case
  EXPECT_EQ(got, literal);
  rs.MoveNext();
  rs.GetFieldValue(0, got);
  EXPECT_EQ(got, bound);
  CDBVariant asText;
  rs.GetFieldValue(0, asText, SQL_C_CHAR);  // 8-bit text of the UTF-8 test locale
  ASSERT_EQ(asText.m_dwType, static_cast<DWORD>(DBVT_ASTRING));
  // The 8-bit variant holds the UTF-8 bytes, so it is compared with the UTF-8 form of the text
  // that was sent.
  EXPECT_EQ(*asText.m_pstringA, narrow(bound));

  EXPECT_TRUE(contains(listTables(db_), CString(u"Größe_表") + suffix_));
}

TEST_P(DriverTest, ValuesThatLookLikeSqlStayValues) {
  const CString table = Table(u"victim");
  Exec(CString(u"CREATE TABLE ") + table + u" (v VARCHAR(200))");
  // Holds both kinds of quote, a statement end, a comment start and a backslash. The table name in
  // it is the real, quoted one, so the DROP would hit this table if the value were ever read as
  // SQL.
  const CString nasty = CString(u"it's \"x\"; DROP TABLE ") + table + u"; -- \\";
  EXPECT_EQ(ExecWith(CString(u"INSERT INTO ") + table + u" (v) VALUES (?)", {nasty}), 1);

  CRecordset rs(&db_);
  // The parameter is set before Open, which runs the query. The same value now serves in a
  // comparison, so it must reach the driver unchanged to find its row.
  rs.SetParam(1, Text(nasty));
  ASSERT_TRUE(rs.Open(CRecordset::forwardOnly, CString(u"SELECT v FROM ") + table + u" WHERE v = ?"));
  ASSERT_FALSE(rs.IsEOF());
  CString got;
  rs.GetFieldValue(0, got);
  EXPECT_EQ(got, nasty);
  rs.MoveNext();
  EXPECT_TRUE(rs.IsEOF());
}

TEST_P(DriverTest, ParametersOfEveryTypeComeBack) {
  const CString table = Table(u"typed");
  Exec(CString(u"CREATE TABLE ") + table +
       u" (k INTEGER, i INTEGER, big BIGINT, d DOUBLE PRECISION, t VARCHAR(40), dt DATE, ts TIMESTAMP, bin " +
       GetParam().blobType + u")");
  // The last member counts nanoseconds: 500000000 is half a second.
  const TIMESTAMP_STRUCT when{2021, 3, 4, 5, 6, 7, 500000000};
  // The zero byte in the middle would end a C string, and 0xFF is not valid UTF-8, so the value
  // comes back whole only if it is handled by length and as raw bytes.
  const unsigned char bytes[] = {'a', 0, 'b', 0xFF};

  struct Case {
    const char16_t* column;
    std::function<void(CDBVariant&)> set;
    // 0 names no SQL type, so it must follow from the variant. The NULL case names SQL_DOUBLE, as
    // a null variant says nothing about its type.
    SWORD sqlType;
    // An ASSERT in here leaves just the lambda: it guards the pointer reads after it, and the
    // cases that follow still run.
    std::function<void(const CDBVariant&)> check;
  };
  // The BIGINT case uses 2^53 + 1 = 9007199254740993, the first whole number a double cannot hold,
  // so a detour through double would show. The text cases for i and ts leave the conversion to the
  // named SQL type.
  const Case cases[] = {
      {u"i", [](CDBVariant& v) { v.SetLong(-42); }, 0,
       [](const CDBVariant& v) { ASSERT_EQ(v.m_dwType, DWORD(DBVT_LONG)); EXPECT_EQ(v.m_lVal, -42); }},
      {u"i", [](CDBVariant& v) { v.SetString(u"12"); }, SQL_INTEGER,
       [](const CDBVariant& v) { ASSERT_EQ(v.m_dwType, DWORD(DBVT_LONG)); EXPECT_EQ(v.m_lVal, 12); }},
      {u"big", [](CDBVariant& v) { v.SetBigInt((int64_t(1) << 53) + 1); }, 0,
       [](const CDBVariant& v) { ASSERT_EQ(v.m_dwType, DWORD(DBVT_BIGINT)); EXPECT_EQ(v.m_llVal, (int64_t(1) << 53) + 1); }},
      {u"d", [](CDBVariant& v) { v.SetDouble(2.5); }, 0,
       [](const CDBVariant& v) { ASSERT_EQ(v.m_dwType, DWORD(DBVT_DOUBLE)); EXPECT_EQ(v.m_dblVal, 2.5); }},
      {u"d", [](CDBVariant& v) { v.SetNull(); }, SQL_DOUBLE,
       [](const CDBVariant& v) { EXPECT_EQ(v.m_dwType, DWORD(DBVT_NULL)); }},
      {u"t", [](CDBVariant& v) { v.SetString(u""); }, 0,
       [](const CDBVariant& v) { ASSERT_EQ(v.m_dwType, DWORD(DBVT_STRING)); EXPECT_TRUE(v.m_pstring->IsEmpty()); }},
      {u"t", [](CDBVariant& v) { v.SetStringA("8-bit \xC3\xBC"); }, 0,
       [](const CDBVariant& v) { ASSERT_EQ(v.m_dwType, DWORD(DBVT_STRING)); EXPECT_EQ(*v.m_pstring, u"8-bit ü"); }},
      {u"dt", [&](CDBVariant& v) { v.SetDate(when); }, SQL_TYPE_DATE,
       [](const CDBVariant& v) {
         ASSERT_EQ(v.m_dwType, DWORD(DBVT_DATE));
         EXPECT_EQ(v.m_pdate->year, 2021);
         EXPECT_EQ(v.m_pdate->day, 4);
         // The time 05:06:07 that was sent is dropped, because the column is a DATE.
         EXPECT_EQ(v.m_pdate->hour, 0);
       }},
      {u"ts", [&](CDBVariant& v) { v.SetDate(when); }, 0,
       [](const CDBVariant& v) {
         ASSERT_EQ(v.m_dwType, DWORD(DBVT_DATE));
         EXPECT_EQ(v.m_pdate->second, 7);
         EXPECT_EQ(v.m_pdate->fraction, 500000000u);
       }},
      {u"ts", [](CDBVariant& v) { v.SetString(u"2020-01-02 03:04:05"); }, SQL_TYPE_TIMESTAMP,
       [](const CDBVariant& v) {
         ASSERT_EQ(v.m_dwType, DWORD(DBVT_DATE));
         EXPECT_EQ(v.m_pdate->month, 1);
         EXPECT_EQ(v.m_pdate->minute, 4);
       }},
      {u"bin", [&](CDBVariant& v) { v.SetBinary(bytes, sizeof bytes); }, 0,
       [&](const CDBVariant& v) {
         ASSERT_EQ(v.m_dwType, DWORD(DBVT_BINARY));
         EXPECT_EQ(v.m_pbinary->m_data, std::vector<BYTE>(bytes, bytes + sizeof bytes));
       }},
  };

  int key = 0;
  for (const Case& c : cases) {
    // The key is printed before it is raised, so "case 0" is the row with k = 1.
    SCOPED_TRACE(narrow(CString(c.column)) + " case " + std::to_string(key));
    CDBStatement insert(&db_);
    insert.Prepare(CString(u"INSERT INTO ") + table + u" (k, " + c.column + u") VALUES (?, ?)");
    CDBVariant k, v;
    // Each case gets its own key, so the query below finds just the row this round inserted.
    k.SetLong(++key);
    c.set(v);
    insert.SetParam(1, k);
    insert.SetParam(2, v, c.sqlType);
    ASSERT_EQ(insert.Execute(), 1);

    CRecordset rs(&db_);
    rs.SetParam(1, k);
    ASSERT_TRUE(rs.Open(CRecordset::snapshot, CString(u"SELECT ") + c.column + u" FROM " + table + u" WHERE k = ?"));
    ASSERT_EQ(rs.GetRecordCount(), 1);
    CDBVariant got;
    rs.GetFieldValue(0, got);
    c.check(got);
  }
}

TEST_P(DriverTest, StatementRunsManyTimesWithNewValues) {
  const CString table = Table(u"many");
  Exec(CString(u"CREATE TABLE ") + table + u" (n INTEGER, t VARCHAR(20))");
  CDBStatement insert(&db_);
  insert.Prepare(CString(u"INSERT INTO ") + table + u" (n, t) VALUES (?, ?)");
  // One transaction around the loop spares a commit for each of the 200 rows.
  ASSERT_TRUE(db_.BeginTrans());
  for (int i = 0; i < 200; ++i) {
    CDBVariant n, t;
    n.SetLong(i);
    t.SetString(CString(rt::fromUtf8("row " + std::to_string(i))).view());
    insert.SetParam(1, n);
    insert.SetParam(2, t);
    ASSERT_EQ(insert.Execute(), 1);
  }
  ASSERT_TRUE(db_.CommitTrans());
  auto rows = Rows(CString(u"SELECT COUNT(*), MAX(t) FROM ") + table);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], u"200");
  // MAX compares texts, not numbers: "row 99" sorts after "row 199" because '9' is greater than
  // '1'.
  EXPECT_EQ(rows[0][1], u"row 99");

  // The statement stays prepared, but its values are gone; running it must fail and not send the
  // last row again.
  insert.ClearParams();
  CDBException e = dbFailure([&] { insert.Execute(); });  // the markers have no values now
  EXPECT_EQ(e.m_nRetCode, SQL_ERROR);
}

// Text parameters keep their buffers from one execution to the next, and a parameter whose
// binding is unchanged is not bound again: each execution must still send its own values (a text
// of the same length, NULL after an empty text and back), and a parameter not set again must not
// send the last one.
TEST_P(DriverTest, TextParametersRunAgainSendTheirOwnValues) {
  const CString table = Table(u"again");
  Exec(CString(u"CREATE TABLE ") + table + u" (k INTEGER, t VARCHAR(20))");
  CDBStatement insert(&db_);
  insert.Prepare(CString(u"INSERT INTO ") + table + u" (k, t) VALUES (?, ?)");
  // The order matters: "abc" to "abd" keeps the length, the NULLs and empty texts alternate, and
  // the last values grow and then shrink, so a leftover length, null mark or buffer would show.
  const char16_t* const values[] = {u"abc", u"abd", nullptr, u"", nullptr, u"", u"xyz", u"a longer text", u"ab"};
  int k = 0;
  for (const char16_t* v : values) {
    const CString key(rt::fromUtf8(std::to_string(++k)));
    insert.ClearParams();
    // The key is given as text and declared SQL_INTEGER, which leaves the conversion to the
    // driver.
    insert.SetTextParam(1, key, SQL_INTEGER);
    // A null pointer sends NULL, while u"" sends an empty text.
    insert.SetTextParam(2, v);
    ASSERT_EQ(insert.Execute(), 1) << k;
  }
  // Rows() reads NULL as an empty text, so the query marks the two itself: NULL becomes "null" and
  // an empty text becomes "v:".
  const auto rows = Rows(CString(u"SELECT CASE WHEN t IS NULL THEN 'null' ELSE 'v:' || t END FROM ") + table +
                         u" ORDER BY k");
  ASSERT_EQ(rows.size(), std::size(values));
  for (size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(rows[i][0], values[i] ? CString(u"v:") + values[i] : CString(u"null")) << i;

  insert.ClearParams();
  insert.SetTextParam(1, u"99", SQL_INTEGER);
  EXPECT_EQ(dbFailure([&] { insert.Execute(); }).m_nRetCode, SQL_ERROR);  // the second marker has no value
  // Still the nine rows of the loop: the refused execution inserted nothing.
  EXPECT_EQ(Rows(CString(u"SELECT COUNT(*) FROM ") + table)[0][0], u"9");
}

TEST_P(DriverTest, SnapshotMovesBothWaysAndForwardOnlyOnlyForward) {
  const CString table = Table(u"moves");
  Exec(CString(u"CREATE TABLE ") + table + u" (n INTEGER)");
  // Builds the digit from its character code, which works for 1 to 9 only.
  for (int i = 1; i <= 3; ++i) Exec(CString(u"INSERT INTO ") + table + u" VALUES (" + char16_t(u'0' + i) + u")");
  const CString sql = CString(u"SELECT n FROM ") + table + u" ORDER BY n";
  auto current = [](CRecordset& rs) {
    CString v;
    rs.GetFieldValue(0, v);
    return v;
  };

  CRecordset snap(&db_);
  ASSERT_TRUE(snap.Open(CRecordset::snapshot, sql));
  EXPECT_FALSE(snap.IsBOF());
  // A snapshot knows its full row count as soon as it is open, unlike the forward-only recordset
  // below.
  EXPECT_EQ(snap.GetRecordCount(), 3);
  snap.MoveLast();
  EXPECT_EQ(current(snap), u"3");
  snap.MoveNext();
  EXPECT_TRUE(snap.IsEOF());
  // Past the end, a further step and a read are both refused, each with its own state. Neither
  // moves the cursor: MovePrev still lands on the last row.
  EXPECT_EQ(dbFailure([&] { snap.MoveNext(); }).m_strSqlState, u"HY109");
  EXPECT_EQ(dbFailure([&] { current(snap); }).m_strSqlState, u"24000");
  snap.MovePrev();
  EXPECT_EQ(current(snap), u"3");
  snap.MoveFirst();
  EXPECT_EQ(current(snap), u"1");
  snap.MovePrev();
  EXPECT_TRUE(snap.IsBOF());
  // With rows present, standing before the first one sets BOF alone; both ends are reported
  // together only for an empty or closed recordset.
  EXPECT_FALSE(snap.IsEOF());
  snap.MoveNext();
  EXPECT_EQ(current(snap), u"1");

  CRecordset fwd(&db_);
  ASSERT_TRUE(fwd.Open(CRecordset::forwardOnly, sql));
  fwd.MoveFirst();  // still on the first row: allowed
  EXPECT_EQ(current(fwd), u"1");
  // A forward-only recordset counts the rows reached so far: 1 here, and 3 once the end has been
  // passed.
  EXPECT_EQ(fwd.GetRecordCount(), 1);
  fwd.MoveNext();
  EXPECT_EQ(current(fwd), u"2");
  EXPECT_EQ(current(fwd), u"2");  // a field can be read more than once
  EXPECT_EQ(dbFailure([&] { fwd.MoveFirst(); }).m_strSqlState, u"HY106");
  EXPECT_EQ(dbFailure([&] { fwd.MovePrev(); }).m_strSqlState, u"HY106");
  // The refused moves left the cursor on row 2, so these two steps go to row 3 and then past the
  // end.
  fwd.MoveNext();
  fwd.MoveNext();
  EXPECT_TRUE(fwd.IsEOF());
  EXPECT_EQ(fwd.GetRecordCount(), 3);
}

TEST_P(DriverTest, EmptyResultIsAtBothEnds) {
  const CString table = Table(u"empty");
  Exec(CString(u"CREATE TABLE ") + table + u" (n INTEGER, t VARCHAR(10))");
  for (UINT type : {UINT(CRecordset::snapshot), UINT(CRecordset::forwardOnly)}) {
    SCOPED_TRACE(type);
    CRecordset rs(&db_);
    ASSERT_TRUE(rs.Open(type, CString(u"SELECT * FROM ") + table));
    EXPECT_TRUE(rs.IsBOF());
    EXPECT_TRUE(rs.IsEOF());
    EXPECT_EQ(rs.GetRecordCount(), 0);
    EXPECT_EQ(rs.GetODBCFieldCount(), 2);  // the columns are described all the same
    CString v;
    EXPECT_EQ(dbFailure([&] { rs.GetFieldValue(0, v); }).m_strSqlState, u"24000");
  }
}

TEST_P(DriverTest, FieldInfoDescribesColumns) {
  const CString table = Table(u"described");
  Exec(CString(u"CREATE TABLE ") + table +
       u" (id INTEGER NOT NULL, label VARCHAR(40), amount DOUBLE PRECISION, due DATE)");
  // No row is inserted: the descriptions must come from the statement and not from data.
  CRecordset rs(&db_);
  ASSERT_TRUE(rs.Open(CRecordset::forwardOnly, CString(u"SELECT * FROM ") + table));
  ASSERT_EQ(rs.GetODBCFieldCount(), 4);
  struct Want {
    const char16_t* name;
    SWORD type;
    // Length for text, digits for INTEGER, and 10 characters for a date written as yyyy-mm-dd.
    UDWORD precision;  // 0: not checked
    SWORD nullability;
  } wants[] = {
      {u"id", SQL_INTEGER, 10, GetParam().notNullReported},
      {u"label", SQL_VARCHAR, 40, SQL_NULLABLE},
      {u"amount", GetParam().doubleType, 0, SQL_NULLABLE},
      {u"due", SQL_TYPE_DATE, 10, SQL_NULLABLE},
  };
  for (int i = 0; i < 4; ++i) {
    CODBCFieldInfo info;
    rs.GetODBCFieldInfo(i, info);
    EXPECT_EQ(info.m_strName, wants[i].name);
    EXPECT_EQ(info.m_nSQLType, wants[i].type) << narrow(info.m_strName);
    if (wants[i].precision) {
      EXPECT_EQ(info.m_nPrecision, wants[i].precision) << narrow(info.m_strName);
    }
    EXPECT_EQ(info.m_nNullability, wants[i].nullability) << narrow(info.m_strName);
    EXPECT_EQ(rs.GetFieldIndexByName(wants[i].name), i);
  }
  CODBCFieldInfo byName;
  rs.GetODBCFieldInfo(u"LABEL", byName);
  EXPECT_EQ(byName.m_nPrecision, 40u);
  // Looking up an unknown name gives -1, while asking for its field info, as below, throws.
  EXPECT_EQ(rs.GetFieldIndexByName(u"nothing"), -1);
  // Indexes run from 0 to 3 here, so 4 is the first one out of range.
  EXPECT_EQ(dbFailure([&] { rs.GetODBCFieldInfo(4, byName); }).m_strSqlState, u"07009");
  EXPECT_EQ(dbFailure([&] { rs.GetODBCFieldInfo(u"nothing", byName); }).m_strSqlState, u"42S22");
}

TEST_P(DriverTest, VariantsFollowTheColumnType) {
  const CString table = Table(u"variants");
  Exec(CString(u"CREATE TABLE ") + table + u" (i INTEGER, d DOUBLE PRECISION, t VARCHAR(20), dt DATE, z INTEGER)");
  // 0.125 is an exact binary fraction, so it can be compared with == and has a short text form.
  Exec(CString(u"INSERT INTO ") + table + u" VALUES (7, 0.125, 'abc', '2020-01-02', NULL)");
  CRecordset rs(&db_);
  ASSERT_TRUE(rs.Open(CRecordset::snapshot, CString(u"SELECT * FROM ") + table));
  // One variant takes all the reads in turn, so each must replace the type and value left by the
  // one before.
  CDBVariant v;
  rs.GetFieldValue(u"i", v);
  ASSERT_EQ(v.m_dwType, DWORD(DBVT_LONG));
  EXPECT_EQ(v.m_lVal, 7);
  rs.GetFieldValue(u"d", v);
  ASSERT_EQ(v.m_dwType, DWORD(DBVT_DOUBLE));
  EXPECT_EQ(v.m_dblVal, 0.125);
  rs.GetFieldValue(u"t", v);
  ASSERT_EQ(v.m_dwType, DWORD(DBVT_STRING));
  EXPECT_EQ(*v.m_pstring, u"abc");
  rs.GetFieldValue(u"dt", v);
  ASSERT_EQ(v.m_dwType, DWORD(DBVT_DATE));
  EXPECT_EQ(v.m_pdate->month, 1);
  EXPECT_EQ(v.m_pdate->day, 2);
  rs.GetFieldValue(u"z", v);
  EXPECT_EQ(v.m_dwType, DWORD(DBVT_NULL));
  // Starts non-empty to show that reading NULL clears the target and does not leave the old text
  // in it.
  CString text(u"stale");
  rs.GetFieldValue(u"z", text);
  EXPECT_TRUE(text.IsEmpty());

  // Asked-for C types convert the driver's text, or refuse.
  rs.GetFieldValue(u"i", v, SQL_C_DOUBLE);
  ASSERT_EQ(v.m_dwType, DWORD(DBVT_DOUBLE));
  EXPECT_EQ(v.m_dblVal, 7.0);
  rs.GetFieldValue(u"d", v, SQL_C_WCHAR);
  ASSERT_EQ(v.m_dwType, DWORD(DBVT_STRING));
  EXPECT_EQ(*v.m_pstring, u"0.125");
  // "abc" is not a number, so the conversion is refused. This and the next two failed reads must
  // leave v as it was, which the copy below relies on.
  EXPECT_EQ(dbFailure([&] { rs.GetFieldValue(u"t", v, SQL_C_SLONG); }).m_strSqlState, u"22018");
  EXPECT_EQ(dbFailure([&] { rs.GetFieldValue(u"t", v, SQL_C_GUID); }).m_strSqlState, u"HY003");
  EXPECT_EQ(dbFailure([&] { rs.GetFieldValue(9, v); }).m_strSqlState, u"07009");

  // Members of one declaration are initialised from left to right, so copy is complete before
  // moved takes its value. v still holds "0.125" from the last read that worked.
  CDBVariant copy(v), moved(std::move(copy));
  EXPECT_EQ(copy.m_dwType, DWORD(DBVT_NULL));
  ASSERT_EQ(moved.m_dwType, DWORD(DBVT_STRING));
  EXPECT_EQ(*moved.m_pstring, u"0.125");
}

TEST_P(DriverTest, LongTextIsReadWhole) {
  const CString table = Table(u"long");
  Exec(CString(u"CREATE TABLE ") + table + u" (t TEXT)");
  // The piece appended is 12 UTF-16 units long, so the loop stops at 1667 pieces, or 20004 units.
  // Read in parts, such a text can be split anywhere, even inside the emoji's pair of units.
  std::u16string text;
  while (text.size() < 20000) text += u"Grüße 日本 😀 ";
  CDBStatement insert(&db_);
  insert.Prepare(CString(u"INSERT INTO ") + table + u" VALUES (?)");
  CDBVariant v;
  v.SetString(text);
  // Named as a long type because the text is far beyond ordinary VARCHAR lengths.
  insert.SetParam(1, v, SQL_WLONGVARCHAR);
  insert.Execute();
  auto rows = Rows(CString(u"SELECT t FROM ") + table, CRecordset::forwardOnly);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0].str(), text);
}

TEST_P(DriverTest, TransactionsCommitAndRollBack) {
  const CString table = Table(u"txn");
  Exec(CString(u"CREATE TABLE ") + table + u" (n INTEGER)");
  const CString count = CString(u"SELECT COUNT(*) FROM ") + table;

  ASSERT_TRUE(db_.BeginTrans());
  EXPECT_TRUE(db_.InTransaction());
  // The refusal leaves the open transaction alone: the insert after it is still undone by the
  // rollback.
  EXPECT_FALSE(db_.BeginTrans());  // no nesting
  Exec(CString(u"INSERT INTO ") + table + u" VALUES (1)");
  EXPECT_TRUE(db_.Rollback());
  EXPECT_FALSE(db_.InTransaction());
  EXPECT_EQ(Rows(count)[0][0], u"0");
  // With no transaction open, both calls answer FALSE and do not throw.
  EXPECT_FALSE(db_.Rollback());
  EXPECT_FALSE(db_.CommitTrans());

  ASSERT_TRUE(db_.BeginTrans());
  Exec(CString(u"INSERT INTO ") + table + u" VALUES (2)");
  EXPECT_TRUE(db_.CommitTrans());
  EXPECT_EQ(Rows(count)[0][0], u"1");

  // Closing in the middle of a transaction rolls it back.
  ASSERT_TRUE(db_.BeginTrans());
  Exec(CString(u"INSERT INTO ") + table + u" VALUES (3)");
  db_.Close();
  ASSERT_TRUE(db_.OpenEx(connect_, CDatabase::noOdbcDialog));
  // The row with 2 was committed and the one with 3 was not, so the count stays at 1.
  EXPECT_EQ(Rows(count)[0][0], u"1");
}

TEST_P(DriverTest, FailuresCarryTheDriverText) {
  CDBException e = dbFailure([&] { Exec(u"SELEKT 1"); });
  EXPECT_EQ(e.m_nRetCode, SQL_ERROR);
  EXPECT_NE(e.m_strError.Find(u"SELEKT"), -1) << narrow(e.m_strError);
  EXPECT_EQ(e.m_strStateNativeOrigin.Find(u"State:"), 0) << narrow(e.m_strStateNativeOrigin);
  // The origin text starts with the same state as m_strSqlState, in the form State:xxxxx,Native:
  // followed by the driver's own part.
  EXPECT_EQ(e.m_strStateNativeOrigin.Find(CString(u"State:") + e.m_strSqlState + u",Native:"), 0);
  char16_t buf[1024];
  EXPECT_TRUE(e.GetErrorMessage(buf, 1024));
  EXPECT_EQ(CString(buf), e.m_strError);

  // A recordset whose statement fails is left closed and can be opened again.
  const CString missing = Table(u"missing");
  CRecordset rs(&db_);
  CDBException open = dbFailure([&] { rs.Open(CRecordset::snapshot, CString(u"SELECT * FROM ") + missing); });
  EXPECT_EQ(open.m_nRetCode, SQL_ERROR);
  EXPECT_NE(open.m_strError.Find(CString(u"missing") + suffix_), -1) << narrow(open.m_strError);
  EXPECT_FALSE(rs.IsOpen());
  EXPECT_TRUE(rs.Open(CRecordset::snapshot, u"SELECT 1"));
  // Opening an open recordset returns FALSE and does not throw.
  EXPECT_FALSE(rs.Open(CRecordset::snapshot, u"SELECT 1"));  // already open

  CDBStatement st(&db_);
  // HY010 is the ODBC state for a call out of sequence: Execute came before any Prepare.
  EXPECT_EQ(dbFailure([&] { st.Execute(); }).m_strSqlState, u"HY010");
}

TEST_P(DriverTest, ClosingTheDatabaseClosesWhatUsesIt) {
  const CString table = Table(u"users");
  Exec(CString(u"CREATE TABLE ") + table + u" (n INTEGER)");
  Exec(CString(u"INSERT INTO ") + table + u" VALUES (1)");
  CRecordset snap(&db_), fwd(&db_);
  ASSERT_TRUE(snap.Open(CRecordset::snapshot, CString(u"SELECT n FROM ") + table));
  ASSERT_TRUE(fwd.Open(CRecordset::forwardOnly, CString(u"SELECT n FROM ") + table));
  CDBStatement st(&db_);
  // Prepared but never run, so the table keeps its single row for the count at the end.
  st.Prepare(CString(u"INSERT INTO ") + table + u" VALUES (2)");

  // All three users are still alive here. The close has to reach each of them, since their handles
  // belong to the connection.
  db_.Close();
  for (CRecordset* rs : {&snap, &fwd}) {
    EXPECT_FALSE(rs->IsOpen());
    EXPECT_TRUE(rs->IsEOF());
    EXPECT_TRUE(rs->IsBOF());
    CString v;
    EXPECT_EQ(dbFailure([&] { rs->GetFieldValue(0, v); }).m_strSqlState, u"24000");
  }
  EXPECT_FALSE(st.IsPrepared());
  // The same state as for a statement that was never prepared: closing takes the preparation away.
  EXPECT_EQ(dbFailure([&] { st.Execute(); }).m_strSqlState, u"HY010");
  EXPECT_EQ(dbFailure([&] { Exec(u"SELECT 1"); }).m_strSqlState, u"08003");
  // On a closed database Open returns FALSE, whereas ExecuteSQL above throws.
  EXPECT_FALSE(snap.Open(CRecordset::snapshot, u"SELECT 1"));

  ASSERT_TRUE(db_.OpenEx(connect_, CDatabase::noOdbcDialog));
  // The recordset object itself stays usable and works again once its database is open.
  EXPECT_TRUE(snap.Open(CRecordset::snapshot, CString(u"SELECT n FROM ") + table));
  EXPECT_EQ(snap.GetRecordCount(), 1);
}

TEST_P(DriverTest, CatalogRecordsetBindsItsFields) {
  const CString a = Table(u"alpha"), b = Table(u"beta_table_name");
  Exec(CString(u"CREATE TABLE ") + a + u" (n INTEGER)");
  Exec(CString(u"CREATE TABLE ") + b + u" (n INTEGER)");
  auto names = listTables(db_);
  EXPECT_TRUE(contains(names, CString(u"alpha") + suffix_));
  EXPECT_TRUE(contains(names, CString(u"beta_table_name") + suffix_));

  TableList cut(&db_, 4);
  ASSERT_TRUE(cut.OpenList());
  for (; !cut.IsEOF(); cut.MoveNext()) {
    EXPECT_LE(cut.name.GetLength(), 4);
    // "TABLE" cut to four characters. Each listed entry has to pass, so the loop also relies on no
    // type that starts differently being listed.
    EXPECT_EQ(cut.type, u"TABL");
  }
}

// The last argument names the instances, giving DriverTest.X/SQLite and not a number. gtest
// accepts only letters, digits and underscores there, and the names must differ.
INSTANTIATE_TEST_SUITE_P(Drivers, DriverTest, ::testing::ValuesIn(kDrivers),
                         [](const ::testing::TestParamInfo<DriverCase>& info) { return std::string(info.param.name); });

// --- driver-independent refusals, on SQLite -------------------------------------------------------
class ConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.empty());
    connect_ = CString(rt::fromUtf8("DRIVER={SQLite3};Database=" + dir_ + "/c.db;"));
  }
  // Declared before dir_, whose initialiser reads it; members are initialised in the order of
  // declaration. It must also live as long as the test, because the database file lies in it.
  rt::testing::TempDir tmp_;
  std::string dir_ = tmp_.path();
  CString connect_;
};

TEST_F(ConnectionTest, OpenRefusalsAndPrefix) {
  CDatabase db;
  // A request for a dialog gives FALSE, not an exception, and no connection is made.
  EXPECT_FALSE(db.OpenEx(connect_, CDatabase::forceOdbcDialog));  // no dialog to show
  EXPECT_FALSE(db.IsOpen());

  CDBException missing = dbFailure([&] { db.OpenEx(u"DSN=qv_no_such_data_source;", CDatabase::noOdbcDialog); });
  EXPECT_EQ(missing.m_nRetCode, SQL_ERROR);
  // IM002 comes from the driver manager, which finds no such data source; no driver is involved
  // yet, as the origin below shows.
  EXPECT_EQ(missing.m_strSqlState, u"IM002");
  EXPECT_NE(missing.m_strStateNativeOrigin.Find(u"Origin:[unixODBC][Driver Manager]"), -1)
      << narrow(missing.m_strStateNativeOrigin);
  // The bracketed prefixes belong to the origin text; the message itself is free of them.
  EXPECT_EQ(missing.m_strError.Find(u"["), -1) << narrow(missing.m_strError);
  EXPECT_FALSE(db.IsOpen());

  // The "ODBC;" prefix known from MFC connection strings is accepted in front of the usual
  // keywords.
  ASSERT_TRUE(db.OpenEx(CString(u"ODBC;") + connect_, CDatabase::noOdbcDialog));
  EXPECT_NE(db.GetConnect().Find(CString(rt::fromUtf8(dir_))), -1) << narrow(db.GetConnect());
  // A second open throws and does not disturb the connection that is already there.
  EXPECT_EQ(dbFailure([&] { db.OpenEx(connect_); }).m_strSqlState, u"08002");
  EXPECT_TRUE(db.IsOpen());
}

// Shows which calls throw on a closed database (ExecuteSQL, Prepare, moving a recordset) and which
// just answer FALSE or an empty text.
TEST_F(ConnectionTest, ClosedDatabaseRefusesWork) {
  CDatabase db;
  EXPECT_EQ(dbFailure([&] { db.ExecuteSQL(u"SELECT 1"); }).m_strSqlState, u"08003");
  EXPECT_FALSE(db.BeginTrans());
  EXPECT_FALSE(db.CanTransact());
  EXPECT_TRUE(db.GetDriverName().IsEmpty());
  db.Close();  // nothing to do
  // One recordset has a database that is closed, the other has none at all; Open treats both
  // alike.
  CRecordset rs(&db), orphan;
  EXPECT_FALSE(rs.Open(CRecordset::snapshot, u"SELECT 1"));
  EXPECT_FALSE(orphan.Open(CRecordset::snapshot, u"SELECT 1"));
  EXPECT_EQ(dbFailure([&] { rs.MoveNext(); }).m_strSqlState, u"24000");
  CDBStatement st(&db);
  EXPECT_EQ(dbFailure([&] { st.Prepare(u"SELECT 1"); }).m_strSqlState, u"08003");
}

TEST_F(ConnectionTest, EmptyDatabaseListsNoTables) {
  CDatabase db;
  ASSERT_TRUE(db.OpenEx(connect_, CDatabase::noOdbcDialog));
  TableList list(&db);
  // Opening succeeds even though nothing is found: an empty list is a result with both ends set,
  // not a failure.
  ASSERT_TRUE(list.OpenList());
  EXPECT_TRUE(list.IsBOF());
  EXPECT_TRUE(list.IsEOF());
}

}  // namespace
