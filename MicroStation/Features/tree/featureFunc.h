// featureFunc: the callbacks the tree walks run: flag setters and tests, matching, counting and
// numbering, copying, moving, pasting and deleting records (with their prompts), the checks that
// collect missing levels, fonts and custom line styles, features without elements, the merge
// comparison, and the bookkeeping that keeps feature chains valid when features are moved or
// deleted.
//
// A callback receives the visited record and one argument (a value, a pointer to caller data, or
// for the V walks the argument list); it returns 0 to go on and non-zero to stop the walk at that
// record. Callbacks that report a status return 0x8000 for failure, which also stops the walk.
//
// The chain name of a record: the text of its first chain setting (post-place) when that is on
// with mode 2, else of its second (on reset) when that is on with mode 2, else none.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "MicroStation/Features/tree/featureTable.h"

// A value passed as a walk argument.
#define FEATURE_ARG(value) ((void*)(uintptr_t)(value))

// Collected names: a wide heap text with one name per line and their count.
typedef struct FEATURE_NAMELIST {
  WCharP text;
  int count;
} FEATURE_NAMELIST;

// The argument of featureFunc_modifyProcessOneArg.
typedef struct FEATURE_ONEARG {
  FeatureCallback callback;
  void* argument;
} FEATURE_ONEARG;

// Directions of featureFunc_moveFeature.
enum {
  FEATURE_MOVE_Top = 2500,
  FEATURE_MOVE_Up = 2501,
  FEATURE_MOVE_Down = 2502,
  FEATURE_MOVE_Bottom = 2503,
};

// Answers of the chain-delete question.
enum {
  FEATURE_CHAINDELETE_Keep = 0,    // "Don't delete this feature" (also when the box is cancelled)
  FEATURE_CHAINDELETE_Remove = 1,  // delete and remove the chain from its callers
  FEATURE_CHAINDELETE_Abort = 2,   // abort the delete operation
};

