// fteDialog: the feature table editor's dialog as far as the feature model and the shared
// dialogs use it: the open editor (dialog 1) and its feature list box, the published
// symbology dialog record it edits, clearing its string filter, showing the option dialog of
// the selected feature, saving the edited record into the selected feature and refreshing its
// items.
//
// Least forms until the editor is built; every function is weak, so the editor's own
// definitions replace these at link time.
#pragma once

#include "MicroStation/Features/feature.h"
#include "MicroStation/Dialog/dialog.h"
#include "host/dialogmgr/DialogMgr.h"

enum {
  FTEDIALOG_ID = DIALOGID_FeatureTableEditor,
  FTEDIALOG_LISTBOX_ID = 36900,                   // the editor's feature list box
  FTEDIALOG_MLTEXT_ID = DIALOGITEM_EditorMLText,  // its multi-line text item
};

extern "C" {

// The open editor, or null.
MSDialogP fteDialog_getDBP(void);
// Its feature list box item, or null.
RawItemHdr* fteDialog_getListBoxP(void);
// The published symbology dialog record ("symbologyDialog") the editor edits.
QVLIB_SYMBOLOGYDIALOG* fteDialog_getSymbologyDialog(void);
// Clears the editor's string filter and refreshes its list.
void fteDialog_clearFilter(void);
// Shows the option dialog of the selected feature's type.
int fteDialog_showOptions(void);
// Stores the edited symbology dialog record into the selected feature. 0, or 0x8000 without a
// selected feature.
int fteDialog_saveChanges(void);
// Refreshes the editor's items.
int fteDialog_updateItems(MSDialogP dialog, bool flag);
// Sets the editor's colour, weight and style pickers to the ByLevel values of a level of the
// model (level 0: none).
void fteHooks_syncV8SymbologyByLevel(MSDialogP dialog, LevelId level, DgnModelRefP model);

}  // extern "C"
