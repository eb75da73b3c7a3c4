// qvView: views, windows, tab pages and element previews.
//
// Owns zooming a view to an area, an element or a descriptor with a zoom factor and a minimum
// size; finding, closing, reopening and redocking dialogs; group boxes and lock icons drawn
// around items; tab pages (active page, items on nested pages) and window titles; RGB pictures
// drawn as grey scale with a gamma; and element and cell previews drawn into a dialog rectangle.
// Keeps no state. Status: 0 success, 32768 failure; the zooms return 1 (below the minimum size)
// and 2 (zero size) as stated.
#pragma once

#include "host/dgn/DgnTypes.h"
#include "host/dgn/MSElement.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/geom/mdlTransient.h"
#include "host/image/mdlImage.h"
#include "host/text/HostTypes.h"
#include "qvString/qvStringMatch.h"

// The results of the zooms beyond 0.
enum : int {
  QVVIEW_BelowMinimum = 1,
  QVVIEW_ZeroSize = 2,
};

extern "C" {

// --- views ------------------------------------------------------------------------------------
// Fits the view to the active model and every attachment at any depth; the host's fit status,
// 32768 when the model list cannot be made.
int qvView_fitAllModels(int view);
// Erases the display of a transient set (redraw: update the views now); 0, 32768 for null.
int qvTransient_eraseDisplay(TransDescrP set, bool redraw);
int qvView_getRMatrix(RotMatrix* rotation, int view);
// Fits the view to the area widened by factor (negative: 1.0) of its size on each side, each
// axis at least minimum (below 1: 1) working units, z over the whole design plane. 0.
int qvView_windowArea(DPoint3d const* low, DPoint3d const* high, double factor, double minimum, int view);
// Turns the view on, zooms to the element's range and redraws: 2 for a range of zero diagonal,
// 1 when the minimum exceeds the diagonal, else the zoom's status.
int qvView_windowElement(MSElementCP element, double factor, double minimum, int view, DgnModelRefP model);
int qvView_windowElmDescrP(MSElementDescrP descr, double factor, double minimum, int view, DgnModelRefP model);
int qvView_windowElemRef(ElementRefP ref, double factor, double minimum, int view, DgnModelRefP model);

// --- windows and dialogs ----------------------------------------------------------------------
// True when the pointer is one of the host's open windows (compared, never read).
bool qvWindow_isValid(void const* window);
int qvWindow_lineStyleSet(MSDialogP window, int style, int colour, int weight, int unused);
int qvWindow_rectFill(MSDialogP window, BSIRect const* rect, int colour, BSIRect const* clip);
// Undocks a docked dialog and docks it again at the same position (the host has no dock
// priorities: the priority is accepted and unused). 32768 for null or an undocked dialog.
int qvWindow_redock(MSDialogP dialog, int dockPriority);
int qvWindow_close(MSDialogP window);
int qvWindow_titleGet(WCharP buffer, int size, MSDialogP window);
int qvWindow_titleSet(MSDialogP window, WCharCP title);
// Draws RGB data (row-planar, size) into rect as grey values through a gamma-corrected grey
// ramp, clipped to clip. The draw status, or the mapping's; 32768 for missing arguments.
int qvWindow_drawRGBSeparateAsGreyScale(MSDialogP window, BSIRect const* rect, UInt8 const* rgb, Point2d const* size,
                                        int unused1, int unused2, BSIRect const* clip, double gamma);
int qvDialog_close(int dialogId);
// Closes the dialog when open, then opens it again unless onlyIfOpen is set and it was closed.
MSDialogP qvDialog_reopen(int dialogId, bool onlyIfOpen);
int qvDialog_syncToolSettings(void);
MSDialogP qvDialog_findByTitle(WCharCP pattern, QVSTRING_WILDCARD_Level level);
DialogItem* qvDialog_itemFindByType(MSDialogP dialog, UInt32 type, int startIndex);
// Moves and resizes the group box groupBoxId around the item (found by type and id when item is
// null), grown by the margin (x, y; may be null). 0 when the item is not found.
int qvDialog_drawGroupBoxAroundItem(MSDialogP dialog, DialogItem* item, UInt32 itemType, int itemId, int groupBoxId,
                                    Point2d const* margin);
int qvDialog_drawLock(MSDialogP dialog, int const* palette, int unlockedIcon, int lockedIcon, DialogItem* item,
                      bool locked, bool visible, bool highlighted, bool framed);

// --- tab pages --------------------------------------------------------------------------------
int qvTabPage_getActiveTabPageIndex(MSDialogP dialog, int listId);
int qvTabPage_getActiveTabPageId(MSDialogP dialog, int listId);
bool qvTabPage_isActive(MSDialogP dialog, int listId, int pageId);
int qvTabPage_setActiveTabPageById(MSDialogP dialog, int listId, int pageId);
int qvTabPage_setActiveTabPageByIndex(MSDialogP dialog, int listId, int index);
RawItemHdr* qvTabPage_listGetPageByIndex(RawItemHdr* list, int index);
DialogItem* qvTabPage_itemGetByTypeAndId(RawItemHdr* page, UInt32 type, int id);
int qvTabPage_itemMoveAndResize(RawItemHdr* page, int id, UInt32 type, int const* x, int const* y, int const* width,
                                int const* height);
int qvTabPage_setMLText(RawItemHdr* page, int id, WCharCP text);
// Nested paths: dialog, list id, page id, nested list and page (0: none), a second nested pair
// (0: none), item id and type.
DialogItem* qvTabPage_itemFindNested(MSDialogP dialog, int listId, int pageId, int list2, int page2, int list3,
                                     int page3, int itemId, UInt32 itemType);
int qvTabPage_itemEnableNested(MSDialogP dialog, int listId, int pageId, int list2, int page2, int list3, int page3,
                               int itemId, UInt32 itemType, bool enable);
int qvTabPage_itemSyncNested(MSDialogP dialog, int listId, int pageId, int list2, int page2, int list3, int page3,
                             int itemId, UInt32 itemType);
int qvTabPage_itemVisibleNested(MSDialogP dialog, int listId, int pageId, int list2, int page2, int list3, int page3,
                                int itemId, UInt32 itemType, bool show);

// --- previews ---------------------------------------------------------------------------------
// Draws the descriptor fitted into rect: a top view of its range, each axis at least 10 units,
// grown by 5 %. The host display status; 32768 for a missing dialog or descriptor or a
// descriptor without range. threeD and view: the view whose flags the preview starts from.
int qvElm_drawToWindow(MSElementDescrP descr, DgnModelRefP model, MSDialogP dialog, BSIRect const* rect, bool frame,
                       bool threeD, int view);
// The same for a descriptor or, without one, the named cell loaded with rotation and scale.
int qvElm_drawCellToWindow(MSElementDescrP descr, MSDialogP dialog, BSIRect const* rect, WCharCP cellName,
                           DPoint3d const* unused, RotMatrix const* rotation, DPoint3d const* scale, bool frame,
                           bool threeD, int view);

}  // extern "C"
