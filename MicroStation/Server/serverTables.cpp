// serverTables: feature tables of the standards database (see serverTables.h), least form: the
// rows of "Table_<name>" read in id order into a tree (or the table's cache file when it is as
// new as the latest information row), and the information rows of "iTable_<name>".
//
// Relies on the attached database (qvDB; names are refused or quoted there, values never enter
// statement text), the 14-column feature row and its shared progress (ftmIO), the dictionary
// reader's node placement (fileDict::RowPlacer), the cache files (fileDict) and the tree's
// mapping check (featureTable).
#include "MicroStation/Server/serverTables.h"
#include "MicroStation/Server/serverLinks.h"
#include "MicroStation/Server/serverText.h"

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "MicroStation/File/ftm.h"
#include "MicroStation/File/ftmIO.h"
#include "MicroStation/Features/descriptions/featureKeyin.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/File/featureTableLoad.h"
#include "MicroStation/File/fileDict.h"
#include "MicroStation/File/fileDictInternal.h"
#include "MicroStation/File/fileDictTexts.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Server/serverMessages.h"
#include "MicroStation/Tools/toolsHooks.h"
#include "MicroStation/Common/loginState.h"
#include "errorMsg/errorMsg.h"
#include "host/text/HostAlloc.h"
#include "host/dialog/MessageBox.h"
#include "host/text/HostStrings.h"
#include "host/ui/CompletionBar.h"
#include "platform/rt_convert.h"
#include "platform/rt_copy.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "qvDB/qvDB.h"
#include "qvDB/qvDBWin.h"
#include "qvString/qvStringMatch.h"
#include "qvStatus/qvStatus.h"

namespace {

using qv::kError;

std::u16string cut(std::u16string text, size_t n) {
  if (text.size() > n) text.resize(n);
  return text;
}
std::u16string tableName(WCharCP shortName) { return cut(u"Table_" + std::u16string(shortName), 30); }
std::u16string infoName(WCharCP shortName) { return cut(u"iTable_" + std::u16string(shortName), 31); }
// The name as statements carry it (checked and quoted by the database layer); empty when refused.
std::u16string quoted(std::u16string const& name) {
  WChar out[300];
  return qvDBWin_quoteNameW(out, 300, name.c_str()) == 0 ? std::u16string(out) : std::u16string();
}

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

void putW(WCharP out, size_t size, std::u16string const& text) {
  if (!out || !size) return;
  const size_t n = std::min(text.size(), size - 1);
  std::copy(text.begin(), text.begin() + long(n), out);
  out[n] = 0;
}

// The first row of a statement on the information table of a short name (sql: what follows the
// table name), else on the older "_Table_<short>"; false when neither gives one.
bool infoRow(MS_sqlda* row, std::u16string const& shortName, std::u16string const& sql) {
  for (std::u16string const& name : {infoName(shortName.c_str()), u"_" + tableName(shortName.c_str())}) {
    const std::u16string table = quoted(name);
    if (!table.empty() && firstRow(row, u"SELECT * FROM " + table + sql)) return true;
  }
  return false;
}

std::u16string dateBy(MS_sqlda const& row) {
  std::u16string date = column(row, u"Action_Date"), user = column(row, u"User_Name");
  if (user.empty()) user = column(row, u"User");
  return user.empty() ? date : date + u" by " + user + u".";
}

}  // namespace

