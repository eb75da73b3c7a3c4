// featureTableLoad: loading feature tables into the loaded dictionary (see featureTableLoad.h).
//
// Relies on the dictionary files and their caches (fileDict), the standards database
// (serverTables), the loaded tree and its walks (featureTable), the feature list box and the
// shared dialogs for the editor's refresh, and the editor's least forms (fteDialog).
#include "MicroStation/File/featureTableLoad.h"

#include <cstring>
#include <string>

#include "MicroStation/Common/handOver.h"
#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/Draft/draftDialog.h"
#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/tree/featureDefaults.h"
#include "MicroStation/Features/descriptions/featureKeyin.h"
#include "MicroStation/Dialog/featureListBox.h"
#include "MicroStation/File/fileDict.h"
#include "MicroStation/File/fileDictTexts.h"
#include "MicroStation/Common/mainSettings.h"
#include "errorMsg/errorMsg.h"
#include "host/text/HostAlloc.h"
#include "host/text/HostStrings.h"
#include "platform/rt_convert.h"
#include "platform/rt_copy.h"
#include "MicroStation/Tools/toolsServices.h"
#include "MicroStation/Tools/toolsSmall.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "platform/rt_trim.h"
#include "qvFile/qvFile.h"
#include "qvStatus/qvStatus.h"

namespace {

using qv::kError;
namespace T = fileDictText;

// strnlen stops at the end of the field, so a fixed-size field filled to its last byte without a
// terminator is not read beyond it.
std::u16string wide(const char* text, size_t size) { return rt::fromLocale(std::string_view(text, strnlen(text, size))); }
// Text longer than the field is cut and still terminated, because snprintf gets the array's own
// size. The format "%s" keeps percent signs in the text from being interpreted.
template <size_t N>
void copyText(char (&out)[N], const std::string& text) {
  std::snprintf(out, N, "%s", text.c_str());
}
template <size_t N>
void copyText(char (&out)[N], const char* text) {
  rt::setText(out, text);
}

// The list's first node is a head without an entry, so the entries begin at its next. A null or
// empty list gives null.
FeatureTableEntry* firstEntry(QVLIB_LINKEDLISTNODE* list) {
  return list && list->next ? static_cast<FeatureTableEntry*>(list->next->data) : nullptr;
}

// The ZUREZU flag and text of an entry from the text a header or the database gave.
void setZurezu(FeatureTableEntry& e, const char* text) {
  // Case does not matter, and null or any other text counts as off. The text field is then set
  // from the flag and not from the input, so the two cannot disagree.
  bool on = text && (!rt_stricmp(text, T::kZurezuTrue) || !rt_stricmp(text, "TRUE"));
  e.zurezu = on ? 1 : 0;
  copyText(e.zurezuText, on ? T::kZurezuTrue : T::kZurezuFalse);
}

// Step 2 of a load from dictionary files: the cache when fresh, else the dictionary (and the
// cache written again).
int loadFromDictionary(FeatureTableEntry* entry, QVLIB_SYMBOLOGYFEATURE* root, WCharCP database,
                       WCharCP discipline) {
  std::u16string name = wide(entry->name, sizeof entry->name);
  // Without a discipline the one from the login settings is used, for the folder as well as for
  // the cache lookup and the cache save.
  std::u16string disciplineName = discipline ? discipline : wide(gSettings.login.Discipline, sizeof gSettings.login.Discipline);
  WChar folder[1024];
  featureTable_getDictionaryFolder(folder, 1024, disciplineName.c_str());
  std::u16string path = folder;
  // A folder C:\dicts and a table Roads give C:\dicts\Roads.dict; a folder that already ends in a
  // separator gets no second one.
  if (!path.empty() && path.back() != u'\\' && path.back() != u'/') path += u'\\';
  path += name + u".dict";
  // The table name becomes part of a path, so it must be a plain file name before the disk is
  // asked. Either failure is logged with the full path and ends the load.
  if (!fDict_isSafeComponent(name.c_str()) || !qvFile_exists(path.c_str())) {
    errorMsg_logMessageV(-97, 4, true, T::kNotFound, path.c_str());
    return kError;
  }
  char created[256] = {}, modified[256] = {};
  fDict_getFileInfo(path.c_str(), nullptr, created, modified, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr);
  char cacheCreated[256] = {}, cacheModified[256] = {};
  // The cache counts as fresh only if both modified dates are present and equal as text, and it
  // must then also load. If one of these conditions fails, the dictionary itself is read below.
  if (modified[0] &&
      fileDict_getCacheDates(cacheCreated, cacheModified, database, disciplineName.c_str(), LOGINTYPE_Native,
                             name.c_str(), nullptr) == 0 &&
      cacheModified[0] && !std::strcmp(cacheModified, modified) &&
      fDict_loadCacheFile(root, database, disciplineName.c_str(), LOGINTYPE_Native, name.c_str()) == 0)
    return 0;
  int status = fDict_loadDictionary(root, 0, path.c_str(), nullptr, nullptr, nullptr);
  if (status) return status;
  // The cache carries the dictionary's own dates, so that it is found fresh next time.
  copyText(entry->created, created);
  copyText(entry->modified, modified);
  // The tree is lent to the entry just for the save, which receives only the entry. The old value
  // goes back afterwards because the caller still owns root and sets entry->root itself once the
  // whole import has succeeded.
  QVLIB_SYMBOLOGYFEATURE* previous = entry->root;
  entry->root = root;
  // A cache that cannot be saved does not fail the load: the tree is complete, and only
  // cacheCreated remains unset.
  if (fDict_saveCacheFile(entry, database, disciplineName.c_str(), LOGINTYPE_Native, nullptr) == 0)
    copyText(entry->cacheCreated, modified);
  entry->root = previous;
  return 0;
}

// All members null means that no server is connected. Each use therefore tests the function
// pointer before calling it.
FeatureTableServer gServer{};  // featureTableLoad_setServer

}  // namespace

