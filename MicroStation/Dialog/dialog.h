// dialog: the dialog functions the product's own dialogs share: small key-ins acting on the
// dialog concerned (clear the last used string filter; select all, none or the inverse in the
// open level picker; the levels of the current view), file requests with fixed filters and
// titles, modal pickers (feature tables, cell selector, level names, level map, colour, weight
// and style ranges, text entry validated against templates), refreshing feature list boxes with
// their selection and scroll position, sizing a list box and its columns to its dialog, closing
// the product's windows and the about box's hooks.
//
// Dialog layouts are resources (dialog.rsrc); this module binds to them by dialog, item and hook
// ids only. Module state (host thread only): the dialog whose string filter was used last, the
// pickers' working texts, the text-entry state with its history, the about box's picture.
#pragma once

#include <cstdint>

#include "MicroStation/Features/tree/feature.h"
#include "host/dgn/DgnTypes.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/stringlist/StringList.h"

// Product dialog ids.
enum {
  DIALOGID_FeatureTableEditor = 1,
  DIALOGID_Users = 21,
  DIALOGID_Administration = 23,
  DIALOGID_Conform = 30,
  DIALOGID_Report = 32,
  DIALOGID_LevelList = 33,
  DIALOGID_ReportOptions = 34,
  DIALOGID_ConformLevels = 38,
  DIALOGID_DrawingScale = 39,
  DIALOGID_Watermark = 40,
  DIALOGID_About = 41,
  DIALOGID_ToolsFence = 46,
  DIALOGID_CellSelector = 49,
  DIALOGID_DisciplineManager = 58,
  DIALOGID_ToolsFilter = 64,
  DIALOGID_TextEntry = 66,
  DIALOGID_LevelNames = 71,
  DIALOGID_ColourRanges = 72,
  DIALOGID_StyleRanges = 73,
  DIALOGID_WeightRanges = 74,
  DIALOGID_FeatureTablePicker = 78,
  DIALOGID_ScanBorders = 82,
  DIALOGID_ListSelectBox = 59003,
};

// Item ids.
enum {
  DIALOGITEM_ToolsFilterListBox = 36927,
  DIALOGITEM_ToolsFilterText = 36434,
  DIALOGITEM_ToolsFilterCombo = 39167,
  DIALOGITEM_LevelList = 42220,
  DIALOGITEM_LevelNamesList = 36928,
  DIALOGITEM_ColourRangesList = 36929,
  DIALOGITEM_WeightRangesList = 36930,
  DIALOGITEM_StyleRangesList = 36931,
  DIALOGITEM_ListSelectList = 59800,
  DIALOGITEM_DefaultListBox = 36916,
  DIALOGITEM_FocusHelp = 40405,
  DIALOGITEM_AboutPicture = 41001,
  DIALOGITEM_TextEntryText = 38053,   // the combo box of the enter-text dialog (MicroStation/Tools)
  DIALOGITEM_EditorMLText = 40401,  // the feature table editor's multi-line text
};

// Hook ids.
enum {
  HOOKID_AboutPicture = 41063,
  HOOKID_AboutDialog = 41064,
  HOOKID_StringFilter = 41084,
};

// List kinds of dialog_getFTEorDraftListBox and dialog_getLastToolRawItemP.
enum {
  DIALOG_LISTKIND_None = -1,
  DIALOG_LISTKIND_Editor = -2,
};

