// fteItems: the items of the editor's dialogs (dialog 1, the option dialogs, 15 and 55) as one
// table generated with their resources (fteItemTable.inc): the item type and picker kind of an
// id, finding an item of an open dialog by id alone, and the edit buffer's published type.
#pragma once

#include <cstdint>

#include "MicroStation/Features/symbology/qvSymbDialog.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/text/HostTypes.h"

enum { FTEDIALOG_IconPixels = 23 };  // the host's common icon size

extern "C" {

// Whether the id is an item of the editor's dialogs; its item type (0 when unknown); its picker
// kind (qvComboBox_setListModel kinds; 0 when it is not a picker).
QV_EXPORT bool fteItem_isKnown(int id);
QV_EXPORT UInt32 fteItem_type(int id);
QV_EXPORT int fteItem_pickerKind(int id);
// The item of that id in the dialog, or null.
QV_EXPORT DialogItem* fteItem_find(MSDialogP db, int id);
// Shows or hides, enables or disables the item of that id; nothing when the dialog lacks it.
QV_EXPORT void fteItem_show(MSDialogP db, int id, bool show);
QV_EXPORT void fteItem_enable(MSDialogP db, int id, bool enable);

}  // extern "C"

// The colour pickers of the option dialogs: each picker's feature colour and its match switch.
struct FteColourPicker {
  int id;
  int32_t QVLIB_ELEMENTSYMBOLOGY::*colour;
  int32_t QVLIB_SYMBOLOGYSWITCHES::*on;
};
inline constexpr FteColourPicker kFteColourPickers[] = {
    {38008, &QVLIB_ELEMENTSYMBOLOGY::colour, &QVLIB_SYMBOLOGYSWITCHES::colourOn},
    {38011, &QVLIB_ELEMENTSYMBOLOGY::fillColour, &QVLIB_SYMBOLOGYSWITCHES::fillColourOn},
    {38014, &QVLIB_ELEMENTSYMBOLOGY::textColour, &QVLIB_SYMBOLOGYSWITCHES::textColourOn},
    {38019, &QVLIB_ELEMENTSYMBOLOGY::dimExtensionColour, &QVLIB_SYMBOLOGYSWITCHES::extensionColourOn},
    {38022, &QVLIB_ELEMENTSYMBOLOGY::dimTerminatorColour, &QVLIB_SYMBOLOGYSWITCHES::termColourOn},
    {38025, &QVLIB_ELEMENTSYMBOLOGY::dimTextColour, &QVLIB_SYMBOLOGYSWITCHES::dimTextColourOn},
    {38123, &QVLIB_ELEMENTSYMBOLOGY::patternColour, &QVLIB_SYMBOLOGYSWITCHES::hatchColourOn},
};
// The colour picker of that id, or null.
FteColourPicker const* fteItem_colourPicker(int id);
