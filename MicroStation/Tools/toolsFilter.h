// toolsFilter: the string filter's history and type mask, and the picker's selected features.
//
// Each dialog kind keeps the texts its string filter used in "<kind>_StringFilterHistory.txt" in
// the login's dictionary cache folder, which the dictionary files hand over
// (toolsFilter_setCacheFolder; without it no history path is known). A history list is one
// column: the texts, then the rows "-" and "Clear History".
#pragma once

#include <cstdint>

#include "MicroStation/Features/tree/feature.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/listmodel/ListModel.h"
#include "host/text/HostTypes.h"

namespace toolsFilterTexts {
inline constexpr char16_t kSeparatorRow[] = u"-";
inline constexpr char16_t kClearHistory[] = u"Clear History";
inline constexpr char16_t kHistorySuffix[] = u"_StringFilterHistory";
inline constexpr char16_t kHistoryExtension[] = u"txt";
// Dialog kinds by dialog.
inline constexpr char16_t kKindEditor[] = u"FTE";
inline constexpr char16_t kKindConform[] = u"Conform";
inline constexpr char16_t kKindPicker[] = u"SelectFeature";
inline constexpr char16_t kKindDraft[] = u"Draft";
inline constexpr char16_t kKindUnknown[] = u"Unknown";
// Picker titles without one given.
inline constexpr char16_t kSelectFeature[] = u"Select a Feature";
inline constexpr char16_t kSelectGroup[] = u"Select a Group";
inline constexpr char16_t kSelectFeatures[] = u"Select Features";
inline constexpr char16_t kSelectGroups[] = u"Select Groups";
}  // namespace toolsFilterTexts

enum {
  TOOLSFILTER_AllTypes = 2015,   // every feature type but 5
  TOOLSFILTER_ButtonAll = 34640,
  TOOLSFILTER_ButtonNone = 34641,
  TOOLSFILTER_ButtonInvert = 34642,
  TOOLSFILTER_HistoryFont = 10,
  TOOLSFILTER_HistoryIcon = 38813,
  TOOLSFILTER_EditorDialogId = 1,
  TOOLSFILTER_ConformDialogId = 30,
  TOOLSFILTER_PickerDialogId = 64,
  TOOLSFILTER_DraftFirstDialogId = 400,
  TOOLSFILTER_DraftLastDialogId = 429,
  // The string-filter panel (toolsDialog.rsrc) that dialogs 1, 30, 64 and the drafting dialogs
  // show in their container 55010 (the picker always, the others while their string filter's
  // pop-up 55000 has dropped it down): the history combo, the type buttons, one toggle a feature
  // type (35720.. for types 0-4 and 6-10), the mode toggles (35372.. for the bits below) and the
  // restore-last-text toggle.
  TOOLSFILTER_PanelDialogId = 67,
  TOOLSFILTER_PanelContainerId = 55010,
  TOOLSFILTER_TypeToggleFirst = 35720,
  TOOLSFILTER_ModeToggleFirst = 35372,
  TOOLSFILTER_RestoreToggleId = 35300,
  // The filter mode's bits: the text is looked for in the feature's name, description, level
  // name and parent group's name.
  TOOLSFILTER_ModeName = 1,
  TOOLSFILTER_ModeDescription = 2,
  TOOLSFILTER_ModeLevel = 4,
  TOOLSFILTER_ModeGroup = 16,
};

// The feature picker's call (dialog 64): the tree it shows and the caller's pointers, which the
// picker's hooks read and write while it is open (toolsFeature_getPicker). The rest of the
// call's settings are the "SelectFeature" settings (gSettings.tools.SelectFeature).
typedef struct TOOLSFEATURE_PICKER {
  QVLIB_SYMBOLOGYFEATURE* tree;
  bool thirdShowFlag;
  int32_t* featureTypes;       // the caller's type mask, or ownFeatureTypes
  int* filterMode;             // null: mode 0
  int* restoreLast;            // null: off
  uint32_t* flagMask;          // null: no flag rule
  int32_t ownFeatureTypes;     // the string filter's own mask (2015 at first)
  int ownFilterMode;           // the last call's filter mode, for a call that gives none
  char filterText[256];        // the picker's filter text (8-bit), local to the call
} TOOLSFEATURE_PICKER;

