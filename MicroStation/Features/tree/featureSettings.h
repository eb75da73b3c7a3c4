// featureSettings: a feature's options as the host's active settings and back, and the test
// whether the active settings conform to a feature.
//
// Host parameters (host/params) keep lengths in UORs; a feature keeps text width, height, line
// spacing and the other lengths in master units. Setting multiplies by the active model's UORs
// per master unit (and by the drawing scale when asked), reading divides by them, so a feature
// set active and read back is the same feature.
#pragma once

#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/symbology/qvSymbDialog.h"
#include "host/dgn/DgnTypes.h"
#include "host/text/HostTypes.h"

extern "C" {

// Writes the tested properties of the options into the host's active settings; with useScale
// the sizes are multiplied by scale. The status of the last parameter, text or cell-library call
// (0 when none was made), or 32768 for a null block.
int featureSettings_setActive(QVLIB_SYMBOLOGYDIALOG* options, bool useScale, double scale);
// Makes a line-style text the active line style: a custom style by name, any other by number.
// The status of the host's set; 32768 for null.
int featureSettings_setActiveLineStyle(const char* style);
// Reads the host's active settings into the feature; withSymbology also reads level, colour,
// weight and line style (from the active dimension style for elmType 33). The status of the
// fill-colour read; 0 for a group (unchanged); 32768 for a null record.
int feature_getActiveSettings(QVLIB_SYMBOLOGYFEATURE* feature, bool withSymbology, int elmType);
// Whether the active settings (completed with the element's type when one is given) pass every
// test of the feature they can express. mismatchFlags (may be null) is zeroed and filled.
bool feature_matchActiveSettings(QVLIB_SYMBOLOGYFEATURE* feature, MSElementDescrP element, UInt32 filePos,
                                 DgnModelRefP model, bool withAttributes, QVLIB_MISMATCHFLAGS* mismatchFlags,
                                 WCharP* mismatchList);

}  // extern "C"
