// toolsServices: what the element tools ask of the areas above them (the Conform tool, the shared
// dialogs and drafting), handed over by those areas when the plug-in loads, so the tools never
// call a dialog, the Conform tool or the drafting engine by name. A member not handed over is
// skipped as each line says.
#pragma once

#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/write/qvSymbWrite.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dialogmgr/DialogMgr.h"

extern "C" {

// The Conform tool's per-component writer of matching components (a complex element's
// descriptor walked in order, option 1 resets it) and its re-validation of a rewritten complex
// element.
typedef int (*ToolsComponentWriter)(MSElementP element, QVLIB_SYMBOLOGYWRITE* context, DgnModelRefP model,
                                    MSElementDescrP descriptor, MSElementDescrH replacement, int option);
typedef int (*ToolsValidateWritten)(MSElementP element, UInt32 filePos);

typedef struct ToolsConformServices {
  ToolsComponentWriter writeComponents;  // null: a complex element's located component alone
  ToolsValidateWritten validateWritten;  // null: nothing re-validated
  void (*stop)(bool clear);              // a running scan's display stopped; null: nothing
  int (*initialise)(WCharCP tableNames); // a fresh start with the loaded tables (null); null: nothing
  // Remembers the dialog as the last active product dialog (null forgets it); null: nothing.
  void (*rememberDialog)(MSDialogP dialog);
  // The dialog that runs Conform's scan, null when none; null: none.
  MSDialogP (*runDialog)(void);
} ToolsConformServices;

typedef struct ToolsDialogServices {
  bool (*featureListBoxOpen)(void);         // the editor's or a drafting list box is open; null: none
  int (*refreshAllFeatureListBoxes)(void);  // null: nothing refreshed
  bool (*editorOpen)(void);                 // the feature table editor is open; null: not open
  // Selects (and scrolls to) the feature's row in the open feature list box: 0 when it is shown.
  int (*selectFeatureRow)(QVLIB_SYMBOLOGYFEATURE* tree, QVLIB_SYMBOLOGYFEATURE* feature);  // null: 32768
  // Shows a focus-help text in the dialog's focus-help item; null: nothing shown.
  int (*displayFocusHelp)(MSDialogP dialog, WCharCP text);
  // Tells the user that no list-box row was chosen (text: what for); null: nothing shown.
  int (*noListBoxRow)(WCharCP text);
  // Flags (FEATURE_FLAG_Selected) the tree's features whose rows are selected in the open feature
  // list box (the editor's, else the first drafting dialog's): false when none is open; null: none.
  bool (*markListBoxSelections)(QVLIB_SYMBOLOGYFEATURE* tree);
} ToolsDialogServices;

typedef struct ToolsDraftingServices {
  // The current drafting dialog, else with fallback the first open one; null: none.
  MSDialogP (*dialog)(bool fallback);
  // Drafts with the tree's feature: the drafting status; null: nothing drafted, 0.
  int (*startWithFeature)(QVLIB_SYMBOLOGYFEATURE* tree, QVLIB_SYMBOLOGYFEATURE* feature);
} ToolsDraftingServices;

// The feature table editor's commit of its edited options into the selected feature (the
// tables' featureTable_commitChange); null: nothing committed.
typedef int (*ToolsCommitChange)(QVLIB_SYMBOLOGYFEATURE* tree);

void toolsServices_setConform(ToolsConformServices const* services);
void toolsServices_setDialogs(ToolsDialogServices const* services);
void toolsServices_setCommit(ToolsCommitChange commit);
void toolsServices_setDrafting(ToolsDraftingServices const* services);
// The services as handed over; members not handed over are null.
ToolsConformServices const* toolsServices_conform(void);
ToolsDialogServices const* toolsServices_dialogs(void);

// The calls with their least forms.
void toolsServices_stopConform(void);
void toolsServices_rememberDialog(MSDialogP dialog);
MSDialogP toolsServices_conformRunDialog(void);
bool toolsServices_featureListBoxOpen(void);
void toolsServices_refreshFeatureListBoxes(void);
bool toolsServices_editorOpen(void);
void toolsServices_noListBoxRow(WCharCP text);
int toolsServices_selectFeatureRow(QVLIB_SYMBOLOGYFEATURE* tree, QVLIB_SYMBOLOGYFEATURE* feature);
void toolsServices_commitChange(QVLIB_SYMBOLOGYFEATURE* tree);
bool toolsServices_markListBoxSelections(QVLIB_SYMBOLOGYFEATURE* tree);
MSDialogP toolsServices_draftingDialog(bool fallback);
int toolsServices_startDrafting(QVLIB_SYMBOLOGYFEATURE* tree, QVLIB_SYMBOLOGYFEATURE* feature);

}  // extern "C"