extern "C" {

QV_EXPORT int server_importFeatureTable(FeatureTableEntry* entry, WCharCP database, WCharCP discipline, int loginType,
                              QVLIB_SYMBOLOGYFEATURE* root, bool checkLevels, bool show) {
  if (!entry || !entry->name[0] || !root) return kError;
  return rt::guarded<int>(kError, [&] {
    ftmIO_resetProgress(0, nullptr);
    std::u16string shortName = serverText::wide(entry->name);
    auto mappingCheck = [&] {
      featureTable_checkFeatureTableMapping(root, checkLevels, false, true, true, false, false, show, show);
    };
    // The cache when it carries the latest information row's modified text.
    std::string databaseA = database ? rt::toLocale(database) : std::string();
    char latest[128] = {}, cached[256] = {};
    // The cache folder is named by the discipline (native login) or the database: without that
    // name there is no cache.
    WCharCP leaf = loginType == LOGINTYPE_Native ? discipline : database;
    bool canCache = leaf && *leaf;
    WChar cachePath[256];
    if (canCache && fDict_getCachePath(cachePath, nullptr, database, discipline, loginType, shortName.c_str(), u"DICT", false) ==
            0 &&
        server_getSingleTableInfoA(entry->name, databaseA.c_str(), nullptr, nullptr, nullptr, latest, nullptr,
                                   nullptr, 0, nullptr, nullptr) == 0 &&
        latest[0] &&
        fileDict_getCacheDates(nullptr, cached, database, discipline, loginType, shortName.c_str(), nullptr) == 0 &&
        !std::strcmp(latest, cached) &&
        fDict_loadCacheFile(root, database, discipline, loginType, shortName.c_str()) == 0) {
      mappingCheck();
      return 0;
    }
    std::u16string table = tableName(shortName.c_str());
    if (!qvDB_findTable(table.c_str())) {
      errorMsg_logMessageV(-97, 4, true, serverMessages::kImportTableMissing, shortName.c_str());
      return kError;
    }
    uint16_t cursor = 0;
    std::u16string select = u"SELECT * FROM " + quoted(table) + u" ORDER BY Id ASC;";
    if (qvDBWin_openForwardCursorW(&cursor, select.c_str()) != 0) {
      errorMsg_logMessageV(-97, 4, true, serverMessages::kImportTableFailed, shortName.c_str());
      return kError;
    }
    CompletionBarP bar = nullptr;
    if (dlgHost_getMode() != DLGHOST_MODE_BATCH) {
      WString title;
      title.Sprintf(serverMessages::kImportTableProgress, shortName.c_str());
      bar = mdlDialog_completionBarOpen(title.c_str());
    }
    ftmIO_resetProgress(entry->featureCount, bar);
    fileDict::RowPlacer placer(root);
    // Room for the ids of the rows the information row counts (a count no table reaches is not
    // believed: the index then grows as it goes).
    if (entry->featureCount > 0) placer.reserve(size_t(std::min(entry->featureCount, 1 << 20)));
    // The rows are read one by one where the cursor holds them (lent, not copied), each straight
    // into the node it becomes, which the placer hands over all zero. The visit lends one
    // descriptor whose column names stay for every row: the row format's columns are found in
    // it once, and each row gives only its values.
    struct Read {
      fileDict::RowPlacer& placer;
      std::u16string const& shortName;
      bool first = true;  // the table root, which the tree already has
      std::optional<FtmIORowLayout> layout;
      std::vector<FtmIOValue> values;
    } read{placer, shortName, true, std::nullopt, {}};
    // The rows' scripts name few levels, and nothing changes the model's levels while they are
    // read: one read run for the visit, over records the placer hands over all zero.
    struct ReadRun {
      ReadRun() { featureKeyin_beginClearedReadRun(); }
      ~ReadRun() { featureKeyin_endReadRun(); }
    };
    std::optional<ReadRun> readRun(std::in_place);
    int status = qvDBWin_visitRowsW(cursor, [](const MS_sqlda* row, void* context) -> int {
      Read& r = *static_cast<Read*>(context);
      if (!r.layout || r.layout->named() != row) r.layout.emplace(row);
      if (r.first) return r.first = false, 0;
      QVLIB_SYMBOLOGYFEATURE* record = r.placer.spare();
      if (!record) return kError;
      r.values.resize(size_t(std::max<int>(row->numColumns, 0)));
      for (size_t c = 0; c < r.values.size(); ++c) r.values[c].wide = row->value ? row->value[c] : nullptr;
      int parentId = 0;
      // A refused row fails the whole read: a partial table is neither loaded nor cached, so it
      // can never be written back over the rows it lacks.
      if (ftmIO_copyFeatureFromValuesCleared(record, *r.layout, r.values.data(), &parentId, nullptr, nullptr)) {
        errorMsg_logMessageV(-97, 4, true, serverMessages::kImportRowRefused, r.shortName.c_str(),
                             column(*row, u"Id").c_str());
        return kError;
      }
      if (!r.placer.place(parentId)) return kError;
      ftmIO_countRow();
      return 0;
    }, &read);
    readRun.reset();
    qvDB_closeCursorByID(cursor);
    if (bar) mdlDialog_completionBarClose(bar);
    ftmIO_getProgress()->bar = nullptr;
    featureTable_addListIds(root);
    if (status) return status;
    // The cache carries the latest modified text, so that it is found fresh next time.
    FeatureTableEntry withTree = *entry;
    withTree.root = root;
    if (latest[0]) std::snprintf(withTree.modified, sizeof withTree.modified, "%s", latest);
    if (canCache && fDict_saveCacheFile(&withTree, database, discipline, loginType, nullptr) == 0)
      std::snprintf(entry->cacheCreated, sizeof entry->cacheCreated, "%s", withTree.modified);
    mappingCheck();
    return 0;
  });
}

QV_EXPORT int server_getSingleTableInfo(WCharCP shortName, WCharCP database, WCharP description, WCharP version,
                              WCharP created, WCharP modified, WCharP cacheDate, WCharP latestDate, int latestSize,
                              int* count, WCharP info) {
  if (!shortName || !*shortName) return kError;
  return rt::guarded<int>(kError, [&] {
    const std::u16string shortW = shortName;
    MS_sqlda row{};
    int status = 0;
    if (description || created) {
      if (infoRow(&row, shortW, u";")) {
        putW(description, 256, column(row, u"Action"));
        putW(created, 128, dateBy(row));
      } else {
        putW(description, 256, u""), putW(created, 128, u"");
        status = kError;
      }
      qvDB_freeSQLDADescriptor(&row);
    }
    const bool wantLatest = latestDate && latestSize > 0;
    if (modified || cacheDate || wantLatest || count || version || info) {
      if (infoRow(&row, shortW, u" ORDER BY Report_Number DESC;")) {
        putW(modified, 128, dateBy(row));
        if (wantLatest) putW(latestDate, size_t(latestSize), column(row, u"Action_Date"));
        putW(version, 64, column(row, u"Table_Version"));
        // An info text with control characters is no information.
        std::u16string infoText = column(row, u"Table_Info");
        if (!qvStringMatch_isPrintable(infoText.c_str(), true)) infoText.clear();
        putW(info, 256, infoText);
        if (count) *count = std::atoi(rt::toLocale(column(row, u"Num_Features")).c_str());
        if (cacheDate) {
          // The cache of a database table is placed by the database's name.
          char cached[256] = {};
          if (!database || !*database)
            put(cached, sizeof cached, fileDictText::kCacheNotFound);
          else
            fileDict_getCacheDates(nullptr, cached, database, nullptr, LOGINTYPE_Database, shortName, nullptr);
          putW(cacheDate, 128, serverText::wide(cached));
        }
      } else {
        putW(modified, 128, u""), putW(version, 64, u""), putW(info, 256, u""), putW(cacheDate, 128, u"");
        if (wantLatest) latestDate[0] = 0;
        status = kError;
      }
      qvDB_freeSQLDADescriptor(&row);
    }
    return status;
  });
}

QV_EXPORT int server_getSingleTableInfoA(const char* shortName, const char* database, char* description, char* version,
                               char* created, char* modified, char* cacheDate, char* latestDate, int latestSize,
                               int* count, char* info) {
  if (!shortName || !*shortName) return kError;
  return rt::guarded<int>(kError, [&] {
    const std::u16string shortW = serverText::wide(shortName);
    const std::u16string databaseW = database ? serverText::wide(database) : u"";
    // Wide buffers of the same sizes; each text asked for is converted back.
    struct Out {
      char* narrow;
      size_t size;
      std::u16string wide;
      WChar* buffer() { return narrow ? (wide.assign(size, u'\0'), wide.data()) : nullptr; }
      void back() const {
        if (narrow) put(narrow, size, std::u16string(wide.c_str()));
      }
    } outs[] = {{description, 256, {}}, {version, 64, {}},  {created, 128, {}},
                {modified, 128, {}},     {cacheDate, 128, {}}, {latestDate, size_t(latestSize > 0 ? latestSize : 0), {}},
                {info, 256, {}}};
    if (latestSize <= 0) outs[5].narrow = nullptr;
    WChar* buffers[7];
    for (int i = 0; i < 7; ++i) buffers[i] = outs[i].buffer();
    const int status = server_getSingleTableInfo(shortW.c_str(), database ? databaseW.c_str() : nullptr, buffers[0],
                                                 buffers[1], buffers[2], buffers[3], buffers[4], buffers[5],
                                                 latestSize, count, buffers[6]);
    for (const Out& out : outs) out.back();
    return status;
  });
}

}  // extern "C"

