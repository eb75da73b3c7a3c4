// qvView: windows, dialogs and tab pages (see qvView.h).
#include <algorithm>
#include <vector>

#include "host/dialogmgr/DialogRender.h"
#include "host/text/HostAlloc.h"
#include "qvColour/qvColour.h"
#include "qvDialog/qvDialogItem.h"
#include "qvDialog/qvItemExtent.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvString.h"
#include "qvView/qvView.h"

namespace {

using qv::kError;

// Title buffers get one element more than this and start zero-filled, while the host is told this
// number as the size. With 513 elements and 512 passed, the last one stays zero and ends the text.
constexpr int kTitleChars = 512;
constexpr int kCloseByProgram = 2;
// One entry for each value an 8-bit grey sample can take, 0 to 255, so a sample can index the
// palette directly.
constexpr int kPaletteSize = 256;

// Null passes through, so the result of an item lookup can be handed straight in and only the
// final raw item needs a test.
RawItemHdr* rawItem(DialogItem* item) { return item ? item->rawItemP : nullptr; }

// A null dialog and a failed lookup both come out as null, which leaves callers a single case to
// check.
RawItemHdr* tabList(MSDialogP dialog, int listId) {
  return dialog ? rawItem(mdlDialog_itemGetByTypeAndId(dialog, RTYPE_TabPageList, listId, 0)) : nullptr;
}

// The list's page index of a page id, -1 when none.
int pageIndex(RawItemHdr* list, int pageId) {
  // The page count is read once, before the first round. If two pages share an id, the lower index
  // wins.
  for (int i = 0, n = mdlDialog_tabPageListGetPageCount(list); i < n; ++i) {
    RawItemHdr* page = mdlDialog_tabPageListGetPageByIndex(list, i);
    if (page && page->id == pageId) return i;
  }
  return -1;
}

// Sets the list's value to the page index and applies it; the dialog is synchronised whatever
// happened.
int activate(MSDialogP dialog, RawItemHdr* list, int index) {
  // This status stands when the list is null or the index is out of range, including the -1 that
  // pageIndex gives for an unknown page.
  int status = kError;
  // With three pages the indexes 0 to 2 pass; -1 and 3 are refused before the host sees them.
  if (list && index >= 0 && index < mdlDialog_tabPageListGetPageCount(list)) {
    ValueDescr value{};
    value.formatType = VALUEFORMAT_Long;
    value.value.sLong = index;
    status = mdlDialog_rItemValueSet(list, &value, false);
    // The state is set only once the value has been accepted; after a refusal the list keeps its
    // state and the refusal's status is returned.
    if (status == 0) mdlDialog_rItemStateSet(list, nullptr);
  }
  // The result of the synchronisation is dropped, so the returned status speaks only of setting
  // the value.
  if (dialog) mdlDialog_itemsSynch(dialog);
  return status;
}

// The page of a nested path: list and page, then the nested pairs while their list ids are set.
RawItemHdr* nestedPage(MSDialogP dialog, int listId, int pageId, int list2, int page2, int list3, int page3) {
  RawItemHdr* list = tabList(dialog, listId);
  RawItemHdr* page = list ? mdlDialog_tabPageListGetPageById(list, pageId) : nullptr;
  // With list2 = 7, page2 = 3 and list3 = 0, the first round moves from the outer page to page 3
  // of list 7, the second stops at the zero and page 3 is returned. A zero list2 ends the path at
  // once, even if list3 is set.
  for (auto [nestedList, nestedPageId] : {std::pair{list2, page2}, std::pair{list3, page3}}) {
    if (!page || nestedList == 0) break;
    RawItemHdr* inner = rawItem(mdlDialog_tabPageGetItemByTypeAndId(page, RTYPE_TabPageList, nestedList, 0));
    // A missing inner list or page makes the result null; the last page reached is not returned in
    // its place, so a broken path cannot hit an item of an outer page.
    page = inner ? mdlDialog_tabPageListGetPageById(inner, nestedPageId) : nullptr;
  }
  return page;
}

}  // namespace

