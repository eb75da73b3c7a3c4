// draftDialog: the drafting menu dialogs as far as the feature list boxes and the shared dialogs
// use them: the 30 dialog slots with their settings records, the current dialog index, the
// hidden-feature rule of the menus, refreshing their list boxes and closing them.
//
// Least forms until the drafting menus are built: the menus register their open dialogs in the
// slots (draftDialog_setDialog); every function is weak, so the drafting module's own
// definitions replace these at link time.
#pragma once

#include <cstdarg>

#include "MicroStation/Features/feature.h"
#include "MicroStation/Common/mainSettings.h"
#include "host/dialogmgr/DialogMgr.h"

enum {
  DRAFTDIALOG_COUNT = 30,
  DRAFTDIALOG_LISTBOX_ID = 36917,   // the feature list box of a drafting dialog
  DRAFTDIALOG_TREE_ID = 57001,      // its tree control
  DRAFTDIALOG_FILTER_ID = 36657,    // its string filter text
};

// Called for each open drafting dialog with its index; non-zero stops.
typedef int (*DraftDialogCallback)(MSDialogP dialog, int index, va_list args);

extern "C" {

// Rebuilds the drafting menus after feature tables are loaded.
void draft_initialise(void);
// The first open drafting dialog, or null.
MSDialogP draftDialog_get(void);
// Its index 0..29, -1 when it is not a drafting dialog.
int draftDialog_getIndex(MSDialogP dialog);
DRAFT_DIALOG_SETTINGS* draftDialog_getSettings(MSDialogP dialog);
// Closes one drafting dialog, or all of them for a null dialog.
int draftDialog_close(MSDialogP dialog, bool flag);
// Calls the callback for each open drafting dialog; the first non-zero result.
int draftDialog_process(DraftDialogCallback callback, ...);
// A draftDialog_process callback that rebuilds the dialog's list box.
int draftDialog_refreshListBoxCallback(MSDialogP dialog, int index, va_list args);
// Rebuilds the list box of a drafting dialog from the loaded tree with its settings, through the
// feature list boxes' fill, which the dialogs hand over when the plug-in loads
// (draftDialog_setListBoxFill; 0x8000 before).
int draftDialog_refreshListBox(MSDialogP dialog, int index, int groupId);
typedef int (*DraftListBoxFill)(QVLIB_SYMBOLOGYFEATURE* tree, RawItemHdr* listBox, const uint32_t* requiredFlags,
                                const int32_t* typeMask, const char* filter, int filterSwitches,
                                bool keepGroupRows);
void draftDialog_setListBoxFill(DraftListBoxFill fill);
// The feature of a row of a drafting list box, which the feature list boxes hand over with the
// fill (null before: no row has a feature).
typedef QVLIB_SYMBOLOGYFEATURE* (*DraftListBoxRowFeature)(RawItemHdr* listBox, int row);
void draftDialog_setListBoxRowFeature(DraftListBoxRowFeature rowFeature);
QVLIB_SYMBOLOGYFEATURE* draftDialog_getListBoxRowFeature(RawItemHdr* listBox, int row);
int draftDialog_updateListBoxItems(MSDialogP dialog);
// True for 0x200 or 0x2000, and for 0x40 under the alternate menu type.
bool draftDialog_isFeatureHidden(const QVLIB_SYMBOLOGYFEATURE* record, bool alternate);
bool draftDialog_usesAlternateMenuType(void);
// The current drafting dialog index (the last used one), -1 when none.
int draftDialog_getCurrentIndex(void);
void draftDialog_setCurrentIndex(int index);
// The slot of index holds dialog (null frees it): the menus register what they open.
void draftDialog_setDialog(int index, MSDialogP dialog);

}  // extern "C"
