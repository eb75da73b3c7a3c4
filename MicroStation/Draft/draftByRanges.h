// draftByRanges: what the by-ranges dialogs share of the drafting tool's own by-ranges dialog:
// restricting a symbology picker to the values a by-ranges feature allows.
//
// Least form until the drafting by-ranges dialog is built: the function is weak, so the drafting
// module's own definition replaces it at link time.
#pragma once

#include "MicroStation/Features/qvSymbDialog.h"
#include "host/dialogmgr/DialogMgr.h"

// The picker types of draftByRangesHooks_filterV8SymbologyPickers.
enum : int {
  DRAFTBYRANGES_PICKER_Level = 1,
  DRAFTBYRANGES_PICKER_Colour = 2,
  DRAFTBYRANGES_PICKER_Weight = 4,
  DRAFTBYRANGES_PICKER_Style = 8,
  DRAFTBYRANGES_PICKER_TextStyle = 32,
  DRAFTBYRANGES_PICKER_Font = 64,
  DRAFTBYRANGES_PICKER_DimStyle = 128,
};

extern "C" {

// Removes every row of the combo box comboId of dialog that shows neither the feature's own value
// nor a value its allowed list (the range text of the property: comma-separated members, double
// quotes protecting a member, numbers and ranges, patterns at the feature's wildcard level) lets
// through. levelName is the chosen level (may be null); the drafting dialog resolves the ByLevel
// line-style rows through it, this least form does not read it. 0; 32768 for another picker type, a missing dialog, combo box, list or feature.
int draftByRangesHooks_filterV8SymbologyPickers(MSDialogP dialog, int comboId, int pickerType,
                                                QVLIB_SYMBOLOGYDIALOG const* feature, WCharCP levelName);

}  // extern "C"
