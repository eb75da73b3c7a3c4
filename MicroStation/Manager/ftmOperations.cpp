// ftmOperations: the feature table manager's table operations on the active store. The login type
// chooses the store: the standards database (MicroStation/Server: "Table_<name>" with its
// information table) or the native discipline (MicroStation/File: "<name>.dict" in the discipline
// folder). The manager holds no format of its own; it calls the store's functions.
//
// Relies on: the logged-in user of gSettings (privileges, full name) and the login values; the
// feature model's opened-tables list. Leaves the dialog refresh to ftmDialog (a hook it is given).
#include <clocale>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/handOver.h"
#include "MicroStation/Common/userProfile.h"
#include "MicroStation/File/ftm.h"
#include "MicroStation/File/ftmIO.h"
#include "MicroStation/File/ftmTexts.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/File/featureTableLoad.h"
#include "MicroStation/File/fileDict.h"
#include "MicroStation/Manager/ftmLinks.h"
#include "MicroStation/Manager/ftmManager.h"
#include "MicroStation/Manager/ftmManagerInternal.h"
#include "MicroStation/Server/disciplines.h"
#include "MicroStation/Server/serverSync.h"
#include "MicroStation/Server/serverTables.h"
#include "MicroStation/Tools/toolsBranding.h"
#include "MicroStation/Tools/toolsSuggest.h"
#include "MicroStation/Common/loginState.h"
#include "errorMsg/errorMsg.h"
#include "MicroStation/Dialog/dialog.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/text/HostStrings.h"
#include "qvDialog/qvDialog.h"
#include "host/file/mdlFile.h"
#include "host/dialog/MessageBox.h"
#include "host/text/HostAlloc.h"
#include "host/text/HostConvert.h"
#include "qvData/dgnData.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "qvDB/qvDB.h"
#include "qvDB/qvDBUtils.h"
#include "qvFile/qvFile.h"
#include "qvList/qvList.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringAsList.h"
#include "qvTime/qvTime.h"

namespace {

using qv::kError;
namespace T = ftmText;

std::u16string text(WCharCP t) { return t ? std::u16string(t) : std::u16string(); }

template <size_t N>
void setText(char (&field)[N], std::u16string const& value) {
  std::snprintf(field, N, "%s", rt::toLocale(value).c_str());
}

bool nativeLogin() { return gSettings.login.Type == LOGINTYPE_Native; }
uint32_t privileges() { return gSettings.currentUser.ulPrivileges; }
std::u16string userFullName() { return rt::fromLocale(gSettings.currentUser.cFullNameA); }
std::u16string company() { return rt::fromLocale(featureModel_getSettings()->companyName); }
std::u16string disallowed() { return rt::fromLocale(gSettings.config.cDisallowedTableNamesP); }

FtmDialogRefresh gRefresh = nullptr;
void refreshDialog() {
  if (gRefresh) gRefresh(true);
}

// The two information rows of a table made from a dictionary file: the last change before the
// export, then the import itself. 0, or the first failure's status (reported by the writer).
int writeImportHistory(FeatureTableEntry const& entry, WCharCP modifiedBy, WCharCP modifiedDate, WCharCP user,
                       WCharCP zurezu) {
  WChar info[64];
  server_getDBInfoName(info, rt::fromLocale(entry.name).c_str(), 31);
  const std::u16string version = rt::fromLocale(entry.versionText);
  const int before = server_updateInfoTable(info, T::kHistoryBeforeExport, version.c_str(), modifiedBy, modifiedDate,
                                            entry.featureCount, zurezu);
  const std::u16string now = qvMisc_getAsciiTime();
  const int imported =
      server_updateInfoTable(info, T::kHistoryImport, version.c_str(), user, now.c_str(), entry.featureCount, zurezu);
  return before != 0 ? before : imported;
}

}  // namespace

