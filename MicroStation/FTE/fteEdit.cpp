// fteEdit: the editor's tree commands and the writing of the loaded tables (fteEdit.h).
#include "MicroStation/FTE/fteEdit.h"

#include <cstdarg>
#include <memory>
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/Dialog/featureListBox.h"
#include "MicroStation/Draft/draftDialog.h"
#include "MicroStation/FTE/fteDialog.h"
#include "MicroStation/FTE/fteEditTexts.h"
#include "MicroStation/FTE/fteOptions.h"
#include "MicroStation/FTE/fteSetSymbology.h"
#include "MicroStation/File/ftm.h"
#include "MicroStation/File/ftmIO.h"
#include "MicroStation/File/ftmTexts.h"
#include "MicroStation/Features/tree/featureFunc.h"
#include "MicroStation/Features/tree/featureMerge.h"
#include "MicroStation/Features/tree/featureSettings.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/File/featureTableLoad.h"
#include "MicroStation/File/fileDict.h"
#include "MicroStation/File/fileClose.h"
#include "MicroStation/Tools/toolsFilter.h"
#include "MicroStation/Tools/toolsSmall.h"
#include "host/dialog/FileDialog.h"
#include "host/dialog/MessageBox.h"
#include "host/input/CommandState.h"
#include "host/output/MessageCenter.h"
#include "host/stringlist/StringList.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_string.h"
#include "platform/rt_guard.h"
#include "qvConfig/qvConfig.h"
#include "qvDialog/qvDialog.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringArray.h"
#include "qvString/qvStringDynamic.h"

namespace T = fteEditText;
using qv::kError;

