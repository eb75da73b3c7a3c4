// conformDialogLink: what the Conform loop needs of the Conform dialog (dialog 30), defined by
// conformDialog and conformHooks.
#pragma once

#include "host/dialogmgr/DialogMgr.h"
#include "host/listmodel/ListModel.h"
#include "host/text/HostTypes.h"

extern "C" {

// The open dialog 30, or null.
MSDialogP conformDialog_get(void);
// 0, or 32768 when dialog 30 or its match list is missing; fills each output that is given.
int conformDialog_getMatchesPtrs(MSDialogP* dialog, DialogItem** listBox, ListModelP* listModel);
// Sets the summary text of the dialog (nothing for null).
void conformDialog_displayMLText(WCharCP text);
void conformDialog_initialiseMLText(void);
void conformDialog_updateDialog(void);
// Stops the display of the located element: highlight off, timer cancelled; with clear also the
// selection set emptied.
void conform_stop(bool clear);

}  // extern "C"
