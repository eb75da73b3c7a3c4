// qvDialogMsgBoxHooks: the four hooks of the generic message boxes and their layout. The hooks
// fill a box from the message-box state when it opens, lay it out from string widths in the
// dialog's font (dialog coordinates, converted with the host's metric), read the answers back
// into the state on OK, and keep list and tree contents across the box's life: the box works on
// a copy of the caller's model and, on closing, hands back a copy of what it shows.
// List selections (all, none, invert, selection strings) go through the list-box toolkit.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/resource/ResourceFile.h"
#include "host/text/HostAlloc.h"
#include "qvDialog/qvDialogItem.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "qvDialog/qvDialogMsgBoxState.h"
#include "qvListObject/qvListBox.h"
#include "qvString/qvString.h"
#include "qvString/qvStringDynamic.h"
#include "qvTChar/qvTChar.h"

namespace {

using qvmsgbox::kEntryChars;
using qvmsgbox::state;

// Cuts each column title in columnTitle and is also the text length given to the list box for its
// columns, so the two stay in step.
constexpr int kMaxTextLength = 256;
// Upper bound for the message lines counted in the layout. At 20 lines the message item is 20 * 12
// + 18 = 258 high, and longer texts get no more room than that.
constexpr int kMaxLines = 20;
// Either bit means that several rows can be selected together. The bits decide whether the all /
// none / invert buttons show, whether layoutList keeps a row for them, and whether a list without
// an initial selection is cleared on creation.
constexpr UInt32 kListButtonsBits = LISTATTR_MULTISELECT | LISTATTR_RANGESELECT;
constexpr UInt32 kInterestBits = 0x40 | 0x10000;
constexpr UInt32 kResizableBit = 0x8;

// Draw and destroy use the pointer as the sign that an icon was loaded; drawing itself goes by the
// icon id in the state.
void* gIcon = nullptr;   // the icon resource, from the icon item's init to its destroy

// The kinds whose list layoutList arranges. It also places their message, because the message
// width there follows the list.
bool isListKind(int id) {
  return id == QVDIALOG_MSGBOX_ListSelectOKCancel || id == QVDIALOG_MSGBOX_ListModify ||
         id == QVDIALOG_MSGBOX_ListModifyOKCancel;
}
bool isPushButtonKind(int id) { return id == QVDIALOG_MSGBOX_PushButtons || id == QVDIALOG_MSGBOX_PushButtonsModal; }
// Null and empty count the same throughout: a label or message without text means that the item is
// not wanted.
bool hasText(WCharCP text) { return text && text[0]; }

// The lookup doubles as a test of presence. The same code serves boxes with different items, so
// callers check for null before they touch an item.
DialogItem* item(MSDialogP db, UInt32 type, int id) { return mdlDialog_itemGetByTypeAndId(db, type, id, 0); }

// Width of a text in dialog coordinates.
int textWidth(MSDialogP db, WCharCP text) { return mdlDialog_toDCoord(db, mdlDialog_stringWidth(db, 0, text)); }

// Moves and sizes an item, keeping what is not given; a missing item is skipped.
void place(MSDialogP db, UInt32 type, int id, int const* x, int const* y, int const* w = nullptr,
           int const* h = nullptr) {
  if (item(db, type, id)) qvDialog_itemMoveAndResize(db, id, type, x, y, w, h);
}
// Changes the vertical position alone; the null x, width and height keep what the item has.
void toRow(MSDialogP db, UInt32 type, int id, int y) { place(db, type, id, nullptr, &y); }
void visible(MSDialogP db, UInt32 type, int id, bool show) {
  if (item(db, type, id)) qvDialog_itemVisible(db, id, type, show);
}
// Reads the item's present rectangle, so the value changes with each move or resize. Callers that
// need the new size must take it after the resize, not before.
Sextent extentOf(DialogItem* it) { return it->rawItemP->itemRect; }

// ---- list selections ----

// The box's separator and quote as the list-box toolkit takes them (no quote: null).
WCharCP quoteOf(const qvmsgbox::State& s) { return s.quote[0] ? s.quote : nullptr; }

// Member n (0 the first) of comma-separated column titles, at most 256 characters.
std::u16string columnTitle(WCharCP titles, int n) {
  // With titles "A,BC,D" and n = 1 the first comma is at 1, so start becomes 2 and the next comma
  // at 4 ends the title: "BC". Null titles, or fewer commas than n, give an empty title.
  if (!titles) return u"";
  std::u16string all = titles;
  size_t start = 0;
  for (int k = 0; k < n; ++k) {
    size_t at = all.find(u',', start);
    if (at == std::u16string::npos) return u"";
    start = at + 1;
  }
  size_t end = all.find(u',', start);
  return all.substr(start, std::min<size_t>(end == std::u16string::npos ? all.size() - start : end - start, kMaxTextLength));
}

int countNodes(TreeNodeP node) {
  // Counts the descendants and leaves out the node itself: a root with two children, one of which
  // has three of its own, gives (1 + 0) + (1 + 3) = 5.
  int n = 0;
  for (int k = 0; k < mdlTreeNode_getChildCount(node); ++k) n += 1 + countNodes(mdlTreeNode_getChildAtIndex(node, k));
  return n;
}

// The layout flags of a box as on init.
bool toggleRowFor(int id) { return hasText(state().toggleLabels[0]) && id != QVDIALOG_MSGBOX_ListModify; }
// The modal push-button box counts as having OK and Cancel here, which is what lets
// layoutPushButtons put its Cancel after the other buttons.
bool okCancelFor(int id) { return id != QVDIALOG_MSGBOX_PushButtons && id != QVDIALOG_MSGBOX_ListModify; }

// Lifts the remembered pixel size to at least 240 by 192 dialog coordinates and never lowers it.
// resizeBox stores the size, and the tree box opens with it.
void raiseLastSize() {
  auto& s = state();
  s.lastSize[0] = std::max<UInt32>(s.lastSize[0], UInt32(mdlDialog_toPixels(nullptr, 240)));
  s.lastSize[1] = std::max<UInt32>(s.lastSize[1], UInt32(mdlDialog_toPixels(nullptr, 192)));
}

// Works through all four slots and hides those without a label. The layout functions stop at the
// first empty label instead, so callers have to fill the slots from the first one without gaps.
void setButtons(MSDialogP db, QVLIB_DIALOG_PushButton const (&buttons)[4]) {
  for (int k = 0; k < 4; ++k) {
    const int id = QVDIALOG_MSGBOX_ItemButton1 + k;
    DialogItem* it = item(db, RTYPE_PushButton, id);
    if (!it) continue;
    const QVLIB_DIALOG_PushButton& b = buttons[k];
    if (!hasText(b.label)) {
      qvDialog_itemVisible(db, id, RTYPE_PushButton, false);
      continue;
    }
    qvDialog_itemSetLabel(db, RTYPE_PushButton, id, b.label);
    mdlDialog_pushButtonSetInfo(it->rawItemP, b.commandValue, b.commandSource, true);
    qvDialog_pushButtonSetIcon(it->rawItemP, b.iconType, b.iconId, b.owner);
  }
}

// Fills the box in a fixed order: the message text first, then the layout, then values and labels.
// The layout measures the toggle, radio, entry and button labels from the state, so it can run
// before they are put on the items.
void initBox(DialogMessage* m) {
  auto& s = state();
  MSDialogP db = m->db;
  const int id = mdlDialog_getId(db);
  if (hasText(s.title)) mdlWindow_titleSet(db, s.title);
  // The text has to be in the item before the layout runs, since layoutMessage asks the item on
  // which line the last character falls.
  if (hasText(s.message))
    qvDialog_setMLText(db, QVDIALOG_MSGBOX_ItemMessage, s.message);
  else
    visible(db, RTYPE_MultilineText, QVDIALOG_MSGBOX_ItemMessage, false);
  // This box has up to four toggles, which layoutChoices places one below the other, so no
  // separate toggle row is asked for.
  if (id == QVDIALOG_MSGBOX_ToggleOKCancel) {
    qvDialogMsgBoxHooks_layout(db, s.message, false, true, nullptr);
    for (int k = 0; k < 4; ++k)
      if (item(db, RTYPE_ToggleButton, QVDIALOG_MSGBOX_ItemToggle1 + k))
        qvDialog_itemSetValueInt(s.toggleValues[k], db, QVDIALOG_MSGBOX_ItemToggle1 + k, RTYPE_ToggleButton);
  } else {
    raiseLastSize();
    // The tree box opens at the remembered size. The other kinds pass no size and grow to fit
    // their contents.
    if (id == QVDIALOG_MSGBOX_TreeOKCancel)
      qvDialogMsgBoxHooks_layout(db, s.message, toggleRowFor(id), true, s.lastSize);
    else
      qvDialogMsgBoxHooks_layout(db, s.message, toggleRowFor(id), okCancelFor(id), nullptr);
    if (item(db, RTYPE_ToggleButton, QVDIALOG_MSGBOX_ItemToggle1))
      qvDialog_itemSetValueInt(s.toggleValues[0], db, QVDIALOG_MSGBOX_ItemToggle1, RTYPE_ToggleButton);
    if (id == QVDIALOG_MSGBOX_RadioOKCancel) {
      for (int k = 0; k < 4; ++k) {
        const int rid = QVDIALOG_MSGBOX_ItemRadio1 + k;
        if (!item(db, RTYPE_RadioButton, rid)) continue;
        // Writes 0 to the other radios as well, so just the one at radioIndex is set. An index
        // outside 0 to 3 leaves them all unset.
        qvDialog_itemSetValueInt(s.radioIndex == k ? 1 : 0, db, rid, RTYPE_RadioButton);
        if (hasText(s.radioLabels[k]))
          qvDialog_itemSetLabel(db, RTYPE_RadioButton, rid, s.radioLabels[k]);
        else
          qvDialog_itemVisible(db, rid, RTYPE_RadioButton, false);
      }
    }
    if (id == QVDIALOG_MSGBOX_TextOKCancel && item(db, RTYPE_Text, QVDIALOG_MSGBOX_ItemEntry))
      qvDialog_itemSetValueChar(s.entry, db, QVDIALOG_MSGBOX_ItemEntry, RTYPE_Text);
  }
  // An entry needs a label to show; without one it is hidden, and layoutEntry gives it no row
  // either. The formats and limits are converted to UTF-8 in 64-byte buffers for the text item.
  if (DialogItem* entry = item(db, RTYPE_Text, QVDIALOG_MSGBOX_ItemEntry)) {
    if (hasText(s.entryLabel)) {
      qvDialog_itemSetLabel(db, RTYPE_Text, QVDIALOG_MSGBOX_ItemEntry, s.entryLabel);
      char display[64], internal[64], minimum[64], maximum[64];
      qvTChar_toUTF8(display, s.displayFormat, 64);
      qvTChar_toUTF8(internal, s.internalFormat, 64);
      qvTChar_toUTF8(minimum, s.minimum, 64);
      qvTChar_toUTF8(maximum, s.maximum, 64);
      mdlDialog_textSetInfo(entry->rawItemP, 0, display, internal, minimum, maximum, true);
    } else {
      qvDialog_itemVisible(db, QVDIALOG_MSGBOX_ItemEntry, RTYPE_Text, false);
    }
  }
  // Once a label is empty, the toggles after it are hidden too: with labels "A", "", "C" just the
  // first shows. Labels therefore have to be filled from the first slot.
  bool shown = true;
  for (int k = 0; k < 4; ++k) {
    const int tid = QVDIALOG_MSGBOX_ItemToggle1 + k;
    if (!item(db, RTYPE_ToggleButton, tid)) continue;
    shown = shown && hasText(s.toggleLabels[k]);
    if (shown)
      qvDialog_itemSetLabel(db, RTYPE_ToggleButton, tid, s.toggleLabels[k]);
    else
      qvDialog_itemVisible(db, tid, RTYPE_ToggleButton, false);
  }
  if (!s.iconId) visible(db, RTYPE_Generic, QVDIALOG_MSGBOX_ItemIcon, false);
  // The three selection buttons make sense when rows can be selected together, so a
  // single-selection list hides them.
  const bool listButtons = (s.listAttributes & kListButtonsBits) != 0;
  for (int bid : {QVDIALOG_MSGBOX_ItemAll, QVDIALOG_MSGBOX_ItemNone, QVDIALOG_MSGBOX_ItemInvert})
    visible(db, RTYPE_PushButton, bid, listButtons);
  if (hasText(s.listLabel) && item(db, RTYPE_ListBox, QVDIALOG_MSGBOX_ItemList))
    qvDialog_itemSetLabel(db, RTYPE_ListBox, QVDIALOG_MSGBOX_ItemList, s.listLabel);
  if (id == QVDIALOG_MSGBOX_ListModify || id == QVDIALOG_MSGBOX_ListModifyOKCancel) setButtons(db, s.listButtons);
  if (isPushButtonKind(id)) {
    setButtons(db, s.boxButtons);
    // Without a message the buttons are stacked from the top, and there is nothing for the
    // separator to divide.
    if (!hasText(s.message)) visible(db, RTYPE_Separator, QVDIALOG_MSGBOX_ItemSeparator, false);
  }
}

void resizeBox(DialogMessage* m) {
  MSDialogP db = m->db;
  // A plain move, or a box without the resizable attribute, leaves the proposed size and the
  // remembered one untouched.
  if (m->u.resize.whichCorners == RESIZE_MOVE_ONLY || !(mdlDialog_attributesGet(db) & kResizableBit)) return;
  auto& s = state();
  const int id = mdlDialog_getId(db);
  const bool modal = mdlDialog_isModal(db) != 0;
  const bool list = item(db, RTYPE_ListBox, QVDIALOG_MSGBOX_ItemList) != nullptr;
  // The minimum is in dialog coordinates and is converted before use. A modal box with a list
  // needs 240 + 30 + 24 = 294 across and 144 + 48 + 48 = 240 down.
  const int minW = 240 + (modal ? 30 : 0) + (list ? 24 : 0);
  const int minH = 144 + (modal ? 48 : 0) + (list ? 48 : 0);
  s.lastSize[0] = UInt32(std::max(m->u.resize.newWidth, mdlDialog_toPixels(db, minW)));
  s.lastSize[1] = UInt32(std::max(m->u.resize.newHeight, mdlDialog_toPixels(db, minH)));
  // The layout gets lastSize itself, not a copy, because layoutOkCancel may raise the height in it
  // when the rows need more room.
  qvDialogMsgBoxHooks_layout(db, s.message, id == QVDIALOG_MSGBOX_ToggleOKCancel ? false : toggleRowFor(id),
                             id == QVDIALOG_MSGBOX_ToggleOKCancel || okCancelFor(id), s.lastSize);
  // Read back after the layout, so that a height raised there reaches the host. Taking the size
  // before the layout would cut off the OK row.
  m->u.resize.newWidth = int(s.lastSize[0]);
  m->u.resize.newHeight = int(s.lastSize[1]);
  m->msgUnderstood = true;
}

// OK: the answers into the state, then the box ends with the given action.
void readAnswers(MSDialogP db, int id) {
  // Copies the items' values into the state and leaves the closing to the caller. Lists and trees
  // are not read here; their destroy handlers hand those back.
  auto& s = state();
  if (item(db, RTYPE_Text, QVDIALOG_MSGBOX_ItemEntry))
    qvDialog_itemGetValueChar(s.entry, int(kEntryChars) + 1, db, QVDIALOG_MSGBOX_ItemEntry, RTYPE_Text);
  // The range test rests on the numeric order of the dialog ids. A new kind numbered between these
  // two would have its first toggle read as well.
  if (id >= QVDIALOG_MSGBOX_RadioOKCancel && id <= QVDIALOG_MSGBOX_ToggleOKCancel)
    qvDialog_itemGetValueInt(&s.toggleValues[0], db, QVDIALOG_MSGBOX_ItemToggle1, RTYPE_ToggleButton);
  // The first toggle was already read by the range test above, whose upper end is this box.
  if (id == QVDIALOG_MSGBOX_ToggleOKCancel)
    for (int k = 1; k < 4; ++k)
      qvDialog_itemGetValueInt(&s.toggleValues[k], db, QVDIALOG_MSGBOX_ItemToggle1 + k, RTYPE_ToggleButton);
  if (id == QVDIALOG_MSGBOX_RadioOKCancel) {
    // Starts at zero, so a radio whose value is not delivered counts as unset. Should several be
    // set, the fourth wins over the third, then the first, then the second. With none set,
    // radioIndex keeps its earlier value.
    int set[4] = {0, 0, 0, 0};
    for (int k = 0; k < 4; ++k) qvDialog_itemGetValueInt(&set[k], db, QVDIALOG_MSGBOX_ItemRadio1 + k, RTYPE_RadioButton);
    if (set[0])
      s.radioIndex = 0;
    else if (set[1])
      s.radioIndex = 1;
    if (set[2]) s.radioIndex = 2;
    if (set[3]) s.radioIndex = 3;
  }
}

// Shared by OK, Cancel, Yes and No. The action is recorded before the close is queued, so it is in
// place by the time the box ends.
void endBox(MSDialogP db, int action) {
  mdlDialog_lastActionTypeSet(db, action);
  mdlDialog_closeCommandQueue(db);
}

// Gives the list item a model of its own, so changes made in the box leave the caller's model
// alone until closing. listDestroy detaches and destroys this copy.
void listCreate(DialogItemMessage* m) {
  auto& s = state();
  RawItemHdr* list = m->dialogItemP->rawItemP;
  // A model has at least one column, even when the state names none.
  ListModelP copy = mdlListModel_create(s.listColumns > 0 ? s.listColumns : 1);
  if (s.listModel) mdlListModel_copy(copy, s.listModel);
  mdlDialog_listBoxSetListModelP(list, copy, s.listColumns);
  mdlDialog_listBoxSetInfo(list, s.listAttributes, true);
  // Both the caller's pointer and the string behind it must be there for an opening selection. A
  // pointer to a null string still asks for the selection on closing.
  const bool initial = s.selection && *s.selection;
  // A single-selection list without an opening selection starts with no row selected.
  if (!(s.listAttributes & kListButtonsBits) && !initial) {
    qvListBox_selectNone(list);
    mdlDialog_listBoxSetTopRow(list, 0);
  }
  // Adds up the column widths for the item's own width: 120 and 80 give 200. The first column is
  // set in place, and the later ones are inserted after it.
  int total = 0;
  for (int c = 0; c < s.listColumns; ++c) {
    const std::u16string heading = columnTitle(s.columnTitles, c);
    const int width = s.listWidths ? s.listWidths[c] : 0;
    total += width;
    if (c == 0)
      mdlDialog_listBoxSetColInfo(list, c, width, heading.c_str(), kMaxTextLength);
    else
      mdlDialog_listBoxInsertColumn(list, c, width, heading.c_str(), kMaxTextLength);
  }
  if (initial) {
    // Cleared first, so that the caller's string alone decides which rows are selected.
    qvListBox_selectNone(list);
    qvListBox_setSelectionAsListExt(*s.selection, list, s.selectionColumn, u" ", u" ", s.separator, quoteOf(s),
                                    s.selectionFlag);
    qvStringDynamic_free(s.selection);
  }
  // With no widths given the item keeps the width it has. layoutList starts from the item's width
  // when the box has no given size, so this sum shapes the whole box.
  if (total > 0) {
    int w = total;
    qvDialog_itemResize(m->db, QVDIALOG_MSGBOX_ItemList, RTYPE_ListBox, &w, nullptr);
  }
  // Scrolls back to the top after the selection is applied, so the list opens at its first row
  // whichever rows are selected.
  mdlDialog_listBoxSetTopRow(list, 0);
  mdlDialog_itemsSynch(m->db);
}

// Hands back the selection and the model, then destroys the box's copy. It does not look at the
// action that ended the box, so this happens after Cancel too. The selection has to be read while
// the list still has its model.
void listDestroy(DialogItemMessage* m) {
  auto& s = state();
  RawItemHdr* list = m->dialogItemP->rawItemP;
  ListModelP shown = mdlDialog_listBoxGetListModelP(list);
  if (!shown) return;
  if (s.selection) {
    qvStringDynamic_free(s.selection);   // the toolkit starts the caller's string afresh
    qvListBox_getSelectionAsListExt(s.selection, list, s.selectionColumn, s.separator, quoteOf(s), s.selectionFlag);
  }
  if (s.listModel) {
    // The model the caller put in the state is destroyed here, so earlier pointers to it are dead
    // once the box closes. A modal opener must take the pointer from the state again, and after a
    // non-modal box that pointer is null.
    mdlListModel_destroy(s.listModel, true);
    s.listModel = nullptr;
    // A modal opener hands the copy back; the non-modal box's model ends with the box.
    if (mdlDialog_isModal(m->db)) {
      s.listModel = mdlListModel_create(std::max(1, mdlListModel_getColumnCount(shown)));
      mdlListModel_copy(s.listModel, shown);
    }
  }
  // Detached before it is destroyed, so the list item is not left pointing at a freed model.
  mdlDialog_listBoxSetListModelP(list, nullptr, 0);
  mdlListModel_destroy(shown, true);
}

// Builds a complete model first and attaches it to the tree item last. The caller's nodes are
// copied rather than shared, which lets treeDestroy destroy the old model while the new one lives
// on.
void treeCreate(DialogItemMessage* m) {
  auto& s = state();
  RawItemHdr* tree = m->dialogItemP->rawItemP;
  TreeModelP model = mdlTreeModel_create(std::max(1, s.treeColumns));
  for (int c = 0; c < s.treeColumns; ++c) {
    // Null titles make each heading empty; the tree's columns carry just a width and flags.
    const std::u16string heading = columnTitle(nullptr, c);
    mdlDialog_treeSetColInfo(tree, c, s.treeWidths ? s.treeWidths[c] : 0, heading.c_str(),
                             s.treeFlags ? UInt32(s.treeFlags[c]) : 0);
  }
  TreeNodeP root = mdlTreeModel_getRootNode(model);
  if (s.treeModel) {
    // The caller's nodes become the box's: copied under the new root.
    TreeNodeP from = mdlTreeModel_getRootNode(s.treeModel);
    struct Copy {
      // Walks depth first and keeps the order of the children. Each node gets its cell texts and
      // its value before its own children are copied, and the recursion goes as deep as the tree.
      static void nodes(TreeNodeP to, TreeNodeP from, int columns) {
        for (int k = 0; k < mdlTreeNode_getChildCount(from); ++k) {
          TreeNodeP src = mdlTreeNode_getChildAtIndex(from, k);
          TreeNodeP dst = mdlTreeNode_addChild(to);
          for (int c = 0; c < columns; ++c) {
            WCharCP text = nullptr;
            mdlTreeCell_getDisplayText(mdlTreeNode_getCellAtIndex(src, c), &text);
            // A cell without text leaves the new cell as it was created.
            if (text) mdlTreeCell_setDisplayText(mdlTreeNode_getCellAtIndex(dst, c), text);
          }
          ValueDescr v{};
          if (mdlTreeNode_getValue(src, &v) == 0) mdlTreeNode_setValue(dst, &v, false);
          mdlValueDescr_freeStringValue(&v);
          nodes(dst, src, columns);
        }
      }
    };
    Copy::nodes(root, from, std::max(1, s.treeColumns));
  }
  mdlDialog_treeSetInfo(tree, UInt32(s.treeAttributes));
  // The caller's node pointer becomes the value of the root. It is set before populate runs, so
  // the callback can read it from the root it is given.
  if (s.treeNode) {
    ValueDescr v{};
    v.formatType = VALUEFORMAT_Pointer;
    v.value.pointer = s.treeNode;
    mdlTreeNode_setValue(root, &v, false);
  }
  // Runs before the model is attached, so the callback has to work on the model and root it is
  // passed and not on the tree item's model. It is called again for childless nodes when they are
  // expanded.
  if (s.populate) s.populate(m, model, root, 0);
  mdlDialog_treeSetTreeModelP(tree, model);
}

void treeDestroy(DialogItemMessage* m) {
  auto& s = state();
  RawItemHdr* tree = m->dialogItemP->rawItemP;
  TreeModelP shown = mdlDialog_treeGetTreeModelP(tree);
  // Unlike the list, the tree hands over its model without copying: the state takes ownership, and
  // the item is merely detached. The caller's old model is destroyed, so pointers to it or its
  // nodes are dead afterwards.
  if (s.treeModel && shown) {
    mdlTreeModel_destroy(s.treeModel);
    s.treeModel = shown;   // the box's nodes are handed back whole
    mdlDialog_treeSetTreeModelP(tree, nullptr);
    return;
  }
  // With no model in the state there is nobody to take the nodes, so they end with the box.
  if (shown) {
    mdlDialog_treeSetTreeModelP(tree, nullptr);
    mdlTreeModel_destroy(shown);
  }
}

// A box being laid out: its width and height and the row the next items go on (dialog
// coordinates), and the message's place and size, which later rows keep to.
struct Layout {
  Layout(MSDialogP db, qvmsgbox::State& s, UInt32* size, bool okCancel)
      : db(db), s(s), id(mdlDialog_getId(db)), size(size), okCancel(okCancel) {}

