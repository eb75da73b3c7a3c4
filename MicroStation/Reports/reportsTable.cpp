// reportsTable: the report index and the information-row update (see reportsTable.h).
//
// The index document (file storage) is read whole, changed and saved whole for every change; its
// rows are few. Database statements name the table and columns through the connection's quoting
// and bind every value, so a report or user name never becomes part of a statement's text.
#include "MicroStation/Reports/reportsTable.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/disciplineFileReport.h"
#include "MicroStation/Reports/reportNames.h"
#include "MicroStation/Reports/reportTables.h"
#include "MicroStation/Reports/reportTexts.h"
#include "MicroStation/Reports/reportXml.h"
#include "errorMsg/errorMsg.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/stringlist/StringList.h"
#include "host/text/HostAlloc.h"
#include "host/text/HostStrings.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "qvDB/qvDB.h"
#include "qvDB/qvDBParams.h"
#include "qvDB/qvDBUtils.h"
#include "qvFile/qvFile.h"
#include "qvStatus/qvStatus.h"
#include "qvXML/qvXMLDomElement.h"

namespace reportDb {

// Makes a database available for report statements, in three attempts: one that is already active
// is accepted, then the named one is attached from the report folders, then the login database is
// attached instead. A result of 0 can therefore mean that the login database is in use and not the
// one asked for.
int attachReportDatabase(WCharCP reportDatabase, bool useReportFolders) {
  if (!reportDatabase || !*reportDatabase) return qv::kError;
  if (qvDB_isDBActive(reportDatabase)) return 0;
  const std::u16string reportFolders = rt::fromLocale(gSettings.config.cReportFiledsnDirP);
  if (qvDB_attachDatabase(reportDatabase, reportFolders.c_str()) == 0) return 0;
  const std::u16string featureDatabase = rt::fromLocale(gSettings.login.cDatabaseNameA);
  errorMsg_logInfoV(reportTexts::kReattachFailed, reportDatabase, featureDatabase.c_str());
  // The flag matters only for the fallback; the first attempt looks in the report folders in
  // either case.
  const std::u16string folders = useReportFolders ? reportFolders : rt::fromLocale(gSettings.config.cFiledsnDirP);
  return qvDB_attachDatabase(featureDatabase.c_str(), folders.c_str());
}

// Appends the name in the connection's quoting. When quoting is refused the text is left as it was
// and false is returned, so that the caller can drop the whole statement.
bool appendName(std::u16string& sql, std::u16string_view name) {
  WChar quoted[600] = {0};
  if (qvDBWin_quoteNameW(quoted, static_cast<int>(std::size(quoted)), std::u16string(name).c_str()) != 0) return false;
  sql += quoted;
  return true;
}

}  // namespace reportDb

