// mdlLevelList: the host's symbology list models for pickers (colours, fills, line styles,
// weights) and their synchronisation with a level's by-level symbology.
//
// Every row has one cell per column; column 0 holds the symbology value as a long (UInt32
// values stored as their 32-bit pattern) and the row's display text. A ByLevel row, when the
// list has one, carries the level it was resolved through: info field 0 the level's value of
// that kind, info field 1 1 when resolved (0 without a level). The level's fill follows its
// colour: host levels have no fill symbology of their own.
#pragma once

#include "host/dgn/DgnTypes.h"
#include "host/listmodel/ListModel.h"

// Options of the list builders.
enum : UInt32 {
  LEVELLIST_OPT_ByLevel = 0x2,       // a "ByLevel" row first
  LEVELLIST_OPT_ByCell = 0x4,        // a "ByCell" row after it
  LEVELLIST_OPT_Standard = 0x10,     // line styles: the standard styles 0-7
  LEVELLIST_OPT_Named = 0x20,        // line styles: the file's named styles
  LEVELLIST_OPT_Extended = 0x1000,   // colours: accepted (the host keeps no list of used true colours)
};

// The values the ByLevel and ByCell rows stand for, and the fill list's "None" row.
inline constexpr UInt32 LEVELLIST_COLOR_ByLevel = 0xFFFFFFFFu;   // -1; weights the same
inline constexpr UInt32 LEVELLIST_COLOR_ByCell = 0xFFFFFFFEu;    // -2
inline constexpr Int32 LEVELLIST_STYLE_ByLevel = 2147483647;
inline constexpr Int32 LEVELLIST_STYLE_ByCell = 2147483646;
inline constexpr UInt32 LEVELLIST_FILL_None = 0xFFFFFF00u;       // the host's invalid colour
inline constexpr int LEVELLIST_WEIGHT_Max = 31;

extern "C" {

// New list models of columns columns (at least 1), resolved through level (0: none) in the
// model's file; null for a missing model or no memory. Colours: the option rows, then the
// indexes 0-255 ("%d"); fills: "None", the option rows, then the indexes; weights: the option
// rows, then 0-31; styles: the option rows, the standard styles 0-7 ("%d") with
// LEVELLIST_OPT_Standard, the named styles of the file by name with LEVELLIST_OPT_Named.
ListModelP mdlLevelList_createColorListModel(DgnModelRefP model, LevelId level, UInt32 options, int columns);
ListModelP mdlLevelList_createFillListModel(DgnModelRefP model, LevelId level, UInt32 options, int columns);
ListModelP mdlLevelList_createStyleListModel(DgnModelRefP model, LevelId level, UInt32 options, int columns);
ListModelP mdlLevelList_createWeightListModel(DgnModelRefP model, LevelId level, UInt32 options, int columns);

// Brings the ByLevel row of a list model of that kind in line with the level (0 or an invalid
// level: not resolved). 0; DGN_ERROR for a null list or a list without a ByLevel row.
int mdlLevelList_synchronizeColorListModel(ListModelP list, DgnModelRefP model, LevelId level);
int mdlLevelList_synchronizeFillListModel(ListModelP list, DgnModelRefP model, LevelId level);
int mdlLevelList_synchronizeStyleListModel(ListModelP list, DgnModelRefP model, LevelId level);
int mdlLevelList_synchronizeWeightListModel(ListModelP list, DgnModelRefP model, LevelId level);

}  // extern "C"
