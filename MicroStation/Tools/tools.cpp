// tools: the error tolerance of a model (least form).
#include "MicroStation/Tools/tools.h"

extern "C" {

double tools_getErrorScale(DgnModelRefP) { return 0.0; }

}  // extern "C"
