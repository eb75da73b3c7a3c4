// conformCellSelector: the cell selector (dialog 49), in which the user picks a cell of a cell
// library and its X, Y and Z scale, limited by the caller's presets (allowed library, allowed
// cells, scale ranges), and its opener. The dialog works on gSettings.dialog.conform.chooseCell.
#pragma once

#include "host/dgn/DgnTypes.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/stringlist/StringList.h"

enum : int {
  CELLSELECTOR_DialogId = 49,
  CELLSELECTOR_List = 36919,
  CELLSELECTOR_Library = 38033,
  CELLSELECTOR_ScaleX = 36600,
  CELLSELECTOR_ScaleY = 36603,
  CELLSELECTOR_ScaleZ = 36604,
  CELLSELECTOR_ApplyScale = 35311,
  CELLSELECTOR_ApplyScale2 = 59005,
  CELLSELECTOR_Filter = 36311,
  CELLSELECTOR_FilterMode = 36312,
  CELLSELECTOR_Browse = 39105,
  CELLSELECTOR_ClearFilter = 39145,
  CELLSELECTOR_Preview = 40663,
  CELLSELECTOR_CreateFlags = 0x8208,
};

extern "C" {

MSDialogP conformKeyin_getCellScaleDialog(void);
// Refills a two-column string list (name, description) with the cells of the library that pass
// the pattern (at the wildcard level) or the filter text (mode bit 1 the name, bit 2 the
// description, without case). 0, the reading error, or 32768 for a missing list or library.
int conformKeyin_filterCellList(StringListP list, WCharCP library, WCharCP filterText, int filterMode, WCharCP pattern,
                                int wildcardLevel);
int conformKeyin_attachCellLibrary(MSDialogP db, WCharCP library);
int conformKeyin_fillCellListBox(MSDialogP db);
// Selects the current cell (cCellNameA) in the list: exact without case, then as a pattern, then,
// when any cell is allowed, with the last character dropped until something is found.
int conformKeyin_selectCurrentCell(MSDialogP db);

// Opens dialog 49 modally for a cell choice. name (255) and library (256) go in and come out.
// 0 when the user picked a cell, 32768 after Cancel.
int conformKeyin_chooseCell(char* name, char* library, bool anyLibrary, bool anyCell, int scaleMode,
                            DPoint3d const* scale);

void conformKeyinHooks_cellSelectorItems(DialogItemMessage* dimP);
void conformKeyinHooks_cellPreview(DialogItemMessage* dimP);
void conformKeyinHooks_itemCreateFlags(DialogItemMessage* dimP);

}  // extern "C"
