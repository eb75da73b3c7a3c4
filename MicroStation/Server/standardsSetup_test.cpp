// Tests of the standards key-ins over a standards folder: the name check, create, rename and
// delete through the CAD Standards list box, and the first-standard set-up's locked case.
#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Server/serverMessages.h"
#include "MicroStation/Server/serverTesting.h"
#include "MicroStation/Server/standardsSetup.h"
#include "MicroStation/Common/loginState.h"
#include "MicroStation/Common/usersList.h"
#include "MicroStation/Common/userProfile.h"
#include "errorMsg/errorMsg.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dialog/FileDialog.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/dialogmgr/DialogScript.h"
#include "host/input/InputQueue.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "qvDialog/qvDialogTestResources.h"
#include "MicroStation/Common/mainCommandNumber.h"

namespace {

namespace fs = std::filesystem;

using Standards = qvtest::ServerDialogFixture;
using qvtest::fileAnswer;
using qvtest::radio;

// A positive result is the position of the offending character: the slash in "A/B" gives 2. The
// check for a letter or digit wins over the one for a trailing dot, so "..." gives -1 and not -2,
// while the dot inside "Rev. 2" is accepted.
TEST(StandardNames, LettersDigitsBlanksAndSomePunctuationOnly) {
  struct Case {
    const char* name;
    int result;
  } cases[] = {
      {"National CAD Standard", 0}, {"O'Brien, Roads", 0}, {"Rev. 2", 0},
      {"Road-works", 5},  // the hyphen at character 5
      {"A/B", 2},         {"Roads.", -2},       {"...", -1},     {" ", -1}, {"", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(standard_checkName(c.name), c.result) << c.name;
}

TEST_F(Standards, ANewNameIsAskedUntilValidAndAnExistingStandardIsRefused) {
  // Each typed name is one round of the prompt. The first two "answer ok" lines close the refusals
  // of "Road-works" (the hyphen) and "Roads." (the final dot). The third is left over for the
  // "already exists" box that standard_create("Roads") shows further down.
  script(typed("Road-works") + "answer ok\n" + typed("Roads.") + "answer ok\n" + typed("Bridges") + "answer ok\n");
  char name[256] = {};
  EXPECT_EQ(standard_promptNewName(name, nullptr), ACTIONBUTTON_OK);
  EXPECT_STREQ(name, "Bridges");
  DlgHostMessageBox box{};
  // Box 0 is the first one shown, the refusal of "Road-works"; the position it names is the one
  // standard_checkName returns for that name.
  ASSERT_TRUE(dlgHost_getShownBox(0, &box));
  EXPECT_NE(std::u16string(box.text).find(u"at character 5."), std::u16string::npos);
  EXPECT_EQ(standard_create(name), 0);
  EXPECT_TRUE(standard_dirExists("Bridges"));
  EXPECT_EQ(standard_create("Roads"), 32768);
  EXPECT_NE(lastBox().find(u"A standard with this name already exists."), std::u16string::npos);
  // Bridges joins Rail and Roads, which makes three; the refused second Roads adds nothing.
  EXPECT_EQ(standard_countInDir(dir.win("Standards").c_str()), 3);
  EXPECT_FALSE(standard_dirExists(""));
}

TEST_F(Standards, RenamingToAnExistingNameChangesNothing) {
  for (const char* to : {"Rail", "Roads"}) {  // another standard, and its own name
    SCOPED_TRACE(to);
    RawItemHdr* list = openListSelecting("Roads");
    // A null list ends the test here. The key-in below gets an empty string, so the standard to
    // rename can only come from the selected row.
    ASSERT_NE(list, nullptr);
    script(typed(to) + "answer ok\n");
    cmd_quorvex_standard_rename(u"");
    EXPECT_NE(lastBox().find(u"Couldn't rename Standard to:"), std::u16string::npos);
    EXPECT_TRUE(fs::exists(dir / "Standards/Roads"));
    // Roads is the login's standard, yet a refused rename must not queue a disconnect or a new
    // login.
    EXPECT_TRUE(queued().empty());
    // Clears this pass's boxes before openListSelecting is called again.
    qvDialogMsgBox_closeAll();
  }
  // A free name renames the folder; the login's standard logs in again under it.
  openListSelecting("Roads");
  script(typed("Highways"));
  cmd_quorvex_standard_rename(u"");
  EXPECT_TRUE(fs::exists(dir / "Standards/Highways"));
  EXPECT_FALSE(fs::exists(dir / "Standards/Roads"));
  // The login already holds the new name while the two commands are still waiting in the queue, so
  // the Connect that follows the Disconnect finds Highways and not the folder that is gone.
  EXPECT_STREQ(gSettings.login.cStandardA, "Highways");
  EXPECT_EQ(queued(), (std::vector<uint64_t>{mainCommandNumber(STANDARDS_CMD_Disconnect), mainCommandNumber(STANDARDS_CMD_Connect)}));
}

TEST_F(Standards, DeletingDisconnectsOnlyForTheLoginsStandard) {
  openListSelecting("Rail");
  script("answer ok\n");  // the standard holds a file: confirm
  cmd_quorvex_standard_delete(u"");
  EXPECT_FALSE(fs::exists(dir / "Standards/Rail"));
  EXPECT_NE(lastBox().find(u"(a total of 1 files)"), std::u16string::npos);
  // Rail is not the login's standard, so the login stays as it is and nothing is queued.
  EXPECT_TRUE(queued().empty());
  qvDialogMsgBox_closeAll();
  openListSelecting("Roads");
  // No answer is scripted for this call, because an empty folder is deleted without the question
  // that Rail's single file caused.
  cmd_quorvex_standard_delete(u"");  // empty: nothing to confirm
  EXPECT_FALSE(fs::exists(dir / "Standards/Roads"));
  // Unlike a rename, a delete queues no Connect after the Disconnect, as there is no standard left
  // to log in to.
  EXPECT_EQ(queued(), (std::vector<uint64_t>{mainCommandNumber(STANDARDS_CMD_Disconnect)}));
}

TEST_F(Standards, WithoutTheAdministratorPrivilegeNothingHappens) {
  // Replaces the user's privileges with one that lacks Administrator. The login itself is
  // untouched, so the refusal comes from the privilege alone.
  gSettings.currentUser.ulPrivileges = USERPRIV_Conform;
  script("answer ok\n");
  cmd_quorvex_standard_edit(u"");
  EXPECT_EQ(mdlDialog_find(QVDIALOG_MSGBOX_ListModify, nullptr), nullptr);
  EXPECT_EQ(dlgHost_shownCount(), 1) << "the missing-privilege message";
}

TEST_F(Standards, TheFirstStandardSetUpWithALockedStandardOnlyWarns) {
  mdlSystem_defineCfgVar(u"QUORVEX_LOCK_STANDARD_NAME", u"Harbour", ConfigurationVariableLevel::User);
  script("answer ok\n");
  cmd_quorvex_standard_empty(u"");
  // One box in all means the set-up stopped at the warning and went on to no choice or name
  // prompt.
  EXPECT_EQ(dlgHost_shownCount(), 1);
  EXPECT_NE(lastBox().find(u"locked into the Standard named 'Harbour'"), std::u16string::npos);
}

// The set-up's new standard "Harbour", with its disciplines folder under it and a default
// discipline configuration.
class FirstStandard : public Standards {
 protected:
  void SetUp() override {
    // The base set-up runs first, so that the values below are laid over its state and not
    // replaced by it.
    Standards::SetUp();
    // The references are stored unexpanded, so the disciplines folder follows the standard's name:
    // once the set-up makes Harbour, its disciplines go under Standards/Harbour.
    mdlSystem_defineCfgVar(u"_QUORVEX_DISCIPLINES_DIR", u"$(QUORVEX_STANDARDS_DIR)\\$(QUORVEX_STANDARD_NAME)\\",
                           ConfigurationVariableLevel::User);
    mdlSystem_defineCfgVar(u"QUORVEX_SERVER_DIR", (dir.win("Server") + u"\\").c_str(), ConfigurationVariableLevel::User);
    // The temporary stream is destroyed at the end of the statement, which closes the file before
    // any key-in reads it. The other tests write their files the same way.
    std::ofstream(dir / "default.cfg") << "QUORVEX_DEFAULT = 1\n";
    std::strcpy(gSettings.adminState.cDefaultDisciplineCfgA, rt::toUtf8(dir.win("default.cfg")).c_str());
  }
  // A file that cannot be opened reads as an empty string, so a missing file fails the comparisons
  // with expected content instead of stopping the test.
  static std::string read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path harbour() const { return fs::path(dir / "Standards/Harbour"); }
};

TEST_F(FirstStandard, ANewStandardGetsItsFirstDisciplineWithTheDefaultConfiguration) {
  // In order: the opening box, the first choice (a new standard), its name, the question about a
  // first discipline, a name refused for its colon, the box saying so, and a valid name.
  script("answer ok\n" + radio(0) + typed("Harbour") + "answer ok\n" + newDiscipline("P:lant") + "answer ok\n" +
         newDiscipline("Plant"));
  cmd_quorvex_standard_empty(u"");
  EXPECT_STREQ(gSettings.login.cStandardA, "Harbour");
  EXPECT_TRUE(fs::is_directory(harbour() / "Plant"));
  // The default configuration is copied beside the discipline's folder under the discipline's
  // name, not into the folder.
  EXPECT_EQ(read(harbour() / "Plant.cfg"), "QUORVEX_DEFAULT = 1\n");
  EXPECT_STREQ(gSettings.login.Discipline, "Plant");
  EXPECT_EQ(gSettings.login.Type, LOGINTYPE_Native);
  EXPECT_NE(lastBox().find(u"cannot contain a ':' character"), std::u16string::npos);
  // The login's fields are filled in directly on this path; no Connect is queued, unlike when
  // existing disciplines are copied in.
  EXPECT_TRUE(queued().empty());

  // Cancelling the discipline keeps the standard and makes nothing else.
  script("answer ok\n" + radio(0) + typed("Quay") + "answer cancel\n");
  cmd_quorvex_standard_empty(u"");
  EXPECT_TRUE(fs::is_directory(dir / "Standards/Quay"));
  EXPECT_TRUE(fs::is_empty(dir / "Standards/Quay"));
}

TEST_F(FirstStandard, DictionaryFilesOfAnEarlierVersionGoIntoTheFirstDiscipline) {
  fs::create_directories(dir / "Server/Dictionary Files");
  std::ofstream(dir / "Server/Dictionary Files/Kerbs.dict") << "dictionary";
  // The first radio(2) picks the import from an earlier version, the second the dictionary files.
  // A discipline is made before the file is chosen because the files need one to go into; the last
  // answer closes the report.
  script("answer ok\n" + radio(2) + typed("Harbour") + radio(2) + "answer ok\n" + newDiscipline("Plant") +
         fileAnswer(dir.win("Server\\Dictionary Files\\Kerbs.dict")) + "answer ok\n");
  cmd_quorvex_standard_empty(u"");
  EXPECT_EQ(read(harbour() / "Plant/Kerbs.dict"), "dictionary");
  EXPECT_NE(lastBox().find(u"Quorvex successfully imported: 1 of 1 files \ninto the Discipline: 'Plant'."),
            std::u16string::npos);
  DlgHostFileRequest request{};
  ASSERT_TRUE(dlgHost_getFileRequest(0, &request));
  EXPECT_EQ(std::u16string(request.title), u"Import Existing Dictionaries");
  EXPECT_EQ(std::u16string(request.filterString), u"*.dict");
  EXPECT_EQ(std::u16string(request.folder), dir.win("Server\\Dictionary Files\\"));
}

TEST_F(FirstStandard, FileDsnsOfAnEarlierVersionBecomeTheLoginsDiscipline) {
  fs::create_directories(dir / "Server/File DSN/Feature Tables");
  std::ofstream(dir / "Server/File DSN/Feature Tables/Roads.dsn") << "[ODBC]\n";
  mdlSystem_defineCfgVar(u"_QUORVEX_FILEDSN_DIR", dir.win("FileDSN").c_str(), ConfigurationVariableLevel::User);
  struct Case {
    bool upgrade;
    const char* database;
    int type;
    const char16_t* report;
  } cases[] = {
      // Kept as a database discipline: the File DSN is copied into the file-DSN folder.
      {false, "Roads", LOGINTYPE_Database, u"Quorvex successfully imported: 1 of 1 disciplines \ninto the Standard: 'Harbour"},
      // Upgraded to files: a File DSN that reaches no database converts nothing (the attach
      // failure is shown) and leaves no discipline folder.
      {true, "", LOGINTYPE_Native, u"Quorvex did not import anything."},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.upgrade);
    // Each pass needs a standard that does not exist yet, so the names run Harbour1, Harbour2.
    const std::string name = "Harbour" + std::to_string(++n);
    // Spelled out instead of using radio(), since the upgrade toggle has to be set in the same
    // dialog before its OK is pressed.
    const std::string choose = "dialog " + std::to_string(QVDIALOG_MSGBOX_RadioOKCancel) + "\nset rBtn " +
                               std::to_string(QVDIALOG_MSGBOX_ItemRadio1) + " 1\n" +
                               (c.upgrade ? "toggle tBtn " + std::to_string(QVDIALOG_MSGBOX_ItemToggle1) + "\n" : "") +
                               "press pBtn " + std::to_string(QVDIALOG_MSGBOX_ItemOK) + "\n";
    // The upgrade pass has one more box to close, the attach failure, before the report that both
    // passes end with.
    script("answer ok\n" + radio(2) + typed(name.c_str()) + choose +
           fileAnswer(dir.win("Server\\File DSN\\Feature Tables\\Roads.dsn")) + (c.upgrade ? "answer ok\n" : "") +
           "answer ok\n");
    cmd_quorvex_standard_empty(u"");
    EXPECT_EQ(fs::exists(dir / "FileDSN/Roads.dsn"), !c.upgrade);
    EXPECT_FALSE(fs::exists(dir / ("Standards/" + name + "/Roads")));
    // The login takes the File DSN's name in both passes, even when the upgrade converts nothing;
    // only the type and the database name differ.
    EXPECT_STREQ(gSettings.login.Discipline, "Roads");
    EXPECT_STREQ(gSettings.login.cDatabaseNameA, c.database);
    EXPECT_EQ(gSettings.login.Type, c.type);
    EXPECT_NE(lastBox().find(c.report), std::u16string::npos) << rt::toUtf8(lastBox());
    // Removes the File DSN copied by the first pass; otherwise the second pass would find it and
    // fail its check that none was copied.
    fs::remove_all(dir / "FileDSN");
  }
}

TEST_F(FirstStandard, DisciplinesOfALaterVersionAreCopiedWithTheirConfigurationIntoANewStandard) {
  fs::create_directories(dir / "Old/Roads");
  std::ofstream(dir / "Old/Roads/Kerbs.dict") << "dictionary";
  std::ofstream(dir / "Old/Roads.cfg") << "ROADS = 1\n";
  // After the later-version choice, radio(0) takes discipline folders into a new standard, which
  // is why a name is typed before the folder is picked.
  script("answer ok\n" + radio(3) + radio(0) + typed("Harbour") + fileAnswer(dir.win("Old\\Roads")) + "answer ok\n");
  cmd_quorvex_standard_empty(u"");
  EXPECT_EQ(read(harbour() / "Roads/Kerbs.dict"), "dictionary");
  EXPECT_EQ(read(harbour() / "Roads.cfg"), "ROADS = 1\n");
  EXPECT_NE(lastBox().find(u"Imported dictionary files: 1\nImported configuration files: 1"), std::u16string::npos)
      << rt::toUtf8(lastBox());
  EXPECT_EQ(queued(), (std::vector<uint64_t>{mainCommandNumber(STANDARDS_CMD_Connect)}));
  DlgHostFileRequest request{};
  ASSERT_TRUE(dlgHost_getFileRequest(0, &request));
  EXPECT_EQ(request.kind, DLGHOST_FILE_FOLDER);
  EXPECT_EQ(std::u16string(request.title), u"Import existing disciplines into standard 'Harbour'");

  // A folder already inside the destination is refused.
  inputHost_reset();
  // radio(1) takes whole standards folders, whose destination is the standards folder itself. Rail
  // already lies in it, so it is refused, and the cancel ends the import.
  script("answer ok\n" + radio(3) + radio(1) + fileAnswer(dir.win("Standards\\Rail")) + "answer cancel\n");
  cmd_quorvex_standard_empty(u"");
  EXPECT_NE(lastBox().find(u"cannot already be inside the destination path"), std::u16string::npos);
}

TEST_F(FirstStandard, StandardsFoldersOfALaterVersionAreCopiedIntoTheStandardsFolder) {
  fs::create_directories(dir / "Old/Acme/Roads");
  std::ofstream(dir / "Old/Acme/Roads/Kerbs.dict") << "dictionary";
  // No name is typed here: the copied folder keeps its own name, Acme, as the standard's.
  script("answer ok\n" + radio(3) + radio(1) + fileAnswer(dir.win("Old\\Acme")) + "answer ok\n");
  cmd_quorvex_standard_empty(u"");
  EXPECT_EQ(read(dir / "Standards/Acme/Roads/Kerbs.dict"), "dictionary");
  EXPECT_NE(lastBox().find(u"Quorvex successfully imported standard:"), std::u16string::npos);
  // The two directories are Acme and Acme/Roads, so the top folder counts too; the one file is
  // Kerbs.dict.
  EXPECT_NE(lastBox().find(u"Imported files: 1\nCreated directories: 2\nFailed import files: 0."), std::u16string::npos)
      << rt::toUtf8(lastBox());
}

TEST_F(Standards, TheExampleDatasetIsCopiedIntoTheServerAndBecomesTheLogin) {
  const fs::path server = fs::path(dir.file("Server"));
  fs::create_directories(server / "Samples/Standards/Norlith Software/Quorvex Demo");
  std::ofstream(server / "Samples/Standards/Norlith Software/Quorvex Demo/demo.dict") << "x";
  mdlSystem_defineCfgVar(u"QUORVEX_SERVER_DIR", (dir.win("Server") + u"\\").c_str(), ConfigurationVariableLevel::User);
  const std::string choose = "answer ok\ndialog " + std::to_string(QVDIALOG_MSGBOX_RadioOKCancel) + "\nset rBtn " +
                             std::to_string(QVDIALOG_MSGBOX_ItemRadio1 + 1) + " 1\npress pBtn " +
                             std::to_string(QVDIALOG_MSGBOX_ItemOK) + "\n";
  // The second dialog is accepted with the choice it opens with, so only its OK is pressed.
  script(choose + "dialog " + std::to_string(QVDIALOG_MSGBOX_RadioOKCancel) + "\npress pBtn " +
         std::to_string(QVDIALOG_MSGBOX_ItemOK) + "\n");
  cmd_quorvex_standard_empty(u"");
  EXPECT_TRUE(fs::exists(server / "Standards/Norlith Software/Quorvex Demo/demo.dict"));
  // The two folder levels below Samples/Standards give the login its names: the upper one the
  // standard, the lower one the discipline.
  EXPECT_STREQ(gSettings.login.cStandardA, "Norlith Software");
  EXPECT_STREQ(gSettings.login.Discipline, "Quorvex Demo");
  EXPECT_EQ(queued(), (std::vector<uint64_t>{mainCommandNumber(STANDARDS_CMD_Connect)}));

  // Without the sample folder the set-up says where it looked.
  fs::remove_all(server / "Samples");
  // Empties the queue of the first run's Connect, so that the last check sees only what this run
  // queues.
  inputHost_reset();
  script(choose + "answer ok\n");
  cmd_quorvex_standard_empty(u"");
  EXPECT_NE(lastBox().find(u"could not locate the sample dataset"), std::u16string::npos);
  EXPECT_TRUE(queued().empty());
}

}  // namespace
