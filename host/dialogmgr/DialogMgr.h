// The host's dialog manager, headless: dialogs defined in JSON, opened by id, with items
// addressed by four-character type and id, values through value descriptors, access strings
// bound to published variables, hooks published by id that receive the dialog and item
// messages, list boxes and trees over the host's list and tree models, tab pages, menus and
// balloons. There are no windows: a modal dialog runs the steps of a script (host/dialogmgr/
// DialogScript.h) until a step or a hook closes it; DialogRender.h draws an open dialog.
//
// Coordinates: item extents are dialog coordinates (Sextent); window sizes and drawing are in
// pixels. One fixed font metric (DialogRender.h) converts between them.
//
// Status: 0 success, 32768 (DIALOGMGR_ERROR) failure; a missing required argument gives 32768
// with no side effect. Every text is UTF-16; access strings and variable names are 8-bit.
#pragma once

#include <cstddef>

#include "host/dgn/DgnTypes.h"
#include "host/image/mdlImage.h"
#include "host/listmodel/ListModel.h"
#include "host/listmodel/TreeModel.h"
#include "host/stringlist/StringList.h"
#include "host/system/StatusGuard.h"
#include "host/system/ValueDescr.h"
#include "host/text/HostTypes.h"

struct DialogBox;
typedef DialogBox* MSDialogP;
struct PulldownMenu;
typedef PulldownMenu* PulldownMenuP;
typedef ValueDescr MSValueDescr;

constexpr int DIALOGMGR_ERROR = hostsys::kError;

// Four-character item type codes (the characters in reading order, most significant first).
constexpr UInt32 dlgType(const char (&c)[5]) {
  return (UInt32(UInt8(c[0])) << 24) | (UInt32(UInt8(c[1])) << 16) | (UInt32(UInt8(c[2])) << 8) |
         UInt32(UInt8(c[3]));
}
enum : UInt32 {
  RTYPE_Text = dlgType("dTxt"),
  RTYPE_MultilineText = dlgType("mTxt"),
  RTYPE_ToggleButton = dlgType("tBtn"),
  RTYPE_RadioButton = dlgType("rBtn"),
  RTYPE_PushButton = dlgType("pBtn"),
  RTYPE_PushButtonX = dlgType("pBtX"),
  RTYPE_OptionButton = dlgType("oBtn"),
  RTYPE_ComboBox = dlgType("cmbo"),
  RTYPE_ListBox = dlgType("lBox"),
  RTYPE_Tree = dlgType("Tree"),
  RTYPE_TabPageList = dlgType("tbPL"),
  RTYPE_TabPage = dlgType("tPag"),
  RTYPE_Label = dlgType("labl"),
  RTYPE_ScrollBar = dlgType("sBar"),
  RTYPE_Separator = dlgType("sepr"),
  RTYPE_Generic = dlgType("gnrc"),
  RTYPE_IconPopup = dlgType("iPop"),
  RTYPE_PulldownMenu = dlgType("pdMI"),
  RTYPE_MenuBar = dlgType("mBar"),
  RTYPE_GroupBox = dlgType("gBox"),   // 1732407160
  RTYPE_Sash = dlgType("sash"),
  RTYPE_PopupMenu = dlgType("pMnu"),  // never drawn: shown on a right click (dialogMgr_popupMenuChoose)
  RTYPE_Container = dlgType("cntr"),  // shows another dialog's items as a panel (mdlDialog_containerGetPanel)
  RTYPE_SpinBox = dlgType("spin"),    // a number stepped up and down within a range
};

// Built-in push-button ids and the action codes they close a dialog with.
enum : int {
  DIALOGID_ToolSettings = -79,
  PUSHBUTTONID_OK = -3,
  PUSHBUTTONID_Cancel = -4,
  PUSHBUTTONID_Disconnect = -8,
  ACTIONBUTTON_OK_CODE = 3,
  ACTIONBUTTON_CANCEL_CODE = 4,
};

// Dialog messages (DialogMessage.messageType).
enum : int {
  DIALOG_MESSAGE_CREATE = 0,
  DIALOG_MESSAGE_INIT = 1,
  DIALOG_MESSAGE_DESTROY = 2,
  DIALOG_MESSAGE_ACTIONBUTTON = 4,
  DIALOG_MESSAGE_ACTIVATE = 10,
  DIALOG_MESSAGE_USER = 16,
  DIALOG_MESSAGE_CLOSEREQUEST = 24,  // the user closes the window; the hook may refuse
  DIALOG_MESSAGE_POPUPMENU = 25,     // a right click on an item asks the hook for its pop-up menu
  DIALOG_MESSAGE_DOCKEDEXTENT = 26,
  DIALOG_MESSAGE_RESIZE = 28,
  DIALOG_MESSAGE_MOUSEWHEEL = 34,
  DIALOG_MESSAGE_DOCKINGSTATE = 39,  // the window's docking state changed (u.dockingState.state)
};
// Item messages (DialogItemMessage.messageType).
enum : int {
  DITEM_MESSAGE_CREATE = 50,
  DITEM_MESSAGE_DESTROY = 51,
  DITEM_MESSAGE_DRAW = 52,
  DITEM_MESSAGE_BUTTON = 54,
  DITEM_MESSAGE_SETSTATE = 55,       // a new value is about to be stored
  DITEM_MESSAGE_SYNCHRONIZED = 56,   // the item has re-read its value
  DITEM_MESSAGE_KEYSTROKE = 58,
  DITEM_MESSAGE_TYPING = 59,
  DITEM_MESSAGE_FOCUSIN = 60,
  DITEM_MESSAGE_FOCUSOUT = 61,
  DITEM_MESSAGE_GETSTATE = 66,       // the value is requested; a hook may answer it
  DITEM_MESSAGE_SYNCHRONIZE = 69,
  DITEM_MESSAGE_ACTIVATE = 70,
  DITEM_MESSAGE_STATECHANGED = 71,
  DITEM_MESSAGE_INIT = 73,
  DITEM_MESSAGE_HOVER = 76,
  DITEM_MESSAGE_BEFORECHANGE = 81,   // kind 1: a tree row is expanding
  DITEM_MESSAGE_DRAG = 129,          // a drag starts from the item (phase 0) or has ended (phase 5)
  DITEM_MESSAGE_DROP = 130,          // a drag is over the item (phase 0: accepted?) or drops on it (4)
};
// Phases of the drag and drop messages.
enum : int {
  DRAGDROP_PHASE_Start = 0,
  DRAGDROP_PHASE_Drop = 4,
  DRAGDROP_PHASE_End = 5,
};
enum : int {
  DITEM_BUTTON_Data = 0,    // the left button
  DITEM_BUTTON_Right = 2,
  BUTTONTRANS_UP = 1,
  BUTTONTRANS_DOWN = 2,
  BEFORECHANGE_TREE_EXPANDING = 1,
  RESIZE_MOVE_ONLY = 4,   // a resize message with this kind only moves the window
};
// Item attribute bits.
enum : UInt32 {
  DITEM_ATTR_FOCUSABLE = 0x1,
  DITEM_ATTR_HASFOCUS = 0x10,
  DITEM_ATTR_DISABLED = 0x100,
  DITEM_ATTR_HIDDEN = 0x200,
  DITEM_ATTR_DEFAULTBUTTON = 0x400,
};
// List-box attribute bits the manager acts on.
enum : UInt32 {
  LISTATTR_MULTISELECT = 0x4,
  LISTATTR_RANGESELECT = 0x8,
};

