// mfc_db: the database classes over unixODBC. See mfc_db.h for the states and the text rules; the
// errors, the environment, the driver's text API and the value conversions they are written over
// are mfc_dbSupport.cpp.
#include "platform/db/mfc_db.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <new>
#include <type_traits>

#include "platform/db/mfc_dbSupport.h"
#include "platform/rt_convert.h"
#include "platform/rt_string.h"

using qvdb_detail::Cell;
using qvdb_detail::ParamSet;
using qvdb_detail::RowBuffer;
using namespace qvdb_support;

// --- CDBException ---------------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CDBException, CException)

CDBException::CDBException(RETCODE nRetCode, CString strError, CString strStateNativeOrigin,
                           CString strSqlState, LONG nNativeError)
    : m_nRetCode(nRetCode),
      m_strError(std::move(strError)),
      m_strStateNativeOrigin(std::move(strStateNativeOrigin)),
      m_strSqlState(std::move(strSqlState)),
      m_nNativeError(nNativeError) {}

// --- CDBVariant ---------------------------------------------------------------------------------
CDBVariant::CDBVariant(const CDBVariant& other) : m_llVal(0) { *this = other; }

CDBVariant::CDBVariant(CDBVariant&& other) noexcept : m_llVal(0) { *this = std::move(other); }

// Makes a deep copy: the four pointer types go through their setters, which allocate a new object,
// so two variants do not share one. The other types are copied as the union's whole content
// through m_llVal, whichever member is in use.
CDBVariant& CDBVariant::operator=(const CDBVariant& other) {
  if (this == &other) return *this;
  switch (other.m_dwType) {
    case DBVT_DATE: SetDate(*other.m_pdate); break;
    case DBVT_STRING: SetString(other.m_pstring->view()); break;
    case DBVT_ASTRING: SetStringA(*other.m_pstringA); break;
    case DBVT_BINARY: SetBinary(other.m_pbinary->m_data.data(), other.m_pbinary->m_data.size()); break;
    default:
      Clear();
      m_dwType = other.m_dwType;
      m_llVal = other.m_llVal;
  }
  return *this;
}

// Takes over the other variant's value without allocating. The source must be set to DBVT_NULL
// afterwards, or both variants would delete the same object.
CDBVariant& CDBVariant::operator=(CDBVariant&& other) noexcept {
  if (this == &other) return *this;
  Clear();
  m_dwType = other.m_dwType;
  m_llVal = other.m_llVal;  // moves the pointer members as well
  other.m_dwType = DBVT_NULL;
  other.m_llVal = 0;
  return *this;
}

// Deletes the object behind the pointer types and leaves DBVT_NULL. m_dwType alone tells which
// union member is live, so type and value have to change together.
void CDBVariant::Clear() {
  switch (m_dwType) {
    case DBVT_DATE: delete m_pdate; break;
    case DBVT_STRING: delete m_pstring; break;
    case DBVT_ASTRING: delete m_pstringA; break;
    case DBVT_BINARY: delete m_pbinary; break;
    default: break;
  }
  m_dwType = DBVT_NULL;
  m_llVal = 0;
}

// In the scalar setters Clear must come first: it reads the old type and pointer, which the new
// value would overwrite. It also zeroes the whole union, so a narrow value leaves no old bytes
// beside it when ParamSet::Bind copies m_llVal.
void CDBVariant::SetBool(bool v) { Clear(); m_dwType = DBVT_BOOL; m_boolVal = v ? TRUE : FALSE; }
void CDBVariant::SetShort(short v) { Clear(); m_dwType = DBVT_SHORT; m_iVal = v; }
void CDBVariant::SetLong(LONG v) { Clear(); m_dwType = DBVT_LONG; m_lVal = v; }
void CDBVariant::SetBigInt(int64_t v) { Clear(); m_dwType = DBVT_BIGINT; m_llVal = v; }
void CDBVariant::SetSingle(float v) { Clear(); m_dwType = DBVT_SINGLE; m_fltVal = v; }
void CDBVariant::SetDouble(double v) { Clear(); m_dwType = DBVT_DOUBLE; m_dblVal = v; }

// The new object is made before Clear, so a failed allocation leaves the old value in place, and v
// may refer to the date this variant holds now.
void CDBVariant::SetDate(const TIMESTAMP_STRUCT& v) {
  auto* p = new TIMESTAMP_STRUCT(v);
  Clear();
  m_dwType = DBVT_DATE;
  m_pdate = p;
}

// The copy is taken before Clear because v may be a view of the string this variant already owns.
void CDBVariant::SetString(std::u16string_view v) {
  auto* p = new CString(v);
  Clear();
  m_dwType = DBVT_STRING;
  m_pstring = p;
}

void CDBVariant::SetStringA(std::string_view v) {
  auto* p = new std::string(v);
  Clear();
  m_dwType = DBVT_ASTRING;
  m_pstringA = p;
}

void CDBVariant::SetBinary(const void* data, size_t size) {
  auto* p = new CLongBinary;
  const BYTE* b = static_cast<const BYTE*>(data);
  // With size 0 the data pointer is not used, so it may be null; the result is an empty binary
  // value, which is different from DBVT_NULL.
  if (size) p->m_data.assign(b, b + size);
  Clear();
  m_dwType = DBVT_BINARY;
  m_pbinary = p;
}

// --- parameters -----------------------------------------------------------------------------------
namespace {
// Column size and decimal digits the date and time SQL types need.
void dateTimeSize(SQLSMALLINT sqlType, SQLULEN& size, SQLSMALLINT& digits) {
  // The sizes are the character lengths of the text forms: yyyy-mm-dd is 10, hh:mm:ss is 8, and a
  // timestamp is 19 plus a point and six fraction digits, 26. Other types keep the size and digits
  // passed in.
  switch (sqlType) {
    case SQL_TYPE_DATE: case SQL_DATE: size = 10; digits = 0; break;
    case SQL_TYPE_TIME: case SQL_TIME: size = 8; digits = 0; break;
    case SQL_TYPE_TIMESTAMP: case SQL_TIMESTAMP: size = 26; digits = 6; break;
    default: break;
  }
}
}  // namespace

