// fteDialog: the feature table editor (dialog 1): finding the open editor and its feature list,
// the read-only flag, the selection facts that drive the icon row and the menu bar, the layout
// on resizing, clearing the string filter and committing the edit buffer into the selected
// feature. The option pages and the refresh are fteOptions.h; the edit buffer is the published
// "symbologyDialog" record.
#pragma once

#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/File/ftm.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/text/HostTypes.h"

// Items of the editor.
enum {
  FTEITEM_InsertAbove = 38810,
  FTEITEM_InsertBelow = 38811,
  FTEITEM_Cut = 38813,
  FTEITEM_Delete = 38831,
  FTEITEM_Copy = 38832,
  FTEITEM_Paste = 38833,
  FTEITEM_Options = 38814,
  FTEITEM_Find = 38821,
  FTEITEM_Select = 38820,
  FTEITEM_Deselect = 38852,
  FTEITEM_Zoom = 38834,
  FTEITEM_MoveGroup = 42100,
  FTEITEM_FilterBox = 40327,
  FTEITEM_FilterPopup = 55000,
  FTEITEM_FilterText = 36434,
  FTEITEM_FilterHistory = 38129,
  FTEITEM_ClearFilter = 39167,
  FTEITEM_LowerBox = 40325,
  FTEITEM_Name = 36207,
  FTEITEM_Description = 36653,
  FTEITEM_FeatureType = 38000,
  FTEITEM_LevelNumber = 36203,
  FTEITEM_LevelOn = 35013,
  FTEITEM_Level = 38007,
  FTEITEM_ColourOn = 35010,
  FTEITEM_Colour = 38008,
  FTEITEM_StyleOn = 35012,
  FTEITEM_Style = 38010,
  FTEITEM_WeightOn = 35011,
  FTEITEM_Weight = 38009,
  FTEITEM_HiddenBox = 40326,
  FTEITEM_Hidden = 35107,
  FTEITEM_HiddenMode = 37160,
  FTEITEM_SeparateMenu = 35262,
  FTEITEM_Dropdown = 35108,
  FTEITEM_Help = 40430,
};

// The facts about the selected rows of the feature list that enable icons and menu entries.
typedef struct FTE_SELECTION_FACTS {
  bool edit;       // editing is allowed
  bool any;        // a row is selected
  bool single;     // exactly one row (the menu bar: fewer than two)
  int count;       // selected rows
  bool root;       // a table root is among them
  bool allGroups;  // every selected row is a group
  bool noGroups;   // none is
  bool marked;     // a feature of the loaded tree is cut or copied
  bool previous;   // the last selected feature has a previous sibling
  bool next;       // ... a next sibling
  bool modified;   // a loaded table is modified
} FTE_SELECTION_FACTS;

extern "C" {

// The open editor, its list box and whether a dialog is it: ftm.h.
// The feature tree (else the list box), or null.
QV_EXPORT RawItemHdr* fteDialog_getFeatureTreeItemP(void);
// With a byte: stores it as the read-only flag and returns it; with null: returns the flag.
QV_EXPORT uint8_t fteDialog_openedReadOnly(uint8_t const* value);
// The edit buffer ("symbologyDialog").
QV_EXPORT QVLIB_SYMBOLOGYDIALOG* fteDialog_getSymbologyDialog(void);
// Publishes the edit buffer with its structure type for the items' access strings.
QV_EXPORT int fteDialog_publish(void);
// The facts of the selected rows of the editor's list (all false but single without a list).
QV_EXPORT void fteDialog_getSelectionFacts(FTE_SELECTION_FACTS* facts, bool forMenuBar);
// The last selected feature of the editor's list, or null.
QV_EXPORT QVLIB_SYMBOLOGYFEATURE* fteDialog_lastSelectedFeature(void);
// Enables the icon row with its disabled-item reasons.
QV_EXPORT int fteDialog_updateIcons(MSDialogP dialog);
// Enables and marks the menu entries; null dialog: nothing.
QV_EXPORT int fteDialog_updateMenuBar(MSDialogP dialog);
// Removes the editing menus (30510, 30511, 30570) from the editor's menu bar (read-only mode).
QV_EXPORT int fteDialog_removeEditMenus(MSDialogP dialog);
// Lays out the items for a new size in dialog units; 0.
QV_EXPORT int fteDialog_resize(MSDialogP dialog, int width, int height);
// Empties a non-empty filter, rebuilds the list unfiltered and disables the clear icon.
QV_EXPORT void fteDialog_clearFilter(void);
// The filter's restore-last copy: keeping it copies the filter text and match options (the open
// command does); restoring puts them back, rebuilds the list filtered by them and enables the
// clear icon while the text is not empty. Restoring returns 32768 without an open editor.
QV_EXPORT void fteDialog_keepFilterCopy(void);
QV_EXPORT int fteDialog_restoreFilterCopy(void);
// Commits the edit buffer into the selected feature; 0, or 32768 without one.
QV_EXPORT int fteDialog_saveChanges(void);
// Reads the key-in script of the edit buffer, names an auto-named feature from its symbology,
// commits the buffer into the feature selected in the list box of tree and tells the feature
// model its options changed. 0 (nothing done without the list box).
QV_EXPORT int featureTable_commitChange(QVLIB_SYMBOLOGYFEATURE* tree);
// Takes a new backup of the loaded tree (the base of undoing all changes; the previous one is
// freed) and renumbers the loaded tree's ids; the backup, or null for an empty tree.
QV_EXPORT QVLIB_SYMBOLOGYFEATURE* fteDialog_takeBackupTree(void);
QV_EXPORT QVLIB_SYMBOLOGYFEATURE* fteDialog_getBackupTree(void);
// Hands the backup over to the caller (who owns it from then on); null without one.
QV_EXPORT QVLIB_SYMBOLOGYFEATURE* fteDialog_releaseBackupTree(void);
// -1, 0 or 1 as the first number is smaller, equal or larger.
QV_EXPORT int fteDialog_sortColumnByNumber(int a, int b);

}  // extern "C"
