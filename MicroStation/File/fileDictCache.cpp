// fileDictCache: the per-version cache files of feature tables: their folder under the cache
// root (one folder per product version and database or discipline), loading with the version
// floor 8.1.36 and saving; names become path components only when each is one safe component.
#include <cstdio>
#include <cstring>
#include <string>

#include "MicroStation/File/fileDict.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/File/fileDictTexts.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "errorMsg/errorMsg.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_wholefile.h"
#include "qvConfig/qvConfig.h"
#include "qvFile/qvFile.h"
#include "qvStatus/qvStatus.h"

namespace T = fileDictText;

namespace {
using qv::kError;
// Version part of the cache folder name, shared by the whole process. After
// fDict_setProductVersion changes it, later lookups use the new folder and no longer find caches
// saved under the old one.
int gMajor = 8, gMinor = 1;
// Oldest writer version accepted from a cache, compared part by part: a file naming 8.1.35 is
// refused, while 8.1.36 and 8.2.0 load.
const int kFloor[3] = {8, 1, 36};
}  // namespace

QV_EXPORT void fDict_setProductVersion(int major, int minor) {
  gMajor = major;
  gMinor = minor;
}

QV_EXPORT bool fDict_isSafeComponent(WCharCP name) {
  if (!name || !*name) return false;
  std::u16string s(name);
  // Only the whole names are refused here; a name such as a..b stays inside its folder and passes.
  if (s == u"." || s == u"..") return false;
  // Separators and the colon would let one name reach another folder or drive; the two wildcards
  // and control characters below 0x20 are refused as well.
  for (char16_t c : s)
    if (c == u'\\' || c == u'/' || c == u':' || c == u'*' || c == u'?' || c < 0x20) return false;
  return true;
}

// The result answers whether the file or folder exists, while path answers whether a path could be
// formed. A missing cache gives kError with path filled in; a refused name, root or length gives
// kError with path empty. The buffer must hold 256 characters.
QV_EXPORT int fDict_getCachePath(WCharP path, WCharCP, WCharCP database, WCharCP discipline, int loginType, WCharCP tableName,
                       WCharCP extension, bool createFolder) {
  if (!path) return kError;
  return rt::guarded(kError, [&]() -> int {
    path[0] = 0;
    // Login type 1 keys the folder by discipline, every other type by database; the name not used
    // is not checked.
    WCharCP leaf = loginType == 1 ? discipline : database;
    bool hasTable = tableName && *tableName;
    if (!fDict_isSafeComponent(leaf) || (hasTable && !fDict_isSafeComponent(tableName))) {
      errorMsg_logMessageV(-119, 3, true, T::kUnsafeName, hasTable && !fDict_isSafeComponent(tableName)
                                                              ? tableName
                                                              : (leaf ? leaf : u""));
      return kError;
    }
    std::u16string root;
    WCharP expanded = qvConfig_getExpandedCfgVar(u"QUORVEX_CACHE_DIR");
    if (expanded && *expanded)
      root = expanded;
    else {
      // The default names other variables; a default that cannot be expanded is no folder.
      WCharP fallback = qvConfig_getExpandedCfgVar(T::kCacheDefault);
      if (fallback) root = fallback;
      dlmSystem_mdlFree(fallback);
    }
    dlmSystem_mdlFree(expanded);
    // A leftover $( means a variable was not expanded; going on would put the cache in a folder
    // literally named after it.
    if (root.empty() || root.find(u"$(") != std::u16string::npos) return kError;
    if (root.empty() || (root.back() != u'\\' && root.back() != u'/')) root += u'\\';
    // With root D:\cache\, version 8.1 and leaf plant this gives D:\cache\8.1\plant.
    std::u16string folder = root + rt::fromUtf8(std::to_string(gMajor) + "." + std::to_string(gMinor)) + u"\\" + leaf;
    if (folder.size() > 255) return kError;
    if (createFolder) qvFile_ensurePathExists(folder.c_str(), true);
    std::u16string full = folder;
    if (hasTable) full += u"\\" + std::u16string(tableName) + u"." + (extension ? extension : u"DICT");
    // 255 characters plus the terminator exactly fill the 256 that callers provide, so this check
    // must precede the copy.
    if (full.size() > 255) return kError;
    std::memcpy(path, full.c_str(), (full.size() + 1) * sizeof(WChar));
    return (hasTable ? qvFile_exists(path) : qvFile_dirExists(path)) ? 0 : kError;
  });
}

