// mdlColor: the colours of a design file. An element colour is either an index 0-255 into the
// file's colour table of 256 RGB triples or a true colour 0x01RRGGBB (bit 24 marks it, the low
// 24 bits hold red, green and blue); 0xFFFFFFFF (by level) and 0xFFFFFFFE (by cell) are resolved
// by the element's context, not here. The table is part of the file (DgnFileTables::colors) and
// is saved with it; attaching a table replaces all 256 entries and names the table.
#pragma once

#include "host/dgn/DgnTypes.h"

enum : UInt32 {
  MDLCOLOR_TRUE_COLOR_FLAG = 0x01000000u,   // bit 24: the low 24 bits are 0xRRGGBB
  MDLCOLOR_TABLE_SIZE = 256,
};

extern "C" {

// The RGB of an element colour in the model's design file (the active model for null).
// DGN_ERROR for a null output, a colour that is neither an index nor a true colour (by level, by
// cell, 256-0xFFFFFF and the values above 0x01FFFFFF); DGN_NO_ACTIVE_MODEL without a model.
int mdlColor_rgbColorFromRawColor(RgbColorDef* rgb, UInt32 rawColor, DgnModelRefP modelRef);
// The element colour of an RGB: the first table index holding exactly that RGB, else the true
// colour. DGN_ERROR for a null argument; DGN_NO_ACTIVE_MODEL without a model.
int mdlColor_rawColorFromRGBColor(UInt32* rawColor, RgbColorDef const* rgb, DgnModelRefP modelRef);
// Replaces the colour table of the active design file with table (256 entries) and gives it the
// name (may be null: no name). DGN_ERROR for a null table, DGN_NO_ACTIVE_MODEL without a file,
// DGN_READ_ONLY for a read-only file (nothing changes then).
int mdlColor_attachColorTable(RgbColorDef const* table, WCharCP name);
// Copies the colour table of the model's design file (the active model for null) into table
// (256 entries). DGN_ERROR for a null table, DGN_NO_ACTIVE_MODEL without a model.
int mdlColor_getColorTable(RgbColorDef* table, DgnModelRefP modelRef);

}  // extern "C"
