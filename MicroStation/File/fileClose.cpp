// fileClose: closing and saving the loaded feature tables (see fileClose.h).
#include <cstring>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/File/ftm.h"
#include "MicroStation/File/ftmIO.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/tree/featureTexts.h"
#include "MicroStation/File/featureTableLoad.h"
#include "MicroStation/File/fileDict.h"
#include "MicroStation/File/fileDictTexts.h"
#include "MicroStation/File/fileClose.h"
#include "MicroStation/Tools/toolsSmall.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_trim.h"
#include "qvConfig/qvConfig.h"
#include "qvDialog/qvDialog.h"
#include "qvMisc/qvMisc.h"
#include "qvStatus/qvStatus.h"

using qv::kError;
namespace T = fileDictText;

namespace {

// Closes the loaded feature tables and saves the editor's current one as a dictionary file. The
// closing and save functions work on the shared model settings. This pointer owns the tree copy
// that closing can put back. file_setSavedTreeCopy fills it, and every answered path through
// file_fileClose releases it, while Cancel leaves it in place. After changing or saving tables,
// the functions refresh the editor so that it doesn't show stale rows.
QVLIB_SYMBOLOGYFEATURE* gSavedTree = nullptr;

void freeSaved() { featureTable_destroyList(&gSavedTree); }

// The length is bounded by the field size because a name that fills its fixed array may have no
// terminating zero.
std::u16string narrowToWide(const char* text, size_t size) { return rt::fromUtf8(std::string(text, strnlen(text, size))); }

void refresh() {
  featureTable_initialise();
  ftm_runConformInitialise(nullptr);
}

}  // namespace

