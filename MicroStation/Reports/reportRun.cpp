/*
 * Carries out a report run in three steps, called in this order: prepare sets up an XML document
 * and, for report type 0, a database table for each report kind switched on; runList opens the
 * design files of the list and processes their models; finish exports the documents and writes the
 * chosen output files. The steps share the report settings and the documents held per kind. Each
 * step reads the switches anew, so they must not change during a run: a kind switched off before
 * finish would be neither exported nor destroyed.
 */
#include "MicroStation/Reports/reportRun.h"

#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Reports/report.h"
#include "MicroStation/Reports/reportExport.h"
#include "MicroStation/Reports/reportFileList.h"
#include "MicroStation/Reports/reportLog.h"
#include "MicroStation/Reports/reportModel.h"
#include "MicroStation/Reports/reportTables.h"
#include "MicroStation/Reports/reportXml.h"
#include "host/dgn/mdlModelRef.h"
#include "platform/rt_convert.h"
#include "qvDB/qvDB.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringDynamic.h"

namespace {

struct Kind {
  int kind;
  // Hands back the SQL that creates the table through its first argument; the caller frees it with
  // qvStringDynamic_free.
  int (*build)(WCharP*, WCharCP);
  bool on;
};

std::vector<Kind> kinds() {
  const auto& r = gSettings.dialog.report;
  return {{REPORT_KIND_DesignFiles, report_createDesignTable, true},
          {REPORT_KIND_AllErrors, report_createDetailedErrorTable, r.iAllErrors != 0},
          {REPORT_KIND_ErrorSummary, report_createErrorSummaryTable, r.iErrorSummary != 0},
          {REPORT_KIND_FeatureSummary, report_createFeatureSummaryTable, r.iFeatureSummary != 0}};
}

std::u16string tableOf(int kind) {
  WChar table[300] = {};
  if (report_getReportName(table, rt::fromUtf8(gSettings.dialog.report.cReportNameA).c_str(), kind) != 0) return {};
  return table;
}

}  // namespace

extern "C" {

QV_EXPORT int reportRun_prepare(void) {
  const bool database = gSettings.dialog.report.iType == 0;
  for (const Kind& k : kinds()) {
    if (!k.on) continue;
    const std::u16string table = tableOf(k.kind);
    // Drops a document left from an earlier run before a new one is set up for the kind.
    reportXMl_destroyDomRefAndRootNode(k.kind);
    if (const int status = reportXml_initDomRefAndRootNode(k.kind, table.c_str(), true)) return status;
    WCharP sql = nullptr;
    int status = k.build(&sql, table.c_str());
    if (status == 0 && database && sql) {
      // A table of the same name is dropped first, so the run starts with an empty one.
      if (qvDB_findTable(table.c_str())) qvDB_dropTable(table.c_str(), nullptr);
      status = qvDB_processSQL(sql);
    }
    // Freed before the status is looked at, so the early return does not leak it.
    qvStringDynamic_free(&sql);
    if (status) return status;
  }
  return 0;
}

QV_EXPORT int reportRun_runList(StringListP list, ReportRunTotals* totals) {
  if (!list) list = report_getFileList();
  if (!list) return qv::kError;
  int32_t errors = 0, models = 0;
  int result = 0;
  const int rows = reportFile_rowCount(list);
  for (int row = 0; row < rows; ++row) {
    if (reportFile_rowField(list, row, 4) >= 0) continue;  // references are checked with their master
    WChar file[QVDGNFILE_FILE_SIZE] = {}, model[QVDGNFILE_NAME_SIZE] = {};
    WCharCP name = reportFile_rowName(list, row);
    if (!name || qvDgnFile_splitFileNameModelName(name, file, model) != 0) continue;
    std::u16string f = file, m = model;
    while (!m.empty() && m.front() == u' ') m.erase(0, 1);
    // A file that can't be opened marks the run as failed but the next rows still run, whereas a
    // failure while processing models ends the loop.
    if (qvDgnFile_openDesignAndModel(f.c_str(), m.empty() ? nullptr : m.c_str()) != 0) {
      result = qv::kError;
      continue;
    }
    ReportFileRecord record{};
    // copy writes no terminator; the zeroed record supplies it, as at most size - 1 characters are
    // written, 511 for a field of 512.
    auto set = [](WChar* out, size_t size, const std::u16string& text) { text.copy(out, size - 1); };
    set(record.rowName, 512, name);
    set(record.masterName, 512, name);
    set(record.masterFile, 512, f);
    WCharCP levels = reportFile_rowLevels(list, row);
    set(record.rowLevels, 256, levels ? levels : u"");
    set(record.reportName, 256, rt::fromUtf8(gSettings.dialog.report.cReportNameA));
    set(record.userReportName, 256, rt::fromUtf8(gSettings.dialog.report.cUserReportNameA));
    set(record.databaseName, 256, rt::fromUtf8(gSettings.dialog.report.cDatabaseNameA));
    // All rows count into the same two variables, so they are added to the totals once, after the
    // loop; passed belongs to one record and is added per row.
    record.runErrors = &errors;
    record.modelsProcessed = &models;
    record.rowIndex = row;
    record.rowCount = rows;
    if (totals) ++totals->files;
    ReportModelCounters counters{&record.designModels, &record.sheetModels};
    // The model types are counted first, so the record holds both numbers before its models are
    // processed.
    qvDgnFile_processModels(reportLog_countModelTypes, mdlModelRef_getActive(), &counters);
    const int status = report_processModelsFunc(mdlModelRef_getActive(), &record);
    if (totals) totals->passed += record.passed;
    if (status != 0) {
      result = status;
      break;
    }
  }
  if (totals) {
    totals->errors += errors;
    totals->models += models;
  }
  return result;
}

QV_EXPORT int reportRun_finish(void) {
  const bool database = gSettings.dialog.report.iType == 0;
  int result = 0;
  for (const Kind& k : kinds()) {
    if (!k.on) continue;
    XmlDomRef* dom = nullptr;
    XmlNodeRef* root = nullptr;
    XmlNodeRef* rows = nullptr;
    if (reportXml_getDomRefAndRootNode(k.kind, &dom, &root, &rows) == 0 && *dom) {
      const int status = reportXml_exportFile(tableOf(k.kind).c_str(), *dom, database);
      // Keeps the first failure and goes on, so the remaining kinds are still exported and their
      // documents destroyed.
      if (status && !result) result = status;
    }
    reportXMl_destroyDomRefAndRootNode(k.kind);
  }
  // The chosen output files (none chosen: nothing to write); a file not written fails the run.
  const auto& f = gSettings.dialog.report.file;
  // The export is tested before result, so the files are written even after an earlier failure,
  // whose status is kept.
  if ((f.iOutputText || f.iOutputCSV || f.iOutputXML) && reportFile_exportReports(nullptr) != 0 && !result)
    result = qv::kError;
  return result;
}

}  // extern "C"