// Returns the slot for a 1-based parameter number and grows both arrays to hold it. m_count
// becomes the highest number used, so setting parameter 3 first gives a count of 3, and Bind then
// throws 07002 until 1 and 2 are set as well.
ParamSet::Param& ParamSet::Slot(int index) {
  if (index < 1 || index > 32767) throw ownError(u"07009", u"Invalid parameter number.");
  const size_t n = static_cast<size_t>(index);
  if (m_params.size() < n) m_params.resize(n);
  if (m_bound.size() < m_params.size()) m_bound.resize(m_params.size());
  m_count = std::max(m_count, n);
  return m_params[n - 1];
}

void ParamSet::Clear() {
  // The slots stay (a statement run again and again sets the same ones); unset, they count
  // for nothing until set again.
  for (size_t i = 0; i < m_count; ++i) m_params[i].set = false;
  m_count = 0;
}

void ParamSet::Set(int index, const CDBVariant& value, SWORD sqlType, SQLULEN size, SWORD digits) {
  Param& p = Slot(index);
  p.set = true;
  p.text = false;
  p.value = value;
  p.sqlType = sqlType;
  p.size = size;
  p.digits = digits;
}

// Stores text already encoded for the driver in the slot's Bound buffer, without passing through a
// CDBVariant. Null text is remembered in p.null, because the buffer then looks the same as for
// empty text.
void ParamSet::SetText(int index, const char16_t* text, SWORD sqlType, SQLULEN size, SWORD digits, bool wide) {
  Param& p = Slot(index);
  p.set = true;
  p.text = true;
  p.null = text == nullptr;
  p.value.Clear();
  p.sqlType = sqlType;
  p.size = size;
  p.digits = digits;
  Bound& b = m_bound[static_cast<size_t>(index) - 1];
  const std::u16string_view view = text ? std::u16string_view(text) : std::u16string_view();
  if (wide) {
    b.wide.assign(view);
  } else {
    // At most three bytes a unit (a pair's four bytes are two units'); the buffer keeps its room.
    b.narrow.resize(view.size() * 3);
    // Shrinks the buffer to the bytes written. For "ü", one unit, the line above makes room for 3
    // bytes and the conversion fills 2.
    b.narrow.resize(rt_utf16ToUtf8(view.data(), view.size(), b.narrow.data(), b.narrow.size()));
  }
}

// Turns the stored parameters into SQLBindParameter calls. Values are placed in m_bound, since the
// driver reads them through the bound pointers at execution; those buffers must stay in place and
// unchanged until then. kept says that the handle still has the bindings of the previous run,
// which lets equal ones be skipped.
void ParamSet::Bind(SQLHSTMT h, bool wide, bool kept) {
  if (m_bound.size() < m_count) m_bound.resize(m_count);
  for (size_t i = 0; i < m_count; ++i) {
    const Param& p = m_params[i];
    Bound& b = m_bound[i];
    if (!p.set)
      throw ownError(u"07002", CString(rt::fromUtf8("Parameter " + std::to_string(i + 1) + " has no value.")));
    const CDBVariant& v = p.value;
    SQLSMALLINT cType = 0, sqlType = p.sqlType, digits = p.digits;
    SQLULEN size = p.size;
    SQLPOINTER data = nullptr;
    SQLLEN bufLen = 0;
    // A DBVT_NULL value takes the text path too, because it has no C type of its own; without a
    // given SQL type it goes out as VARCHAR or WVARCHAR with a null indicator.
    const bool textual = p.text || v.m_dwType == DBVT_STRING || v.m_dwType == DBVT_ASTRING || v.m_dwType == DBVT_NULL;
    if (textual) {
      // SetText has filled the buffer already, so only variant values are converted here.
      if (!p.text) {
        std::u16string text = v.m_dwType == DBVT_STRING ? v.m_pstring->str()
                            : v.m_dwType == DBVT_ASTRING ? fromLocale(*v.m_pstringA) : std::u16string();
        if (wide) b.wide = std::move(text);
        else b.narrow = rt::toUtf8(text);
      }
      if (wide) {
        cType = SQL_C_WCHAR;
        data = b.wide.data();
        // The buffer length is in bytes while the column size below is in characters: wide "ab"
        // gives bufLen 4 and size 2.
        bufLen = static_cast<SQLLEN>(b.wide.size() * 2);
      } else {
        cType = SQL_C_CHAR;
        data = b.narrow.data();
        bufLen = static_cast<SQLLEN>(b.narrow.size());
      }
      if (!sqlType) sqlType = wide ? SQL_WVARCHAR : SQL_VARCHAR;
      const bool null = p.text ? p.null : v.m_dwType == DBVT_NULL;
      // The indicator is written before the check for a kept binding. A parameter that changes
      // between null and a value therefore takes effect even when SQLBindParameter is skipped.
      b.ind = null ? SQL_NULL_DATA : bufLen;
      // At least 1, so that empty text and null do not announce a column of size zero.
      if (!size) size = std::max<SQLULEN>(1, wide ? b.wide.size() : b.narrow.size());
    } else {
      cType = codeOfVariantType(kCTypes, v.m_dwType);
      if (!sqlType) sqlType = codeOfVariantType(kSqlTypes, v.m_dwType);
      if (!cType) throw ownError(u"HY003", u"The parameter's value type is not supported.");
      switch (v.m_dwType) {
        case DBVT_DATE:
          // A date or time column gets its own C structure: the SQLite driver writes a
          // timestamp structure bound to a DATE parameter as a timestamp without seconds.
          b.ts = *v.m_pdate;
          if (sqlType == SQL_TYPE_DATE || sqlType == SQL_DATE) {
            b.date = DATE_STRUCT{b.ts.year, b.ts.month, b.ts.day};
            cType = SQL_C_TYPE_DATE, data = &b.date, bufLen = sizeof b.date;
          } else if (sqlType == SQL_TYPE_TIME || sqlType == SQL_TIME) {
            b.time = TIME_STRUCT{b.ts.hour, b.ts.minute, b.ts.second};
            cType = SQL_C_TYPE_TIME, data = &b.time, bufLen = sizeof b.time;
          } else {
            data = &b.ts, bufLen = sizeof b.ts;
          }
          break;
        case DBVT_BINARY:
          // The bytes are copied into the slot, so the pointer given to the driver refers to the
          // Bound record and not to the variant.
          b.bytes = v.m_pbinary->m_data;
          data = b.bytes.data();
          bufLen = static_cast<SQLLEN>(b.bytes.size());
          if (!size) size = std::max<SQLULEN>(1, b.bytes.size());
          break;
        default:
          b.scalar = v.m_llVal;  // the union's bytes: the C type reads its own member
          data = &b.scalar;
          bufLen = sizeof b.scalar;
          break;
      }
      b.ind = bufLen;
    }
    // Tests p.size, not size: a text value for a DATE column has just been given its text length,
    // and here that becomes 10. A size set by the caller is left alone.
    if (!p.size) dateTimeSize(sqlType, size, digits);
    // The driver reads the value through the bound pointer and the indicator at execution: a
    // binding the handle holds already is not given again.
    const Binding binding{true, cType, sqlType, digits, size, data, bufLen};
    if (kept && b.last == binding) continue;
    // The record is reset before the call and filled after success, so a failed bind is not taken
    // for a binding the handle holds.
    b.last = Binding{};
    RETCODE rc = SQLBindParameter(h, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, cType, sqlType, size,
                                  digits, data, bufLen, &b.ind);
    if (!SQL_SUCCEEDED(rc)) throw diagException(rc, SQL_HANDLE_STMT, h, wide);
    b.last = binding;
  }
}

