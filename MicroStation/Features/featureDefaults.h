// featureDefaults: default options and automatic names of new features, in their least form so
// far: the defaults clear the options block and keep the feature type; the automatic name keeps a
// name the options already carry and otherwise uses the feature type's name. The rules by
// element type and symbology grow here.
#pragma once

#include <cstddef>

#include "MicroStation/Features/qvSymbDialog.h"

extern "C" {

// Clears the options and sets the feature type; the switches choose which tests get values.
int featureDefaults_setDefaultOptions(QVLIB_SYMBOLOGYDIALOG* options, int featureType, bool setValueTests,
                                      bool s2, bool s3, bool s4, bool s5, bool s6);
// The automatic name of the options into out (size bytes); 0, or 0x8000 for null arguments.
int featureDefaults_getNameA(char* out, size_t size, const QVLIB_SYMBOLOGYDIALOG* options);

}  // extern "C"
