#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "MicroStation/Batch/batch.h"
#include "MicroStation/Batch/batchFormat.h"
#include "MicroStation/Batch/batchTexts.h"
#include "MicroStation/Common/batchOutcome.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/userProfile.h"
#include "MicroStation/Conform/conformScanOptions.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Reports/reportDialog.h"
#include "MicroStation/Reports/reportExport.h"
#include "MicroStation/Reports/reportFileList.h"
#include "MicroStation/Reports/reportJob.h"
#include "MicroStation/Reports/reportLog.h"
#include "MicroStation/Reports/reportKeyins.h"
#include "MicroStation/Reports/reportModel.h"
#include "MicroStation/Reports/reportNames.h"
#include "MicroStation/Reports/reportOpts.h"
#include "MicroStation/Reports/reportTables.h"
#include "MicroStation/Reports/reportXml.h"
#include "MicroStation/Reports/reportsTable.h"
#include "MicroStation/Tools/tools.h"
#include "MicroStation/Watermark/certifyModel.h"
#include "MicroStation/Watermark/watermarkMarker.h"
#include "MicroStation/Watermark/watermarkRead.h"
#include "com/comLog.h"
#include "errorMsg/errorMsg.h"
#include "host/cell/mdlCell.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialog/MessageBox.h"
#include "host/file/mdlFile.h"
#include "host/geom/mdlView.h"
#include "host/system/SystemServices.h"
#include "host/ui/Fence.h"
#include "host/xml/XmlDom.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "qvConfig/qvConfig.h"
#include "qvDB/qvDB.h"
#include "qvDB/qvDBParams.h"
#include "qvDB/qvDBUtils.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringDynamic.h"
#include "qvTime/qvTime.h"

