// fteHooks: the hooks of the editor's dialogs and the picker builder.
#include "MicroStation/FTE/fteHooks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/Draft/draftByRanges.h"
#include "MicroStation/Dialog/featureListBox.h"
#include "MicroStation/FTE/fteCellEditors.h"
#include "MicroStation/FTE/fteDialog.h"
#include "MicroStation/FTE/fteEdit.h"
#include "MicroStation/FTE/fteFilterHistory.h"
#include "MicroStation/FTE/fteHelp.h"
#include "MicroStation/FTE/fteItemRules.h"
#include "MicroStation/FTE/fteItems.h"
#include "MicroStation/FTE/fteLock.h"
#include "MicroStation/FTE/fteLocks.h"
#include "MicroStation/FTE/fteOptions.h"
#include "MicroStation/FTE/ftePickers.h"
#include "MicroStation/FTE/ftePickersByLevel.h"
#include "MicroStation/FTE/fteSetSymbology.h"
#include "MicroStation/File/ftmTexts.h"
#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/File/fileClose.h"
#include "MicroStation/Tools/toolsFilter.h"
#include "MicroStation/Tools/toolsServices.h"
#include "MicroStation/Tools/toolsSmall.h"
#include "errorMsg/errorMsg.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlSelect.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/geom/mdlView.h"
#include "host/input/InputQueue.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "qvColour/qvColourCombo.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvListObject/qvListModel.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringTruncate.h"