// --- CDatabase ------------------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CDatabase, CObject)

CDatabase::CDatabase() = default;

CDatabase::~CDatabase() {
  try {
    Close();
  } catch (...) {
    // A failed disconnect has left the object closed; nothing more can be done here.
  }
}

// Connects, then asks the driver for the facts that later calls depend on: wide or narrow API,
// identifier quote, transaction support and name lengths. Returns FALSE for a requested dialog;
// other failures throw. m_hdbc is set after the connect succeeds, so a failed attempt leaves the
// object closed.
BOOL CDatabase::OpenEx(LPCTSTR lpszConnectString, DWORD dwOptions) {
  return guarded([&]() -> BOOL {
    if (IsOpen()) throw ownError(u"08002", u"The database is already open.");
    // No data-source dialog exists here: asking for one is the user cancelling it.
    if (dwOptions & forceOdbcDialog) return FALSE;
    std::u16string connect(rt::view(lpszConnectString));
    // The "ODBC;" prefix is a framework convention and no part of an ODBC connect string:
    // "odbc;DSN=x" becomes "DSN=x".
    if (connect.size() >= 5 && rt_wcsnicmp(connect.c_str(), u"ODBC;", 5) == 0) connect.erase(0, 5);

    SQLHENV env = environment();
    if (!env) throw ownError(u"HY001", u"The ODBC environment could not be allocated.");
    SQLHDBC dbc = nullptr;
    RETCODE rc = SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    if (!SQL_SUCCEEDED(rc)) throw diagException(rc, SQL_HANDLE_ENV, env, false);
    // The diagnostics belong to the handle, so the exception is built before the handle is freed.
    auto fail = [&](RETCODE code) {
      CDBException e = diagException(code, SQL_HANDLE_DBC, dbc, false);
      SQLFreeHandle(SQL_HANDLE_DBC, dbc);
      return e;
    };
    // The login timeout has to be set before connecting; zero leaves the driver's own default.
    if (m_dwLoginTimeout)
      SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(m_dwLoginTimeout)), 0);
    if (dwOptions & openReadOnly)
      SQLSetConnectAttr(dbc, SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);

    // The connect text goes through the narrow API as UTF-8 (see the header).
    std::string in = rt::toUtf8(connect);
    std::vector<SQLCHAR> out(8192);
    SQLSMALLINT outLen = 0;
    rc = SQLDriverConnect(dbc, nullptr, nptr(in), static_cast<SQLSMALLINT>(std::min<size_t>(in.size(), INT16_MAX)),
                          out.data(), static_cast<SQLSMALLINT>(out.size()), &outLen, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) throw fail(rc);

    // The handle is stored before the queries below because InfoString works on m_hdbc and returns
    // empty text while the database is not open.
    m_hdbc = dbc;
    // Two limits apply: outLen can be larger than the buffer if the driver had to cut the text,
    // and strnlen stops at the terminator or the buffer's end. A negative outLen counts as 0.
    m_strConnect = CString(fromNarrow(out.data(), std::min<size_t>(static_cast<size_t>(std::max<SQLSMALLINT>(outLen, 0)),
                                                                    strnlen(reinterpret_cast<char*>(out.data()), out.size()))));
    m_bWide = driverExportsWide(rt::toUtf8(InfoString(SQL_DRIVER_NAME).view()));
    CString quote = InfoString(SQL_IDENTIFIER_QUOTE_CHAR);
    // ODBC drivers answer a single blank when they do not support quoted identifiers; it is stored
    // as an empty quote.
    m_strIdentifierQuote = quote == u" " ? CString() : quote;
    SQLUSMALLINT txn = SQL_TC_NONE;
    if (SQL_SUCCEEDED(SQLGetInfo(m_hdbc, SQL_TXN_CAPABLE, &txn, sizeof txn, nullptr)))
      m_bCanTransact = txn != SQL_TC_NONE;
    SQLUSMALLINT maxLen = 0;
    m_nMaxTableName = SQL_SUCCEEDED(SQLGetInfo(m_hdbc, SQL_MAX_TABLE_NAME_LEN, &maxLen, sizeof maxLen, nullptr)) ? maxLen : 0;
    maxLen = 0;
    m_nMaxColumnName = SQL_SUCCEEDED(SQLGetInfo(m_hdbc, SQL_MAX_COLUMN_NAME_LEN, &maxLen, sizeof maxLen, nullptr)) ? maxLen : 0;
    m_bInTrans = FALSE;
    return TRUE;
  });
}

