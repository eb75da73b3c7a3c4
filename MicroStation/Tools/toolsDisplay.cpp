// toolsDisplay: view display-set resets, the zoom to elements and the show-by-selection display
// (see toolsDisplay.h).
#include "MicroStation/Tools/toolsDisplay.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "MicroStation/Common/handOver.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Features/tree/featureServices.h"
#include "MicroStation/Tools/tools.h"
#include "host/dgn/DgnModel.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlSelect.h"
#include "host/events/HostTimers.h"
#include "host/geom/mdlView.h"
#include "host/output/MessageCenter.h"
#include "host/ui/Fence.h"
#include "host/ui/DisplaySet.h"
#include "host/ui/LocateHilite.h"
#include "platform/rt_guard.h"
#include "qvStatus/qvStatus.h"
#include "qvTChar/qvTChar.h"
#include "qvView/qvView.h"

using qv::kError;

// Changes what a view shows and what the selection set holds: it resets display sets, blinks the
// selected elements after an optional zoom, selects the elements of flagged features and lays out
// the text part of the tools dialog. The blinking display keeps its state in one static context,
// which tools_showBySelection fills and the timer callback works through tick by tick until it
// puts the selection back. The feature search walks a tree and hands features to the feature
// services, with toolsDisplay_selectElmFunc as the callback for the elements found. A global fence
// clip or held plot borders taken for a search are given back when it ends.
extern "C" QV_EXPORT int toolsDisplay_resetViewDisplaySet(int view, bool freeSelection, bool redraw) {
  if (view < 0 || view > 7) return qv::kError;
  if (freeSelection) mdlSelect_freeAll();
  // Without an active model the display set is left alone, but a redraw that was asked for still
  // happens.
  if (mdlModelRef_getActive()) {
    mdlView_clearDisplaySet(view);
    mdlView_setDisplaySetOnly(view, false);
  }
  if (redraw) mdlView_updateSingle(view);
  return 0;
}

namespace {
// Null until the Conform dialog hands its refresh over, so callers go through
// toolsDisplay_refreshConform, which tests it.
ToolsConformRefresh gConformRefresh = nullptr;
}  // namespace

extern "C" QV_EXPORT void toolsDisplay_setConformRefresh(ToolsConformRefresh refresh) {
  handOver_record(__func__);
  gConformRefresh = refresh;
}

extern "C" QV_EXPORT void toolsDisplay_refreshConform(void) {
  if (!gSettings.conform.bSuppressDialogRefresh && gConformRefresh) gConformRefresh();
}

// The result of the view reset is ignored: with iWindow outside 0-7 no view or selection changes,
// yet the hide mode is off and the dialog is still refreshed.
extern "C" QV_EXPORT void toolsDisplay_resetAndUpdateConform(bool freeSelection, bool redraw) {
  rt::guarded([&] {
    auto& c = gSettings.dialog.conform;
    c.iHideMode = 0;
    toolsDisplay_resetViewDisplaySet(c.iWindow, freeSelection, redraw);
    toolsDisplay_refreshConform();
    return 0;
  });
}

// 25 percent gives 3, 50 gives 1 and 100 gives 0; above 100 the factor turns negative, 200 giving
// -0.5. The test for percent above 0 also keeps the division away from zero.
extern "C" QV_EXPORT double toolsDisplay_getZoomFactor(double percent) { return percent > 0 ? 100.0 / percent - 1 : 1.0; }

extern "C" QV_EXPORT int tools_selectElm(ToolsElementRef const* element, bool add) {
  if (!element) return 0;
  if (add)
    mdlSelect_addElement(element->filePos, element->model, true);
  else
    mdlSelect_removeElement(element->filePos, element->model, true);
  return 0;
}

namespace {

// The one show-by-selection display of the plug-in: the elements it blinks, the cycles left and
// its host timer.
struct ShowContext {
  // Runs parallel to models: entry i of both describes one element, so the two are filled and
  // cleared together.
  std::vector<UInt32> positions;
  std::vector<DgnModelRefP> models;
  // Ticks still to run; the timer callback counts it down.
  int cyclesLeft = 0;
  // The host's timer id, 0 when no display runs; toolsDisplay_cancelTimer sets it back to 0.
  int timer = 0;
};

// A function-local static, so the address given to the host timer stays valid between ticks.
ShowContext& showContext() {
  static ShowContext context;
  return context;
}

// The phase of the blinking, flipped on each tick: true while the elements are highlighted.
bool& blinkOn() {
  static bool on = false;
  return on;
}

// The element must still be readable at its position before it is looked up; null tells the
// callers that it is gone.
ElementRefP elementAt(UInt32 pos, DgnModelRefP model) {
  DgnModelP m = model ? mdlModelRef_getDgnModel(model) : nullptr;
  MSElement el{};
  if (!m || mdlElement_read(&el, model, pos) != 0) return nullptr;
  return dgnModel_findElemByFilePos(m, pos, 0);
}

// The descriptor read here belongs to this function and is freed once it is displayed.
void drawNormally(UInt32 pos, DgnModelRefP model) {
  MSElementDescrP descr = nullptr;
  if (mdlElmdscr_read(&descr, pos, model, false, nullptr) && descr) {
    mdlElmdscr_display(descr, model, DRAW_MODE_Normal);
    mdlElmdscr_freeAll(&descr);
  }
}

void blinkTick(void* argument, int) { toolsDisplay_showBySelectionTimer(argument, showContext().timer); }

}  // namespace

