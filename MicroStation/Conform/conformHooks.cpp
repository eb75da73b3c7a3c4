// conformHooks: the Conform dialog's hooks, stop and clear, matching by pick.
//
// Closing the match list drops only the temporary and suggested features of the tree. Added
// features are exported when the user says Yes; the loaded tables are reloaded from their store
// only when they carry unsaved changes and the user answers Yes to discarding them, so unsaved
// edits of the feature table editor are never lost without asking.
#include "MicroStation/Conform/conformHooks.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "MicroStation/Conform/conformByRanges.h"
#include "MicroStation/Conform/conformChangeCriteria.h"
#include "MicroStation/Conform/conformCellSelector.h"
#include "MicroStation/Conform/conformDialog.h"
#include "MicroStation/Conform/conformDialogTexts.h"
#include "MicroStation/Conform/conformPreview.h"
#include "MicroStation/Conform/conformScanOptions.h"
#include "MicroStation/Conform/flatList.h"
#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/Features/match/comSymbMatch.h"
#include "MicroStation/Features/match/comSymbRules.h"
#include "MicroStation/Features/descriptions/featureDesc.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/symbology/qvSymbRead.h"
#include "MicroStation/File/featureTableLoad.h"
#include "MicroStation/File/fileDict.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Users/users.h"
#include "MicroStation/Features/tree/featureTexts.h"
#include "MicroStation/Conform/conform.h"
#include "MicroStation/Tools/tools.h"
#include "MicroStation/Tools/toolsDrawingScale.h"
#include "MicroStation/Tools/toolsSuggest.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlSelect.h"
#include "host/dialog/MessageBox.h"
#include "host/events/HostTimers.h"
#include "host/file/mdlSystemTicks.h"
#include "host/ui/LocateHilite.h"
#include "platform/rt_convert.h"
#include "platform/rt_copy.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "platform/win/win_files.h"
#include "qvStatus/qvStatus.h"
#include "qvDialog/qvDialog.h"
#include "qvDialog/qvDialogItem.h"
#include "qvFile/qvFile.h"
#include "qvFile/qvTextFile.h"
#include "qvListObject/qvListModel.h"
#include "qvString/qvStringDynamic.h"

namespace T = conformDialogTexts;