namespace {

namespace T = batchTexts;
using batchFormat::format;

auto& report() { return gSettings.dialog.report; }
bool has(uint32_t privilege) { return (gSettings.currentUser.ulPrivileges & privilege) != 0; }
bool graphics() { return gSettings.runtime.bGraphicsActive && !gSettings.runtime.bBatchActive; }
bool databaseStorage() { return report().iType == 0; }

std::u16string tableOf(WCharCP reportName, int kind) {
  WChar table[300] = {};
  if (report_getReportName(table, reportName, kind) != 0) return {};
  return table;
}

// Table names are spliced into statements: only letters, digits and "_#@$" are let through.
bool safeTableName(std::u16string const& name) {
  if (name.empty()) return false;
  for (const char16_t ch : name) {
    const bool letter = (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z');
    const bool digit = ch >= u'0' && ch <= u'9';
    if (!letter && !digit && ch != u'_' && ch != u'#' && ch != u'@' && ch != u'$') return false;
  }
  return true;
}

// The user's report name names the export files: one past the name rule's length, or holding
// what a file name cannot (a path separator, a control character, "." or ".." alone), is refused
// with the rule's message before the run.
bool userReportNameFollowsRule(std::u16string const& name) {
  if (static_cast<int>(name.size()) > T::kMaxReportName) {
    errorMsg_logMessage(format(T::kReportNameTooLong, name, T::kMaxReportName).c_str(), DIALOGID_MsgBoxWarning,
                        MessageBoxIconType_Warning, true);
    return false;
  }
  bool fileName = name != u"." && name != u"..";
  for (const char16_t ch : name) fileName = fileName && ch >= 0x20 && std::u16string_view(u"\\/:*?\"<>|").find(ch) == std::u16string_view::npos;
  if (!fileName) {
    errorMsg_logMessage(format(T::kReportNameCharacters, name).c_str(), DIALOGID_MsgBoxWarning,
                        MessageBoxIconType_Warning, true);
    return false;
  }
  return true;
}

int ask(int dialogId, std::u16string const& text, bool defaultOK) {
  return errorMsg_logMessage(text.c_str(), dialogId, MessageBoxIconType_Warning, defaultOK);
}

// The builders of the tables a run may make, in the order they are created.
struct Builder {
  int kind;
  int (*build)(WCharP*, WCharCP);
};
constexpr Builder kChosenOrder[] = {
    {REPORT_KIND_ErrorSummary, report_createErrorSummaryTable},   {REPORT_KIND_Watermarks, report_createWatermarkTable},
    {REPORT_KIND_AllErrors, report_createDetailedErrorTable},     {REPORT_KIND_FeatureSummary, report_createFeatureSummaryTable},
    {REPORT_KIND_SearchReplace, report_createSearchReplaceTable}, {REPORT_KIND_MatchList, report_createMatchListTable},
    {REPORT_KIND_MatchSummary, report_createMatchSummaryTable}};

// A kind's document prepared and its column definition built (with sql, the statement too).
int buildKind(WCharCP table, int kind, int (*build)(WCharP*, WCharCP), WCharP* sql) {
  reportXMl_destroyDomRefAndRootNode(kind);
  if (const int status = reportXml_initDomRefAndRootNode(kind, table, true)) return status;
  return build(sql, table);
}

// The information row, with the older layouts as fall-backs. Every value is bound.
int insertInfoRow(std::u16string const& table, int number, std::u16string const& user, std::u16string const& date,
                  WCharCP action, std::u16string const& scanType) {
  auto statement = [&](std::initializer_list<WCharCP> columns) {
    std::u16string sql = u"INSERT INTO ";
    reportDb::appendName(sql, table);
    sql += u" (";
    std::u16string marks;
    for (WCharCP column : columns) {
      if (!marks.empty()) {
        sql += u", ";
        marks += u", ";
      }
      reportDb::appendName(sql, column);
      marks += u"?";
    }
    return sql + u") VALUES (" + marks + u");";
  };
  const std::u16string numberText = rt::fromUtf8(std::to_string(number));
  const QVDB_PARAMETER full[] = {{numberText.c_str(), 4}, {user.c_str(), 12}, {date.c_str(), 12}, {action, 12},
                                 {scanType.c_str(), 12}};
  std::u16string sql = statement({T::kReportNumber, T::kUserName, T::kActionDate, T::kAction, T::kScanType});
  if (qvDB_processSQLWithParameters(sql.c_str(), full, 5) == 0) return 0;
  sql = statement({T::kReportNumber, T::kUserName, T::kActionDate, T::kAction});
  if (qvDB_processSQLWithParameters(sql.c_str(), full, 4) == 0) return 0;
  const QVDB_PARAMETER legacy[] = {{user.c_str(), 12}, {date.c_str(), 12}, {action, 12}};
  sql = statement({T::kUser, T::kActionDate, T::kAction});
  const int status = qvDB_processSQLWithParameters(sql.c_str(), legacy, 3);
  if (status != 0) errorMsg_logDBError(format(T::kInsertInfoFailed, table, sql).c_str(), status);
  return status;
}

void appendText(XmlDomRef dom, XmlNodeRef parent, WCharCP name, std::u16string const& value) {
  XmlNodeRef child = nullptr;
  if (mdlXMLDom_createElement(&child, dom, name) != 0) return;
  mdlXMLDomElement_setValue(child, XMLVALUE_WideString, value.c_str());
  mdlXMLDomElement_appendChild(parent, child);
  mdlXMLDomNode_free(child);
}

int countRows(XmlNodeRef rows) {
  if (!rows) return 0;
  XmlNodeListRef list = nullptr;
  if (mdlXMLDomNode_selectNodes(&list, rows, T::kRow) != 0 || !list) return 0;
  const int count = mdlXMLDomNodeList_getNumChildren(list);
  mdlXMLDomNodeList_free(list);
  return count;
}

// XML storage: the run's row appended to the information document (number = rows + 1).
int createXmlReport(WCharCP reportName, int kinds, std::u16string const& user, std::u16string const& date,
                    std::u16string const& scanType) {
  const std::u16string info = tableOf(reportName, REPORT_KIND_Info);
  reportXMl_destroyDomRefAndRootNode(REPORT_KIND_Info);
  if (const int status = reportXml_initDomRefAndRootNode(REPORT_KIND_Info, info.c_str(), false)) return status;
  XmlDomRef* dom = nullptr;
  XmlNodeRef* root = nullptr;
  XmlNodeRef* rows = nullptr;
  if (reportXml_getDomRefAndRootNode(REPORT_KIND_Info, &dom, &root, &rows) != 0 || !*dom) return qv::kError;
  const int existing = countRows(*rows);
  if (existing == 0) {
    reportXMl_destroyDomRefAndRootNode(REPORT_KIND_Info);
    if (const int status = buildKind(info.c_str(), REPORT_KIND_Info, report_createInfoTable, nullptr)) return status;
    if (reportXml_getDomRefAndRootNode(REPORT_KIND_Info, &dom, &root, &rows) != 0) return qv::kError;
  }
  if (!*rows) return qv::kError;
  mdlXMLDomElement_appendChild(*root, *rows);  // the rows after the column names
  XmlNodeRef row = nullptr;
  if (mdlXMLDom_createElement(&row, *dom, T::kRow) != 0) return qv::kError;
  appendText(*dom, row, T::kReportNumber, rt::fromUtf8(std::to_string(existing + 1)));
  appendText(*dom, row, T::kUserName, user);
  appendText(*dom, row, T::kActionDate, date);
  appendText(*dom, row, T::kScanType, scanType);
  appendText(*dom, row, T::kAction, existing > 0 ? T::kActionRewritten : T::kActionCreated);
  mdlXMLDomElement_appendChild(*rows, row);
  mdlXMLDomNode_free(row);
  if (const int status = reportXml_exportFile(info.c_str(), *dom, false)) return status;
  const std::u16string design = tableOf(reportName, REPORT_KIND_DesignFiles);
  if (const int status = buildKind(design.c_str(), REPORT_KIND_DesignFiles, report_createDesignTable, nullptr))
    return status;
  for (Builder const& b : kChosenOrder) {
    if (!(kinds & b.kind)) continue;
    const std::u16string table = tableOf(reportName, b.kind);
    if (const int status = buildKind(table.c_str(), b.kind, b.build, nullptr)) return status;
  }
  return 0;
}

// Runs one CREATE statement built for a kind (the table dropped first).
int createTable(WCharCP reportName, int kind, int (*build)(WCharP*, WCharCP)) {
  const std::u16string table = tableOf(reportName, kind);
  WCharP sql = nullptr;
  int status = buildKind(table.c_str(), kind, build, &sql);
  if (status == 0 && sql) {
    if (qvDB_findTable(table.c_str())) qvDB_dropTable(table.c_str(), nullptr);
    status = qvDB_processSQL(sql);
  }
  if (status != 0) errorMsg_logDBError(format(T::kCreateTableFailed, table, sql ? sql : u"").c_str(), status);
  qvStringDynamic_free(&sql);
  return status;
}

int createDatabaseReport(WCharCP reportName, int kinds, bool silent, std::u16string const& user,
                         std::u16string const& date, std::u16string const& scanType) {
  const std::u16string info = tableOf(reportName, REPORT_KIND_Info);
  const bool exists = qvDB_findTable(info.c_str());
  WCharCP action = T::kActionCreated;
  if (exists) {
    std::u16string owner;
    if (!reportDb::ownerFromInfoTable(info, &owner)) return qv::kError;
    const bool builtInJobUser = reportJob_userKind() >= 0;
    if (!has(USERPRIV_Administrator) && !builtInJobUser && !owner.empty() &&
        rt_wcsicmp(owner.c_str(), user.c_str()) != 0) {
      if (graphics())
        errorMsg_logMessage(format(T::kNotOwnerGraphics, owner).c_str(), DIALOGID_MsgBoxWarning,
                            MessageBoxIconType_Warning, true);
      else
        errorMsg_logInfo(format(T::kNotOwnerBatch, user, std::u16string(reportName)).c_str());
      return qv::kError;
    }
    if (graphics()) {
      auto& notAgain = gSettings.dialog.prompts.disabled.iOverwriteExistReport;
      if (!silent && !notAgain) {
        int toggle = 0;
        if (qvDialogMsgBox_promptOKCancel(&toggle, T::kOverwriteTitle, T::kOverwriteQuestion, T::kDoNotAskAgain,
                                          nullptr, nullptr, 0) != ACTIONBUTTON_OK)
          return qv::kError;
        if (toggle) notAgain = 1;
      }
    } else {
      comLog_print(true, 0, T::kOverwriteLog, reportName, owner.c_str());
    }
    action = T::kActionRewritten;
  }
  if (createTable(reportName, REPORT_KIND_DesignFiles, report_createDesignTable) != 0) return qv::kError;
  for (Builder const& b : kChosenOrder)
    if ((kinds & b.kind) && createTable(reportName, b.kind, b.build) != 0) return qv::kError;
  if (!exists) {
    if (createTable(reportName, REPORT_KIND_Info, report_createInfoTable) != 0) return qv::kError;
  } else {
    // The document of the information kind still takes the run's counts.
    buildKind(info.c_str(), REPORT_KIND_Info, report_createInfoTable, nullptr);
  }
  // The report index lists every report of the database; a new database gets an empty one.
  if (!qvDB_findTable(T::kIndexTable)) {
    ListModelP none = reportNames_createList();
    WChar database[300] = {};
    qvDB_getActiveDatabase(database);
    const int created = reportsTable_createReportsTable(none, database);
    mdlListModel_destroy(none, true);
    if (created != 0) return created;
  }
  const int rows = qvDB_getNumTableRows(info.c_str());
  return insertInfoRow(info, (rows > 0 ? rows : 0) + 1, user, date, action, scanType) == 0 ? 0 : qv::kError;
}

bool anyViewOpen() {
  for (int view = 0; view < 8; ++view)
    if (mdlView_isActive(view)) return true;
  return false;
}

int modelFunction(DgnModelRefP model, ReportFileRecord* record, void*) { return report_processModelsFunc(model, record); }

// A report split over several processes (_QUORVEX_REPORT_PART): one process makes the tables
// and the information row ("tables"), each of the others checks its share of the design files
// into them and adds its counts to that row ("rows"), and a last one exports the whole report
// ("finish"). Without the variable a run does all three.
enum class Part { Whole, Tables, Rows, Finish };

Part reportPart() {
  WChar value[32] = {};
  if (qvConfig_getString(T::kPartVariable, value, std::size(value)) != 0) return Part::Whole;
  const std::u16string v = value;
  if (rt_wcsicmp(v.c_str(), T::kPartTables) == 0) return Part::Tables;
  if (rt_wcsicmp(v.c_str(), T::kPartRows) == 0) return Part::Rows;
  if (rt_wcsicmp(v.c_str(), T::kPartFinish) == 0) return Part::Finish;
  return Part::Whole;
}

// The information table's newest row number (-1 when none).
int newestReport(std::u16string const& info) {
  std::u16string sql = u"SELECT MAX(";
  reportDb::appendName(sql, T::kReportNumber);
  sql += u") AS ";
  reportDb::appendName(sql, T::kNewest);
  sql += u" FROM ";
  if (!reportDb::appendName(sql, info)) return -1;
  uint16_t cursor = 0;
  if (qvDB_openCursorWithID(&cursor, sql.c_str()) != 0) return -1;
  MS_sqlda row{};
  int number = -1;
  if (qvDB_fetchRowByID(&row, cursor) == 0) {
    WCharP value = qvDBUtils_getSqlColumnDataP(&row, T::kNewest);
    if (value && *value) number = std::atoi(rt::toUtf8(value).c_str());
  }
  qvDB_freeSQLDADescriptor(&row);
  qvDB_closeCursorByID(cursor);
  return number;
}

// Adds a share's counts to the newest information row in one statement, so that processes
// that finish together lose none.
int addToInfoRow(std::u16string const& info, int errors, int passed) {
  const int number = newestReport(info);
  if (number < 0) return qv::kError;
  std::u16string sql = u"UPDATE ";
  reportDb::appendName(sql, info);
  for (WCharCP column : {T::kNumErrors, T::kNumPassed}) {
    sql += column == T::kNumErrors ? u" SET " : u", ";
    reportDb::appendName(sql, column);
    sql += u" = COALESCE(";
    reportDb::appendName(sql, column);
    sql += u", 0) + ?";
  }
  sql += u" WHERE ";
  reportDb::appendName(sql, T::kReportNumber);
  sql += u" = ?;";
  const std::u16string e = rt::fromUtf8(std::to_string(errors)), p = rt::fromUtf8(std::to_string(passed)),
                       n = rt::fromUtf8(std::to_string(number));
  const QVDB_PARAMETER values[] = {{e.c_str(), 4}, {p.c_str(), 4}, {n.c_str(), 4}};
  const int status = qvDB_processSQLWithParameters(sql.c_str(), values, 3);
  if (status != 0) errorMsg_logDBError(format(T::kQueryFailed, sql).c_str(), status);
  return status;
}

// The whole report's counts from its newest information row; the files from the design table and
// the files with errors from the error summary.
bool readTotals(WCharCP reportName, BatchTotals* totals) {
  const std::u16string info = tableOf(reportName, REPORT_KIND_Info);
  const int number = newestReport(info);
  if (number < 0) return false;
  auto one = [](std::u16string const& sql, WCharCP column) {
    uint16_t cursor = 0;
    int value = 0;
    if (qvDB_openCursorWithID(&cursor, sql.c_str()) != 0) return 0;
    MS_sqlda row{};
    if (qvDB_fetchRowByID(&row, cursor) == 0) {
      WCharP text = qvDBUtils_getSqlColumnDataP(&row, column);
      if (text && *text) value = std::atoi(rt::toUtf8(text).c_str());
    }
    qvDB_freeSQLDADescriptor(&row);
    qvDB_closeCursorByID(cursor);
    return value;
  };
  for (WCharCP column : {T::kNumErrors, T::kNumPassed}) {
    std::u16string sql = u"SELECT ";
    reportDb::appendName(sql, column);
    sql += u" FROM ";
    reportDb::appendName(sql, info);
    sql += u" WHERE ";
    reportDb::appendName(sql, T::kReportNumber);
    sql += u" = " + rt::fromUtf8(std::to_string(number));
    (column == T::kNumErrors ? totals->errors : totals->passed) = one(sql, column);
  }
  const std::u16string design = tableOf(reportName, REPORT_KIND_DesignFiles);
  const int files = qvDB_getNumTableRows(design.c_str());
  totals->processed = files > 0 ? files : 0;
  const std::u16string summary = tableOf(reportName, REPORT_KIND_ErrorSummary);
  int failing = 0;
  if (qvDB_findTable(summary.c_str())) {
    std::u16string sql = u"SELECT COUNT(DISTINCT ";
    reportDb::appendName(sql, T::kDesignFile);
    sql += u") AS ";
    reportDb::appendName(sql, T::kNewest);
    sql += u" FROM ";
    reportDb::appendName(sql, summary);
    failing = one(sql, T::kNewest);
  }
  totals->notConformed = std::min(failing, totals->processed);
  totals->conformed = totals->processed - totals->notConformed;
  return true;
}

}  // namespace

extern "C" {

QV_EXPORT int batch_processPrepare(WCharP reportName, WCharCP databaseName) {
  if (!reportName) return ACTIONBUTTON_CANCEL;
  // In a batch start a refused name is a wrong job (its message is told already).
  auto refused = [](int code, int answer) {
    if (!gSettings.runtime.bGraphicsActive) batchOutcome_fail(code, nullptr);
    return answer;
  };
  return rt::guarded<int>(ACTIONBUTTON_CANCEL, [&] {
    std::u16string name = reportName;
    if (name.empty()) {
      errorMsg_logMessage(T::kNoReportName, DIALOGID_MsgBoxWarning, MessageBoxIconType_Warning, true);
      return refused(BATCHEXIT_JobInvalid, ACTIONBUTTON_CANCEL);
    }
    if (name.find(u' ') != std::u16string::npos) {
      const int answer = ask(DIALOGID_MsgBoxOKCancel, format(T::kReportNameBlank, name), true);
      if (answer != ACTIONBUTTON_OK) return refused(BATCHEXIT_JobInvalid, answer);
      for (auto& ch : name)
        if (ch == u' ') ch = u'_';
    }
    if (static_cast<int>(name.size()) > T::kMaxReportName) {
      errorMsg_logMessage(format(T::kReportNameTooLong, name, T::kMaxReportName).c_str(), DIALOGID_MsgBoxWarning,
                          MessageBoxIconType_Warning, true);
      name.resize(T::kMaxReportName);
      name.copy(reportName, name.size());
      reportName[name.size()] = 0;
      return refused(BATCHEXIT_JobInvalid, ACTIONBUTTON_CANCEL);
    }
    std::vector<WChar> converted(name.begin(), name.end());
    converted.resize(256, 0);
    qvDBUtils_convertTableName(converted.data());
    name = converted.data();
    name.copy(reportName, name.size());
    reportName[name.size()] = 0;
    if (!safeTableName(name)) {
      errorMsg_logMessage(format(T::kReportNameCharacters, name).c_str(), DIALOGID_MsgBoxWarning,
                          MessageBoxIconType_Warning, true);
      return refused(BATCHEXIT_JobInvalid, ACTIONBUTTON_CANCEL);
    }
    if (databaseStorage() && databaseName && !qvDB_isDBActive(databaseName) &&
        reportDb::attachReportDatabase(databaseName, true) != 0)
      return refused(BATCHEXIT_RunFailed, ACTIONBUTTON_CANCEL);
    return int(ACTIONBUTTON_OK);
  });
}

QV_EXPORT int batch_createReportTables(WCharCP reportName, WCharP actionDateOut, int kinds, bool silent) {
  if (!reportName || !*reportName) return qv::kError;
  return rt::guarded<int>(qv::kError, [&] {
    const bool blocked = report_blockMSPrompts(2);
    report_blockMSPrompts(1);
    const std::u16string date = qvMisc_getAsciiTime();
    if (actionDateOut) {
      const size_t n = std::min<size_t>(date.size(), 63);
      date.copy(actionDateOut, n);
      actionDateOut[n] = 0;
    }
    const std::u16string user = rt::fromLocale(gSettings.currentUser.cLoginNameA);
    WChar scanType[1024] = {};
    conform_buildScanTypeList(scanType, &gSettings);
    const int status = databaseStorage() ? createDatabaseReport(reportName, kinds, silent, user, date, scanType)
                                         : createXmlReport(reportName, kinds, user, date, scanType);
    report_blockMSPrompts(blocked ? 1 : 0);
    return status == 0 ? 0 : qv::kError;
  });
}

}  // extern "C"

namespace {

// After the run: with watermarks invalidated at once, a certification ends and the design active
// again is checked against its watermarks; otherwise its list of valid watermarks is read again.
void recheckWatermarks(bool certified) {
  DgnModelRefP active = mdlModelRef_getActive();
  if (!active) return;
  if (certified && gSettings.config.bWatermarksInstantinvalidate) {
    report().iCertify = 0;
    WChar name[MAXFILELENGTH] = {};
    qvDgnFile_getDisplayName(name, active, false, false);
    certify_checkFileModified(name);
    return;
  }
  WatermarkValidTable* valid = watermarkRead_validTable();
  watermarkRead_findValidWatermarks(valid->infos, valid->filePos, &valid->count, true,
                                    report().watermarkOpts.iCertifyRefFiles != 0);
}

}  // namespace

extern "C" {

QV_EXPORT int batch_formatSummary(WCharP out, size_t size, BatchTotals const* totals, bool fence, bool detail,
                                  bool watermarks, int32_t refErrors, int32_t skippedWatermarks,
                                  int32_t missingMarkers, double seconds) {
  if (!out || size == 0 || !totals) return qv::kError;
  return rt::guarded<int>(qv::kError, [&] {
    std::u16string text;
    if (detail) {
      const int checked = totals->errors + totals->passed;
      text = format(T::kSummaryTotals, fence ? T::kSummaryFence : u"", checked, int(totals->errors),
                    int(totals->conformed), int(totals->conformed + totals->notConformed));
      if (refErrors > 0) text += format(T::kSummaryRefErrors, int(refErrors));
      if (watermarks && skippedWatermarks > 0) text += format(T::kSummarySkippedWatermarks, int(skippedWatermarks));
      if (watermarks && missingMarkers > 0) text += format(T::kSummaryMissingMarkers, int(missingMarkers));
      const int conformance = checked > 0 ? static_cast<int>(int64_t(totals->passed) * 100 / checked) : 100;
      text += format(T::kSummaryConformance, conformance);
    } else {
      WChar elapsed[128] = {};
      qvTime_formatTimeElapsed(elapsed, std::size(elapsed), seconds);
      text = format(T::kSummaryFiles, int(totals->processed)) + format(T::kSummaryTime, elapsed);
      if (totals->processed > 2) {
        WChar average[128] = {};
        qvTime_formatTimeElapsed(average, std::size(average), seconds / totals->processed);
        text += format(T::kSummaryAverage, average);
      }
    }
    const size_t limit = std::min<size_t>(size - 1, T::kSummaryMaxChars);
    if (text.size() > limit) text.resize(limit);
    text.copy(out, text.size());
    out[text.size()] = 0;
    return 0;
  });
}

}  // extern "C"

namespace {

// One report run (batch_report_generate) as its steps. Each check that stops the run returns
// false; whatever way the run ends, end() restores what the run changed and writes the report.
class ReportRun {
 public:
  explicit ReportRun(bool silent) : silent_(silent) {}

