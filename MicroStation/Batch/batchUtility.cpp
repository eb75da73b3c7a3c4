/*
 * Checks, confirms and runs the batch action that the report dialog's settings describe, and fills
 * the path and table fields behind its browse buttons. A run finds the active page, builds a
 * confirmation with batch_checkCommand, asks the user, and then either imports bilingual text
 * directly or creates the report tables and hands batch_process a request whose callback is
 * commandModel. The two feature records are shared state: the search check rewrites them in place
 * and the run then reads them through the context, so the check has to come first. A preview
 * request is a flag that the next run consumes.
 */
#include "MicroStation/Batch/batchUtility.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <utility>

#include "MicroStation/Batch/batch.h"
#include "MicroStation/Batch/batchBilingual.h"
#include "MicroStation/Batch/batchFormat.h"
#include "MicroStation/Batch/batchTexts.h"
#include "MicroStation/Batch/substList.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/userProfile.h"
#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/Features/tree/featureDefaults.h"
#include "MicroStation/Features/descriptions/featureDesc.h"
#include "MicroStation/Batch/commandFunc.h"
#include "MicroStation/Reports/reportDialog.h"
#include "MicroStation/Reports/reportFileList.h"
#include "MicroStation/Reports/reportsTable.h"
#include "MicroStation/Server/disciplines.h"
#include "errorMsg/errorMsg.h"
#include "host/dgn/mdlUndo.h"
#include "host/dialog/FileDialog.h"
#include "host/text/HostAlloc.h"
#include "host/dialog/MessageBox.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_number.h"
#include "qvDialog/qvDialog.h"
#include "qvFile/qvFile.h"
#include "qvStatus/qvStatus.h"