namespace {

// Answers the host's messages for the Conform window, its scale and filter combos, the match list,
// the sash and the tab pages, and holds the steps they share for clearing the located element and
// picking a match. List models are made on an item's create message and released on its destroy
// message, after they have been taken off the item. Window sizes, filter text and tab page live in
// gSettings.dialog.conform, and the located element in gSettings.conform. A changed filter or
// selection is first written there, then the list or dialog is refreshed from it.
bool gTabsReady = false;            // the tab page list has been set up
ListModelP gHistoryModel = nullptr;  // the filter history while dialog 30 is open
// The list the scale combo starts with. The combo may hold another one later, so this pointer is
// not used to free it.
ListModelP gScaleModel = nullptr;
// Null unless the match list item exists; the hover message tests it before building a balloon.
ListModelP gMatchModel = nullptr;

// Returns a copy, so the text stays valid after its row is removed. A cell without text gives an
// empty string.
std::u16string cellText(ListModelP model, int row) {
  WCharCP text = nullptr;
  mdlListCell_getStringValue(mdlListModel_getCellAtIndexes(model, row, 0), &text);
  return text ? text : u"";
}

// The text is stored as value and as display text, because cellText reads the value while the user
// sees the display text. A font or icon of 0 leaves the cell's default.
void addRow(ListModelP model, std::u16string const& text, int font, int icon) {
  ListRowP row = mdlListRow_create(model);
  ListCellP cell = mdlListRow_getCellAtIndex(row, 0);
  mdlListCell_setStringValue(cell, text.c_str(), false);
  mdlListCell_setDisplayText(cell, text.c_str());
  if (font) mdlListCell_setFontIndex(cell, font);
  if (icon) mdlListCell_setIcon(cell, icon, 0, nullptr);
  mdlListModel_addRow(model, row);
}

// The history rows without the "-" and "Clear History" rows.
void removeFixedRows(ListModelP model) {
  // Goes from the last row up, so that removing a row does not shift the ones still to be visited.
  for (int r = mdlListModel_getRowCount(model) - 1; r >= 0; --r) {
    const std::u16string t = cellText(model, r);
    if (t == T::kClearHistory || t == T::kHistorySeparatorRow) mdlListModel_removeRowAtIndex(model, r, true);
  }
}

// The history file: one entry a line in double quotes (a quote inside doubled).
void loadHistory(ListModelP model) {
  char16_t path[1024];
  // Without a path, or when the file cannot be opened, the list just stays empty; a missing
  // history is no error.
  if (conformHooks_historyPath(path) != 0) return;
  QVTextFile file{};
  if (qvTextFile_openExt(&file, path, QVTEXTFILE_MODE_Read, true) != 0) return;
  char16_t line[512];
  while (qvTextFile_getTString(line, 512, &file, 0) == 0) {
    std::u16string text = line;
    // The outer quotes go only when both are there, so a line without them is taken as it is.
    if (text.size() >= 2 && text.front() == u'"' && text.back() == u'"') text = text.substr(1, text.size() - 2);
    // Each doubled quote becomes one, and the search goes on behind the one that is kept. The file
    // line "say ""hi""" first loses its outer quotes and then becomes say "hi"; four quotes in a
    // row become two.
    for (size_t at = text.find(u"\"\""); at != std::u16string::npos; at = text.find(u"\"\"", at + 1)) text.erase(at, 1);
    if (!text.empty()) addRow(model, text, 0, 0);
  }
  qvTextFile_close(&file);
}

// Writes the history through a temporary file in the same folder, renamed into place.
void saveHistory(ListModelP model) {
  char16_t path[1024];
  if (conformHooks_historyPath(path) != 0) return;
  // Writing goes to a second file, so a failure halfway leaves the history saved before as it was.
  const std::u16string target = path, temporary = target + u".tmp";
  QVTextFile file{};
  if (qvTextFile_openExt(&file, temporary.c_str(), QVTEXTFILE_MODE_Write, true) != 0) return;
  int status = 0;
  // The first failed write ends the loop. The status is tested again after the close, and the
  // temporary file is then removed instead of renamed.
  for (int r = 0, n = mdlListModel_getRowCount(model); r < n && status == 0; ++r) {
    std::u16string text = cellText(model, r);
    // Steps two places on, past the inserted quote and the original one. With a step of one the
    // loop would find the same quote again and never end.
    for (size_t at = text.find(u'"'); at != std::u16string::npos; at = text.find(u'"', at + 2)) text.insert(at, 1, u'"');
    status = qvTextFile_putString(&file, (u"\"" + text + u"\"").c_str(), 0);
  }
  // Renamed over the history saved before (the runtime's rename never replaces a file).
  if (qvTextFile_close(&file) != 0 || status != 0 || win_moveFileReplacing(temporary.c_str(), target.c_str()) != 0)
    qvFile_remove(temporary.c_str(), 0, false, nullptr, nullptr);
}

// The dialog's balloon of a match row: full path (not in mode 2), description (when it is not
// the row text) and, from mode 2, the multi-line description (labelled in modes 3 and 4).
std::u16string rowBalloon(int mode, QVLIB_SYMBOLOGYFEATURE const* feature, QVLIB_SYMBOLOGYDIALOG const& candidate,
                          std::u16string const& rowText) {
  if (mode < 1) return u"";
  std::u16string out;
  char16_t line[2048];
  // Mode 1 gives path and description, mode 2 description and full text, and higher modes all
  // three.
  if (mode != 2) {
    char16_t path[1024] = {};
    // The limit of 1023 leaves room for the closing zero in the 1024 characters.
    feature_buildFullPathNameN(path, feature, false, false, 1023);
    rt_snwprintf(line, 2048, T::kBalloonPart, T::kFullPath, path);
    out += std::u16string(line) + u"\n";
  }
  const std::u16string description = rt::fromUtf8(candidate.description);
  if (!description.empty() && description != rowText) {
    rt_snwprintf(line, 2048, T::kBalloonPart, T::kDescription, description.c_str());
    out += std::u16string(line) + u"\n";
  }
  if (mode > 1) {
    WCharP text = nullptr;
    // The flag is false for modes 3 and 4 and true for 2 and for 5 upwards. The text is allocated
    // by the call and has to be freed below, after it was appended.
    featureText_getFullDescription(&text, &feature->options, u"\n", 70, mode < 3 || mode > 4, false, 0, false, false,
                                   false);
    if (text) out += text;
    qvStringDynamic_free(&text);
  }
  // The path and description lines end in a line break. When no longer text follows, the last
  // break would show as an empty line in the balloon.
  if (!out.empty() && out.back() == u'\n') out.pop_back();
  return out;
}

}  // namespace

