// ftePickersByLevel: the level, colour, fill, weight and line-style pickers of the editor and of
// its open option dialog, rebuilt or re-synchronised for the feature's level so that their
// ByLevel rows show what that level gives.
#pragma once

#include "host/dgn/DgnTypes.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/text/HostTypes.h"

extern "C" {

// The existing list of the combo box (combo, or the combo itemId of dialog) brought in line with
// the level; 32768 when the combo box is missing.
QV_EXPORT int fteHooks_synchPickerByLevel(MSDialogP dialog, int itemId, RawItemHdr* combo, int kind,
                                          DgnModelRefP model, LevelId const* level);
// The style list of the combo re-synchronised with the named level of the model; a ByLevel style
// text becomes the level's style label followed by "ByLevel" (the combo shows its first row).
// 32768 for a missing argument or a combo box without a list.
QV_EXPORT int fteHooks_synchLineStyleByLevel(RawItemHdr* combo, char* lineStyle, WCharCP levelName,
                                             DgnModelRefP model);
// Refreshes the pickers of the editor and of the open option dialog: rebuilt for the level
// (rebuild), or only those whose feature value is ByLevel re-synchronised. 32768 when neither
// dialog is open, else the status of the last picker handled (32768 when only re-synchronising).
QV_EXPORT int fteHooks_syncV8SymbologyByLevel(DgnModelRefP model, LevelId const* level, bool rebuild);
// The same for a level given by name: looked up in the active model and its references (the
// model that holds it), or no level when it is not found.
QV_EXPORT int ftePickers_syncByLevelName(const char* levelName);
// The level of that name in the active model or its references: true with the level and the
// model that holds it; false (outputs untouched) when there is none.
bool ftePickers_findLevel(const char* levelName, DgnModelRefP* holder, LevelId* level);
// A true or book colour (not 0 to 255, ByLevel or ByCell) of the colour picker itemId of dialog:
// its RGB looked up in the active design and a row "(r,g,b)" of that colour added when the
// picker's list has none, so the picker shows it. 32768 for any other colour, a missing picker or
// a colour the design cannot resolve.
QV_EXPORT int ftePickers_syncTrueColour(MSDialogP dialog, int itemId, Int32 colour);

}  // extern "C"