namespace {

namespace T = utilityTexts;
using batchFormat::format;

// The accessors below hand out the addresses of these two records, so what a caller writes there
// is what checkSearch prepares and the run reads. They last as long as the module, and no copy is
// taken for a run.
QVLIB_SYMBOLOGYFEATURE gSearch{}, gReplace{};

// Gives a reference into the global settings rather than a copy: the browse code writes chosen
// names through it, and the checks and the run see them at once.
auto& commands() { return gSettings.dialog.batchProcess.commands; }

// The next process key-in previews the search and replace (the Preview button asked for it).
bool gPreviewRequested = false;

// The Preview toggle as the run needs it, put back when the run ends.
struct PreviewForRun {
  // Holds the toggle's value from construction, so that the destructor can restore it whether the
  // run was a preview or not.
  unsigned char before;
  explicit PreviewForRun(bool preview) : before(gSettings.dialog.batchProcess.biPreview) {
    // The toggle is only ever raised here. A plain run keeps the user's own setting, so with the
    // toggle already at 1 it still runs with 1.
    if (preview) gSettings.dialog.batchProcess.biPreview = 1;
  }
  // Runs on each return of the process command after construction, including a refused check and a
  // cancelled confirmation. Copying is deleted because a second object would write the toggle back
  // a second time.
  ~PreviewForRun() { gSettings.dialog.batchProcess.biPreview = before; }
  PreviewForRun(PreviewForRun const&) = delete;
  PreviewForRun& operator=(PreviewForRun const&) = delete;
};

// Any action besides 1 and 2 is described as text. That includes replace action 7, whose export
// confirmation does not use the replace description.
WCharCP searchDescription(int action) {
  if (action == 1) return T::kSearchCells;
  return action == 2 ? T::kSearchBilingual : T::kSearchText;
}

// The buffer starts zeroed, so the returned string is empty if the description call writes
// nothing.
std::u16string symbologyOf(QVLIB_SYMBOLOGYFEATURE const& record) {
  WChar text[FEATURETEXT_SHORT_SIZE] = {};
  featureText_getSymbologyDescription(text, &record, false, false);
  return text;
}

// "[Project]Module.Macro Arguments" with project, module and arguments optional.
bool validMacro(std::u16string const& value) {
  // Index i marks where the macro name starts. In "[MyProject]MyModule.MyMacro 1 2" the bracket
  // closes at 10, so i becomes 11, the first blank is at 27, and the name is the 16 characters
  // between them. Without a leading bracket i stays 0.
  size_t i = 0;
  if (i < value.size() && value[i] == u'[') {
    const size_t close = value.find(u']');
    // Refuses a bracket that is never closed, and "[]", where the closing bracket at position 1
    // leaves the project name empty.
    if (close == std::u16string::npos || close == 1) return false;
    i = close + 1;
  }
  // Arguments start at the first blank or tab and are not checked. Without one the name runs to
  // the end of the value.
  const size_t end = value.find_first_of(u" \t", i);
  const std::u16string name = value.substr(i, end == std::u16string::npos ? std::u16string::npos : end - i);
  // Emptiness has to be tested first, because front and back need at least one character. A dot at
  // either end would mean an empty module or macro name.
  if (name.empty() || name.front() == u'.' || name.back() == u'.') return false;
  int dots = 0;
  for (const char16_t ch : name) {
    if (ch == u'.') {
      // One dot separates module from macro; a second one refuses the name, as in "Module..Macro".
      if (++dots > 1) return false;
    } else if (!(ch < 128 && (std::isalnum(static_cast<int>(ch)) || ch == u'_'))) {
      // The limit of 128 is tested before isalnum, which is defined only for unsigned char values
      // and EOF. It also keeps letters outside ASCII out of the name, whatever the locale says.
      return false;
    }
  }
  return true;
}

// The utility page: the action's check and confirmation.
int checkUtility(std::u16string* out) {
  const auto& c = commands();
  const int action = c.iCommandType;
  // The messages and confirmations below are looked up in kActions by this number, so the range
  // has to be settled before either lookup.
  if (action < 0 || action > 8) return qv::kError;
  const std::u16string value = rt::fromUtf8(c.cCommandFileA);
  // Actions 1, 3 and 5 reach the default case and keep this value: they need nothing typed in the
  // field.
  bool ok = true;
  switch (action) {
    // The scale must parse as a number and be above zero: "2.5" passes, while "0", "-1" and
    // "scale" are refused.
    case 0: {
      double scale = 0;
      ok = rt::parseDouble(c.cCommandFileA, scale) && scale > 0;
      break;
    }
    case 2:
    case 4:
    case 6: ok = !value.empty(); break;
    // The key-in file must already exist when the action is checked; a typed name alone is not
    // enough.
    case 7: ok = !value.empty() && qvFile_exists(value.c_str()); break;
    case 8: ok = validMacro(value); break;
    default: break;
  }
  if (!ok) {
    errorMsg_logMessage(T::kActions[action].refused, DIALOGID_MsgBox, MessageBoxIconType_Information, true);
    return qv::kError;
  }
  // Branding is the one utility action whose confirmation takes two values: the database or
  // discipline of the login, then the feature tables. A database login also has its own wording.
  if (action == 4) {
    const auto& login = gSettings.login;
    const bool database = login.Type == LOGINTYPE_Database;
    *out = format(database ? T::kBrandDatabase : T::kActions[4].confirmation,
                  rt::fromUtf8(database ? login.cDatabaseNameA : login.Discipline), value);
  } else {
    *out = format(T::kActions[action].confirmation, value);
  }
  return 0;
}

// A side's record takes the feature type of its action; matching all elements it holds no
// symbology, and the dialog's symbology (match 3) gets the type's element types.
void prepareRecord(QVLIB_SYMBOLOGYFEATURE& record, int action, int match) {
  // Only action 1 works on cells; text, bilingual text and the export all use the text feature
  // type.
  const int type = action == 1 ? FEATURE_TYPE_Cell : FEATURE_TYPE_Text;
  // Clearing comes before the type is set, since it would wipe the type as well. With match 1 the
  // record keeps both its symbology and its element type mask, and only the feature type changes.
  if (match == 0) record = {};
  record.options.featureType = type;
  if (match == 0 || match == 3)
    featureDefaults_setElmTypeMask(&record.options, type, gSettings.config.bCheckShapesaslinear != 0);
}

// The search-and-replace page: what is searched, what replaces it, and its checks.
int checkSearch(std::u16string* out) {
  const auto& c = commands();
  // Both records are prepared before any check can refuse, because the symbology descriptions
  // below read them. A refused check has therefore already changed the records.
  prepareRecord(gSearch, c.iSearchForAction, c.iSearchForMatch);
  prepareRecord(gReplace, c.iReplaceWithAction, c.iReplaceWithMatch);
  const std::u16string search = searchDescription(c.iSearchForAction);
  const std::u16string searchMatch =
      c.iSearchForMatch ? format(T::kMatchingThis, symbologyOf(gSearch)) : std::u16string(T::kMatchingAll);
  const std::u16string replace = searchDescription(c.iReplaceWithAction);
  const std::u16string replaceMatch = c.iReplaceWithMatch
                                          ? format(T::kReplaceMatching, T::kWithThisSymbology, symbologyOf(gReplace))
                                          : std::u16string(T::kSameSymbology);
  const std::u16string substitution = c.iSubstitutions ? T::kSubstitutionsOn : T::kSubstitutionsOff;
  auto refuse = [](WCharCP text) {
    errorMsg_logMessage(text, DIALOGID_MsgBox, MessageBoxIconType_Information, true);
    return qv::kError;
  };
  // An import takes everything from its input file, so the replace side and the substitutions are
  // not checked. This test has to precede the nothing-to-do test, which could otherwise refuse an
  // import.
  if (c.iSearchForAction == 6) {
    if (!c.cInputFileA[0]) return refuse(T::kNoInputFile);
    *out = format(T::kImport, rt::fromUtf8(c.cInputFileA), T::kContinue);
    return 0;
  }
  // Replacing with text in the same symbology and without substitutions changes nothing, so there
  // is no point in asking for confirmation.
  if (c.iReplaceWithAction == 0 && c.iReplaceWithMatch == 0 && !c.iSubstitutions) return refuse(T::kNothingToDo);
  // Substitutions that are switched on need at least one row in the list. An export (action 7) is
  // exempt.
  if (c.iSubstitutions && c.iReplaceWithAction != 7 && mdlListModel_getRowCount(substList_get()) == 0)
    return refuse(T::kNoSubstitutions);
  // The search description goes in twice, since the export wording names it both as what is
  // searched for and as what is written out.
  if (c.iReplaceWithAction == 7)
    *out = format(T::kExport, search, searchMatch, search, rt::fromUtf8(c.cOutputFileA), T::kContinue);
  else
    *out = format(T::kReplace, search, searchMatch, replace, replaceMatch, substitution, T::kContinue);
  return 0;
}

// A configuration path variable as text (empty when it is not set).
std::u16string configText(const char* value) { return value ? rt::fromLocale(value) : std::u16string(); }

// Called by batch_process for a model, with the context pointer from the request. One context
// serves the whole run, so the three design fields are overwritten from the current report record
// before the model is processed.
int commandModel(DgnModelRefP model, ReportFileRecord* record, void* context) {
  auto* c = static_cast<CommandFuncContext*>(context);
  c->designName = record->rowName;
  c->designPath = record->masterFile;
  c->designLevels = record->rowLevels;
  return commandFunc_processModelsFunc(model, c);
}

}  // namespace