extern "C" {

// --- flags (argument: the value) ---------------------------------------------------------------------
int featureFunc_setFlag(QVLIB_SYMBOLOGYFEATURE* record, void* mask);
int featureFunc_clearFlag(QVLIB_SYMBOLOGYFEATURE* record, void* mask);
int featureFunc_toggleFlag(QVLIB_SYMBOLOGYFEATURE* record, void* mask);
int featureFunc_checkFlag(QVLIB_SYMBOLOGYFEATURE* record, void* mask);
int featureFunc_setFolderOpen(QVLIB_SYMBOLOGYFEATURE* record, void* on);
int featureFunc_setFlagged(QVLIB_SYMBOLOGYFEATURE* record, void* on);
int featureFunc_setSelected(QVLIB_SYMBOLOGYFEATURE* record, void* on);
int featureFunc_setSpecialOps(QVLIB_SYMBOLOGYFEATURE* record, void* on);
int featureFunc_setTemporary(QVLIB_SYMBOLOGYFEATURE* record, void* on);
int featureFunc_setNotFound(QVLIB_SYMBOLOGYFEATURE* record, void* on);
int featureFunc_setAllParentFoldersOpen(QVLIB_SYMBOLOGYFEATURE* record, void* on);

// --- matching and counting -----------------------------------------------------------------------
int featureFunc_matchFeature(QVLIB_SYMBOLOGYFEATURE* record, void* other);
int featureFunc_matchFeatureId(QVLIB_SYMBOLOGYFEATURE* record, void* id);  // int*
// (full name, int include table name, int escape dots)
int featureFunc_matchFullName(QVLIB_SYMBOLOGYFEATURE* record, va_list args);
// (full name, int include table name, int escape dots, const QVLIB_ELEMENTSYMBOLOGY*, int use ranges)
int featureFunc_matchFullNameAndSymbology(QVLIB_SYMBOLOGYFEATURE* record, va_list args);
int featureFunc_countId(QVLIB_SYMBOLOGYFEATURE* record, void* counter);  // int*
int featureFunc_addId(QVLIB_SYMBOLOGYFEATURE* record, void* counter);    // int*
// (int* flagged, int* total, unsigned mask)
int featureFunc_countFlagged(QVLIB_SYMBOLOGYFEATURE* record, va_list args);
// True when the record is hidden by user for a user whose privilege word is given (bit 0x2: may
// edit feature tables), unless showHidden is set. A null privilege word means no user.
bool featureFunc_isFeatureHiddenByUser(const QVLIB_SYMBOLOGYFEATURE* record, const uint32_t* privileges,
                                       bool showHidden);
int featureFunc_modifyProcessOneArg(QVLIB_SYMBOLOGYFEATURE* record, void* oneArg);  // FEATURE_ONEARG*
int featureFunc_debugFeature(QVLIB_SYMBOLOGYFEATURE* record, void* unused);

// --- structure -----------------------------------------------------------------------------------
int featureFunc_copyFeature(QVLIB_SYMBOLOGYFEATURE* record, void* destinationTree);
// (destination tree, relative record or null, int mode)
int featureFunc_copyFeatureBetweenTables(QVLIB_SYMBOLOGYFEATURE* record, va_list args);
int featureFunc_copyFeatureOptions(QVLIB_SYMBOLOGYFEATURE* record, void* templateOptions);
int featureFunc_delete(QVLIB_SYMBOLOGYFEATURE* record, void* unused);
int featureFunc_moveFeature(QVLIB_SYMBOLOGYFEATURE* record, void* direction);  // int*
int featureFunc_pasteFeature(QVLIB_SYMBOLOGYFEATURE* record, void* target);   // QVLIB_SYMBOLOGYFEATURE**
// (QVLIB_LINKEDLISTNODE* loaded tables, int value)
int featureFunc_setModifiedTable(QVLIB_SYMBOLOGYFEATURE* record, va_list args);
// (model, double* drawing scale, void* a, void* b, void* c, int byte switch, int i1, int i2, void*
// value, int byte switch, void* last)
int featureFunc_addFeatureToSelectionSet(QVLIB_SYMBOLOGYFEATURE* record, va_list args);

// --- checks and bookkeeping ----------------------------------------------------------------------
int featureFunc_checkLevelName(QVLIB_SYMBOLOGYFEATURE* record, void* list);   // FEATURE_NAMELIST*
int featureFunc_checkFontMapped(QVLIB_SYMBOLOGYFEATURE* record, void* list);  // FEATURE_NAMELIST*
int featureFunc_checkUDLMapped(QVLIB_SYMBOLOGYFEATURE* record, void* list);   // FEATURE_NAMELIST*
int featureFunc_checkNotFound(QVLIB_SYMBOLOGYFEATURE* record, void* unused);
int featureFunc_compareSymbology(QVLIB_SYMBOLOGYFEATURE* record, void* settings);
int featureFunc_mergeComparison(QVLIB_SYMBOLOGYFEATURE* record, void* other);
// (tree, int* for all, int* answer, int* kept, int* removed, WCharP** callers, int* caller count,
// WCharCP deleted full name)
int featureFunc_checkChainedDelete(QVLIB_SYMBOLOGYFEATURE* record, va_list args);
// (WCharP** old paths, WCharP** new paths, QVLIB_SYMBOLOGYFEATURE* target, int* old count, int*
// new count)
int featureFunc_collectMovedPaths(QVLIB_SYMBOLOGYFEATURE* record, va_list args);
// (WCharP* old paths, WCharP* new paths, int old count, int new count, int* for all, WCharP**
// unresolved, int* unresolved count)
int featureFunc_relocateChainedFeature(QVLIB_SYMBOLOGYFEATURE* record, va_list args);
// The end of a chain of mode-2 settings; ends on chains that lead back to a record passed.
QVLIB_SYMBOLOGYFEATURE* featureDraft_findLastChainedFeature(QVLIB_SYMBOLOGYFEATURE* tree,
                                                            QVLIB_SYMBOLOGYFEATURE* record);

// The record's chain name (see above), or null.
const char* featureFunc_getChainName(const QVLIB_SYMBOLOGYFEATURE* record);

}  // extern "C"
