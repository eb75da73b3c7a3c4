// The batch utility's checks and confirmation texts per action and page.
#include "MicroStation/Batch/batchUtility.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "MicroStation/Batch/batchTesting.h"
#include "MicroStation/Batch/batchTexts.h"
#include "MicroStation/Batch/substList.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Common/userProfile.h"
#include "MicroStation/Server/disciplines.h"
#include "MicroStation/Tools/toolsHooks.h"
#include "host/dialogmgr/DialogScript.h"
#include "host/stringlist/StringList.h"
#include "qvDialog/qvDialogTestResources.h"
#include "errorMsg/errorMsg.h"
#include "host/dialog/FileDialog.h"
#include "host/dialog/MessageBox.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"

namespace {

namespace T = utilityTexts;

// Runs batch_checkCommand against the global settings and turns its result into one string, so a
// test can compare an accepted confirmation and a refusal in the same way.
class BatchUtility : public batchtest::MessagesTest {
 protected:
  // The substitution list is shared by the whole program. Rows left by one test would let a later
  // one pass the check for an empty list.
  void TearDown() override {
    substList_destroy();
    MessagesTest::TearDown();
  }
  // The confirmation, or "refused: <message>".
  std::string check(int page) {
    // The reset comes first so that box 0, read below, is the message of this check and not of an
    // earlier one.
    dlgHost_reset();
    WChar out[4096] = {};
    if (batch_checkCommand(page, out, std::size(out)) == 0) return rt::toUtf8(out);
    DlgHostMessageBox box{};
    // A refusal that showed no message box gives just "refused", so it cannot be mistaken for one
    // with the expected text.
    return dlgHost_getShownBox(0, &box) ? "refused: " + rt::toUtf8(box.text) : "refused";
  }
};

// Goes through accepted and refused values of the utility actions, comparing the whole
// confirmation or refusal text. Accepted branding is left to the next test, because its
// confirmation takes two values.
TEST_F(BatchUtility, EachUtilityActionIsCheckedBeforeItIsConfirmed) {
  const std::string keyins = dir / "keyins.txt";
  // Action 7 checks that its file exists, so one is really written; "none.txt" in the same folder
  // is never created and stands for the missing one.
  std::ofstream(keyins) << "place line\n";
  struct Case {
    int action;
    std::string value;
    bool accepted;
  };
  const Case cases[] = {
      {0, "2.5", true},         {0, "0", false},        {0, "-1", false},       {0, "scale", false},
      {1, "", true},            {2, "", false},         {2, "1;2", true},       {3, "", true},
      {4, "", false},           {5, "", true},          {6, "", false},         {6, "fit view", true},
      {7, keyins, true},        {7, dir / "none.txt", false},                  {8, "MyMacro", true},
      {8, "[MyProject]MyModule.MyMacro 1 2", true},      {8, "[]Module.Macro", false},
      {8, "Module..Macro", false}, {8, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.action) + " '" + c.value + "'");
    auto& commands = gSettings.dialog.batchProcess.commands;
    commands.iCommandType = c.action;
    std::snprintf(commands.cCommandFileA, sizeof commands.cCommandFileA, "%s", c.value.c_str());
    const std::string got = check(T::kUtilityPage);
    if (c.accepted) {
      std::string expected = rt::toUtf8(T::kActions[c.action].confirmation);
      // Builds the expected text by putting the value in place of the first "%s". Confirmations
      // without a placeholder, for actions that take no value, are compared as they are.
      if (const size_t at = expected.find("%s"); at != std::string::npos) expected.replace(at, 2, c.value);
      EXPECT_EQ(got, expected);
    } else {
      EXPECT_EQ(got, "refused: " + rt::toUtf8(T::kActions[c.action].refused));
    }
  }
}

