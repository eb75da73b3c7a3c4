// conformGlobal: the file-wide checks that run before a Conform scan looks at single elements:
// model and file names against their conventions, the colour table, signature and title-block
// cells, an attached border sheet, the scan-border shapes and elements outside the borders. The
// first rule that fails stops the scan with its text; the ten flags of gSettings.conform
// (bScanStarted ... bOutsideElementsDone) record which rules are done.
#pragma once

#include <cstdarg>

#include "MicroStation/Common/mainSettings.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/listmodel/ListModel.h"

struct QVX_Clip_Array_Struct;

// The rules, in the order they run (the flag of rule n is gSettings.conform's n-th rule byte).
enum ConformGlobalRule {
  CONFORM_RULE_ModelName = 0,
  CONFORM_RULE_FileName,
  CONFORM_RULE_ColourTable,
  CONFORM_RULE_SignatureCell,
  CONFORM_RULE_TitleBlock,
  CONFORM_RULE_BorderSheet,
  CONFORM_RULE_ScanBorderShapes,
  CONFORM_RULE_OutsideElements,
  CONFORM_RULE_Count,
};

extern "C" {

// 0 when every rule holds, 32768 when one failed (its text is in the dialog's message text).
int conform_checkGlobalSettings(DICTIONARY_SETTINGS* settings);
void conform_setGlobalSettings(DICTIONARY_SETTINGS* settings, int value);
void conform_clearGlobalSettings(DICTIONARY_SETTINGS* settings);
void conform_ignoreGlobalSettings(DICTIONARY_SETTINGS* settings);
// The first rule not done, CONFORM_RULE_Count when all are done.
int conform_getPendingGlobalRule(DICTIONARY_SETTINGS const* settings);
// The count of signature (or title-block) cells in the model through the cell lists; -1 when
// the rule does not apply.
int conform_countRuleCells(int rule, DgnModelRefP model);
// The first library of the ';' list that is found along MS_CELL (".CEL"), attaches and holds a
// cell matching pattern at the wildcard level: its path into library (QVCELL_PATH_SIZE) and the
// cell's name into cell (QVCELL_NAME_SIZE); either may be null. 0 when found, else 32768.
int conform_findRuleCellLibrary(WCharCP pattern, WCharCP libraries, int level, WCharP library, WCharP cell);

// Fills borders from the configured scan-border shapes (searched in the configured border sheets
// when the settings ask for that); true when at least one border was found.
bool conform_findScanBorders(DICTIONARY_SETTINGS const* settings, QVX_Clip_Array_Struct* borders);

// Callbacks of scan_processAllElements (see scanDriver.h).
// args: int* inside, int* outside, bool report, void* reportContext, void* reportTable.
int conform_tallyInsideElements(MSElementDescrH element, UInt32 filePos, ElementId elementId, DgnModelRefP model,
                                bool inside, UInt32 headerFilePos, va_list args);
// args: int* counter.
int conform_selectOutsideElements(MSElementDescrH element, UInt32 filePos, ElementId elementId, DgnModelRefP model,
                                  bool inside, UInt32 headerFilePos, va_list args);
int conform_deleteOutsideElements(MSElementDescrH element, UInt32 filePos, ElementId elementId, DgnModelRefP model,
                                  bool inside, UInt32 headerFilePos, va_list args);

// Adds the rows of the pending rule to the match list. 0.
int conform_addGlobalCheckRows(ListModelP listModel);

}  // extern "C"