namespace {

namespace T = reportTexts;
using qv::kError;

// These names serve both as column names in the index table and as element names in the index
// document. appendIndexRow and reportsTable_updateEntry spell the element names out again as
// narrow literals, so a rename has to be made there too.
constexpr WChar kNumber[] = u"Report_Number";
constexpr WChar kName[] = u"Report_Name";
constexpr WChar kUser[] = u"User_Name";
constexpr WChar kDate[] = u"Action_Date";

// 0 selects the index table in the database, 1 the index document on disk. With another value, the
// functions that test knownStorage refuse to work.
int storageType() { return gSettings.dialog.report.iType; }
bool knownStorage() { return storageType() == 0 || storageType() == 1; }

// Reads the setting afresh at each call; reportTables_getFromInfoFiles relies on this when it has
// just replaced the name.
std::u16string reportDatabaseName() { return rt::fromLocale(gSettings.dialog.report.cDatabaseNameA); }

// --- the index document ------------------------------------------------------------------------

struct IndexRow {
  std::u16string number, user, date, name;
};

// The index is kept in the permanent folder, hence the false, and never in the temporary one that
// database storage uses for its XML copies.
std::u16string indexPath() {
  WChar path[1024] = {0};
  disciplineFile_buildReportFileName(path, T::kIndexTable, u"xml", false);
  return path;
}

// Returns a copy, because the host's string and the child handle are both freed here. A missing
// element and an empty one both give empty text; hasElement tells them apart.
std::u16string elementText(XmlNodeRef parent, WCharCP name) {
  XmlNodeRef child = reportXml::childByName(parent, name);
  if (!child) return {};
  WCharP value = nullptr;
  qvXMLDomElement_getValueMSWCharP(&value, child);
  std::u16string text = value ? value : u"";
  if (value) dlmSystem_mdlFree(value);
  mdlXMLDomNode_free(child);
  return text;
}
// The handle is freed first and afterwards only compared with null, never used.
bool hasElement(XmlNodeRef parent, WCharCP name) {
  XmlNodeRef child = reportXml::childByName(parent, name);
  if (child) mdlXMLDomNode_free(child);
  return child != nullptr;
}

// The index document, loaded or new; the rows element (attached) in doc.rows.
struct IndexDocument {
  XmlDomRef dom = nullptr;
  XmlNodeRef root = nullptr;
  XmlNodeRef rows = nullptr;
  // Frees the nodes before their document, on every way out of the functions that open an index.
  // Pass the struct by reference: a copy would hold the same handles and free them a second time.
  ~IndexDocument() {
    if (rows) mdlXMLDomNode_free(rows);
    if (root) mdlXMLDomNode_free(root);
    if (dom) mdlXMLDom_free(dom);
  }
  // Loads the file; with create, a file that is missing or does not load gives a new document.
  bool open(bool create) {
    // A failed load leaves both handles null with nothing to release, so a new document can be
    // started in the same members.
    if (reportXml::loadDocument(indexPath().c_str(), &dom, &root) != 0) {
      if (!create || reportXml::createReportDocument(&dom, &root) != 0) return false;
    }
    rows = reportXml::childByName(root, u"AllRows");
    // The new rows element is attached at once, so that rows appended later are part of the saved
    // tree. Without create, open can succeed with rows still null, and callers that need the
    // element must check it.
    if (!rows && create && mdlXMLDom_createElement(&rows, dom, u"AllRows") == 0) mdlXMLDomElement_appendChild(root, rows);
    return true;
  }
  // Calls visit(rowNode) for each Row in order until it answers true.
  template <class F>
  void forEachRow(F visit) const {
    XmlNodeListRef list = nullptr;
    if (!rows || mdlXMLDomNode_selectNodes(&list, rows, u"Row") != 0) return;
    XmlNodeRef row = nullptr;
    bool done = false;
    // The loop moves on before it tests done, so after a visitor has answered true one more row
    // may already have been fetched. That handle is freed below the loop.
    for (int s = mdlXMLDomNodeList_getFirstChild(&row, list); s == 0 && row && !done;
         s = mdlXMLDomNodeList_getNextChild(&row, list)) {
      done = visit(row);
      // The visitor's handle ends here. A visitor that needs the row later must get a handle of
      // its own, as reportTables_deleteEntry does.
      mdlXMLDomNode_free(row);
      row = nullptr;
    }
    if (row) mdlXMLDomNode_free(row);
    mdlXMLDomNodeList_free(list);
  }
  int save() { return reportXml::save(dom, indexPath().c_str()); }
};

// Accepts text only if all of it is a number: "12" gives 12, while "12a" and the empty text are
// refused. On refusal the output is not touched, so callers set their default beforehand.
bool parseNumber(const std::u16string& text, int64_t* out) {
  if (text.empty()) return false;
  WChar* end = nullptr;
  const long long value = rt_wcstoll(text.c_str(), &end, 10);
  if (!end || *end) return false;
  *out = value;
  return true;
}

// The highest number in the document, 0 for none.
int64_t highestNumber(const IndexDocument& doc) {
  // Starting from 0 means that negative numbers and rows without a readable number have no
  // influence on the result.
  int64_t highest = 0;
  doc.forEachRow([&](XmlNodeRef row) {
    int64_t n = 0;
    if (parseNumber(elementText(row, kNumber), &n)) highest = std::max(highest, n);
    return false;
  });
  return highest;
}

// Looks for the document Report_Inf_ plus the number in the permanent folder. A path that cannot
// be built counts as no document, which also ends the search in nextFileNumber.
bool infoDocumentExists(int64_t number) {
  WChar table[64];
  rt_swprintf(table, 64, u"Report_Inf_%lld", static_cast<long long>(number));
  WChar path[1024] = {0};
  return disciplineFile_buildReportFileName(path, table, u"xml", false) == 0 && qvFile_exists(path);
}

// One above the highest number, past numbers whose information document exists: a lagging
// index (a row removed, a save declined) never hands out the number of an existing report.
int64_t nextFileNumber(const IndexDocument& doc) {
  // With rows 1, 2 and 5 in the index the search starts at 6; if Report_Inf_6 exists and
  // Report_Inf_7 does not, the result is 7. The gap at 3 and 4 is not filled.
  const int64_t highest = highestNumber(doc);
  if (highest == INT64_MAX) return -1;  // no number above it
  int64_t number = highest + 1;
  while (infoDocumentExists(number)) ++number;
  return number;
}

// Changes the document in memory only, so the caller has to save it. doc.rows must not be null,
// which reportsTable_addEntry checks beforehand.
void appendIndexRow(IndexDocument& doc, int64_t number, WCharCP user, WCharCP date, WCharCP name) {
  XmlNodeRef row = nullptr;
  if (mdlXMLDom_createElement(&row, doc.dom, u"Row") != 0) return;
  const std::u16string numberText = rt::fromUtf8(std::to_string(number));
  for (auto [element, value] : {std::pair{"Report_Number", numberText.c_str()}, {"User_Name", user}, {"Action_Date", date},
                                {"Report_Name", name}})
    if (XmlNodeRef n = qvXMLDomElement_addElementMSWCharP(element, value, row, doc.dom)) mdlXMLDomNode_free(n);
  mdlXMLDomElement_appendChild(doc.rows, row);
  // Only the handle is given up here; the row stays in the tree it was appended to.
  mdlXMLDomNode_free(row);
}

// --- the index table ---------------------------------------------------------------------------

QVDB_PARAMETER text(const std::u16string& value) { return {value.c_str(), 12}; }
// Numbers are bound as text too; only the type code differs from that of text values. Both helpers
// take the character pointer of the caller's string, so callers keep each string in a named local
// until the statement has run.
QVDB_PARAMETER whole(const std::u16string& value) { return {value.c_str(), -5}; }
std::u16string numberText(int64_t n) { return rt::fromUtf8(std::to_string(n)); }

// "<verb> <table>" statements with their names quoted; empty when a name is refused.
std::u16string statement(std::initializer_list<std::u16string_view> pieces, std::initializer_list<std::u16string_view> names) {
  std::u16string sql;
  auto name = names.begin();
  // Pieces and names alternate, beginning with a piece: "SELECT * FROM " and ";" with one table
  // name give the select, the quoted table and the semicolon. The last piece normally has no name
  // after it.
  for (std::u16string_view piece : pieces) {
    sql += piece;
    // One refused name empties the whole statement. Callers must test for that and report kError
    // without sending it.
    if (name != names.end() && !reportDb::appendName(sql, *name++)) return {};
  }
  return sql;
}

// Reads every row of a table: visit(descriptor) for each until it answers true. 0 or the error.
template <class F>
int readTable(std::u16string_view table, F visit, std::u16string* sqlOut = nullptr) {
  std::u16string sql = statement({u"SELECT * FROM ", u";"}, {table});
  // Handed out before anything can fail, so that the caller's error message can quote the
  // statement.
  if (sqlOut) *sqlOut = sql;
  if (sql.empty()) return kError;
  uint16_t cursor = 0;
  if (int status = qvDB_openCursorWithID(&cursor, sql.c_str())) return status;
  MS_sqlda row{};
  while (qvDB_fetchRowByID(&row, cursor) == 0) {
    const bool done = visit(row);
    // The descriptor is emptied after each row and filled again by the next fetch, so a visitor
    // must copy what it wants to keep; column returns such copies.
    qvDB_freeSQLDADescriptor(&row);
    if (done) break;
  }
  qvDB_freeSQLDADescriptor(&row);
  qvDB_closeCursorByID(cursor);
  // A table without rows also ends here with 0, so visitors note for themselves whether they found
  // what they were looking for.
  return 0;
}

// A missing column and a null value both become empty text, which parseNumber then refuses.
std::u16string column(MS_sqlda& row, WCharCP name) {
  WCharP value = qvDBUtils_getSqlColumnDataP(&row, name);
  return value ? value : u"";
}

// Logs the statement and returns the status unchanged, so a caller can log and leave in one step.
int queryFailed(const std::u16string& sql, int status) {
  WChar message[2048];
  rt_swprintf(message, 2048, T::kQueryFailed, sql.c_str());
  errorMsg_logDBError(message, status);
  return status;
}

bool indexTableExists() { return qvDB_findTable(T::kIndexTable); }

// The bound values must stand in the order of the columns in the statement: number, name, user,
// date.
int insertIndexRow(WCharCP name, WCharCP user, WCharCP date, int64_t number) {
  const std::u16string sql = statement({u"INSERT INTO ", u" (", u", ", u", ", u", ", u") VALUES (?, ?, ?, ?);"},
                                       {T::kIndexTable, kNumber, kName, kUser, kDate});
  const std::u16string n = numberText(number), na = name, us = user, da = date;
  const QVDB_PARAMETER values[] = {whole(n), text(na), text(us), text(da)};
  int status = sql.empty() ? kError : qvDB_processSQLWithParameters(sql.c_str(), values, 4);
  if (status == 0) return 0;
  WChar message[2048];
  rt_swprintf(message, 2048, T::kAppendFailed, T::kIndexTable, sql.c_str());
  WChar full[4096];
  // The error text is limited to 3000 characters of the 4096, which leaves room for the question
  // appended behind it.
  qvDB_getErrorText(full, message, 3000, status);
  const size_t used = rt_wcslen(full);
  rt_swprintf(full + used, 4096 - used, T::kContinueQuestion, T::kDoYouWishToContinue);
  errorMsg_logMessage(full, DIALOGID_MsgBoxOKCancel, MessageBoxIconType_Warning, false);
  return status;
}

}  // namespace