extern "C" {

QV_EXPORT void ftm_setDialogRefresh(FtmDialogRefresh refresh) {
  handOver_record(__func__);
  gRefresh = refresh;
}

QV_EXPORT int ftm_readFeatureTableList(QVLIB_LINKEDLISTNODE* list, int* count, WCharCP lockedTables, WCharCP databaseName,
                             WCharCP fileDsnDirs, WCharCP disciplineName, WCharCP disallowedTables) {
  if (count) *count = 0;
  if (!list) return kError;
  if (!nativeLogin())
    return server_readFeatureTableList(list, count, lockedTables, databaseName, fileDsnDirs, disallowedTables);
  const int status = fileDict_readFeatureTableList(list, count, nullptr, disciplineName, disallowedTables);
  // The dictionary files' list marks the locked tables here.
  for (QVLIB_LINKEDLISTNODE* n = list->next; n; n = n->next)
    if (auto* e = static_cast<FeatureTableEntry*>(n->data))
      e->lockedMark = lockedTables && qvStringAsList_isMember(lockedTables, rt::fromLocale(e->name).c_str(), u",", u" ", true);
  return status;
}

QV_EXPORT int ftm_getNumTableRows(WCharCP name) {
  if (!name || !*name) return 0;
  return rt::guarded(0, [&]() -> int {
    if (nativeLogin()) {
      const std::u16string discipline = rt::fromLocale(gSettings.login.Discipline);
      if (!fileDict_tableFileExists(discipline.c_str(), name, u"dict")) return 0;
      FeatureTableEntry entry{};
      return fileDict_getSingleTableInfoA(&entry, name, discipline.c_str(), nullptr) == 0 ? entry.featureCount : 0;
    }
    if (!qvDB_isConnected() || !server_findFeatureTable(name)) return 0;
    int count = 0;
    return server_getSingleTableInfoA(rt::toLocale(name).c_str(), gSettings.login.cDatabaseNameA, nullptr, nullptr,
                                      nullptr, nullptr, nullptr, nullptr, 0, &count, nullptr) == 0
               ? count
               : 0;
  });
}

QV_EXPORT int ftm_createNewFeatureTable(WCharCP name, WCharCP description, WCharCP version, WCharCP createdBy,
                              WCharCP createdDate, int numFeatures, WCharCP zurezuText) {
  if (!name || !*name) return kError;
  return rt::guarded(kError, [&]() -> int {
    if (nativeLogin()) {
      WChar path[1024] = {0};
      if (fileDict_buildTablePath(path, 1024, rt::fromLocale(gSettings.login.Discipline).c_str(), name)) return kError;
      FeatureTableEntry entry{};
      setText(entry.name, name);
      setText(entry.description, text(description));
      setText(entry.versionText, text(version));
      setText(entry.zurezuText, text(zurezuText));
      char stamp[sizeof entry.created];
      std::snprintf(stamp, sizeof stamp, T::kStampFormat, rt::toLocale(text(createdDate)).c_str(),
                    rt::toLocale(text(createdBy)).c_str());
      std::strcpy(entry.created, stamp);
      std::strcpy(entry.modified, stamp);
      return fDict_saveDictionary(&entry, path, company().c_str(), 4);
    }
    WChar table[64], info[64];
    server_getDBTableName(table, name, 30);
    server_getDBInfoName(info, name, 31);
    if (int status = server_createFeatureTable(table)) return status;
    return server_createInfoTable(info, text(description).c_str(), version, createdBy, createdDate, numFeatures,
                                  zurezuText, true);
  });
}

QV_EXPORT int ftm_exportTable(FeatureTableEntry* entry, QVLIB_SYMBOLOGYFEATURE* featureList, WCharCP user, WCharCP databaseName,
                    WCharCP disciplineName) {
  if (!entry) return kError;
  if (nativeLogin()) return fileDict_exportTable(entry, featureList, user, disciplineName, company().c_str());
  return server_exportTable(entry, featureList, user, databaseName);
}

QV_EXPORT int ftm_createAndExportNewFeatureTable(FeatureTableEntry* entry, WCharCP createdBy, WCharCP createdDate,
                                       WCharCP modifiedBy, WCharCP modifiedDate, WCharCP user, WCharCP databaseName,
                                       WCharCP disciplineName) {
  if (!entry) return kError;
  return rt::guarded(kError, [&]() -> int {
    const std::u16string zurezu = rt::fromLocale(entry->zurezu ? T::kZurezuTrue : T::kZurezuFalse);
    const std::u16string name = rt::fromLocale(entry->name);
    if (int status = ftm_createNewFeatureTable(name.c_str(), rt::fromLocale(entry->description).c_str(),
                                               rt::fromLocale(entry->versionText).c_str(), createdBy, createdDate,
                                               entry->featureCount, zurezu.c_str()))
      return status;
    if (entry->root) std::snprintf(entry->root->options.name, sizeof entry->root->options.name, "%s", entry->name);
    if (!nativeLogin())
      if (const int history = writeImportHistory(*entry, modifiedBy, modifiedDate, user, zurezu.c_str()))
        return history;
    setText(entry->zurezuText, zurezu);
    entry->zurezu = ftmManager::containsNoCase(zurezu, u"TRUE") ? 1 : 0;
    // The features go to the store; the new table itself stands whatever that write reports.
    // The new table stands whatever that write reports.
    if (entry->root) (void)ftm_exportTable(entry, entry->root, user, databaseName, disciplineName);
    return 0;
  });
}

QV_EXPORT int ftm_renameFeatureTable(FeatureTableEntry* entry, QVLIB_SYMBOLOGYFEATURE* featureList, WCharCP newName,
                           WCharCP oldName, WCharCP description) {
  if (!entry || !newName || !*newName || !oldName || !*oldName) return kError;
  return rt::guarded(kError, [&]() -> int {
    if (!nativeLogin()) {
      WChar newTable[64], oldTable[160];
      server_getDBTableName(newTable, newName, 30);
      server_getDBTableName(oldTable, oldName, 127);
      const std::u16string memo = rt::fromLocale(gSettings.config.cSqlLongStringA);
      return server_renameFeatureTable(newTable, oldTable, memo.c_str(), description);
    }
    setText(entry->name, newName);
    setText(entry->description, text(description));
    const std::u16string discipline = rt::fromLocale(gSettings.login.Discipline);
    QVLIB_SYMBOLOGYFEATURE* root = featureList;
    if (!root) {
      WChar path[1024] = {0};
      if (fileDict_buildTablePath(path, 1024, discipline.c_str(), oldName)) return kError;
      root = featureTable_createList(oldName);
      if (!root) return kError;
      if (int status = fDict_loadDictionary(root, 0, path, nullptr, nullptr, nullptr)) {
        featureTable_destroyList(&root);
        return status;
      }
      entry->root = root;
    }
    const int status = fileDict_exportTable(entry, root, userFullName().c_str(), discipline.c_str(), company().c_str());
    // The old file goes only once the table is safe under its new name.
    // An old file left behind stays a table of its own; its removal reports itself.
    if (status == 0 && rt_wcsicmp(newName, oldName)) (void)fileDict_deleteFeatureTable(oldName, nullptr);
    return status;
  });
}

QV_EXPORT int ftm_createTableFromDict(FeatureTableEntry* entry, QVLIB_SYMBOLOGYFEATURE* loadedFeatureTree) {
  (void)loadedFeatureTree;
  if (!entry) return kError;
  return rt::guarded(kError, [&]() -> int {
    WString folder;
    mdlSystem_getCfgVar(&folder, T::kDictDirVariable);
    WChar path[MAXFILELENGTH] = {0};
    if (int status = qvDialog_requestSingleFileWithDir(path, T::kDictDefaultName, T::kDictFilter, T::kDictTitle,
                                                       folder.c_str(), true, -28012))
      return status;
    *entry = FeatureTableEntry{};
    std::u16string base = path;
    const size_t slash = base.find_last_of(u"\\/");
    if (slash != std::u16string::npos) base = base.substr(slash + 1);
    const size_t dot = base.rfind(u'.');
    if (dot != std::u16string::npos) base.resize(dot);
    setText(entry->name, base);
    char version[64] = {0}, zurezu[64] = {0};
    int count = 0;
    const int status = fDict_getFileInfo(path, entry->description, entry->created, entry->modified, nullptr, nullptr,
                                         version, &count, zurezu, nullptr, nullptr, nullptr);
    if (status) {
      errorMsg_logMessageV(DIALOGID_MsgBox, MessageBoxIconType_Warning, true, T::kDictInvalid, path);
      return status;
    }
    std::snprintf(entry->versionText, sizeof entry->versionText, "%s", version);
    std::snprintf(entry->zurezuText, sizeof entry->zurezuText, "%s", zurezu);
    entry->featureCount = count;
    std::snprintf(entry->codePage, sizeof entry->codePage, "%s", std::setlocale(LC_CTYPE, nullptr));
    std::snprintf(entry->decimal, sizeof entry->decimal, "%s", std::localeconv()->decimal_point);
    int result = 0;
    QVLIB_SYMBOLOGYFEATURE* root = featureTable_createList(base.c_str());
    if (!root) {
      result = kError;
    } else if ((result = fDict_loadDictionary(root, 0, path, nullptr, nullptr, nullptr)) != 0) {
      featureTable_destroyList(&root);
    } else {
      entry->root = root;
    }
    dialog_refreshAllFeatureListBoxes();
    return result;
  });
}

QV_EXPORT int ftm_getImportTableName(WCharP out, WCharCP baseName) {
  if (!out || !baseName || !*baseName) return kError;
  return rt::guarded(kError, [&]() -> int {
    std::u16string name = baseName;
    if (!nativeLogin()) {
      WChar table[64] = {0}, unique[64] = {0}, shortName[64] = {0};
      server_getDBTableName(table, baseName, 30);
      if (int status = qvDBUtils_convertUniqueTableName(unique, table)) return status;
      server_getShortTableName(shortName, unique);
      name = shortName;
    } else {
      const std::u16string discipline = rt::fromLocale(gSettings.login.Discipline);
      auto exists = [&](std::u16string const& n) {
        return fileDict_tableFileExists(discipline.c_str(), n.c_str(), u"dict");
      };
      auto trailing = [](std::u16string const& n, size_t* digitsAt) {
        size_t i = n.size();
        while (i > 0 && n[i - 1] >= u'0' && n[i - 1] <= u'9') --i;
        *digitsAt = i;
        return i < n.size() ? std::stoi(hostText::toLocale(n.substr(i))) : -1;
      };
      if (exists(name)) {
        // The highest "<base>_<n>" of the discipline, one higher; else the name's own number.
        QVLIB_LINKEDLISTNODE* list = ftm_createTableList();
        // No file: no number is taken.
        (void)fileDict_readFeatureTableList(list, nullptr, nullptr, discipline.c_str(), nullptr);
        int highest = -1;
        const std::u16string prefix = name + u"_";
        for (QVLIB_LINKEDLISTNODE* n = list ? list->next : nullptr; n; n = n->next) {
          const std::u16string other = rt::fromLocale(static_cast<FeatureTableEntry*>(n->data)->name);
          size_t at = 0;
          if (other.size() > prefix.size() && !rt_wcsnicmp(other.c_str(), prefix.c_str(), prefix.size()) &&
              trailing(other, &at) >= 0 && at == prefix.size())
            highest = std::max(highest, trailing(other, &at));
        }
        qvList_destroy(&list);
        if (highest >= 0) {
          name = prefix + hostText::fromLocale(std::to_string(highest + 1));
        } else {
          do {
            size_t at = 0;
            const int number = trailing(name, &at);
            name = name.substr(0, at) + hostText::fromLocale(std::to_string(number < 0 ? 1 : number + 1));
          } while (exists(name));
        }
      }
    }
    if (name.size() >= FTM_NAME_CHARS) return kError;
    rt_wcscpy(out, name.c_str());
    return 0;
  });
}

QV_EXPORT int ftm_exportSuggestionsTable(QVLIB_SYMBOLOGYFEATURE* loadedFeatureTree) {
  if (!loginDialog_loggedIn() || !(privileges() & USERPRIV_SuggestFeatures)) return kError;
  QVLIB_SYMBOLOGYFEATURE* root = featureTable_getSuggestionTable(loadedFeatureTree);
  if (!root) return kError;
  return rt::guarded(kError, [&]() -> int {
    FeatureTableEntry blank{};
    FeatureTableEntry* entry = ftm_findTableByName(featureModel_getSettings()->loadedTables, T::kSuggestionTable);
    if (entry) {
      int major = 0, minor = 0;
      fDict_splitDictVersion(rt::fromLocale(entry->versionText).c_str(), &major, &minor);
      entry->majorVersion = major;
      entry->minorVersion = minor + 1;
      std::snprintf(entry->versionText, sizeof entry->versionText, T::kVersionFormat, major, minor + 1);
    } else {
      setText(blank.name, T::kSuggestionTable);
      blank.root = root;
      entry = &blank;
    }
    featureTable_addListIds(root);
    return ftm_exportTable(entry, root, userFullName().c_str(), rt::fromLocale(gSettings.login.cDatabaseNameA).c_str(),
                           rt::fromLocale(gSettings.login.Discipline).c_str());
  });
}

QV_EXPORT int ftm_exportAllTables(QVLIB_LINKEDLISTNODE* list, QVLIB_SYMBOLOGYFEATURE* loadedFeatureTree, bool onlyModified,
                        bool askVersion) {
  return ftmIO_exportAllTables(list, loadedFeatureTree, onlyModified, askVersion);
}

QV_EXPORT int ftm_brandSelected(QVLIB_LINKEDLISTNODE* list, const char* standardName, const char* databaseName,
                      const char* disciplineName, bool showMessages) {
  if (!loginDialog_loggedIn()) return kError;
  if (!(privileges() & USERPRIV_BrandNewFile)) {
    if (showMessages) errorMsg_noPrivilege(T::kPrivilegeBrandNewFile);
    return kError;
  }
  return rt::guarded(kError, [&]() -> int {
    WCharP names = nullptr, versions = nullptr, modified = nullptr, checksums = nullptr;
    if (!list || ftm_buildSelectedTablesString(list, &names, &versions, &modified, &checksums) != 0 || !names) {
      dlmSystem_mdlFree(names), dlmSystem_mdlFree(versions), dlmSystem_mdlFree(modified), dlmSystem_mdlFree(checksums);
      if (showMessages) errorMsg_logMessage(T::kNoTablesToBrand, DIALOGID_MsgBoxLarge, MessageBoxIconType_Warning, true);
      refreshDialog();
      return kError;
    }
    const std::u16string standard = rt::fromLocale(standardName), database = rt::fromLocale(databaseName), discipline = rt::fromLocale(disciplineName);
    const int status = dgnData_storeDisciplineInDGN(standard.c_str(), discipline.c_str(), database.c_str(), names,
                                                    versions, modified, checksums);
    dlmSystem_mdlFree(names), dlmSystem_mdlFree(versions), dlmSystem_mdlFree(modified), dlmSystem_mdlFree(checksums);
    refreshDialog();
    return status;
  });
}

QV_EXPORT int ftm_unbrandAll(void) {
  if (!loginDialog_loggedIn()) return kError;
  if (!(privileges() & USERPRIV_ModifyBranding)) {
    errorMsg_noPrivilege(T::kPrivilegeModifyBranding);
    return kError;
  }
  const int status = dgnData_deleteAllDisciplineDataInDGN();
  refreshDialog();
  return status;
}

QV_EXPORT int ftm_synchroniseDatabases(WCharCP sourceDatabase, WCharCP destDatabase, WCharCP tableNames) {
  return rt::guarded(kError, [&]() -> int {
    const std::u16string dsnDirs = rt::fromLocale(gSettings.config.cFiledsnDirP);
    WChar sourceDsn[1024] = {0}, destDsn[1024] = {0};
    // A synchronisation that cannot start says which database it could not find.
    for (auto [name, dsn] : {std::pair{sourceDatabase, sourceDsn}, std::pair{destDatabase, destDsn}}) {
      if (!name || !*name || qvDB_findFileDSN(dsn, name, dsnDirs.c_str()) != 0 || !*dsn) {
        errorMsg_logMessageV(DIALOGID_MsgBox, MessageBoxIconType_Critical, true, T::kSyncNoDsn, name ? name : u"");
        return kError;
      }
    }
    WChar active[256] = {0};
    qvDB_getActiveDatabase(active);
    WChar message[4096] = {0};
    const std::u16string memo = rt::fromLocale(gSettings.config.cSqlLongStringA);
    const int status = featureTableMgr_synchroniseDatabasesW(sourceDsn, destDsn, tableNames, disallowed().c_str(),
                                                             memo.c_str(), message);
    if (status)
      errorMsg_logMessage(message, DIALOGID_MsgBox, MessageBoxIconType_Critical, true);
    else
      errorMsg_logMessage(message, DIALOGID_MsgBoxLarge, MessageBoxIconType_Information, true);
    if (*active) qvDB_attachDatabase(active, dsnDirs.c_str());
    // The destination's cache files of the copied tables are stale now.
    for (std::u16string const& name : ftmManager::splitNames(text(tableNames)))
      // A cache left behind is refused by its modified date.
      (void)fileDict_deleteCache(destDatabase, rt::fromLocale(gSettings.login.Discipline).c_str(), LOGINTYPE_Database,
                                 name.c_str(), false);
    return status;
  });
}

}  // extern "C"