// Ends the clients, rolls back an open transaction, resets the state and disconnects. The members
// are reset before SQLDisconnect, so the object is closed even when this method throws. Closing a
// closed database does nothing.
void CDatabase::Close() {
  if (!IsOpen()) return;
  // Clients are told while the connection exists, because SQLDisconnect also frees its statements
  // and would leave them with dead handles. The loop runs over a copy, since a client that calls
  // RemoveClient meanwhile changes m_clients.
  std::vector<Client*> clients = m_clients;
  for (Client* c : clients) c->DatabaseClosing();
  m_clients.clear();
  // ODBC refuses to disconnect while a transaction is open, so uncommitted work is rolled back
  // first.
  if (m_bInTrans) {
    SQLEndTran(SQL_HANDLE_DBC, m_hdbc, SQL_ROLLBACK);
    SQLSetConnectAttr(m_hdbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
  }
  SQLHDBC dbc = m_hdbc;
  // Saved because m_bWide is reset before the diagnostics of a failed disconnect are read.
  bool wide = m_bWide;
  m_hdbc = nullptr;
  m_strConnect.Empty();
  m_strIdentifierQuote.Empty();
  m_nMaxTableName = m_nMaxColumnName = 0;
  m_bWide = m_bInTrans = m_bCanTransact = FALSE;
  RETCODE rc = SQLDisconnect(dbc);
  if (!SQL_SUCCEEDED(rc)) {
    CDBException e = guarded([&] { return diagException(rc, SQL_HANDLE_DBC, dbc, wide); });
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    throw e;
  }
  SQLFreeHandle(SQL_HANDLE_DBC, dbc);
}

// Asks the driver for one text property. A closed database and a driver error both give empty
// text, so callers cannot tell them from an empty answer.
CString CDatabase::InfoString(SQLUSMALLINT infoType) const {
  if (!IsOpen()) return CString();
  std::vector<SQLCHAR> buf(512);
  SQLSMALLINT len = 0;
  if (!SQL_SUCCEEDED(SQLGetInfo(m_hdbc, infoType, buf.data(), static_cast<SQLSMALLINT>(buf.size()), &len)))
    return CString();
  return CString(fromNarrow(buf.data(), strnlen(reinterpret_cast<char*>(buf.data()), buf.size())));
}

CString CDatabase::GetDatabaseName() const { return guarded([&] { return InfoString(SQL_DATABASE_NAME); }); }
CString CDatabase::GetDriverName() const { return guarded([&] { return InfoString(SQL_DRIVER_NAME); }); }
CString CDatabase::GetDBMSName() const { return guarded([&] { return InfoString(SQL_DBMS_NAME); }); }

// Read-only must be reported as "Y" to count; an open database whose driver gives no answer is
// taken as updatable.
BOOL CDatabase::CanUpdate() const {
  return IsOpen() && guarded([&] { return InfoString(SQL_DATA_SOURCE_READ_ONLY); }) != u"Y";
}

BOOL CDatabase::CanTransact() const { return IsOpen() && m_bCanTransact; }

// Runs the text on a statement handle of its own, which is freed on success and on failure alike.
// Rows the statement may return are not read.
void CDatabase::ExecuteSQL(LPCTSTR lpszSQL) {
  guarded([&] {
    if (!IsOpen()) throw ownError(u"08003", u"The database is not open.");
    SQLHSTMT h = nullptr;
    RETCODE rc = SQLAllocHandle(SQL_HANDLE_STMT, m_hdbc, &h);
    if (!SQL_SUCCEEDED(rc)) throw diagException(rc, SQL_HANDLE_DBC, m_hdbc, m_bWide);
    if (m_dwQueryTimeout)
      SQLSetStmtAttr(h, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(m_dwQueryTimeout)), 0);
    rc = execDirect(h, m_bWide, rt::view(lpszSQL));
    if (!succeeded(rc)) {
      CDBException e = diagException(rc, SQL_HANDLE_STMT, h, m_bWide);
      SQLFreeHandle(SQL_HANDLE_STMT, h);
      throw e;
    }
    SQLFreeHandle(SQL_HANDLE_STMT, h);
  });
}

