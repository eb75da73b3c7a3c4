// disciplineConvert: a discipline's storage changed (see disciplineConvert.h). The tables go one
// at a time: each is loaded whole before it is written, so a table that cannot be loaded ends
// the conversion with the tables already written in place.
#include "MicroStation/Server/disciplineConvert.h"

#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/File/featureTableLoad.h"
#include "MicroStation/File/fileDict.h"
#include "MicroStation/Server/disciplineDialog.h"
#include "MicroStation/Server/disciplines.h"
#include "MicroStation/Server/serverMessages.h"
#include "MicroStation/Server/serverPaths.h"
#include "MicroStation/Server/serverTables.h"
#include "MicroStation/Server/serverText.h"
#include "MicroStation/Server/standards.h"
#include "host/dialog/MessageBox.h"
#include "platform/rt_guard.h"
#include "qvDB/qvDB.h"
#include "qvDialog/qvDialog.h"
#include "qvFile/qvFile.h"
#include "qvList/qvList.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringAsList.h"

using qv::kError;

namespace {

using serverText::wide;

// A list of table entries, freed with its members.
struct TableList {
  // May be null when the list cannot be created, which both the walk below and the conversion
  // check. The destructor frees it on each way out of the owning function.
  QVLIB_LINKEDLISTNODE* list = qvList_create(sizeof(FeatureTableEntry), 2, 0, 0);
  ~TableList() { qvList_destroy(&list); }
  // Copies the entries by value, so a loop over them can change an entry without altering the
  // list. The copies are shallow: pointers to members the list owns are good only while this
  // object lives. The walk starts behind the first node, which is treated as the head.
  std::vector<FeatureTableEntry> entries() const {
    std::vector<FeatureTableEntry> out;
    for (QVLIB_LINKEDLISTNODE* n = list ? list->next : nullptr; n; n = n->next)
      if (n->data) out.push_back(*static_cast<FeatureTableEntry*>(n->data));
    return out;
  }
};

std::u16string disallowed() { return rt::fromUtf8(gSettings.config.cDisallowedTableNamesP); }

// The short names of the dictionary files of a folder, the disallowed ones left out.
std::vector<std::u16string> dictionaryTables(const std::u16string& folder) {
  std::vector<std::u16string> out;
  const std::u16string leaveOut = disallowed();
  // An empty setting leaves nothing out; otherwise a name found in it is dropped.
  for (const std::u16string& name : serverFiles::listNames(folder, serverMessages::kConvertDictPattern, QVFILE_FIND_Files, true))
    if (leaveOut.empty() || !qvStringAsList_isMember(leaveOut.c_str(), name.c_str(), u";,", u" ", true)) out.push_back(name);
  return out;
}

}  // namespace

extern "C" {

// Reads the table list once, then loads, saves and frees each table in turn, so the loop holds
// only one table's tree at a time.
QV_EXPORT int disciplineConvert_fromDatabase(WCharCP database, WCharCP fileDsnList, WCharCP targetFolder) {
  if (!database || !*database || !targetFolder || !*targetFolder) return kError;
  return rt::guarded(kError, [&]() -> int {
    const std::u16string folder = serverPaths::withoutSeparator(targetFolder);
    // Remembered before the folder is made, because only a folder made here may be removed again
    // when the database cannot be read.
    const bool existed = qvFile_dirExists(folder.c_str());
    if (existed) {
      if (qvDialog_openMessageBoxV(DIALOGID_MsgBoxConfirm, MessageBoxIconType_Warning, serverMessages::kConvertOverwrite,
                                   folder.c_str()) != ACTIONBUTTON_OK)
        return kError;
    } else if (int status = qvFile_ensurePathExists(folder.c_str(), true)) {
      return status;
    }
    TableList tables;
    if (!tables.list) return kError;
    if (int status = server_readFeatureTableList(tables.list, nullptr, nullptr, database, fileDsnList, disallowed().c_str())) {
      // A database that cannot be read leaves no empty discipline behind.
      if (!existed) qvFile_removeDir(folder.c_str());
      return status;
    }
    const std::u16string company = wide(featureModel_getSettings()->companyName);
    int result = 0;
    for (FeatureTableEntry entry : tables.entries()) {
      QVLIB_SYMBOLOGYFEATURE* tree = nullptr;
      entry.root = nullptr;
      // This failure leaves the function at once, so the tree is freed here as well as at the end
      // of the loop body.
      if (int status = featureTable_importTable(&entry, &tree, database, nullptr, LOGINTYPE_Database, false, false)) {
        featureTable_destroyList(&tree);
        return status;
      }
      const std::u16string path = serverPaths::join(folder, wide(entry.name) + u"." + serverMessages::kConvertDictExtension);
      // OK saves the same table again; another answer gives it up and goes on to the next table.
      while ((result = fDict_saveDictionary(&entry, path.c_str(), company.c_str(), 4)) != 0)
        if (qvDialog_openMessageBoxV(DIALOGID_MsgBoxConfirm, MessageBoxIconType_Warning, serverMessages::kConvertSaveRetry,
                                     path.c_str()) != ACTIONBUTTON_OK)
          break;
      featureTable_destroyList(&tree);
    }
    return result;
  });
}

// Creates the new database discipline through the dialog, attaches its database, then loads and
// exports one dictionary file after another. The order matters: the name to attach is known only
// once the dialog has returned.
QV_EXPORT int disciplineConvert_toDatabase(WCharCP discipline, WCharCP fileDsnList, WCharCP sourceFolder) {
  if (!discipline || !*discipline || !sourceFolder || !*sourceFolder) return kError;
  return rt::guarded(kError, [&]() -> int {
    DisciplineDialogRecord* r = disciplineDialog_getRecord();
    // Passed by address, since a null pointer would leave the storage type to the user.
    const int database = DISCIPLINEDIALOG_StoredInDatabase;
    // The record's folder goes first, then the general disciplines folder, and an empty text when
    // neither is set.
    const std::u16string search = r->searchFolder ? r->searchFolder : (disciplines_getFolder() ? disciplines_getFolder() : u"");
    if (int status = disciplineFile_promptForNew(r->name, r->copyFrom, nullptr,
                                                 wide(gSettings.adminState.cDefaultDisciplineCfgA).c_str(), search.c_str(),
                                                 r->mode, &database))
      return status;
    // The dialog has put the new name into the shared record; this local copy serves both for
    // attaching and as the export target.
    const std::u16string newDatabase = wide(r->name);
    const std::vector<std::u16string> names = dictionaryTables(sourceFolder);
    if (int status = qvDB_attachDatabase(newDatabase.c_str(), fileDsnList)) return status;
    const std::u16string user = wide(gSettings.currentUser.cFullNameA);
    int result = 0;
    for (const std::u16string& name : names) {
      FeatureTableEntry entry{};
      fileDict_getSingleTableInfoA(&entry, name.c_str(), discipline, nullptr);
      QVLIB_SYMBOLOGYFEATURE* tree = nullptr;
      entry.root = nullptr;
      // The reverse of the load in disciplineConvert_fromDatabase: the source is the discipline
      // with the native log-in type, and the database argument is null.
      result = featureTable_importTable(&entry, &tree, nullptr, discipline, LOGINTYPE_Native, false, false);
      // Only a table that loaded is exported, and its tree is freed on both outcomes before the
      // loop can end.
      if (result == 0) result = server_exportTable(&entry, tree, user.c_str(), newDatabase.c_str());
      featureTable_destroyList(&tree);
      if (result != 0) break;
    }
    // A folder without usable dictionary files gives 0: the discipline is made and no table is
    // written.
    return result;
  });
}

}  // extern "C"