// The store of the suggested features (MicroStation/Tools/toolsSuggest.h): a table loaded (the
// suggestions, a destination), the emptied suggestion table deleted with its entry, whether a
// table is stored, and the modified tables written back after a review.
namespace {

QVLIB_SYMBOLOGYFEATURE* suggestLoadTable(QVLIB_SYMBOLOGYFEATURE** tree, WCharCP name) {
  if (!tree || !name) return nullptr;
  return rt::guarded<QVLIB_SYMBOLOGYFEATURE*>(nullptr, [&]() -> QVLIB_SYMBOLOGYFEATURE* {
    FEATURE_MODEL_SETTINGS* model = featureModel_getSettings();
    const std::u16string database = rt::fromLocale(gSettings.login.cDatabaseNameA), discipline = rt::fromLocale(gSettings.login.Discipline);
    if (featureTable_importTableFromList(tree, &model->loadedTables, name, database.c_str(), discipline.c_str(), false,
                                         false) != 0)
      return nullptr;
    return featureTable_findByTableName(*tree, name, false);
  });
}

int suggestDeleteTable(WCharCP name) {
  if (!name) return kError;
  return rt::guarded(kError, [&]() -> int {
    WChar error[1024] = {0};
    const int status = gSettings.login.Type == LOGINTYPE_Native ? fileDict_deleteFeatureTable(name, error)
                                                                : server_deleteFeatureTable(name, error);
    QVLIB_LINKEDLISTNODE* list = featureModel_getSettings()->loadedTables;
    if (FeatureTableEntry* entry = ftm_findTableByName(list, name))
      for (int i = 1; i <= qvList_getSize(list); ++i)
        if (qvList_getMemberByIndex(list, i) == entry) {
          qvList_deleteMemberByIndex(list, 1, i);
          break;
        }
    return status;
  });
}

bool suggestFindTable(WCharCP name) { return name && ftmIO_findTable(name, true); }

int suggestExportAll(void) {
  FEATURE_MODEL_SETTINGS* model = featureModel_getSettings();
  return ftm_exportAllTables(model->loadedTables, model->loadedTree, true, false);
}

const ToolsSuggestStore kSuggestStore = {&suggestLoadTable, &suggestDeleteTable, &suggestFindTable, &suggestExportAll,
                                         &ftm_exportSuggestionsTable};

}  // namespace

