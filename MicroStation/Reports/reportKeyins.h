// reportKeyins: the report key-ins (command rows in reportCommands.h): opening the report dialog
// (32) after the log-in and the Reporting privilege, generating and certifying over its
// design-file list, deleting a report with its tables, editing the list, job files, the Excel
// export and the prompt switches with their menu marks.
//
// What the key-ins need of the areas above (the log-in, Conform, the other dialogs, the feature
// tables, the certification run) is handed down when the plug-in loads (reportKeyins_setLink);
// a member not handed over counts as failing, except stopping Conform and closing the other
// dialogs, which are then skipped. The certification run belongs to the watermark area below
// (certify_cmd, MicroStation/Watermark/certifyModel.h).
#pragma once

#include <cstdint>
#include <vector>

#include "host/dgn/DgnTypes.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/listmodel/ListModel.h"
#include "host/text/HostTypes.h"

extern "C" {

typedef struct ReportKeyinLink {
  bool (*requireLogin)(void);       // logged in, after the log-in dialog when nobody was; false: cancelled
  void (*stopConform)(void);        // a running Conform scan stopped and its run state reset
  void (*closeOtherDialogs)(void);  // the product's other dialogs closed
  bool (*checkFeatureTables)(WCharCP title);  // the selected feature tables checked and opened
  int (*buildDisciplines)(ListModelP* model);  // the report disciplines (name; storage) of the combo
  // The level picker: *levels (host heap, replaced) starts as the chosen levels; 0 after OK.
  int (*pickLevels)(WCharP* levels, DgnModelRefP model);
  void (*updateScanOptions)(MSDialogP dialog);  // a dialog's scan-option items refreshed
  // An empty report discipline (a report output folder) of the name in the folder; 0 when made.
  int (*createEmptyDiscipline)(WCharCP name, WCharCP folder);
  // The by-ranges choice of the values a feature with ranges writes, on options; 0 after OK.
  int (*draftByRanges)(struct QVLIB_SYMBOLOGYDIALOG* options);
} ReportKeyinLink;
void reportKeyins_setLink(ReportKeyinLink const* link);
ReportKeyinLink const* reportKeyins_link(void);

// Runs the report over the design-file list of the report dialog: through the batch run a higher
// area hands down at load (reportKeyins_setGenerator), else the least form here (applies the
// watermark options and runs the list). 0; 32768 when the run could not be prepared or a file of
// the list could not be opened.
int report_generate(bool silent);
typedef int (*ReportGenerateFunc)(bool silent);
void reportKeyins_setGenerator(ReportGenerateFunc generate);
// Replaces the report dialog's list with the model (its file, the model, its references when
// they are found automatically). 0; 32768 without the dialog or a model, or when the model could
// not be listed.
int reportKeyins_replaceWithModel(DgnModelRefP model);
// Key-ins 03 16 05 0C (the active model, while the list follows it), 03 16 06 04 (the levels
// of the selected rows, each in its own file; the first cancelled choice ends the walk),
// 03 16 05 0D (the design files chosen in the file-list editor become the list), 03 16 05 0E
// and 03 16 06 05 (the SQL queries and report options dialogs), 03 11 0E (watermark verification).
void cmd_quorvex_report_file_addactivemodel(WCharCP unparsed);
void cmd_quorvex_report_edit_setlevels(WCharCP unparsed);
void cmd_quorvex_report_file_selectdgns(WCharCP unparsed);
void cmd_quorvex_report_file_sqlqueries(WCharCP unparsed);
void cmd_quorvex_report_edit_options(WCharCP unparsed);
void cmd_quorvex_tools_verifywatermark(WCharCP unparsed);
// The report-menu option flag (off after the defaults; 03 16 08 01 inverts it).
bool reportKeyins_menuOption(void);

// Deletes the chosen report (gSettings.dialog.report: cUserReportNameA, cReportNameA) with its
// tables: the owner (or an administrator) only, checked also when the information table is
// missing (then the index row names the owner); every table that could not be dropped is
// reported and the index row stays until all are gone. 0 when the report is gone; 32768 otherwise.
int reportKeyins_deleteReport(void);

// The prompt settings behind the prompt key-ins and the report dialog's menu marks, in key-in
// order (03 16 07 01 ... 0C): the menu item and the settings field.
typedef struct ReportPromptMark {
  int menuItem;
  int32_t* setting;
} ReportPromptMark;
enum { REPORTKEYINS_PROMPTS = 12 };
ReportPromptMark const* reportKeyins_promptMarks(void);

QV_EXPORT void reportKeyins_resetForTests(void);

}  // extern "C"

namespace reportKeyins {
// The refresh every list-changing key-in ends with: rows changed, top row, dialog refreshed.
void listChanged(DialogItem* item);
// The selected rows of the report dialog's list box, in order.
std::vector<int> selectedRows(DialogItem* item);
// Whether the user is logged in (after the log-in dialog when nobody was) and holds all of the
// privileges; nothing is said when not.
bool loggedInWith(uint32_t privileges);
// The report name cleared and given the default name (_QUORVEX_REPORT_NAMING), the report names
// rebuilt and the dialog synchronised.
void resetReportName(MSDialogP dialog);
}  // namespace reportKeyins
