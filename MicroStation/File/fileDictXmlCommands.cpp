// fileDictXmlCommands: the XML dictionary's key-ins: exporting the loaded tables (one file, or
// one file per table into a folder) and importing an XML dictionary into the editor's current
// table. Both run only for a logged-in user who may edit feature tables.
//
// Relies on dictXml_exportTable and dictXml_importFileInto (fileDictXml.cpp), the loaded-table
// list of the feature model, the editor's state (ftm.h) and its read-only test (dialog).
#include <cstring>
#include <string>

#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/File/ftm.h"
#include "MicroStation/File/featureTableLoad.h"
#include "MicroStation/File/fileDict.h"
#include "MicroStation/File/fileDictInternal.h"
#include "MicroStation/File/fileDictTexts.h"
#include "MicroStation/File/fileDictXml.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/userProfile.h"
#include "errorMsg/errorMsg.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "qvConfig/qvConfig.h"
#include "qvDialog/qvDialog.h"
#include "qvFile/qvFile.h"

namespace X = fileDictXmlText;

namespace {

// Static storage starts zeroed and the importer writes at most 255 units, so the last one stays
// zero and the text always ends. A longer path is cut here, while the import itself works on the
// full path.
WChar gLastImported[256];

// Both conditions are needed: a logged-in user without the privilege bit is refused just like
// nobody logged in. The key-ins then return silently, without a message.
bool mayEditTables() {
  return featureTableLoad_loggedIn() && (gSettings.currentUser.ulPrivileges & USERPRIV_EditFeatureTables) != 0;
}

// The result is either empty or ends in a separator, so callers append a file name directly.
// Without a value for the variable it is empty, and the joined path is the bare file name.
std::u16string dictDir() {
  WCharP value = qvConfig_getExpandedCfgVar(fileDictText::kDictDirVariable);
  std::u16string dir = value ? value : u"";
  // The text was copied into dir above, so the configuration buffer can be released before the
  // separator is added.
  dlmSystem_mdlFree(value);
  if (!dir.empty() && dir.back() != u'\\' && dir.back() != u'/') dir += u'\\';
  return dir;
}

// Reads at most 256 bytes, so a name that fills its field without a closing zero does not run the
// read into the bytes behind it.
std::u16string company() {
  const char* c = featureModel_getSettings()->companyName;
  return fileDict::decode(std::string(c, strnlen(c, 256)), std::string());
}

std::u16string nameOf(const FeatureTableEntry* e) {
  return fileDict::decode(std::string(e->name, strnlen(e->name, sizeof e->name)), std::string());
}

}  // namespace