extern "C" {

QV_EXPORT QVLIB_SYMBOLOGYFEATURE* batch_searchRecord(void) { return &gSearch; }
QV_EXPORT QVLIB_SYMBOLOGYFEATURE* batch_replaceRecord(void) { return &gReplace; }

// The tab item's value is a page index, which has to be translated into the page's id to compare
// with constants such as kSearchPage. If the dialog, the tab item, a long value or the page itself
// cannot be had, the stored page id answers instead.
QV_EXPORT int batch_activePage(void) {
  const int stored = gSettings.dialog.batchProcess.iLastTabPage;
  MSDialogP db = mdlDialog_find(REPORTDIALOG_Id, nullptr);
  DialogItem* pages = db ? mdlDialog_itemGetByTypeAndId(db, RTYPE_TabPageList, T::kPagesItem, 0) : nullptr;
  if (!pages) return stored;
  ValueDescr value{};
  if (mdlDialog_rItemValueGet(pages->rawItemP, &value) != 0 || value.formatType != VALUEFORMAT_Long) return stored;
  RawItemHdr* page = mdlDialog_tabPageListGetPageByIndex(pages->rawItemP, int(value.value.sLong));
  return page ? page->id : stored;
}

QV_EXPORT int batch_checkCommand(int page, WCharP out, size_t size) {
  // A size of zero has to be refused here, because size - 1 below would wrap around to a huge
  // count.
  if (!out || size == 0) return qv::kError;
  return rt::guarded<int>(qv::kError, [&] {
    std::u16string text;
    // Every page id other than the search page is checked as the utility page.
    const int status = page == T::kSearchPage ? checkSearch(&text) : checkUtility(&text);
    if (status != 0) return status;
    // A text that is too long is cut to leave room for the terminator: with 4096 characters of
    // room, at most 4095 are copied.
    const size_t n = std::min(text.size(), size - 1);
    text.copy(out, n);
    out[n] = 0;
    return 0;
  });
}

QV_EXPORT void batch_requestPreview(bool preview) { gPreviewRequested = preview; }

QV_EXPORT int batch_process_command(void) {
  // The request is taken and cleared before anything can refuse the run, so a refused preview does
  // not turn the next key-in into a preview.
  const bool preview = std::exchange(gPreviewRequested, false);
  return rt::guarded<int>(qv::kError, [&] {
    if (!(gSettings.currentUser.ulPrivileges & USERPRIV_Reporting)) {
      errorMsg_noPrivilege(batchTexts::kPrivilegeCreateReports);
      return qv::kError;
    }
    MSDialogP dialog = nullptr;
    StringListP list = nullptr;
    if (const int status = reportDialog_getItems(&dialog, nullptr, &list)) return status;
    auto& c = commands();
    // The page is read once and kept, so the check, the confirmation and the run all work on the
    // same page even if the tab changes in between.
    const bool searchPage = batch_activePage() == T::kSearchPage;
    // Only the search and replace has a preview: the other actions change the designs anyway.
    if (preview && (!searchPage || c.iSearchForAction == 6)) return qv::kError;
    const PreviewForRun previewToggle(preview);
    WChar confirmation[4096] = {};
    if (batch_checkCommand(searchPage ? T::kSearchPage : T::kUtilityPage, confirmation, std::size(confirmation)))
      return qv::kError;
    const int answer =
        errorMsg_logMessage(confirmation, DIALOGID_MsgBoxOKCancel, MessageBoxIconType_Question, true);
    // Returning before the undo group is opened means that a cancelled run leaves no group to
    // close.
    if (answer != ACTIONBUTTON_OK) return answer;
    mdlUndo_startGroup();
    int result = qv::kError;
    auto& r = gSettings.dialog.report;
    // The import takes its own path: it creates no report tables and does not use the list of
    // designs. It returns early, so it has to close the undo group itself.
    if (searchPage && c.iSearchForAction == 6) {
      ScanStats stats{};
      const std::u16string database = rt::fromUtf8(r.cDatabaseNameA);
      const std::u16string dsnFolders = configText(gSettings.config.cFiledsnDirP);
      const std::u16string reportDsnFolders = configText(gSettings.config.cReportFiledsnDirP);
      result = batchBilingual_importFile(rt::fromUtf8(c.cInputFileA).c_str(), database.c_str(), dsnFolders.c_str(),
                                         reportDsnFolders.c_str(), &stats);
      scan_showStats(&stats, true);
      mdlUndo_endGroup();
      return result;
    }
    WChar name[256] = {};
    const std::u16string typed = rt::fromUtf8(r.cReportNameA);
    // The buffer is zeroed and at most 255 characters are copied, so the last one stays as
    // terminator.
    typed.copy(name, std::min<size_t>(typed.size(), 255));
    const std::u16string database = rt::fromUtf8(r.cDatabaseNameA);
    if (batch_processPrepare(name, database.c_str()) == ACTIONBUTTON_OK) {
      // Passed empty to the table creation and used again for the information table after the run,
      // so both calls work with the same date text.
      WChar date[64] = {};
      const int kinds = searchPage ? REPORT_KIND_SearchReplace | REPORT_KIND_MatchList | REPORT_KIND_MatchSummary : 0;
      if (batch_createReportTables(name, date, kinds, true) == 0) {
        ScanStats stats{};
        // The context and the request hold bare pointers into the strings declared around them.
        // Those strings must stay in scope and unchanged until batch_process returns, so do not
        // replace them with temporaries.
        CommandFuncContext context{};
        context.reportDatabase = database.c_str();
        const std::u16string reportDsnFolders = configText(gSettings.config.cReportFiledsnDirP);
        context.fileDsnList = reportDsnFolders.c_str();
        // Exactly one of these two flags is set, depending on the page.
        context.runUtility = !searchPage;
        context.runSearch = searchPage;
        context.processModel = true;
        context.searchFor = &gSearch;
        context.replaceWith = &gReplace;
        // A null list is how the run learns that substitutions are off, even if the list still has
        // rows.
        context.substitutions = c.iSubstitutions ? substList_get() : nullptr;
        context.stats = &stats;
        const std::u16string userReportName = rt::fromUtf8(r.cUserReportNameA);
        const std::u16string plotShapes = gSettings.config.cBordersheetsPlotShapeP
                                              ? rt::fromUtf8(gSettings.config.cBordersheetsPlotShapeP)
                                              : u"";
        const bool exporting = searchPage && c.iReplaceWithAction == 7;
        const std::u16string output = rt::fromUtf8(c.cOutputFileA);
        BatchRequest request{};
        request.reportName = name;
        request.userReportName = userReportName.c_str();
        request.designFileList = list;
        request.plotShapeList = plotShapes.c_str();
        request.perModelFunction = commandModel;
        request.context = &context;
        request.searchPage = searchPage;
        request.utilityPage = !searchPage;
        request.processReferences = c.iProcessReferenceFiles != 0;
        // An output file is named only for an export; a name left in the field from before is
        // ignored in other runs.
        request.outputFile = exporting ? output.c_str() : nullptr;
        BatchTotals totals{};
        result = batch_process(&request, &totals, &stats);
        batch_cleanup();
        scan_showStats(&stats, searchPage);
        // The template is opened with the output only after an export that returned 0.
        if (exporting && result == 0 && gSettings.config.cBilingualTextTemplateFileA[0])
          commandFunc_openXLSFileFromSeed(output.c_str(), rt::fromUtf8(gSettings.config.cBilingualTextTemplateFileA).c_str());
        const std::u16string user = rt::fromLocale(gSettings.currentUser.cLoginNameA);
        // With database storage the counts go to the information table (file storage answers 32768).
        const int info =
            report_updateInfoTable(name, userReportName.c_str(), date, user.c_str(), totals.errors, totals.passed);
        // A run that already failed keeps its own status. The information table's status replaces
        // it only when the run returned 0 and the storage type is 0.
        if (info != 0 && r.iType == 0 && result == 0) result = info;
      }
    }
    // Also reached when the preparation or the table creation did not succeed; result is then
    // still the error it started with.
    mdlUndo_endGroup();
    return result;
  });
}

// The run tells the user what failed; a key-in has no one to hand the status to.
QV_EXPORT void cmd_quorvex_batch_process(WCharCP) { (void)batch_process_command(); }

QV_EXPORT int batch_browseFile(void) {
  return rt::guarded<int>(qv::kError, [&] {
    auto& c = commands();
    const bool searchPage = batch_activePage() == T::kSearchPage;
    WChar chosen[MAXFILELENGTH] = {};
    // Takes the size as a parameter because a char pointer no longer knows its array's length.
    // snprintf cuts a longer value and still terminates it.
    auto store = [](char* field, size_t size, std::u16string const& value) {
      std::snprintf(field, size, "%s", rt::toUtf8(value).c_str());
    };
    // Stays an error when no branch below applies, for example for utility action 6, which has no
    // file to pick.
    int status = qv::kError;
    if (searchPage) {
      struct Pick {
        WCharCP title;
        char* field;
        size_t size;
        int mode;
      };
      // Search action 3 picks a command file and 6 an import file, both existing files to open.
      // Any other action picks the export file, with the save dialog.
      const Pick pick = c.iSearchForAction == 3   ? Pick{T::kSelectCommandFile, c.cCommandFileA, sizeof c.cCommandFileA, FILEOPEN_MODE_Open}
                        : c.iSearchForAction == 6 ? Pick{T::kSelectImportFile, c.cInputFileA, sizeof c.cInputFileA, FILEOPEN_MODE_Open}
                                                  : Pick{T::kSelectExportFile, c.cOutputFileA, sizeof c.cOutputFileA, FILEOPEN_MODE_Save};
      status = dialog_browseForTextOrCSVFile(chosen, pick.title, 0, pick.mode);
      if (status == 0) store(pick.field, pick.size, chosen);
    } else if (batch_activePage() == T::kConformPage) {
      // The output folder of the Conform page.
      const std::u16string start = rt::fromUtf8(c.cOutputDirA);
      status = qvDialog_requestSingleDir(chosen, start.c_str(), T::kSelectOutputFolder, 0);
      if (status == 0) store(c.cOutputDirA, sizeof c.cOutputDirA, chosen);
    } else if (c.iCommandType == 4) {
      // The picker starts from the tables typed so far and lists those of the login's database,
      // or of its discipline (the lister finds the discipline's dictionary folder from the
      // disciplines folder and the name); the choice is cut at the last whole name.
      const auto& login = gSettings.login;
      const bool database = login.Type == LOGINTYPE_Database;
      const std::u16string discipline = rt::fromUtf8(login.Discipline);
      const std::u16string source = database ? rt::fromUtf8(login.cDatabaseNameA) : std::u16string(disciplines_getFolder());
      const std::u16string current = rt::fromUtf8(c.cCommandFileA);
      // The picker gets the address of this pointer and can put another buffer in its place. The
      // memory therefore comes from the host's allocator and is released with the matching free,
      // not with delete. The extra character is for the terminator, which the copy below includes.
      WCharP tables = static_cast<WCharP>(dlmSystem_mdlMalloc((current.size() + 1) * sizeof(WChar)));
      if (!tables) return qv::kError;
      std::copy(current.c_str(), current.c_str() + current.size() + 1, tables);
      status = dialog_browseForFeatureTables(&tables, source.empty() ? nullptr : source.c_str(), database ? 0 : 1,
                                             nullptr, discipline.c_str());
      if (status == 0 && tables) {
        std::u16string list = tables;
        // With 300 characters and the last comma up to position 255 at 250, the first 250 are kept
        // and the cut name is dropped whole. A single name without a comma is cut at 255.
        if (list.size() > 255) {
          const size_t comma = list.rfind(u',', 255);
          list.resize(comma == std::u16string::npos ? 255 : comma);
        }
        store(c.cCommandFileA, sizeof c.cCommandFileA, list);
      }
      // Frees whatever the pointer holds after the call, on success and on cancel alike.
      if (tables) dlmSystem_mdlFree(tables);
    } else if (c.iCommandType == 7) {
      status = dialog_browseForAnyFile(chosen, T::kSelectCommandFile, T::kCommandFileFilter, T::kCommandFileDefault, 0,
                                       FILEOPEN_MODE_Open);
      if (status == 0) store(c.cCommandFileA, sizeof c.cCommandFileA, chosen);
    }
    // The fields show what was chosen.
    if (MSDialogP db = mdlDialog_find(REPORTDIALOG_Id, nullptr)) mdlDialog_itemsSynch(db);
    // Runs after a cancelled pick too, since the status is only returned afterwards.
    reportDialog_update();
    return status;
  });
}

// Cancelled: nothing chosen.
QV_EXPORT void cmd_quorvex_batch_browsefile(WCharCP) { (void)batch_browseFile(); }

}  // extern "C"
