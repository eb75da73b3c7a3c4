// The file-wide checks: each rule fails and holds with its texts, in order, and the fix rows of
// the pending rule.
#include "MicroStation/Conform/conformGlobal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "MicroStation/Conform/conformTestDrawing.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dgn/mdlReference.h"
#include "host/dgn/mdlWorkMode.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvCell/qvCell.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

using conformTest::onLevel;
using conformTest::Session;

// Runs the file-wide checks on small drawings built in memory and compares the status, the exact
// message text and the rows offered as fixes. A test calls start() to build and activate the
// drawing, sets its configuration texts through setText, then calls check(), which returns the
// message of that run. All settings live in the global gSettings, so a later check in the same
// test sees what the earlier steps left there. setText frees the old value and stores a heap copy,
// so a member must hold heap text or null.
void setText(char*& member, const char* text) {
  std::free(member);
  member = text ? strdup(text) : nullptr;
}

// Members are destroyed in reverse order: the session goes before the tree whose head it was
// given, and the tree before the drawing file.
struct Globals : ::testing::Test {
  std::unique_ptr<dgnTest::FileBuilder> fb;
  std::unique_ptr<featureTest::Tree> tree;
  std::unique_ptr<Session> session;
  // The builder adds its elements before the file is activated. It is a plain function pointer, so
  // a lambda passed here cannot capture. The rule flags are cleared last, so each test begins with
  // the first rule pending.
  void start(void (*build)(dgnTest::ModelBuilder&, dgnTest::FileBuilder&) = nullptr) {
    fb = std::make_unique<dgnTest::FileBuilder>(u"plan-01.dgn");
    auto m = fb->Model();
    if (build) build(m, *fb);
    fb->Activate();
    tree = std::make_unique<featureTest::Tree>("T\n  A\n");
    session = std::make_unique<Session>(tree->head);
    conform_clearGlobalSettings(&gSettings);
  }
  // Runs before the members are destroyed and releases the texts that setText put in gSettings,
  // which outlives the fixture.
  void TearDown() override { mainSettings_freeHeapTexts(&gSettings); }
  // Expects a failure unless told otherwise. EXPECT is used because ASSERT cannot return from a
  // function that has a result.
  std::u16string check(int expected = kError) {
    EXPECT_EQ(conform_checkGlobalSettings(&gSettings), expected);
    return conform_getLastMessageText();
  }
};

TEST_F(Globals, ModelNameBeforeFileName) {
  start();
  auto& k = gSettings.config;
  // Both names break their convention at once, so the text shows which rule is reported first.
  setText(k.cConventionModelnameP, "Model-*");
  setText(k.cConventionFilenameP, "PLAN_*.dgn");
  k.bConventionModelnamePrompt = k.bConventionFilenamePrompt = 1;
  std::u16string text = check();
  EXPECT_EQ(text.rfind(u"Invalid model name: '", 0), 0u) << "only the model text";
  EXPECT_NE(text.find(u"\n\nChoose a new name from the templates below:"), std::u16string::npos);
  // The model name still does not match. Setting its flag by hand makes the next check pass over
  // it and reach the file name.
  gSettings.conform.bModelNameDone = 1;
  EXPECT_EQ(check(), u"Invalid design file name: 'plan-01.dgn'.\n\nChoose a new name from the templates below:");
  // The semicolon in the help text becomes a line break in the message and a full stop is added at
  // its end.
  setText(k.cConventionFilenameHelpStringP, "PLAN_ then a number;for example PLAN_7.dgn");
  EXPECT_EQ(check(), u"Invalid design file name: 'plan-01.dgn'.\n\nThe design file should have a name matching the "
                     u"convention:\nPLAN_ then a number\nfor example PLAN_7.dgn.\n\nChoose a new name from the "
                     u"templates below:");
  // One matching pattern of the list is enough: 'plan-01.dgn' fails PLAN_*.dgn but fits plan-*.
  setText(k.cConventionFilenameP, "PLAN_*.dgn;plan-*");
  EXPECT_EQ(conform_checkGlobalSettings(&gSettings), 0);
  EXPECT_EQ(conform_getPendingGlobalRule(&gSettings), CONFORM_RULE_Count) << "every rule is done";
}