namespace {

int gUnknown = 0;

// Create, init and destroy of an item the table does not know are counted and logged.
void checkKnown(DialogItemMessage* dim) {
  const int type = dim->messageType;
  if (type != DITEM_MESSAGE_CREATE && type != DITEM_MESSAGE_INIT && type != DITEM_MESSAGE_DESTROY) return;
  const int id = dim->dialogItemP->id;
  if (fteItem_isKnown(id)) return;
  ++gUnknown;
  errorMsg_logInfoV(ftmText::kUnknownItem, mdlDialog_getId(dim->db), id);
}

// Options whose help follows their value show it again after a change.
bool helpFollowsValue(int id) {
  switch (id) {
    case 36718: case 36719: case 37116: case 37214: case 37216: case 37217: case 37218: case 37219:
    case 37221: case 37223: case 37226: case 37287: case 37288: case 37289: case 37290: case 37291:
    case 38125: case 38126: case 38127: return true;
    default: return false;
  }
}

// The item's rule, then the set-symbology dialog marks the value changed, the others commit it.
void commitChange(DialogItemMessage* dim) {
  fteItemRules_stateChanged(dim);
  if (fteSet_isDialog(dim->db)) {
    fteSet_markChanged(dim->dialogItemP->id);
    fteSet_updateItems(dim->db, fteDialog_getSymbologyDialog(), fteSet_request());
    return;
  }
  if (fteDialog_getDBP()) fteDialog_saveChanges();
  else fteDialog_updateItems(dim->db, false);
}

// A value the user stored: the item's rule, then the commit; an option whose help follows its
// value shows it again while its dialog is open.
void stateChanged(DialogItemMessage* dim) {
  if (dim->messageType != DITEM_MESSAGE_STATECHANGED || !dim->u.stateChanged.reallyChanged) return;
  MSDialogP db = dim->db;
  const int id = dim->dialogItemP->id, dialogId = mdlDialog_getId(db);
  const UInt32 type = dim->dialogItemP->type;
  commitChange(dim);
  if (helpFollowsValue(id) && mdlDialog_find(dialogId, nullptr) == db) fteOptsHook_showFocusHelp(db, type, id);
}

// The editor's commands the feature list queues.
constexpr uint64_t kCmdOptions = 0x0310050000000000ull, kCmdCut = 0x0310070000000000ull,
                   kCmdCopy = 0x0310080000000000ull, kCmdPaste = 0x0310090000000000ull;

// The clipboard command of a key of the feature list: only the control codes of Ctrl+C, Ctrl+V
// and Ctrl+X (a plain letter or digit is typing, never a command); 0 for any other key.
uint64_t clipboardCommand(int key) {
  switch (key) {
    case 3: return kCmdCopy;
    case 22: return kCmdPaste;
    case 24: return kCmdCut;
    default: return 0;
  }
}

// Rebuilds the editor's list with the filter's type mask, text and mode.
void refreshFilteredList() {
  auto& filter = gSettings.dialog.fte.stringFilter;
  dialog_refreshFeatureListBox(fteDialog_getListBoxP(), featureModel_getSettings()->loadedTree, 0, nullptr,
                               &filter.iFeatureTypes, filter.cStringFilterA, filter.iFilterMode, false, false, false,
                               false);
}

// The filter text after a change: the list follows it and the clear icon is usable while it is set.
void applyFilter(MSDialogP db) {
  refreshFilteredList();
  fteItem_enable(db, FTEITEM_ClearFilter, gSettings.dialog.fte.stringFilter.cStringFilterA[0] != 0);
}

// The balloon of the feature list's row at the pointer (y from the list's top): the row's full
// path, in mode 3 with a description that is not the name; nothing in mode 0, nor in mode 2
// without a filter text.
void listBalloon(DialogItemMessage* dim) {
  const int mode = gSettings.dialog.fte.balloon.sListRowMode;
  auto const& filter = gSettings.dialog.fte.stringFilter;
  if (mode < 1 || (mode == 2 && !filter.cStringFilterA[0])) return;
  RawItemHdr* list = dim->dialogItemP->rawItemP;
  // Rows stand one font line each from the top row, below the headings.
  int first = 0, last = -1;
  mdlDialog_listBoxGetDisplayRange(&first, &last, list);
  const bool headings = dialogMgr_listBoxGetColHeading(list, 0)[0] != 0;
  const int y = dim->u.hover.y - 1 - (headings ? DIALOGMGR_FONT_HEIGHT : 0);
  const int row = y < 0 || first < 0 ? -1 : first + y / DIALOGMGR_FONT_HEIGHT;
  const int rows = mdlListModel_getRowCount(mdlDialog_listBoxGetListModelP(list));
  QVLIB_SYMBOLOGYFEATURE* feature = row >= 0 && row < rows ? featureListBox_getFeatureByRow(list, row) : nullptr;
  if (!feature) return;
  const std::u16string path = fteEdit_fullName(feature);
  WChar shortened[256] = u"";
  qvStringTruncate_atSeparator(shortened, path.c_str(), u"...", u'.', 255, nullptr, 0, 1);
  std::u16string text = std::u16string(ftmText::kBalloonFullPath) + ftmText::kBalloonSeparator + shortened;
  auto const& o = feature->options;
  if (mode == 3 && o.description[0] && std::strcmp(o.description, o.name) != 0)
    text += u"\n" + std::u16string(ftmText::kBalloonDescription) + ftmText::kBalloonSeparator +
            rt::fromLocale(o.description);
  mdlDialog_rItemBalloonTextSet(list, text.c_str(), false);
  mdlDialog_balloonShow(list, dim->u.hover.x, dim->u.hover.y);
}

// What a drag from the feature list carries: where it started and the rows it took.
struct ListDrag {
  int dialogId, itemId;
  std::vector<int> rows;
};

void selectOnlyRow(RawItemHdr* list, int row) {
  mdlDialog_listBoxSelectCells(list, 0, -1, 0, -1, false, false);
  mdlDialog_listBoxSelectCells(list, row, row, 0, -1, true, true);
}

// Rows dragged within the feature list move: a drop cuts the dragged rows and pastes them
// after the row above the drop point (after the last row below the list, else the first row).
void listDrag(DialogItemMessage* dim) {
  auto& d = dim->u.dragDrop;
  RawItemHdr* list = dim->dialogItemP->rawItemP;
  if (dim->messageType == DITEM_MESSAGE_DRAG && d.phase == DRAGDROP_PHASE_Start) {
    auto* drag = new ListDrag{mdlDialog_getId(dim->db), dim->dialogItemP->id, {}};
    BoolInt found = false;
    for (int row = -1, column = -1; mdlDialog_listBoxGetNextSelection(&found, &row, &column, list) == 0 && found;)
      if (drag->rows.empty() || drag->rows.back() != row) drag->rows.push_back(row);
    d.data = drag;
    d.format = ftmText::kListDragFormat;
  } else if (dim->messageType == DITEM_MESSAGE_DRAG && d.phase == DRAGDROP_PHASE_End) {
    delete static_cast<ListDrag*>(d.data);
  } else if (dim->messageType == DITEM_MESSAGE_DROP) {
    const bool ours = d.data && d.format && std::strcmp(d.format, ftmText::kListDragFormat) == 0;
    d.accepted = ours;
    if (!ours || d.phase != DRAGDROP_PHASE_Drop || static_cast<ListDrag*>(d.data)->rows.empty()) return;
    const int rows = mdlListModel_getRowCount(mdlDialog_listBoxGetListModelP(list));
    const int target = d.row > 0 ? d.row - 1 : d.row == -1 ? rows - 1 : 0;
    cmd_quorvex_edit_cut(nullptr);
    selectOnlyRow(list, target);
    cmd_quorvex_edit_paste(nullptr);
    selectOnlyRow(list, target);
  }
}

// The feature list: a double click opens or closes a group (in every feature list) or opens the
// options of a feature; the control keys cut, copy and paste.
void listBoxMessage(DialogItemMessage* dim) {
  switch (dim->messageType) {
    case DITEM_MESSAGE_BUTTON: {
      if (dim->u.button.buttonTrans != BUTTONTRANS_UP || dim->u.button.clickCount != 2) break;
      QVLIB_SYMBOLOGYFEATURE* feature =
          featureListBox_getSelectedFeature(dim->dialogItemP->rawItemP, featureModel_getSettings()->loadedTree);
      if (!feature) break;
      if (feature->flags & FEATURE_FLAG_Group) {
        feature->flags ^= FEATURE_FLAG_Open;
        refreshFilteredList();
        dialog_refreshAllFeatureListBoxes();
      } else {
        mdlDialog_cmdNumberQueue(true, kCmdOptions, nullptr, false);
      }
      break;
    }
    case DITEM_MESSAGE_KEYSTROKE: {
      const uint64_t command = clipboardCommand(dim->u.keystroke.key);
      if (command) mdlDialog_cmdNumberQueue(true, command, nullptr, false);
      dim->msgUnderstood = command != 0;
      break;
    }
    case DITEM_MESSAGE_HOVER: listBalloon(dim); break;
    case DITEM_MESSAGE_DRAG:
    case DITEM_MESSAGE_DROP: listDrag(dim); break;
    // A new selection reloads the edit buffer from the selected feature.
    case DITEM_MESSAGE_STATECHANGED: fteDialog_updateItems(dim->db, true); break;
    default: break;
  }
}

// The filter history combo box: its rows come from the history file and go back to it.
void historyMessage(DialogItemMessage* dim) {
  RawItemHdr* combo = dim->dialogItemP->rawItemP;
  switch (dim->messageType) {
    case DITEM_MESSAGE_CREATE:
      if (ListModelP history = fteFilterHistory_load()) mdlDialog_comboBoxSetListModelP(combo, history);
      break;
    case DITEM_MESSAGE_DESTROY:
      if (ListModelP history = mdlDialog_comboBoxGetListModelP(combo)) {
        mdlDialog_comboBoxSetListModelP(combo, nullptr);
        fteFilterHistory_save(history);
        mdlListModel_destroy(history, true);
      }
      break;
    case DITEM_MESSAGE_SYNCHRONIZE:
      fteItem_enable(dim->db, FTEITEM_ClearFilter, gSettings.dialog.fte.stringFilter.cStringFilterA[0] != 0);
      break;
    case DITEM_MESSAGE_STATECHANGED: {
      if (!dim->u.stateChanged.reallyChanged) break;
      char16_t chosen[64] = {};
      if (toolsFind_readHistoryCombo(dim->db, combo, chosen, 64) != 0) break;
      auto& filter = gSettings.dialog.fte.stringFilter;
      std::snprintf(filter.cStringFilterA, sizeof filter.cStringFilterA, "%s", rt::toUtf8(chosen).c_str());
      if (DialogItem* text = fteItem_find(dim->db, FTEITEM_FilterText)) mdlDialog_itemSynch(dim->db, text->itemIndex);
      applyFilter(dim->db);
      break;
    }
    default: break;
  }
}

constexpr int kModelPicker = 38111;

// The design/model name picker: the models of the active design file (icon, name, description);
// an empty design/model name takes the active model's.
void modelPickerMessage(DialogItemMessage* dim) {
  RawItemHdr* combo = dim->dialogItemP->rawItemP;
  if (dim->dialogItemP->type != RTYPE_ComboBox) return stateChanged(dim);
  switch (dim->messageType) {
    case DITEM_MESSAGE_CREATE: {
      DgnModelRefP active = mdlModelRef_getActive();
      if (!active) break;
      ListModelP models = mdlListModel_create(3);
      qvDgnFile_processModels(qvListModel_getModelNamesFunc, active, models);
      mdlDialog_comboBoxSetListModelP(combo, models);
      auto& name = fteDialog_getSymbologyDialog()->symbology.fileModelName;
      WChar activeName[512] = u"";
      if (!name[0] && mdlModelRef_getModelName(active, activeName, 512) == 0)
        ftePickers_store(name, sizeof name, rt::toLocale(activeName));
      break;
    }
    case DITEM_MESSAGE_DESTROY: dialogMgr_comboBoxDestroyListModel(combo); break;
    case DITEM_MESSAGE_STATECHANGED: {
      WCharCP chosen = nullptr;
      auto& name = fteDialog_getSymbologyDialog()->symbology.fileModelName;
      if (dim->u.stateChanged.reallyChanged && qvComboBox_getCellText(combo, &chosen, 1) == 0 && chosen)
        ftePickers_store(name, sizeof name, rt::toLocale(chosen));
      stateChanged(dim);
      break;
    }
    default: break;
  }
}

constexpr int kSnippetPicker = 38087;
constexpr size_t kSnippetMax = 254;

// The text-snippet picker: the categories (disabled rows) and their favourites of the active
// file and the DGN libraries. An empty favourite name takes the first favourite's; a chosen one
// becomes the feature's favourite, switched on.
void snippetPickerMessage(DialogItemMessage* dim) {
  RawItemHdr* combo = dim->dialogItemP->rawItemP;
  if (dim->dialogItemP->type != RTYPE_ComboBox) return stateChanged(dim);
  QVLIB_SYMBOLOGYDIALOG& o = *fteDialog_getSymbologyDialog();
  switch (dim->messageType) {
    case DITEM_MESSAGE_CREATE: {
      ListModelP snippets = mdlListModel_create(3);
      qvListModel_getTextSnippetCategories(snippets, true);
      mdlDialog_comboBoxSetListModelP(combo, snippets);
      for (int r = 0, n = mdlListModel_getRowCount(snippets); r < n && !o.favouriteName[0]; ++r) {
        if (mdlListRow_getStatus(mdlListModel_getRowAtIndex(snippets, r)) & LISTSTATUS_Disabled) continue;
        WCharCP text = nullptr;
        if (mdlListCell_getDisplayText(mdlListModel_getCellAtIndexes(snippets, r, 0), &text) == 0 && text)
          ftePickers_store(o.favouriteName, kSnippetMax + 1, rt::toLocale(text));
      }
      break;
    }
    case DITEM_MESSAGE_DESTROY: dialogMgr_comboBoxDestroyListModel(combo); break;
    case DITEM_MESSAGE_STATECHANGED: {
      WCharCP chosen = nullptr;
      if (dim->u.stateChanged.reallyChanged && qvComboBox_getCellText(combo, &chosen, 0) == 0 && chosen)
        ftePickers_store(o.favouriteName, kSnippetMax + 1, rt::toLocale(chosen));
      o.favouriteOn = o.favouriteName[0] != 0;
      stateChanged(dim);
      break;
    }
    default: break;
  }
}

// The tab page list of each option dialog remembers its last page.
int32_t* lastTabPage(int dialogId) {
  auto& f = gSettings.dialog.fte;
  switch (dialogId) {
    case 2: return &f.iLastCellTabPage;
    case 3: return &f.iLastTextTabPage;
    case 4:
    case 8: return &f.iLastLinearTabPage;
    case 5: return &f.iLastShapeTabPage;
    case 6: return &f.iLastLeaderTabPage;
    case 7: return &f.iLastSolidTabPage;
    case 10: return &f.iLastHatchTabPage;
    case 11: return &f.iLastAllTypesTabPage;
    case 48: return &f.iLastDimTabPage;
    default: return nullptr;
  }
}

std::set<RawItemHdr*>& loadedTabLists() {
  static std::set<RawItemHdr*> lists;
  return lists;
}

constexpr int kMenuBar = 30401, kZurezuMenu = 30520, kZurezuEntry = 32717;
constexpr int kSelectAllButton = 34065, kSelectNoneButton = 34066;
constexpr uint64_t kCmdZurezu = 0x030c000000000000ull;

// The editor's menu holding the ZUREZU entry, or null.
PulldownMenuP zurezuMenu() {
  MSDialogP db = fteDialog_getDBP();
  DialogItem* bar = db ? mdlDialog_itemGetByTypeAndId(db, RTYPE_MenuBar, kMenuBar, 0) : nullptr;
  return bar ? mdlDialog_menuBarFindMenu(bar, RTYPE_PulldownMenu, kZurezuMenu) : nullptr;
}

// The common part of every item hook; false when the message carries no item. An item that
// gets the focus shows its help.
bool common(DialogItemMessage* dim) {
  if (!dim || !dim->dialogItemP) return false;
  dim->msgUnderstood = true;
  checkKnown(dim);
  if (dim->messageType == DITEM_MESSAGE_FOCUSIN)
    fteOptsHook_showFocusHelp(dim->db, dim->dialogItemP->type, dim->dialogItemP->id);
  return true;
}

// A size request of the editor: at least 372 by 420 dialog units, the items laid out for it and
// the size remembered for the next opening. A move keeps the size.
void editorSizeRequest(DialogMessage* dm) {
  constexpr int kMinWidth = 372, kMinHeight = 420;
  auto& size = dm->u.resize;
  if (size.whichCorners == RESIZE_MOVE_ONLY) return;
  MSDialogP db = dm->db;
  size.newWidth = std::max(size.newWidth, mdlDialog_toPixels(db, kMinWidth));
  size.newHeight = std::max(size.newHeight, mdlDialog_toPixels(db, kMinHeight));
  fteDialog_resize(db, mdlDialog_toDCoord(db, size.newWidth), mdlDialog_toDCoord(db, size.newHeight));
  gSettings.dialog.fte.iLastWinWidth = size.newWidth;
  gSettings.dialog.fte.iLastWinHeight = size.newHeight;
}

}  // namespace

