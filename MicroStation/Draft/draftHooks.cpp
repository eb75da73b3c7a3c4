// draftHooks: the item hooks of a drafting menu dialog's list box (41024) and of its string filter
// text and history combo box (41083).
#include <cstdio>
#include <string>
#include <utility>

#include "MicroStation/Draft/draftDropdown.h"
#include "MicroStation/Draft/draftEngine.h"
#include "MicroStation/Draft/draftMenu.h"
#include "MicroStation/Draft/draftText.h"
#include "MicroStation/Draft/draftTexts.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Tools/toolsFilter.h"
#include "MicroStation/Tools/toolsServices.h"
#include "host/input/CommandState.h"
#include "host/listmodel/ListModel.h"
#include "host/text/HostAlloc.h"
#include "host/ui/LocateHilite.h"
#include "platform/rt_convert.h"

namespace {

// Tells the two items of draftHooks_textHook apart, and lets historyOf reach the combo box from
// the text item beside it.
constexpr int kHistoryComboId = 38302;
// Counts the terminator: the wide buffers hold 63 characters, and setFilter keeps at most 63 UTF-8
// bytes.
constexpr size_t kFilterLimit = 64;

// Asked anew on each call and not kept, so ids are looked up in the tree the model holds at that
// moment.
QVLIB_SYMBOLOGYFEATURE* loadedTree() { return featureModel_getSettings()->loadedTree; }
bool isGroup(QVLIB_SYMBOLOGYFEATURE const* f) { return f && (f->flags & FEATURE_FLAG_Group); }

// The current index stands in two places, the dialog module and the settings record, and both must
// change together. A negative index means a dialog without a slot and leaves them as they are.
void makeCurrent(int index) {
  if (index < 0) return;
  draftDialog_setCurrentIndex(index);
  gSettings.dialog.draft.iActiveArrayIndex = index;
}

// The search starts at row -1, before the first row. A failed call and an empty selection both
// give -1.
int firstSelectedRow(RawItemHdr* box) {
  BoolInt found = false;
  int row = -1, col = 0;
  return mdlDialog_listBoxGetNextSelection(&found, &row, &col, box) == 0 && found ? row : -1;
}

// The tree is shared, so a group opened in one dialog changes the rows of the others too. The call
// goes through the tools' service table, where the table and the entry may each be null; then
// nothing is refreshed.
void refreshAll() {
  if (ToolsDialogServices const* d = toolsServices_dialogs(); d && d->refreshAllFeatureListBoxes)
    d->refreshAllFeatureListBoxes();
}

// Any feature below the group (at any depth, separators aside) is a drop-down.
bool anyDropdown(QVLIB_SYMBOLOGYFEATURE const* group) {
  // One hit is enough, unlike draftDialog_allDropdowns, which wants the flag on all of them. A
  // nested group that carries the flag itself counts before its children are looked at.
  for (QVLIB_SYMBOLOGYFEATURE const* c = group->firstChild; c; c = c->next) {
    if (c->options.featureType != FEATURE_TYPE_Separator && (c->flags & FEATURE_FLAG_Dropdown)) return true;
    if (c->firstChild && anyDropdown(c)) return true;
  }
  return false;
}

// A row activated: a drop-down group opens the drop-down, another group opens or closes, a
// feature is drafted.
void activate(MSDialogP db, int index, QVLIB_SYMBOLOGYFEATURE* f) {
  if (isGroup(f)) {
    // The flag alone does not open the drop-down: a group with no drop-down below it is only
    // opened or closed like a plain one.
    if ((f->flags & FEATURE_FLAG_Dropdown) && anyDropdown(f)) {
      gSettings.dialog.draft.iActiveFeatureID = f->id;
      draftDropdown_draft(db, f, draftDialog_getSettings(db));
      // When everything below is a drop-down there are no plain rows to unfold, so the group stays
      // as it is. A mixed group goes on and toggles as well, which brings its other features into
      // view.
      if (draftDialog_allDropdowns(f)) return;
    }
    f->flags ^= FEATURE_FLAG_Open;
    refreshAll();
    return;
  }
  if (f->options.featureType == FEATURE_TYPE_Separator) return;
  // An index without a slot or a slot without a list gives null here, and the whole loaded tree
  // takes its place.
  QVLIB_SYMBOLOGYFEATURE* list = draftDialog_getFeatureList(index);
  draftDialog_draftFeature(db, list ? list : loadedTree(), f);
}

// Falls back on the first record for a dialog without a slot, so callers use the result without a
// null test.
DRAFT_DIALOG_SETTINGS* recordOf(MSDialogP db) {
  DRAFT_DIALOG_SETTINGS* s = draftDialog_getSettings(db);
  return s ? s : &gSettings.dialog.draft.dialog[0];
}

// The drafting dialogs share one history file of their own name in the cache folder.
std::u16string historyPath(MSDialogP) {
  // An empty string stands for "no path": loading then passes null, and saving is skipped.
  WChar path[1024] = {};
  return toolsFilter_getCacheFile(path, draftText::kFilterHistoryName, draftText::kFilterHistoryExtension) == 0
             ? std::u16string(path)
             : std::u16string();
}

// Null when the dialog has no history combo box; inHistory takes that as an empty history.
ListModelP historyOf(MSDialogP db) {
  DialogItem* combo = mdlDialog_itemGetByTypeAndId(db, RTYPE_ComboBox, kHistoryComboId, 0);
  return combo ? mdlDialog_comboBoxGetListModelP(combo->rawItemP) : nullptr;
}

// The history texts: the rows before "-" and "Clear History".
bool inHistory(ListModelP history, std::u16string const& text) {
  // With 10 rows the first 8 are compared. A model with fewer than two rows gives a negative
  // count, so the loop does not run. The comparison is exact, case included.
  for (int r = 0, n = history ? mdlListModel_getRowCount(history) - 2 : 0; r < n; ++r) {
    WChar row[kFilterLimit] = {};
    if (toolsFind_readHistoryRow(history, r, row, static_cast<int>(kFilterLimit)) == 0 && text == row) return true;
  }
  return false;
}

// The text must be in the record before the refresh, since the refresh is handed only the dialog
// and its index.
void setFilter(MSDialogP db, std::u16string const& text) {
  DRAFT_DIALOG_SETTINGS* s = recordOf(db);
  // The cut is made after the conversion and counts bytes: 70 ASCII letters keep their first 63,
  // which leaves room for the terminator.
  std::string narrow = rt::toUtf8(text).substr(0, kFilterLimit - 1);
  std::snprintf(s->stringFilter.cStringFilterA, sizeof s->stringFilter.cStringFilterA, "%s", narrow.c_str());
  draftDialog_refreshListBox(db, draftDialog_getIndex(db), 0);
  draftDialog_updateListBoxItems(db);
}

// ---- the tree (57001) ----
// Each node carries its feature's id as its value; its first cell keeps the collapsed and
// expanded icons in info fields 0 and 1, and field 2 marks children not filled yet.
enum { kInfoCollapsedIcon = 0, kInfoExpandedIcon = 1, kInfoPending = 2 };
enum : int {
  kIconTablesCollapsed = 39356,
  kIconTablesExpanded = 39355,
  kIconDropdownCollapsed = 39381,
  kIconDropdownExpanded = 39380,
  kIconGroupCollapsed = -6801,
  kIconGroupExpanded = -6802,
};

bool inTree(QVLIB_SYMBOLOGYFEATURE const* f, DRAFT_DIALOG_SETTINGS const& s) {
  // This test comes before the group test, so a hidden or flagged group drops out together with
  // everything below it.
  if ((f->flags & FEATURE_FLAG_Flagged) || draftDialog_isFeatureHidden(f, draftDialog_usesAlternateMenuType()))
    return false;
  // Groups pass whatever the type filter says; otherwise matching features inside them could not
  // be reached.
  if (f->flags & FEATURE_FLAG_Group) return true;
  const int mask = s.stringFilter.iFeatureTypes, type = f->options.featureType;
  // A mask of 0 filters nothing. With mask 5 (bits 0 and 2) types 0 and 2 are shown and type 1 is
  // not. Types outside 0 to 30 have no usable bit in the int, so they are shown and the shift
  // stays in range.
  return !mask || type < 0 || type > 30 || (mask & (1 << type));
}

void setIcons(TreeNodeP node, int collapsed, int expanded) {
  TreeCellP cell = mdlTreeNode_getCellAtIndex(node, 0);
  mdlTreeCell_setInfoField(cell, kInfoCollapsedIcon, collapsed);
  mdlTreeCell_setInfoField(cell, kInfoExpandedIcon, expanded);
}

// Adds a node per shown feature of the chain; groups get their children when first expanded.
void fillTree(TreeNodeP parent, QVLIB_SYMBOLOGYFEATURE* chain, DRAFT_DIALOG_SETTINGS const& s) {
  // Walks one level only. Deeper levels wait for fillPending, so a large table costs nothing until
  // its groups are opened.
  for (QVLIB_SYMBOLOGYFEATURE* f = chain; f; f = f->next) {
    if (!inTree(f, s)) continue;
    TreeNodeP node = mdlTreeNode_addChild(parent);
    if (!node) return;
    const bool separator = f->options.featureType == FEATURE_TYPE_Separator;
    const std::u16string name = separator ? std::u16string(draftText::kSeparatorLabel) : rt::fromUtf8(f->options.name);
    mdlTreeCell_setDisplayText(mdlTreeNode_getCellAtIndex(node, 0), name.c_str());
    ValueDescr v{};
    v.formatType = VALUEFORMAT_Long;
    // The id is stored and not the pointer, so later messages look the feature up again and simply
    // find nothing if it is gone.
    v.value.sLong = f->id;
    mdlTreeNode_setValue(node, &v, false);
    if (f->flags & FEATURE_FLAG_Group) {
      if (f->flags & FEATURE_FLAG_Dropdown) setIcons(node, kIconDropdownCollapsed, kIconDropdownExpanded);
      else setIcons(node, kIconGroupCollapsed, kIconGroupExpanded);
      // Set only when there are children at all; the filter may still leave the group without
      // nodes once it is filled.
      mdlTreeCell_setInfoField(mdlTreeNode_getCellAtIndex(node, 0), kInfoPending, f->firstChild ? 1 : 0);
    } else {
      const int icon = DRAFTMENU_TYPE_ICON_BASE + f->options.featureType;
      setIcons(node, icon, icon);
    }
  }
}

// Called just before a node expands. Feature nodes and the tables node never get the pending
// field, so they leave at the test below.
void fillPending(TreeNodeP node, DRAFT_DIALOG_SETTINGS const& s) {
  TreeCellP cell = node ? mdlTreeNode_getCellAtIndex(node, 0) : nullptr;
  Int64 pending = 0;
  if (!cell || mdlTreeCell_getInfoField(cell, kInfoPending, &pending) != 0 || !pending) return;
  // Cleared before filling, so that collapsing and expanding the node again does not add the
  // children twice.
  mdlTreeCell_setInfoField(cell, kInfoPending, 0);
  ValueDescr v{};
  mdlTreeNode_getValue(node, &v);
  QVLIB_SYMBOLOGYFEATURE* f = v.value.sLong >= 0 ? feature_getById(loadedTree(), int(v.value.sLong)) : nullptr;
  if (f) fillTree(node, f->firstChild, s);
}

}  // namespace

