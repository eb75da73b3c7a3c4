// mfc_dbSupport: what the database classes (mfc_db.cpp) share with their helpers (mfc_dbSupport.cpp):
// the buffered row and the parameter set, errors and diagnostics, the one environment handle, the
// narrow or wide text API a driver gets, and the conversions between column values and variants.
// Internal to the platform's database classes.
#pragma once

#include <cstddef>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/mfc_db.h"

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

// Parameter values and the buffers they are bound from during one execution. The buffers stay
// from one execution to the next (cleared values keep them), so a statement executed again and
// again with new texts allocates nothing once its buffers have grown.
class ParamSet {
 public:
  struct Param {
    bool set = false;
    bool text = false;  // a text (or null) already in its bound buffer (SetText)
    bool null = false;
    CDBVariant value;
    SWORD sqlType = 0;
    SQLULEN size = 0;
    SWORD digits = 0;
  };
  void Set(int index, const CDBVariant& value, SWORD sqlType, SQLULEN size, SWORD digits);
  // A text value (null text: SQL NULL), converted at once for the text API the statement uses,
  // as Set with a string variant would bind it.
  void SetText(int index, const char16_t* text, SWORD sqlType, SQLULEN size, SWORD digits, bool wide);
  // Forgets every value; the slots and buffers stay.
  void Clear();
  bool Empty() const { return m_count == 0; }
  size_t Count() const { return m_count; }
  // Binds every parameter to the statement; throws CDBException for a missing one or a refusal.
  // With kept, h still holds what the last Bind of this set bound (the same handle, its
  // parameters not reset since): a parameter whose binding is the same is not bound again.
  void Bind(SQLHSTMT h, bool wide, bool kept = false);

 private:
  Param& Slot(int index);
  // What SQLBindParameter was last given for a parameter (valid: it was given).
  struct Binding {
    bool valid = false;
    SQLSMALLINT cType = 0, sqlType = 0, digits = 0;
    SQLULEN size = 0;
    SQLPOINTER data = nullptr;
    SQLLEN bufLen = 0;
    bool operator==(const Binding&) const = default;
  };
  struct Bound {
    std::string narrow;
    std::u16string wide;
    std::vector<BYTE> bytes;
    TIMESTAMP_STRUCT ts{};
    DATE_STRUCT date{};
    TIME_STRUCT time{};
    int64_t scalar = 0;  // storage for the numeric C types (reinterpreted per type)
    SQLLEN ind = 0;
    Binding last;
  };
  std::vector<Param> m_params;  // slots; the first m_count are the values set since Clear
  std::vector<Bound> m_bound;
  size_t m_count = 0;
};

}  // namespace qvdb_detail

namespace qvdb_support {

using qvdb_detail::Cell;

// Memory exhaustion inside the classes surfaces as the framework's memory exception.
template <class F>
auto guarded(F&& f) -> decltype(f()) {
  try {
    return f();
  } catch (const std::bad_alloc&) {
    throw CMemoryException();
  }
}

// --- errors
CDBException ownError(const char16_t* state, const CString& text);
bool succeeded(RETCODE rc);
std::u16string fromNarrow(const SQLCHAR* s, size_t n);
// The driver's diagnostic records of the handle as the framework's exception.
CDBException diagException(RETCODE rc, SQLSMALLINT type, SQLHANDLE h, bool wide);

// --- the environment: the one process-wide ODBC 3 environment handle
SQLHENV environment();

// --- which text API a driver gets: whether the driver library exports the wide entry points
bool driverExportsWide(const std::string& driverFile);

// --- text API: the narrow or wide ODBC calls a connection uses
SQLWCHAR* wptr(const std::u16string& s);
SQLCHAR* nptr(const std::string& s);
RETCODE execDirect(SQLHSTMT h, bool wide, std::u16string_view sql);
RETCODE prepare(SQLHSTMT h, bool wide, std::u16string_view sql);
RETCODE execute(SQLHSTMT h);
RETCODE describeColumn(SQLHSTMT h, bool wide, SQLUSMALLINT col, CODBCFieldInfo& info);
bool isBinaryType(SWORD sqlType);
// Reads a column of the fetched row into cell (its buffers reused); scratch is the read buffer,
// kept by the caller from cell to cell.
RETCODE readCell(SQLHSTMT h, SQLUSMALLINT col, bool binary, bool wide, Cell& cell, std::vector<char>& scratch);

// --- value conversions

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
inline const TypeMap kSqlTypes[] = {
    {SQL_BIT, DBVT_BOOL},          {SQL_TINYINT, DBVT_UCHAR},     {SQL_SMALLINT, DBVT_SHORT},
    {SQL_INTEGER, DBVT_LONG},      {SQL_BIGINT, DBVT_BIGINT},     {SQL_REAL, DBVT_SINGLE},
    {SQL_DOUBLE, DBVT_DOUBLE},     {SQL_FLOAT, DBVT_DOUBLE},      {SQL_TYPE_TIMESTAMP, DBVT_DATE},
    {SQL_TYPE_DATE, DBVT_DATE},    {SQL_TYPE_TIME, DBVT_DATE},    {SQL_DATE, DBVT_DATE},
    {SQL_TIME, DBVT_DATE},         {SQL_TIMESTAMP, DBVT_DATE},    {SQL_VARBINARY, DBVT_BINARY},
    {SQL_BINARY, DBVT_BINARY},     {SQL_LONGVARBINARY, DBVT_BINARY},
};

// The variant type a requested C type gives. The first code of each variant type is also the C
// type a parameter of that type is bound from.
inline const TypeMap kCTypes[] = {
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

std::u16string hexOf(const std::vector<BYTE>& bytes);
std::u16string fromLocale(const std::string& s);
bool cellToVariant(const Cell& cell, DWORD vt, CDBVariant& v);

}  // namespace qvdb_support
