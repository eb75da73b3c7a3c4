// commandFunc: the per-model routine of the batch "commands" action: one utility action on the
// model (drawing scale or multi-scale set or deleted, brand or unbrand, key-ins, a key-in
// script, a macro) or the search for elements of the "search for" feature with the "replace
// with" settings and text substitutions applied to them, collecting Match Summary, Match List
// and Search / Replace entries; and the copy of the Excel template of the bilingual-text export.
//
// With preview on nothing in the design changes while the entry lists still fill. Reports are
// not built yet: the entries stay in the context for the report to write (or a test to read).
#pragma once

#include <cstdarg>
#include <cstdint>

#include "MicroStation/Features/feature.h"
#include "host/dgn/DgnTypes.h"
#include "host/listmodel/ListModel.h"
#include "host/text/HostTypes.h"

extern "C" {

enum {
  COMMANDFUNC_REPORT_MatchSummary = 256,
  COMMANDFUNC_REPORT_MatchList = 128,
  COMMANDFUNC_REPORT_SearchReplace = 64,
};
enum { COMMANDFUNC_MAX_ENTRIES = 1024 };

// One report entry: the kind, the element and its text after the change.
typedef struct CommandFuncEntry {
  int kind;
  UInt32 filePos;
  DgnModelRefP model;
  WChar text[256];
} CommandFuncEntry;

// The per-model context the batch processor fills.
typedef struct CommandFuncContext {
  WCharCP designName;      // the design's display name
  WCharCP secondName;      // compared with designName
  bool useDefaultScale;
  bool runUtility;
  bool runSearch;
  bool processModel;
  QVLIB_SYMBOLOGYFEATURE const* searchFor;    // the "search for" feature
  QVLIB_SYMBOLOGYFEATURE const* replaceWith;  // the "replace with" feature
  ListModelP substitutions;  // search text in the first column, its replacement in the second
  int changed;               // elements changed (counted also in preview)
  int counted;               // elements found
  bool aborted;
  int entryCount;
  CommandFuncEntry entries[COMMANDFUNC_MAX_ENTRIES];
} CommandFuncContext;

typedef int (*CommandFuncModelFunc)(DgnModelRefP model, void* context);
int commandFunc_callProcessFunctionV(CommandFuncModelFunc func, DgnModelRefP model, ...);
// The per-model routine: 0, 0x8000 or the action's result.
int commandFunc_processModelsFunc(DgnModelRefP model, void* context);
// Copies the template to the target with the extension "xls" and queues its opening. 0 or an
// error.
int commandFunc_openXLSFileFromSeed(WCharCP target, WCharCP templatePath);

// Utility actions 4 and 5: least forms until the tools land (weak; their subsystems replace them).
int toolsBranding_brandDesign(const char* standard, const char* tables, const char* discipline, const char* database);
int ftm_unbrandAll(void);

}  // extern "C"
