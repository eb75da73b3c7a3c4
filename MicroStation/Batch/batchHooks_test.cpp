// The hooks of the report dialog's batch pages over the plug-in's resources: the page shown is
// remembered and names the page the key-ins act on, the utility value takes its one form, a new
// command type empties the value, and a match of the dialog's symbology edits the page's record.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "MicroStation/Batch/batchTexts.h"
#include "MicroStation/Batch/batchUtility.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Reports/reportDialog.h"
#include "MicroStation/Reports/reportTesting.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialogmgr/DialogScript.h"
#include "qvDgnFile/qvDgnFile.h"

namespace {

namespace T = utilityTexts;

int gEdits = 0;
int editLevel(QVLIB_SYMBOLOGYDIALOG* options) {
  ++gEdits;
  std::snprintf(options->levelRange, sizeof options->levelRange, "%s", "Walls");
  return 0;
}

class BatchPages : public reporttest::ReportTest {
 protected:
  void SetUp() override {
    dgnHost_resetSession();
    ReportTest::SetUp();
    dialogs.SetUp();
    ASSERT_NE(dialogs.Open(REPORTDIALOG_Id), nullptr);
    db = dialogs.db;
  }
  void TearDown() override {
    reportDialog_setSymbologyEditor(nullptr);
    dialogs.TearDown();
    ReportTest::TearDown();
  }
  void run(const std::string& script) {
    Utf8CP error = nullptr;
    ASSERT_EQ(dialogMgr_runScript(db, script.c_str(), &error), 0) << (error ? error : "") << "\n" << script;
  }
  static auto& commands() { return gSettings.dialog.batchProcess.commands; }
  reporttest::PluginDialogs dialogs;
  MSDialogP db = nullptr;
};

TEST_F(BatchPages, ThePageShownIsRememberedAndNamesThePageTheKeyinsActOn) {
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
  for (auto const& s : scales) {
    SCOPED_TRACE(s.typed);
    ASSERT_NO_FATAL_FAILURE(run(std::string("type dTxt 36390 \"") + s.typed + "\""));
    EXPECT_EQ(std::string(commands().cCommandFileA), s.kept);
  }
  ASSERT_NO_FATAL_FAILURE(run("set oBtn 38075 6"));
  EXPECT_EQ(commands().iCommandType, 6);
  EXPECT_STREQ(commands().cCommandFileA, "") << "another command starts from an empty value";
  ASSERT_NO_FATAL_FAILURE(run("type dTxt 36390 \"fit view\""));
  EXPECT_STREQ(commands().cCommandFileA, "fit view") << "a key-in is not a scale";
}

TEST_F(BatchPages, AMatchOfTheDialogsSymbologyEditsTheRecordOfItsSide) {
  reportDialog_setSymbologyEditor(&editLevel);
  ASSERT_NO_FATAL_FAILURE(run("page tbPL 42321 3"));
  *batch_searchRecord() = {};
  *batch_replaceRecord() = {};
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
  ASSERT_NO_FATAL_FAILURE(run("set oBtn 37192 0"));
  EXPECT_EQ(gEdits, 2) << "all elements need no symbology";
}

}  // namespace