QV_EXPORT int fDict_loadCacheFile(QVLIB_SYMBOLOGYFEATURE* destination, WCharCP database, WCharCP discipline, int loginType,
                        WCharCP tableName) {
  // Without a table name fDict_getCachePath would succeed on the folder itself, so an empty one is
  // refused first.
  if (!destination || !tableName || !*tableName) return kError;
  WChar path[256];
  if (fDict_getCachePath(path, nullptr, database, discipline, loginType, tableName, u"DICT", false)) return kError;
  return fDict_loadDictionary(destination, 0, path, &kFloor[0], &kFloor[1], &kFloor[2]);
}

QV_EXPORT int fDict_saveCacheFile(FeatureTableEntry* entry, WCharCP database, WCharCP discipline, int loginType,
                        WCharCP company) {
  if (!entry) return kError;
  std::u16string name = rt::fromUtf8(std::string(entry->name, strnlen(entry->name, sizeof entry->name)));
  // An entry without its list takes the loaded table of the same name.
  FeatureTableEntry withList = *entry;
  // Only the copy receives the list, so the caller's entry stays as it was; the list is borrowed
  // from the loaded tables.
  if (!withList.root) withList.root = ftm_findFeatureListByTableName(featureModel_getSettings()->loadedTables, name.c_str());
  entry = &withList;
  if (!entry->root) {
    errorMsg_logMessageV(-97, 3, true, u"%s", T::kNoTableData);
    return kError;
  }
  WChar path[256];
  // This also stops an empty name, which fDict_getCachePath would take as a request for the
  // folder.
  if (!fDict_isSafeComponent(name.c_str())) {
    errorMsg_logMessageV(-119, 3, true, T::kUnsafeName, name.c_str());
    return kError;
  }
  // The result is ignored because it is kError on a first save, when the file does not exist yet;
  // an empty path is the real failure.
  fDict_getCachePath(path, nullptr, database, discipline, loginType, name.c_str(), u"DICT", true);
  if (!path[0]) return kError;
  return fDict_saveDictionary(entry, path, company, FDICT_FORMAT);
}

// onFailure decides after each failed table: true goes on with the next, false or no callback ends
// the run with kError. Failures it waves through still leave a final result of 0.
QV_EXPORT int fDict_saveLoadedCacheFiles(bool (*onFailure)(WCharCP tableName)) {
  return rt::guarded(kError, [&]() -> int {
    auto const& login = gSettings.login;
    const std::u16string database = rt::fromUtf8(login.cDatabaseNameA), discipline = rt::fromUtf8(login.Discipline);
    QVLIB_LINKEDLISTNODE* tables = featureModel_getSettings()->loadedTables;
    for (QVLIB_LINKEDLISTNODE* n = tables ? tables->next : nullptr; n; n = n->next) {
      auto* entry = static_cast<FeatureTableEntry*>(n->data);
      if (!entry) continue;
      if (fDict_saveCacheFile(entry, database.c_str(), discipline.c_str(), login.Type, nullptr) == 0) continue;
      const std::u16string name = rt::fromUtf8(std::string(entry->name, strnlen(entry->name, sizeof entry->name)));
      if (!onFailure || !onFailure(name.c_str())) return kError;
    }
    return 0;
  });
}