// Turning autocommit off is what starts the transaction. Transactions do not nest: a second call
// returns FALSE and leaves the first one running.
BOOL CDatabase::BeginTrans() {
  if (!CanTransact() || m_bInTrans) return FALSE;
  RETCODE rc = SQLSetConnectAttr(m_hdbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
  if (!SQL_SUCCEEDED(rc)) throw guarded([&] { return diagException(rc, SQL_HANDLE_DBC, m_hdbc, m_bWide); });
  m_bInTrans = TRUE;
  return TRUE;
}

// Returns FALSE when no transaction is open and throws when the commit fails. In both outcomes of
// the commit autocommit is back on and m_bInTrans is cleared before control returns to the caller.
BOOL CDatabase::CommitTrans() {
  if (!IsOpen() || !m_bInTrans) return FALSE;
  RETCODE rc = SQLEndTran(SQL_HANDLE_DBC, m_hdbc, SQL_COMMIT);
  std::unique_ptr<CDBException> failure;
  if (!SQL_SUCCEEDED(rc)) {
    // The error is captured now and thrown last, because the next ODBC call on the same handle
    // discards its diagnostics.
    failure = guarded([&] { return std::make_unique<CDBException>(diagException(rc, SQL_HANDLE_DBC, m_hdbc, m_bWide)); });
    // What the failed commit left undone is rolled back, so autocommit resumes from a clean state.
    SQLEndTran(SQL_HANDLE_DBC, m_hdbc, SQL_ROLLBACK);
  }
  SQLSetConnectAttr(m_hdbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
  m_bInTrans = FALSE;
  if (failure) throw *failure;
  return TRUE;
}

// Unlike CommitTrans, a failure gives FALSE and does not throw; the transaction counts as ended
// either way.
BOOL CDatabase::Rollback() {
  if (!IsOpen() || !m_bInTrans) return FALSE;
  RETCODE rc = SQLEndTran(SQL_HANDLE_DBC, m_hdbc, SQL_ROLLBACK);
  SQLSetConnectAttr(m_hdbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
  m_bInTrans = FALSE;
  return SQL_SUCCEEDED(rc);
}

// A client is listed once however often it registers, and RemoveClient accepts one that is not
// listed, so neither side has to track this exactly.
void CDatabase::AddClient(Client* c) {
  if (std::find(m_clients.begin(), m_clients.end(), c) == m_clients.end()) m_clients.push_back(c);
}

void CDatabase::RemoveClient(Client* c) {
  m_clients.erase(std::remove(m_clients.begin(), m_clients.end(), c), m_clients.end());
}

// --- CFieldExchange / RFX -------------------------------------------------------------------------
void RFX_Text(CFieldExchange* pFX, LPCTSTR, CString& value, int nMaxLength, int, short) {
  if (!pFX || pFX->m_nFieldType != static_cast<UINT>(CFieldExchange::outputColumn)) return;
  // The column is chosen by call order: each RFX_Text call for an output column takes the next
  // index, so DoFieldExchange must list the fields in the order of the select list. Calls for
  // other field types return above without using up an index.
  int index = pFX->m_nField++;
  CString text;
  pFX->m_prs->GetFieldValue(index, text);
  // A negative nMaxLength means no limit; with 3, "abcdef" becomes "abc".
  value = nMaxLength >= 0 && text.GetLength() > nMaxLength ? text.Left(nMaxLength) : text;
}

// --- CRecordset ---------------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CRecordset, CObject)

CRecordset::CRecordset(CDatabase* pDatabase) : m_pDatabase(pDatabase) {}

CRecordset::~CRecordset() { Close(); }

void CRecordset::DoFieldExchange(CFieldExchange*) {}

// Runs the given SQL, or GetDefaultSQL when it is null. An open recordset, a closed database and
// empty SQL give FALSE without an exception. Parameters decide the route: without them the text is
// executed directly, otherwise it is prepared, bound and executed.
BOOL CRecordset::Open(UINT nOpenType, LPCTSTR lpszSQL, DWORD dwOptions) {
  if (m_bOpen || m_hstmt || !m_pDatabase || !m_pDatabase->IsOpen()) return FALSE;
  return guarded([&]() -> BOOL {
    const CString sql = lpszSQL ? CString(lpszSQL) : GetDefaultSQL();
    if (sql.IsEmpty()) return FALSE;
    return OpenWith(nOpenType, sql, dwOptions, [&](HSTMT h) -> RETCODE {
      const bool wide = m_pDatabase->UsesWideApi();
      if (!m_params || m_params->Empty()) return execDirect(h, wide, sql.view());
      RETCODE rc = prepare(h, wide, sql.view());
      // The code is handed back, not thrown here, so that OpenWith reports the failure and then
      // cleans up in one place.
      if (!Check(rc)) return rc;
      m_params->Bind(h, wide);
      return execute(h);
    });
  });
}

// The common path of opening: allocate a statement, let call produce a result on it, cache the
// column descriptions, and move to the first row. Because call is a parameter, a catalog function
// can supply the rows just as a query does.
BOOL CRecordset::OpenWith(UINT nOpenType, LPCTSTR lpszSQL, DWORD dwOptions, const std::function<RETCODE(HSTMT)>& call) {
  if (m_bOpen || m_hstmt) return FALSE;
  return guarded([&]() -> BOOL {
    m_nOpenType = nOpenType == AFX_DB_USE_DEFAULT_TYPE ? GetDefaultType() : nOpenType;
    m_strSQL = lpszSQL;
    m_dwOptions = dwOptions;
    if (!AllocHstmt()) return FALSE;
    try {
      OnSetOptions(m_hstmt);
      AllocStatusArrays();
      RETCODE rc;
      // While the driver works asynchronously, ODBC expects the same call to be repeated until it
      // returns something other than SQL_STILL_EXECUTING.
      do rc = call(m_hstmt);
      while (rc == SQL_STILL_EXECUTING);
      if (!Check(rc)) ThrowDBException(rc);
      AllocAndCacheFieldInfo();
      AllocRowset();
      // AllocRowset must have run first, as MoveNext throws unless m_bOpen is set.
      MoveNext();
      // MoveNext clears m_bBOF, so an empty result is marked here: both flags TRUE together mean
      // there are no rows.
      m_bBOF = m_bEOF;
    } catch (...) {
      // Restores the closed state before passing the exception on. ThrowDBException has copied the
      // diagnostics by then, so freeing the statement loses nothing.
      Close();
      throw;
    }
    return TRUE;
  });
}

// Frees the statement, leaves the database's client list and drops the cached columns and rows.
// Parameters are kept, so the recordset can be opened again with the same values. Calling it twice
// does no harm.
void CRecordset::Close() {
  FreeStatement();
  if (m_bRegistered && m_pDatabase) m_pDatabase->RemoveClient(this);
  m_bRegistered = false;
  m_bOpen = FALSE;
  m_bBOF = m_bEOF = TRUE;
  m_bMaterialized = false;
  m_nPos = -1;
  m_nRead = 0;
  m_fields.clear();
  m_rows.clear();
}

void CRecordset::FreeStatement() {
  if (m_hstmt) SQLFreeHandle(SQL_HANDLE_STMT, m_hstmt);
  m_hstmt = nullptr;
}

BOOL CRecordset::AllocHstmt() {
  if (m_hstmt || !m_pDatabase || !m_pDatabase->IsOpen()) return FALSE;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_pDatabase->m_hdbc, &m_hstmt))) {
    m_hstmt = nullptr;
    return FALSE;
  }
  // Registering lets CDatabase::Close reach this recordset; m_bRegistered makes Close undo it even
  // if the statement has been freed earlier.
  m_pDatabase->AddClient(this);
  m_bRegistered = true;
  return TRUE;
}

void CRecordset::OnSetOptions(HSTMT hstmt) {
  if (DWORD t = m_pDatabase ? m_pDatabase->GetQueryTimeout() : 0)
    SQLSetStmtAttr(hstmt, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(t)), 0);
}

BOOL CRecordset::Check(RETCODE nRetCode) const { return succeeded(nRetCode); }

// Does not return. The statement's diagnostics are used when there is a statement, otherwise those
// of the connection.
void CRecordset::ThrowDBException(RETCODE nRetCode) {
  const bool wide = m_pDatabase && m_pDatabase->UsesWideApi();
  if (m_hstmt) throw guarded([&] { return diagException(nRetCode, SQL_HANDLE_STMT, m_hstmt, wide); });
  throw guarded([&] {
    return diagException(nRetCode, SQL_HANDLE_DBC, m_pDatabase ? m_pDatabase->m_hdbc : nullptr, wide);
  });
}

