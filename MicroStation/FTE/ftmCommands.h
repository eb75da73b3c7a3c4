// ftmCommands: the Feature Table Manager's key-ins. So far Open feature tables with the names
// given: the manager's own choice (no argument) needs the manager dialog, which is not built yet.
#pragma once

#include "host/text/HostTypes.h"

extern "C" {

// Open feature tables (0x03120400): with a "," list of table names, loads exactly those tables
// into the loaded dictionary from the login's discipline or database, makes the list the opened
// tables (gSettings.dialog.ftm.cSelectedDictsA) on success, then refreshes the editor, Conform
// and drafting. Without names it logs that the manager's choice is not available.
void cmd_quorvex_ftm_open(WCharCP unparsed);

}  // extern "C"
