// conformDialogLink: what the Conform loop needs of the Conform dialog (dialog 30), defined by
// conformDialog and conformHooks. The loop (conform.cpp, conformGlobal.cpp) reaches them only
// through the link the dialog hands over when the plug-in loads (conformDialogLink_set, from
// conformDialog.cpp), so the engine never names its dialog; before that the loop shows nothing.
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

typedef struct ConformDialogLink {
  MSDialogP (*get)(void);                 // the open dialog 30, or null
  void (*displayMLText)(WCharCP text);    // the summary text
  void (*initialiseMLText)(void);
  void (*updateDialog)(void);             // the refresh
  void (*stop)(bool clear);               // the display of the located element stopped
} ConformDialogLink;
void conformDialogLink_set(ConformDialogLink const* link);
// The link as handed over; members not handed over are null.
ConformDialogLink const* conformDialogLink_get(void);

}  // extern "C"
