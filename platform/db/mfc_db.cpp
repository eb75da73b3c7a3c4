// mfc_db: the database classes over unixODBC. See mfc_db.h for the states and the text rules.
//
// Relies on the driver manager for every call (one process-wide environment handle, ODBC 3),
// on rt_convert for UTF-8 and locale text, and on the dynamic loader to tell whether the
// connected driver exports the wide entry points.
#include "platform/db/mfc_db.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <new>
#include <type_traits>

#include "platform/rt_convert.h"
#include "platform/rt_string.h"

namespace qvdb_detail {

// One column value of a buffered row.
struct Cell {
  enum Kind : uint8_t { Null, Text, Binary };
  Kind kind = Null;
  std::u16string text;
  std::vector<BYTE> bytes;
};

struct RowBuffer {
  std::vector<Cell> cells;
};

// Parameter values and the buffers they are bound from during one execution.
class ParamSet {
 public:
  struct Param {
    bool set = false;
    CDBVariant value;
    SWORD sqlType = 0;
    SQLULEN size = 0;
    SWORD digits = 0;
  };
  void Set(int index, const CDBVariant& value, SWORD sqlType, SQLULEN size, SWORD digits);
  bool Empty() const { return m_params.empty(); }
  size_t Count() const { return m_params.size(); }
  // Binds every parameter to the statement; throws CDBException for a missing one or a refusal.
  void Bind(SQLHSTMT h, bool wide);

 private:
  struct Bound {
    std::string narrow;
    std::u16string wide;
    std::vector<BYTE> bytes;
    TIMESTAMP_STRUCT ts{};
    DATE_STRUCT date{};
    TIME_STRUCT time{};
    int64_t scalar = 0;  // storage for the numeric C types (reinterpreted per type)
    SQLLEN ind = 0;
  };
  std::vector<Param> m_params;
  std::vector<Bound> m_bound;
};

}  // namespace qvdb_detail

using qvdb_detail::Cell;
using qvdb_detail::ParamSet;
using qvdb_detail::RowBuffer;

namespace {

// --- errors -------------------------------------------------------------------------------------
// Memory exhaustion inside the classes surfaces as the framework's memory exception.
template <class F>
auto guarded(F&& f) -> decltype(f()) {
  try {
    return f();
  } catch (const std::bad_alloc&) {
    throw CMemoryException();
  }
}

const char16_t kOwnOrigin[] = u"[Quorvex][Database classes]";

// A refusal of the classes themselves.
CDBException ownError(const char16_t* state, const CString& text) {
  CString sno = CString(u"State:") + state + u",Native:0,Origin:" + kOwnOrigin + u"\n";
  return CDBException(SQL_ERROR, text, sno, CString(state), 0);
}

bool succeeded(RETCODE rc) {
  return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO || rc == SQL_NO_DATA;
}

std::u16string fromNarrow(const SQLCHAR* s, size_t n) {
  return rt::fromUtf8(std::string_view(reinterpret_cast<const char*>(s), n));
}

// Splits "[vendor][component]text" into its bracketed origin and the text.
void splitOrigin(const std::u16string& message, std::u16string& origin, std::u16string& text) {
  size_t p = 0;
  while (p < message.size() && message[p] == u'[') {
    size_t close = message.find(u']', p);
    if (close == std::u16string::npos) break;
    p = close + 1;
  }
  origin = message.substr(0, p);
  text = message.substr(p);
}

std::u16string fromApi(const SQLWCHAR* s, size_t n) { return std::u16string(reinterpret_cast<const char16_t*>(s), n); }
std::u16string fromApi(const SQLCHAR* s, size_t n) { return fromNarrow(s, n); }

// One diagnostic record through the W API (Ch = SQLWCHAR) or the narrow API with UTF-8.
template <class Ch>
RETCODE diagRecord(SQLSMALLINT type, SQLHANDLE h, SQLSMALLINT rec, std::u16string& state, SQLINTEGER& native,
                   std::u16string& message) {
  Ch st[6] = {};
  std::vector<Ch> msg(1024);
  SQLSMALLINT len = 0;
  auto get = [&] {
    if constexpr (std::is_same_v<Ch, SQLWCHAR>)
      return SQLGetDiagRecW(type, h, rec, st, &native, msg.data(), static_cast<SQLSMALLINT>(msg.size()), &len);
    else
      return SQLGetDiagRec(type, h, rec, st, &native, msg.data(), static_cast<SQLSMALLINT>(msg.size()), &len);
  };
  RETCODE rc = get();
  if (rc == SQL_SUCCESS_WITH_INFO && static_cast<size_t>(len) >= msg.size()) {
    msg.resize(static_cast<size_t>(len) + 1);
    rc = get();
  }
  if (!SQL_SUCCEEDED(rc)) return rc;
  size_t stLen = 0;
  while (stLen < 5 && st[stLen]) ++stLen;
  state = fromApi(st, stLen);
  message = fromApi(msg.data(), std::min<size_t>(static_cast<size_t>(std::max<SQLSMALLINT>(len, 0)), msg.size() - 1));
  return rc;
}

// The diagnostics of a handle as an exception with the call's return code.
CDBException diagException(RETCODE rc, SQLSMALLINT type, SQLHANDLE h, bool wide) {
  CString error, sno, firstState;
  LONG firstNative = 0;
  for (SQLSMALLINT rec = 1; h && rec <= 32; ++rec) {
    std::u16string state, message;
    SQLINTEGER native = 0;
    RETCODE drc = wide ? diagRecord<SQLWCHAR>(type, h, rec, state, native, message)
                       : diagRecord<SQLCHAR>(type, h, rec, state, native, message);
    if (!SQL_SUCCEEDED(drc)) break;
    std::u16string origin, text;
    splitOrigin(message, origin, text);
    if (rec == 1) {
      firstState = CString(state);
      firstNative = native;
    } else {
      error += u"\n";
    }
    error += CString(text);
    sno += CString(u"State:") + CString(state) + u",Native:" + CString(rt::fromUtf8(std::to_string(native))) +
           u",Origin:" + CString(origin) + u"\n";
  }
  if (error.IsEmpty() && sno.IsEmpty())
    error = CString(rt::fromUtf8("The ODBC call failed (return code " + std::to_string(rc) + ")."));
  return CDBException(rc, error, sno, firstState, firstNative);
}

// --- the environment ------------------------------------------------------------------------------
// One ODBC 3 environment for the life of the process.
SQLHENV environment() {
  static SQLHENV env = [] {
    SQLHENV h = nullptr;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h))) return SQLHENV(nullptr);
    SQLSetEnvAttr(h, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    return h;
  }();
  return env;
}