extern "C" QV_EXPORT int toolsDisplay_cancelTimer(int* timerSlot, UInt32 filePos, DgnModelRefP model) {
  if (timerSlot && *timerSlot > 0) {
    mdlSystem_cancelTimer(*timerSlot);
    *timerSlot = 0;
  }
  // Position 0 or a null model means only the timer is to be cancelled, which is how the display
  // code here calls it.
  if (filePos && model && elementAt(filePos, model)) drawNormally(filePos, model);
  return 0;
}

extern "C" QV_EXPORT void toolsDisplay_showBySelectionTimer(void* context, int) {
  auto* c = static_cast<ShowContext*>(context);
  if (!c) return;
  rt::guarded([&] {
    // With 3 cycles the ticks leave 2, 1 and 0, so the third is the last; a count that starts at 0
    // or below makes the first tick the last.
    bool last = c->cyclesLeft <= 0;
    if (c->cyclesLeft > 0) last = --c->cyclesLeft == 0;
    blinkOn() = !blinkOn();
    // An off tick only removes the highlight; the loop below still runs to notice elements that
    // are gone.
    if (!blinkOn()) mdlLocate_clearHilite(false);
    for (size_t i = 0; i < c->positions.size(); ++i) {
      ElementRefP ref = elementAt(c->positions[i], c->models[i]);
      if (!ref) {
        // Rewritten or gone: the display ends now.
        last = true;
        continue;
      }
      if (blinkOn()) mdlLocate_hilitePersistent(ref, c->models[i]);
    }
    if (!last) return 0;
    // The last tick may have just highlighted the elements, as it does with an odd number of
    // cycles, so the highlight is cleared once more before they are drawn normally.
    mdlLocate_clearHilite(false);
    // Elements that are gone are skipped, so only those still found return to the selection.
    for (size_t i = 0; i < c->positions.size(); ++i)
      if (elementAt(c->positions[i], c->models[i])) {
        drawNormally(c->positions[i], c->models[i]);
        mdlSelect_addElement(c->positions[i], c->models[i], true);
      }
    // The timer repeats, so it has to be cancelled here or it would go on ticking over an emptied
    // context.
    toolsDisplay_cancelTimer(&c->timer, 0, nullptr);
    c->positions.clear();
    c->models.clear();
    return 0;
  });
}

extern "C" QV_EXPORT int tools_showBySelection(bool zoom, double zoomPercent, double minZoomThreshold, int view,
                                     int blinkCycles) {
  return rt::guarded<int>(qv::kError, [&] {
    ShowContext& c = showContext();
    // A display already running ends first: its timer must not read the context being refilled.
    toolsDisplay_cancelTimer(&c.timer, 0, nullptr);
    c.positions.clear();
    c.models.clear();
    c.cyclesLeft = blinkCycles;
    const int count = mdlSelect_numSelected();
    for (int i = 0; i < count; ++i) {
      UInt32 pos = 0;
      DgnModelRefP model = nullptr;
      // A failed read leaves before the selection is freed, so the user's selection stays as it
      // was; the half-filled context is emptied.
      if (mdlSelect_getElement(&pos, &model, i) != 0) {
        c.positions.clear();
        c.models.clear();
        return qv::kError;
      }
      c.positions.push_back(pos);
      c.models.push_back(model);
    }
    if (c.positions.empty()) return qv::kError;
    // Freed only now that every position is copied and there is something to blink; the last tick
    // selects the elements again.
    mdlSelect_freeAll();
    if (zoom)
      toolsDisplay_zoomToElements(c.positions.data(), c.models.data(), static_cast<int>(c.positions.size()),
                                  zoomPercent, minZoomThreshold, view);
    // Starting from off makes the first tick the one that highlights.
    blinkOn() = false;
    mdlSystem_setTimerFunction(&c.timer, 20, &blinkTick, &c, true);
    return 0;
  });
}