enum {
  TOOLSFEATURE_PickerListId = 36927,
  TOOLSFEATURE_PickerTextId = 36667,
  TOOLSFEATURE_PickerHistoryId = 38305,
  TOOLSFEATURE_ClearFilterId = 39167,
  TOOLSFEATURE_FilterTextId = 36788,
  TOOLSFEATURE_FilterModeId = 36657,
};

extern "C" {

// Lets the user choose features or groups of the tree (null: the loaded tree) in dialog 64 with
// the title given (else the default title of the call). The chosen ones carry the selected flag
// (0x80) afterwards. filterText (may be null, 256 bytes) receives the final filter text and,
// with *restoreLast set, gives the first one. filterMode null keeps the last call's mode (by
// value: no pointer of a call is kept after it returns). 0 after OK, else 32768.
int toolsFeature_selectFeature(QVLIB_SYMBOLOGYFEATURE* tree, WCharCP title, bool allowFeatures, bool allowGroups,
                               bool onlyOne, int hideOption, uint32_t* flagMask, int32_t* featureTypes,
                               char* filterText, int* filterMode, bool showTearOffs, bool showEmptyGroups,
                               bool thirdShowFlag, int* restoreLast);
// The call in progress (its last values once it returned).
TOOLSFEATURE_PICKER* toolsFeature_getPicker(void);

// The cache file path of a name and extension for the login (the dictionary files' function).
typedef int (*ToolsCacheFolder)(WCharP path, WCharCP name, WCharCP extension);
void toolsFilter_setCacheFolder(ToolsCacheFolder folder);
// The cache file path of that name and extension (1024 characters) through the folder handed
// over; 32768 without one or for null arguments.
int toolsFilter_getCacheFile(WCharP path, WCharCP name, WCharCP extension);

// The dialog kind of a dialog id.
WCharCP toolsFilter_getKind(int dialogId);
// The history file of the dialog's kind (1024 characters); 32768 for null arguments, a dialog
// without a positive id, or no cache folder.
int toolsFilter_getHistoryPath(WCharP path, MSDialogP db);
int toolsFilter_getHistoryPathById(WCharP path, int dialogId);
// A new history list: the file's lines (none when it cannot be read), then "-" and "Clear
// History" (font 10, icon 38813).
ListModelP toolsFilter_loadHistory(WCharCP path);
// The same, the file read as UTF-8 unless it carries another mark.
ListModelP toolsFilter_loadHistoryExt(WCharCP path, bool utf8);
// Writes the history without its last two rows and without texts that begin a longer one (a
// file that cannot be written is left as it is); the list's rows are dropped as written. 0, or
// 32768.
int toolsFilter_saveHistory(ListModelP history, WCharCP path);
// The same, a new file written as UTF-8 with utf8 (a text repeated is written once).
int toolsFilter_saveHistoryExt(ListModelP history, WCharCP path, bool utf8);
// Reads history row into text (size characters): "Clear History" keeps only the last two rows
// and empties text. 0; 32768 for null arguments or a row outside the list.
int toolsFind_readHistoryRow(ListModelP history, int row, WCharP text, int size);
// The chosen entry of a history combo box (the row holding its text) into text (size
// characters), as toolsFind_readHistoryRow; the dialog synchronised and its clear button (39167)
// enabled while text is not empty. 32768 for null arguments or no chosen row.
int toolsFind_readHistoryCombo(MSDialogP dialog, RawItemHdr* comboBox, WCharP text, int size);
// The working type mask after a type button: all 2015, none 0, invert flips the bits of 2015.
int toolsFilter_applyTypeButton(int mask, int buttonId);

// The picker's title for the call when none is given.
WCharCP toolsFeature_getDefaultTitle(bool onlyOne, bool allowFeatures);
// The first feature of the tree (depth first) carrying the selected flag; *record (may be null)
// filled from it. Null when none or for a null tree (record untouched).
QVLIB_SYMBOLOGYFEATURE* toolsFeature_getNextSelected(QVLIB_SYMBOLOGYDIALOG* record, QVLIB_SYMBOLOGYFEATURE* tree);

}  // extern "C"
