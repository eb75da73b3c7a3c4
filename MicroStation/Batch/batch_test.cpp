// The batch runs over listed design files on fixture drawings: the loop's skips, warnings, counts
// and the restored design; the report run's tables and information rows in XML files and in
// SQLite and PostgreSQL; the report-name checks; the summary text; the unattended driver.
#include "MicroStation/Batch/batch.h"
#include "MicroStation/Dialog/dialog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "MicroStation/Batch/batchTexts.h"
#include "MicroStation/Common/userProfile.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/tree/featureTestTree.h"
#include "MicroStation/Manager/ftmManager.h"
#include "MicroStation/Reports/reportDialogTexts.h"
#include "MicroStation/Reports/reportFileList.h"
#include "MicroStation/Reports/reportJob.h"
#include "MicroStation/Reports/reportModel.h"
#include "MicroStation/Reports/reportTables.h"
#include "MicroStation/Reports/reportTesting.h"
#include "MicroStation/Watermark/watermarkMarker.h"
#include "MicroStation/Watermark/watermarkTesting.h"
#include "host/app/VbaProjects.h"
#include "host/cell/mdlCell.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogScript.h"
#include "host/file/mdlFile.h"
#include "host/testing/DgnFixture.h"
#include "platform/rt_convert.h"
#include "qvDB/qvDBUtils.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvDialog/qvDialogTestResources.h"

namespace {

using namespace reporttest;
namespace T = batchTexts;

std::string fmt(WCharCP format, const std::string& a = "", const std::string& b = "") {
  std::u16string f = format;
  std::string out = rt::toUtf8(f);
  for (const std::string* arg : {&a, &b}) {
    const size_t at = out.find_first_of("%");
    if (at == std::string::npos) break;
    out.replace(at, out.compare(at, 2, "%d") == 0 || out.compare(at, 2, "%s") == 0 ? 2 : 1, *arg);
  }
  return out;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A drawing of n lines written to path.
void writeDrawing(const std::string& path, int lines) {
  dgnTest::FileBuilder fb(rt::fromUtf8(path).c_str(), false);
  auto m = fb.Model();
  for (int i = 0; i < lines; ++i) m.Line({0, double(i), 0}, {1, double(i), 0});
  ASSERT_EQ(fb.Write(path), 0);
}

// Appends a row (display name, no levels) whose master is masterRow (-1: a master row).
void addRow(StringListP list, const std::u16string& display, int64_t masterRow, WCharCP levels = u"") {
  int first = 0;
  ASSERT_EQ(mdlStringList_insertMember(&first, list, -1, 2), 0);
  std::vector<int64_t> fields(REPORTFILE_INFO_FIELDS, 0);
  fields[4] = masterRow;
  mdlStringList_setMember(list, first, display.c_str(), fields.data());
  mdlStringList_setMember(list, first + 1, levels, nullptr);
}

std::string activeFile() {
  WChar file[QVDGNFILE_FILE_SIZE] = {}, model[QVDGNFILE_NAME_SIZE] = {};
  qvDgnFile_getFileNameAndModelName(file, model, mdlModelRef_getActive());
  return rt::toUtf8(file);
}

// The per-model function of the loop tests: each call counts, and a model named in gFailOn
// reports two errors.
struct Calls {
  std::vector<std::string> files;
  std::vector<std::string> levels;  // each call's row levels
};
int countingModel(DgnModelRefP model, ReportFileRecord* record, void* context) {
  WChar file[QVDGNFILE_FILE_SIZE] = {}, name[QVDGNFILE_NAME_SIZE] = {};
  qvDgnFile_getFileNameAndModelName(file, name, model);
  static_cast<Calls*>(context)->files.push_back(rt::toUtf8(file));
  static_cast<Calls*>(context)->levels.push_back(rt::toUtf8(record->rowLevels));
  if (rt::toUtf8(file).find("faulty") != std::string::npos) {
    record->errors += 2;
    *record->runErrors += 2;
  }
  record->passed += 3;
  return 0;
}

class BatchLoop : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    start = env.dir / "start.dgn";
    good = env.dir / "good.dgn";
    faulty = env.dir / "faulty.dgn";
    writeDrawing(start, 1);
    writeDrawing(good, 2);
    writeDrawing(faulty, 2);
    ASSERT_EQ(qvDgnFile_openDesignAndModel(rt::fromUtf8(start).c_str(), nullptr), 0);
    list = mdlStringList_create(0, REPORTFILE_INFO_FIELDS);
  }
  void TearDown() override {
    mdlStringList_destroy(list);
    ReportTest::TearDown();
  }
  std::u16string display(const std::string& path) { return rt::fromUtf8(path + ", Default"); }
  // A run over the fixture's list whose per-model function counts into calls.
  BatchRequest countingRequest(Calls& calls) {
    BatchRequest request{};
    request.designFileList = list;
    request.perModelFunction = countingModel;
    request.context = &calls;
    return request;
  }
  std::string start, good, faulty;
  StringListP list = nullptr;
};