// Both names are filled in from the start, so the login type alone decides which one the
// confirmation shows.
TEST_F(BatchUtility, BrandingNamesTheDisciplineOrTheDatabaseOfTheLogin) {
  auto& commands = gSettings.dialog.batchProcess.commands;
  commands.iCommandType = 4;
  std::strcpy(commands.cCommandFileA, "Roads,Drainage");
  std::strcpy(gSettings.login.Discipline, "Civil");
  std::strcpy(gSettings.login.cDatabaseNameA, "Standards");
  gSettings.login.Type = LOGINTYPE_Native;
  EXPECT_EQ(check(T::kUtilityPage), "This will brand all design files in the list-box with the following settings:\n\n"
                                    " Discipline: 'Civil'\n\n Feature tables: 'Roads,Drainage'");
  gSettings.login.Type = LOGINTYPE_Database;
  EXPECT_EQ(check(T::kUtilityPage), "This will brand all design files in the list-box with the following settings:\n\n"
                                    " Database: 'Standards'\n\n Feature tables: 'Roads,Drainage'");
}

// The steps build on one another: each changes a few settings and leaves the rest, so their order
// matters.
TEST_F(BatchUtility, TheSearchPageStopsWhenThereIsNothingToDoAndConfirmsWhatItWillDo) {
  auto& c = gSettings.dialog.batchProcess.commands;
  c.iSearchForAction = 0;
  c.iSearchForMatch = 0;
  c.iReplaceWithAction = 0;
  c.iReplaceWithMatch = 0;
  c.iSubstitutions = 0;
  EXPECT_EQ(check(T::kSearchPage), "refused: " + rt::toUtf8(T::kNothingToDo));
  // Switching substitutions on gets past the nothing-to-do test but meets the next one, since the
  // list is still empty.
  c.iSubstitutions = 1;
  EXPECT_EQ(check(T::kSearchPage), "refused: " + rt::toUtf8(T::kNoSubstitutions));
  // One row is enough for the check to pass with the same settings as before.
  ASSERT_EQ(substList_insertRow(substList_get(), -1, true, u"ROAD", u"STREET", 0, false), 0);
  EXPECT_EQ(check(T::kSearchPage),
            "This will search for text (Type 17) and text nodes (Type 7) matching all elements and replace it with "
            "text (Type 17) and text nodes (Type 7) with the same symbology. Substitutions will also be allowed.\n\n"
            "Do you wish to continue?");
  // Replace action 7 turns the confirmation into that of an export, which names the output file
  // instead of a replacement.
  c.iSearchForAction = 2;
  c.iReplaceWithAction = 7;
  std::strcpy(c.cOutputFileA, "/tmp/out.csv");
  EXPECT_EQ(check(T::kSearchPage),
            "This will search for Bilingual Text matching all elements and output the Bilingual Text to a new file "
            "named:\n\n'/tmp/out.csv'.\n\nDo you wish to continue?");
  // Search action 6 makes the check ignore the export settings still in place and ask only for an
  // input file.
  c.iSearchForAction = 6;
  EXPECT_EQ(check(T::kSearchPage), "refused: " + rt::toUtf8(T::kNoInputFile));
  std::strcpy(c.cInputFileA, "/tmp/in.csv");
  EXPECT_EQ(check(T::kSearchPage),
            "This will import Bilingual Text from the existing file named:\n\n'/tmp/in.csv'.\n\nDo you wish to "
            "continue?");
}

// Each side's record takes its action's feature type; matching all elements drops a symbology
// left from before, a symbology of the dialog or a located element is kept.
TEST_F(BatchUtility, TheSearchRecordsTakeTheirActionsTypeAndMatchingAllDropsTheSymbology) {
  auto& c = gSettings.dialog.batchProcess.commands;
  c.iReplaceWithAction = 7;  // an export: nothing else is checked
  std::strcpy(c.cOutputFileA, "/tmp/out.csv");
  // Match 0 has to lose the level "Walls", while matches 1 and 3 have to keep it. The actions
  // cover both feature types.
  const struct {
    int action, match;
    int type;
    const char* level;
  } cases[] = {
      {1, 0, FEATURE_TYPE_Cell, ""},      {0, 0, FEATURE_TYPE_Text, ""},      {2, 3, FEATURE_TYPE_Text, "Walls"},
      {1, 1, FEATURE_TYPE_Cell, "Walls"}, {1, 3, FEATURE_TYPE_Cell, "Walls"},
  };
  for (auto const& k : cases) {
    SCOPED_TRACE(std::to_string(k.action) + "/" + std::to_string(k.match));
    QVLIB_SYMBOLOGYFEATURE* search = batch_searchRecord();
    *search = {};
    // None of the cases expects the linear type, so a record that was never given its action's
    // type fails the comparison.
    search->options.featureType = FEATURE_TYPE_Linear;
    std::strcpy(search->options.levelRange, "Walls");
    c.iSearchForAction = k.action;
    c.iSearchForMatch = k.match;
    // Finding the words at position 0 shows that the check was accepted, since a refusal would
    // start with "refused".
    EXPECT_EQ(check(T::kSearchPage).rfind("This will search for ", 0), 0u);
    EXPECT_EQ(search->options.featureType, k.type);
    EXPECT_STREQ(search->options.levelRange, k.level);
  }
}