  int run() {
    mdlSystem_extendedAbortEnable(1);  // a user's abort request of before is dropped
    if (!startDocuments() || !checkReportingPrivilege()) return end();
    rememberCellLibrary();
    if (!askScanPeriod() || !checkMarkerCells() || !checkWatermarkPrivilege() || !checkOutputFolders() ||
        !checkViews())
      return end();
    reportOpts_setWatermarkSettings(nullptr);
    takeConfiguredCustomCommands();
    if (!settleReportName()) return end();
    part_ = databaseStorage() ? reportPart() : Part::Whole;
    user_ = rt::fromLocale(gSettings.currentUser.cLoginNameA);
    userReportName_ = rt::fromUtf8(r_.cUserReportNameA);
    if (part_ == Part::Finish) return finishSplitReport();
    if (!prepareTables() || part_ == Part::Tables) return end();
    return runOverDesignFiles();
  }

 private:
  // --- the checks and preparations before the run, in order ----------------------------------

  // Features added to the loaded tables for an earlier run go; the others lose their mark. A
  // fresh document for every kind but the information kind, which a run continues.
  bool startDocuments() {
    if (FEATURE_MODEL_SETTINGS* features = featureModel_getSettings())
      if (features->loadedTree) featureList_deleteAndClearByFlag(features->loadedTree, T::kTemporaryFeatureFlag);
    const std::u16string internal = rt::fromUtf8(r_.cReportNameA);
    for (int kind = REPORT_KIND_AllErrors; kind <= REPORT_KIND_MatchSummary && !internal.empty(); kind <<= 1)
      if (reportXml_initDomRefAndRootNode(kind, tableOf(internal.c_str(), kind).c_str(), true) != 0) return false;
    return true;
  }

