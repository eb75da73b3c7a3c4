// fteSetSymbology: setting the level, colour, weight, line style, their match switches and the
// hidden state of several selected features at once through the modal set-symbology dialog
// (55): the dialog starts from the first selected feature, marks the items whose value differs
// among the features, and only what the user changed is written.
#pragma once

#include <cstdint>

#include "MicroStation/Features/tree/feature.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/text/HostTypes.h"

enum { FTESET_DialogId = 55, FTESET_RequestSize = 36 };

// Flags of the request, one byte each.
enum {
  FTESET_ShowLevel = 0,        // 0..5: show level, colour, weight, style, hidden toggle, hidden mode
  FTESET_ShowHiddenMode = 5,
  FTESET_DiffersLevelOn = 12,  // 12..15 the four switches, 16 the hidden state
  FTESET_DiffersHidden = 16,
  FTESET_DiffersLevel = 19,    // 19..22 level name, colour, weight, style; 23 hidden mode
  FTESET_DiffersHiddenMode = 23,
  FTESET_ChangedLevelOn = 24,  // 24..27 the four switches, 28 the hidden state
  FTESET_ChangedHidden = 28,
  FTESET_ChangedDropdown = 30,
  FTESET_ChangedLevel = 31,    // 31..34 level name, colour, weight, style; 35 hidden mode
  FTESET_ChangedHiddenMode = 35,
};

typedef struct FTE_SET_REQUEST {
  uint8_t flags[FTESET_RequestSize];
} FTE_SET_REQUEST;

extern "C" {

// The open set-symbology dialog or null; whether a dialog is it.
QV_EXPORT MSDialogP fteSet_getDialog(void);
QV_EXPORT bool fteSet_isDialog(MSDialogP dialog);
// Opens dialog 55 modally over the edit buffer with the request; on OK copies the edit buffer
// into options and the request back and returns 0; otherwise 32768 and nothing copied back.
QV_EXPORT int fteSet_getSymbology(QVLIB_SYMBOLOGYDIALOG* options, FTE_SET_REQUEST* request);
// Sets the symbology of the features selected in the editor's list; 0 when confirmed.
QV_EXPORT int fteSet_multiSetSymbology(QVLIB_SYMBOLOGYFEATURE* tree, FTE_SET_REQUEST* request);
// Colours and shows the items of dialog 55; 32768 for a null argument.
QV_EXPORT int fteSet_updateItems(MSDialogP dialog, QVLIB_SYMBOLOGYDIALOG* options, FTE_SET_REQUEST* request);
// The request the open dialog works with.
QV_EXPORT FTE_SET_REQUEST* fteSet_request(void);
// Marks the value of an item of dialog 55 as changed by the user (its changed flag).
QV_EXPORT void fteSet_markChanged(int itemId);
// The palette colour an item of dialog 55 is drawn in (0, or 4 for a differing unchanged value);
// -1 when the item is not coloured.
QV_EXPORT int fteSet_itemColour(int itemId);

}  // extern "C"
