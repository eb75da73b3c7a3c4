// report: the report rows other areas write, as far as they use them so far: the tally entry
// and its lists (report_addFeatureToList), the list writer (report_logFeatureFunc with its
// context, the entry count and reset flag in gSettings.dialog.report), the maximum-loggable
// check and the design-file row (report_logDesignFile with its per-file record).
#pragma once

#include <cstdint>

#include "MicroStation/Features/tree/feature.h"
#include "host/dgn/DgnTypes.h"
#include "host/dgn/MSElement.h"
#include "host/text/HostTypes.h"
#include "qvList/qvList.h"

extern "C" {

// Report kinds (ReportKind): one bit value at a time, never combined.
enum {
  REPORT_KIND_Info = 1,
  REPORT_KIND_AllErrors = 2,
  REPORT_KIND_ErrorSummary = 4,
  REPORT_KIND_FeatureSummary = 8,
  REPORT_KIND_DesignFiles = 16,
  REPORT_KIND_Watermarks = 32,
  REPORT_KIND_SearchReplace = 64,
  REPORT_KIND_MatchList = 128,
  REPORT_KIND_MatchSummary = 256,
};

// One member of a tally list (a toolkit list of fixed-size members).
typedef struct ReportTallyEntry {
  QVLIB_SYMBOLOGYDIALOG options;  // a feature built from the element; name: the entry's text
  int32_t count;                  // hits
  int32_t filePos;                // of the first element
  int64_t elementId;              // of the first element
  uint8_t flag;
  WChar text1[256];               // feature description or search text
  WChar text2[256];               // replacement text
  DgnModelRefP model;             // of the first element
  // The default name of the feature built from the element when the entry was made (its
  // symbology unscaled), kept when namedOnce is set: a row takes it instead of building again.
  char defaultName[sizeof(((QVLIB_SYMBOLOGYDIALOG*)0)->name)];
  uint8_t namedOnce;
} ReportTallyEntry;

// A new, empty tally list; null when it cannot be allocated. Freed with qvList_destroy.
QVLIB_LINKEDLISTNODE* report_createTallyList(void);

// Counts an element into a tally list. 0; 32768 without a list.
int report_addFeatureToList(QVLIB_LINKEDLISTNODE* list, QVLIB_ELEMENTSYMBOLOGY const* symbology, WCharCP text,
                            int32_t filePos, int64_t elementId, DgnModelRefP model, uint8_t flag, int kind,
                            bool applyScale, double drawingScale, WCharCP text1, WCharCP text2);

// The context of the list writer: where the rows go.
typedef struct ReportLogContext {
  WCharCP reportName;   // the report's internal name
  WCharCP designName;   // the design-file display name of the rows
  DgnModelRefP model;
  int kind;             // REPORT_KIND_*
} ReportLogContext;

// List-walk callback (qvList_processMembers) writing one tally entry (a ReportTallyEntry) to the
// report; the caller sets gSettings.dialog.report.iNumEntries and bResetCounter before each
// list. Non-zero stops the walk (0x8000 when the user aborted). Null entry or context gives 0.
int report_logFeatureFunc(void* entry, void* context);

// 0 to go on writing the list, 0x8000 to skip it (the user declined to write that many entries).
int report_checkMaxLoggable(QVLIB_LINKEDLISTNODE* list, WCharCP designName);

// The per-file record of a report run, for one design file or model.
typedef struct ReportFileRecord {
  WChar databaseName[256];
  WChar rowName[512];
  WChar rowLevels[256];
  WChar reportName[256];
  WChar userReportName[256];
  int32_t* runErrors;
  int32_t* modelsProcessed;
  WChar masterName[512];
  int32_t errors;
  int32_t passed;
  WChar foundPath[512];
  WChar masterFile[512];
  int32_t scaleStatus;
  uint8_t certificationRun;
  int32_t missingReferences;
  int32_t designModels, sheetModels;
  uint8_t validFileName, validModelName, validBorder, nothingOutsideBorder, validColourTable;
  int32_t rowIndex, rowCount;
} ReportFileRecord;

// Writes the design-file row of one design file or model. 0, or the failed statement's code.
[[nodiscard]] int report_logDesignFile(ReportFileRecord* record, DgnModelRefP model, DgnModelRefP originModel,
                                       double drawingScale, WCharCP drawingScaleText, int missingReferences);

struct DraftTextRecord;
// Writes one element as a line of the batch output file (feature, symbology text, graphic group,
// point, design file, file position and the group's texts). 0, or 0x8000 when the point, the
// output file, the design file or the text record is missing (nothing is written then).
[[nodiscard]] int outputFile_exportElmdscr(MSElementDescrCP element, WCharCP featureFullName, WCharCP symbologyText,
                                           UInt32 graphicGroup, DPoint3d const* point, WCharCP outputFile,
                                           WCharCP designFile, UInt32 filePos, DgnModelRefP model,
                                           struct DraftTextRecord* textRecord);

// The tables and login a report job names for the designs it reports (an empty table list when
// it names none), and whether a report key-in is opening design files one after another (the
// level collection and the design-file selection).
typedef struct ReportJobTables {
  char tables[1024];  // ","-list
  char standard[256];
  int loginType;      // 0 a standards database, 1 a native discipline
  char database[256];
  char discipline[256];
  char loaded[512];   // the feature tables a job loaded last (","-list)
  char shown[64];     // the table list as the last question showed it
} ReportJobTables;
ReportJobTables* reportJob_getTables(void);
// True while the report key-ins open design files one after another (the levels of the selected
// rows; more than two chosen design files, or any with the branding override on): the frame's
// new-design-file handling then loads no branded feature tables.
bool report_isOpeningDesignFiles(void);

// Recomputes the icons of the report viewer (dialog 36) when it is open.
void viewRep_updateAllIcons(void);

}  // extern "C"
