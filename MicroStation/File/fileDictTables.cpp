// fileDictTables: the feature tables of a native discipline as dictionary files in the
// discipline's dictionary folder: their header information, the table lists (loaded-table
// entries and the names of a list box), exporting a table back to its file with its cache copy,
// and deleting a table's file or the cache files of a list of tables.
//
// Relies on the dictionary folder of disciplines_getActiveDir (handed over in featureServices) and on the dictionary writer and
// cache files of fileDict. A table name becomes a file name only when it is one safe path
// component; any other name is refused before a file is touched.
#include <cstdio>
#include <cstring>
#include <string>

#include "MicroStation/File/ftm.h"
#include "MicroStation/File/fileDict.h"
#include "MicroStation/File/fileDictInternal.h"
#include "MicroStation/File/fileDictTexts.h"
#include "MicroStation/Features/tree/featureServices.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/tree/featureTexts.h"
#include "MicroStation/Common/mainSettings.h"
#include "errorMsg/errorMsg.h"
#include "host/file/mdlFile.h"
#include "host/stringlist/StringList.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "qvConfig/qvConfig.h"
#include "qvFile/qvFile.h"
#include "qvString/qvStringAsList.h"
#include "qvTime/qvTime.h"
#include "qvStatus/qvStatus.h"

namespace T = fileDictText;

namespace {

using qv::kError;

std::u16string fromLocale(const char* text, size_t size) {
  return fileDict::decode(std::string(text, strnlen(text, size)), std::string());
}

// Longer text is cut to size - 1 bytes and terminated: 70 bytes copied into a 64-byte field keep
// the first 63.
void copyOut(char* out, size_t size, const std::string& text) { std::snprintf(out, size, "%s", text.c_str()); }

// The dictionary folder of a discipline: its active folder, else the disciplines folder joined
// with the discipline name. Empty when neither names a folder.
std::u16string dictFolder(WCharCP discipline) {
  WChar folder[1024] = {0};
  std::u16string out;
  if (featureServices_activeDisciplineDir(folder, discipline ? discipline : u"") == 0) {
    out = folder;
  } else if (fDict_isSafeComponent(discipline) && *featureServices_disciplinesFolder()) {
    // Reached only for one safe component and a non-empty disciplines folder, which is why back()
    // below has a character to read.
    out = featureServices_disciplinesFolder();
    if (out.back() != u'\\' && out.back() != u'/') out += u'\\';
    out += discipline;
  }
  // Callers append a file name or search pattern directly, so a folder that is found always ends
  // in a separator.
  if (!out.empty() && out.back() != u'\\' && out.back() != u'/') out += u'\\';
  return out;
}

std::u16string loggedDiscipline() { return fromLocale(gSettings.login.Discipline, sizeof gSettings.login.Discipline); }

// The path of a table's dictionary file in the discipline's folder; empty for an unsafe name or
// without a folder.
std::u16string tablePath(WCharCP discipline, WCharCP tableName, WCharCP extension = featureText::kDictExtension) {
  if (!fDict_isSafeComponent(tableName)) return {};
  std::u16string folder = dictFolder(discipline);
  if (folder.empty()) return {};
  return folder + tableName + u"." + extension;
}

// The base names of the "*.dict" files of a folder, in the order of the host's file search.
std::vector<std::u16string> dictNames(const std::u16string& folder) {
  std::vector<std::u16string> names;
  if (folder.empty()) return names;
  findfileinfo* files = nullptr;
  int count = 0;
  std::u16string pattern = folder + T::kDictPattern;
  if (mdlFile_findFiles(&files, &count, pattern.c_str(), FINDFILE_FILES) != 0) count = 0;
  for (int i = 0; i < count; ++i) {
    std::u16string name(files[i].name);
    // Only the last extension goes: pipes.v2.dict gives pipes.v2.
    size_t dot = name.rfind(u'.');
    names.push_back(dot == std::u16string::npos ? name : name.substr(0, dot));
  }
  if (files) dlmSystem_mdlFree(files);
  return names;
}

// Everything is read into local buffers first, so a file whose header cannot be read leaves the
// entry unchanged. With texts false the description and both dates are kept as they were.
void fillFromFile(FeatureTableEntry* entry, WCharCP path, bool texts) {
  char description[256] = {0}, created[256] = {0}, modified[256] = {0};
  char version[64] = {0}, zurezu[64] = {0}, codePage[64] = {0}, decimal[8] = {0};
  int count = 0;
  if (fDict_getFileInfo(path, description, created, modified, nullptr, nullptr, version, &count, zurezu, codePage,
                        decimal, nullptr) != 0)
    return;
  if (texts) {
    copyOut(entry->description, 256, description);
    copyOut(entry->created, 128, created);
    copyOut(entry->modified, 128, modified);
  }
  copyOut(entry->versionText, 64, version);
  copyOut(entry->zurezuText, 64, zurezu);
  copyOut(entry->codePage, 64, codePage);
  copyOut(entry->decimal, 8, decimal);
  // The count is added, not assigned: an entry holding 10 that reads a file of 25 rows ends at 35.
  // Callers wanting this file's count alone must start from a zeroed entry.
  entry->featureCount += count;
}

}  // namespace

