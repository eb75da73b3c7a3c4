// tools: batch processing and element tools, as far as other subsystems use them so far: the
// error tolerance of a model. The tools grow here.
#pragma once

#include "host/dgn/DgnTypes.h"

extern "C" {

// The error tolerance of the model: the error scale when one is set (least form: none is set
// yet, so 0).
double tools_getErrorScale(DgnModelRefP model);

}  // extern "C"
