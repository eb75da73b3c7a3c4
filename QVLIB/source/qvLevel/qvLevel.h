// qvLevel: levels of design models as the product asks about them.
//
// Owns the single-level lookups (name, id, code and description of a level, whether a name or a
// number is a level of a model or of one of its reference attachments, which model or reference
// holds a level, the level display of a view) and, built on them, the translations between the
// three ways a set of levels is stated: a comma list of level names and wildcard patterns, a
// text of numbers and ranges ("1-5,8", "<ALL>", "<NONE>") and a host bit mask; the level list
// model of the pickers, the check of a level list text and the short summary of a selection.
//
// Relies on the host's level caches, level iterators, reference attachments and list models, and
// on the toolkit's strings (growing strings, tokens, the wildcard matcher). Keeps no state.
//
// Conventions:
//   - the default level is "Default" (any case), level id 64, level code 0;
//   - "lib" asks the model's own lookups to include levels from attached design libraries;
//     "refs" lets a lookup that fails in the model go on into the model's reference attachments
//     (direct and nested, any depth, in the host's order, without library levels) and stop at
//     the first that has the level;
//   - a level-id mask has bit i for level id i + 1; a level-code mask has bit i for code i;
//   - a null model means the active model; 0 is success, 32768 failure, and a missing required
//     pointer gives 32768 without side effects.
#pragma once

#include <cstdarg>
#include <cstddef>

#include "host/dgn/DgnTypes.h"
#include "host/dgn/mdlLevel.h"
#include "host/listmodel/ListModel.h"
#include "host/text/HostTypes.h"
#include "qvString/qvStringMatch.h"

// Room for a level name or description and its terminator.
inline constexpr int QVLEVEL_NAME_SIZE = 512;

// The level found by a code lookup: its code and the host's handle of it.
struct LevelCodeAndHandle {
  LevelCode code;
  LevelHandle handle;
};

// The record of the reference-walk callbacks: the level asked for (by id, or by name when name
// is not null) and, once found, its handle and the model that holds it.
struct QVLEVEL_SEARCH {
  LevelId levelId;
  WCharCP name;
  LevelHandle handle;
  DgnModelRefP modelRef;
};

// Operations of qvLevel_setLevelMask.
enum : int {
  QVLEVEL_MASK_SetAll = 1,
  QVLEVEL_MASK_ClearAll = 2,
  QVLEVEL_MASK_SetBit = 3,
  QVLEVEL_MASK_ClearBit = 4,
  QVLEVEL_MASK_InvertBit = 5,
  QVLEVEL_MASK_TestBit = 6,
  QVLEVEL_MASK_InvertAll = 7,
  QVLEVEL_MASK_TestAny = 8,
};

