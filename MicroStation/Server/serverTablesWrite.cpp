// serverTablesWrite: creating, writing back, renaming and dropping the feature tables of the
// standards database and their information tables (see serverTables.h).
//
// A write-back builds the new rows in a staging table and swaps it in only when every row went in,
// inside one transaction where the driver has them; without one the old table is first renamed
// aside and put back when the swap fails. The unique index on Id is named after its table
// (index names are database-wide) and made after the swap, so staging tables never hold one.
#include <cstdio>
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/File/ftmIO.h"
#include "MicroStation/File/ftmTexts.h"
#include "MicroStation/Features/tree/featureFunc.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/tree/featureTableEntry.h"
#include "MicroStation/Features/tree/featureTexts.h"
#include "MicroStation/File/fileDict.h"
#include "MicroStation/Server/serverFeatureTable.h"
#include "MicroStation/Server/serverMessages.h"
#include "MicroStation/Server/serverText.h"
#include "MicroStation/Server/serverTables.h"
#include "errorMsg/errorMsg.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/text/HostStrings.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "qvDB/qvDB.h"
#include "qvTime/qvTime.h"
#include "qvString/qvStringAsList.h"
#include "qvString/qvStringMatch.h"
#include "qvList/qvList.h"
#include "qvStatus/qvStatus.h"


