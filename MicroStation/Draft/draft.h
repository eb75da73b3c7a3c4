// draft: the drafting engine. Every drafting request passes here: given a feature of the loaded
// feature list, it offers the feature as the Conform change of the element Conform stopped on,
// rewrites the active selection set with it, or places new elements by running the feature's
// key-in script through the host, sentence by sentence, followed by the options that have no
// key-in (draftSettings.h).
//
// State: only gSettings.dialog.draft.iActiveCmdType (0 placement, 1 selection change, 4 Conform
// change) and the title it gives the drafting window. Key-ins go to the host's synchronized
// input queue and run after the engine returns, in the order sent.
#pragma once

#include "MicroStation/Features/tree/feature.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/dgn/DgnTypes.h"

extern "C" {

enum {
  DRAFT_CMDTYPE_Place = 0,
  DRAFT_CMDTYPE_SelectionChange = 1,
  DRAFT_CMDTYPE_ConformChange = 4,
  // Input sources of the key-ins the engine sends: normal, and the literal "place text".
  DRAFT_SOURCE_Normal = 418,
  DRAFT_SOURCE_Literal = 400,
};

// Drafts with the feature (may be null: the id then names it). window (may be null) receives the
// title. 0, or 0x8000 for a separator, a refused feature or an unknown one.
int draft_callByFeature(MSDialogP window, QVLIB_SYMBOLOGYFEATURE* list, QVLIB_SYMBOLOGYFEATURE* feature,
                        WCharCP displayName, WCharCP keyinScript, int featureId);
// Makes the feature the active drafting feature (name, key-in and id in the drafting settings) and
// drafts with it: draft_callByFeature's status, or 0x8000 without a feature.
int draft_startWithFeature(QVLIB_SYMBOLOGYFEATURE* tree, QVLIB_SYMBOLOGYFEATURE* feature);
// Runs a key-in script with the size, colour, level and text rewriting of drafting. 0, or 0x8000
// for a null or empty script.
int draft_callFeatureKeyin(WCharCP keyinScript, int featureId);
// 0x8000 while the Conform dialog is closed, else the result of choosing the feature in Conform's
// match list for the element Conform stopped on.
int draft_matchConformFeature(QVLIB_SYMBOLOGYFEATURE const* feature);
// The accept and reset functions of the selection-change command.
void draft_dataFunc(DPoint3d const* point, int view);
void draft_resetFunc(void);
// Depth-first visit of a sibling chain and its children, skipping what the drafting menus hide
// (and features with flag 32): the first feature whose callback returns non-zero, or null. The
// context's fifth 64-bit word is restored after each feature's subtree.
typedef int (*DraftFeatureFunc)(QVLIB_SYMBOLOGYFEATURE* feature, void* context);
QVLIB_SYMBOLOGYFEATURE* draft_modifyFeatureList(QVLIB_SYMBOLOGYFEATURE* feature, DraftFeatureFunc callback,
                                                void* context);

// What the engine needs of Conform, handed over by Conform when the plug-in loads (drafting sits
// below it): whether its dialog is open, the choice of a feature in its match list, and the refill
// of its cell selector's (dialog 49) list after the filter-clear key-in emptied its filter.
typedef struct DraftConformLink {
  MSDialogP (*dialog)(void);
  int (*selectFeatureInMatches)(struct QVLIB_LINKEDLISTNODE* candidates, QVLIB_SYMBOLOGYFEATURE const* feature,
                                QVLIB_ELEMENTSYMBOLOGY const* picked, QVLIB_ELEMENTSYMBOLOGY const* located,
                                bool shapesAsLinear);
  void (*stop)(bool clear);
  int (*fillCellList)(MSDialogP cellSelector);
  // The Conform search with its current options: the id of the next element from *position that
  // matches the feature (its position in *found), 0 when none; lastFoundId and resumeOffset carry
  // the search on.
  uint64_t (*findNextByFeature)(QVLIB_SYMBOLOGYFEATURE* feature, DgnModelRefP model, UInt32* position, UInt32* found,
                                uint64_t* lastFoundId, UInt32* resumeOffset);
} DraftConformLink;
void draft_setConformLink(DraftConformLink const* link);
// The link handed over (every member null until then).
DraftConformLink const* draft_getConformLink(void);

}  // extern "C"