TEST_F(Globals, ColourTableUnlessAnyIsAllowed) {
  start();
  auto& k = gSettings.config;
  setText(k.cColourtablesP, "missing-standard.tbl");
  EXPECT_EQ(check(), u"The active colour table is incorrect.\n\nChoose a standard colour table to replace it with:");
  // The same failure gives another text in DWG mode, where no replacement table is offered.
  dgnHost_setWorkMode(DGNHOST_WORKMODE_Dwg);
  EXPECT_EQ(check(), u"The active colour table is incorrect.\n\nThe ability to change the active colour table is "
                     u"disabled in DWG work mode. You need to save the file in DGN format in order to fix the colour "
                     u"table.");
  dgnHost_setWorkMode(DGNHOST_WORKMODE_Dgn);
  // The listed table is still not the active one; this switch alone makes the rule hold.
  k.bAllowAnyColourtable = 1;
  EXPECT_EQ(conform_checkGlobalSettings(&gSettings), 0);
}

TEST_F(Globals, SignatureCellsCountedFromTheFirstLibraryHoldingTheName) {
  rt::testing::TempDir dir;
  // The search has to pass a library that does not exist and one that holds only STAMP before it
  // reaches sig.cel.
  ASSERT_EQ(dgnTest::writeCellLibrary(dir.file("other.cel"), {u"STAMP"}), 0);
  ASSERT_EQ(dgnTest::writeCellLibrary(dir.file("sig.cel"), {u"SIGN"}), 0);
  mdlSystem_defineCfgVar(u"MS_CELL", rt::fromUtf8(dir.path() + "/").c_str(), ConfigurationVariableLevel::User);
  start([](dgnTest::ModelBuilder& m, dgnTest::FileBuilder&) {
    m.Cell(u"SIGN", {0, 0, 0}).Line({0, 0, 0}, {1, 0, 0}).Add();
  });
  auto& k = gSettings.config;
  k.bCheckSignaturecell = 1;
  setText(k.cSignaturecellCellsP, "SIGN");
  setText(k.cSignaturecellCelllibsP, "missing.cel;other.cel;sig.cel");
  EXPECT_EQ(conform_checkGlobalSettings(&gSettings), 0) << rt::toUtf8(conform_getLastMessageText());
  WChar active[QVCELL_PATH_SIZE] = u"";
  ASSERT_EQ(qvCell_getActiveLibrary(active), 0);
  std::u16string path = active;
  EXPECT_NE(path.find(u"sig.cel"), std::u16string::npos) << "the library that holds the cell is the one used";
  // The variable belongs to the session and not to the fixture, so the test removes it itself.
  mdlSystem_deleteCfgVar(u"MS_CELL");
}

void twoSignatures(dgnTest::ModelBuilder& m, dgnTest::FileBuilder&) {
  m.Cell(u"SIGN", {0, 0, 0}).Line({0, 0, 0}, {1, 0, 0}).Add();
  m.Cell(u"SIGN", {5, 0, 0}).Line({5, 0, 0}, {6, 0, 0}).Add();
}

// Reads the first column of each row that the pending rule adds. The texts are copied into strings
// because the pointers come from the model, which is destroyed before the return.
std::vector<std::u16string> rowsOfPendingRule() {
  ListModelP model = mdlListModel_create(2);
  conform_addGlobalCheckRows(model);
  std::vector<std::u16string> out;
  for (int i = 0; i < mdlListModel_getRowCount(model); ++i) {
    WCharCP text = nullptr;
    mdlListCell_getDisplayText(mdlListModel_getCellAtIndexes(model, i, 0), &text);
    out.push_back(text ? text : u"");
  }
  mdlListModel_destroy(model, true);
  return out;
}

TEST_F(Globals, TwoSignatureCellsUnderAllowOneOfferTheFourRows) {
  start(twoSignatures);
  auto& k = gSettings.config;
  k.bCheckSignaturecell = 1;
  // With this switch two cells are one too many, and each found cell gets a select row and a
  // delete row, all select rows first.
  k.bSignaturecellAllowOne = 1;
  setText(k.cSignaturecellCellsP, "SIGN");
  EXPECT_EQ(check(), u"2 Signature cells have been found in this model, but only one is allowed.\n\nPlease delete the "
                     u"extra Signature cells in the model before continuing.");
  gSettings.conform.bScanStarted = 1;
  EXPECT_EQ(rowsOfPendingRule(),
            (std::vector<std::u16string>{u"Select 1st Signature cell", u"Select 2nd Signature cell",
                                         u"Delete 1st Signature cell", u"Delete 2nd Signature cell"}));
  // Neither name occurs in the drawing, so the count falls from two to none. The rows change with
  // it, to one "Add cell" row for each name in the list.
  setText(k.cSignaturecellCellsP, "STAMP;SEAL");
  // Makes the signature rule pending again, whatever the first half of the test left in its flag.
  gSettings.conform.bSignatureCellDone = 0;
  EXPECT_EQ(check(), u"No valid Signature cell has been found in this model.\n\nAt least one Signature cell is "
                     u"required for each model from these cells:\n\nSTAMP;SEAL.\n\nPlease place a Signature cell in "
                     u"the model before continuing.");
  EXPECT_EQ(rowsOfPendingRule(), (std::vector<std::u16string>{u"Add cell 'STAMP'", u"Add cell 'SEAL'"}));
}

