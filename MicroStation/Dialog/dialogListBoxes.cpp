// dialog: finding the feature lists of the editor, the drafting dialogs and the last used tool,
// and refreshing feature list boxes with their selection and scroll position (see dialog.h).
#include <algorithm>
#include <vector>

#include "MicroStation/Dialog/dialogInternal.h"

#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/Dialog/dialogLinks.h"
#include "MicroStation/Draft/draftDialog.h"
#include "MicroStation/Dialog/featureListBox.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Common/mainSettings.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/text/HostStrings.h"
#include "platform/rt_guard.h"
#include "qvStatus/qvStatus.h"

namespace {

using qv::kError;

// Gives null when the dialog is null or has no such item, so callers can pass on the result of a
// failed dialog search unchecked.
RawItemHdr* itemOf(MSDialogP db, UInt32 type, int id) {
  DialogItem* item = db ? mdlDialog_itemGetByTypeAndId(db, type, id, 0) : nullptr;
  return item ? item->rawItemP : nullptr;
}

// The current drafting dialog: the one of the current index, else the first open one.
MSDialogP currentDraftDialog(int* index) {
  MSDialogP db = nullptr;
  int current = draftDialog_getCurrentIndex();
  // A negative current index skips the search. Otherwise the walk ends at the match or at the
  // first position with no open dialog, and only then does the fallback below run.
  for (int k = 0; current >= 0 && !db; ++k) {
    MSDialogP open = dialogMgr_openDialogAt(k);
    if (!open) break;
    if (draftDialog_getIndex(open) == current) db = open;
  }
  if (!db) db = draftDialog_get(true);
  if (index) *index = db ? draftDialog_getIndex(db) : -1;
  return db;
}

}  // namespace

// Averages the text width of each column, then either gives every column the equal share or lets
// narrow columns pass their unused part of the share to the wide ones.
void dialogInternal_sizeColumns(MSDialogP dialog, RawItemHdr* list, int columns, int newWidth, int share) {
  int first = 0, last = -1;
  mdlDialog_listBoxGetDisplayRange(&first, &last, list);
  // With the starting values 0 and -1 an unset range counts as no rows. The widths then stay zero
  // and the division by m is never reached.
  int m = last - first + 1;
  std::vector<int> width(size_t(columns), 0);
  if (m > 0) {
    ListModelP model = mdlDialog_listBoxGetListModelP(list);
    StringListP strings = model ? nullptr : mdlDialog_listBoxGetStrListP(list);
    std::vector<long long> sum(size_t(columns), 0);
    for (int r = 0; r < m; ++r)
      for (int c = 0; c < columns; ++c) {
        WCharCP text = nullptr;
        // The list model is preferred. Without one the texts come from a flat string list stored
        // row by row: with 3 columns, row 2 column 1 is member 7.
        if (model) mdlListCell_getDisplayText(mdlListModel_getCellAtIndexes(model, r, c), &text);
        else if (strings) mdlStringList_getMember(&text, nullptr, strings, r * columns + c);
        if (!text) break;  // a missing text ends the row
        sum[size_t(c)] += mdlDialog_toDCoord(dialog, mdlDialog_stringWidth(dialog, 0, text)) + 12;
      }
    for (int c = 0; c < columns; ++c) width[size_t(c)] = int(sum[size_t(c)] / m);
  }
  int total = 0;
  bool wide = false;
  for (int w : width) total += w, wide = wide || w > share;
  // When no column averages more than share and the total fits, the measured widths are dropped
  // for equal columns.
  if (!wide && total <= newWidth) {
    std::fill(width.begin(), width.end(), share);
  } else {
    int wideCount = 0, spare = 0;
    // Narrow columns add what they leave of share to spare. With share 100 and widths 40, 150 and
    // 200, wideCount is 2 and spare is 60.
    for (int w : width) (w >= share ? wideCount += 1 : spare += share - w);
    if (wideCount <= 0 || spare <= 0) {
      std::fill(width.begin(), width.end(), share);
    } else {
      bool met = true;
      // In that example 150 is cut to 100 + 60 / 2 = 130, then 200 to 100 + 30 / 1 = 130, and
      // spare is used up. Every pass that meets a wide column lowers wideCount and a pass that
      // meets none ends the loop, so it terminates even if a column exactly at share was counted.
      while (met && wideCount > 0 && spare > 0) {
        met = false;
        for (int& w : width) {
          if (w <= share || wideCount <= 0 || spare <= 0) continue;
          met = true;
          int part = spare / wideCount;
          --wideCount;
          if (share + part < w) w = share + part, spare -= part;
          else spare += w - share - part;
        }
      }
      int sum = 0;
      for (int w : width) sum += w;
      // What remains of newWidth less 24 is spread evenly and may be negative, which narrows the
      // columns. The division truncates: 20 over 3 columns adds 6 to each and leaves 2 unused.
      int difference = newWidth - 24 - sum;
      if (difference) for (int& w : width) w += difference / columns;
    }
  }
  // A width still at zero, as a column without texts can have, is replaced by share.
  for (int c = 0; c < columns; ++c)
    mdlDialog_listBoxSetColInfo(list, c, width[size_t(c)] ? width[size_t(c)] : share, nullptr, 0);
}

