// reportFileList: the design-file list of a report: one ordered host string list of rows of two
// members (display name; levels) with 8 info fields on the first member of a row. Master rows
// (a design file and model) are each followed by the reference rows listed under them.
//
// Info fields of a row's first member: 1 the text colour of a reference row (palette entry 1, or
// 4 when its file is missing), 2 the icon (38806 master, 38805 reference), 3 the indentation (a
// reference: its master's + 20 x (nesting depth + 1)), 4 the master's row number (-1 for a
// master), 5 and 6 the attachment id (-1 in field 5 for a master). Field 0 is the list box's.
//
// Add-models modes (gSettings.dialog.report.iAddAllModels): 1 every model the scanner supports,
// 2 the given model, 3 design models, 4 sheet models, 5 as 1 (a border-sheet choice has no test
// that selects models), 6 (and 0) the user's choice, 7 the default model.
#pragma once

#include <cstdint>
#include <string>

#include "host/dialogmgr/DialogMgr.h"
#include "host/stringlist/StringList.h"
#include "host/text/HostTypes.h"

extern "C" {

enum {
  REPORTFILE_INFO_FIELDS = 8,
  REPORTFILE_ICON_MASTER = 38806,
  REPORTFILE_ICON_REFERENCE = 38805,
  REPORTFILE_INDENT = 20,
};

// The process-wide design-file list of the report (null until made), and handing it over (the
// old one is not freed; a list box that owns it frees it).
StringListP report_getFileList(void);
void report_setFileList(StringListP list);
// The process-wide list, made empty when there is none.
StringListP report_needFileList(void);

// The report's design-file list for a model: made once (the model's file added by the
// add-models mode, references by _QUORVEX_REPORT_AUTOGETREFS as configured now); with a dialog
// and its list box the list is shown there from the top and the dialog refreshed. 0, also when
// nothing could be added; 32768 without a model.
[[nodiscard]] int reportHooks_initModelStringList(MSDialogP dialog, RawItemHdr* listItem, DgnModelRefP model);

// The model choice of a design file: its models listed (the configured first selection), the
// chosen ones added as master rows (mode 6; references found when findRefs or the picker's
// toggle is on). With one model its first selection is taken without asking. 0, or the last
// row's status; 32768 for no model or a cancelled choice (nothing added).
[[nodiscard]] int reportFile_insertModelsByChoice(WCharCP file, WCharCP levels, StringListP list, bool findRefs,
                                                  int nestLimit, WCharP* missingText);

// Adds one master row for file and model (levels: the Conform level text when null or empty).
// 0, also when the row exists already (nothing added); 32768 for a missing list or file.
[[nodiscard]] int reportFile_insertDgnFileByDgnAndModel(StringListP list, WCharCP file, WCharCP model, WCharCP levels,
                                                        bool findRefs, int nestLimit, void* context, int* outRow,
                                                        int addModelsMode, WCharCP borderList, int* insertedCount,
                                                        WCharCP ignoredRefs, WCharP* missingText);
// Adds a design file by the add-models mode. The last insertion's status; 0 when the file was
// skipped with a warning.
[[nodiscard]] int reportFile_insertDgnFile(StringListP list, WCharCP file, WCharCP model, WCharCP levels,
                                           int addModelsMode, bool findRefs, void* context, WCharCP ignoredRefs,
                                           WCharP* missingText);
// Adds from a display name ("file, model" or "file").
[[nodiscard]] int reportFile_insertDgnFileByDisplayName(StringListP list, WCharCP displayName, WCharCP levels,
                                                        void* context, void* reserved, int* insertedCount,
                                                        WCharCP ignoredRefs, WCharP* missingText);
// Adds a file, every CAD file a wildcard pattern matches, or every CAD file of a folder tree
// (sub-folders first). 0; 32768 when nothing could be added.
[[nodiscard]] int reportFile_addFileOrDirToStringList(StringListP list, WCharCP path, WCharCP levels, void* context,
                                                      void* reserved, int* insertedCount, WCharCP ignoredRefs,
                                                      WCharP* missingText);
// Adds one reference row under the master row (below the rows added for it so far in this run,
// *insertedCount of them). The same attachment with the same levels is listed once unless
// references are clipped. 0.
int reportFile_insertRefFile(StringListP list, int masterRow, int* insertedCount, bool missing,
                             WCharCP attachFileName, WCharCP attachName, WCharCP levels, int64_t attachmentId,
                             int nestLevel, WCharCP displayName);
// Opens the file and model (when they are not the active ones) and lists its references under
// masterRow: every attachment, nested ones to nestLimit (-1 all, 0 direct only), displayed ones
// (and the others with iAddUndisplayedRefs or iCertifyRefFiles), not those whose file is missing
// (they go into *missingText) nor those ignoredRefs names. Rows only with insertRows. 0; 32768
// when the file cannot be opened (with its warning).
[[nodiscard]] int reportFile_getRefsByDgnAndModel(StringListP list, WCharCP file, WCharCP model, int masterRow,
                                                  int nestLimit, int* insertedCount, bool insertRows, int mode,
                                                  WCharCP borderList, bool* hasBorder, WCharCP ignoredRefs,
                                                  std::u16string* missingText);
// The same from a master row's display name.
[[nodiscard]] int reportFile_getRefsByDisplayName(StringListP list, WCharCP displayName, int masterRow, int nestLimit,
                                                  int* insertedCount, WCharCP ignoredRefs, std::u16string* missingText);
// The warning of the references that were not found (nothing for an empty text).
void reportFile_showMissingRefs(const std::u16string& missingText);

// The number of rows from member fromMember on whose master is masterRow.
int reportFile_countRefsByMasterRow(StringListP list, int fromMember, int masterRow);
// Removes every row whose master is masterRow. 0; 32768 without a list.
int reportFile_removeRefsByMasterRow(StringListP list, int masterRow);
// Points every reference row at the nearest master row above it. 0; 32768 without a list.
int reportFile_fixStringListRows(StringListP list);

// The number of rows of a list, and row r's display name, levels and info field (tests, writers).
int reportFile_rowCount(StringListP list);
WCharCP reportFile_rowName(StringListP list, int row);
WCharCP reportFile_rowLevels(StringListP list, int row);
int64_t reportFile_rowField(StringListP list, int row, int field);

}  // extern "C"
