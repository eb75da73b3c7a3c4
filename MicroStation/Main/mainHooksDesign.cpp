// mainHooksDesign: what an opened design file brings beyond the frame's own state: the product's
// ribbon library check (mainHooks_checkRibbonLibrary, called by mainHooks_newDesignFile) and the
// branded tables (mainHooks_applyBrandedTables, called by the design-file routine).
//
// The ribbon needs "Quorvex.dgnlib" among the host's design libraries, which the host takes from
// MS_GUIDGNLIBLIST at start-up. When it is missing and the library exists in the server folder,
// the user may have the variable rewritten in the user configuration file (atomically, by the
// host's configuration-file rewrite; the host must be restarted to load it) or open that file;
// when the library is missing from the server folder too, the user is told where it belongs.
// Either box can be switched off ("Do not show me again.", iConnectDGNLIBPrompt).
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "MicroStation/FTE/fteDialog.h"
#include "MicroStation/File/ftm.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Manager/ftmManager.h"
#include "MicroStation/File/featureTableLoad.h"
#include "MicroStation/Server/disciplines.h"
#include "MicroStation/Main/mainHooks.h"
#include "MicroStation/Main/mainUtility.h"
#include "MicroStation/Reports/report.h"
#include "MicroStation/Users/usersLogin.h"
#include "MicroStation/Common/userProfile.h"
#include "errorMsg/errorMsg.h"
#include "qvDB/qvDB.h"
#include "qvString/qvStringDynamic.h"
#include "MicroStation/Main/mainInternal.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Main/mainTexts.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dialog/MessageBox.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "qvConfig/qvConfig.h"
#include "host/dgn/mdlModelRef.h"
#include "platform/rt_string.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "qvFile/qvFile.h"

namespace {

constexpr unsigned kCmdRunProgram = 0x03060000;
constexpr int kChoiceBoxId = -1304, kPromptBoxId = -1302;
enum RibbonChoice { kIgnore = 0, kAddToUserCfg = 1, kReviewUserCfg = 2 };

std::u16string joinParagraphs(std::initializer_list<std::u16string> parts) {
  std::u16string text;
  for (auto const& p : parts) text += (text.empty() ? u"" : u"\n\n") + p;
  return text;
}

void offerRewrite(std::u16string const& userValue) {
  int choice = kIgnore, dontShow = gSettings.dialog.prompts.disabled.iConnectDGNLIBPrompt;
  const std::u16string text =
      joinParagraphs({mainTexts::kRibbonNotDefined, mainTexts::kRibbonWithout, mainTexts::kRibbonAskRewrite});
  const int answer = qvDialogMsgBox_radioOKCancel(&choice, &dontShow, mainTexts::kRibbonTitle, text.c_str(),
                                                  mainTexts::kRibbonIgnore, mainTexts::kRibbonAdd,
                                                  mainTexts::kRibbonReview, nullptr, mainTexts::kRibbonDontShow,
                                                  kChoiceBoxId);
  gSettings.dialog.prompts.disabled.iConnectDGNLIBPrompt = dontShow ? 1 : 0;
  if (answer != ACTIONBUTTON_OK) return;
  WString userCfg;
  if (mdlSystem_getCfgVar(&userCfg, u"_USTN_USERCFG") != 0 || !*userCfg.c_str()) return;
  if (choice == kAddToUserCfg) {
    const std::u16string value = userValue + u";" + mainTexts::kRibbonLibraryPath;
    qvConfig_rewriteCfgVarFile(userCfg.c_str(), u"MS_GUIDGNLIBLIST", value.c_str());
  } else if (choice == kReviewUserCfg) {
    mainInternal::queueWithArgument(kCmdRunProgram, mainInternal::inQuotes(userCfg.c_str()));
  }
}

// Whether any of the host's design libraries (with or without levels) is the ribbon library.
bool ribbonLibraryLoaded() {
  auto same = [](DgnModelRefP, WCharCP file, void*) -> int {
    if (!file) return 0;
    std::u16string name = file;
    const size_t slash = name.find_last_of(u"\\/");
    if (slash != std::u16string::npos) name.erase(0, slash + 1);
    return rt_wcsicmp(name.c_str(), mainTexts::kRibbonLibrary) == 0 ? 1 : 0;
  };
  return mdlDgnLib_iterate(same, 0, nullptr) == 1;
}

void reportMissing(WCharCP expanded) {
  WChar provided[2048] = {};
  rt_snwprintf(provided, 2048, mainTexts::kRibbonProvided, mainTexts::kRibbonLibraryPath, expanded);
  const std::u16string text = joinParagraphs(
      {mainTexts::kRibbonNotDefined, provided, mainTexts::kRibbonWithout, mainTexts::kRibbonCheckInstall});
  int dontShow = gSettings.dialog.prompts.disabled.iConnectDGNLIBPrompt;
  qvDialogMsgBox_promptOKCancel(&dontShow, mainTexts::kRibbonTitle, text.c_str(), mainTexts::kRibbonDontShow,
                                nullptr, nullptr, kPromptBoxId);
  gSettings.dialog.prompts.disabled.iConnectDGNLIBPrompt = dontShow ? 1 : 0;
}

}  // namespace

