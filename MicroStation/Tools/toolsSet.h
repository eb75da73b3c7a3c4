// toolsSet: rewriting elements to a feature's symbology, the plug-in's one entry for it: one
// element of the active model through the host's modify call (one undo step), the feature's
// copy scaled by the drawing scale, a warning when the element cannot be rewritten (a read-only
// design), and the feature's level shown in the Conform view; and a descriptor in memory
// (previews: colour, weight, style and level of the feature).
#pragma once

#include <cstdint>

#include "MicroStation/Common/qvSymb.h"
#include "MicroStation/Features/feature.h"
#include "MicroStation/Features/featureServices.h"
#include "MicroStation/Features/qvSymbDialog.h"
#include "host/dgn/DgnTypes.h"

// The Set tool's modes (gSettings.dialog.feature.iSettingsMode).
enum {
  TOOLSSET_ActiveFromFeature = 0,
  TOOLSSET_FeaturesFromActive = 1,
  TOOLSSET_FeaturesFromElement = 2,
  TOOLSSET_ElementByFeature = 3,
};

extern "C" {

// Rewrites the element at filePos of the active model (the component with that id when not 0) to
// the feature's symbology, symbology being the element as read. True when the element was
// rewritten; *finalReport (may be null) is set when the tools reported the outcome themselves.
// With scale->useScale the feature is written scaled by scale->activeScale (options unchanged);
// unless quiet, a failure the writer did not report shows kElementNotRewritten once.
bool toolsSet_setElementByFeature(QVLIB_SYMBOLOGYDIALOG const* options, QVLIB_ELEMENTSYMBOLOGY* symbology,
                                  TOOLS_DRAWINGSCALE const* scale, void* reserved1, UInt32 filePos,
                                  uint64_t componentId, void* reserved2, void* reserved3, bool notFirst,
                                  int draftingValue, bool* outFlag, bool quiet, WCharCP text, bool lastSwitch,
                                  bool* finalReport);
// Applies the feature's tested colour, weight, style and level to every element of a descriptor
// in memory. 0, or 0x8000 for missing arguments.
int toolsSet_setElmdscrByFeature(MSElementDescrH descr, uint64_t elementId, DgnModelRefP model,
                                 QVLIB_SYMBOLOGYDIALOG const* options, QVLIB_ELEMENTSYMBOLOGY const* symbology,
                                 TOOLS_DRAWINGSCALE const* scale, int reserved, int draftingValue, bool* outFlag,
                                 int a, int b);

// The Set key-ins 03 11 09 00 .. 03 11 0c 00: set the mode and queue the Set tool (03 11 08 00).
void toolsSet_modeActiveFromFeature(WCharCP unparsed);
void toolsSet_modeFeaturesFromActive(WCharCP unparsed);
void toolsSet_modeFeaturesFromElement(WCharCP unparsed);
void toolsSet_modeElementByFeature(WCharCP unparsed);
// The mode the Set tool runs in: modes that change features fall back to 0 without the right to
// edit features.
int toolsSet_effectiveMode(void);
// The locate step of the element-by-feature tool: the located element set to the first selected
// feature of the tree (a group is refused with kSetGroup), interactive for a single element; a
// selection-set member that could not be changed is reported with kSomeNotChanged. False, so a
// selection set goes on; true for a refused group.
bool toolsSet_applyToLocatedElement(QVLIB_SYMBOLOGYFEATURE* tree, UInt32 filePos, DgnModelRefP model, int single);

}  // extern "C"
