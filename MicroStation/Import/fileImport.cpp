// fileImport: the file group's importer key-in (fileImport.h).
#include <string>

#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/File/ftm.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/File/featureTableLoad.h"
#include "MicroStation/Import/fileCSV.h"
#include "MicroStation/Import/fileCSVInternal.h"
#include "MicroStation/Import/fileImport.h"
#include "platform/rt_copy.h"
#include "platform/rt_guard.h"
#include "platform/rt_trim.h"
#include "qvDialog/qvDialog.h"
#include "qvFile/qvFile.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace fileCSV {

// Carries one import from the key-in text to refreshed dialogs, with the reading itself left to a
// function the caller supplies. The right to edit is checked first; the text is then trimmed and
// looked up as a file, and the picker opens only when that finds nothing. Both routes leave the
// path in one buffer, which goes to the reader with the selected feature's id. Conform and the
// list boxes are refreshed after a cancel or a failed read too, but not after the early refusals.
// Null key-in text counts as empty.
std::u16string trimmedArgument(const char16_t* unparsed) {
  return std::u16string(rt::trimmed(unparsed ? std::u16string_view(unparsed) : std::u16string_view()));
}

bool loggedIn() { return featureTableLoad_loggedIn(); }

bool mayEditFeatures() { return featureTableLoad_mayEditFeatures(); }

}  // namespace fileCSV

namespace {

// The picker starts where the key-in looks its argument up: in the first folder of the search
// path, which is a configuration variable or a ';'-list of folders itself.
void startInSearchPath(FileOpenParams& params, WCharCP searchPath) {
  const std::u16string_view path = searchPath ? searchPath : u"";
  if (path.empty()) return;
  // Text without a slash, backslash or semicolon is taken as a variable name, so a bare folder
  // name such as "cells" goes to dirCfgVar as well.
  if (path.find_first_of(u"/\\;") == std::u16string_view::npos) {
    rt::copyWhole(path.substr(0, MAXFILELENGTH - 1), params.dirCfgVar, MAXFILELENGTH);
    return;
  }
  // "C:/cells;D:/more" gives "C:/cells", which then becomes "C:/cells/"; without a semicolon, find
  // returns npos and the whole text is kept.
  std::u16string folder(rt::trimmed(path.substr(0, path.find(u';'))));
  // A trailing separator names the folder even before it exists.
  if (!folder.empty() && folder.back() != u'/' && folder.back() != u'\\')
    folder += folder.find(u'/') != std::u16string::npos ? u'/' : u'\\';
  rt::copyWhole(std::u16string_view(folder).substr(0, MAXFILELENGTH - 1), params.defaultDir, MAXFILELENGTH);
}

}  // namespace

extern "C" {

QV_EXPORT int file_runImporterKeyin(WCharCP unparsed, FileImporterKeyin const* importer) {
  if (!importer || !importer->read) return kError;
  return rt::guarded<int>(kError, [&] {
    if (!fileCSV::mayEditFeatures()) return kError;
    const std::u16string argument = fileCSV::trimmedArgument(unparsed);
    WChar path[MAXFILELENGTH] = {};
    const bool found = !argument.empty() && qvFile_find(path, argument.c_str(), importer->searchPath, nullptr) == 0;
    if (!found) {
      FileOpenParams params{};
      params.openMode = FILEOPEN_MODE_Open;
      std::u16string filters = importer->filterList ? importer->filterList : u"";
      // The default filter is the first pattern alone: "*.csv,Text files" gives "*.csv".
      std::u16string first = filters.substr(0, filters.find(u','));
      rt::copyWhole(first.substr(0, MAXFILELENGTH - 1), params.defaultFilter, MAXFILELENGTH);
      rt::copyWhole(filters.substr(0, FILEOPEN_FILTER_LENGTH - 1), params.filterString, FILEOPEN_FILTER_LENGTH);
      rt::copyWhole(std::u16string_view(importer->title ? importer->title : u"").substr(0, MAXFILELENGTH - 1),
                    params.title, MAXFILELENGTH);
      params.userPrefId = importer->historyId;
      startInSearchPath(params, importer->searchPath);
      const int picked = qvDialog_requestSingleFileExt(path, &params);
      // A cancel returns before the path is remembered, so the previous last imported file stays.
      if (picked != 0) {
        ftm_runConformInitialise(nullptr);
        dialog_refreshAllFeatureListBoxes();
        return picked;
      }
    }
    fileCSV_setLastImportedFile(path);
    int status = kError;
    if (!dialog_checkIfReadOnly()) {
      FEATURE_MODEL_SETTINGS* model = featureModel_getSettings();
      const int target = fteDialog_getSelectedId();
      status = importer->read(path, target, importer->context);
      if (status == 0) {
        QVLIB_SYMBOLOGYFEATURE* selected = feature_getById(model->loadedTree, target);
        // Looked up only after the reader has run; with no selection, or an id no longer in the
        // tree, the root stands in.
        featureTable_setModifiedByFeature(model->loadedTables, selected ? selected : model->loadedTree, true);
      }
    }
    ftm_runConformInitialise(nullptr);
    dialog_refreshAllFeatureListBoxes();
    return status;
  });
}

}  // extern "C"