extern "C" {

// --- key-ins and hooks --------------------------------------------------------------------------
void dialog_cmdClearFilter(WCharCP unparsed);
void dialog_cmdLevelListSelectAll(WCharCP unparsed);
void dialog_cmdLevelListSelectNone(WCharCP unparsed);
void dialog_cmdLevelListInvert(WCharCP unparsed);
void dialog_cmdLevelListFromView(WCharCP unparsed);
void dialogHooks_aboutPicture(DialogItemMessage* dimP);
void dialogHooks_aboutDialog(DialogMessage* dmP);
void dialogHooks_stringFilter(DialogItemMessage* dimP);

// --- file requests ------------------------------------------------------------------------------
int dialog_browseForAnyFile(WCharP out, WCharCP title, WCharCP filters, WCharCP defaultFilter, int preferenceId,
                            int mode);
int dialog_browseForCellLibrary(WCharP inOut, bool attachName);
int dialog_browseForDGNFile(WCharP inOut, WCharCP folder, bool keepShortName);
int dialog_browseForTextOrCSVFile(WCharP out, WCharCP title, int preferenceId, int mode);
int dialog_browseForFeatureTables(WCharP* list, WCharCP dataSource, int mode, void* discipline, WCharCP text);

// What the shared dialogs ask of the Conform tool's dialogs: clearing dialog 30's string filter
// and its cell selector (dialog 49). Conform hands them over when the plug-in loads
// (dialog_setConformServices, from conformDialog.cpp); members not handed over are null: the
// filter then stays and the selector reports Cancel.
typedef struct DialogConformServices {
  void (*clearStringFilter)(bool clearText);
  int (*chooseCell)(char* name, char* library, bool anyLibrary, bool anyCell, int scaleMode, DPoint3d const* scale);
} DialogConformServices;
void dialog_setConformServices(DialogConformServices const* services);
DialogConformServices const* dialog_conformServices(void);

// What the shared dialogs ask of the feature table editor's dialog (MicroStation/FTE/fteDialog.h):
// its dialog, list box and options block, its filter cleared, its options shown, its items
// updated. The editor hands them over when the plug-in loads (dialog_setEditorServices); members
// not handed over are null and read as an editor that is not open.
typedef struct DialogEditorServices {
  MSDialogP (*getDBP)(void);
  RawItemHdr* (*getListBoxP)(void);
  QVLIB_SYMBOLOGYDIALOG* (*getSymbologyDialog)(void);
  void (*clearFilter)(void);
  int (*showOptions)(void);
  int (*updateItems)(MSDialogP dialog, bool flag);
  // The help of an item of the editor (type code, id) in its help field.
  int (*showFocusHelp)(MSDialogP dialog, UInt32 itemType, int itemId);
} DialogEditorServices;
void dialog_setEditorServices(DialogEditorServices const* services);
DialogEditorServices const* dialog_editorServices(void);

// --- pickers ------------------------------------------------------------------------------------
// Conform's cell selector (dialog 49), preset and read back; 0 after OK, 0x8000 after Cancel.
int dialog_getCellFromSelector(char* cellOut, char* libraryOut, uint8_t anyLibrary, uint8_t anyCell, const char* cellIn,
                               const char* libraryIn, bool* trueScale, bool* drawingScale, int drawingScaleMode,
                               DPoint3d* scale, bool allowX, bool allowY, bool allowZ, const char* xRange,
                               const char* yRange, const char* zRange, WCharCP text, int value);
int dialog_getColourRanges(char* rangeText, int* value, void* ignored, int size);
int dialog_getWeightRanges(char* rangeText, int* value, void* ignored, int size);
int dialog_getStyleRanges(char* rangeText, int* value, void* ignored, int size);
int dialog_getLevelMap(WCharP levelText, void* ignored, int mode);
int dialog_getLevelNames(WCharP* levelList, DgnModelRefP model, int mode1, int mode2, int mode3, int mode4,
                         int* count, int* secondCount);
int dialog_getTextModal(WCharP out, WCharCP templates, WCharCP label, WCharCP initial, WCharCP extra, WCharCP title,
                        int wildcardLevel, bool check, WCharCP skip, WCharCP trim, WCharCP drop, WCharCP separators,
                        WCharCP quotes, bool caseSensitive, MSElementDescrP element, DgnModelRefP model);
// The text-entry history: entered texts, newest first, separated by "\n".
WCharCP dialog_getTextHistory(void);

// --- other functions ----------------------------------------------------------------------------
bool dialog_checkIfReadOnly(void);
int dialog_closeAllWindows(bool closeMain, bool closeDrafting);
int dialog_closeOptionWindows(bool keepFitting);
int dialog_displayMLText(MSDialogP dialog, int itemId, WCharCP text);
int dialog_displayFocusMLText(MSDialogP dialog, WCharCP text);
bool dialog_findMainWindows(void);
MSDialogP dialog_findSettingsDialog(void);
RawItemHdr* dialog_getFTEorDraftListBox(int* kind);
RawItemHdr* dialog_getLastToolRawItemP(int* kind);
RawItemHdr* dialog_getLastToolTreeP(int* kind);
RawItemHdr* dialog_getListBoxFromLevelList(void);
int dialog_levelStringSetByMode(DgnModelRefP model, WCharP out, int mode, WCharCP rangeText, int size, int* count,
                                int* total);
int dialog_listBoxImportTextFile(WCharCP path, RawItemHdr* listBox, StringListP list, int const* columnMap,
                                 int flags);
int dialog_noListBoxRow(WCharCP text);
int dialog_refreshFeatureListBox(RawItemHdr* listBox, QVLIB_SYMBOLOGYFEATURE* tree, int mode,
                                 const uint32_t* requiredFlags, const int32_t* typeMask, const char* filter,
                                 int filterSwitches, bool showTornOff, bool keepGroupRows, bool renumber,
                                 bool expandDropdowns);
int dialog_refreshAllFeatureListBoxes(void);
int dialog_resizeListBox(MSDialogP dialog, RawItemHdr* listBox, int width, int height, int leftMargin,
                         int bottomMargin);
int dialog_resizeTreeColumns(MSDialogP dialog, RawItemHdr* tree, int width, int height);

// Tests: the module state back to its start.
void dialog_resetForTests(void);

}  // extern "C"
