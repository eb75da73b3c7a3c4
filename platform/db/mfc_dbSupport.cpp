// mfc_dbSupport: the helpers of the database classes (see mfc_dbSupport.h): errors, the
// environment, the driver's text API and the value conversions.
//
// Relies on the driver manager for every call (one process-wide environment handle, ODBC 3),
// on rt_convert for UTF-8 and locale text, and on the dynamic loader to tell whether the
// connected driver exports the wide entry points.
#include "platform/db/mfc_dbSupport.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <new>
#include <type_traits>

#include "platform/rt_convert.h"
#include "platform/rt_string.h"

namespace qvdb_support {


// --- errors -------------------------------------------------------------------------------------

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
RETCODE readCell(SQLHSTMT h, SQLUSMALLINT col, bool binary, bool wide, Cell& cell, std::vector<char>& scratch) {
  const SQLSMALLINT ctype = binary ? SQL_C_BINARY : wide ? SQL_C_WCHAR : SQL_C_CHAR;
  const size_t term = binary ? 0 : wide ? 2 : 1;
  if (scratch.size() < 256) scratch.resize(256);
  // The value's bytes: in scratch when one read takes them (most values), else gathered in raw.
  std::string raw;
  const char* bytes = nullptr;
  size_t size = 0;
  cell.kind = binary ? Cell::Binary : Cell::Text;
  for (bool first = true;; first = false) {
    SQLLEN ind = 0;
    RETCODE rc = SQLGetData(h, col, ctype, scratch.data(), static_cast<SQLLEN>(scratch.size()), &ind);
    if (rc == SQL_NO_DATA) break;  // the rest was read (or, first time, nothing to read)
    if (!SQL_SUCCEEDED(rc)) return rc;
    if (ind == SQL_NULL_DATA) {
      if (first) cell.kind = Cell::Null;
      break;
    }
    const size_t room = scratch.size() - term;
    const bool more = rc == SQL_SUCCESS_WITH_INFO && (ind == SQL_NO_TOTAL || static_cast<size_t>(ind) > room);
    const size_t got = more ? room : static_cast<size_t>(ind);
    if (first && !more) {
      bytes = scratch.data(), size = got;
      break;
    }
    raw.append(scratch.data(), got);
    bytes = raw.data(), size = raw.size();
    if (!more) break;
    size_t want = ind == SQL_NO_TOTAL ? scratch.size() * 2 : static_cast<size_t>(ind) - room + term;
    scratch.assign((std::max(want, scratch.size()) + 1) & ~size_t(1), '\0');  // even, for UTF-16 units
  }
  if (cell.kind == Cell::Null) {
    cell.text.clear();
    cell.bytes.clear();
  } else if (binary) {
    cell.bytes.assign(bytes, bytes + size);
  } else if (wide) {
    cell.text.resize(size / 2);
    if (size) std::memcpy(cell.text.data(), bytes, cell.text.size() * 2);
  } else {
    // Never more units than bytes; the text keeps its room from row to row.
    cell.text.resize(size);
    cell.text.resize(rt_utf8ToUtf16(bytes, size, cell.text.data(), cell.text.size()));
  }
  return SQL_SUCCESS;
}

// --- value conversions ------------------------------------------------------------------------------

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

std::u16string fromLocale(const std::string& s) { return rt::fromLocaleOrUtf8(s); }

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

}  // namespace qvdb_support
