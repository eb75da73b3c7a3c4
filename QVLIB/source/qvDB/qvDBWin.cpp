// qvDBWin: the connection layer. Owns the one CDBWinConnection (see qvDBWinConnection.h for its
// states and invariants): attach and detach, the numbered cursors, filling row descriptors,
// describing tables and the database, executing statements, the error texts and the driver
// families. It relies on the database classes (platform/db) and the catalog recordset CTables;
// table transfers build on it in qvDBWinTable.cpp.
#include "qvDB/qvDBWin.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "nlString.h"
#include "platform/rt_convert.h"
#include "platform/rt_string.h"
#include "qvDB/CTables.h"
#include "qvDB/qvDBSql.h"
#include "qvDB/qvDBWinConnection.h"

using qvdb::kError;

namespace {

// openCursor refuses a new cursor once this many are registered. The limit is on cursors open at
// once, not on their numbers, which can go higher.
constexpr int kMaxCursors = 3;
// The error text exports get no buffer size from their callers, so this bound alone limits what
// they write into the caller's buffer.
constexpr size_t kErrorCopyChars = 511;
// FileException makes its buffer one character larger than this, for the terminator.
constexpr size_t kOtherMessageChars = 1023;
constexpr std::u16string_view kDriverKey = u"DRIVER=";
constexpr char16_t kRefusedName[] = u"The name '%s' cannot be used in an SQL statement.";
constexpr char16_t kTooLongName[] = u"The name '%s' is longer than the %d bytes the database keeps of a name.";

// The texts whose occurrence in the driver name tells a driver family.
enum Family {
  // The values index kFamilyTexts, so both lists must keep the same order, and kFamilyCount must
  // stay last because it gives the array its size.
  kAS400, kDBase, kInformix, kMSAccess, kMSExcel, kMSParadox, kMSSQL, kMSText, kMySQL,
  kOracle, kPostgreSQL, kSybase, kVisualFoxPro, kFamilyCount
};
// driverIs looks for these texts anywhere in the driver name and minds upper and lower case. For
// example "SQL Server" is found in "{SQL Server}", braces included. The families do not exclude
// each other: a name that holds texts of two families answers true for both.
const std::array<std::vector<std::u16string_view>, kFamilyCount> kFamilyTexts = {{
    {u"Client Access ODBC Driver (32-bit)"},
    {u"Microsoft dBASE Driver"},
    {u"INFORMIX 3.30 32 BIT", u"Informix-CLI 2.5 (32 Bit)"},
    {u"Microsoft Access Driver"},
    {u"Microsoft Excel Driver"},
    {u"Microsoft Paradox Driver"},
    {u"SQL Native Client", u"SQL Server"},
    {u"Microsoft Text Driver"},
    {u"MySQL ODBC", u"MySQL ODBC 3.51 Driver)", u"mySQL"},
    {u"Oracle"},
    {u"PostgreSQL ANSI"},
    {u"Sybase System 11", u"SYBASE ASE ODBC Driver", u"INTERSOLV 3.10 32-BIT Sybase", u"Sybase SQL Anywhere 5.0"},
    {u"Microsoft Visual FoxPro Driver"},
}};

// An empty driver name belongs to no family, so every family test that goes through here answers
// false while nothing is attached.
bool driverIs(Family family) {
  const std::u16string_view name = qvDBWin_connection().m_driverName.view();
  if (name.empty()) return false;
  for (std::u16string_view text : kFamilyTexts[family])
    if (name.find(text) != std::u16string_view::npos) return true;
  return false;
}

// The error map is keyed by text, so each code is looked up and stored in its decimal form: -1
// becomes "-1". FileError and ErrorText must both go through here to meet on the same key.
CString codeKey(int code) {
  CString key;
  key.Format(u"%d", code);
  return key;
}

// The value of the first DRIVER= entry of a connect string; empty when there is none.
CString driverNameOf(std::u16string_view connect) {
  // Walks the pieces between semicolons. With "DSN=x;DRIVER={SQL Server};UID=u" the first piece
  // ends at 5, the second starts at 6 and matches, and "{SQL Server}" is returned with its braces.
  size_t start = 0;
  while (start <= connect.size()) {
    size_t end = connect.find(u';', start);
    // The last piece has no semicolon behind it. Taking the end of the string here makes start one
    // more than the size below, which ends the loop.
    if (end == std::u16string_view::npos) end = connect.size();
    std::u16string piece(connect.substr(start, end - start));
    // The size test comes first so that the comparison has a whole keyword's length to look at.
    // The keyword must stand at the very start of the piece; a blank before it prevents the match.
    if (piece.size() >= kDriverKey.size() &&
        nlString_cmpNoCaseNW(piece.c_str(), std::u16string(kDriverKey).c_str(), static_cast<int>(kDriverKey.size())) == 0)
      return CString(piece.substr(kDriverKey.size()));
    start = end + 1;
  }
  return CString();
}

// --- descriptors: one implementation for wide (MS_sqlda) and 8-bit (MS_sqldaA) ------------------
template <class D>
struct Text;
// The specializations give the descriptor templates their character type and their way of copying
// a text, so that the code below is written once for both widths.
template <>
struct Text<MS_sqlda> {
  using Ch = WChar;
  // The copy belongs to the descriptor and is released with std::free in freeDescriptor, so it
  // must come from the malloc family and not from new.
  static Ch* copy(const CString& s) { return qvdb::heapCopy(s.view()); }
};
template <>
struct Text<MS_sqldaA> {
  using Ch = char;
  // The text is converted to the locale's 8-bit encoding before it is copied, so its length in
  // bytes can differ from its length in characters.
  static Ch* copy(const CString& s) { return qvdb::heapCopyA(qvdb::toLocale(s.view())); }
};

// Releases each column's texts, then the arrays. numColumns must still be the count the arrays
// were allocated with, since it bounds the loop. The descriptor itself belongs to the caller and
// is not freed.
template <class D>
void freeDescriptor(D* d) {
  if (!d) return;
  for (int i = 0; i < d->numColumns; ++i) {
    // The arrays can be null while numColumns is already set, as the caller sets the count before
    // allocating. Single null entries need no test, because std::free ignores null.
    if (d->name) std::free(d->name[i]);
    if (d->value) std::free(d->value[i]);
  }
  std::free(d->name);
  std::free(d->value);
  std::free(d->type);
  std::free(d->length);
  std::free(d->scale);
  std::free(d->precision);
  std::free(d->nullable);
  // Clearing the pointers and the count makes a second call on the same descriptor harmless.
  std::memset(d, 0, sizeof *d);
}

// The caller sets numColumns beforehand. On success the result is the nullable array, which serves
// as the sign of success; on failure it is null and the descriptor's pointers are unchanged.
// Arrays the descriptor already held are overwritten, not released, so free them first.
template <class D>
int16_t* allocateDescriptor(D* d) {
  if (!d || d->numColumns <= 0) return nullptr;
  using Ch = typename Text<D>::Ch;
  const size_t n = static_cast<size_t>(d->numColumns);
  // calloc leaves every entry null, so a descriptor that is only partly filled when an error
  // strikes can still go to freeDescriptor.
  auto* name = static_cast<Ch**>(std::calloc(n, sizeof(Ch*)));
  auto* value = static_cast<Ch**>(std::calloc(n, sizeof(Ch*)));
  int16_t* shorts[5];
  bool ok = name && value;
  // The assignment stands before "&& ok" so that it runs even after an earlier failure. The other
  // way round, the remaining entries of shorts would stay uninitialized and the cleanup below
  // would free garbage pointers.
  for (int16_t*& s : shorts) ok = (s = static_cast<int16_t*>(std::calloc(n, sizeof(int16_t)))) && ok;
  if (!ok) {
    std::free(name);
    std::free(value);
    for (int16_t* s : shorts) std::free(s);
    return nullptr;
  }
  // The descriptor is touched only now that all seven arrays exist, so a failure never leaves it
  // half allocated.
  d->name = name;
  d->value = value;
  d->type = shorts[0];
  d->length = shorts[1];
  d->scale = shorts[2];
  d->precision = shorts[3];
  d->nullable = shorts[4];
  return d->nullable;
}

// The current row's value as text: wide text, or character data as 8-bit text (the empty text
// when the driver gives none).
CString readValue(CRecordset& rs, int index, const MS_sqlda*) {
  // The unnamed descriptor pointer is not read. Its type picks the overload, so fillDescriptor can
  // call readValue the same way for both widths.
  CString v;
  rs.GetFieldValue(index, v);
  return v;
}
CString readValue(CRecordset& rs, int index, const MS_sqldaA*) {
  CDBVariant v;
  // SQL_C_CHAR asks the driver for bytes, which are then converted from the locale's encoding. A
  // variant of another type, such as the one for a null value, gives the empty text.
  rs.GetFieldValue(index, v, SQL_C_CHAR);
  return v.m_dwType == DBVT_ASTRING ? CString(qvdb::fromLocale(*v.m_pstringA)) : CString();
}

// Fills the descriptor from the recordset's current row. A value that cannot be read stays null
// and its failure is filed; running out of memory throws CMemoryException.
template <class D>
void fillDescriptor(CRecordset& rs, D* d) {
  CDBWinConnection& c = qvDBWin_connection();
  // The count is stored first because allocateDescriptor takes it from the descriptor. A recordset
  // without columns leaves no arrays allocated.
  d->numColumns = rs.GetODBCFieldCount();
  if (d->numColumns <= 0) return;
  if (!allocateDescriptor(d)) {
    // Nothing was allocated, so the count goes back to zero and does not promise columns that have
    // no arrays.
    d->numColumns = 0;
    throw CMemoryException();
  }
  for (int i = 0; i < d->numColumns; ++i) {
    // The handler covers the value alone: one unreadable column does not lose the row.
    // CMemoryException is not a CDBException, so it passes through to the caller, as does a
    // failure to get the column's description below.
    try {
      CString v = readValue(rs, i, d);
      if (!(d->value[i] = Text<D>::copy(v))) throw CMemoryException();
    } catch (const CDBException& e) {
      c.FileDBException(e);
    }
    CODBCFieldInfo info;
    rs.GetODBCFieldInfo(i, info);
    if (!(d->name[i] = Text<D>::copy(info.m_strName))) throw CMemoryException();
    d->type[i] = info.m_nSQLType;
    d->length[i] = 0;
    d->scale[i] = info.m_nScale;
    d->precision[i] = static_cast<int16_t>(info.m_nPrecision);
    d->nullable[i] = info.m_nNullability;
  }
}

// Delivers the recordset's current row and then moves on, so the cursor stands on the next row to
// deliver between calls. False means an unknown cursor, a null descriptor, the end of the rows or
// a failed read.
template <class D>
bool fetchRow(D* d, uint16_t cursor) {
  CDBWinConnection& c = qvDBWin_connection();
  CRecordset* rs = c.Cursor(cursor);
  if (!rs || !d || rs->IsEOF()) return false;
  // An equal column count is taken as the sign that the descriptor holds an earlier row, whose
  // memory is released. With another count it is only cleared, so a caller who reuses a descriptor
  // for a cursor of different width must free it first.
  if (d->numColumns == rs->GetODBCFieldCount())
    freeDescriptor(d);
  else
    std::memset(d, 0, sizeof *d);
  try {
    fillDescriptor(*rs, d);
  } catch (const CException& e) {
    c.FileException(e, kError);
    // Releases the columns filled before the failure, so the caller gets an empty descriptor along
    // with false.
    freeDescriptor(d);
    return false;
  }
  // The row is already complete in the descriptor. A failure to advance is therefore filed, but
  // the call still reports the row it has read.
  try {
    rs->MoveNext();
  } catch (const CDBException& e) {
    c.FileDBException(e);
  } catch (const CException& e) {
    c.FileException(e, kError);
  }
  return true;
}

// Fills the descriptor from a SELECT over the table, so the column descriptions come with the
// values of the first row. The result is 0, kError, or the driver's return code, under which the
// error text is filed.
template <class D>
int describeTable(D* d, std::u16string_view table) {
  if (!d) return kError;
  // The old content is cleared without being released: the descriptor may arrive uninitialized,
  // and one that holds a row must be freed by the caller beforehand.
  std::memset(d, 0, sizeof *d);
  CDBWinConnection& c = qvDBWin_connection();
  std::u16string sql;
  // A name that cannot be used is refused here before anything reaches the database; AppendName
  // has then filed the reason under kError.
  if (!qvdb::selectAllStatement(table, sql)) return kError;
  try {
    // Only the first row is read, so the cursor reads row by row.
    CRecordset rs(&c.m_database);
    // A connection that is not open fails the description.
    if (!rs.Open(CRecordset::forwardOnly, CString(sql), CRecordset::readOnly)) return kError;
    fillDescriptor(rs, d);
    rs.Close();
  } catch (const CDBException& e) {
    freeDescriptor(d);
    return c.FileDBException(e);
  } catch (const CException& e) {
    freeDescriptor(d);
    c.FileException(e, kError);
    return kError;
  }
  return 0;
}

// Every table name the catalog lists; false when the catalog cannot be read.
bool listTables(std::vector<CString>& names) {
  // Names are appended as they are read, so when this returns false the list may hold part of the
  // catalog and is not to be used.
  CDBWinConnection& c = qvDBWin_connection();
  if (!c.m_database.IsOpen()) return false;
  try {
    CTables tables(&c.m_database);
    if (!tables.Open(CRecordset::forwardOnly, nullptr, CRecordset::readOnly)) return false;
    for (; !tables.IsEOF(); tables.MoveNext()) names.push_back(tables.m_strName);
  } catch (const CDBException& e) {
    c.FileDBException(e);
    return false;
  } catch (const CException& e) {
    c.FileException(e, 0);
    return false;
  }
  return true;
}

// Gives the caller an array it owns, to be released with the freeStringsArray export of the same
// width. The two outputs are set only on success.
template <class Ch, class Copy>
bool describeDatabase(Ch*** tables, int* count, Copy copy) {
  if (!tables || !count) return false;
  std::vector<CString> names;
  if (!listTables(names)) return false;
  // calloc may return null for zero elements, which would look like a lack of memory. Asking for
  // at least one entry gives a database without tables a valid array with a count of 0.
  auto* array = static_cast<Ch**>(std::calloc(names.empty() ? 1 : names.size(), sizeof(Ch*)));
  if (!array) return false;
  for (size_t i = 0; i < names.size(); ++i) {
    if (!(array[i] = copy(names[i]))) {
      // Entry i is the one that failed, so only the copies before it are released, then the array.
      for (size_t j = 0; j < i; ++j) std::free(array[j]);
      std::free(array);
      return false;
    }
  }
  *tables = array;
  *count = static_cast<int>(names.size());
  return true;
}

bool findTable(std::u16string_view table) {
  CDBWinConnection& c = qvDBWin_connection();
  if (table.empty() || !c.m_database.IsOpen()) return false;
  // The comparison below needs a terminated string, which a view does not guarantee.
  const std::u16string wanted(table);
  try {
    CTables tables(&c.m_database);
    if (!tables.Open(CRecordset::forwardOnly, nullptr, CRecordset::readOnly)) return false;
    for (; !tables.IsEOF(); tables.MoveNext())
      if (rt_wcsicmp(tables.m_strName, wanted.c_str()) == 0) return true;
  } catch (const CException&) {
  }
  return false;
}

// Opens the connection and, only once that succeeds, records the attach text and the driver name
// that the family tests rely on. Driver errors are filed, and their code is returned for the error
// text exports.
int attach(WCharCP connect, DWORD options) {
  if (!connect) return kError;
  CDBWinConnection& c = qvDBWin_connection();
  // Disconnecting also empties the attach text and the driver name, so a failed attach does not
  // leave those of the previous database behind.
  if (c.m_database.IsOpen()) qvDBWin_disconnectDatabase();
  try {
    // OpenEx can return false without throwing, for instance when the user cancels the ODBC
    // dialog. In that case no error text is filed.
    if (!c.m_database.OpenEx(connect, options)) return kError;
  } catch (const CDBException& e) {
    return c.FileDBException(e);
  } catch (const CException& e) {
    c.FileException(e, kError);
    return kError;
  }
  c.m_attachText = connect;
  c.m_driverName = driverNameOf(c.m_database.GetConnect().view());
  // Some drivers (SQLite's) leave DRIVER= out of the completed connect string: the attach text
  // names the driver then.
  if (c.m_driverName.IsEmpty()) c.m_driverName = driverNameOf(std::u16string_view(connect));
  return 0;
}

// On a driver error the statement is filed with the message and the driver's code is returned, so
// the caller can pass that code on to the error text exports.
int processSQL(std::u16string_view statement) {
  CDBWinConnection& c = qvDBWin_connection();
  try {
    c.m_database.ExecuteSQL(CString(statement));
  } catch (const CDBException& e) {
    return c.FileDBException(e, statement);
  } catch (const CException& e) {
    c.FileException(e, 0);
    return kError;
  }
  return 0;
}

// The flags tell a missing text from an empty one: an empty prefix still adds its line break, a
// missing one adds nothing.
std::u16string sqlErrorText(std::u16string_view prefix, bool hasPrefix, std::u16string_view statement,
                            bool hasStatement, int code) {
  std::u16string text;
  if (hasPrefix) (text += prefix) += u'\n';
  if (hasStatement) {
    text += u"The following SQL statement could not be processed:\n\n";
    (text += statement) += u'\n';
  }
  CString filed;
  // Without a text filed under the code this part is left out, and the result may be empty.
  if (qvDBWin_connection().ErrorText(code, filed)) {
    text += u"The database server returned the following error message:\n\n";
    text += filed.view();
  }
  return text;
}

}  // namespace