// Loading tables and the XML dictionary's commands reach the database tables and the log-in
// through these (MicroStation/File/featureTableLoad.h).
namespace {
const FeatureTableServer kServer{&server_importFeatureTable, &server_getSingleTableInfoA, &loginDialog_loggedIn,
                                 &server_findFeatureTable, &server_exportTable};
}  // namespace

// The feature-table picker's list (MicroStation/Tools/toolsHooks.h) lists the dictionary files
// of a discipline or the tables of the attached database.
namespace {
int listDictionaryFiles(StringListP list, WCharCP leaveOut, int orderBy, WCharCP folder, WCharCP discipline) {
  return fDict_copyFilesToSLP(list, nullptr, nullptr, leaveOut, orderBy, folder, discipline);
}
int listDatabaseTables(StringListP list, WCharCP leaveOut, int orderBy, WCharCP, WCharCP) {
  return server_copyTablesToSLP(list, nullptr, nullptr, leaveOut, orderBy);
}
}  // namespace

// What this file hands over when the plug-in loads (serverLinks.h).
FeatureTableServer const* serverTables_featureTableServer() { return &kServer; }
ToolsTableLister serverTables_dictionaryLister() { return &listDictionaryFiles; }
ToolsTableLister serverTables_databaseLister() { return &listDatabaseTables; }