// --- which text API a driver gets ---------------------------------------------------------------
// The driver manager converts W calls for a driver without W entry points through the process
// locale; a driver that has them gets UTF-16 as it is. The connected driver is found among the
// loaded objects by the file name it reports (SQL_DRIVER_NAME, which may lack a "lib" prefix).
struct FindDriver {
  std::string name;
  std::string path;
};

int findDriverObject(struct dl_phdr_info* info, size_t, void* data) {
  auto* find = static_cast<FindDriver*>(data);
  std::string_view path = info->dlpi_name ? info->dlpi_name : "";
  std::string_view base = path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1);
  if (!find->name.empty() && base.size() >= find->name.size() &&
      base.substr(base.size() - find->name.size()) == find->name) {
    find->path = std::string(path);
    return 1;
  }
  return 0;
}

bool driverExportsWide(const std::string& driverFile) {
  FindDriver find{driverFile, {}};
  dl_iterate_phdr(findDriverObject, &find);
  if (find.path.empty()) return true;
  void* h = dlopen(find.path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (!h) return true;
  bool own = false;
  // The symbol must be the driver's own, not one found in a library it depends on.
  if (void* sym = dlsym(h, "SQLExecDirectW")) {
    Dl_info di{};
    own = dladdr(sym, &di) && di.dli_fname && find.path == di.dli_fname;
  }
  dlclose(h);
  return own;
}

// --- text API ----------------------------------------------------------------------------------
SQLWCHAR* wptr(const std::u16string& s) {
  return reinterpret_cast<SQLWCHAR*>(const_cast<char16_t*>(s.c_str()));
}

SQLCHAR* nptr(const std::string& s) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s.c_str())); }

RETCODE execDirect(SQLHSTMT h, bool wide, std::u16string_view sql) {
  RETCODE rc;
  if (wide) {
    std::u16string s(sql);
    do rc = SQLExecDirectW(h, wptr(s), static_cast<SQLINTEGER>(s.size()));
    while (rc == SQL_STILL_EXECUTING);
  } else {
    std::string s = rt::toUtf8(sql);
    do rc = SQLExecDirect(h, nptr(s), static_cast<SQLINTEGER>(s.size()));
    while (rc == SQL_STILL_EXECUTING);
  }
  return rc;
}

RETCODE prepare(SQLHSTMT h, bool wide, std::u16string_view sql) {
  if (wide) {
    std::u16string s(sql);
    return SQLPrepareW(h, wptr(s), static_cast<SQLINTEGER>(s.size()));
  }
  std::string s = rt::toUtf8(sql);
  return SQLPrepare(h, nptr(s), static_cast<SQLINTEGER>(s.size()));
}

RETCODE execute(SQLHSTMT h) {
  RETCODE rc;
  do rc = SQLExecute(h);
  while (rc == SQL_STILL_EXECUTING);
  return rc;
}

