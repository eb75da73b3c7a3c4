// draftCmd: the drafting key-ins: draft by name, chained drafting (the chain state that the
// host's element-written and input-monitor events act on), text points and the tool-setting bits
// at the last element, predefined-text placement, text by Text feature, the two-point line, the
// bilingual placement and its edit key-ins.
//
// Chain state: the waiting flags, the first feature and the added-element check are the run-time
// settings the frame's event handlers read (gSettings.runtime: bChainWait for waiting for the next
// append, bMonitorRestart for the next input-monitor event, iChainFirstFeatureID, bCheckOnWrite,
// bClearCheckAfterAttributes); DRAFT_CHAIN_STATE holds the rest. Both are cleared together
// (draftChain_clear) when a drafting menu opens and when a feature is drafted from a menu.
#pragma once

#include <cstdint>

#include "MicroStation/Features/tree/feature.h"
#include "host/dgn/DgnTypes.h"
#include "host/input/CommandState.h"

extern "C" {

typedef struct DRAFT_CHAIN_STATE {
  uint32_t nextFeatureId;     // feature to draft next
  uint32_t lastAddedElement;  // file position of the last element added in the active model
  uint32_t lastAddedLinear;   // the last added element whose feature type is linear
  DgnModelRefP trackedModel;  // model of those elements
} DRAFT_CHAIN_STATE;

DRAFT_CHAIN_STATE* draftChain_get(void);
// Everything from the first feature to the tracked model cleared.
void draftChain_clear(void);
// The change-tracking event's report of an element added to the model (feature type 1 linear).
void draftChain_noteAdded(UInt32 filePos, int featureType, DgnModelRefP model);

// What opening the drafting menu needs of the log-in and of the drafting menus, which sit above
// this area; they hand it over when the plug-in loads. Members not handed over count as failing
// (a log-in that cannot be made, a menu that cannot open).
typedef struct DraftMenuLink {
  bool (*loggedIn)(void);
  bool (*logIn)(void);              // the log-in dialog; false when cancelled
  bool (*settleChanges)(void);      // pending feature-table changes exported or discarded; false on cancel
  bool (*checkFeatureTables)(void); // the other windows closed, the feature tables checked and opened
  int (*open)(QVLIB_SYMBOLOGYFEATURE* tree);  // 0 when the menu opened
  void (*closeAll)(void);
  void (*redock)(void);
} DraftMenuLink;
void draftCmd_setMenuLink(DraftMenuLink const* link);

// Adds the drafting key-ins whose first word is a host key-in's ("place bilingualtext"), which
// the plug-in's command table cannot hold beside the host's words. Called at load.
void draftCmd_addHostKeyins(void);

// Builds the named cell at the origin in the active model, rotated to the view and the active
// angle. 0; 0x8000 for a missing output or a cell that cannot be built (posted unless quiet).
int draftCmd_buildCellAtPoint(MSElementDescrH out, WCharCP cellName, DPoint3d const* origin, void const* unused,
                              int view, bool quiet);

// A text placement calls this when it ends (null: restart the command).
typedef void (*DraftPrimitiveReturnFunc)(void);
DraftPrimitiveReturnFunc draftCmd_getPrimitiveReturnFuncP(void);
void draftCmd_setPrimitiveReturnFuncP(DraftPrimitiveReturnFunc function);

// Starts placing a predefined text; null functions and message numbers 0 take the defaults
// (text drafting's data point, reset and dynamics; command name 22, prompt 107).
int draftCmd_placePredefinedText(WCharCP text, StateFunc_DataPoint accept, StateFunc_Reset reset,
                                 StateFunc_Dynamics dynamics, StateFunc_Cleanup cleanup,
                                 DraftPrimitiveReturnFunc returnFunc, int commandName, int prompt, bool showDialog);
// Placing text with a Text feature: its list of texts ('`' separated, read at its wildcard
// level), the modal text entry when the feature prompts for the text (its text-string match
// switch), its case mode. 0 when the text was entered or is the list's only one; the entry's
// status when cancelled (nothing placed); 0x8000 when the text dialog is shown for the text.
int draftCmd_placeTextByFeature(QVLIB_SYMBOLOGYFEATURE const* feature);
// The shared dialogs' modal text entry (dialog_getTextModal), handed over at load; without it a
// feature that prompts for its text gets the text dialog instead.
typedef int (*DraftTextEntry)(WCharP out, WCharCP templates, WCharCP label, WCharCP initial, WCharCP extra,
                              WCharCP title, int wildcardLevel, bool check, WCharCP skip, WCharCP trim, WCharCP drop,
                              WCharCP separators, WCharCP quotes, bool caseSensitive, MSElementDescrP element,
                              DgnModelRefP model);
void draftCmd_setTextEntry(DraftTextEntry entry);

// The predefined placement's functions.
void draftText_predefinedDataPoint(DPoint3d const* point, int view);
void draftText_predefinedReset(void);

}  // extern "C"
