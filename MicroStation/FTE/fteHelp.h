// fteHelp: the focus help of the feature table editor and its option dialogs. When an item gets
// the focus (or an option whose help follows its value changes), its text is shown in the
// dialog's help field, multi-line text 40430: a fixed text, a text chosen by the feature's option
// value, or the hint of a value (fteHelpTexts.h holds every text). The values are read from the
// edit buffer (fteDialog_getSymbologyDialog) at each call; nothing is kept.
#pragma once

#include "host/dialogmgr/DialogMgr.h"
#include "host/text/HostTypes.h"

enum {
  FTEHELP_FieldItem = 40430,  // the help field of the editor and the option dialogs
};

// Item type codes of the items with help that the host's dialog manager has no constant for.
enum : UInt32 {
  FTEHELP_TYPE_ColourPicker = dlgType("clrP"),
  FTEHELP_TYPE_LevelPicker = dlgType("lvlP"),
  FTEHELP_TYPE_SpinBox = RTYPE_SpinBox,   // the host has it now; the name stays for the help table
  FTEHELP_TYPE_ButtonGroup = dlgType("bGrp"),
  FTEHELP_TYPE_IconCommand = dlgType("iCmd"),
  FTEHELP_TYPE_IconCommandX = dlgType("iCmX"),
};

extern "C" {

// Shows the help of the item (type code, id) in the help field; 0 in every case (a null dialog
// shows nothing; an item without help leaves the field as it was, except the two "***" texts).
QV_EXPORT int fteOptsHook_showFocusHelp(MSDialogP dialog, UInt32 itemType, int itemId);

// The hint of one value in the dialog's help field; a value without a text shows nothing.
QV_EXPORT void fteOptsHook_displayTextDraftOriginModeHint(MSDialogP dialog, int mode);
QV_EXPORT void fteOptsHook_setCellDraftOriginModeHint(MSDialogP dialog, int mode);
QV_EXPORT void fteOptsHooks_setCellPlaceMethodHint(MSDialogP dialog, int method);
QV_EXPORT void fteOptsHook_displayTextPlaceMethodHint(MSDialogP dialog, int method);
// The hint of the feature's cell choose method.
QV_EXPORT void fteOptsHook_displayCellChooseMethodHint(MSDialogP dialog);

// Append an introduction, "\n" and the text of the feature's wait command, reset command or
// wait command type to the growing string *text (a value without a text: the introduction
// alone). A null text address does nothing.
QV_EXPORT void fteOptsHook_setResetCmdComboHint(WCharP* text);
QV_EXPORT void fteOptsHook_setWaitCommandComboHint(WCharP* text);
QV_EXPORT void fteOptsHook_setWaitCommandTypeComboHint(WCharP* text);

// The wildcard help of a level: the introduction (may be null), the level's line and the
// expressions it allows, shown in the help field.
QV_EXPORT void fteOptsHook_setRegExHint(MSDialogP dialog, WCharCP introduction, int level);

}  // extern "C"
