// The per-model step of a report run on fixture drawings: the design-level rows (naming, cells,
// outside the border, drawing scale), the element check into passed and failed counts and rows,
// which rows check which model, and the abort.
#include "MicroStation/Reports/reportModel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "MicroStation/Features/tree/featureTestTree.h"
#include "MicroStation/Features/symbology/qvSymbRead.h"
#include "MicroStation/Reports/reportTesting.h"
#include "MicroStation/Features/match/comSymbMatch.h"
#include "host/dgn/mdlScanCriteria.h"
#include "qvList/qvList.h"
#include "qvScan/qvScan.h"
#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Reports/reportTexts.h"
#include "MicroStation/Tools/tools.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlElementGeometry.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlReference.h"
#include "host/system/SystemServices.h"
#include "host/testing/DgnFixture.h"
#include "host/text/HostAlloc.h"
#include "host/ui/Fence.h"
#include "host/ui/mdlClip.h"
#include "platform/rt_convert.h"
#include "qvData/dgnData.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvString/qvStringDynamic.h"

namespace {

using namespace reporttest;

void prepare(int kind, int (*build)(WCharP*, WCharCP), const char16_t* table) {
  ASSERT_EQ(reportXml_initDomRefAndRootNode(kind, table, true), 0);
  WCharP sql = nullptr;
  ASSERT_EQ(build(&sql, table), 0);
  qvStringDynamic_free(&sql);
}

std::string rowsOf(int kind) {
  const std::string root = rootText(kind);
  const size_t at = root.find("<AllRows>");
  return at == std::string::npos ? "" : root.substr(at);
}

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

template <size_t N>
void setText(WChar (&out)[N], std::u16string const& text) {
  std::fill(std::begin(out), std::end(out), u'\0');
  text.copy(out, N - 1);
}

int gOutside = -1;
int fakeOutside(DgnModelRefP, WCharCP, WCharCP, bool) { return gOutside; }
// The cell test of the area above: the cell "GOOD" conforms.
bool fakeConforms(MSElementDescrP cell, DgnModelRefP model, QVLIB_SYMBOLOGYFEATURE*, bool) {
  QVLIB_ELEMENTSYMBOLOGY s{};
  qvSymb_readFromElement(cell, &cell->el, cell->h.filePos, model, &s);
  return std::string(s.cellName) == "GOOD";
}

class ReportModel : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    saved_ = gSettings.config;
    record = ReportFileRecord{};
    runErrors = models = 0;
    auto& r = gSettings.dialog.report;
    r.iAllErrors = r.iErrorSummary = r.iFeatureSummary = 1;
    r.iDesignFileNameOpt = 0;
    setAllSwitches(1);
    gSettings.config.iWildcardType = QVSTRING_WILDCARD_Alternatives;
    prepare(REPORT_KIND_AllErrors, report_createDetailedErrorTable, u"Report_All_M");
    prepare(REPORT_KIND_ErrorSummary, report_createErrorSummaryTable, u"Report_Sum_M");
    prepare(REPORT_KIND_FeatureSummary, report_createFeatureSummaryTable, u"Report_Fea_M");
    prepare(REPORT_KIND_DesignFiles, report_createDesignTable, u"Report_Dgn_M");
    gSettings.tools.ToolsDrawingScale.ActiveScale = 1.0;
    std::copy(std::begin(kMainSettingsSupportedTypes), std::end(kMainSettingsSupportedTypes),
              std::begin(gSettings.runtime.iSupportedTypesA));
    // Two lines on Roads match the feature; three on Other do not; two signature cells.
    dgnTest::FileBuilder fb(u"plan.dgn", false);
    auto m = fb.Model();
    const LevelId roads = fb.Level(u"Roads");
    m.OnLevel(roads).Line({0, 0, 0}, {1, 0, 0});
    m.Line({0, 1, 0}, {1, 1, 0});
    m.OnLevel(fb.Level(u"Other")).Line({0, 2, 0}, {1, 2, 0});
    m.Line({0, 3, 0}, {1, 3, 0});
    m.Line({0, 4, 0}, {1, 4, 0});
    for (double x : {10.0, 20.0}) {
      auto cell = m.Cell(u"SIG", {x, 0, 0});
      cell.Line({0, 0, 0}, {1, 0, 0});
      cell.Add();
    }
    // An orphan cell: a line on Roads that passes and one on Other that fails, by component.
    m.OnLevel(roads);
    auto orphan = m.Cell(u"", {30, 0, 0});
    orphan.Line({30, 0, 0}, {31, 0, 0});
    orphan.Add();
    fb.Activate();
    model = mdlModelRef_getActive();
    tree = featureTest::build("T\n  road\n");
    QVLIB_SYMBOLOGYDIALOG& road = tree->firstChild->options;
    road.switches.allowedElementTypes[3] = 1;
    road.switches.levelOn = 1;
    std::strcpy(road.symbology.levelName, "Roads");
    featureModel_getSettings()->loadedTree = tree;
    WChar display[QVDGNFILE_DISPLAYNAME_SIZE] = {};
    qvDgnFile_getDisplayName(display, model, true, true);
    setText(record.rowName, display);
    setText(record.masterName, display);
    setText(record.reportName, u"M");
    record.runErrors = &runErrors;
    record.modelsProcessed = &models;
  }
  // Makes the file the active design and its model the record's master row.
  DgnModelRefP activateAsTheRow(dgnTest::FileBuilder& file) {
    file.Activate();
    DgnModelRefP active = mdlModelRef_getActive();
    WChar display[QVDGNFILE_DISPLAYNAME_SIZE] = {};
    qvDgnFile_getDisplayName(display, active, true, true);
    setText(record.rowName, display);
    setText(record.masterName, display);
    return active;
  }
  // Writes master.dgn beside the folder's child.dgn, attaching it as "Child", opens it and makes
  // the reference the record's row; the reference.
  DgnModelRefP openMasterOf(const std::string& dir) {
    {
      dgnTest::FileBuilder master(rt::fromUtf8(dir + "/master.dgn").c_str(), false);
      master.Model().Line({0, 0, 0}, {1, 0, 0});
      master.Reference(u"child.dgn", nullptr, u"Child");
      EXPECT_EQ(master.Write(dir + "/master.dgn"), 0);
    }
    EXPECT_EQ(qvDgnFile_openDesignAndModel(rt::fromUtf8(dir + "/master.dgn").c_str(), nullptr), 0);
    DgnModelRefP ref = mdlRefFile_getByIndex(mdlModelRef_getActive(), 0);
    if (!ref) return nullptr;
    WChar master[QVDGNFILE_DISPLAYNAME_SIZE] = {}, display[QVDGNFILE_DISPLAYNAME_SIZE] = {};
    qvDgnFile_getDisplayName(master, mdlModelRef_getActive(), true, true);
    qvDgnFile_getDisplayName(display, ref, true, true);
    setText(record.masterName, master);
    setText(record.rowName, display);
    return ref;
  }
  // child.dgn in the folder (a line on Kerb) branded with the discipline or database and the
  // tables, attached to the master as openMasterOf does; the reference.
  DgnModelRefP openBrandedChild(const std::string& dir, WCharCP discipline, WCharCP database, WCharCP tables) {
    std::filesystem::create_directories(dir);
    {
      dgnTest::FileBuilder child(rt::fromUtf8(dir + "/child.dgn").c_str(), false);
      child.Model().OnLevel(child.Level(u"Kerb")).Line({0, 0, 0}, {1, 0, 0});
      EXPECT_EQ(child.Write(dir + "/child.dgn"), 0);
    }
    EXPECT_EQ(qvDgnFile_openDesignAndModel(rt::fromUtf8(dir + "/child.dgn").c_str(), nullptr), 0);
    EXPECT_EQ(dgnData_storeDisciplineInDGN(u"", discipline, database, tables, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(mdlSystem_saveDesignFile(), 0);
    return openMasterOf(dir);
  }
  void TearDown() override {
    featureModel_getSettings()->loadedTree = nullptr;
    featureTable_destroyList(&tree);
    report_setModelServices(nullptr);
    gSettings.config = saved_;
    ReportTest::TearDown();
  }
  DgnModelRefP model = nullptr;
  QVLIB_SYMBOLOGYFEATURE* tree = nullptr;
  ReportFileRecord record{};
  int32_t runErrors = 0, models = 0;
  DICTIONARY_SETTINGS_CONFIG saved_;
};

TEST_F(ReportModel, ElementCheckCountsPassedAndFailedAndWritesTheirRows) {
  EXPECT_EQ(report_processModelsFunc(model, &record), 0);
  EXPECT_EQ(record.passed, 3);  // two lines and the orphan cell's line on Roads
  EXPECT_EQ(record.errors, 5);  // three lines and two named cells match no feature
  EXPECT_EQ(runErrors, 5);
  EXPECT_EQ(models, 1);
  EXPECT_EQ(count(rowsOf(REPORT_KIND_AllErrors), "<Row>"), 5);
  EXPECT_NE(rowsOf(REPORT_KIND_FeatureSummary).find("road"), std::string::npos);
  EXPECT_EQ(count(rowsOf(REPORT_KIND_DesignFiles), "<Row>"), 1);
}

TEST_F(ReportModel, AFenceLimitsTheCheckToWhatLiesInsideIt) {
  // The fence holds the two lines on Roads and the two signature cells (their lines lie at the
  // model's origin); the lines on Other and the orphan cell lie outside. No signature cells are
  // counted within a fence.
  static char cells[] = "SIG";
  gSettings.config.bCheckSignaturecell = gSettings.config.bSignaturecellAllowOne = 1;
  gSettings.config.cSignaturecellCellsP = cells;
  const DPoint3d corners[] = {{-1, -0.5, 0}, {2, -0.5, 0}, {2, 1.5, 0}, {-1, 1.5, 0}, {-1, -0.5, 0}};
  ASSERT_EQ(mdlFence_fromPoints(corners, 5, 0), 0);
  mdlFence_setOverlap(false);
  struct Case {
    int clipByFence;
    int passed, errors;
    bool signatureRow;
  };
  const Case cases[] = {{1, 2, 2, false}, {0, 3, 6, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clipByFence);
    record.passed = record.errors = 0;
    gSettings.dialog.conform.iClipFence = c.clipByFence;
    EXPECT_EQ(report_processModelsFunc(model, &record), 0);
    EXPECT_EQ(record.passed, c.passed);
    EXPECT_EQ(record.errors, c.errors);
    EXPECT_EQ(rowsOf(REPORT_KIND_AllErrors).find("MULTIPLE SIGNATURE CELLS") != std::string::npos, c.signatureRow);
  }
  mdlFence_clear(false);
  gSettings.dialog.conform.iClipFence = 0;
}

// A fence clip makes the fence the tools' fence element: the shape of the fence's points, or a
// copy of the element that defines the fence.
TEST_F(ReportModel, TheFenceOfAClippedCheckBecomesTheFenceElement) {
  gSettings.dialog.conform.iClipFence = 1;
  auto fencePoints = [] {
    MSElementDescrP d = nullptr;
    EXPECT_EQ(mdlElmdscr_new(&d, nullptr, toolsFence_getFenceElm()), 0);
    DPoint3d* points = nullptr;
    int n = 0;
    std::vector<std::pair<double, double>> out;
    if (d && mdlElmdscr_stroke(&points, &n, d, 0) == 0)
      for (int i = 0; i < n; ++i) out.emplace_back(points[i].x, points[i].y);
    dlmSystem_mdlFree(points);
    mdlElmdscr_freeAll(&d);
    return out;
  };
  const std::vector<std::pair<double, double>> square{{-1, -1}, {2, -1}, {2, 2}, {-1, 2}, {-1, -1}};
  *toolsFence_getFenceElm() = MSElement{};
  const DPoint3d corners[] = {{-1, -1, 0}, {2, -1, 0}, {2, 2, 0}, {-1, 2, 0}};
  ASSERT_EQ(mdlFence_fromPoints(corners, 4, 0), 0);
  EXPECT_EQ(report_processModelsFunc(model, &record), 0);
  EXPECT_EQ(mdlElement_getType(toolsFence_getFenceElm()), MSELM_TYPE_Shape);
  EXPECT_EQ(fencePoints(), square);
  // A fence by a shape element: its copy (a larger square here).
  MSElement shape{};
  const DPoint3d big[] = {{-5, -5, 0}, {5, -5, 0}, {5, 5, 0}, {-5, 5, 0}, {-5, -5, 0}};
  ASSERT_EQ(mdlShape_create(&shape, nullptr, big, 5, 0), 0);
  MSElementDescrP d = nullptr;
  ASSERT_EQ(mdlElmdscr_new(&d, nullptr, &shape), 0);
  ASSERT_EQ(mdlFence_fromElement(d, model, 0), 0);
  mdlElmdscr_freeAll(&d);
  EXPECT_EQ(report_processModelsFunc(model, &record), 0);
  const std::vector<std::pair<double, double>> bigSquare{{-5, -5}, {5, -5}, {5, 5}, {-5, 5}, {-5, -5}};
  EXPECT_EQ(fencePoints(), bigSquare);
  mdlFence_clear(false);
  gSettings.dialog.conform.iClipFence = 0;
}

// Exactly one signature cell required, of the names, from the libraries (null: none set).
void requireOneSignatureCell(char* names, char* libraries) {
  auto& k = gSettings.config;
  k.bCheckSignaturecell = k.bSignaturecellAllowOne = 1;
  k.cSignaturecellCellsP = names;
  if (libraries) k.cSignaturecellCelllibsP = libraries;
}

TEST_F(ReportModel, DesignLevelTestsWriteTheirRows) {
  static char models[] = "Plan*;Sheet ?";
  static char cells[] = "SIG;STAMP";
  // The cell libraries of the case (written into each case's folder): sig.cel holds SIG (STAMP is
  // in none), other.cel neither.
  static std::string libraryList, otherList;
  static char plot[] = "Plot Shape";
  struct Case {
    const char* name;
    void (*set)();
    const char* text;
    int allErrorsRows;  // rows of the text in the individual errors
    int summaryCount;   // the count of its error-summary row
    int errors;         // design-level errors counted
  };
  const Case cases[] = {
      {"model name", [] { gSettings.config.cConventionModelnameP = models; }, "INVALID MODEL NAME: 'Default'", 1, 1, 1},
      {"two signature cells", [] { requireOneSignatureCell(cells, libraryList.data()); },
       "MULTIPLE SIGNATURE CELLS", 1, 1, 1},
      {"signature cells of a library that holds none of them", [] { requireOneSignatureCell(cells, otherList.data()); },
       "NO SIGNATURE CELLS", 1, 1, 1},
      {"signature cells without libraries, by name", [] { requireOneSignatureCell(cells, nullptr); },
       "MULTIPLE SIGNATURE CELLS", 1, 1, 1},
      {"signature count not checked",
       [] {
         auto& k = gSettings.config;
         k.bCheckSignaturecell = 1;
         k.bSignaturecellAllowOne = 0;
         k.cSignaturecellCellsP = cells;
       },
       "SIGNATURE", 0, 0, 0},
      {"outside the border",
       [] {
         auto& k = gSettings.config;
         k.bBordersheetsDisallowOutside = 1;
         k.cBordersheetsPlotShapeP = plot;
         gOutside = 3;
         ReportModelServices s{fakeOutside, nullptr, nullptr, nullptr, nullptr, nullptr};
         report_setModelServices(&s);
       },
       "ELEMENTS OUTSIDE BORDER SHAPE", 0, 3, 3},
      {"no scale",
       [] {
         gSettings.config.bReportRefsScaleindependent = 1;
         gSettings.config.bDrawingscaleAllowNone = 0;
       },
       "NO SCALE DEFINED", 1, 1, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TearDown();
    SetUp();
    libraryList.clear();
    for (const char* library : {"other.cel", "sig.cel"}) {
      dgnTest::FileBuilder lib(rt::fromUtf8(library).c_str());
      lib.AddCellModel(std::string(library) == "sig.cel" ? u"SIG" : u"DOOR", u"", false);
      ASSERT_EQ(lib.Write((env.dir / library)), 0);
      libraryList += (libraryList.empty() ? "" : ";") + (env.dir / library);
    }
    otherList = (env.dir / "other.cel");
    k.set();
    ASSERT_EQ(report_processModelsFunc(model, &record), 0);
    const std::string all = rowsOf(REPORT_KIND_AllErrors), summary = rowsOf(REPORT_KIND_ErrorSummary);
    EXPECT_EQ(count(all, k.text), k.allErrorsRows);
    if (k.summaryCount) {
      const size_t at = summary.find(k.text);
      ASSERT_NE(at, std::string::npos) << summary;
      const size_t row = summary.rfind("<Row>", at), end = summary.find("</Row>", at);
      EXPECT_NE(summary.substr(row, end - row).find(">" + std::to_string(k.summaryCount) + "<"), std::string::npos)
          << summary.substr(row, end - row);
    } else {
      EXPECT_EQ(summary.find(k.text), std::string::npos);
    }
    EXPECT_EQ(record.errors, 5 + k.errors);
  }
}

TEST_F(ReportModel, NoCellsAndValidResults) {
  auto& c = gSettings.config;
  static char cells[] = "STAMP";
  static char models[] = "Def*";
  c.bCheckSignaturecell = c.bSignaturecellAllowOne = 1;
  c.cSignaturecellCellsP = cells;
  c.cConventionModelnameP = models;
  gOutside = 0;
  static char plot[] = "Plot Shape";
  c.bBordersheetsDisallowOutside = 1;
  c.cBordersheetsPlotShapeP = plot;
  ReportModelServices s{fakeOutside, nullptr, nullptr, nullptr, nullptr, nullptr};
  report_setModelServices(&s);
  ASSERT_EQ(report_processModelsFunc(model, &record), 0);
  EXPECT_NE(rowsOf(REPORT_KIND_AllErrors).find("NO SIGNATURE CELLS"), std::string::npos);
  EXPECT_EQ(record.validModelName, 1);
  EXPECT_EQ(record.nothingOutsideBorder, 1);
}

TEST_F(ReportModel, OnlyTheRowsModelIsCheckedAndAbortStops) {
  // A reference row (row name differs from its master) skips the file's active model.
  setText(record.rowName, u"Ref, /d/other.dgn, Default");
  EXPECT_EQ(report_processModelsFunc(model, &record), 0);
  EXPECT_EQ(models, 0);
  EXPECT_EQ(rowsOf(REPORT_KIND_DesignFiles), "");
  // With only the design-file report on, no element is read and the row still comes out.
  setText(record.rowName, record.masterName);
  auto& r = gSettings.dialog.report;
  r.iAllErrors = r.iErrorSummary = r.iFeatureSummary = r.iWaterMarks = 0;
  r.design.iNumElmsPassed = r.design.iNumElmsFailed = 0;
  EXPECT_EQ(report_processModelsFunc(model, &record), 0);
  EXPECT_EQ(record.passed + record.errors, 0);
  EXPECT_EQ(count(rowsOf(REPORT_KIND_DesignFiles), "<Row>"), 1);
  // An abort request ends the model with 32768 and writes no tallies.
  r.iAllErrors = 1;
  r.biAbortReport = 1;
  EXPECT_EQ(report_processModelsFunc(model, &record), 0x8000);
  r.biAbortReport = 0;
  EXPECT_EQ(rowsOf(REPORT_KIND_AllErrors), "");
}

TEST_F(ReportModel, AMissingReferenceIsCountedAndNotCheckedAndOnlyItsOwnRowChecksAReference) {
  dgnTest::FileBuilder site(u"site.dgn", false);
  site.Model().Line({0, 0, 0}, {1, 0, 0});
  site.Reference(u"gone.dgn", nullptr, u"Gone");
  site.Activate();
  std::vector<DgnModelRefP> refs;
  ModelRefIteratorP it = nullptr;
  ASSERT_EQ(mdlModelRefIterator_create(&it, mdlModelRef_getActive(), MODELREF_ITERATE_References, MODELREF_ITERATE_AllDepths), 0);
  for (DgnModelRefP ref = mdlModelRefIterator_getFirst(it); ref; ref = mdlModelRefIterator_getNext(it))
    if (ref != mdlModelRef_getActive()) refs.push_back(ref);
  mdlModelRefIterator_free(&it);
  ASSERT_EQ(refs.size(), 1u);
  BoolInt notFound = 0;
  ASSERT_EQ(mdlRefFile_getBooleanParameters(&notFound, REFERENCE_FILENOTFOUND, refs[0]), 0);
  ASSERT_TRUE(notFound);
  WChar display[QVDGNFILE_DISPLAYNAME_SIZE] = {};
  qvDgnFile_getDisplayName(display, refs[0], true, true);
  auto& d = gSettings.dialog.report.design;
  struct Case {
    int missingColumn;
    int designRows;  // the reference's own row with zero counts, written at once
  };
  for (const Case& c : {Case{1, 0}, Case{0, 1}}) {
    SCOPED_TRACE(c.missingColumn);
    prepare(REPORT_KIND_DesignFiles, report_createDesignTable, u"Report_Dgn_M");
    prepare(REPORT_KIND_AllErrors, report_createDetailedErrorTable, u"Report_All_M");
    d.iMissingRefFiles = c.missingColumn;
    record.missingReferences = record.errors = record.passed = 0;
    models = 0;
    // On the master's row and on the reference's own row alike: counted, never checked.
    for (const std::u16string& row : {std::u16string(record.masterName), std::u16string(display)}) {
      setText(record.rowName, row.c_str());
      EXPECT_EQ(report_processModelsFunc(refs[0], &record), 0);
    }
    EXPECT_EQ(record.missingReferences, 2);
    EXPECT_EQ(models, 0);
    EXPECT_EQ(record.errors + record.passed, 0);
    EXPECT_EQ(rowsOf(REPORT_KIND_AllErrors), "");
    const std::string rows = rowsOf(REPORT_KIND_DesignFiles);
    EXPECT_EQ(count(rows, "<Row>"), 2 * c.designRows) << rows;
    if (c.designRows) {
      EXPECT_NE(rows.find(" [Not Found]</Design_File>"), std::string::npos) << rows;
      EXPECT_NE(rows.find("<Num_Errors>0</Num_Errors>"), std::string::npos) << rows;
      EXPECT_EQ(rows.find("<Num_Missing_Refs>"), std::string::npos) << rows;
    }
  }
}

// A reference clipped by its boundary: with references clipped, only its elements within the
// boundary are checked (one of three); otherwise all of them.
TEST_F(ReportModel, AClippedReferenceIsCheckedWithinItsBoundaryWhenReferencesAreClipped) {
  const std::string dir = dgnTest::tempDir() + "/clipped";
  std::filesystem::create_directories(dir);
  {
    dgnTest::FileBuilder child(rt::fromUtf8(dir + "/child.dgn").c_str(), false);
    auto m = child.Model();
    m.OnLevel(child.Level(u"Other"));
    for (double y : {0.0, 10.0, 20.0}) m.Line({0, y, 0}, {1, y, 0});
    ASSERT_EQ(child.Write(dir + "/child.dgn"), 0);
  }
  DgnModelRefP ref = openMasterOf(dir);
  ASSERT_NE(ref, nullptr);
  BoolInt notFound = 1;
  ASSERT_EQ(mdlRefFile_getBooleanParameters(&notFound, REFERENCE_FILENOTFOUND, ref), 0);
  ASSERT_FALSE(notFound);
  const DPoint3d square[4] = {{-1, -1, 0}, {5, -1, 0}, {5, 5, 0}, {-1, 5, 0}};
  ASSERT_EQ(mdlRefFile_setClipBoundary(ref, square, 4), 0);
  struct Case {
    int clip;
    int errors;
  };
  for (const Case& c : {Case{1, 1}, Case{0, 3}}) {
    SCOPED_TRACE(c.clip);
    gSettings.dialog.report.iClipReference = c.clip;
    record.errors = record.passed = 0;
    EXPECT_EQ(report_processModelsFunc(ref, &record), 0);
    EXPECT_EQ(record.errors, c.errors);
    EXPECT_EQ(record.passed, 0);
  }
  gSettings.dialog.report.iClipReference = 0;
}

// The branding services of the areas above: the discipline "Roads" has a folder while
// gRoadsExists; "Signs" is loaded already; "Kerbs" loads (its feature takes lines on Kerb); any
// other table cannot be loaded. Each load is noted with its source.
bool gRoadsExists = true;
std::vector<std::string> gLoads;
bool fakeDisciplineExists(WCharCP discipline) { return gRoadsExists && std::u16string(discipline) == u"Roads"; }
bool fakeTableLoaded(WCharCP table) { return std::u16string(table) == u"Signs"; }
QVLIB_SYMBOLOGYFEATURE* fakeLoadTable(WCharCP table, WCharCP database, WCharCP discipline, int storageType) {
  gLoads.push_back(rt::toUtf8(table) + "|" + rt::toUtf8(database) + "|" + rt::toUtf8(discipline) + "|" +
                   std::to_string(storageType));
  if (std::u16string(table) != u"Kerbs") return nullptr;
  QVLIB_SYMBOLOGYFEATURE* root = featureTest::build("Kerbs\n  kerb\n");
  QVLIB_SYMBOLOGYDIALOG& kerb = root->firstChild->options;
  kerb.switches.allowedElementTypes[3] = 1;
  kerb.switches.levelOn = 1;
  std::strcpy(kerb.symbology.levelName, "Kerb");
  QVLIB_SYMBOLOGYFEATURE* last = featureModel_getSettings()->loadedTree;
  while (last->next) last = last->next;
  last->next = root;
  root->prev = last;
  return root;
}

// A reference branded with the discipline "Roads" and its tables: the branding is taken when it
// is in order with the log-in or may be loaded, its tables are loaded for the check of the model
// only, refused by the allowed and disallowed lists, or named when they fail; a missing
// discipline is an error; a disabled or overridden branding is left alone.
TEST_F(ReportModel, ABrandedReferenceHasItsTablesLoadedForItsCheck) {
  const std::string dir = dgnTest::tempDir() + "/branded";
  DgnModelRefP ref = openBrandedChild(dir, u"Roads", nullptr, u"Kerbs, Signs,Banned,Other,Bad");
  ASSERT_NE(ref, nullptr);
  ReportModelServices services{nullptr, nullptr, nullptr, fakeDisciplineExists, fakeTableLoaded, fakeLoadTable};
  report_setModelServices(&services);
  static char allowed[] = "Kerbs;Signs;Banned;Bad", disallowed[] = "Banned";
  gSettings.config.cAllowedTableNamesP = allowed;
  gSettings.config.cDisallowedTableNamesP = disallowed;
  const auto login = gSettings.login;
  gSettings.login.Type = LOGINTYPE_Native;
  struct Case {
    const char* what;
    const char* discipline;  // of the log-in
    bool exists;             // the branded discipline's folder
    int disableAutoload, override, reportOverride;
    int passed, errors;
    std::vector<std::string> loads;
    std::vector<std::string> rows;  // texts in the individual errors
  };
  const std::vector<std::string> loads{"Kerbs||Roads|1", "Bad||Roads|1"};
  const std::vector<std::string> tableRows{"BRANDED TABLE 'Other' NOT IN ALLOWED LIST",
                                           "BRANDED TABLE 'Banned' IS IN DISALLOWED LIST",
                                           "BRANDED TABLE 'Bad' COULD NOT BE LOADED"};
  const Case cases[] = {
      {"loaded from an existing discipline", "Civil", true, 0, 0, 0, 1, 0, loads, tableRows},
      {"in order with the log-in's discipline", "Roads", false, 0, 0, 0, 1, 0, loads, tableRows},
      {"a missing discipline", "Civil", false, 0, 0, 0, 0, 2, {}, {"BRANDED WITH MISSING DISCIPLINE 'Roads'"}},
      {"autoload disabled", "Civil", true, 1, 0, 0, 0, 1, {}, {}},
      {"overridden by the report", "Civil", true, 0, 1, 1, 0, 1, {}, {}},
      {"the override set, the report's off", "Civil", true, 0, 1, 0, 1, 0, loads, tableRows},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prepare(REPORT_KIND_AllErrors, report_createDetailedErrorTable, u"Report_All_M");
    std::strcpy(gSettings.login.Discipline, c.discipline);
    gRoadsExists = c.exists;
    gSettings.config.bBrandingDisableAutoload = static_cast<uint8_t>(c.disableAutoload);
    gSettings.config.bBrandingOverride = static_cast<uint8_t>(c.override);
    gSettings.dialog.report.biBrandingOverride = c.reportOverride;
    gLoads.clear();
    record.errors = record.passed = 0;
    EXPECT_EQ(report_processModelsFunc(ref, &record), 0);
    EXPECT_EQ(record.passed, c.passed);
    EXPECT_EQ(record.errors, c.errors);
    EXPECT_EQ(gLoads, c.loads);
    const std::string rows = rowsOf(REPORT_KIND_AllErrors);
    for (const std::string& text : c.rows) EXPECT_NE(rows.find(text), std::string::npos) << text << "\n" << rows;
    EXPECT_EQ(rows.find("BRANDED") != std::string::npos, !c.rows.empty()) << rows;
    EXPECT_EQ(featureTable_findByTableName(featureModel_getSettings()->loadedTree, u"Kerbs", false), nullptr)
        << "loaded for the model only";
  }
  gSettings.config.bBrandingDisableAutoload = gSettings.config.bBrandingOverride = 0;
  gSettings.dialog.report.biBrandingOverride = 0;
  gSettings.login = login;
}

// A reference branded with a database: under a database log-in a database that cannot be
// attached is an error; under a discipline log-in the branding is not tested.
TEST_F(ReportModel, ABrandedDatabaseThatCannotBeAttachedIsAnErrorOnlyUnderADatabaseLogIn) {
  const std::string dir = dgnTest::tempDir() + "/brandedDb";
  DgnModelRefP ref = openBrandedChild(dir, nullptr, u"GoneDb", u"Kerbs");
  ASSERT_NE(ref, nullptr);
  ReportModelServices services{nullptr, nullptr, nullptr, fakeDisciplineExists, fakeTableLoaded, fakeLoadTable};
  report_setModelServices(&services);
  mdlSystem_defineCfgVar(u"_QUORVEX_FILEDSN_DIR", rt::fromUtf8(dir).c_str(), ConfigurationVariableLevel::User);
  const auto login = gSettings.login;
  struct Case {
    int loginType;
    int errors;
    bool row;
  };
  for (const Case& c : {Case{LOGINTYPE_Database, 2, true}, Case{LOGINTYPE_Native, 1, false}}) {
    SCOPED_TRACE(c.loginType);
    prepare(REPORT_KIND_AllErrors, report_createDetailedErrorTable, u"Report_All_M");
    gSettings.login.Type = c.loginType;
    gLoads.clear();
    record.errors = record.passed = 0;
    EXPECT_EQ(report_processModelsFunc(ref, &record), 0);
    EXPECT_EQ(record.errors, c.errors);
    EXPECT_TRUE(gLoads.empty());
    EXPECT_EQ(rowsOf(REPORT_KIND_AllErrors).find("BRANDED WITH MISSING DATABASE 'GoneDb'") != std::string::npos, c.row);
  }
  gSettings.login = login;
  mdlSystem_deleteCfgVar(u"_QUORVEX_FILEDSN_DIR");
}

TEST_F(ReportModel, ALargeOrphanCellAsksOnceItPassesTwoHundredErrorsAndCancelLeavesTheRestOfIt) {
  // Two orphan cells of 250 failing components each.
  dgnTest::FileBuilder fb(u"orphans.dgn", false);
  auto m = fb.Model();
  m.OnLevel(fb.Level(u"Other"));
  for (double x : {0.0, 100.0}) {
    auto orphan = m.Cell(u"", {x, 0, 0});
    for (int i = 0; i < 250; ++i) orphan.Line({x, double(i), 0}, {x + 1, double(i), 0});
    orphan.Add();
  }
  DgnModelRefP orphans = activateAsTheRow(fb);
  struct Case {
    int interactive;
    int errors;  // each cell's walk ends after its 201st error when the question is declined
  };
  for (const Case& c : {Case{0, 500}, Case{1, 402}}) {
    SCOPED_TRACE(c.interactive);
    gSettings.runtime.bGraphicsActive = c.interactive;
    record.errors = record.passed = 0;
    // The question cannot open here: it answers Cancel.
    EXPECT_EQ(report_processModelsFunc(orphans, &record), 0);
    EXPECT_EQ(record.errors, c.errors);
  }
  gSettings.runtime.bGraphicsActive = 0;
}

// The error summary groups failed elements by their symbology, each into the first entry that
// takes it in list order, also an entry an orphan cell's failed component made.
TEST_F(ReportModel, TheErrorSummaryGroupsFailedElementsIntoTheFirstEntryThatTakesThem) {
  dgnTest::FileBuilder fb(u"colours.dgn", false);
  auto m = fb.Model();
  m.OnLevel(fb.Level(u"Other"));
  auto orphan = m.Cell(u"", {50, 0, 0});
  orphan.Line({50, 0, 0}, {51, 0, 0});  // colour 0, weight 0
  orphan.Add();
  struct Line {
    int colour, weight;
  };
  const Line lines[] = {{1, 0}, {2, 0}, {1, 0}, {0, 0}, {2, 1}, {1, 0}, {0, 0}, {3, 0}};
  double y = 0;
  for (const Line& l : lines) m.Colour(UInt32(l.colour)).Weight(UInt32(l.weight)).Line({0, y, 0}, {1, y, 0}), y += 1;
  DgnModelRefP drawing = activateAsTheRow(fb);
  ASSERT_EQ(report_processModelsFunc(drawing, &record), 0);
  EXPECT_EQ(record.errors, 9);
  const std::string summary = rowsOf(REPORT_KIND_ErrorSummary);
  // In the order of their first elements: colour 0 (the orphan's component and two lines),
  // colour 1 (three), colour 2 weight 0, colour 2 weight 1, colour 3.
  std::vector<std::string> counts;
  for (size_t at = summary.find("<Num_Errors>"); at != std::string::npos; at = summary.find("<Num_Errors>", at + 1))
    counts.push_back(summary.substr(at + 12, summary.find('<', at + 12) - at - 12));
  EXPECT_EQ(counts, (std::vector<std::string>{"3", "3", "1", "1", "1"}));
}

// The individual errors are written with every column of their elements, an orphan cell's failed
// component among them: the walk's failed elements follow the components of the orphan cells
// met before them were tallied.
TEST_F(ReportModel, TheIndividualErrorsKeepTheirColumnsAndOrder) {
  dgnTest::FileBuilder fb(u"errors.dgn", false);
  auto m = fb.Model();
  m.OnLevel(fb.Level(u"Other"));
  m.Colour(1).Weight(2).Line({0, 0, 0}, {1, 0, 0});
  m.Colour(5);
  auto orphan = m.Cell(u"", {50, 0, 0});
  orphan.Line({50, 0, 0}, {51, 0, 0});
  orphan.Add();
  m.Colour(3).Weight(4).Line({0, 2, 0}, {1, 2, 0});
  DgnModelRefP drawing = activateAsTheRow(fb);
  ASSERT_EQ(report_processModelsFunc(drawing, &record), 0);
  EXPECT_EQ(record.errors, 3);
  const std::string rows = rowsOf(REPORT_KIND_AllErrors);
  std::vector<std::string> colours;
  for (size_t at = rows.find("<Line_Colour>"); at != std::string::npos; at = rows.find("<Line_Colour>", at + 1))
    colours.push_back(rows.substr(at + 13, rows.find('<', at + 13) - at - 13));
  EXPECT_EQ(colours, (std::vector<std::string>{"5", "1", "3"})) << rows;
}

// Blocking the prompts switches the host's batch-processing state and answers whether it was on;
// with the suppress switch only the plug-in's own flag changes and the host's state stays off.
TEST_F(ReportModel, BlockingPromptsSwitchesTheHostsBatchStateUnlessSuppressed) {
  struct Step {
    int mode;
    bool answer, hostAfter;
  };
  const struct {
    int suppress;
    std::vector<Step> steps;
  } cases[] = {{0, {{2, false, false}, {1, false, true}, {2, true, true}, {1, true, true}, {0, true, false}, {0, false, false}}},
               {1, {{2, false, false}, {1, true, false}, {2, true, false}, {0, false, false}, {2, false, false}}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.suppress);
    gSettings.config.bBatchSuppressProcessState = c.suppress;
    mdlSystem_setBatchProcessingState(false);
    for (const Step& s : c.steps) {
      SCOPED_TRACE(s.mode);
      EXPECT_EQ(report_blockMSPrompts(s.mode), s.answer);
      EXPECT_EQ(mdlSystem_getBatchProcessingState(), s.hostAfter);
    }
  }
  mdlSystem_setBatchProcessingState(false);
}

// A cell whose components all conform passes under its text when unknown conforming cells are
// allowed: a named one as "Conforming Cell: '<name>'", an orphan (unnamed) one as
// "Conforming Orphan Cell"; otherwise the named ones fail and the orphan's component fails.
TEST_F(ReportModel, ACellWhoseComponentsConformPassesUnderItsTextWhenAllowed) {
  dgnTest::FileBuilder fb(u"cells.dgn", false);
  auto m = fb.Model();
  m.OnLevel(fb.Level(u"Other"));
  for (const char16_t* name : {u"GOOD", u"BAD", u""}) {
    auto cell = m.Cell(name, {0, 0, 0});
    cell.Line({0, 0, 0}, {1, 0, 0});
    cell.Add();
  }
  DgnModelRefP cells = activateAsTheRow(fb);
  ReportModelServices services{
      nullptr, nullptr,
      [](MSElementDescrP cell, DgnModelRefP model, QVLIB_SYMBOLOGYFEATURE* features, bool ranges) {
        QVLIB_ELEMENTSYMBOLOGY s{};
        qvSymb_readFromElement(cell, &cell->el, cell->h.filePos, model, &s);
        return !s.cellName[0] || fakeConforms(cell, model, features, ranges);
      },
      nullptr, nullptr, nullptr};
  report_setModelServices(&services);
  struct Case {
    int allowed;
    int passed, errors;
    bool listed;  // "Conforming Cell: 'GOOD'" and "Conforming Orphan Cell" in the feature summary
  };
  for (const Case& c : {Case{0, 0, 3, false}, Case{1, 2, 1, true}}) {
    SCOPED_TRACE(c.allowed);
    prepare(REPORT_KIND_FeatureSummary, report_createFeatureSummaryTable, u"Report_Fea_M");
    gSettings.config.bAllowUnknownConformingCells = c.allowed;
    record.errors = record.passed = 0;
    EXPECT_EQ(report_processModelsFunc(cells, &record), 0);
    EXPECT_EQ(record.passed, c.passed);
    EXPECT_EQ(record.errors, c.errors);
    const std::string summary = rowsOf(REPORT_KIND_FeatureSummary);
    EXPECT_EQ(summary.find("Conforming Cell: 'GOOD'") != std::string::npos, c.listed) << summary;
    EXPECT_EQ(summary.find("Conforming Orphan Cell") != std::string::npos, c.listed) << summary;
    EXPECT_EQ(summary.find("'BAD'"), std::string::npos) << summary;
  }
}

// The numbers of one column of the rows, in row order.
std::vector<std::string> columnOf(const std::string& rows, const std::string& column) {
  std::vector<std::string> out;
  const std::string open = "<" + column + ">";
  for (size_t at = rows.find(open); at != std::string::npos; at = rows.find(open, at + 1))
    out.push_back(rows.substr(at + open.size(), rows.find('<', at + open.size()) - at - open.size()));
  return out;
}

// The summaries' entries the walk has made go into their lists, in order, before an orphan cell's
// components are tallied there: a component joins an entry made before it (the error summary's
// after a full batch of failed elements), a new one follows it, and the walk's later elements
// join either.
TEST_F(ReportModel, AnOrphanCellsComponentsJoinTheSummaryEntriesMadeBeforeThem) {
  constexpr int kBatch = 1024;  // failed elements tallied at once
  dgnTest::FileBuilder fb(u"orphan-after.dgn", false);
  auto m = fb.Model();
  const LevelId roads = fb.Level(u"Roads"), other = fb.Level(u"Other");
  double y = 0;
  m.OnLevel(roads).Colour(1).Line({0, y, 0}, {1, y, 0}), y += 1;
  m.OnLevel(other);
  for (int i = 0; i < kBatch; ++i) m.Colour(4).Line({0, y, 0}, {1, y, 0}), y += 1;
  auto orphan = m.Cell(u"", {50, y, 0});
  m.OnLevel(roads).Colour(1);
  orphan.Line({50, y, 0}, {51, y, 0});  // passes, with the first line
  m.OnLevel(other).Colour(4);
  orphan.Line({50, y + 1, 0}, {51, y + 1, 0});  // fails, with the batch
  m.Colour(5);
  orphan.Line({50, y + 2, 0}, {51, y + 2, 0});  // fails: a new error-summary entry
  orphan.Add();
  y += 3;
  m.OnLevel(roads).Colour(1).Line({0, y, 0}, {1, y, 0}), y += 1;
  m.Colour(3).Line({0, y, 0}, {1, y, 0}), y += 1;  // a new feature-summary entry
  m.OnLevel(other).Colour(4).Line({0, y, 0}, {1, y, 0}), y += 1;
  m.Colour(5).Line({0, y, 0}, {1, y, 0}), y += 1;
  m.Colour(6).Line({0, y, 0}, {1, y, 0});
  DgnModelRefP drawing = activateAsTheRow(fb);
  auto& r = gSettings.dialog.report;
  r.summary.error.groupBy.iType = r.summary.feature.groupBy.iType = 1;
  r.summary.error.iLineColour = r.summary.feature.iLineColour = r.summary.feature.iElementLevel = 1;
  prepare(REPORT_KIND_ErrorSummary, report_createErrorSummaryTable, u"Report_Sum_M");
  prepare(REPORT_KIND_FeatureSummary, report_createFeatureSummaryTable, u"Report_Fea_M");
  ASSERT_EQ(report_processModelsFunc(drawing, &record), 0);
  EXPECT_EQ(record.errors, kBatch + 5);
  const std::string features = rowsOf(REPORT_KIND_FeatureSummary), errors = rowsOf(REPORT_KIND_ErrorSummary);
  // Roads colour 1 (two lines and the component), the failed components, Roads colour 3.
  EXPECT_EQ(columnOf(features, "Line_Colour"), (std::vector<std::string>{"1", "4", "5", "3"})) << features;
  EXPECT_EQ(columnOf(features, "Num_Found"), (std::vector<std::string>{"3", "1", "1", "1"})) << features;
  // Colour 4 (the batch, the component, a line), colour 5 (the component, a line), colour 6.
  EXPECT_EQ(columnOf(errors, "Line_Colour"), (std::vector<std::string>{"4", "5", "6"})) << errors;
  EXPECT_EQ(columnOf(errors, "Num_Errors"), (std::vector<std::string>{std::to_string(kBatch + 2), "2", "1"})) << errors;
}

// The element check keeps its tally entries its own way (small while they wait, searched by the
// tests kept beside them, an error-summary entry taken from the individual error's): its rows
// are those of lists tallied element by element the plain way (report_addFeatureToList), over
// lines that pass in several variants and failing lines, shapes, texts and cells of several
// symbologies, with grouping by the shown columns or by the whole feature, with and without a
// drawing scale.
TEST_F(ReportModel, TheElementCheckWritesTheRowsOfListsTalliedOneElementAtATime) {
  dgnTest::FileBuilder fb(u"kinds.dgn", false);
  auto m = fb.Model();
  const LevelId roads = fb.Level(u"Roads"), other = fb.Level(u"Other"), kerb = fb.Level(u"Kerb");
  double y = 0;
  for (int round = 0; round < 2; ++round) {
    m.OnLevel(roads);
    for (UInt32 colour : {1u, 2u, 1u, 3u}) m.Colour(colour).Weight(colour % 2).Line({0, y, 0}, {1, y, 0}), y += 1;
    for (LevelId level : {other, kerb}) {
      m.OnLevel(level);
      for (UInt32 colour : {4u, 5u, 4u}) m.Colour(colour).Weight(1).Style(int(colour) - 4).Line({0, y, 0}, {1, y, 0}), y += 1;
      m.Colour(6).Shape({{0, y, 0}, {1, y, 0}, {1, y + 1, 0}, {0, y, 0}}, round == 1), y += 2;
      m.Colour(7).Text(round ? u"kerb" : u"road", {0, y, 0}, 2.0 + round), y += 3;
      auto cell = m.Cell(round ? u"MANHOLE" : u"GULLY", {5, y, 0});
      cell.Line({5, y, 0}, {6, y, 0});
      cell.Add();
      y += 1;
    }
  }
  DgnModelRefP drawing = activateAsTheRow(fb);
  auto& r = gSettings.dialog.report;
  auto& scale = gSettings.tools.ToolsDrawingScale;
  const int kinds[] = {REPORT_KIND_FeatureSummary, REPORT_KIND_AllErrors, REPORT_KIND_ErrorSummary};
  auto prepareAll = [] {
    prepare(REPORT_KIND_AllErrors, report_createDetailedErrorTable, u"Report_All_M");
    prepare(REPORT_KIND_ErrorSummary, report_createErrorSummaryTable, u"Report_Sum_M");
    prepare(REPORT_KIND_FeatureSummary, report_createFeatureSummaryTable, u"Report_Fea_M");
  };
  struct Case {
    int groupBy;     // 1: by the shown columns
    bool levelOnly;  // the summaries show the level of the symbology columns (and no description)
    int useScale;
    double activeScale;
  };
  for (const Case& c : {Case{1, false, 1, 1.0}, Case{1, true, 1, 1.0}, Case{0, false, 1, 1.0}, Case{1, false, 1, 2.0},
                        Case{1, true, 1, 2.0}, Case{1, false, 1, -1.0}, Case{0, false, 0, 1.0}}) {
    SCOPED_TRACE(testing::Message() << "group by " << c.groupBy << (c.levelOnly ? " (level only)" : "") << ", scale "
                                    << c.useScale << " " << c.activeScale);
    setAllSwitches(1);
    auto levelOnly = [](auto& summary) {
      summary.iLineColour = summary.iLineWeight = summary.iLineStyle = summary.iFullDescription =
          summary.iPartialDescription = 0;
    };
    if (c.levelOnly) levelOnly(r.summary.error), levelOnly(r.summary.feature);
    r.summary.error.groupBy.iType = r.summary.feature.groupBy.iType = c.groupBy;
    scale.UseScale = uint8_t(c.useScale);
    scale.ActiveScale = c.activeScale;
    prepareAll();
    record.errors = record.passed = 0;
    bool aborted = false;
    ASSERT_EQ(report_checkModelElements(drawing, &record, &aborted), 0);
    std::vector<std::string> walked;
    for (int kind : kinds) walked.push_back(rowsOf(kind));

    // The same elements tallied one at a time into plain lists, written the same way.
    prepareAll();
    QVLIB_LINKEDLISTNODE* lists[3] = {report_createTallyList(), report_createTallyList(), report_createTallyList()};
    int passed = 0, failed = 0;
    struct Oracle {
      QVLIB_LINKEDLISTNODE** lists;
      DgnModelRefP model;
      int *passed, *failed;
    } oracle{lists, drawing, &passed, &failed};
    ScanCriteriaP scan = qvScan_createScanElmDSPIterator(
        drawing, nullptr, nullptr, u"", nullptr, 0, nullptr, QVSTRING_WILDCARD_Alternatives, true,
        [](MSElementDescrP d, void* arg, ScanCriteriaP) {
          auto& o = *static_cast<Oracle*>(arg);
          if (!qvSymb_elmIsSupported(&d->el, true, d->h.filePos, o.model, false)) return 0;
          QVLIB_ELEMENTSYMBOLOGY s{};
          if (qvSymb_readFromElement(d, &d->el, d->h.filePos, o.model, &s) != 0) return 0;
          const auto& sc = gSettings.tools.ToolsDrawingScale;
          const bool applyScale = sc.UseScale != 0;
          QVLIB_SYMBOLOGYFEATURE* feature = qvSymb_findMatchingFeatureExt(
              featureModel_getSettings()->loadedTree, &s, gSettings.dialog.conform.scanType.iAllowRanges != 0,
              applyScale, sc.ActiveScale, 0, 1, false, u"", o.model);
          const auto pos = int32_t(d->h.filePos);
          const auto id = int64_t(mdlElement_getID(&d->el));
          if (feature) {
            ++*o.passed;
            WChar name[1024] = {};
            feature_buildFullPathNameN(name, feature, false, false, 1024);
            const std::u16string description = rt::fromUtf8(feature->options.description);
            report_addFeatureToList(o.lists[0], &s, name, pos, id, o.model, 1, REPORT_KIND_FeatureSummary, applyScale,
                                    sc.ActiveScale, description.c_str(), nullptr);
          } else {
            ++*o.failed;
            for (int i : {1, 2})
              report_addFeatureToList(o.lists[i], &s, reportTexts::kUnknown, pos, id, o.model, 1,
                                      i == 1 ? REPORT_KIND_AllErrors : REPORT_KIND_ErrorSummary, applyScale,
                                      sc.ActiveScale, nullptr, nullptr);
          }
          return 0;
        },
        &oracle);
    ASSERT_NE(scan, nullptr);
    int words = 0;
    UInt32 next = 0;
    mdlScanCriteria_scan(scan, nullptr, &words, &next);
    qvScan_destroyScanItem(&scan);
    EXPECT_EQ(record.passed, passed);
    EXPECT_EQ(record.errors, failed);
    for (size_t i = 0; i < 3; ++i) {
      r.iNumEntries = qvList_getSize(lists[i]);
      r.bResetCounter = 1;
      ReportLogContext context{record.reportName, record.rowName, drawing, kinds[i]};
      for (QVLIB_LINKEDLISTNODE* node = lists[i]->next; node; node = node->next)
        ASSERT_EQ(report_logFeatureFunc(node->data, &context), 0);
      qvList_destroy(&lists[i]);
      EXPECT_EQ(rowsOf(kinds[i]), walked[i]) << "kind " << kinds[i];
    }
    // Several groups in each summary (by level alone the passing lines make one): the fixture
    // shows what it means to.
    EXPECT_GE(count(walked[0], "<Row>"), c.levelOnly ? 1 : 3);
    EXPECT_GE(count(walked[2], "<Row>"), c.levelOnly ? 2 : 6);
    EXPECT_EQ(count(walked[1], "<Row>"), failed);
  }
}

}  // namespace
