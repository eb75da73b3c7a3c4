// batch: runs over the design files listed in the report dialog. One loop (batch_process) opens
// each listed design and model, prepares it (drawing scale, view, plot borders) and hands each
// model to a per-model function: the report's (report_processModelsFunc) in a report run, the
// batch utility's command function otherwise. It keeps the host in its no-prompt batch state,
// counts errors, passed elements and files, and re-opens the design that was active before.
//
// The report and certification run (batch_report_generate) checks the report name, makes the
// report's tables and its information row (database or XML files), runs the loop and builds the
// summary; batch_runCertifyOrReport is its unattended entry for a batch start with a report job.
#pragma once

#include <cstddef>
#include <cstdint>

#include "MicroStation/Conform/scanStats.h"
#include "MicroStation/Reports/report.h"
#include "host/dgn/DgnTypes.h"
#include "host/stringlist/StringList.h"
#include "host/text/HostTypes.h"

extern "C" {

// The per-model function: the model and the row's record (names, counters). Non-zero stops the
// file's models; the loop stops at a file whose processing returns non-zero.
typedef int (*BatchModelFunc)(DgnModelRefP model, ReportFileRecord* record, void* context);

// What a run over the list is asked to do.
typedef struct BatchRequest {
  WCharCP reportName;        // the report's internal name (report runs: table names)
  WCharCP userReportName;    // the name the user gave the report
  StringListP designFileList;  // null: a list of the active model, built and destroyed
  WCharCP plotShapeList;     // plot-shape features (';' list), or null
  BatchModelFunc perModelFunction;
  void* context;             // handed to the per-model function
  bool reportRun;            // a report or certification run
  bool certify;              // certify each conforming file (report runs)
  bool searchPage;           // the batch utility's search-and-replace page
  bool utilityPage;          // the batch utility's utility page
  bool processReferences;    // reference rows are processed themselves (outside report runs)
  WCharCP outputFile;        // the batch output file to write, or null
} BatchRequest;

// The totals of a run.
typedef struct BatchTotals {
  int32_t errors;
  int32_t passed;
  int32_t conformed;
  int32_t notConformed;
  int32_t processed;
  int32_t certified;
  int32_t refErrors;          // errors of the listed reference rows (report runs)
  int32_t skippedWatermarks;  // existing watermarks the certification left alone
  int32_t missingMarkers;     // master rows certified or reported without a matching marker cell
} BatchTotals;

// One row of the run's file list: the request, the list, the row and the number of rows, and
// the run's totals, statistics and error and model counters the file's counts go into.
typedef struct BatchDesignFile {
  BatchRequest const* request;
  StringListP list;
  int rowIndex;
  int rowCount;
  BatchTotals* totals;
  ScanStats* statistics;
  int32_t* runErrors;
  int32_t* modelsProcessed;
} BatchDesignFile;
// One file of the run: the row's file and model opened (the master's in a report run), the
// per-model function run on it (on the model and its references in a report run), its counts
// added and, in a report run, its watermarks certified or reported. 0 goes on (a file that
// cannot be opened is logged and skipped); non-zero stops the run (32768 for a missing
// argument or a report database that cannot be attached).
QV_EXPORT int batch_processDesignFile(BatchDesignFile const* file);

// Loads (load true) or unloads each VBA project of a ';' list (blanks trimmed, double quotes
// protect) through the host's VBA calls: 0 for a null list, 32768 for a list without a member,
// else the host's result code of the last project. The loop loads the projects of
// _QUORVEX_REPORT_CUSTOM_MVBA before each file; batch_cleanup unloads them (always 0) and is
// called by the run's callers when they finish.
QV_EXPORT int batch_loadCustomVBAProjects(WCharCP list, bool load);
QV_EXPORT int batch_cleanup(void);

// The run over the file list (statistics cleared first; may be null). 0; 32768 without a
// request or per-model function, when the output file is not named or cannot be opened, or when
// a file's processing failed (a report database that cannot be attached).
[[nodiscard]] QV_EXPORT int batch_process(BatchRequest const* request, BatchTotals* totals, ScanStats* statistics);

// The header of a batch output file, with the product banner and the two language names.
[[nodiscard]] QV_EXPORT int batch_writeOutputHeader(struct rt_FILE* file, WCharCP when);

// Checks the report name (in place: blanks to underscores after OK, cut to 20 characters, the
// table-name form) and attaches the report database. 3 to go on, another answer to stop.
// reportName holds at least 256 characters.
[[nodiscard]] QV_EXPORT int batch_processPrepare(WCharP reportName, WCharCP databaseName);

// Creates the design table, the chosen tables (kinds: bits of REPORT_KIND_*) and the
// information row; the action date into actionDateOut (room
// for 64 characters). 0, or 32768 after the failure's message.
[[nodiscard]] QV_EXPORT int batch_createReportTables(WCharCP reportName, WCharP actionDateOut, int kinds, bool silent);

// The summary text of a report run into out (at most size - 1 characters, 511 shown).
QV_EXPORT int batch_formatSummary(WCharP out, size_t size, BatchTotals const* totals, bool fence, bool detail,
                                  bool watermarks, int32_t refErrors, int32_t skippedWatermarks,
                                  int32_t missingMarkers, double seconds);

// The report or certification run over every listed design file (silent: no prompts and no
// summary box). 0; 32768 when the run stopped before or while checking the files.
[[nodiscard]] QV_EXPORT int batch_report_generate(bool silent);

// The unattended driver of a batch start with a report job (the job file, read at the start-up).
// 0; 32768 for a null job, without listed design files or without the Reporting privilege.
[[nodiscard]] QV_EXPORT int batch_runCertifyOrReport(WCharCP jobContext);

}  // extern "C"
