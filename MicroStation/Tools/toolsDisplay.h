// toolsDisplay: resetting what a view shows for the element tools: the view's display set (cleared
// with the view's display-set flag, the selection freed and the view redrawn when asked) and the
// Conform view's reset with its dialog refresh.
//
// Relies on the host's selection set and view redraw, and on the Conform dialog's refresh, which
// the Conform dialog hands over when the plug-in loads (toolsDisplay_setConformRefresh; nothing
// is refreshed before).
#pragma once

#include <cstdarg>

#include "MicroStation/Features/tree/feature.h"
#include "host/dgn/DgnTypes.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dialogmgr/DialogMgr.h"

// An element by file position and model.
typedef struct ToolsElementRef {
  UInt32 filePos;
  DgnModelRefP model;
} ToolsElementRef;

// The context of selecting the elements of flagged features: the tree, add (or remove) and the
// number of complex components met.
typedef struct ToolsSelectContext {
  QVLIB_SYMBOLOGYFEATURE* tree;
  bool add;
  int componentCount;
} ToolsSelectContext;

enum {
  TOOLSDIALOG_Id = 31,                // the tools dialog
  TOOLSDIALOG_MultilineTextId = 40424,
  TOOLSDIALOG_ComboBoxId = 38053,
  TOOLSDIALOG_GroupBoxId = 42104,
};

extern "C" {

// The elements in the model of every feature of the context's tree that carries the flag 128
// (toolsDisplay_selectElmFunc for each), searched with the model's error tolerance, the Conform
// option that allows ranges and, when the Conform clip-fence option is on and a fence exists,
// inside the fence in the configured fence mode. 0; 32768 without a tree.
int toolsDisplay_modifyFuncByModel(DgnModelRefP model, ToolsSelectContext* context);
// With the Conform clip-fence option on and a fence defined, the global fence clip built in the
// configured fence mode for a search (true; tools_freeGlobalFenceClip after it), else false.
bool toolsDisplay_takeFenceClip(void);
// Whether the plot borders limit the searches: elements outside them are ignored until
// certifying or refused (_QUORVEX_BORDERSHEETS_IGNORE_OUTSIDE, _QUORVEX_BORDERSHEETS_DISALLOW_OUTSIDE).
bool toolsDisplay_bordersLimitSearch(void);
// The per-element step (the search's callback; the context follows in args): a complex
// component is counted, the element added to or removed from the selection set. 0.
int toolsDisplay_selectElmFunc(QVLIB_SYMBOLOGYFEATURE* feature, MSElementDescrP element, uint64_t elementId,
                               DgnModelRefP model, int unused, va_list args);

// The tools dialog (31) when it is open, else null.
MSDialogP toolsDialog_getDialogP(void);
// The text part of the tools dialog: the multi-line text (text entry mode 1) 27 units from the
// top, as wide as the dialog less 6 and as high as it less 39; the combo box (other modes) as
// wide as the dialog less 42; the group box's left edge 36 units from the right edge.
void toolsDialog_resize(MSDialogP dialog, int width, int height);
// Shows the multi-line text in text entry mode 1, the combo box otherwise.
void toolsDialog_showTextItem(MSDialogP dialog);
// The tools dialog's text entry mode (not saved): 1 a multi-line text, otherwise a combo box.
int* toolsDialog_textEntryMode(void);

// The zoom factor of a percentage: 100 / percent - 1 above 0, else 1.
double toolsDisplay_getZoomFactor(double percent);
// Windows the view (turned on) to the elements' range with the zoom factor of zoomPercent and the
// minimum threshold, tells when the range is empty or below the threshold, and redraws; 0.
int toolsDisplay_zoomToElements(UInt32 const* positions, DgnModelRefP const* models, int count, double zoomPercent,
                                double minZoomThreshold, int view);
// Takes the elements of the selection set, frees the selection, zooms to them when asked and
// blinks them on a repeating host timer (period 20) for blinkCycles cycles (0: one tick), then
// selects them again. A display already running is cancelled first. 32768 when the selection
// cannot be read or is empty (no timer).
int tools_showBySelection(bool zoom, double zoomPercent, double minZoomThreshold, int view, int blinkCycles);
// The display's timer callback (the context is the plug-in's show-by-selection context).
void toolsDisplay_showBySelectionTimer(void* context, int timerId);
// Cancels the timer in the slot (above 0) and clears it; then draws the element at filePos in
// model normally when it is given and found. 0.
int toolsDisplay_cancelTimer(int* timerSlot, UInt32 filePos, DgnModelRefP model);
// Adds the element to the selection set, or removes it; 0 (also for null).
int tools_selectElm(ToolsElementRef const* element, bool add);

// Optionally frees the selection set, clears the view's display set and optionally redraws the
// view (0-7). 0; 32768 for a view outside 0-7.
int toolsDisplay_resetViewDisplaySet(int view, bool freeSelection, bool redraw);
// Switches the Conform hide mode off, clears the display set of the Conform view (freeing the
// selection set and redrawing the view as asked) and refreshes the Conform dialog unless the
// dialog-refresh suppression flag is set.
void toolsDisplay_resetAndUpdateConform(bool freeSelection, bool redraw);
// The Conform dialog's refresh the reset calls.
typedef void (*ToolsConformRefresh)(void);
void toolsDisplay_setConformRefresh(ToolsConformRefresh refresh);
// The Conform dialog refreshed, unless the dialog-refresh suppression flag is set.
void toolsDisplay_refreshConform(void);

}  // extern "C"
