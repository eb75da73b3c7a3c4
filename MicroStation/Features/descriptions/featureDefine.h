// featureDefine: the six conversions between a feature record, its options block, an element
// symbology record and a key-in script, with which Conform, Drafting, reports and tools make a
// feature out of an element or a key-in text. Status: 0, or 32768 for a missing argument.
#pragma once

#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/symbology/qvSymbDialog.h"
#include "host/text/HostTypes.h"

extern "C" {

// Copies the record's options block.
int featureDefine_dialogFromFeature(QVLIB_SYMBOLOGYDIALOG* options, QVLIB_SYMBOLOGYFEATURE const* feature);
// Clears the whole record (links, flags, ids) and copies the options into it.
int featureDefine_featureFromDialog(QVLIB_SYMBOLOGYFEATURE* feature, QVLIB_SYMBOLOGYDIALOG const* options);
// Clears the record; with a symbology: the automatic-name flag, the feature type of the
// symbology, the symbology itself, the type's default options (which rebuild the script) and
// the automatic name.
int featureDefine_featureFromSymbology(QVLIB_SYMBOLOGYFEATURE* feature, QVLIB_ELEMENTSYMBOLOGY const* symbology);
// As featureDefine_featureFromSymbology; without withScript the key-in script and the placement
// methods it sets are left empty (the rest of the record is the same), for a feature that is only
// compared, named or described (a report's tally entries and rows).
int featureDefine_featureFromSymbologyExt(QVLIB_SYMBOLOGYFEATURE* feature, QVLIB_ELEMENTSYMBOLOGY const* symbology,
                                          bool withScript);
// featureDefine_featureFromSymbologyExt without the script into a record kept for builds: one
// zero-filled, or last built by this function (never by a scripted build) and changed since, if
// at all, outside its key-in script and placement key-ins. Those, empty still, are not cleared
// again; the record ends as the Ext build leaves it. 32768 for a missing record or symbology
// (nothing changed).
int featureDefine_rebuildFromSymbology(QVLIB_SYMBOLOGYFEATURE* kept, QVLIB_ELEMENTSYMBOLOGY const* symbology);
// featureDefine_rebuildFromSymbology without the default name (the name stays empty), for a
// caller that names the feature only when it must; the kept record as there.
int featureDefine_rebuildUnnamedFromSymbology(QVLIB_SYMBOLOGYFEATURE* kept, QVLIB_ELEMENTSYMBOLOGY const* symbology);
// The options block of featureDefine_featureFromSymbology; nothing written for a missing argument.
int featureDefine_dialogFromSymbology(QVLIB_SYMBOLOGYDIALOG* options, QVLIB_ELEMENTSYMBOLOGY const* symbology);
// 32768 for a missing block or script or an empty script (nothing changed). Otherwise clears the
// options but for their type, sets the type and its default element type and reads the script.
int featureDefine_dialogFromKeyin(QVLIB_SYMBOLOGYDIALOG* options, WCharCP script, int featureType,
                                  bool shapesAsLinear);
// The element symbology of featureDefine_dialogFromKeyin; a cleared record when that fails.
int featureDefine_symbologyFromKeyin(QVLIB_ELEMENTSYMBOLOGY* symbology, WCharCP script, int featureType,
                                     bool shapesAsLinear);

}  // extern "C"