// --- the connection object -----------------------------------------------------------------------
CDBWinConnection::CDBWinConnection() : m_cursors(10), m_errors(10) {}

// An exception that left a destructor would end the program, so whatever Reset throws is dropped
// here.
CDBWinConnection::~CDBWinConnection() {
  try {
    Reset();
  } catch (...) {
  }
}

// Each code keeps one text: a later error with the same code replaces the earlier one.
void CDBWinConnection::FileError(int code, const CString& text) { m_errors.SetAt(codeKey(code), text); }

// Files the driver's message, then the statement if there is one, then the state line, and returns
// the code it filed them under so that callers can return it directly.
int CDBWinConnection::FileDBException(const CDBException& e, std::u16string_view statement) {
  CString text = e.m_strError;
  if (!statement.empty()) {
    text += u"\nSource SQL statement: '";
    text += CString(statement);
    // Puts the state on its own line without doubling a line break the message already ends with.
    // "no table" gets one, "no table\n" does not, and an empty message leaves the state line
    // alone.
    text += u"'\n";
  } else if (!text.IsEmpty() && text[text.GetLength() - 1] != u'\n') {
    text += u'\n';
  }
  text += e.m_strStateNativeOrigin;
  FileError(e.m_nRetCode, text);
  return e.m_nRetCode;
}

