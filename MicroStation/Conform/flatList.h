// flatList: the candidates of a located element. The loaded feature tree becomes a flat list
// (a toolkit list of small QVLIB_FLATFEATURE entries that refer to the tree's features) of the
// features of a compatible type, in the reverse of the tree's walk order; each entry is scored
// against the located element's symbology with the standard (agree/disagree) or the advanced
// (full comparison) score. conform_showMatches fills the Conform dialog's match list from it.
//
// An entry borrows its feature's options block (and its parent's) from the tree, so it always
// shows the feature as it is now. When the tree frees a record a live list borrows from, the
// entry takes its own copy of the block first, so a list never refers to freed memory.
#pragma once

#include <cstdint>
#include <memory>

#include "MicroStation/Features/match/comSymbScore.h"
#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Common/qvSymb.h"
#include "qvList/qvList.h"

typedef struct QVLIB_FLATFEATURE {
  QVLIB_SYMBOLOGYDIALOG const* options;  // borrowed: the feature's options block
  int32_t flags;                         // a copy of the feature's flag word
  QVLIB_MATCHSCORE score;                // filled by the scorers
  int32_t featureId;                     // the feature's id in the tree
  QVLIB_SYMBOLOGYDIALOG* parentOptions;  // borrowed: the parent feature's options, or null
} QVLIB_FLATFEATURE;

// The context of flatListFunc_countMatches.
typedef struct FLATLIST_COUNT {
  uint32_t flagMask;
  int32_t featureType;
  int32_t count;
} FLATLIST_COUNT;

extern "C" {

// The candidates of a feature type (-1: every type), newest first; null when the list cannot
// be made.
QVLIB_LINKEDLISTNODE* flatList_createList(QVLIB_SYMBOLOGYFEATURE* featureTree, int featureType);
// The tree-walk visitor behind flatList_createList; context is a FLATLIST_INSERT (flatList.cpp).
int flatList_insertFeature(QVLIB_SYMBOLOGYFEATURE* feature, void* context);
void flatList_destroyList(QVLIB_LINKEDLISTNODE** list);
QVLIB_FLATFEATURE* flatList_getMemberById(QVLIB_LINKEDLISTNODE* list, int featureId);
bool flatListFunc_matchId(QVLIB_FLATFEATURE const* entry, int featureId);
int flatListFunc_countMatches(void* entry, void* context);
// The scorers, one entry at a time (QVLIST_PROCESS_FUNC shape: context is the element's
// QVLIB_ELEMENTSYMBOLOGY). 0.
int flatListFunc_getMatchScore(void* entry, void* symbology);
int flatListFunc_getAdvancedMatchScore(void* entry, void* symbology);
// Scores every entry of the list with the score method of the Conform display settings.
int flatList_scoreAll(QVLIB_LINKEDLISTNODE* list, QVLIB_ELEMENTSYMBOLOGY const* symbology);
void flatListFunc_getOrSetScale(uint8_t* useScale, uint8_t* flag, double* scale, bool set);
void flatList_sortLinear(void);
// The located element's candidates (gSettings.conform.candidateList). A stop only notes what
// its list is made of (the tree, the element's feature type and a copy of its symbology); the
// list is built and scored with the settings of that moment when something first asks for it
// here, or before the tree's structure changes or one of its records is freed, so that it holds
// what it would have held had it been made at the stop. Every reader goes through this call.
QVLIB_LINKEDLISTNODE* flatList_candidates(void);
// A stop's candidates, to be made when they are first asked for; the list before goes.
void flatList_deferCandidates(QVLIB_SYMBOLOGYFEATURE* featureTree, int featureType,
                              QVLIB_ELEMENTSYMBOLOGY const* symbology);
// The candidates become LIST (null: none); the list before and any deferred one go.
void flatList_replaceCandidates(QVLIB_LINKEDLISTNODE* list);
// Rebuilds the Conform dialog's match list from the candidates (or the rows of the pending
// global check); 0 when the dialog is not open.
int conform_showMatches(void);

}  // extern "C"

// The located symbology the last stop noted with its candidates (flatList_deferCandidates),
// shared with a reader that keeps the stop's record beside its list; null before the first stop
// and after a stop without one. The record does not change while it is shared.
std::shared_ptr<QVLIB_ELEMENTSYMBOLOGY const> flatList_deferredSymbology();