extern "C" {

QV_EXPORT int fteHooks_buildV8SymbologyPickers(MSDialogP dialog, int itemId, RawItemHdr* combo, DgnModelRefP model,
                                               int kind, bool build, int columns, LevelId const* level) {
  return rt::guarded(int(qv::kError), [&] {
    if (!dialog) return int(qv::kError);
    if (!combo) {
      DialogItem* item = mdlDialog_itemGetByTypeAndId(dialog, RTYPE_ComboBox, itemId, 0);
      combo = item ? item->rawItemP : nullptr;
    }
    if (!combo) return int(qv::kError);
    return qvComboBox_setListModel(dialog, combo, model, kind, build, columns, level);
  });
}

QV_EXPORT int fteHooks_addZUREZUMenu(void) {
  return rt::guarded(int(qv::kError), [&] {
    PulldownMenuP menu = zurezuMenu();
    if (!menu || !tools_allowFeatureEdit()) return 0;
    int status = mdlDialog_textPDMItemInsert(menu, -1, nullptr, 0, 0);
    if (status == 0) status = mdlDialog_textPDMItemInsert(menu, -1, ftmText::kZurezuMenuEntry, kZurezuEntry, 0);
    if (status != 0) return status;
    const int entry = dialogMgr_pdmEntryCount(menu) - 1;
    mdlDialog_textPDMItemSetCommand(menu, entry, kCmdZurezu, nullptr);
    return mdlDialog_textPDMItemSetMark(menu, entry, gSettings.dialog.ftm.selected.iIsZUREZU ? 2 : 1);
  });
}

QV_EXPORT int fteHooks_processZUREZUMenu(void) {
  return rt::guarded(int(qv::kError), [&] {
    MSDialogP db = fteDialog_getDBP();
    DialogItem* bar = db ? mdlDialog_itemGetByTypeAndId(db, RTYPE_MenuBar, kMenuBar, 0) : nullptr;
    PulldownMenuP menu = nullptr;
    int entry = -1;
    if (!bar || mdlDialog_menuBarFindItem(&menu, &entry, bar, RTYPE_PulldownMenu, kZurezuMenu, kZurezuEntry) != 0)
      return int(qv::kError);
    if (!tools_allowFeatureEdit()) return 0;
    auto& selected = gSettings.dialog.ftm.selected;
    selected.iIsZUREZU = selected.iIsZUREZU ? 0 : 1;
    std::snprintf(selected.cIsZUREZUA, sizeof selected.cIsZUREZUA, "%s",
                  selected.iIsZUREZU ? ftmText::kZurezuTrue : ftmText::kZurezuFalse);
    selected.biModified = 1;
    return mdlDialog_textPDMItemSetMark(menu, entry, selected.iIsZUREZU ? 2 : 1);
  });
}

// QUORVEX ZUREZU: the editor's "ZUREZU Status" menu entry.
QV_EXPORT void cmd_quorvex_zurezu(WCharCP) { fteHooks_processZUREZUMenu(); }

QV_EXPORT int fteHooks_getPropertyTypeIcon(WCharP name, int size, int propertyType, bool isArray) {
  struct Type {
    WCharCP name;
    int icon;
  };
  static const Type kTypes[] = {{ftmText::kPropertyBoolean, 39509}, {ftmText::kPropertyDate, 39510},
                                {ftmText::kPropertyDouble, 39507},  {ftmText::kPropertyInteger, 39508},
                                {ftmText::kPropertyPoint, 39510},   {ftmText::kPropertyString, 39504},
                                {ftmText::kPropertyStructure, 39505}};
  const Type unknown{ftmText::kPropertyUnknown, 39505}, array{ftmText::kPropertyArray, 39506};
  const int count = int(sizeof kTypes / sizeof kTypes[0]);
  Type const& t = isArray ? array : propertyType >= 0 && propertyType < count ? kTypes[propertyType] : unknown;
  if (name && size > 0) {
    int i = 0;
    for (; i < size - 1 && t.name[i]; ++i) name[i] = t.name[i];
    name[i] = 0;
  }
  return t.icon;
}

QV_EXPORT int fteHooks_unknownItems(bool reset) {
  const int n = gUnknown;
  if (reset) gUnknown = 0;
  return n;
}

// Whether the editor's select-all button made the host's selection (the close frees it).
static bool gEditorSelection = false;

// The messages the editor asks the host for at create: resize, activate, close request, pop-up
// menu and size request among them.
constexpr UInt32 kEditorInterests = 0x18248;

QV_EXPORT void fteHooks_dialog(DialogMessage* dm) {
  if (!dm) return;
  dm->msgUnderstood = true;
  rt::guarded([&] {
    MSDialogP db = dm->db;
    const bool editor = mdlDialog_getId(db) == FTEDIALOG_ID;
    switch (dm->messageType) {
      case DIALOG_MESSAGE_INIT:
        if (editor) {
          featureListBox_update(featureModel_getSettings()->loadedTree, fteDialog_getListBoxP(), 0, nullptr, nullptr,
                                nullptr, 0, false, false, false, false);
          int w = 0, h = 0;
          mdlWindow_extentGet(&w, &h, db);
          // The last size the user gave the editor, else the resource's.
          auto const& fte = gSettings.dialog.fte;
          if (fte.iLastWinWidth > 0 && fte.iLastWinHeight > 0) dialogMgr_resize(db, 0, fte.iLastWinWidth, fte.iLastWinHeight);
          else fteDialog_resize(db, mdlDialog_toDCoord(db, w), mdlDialog_toDCoord(db, h));
          fteDialog_updateItems(db, true);
          if (gSettings.config.bSupportZurezu) fteHooks_addZUREZUMenu();
          // Another user's lock: Cancel keeps the editor closed.
          if (fteLock_lockTables() != 0) mdlDialog_closeDialog(db);
        } else if (MSDialogP open = fteDialog_getDBP()) {
          fteDialog_updateItems(open, false);
        } else {
          fteDialog_updateItems(db, false);
        }
        break;
      case DIALOG_MESSAGE_RESIZE:
        if (editor) editorSizeRequest(dm);
        break;
      case DIALOG_MESSAGE_POPUPMENU: {
        auto& click = dm->u.popupMenu;
        if (editor && tools_allowFeatureEdit() && click.button == DIALOGMGR_POPUP_BUTTON &&
            click.event == DIALOGMGR_POPUP_EVENT && click.item && click.item->id == FTEDIALOG_LISTBOX_ID)
          click.menuId = FTEDIALOG_POPUP_ID;
        break;
      }
      case DIALOG_MESSAGE_CLOSEREQUEST:
        // Changed tables are offered for export first; a cancelled or failed export keeps the
        // editor open. The lock files go with the close (each one that stays is named).
        if (!editor) break;
        // The tree as the editor opened it is the close's saved copy: answering No to the export
        // takes the loaded tree back to it instead of leaving no features loaded.
        if (QVLIB_SYMBOLOGYFEATURE* backup = fteDialog_getBackupTree())
          file_setSavedTreeCopy(feature_copyChainWithSiblings(backup));
        if (!file_fileClose(false)) {
          dm->u.closeRequest.refused = true;
          break;
        }
        fteLock_releaseTables();
        // The product's other windows go with the editor; a Conform run from it stops.
        dialog_closeAllWindows(false, false);
        if (db && toolsServices_conformRunDialog() == db) toolsServices_stopConform();
        toolsServices_rememberDialog(nullptr);
        if (!gSettings.dialog.fte.stringFilter.iRestoreLastString) gSettings.dialog.fte.stringFilter.cStringFilterA[0] = 0;
        if (gEditorSelection) {
          gEditorSelection = false;
          if (mdlSelect_numSelected() > 0) {
            mdlSelect_freeAll();
            mdlView_updateSingle(mdlView_getCurrent());
          }
        }
        mdlDialog_itemsSynch(db);
        break;
      case DIALOG_MESSAGE_ACTIVATE:
        if (editor) toolsServices_rememberDialog(db);
        break;
      case DIALOG_MESSAGE_DESTROY:
        if (editor) {
          fteLock_releaseTables();
          auto& filter = gSettings.dialog.fte.stringFilter;
          if (!filter.iRestoreLastString) filter.cStringFilterA[0] = 0;
        }
        break;
      case DIALOG_MESSAGE_CREATE:
        if (editor) dm->u.create.interests |= kEditorInterests;
        break;
      default: dm->msgUnderstood = false; break;
    }
  });
}

QV_EXPORT void fteHooks_setDialog(DialogMessage* dm) {
  if (!dm) return;
  dm->msgUnderstood = true;
  rt::guarded([&] {
    if (dm->messageType == DIALOG_MESSAGE_INIT)
      fteSet_updateItems(dm->db, fteDialog_getSymbologyDialog(), fteSet_request());
    else if (dm->messageType != DIALOG_MESSAGE_CREATE && dm->messageType != DIALOG_MESSAGE_DESTROY)
      dm->msgUnderstood = false;
  });
}

QV_EXPORT void fteHooks_textStyleAdvanced(DialogMessage* dm) {
  if (!dm) return;
  dm->msgUnderstood = dm->messageType == DIALOG_MESSAGE_CREATE || dm->messageType == DIALOG_MESSAGE_INIT ||
                      dm->messageType == DIALOG_MESSAGE_DESTROY;
}

QV_EXPORT void fteHooks_items(DialogItemMessage* dim) {
  if (!common(dim)) return;
  rt::guarded([&] {
    if (fteLocks_message(dim) || fteCellEditors_message(dim)) return;
    if (dim->messageType == DITEM_MESSAGE_SETSTATE) return fteItemRules_valueStored(dim);
    stateChanged(dim);
  });
}

QV_EXPORT void fteHooks_listBox(DialogItemMessage* dim) {
  if (!common(dim)) return;
  rt::guarded([&] { listBoxMessage(dim); });
}

QV_EXPORT void fteHooks_comboBox(DialogItemMessage* dim) {
  if (!common(dim)) return;
  rt::guarded([&] {
    const int id = dim->dialogItemP->id;
    if (id == FTEITEM_FilterHistory) return historyMessage(dim);
    if (id == kModelPicker) return modelPickerMessage(dim);
    if (id == kSnippetPicker) return snippetPickerMessage(dim);
    const int kind = fteItem_pickerKind(id);
    switch (dim->messageType) {
      case DITEM_MESSAGE_CREATE:
        if (kind) fteHooks_buildV8SymbologyPickers(dim->db, id, dim->dialogItemP->rawItemP, mdlModelRef_getActive(), kind,
                                                   true, 1, nullptr);
        break;
      case DITEM_MESSAGE_DESTROY:
        if (kind) fteHooks_buildV8SymbologyPickers(dim->db, id, dim->dialogItemP->rawItemP, nullptr, kind, false, 1,
                                                   nullptr);
        break;
      case DITEM_MESSAGE_SYNCHRONIZE: fteItemRules_synchronize(dim); break;
      default: stateChanged(dim); break;
    }
  });
}

QV_EXPORT void fteHooks_tabPageList(DialogItemMessage* dim) {
  if (!common(dim)) return;
  rt::guarded([&] {
    RawItemHdr* list = dim->dialogItemP->rawItemP;
    int32_t* last = lastTabPage(mdlDialog_getId(dim->db));
    switch (dim->messageType) {
      case DITEM_MESSAGE_INIT:
        if (dim->dialogItemP->type != RTYPE_TabPageList) break;
        loadedTabLists().insert(list);
        if (last && *last > 0 && *last < mdlDialog_tabPageListGetPageCount(list)) {
          ValueDescr page{};
          page.formatType = VALUEFORMAT_Long;
          page.value.sLong = *last;
          mdlDialog_itemSetValue(dim->db, dim->itemIndex, &page);
        }
        break;
      case DITEM_MESSAGE_SETSTATE:
        if (last && loadedTabLists().count(list) && dim->u.value.value.formatType == VALUEFORMAT_Long)
          *last = int32_t(dim->u.value.value.value.sLong);
        break;
      case DITEM_MESSAGE_DESTROY: loadedTabLists().erase(list); break;
      default: break;
    }
  });
}

QV_EXPORT void fteHooks_selectButton(DialogItemMessage* dim) {
  if (!dim || !dim->dialogItemP) return;
  dim->msgUnderstood = false;
  if (dim->messageType != DITEM_MESSAGE_BUTTON || dim->u.button.buttonTrans != BUTTONTRANS_UP) return;
  const int id = dim->dialogItemP->id;
  if (id != kSelectAllButton && id != kSelectNoneButton) return;
  dim->msgUnderstood = true;
  gEditorSelection = id == kSelectAllButton;
  if (id == kSelectAllButton) mdlSelect_allElements();
  else mdlSelect_freeAll();
}

QV_EXPORT void fteHooks_stateChanged(DialogItemMessage* dim) {
  if (!common(dim)) return;
  rt::guarded([&] {
    if (dim->messageType != DITEM_MESSAGE_STATECHANGED || !dim->u.stateChanged.reallyChanged) return;
    if (!mdlModelRef_getActive()) return;
    DgnModelRefP holder = nullptr;
    LevelId level = 0;
    if (ftePickers_findLevel(fteDialog_getSymbologyDialog()->symbology.levelName, &holder, &level))
      fteHooks_syncV8SymbologyByLevel(holder, &level, true);
    fteDialog_updateItems(dim->db, false);
  });
}

QV_EXPORT void fteHooks_text(DialogItemMessage* dim) {
  if (!common(dim)) return;
  rt::guarded([&] {
    if (dim->dialogItemP->id != FTEITEM_FilterText) return stateChanged(dim);
    auto& filter = gSettings.dialog.fte.stringFilter;
    switch (dim->messageType) {
      case DITEM_MESSAGE_FOCUSOUT: {
        if (!filter.cStringFilterA[0]) break;
        if (DialogItem* combo = fteItem_find(dim->db, FTEITEM_FilterHistory))
          fteFilterHistory_remember(mdlDialog_comboBoxGetListModelP(combo->rawItemP),
                                    rt::fromUtf8(filter.cStringFilterA).c_str());
        break;
      }
      // The list filters while the user types.
      case DITEM_MESSAGE_TYPING: mdlDialog_itemSetState(nullptr, dim->db, dim->itemIndex); break;
      case DITEM_MESSAGE_STATECHANGED: applyFilter(dim->db); break;
      default: break;
    }
  });
}

}  // extern "C"