// A 10 by 10 border square, one line within it from (2,2) to (3,3), and one beyond its right edge,
// starting at x = 20.
void borderAndOneOutside(dgnTest::ModelBuilder& m, dgnTest::FileBuilder& fb) {
  LevelId border = fb.Level(u"Border");
  m.OnLevel(border).Shape({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}});
  m.Line({2, 2, 0}, {3, 3, 0});
  m.Line({20, 2, 0}, {21, 3, 0});
}

TEST_F(Globals, OneElementOutsideTheBorderWithLevelExclusions) {
  start(borderAndOneOutside);
  // Feature A now describes shapes on level Border, so naming A as the scan border shape finds the
  // square.
  onLevel((*tree)["A"], "Border", FEATURE_TYPE_Shape);
  auto& k = gSettings.config;
  setText(k.cBordersheetsPlotShapeP, "A");
  k.bBordersheetsDisallowOutside = 1;
  // No element lies on a level called Notes, so the count stays at one and only the advice in the
  // message changes.
  setText(k.cWatermarkLevelExclusionsP, "Notes");
  EXPECT_EQ(check(), u"Found 1 element outside the scan boundary.\n\nThis element should be deleted or moved to an "
                     u"excluded level.");
  gSettings.conform.bScanStarted = 1;
  EXPECT_EQ(rowsOfPendingRule(),
            (std::vector<std::u16string>{u"Select elements outside border", u"Delete elements outside border"}));
  setText(k.cWatermarkLevelExclusionsP, nullptr);
  EXPECT_EQ(check(), u"Found 1 element outside the scan boundary.\n\nThis element should be deleted or moved within the "
                     u"scan border.");
}

TEST_F(Globals, BorderSheetAndScanShapes) {
  start();
  auto& k = gSettings.config;
  k.bCheckBordersheets = 1;
  setText(k.cBordersheetsP, "border.dgn");
  EXPECT_EQ(check(), u"No allowed border sheets are attached to the current model.\n\nChoose a standard border sheet "
                     u"from the list below:");
  // Skips the sheet rule, which would go on failing without an attachment, to reach the rule for
  // the border shapes.
  gSettings.conform.bBorderSheetDone = 1;
  k.bBordersheetsPlotshapeExists = 1;
  setText(k.cBordersheetsPlotShapeP, "A");
  // Searching backwards from position 0 can match only at the start, so this compares just the
  // beginning of the text.
  EXPECT_EQ(check().rfind(u"No scan border shapes were detected in the standard border sheet.", 0), 0u);
}

TEST_F(Globals, AttachedBorderSheetGivesTheDrawingScale) {
  start([](dgnTest::ModelBuilder&, dgnTest::FileBuilder& fb) { fb.Reference(u"border.dgn", nullptr, u"Border"); });
  DgnModelRefP ref = mdlRefFile_getByIndex(mdlModelRef_getActive(), 0);
  ASSERT_NE(ref, nullptr);
  double scale = 0.02;  // the sheet drawn at 1:1 and attached 50 times larger
  ASSERT_EQ(mdlRefFile_setParameters(&scale, REFERENCE_SCALE, ref), 0);
  auto& k = gSettings.config;
  k.bCheckBordersheets = 1;
  // The attached border.dgn is matched by the second entry although the case differs.
  setText(k.cBordersheetsP, "A1.dgn;BORDER.DGN");
  EXPECT_EQ(conform_checkGlobalSettings(&gSettings), 0) << rt::toUtf8(conform_getLastMessageText());
  // The drawing scale is the inverse of the attachment scale: 1 / 0.02 = 50.
  EXPECT_DOUBLE_EQ(gSettings.tools.ToolsDrawingScale.ScaleFromRef, 50);
  EXPECT_STREQ(gSettings.tools.ToolsDrawingScale.MultiScalesFromRef, "") << "one border sheet gives no list";
  dgnHost_resetSession();  // the attachment's changed scale is dropped, not saved
}

}  // namespace
