// Dialog-item synonyms: a synonym list names the dialog items that show one setting, so that a
// change of the setting can bring all of them up to date. The host has no dialog items; it
// records each synchronisation request so callers can see that they made it.
#pragma once

#include "host/text/HostTypes.h"

extern "C" {

// Brings the items of the synonym list up to date (recorded). dialog and item, the item that
// caused the change, may be null; 0.
int mdlDialog_synonymsSynch(void* dialog, int synonymListId, void* item);

// How many synchronisations of the list were requested since the last dlgHost_reset.
int dlgHost_synonymSynchCount(int synonymListId);

}  // extern "C"
