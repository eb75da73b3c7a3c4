// qvDialogItem: dialog and dialog-item wrappers over the host's dialog manager. Owns the
// completion-bar slot (one bar, no nesting) and the 8-bit label buffer of qvDialogItem_getLabelA;
// both are used on the host thread only.
//
// Fixed rules kept here: a text field reports its extent one unit right and down of its
// rectangle, and a move-and-resize corrects its origin by the font (2 below 16 pixels, else 1);
// items without an access string read as a placeholder text by type.
#include "qvDialog/qvDialogItem.h"
#include "qvDialog/qvItemExtent.h"

#include <cstring>
#include <string_view>

#include "host/image/mdlImage.h"
#include "host/output/MessageCenter.h"
#include "host/text/HostAlloc.h"
#include "qvConfig/qvConfig.h"
#include "qvMisc/qvMisc.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvString.h"
#include "qvString/qvStringDynamic.h"
#include "qvTChar/qvTChar.h"

namespace {

using qv::kError;

// Most functions here follow one path: find() turns dialog, type and id into an item, a missing
// item ends the call with kError, null or false, and the host is then called with the item's index
// or raw item. Values travel in a ValueDescr; after a read it is released with
// mdlValueDescr_freeStringValue once its text has been copied. Menu calls share onPulldownItem,
// and move and resize share setExtentParts. State that outlives a call is limited to gLabel and
// gBar, so the completion bar calls must run in the order open, update, close.
constexpr int kHideMode = 2;
constexpr size_t kLabelChars = 255;
constexpr size_t kFileChars = 255;
constexpr int kMarkSet = 2, kMarkCleared = 1;

// Placeholders of items without an access string.
struct Placeholder {
  UInt32 type;
  WCharCP text;
};
constexpr Placeholder kPlaceholders[] = {
    {RTYPE_MultilineText, u"<No access string for MLText>"},
    {RTYPE_Tree, u"<No access string for Tree>"},
    {RTYPE_PushButton, u"<No access string for Button>"},
    {RTYPE_PushButtonX, u"<No access string for Button>"},
    {RTYPE_IconPopup, u"<No access string for IconPopup>"},
};
// Used for a type that has no entry in the table above.
constexpr WCharCP kPlaceholderOther = u"<No access string>";

char gLabel[kLabelChars + 1];
CompletionBarP gBar = nullptr;

// A null dialog gives a null item, so callers that go through here need to test only the item.
DialogItem* find(MSDialogP db, int id, UInt32 type, int occurrence = 0) {
  return db ? mdlDialog_itemGetByTypeAndId(db, type, id, occurrence) : nullptr;
}

// The item's value as a wide text into out (n characters plus terminator); the host status.
int getText(WCharP out, size_t n, MSDialogP db, DialogItem* item) {
  // Zero-initialised, so the release below finds defined contents even when the host fails and
  // writes nothing.
  ValueDescr value{};
  int status = mdlDialog_itemGetValue(&value, db, item->itemIndex);
  if (status == 0) {
    // A value in another format, such as a number, reads as an empty text while the status stays
    // 0.
    WCharCP text = value.formatType == VALUEFORMAT_WideString ? value.value.wideString : nullptr;
    qvString_copyN(out, text ? text : u"", n);
  }
  // Runs on success and failure alike, and only after the copy, because text points into the
  // descriptor.
  mdlValueDescr_freeStringValue(&value);
  return status;
}

// Common end of the itemSetValue functions: they differ only in how they fill the descriptor. It
// remains the caller's, so a string in it must stay valid until this returns.
int setValue(MSDialogP db, int id, UInt32 type, ValueDescr const& value) {
  DialogItem* item = find(db, id, type);
  return item ? mdlDialog_itemSetValue(db, item->itemIndex, &value) : kError;
}

// Showing is followed by an explicit draw, hiding is not. The returned status is that of the show
// or hide call; the draw's result is dropped.
int show(MSDialogP db, DialogItem* item, bool visible) {
  if (!item) return kError;
  if (!visible) return mdlDialog_itemHide(db, item->itemIndex);
  int status = mdlDialog_itemShow(db, item->itemIndex);
  mdlDialog_itemDraw(db, item->itemIndex);
  return status;
}

// A wide copy of 8-bit locale text on the host heap, or null.
WCharP widen(const char* text) {
  // The byte count including the terminator is enough room, since a wide character comes from at
  // least one byte.
  const size_t n = std::strlen(text) + 1;
  WCharP wide = static_cast<WCharP>(dlmSystem_mdlMalloc(n * sizeof(WChar)));
  // Text that cannot be converted becomes an empty string, so null means only that the heap is
  // exhausted. The caller frees the copy with dlmSystem_mdlFree.
  if (wide && qvTChar_frommbs(wide, text, n) == size_t(-1)) wide[0] = 0;
  return wide;
}

// The extent as qvDialog_itemGetExtent reports it with the given parts replaced, set without
// redraw.
int setExtentParts(MSDialogP db, int id, UInt32 type, int const* x, int const* y, int const* width,
                   int const* height);

// Null selects the menu bar of the host's command window. That lookup may give null too, which the
// callers check.
DialogItem* barOrDefault(DialogItem* menuBar) { return menuBar ? menuBar : mdlDialog_menuBarGetCmdWinP(); }

// Looks up the entry by menu id and search value, then lets act change it. The callbacks are
// lambdas without captures, passed as plain function pointers, so their one argument travels as an
// untyped pointer and must be cast back to exactly the type the caller passed.
int onPulldownItem(DialogItem* menuBar, int menuId, int searchValue, int (*act)(PulldownMenuP, int, const void*),
                   const void* arg) {
  if (!menuBar) return kError;
  PulldownMenuP menu = nullptr;
  int entry = -1;
  // Both a failing status and a null menu count as not found, so act is always given a menu.
  if (mdlDialog_menuBarFindItem(&menu, &entry, menuBar, RTYPE_PulldownMenu, menuId, searchValue) != 0 || !menu)
    return kError;
  return act(menu, entry, arg);
}

}  // namespace