extern "C" QV_EXPORT int toolsDisplay_zoomToElements(UInt32 const* positions, DgnModelRefP const* models, int count,
                                           double zoomPercent, double minZoomThreshold, int view) {
  if (!positions || !models || count <= 0) return 0;
  return rt::guarded<int>(0, [&] {
    const double factor = toolsDisplay_getZoomFactor(zoomPercent);
    DRange3d range{};
    bool any = false;
    // Elements that cannot be read or have no range are passed over and do not stop the zoom.
    for (int i = 0; i < count; ++i) {
      MSElement el{};
      DRange3d r{};
      if (mdlElement_read(&el, models[i], positions[i]) == 0 && mdlElement_getRange(&r, &el) == 0) {
        // The first range found seeds the box. Starting from the zeroed range would pull in the
        // origin: an element from x 100 to 110 would give 0 to 110.
        if (!any) range = r;
        range.low.x = std::min(range.low.x, r.low.x), range.low.y = std::min(range.low.y, r.low.y);
        range.low.z = std::min(range.low.z, r.low.z), range.high.x = std::max(range.high.x, r.high.x);
        range.high.y = std::max(range.high.y, r.high.y), range.high.z = std::max(range.high.z, r.high.z);
        any = true;
      }
    }
    // With no usable range the view is neither windowed nor redrawn.
    if (!any) return 0;
    qvView_windowArea(&range.low, &range.high, factor, minZoomThreshold, view);
    const double dx = range.high.x - range.low.x, dy = range.high.y - range.low.y, dz = range.high.z - range.low.z;
    const double diagonal = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Only a range without any extent, such as a single point, gives exactly 0. Otherwise the
    // diagonal is compared: sides 3, 4 and 0 give 5, which is reported when the threshold is 10.
    if (diagonal == 0) {
      mdlOutput_messageCenter(OUTPUT_MESSAGE_Temporary, toolsTexts::kMinimumZoom, toolsTexts::kZeroSize, OUTPUT_ALERT_None);
    } else if (minZoomThreshold > diagonal) {
      WChar detail[512];
      qvTChar_snprintf(detail, 511, toolsTexts::kBelowThreshold, diagonal, minZoomThreshold);
      mdlOutput_messageCenter(OUTPUT_MESSAGE_Temporary, toolsTexts::kMinimumZoom, detail, OUTPUT_ALERT_None);
    }
    mdlView_updateSingle(view);
    return 0;
  });
}

// ---- the elements of flagged features ------------------------------------------------------------

namespace {

// What stays the same for the whole walk, gathered so that the recursion passes one reference.
struct FlaggedSearch {
  DgnModelRefP model;
  ToolsSelectContext* context;
  bool fence, borders;
};

// Siblings are taken by the loop and children by recursion. The children are visited whether or
// not their parent is flagged, so a flagged feature below an unflagged group is still searched.
void searchFlagged(QVLIB_SYMBOLOGYFEATURE* chain, FlaggedSearch const& s) {
  auto const* search = featureServices_search();
  for (QVLIB_SYMBOLOGYFEATURE* f = chain; f; f = f->next) {
    if ((f->flags & FEATURE_FLAG_Selected) && !(f->flags & FEATURE_FLAG_Group) && search->processMatchingFeatures)
      search->processMatchingFeatures(f, s.model, tools_getErrorScale(s.model), s.fence, false, s.borders,
                                      gSettings.dialog.conform.scanType.iAllowRanges != 0, false, false, 0,
                                      &toolsDisplay_selectElmFunc, nullptr, false, s.context);
    searchFlagged(f->firstChild, s);
  }
}

}  // namespace

// The tests run in order, so the clip is built only with the option on and a fence defined. True
// obliges the caller to free the clip.
extern "C" QV_EXPORT bool toolsDisplay_takeFenceClip(void) {
  // The searches clip by the global fence clip, built here in the configured fence mode.
  return gSettings.dialog.conform.iClipFence && mdlFence_isDefined() &&
         tools_getGlobalFenceClip(gSettings.dialog.feature.iFenceMode) == 0;
}

extern "C" QV_EXPORT bool toolsDisplay_bordersLimitSearch(void) {
  return gSettings.config.bBordersheetsIgnoreOutside || gSettings.config.bBordersheetsDisallowOutside;
}

