// Tests of the discipline file operations over a disciplines folder in a temporary folder: a new
// discipline from the default configuration, a copy of Plant, renames of native and reporting
// disciplines, deletes with their report and the File DSN kept as "<name>.renamed", the names a
// discipline may not have, and that a failed or cancelled step leaves every discipline whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Features/tree/featureTestTree.h"
#include "MicroStation/File/fileDict.h"
#include "MicroStation/Server/disciplineAdmin.h"
#include "MicroStation/Server/disciplineConvert.h"
#include "MicroStation/Server/disciplineDialog.h"
#include "MicroStation/Server/disciplineManage.h"
#include "MicroStation/Server/disciplineManager.h"
#include "MicroStation/Server/disciplines.h"
#include "MicroStation/Server/serverConfig.h"
#include "MicroStation/Server/serverTables.h"
#include "MicroStation/Server/serverTesting.h"
#include "MicroStation/Common/loginState.h"
#include "MicroStation/Common/userProfile.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dialog/MessageBox.h"
#include "host/testing/DgnFixture.h"
#include "host/dialogmgr/DialogScript.h"
#include "host/input/InputQueue.h"
#include "qvDialog/qvDialogTestResources.h"
#include "platform/rt_convert.h"

namespace {

namespace fs = std::filesystem;

using qvtest::readFile;

// "Access" databases of these tests are SQLite files.
const bool kAccessStandIn = qvtest::useAccessStandIn();

// Every file below a folder as "relative path=content", sorted; "" for a missing folder.
std::string tree(const fs::path& folder) {
  if (!fs::is_directory(folder)) return "";
  std::vector<std::string> lines;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    lines.push_back(fs::relative(e.path(), folder).generic_string() + (e.is_directory() ? "/" : "=" + readFile(e.path())));
  std::sort(lines.begin(), lines.end());
  std::string out;
  for (const std::string& l : lines) out += l + ";";
  return out;
}

// The standard "Roads" with the feature disciplines Plant (native, with a configuration file) and
// Survey (a File DSN), and the reporting discipline Audit.
class DisciplineFiles : public qvtest::ServerDialogFixture {
 protected:
  void SetUp() override {
    ServerDialogFixture::SetUp();
    fs::create_directories(dir / "Disciplines/Plant/Symbols");
    std::ofstream(dir / "Disciplines/Plant/Pipes.dict") << "pipes";
    std::ofstream(dir / "Disciplines/Plant/Symbols/Valves.dict") << "valves";
    std::ofstream(dir / "Disciplines/Plant.cfg") << "PLANT = 1\n";
    std::ofstream(dir / "default.cfg") << "DEFAULT = 1\n";
    fs::create_directories(dir / "Dsn");
    std::ofstream(dir / "Dsn/Survey.dsn") << "[ODBC]\nDBQ=survey.accdb\n";
    fs::create_directories(dir / "Reports/Audit");
    std::ofstream(dir / "Reports/Audit/summary.xml") << "<r/>";
    disciplines_setFolder(dir.win("Disciplines").c_str());
    std::strcpy(gSettings.config.cReportDisciplinesDirA, rt::toUtf8(dir.win("Reports")).c_str());
    const std::string dsn = rt::toUtf8(dir.win("Dsn\\*.dsn"));
    gSettings.config.cFiledsnDirP = static_cast<char*>(std::calloc(dsn.size() + 1, 1));
    std::memcpy(gSettings.config.cFiledsnDirP, dsn.c_str(), dsn.size());
    plant = tree(dir / "Disciplines/Plant");
  }
  void TearDown() override {
    disciplines_resetForTests();
    ServerDialogFixture::TearDown();
  }
  // Nothing but the listed names is in the disciplines folder (no staging folder left behind).
  std::string entries(const char* folder = "Disciplines") {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir / folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string out;
    for (const std::string& n : names) out += n + ",";
    return out;
  }
  std::string plant;
};

TEST_F(DisciplineFiles, ANewDisciplineFromTheDefaultConfigurationIsAnEmptyFolderAndACopyOfTheDefault) {
  EXPECT_EQ(disciplineFile_copyByPaths(dir.win("Disciplines\\North\\").c_str(), nullptr,
                                       dir.win("Disciplines\\North.cfg").c_str(), dir.win("default.cfg").c_str()),
            0);
  EXPECT_EQ(tree(dir / "Disciplines/North"), "");
  EXPECT_TRUE(fs::is_directory(dir / "Disciplines/North"));
  EXPECT_EQ(readFile(dir / "Disciplines/North.cfg"), "DEFAULT = 1\n");
  // An empty discipline beside a copy of another's configuration file.
  EXPECT_EQ(disciplineFile_createNewEmpty(u"South", u"Plant", u"cfg", dir.win("Disciplines").c_str()), 0);
  EXPECT_EQ(readFile(dir / "Disciplines/South.cfg"), "PLANT = 1\n");
  EXPECT_EQ(entries(), "North,North.cfg,Plant,Plant.cfg,South,South.cfg,");
}

TEST_F(DisciplineFiles, ACopyTakesTheWholeFolderAndItsConfigurationUnderTheNewName) {
  // A staging folder a killed copy left behind is not part of the new discipline.
  fs::create_directories(dir / "Disciplines/.~Plant (2).copying/Plant");
  std::ofstream(dir / "Disciplines/.~Plant (2).copying/Plant/half.dict") << "half";
  EXPECT_EQ(disciplineFile_copy(u"Plant (2)", u"Plant"), 0);
  EXPECT_EQ(tree(dir / "Disciplines/Plant (2)"), plant);
  EXPECT_EQ(readFile(dir / "Disciplines/Plant (2).cfg"), "PLANT = 1\n");
  EXPECT_EQ(tree(dir / "Disciplines/Plant"), plant);
  EXPECT_EQ(entries(), "Plant,Plant (2),Plant (2).cfg,Plant.cfg,");
}

TEST_F(DisciplineFiles, RefusedNamesAndFailedCopiesChangeNothing) {
  struct Case {
    const char16_t *name, *source;
    const char* answers;
  } cases[] = {
      {u"Plant", u"Plant", "answer ok\n"},               // exists
      {u"P:lant", u"Plant", "answer ok\n"},              // a character file names may not hold
      {u"..", u"Plant", "answer ok\n"},                  // not a folder name of its own
      {u"North", u"..\\Disciplines\\Plant", "answer ok\n"},
      {u"Nowhere", u"East", "answer ok\n"},              // no such source
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(rt::toUtf8(c.name));
    script(c.answers);
    EXPECT_EQ(disciplineFile_copy(c.name, c.source), 0x8000);
    EXPECT_EQ(dialogMgr_pendingStepCount(), 0);
  }
  // The staging place cannot be made (a file holds its name): the user gives up after the retry
  // question, and no half discipline appears.
  std::ofstream(dir / "Disciplines/.~North.copying") << "x";
  script("answer cancel\n");
  EXPECT_NE(disciplineFile_copyByPaths(dir.win("Disciplines\\North\\").c_str(), dir.win("Disciplines\\Plant").c_str(),
                                       dir.win("Disciplines\\North.cfg").c_str(), dir.win("Disciplines\\Plant.cfg").c_str()),
            0);
  EXPECT_FALSE(fs::exists(dir / "Disciplines/North"));
  EXPECT_FALSE(fs::exists(dir / "Disciplines/North.cfg")) << "the new configuration file goes with the failed copy";
  // An existing configuration file the user let the copy overwrite is put back as it was.
  std::ofstream(dir / "Disciplines/North.cfg") << "MINE = 1\n";
  script("answer ok\nanswer cancel\n");
  EXPECT_NE(disciplineFile_copyByPaths(dir.win("Disciplines\\North\\").c_str(), dir.win("Disciplines\\Plant").c_str(),
                                       dir.win("Disciplines\\North.cfg").c_str(), dir.win("Disciplines\\Plant.cfg").c_str()),
            0);
  EXPECT_EQ(readFile(dir / "Disciplines/North.cfg"), "MINE = 1\n");
  fs::remove(dir / "Disciplines/North.cfg");
  fs::remove(dir / "Disciplines/.~North.copying");
  EXPECT_EQ(entries(), "Plant,Plant.cfg,");
  EXPECT_EQ(tree(dir / "Disciplines/Plant"), plant);
  // An existing target configuration is overwritten only when the user agrees.
  std::ofstream(dir / "Disciplines/North.cfg") << "MINE = 1\n";
  script("answer cancel\n");
  EXPECT_EQ(disciplineFile_copy(u"North", u"Plant"), 0x8000);
  EXPECT_EQ(readFile(dir / "Disciplines/North.cfg"), "MINE = 1\n");
  EXPECT_FALSE(fs::exists(dir / "Disciplines/North"));
}

TEST_F(DisciplineFiles, RenamingMovesFolderAndConfigurationOrOnlyTheReportingFolder) {
  char name[256] = "Plant";
  // A forbidden character is refused and the name asked again.
  script(typed("Pl/ant") + "answer ok\n" + typed("Process"));
  EXPECT_EQ(disciplineFile_rename(name, "Plant", DISCIPLINEMANAGE_ModeFeature, LOGINTYPE_Native), 0);
  EXPECT_STREQ(name, "Process");
  EXPECT_EQ(tree(dir / "Disciplines/Process"), plant);
  EXPECT_EQ(entries(), "Process,Process.cfg,");
  // Reporting disciplines have no configuration file.
  std::ofstream(dir / "Disciplines/Audit.cfg") << "FEATURE AUDIT\n";
  char report[256] = "Audit";
  script(typed("Review"));
  EXPECT_EQ(disciplineFile_rename(report, "Audit", DISCIPLINEMANAGE_ModeReporting, LOGINTYPE_Native), 0);
  EXPECT_EQ(entries("Reports"), "Review,");
  EXPECT_TRUE(fs::exists(dir / "Disciplines/Audit.cfg"));
  // A File DSN keeps its folder and extension; a name another File DSN holds is asked again.
  std::ofstream(dir / "Dsn/Taken.dsn") << "[ODBC]\n";
  char dsn[256] = "Survey";
  script(typed("Taken") + "answer ok\n" + typed("Mapping"));
  EXPECT_EQ(disciplineFile_rename(dsn, "Survey", DISCIPLINEMANAGE_ModeFeature, LOGINTYPE_Database), 0);
  EXPECT_EQ(entries("Dsn"), "Mapping.dsn,Taken.dsn,");
  EXPECT_STREQ(dsn, "Mapping");
  // A File DSN that is not there is not reported renamed.
  char gone[256] = "Nowhere";
  script(typed("Elsewhere") + "answer ok\n");
  EXPECT_EQ(disciplineFile_rename(gone, "Nowhere", DISCIPLINEMANAGE_ModeFeature, LOGINTYPE_Database), 0x8000);
  EXPECT_STREQ(gone, "Nowhere");
  // Cancel keeps everything.
  char same[256] = "Process";
  script(typed("Other", false));
  EXPECT_EQ(disciplineFile_rename(same, "Process", DISCIPLINEMANAGE_ModeFeature, LOGINTYPE_Native), 0);
  EXPECT_EQ(entries(), "Audit.cfg,Process,Process.cfg,");
}

TEST_F(DisciplineFiles, ARenameStoppedAtTheConfigurationFilePutsTheFolderBack) {
  std::ofstream(dir / "Disciplines/Process.cfg") << "OTHER = 1\n";  // the new name's file exists
  char name[256] = "Plant";
  script(typed("Process") + "answer cancel\n");
  EXPECT_EQ(disciplineFile_rename(name, "Plant", DISCIPLINEMANAGE_ModeFeature, LOGINTYPE_Native), 0x8000);
  EXPECT_STREQ(name, "Plant");
  EXPECT_EQ(entries(), "Plant,Plant.cfg,Process.cfg,");
  EXPECT_EQ(tree(dir / "Disciplines/Plant"), plant);
  EXPECT_EQ(readFile(dir / "Disciplines/Process.cfg"), "OTHER = 1\n");
}

TEST_F(DisciplineFiles, DeletingAsksFirstReportsWhatWentAndKeepsTheDatabase) {
  // Refused: everything stays.
  script("answer cancel\n");
  EXPECT_EQ(disciplineFile_delete(u"Roads", u"Plant", DISCIPLINEMANAGE_ModeFeature, LOGINTYPE_Native, true), 0x8000);
  EXPECT_EQ(tree(dir / "Disciplines/Plant"), plant);
  EXPECT_NE(lastBox().find(u"This will remove the Discipline: 'Plant' from the list of available disciplines for the "
                           u"Standard 'Roads'."),
            std::u16string::npos);
  script("answer ok\nanswer ok\n");
  EXPECT_EQ(disciplineFile_delete(u"Roads", u"Plant", DISCIPLINEMANAGE_ModeFeature, LOGINTYPE_Native, true), 0);
  EXPECT_EQ(entries(), "");
  EXPECT_EQ(lastBox(), u"Removed 2 files in 2 folders in discipline 'Plant'.");
  // A database discipline: its File DSN is renamed, an earlier renamed one kept.
  std::ofstream(dir / "Dsn/Survey.renamed") << "earlier";
  script("answer ok\n");
  EXPECT_EQ(disciplineFile_delete(u"Roads", u"survey", DISCIPLINEMANAGE_ModeFeature, LOGINTYPE_Database, true), 0);
  EXPECT_EQ(entries("Dsn"), "Survey.2.renamed,Survey.renamed,");
  EXPECT_EQ(readFile(dir / "Dsn/Survey.2.renamed"), "[ODBC]\nDBQ=survey.accdb\n");
  EXPECT_EQ(readFile(dir / "Dsn/Survey.renamed"), "earlier");
  // A name that is no folder name of its own is refused before anything is asked.
  script("answer ok\n");
  EXPECT_EQ(disciplineFile_delete(u"Roads", u"..", DISCIPLINEMANAGE_ModeReporting, LOGINTYPE_Native, false), 0x8000);
  EXPECT_EQ(tree(dir / "Reports/Audit"), "summary.xml=<r/>;");
  EXPECT_EQ(disciplineFile_saveChanges(), 0) << "no settings dialog open: nothing to save";
}

TEST_F(DisciplineFiles, AMissingConfigurationIsOfferedToAnAdministratorUntilSwitchedOff) {
  fs::create_directories(dir / "Disciplines/North");
  mdlSystem_defineCfgVar(u"_QUORVEX_CONFIG_FILE", dir.win("default.cfg").c_str(), ConfigurationVariableLevel::User);
  gSettings.dialog.prompts.disabled.iCreateNewDisciplineConfig = 0;
  std::strcpy(gSettings.adminState.cDefaultDisciplineCfgA, rt::toUtf8(dir.win("default.cfg")).c_str());
  const std::string prompt = "dialog " + std::to_string(QVDIALOG_MSGBOX_RadioOKCancel) + "\n";
  const std::string press = "press pBtn ";
  // Refused: nothing is made.
  script(prompt + press + std::to_string(QVDIALOG_MSGBOX_ItemCancel) + "\n");
  EXPECT_EQ(disciplineFile_processCfgFile(dir.win("Disciplines").c_str(), u"North"), 0x8000);
  EXPECT_FALSE(fs::exists(dir / "Disciplines/North.cfg"));
  // Accepted with "Do not show me again." ticked: the file is made from the default and processed
  // from then on; another discipline without one is not asked about.
  script(prompt + "toggle tBtn " + std::to_string(QVDIALOG_MSGBOX_ItemToggle1) + "\n" + press +
         std::to_string(QVDIALOG_MSGBOX_ItemOK) + "\n" + qvtest::radio(2));
  EXPECT_EQ(disciplineFile_processCfgFile(dir.win("Disciplines").c_str(), u"North"), 0);
  EXPECT_EQ(readFile(dir / "Disciplines/North.cfg"), "DEFAULT = 1\n");
  EXPECT_EQ(gSettings.dialog.prompts.disabled.iCreateNewDisciplineConfig, 1);
  EXPECT_EQ(disciplineFile_processCfgFile(dir.win("Disciplines").c_str(), u"North"), 0);
  EXPECT_TRUE(mdlSystem_isCfgVarDefined(u"DEFAULT"));
  EXPECT_EQ(disciplineFile_processCfgFile(dir.win("Disciplines").c_str(), u"South"), 0x8000);
  gSettings.dialog.prompts.disabled.iCreateNewDisciplineConfig = 0;
  // A user who is no administrator is never asked.
  gSettings.currentUser.ulPrivileges = USERPRIV_Conform;
  EXPECT_EQ(disciplineFile_processCfgFile(dir.win("Disciplines").c_str(), u"South"), 0x8000);
  EXPECT_EQ(dlgHost_unansweredCount(), 0);
}

TEST_F(DisciplineFiles, TheFirstDisciplinePromptByKeyinNeedsAnAdministrator) {
  gSettings.currentUser.ulPrivileges = USERPRIV_Conform;
  script("answer ok\n");  // the missing privilege, and nothing asked
  cmd_quorvex_disciplines_first(u"");
  EXPECT_NE(lastBox().find(u"Administrator"), std::u16string::npos);
  EXPECT_EQ(entries(), "Plant,Plant.cfg,");
}

TEST_F(DisciplineFiles, TheFirstDisciplineIsNewTheDemonstrationOrAnImportedFolder) {
  std::strcpy(gSettings.adminState.cDefaultDisciplineCfgA, rt::toUtf8(dir.win("default.cfg")).c_str());
  // A new empty discipline becomes the log-in's, stored as files.
  script(qvtest::radio(0) + "answer ok\n" + newDiscipline("North"));
  cmd_quorvex_disciplines_first(u"");
  EXPECT_TRUE(fs::is_directory(dir / "Disciplines/North"));
  EXPECT_EQ(readFile(dir / "Disciplines/North.cfg"), "DEFAULT = 1\n");
  EXPECT_STREQ(gSettings.login.Discipline, "North");
  EXPECT_EQ(gSettings.login.Type, LOGINTYPE_Native);
  // The demonstration disciplines of the server go into the standard's folder.
  const fs::path demo = dir / "server/Samples/Standards/Norlith Software/Disciplines/Quorvex Demo";
  fs::create_directories(demo);
  std::ofstream(demo / "Demo.dict") << "demo";
  mdlSystem_defineCfgVar(u"QUORVEX_SERVER_DIR", (dir.win("server") + u"\\").c_str(), ConfigurationVariableLevel::User);
  script(qvtest::radio(1) + "dialog " + std::to_string(QVDIALOG_MSGBOX_RadioOKCancel) + "\npress pBtn " +
         std::to_string(QVDIALOG_MSGBOX_ItemOK) + "\n");
  cmd_quorvex_disciplines_first(u"");
  EXPECT_EQ(readFile(dir / "Disciplines/Quorvex Demo/Demo.dict"), "demo");
  EXPECT_STREQ(gSettings.login.Discipline, "Quorvex Demo");
  // A discipline folder of a newer installation, with its configuration file.
  fs::create_directories(dir / "Old/Survey Two");
  std::ofstream(dir / "Old/Survey Two/Levels.dict") << "levels";
  std::ofstream(dir / "Old/Survey Two.cfg") << "SURVEY = 2\n";
  script(qvtest::radio(3) + qvtest::fileAnswer(dir.win("Old\\Survey Two")) + "answer ok\n");
  cmd_quorvex_disciplines_first(u"");
  EXPECT_EQ(readFile(dir / "Disciplines/Survey Two/Levels.dict"), "levels");
  EXPECT_EQ(readFile(dir / "Disciplines/Survey Two.cfg"), "SURVEY = 2\n");
  EXPECT_NE(lastBox().find(u"Quorvex successfully imported discipline:"), std::u16string::npos);
}

// A new configuration file by the user's choice: the active administrator variables (the
// excluded ones left out), another configuration file, or the default, an existing file replaced
// only when the user agrees; the review starts the Preferences program on it.
TEST_F(DisciplineFiles, ANewConfigurationFileIsMadeTheWayTheUserChooses) {
  std::strcpy(gSettings.adminState.cDefaultDisciplineCfgA, rt::toUtf8(dir.win("default.cfg")).c_str());
  mdlSystem_defineCfgVar(u"_QUORVEX_COLOUR", u"red", ConfigurationVariableLevel::User);
  mdlSystem_defineCfgVar(u"_QUORVEX_CLIENT_VERSION", u"0801", ConfigurationVariableLevel::User);
  mdlSystem_defineCfgVar(u"QUORVEX_SERVER_DIR", (dir.win("server") + u"\\").c_str(), ConfigurationVariableLevel::User);
  const std::u16string target = dir.win("Disciplines\\North.cfg");
  auto make = [&](bool reviewAtOnce) {
    return disciplineFile_promptForNewConfig(dir.win("Disciplines").c_str(), u"North", target.c_str(), reviewAtOnce);
  };
  script(qvtest::radio(0));
  EXPECT_EQ(make(false), 0);
  const std::string active = readFile(dir / "Disciplines/North.cfg");
  EXPECT_NE(active.find("_QUORVEX_COLOUR"), std::string::npos) << active;
  EXPECT_EQ(active.find("_QUORVEX_CLIENT_VERSION"), std::string::npos) << active;
  // The default over an existing file: refused, then agreed.
  script(qvtest::radio(2) + "answer cancel\n");
  EXPECT_EQ(make(false), 0x8000);
  EXPECT_EQ(readFile(dir / "Disciplines/North.cfg"), active);
  script(qvtest::radio(2) + "answer ok\n");
  EXPECT_EQ(make(false), 0);
  EXPECT_EQ(readFile(dir / "Disciplines/North.cfg"), "DEFAULT = 1\n");
  // Another discipline's file, reviewed at once in the Preferences program.
  fs::remove(dir / "Disciplines/North.cfg");
  inputHost_reset();
  script("dialog " + std::to_string(QVDIALOG_MSGBOX_RadioOKCancel) + "\nset rBtn " +
         std::to_string(QVDIALOG_MSGBOX_ItemRadio1 + 1) + " 1\ntoggle tBtn " + std::to_string(QVDIALOG_MSGBOX_ItemToggle1) +
         "\npress pBtn " + std::to_string(QVDIALOG_MSGBOX_ItemOK) + "\n" + qvtest::fileAnswer(dir.win("Disciplines\\Plant.cfg")));
  EXPECT_EQ(make(true), 0);
  EXPECT_EQ(readFile(dir / "Disciplines/North.cfg"), "PLANT = 1\n");
  InputQueueEntry e{};
  ASSERT_TRUE(inputHost_getSent(0, &e));
  EXPECT_EQ(e.commandNumber, 0x0306000000000000ull);
  EXPECT_NE(rt::toUtf8(e.argument).find("\" \"CURRENT:" + rt::toUtf8(target) + "\" \"USER:"), std::string::npos)
      << rt::toUtf8(e.argument);
  // Cancelled: nothing made.
  fs::remove(dir / "Disciplines/North.cfg");
  script("dialog " + std::to_string(QVDIALOG_MSGBOX_RadioOKCancel) + "\npress pBtn " +
         std::to_string(QVDIALOG_MSGBOX_ItemCancel) + "\n");
  EXPECT_EQ(make(false), 0x8000);
  EXPECT_FALSE(fs::exists(dir / "Disciplines/North.cfg"));
}

// The manager over the same folders, its dialog and hooks loaded, Plant the log-in's discipline.
class DisciplineManager : public DisciplineFiles {
 protected:
  void SetUp() override {
    DisciplineFiles::SetUp();
    manager = std::make_unique<qvtest::DialogResources>(QV_DISCIPLINE_RESOURCES);
    ASSERT_TRUE(manager->ok());
    ASSERT_EQ(mainSettings_publish(), 0);
    ASSERT_EQ(mainHooks_publishHooks(), 0);
    gSettings.config.bDisciplinesEnabled = gSettings.config.bDatabasesEnabled = 1;
    std::strcpy(gSettings.login.Discipline, "Plant");
    mdlSystem_defineCfgVar(u"_QUORVEX_DISCIPLINES_DIR", dir.win("Disciplines").c_str(), ConfigurationVariableLevel::User);
    mdlSystem_defineCfgVar(u"_QUORVEX_FILEDSN_DIR", dir.win("Dsn\\*.dsn").c_str(), ConfigurationVariableLevel::User);
  }
  void TearDown() override {
    if (MSDialogP db = disciplineDialog_getManagerDialogP()) mdlDialog_closeDialog(db);
    disciplineDialog_resetForTests();
    manager.reset();
    DisciplineFiles::TearDown();
  }
  // The manager's rows as "name:storage,".
  static std::string rows() {
    MSDialogP db = disciplineDialog_getManagerDialogP();
    DialogItem* item = db ? mdlDialog_itemGetByTypeAndId(db, RTYPE_ListBox, DISCIPLINEMANAGER_List, 0) : nullptr;
    ListModelP model = item ? mdlDialog_listBoxGetListModelP(item->rawItemP) : nullptr;
    std::string out;
    for (int r = 0, n = model ? mdlListModel_getRowCount(model) : 0; r < n; ++r) {
      WCharCP name = nullptr, storage = nullptr;
      mdlListCell_getStringValue(mdlListModel_getCellAtIndexes(model, r, 0), &name);
      mdlListCell_getStringValue(mdlListModel_getCellAtIndexes(model, r, 1), &storage);
      out += rt::toUtf8(name ? name : u"") + ":" + rt::toUtf8(storage ? storage : u"") + ",";
    }
    return out;
  }
  static void select(int row) {
    Utf8CP error = nullptr;
    ASSERT_EQ(dialogMgr_runScript(disciplineDialog_getManagerDialogP(),
                                  ("select lBox " + std::to_string(DISCIPLINEMANAGER_List) + " " + std::to_string(row) + "\n").c_str(),
                                  &error),
              0)
        << (error ? error : "");
  }
  static bool enabled(int id) {
    DialogItem* item = mdlDialog_itemGetByTypeAndId(disciplineDialog_getManagerDialogP(), RTYPE_PushButton, id, 0);
    return item && mdlDialog_itemIsEnabled(disciplineDialog_getManagerDialogP(), item->itemIndex);
  }
  std::unique_ptr<qvtest::DialogResources> manager;
};

// The administration configuration read at start-up is the default configuration: a new
// discipline made from "<Default Configuration>" in the manager gets a copy of it.
TEST_F(DisciplineManager, ANewDisciplineFromTheDefaultConfigurationGetsTheAdministrationFile) {
  gSettings.adminState.cDefaultDisciplineCfgA[0] = 0;
  fs::create_directories(dir / "server/Config");
  std::ofstream(dir / "server/Config/Global Configuration.cfg") << "ADMIN = 1\n";
  const std::u16string admin = dir.win("server\\Config\\Global Configuration.cfg");
  ASSERT_EQ(serverConfig_readAdminConfig(admin.c_str(), dir.win("server\\Config\\Version.cfg").c_str(), nullptr, nullptr), 0);
  cmd_quorvex_disciplines_manager(u"");
  ASSERT_NE(disciplineDialog_getManagerDialogP(), nullptr);
  Utf8CP error = nullptr;
  ASSERT_EQ(dialogMgr_runScript(disciplineDialog_getManagerDialogP(),
                                ("select lBox " + std::to_string(DISCIPLINEMANAGER_List) + " none\n").c_str(), &error),
            0)
      << (error ? error : "");
  script(newDiscipline("North"));
  cmd_quorvex_disciplines_new(u"");
  EXPECT_TRUE(fs::is_directory(dir / "Disciplines/North"));
  EXPECT_EQ(tree(dir / "Disciplines/North"), "");
  EXPECT_EQ(readFile(dir / "Disciplines/North.cfg"), "ADMIN = 1\n");
  EXPECT_EQ(dlgHost_unansweredCount(), 0);
}

TEST_F(DisciplineManager, TheManagerListsTheStandardsDisciplinesAndActsOnTheSelectedOne) {
  cmd_quorvex_disciplines_manager(u"report");  // another case: the feature disciplines
  ASSERT_NE(disciplineDialog_getManagerDialogP(), nullptr);
  WChar title[256] = {};
  mdlWindow_titleGet(title, 256, disciplineDialog_getManagerDialogP());
  EXPECT_EQ(std::u16string(title), u"Manage Disciplines for 'Roads' standard");
  EXPECT_EQ(rows(), "Plant:Native,Survey:Database,");
  EXPECT_TRUE(enabled(DISCIPLINEMANAGER_Delete)) << "the log-in's discipline is selected";
  // New with Plant selected: "Plant (2)" proposed, Plant copied.
  script("dialog 98\npress pBtn -3\n");
  cmd_quorvex_disciplines_new(u"");
  EXPECT_EQ(tree(dir / "Disciplines/Plant (2)"), plant);
  EXPECT_EQ(rows(), "Plant:Native,Plant (2):Native,Survey:Database,");
  // Renaming the log-in's discipline: a new log-in is offered with the new name.
  select(0);
  script(typed("Process"));
  cmd_quorvex_disciplines_rename(u"");
  EXPECT_EQ(rows(), "Plant (2):Native,Process:Native,Survey:Database,");
  EXPECT_STREQ(gSettings.login.Discipline, "Process");
  EXPECT_EQ(queued(), (std::vector<uint64_t>{0x0314020000000000ull, 0x0314010000000000ull}));
  // Deleting the database discipline keeps its data source, renamed.
  select(2);
  script("answer ok\n");
  cmd_quorvex_disciplines_delete(u"");
  EXPECT_EQ(rows(), "Plant (2):Native,Process:Native,");
  EXPECT_EQ(entries("Dsn"), "Survey.renamed,");
  // Save and close: no settings dialog holds changes, so there is nothing to store and the manager
  // closes; closing a closed manager does nothing.
  cmd_quorvex_disciplines_save(u"");
  EXPECT_EQ(disciplineDialog_getManagerDialogP(), nullptr);
  cmd_quorvex_disciplines_close(u"");
  EXPECT_EQ(disciplineDialog_getManagerDialogP(), nullptr);
}

TEST_F(DisciplineManager, ReportingDisciplinesAndUsersWhoAreNoAdministrators) {
  cmd_quorvex_disciplines_manager(u"REPORT");
  EXPECT_EQ(rows(), "Audit:Native,");
  // The Options menu's mark follows the switched-off offer of new configuration files.
  auto marked = [] {
    DialogItem* bar = mdlDialog_itemGetByTypeAndId(disciplineDialog_getManagerDialogP(), RTYPE_MenuBar,
                                                   DISCIPLINEMANAGER_MenuBar, 0);
    PulldownMenuP menu = nullptr;
    int entry = -1;
    DialogMgrMenuEntry e{};
    return bar &&
           mdlDialog_menuBarFindItem(&menu, &entry, bar, RTYPE_PulldownMenu, DISCIPLINEMANAGER_OptionsMenu,
                                     DISCIPLINEMANAGER_NoNewConfig) == 0 &&
           dialogMgr_pdmEntry(menu, entry, &e) && e.marked;
  };
  gSettings.dialog.prompts.disabled.iCreateNewDisciplineConfig = 0;
  disciplineDialog_updateMgr(disciplineDialog_getManagerDialogP());
  EXPECT_FALSE(marked());
  gSettings.dialog.prompts.disabled.iCreateNewDisciplineConfig = 1;
  disciplineDialog_updateMgr(disciplineDialog_getManagerDialogP());
  EXPECT_TRUE(marked());
  gSettings.dialog.prompts.disabled.iCreateNewDisciplineConfig = 0;
  // The mode radio buttons switch the family in the open manager.
  Utf8CP error = nullptr;
  ASSERT_EQ(dialogMgr_runScript(disciplineDialog_getManagerDialogP(), "set rBtn 40169 1\n", &error), 0) << (error ? error : "");
  EXPECT_EQ(rows(), "Plant:Native,Survey:Database,");
  ASSERT_EQ(dialogMgr_runScript(disciplineDialog_getManagerDialogP(), "set rBtn 40170 1\n", &error), 0) << (error ? error : "");
  EXPECT_EQ(rows(), "Audit:Native,");
  // Someone else logged in without the privilege: refused, naming it.
  cmd_quorvex_disciplines_close(u"");
  gSettings.currentUser.ulPrivileges = USERPRIV_Conform;
  script("answer ok\n");
  cmd_quorvex_disciplines_manager(u"");
  EXPECT_EQ(disciplineDialog_getManagerDialogP(), nullptr);
  EXPECT_NE(lastBox().find(u"Administrator"), std::u16string::npos);
}

TEST_F(DisciplineManager, ImportsOfFileDsnsAndFoldersAreForLoggedInAdministratorsOnly) {
  fs::create_directories(dir / "Old/Harbour");
  std::ofstream(dir / "Old/Roads.dsn") << "[ODBC]\nDBQ=roads.accdb\n";
  std::ofstream(dir / "Old/Harbour/Quays.dict") << "quays";
  // Not logged in: nothing is asked.
  login_setLoggedInForTests(false, false);
  cmd_quorvex_disciplines_import_dsn(u"");
  cmd_quorvex_disciplines_import_folder(u"");
  EXPECT_EQ(dlgHost_shownCount(), 0);
  login_setLoggedInForTests(false, true);
  cmd_quorvex_disciplines_manager(u"");
  // Not converted: the File DSN is copied beside the others and listed as a database discipline.
  script(qvtest::fileAnswer(dir.win("Old\\Roads.dsn")) + "answer no\nanswer ok\n");
  cmd_quorvex_disciplines_import_dsn(u"");
  EXPECT_EQ(entries("Dsn"), "Roads.dsn,Survey.dsn,");
  EXPECT_EQ(rows(), "Plant:Native,Roads:Database,Survey:Database,");
  // A discipline folder, refused from inside the standards folder.
  fs::create_directories(dir / "Standards/Roads/Inner");
  script(qvtest::fileAnswer(dir.win("Standards\\Roads\\Inner")) + "answer ok\n");
  cmd_quorvex_disciplines_import_folder(u"");
  EXPECT_NE(lastBox().find(u"The source path cannot be a subset of the destination path."), std::u16string::npos);
  script(qvtest::fileAnswer(dir.win("Old\\Harbour")) + "answer ok\n");
  cmd_quorvex_disciplines_import_folder(u"");
  EXPECT_EQ(readFile(dir / "Disciplines/Harbour/Quays.dict"), "quays");
  EXPECT_EQ(rows(), "Harbour:Native,Plant:Native,Roads:Database,Survey:Database,");
}

// The path in the dialog script's quoting.
std::string quoted(const std::u16string& path) {
  std::string out;
  for (char c : rt::toUtf8(path)) out += c == '\\' ? std::string("\\\\") : std::string(1, c);
  return "\"" + out + "\"";
}

// A database discipline is a File DSN written for its Access database, in the dialog's File DSN
// folder (a pattern there names the extension); an existing File DSN is replaced only when the
// user agrees, and a missing database makes nothing.
TEST_F(DisciplineManager, ADatabaseDisciplineIsAFileDsnForAnExistingAccessDatabase) {
  fs::create_directories(dir / "Data");
  std::ofstream(dir / "Data/Roads.accdb") << "database";
  const std::u16string database = dir.win("Data\\Roads.accdb");
  // The File DSN's thirteen lines, in the text form of the system's files (CR LF).
  std::string dsnText;
  for (const std::string& line :
       {std::string("[ODBC]"), std::string("DRIVER=Microsoft Access Driver (*.mdb, *.accdb)"), std::string("UID=admin"),
        std::string("UserCommitSync=Yes"), std::string("Threads=3"), std::string("SafeTransactions=0"),
        std::string("PageTimeout=5"), std::string("MaxScanRows=8"), std::string("MaxBufferSize=2048"),
        std::string("FIL=MS Access"), std::string("DriverId=25"), "DefaultDir=" + rt::toUtf8(database),
        "DBQ=" + rt::toUtf8(database)})
    dsnText += line + "\r\n";
  struct Case {
    const char* what;
    const char* folder;       // the File DSN folder typed, below the test folder
    const char* file;         // the File DSN expected there
    const char* before;       // that file's content beforehand, or null
    const char* answer;       // the answer to the overwrite question
    bool databaseExists;
    int status;
    const char16_t* box;      // the start of the last box shown, or null
  };
  const Case cases[] = {
      {"new", "New DSN\\", "New DSN/Roads.dsn", nullptr, "", true, 0, nullptr},
      {"a pattern names the extension", "Patterned\\*.dsx", "Patterned/Roads.dsx", nullptr, "", true, 0, nullptr},
      {"existing, kept", "Dsn\\", "Dsn/Roads.dsn", "old", "answer cancel\n", true, 0x8000, u"WARNING: A File DSN named:"},
      {"existing, replaced", "Dsn\\", "Dsn/Roads.dsn", "old", "answer ok\n", true, 0, u"WARNING: A File DSN named:"},
      {"no database", "Missing\\", "Missing/Roads.dsn", nullptr, "answer ok\n", false, 0x8000,
       u"WARNING: The Microsoft Access database named:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dlgHost_reset();
    fs::remove(dir / c.file);
    if (c.before) std::ofstream(dir / c.file) << c.before;
    const std::u16string db = c.databaseExists ? database : dir.win("Data\\None.accdb");
    script(newDiscipline("Roads", true,
                         "set rBtn 40155 1\ntype dTxt 36820 " + quoted(db) + "\ntype dTxt 36807 " +
                             quoted(dir.win("") + u"\\" + rt::fromUtf8(c.folder)) + "\n") +
           c.answer);
    char name[256] = "Roads";
    EXPECT_EQ(disciplineFile_promptForNew(name, nullptr, nullptr, dir.win("default.cfg").c_str(),
                                          dir.win("Disciplines").c_str(), DISCIPLINEMANAGE_ModeFeature, nullptr),
              c.status);
    if (c.status == 0) {
      EXPECT_EQ(readFile(dir / c.file), dsnText);
    } else {
      EXPECT_EQ(readFile(dir / c.file), c.before ? c.before : "");
    }
    if (c.box) {
      EXPECT_EQ(lastBox().rfind(c.box, 0), 0u) << rt::toUtf8(lastBox());
    }
    EXPECT_FALSE(fs::exists(dir / "Disciplines/Roads")) << "no folder for a database discipline";
  }
}

// The item states of dialog 98 follow the storage type and the fields.
TEST_F(DisciplineManager, TheNewDisciplineDialogShowsAndEnablesWhatTheStorageNeeds) {
  struct Case {
    const char* what;
    int chosen, fixed;
    const char *name, *database, *folder;
    bool ok, copyFromShown, databaseShown, radiosEnabled;
  };
  const Case cases[] = {
      {"native", 1, -1, "", "", "", true, true, false, true},
      {"database, incomplete", 0, -1, "Roads", "x.accdb", "", false, false, true, true},
      {"database, complete", 0, -1, "Roads", "x.accdb", "D:\\Dsn\\", true, false, true, true},
      {"fixed to database", 1, 0, "Roads", "", "D:\\Dsn\\", false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DisciplineDialogRecord* r = disciplineDialog_getRecord();
    r->mode = DISCIPLINEMANAGE_ModeFeature;
    r->chosenStorageType = c.chosen;
    r->fixedStorageType = c.fixed;
    std::strcpy(r->name, c.name);
    std::strcpy(r->accessDatabase, c.database);
    std::strcpy(r->fileDsnFolder, c.folder);
    disciplineDialog_publish();
    MSDialogP db = mdlDialog_open(nullptr, DISCIPLINEDIALOG_New);
    ASSERT_NE(db, nullptr);
    disciplineDialog_updateNewDialog(db);
    auto item = [&](UInt32 type, int id) { return mdlDialog_itemGetByTypeAndId(db, type, id, 0); };
    EXPECT_EQ(bool(dialogMgr_rItemIsEnabled(item(RTYPE_PushButton, PUSHBUTTONID_OK)->rawItemP)), c.ok);
    EXPECT_EQ(bool(dialogMgr_rItemIsVisible(item(RTYPE_ComboBox, DISCIPLINEDIALOG_CopyFrom)->rawItemP)), c.copyFromShown);
    for (int id : {DISCIPLINEDIALOG_AccessDatabase, DISCIPLINEDIALOG_FileDsnFolder})
      EXPECT_EQ(bool(dialogMgr_rItemIsVisible(item(RTYPE_Text, id)->rawItemP)), c.databaseShown) << id;
    EXPECT_EQ(bool(dialogMgr_rItemIsEnabled(item(RTYPE_RadioButton, DISCIPLINEDIALOG_StorageDatabase)->rawItemP)),
              c.radiosEnabled);
    if (c.fixed != -1) {
      EXPECT_EQ(r->chosenStorageType, c.fixed);
    }
    // The copy-from list offers the default configuration first.
    ListModelP model = mdlDialog_comboBoxGetListModelP(item(RTYPE_ComboBox, DISCIPLINEDIALOG_CopyFrom)->rawItemP);
    ASSERT_NE(model, nullptr);
    WCharCP first = nullptr;
    mdlListCell_getStringValue(mdlListModel_getCellAtIndexes(model, 0, 0), &first);
    EXPECT_EQ(std::u16string(first ? first : u""), u"<Default Configuration>");
    mdlDialog_closeDialog(db);
  }
  disciplineDialog_getRecord()->fixedStorageType = -1;
  disciplineDialog_getRecord()->chosenStorageType = 1;
}

// The new-database button makes an "Access" database (here an SQLite file) and only then takes
// its path; the folder button takes the chosen File DSN folder.
TEST_F(DisciplineManager, TheDatabaseButtonsCreateTheDatabaseAndChooseTheFolder) {
  ASSERT_TRUE(kAccessStandIn);
  DisciplineDialogRecord* r = disciplineDialog_getRecord();
  r->accessDatabase[0] = 0;
  fs::create_directories(dir / "Data");
  script(qvtest::fileAnswer(dir.win("Data\\Harbour.accdb")));
  cmd_0x03150a06(u"");
  EXPECT_TRUE(fs::exists(dir / "Data/Harbour.accdb"));
  EXPECT_EQ(std::string(r->accessDatabase), rt::toUtf8(dir.win("Data\\Harbour.accdb")));
  // An existing file is not made again: the path stays as it was.
  r->accessDatabase[0] = 0;
  script(qvtest::fileAnswer(dir.win("Data\\Harbour.accdb")) + "answer ok\n");
  cmd_0x03150a06(u"");
  EXPECT_EQ(std::string(r->accessDatabase), "");
  EXPECT_EQ(lastBox().rfind(u"WARNING: The Microsoft Access database named:", 0), 0u);
  // Choosing an existing database takes its path as it is.
  script(qvtest::fileAnswer(dir.win("Data\\Harbour.accdb")));
  cmd_0x03150a05(u"");
  EXPECT_EQ(std::string(r->accessDatabase), rt::toUtf8(dir.win("Data\\Harbour.accdb")));
  fs::create_directories(dir / "Dsn2");
  script(qvtest::fileAnswer(dir.win("Dsn2")));
  cmd_0x03150a07(u"");
  EXPECT_EQ(std::string(r->fileDsnFolder), rt::toUtf8(dir.win("Dsn2\\")));
}

// A native discipline's dictionary files go into the database of a new database discipline, and a
// database's tables come back as dictionary files; a folder that exists is written only when the
// user agrees. (The new discipline's File DSN is written into a folder of its own; the database is
// reached through an SQLite File DSN of the same name in the search list.)
TEST_F(DisciplineManager, ConversionsCarryEveryTableBetweenDictionaryFilesAndADatabase) {
  fs::create_directories(dir / "Disciplines/Works");
  const std::pair<const char*, const char*> tables[] = {{"Pipes", "Pipes\n  steel\n  Plastic/\n    pvc\n"},
                                                         {"Valves", "Valves\n  gate\n"}};
  for (auto [name, text] : tables) {
    featureTest::Tree tree(text);
    FeatureTableEntry e{};
    std::strcpy(e.name, name);
    std::strcpy(e.versionText, "1.0");
    e.root = tree.head;
    ASSERT_EQ(fDict_saveDictionary(&e, (dir.win("Disciplines\\Works\\") + rt::fromUtf8(name) + u".dict").c_str(), u"N", 4), 0);
  }
  fs::create_directories(dir / "Sql");
  std::ofstream(dir / "Sql/WorksDB.dsn") << "[ODBC]\nDRIVER=SQLite3\nDatabase=" << dir.file("works.db") << "\n";
  fs::create_directories(dir / "Data");
  std::ofstream(dir / "Data/Works.accdb") << "";
  const std::u16string search = dir.win("Sql\\*.dsn");
  DisciplineDialogRecord* r = disciplineDialog_getRecord();
  r->mode = DISCIPLINEMANAGE_ModeFeature;
  r->chosenStorageType = 1;
  std::strcpy(r->name, "Works");
  script(newDiscipline("WorksDB", true,
                       "type dTxt 36820 " + quoted(dir.win("Data\\Works.accdb")) + "\ntype dTxt 36807 " +
                           quoted(dir.win("Other") + u"\\") + "\n"));
  ASSERT_EQ(disciplineConvert_toDatabase(u"Works", search.c_str(), dir.win("Disciplines\\Works").c_str()), 0);
  EXPECT_EQ(r->chosenStorageType, 0) << "the new discipline is a database discipline";
  EXPECT_TRUE(fs::exists(dir / "Other/WorksDB.dsn"));
  EXPECT_TRUE(server_findFeatureTable(u"Pipes"));
  EXPECT_TRUE(server_findFeatureTable(u"Valves"));

  // Back to dictionary files, into a new folder.
  const std::u16string dsn = dir.win("Sql\\WorksDB.dsn");
  ASSERT_EQ(disciplineConvert_fromDatabase(u"WorksDB", dsn.c_str(), dir.win("Back").c_str()), 0);
  for (auto [name, text] : tables) {
    featureTest::Tree root(name);
    ASSERT_EQ(fDict_loadDictionary(root.head, 0, (dir.win("Back\\") + rt::fromUtf8(name) + u".DICT").c_str(), nullptr,
                                   nullptr, nullptr),
              0)
        << name;
    EXPECT_EQ(root.str(), text);
  }
  // An existing folder: Cancel leaves it as it was.
  std::ofstream(dir / "Back/Pipes.DICT") << "mine";
  script("answer cancel\n");
  EXPECT_EQ(disciplineConvert_fromDatabase(u"WorksDB", dsn.c_str(), dir.win("Back").c_str()), 0x8000);
  EXPECT_EQ(readFile(dir / "Back/Pipes.DICT"), "mine");
  // A File DSN imported with conversion becomes a native discipline of its name.
  StringListP list = mdlStringList_create(1, 0);
  mdlStringList_setMember(list, 0, dsn.c_str(), nullptr);
  script("answer ok\n");
  EXPECT_EQ(disciplineFile_importDSNStringList(list, true), 0);
  mdlStringList_destroy(list);
  EXPECT_TRUE(fs::exists(dir / "Disciplines/WorksDB/Valves.DICT"));
  EXPECT_EQ(lastBox().rfind(u"Quorvex successfully imported: 1 of 1 disciplines", 0), 0u) << rt::toUtf8(lastBox());
  EXPECT_EQ(disciplineConvert_fromDatabase(nullptr, dsn.c_str(), dir.win("Back").c_str()), 0x8000);
  EXPECT_EQ(disciplineConvert_toDatabase(u"Works", search.c_str(), nullptr), 0x8000);
}

// The commands of the settings record queue the file explorer or the configuration's program.
std::vector<std::pair<uint64_t, std::string>> sentCommands() {
  std::vector<std::pair<uint64_t, std::string>> out;
  InputQueueEntry e{};
  for (int i = 0; inputHost_getSent(i, &e); ++i) out.push_back({e.commandNumber, rt::toUtf8(e.argument ? e.argument : u"")});
  return out;
}

// The settings of the selected discipline: Cancel after a change asks whether to save; OK after a
// change of storage type converts, and a conversion that fails is reported as failed whatever
// its error.
TEST_F(DisciplineManager, TheSettingsOfADisciplineAskBeforeClosingAndReportAFailedConversion) {
  cmd_quorvex_disciplines_manager(u"");
  select(1);  // Survey, a File DSN that reaches no database
  script("dialog 59\nset rBtn 40156 1\npress pBtn 34455\n" "answer cancel\n" "press pBtn 34455\n" "answer no\n");
  cmd_0x03150a00(u"");
  EXPECT_EQ(disciplineDialog_getDialogP(), nullptr);
  EXPECT_EQ(lastBox(), u"Do you wish to save the changes before closing the window?");
  EXPECT_NE(disciplineDialog_getManagerDialogP(), nullptr) << "nothing converted";
  EXPECT_EQ(std::u16string(disciplineDialog_getRecord()->title), u"Settings for Discipline: 'Survey'");
  // OK with Native chosen: asked, converted, failed.
  script("dialog 59\nset rBtn 40156 1\npress pBtn 34454\nanswer ok\nanswer ok\nanswer ok\nanswer ok\n");
  cmd_0x03150a00(u"");
  EXPECT_EQ(lastBox(), u"Unable to complete conversion of ODBC database 'Survey'");
  EXPECT_EQ(disciplineDialog_getManagerDialogP(), nullptr) << "the manager closes after a conversion";
  EXPECT_FALSE(fs::exists(dir / "Disciplines/Survey")) << "no empty discipline is left";
}

// The settings pages: each item follows its page's switch, the unit pickers write the standard
// unit's label, the locked list takes a name once and gives up the selected row; a change marks
// the discipline changed, and what is not saved does not outlive the dialog.
TEST_F(DisciplineManager, TheSettingsPagesFollowTheirSwitchesAndStartFromTheDefaults) {
  cmd_quorvex_disciplines_manager(u"");
  select(0);
  const int rejectedBefore = dlgHost_rejectedAnswerCount();
  script(
      "dialog 59\n"
      "type dTxt 38654 \"2\"\n"  // refused: no border sheet
      "toggle tBtn 35280\n"
      "type dTxt 38654 \"2\"\n"  // refused: a Fixed scale
      "set rBtn 35294 1\n"
      "type dTxt 38654 \"2.5\"\n"
      "set rBtn 35292 1\n"
      "set rBtn 35352 2\n"  // refused: From Attachment needs a reference file
      "set cmbo 38041 \"Feet\"\n"
      "set cmbo 38042 \"inches\"\n"
      "press pBtn 34491\n"  // refused: the list is not locked
      "toggle tBtn 35053\n"
      "press pBtn 34491\n"  // refused: no name
      "type dTxt 36722 \"Roads\"\n"
      "press pBtn 34491\npress pBtn 34491\n"
      "press pBtn 34493\n"  // refused: nothing selected
      "select lBox 36922 0\npress pBtn 34493\n"
      "select lBox 36922 0\n"     // refused: Roads went, and was added once only
      "set cmbo 38029 \"cad\"\n"  // refused: no workspace required
      "toggle tBtn 35360\ntoggle tBtn 42432\nset cmbo 38029 \"cad\"\n"
      "press pBtn 34455\nanswer no\n");
  cmd_0x03150a00(u"");
  EXPECT_EQ(dlgHost_rejectedAnswerCount() - rejectedBefore, 8);
  EXPECT_EQ(dialogMgr_pendingStepCount(), 0);
  const DisciplineDialogRecord* r = disciplineDialog_getRecord();
  EXPECT_EQ(r->changed, 1);
  EXPECT_EQ(lastBox(), u"Do you wish to save the changes before closing the window?");
  EXPECT_EQ(readFile(dir / "Disciplines/Plant.cfg"), "PLANT = 1\n") << "not saved";
  EXPECT_EQ(r->scale, 2.5);
  EXPECT_EQ(r->scaleMode, 1);
  EXPECT_EQ(r->borderPlacement, 1);
  EXPECT_STREQ(r->masterLabel, "'");
  EXPECT_STREQ(r->subLabel, "\"");
  EXPECT_STREQ(r->workspaceUser, "cad");
  // Opened again: nothing was saved, so the pages start from the defaults.
  script("dialog 59\npress pBtn 34455\n");
  cmd_0x03150a00(u"");
  EXPECT_EQ(r->scale, 1.0);
  EXPECT_EQ(r->useBorder, 0);
  EXPECT_STREQ(r->masterUnit, "Meters");
  EXPECT_STREQ(r->masterLabel, "m");
  EXPECT_STREQ(r->workspaceUser, "");
  // An open settings dialog comes to the front instead of opening again.
  disciplineDialog_publish();
  MSDialogP settings = mdlDialog_open(nullptr, DISCIPLINEDIALOG_Settings);
  ASSERT_NE(settings, nullptr);
  mdlDialog_open(nullptr, DISCIPLINEADMIN_ManagerDialog);
  EXPECT_EQ(dialogMgr_frontDialog(), disciplineDialog_getManagerDialogP());
  cmd_0x03150a00(u"");
  EXPECT_EQ(dialogMgr_frontDialog(), settings);
  mdlDialog_closeDialog(settings);
}

// The settings pages are saved into the discipline's configuration file, as one block of variables
// the log-in reads with the file, by OK or by Yes to the question of Cancel; the dialog shows them
// when it opens again. A file that cannot be written is reported and the dialog stays open, so
// nothing entered is lost.
TEST_F(DisciplineManager, TheSettingsPagesAreSavedInTheConfigurationFileAndShownAgain) {
  cmd_quorvex_disciplines_manager(u"");
  select(0);  // Plant
  script(
      "dialog 59\ntoggle tBtn 35280\nset rBtn 35294 1\ntype dTxt 38654 \"2.5\"\ntype dTxt 36817 \"Site plan\"\n"
      "toggle tBtn 35053\ntype dTxt 36722 \"Roads\"\npress pBtn 34491\ntype dTxt 36722 \"Rail\"\npress pBtn 34491\n"
      "press pBtn 34454\n");
  cmd_0x03150a00(u"");
  EXPECT_EQ(dialogMgr_pendingStepCount(), 0);
  EXPECT_EQ(disciplineDialog_getDialogP(), nullptr);
  const std::string saved = readFile(dir / "Disciplines/Plant.cfg");
  EXPECT_EQ(saved.rfind("PLANT = 1\r\n# Discipline settings, written by the discipline settings dialog", 0), 0u)
      << saved;
  for (const char* line :
       {"\r\n_QUORVEX_DISCIPLINE_USE_BORDER = 1\r\n", "\r\n_QUORVEX_DISCIPLINE_SCALE = 2.5\r\n",
        "\r\n_QUORVEX_DISCIPLINE_SCALE_MODE = 1\r\n", "\r\n_QUORVEX_DISCIPLINE_SCALE_NAME = Site plan\r\n",
        "\r\n_QUORVEX_DISCIPLINE_LOCKED_LIST = Roads;Rail\r\n", "\r\n_QUORVEX_DISCIPLINE_MASTER_UNIT = Meters\r\n"})
    EXPECT_NE(saved.find(line), std::string::npos) << line;
  EXPECT_EQ(saved.substr(saved.size() - 30), "# End of discipline settings\r\n");
  // Opened again: the saved values, the list too; Cancel without a change asks nothing.
  disciplineDialog_resetPages();
  script("dialog 59\nselect lBox 36922 1\npress pBtn 34493\npress pBtn 34455\nanswer yes\n");
  const int shown = dlgHost_shownCount();
  cmd_0x03150a00(u"");
  const DisciplineDialogRecord* r = disciplineDialog_getRecord();
  EXPECT_EQ(r->useBorder, 1);
  EXPECT_EQ(r->scale, 2.5);
  EXPECT_STREQ(r->scaleName, "Site plan");
  EXPECT_EQ(dlgHost_shownCount(), shown + 1) << "the removal is a change: Cancel asks, Yes saves";
  const std::string again = readFile(dir / "Disciplines/Plant.cfg");
  EXPECT_NE(again.find("\r\n_QUORVEX_DISCIPLINE_LOCKED_LIST = Roads\r\n"), std::string::npos) << again;
  EXPECT_EQ(again.find("# Discipline settings"), again.rfind("# Discipline settings")) << "one block, replaced";
  // A configuration file that cannot be written: the error, and the dialog stays until the user
  // gives up the change.
  fs::remove(dir / "Disciplines/Plant.cfg");
  fs::create_directories(dir / "Disciplines/Plant.cfg");
  script("dialog 59\ntoggle tBtn 35355\npress pBtn 34454\nanswer ok\npress pBtn 34455\nanswer no\n");
  cmd_0x03150a00(u"");
  EXPECT_EQ(dialogMgr_pendingStepCount(), 0);
  EXPECT_EQ(disciplineDialog_getDialogP(), nullptr);
  bool told = false;
  DlgHostMessageBox box{};
  for (int i = 0; i < dlgHost_shownCount(); ++i)
    if (dlgHost_getShownBox(i, &box) &&
        std::u16string(box.text).rfind(u"ERROR: The settings of discipline 'Plant' could not be saved", 0) == 0)
      told = true;
  EXPECT_TRUE(told);
  EXPECT_TRUE(fs::is_directory(dir / "Disciplines/Plant.cfg"));
}

// The border names: a file of the wrong kind is refused with its warning, a reference that is
// not a version-8 design file is its "Default" model.
TEST_F(DisciplineManager, BorderNamesNeedACadFileOfTheRightKind) {
  std::ofstream(dir / "border.dxf", std::ios::binary) << "  0\r\nSECTION\r\n";
  std::ofstream(dir / "border.txt", std::ios::binary) << "not a drawing";
  const struct {
    const char* file;
    int placement;
    const char16_t* warning;   // the start of the warning, or null for none
    const char* name;          // the record's border name afterwards
  } cases[] = {
      {"border.txt", 0, u"WARNING: CAD File not in a recognised format:\n'", ""},
      {"missing.dgn", 1, u"WARNING: CAD File not in a recognised format:\n'", ""},
      {"border.dxf", 0, nullptr, "Default"},
      {"border.dxf", 1, u"This file is not a valid ", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " placed as " + (c.placement ? "cell" : "reference"));
    disciplineDialog_resetPages();
    DisciplineDialogRecord* r = disciplineDialog_getRecord();
    std::strcpy(r->borderFile, rt::toUtf8(dir.win(c.file)).c_str());
    r->borderPlacement = c.placement;
    const int shown = dlgHost_shownCount();
    script("answer ok\n");
    EXPECT_EQ(disciplineDialog_updateCells(nullptr), 0x8000);
    dialogMgr_clearScript();
    if (c.warning) {
      ASSERT_EQ(dlgHost_shownCount(), shown + 1);
      EXPECT_EQ(lastBox().rfind(c.warning, 0), 0u) << rt::toUtf8(lastBox());
      EXPECT_NE(lastBox().find(dir.win(c.file)), std::u16string::npos);
    } else {
      EXPECT_EQ(dlgHost_shownCount(), shown);
    }
    EXPECT_STREQ(r->borderCell, c.name);
  }
  // A version-8 file, placed as a cell or as a reference: the first of its cell names.
  ASSERT_EQ(dgnTest::writeCellLibrary(dir / "border.cel", {u"SHEET_A1", u"SHEET_A0"}), 0);
  DisciplineDialogRecord* r = disciplineDialog_getRecord();
  std::strcpy(r->borderFile, rt::toUtf8(dir.win("border.cel")).c_str());
  r->borderPlacement = 1;
  EXPECT_EQ(disciplineDialog_updateCells(nullptr), 0);
  EXPECT_STREQ(r->borderCell, "SHEET_A0");
  r->borderPlacement = 0;
  r->borderCell[0] = 0;
  EXPECT_EQ(disciplineDialog_updateCells(nullptr), 0);
  EXPECT_STREQ(r->borderCell, "SHEET_A0");
  // Typed into the settings dialog: the names fill the border combo box, its list freed at close.
  cmd_quorvex_disciplines_manager(u"");
  select(0);
  script("dialog 59\ntoggle tBtn 35280\nset rBtn 35292 1\ntype dTxt 36806 \"" + rt::toUtf8(dir.win("border.cel")) +
         "\"\nset cmbo 38038 \"SHEET_A1\"\npress pBtn 34455\nanswer no\n");
  cmd_0x03150a00(u"");
  EXPECT_STREQ(r->borderCell, "SHEET_A1");
}

TEST_F(DisciplineManager, TheSettingsRecordOpensItsConfigurationFolderAndFileDsn) {
  std::strcpy(disciplineDialog_getRecord()->name, "Plant");
  cmd_0x03150a02(u"");
  const std::string plantCfg = rt::toUtf8(dir.win("Disciplines\\Plant.cfg"));
  ASSERT_FALSE(sentCommands().empty());
  EXPECT_EQ(sentCommands().back(), (std::pair<uint64_t, std::string>{0x0306000000000000ull, "\"" + plantCfg + "\""}));
  // A discipline without one: made from the default configuration when the user agrees.
  std::strcpy(disciplineDialog_getRecord()->name, "Bare");
  std::strcpy(gSettings.adminState.cDefaultDisciplineCfgA, rt::toUtf8(dir.win("default.cfg")).c_str());
  script("answer ok\n");
  cmd_0x03150a02(u"");
  EXPECT_EQ(readFile(dir / "Disciplines/Bare.cfg"), "DEFAULT = 1\n");
  // Without the settings dialog the File DSN is not searched: the missing-DSN text names the
  // variable and the server's application folder is opened.
  inputHost_reset();
  script("answer ok\n");
  cmd_0x03150a04(u"");
  EXPECT_EQ(lastBox().rfind(u"There is no data source file (*.DSN) defined by the variable:\n '_QUORVEX_FILEDSN_DIR'", 0), 0u);
  ASSERT_EQ(sentCommands().size(), 1u);
  EXPECT_EQ(sentCommands()[0].first, 0x030f070000000000ull);
  // The folder key-in acts only while the settings dialog is open.
  inputHost_reset();
  cmd_0x03150a03(u"");
  EXPECT_TRUE(sentCommands().empty());
}

}  // namespace