extern "C" {

// --- table information -----------------------------------------------------------------------------

QV_EXPORT int fDict_getSingleFileInfo(FeatureTableEntry* record, WCharCP tableName, bool skipTexts) {
  if (!record || !tableName) return kError;
  return rt::guarded(kError, [&]() -> int {
    copyOut(record->name, 64, rt::toLocale(tableName));
    // Without the folder variable, tableName is itself opened as the path.
    std::u16string path = tableName;
    WCharP folder = qvConfig_getExpandedCfgVar(T::kDictDirVariable);
    if (folder) {
      std::u16string f = folder;
      dlmSystem_mdlFree(folder);
      // Inside the dictionary folder the name is one file name, never a path.
      if (!fDict_isSafeComponent(tableName)) return 0;
      if (!f.empty() && f.back() != u'\\' && f.back() != u'/') f += u'\\';
      path = f + tableName + u"." + featureText::kDictExtension;
    }
    record->cacheCreated[0] = 0;
    fillFromFile(record, path.c_str(), !skipTexts);
    return 0;
  });
}

// Starts from a zeroed entry, so an unsafe name or an unreadable file still returns 0, with the
// name set, the count zero and the description empty.
QV_EXPORT int fileDict_getSingleTableInfoA(FeatureTableEntry* entry, WCharCP tableName, WCharCP discipline, char* zurezuText) {
  if (!entry || !tableName) return kError;
  return rt::guarded(kError, [&]() -> int {
    std::memset(entry, 0, sizeof *entry);
    copyOut(entry->name, 64, rt::toLocale(tableName));
    std::u16string path = tablePath(discipline, tableName);
    if (!path.empty()) fillFromFile(entry, path.c_str(), true);
    int major = 0, minor = 0;
    fDict_splitDictVersion(fromLocale(entry->versionText, sizeof entry->versionText).c_str(), &major, &minor);
    entry->majorVersion = major;
    entry->minorVersion = minor;
    // The flag is taken from the file's own text before that text is replaced by one of two fixed
    // ones.
    entry->zurezu = fileDict::zurezuIsTrue(entry->zurezuText) ? 1 : 0;
    copyOut(entry->zurezuText, 64, entry->zurezu ? T::kZurezuTrue : T::kZurezuFalse);
    char cacheModified[256] = {0};
    // Only the modified date is asked for, and it lands in cacheCreated. Without a cache the field
    // holds the not-found text that fileDict_getCacheDates writes before it looks for the file.
    fileDict_getCacheDates(nullptr, cacheModified, nullptr, discipline, LOGINTYPE_Native, tableName, nullptr);
    copyOut(entry->cacheCreated, 128, cacheModified);
    if (zurezuText) copyOut(zurezuText, 64, entry->zurezuText);
    return 0;
  });
}

// --- table lists -----------------------------------------------------------------------------------

QV_EXPORT int fileDict_readFeatureTableList(QVLIB_LINKEDLISTNODE* list, int* count, WCharCP selected, WCharCP discipline,
                                  WCharCP excluded) {
  if (count) *count = 0;
  if (!list) return kError;
  return rt::guarded(kError, [&]() -> int {
    qvList_deleteAllMembers(list);
    std::vector<std::u16string> names = dictNames(dictFolder(loggedDiscipline().c_str()));
    int added = 0;
    for (const std::u16string& name : names) {
      if (excluded && qvStringAsList_isMember(excluded, name.c_str(), u";,", u" ", true)) continue;
      FeatureTableEntry entry;
      fileDict_getSingleTableInfoA(&entry, name.c_str(), discipline, nullptr);
      // The selection is split at commas only, while the exclusion above also accepts semicolons.
      entry.selectedMark = selected && qvStringAsList_isMember(selected, name.c_str(), u",", u" ", true) ? 1 : 0;
      if (qvList_insertAfterMemberIndex(list, -1, 1, &entry)) return kError;
      ++added;
    }
    if (count) *count = added;
    return names.empty() ? kError : 0;
  });
}

// size counts characters including the terminator: a path of 20 characters needs a size of at
// least 21. A path that does not fit leaves out untouched.
QV_EXPORT int fileDict_buildTablePath(WCharP out, size_t size, WCharCP discipline, WCharCP tableName) {
  if (!out || !size || !tableName) return kError;
  return rt::guarded(kError, [&]() -> int {
    const std::u16string path = tablePath(discipline, tableName);
    if (path.empty() || path.size() >= size) return kError;
    std::copy(path.begin(), path.end(), out);
    out[path.size()] = 0;
    return 0;
  });
}

QV_EXPORT int fDict_compareByName(WCharCP a, int64_t const*, WCharCP b, int64_t const*) {
  if (!a || !b) return 0;
  return rt_wcscmp(a, b);
}

// Each comparison reads both tables' information from their files again, so sorting a long list
// costs many file reads. A failed read compares as equal.
QV_EXPORT int fDict_compareByDescription(WCharCP a, int64_t const*, WCharCP b, int64_t const*) {
  if (!a || !b) return 0;
  return rt::guarded(0, [&]() -> int {
    FeatureTableEntry ea, eb;
    std::u16string discipline = loggedDiscipline();
    if (fileDict_getSingleTableInfoA(&ea, a, discipline.c_str(), nullptr) ||
        fileDict_getSingleTableInfoA(&eb, b, discipline.c_str(), nullptr))
      return 0;
    return std::strcmp(ea.description, eb.description);
  });
}

// A folder that cannot be determined gives no names, so no table is inserted and the result is
// still 0.
QV_EXPORT int fDict_copyFilesToSLP(StringListP list, WCharCP lockedTables, WCharCP brandedTables, WCharCP excluded,
                         int orderBy, WCharCP disciplinesFolder, WCharCP discipline) {
  if (!list) return kError;
  return rt::guarded(kError, [&]() -> int {
    WChar folder[1024] = {0};
    std::u16string dir;
    if (featureServices_disciplineDir(folder, disciplinesFolder ? disciplinesFolder : featureServices_disciplinesFolder(),
                                      discipline ? discipline : u"") == 0) {
      dir = folder;
      if (!dir.empty() && dir.back() != u'\\' && dir.back() != u'/') dir += u'\\';
    }
    std::vector<std::u16string> names = dictNames(dir);
    for (const std::u16string& name : names) {
      if (name.empty() || !rt_wcsicmp(name.c_str(), featureText::kSuggestionTable)) continue;
      if (excluded && qvStringAsList_isMember(excluded, name.c_str(), u",;", u" ", true)) continue;
      ftm_insertTableName(list, name.c_str(), lockedTables, brandedTables);
    }
    mdlStringList_sort(list, int(names.size()), true, orderBy == 1 ? fDict_compareByDescription : fDict_compareByName);
    return 0;
  });
}

// --- table files -----------------------------------------------------------------------------------

QV_EXPORT int fileDict_exportTable(FeatureTableEntry* entry, QVLIB_SYMBOLOGYFEATURE* root, WCharCP user, WCharCP discipline,
                         WCharCP company) {
  if (!entry || !root || !user || !discipline) return kError;
  return rt::guarded(kError, [&]() -> int {
    std::u16string name = fromLocale(entry->name, sizeof entry->name);
    std::u16string path = tablePath(discipline, name.c_str());
    // Refused before the tree is touched, so a failure here leaves flags, ids and links as they
    // were.
    if (path.empty()) {
      errorMsg_logMessageV(-119, 3, true, T::kUnsafeName, name.c_str());
      return kError;
    }
    std::u16string time = qvMisc_getAsciiTime();
    // Flagged records get no row in a dictionary file (see rowCount), so the mark is cleared
    // before saving or they would be missing from it.
    featureTable_modifyFeatureList(root, [](QVLIB_SYMBOLOGYFEATURE* r, void*) {
      r->flags &= ~uint32_t(FEATURE_FLAG_Flagged);
      return 0;
    }, nullptr);
    gSettings.tools.Display.HideUnusedFeatures = 0;
    featureTable_backup(name.c_str(), false, false);

    // Cut off from its neighbours, root is this table alone while ids are given and the file is
    // written. Reattach puts the link back on every way out, exceptions included; otherwise the
    // nodes behind it would be lost from the list.
    QVLIB_SYMBOLOGYFEATURE* following = root->next;
    root->next = nullptr;
    struct Reattach {
      QVLIB_SYMBOLOGYFEATURE* root;
      QVLIB_SYMBOLOGYFEATURE* following;
      ~Reattach() { root->next = following; }
    } reattach{root, following};
    featureTable_addListIds(root);

    WChar modified[512];
    rt_snwprintf(modified, 512, T::kModifiedBy, time.c_str(), user);
    copyOut(entry->modified, sizeof entry->modified, rt::toLocale(modified));
    // fDict_saveCacheFile looks up the loaded table only when the entry has no root, so setting it
    // makes both copies come from the same list.
    entry->root = root;
    int status = fDict_saveDictionary(entry, path.c_str(), company, FDICT_FORMAT);
    if (status == 0) {
      // A cache not written: the table is read from its file next time.
      (void)fDict_saveCacheFile(entry, nullptr, discipline, LOGINTYPE_Native, company);
      // The modified mark is dealt with only once the table file is written; a failed cache save
      // does not prevent it.
      featureTable_setModifiedByTable(entry, false);
    } else {
      // The old file stays; the table keeps its modified mark and its cache copy is offered.
      errorMsg_logMessageV(-119, 4, true, T::kWriteFailed, path.c_str());
      // The cache folder is named to the user only when the copy was really saved.
      if (fDict_saveCacheFile(entry, nullptr, discipline, LOGINTYPE_Native, company) == 0) {
        WCharP cache = qvConfig_getExpandedCfgVar(T::kCacheDirVariable);
        errorMsg_logMessageV(-119, 1, true, T::kCacheBackup, cache ? cache : u"");
        dlmSystem_mdlFree(cache);
      }
    }
    return status;
  });
}

QV_EXPORT bool fileDict_tableFileExists(WCharCP discipline, WCharCP tableName, WCharCP extension) {
  if (!tableName || !extension) return false;
  return rt::guarded(false, [&] {
    const std::u16string path = tablePath(discipline, tableName, extension);
    return !path.empty() && qvFile_exists(path.c_str());
  });
}

QV_EXPORT int fileDict_deleteFeatureTable(WCharCP tableName, WCharP errorText) {
  if (!tableName) return kError;
  return rt::guarded(kError, [&]() -> int {
    std::u16string path = tablePath(loggedDiscipline().c_str(), tableName);
    if (path.empty()) return kError;
    // Deletion is left to featureTable_backup, called with true where fileDict_exportTable passes
    // false, and its result is returned.
    if (qvFile_exists(path.c_str())) return featureTable_backup(tableName, true, false);
    // A missing file counts as success; errorText must have room for 512 characters.
    if (errorText) rt_snwprintf(errorText, 512, featureText::kCouldntFind, T::kFeatureTableWord, path.c_str());
    return 0;
  });
}

QV_EXPORT int fileDict_deleteCacheByTableList(WCharCP, WCharCP tableName, int, void* context) {
  auto* c = static_cast<FDICT_DELETECONTEXT*>(context);
  if (!c) return kError;
  std::u16string discipline = loggedDiscipline();
  // None there is nothing to delete; tell names one that stays.
  (void)fileDict_deleteCache(c->database, discipline.c_str(), gSettings.login.Type, tableName, c->tell);
  return 0;
}

}  // extern "C"
