// commandFunc: the per-model routine of the batch "commands" action: one utility action on the
// model (drawing scale or multi-scale set or deleted, brand or unbrand, key-ins, a key-in
// script, a macro) or the search for elements of the "search for" feature with the "replace
// with" settings and text substitutions applied to them, collecting Match Summary, Match List
// and Search / Replace entries; and the copy of the Excel template of the bilingual-text export.
//
// With preview on nothing in the design changes while the entry lists still fill. The lists are
// written to the report (MicroStation/Reports/report.h) after each model; the rows written per
// list stay in the context.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "MicroStation/Features/tree/feature.h"
#include "host/dgn/DgnTypes.h"
#include "host/listmodel/ListModel.h"
#include "host/text/HostTypes.h"

extern "C" {

enum {
  COMMANDFUNC_REPORT_MatchSummary = 256,
  COMMANDFUNC_REPORT_MatchList = 128,
  COMMANDFUNC_REPORT_SearchReplace = 64,
};
struct ScanStats;

// The per-model context the batch processor fills.
typedef struct CommandFuncContext {
  WCharCP reportDatabase;  // the report database (data source name), or null
  WCharCP fileDsnList;     // the folders searched for its file DSN
  WCharCP designName;      // the design's display name
  WCharCP secondName;      // compared with designName
  WCharCP designPath;
  WCharCP designLevels;    // the row's level string (the design row's MSLevel), or null
  bool useDefaultScale;
  bool runUtility;
  bool runSearch;
  bool processModel;
  QVLIB_SYMBOLOGYFEATURE const* searchFor;    // the "search for" feature
  QVLIB_SYMBOLOGYFEATURE const* replaceWith;  // the "replace with" feature
  ListModelP substitutions;  // the substitution list (MicroStation/Batch/substList.h: five columns)
  struct ScanStats* stats;   // the batch statistics (may be null)
  int failedAttachments;     // report databases that could not be attached
  UInt32 startPosition;      // where the search starts (reset per model)
  UInt32 endPosition;        // the end of file remembered for the design named secondName
  int changed;               // elements changed (counted also in preview)
  int counted;               // elements found
  bool aborted;
  // Rows written of the Match Summary, Match List and Search / Replace lists (-1: not written).
  int rowsWritten[3];
} CommandFuncContext;

typedef int (*CommandFuncModelFunc)(DgnModelRefP model, void* context);
int commandFunc_callProcessFunctionV(CommandFuncModelFunc func, DgnModelRefP model, ...);
// The per-model routine: 0, 0x8000 or the action's result.
int commandFunc_processModelsFunc(DgnModelRefP model, void* context);
// Copies the template to the target with the extension "xls" and queues its opening. 0 or an
// error.
int commandFunc_openXLSFileFromSeed(WCharCP target, WCharCP templatePath);

}  // extern "C"
