// mdlLevel and mdlLevelTable: the level functions over a model's level cache (the level table
// of the model's design file; see DgnLevels.h). A null model reference means the active model.
#pragma once

#include "host/dgn/DgnTypes.h"

struct LevelIterator;
typedef LevelIterator* LevelIteratorP;
class LevelCache;
typedef LevelCache* LevelCacheP;
struct LevelDefinition;
// A level of a level cache; valid until that level table next changes.
typedef LevelDefinition const* LevelHandle;

// Iterate types of mdlLevelIterator_setIterateType.
enum : int {
  LEVEL_ITERATE_TYPE_AllLevels = 1,    // every level of the table in id order (the start type)
  LEVEL_ITERATE_TYPE_UsedLevels = 2,   // only levels that elements of the model use
};
// Display types of the view level display.
enum : int {
  LEVEL_DISPLAY_TYPE_Normal = 0,   // the level's own display flag
  LEVEL_DISPLAY_TYPE_View = 1,     // the view's level display (the level's flag unless the view overrides it)
};

extern "C" {

// Creates a level; levelCode -1 takes the next free code. DGN_BAD_NAME (empty or longer than
// 511 characters), DGN_DUPLICATE_NAME, DGN_LEVEL_CODE_IN_USE or DGN_READ_ONLY on failure.
int mdlLevel_create(DgnModelRefP modelRef, WCharCP name, LevelId* levelIdOut, Int64 levelCode);
int mdlLevel_delete(DgnModelRefP modelRef, LevelId levelId);
// The level of destination's file that stands for the level sourceId of source's file (elements
// and levels copied between files): the same id within one file; else the destination's level of
// that name, or a copy of the source's definition made in the destination (name, description,
// by-level and override symbology with its line styles, flags but the library flag; the source's
// code when the destination has it free, else the next code), announced as a created level.
// DGN_LEVEL_NOT_FOUND when the source has no such level, DGN_READ_ONLY for a read-only
// destination that lacks it, DGN_ERROR for a null output or model.
int mdlLevel_copy(LevelId* levelIdOut, DgnModelRefP destination, DgnModelRefP source, LevelId sourceId);
BoolInt mdlLevel_isValid(DgnModelRefP modelRef, LevelId levelId);
int mdlLevel_getName(WCharP nameOut, int maxChars, DgnModelRefP modelRef, LevelId levelId);
int mdlLevel_setName(DgnModelRefP modelRef, LevelId levelId, WCharCP name);
int mdlLevel_getDescription(WCharP out, int maxChars, DgnModelRefP modelRef, LevelId levelId);
int mdlLevel_setDescription(DgnModelRefP modelRef, LevelId levelId, WCharCP description);
int mdlLevel_getIdFromName(LevelId* levelIdOut, DgnModelRefP modelRef, WCharCP name);
int mdlLevel_getIdFromCode(LevelId* levelIdOut, DgnModelRefP modelRef, LevelCode code);
int mdlLevel_getCode(LevelCode* codeOut, DgnModelRefP modelRef, LevelId levelId);
int mdlLevel_getUniqueID(UInt64* uniqueIdOut, DgnModelRefP modelRef, LevelId levelId);
// By-level and override symbology; every output may be null.
int mdlLevel_getSymbology(UInt32* colour, Int32* style, UInt32* weight, UInt32* overrideColour,
                          Int32* overrideStyle, UInt32* overrideWeight, BoolInt* overridesOn,
                          DgnModelRefP modelRef, LevelId levelId);
int mdlLevel_setSymbology(DgnModelRefP modelRef, LevelId levelId, UInt32 const* colour, Int32 const* style,
                          UInt32 const* weight);
BoolInt mdlLevel_isDisplayed(DgnModelRefP modelRef, LevelId levelId);
int mdlLevel_setDisplay(DgnModelRefP modelRef, LevelId levelId, BoolInt displayed);
BoolInt mdlLevel_isFromLibrary(DgnModelRefP modelRef, LevelId levelId);
// The name of the default level ("Default").
WCharCP mdlLevel_getDefaultName(void);

int mdlLevelTable_getHighestLevelId(LevelId* levelIdOut, DgnModelRefP modelRef);
int mdlLevelTable_getHighestLevelCode(LevelCode* codeOut, DgnModelRefP modelRef);
// Marks the level table changed so that it is written with the file.
int mdlLevelTable_rewrite(DgnModelRefP modelRef);
// The display mask of a model's levels (bit i = level id i + 1), sized to the highest id.
int mdlLevelTable_getDisplayMask(BitMaskP* mask, DgnModelRefP modelRef);
// The text of a level status code.
int mdlLevelError_getMessage(WCharP out, int maxChars, int status);

// Levels of a model in id order; getFirst/getNext give 0 at the end. Library levels are left
// out unless asked for.
LevelIteratorP mdlLevelIterator_create(DgnModelRefP modelRef);
void mdlLevelIterator_setIncludeLibraryLevels(LevelIteratorP iterator, BoolInt include);
LevelId mdlLevelIterator_getFirst(LevelIteratorP iterator);
LevelId mdlLevelIterator_getNext(LevelIteratorP iterator);
void mdlLevelIterator_free(LevelIteratorP* iterator);
// LEVEL_ITERATE_TYPE_*; DGN_ERROR for an unknown type (the iterator keeps its type).
int mdlLevelIterator_setIterateType(LevelIteratorP iterator, int iterateType);

// ---- level caches and handles ----
// The level cache of a model reference (its design file's level table; the active model for
// null) and of a design file; null without one. A reference attachment's cache is that of the
// attached file (null when the file could not be loaded).
LevelCacheP mdlModelRef_getLevelCache(DgnModelRefP modelRef);
LevelCacheP mdlDgnFile_getLevelCache(DgnFileP file);
// The design file whose level table the cache is.
DgnFileP mdlLevelCache_getDgnFile(LevelCacheP cache);
// Lookups; library levels (from attached design libraries) only with includeLibrary. Null when
// the cache has no such level. Names compare without case.
LevelHandle mdlLevelCache_getLevelByName(LevelCacheP cache, WCharCP name, BoolInt includeLibrary);
LevelHandle mdlLevelCache_getLevelById(LevelCacheP cache, LevelId levelId, BoolInt includeLibrary);
LevelHandle mdlLevelCache_getLevelByCode(LevelCacheP cache, LevelCode code, BoolInt includeLibrary);
// The highest level id and code that an element of any model of the cache's file uses (0 when
// none does).
LevelId mdlLevelCache_getHighestUsedLevelId(LevelCacheP cache);
LevelCode mdlLevelCache_getHighestUsedLevelCode(LevelCacheP cache);
// Fields of a level handle; 0, null or false for a null handle.
LevelId mdlLevelHandle_getId(LevelHandle level);
LevelCode mdlLevelHandle_getCode(LevelHandle level);
WCharCP mdlLevelHandle_getName(LevelHandle level);
WCharCP mdlLevelHandle_getDescription(LevelHandle level);
BoolInt mdlLevelHandle_isFromLibrary(LevelHandle level);

// True when a live (not deleted) element of the model is on the level.
BoolInt mdlLevel_isUsedInModel(DgnModelRefP modelRef, LevelId levelId);

// ---- view level display ----
// Whether the level is displayed in the view (0..7) for the model: the level's display flag,
// overridden per view and model by mdlView_setLevelDisplay when displayType is
// LEVEL_DISPLAY_TYPE_View. False for an unknown level or view.
BoolInt mdlView_getLevelDisplay(DgnModelRefP modelRef, int view, LevelId levelId, int displayType);
// Sets the view's display of the level for the model; DGN_ERROR for a bad view,
// DGN_LEVEL_NOT_FOUND for an unknown level.
int mdlView_setLevelDisplay(DgnModelRefP modelRef, int view, LevelId levelId, BoolInt on);
// Tests: forgets every view override.
void dgnHost_resetViewLevelDisplay(void);

}  // extern "C"