extern "C" {

// The struct is copied, so the caller's own may go away, but the functions it points to must stay
// callable. Null disconnects the server.
QV_EXPORT void featureTableLoad_setServer(FeatureTableServer const* server) {
  handOver_record(__func__);
  gServer = server ? *server : FeatureTableServer{};
}
// Points to the live table and is never null; a later featureTableLoad_setServer shows through a
// pointer obtained earlier.
QV_EXPORT FeatureTableServer const* featureTableLoad_server(void) { return &gServer; }

QV_EXPORT bool featureTableLoad_loggedIn(void) { return gServer.loggedIn && gServer.loggedIn(); }

QV_EXPORT bool featureTableLoad_mayEditFeatures(void) { return featureTableLoad_loggedIn() && tools_allowFeatureEdit(); }

QV_EXPORT int featureTable_initList(FEATURE_MODEL_SETTINGS* settings, WCharCP tableName) {
  if (!settings) return kError;
  return rt::guarded<int>(kError, [&] {
    QVLIB_SYMBOLOGYFEATURE* root = featureTable_createList(tableName ? tableName : u"");
    if (!root) return kError;
    FeatureTableEntry entry{};
    // An existing first entry is taken over whole, so its name, dates and description survive and
    // tableName then names only the new tree. Its root and count are replaced below, since they
    // describe the tree about to be destroyed.
    if (FeatureTableEntry* first = firstEntry(settings->loadedTables)) entry = *first;
    else copyText(entry.name, rt::toLocale(tableName ? tableName : u""));
    QVLIB_LINKEDLISTNODE* list = ftm_createTableList();
    if (!list) {
      featureTable_destroyList(&root);
      return kError;
    }
    entry.root = root;
    entry.featureCount = 0;
    qvList_insertAfterMemberIndex(list, -1, 1, &entry);
    // The old tree and list go only after both replacements exist. The error returns above
    // therefore leave the settings as they were.
    featureTable_destroyList(&settings->loadedTree);
    qvList_destroy(&settings->loadedTables);
    settings->loadedTree = root;
    settings->loadedTables = list;
    return 0;
  });
}

QV_EXPORT int featureTable_flush(FEATURE_MODEL_SETTINGS* settings, bool reload) {
  if (!settings) return kError;
  return rt::guarded<int>(kError, [&] {
    // The name is copied out first, because it lies inside the tree destroyed next and a reload
    // needs it for the new one.
    std::u16string name = settings->loadedTree ? wide(settings->loadedTree->options.name,
                                                      sizeof settings->loadedTree->options.name)
                                               : std::u16string();
    featureTable_destroyList(&settings->loadedTree);
    // The entries kept no longer own a tree: their roots were part of the one destroyed.
    if (settings->loadedTables)
      for (QVLIB_LINKEDLISTNODE* n = settings->loadedTables->next; n; n = n->next)
        if (n->data) static_cast<FeatureTableEntry*>(n->data)->root = nullptr;
    return reload ? featureTable_initList(settings, name.c_str()) : 0;
  });
}

QV_EXPORT int featureTable_importTable(FeatureTableEntry* entry, QVLIB_SYMBOLOGYFEATURE** tree, WCharCP database,
                             WCharCP discipline, int storageType, bool a, bool b) {
  if (!entry || !tree) return kError;
  return rt::guarded<int>(kError, [&] {
    // Cleared at the start, so an entry whose import fails does not point to a tree.
    entry->root = nullptr;
    std::u16string name = wide(entry->name, sizeof entry->name);
    QVLIB_SYMBOLOGYFEATURE* root = featureTable_createList(name.c_str());
    if (!root) return kError;
    // This remains the result when the table is not in dictionary files and no server import is
    // set.
    int status = kError;
    if (storageType == 1)
      status = loadFromDictionary(entry, root, database, discipline);
    else if (gServer.importFeatureTable)
      status = gServer.importFeatureTable(entry, database, discipline, storageType, root, a, b);
    if (status) {
      featureTable_destroyList(&root);
      return status;
    }
    if (entry->description[0]) copyText(root->options.description, entry->description);
    // Counted while the new tree still stands alone; once pasted beside the others it is part of
    // their chain.
    entry->featureCount = featureTable_getListSize(root);
    // The first table becomes the tree itself, later ones are appended after its last sibling.
    // From then on the tree owns the features, and entry->root only points into it.
    if (*tree) {
      if (feature_pasteChainByFeature(*tree, root, feature_getLastSibling(*tree), FEATURE_PASTE_Beside, true)) {
        featureTable_destroyList(&root);
        return kError;
      }
    } else {
      *tree = root;
      featureTable_addListIds(root);
    }
    entry->root = root;
    return 0;
  });
}

QV_EXPORT int featureTable_importTableFromList(QVLIB_SYMBOLOGYFEATURE** tree, QVLIB_LINKEDLISTNODE** list, WCharCP names,
                                     WCharCP database, WCharCP discipline, bool databaseSwitch, bool replace) {
  if (!tree || !list) return kError;
  return rt::guarded<int>(kError, [&] {
    if (replace) {
      qvList_destroy(list);
      featureTable_destroyList(tree);
    }
    if (!*list) {
      *list = ftm_createTableList();
      // Without a list nothing describes the tables in an old tree, so the tree goes too and both
      // start empty together.
      featureTable_destroyList(tree);
      if (!*list) return kError;
    }
    int storageType = featureModel_getSettings()->storageType;
    std::string disciplineA = discipline ? rt::toLocale(discipline) : std::string(gSettings.login.Discipline);
    int result = 0;
    std::u16string all = names ? names : u"";
    // "A, ,B" gives the pieces "A", "" and "B", and the blank one is skipped. After the last piece
    // start is one past the length, which ends the loop.
    for (size_t start = 0; start <= all.size();) {
      size_t comma = all.find(u',', start);
      if (comma == std::u16string::npos) comma = all.size();
      const std::u16string name(rt::trimmed(std::u16string_view(all).substr(start, comma - start)));
      start = comma + 1;
      if (name.empty()) continue;
      // Since each loaded table is added to the list, this also catches a name given twice in
      // names: the second time it is only marked, not loaded again.
      if (FeatureTableEntry* known = ftm_findTableByName(*list, name.c_str())) {
        known->selectedMark = 1;
        continue;
      }
      // A name that is no single safe file name is reported once and never looked up.
      if (!fDict_isSafeComponent(name.c_str())) {
        errorMsg_logMessageV(-119, 3, true, T::kUnsafeName, name.c_str());
        result = kError;
        continue;
      }
      FeatureTableEntry entry{};
      entry.selectedMark = 1;
      std::string nameA = rt::toLocale(name);
      copyText(entry.name, nameA);
      char zurezu[64] = {};
      if (storageType == 1) {
        // The header reader starts from a cleared entry: the mark is set again after it.
        fileDict_getSingleTableInfoA(&entry, name.c_str(), rt::fromLocale(disciplineA.c_str()).c_str(), zurezu);
        entry.selectedMark = 1;
      } else {
        char info[256] = {};
        if (gServer.getSingleTableInfoA)
          gServer.getSingleTableInfoA(nameA.c_str(), database ? rt::toLocale(database).c_str() : "",
                                      entry.description, entry.versionText, entry.created, entry.modified,
                                      entry.cacheCreated, nullptr, 0, &entry.featureCount, info);
        copyText(zurezu, info);
      }
      setZurezu(entry, zurezu);
      // A table that fails stops only itself: the tables before and after it still load.
      int status = featureTable_importTable(&entry, tree, database, discipline, storageType, databaseSwitch,
                                            databaseSwitch);
      if (status) {
        // With several failures the last status is returned. The failed table is not entered in
        // the list, which thus gains only tables that were loaded.
        result = status;
        continue;
      }
      qvList_insertAfterMemberIndex(*list, -1, 1, &entry);
    }
    // Reached even when some names failed, because the others may have changed the tree and the
    // editor has to show them.
    draft_initialise();
    featureTable_initialise();
    featureTable_addListIds(*tree);
    return result;
  });
}

QV_EXPORT int featureTable_initialise(void) {
  MSDialogP editor = fteDialog_getDBP();
  // With no editor open there is nothing to refresh, which counts as success.
  if (!editor) return 0;
  return rt::guarded<int>(kError, [&] {
    FEATURE_MODEL_SETTINGS* s = featureModel_getSettings();
    auto const& f = gSettings.dialog.fte.stringFilter;
    dialog_refreshFeatureListBox(fteDialog_getListBoxP(), s->loadedTree, FEATURELISTBOX_MODE_Editor, nullptr,
                                 nullptr, f.cStringFilterA, f.iFilterMode, true, false, true, true);
    WCharP names = featureTableInfo_buildNamesFromList(s->loadedTables);
    // One character more than the 96 passed below, leaving room for the terminator.
    WChar title[97] = {};
    featureTable_getAbbrevNameList(title, names ? names : u"", 96);
    // The names are ours to free, and only after the title has been built from them.
    dlmSystem_mdlFree(names);
    mdlWindow_titleSet(editor, title);
    return 0;
  });
}

}  // extern "C"
