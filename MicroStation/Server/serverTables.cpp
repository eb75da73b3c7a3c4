// serverTables: feature tables of the standards database (see serverTables.h), least form: the
// rows of "Table_<name>" read in id order into a tree, and the information rows of
// "iTable_<name>".
//
// Relies on the attached database (qvDB; names are refused or quoted there, values never enter
// statement text), the 14-column feature row (ftmIO_copyFeatureFromDB) and the dictionary
// reader's node placement (fileDict::RowPlacer). Not yet: the cache file of a database table and
// the mapping check after a read.
#include "MicroStation/Server/serverTables.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "MicroStation/FTE/ftmIO.h"
#include "MicroStation/Features/featureTable.h"
#include "MicroStation/File/fileDictInternal.h"
#include "MicroStation/Server/serverMessages.h"
#include "errorMsg/errorMsg.h"
#include "host/text/HostAlloc.h"
#include "host/text/HostStrings.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "qvDB/qvDB.h"

namespace {

constexpr int kError = 0x8000;

std::u16string cut(std::u16string text, size_t n) {
  if (text.size() > n) text.resize(n);
  return text;
}
std::u16string tableName(WCharCP shortName) { return cut(u"Table_" + std::u16string(shortName), 30); }
std::u16string infoName(WCharCP shortName) { return cut(u"iTable_" + std::u16string(shortName), 31); }

// The value of the named column of a fetched row ("" when missing).
std::u16string column(MS_sqlda const& row, const char16_t* name) {
  for (int c = 0; c < row.numColumns; ++c)
    if (row.name && row.name[c] && !rt_wcsicmp(row.name[c], name)) return row.value && row.value[c] ? row.value[c] : u"";
  return {};
}

// The first row of a statement into row; false when there is none.
bool firstRow(MS_sqlda* row, std::u16string const& statement) {
  uint16_t cursor = 0;
  if (qvDB_openCursorWithID(&cursor, statement.c_str()) != 0) return false;
  bool got = qvDB_fetchRowByID(row, cursor) == 0;
  qvDB_closeCursorByID(cursor);
  return got;
}

void put(char* out, size_t size, std::u16string const& text) {
  if (out) std::snprintf(out, size, "%s", rt::toLocale(text).c_str());
}

std::u16string dateBy(MS_sqlda const& row) {
  std::u16string date = column(row, u"Action_Date"), user = column(row, u"User_Name");
  if (user.empty()) user = column(row, u"User");
  return user.empty() ? date : date + u" by " + user + u".";
}

}  // namespace

extern "C" {

int server_importFeatureTable(WCharCP shortName, WCharCP, WCharCP, int, QVLIB_SYMBOLOGYFEATURE* root, bool, bool) {
  if (!shortName || !*shortName || !root) return kError;
  return rt::guarded<int>(kError, [&] {
    std::u16string table = tableName(shortName);
    if (!qvDB_findTable(table.c_str())) {
      errorMsg_logMessageV(-97, 4, true, server_getMessage(SERVERMSG_ImportTableMissing), shortName);
      return kError;
    }
    uint16_t cursor = 0;
    std::u16string select = u"SELECT * FROM " + table + u" ORDER BY Id ASC;";
    if (qvDB_openCursorWithID(&cursor, select.c_str()) != 0) {
      errorMsg_logMessageV(-97, 4, true, server_getMessage(SERVERMSG_ImportTableFailed), shortName);
      return kError;
    }
    auto* record = static_cast<QVLIB_SYMBOLOGYFEATURE*>(dlmSystem_mdlCalloc(1, sizeof(QVLIB_SYMBOLOGYFEATURE)));
    MS_sqlda row{};
    fileDict::RowPlacer placer(root);
    int status = record ? 0 : kError;
    // The first row is the table root, which the tree already has.
    for (bool first = true; status == 0 && qvDB_fetchRowByID(&row, cursor) == 0; first = false) {
      if (first) continue;
      std::memset(record, 0, sizeof *record);
      int parentId = 0;
      if (ftmIO_copyFeatureFromDB(record, &row, &parentId, nullptr, nullptr)) break;  // stop at a refused row
      if (!placer.add(record, parentId)) status = kError;
    }
    qvDB_freeSQLDADescriptor(&row);
    qvDB_closeCursorByID(cursor);
    dlmSystem_mdlFree(record);
    featureTable_addListIds(root);
    return status;
  });
}

int server_getSingleTableInfoA(const char* shortName, const char* database, char* description, char* version,
                               char* created, char* modified, int* count, char* info) {
  if (!shortName || !*shortName) return kError;
  (void)database;
  return rt::guarded<int>(kError, [&] {
    std::u16string table = infoName(WString(shortName, HOST_CHARENCODING_Locale).c_str());
    MS_sqlda row{};
    int status = 0;
    if (description || created) {
      if (firstRow(&row, u"SELECT * FROM " + table + u";")) {
        put(description, 256, column(row, u"Action"));
        put(created, 128, dateBy(row));
      } else {
        put(description, 256, u""), put(created, 128, u"");
        status = kError;
      }
      qvDB_freeSQLDADescriptor(&row);
    }
    if (modified || count || version || info) {
      if (firstRow(&row, u"SELECT * FROM " + table + u" ORDER BY Report_Number DESC;")) {
        put(modified, 128, dateBy(row));
        put(version, 64, column(row, u"Table_Version"));
        put(info, 256, column(row, u"Table_Info"));
        if (count) *count = std::atoi(rt::toLocale(column(row, u"Num_Features")).c_str());
      } else {
        put(modified, 128, u""), put(version, 64, u""), put(info, 256, u"");
        status = kError;
      }
      qvDB_freeSQLDADescriptor(&row);
    }
    return status;
  });
}

}  // extern "C"
