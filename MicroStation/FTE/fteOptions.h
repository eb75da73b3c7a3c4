// fteOptions: the option dialogs of the feature types and the refresh of the editor, of the
// change-criteria dialog (96) and of the set-symbology dialog (55) from the edit buffer: which
// items are shown and enabled, and which switches their prerequisites refuse (cleared in the
// edit buffer).
#pragma once

#include "MicroStation/Features/symbology/qvSymbDialog.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/text/HostTypes.h"

enum {
  FTEOPTIONS_TextStyleComponentsId = 15,
  FTEOPTIONS_SetSymbologyId = 55,
  FTEOPTIONS_ChangeCriteriaId = 96,
  FTEOPTIONS_KeyinTextId = 40401,  // the key-in script of an option dialog
};

extern "C" {

// The option dialog and its tab list for a feature type (0 for a separator or an unknown type);
// the linear type takes dialog 8 when shapes count as linear.
QV_EXPORT int fteDialog_optionDialogOf(int featureType, int* tabList);
// The open option dialog (searched 2, 3, linear, 5, 9, 48, 6, 7, 10, 11) or null; with tab, also
// the active tab page of its tab list.
QV_EXPORT MSDialogP fteDialog_getFeatureOptions(int* tab);
// Opens the option dialog of the selected feature's type (none for a group or separator).
QV_EXPORT int fteDialog_showOptions(void);
// Refreshes the dialog (the editor, 55 or 96) and the open option dialog, then the menu bar.
QV_EXPORT int fteDialog_updateItems(MSDialogP dialog, bool reload);
// Whether a range switch of the options is on (by feature type; false for null).
QV_EXPORT bool fteDialog_anyRangesOn(QVLIB_SYMBOLOGYDIALOG const* options);
// The dimension and note rules on the dialog; always 32768.
QV_EXPORT int fteDim_updateDialog(MSDialogP dialog);
// The tag value field type and display state by name and back.
QV_EXPORT int fteDialog_getTagValueFieldTypeName(char* buffer, int type);
QV_EXPORT int fteDialog_getTagValueFieldTypeInt(const char* text);
QV_EXPORT int fteDialog_getTagValueFieldDisplayName(char* buffer, int state);
QV_EXPORT int fteDialog_getTagValueFieldDisplayInt(const char* text);
// The summary of a ";"-separated value list: one, many or no rows (the tag and item-type texts).
QV_EXPORT int fteDialog_valueSummary(char* out, int size, const char* values, bool on, const char* one,
                                     const char* many);
// The page of eight user-data words the word items show: with a value, stores it; returns it.
QV_EXPORT int fteDialog_userDataPage(int const* page);
// The drop-down mirror of the selected feature (flag 65536).
QV_EXPORT int* fteDialog_dropdownSwitch(void);

}  // extern "C"
