// fteDialog: the feature table editor (dialog 1): the open editor, the edit buffer, the
// selection facts with the icon row and menu bar they enable, the layout, the filter and the
// commit.
#include "MicroStation/FTE/fteDialog.h"

#include <cstring>
#include <utility>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Dialog/featureListBox.h"
#include "MicroStation/FTE/fteHelp.h"
#include "MicroStation/FTE/fteItems.h"
#include "MicroStation/FTE/fteLinks.h"
#include "MicroStation/FTE/fteOptions.h"
#include "MicroStation/File/ftmTexts.h"
#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/tree/featureDefaults.h"
#include "MicroStation/Features/descriptions/featureKeyin.h"
#include "MicroStation/Tools/toolsSmall.h"
#include "host/dgn/MSElement.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "qvDialog/qvDialogItem.h"
#include "qvStatus/qvStatus.h"

using qv::kError;
namespace T = ftmText;

namespace {

// Nonzero while the editor is open read-only. Set and read through fteDialog_openedReadOnly, and
// consulted by the edit lock handed out at the end.
uint8_t gReadOnly = 0;
// The copy made by fteDialog_takeBackupTree. It is owned here until the next copy replaces it or
// fteDialog_releaseBackupTree hands it over.
QVLIB_SYMBOLOGYFEATURE* gBackup = nullptr;
// The filter text and match options the open command kept for the restore-last button.
struct FilterCopy {
  // Sized from the setting itself, so that the whole-buffer copies in both directions fit if the
  // setting's length changes.
  char text[sizeof gSettings.dialog.fte.stringFilter.cStringFilterA];
  int mode;
} gFilterCopy{};

// Walks the selected rows of the list box in order.
template <typename F>
void forEachSelected(RawItemHdr* list, F&& visit) {
  // The search resumes after the given cell. Setting the column to the last one makes it go on
  // with the next row, so a row with several selected cells is visited once: with 3 columns, after
  // row 4 it continues from row 4, column 2. Rows without a feature are passed over.
  int row = -1, col = -1;
  for (;;) {
    BoolInt found = false;
    col = row < 0 ? -1 : mdlDialog_listBoxGetNColumns(list) - 1;
    if (mdlDialog_listBoxGetNextSelection(&found, &row, &col, list) != 0 || !found) return;
    if (QVLIB_SYMBOLOGYFEATURE* f = featureListBox_getFeatureByRow(list, row)) visit(f);
  }
}

// Goes along the siblings and down into their children, stopping at the first flagged feature. An
// empty tree gives false.
bool anyMarked(QVLIB_SYMBOLOGYFEATURE const* f) {
  for (; f; f = f->next)
    if ((f->flags & FEATURE_FLAG_Flagged) || anyMarked(f->firstChild)) return true;
  return false;
}

// A copy of the chain from first with every subtree, linked to parent; null when memory runs out
// (what was copied is freed).
QVLIB_SYMBOLOGYFEATURE* copyChain(QVLIB_SYMBOLOGYFEATURE const* first, QVLIB_SYMBOLOGYFEATURE* parent) {
  // Siblings are copied in a loop and children by recursion, so the depth of the calls follows the
  // depth of the tree and not the length of a chain.
  QVLIB_SYMBOLOGYFEATURE *head = nullptr, *last = nullptr;
  for (QVLIB_SYMBOLOGYFEATURE const* f = first; f; f = f->next) {
    auto* c = static_cast<QVLIB_SYMBOLOGYFEATURE*>(dlmSystem_mdlCalloc(1, sizeof(QVLIB_SYMBOLOGYFEATURE)));
    if (!c) {
      featureTable_destroyList(&head);
      return nullptr;
    }
    *c = *f;
    // The structure copy brought along the links of the source. They are cut before anything can
    // fail, because destroying a half-made copy would otherwise run into the original tree.
    c->next = c->firstChild = nullptr;
    c->prev = last;
    c->parent = parent;
    (last ? last->next : head) = c;
    last = c;
    // Leaves are not recursed into: a null result is read as lack of memory, and an empty chain
    // would look the same. The new feature is already linked to the head here, so destroying the
    // list frees it too.
    if (f->firstChild && !(c->firstChild = copyChain(f->firstChild, c))) {
      featureTable_destroyList(&head);
      return nullptr;
    }
  }
  return head;
}

// A feature type newly chosen in the editor takes an element type of its own when the one it
// has belongs to another type (dictionary rows store the element type of such features).
void matchElementType(QVLIB_SYMBOLOGYDIALOG& o) {
  // The element type that stands in for each feature type when the present one doesn't fit.
  // Feature types missing from this table keep the element type they have.
  static const std::pair<int, int> kFirstElement[] = {{FEATURE_TYPE_Cell, MSELM_TYPE_CellHeader},
                                                      {FEATURE_TYPE_Linear, MSELM_TYPE_Line},
                                                      {FEATURE_TYPE_Shape, MSELM_TYPE_Shape},
                                                      {FEATURE_TYPE_Text, MSELM_TYPE_Text},
                                                      {FEATURE_TYPE_Dimension, MSELM_TYPE_Dimension}};
  for (auto const& [type, element] : kFirstElement)
    if (o.featureType == type && feature_getFeatureType(o.symbology.elementType, o.symbology.isOpen != 0) != type) {
      // Reached when the present element type maps to another feature type. A feature changed to
      // linear while its element type still maps to shape gets MSELM_TYPE_Line; one that already
      // maps to linear is left as it is. The mask is set again afterwards to go with the new
      // element type.
      o.symbology.elementType = element;
      feature_setElmTypeMask(&o);
    }
}

// Items the dialog doesn't have are passed over, so callers need not check which ones are present.
void setEnabled(MSDialogP db, int id, bool on) {
  if (DialogItem* it = fteItem_find(db, id)) mdlDialog_itemSetEnabledState(db, it->itemIndex, on, false);
}

// The Edit menu of the menu bar and its copy in the feature list's pop-up menu.
constexpr int kEditMenu = 30511, kPopupEditMenu = 30533;
}  // namespace