extern "C" {

QV_EXPORT void file_setSavedTreeCopy(QVLIB_SYMBOLOGYFEATURE* copy) {
  // Handing over the copy already held must not free it, or the pointer stored next would dangle.
  if (copy != gSavedTree) freeSaved();
  gSavedTree = copy;
}

QV_EXPORT QVLIB_SYMBOLOGYFEATURE* file_getSavedTreeCopy(void) { return gSavedTree; }

QV_EXPORT bool file_fileClose(bool reload) {
  return rt::guarded<bool>(false, [&] {
    FEATURE_MODEL_SETTINGS* model = featureModel_getSettings();
    QVLIB_SYMBOLOGYFEATURE* tree = model->loadedTree;
    // With nothing modified, the loaded tree stays as it is and reload plays no part; only the
    // copy is dropped.
    if (!tree || !featureTable_areAnyModified(model->loadedTables)) {
      freeSaved();
      return true;
    }
    if (!tools_allowFeatureEdit()) {
      // Changes nobody may keep: discarded without a question.
      featureTable_setModifiedAllTables(model->loadedTables, false);
      feature_promptMultiDeleteFlag(0, true);
      constexpr uint32_t kDropped = FEATURE_FLAG_Flagged | FEATURE_FLAG_Temporary;
      // The new head is found before the deletion because the delete call gets the pointer by
      // value and can't update loadedTree. With roots A (Temporary) and B, head becomes B; if
      // every root carries a dropped flag, it becomes null.
      QVLIB_SYMBOLOGYFEATURE* head = tree;
      while (head && (head->flags & kDropped)) head = head->next;
      featureList_deleteAndClearByFlag(tree, kDropped);
      model->loadedTree = head;
      gSettings.tools.Display.HideUnusedFeatures = 0;
      featureTable_initialise();
      freeSaved();
      return true;
    }
    std::u16string names;
    // The walk starts after the list's first node, which serves as the list head and is not read
    // as a table. Names are joined for the message, so modified tables A and B give "A\n B".
    for (QVLIB_LINKEDLISTNODE* n = model->loadedTables ? model->loadedTables->next : nullptr; n; n = n->next) {
      auto* e = static_cast<FeatureTableEntry*>(n->data);
      if (!e || !e->modifiedMark) continue;
      if (!names.empty()) names += u"\n ";
      names += narrowToWide(e->name, sizeof e->name);
    }
    const int answer =
        qvDialog_openMessageBoxV(DIALOGID_MsgBoxYesNoCancel, MessageBoxIconType_Question, T::kExportChanges, names.c_str());
    if (answer == ACTIONBUTTON_CANCEL) return false;  // the editor stays open: its copy is kept
    if (answer == ACTIONBUTTON_YES) {
      featureTable_modifyFeatureList(tree, [](QVLIB_SYMBOLOGYFEATURE* r, void*) {
        r->flags &= ~uint32_t(FEATURE_FLAG_Flagged);
        return 0;
      }, nullptr);
      gSettings.tools.Display.HideUnusedFeatures = 0;
      // The result of the export decides whether the caller may go on closing.
      const bool exported = ftmIO_exportAllTables(model->loadedTables, tree, true, true) == 0;
      freeSaved();
      return exported;
    }
    if (answer == ACTIONBUTTON_NO) {
      // Clearing the marks first keeps the discarded changes from raising the same question at the
      // next close.
      featureTable_setModifiedAllTables(model->loadedTables, false);
      if (gSavedTree) {
        QVLIB_SYMBOLOGYFEATURE* chain = gSavedTree->firstChild;
        // The children are detached before the copy's root is freed, otherwise they would be
        // destroyed with it. They become top-level roots, so their parent links are cleared too.
        gSavedTree->firstChild = nullptr;
        for (QVLIB_SYMBOLOGYFEATURE* r = chain; r; r = r->next) r->parent = nullptr;
        freeSaved();
        featureTable_destroyList(&model->loadedTree);
        model->loadedTree = chain;
        featureTable_addListIds(chain);
        // The table entries still point into the tree just destroyed, so they are pointed at the
        // restored roots.
        ftm_resetFeaturesTablePtrs(chain, model->loadedTables);
      } else {
        // Without a copy there is nothing to restore: the tree is destroyed, and reload decides
        // whether an empty table takes its place.
        featureTable_flush(model, reload);
      }
      featureTable_initialise();
    }
    freeSaved();
    return true;
  });
}

QV_EXPORT void file_saveKeyin(WCharCP unparsed) { (void)cmd_quorvex_file_save(unparsed); }

QV_EXPORT int cmd_quorvex_file_save(WCharCP unparsed) {
  rt::guarded<int>(0, [&] {
    if (!featureTableLoad_mayEditFeatures()) return 0;
    FEATURE_MODEL_SETTINGS* model = featureModel_getSettings();
    // Null or blank text counts as no path and selects the default one.
    std::u16string path(rt::trimmed(unparsed ? std::u16string_view(unparsed) : std::u16string_view()));
    if (path.empty()) {
      // Without a loaded tree there is no table to save.
      if (!model->loadedTree) {
        qvDialog_openMessageBox(DIALOGID_MsgBoxWarning, T::kTableEmpty, MessageBoxIconType_Warning);
        refresh();
        return 0;
      }
      const std::u16string root = narrowToWide(model->loadedTree->options.name, sizeof model->loadedTree->options.name);
      // The table's name becomes a file name only when it is one; the error names it.
      if (!fDict_isSafeComponent(root.c_str())) {
        qvDialog_openMessageBoxV(DIALOGID_MsgBoxWarning, MessageBoxIconType_Critical, fileDictText::kUnsafeName,
                                 root.c_str());
        refresh();
        return 0;
      }
      WCharP folder = qvConfig_getExpandedCfgVar(T::kDictDirVariable);
      path = folder ? folder : u"";
      // The expanded folder is owned here and is released only after path has copied it.
      dlmSystem_mdlFree(folder);
      // A separator is added only where one is lacking: "C:\dict" and root A give
      // "C:\dict\A.dict". An empty folder leaves the bare file name.
      if (!path.empty() && path.back() != u'\\' && path.back() != u'/') path += u'\\';
      path += root + u"." + featureText::kDictExtension;
    }
    FeatureTableEntry* current = fteDialog_getCurrentTable();
    FeatureTableEntry entry{};
    // Working on a copy lets the root be filled in below without altering the editor's own entry.
    if (current) entry = *current;
    if (!entry.root && current)
      entry.root = ftm_findFeatureListByTableName(model->loadedTables, narrowToWide(entry.name, sizeof entry.name).c_str());
    if (!entry.root) {
      qvDialog_openMessageBox(DIALOGID_MsgBoxWarning, T::kTableEmpty, MessageBoxIconType_Warning);
      refresh();
      return 0;
    }
    const std::u16string company = narrowToWide(model->companyName, sizeof model->companyName);
    // OK tries the same path again, as often as the save fails. Any other answer gives up, and the
    // command still returns 0.
    while (fDict_saveDictionary(&entry, path.c_str(), company.c_str(), 4) != 0) {
      if (qvDialog_openMessageBoxV(DIALOGID_MsgBoxOKCancel, MessageBoxIconType_Warning, T::kSaveFailed, path.c_str()) !=
          ACTIONBUTTON_OK)
        break;
    }
    refresh();
    return 0;
  });
  return 0;
}

// The answer is ignored: after Cancel the tables simply stay loaded.
QV_EXPORT void file_fileCloseKeyin(WCharCP) { file_fileClose(true); }

QV_EXPORT void file_openInExplorerKeyin(WCharCP unparsed) { qvMisc_openInExplorer(unparsed ? unparsed : u""); }

QV_EXPORT void file_importSettingsManagerKeyin(WCharCP) {
  qvDialog_openMessageBox(DIALOGID_MsgBoxWarning, T::kSettingsManagerRetired, MessageBoxIconType_Critical);
}

}  // extern "C"
