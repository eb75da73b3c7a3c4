// qvTextStyle: the active text style by name, style ids by name, adding styles to the active
// design file.
#pragma once

#include "host/dgn/MSElement.h"
#include "host/textstyle/TextStyle.h"

extern "C" {

// Finds the named style (at most 511 characters; design libraries searched when asked) in the
// model's file, adds it to the active design file under that name and makes it the active text
// style with the override flags (optional). The status of the lookup or of the activation.
int qvTextStyle_setActiveByName(WCharCP name, TextStyleOverrides const* overrides, DgnModelRefP model,
                                bool searchLibraries);
// No active text style; 0.
int qvTextStyle_setActiveNone(void);
// The id of the named style in the model's file (libraries searched when asked); 0 when absent.
UInt32 qvTextStyle_getIdByName(WCharCP name, DgnModelRefP model, bool searchLibraries);
// When name and secondName are equal: adds the style to the active design file under the name
// and returns its id; else 0.
UInt32 qvTextStyle_addtoMaster(void* unused, DgnTextStyle const* style, WCharCP name, MSElementDescrP descr,
                               WCharCP secondName);

}  // extern "C"
