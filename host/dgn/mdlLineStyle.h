// mdlLineStyle: the named line styles of a design file (its line-style table): numbers 0-7 are
// the standard styles, named styles are numbered above them.
#pragma once

#include "host/dgn/DgnTypes.h"

extern "C" {

// The name of the style numbered number in the model's file (the active model for null), cut
// to maxChars - 1 characters. 0; DGN_ERROR for a null buffer, a size below 1 or a number with
// no name.
int mdlLineStyle_nameFromNumber(WCharP name, int maxChars, Int32 number, DgnModelRefP modelRef);
// The number of the style of that name (case ignored); -1 when none. search is accepted and
// unused (the host has no line-style libraries).
Int32 mdlLineStyle_numberFromName(WCharCP name, DgnModelRefP modelRef, BoolInt search);

}  // extern "C"