void CDBWinConnection::FileException(const CException& e, int code) {
  // The buffer starts out all zero, so an exception that writes no message gives an empty text.
  std::u16string message(kOtherMessageChars + 1, u'\0');
  e.GetErrorMessage(message.data(), static_cast<UINT>(message.size()));
  // The string still has its full buffer length here. Cutting it at the terminator keeps the
  // padding zeros out of the filed text.
  message.resize(rt_wcslen(message.c_str()));
  FileError(code, CString(message));
}

bool CDBWinConnection::ErrorText(int code, CString& text) const { return m_errors.Lookup(codeKey(code), text); }

// Gives null for a number that is not registered. The cast relies on the map holding nothing but
// CRecordset objects, and the map keeps ownership of the result.
CRecordset* CDBWinConnection::Cursor(WORD number) const {
  CObject* o = nullptr;
  return m_cursors.Lookup(number, o) ? static_cast<CRecordset*>(o) : nullptr;
}

// The recordsets were built on m_database, so they are deleted before it is closed.
void CDBWinConnection::Reset() {
  for (POSITION pos = m_cursors.GetStartPosition(); pos;) {
    WORD number = 0;
    CObject* o = nullptr;
    // GetNextAssoc moves pos on before the object is deleted, and the map keeps dangling pointers
    // only until RemoveAll below.
    m_cursors.GetNextAssoc(pos, number, o);
    delete o;
  }
  m_cursors.RemoveAll();
  // An error while closing must not keep the rest of the state from being reset, so it is dropped.
  try {
    m_database.Close();
  } catch (const CException&) {
  }
  // With both at 1 and no cursor registered, the next cursor opened gets number 1.
  m_freeCursor = m_highestCursor = 1;
  m_attachText.Empty();
  m_driverName.Empty();
  m_errors.RemoveAll();
}