extern "C" {

// Prefers the tree item and falls back to the list box when the dialog has no tree. Null without
// an open editor.
QV_EXPORT RawItemHdr* fteDialog_getFeatureTreeItemP(void) {
  MSDialogP db = fteDialog_getDBP();
  if (!db) return nullptr;
  if (DialogItem* tree = mdlDialog_itemGetByTypeAndId(db, RTYPE_Tree, FTEDIALOG_TREE_ID, 0)) return tree->rawItemP;
  return fteDialog_getListBoxP();
}

// Setter and getter in one: a non-null pointer stores a new state, null just asks. Either way the
// state now in force is returned.
QV_EXPORT uint8_t fteDialog_openedReadOnly(uint8_t const* value) {
  if (value) gReadOnly = *value;
  return gReadOnly;
}

// The edit buffer of the editor: one record, made on first use and kept for the life of the
// plug-in, so its address stays valid. Changes made in it reach a feature when
// fteDialog_saveChanges copies it.
QV_EXPORT QVLIB_SYMBOLOGYDIALOG* fteDialog_getSymbologyDialog(void) {
  static auto* record = new QVLIB_SYMBOLOGYDIALOG{};
  return record;
}

// Gathers in one pass over the selection what the icon row and the menu bar need to decide on
// their states. Call it again after each change of selection, of marks or of the tables, as
// nothing is kept between calls.
QV_EXPORT void fteDialog_getSelectionFacts(FTE_SELECTION_FACTS* facts, bool forMenuBar) {
  if (!facts) return;
  *facts = FTE_SELECTION_FACTS{};
  facts->edit = tools_allowFeatureEdit();
  RawItemHdr* list = fteDialog_getListBoxP();
  if (!list) {
    // Without a list the facts stay false apart from edit and single.
    facts->single = true;
    return;
  }
  FEATURE_MODEL_SETTINGS* model = featureModel_getSettings();
  facts->allGroups = true;
  facts->noGroups = true;
  QVLIB_SYMBOLOGYFEATURE* last = nullptr;
  forEachSelected(list, [&](QVLIB_SYMBOLOGYFEATURE* f) {
    ++facts->count;
    // A single feature without a parent is enough to set this, and it then bars cutting, deleting
    // and moving for the whole selection.
    if (!f->parent) facts->root = true;
    const bool group = (f->flags & FEATURE_FLAG_Group) != 0;
    facts->allGroups = facts->allGroups && group;
    facts->noGroups = facts->noGroups && !group;
    last = f;
  });
  facts->any = facts->count > 0;
  // The menu bar counts an empty selection as single, the icon row doesn't. With no rows selected
  // this is true for the menu and false for the icons; with two rows it is false for both.
  facts->single = forMenuBar ? facts->count < 2 : facts->count == 1;
  // Both started as true and no row has contradicted them, so for an empty selection they have to
  // be taken back.
  if (!facts->any) facts->allGroups = facts->noGroups = false;
  facts->marked = anyMarked(model->loadedTree);
  // Previous and next are the neighbours of the last selected row; with several rows selected, the
  // others have no say.
  facts->previous = last && last->prev;
  facts->next = last && last->next;
  facts->modified = featureTable_areAnyModified(model->loadedTables);
}

// Null when there is no list or nothing is selected.
QV_EXPORT QVLIB_SYMBOLOGYFEATURE* fteDialog_lastSelectedFeature(void) {
  QVLIB_SYMBOLOGYFEATURE* last = nullptr;
  if (RawItemHdr* list = fteDialog_getListBoxP()) forEachSelected(list, [&](QVLIB_SYMBOLOGYFEATURE* f) { last = f; });
  return last;
}

// Each icon's enabled condition below has its counterpart in the reasons that follow, so a
// disabled icon also gets a text that says why. A condition changed in one place must be changed
// in the other.
QV_EXPORT int fteDialog_updateIcons(MSDialogP dialog) {
  if (!dialog) return kError;
  return rt::guarded(int(kError), [&] {
    FTE_SELECTION_FACTS s{};
    fteDialog_getSelectionFacts(&s, false);
    struct Icon {
      int id;
      bool enabled;
    } const icons[] = {
        {FTEITEM_InsertAbove, s.edit && s.any && s.single}, {FTEITEM_InsertBelow, s.edit && s.any && s.single},
        {FTEITEM_Cut, s.edit && s.any && !s.root},          {FTEITEM_Delete, s.edit && s.any && !s.root},
        {FTEITEM_Copy, s.edit && s.any},                    {FTEITEM_Paste, s.edit && s.any && s.single && s.marked},
    };
    for (Icon const& icon : icons) {
      char16_t const* reason = nullptr;
      const bool insert = icon.id == FTEITEM_InsertAbove || icon.id == FTEITEM_InsertBelow;
      // The first reason that applies wins, from the general to the particular. With two rows
      // selected and nothing marked, paste reports that it needs one row, not that nothing was
      // cut.
      if (!s.edit) reason = T::kReadOnly;
      else if (!s.any) reason = T::kNothingSelected;
      else if (s.count > 1 && insert) reason = T::kOneRowToInsert;
      else if (s.count > 1 && icon.id == FTEITEM_Paste) reason = T::kOneRowToPaste;
      else if (s.root && (icon.id == FTEITEM_Cut || icon.id == FTEITEM_Delete)) reason = T::kNotOnRoot;
      else if (!s.marked && icon.id == FTEITEM_Paste) reason = T::kNothingCut;
      setEnabled(dialog, icon.id, icon.enabled);
      if (reason) qvDialog_itemSetDisabledBalloonText(dialog, RTYPE_IconPopup, icon.id, reason);
    }
    setEnabled(dialog, FTEITEM_MoveGroup, s.edit && s.any && !s.root);
    return 0;
  });
}

// Computes all states from one set of facts and then applies them to the menu bar and to the
// pop-up copy of the Edit menu. Without a dialog it returns 0, without a menu bar kError.
QV_EXPORT int fteDialog_updateMenuBar(MSDialogP dialog) {
  if (!dialog) return 0;
  return rt::guarded(int(kError), [&] {
    DialogItem* bar = mdlDialog_itemGetByTypeAndId(dialog, RTYPE_MenuBar, FTEDIALOG_MENUBAR_ID, 0);
    if (!bar) return int(kError);
    FTE_SELECTION_FACTS s{};
    fteDialog_getSelectionFacts(&s, true);
    // Most entries change something and so depend on edit; anyNoRoot is the condition shared by
    // those that need a selection free of the root.
    const bool e = s.edit, anyNoRoot = e && s.any && !s.root, several = s.count > 1;
    struct Entry {
      int menu, item;
      bool on;
      bool mark;  // a mark rather than the enabled state
    } const entries[] = {
        {30520, 32714, !e, false},
        {30520, 32717, e, false},
        {30541, 32711, e, false},
        {30547, 32701, e && s.previous, false},
        {30547, 32703, e && s.previous, false},
        {30511, 32674, anyNoRoot, false},
        {30511, 32675, e && s.any, false},
        {30511, 32676, e && s.any && s.marked, false},
        {30511, 32684, e && several && s.noGroups, false},
        {30511, 32683, several && s.noGroups, false},
        {30511, 32690, e && (several || s.allGroups), false},
        {30511, 32691, e && s.any, false},
        {30511, 32687, e && s.modified, false},
        {30511, 32678, anyNoRoot, false},
        {30511, 32677, e, false},
        {30532, 32681, e && !s.root && !(s.single && !s.previous), false},
        {30532, 32679, e && !s.root && !(s.single && !s.previous), false},
        {30532, 32682, e && !s.root && !(s.single && !s.next), false},
        {30532, 32680, e && !s.root && !(s.single && !s.next), false},
        {30554, 32685, anyNoRoot, false},
        {30570, 32719, e && gSettings.dialog.prompts.disabled.iCheckCellLevels != 0, true},
        {30570, 32720, e && gSettings.dialog.prompts.disabled.iExportMergeDictionaries != 0, true},
    };
    for (Entry const& en : entries) {
      PulldownMenuP menu = nullptr;
      int index = -1;
      // Entries that aren't found are skipped, which lets this run on after
      // fteDialog_removeEditMenus has taken whole menus away.
      if (mdlDialog_menuBarFindItem(&menu, &index, bar, RTYPE_PulldownMenu, en.menu, en.item) != 0 || !menu) continue;
      if (en.mark) mdlDialog_textPDMItemSetMark(menu, index, en.on ? 1 : 0);
      else mdlDialog_textPDMItemSetEnabled(menu, index, en.on);
    }
    // The feature list's pop-up menu holds the Edit menu's entries, enabled alike.
    DialogItem* popup = mdlDialog_itemGetByTypeAndId(dialog, RTYPE_PopupMenu, FTEDIALOG_POPUP_ID, 0);
    for (Entry const& en : entries) {
      PulldownMenuP menu = nullptr;
      int index = -1;
      // Just the rows of the Edit menu are looked up here, under the pop-up's own menu id but with
      // the same item ids. A dialog without the pop-up is left alone.
      if (popup && en.menu == kEditMenu &&
          mdlDialog_menuBarFindItem(&menu, &index, popup, RTYPE_PulldownMenu, kPopupEditMenu, en.item) == 0)
        mdlDialog_textPDMItemSetEnabled(menu, index, en.on);
    }
    return 0;
  });
}

// Takes out menus 30510, 30511 and 30570 and then the Edit menu's copy in the pop-up. A missing
// pop-up is no error; a missing menu bar is, and then nothing is removed.
QV_EXPORT int fteDialog_removeEditMenus(MSDialogP dialog) {
  DialogItem* bar = dialog ? mdlDialog_itemGetByTypeAndId(dialog, RTYPE_MenuBar, FTEDIALOG_MENUBAR_ID, 0) : nullptr;
  if (!bar) return kError;
  for (int id : {30510, 30511, 30570}) dialogMgr_menuBarRemoveMenu(bar, RTYPE_PulldownMenu, id);
  if (DialogItem* popup = mdlDialog_itemGetByTypeAndId(dialog, RTYPE_PopupMenu, FTEDIALOG_POPUP_ID, 0))
    dialogMgr_menuBarRemoveMenu(popup, RTYPE_PulldownMenu, kPopupEditMenu);
  return 0;
}

// Lays out the dialog from top to bottom for a new size in dialog units: icon row, list, filter
// area, lower panel. Without a list, or for a dialog that isn't the editor, it does nothing. The
// result is 0 in either case.
QV_EXPORT int fteDialog_resize(MSDialogP dialog, int width, int height) {
  if (!dialog) return 0;
  rt::guarded(int(kError), [&] {
    RawItemHdr* list = fteDialog_getListBoxP();
    if (!list || !fteDialog_isFTEDBP(dialog)) return 0;
    // Icons have a fixed size in pixels, so their size in dialog units is worked out anew on each
    // call. The positions below build on it.
    const int icon = mdlDialog_toDCoord(dialog, FTEDIALOG_IconPixels);
    const int w = icon, h = icon;
    auto move = [&](int id, int x, int y) {
      // The move calls take addresses, so they are given local copies and the caller's values stay
      // as they were.
      int px = x, py = y;
      qvDialog_itemMove(dialog, id, fteItem_type(id), &px, &py);
    };
    auto moveSize = [&](int id, int x, int y, int wide) {
      int px = x, py = y, pw = wide;
      qvDialog_itemMoveAndResize(dialog, id, fteItem_type(id), &px, &py, &pw, nullptr);
    };
    auto show = [&](int id, bool on) { qvDialog_itemVisible(dialog, id, fteItem_type(id), on); };
    // The icon row keeps its height.
    auto moveX = [&](int id, int x) {
      int px = x;
      qvDialog_itemMove(dialog, id, fteItem_type(id), &px, nullptr);
    };
    int x = w + 12;
    moveX(FTEITEM_InsertBelow, x);
    struct Step {
      int id, advance;
    } const row[] = {{FTEITEM_Cut, w + 6},  {FTEITEM_Delete, w + 12}, {FTEITEM_Copy, w + 6}, {FTEITEM_Paste, w + 6},
                     {FTEITEM_Find, w + 12}, {FTEITEM_Select, w + 6},  {FTEITEM_Zoom, w + 6}};
    // Each advance is the icon width plus a gap of 6, or of 12 where a new group starts. With w =
    // 20, the row begins at 32 and puts Cut at 58, Delete at 90, Copy at 116 and Zoom at 226.
    for (Step const& s : row) {
      x += s.advance;
      moveX(s.id, x);
      // Deselect shares the place of Select.
      if (s.id == FTEITEM_Select) moveX(FTEITEM_Deselect, x);
    }
    // Where the filter area begins: past the last icon and a gap of 12, which is 258 in the
    // example with w = 20.
    const int x0 = x + w + 12;
    // The list and the button group.
    Sextent listRect = list->itemRect;
    listRect.y = Int16(h + 36);
    mdlDialog_rItemExtentSet(list, &listRect, false);
    // The list box is sized in pixels, unlike the moves around it, hence the conversion back.
    dialog_resizeListBox(dialog, list, mdlDialog_toPixels(dialog, width), mdlDialog_toPixels(dialog, height), 24,
                         2 * h + 300);
    Sextent group{};
    if (qvDialog_itemGetExtent(dialog, FTEITEM_MoveGroup, RTYPE_GroupBox, &group))
      move(FTEITEM_MoveGroup, width - 24 - group.width, listRect.y);
    // The filter area.
    const int v = width - x0 - 6;
    const int y = 28;
    const bool some = v >= 18, clear = v >= 72, combo = v >= 90;
    for (int id : {FTEITEM_FilterBox, FTEITEM_FilterPopup, FTEITEM_FilterText}) show(id, some);
    show(FTEITEM_FilterHistory, combo);
    show(FTEITEM_ClearFilter, clear);
    if (some) {
      moveSize(FTEITEM_FilterBox, x0, y, v);
      move(FTEITEM_FilterPopup, x0 + 6, y);
      const int textWidth = combo ? v - 78 : clear ? v - 42 : v - 60;
      moveSize(FTEITEM_FilterText, x0 + 30, y, textWidth);
      const int after = x0 + 30 + textWidth;
      if (combo) {
        moveSize(FTEITEM_FilterHistory, after, y, 15);
        move(FTEITEM_ClearFilter, after + 15, y);
      } else if (clear) {
        move(FTEITEM_ClearFilter, after + 3, y);
      }
    }
    // The lower panel.
    int y0 = height - (2 * h + 228);
    moveSize(FTEITEM_LowerBox, 6, y0, width - 12);
    moveSize(FTEITEM_Name, 60, y0 + 12, width - 108);
    moveSize(FTEITEM_Description, 60, y0 + 30, width - 108);
    int py = y0 + 47;
    move(FTEITEM_Options, width - 40, py);
    py += h / 3;
    move(FTEITEM_FeatureType, 60, py);
    py += 2 * h / 3 + 9;
    struct Pair {
      int toggle, value;
    } const pairs[] = {{FTEITEM_LevelOn, FTEITEM_Level},
                       {FTEITEM_ColourOn, FTEITEM_Colour},
                       {FTEITEM_StyleOn, FTEITEM_Style},
                       {FTEITEM_WeightOn, FTEITEM_Weight}};
    for (std::size_t i = 0; i < std::size(pairs); ++i) {
      // The first pair takes the position already reached, and each later one goes 18 lower.
      if (i) py += 18;
      move(pairs[i].toggle, 10, py);
      move(pairs[i].value, 80, py);
    }
    py += 36;
    move(FTEITEM_HiddenBox, 6, py);
    py += 12;
    move(FTEITEM_Hidden, 10, py);
    move(FTEITEM_HiddenMode, 80, py);
    move(FTEITEM_SeparateMenu, 190, py);
    move(FTEITEM_Dropdown, 280, py);
    py += 39;
    moveSize(FTEITEM_Help, 12, py, width - 24);
    return 0;
  });
  return 0;
}

// Does nothing when the filter is already empty, which spares rebuilding the list. The filter mode
// is left as it was.
QV_EXPORT void fteDialog_clearFilter(void) {
  rt::guarded(0, [&] {
    MSDialogP db = fteDialog_getDBP();
    char* filter = gSettings.dialog.fte.stringFilter.cStringFilterA;
    if (!db || !filter[0]) return 0;
    // Emptied before the combo box and the list are updated, so that whatever reads the setting
    // meanwhile finds no filter.
    filter[0] = 0;
    qvDialog_itemSetValueChar(u"", db, FTEITEM_FilterHistory, RTYPE_ComboBox);
    featureListBox_update(featureModel_getSettings()->loadedTree, fteDialog_getListBoxP(), 0, nullptr, nullptr,
                          nullptr, 0, false, false, false, false);
    setEnabled(db, FTEITEM_ClearFilter, false);
    return 0;
  });
}

// Overwrites the copy kept before; there is one level of restoring.
QV_EXPORT void fteDialog_keepFilterCopy(void) {
  auto const& filter = gSettings.dialog.fte.stringFilter;
  std::memcpy(gFilterCopy.text, filter.cStringFilterA, sizeof gFilterCopy.text);
  gFilterCopy.mode = filter.iFilterMode;
}

QV_EXPORT int fteDialog_restoreFilterCopy(void) {
  return rt::guarded(int(kError), [&] {
    MSDialogP db = fteDialog_getDBP();
    if (!db) return int(kError);
    auto& filter = gSettings.dialog.fte.stringFilter;
    std::memcpy(filter.cStringFilterA, gFilterCopy.text, sizeof filter.cStringFilterA);
    // The copy is taken back as raw bytes, so the terminator is put in place before the text is
    // used as a string.
    filter.cStringFilterA[sizeof filter.cStringFilterA - 1] = 0;
    filter.iFilterMode = gFilterCopy.mode;
    qvDialog_itemSetValueAChar(filter.cStringFilterA, db, FTEITEM_FilterHistory, RTYPE_ComboBox);
    featureListBox_update(featureModel_getSettings()->loadedTree, fteDialog_getListBoxP(), 0, nullptr, nullptr,
                          filter.cStringFilterA[0] ? filter.cStringFilterA : nullptr, filter.iFilterMode, false, false,
                          false, false);
    setEnabled(db, FTEITEM_ClearFilter, filter.cStringFilterA[0] != 0);
    mdlDialog_itemsSynch(db);
    return 0;
  });
}

// Copies the edit buffer into the selected feature of the loaded tree. Returns kError when there
// is no list or no such feature. When editing is refused the feature stays unchanged, but the
// lists and items are still refreshed and the result is 0.
QV_EXPORT int fteDialog_saveChanges(void) {
  return rt::guarded(int(kError), [&] {
    RawItemHdr* list = fteDialog_getListBoxP();
    FEATURE_MODEL_SETTINGS* model = featureModel_getSettings();
    int id = list ? featureListBox_getSelectedId(list, nullptr, nullptr, nullptr) : -1;
    QVLIB_SYMBOLOGYFEATURE* feature = id < 0 ? nullptr : feature_getById(model->loadedTree, id);
    if (!feature) return int(kError);
    if (tools_allowFeatureEdit()) {
      // The table is marked as modified whether or not the buffer differs from the feature.
      featureTable_setModifiedByFeature(model->loadedTables, feature, true);
      // A name the user gave is no longer made from the symbology.
      if (std::strcmp(feature->options.name, fteDialog_getSymbologyDialog()->name) != 0)
        feature->flags &= ~uint32_t(FEATURE_FLAG_AutoName);
      // Has to be worked out before the next line, which overwrites the old feature type with the
      // new one.
      const bool retyped = feature->options.featureType != fteDialog_getSymbologyDialog()->featureType;
      feature->options = *fteDialog_getSymbologyDialog();
      // Works on the feature's own options, so a corrected element type lands in the feature and
      // not in the edit buffer.
      if (retyped) matchElementType(feature->options);
      // The options change in place: work kept on the tree's options (the first-match arrays) is stale.
      feature_optionsChanged();
    }
    dialog_refreshAllFeatureListBoxes();
    fteDialog_updateItems(fteDialog_getDBP(), true);
    return 0;
  });
}

// Completes the edit buffer and then saves it. The tree given is used to look up the selected
// feature for its name; the save finds its feature in the loaded tree by itself. Without a list
// box there is nothing to commit and the result is 0.
QV_EXPORT int featureTable_commitChange(QVLIB_SYMBOLOGYFEATURE* tree) {
  RawItemHdr* listBox = fteDialog_getListBoxP();
  if (!listBox) return 0;
  return rt::guarded<int>(int(kError), [&] {
    QVLIB_SYMBOLOGYDIALOG* options = fteDialog_getSymbologyDialog();
    // Script and name must be settled in the buffer first, because the save copies the buffer as a
    // whole.
    featureKeyin_getKeyinFromDialog(options, options->keyinScript);
    QVLIB_SYMBOLOGYFEATURE* selected = featureListBox_getSelectedFeature(listBox, tree);
    if (selected && (selected->flags & FEATURE_FLAG_AutoName) && !feature_isGroup(selected)) {
      WChar name[256] = {};
      // If no default name can be made, the name in the buffer stays. A name too long for the
      // field is cut to fit.
      if (featureSym_getDefaultName(options, name, true, 254) == 0)
        std::snprintf(options->name, sizeof options->name, "%s", rt::toLocale(name).c_str());
    }
    fteDialog_saveChanges();
    feature_optionsChanged();
    return 0;
  });
}

// Replaces the former backup with a full copy of the loaded tree. Null means that no tree is
// loaded or that memory ran out. The copy remains owned here, so callers must not free it, and a
// pointer to the former backup is no longer valid after this call.
QV_EXPORT QVLIB_SYMBOLOGYFEATURE* fteDialog_takeBackupTree(void) {
  return rt::guarded<QVLIB_SYMBOLOGYFEATURE*>(nullptr, [&]() -> QVLIB_SYMBOLOGYFEATURE* {
    QVLIB_SYMBOLOGYFEATURE* tree = featureModel_getSettings()->loadedTree;
    if (gBackup) featureTable_destroyList(&gBackup);
    if (!tree) return nullptr;
    gBackup = copyChain(tree, nullptr);
    featureTable_addListIds(gBackup);
    featureTable_addListIds(tree);
    return gBackup;
  });
}

// Lends the backup without giving it up; null when there is none.
QV_EXPORT QVLIB_SYMBOLOGYFEATURE* fteDialog_getBackupTree(void) { return gBackup; }

// Passes ownership to the caller. The pointer is cleared so that the next fteDialog_takeBackupTree
// doesn't destroy a tree that is now someone else's.
QV_EXPORT QVLIB_SYMBOLOGYFEATURE* fteDialog_releaseBackupTree(void) {
  QVLIB_SYMBOLOGYFEATURE* backup = gBackup;
  gBackup = nullptr;
  return backup;
}

// Compares instead of subtracting, since a difference such as that of the lowest int and 1 would
// overflow.
QV_EXPORT int fteDialog_sortColumnByNumber(int a, int b) { return a < b ? -1 : a > b ? 1 : 0; }

}  // extern "C"

// The shared dialogs reach the editor's dialog through these (MicroStation/Dialog/dialog.h).
namespace {
// A table of functions rather than of values, so the shared dialogs get the present dialog, list
// and buffer at each call.
const DialogEditorServices kEditor{&fteDialog_getDBP,     &fteDialog_getListBoxP, &fteDialog_getSymbologyDialog,
                                   &fteDialog_clearFilter, &fteDialog_showOptions, &fteDialog_updateItems,
                                   &fteOptsHook_showFocusHelp};
// Read-only mode refuses every edit.
bool openedReadOnly() { return fteDialog_openedReadOnly(nullptr) != 0; }
}  // namespace

// What this file hands over when the plug-in loads (fteLinks.h).
DialogEditorServices const* fteDialog_editorServices() { return &kEditor; }
// Hands out the function itself, so the lock follows later changes of the read-only state.
ToolsFeatureEditLocked fteDialog_editLock() { return &openedReadOnly; }