namespace {

// Returned by reference and fetched anew at each call, so a command that swaps loadedTree or
// loadedTables changes what later calls see.
FEATURE_MODEL_SETTINGS& model() { return *featureModel_getSettings(); }

// Writing tables needs a log-in and the right to edit them.
bool mayWriteTables() { return featureTableLoad_mayEditFeatures(); }

std::u16string fullName(const QVLIB_SYMBOLOGYFEATURE* record) { return fteEdit_fullName(record); }

// Reads a fixed-size char field: callers pass sizeof the field, and the scan stops at the first
// zero or at that size. A field filled to its last byte without a terminator is therefore still
// read within its bounds; an 8-byte field holding "ab" and zeros gives n = 2.
std::u16string narrowToWide(const char* text, size_t size) {
  size_t n = 0;
  while (n < size && text[n]) ++n;
  return rt::fromLocale(std::string(text, n));
}

// A growing text array of the feature model's walks, freed with its owner.
struct TextArray {
  // The pair is handed by address to the walks that fill it. The count must match the array, since
  // the destructor frees by it.
  WCharP* items = nullptr;
  int count = 0;
  ~TextArray() { qvStringArray_free(&items, count); }
};

// One walk over the tree with the callback picked by on; the flag travels as the callback's
// argument. Selected and Flagged are stored in the records themselves, so a command that leaves
// them set passes them on to the next one.
void setFlagEverywhere(QVLIB_SYMBOLOGYFEATURE* tree, uint32_t flag, bool on) {
  featureTable_modifyFeatureList(tree, on ? featureFunc_setFlag : featureFunc_clearFlag, FEATURE_ARG(flag));
}

// The selected rows of the editor's list read into the selected flag; false without the list.
bool readSelection(QVLIB_SYMBOLOGYFEATURE* tree) {
  RawItemHdr* list = fteDialog_getListBoxP();
  if (!tree || !list) return false;
  // From here on the commands search the tree by flag instead of asking the list, so they can
  // delete records and refresh the list without losing track of the selection.
  featureListBox_getSelections(tree, list, true, false);
  return true;
}

// The selected record of the editor's list (a group or a feature), or null.
QVLIB_SYMBOLOGYFEATURE* selectedRecord(QVLIB_SYMBOLOGYFEATURE* tree) {
  RawItemHdr* list = fteDialog_getListBoxP();
  if (!tree || !list) return nullptr;
  // A negative id means that no row is selected. The id is the link between a list row and its
  // record, so commands that add or remove records call featureTable_addListIds before they look
  // up a selection again.
  int id = featureListBox_getSelectedId(list, nullptr, nullptr, nullptr);
  return id < 0 ? nullptr : feature_getById(tree, id);
}

void refreshEditor(bool reload) {
  // Does nothing when the editor is closed, so callers need no test of their own.
  if (MSDialogP editor = fteDialog_getDBP()) fteDialog_updateItems(editor, reload);
}

void selectRow(QVLIB_SYMBOLOGYFEATURE* record) {
  // Null is accepted because an add or a merge can end without a record to show. The search runs
  // in the tree loaded now, so the record must belong to it.
  if (record) featureListBox_selectRowByFeature(model().loadedTree, record, false, true, true, true);
}

bool anySelectedRow() {
  RawItemHdr* list = fteDialog_getListBoxP();
  return list && featureListBox_getSelectedId(list, nullptr, nullptr, nullptr) >= 0;
}

// --- add -----------------------------------------------------------------------------------------

void addEntry(bool group) {
  // The selection decides the place: under a selected group, or directly after a selected feature.
  // Without a selection nothing is added.
  fteDialog_clearFilter();
  if (!tools_allowFeatureEdit()) return;
  QVLIB_SYMBOLOGYFEATURE* tree = model().loadedTree;
  QVLIB_SYMBOLOGYFEATURE* selected = selectedRecord(tree);
  if (!selected) return;
  // Marked through the selected record, because the new entry lands beside or below it and so in
  // the same table.
  featureTable_setModifiedByFeature(model().loadedTables, selected, true);
  const QVLIB_SYMBOLOGYDIALOG* buffer = fteDialog_getSymbologyDialog();
  QVLIB_SYMBOLOGYFEATURE* added = nullptr;
  const uint32_t groupFlags = FEATURE_FLAG_Group | FEATURE_FLAG_AutoName;
  if (feature_isGroup(selected)) {
    // The group is opened so that its new child can have a visible row when selectRow runs below.
    selected->flags |= FEATURE_FLAG_Open;
    if (group) {
      added = feature_addNewUnderFeature(tree, buffer, selected, groupFlags);
    } else {
      // A feature new in a group starts from the host's active settings.
      auto fresh = std::make_unique<QVLIB_SYMBOLOGYFEATURE>();
      // Begins as a copy of the editor's buffer, so whatever feature_getActiveSettings leaves
      // alone keeps the buffer's value.
      fresh->options = *buffer;
      feature_getActiveSettings(fresh.get(), true, 0);
      added = feature_addNewUnderFeature(tree, &fresh->options, selected, FEATURE_FLAG_AutoName);
    }
  } else {
    // A feature added beside another takes over that neighbour's AutoName bit: if the bit is
    // clear, the new flags are 0. A group gets both group flags whatever the neighbour has.
    added = feature_addNewExt(tree, buffer, selected, FEATURE_ADD_After,
                              group ? groupFlags : (selected->flags & FEATURE_FLAG_AutoName));
  }
  // The order matters: ids first, then the list rows built on them, then the selection of the new
  // row, and last the editor's items, which show the selected record.
  featureTable_addListIds(model().loadedTree);
  dialog_refreshAllFeatureListBoxes();
  selectRow(added);
  refreshEditor(true);
  // The keyboard focus goes to the name field, so the new entry can be renamed at once.
  if (MSDialogP editor = fteDialog_getDBP())
    mdlDialog_focusItemIndexSet(editor, mdlDialog_itemIndexGet(editor, RTYPE_Text, FTEITEM_Name, 0), true);
  mdlState_startDefaultCommand();
}

// --- delete --------------------------------------------------------------------------------------

void deleteSelected() {
  fteDialog_clearFilter();
  if (!tools_allowFeatureEdit()) return;
  QVLIB_SYMBOLOGYFEATURE* tree = model().loadedTree;
  // The selected rows become flags, and the loop below uses these flags up one at a time. Each row
  // is checked for features that call it by name before it is deleted.
  if (!readSelection(tree)) return;
  feature_promptMultiDeleteFlag(0, true);  // the group-not-empty prompt asks once per operation
  // These live outside the loop, so an answer given for all rows is still there in later passes
  // and the counts add up over the whole operation.
  int forAll = 0, answer = FEATURE_CHAINDELETE_Keep, kept = 0, removed = 0, deleted = 0;
  bool aborted = false;
  // Each pass takes the first selected row left: a deleted group takes its selected rows along.
  for (QVLIB_SYMBOLOGYFEATURE* row; (row = featureTable_findFirstByFlag(tree, FEATURE_FLAG_Selected));) {
    // The first root ends the loop instead of being skipped. Its flag is still set, so a further
    // search would find it again; the walk after the loop clears it.
    if (row == tree) break;
    // Cleared before any decision. A row that is kept would otherwise be found again in the next
    // pass and the loop would not end.
    row->flags &= ~uint32_t(FEATURE_FLAG_Selected);
    const std::u16string name = fullName(row);
    TextArray callers;
    // kept is a running total, so only its growth tells about this row. With 2 before the check
    // and 3 after it, the row stays; with 2 and 2 the deletion goes ahead, even if callers were
    // listed.
    const int keptBefore = kept;
    QVLIB_SYMBOLOGYFEATURE* stop = featureTable_modifyFeatureListV(
        featureFunc_checkChainedDelete, tree, tree, &forAll, &answer, &kept, &removed, &callers.items, &callers.count,
        name.c_str());
    // A walk that stopped is not enough, the answer must be Abort as well. Rows deleted in earlier
    // passes stay deleted.
    if (stop && answer == FEATURE_CHAINDELETE_Abort) {
      aborted = true;
      break;
    }
    if (callers.count && kept > keptBefore) continue;  // the feature stays for its callers
    // Must come before the deletion, which ends the life of row.
    featureTable_setModifiedByFeature(model().loadedTables, row, true);
    if (feature_deleteById(tree, row->id) == 0) ++deleted;
    // Rows are deleted by id, so the ids are brought up to date before the next pass uses one.
    featureTable_addListIds(tree);
  }
  setFlagEverywhere(tree, FEATURE_FLAG_Selected, false);
  dialog_refreshAllFeatureListBoxes();
  // The editor's items are reloaded only if the list still has a selected row to load them from.
  if (anySelectedRow()) refreshEditor(true);
  mdlState_startDefaultCommand();
  // A deletion that met no chained calls ends without a message.
  if (!kept && !removed) return;
  std::u16string report;
  auto line = [&](WCharCP label, int count) {
    report += label;
    report += rt::wformat(T::kCount, count);
  };
  if (kept) line(T::kDeleteSkipped, kept);
  if (removed) line(T::kDeleteRemoved, removed);
  // After an abort this line appears even for zero, so the user learns that nothing was deleted
  // before stopping.
  if (deleted || aborted) line(T::kDeleteDeleted, deleted);
  qvDialog_openMessageBox(DIALOGID_MsgBox, report.c_str(), MessageBoxIconType_Information);
}

// --- cut, copy, paste ----------------------------------------------------------------------------

void markSelection(int mode) {
  // Cut and copy only mark records with the Flagged flag and store the mode; the tree keeps its
  // shape until paste finds the marked records and acts on them.
  fteDialog_clearFilter();
  if (!tools_allowFeatureEdit()) return;
  QVLIB_SYMBOLOGYFEATURE* tree = model().loadedTree;
  if (!readSelection(tree)) return;
  fteDialog_setClipboardMode(mode);
  // Drops the marks of an earlier cut or copy, so that paste takes just the latest selection.
  setFlagEverywhere(tree, FEATURE_FLAG_Flagged, false);
  for (QVLIB_SYMBOLOGYFEATURE* row; (row = featureTable_findFirstByFlag(tree, FEATURE_FLAG_Selected));) {
    if (mode == FTE_CLIPBOARD_Cut && row == tree) break;  // the first root is never cut
    row->flags |= FEATURE_FLAG_Flagged;
    row->flags &= ~uint32_t(FEATURE_FLAG_Selected);
    // The whole content of a group is marked with it. Paste relies on this to recognise a target
    // lying inside a cut group. Clearing Selected below the group keeps the loop from taking the
    // same rows a second time.
    if (feature_isGroup(row) && row->firstChild) {
      featureTable_modifyFeatureList(row->firstChild, featureFunc_setFlag, FEATURE_ARG(FEATURE_FLAG_Flagged));
      featureTable_modifyFeatureList(row->firstChild, featureFunc_clearFlag, FEATURE_ARG(FEATURE_FLAG_Selected));
    }
  }
  setFlagEverywhere(tree, FEATURE_FLAG_Selected, false);
  dialog_refreshAllFeatureListBoxes();
  refreshEditor(false);
  mdlState_startDefaultCommand();
}

void paste() {
  if (!tools_allowFeatureEdit()) return;
  fteDialog_clearFilter();
  QVLIB_SYMBOLOGYFEATURE* tree = model().loadedTree;
  QVLIB_SYMBOLOGYFEATURE* target = selectedRecord(tree);
  if (!target) return;
  const bool cut = fteDialog_getClipboardMode() == FTE_CLIPBOARD_Cut;
  // The flag is on the cut rows and on everything below them, so this refuses the row itself and
  // any place inside it. Without the test, deleting the flagged records after the paste would
  // delete the target too. The marks stay, so another target can be chosen.
  if (cut && (target->flags & FEATURE_FLAG_Flagged)) {
    qvDialog_openMessageBox(DIALOGID_MsgBoxWarning, T::kPasteIntoItself, MessageBoxIconType_Critical);
    return;
  }
  if (featureTable_findFirstByFlag(tree, FEATURE_FLAG_Flagged)) {
    // The chain names the cut features were called by, before and after the move.
    TextArray oldPaths, newPaths;
    // Has to run before the paste and the deletion, while the records still stand at their old
    // places and their old paths can be built.
    if (cut)
      featureTable_modifyFeaturesByFlagV(tree, featureFunc_collectMovedPaths, false, FEATURE_FLAG_Flagged,
                                         &oldPaths.items, &newPaths.items, target, &oldPaths.count, &newPaths.count);
    // A separate variable, because its address goes to the callback; target keeps its value for
    // the selection and the modified mark below.
    QVLIB_SYMBOLOGYFEATURE* at = target;
    featureTable_modifyFeaturesByFlag(tree, featureFunc_pasteFeature, &at, false, FEATURE_FLAG_Flagged);
    // A move is a paste followed by the deletion of everything still flagged. A copy skips this
    // whole block and leaves the flagged records where they are.
    if (cut) {
      feature_promptMultiDeleteFlag(ACTIONBUTTON_YES, true);  // the originals go without the group prompt
      featureList_deleteAndClearByFlag(tree, FEATURE_FLAG_Flagged);
      // Back to 0, so the next deletion asks about groups that are not empty again.
      feature_promptMultiDeleteFlag(0, true);
      featureTable_addListIds(tree);
      int forAll = 1;
      TextArray unresolved;
      // Runs over the whole tree once the move is complete, using the two path lists to redirect
      // chained calls. Names it could not settle are gathered and shown to the user.
      featureTable_modifyFeatureListV(featureFunc_relocateChainedFeature, tree, oldPaths.items, newPaths.items,
                                      oldPaths.count, newPaths.count, &forAll, &unresolved.items, &unresolved.count);
      if (unresolved.count) {
        std::u16string text = rt::wformat(T::kUnresolvedChains, unresolved.count);
        for (int i = 0; i < unresolved.count; ++i) text += std::u16string(unresolved.items[i]) + u"\n";
        qvDialog_openMessageBox(DIALOGID_MsgBoxLarge, text.c_str(), MessageBoxIconType_Warning);
      }
    }
  }
  // Cleared after a copy as well as after a cut, so each paste needs a new cut or copy before it.
  setFlagEverywhere(tree, FEATURE_FLAG_Flagged, false);
  dialog_refreshAllFeatureListBoxes();
  featureTable_setModifiedByFeature(model().loadedTables, target, true);
  // A target with children shows its first child as selected; otherwise the target itself is
  // selected again.
  selectRow(target->firstChild ? target->firstChild : target);
  refreshEditor(true);
}

void moveSelection(int direction) {
  fteDialog_clearFilter();
  if (!tools_allowFeatureEdit()) return;
  // The flags are not used here: feature_moveSelections gets the dialog, the list and the
  // direction, and does the move.
  if (RawItemHdr* list = fteDialog_getListBoxP()) feature_moveSelections(fteDialog_getDBP(), list, direction);
}

// --- undo all, duplicates ------------------------------------------------------------------------

void undoAll() {
  FEATURE_MODEL_SETTINGS& s = model();
  // With no modified table there is nothing to undo, so the command returns before it touches the
  // filter or asks.
  if (!tools_allowFeatureEdit() || !s.loadedTree || !featureTable_areAnyModified(s.loadedTables)) return;
  fteDialog_clearFilter();
  // Looked up while the present tree exists. The pointer is used up before the tree is destroyed
  // below and must not be used after that.
  QVLIB_SYMBOLOGYFEATURE* selected = selectedRecord(s.loadedTree);
  if (qvDialog_openMessageBox(DIALOGID_MsgBoxOKCancel, T::kUndoAll, MessageBoxIconType_Warning) != ACTIONBUTTON_OK)
    return;
  setFlagEverywhere(s.loadedTree, FEATURE_FLAG_Flagged, false);
  if (selected) featureTable_setModifiedByFeature(s.loadedTables, selected, false);
  // Two ways back: a backup tree takes the place of the loaded one, or, when there is none, the
  // tables are flushed. Releasing the backup makes this function its owner until it is stored as
  // the loaded tree.
  if (QVLIB_SYMBOLOGYFEATURE* backup = fteDialog_releaseBackupTree()) {
    featureTable_destroyList(&s.loadedTree);
    // The top-level roots are chained by next; each gets a null parent, so that none points to a
    // record outside this tree.
    for (auto* root = backup; root; root = root->next) root->parent = nullptr;
    s.loadedTree = backup;
    featureTable_addListIds(s.loadedTree);
    // The table entries still refer to roots of the destroyed tree, so they are tied to the new
    // ones before anything goes through them.
    ftm_resetFeaturesTablePtrs(s.loadedTree, s.loadedTables);
    // The former backup is now the tree being edited, so a fresh one is taken for the next undo.
    fteDialog_takeBackupTree();
  } else {
    featureTable_flush(&s, true);
  }
  featureTable_initialise();
  draft_initialise();
  dialog_refreshAllFeatureListBoxes();
}

void removeDuplicates() {
  fteDialog_clearFilter();
  if (!tools_allowFeatureEdit()) return;
  QVLIB_SYMBOLOGYFEATURE* tree = model().loadedTree;
  if (!tree) return;
  // Flagged is also the mark of a pending cut or copy. Left in place, those records would be
  // deleted below along with the duplicates; so this command also ends a pending cut or copy.
  setFlagEverywhere(tree, FEATURE_FLAG_Flagged, false);
  // The walk gives back a record when the callback stops it early, which is taken as a cancel;
  // null means that the comparison ran to its end.
  const bool cancelled = featureTable_modifyFeatureList(tree, featureFunc_compareSymbology, nullptr) != nullptr;
  // After a cancel, the duplicates flagged so far can still be removed. Any answer but OK drops
  // the flags and leaves the tree as it was.
  if (cancelled &&
      qvDialog_openMessageBox(DIALOGID_MsgBoxOKCancel, T::kProceedSoFar, MessageBoxIconType_Question) != ACTIONBUTTON_OK) {
    setFlagEverywhere(tree, FEATURE_FLAG_Flagged, false);
  } else {
    // The tables are marked through the flagged records, so this must come before those records
    // are deleted.
    featureTable_modifyFeaturesByFlagV(tree, featureFunc_setModifiedTable, false, FEATURE_FLAG_Flagged,
                                       model().loadedTables, 1);
    // The group prompt is answered with yes for this one deletion and reset straight after it, as
    // in paste.
    feature_promptMultiDeleteFlag(ACTIONBUTTON_YES, true);
    featureList_deleteAndClearByFlag(tree, FEATURE_FLAG_Flagged);
    feature_promptMultiDeleteFlag(0, true);
    featureTable_addListIds(tree);
  }
  dialog_refreshAllFeatureListBoxes();
}

// --- dictionary files ----------------------------------------------------------------------------

// Writes one table, asking again while it fails; whether it was written.
bool saveWithRetry(FeatureTableEntry* entry, const std::u16string& path) {
  const std::u16string company = narrowToWide(model().companyName, sizeof model().companyName);
  // Zero means written. After each failure OK tries again with the same path, and any other answer
  // gives up with false, which lets the caller leave the table marked as modified.
  while (fDict_saveDictionary(entry, path.c_str(), company.c_str(), 4) != 0)
    if (qvDialog_openMessageBoxV(DIALOGID_MsgBoxConfirm, MessageBoxIconType_Warning, ftmText::kExportDictRetry, path.c_str()) !=
        ACTIONBUTTON_OK)
      return false;
  return true;
}

std::u16string dictionaryFolder() {
  // The text belongs to the host's allocator, so it is copied into a string and then freed with
  // the host's function.
  WCharP folder = qvConfig_getExpandedCfgVar(ftmText::kDictDirVariable);
  std::u16string text = folder ? folder : u"";
  dlmSystem_mdlFree(folder);
  // Callers append a file name directly, so "C:/dict" becomes "C:/dict/" while "C:/dict/" stays.
  // An empty folder stays empty; a slash added there would point to the root of the drive.
  if (!text.empty() && text.back() != u'/' && text.back() != u'\\') text += u'/';
  return text;
}

// The index just after the last separator, either kind, or 0 without one. For "out/a.b" it is 4:
// the first 4 characters are the folder and the rest is the file name.
size_t folderEnd(const std::u16string& path) {
  size_t slash = path.find_last_of(u"/\\");
  return slash == std::u16string::npos ? 0 : slash + 1;
}

// Asks for a dictionary file to write: the save dialog with its title and filter, proposing the
// file; the chosen path, or empty when cancelled.
std::u16string askDictionaryFile(WCharCP title, WCharCP filter, const std::u16string& proposed,
                                 const std::u16string& folder) {
  // Zero-filled first, because the copies below stop one short of their limits and rely on a zero
  // already standing behind a text that was cut.
  FileOpenParams params{};
  params.openMode = FILEOPEN_MODE_Save;
  rt_wcsncpy(params.defaultName, proposed.c_str(), MAXFILELENGTH - 1);
  rt_wcsncpy(params.defaultFilter, T::kExportDictDefault, MAXFILELENGTH - 1);
  rt_wcsncpy(params.filterString, filter, FILEOPEN_FILTER_LENGTH - 1);
  rt_wcsncpy(params.defaultDir, folder.c_str(), MAXFILELENGTH - 1);
  rt_wcsncpy(params.title, title, MAXFILELENGTH - 1);
  WChar path[MAXFILELENGTH] = {};
  if (mdlDialog_fileOpenExt(path, nullptr, &params, 0) != 0) return std::u16string();
  return path;
}

void deleteAll() {
  fteDialog_clearFilter();
  if (!tools_allowFeatureEdit()) return;
  FEATURE_MODEL_SETTINGS& s = model();
  // With several tables loaded the command refuses, since it replaces the entire tree by one new
  // empty table.
  if (s.loadedTables && qvList_getSize(s.loadedTables) > 1) {
    qvDialog_openMessageBox(DIALOGID_MsgBox, T::kDeleteAllMultiple, MessageBoxIconType_Information);
    return;
  }
  // Read before the close and the destruction below, as the new table is to carry the old one's
  // name.
  const std::u16string name = s.loadedTree && s.loadedTree->options.name[0]
                                  ? narrowToWide(s.loadedTree->options.name, sizeof s.loadedTree->options.name)
                                  : std::u16string(T::kUntitledTable);
  if (!file_fileClose(false)) return;  // the user kept the changes
  // Created before the old tree is destroyed, so a failure here leaves the loaded tree in place.
  QVLIB_SYMBOLOGYFEATURE* fresh = featureTable_createList(name.c_str());
  if (!fresh) return;
  featureTable_destroyList(&s.loadedTree);
  s.loadedTree = fresh;
  ftm_resetFeaturesTablePtrs(s.loadedTree, s.loadedTables);
  featureTable_initialise();
  dialog_refreshAllFeatureListBoxes();
  refreshEditor(true);
  // The emptied table counts as a change, so it is marked once its entry has been tied to the new
  // root.
  featureTable_setModifiedByFeature(s.loadedTables, s.loadedTree, true);
  WCharP names = featureTableInfo_buildNamesFromList(s.loadedTables);
  ftm_runConformInitialise(names ? names : u"");
  qvStringDynamic_free(&names);
}

// The selected rows of the editor's list in tree order (their selected flags cleared).
std::vector<QVLIB_SYMBOLOGYFEATURE*> takeSelection(QVLIB_SYMBOLOGYFEATURE* tree) {
  std::vector<QVLIB_SYMBOLOGYFEATURE*> rows;
  // An empty result stands both for no list and for no selected rows; callers compare the size
  // with the number they need.
  if (!readSelection(tree)) return rows;
  for (auto* r = featureTable_findFirstByFlag(tree, FEATURE_FLAG_Selected); r;
       r = featureTable_findFirstByFlag(tree, FEATURE_FLAG_Selected)) {
    // Clearing the flag is what moves the search on to the next row. The returned pointers hold
    // only while their records stay in the tree.
    r->flags &= ~uint32_t(FEATURE_FLAG_Selected);
    rows.push_back(r);
  }
  return rows;
}

void applyTemplate() {
  FEATURE_MODEL_SETTINGS& s = model();
  if (!tools_allowFeatureEdit() || !s.loadedTree) return;
  // Collected before the picker opens, because the picker reports its choice through the same
  // Selected flag.
  std::vector<QVLIB_SYMBOLOGYFEATURE*> rows = takeSelection(s.loadedTree);
  if (rows.size() < 2) return;
  if (qvDialog_openMessageBoxV(DIALOGID_MsgBoxOKCancel, MessageBoxIconType_Question, T::kTemplateAsk,
                               int(rows.size())) != ACTIONBUTTON_OK)
    return;
  int mode = 0, restore = 0;
  if (toolsFeature_selectFeature(s.loadedTree, T::kTemplatePicker, true, false, true, 0, nullptr, nullptr, nullptr, &mode,
                                 false, false, false, &restore) != 0)
    return;
  QVLIB_SYMBOLOGYFEATURE* chosen = toolsFeature_getNextSelected(nullptr, s.loadedTree);
  // Removes the picker's mark, so the template is not left selected unless it is one of the rows
  // flagged again below.
  setFlagEverywhere(s.loadedTree, FEATURE_FLAG_Selected, false);
  if (!chosen) return;
  // A copy: the template may be one of the rows it is applied to.
  auto options = std::make_unique<QVLIB_SYMBOLOGYDIALOG>(chosen->options);
  for (QVLIB_SYMBOLOGYFEATURE* row : rows) {
    // Sets the flag again, so that the list can be given back its former selection at the end.
    // Groups are selected again too but receive no options.
    row->flags |= FEATURE_FLAG_Selected;
    featureTable_setModifiedByFeature(s.loadedTables, row, true);
    if (!feature_isGroup(row)) featureFunc_copyFeatureOptions(row, options.get());
  }
  feature_optionsChanged();
  dialog_refreshAllFeatureListBoxes();
  if (RawItemHdr* list = fteDialog_getListBoxP()) featureListBox_setSelections(s.loadedTree, list, true);
  refreshEditor(true);
}

enum { FTEEDIT_SortDialog = 52 };

void sortRows() {
  fteDialog_clearFilter();
  FEATURE_MODEL_SETTINGS& s = model();
  if (!tools_allowFeatureEdit() || !s.loadedTree || !fteDialog_getListBoxP()) return;
  // Starts as a cancel, so a dialog that closes without setting an action sorts nothing.
  int action = ACTIONBUTTON_CANCEL;
  if (mdlDialog_openModal(&action, nullptr, FTEEDIT_SortDialog) != 0 || action != ACTIONBUTTON_OK) return;
  // Read after the dialog has closed, since its choices arrive through the settings.
  auto const& sort = gSettings.dialog.fte.sort;
  if (!sort.iSelectedOnly) {
    // Sorting everything can reorder any table, so all are marked; the other branch marks just the
    // tables that hold selected rows.
    featureTable_setModifiedAllTables(s.loadedTables, true);
    featureTable_sortListInGroups(s.loadedTree, sort.iSortMethod, true);
  } else {
    readSelection(s.loadedTree);
    featureTable_modifyFeaturesByFlagV(s.loadedTree, featureFunc_setModifiedTable, false, FEATURE_FLAG_Selected,
                                       s.loadedTables, 1);
    // Inside the selected groups only, or every group when the first table root is selected.
    featureTable_sortListInGroups(s.loadedTree, sort.iSortMethod, (s.loadedTree->flags & FEATURE_FLAG_Selected) != 0);
  }
  featureTable_addListIds(s.loadedTree);
  dialog_refreshAllFeatureListBoxes();
}

// The selected rows written as a dictionary of their own, named after the file chosen.
void exportSelection() {
  FEATURE_MODEL_SETTINGS& s = model();
  RawItemHdr* list = fteDialog_getListBoxP();
  // Asks for the right to write tables and not for the edit permission of the tree commands, as
  // the loaded tree is left unchanged.
  if (!mayWriteTables() || !s.loadedTree || !list) return;
  const std::u16string folder = dictionaryFolder();
  const std::u16string first = narrowToWide(s.loadedTree->options.name, sizeof s.loadedTree->options.name);
  const std::u16string chosen =
      askDictionaryFile(T::kExportSelectionTitle, T::kExportSelectionFilter,
                        folder + first + T::kExportSelectionSuffix + u"." + T::kDictExtension, folder);
  if (chosen.empty()) return;
  std::u16string name = chosen.substr(folderEnd(chosen));
  // Cuts at the last dot only, so "roads.v2.ext" names the table "roads.v2".
  if (size_t dot = name.find_last_of(u'.'); dot != std::u16string::npos) name.resize(dot);
  // A temporary tree owned by this function and destroyed at the end, whether or not the file was
  // written.
  QVLIB_SYMBOLOGYFEATURE* fresh = featureTable_createList(name.c_str());
  if (!fresh) return;
  if (featureTable_createFromSelections(fresh, nullptr, list) == 0) {
    // A copy of the current table's entry, or else of the first loaded one, supplies the other
    // fields. Only the copy's root is replaced, so the loaded entry keeps its own tree.
    FeatureTableEntry entry{};
    if (FeatureTableEntry* current = fteDialog_getCurrentTable()) entry = *current;
    else if (s.loadedTables && s.loadedTables->next) entry = *static_cast<FeatureTableEntry*>(s.loadedTables->next->data);
    entry.root = fresh;
    saveWithRetry(&entry, chosen);
  }
  featureTable_destroyList(&fresh);
}

// The tree commands act on the editor's selected rows: without the editor open they say so
// instead of doing nothing without a word.
template <class Command>
void withEditor(Command command) {
  if (!fteDialog_getDBP()) {
    mdlOutput_error(fteEditText::kEditorNotOpen);
    return;
  }
  // The guard wants an int, so the comma expression runs the command and then yields 0.
  rt::guarded<int>(0, [&] { return command(), 0; });
}

}  // namespace

