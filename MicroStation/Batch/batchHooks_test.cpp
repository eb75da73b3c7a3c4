// The hooks of the report dialog's batch pages over the plug-in's resources: the page shown is
// remembered and names the page the key-ins act on, the utility value takes its one form, a new
// command type empties the value, and a match of the dialog's symbology or of a located element
// sets the record of its side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "MicroStation/Batch/batchTexts.h"
#include "MicroStation/Batch/batchUtility.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/tree/featureTestTree.h"
#include "MicroStation/Reports/reportDialog.h"
#include "MicroStation/Reports/reportTesting.h"
#include "errorMsg/errorMsg.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialog/MessageBox.h"
#include "host/input/ModifyCommand.h"
#include "host/testing/DgnFixture.h"
#include "host/dialogmgr/DialogScript.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvDgnFile/qvDgnFile.h"

namespace {

namespace T = utilityTexts;

// Counts the stub editor's calls, so a test can also prove that a match value opened no editor. A
// test that reads it sets it to 0 first.
int gEdits = 0;
// Stands in for the symbology editor and writes one fixed level range into the options it is
// given. The record whose range then reads "Walls" is therefore the one the hook passed on.
int editLevel(QVLIB_SYMBOLOGYDIALOG* options) {
  ++gEdits;
  std::snprintf(options->levelRange, sizeof options->levelRange, "%s", "Walls");
  return 0;
}

// Opens the real report dialog for each test and drives its items by script, so a test reaches the
// hooks through the dialog instead of calling them.
class BatchPages : public reporttest::ReportTest {
 protected:
  void SetUp() override {
    dgnHost_resetSession();
    ReportTest::SetUp();
    dialogs.SetUp();
    ASSERT_NE(dialogs.Open(REPORTDIALOG_Id), nullptr);
    db = dialogs.db;
  }
  // The editor and the message mode are set by single tests but held outside the fixture. Clearing
  // them here keeps them out of the next test, even when an ASSERT ended this one early.
  void TearDown() override {
    reportDialog_setSymbologyEditor(nullptr);
    errorMsg_setMode(nullptr);
    dialogs.TearDown();
    ReportTest::TearDown();
  }
  // A failed ASSERT leaves only this helper, not the test that called it. Callers therefore wrap
  // it in ASSERT_NO_FATAL_FAILURE, which stops the test there.
  void run(const std::string& script) {
    Utf8CP error = nullptr;
    ASSERT_EQ(dialogMgr_runScript(db, script.c_str(), &error), 0) << (error ? error : "") << "\n" << script;
  }
  static auto& commands() { return gSettings.dialog.batchProcess.commands; }
  reporttest::PluginDialogs dialogs;
  rt::testing::TempDir dir;
  MSDialogP db = nullptr;
};

TEST_F(BatchPages, ThePageShownIsRememberedAndNamesThePageTheKeyinsActOn) {
  // Index 0 comes last so that it is reached by a real change from 3: the tab hook stores nothing
  // when the value did not really change.
  const struct {
    int index, page;
  } cases[] = {{1, T::kUtilityPage}, {3, T::kSearchPage}, {0, 42450}};
  for (auto const& c : cases) {
    SCOPED_TRACE(c.index);
    ASSERT_NO_FATAL_FAILURE(run("page tbPL 42321 " + std::to_string(c.index)));
    EXPECT_EQ(gSettings.dialog.batchProcess.iLastTabPage, c.index) << "the report dialog's pages follow the index";
    EXPECT_EQ(batch_activePage(), c.page);
  }
}

TEST_F(BatchPages, TheUtilityValueTakesItsOneFormAndANewCommandEmptiesIt) {
  ASSERT_NO_FATAL_FAILURE(run("page tbPL 42321 1"));
  commands().iCommandType = 0;
  mdlDialog_itemsSynch(db);
  // The same sum as in reformatValue: in a file with 3 decimal places it gives 5, and "2.5" is
  // kept as "2.50000".
  const int decimals = qvDgnFile_getNumDecPlaces() + 2;
  const struct {
    const char* typed;
    std::string kept;
  } scales[] = {
      {"2.5", [&] {
         char text[64];
         std::snprintf(text, sizeof text, "%.*f", decimals, 2.5);
         return std::string(text);
       }()},
      {"scale", "scale"},  // left for the check to refuse
  };
  // The second text replaces the first scale. Since it does not parse as a number, reformatValue
  // returns before it writes, and the typed text stays.
  for (auto const& s : scales) {
    SCOPED_TRACE(s.typed);
    ASSERT_NO_FATAL_FAILURE(run(std::string("type dTxt 36390 \"") + s.typed + "\""));
    EXPECT_EQ(std::string(commands().cCommandFileA), s.kept);
  }
  ASSERT_NO_FATAL_FAILURE(run("set oBtn 38075 6"));
  EXPECT_EQ(commands().iCommandType, 6);
  EXPECT_STREQ(commands().cCommandFileA, "") << "another command starts from an empty value";
  // Type 6 is neither 0 (a scale) nor 2 (a multi-scale list), the two types reformatValue
  // rewrites, so the text passes through whole.
  ASSERT_NO_FATAL_FAILURE(run("type dTxt 36390 \"fit view\""));
  EXPECT_STREQ(commands().cCommandFileA, "fit view") << "a key-in is not a scale";
}

TEST_F(BatchPages, AMatchOfTheDialogsSymbologyEditsTheRecordOfItsSide) {
  reportDialog_setSymbologyEditor(&editLevel);
  ASSERT_NO_FATAL_FAILURE(run("page tbPL 42321 3"));
  *batch_searchRecord() = {};
  *batch_replaceRecord() = {};
  // Records, counter and actions are put in a known state before the dialog is synchronised, so
  // what is found later comes from the two matches alone.
  gEdits = 0;
  commands().iSearchForAction = 0;
  commands().iReplaceWithAction = 0;
  reportDialog_update();
  mdlDialog_itemsSynch(db);
  ASSERT_NO_FATAL_FAILURE(run("set oBtn 37193 3"));
  EXPECT_EQ(gEdits, 1);
  EXPECT_STREQ(batch_replaceRecord()->options.levelRange, "Walls");
  EXPECT_STREQ(batch_searchRecord()->options.levelRange, "") << "the other side is untouched";
  ASSERT_NO_FATAL_FAILURE(run("set oBtn 37192 3"));
  EXPECT_EQ(gEdits, 2);
  EXPECT_STREQ(batch_searchRecord()->options.levelRange, "Walls");
  // Match 0 falls through all three branches of updateItem, so the editor is not called and the
  // count stays at 2.
  ASSERT_NO_FATAL_FAILURE(run("set oBtn 37192 0"));
  EXPECT_EQ(gEdits, 2) << "all elements need no symbology";
}

// Matching a located element: the pick takes the element's symbology into the search record and
// says what will be matched.
TEST_F(BatchPages, ALocatedElementGivesTheSearchItsSymbology) {
  const std::string path = dir / "located.dgn";
  UInt32 pos = 0;
  {
    dgnTest::FileBuilder fb(rt::fromUtf8(path).c_str(), false);
    auto m = fb.Model();
    // The position is kept for the pick below, and colour 5 is what the search record must show
    // after it.
    pos = m.Colour(5).Text(u"ROAD", {0, 0, 0}, 1);
    ASSERT_EQ(fb.Write(path), 0);
  }
  ASSERT_EQ(qvDgnFile_openDesignAndModel(rt::fromUtf8(path).c_str(), nullptr), 0);
  std::copy(std::begin(kMainSettingsSupportedTypes), std::end(kMainSettingsSupportedTypes),
            std::begin(gSettings.runtime.iSupportedTypesA));
  ERRORMSG_MODE mode{};
  mode.graphicsActive = 1;  // the message is shown, as in a session with graphics
  errorMsg_setMode(&mode);
  ASSERT_NO_FATAL_FAILURE(run("page tbPL 42321 3"));
  *batch_searchRecord() = {};
  commands().iSearchForAction = 0;
  reportDialog_update();
  mdlDialog_itemsSynch(db);
  // Match 1 only starts the locate command and returns. The record is filled later by takeLocated,
  // once an element is picked, hence the check in between that the command is active.
  ASSERT_NO_FATAL_FAILURE(run("set oBtn 37192 1"));
  ASSERT_TRUE(stateHost_isModifyActive()) << "the user is asked to locate an element";
  // Clears what the dialog host has recorded, so that box 0 read below is the message of this
  // pick.
  dlgHost_reset();
  ASSERT_EQ(stateHost_pickElement(pos, mdlModelRef_getActive()), 0);
  EXPECT_STREQ(batch_searchRecord()->options.colourRange, "5");
  DlgHostMessageBox box{};
  ASSERT_TRUE(dlgHost_getShownBox(0, &box));
  // Tests only how the text starts; the symbology description after the blank line is left open.
  EXPECT_EQ(rt::toUtf8(box.text).rfind("All elements will be matched with this symbology:\n\n", 0), 0u)
      << rt::toUtf8(box.text);
  EXPECT_EQ(batch_replaceRecord()->options.colourRange[0], 0) << "the replacement is untouched";
}

// Matching a picked feature: the picker offers the features of the side's type, and the chosen
// one's options and name go to that side.
TEST_F(BatchPages, APickedFeatureOfTheSidesTypeGivesItsOptionsAndName) {
  featureTest::Tree tree{"T\n  Roads:3\n  Door:0\n"};
  featureModel_getSettings()->loadedTree = tree.head;
  ASSERT_NO_FATAL_FAILURE(run("page tbPL 42321 3"));
  // Follows takePicked: action 1 asks for cells, and action 0 here stands for the other case,
  // texts.
  const struct {
    int action;
    const char* picked;
    int type;
  } cases[] = {{0, "Roads", FEATURE_TYPE_Text}, {1, "Door", FEATURE_TYPE_Cell}};
  for (auto const& c : cases) {
    SCOPED_TRACE(c.picked);
    *batch_replaceRecord() = {};
    commands().cReplaceFeatureNameA[0] = 0;
    commands().iReplaceWithMatch = 0;
    commands().iSearchForAction = commands().iReplaceWithAction = c.action;
    reportDialog_update();
    mdlDialog_itemsSynch(db);
    Utf8CP error = nullptr;
    // The picker opens inside the hook, before run returns, so its answers must be loaded first.
    // Row 0 is the wanted feature in both rounds because only features of the side's type are
    // listed.
    ASSERT_EQ(dialogMgr_loadScript("dialog 64\nselect lBox 36927 0\nok\n", &error), 0) << (error ? error : "");
    ASSERT_NO_FATAL_FAILURE(run("set oBtn 37193 2"));
    EXPECT_EQ(dialogMgr_pendingStepCount(), 0) << "the picker was shown";
    EXPECT_STREQ(batch_replaceRecord()->options.name, c.picked);
    EXPECT_EQ(batch_replaceRecord()->options.featureType, c.type);
    const std::string name = commands().cReplaceFeatureNameA;
    // The field takes the full path, not the bare name: it starts at the root "T" and ends with
    // the picked feature. What stands between the parts is not tested.
    EXPECT_EQ(name.substr(0, 1), "T") << name;
    EXPECT_EQ(name.substr(name.size() - std::strlen(c.picked)), c.picked) << name;
    for (QVLIB_SYMBOLOGYFEATURE* f = tree.head; f; f = f->next) f->flags &= ~0x80u;
  }
  // The settings hold a bare pointer into a tree that is local to this test, so it is cleared
  // before the tree goes.
  featureModel_getSettings()->loadedTree = nullptr;
}

}  // namespace
