// featureDefaults: feature types against host element types, the host element types a feature
// of each type accepts, the default options a feature gets when it is created, defined from an
// element, read from a default name or compared with the active settings; the default name of a
// feature written from its symbology and read back into a feature, and the symbology chosen in a
// by-ranges dialog.
//
// Units: the options' text width, height and line spacing are master units; the host's active
// text width, height and line spacing are UORs (host/params). Every conversion between the two
// multiplies or divides by the active model's UORs per master unit, in the defaults and in both
// directions of the active settings (featureSettings.h), so a feature set active and read back
// is the same feature.
#pragma once

#include <cstddef>
#include <cstdint>

#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/symbology/qvSymbDialog.h"
#include "host/text/HostTypes.h"

// The default name is built in a work buffer of this many characters; stored names hold 254.
#define FEATUREDEFAULTS_NAME_WORK 1023
#define FEATUREDEFAULTS_NAME_MAX 254

// The symbology a by-ranges dialog offers (the by-ranges records of the Conform and Drafting
// settings): sizes in UORs at the scale the dialog shows.
typedef struct FEATURE_BYRANGES {
  char cLevelNameA[512];
  int32_t iColour;
  int32_t iWeight;
  char cLineStyleNameA[64];
  double dTextWidth;
  double dTextHeight;
  double dCellScale[3];
  char cDimStyleNameA[128];
  char cTextStyleNameA[512];
  char cTextFontNameA[256];
  int32_t iShowActualSize;
  double dCurrentScale;
} FEATURE_BYRANGES;

extern "C" {

// ---- types ----
// The host element type a feature of the type places by default (0 for none).
int featureDefaults_getElmTypeFromFeatureType(int featureType);
// The feature type of a host element type; closed tells whether a B-spline curve is closed.
int featureDefaults_getFeatureTypeFromElmType(int elmType, bool closed, bool shapesAsLinear);
// Stores the feature type and switches on the host element types a feature of the type accepts
// (entries already on stay on). 0, also for a null block.
int featureDefaults_setElmTypeMask(QVLIB_SYMBOLOGYDIALOG* options, int featureType, bool shapesAsLinear);

// ---- defaults ----
// Fills the feature's options with the defaults of its type (see the flags' callers in
// featureDefaults.cpp). Always 0.
int feature_setDefaultOptions(QVLIB_SYMBOLOGYFEATURE* feature, bool setValueTests, bool nameElementType,
                              bool resetTests, bool rebuildKeyin, bool takeActive, bool setTypeMask);

// ---- default names ----
// The default name of a new feature into out (FEATUREDEFAULTS_NAME_WORK + 1 characters): "New
// Group" for a group, else the name built from the options, cut to 254 characters at a blank.
// 32768 for a null feature or buffer (the buffer unchanged).
int featureDefaults_getName(QVLIB_SYMBOLOGYFEATURE* feature, WCharP out, bool full);
// The same as 8-bit text of the current locale into out (at least 255 bytes).
int featureDefaults_getNameA(QVLIB_SYMBOLOGYFEATURE* feature, char* out, bool full);
// The default name of an options block into out (maxLength + 1 characters, maxLength at most
// 1023): application, type, colon and the words of the tested properties; full adds the words
// kept for full names. 0, or 32768 for a null block or buffer.
int featureSym_getDefaultName(QVLIB_SYMBOLOGYDIALOG* options, WCharP out, bool full, int maxLength);
// Fills a feature from a default-name text (8-bit): with clear the record is zeroed first
// (type Linear with setType); setType takes the type and application from the type part.
// 0 when the text has a colon or a test was switched on; 32768 otherwise, for a null record
// or an empty text (nothing changed then).
int featureDefaults_getByName(QVLIB_SYMBOLOGYFEATURE* feature, const char* text, bool clear, bool setType);
// Copies a by-ranges record into an element symbology record, sizes to master units at the
// active drawing scale. Always 0; null arguments do nothing.
int featureSym_getSymbologyByRanges(QVLIB_ELEMENTSYMBOLOGY* symbology, const FEATURE_BYRANGES* byRanges);

}  // extern "C"
