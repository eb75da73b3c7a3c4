// mdlLevel and mdlLevelTable: the level functions over a model's level cache (the level table
// of the model's design file; see DgnLevels.h). A null model reference means the active model.
#pragma once

#include "host/dgn/DgnTypes.h"

struct LevelIterator;
typedef LevelIterator* LevelIteratorP;

extern "C" {

// Creates a level; levelCode -1 takes the next free code. DGN_BAD_NAME (empty or longer than
// 511 characters), DGN_DUPLICATE_NAME, DGN_LEVEL_CODE_IN_USE or DGN_READ_ONLY on failure.
int mdlLevel_create(DgnModelRefP modelRef, WCharCP name, LevelId* levelIdOut, Int64 levelCode);
int mdlLevel_delete(DgnModelRefP modelRef, LevelId levelId);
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

}  // extern "C"
