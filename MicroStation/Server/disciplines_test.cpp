// Disciplines: the storage type by name and by list row, the paths of the active discipline's and
// the reporting discipline's files, the dictionary-folder override, the name helpers, and the
// disciplines a load refuses.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Server/disciplineAdmin.h"
#include "MicroStation/Server/disciplines.h"
#include "MicroStation/Server/standards.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dialog/MessageBox.h"
#include "host/listmodel/ListModel.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"

namespace {

// Runs each test on a temporary directory that holds a Disciplines folder with one discipline,
// North, which is also the login's active one. Settings, configuration variables, shown dialogs
// and the disciplines folder are process-wide, so SetUp gives them a known start and TearDown
// clears or restores them; without that, one test's state would leak into the next.
class Disciplines : public ::testing::Test {
 protected:
  void SetUp() override {
    std::setlocale(LC_ALL, "C.UTF-8");
    // Copied before the first change, so that TearDown puts back the settings as they were before
    // the test and not the fixture's own.
    saved = gSettings;
    dlgHost_reset();
    mdlSystem_resetCfgVars();
    // Defined after the reset, which would drop it again; it keeps the log folder inside the
    // temporary directory.
    mdlSystem_defineCfgVar(u"QUORVEX_LOG_FILE_DIR", dir.win("").c_str(), ConfigurationVariableLevel::User);
    std::filesystem::create_directories(dir / "Disciplines/North");
    disciplines_setFolder(dir.win("Disciplines").c_str());
    std::strcpy(gSettings.login.Discipline, "North");
  }
  void TearDown() override {
    // Clears the folder and the remembered configuration path, which would otherwise still name a
    // directory of this test.
    disciplines_resetForTests();
    mdlSystem_resetCfgVars();
    dlgHost_reset();
    gSettings = saved;
  }
  // Runs one of the path builders and returns its text. The buffer starts zeroed, so a builder
  // that writes nothing gives an empty string, and the status is handed out separately because a
  // failing build can still write a path.
  std::u16string path(int (*build)(WCharP, WCharCP, WCharCP), WCharCP name, WCharCP ext, int* status = nullptr) {
    WChar out[256] = {0};
    int s = build(out, name, ext);
    if (status) *status = s;
    return out;
  }
  DICTIONARY_SETTINGS saved;
  rt::testing::TempDir dir;
};

// Storage 0 needs the exact text "Database"; another spelling or word gives 1. The row lookup
// reads column 1 and answers -1 when there is nothing to read, which keeps "no answer" apart from
// native storage.
TEST_F(Disciplines, StorageTypeIsDatabaseOnlyForTheExactName) {
  EXPECT_EQ(disciplines_getStorageTypeFromName(u"Database"), 0);
  EXPECT_EQ(disciplines_getStorageTypeFromName(u"database"), 1);
  EXPECT_EQ(disciplines_getStorageTypeFromName(u"Native"), 1);
  ListModelP model = mdlListModel_create(2);
  for (auto [name, storage] : {std::pair{u"A", u"Native"}, {u"B", u"Database"}, {u"C", u""}}) {
    ListRowP row = mdlListRow_create(model);
    mdlListCell_setStringValue(mdlListRow_getCellAtIndex(row, 0), name, false);
    mdlListCell_setStringValue(mdlListRow_getCellAtIndex(row, 1), storage, false);
    mdlListModel_addRow(model, row);
  }
  EXPECT_EQ(disciplines_getStorageTypeFromListModelRow(model, 0), 1);
  EXPECT_EQ(disciplines_getStorageTypeFromListModelRow(model, 1), 0);
  EXPECT_EQ(disciplines_getStorageTypeFromListModelRow(model, 2), -1);
  // The model has three rows, so index 9 lies past the end.
  EXPECT_EQ(disciplines_getStorageTypeFromListModelRow(model, 9), -1);
  EXPECT_EQ(disciplines_getStorageTypeFromListModelRow(nullptr, 0), -1);
  mdlListModel_destroy(model, true);
}

// Building a path has a side effect: the active discipline's folder is created when it is missing.
TEST_F(Disciplines, FilePathsOfTheActiveDisciplineMakeItsFolder) {
  int status = -1;
  EXPECT_EQ(path(disciplineFile_buildFileName, u"Roads", u"dict", &status), dir.win("Disciplines\\North\\Roads.dict"));
  EXPECT_EQ(status, 0);
  std::strcpy(gSettings.login.Discipline, "South");
  // The file is not there, yet the lookup builds the path first and so creates the South folder
  // checked next.
  EXPECT_FALSE(disciplineFile_find(u"Roads", u"dict"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "Disciplines/South"));
  // A folder that cannot be made is reported; the path is still written.
  rt::testing::writeBytes(dir / "Disciplines/Blocked", "a file");
  // A plain file already has this name, so the folder cannot be created.
  std::strcpy(gSettings.login.Discipline, "Blocked");
  EXPECT_EQ(path(disciplineFile_buildFileName, u"Roads", u"dict", &status), dir.win("Disciplines\\Blocked\\Roads.dict"));
  EXPECT_EQ(status, 0x8000);
  ASSERT_EQ(dlgHost_shownCount(), 1);
  DlgHostMessageBox box{};
  ASSERT_TRUE(dlgHost_getShownBox(0, &box));
  // A reverse search limited to position 0 matches only at the start, so the path that follows in
  // the message does not matter.
  EXPECT_EQ(std::u16string(box.text).rfind(u"ERROR: Couldn't create Discipline folder at location:\n '", 0), 0u);
  EXPECT_EQ(path(disciplineFile_buildFileName, nullptr, u"dict", &status), u"");
  EXPECT_EQ(status, 0x8000);
}

// The path is the reporting folder, the report's database name and the file name. With the last
// argument true the base folder comes from TEMP instead.
TEST_F(Disciplines, ReportPathsUseTheReportingFolderOrTheTemporaryOne) {
  std::strcpy(gSettings.config.cReportDisciplinesDirA, rt::toUtf8(dir.win("Reports")).c_str());
  std::strcpy(gSettings.dialog.report.cDatabaseNameA, "Audit");
  WChar out[256] = {0};
  ASSERT_EQ(disciplineFile_buildReportFileName(out, u"summary", u"xml", false), 0);
  EXPECT_EQ(std::u16string(out), dir.win("Reports\\Audit\\summary.xml"));
  // TEMP is not yet a configuration variable, so there is no base folder; the same call succeeds
  // once it is defined.
  EXPECT_EQ(disciplineFile_buildReportFileName(out, u"summary", u"xml", true), 0x8000);
  mdlSystem_defineCfgVar(u"TEMP", dir.win("temp").c_str(), ConfigurationVariableLevel::User);
  ASSERT_EQ(disciplineFile_buildReportFileName(out, u"summary", u"xml", true), 0);
  EXPECT_EQ(std::u16string(out), dir.win("temp\\Norlith Software\\Reports\\Audit\\summary.xml"));
  // Unlike the discipline's file paths, building this path leaves the folder uncreated.
  EXPECT_FALSE(std::filesystem::exists(dir / "Reports/Audit"));
}

TEST_F(Disciplines, TheDictionaryFolderOverrideAnswersDirExistsButNotTheFilePaths) {
  EXPECT_TRUE(disciplineFile_dirExists(u"North"));
  EXPECT_FALSE(disciplineFile_dirExists(u"East"));
  EXPECT_FALSE(disciplineFile_dirExists(u""));
  std::filesystem::create_directories(dir / "Shared");
  mdlSystem_defineCfgVar(u"_QUORVEX_DISCIPLINE_DICT_DIR", dir.win("Shared").c_str(), ConfigurationVariableLevel::User);
  // East has no folder of its own; the variable is looked at before the name, so the answer is
  // about Shared.
  EXPECT_TRUE(disciplineFile_dirExists(u"East"));
  EXPECT_EQ(path(disciplineFile_buildFileName, u"Roads", u"dict"), dir.win("Disciplines\\North\\Roads.dict"));
}

TEST_F(Disciplines, NamesMatchWithCaseAndListsAreSearched) {
  EXPECT_TRUE(disciplineFile_matchName("North", u"North"));
  EXPECT_FALSE(disciplineFile_matchName("North", u"north"));
  EXPECT_FALSE(disciplineFile_matchName(nullptr, u"North"));
  // Each member is 64 bytes, the size of the name buffer below, and starts with the 8-bit name.
  QVLIB_LINKEDLISTNODE* list = qvList_create(64, 2, 0, 0);
  char name[64] = "North";
  ASSERT_EQ(qvList_insertAfterMemberIndex(list, -1, 1, name), 0);
  EXPECT_TRUE(disciplineFile_getUnique(u"North", list));
  EXPECT_FALSE(disciplineFile_getUnique(u"South", list));
  EXPECT_FALSE(disciplineFile_getUnique(nullptr, list));
  qvList_destroy(&list);
}

// The empty name and "[No Discipline]" are refused at once, East has no folder, and the others are
// ".." or contain separators, even where they start with the real folder North. The undefined
// variable shows that a refusal comes before the load changes the current discipline.
TEST_F(Disciplines, OnlyDisciplinesOfTheListAreLoaded) {
  // Zeroed privileges mean no lock to a list of disciplines, so only the name and folder checks
  // decide.
  UserProfile user{};
  for (const char* name : {"[No Discipline]", "East", "..", "North\\..\\..\\Other", "../North", ""}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(disciplines_load(name, &user), 0x8000);
    EXPECT_FALSE(mdlSystem_isCfgVarDefined(u"QUORVEX_CURRENT_DISCIPLINE"));
  }
  // North has no configuration file, but the load ignores the result of processing it and still
  // gives 0.
  EXPECT_EQ(disciplines_load("North", &user), 0);
  WString value;
  ASSERT_EQ(mdlSystem_getCfgVar(&value, u"QUORVEX_CURRENT_DISCIPLINE"), 0);
  EXPECT_EQ(std::u16string(value.c_str()), u"North");
}

TEST_F(Disciplines, RereadingTakesTheFolderAndReplacesBothFileDsnLists) {
  mdlSystem_defineCfgVar(u"_QUORVEX_FILEDSN_DIR", u"/dsn/a;/dsn/b", ConfigurationVariableLevel::User);
  // A leftover list from an earlier read; its variable is undefined, so the reread must end with a
  // null pointer.
  gSettings.config.cReportFiledsnDirP = static_cast<char*>(std::calloc(8, 1));
  std::strcpy(gSettings.config.cReportFiledsnDirP, "old");
  discipline_rereadConfigVariables();
  EXPECT_EQ(std::u16string(disciplines_getFolder()), dir.win("Disciplines"));  // undefined: unchanged
  ASSERT_NE(gSettings.config.cFiledsnDirP, nullptr);
  EXPECT_STREQ(gSettings.config.cFiledsnDirP, "/dsn/a;/dsn/b");
  EXPECT_EQ(gSettings.config.cReportFiledsnDirP, nullptr);
  mdlSystem_defineCfgVar(u"_QUORVEX_DISCIPLINES_DIR", dir.win("Other").c_str(), ConfigurationVariableLevel::User);
  discipline_rereadConfigVariables();
  EXPECT_EQ(std::u16string(disciplines_getFolder()), dir.win("Other"));
  // Freed here because TearDown overwrites the settings, and with them the only pointer to this
  // list.
  std::free(gSettings.config.cFiledsnDirP);
  gSettings.config.cFiledsnDirP = nullptr;
}

// The rows of a discipline list as "name:storage" joined by ",".
std::string rowsOf(ListModelP model) {
  std::string out;
  for (int r = 0, n = mdlListModel_getRowCount(model); r < n; ++r) {
    // Null until a cell supplies text, so a cell without any is printed as empty.
    WCharCP name = nullptr, storage = nullptr;
    mdlListCell_getStringValue(mdlListModel_getCellAtIndexes(model, r, 0), &name);
    mdlListCell_getStringValue(mdlListModel_getCellAtIndexes(model, r, 1), &storage);
    out += (out.empty() ? "" : ",") + rt::toUtf8(name ? name : u"") + ":" + rt::toUtf8(storage ? storage : u"");
  }
  return out;
}

// Folders come first as native rows, then the .dsn files as database rows, both limited to the
// locked names if there are some. An active name that is not among the rows is replaced by the
// first row's: "Zed" becomes "A".
TEST_F(Disciplines, TheListHoldsNativeRowsThenFileDsnsAndChoosesTheActiveOne) {
  for (const char* d : {"A", "B", "C"}) std::filesystem::create_directories(dir / ("List/" + std::string(d)));
  std::filesystem::create_directories(dir / "Empty");
  std::filesystem::create_directories(dir / "Dsn");
  // A exists both as a folder and as a data source, and as the active name resolves to the earlier
  // native row (storage 1); D is only a data source and gives 0.
  for (const char* f : {"A.dsn", "D.dsn"}) rt::testing::writeBytes(dir / ("Dsn/" + std::string(f)), "[ODBC]\n");
  gSettings.config.bDisciplinesEnabled = 1;
  gSettings.config.bDatabasesEnabled = 1;
  const std::u16string dsn = dir.win("Dsn\\*.dsn");
  // The last three fields are the expected rows and the values the call writes back.
  struct Case {
    const char* folder;
    const char* locked;
    const char* active;
    const char* rows;
    const char* activeAfter;
    int storage;
  } cases[] = {
      {"List", "", "B", "A:Native,B:Native,C:Native,A:Database,D:Database", "B", 1},
      {"List", "A,B", "B", "A:Native,B:Native,A:Database", "B", 1},
      {"Empty", "A", "X", "A:Native,A:Database", "A", 1},
      {"List", "", "Zed", "A:Native,B:Native,C:Native,A:Database,D:Database", "A", 1},
      {"List", "", "D", "A:Native,B:Native,C:Native,A:Database,D:Database", "D", 0},
      {"List", "", "A", "A:Native,B:Native,C:Native,A:Database,D:Database", "A", 1},
      {"List", "C", "B", "C:Native", "C", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locked) + " / " + c.active);
    ListModelP model = mdlListModel_create(1);  // replaced by the call
    // A writable copy, because the call may replace the active name.
    char active[256];
    std::snprintf(active, sizeof active, "%s", c.active);
    int storage = -1;
    const std::string folder = rt::toUtf8(dir.win(c.folder));
    EXPECT_EQ(disciplines_buildListModel(&model, folder.c_str(), c.locked, active, &storage, nullptr, dsn.c_str()), 0);
    EXPECT_EQ(rowsOf(model), c.rows);
    EXPECT_STREQ(active, c.activeAfter);
    EXPECT_EQ(storage, c.storage);
    mdlListModel_destroy(model, true);
  }
  // With both families switched off nothing is listed, and the user is told.
  gSettings.config.bDisciplinesEnabled = 0;
  gSettings.config.bDatabasesEnabled = 0;
  ListModelP model = nullptr;
  char active[256] = "A";
  EXPECT_EQ(disciplines_buildListModel(&model, "x", "", active, nullptr, nullptr, dsn.c_str()), 0x8000);
  EXPECT_EQ(mdlListModel_getRowCount(model), 0);
  EXPECT_EQ(dlgHost_shownCount(), 1);
  mdlListModel_destroy(model, true);
}

}  // namespace