extern "C" {

// The path depends on user, database, discipline and login type, so each combination keeps its own
// history. Both callers here pass a buffer of 1024 characters. Success is judged by whether the
// path was filled in.
QV_EXPORT int conformHooks_historyPath(WCharP path) {
  if (!path) return qv::kError;
  auto const& login = gSettings.login;
  const std::u16string user = rt::fromUtf8(login.User), database = rt::fromUtf8(login.cDatabaseNameA),
                       discipline = rt::fromUtf8(login.Discipline);
  // The cache folder's call fills the path also for a file that does not exist yet.
  path[0] = 0;
  fDict_getCachePath(path, user.c_str(), database.c_str(), discipline.c_str(), login.Type, T::kHistoryName,
                     T::kHistoryExtension, true);
  return path[0] ? 0 : int(qv::kError);
}

// Files a copy of the feature in the suggestion table under three nested groups: the user, the
// model and the target group. Groups that exist are used again; the feature itself is added
// without a search for one of the same name. Returns kError when an argument is missing or a group
// or the feature cannot be added.
QV_EXPORT int conformAdd_fileSuggestedFeature(CONFORM_ADDFEATURE const* record, void*, void*, QVLIB_SYMBOLOGYFEATURE* tree,
                                    QVLIB_SYMBOLOGYFEATURE const* feature) {
  if (!record || !tree || !feature) return qv::kError;
  return rt::guarded(int(qv::kError), [&] {
    // The loaded suggestion table, else the stored one, else a new one after the loaded tables.
    QVLIB_SYMBOLOGYFEATURE* slot = tree;
    // The call gets the address of a local copy, so the caller's own tree pointer stays as it is.
    QVLIB_SYMBOLOGYFEATURE* table = toolsSuggestFeature_getOrCreateSuggestionTable(&slot);
    if (!table) return int(qv::kError);
    char16_t user[361] = {};
    // The user's group is "login (Full Name)", the form the review splits to find whom to tell.
    users_buildDisplayName(user, rt::fromUtf8(record->login).c_str(), rt::fromUtf8(record->fullName).c_str(), 361);
    QVLIB_SYMBOLOGYFEATURE* parent = table;
    for (std::u16string const& name :
         {std::u16string(user), rt::fromUtf8(record->modelName), rt::fromUtf8(record->targetGroup)}) {
      // Each level is found by its name among the parent's children: a model's display name
      // ("file.dgn, Default") and a target group's path ("Table.Group") hold points themselves.
      const std::string narrow = rt::toUtf8(name).substr(0, sizeof parent->options.name - 1);
      // Only the direct children of the group above are compared. The name was cut to the length a
      // stored name can have, so an overlong name still finds the group it created earlier.
      QVLIB_SYMBOLOGYFEATURE* group = parent->firstChild;
      while (group && narrow != group->options.name) group = group->next;
      if (!group) {
        // The new options start zeroed, so the copy of at most size minus one bytes always ends in
        // a zero.
        auto options = std::make_unique<QVLIB_SYMBOLOGYDIALOG>();
        options->featureType = FEATURE_TYPE_Unknown;
        std::strncpy(options->name, rt::toUtf8(name).c_str(), sizeof options->name - 1);
        group = feature_addNewUnderFeature(tree, options.get(), parent, FEATURE_FLAG_TableRoot);
        if (!group) return int(qv::kError);
        // An empty model name or target group must stay empty in the tree. The search above then
        // finds this group next time, where another name would lead to a second one.
        if (name.empty()) group->options.name[0] = 0;
      }
      // The next name is looked up below this group; after the last pass parent is the target
      // group.
      parent = group;
    }
    // The whole symbology is taken over from the feature, and then only name and description are
    // replaced from the record. Both fields are zeroed first, so nothing of a longer old text
    // stays behind the new one.
    auto options = std::make_unique<QVLIB_SYMBOLOGYDIALOG>(feature->options);
    std::memset(options->name, 0, sizeof options->name);
    rt::copyPadded(options->name, record->featureName, 254);
    std::memset(options->description, 0, sizeof options->description);
    rt::copyPadded(options->description, record->featureDescription, 255);
    return feature_addNewUnderFeature(tree, options.get(), parent, 0) ? 0 : int(qv::kError);
  });
}

// Takes the located element out of the selection, ends its timer and highlight, and forgets it. A
// file position of 0 means that nothing is located, so a second call only redraws the pictures.
QV_EXPORT void conform_clearDisplay(void) {
  rt::guarded([&] {
    auto& run = gSettings.conform;
    auto& c = gSettings.dialog.conform;
    if (run.locatedFilePos) {
      // The element may be selected itself or as part of its header element. The header is tried
      // only when removing the element fails.
      if (c.bSelect && mdlSelect_numSelected() > 0 &&
          mdlSelect_removeElement(run.locatedFilePos, run.locatedModel, false) != 0)
        mdlSelect_removeElement(run.locatedHeaderFilePos, run.locatedModel, false);
      if (c.iTimerHandle > 0) {
        mdlSystem_cancelTimer(c.iTimerHandle);
        c.iTimerHandle = 0;
      }
      if (c.bHighlight) mdlLocate_clearHilite(false);
    }
    // Reset only now, because the steps above still need the position and the model.
    run.locatedFilePos = 0;
    run.locatedHeaderFilePos = 0;
    run.locatedElementId = 0;
    run.locatedModel = nullptr;
    conformPreview_redrawPictures();
    return 0;
  });
}

// With clear set, the whole selection is emptied first, and conform_clearDisplay then finds
// nothing selected to remove. Without it, only the located element leaves the selection.
QV_EXPORT void conform_stop(bool clear) {
  gSettings.dialog.conform.iHideMode = 0;
  if (clear) mdlSelect_freeAll();
  if (!gSettings.conform.bSuppressDialogRefresh) conformDialog_updateDialog();
  conform_clearDisplay();
  gSettings.conform.locatedHeaderFilePos = 0;
}

// Selects the row of a feature that was found by picking another element. Returns 0 when the row
// was selected, otherwise kError.
QV_EXPORT int conformDialog_selectFeatureInMatches(QVLIB_LINKEDLISTNODE* candidates, QVLIB_SYMBOLOGYFEATURE const* feature,
                                         QVLIB_ELEMENTSYMBOLOGY const* picked, QVLIB_ELEMENTSYMBOLOGY const* located,
                                         bool shapesAsLinear) {
  if (!feature || !picked || !located) return qv::kError;
  const int pickedType = feature_getFeatureTypeBySym(picked);
  const int locatedType = feature_getFeatureTypeBySym(located);
  // The feature must be among the candidates and the picked type must suit the located one. Either
  // failure gives the same message, which names the type of the located element.
  if (!flatList_getMemberById(candidates, feature->id) ||
      !feature_typesAreCompatible(locatedType, pickedType, shapesAsLinear)) {
    qvDialog_openMessageBoxV(DIALOGID_MsgBoxLarge, 2, T::kMustBeType, feature_getFeatureTypeName(locatedType));
    return qv::kError;
  }
  DialogItem* list = nullptr;
  ListModelP model = nullptr;
  if (conformDialog_getMatchesPtrs(nullptr, &list, &model) != 0 || !model) return qv::kError;
  for (int r = 0, n = mdlListModel_getRowCount(model); r < n; ++r) {
    Int64 info = 0;
    // Each row carries its feature's id in info field 0, so rows are matched by id and not by
    // their text.
    mdlListCell_getInfoField(mdlListModel_getCellAtIndexes(model, r, 0), 0, &info);
    if (info != feature->id) continue;
    // The first call deselects all rows, so that the second leaves exactly row r selected. The
    // list is then scrolled to bring that row to the top.
    mdlDialog_listBoxSelectCells(list->rawItemP, 0, -1, 0, -1, false, false);
    mdlDialog_listBoxSelectCells(list->rawItemP, r, r, 0, -1, true, true);
    mdlDialog_listBoxSetTopRow(list->rawItemP, r);
    return 0;
  }
  // A candidate that has no row in the list ends here, without a message.
  return qv::kError;
}

// Reads the picked element, looks for the feature that describes its symbology and selects it in
// the match list. An element that cannot be read, is not supported or is not selectable gives
// kError silently; only a failed search for a feature tells the user.
QV_EXPORT int conformMatch_selectMatchingFeature(QVLIB_SYMBOLOGYFEATURE* tree, QVLIB_LINKEDLISTNODE* candidates, UInt32 filePos,
                                       DgnModelRefP model) {
  return rt::guarded(int(qv::kError), [&] {
        MSElementDescrP descr = nullptr;
        int status = qv::kError;
        if (mdlElmdscr_read(&descr, filePos, model, false, nullptr) > 0 && descr &&
            qvSymb_elmIsSupported(&descr->el, false, filePos, model, false) && comSymb_elmIsSelectable(&descr->el)) {
          auto symbology = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>();
          qvSymb_readFromElement(descr, &descr->el, filePos, model, symbology.get());
          auto const& ds = gSettings.tools.ToolsDrawingScale;
          const std::u16string multi = rt::fromUtf8(ds.MultiScales);
          QVLIB_SYMBOLOGYFEATURE* feature = qvSymb_findMatchingFeatureExt(
              tree, symbology.get(), gSettings.dialog.conform.scanType.iAllowRanges != 0, ds.UseScale != 0,
              ds.ActiveScale, comSymb_getGlobalErrorUors(), tools_getErrorScale(model), ds.MultiScale != 0,
              multi.c_str(), model);
          // The picked element's symbology is compared with that of the located element, which the
          // scan left in gSettings.conform.
          if (feature)
            status = conformDialog_selectFeatureInMatches(candidates, feature, symbology.get(),
                                                          &gSettings.conform.conformSymbology,
                                                          gSettings.config.bCheckShapesaslinear != 0);
          else
            qvDialog_openMessageBox(DIALOGID_MsgBoxLarge, T::kNoMatchingFeature, 2);
        }
        // No branch above returns early, so the descriptor is released here whether or not a
        // feature was found.
        mdlElmdscr_freeAll(&descr);
        return status;
      });
}

// The part of a window hook that tool windows share; each passes its own minimum size, layout
// function and places for the last size. The result tells whether the message was handled, and
// conformHooks_dialog passes it on as msgUnderstood.
QV_EXPORT bool conformHooks_toolWindowMessage(DialogMessage* dmP, int minWidthUnits, int minHeightUnits,
                                    int (*layout)(MSDialogP, int, int), int32_t* lastWidth, int32_t* lastHeight) {
  if (!dmP) return false;
  CONFORMDIALOG_STATE& state = *conformDialog_state();
  switch (dmP->messageType) {
    case DIALOG_MESSAGE_CREATE:
      mdlDialog_attributesSet(dmP->db, mdlDialog_attributesGet(dmP->db) | CONFORMDLG_DialogAttributes);
      return true;
    case DIALOG_MESSAGE_DESTROY:
      // Another tool window may have become active since, so the pointer is cleared only if it
      // still means this dialog.
      if (state.lastToolDialog == dmP->db) state.lastToolDialog = nullptr;
      return true;
    case DIALOG_MESSAGE_ACTIONBUTTON:
      // Only the window's own close removes the dialog.
      if (dmP->u.actionButton.actionType != ACTIONBUTTON_CANCEL_CODE) dmP->u.actionButton.abortAction = true;
      return true;
    case DIALOG_MESSAGE_ACTIVATE:
      state.lastToolDialog = dmP->db;
      return true;
    case DIALOG_MESSAGE_RESIZE: {
      // Moving the window changes no size, so neither the layout nor the stored size is touched.
      if (dmP->u.resize.whichCorners == RESIZE_MOVE_ONLY) return true;
      // The minimum is given in dialog units and the new size in pixels, so it is converted first.
      // With a minimum of 300 pixels, a drag to 250 gives 300.
      const int width = std::max(dmP->u.resize.newWidth, mdlDialog_toPixels(dmP->db, minWidthUnits));
      const int height = std::max(dmP->u.resize.newHeight, mdlDialog_toPixels(dmP->db, minHeightUnits));
      if (layout) layout(dmP->db, width, height);
      if (lastWidth) *lastWidth = width;
      if (lastHeight) *lastHeight = height;
      // The raised size is handed back to the message, so the window gets the same size the items
      // were laid out for.
      dmP->u.resize.newWidth = width;
      dmP->u.resize.newHeight = height;
      return true;
    }
    default:
      return false;
  }
}

QV_EXPORT void conformHooks_dialog(DialogMessage* dmP) {
  if (!dmP) return;
  rt::guarded([&] {
    auto& c = gSettings.dialog.conform;
    CONFORMDIALOG_STATE& state = *conformDialog_state();
    if (dmP->messageType == DIALOG_MESSAGE_CREATE) {
      // Without a stored size, which shows as a 0 in either direction, the window opens at its
      // first size.
      if (c.iLastWinWidth == 0 || c.iLastWinHeight == 0) {
        c.iLastWinWidth = CONFORMDLG_FirstWidthPixels;
        c.iLastWinHeight = CONFORMDLG_FirstHeightPixels;
      }
      c.iSashMinHeight = CONFORMDLG_SashMin;
      c.iSashMaxHeight = CONFORMDLG_SashMax;
    } else if (dmP->messageType == DIALOG_MESSAGE_INIT) {
      conformDialog_initSize(dmP->db);
      dmP->msgUnderstood = true;
      // Returns at once, because the shared handler does not know this message and its false would
      // overwrite msgUnderstood.
      return 0;
    } else if (dmP->messageType == DIALOG_MESSAGE_DESTROY) {
      // The pointer is cleared before conform_stop, whose dialog refresh then no longer sees the
      // closing window as the running one.
      if (state.runDialog == dmP->db) {
        state.runDialog = nullptr;
        conform_stop(false);
      }
      // The filter text survives the closing of the window only when the setting asks for it.
      if (!c.stringFilter.iRestoreLastString) c.stringFilter.cStringFilterA[0] = 0;
      conformByRangesHooks_close();
    }
    // The preview needs more height, so the minimum is worked out for each message and follows the
    // display setting.
    const int minHeight = (c.display.iDisplayPreview ? CONFORMDLG_MinHeightPreview : CONFORMDLG_MinHeight) +
                          TOOLSDRAWINGSCALE_EmbeddedHeight;
    // Create and destroy also come through here after their own steps above. A resize stores the
    // new size in the settings, where the sash hook reads it.
    dmP->msgUnderstood = conformHooks_toolWindowMessage(dmP, CONFORMDLG_MinWidth, minHeight, &conformDialog_resize,
                                                        &c.iLastWinWidth, &c.iLastWinHeight);
    return 0;
  });
}

// One hook serves several items, told apart by id. For the history combo the file is read on
// create and written on destroy; in between the entries exist only in the list model.
QV_EXPORT void conformHooks_scaleAndFilter(DialogItemMessage* dimP) {
  if (!dimP || !dimP->dialogItemP) return;
  rt::guarded([&] {
    dimP->msgUnderstood = true;
    MSDialogP db = dimP->db;
    RawItemHdr* raw = dimP->dialogItemP->rawItemP;
    const int id = dimP->dialogItemP->id;
    auto& c = gSettings.dialog.conform;
    switch (dimP->messageType) {
      case DITEM_MESSAGE_CREATE:
        if (id == CONFORMDLG_ScaleCombo) {
          gScaleModel = mdlListModel_create(1);
          char16_t scale[64];
          // Shows the scale with five decimals, so 50 appears as 50.00000.
          rt_snwprintf(scale, 64, u"%.5lf", gSettings.tools.ToolsDrawingScale.ActiveScale);
          addRow(gScaleModel, scale, 0, 0);
          mdlDialog_comboBoxSetListModelP(raw, gScaleModel);
        } else if (id == CONFORMDLG_FilterHistory) {
          gHistoryModel = mdlListModel_create(1);
          loadHistory(gHistoryModel);
          // Drops fixed rows that may have come in from the file, so that each appears once and
          // both stand at the end of the list.
          removeFixedRows(gHistoryModel);
          addRow(gHistoryModel, T::kHistorySeparatorRow, 0, 0);
          addRow(gHistoryModel, T::kClearHistory, 10, 38813);
          mdlDialog_comboBoxSetListModelP(raw, gHistoryModel);
        }
        mdlDialog_itemsSynch(db);
        break;
      case DITEM_MESSAGE_DESTROY:
        if (id == CONFORMDLG_ScaleCombo) {
          // A new drawing scale replaces the combo's list (and frees the one it replaces): the
          // list to free is the one the combo holds now.
          ListModelP held = mdlDialog_comboBoxGetListModelP(raw);
          // The combo lets go of the list before it is destroyed, so it never holds a freed model.
          mdlDialog_comboBoxSetListModelP(raw, nullptr);
          if (held) mdlListModel_destroy(held, true);
          gScaleModel = nullptr;
        } else if (id == CONFORMDLG_FilterHistory && gHistoryModel) {
          qvListModel_deleteRowsByPrefix(gHistoryModel, 0);
          // The separator and "Clear History" are rows of the list but not of the history, so they
          // go before the save.
          removeFixedRows(gHistoryModel);
          saveHistory(gHistoryModel);
          mdlDialog_comboBoxSetListModelP(raw, nullptr);
          mdlListModel_destroy(gHistoryModel, true);
          gHistoryModel = nullptr;
        }
        break;
      case DITEM_MESSAGE_STATECHANGED:
        if (!dimP->u.stateChanged.reallyChanged) break;
        if (id == CONFORMDLG_ScaleCombo) {
          conform_initialise(nullptr);
        } else if (id == CONFORMDLG_ListOptions) {
          conform_showMatches();
          conformDialog_updateDialog();
        } else if (id == CONFORMDLG_FilterHistory && gHistoryModel) {
          ValueDescr v{};
          mdlDialog_rItemValueGet(raw, &v);
          std::u16string chosen;
          // The string is copied before the value descriptor that owns it is freed.
          if (v.formatType == VALUEFORMAT_WideString && v.value.wideString) chosen = v.value.wideString;
          mdlValueDescr_freeStringValue(&v);
          // Rows are removed from the front until the two fixed ones remain; a list of five loses
          // three. The current filter is emptied with them.
          if (chosen == T::kClearHistory) {
            while (mdlListModel_getRowCount(gHistoryModel) > 2) mdlListModel_removeRowAtIndex(gHistoryModel, 0, true);
            c.stringFilter.cStringFilterA[0] = 0;
          } else if (chosen != T::kHistorySeparatorRow) {
            const std::string narrow = rt::toUtf8(chosen.substr(0, 63));
            // The field is zeroed first, so the text of at most 63 bytes is followed by a zero.
            std::memset(c.stringFilter.cStringFilterA, 0, sizeof c.stringFilter.cStringFilterA);
            std::strncpy(c.stringFilter.cStringFilterA, narrow.c_str(), 63);
          }
          // The settings already hold the new filter here, so the clear button, the text item and
          // the new match list all follow the same value.
          qvDialog_itemEnable(db, CONFORMDLG_ClearFilter, RTYPE_IconPopup, c.stringFilter.cStringFilterA[0] != 0);
          qvDialog_itemSync(db, CONFORMDLG_FilterText, RTYPE_Text);
          conform_showMatches();
          conformDialog_updateDialog();
        }
        break;
      case DITEM_MESSAGE_INIT:
        if (id == CONFORMDLG_ScaleRefreshItem) mdlDialog_itemsSynch(db);
        break;
      default:
        break;
    }
    return 0;
  });
}

// Owns the list model and, when the list is destroyed, winds up the whole run. Other items that
// share the message are refused by their id.
QV_EXPORT void conformHooks_matchList(DialogItemMessage* dimP) {
  if (!dimP || !dimP->dialogItemP || dimP->dialogItemP->id != CONFORMDLG_MatchList) return;
  rt::guarded([&] {
    dimP->msgUnderstood = true;
    RawItemHdr* raw = dimP->dialogItemP->rawItemP;
    CONFORMDIALOG_STATE& state = *conformDialog_state();
    switch (dimP->messageType) {
      case DITEM_MESSAGE_CREATE:
        gMatchModel = mdlListModel_create(2);
        mdlDialog_listBoxSetListModelP(raw, gMatchModel, 2);
        mdlDialog_listBoxNRowsChanged(raw);
        mdlDialog_listBoxSetTopRow(raw, 0);
        break;
      case DITEM_MESSAGE_DESTROY: {
        // Comes first, while the list and its model still exist, because stopping refreshes the
        // dialog.
        conform_stop(false);
        mdlDialog_listBoxSetListModelP(raw, nullptr, 2);
        if (gMatchModel) mdlListModel_destroy(gMatchModel, true);
        gMatchModel = nullptr;
        // The candidates go before the temporary features are deleted from the tree, so none is
        // left that names a deleted feature.
        flatList_replaceCandidates(nullptr);
        QVLIB_SYMBOLOGYFEATURE* tree = conform_getFeatureTree();
        if (tree) featureList_deleteAndClearByFlag(tree, CONFORM_TemporaryFeatureFlags);
        // Asked only when a feature was added during this run, and the flag is reset below on
        // either answer, so the question does not come back for the same features.
        if (state.featureAdded &&
            qvDialog_openMessageBox(DIALOGID_MsgBoxYesNo, T::kExportAdded, 1) == ACTIONBUTTON_YES)
          toolsSuggestFeature_exportSuggestions(tree);
        state.featureAdded = false;
        // Unsaved table edits are reloaded over only when the user agrees to discard them.
        QVLIB_LINKEDLISTNODE* tables = featureModel_getSettings()->loadedTables;
        // The question appears only when a loaded table has changes; unmodified tables are not
        // reloaded here.
        if (featureTable_areAnyModified(tables) &&
            qvDialog_openMessageBox(DIALOGID_MsgBoxYesNo, T::kKeepTableEdits, 1) == ACTIONBUTTON_YES)
          featureTable_flush(featureModel_getSettings(), true);
        dialog_closeAllWindows(false, false);
        feature_promptMultiDeleteFlag(0, true);
        dialog_refreshAllFeatureListBoxes();
        break;
      }
      case DITEM_MESSAGE_BUTTON:
        // A double click, seen at the second release of the button, works like pressing the Change
        // button. If the dialog has no such button, nothing happens.
        if (dimP->u.button.buttonTrans == BUTTONTRANS_UP && dimP->u.button.clickCount == 2)
          if (DialogItem* change = mdlDialog_itemGetByTypeAndId(dimP->db, RTYPE_PushButton, CONFORMDLG_Change, 0))
            mdlDialog_pushButtonActivate(change->rawItemP);
        break;
      case DITEM_MESSAGE_SYNCHRONIZE:
        state.previewRefresh = true;
        break;
      case DITEM_MESSAGE_STATECHANGED:
        // While the suppress flag is set, a change of selection causes no refresh, so code that
        // fills the list can change rows without redrawing for each.
        if (dimP->u.stateChanged.reallyChanged && !gSettings.conform.bSuppressDialogRefresh) {
          // A cell chosen for the row selected before must not be carried over to the new one.
          gSettings.dialog.conform.chooseCell.cCellNameA[0] = 0;
          state.previewRefresh = true;
          conformDialog_updateDialog();
          conformPreview_redrawPictures();
        }
        break;
      case DITEM_MESSAGE_HOVER: {
        auto const& run = gSettings.conform;
        // No balloon while nothing is located, or when the located element is a shared cell
        // definition.
        if (!run.locatedFilePos || run.conformSymbology.elementType == MSELM_TYPE_SharedCellDefinition || !gMatchModel)
          break;
        int featureId = 0;
        // The balloon describes the selected feature, found through its id, and not the row under
        // the pointer.
        if (!conformDialog_selectedFeatureId(&featureId)) break;
        QVLIB_FLATFEATURE* entry = flatList_getMemberById(flatList_candidates(), featureId);
        QVLIB_SYMBOLOGYFEATURE* feature = feature_getById(conform_getFeatureTree(), featureId);
        // Both are needed: the candidate entry gives the row text and description, the tree
        // feature the full path and the long text.
        if (!entry || !feature) break;
        const std::u16string text =
            rowBalloon(gSettings.dialog.conform.balloon.sListRowMode, feature, *entry->options, rt::fromUtf8(entry->options->name));
        mdlDialog_rItemBalloonTextSet(raw, text.c_str(), true);
        gSettings.dialog.conform.balloon.lastShowTime = mdlSystem_getTicks();
        break;
      }
      default:
        // Undoes the value set at the top, so the host handles the messages this hook does not
        // treat.
        dimP->msgUnderstood = false;
        break;
    }
    return 0;
  });
}

QV_EXPORT void conformHooks_sash(DialogItemMessage* dimP) {
  if (!dimP || dimP->messageType != DITEM_MESSAGE_BUTTON) return;
  dimP->msgUnderstood = true;
  // Acts only when the button is released, so the window is laid out once at the end of a drag.
  if (dimP->u.button.buttonTrans != BUTTONTRANS_UP) return;
  auto const& c = gSettings.dialog.conform;
  // Asks for one pixel more than the stored height, for instance 601 for 600, so the request
  // differs from the stored size even though only the sash has moved.
  dialogMgr_resize(dimP->db, 0, c.iLastWinWidth, c.iLastWinHeight + 1);
}

// Keeps the number of the open tab page in the settings, so that the same page is shown when the
// dialog opens again.
QV_EXPORT void conformHooks_tabPageList(DialogItemMessage* dimP) {
  if (!dimP) return;
  rt::guarded([&] {
    dimP->msgUnderstood = true;
    auto& display = gSettings.dialog.conform.display;
    switch (dimP->messageType) {
      case DITEM_MESSAGE_DESTROY:
        gTabsReady = false;
        break;
      case DITEM_MESSAGE_SETSTATE:
        // Values set before the init message are ignored, as they would overwrite the stored page
        // before it has been restored.
        if (gTabsReady && dimP->u.value.value.formatType == VALUEFORMAT_Long)
          display.iLastTabPage = dimP->u.value.value.value.sLong;
        break;
      case DITEM_MESSAGE_GETSTATE:
        dimP->u.value.value.formatType = VALUEFORMAT_Long;
        dimP->u.value.value.value.sLong = display.iLastTabPage;
        // Tells the host that the value above is the answer, so it does not use its own.
        dimP->u.value.hookHandled = true;
        break;
      case DITEM_MESSAGE_STATECHANGED:
        conformDialog_updateDialog();
        break;
      case DITEM_MESSAGE_INIT: {
        gTabsReady = true;
        ValueDescr v{};
        v.formatType = VALUEFORMAT_Long;
        // Puts the page stored last time into the item; from here on the state messages may change
        // it.
        v.value.sLong = display.iLastTabPage;
        mdlDialog_rItemValueSet(dimP->dialogItemP->rawItemP, &v, false);
        break;
      }
      default:
        break;
    }
    return 0;
  });
}

}  // extern "C"
