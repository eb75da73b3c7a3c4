// mdlTag: the tag-set definitions of a design file, by name.
#pragma once

#include "host/dgn/DgnTypes.h"
#include "host/stringlist/StringList.h"

extern "C" {

// A new string list (no info fields) of the tag-set names of the model's file (the active
// model for null) in definition order, in *names; *count (may be null) their number. 0;
// DGN_ERROR for a null output or a model without a file.
int mdlTag_getSetNames(StringListP* names, int* count, DgnModelRefP modelRef);

}  // extern "C"
