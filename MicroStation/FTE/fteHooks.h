// fteHooks: the feature editor's symbology pickers as other dialogs use them: building the level,
// colour, weight, line-style, fill, text-style, font or dimension-style list of a combo box for a
// model and a level (the ByLevel rows show that level's values).
//
// Least form until the editor is built: the function is weak, so the editor's own definition
// replaces it at link time.
#pragma once

#include "host/dgn/DgnTypes.h"
#include "host/dialogmgr/DialogMgr.h"

extern "C" {

// Rebuilds the picker's list: the combo box is combo, or the combo box itemId of dialog when
// combo is null; the old list is destroyed and, with build, a new one of columns columns holding
// the kind's entries (qvComboBox_setListModel kinds: 1 levels, 2 colours, 4 weights, 8 line
// styles, 16 fills, 32 text styles, 64 fonts, 128 dimension styles) for the model and the level
// (may be null) is attached. Its status; 32768 without a dialog or combo box.
int fteHooks_buildV8SymbologyPickers(MSDialogP dialog, int itemId, RawItemHdr* combo, DgnModelRefP model, int kind,
                                     bool build, int columns, LevelId const* level);

}  // extern "C"