void CRecordset::AllocAndCacheFieldInfo() {
  guarded([&] {
    m_fields.clear();
    SQLSMALLINT count = 0;
    RETCODE rc = SQLNumResultCols(m_hstmt, &count);
    if (!SQL_SUCCEEDED(rc)) ThrowDBException(rc);
    // A statement without a result set has zero columns. m_fields then stays empty, and MoveNext
    // goes to the end without fetching.
    m_fields.resize(static_cast<size_t>(std::max<SQLSMALLINT>(count, 0)));
    for (SQLSMALLINT i = 0; i < count; ++i) {
      // ODBC numbers columns from 1 while m_fields counts from 0, hence i + 1.
      rc = describeColumn(m_hstmt, m_pDatabase->UsesWideApi(), static_cast<SQLUSMALLINT>(i + 1), m_fields[static_cast<size_t>(i)]);
      if (!SQL_SUCCEEDED(rc)) ThrowDBException(rc);
    }
  });
}

void CRecordset::AllocRowset() {
  m_rows.clear();
  m_nPos = -1;
  m_nRead = 0;
  m_bMaterialized = false;
  m_bOpen = TRUE;
  m_bBOF = FALSE;
  m_bEOF = FALSE;
}

RETCODE CRecordset::CallSQLTables(LPCTSTR lpszCatalog, LPCTSTR lpszSchema, LPCTSTR lpszTable, LPCTSTR lpszType) {
  if (!m_hstmt || !m_pDatabase) return SQL_INVALID_HANDLE;
  return guarded([&]() -> RETCODE {
    LPCTSTR args[4] = {lpszCatalog, lpszSchema, lpszTable, lpszType};
    if (m_pDatabase->UsesWideApi()) {
      std::u16string s[4];
      SQLWCHAR* p[4];
      // The pointer comes from args, not from the converted string, because ODBC treats a null
      // argument as no restriction and an empty string as a value to match. The array s keeps the
      // converted text alive during the call.
      for (int i = 0; i < 4; ++i) s[i] = std::u16string(rt::view(args[i])), p[i] = args[i] ? wptr(s[i]) : nullptr;
      return SQLTablesW(m_hstmt, p[0], SQL_NTS, p[1], SQL_NTS, p[2], SQL_NTS, p[3], SQL_NTS);
    }
    std::string s[4];
    SQLCHAR* p[4];
    for (int i = 0; i < 4; ++i) s[i] = rt::toUtf8(rt::view(args[i])), p[i] = args[i] ? nptr(s[i]) : nullptr;
    return SQLTables(m_hstmt, p[0], SQL_NTS, p[1], SQL_NTS, p[2], SQL_NTS, p[3], SQL_NTS);
  });
}

// Reads the driver's next row into row (its cells' buffers reused); false at the end of the result.
bool CRecordset::FetchRow(RowBuffer& row) {
  RETCODE rc = SQLFetch(m_hstmt);
  if (rc == SQL_NO_DATA) return false;
  if (!SQL_SUCCEEDED(rc)) ThrowDBException(rc);
  // There is one cell per cached column, so an index valid for m_fields is valid for the row as
  // well.
  row.cells.resize(m_fields.size());
  const bool wide = m_pDatabase->UsesWideApi();
  for (size_t i = 0; i < m_fields.size(); ++i) {
    // Binary columns are read as bytes and the others as text; conversion to the type a caller
    // wants waits until GetFieldValue.
    rc = readCell(m_hstmt, static_cast<SQLUSMALLINT>(i + 1), isBinaryType(m_fields[i].m_nSQLType), wide, row.cells[i],
                  m_scratch);
    if (!SQL_SUCCEEDED(rc)) ThrowDBException(rc);
  }
  return true;
}

// Moves one row on. A forward-only recordset fetches into a single buffer; the other types load
// the whole result on the first call and then just change m_nPos. With two rows, Open stands on 0,
// the next calls reach 1 and then the end, and one more throws HY109.
void CRecordset::MoveNext() {
  guarded([&] {
    if (!m_bOpen) throw ownError(u"24000", u"The recordset is not open.");
    if (m_bEOF) throw ownError(u"HY109", u"Attempt to move past the end of the recordset.");
    bool onRow;
    if (m_nOpenType == forwardOnly) {
      // One row buffer, read over from row to row.
      if (m_rows.empty()) m_rows.emplace_back();
      try {
        // A missing statement or a result without columns counts as the end, so no fetch is tried
        // on it.
        onRow = m_hstmt && m_fields.size() && FetchRow(m_rows.front());
      } catch (...) {
        m_rows.clear();  // no half-read row stays current
        throw;
      }
      // For forward-only recordsets m_nRead is both the record count and what tells MoveFirst
      // whether the first row is still current.
      if (onRow) ++m_nRead;
      else m_rows.clear();
    } else {
      if (!m_bMaterialized) {
        // A snapshot: every row now, then the driver's cursor is no longer needed.
        if (m_hstmt && !m_fields.empty()) {
          // A row is added before each fetch, so for two rows a third is added, finds the end and
          // is taken off again below.
          while (FetchRow(m_rows.emplace_back())) {
          }
          m_rows.pop_back();  // the row the end of the result left unread
        }
        // SQL_CLOSE ends the cursor but keeps the statement handle.
        if (m_hstmt) SQLFreeStmt(m_hstmt, SQL_CLOSE);
        m_bMaterialized = true;
      }
      ++m_nPos;
      onRow = m_nPos < static_cast<long>(m_rows.size());
      // At the end m_nPos equals the row count, so that MovePrev steps back onto the last row.
      if (!onRow) m_nPos = static_cast<long>(m_rows.size());
    }
    m_bEOF = !onRow;
    m_bBOF = FALSE;
    // The flags have to be set first: the exchange reads through CurrentRow, which returns null
    // while m_bEOF or m_bBOF is TRUE.
    if (onRow) ExchangeFields();
  });
}

// Steps back in the loaded rows. With two rows, the end is position 2, so one call gives row 1,
// the next row 0, and a third sets m_bBOF with m_nPos at -1; a fourth throws.
void CRecordset::MovePrev() {
  guarded([&] {
    if (!m_bOpen) throw ownError(u"24000", u"The recordset is not open.");
    if (m_nOpenType == forwardOnly) throw ownError(u"HY106", u"The recordset is forward-only.");
    if (m_bBOF) throw ownError(u"HY109", u"Attempt to move before the beginning of the recordset.");
    --m_nPos;
    m_bBOF = m_nPos < 0;
    if (m_bBOF) m_nPos = -1;
    m_bEOF = m_rows.empty();
    if (!m_bBOF) ExchangeFields();
  });
}