extern "C" {

// ---- dialogs and windows ----

QV_EXPORT MSDialogP qvDialog_find(int dialogId) { return mdlDialog_find(dialogId, nullptr); }
QV_EXPORT MSDialogP qvDialog_open(int dialogId) { return mdlDialog_open(nullptr, dialogId); }
QV_EXPORT MSDialogP qvDialog_findToolSettings(void) { return mdlDialog_find(DIALOGID_ToolSettings, nullptr); }

QV_EXPORT bool qvDialog_isNETDocked(MSDialogP db) {
  if (!db) return false;
  const int state = mdlWindow_dockStateGet(db);
  // A dialog that is hidden at the edge counts as docked, whether it is currently expanded or
  // collapsed.
  return state == WINDOW_DOCKSTATE_DOCKED || state == WINDOW_DOCKSTATE_AUTOHIDE_EXPANDED ||
         state == WINDOW_DOCKSTATE_AUTOHIDE_COLLAPSED;
}

QV_EXPORT void qvDialog_setNETDockable(MSDialogP window, bool dockable) {
  if (window) mdlWindow_dockableSet(window, dockable);
}

QV_EXPORT int qvDialog_setSize(MSDialogP db, int width, int height) {
  // The headless host has no docking parent: a docked dialog is its own window.
  if (!db) return kError;
  mdlWindow_extentSet(db, width, height);
  return 0;
}

QV_EXPORT void qvWindow_hide(MSDialogP window, bool flag) {
  if (window) mdlWindow_hide(window, kHideMode, flag);
}

// The sizes go through locals so that either output may be null. The result is 0 regardless of
// what the host finds.
QV_EXPORT int qvDialog_getScreenSize(int* width, int* height, int screen) {
  int w = 0, h = 0;
  mdlWindow_screenSizeGet(&w, &h, screen);
  if (width) *width = w;
  if (height) *height = h;
  return 0;
}

// Moves all four sides inwards: x from 10 to 20 with dx 2 becomes 12 to 18. Negative distances
// grow the rectangle, which qvDialog_drawImageInWindow uses for its frame.
QV_EXPORT void qvDialog_rectInset(BSIRect* rect, int dx, int dy) {
  if (!rect) return;
  rect->originX += dx;
  rect->cornerX -= dx;
  rect->originY += dy;
  rect->cornerY -= dy;
}

QV_EXPORT void qvDialog_syncRibbon(void) {}

// ---- item values ----

QV_EXPORT int qvDialog_itemGetValueChar(WCharP buffer, int length, MSDialogP db, int id, UInt32 type) {
  DialogItem* item = find(db, id, type);
  if (!item || !buffer || length <= 0) return kError;
  // length counts the whole buffer, so one place is kept for the terminator. A length of 1 gives
  // an empty text.
  return getText(buffer, size_t(length) - 1, db, item);
}

QV_EXPORT int qvDialog_itemGetValueMSWChar(MSWChar* buffer, int64_t size, MSDialogP db, int id, UInt32 type) {
  if (!buffer || size <= 0) return kError;
  DialogItem* item = find(db, id, type);
  if (!item) return kError;
  return getText(buffer, size_t(size) - 1, db, item);
}

QV_EXPORT int qvDialog_itemGetValueAChar(char* buffer, int length, MSDialogP db, int id, UInt32 type) {
  // length must be at least 1, because the last byte is always written on success.
  if (!buffer || !db || length <= 0) return kError;
  DialogItem* item = find(db, id, type);
  if (!item) return kError;
  ValueDescr value{};
  int status = mdlDialog_itemGetValue(&value, db, item->itemIndex);
  if (status == 0) {
    WCharCP text = value.formatType == VALUEFORMAT_WideString ? value.value.wideString : nullptr;
    buffer[0] = 0;
    // A failed conversion may leave part of the text behind; the buffer is emptied instead.
    if (text && qvTChar_tombs(buffer, text, size_t(length)) == size_t(-1)) buffer[0] = 0;
    // Guarantees termination even when the converted text fills the whole buffer, at the cost of
    // its last byte.
    buffer[length - 1] = 0;
  }
  mdlValueDescr_freeStringValue(&value);
  return status;
}

// Reads the value as an integer whatever the item holds. *out is written only when the host's
// status is 0, so a caller can preset a default.
QV_EXPORT int qvDialog_itemGetValueInt(int* out, MSDialogP db, int id, UInt32 type) {
  if (!out) return kError;
  DialogItem* item = find(db, id, type);
  if (!item) return kError;
  ValueDescr value{};
  int status = mdlDialog_itemGetValue(&value, db, item->itemIndex);
  if (status == 0) {
    // A double is cut towards zero, 2.9 to 2 and -2.9 to -2. A wide text is parsed as a number,
    // and other formats are read from the long member.
    if (value.formatType == VALUEFORMAT_Double)
      *out = int(value.value.doubleValue);
    else if (value.formatType == VALUEFORMAT_WideString)
      *out = qvTChar_atoi(value.value.wideString);
    else
      *out = value.value.sLong;
  }
  mdlValueDescr_freeStringValue(&value);
  return status;
}

// Type and id come in the opposite order to the other itemGetValue functions.
QV_EXPORT int qvDialog_itemGetValueAsString(WCharP buffer, int size, MSDialogP db, UInt32 type, int id) {
  if (!buffer || size <= 0) return kError;
  DialogItem* item = find(db, id, type);
  if (!item) return kError;
  buffer[0] = 0;
  const size_t n = size_t(size) - 1;
  CharCP access = mdlDialog_itemGetAccessStr(item->rawItemP);
  // Without an access string the placeholder is written but the status is still kError. A caller
  // that only displays the text can use the buffer; one that needs the value must check the
  // status.
  if (!access || !access[0]) {
    WCharCP text = kPlaceholderOther;
    for (const Placeholder& p : kPlaceholders)
      if (p.type == type) text = p.text;
    qvString_copyN(buffer, text, n);
    return kError;
  }
  ValueDescr value{};
  int status = mdlDialog_itemGetValue(&value, db, item->itemIndex);
  // Given the full buffer size, unlike qvString_copyN above, which takes the count without the
  // terminator.
  if (status == 0) qvMisc_getStringFromValueDescr(buffer, size_t(size), &value);
  mdlValueDescr_freeStringValue(&value);
  return status;
}

QV_EXPORT int qvDialog_itemSetValueChar(WCharCP text, MSDialogP db, int id, UInt32 type) {
  return qvDialog_itemSetValueMSWChar(text, db, id, type);
}

QV_EXPORT int qvDialog_itemSetValueMSWChar(MSWChar const* text, MSDialogP db, int id, UInt32 type) {
  ValueDescr value{};
  value.formatType = VALUEFORMAT_WideString;
  // The descriptor's string member is not const, hence the cast. A null text is set as an empty
  // one.
  value.value.wideString = const_cast<WCharP>(text ? text : u"");
  return setValue(db, id, type, value);
}

// Differs from qvDialog_itemSetValueMSWChar in refusing a null text, so null cannot clear the item
// by accident.
QV_EXPORT int qvDialog_itemSetValueTChar(WCharCP text, MSDialogP db, int id, UInt32 type) {
  if (!text || !db) return kError;
  return qvDialog_itemSetValueMSWChar(text, db, id, type);
}

QV_EXPORT int qvDialog_itemSetValueAChar(const char* text, MSDialogP db, int id, UInt32 type) {
  if (!text || !db) return kError;
  WCharP wide = widen(text);
  if (!wide) return kError;
  int status = qvDialog_itemSetValueMSWChar(wide, db, id, type);
  // The wide copy belongs to this call and is freed whether or not the item was found.
  dlmSystem_mdlFree(wide);
  return status;
}

QV_EXPORT int qvDialog_itemSetValueInt(int v, MSDialogP db, int id, UInt32 type) {
  ValueDescr value{};
  value.formatType = VALUEFORMAT_Long;
  value.value.sLong = v;
  return setValue(db, id, type, value);
}

QV_EXPORT int qvDialog_itemSetValueDouble(double v, MSDialogP db, int id, UInt32 type) {
  ValueDescr value{};
  value.formatType = VALUEFORMAT_Double;
  value.value.doubleValue = v;
  return setValue(db, id, type, value);
}

// ---- item state, position and appearance ----

QV_EXPORT RawItemHdr* qvDialog_rItemFindAnywhere(MSDialogP db, UInt32 type, int id) {
  if (!db) return nullptr;
  // An item directly in the dialog wins over one on a tab page.
  if (DialogItem* di = mdlDialog_itemGetByTypeAndId(db, type, id, 0)) return di->rawItemP;
  for (int i = 0, n = mdlDialog_itemCount(db); i < n; ++i) {
    DialogItem* tabs = mdlDialog_itemGetByIndex(db, i);
    // Only tab page lists are opened. Their pages are searched in order and the first match ends
    // the search, so with the same type and id on two pages the earlier page is taken.
    if (!tabs || tabs->type != RTYPE_TabPageList) continue;
    for (int p = 0, pages = mdlDialog_tabPageListGetPageCount(tabs->rawItemP); p < pages; ++p)
      if (DialogItem* di = mdlDialog_tabPageGetItemByTypeAndId(mdlDialog_tabPageListGetPageByIndex(tabs->rawItemP, p),
                                                               type, id, 0))
        return di->rawItemP;
  }
  return nullptr;
}

QV_EXPORT int qvDialog_itemEnable(MSDialogP db, int id, UInt32 type, bool enable) {
  DialogItem* item = find(db, id, type);
  return item ? mdlDialog_itemSetEnabledState(db, item->itemIndex, enable, false) : kError;
}

// Takes the owning dialog from the raw item, so no dialog argument is needed. A null item or one
// without a raw item counts as disabled.
QV_EXPORT bool qvDialogItem_isEnabled(DialogItem* item) {
  return item && item->rawItemP && mdlDialog_itemIsEnabled(item->rawItemP->ownerDialogP, item->itemIndex);
}

QV_EXPORT int qvDialog_itemVisible(MSDialogP db, int id, UInt32 type, bool visible) {
  return show(db, find(db, id, type), visible);
}

QV_EXPORT int qvDialog_itemVisibleExt(MSDialogP db, UInt32 type, int id, bool visible, int occurrence) {
  return show(db, find(db, id, type, occurrence), visible);
}

QV_EXPORT void qvDialog_itemRedraw(MSDialogP db, int id, UInt32 type) {
  if (DialogItem* item = find(db, id, type)) mdlDialog_itemDraw(db, item->itemIndex);
}

QV_EXPORT void qvDialog_itemSync(MSDialogP db, int id, UInt32 type) {
  if (DialogItem* item = find(db, id, type)) mdlDialog_itemSynch(db, item->itemIndex);
}

QV_EXPORT int qvDialog_itemSetState(MSDialogP db, int id, UInt32 type) {
  DialogItem* item = find(db, id, type);
  return item ? mdlDialog_itemSetState(nullptr, db, item->itemIndex) : kError;
}

// Answers whether the host reported a change, not whether the call succeeded. The host's status is
// ignored; false therefore also covers a missing item.
QV_EXPORT bool qvDialog_itemApply(MSDialogP db, int id, UInt32 type) {
  DialogItem* item = find(db, id, type);
  if (!item) return false;
  BoolInt changed = false;
  mdlDialog_itemSetState(&changed, db, item->itemIndex);
  return changed != 0;
}

QV_EXPORT void qvDialog_itemSetFocus(MSDialogP db, int id, UInt32 type, bool flag) {
  if (DialogItem* item = find(db, id, type)) mdlDialog_focusItemIndexSet(db, item->itemIndex, flag);
}

QV_EXPORT bool qvDialog_itemHasFocus(MSDialogP db, int id, UInt32 type) {
  DialogItem* item = find(db, id, type);
  // Reads the focus bit in the raw item's attributes; no host call is made for it.
  return item && (item->rawItemP->attributes & DITEM_ATTR_HASFOCUS) != 0;
}

QV_EXPORT DialogItem* qvDialog_itemSetLabel(MSDialogP db, UInt32 type, int id, WCharCP label) {
  DialogItem* item = find(db, id, type);
  return item ? mdlDialog_itemSetLabel(db, item->itemIndex, label) : nullptr;
}

QV_EXPORT void qvDialog_labelRedraw(MSDialogP db, int id, WCharCP label) { qvDialog_itemSetLabel(db, RTYPE_Label, id, label); }

// Copies the rectangle, so changing the result does not move the item. A text field at 10, 20 is
// reported at 11, 21, with width and height unchanged. *extent is not written when the item is
// missing.
QV_EXPORT DialogItem* qvDialog_itemGetExtent(MSDialogP db, int id, UInt32 type, Sextent* extent) {
  if (!extent) return nullptr;
  DialogItem* item = find(db, id, type);
  if (!item) return nullptr;
  *extent = item->rawItemP->itemRect;
  if (type == RTYPE_Text) {
    extent->x = Int16(extent->x + 1);
    extent->y = Int16(extent->y + 1);
  }
  return item;
}

QV_EXPORT int qvDialog_itemMove(MSDialogP db, int id, UInt32 type, int const* x, int const* y) {
  return setExtentParts(db, id, type, x, y, nullptr, nullptr);
}

QV_EXPORT int qvDialog_itemResize(MSDialogP db, int id, UInt32 type, int const* width, int const* height) {
  return setExtentParts(db, id, type, nullptr, nullptr, width, height);
}

// Unlike qvDialog_itemMove and qvDialog_itemResize, this does not pass through setExtentParts;
// qvItemExtent works directly on the raw item.
QV_EXPORT int qvDialog_itemMoveAndResize(MSDialogP db, int id, UInt32 type, int const* x, int const* y, int const* width,
                               int const* height) {
  DialogItem* item = find(db, id, type);
  if (!item) return kError;
  return qvItemExtent::moveAndResize(item->rawItemP, type, x, y, width, height);
}

}  // extern "C"