  bool checkReportingPrivilege() {
    if (has(USERPRIV_Reporting)) return true;
    errorMsg_noPrivilege(T::kPrivilegeCreateReports);
    return false;
  }

  // The cell library active before the run, attached again at its end.
  void rememberCellLibrary() {
    if (mdlCell_getAttachedLibrary(library_, MAXFILELENGTH) == nullptr) library_[0] = 0;
    libraryRemembered_ = true;
  }

  // The scan period: certify within it, or the whole file for this run.
  bool askScanPeriod() {
    auto& periodNotAgain = gSettings.dialog.prompts.disabled.iScanPeriodDefined;
    if (!certifying_ || !period_.bActiveDate1 || !period_.bAllow || !graphics() || silent_ || periodNotAgain)
      return true;
    int toggle = 0;
    const int answer = qvDialogMsgBox_yesNoRetryToggleCancel(&toggle, T::kScanPeriodTitle, T::kScanPeriodQuestion,
                                                             T::kScanPeriodYes, T::kScanPeriodNo, nullptr,
                                                             T::kDoNotShowAgain, 0);
    if (answer != ACTIONBUTTON_YES && answer != ACTIONBUTTON_NO) return false;
    if (toggle) periodNotAgain = 1;
    if (answer == ACTIONBUTTON_NO) {
      period_.bActiveDate1 = 0;
      periodSwitchedOff_ = true;
    }
    return true;
  }

