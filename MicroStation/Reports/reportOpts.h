// reportOpts: the logic of the report options dialog (dialog 34): the enabling rules of its
// output items, the optional columns that have nothing to check, the administrator's locks
// (configuration variables that fix an option and disable its item), the custom checking
// commands read from the configuration, and the help text of the design-file name form.
//
// The values live in gSettings.dialog.report; every function works with the dialog closed (the
// settings change, no item is touched).
#pragma once

#include <string>

#include "MicroStation/Reports/reportTables.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/text/HostTypes.h"

extern "C" {

enum { REPORTOPTS_DIALOG_ID = 34 };

// The open options dialog, or null.
MSDialogP reportOpts_getDialog(void);
// The enabling rules, the undefined columns and the locks; the dialog is synchronised when open.
int reportOpts_updateDialog(void);
// Switches off (and disables) the design-file columns whose configuration is empty. 0.
int reportOpts_disableUndefinedColumns(void);
// Applies the configuration locks to the settings and, with a dialog, disables the locked items.
void reportOpts_setWatermarkSettings(MSDialogP dialog);
// Parses the ';'-list of "name, key-in, type, required" entries into table (at most maxEntries
// non-empty entries) and sets *count to the number read. Always 32768 (callers do not use it);
// a null text, table or count returns at once.
int reportOpts_insertCustomCommands(void* listModel, WCharCP commandsText, ReportCustomCommand* table, int* count,
                                    int maxEntries);
// Switches custom command index on or off unless it is locked (the configuration locks the
// commands, or it has a required result). True when the state changed.
bool reportOpts_toggleCustomCommand(int index);
// Shows the help text of the chosen design-file name form in the dialog's focus help.
void reportOpts_showFileNameOptionHelp(MSDialogP dialog);

// The hooks of dialog 34: every option item (focus help, state changes), the custom commands
// list box (36935: built from the configuration, rows switched by a click) and the tab pages
// (the page shown is kept in iLastTabPage).
void reportOptsHooks_generic(DialogItemMessage* m);
void reportOptsHooks_customCommands(DialogItemMessage* m);
void reportOptsHooks_tabPage(DialogItemMessage* m);

// Key-ins: the output folders of text, CSV and XML files (the folder picker, with dialog 34
// open; the default command is started after), and the default queries of the exports.
void reportOpts_chooseTextDir(WCharCP unparsed);
void reportOpts_chooseCSVDir(WCharCP unparsed);
void reportOpts_chooseXMLDir(WCharCP unparsed);
void reportOpts_defaultSQLInfo(WCharCP unparsed);
void reportOpts_defaultSQLDesign(WCharCP unparsed);
void reportOpts_defaultSQLAllErrors(WCharCP unparsed);
void reportOpts_defaultSQLErrorSummary(WCharCP unparsed);
void reportOpts_defaultSQLFeatureSummary(WCharCP unparsed);
void reportOpts_defaultSQLWatermarks(WCharCP unparsed);
void reportOpts_defaultSQLSearchReplace(WCharCP unparsed);

}  // extern "C"

namespace reportOpts {

// The help text of the design-file name form option (0..9): the shared lead and the option's text.
QV_EXPORT std::u16string fileNameOptionHelp(int option);
// The focus help of an item of dialog 34; empty for an item without one.
QV_EXPORT std::u16string focusHelp(int item);

}  // namespace reportOpts
