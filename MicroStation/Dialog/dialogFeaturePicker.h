// dialogFeaturePicker: the hooks of the feature picker (dialog 64, toolsFeature_selectFeature of
// MicroStation/Tools) and of the string filter that narrows a feature list by a text, a mode and
// a mask of feature types, with its history combo box; and the picker's OK rule.
//
// The picker's call (tree, pointers, filter text) is the tools' TOOLSFEATURE_PICKER; its choices
// are the "SelectFeature" settings. The string filter's owning dialog is the item's dialog.
#pragma once

#include "host/dialogmgr/DialogMgr.h"

enum {
  DIALOGFEATUREPICKER_SingleSelect = 0xa08300,
  DIALOGFEATUREPICKER_MultiSelect = 0xa0830c,
  DIALOGFEATUREPICKER_OkButton = -3,
};

extern "C" {

// 41203: the picker's list box (36927).
void toolsHooks_featurePickerList(DialogItemMessage* dim);
// 41204: the picker's filter text (36667) and its clear button (39167).
void toolsHooks_featurePickerText(DialogItemMessage* dim);
// 41293: the string filter's history combo box (38305) and type buttons (34640 all, 34641 none,
// 34642 invert) in the picker, the feature table editor (1), the Conform dialog (30) and the
// drafting dialogs: the mask and the chosen history text go to the owning dialog's filter (the
// picker's call, or the dialog's stringFilter settings, 63 characters) and its list follows.
void toolsFilterHooks_generic(DialogItemMessage* dim);
// Enables the picker's OK button: a selected row whose feature the call does not allow (a group
// without AllowGroups, a feature without AllowFeatures), no row, or several rows with
// OnlyOneSelection disable it. 0.
int toolsDialog_updateFeatureSelect(MSDialogP dialog, RawItemHdr* listBox);

}  // extern "C"
