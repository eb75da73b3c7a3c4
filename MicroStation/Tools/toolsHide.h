// toolsHide: how the Conform tool shows a found element (key-ins 03 11 1d 01..03: highlight,
// flash or select; selecting is not compatible with scanning by the selection set, which the
// select mode turns off with a message), and hiding from the feature lists the features without
// elements in the active model (03 11 12 00 on, 03 11 11 00 off; feature flag 4096). Whether a
// feature has an element is the Conform tool's search, handed over through toolsHide_setSearch.
//
// The feature display tool (03 11 03 00 starts it with dialog 46, 03 11 04 00 ends it, 03 11 02 00
// applies its display mode to the features selected in the open feature list box) and the Conform
// hide toggle (03 18 10 00: the Conform view shows only the elements that match the element
// Conform stopped on) change what the Conform window's view shows through the host's display set
// of that view (host/ui/DisplaySet.h) and the selection set.
#pragma once

#include "MicroStation/Features/tree/feature.h"
#include "host/dgn/DgnTypes.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/text/HostTypes.h"

namespace toolsHideTexts {
inline constexpr char16_t kSelectNotWithSelectionSet[] =
    u"The Display mode  'Select'  is not compatible with the Scan By Selection Set option in the Scan Criteria "
    u"Setting dialog. The Scan By Selection mode will now be disabled.";
inline constexpr char16_t kMarrowtypeLoaded[] =
    u"WARNING: Marrowtype is currently loaded.\n\nMarrowtype's WYSIWYG functionality can interfere with Quorvex. "
    u"You may wish to unload Marrowtype, before continuing.";
inline constexpr char16_t kOneComponent[] = u"One component element cannot be displayed by Quorvex";
inline constexpr char16_t kComponents[] = u"%d component elements cannot be displayed by Quorvex";
inline constexpr char16_t kComponentsDetail[] =
    u"Some elements selected to display are components of complex elements (such as text nodes and cells). These "
    u"elements are not currently supported by Display Sets and are therefore not shown.";
// The published name of the feature display mode, bound by dialog 46.
inline constexpr char kDisplayModeVariable[] = "toolsFeatureDisplayMode";
}  // namespace toolsHideTexts

// What the display command does with the elements of the selected features (the mode of dialog 46).
enum ToolsFeatureDisplayMode {
  TOOLSDISPLAY_ShowOnly = 0,        // selected, the view shows only them
  TOOLSDISPLAY_Select = 1,          // selected
  TOOLSDISPLAY_HideThem = 2,        // everything else selected, the view shows only that
  TOOLSDISPLAY_SelectAlso = 3,      // selected (as 1)
  TOOLSDISPLAY_AddToSelection = 4,  // added to the selection kept
  TOOLSDISPLAY_RemoveFromSelection = 5,
};

enum {
  TOOLSHIDE_FeatureDisplayDialogId = 46,
  TOOLSHIDE_FindFeatureButtonId = 38820,  // the find-feature button of the feature dialogs...
  TOOLSHIDE_EndDisplayButtonId = 38852,   // ...and its state while the display tool runs
};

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

// The feature display mode (ToolsFeatureDisplayMode; not saved) and whether the tool is active.
QV_EXPORT int* toolsDisplay_featureDisplayMode(void);
QV_EXPORT bool toolsDisplay_featureDisplayActive(void);
// 03 11 02 00: the Conform view's display cleared (the selection freed but in modes 4 and 5) and
// redrawn; with a feature list box open its selected features' elements in the active model (and
// its references when FilterRefFiles is on) selected or unselected as the mode says, in modes 0
// and 2 the selection moved into the view's display set, which the view then shows alone.
QV_EXPORT void toolsDisplay_showSelectedFeatures(WCharCP unparsed);
// 03 11 03 00: the tool active, the single-click help once, the feature dialogs' find-feature
// button in its active state, dialog 46 in front, the default command, the Marrowtype warning.
QV_EXPORT void toolsDisplay_startFeatureDisplay(WCharCP unparsed);
// 03 11 04 00: the tool inactive, the buttons back, dialog 46 closed unless the argument begins
// with "1" (the dialog is closing), the selection and the display cleared, the current view
// redrawn, the default command.
QV_EXPORT void toolsDisplay_endFeatureDisplay(WCharCP unparsed);
// Dialog 46's hook (41202): its destruction ends the tool (03 11 04 00 "1" queued).
QV_EXPORT void toolsHooks_featureDisplayDialog(DialogMessage* message);

// Selects the model's elements that match the feature and makes the view show only them (the
// selection freed unless Conform's select display is on); components of complex elements
// cannot be shown and are reported in the message centre. The number of such components.
QV_EXPORT int toolsHide_showMatchingFeatures(QVLIB_SYMBOLOGYFEATURE* feature, DgnModelRefP model, bool allowRanges,
                                             int view);
// 03 18 10 00: the Conform hide mode flipped; on: the Conform view shows only the elements that
// match a feature made from the symbology of the element Conform holds; off: the view's display
// cleared. The held element shown again and the Conform dialog refreshed.
QV_EXPORT void toolsHide_toggle(WCharCP unparsed);
// Conform's display of the element it holds (without zooming), handed over by the Conform tool.
typedef void (*ToolsShowLocated)(void);
QV_EXPORT void toolsHide_setShowLocated(ToolsShowLocated show);

}  // extern "C"