extern "C" {

// Fills a new list from the index, either from the document's rows or from the table's. On success
// the list belongs to the caller.
QV_EXPORT int reportsTable_getReportsTable(ListModelP* list, WCharCP reportDatabase) {
  if (!list || !knownStorage()) return kError;
  return rt::guarded<int>(kError, [&] {
    *list = nullptr;
    if (storageType() == 1) {
      *list = reportNames_createList();
      IndexDocument doc;
      if (!doc.open(false)) return kError;
      doc.forEachRow([&](XmlNodeRef row) {
        int64_t number = 0;
        const std::u16string name = elementText(row, kName), date = elementText(row, kDate);
        // The document must supply a name that is not empty, a date element, which may be empty,
        // and a number of at least 0; other rows are passed over. A missing user is accepted and
        // listed as empty text.
        if (!name.empty() && hasElement(row, kDate) && parseNumber(elementText(row, kNumber), &number) && number >= 0)
          if (reportNames_addEntry(*list, name.c_str(), elementText(row, kUser).c_str(), date.c_str(), number) != 0)
            return true;  // the list refused a row: stop reading
        return false;
      });
      return 0;
    }
    if (int status = reportDb::attachReportDatabase(reportDatabase, false)) return status;
    if (!indexTableExists()) return kError;
    // The list is built in a local and handed over only after the whole table has been read, so a
    // failed query can destroy it and leave the caller with null.
    ListModelP names = reportNames_createList();
    std::u16string sql;
    int status = readTable(
        T::kIndexTable,
        [&](MS_sqlda& row) {
          // Here a row whose number cannot be read is still listed, with -1, whereas the document
          // branch leaves such a row out.
          int64_t number = -1;
          parseNumber(column(row, kNumber), &number);
          // The list refused a row: stop reading.
          return reportNames_addEntry(names, column(row, kName).c_str(), column(row, kUser).c_str(),
                                      column(row, kDate).c_str(), number) != 0;
        },
        &sql);
    if (status != 0) {
      mdlListModel_destroy(names, true);
      return queryFailed(sql, status);
    }
    *list = names;
    return 0;
  });
}

QV_EXPORT int reportsTable_createReportsTable(ListModelP list, WCharCP reportDatabase) {
  if (!list || !knownStorage()) return kError;
  return rt::guarded<int>(kError, [&] {
    int status = 0;
    if (storageType() == 0) {
      if ((status = reportDb::attachReportDatabase(reportDatabase, false))) return status;
      // The old table goes before the new one is made, so the list has to hold every row that
      // should survive.
      if (indexTableExists()) qvDB_dropTable(T::kIndexTable, nullptr);
      const std::u16string sql =
          statement({u"CREATE TABLE ", u" (", u" INTEGER, ", u" VARCHAR(255), ", u" VARCHAR(255), ", u" VARCHAR(255));"},
                    {T::kIndexTable, kNumber, kName, kUser, kDate});
      status = sql.empty() ? kError : qvDB_processSQL(sql.c_str());
      if (status) {
        WChar message[2048];
        rt_swprintf(message, 2048, T::kCreateTableFailed, T::kIndexTable, sql.c_str());
        errorMsg_logDBError(message, status);
        return status;
      }
    }
    for (int row = 0; row < mdlListModel_getRowCount(list); ++row) {
      WCharP name = nullptr, user = nullptr, date = nullptr;
      int64_t number = -1;
      // The strings come back as allocated copies and are freed below, whether or not the row was
      // complete.
      reportNames_getEntryByRow(list, &name, &user, &date, &number, row);
      const bool complete = name && user && date;
      int added = complete ? reportsTable_addEntry(name, user, date, number) : 0;
      for (WCharP t : {name, user, date})
        if (t) dlmSystem_mdlFree(t);
      // The first row that is incomplete or cannot be added ends the copying; the rows before it
      // have already been written.
      if (!complete || added != 0) break;
    }
    return status;
  });
}

// Adds a row without looking for one of the same name, so a caller that wants to replace an entry
// uses reportsTable_updateEntry.
QV_EXPORT int reportsTable_addEntry(WCharCP name, WCharCP user, WCharCP date, int64_t number) {
  if (!name || !user || !date || !knownStorage()) return kError;
  return rt::guarded<int>(kError, [&] {
    if (storageType() == 0) return insertIndexRow(name, user, date, number);
    IndexDocument doc;
    // Opening with create means that the first report ever added also starts the index document.
    if (!doc.open(true) || !doc.rows) return kError;
    // The run's documents carry the number it was given; without one the next free number.
    const int64_t given = number > 0 ? number : nextFileNumber(doc);
    if (given < 0) return kError;
    appendIndexRow(doc, given, user, date, name);
    return doc.save();
  });
}

// Changes the user and date of the entry whose name and number both match, so reports that share a
// name stay apart.
QV_EXPORT int reportsTable_updateEntry(WCharCP name, WCharCP user, WCharCP date, int64_t number) {
  if (!name || !user || !date || !knownStorage()) return kError;
  return rt::guarded<int>(kError, [&] {
    if (storageType() == 0) {
      const std::u16string sql = statement({u"UPDATE ", u" SET ", u" = ?, ", u" = ? WHERE ", u" = ? AND ", u" = ?;"},
                                           {T::kIndexTable, kUser, kDate, kName, kNumber});
      const std::u16string us = user, da = date, na = name, n = numberText(number);
      // The order follows the placeholders, the two new values first and then the two conditions;
      // this differs from the order of the insert.
      const QVDB_PARAMETER values[] = {text(us), text(da), text(na), whole(n)};
      int status = sql.empty() ? kError : qvDB_processSQLWithParameters(sql.c_str(), values, 4);
      if (status) {
        WChar message[1024];
        rt_swprintf(message, 1024, T::kUpdateInfoFailed, name);
        errorMsg_logDBError(message, status);
      }
      return status;
    }
    IndexDocument doc;
    if (!doc.open(false)) return kError;
    bool changed = false;
    doc.forEachRow([&](XmlNodeRef row) {
      int64_t n = 0;
      // The name is compared exactly, including case. The walk ends at the first match, so a
      // duplicate further down keeps its old values.
      if (elementText(row, kName) != name || !parseNumber(elementText(row, kNumber), &n) || n != number) return false;
      qvXMLDomElement_replaceElementMSWCharP("User_Name", user, row, doc.dom);
      qvXMLDomElement_replaceElementMSWCharP("Action_Date", date, row, doc.dom);
      changed = true;
      return true;
    });
    // Without a match the file is not rewritten and the result is still 0.
    return changed ? doc.save() : 0;
  });
}

// Gives the number of the first entry with that name whose number can be read. The output is
// written only on success, so the caller's default survives an error.
QV_EXPORT int reportsTable_getReportNumber(int64_t* number, WCharCP name) {
  if (!number || !name || !knownStorage()) return kError;
  return rt::guarded<int>(kError, [&] {
    bool found = false;
    int64_t value = 0;
    if (storageType() == 1) {
      IndexDocument doc;
      if (!doc.open(false)) return kError;
      doc.forEachRow([&](XmlNodeRef row) {
        // A row with the right name but no usable number does not end the search; a later row of
        // the same name can still answer.
        if (elementText(row, kName) != name || !hasElement(row, kNumber)) return false;
        found = parseNumber(elementText(row, kNumber), &value);
        return found;
      });
    } else {
      if (!indexTableExists()) return kError;
      std::u16string sql;
      int status = readTable(
          T::kIndexTable,
          [&](MS_sqlda& row) {
            if (column(row, kName) != name) return false;
            found = parseNumber(column(row, kNumber), &value);
            return found;
          },
          &sql);
      if (status) return queryFailed(sql, status);
    }
    // An unknown name and a name without a readable number give the same error.
    if (!found) return kError;
    *number = value;
    return 0;
  });
}

// Gives the number for a new report, or -1 when there is none to give, as with a missing index.
// The probe flag affects only database storage, because nextFileNumber checks for existing
// documents in any case.
QV_EXPORT int64_t reportsTable_getNextReportNumber(bool probe) {
  if (!knownStorage()) return -1;
  return rt::guarded<int64_t>(-1, [&]() -> int64_t {
    if (storageType() == 1) {
      IndexDocument doc;
      if (!doc.open(false) || !doc.rows) return -1;
      return nextFileNumber(doc);
    }
    if (!indexTableExists()) return -1;
    const std::u16string sql = statement({u"SELECT MAX(", u") FROM ", u";"}, {kNumber, T::kIndexTable});
    uint16_t cursor = 0;
    int status = sql.empty() ? kError : qvDB_openCursorWithID(&cursor, sql.c_str());
    if (status) {
      queryFailed(sql, status);
      return -1;
    }
    MS_sqlda row{};
    // 1 stands if the query brings back no row or a null value, as MAX does over an empty table.
    int64_t number = 1;
    if (qvDB_fetchRowByID(&row, cursor) == 0 && row.numColumns > 0 && row.value && row.value[0]) {
      int64_t highest = 0;
      // A highest number of 7 gives 8. The largest 64-bit value gives -1, since adding 1 would
      // overflow.
      if (parseNumber(row.value[0], &highest)) number = highest < INT64_MAX ? highest + 1 : -1;
    }
    qvDB_freeSQLDADescriptor(&row);
    qvDB_closeCursorByID(cursor);
    if (probe && number > 0) {
      WChar table[64];
      // Moves past numbers whose information table already exists: if the maximum is 7 and the
      // table for 8 is there but not the one for 9, the result is 9. A name that cannot be built
      // also ends the search.
      for (; number < INT64_MAX; ++number) {
        const std::u16string n = numberText(number);
        if (report_getReportName(table, n.c_str(), REPORT_KIND_Info) != 0 || !qvDB_findTable(table)) break;
      }
    }
    return number;
  });
}

// Rebuilds a report list from the information tables themselves, without the index. File storage
// has no such tables and gets an empty list, not null.
QV_EXPORT ListModelP reportTables_getFromInfoFiles(WCharCP reportDatabase, WCharCP prefix) {
  if (!prefix || !knownStorage()) return nullptr;
  return rt::guarded<ListModelP>(nullptr, [&]() -> ListModelP {
    if (storageType() == 1) return reportNames_createList();
    if (!reportDatabase || !*reportDatabase) return nullptr;
    if (!qvDB_isDBActive(reportDatabase) && qvDB_attachDatabase(reportDatabase, rt::fromLocale(gSettings.config.cReportFiledsnDirP).c_str()) != 0) {
      errorMsg_logInfoV(T::kReattachFailed, reportDatabase, rt::fromLocale(gSettings.login.cDatabaseNameA).c_str());
      // The fallback changes the setting itself, so code that reads the report database name from
      // now on gets the login database.
      std::snprintf(gSettings.dialog.report.cDatabaseNameA, sizeof gSettings.dialog.report.cDatabaseNameA, "%s",
                    gSettings.login.cDatabaseNameA);
      const std::u16string database = reportDatabaseName();
      if (qvDB_attachDatabase(database.c_str(), rt::fromLocale(gSettings.config.cReportFiledsnDirP).c_str()) != 0) return nullptr;
    }
    StringListP tables = nullptr;
    if (qvDB_describeDatabase(&tables) != 0 || !tables) return nullptr;
    ListModelP list = reportNames_createList();
    const size_t prefixLength = rt_wcslen(prefix);
    // The table name is taken from the string list, so that list must stay alive until the loop is
    // done.
    for (int i = 0; i < mdlStringList_size(tables); ++i) {
      WCharCP table = nullptr;
      mdlStringList_getMember(&table, nullptr, tables, i);
      // The prefix is matched without regard to case, and what follows it becomes the listed name:
      // with the prefix Report_Inf_, the table Report_Inf_12 is listed as 12.
      if (!table || rt_wcsnicmp(table, prefix, prefixLength) != 0) continue;
      // The row count picks the row to show: in a table of 3 rows it is the one whose
      // Report_Number is 3. If no row carries that number, the report is not listed.
      const int rows = qvDB_getNumTableRows(table);
      readTable(table, [&](MS_sqlda& row) {
        int64_t n = 0;
        if (!parseNumber(column(row, kNumber), &n) || n != rows) return false;
        // A row the list refused leaves the report out of the list; the others are still read.
        (void)reportNames_addEntry(list, table + prefixLength, column(row, kUser).c_str(), column(row, kDate).c_str(),
                                   -1);
        return true;
      });
    }
    mdlStringList_destroy(tables);
    return list;
  });
}

// Removes all entries of that name, in the table as well as in the document.
QV_EXPORT int reportTables_deleteEntry(WCharCP name) {
  if (!name || !knownStorage()) return kError;
  return rt::guarded<int>(kError, [&] {
    if (storageType() == 0) {
      const std::u16string sql = statement({u"DELETE FROM ", u" WHERE ", u" = ?;"}, {T::kIndexTable, kName});
      const std::u16string na = name;
      const QVDB_PARAMETER values[] = {text(na)};
      int status = sql.empty() ? kError : qvDB_processSQLWithParameters(sql.c_str(), values, 1);
      if (status == 0) return 0;
      WChar message[1024];
      rt_swprintf(message, 1024, T::kDeleteFailed, name);
      WChar full[4096];
      qvDB_getErrorText(full, message, 4000, status);
      // The answer decides which error the caller sees: OK passes on the statement's status,
      // Cancel gives kError. Neither turns the failure into a 0.
      const int answer = errorMsg_logMessage(full, DIALOGID_MsgBoxOKCancel, MessageBoxIconType_Warning, false);
      return answer == ACTIONBUTTON_OK ? status : kError;
    }
    IndexDocument doc;
    if (!doc.open(false)) return kError;
    bool removed = false;
    // Matching rows are gathered first and removed after the walk, so the tree does not change
    // while its rows are being visited.
    std::vector<XmlNodeRef> doomed;
    doc.forEachRow([&](XmlNodeRef row) {
      if (elementText(row, kName) == name) {
        // The path "." selects the row itself, which yields a second handle to the same node.
        XmlNodeRef again = nullptr;
        // The walk frees its handle; keep one of our own for the removal.
        if (mdlXMLDomNode_selectSingleNode(&again, row, u".") == 0 && again) doomed.push_back(again);
      }
      return false;
    });
    for (XmlNodeRef row : doomed) {
      // The removal stands to the left of the or, so it still runs for the later rows once one has
      // been removed; the other way round only the first would go.
      removed = mdlXMLDom_removeChild(doc.dom, row) == 0 || removed;
      mdlXMLDomNode_free(row);
    }
    return removed ? doc.save() : 0;
  });
}

// Writes the result counts into the stored information document. It loads the file itself and does
// not use the slots of a running report, so the file must already have been saved.
QV_EXPORT int reportXml_updateInfo(WCharCP internalName, int errors, int passed, WCharCP date, WCharCP user) {
  if (!internalName || !date || !user) return kError;
  return rt::guarded<int>(kError, [&] {
    WChar table[600];
    if (report_getReportName(table, internalName, REPORT_KIND_Info)) return kError;
    WChar path[1024] = {0};
    // Must pick the folder the run saved to: with database storage the document is the copy in the
    // temporary folder.
    disciplineFile_buildReportFileName(path, table, u"xml", storageType() == 0);
    XmlDomRef dom = nullptr;
    XmlNodeRef root = nullptr;
    if (reportXml::loadDocument(path, &dom, &root) != 0) return kError;
    XmlNodeRef rows = reportXml::childByName(root, u"AllRows");
    XmlNodeListRef list = nullptr;
    bool changed = false;
    if (rows && mdlXMLDomNode_selectNodes(&list, rows, u"Row") == 0) {
      XmlNodeRef row = nullptr;
      // Stops at the first row whose user and date both match, since these two identify the run.
      // As in forEachRow, one row too many may have been fetched by then, and it is freed after
      // the loop.
      for (int s = mdlXMLDomNodeList_getFirstChild(&row, list); s == 0 && row && !changed;
           s = mdlXMLDomNodeList_getNextChild(&row, list)) {
        if (elementText(row, kUser) == user && elementText(row, kDate) == date) {
          qvXMLDomElement_replaceElementInt32("Num_Errors", errors, row, dom);
          qvXMLDomElement_replaceElementInt32("Num_Passed", passed, row, dom);
          changed = true;
        }
        mdlXMLDomNode_free(row);
        row = nullptr;
      }
      if (row) mdlXMLDomNode_free(row);
      mdlXMLDomNodeList_free(list);
    }
    // Saved only if a row was changed; a run that is not found leaves the file alone and gives 0.
    const int status = changed ? reportXml::save(dom, path) : 0;
    if (rows) mdlXMLDomNode_free(rows);
    mdlXMLDomNode_free(root);
    mdlXMLDom_free(dom);
    return status;
  });
}

// Carries a finished run's counts, user and date to every place that shows them, in this order:
// the information document, the information table, the index row, and the list of an open report
// dialog.
QV_EXPORT int report_updateInfoTable(WCharCP internalName, WCharCP reportName, WCharCP date, WCharCP user, int errors, int passed) {
  if (!internalName || !reportName || !date || !user || !knownStorage()) return kError;
  return rt::guarded<int>(kError, [&] {
    reportXml_updateInfo(internalName, errors, passed, date, user);
    int status = kError;
    int indexed = 0;  // the index row's status
    if (storageType() == 0) {
      WChar table[600];
      if (report_getReportName(table, internalName, REPORT_KIND_Info) != 0) return kError;
      const std::u16string e = numberText(errors), p = numberText(passed), da = date, us = user;
      // The current layout, then the older ones (error count Number_Errors; user column User).
      const std::u16string current = statement({u"UPDATE ", u" SET ", u" = ?, ", u" = ? WHERE ", u" = ? AND ", u" = ?;"},
                                               {table, u"Num_Errors", u"Num_Passed", kDate, kUser});
      // Counts come first and conditions last, in the order of the placeholders in the current
      // statement.
      const QVDB_PARAMETER four[] = {whole(e), whole(p), text(da), text(us)};
      status = current.empty() ? kError : qvDB_processSQLWithParameters(current.c_str(), four, 4);
      const QVDB_PARAMETER three[] = {whole(e), text(da), text(us)};
      // A table without the expected columns makes the statement fail, and the next layout is then
      // tried. The older layouts get only the error count, since three has no passed count.
      for (WCharCP userColumn : {kUser, u"User"}) {
        if (status == 0) break;
        const std::u16string older = statement({u"UPDATE ", u" SET ", u" = ? WHERE ", u" = ? AND ", u" = ?;"},
                                               {table, u"Number_Errors", kDate, userColumn});
        status = older.empty() ? kError : qvDB_processSQLWithParameters(older.c_str(), three, 3);
      }
      // Reached with an error only after all three layouts have failed; the status logged is that
      // of the last attempt.
      if (status) {
        WChar message[1024];
        rt_swprintf(message, 1024, T::kUpdateInfoFailed, internalName);
        errorMsg_logDBError(message, status);
      }
    }
    // The index row and the open report dialog's list.
    ListModelP list = reportNames_getDialogList();
    int64_t number = -1;
    // The index is asked first. A report it does not know takes its number from the dialog's list,
    // and one unknown there as well is numbered below.
    if (reportsTable_getReportNumber(&number, reportName) == 0) {
      indexed = reportsTable_updateEntry(reportName, user, date, number);
      // The dialog's copy.
      if (list) (void)reportNames_updateEntryByName(list, reportName, user, date, number);
    } else if (list && reportNames_getEntryByName(list, reportName, nullptr, nullptr, &number) == 0) {
      indexed = reportsTable_addEntry(reportName, user, date, number);
      (void)reportNames_updateEntryByName(list, reportName, user, date, number);  // the dialog's copy
    } else {
      int64_t parsed = 0;
      // An internal name that is itself a number is used directly, so "12" is indexed as 12. Any
      // other name gets the next free number, without probing for existing tables.
      number = parseNumber(internalName, &parsed) && parsed >= 0 ? parsed : reportsTable_getNextReportNumber(false);
      indexed = reportsTable_addEntry(reportName, user, date, number);
      if (list) (void)reportNames_addEntry(list, reportName, user, date, number);  // the dialog's copy
    }
    // The index row is part of the report: a run whose index row failed is not listed.
    if (status == 0) status = indexed;
    return storageType() == 0 ? status : kError;
  });
}

}  // extern "C"
