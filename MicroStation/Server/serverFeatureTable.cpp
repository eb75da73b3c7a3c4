// serverFeatureTable: creating a feature table (see serverFeatureTable.h).
#include "MicroStation/Server/serverFeatureTable.h"
#include "MicroStation/Server/serverText.h"

#include <cstdio>
#include <vector>

#include "host/text/HostStrings.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "qvDB/qvDBWin.h"
#include "qvStatus/qvStatus.h"

// Default visibility keeps the two C entry points below callable from outside the shared library
// even when the build hides symbols.
#define QV_EXPORT __attribute__((visibility("default")))

namespace featureTableDB {

std::u16string indexName(std::u16string const& table) { return u"idIndex_" + table; }

int createIndex(std::u16string const& table, WCharP errorText) {
  // Returning 0 here counts as success, so on Oracle the table stands without an index.
  if (qvDBWin_driverIsOracle()) return 0;
  return qvDBWin_createUniqueIndexW(indexName(table).c_str(), table.c_str(), u"Id", errorText);
}

int createColumns(std::u16string const& table, WCharCP memoType, WCharP errorText) {
  MS_sqlda d{};
  d.numColumns = kColumnCount;
  if (!qvDBWin_allocateSQLDW(&d)) return qv::kError;
  // The names are copied into writable strings, and the vector is filled before any pointer is
  // taken: growth would move the strings and leave d.name dangling.
  std::vector<std::u16string> names;
  for (const Column& c : kColumns) names.emplace_back(c.name);
  for (int i = 0; i < kColumnCount; ++i) {
    d.name[i] = names[size_t(i)].data();
    d.type[i] = kColumns[i].type;
    d.precision[i] = kColumns[i].length;
    d.nullable[i] = 1;
  }
  int status = qvDBWin_createTableFromSqlData(table.c_str(), &d, memoType, errorText);
  // The names belong to the vector, so the descriptor must not hold pointers into it when it is
  // freed.
  for (int i = 0; i < kColumnCount; ++i) d.name[i] = nullptr;
  qvDBWin_freeSQLDADescriptorW(&d);
  return status;
}

}  // namespace featureTableDB

extern "C" {

QV_EXPORT int featureTableDB_createFeatureTableW(WCharCP table, WCharCP memoType, WCharP errorText) {
  if (!table || !*table) return qv::kError;
  return rt::guarded<int>(qv::kError, [&] {
    // An empty memoType becomes null, which selects the driver's long text type. The index is
    // tried only after the columns succeed.
    int status = featureTableDB::createColumns(table, memoType && *memoType ? memoType : nullptr, errorText);
    return status ? status : featureTableDB::createIndex(table, errorText);
  });
}

// Widens its texts and runs the W form. An empty name passes the null check here but is refused
// there, with an empty report.
QV_EXPORT int featureTableDB_createFeatureTableA(const char* table, const char* memoType, char* errorText) {
  if (!table) return qv::kError;
  return rt::guarded<int>(qv::kError, [&] {
    std::u16string name = serverText::wide(table);
    if (name.size() > 254) name.resize(254);
    const std::u16string memo = memoType ? serverText::wide(memoType) : u"";
    WChar error[512] = {0};
    int status = featureTableDB_createFeatureTableW(name.c_str(), memoType ? memo.c_str() : nullptr, error);
    // The bound of 511 counts the terminating null. On success errorText is left untouched.
    if (status && errorText) std::snprintf(errorText, 511, "%s", rt::toLocale(error).c_str());
    return status;
  });
}

}  // extern "C"