// For loaded rows, goes to just before the first row and lets MoveNext do the rest. A forward-only
// recordset cannot go back, so the call is accepted as long as the first row has not been left and
// throws HY106 afterwards.
void CRecordset::MoveFirst() {
  guarded([&] {
    if (!m_bOpen) throw ownError(u"24000", u"The recordset is not open.");
    if (m_nOpenType == forwardOnly) {
      // Still on the first row (or before it): there is nothing to move.
      if (m_nRead > 1 || (m_nRead == 1 && m_bEOF)) throw ownError(u"HY106", u"The recordset is forward-only.");
      if (m_nRead == 0 && !m_bEOF) MoveNext();
      return;
    }
    m_nPos = -1;
    // m_bEOF must be cleared before MoveNext, which refuses to run at the end.
    m_bEOF = m_bBOF = FALSE;
    MoveNext();
    m_bBOF = m_bEOF;
  });
}

// Jumps to the last loaded row, loading the rows first if that has not happened. An empty result
// returns with its flags unchanged.
void CRecordset::MoveLast() {
  guarded([&] {
    if (!m_bOpen) throw ownError(u"24000", u"The recordset is not open.");
    if (m_nOpenType == forwardOnly) throw ownError(u"HY106", u"The recordset is forward-only.");
    if (!m_bMaterialized) MoveFirst();
    if (m_rows.empty()) return;
    m_nPos = static_cast<long>(m_rows.size()) - 1;
    m_bBOF = m_bEOF = FALSE;
    ExchangeFields();
  });
}

// For a forward-only recordset this is the number of rows read so far, not the size of the result;
// the other types report the full count once their rows are loaded.
long CRecordset::GetRecordCount() const {
  if (!m_bOpen) return 0;
  return m_nOpenType == forwardOnly ? m_nRead : static_cast<long>(m_rows.size());
}

short CRecordset::GetODBCFieldCount() const { return static_cast<short>(m_fields.size()); }

void CRecordset::GetODBCFieldInfo(int nIndex, CODBCFieldInfo& fieldinfo) const {
  guarded([&] {
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_fields.size())
      throw ownError(u"07009", u"Column index out of range.");
    fieldinfo = m_fields[static_cast<size_t>(nIndex)];
  });
}

void CRecordset::GetODBCFieldInfo(LPCTSTR lpszName, CODBCFieldInfo& fieldinfo) const {
  GetODBCFieldInfo(ColumnIndex(lpszName), fieldinfo);
}

// Ignores case, and the leftmost column wins when names repeat, as in a join that selects two id
// columns. A null or unknown name gives -1, which ColumnIndex turns into an exception.
short CRecordset::GetFieldIndexByName(LPCTSTR lpszName) const {
  for (size_t i = 0; lpszName && i < m_fields.size(); ++i)
    if (rt_wcsicmp(m_fields[i].m_strName, lpszName) == 0) return static_cast<short>(i);
  return -1;
}

int CRecordset::ColumnIndex(LPCTSTR lpszName) const {
  int i = GetFieldIndexByName(lpszName);
  if (i < 0) throw guarded([&] { return ownError(u"42S22", CString(u"Column not found: ") + lpszName); });
  return i;
}

// Null when the recordset is closed or stands before the first or behind the last row. In
// forward-only mode the next move overwrites the same buffer, so the pointer must not be kept
// across a move.
const RowBuffer* CRecordset::CurrentRow() const {
  if (!m_bOpen || m_bEOF || m_bBOF) return nullptr;
  if (m_nOpenType == forwardOnly) return m_rows.empty() ? nullptr : &m_rows.front();
  return m_nPos >= 0 && m_nPos < static_cast<long>(m_rows.size()) ? &m_rows[static_cast<size_t>(m_nPos)] : nullptr;
}

void CRecordset::GetFieldValue(int nIndex, CDBVariant& varValue, short nFieldType) {
  guarded([&] {
    const RowBuffer* row = CurrentRow();
    if (!row) throw ownError(u"24000", u"The recordset has no current row.");
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= row->cells.size())
      throw ownError(u"07009", u"Column index out of range.");
    const Cell& cell = row->cells[static_cast<size_t>(nIndex)];
    // By default the column's SQL type picks the variant type, and a value that does not convert
    // is delivered as a string. With an explicit C type there is no such fallback: an unknown type
    // throws HY003 and a failed conversion 22018.
    if (nFieldType == DEFAULT_FIELD_TYPE) {
      DWORD vt = lookupVariantType(kSqlTypes, m_fields[static_cast<size_t>(nIndex)].m_nSQLType, DBVT_STRING);
      if (!cellToVariant(cell, vt, varValue)) cellToVariant(cell, DBVT_STRING, varValue);
      return;
    }
    DWORD vt = lookupVariantType(kCTypes, nFieldType, DBVT_NULL);
    if (vt == DBVT_NULL) throw ownError(u"HY003", u"The field type is not supported.");
    if (!cellToVariant(cell, vt, varValue))
      throw ownError(u"22018", u"The value cannot be converted to the requested type.");
  });
}

void CRecordset::GetFieldValue(LPCTSTR lpszName, CDBVariant& varValue, short nFieldType) {
  GetFieldValue(ColumnIndex(lpszName), varValue, nFieldType);
}

void CRecordset::GetFieldValue(int nIndex, CString& strValue) {
  guarded([&] {
    const RowBuffer* row = CurrentRow();
    if (!row) throw ownError(u"24000", u"The recordset has no current row.");
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= row->cells.size())
      throw ownError(u"07009", u"Column index out of range.");
    const Cell& cell = row->cells[static_cast<size_t>(nIndex)];
    // A cell that is neither text nor binary gives an empty string, so a null value looks like
    // empty text here; use the variant form to tell them apart.
    strValue = cell.kind == Cell::Text ? CString(cell.text) : cell.kind == Cell::Binary ? CString(hexOf(cell.bytes)) : CString();
  });
}

void CRecordset::GetFieldValue(LPCTSTR lpszName, CString& strValue) { GetFieldValue(ColumnIndex(lpszName), strValue); }

