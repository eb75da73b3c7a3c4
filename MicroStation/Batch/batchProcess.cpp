/*
 * Runs a caller's per-model function over the rows of a design file list, or over the active
 * design when no list is given, and adds up the outcome. batch_process prepares the run and hands
 * each row to batch_processDesignFile, which opens the design, fills a record and calls the
 * function on the active model or, in a report run, on the models reached through its references.
 * Totals, statistics and the run's error counter are shared through pointers by all rows. A
 * skipped row returns 0 and the run goes on; another status ends it. The closing steps then reopen
 * the earlier design and rebuild the report names.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "MicroStation/Batch/batch.h"
#include "MicroStation/Batch/batchFormat.h"
#include "MicroStation/Batch/batchTexts.h"
#include "MicroStation/Common/batchOutcome.h"
#include "MicroStation/Common/mainCommandNumber.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/productTexts.h"
#include "MicroStation/Conform/clipBorder.h"
#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Manager/ftmManager.h"
#include "MicroStation/Reports/reportDialogTexts.h"
#include "MicroStation/Reports/reportFileList.h"
#include "MicroStation/Reports/reportLog.h"
#include "MicroStation/Reports/reportModel.h"
#include "MicroStation/Reports/reportNames.h"
#include "MicroStation/Reports/reportsTable.h"
#include "MicroStation/Tools/tools.h"
#include "MicroStation/Watermark/certifyModel.h"
#include "com/comLog.h"
#include "errorMsg/errorMsg.h"
#include "host/app/VbaProjects.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialog/MessageBox.h"
#include "host/input/InputQueue.h"
#include "host/system/SystemServices.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_stream.h"
#include "platform/rt_string.h"
#include "platform/rt_trim.h"
#include "qvClip/qvClip.h"
#include "qvDB/qvDB.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringToken.h"
#include "qvTime/qvTime.h"
#include "qvView/qvView.h"

namespace {

namespace T = batchTexts;
using batchFormat::format;

constexpr uint32_t kDatabaseDisconnect = 0x03140200u;
constexpr uint32_t kDatabaseConnect = 0x03140100u;

// Type 0 keeps the reports in a database; other values are handled as file storage, for which
// nothing is attached.
bool databaseStorage() { return gSettings.dialog.report.iType == 0; }

std::u16string reportDatabase() { return rt::fromUtf8(gSettings.dialog.report.cDatabaseNameA); }

// A database that is already active counts as success, so this can be called again for each row.
int attachReportDatabase() {
  const std::u16string name = reportDatabase();
  if (qvDB_isDBActive(name.c_str())) return 0;
  return reportDb::attachReportDatabase(name.c_str(), true);
}

// The file and model a row names ("file?model" or "file, model").
struct FileAndModel {
  // An empty model means that none was named: isActive then accepts whichever model is active, and
  // open passes null for it.
  std::u16string file, model;
};
// False for a null name, one that cannot be split, or one without a file. An empty model is no
// failure. The model is trimmed, so "a.dgn, Plan" and "a.dgn?Plan" both give "Plan".
bool split(WCharCP display, FileAndModel* out) {
  WChar file[QVDGNFILE_FILE_SIZE] = {}, model[QVDGNFILE_NAME_SIZE] = {};
  if (!display || qvDgnFile_splitFileNameModelName(display, file, model) != 0) return false;
  out->file = file;
  out->model = std::u16string(rt::trimmed(model));
  return !out->file.empty();
}

// An empty file means that no design is open or its name could not be read. batch_process then
// builds no row of its own and reopens nothing at the end.
FileAndModel activeDesign() {
  WChar file[QVDGNFILE_FILE_SIZE] = {}, model[QVDGNFILE_NAME_SIZE] = {};
  FileAndModel active;
  if (mdlModelRef_getActive() && qvDgnFile_getFileNameAndModelName(file, model, mdlModelRef_getActive()) == 0) {
    active.file = file;
    active.model = model;
  }
  return active;
}

// Names are compared without regard to case, and the model only if one is wanted: with "A.DGN" and
// "Plan" active, a wish for "a.dgn" without a model is met, one for "a.dgn" with "Detail" is not.
bool isActive(FileAndModel const& want) {
  const FileAndModel now = activeDesign();
  if (now.file.empty()) return false;
  if (rt_wcsicmp(now.file.c_str(), want.file.c_str()) != 0) return false;
  return want.model.empty() || rt_wcsicmp(now.model.c_str(), want.model.c_str()) == 0;
}

// A design that is already active is not opened again, so consecutive rows of the same file and
// model work on the open one.
int open(FileAndModel const& design) {
  if (isActive(design)) return 0;
  return qvDgnFile_openDesignAndModel(design.file.c_str(), design.model.empty() ? nullptr : design.model.c_str());
}

// Cuts the text to what fits and always ends it with a null: size 4 keeps "ROA" of "ROADS". The
// size must be at least 1, since size - 1 would wrap round at 0.
void copy(WChar* out, size_t size, std::u16string const& text) {
  const size_t n = std::min(text.size(), size - 1);
  text.copy(out, n);
  out[n] = 0;
}

// The level string of the active model by the Conform level mode, for a row that names none.
std::u16string activeLevels() {
  // Works on the model that is active at the call, so the row's design must be open by then. A
  // failure gives an empty string.
  WChar levels[256] = {};
  const std::u16string description = rt::fromUtf8(gSettings.dialog.conform.cLevelDescrA);
  if (dialog_levelStringSetByMode(mdlModelRef_getActive(), levels, gSettings.dialog.conform.iDefaultLevelMode,
                                  description.c_str(), int(std::size(levels)), nullptr, nullptr) != 0)
    return u"";
  return levels;
}

// One line of a report run's progress on the host's standard output (batch starts only).
template <class... Args>
void printProgress(WCharCP format, int row, int rowCount, WCharCP display, Args... args) {
  if (gSettings.runtime.bGraphicsActive) return;
  // The parameter named format hides the function of that name, hence the full qualification. Rows
  // are counted from 0 but shown from 1: row 0 of 12 prints as 1 and 12.
  batchOutcome_print(batchFormat::format(format, row + 1, rowCount, display, args...).c_str());
}

// The state of one batch_process call. The request is held by reference and must outlive it. The
// list is either the caller's or the one batch_process makes itself, and is not freed through this
// struct. The totals reach the caller only at the end, while the statistics are written in place.
struct Run {
  BatchRequest const& request;
  StringListP list;
  BatchTotals totals{};
  ScanStats* statistics;
  rt_FILE* output = nullptr;
  int32_t runErrors = 0, modelsProcessed = 0;
  bool aborted = false;
};

// What walkModel needs for each visited model, passed through the variable arguments of the
// reference walk.
struct ModelWalk {
  BatchRequest const* request;
  ReportFileRecord* record;
};

// The argument is read as a ModelWalk pointer, which must stay exactly what
// batch_processDesignFile passes to qvDgnFile_processRefModelsExt: the compiler does not check
// variable arguments.
int walkModel(DgnModelRefP model, va_list args) {
  ModelWalk* walk = va_arg(args, ModelWalk*);
  return walk->request->perModelFunction(model, walk->record, walk->request->context);
}

// The output file opened for writing (asking to retry while it cannot be); null when declined.
rt_FILE* openOutput(WCharCP path) {
  // Ends only with an open file or a refusal by the user. Opening for writing empties an existing
  // file, so its earlier content is gone as soon as this succeeds.
  for (;;) {
    rt_FILE* file = rt_wfopen(path, u"wb");
    if (file) return file;
    if (errorMsg_logMessageV(DIALOGID_MsgBoxOKCancel, MessageBoxIconType_Warning, false, T::kOutputRetry, path) !=
        ACTIONBUTTON_OK)
      return nullptr;
  }
}

// After the run: the report names rebuilt, the report database attached again when it was lost.
void refreshReportNames() {
  if (!databaseStorage()) {
    reportNames_buildReportNames(nullptr);
    return;
  }
  // An attached database is enough; otherwise one attempt is made to attach it before the names
  // are read from it.
  if (qvDB_isDBActive(reportDatabase().c_str()) || attachReportDatabase() == 0) {
    reportNames_buildReportNames(nullptr);
    return;
  }
  // The database could not be attached, so the names stay as they are and the two commands are
  // left to the queue.
  mdlDialog_cmdNumberQueue(1, mainCommandNumber(kDatabaseConnect), nullptr, 1);
  mdlDialog_cmdNumberQueue(1, mainCommandNumber(kDatabaseDisconnect), nullptr, 1);
}

}  // namespace

extern "C" {

// The custom VBA projects: a ';' list, blanks around members trimmed, double quotes keeping a
// ';' inside a name.
QV_EXPORT int batch_loadCustomVBAProjects(WCharCP list, bool load) {
  // No list at all is a success, while a list that turns out to hold no member ends with the error
  // status set below.
  if (!list) return 0;
  return rt::guarded<int>(qv::kError, [&] {
    // As long as the whole list plus the closing null, so even a list that is one single member
    // fits.
    std::vector<WChar> member(rt_wcslen(list) + 1);
    int status = qv::kError;   // no member
    for (size_t pos = 0;;) {
      const size_t used = qvStringToken_getTTokenExtN(member.data(), list + pos, u" \t", u" \t", nullptr, u";", nullptr,
                                                      u"\"", member.size() - 1);
      if (used == 0) break;
      pos += used;
      // An empty member is passed over. Each named project is tried whatever happened to the one
      // before it, so the status returned is that of the last one.
      if (member[0]) status = load ? mdlVBA_loadProject(member.data()) : mdlVBA_unloadProject(member.data());
    }
    return status;
  });
}

// The counterpart of the loading in batch_processDesignFile: unloads the configured projects and
// ignores a failure, so that it always returns 0.
QV_EXPORT int batch_cleanup(void) {
  if (gSettings.config.cReportCustomMvbaP)
    (void)batch_loadCustomVBAProjects(rt::fromUtf8(gSettings.config.cReportCustomMvbaP).c_str(), false);
  return 0;
}

// Handles one row from opening the design to its totals. A result of 0 also covers a row that was
// skipped; batch_process stops at any other result, so return non-zero only for what should end
// the whole run.
QV_EXPORT int batch_processDesignFile(BatchDesignFile const* file) {
  if (!file || !file->request || !file->request->perModelFunction || !file->list || !file->totals || !file->statistics ||
      !file->runErrors || !file->modelsProcessed)
    return qv::kError;
  // The status is ignored: a project that does not load does not keep the row from being
  // processed.
  if (gSettings.config.cReportCustomMvbaP)
    (void)batch_loadCustomVBAProjects(rt::fromUtf8(gSettings.config.cReportCustomMvbaP).c_str(), true);
  BatchRequest const& request = *file->request;
  ScanStats* stats = file->statistics;
  const int row = file->rowIndex, rowCount = file->rowCount;
  WCharCP display = reportFile_rowName(file->list, row);
  WCharCP levelText = reportFile_rowLevels(file->list, row);
  // Field 4 holds the index of the row's master. In row 5, a value of -1 or 5 marks a master row,
  // while 2 marks a reference whose master name is read from row 2.
  const int64_t master = reportFile_rowField(file->list, row, 4);
  const bool masterRow = master < 0 || master == row;
  WCharCP masterDisplay = masterRow ? display : reportFile_rowName(file->list, static_cast<int>(master));
  if (!display || !*display) {
    errorMsg_logInfoV(T::kMissingDesignName, row);
    return 0;
  }
  // A reference row is opened through its master in a report run; elsewhere only when
  // references are processed themselves.
  FileAndModel design;
  if (request.reportRun) {
    if (!split(masterDisplay ? masterDisplay : display, &design)) return 0;
  } else if (masterRow || request.processReferences) {
    if (!split(display, &design)) return 0;
  } else {
    ++stats->skippedFiles;
    return 0;
  }
  if (open(design) != 0) {
    // The run goes on with the other files; a batch start tells it and ends with a failure.
    const bool batchStart = !gSettings.runtime.bGraphicsActive;
    if (!design.model.empty()) {
      if (batchStart)
        batchOutcome_failV(BATCHEXIT_DesignFile, T::kCannotOpenModel, design.model.c_str(), design.file.c_str());
      else
        errorMsg_logInfoV(T::kCannotOpenModel, design.model.c_str(), design.file.c_str());
    } else {
      if (batchStart)
        batchOutcome_failV(BATCHEXIT_DesignFile, T::kCannotOpenDesign, design.file.c_str());
      else
        errorMsg_logInfoV(T::kCannotOpenDesign, design.file.c_str());
    }
    // Told for master rows only, so the reference rows of a drawing that cannot be opened do not
    // repeat the line.
    if (request.reportRun && masterRow) printProgress(T::kDrawingSkipped, row, rowCount, display);
    ++stats->skippedFiles;
    return 0;
  }
  // Unlike a design that cannot be opened, a missing report database returns an error and so ends
  // the run at this row.
  if (databaseStorage() && request.reportRun && attachReportDatabase() != 0) {
    ++stats->skippedFiles;
    return qv::kError;
  }
  // Read only after the design was opened; before that it would be the model of the previous row.
  DgnModelRefP active = mdlModelRef_getActive();
  ReportFileRecord record{};
  copy(record.rowName, std::size(record.rowName), display);
  copy(record.masterName, std::size(record.masterName), masterDisplay ? masterDisplay : display);
  copy(record.masterFile, std::size(record.masterFile), design.file);
  // The row's own level text wins. Otherwise the levels are taken from the active model, which is
  // why this too comes after the opening.
  copy(record.rowLevels, std::size(record.rowLevels), levelText && *levelText ? levelText : activeLevels());
  copy(record.reportName, std::size(record.reportName), request.reportName ? request.reportName : u"");
  copy(record.userReportName, std::size(record.userReportName), request.userReportName ? request.userReportName : u"");
  copy(record.databaseName, std::size(record.databaseName), reportDatabase());
  // Pointers, not copies: what the per-model function counts here goes straight into the run's
  // counters.
  record.runErrors = file->runErrors;
  record.modelsProcessed = file->modelsProcessed;
  record.rowIndex = row;
  record.rowCount = rowCount;
  record.certificationRun = request.certify ? 1 : 0;

  const auto& c = gSettings.config;
  // The run's counter goes on from row to row, so this row's share is the difference from here. It
  // is taken before the border check, which may already raise the counter.
  const int errorsBefore = *file->runErrors;
  bool borderMissing = false;
  QVX_Clip_Array_Struct borders{};
  // The drawing scale and the plot border belong to the drawing, so they are tested on its master
  // row and not again on each reference row.
  if (masterRow) {
    if (!c.bReportRefsScaleindependent) {
      // A design without a drawing scale fails the model's scale test unless none is allowed.
      double scale = 1.0;
      if (toolsDrawingScale_get(&scale, nullptr, active) != 0 && !c.bDrawingscaleAllowNone)
        record.scaleStatus = qv::kError;
    }
    qvView_fitAllModels(0);
    const bool anyBorderOption = c.bBordersheetsIgnoreOutside || c.bBordersheetsDisallowOutside ||
                                 c.bBordersheetsPlotshapeExists;
    // Borders are searched only when there is a list of plot shapes and at least one of the three
    // options uses them.
    if (request.plotShapeList && *request.plotShapeList && anyBorderOption) {
      const std::u16string sheets = c.cBordersheetsP ? rt::fromUtf8(c.cBordersheetsP) : u"";
      const bool found = clipBorder_findAll(&borders, request.plotShapeList, sheets.c_str(), false, nullptr) == 0;
      // A missing border is an error only under the option that demands one; the other two options
      // let the row go on without it.
      if (!found && c.bBordersheetsPlotshapeExists) {
        borderMissing = true;
        // Counted once, before any report row is written: with both the all-errors and the
        // error-summary report switched on, two rows appear for this one error.
        ++*file->runErrors;
        const auto& r = gSettings.dialog.report;
        if (request.reportRun) {
          for (const int kind : {REPORT_KIND_AllErrors, REPORT_KIND_ErrorSummary})
            if ((kind == REPORT_KIND_AllErrors ? r.iAllErrors : r.iErrorSummary) != 0)
              (void)reportLog_unmatchedFeature(record.reportName, record.rowName, nullptr, nullptr, 0, 0, active,
                                               T::kPlotBorderNotFound, nullptr, 1, nullptr, nullptr,
                                               kind);  // a refused row is counted (reportLog_takeFailedStatements)
        }
      }
    }
  }
  // The argument 2 is used to read the present state, 1 blocks and 0 releases. Within
  // batch_process the prompts are already blocked, so the restoring call below leaves them blocked
  // between rows.
  const bool promptsBlocked = report_blockMSPrompts(2);
  report_blockMSPrompts(1);
  // The counters point into the record, so the numbers of design and sheet models are in place
  // before the per-model function sees it.
  ReportModelCounters counters{&record.designModels, &record.sheetModels};
  qvDgnFile_processModels(reportLog_countModelTypes, active, &counters);
  ModelWalk walk{file->request, &record};
  int status = 0;
  if (!request.reportRun) {
    // Outside a report run only the active model is processed; its references are not walked.
    status = request.perModelFunction(active, &record, request.context);
    ++stats->processedFiles;
  } else {
    const int depth = c.iReportRefsNestlevel;
    status = qvDgnFile_processRefModelsExt(walkModel, active, QVDGNFILE_REFS_All, depth, &walk);
    // When an abort was requested the error is kept, and as a non-zero result it stops the loop in
    // batch_process.
    if (status == qv::kError && !mdlSystem_extendedAbortRequested()) status = 0;  // no model visited
    // The design-file row takes the count (file storage has no such row; a refused update is counted).
    if (record.missingReferences > 0) (void)reportLog_updateMissingRefs(&record);
    ++stats->processedFiles;
  }
  report_blockMSPrompts(promptsBlocked ? 1 : 0);
  // Reached also when no search took place; the array is then still as zeroed at its declaration.
  clipBorder_freeClipArray(&borders);

  // The report's model step counts each error in the record and in the run.
  const int fileErrors = std::max(record.errors + (borderMissing ? 1 : 0), *file->runErrors - errorsBefore);
  // An error may be counted in the record, in the run or in both, so the larger count is taken and
  // not the sum. With 2 errors in the record, a missing border, and a run counter that went from
  // 10 to 13, both sides give 3, and the row adds 3, not 6.
  file->totals->errors += fileErrors;
  file->totals->passed += record.passed;
  ++file->totals->processed;
  if (request.reportRun) {
    if (fileErrors == 0 && !borderMissing)
      ++file->totals->conformed;
    else
      ++file->totals->notConformed;
  }
  // A part of the errors total, not an addition to it: a reference row with 4 errors raises both
  // by 4.
  if (request.reportRun && !masterRow) file->totals->refErrors += fileErrors;
  stats->errors += fileErrors;
  if (request.reportRun) printProgress(T::kDrawingChecked, row, rowCount, display, fileErrors, int(record.passed));
  // Certification and the watermark report: the watermark area's run for this row places or
  // verifies the watermarks and writes their rows; a conforming master row counts as certified.
  const bool watermarkReport = gSettings.dialog.report.iWaterMarks != 0;
  // A row whose walk failed or was aborted gets no watermark step, since its checks are not
  // complete.
  if (request.reportRun && (request.certify || watermarkReport) && status == 0) {
    const bool passed = fileErrors == 0 && !borderMissing;
    comLog_begin(T::kCertificationSection, 0);
    CertifyRowCounts counts{};
    const int certified = certify_reportRowCounted(record.reportName, record.rowName, record.masterName,
                                                   request.certify, passed, report_logCertification, nullptr, &counts);
    // Needs a certification run, success of the watermark step, a master row and no errors; a
    // plain watermark report does not raise this count.
    if (request.certify && certified == 0 && masterRow && passed) ++file->totals->certified;
    file->totals->skippedWatermarks += counts.skippedWatermarks;
    // A drawing with neither its marker cell nor a watermark has nothing to certify or report.
    if (masterRow && counts.matchingMarkers == 0 && counts.watermarks == 0) ++file->totals->missingMarkers;
    comLog_end(T::kCertificationSection, 0);
  }
  return status;
}

// Converted to UTF-8 first, so the length compared after the write is in bytes and not in
// characters. A short write is an error, and a missing time leaves its place in the header empty.
QV_EXPORT int batch_writeOutputHeader(rt_FILE* file, WCharCP when) {
  if (!file) return qv::kError;
  const auto& c = gSettings.config;
  const std::u16string header = format(T::kOutputHeader, productTexts::kVersionText, when ? when : u"") +
                                format(T::kOutputColumns, rt::fromUtf8(c.cBilingualTextLanguage1A),
                                       rt::fromUtf8(c.cBilingualTextLanguage2A));
  const std::string bytes = rt::toUtf8(header);
  return rt_fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() ? 0 : qv::kError;
}

// Runs the rows in list order and returns the first non-zero row status, or the error of a failed
// preparation. Finding nothing to process, with neither a list nor an open design, is not an
// error.
QV_EXPORT int batch_process(BatchRequest const* request, BatchTotals* totals, ScanStats* statistics) {
  if (!request || !request->perModelFunction) return qv::kError;
  return rt::guarded<int>(qv::kError, [&] {
    ScanStats local{};
    if (!statistics) statistics = &local;
    scan_clearStats(statistics);
    // Zeroed at once and filled only after the last step, so a caller never finds counts of an
    // earlier run here.
    if (totals) *totals = BatchTotals{};
    // Taken before any row opens another design: it supplies the run's own row and is what the end
    // of the run returns to.
    const FileAndModel before = activeDesign();
    mdlSystem_extendedAbortEnable(1);
    const bool promptsBlocked = report_blockMSPrompts(2);
    report_blockMSPrompts(1);

    Run run{*request, request->designFileList, {}, statistics};
    (void)reportLog_takeFailedStatements();  // what failed before the run is not the run's
    int result = 0;
    // A failed preparation clears this instead of returning, so that the closing steps below still
    // take back the abort setting, the prompts and the list.
    bool go = true;
    StringListP own = nullptr;
    // Without a list the active design becomes a list of one row, and the loop below needs no
    // second path.
    if (!run.list && !before.file.empty()) {
      own = mdlStringList_create(0, REPORTFILE_INFO_FIELDS);
      if (reportFile_insertDgnFile(own, before.file.c_str(), before.model.c_str(), u"", 0, false, nullptr, nullptr,
                                   nullptr) != 0) {
        go = false;  // without its row the run would check nothing and say nothing
        result = qv::kError;
      }
      run.list = own;
    }
    // A run without feature tables has nothing to check against: the selected ones are opened.
    if (!featureModel_getSettings()->loadedTree && (gSettings.runtime.bGraphicsActive || mdlModelRef_getActive()))
      (void)ftm_checkFeatureTable(reportTexts::kFeatureTablesTitle, false, false, true, true, false, false, true,
                                  false);  // cancelled: the run goes on with what is loaded
    // Null means that no output file is wanted; an empty name means that one is wanted but
    // missing, and fails the run.
    if (request->outputFile) {
      if (!*request->outputFile) {
        errorMsg_logMessage(T::kNoOutputFile, DIALOGID_MsgBoxWarning, MessageBoxIconType_Warning, true);
        go = false;
        result = qv::kError;
      } else if (!(run.output = openOutput(request->outputFile))) {
        go = false;
        result = qv::kError;
      } else {
        if (batch_writeOutputHeader(run.output, qvMisc_getAsciiTime()) != 0) {
          errorMsg_logMessageV(DIALOGID_MsgBox, MessageBoxIconType_Critical, true, T::kOutputWriteFailed,
                               request->outputFile);
          go = false;
          result = qv::kError;
        }
        // The per-model function appends its lines to the file by name.
        rt_fclose(run.output);
        run.output = nullptr;
      }
    }
    const int rows = go && run.list ? reportFile_rowCount(run.list) : 0;
    // An abort is looked for before each row, so a row that has begun is not cut off here.
    for (int row = 0; row < rows; ++row) {
      if (mdlSystem_extendedAbortRequested()) {
        run.aborted = true;
        break;
      }
      // All rows get the same pointers into the run, which is how totals and counters add up from
      // one to the next.
      const BatchDesignFile file{&run.request, run.list, row, rows, &run.totals, run.statistics, &run.runErrors,
                                 &run.modelsProcessed};
      if (const int status = batch_processDesignFile(&file); status != 0) {
        result = status;
        break;
      }
    }
    // Only the list made here is destroyed, and only after the loop, which still reads the row
    // names from it.
    if (own) mdlStringList_destroy(own);
    // A report that lacks rows is no whole report: the run says so and fails.
    if (const int lost = reportLog_takeFailedStatements(); lost > 0 && request->reportRun) {
      errorMsg_logMessageV(DIALOGID_MsgBox, MessageBoxIconType_Critical, true, T::kRowsLost, lost);
      if (!gSettings.runtime.bGraphicsActive) batchOutcome_fail(BATCHEXIT_Output, nullptr);
      // A status that already ended the run is kept; lost rows turn only a success into an error.
      if (result == 0) result = qv::kError;
    }
    mdlSystem_extendedAbortEnable(0);
    // Opens the earlier design again only if the run moved away from it. If none was open at the
    // start, the last one stays open.
    if (!before.file.empty() && !isActive(before)) open(before);
    report_blockMSPrompts(promptsBlocked ? 1 : 0);
    refreshReportNames();
    if (totals) *totals = run.totals;
    return result;
  });
}

}  // extern "C"