namespace {
// Reads the current extent, overwrites the parts whose pointer is not null and writes the whole
// back. The values are narrowed to 16 bits, so they must lie between -32768 and 32767.
int setExtentParts(MSDialogP db, int id, UInt32 type, int const* x, int const* y, int const* width,
                   int const* height) {
  Sextent extent;
  DialogItem* item = qvDialog_itemGetExtent(db, id, type, &extent);
  if (!item) return kError;
  if (x) extent.x = Int16(*x);
  if (y) extent.y = Int16(*y);
  if (width) extent.width = Int16(*width);
  if (height) extent.height = Int16(*height);
  // The last argument suppresses the redraw. A caller that wants the change visible at once must
  // draw the item itself.
  return mdlDialog_itemSetExtent(db, item->itemIndex, &extent, false);
}
}  // namespace

extern "C" {

QV_EXPORT DialogItem* qvDialog_itemGetByCoord(MSDialogP db, Point2d const* point) {
  if (!db || !point) return nullptr;
  const int index = mdlDialog_findItemIndex(db, point->x, point->y);
  return index > 0 ? mdlDialog_itemGetByIndex(db, index) : nullptr;
}

QV_EXPORT DialogItem* qvDialog_itemGetDuplicated(MSDialogP db, UInt32 type, int id, int occurrence) {
  // occurrence counts from 1 here, while qvDialog_itemVisibleExt hands its number to the host's
  // lookup, where the first item is 0.
  if (!db || occurrence < 1) return nullptr;
  int index = -1;
  for (int k = 0; k < occurrence; ++k) {
    // Each search resumes one past the last hit, and the initial -1 makes the first one start at
    // index 0. With matches at 3 and 7 and occurrence 2, the searches start at 0 and 4 and the
    // result is item 7.
    index = mdlDialog_itemIndexGet(db, type, id, index + 1);
    if (index < 0) return nullptr;
  }
  return mdlDialog_itemGetByIndex(db, index);
}

QV_EXPORT QVLIB_DialogItemRsc* qvDialog_itemRscFind(QVLIB_DialogItemRscList* list, UInt32 type, int id, int start,
                                          int* index) {
  if (!list) return nullptr;
  // A negative start means the beginning. To find further matches, call again with the returned
  // index plus 1; *index is left alone when nothing is found.
  for (int k = start < 0 ? 0 : start; k < list->count; ++k) {
    QVLIB_DialogItemRsc* entry = &list->entries[k];
    if (entry->type == type && entry->id == id) {
      if (index) *index = k;
      return entry;
    }
  }
  return nullptr;
}

// The result points into the one shared gLabel buffer: the next call overwrites it and the caller
// must not free it. Null means there is no item or no label, whereas a label that cannot be
// converted gives an empty string.
QV_EXPORT const char* qvDialogItem_getLabelA(DialogItem* item) {
  if (!item || !item->rawItemP) return nullptr;
  WCharCP label = mdlDialog_itemGetLabel(item->rawItemP->ownerDialogP, item->itemIndex);
  if (!label) return nullptr;
  WChar cut[kLabelChars + 1];
  // The label is cut to 255 characters in a local copy first, so the host's own string is not
  // touched.
  qvString_copyN(cut, label, kLabelChars);
  if (qvTChar_tombs(gLabel, cut, sizeof gLabel) == size_t(-1)) gLabel[0] = 0;
  return gLabel;
}

// ---- items of particular kinds ----

QV_EXPORT DialogItem* qvDialog_comboSetAttribs(MSDialogP db, int id, UInt32 attributes) {
  DialogItem* item = find(db, id, RTYPE_ComboBox);
  if (item) mdlDialog_comboBoxSetInfo(item->rawItemP, attributes, true);
  return item;
}

QV_EXPORT DialogItem* qvDialog_textSetAttribs(MSDialogP db, int id, UInt16 attributes) {
  DialogItem* item = find(db, id, RTYPE_Text);
  if (item) mdlDialog_textSetInfo(item->rawItemP, attributes, nullptr, nullptr, nullptr, nullptr, true);
  return item;
}

QV_EXPORT int qvDialog_textSetInfo(MSDialogP db, int id, UInt32 attributes, Utf8CP displayFormat, Utf8CP internalFormat,
                         Utf8CP minimum, Utf8CP maximum, BoolInt redraw) {
  DialogItem* item = find(db, id, RTYPE_Text);
  if (!item) return kError;
  // Any failure status of the host is folded into kError, so callers see only 0 or kError.
  return mdlDialog_textSetInfo(item->rawItemP, attributes, displayFormat, internalFormat, minimum, maximum, redraw) == 0
             ? 0
             : kError;
}

QV_EXPORT DialogItem* qvDialog_optionSetEnabled(MSDialogP db, int id, int entry, bool enable) {
  DialogItem* item = find(db, id, RTYPE_OptionButton);
  // Null stands for a missing item as well as for a host that refused the change; the two cannot
  // be told apart.
  if (!item || mdlDialog_optionButtonSetEnabled(item->rawItemP, entry, enable) != 0) return nullptr;
  return item;
}

QV_EXPORT DialogItem* qvDialog_pushButtonSetDefault(MSDialogP db, int id, bool flag) {
  DialogItem* item = find(db, id, RTYPE_PushButton);
  if (item) mdlDialog_pushButtonSetDefault(item->rawItemP, flag);
  return item;
}

QV_EXPORT int qvDialog_pushButtonSetIcon(RawItemHdr* item, UInt32 iconType, int iconId, void* owner) {
  return mdlDialog_pushButtonSetIcon(item, iconType, iconId, owner);
}

QV_EXPORT int qvDialog_rItemBalloonTextSet(RawItemHdr* item, WCharCP text, bool flag) {
  return mdlDialog_rItemBalloonTextSet(item, text, flag);
}

QV_EXPORT int qvDialog_itemSetDisabledBalloonText(MSDialogP db, UInt32 type, int id, WCharCP text) {
  DialogItem* item = find(db, id, type);
  return item ? mdlDialog_rItemDisabledBalloonTextSet(item->rawItemP, text) : kError;
}

// Carries the value of the variable behind the item into the item: the access string is evaluated
// as a C expression, converted to double and set. An item without an access string has nothing to
// read from and gives kError.
QV_EXPORT int qvDialog_spinBoxSync(RawItemHdr* item) {
  if (!item) return kError;
  CharCP access = mdlDialog_itemGetAccessStr(item);
  if (!access || !access[0]) return kError;
  ValueDescr value{};
  if (mdlCExpression_getValue(&value, access, nullptr) != 0) return kError;
  double number = 0;
  switch (value.formatType) {
    case VALUEFORMAT_Double:
    case VALUEFORMAT_DoubleExt: number = value.value.doubleValue; break;
    case VALUEFORMAT_Short: number = value.value.sShort; break;
    // A 64-bit integer above 2^53 in magnitude may be rounded by the conversion to double.
    case VALUEFORMAT_Int64: number = double(value.value.sInt64); break;
    case VALUEFORMAT_ULong: number = value.value.uLong; break;
    case VALUEFORMAT_Long: number = value.value.sLong; break;
    // A value that is not one of the numeric formats above, such as a string, is refused. It may
    // own memory, so it is released before returning.
    default: mdlValueDescr_freeStringValue(&value); return kError;
  }
  ValueDescr set{};
  set.formatType = VALUEFORMAT_Double;
  set.value.doubleValue = number;
  return mdlDialog_rItemValueSet(item, &set, false);
}

// ---- multi-line text items ----

QV_EXPORT int qvDialog_getMLText(MSDialogP db, int id, WCharP buffer, int size) {
  DialogItem* item = find(db, id, RTYPE_MultilineText);
  if (!item || !buffer || size < 0) return kError;
  // size counts characters without the terminator, so the buffer needs size + 1 places. This
  // differs from qvDialog_itemGetValueChar, where length is the whole buffer; size 0 is accepted
  // and gives an empty text.
  return getText(buffer, size_t(size), db, item);
}

QV_EXPORT int qvDialog_getMLTextA(MSDialogP db, int id, char* buffer, int size) {
  DialogItem* item = find(db, id, RTYPE_MultilineText);
  // Here size is the whole buffer in bytes including the terminator, so 0 is refused.
  if (!item || !buffer || size <= 0) return kError;
  return qvDialog_itemGetValueAChar(buffer, size, db, id, RTYPE_MultilineText);
}

QV_EXPORT int qvDialog_getMLTextDynamic(MSDialogP db, int id, WCharP* text) {
  if (!text) return kError;
  DialogItem* item = find(db, id, RTYPE_MultilineText);
  if (!item) return kError;
  ValueDescr value{};
  int status = mdlDialog_itemGetValue(&value, db, item->itemIndex);
  // There is no length limit, as the string is handed on uncut. When the value is not a wide text,
  // *text stays as it was although the status may be 0.
  if (status == 0 && value.formatType == VALUEFORMAT_WideString && value.value.wideString)
    qvStringDynamic_add(text, value.value.wideString);
  mdlValueDescr_freeStringValue(&value);
  return status;
}

QV_EXPORT int qvDialog_setMLText(MSDialogP db, int id, WCharCP text) {
  if (!db || !text) return kError;
  DialogItem* item = find(db, id, RTYPE_MultilineText);
  int status = kError;
  if (item) {
    status = mdlDialog_itemSetStringValue(db, item->itemIndex, text);
    mdlDialog_itemDraw(db, item->itemIndex);
  }
  // Synchronises all items of the dialog, even when the multi-line item was not found and kError
  // is returned.
  mdlDialog_itemsSynch(db);
  return status;
}

QV_EXPORT int qvDialog_setMLTextA(MSDialogP db, int id, const char* text) {
  if (!db || !text) return kError;
  WCharP wide = widen(text);
  if (!wide) return kError;
  int status = qvDialog_setMLText(db, id, wide);
  dlmSystem_mdlFree(wide);
  return status;
}

// ---- menus ----

QV_EXPORT int qvDialog_menuEnable(DialogItem* menuBar, UInt32 menuType, int menuId, bool enable) {
  DialogItem* bar = barOrDefault(menuBar);
  // Without any menu bar the search is skipped and the missing menu leads to kError.
  PulldownMenuP menu = bar ? mdlDialog_menuBarFindMenu(bar, menuType, menuId) : nullptr;
  return menu ? mdlDialog_menuBarMenuSetEnabled(bar, menu, enable) : kError;
}

QV_EXPORT int qvDialog_menuPDItemEnable(DialogItem* menuBar, int menuId, int searchValue, bool enable) {
  return onPulldownItem(barOrDefault(menuBar), menuId, searchValue,
                        [](PulldownMenuP m, int e, const void* a) {
                          // Reads back the bool whose address is passed below. Pointing at a
                          // parameter is sound because onPulldownItem calls act before it returns.
                          return mdlDialog_textPDMItemSetEnabled(m, e, *static_cast<const bool*>(a));
                        },
                        &enable);
}

// A null menu bar is an error here; the command window's bar is not substituted as it is in
// qvDialog_menuPDItemEnable.
QV_EXPORT int qvDialog_menuPDItemSetLabel(DialogItem* menuBar, int menuId, int searchValue, WCharCP label) {
  if (!label) return kError;
  return onPulldownItem(menuBar, menuId, searchValue,
                        [](PulldownMenuP m, int e, const void* a) {
                          return mdlDialog_textPDMItemSetLabel(m, e, static_cast<WCharCP>(a));
                        },
                        label);
}

QV_EXPORT int qvDialog_setPulldownMenuMark(DialogItem* menuBar, int menuId, int searchValue, bool mark) {
  // The host expects a number, not a bool. The int is passed by address, so the callback must read
  // it as an int.
  const int state = mark ? kMarkSet : kMarkCleared;
  return onPulldownItem(barOrDefault(menuBar), menuId, searchValue,
                        [](PulldownMenuP m, int e, const void* a) {
                          return mdlDialog_textPDMItemSetMark(m, e, *static_cast<const int*>(a));
                        },
                        &state);
}

// Does the same as qvDialog_menuPDItemEnable except that a null menu bar gives kError and does not
// select the command window's bar.
QV_EXPORT int qvDialog_pulldownMenuItemEnable(DialogItem* menuBar, int menuId, int searchValue, bool enable) {
  return onPulldownItem(menuBar, menuId, searchValue,
                        [](PulldownMenuP m, int e, const void* a) {
                          return mdlDialog_textPDMItemSetEnabled(m, e, *static_cast<const bool*>(a));
                        },
                        &enable);
}

// ---- completion bar and drawing ----

QV_EXPORT void qvDialog_statusOpenCompletionBar(WCharCP message) {
  // The message is passed as an argument to "%s", so a percent sign in it is printed and not taken
  // as a format.
  if (message) mdlOutput_printf(MSG_FIELD_Message, u"%s", message);
  // The slot is simply overwritten, so an open bar has to be closed before another is opened.
  gBar = mdlDialog_completionBarOpen(message);
  mdlDialog_completionBarUpdate(gBar, nullptr, 0);
}

QV_EXPORT void qvDialog_statusUpdateCompletionBar(WCharCP message, int percent) {
  // Without an open bar the update is ignored, so code that reports progress need not know whether
  // a bar is shown.
  if (gBar) mdlDialog_completionBarUpdate(gBar, message, percent);
}

QV_EXPORT void qvDialog_statusCloseCompletionBar(void) {
  // A second close does nothing, and the message fields are then left alone too.
  if (!gBar) return;
  mdlDialog_completionBarClose(gBar);
  // A single blank replaces the texts left in the message and command fields.
  mdlOutput_printf(MSG_FIELD_Message, u" ");
  mdlOutput_printf(MSG_FIELD_Command, u" ");
  gBar = nullptr;
}

// The pointer is only lent: it is null when no bar is open and must not be used after
// qvDialog_statusCloseCompletionBar.
QV_EXPORT CompletionBarP qvDialog_statusGetCompletionBarDBSP(void) { return gBar; }

QV_EXPORT int qvDialogItem_drawIcon(MSDialogP db, int const* iconId, DialogItem* item, int const* foreground,
                          int const* background, Point2d const* offset, int flags) {
  if (!db || !iconId || !foreground || !background || !item) return kError;
  BSIRect rect;
  if (dialogMgr_itemRectPixels(&rect, item) != 0) return kError;
  // The offset counts from the item's upper left corner in pixels; without one the icon is drawn
  // at that corner.
  const int x = rect.originX + (offset ? offset->x : 0);
  const int y = rect.originY + (offset ? offset->y : 0);
  mdlWindow_iconDraw(db, x, y, *iconId, *foreground, *background, &rect, flags);
  return 0;
}

// The caller keeps picture and pictureSize between calls as a cache. Start with *picture null; the
// file is then read once and reused until the target size changes. The pixels are on the host heap
// and belong to the caller, who releases them with dlmSystem_mdlFree.
QV_EXPORT int qvDialog_drawImageInWindow(UInt8** picture, Point2d* pictureSize, MSDialogP window, BSIRect const* rect,
                               WCharCP configVariable, bool frame) {
  if (!picture || !pictureSize || !window || !rect) return kError;
  // Both corners belong to the rectangle, hence the + 1: x from 0 to 99 is 100 pixels wide.
  const Point2d target{rect->cornerX - rect->originX + 1, rect->cornerY - rect->originY + 1};
  // A picture of another size is dropped and read again at the new size. pictureSize is looked at
  // only when there is a picture, so it may be unset on the first call.
  if (*picture && (pictureSize->x != target.x || pictureSize->y != target.y)) {
    dlmSystem_mdlFree(*picture);
    *picture = nullptr;
  }
  if (!*picture) {
    WChar file[kFileChars + 1] = u"";
    if (!configVariable || qvConfig_getString(configVariable, file, kFileChars) != 0) return kError;
    int type = mdlImage_typeFromFile(file);
    // The file's contents decide the type first; the extension is only the fallback.
    if (type == IMAGEFILE_UNKNOWN) type = mdlImage_typeFromExtension(file);
    if (type == IMAGEFILE_UNKNOWN) return kError;
    if (mdlImage_readFileToRGB(picture, pictureSize, file, type, &target) != 0 || !*picture) return kError;
  }
  mdlWindow_rgbDataDraw(window, rect, *picture, pictureSize->x, nullptr);
  if (frame) {
    mdlWindow_lineStyleSet(window, DIALOGMGR_COLOR_BLACK, 0, 0);
    BSIRect outline = *rect;
    // The frame lies one pixel outside the picture, so it covers none of it: sides at 10 and 19
    // give an outline at 9 and 20.
    qvDialog_rectInset(&outline, -1, -1);
    mdlWindow_rectDraw(window, &outline);
  }
  return 0;
}

}  // extern "C"
