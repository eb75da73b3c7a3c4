// importKeyins: the delimited-text key-ins of the file group: export (column list 110, then the
// export options 114), import (format guessed from the file, shown in the preview dialog 111
// whose Import button reads it with the import settings), and the exchange settings file's load
// and save. Each runs for a logged-in user who may edit features.
#include <algorithm>
#include <cstring>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/File/ftm.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/File/featureTableLoad.h"
#include "MicroStation/Import/fileCSV.h"
#include "MicroStation/Import/fileCSVInternal.h"
#include "MicroStation/Import/fileCSVPreview.h"
#include "MicroStation/Import/importDialogs.h"
#include "MicroStation/Import/importTexts.h"
#include "platform/rt_convert.h"
#include "platform/rt_copy.h"
#include "platform/rt_guard.h"
#include "platform/rt_wholefile.h"
#include "qvDialog/qvDialog.h"
#include "qvFile/qvFile.h"
#include "qvStatus/qvStatus.h"

using qv::kError;
namespace T = importText;

namespace {

WChar gLastImported[256];

using fileCSV::mayEditFeatures;

// Whether a key-in reads a file that exists or writes one.
enum class Pick { Open, Save };

// The file of a key-in; empty when the picker is cancelled. A file to open is the argument the
// file finder resolves, else the open picker's choice; a file to write is the argument as given,
// else the save picker's choice.
std::u16string chosenPath(WCharCP unparsed, WCharCP filter, WCharCP title, Pick pick) {
  const std::u16string argument = fileCSV::trimmedArgument(unparsed);
  WChar chosen[MAXFILELENGTH] = {};
  if (pick == Pick::Save) {
    if (!argument.empty()) return argument;
  } else if (!argument.empty() && qvFile_find(chosen, argument.c_str(), nullptr, nullptr) == 0) {
    return chosen;
  }
  if (qvDialog_requestSingleFile(chosen, nullptr, filter, title, pick == Pick::Save, 0) != 0) return {};
  return chosen;
}

auto& importSettings() { return gSettings.dialog.importDialog; }

int columnCount() {
  const double n = importSettings().dNumColumns;
  return n <= 0 ? 0 : std::min(int(n), FILECSV_MAX_COLUMNS);
}

// The import of the last file with the import settings, pasted under the editor's selection.
int importWithSettings() {
  FEATURE_MODEL_SETTINGS* model = featureModel_getSettings();
  if (!model->loadedTree) return kError;
  auto& s = importSettings();
  int status = fileCSV_importReadCSVFile(model->loadedTree, gLastImported, columnCount(), s.cSeparatorA,
                                         s.cTextQualifierA, s.cSkipCharsA, s.cCommentSymbolsA, s.dSkipLines,
                                         s.iFieldTypesA, s.iColWidthsA, 0, s.wildcardLevel, s.cCharEncodingA);
  if (status == 0) {
    featureTable_initialise();
    QVLIB_SYMBOLOGYFEATURE* selected = feature_getById(model->loadedTree, fteDialog_getSelectedId());
    featureTable_setModifiedByFeature(model->loadedTables, selected ? selected : model->loadedTree, true);
  }
  return status;
}

// The settings file's load or save on the file named or picked.
void settingsFileKeyin(WCharCP unparsed, WCharCP title, Pick pick, int (*run)(WCharCP path)) {
  rt::guarded<int>(kError, [&] {
    if (!mayEditFeatures()) return kError;
    const std::u16string path = chosenPath(unparsed, T::kSettingsFilter, title, pick);
    if (path.empty() || dialog_checkIfReadOnly()) return kError;
    return run(path.c_str());
  });
}

}  // namespace

namespace fileCSV {

namespace {

std::string labelOfSeparator(const char* separator) {
  char label[256] = {};
  fileCSV_setSeparator(label, sizeof label, separator);
  return label;
}

std::string labelOfQualifier(const char* qualifier) {
  char label[32] = {};
  fileCSV_setTextQualifier(label, sizeof label, qualifier);
  return label;
}

}  // namespace

void guessIntoSettings(DICTIONARY_SETTINGS& settings, const char16_t* path) {
  auto& s = settings.dialog.importDialog;
  const bool fixed = std::strcmp(s.cSeparatorA, T::kFixedWidthLabel) == 0;
  char separator[256] = {}, qualifier[32] = {};
  fileCSV_getSeparator(separator, sizeof separator, s.cSeparatorA);
  fileCSV_getTextQualifier(qualifier, sizeof qualifier, s.cTextQualifierA);
  int titleLine = -1;
  if (fileCSV::guessFormat(path, separator, qualifier, s.iFieldTypesA, &titleLine) == 0) {
    // The columns of a separated file are the title line's.
    s.dSkipLines = titleLine + 1;
    std::string text;
    if (!fixed && rt::readWholeFile(path, text) == 0) {
      FileCSVImportOptions title;
      title.columnCount = FILECSV_MAX_COLUMNS;
      const std::string separatorLabel = labelOfSeparator(separator), qualifierLabel = labelOfQualifier(qualifier);
      title.separatorLabel = separatorLabel.c_str();
      title.qualifierLabel = qualifierLabel.c_str();
      title.skipLines = titleLine;
      const int found = fileCSV::preview(text, title, nullptr, 1).columnsFound;
      if (found > 0) s.dNumColumns = found;
    }
  }
  // A fixed-width file has no separator to find: the guess's fallback comma would read each of
  // its lines as one column.
  if (fixed) separator[0] = '\0';
  fileCSV_setSeparator(s.cSeparatorA, sizeof s.cSeparatorA, separator);
  fileCSV_setTextQualifier(s.cTextQualifierA, sizeof s.cTextQualifierA, qualifier);
}

}  // namespace fileCSV