// Appends the name as a quoted identifier for the attached database. On false the reason is filed
// under kError and the statement must be given up.
bool CDBWinConnection::AppendName(std::u16string& sql, std::u16string_view name, NameKind kind) {
  const unsigned limit =
      kind == NameKind::Table ? m_database.GetMaxTableNameLength() : m_database.GetMaxColumnNameLength();
  CString text;
  // The limit counts bytes, so the name is measured in UTF-8: 16 letters of two bytes each make 32
  // and are refused at a limit of 30. A limit of 0 means the driver states none.
  if (limit != 0 && rt::toUtf8(name).size() > limit) {
    text.Format(kTooLongName, std::u16string(name).c_str(), static_cast<int>(limit));
    FileError(kError, text);
    return false;
  }
  if (qvdb::appendIdentifier(sql, name, m_database.GetIdentifierQuote().view())) return true;
  text.Format(kRefusedName, std::u16string(name).c_str());
  FileError(kError, text);
  return false;
}

// The object is built at the first call and lives until the program ends. All functions here share
// its state, so an error or a cursor from one call is visible to the next.
QV_EXPORT CDBWinConnection& qvDBWin_connection() {
  static CDBWinConnection connection;
  return connection;
}

// --- shared operations ---------------------------------------------------------------------------
namespace qvdb {

QV_EXPORT int openCursor(uint16_t* cursor, const CString& statement, UINT openType) {
  if (!cursor) return kError;
  CDBWinConnection& c = qvDBWin_connection();
  // The unique_ptr deletes the recordset on every early return below, until the cursor map takes
  // it over.
  auto rs = std::make_unique<CRecordset>(&c.m_database);
  try {
    if (!rs->Open(openType, statement, CRecordset::none)) return kError;
  } catch (const CDBException& e) {
    return c.FileDBException(e);
  } catch (const CException& e) {
    c.FileException(e, 0);
    return kError;
  }
  // A recordset beyond the limit is dropped again, *cursor stays unset and no error text is filed.
  if (c.m_cursors.GetCount() >= kMaxCursors) return kError;
  // The number closed last is tried first, otherwise the next higher one is taken. Open three
  // cursors and they get 1, 2 and 3; close 1, then 2, and the next gets 2. The one after finds 2
  // taken and gets 4.
  WORD number = c.m_freeCursor;
  if (c.Cursor(number)) {
    do {
      // The counter is 16 bits wide and wraps from 65535 to 0. Zero is skipped, so no cursor ever
      // has that number.
      if (++c.m_highestCursor == 0) c.m_highestCursor = 1;
    } while (c.Cursor(c.m_highestCursor));
    number = c.m_highestCursor;
  }
  // From here the map owns the recordset; closing the cursor or resetting the connection deletes
  // it.
  c.m_cursors.SetAt(number, rs.release());
  *cursor = number;
  return 0;
}

// Counts through an ordinary numbered cursor, so it needs one of the limited places to be free. On
// failure *count is left as it was.
QV_EXPORT int countRows(std::u16string_view table, UINT openType, long* count) {
  std::u16string sql = u"SELECT COUNT (*) FROM ";
  if (!qvDBWin_connection().AppendName(sql, table)) return kError;
  sql += u';';
  uint16_t cursor = 0;
  if (int status = openCursor(&cursor, CString(sql), openType)) return status;
  MS_sqlda row{};
  // Stays 0 when the row or its value cannot be read. The value arrives as text, so "42" is
  // converted to 42.
  long n = 0;
  if (qvDBWin_fetchRowByIDW(&row, cursor) && row.numColumns > 0 && row.value[0]) n = rt_wtol(row.value[0]);
  qvDBWin_freeSQLDADescriptorW(&row);
  qvDBWin_closeCursorWithID(cursor);
  *count = n;
  return 0;
}

// Replaces whatever sql held. On false it contains only the beginning of a statement and must not
// be executed.
QV_EXPORT bool selectAllStatement(std::u16string_view table, std::u16string& sql) {
  sql = u"SELECT * FROM ";
  if (!qvDBWin_connection().AppendName(sql, table)) return false;
  sql += u';';
  return true;
}

}  // namespace qvdb

