// mdlColorBook: the host's named colours. A colour descriptor of a name holds the name's RGB and
// the element colour that stands for it in a model: the first index of the model's colour table
// holding exactly that RGB, or -1 when no table entry does (the caller then uses a true colour).
// The book is built in and fixed; names compare without case.
#pragma once

#include "host/dgn/DgnTypes.h"
#include "host/text/HostTypes.h"

extern "C" {

// The descriptor of a colour name in the model (the active model for null). DGN_ERROR for a
// null argument or an unknown name; DGN_NO_ACTIVE_MODEL without a model (rgb is still set).
int mdlColorBook_getByName(Int32* elementColor, RgbColorDef* rgb, WCharCP name, DgnModelRefP modelRef);

}  // extern "C"
