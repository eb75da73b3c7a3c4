// reportKeyinsList: the report key-ins that build the design-file list from the user's choices
// (levels of the selected rows, chosen design files, the active model) and open the report's
// other dialogs, and watermark verification (see reportKeyins.h); and whether
// those key-ins are opening design files one after another (report_isOpeningDesignFiles), which
// keeps the frame's new-design-file handling from loading each file's branded tables.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Features/match/comSymbRules.h"
#include "MicroStation/Reports/reportDialog.h"
#include "MicroStation/Reports/reportDialogTexts.h"
#include "MicroStation/Reports/reportFileList.h"
#include "MicroStation/Reports/reportKeyins.h"
#include "MicroStation/Reports/reportModel.h"
#include "MicroStation/Reports/report.h"
#include "MicroStation/Reports/reportTexts.h"
#include "MicroStation/Watermark/watermarkRead.h"
#include "errorMsg/errorMsg.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialog/FileDialog.h"
#include "host/stringlist/StringList.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringDynamic.h"

using qv::kError;

namespace {

namespace T = reportTexts;

constexpr int kSqlQueriesDialog = 104;
constexpr int kOptionsDialog = 34;

auto& report() { return gSettings.dialog.report; }

// Set while the key-ins open design files in turn (report_isOpeningDesignFiles).
bool gOpeningDesignFiles = false;

// The flag raised for the life of the scope when asked; the state before is restored at its end.
class OpeningDesignFiles {
 public:
  explicit OpeningDesignFiles(bool raise) : before_(gOpeningDesignFiles) {
    if (raise) gOpeningDesignFiles = true;
  }
  ~OpeningDesignFiles() { gOpeningDesignFiles = before_; }
  OpeningDesignFiles(OpeningDesignFiles const&) = delete;
  OpeningDesignFiles& operator=(OpeningDesignFiles const&) = delete;

 private:
  bool before_;
};

std::u16string ignoredRefs() {
  return rt::fromLocale(gSettings.config.cReportIgnoredReffilesP ? gSettings.config.cReportIgnoredReffilesP : "");
}

// Cuts a level list at its last ',' so that its 8-bit form fits size bytes with the terminator.
std::u16string fitted(std::u16string text, size_t size) {
  while (!text.empty() && rt::toLocale(text).size() >= size) {
    const size_t cut = text.rfind(u',');
    text.resize(cut == std::u16string::npos ? 0 : cut);
  }
  return text;
}

}  // namespace

