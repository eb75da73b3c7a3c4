// ActiveParams: the session's active parameters, the settings new elements and placements take
// (colour, level, text size, active cell, ...), addressed by value type and number.
//
// The numbers are the host's parameter identifiers; the enumerations name the ones the system
// uses, and any other number of the range is a valid parameter of its type too (it reads as its
// default until set). Lengths are in UORs of the active model. The parameters belong to the
// session: dgnHost_resetSession puts every one back to its default.
#pragma once

#include "host/dgn/DgnTypes.h"
#include "host/text/HostStrings.h"

enum : int {
  ACTIVEPARAM_MAX = 1023,   // highest parameter number of each type
};

enum ActiveStringParams : int {
  ACTIVEPARAM_CELLNAME = 15,           // the active cell
  ACTIVEPARAM_LINETERMINATORNAME = 18,
  ACTIVEPARAM_POINTCELLNAME = 25,
  ACTIVEPARAM_PATTERNCELLNAME = 30,
  ACTIVEPARAM_LINESTYLENAME = 44,
  ACTIVEPARAM_CELLLIBRARYNAME = 66,    // the file name of the attached cell library
  ACTIVEPARAM_TEXTSTYLENAME = 73,      // the active text style ("" for none)
};

enum ActiveDoubleParams : int {
  ACTIVEPARAM_ANGLE = 6,               // radians
  ACTIVEPARAM_TEXTHEIGHT = 10,         // UORs
  ACTIVEPARAM_TEXTWIDTH = 11,          // UORs
  ACTIVEPARAM_LINESPACING = 17,        // UORs
  ACTIVEPARAM_PATTERNSCALE = 29,
  ACTIVEPARAM_TERMINATORSCALE = 39,
  ACTIVEPARAM_PATTERNSPACING1 = 50,    // UORs: hatch spacing, the first direction of a cross hatch
  ACTIVEPARAM_PATTERNSPACING2 = 51,    // UORs: the second direction of a cross hatch
  ACTIVEPARAM_PATTERNANGLE1 = 52,      // radians: hatch and area-pattern angle, first cross-hatch angle
  ACTIVEPARAM_PATTERNANGLE2 = 53,      // radians: the second cross-hatch angle
  ACTIVEPARAM_TEXTSLANT = 61,          // degrees
};

enum ActiveInt32Params : int {
  ACTIVEPARAM_LINESTYLE = 3,           // 0-7 standard, others custom
  ACTIVEPARAM_TEXTJUST = 13,
  ACTIVEPARAM_NODEJUST = 14,
};

enum ActiveUInt32Params : int {
  ACTIVEPARAM_COLOR = 1,
  ACTIVEPARAM_LINEWEIGHT = 4,
  ACTIVEPARAM_LEVEL = 5,               // level id
  ACTIVEPARAM_FONT = 7,                // font number of the active design file's font map
  ACTIVEPARAM_CLASS = 33,
  ACTIVEPARAM_FILLMODE = 37,
  ACTIVEPARAM_HATCHFLAGS = 54,         // HATCHFLAG_* bits of new hatches and patterns
  // Control-block words of the host kept as parameters: the tool-settings word of placement
  // tools (TOOLWORD_* bits), the number the next text node takes and its companion word.
  ACTIVEPARAM_TOOLSETTINGSWORD = 900,
  ACTIVEPARAM_TEXTNODENUMBER = 901,
  ACTIVEPARAM_TEXTNODECOMPANION = 902,
};

// The four option bits of ACTIVEPARAM_HATCHFLAGS (0x1, 0x2, 0x4, 0x8) that hatch and pattern
// placements read; the other bits are kept as set.
enum : UInt32 {
  HATCHFLAG_OPTIONS = 0xF,
  HATCHFLAG_SYMBOLOGYFROMELEMENT = 0x200,  // patterns take the element's symbology, not the active one
};

// Bits of ACTIVEPARAM_TOOLSETTINGSWORD: the angle flip of placement tools and its mode field, and
// the end-cell switch with its mode field.
enum : UInt32 {
  TOOLWORD_ANGLEFLIP = 0x400,
  TOOLWORD_ANGLEMODE = 0x3800,
  TOOLWORD_ENDCELLS = 0x2,
  TOOLWORD_ENDCELLMODE = 0x1c000,
};

enum ActiveDPoint3dParams : int {
  ACTIVEPARAM_PATTERNDELTA = 28,       // UORs: the area-pattern row and column spacing
  ACTIVEPARAM_SCALE = 38,              // the active scale in x, y and z
};

enum ActiveLineStyleParams : int {
  ACTIVEPARAM_LINESTYLEPARAMS = 1,
};

// Modifier bits of LineStyleParams::modifiers.
enum : UInt32 {
  STYLEMOD_SCALE = 0x01,
  STYLEMOD_DSCALE = 0x02,
  STYLEMOD_GSCALE = 0x04,
  STYLEMOD_SWIDTH = 0x08,
  STYLEMOD_EWIDTH = 0x10,
  STYLEMOD_DISTPHASE = 0x20,
  STYLEMOD_FRACTPHASE = 0x40,
};

// The parameters of a custom line style as elements carry them.
struct LineStyleParams {
  UInt32 modifiers = 0;
  double scale = 1.0;
  double dashScale = 1.0;
  double gapScale = 1.0;
  double startWidth = 0.0;
  double endWidth = 0.0;
  double distPhase = 0.0;
  double fractPhase = 0.0;
};

// Every function returns DGN_SUCCESS, or DGN_ERROR for a number outside 0..ACTIVEPARAM_MAX
// (a get then leaves the output unchanged). A string set of null stores "".
struct DGNHOST_EXPORT ActiveParams {
  static int GetValue(WString& out, ActiveStringParams which);
  static int GetValue(double& out, ActiveDoubleParams which);
  static int GetValue(Int32& out, ActiveInt32Params which);
  static int GetValue(UInt32& out, ActiveUInt32Params which);
  static int GetValue(DPoint3d& out, ActiveDPoint3dParams which);
  static int GetValue(LineStyleParams& out, ActiveLineStyleParams which);

  static int SetValue(WCharCP value, ActiveStringParams which);
  static int SetValue(double value, ActiveDoubleParams which);
  static int SetValue(Int32 value, ActiveInt32Params which);
  static int SetValue(UInt32 value, ActiveUInt32Params which);
  static int SetValue(DPoint3d const& value, ActiveDPoint3dParams which);
  static int SetValue(LineStyleParams const& value, ActiveLineStyleParams which);

  // Every parameter back to its default (part of dgnHost_resetSession); empties the record.
  static void Reset();

  // The record of the sets made since the last reset, in order: which parameter of which kind
  // (ACTIVEPARAM_KIND_*, host/events) was set, refused sets excluded. For tests and traces.
  struct SetEntry {
    int kind;
    int which;
  };
  static int GetSetCount();
  static bool GetSet(int index, SetEntry& out);
  static void ClearSetRecord();
};
