// Dropping files on a dialog of the host (drag and drop), headless.
//
// Applications that take dropped files register a file-drop function for their task
// (mdlSystem_setFunction(SYSTEM_FILE_DROP, ...), host/events/HostEvents.h) and remove it when
// the dialog that wants the files goes. The user's side drops files on an open dialog (the
// console's "dialog drop ID FILE..."): every registered function hears of the drop in turn with
// the record, whose handled marks say which paths a function took. A path no function takes is
// left where it is: the host opens nothing by itself.
#pragma once

#include "host/dialogmgr/DialogMgr.h"
#include "host/events/HostEvents.h"

extern "C" {

// Drops the paths on the open dialog db: the number of paths the functions marked handled;
// 32768 (nothing heard) when the dialog is not open or no path is given.
int uiHost_dropFiles(MSDialogP db, int count, WCharCP const* paths);

}  // extern "C"