extern "C" {

QV_EXPORT void draftHooks_listBox(DialogItemMessage* m) {
  m->msgUnderstood = true;
  // Negative while the dialog is still being opened, because draftDialog_createDialog gives it a
  // slot only afterwards.
  const int index = draftDialog_getIndex(m->db);
  RawItemHdr* box = m->dialogItemP ? m->dialogItemP->rawItemP : nullptr;
  auto& draft = gSettings.dialog.draft;
  switch (m->messageType) {
    case DITEM_MESSAGE_CREATE:
      // Without a slot the first one is used for now; draftDialog_createDialog fills the box again
      // once the slot is known.
      draftDialog_refreshListBox(m->db, index < 0 ? 0 : index, 0);
      break;
    case DITEM_MESSAGE_BUTTON: {
      // Done for every click, before any drafting, so that what follows works with the dialog that
      // was clicked.
      makeCurrent(index);
      const bool single = draft.biSingleClickActivate == 1;
      // A double click counts in both modes. A single click counts only on release, so that press
      // and release do not draft the feature twice.
      const bool activation = m->u.button.clickCount == 2 ||
                              (single && m->u.button.clickCount == 1 && m->u.button.buttonTrans == BUTTONTRANS_UP);
      if (!activation) break;
      if (QVLIB_SYMBOLOGYFEATURE* f = draftDialog_getListBoxRowFeature(box, firstSelectedRow(box)))
        activate(m->db, index, f);
      if (single) mdlDialog_listBoxSelectCells(box, 0, -1, 0, -1, false, true);
      break;
    }
    case DITEM_MESSAGE_STATECHANGED: {
      QVLIB_SYMBOLOGYFEATURE* f = draftDialog_getListBoxRowFeature(box, firstSelectedRow(box));
      // With nothing selected the last active feature stays recorded.
      if (f) draft.iActiveFeatureID = f->id;
      int selected = 0;
      Point2d* cells = nullptr;
      // Only the count is wanted, but the call also hands over an array of cells, which has to be
      // freed with the host's allocator.
      mdlDialog_listBoxGetSelections(&selected, &cells, box);
      dlmSystem_mdlFree(cells);
      draftDialog_updateByFeature(m->db, f, draft.iActiveMenuType, selected);
      break;
    }
    case DITEM_MESSAGE_HOVER: {
      int first = 0, last = -1;
      mdlDialog_listBoxGetDisplayRange(&first, &last, box);
      // The row under the pointer: the display range's rows stand one line each.
      const int row = first + m->u.hover.y / 12;
      if (QVLIB_SYMBOLOGYFEATURE* f = row <= last ? draftDialog_getListBoxRowFeature(box, row) : nullptr)
        mdlDialog_rItemBalloonTextSet(box, rt::fromUtf8(f->options.description).c_str(), false);
      break;
    }
    default:
      m->msgUnderstood = false;
  }
}

QV_EXPORT void draftHooks_textHook(DialogItemMessage* m) {
  m->msgUnderstood = true;
  RawItemHdr* item = m->dialogItemP ? m->dialogItemP->rawItemP : nullptr;
  const bool combo = m->dialogItemP && m->dialogItemP->id == kHistoryComboId;
  switch (m->messageType) {
    case DITEM_MESSAGE_CREATE:
      if (combo) {
        const std::u16string path = historyPath(m->db);
        if (ListModelP history = toolsFilter_loadHistory(path.empty() ? nullptr : path.c_str()))
          mdlDialog_comboBoxSetListModelP(item, history);
      } else {
        // The text starts from the record, so a filter still in force is visible when the dialog
        // opens again.
        mdlDialog_itemSetStringValue(m->db, m->dialogItemP->itemIndex,
                                     rt::fromUtf8(recordOf(m->db)->stringFilter.cStringFilterA).c_str());
      }
      break;
    case DITEM_MESSAGE_DESTROY:
      if (combo) {
        ListModelP history = mdlDialog_comboBoxGetListModelP(item);
        const std::u16string path = historyPath(m->db);
        // The order matters: save while the model exists, detach it so the combo box keeps no
        // dangling pointer, then destroy it with its rows.
        if (history && !path.empty()) toolsFilter_saveHistory(history, path.c_str());
        mdlDialog_comboBoxSetListModelP(item, nullptr);
        if (history) mdlListModel_destroy(history, true);
      }
      break;
    case DITEM_MESSAGE_FOCUSOUT: {
      if (combo) break;
      // The text is taken from the record, where the state change put it already cut to length, so
      // it compares equal to the stored rows.
      const std::u16string text = rt::fromUtf8(recordOf(m->db)->stringFilter.cStringFilterA);
      ListModelP history = historyOf(m->db);
      if (text.empty() || !history || inHistory(history, text)) break;
      ListRowP row = mdlListRow_create(history);
      mdlListCell_setStringValue(mdlListRow_getCellAtIndex(row, 0), text.c_str(), false);
      // Inserted at row 0, the newest text comes first and the two fixed rows stay last, as
      // inHistory expects. A row the model refused still belongs to this code and is destroyed
      // here.
      if (mdlListModel_insertRow(history, row, 0) != 0) mdlListRow_destroy(row);
      break;
    }
    case DITEM_MESSAGE_STATECHANGED: {
      if (combo) {
        WChar text[kFilterLimit] = {};
        if (toolsFind_readHistoryCombo(m->db, item, text, static_cast<int>(kFilterLimit)) == 0) {
          if (DialogItem* t = mdlDialog_itemGetByTypeAndId(m->db, RTYPE_Text, DRAFTDIALOG_FILTER_ID, 0))
            mdlDialog_itemSetStringValue(m->db, t->itemIndex, text);
          // A text picked from the history goes to the text item for display and is applied here
          // directly, without relying on that item to report a change.
          setFilter(m->db, text);
        }
        break;
      }
      ValueDescr v{};
      if (mdlDialog_itemGetValue(&v, m->db, m->dialogItemP->itemIndex) == 0 && v.formatType == VALUEFORMAT_WideString) {
        setFilter(m->db, v.value.wideString ? v.value.wideString : u"");
        // The string belongs to the descriptor, so it is freed only after setFilter has copied it.
        mdlValueDescr_freeStringValue(&v);
      }
      break;
    }
    default:
      m->msgUnderstood = false;
  }
}

QV_EXPORT void draftHooks_tree(DialogItemMessage* m) {
  m->msgUnderstood = true;
  RawItemHdr* item = m->dialogItemP ? m->dialogItemP->rawItemP : nullptr;
  DRAFT_DIALOG_SETTINGS const& s = *recordOf(m->db);
  switch (m->messageType) {
    case DITEM_MESSAGE_CREATE: {
      if (!s.iUseTree) break;
      TreeModelP model = mdlTreeModel_create(1);
      TreeNodeP tables = model ? mdlTreeNode_addChild(mdlTreeModel_getRootNode(model)) : nullptr;
      if (!tables) break;
      mdlTreeCell_setDisplayText(mdlTreeNode_getCellAtIndex(tables, 0), draftText::kLoadedTables);
      setIcons(tables, kIconTablesCollapsed, kIconTablesExpanded);
      ValueDescr none{};
      none.formatType = VALUEFORMAT_Long;
      // No feature: fillPending and the balloon code take a negative value as a node without one.
      none.value.sLong = -1;
      mdlTreeNode_setValue(tables, &none, false);
      const int index = draftDialog_getIndex(m->db);
      QVLIB_SYMBOLOGYFEATURE* list = index >= 0 ? draftDialog_getFeatureList(index) : nullptr;
      fillTree(tables, list ? list : loadedTree(), s);
      // Attached only after the first level is filled, so the item never shows a half-built model.
      mdlDialog_treeSetTreeModelP(item, model);
      mdlDialog_treeExpandNode(item, tables);
      break;
    }
    case DITEM_MESSAGE_DESTROY:
      if (TreeModelP model = mdlDialog_treeGetTreeModelP(item)) {
        // Detached first, so the item does not point at a destroyed model.
        mdlDialog_treeSetTreeModelP(item, nullptr);
        mdlTreeModel_destroy(model);
      }
      break;
    case DITEM_MESSAGE_BEFORECHANGE:
      // Other changes, such as collapsing, need no filling.
      if (m->u.beforeChange.kind == BEFORECHANGE_TREE_EXPANDING)
        fillPending(mdlDialog_treeGetDisplayRowNode(item, m->u.beforeChange.rowIndex), s);
      break;
    case DITEM_MESSAGE_HOVER: {
      // The row under the pointer, one line each: its feature's description is the balloon.
      TreeNodeP node = mdlDialog_treeGetDisplayRowNode(item, m->u.hover.y / 12);
      ValueDescr v{};
      if (!node || mdlTreeNode_getValue(node, &v) != 0 || v.value.sLong < 0) break;
      if (QVLIB_SYMBOLOGYFEATURE* f = feature_getById(loadedTree(), int(v.value.sLong)))
        mdlDialog_rItemBalloonTextSet(item, rt::fromUtf8(f->options.description).c_str(), false);
      break;
    }
    default:
      m->msgUnderstood = false;
  }
}

// The two text strings of the text placement's Tool Settings: their labels are the languages'
// names, focus moving in or out keeps both texts in the tool's record, and an unfixed point
// (items 35313 and 37211 switched off) starts the points again.
QV_EXPORT void draftText_updateBilingualTextDialog(MSDialogP window, bool editing) {
  enum : int { kLandingLine = 35314, kEditGroup = 34127 };
  auto& s = gSettings.tools.DraftTextSettings;
  // Done before the window test, so the record is put right even when no Tool Settings window is
  // open.
  if (!s.DimToggle) s.LeaderToggle = 0;
  if (!window) return;
  if (const int i = mdlDialog_itemIndexGet(window, RTYPE_ToggleButton, kLandingLine, 0); i >= 0)
    mdlDialog_itemSetEnabledState(window, i, s.DimToggle != 0, false);
  if (const int i = mdlDialog_itemIndexGet(window, RTYPE_PushButton, kEditGroup, 0); i >= 0)
    mdlDialog_itemSetEnabledState(window, i, editing, false);
  mdlDialog_itemsSynch(window);
}

QV_EXPORT void draftHooks_enterTextCombo(DialogItemMessage* m) {
  enum : int { kText1 = 40409, kText2 = 40410, kFirstPointFixed = 35313, kSecondPointFixed = 37211 };
  m->msgUnderstood = true;
  const int id = m->dialogItemP ? m->dialogItemP->id : 0;
  const bool text = id == kText1 || id == kText2;
  auto& s = gSettings.tools.DraftTextSettings;
  switch (m->messageType) {
    case DITEM_MESSAGE_INIT:
      if (text) {
        const std::u16string name =
            rt::fromUtf8(id == kText1 ? gSettings.config.cBilingualTextLanguage1A : gSettings.config.cBilingualTextLanguage2A);
        // With no language name configured the label of the dialog's definition stays.
        if (!name.empty()) mdlDialog_itemSetLabel(m->db, m->itemIndex, name.c_str());
      }
      draftText_updateBilingualTextDialog(m->db, s.ulFilePos != 0);
      break;
    case DITEM_MESSAGE_FOCUSIN:
    case DITEM_MESSAGE_FOCUSOUT: {
      if (!text) break;
      // Both texts are read whichever of the two has the focus. Each field decays to a char
      // pointer in the pair, so its size has to come from s.String1 and both arrays must be
      // equally large.
      for (auto [itemId, field] : {std::pair{int(kText1), s.String1}, std::pair{int(kText2), s.String2}}) {
        const int index = mdlDialog_itemIndexGet(m->db, RTYPE_MultilineText, itemId, 0);
        ValueDescr v{};
        if (index < 0 || mdlDialog_itemGetValue(&v, m->db, index) != 0 || v.formatType != VALUEFORMAT_WideString) continue;
        const std::string bytes = rt::toUtf8(v.value.wideString ? v.value.wideString : u"");
        draftEngine::copyBounded(field, sizeof s.String1, bytes.c_str(), sizeof s.String1 - 1);
        mdlValueDescr_freeStringValue(&v);
      }
      // The group as it would stand at the cursor, with the texts as typed so far.
      DPoint3d at{};
      int view = 0;
      // Drawn only when no placement is already under way and the cursor position is known.
      if (!draftText_isPlacingBilingual() && mdlState_getCursor(&at, &view) == 0)
        draftText_showBilingual(&at, view, m->messageType == DITEM_MESSAGE_FOCUSIN ? DRAW_MODE_Flash : DRAW_MODE_TempDraw);
      break;
    }
    case DITEM_MESSAGE_STATECHANGED: {
      if (id != kFirstPointFixed && id != kSecondPointFixed) {
        m->msgUnderstood = false;
        break;
      }
      ValueDescr v{};
      // Only switching off drops the points gathered so far; switching on leaves them.
      if (mdlDialog_itemGetValue(&v, m->db, m->itemIndex) == 0 && v.formatType == VALUEFORMAT_Long && !v.value.sLong)
        s.NumPoints = 0;
      draftText_updateBilingualTextDialog(m->db, s.ulFilePos != 0);
      break;
    }
    default:
      m->msgUnderstood = false;
  }
}

}  // extern "C"
