// featureKeyin: a feature's options block as its key-in script.
#pragma once

#include "MicroStation/Features/qvSymbDialog.h"

extern "C" {

// The key-in script of the options into script (8192 bytes). 0, or 32768 for null arguments.
int featureKeyin_getKeyinFromDialog(QVLIB_SYMBOLOGYDIALOG* options, char* script);

}  // extern "C"