  // The marker and watermark cells of the user's libraries decide the marker-cell test.
  bool checkMarkerCells() {
    if (!r_.iWaterMarks || !has(USERPRIV_Certify)) return true;
    const UserProfile& u = gSettings.currentUser;
    const std::u16string marker = rt::fromLocale(u.cCertMarkerCellA);
    if (certifying_ && (graphics() || mdlModelRef_getActive())) {
      const bool found = marker_findLibCells(marker.c_str(), rt::fromLocale(u.cWatermarkCellA).c_str(),
                                             rt::fromLocale(u.cCertCellLibraryA).c_str(), graphics() && !silent_);
      if (!marker_testForMarkerCell(found ? 1 : 0) && graphics() && !silent_ &&
          ask(DIALOGID_MsgBoxOKCancel, std::u16string(T::kContinueCertification).substr(2), false) != ACTIONBUTTON_OK)
        return false;
    } else if (!certifying_) {
      const bool found =
          marker.empty() ||
          marker_findLibCells(marker.c_str(), nullptr, rt::fromLocale(u.cCertCellLibraryA).c_str(), false);
      marker_testForMarkerCell(found ? 1 : 0);
    }
    return true;
  }

  // The watermark report needs the Certify privilege.
  bool checkWatermarkPrivilege() {
    if (!r_.iWaterMarks || has(USERPRIV_Certify)) return true;
    if (graphics()) {
      if (!silent_ && ask(DIALOGID_MsgBoxOKCancel, T::kWatermarkPrivilegeQuestion, true) != ACTIONBUTTON_OK)
        return false;
    } else {
      errorMsg_logInfo(T::kWatermarkDisabled);
    }
    r_.iWaterMarks = 0;
    return true;
  }