RETCODE describeColumn(SQLHSTMT h, bool wide, SQLUSMALLINT col, CODBCFieldInfo& info) {
  SQLSMALLINT nameLen = 0, type = 0, digits = 0, nullable = 0;
  SQLULEN size = 0;
  RETCODE rc;
  for (size_t cap = 256;; cap = static_cast<size_t>(nameLen) + 1) {
    if (wide) {
      std::vector<SQLWCHAR> name(cap);
      rc = SQLDescribeColW(h, col, name.data(), static_cast<SQLSMALLINT>(cap), &nameLen, &type, &size, &digits, &nullable);
      if (SQL_SUCCEEDED(rc) && static_cast<size_t>(nameLen) < cap)
        info.m_strName = CString(reinterpret_cast<const char16_t*>(name.data()), nameLen);
    } else {
      std::vector<SQLCHAR> name(cap);
      rc = SQLDescribeCol(h, col, name.data(), static_cast<SQLSMALLINT>(cap), &nameLen, &type, &size, &digits, &nullable);
      if (SQL_SUCCEEDED(rc) && static_cast<size_t>(nameLen) < cap)
        info.m_strName = CString(fromNarrow(name.data(), static_cast<size_t>(nameLen)));
    }
    if (!SQL_SUCCEEDED(rc) || static_cast<size_t>(nameLen) < cap) break;
  }
  info.m_nSQLType = type;
  info.m_nPrecision = static_cast<UDWORD>(std::min<SQLULEN>(size, UINT32_MAX));
  info.m_nScale = digits;
  info.m_nNullability = nullable;
  return rc;
}

bool isBinaryType(SWORD sqlType) {
  return sqlType == SQL_BINARY || sqlType == SQL_VARBINARY || sqlType == SQL_LONGVARBINARY;
}

// Reads one column of the fetched row whole, in pieces as long as the driver needs.
RETCODE readCell(SQLHSTMT h, SQLUSMALLINT col, bool binary, bool wide, Cell& cell) {
  const SQLSMALLINT ctype = binary ? SQL_C_BINARY : wide ? SQL_C_WCHAR : SQL_C_CHAR;
  const size_t term = binary ? 0 : wide ? 2 : 1;
  std::string raw;
  std::vector<char> buf(256);
  cell.kind = binary ? Cell::Binary : Cell::Text;
  for (bool first = true;; first = false) {
    SQLLEN ind = 0;
    RETCODE rc = SQLGetData(h, col, ctype, buf.data(), static_cast<SQLLEN>(buf.size()), &ind);
    if (rc == SQL_NO_DATA) break;  // the rest was read (or, first time, nothing to read)
    if (!SQL_SUCCEEDED(rc)) return rc;
    if (ind == SQL_NULL_DATA) {
      if (first) cell.kind = Cell::Null;
      break;
    }
    const size_t room = buf.size() - term;
    const bool more = rc == SQL_SUCCESS_WITH_INFO && (ind == SQL_NO_TOTAL || static_cast<size_t>(ind) > room);
    raw.append(buf.data(), more ? room : static_cast<size_t>(ind));
    if (!more) break;
    size_t want = ind == SQL_NO_TOTAL ? buf.size() * 2 : static_cast<size_t>(ind) - room + term;
    buf.assign((std::max(want, buf.size()) + 1) & ~size_t(1), '\0');  // even, for UTF-16 units
  }
  if (binary) {
    cell.bytes.assign(raw.begin(), raw.end());
  } else if (wide) {
    cell.text.resize(raw.size() / 2);
    std::memcpy(cell.text.data(), raw.data(), cell.text.size() * 2);
  } else {
    cell.text = rt::fromUtf8(raw);
  }
  return SQL_SUCCESS;
}

// --- value conversions ------------------------------------------------------------------------------
// A type code (SQL or C) and the variant type it stands for.
struct TypeMap {
  short code;
  DWORD vt;
};

template <size_t N>
DWORD lookupVariantType(const TypeMap (&table)[N], short code, DWORD fallback) {
  for (const TypeMap& t : table)
    if (t.code == code) return t.vt;
  return fallback;
}

// The variant type a column's SQL type reads as by default. The first code of each variant
// type is also the SQL type a parameter of that type is bound as.
const TypeMap kSqlTypes[] = {
    {SQL_BIT, DBVT_BOOL},          {SQL_TINYINT, DBVT_UCHAR},     {SQL_SMALLINT, DBVT_SHORT},
    {SQL_INTEGER, DBVT_LONG},      {SQL_BIGINT, DBVT_BIGINT},     {SQL_REAL, DBVT_SINGLE},
    {SQL_DOUBLE, DBVT_DOUBLE},     {SQL_FLOAT, DBVT_DOUBLE},      {SQL_TYPE_TIMESTAMP, DBVT_DATE},
    {SQL_TYPE_DATE, DBVT_DATE},    {SQL_TYPE_TIME, DBVT_DATE},    {SQL_DATE, DBVT_DATE},
    {SQL_TIME, DBVT_DATE},         {SQL_TIMESTAMP, DBVT_DATE},    {SQL_VARBINARY, DBVT_BINARY},
    {SQL_BINARY, DBVT_BINARY},     {SQL_LONGVARBINARY, DBVT_BINARY},
};

