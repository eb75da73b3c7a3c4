// conformHooks: the hooks of the Conform dialog (30) other than the pictures and the scan-option
// items: the dialog (size, destroy), the scale and filter items (with the filter history), the
// match list, the sash and the preview tab pages; stopping and clearing the display of the
// located element; choosing the feature of a picked element in the match list.
#pragma once

#include "MicroStation/Conform/conformDialogLink.h"
#include "MicroStation/Features/tree/feature.h"
#include "qvList/qvList.h"
#include "host/dialogmgr/DialogMgr.h"

enum : int {
  CONFORMHOOK_Dialog = 0xa045,
  CONFORMHOOK_ScaleAndFilter = 0xa124,
  CONFORMHOOK_MatchList = 0xa034,
  CONFORMHOOK_Sash = 0xa08c,
  CONFORMHOOK_TabPageList = 0xa127,
  CONFORMHOOK_Scan = 0xa043,
  CONFORMHOOK_PreviewDialog = 0xa085,
  CONFORMHOOK_Pictures = 0xa086,
  CONFORMHOOK_ByRangesGeneral = 0xa064,
  CONFORMHOOK_ByRangesCombo = 0xa065,
  CONFORMHOOK_CellItems = 0xa04f,
  CONFORMHOOK_CellPreview = 0xa050,
  CONFORMHOOK_ItemCreateFlags = 0xa137,
  CONFORMHOOK_CriteriaDialog = 0xa125,
  CONFORMHOOK_CriteriaTabs = 0xa126,
  CONFORMDLG_ScaleRefreshItem = 55203,
  CONFORMDLG_DialogAttributes = 0x10048,
  // Feature flags of the features a closed match list drops: transient and temporary ones.
  CONFORM_TemporaryFeatureFlags = FEATURE_FLAG_Flagged | FEATURE_FLAG_Temporary,
};

// The add-feature record the Add command fills (narrow texts).
typedef struct CONFORM_ADDFEATURE {
  char featureName[256];
  char featureDescription[256];
  char targetGroup[768];
  char modelName[256];
  char fullName[256];  // the user's full name
  char login[256];
} CONFORM_ADDFEATURE;

extern "C" {

void conform_clearDisplay(void);

// Files a suggested feature in the suggestions table under the groups of the user, the model and
// the target group (each found or created by its dotted path). 0, or 32768 for a missing record,
// tree or feature, or when an addition fails (the groups made so far stay).
int conformAdd_fileSuggestedFeature(CONFORM_ADDFEATURE const* record, void* reserved1, void* reserved2,
                                    QVLIB_SYMBOLOGYFEATURE* tree, QVLIB_SYMBOLOGYFEATURE const* feature);

int conformMatch_selectMatchingFeature(QVLIB_SYMBOLOGYFEATURE* tree, QVLIB_LINKEDLISTNODE* candidates, UInt32 filePos,
                                       DgnModelRefP model);
int conformDialog_selectFeatureInMatches(QVLIB_LINKEDLISTNODE* candidates, QVLIB_SYMBOLOGYFEATURE const* feature,
                                         QVLIB_ELEMENTSYMBOLOGY const* picked, QVLIB_ELEMENTSYMBOLOGY const* located,
                                         bool shapesAsLinear);

// The string-filter history file of the current login into path (1024 characters). 0, or the
// cache folder's error.
int conformHooks_historyPath(WCharP path);

// The messages every Conform tool window answers alike: its attributes on create, the
// last-activated tool dialog, the refusal of actions other than the window's close, and a resize
// raised to the least size in dialog units, laid out and remembered in pixels. True when handled.
bool conformHooks_toolWindowMessage(DialogMessage* dmP, int minWidthUnits, int minHeightUnits,
                                    int (*layout)(MSDialogP, int, int), int32_t* lastWidth, int32_t* lastHeight);

void conformHooks_dialog(DialogMessage* dmP);
void conformHooks_scaleAndFilter(DialogItemMessage* dimP);
void conformHooks_matchList(DialogItemMessage* dimP);
void conformHooks_sash(DialogItemMessage* dimP);
void conformHooks_tabPageList(DialogItemMessage* dimP);

}  // extern "C"