TEST_F(BatchLoop, MissingFilesAndRowsAreSkippedCountedAndTheStartDesignComesBack) {
  const std::string missing = env.dir / "missing.dgn";
  addRow(list, rt::fromUtf8(missing), -1);  // 0: a file that is not there
  addRow(list, display(good), -1);          // 1: a master row
  addRow(list, u"Reference of good", 1);    // 2: its reference row
  addRow(list, u"", -1);                    // 3: no name
  addRow(list, display(faulty), -1);        // 4: a master row with errors
  Calls calls;
  BatchRequest request = countingRequest(calls);
  request.utilityPage = true;
  const bool promptsBefore = report_blockMSPrompts(2);
  BatchTotals totals{};
  ScanStats stats{};
  stats.changed = 9;  // cleared by the run
  ASSERT_EQ(batch_process(&request, &totals, &stats), 0);
  EXPECT_EQ(calls.files, (std::vector<std::string>{good, faulty}));
  EXPECT_EQ(totals.processed, 2);
  EXPECT_EQ(totals.errors, 2);
  EXPECT_EQ(totals.passed, 6);
  EXPECT_EQ(stats.processedFiles, 2);
  EXPECT_EQ(stats.skippedFiles, 2);  // the missing file and the reference row
  EXPECT_EQ(stats.changed, 0);
  EXPECT_EQ(shownTexts(), fmt(T::kCannotOpenDesign, missing) + "\n" + fmt(T::kMissingDesignName, "3") + "\n");
  EXPECT_EQ(activeFile(), start);
  EXPECT_EQ(report_blockMSPrompts(2), promptsBefore);
}

// The titles the feature table manager was opened with; each choice is cancelled.
std::vector<std::u16string> gManagerTitles;
int cancelManager(int* answer) {
  gManagerTitles.emplace_back(ftmDialog_getTitle() ? ftmDialog_getTitle() : u"");
  *answer = ACTIONBUTTON_CANCEL;
  return 0;
}

// A run with no feature tables loaded has the user open the selected ones first (cancelled, the
// run goes on); with tables loaded nothing is asked.
TEST_F(BatchLoop, ARunWithoutFeatureTablesOpensTheSelectedOnesFirst) {
  addRow(list, display(good), -1);
  const FtmDialogRunner saved = ftmDialog_setRunner(&cancelManager);
  gManagerTitles.clear();
  Calls calls;
  BatchRequest request = countingRequest(calls);
  request.utilityPage = true;
  ASSERT_EQ(batch_process(&request, nullptr, nullptr), 0);
  EXPECT_EQ(gManagerTitles, (std::vector<std::u16string>{reportTexts::kFeatureTablesTitle}));
  EXPECT_EQ(calls.files, (std::vector<std::string>{good}));

  FEATURE_MODEL_SETTINGS* m = featureModel_getSettings();
  m->loadedTree = featureTest::build("Roads\n  a:1\n");
  gManagerTitles.clear();
  ASSERT_EQ(batch_process(&request, nullptr, nullptr), 0);
  EXPECT_TRUE(gManagerTitles.empty());
  featureTable_destroyList(&m->loadedTree);
  qvList_destroy(&m->loadedTables);
  ftmDialog_setRunner(saved);
}

// The custom VBA projects of _QUORVEX_REPORT_CUSTOM_MVBA are loaded before each file through
// the host's VBA calls (a quoted name keeps its ';') and unloaded by the cleanup; the list
// reader's results: 0 without a list, 32768 without a member, else the host's last code.
TEST_F(BatchLoop, TheCustomVbaProjectsAreLoadedForEachFileAndUnloadedAfter) {
  for (const char* name : {"Kerbs.mvba", "Road;Signs.mvba"}) std::ofstream(env.dir / name) << "project";
  ASSERT_EQ(mdlSystem_defineCfgVar(u"MS_VBASEARCHDIRECTORIES", rt::fromUtf8(env.dir.path() + "/").c_str(),
                                   ConfigurationVariableLevel::User), 0);
  EXPECT_EQ(batch_loadCustomVBAProjects(nullptr, true), 0);
  EXPECT_EQ(batch_loadCustomVBAProjects(u" ; ", true), 32768);
  EXPECT_EQ(batch_loadCustomVBAProjects(u"Kerbs;Missing", true), VBA_ERROR_NotFound);
  EXPECT_EQ(batch_loadCustomVBAProjects(u"Missing;Kerbs", false), VBA_SUCCESS);
  std::string custom = "Kerbs ; \"Road;Signs\"";
  gSettings.config.cReportCustomMvbaP = custom.data();
  addRow(list, display(good), -1);
  Calls calls;
  BatchRequest request = countingRequest(calls);
  request.utilityPage = true;
  BatchTotals totals{};
  ScanStats stats{};
  ASSERT_EQ(batch_process(&request, &totals, &stats), 0);
  EXPECT_TRUE(mdlVBA_isProjectLoaded(u"Kerbs"));
  EXPECT_TRUE(mdlVBA_isProjectLoaded(u"Road;Signs"));
  EXPECT_EQ(batch_cleanup(), 0);
  EXPECT_EQ(vbaHost_loadedProject(0), nullptr);
  gSettings.config.cReportCustomMvbaP = nullptr;
  mdlSystem_deleteCfgVar(u"MS_VBASEARCHDIRECTORIES");
}