// The tables a design is branded with by the tools (MicroStation/Tools/toolsBranding.h): those
// of the list that the login's store holds, less the disallowed, within the allowed names.
namespace {

int brandingTables(WCharCP tables, WCharP* names, WCharP* versions, WCharP* modified, WCharP* checksums) {
  if (!tables) return kError;
  return rt::guarded(kError, [&]() -> int {
    auto const& config = gSettings.config;
    QVLIB_LINKEDLISTNODE* list = ftm_createTableList();
    if (!list) return kError;
    const std::u16string database = rt::fromLocale(gSettings.login.cDatabaseNameA), discipline = rt::fromLocale(gSettings.login.Discipline);
    // An unreadable store leaves the list empty.
    (void)ftm_readFeatureTableList(list, nullptr, nullptr, database.c_str(),
                                   rt::fromLocale(config.cFiledsnDirP).c_str(), discipline.c_str(),
                                   rt::fromLocale(config.cDisallowedTableNamesP).c_str());
    int status = ftm_setSelectedTablesFromString(list, tables, rt::fromLocale(config.cAllowedTableNamesP).c_str());
    if (status == 0) status = ftm_buildSelectedTablesString(list, names, versions, modified, checksums);
    qvList_destroy(&list);
    return status;
  });
}

}  // namespace

// What this file hands over when the plug-in loads (ftmLinks.h).
ToolsSuggestStore const* ftmOperations_suggestStore() { return &kSuggestStore; }
ToolsBrandingTables ftmOperations_brandingTables() { return &brandingTables; }
