// conformFunc: the rows of the Conform dialog's match list (candidate rows with their score
// texts, fix rows of the global checks from ';' lists with string and colour-table scores) and
// the per-cell routines that count, select or delete the cells conform_processCells finds.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "MicroStation/Conform/flatList.h"
#include "host/listmodel/ListModel.h"

// Context of the string-list row routines (qvStringAsList_processMembers members; the walk's
// one variable argument is a pointer to the context).
typedef struct CONFORMFUNC_ROWS {
  uint32_t const* scores;  // one per member, or null
  ListModelP listModel;
  WCharCP filter;          // may be empty or null
  WCharCP format;          // conformFunc_copyFormattedStringToListModel only: one %s
} CONFORMFUNC_ROWS;

// Context of conformFunc_scoreStringMember.
typedef struct CONFORMFUNC_SCORE {
  WCharCP text;
  uint32_t* scores;
  bool stringScore;
} CONFORMFUNC_SCORE;

// Score methods of gSettings.dialog.conform.display.iScoreMethod.
enum { CONFORM_SCORE_Weight = 0, CONFORM_SCORE_Percent = 1, CONFORM_SCORE_Advanced = 2 };

// Text colours of candidate rows: host menu colours (host/listmodel/ListModel.h).
enum { CONFORMFUNC_COLOUR_Temporary = 4, CONFORMFUNC_COLOUR_Hidden = 5 };

extern "C" {

// Counts into counter (may be null) and adds the element at the position to the selection set
// (select) or deletes it with undo; nothing for position 0.
void conformFunc_actOnElementAt(UInt32 filePos, DgnModelRefP model, bool select, int32_t* counter);
// The score text of a candidate's score by method (out: at least 16 characters).
// The score a candidate row shows, as a number (the order of the sorted match list).
double conformFunc_scoreValue(QVLIB_MATCHSCORE const* score, int method);
void conformFunc_formatScore(WCharP out, int outChars, QVLIB_MATCHSCORE const* score, int method);
// The text colour of a candidate row by the feature's flags: hidden (64 or 512) menu colour 5,
// temporary (32 or 2048) menu colour 4, else LISTCELL_COLOR_Default.
int conformFunc_candidateTextColour(uint32_t flags);
// Adds the row of one candidate (QVLIST_PROCESS_FUNC shape, context the list model): the
// feature's name with its id in info field 0, its text colour, the selected-text colour 5 and
// the feature-type icon, and the score text. 0 when skipped or added, -1 when the row cannot be
// added.
int conformFunc_copyMatchesToListModel(void* entry, void* listModel);
int conformFunc_copyOneStringToListModel(ListModelP listModel, WCharCP text, WCharCP scoreText, int32_t const* info);
int conformFunc_copyStringToListModel(WCharCP list, WCharCP member, int index, va_list args);
int conformFunc_copyFormattedStringToListModel(WCharCP list, WCharCP member, int index, va_list args);
int conformFunc_copyRefFileToListModel(WCharCP list, WCharCP member, int index, va_list args);
int conformFunc_scoreStringMember(WCharCP list, WCharCP member, int index, va_list args);
int conformFunc_getStringMatchScores(WCharCP list, WCharCP text, WChar separator, uint32_t* scores, bool flag);
int conformFunc_getColourTableMatchScores(WCharCP list, uint8_t const* colourTable, WChar separator,
                                          uint32_t* scores);
// Per-cell routines of conform_processCells (ScanMatchingFunc shape, conformFind.h): args hold
// the flag (int; for the counter the ALLOW_ONE switch of the check), the caller's data (void*)
// and the counter (int32_t*). 0 goes on, 0x8000 stops.
int conformFunc_checkCellCountIsOne(QVLIB_SYMBOLOGYFEATURE* feature, MSElementDescrP element, uint64_t elementId,
                                    DgnModelRefP model, int ignored, va_list args);
int conformFunc_selectFirstElm(QVLIB_SYMBOLOGYFEATURE* feature, MSElementDescrP element, uint64_t elementId,
                               DgnModelRefP model, int ignored, va_list args);
int conformFunc_selectNextElm(QVLIB_SYMBOLOGYFEATURE* feature, MSElementDescrP element, uint64_t elementId,
                              DgnModelRefP model, int ignored, va_list args);
int conformFunc_deleteFirstElm(QVLIB_SYMBOLOGYFEATURE* feature, MSElementDescrP element, uint64_t elementId,
                               DgnModelRefP model, int ignored, va_list args);
int conformFunc_deleteNextElm(QVLIB_SYMBOLOGYFEATURE* feature, MSElementDescrP element, uint64_t elementId,
                              DgnModelRefP model, int ignored, va_list args);

}  // extern "C"
