// mdlLineStyle: the named line styles of a design file (its line-style table): numbers 0-7 are
// the standard styles, named styles are numbered above them.
#pragma once

#include "host/dgn/DgnTypes.h"

// What the name query reports of a style: its number and its name as the file spells it.
struct LineStyleNameInfo {
  Int32 number;
  WChar name[64];
};

// Flags of mdlLineStyle_nameQuery.
enum : int {
  LINESTYLE_QUERY_Standard = 0x1,   // also answer the names "0"-"7" of the standard styles
};

extern "C" {

// The name of the style numbered number in the model's file (the active model for null), cut
// to maxChars - 1 characters. 0; DGN_ERROR for a null buffer, a size below 1 or a number with
// no name.
int mdlLineStyle_nameFromNumber(WCharP name, int maxChars, Int32 number, DgnModelRefP modelRef);
// The number of the style of that name (case ignored); -1 when none. search is accepted and
// unused (the host has no line-style libraries).
Int32 mdlLineStyle_numberFromName(WCharCP name, DgnModelRefP modelRef, BoolInt search);

// Whether name (case ignored) names a style of the model's file (the active model for null), or
// with LINESTYLE_QUERY_Standard a standard style "0"-"7"; info (may be null) gets its number and
// name. 0; DGN_ERROR for a null name, no file or no such style.
int mdlLineStyle_nameQuery(LineStyleNameInfo* info, WCharCP name, DgnModelRefP modelRef, int flags);

// The number in destination's file of the style numbered sourceNumber in source's file (elements
// copied between files): standard styles (0-7), ByLevel, ByCell, numbers the source does not name
// and styles of one file keep their number; a named style takes the destination's number of that
// name (case ignored) and is added to the destination's table under the next free number above 7
// when it has none. 0; DGN_ERROR for a null output or model, DGN_READ_ONLY when the style would
// have to be added to a read-only file.
int mdlLineStyle_copy(Int32* number, Int32 sourceNumber, DgnModelRefP source, DgnModelRefP destination);

}  // extern "C"