// Gives the text without copying it or throwing. Null stands for no current row, a bad index, or a
// cell that is not text. The pointer refers to the row buffer and ends with the next forward-only
// move or Close.
const char16_t* CRecordset::GetFieldText(int nIndex) const {
  const RowBuffer* row = CurrentRow();
  if (!row || nIndex < 0 || static_cast<size_t>(nIndex) >= row->cells.size()) return nullptr;
  const Cell& cell = row->cells[static_cast<size_t>(nIndex)];
  return cell.kind == Cell::Text ? cell.text.c_str() : nullptr;
}

void CRecordset::ExchangeFields() {
  if (m_nFields == 0) return;
  // A new exchange object is made for each row, because RFX_Text advances the column index kept in
  // it.
  CFieldExchange fx(this);
  DoFieldExchange(&fx);
}

// May be called before Open, which is where the values are bound. m_nParams follows the highest
// number set, not the number of calls.
void CRecordset::SetParam(int nIndex, const CDBVariant& value, SWORD nSQLType, SQLULEN nColumnSize, SWORD nDecimalDigits) {
  guarded([&] {
    if (!m_params) m_params = std::make_unique<ParamSet>();
    m_params->Set(nIndex, value, nSQLType, nColumnSize, nDecimalDigits);
    m_nParams = static_cast<UINT>(m_params->Count());
  });
}

void CRecordset::ClearParams() {
  m_params.reset();
  m_nParams = 0;
}

// --- CDBStatement -----------------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CDBStatement, CObject)

CDBStatement::CDBStatement(CDatabase* pDatabase) : m_pDatabase(pDatabase) {}

CDBStatement::~CDBStatement() { Close(); }

// Drops any earlier statement and prepares a new one. Parameter values survive, since Close does
// not touch m_params, and they are bound afresh at the next Execute.
void CDBStatement::Prepare(LPCTSTR lpszSQL) {
  guarded([&] {
    Close();
    if (!m_pDatabase || !m_pDatabase->IsOpen()) throw ownError(u"08003", u"The database is not open.");
    RETCODE rc = SQLAllocHandle(SQL_HANDLE_STMT, m_pDatabase->m_hdbc, &m_hstmt);
    if (!SQL_SUCCEEDED(rc)) {
      m_hstmt = nullptr;
      throw diagException(rc, SQL_HANDLE_DBC, m_pDatabase->m_hdbc, m_pDatabase->UsesWideApi());
    }
    m_pDatabase->AddClient(this);
    if (DWORD t = m_pDatabase->GetQueryTimeout())
      SQLSetStmtAttr(m_hstmt, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(t)), 0);
    rc = prepare(m_hstmt, m_pDatabase->UsesWideApi(), rt::view(lpszSQL));
    if (!SQL_SUCCEEDED(rc)) {
      // The exception is built before Close, which frees the handle that holds the diagnostics.
      CDBException e = diagException(rc, SQL_HANDLE_STMT, m_hstmt, m_pDatabase->UsesWideApi());
      Close();
      throw e;
    }
  });
}

void CDBStatement::SetParam(int nIndex, const CDBVariant& value, SWORD nSQLType, SQLULEN nColumnSize,
                            SWORD nDecimalDigits) {
  guarded([&] {
    if (!m_params) m_params = std::make_unique<ParamSet>();
    m_params->Set(nIndex, value, nSQLType, nColumnSize, nDecimalDigits);
  });
}

void CDBStatement::SetTextParam(int nIndex, LPCTSTR lpszText, SWORD nSQLType, SQLULEN nColumnSize, SWORD nDecimalDigits) {
  guarded([&] {
    if (!m_params) m_params = std::make_unique<ParamSet>();
    // The text is encoded at once for the API the database uses now, so set text parameters while
    // the database is open. The caller's buffer is not needed after this call.
    const bool wide = m_pDatabase && m_pDatabase->UsesWideApi();
    m_params->SetText(nIndex, lpszText, nSQLType, nColumnSize, nDecimalDigits, wide);
  });
}

// Unlike CRecordset::ClearParams, the set itself stays, so a statement that is run repeatedly
// reuses its slots and buffers.
void CDBStatement::ClearParams() {
  if (m_params) m_params->Clear();
}

// Runs the prepared statement with the current parameters and returns the affected row count: 0
// when the driver reports SQL_NO_DATA, -1 when it cannot tell.
SQLLEN CDBStatement::Execute() {
  return guarded([&]() -> SQLLEN {
    if (!m_hstmt) throw ownError(u"HY010", u"No statement has been prepared.");
    const bool wide = m_pDatabase->UsesWideApi();
    // Closes a cursor left by the last run; ODBC refuses to execute a statement again while one is
    // open.
    SQLFreeStmt(m_hstmt, SQL_CLOSE);
    // The parameters bound for the last execution stay bound unless fewer are set now (a
    // parameter left over from then must not stand in for one not set).
    const size_t count = m_params ? m_params->Count() : 0;
    // If three parameters were bound and two are set now, kept is false and the bindings are
    // reset; otherwise the third marker would quietly reuse its old value.
    const bool kept = m_paramsBound && count >= m_boundCount;
    if (!kept) SQLFreeStmt(m_hstmt, SQL_RESET_PARAMS);
    // Cleared while binding, so that an exception from Bind makes the next Execute reset and bind
    // from the beginning.
    m_paramsBound = false;
    if (m_params) m_params->Bind(m_hstmt, wide, kept);
    m_paramsBound = true;
    m_boundCount = count;
    RETCODE rc = execute(m_hstmt);
    if (!succeeded(rc)) throw diagException(rc, SQL_HANDLE_STMT, m_hstmt, wide);
    SQLLEN rows = -1;
    if (rc == SQL_NO_DATA)
      rows = 0;
    else if (!SQL_SUCCEEDED(SQLRowCount(m_hstmt, &rows)))
      rows = -1;
    return rows;
  });
}

void CDBStatement::Close() {
  // A new handle holds no bindings. With these left set, the next Execute could pass kept as true
  // and Bind would skip parameters the new statement has not received.
  m_paramsBound = false;
  m_boundCount = 0;
  if (m_hstmt) {
    SQLFreeHandle(SQL_HANDLE_STMT, m_hstmt);
    m_hstmt = nullptr;
    if (m_pDatabase) m_pDatabase->RemoveClient(this);
  }
}