// One file on its own: its counts go into the run's totals and counters; missing arguments
// are refused before anything is opened.
TEST_F(BatchLoop, OneFileAddsItsCountsToTheRun) {
  addRow(list, display(good), -1);
  addRow(list, u"Reference of good", 0);
  Calls calls;
  BatchRequest request{};
  request.perModelFunction = countingModel;
  request.context = &calls;
  BatchTotals totals{};
  ScanStats stats{};
  int32_t runErrors = 0, models = 0;
  const BatchDesignFile master{&request, list, 0, 2, &totals, &stats, &runErrors, &models};
  ASSERT_EQ(batch_processDesignFile(&master), 0);
  EXPECT_EQ(calls.files, (std::vector<std::string>{good}));
  EXPECT_EQ(totals.processed, 1);
  EXPECT_EQ(stats.processedFiles, 1);
  // A reference row without reference processing is skipped.
  const BatchDesignFile reference{&request, list, 1, 2, &totals, &stats, &runErrors, &models};
  ASSERT_EQ(batch_processDesignFile(&reference), 0);
  EXPECT_EQ(stats.skippedFiles, 1);
  EXPECT_EQ(calls.files.size(), 1u);
  EXPECT_EQ(batch_processDesignFile(nullptr), 32768);
  const BatchDesignFile noCounters{&request, list, 0, 2, &totals, &stats, nullptr, &models};
  EXPECT_EQ(batch_processDesignFile(&noCounters), 32768);
  EXPECT_EQ(calls.files.size(), 1u);
}

// A row without a level string takes the level string of its design's active model, by the
// Conform level mode; a row's own level string is kept.
TEST_F(BatchLoop, ARowWithoutLevelsTakesThoseOfItsDesign) {
  addRow(list, display(good), -1);
  addRow(list, display(faulty), -1, u"Default");
  Calls calls;
  BatchRequest request = countingRequest(calls);
  gSettings.dialog.conform.iDefaultLevelMode = 1;  // all levels
  ASSERT_EQ(batch_process(&request, nullptr, nullptr), 0);
  ASSERT_EQ(calls.levels.size(), 2u);
  ASSERT_EQ(qvDgnFile_openDesignAndModel(rt::fromUtf8(good).c_str(), nullptr), 0);
  WChar expected[256] = {};
  ASSERT_EQ(dialog_levelStringSetByMode(mdlModelRef_getActive(), expected, 1, nullptr, 256, nullptr, nullptr), 0);
  EXPECT_FALSE(calls.levels[0].empty());
  EXPECT_EQ(calls.levels[0], rt::toUtf8(expected));
  EXPECT_EQ(calls.levels[1], "Default");
}

TEST_F(BatchLoop, ReportRunsCountConformedFilesAndOpenReferencesThroughTheirMaster) {
  addRow(list, display(good), -1);
  addRow(list, u"Reference of good", 0);
  addRow(list, display(faulty), -1);
  addRow(list, u"Reference of faulty", 2);
  Calls calls;
  BatchRequest request = countingRequest(calls);
  request.reportRun = true;
  gSettings.dialog.report.iType = 1;
  BatchTotals totals{};
  ASSERT_EQ(batch_process(&request, &totals, nullptr), 0);
  // The reference row walks its master's models again.
  EXPECT_EQ(calls.files, (std::vector<std::string>{good, good, faulty, faulty}));
  EXPECT_EQ(totals.conformed, 2);
  EXPECT_EQ(totals.notConformed, 2);
  EXPECT_EQ(totals.errors, 4);
  EXPECT_EQ(totals.refErrors, 2) << "the errors of the reference rows only";
  EXPECT_EQ(activeFile(), start);
}

