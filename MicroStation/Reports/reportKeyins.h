// reportKeyins: the report key-ins (command rows in reportCommands.h): opening the report dialog
// (32) after the log-in and the Reporting privilege, generating and certifying over its
// design-file list, deleting a report with its tables, editing the list, job files, the Excel
// export and the prompt switches with their menu marks.
//
// What the key-ins need of the areas above (the log-in, Conform, the other dialogs, the feature
// tables, the certification run) is handed down when the plug-in loads (reportKeyins_setLink);
// a member not handed over counts as failing, except stopping Conform and closing the other
// dialogs, which are then skipped. The certification run belongs to the watermark area
// (certify_cmd); until it is built its least form here certifies nothing.
#pragma once

#include <cstdint>

#include "host/listmodel/ListModel.h"
#include "host/text/HostTypes.h"

extern "C" {

typedef struct ReportKeyinLink {
  bool (*requireLogin)(void);       // logged in, after the log-in dialog when nobody was; false: cancelled
  void (*stopConform)(void);        // a running Conform scan stopped and its run state reset
  void (*closeOtherDialogs)(void);  // the product's other dialogs closed
  bool (*checkFeatureTables)(WCharCP title);  // the selected feature tables checked and opened
  int (*buildDisciplines)(ListModelP* model);  // the report disciplines (name; storage) of the combo
} ReportKeyinLink;
void reportKeyins_setLink(ReportKeyinLink const* link);
ReportKeyinLink const* reportKeyins_link(void);

// Applies the watermark options and runs the report over the design-file list of the report
// dialog (the least form of the batch run). 0; 32768 when the run could not be prepared or a
// file of the list could not be opened.
int report_generate(bool silent);
// Prepares a certification of the listed files and queues the report run. The least form
// (weak, replaced by the watermark area) logs that certification is not available: 32768.
int certify_cmd(bool silent);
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
