// The tables of a native discipline: the table list with its header and cache information, the
// list-box names and their sorts, exporting a table back (and a failed export), deleting a table
// into its backup store, and the safe-name rule before any file is touched.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "MicroStation/File/fileDict.h"
#include "MicroStation/File/fileDictTestSupport.h"
#include "MicroStation/File/fileDictTexts.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/tree/featureTestTree.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Server/disciplines.h"
#include "host/config/mdlSystemCfgVar.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace T = fileDictText;
using rt::testing::TempDir;

namespace {

// Gives each test a temporary Civil folder with three saved tables, plus a separate cache folder.
// Settings, configuration variables and trees set up here outlive a test body, so TearDown must
// undo each of them before the next test builds its own.
class FileDictTables : public fileDictTest::BoxFixture {
 protected:
  void SetUp() override {
    BoxFixture::SetUp();
    std::filesystem::create_directories(dir / "Civil");
    disciplines_setFolder(dir.win().c_str());
    // Calls such as fileDict_deleteFeatureTable receive only a table name, so the discipline and
    // its type have to come from these login settings.
    std::strcpy(gSettings.login.Discipline, "Civil");
    gSettings.login.Type = LOGINTYPE_Native;
    featureModel_getSettings()->storageType = 1;
    // Sends cache files to the second temporary folder, so the tests can look for them there and
    // do not touch a real user's cache.
    mdlSystem_defineCfgVar(u"QUORVEX_CACHE_DIR", cache.win().c_str(), ConfigurationVariableLevel::User);
    // Version 8, 1 becomes the folder "8.1" in the cache paths checked below, as in
    // 8.1/Civil/Roads.DICT.
    fDict_setProductVersion(8, 1);
    save("Roads", "Roads and kerbs", "2.3");
    save("Drains", "All drainage", "1.0");
    save("Suggested_Features", "Suggestions", "1.0");
  }
  void TearDown() override {
    // Entries only borrow their root, so the trees are released here in one place. The loop
    // variable is a reference because the destroy call takes the address of the stored pointer.
    for (QVLIB_SYMBOLOGYFEATURE*& t : trees) featureTable_destroyList(&t);
    mdlSystem_deleteCfgVar(u"QUORVEX_CACHE_DIR");
    // Only the last test defines this variable; it is deleted after every test so that no later
    // one resolves names through it.
    mdlSystem_deleteCfgVar(T::kDictDirVariable);
    disciplines_resetForTests();
    featureModel_resetSettingsForTests();
    gSettings.login.Discipline[0] = 0;
    BoxFixture::TearDown();
  }
  // Builds an entry over a root with two children, a and b. The fixture keeps the tree, so a test
  // must not destroy e.root. The texts are copied without a length check and have to fit the
  // entry's fixed arrays.
  FeatureTableEntry entryOf(const char* name, const char* description, const char* version) {
    QVLIB_SYMBOLOGYFEATURE* tree = featureTest::build((std::string(name) + "\n  a:1\n  b:1\n").c_str());
    featureTable_addListIds(tree);
    trees.push_back(tree);
    FeatureTableEntry e{};
    std::strcpy(e.name, name);
    std::strcpy(e.description, description);
    std::strcpy(e.created, "Mon Jan  5 10:00:00 2026");
    std::strcpy(e.modified, "Tue Jan  6 11:00:00 2026 by ann.");
    std::strcpy(e.versionText, version);
    // The entry holds the short form "TRUE"; read back from the saved file it is "ZUREZU=True",
    // which the list test compares with.
    std::strcpy(e.zurezuText, "TRUE");
    e.root = tree;
    return e;
  }
  // Returns void because ASSERT_EQ needs it. A failed assertion leaves only this helper, so the
  // caller carries on with its next line.
  void save(const char* name, const char* description, const char* version) {
    FeatureTableEntry e = entryOf(name, description, version);
    std::u16string path = rt::fromUtf8(dir / "Civil/" + name + ".dict");
    ASSERT_EQ(fDict_saveDictionary(&e, path.c_str(), u"Norlith", 4), 0);
  }
  // Copies the members out as UTF-8 in list order. A null member becomes an empty string, so
  // positions still match the list's rows.
  std::vector<std::string> names(StringListP list) {
    std::vector<std::string> out;
    for (int i = 0; i < mdlStringList_size(list); ++i) {
      WCharCP text = nullptr;
      mdlStringList_getMember(&text, nullptr, list, i);
      out.push_back(text ? rt::toUtf8(text) : "");
    }
    return out;
  }