// The buffers for description, created and modified need 256 bytes each. At least one of them must
// be given, or the result is kError even for a readable header.
QV_EXPORT int fDict_getFileInfo(WCharCP path, char* description, char* created, char* modified, WCharP firstLine,
                      int* format, char* version, int* count, char* zurezu, char* codePage, char* decimal,
                      int32_t* checksum) {
  if (!path || !*path) return kError;
  rt_FILE* f = rt_wfopenWholeFile(path, kRtWholeFileLimit, nullptr);
  if (!f) return kError;
  WCharP text = nullptr;
  int lines = 0;
  int status = fDict_readDictHeader(f, firstLine, format, nullptr, count, &text, &lines, version, zurezu, codePage,
                                    decimal, checksum);
  rt_fclose(f);
  std::string joined = text ? rt::toLocale(text) : std::string();
  dlmSystem_mdlFree(text);
  char* outs[3] = {description, created, modified};
  size_t start = 0;
  // For text lines A, B and C the three outputs get A, B and C in that order. start moves past a
  // line even when its output is null, and missing lines become empty strings.
  for (char* out : outs) {
    size_t end = joined.find('\n', start);
    std::string line = start < joined.size() ? joined.substr(start, end == std::string::npos ? std::string::npos
                                                                                                : end - start)
                                             : std::string();
    if (out) std::snprintf(out, 256, "%s", line.c_str());
    start = end == std::string::npos ? joined.size() : end + 1;
  }
  if (status) return kError;
  return description || created || modified ? 0 : kError;
}

QV_EXPORT int fileDict_getCacheDates(char* created, char* modified, WCharCP database, WCharCP discipline, int loginType,
                           WCharCP tableName, int32_t* checksum) {
  std::string notFound = rt::toLocale(T::kCacheNotFound);
  // Set before the checks, so that a missing cache leaves this text for display instead of an
  // unset buffer.
  if (created) std::snprintf(created, 256, "%s", notFound.c_str());
  if (modified) std::snprintf(modified, 256, "%s", notFound.c_str());
  if (!tableName || (!created && !modified) || (!database && !discipline)) return kError;
  WChar path[256];
  if (fDict_getCachePath(path, nullptr, database, discipline, loginType, tableName, u"DICT", false)) return kError;
  return fDict_getFileInfo(path, nullptr, created, modified, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr, checksum);
}

QV_EXPORT int fileDict_deleteCache(WCharCP database, WCharCP discipline, int loginType, WCharCP tableName, bool tell) {
  if (!tableName || (loginType != 1 && !database)) return kError;
  WChar path[256];
  if (fDict_getCachePath(path, nullptr, database, discipline, loginType, tableName, u"DICT", false)) return kError;
  if (std::remove(rt::osPath(path).c_str()) != 0) return kError;
  if (tell) errorMsg_logMessageV(-119, 1, true, T::kCacheDeleted, path);
  return 0;
}

QV_EXPORT int fileDict_deleteAllCacheFiles(WCharCP database, WCharCP discipline, int loginType) {
  WChar folder[256];
  // A null table name asks for the folder; one that does not exist ends here with kError, before
  // the summary messages.
  if (fDict_getCachePath(folder, nullptr, database, discipline, loginType, nullptr, nullptr, false)) return kError;
  // The folder is the root, the version and one safe component: strictly inside the root.
  int files = 0, folders = 0;
  int status = qvFile_remove(folder, QVFILE_FIND_Directories, false, &files, &folders);
  // The folder is looked for again because the counts alone cannot tell a full removal from a
  // partial one; they help choose the message, and success also needs status 0.
  bool gone = !qvFile_dirExists(folder);
  if (gone && files + folders > 0)
    errorMsg_logMessageV(-119, 1, true, T::kCachesDeleted, files, folders, folder);
  else if (files + folders > 0)
    errorMsg_logMessageV(-119, 1, true, T::kCachesPartlyDeleted, files, folders, folder);
  else
    errorMsg_logMessageV(-119, 1, true, T::kNoCaches, folder);
  return gone && status == 0 ? 0 : kError;
}
