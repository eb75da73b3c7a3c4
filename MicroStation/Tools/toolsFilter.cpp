// toolsFilter: the string filter's history, its type buttons and the picker's selection (see
// toolsFilter.h).
#include "MicroStation/Tools/toolsFilter.h"

#include <cstdio>
#include <set>
#include <string>

#include "MicroStation/Common/handOver.h"
#include "MicroStation/Features/descriptions/featureDefine.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Common/mainSettings.h"
#include "host/dialog/MessageBox.h"
#include "host/system/ValueDescr.h"
#include "platform/rt_guard.h"
#include "qvFile/qvTextFile.h"
#include "qvListObject/qvListModel.h"
#include "qvTChar/qvTChar.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// Keeps the string filter's history lists, runs the modal feature picker and answers small
// questions about type masks, titles and selected features. A history path is built from the
// dialog's kind and passed through the folder function held here, which must be handed over first;
// a null one makes every path request fail. Loading puts two marker rows after the texts, reading
// a row relies on them, and saving strips them again. The picker shares one static record with the
// dialog's hooks, and its result is left as flags on the tree's features.
ToolsCacheFolder& cacheFolder() {
  static ToolsCacheFolder folder = nullptr;
  return folder;
}

// The row's text as shown (the imported rows carry their display text only).
std::u16string cellText(ListModelP model, int row) {
  // Display text is tried first and the string value second; if neither can be read the row counts
  // as empty.
  ListCellP cell = mdlListModel_getCellAtIndexes(model, row, 0);
  WCharCP text = nullptr;
  if (mdlListCell_getDisplayText(cell, &text) == 0 && text && text[0]) return text;
  text = nullptr;
  if (mdlListCell_getStringValue(cell, &text) != 0 || !text) return u"";
  return text;
}

// Sets the string value and the display text alike, so that either way of reading the cell gives
// the same text. If no row can be created, nothing is added.
void addRow(ListModelP model, WCharCP text, bool marked) {
  ListRowP row = mdlListRow_create(model);
  if (!row) return;
  ListCellP cell = mdlListRow_getCellAtIndex(row, 0);
  mdlListCell_setStringValue(cell, text, false);
  mdlListCell_setDisplayText(cell, text);
  if (marked) {
    mdlListCell_setFontIndex(cell, TOOLSFILTER_HistoryFont);
    mdlListCell_setIcon(cell, TOOLSFILTER_HistoryIcon, 0, nullptr);
  }
  mdlListModel_addRow(model, row);
}

// One record serves every call, so the own mask and own mode in it outlive a call and become the
// defaults of the next one.
TOOLSFEATURE_PICKER& picker() {
  static TOOLSFEATURE_PICKER p{nullptr, false, nullptr, nullptr, nullptr, nullptr, TOOLSFILTER_AllTypes, 0, ""};
  return p;
}

// Loops over the siblings and recurses into the children, so the whole chain below the given
// feature is covered; a null chain ends the recursion.
void clearSelected(QVLIB_SYMBOLOGYFEATURE* chain) {
  for (QVLIB_SYMBOLOGYFEATURE* f = chain; f; f = f->next) {
    f->flags &= ~uint32_t(FEATURE_FLAG_Selected);
    clearSelected(f->firstChild);
  }
}

}  // namespace