extern "C" QV_EXPORT void mainHooks_checkRibbonLibrary(void) {
  rt::guarded([] {
    if (gSettings.dialog.report.bGenerating || gSettings.dialog.prompts.disabled.iConnectDGNLIBPrompt) return;
    if (ribbonLibraryLoaded()) return;
    WString userValue;
    if (mdlSystem_getUnexpandedCfgVar(&userValue, u"MS_GUIDGNLIBLIST") != 0) return;
    WChar expanded[MAXFILELENGTH] = {};
    if (qvConfig_expandN(expanded, mainTexts::kRibbonLibraryPath, MAXFILELENGTH - 1) != 0) return;
    if (qvFile_exists(expanded))
      offerRewrite(userValue.c_str());
    else
      reportMissing(expanded);
  });
}

// --- branded tables ----------------------------------------------------------------------------------
//
// An opened design file brings the tables it is branded with (ftm_checkFeatureTable). Without
// branding, a report run falls back to the report job's tables, a job that names tables makes
// its standard, login and tables current, and a batch run says which tables stay in use.

namespace {

constexpr int kDialogReportOptions = 32;

bool graphicsMode() { return gSettings.runtime.bGraphicsActive != 0; }

// The names of the loaded tables as a ","-list.
std::u16string loadedTableNames() {
  std::u16string names;
  for (QVLIB_LINKEDLISTNODE* node = main_getLoadedTables() ? main_getLoadedTables()->next : nullptr; node;
       node = node->next)
    if (auto const* entry = static_cast<FeatureTableEntry const*>(node->data))
      names += (names.empty() ? u"" : u",") + rt::fromUtf8(entry->name);
  return names;
}

// Whether two ","-lists hold the same names (blanks around names and their order aside).
bool sameNames(std::u16string const& a, std::u16string const& b) {
  auto split = [](std::u16string const& text) {
    std::set<std::u16string> out;
    for (size_t start = 0; start <= text.size();) {
      size_t end = text.find(u',', start);
      if (end == std::u16string::npos) end = text.size();
      std::u16string name = text.substr(start, end - start);
      const size_t first = name.find_first_not_of(u' '), last = name.find_last_not_of(u' ');
      if (first != std::u16string::npos) out.insert(name.substr(first, last - first + 1));
      start = end + 1;
    }
    return out;
  };
  return split(a) == split(b);
}

void inBatch(WCharCP format, std::u16string const& a, std::u16string const& b = {}, std::u16string const& c = {}) {
  if (!graphicsMode()) errorMsg_logInfoV(format, a.c_str(), b.c_str(), c.c_str());
}

// Loads the job's tables into the loaded tree; the status of the import.
int importTables(std::u16string const& names) {
  QVLIB_SYMBOLOGYFEATURE* tree = main_getFeatureTree();
  QVLIB_LINKEDLISTNODE* tables = main_getLoadedTables();
  const std::u16string database = rt::fromUtf8(gSettings.login.cDatabaseNameA);
  const std::u16string discipline = rt::fromUtf8(gSettings.login.Discipline);
  const bool native = gSettings.login.Type == LOGINTYPE_Native;
  const int status = featureTable_importTableFromList(&tree, &tables, names.c_str(), native ? nullptr : database.c_str(),
                                                      native ? discipline.c_str() : nullptr, !native, false);
  if (tree != main_getFeatureTree()) main_setFeatureTree(tree);
  if (tables != main_getLoadedTables()) main_setLoadedTables(tables);
  return status;
}

// The report job's tables for a design without branding while a report runs.
void restoreJobTables(ReportJobTables const* job, std::u16string const& design) {
  const std::u16string names = job ? rt::fromUtf8(job->tables) : std::u16string();
  if (names.empty()) {
    errorMsg_logInfoV(mainTexts::kNoJobTables, design.c_str());
    return;
  }
  errorMsg_logInfoV(mainTexts::kRestoringJobTables, names.c_str(), design.c_str());
  if (importTables(names) != 0) errorMsg_logInfoV(mainTexts::kJobTablesFailed, names.c_str());
}

// A report job that names tables makes its standard, login and tables current.
void takeJobTables(ReportJobTables const* job, std::u16string const& design) {
  auto& login = gSettings.login;
  if (job->standard[0] && rt_wcsicmp(rt::fromUtf8(job->standard).c_str(), rt::fromUtf8(login.cStandardA).c_str()) != 0) {
    inBatch(mainTexts::kJobSwitchesStandard, rt::fromUtf8(job->standard));
    mainInternal::setText(login.cStandardA, job->standard);
    qvConfig_defineCfgVar(u"QUORVEX_STANDARD_NAME", rt::fromUtf8(login.cStandardA).c_str(),
                          ConfigurationVariableLevel::Application);
    // The standard's folders: its disciplines and its file DSNs.
    WChar folder[256] = {};
    if (qvConfig_getString(u"_QUORVEX_DISCIPLINES_DIR", folder, 255) == 0) {
      mainInternal::setText(gSettings.config.cDisciplinesDirA, rt::toUtf8(folder));
      disciplines_setFolder(folder);
    }
    WCharP fileDsns = nullptr;
    if (qvConfig_getStringDynamicP(&fileDsns, u"_QUORVEX_FILEDSN_DIR") == 0 && fileDsns) {
      std::free(gSettings.config.cFiledsnDirP);
      const std::string bytes = rt::toUtf8(fileDsns);
      gSettings.config.cFiledsnDirP = static_cast<char*>(std::calloc(bytes.size() + 1, 1));
      if (gSettings.config.cFiledsnDirP) std::memcpy(gSettings.config.cFiledsnDirP, bytes.c_str(), bytes.size());
    }
    qvStringDynamic_free(&fileDsns);
  }
  if (job->loginType == LOGINTYPE_Native) {
    mainInternal::setText(login.Discipline, job->discipline);
  } else if (job->database[0] && !qvDB_isDBActive(rt::fromUtf8(job->database).c_str())) {
    errorMsg_logInfoV(mainTexts::kSwitchingDatabase, rt::fromUtf8(job->database).c_str());
    mainInternal::setText(login.cDatabaseNameA, job->database);
    if (qvDB_attachDatabaseA(login.cDatabaseNameA, nullptr) != 0)
      errorMsg_logInfoV(mainTexts::kDatabaseFailed, rt::fromUtf8(login.cDatabaseNameA).c_str());
  }
  login.Type = job->loginType;
  const std::u16string names = rt::fromUtf8(job->tables);
  if (graphicsMode() && sameNames(loadedTableNames(), names)) return;
  inBatch(mainTexts::kLoadingJobTables, names, rt::fromUtf8(login.Discipline), design);
  if (importTables(names) != 0) errorMsg_logInfoV(mainTexts::kJobTablesFailed, names.c_str());
  if (graphicsMode()) featureTable_initialise();
}

}  // namespace