  // Output switched on without a folder is switched off when the user goes on.
  bool checkOutputFolders() {
    const WCharCP goOn = certifying_ ? T::kContinueCertification : T::kContinueReport;
    const struct {
      int32_t* on;
      const char* dir;
      WCharCP text;
    } outputs[] = {{&r_.file.iOutputText, r_.file.cTXTDirA, T::kTextOutputOff},
                   {&r_.file.iOutputCSV, r_.file.cCSVDirA, T::kCSVOutputOff},
                   {&r_.file.iOutputXML, r_.file.cXMLDirA, T::kXMLOutputOff}};
    for (auto const& o : outputs) {
      if (!*o.on || o.dir[0]) continue;
      if (ask(DIALOGID_MsgBoxOKCancel, std::u16string(o.text) + goOn, true) != ACTIONBUTTON_OK) return false;
      *o.on = 0;
    }
    return true;
  }

  bool checkViews() {
    if (!graphics() || anyViewOpen()) return true;
    errorMsg_logMessage(T::kNoViews, DIALOGID_MsgBoxWarning, MessageBoxIconType_Critical, true);
    return false;
  }

  // The configured custom commands, unless the run has commands already: a report job's own
  // or those the report options showed (with the user's switches) are the run's.
  void takeConfiguredCustomCommands() {
    auto& design = r_.design;
    if (design.iNumCustomCmds > 0) return;
    ReportCustomCommand* table = report_getCustomCommands();
    std::fill(table, table + REPORT_MAX_CUSTOM_COMMANDS, ReportCustomCommand{});
    const char* configured = gSettings.config.cReportCustomCommandsP;
    int count = 0;
    reportOpts_insertCustomCommands(nullptr, rt::fromUtf8(configured ? configured : "").c_str(), table, &count,
                                    REPORT_MAX_CUSTOM_COMMANDS);
    design.iNumCustomCmds = count;
  }