// The variant type a requested C type gives. The first code of each variant type is also the C
// type a parameter of that type is bound from.
const TypeMap kCTypes[] = {
    {SQL_C_BIT, DBVT_BOOL},            {SQL_C_UTINYINT, DBVT_UCHAR},  {SQL_C_TINYINT, DBVT_UCHAR},
    {SQL_C_STINYINT, DBVT_UCHAR},      {SQL_C_SSHORT, DBVT_SHORT},    {SQL_C_SHORT, DBVT_SHORT},
    {SQL_C_SLONG, DBVT_LONG},          {SQL_C_LONG, DBVT_LONG},       {SQL_C_SBIGINT, DBVT_BIGINT},
    {SQL_C_FLOAT, DBVT_SINGLE},        {SQL_C_DOUBLE, DBVT_DOUBLE},   {SQL_C_TYPE_TIMESTAMP, DBVT_DATE},
    {SQL_C_TYPE_DATE, DBVT_DATE},      {SQL_C_TYPE_TIME, DBVT_DATE},  {SQL_C_DATE, DBVT_DATE},
    {SQL_C_TIME, DBVT_DATE},           {SQL_C_TIMESTAMP, DBVT_DATE},  {SQL_C_CHAR, DBVT_ASTRING},
    {SQL_C_WCHAR, DBVT_STRING},        {SQL_C_BINARY, DBVT_BINARY},
};

// The first code of a table that stands for the variant type; 0 when none does.
template <size_t N>
short codeOfVariantType(const TypeMap (&table)[N], DWORD vt) {
  for (const TypeMap& t : table)
    if (t.vt == vt) return t.code;
  return 0;
}

// ASCII text with the surrounding blanks removed; empty when it holds anything else.
std::string asciiTrimmed(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) {
    if (c > 0x7F) return {};
    out += static_cast<char>(c);
  }
  size_t b = out.find_first_not_of(" \t\r\n"), e = out.find_last_not_of(" \t\r\n");
  return b == std::string::npos ? std::string() : out.substr(b, e - b + 1);
}

bool parseInteger(const std::u16string& text, int64_t lo, int64_t hi, int64_t& out) {
  std::string s = asciiTrimmed(text);
  if (s.empty()) return false;
  const char* b = s.data() + (s[0] == '+' ? 1 : 0);
  const char* e = s.data() + s.size();
  auto r = std::from_chars(b, e, out);
  if (r.ec != std::errc() || r.ptr != e) {
    // An integral real ("12.0"), as dynamically typed columns may hold.
    double d = 0;
    auto rd = std::from_chars(b, e, d);
    if (rd.ec != std::errc() || rd.ptr != e || d != static_cast<double>(static_cast<int64_t>(d))) return false;
    out = static_cast<int64_t>(d);
  }
  return out >= lo && out <= hi;
}

