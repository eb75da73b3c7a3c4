// standardsSetup: creating, renaming and deleting standards (each a folder under the standards
// folder), the name check of a new standard, the CAD Standards list box and the first-standard
// set-up when no standard exists yet. Listing and activating standards are in standards.h.
//
// Every key-in but the disciplines dialog and the first-standard set-up needs a login and the
// Administrator privilege. Everything runs on the host's thread.
#pragma once

#include "host/dialogmgr/DialogMgr.h"
#include "host/stringlist/StringList.h"
#include "host/text/HostTypes.h"

// The commands the standards key-ins queue, and the CAD Standards list box's items.
enum : unsigned {
  STANDARDS_CMD_New = 0x03250100,
  STANDARDS_CMD_Delete = 0x03250200,
  STANDARDS_CMD_Rename = 0x03250500,
  STANDARDS_CMD_DisciplinesDialog = 0x03150100,
  STANDARDS_CMD_Disconnect = 0x03140200,
  STANDARDS_CMD_Connect = 0x03140100,
};
enum : int {
  STANDARDS_ListAttributes = 0x4A300,
  STANDARDS_IconNew = 39360,
  STANDARDS_IconRename = 39361,
  STANDARDS_IconDelete = 38813,
};

extern "C" {

// True when a folder of that name exists under the standards folder; false for an empty name.
bool standard_dirExists(const char* name);
// The number of sub-folders of a folder; 0 for none.
int standard_countInDir(WCharCP folder);
// The login's standard while logged in, else null.
const char* loginDialog_getLoggedInStandardName(void);
// Makes the standard's folder. 0; 32768 for an empty name or when it exists (the "already
// exists" box); a folder that cannot be made asks to retry until it works or the user cancels
// (the failure returned).
[[nodiscard]] int standard_create(const char* name);
// The position (from 1) of the first character a standard's name may not hold; 0 for a valid
// name. A name also needs a letter or digit (-1 when it has none) and may not end in '.' (-2).
[[nodiscard]] int standard_checkName(const char* name);
// Asks for a new standard's name (the preset, may be null, shown first) until it is valid or the
// user cancels; out (256) receives it. The box's answer (3 = OK); 3 at once for a null out.
[[nodiscard]] int standard_promptNewName(char* out, const char* preset);
// The CAD Standards list box's hook: buttons 60006-60008 need a selected row with a name.
void standard_editListHook(DialogItemMessage* message);

// The files of an installation of version 8.0 or earlier, chosen in the file-list editor:
// File DSNs (or Access databases) imported as disciplines, converted to dictionary files with
// upgrade; the first file's discipline becomes the log-in's (stored as files when upgraded,
// else as its database).
void standardsSetup_importOldFiles(StringListP files, bool accessDatabases, bool upgrade);
// Folders of an installation of version 8.1 or later copied with their contents into the
// destination: standards folders, or discipline folders with the configuration file beside each
// (unless the destination has one of that name); a folder inside the destination is refused
// (Cancel stops the rest). Each import is reported.
void standardsSetup_importFolders(StringListP folders, WCharCP destinationFolder, bool standards);

// The key-ins.
void cmd_quorvex_standard_new(WCharCP unparsed);
void cmd_quorvex_standard_delete(WCharCP unparsed);
void cmd_quorvex_standard_edit(WCharCP unparsed);
void cmd_quorvex_standard_dialog(WCharCP unparsed);
void cmd_quorvex_standard_rename(WCharCP unparsed);
void cmd_quorvex_standard_empty(WCharCP unparsed);

}  // extern "C"