extern "C" {

// --- windows and dialogs ----------------------------------------------------------------------

QV_EXPORT bool qvWindow_isValid(void const* window) {
  if (!window) return false;
  for (int i = 0;; ++i) {
    // The host's list is walked until its first null entry. The window pointer is only compared,
    // never read through, so it may belong to a window already closed; true means that an open
    // dialog has this address now.
    MSDialogP open = dialogMgr_openDialogAt(i);
    if (!open) return false;
    if (open == window) return true;
  }
}

// The host takes the colour before the style, the reverse of the order here. Both are int, so the
// compiler would not notice a swap. The last parameter is ignored.
QV_EXPORT int qvWindow_lineStyleSet(MSDialogP window, int style, int colour, int weight, int) {
  return mdlWindow_lineStyleSet(window, colour, style, weight);
}

// The second rectangle is accepted but not used: the fill covers the whole of rect.
QV_EXPORT int qvWindow_rectFill(MSDialogP window, BSIRect const* rect, int colour, BSIRect const*) {
  return mdlWindow_rectFill(window, rect, colour);
}

QV_EXPORT int qvWindow_redock(MSDialogP dialog, int) {
  if (!dialog || mdlWindow_dockStateGet(dialog) != WINDOW_DOCKSTATE_DOCKED) return kError;
  // Position and extent are read while the window is still docked, because the dock call at the
  // end has to restore exactly these values.
  int position = mdlWindow_dockPositionGet(dialog);
  int width = 0, height = 0;
  mdlWindow_extentGet(&width, &height, dialog);
  int status = mdlWindow_undock(dialog, 0, 0);
  // If undocking fails, docking is not tried and the undock status is returned.
  return status == 0 ? mdlWindow_dock(dialog, position, width, height) : status;
}

QV_EXPORT int qvWindow_close(MSDialogP window) {
  if (!window) return kError;
  return mdlWindow_close(window, kCloseByProgram, 0);
}

QV_EXPORT int qvWindow_titleGet(WCharP buffer, int size, MSDialogP window) {
  if (!buffer || !window || size <= 0) return kError;
  // The host always writes to a local buffer of full length; the caller's size limits only the
  // copy afterwards.
  std::vector<WChar> title(kTitleChars + 1, 0);
  int status = mdlWindow_titleGet(title.data(), kTitleChars, window);
  // The caller's buffer is written only on success and keeps its old content when the host reports
  // an error.
  if (status == 0) qvString_copyN(buffer, title.data(), size_t(size));
  return status;
}

QV_EXPORT int qvWindow_titleSet(MSDialogP window, WCharCP title) {
  if (!window || !title) return kError;
  return mdlWindow_titleSet(window, title);
}

// The pixels go from RGB to one grey plane, then through a gamma-corrected grey palette back to
// RGB, which is what gets drawn. Both working buffers are on the host heap and are released here.
// The two unnamed integers are ignored.
QV_EXPORT int qvWindow_drawRGBSeparateAsGreyScale(MSDialogP window, BSIRect const* rect, UInt8 const* rgb, Point2d const* size,
                                        int, int, BSIRect const* clip, double gamma) {
  if (!window || !rect || !rgb || !size) return kError;
  UInt32 bytes = mdlImage_memorySize(size, IMAGEFORMAT_GreyScale);
  // A memory size of zero skips the allocation and ends in the same error as a failed one.
  auto* grey = bytes ? static_cast<UInt8*>(dlmSystem_mdlMalloc(bytes)) : nullptr;
  if (!grey) return kError;
  mdlImage_rgbToGreyScale(grey, rgb, size);
  UInt8 red[kPaletteSize], green[kPaletteSize], blue[kPaletteSize];
  qvImage_setPlanarColourMapForGreyScale(red, green, blue, kPaletteSize);
  // Gamma is applied to the 256 palette entries and not to each pixel. This has to happen after
  // the palette is filled and before mapToRGB reads it.
  mdlImage_applyGammaToPalette(red, green, blue, kPaletteSize, gamma);
  UInt8* mapped = nullptr;
  int status = mdlImage_mapToRGB(&mapped, grey, size, red, green, blue);
  // The mapped buffer is used and released only when the mapping succeeded; the grey buffer is
  // released on both paths.
  if (status == 0) {
    status = mdlWindow_rgbDataDraw(window, rect, mapped, size->x, clip);
    dlmSystem_mdlFree(mapped);
  }
  dlmSystem_mdlFree(grey);
  return status;
}

// Zero means that the dialog was found and asked to close; the status of the close itself is not
// passed on.
QV_EXPORT int qvDialog_close(int dialogId) {
  MSDialogP dialog = mdlDialog_find(dialogId, nullptr);
  if (!dialog) return kError;
  qvWindow_close(dialog);
  return 0;
}

QV_EXPORT MSDialogP qvDialog_reopen(int dialogId, bool onlyIfOpen) {
  MSDialogP dialog = mdlDialog_find(dialogId, nullptr);
  // The state is noted before the close, since the pointer should not be used once the window is
  // gone.
  bool wasOpen = dialog != nullptr;
  if (wasOpen) qvWindow_close(dialog);
  // With onlyIfOpen set, a dialog that was not open stays closed and null is returned. Without it,
  // the dialog is opened in either case.
  if (onlyIfOpen && !wasOpen) return nullptr;
  return mdlDialog_open(nullptr, dialogId);
}

QV_EXPORT int qvDialog_syncToolSettings(void) {
  MSDialogP dialog = mdlDialog_find(DIALOGID_ToolSettings, nullptr);
  if (!dialog) return kError;
  return mdlDialog_itemsSynch(dialog);
}

QV_EXPORT MSDialogP qvDialog_findByTitle(WCharCP pattern, QVSTRING_WILDCARD_Level level) {
  if (!pattern) return nullptr;
  for (int i = 0;; ++i) {
    MSDialogP dialog = dialogMgr_openDialogAt(i);
    if (!dialog) return nullptr;
    // The buffer is declared inside the loop so that each round starts from zeros and no text of
    // the previous title can take part in the match.
    WChar title[kTitleChars + 1] = {};
    // A dialog whose title cannot be read is passed over; it does not end the search.
    if (mdlWindow_titleGet(title, kTitleChars, dialog) != 0) continue;
    bool matched = false;
    // The first match in the host's order wins. An error from the matcher counts as no match.
    if (qvStringMatch_withWildcards(&matched, pattern, title, level, true) == 0 && matched) return dialog;
  }
}

QV_EXPORT DialogItem* qvDialog_itemFindByType(MSDialogP dialog, UInt32 type, int startIndex) {
  if (!dialog) return nullptr;
  // The item at startIndex is itself examined. A negative start counts as 0, and a start at or
  // past the item count finds nothing.
  for (int i = std::max(0, startIndex), n = mdlDialog_itemCount(dialog); i < n; ++i) {
    DialogItem* item = mdlDialog_itemGetByIndex(dialog, i);
    if (item && item->type == type) return item;
  }
  return nullptr;
}

QV_EXPORT int qvDialog_drawGroupBoxAroundItem(MSDialogP dialog, DialogItem* item, UInt32 itemType, int itemId, int groupBoxId,
                                    Point2d const* margin) {
  if (!dialog) return kError;
  // An item passed in takes precedence; itemType and itemId are used only when it is null.
  if (!item) item = mdlDialog_itemGetByTypeAndId(dialog, itemType, itemId, 0);
  // A missing item is not an error: the group box stays as it is and the result is 0.
  if (!item) return 0;
  BSIRect r{};
  dialogMgr_itemRectPixels(&r, item);
  int mx = margin ? margin->x : 0, my = margin ? margin->y : 0;
  int x = r.originX - mx, y = r.originY - my;
  // The corner is the last pixel inside the rectangle, hence the + 1. With origin 10, corner 29
  // and margin 4, x is 6 and the width 20 + 8 = 28, which covers pixels 6 to 33, four beyond the
  // item on each side.
  int width = r.cornerX - r.originX + 1 + 2 * mx, height = r.cornerY - r.originY + 1 + 2 * my;
  // Conversion comes last, after the margin has been added, so the margin is in pixels and not in
  // dialog coordinates.
  int dx = mdlDialog_toDCoord(dialog, x), dy = mdlDialog_toDCoord(dialog, y);
  int dw = mdlDialog_toDCoord(dialog, width), dh = mdlDialog_toDCoord(dialog, height);
  return qvDialog_itemMoveAndResize(dialog, groupBoxId, RTYPE_GroupBox, &dx, &dy, &dw, &dh);
}

QV_EXPORT int qvDialog_drawLock(MSDialogP dialog, int const* palette, int unlockedIcon, int lockedIcon, DialogItem* item,
                      bool locked, bool visible, bool highlighted, bool framed) {
  if (!dialog || !palette || !unlockedIcon || !lockedIcon || !item) return kError;
  // The palette is read at indexes 0 and 10, so it must hold at least 11 entries.
  int colour0 = palette[0], colour10 = palette[10], background = mdlWindow_backgroundColorGet(dialog);
  int icon = locked ? lockedIcon : unlockedIcon;
  constexpr int kIconSize = 16;   // the host draws icons as 16-pixel frames
  BSIRect r{};
  dialogMgr_itemRectPixels(&r, item);
  BSIRect frame = r;
  // The frame ends 18 pixels short of the item's right edge, which leaves room for the part of the
  // icon that sticks out.
  frame.cornerX -= kIconSize + 2;
  int x = 0, y = 0;
  if (framed) {
    // When the lock is not visible the frame is drawn in the background colour, which wipes out
    // one drawn earlier.
    mdlWindow_lineStyleSet(dialog, visible ? colour0 : background, 0, 0);
    mdlWindow_rectDraw(dialog, &frame);
    // Offsets count from the item's origin. For an item 100 pixels wide and 20 high at 0,0 the
    // frame's corner is at 81, so x = 81 - 8 = 73 and y = 10 - 8 = 2: the icon straddles the
    // frame's right edge, centred in height. Without a frame both offsets stay 0.
    x = frame.cornerX - r.originX - kIconSize / 2;
    y = (r.cornerY - r.originY + 1) / 2 - kIconSize / 2;
  }
  if (visible) {
    Point2d offset{x, y};
    int foreground = highlighted ? colour10 : colour0;
    // The icon is drawn after the frame because it overlaps the frame's edge.
    qvDialogItem_drawIcon(dialog, &icon, item, &foreground, &background, &offset, highlighted ? 3 : 0);
  } else
    mdlWindow_rectFill(dialog, &r, background);
  return 0;
}

// --- tab pages --------------------------------------------------------------------------------

QV_EXPORT int qvTabPage_getActiveTabPageIndex(MSDialogP dialog, int listId) {
  RawItemHdr* list = tabList(dialog, listId);
  if (!list) return -1;
  ValueDescr value{};
  // Only a long value is a page index. A value of another type may own a string, so it is released
  // before -1 is returned.
  if (mdlDialog_rItemValueGet(list, &value) != 0 || value.formatType != VALUEFORMAT_Long) {
    mdlValueDescr_freeStringValue(&value);
    return -1;
  }
  return value.value.sLong;
}

QV_EXPORT int qvTabPage_getActiveTabPageId(MSDialogP dialog, int listId) {
  int index = qvTabPage_getActiveTabPageIndex(dialog, listId);
  // A negative index skips the lookup. The result is then 0, the same as for a page whose id is 0.
  RawItemHdr* page = index >= 0 ? mdlDialog_tabPageListGetPageByIndex(tabList(dialog, listId), index) : nullptr;
  return page ? page->id : 0;
}

QV_EXPORT bool qvTabPage_isActive(MSDialogP dialog, int listId, int pageId) {
  RawItemHdr* list = tabList(dialog, listId);
  // The test for >= 0 is needed because -1 stands both for an unknown page and for no active page;
  // without it the two would compare equal and an unknown page would count as active.
  return list && pageIndex(list, pageId) >= 0 && qvTabPage_getActiveTabPageIndex(dialog, listId) == pageIndex(list, pageId);
}

QV_EXPORT int qvTabPage_setActiveTabPageById(MSDialogP dialog, int listId, int pageId) {
  RawItemHdr* list = tabList(dialog, listId);
  // A missing list or unknown page id becomes -1, which activate refuses while still synchronising
  // the dialog.
  return activate(dialog, list, list ? pageIndex(list, pageId) : -1);
}

QV_EXPORT int qvTabPage_setActiveTabPageByIndex(MSDialogP dialog, int listId, int index) {
  return activate(dialog, tabList(dialog, listId), index);
}

QV_EXPORT RawItemHdr* qvTabPage_listGetPageByIndex(RawItemHdr* list, int index) {
  return list ? mdlDialog_tabPageListGetPageByIndex(list, index) : nullptr;
}

QV_EXPORT DialogItem* qvTabPage_itemGetByTypeAndId(RawItemHdr* page, UInt32 type, int id) {
  return page ? mdlDialog_tabPageGetItemByTypeAndId(page, type, id, 0) : nullptr;
}

QV_EXPORT int qvTabPage_itemMoveAndResize(RawItemHdr* page, int id, UInt32 type, int const* x, int const* y, int const* width,
                                int const* height) {
  return qvItemExtent::moveAndResize(rawItem(qvTabPage_itemGetByTypeAndId(page, type, id)), type, x, y, width,
                                     height);
}

QV_EXPORT int qvTabPage_setMLText(RawItemHdr* page, int id, WCharCP text) {
  // A null text skips the lookup, so one test covers a missing text, page and item.
  RawItemHdr* raw = text ? rawItem(qvTabPage_itemGetByTypeAndId(page, RTYPE_MultilineText, id)) : nullptr;
  if (!raw) return kError;
  ValueDescr value{};
  value.formatType = VALUEFORMAT_WideString;
  // The descriptor's field is a writable pointer, hence the cast; this function does not change
  // the text.
  value.value.wideString = const_cast<WCharP>(text);
  int status = mdlDialog_rItemValueSet(raw, &value, false);
  // There is no dialog parameter, so the dialog is taken from the item. It is synchronised even
  // when the value was refused, and the status returned is that of setting the value.
  mdlDialog_itemsSynch(raw->ownerDialogP);
  return status;
}

QV_EXPORT DialogItem* qvTabPage_itemFindNested(MSDialogP dialog, int listId, int pageId, int list2, int page2, int list3,
                                     int page3, int itemId, UInt32 itemType) {
  RawItemHdr* page = nestedPage(dialog, listId, pageId, list2, page2, list3, page3);
  // A broken path gives a null page, which the lookup turns into a null item, so the nested
  // functions below need only test the item.
  return qvTabPage_itemGetByTypeAndId(page, itemType, itemId);
}

QV_EXPORT int qvTabPage_itemEnableNested(MSDialogP dialog, int listId, int pageId, int list2, int page2, int list3, int page3,
                               int itemId, UInt32 itemType, bool enable) {
  RawItemHdr* raw = rawItem(qvTabPage_itemFindNested(dialog, listId, pageId, list2, page2, list3, page3, itemId, itemType));
  // The error is the same whether the path is broken or the page lacks the item.
  return raw ? mdlDialog_rItemSetEnabledState(raw, enable, false) : kError;
}

QV_EXPORT int qvTabPage_itemSyncNested(MSDialogP dialog, int listId, int pageId, int list2, int page2, int list3, int page3,
                             int itemId, UInt32 itemType) {
  RawItemHdr* raw = rawItem(qvTabPage_itemFindNested(dialog, listId, pageId, list2, page2, list3, page3, itemId, itemType));
  // Only this one item is synchronised, not the whole dialog as after a page change.
  return raw ? mdlDialog_rItemSynch(raw) : kError;
}

QV_EXPORT int qvTabPage_itemVisibleNested(MSDialogP dialog, int listId, int pageId, int list2, int page2, int list3, int page3,
                                int itemId, UInt32 itemType, bool show) {
  RawItemHdr* raw = rawItem(qvTabPage_itemFindNested(dialog, listId, pageId, list2, page2, list3, page3, itemId, itemType));
  return raw ? mdlDialog_rItemShow(raw, show) : kError;
}

}  // extern "C"