bool parseReal(const std::u16string& text, double& out) {
  std::string s = asciiTrimmed(text);
  if (s.empty()) return false;
  const char* b = s.data() + (s[0] == '+' ? 1 : 0);
  auto r = std::from_chars(b, s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool parseBool(const std::u16string& text, bool& out) {
  std::string s = asciiTrimmed(text);
  for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  static const struct {
    const char* text;
    bool value;
  } kWords[] = {{"t", true}, {"true", true}, {"y", true}, {"yes", true},
                {"f", false}, {"false", false}, {"n", false}, {"no", false}};
  for (const auto& w : kWords)
    if (s == w.text) return out = w.value, true;
  double d = 0;
  if (!parseReal(text, d)) return false;
  out = d != 0;
  return true;
}

// "YYYY-MM-DD", "HH:MM:SS" or "YYYY-MM-DD HH:MM:SS[.fraction]" (a 'T' may stand for the blank).
bool parseTimestamp(const std::u16string& text, TIMESTAMP_STRUCT& ts) {
  std::string s = asciiTrimmed(text);
  ts = TIMESTAMP_STRUCT{};
  auto num = [&](size_t& p, size_t digits, unsigned& v) {
    if (p + digits > s.size()) return false;
    v = 0;
    for (size_t i = 0; i < digits; ++i) {
      char c = s[p + i];
      if (c < '0' || c > '9') return false;
      v = v * 10 + static_cast<unsigned>(c - '0');
    }
    p += digits;
    return true;
  };
  auto sep = [&](size_t& p, char c) { return p < s.size() && s[p] == c ? (++p, true) : false; };
  size_t p = 0;
  unsigned y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
  bool hasDate = s.size() >= 10 && s[4] == '-';
  if (hasDate) {
    if (!num(p, 4, y) || !sep(p, '-') || !num(p, 2, mo) || !sep(p, '-') || !num(p, 2, d)) return false;
    ts.year = static_cast<SQLSMALLINT>(y);
    ts.month = static_cast<SQLUSMALLINT>(mo);
    ts.day = static_cast<SQLUSMALLINT>(d);
    if (p == s.size()) return mo >= 1 && mo <= 12 && d >= 1 && d <= 31;
    if (s[p] != ' ' && s[p] != 'T') return false;
    ++p;
  }
  if (!num(p, 2, h) || !sep(p, ':') || !num(p, 2, mi) || !sep(p, ':') || !num(p, 2, sec)) return false;
  unsigned long frac = 0;
  if (sep(p, '.')) {
    int digits = 0;
    while (p < s.size() && s[p] >= '0' && s[p] <= '9') {
      if (digits < 9) frac = frac * 10 + static_cast<unsigned long>(s[p] - '0'), ++digits;
      ++p;
    }
    while (digits++ < 9) frac *= 10;
  }
  if (p != s.size() || h > 23 || mi > 59 || sec > 61) return false;
  if (hasDate && (mo < 1 || mo > 12 || d < 1 || d > 31)) return false;
  ts.hour = static_cast<SQLUSMALLINT>(h);
  ts.minute = static_cast<SQLUSMALLINT>(mi);
  ts.second = static_cast<SQLUSMALLINT>(sec);
  ts.fraction = static_cast<SQLUINTEGER>(frac);
  return true;
}

std::u16string hexOf(const std::vector<BYTE>& bytes) {
  static const char16_t kHex[] = u"0123456789ABCDEF";
  std::u16string out;
  out.reserve(bytes.size() * 2);
  for (BYTE b : bytes) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

std::u16string fromLocale(const std::string& s) {
  size_t need = rt_mbstowcs(nullptr, s.c_str(), 0);
  if (need == static_cast<size_t>(-1)) return rt::fromUtf8(s);
  std::u16string out(need, u'\0');
  rt_mbstowcs(out.data(), s.c_str(), need);
  return out;
}

// Converts a buffered value into a variant of type vt; false when the text does not read as it.
bool cellToVariant(const Cell& cell, DWORD vt, CDBVariant& v) {
  if (cell.kind == Cell::Null) return v.SetNull(), true;
  if (vt == DBVT_BINARY) {
    if (cell.kind == Cell::Binary) return v.SetBinary(cell.bytes.data(), cell.bytes.size()), true;
    std::string u = rt::toUtf8(cell.text);
    return v.SetBinary(u.data(), u.size()), true;
  }
  const std::u16string text = cell.kind == Cell::Binary ? hexOf(cell.bytes) : cell.text;
  if (vt == DBVT_STRING) return v.SetString(text), true;
  if (vt == DBVT_ASTRING) return v.SetStringA(rt::toLocale(text)), true;
  if (cell.kind == Cell::Binary) return false;
  int64_t i = 0;
  double d = 0;
  bool b = false;
  TIMESTAMP_STRUCT ts{};
  switch (vt) {
    case DBVT_BOOL:
      return parseBool(text, b) && (v.SetBool(b), true);
    case DBVT_UCHAR:
      if (!parseInteger(text, 0, 255, i)) return false;
      v.Clear();
      v.m_dwType = DBVT_UCHAR;
      v.m_chVal = static_cast<unsigned char>(i);
      return true;
    case DBVT_SHORT:
      return parseInteger(text, INT16_MIN, INT16_MAX, i) && (v.SetShort(static_cast<short>(i)), true);
    case DBVT_LONG:
      return parseInteger(text, INT32_MIN, INT32_MAX, i) && (v.SetLong(static_cast<LONG>(i)), true);
    case DBVT_BIGINT:
      return parseInteger(text, INT64_MIN, INT64_MAX, i) && (v.SetBigInt(i), true);
    case DBVT_SINGLE:
      return parseReal(text, d) && (v.SetSingle(static_cast<float>(d)), true);
    case DBVT_DOUBLE:
      return parseReal(text, d) && (v.SetDouble(d), true);
    case DBVT_DATE:
      return parseTimestamp(text, ts) && (v.SetDate(ts), true);
    default:
      return false;
  }
}

}  // namespace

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

CDBVariant& CDBVariant::operator=(CDBVariant&& other) noexcept {
  if (this == &other) return *this;
  Clear();
  m_dwType = other.m_dwType;
  m_llVal = other.m_llVal;  // moves the pointer members as well
  other.m_dwType = DBVT_NULL;
  other.m_llVal = 0;
  return *this;
}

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

void CDBVariant::SetBool(bool v) { Clear(); m_dwType = DBVT_BOOL; m_boolVal = v ? TRUE : FALSE; }
void CDBVariant::SetShort(short v) { Clear(); m_dwType = DBVT_SHORT; m_iVal = v; }
void CDBVariant::SetLong(LONG v) { Clear(); m_dwType = DBVT_LONG; m_lVal = v; }
void CDBVariant::SetBigInt(int64_t v) { Clear(); m_dwType = DBVT_BIGINT; m_llVal = v; }
void CDBVariant::SetSingle(float v) { Clear(); m_dwType = DBVT_SINGLE; m_fltVal = v; }
void CDBVariant::SetDouble(double v) { Clear(); m_dwType = DBVT_DOUBLE; m_dblVal = v; }

void CDBVariant::SetDate(const TIMESTAMP_STRUCT& v) {
  auto* p = new TIMESTAMP_STRUCT(v);
  Clear();
  m_dwType = DBVT_DATE;
  m_pdate = p;
}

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
  if (size) p->m_data.assign(b, b + size);
  Clear();
  m_dwType = DBVT_BINARY;
  m_pbinary = p;
}

// --- parameters -----------------------------------------------------------------------------------
namespace {
// Column size and decimal digits the date and time SQL types need.
void dateTimeSize(SQLSMALLINT sqlType, SQLULEN& size, SQLSMALLINT& digits) {
  switch (sqlType) {
    case SQL_TYPE_DATE: case SQL_DATE: size = 10; digits = 0; break;
    case SQL_TYPE_TIME: case SQL_TIME: size = 8; digits = 0; break;
    case SQL_TYPE_TIMESTAMP: case SQL_TIMESTAMP: size = 26; digits = 6; break;
    default: break;
  }
}
}  // namespace

void ParamSet::Set(int index, const CDBVariant& value, SWORD sqlType, SQLULEN size, SWORD digits) {
  if (index < 1 || index > 32767) throw ownError(u"07009", u"Invalid parameter number.");
  if (m_params.size() < static_cast<size_t>(index)) m_params.resize(static_cast<size_t>(index));
  Param& p = m_params[static_cast<size_t>(index) - 1];
  p.set = true;
  p.value = value;
  p.sqlType = sqlType;
  p.size = size;
  p.digits = digits;
}

void ParamSet::Bind(SQLHSTMT h, bool wide) {
  m_bound.assign(m_params.size(), Bound{});
  for (size_t i = 0; i < m_params.size(); ++i) {
    const Param& p = m_params[i];
    Bound& b = m_bound[i];
    if (!p.set)
      throw ownError(u"07002", CString(rt::fromUtf8("Parameter " + std::to_string(i + 1) + " has no value.")));
    const CDBVariant& v = p.value;
    SQLSMALLINT cType = 0, sqlType = p.sqlType, digits = p.digits;
    SQLULEN size = p.size;
    SQLPOINTER data = nullptr;
    SQLLEN bufLen = 0;
    if (v.m_dwType == DBVT_STRING || v.m_dwType == DBVT_ASTRING || v.m_dwType == DBVT_NULL) {
      std::u16string text = v.m_dwType == DBVT_STRING ? v.m_pstring->str()
                          : v.m_dwType == DBVT_ASTRING ? fromLocale(*v.m_pstringA) : std::u16string();
      if (wide) {
        b.wide = std::move(text);
        cType = SQL_C_WCHAR;
        data = b.wide.data();
        bufLen = static_cast<SQLLEN>(b.wide.size() * 2);
      } else {
        b.narrow = rt::toUtf8(text);
        cType = SQL_C_CHAR;
        data = b.narrow.data();
        bufLen = static_cast<SQLLEN>(b.narrow.size());
      }
      if (!sqlType) sqlType = wide ? SQL_WVARCHAR : SQL_VARCHAR;
      b.ind = v.m_dwType == DBVT_NULL ? SQL_NULL_DATA : bufLen;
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
    if (!p.size) dateTimeSize(sqlType, size, digits);
    RETCODE rc = SQLBindParameter(h, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, cType, sqlType, size,
                                  digits, data, bufLen, &b.ind);
    if (!SQL_SUCCEEDED(rc)) throw diagException(rc, SQL_HANDLE_STMT, h, wide);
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

BOOL CDatabase::OpenEx(LPCTSTR lpszConnectString, DWORD dwOptions) {
  return guarded([&]() -> BOOL {
    if (IsOpen()) throw ownError(u"08002", u"The database is already open.");
    // No data-source dialog exists here: asking for one is the user cancelling it.
    if (dwOptions & forceOdbcDialog) return FALSE;
    std::u16string connect(rt::view(lpszConnectString));
    if (connect.size() >= 5 && rt_wcsnicmp(connect.c_str(), u"ODBC;", 5) == 0) connect.erase(0, 5);

    SQLHENV env = environment();
    if (!env) throw ownError(u"HY001", u"The ODBC environment could not be allocated.");
    SQLHDBC dbc = nullptr;
    RETCODE rc = SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    if (!SQL_SUCCEEDED(rc)) throw diagException(rc, SQL_HANDLE_ENV, env, false);
    auto fail = [&](RETCODE code) {
      CDBException e = diagException(code, SQL_HANDLE_DBC, dbc, false);
      SQLFreeHandle(SQL_HANDLE_DBC, dbc);
      return e;
    };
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

    m_hdbc = dbc;
    m_strConnect = CString(fromNarrow(out.data(), std::min<size_t>(static_cast<size_t>(std::max<SQLSMALLINT>(outLen, 0)),
                                                                    strnlen(reinterpret_cast<char*>(out.data()), out.size()))));
    m_bWide = driverExportsWide(rt::toUtf8(InfoString(SQL_DRIVER_NAME).view()));
    CString quote = InfoString(SQL_IDENTIFIER_QUOTE_CHAR);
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

void CDatabase::Close() {
  if (!IsOpen()) return;
  std::vector<Client*> clients = m_clients;
  for (Client* c : clients) c->DatabaseClosing();
  m_clients.clear();
  if (m_bInTrans) {
    SQLEndTran(SQL_HANDLE_DBC, m_hdbc, SQL_ROLLBACK);
    SQLSetConnectAttr(m_hdbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
  }
  SQLHDBC dbc = m_hdbc;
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

BOOL CDatabase::CanUpdate() const {
  return IsOpen() && guarded([&] { return InfoString(SQL_DATA_SOURCE_READ_ONLY); }) != u"Y";
}

BOOL CDatabase::CanTransact() const { return IsOpen() && m_bCanTransact; }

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

BOOL CDatabase::BeginTrans() {
  if (!CanTransact() || m_bInTrans) return FALSE;
  RETCODE rc = SQLSetConnectAttr(m_hdbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
  if (!SQL_SUCCEEDED(rc)) throw guarded([&] { return diagException(rc, SQL_HANDLE_DBC, m_hdbc, m_bWide); });
  m_bInTrans = TRUE;
  return TRUE;
}

BOOL CDatabase::CommitTrans() {
  if (!IsOpen() || !m_bInTrans) return FALSE;
  RETCODE rc = SQLEndTran(SQL_HANDLE_DBC, m_hdbc, SQL_COMMIT);
  std::unique_ptr<CDBException> failure;
  if (!SQL_SUCCEEDED(rc)) {
    failure = guarded([&] { return std::make_unique<CDBException>(diagException(rc, SQL_HANDLE_DBC, m_hdbc, m_bWide)); });
    // What the failed commit left undone is rolled back, so autocommit resumes from a clean state.
    SQLEndTran(SQL_HANDLE_DBC, m_hdbc, SQL_ROLLBACK);
  }
  SQLSetConnectAttr(m_hdbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
  m_bInTrans = FALSE;
  if (failure) throw *failure;
  return TRUE;
}

BOOL CDatabase::Rollback() {
  if (!IsOpen() || !m_bInTrans) return FALSE;
  RETCODE rc = SQLEndTran(SQL_HANDLE_DBC, m_hdbc, SQL_ROLLBACK);
  SQLSetConnectAttr(m_hdbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
  m_bInTrans = FALSE;
  return SQL_SUCCEEDED(rc);
}

void CDatabase::AddClient(Client* c) {
  if (std::find(m_clients.begin(), m_clients.end(), c) == m_clients.end()) m_clients.push_back(c);
}

void CDatabase::RemoveClient(Client* c) {
  m_clients.erase(std::remove(m_clients.begin(), m_clients.end(), c), m_clients.end());
}

// --- CFieldExchange / RFX -------------------------------------------------------------------------
void RFX_Text(CFieldExchange* pFX, LPCTSTR, CString& value, int nMaxLength, int, short) {
  if (!pFX || pFX->m_nFieldType != static_cast<UINT>(CFieldExchange::outputColumn)) return;
  int index = pFX->m_nField++;
  CString text;
  pFX->m_prs->GetFieldValue(index, text);
  value = nMaxLength >= 0 && text.GetLength() > nMaxLength ? text.Left(nMaxLength) : text;
}

// --- CRecordset ---------------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CRecordset, CObject)

CRecordset::CRecordset(CDatabase* pDatabase) : m_pDatabase(pDatabase) {}

CRecordset::~CRecordset() { Close(); }

void CRecordset::DoFieldExchange(CFieldExchange*) {}

BOOL CRecordset::Open(UINT nOpenType, LPCTSTR lpszSQL, DWORD dwOptions) {
  if (m_bOpen || m_hstmt || !m_pDatabase || !m_pDatabase->IsOpen()) return FALSE;
  return guarded([&]() -> BOOL {
    const CString sql = lpszSQL ? CString(lpszSQL) : GetDefaultSQL();
    if (sql.IsEmpty()) return FALSE;
    return OpenWith(nOpenType, sql, dwOptions, [&](HSTMT h) -> RETCODE {
      const bool wide = m_pDatabase->UsesWideApi();
      if (!m_params || m_params->Empty()) return execDirect(h, wide, sql.view());
      RETCODE rc = prepare(h, wide, sql.view());
      if (!Check(rc)) return rc;
      m_params->Bind(h, wide);
      return execute(h);
    });
  });
}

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
      do rc = call(m_hstmt);
      while (rc == SQL_STILL_EXECUTING);
      if (!Check(rc)) ThrowDBException(rc);
      AllocAndCacheFieldInfo();
      AllocRowset();
      MoveNext();
      m_bBOF = m_bEOF;
    } catch (...) {
      Close();
      throw;
    }
    return TRUE;
  });
}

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
  m_pDatabase->AddClient(this);
  m_bRegistered = true;
  return TRUE;
}

void CRecordset::OnSetOptions(HSTMT hstmt) {
  if (DWORD t = m_pDatabase ? m_pDatabase->GetQueryTimeout() : 0)
    SQLSetStmtAttr(hstmt, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(t)), 0);
}

BOOL CRecordset::Check(RETCODE nRetCode) const { return succeeded(nRetCode); }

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
    m_fields.resize(static_cast<size_t>(std::max<SQLSMALLINT>(count, 0)));
    for (SQLSMALLINT i = 0; i < count; ++i) {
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
      for (int i = 0; i < 4; ++i) s[i] = std::u16string(rt::view(args[i])), p[i] = args[i] ? wptr(s[i]) : nullptr;
      return SQLTablesW(m_hstmt, p[0], SQL_NTS, p[1], SQL_NTS, p[2], SQL_NTS, p[3], SQL_NTS);
    }
    std::string s[4];
    SQLCHAR* p[4];
    for (int i = 0; i < 4; ++i) s[i] = rt::toUtf8(rt::view(args[i])), p[i] = args[i] ? nptr(s[i]) : nullptr;
    return SQLTables(m_hstmt, p[0], SQL_NTS, p[1], SQL_NTS, p[2], SQL_NTS, p[3], SQL_NTS);
  });
}

// Reads the driver's next row onto the end of rows; false at the end of the result.
bool CRecordset::FetchInto(std::vector<RowBuffer>& rows) {
  RETCODE rc = SQLFetch(m_hstmt);
  if (rc == SQL_NO_DATA) return false;
  if (!SQL_SUCCEEDED(rc)) ThrowDBException(rc);
  RowBuffer row;
  row.cells.resize(m_fields.size());
  const bool wide = m_pDatabase->UsesWideApi();
  for (size_t i = 0; i < m_fields.size(); ++i) {
    rc = readCell(m_hstmt, static_cast<SQLUSMALLINT>(i + 1), isBinaryType(m_fields[i].m_nSQLType), wide, row.cells[i]);
    if (!SQL_SUCCEEDED(rc)) ThrowDBException(rc);
  }
  rows.push_back(std::move(row));
  return true;
}

void CRecordset::MoveNext() {
  guarded([&] {
    if (!m_bOpen) throw ownError(u"24000", u"The recordset is not open.");
    if (m_bEOF) throw ownError(u"HY109", u"Attempt to move past the end of the recordset.");
    bool onRow;
    if (m_nOpenType == forwardOnly) {
      m_rows.clear();
      onRow = m_hstmt && m_fields.size() && FetchInto(m_rows);
      if (onRow) ++m_nRead;
    } else {
      if (!m_bMaterialized) {
        // A snapshot: every row now, then the driver's cursor is no longer needed.
        if (m_hstmt && !m_fields.empty())
          while (FetchInto(m_rows)) {
          }
        if (m_hstmt) SQLFreeStmt(m_hstmt, SQL_CLOSE);
        m_bMaterialized = true;
      }
      ++m_nPos;
      onRow = m_nPos < static_cast<long>(m_rows.size());
      if (!onRow) m_nPos = static_cast<long>(m_rows.size());
    }
    m_bEOF = !onRow;
    m_bBOF = FALSE;
    if (onRow) ExchangeFields();
  });
}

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
    m_bEOF = m_bBOF = FALSE;
    MoveNext();
    m_bBOF = m_bEOF;
  });
}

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
    strValue = cell.kind == Cell::Text ? CString(cell.text) : cell.kind == Cell::Binary ? CString(hexOf(cell.bytes)) : CString();
  });
}

void CRecordset::GetFieldValue(LPCTSTR lpszName, CString& strValue) { GetFieldValue(ColumnIndex(lpszName), strValue); }

void CRecordset::ExchangeFields() {
  if (m_nFields == 0) return;
  CFieldExchange fx(this);
  DoFieldExchange(&fx);
}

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

void CDBStatement::ClearParams() { m_params.reset(); }

SQLLEN CDBStatement::Execute() {
  return guarded([&]() -> SQLLEN {
    if (!m_hstmt) throw ownError(u"HY010", u"No statement has been prepared.");
    const bool wide = m_pDatabase->UsesWideApi();
    SQLFreeStmt(m_hstmt, SQL_CLOSE);
    SQLFreeStmt(m_hstmt, SQL_RESET_PARAMS);
    if (m_params) m_params->Bind(m_hstmt, wide);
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
  if (m_hstmt) {
    SQLFreeHandle(SQL_HANDLE_STMT, m_hstmt);
    m_hstmt = nullptr;
    if (m_pDatabase) m_pDatabase->RemoveClient(this);
  }
}