extern "C" {

// An item extent in dialog coordinates.
typedef struct Sextent {
  Int16 x, y, width, height;
} Sextent;

// A pixel rectangle: origin and corner inclusive.
typedef struct BSIRect {
  Int32 originX, originY, cornerX, cornerY;
} BSIRect;

// The host's record of one item.
typedef struct RawItemHdr {
  UInt32 type;
  Int32 id;
  Sextent itemRect;
  UInt32 attributes;
  MSDialogP ownerDialogP;
  void* userDataP;
  void* hostItem;   // the manager's own record; not for callers
} RawItemHdr;

typedef struct DialogItem {
  Int32 itemIndex;
  UInt32 type;
  Int32 id;
  RawItemHdr* rawItemP;
} DialogItem;

typedef struct DialogMessage {
  MSDialogP db;
  Int32 dialogId;
  Int32 messageType;
  BoolInt msgUnderstood;   // the hook's handled mark
  union {
    struct { UInt32 interests; } create;
    struct { Int32 actionType; BoolInt abortAction; } actionButton;
    // RESIZE: the hook may change the new size, and set forceCompleteRedraw to have every item
    // drawn again afterwards.
    struct { Int32 whichCorners; Int32 oldWidth, oldHeight, newWidth, newHeight; UInt8 forceCompleteRedraw; } resize;
    struct { Int32 dockPosition; BoolInt extentFlag; Int32 width, height; } dockedExtent;
    struct { Int32 type; void* data; } user;
    // Records the diagnostic texts read (qvDebug); the manager itself sends none of them.
    struct { Int32 whichCorners; Int32 oldContent[4]; Int32 newContent[4]; UInt8 forceCompleteRedraw; } contentResize;
    struct { Int32 buttonNumber, buttonTrans, clickCount; UInt8 dragging; Int32 dragTime, qualifierMask; } preButton;
    struct { Int32 wheelDelta, scrollIncrement; } mouseWheel;
    // CLOSEREQUEST: the hook sets refused to keep the window open.
    struct { BoolInt refused; } closeRequest;
    // POPUPMENU: the click (button DIALOGMGR_POPUP_BUTTON, event DIALOGMGR_POPUP_EVENT) on the item
    // at x, y; the hook names the menu item to show in menuId (0: none).
    struct { Int32 button, event; DialogItem* item; Int32 x, y; Int32 menuId; } popupMenu;
    struct { Int32 state; } dockingState;
    struct { Int32 state; } autoHideState;
  } u;
} DialogMessage;

typedef struct DialogItemMessage {
  MSDialogP db;
  DialogItem* dialogItemP;
  Int32 itemIndex;
  Int32 messageType;
  BoolInt msgUnderstood;   // the hook's handled mark
  union {
    // BUTTON: buttonNumber is DITEM_BUTTON_Data for the left button, DITEM_BUTTON_Right for the
    // right one (dialogMgr_rightPress).
    struct { Int32 buttonTrans; Int32 clickCount; Int32 x, y; Int32 buttonNumber; } button;
    struct { BoolInt reallyChanged; } stateChanged;
    // SETSTATE: the value to store; a hook that stores it itself sets hookHandled, and the
    // access string is left alone. GETSTATE: a hook that answers puts the value here and sets
    // hookHandled (a wide text on the host heap, freed by the manager).
    struct { ValueDescr value; BoolInt hookHandled; } value;
    // KEYSTROKE while typing: the key and the item's text as typed so far (ending with the key),
    // before the value is stored; editing a list cell: the cell's new text.
    struct { Int32 key; WCharCP text; } keystroke;
    struct { Int32 kind; Int32 rowIndex; Int32 result; } beforeChange;
    struct { Int32 x, y; } hover;
    // DRAG phase 0: the source's hook puts its data and the data's format name here (no data:
    // no drag); the manager hands both to the target and back to the source at phase 5, where
    // the source frees the data. DROP: row is the target row (-1 below the last row); at
    // phase 0 the target's hook sets accepted when it takes that format.
    struct { Int32 phase; Int32 row; void* data; Utf8CP format; BoolInt accepted; } dragDrop;
  } u;
} DialogItemMessage;

typedef void (*DialogHookFunc)(DialogMessage* message);
typedef void (*DialogItemHookFunc)(DialogItemMessage* message);

typedef struct DialogHookInfo {
  Int32 hookId;
  void* hookFunc;   // a DialogHookFunc for dialogs, a DialogItemHookFunc for items
} DialogHookInfo;

// ---- hooks --------------------------------------------------------------------------------------
// Publishes nHooks (id, function) pairs; a later row for an id replaces the earlier. 32768 for a
// null table or a count below 1.
int mdlDialog_hookPublish(int nHooks, DialogHookInfo const* hooks);

// ---- definitions --------------------------------------------------------------------------------
// Registers the JSON definition of a dialog (schema in host/dialogmgr/README.md), replacing one
// of the same id. 32768 when the text does not read; *error (may be null) then receives the
// message naming the line or member, valid until the next call.
int dialogMgr_registerDefinition(int dialogId, Utf8CP json, Utf8CP* error);
// Asked for the JSON of a dialog id with no registered definition; returns the text (kept by the
// provider until the next call) or null.
typedef Utf8CP (*DialogDefinitionProvider)(int dialogId, void* userData);
void dialogMgr_setDefinitionProvider(DialogDefinitionProvider provider, void* userData);
// The message of the last definition that did not read ("" when none).
Utf8CP dialogMgr_lastError(void);

// ---- dialogs ------------------------------------------------------------------------------------
// Opens a modeless dialog (or brings an open one of that id to the front). rscFile is accepted
// and unused: definitions come from the registry and the provider. Null when the id has no
// definition or a hook refused it.
MSDialogP mdlDialog_open(void* rscFile, int dialogId);
// Runs the dialog modally: create and init messages, then the scripted steps (DialogScript.h)
// until a step, a hook or mdlDialog_closeCommandQueue closes it. *lastAction receives the action
// code (3 OK, 4 Cancel). 0 when it ran; 32768 when the dialog could not be opened (lastAction
// untouched).
int mdlDialog_openModal(int* lastAction, void* rscFile, int dialogId);
// The open dialog of that id (the most recently opened), or null. owner is ignored.
MSDialogP mdlDialog_find(int dialogId, void* owner);
// Closes an open dialog: item destroy messages in item order, then the dialog's destroy.
int mdlDialog_closeDialog(MSDialogP db);
// Ends the command queue of a modal dialog: it closes with its last action.
int mdlDialog_closeCommandQueue(MSDialogP db);
int mdlDialog_lastActionTypeSet(MSDialogP db, int action);
int mdlDialog_lastActionTypeGet(MSDialogP db);
int mdlDialog_getId(MSDialogP db);
BoolInt mdlDialog_isModal(MSDialogP db);
UInt32 mdlDialog_attributesGet(MSDialogP db);
int mdlDialog_attributesSet(MSDialogP db, UInt32 attributes);
void* mdlDialog_getUserData(MSDialogP db);
void mdlDialog_setUserData(MSDialogP db, void* data);
// Sends a user message to the dialog's hook; 32768 for a null dialog.
int mdlDialog_hookDialogSendUserMsg(MSDialogP db, int type, void* data);
// Sends a resize message (kind RESIZE_MOVE_ONLY or 0) with the new size in pixels; the size the
// hook leaves in the message becomes the window size.
int dialogMgr_resize(MSDialogP db, int kind, int width, int height);
// How many times the dialog's hook asked for a complete redraw (every item drawn again) since it
// opened; 0 for a null dialog.
int dialogMgr_completeRedrawCount(MSDialogP db);
// The user closes the dialog's window: the hook is asked first (DIALOG_MESSAGE_CLOSEREQUEST);
// refused, the dialog stays open and the call returns DIALOGMGR_ERROR, else it is closed.
int dialogMgr_requestClose(MSDialogP db);
// A right click on an item at x, y (pixels within the item): the dialog hook is asked for its
// pop-up menu; *menuId gets the menu item the hook names (0: none). DIALOGMGR_ERROR for an item
// that is not in an open dialog.
enum : int { DIALOGMGR_POPUP_BUTTON = 2, DIALOGMGR_POPUP_EVENT = 515 };
int dialogMgr_popupMenuRequest(RawItemHdr* item, int x, int y, int* menuId);
// The right button pressed and released on an enabled, visible item: its hook gets the button
// messages (down, then up) with DITEM_BUTTON_Right; no command is queued and no action taken.
// DIALOGMGR_ERROR for an item not in an open dialog, disabled or hidden.
int dialogMgr_rightPress(RawItemHdr* item);
// Pop-up menus: items (pMnu) of a dialog holding entries as a pull-down menu does (the pull-down
// entry calls serve them, dialogMgr_pdmChoose included) and pull-down menus as a menu bar does
// (the menu-bar calls serve them); never drawn or focused. The menu of that id in the dialog,
// or null.
PulldownMenuP dialogMgr_popupMenuFind(MSDialogP db, int menuId);
// A right click on the item at x, y, then the choice of the entry with that search value in the
// pop-up menu the hook offers, among its own entries, then those of its pull-down menus (the
// menu's hook gets the button message, the entry's command is queued). DIALOGMGR_ERROR when no menu is offered, the dialog lacks it, or it has no such
// enabled entry.
int dialogMgr_popupMenuChoose(RawItemHdr* item, int x, int y, int searchValue);

// Windows: a dialog is its own window. Titles, pixel sizes, close with a mode (2: by the
// program), hide.
int mdlWindow_titleSet(MSDialogP db, WCharCP title);
int mdlWindow_titleGet(WCharP buffer, int size, MSDialogP db);
int mdlWindow_extentSet(MSDialogP db, int width, int height);
int mdlWindow_extentGet(int* width, int* height, MSDialogP db);
int mdlWindow_close(MSDialogP db, int mode, int flags);
int mdlWindow_hide(MSDialogP db, int mode, BoolInt flag);
BoolInt dialogMgr_isHidden(MSDialogP db);
// The window order: the last dialog opened or brought to the front is the front one.
// mdlWindow_toFront shows the dialog, moves it to the front and sends it the activate message
// (as opening an open dialog does); 32768 for a dialog that is not open.
int mdlWindow_toFront(MSDialogP db);
// The front open dialog, or null when none is open.
MSDialogP dialogMgr_frontDialog(void);
// Docking: a dockable dialog docks at a position (1 left, 2 right, 3 top, 4 bottom) with an
// extent in pixels; its hook gets the docked-extent message (26) first and may change the
// extent. States: WINDOW_DOCKSTATE_*; every change of state is told to the hook afterwards
// (DIALOG_MESSAGE_DOCKINGSTATE with the new state).
enum : int {
  WINDOW_DOCKSTATE_FLOATING = 0,
  WINDOW_DOCKSTATE_DOCKED = 1,
  WINDOW_DOCKSTATE_AUTOHIDE_EXPANDED = 2,
  WINDOW_DOCKSTATE_AUTOHIDE_COLLAPSED = 3,
};
int mdlWindow_dockableSet(MSDialogP db, BoolInt dockable);
BoolInt mdlWindow_isDockable(MSDialogP db);
int mdlWindow_dockStateGet(MSDialogP db);
int mdlWindow_dockPositionGet(MSDialogP db);
int mdlWindow_dock(MSDialogP db, int position, int width, int height);
int mdlWindow_autoHideSet(MSDialogP db, BoolInt autoHide, BoolInt expanded);
int mdlWindow_undock(MSDialogP db, int x, int y);
// Docking priority: the dialogs docked at one position stand in the order of their priorities,
// the lowest nearest the edge of the screen, equal ones in the order they docked. A dialog has the
// host's standard priority until it is given another; a docked dialog given a priority takes its
// place among the others at once. 32768 for a dialog that is not open or a negative priority.
enum : int { WINDOW_DOCKPRIORITY_STANDARD = 800 };
int mdlWindow_dockPrioritySet(MSDialogP db, int priority);
// The dialog's priority; -1 for a dialog that is not open.
int mdlWindow_dockPriorityGet(MSDialogP db);
// The dialogs docked at a position (1-4) in their order from the edge; null past the end.
MSDialogP dialogMgr_dockedAt(int position, int index);
// The size in pixels of screen index screen of the graphics configuration: one screen, index 0,
// of DIALOGMGR_SCREEN_WIDTH x DIALOGMGR_SCREEN_HEIGHT. 32768 (outputs untouched) for another
// index; each output is written when given.
enum : int { DIALOGMGR_SCREEN_WIDTH = 1920, DIALOGMGR_SCREEN_HEIGHT = 1080 };
int mdlWindow_screenSizeGet(int* width, int* height, int screen);
// The application window area: the part of the screen the views fill, the screen less the
// extents of the dialogs docked at its edges. The host arranges it again when an application
// asks, after it opened, closed, docked or sized a window that takes room from the views; until
// then it stays as last arranged (the whole screen at the start of a session). 0.
int mdlWindow_rearrangeApplicationArea(void);
// The area as last arranged (pixels, corners inclusive; an empty area has its corner before its
// origin) and how many times it was arranged in this session; each output may be null. 0.
int dialogMgr_applicationArea(BSIRect* area, int* arrangements);
// Open dialogs in window order: index 0 the back one, the last the front one; null past the end.
MSDialogP dialogMgr_openDialogAt(int index);

// ---- items --------------------------------------------------------------------------------------
// Items loaded at run time: the items of the 'ditm' item list listId (the open resource files of
// the current task, then the host's; a registered list first) are appended to the open dialog,
// moved by (x, y) dialog coordinates, and sent create (50), synch and init (73). *firstIndex (may
// be null) receives the index of the first. 32768 (nothing added) when the dialog is not open or
// the list is missing or does not read.
int mdlDialog_itemsLoad(MSDialogP db, int listId, int x, int y, int* firstIndex);
// Container items: a container (definition member "panel": a dialog id) shows the items of that
// dialog inside its own extent. The panel is a dialog of its own (its id, its hook, its items with
// their hooks and access strings): it opens while its container's create message is handled
// (dialog create, items' create, synch, init, items' init, as any dialog) and closes when the
// container is destroyed, before the container's destroy message. A panel is no window: it is not
// among the open dialogs (mdlDialog_find, dialogMgr_openDialogAt), but its handle serves every
// dialog and item call. The panel of a container item, or null (not a container, or its dialog
// could not be opened); the dialog whose container holds a panel, or null for any other dialog.
MSDialogP mdlDialog_containerGetPanel(RawItemHdr* container);
MSDialogP mdlDialog_panelGetParent(MSDialogP panel);
// Tool settings a command owns: the resource "tset" of a command name (the message number its
// primitive or modify command starts with) holds the id of the item list of its tool settings;
// several commands may name the same list. When a command starts (mdlState_startPrimitive and the
// starts built on it), the host's Tool Settings window (DIALOGID_ToolSettings) shows that list:
// opened when it is not open, the previous command's items freed (destroy 51 each), the list's
// items loaded after the window's own (create 50, synch, init 73, as mdlDialog_itemsLoad), the
// window grown to hold them. A start whose list is the one shown keeps its items (a restart, a
// further stage of the same tool); a command without tool settings, and the default command,
// leave the window with its own items. The list is looked up in the open resource files of the
// task current at the start, then the host's; a registered one first.
int dialogMgr_registerToolSettings(int commandName, int listId);
// The item list the tool settings window shows for the running command (0: none), and the index
// of its first item in the window (-1: none).
int dialogMgr_toolSettingsList(int* firstIndex);
// The host's side: called at each command start with its command name (0 for the default command).
void dialogMgr_toolSettingsFollowCommand(int commandName);
// Registers the JSON of an item list ({"items": [...]} or the array), replacing one of that id.
int dialogMgr_registerItemList(int listId, Utf8CP json);
// Frees the items from fromIndex to the last: destroy (51) to each, then they are gone (their
// handles refused). 32768 for a closed dialog or an index out of range.
int dialogMgr_itemsFree(MSDialogP db, int fromIndex);
// Scroll bars: the range and the page (the value is the item's value, a long).
int mdlDialog_scrollBarSetInfo(RawItemHdr* item, int minimum, int maximum, int page);
int dialogMgr_scrollBarGetInfo(RawItemHdr* item, int* minimum, int* maximum, int* page);
// Spin boxes: a number (a double) within minimum..maximum that the user steps by step with the
// arrows (wrapping round at the ends when wrap is set, else stopping there) or types (kept within
// the range). A spin box of a definition without them runs from 0 to 100 in steps of 1. Setting
// the range moves the shown value into it without storing it. 32768 for another item, a
// maximum below the minimum or a step that is not positive.
typedef struct DialogSpinBoxInfo {
  double minimum, maximum, step;
  BoolInt wrap;
} DialogSpinBoxInfo;
int mdlDialog_spinBoxSetInfo(RawItemHdr* item, DialogSpinBoxInfo const* info);
int mdlDialog_spinBoxGetInfo(RawItemHdr* item, DialogSpinBoxInfo* info);
// The maximum alone (the minimum lowered to it when it lay above).
int mdlDialog_spinBoxSetMaximum(RawItemHdr* item, double maximum);
// What the user's arrows do: steps (negative: down) presses, each a button message (54, x the
// direction, +1 or -1) and the new value as the user sets one (55, the store, 71).
int dialogMgr_spinBoxStep(RawItemHdr* item, int steps);
// Turns the mouse wheel over the dialog: message 34 with the delta (120 a notch) and the
// scroll increment. 32768 for a closed dialog.
int dialogMgr_mouseWheel(MSDialogP db, int wheelDelta, int scrollIncrement);

// The occurrence-th (0 the first) item of that type and id, in dialog order, or null.
DialogItem* mdlDialog_itemGetByTypeAndId(MSDialogP db, UInt32 type, int id, int occurrence);
DialogItem* mdlDialog_itemGetByIndex(MSDialogP db, int index);
// The index of the first item of that type and id at or after startIndex, -1 when none.
int mdlDialog_itemIndexGet(MSDialogP db, UInt32 type, int id, int startIndex);
int mdlDialog_itemCount(MSDialogP db);
// The index of the top-most visible item whose extent holds the point (dialog coordinates), -1.
int mdlDialog_findItemIndex(MSDialogP db, int x, int y);

// Values: the item's value through a descriptor (a wide string is a host-heap copy, freed with
// mdlValueDescr_freeStringValue). Setting a value redraws and does not store it to the access
// string; mdlDialog_itemSetState stores it.
int mdlDialog_itemGetValue(ValueDescr* value, MSDialogP db, int itemIndex);
int mdlDialog_itemSetValue(MSDialogP db, int itemIndex, ValueDescr const* value);
int mdlDialog_itemSetStringValue(MSDialogP db, int itemIndex, WCharCP text);
int mdlDialog_rItemValueSet(RawItemHdr* item, ValueDescr const* value, BoolInt flagAsChange);
int mdlDialog_rItemValueGet(RawItemHdr* item, ValueDescr* value);
// Access strings: synch reads the bound variable into the item (messages 69, 66, 56); setState
// writes the item's value to it (messages 55, then 71 with reallyChanged). setState returns
// whether the stored value changed through *changed (may be null).
int mdlDialog_itemSynch(MSDialogP db, int itemIndex);
int mdlDialog_itemsSynch(MSDialogP db);
int mdlDialog_itemSetState(BoolInt* changed, MSDialogP db, int itemIndex);
int mdlDialog_rItemStateSet(RawItemHdr* item, BoolInt* changed);
// The item's 8-bit access string, or null.
CharCP mdlDialog_itemGetAccessStr(RawItemHdr* item);

// Raw-item forms of synch, show or hide, and enable, for items without a dialog index (items on
// tab pages); 32768 for an item of no open dialog.
int mdlDialog_rItemSynch(RawItemHdr* item);
int mdlDialog_rItemShow(RawItemHdr* item, BoolInt show);
int mdlDialog_rItemSetEnabledState(RawItemHdr* item, BoolInt enabled, BoolInt redraw);
BoolInt dialogMgr_rItemIsVisible(RawItemHdr* item);
// Gives an item the hook of a published hook id (0: none); its later messages go to that hook.
int mdlDialog_rItemHookSet(RawItemHdr* item, int hookId);
int dialogMgr_rItemHookId(RawItemHdr* item);
BoolInt dialogMgr_rItemIsEnabled(RawItemHdr* item);
int mdlDialog_itemShow(MSDialogP db, int itemIndex);
int mdlDialog_itemHide(MSDialogP db, int itemIndex);
// Sends the draw message (52) to the item's hook; drawing calls it makes land in the dialog's
// drawing record (DialogRender.h).
int mdlDialog_itemDraw(MSDialogP db, int itemIndex);
int mdlDialog_itemSetEnabledState(MSDialogP db, int itemIndex, BoolInt enabled, BoolInt redraw);
BoolInt mdlDialog_itemIsEnabled(MSDialogP db, int itemIndex);
BoolInt mdlDialog_itemIsVisible(MSDialogP db, int itemIndex);
// Focus: the item gains it (focus-out to the one losing it, focus-in to it).
int mdlDialog_focusItemIndexSet(MSDialogP db, int itemIndex, BoolInt flag);
int mdlDialog_focusItemIndexGet(MSDialogP db);
// Labels (the returned pointer belongs to the item).
DialogItem* mdlDialog_itemSetLabel(MSDialogP db, int itemIndex, WCharCP label);
WCharCP mdlDialog_itemGetLabel(MSDialogP db, int itemIndex);
// The same for any item by its raw header (also the items of tab pages). 32768 / null for a
// missing item or label.
int dialogMgr_rItemSetLabel(RawItemHdr* item, WCharCP label);
WCharCP dialogMgr_rItemGetLabel(RawItemHdr* item);
int mdlDialog_itemGetExtent(Sextent* extent, MSDialogP db, int itemIndex);
int mdlDialog_itemSetExtent(MSDialogP db, int itemIndex, Sextent const* extent, BoolInt redraw);
int mdlDialog_rItemExtentSet(RawItemHdr* item, Sextent const* extent, BoolInt redraw);
// The colour an item's label and value are drawn in: a host menu colour (0..16, DialogRender.h)
// or -1, the window's own ink (the start); a disabled item is dimmed all the same. 32768 for
// another value or an item of no open dialog; the getter gives -1 for those.
int dialogMgr_rItemSetTextColor(RawItemHdr* item, int menuColor);
int dialogMgr_rItemGetTextColor(RawItemHdr* item);
// Balloon texts: shown when the pointer rests on an enabled (disabledBalloon: a disabled) item.
int mdlDialog_rItemBalloonTextSet(RawItemHdr* item, WCharCP text, BoolInt flag);
int mdlDialog_rItemDisabledBalloonTextSet(RawItemHdr* item, WCharCP text);
WCharCP dialogMgr_itemBalloonText(RawItemHdr* item);
// Shows the balloon of the item at a point (recorded); 32768 without a balloon text.
int mdlDialog_balloonShow(RawItemHdr* item, int x, int y);

// Kinds.
int mdlDialog_textSetInfo(RawItemHdr* item, UInt32 attributes, Utf8CP displayFormat, Utf8CP internalFormat,
                          Utf8CP minimum, Utf8CP maximum, BoolInt redraw);
// The attributes the last mdlDialog_textSetInfo gave a text item (0 for another item).
UInt32 dialogMgr_textGetAttributes(RawItemHdr* item);
int mdlDialog_comboBoxSetInfo(RawItemHdr* item, UInt32 attributes, BoolInt redraw);
int mdlDialog_comboBoxSetListModelP(RawItemHdr* item, ListModelP model);
ListModelP mdlDialog_comboBoxGetListModelP(RawItemHdr* item);
// Detaches the combo box's list model and destroys it with its rows (nothing without one): what
// the item hook that built the model does when the item is destroyed or rebuilt.
void dialogMgr_comboBoxDestroyListModel(RawItemHdr* item);
// A combo box's string list (its history in older dialogs): the combo box owns a list given to
// it and destroys it when it is replaced or the dialog closes; taking it back hands ownership
// to the caller. nColumns is accepted and unused (one column).
int mdlDialog_comboBoxSetStrListP(RawItemHdr* item, StringListP list, int nColumns);
StringListP mdlDialog_comboBoxGetStrListP(RawItemHdr* item);
StringListP dialogMgr_comboBoxTakeStrListP(RawItemHdr* item);
// The choices of a combo box bound to a number, set at run time as its definition's "options"
// are: each shown by its label and stored as its value (a typed or set label chooses the value);
// the labels become its rows (a list model it owns), in order. Replaces the choices, rows and
// string list it had; count 0 leaves it without choices. 32768 for an item that is not a combo box or a label
// missing.
int dialogMgr_comboBoxSetChoices(RawItemHdr* item, WCharCP const* labels, const Int64* values, int count);
int mdlDialog_optionButtonSetEnabled(RawItemHdr* item, int entryIndex, BoolInt enabled);
// Option-button entries built at run time: remove them all, insert one (label, value) before
// entryIndex (-1: at the end, enabled), count them and read one back (label valid until the
// entries change). The value of an emptied button is 0.
int mdlDialog_optionButtonDeleteAll(RawItemHdr* item);
int mdlDialog_optionButtonInsert(RawItemHdr* item, int entryIndex, WCharCP label, Int64 value);
int dialogMgr_optionButtonCount(RawItemHdr* item);
BoolInt dialogMgr_optionButtonEntry(RawItemHdr* item, int entryIndex, WCharCP* label, Int64* value);
int mdlDialog_pushButtonSetDefault(RawItemHdr* item, BoolInt flag);
int mdlDialog_pushButtonSetInfo(RawItemHdr* item, UInt64 commandNumber, int commandSource, BoolInt redraw);
int mdlDialog_pushButtonSetIcon(RawItemHdr* item, UInt32 iconType, int iconId, void* owner);
// Presses the push button: button message 54, then its command or its action.
int mdlDialog_pushButtonActivate(RawItemHdr* item);
// Multi-line text: the line (0 the first) holding character index charIndex; -1 past the end.
int mdlDialog_mlTextLineOfChar(RawItemHdr* item, int charIndex);
// Highlights characters start..end-1 of a multi-line text and puts its cursor at start (both
// kept within the text). 32768 for another item or start > end.
int mdlDialog_mlTextSetSelection(RawItemHdr* item, int start, int end);
// The highlighted range and the cursor (each may be null). 32768 for another item.
int mdlDialog_mlTextGetSelection(RawItemHdr* item, int* start, int* end, int* cursor);

// List boxes.
// The list box shows the model; it does not own it (the caller destroys it).
int mdlDialog_listBoxSetListModelP(RawItemHdr* item, ListModelP model, int nColumns);
// As mdlDialog_listBoxSetListModelP, but the list box takes ownership: it destroys the model
// when it is replaced or the dialog closes.
int dialogMgr_listBoxAdoptListModelP(RawItemHdr* item, ListModelP model, int nColumns);
// Whether the list box owns its current model (one of its definition, or an adopted one).
bool dialogMgr_listBoxOwnsListModel(RawItemHdr* item);
ListModelP mdlDialog_listBoxGetListModelP(RawItemHdr* item);
// A list box over a string list (older dialogs): row r, column c is member r * nColumns + c.
// The list box owns the list and destroys it when it is replaced or the dialog closes. Setting
// a list detaches the list box's model (destroyed when the list box owned it); while the list
// box has no model its rows, selections and display range follow the string list.
int mdlDialog_listBoxSetStrListP(RawItemHdr* item, StringListP list, int nColumns);
StringListP mdlDialog_listBoxGetStrListP(RawItemHdr* item);
int mdlDialog_listBoxGetNColumns(RawItemHdr* item);
int mdlDialog_listBoxSetInfo(RawItemHdr* item, UInt32 attributes, BoolInt redraw);
UInt32 mdlDialog_listBoxGetInfo(RawItemHdr* item);
int mdlDialog_listBoxSetColInfo(RawItemHdr* item, int column, int width, WCharCP heading, int maxLength);
int mdlDialog_listBoxInsertColumn(RawItemHdr* item, int column, int width, WCharCP heading, int maxLength);
int mdlDialog_listBoxGetColWidth(RawItemHdr* item, int column);
// Deletes a column (its width and heading). 32768 for a column out of range.
int mdlDialog_listBoxDeleteColumn(RawItemHdr* item, int column);
// A column's heading; "" for a column out of range.
WCharCP dialogMgr_listBoxGetColHeading(RawItemHdr* item, int column);
int mdlDialog_listBoxSetVisibleRows(RawItemHdr* item, int rows);
int mdlDialog_listBoxGetVisibleRows(RawItemHdr* item);
int mdlDialog_listBoxNRowsChanged(RawItemHdr* item);
// Cells of rows startRow..endRow and columns startCol..endCol (-1 end: the last).
int mdlDialog_listBoxSelectCells(RawItemHdr* item, int startRow, int endRow, int startCol, int endCol,
                                 BoolInt select, BoolInt redraw);
int mdlDialog_listBoxEnableCells(RawItemHdr* item, int startRow, int endRow, int startCol, int endCol,
                                 BoolInt enable, BoolInt redraw);
// The first selected cell after (*row, *col) in row order; start with *row = -1. *found false
// at the end.
int mdlDialog_listBoxGetNextSelection(BoolInt* found, int* row, int* col, RawItemHdr* item);
// Every selected cell as (x column, y row) pairs in a host-heap array (dlmSystem_mdlFree).
int mdlDialog_listBoxGetSelections(int* count, Point2d** cells, RawItemHdr* item);
int mdlDialog_listBoxSetTopRow(RawItemHdr* item, int row);
int mdlDialog_listBoxGetDisplayRange(int* firstRow, int* lastRow, RawItemHdr* item);
// The cell under a point of the list box, in dialog units from its top left corner: a heading
// line first when any column has a heading, then rows of 12 units (a line of the dialog font) from the top row,
// columns by their widths. *column is the column under x (-1 right of the last) and *row the row
// under y (-1 on the heading or below the last row), each set whatever the other is; 0 when both
// name a cell, else 32768.
int dialogMgr_listBoxGetCellAtPoint(int* row, int* column, RawItemHdr* item, int x, int y);
// A column's sort comparison of two rows (negative: a before b); null sorts nothing.
typedef int (*DialogListBoxSortFunc)(ListRowP a, ListRowP b, bool descending, int column);
int dialogMgr_listBoxSetColSortFunc(RawItemHdr* item, int column, DialogListBoxSortFunc sort);
DialogListBoxSortFunc dialogMgr_listBoxGetColSortFunc(RawItemHdr* item, int column);
// What a user's click on a column heading does: the rows of the list model sorted stably by the
// column's comparison (descending when asked), the selection cleared. 32768 for a column without
// a comparison or an item without a list model.
int dialogMgr_userSortColumn(RawItemHdr* item, int column, bool descending);
// What a user's drag from the source list box onto the target's row (-1: below its last row)
// does: DRAG phase 0 to the source, DROP phase 0 to the target, DROP phase 4 when it accepted,
// DRAG phase 5 to the source in every case after a start. 0 when dropped; 32768 for an item that
// is not a list box of an open dialog, a source that gave no data or a target that refused.
int dialogMgr_listBoxDragDrop(RawItemHdr* source, RawItemHdr* target, int targetRow);
int dialogMgr_listBoxRowsChangedCount(RawItemHdr* item);
// The cell being edited in the list box (while the hooks handle an edit), or null.
ListCellP mdlDialog_listBoxGetEditCell(RawItemHdr* item);

// Trees: rows are the nodes shown (the root's children and the children of expanded nodes).
int mdlDialog_treeSetTreeModelP(RawItemHdr* item, TreeModelP model);
TreeModelP mdlDialog_treeGetTreeModelP(RawItemHdr* item);
int mdlDialog_treeSetInfo(RawItemHdr* item, UInt32 attributes);
int mdlDialog_treeSetColInfo(RawItemHdr* item, int column, int width, WCharCP heading, UInt32 flags);
// Expands a node: before-change message (81, kind 1, its row) first, so a hook can populate it.
int mdlDialog_treeExpandNode(RawItemHdr* item, TreeNodeP node);
int mdlDialog_treeCollapseNode(RawItemHdr* item, TreeNodeP node);
BoolInt mdlDialog_treeIsNodeExpanded(RawItemHdr* item, TreeNodeP node);
int mdlDialog_treeGetDisplayRowCount(RawItemHdr* item);
TreeNodeP mdlDialog_treeGetDisplayRowNode(RawItemHdr* item, int row);
int mdlDialog_treeSelectRow(RawItemHdr* item, int row, BoolInt select);
BoolInt mdlDialog_treeIsRowSelected(RawItemHdr* item, int row);

// Tab pages: the tab-page list's value is the active page index.
RawItemHdr* mdlDialog_tabPageListGetPageById(RawItemHdr* tabPageList, int pageId);
RawItemHdr* mdlDialog_tabPageListGetPageByIndex(RawItemHdr* tabPageList, int index);
int mdlDialog_tabPageListGetPageCount(RawItemHdr* tabPageList);
DialogItem* mdlDialog_tabPageGetItemByTypeAndId(RawItemHdr* page, UInt32 type, int id, int occurrence);

// Menus: a menu bar item holds pull-down menus (pdMI) of entries found by search value.
DialogItem* mdlDialog_menuBarGetCmdWinP(void);
PulldownMenuP mdlDialog_menuBarFindMenu(DialogItem* menuBar, UInt32 menuType, int menuId);
int mdlDialog_menuBarMenuSetEnabled(DialogItem* menuBar, PulldownMenuP menu, BoolInt enabled);
// Removes the menu (of that type and id) from the bar; its handles become invalid. 32768 when the
// bar has no such menu.
int dialogMgr_menuBarRemoveMenu(DialogItem* menuBar, UInt32 menuType, int menuId);
// The menu (of that type and id on the bar) and the index of its entry with that search value.
int mdlDialog_menuBarFindItem(PulldownMenuP* menu, int* entryIndex, DialogItem* menuBar, UInt32 menuType,
                              int menuId, int searchValue);
int mdlDialog_textPDMItemSetEnabled(PulldownMenuP menu, int entryIndex, BoolInt enabled);
int mdlDialog_textPDMItemSetLabel(PulldownMenuP menu, int entryIndex, WCharCP label);
// Mark state 2 sets the mark, 1 clears it.
int mdlDialog_textPDMItemSetMark(PulldownMenuP menu, int entryIndex, int markState);
// Inserts an entry before entryIndex (-1: at the end); "~" before a character marks the
// mnemonic; a null label inserts a separator; subMenuId 0 for none.
int mdlDialog_textPDMItemInsert(PulldownMenuP menu, int entryIndex, WCharCP label, int searchValue,
                                int subMenuId);
int dialogMgr_pdmEntryCount(PulldownMenuP menu);
typedef struct DialogMgrMenuEntry {
  WCharCP label;   // without the mnemonic mark; null for a separator
  int searchValue;
  int mnemonic;    // the character after "~", 0 when none
  BoolInt enabled;
  BoolInt marked;
  int subMenuId;
  int iconId;             // 0 when none
  WCharCP commandText;    // the key-in of the entry (the text after the command's words), "" when none
  UInt64 commandNumber;   // the command queued when chosen, 0 when none
  CharCP taskName;        // the task whose command table holds it (UTF-8), "" when none
} DialogMgrMenuEntry;
BoolInt dialogMgr_pdmEntry(PulldownMenuP menu, int entryIndex, DialogMgrMenuEntry* out);
// Menus built at run time: a menu bar gains a pull-down menu (at the end) with an id, label and
// item hook; a sub-menu (subMenu true) is opened only from an entry naming its id and is no menu
// of the bar's row. Deleting removes every menu of the bar. The menus of a bar by index (0 the
// first, null past the end) and a menu's label (valid until it changes).
PulldownMenuP mdlDialog_menuBarInsertMenu(DialogItem* menuBar, int menuId, WCharCP label, int hookId,
                                          BoolInt subMenu);
int mdlDialog_menuBarDeleteMenus(DialogItem* menuBar);
PulldownMenuP dialogMgr_menuBarMenuAt(DialogItem* menuBar, int index);
BoolInt dialogMgr_menuIsSubMenu(PulldownMenuP menu);
WCharCP dialogMgr_menuLabel(PulldownMenuP menu);
// An entry's icon (0: none) and its command: a command number queued when chosen (0: none) and
// the key-in text it carries (null or empty: none); 32768 for a separator or no entry. A command
// number belongs to the command table of the task current when it is set (its task name).
int mdlDialog_textPDMItemSetIcon(PulldownMenuP menu, int entryIndex, int iconId);
int mdlDialog_textPDMItemSetCommand(PulldownMenuP menu, int entryIndex, UInt64 commandNumber, WCharCP keyin);
// A host menu file: {"menus": [{id, label, hook, entries}]}, the menus of a menu bar in the
// definition schema (README), whose entries may name a command's task ("task") and its key-in
// text ("keyin"). Its menus are added after those of menuBar; nothing is added when the file is
// refused, and *error (may be null; valid until the next call) then says why. 0, or 32768.
int dialogMgr_menuBarLoadMenus(DialogItem* menuBar, Utf8CP menuFileText, Utf8CP* error);
// Chooses a menu entry as the user would: the menu's item hook gets a button message (x the
// entry's search value, y its index), then the entry's command number is queued.
int dialogMgr_pdmChoose(PulldownMenuP menu, int entryIndex);

// Commands that push buttons and menu entries queue go to this sink (the host's command queue
// connects here); without one they are only recorded.
typedef void (*DialogMgrCommandSink)(UInt64 commandNumber, int commandSource, void* userData);
void dialogMgr_setCommandSink(DialogMgrCommandSink sink, void* userData);
// The host's modal loop: fn runs after each step a modal dialog takes while it stays open, so
// that what the step queued (a push button's command) runs while the dialog is open, as the
// host's own modal loop dispatches it. The dgnhost sessions run the command queue and the due
// timers there. Null (the start): queued commands wait until the dialog has closed.
typedef void (*DialogMgrModalIdle)(void);
void dialogMgr_setModalIdleFunction(DialogMgrModalIdle fn);

// ---- published variables and expressions ---------------------------------------------------
// Member types of published structures and basic variables.
enum : int {
  CEXPR_TYPE_CHAR = 1,     // 8 bits; an array is an 8-bit text
  CEXPR_TYPE_SHORT = 2,
  CEXPR_TYPE_INT = 3,      // 32 bits
  CEXPR_TYPE_UINT = 4,
  CEXPR_TYPE_DOUBLE = 5,
  CEXPR_TYPE_WCHAR = 6,    // an array is a wide text
  CEXPR_TYPE_STRUCT = 7,   // subType names a published structure type
  CEXPR_TYPE_INT64 = 8,
};
typedef struct CExprMember {
  CharCP name;
  size_t offset;
  int type;
  int arrayLength;   // 0 for a single value
  CharCP subType;    // CEXPR_TYPE_STRUCT only
} CExprMember;
typedef struct CExprSet CExprSet;

// A structure type by name: its size and members. 32768 for a duplicate member name.
int mdlCExpression_publishStructType(CharCP typeName, size_t size, CExprMember const* members, int count);
// The set of published variables (one per session); never null.
CExprSet* mdlCExpression_initializeSet(int visibility, int reserved1, BoolInt reserved2);
int mdlDialog_publishComplexVariable(CExprSet* set, CharCP typeName, CharCP variableName, void* address);
int mdlDialog_publishBasicVariable(CExprSet* set, int type, CharCP variableName, void* address);
// Evaluates an access path ("var.member[ index ].member", an index a number or another path)
// or a number. 32768 when a name or member is unknown or an index out of range; *error (may be
// null) names it.
int mdlCExpression_getValue(ValueDescr* value, CharCP expression, Utf8CP* error);
int mdlCExpression_setValue(CharCP expression, ValueDescr const* value, Utf8CP* error);

// ---- session -------------------------------------------------------------------------------
// Closes every dialog (without messages), forgets definitions, hooks, variables, scripts and
// drawings, and resets the message boxes (dlgHost_reset). dgnHost_resetSession does the same
// except the message boxes' mode and record.
void dialogMgr_reset(void);

}  // extern "C"