extern "C" {

QV_EXPORT TOOLSFEATURE_PICKER* toolsFeature_getPicker(void) { return &picker(); }

// Points the shared record and settings at this call, opens the dialog and waits for it, then
// undoes the borrowing. The chosen features are not returned: the caller looks for the selected
// flag, for instance with toolsFeature_getNextSelected. An exception inside gives kError.
QV_EXPORT int toolsFeature_selectFeature(QVLIB_SYMBOLOGYFEATURE* tree, WCharCP title, bool allowFeatures, bool allowGroups,
                               bool onlyOne, int hideOption, uint32_t* flagMask, int32_t* featureTypes,
                               char* filterText, int* filterMode, bool showTearOffs, bool showEmptyGroups,
                               bool thirdShowFlag, int* restoreLast) {
  return rt::guarded<int>(kError, [&] {
    // Remembered before the swap below, so that the tree loaded earlier can be put back once the
    // dialog has closed.
    QVLIB_SYMBOLOGYFEATURE* loaded = featureModel_getSettings()->loadedTree;
    TOOLSFEATURE_PICKER& p = picker();
    p.tree = tree ? tree : loaded;
    // The tree of the call is the current tree until the picker closes.
    featureModel_getSettings()->loadedTree = p.tree;
    auto& s = gSettings.tools.SelectFeature;
    // Reset as a whole, so no option of an earlier call survives in a field that is not set here.
    s = {};
    s.OnlyOneSelection = onlyOne;
    s.AllowGroups = allowGroups;
    s.AllowFeatures = allowFeatures;
    s.HideOption = hideOption;
    s.ShowTearOffs = showTearOffs;
    s.ShowEmptyGroup = showEmptyGroups;
    qvTChar_snprintf(s.WindowTitle, 256, u"%s",
                     title && title[0] ? title : toolsFeature_getDefaultTitle(onlyOne, allowFeatures));
    p.thirdShowFlag = thirdShowFlag;
    // Without a caller's mask the picker works on its own, which keeps the user's last choice
    // between calls. The hooks thus have a valid pointer in either case.
    p.featureTypes = featureTypes ? featureTypes : &p.ownFeatureTypes;
    p.filterMode = filterMode ? filterMode : &p.ownFilterMode;
    p.restoreLast = restoreLast;
    p.flagMask = flagMask;
    p.filterText[0] = 0;
    // The caller's text is taken over only when *restoreLast is non-zero; otherwise the picker
    // opens with an empty filter.
    if (filterText && restoreLast && *restoreLast) std::snprintf(p.filterText, sizeof p.filterText, "%s", filterText);
    // Old marks must go before the dialog opens, or features selected earlier would look like
    // choices made in this picker.
    clearSelected(p.tree);
    // Starts as cancel, so a dialog that closes without setting an action is not taken for OK.
    int action = ACTIONBUTTON_CANCEL;
    const bool ok = mdlDialog_openModal(&action, nullptr, TOOLSFILTER_PickerDialogId) == 0 && action == ACTIONBUTTON_OK;
    // After a cancel the caller's text stays as it was. The buffer must hold 256 bytes.
    if (ok && filterText) std::snprintf(filterText, 256, "%s", p.filterText);
    featureModel_getSettings()->loadedTree = loaded;
    // The caller's pointers die with the call; the next call that gives no mode keeps this one's.
    p.ownFilterMode = *p.filterMode;
    p.filterMode = &p.ownFilterMode;
    p.featureTypes = &p.ownFeatureTypes;
    p.restoreLast = nullptr;
    p.flagMask = nullptr;
    p.tree = nullptr;
    return ok ? 0 : kError;
  });
}

QV_EXPORT void toolsFilter_setCacheFolder(ToolsCacheFolder folder) {
  handOver_record(__func__);
  cacheFolder() = folder;
}

// The result is never null. All drafting dialogs share one kind and so one history: 400 and 429
// both give "Draft", while 31 falls through to "Unknown".
QV_EXPORT WCharCP toolsFilter_getKind(int dialogId) {
  using namespace toolsFilterTexts;
  if (dialogId == TOOLSFILTER_EditorDialogId) return kKindEditor;
  if (dialogId == TOOLSFILTER_ConformDialogId) return kKindConform;
  if (dialogId == TOOLSFILTER_PickerDialogId) return kKindPicker;
  if (dialogId >= TOOLSFILTER_DraftFirstDialogId && dialogId <= TOOLSFILTER_DraftLastDialogId) return kKindDraft;
  return kKindUnknown;
}

QV_EXPORT int toolsFilter_getCacheFile(WCharP path, WCharCP name, WCharCP extension) {
  if (!path || !name || !extension || !cacheFolder()) return kError;
  // Emptied first because the folder function's own return value is not looked at: success means
  // that it has written something into path.
  path[0] = 0;
  cacheFolder()(path, name, extension);
  return path[0] ? 0 : kError;
}

QV_EXPORT int toolsFilter_getHistoryPathById(WCharP path, int dialogId) {
  if (!path || dialogId <= 0) return kError;
  // Id 64 gives "SelectFeature_StringFilterHistory" with the extension "txt". A positive id of no
  // known kind still gets a path, under "Unknown".
  const std::u16string name = std::u16string(toolsFilter_getKind(dialogId)) + toolsFilterTexts::kHistorySuffix;
  return toolsFilter_getCacheFile(path, name.c_str(), toolsFilterTexts::kHistoryExtension);
}

QV_EXPORT int toolsFilter_getHistoryPath(WCharP path, MSDialogP db) {
  if (!path || !db) return kError;
  return toolsFilter_getHistoryPathById(path, mdlDialog_getId(db));
}

QV_EXPORT ListModelP toolsFilter_loadHistory(WCharCP path) { return toolsFilter_loadHistoryExt(path, false); }

// A missing or unreadable file is no error: the list then holds the two marker rows only. Null is
// returned just when the model cannot be created. The caller destroys the list.
QV_EXPORT ListModelP toolsFilter_loadHistoryExt(WCharCP path, bool utf8) {
  ListModelP model = mdlListModel_create(1);
  if (!model) return nullptr;
  rt::guarded([&] {
    QVTextFile file{};
    if (path && path[0] && qvTextFile_openExt(&file, path, QVTEXTFILE_MODE_Read, utf8) == 0) {
      qvListModel_importFromTextFile(&file, model, 1, nullptr, nullptr, nullptr, u"\"", false, true);
      qvTextFile_close(&file);
    }
    return 0;
  });
  // These two rows must stay last and in this order, since clearing the history keeps exactly the
  // last two rows.
  addRow(model, toolsFilterTexts::kSeparatorRow, false);
  addRow(model, toolsFilterTexts::kClearHistory, true);
  return model;
}

QV_EXPORT int toolsFilter_saveHistory(ListModelP history, WCharCP path) {
  return toolsFilter_saveHistoryExt(history, path, false);
}

// Works on the caller's own list: the marker rows and dropped texts are removed from it, even when
// the file cannot be opened afterwards. Load the history again before showing it.
QV_EXPORT int toolsFilter_saveHistoryExt(ListModelP history, WCharCP path, bool utf8) {
  if (!history || !path || !path[0]) return kError;
  return rt::guarded<int>(kError, [&] {
    // The rows kept: each text once (its first row), no marker rows, no text that begins a longer one.
    std::set<std::u16string> seen;
    // The row number advances only when a row is kept, because after a removal the next row has
    // moved to the same index.
    for (int row = 0; row < mdlListModel_getRowCount(history);) {
      const std::u16string text = cellText(history, row);
      if (text == toolsFilterTexts::kClearHistory || text == toolsFilterTexts::kSeparatorRow || text.empty() ||
          !seen.insert(text).second)
        mdlListModel_removeRowAtIndex(history, row, true);
      else
        ++row;
    }
    // Runs on what is left after the loop: of "kerb" and "kerb line" only "kerb line" stays.
    qvListModel_deleteRowsByPrefix(history, 0);
    QVTextFile file{};
    if (qvTextFile_openExt(&file, path, QVTEXTFILE_MODE_Write, utf8) != 0) return kError;
    // The status is held back so that the file is closed whether or not the export worked.
    int status = qvListModel_exportToTextFileExt(&file, history, nullptr, nullptr, nullptr, u"\"");
    qvTextFile_close(&file);
    return status == 0 ? 0 : kError;
  });
}

QV_EXPORT int toolsFind_readHistoryRow(ListModelP history, int row, WCharP text, int size) {
  if (!history || !text || size <= 0 || row < 0 || row >= mdlListModel_getRowCount(history)) return kError;
  // Copied into a string of its own before rows are removed, as the cell's text belongs to the
  // list.
  const std::u16string chosen = cellText(history, row);
  text[0] = 0;
  // Rows are taken from the top until two remain. With four rows and row 3 chosen, the two texts
  // go, "-" and "Clear History" stay, and text is left empty.
  if (chosen == toolsFilterTexts::kClearHistory) {
    while (mdlListModel_getRowCount(history) > 2) mdlListModel_removeRowAtIndex(history, 0, true);
    return 0;
  }
  qvTChar_snprintf(text, size, u"%s", chosen.c_str());
  return 0;
}

// Finds the row by comparing texts, since the combo box gives its value and not a row number, then
// lets toolsFind_readHistoryRow do the rest.
QV_EXPORT int toolsFind_readHistoryCombo(MSDialogP dialog, RawItemHdr* comboBox, WCharP text, int size) {
  if (!dialog || !comboBox || !text || size <= 0) return kError;
  return rt::guarded<int>(kError, [&] {
    ListModelP history = mdlDialog_comboBoxGetListModelP(comboBox);
    ValueDescr value{};
    if (!history || mdlDialog_rItemValueGet(comboBox, &value) != 0) return kError;
    // A value that is not a wide string counts as empty. The text is copied here because the
    // descriptor's string is freed next.
    const std::u16string chosen =
        value.formatType == VALUEFORMAT_WideString && value.value.wideString ? value.value.wideString : u"";
    mdlValueDescr_freeStringValue(&value);
    int row = -1;
    for (int i = 0; i < mdlListModel_getRowCount(history) && row < 0; ++i)
      if (cellText(history, i) == chosen) row = i;
    if (row < 0 || toolsFind_readHistoryRow(history, row, text, size) != 0) return kError;
    // Choosing "Clear History" has just shortened the list, so the dialog is brought up to date
    // after the row is read. A dialog without the clear button is accepted.
    mdlDialog_itemsSynch(dialog);
    if (DialogItem* clear = mdlDialog_itemGetByTypeAndId(dialog, RTYPE_PushButton, TOOLSFEATURE_ClearFilterId, 0))
      mdlDialog_itemSetEnabledState(dialog, clear->itemIndex, text[0] != 0, true);
    return 0;
  });
}

// Invert flips only the bits of 2015: mask 1 becomes 2014, and 2015 becomes 0. An unknown button
// returns the mask unchanged.
QV_EXPORT int toolsFilter_applyTypeButton(int mask, int buttonId) {
  switch (buttonId) {
    case TOOLSFILTER_ButtonAll:
      return TOOLSFILTER_AllTypes;
    case TOOLSFILTER_ButtonNone:
      return 0;
    case TOOLSFILTER_ButtonInvert:
      return mask ^ TOOLSFILTER_AllTypes;
    default:
      return mask;
  }
}

QV_EXPORT WCharCP toolsFeature_getDefaultTitle(bool onlyOne, bool allowFeatures) {
  using namespace toolsFilterTexts;
  if (onlyOne) return allowFeatures ? kSelectFeature : kSelectGroup;
  return allowFeatures ? kSelectFeatures : kSelectGroups;
}

// The flag is not cleared here, so calling again gives the same feature; a caller that walks
// through the selection must clear it on each one before the next call.
QV_EXPORT QVLIB_SYMBOLOGYFEATURE* toolsFeature_getNextSelected(QVLIB_SYMBOLOGYDIALOG* record, QVLIB_SYMBOLOGYFEATURE* tree) {
  if (!tree) return nullptr;
  QVLIB_SYMBOLOGYFEATURE* found = featureTable_findFirstByFlag(tree, FEATURE_FLAG_Selected);
  if (found && record) featureDefine_dialogFromFeature(record, found);
  return found;
}

}  // extern "C"