extern "C" {

// Replaces the report's list with the active model when the dialog is open. 0; 32768 without
// the dialog or a model, or when the model could not be listed.
QV_EXPORT int reportKeyins_replaceWithModel(DgnModelRefP model) {
  DialogItem* item = nullptr;
  StringListP list = nullptr;
  if (!model || reportDialog_getItems(nullptr, &item, &list) != 0) return kError;
  return rt::guarded<int>(kError, [&] {
    WChar file[1024] = u"", name[QVDGNFILE_NAME_SIZE] = u"";
    mdlDgnFile_getFileName(mdlModelRef_getDgnFile(model), file, 1024);
    mdlModelRef_getModelName(model, name, QVDGNFILE_NAME_SIZE);
    if (!file[0]) return kError;
    if (const int members = mdlStringList_size(list)) mdlStringList_deleteMember(list, 0, members);
    const std::u16string levels = rt::fromUtf8(gSettings.dialog.conform.cLevelDescrA);
    const std::u16string ignored = ignoredRefs();
    WCharP missing = nullptr;
    const int status = reportFile_insertDgnFileByDgnAndModel(
        list, file, name[0] ? name : nullptr, levels.c_str(), gSettings.config.bReportAutogetrefs != 0,
        gSettings.config.iReportRefsNestlevel, nullptr, nullptr, 1, nullptr, nullptr, ignored.c_str(), &missing);
    if (missing && *missing) reportFile_showMissingRefs(std::u16string(missing));
    qvStringDynamic_free(&missing);
    reportFile_fixStringListRows(list);
    reportKeyins::listChanged(item);
    return status == 0 ? 0 : kError;
  });
}

QV_EXPORT void cmd_quorvex_report_file_addactivemodel(WCharCP) {
  // No model: nothing to list.
  if (report().biLockActiveFile) (void)reportKeyins_replaceWithModel(mdlModelRef_getActive());
}

// Lets the user choose the levels of every selected row in turn, in the row's own file and
// model; the first row the user leaves unchanged (Cancel) ends the walk.
QV_EXPORT void cmd_quorvex_report_edit_setlevels(WCharCP) {
  rt::guarded([&] {
    DialogItem* item = nullptr;
    StringListP list = nullptr;
    if (reportDialog_getItems(nullptr, &item, &list) != 0) return 0;
    ReportKeyinLink const* link = reportKeyins_link();
    const std::vector<int> rows = reportKeyins::selectedRows(item);
    if (reportFile_rowCount(list) == 0 || rows.empty()) {
      errorMsg_logInfo(T::kNoDesignFilesSelected);
      return 0;
    }
    if (!link || !link->pickLevels) return 0;
    {
      // The rows' files are opened only to pick their levels; the active file is opened again
      // at the end while the flag still stands.
      OpeningDesignFiles opening(true);
      ReportListWork work(true);
      for (int row : rows) {
        WCharCP name = reportFile_rowName(list, row);
        WChar file[QVDGNFILE_FILE_SIZE] = u"", model[QVDGNFILE_NAME_SIZE] = u"";
        if (!name || qvDgnFile_parseDisplayName(name, file, model, nullptr) != 0 || !file[0] ||
            qvDgnFile_openDesignAndModel(file, model[0] ? model : nullptr) != 0)
          break;
        WCharCP current = reportFile_rowLevels(list, row);
        const std::u16string start = current ? current : u"";
        WCharP levels = static_cast<WCharP>(dlmSystem_mdlMalloc((start.size() + 1) * sizeof(WChar)));
        if (!levels) break;
        std::memcpy(levels, start.c_str(), (start.size() + 1) * sizeof(WChar));
        const bool picked = link->pickLevels(&levels, mdlModelRef_getActive()) == 0 && levels;
        std::u16string chosen = picked ? levels : u"";
        dlmSystem_mdlFree(levels);
        if (!picked) break;
        chosen.resize(std::max<size_t>(chosen.size(), 767) + 1);
        comSymb_levelStringClipToSize(chosen.data(), mdlModelRef_getActive(), 767, false, true, false);
        chosen = chosen.c_str();
        auto& description = gSettings.dialog.conform.cLevelDescrA;
        const std::string narrow = rt::toLocale(fitted(chosen, sizeof description));
        std::memcpy(description, narrow.c_str(), narrow.size() + 1);
        if (mdlStringList_setMember(list, 2 * row + 1, chosen.c_str(), nullptr) != 0) break;
      }
    }
    reportKeyins::listChanged(item);
    return 0;
  });
}

// The design files the user chooses become the list (their models by the add-models mode).
QV_EXPORT void cmd_quorvex_report_file_selectdgns(WCharCP) {
  rt::guarded([&] {
    DialogItem* item = nullptr;
    StringListP list = nullptr;
    if (reportDialog_getItems(nullptr, &item, &list) != 0) return 0;
    report().biLockActiveFile = 0;
    std::u16string folder = ReportListWork::activeFile();
    const size_t slash = folder.find_last_of(u"/\\");
    folder = slash == std::u16string::npos ? u"" : folder.substr(0, slash);
    int action = FILELIST_ACTION_CANCEL;
    StringListP chosen = mdlFileList_edit(&action, folder.c_str(), T::kSelectDgnsFilter, T::kSelectDgnsTitle,
                                          T::kSelectDgnsListTitle, 0);
    if (chosen && action == FILELIST_ACTION_OK) {
      if (const int members = mdlStringList_size(list)) mdlStringList_deleteMember(list, 0, members);
      const std::u16string ignored = ignoredRefs();
      ReportKeyinLink const* link = reportKeyins_link();
      WCharP missing = nullptr;
      {
        // Listing more than two files, or with the branding override on, loads no file's branded
        // tables on the way.
        OpeningDesignFiles opening(mdlStringList_size(chosen) > 2 ||
                                   (gSettings.config.bBrandingOverride && report().biBrandingOverride));
        ReportListWork work(false);
        for (int i = 0; i < mdlStringList_size(chosen); ++i) {
          WCharCP path = nullptr;
          if (mdlStringList_getMember(&path, nullptr, chosen, i) != 0 || !path || !*path) continue;
          // Each file's levels: the Conform level description by its level mode for the active
          // model (the description itself when that cannot be built), the summary shown again.
          WChar levels[1024] = u"";
          if (!link || !link->levelsByMode || link->levelsByMode(levels, 1024, mdlModelRef_getActive()) != 0) {
            const std::u16string description = rt::fromUtf8(gSettings.dialog.conform.cLevelDescrA).substr(0, 1023);
            levels[description.copy(levels, 1023)] = 0;
          }
          if (link && link->refreshLevelSummary) link->refreshLevelSummary();
          if (reportFile_insertDgnFile(list, path, nullptr, levels, report().iAddAllModels,
                                       gSettings.config.bReportAutogetrefs != 0, nullptr, ignored.c_str(),
                                       &missing) != 0)
            errorMsg_logInfoV(reportTexts::kDropNotAdded, path);
        }
      }
      if (missing && *missing) reportFile_showMissingRefs(std::u16string(missing));
      qvStringDynamic_free(&missing);
      reportFile_fixStringListRows(list);
    }
    if (chosen) mdlStringList_destroy(chosen);
    reportKeyins::listChanged(item);
    return 0;
  });
}

// The SQL queries dialog to the front, or opened.
QV_EXPORT void cmd_quorvex_report_file_sqlqueries(WCharCP) {
  if (MSDialogP db = mdlDialog_find(kSqlQueriesDialog, nullptr)) mdlWindow_toFront(db);
  else mdlDialog_open(nullptr, kSqlQueriesDialog);
}

// The report options dialog, with its scan options refreshed.
QV_EXPORT void cmd_quorvex_report_edit_options(WCharCP) {
  MSDialogP db = mdlDialog_find(kOptionsDialog, nullptr);
  if (!db) db = mdlDialog_open(nullptr, kOptionsDialog);
  ReportKeyinLink const* link = reportKeyins_link();
  if (db && link && link->updateScanOptions) link->updateScanOptions(db);
}

QV_EXPORT void cmd_quorvex_tools_verifywatermark(WCharCP) { watermarkRead_verifyWatermark(); }

QV_EXPORT bool report_isOpeningDesignFiles(void) { return gOpeningDesignFiles; }

}  // extern "C"