  TempDir dir, cache;
  std::vector<QVLIB_SYMBOLOGYFEATURE*> trees;
};

TEST_F(FileDictTables, TheTableListReadsHeadersAndCacheDatesAndHonoursTheNameLists) {
  QVLIB_LINKEDLISTNODE* list = ftm_createTableList();
  int count = 0;
  // The first name list marks tables and the last one excludes them. Both ignore case, and " roads
  // " also shows that surrounding blanks do not matter. Of three saved tables Drains drops out,
  // which leaves two.
  ASSERT_EQ(fileDict_readFeatureTableList(list, &count, u" roads ", u"Civil", u"drains"), 0);
  EXPECT_EQ(count, 2);  // Suggested_Features is listed unless excluded
  FeatureTableEntry* roads = ftm_findTableByName(list, u"Roads");
  ASSERT_TRUE(roads);
  EXPECT_STREQ(roads->description, "Roads and kerbs");
  EXPECT_STREQ(roads->modified, "Tue Jan  6 11:00:00 2026 by ann.");
  // The tree has three nodes, but the root is not counted: only a and b are.
  EXPECT_EQ(roads->featureCount, 2);
  EXPECT_EQ(roads->majorVersion, 2);
  EXPECT_EQ(roads->minorVersion, 3);
  EXPECT_EQ(roads->zurezu, 1);
  EXPECT_STREQ(roads->zurezuText, T::kZurezuTrue);
  EXPECT_STREQ(roads->cacheCreated, "[Cache file not found]");
  EXPECT_EQ(roads->selectedMark, 1);
  EXPECT_EQ(ftm_findTableByName(list, u"Suggested_Features")->selectedMark, 0);
  EXPECT_FALSE(ftm_findTableByName(list, u"Drains"));

  // With a cache file its modified line is the entry's cache text.
  FeatureTableEntry e = entryOf("Roads", "Roads and kerbs", "2.3");
  // The saved table says "by ann.", so this different text can only reach cacheCreated from the
  // cache file.
  std::strcpy(e.modified, "cached by bob.");
  ASSERT_EQ(fDict_saveCacheFile(&e, nullptr, u"Civil", LOGINTYPE_Native, u"Norlith"), 0);
  FeatureTableEntry info;
  char zurezu[64];
  ASSERT_EQ(fileDict_getSingleTableInfoA(&info, u"Roads", u"Civil", zurezu), 0);
  EXPECT_STREQ(info.cacheCreated, "cached by bob.");
  EXPECT_STREQ(zurezu, T::kZurezuTrue);
  // A missing file leaves the texts empty.
  ASSERT_EQ(fileDict_getSingleTableInfoA(&info, u"Nothing", u"Civil", zurezu), 0);
  // The status is 0 even without a file, so a caller has to look at the texts. The same info was
  // filled for Roads just before, which shows that old contents are cleared.
  EXPECT_STREQ(info.description, "");
  EXPECT_STREQ(zurezu, T::kZurezuFalse);

  // An empty folder lists nothing.
  std::strcpy(gSettings.login.Discipline, "Empty");
  std::filesystem::create_directories(dir / "Empty");
  EXPECT_EQ(fileDict_readFeatureTableList(list, &count, nullptr, u"Empty", nullptr), kError);
  EXPECT_EQ(count, 0);
  // The list still held the two entries of the first call, so a size of 0 shows that a failed read
  // empties it too.
  EXPECT_EQ(qvList_getSize(list), 0);
  qvList_destroy(&list);
  EXPECT_EQ(fileDict_readFeatureTableList(nullptr, &count, nullptr, nullptr, nullptr), kError);
}

TEST_F(FileDictTables, ListBoxNamesLeaveOutSuggestionsAndSortByNameOrDescription) {
  // This description sorts last while the name sorts in the middle, so the two sort orders give
  // different results.
  save("Kerbs", "Zebra crossings", "1.0");
  // Starts with no members and six info fields for each one; the icon checked below is in field 2.
  StringListP list = mdlStringList_create(0, 6);
  // Kerbs is passed as the locked table and Roads as the branded one. Sorted by name they are rows
  // 1 and 2, which is the order of the icons array.
  ASSERT_EQ(fDict_copyFilesToSLP(list, u"Kerbs", u"Roads", nullptr, 0, dir.win().c_str(), u"Civil"), 0);
  EXPECT_EQ(names(list), (std::vector<std::string>{"Drains", "Kerbs", "Roads"}));
  const int64_t icons[] = {0, -4901, 39148};  // plain, locked, branded rows
  for (int i = 0; i < 3; ++i) {
    int64_t* info = nullptr;
    WCharCP text = nullptr;
    mdlStringList_getMember(&text, &info, list, i);
    ASSERT_TRUE(info);
    EXPECT_EQ(info[2], icons[i]) << i;
  }
  mdlStringList_destroy(list);

  list = mdlStringList_create(0, 6);
  ASSERT_EQ(fDict_copyFilesToSLP(list, nullptr, nullptr, u"drains", 1, dir.win().c_str(), u"Civil"), 0);
  EXPECT_EQ(names(list), (std::vector<std::string>{"Roads", "Kerbs"}));  // "Roads and ..." < "Zebra ..."
  mdlStringList_destroy(list);
  EXPECT_EQ(fDict_copyFilesToSLP(nullptr, nullptr, nullptr, nullptr, 0, nullptr, u"Civil"), kError);
}

TEST_F(FileDictTables, ExportWritesTheTableBackAndAFailedWriteKeepsTheOldFile) {
  FeatureTableEntry e = entryOf("Roads", "Roads and kerbs", "2.4");
  QVLIB_SYMBOLOGYFEATURE* root = e.root;
  // Sets a flag on a feature and a mark on the entry, so that the checks after the export can see
  // both being cleared.
  root->firstChild->flags |= FEATURE_FLAG_Flagged;
  e.modifiedMark = 1;
  ASSERT_EQ(fileDict_exportTable(&e, root, u"ann", u"Civil", u"Norlith"), 0);
  EXPECT_EQ(root->firstChild->flags & FEATURE_FLAG_Flagged, 0u);
  EXPECT_EQ(e.modifiedMark, 0);
  std::string modified = e.modified;
  // The date depends on the clock, so only the shape is compared: 24 characters of date and 8 of "
  // by ann." make 32.
  EXPECT_EQ(modified.size(), std::string("Mon Jan  5 10:00:00 2026 by ann.").size()) << modified;
  EXPECT_EQ(modified.substr(24), " by ann.");
  const std::string written = rt::testing::readBytes(dir / "Civil/Roads.dict");
  EXPECT_NE(written.find("\n" + modified + "\n"), std::string::npos);
  // The export also writes a cache copy, byte for byte the same as the table's file.
  EXPECT_EQ(rt::testing::readBytes(cache / "8.1/Civil/Roads.DICT"), written);
  EXPECT_TRUE(std::filesystem::exists(dir / "Civil/Backup"));

  // The write of the table's file fails part way: reported, the old file stays, the mark stays,
  // and the cache copy is offered.
  fDict_setWriteLimitForTests(100);
  e.modifiedMark = 1;
  // Forgets earlier boxes, so that shown() below finds only those of the failing export.
  dlgHost_reset();
  EXPECT_EQ(fileDict_exportTable(&e, root, u"bob", u"Civil", u"Norlith"), kError);
  EXPECT_EQ(rt::testing::readBytes(dir / "Civil/Roads.dict"), written);
  EXPECT_EQ(e.modifiedMark, 1);
  EXPECT_TRUE(shown(u"ERROR: Couldn't write to output file:"));
  EXPECT_TRUE(shown(u"A backup dictionary file has been created in:"));
  // The user changed from ann to bob, so this line proves that the cache copy belongs to the
  // failed export while the table's file still has ann's.
  EXPECT_NE(rt::testing::readBytes(cache / "8.1/Civil/Roads.DICT").find(" by bob.\n"), std::string::npos);

  // An unsafe table name is refused before anything is written.
  std::strcpy(e.name, "../Roads");
  EXPECT_EQ(fileDict_exportTable(&e, root, u"ann", u"Civil", u"Norlith"), kError);
  // From the Civil folder "../Roads" would lead to this path, one level up.
  EXPECT_FALSE(std::filesystem::exists(dir / "Roads.dict"));
  EXPECT_EQ(fileDict_exportTable(nullptr, root, u"ann", u"Civil", u"N"), kError);
}

TEST_F(FileDictTables, DeletingATableMovesItToTheBackupsAndAMissingOneSaysSo) {
  WChar error[512] = {0};
  ASSERT_EQ(fileDict_deleteFeatureTable(u"Drains", error), 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "Civil/Drains.dict"));
  EXPECT_TRUE(std::filesystem::exists(dir / "Civil/Backup/Drains.dict"));
  EXPECT_EQ(error[0], 0);
  // A missing table also returns 0; only the error text tells it from a deletion, so callers must
  // check both.
  ASSERT_EQ(fileDict_deleteFeatureTable(u"Drains", error), 0);
  // rfind with position 0 can match only at the start, which makes this a prefix test.
  EXPECT_EQ(rt::toUtf8(error).rfind("ERROR: Couldn't find Feature Table:\n '", 0), 0u) << rt::toUtf8(error);
  // The path leads to a table that exists, so the refusal comes from the separators in the name
  // and not from a missing file.
  EXPECT_EQ(fileDict_deleteFeatureTable(u"..\\Civil\\Roads", error), kError);
  EXPECT_TRUE(std::filesystem::exists(dir / "Civil/Roads.dict"));
  EXPECT_EQ(fileDict_deleteFeatureTable(nullptr, error), kError);

