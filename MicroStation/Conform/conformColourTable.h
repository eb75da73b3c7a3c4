// conformColourTable: whether the active design file's colour table is one of the allowed tables
// (_QUORVEX_COLOURTABLES), and the attach of an allowed table with the choice of keeping the
// element colour indexes or remapping every element of every model to the closest entry of the
// new table. Entry 255 is never compared or remapped; every comparison covers entries 0 to 254
// (from 1 in a sheet model), the entries the remap changes.
#pragma once

#include "host/dgn/DgnTypes.h"
#include "host/text/HostTypes.h"

enum : int {
  COLOURTABLE_Entries = 256,
  COLOURTABLE_KeepIndexes = 0,
  COLOURTABLE_Remap = 1,
  COLOURTABLE_Ask = 2,
};

extern "C" {

// The check with its fix. 0 when the table is right (the caller's flag set), 32768 when the check
// does not apply (flag set), the user cancelled, or a table was attached (the caller checks again).
int conformKeyin_checkColourTable(bool* tableOk);
// Attaches the table file with the remap choice of _QUORVEX_PROMPT_COLOURTABLE_REMAP. The counts
// (each may be null): colours that differ, elements remapped, models processed. 0 on success.
int conformKeyin_attachColourTable(WCharCP tableName, RgbColorDef const* oldTable, bool* tableOk, int* differing,
                                   int* remapped, int* models);
// The result message into text (size characters). 0.
int conformKeyin_describeColourTableChange(WCharP text, int size, int differing, int remapped, int models);
// Compares entries 0 (1 in a sheet model) to count - 2; *differing (may be null) receives how many
// differ (1 at most with stopAtFirst), *score (may be null) the mean RGB likeness. True when none
// differs.
bool conformKeyin_compareColourTables(RgbColorDef const* tableA, RgbColorDef const* tableB, int count, int* differing,
                                      double* score, bool stopAtFirst);
// The likeness (0-100) of a colour-table file to the active table; 0 when it cannot be read.
double conformKeyin_scoreColourTableFile(WCharCP fileName);
// The closest entry (0-254) of table to rgb: the least sum of absolute differences, the first
// of equals.
int conformKeyin_closestColourIndex(RgbColorDef const* table, RgbColorDef rgb);
// Remaps every model of the active file from oldTable to newTable; the active file's model is
// active again afterwards. 0, or the first model's error (the models done keep their colours).
int conformKeyin_remapColours(RgbColorDef const* newTable, RgbColorDef const* oldTable, int* changedEntries,
                              int* remapped, int* models);
int conformKeyin_remapModelColours(DgnModelRefP model, UInt8 const* indexMap, int* remapped);
// Maps the colour and fill colour of every component; true when anything changed.
bool conformKeyin_remapElementColours(MSElementDescrP descr, UInt8 const* indexMap);
// The mapped index of an element colour (true colours and by-level/by-cell values stay).
UInt32 conformKeyin_remapSymbologyColour(UInt32 colour, UInt8 const* indexMap);

bool conformKeyin_isSwitchingModel(void);
void conformKeyin_setSwitchingModel(bool on);

}  // extern "C"