extern "C" QV_EXPORT int toolsDisplay_modifyFuncByModel(DgnModelRefP model, ToolsSelectContext* context) {
  if (!context || !context->tree) return kError;
  return rt::guarded<int>(kError, [&] {
    auto const* search = featureServices_search();
    // The plot borders are found once for all the features searched in this model.
    const bool borders = toolsDisplay_bordersLimitSearch() && search->holdScanBorders && search->releaseScanBorders;
    if (borders) search->holdScanBorders();
    const bool fence = toolsDisplay_takeFenceClip();
    searchFlagged(context->tree, FlaggedSearch{model, context, fence, borders});
    // The fence clip and the borders are given back in the reverse order of taking, each only if
    // it was taken.
    if (fence) tools_freeGlobalFenceClip();
    if (borders) search->releaseScanBorders();
    return 0;
  });
}

extern "C" QV_EXPORT int toolsDisplay_selectElmFunc(QVLIB_SYMBOLOGYFEATURE*, MSElementDescrP element, uint64_t elementId,
                                          DgnModelRefP model, int, va_list args) {
  // The context is read from a copy, which leaves the caller's argument list where it was. Its
  // type must match the last argument searchFlagged passes.
  va_list copy;
  va_copy(copy, args);
  auto* context = va_arg(copy, ToolsSelectContext*);
  va_end(copy);
  if (!context || !element) return 0;
  if (element->h.myHeader) ++context->componentCount;
  DgnModelP dgnModel = mdlModelRef_getDgnModel(model);
  // The position is looked up by element id first; the one in the descriptor's header serves when
  // there is no id or no match. A position of 0 selects nothing.
  ElementRefP ref = dgnModel && elementId ? dgnModel_findElemByID(dgnModel, elementId) : nullptr;
  ToolsElementRef found{ref ? elementRef_getFilePos(ref) : element->h.filePos, model};
  if (found.filePos) tools_selectElm(&found, context->add);
  return 0;
}

// ---- the tools dialog's text part ---------------------------------------------------------------

namespace {

int gTextEntryMode = 0;

DialogItem* dialogItem(MSDialogP db, UInt32 type, int id) { return mdlDialog_itemGetByTypeAndId(db, type, id, 0); }

void showItem(MSDialogP db, DialogItem* item, bool show) {
  if (!item) return;
  if (show)
    mdlDialog_itemShow(db, item->itemIndex);
  else
    mdlDialog_itemHide(db, item->itemIndex);
}

}  // namespace

// Writing through the pointer changes no item by itself; toolsDialog_showTextItem or
// toolsDialog_resize has to follow.
extern "C" QV_EXPORT int* toolsDialog_textEntryMode(void) { return &gTextEntryMode; }

extern "C" QV_EXPORT MSDialogP toolsDialog_getDialogP(void) { return mdlDialog_find(TOOLSDIALOG_Id, nullptr); }

// Exactly one of the two items is asked to show, and an item the dialog lacks is skipped.
extern "C" QV_EXPORT void toolsDialog_showTextItem(MSDialogP dialog) {
  if (!dialog) return;
  showItem(dialog, dialogItem(dialog, RTYPE_MultilineText, TOOLSDIALOG_MultilineTextId), gTextEntryMode == 1);
  showItem(dialog, dialogItem(dialog, RTYPE_ComboBox, TOOLSDIALOG_ComboBoxId), gTextEntryMode != 1);
}

extern "C" QV_EXPORT void toolsDialog_resize(MSDialogP dialog, int width, int height) {
  if (!dialog) return;
  // One extent serves all three items in turn; each read refills it, so the fields not set below
  // keep that item's own values.
  Sextent e{};
  if (DialogItem* text = dialogItem(dialog, RTYPE_MultilineText, TOOLSDIALOG_MultilineTextId);
      text && mdlDialog_itemGetExtent(&e, dialog, text->itemIndex) == 0) {
    e.y = 27;
    // A dialog of 300 by 120 gives a text 294 wide and 81 high.
    e.width = Int16(width - 6);
    e.height = Int16(height - 39);
    mdlDialog_itemSetExtent(dialog, text->itemIndex, &e, false);
  }
  if (DialogItem* combo = dialogItem(dialog, RTYPE_ComboBox, TOOLSDIALOG_ComboBoxId);
      combo && mdlDialog_itemGetExtent(&e, dialog, combo->itemIndex) == 0) {
    e.width = Int16(width - 42);
    mdlDialog_itemSetExtent(dialog, combo->itemIndex, &e, false);
  }
  if (DialogItem* group = dialogItem(dialog, RTYPE_GroupBox, TOOLSDIALOG_GroupBoxId);
      group && mdlDialog_itemGetExtent(&e, dialog, group->itemIndex) == 0) {
    e.x = Int16(width - 36);
    mdlDialog_itemSetExtent(dialog, group->itemIndex, &e, false);
    mdlDialog_itemShow(dialog, group->itemIndex);
  }
  // Resizing also applies the text entry mode, so a mode changed beforehand shows from here on.
  toolsDialog_showTextItem(dialog);
}
