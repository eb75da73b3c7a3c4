// Change and Change All: the rules around the write, driven through their key-in handlers on
// fixture drawings — elements that already match the replacement, the drawing scale, a cancelled
// by-ranges choice, the feature's level shown in the Conform view, the annotation scale of a
// rewritten cell, the debug log and the host commands the runs start.
#include "MicroStation/Conform/conformChange.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "MicroStation/Conform/conformCommandTest.h"
#include "com/comLog.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dgn/DgnModel.h"
#include "host/input/CommandState.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvClip/qvClip.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvLevel/qvLevel.h"

namespace {

// Fixture for the rule tests: adds a private debug log folder and readers for an element's class
// and for the first cell to the shared command test.
class ConformChangeRules : public conformTest::CommandTest {
 public:
  // The log state and the configuration variables outlive a test. Without both resets the next
  // test would still see the log folder defined by logToFolder.
  void TearDown() override {
    conformTest::CommandTest::TearDown();
    comLog_resetForTests();
    mdlSystem_resetCfgVars();
  }
  // Debug logs at level 2 into a private folder; the text of one afterwards.
  void logToFolder() {
    folder = logs.path() + "/logs";
    std::filesystem::create_directories(folder);
    mdlSystem_defineCfgVar(u"QUORVEX_LOG_FILE_DIR", rt::fromUtf8(folder).c_str(), ConfigurationVariableLevel::User);
    comLog_resetForTests();
    comLog_setThreshold(2);
  }
  // A log that was never written gives an empty string, so the search in the test fails instead of
  // the read. Call it after logToFolder, which sets the folder.
  std::string logText(const char* name) {
    std::ifstream in(folder + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // A failed read is recorded as a test failure and then gives class 0, so a test expecting class
  // 0 still fails.
  UInt32 classAt(UInt32 pos) {
    MSElementDescrP d = nullptr;
    EXPECT_GT(mdlElmdscr_read(&d, pos, mdlModelRef_getActive(), false, nullptr), 0);
    UInt32 c = 0;
    if (d) mdlElement_getProperties(nullptr, nullptr, &c, nullptr, nullptr, nullptr, nullptr, nullptr, &d->el);
    if (d) mdlElmdscr_freeAll(&d);
    return c;
  }
  // The position of the first live cell header of the active model, 0 when none.
  UInt32 firstCell() {
    UInt32 first = 0, end = 0;
    qvDgnFile_getGraphicElmPos(mdlModelRef_getActive(), &first, &end);
    // Each position is tried in turn. Reads that find nothing count as no cell, and the descriptor
    // is freed before the result is used, so nothing leaks on the early return.
    for (UInt32 p = first; p <= end; ++p) {
      MSElementDescrP d = nullptr;
      bool cell = mdlElmdscr_read(&d, p, mdlModelRef_getActive(), false, nullptr) > 0 && d && d->el.ehdr.type == MSELM_TYPE_CellHeader;
      if (d) mdlElmdscr_freeAll(&d);
      if (cell) return p;
    }
    return 0;
  }
  rt::testing::TempDir logs;
  std::string folder;
};

// The replacement keeps the level "Bad", so level cannot tell a rewritten line from an untouched
// one. The class can: b1 and b2 go from 0 to 1, while the middle line is in class 1 from the
// start.
TEST_F(ConformChangeRules, ChangeAllSkipsAnElementThatAlreadyMatchesTheReplacementAndLogsIt) {
  // The replacement asks for construction class on the located level: a later element of the
  // located symbology already in that class is found by the search but left alone.
  conformTest::onLevel(feature(), "Bad");
  feature()->options.switches.classOn = 1;
  feature()->options.symbology.elementClass = 1;
  dgnTest::FileBuilder fb(u"skip.dgn");
  LevelId bad = fb.Level(u"Bad");
  auto m = fb.Model();
  UInt32 b1 = m.OnLevel(bad).Class(0).Line({0, 1, 0}, {1, 1, 0});
  UInt32 done = m.OnLevel(bad).Class(1).Line({0, 2, 0}, {1, 2, 0});
  UInt32 b2 = m.OnLevel(bad).Class(0).Line({0, 3, 0}, {1, 3, 0});
  fb.Activate();
  logToFolder();
  MSDialogP db = open();
  ASSERT_NE(db, nullptr);
  startAndChoose(db);
  ASSERT_EQ(gSettings.conform.locatedFilePos, b1);
  // Set after the start, which does its own counting, so that the sum checked below begins from a
  // known value.
  gScanStats.unmatched = 1;

  cmd_quorvex_conform_changeall(u"");
  EXPECT_EQ(classAt(b1), 1u);
  EXPECT_EQ(classAt(b2), 1u);
  EXPECT_EQ(gScanStats.changed, 2) << "the element that already matched is not counted";
  // The located element leaves the count and the two rewritten ones are added: 1 - 1 + 2 = 2. The
  // skipped line does not enter the sum.
  EXPECT_EQ(gScanStats.unmatched, 1 - 1 + 2);
  std::string log = logText("Conform Change All Cmd.log");
  EXPECT_NE(log.find("> User selected replacement feature 'Walls' for Change All."), std::string::npos) << log;
  char skipped[256];
  // The position and element id in the expected text are those of the middle line, which proves
  // that this element was skipped and not another one.
  std::snprintf(skipped, sizeof skipped,
                "> Element at filepos %u, elmID %d also matches the replacement feature 'Walls'.Change skipped to "
                "avoid infinite loop.",
                unsigned(done), int(m.IdAt(done)));
  EXPECT_NE(log.find(skipped), std::string::npos) << log;
  // The number of the host command that Change All starts; the test of Change below expects 2 in
  // the same place.
  EXPECT_EQ(dgnHost_startedCommandName(0), 3);
  EXPECT_EQ(dgnHost_activeCommandName(), 0) << "the default command runs again";
}

TEST_F(ConformChangeRules, ChangeAllAtADrawingScaleFindsTextsOfTheLocatedHeight) {
  conformTest::onLevel(feature(), "Walls", FEATURE_TYPE_Text);
  dgnTest::FileBuilder fb(u"scaled.dgn");
  LevelId walls = fb.Level(u"Walls"), bad = fb.Level(u"Bad");
  auto m = fb.Model();
  UInt32 t1 = m.OnLevel(bad).Text(u"A", {0, 0, 0}, 2.5);
  // Same level as the other two texts, so only its height can keep it out of the search.
  UInt32 other = m.OnLevel(bad).Text(u"B", {0, 10, 0}, 5.0);
  UInt32 t2 = m.OnLevel(bad).Text(u"C", {0, 20, 0}, 2.5);
  fb.Activate();
  // The scale is set before the dialog opens and the scan starts, so that locating and searching
  // both work at 100.
  auto& ds = gSettings.tools.ToolsDrawingScale;
  ds.UseScale = 1;
  ds.ActiveScale = 100;
  MSDialogP db = open();
  ASSERT_NE(db, nullptr);
  startAndChoose(db);
  ASSERT_EQ(gSettings.conform.locatedFilePos, t1);

  cmd_quorvex_conform_changeall(u"");
  EXPECT_EQ(levelAt(t1), walls);
  EXPECT_EQ(levelAt(t2), walls) << "2.5 found: the search holds 0.025, compared at 100";
  EXPECT_EQ(levelAt(other), bad) << "another height";
  EXPECT_EQ(gScanStats.changed, 2);
}

// Both commands run through the same steps, each on a drawing and dialog of its own, because both
// must stop at the cancelled choice before any write.
TEST_F(ConformChangeRules, CancellingTheByRangesChoiceWritesNothing) {
  struct Case {
    const char* name;
    void (*command)(WCharCP);
  };
  const Case cases[] = {{"Change", cmd_quorvex_conform_change}, {"Change All", cmd_quorvex_conform_changeall}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    dgnTest::FileBuilder fb(u"ranges.dgn");
    fb.Level(u"Walls");
    LevelId bad = fb.Level(u"Bad");
    auto m = fb.Model();
    UInt32 b1 = m.OnLevel(bad).Line({0, 1, 0}, {1, 1, 0});
    UInt32 b2 = m.OnLevel(bad).Line({0, 2, 0}, {1, 2, 0});
    fb.Activate();
    // The feature, the configuration and the scan type each have to allow ranges for the command
    // to come to the choice in dialog 65.
    feature()->options.switches.draftByRangesOn = 1;
    gSettings.config.bDraftByRanges = 1;
    gSettings.dialog.conform.scanType.iAllowRanges = 1;
    MSDialogP db = open();
    ASSERT_NE(db, nullptr);
    // The second case runs in the same fixture, so counts left by the first must not reach it.
    gScanStats = ScanStats{};
    startAndChoose(db);
    ASSERT_EQ(gSettings.conform.locatedFilePos, b1);
    gScanStats.unmatched = 3;
    // The answer is queued before the command runs, since the command waits for dialog 65 while it
    // works.
    script("dialog 65\ncancel\n");

    c.command(u"");
    EXPECT_EQ(levelAt(b1), bad);
    EXPECT_EQ(levelAt(b2), bad);
    EXPECT_EQ(gScanStats.changed, 0);
    EXPECT_EQ(gScanStats.unmatched, 3) << "the counters stay as they were";
    EXPECT_EQ(mdlDialog_find(65, nullptr), nullptr);
    // Closed here so that the next case opens a fresh dialog on its own drawing.
    mdlDialog_closeDialog(db);
  }
}

// The feature's level starts switched off in view 2, the view of the Conform dialog, so the
// rewritten line would vanish from that view if Change left the level display alone.
TEST_F(ConformChangeRules, ChangeSwitchesTheFeaturesLevelOnInTheConformView) {
  dgnTest::FileBuilder fb(u"levelon.dgn");
  LevelId walls = fb.Level(u"Walls"), bad = fb.Level(u"Bad");
  auto m = fb.Model();
  UInt32 b1 = m.OnLevel(bad).Line({0, 1, 0}, {1, 1, 0});
  fb.Activate();
  gSettings.dialog.conform.iWindow = 2;
  qvLevel_setLevelDisplayed(mdlModelRef_getActive(), 2, walls, false);
  MSDialogP db = open();
  ASSERT_NE(db, nullptr);
  startAndChoose(db);
  ASSERT_EQ(gSettings.conform.locatedFilePos, b1);

  cmd_quorvex_conform_change(u"");
  EXPECT_EQ(levelAt(b1), walls);
  EXPECT_TRUE(qvLevel_isLevelDisplayed(mdlModelRef_getActive(), 2, walls));
  EXPECT_EQ(dgnHost_startedCommandName(0), 2);
  EXPECT_EQ(dgnHost_activeCommandName(), 0);
}

// Each case gives the cell an annotation scale of 50, changes it to the feature and then looks at
// the scale: removed, replaced by the model's, or still 50.
TEST_F(ConformChangeRules, ChangeOfACellAppliesTheAnnotationScaleRule) {
  struct Case {
    const char* name;
    int annotationOn, lockOn;
    bool scaleAfter;  // the cell still carries an annotation scale (then the model's)
  };
  // The lock matters only with the option on: without the lock the scale goes, with it the model's
  // scale takes its place.
  const Case cases[] = {
      {"option on, not locked: removed", 1, 0, false},
      {"option on, locked: the model's", 1, 1, true},
      {"option off, not an annotation cell: kept", 0, 0, true},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    conformTest::onLevel(feature(), "Walls", FEATURE_TYPE_Cell);
    feature()->options.switches.annotationCellOn = c.annotationOn;
    feature()->options.switches.annotationScaleLockOn = c.lockOn;
    // The located cell's own name: the writer keeps the cell and fixes its level.
    feature()->options.switches.cellNameOn = 1;
    std::strcpy(feature()->options.symbology.cellName, "Box");
    dgnTest::FileBuilder fb(u"anno.dgn");
    LevelId walls = fb.Level(u"Walls"), bad = fb.Level(u"Bad");
    auto m = fb.Model();
    UInt32 cell = m.OnLevel(bad).CellOfThree(u"Box");
    fb.Activate();
    DgnModelRefP model = mdlModelRef_getActive();
    double fifty = 50;
    ElementRefP ref = dgnModel_findElemByFilePos(mdlModelRef_getDgnModel(model), cell, 0);
    // The returned position replaces the old one, because setting the scale may write the cell
    // elsewhere. The check on locatedFilePos below needs the new position; 0 means the scale was
    // not set.
    cell = msapiCell_setAnnotationScale(ref, model, nullptr, &fifty);
    ASSERT_NE(cell, 0u);
    // Lets the scan stop at cells.
    gSettings.config.bCheckCells = 1;
    MSDialogP db = open();
    ASSERT_NE(db, nullptr);
    startAndChoose(db);
    ASSERT_EQ(gSettings.conform.locatedFilePos, cell);

    cmd_quorvex_conform_change(u"");
    // Looked up again instead of reusing the old position, as the change may have moved the cell.
    // The drawing holds one cell, so the first live one is the right one.
    UInt32 pos = firstCell();
    ASSERT_NE(pos, 0u);
    EXPECT_EQ(levelAt(pos), walls);
    double scale = 0;
    ref = dgnModel_findElemByFilePos(mdlModelRef_getDgnModel(model), pos, 0);
    // Status 0 means that a scale is present; otherwise the value in scale is not used.
    const bool has = msapiCell_getAnnotationScale(&scale, ref, model) == 0;
    EXPECT_EQ(has, c.scaleAfter);
    if (has && c.annotationOn) { EXPECT_DOUBLE_EQ(scale, qvDgnFile_getAnnotationScale(model, true)); }
    // The exact value shows that the old scale was kept, not replaced by the model's.
    if (has && !c.annotationOn) { EXPECT_DOUBLE_EQ(scale, 50); }
    mdlDialog_closeDialog(db);
  }
}

}  // namespace
