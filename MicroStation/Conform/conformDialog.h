// conformDialog: the Conform dialog (30): its refresh from the Conform run state (which items are
// enabled, shown and marked), the summary, differences and scan-description texts, its layout
// for a size, the preview feature the pictures are drawn from, and the by-ranges opener.
//
// Relies on the run state in gSettings.conform (scan position, located element, candidates,
// global-check flags), the feature tree, the symbology matcher and the dialog manager. Every
// routine does nothing when dialog 30 is not open.
//
// Sizes: the last window size is remembered in pixels; every minimum and default is held in
// dialog units and converted (CONFORMDLG_Min*, CONFORMDLG_Default*).
#pragma once

#include <string>

#include "MicroStation/Conform/conformDialogLink.h"
#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/symbology/qvSymbDialog.h"
#include "host/dialogmgr/DialogMgr.h"

enum : int {
  CONFORMDIALOG_Id = 30,
  CONFORMPREVIEW_Id = 85,
  // Items of dialog 30 (and of dialog 85 for the preview items).
  CONFORMDLG_MatchList = 36913,
  CONFORMDLG_Summary = 40400,
  CONFORMDLG_Differences = 40403,
  CONFORMDLG_ScaleCombo = 38121,
  CONFORMDLG_DisplayOptions = 55004,
  CONFORMDLG_ListOptions = 55005,
  CONFORMDLG_FilterText = 36605,
  CONFORMDLG_FilterHistory = 38300,
  CONFORMDLG_ClearFilter = 39167,
  CONFORMDLG_StringFilterPopup = 55000,  // drops the string filter's panel down (dialog 67)
  CONFORMDLG_Start = 34014,
  CONFORMDLG_Ignore = 34015,
  CONFORMDLG_Change = 34016,
  CONFORMDLG_ChangeAll = 34017,
  CONFORMDLG_Add = 34018,
  CONFORMDLG_ScanArea = 34019,
  CONFORMDLG_Next = 34020,
  CONFORMDLG_Delete = 34044,
  CONFORMDLG_HideMode = 34050,
  CONFORMDLG_ZoomMode = 34077,
  CONFORMDLG_Certify = 34047,
  CONFORMDLG_Sash = 54100,
  CONFORMDLG_TabPages = 42325,
  CONFORMDLG_PagePictures = 50001,
  CONFORMDLG_PageDescriptions = 50002,
  CONFORMDLG_PageBoth = 50003,
  CONFORMDLG_ElementBox = 40350,
  CONFORMDLG_ElementInnerBox = 40351,
  CONFORMDLG_FeatureBox = 40352,
  CONFORMDLG_FeatureInnerBox = 40353,
  CONFORMDLG_ElementPicture = 40669,
  CONFORMDLG_FeaturePicture = 40670,
  CONFORMDLG_ElementDescr = 40415,
  CONFORMDLG_FeatureDescr = 40416,
  CONFORMDLG_PreviewDiffs = 40417,
  CONFORMDLG_MenuBar = 30402,
  CONFORMDLG_MenuElement = 30535,
  CONFORMDLG_MenuOptions = 30515,
  // Sizes in dialog units: the least size a resize keeps and the size a first opening takes.
  CONFORMDLG_MinWidth = 258,
  CONFORMDLG_MinHeight = 348,
  CONFORMDLG_MinHeightPreview = 468,
  CONFORMDLG_DefaultWidth = 342,
  CONFORMDLG_DefaultHeight = 384,
  CONFORMDLG_DefaultHeightPreview = 504,
  // The remembered pixel size taken when either remembered size is 0 at creation.
  CONFORMDLG_FirstWidthPixels = 240,
  CONFORMDLG_FirstHeightPixels = 480,
  CONFORMDLG_SashMin = 264,
  CONFORMDLG_SashMax = 204,
};

// The preview and display state of the dialog that the settings file does not keep.
typedef struct CONFORMDIALOG_STATE {
  QVLIB_SYMBOLOGYDIALOG previewFeature;  // the chosen candidate as the pictures draw it
  bool previewRefresh;                   // the next refresh takes a fresh previewFeature
  bool featureAdded;                     // a suggested feature was added this session
  MSDialogP runDialog;                   // the Conform run's dialog (set by the scan start)
  MSDialogP lastToolDialog;              // the last-activated tool dialog
} CONFORMDIALOG_STATE;

extern "C" {

CONFORMDIALOG_STATE* conformDialog_state(void);
void conformDialog_resetStateForTests(void);

MSDialogP conformDialog_get(void);
int conformDialog_getMatchesPtrs(MSDialogP* dialog, DialogItem** listBox, ListModelP* model);
void conformDialog_displayMLText(WCharCP text);
void conformDialog_initialiseMLText(void);
int conformDialog_describeScan(WCharP out);  // out holds 4096 characters
int conformDialog_initSize(MSDialogP db);
int conformDialog_resize(MSDialogP db, int widthPixels, int heightPixels);
void conformDialog_setTogglesByFeature(QVLIB_SYMBOLOGYDIALOG* elementOptions, QVLIB_SYMBOLOGYDIALOG const* candidate);
void conformDialog_updateDialog(void);
// The refresh after a command: the dialog from the run state, then the match list again.
void conformDialog_refresh(void);
void conformDialog_clearStringFilter(bool clearText);
int conformDialog_getDraftByRangesSettings(QVLIB_SYMBOLOGYDIALOG* options);

// The selected match-list row's feature id; false without a selected row.
bool conformDialog_selectedFeatureId(int* featureId);

}  // extern "C"

// The 250-character rule of the differences, description and group texts: a text of at most 250
// characters stays; a longer one is cut at its last separator while longer than 247, with "..."
// at the last cut; without a separator left it keeps 247 characters and "..." when the rest is
// shorter than 247, else it stays whole (the narrow copy then keeps its first 254).
void conformDialog_shorten(std::u16string& text, char16_t separator);