// Each case names the field that should receive the answer, covering the three file kinds of the
// search page and the key-in file of the utility page.
TEST_F(BatchUtility, TheBrowseButtonFillsTheFieldOfThePageAndAction) {
  auto& c = gSettings.dialog.batchProcess.commands;
  struct Case {
    int page, searchAction, commandType;
    char* field;
    const char* chosen;
  };
  const Case cases[] = {
      {T::kSearchPage, 3, 0, c.cCommandFileA, "/work/commands.txt"},
      {T::kSearchPage, 6, 0, c.cInputFileA, "/work/in.csv"},
      {T::kSearchPage, 2, 0, c.cOutputFileA, "/work/out.csv"},
      {T::kUtilityPage, 0, 7, c.cCommandFileA, "/work/keyins.txt"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.chosen);
    // Without a report dialog to ask, batch_activePage falls back on the stored page, which is how
    // the test chooses the page.
    gSettings.dialog.batchProcess.iLastTabPage = k.page;
    c.iSearchForAction = k.searchAction;
    c.iCommandType = k.commandType;
    // The answer is queued before the call, and the picker then returns it instead of waiting for
    // a user.
    dlgHost_pushFileAnswer(rt::fromUtf8(k.chosen).c_str());
    ASSERT_EQ(batch_browseFile(), 0);
    EXPECT_STREQ(k.field, k.chosen);
  }
  // A cancelled picker keeps the field.
  dlgHost_pushFileAnswer(nullptr);
  // The settings are still those of the last case, utility action 7, so the field to be kept is
  // the one holding "/work/keyins.txt".
  EXPECT_NE(batch_browseFile(), 0);
  EXPECT_STREQ(c.cCommandFileA, "/work/keyins.txt");
  // An action without a file has nothing to browse for.
  c.iCommandType = 6;
  // No answer is queued here: action 6 matches no branch and returns the error without opening a
  // picker.
  EXPECT_NE(batch_browseFile(), 0);
}

// The store the table picker was asked to list.
std::u16string gListedFolder, gListedDiscipline;
// Stands in for the real table listers. It records which folder and discipline were asked for and
// fills the list with three fixed names in the order Rail, Roads, Signs.
int recordingLister(StringListP list, WCharCP, int, WCharCP folder, WCharCP discipline) {
  gListedFolder = folder ? folder : u"";
  gListedDiscipline = discipline ? discipline : u"";
  for (WCharCP name : {u"Rail", u"Roads", u"Signs"}) {
    int index = 0;
    // Each row is appended first, and the index this returns is then used to set its text.
    if (mdlStringList_insertMember(&index, list, -1, 1) != 0 || mdlStringList_setMember(list, index, name, nullptr) != 0)
      return 32768;
  }
  return 0;
}