  MSDialogP db;
  qvmsgbox::State& s;
  int id;
  UInt32* size;   // the box's size in pixels when given (then kept), else null
  bool okCancel;
  // True when there is message text and the box has an item to show it. The list margin and the
  // choice between stacked and side-by-side buttons depend on it.
  bool withText = false;
  // Start from the given size, or from 360 by 120 without one. The layout steps may raise them as
  // they go.
  int W = 0, H = 0;
  // Each step puts its items at this row and moves it down past them. The last value becomes the
  // height of a box without a given size.
  int r = 0;
  int textX = 18, textW = 330, textH = 48;
};

// The message: its lines fix its height and the first row; a box without a given size grows
// to fit it.
void layoutMessage(Layout& L, WCharCP message) {
  MSDialogP db = L.db;
  DialogItem* text = item(db, RTYPE_MultilineText, QVDIALOG_MSGBOX_ItemMessage);
  L.withText = hasText(message) && text;
  const bool withIcon = L.s.iconId != 0;
  // With neither message nor icon the first row is 6 + 12 = 18.
  int y = 6;
  if (L.withText) {
    const int length = int(std::u16string_view(message).size());
    // Lines count from 0, hence the + 1 below. A negative answer, when the item cannot tell, is
    // taken as three lines.
    const int line = mdlDialog_mlTextLineOfChar(text->rawItemP, length - 1);
    int lines = line < 0 ? 3 : std::clamp(line + 1, 1, kMaxLines);
    // Keeps a long message from crowding out the list: a height of 120 allows 120 / 36 - 1 = 2
    // lines, and there is at least one line whatever the height.
    if (L.s.listModel) lines = std::max(1, std::min(lines, L.H / 36 - 1));
    L.textH = lines * 12 + 18;
    L.textW = L.W - 72;
    if (L.id == QVDIALOG_MSGBOX_TextOKCancel && !L.size) {
      L.W = 522;
      L.textW = 450;
    }
    // Moves the text 30 to the right for the icon and narrows it by the same amount, so its right
    // edge stays where it was.
    if (withIcon) {
      L.textX = 48;
      L.textW -= 30;
    }
    // For list boxes the message waits for layoutList, which knows the width it has to match.
    if (!isListKind(L.id) && !L.s.listModel)
      place(db, RTYPE_MultilineText, QVDIALOG_MSGBOX_ItemMessage, &L.textX, nullptr, &L.textW, &L.textH);
    // Four lines give 55 + 18 = 73, so the next row is 73 + 12 = 85 and the height of an unsized
    // box rises from 120 to 133.
    y = int(std::trunc(lines * 13.8)) + 18;
    if (!L.size) {
      L.W = std::min(std::max(L.W, L.textW + 48), 420);
      L.H = std::min(std::max(L.H, y + 60), 480);
    }
  }
  // Leaves room for the icon even beside a one-line message or none, so the first row is then at
  // least 66.
  if (withIcon) y = std::max(y, 54);
  L.r = y + 12;
}

// Radios and toggles, one row each for those with a label.
void layoutChoices(Layout& L) {
  // Just the labelled items take up a row, 18 each. When the caller asks for a toggle row,
  // layoutToggleRow later moves the first toggle below the remaining items.
  if (L.id == QVDIALOG_MSGBOX_RadioOKCancel)
    for (int k = 0; k < 4; ++k)
      if (hasText(L.s.radioLabels[k])) {
        toRow(L.db, RTYPE_RadioButton, QVDIALOG_MSGBOX_ItemRadio1 + k, L.r);
        L.r += 18;
      }
  if (item(L.db, RTYPE_ToggleButton, QVDIALOG_MSGBOX_ItemToggle1))
    for (int k = 0; k < 4; ++k)
      if (hasText(L.s.toggleLabels[k])) {
        toRow(L.db, RTYPE_ToggleButton, QVDIALOG_MSGBOX_ItemToggle1 + k, L.r);
        L.r += 18;
      }
}

// The list of a list box: its buttons beside it, the list centred and sized to the box, and the
// all / none / invert row under it when rows can be selected together.
void layoutList(Layout& L) {
  // Works out the list's width first, then places the buttons, the message and the list, and sizes
  // the list last. Other kinds, and boxes without a model or list item, leave the rows as they
  // are.
  MSDialogP db = L.db;
  auto& s = L.s;
  DialogItem* list = item(db, RTYPE_ListBox, QVDIALOG_MSGBOX_ItemList);
  if (!isListKind(L.id)) return;
  // Collects the space kept free below the list: with OK and Cancel and a message 42 + 36 + 12 =
  // 90, without the message 42 + 36 - 36 = 42.
  int listBottom = 42;
  if (L.okCancel) listBottom += 36;
  if (!s.listModel || !list) return;
  // Remembered before the room for headings and label is added, so the side buttons start at the
  // top of the whole block.
  const int b = L.r;
  if (s.columnTitles) L.r += 12;
  if (hasText(s.listLabel)) L.r += 18;
  int listW = L.size ? mdlDialog_toDCoord(db, int(L.size[0])) - 24 : extentOf(list).width;
  int buttonW = 0, x = 0;
  if (hasText(s.listButtons[0].label)) {
    buttonW = 72;
    for (int k = 0; k < 4 && hasText(s.listButtons[k].label); ++k)
      buttonW = std::max(buttonW, textWidth(db, s.listButtons[k].label));
    // Takes the button column out of the width: 300 with buttons 72 wide leaves 300 - 108 = 192
    // for the list, and the buttons start at 240.
    listW -= buttonW + 36;
    x = listW + 48;
    if (!L.size) L.W = std::max(L.W, listW + buttonW + 36);
    for (int k = 0; k < 4 && hasText(s.listButtons[k].label); ++k) {
      const int by = b + 24 * k;
      place(db, RTYPE_PushButton, QVDIALOG_MSGBOX_ItemButton1 + k, &x, &by, &buttonW);
    }
  } else {
    L.W = std::max(L.W, listW + 24);
  }
  // The message follows the width of the list, but stays between 210 and 480 so that it remains
  // readable beside a very narrow or very wide one.
  L.textW = std::clamp(listW - 33, 210, 480);
  place(db, RTYPE_MultilineText, QVDIALOG_MSGBOX_ItemMessage, &L.textX, nullptr, &L.textW, &L.textH);
  // Centres the list and its buttons as one group. The same x also serves the All button further
  // down.
  x = L.W / 2 - listW / 2 - buttonW / 2;
  place(db, RTYPE_ListBox, QVDIALOG_MSGBOX_ItemList, &x, &L.r);
  listBottom += L.withText ? 12 : -36;
  const int widthPx = L.size ? int(L.size[0]) : mdlDialog_toPixels(db, L.W);
  const int heightPx = L.size ? int(L.size[1]) : mdlDialog_toPixels(db, L.H);
  // Takes the box size in pixels but the margins in dialog coordinates. It resizes the list, so
  // the height in the next step has to be read after this call.
  qvDialogMsgBoxHooks_sizeListBox(db, list, widthPx, heightPx, buttonW + 36, listBottom);
  L.r += extentOf(list).height + 6;
  if (s.listAttributes & kListButtonsBits) {
    // None goes near the middle of the list and Invert near its right end: a list 200 wide puts
    // them at 6 + 100 - 24 = 82 and 6 + 200 - 48 = 158.
    const int noneX = int(std::trunc(6 + listW / 2.0 - 24)), invertX = int(std::trunc(6 + listW - 48.0));
    place(db, RTYPE_PushButton, QVDIALOG_MSGBOX_ItemAll, &x, &L.r);
    place(db, RTYPE_PushButton, QVDIALOG_MSGBOX_ItemNone, &noneX, &L.r);
    place(db, RTYPE_PushButton, QVDIALOG_MSGBOX_ItemInvert, &invertX, &L.r);
    L.r += 18;
  }
}

// The text entry of a text box, wide enough for its text and label (the box grows unless its
// size is given).
void layoutEntry(Layout& L) {
  // Applies to the text box with an entry label. A given size makes the entry shrink to fit;
  // without one the box takes its width from entry and label.
  auto& s = L.s;
  if (L.id != QVDIALOG_MSGBOX_TextOKCancel || !hasText(s.entryLabel)) return;
  const int labelW = textWidth(L.db, s.entryLabel);
  int entryW = std::max(150, textWidth(L.db, s.entry));
  if (hasText(s.entry)) {
    entryW += 30;
    // With a label of 60 and a text of 400 the entry wants 430. An unsized box of 360 is too
    // narrow for the 490, so it becomes 430 + 60 + 36 = 526; a sized one cuts the entry down, but
    // not below 24.
    if (L.W < entryW + labelW) {
      entryW = std::min(entryW, 450);
      if (L.size)
        entryW = std::max(24, L.W - labelW - 36);
      else
        L.W = entryW + labelW + 36;
    }
  } else {
    // An empty entry takes its width from the message instead: textW 330 and a label of 60 give
    // 282 - 60 - 30 = 192.
    entryW = std::max(150, L.textW - 48) - labelW - 30;
    if (L.size)
      entryW = L.W - labelW - 36;
    else
      L.W = entryW + labelW + 36;
  }
  // Keeps at least the label's width plus 18 free to the left of the entry, and otherwise moves it
  // towards the middle of the box.
  const int ex = std::max(labelW + 18, L.W / 2 - entryW / 2 - labelW + 30);
  place(L.db, RTYPE_Text, QVDIALOG_MSGBOX_ItemEntry, &ex, &L.r, &entryW);
  L.r += 30;
}

// The tree of a tree box, as high as the given size or its nodes.
void layoutTree(Layout& L) {
  if (L.id != QVDIALOG_MSGBOX_TreeOKCancel) return;
  MSDialogP db = L.db;
  // Used when there is neither a size nor a model. By nodes it is 12 each within 60 to 600, so 20
  // nodes give 240 and 100 nodes give 600. sizeTree takes the tree's position and margins off this
  // value.
  int treeH = 120;
  if (L.size)
    treeH = mdlDialog_toDCoord(db, int(L.size[1]));
  else if (L.s.treeModel)
    treeH = std::clamp(12 * countNodes(mdlTreeModel_getRootNode(L.s.treeModel)), 60, 600);
  if (DialogItem* tree = item(db, RTYPE_Tree, QVDIALOG_MSGBOX_ItemTree)) {
    const int tx = 12;
    // Moved to its row before it is sized, because sizeTree subtracts the item's present position.
    // The height it ends up with is then added to the row.
    place(db, RTYPE_Tree, QVDIALOG_MSGBOX_ItemTree, &tx, &L.r);
    qvDialogMsgBoxHooks_sizeTree(db, tree, mdlDialog_toPixels(db, L.W), mdlDialog_toPixels(db, treeH), 12, 48);
    L.r += extentOf(tree).height;
  }
}

// The toggle row under the other items, a gap before it when radios or other toggles show.
void layoutToggleRow(Layout& L) {
  auto& s = L.s;
  // The extra gap appears when a second toggle or some radio has a label, since the first toggle
  // then needs to stand apart from that group.
  bool other = hasText(s.toggleLabels[1]);
  for (auto& l : s.radioLabels) other = other || hasText(l);
  if (other) {
    L.r += 24;
    if (s.listModel) L.r += 18;
  }
  toRow(L.db, RTYPE_ToggleButton, QVDIALOG_MSGBOX_ItemToggle1, L.r);
  L.r += 12;
}

// OK and Cancel at the foot of the box (a given size grows to hold the rows above them), or the
// separator alone above a push-button row, or no separator.
void layoutOkCancel(Layout& L) {
  MSDialogP db = L.db;
  if (L.okCancel) {
    // A given size too low for the rows is raised in the caller's own array: height 192 with the
    // next row at 150 leaves just 132, so it becomes 210. resizeBox relies on finding the new
    // height there.
    if (L.H - 60 < L.r && L.size) {
      L.H = L.r + 60;
      L.size[1] = UInt32(mdlDialog_toPixels(db, L.H));
    } else {
      L.r = L.H - 60;
    }
    if (item(db, RTYPE_Separator, QVDIALOG_MSGBOX_ItemSeparator)) {
      L.r += 24;
      toRow(db, RTYPE_Separator, QVDIALOG_MSGBOX_ItemSeparator, L.r);
    }
    if (item(db, RTYPE_PushButton, QVDIALOG_MSGBOX_ItemOK)) {
      L.r += 12;
      const int cancelX = L.W - 78;
      toRow(db, RTYPE_PushButton, QVDIALOG_MSGBOX_ItemOK, L.r);
      place(db, RTYPE_PushButton, QVDIALOG_MSGBOX_ItemCancel, &cancelX, &L.r);
      L.r += 60;
    }
  } else if (hasText(L.s.boxButtons[0].label)) {
    toRow(db, RTYPE_Separator, QVDIALOG_MSGBOX_ItemSeparator, L.r);
  } else {
    // The separator has nothing to divide here, so it is hidden and its 24 is taken back from the
    // height.
    visible(db, RTYPE_Separator, QVDIALOG_MSGBOX_ItemSeparator, false);
    L.r -= 24;
  }
}

// A box without a given size is made wide enough for its toggle and radio labels.
void widenForLabels(Layout& L) {
  // Works from label widths in the state plus 78 for the space around them: a label of 340 needs a
  // box of 418. The first toggle is checked last, for all kinds of box.
  if (L.size) return;
  auto& s = L.s;
  if (L.id == QVDIALOG_MSGBOX_ToggleOKCancel && hasText(s.toggleLabels[0]))
    for (int k = 1; k < 4; ++k) L.W = std::max(L.W, textWidth(L.db, s.toggleLabels[k]) + 78);
  if (L.id == QVDIALOG_MSGBOX_RadioOKCancel && hasText(s.radioLabels[0]))
    for (auto& l : s.radioLabels) L.W = std::max(L.W, textWidth(L.db, l) + 78);
  if (hasText(s.toggleLabels[0])) L.W = std::max(L.W, textWidth(L.db, s.toggleLabels[0]) + 78);
}

// The push buttons of a push-button box: stacked when there is no message, else in one row with
// Cancel after them; each as wide as its label.
void layoutPushButtons(Layout& L) {
  // Measures all the labels first, since the width of an unsized box and the stacked button width
  // depend on the whole set. The rows follow from whether a message is shown.
  MSDialogP db = L.db;
  auto& s = L.s;
  if (!isPushButtonKind(L.id) || !hasText(s.boxButtons[0].label)) return;
  // Counting stops at the first empty label, so a button after a gap gets no place.
  int count = 0;
  while (count < 4 && hasText(s.boxButtons[count].label)) ++count;
  DialogItem* cancel = item(db, RTYPE_PushButton, QVDIALOG_MSGBOX_ItemCancel);
  const bool withCancel = L.okCancel && cancel;
  L.r += withCancel ? 24 : 12;
  // Cancel's label comes from the item itself because the state holds none for it. A missing item
  // or label measures as empty text.
  WCharCP cancelLabel = cancel ? mdlDialog_itemGetLabel(db, cancel->itemIndex) : u"";
  const int cancelTextW = textWidth(db, cancelLabel ? cancelLabel : u"");
  int measure[4];
  int total = 0, widest = 0;
  for (int k = 0; k < count; ++k) {
    const int labelW = textWidth(db, s.boxButtons[k].label);
    measure[k] = labelW + 30;
    // After the first button each one adds its measure plus a gap of 18: labels of 40 and 60 give
    // 70 + 108 = 178.
    total += k == 0 ? measure[k] : labelW + 48;
    widest = std::max(widest, measure[k]);
  }
  const int cancelMeasure = cancelTextW + 24;
  if (withCancel) {
    total += cancelTextW + 42;
    widest = std::max(widest, cancelMeasure);
  }
  // Items 60005-60007 may be -7, -8, -9 in a box; 60008 may be Cancel's.
  auto buttonId = [&](int k) {
    const int own = QVDIALOG_MSGBOX_ItemButton1 + k;
    // The button's own id comes first; the substitutes are tried when the box has no such item.
    // Index 0 then gives -7 and index 2 gives -9.
    if (item(db, RTYPE_PushButton, own)) return own;
    return k < 3 ? -7 - k : int(QVDIALOG_MSGBOX_ItemCancel);
  };
  int bx = 18, lastMeasure = 0;
  if (!L.withText) {
    if (!L.size) L.W = widest + 24;
    // Stacked buttons share the width of the widest, at least 48, and stand 30 apart.
    const int bw = std::max(widest, 48);
    for (int k = 0; k < count; ++k) {
      place(db, RTYPE_PushButton, buttonId(k), &bx, &L.r, &bw);
      lastMeasure = measure[k];
      if (k + 1 < count) L.r += 30;
    }
  } else {
    if (!L.size) L.W = std::max({L.W, total + 48, L.textW + 60});
    for (int k = 0; k < count; ++k) {
      // Each button starts 18 after the measure of the one before: with measures of 70 and 90 they
      // start at 18 and 106. They are drawn 6 wider than measured, so the visible gap is 12.
      if (k > 0) bx += measure[k - 1] + 18;
      const int bw = measure[k] + 6;
      place(db, RTYPE_PushButton, buttonId(k), &bx, &L.r, &bw);
      lastMeasure = measure[k];
    }
  }
  if (withCancel) {
    const int cx = bx + lastMeasure + 18, cw = cancelMeasure + 6;
    place(db, RTYPE_PushButton, QVDIALOG_MSGBOX_ItemCancel, &cx, &L.r, &cw);
  }
  L.r += 6;
}

}  // namespace

