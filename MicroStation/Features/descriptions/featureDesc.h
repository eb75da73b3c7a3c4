// featureDesc: a feature's text descriptions and the reader that rebuilds options from one.
//
// The full description names every switched-on test of a feature's options block as a labelled
// item ("Level: 'Walls'", "Colour: 3", ...). Conform, the find and set tools and the suggestion
// review show it; the report tables store it and the report viewer reads it back with
// featureText_getFeatureByFullDescription, so the labels and value forms (featureDescTexts.h)
// bind both sides. The short symbology description is one comma-separated line for the batch
// prompts. Both read only the options block and change nothing.
//
// Status results are 0 for success and 32768 for failure.
#pragma once

#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/symbology/qvSymbDialog.h"
#include "host/text/HostTypes.h"

// Room of the short description's buffer (characters, terminator included).
#define FEATURETEXT_SHORT_SIZE 512

// Headings of the full description.
enum {
  FEATURETEXT_HEADING_None = 0,
  FEATURETEXT_HEADING_ElementType = 1,
  FEATURETEXT_HEADING_FeatureType = 2,
};

extern "C" {

// Appends the full description of options to the caller's growing text *text (qvStringDynamic;
// freed by the caller with qvStringDynamic_free). lineSeparator goes between items ("\n", "; "
// or ";"); a separator beginning with a line break makes sub-items "; "-separated, otherwise ", ".
// lineWidth (0 none) adds a line break after a short leading cell text. brief leaves out the
// detail items; groupLines puts groups on lines of their own; heading is FEATURETEXT_HEADING_*;
// actualSize and beforeScaling choose the words and direction of the scaled values; showRanges
// adds the range texts. 0 when *text exists afterwards; 32768 for a null text address or options,
// or when there is still no text.
int featureText_getFullDescription(WCharP* text, QVLIB_SYMBOLOGYDIALOG const* options, WCharCP lineSeparator,
                                   int lineWidth, bool brief, bool groupLines, int heading, bool actualSize,
                                   bool beforeScaling, bool showRanges);
// The short symbology description of the feature into out (FEATURETEXT_SHORT_SIZE characters).
// 32768 for a null buffer or feature (out untouched).
int featureText_getSymbologyDescription(WCharP out, QVLIB_SYMBOLOGYFEATURE const* feature, bool withElementType,
                                        bool withFeatureType);

// Reads a full description into options: every item it knows switches on its test with its
// value; items it cannot read are skipped. separator: the item separator (its first 9
// characters; the reports' "; " is read with ";"). setCellType lets cell items make the feature a
// Cell feature; clearFirst zeroes the whole block first. unused is passed as 1 by callers.
// 0; 32768 for null options (nothing read). A null text reads as empty.
int featureText_getFeatureByFullDescription(QVLIB_SYMBOLOGYDIALOG* options, WCharCP text, WCharCP separator,
                                            int unused, bool setCellType, bool clearFirst);
// Reads one terminator-symbol text ("Default", "Symbol 'c' font: n", "Cell 'name'"). 0 when
// read; 32768 for another text or a missing argument (the kind may already be set then).
int featureText_getTerminatorSymbolFromText(QVLIB_DIMSYMBOL* symbol, WCharCP text);

}  // extern "C"