extern "C" {

// ---- single-level lookups ---------------------------------------------------------------------

// The name of a level id (QVLEVEL_NAME_SIZE characters). Id 64 is "Default" without a lookup.
// Not found: the id as "%d" and 32768.
int qvLevel_getNameFromId(WCharP name, LevelId levelId, DgnModelRefP model, bool lib, bool refs);
// The same as 8-bit text of at most QVLEVEL_NAME_SIZE bytes.
int qvLevel_getNameFromIdA(char* name, LevelId levelId, DgnModelRefP model, bool lib, bool refs);
// The name of a level code; code 0 is "Default". Not found: the code as "%d" and 32768.
int qvLevel_getNameFromLevelCode(WCharP name, LevelCode code, DgnModelRefP model, bool lib, bool refs);
int qvLevel_getNameFromLevelCodeA(char* name, LevelCode code, DgnModelRefP model, bool lib, bool refs);
// The description of a level id (QVLEVEL_NAME_SIZE characters). Not found: the id as "%d" and
// 32768.
int qvLevel_getDescriptionFromId(WCharP description, LevelId levelId, DgnModelRefP model, bool lib, bool refs);
// The id of a level name; 32768 when not found.
int qvLevel_getIdFromName(LevelId* levelId, WCharCP name, DgnModelRefP model, bool lib, bool refs);
// The same, with the model or reference whose levels hold it in *holder (may be null); 32768 for
// an empty name too.
int qvLevel_getIdFromNameExt(LevelId* levelId, WCharCP name, DgnModelRefP model, DgnModelRefP* holder, bool lib,
                             bool refs);
// The id of a level code: the model, then (lib) its library levels, then (refs) its references,
// at last the active model, whose status is the result.
int qvLevel_getIdFromCode(LevelId* levelId, DgnModelRefP model, LevelCode code, bool lib, bool refs);
// The code of a level id, searching library levels and references.
int qvLevel_getCodeFromId(LevelCode* code, DgnModelRefP model, LevelId levelId);
// The code of a level id; record (may be null) receives code and handle. 32768 when not found.
int qvLevel_getCodeFromIdExt(LevelCode* code, DgnModelRefP model, LevelCodeAndHandle* record, LevelId levelId,
                             bool lib, bool refs);
// The code of a level name; a numeric name leaves its number in *code when the level is unknown.
// The default name gives code 0.
int qvLevel_getLevelCodeFromName(LevelCode* code, WCharCP name, DgnModelRefP model, bool lib, bool refs);
// The model or reference that holds a level id; 32768 when none.
int qvLevel_getModelRefFromLevelId(LevelId levelId, DgnModelRefP model, DgnModelRefP* holder, bool refs, bool lib);
// True for the default name (holder: the active model) or a level name of the model with library
// levels (holder: the model); references are not searched. holder may be null.
bool qvLevel_nameExists(WCharCP name, DgnModelRefP model, DgnModelRefP* holder);
bool qvLevel_isValidLevelName(WCharCP name, DgnModelRefP model);
bool qvLevel_isValidLevelCode(LevelCode code, DgnModelRefP model, bool lib, bool refs);
bool qvLevel_isDefaultName(WCharCP name);
// Writes "Default"; 32768 for a null output.
int qvLevel_setDefaultName(WCharP name);
// The view level display (display type 1) of a level in a view (0..7).
bool qvLevel_isLevelDisplayed(DgnModelRefP model, int view, LevelId levelId);
bool qvLevel_isNamedLevelDisplayed(DgnModelRefP model, int view, WCharCP name);
int qvLevel_setLevelDisplayed(DgnModelRefP model, int view, LevelId levelId, bool on);
// The host's level symbology, arguments passed as they are.
int qvLevel_getSymbology(UInt32* colour, Int32* style, UInt32* weight, UInt32* overrideColour, Int32* overrideStyle,
                         UInt32* overrideWeight, BoolInt* overridesOn, DgnModelRefP model, LevelId levelId);
// Reference-walk callbacks: the va_list holds a QVLEVEL_SEARCH*. The level (by id, or by name)
// is looked up in the model's levels without library levels; found, the record gets the handle
// and the model and the result is 1 (stop the walk), else 0.
int qvLevel_findLevelIdInModel(DgnModelRefP model, va_list args);
int qvLevel_findLevelNameInModel(DgnModelRefP model, va_list args);

// ---- masks ------------------------------------------------------------------------------------

// Operations QVLEVEL_MASK_* on a mask; bit operations grow the mask to the bit first. 0; the
// tests give 32768 for a clear bit (no bit); 32768 for a null mask; unknown operations 0.
int qvLevel_setLevelMask(int bit, BitMaskP mask, int operation);
// A new mask sized to the highest level id (code) of the model (and, with includeRefs, of its
// references) plus one, every bit set or clear. The caller frees it (qvLevel_destroyLevelMask).
BitMaskP qvLevel_createLevelIDMask(DgnModelRefP model, bool allSet, bool unused, bool includeRefs);
BitMaskP qvLevel_createLevelCodeMask(DgnModelRefP model, bool allSet, bool unused, bool includeRefs);
int qvLevel_destroyLevelMask(BitMaskP* mask);

// ---- range texts ------------------------------------------------------------------------------
// Growing texts (qvStringDynamic): *out is set to null first; the caller frees the result with
// qvStringDynamic_free.

// The set bits as a range text, each bit number plus offset ("1-3,6"); 32768 and a null text for
// a mask without a set bit.
int qvLevel_buildRangeStringFromMask(WCharP* out, BitMaskCP mask, int offset);
// Sets the bits of the text's numbers and ranges minus offset (the mask is cleared first);
// "<ALL>" and "<NONE>" set and clear every bit.
int qvLevel_buildMaskFromRangeString(WCharCP text, BitMaskP mask, int offset);
// The range text of an id mask (offset 1) or a code mask (offset 0); "<ALL>" when allNone is set
// and every level of the model is in the mask; cut at "," to maxLength when that is not 0.
int qvLevel_buildLevelIDRangeString(WCharP* out, DgnModelRefP model, BitMaskCP mask, bool allNone, int maxLength);
int qvLevel_buildLevelCodeRangeString(WCharP* out, DgnModelRefP model, BitMaskCP mask, bool allNone, int maxLength,
                                      bool unused, bool includeRefs);
// The names of the levels of the set bits, joined with ","; unknown levels as numbers when asked.
int qvLevel_buildNamesFromIDMask(WCharP* out, BitMaskCP mask, DgnModelRefP model, bool numbersForUnknown);
int qvLevel_buildNamesFromCodeMask(WCharP* out, BitMaskCP mask, DgnModelRefP model, bool numbersForUnknown);
// Fills a mask from a level list text of names, wildcard patterns and numbers.
int qvLevel_buildIDMaskFromNames(WCharCP text, BitMaskP mask, DgnModelRefP model, QVSTRING_WILDCARD_Level level);
int qvLevel_buildCodeMaskFromNames(WCharCP text, BitMaskP mask, DgnModelRefP model, QVSTRING_WILDCARD_Level level);
// Sets the bits of the levels whose names match a pattern (or of the one named level).
int qvLevel_setLevelIdsFromWildcardName(BitMaskP mask, WCharCP name, DgnModelRefP model, bool lib, bool refs,
                                        QVSTRING_WILDCARD_Level level);
int qvLevel_setLevelCodesFromWildcardName(BitMaskP mask, WCharCP name, DgnModelRefP model, bool lib, bool refs,
                                          QVSTRING_WILDCARD_Level level);
// Converts a list of numbers and ranges from codes to ids (toIds) or ids to codes, appended to
// *out in compressed ascending form; numbers without a level are left out. 0 when out is given.
int qvLevel_convertCodeToIDString(WCharP* out, WCharCP text, DgnModelRefP model, QVSTRING_WILDCARD_Level unused,
                                  bool toIds);

// ---- level list, checks and summaries ---------------------------------------------------------

// A new list model of the levels of the model (and its references), one row per distinct name;
// columns: 1 name; 2 name, description; 3 name, code, description; 4 those and a used marker.
// *rowCount (may be null) receives the number of rows. The caller destroys the model.
ListModelP qvLevel_createLevelList(DgnModelRefP model, int columns, bool lib, bool includeRefs, bool markUsed,
                                   int* rowCount);
// Counts the level codes, ids and names a level list text names in the model; every count output
// may be null (those given are zeroed first). maximum 0: no limit on the entries examined.
int qvLevel_checkLevelListString(WCharCP text, DgnModelRefP model, int* codeCount, int* idCount, int* nameCount,
                                 bool lib, bool refs, int* examined, int maximum);
// The short text of a level selection (8-bit): "<ALL>", "<NONE>", the text itself, or "%d of %d
// selected levels"; at most size - 1 bytes.
int qvLevel_getUserSummaryString(char* out, const char* text, size_t size, int selected, int total);

}  // extern "C"