  // The cache files of a list of tables.
  FeatureTableEntry e = entryOf("Roads", "Roads and kerbs", "2.3");
  ASSERT_EQ(fDict_saveCacheFile(&e, nullptr, u"Civil", LOGINTYPE_Native, u"Norlith"), 0);
  FDICT_DELETECONTEXT context{u"ann", nullptr, false};
  EXPECT_EQ(fileDict_deleteCacheByTableList(nullptr, u"Roads", 0, &context), 0);
  EXPECT_FALSE(std::filesystem::exists(cache / "8.1/Civil/Roads.DICT"));
  EXPECT_EQ(fileDict_deleteCacheByTableList(nullptr, u"Roads", 0, nullptr), kError);
}

TEST_F(FileDictTables, SingleFileInformationFindsTheFileByNameOrPath) {
  FeatureTableEntry e{};
  // Starts at 1 to show that the file's two features are added to the count and do not replace it.
  e.featureCount = 1;
  std::u16string path = rt::fromUtf8(dir / "Civil/Roads.dict");
  ASSERT_EQ(fDict_getSingleFileInfo(&e, path.c_str(), false), 0);
  EXPECT_STREQ(e.description, "Roads and kerbs");
  EXPECT_EQ(e.featureCount, 3);  // added to what the entry held
  // A bare name is looked up in this folder, so Drains below means Civil/Drains.dict.
  ASSERT_EQ(mdlSystem_defineCfgVar(T::kDictDirVariable, (dir.win() + u"\\Civil").c_str(), ConfigurationVariableLevel::User), 0);
  FeatureTableEntry byName{};
  ASSERT_EQ(fDict_getSingleFileInfo(&byName, u"Drains", true), 0);
  EXPECT_STREQ(byName.description, "");  // texts skipped
  EXPECT_STREQ(byName.versionText, "1.0");
  FeatureTableEntry unsafe{};
  EXPECT_EQ(fDict_getSingleFileInfo(&unsafe, u"..\\Civil\\Drains", false), 0);
  // The path would reach Drains, whose version is "1.0". The empty text shows it was not read,
  // although the call returned 0.
  EXPECT_STREQ(unsafe.versionText, "");
  EXPECT_EQ(fDict_getSingleFileInfo(nullptr, u"Drains", false), kError);
}

}  // namespace