  // Design-file checks without their configuration are switched off; the name chosen in the
  // report dialog's combo gives the report's internal name (its number), which is checked and
  // converted into the run's table name; the name the user gave follows its rule.
  bool settleReportName() {
    reportOpts_disableUndefinedColumns();
    if (MSDialogP db = mdlDialog_find(REPORTDIALOG_Id, nullptr))
      if (DialogItem* combo = mdlDialog_itemGetByTypeAndId(db, RTYPE_ComboBox, REPORTDIALOG_ReportName, 0))
        reportNames_updateReportNumFromName(mdlDialog_comboBoxGetListModelP(combo->rawItemP));
    const std::u16string typed = rt::fromUtf8(r_.cReportNameA);
    typed.copy(name_, std::min<size_t>(typed.size(), 255));
    if (batch_processPrepare(name_, rt::fromUtf8(r_.cDatabaseNameA).c_str()) != ACTIONBUTTON_OK) return false;
    if (!userReportNameFollowsRule(rt::fromUtf8(r_.cUserReportNameA))) {
      // A batch start ends with the code of a wrong job (the rule's message is told already).
      if (!gSettings.runtime.bGraphicsActive) batchOutcome_fail(BATCHEXIT_JobInvalid, nullptr);
      return false;
    }
    const std::string converted = rt::toUtf8(name_);
    std::snprintf(r_.cReportNameA, sizeof r_.cReportNameA, "%s", converted.c_str());
    kinds_ = (r_.iErrorSummary ? REPORT_KIND_ErrorSummary : 0) | (r_.iFeatureSummary ? REPORT_KIND_FeatureSummary : 0) |
             (r_.iAllErrors ? REPORT_KIND_AllErrors : 0) | (r_.iWaterMarks ? REPORT_KIND_Watermarks : 0);
    return true;
  }

  // --- the parts of a split report and the run ------------------------------------------------

  // The whole report of a split run: its counts from the database, exported once.
  int finishSplitReport() {
    BatchTotals totals{};
    if (!readTotals(name_, &totals)) return end();
    WChar summary[T::kSummaryMaxChars + 1] = {};
    batch_formatSummary(summary, std::size(summary), &totals, false, true, false, 0, 0, 0, 0);
    comLog_print(true, 0, u"%s", summary);
    batchOutcome_print(summary);
    result_ = 0;
    return end();
  }

  // The report's tables; a share that writes rows finds them made and only builds the column
  // definitions its rows are written with. A share that makes the tables records its
  // information row and leaves the export to the last process.
  bool prepareTables() {
    if (part_ == Part::Rows) {
      const std::u16string design = tableOf(name_, REPORT_KIND_DesignFiles);
      buildKind(design.c_str(), REPORT_KIND_DesignFiles, report_createDesignTable, nullptr);
      for (Builder const& b : kChosenOrder)
        if (kinds_ & b.kind) buildKind(tableOf(name_, b.kind).c_str(), b.kind, b.build, nullptr);
      return true;
    }
    if (batch_createReportTables(name_, date_, kinds_, true) != 0) return false;
    if (part_ == Part::Tables) {
      exportFiles_ = false;
      result_ = report_updateInfoTable(name_, userReportName_.c_str(), date_, user_.c_str(), 0, 0);
    }
    return true;
  }

  // The loop over the listed design files, its summary, and the counts recorded.
  int runOverDesignFiles() {
    const auto started = std::chrono::steady_clock::now();
    const std::u16string plotShapes = gSettings.config.cBordersheetsPlotShapeP
                                          ? rt::fromUtf8(gSettings.config.cBordersheetsPlotShapeP)
                                          : u"";
    BatchRequest request{};
    request.reportName = name_;
    request.userReportName = userReportName_.c_str();
    request.designFileList = report_getFileList();
    request.plotShapeList = plotShapes.c_str();
    request.perModelFunction = modelFunction;
    request.reportRun = true;
    request.certify = certifying_;
    BatchTotals totals{};
    ScanStats stats{};
    const int status = [&] {
      const reportLog::RunJournal journal;  // the run's commits, one file sync each
      return batch_process(&request, &totals, &stats);
    }();
    batch_cleanup();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    tellSummary(totals, seconds);
    recheckWatermarks(certifying_);
    if (part_ == Part::Rows) {
      const int added = addToInfoRow(tableOf(name_, REPORT_KIND_Info), totals.errors, totals.passed);
      result_ = status != 0 ? status : added;
      exportFiles_ = false;
      return end();
    }
    // With database storage the counts go to the information table; a failure there loses them.
    const int info =
        report_updateInfoTable(name_, userReportName_.c_str(), date_, user_.c_str(), totals.errors, totals.passed);
    result_ = status;
    if (result_ == 0 && info != 0 && databaseStorage()) {
      errorMsg_logMessageV(DIALOGID_MsgBox, MessageBoxIconType_Critical, true, T::kReportInfoFailed,
                           userReportName_.c_str());
      result_ = info;
    }
    return end();
  }

  void tellSummary(BatchTotals const& totals, double seconds) {
    const bool detail = r_.iFeatureSummary || r_.iErrorSummary || r_.iAllErrors || r_.design.iNumElmsPassed ||
                        r_.design.iNumElmsFailed;
    WChar summary[T::kSummaryMaxChars + 1] = {};
    const bool fence = gSettings.dialog.conform.iClipFence && mdlFence_isDefined();
    batch_formatSummary(summary, std::size(summary), &totals, fence, detail, certifying_ || r_.iWaterMarks,
                        totals.refErrors, totals.skippedWatermarks, totals.missingMarkers, seconds);
    if (!silent_) errorMsg_logInfo(summary);
    comLog_print(true, 0, u"%s", summary);
    batchOutcome_print(summary);
    // A certification that found errors in a design file did not certify it.
    if (certifying_ && totals.notConformed > 0 && !graphics())
      batchOutcome_failV(BATCHEXIT_CertifyFailed, T::kCertifyFailed, int(totals.notConformed), int(totals.processed));
  }

  // --- the end of every run ---------------------------------------------------------------