namespace {

using serverText::wide;

using qv::kError;
constexpr int kErrorChars = 512;
// "Table_" has 6 characters and "iTable_" has 7, so the limits of 30 and 31 both leave 24
// characters of the short name. A long short name is therefore cut at the same place in both
// database names, which keeps the two tables paired.
constexpr int kFeatureTableLimit = 30, kInfoTableLimit = 31, kShortNameLimit = 31;

std::u16string cut(std::u16string text, size_t n) {
  if (text.size() > n) text.resize(n);
  return text;
}
std::u16string view(WCharCP text) { return text ? std::u16string(text) : std::u16string(); }
// Writes the whole text and a terminator without knowing the size of out. Callers cut the text
// first, and out must hold the cut length plus one.
void copyOut(WCharP out, std::u16string const& text) {
  std::copy(text.begin(), text.end(), out);
  out[text.size()] = 0;
}

std::u16string featureTable(std::u16string const& shortName) { return cut(u"Table_" + shortName, kFeatureTableLimit); }
std::u16string infoTable(std::u16string const& shortName) { return cut(u"iTable_" + shortName, kInfoTableLimit); }

// The name as statements carry it; empty when the database layer refuses it.
std::u16string quoted(std::u16string const& name) {
  // Callers test for the empty result before they run a statement, because an empty name would
  // leave SQL with no table in it.
  WChar out[300];
  return qvDBWin_quoteNameW(out, 300, name.c_str()) == 0 ? std::u16string(out) : std::u16string();
}

int run(std::u16string const& sql) { return qvDB_processSQL(sql.c_str()); }

using featureTableDB::indexName;
using featureTableDB::createIndex;
using ColumnDef = featureTableDB::Column;
constexpr auto& kFeatureColumns = featureTableDB::kColumns;
constexpr int kFeatureColumnCount = featureTableDB::kColumnCount;

// The information table's columns in row order.
constexpr ColumnDef kInfoColumns[] = {{u"Report_Number", 4, 0},  {u"User_Name", 12, 255}, {u"Action_Date", 12, 255},
                                      {u"Action", 12, 255},      {u"Num_Features", 4, 0}, {u"Table_Version", 12, 255},
                                      {u"Table_Info", 12, 255}};

// The plain-SQL form of the feature table (without Icon_Name), with the same widths.
std::u16string plainCreateStatement(std::u16string const& table, std::u16string const& longType) {
  std::u16string sql = u"CREATE TABLE " + quoted(table) + u" (";
  // The loop stops one short of the column count, so the last column of the shared description is
  // the one left out.
  for (int i = 0; i + 1 < kFeatureColumnCount; ++i) {
    const ColumnDef& c = kFeatureColumns[i];
    if (i) sql += u", ";
    sql += c.name;
    // Type 4 becomes INTEGER. Any other type goes by its length: 255 gives VARCHAR(255), while 256
    // already takes the long text type, as a longer text may not fit a plain VARCHAR on every
    // driver.
    sql += c.type == 4 ? std::u16string(u" INTEGER")
                       : c.length > 255 ? u" " + longType : u" VARCHAR(" + rt::fromUtf8(std::to_string(c.length)) + u")";
  }
  return sql + u");";
}

std::u16string longTextSetting() { return wide(gSettings.config.cSqlLongStringA); }

// The feature table's columns from their description, else by plain SQL; no index.
int createWithoutIndex(std::u16string const& table) {
  std::u16string longType = longTextSetting();
  // An empty setting is passed as null here, but the plain statement below needs a real type name
  // and falls back to VARCHAR(2000).
  if (featureTableDB::createColumns(table, longType.empty() ? nullptr : longType.c_str(), nullptr) == 0) return 0;
  if (quoted(table).empty()) return kError;
  return run(plainCreateStatement(table, longType.empty() ? u"VARCHAR(2000)" : longType));
}

// One row into a table, every value bound.
int insertRow(std::u16string const& table, std::vector<std::u16string> names, std::vector<std::u16string> values,
              std::vector<int16_t> const& types, WCharP errorText) {
  // The descriptor borrows the character buffers of names and values, which is why both come in by
  // value: they stay alive and writable for the whole call, and a caller can use its own vectors
  // again for a second try. All three vectors must have the same length, since one index serves
  // them all.
  MS_sqlda d{};
  d.numColumns = int16_t(names.size());
  if (!qvDBWin_allocateSQLDW(&d)) return kError;
  for (size_t i = 0; i < names.size(); ++i) {
    d.name[i] = names[i].data();
    d.value[i] = values[i].data();
    d.type[i] = types[i];
    d.nullable[i] = 1;
  }
  int status = qvDB_insertRowBySqlData(&d, table.c_str(), errorText);
  // The borrowed pointers are taken out before the descriptor is freed. Otherwise the free would
  // reach memory that the strings own, and it would be released twice.
  for (size_t i = 0; i < names.size(); ++i) d.name[i] = d.value[i] = nullptr;
  qvDBWin_freeSQLDADescriptorW(&d);
  return status;
}

// A text for a 255-character column: line breaks removed, cut.
std::u16string plainText(WCharCP text) {
  // Line breaks go first and the cut comes after, so the 255 characters are counted on what is
  // really stored: "one\r\ntwo" becomes "onetwo". A null text gives an empty one.
  std::u16string out;
  for (WChar c : view(text))
    if (c != u'\n' && c != u'\r') out += c;
  return cut(out, 255);
}

void showError(int status, std::u16string const& message) {
  WChar text[1024];
  qvDB_getErrorText(text, message.c_str(), 1023, status);
  errorMsg_logMessage(text, -120, 4, true);
}

// The columns of a table, by name.
std::vector<std::u16string> columnsOf(std::u16string const& table) {
  // A table that cannot be described gives an empty list, for which hasColumn answers false
  // whatever the name. The names are copied out before the descriptor is freed.
  std::vector<std::u16string> names;
  MS_sqlda d{};
  if (qvDB_describeTable(&d, table.c_str()) == 0)
    for (int i = 0; i < d.numColumns; ++i)
      if (d.name && d.name[i]) names.emplace_back(d.name[i]);
  qvDB_freeSQLDADescriptor(&d);
  return names;
}
bool hasColumn(std::vector<std::u16string> const& names, const char16_t* name) {
  for (auto const& n : names)
    if (!rt_wcsicmp(n.c_str(), name)) return true;
  return false;
}

// Work undone on failure: the transaction rolled back, or, without one, the staging table dropped
// and the old table put back.
struct Swap {
  // While this is set, undo and commit leave the outcome to the database. When it is false, the
  // three table names and asideMade record what has to be cleaned up by hand.
  bool transaction = false;
  std::u16string staging, aside, table;
  bool asideMade = false;
  // Each early return of server_exportTable relies on this destructor to restore the stored table.
  // After undo or commit the fields are cleared, so running it again does nothing.
  ~Swap() { undo(); }
  void undo() {
    if (transaction) {
      qvDBWin_rollbackTransaction();
      transaction = false;
      return;
    }
    if (!staging.empty() && qvDB_findTable(staging.c_str())) qvDBWin_dropTableW(staging.c_str(), nullptr);
    if (asideMade) {
      // When the staging table has already taken the real name, that new table must go first, or
      // the old one could not get its name back. The index is made again last, because it was
      // dropped before the old table was renamed aside.
      if (qvDB_findTable(table.c_str())) qvDBWin_dropTableW(table.c_str(), nullptr);
      qvDBWin_renameTableW(aside.c_str(), table.c_str(), nullptr);
      createIndex(table, nullptr);
    }
    staging.clear();
    asideMade = false;
  }
  int commit() {
    // From here undo has nothing left to drop or rename. The transaction flag is also cleared
    // before the commit call, so a commit that fails is returned to the caller and not followed by
    // a rollback from the destructor.
    staging.clear();
    if (asideMade && qvDB_findTable(aside.c_str())) qvDBWin_dropTableW(aside.c_str(), nullptr);
    asideMade = false;
    if (!transaction) return 0;
    transaction = false;
    return qvDBWin_commitTransaction();
  }
};

// The short names of the attached database's feature tables ("Table_", any case) in the
// database's order, except those in leaveOut (';' or ',', blanks and case ignored; may be null).
// Empty when the table names cannot be read.
std::vector<std::u16string> featureTableNames(WCharCP leaveOut) {
  WChar** tables = nullptr;
  int n = 0;
  std::vector<std::u16string> names;
  if (!qvDBWin_describeDatabaseW(&tables, &n)) return names;
  for (int i = 0; i < n; ++i) {
    std::u16string name = tables[i] ? tables[i] : u"";
    // The name must be longer than the six characters of the prefix: "Table_" alone would give an
    // empty short name and is passed over, while "TABLE_Walls" gives "Walls".
    if (name.size() <= 6 || rt_wcsnicmp(name.c_str(), u"Table_", 6)) continue;
    // 64 characters are ample, since server_getShortTableName writes at most 31 and a terminator.
    WChar shortName[64];
    server_getShortTableName(shortName, name.c_str());
    if (leaveOut && qvStringAsList_isMember(leaveOut, shortName, u",;", u" ", true)) continue;
    names.emplace_back(shortName);
  }
  qvDBWin_freeStringsArrayW(tables, n);
  return names;
}

// Two list rows by the descriptions of their stored tables (compared with case); equal when
// either cannot be read.
int compareByDescription(WCharCP a, int64_t const*, WCharCP b, int64_t const*) {
  if (!a || !b) return 0;
  // 256 is the size server_getSingleTableInfo assumes for a description. It runs a statement for
  // each side, so every comparison made by the sort costs at least two database reads.
  WChar first[256], second[256];
  if (server_getSingleTableInfo(a, nullptr, first, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr) ||
      server_getSingleTableInfo(b, nullptr, second, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr))
    return 0;
  return rt_wcscmp(first, second);
}

}  // namespace

