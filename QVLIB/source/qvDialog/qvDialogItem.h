// qvDialogItem: the toolkit's wrappers of dialogs and dialog items over the host's dialog
// manager (host/dialogmgr). An item is addressed by its dialog, its four-character type code and
// its id (occurrence 0 unless said). Most functions take the id before the type;
// qvDialog_itemGetValueAsString and qvDialog_itemSetLabel take the type first, and
// qvDialog_itemVisibleExt and qvDialog_itemGetDuplicated take type, id, then the extra argument.
//
// Results: int functions give 0 or the host call's status, 32768 for a missing argument or item
// (with no host call); item and dialog results are null then; queries false. Positions and sizes
// of items are dialog coordinates; window sizes pixels.
#pragma once

#include <cstdint>

#include "host/dialogmgr/DialogMgr.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/ui/CompletionBar.h"

extern "C" {

// One entry of a dialog's item resource list: an extent, then the item's type and id.
typedef struct QVLIB_DialogItemRsc {
  Sextent extent;
  UInt32 type;
  Int32 id;
  Int32 attributes;
} QVLIB_DialogItemRsc;
// An item resource list: a count, then the entries.
typedef struct QVLIB_DialogItemRscList {
  Int32 count;
  QVLIB_DialogItemRsc entries[1];
} QVLIB_DialogItemRscList;

// ---- dialogs and windows ----
MSDialogP qvDialog_find(int dialogId);
// Brings an open dialog of that id to the front, else opens it from the default resource file.
MSDialogP qvDialog_open(int dialogId);
MSDialogP qvDialog_findToolSettings(void);
// Docked, or auto-hidden expanded or collapsed.
bool qvDialog_isNETDocked(MSDialogP db);
void qvDialog_setNETDockable(MSDialogP window, bool dockable);
// Sets the window size in pixels. 0; 32768 for a null dialog.
int qvDialog_setSize(MSDialogP db, int width, int height);
// Hides the window (host hide mode 2, flag passed on); null ignored.
void qvWindow_hide(MSDialogP window, bool flag);
// Width and height of the indexed screen; each written when its pointer is given. Always 0.
int qvDialog_getScreenSize(int* width, int* height, int screen);
// Shrinks the rectangle by dx left and right and dy top and bottom; null ignored.
void qvDialog_rectInset(BSIRect* rect, int dx, int dy);
void qvDialog_syncRibbon(void);

// ---- item values ----
int qvDialog_itemGetValueChar(WCharP buffer, int length, MSDialogP db, int id, UInt32 type);
int qvDialog_itemGetValueMSWChar(MSWChar* buffer, int64_t size, MSDialogP db, int id, UInt32 type);
int qvDialog_itemGetValueAChar(char* buffer, int length, MSDialogP db, int id, UInt32 type);
int qvDialog_itemGetValueInt(int* value, MSDialogP db, int id, UInt32 type);
// The item's value as display text (size characters); items without an access string get a
// placeholder by type and 32768.
int qvDialog_itemGetValueAsString(WCharP buffer, int size, MSDialogP db, UInt32 type, int id);
int qvDialog_itemSetValueChar(WCharCP text, MSDialogP db, int id, UInt32 type);
int qvDialog_itemSetValueMSWChar(MSWChar const* text, MSDialogP db, int id, UInt32 type);
int qvDialog_itemSetValueTChar(WCharCP text, MSDialogP db, int id, UInt32 type);
int qvDialog_itemSetValueAChar(const char* text, MSDialogP db, int id, UInt32 type);
int qvDialog_itemSetValueInt(int value, MSDialogP db, int id, UInt32 type);
int qvDialog_itemSetValueDouble(double value, MSDialogP db, int id, UInt32 type);

// ---- item state, position and appearance ----
int qvDialog_itemEnable(MSDialogP db, int id, UInt32 type, bool enable);
bool qvDialogItem_isEnabled(DialogItem* item);
int qvDialog_itemVisible(MSDialogP db, int id, UInt32 type, bool show);
int qvDialog_itemVisibleExt(MSDialogP db, UInt32 type, int id, bool show, int occurrence);
void qvDialog_itemRedraw(MSDialogP db, int id, UInt32 type);
void qvDialog_itemSync(MSDialogP db, int id, UInt32 type);
int qvDialog_itemSetState(MSDialogP db, int id, UInt32 type);
// Stores the item's value to its access string; whether the stored value changed.
bool qvDialog_itemApply(MSDialogP db, int id, UInt32 type);
void qvDialog_itemSetFocus(MSDialogP db, int id, UInt32 type, bool flag);
bool qvDialog_itemHasFocus(MSDialogP db, int id, UInt32 type);
DialogItem* qvDialog_itemSetLabel(MSDialogP db, UInt32 type, int id, WCharCP label);
void qvDialog_labelRedraw(MSDialogP db, int id, WCharCP label);
// The item's extent; a text field's x and y are one more than its rectangle's.
DialogItem* qvDialog_itemGetExtent(MSDialogP db, int id, UInt32 type, Sextent* extent);
// Each of x, y, width, height may be null: the item keeps that value.
int qvDialog_itemMove(MSDialogP db, int id, UInt32 type, int const* x, int const* y);
int qvDialog_itemResize(MSDialogP db, int id, UInt32 type, int const* width, int const* height);
int qvDialog_itemMoveAndResize(MSDialogP db, int id, UInt32 type, int const* x, int const* y, int const* width,
                               int const* height);
// The item at a point (dialog coordinates); a hit on item index 0 counts as none.
DialogItem* qvDialog_itemGetByCoord(MSDialogP db, Point2d const* point);
// The n-th (from 1) item of that type and id in dialog order.
DialogItem* qvDialog_itemGetDuplicated(MSDialogP db, UInt32 type, int id, int occurrence);
// The raw item of that type and id in the dialog or, when it has none there, on one of the pages
// of its tab page lists; null when there is none.
RawItemHdr* qvDialog_rItemFindAnywhere(MSDialogP db, UInt32 type, int id);
QVLIB_DialogItemRsc* qvDialog_itemRscFind(QVLIB_DialogItemRscList* list, UInt32 type, int id, int start, int* index);
// The item's label as 8-bit text in the module's buffer (255 characters), or null.
const char* qvDialogItem_getLabelA(DialogItem* item);

// ---- items of particular kinds ----
DialogItem* qvDialog_comboSetAttribs(MSDialogP db, int id, UInt32 attributes);
DialogItem* qvDialog_textSetAttribs(MSDialogP db, int id, UInt16 attributes);
int qvDialog_textSetInfo(MSDialogP db, int id, UInt32 attributes, Utf8CP displayFormat, Utf8CP internalFormat,
                         Utf8CP minimum, Utf8CP maximum, BoolInt redraw);
DialogItem* qvDialog_optionSetEnabled(MSDialogP db, int id, int entry, bool enable);
DialogItem* qvDialog_pushButtonSetDefault(MSDialogP db, int id, bool flag);
int qvDialog_pushButtonSetIcon(RawItemHdr* item, UInt32 iconType, int iconId, void* owner);
int qvDialog_rItemBalloonTextSet(RawItemHdr* item, WCharCP text, bool flag);
int qvDialog_itemSetDisabledBalloonText(MSDialogP db, UInt32 type, int id, WCharCP text);
// Evaluates the item's access string and sets that value into the item (not as a change).
int qvDialog_spinBoxSync(RawItemHdr* item);

// ---- multi-line text items (mTxt) ----
int qvDialog_getMLText(MSDialogP db, int id, WCharP buffer, int size);
int qvDialog_getMLTextA(MSDialogP db, int id, char* buffer, int size);
int qvDialog_getMLTextDynamic(MSDialogP db, int id, WCharP* text);
int qvDialog_setMLText(MSDialogP db, int id, WCharCP text);
int qvDialog_setMLTextA(MSDialogP db, int id, const char* text);

// ---- menus (a null bar: the command window's, except where said) ----
int qvDialog_menuEnable(DialogItem* menuBar, UInt32 menuType, int menuId, bool enable);
int qvDialog_menuPDItemEnable(DialogItem* menuBar, int menuId, int searchValue, bool enable);
int qvDialog_menuPDItemSetLabel(DialogItem* menuBar, int menuId, int searchValue, WCharCP label);
int qvDialog_setPulldownMenuMark(DialogItem* menuBar, int menuId, int searchValue, bool mark);
int qvDialog_pulldownMenuItemEnable(DialogItem* menuBar, int menuId, int searchValue, bool enable);

// ---- completion bar and drawing ----
// One bar at a time: open replaces the remembered one (the message, when given, also goes to
// message field 3); update and close act only while one is remembered.
void qvDialog_statusOpenCompletionBar(WCharCP message);
void qvDialog_statusUpdateCompletionBar(WCharCP message, int percent);
void qvDialog_statusCloseCompletionBar(void);
CompletionBarP qvDialog_statusGetCompletionBarDBSP(void);
// Draws an icon at the item's rectangle origin moved by offset (may be null), clipped to it.
int qvDialogItem_drawIcon(MSDialogP db, int const* iconId, DialogItem* item, int const* foreground,
                          int const* background, Point2d const* offset, int flags);
// Draws the picture file named by the configuration variable into the rectangle, reading it
// (scaled) only when the cached buffer is empty or of another size; with frame, outlines it.
int qvDialog_drawImageInWindow(UInt8** picture, Point2d* pictureSize, MSDialogP window, BSIRect const* rect,
                               WCharCP configVariable, bool frame);

}  // extern "C"