  int end() {
    restoreCellLibrary();
    const std::u16string shownName = rt::fromUtf8(r_.cUserReportNameA[0] ? r_.cUserReportNameA : r_.cReportNameA);
    // A run that stopped says so in a batch run, whose exit status then names the failure.
    // (Once: a failure told before, such as a refused report name, needs no second message.)
    if (result_ != 0 && !graphics() && batchOutcome_code() == 0)
      batchOutcome_failV(BATCHEXIT_RunFailed, T::kReportRunFailed, shownName.c_str());
    // A report that is not in its files is no finished report.
    if (!writeReport() && result_ == 0) {
      result_ = qv::kError;
      if (!graphics())
        batchOutcome_failV(BATCHEXIT_Output, T::kReportExportFailed, shownName.c_str());
      else
        errorMsg_logMessageV(DIALOGID_MsgBox, MessageBoxIconType_Warning, true, T::kReportExportFailed,
                             shownName.c_str());
    }
    restoreSettings();
    return result_;
  }

  void restoreCellLibrary() {
    if (!libraryRemembered_) return;
    if (library_[0]) mdlCell_attachLibrary(nullptr, library_, nullptr, 1);
    else mdlCell_attachLibrary(nullptr, nullptr, nullptr, 0);
  }

  // Documents written and released; the stored reports exported to the chosen folders. False
  // when a document or an export was not written.
  bool writeReport() {
    const bool xml = exportFiles_ && (!databaseStorage() || r_.file.iOutputXML);
    const struct {
      int kind;
      bool on;
    } order[] = {{REPORT_KIND_DesignFiles, true},
                 {REPORT_KIND_MatchList, true},
                 {REPORT_KIND_MatchSummary, true},
                 {REPORT_KIND_SearchReplace, true},
                 {REPORT_KIND_FeatureSummary, r_.iFeatureSummary != 0},
                 {REPORT_KIND_ErrorSummary, r_.iErrorSummary != 0},
                 {REPORT_KIND_AllErrors, r_.iAllErrors != 0},
                 {REPORT_KIND_Watermarks, r_.iWaterMarks != 0}};
    const std::u16string name = rt::fromUtf8(r_.cReportNameA);
    bool written = true;
    for (auto const& k : order) {
      XmlDomRef* dom = nullptr;
      XmlNodeRef* root = nullptr;
      XmlNodeRef* rows = nullptr;
      if (xml && k.on && reportXml_getDomRefAndRootNode(k.kind, &dom, &root, &rows) == 0 && *dom &&
          reportXml_exportFile(tableOf(name.c_str(), k.kind).c_str(), *dom, databaseStorage()) != 0)
        written = false;
    }
    for (int kind = REPORT_KIND_Info; kind <= REPORT_KIND_MatchSummary; kind <<= 1)
      (void)reportXMl_destroyDomRefAndRootNode(kind);  // 32768 only for an unknown kind
    const bool anyOutput = r_.file.iOutputText || r_.file.iOutputCSV || r_.file.iOutputXML;
    if (exportFiles_ && anyOutput && reportFile_exportReports(nullptr) != 0) written = false;
    return written;
  }

  // The certification mark, the scan period and the clip fence as before the run; the report
  // dialog shows the run's state.
  void restoreSettings() {
    r_.iCertify = 0;
    if (periodSwitchedOff_) period_.bActiveDate1 = 1;
    if (gSettings.dialog.conform.biClipFenceCleared) gSettings.dialog.conform.iClipFence = 1;
    double scale = 1.0;
    if (mdlModelRef_getActive()) toolsDrawingScale_get(&scale, nullptr, mdlModelRef_getActive());
    reportDialog_update();
    mdlSystem_extendedAbortEnable(0);
  }

  decltype(report()) r_ = report();
  decltype(gSettings.dialog.conform.period)& period_ = gSettings.dialog.conform.period;
  const bool silent_;
  const bool certifying_ = r_.iCertify != 0;
  bool periodSwitchedOff_ = false;
  bool exportFiles_ = true;  // a share of a split report leaves the export to the last process
  int result_ = qv::kError;
  bool libraryRemembered_ = false;
  WChar library_[MAXFILELENGTH] = {};
  WChar name_[256] = {};
  WChar date_[64] = {};
  int kinds_ = 0;
  Part part_ = Part::Whole;
  std::u16string user_;
  std::u16string userReportName_;
};

}  // namespace

extern "C" {

QV_EXPORT int batch_report_generate(bool silent) {
  return rt::guarded<int>(qv::kError, [&] { return ReportRun(silent).run(); });
}

QV_EXPORT int batch_runCertifyOrReport(WCharCP jobContext) {
  if (!jobContext) return qv::kError;
  return rt::guarded<int>(qv::kError, [&] {
    StringListP list = report_getFileList();
    if (!list || reportFile_rowCount(list) == 0) {
      batchOutcome_fail(BATCHEXIT_RunFailed, T::kNoDesignFiles);
      return qv::kError;
    }
    if (!has(USERPRIV_Reporting)) {
      errorMsg_noPrivilege(T::kPrivilegeReporting);
      batchOutcome_fail(BATCHEXIT_RunFailed, nullptr);
      return qv::kError;
    }
    // The log-in brought the user's stored profile: the cells the job named are the run's.
    reportJob_applyUserCells(&gSettings.currentUser);
    // The certification prepares the run and queues it (the run records its own outcome); the
    // report runs here.
    int status = 0;
    if (report().iCertify == 1) {
      comLog_print(true, 0, T::kBeginCertify);
      status = certify_cmd(true);
      comLog_print(true, 0, T::kEndCertify);
    } else {
      comLog_print(true, 0, T::kBeginReport);
      status = batch_report_generate(true);
      comLog_print(true, 0, T::kEndReport);
    }
    return status;
  });
}

}  // extern "C"
