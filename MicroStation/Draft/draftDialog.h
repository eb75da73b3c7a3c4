// draftDialog: the drafting menu dialogs (ids 400 to 429) as the feature list boxes, the shared
// dialogs and the drafting area's own modules reach them: the 30 records with their run-time
// window, the current dialog (the one last activated), the fields of a record's list filters,
// the hidden-feature rule of the menus, the first selected feature, refreshing their list boxes
// and closing them. The menus themselves are draftMenu's.
//
// Design notes. Record n belongs to dialog 400 + n. Its window is held in a slot of its own
// (draftDialog_setDialog): the menus fill it when they open the dialog and empty it when the
// dialog is destroyed, so a dialog that is being closed no longer counts as open while its
// destroy message runs. A slot whose dialog the manager no longer holds counts as empty.
#pragma once

#include <cstdint>

#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Common/mainSettings.h"
#include "host/dialogmgr/DialogMgr.h"

enum {
  DRAFTDIALOG_COUNT = 30,
  DRAFTDIALOG_FIRST_ID = 400,       // dialog 400 + n uses record n
  DRAFTDIALOG_LISTBOX_ID = 36917,   // the feature list box of a drafting dialog
  DRAFTDIALOG_TREE_ID = 57001,      // its tree control
  DRAFTDIALOG_FILTER_ID = 36657,    // its string filter text
};

// Called for each open drafting dialog with its record index and the values draftDialog_process
// was given; non-zero stops the walk.
typedef int (*DraftDialogCallback)(MSDialogP dialog, int index, QVLIB_SYMBOLOGYFEATURE* list, intptr_t value1,
                                   intptr_t value2);

extern "C" {

// Rebuilds the drafting menus after feature tables are loaded.
void draft_initialise(void);
// True for the dialogs 400 to 429.
bool draftDialog_isDraftDialog(MSDialogP dialog);
// The current drafting dialog; when there is none and fallback is set, the first open one (by
// id); else null.
MSDialogP draftDialog_get(bool fallback);
// Its record index 0..29, -1 when it is not a drafting dialog.
int draftDialog_getIndex(MSDialogP dialog);
DRAFT_DIALOG_SETTINGS* draftDialog_getSettings(MSDialogP dialog);
// The record of the current drafting dialog, or null.
DRAFT_DIALOG_SETTINGS* draftDialog_getCurrentSettings(void);
// The list filters of record index: the flag and type masks' addresses (null outside 0..29), the
// filter text (null when empty or outside) and the filter mode (0 outside).
uint32_t* draftDialog_getFlagMaskField(int index);
int32_t* draftDialog_getTypeMaskField(int index);
const char* draftDialog_getStringFilter(int index);
int draftDialog_getFilterMode(int index);
// Closes one drafting dialog after stopping Conform, or every open one for a null dialog. 0, or
// 0x8000 for a dialog that is not an open drafting dialog.
int draftDialog_close(MSDialogP dialog, bool flag);
// Calls the callback for each open drafting dialog in id order with the list and the two values:
// the first non-zero result, 0 when all gave 0, 0x8000 when no drafting dialog is open.
int draftDialog_process(DraftDialogCallback callback, QVLIB_SYMBOLOGYFEATURE* list, intptr_t value1,
                        intptr_t value2);
// A draftDialog_process callback that rebuilds the dialog's list box from the list given (null:
// the dialog's own).
int draftDialog_refreshListBoxCallback(MSDialogP dialog, int index, QVLIB_SYMBOLOGYFEATURE* list, intptr_t value1,
                                       intptr_t value2);
// Rebuilds the list box of a drafting dialog from list (null: the dialog's feature list, and for
// a dialog of all tables the loaded tree) with the record's flag mask, type mask, filter text,
// filter mode and empty-group switch, through the feature list boxes' fill, which the dialogs
// hand over when the plug-in loads (draftDialog_setListBoxFill; 0x8000 before). Nothing while
// the record's list box is off. The index is not used.
int draftDialog_refreshListBox(MSDialogP dialog, int index, QVLIB_SYMBOLOGYFEATURE* list);
typedef int (*DraftListBoxFill)(QVLIB_SYMBOLOGYFEATURE* tree, RawItemHdr* listBox, const uint32_t* requiredFlags,
                                const int32_t* typeMask, const char* filter, int filterSwitches,
                                bool keepGroupRows);
void draftDialog_setListBoxFill(DraftListBoxFill fill);
// The feature of a row of a drafting list box, which the feature list boxes hand over with the
// fill (null before: no row has a feature).
typedef QVLIB_SYMBOLOGYFEATURE* (*DraftListBoxRowFeature)(RawItemHdr* listBox, int row);
void draftDialog_setListBoxRowFeature(DraftListBoxRowFeature rowFeature);
QVLIB_SYMBOLOGYFEATURE* draftDialog_getListBoxRowFeature(RawItemHdr* listBox, int row);
// The first selected feature of the dialog's list box (of its tree when the record uses the tree,
// whose nodes carry feature ids looked up in list, null: the loaded tree) and the number of
// selected rows (count may be null). Null when nothing is selected.
QVLIB_SYMBOLOGYFEATURE* draftDialog_getFirstSelectedFeature(MSDialogP dialog, QVLIB_SYMBOLOGYFEATURE* list,
                                                            int* count);
// The dialog's items for its selection (draftDialog_updateByFeature with the first selected
// feature and the number selected), then its items synchronised.
int draftDialog_updateListBoxItems(MSDialogP dialog);
// True for 0x200 or 0x2000, and for 0x40 when asked (hidden through the group).
bool draftDialog_isFeatureHidden(const QVLIB_SYMBOLOGYFEATURE* record, bool countHiddenThroughGroup);
// True under the alternate menu type (iActiveMenuType 0).
bool draftDialog_usesAlternateMenuType(void);
// The current drafting dialog index (the last used one), -1 when none.
int draftDialog_getCurrentIndex(void);
void draftDialog_setCurrentIndex(int index);
// The window of record index (null frees it): the menus register what they open.
void draftDialog_setDialog(int index, MSDialogP dialog);

}  // extern "C"