extern "C" QV_EXPORT void mainHooks_applyBrandedTables(WCharCP fileName) {
  rt::guarded([&] {
    if (report_isOpeningDesignFiles()) return;
    if (fteDialog_getDBP() && (gSettings.currentUser.ulPrivileges & USERPRIV_EditFeatureTables)) return;
    auto& login = gSettings.login;
    auto const& report = gSettings.dialog.report;
    const bool generating = report.bGenerating != 0;
    if (mainInternal::configOn(u"_QUORVEX_BRANDING_DISABLE_AUTOLOAD") ||
        ((generating || mdlDialog_find(kDialogReportOptions, nullptr)) &&
         mainInternal::configOn(u"_QUORVEX_BRANDING_OVERRIDE") && report.biBrandingOverride)) {
      if (report.iCertify && mainInternal::configOn(u"_QUORVEX_BRANDING_CERTIFY")) {
        (void)ftm_unbrandAll();  // each names a missing privilege
        // It names a missing privilege.
        (void)ftm_brandSelected(featureModel_getSettings()->loadedTables, login.cStandardA, login.cDatabaseNameA,
                                login.Discipline, false);
      }
      return;
    }
    if (!loginDialog_loggedIn() || ftm_checkDesignBranding() != 0) return;
    const bool native = login.Type == LOGINTYPE_Native;
    const std::u16string design = fileName ? fileName : u"";
    const std::u16string source = rt::fromUtf8(native ? login.Discipline : login.cDatabaseNameA);
    const std::u16string loaded = loadedTableNames();
    ReportJobTables const* job = reportJob_getTables();
    if (generating) {
      if (!loaded.empty()) {
        inBatch(native ? mainTexts::kBrandedFromDiscipline : mainTexts::kBrandedFromDatabase, loaded, source, design);
      } else {
        errorMsg_logInfoV(native ? mainTexts::kNoBrandedFromDiscipline : mainTexts::kNoBrandedFromDatabase,
                          source.c_str(), design.c_str());
        restoreJobTables(job, design);
      }
    } else if (job && job->tables[0]) {
      takeJobTables(job, design);
    } else if (!loaded.empty()) {
      inBatch(native ? mainTexts::kNoBrandingDiscipline : mainTexts::kNoBrandingDatabase, design, loaded, source);
    } else {
      inBatch(mainTexts::kNoBrandingNoTables, design);
    }
  });
}