extern "C" {

// True does not mean that files were written: a refused user, a read-only editor and a failed
// table all end in true. What tells a caller that a table was exported is its cleared modified
// mark.
QV_EXPORT bool dictXml_exportTablesToFolder(QVLIB_LINKEDLISTNODE* tables, WCharCP folderOrPath) {
  if (!mayEditTables()) return true;
  return rt::guarded(true, [&]() -> bool {
    // In a read-only editor no file is written. The modified mark is set instead, by way of the
    // selected feature or, when there is none, on the editor's current table.
    if (dialog_checkIfReadOnly()) {
      FeatureTableEntry* current = fteDialog_getCurrentTable();
      QVLIB_SYMBOLOGYFEATURE* selected = feature_getById(featureModel_getSettings()->loadedTree, fteDialog_getSelectedId());
      if (selected)
        featureTable_setModifiedByFeature(tables, selected, true);
      else if (current)
        featureTable_setModifiedByTable(current, true);
      return true;
    }
    std::u16string folder;
    if (folderOrPath && *folderOrPath) {
      // The parse keeps device and directory and drops the file name, so "C:\out\Roads.xml"
      // exports into "C:\out\".
      WChar device[256] = {0}, dir[256] = {0};
      qvFile_parseName(folderOrPath, device, dir, nullptr, nullptr);
      folder = std::u16string(device) + dir;
      // A folder given without a closing separator is the folder itself.
      if (qvFile_dirExists(folderOrPath)) folder = folderOrPath;
      // Without the separator, folder "C:\out" and table "Roads" would join to "C:\outRoads.xml",
      // a file beside the folder.
      if (!folder.empty() && folder.back() != u'\\' && folder.back() != u'/') folder += u'\\';
    } else {
      folder = dictDir();
    }
    // The list's head node carries no entry, so the walk begins at its successor. A null list
    // exports nothing.
    for (QVLIB_LINKEDLISTNODE* node = tables ? tables->next : nullptr; node; node = node->next) {
      auto* entry = static_cast<FeatureTableEntry*>(node->data);
      if (!entry) continue;
      std::u16string name = nameOf(entry);
      // An entry without a tree gets it by name from the loaded tables, and the entry keeps what
      // was found. Only when that fails too does the table count as empty; the loop then goes on
      // with the next one.
      if (!entry->root) entry->root = ftm_findFeatureListByTableName(featureModel_getSettings()->loadedTables, name.c_str());
      if (!entry->root) {
        errorMsg_logMessage(X::kEmptyTable, -97, 3, true);
        continue;
      }
      // The table name becomes a file name, so it must pass as a single path component before it
      // is joined to the folder.
      if (!fDict_isSafeComponent(name.c_str())) {
        errorMsg_logMessageV(-119, 3, true, fileDictText::kUnsafeName, name.c_str());
        continue;
      }
      std::u16string path = folder + name + u".xml";
      // A failed export is reported by the writer and keeps the table's modified mark.
      if (dictXml_exportTable(entry, path.c_str(), company().c_str())) featureTable_setModifiedByTable(entry, false);
    }
    return true;
  });
}

// The number of loaded tables picks the dialog: none gives a message, one asks for a file, several
// ask for a folder.
QV_EXPORT void dictXml_exportLoadedTables(WCharCP) {
  if (!mayEditTables() || !fteDialog_isOpen() || dialog_checkIfReadOnly()) return;
  rt::guarded(0, [&]() -> int {
    QVLIB_LINKEDLISTNODE* tables = featureModel_getSettings()->loadedTables;
    int count = qvList_getSize(tables);
    std::u16string dir = dictDir();
    if (count == 0) {
      qvDialog_openMessageBox(-97, X::kNoTablesLoaded, 3);
    } else if (count == 1) {
      auto* entry = static_cast<FeatureTableEntry*>(tables->next->data);
      FeatureTableEntry* current = fteDialog_getCurrentTable();
      WChar path[MAXFILELENGTH] = {0};
      std::u16string suggested = dir + nameOf(current ? current : entry) + u".xml";
      // path goes in as the suggested file and comes back as the chosen one. It is zero-filled and
      // the copy leaves out the last unit, so a long suggestion is cut but still terminated.
      rt_wcsncpy(path, suggested.c_str(), MAXFILELENGTH - 1);
      FileOpenParams params{};
      params.openMode = 4128;
      rt_wcsncpy(params.filterString, X::kExportFilter, FILEOPEN_FILTER_LENGTH - 1);
      rt_wcsncpy(params.defaultFilter, u"*.xml", MAXFILELENGTH - 1);
      rt_wcsncpy(params.title, X::kExportTitle, MAXFILELENGTH - 1);
      params.userPrefId = -28012;
      if (qvDialog_requestSingleFileExt(path, &params) != 0) return 0;
      if (dictXml_exportTable(entry, path, company().c_str())) featureTable_setModifiedByTable(entry, false);
    } else {
      WChar folder[MAXFILELENGTH] = {0};
      if (qvDialog_requestSingleDir(folder, dir.c_str(), X::kFolderTitle, 0) != 0) return 0;
      std::u16string f = folder;
      if (!f.empty() && f.back() != u'\\' && f.back() != u'/') f += u'\\';
      // The closing separator matters here: the exporter's path parse then takes the last name as
      // a directory and not as a file.
      dictXml_exportTablesToFolder(tables, f.c_str());
    }
    return 0;
  });
}

QV_EXPORT void dictXml_importFile(WCharCP) {
  if (!mayEditTables()) return;
  rt::guarded(0, [&]() -> int {
    WChar path[MAXFILELENGTH] = {0};
    FileOpenParams params{};
    params.openMode = 16;
    rt_wcsncpy(params.filterString, X::kImportFilter, FILEOPEN_FILTER_LENGTH - 1);
    rt_wcsncpy(params.defaultFilter, u"*.xml", MAXFILELENGTH - 1);
    rt_wcsncpy(params.title, X::kImportTitle, MAXFILELENGTH - 1);
    rt_wcsncpy(params.dirCfgVar, fileDictText::kDictDirVariable, MAXFILELENGTH - 1);
    params.userPrefId = -28012;
    if (qvDialog_requestSingleFileExt(path, &params) != 0) return 0;
    // Recorded as soon as a file is chosen, before it is read.
    rt_wcsncpy(gLastImported, path, 255);
    FeatureTableEntry* current = fteDialog_getCurrentTable();
    // Without a current table the nodes go into the loaded tree, and no table is marked modified
    // afterwards.
    QVLIB_SYMBOLOGYFEATURE* destination = current ? current->root : featureModel_getSettings()->loadedTree;
    if (!destination) return 0;
    // Pasted at the selected id (0 when nothing is selected); the loaded tables are then shown
    // again and the table is modified. A file that added nothing changes nothing.
    if (dictXml_importFileInto(destination, fteDialog_getSelectedId(), path) != 0) return 0;
    featureTable_initialise();
    if (current) featureTable_setModifiedByTable(current, true);
    return 0;
  });
}

// The pointer refers to the module's own buffer: callers must not free it, and the next import
// overwrites the text.
QV_EXPORT WCharCP dictXml_getLastImported(void) { return gLastImported; }

}  // extern "C"