extern "C" {

// An available editor list wins over any drafting dialog. Otherwise kind receives the drafting
// dialog's index, or DIALOG_LISTKIND_None when no list box was found, even if a dialog is open.
// kind may be null.
QV_EXPORT RawItemHdr* dialog_getFTEorDraftListBox(int* kind) {
  if (RawItemHdr* editor = dialogInternal_editorListBox()) {
    if (kind) *kind = DIALOG_LISTKIND_Editor;
    return editor;
  }
  int index = -1;
  MSDialogP db = currentDraftDialog(&index);
  RawItemHdr* list = itemOf(db, RTYPE_ListBox, DRAFTDIALOG_LISTBOX_ID);
  if (kind) *kind = list ? index : DIALOG_LISTKIND_None;
  return list;
}

// While the editor's list is available the drafting dialogs are not searched. With treeOnly the
// result is then null although kind says Editor, so a caller must test the pointer and not kind
// alone.
static RawItemHdr* lastTool(int* kind, bool treeOnly) {
  if (RawItemHdr* editor = dialogInternal_editorListBox()) {
    if (kind) *kind = DIALOG_LISTKIND_Editor;
    return treeOnly ? nullptr : editor;
  }
  int index = -1;
  MSDialogP db = currentDraftDialog(&index);
  DRAFT_DIALOG_SETTINGS* s = db ? draftDialog_getSettings(db) : nullptr;
  RawItemHdr* item = nullptr;
  // treeOnly asks for the tree whatever iUseTree says; otherwise that setting picks between tree
  // and list box. Without a dialog or its settings, item stays null.
  if (s && (s->iUseTree || treeOnly)) item = itemOf(db, RTYPE_Tree, DRAFTDIALOG_TREE_ID);
  else if (s) item = itemOf(db, RTYPE_ListBox, DRAFTDIALOG_LISTBOX_ID);
  if (kind) *kind = item ? index : DIALOG_LISTKIND_None;
  return item;
}

QV_EXPORT RawItemHdr* dialog_getLastToolRawItemP(int* kind) { return lastTool(kind, false); }
QV_EXPORT RawItemHdr* dialog_getLastToolTreeP(int* kind) { return lastTool(kind, true); }

QV_EXPORT int dialog_refreshFeatureListBox(RawItemHdr* listBox, QVLIB_SYMBOLOGYFEATURE* tree, int mode,
                                 const uint32_t* requiredFlags, const int32_t* typeMask, const char* filter,
                                 int filterSwitches, bool showTornOff, bool keepGroupRows, bool renumber,
                                 bool expandDropdowns) {
  if (!listBox) return kError;
  return rt::guarded<int>(kError, [&] {
    // The scroll position and selection must be read before the update, which can change the rows
    // they refer to.
    int top = 0, last = 0;
    mdlDialog_listBoxGetDisplayRange(&top, &last, listBox);
    // The selection is kept by record, since the rows move when groups open or close.
    std::vector<QVLIB_SYMBOLOGYFEATURE*> selected;
    BoolInt found = false;
    int row = -1, col = -1;
    while (mdlDialog_listBoxGetNextSelection(&found, &row, &col, listBox) == 0 && found) {
      if (QVLIB_SYMBOLOGYFEATURE* r = featureListBox_getFeatureByRow(listBox, row)) selected.push_back(r);
      // Moving to the last column makes the next search continue on the following row, so a row
      // with several selected cells is collected once.
      col = mdlDialog_listBoxGetNColumns(listBox) - 1;
    }
    // The status is held back so that selection and scroll position are restored even when the
    // update reports an error.
    int status = featureListBox_update(tree, listBox, mode, requiredFlags, typeMask, filter, filterSwitches,
                                       showTornOff, keepGroupRows, renumber, expandDropdowns);
    int n = mdlListModel_getRowCount(mdlDialog_listBoxGetListModelP(listBox));
    // Records are matched by address alone. One that no longer has a row after the update simply
    // loses its selection.
    for (int r = 0; r < n; ++r) {
      QVLIB_SYMBOLOGYFEATURE* rec = featureListBox_getFeatureByRow(listBox, r);
      for (QVLIB_SYMBOLOGYFEATURE* s : selected)
        if (rec == s) mdlDialog_listBoxSelectCells(listBox, r, r, 0, -1, true, false);
    }
    // A shorter list is scrolled to its last row: an old top of 40 with 25 rows left becomes 24.
    if (n > 0) mdlDialog_listBoxSetTopRow(listBox, top < n ? top : n - 1);
    return status;
  });
}

// Refreshes the editor's list, if there is one, with the filter stored in the settings, then
// passes the drafting dialogs to their own callback. The result is 0 whatever the single refreshes
// return.
QV_EXPORT int dialog_refreshAllFeatureListBoxes(void) {
  rt::guarded<int>(0, [&] {
    auto const& f = gSettings.dialog.fte.stringFilter;
    if (RawItemHdr* editor = dialogInternal_editorListBox())
      dialog_refreshFeatureListBox(editor, featureModel_getSettings()->loadedTree, FEATURELISTBOX_MODE_Editor,
                                   nullptr, nullptr, f.cStringFilterA, f.iFilterMode, true, false, true, true);
    draftDialog_process(draftDialog_refreshListBoxCallback, nullptr, 0, 0);
    return 0;
  });
  return 0;
}

}  // extern "C"

// The drafting dialogs fill their list boxes through this (MicroStation/Draft/draftDialog.h).
namespace {
// Fits featureListBox_update to the drafting side's function type by fixing the mode and switching
// off torn-off rows, renumbering and dropdown expansion. Unlike dialog_refreshFeatureListBox it
// does not itself restore selection or scroll position.
int fillDraftingListBox(QVLIB_SYMBOLOGYFEATURE* tree, RawItemHdr* listBox, const uint32_t* requiredFlags,
                        const int32_t* typeMask, const char* filter, int filterSwitches, bool keepGroupRows) {
  return featureListBox_update(tree, listBox, FEATURELISTBOX_MODE_Drafting, requiredFlags, typeMask, filter,
                               filterSwitches, false, keepGroupRows, false, false);
}
}  // namespace

// What this file hands over when the plug-in loads (dialogLinks.h).
DraftListBoxFill dialogListBoxes_draftingFill() { return &fillDraftingListBox; }
