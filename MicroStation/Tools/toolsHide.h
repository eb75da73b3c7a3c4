// toolsHide: how the Conform tool shows a found element (key-ins 03 11 1d 01..03: highlight,
// flash or select; selecting is not compatible with scanning by the selection set, which the
// select mode turns off with a message), and hiding from the feature lists the features without
// elements in the active model (03 11 12 00 on, 03 11 11 00 off; feature flag 4096). Whether a
// feature has an element is the Conform tool's search, handed over through toolsHide_setSearch.
#pragma once

#include "MicroStation/Features/feature.h"
#include "host/dgn/DgnTypes.h"
#include "host/text/HostTypes.h"

namespace toolsHideTexts {
inline constexpr char16_t kSelectNotWithSelectionSet[] =
    u"The Display mode  'Select'  is not compatible with the Scan By Selection Set option in the Scan Criteria "
    u"Setting dialog. The Scan By Selection mode will now be disabled.";
}  // namespace toolsHideTexts

// The scan criteria dialog, synchronised when the select mode turns its option off.
enum { TOOLSHIDE_ScanCriteriaDialogId = 38 };

extern "C" {

QV_EXPORT void toolsDisplay_setHighlightMode(WCharCP unparsed);
QV_EXPORT void toolsDisplay_setFlashMode(WCharCP unparsed);
QV_EXPORT void toolsDisplay_setSelectMode(WCharCP unparsed);

// Whether the model holds an element that matches the feature.
typedef bool (*ToolsHideSearch)(QVLIB_SYMBOLOGYFEATURE* feature, DgnModelRefP model);
QV_EXPORT void toolsHide_setSearch(ToolsHideSearch search);
// Sets HideUnusedFeatures; with a feature list box open, marks (flag 4096) every feature that is
// not a group and has no element in the active model (an abort stops the marking) and refreshes
// the list boxes. 0.
QV_EXPORT int toolsHide_unusedOn(void);
// Clears HideUnusedFeatures and, with a feature list box open, every mark, and refreshes the
// list boxes. 0.
QV_EXPORT int toolsHide_unusedOff(void);
// Clears the selection and the display set of the Conform window's view, redrawn, then redraws
// the current view (03 11 14 00).
QV_EXPORT void toolsDisplay_showAll(WCharCP unparsed);
// Unless keep is set: the Conform hide mode off, the Conform view's display cleared (the
// selection kept) and redrawn, the Conform dialog refreshed. 0.
QV_EXPORT int toolsHide_clearHideMode(int reserved, int keep);
// The key-ins of the two.
QV_EXPORT void toolsHide_keyinUnusedOn(WCharCP unparsed);
QV_EXPORT void toolsHide_keyinUnusedOff(WCharCP unparsed);

}  // extern "C"