// The utility page's feature tables: the picker lists the tables of the login's discipline in the
// disciplines folder, starts from the tables already typed, and a choice replaces them.
TEST_F(BatchUtility, TheFeatureTablePickerListsTheDisciplinesTablesAndStartsFromTheTypedOnes) {
  // The picker is a real dialog driven by a script, so its resources have to be loaded and the
  // hooks published before it can open.
  qvtest::DialogResources resources(QV_PLUGIN_RESOURCES);
  ASSERT_TRUE(resources.ok());
  ASSERT_EQ(mainHooks_publishHooks(), 0);
  ToolsTableLister dictionaries = nullptr, database = nullptr;
  // The current listers and the disciplines folder are read before they are replaced, so that the
  // end of the test can put them back.
  toolsHooks_getTableListers(&dictionaries, &database);
  // The same recorder goes into both places, so whichever lister the picker calls is seen.
  toolsHooks_setTableListers(&recordingLister, &recordingLister);
  const std::u16string folderBefore = disciplines_getFolder();
  const std::string disciplines = dir / "Disciplines";
  disciplines_setFolder(rt::fromUtf8(disciplines).c_str());
  auto& c = gSettings.dialog.batchProcess.commands;
  gSettings.dialog.batchProcess.iLastTabPage = T::kUtilityPage;
  c.iCommandType = 4;
  gSettings.login.Type = LOGINTYPE_Native;
  std::snprintf(gSettings.login.Discipline, sizeof gSettings.login.Discipline, "Roads");
  // The three scripts accept without touching the list, select other rows, and cancel. The first
  // shows that typed tables start out selected, since accepting gives them back. In the second,
  // rows 1 and 2 counted from 0 are Roads and Signs, and Rail is dropped.
  struct Case {
    const char* typed;
    const char* steps;
    const char* after;
  } const cases[] = {
      {"Rail,Signs", "dialog 78\nok\n", "Rail,Signs"},
      {"Rail", "dialog 78\nselect lBox 36920 1,2\nok\n", "Roads,Signs"},
      {"Rail", "dialog 78\ncancel\n", "Rail"},
  };
  for (Case const& k : cases) {
    SCOPED_TRACE(k.steps);
    std::snprintf(c.cCommandFileA, sizeof c.cCommandFileA, "%s", k.typed);
    // Marks both values as not yet asked for. If the lister were not called, the dash would remain
    // and the comparisons below would fail.
    gListedFolder = gListedDiscipline = u"-";
    Utf8CP error = nullptr;
    ASSERT_EQ(dialogMgr_loadScript(k.steps, &error), 0) << error;
    (void)batch_browseFile();
    EXPECT_STREQ(c.cCommandFileA, k.after);
    EXPECT_EQ(gListedFolder, rt::fromUtf8(disciplines));
    EXPECT_EQ(gListedDiscipline, u"Roads");
  }
  dialogMgr_clearScript();
  // Folder and listers are global and would otherwise carry over into later tests. The folder was
  // copied into a string of its own, so it did not change with the new setting.
  disciplines_setFolder(folderBefore.c_str());
  toolsHooks_setTableListers(dictionaries, database);
}

// The Conform page's browse button asks for the output folder.
TEST_F(BatchUtility, TheConformPagesBrowseButtonTakesTheOutputFolder) {
  auto& c = gSettings.dialog.batchProcess.commands;
  gSettings.dialog.batchProcess.iLastTabPage = T::kConformPage;
  // An old folder is stored first, so the test shows that the choice replaces it.
  std::snprintf(c.cOutputDirA, sizeof c.cOutputDirA, "/work/old");
  dlgHost_pushFileAnswer(rt::fromUtf8(dir.path()).c_str());
  ASSERT_EQ(batch_browseFile(), 0);
  EXPECT_EQ(std::string(c.cOutputDirA), dir.path());
  dlgHost_pushFileAnswer(nullptr);
  EXPECT_NE(batch_browseFile(), 0);
  EXPECT_EQ(std::string(c.cOutputDirA), dir.path()) << "a cancelled request keeps the folder";
}

// The privilege is the first thing the process command checks, so the test needs neither a dialog
// nor a list of designs.
TEST_F(BatchUtility, TheKeyinNeedsTheReportingPrivilege) {
  gSettings.currentUser.ulPrivileges = 0;
  EXPECT_NE(batch_process_command(), 0);
  DlgHostMessageBox box{};
  ASSERT_TRUE(dlgHost_getShownBox(0, &box));
  // Looks only for the quoted privilege name, so the rest of the message can be reworded without
  // breaking the test.
  EXPECT_NE(rt::toUtf8(box.text).find("'Create Reports'"), std::string::npos) << rt::toUtf8(box.text);
}

}  // namespace