extern "C" {

// Writes tables to dictionary files in one of three ways: the loaded tree alone with activeOnly, a
// single table to the given path, or several tables into the folder part of the path, each file
// named after its table. The result is 0 in every case; a failed table shows only in the messages
// and in its remaining modified mark.
QV_EXPORT int fte_fileSaveActive(QVLIB_LINKEDLISTNODE* list, WCharCP path, bool activeOnly) {
  if (!list || !mayWriteTables()) return 0;
  rt::guarded<int>(0, [&] {
    FEATURE_MODEL_SETTINGS& s = model();
    // The node passed in is the list's head; the tables begin at the one after it.
    QVLIB_LINKEDLISTNODE* first = list->next;
    if (!first) return 0;
    std::u16string given = path ? path : u"";
    if (given.empty()) {
      auto* entry = static_cast<FeatureTableEntry*>(first->data);
      const std::u16string name = narrowToWide(entry->name, sizeof entry->name);
      // A table's name becomes a file name only when it is one.
      if (!fDict_isSafeComponent(name.c_str())) {
        qvDialog_openMessageBox(DIALOGID_MsgBox, T::kSaveEmpty, MessageBoxIconType_Information);
        return 0;
      }
      given = dictionaryFolder() + name + u"." + T::kDictExtension;
    }
    // With tables A and B and the path "out/all.ext", the folder is "out/" and the files are A and
    // B in it; the name "all" is not used. A path ending in a separator is all folder.
    const std::u16string folder = given.substr(0, folderEnd(given));
    const bool single = !first->next;
    for (QVLIB_LINKEDLISTNODE* node = first; node; node = node->next) {
      auto* entry = static_cast<FeatureTableEntry*>(node->data);
      if (!entry) continue;
      const std::u16string name = narrowToWide(entry->name, sizeof entry->name);
      // A copy, so that its root can be filled in or replaced for writing without changing the
      // loaded entry.
      FeatureTableEntry copy = *entry;
      std::u16string file = given;
      if (activeOnly) {
        // The entry gives the name and the other fields, but what is written is the loaded tree.
        // The break at the end of the loop stops after this one.
        copy.root = s.loadedTree;
      } else {
        if (!single) {
          // A table whose name cannot serve as a file name is passed over and keeps its modified
          // mark.
          if (!fDict_isSafeComponent(name.c_str())) continue;
          file = folder + name + u"." + T::kDictExtension;
        }
        // An entry without a root of its own is matched to its tree by table name.
        if (!copy.root) copy.root = ftm_findFeatureListByTableName(s.loadedTables, name.c_str());
      }
      if (!copy.root) {
        qvDialog_openMessageBox(DIALOGID_MsgBox, T::kSaveEmpty, MessageBoxIconType_Information);
        continue;
      }
      // The mark is cleared on the loaded entry, not on the copy, and only after a successful
      // write.
      if (saveWithRetry(&copy, file)) featureTable_setModifiedByTable(entry, false);
      if (activeOnly) break;
    }
    featureTable_initialise();
    WCharP names = featureTableInfo_buildNamesFromList(s.loadedTables);
    ftm_runConformInitialise(names ? names : u"");
    qvStringDynamic_free(&names);
    return 0;
  });
  return 0;
}

// Merges the selected features into the first of them and deletes those merged. The result is 0 if
// at least one row was merged; a refusal, too few rows or no compatible row gives kError. Without
// interactive neither the question nor the report is shown.
QV_EXPORT int fte_mergeSelectedFeatures(QVLIB_SYMBOLOGYFEATURE* tree, QVLIB_LINKEDLISTNODE* list, bool interactive) {
  if (!tools_allowFeatureEdit() || !fteDialog_getDBP() || !tree || !fteDialog_getListBoxP()) return kError;
  return rt::guarded<int>(kError, [&] {
    std::vector<QVLIB_SYMBOLOGYFEATURE*> rows = takeSelection(tree);
    if (rows.size() < 2) {
      if (interactive) qvDialog_openMessageBox(DIALOGID_MsgBox, T::kMergeNeedsTwo, MessageBoxIconType_Information);
      return kError;
    }
    QVLIB_SYMBOLOGYFEATURE* target = nullptr;
    std::u16string skipped;
    int skippedCount = 0, merged = 0;
    const bool shapesAsLinear = gSettings.config.bCheckShapesaslinear != 0;
    for (QVLIB_SYMBOLOGYFEATURE* row : rows) {
      if (feature_isGroup(row)) continue;
      // The first selected feature, groups left out, becomes the target. The question comes at
      // this point, before any record has changed, so a no leaves the features as they were.
      if (!target) {
        target = row;
        if (interactive) {
          const std::u16string name = fullName(target);
          const int answer =
              rows.size() == 2
                  ? qvDialog_openMessageBoxV(DIALOGID_MsgBoxYesNo, MessageBoxIconType_Question, T::kMergeAskOne,
                                             name.c_str())
                  : qvDialog_openMessageBoxV(DIALOGID_MsgBoxYesNo, MessageBoxIconType_Question, T::kMergeAskMany,
                                             int(rows.size() - 1), name.c_str());
          if (answer != ACTIONBUTTON_YES) return kError;
        }
        continue;
      }
      // The types are compared first, so a merge is tried only between compatible features. A row
      // that fails either step stays in the tree and is named in the report.
      if (!feature_typesAreCompatible(target->options.featureType, row->options.featureType, shapesAsLinear) ||
          featureMerge_mergeTwoFeatures(&target->options, &row->options, true) != 0) {
        // The count is tested before it is raised: at the first skipped row it is 0 and no
        // separator is written, from the second on one precedes the name.
        if (skippedCount++) skipped += T::kMergeSeparator;
        skipped += fullName(row);
        continue;
      }
      feature_optionsChanged();
      // Both tables are marked, as target and row can belong to different ones, and this happens
      // while row still exists.
      featureTable_setModifiedByFeature(list, target, true);
      featureTable_setModifiedByFeature(list, row, true);
      // Groups were passed over above, so this does not take a group's contents, perhaps rows
      // still to come, along with it.
      feature_deleteById(tree, row->id);
      featureTable_addListIds(tree);
      ++merged;
    }
    dialog_refreshAllFeatureListBoxes();
    if (anySelectedRow()) refreshEditor(true);
    if (interactive) {
      std::u16string text;
      if (merged) {
        text = rt::wformat(T::kMerged, merged);
        if (skippedCount) text += u"\n" + rt::wformat(T::kMergeSkipped, skippedCount, skipped.c_str());
      } else if (skippedCount == 1) {
        text = T::kMergeNoneOne;
      } else if (skippedCount > 1) {
        text = rt::wformat(T::kMergeNoneMany, skippedCount, skipped.c_str());
      } else {
        // Reached when nothing was merged or skipped: the selection held groups only, or a single
        // feature among groups.
        text = T::kMergeNoRows;
      }
      qvDialog_openMessageBox(skippedCount ? DIALOGID_MsgBoxLarge : DIALOGID_MsgBox, text.c_str(),
                              MessageBoxIconType_Information);
    }
    // The target is null when just groups were selected, which selectRow accepts.
    selectRow(target);
    return merged ? 0 : kError;
  });
}

// --- command handlers ----------------------------------------------------------------------------


QV_EXPORT void cmd_quorvex_edit_addfeature(WCharCP) { withEditor([] { addEntry(false); }); }
QV_EXPORT void cmd_quorvex_edit_addgroup(WCharCP) { withEditor([] { addEntry(true); }); }
QV_EXPORT void cmd_quorvex_edit_delete(WCharCP) { withEditor([] { deleteSelected(); }); }
// This and the options command go straight to the dialog's own functions, without the check and
// message of withEditor.
QV_EXPORT void cmd_quorvex_edit_commit(WCharCP) { fteDialog_saveChanges(); }
QV_EXPORT void cmd_quorvex_edit_options(WCharCP) { fteDialog_showOptions(); }
QV_EXPORT void cmd_quorvex_edit_cut(WCharCP) { withEditor([] { markSelection(FTE_CLIPBOARD_Cut); }); }
QV_EXPORT void cmd_quorvex_edit_copy(WCharCP) { withEditor([] { markSelection(FTE_CLIPBOARD_Copy); }); }
QV_EXPORT void cmd_quorvex_edit_paste(WCharCP) { withEditor([] { paste(); }); }
QV_EXPORT void cmd_quorvex_edit_up(WCharCP) { withEditor([] { moveSelection(FEATURE_MOVE_Up); }); }
QV_EXPORT void cmd_quorvex_edit_down(WCharCP) { withEditor([] { moveSelection(FEATURE_MOVE_Down); }); }
QV_EXPORT void cmd_quorvex_edit_top(WCharCP) { withEditor([] { moveSelection(FEATURE_MOVE_Top); }); }
QV_EXPORT void cmd_quorvex_edit_bottom(WCharCP) { withEditor([] { moveSelection(FEATURE_MOVE_Bottom); }); }
// The symbology of the selected features, all six properties shown.
QV_EXPORT void cmd_quorvex_edit_setsymbology(WCharCP) {
  if (!tools_allowFeatureEdit()) return;
  FTE_SET_REQUEST request{};
  for (int i = FTESET_ShowLevel; i <= FTESET_ShowHiddenMode; ++i) request.flags[i] = 1;
  fteSet_multiSetSymbology(model().loadedTree, &request);
}
QV_EXPORT void cmd_quorvex_edit_merge(WCharCP) {
  // The result can be ignored, because the interactive mode tells the user the outcome.
  fte_mergeSelectedFeatures(model().loadedTree, model().loadedTables, true);
}
// Guarded directly, so with the editor closed there is no message; the function's own tests decide
// whether it runs.
QV_EXPORT void cmd_quorvex_edit_undoall(WCharCP) { rt::guarded<int>(0, [] { return undoAll(), 0; }); }
// The components of the edited text style (dialog 15), over an open text or note option dialog
// and never beside Conform's change criteria (96).
QV_EXPORT void cmd_quorvex_edit_textstyle(WCharCP) {
  enum { kTextOptions = 3, kNoteOptions = 6, kComponents = 15, kChangeCriteria = 96 };
  rt::guarded<int>(0, [] {
    if (mdlDialog_find(kChangeCriteria, nullptr)) return 0;
    if (!mdlDialog_find(kTextOptions, nullptr) && !mdlDialog_find(kNoteOptions, nullptr)) return 0;
    // A components window that is already open is used again, and only its title changes to the
    // current style.
    MSDialogP components = mdlDialog_find(kComponents, nullptr);
    if (!components) components = mdlDialog_open(nullptr, kComponents);
    if (!components) return 0;
    const QVLIB_SYMBOLOGYDIALOG* buffer = fteDialog_getSymbologyDialog();
    const std::u16string style = narrowToWide(buffer->symbology.textStyleName, sizeof buffer->symbology.textStyleName);
    mdlWindow_titleSet(components, rt::wformat(T::kTextStyleComponents, style.c_str()).c_str());
    return 0;
  });
}
QV_EXPORT void cmd_quorvex_edit_template(WCharCP) { rt::guarded<int>(0, [] { return applyTemplate(), 0; }); }
QV_EXPORT void cmd_0x03120900(WCharCP) { rt::guarded<int>(0, [] { return sortRows(), 0; }); }
QV_EXPORT void cmd_0x03120700(WCharCP) { rt::guarded<int>(0, [] { return deleteAll(), 0; }); }
QV_EXPORT void cmd_0x030f0300(WCharCP) { rt::guarded<int>(0, [] { return exportSelection(), 0; }); }
QV_EXPORT void cmd_0x030f0400(WCharCP) { rt::guarded<int>(0, [] { return removeDuplicates(), 0; }); }
// Commands of the editor's menus that do nothing.
QV_EXPORT void cmd_0x03102900(WCharCP) {}
QV_EXPORT void cmd_0x03102b00(WCharCP) {}
QV_EXPORT void cmd_0x03102c00(WCharCP) {}

QV_EXPORT void cmd_0x030f0903_01(WCharCP) {
  // A reference, so the switch below changes the stored setting itself; the menu bar is then
  // updated to match.
  auto& on = gSettings.dialog.prompts.disabled.iExportMergeDictionaries;
  on = !on;
  fteDialog_updateMenuBar(fteDialog_getDBP());
}
QV_EXPORT void cmd_0x031c0400(WCharCP) {
  auto& on = gSettings.dialog.prompts.disabled.iCheckCellLevels;
  on = !on;
  fteDialog_updateMenuBar(fteDialog_getDBP());
}

// Export the loaded tables as dictionary files: one table to the file chosen, several into the
// folder chosen.
QV_EXPORT void cmd_0x030f0901(WCharCP) {
  rt::guarded<int>(0, [] {
    FEATURE_MODEL_SETTINGS& s = model();
    if (!mayWriteTables() || !fteDialog_getDBP()) return 0;
    // A missing list counts as no tables.
    const int count = s.loadedTables ? qvList_getSize(s.loadedTables) : 0;
    if (count == 0) {
      qvDialog_openMessageBox(DIALOGID_MsgBox, T::kNoTablesLoaded, MessageBoxIconType_Information);
      return 0;
    }
    const std::u16string folder = dictionaryFolder();
    std::u16string chosen;
    if (count == 1) {
      auto* entry = static_cast<FeatureTableEntry*>(s.loadedTables->next->data);
      chosen = askDictionaryFile(ftmText::kExportDictTitle, T::kExportDictFilter,
                                 folder + narrowToWide(entry->name, sizeof entry->name) + u"." + T::kDictExtension,
                                 folder);
      if (chosen.empty()) return 0;
    } else {
      int action = FILELIST_ACTION_CANCEL;
      StringListP folders =
          mdlFileList_edit(&action, folder.c_str(), nullptr, T::kExportDictFolder, T::kExportDictFolder,
                           FILELISTATTR_DIRECTORIES);
      WCharCP first = nullptr;
      if (folders && action == FILELIST_ACTION_OK && mdlStringList_size(folders) > 0)
        mdlStringList_getMember(&first, nullptr, folders, 0);
      // Copied before the list that holds the text is destroyed. The added slash makes
      // fte_fileSaveActive take the whole path as the folder; without it the last folder name
      // would be cut off as a file name.
      if (first) chosen = std::u16string(first) + u"/";
      if (folders) mdlStringList_destroy(folders);
      if (chosen.empty()) return 0;
    }
    fte_fileSaveActive(s.loadedTables, chosen.c_str(), false);
    return 0;
  });
}

// Export the changed tables to the store, after the font and line-style mapping report.
QV_EXPORT void cmd_0x03140400(WCharCP) {
  fteDialog_clearFilter();
  FEATURE_MODEL_SETTINGS& s = model();
  // Runs before the export, but its result is not used, so the export follows whatever it reports.
  featureTable_checkFeatureTableMapping(s.loadedTree, false, false, true, true, false, false, true, false);
  ftmIO_exportAllTables(s.loadedTables, s.loadedTree, true, false);
}

}  // extern "C"

std::u16string fteEdit_fullName(const QVLIB_SYMBOLOGYFEATURE* record) {
  WCharP text = nullptr;
  // The text is allocated by the call and freed here after copying; if none comes back, the name
  // is empty.
  feature_buildFullPathNameExt(&text, record, true, true);
  std::u16string name = text ? text : u"";
  qvStringDynamic_free(&text);
  return name;
}
