// featureDefaults: default options and automatic names of new features, in their least form so
// far: the defaults clear the options block and keep the feature type; the automatic name keeps a
// name the options already carry and otherwise uses the feature type's name; the defaults of a
// feature record switch on the basic tests and rebuild the script. The default element type of
// a feature type and the element types it accepts are complete. The rules by element type and
// symbology grow here.
#pragma once

#include <cstddef>

#include "MicroStation/Features/qvSymbDialog.h"

extern "C" {

// Clears the options and sets the feature type; the switches choose which tests get values.
int featureDefaults_setDefaultOptions(QVLIB_SYMBOLOGYDIALOG* options, int featureType, bool setValueTests,
                                      bool s2, bool s3, bool s4, bool s5, bool s6);
// The automatic name of the options into out (size bytes); 0, or 0x8000 for null arguments.
int featureDefaults_getNameA(char* out, size_t size, const QVLIB_SYMBOLOGYDIALOG* options);

// The default host element type of a feature type (2 cell header for Cell, Note and Hatch, 4 line
// string for Linear and Any, 6 shape, 17 text, 33 dimension, 19 solid; 0 for the others).
int featureDefaults_getElmTypeFromFeatureType(int featureType);
// Stores the feature type and switches on the host element types it accepts (entries already
// set stay set). 0, also for a null block.
int featureDefaults_setElmTypeMask(QVLIB_SYMBOLOGYDIALOG* options, int featureType, bool shapesAsLinear);

}  // extern "C"

struct QVLIB_SYMBOLOGYFEATURE;

extern "C" {

// Default options of a feature record, least form: the element symbology is kept; resetTests
// switches the basic tests (colour, weight, line style, level) on; rebuildKeyin empties the
// script, sets the custom key-in order to -1, gives unset placement methods their defaults and
// rebuilds the script; setTypeMask switches on the accepted element types; nameElementType
// renames a feature with the automatic-name flag. Returns 0.
int feature_setDefaultOptions(QVLIB_SYMBOLOGYFEATURE* feature, bool setValueTests, bool nameElementType,
                              bool resetTests, bool rebuildKeyin, bool takeActive, bool setTypeMask);

}  // extern "C"
