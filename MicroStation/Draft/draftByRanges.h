// draftByRanges: what the by-ranges dialogs share of the drafting tool's own by-ranges dialog:
// restricting a symbology picker to the values a by-ranges feature allows.
//
// Conform's by-ranges dialog filters its pickers with it too. The drafting dialog 101 itself is
// draftByRangesDialog.
#pragma once

#include "MicroStation/Features/symbology/qvSymbDialog.h"
#include "host/dialogmgr/DialogMgr.h"

enum : int { DRAFTBYRANGES_DIALOG_ID = 101 };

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
// through. levelName is the chosen level (may be null): a line-style row also stays when it shows
// the feature's style as the host shows it at that level (a ByLevel style resolved through it).
// 0; 32768 for another picker type, a missing dialog, combo box, list or feature.
int draftByRangesHooks_filterV8SymbologyPickers(MSDialogP dialog, int comboId, int pickerType,
                                                QVLIB_SYMBOLOGYDIALOG const* feature, WCharCP levelName);

// ---- the pickers' lists, handed over by the feature table editor at load ----
// Rebuilds the picker's list (see fteHooks_buildV8SymbologyPickers): the combo box combo, or
// itemId of dialog; the old list destroyed and, with build, one of the kind's entries attached.
typedef int (*DraftPickerBuilder)(MSDialogP dialog, int itemId, RawItemHdr* combo, DgnModelRefP model, int kind,
                                  bool build, int columns, LevelId const* level);
// Until it is handed over the pickers of dialog 101 stay empty.
QV_EXPORT void draftByRanges_setPickerBuilder(DraftPickerBuilder builder);

// ---- the drafting by-ranges dialog 101 (draftByRangesDialog) ----
// _QUORVEX_DRAFT_BY_RANGES on and the active feature drafted by ranges.
QV_EXPORT bool draftByRangesHooks_isFeatureDraftByRanges(void);
// Fills the open dialog from the active feature: values, sizes at the display scale, hints, the
// items shown and enabled by feature type, the dialog's size. 0, or 32768 without either.
QV_EXPORT int draftByRangesHooks_initialiseFeature(void);
QV_EXPORT int draftByRangesHooks_close(void);
QV_EXPORT int draftByRangesHooks_resize(MSDialogP dialog, QVLIB_SYMBOLOGYDIALOG const* feature);
// Closes the dialog and, when drafting by ranges applies, opens it again for the active feature.
QV_EXPORT void draftByRanges_followActiveFeature(void);
QV_EXPORT void draftByRangesHooks_dialog(DialogMessage* m);
// Rebuilds and filters (for the drafted feature, the level name resolving ByLevel styles) the level
// picker (levels of model), then the colour, line-style and weight pickers that follow the level
// (the chosen value by level, or "ByLevel" in the feature's allowed list) for the level's model
// (levelModel; model when null) through level (0: none), and redraws each. 0; 32768 without the
// dialog, a drafted feature or a builder.
QV_EXPORT int draftByRangesHooks_rebuildV8SymbologyByLevel(DgnModelRefP model, DgnModelRefP levelModel, LevelId level,
                                                           WCharCP levelName);
// Sends the chosen font and, unless the feature is of type 10, the shown text sizes again (at the
// drawing scale while shown at the actual size): after a text style replaced them.
QV_EXPORT void draftByRangesHooks_resetActive(QVLIB_SYMBOLOGYDIALOG const* feature);
// Hook 41054 of the pickers and the scale list.
QV_EXPORT void draftByRangesHooks_comboBox(DialogItemMessage* m);

}  // extern "C"
