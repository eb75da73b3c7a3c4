// reportRun: the least form of a report run until the batch run takes it over: the report
// tables and documents of the kinds that are on, then every master row of the design-file list
// opened in turn and its model handed to report_processModelsFunc, the documents saved and the
// report exported to the chosen files. Used by the demo and the report benchmark.
#pragma once

#include "host/stringlist/StringList.h"
#include "host/text/HostTypes.h"

extern "C" {

typedef struct ReportRunTotals {
  int files;       // master rows opened
  int models;      // models checked
  int errors;      // errors of the run
  int passed;      // elements that passed
} ReportRunTotals;

// Prepares the report tables and documents (database storage: the tables are dropped and made
// again). 0, or the failed statement's code.
[[nodiscard]] int reportRun_prepare(void);
// Runs the list (null: the report's design-file list) into the prepared report. 0; 32768 when a
// file could not be opened (the others are still reported) or the run was aborted.
[[nodiscard]] int reportRun_runList(StringListP list, ReportRunTotals* totals);
// Saves the documents and writes the export files. 0, or the first failed save's status.
[[nodiscard]] int reportRun_finish(void);

}  // extern "C"
