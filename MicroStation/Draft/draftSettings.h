// draftSettings: the drafting options of a feature that no key-in of its script carries, applied
// after the script when a user drafts with the feature.
#pragma once

#include "MicroStation/Features/symbology/qvSymbDialog.h"

extern "C" {

// With attribute data to add to placed elements, queues the added-element check (0x031d0200).
// For hatch features other than linear patterns: the four option bits of hatchOptions become
// those of the host's active hatch flags (the other bits kept), and the tested pattern colour,
// weight and line style become the active colour, weight and line style. The status of the last
// host call (0 when none was made); 32768 for a null block.
int draft_setNonKeyinSettings(QVLIB_SYMBOLOGYDIALOG const* options);

}  // extern "C"