TEST_F(BatchLoop, AnOutputFileIsNamedAndGetsTheHeaderBeforeAnyFile) {
  addRow(list, display(good), -1);
  Calls calls;
  BatchRequest request = countingRequest(calls);
  request.outputFile = u"";
  EXPECT_NE(batch_process(&request, nullptr, nullptr), 0);
  EXPECT_TRUE(calls.files.empty());
  EXPECT_EQ(shownTexts(), rt::toUtf8(T::kNoOutputFile) + "\n");

  std::strcpy(gSettings.config.cBilingualTextLanguage1A, "English");
  std::strcpy(gSettings.config.cBilingualTextLanguage2A, "Welsh");
  const std::u16string out = rt::fromUtf8(env.dir / "export.csv");
  request.outputFile = out.c_str();
  ASSERT_EQ(batch_process(&request, nullptr, nullptr), 0);
  const std::string text = readFile(env.dir / "export.csv");
  EXPECT_EQ(text.rfind("#\r\n# Batch Output file exported from Quorvex : Version 8.01.80 MicroStation   (English) on ", 0),
            0u) << text;
  EXPECT_NE(text.find("\r\n#\r\n# NOTE: New-line characters for text nodes will be replaced with the two characters "
                      "'\\n'\r\n#\r\n# Columns:\r\n# Design File, English, Welsh, Feature, Symbology, Graphic Group, "
                      "X, Y, Z\r\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(calls.files.size(), 1u);

  // An output file that cannot be opened: the retry is declined and nothing is processed.
  calls.files.clear();
  dlgHost_reset();
  const std::u16string blocked = rt::fromUtf8(env.dir / "no-such-folder/export.csv");
  request.outputFile = blocked.c_str();
  dlgHost_pushAnswer(ACTIONBUTTON_CANCEL);
  EXPECT_NE(batch_process(&request, nullptr, nullptr), 0);
  EXPECT_TRUE(calls.files.empty());
  EXPECT_EQ(shownTexts(), fmt(T::kOutputRetry, rt::toUtf8(blocked)) + "\n");
  EXPECT_EQ(activeFile(), start);
}

TEST_F(ReportTest, ReportNamesAreCheckedAndMadeTableNames) {
  struct Case {
    const char* name;
    int answer;  // to the blank question (0: none asked)
    int expected;
    const char* after;
    WCharCP message;
  };
  const Case cases[] = {
      {"", 0, ACTIONBUTTON_CANCEL, "", T::kNoReportName},
      {"Roads2026", 0, ACTIONBUTTON_OK, "Roads2026", nullptr},
      {"ABCDEFGHIJKLMNOPQRST", 0, ACTIONBUTTON_OK, "ABCDEFGHIJKLMNOPQRST", nullptr},
      {"ABCDEFGHIJKLMNOPQRSTU", 0, ACTIONBUTTON_CANCEL, "ABCDEFGHIJKLMNOPQRST", T::kReportNameTooLong},
      {"North roads", ACTIONBUTTON_OK, ACTIONBUTTON_OK, "North_roads", T::kReportNameBlank},
      {"North roads", ACTIONBUTTON_CANCEL, ACTIONBUTTON_CANCEL, "North roads", T::kReportNameBlank},
      {"a;DROP", 0, ACTIONBUTTON_CANCEL, nullptr, T::kReportNameCharacters},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dlgHost_reset();
    if (c.answer) dlgHost_pushAnswer(c.answer);
    WChar name[256] = {};
    const std::u16string typed = rt::fromUtf8(c.name);
    typed.copy(name, typed.size());
    EXPECT_EQ(batch_processPrepare(name, u"Audit"), c.expected);
    if (c.after) {
      EXPECT_EQ(rt::toUtf8(name), c.after);
    }
    const std::string shown = shownTexts();
    EXPECT_EQ(shown, c.message ? fmt(c.message, c.name, "20") + "\n" : "");
  }
}

// A report run over two drawings into the report store.
class BatchReportRun {
 protected:
  void Prepare(rt::testing::TempDir& dir) {
    writeDrawing(dir / "one.dgn", 2);
    writeDrawing(dir / "two.dgn", 3);
    ASSERT_EQ(qvDgnFile_openDesignAndModel(rt::fromUtf8(dir / "one.dgn").c_str(), nullptr), 0);
    StringListP list = report_needFileList();
    mdlStringList_deleteMember(list, 0, mdlStringList_size(list));
    for (const char* f : {"one.dgn", "two.dgn"})
      addRow(list, rt::fromUtf8(dir / f + ", Default"), -1);
    auto& r = gSettings.dialog.report;
    std::strcpy(r.cReportNameA, "Site");
    std::strcpy(r.cUserReportNameA, "Site");
    r.iErrorSummary = r.iFeatureSummary = r.iAllErrors = 1;
    gSettings.currentUser.ulPrivileges = USERPRIV_Reporting;
    std::strcpy(gSettings.currentUser.cLoginNameA, "alice");
    gSettings.runtime.bGraphicsActive = 0;
    gSettings.runtime.bBatchActive = 1;
  }
  void Release() {
    StringListP list = report_getFileList();
    if (list) mdlStringList_deleteMember(list, 0, mdlStringList_size(list));
  }
};

class BatchReportFiles : public ReportTest, public BatchReportRun {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    Prepare(env.dir);
  }
  void TearDown() override {
    Release();
    ReportTest::TearDown();
  }
};

// The user's report name names the export files: names a file cannot carry, or past the rule's
// length, end the run with the name rule's message before any table or file is made.
TEST_F(BatchReportFiles, AUsersReportNameThatCannotNameAFileIsRefusedBeforeTheRun) {
  const std::string longName(300, 'n');
  const struct {
    std::string name;
    WCharCP message;
  } cases[] = {{"../../esc", T::kReportNameCharacters}, {"a/b", T::kReportNameCharacters},
               {"a\\b", T::kReportNameCharacters},     {longName, T::kReportNameTooLong}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.substr(0, 20));
    dlgHost_reset();
    std::snprintf(gSettings.dialog.report.cUserReportNameA, sizeof gSettings.dialog.report.cUserReportNameA, "%s",
                  c.name.c_str());
    std::strcpy(gSettings.dialog.report.cReportNameA, "Site");
    EXPECT_NE(batch_report_generate(true), 0);
    const std::string shown = gSettings.dialog.report.cUserReportNameA;
    EXPECT_EQ(shownTexts(), fmt(c.message, shown.c_str(), "20") + "\n");
    EXPECT_FALSE(std::filesystem::exists(env.fileOf("Report_Inf_Site")));
  }
}

