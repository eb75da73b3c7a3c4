// mdlPattern: associative hatches and patterns of closed elements and associative regions.
//
// The host keeps an element's pattern as a linkage with id LINKAGEID_Pattern (one per pattern,
// in order; index 0 is the first): u32 modifiers, f64 primary spacing, f64 primary angle
// (radians), f64 secondary spacing, f64 secondary angle (radians), f64 scale, i32 line style,
// u32 weight, u32 colour, u16 cell-name length, u16 layout, the UTF-16 cell name; with layout 1
// the name is followed by u64 pattern cell id, i32 minimum line, i32 maximum line, i16 hole
// style. Layout 0 (patterns stored before those fields existed, and patterns whose four are all
// 0, which are stored as before) reads them as 0. The
// modifier bits say which values the pattern carries; host/docs/element-layout.md section 6.
#pragma once

#include "host/dgn/MSElement.h"

enum : UInt16 {
  LINKAGEID_Pattern = 0x0044,
};

// Modifier bits of PatternParams::modifiers.
enum : UInt32 {
  PATTERNPARAMS_Space1 = 0x0001,
  PATTERNPARAMS_Angle1 = 0x0002,
  PATTERNPARAMS_Space2 = 0x0004,
  PATTERNPARAMS_Angle2 = 0x0008,
  PATTERNPARAMS_Scale = 0x0010,
  PATTERNPARAMS_Cell = 0x0020,
  PATTERNPARAMS_Style = 0x0080,
  PATTERNPARAMS_Weight = 0x0100,
  PATTERNPARAMS_Color = 0x0200,
};

enum : int {
  PATTERN_MAX_CELLNAME = 512,
};

extern "C" {

typedef struct PatternParams {
  UInt32 modifiers;
  double primarySpacing;    // UORs
  double primaryAngle;      // radians
  double secondarySpacing;  // UORs
  double secondaryAngle;    // radians
  double scale;
  Int32 style;
  UInt32 weight;
  UInt32 colour;
  WChar cellName[PATTERN_MAX_CELLNAME];
  UInt64 cellId;   // element id of the pattern cell's definition; 0: the cell is named
  Int32 minLine;   // the lines of a multi-line the pattern lies between
  Int32 maxLine;
  Int16 holeStyle; // how holes are patterned (0 normal, 1 parity)
} PatternParams;

// Appends the pattern to the element. DGN_ERROR for null arguments or a cell name longer than
// PATTERN_MAX_CELLNAME - 1 units; the element's own status when the linkage does not fit.
int mdlPattern_addAssociative(MSElementP el, PatternParams const* params);
// The index-th pattern of the element. DGN_ERROR for null arguments, a missing pattern or one
// whose linkage is too short for its fields.
int mdlPattern_extractAssociative(PatternParams* params, int index, MSElementCP el);

}  // extern "C"