extern "C" {

QV_EXPORT int server_getDBTableName(WCharP out, WCharCP shortName, int limit) {
  if (!out) return 0;
  copyOut(out, cut(u"Table_" + view(shortName), size_t(limit > 0 ? limit : kFeatureTableLimit)));
  return 0;
}

QV_EXPORT int server_getDBInfoName(WCharP out, WCharCP shortName, int limit) {
  if (!out) return 0;
  copyOut(out, cut(u"iTable_" + view(shortName), size_t(limit > 0 ? limit : kInfoTableLimit)));
  return 0;
}

QV_EXPORT int server_getShortTableName(WCharP out, WCharCP tableName) {
  if (!out) return 0;
  std::u16string name = view(tableName);
  // Drops the first six characters without checking what they are: "Table_Walls" gives "Walls",
  // and a name of six characters or fewer gives an empty text. The caller must pass a feature
  // table name, not an "iTable_" one.
  copyOut(out, cut(name.size() > 6 ? name.substr(6) : std::u16string(), kShortNameLimit));
  return 0;
}

QV_EXPORT bool server_findFeatureTable(WCharCP shortName) {
  if (!shortName || !*shortName) return false;
  return qvDB_findTable(featureTable(shortName).c_str());
}

QV_EXPORT int server_createFeatureTable(WCharCP table) {
  if (!table || !*table) return kError;
  return rt::guarded<int>(kError, [&] {
    std::u16string longType = longTextSetting();
    int status = featureTableDB_createFeatureTableW(table, longType.c_str(), nullptr);
    if (status == 0) return 0;
    if (qvDB_findTable(table)) qvDBWin_dropTableW(table, nullptr);  // made, but its index failed
    std::u16string sql = plainCreateStatement(table, longType.empty() ? u"VARCHAR(2000)" : longType);
    // A refused name would have left the statement built above without a table name, so it is
    // stopped here before it can run.
    if (quoted(table).empty()) return kError;
    status = run(sql);
    if (status == 0) return 0;
    WString message;
    message.Sprintf(serverMessages::kCreateTableFailed, table, sql.c_str());
    showError(status, std::u16string(message.c_str()));
    return status;
  });
}

QV_EXPORT int server_createInfoTable(WCharCP infoTable, WCharCP action, WCharCP version, WCharCP user, WCharCP date, int count,
                           WCharCP info, bool showErrors) {
  if (!infoTable || !*infoTable || !user || !date) return kError;
  return rt::guarded<int>(kError, [&] {
    std::u16string name = quoted(infoTable);
    if (name.empty()) return kError;
    std::u16string sql = u"CREATE TABLE " + name + u" (";
    for (size_t i = 0; i < std::size(kInfoColumns); ++i)
      sql += std::u16string(i ? u", " : u"") + kInfoColumns[i].name + (kInfoColumns[i].type == 4 ? u" INTEGER" : u" VARCHAR(255)");
    sql += u");";
    int status = run(sql);
    if (status) {
      if (showErrors) {
        WString message;
        message.Sprintf(serverMessages::kCreateTableFailed, infoTable, sql.c_str());
        showError(status, std::u16string(message.c_str()));
      }
      return status;
    }
    // The table now exists, so server_updateInfoTable finds it and does not call back into this
    // function. It counts no rows in the new table and writes this one as Report_Number 1.
    return server_updateInfoTable(infoTable, action, version, user, date, count, info);
  });
}

QV_EXPORT int server_updateInfoTable(WCharCP infoTable, WCharCP action, WCharCP version, WCharCP user, WCharCP date, int count,
                           WCharCP info) {
  if (!infoTable || !*infoTable || !action || !user || !date || !info) return kError;
  return rt::guarded<int>(kError, [&] {
    std::u16string table = infoTable;
    if (!qvDB_findTable(table.c_str())) {
      // The older name is the current one with its first letter replaced by an underscore:
      // "iTable_Walls" without the "i" is "Table_Walls", which gives "_Table_Walls".
      std::u16string older = u"_" + table.substr(1);
      if (qvDB_findTable(older.c_str())) {
        WChar error[kErrorChars] = {0};
        std::u16string memo = longTextSetting();
        if (int status = qvDB_renameTable(table.c_str(), older.c_str(), memo.c_str(), error)) {
          errorMsg_logDBError(error, status);
          return status;
        }
      } else if (int status = server_createInfoTable(infoTable, action, version, user, qvMisc_getAsciiTime(), 0, info,
                                                     true)) {
        return status;
      }
    }
    // Read only now, after a possible rename or creation, so that the list describes the table the
    // row will go into. A renamed older table may lack the two columns added below.
    std::vector<std::u16string> columns = columnsOf(table);
    int addStatus = 0;
    for (const char16_t* column : {u"Table_Version", u"Table_Info"}) {
      if (hasColumn(columns, column)) continue;
      int status = run(u"ALTER TABLE " + quoted(table) + u" ADD " + column + u" VARCHAR(255)");
      if (status) {
        WString message;
        message.Sprintf(serverMessages::kInsertColumnFailed, column, infoTable);
        showError(status, std::u16string(message.c_str()));
        // The loop goes on after a failure, so both columns are tried and each failure is shown.
        // The last failing code is returned and no row is written.
        addStatus = status;
      }
    }
    if (addStatus) return addStatus;
    // The new row is numbered from the count: with 3 rows stored it becomes Report_Number 4.
    // Readers sort by this number downwards and take the first row as the latest. A count that
    // cannot be read is taken as 0.
    int rows = qvDB_getNumTableRows(table.c_str());
    if (rows < 0) rows = 0;
    std::vector<std::u16string> names, values;
    std::vector<int16_t> types;
    // The order must follow kInfoColumns, because the loop below pairs texts, names and types by
    // index. The two numbers travel as text as well and are marked as integers by their type.
    const std::u16string texts[] = {rt::fromUtf8(std::to_string(rows + 1)), plainText(user), plainText(date),
                                    plainText(action), rt::fromUtf8(std::to_string(count)), plainText(version),
                                    plainText(info)};
    for (size_t i = 0; i < std::size(kInfoColumns); ++i) {
      names.emplace_back(kInfoColumns[i].name);
      values.push_back(texts[i]);
      types.push_back(kInfoColumns[i].type);
    }
    WChar error[kErrorChars] = {0};
    int status = insertRow(table, names, values, types, error);
    if (status && !hasColumn(columns, u"User_Name") && hasColumn(columns, u"User")) {
      // Index 1 is User_Name in kInfoColumns. A table that calls this column "User" refuses the
      // first insert, so the row is sent once more under that name; dateBy accepts both names when
      // reading.
      names[1] = u"User";
      status = insertRow(table, names, values, types, error);
    }
    if (status) {
      WString message;
      message.Sprintf(serverMessages::kUpdateInfoFailed, infoTable);
      showError(status, std::u16string(message.c_str()));
    }
    return status;
  });
}

QV_EXPORT int server_deleteFeatureTable(WCharCP shortName, WCharP errorText) {
  if (!shortName || !*shortName) return kError;
  return rt::guarded<int>(kError, [&] {
    const std::u16string table = featureTable(shortName);
    // The information table first (either form); its failure does not stop the drop.
    for (std::u16string const& name : {infoTable(shortName), u"_" + table})
      if (qvDB_findTable(name.c_str())) qvDB_dropTable(name.c_str(), nullptr);
    // A table that is not there counts as deleted, so deleting the same name twice returns 0.
    if (!qvDB_findTable(table.c_str())) return 0;
    int status = qvDB_dropTable(table.c_str(), nullptr);
    if (status && errorText) {
      WString prefix;
      prefix.Sprintf(serverMessages::kDropTableFailed, table.c_str());
      qvDB_getErrorText(errorText, prefix.c_str(), kErrorChars - 1, status);
    }
    return status;
  });
}

QV_EXPORT int server_renameFeatureTable(WCharCP newTable, WCharCP oldTable, WCharCP memoType, WCharCP description) {
  if (!newTable || !*newTable || !oldTable || !*oldTable) return kError;
  return rt::guarded<int>(kError, [&] {
    // Tries the database's own rename first and falls back to qvDB_renameTable, which needs
    // memoType for long text columns. The two calls take their names in opposite order: old then
    // new in the first, new then old in the second.
    auto rename = [&](std::u16string const& to, std::u16string const& from) {
      int status = qvDBWin_renameTableW(from.c_str(), to.c_str(), nullptr);
      if (status) status = qvDB_renameTable(to.c_str(), from.c_str(), memoType, nullptr);
      return status;
    };
    const std::u16string from = oldTable, to = newTable;
    if (!qvDB_findTable(from.c_str())) return kError;
    // The index name is derived from the table name, so the index is dropped under the old name
    // and made again under the new one. When the rename fails, it is made again for the old table.
    if (!qvDBWin_driverIsOracle()) qvDBWin_dropIndexW(indexName(from).c_str(), nullptr);
    if (int status = rename(to, from)) {
      createIndex(from, nullptr);
      return status;
    }
    createIndex(to, nullptr);
    WChar fromShort[64], toShort[64];
    server_getShortTableName(fromShort, from.c_str());
    server_getShortTableName(toShort, to.c_str());
    const std::u16string fromInfo = infoTable(fromShort), toInfo = infoTable(toShort);
    if (!qvDB_findTable(fromInfo.c_str())) return 0;
    if (int status = rename(toInfo, fromInfo)) return status;
    if (!description) return 0;
    // The first row holds the description: it is written again with the new text.
    MS_sqlda row{};
    uint16_t cursor = 0;
    std::u16string select = u"SELECT * FROM " + quoted(toInfo) + u" WHERE Report_Number = 1;";
    if (qvDB_openCursorWithID(&cursor, select.c_str()) != 0) return kError;
    bool got = qvDB_fetchRowByID(&row, cursor) == 0;
    qvDB_closeCursorByID(cursor);
    if (!got) return qvDB_freeSQLDADescriptor(&row), 0;
    // The whole row is copied, with only the Action value exchanged, since the descriptor's
    // strings end when it is freed. The row can then be deleted and inserted again with its other
    // columns unchanged.
    std::vector<std::u16string> names, values;
    std::vector<int16_t> types;
    for (int i = 0; i < row.numColumns; ++i) {
      names.emplace_back(row.name[i] ? row.name[i] : u"");
      bool isAction = row.name[i] && !rt_wcsicmp(row.name[i], u"Action");
      values.push_back(isAction ? plainText(description) : std::u16string(row.value[i] ? row.value[i] : u""));
      types.push_back(row.type[i]);
    }
    qvDB_freeSQLDADescriptor(&row);
    bool transaction = qvDBWin_beginTransaction();
    int status = qvDB_deleteTable(toInfo.c_str(), u"WHERE Report_Number = 1", nullptr);
    if (status == 0) status = insertRow(toInfo, names, values, types, nullptr);
    // A failed delete or insert rolls back and keeps its own code. Otherwise the result of the
    // commit becomes the status, so a failing commit is reported too.
    if (transaction) status ? qvDBWin_rollbackTransaction() : void(status = qvDBWin_commitTransaction());
    return status;
  });
}

QV_EXPORT int server_readTableInfo(FeatureTableEntry* entry, WCharCP database, WCharCP shortName, WCharCP lockedTables) {
  if (!entry || !shortName || !*shortName) return kError;
  return rt::guarded<int>(kError, [&] {
    *entry = FeatureTableEntry{};
    std::snprintf(entry->name, sizeof entry->name, "%s", rt::toLocale(shortName).c_str());
    const std::string databaseA = database ? rt::toLocale(database) : std::string();
    char info[256] = {0};
    // The entry's own fields serve as the output buffers, so they must be at least as large as
    // that function assumes: 256 for the description, 64 for the version and 128 for each date
    // text.
    int status = server_getSingleTableInfoA(entry->name, databaseA.c_str(), entry->description, entry->versionText,
                                            entry->created, entry->modified, entry->cacheCreated, nullptr, 0,
                                            &entry->featureCount, info);
    if (status) {
      std::snprintf(entry->description, sizeof entry->description, "%s",
                    rt::toLocale(serverMessages::kInfoTableNotFound).c_str());
      return status;
    }
    const std::u16string version = wide(entry->versionText);
    fDict_splitDictVersion(version.c_str(), &entry->majorVersion, &entry->minorVersion);
    std::u16string infoW = wide(info);
    if (!qvStringMatch_isPrintable(infoW.c_str(), true)) infoW.clear();
    std::u16string upper = infoW;
    // Only the letters a to z are raised, so the search does not depend on the locale: "True"
    // becomes "TRUE" and sets the mark.
    for (char16_t& c : upper) c = c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
    entry->zurezu = upper.find(u"TRUE") != std::u16string::npos;
    std::snprintf(entry->zurezuText, sizeof entry->zurezuText, "%s",
                  rt::toLocale((entry->zurezu ? serverMessages::kZurezuTrue : serverMessages::kZurezuFalse)).c_str());
    entry->lockedMark = lockedTables && qvStringAsList_isMember(lockedTables, shortName, u",", u" ", true);
    return 0;
  });
}

QV_EXPORT int server_readFeatureTableList(QVLIB_LINKEDLISTNODE* list, int* count, WCharCP lockedTables, WCharCP database,
                                WCharCP fileDsnPath, WCharCP leaveOut) {
  if (count) *count = 0;
  if (!list) return kError;
  return rt::guarded<int>(kError, [&] {
    if (database && *database && !qvDB_isDBActive(database))
      if (int status = qvDB_attachDatabase(database, fileDsnPath)) return status;
    // Emptied only after the database is attached, so a failed attach leaves the caller's list as
    // it was.
    qvList_deleteAllMembers(list);
    int added = 0;
    for (std::u16string const& shortName : featureTableNames(leaveOut)) {
      FeatureTableEntry entry;
      // A table whose information cannot be read is passed over and the rest are still listed; its
      // error is not returned.
      if (server_readTableInfo(&entry, database, shortName.c_str(), lockedTables) != 0) continue;
      if (qvList_insertAfterMemberIndex(list, -1, 1, &entry)) return kError;
      ++added;
    }
    if (count) *count = added;
    return 0;
  });
}

QV_EXPORT int server_copyTablesToSLP(StringListP list, WCharCP lockedTables, WCharCP brandedTables, WCharCP leaveOut,
                           int orderBy) {
  if (!list) return kError;
  return rt::guarded<int>(kError, [&] {
    int added = 0;
    for (std::u16string const& shortName : featureTableNames(leaveOut)) {
      if (!rt_wcsicmp(shortName.c_str(), featureText::kSuggestionTable)) continue;
      if (ftm_insertTableName(list, shortName.c_str(), lockedTables, brandedTables) == 0) ++added;
    }
    mdlStringList_sort(list, added, true, orderBy == 1 ? compareByDescription : fDict_compareByName);
    return 0;
  });
}

QV_EXPORT int server_exportTable(FeatureTableEntry* entry, QVLIB_SYMBOLOGYFEATURE* tree, WCharCP userFullName, WCharCP database) {
  if (!entry || !entry->name[0] || !tree || !database) return kError;
  return rt::guarded<int>(kError, [&] {
    const std::u16string shortName = wide(entry->name);
    const std::u16string table = featureTable(shortName), info = infoTable(shortName);
    const std::u16string date = qvMisc_getAsciiTime();
    const std::u16string user = view(userFullName);
    // Both names are checked before anything is changed, so a refused one ends the export with the
    // tree and the database untouched.
    if (quoted(table).empty() || quoted(info).empty()) return kError;
    featureTable_modifyFeatureList(tree, featureFunc_clearFlag, FEATURE_ARG(0x20));

    Swap swap;
    swap.table = table;
    // The transaction must begin before the staging table is made, so that a rollback removes that
    // table as well.
    swap.transaction = qvDBWin_beginTransaction();
    // For the short name "Walls" the rows go into "New_Table_Walls", and without a transaction the
    // old table waits as "Old_Table_Walls". A staging table left by an earlier run is dropped
    // first, or the create would fail.
    swap.staging = cut(u"New_" + table, kFeatureTableLimit);
    if (qvDB_findTable(swap.staging.c_str())) qvDBWin_dropTableW(swap.staging.c_str(), nullptr);
    int status = createWithoutIndex(swap.staging);
    if (status) {
      // Undone at once, so the rollback or clean-up is over before the backup file is written.
      swap.undo();
      // Nothing could be written: the tree is kept as the table's cache file.
      FeatureTableEntry backup = *entry;
      if (!backup.root) backup.root = tree;
      if (*database && fDict_saveCacheFile(&backup, database, nullptr, LOGINTYPE_Database, nullptr) == 0) {
        WString folder;
        mdlSystem_getCfgVar(&folder, u"QUORVEX_CACHE_DIR");
        errorMsg_logMessageV(-97, 1, true, serverMessages::kBackupCreated, folder.c_str());
      }
      return status;
    }
    // The current write mode is kept and put back after the export: 1 when it was on, else 2. This
    // happens before the status is looked at, so a failed export restores it too.
    int previousMode = ftmIO_isDBWrite(0);
    ftmIO_isDBWrite(1);
    ftmIO_resetProgress(entry->featureCount, nullptr);
    qvDB_beginRowBatch(swap.staging.c_str());
    status = ftmIO_exportFeatureList(tree, swap.staging.c_str());
    // The rows still waiting in the batch go in now; a refused one is reported as the row
    // writer reports its own.
    if (const int sent = qvDB_endRowBatch(nullptr); sent && !status) {
      WChar text[512];
      rt_snwprintf(text, 512, ftmText::kExportFailed, swap.staging.c_str());
      errorMsg_logDBError(text, sent);
      status = sent;
    }
    ftmIO_isDBWrite(previousMode ? 1 : 2);
    if (status) return status;
    // Counted in the staging table before the swap, so the information row and the entry carry the
    // number of rows really stored, not the count the entry came with.
    const int count = qvDB_getNumTableRows(swap.staging.c_str());
    if (count < 0) return kError;

    if (qvDB_findTable(table.c_str())) {
      // A failing statement would spoil an open transaction, and the index goes with its table:
      // only a table renamed aside loses its index first, so that the name is free.
      if (swap.transaction) {
        status = qvDBWin_dropTableW(table.c_str(), nullptr);
      } else {
        if (!qvDBWin_driverIsOracle()) qvDBWin_dropIndexW(indexName(table).c_str(), nullptr);
        swap.aside = cut(u"Old_" + table, kFeatureTableLimit);
        if (qvDB_findTable(swap.aside.c_str())) qvDBWin_dropTableW(swap.aside.c_str(), nullptr);
        status = qvDBWin_renameTableW(table.c_str(), swap.aside.c_str(), nullptr);
        swap.asideMade = status == 0;
      }
      if (status) return status;
    }
    if ((status = qvDBWin_renameTableW(swap.staging.c_str(), table.c_str(), nullptr))) return status;
    // The staging table now has the real name. A failure from here on is undone through the
    // transaction or the table set aside.
    swap.staging.clear();
    if ((status = createIndex(table, nullptr))) return status;
    const std::u16string version = wide(entry->versionText);
    status = server_updateInfoTable(info.c_str(), serverMessages::kActionExport, version.c_str(),
                                    user.c_str(), date.c_str(), count,
                                    (entry->zurezu ? serverMessages::kZurezuTrue : serverMessages::kZurezuFalse));
    if (status) return status;
    if ((status = swap.commit())) return status;

    // The entry is changed only after the commit, so every failure above leaves it as it was.
    entry->featureCount = count;
    entry->modifiedMark = 0;
    // For a named user this is the same text dateBy builds from the information row just written.
    // server_importFeatureTable compares the two to decide whether the cache file is still fresh,
    // so both forms must change together.
    std::snprintf(entry->modified, sizeof entry->modified, "%s by %s.", rt::toLocale(date).c_str(),
                  rt::toLocale(user).c_str());
    FeatureTableEntry withTree = *entry;
    withTree.root = tree;
    // The cache folder is named by the database: without a name there is no cache.
    if (*database && fDict_saveCacheFile(&withTree, database, nullptr, LOGINTYPE_Database, nullptr) == 0)
      std::snprintf(entry->cacheCreated, sizeof entry->cacheCreated, "%s", entry->modified);
    return 0;
  });
}

}  // extern "C"