TEST_F(BatchReportFiles, ASecondRunAppendsNumberTwoRewritten) {
  ASSERT_EQ(batch_report_generate(true), 0);
  ASSERT_EQ(batch_report_generate(true), 0);
  const std::string info = readFile(env.fileOf("Report_Inf_Site"));
  EXPECT_NE(info.find("<ECSchema schemaName=\"Quorvex XML Report\" nameSpacePrefix=\"QZ\" version=\"1.0\">"),
            std::string::npos)
      << info;
  EXPECT_NE(info.find("<Report_Number>1</Report_Number>"), std::string::npos) << info;
  EXPECT_NE(info.find("<User_Name>alice</User_Name>"), std::string::npos) << info;
  const size_t second = info.find("<Report_Number>2</Report_Number>");
  ASSERT_NE(second, std::string::npos) << info;
  EXPECT_NE(info.find("<Action>Rewritten</Action>", second), std::string::npos) << info;
  EXPECT_NE(info.find("<Action>Created</Action>"), std::string::npos) << info;
  // The design table has a row for each drawing.
  const std::string design = readFile(env.fileOf("Report_Dgn_Site"));
  EXPECT_NE(design.find("one.dgn"), std::string::npos) << design;
  EXPECT_NE(design.find("two.dgn"), std::string::npos) << design;
}

// With graphics, certifying within an active scan period asks first: No certifies the whole file
// for this run only, Cancel ends the run, and the toggle switches the question off unless the run
// was cancelled. The cell library attached before the run is attached after it.
class BatchScanPeriod : public BatchReportFiles {
 protected:
  void SetUp() override {
    BatchReportFiles::SetUp();
    dialogMgr_reset();
    dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
    resources = std::make_unique<qvtest::DialogResources>(QV_DIALOG_RESOURCES);
    ASSERT_TRUE(resources->ok());
    gSettings.runtime.bGraphicsActive = 1;
    gSettings.runtime.bBatchActive = 0;
    auto& period = gSettings.dialog.conform.period;
    period.bAllow = period.bActiveDate1 = 1;
  }
  void TearDown() override {
    dialogMgr_clearScript();
    resources.reset();
    dialogMgr_reset();
    mdlCell_attachLibrary(nullptr, nullptr, nullptr, 0);
    BatchReportFiles::TearDown();
  }
  std::unique_ptr<qvtest::DialogResources> resources;
};

TEST_F(BatchScanPeriod, TheQuestionDecidesThePeriodAndItsToggleSwitchesItOff) {
  const std::string library = env.dir / "cells.dgn";
  writeDrawing(library, 1);
  WChar attached[MAXFILELENGTH] = {};
  ASSERT_EQ(mdlCell_attachLibrary(attached, rt::fromUtf8(library).c_str(), nullptr, 1), 0);
  const std::u16string before = attached;
  const struct {
    const char* steps;
    int notAgain;
  } cases[] = {
      {"dialog 59004\ntoggle tBtn 59600\npress pBtn 60005\n", 1},  // No
      {"dialog 59004\npress pBtn 60000\n", 0},                      // Yes
      {"dialog 59004\ntoggle tBtn 59600\npress pBtn 60001\n", 0},  // Cancel
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.steps);
    gSettings.dialog.prompts.disabled.iScanPeriodDefined = 0;
    gSettings.dialog.report.iCertify = 1;
    Utf8CP error = nullptr;
    ASSERT_EQ(dialogMgr_loadScript(c.steps, &error), 0) << (error ? error : "");
    (void)batch_report_generate(false);  // the answers decide how far it runs; what matters is checked below
    EXPECT_EQ(dialogMgr_pendingStepCount(), 0) << "the question was asked";
    EXPECT_EQ(gSettings.dialog.prompts.disabled.iScanPeriodDefined, c.notAgain);
    EXPECT_EQ(gSettings.dialog.conform.period.bActiveDate1, 1) << "the period is on again after the run";
    EXPECT_EQ(gSettings.dialog.report.iCertify, 0);
    WChar after[MAXFILELENGTH] = {};
    ASSERT_NE(mdlCell_getAttachedLibrary(after, MAXFILELENGTH), nullptr);
    EXPECT_EQ(std::u16string(after), before);
  }
  // Switched off, the question is not asked.
  gSettings.dialog.prompts.disabled.iScanPeriodDefined = 1;
  gSettings.dialog.report.iCertify = 1;
  Utf8CP error = nullptr;
  ASSERT_EQ(dialogMgr_loadScript("dialog 59004\npress pBtn 60000\n", &error), 0);
  (void)batch_report_generate(false);  // the answers decide how far it runs; what matters is checked below
  EXPECT_GT(dialogMgr_pendingStepCount(), 0);
}