extern "C" {

QV_EXPORT void qvDialogMsgBoxHooks_install(void) {
  // Published on every call: publishing again is harmless, and a host session reset forgets
  // the hooks.
  static const DialogHookInfo hooks[] = {
      {QVDIALOG_MSGBOX_HookDialog, reinterpret_cast<void*>(&qvDialogMsgBoxHooks_msgBox)},
      {QVDIALOG_MSGBOX_HookItems, reinterpret_cast<void*>(&qvDialogMsgBoxHooks_msgBoxItems)},
      {QVDIALOG_MSGBOX_HookListBox, reinterpret_cast<void*>(&qvDialogMsgBoxHooks_msgBoxListBox)},
      {QVDIALOG_MSGBOX_HookTree, reinterpret_cast<void*>(&qvDialogMsgBoxHooks_msgBoxTree)},
  };
  // The count has to match the number of entries in the table above.
  mdlDialog_hookPublish(4, hooks);
}

QV_EXPORT void qvDialogMsgBoxHooks_msgBox(DialogMessage* m) {
  if (!m) return;
  // Assumed understood from the start; the default case takes it back for messages this hook does
  // not handle.
  m->msgUnderstood = true;
  switch (m->messageType) {
    case DIALOG_MESSAGE_CREATE: m->u.create.interests |= kInterestBits; break;
    case DIALOG_MESSAGE_INIT: initBox(m); break;
    case DIALOG_MESSAGE_DESTROY: break;
    case DIALOG_MESSAGE_ACTIONBUTTON:
      // Enter and other actions do not close a box; its own buttons and Cancel do.
      if (m->u.actionButton.actionType != ACTIONBUTTON_CANCEL_CODE) m->u.actionButton.abortAction = true;
      break;
    case DIALOG_MESSAGE_RESIZE: resizeBox(m); break;
    default: m->msgUnderstood = false; break;
  }
}

// Returning from a case reports the message as understood, while breaking out reaches the end,
// where it is marked as not understood. New cases have to choose between the two.
QV_EXPORT void qvDialogMsgBoxHooks_msgBoxItems(DialogItemMessage* m) {
  if (!m || !m->dialogItemP) return;
  MSDialogP db = m->db;
  const int dialogId = mdlDialog_getId(db);
  const int id = m->dialogItemP->id;
  const bool isIcon = m->dialogItemP->type == RTYPE_Generic && id == QVDIALOG_MSGBOX_ItemIcon;
  m->msgUnderstood = true;
  switch (m->messageType) {
    case DITEM_MESSAGE_CREATE:
      if (isIcon) m->dialogItemP->rawItemP->attributes &= ~UInt32(1);
      return;
    case DITEM_MESSAGE_INIT:
      if (isIcon && state().iconId) gIcon = mdlResource_load(nullptr, RTYPE_Icon, state().iconId);
      return;
    case DITEM_MESSAGE_DRAW:
      if (isIcon && gIcon) {
        int foreground = DIALOGMGR_COLOR_BLACK, background = mdlWindow_backgroundColorGet(db);
        qvDialogItem_drawIcon(db, &state().iconId, m->dialogItemP, &foreground, &background, nullptr, 0);
      }
      return;
    case DITEM_MESSAGE_DESTROY:
      if (isIcon && gIcon) {
        mdlResource_free(gIcon);
        gIcon = nullptr;
      }
      return;
    case DITEM_MESSAGE_BUTTON:
      // Acts when the mouse button is released; the press is passed on as not understood.
      if (m->u.button.buttonTrans != BUTTONTRANS_UP) break;
      if (isPushButtonKind(dialogId) && id >= QVDIALOG_MSGBOX_ItemButton1 && id < QVDIALOG_MSGBOX_ItemButton1 + 4) {
        QVLIB_DIALOG_PushButton* buttons = state().boxButtons;
        // The hook gets the whole button array, not just its own entry. A button without a hook
        // does nothing, and the box is not closed from here in either case.
        if (auto hook = buttons[id - QVDIALOG_MSGBOX_ItemButton1].hook) hook(m, buttons);
        return;
      }
      // In this box the OK item stands for Yes and the first button for No. Both read the answers
      // first, so the toggle's value is kept for No as well.
      if (dialogId == QVDIALOG_MSGBOX_YesNoRetryToggleCancel && (id == QVDIALOG_MSGBOX_ItemOK || id == QVDIALOG_MSGBOX_ItemButton1)) {
        readAnswers(db, dialogId);
        endBox(db, id == QVDIALOG_MSGBOX_ItemOK ? ACTIONBUTTON_YES : ACTIONBUTTON_NO);
        return;
      }
      if (id == QVDIALOG_MSGBOX_ItemOK) {
        readAnswers(db, dialogId);
        endBox(db, ACTIONBUTTON_OK_CODE);
        return;
      }
      // Closes without reading the answers, so entry, toggles and radios keep their earlier values
      // in the state.
      if (id == QVDIALOG_MSGBOX_ItemCancel) {
        endBox(db, ACTIONBUTTON_CANCEL_CODE);
        return;
      }
      break;
    default: break;
  }
  m->msgUnderstood = false;
}

QV_EXPORT void qvDialogMsgBoxHooks_msgBoxListBox(DialogItemMessage* m) {
  if (!m || !m->dialogItemP) return;
  auto& s = state();
  // The caller's callback sees each item message before this hook does. On create the list does
  // not have its copied model yet, and on destroy the model is still attached.
  if (s.listCallback) s.listCallback(m, s.listCallbackNode);
  MSDialogP db = m->db;
  const int id = m->dialogItemP->id;
  const UInt32 type = m->dialogItemP->type;
  const bool isList = type == RTYPE_ListBox && id == QVDIALOG_MSGBOX_ItemList;
  m->msgUnderstood = true;
  if (isList && m->messageType == DITEM_MESSAGE_CREATE) return listCreate(m);
  if (isList && m->messageType == DITEM_MESSAGE_DESTROY) return listDestroy(m);
  if (m->messageType == DITEM_MESSAGE_BUTTON && m->u.button.buttonTrans == BUTTONTRANS_UP) {
    DialogItem* list = item(db, RTYPE_ListBox, QVDIALOG_MSGBOX_ItemList);
    if (isList) {
      BoolInt found = false;
      int row = -1, col = 0;
      // A double-click with a row selected presses the OK button instead of closing the box
      // directly, so the answers are read on the usual path.
      if (m->u.button.clickCount == 2 && mdlDialog_listBoxGetNextSelection(&found, &row, &col, m->dialogItemP->rawItemP) == 0 &&
          found)
        if (DialogItem* ok = item(db, RTYPE_PushButton, QVDIALOG_MSGBOX_ItemOK)) mdlDialog_pushButtonActivate(ok->rawItemP);
      return;
    }
    if (list && id == QVDIALOG_MSGBOX_ItemAll) return void(qvListBox_selectAll(list->rawItemP));
    if (list && id == QVDIALOG_MSGBOX_ItemNone) return void(qvListBox_selectNone(list->rawItemP));
    if (list && id == QVDIALOG_MSGBOX_ItemInvert) return void(qvListBox_selectInvert(list->rawItemP));
  }
  // Gives the entry the focus when the box opens, so the user can type at once.
  if (type == RTYPE_Text && id == QVDIALOG_MSGBOX_ItemEntry && m->messageType == DITEM_MESSAGE_INIT) {
    mdlDialog_focusItemIndexSet(db, m->dialogItemP->itemIndex, true);
    return;
  }
  if (m->messageType == DITEM_MESSAGE_SYNCHRONIZE || m->messageType == DITEM_MESSAGE_BEFORECHANGE) return;
  m->msgUnderstood = false;
}

QV_EXPORT void qvDialogMsgBoxHooks_msgBoxTree(DialogItemMessage* m) {
  if (!m || !m->dialogItemP) return;
  auto& s = state();
  RawItemHdr* tree = m->dialogItemP->rawItemP;
  m->msgUnderstood = true;
  switch (m->messageType) {
    case DITEM_MESSAGE_CREATE: return treeCreate(m);
    case DITEM_MESSAGE_DESTROY: return treeDestroy(m);
    case DITEM_MESSAGE_BEFORECHANGE:
      if (m->u.beforeChange.kind == BEFORECHANGE_TREE_EXPANDING) {
        TreeNodeP node = mdlDialog_treeGetDisplayRowNode(tree, m->u.beforeChange.rowIndex);
        // Fills a node when it is first expanded. A node that stays childless is offered to
        // populate again at its next expansion, so the callback must cope with repeated calls.
        if (node && mdlTreeNode_getChildCount(node) == 0 && s.populate)
          s.populate(m, mdlDialog_treeGetTreeModelP(tree), node, 0);
        m->u.beforeChange.result = 0;
      }
      return;
    case DITEM_MESSAGE_BUTTON:
    case DITEM_MESSAGE_SYNCHRONIZE:
    case DITEM_MESSAGE_STATECHANGED:
    case DITEM_MESSAGE_INIT: return;
    default: m->msgUnderstood = false; return;
  }
}

// Sets the list's width, its visible rows and its column widths, in that order. Width and height
// are in pixels, the margins in dialog coordinates. A box 360 wide with a right margin of 108
// leaves 240 for the list.
QV_EXPORT void qvDialogMsgBoxHooks_sizeListBox(MSDialogP db, DialogItem* list, int width, int height, int rightMargin,
                                     int bottomMargin) {
  if (!db || !list) return;
  RawItemHdr* raw = list->rawItemP;
  const int dialogW = mdlDialog_toDCoord(db, width);
  const int available = dialogW - rightMargin - 12;
  qvDialog_itemResize(db, list->id, RTYPE_ListBox, &available, nullptr);
  // At least one column, since the next step divides by it.
  const int columns = std::max(1, mdlDialog_listBoxGetNColumns(raw));
  const int equal = (available - 24) / columns;
  const Sextent e = extentOf(list);
  int rows = 2;
  const int marginPx = mdlDialog_toPixels(db, bottomMargin);
  // At least two rows show, even when the margins use up the height. With 400 pixels, a margin of
  // 100, the list at 60 and a font height of 14, a row is 16.38 and 240 / 16.38 gives 14 rows.
  if (marginPx < height) {
    const double rowPx = 1.17 * mdlDialog_fontGetCurHeight(db);
    rows = std::max(2, int((height - marginPx - mdlDialog_toPixels(db, e.y)) / rowPx));
  }
  mdlDialog_listBoxSetVisibleRows(raw, rows);
  std::vector<int> widths(size_t(columns), equal);
  // A single column simply takes the equal width; measuring texts pays off when columns compete
  // for space.
  if (columns > 1) {
    ListModelP model = mdlDialog_listBoxGetListModelP(raw);
    int first = 0, last = -1;
    // Just the rows on display are measured, which keeps the cost low for long lists. An empty
    // range leaves last below first, and the averages then stay 0 without a division.
    mdlDialog_listBoxGetDisplayRange(&first, &last, raw);
    const int shownRows = last - first + 1;
    std::vector<double> average(size_t(columns), 0);
    bool fit = false;
    double sum = 0;
    for (int c = 0; c < columns; ++c) {
      double total = 0;
      for (int r = first; r <= last; ++r) {
        ListCellP cell = mdlListModel_getCellAtIndexes(model, r, c);
        WCharCP text = nullptr;
        // A cell without text adds nothing to the total but still counts as a row, so sparse
        // columns come out narrower.
        if (!cell || mdlListCell_getDisplayText(cell, &text) != 0 || !text) continue;
        total += textWidth(db, text) + mdlDialog_toDCoord(db, mdlListCell_getPixelIndent(cell)) + 12;
      }
      average[size_t(c)] = shownRows > 0 ? total / shownRows : 0;
      const std::u16string heading = columnTitle(state().columnTitles, c);
      // The heading is the lower limit, so that a column of short values still shows its title.
      average[size_t(c)] = std::max<double>(average[size_t(c)], textWidth(db, heading.c_str()));
      sum += average[size_t(c)];
      if (average[size_t(c)] > equal) fit = true;
    }
    if (sum > available) fit = true;
    if (fit) {
      // Columns narrower than the equal share give up what they do not need, and the wide ones
      // divide it. With 240 available, equal is 108; averages of 60 and 150 leave 48 spare, so the
      // second may have up to 156 and takes 150.
      double spare = 0;
      int wide = 0;
      for (double a : average) {
        if (a < equal) spare += equal - a;
        if (a > equal) ++wide;
      }
      if (spare > 0 && wide > 0) {
        int total = 0;
        for (int c = 0; c < columns; ++c) {
          const double a = average[size_t(c)];
          if (a > equal) {
            const double allowed = equal + spare / wide;
            const double given = std::min(a, allowed);
            // What a wide column leaves unused passes on to the wide columns after it, since both
            // the spare space and their number are updated each time.
            spare -= given - equal;
            --wide;
            widths[size_t(c)] = int(given);
          } else {
            widths[size_t(c)] = int(a);
          }
          total += widths[size_t(c)];
        }
        // Spreads the rest evenly: in the example (240 - 210 - 24) / 2 = 3, which makes the
        // columns 63 and 153.
        const int share = (available - total - 24) / columns;
        for (int& w : widths) w += share;
      }
    }
  }
  for (int c = 0; c < columns; ++c) {
    // A column that came out without any width gets the equal share, so it cannot vanish from the
    // list.
    if (widths[size_t(c)] <= 0) widths[size_t(c)] = equal;
    mdlDialog_listBoxSetColInfo(raw, c, widths[size_t(c)], nullptr, kMaxTextLength);
  }
  mdlDialog_listBoxNRowsChanged(raw);
}

// Takes the box size in pixels and the margins in dialog coordinates, and starts from the tree's
// present position, so the tree has to be placed first. A box 360 wide with the tree at 12 and a
// margin of 12 gives 360 - 12 - 12 - 12 = 324.
QV_EXPORT void qvDialogMsgBoxHooks_sizeTree(MSDialogP db, DialogItem* tree, int width, int height, int rightMargin,
                                  int bottomMargin) {
  if (!db || !tree) return;
  const Sextent e = extentOf(tree);
  const int w = mdlDialog_toDCoord(db, width) - e.x - rightMargin - 12;
  const int h = mdlDialog_toDCoord(db, height) - e.y - bottomMargin - 48;
  qvDialog_itemResize(db, tree->id, RTYPE_Tree, &w, &h);
}

// Runs the layout steps from top to bottom on one shared Layout; each starts at the row the one
// before left, so their order is the order on screen. Size is in pixels and may be null. When
// given, its height can come back larger.
QV_EXPORT void qvDialogMsgBoxHooks_layout(MSDialogP db, WCharCP message, bool toggleRow, bool okCancel, UInt32* size) {
  if (!db) return;
  Layout L(db, state(), size, okCancel);
  L.W = size ? mdlDialog_toDCoord(db, int(size[0])) : 360;
  L.H = size ? mdlDialog_toDCoord(db, int(size[1])) : 120;
  layoutMessage(L, message);
  layoutChoices(L);
  layoutList(L);
  layoutEntry(L);
  layoutTree(L);
  // The toggle box is left out even if the caller asks for the row, as layoutChoices has already
  // placed its toggles.
  if (toggleRow && L.id != QVDIALOG_MSGBOX_ToggleOKCancel) layoutToggleRow(L);
  layoutOkCancel(L);
  widenForLabels(L);
  layoutPushButtons(L);
  // The height is the last row reached, not H, so it covers what the steps added. A box with a
  // given size is not resized here.
  if (!size) qvDialog_setSize(db, mdlDialog_toPixels(db, L.W), mdlDialog_toPixels(db, L.r));
}
}  // extern "C"