// --- exports -------------------------------------------------------------------------------------
extern "C" {

// With noOdbcDialog an incomplete connect string makes the attach fail instead of asking the user
// for the rest.
QV_EXPORT int qvDBWin_attachDatabaseW(WCharCP connect) { return attach(connect, CDatabase::noOdbcDialog); }

QV_EXPORT int qvDBWin_attachDatabaseA(const char* connect) {
  if (!connect) return kError;
  // The converted text stays in a local variable because attach reads it through a plain pointer.
  const std::u16string wide = qvdb::fromLocale(connect);
  return attach(wide.c_str(), CDatabase::noOdbcDialog);
}

QV_EXPORT int qvDBWin_attachDatabaseExtW(WCharCP connect, uint32_t options) { return attach(connect, options); }

QV_EXPORT int qvDBWin_fileDSNConnectW(WCharP out, int size, WCharCP path) {
  if (!out || size <= 0 || !path) return kError;
  const std::u16string_view p(path);
  // A closing brace would end the braced value early and let the rest of the path be read as
  // further connect entries. Control characters are refused as well.
  if (std::any_of(p.begin(), p.end(), [](char16_t c) { return c == u'}' || c < 32 || c == 127; })) return kError;
  const std::u16string connect = u"FileDSN={" + std::u16string(p) + u"}";
  // The terminator needs a place too. The path C:\a.dsn has 8 characters, which with the 10 around
  // it makes 18, so size must be at least 19. On refusal the buffer is not written.
  if (connect.size() >= size_t(size)) return kError;
  std::copy(connect.begin(), connect.end(), out);
  out[connect.size()] = 0;
  return 0;
}

QV_EXPORT bool OpenDB(void) {
  CDBWinConnection& c = qvDBWin_connection();
  try {
    // Without a connect string the user picks the data source in the ODBC dialog; cancelling it
    // gives false with no error filed.
    return c.m_database.OpenEx(nullptr, CDatabase::forceOdbcDialog) != FALSE;
  } catch (const CDBException& e) {
    c.FileDBException(e);
  } catch (const CException& e) {
    c.FileException(e, 0);
  }
  return false;
}

// The call returns nothing, so a failure to close shows only in the filed error text. The texts
// survive a disconnect, unlike a Reset, and the two names are emptied in either case.
QV_EXPORT void qvDBWin_disconnectDatabase(void) {
  CDBWinConnection& c = qvDBWin_connection();
  try {
    c.m_database.Close();
  } catch (const CDBException& e) {
    c.FileDBException(e);
  } catch (const CException& e) {
    c.FileException(e, kError);
  }
  c.m_attachText.Empty();
  c.m_driverName.Empty();
}

QV_EXPORT bool qvDBWin_isConnected(void) { return qvDBWin_connection().m_database.IsOpen(); }

// Leaves the recordset type to the default, while the 8-bit version below opens a forward-only
// cursor.
QV_EXPORT int qvDBWin_openCursorWithIDW(uint16_t* cursor, WCharCP statement) {
  if (!statement) return kError;
  return qvdb::openCursor(cursor, CString(statement), AFX_DB_USE_DEFAULT_TYPE);
}

QV_EXPORT int qvDBWin_openForwardCursorW(uint16_t* cursor, WCharCP statement) {
  if (!statement) return kError;
  return qvdb::openCursor(cursor, CString(statement), CRecordset::forwardOnly);
}

QV_EXPORT int qvDBWin_openCursorWithIDT(uint16_t* cursor, WCharCP statement) { return qvDBWin_openCursorWithIDW(cursor, statement); }

QV_EXPORT int qvDBWin_openCursorWithIDA(uint16_t* cursor, const char* statement) {
  if (!statement) return kError;
  return qvdb::openCursor(cursor, CString(qvdb::fromLocale(statement)), CRecordset::forwardOnly);
}

QV_EXPORT bool qvDBWin_fetchRowByIDW(MS_sqlda* descriptor, uint16_t cursor) { return fetchRow(descriptor, cursor); }

QV_EXPORT bool qvDBWin_fetchRowByIDA(MS_sqldaA* descriptor, uint16_t cursor) { return fetchRow(descriptor, cursor); }

// Starts at the cursor's current row, so rows fetched before are not visited again. A nonzero
// result of visit stops the walk at that row and is returned; the cursor stays open. The row's
// pointers hold only during the call, and visit must not close this cursor, since the loop goes on
// using its recordset.
QV_EXPORT int qvDBWin_visitRowsW(uint16_t cursor, int (*visit)(const MS_sqlda* row, void* context), void* context) {
  CDBWinConnection& c = qvDBWin_connection();
  CRecordset* rs = c.Cursor(cursor);
  if (!rs || !visit) return kError;
  // The columns' names and descriptions once; each row's values are the recordset's own texts.
  const int n = rs->GetODBCFieldCount();
  // The vector has its final size from the start, so the pointers taken from its strings below
  // stay valid.
  std::vector<CString> names(size_t(n > 0 ? n : 0));
  std::vector<const WChar*> nameOf(names.size()), valueOf(names.size());
  std::vector<int16_t> type(names.size()), zero(names.size()), scale(names.size()), precision(names.size()),
      nullable(names.size());
  try {
    for (int i = 0; i < n; ++i) {
      CODBCFieldInfo info;
      rs->GetODBCFieldInfo(i, info);
      names[size_t(i)] = info.m_strName;
      nameOf[size_t(i)] = names[size_t(i)].GetString();
      type[size_t(i)] = info.m_nSQLType;
      scale[size_t(i)] = info.m_nScale;
      precision[size_t(i)] = static_cast<int16_t>(info.m_nPrecision);
      nullable[size_t(i)] = info.m_nNullability;
    }
  } catch (const CDBException& e) {
    return c.FileDBException(e);
  }
  MS_sqlda row{};
  row.numColumns = n;
  // The descriptor's arrays are only read through the const row; the names and values are the
  // vectors' own.
  row.name = const_cast<WChar**>(nameOf.data());
  row.value = const_cast<WChar**>(valueOf.data());
  row.type = type.data(), row.length = zero.data(), row.scale = scale.data();
  row.precision = precision.data(), row.nullable = nullable.data();
  static const WChar kEmpty[] = u"";
  std::vector<CString> binary;  // a row's binaries as the fetch gives them, as hex digits
  binary.reserve(size_t(n > 0 ? n : 0));  // no move of the texts the row points at
  while (!rs->IsEOF()) {
    binary.clear();
    for (int i = 0; i < n; ++i) {
      const WChar* text = rs->GetFieldText(i);
      const int16_t t = type[size_t(i)];
      // A missing text becomes the empty text, which leaves null to mean a binary value that could
      // not be read.
      if (!text) text = kEmpty;
      if (t == SQL_BINARY || t == SQL_VARBINARY || t == SQL_LONGVARBINARY) {
        try {
          // Each column adds at most one entry per row, even when the read throws, so the reserved
          // room is never exceeded.
          rs->GetFieldValue(i, binary.emplace_back());
          text = binary.back().GetString();
        } catch (const CDBException& e) {
          c.FileDBException(e);
          text = nullptr;  // a value that cannot be read stays null, as a fetch leaves it
        }
      }
      valueOf[size_t(i)] = text;
    }
    if (int status = visit(&row, context)) return status;
    try {
      rs->MoveNext();
    } catch (const CDBException& e) {
      return c.FileDBException(e);
    } catch (const CException& e) {
      c.FileException(e, kError);
      return kError;
    }
  }
  return 0;
}

// Removes the entry before deleting the recordset, so the map never holds a dead pointer, and
// offers the number to the next openCursor.
QV_EXPORT bool qvDBWin_closeCursorWithID(uint16_t cursor) {
  CDBWinConnection& c = qvDBWin_connection();
  CRecordset* rs = c.Cursor(cursor);
  if (!rs) return false;
  c.m_cursors.RemoveKey(cursor);
  delete rs;
  c.m_freeCursor = cursor;
  return true;
}

// A null statement gives kError without filing a text.
QV_EXPORT int qvDBWin_processSQLW(WCharCP statement) { return statement ? processSQL(statement) : kError; }

QV_EXPORT int qvDBWin_processSQLA(const char* statement) { return statement ? processSQL(qvdb::fromLocale(statement)) : kError; }

QV_EXPORT int qvDBWin_describeTableW(MS_sqlda* descriptor, WCharCP table) { return describeTable(descriptor, qvdb::view(table)); }

QV_EXPORT int qvDBWin_describeTableA(MS_sqldaA* descriptor, const char* table) {
  return describeTable(descriptor, qvdb::fromLocale(qvdb::viewA(table)));
}

QV_EXPORT bool qvDBWin_describeDatabaseW(WChar*** tables, int* count) {
  return describeDatabase(tables, count, [](const CString& s) { return qvdb::heapCopy(s.view()); });
}

QV_EXPORT bool qvDBWin_describeDatabaseA(char*** tables, int* count) {
  return describeDatabase(tables, count, [](const CString& s) { return qvdb::heapCopyA(qvdb::toLocale(s.view())); });
}

QV_EXPORT bool qvDBWin_findTableW(WCharCP table) { return findTable(qvdb::view(table)); }

QV_EXPORT bool qvDBWin_findTableA(const char* table) { return findTable(qvdb::fromLocale(qvdb::viewA(table))); }

QV_EXPORT int16_t* qvDBWin_allocateSQLDA(MS_sqldaA* descriptor) { return allocateDescriptor(descriptor); }

QV_EXPORT int16_t* qvDBWin_allocateSQLDW(MS_sqlda* descriptor) { return allocateDescriptor(descriptor); }

QV_EXPORT void qvDBWin_freeSQLDADescriptorA(MS_sqldaA* descriptor) { freeDescriptor(descriptor); }

QV_EXPORT void qvDBWin_freeSQLDADescriptorW(MS_sqlda* descriptor) { freeDescriptor(descriptor); }

// The count must be the one that came with the array, because nothing in the array marks its end.
QV_EXPORT void qvDBWin_freeStringsArrayA(char** array, int count) {
  if (!array) return;
  for (int i = 0; i < count; ++i) std::free(array[i]);
  std::free(array);
}

QV_EXPORT void qvDBWin_freeStringsArrayW(WChar** array, int count) {
  if (!array) return;
  for (int i = 0; i < count; ++i) std::free(array[i]);
  std::free(array);
}

// False means that no text is filed under the code or out is null; the buffer is then untouched.
QV_EXPORT bool qvDBWin_getErrorTextW(WCharP out, int code) {
  CString text;
  if (!out || !qvDBWin_connection().ErrorText(code, text)) return false;
  qvdb::copyBounded(out, text.view(), kErrorCopyChars);
  return true;
}

QV_EXPORT bool qvDBWin_getErrorTextA(char* out, int code) {
  CString text;
  if (!out || !qvDBWin_connection().ErrorText(code, text)) return false;
  qvdb::copyBoundedA(out, text.view(), kErrorCopyChars);
  return true;
}

// The result is 1 whether or not a text was filed under the code.
QV_EXPORT int qvDBWin_getSQLErrorTextW(WCharP out, WCharCP prefix, WCharCP statement, int code) {
  std::u16string text = sqlErrorText(qvdb::view(prefix), prefix != nullptr, qvdb::view(statement), statement != nullptr, code);
  qvdb::copyBounded(out, text, kErrorCopyChars);
  return 1;
}

QV_EXPORT int qvDBWin_getSQLErrorTextA(char* out, const char* prefix, const char* statement, int code) {
  std::u16string text = sqlErrorText(qvdb::fromLocale(qvdb::viewA(prefix)), prefix != nullptr,
                                     qvdb::fromLocale(qvdb::viewA(statement)), statement != nullptr, code);
  qvdb::copyBoundedA(out, text, kErrorCopyChars);
  return 1;
}

QV_EXPORT bool qvDBWin_getActiveDatabaseW(WCharP attachText, WCharP connectString) {
  CDBWinConnection& c = qvDBWin_connection();
  qvdb::copyBounded(attachText, c.m_attachText.view(), 256);
  qvdb::copyBounded(connectString, c.m_database.GetConnect().view(), 1024);
  // Either text is enough: OpenDB connects without setting the attach text, so then only the
  // database's own connect string can tell.
  return !c.m_attachText.IsEmpty() || !c.m_database.GetConnect().IsEmpty();
}

QV_EXPORT bool qvDBWin_getActiveDatabaseA(char* attachText, char* connectString) {
  CDBWinConnection& c = qvDBWin_connection();
  qvdb::copyBoundedA(attachText, c.m_attachText.view(), 256);
  qvdb::copyBoundedA(connectString, c.m_database.GetConnect().view(), 1024);
  return !c.m_attachText.IsEmpty() || !c.m_database.GetConnect().IsEmpty();
}

// The text lives in the connection object: the caller must not free it, and the next call
// overwrites it. Longer connect strings are cut to 255 characters.
QV_EXPORT WCharCP qvDBWin_getConnectStringW(void) {
  CDBWinConnection& c = qvDBWin_connection();
  c.m_connectBuffer.assign(255 + 1, u'\0');
  qvdb::copyBounded(c.m_connectBuffer.data(), c.m_database.GetConnect().view(), 255);
  return c.m_connectBuffer.c_str();
}

QV_EXPORT const char* qvDBWin_getConnectStringA(void) {
  CDBWinConnection& c = qvDBWin_connection();
  // Leaves room for 255 characters of up to 4 bytes each, 1020 bytes, and the terminator. The text
  // is cut to 255 characters before the conversion so that it fits.
  c.m_connectBufferA.assign(255 * 4 + 1, '\0');
  std::u16string_view connect = c.m_database.GetConnect().view();
  qvdb::copyBoundedA(c.m_connectBufferA.data(), connect.substr(0, std::min<size_t>(connect.size(), 255)), 255 * 4);
  return c.m_connectBufferA.c_str();
}

// Gives 0 while no database is open, the same value that AppendName takes as no limit.
QV_EXPORT unsigned qvDBWin_getMaxTableNameBytes(void) {
  CDBWinConnection& c = qvDBWin_connection();
  return c.m_database.IsOpen() ? c.m_database.GetMaxTableNameLength() : 0;
}

QV_EXPORT int qvDBWin_getDriverName(char* out) {
  const CString& name = qvDBWin_connection().m_driverName;
  if (!out || name.IsEmpty()) return kError;
  qvdb::copyBoundedA(out, name.view(), 255);
  return 0;
}

// These tests look only at the driver name kept by attach, without asking the database.
QV_EXPORT bool qvDBWin_driverIsAS400(void) { return driverIs(kAS400); }
QV_EXPORT bool qvDBWin_driverIsDBase(void) { return driverIs(kDBase); }
QV_EXPORT bool qvDBWin_driverIsInformix(void) { return driverIs(kInformix); }
QV_EXPORT bool qvDBWin_driverIsMSAccess(void) { return driverIs(kMSAccess); }
QV_EXPORT bool qvDBWin_driverIsMSExcel(void) { return driverIs(kMSExcel); }
QV_EXPORT bool qvDBWin_driverIsMSParadox(void) { return driverIs(kMSParadox); }
QV_EXPORT bool qvDBWin_driverIsMSSQL(void) { return driverIs(kMSSQL); }
QV_EXPORT bool qvDBWin_driverIsMSText(void) { return driverIs(kMSText); }
QV_EXPORT bool qvDBWin_driverIsMySQL(void) { return driverIs(kMySQL); }
QV_EXPORT bool qvDBWin_driverIsOracle(void) { return driverIs(kOracle); }
QV_EXPORT bool qvDBWin_driverIsPostgreSQL(void) { return driverIs(kPostgreSQL); }
QV_EXPORT bool qvDBWin_takesMultiRowValues(void) { return qvdb::takesMultiRowValues(); }
// Compares the name of the database system instead of the driver name, and it must match exactly.
QV_EXPORT bool qvDBWin_isSQLite(void) { return qvdb::attachedDbmsName() == u"SQLite"; }
QV_EXPORT bool qvDBWin_driverIsSybase(void) { return driverIs(kSybase); }
QV_EXPORT bool qvDBWin_driverIsVisualFoxPro(void) { return driverIs(kVisualFoxPro); }

// Drops cursors, connection, names and error texts together, so that the next use starts from the
// initial state.
QV_EXPORT void qvDBWin_resetForTests(void) { qvDBWin_connection().Reset(); }

}  // extern "C"