// The run takes the configured custom commands when it has none of its own; a report job's (or
// those the report options showed) stay as they are.
TEST_F(BatchReportFiles, TheRunReadsTheConfiguredCustomCommandsUnlessItHasItsOwn) {
  static char configured[] = "Units,units get,1,;Scale,scale get,2,";
  gSettings.config.cReportCustomCommandsP = configured;
  auto& design = gSettings.dialog.report.design;
  ReportCustomCommand* table = report_getCustomCommands();
  design.iNumCustomCmds = 1;
  table[0] = ReportCustomCommand{};
  table[0].on = 1;
  std::strcpy(table[0].name, "JobTest");
  std::strcpy(table[0].keyin, "job keyin");
  ASSERT_EQ(batch_report_generate(true), 0);
  EXPECT_EQ(design.iNumCustomCmds, 1);
  EXPECT_STREQ(table[0].name, "JobTest");
  EXPECT_STREQ(table[0].keyin, "job keyin");

  design.iNumCustomCmds = 0;
  ASSERT_EQ(batch_report_generate(true), 0);
  ASSERT_EQ(design.iNumCustomCmds, 2);
  EXPECT_STREQ(table[0].name, "Units");
  EXPECT_STREQ(table[1].keyin, "scale get");
  EXPECT_EQ(table[0].on, 0) << "an earlier table's switch does not carry over";
  gSettings.config.cReportCustomCommandsP = nullptr;
  design.iNumCustomCmds = 0;
}

TEST_F(BatchReportFiles, TheUnattendedDriverNeedsFilesAndTheReportingPrivilege) {
  EXPECT_NE(batch_runCertifyOrReport(nullptr), 0);
  gSettings.currentUser.ulPrivileges = 0;
  EXPECT_NE(batch_runCertifyOrReport(u"job.repjob"), 0);
  Release();
  gSettings.currentUser.ulPrivileges = USERPRIV_Reporting;
  EXPECT_NE(batch_runCertifyOrReport(u"job.repjob"), 0);
  EXPECT_NE(shownTexts().find(rt::toUtf8(T::kNoDesignFiles)), std::string::npos) << shownTexts();
}

// A watermark report switches the marker-cell test on when the user has no marker cell or the
// user's library holds it, and off when it is missing.
TEST_F(BatchReportFiles, AWatermarkReportTestsForMarkerCellsFoundInTheUsersLibrary) {
  ASSERT_EQ(dgnTest::writeCellLibrary(env.dir / "certify.cel", {u"QVMARK"}), 0);
  auto& u = gSettings.currentUser;
  u.ulPrivileges = USERPRIV_Reporting | USERPRIV_Certify;
  std::snprintf(u.cCertCellLibraryA, sizeof u.cCertCellLibraryA, "%s", (env.dir / "certify.cel").c_str());
  gSettings.dialog.report.iWaterMarks = 1;
  struct Case {
    const char* marker;
    int test;
  } const cases[] = {{"", 1}, {"QVMARK", 1}, {"NOMARK", 0}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.marker);
    std::snprintf(u.cCertMarkerCellA, sizeof u.cCertMarkerCellA, "%s", c.marker);
    marker_testForMarkerCell(1 - c.test);
    ASSERT_EQ(batch_report_generate(true), 0);
    EXPECT_EQ(marker_testForMarkerCell(2), c.test);
  }
  marker_testForMarkerCell(0);
}

// A certification over drawings without the user's marker cell places nothing; the summary
// counts each as a missing marker cell.
TEST_F(BatchReportFiles, ACertificationCountsTheDrawingsWithoutAMarkerCell) {
  ASSERT_EQ(dgnTest::writeCellLibrary(env.dir / "certify.cel", {u"QVMARK", u"QV_STAMP"}), 0);
  auto& u = gSettings.currentUser;
  u.ulPrivileges = USERPRIV_Reporting | USERPRIV_Certify | USERPRIV_PlaceMarkerCells;
  std::snprintf(u.cCertCellLibraryA, sizeof u.cCertCellLibraryA, "%s", (env.dir / "certify.cel").c_str());
  std::strcpy(u.cCertMarkerCellA, "QVMARK");
  std::strcpy(u.cWatermarkCellA, "QV_STAMP");
  auto& r = gSettings.dialog.report;
  r.iCertify = r.iWaterMarks = 1;
  ASSERT_EQ(batch_report_generate(false), 0);
  const std::string shown = shownTexts();
  EXPECT_NE(shown.find(fmt(T::kSummaryMissingMarkers, "2")), std::string::npos) << shown;
  EXPECT_EQ(shown.find("Number of watermarks skipped"), std::string::npos) << shown;
  EXPECT_EQ(r.iCertify, 0);
  mdlCell_attachLibrary(nullptr, nullptr, nullptr, 0);
}

