// reportDialog: the report dialog (32, reportDialog.rsrc): its design-file list box, the
// report-name, report-database (file DSNs) and report-discipline combo boxes, the prompt marks of its menu bar, the layout
// after a resize and its hooks (41015 the dialog, 41013 its items), the column-type table of the
// report options and the new report folder.
#pragma once

#include <cstdint>

#include "host/dialogmgr/DialogMgr.h"
#include "host/events/HostEvents.h"
#include "host/stringlist/StringList.h"
#include "host/text/HostTypes.h"

extern "C" {

enum {
  REPORTDIALOG_Id = 32,
  REPORTDIALOG_List = 36914,
  REPORTDIALOG_ReportName = 38004,
  REPORTDIALOG_Database = 38005,
  REPORTDIALOG_Discipline = 38006,
  REPORTDIALOG_FeatureTables = 36395,
  REPORTDIALOG_BrandingOverride = 35087,
  REPORTDIALOG_Group = 40300,
  // The batch pages and their action buttons.
  REPORTDIALOG_Pages = 42321,
  REPORTDIALOG_PageReport = 42450,
  REPORTDIALOG_PageCommand = 42451,
  REPORTDIALOG_PageConform = 42453,
  REPORTDIALOG_PageSearch = 42454,
  REPORTDIALOG_SubstitutionCount = 36394,
  REPORTDIALOG_Run = 34118,
  REPORTDIALOG_RunSecond = 34119,
  REPORTDIALOG_PagesHeight = 86,
  REPORTDIALOG_SearchAction = 37190,
  REPORTDIALOG_ReplaceAction = 37191,
  REPORTDIALOG_CommandType = 38075,
  REPORTDIALOG_Generate = 34047,
  REPORTDIALOG_Options = 34030,
  REPORTDIALOG_Close = 34037,
  REPORTDIALOG_MenuBar = 30401,
  REPORTDIALOG_PromptMenu = 30593,
  REPORTDIALOG_OptionMenu = 30592,
  REPORTDIALOG_OptionItem = 32810,
  REPORTDIALOG_ContextMenu = 31050,
  // Sizes in dialog units: the default and the least.
  REPORTDIALOG_DefaultWidth = 336,
  REPORTDIALOG_DefaultHeight = 360,
  REPORTDIALOG_MinWidth = 354,
  REPORTDIALOG_MinHeight = 348,
  // The host dialog attribute bits the dialog adds when it is created.
  REPORTDIALOG_Attributes = 0x18248,
  // Row icons of the discipline combo.
  REPORTDIALOG_IconNew = 39360,
  REPORTDIALOG_IconEdit = 38814,
  REPORTDIALOG_IconFolder = 39357,
  REPORTDIALOG_IconNative = 39357,
};

// The open dialog, its list box and the list box's string list (each output may be null).
// 0; 32768 when the dialog, the list box or its list is missing.
[[nodiscard]] int reportDialog_getItems(MSDialogP* dialog, DialogItem** listItem, StringListP* list);
// Refreshes the feature-table label (and with resetFeatureTables the dialog's copy of the active
// list) and synchronises the dialog. 32768 when it is not open.
int reportDialog_initialise(bool resetFeatureTables);

// What the dialog captured when it opened and keeps while it is open (not saved): the standard,
// discipline and login type of the log-in then, and its copy of the active feature-table list.
typedef struct ReportDialogOpened {
  const char* standard;
  const char* discipline;
  int loginType;
  const char* featureTables;
} ReportDialogOpened;
// False while the dialog is not open (out untouched); the texts live until it closes.
bool reportDialog_getOpened(ReportDialogOpened* out);
// The menu marks and the enabled states from the settings; nothing when the dialog is closed.
void reportDialog_update(void);
// Lays the items out for a size in pixels. 0.
int reportDialog_resize(MSDialogP dialog, int widthPixels, int heightPixels);
// From a user column type to its SQL type, label and type code (any output may be null); any
// other type is text. 32768 when both texts are null.
int reportDialog_getSQLColumnType(int* typeCode, WCharP sqlType, WCharP label, int userType);
// From an SQL type text (any letter case) to its user type and label; an unknown text sets
// nothing. 32768 for a null text.
int reportDialog_getUserColumnType(int* userType, WCharP label, WCharCP sqlType);

// A file drop on the report dialog: the host's record of dropped paths, each with its handled
// mark. A record whose leading field is not 0 is not a file drop.
typedef FileDropRecord ReportDropRecord;
// Adds the dropped files and folders to the list (the active-file lock off). Always 0. The
// dialog's hook installs it as the host's file-drop function while the dialog exists.
int reportHooks_fileDragAndDrop(ReportDropRecord* drop);

// Asks for the name of a new report output folder (name: at least 512 characters, the proposal
// in, the entered name out) and creates it as an empty report discipline in the folder. A name
// that is not a valid file name is refused with its reason and asked again after OK. 0 when the
// folder was made; 32768 when cancelled or it could not be made.
[[nodiscard]] int reportFile_createNewDiscipline(WCharP name, WCharCP disciplinesFolder, bool noFolderText);

// Counts the batch substitutions into the batch settings' summary text, which the search-and-
// replace page shows whenever a report database combo synchronises; the batch area hands it
// down at load (without it the page shows the summary as it stands).
typedef void (*ReportSummaryFunc)(void);
void reportDialog_setSubstitutionSummary(ReportSummaryFunc summary);

// Edits the search or replace symbology of the batch search-and-replace page (level, colour,
// weight and style) in the feature-table editor's modal symbology dialog, which the editor's
// area hands down at load. 0 after OK with the options replaced; 32768 for null options, without
// the dialog or when cancelled (the options untouched).
typedef int (*ReportSymbologyEditor)(struct QVLIB_SYMBOLOGYDIALOG* options);
void reportDialog_setSymbologyEditor(ReportSymbologyEditor editor);
[[nodiscard]] int reportDialog_setSymbology(struct QVLIB_SYMBOLOGYDIALOG* options);

void reportHooks_dialog(DialogMessage* message);
void reportHooks_listBox(DialogItemMessage* message);

}  // extern "C"