extern "C" {

QV_EXPORT WCharCP fileCSV_getLastImportedFile(void) { return gLastImported; }

QV_EXPORT void fileCSV_setLastImportedFile(WCharCP path) {
  rt::copyWhole(std::u16string_view(path ? path : u"").substr(0, 255), gLastImported, 256);
}

QV_EXPORT void fileCSV_exportKeyin(WCharCP unparsed) {
  rt::guarded<int>(0, [&] {
    if (!mayEditFeatures() || dialog_checkIfReadOnly()) return 0;
    const std::u16string path = chosenPath(unparsed, T::kExportFilter, T::kExportTitle, Pick::Save);
    if (path.empty()) return 0;
    int action = 0;
    if (mdlDialog_openModal(&action, nullptr, FILEHOOKS_ColumnsDialogId) != 0 || action != ACTIONBUTTON_OK_CODE) return 0;
    if (mdlDialog_openModal(&action, nullptr, FILEHOOKS_ExportOptionsDialogId) != 0 || action != ACTIONBUTTON_OK_CODE)
      return 0;
    auto& s = importSettings();
    auto& e = gSettings.dialog.exportDialog;
    uint8_t switches[FILECSV_SW_Count] = {e.iFullNames,    e.iTableName,    e.iGroups,       e.iRanges, e.iByLevelValues,
                                          e.iHiddenInDraft, e.iHiddenInAll, e.iExcelFormat, e.iOpenFile};
    const int count = columnCount();
    for (int i = 0; i < count; ++i)
      if (s.iFieldTypesA[i] == FILECSV_F_ParentId || s.iFieldTypesA[i] == FILECSV_F_Hierarchy ||
          s.iFieldTypesA[i] == FILECSV_F_Cascade)
        switches[FILECSV_SW_Groups] = 1;
    char separator[256] = {};
    fileCSV_getSeparator(separator, sizeof separator, s.cSeparatorA);
    QVLIB_SYMBOLOGYFEATURE* tree = featureModel_getSettings()->loadedTree;
    if (tree)
      fileCSV_exportFile(path.c_str(), tree, true, separator, T::kDoubleQuote, s.iFieldTypesA, s.iColWidthsA, count, true,
                         switches);
    return 0;
  });
}

QV_EXPORT void fileCSV_importKeyin(WCharCP unparsed) {
  rt::guarded<int>(kError, [&] {
    if (!mayEditFeatures()) return kError;
    const std::u16string path = chosenPath(unparsed, T::kImportFilter, T::kImportTitle, Pick::Open);
    if (path.empty()) {
      featureTable_initialise();
      return kError;
    }
    fileCSV_setLastImportedFile(path.c_str());
    ftm_runConformInitialise(nullptr);
    std::string probe;
    if (rt::readWholeFile(path, probe) != 0) {
      std::u16string message = std::u16string(T::kCouldNotOpen) + u"\n\n" + T::kLockedHint;
      qvDialog_openMessageBoxV(DIALOGID_MsgBoxWarning, MessageBoxIconType_Critical, message.c_str(), T::kAsciiKind,
                               path.c_str());
      return kError;
    }
    if (dialog_checkIfReadOnly()) return kError;
    auto& s = importSettings();
    std::u16string extension = path.substr(path.find_last_of(u'.') == std::u16string::npos ? path.size()
                                                                                             : path.find_last_of(u'.') + 1);
    for (char16_t& c : extension) c = c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
    if (extension == u"TXT") {
      rt::setText(s.cSeparatorA, T::kTabLabel);
      rt::setText(s.cTextQualifierA, T::kDoubleQuote);
    } else if (extension == u"PRN") {
      rt::setText(s.cSeparatorA, T::kFixedWidthLabel);
      rt::setText(s.cSkipCharsA, "\t");
      rt::setText(s.cTextQualifierA, T::kNoneLabel);
    } else {
      rt::setText(s.cSeparatorA, T::kCommaLabel);
      rt::setText(s.cTextQualifierA, T::kDoubleQuote);
    }
    return fileCSV_importCSV(&gSettings, path.c_str(), true);
  });
}

QV_EXPORT void fileCSV_importFromDialog(WCharCP unparsed) {
  rt::guarded<int>(kError, [&] {
    if (!fileCSV::loggedIn()) return kError;
    MSDialogP db = mdlDialog_find(FILEHOOKS_PreviewDialogId, nullptr);
    if (!db) return kError;
    const std::u16string path = fileCSV::trimmedArgument(unparsed);
    if (!path.empty()) fileCSV_setLastImportedFile(path.c_str());
    const int status = gLastImported[0] ? importWithSettings() : kError;
    mdlDialog_closeDialog(db);
    ftm_runConformInitialise(nullptr);
    return status;
  });
}

QV_EXPORT void fileCSV_loadSettings(WCharCP unparsed) {
  settingsFileKeyin(unparsed, T::kLoadSettingsTitle, Pick::Open, [](WCharCP path) {
    const int status = fileCSV_readSettingsFile(path);
    // An open preview starts again on its file with the loaded settings, unguessed.
    if (MSDialogP db = status == 0 ? mdlDialog_find(FILEHOOKS_PreviewDialogId, nullptr) : nullptr) {
      mdlDialog_itemsSynch(db);
      mdlDialog_closeDialog(db);
      fileCSV_importCSV(&gSettings, gLastImported, false);
    }
    return status;
  });
}

QV_EXPORT void fileCSV_saveSettings(WCharCP unparsed) {
  settingsFileKeyin(unparsed, T::kSaveSettingsTitle, Pick::Save, fileCSV_writeSettingsFile);
}

}  // extern "C"