// After a certification the design active before the run is checked again when watermarks are
// invalidated at once: a watermark that no longer matches its drawing is crossed.
TEST_F(BatchReportFiles, ACertificationChecksTheActiveDesignAgainUnderInstantInvalidation) {
  for (bool instant : {false, true}) {
    SCOPED_TRACE(instant);
    const std::string start = env.dir / (instant ? "start-instant.dgn" : "start.dgn");
    writeDrawing(start, 1);
    ASSERT_EQ(qvDgnFile_openDesignAndModel(rt::fromUtf8(start).c_str(), nullptr), 0);
    // The sample watermark certifies another drawing: its counts do not match this one.
    const UInt32 stamp = wmTest::addSampleWatermark(u"OLD_STAMP", {80, 0, 0});
    ASSERT_NE(stamp, 0u);
    gSettings.config.bWatermarksInstantinvalidate = instant;
    gSettings.currentUser.ulPrivileges = USERPRIV_Reporting | USERPRIV_Certify | USERPRIV_PlaceMarkerCells;
    auto& r = gSettings.dialog.report;
    r.iCertify = r.iWaterMarks = 1;
    ASSERT_EQ(batch_report_generate(true), 0);
    ASSERT_EQ(activeFile(), start);
    // The watermark cell, where it is now (a rejection rewrites it).
    std::vector<int> states;
    DgnModelRefP model = mdlModelRef_getActive();
    for (UInt32 pos = 1; pos < mdlModelRef_getEof(model); ++pos) {
      WatermarkInfo info;
      if (watermarkUserData_readLinkages(pos, &info, nullptr, nullptr, model, nullptr) == 0) states.push_back(info.state);
      watermarkUserData_free(&info);
    }
    EXPECT_EQ(states, std::vector<int>{instant ? WATERMARK_STATE_INVALIDATED : WATERMARK_STATE_VALID});
    EXPECT_EQ(r.iCertify, 0);
  }
  // The drawing stays active after the run; close it while its folder is still there.
  mdlSystem_closeDesignFile();
}

class BatchReportDb : public ReportDbTest, public BatchReportRun {
 protected:
  void SetUp() override {
    ReportDbTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Prepare(env.dir);
    useActiveDatabase();
  }
  void TearDown() override {
    Release();
    ReportDbTest::TearDown();
  }
  // The information rows: number, user and action.
  std::vector<std::string> infoRows() {
    std::vector<std::string> rows;
    uint16_t cursor = 0;
    if (qvDB_openCursorWithID(&cursor, u"SELECT * FROM Report_Inf_Site ORDER BY Report_Number") != 0) return rows;
    MS_sqlda row{};
    while (qvDB_fetchRowByID(&row, cursor) == 0) {
      std::string line;
      for (WCharCP column : {T::kReportNumber, T::kUserName, T::kAction}) {
        WCharP value = qvDBUtils_getSqlColumnDataP(&row, column);
        line += (line.empty() ? "" : " ") + (value ? rt::toUtf8(value) : std::string("?"));
      }
      rows.push_back(line);
      qvDB_freeSQLDADescriptor(&row);
    }
    qvDB_closeCursorByID(cursor);
    return rows;
  }
};

TEST_P(BatchReportDb, RunsNumberTheirRowsAndAnotherUsersReportStopsANonAdministrator) {
  ASSERT_EQ(batch_report_generate(true), 0);
  ASSERT_EQ(batch_report_generate(true), 0);
  EXPECT_EQ(infoRows(), (std::vector<std::string>{"1 alice Created", "2 alice Rewritten"}));
  EXPECT_EQ(qvDB_getNumTableRows(u"Report_Dgn_Site"), 2);

  std::strcpy(gSettings.currentUser.cLoginNameA, "bob");
  EXPECT_NE(batch_report_generate(true), 0);
  EXPECT_EQ(infoRows().size(), 2u);
  EXPECT_NE(shownTexts().find(fmt(T::kNotOwnerBatch, "bob", "Site")), std::string::npos) << shownTexts();

  // An administrator overwrites it.
  gSettings.currentUser.ulPrivileges |= USERPRIV_Administrator;
  ASSERT_EQ(batch_report_generate(true), 0);
  EXPECT_EQ(infoRows().back(), "3 bob Rewritten");
}

TEST_P(BatchReportDb, AnOlderInformationTableTakesTheRowWithoutScanTypeAndTheOwnerIsAskedInGraphics) {
  // An information table of an older layout, owned by alice: no Scan_Type column.
  ASSERT_EQ(qvDB_processSQL(u"CREATE TABLE Report_Inf_Site (Report_Number INTEGER, User_Name VARCHAR(255), "
                            u"Action VARCHAR(255), Action_Date VARCHAR(255), Num_Passed INTEGER, Num_Errors INTEGER)"),
            0);
  ASSERT_EQ(qvDB_processSQL(u"INSERT INTO Report_Inf_Site (Report_Number, User_Name, Action, Action_Date) "
                            u"VALUES (1, 'alice', 'Created', 'then')"),
            0);
  ASSERT_EQ(batch_report_generate(true), 0);
  EXPECT_EQ(infoRows(), (std::vector<std::string>{"1 alice Created", "2 alice Rewritten"}));
  // With graphics, another user's report is refused with the dialog's wording.
  gSettings.runtime.bGraphicsActive = 1;
  gSettings.runtime.bBatchActive = 0;
  std::strcpy(gSettings.currentUser.cLoginNameA, "bob");
  dlgHost_reset();
  EXPECT_NE(batch_report_generate(true), 0);
  EXPECT_NE(shownTexts().find(fmt(T::kNotOwnerGraphics, "alice")), std::string::npos) << shownTexts();
  EXPECT_EQ(infoRows().size(), 2u);
}

