// disciplineAdmin: the discipline administration as far as the first-standard set-up uses it:
// re-reading the discipline variables, a new discipline folder with a copy of the default
// configuration, and the imports of an earlier installation's dictionary files, File DSNs and
// Access databases into the active standard. Everything runs on the host's thread.
#pragma once

#include "MicroStation/Server/disciplineDialog.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/stringlist/StringList.h"
#include "host/text/HostTypes.h"

enum : int { DISCIPLINEADMIN_ManagerDialog = 58 };

extern "C" {

// Replaces the settings' two File DSN lists by _QUORVEX_REPORT_FILEDSN_DIR and
// _QUORVEX_FILEDSN_DIR (an undefined variable leaves its list empty), then re-reads the
// disciplines folder from _QUORVEX_DISCIPLINES_DIR (255 characters, quotes removed). 0, or 32768
// when that variable is not defined (the folder then unchanged).
int discipline_rereadConfigVariables(void);
// Copies dictionary files into the login discipline's dictionary folder and reports what was
// imported and what failed. 0, or 32768 when nothing was imported or the list is empty.
[[nodiscard]] int disciplineFile_importDICTStringList(StringListP list);
// Adds File DSNs as database disciplines (copied into the file-DSN folder), or with convert makes
// each a native discipline (its tables written as dictionary files into <disciplines>\<name>).
// 0 when anything was imported, else 32768.
[[nodiscard]] int disciplineFile_importDSNStringList(StringListP list, bool convert);
// Converts Access databases into native disciplines (the folder of each database's name). A
// database that cannot be opened is skipped: counted among the given, neither imported nor
// failed. 0 when anything was imported, else 32768, with the report.
[[nodiscard]] int disciplineFile_importMDBStringList(StringListP list, bool ignored);
// Writes a discipline's configuration file by the user's choice: the active values of the
// product's administrator variables, a copy of another configuration file (chosen), or a copy of
// the default configuration (an existing file replaced only when the user agrees; a copy is
// written whole or not at all). With the review toggle, the Preferences program is started on it
// (at once with reviewAtOnce, else queued). 0, or 32768 when refused or cancelled.
[[nodiscard]] int disciplineFile_promptForNewConfig(WCharCP disciplinesFolder, WCharCP disciplineName,
                                                    WCharCP configFile, bool reviewAtOnce);
// The first-discipline prompt (see disciplineFirst.cpp); the key-in form (0x03150900) needs a
// logged-in administrator, the log-in dialog calls the prompt itself when its list is empty.
void disciplineAdmin_promptFirstDiscipline(WCharCP unparsed);
void cmd_quorvex_disciplines_first(WCharCP unparsed);
// The import key-ins (0x03150f01-03): a discipline folder (chosen starting in the standards
// folder; one inside it is refused), File DSNs, Access databases (each asked whether to convert
// them to dictionary files). Nothing for anyone but a logged-in administrator.
void cmd_quorvex_disciplines_import_folder(WCharCP unparsed);
void cmd_quorvex_disciplines_import_dsn(WCharCP unparsed);
void cmd_quorvex_disciplines_import_access(WCharCP unparsed);
// Refreshes the discipline manager (dialog 58): disciplineDialog_updateMgr for the open one,
// disciplineDialog_refreshManager finds it. 0.
int disciplineDialog_updateMgr(MSDialogP db);
int disciplineDialog_refreshManager(void);

}  // extern "C"
