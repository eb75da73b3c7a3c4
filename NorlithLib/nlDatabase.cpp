// nlDatabase: NorlithLib's additions to the database layer it carries (see nlDatabase.h): the
// connection object made at load, the 8-bit and wide pairs of the utilities, and the row count.
//
// The wide forms are the plug-in's utilities under their paired names, the row count the
// plug-in's qvDB_getNumTableRows (which puts the table name into its statement as the layer's
// checked identifier, never as raw text). The 8-bit forms run the same wide utilities on a wide
// view of the 8-bit row (WideRow), so both forms find the same column and build the same list;
// only the texts are converted.
#include "nlDatabase.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/rt_guard.h"
#include "qvDB/qvDB.h"
#include "qvDB/qvDBSql.h"
#include "qvDB/qvDBWinConnection.h"

using qvdb::kError;

namespace {

// Loading the library makes the layer's one connection object; its destruction when the
// library is unloaded closes the connection.
[[maybe_unused]] const bool gConnectionMade = (qvDBWin_connection(), true);

// A wide view of an 8-bit row descriptor: names and values converted (null entries stay null),
// the type, length, scale, precision and nullable arrays shared.
class WideRow {
 public:
  explicit WideRow(const MS_sqldaA* d) : m_source(d) {
    if (!d) return;
    m_row.numColumns = d->numColumns;
    m_row.type = d->type;
    m_row.length = d->length;
    m_row.scale = d->scale;
    m_row.precision = d->precision;
    m_row.nullable = d->nullable;
    const size_t n = d->numColumns > 0 ? static_cast<size_t>(d->numColumns) : 0;
    m_row.name = convert(d->name, n, m_names, m_namePointers);
    m_row.value = convert(d->value, n, m_values, m_valuePointers);
  }

  MS_sqlda* get() { return m_source ? &m_row : nullptr; }

  // The 8-bit value behind a value of the wide view (null for null).
  char* source(WCharCP value) const {
    if (!value) return nullptr;
    for (size_t i = 0; i < m_valuePointers.size(); ++i)
      if (m_valuePointers[i] == value) return m_source->value[i];
    return nullptr;
  }

 private:
  static WChar** convert(char* const* texts, size_t n, std::vector<std::u16string>& storage,
                         std::vector<WChar*>& pointers) {
    if (!texts) return nullptr;
    storage.resize(n);
    pointers.assign(n, nullptr);
    for (size_t i = 0; i < n; ++i) {
      if (!texts[i]) continue;
      storage[i] = qvdb::fromLocale(texts[i]);
      pointers[i] = storage[i].data();
    }
    return pointers.data();
  }

  const MS_sqldaA* m_source;
  MS_sqlda m_row{};
  std::vector<std::u16string> m_names, m_values;
  std::vector<WChar*> m_namePointers, m_valuePointers;
};

// The platform's export guard: an export gives its failure value when it cannot get the memory
// it needs.
using rt::guarded;

}  // namespace

extern "C" {

int qvDBUtils_convertStringA(char* out, const char* text) {
  if (!out || !text) return kError;
  return qvDBUtils_convertStringNA(out, text, static_cast<int>(2 * std::strlen(text)));
}

int qvDBUtils_convertStringW(WCharP out, WCharCP text) { return qvDBUtils_convertString(out, text); }

int qvDBUtils_convertTableNameW(WCharP name) { return qvDBUtils_convertTableName(name); }

bool qvDBUtils_findSqlColumnNameA(MS_sqldaA* descriptor, const char* column) {
  if (!column) return false;
  return guarded(false, [&] {
    WideRow row(descriptor);
    const std::u16string wide = qvdb::fromLocale(column);
    return qvDBUtils_findSqlColumnName(row.get(), wide.c_str());
  });
}

bool qvDBUtils_findSqlColumnNameW(MS_sqlda* descriptor, WCharCP column) {
  return qvDBUtils_findSqlColumnName(descriptor, column);
}

char* qvDBUtils_getColumnValuesListA(MS_sqldaA* descriptor) {
  if (!descriptor) return nullptr;
  return guarded(static_cast<char*>(nullptr), [&] {
    WideRow row(descriptor);
    WCharP list = qvDBUtils_getColumnValuesList(row.get());
    struct Release {
      WCharP& list;
      ~Release() { qvDBUtils_freeList(&list); }
    } release{list};
    return list ? qvdb::heapCopyA(qvdb::toLocale(list)) : nullptr;
  });
}

WCharP qvDBUtils_getColumnValuesListW(MS_sqlda* descriptor) { return qvDBUtils_getColumnValuesList(descriptor); }

char* qvDBUtils_getSqlColumnDataPA(MS_sqldaA* descriptor, const char* column) {
  if (!column) return nullptr;
  return guarded(static_cast<char*>(nullptr), [&] {
    WideRow row(descriptor);
    const std::u16string wide = qvdb::fromLocale(column);
    return row.source(qvDBUtils_getSqlColumnDataP(row.get(), wide.c_str()));
  });
}

WCharP qvDBUtils_getSqlColumnDataPW(MS_sqlda* descriptor, WCharCP column) {
  return qvDBUtils_getSqlColumnDataP(descriptor, column);
}

int qvDBUtils_getSqlColumnStringW(MS_sqlda* descriptor, WCharCP column, WCharP out) {
  return qvDBUtils_getSqlColumnString(descriptor, column, out);
}

// The plug-in's row count (qvDB_getNumTableRows) under the paired names.
int32_t qvDBUtils_getNumTableRowsA(const char* table) {
  if (!table) return -1;
  return guarded(int32_t{-1}, [&] { return qvDB_getNumTableRows(qvdb::fromLocale(table).c_str()); });
}

int32_t qvDBUtils_getNumTableRowsW(WCharCP table) {
  return guarded(int32_t{-1}, [&] { return qvDB_getNumTableRows(table); });
}

}  // extern "C"
