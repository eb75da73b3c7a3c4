// qvDBWinTable: the table half of qvDBWin. Owns CREATE TABLE from a row descriptor with column
// types for the connected driver, creating a table like another, copies inside the attached
// database, dropping, reading a whole table into descriptors, writing descriptors into a table
// (prepared statements with bound values, in one transaction where the driver has them) and the
// copy between two databases, which writes into a new table and swaps it in only when every row
// arrived. Relies on the connection layer (qvDBWin.cpp) for cursors, statements and error texts.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/rt_format.h"
#include "platform/rt_string.h"
#include "platform/win/win_system.h"
#include "qvDB/qvDBSql.h"
#include "qvDB/qvDBWin.h"
#include "qvDB/qvDBWinConnection.h"

using qvdb::kError;

namespace {

// The exported functions take no size for errorText, so the caller's buffer has to have room for
// text of this length. WideError declares its own buffer one unit longer than this.
constexpr size_t kErrorChars = 511;
// A text column of precision 255 still becomes VARCHAR(255); from 256 on, the memo type or the
// long-text table decides.
constexpr int kLongTextPrecision = 256;

// --- column types ---------------------------------------------------------------------------------
enum class Shape {
  Plain,      // the name alone
  Size,       // "%s(%d)" with the precision
  SizeScale,  // "%s(%d,%d)" with the precision and the scale
  Text,       // the text rule (types 12, -1, -10)
  Double,     // "DOUBLE" on Excel, else "DOUBLE PRECISION"
};

// The name is null for the Text and Double rows, whose type depends on precision or driver.
// typeText has to branch on the shape before it passes the name to shaped(), which builds a string
// from it.
struct TypeRow {
  int sqlType;
  const char16_t* name;
  Shape shape;
};

// Date, time and timestamp of ODBC 3 (91, 92, 93) are created like those of ODBC 2 (9, 10, 11).
constexpr std::array<TypeRow, 25> kTypes = {{
    {1, u"CHAR", Shape::Size},          {-8, u"CHAR", Shape::Size},
    {12, nullptr, Shape::Text},         {-1, nullptr, Shape::Text},
    {-10, nullptr, Shape::Text},        {-9, u"VARCHAR", Shape::Size},
    {2, u"NUMERIC", Shape::SizeScale},  {3, u"DECIMAL", Shape::SizeScale},
    {4, u"INTEGER", Shape::Plain},      {-5, u"INTEGER", Shape::Plain},
    {5, u"SMALLINT", Shape::Plain},     {-6, u"SMALLINT", Shape::Plain},
    {6, u"FLOAT", Shape::Size},         {7, u"REAL", Shape::Plain},
    {8, nullptr, Shape::Double},        {9, u"DATE", Shape::Plain},
    {91, u"DATE", Shape::Plain},        {10, u"TIME", Shape::Size},
    {92, u"TIME", Shape::Size},         {11, u"TIMESTAMP", Shape::Plain},
    {93, u"TIMESTAMP", Shape::Plain},   {-7, u"BIT", Shape::Plain},
    {-2, u"SQL_BINARY", Shape::Size},   {-4, u"SQL_BINARY", Shape::Size},
    {-3, u"SQL_VARBINARY", Shape::Size},
}};

// createTableStatement fills this by position, so the order of the flags must match the order of
// the driver queries there.
struct Families {
  bool access, mssql, mysql, oracle, informix, excel;
};

// Long text (precision 256 or more) by family, in the order they are tried.
struct LongTextRow {
  // A pointer to one of the flags above, so that adding a family to the table needs no new branch
  // in typeText.
  bool Families::*family;
  const char16_t* name;
  Shape shape;
};
// Precision 4000 gives MEMO on Access and LONGTEXT(4000) on MySQL. A driver that matches no row
// falls through to VARCHAR(4000).
constexpr std::array<LongTextRow, 5> kLongText = {{
    {&Families::access, u"MEMO", Shape::Plain},
    {&Families::mssql, u"TEXT", Shape::Plain},
    {&Families::mysql, u"LONGTEXT", Shape::Size},
    {&Families::oracle, u"VARCHAR2", Shape::Size},
    {&Families::informix, u"LVARCHAR", Shape::Size},
}};

// Shapes other than the two sized ones return the bare name and ignore p and s. NUMERIC with p 10
// and s 2 becomes NUMERIC(10,2). The name must not be null.
std::u16string shaped(const char16_t* name, Shape shape, int p, int s) {
  std::u16string text(name);
  char16_t buf[64];
  if (shape == Shape::Size) {
    rt_snwprintf(buf, 64, u"(%d)", p);
    text += buf;
  } else if (shape == Shape::SizeScale) {
    rt_snwprintf(buf, 64, u"(%d,%d)", p, s);
    text += buf;
  }
  return text;
}

// The type text of a column; empty when its type has none.
std::u16string typeText(int sqlType, int p, int s, std::u16string_view memo, const Families& f) {
  auto row = std::find_if(kTypes.begin(), kTypes.end(), [&](const TypeRow& r) { return r.sqlType == sqlType; });
  // An SQL type that is not in the table yields empty text, which createTableStatement takes as
  // the sign to leave the column out.
  if (row == kTypes.end()) return {};
  switch (row->shape) {
    case Shape::Double:
      return f.excel ? u"DOUBLE" : u"DOUBLE PRECISION";
    case Shape::Text:
      if (p >= kLongTextPrecision) {
        // The caller's memo type goes before the driver's own and is used word for word, without
        // adding the precision. Its form was checked in createTableStatement before any column is
        // typed.
        if (!memo.empty()) return std::u16string(memo);
        for (const LongTextRow& lt : kLongText)
          if (f.*lt.family) return shaped(lt.name, lt.shape, p, s);
        return shaped(u"VARCHAR", Shape::Size, p, s);
      }
      // Precision 1 to 255 gives VARCHAR(p), so type 12 with 50 becomes VARCHAR(50). Zero or a
      // negative precision means no usable length, and the column becomes TEXT, or MEMO for type
      // -10 on Access.
      if (p >= 1) return shaped(u"VARCHAR", Shape::Size, p, s);
      return f.access && sqlType == -10 ? u"MEMO" : u"TEXT";
    default:
      return shaped(row->name, row->shape, p, s);
  }
}

// Type names of more than one word. Any other name is one word, and never a word that starts a
// column constraint: what follows the column's name in CREATE TABLE must be its type alone.
constexpr std::u16string_view kMultiWordTypes[] = {
    u"DOUBLE PRECISION",      u"CHARACTER VARYING",      u"CHAR VARYING",
    u"NATIONAL CHARACTER",    u"NATIONAL CHAR",          u"NATIONAL CHARACTER VARYING",
    u"NATIONAL CHAR VARYING", u"NCHAR VARYING",          u"LONG VARCHAR",
    u"LONG NVARCHAR",         u"LONG VARBINARY",         u"LONG RAW",
    u"LONG BINARY",           u"CHARACTER LARGE OBJECT", u"BINARY LARGE OBJECT",
    u"NATIONAL TEXT",
};
constexpr std::u16string_view kConstraintWords[] = {
    u"PRIMARY", u"KEY",    u"NOT",      u"NULL",      u"DEFAULT",  u"REFERENCES",    u"UNIQUE",
    u"CHECK",   u"COLLATE", u"CONSTRAINT", u"GENERATED", u"IDENTITY", u"AUTOINCREMENT", u"AUTO_INCREMENT",
    u"AS",      u"FOREIGN", u"ON",       u"WITH",
};

// Comparing the sizes first keeps a prefix from matching, so KEY does not equal KEYS. The views
// are copied because the C function needs terminated strings.
bool sameWordsNoCase(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && rt_wcsnicmp(std::u16string(a).c_str(), std::u16string(b).c_str(), a.size()) == 0;
}

// A memo type the caller names: a type name, optionally with a size or a size and scale.
bool isValidTypeName(std::u16string_view t) {
  // The index i is shared by the word loop, the number lambda and the final test, each going on
  // where the one before stopped. For VARCHAR(20) the word ends at 7, the digits at 10, and the
  // closing parenthesis must be the last character. TEXT NOT NULL fails at its second word.
  size_t i = 0;
  auto letter = [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
  auto digit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
  if (t.empty() || !letter(t[0])) return false;
  // The name: words of letters, digits and '_' with single blanks between them.
  std::u16string name;
  size_t words = 0;
  while (i < t.size() && letter(t[i])) {
    size_t start = i;
    while (i < t.size() && (letter(t[i]) || digit(t[i]) || t[i] == u'_')) ++i;
    std::u16string_view word = t.substr(start, i - start);
    // Each word is tested as it is read, so a constraint word is refused wherever it stands in the
    // name, not just at its start.
    for (std::u16string_view k : kConstraintWords)
      if (sameWordsNoCase(word, k)) return false;
    if (words++) name += u' ';
    name += word;
    // One blank is skipped, which also allows VARCHAR (20). A second blank in a row ends the loop,
    // because it is not a letter, and then fails the test for an opening parenthesis.
    if (i < t.size() && t[i] == u' ') ++i;
  }
  // A single word may be any name, as drivers have types of their own, but several words must
  // match a listed name as a whole. LONG RAW passes and LONG TEXT does not.
  if (words > 1 && std::none_of(std::begin(kMultiWordTypes), std::end(kMultiWordTypes),
                                [&](std::u16string_view m) { return sameWordsNoCase(name, m); }))
    return false;
  // The loop steps over a blank after the last word, so a name ending in one also reaches the end
  // of the text and has to be refused here.
  if (i == t.size()) return t.back() != u' ';
  if (t[i++] != u'(') return false;
  // Advances i over the digits and fails when there are none, which rejects VARCHAR() and
  // NUMERIC(10,). Blanks inside the parentheses are rejected as well.
  auto number = [&] {
    size_t start = i;
    while (i < t.size() && digit(t[i])) ++i;
    return i > start;
  };
  if (!number()) return false;
  if (i < t.size() && t[i] == u',') {
    ++i;
    if (!number()) return false;
  }
  // The parenthesis must close the text; anything behind it would otherwise land in the CREATE
  // TABLE statement after the type.
  return i + 1 == t.size() && t[i] == u')';
}

// The argument is copied into a string because a view need not end in a zero, which %s relies on.
// The format must hold exactly one %s.
std::u16string format1(const char16_t* format, std::u16string_view a) {
  CString s;
  s.Format(format, std::u16string(a).c_str());
  return std::u16string(s.view());
}

// The text filed under code copied into the error buffer (left as it is when none is filed).
void copyFiled(WCharP errorText, int code) {
  if (errorText) qvDBWin_getErrorTextW(errorText, code);
}

void report(WCharP errorText, const std::u16string& prefix, const WChar* statement, int code) {
  if (!errorText) return;
  // The prefix is put into the caller's buffer first, and the next call gets that buffer both as
  // its output and as the text to start from.
  qvdb::copyBounded(errorText, prefix, kErrorChars);
  qvDBWin_getSQLErrorTextW(errorText, errorText, statement, code);
}

int execute(const std::u16string& sql) { return qvDBWin_processSQLW(sql.c_str()); }

// "ALTER TABLE <from> RENAME TO <to>;"
int renameTable(std::u16string_view from, std::u16string_view to) {
  CDBWinConnection& c = qvDBWin_connection();
  std::u16string sql = u"ALTER TABLE ";
  // A name that AppendName refuses ends the call before anything is sent to the database.
  if (!c.AppendName(sql, from)) return kError;
  sql += u" RENAME TO ";
  if (!c.AppendName(sql, to)) return kError;
  sql += u';';
  return execute(sql);
}

// A regular name of the given stem that no table of the attached database has.
std::u16string freeTableName(const char16_t* stem) {
  // Counts up from 1 until a lookup finds nothing: with qvcopy_1 present the result is qvcopy_2.
  // The name is not reserved, so it is free only as of the lookup.
  for (int n = 1;; ++n) {
    std::u16string name = stem;
    char16_t digits[16];
    rt_snwprintf(digits, 16, u"%d", n);
    name += digits;
    if (!qvDBWin_findTableW(name.c_str())) return name;
  }
}

int copyTable(WCharCP destination, WCharCP source, WCharCP memoType, WCharP errorText, UINT countCursorType) {
  if (!destination || !source) return kError;
  // A missing destination is created with the source's columns. An existing one is neither emptied
  // nor compared with the source, so the rows are added to those it has.
  if (!qvDBWin_findTableW(destination))
    if (int status = qvDBWin_createTableW(destination, source, memoType, errorText)) return status;
  long count = 0;
  // A count that cannot be read fails the copy with the cursor's error.
  if (int status = qvdb::countRows(qvdb::view(source), countCursorType, &count)) {
    report(errorText, format1(u"Error:  Couldn't read from database table '%s'.", source), nullptr, status);
    return status;
  }
  // An empty source counts as success. The destination has been created by now if it was missing.
  if (count <= 0) return 0;
  CDBWinConnection& c = qvDBWin_connection();
  std::u16string sql = u"INSERT INTO ";
  if (!c.AppendName(sql, destination)) return kError;
  // SELECT * pairs the columns by position and not by name, so an existing destination must have
  // the same number of columns in a matching order.
  sql += u" SELECT * FROM ";
  if (!c.AppendName(sql, source)) return kError;
  int status = execute(sql);
  if (status && errorText) {
    std::u16string text = format1(u"Error:  Couldn't insert into table '%s'", destination);
    CString filed;
    if (c.ErrorText(status, filed)) (text += u'\n') += filed.view();
    qvdb::copyBounded(errorText, text, kErrorChars);
  }
  return status;
}

// The wide error buffer of an 8-bit call, converted back into the caller's buffer on failure.
struct WideError {
  // Starting with an empty string means back() has terminated text to convert even when the
  // failing call wrote no message.
  explicit WideError(char* out) : out(out) { buffer[0] = 0; }
  // A caller without an error buffer is passed on as null, so the wide functions skip building
  // their messages.
  WCharP get() { return out ? buffer : nullptr; }
  int back(int status) {
    // Success leaves the caller's buffer as it was; text is converted only for a non-zero status.
    if (status && out) qvdb::copyBoundedA(out, qvdb::view(buffer), kErrorChars);
    return status;
  }
  char* out;
  WChar buffer[kErrorChars + 1];
};

}  // namespace

// --- shared with the other modules ----------------------------------------------------------------
namespace qvdb {

QV_EXPORT bool createTableStatement(std::u16string_view table, const MS_sqlda& d, std::u16string_view memo, std::u16string& sql) {
  CDBWinConnection& c = qvDBWin_connection();
  // The memo type enters the statement as plain text, since a type cannot be quoted like a name or
  // bound like a value. That is why its form is checked before use. The refusal is filed under
  // kError, where the callers look up the text.
  if (!memo.empty() && !isValidTypeName(memo)) {
    c.FileError(kError, CString(format1(u"The column type '%s' cannot be used in an SQL statement.", memo)));
    return false;
  }
  const Families f{qvDBWin_driverIsMSAccess(), qvDBWin_driverIsMSSQL(), qvDBWin_driverIsMySQL(),
                   qvDBWin_driverIsOracle(), qvDBWin_driverIsInformix(), qvDBWin_driverIsMSExcel()};
  sql = u"CREATE TABLE ";
  if (!c.AppendName(sql, table)) return false;
  sql += u" (";
  // The comma depends on this flag and not on the column index, because columns may be left out.
  // If column 0 has no type, column 1 is written first and gets no leading comma.
  bool first = true;
  for (int i = 0; i < d.numColumns; ++i) {
    std::u16string type = typeText(d.type[i], d.precision[i], d.scale[i], memo, f);
    if (type.empty()) continue;
    if (!first) sql += u", ";
    first = false;
    if (!c.AppendName(sql, view(d.name[i]), CDBWinConnection::NameKind::Column)) return false;
    (sql += u' ') += type;
    // Only an explicit 0 makes the column NOT NULL; other values of nullable add nothing. BIT
    // columns on Excel are exempt.
    if (d.nullable[i] == 0 && !(d.type[i] == -7 && f.excel)) sql += u" NOT NULL";
  }
  sql += u");";
  return true;
}

// Values arrive as text whatever the column type. The kind decides which type, size and digits go
// with them. For Text all three stay 0.
void bindValue(CDBStatement& statement, int index, const WChar* value, int sqlType, int precision, int scale) {
  SWORD type = 0;
  SQLULEN size = 0;
  SWORD digits = 0;
  const ValueKind kind = valueKindOf(sqlType);
  switch (kind) {
    case ValueKind::Text:
      break;
    case ValueKind::DateTime:
      // The ODBC 3 codes; the classes size the parameter themselves.
      type = static_cast<SWORD>(sqlType == 9 ? 91 : sqlType == 10 ? 92 : sqlType == 11 ? 93 : sqlType);
      break;
    case ValueKind::Binary:
      type = static_cast<SWORD>(sqlType);
      break;
    case ValueKind::Other:
      type = static_cast<SWORD>(sqlType);
      // A zero or negative precision becomes size 0, because the unsigned type would turn a
      // negative number into a huge one. The scale counts only for NUMERIC (2) and DECIMAL (3).
      size = precision > 0 ? static_cast<SQLULEN>(precision) : 0;
      digits = sqlType == 2 || sqlType == 3 ? static_cast<SWORD>(scale) : 0;
      break;
  }
  std::string bytes;
  // Binary values are expected as hex text. A null value, or text that hexToBytes does not accept,
  // goes on to the text binding below, still with the binary type.
  if (value && kind == ValueKind::Binary && hexToBytes(value, bytes)) {
    CDBVariant v;
    v.SetBinary(bytes.data(), bytes.size());
    statement.SetParam(index, v, type, size, digits);
    return;
  }
  statement.SetTextParam(index, value, type, size, digits);
}

void bindColumns(CDBStatement& statement, const std::vector<InsertColumn>& columns) {
  // Clearing first keeps a value of the previous row from staying bound. Parameters are numbered
  // from 1, so column i goes to marker i + 1.
  statement.ClearParams();
  for (size_t i = 0; i < columns.size(); ++i) {
    const InsertColumn& col = columns[i];
    bindValue(statement, static_cast<int>(i) + 1, col.value, col.sqlType, col.precision, col.scale);
  }
}

// Gives an empty name while no database is open, which makes takesMultiRowValues answer false.
CString attachedDbmsName() {
  const CDatabase& db = qvDBWin_connection().m_database;
  return db.IsOpen() ? db.GetDBMSName() : CString();
}

bool takesMultiRowValues() {
  const CString dbms = attachedDbmsName();
  // Both names must match exactly. For any other system RowInserter is used ungrouped and sends
  // one statement per row.
  return dbms == u"SQLite" || dbms == u"PostgreSQL";
}

// Two prepared statements are kept on the attached database, one for single rows and one for full
// groups, so switching between the two does not prepare them again. The inserter belongs to the
// database attached when it is made and should not outlive that attachment.
RowInserter::RowInserter(std::u16string_view table, bool grouped)
    : m_table(table),
      m_grouped(grouped),
      m_prepared(&qvDBWin_connection().m_database),
      m_groupPrepared(&qvDBWin_connection().m_database) {}

// Rows still waiting are not sent from here; whoever inserts in grouped mode has to call Flush
// after the last row and check its status.
RowInserter::~RowInserter() = default;

// The names must agree in order as well as in content, because values are bound by position. The
// sizes are compared first since std::equal takes the length from columns alone and would run past
// a shorter names list.
bool RowInserter::SameColumns(const std::vector<InsertColumn>& columns, const std::vector<std::u16string>& names) {
  return columns.size() == names.size() &&
         std::equal(columns.begin(), columns.end(), names.begin(),
                    [](const InsertColumn& col, const std::u16string& name) { return col.name == name; });
}

// Columns a and b with 3 rows give INSERT INTO t (a, b) VALUES (?, ?), (?, ?), (?, ?); with the
// names quoted as AppendName does it. The markers run row by row, the order in which Flush binds
// its values.
bool RowInserter::BuildStatement(std::u16string& sql, const std::vector<std::u16string>& names, size_t rows) {
  CDBWinConnection& c = qvDBWin_connection();
  std::u16string list, markers = u"(";
  for (size_t i = 0; i < names.size(); ++i) {
    if (i) list += u", ", markers += u", ";
    if (!c.AppendName(list, names[i], CDBWinConnection::NameKind::Column)) return false;
    markers += u'?';
  }
  markers += u')';
  sql = u"INSERT INTO ";
  if (!c.AppendName(sql, m_table)) return false;
  sql += u" (" + list + u") VALUES ";
  for (size_t r = 0; r < rows; ++r) {
    if (r) sql += u", ";
    sql += markers;
  }
  sql += u';';
  return true;
}

int RowInserter::Insert(const std::vector<InsertColumn>& columns) {
  if (!m_grouped) return InsertOne(columns);
  // A group shares one column list, so a row with other columns first sends the rows that wait. In
  // grouped mode a returned error can therefore belong to an earlier row, and 0 may just mean that
  // the row was stored.
  if (m_waiting && !SameColumns(columns, m_waitNames))
    if (int status = Flush()) return status;
  if (!m_waiting && !SameColumns(columns, m_waitNames)) {
    m_waitNames.clear();
    for (const InsertColumn& col : columns) m_waitNames.emplace_back(col.name);
  }
  // At most 999 markers a statement (the smallest limit SQLite builds with), at most 64 rows.
  const size_t n = columns.size();
  // With 10 columns 999 / 10 is 99, so the limit of 64 rows applies; with 20 columns it is 49
  // rows, or 980 markers. Above 999 columns the quotient is 0 and is raised to 1. The test for n
  // avoids a division by zero.
  m_groupRows = n ? std::max<size_t>(1, std::min<size_t>(64, 999 / n)) : 1;
  const size_t first = m_waiting * n;
  // Rows lie one after another, n values each, so column i of row r is at r * n + i. The vector
  // only grows and its strings are reused; entries beyond the waiting rows are leftovers.
  if (m_values.size() < first + n) m_values.resize(first + n);
  for (size_t i = 0; i < n; ++i) {
    Waiting& w = m_values[first + i];
    const InsertColumn& col = columns[i];
    // Null is kept as a flag because the stored text is empty both for null and for an empty
    // string. The text is copied, as the caller may reuse its row before the group is sent.
    w.null = !col.value;
    w.text.assign(col.value ? col.value : u"");
    w.sqlType = col.sqlType, w.precision = col.precision, w.scale = col.scale;
  }
  ++m_waiting;
  return m_waiting >= m_groupRows ? Flush() : 0;
}

int RowInserter::Flush() {
  const size_t rows = m_waiting;
  if (rows == 0) return 0;
  const size_t n = m_waitNames.size();
  // One waiting row, or a group the driver refused: row by row, so that the rows before a
  // refused one go in (as without groups) and the refused row's own failure is filed.
  auto oneByOne = [&]() -> int {
    std::vector<InsertColumn> columns(n);
    for (size_t r = 0; r < rows; ++r) {
      for (size_t i = 0; i < n; ++i) {
        const Waiting& w = m_values[r * n + i];
        // The pointer refers to text inside m_values, which stays put because nothing here resizes
        // it while the rows are being sent.
        columns[i] = {m_waitNames[i], w.null ? nullptr : w.text.c_str(), w.sqlType, w.precision, w.scale};
      }
      if (int status = InsertOne(columns)) return status;
    }
    return 0;
  };
  // Reset before sending, so that the group counts as handled whatever the outcome and a later
  // Flush does not send it twice. The local rows keeps the number.
  m_waiting = 0;
  if (rows == 1) return oneByOne();
  CDBWinConnection& c = qvDBWin_connection();
  // Only full groups use the kept statement, whose number of markers is fixed. 150 rows of 10
  // columns go out as 64, 64 and 22, the last through a statement made for that one call.
  const bool full = rows == m_groupRows;
  CDBStatement partial(&c.m_database);
  CDBStatement& statement = full ? m_groupPrepared : partial;
  try {
    // The same names mean the same n and so the same group size, which is why comparing names is
    // enough to reuse the statement. m_groupFor is emptied first and set only after Prepare
    // succeeded, so a failure cannot leave it claiming a statement that was not prepared.
    if (!full || !m_groupPrepared.IsPrepared() || m_groupFor != m_waitNames) {
      m_groupFor.clear();
      if (!BuildStatement(m_statement, m_waitNames, rows)) return kError;
      statement.Prepare(m_statement.c_str());
      if (full) m_groupFor = m_waitNames;
    }
    statement.ClearParams();
    for (size_t v = 0; v < rows * n; ++v) {
      const Waiting& w = m_values[v];
      bindValue(statement, static_cast<int>(v) + 1, w.null ? nullptr : w.text.c_str(), w.sqlType, w.precision, w.scale);
    }
    statement.Execute();
  } catch (const CException&) {
    // Closing the statement makes the next full group prepare afresh. The fallback sends all rows
    // of the group again, which relies on the failed statement having inserted none of them.
    if (full) m_groupPrepared.Close();
    return oneByOne();
  }
  return 0;
}

int RowInserter::InsertOne(const std::vector<InsertColumn>& columns) {
  CDBWinConnection& c = qvDBWin_connection();
  // The same columns as the row before: the statement prepared for them serves.
  const bool sameColumns = m_prepared.IsPrepared() && SameColumns(columns, m_columns);
  try {
    if (!sameColumns) {
      m_columns.clear();
      for (const InsertColumn& col : columns) m_columns.emplace_back(col.name);
      m_prepared.Close();
      if (!BuildStatement(m_single, m_columns, 1)) return kError;
      m_statement = m_single;
      m_prepared.Prepare(m_single.c_str());
    }
    // Set again even when the statement is reused, since a group tried in between leaves its own
    // text in m_statement and the error below must name the single-row statement.
    m_statement = m_single;
    bindColumns(m_prepared, columns);
    m_prepared.Execute();
  } catch (const CDBException& e) {
    return c.FileDBException(e, m_statement);
  } catch (const CException& e) {
    c.FileException(e, kError);
    return kError;
  }
  return 0;
}

}  // namespace qvdb

// --- exports -------------------------------------------------------------------------------------
extern "C" {

QV_EXPORT int qvDBWin_createTableFromSqlData(WCharCP table, MS_sqlda* descriptor, WCharCP memoType, WCharP errorText) {
  if (!table || !descriptor) return kError;
  std::u16string sql;
  if (!qvdb::createTableStatement(table, *descriptor, qvdb::view(memoType), sql)) {
    copyFiled(errorText, kError);
    return kError;
  }
  win_outputDebugString((u"SQL Create syntax: " + sql + u"\n").c_str());
  int status = execute(sql);
  if (status) copyFiled(errorText, status);
  return status;
}

QV_EXPORT int qvDBWin_createTableW(WCharCP table, WCharCP likeTable, WCharCP memoType, WCharP errorText) {
  if (!table || !likeTable) return kError;
  MS_sqlda d{};
  if (int status = qvDBWin_describeTableW(&d, likeTable)) {
    report(errorText, format1(u"Error:  Couldn't describe table '%s'.", likeTable), nullptr, 0);
    return status;
  }
  int status = qvDBWin_createTableFromSqlData(table, &d, memoType, errorText);
  // Reached whether or not the table could be created, so the descriptor's memory is released in
  // both cases.
  qvDBWin_freeSQLDADescriptorW(&d);
  return status;
}

QV_EXPORT int qvDBWin_createTableA(const char* table, const char* likeTable, const char* memoType, char* errorText) {
  if (!table || !likeTable) return 0;
  WideError error(errorText);
  const std::u16string t = qvdb::fromLocale(table), like = qvdb::fromLocale(likeTable);
  const std::u16string memo = qvdb::fromLocale(qvdb::viewA(memoType));
  // A null memo type stays null rather than becoming an empty string, so the wide function sees
  // what the caller passed.
  return error.back(qvDBWin_createTableW(t.c_str(), like.c_str(), memoType ? memo.c_str() : nullptr, error.get()));
}

QV_EXPORT int qvDBWin_copyTableW(WCharCP destination, WCharCP source, WCharCP memoType, WCharP errorText) {
  return copyTable(destination, source, memoType, errorText, AFX_DB_USE_DEFAULT_TYPE);
}

QV_EXPORT int qvDBWin_copyTable(const char* destination, const char* source, const char* memoType, char* errorText) {
  if (!destination || !source) return kError;
  WideError error(errorText);
  const std::u16string d = qvdb::fromLocale(destination), s = qvdb::fromLocale(source);
  const std::u16string memo = qvdb::fromLocale(qvdb::viewA(memoType));
  // Counts the source rows with a forward-only cursor, where the wide version uses the default
  // type; apart from that both run the same copy.
  return error.back(copyTable(d.c_str(), s.c_str(), memoType ? memo.c_str() : nullptr, error.get(), CRecordset::forwardOnly));
}

// "<verb> <name>;" with the name checked and quoted.
static int dropNamed(const char16_t* verb, WCharCP name, WCharP errorText) {
  if (!name) return kError;
  std::u16string sql = verb;
  if (!qvDBWin_connection().AppendName(sql, name)) {
    copyFiled(errorText, kError);
    return kError;
  }
  sql += u';';
  int status = execute(sql);
  if (status) copyFiled(errorText, status);
  return status;
}

QV_EXPORT int qvDBWin_dropTableW(WCharCP table, WCharP errorText) { return dropNamed(u"DROP TABLE ", table, errorText); }

QV_EXPORT int qvDBWin_readEntireTable(WCharCP table, MS_sqlda** rows, int* count, WCharP errorText) {
  if (!table || !rows || !count) return 0;
  *count = 0;
  // A missing table gives 0 with a count of 0 and leaves *rows alone, so the caller should set
  // that pointer to null beforehand.
  if (!qvDBWin_findTableW(table)) return 0;
  long n = 0;
  qvdb::countRows(table, AFX_DB_USE_DEFAULT_TYPE, &n);
  // At least one slot is allocated, because an empty table is returned as a single descriptor that
  // carries its columns.
  const size_t slots = n > 0 ? static_cast<size_t>(n) : 1;
  // The memory is zeroed because a failure halfway hands all n descriptors to
  // qvDBWin_freeEntireTable, including those not fetched yet.
  auto* array = static_cast<MS_sqlda*>(std::calloc(slots, sizeof(MS_sqlda)));
  if (!array) {
    if (errorText)
      qvdb::copyBounded(errorText,
                        format1(u"Error:  Not enough memory to copy entire database table: '%s'\n\nClose some "
                                u"applications and try again.", table),
                        kErrorChars);
    return kError;
  }
  if (n <= 0) {
    // An empty table still yields its columns.
    if (int status = qvDBWin_describeTableW(array, table)) {
      std::free(array);
      return status;
    }
    *rows = array;
    return 0;
  }
  std::u16string sql;
  uint16_t cursor = 0;
  int status = qvdb::selectAllStatement(table, sql) ? qvdb::openCursor(&cursor, CString(sql), AFX_DB_USE_DEFAULT_TYPE) : kError;
  if (status) {
    report(errorText, format1(u"Error:  Couldn't read from database table '%s'.", table), sql.c_str(), status);
    std::free(array);
    return kError;
  }
  // Reads exactly the number of rows counted before. Rows added since are not picked up, and if
  // rows have vanished the fetch fails and the whole read with it. The caller gets the array only
  // when it is complete.
  for (long i = 0; i < n; ++i) {
    if (!qvDBWin_fetchRowByIDW(&array[i], cursor)) {
      CString prefix;
      prefix.Format(u"Error:  Couldn't fetch row %d from database table '%s'.", static_cast<int>(i), table);
      report(errorText, std::u16string(prefix.view()), nullptr, 0);
      qvDBWin_closeCursorWithID(cursor);
      qvDBWin_freeEntireTable(&array, static_cast<int>(n));
      return kError;
    }
  }
  qvDBWin_closeCursorWithID(cursor);
  *rows = array;
  *count = static_cast<int>(n);
  return 0;
}

QV_EXPORT int qvDBWin_writeEntireTable(WCharCP table, MS_sqlda* rows, int count, WCharCP memoType, WCharP errorText) {
  if (!table || !rows) return 0;
  // The columns come from rows[0], so one descriptor must exist even when count is 0, as
  // qvDBWin_readEntireTable delivers for an empty table. The table is created before the
  // transaction below begins.
  if (!qvDBWin_findTableW(table))
    if (int status = qvDBWin_createTableFromSqlData(table, &rows[0], memoType, errorText)) return status;
  CDatabase& db = qvDBWin_connection().m_database;
  bool transaction = false;
  try {
    // Starts a transaction only if none is open; one begun by the caller is left for the caller to
    // finish. If starting fails, the flag stays false and the rows are written without one.
    transaction = !db.InTransaction() && db.CanTransact() && db.BeginTrans();
  } catch (const CException&) {
  }
  qvdb::RowInserter inserter(table, qvdb::takesMultiRowValues());
  std::vector<qvdb::InsertColumn> columns;
  int status = 0;
  // The loop makes one pass more than there are rows. That last pass flushes the waiting group, so
  // its failure is reported by the same code as a failed insert.
  for (int r = 0; r <= count && status == 0; ++r) {
    if (r == count) {
      status = inserter.Flush();
    } else {
      const MS_sqlda& row = rows[r];
      columns.clear();
      // Null and empty values are left out of the INSERT, so the database supplies the column's
      // default or null. Rows can therefore differ in their column lists: values in a and c alone
      // give INSERT INTO t (a, c).
      for (int i = 0; i < row.numColumns; ++i)
        if (row.value && row.value[i] && row.value[i][0])
          columns.push_back({qvdb::view(row.name[i]), row.value[i], row.type[i], row.precision[i], row.scale[i]});
      // A row without a single value has no columns to name and is passed over, so the table can
      // end up with fewer rows than count.
      if (columns.empty()) continue;
      status = inserter.Insert(columns);
    }
    if (status) {
      win_outputDebugString((u"SQL Insert syntax: " + inserter.Statement() + u"\n").c_str());
      report(errorText, format1(u"Error:  Couldn't insert into the table '%s'", table), inserter.Statement().c_str(), status);
    }
  }
  if (transaction) {
    // The rows before a failing one stay, as they would without a transaction.
    try {
      db.CommitTrans();
    } catch (const CDBException& e) {
      int code = qvDBWin_connection().FileDBException(e);
      // An earlier insert error stays the result; the commit's own error is reported only when the
      // rows themselves went in.
      if (!status) {
        report(errorText, format1(u"Error:  Couldn't insert into the table '%s'", table), nullptr, code);
        status = code;
      }
      db.Rollback();
    } catch (const CException& e) {
      qvDBWin_connection().FileException(e, kError);
      if (!status) status = kError;
      db.Rollback();
    }
  }
  return status;
}

QV_EXPORT int qvDBWin_renameTableW(WCharCP from, WCharCP to, WCharP errorText) {
  if (!from || !to) return kError;
  int status = renameTable(from, to);
  if (status) copyFiled(errorText, status);
  return status;
}

QV_EXPORT int qvDBWin_createUniqueIndexW(WCharCP index, WCharCP table, WCharCP column, WCharP errorText) {
  if (!index || !table || !column) return kError;
  CDBWinConnection& c = qvDBWin_connection();
  std::u16string sql = u"CREATE UNIQUE INDEX ";
  // The comma expressions append the fixed text and then test AppendName's result, and the ||
  // stops at the first name refused. The pieces thus join in order and no later name is tried
  // after a failure.
  if (!c.AppendName(sql, index) || !(sql += u" ON ", c.AppendName(sql, table)) ||
      !(sql += u" (", c.AppendName(sql, column, CDBWinConnection::NameKind::Column))) {
    copyFiled(errorText, kError);
    return kError;
  }
  sql += u");";
  int status = execute(sql);
  if (status) copyFiled(errorText, status);
  return status;
}

QV_EXPORT int qvDBWin_dropIndexW(WCharCP index, WCharP errorText) { return dropNamed(u"DROP INDEX ", index, errorText); }

QV_EXPORT int qvDBWin_quoteNameW(WCharP out, int size, WCharCP name) {
  if (!out || size <= 0 || !name) return kError;
  std::u16string sql;
  // size includes the terminating zero, so a quoted name of 10 characters needs a size of 11. On
  // failure out is left untouched.
  if (!qvDBWin_connection().AppendName(sql, name) || sql.size() >= size_t(size)) return kError;
  std::copy(sql.begin(), sql.end(), out);
  out[sql.size()] = 0;
  return 0;
}

// True means this call opened the transaction, and the caller then has to commit it or roll it
// back. With one already open the result is false, so nested callers leave the ending to the outer
// one.
QV_EXPORT bool qvDBWin_beginTransaction(void) {
  CDatabase& db = qvDBWin_connection().m_database;
  try {
    return db.IsOpen() && !db.InTransaction() && db.CanTransact() && db.BeginTrans();
  } catch (const CException&) {
    return false;
  }
}

QV_EXPORT int qvDBWin_commitTransaction(void) {
  CDatabase& db = qvDBWin_connection().m_database;
  try {
    db.CommitTrans();
    return 0;
  } catch (const CDBException& e) {
    int code = qvDBWin_connection().FileDBException(e);
    db.Rollback();
    // A filed code of 0 is replaced by kError, because a failed commit must not look like success.
    // The error is filed before the rollback, so the text describes the commit.
    return code ? code : kError;
  } catch (const CException& e) {
    qvDBWin_connection().FileException(e, kError);
    db.Rollback();
    return kError;
  }
}

QV_EXPORT void qvDBWin_rollbackTransaction(void) {
  CDatabase& db = qvDBWin_connection().m_database;
  try {
    // Does nothing without an open transaction, so it can be called on any cleanup path.
    // Exceptions are swallowed because the caller gets no status.
    if (db.InTransaction()) db.Rollback();
  } catch (const CException&) {
  }
}

QV_EXPORT int qvDBWin_freeEntireTable(MS_sqlda** rows, int count) {
  if (!rows) return kError;
  if (*rows) {
    // An empty table's read holds one descriptor with a count of 0.
    for (int i = 0; i < std::max(count, 1); ++i) qvDBWin_freeSQLDADescriptorW(&(*rows)[i]);
    // The array came from calloc, hence free. Setting the caller's pointer to null makes a second
    // call harmless.
    std::free(*rows);
    *rows = nullptr;
  }
  return 0;
}

// Both databases go through the one shared connection, so the whole source table is read into
// memory before the destination is attached in its place. The destination stays attached when the
// call ends. The sequence is to read, write to a target name, then swap by renaming if a table was
// there before.
QV_EXPORT int qvDBWin_copyTableExtW(WCharCP sourceConnect, WCharCP sourceTable, WCharCP destinationConnect,
                          WCharCP destinationTable, WCharCP memoType, WCharP errorText) {
  if (!destinationTable) return kError;
  if (int status = qvDBWin_attachDatabaseW(sourceConnect)) {
    // The connect string is masked before it enters the message, since it can contain a password.
    report(errorText, format1(u"Error:  Could not attach source database '%s'", qvdb::maskPasswords(qvdb::view(sourceConnect))),
           nullptr, status);
    return status;
  }
  // A missing source fails rather than emptying the destination.
  if (!sourceTable || !qvDBWin_findTableW(sourceTable)) {
    report(errorText, format1(u"Error:  Couldn't read from database table '%s'.", qvdb::view(sourceTable)), nullptr, 0);
    return kError;
  }
  MS_sqlda* rows = nullptr;
  int count = 0;
  if (int status = qvDBWin_readEntireTable(sourceTable, &rows, &count, errorText)) return status;
  if (int status = qvDBWin_attachDatabaseW(destinationConnect)) {
    report(errorText,
           format1(u"Error:  Could not attach destination database '%s'", qvdb::maskPasswords(qvdb::view(destinationConnect))),
           nullptr, status);
    qvDBWin_freeEntireTable(&rows, count);
    return status;
  }
  const bool replace = qvDBWin_findTableW(destinationTable);
  // A new destination is written in place; an existing one is replaced only by a complete copy.
  const std::u16string target = replace ? freeTableName(u"qvcopy_") : std::u16string(destinationTable);
  int status = qvDBWin_writeEntireTable(target.c_str(), rows, count, memoType, errorText);
  qvDBWin_freeEntireTable(&rows, count);
  if (status) {
    // The target is either the new destination or the qvcopy_ table, so dropping it removes the
    // partial copy and leaves an existing destination untouched.
    if (qvDBWin_findTableW(target.c_str())) qvDBWin_dropTableW(target.c_str(), nullptr);
    return status;
  }
  if (!replace) return 0;
  const std::u16string backup = freeTableName(u"qvold_");
  // The old table is moved aside, not dropped, so it can come back: t becomes qvold_1, then
  // qvcopy_1 becomes t, and qvold_1 is dropped last. If the first rename fails, t has not been
  // changed.
  status = renameTable(destinationTable, backup);
  if (status == 0) {
    status = renameTable(target, destinationTable);
    // The drop's status is the result, so a backup that cannot be removed is reported even though
    // the new table is already in place.
    if (status == 0) return qvDBWin_dropTableW(backup.c_str(), errorText);
    // The second rename failed, so the old table gets its name back. status keeps the code of the
    // failed rename for the report.
    renameTable(backup, destinationTable);
  }
  report(errorText, format1(u"Error:  Couldn't replace table '%s'", destinationTable), nullptr, status);
  qvDBWin_dropTableW(target.c_str(), nullptr);
  return status;
}

// Doubles each single quote and drops line feeds, so it's becomes it''s. In the worst case out
// needs twice the length of text plus the terminating zero. The buffers must not overlap, as a
// doubled quote would overwrite characters not read yet.
QV_EXPORT int qvDBWin_escapeStringW(WCharP out, WCharCP text) {
  if (out && text) {
    WCharP o = out;
    for (WCharCP p = text; *p; ++p) {
      if (*p == u'\n') continue;
      if (*p == u'\'') *o++ = u'\'';
      *o++ = *p;
    }
    *o = 0;
  }
  return kError;
}

// Works byte by byte by the same rules as the wide version, with the same demand on the size of
// out.
QV_EXPORT int qvDBWin_escapeStringA(char* out, const char* text) {
  if (out && text) {
    char* o = out;
    for (const char* p = text; *p; ++p) {
      if (*p == '\n') continue;
      if (*p == '\'') *o++ = '\'';
      *o++ = *p;
    }
    *o = 0;
  }
  return kError;
}

}  // extern "C"