// With graphics, overwriting an existing report is asked; Cancel keeps it, and the toggle of an
// OK answer stops the question for the next runs.
TEST_P(BatchReportDb, OverwritingIsAskedWithGraphicsAndItsToggleStopsTheQuestion) {
  ASSERT_EQ(batch_report_generate(true), 0);
  gSettings.runtime.bGraphicsActive = 1;
  gSettings.runtime.bBatchActive = 0;
  gSettings.dialog.prompts.disabled.iOverwriteExistReport = 0;
  dialogMgr_reset();
  dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
  qvtest::DialogResources resources(QV_DIALOG_RESOURCES);
  ASSERT_TRUE(resources.ok());
  const struct {
    const char* steps;
    bool overwritten;
    int notAgain;
  } cases[] = {
      {"dialog 59001\ntoggle tBtn 59600\npress pBtn 60001\n", false, 0},
      {"dialog 59001\ntoggle tBtn 59600\npress pBtn 60000\n", true, 1},
      {"", true, 1},  // no longer asked
  };
  size_t rows = infoRows().size();
  for (auto const& c : cases) {
    SCOPED_TRACE(c.steps);
    Utf8CP error = nullptr;
    ASSERT_EQ(dialogMgr_loadScript(c.steps, &error), 0) << (error ? error : "");
    WChar date[64] = {};
    EXPECT_EQ(batch_createReportTables(u"Site", date, 0, false) == 0, c.overwritten);
    EXPECT_EQ(dialogMgr_pendingStepCount(), 0);
    rows += c.overwritten ? 1 : 0;
    EXPECT_EQ(infoRows().size(), rows);
    EXPECT_EQ(gSettings.dialog.prompts.disabled.iOverwriteExistReport, c.notAgain);
  }
  EXPECT_EQ(infoRows().back(), std::to_string(rows) + " alice Rewritten");
  dialogMgr_clearScript();
  dialogMgr_reset();
}

INSTANTIATE_TEST_SUITE_P(Drivers, BatchReportDb, ::testing::ValuesIn(qvdbtest::kDrivers),
                         [](const auto& info) { return std::string(info.param.name); });

struct SummaryCase {
  const char* name;
  BatchTotals totals;
  bool fence;
  int32_t refErrors;
  bool watermarks;
  int32_t skipped, missing;
  const char* expected;
};

TEST(BatchSummary, TotalsConformanceAndTheFilesForm) {
  const char* const kTotals3 =
      "Total number of elements checked = 3\nTotal number of errors = 1\nNumber of files conformed = 0 of 1\n";
  const SummaryCase cases[] = {
      {"25 errors of 100", {25, 75, 1, 1, 2, 0, 0, 0, 0}, false, 0, false, 0, 0,
       "Total number of elements checked = 100\nTotal number of errors = 25\nNumber of files conformed = 1 of 2\n"
       "\nAverage conformance to standard: 75%"},
      {"nothing checked", {}, true, 0, false, 0, 0,
       "Total number of fence elements checked = 0\nTotal number of errors = 0\nNumber of files conformed = 0 of 0\n"
       "\nAverage conformance to standard: 100%"},
      {"reference errors", {1, 2, 0, 1, 1, 0, 0, 0, 0}, false, 3, false, 0, 0,
       "Total number of elements checked = 3\nTotal number of errors = 1\nNumber of files conformed = 0 of 1\n"
       "Errors found in Ref files = 3\nAverage conformance to standard: 66%"},
      {"watermark counts of a certification", {1, 2, 0, 1, 1, 0, 0, 0, 0}, false, 0, true, 2, 1,
       "Number of watermarks skipped = 2\nNumber of missing marker cells = 1\n\nAverage conformance to standard: 66%"},
      {"watermark counts without watermarks", {1, 2, 0, 1, 1, 0, 0, 0, 0}, false, 0, false, 2, 1,
       "\nAverage conformance to standard: 66%"},
  };
  for (const auto& c : cases) {
    WChar out[600] = {};
    ASSERT_EQ(batch_formatSummary(out, std::size(out), &c.totals, c.fence, true, c.watermarks, c.refErrors, c.skipped,
                                  c.missing, 0),
              0);
    std::string expected = c.expected;
    if (expected.rfind("Total", 0) != 0) expected = kTotals3 + expected;
    EXPECT_EQ(rt::toUtf8(out), expected) << c.name;
  }
  BatchTotals files{0, 0, 0, 0, 3, 0, 0, 0, 0};
  WChar out[600] = {};
  ASSERT_EQ(batch_formatSummary(out, std::size(out), &files, false, false, false, 0, 0, 0, 6), 0);
  const std::string text = rt::toUtf8(out);
  EXPECT_EQ(text.rfind("Number of files processed: 3\n\nTotal time to process all files: ", 0), 0u) << text;
  EXPECT_NE(text.find("\n\nAverage checking time per file: "), std::string::npos) << text;
}

}  // namespace
