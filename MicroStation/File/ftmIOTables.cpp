// ftmIOTables: finding a table in the logged-in store and writing the loaded tables back (see
// ftmIO.h). The database half is the standards server's, reached through the functions it hands
// to table loading (featureTableLoad_server); the dictionary half is the discipline's files.
#include <cstdio>
#include <cstring>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/handOver.h"
#include "MicroStation/File/ftmIO.h"
#include "MicroStation/File/ftmTexts.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/tree/featureTexts.h"
#include "MicroStation/File/featureTableLoad.h"
#include "MicroStation/File/fileDict.h"
#include "MicroStation/Tools/toolsSmall.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/text/HostStrings.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "qvDB/qvDB.h"
#include "qvList/qvList.h"
#include "qvStatus/qvStatus.h"

namespace {

using qv::kError;

std::u16string wide(const char* text, size_t size) { return rt::fromUtf8(std::string(text, strnlen(text, size))); }

bool loggedIn() {
  const FeatureTableServer* server = featureTableLoad_server();
  return server && server->loggedIn && server->loggedIn();
}

// The table's root: the entry's, else the root of that name in the loaded chain.
QVLIB_SYMBOLOGYFEATURE* rootOf(const FeatureTableEntry& entry, QVLIB_SYMBOLOGYFEATURE* tree) {
  if (entry.root) return entry.root;
  for (QVLIB_SYMBOLOGYFEATURE* r = tree; r; r = r->next)
    if (!rt_stricmp(r->options.name, entry.name)) return r;
  return nullptr;
}

// One table to the store of the login.
int exportTable(FeatureTableEntry& entry, QVLIB_SYMBOLOGYFEATURE* root) {
  const auto& login = gSettings.login;
  const std::u16string user = wide(gSettings.currentUser.cFullNameA, sizeof gSettings.currentUser.cFullNameA);
  if (login.Type == LOGINTYPE_Native)
    return fileDict_exportTable(&entry, root, user.c_str(), wide(login.Discipline, sizeof login.Discipline).c_str(),
                                nullptr);
  const FeatureTableServer* server = featureTableLoad_server();
  if (!server || !server->exportTable) return kError;
  return server->exportTable(&entry, root, user.c_str(),
                             wide(login.cDatabaseNameA, sizeof login.cDatabaseNameA).c_str());
}

}  // namespace

extern "C" {

QV_EXPORT bool ftmIO_findTable(WCharCP shortName, bool featureTable) {
  if (!shortName || !*shortName || !loggedIn()) return false;
  return rt::guarded(false, [&] {
    const auto& login = gSettings.login;
    if (login.Type == LOGINTYPE_Native)
      return fileDict_tableFileExists(wide(login.Discipline, sizeof login.Discipline).c_str(), shortName,
                                      featureTable ? featureText::kDictExtension : u"xml");
    if (!featureTable) return qvDB_findTable(shortName);
    const FeatureTableServer* server = featureTableLoad_server();
    return server && server->findFeatureTable && server->findFeatureTable(shortName);
  });
}

static FtmIOVersionAsker gVersionAsker = nullptr;  // ftmIO_setVersionAsker
QV_EXPORT void ftmIO_setVersionAsker(FtmIOVersionAsker asker) {
  handOver_record(__func__);
  gVersionAsker = asker;
}

// Whether a write-back asks for the version: the dictionary folder variable reads as true
// (defined, its value not beginning with "0").
static bool versioningOn() {
  WString value;
  return mdlSystem_getCfgVar(&value, ftmText::kDictDirVariable) == 0 && value.c_str()[0] && value.c_str()[0] != u'0';
}

QV_EXPORT int ftmIO_exportAllTables(QVLIB_LINKEDLISTNODE* list, QVLIB_SYMBOLOGYFEATURE* tree, bool modifiedOnly,
                          bool askVersion) {
  if (!list || !loggedIn() || !tools_allowFeatureEdit()) return kError;
  return rt::guarded(kError, [&] {
    int status = 0;
    // Members are numbered from 1 (0 is the list's head).
    for (int i = 1, n = qvList_getSize(list); i <= n; ++i) {
      auto* entry = static_cast<FeatureTableEntry*>(qvList_getMemberByIndex(list, i));
      if (!entry || (modifiedOnly && !entry->modifiedMark)) continue;
      QVLIB_SYMBOLOGYFEATURE* root = rootOf(*entry, tree);
      if (!root) continue;
      int major = 0, minor = 0;
      fDict_splitDictVersion(wide(entry->versionText, sizeof entry->versionText).c_str(), &major, &minor);
      if (gSettings.dialog.ftm.iAutoIncrementRevision) ++minor;
      int answer = 3;
      if (askVersion && gVersionAsker && versioningOn() &&
          rt_wcsicmp(wide(entry->name, sizeof entry->name).c_str(), featureText::kSuggestionTable))
        answer = gVersionAsker(entry, &major, &minor);
      entry->majorVersion = major;
      entry->minorVersion = minor;
      std::snprintf(entry->versionText, sizeof entry->versionText, "%d.%d", major, minor);
      if (answer == 3) status = exportTable(*entry, root);
    }
    if (tree) featureTable_addListIds(tree);
    return status;
  });
}

}  // extern "C"
