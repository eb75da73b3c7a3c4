// Feature tables: the walk order, renumbering, sizes, sorting, hiding, drop-downs, backups, the
// table checksum and info strings, chain restarts.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "MicroStation/File/ftm.h"
#include "MicroStation/Features/tree/featureFunc.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/tree/featureTestTree.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Server/disciplines.h"
#include "host/dialog/MessageBox.h"
#include "host/input/InputQueue.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvString/qvStringDynamic.h"
#include "MicroStation/Common/mainCommandNumber.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

using featureTest::Tree;

namespace {

// Each test starts and ends with the feature settings, the dialog host and the input host reset,
// so tests can compare absolute figures such as dlgHost_shownCount() or inputHost_pendingCount()
// without subtracting what an earlier test left behind. A derived fixture that changes settings
// must do so after this SetUp has run, or the reset undoes it.
class FeatureTable : public ::testing::Test {
 protected:
  void SetUp() override {
    featureModel_resetSettingsForTests();
    dlgHost_reset();
    inputHost_reset();
  }
  void TearDown() override {
    featureModel_resetSettingsForTests();
    dlgHost_reset();
    inputHost_reset();
  }
};

// Walk callback: a nonzero return ends the walk, and the walk then hands back the record it
// stopped at. The tree builder gives table roots the type Linear, so they don't match here.
int firstText(QVLIB_SYMBOLOGYFEATURE* r, void*) {
  return !feature_isGroup(r) && r->options.featureType == FEATURE_TYPE_Text;
}

// The walk decides the first matching feature: a record, its subtree, then its next sibling.
TEST_F(FeatureTable, FirstMatchIsPreOrderAcrossTables) {
  struct Row {
    const char* tree;
    const char* expected;  // name of the first text feature, or "" for none
  } const rows[] = {
      {"T\n  G/\n    H/\n      deep:3\n  later:3\n", "deep"},  // a child before the next sibling
      {"T\n  G:3/\n    inner:3\n", "inner"},                     // groups are never returned
      {"T\n  a\n  b\nU\n  u:3\n", "u"},                          // the walk runs into the next table
      {"T\n  a:1\n  -\n", ""},
  };
  for (auto const& r : rows) {
    Tree t(r.tree);
    QVLIB_SYMBOLOGYFEATURE* hit = featureTable_modifyFeatureList(t.head, firstText, nullptr);
    // A walk that finds nothing returns null, which is turned into "" so that the last row can be
    // compared like the others.
    EXPECT_STREQ(hit ? hit->options.name : "", r.expected) << r.tree;
  }
  // A callback that stops at a table root ends the walk before the table's features.
  Tree t("T\n  a\nU\n  b\n");
  std::vector<std::string> seen;
  struct Ctx {
    std::vector<std::string>* seen;
  } ctx{&seen};
  // The name is stored before it is compared, so the record that stops the walk is in the list as
  // well: T, a and U are seen, and b under U is not.
  featureTable_modifyFeatureList(
      t.head,
      [](QVLIB_SYMBOLOGYFEATURE* rec, void* c) {
        static_cast<Ctx*>(c)->seen->push_back(rec->options.name);
        return std::strcmp(rec->options.name, "U") == 0 ? 1 : 0;
      },
      &ctx);
  EXPECT_EQ(seen, (std::vector<std::string>{"T", "a", "U"}));
}

TEST_F(FeatureTable, RenumberingRunsOverAllLoadedTables) {
  Tree t("T\n  G/\n    a\n  b\nU\n  H/\n    c\n");
  // Stale ids, one of them on the second table's root, show that renumbering overwrites what is
  // there instead of filling gaps.
  for (auto* name : {"a", "b", "c", "U"}) t[name]->id = 77;
  t["c"]->parentId = 77;
  featureTable_addListIds(t.head);
  // Ids count up from 0 in tree order and don't restart at the second table: b is 3, the root U is
  // 4, H is 5. The parent id is the id of the direct parent, so a gets 1 from G. Roots have 0, the
  // same figure as the children of the first root.
  EXPECT_EQ(t.str(true), "T #0^0\n  G/ #1^0\n    a #2^1\n  b #3^0\nU #4^0\n  H/ #5^4\n    c #6^5\n");
  // The size is one less than the number of records, which is also the last id given: seven
  // records make 6, the second root included, and four records make 3. No list at all gives -1.
  EXPECT_EQ(featureTable_getListSize(t.head), 6);
  EXPECT_EQ(featureTable_getListSize(nullptr), -1);
  Tree three("T\n  a\n  b\n  c\n");
  EXPECT_EQ(featureTable_getListSize(three.head), 3);
  EXPECT_TRUE(featureTable_containsFeature(t.head, t["c"]));
  // The other tree has its own record named c, so this would be true if records were compared by
  // name.
  EXPECT_FALSE(featureTable_containsFeature(three.head, t["c"]));
  EXPECT_TRUE(featureTable_isEmpty(nullptr));
  EXPECT_FALSE(featureTable_isEmpty(t.head));
}

TEST_F(FeatureTable, FlagWalkMayDeleteTheRecordItIsGiven) {
  Tree t("T\n  G!/\n    a!\n    b\n  c!\n  d\n");
  // With children first a flagged group's flagged children go before it; the group itself,
  // not empty then, would ask, so the remembered answer says "don't ask".
  feature_promptMultiDeleteFlag(0, true);
  // The record a goes first, then G together with b, which is not flagged but lies inside the
  // group, then c. The walk has to fetch what it needs from a record before the callback frees it.
  EXPECT_EQ(featureList_deleteAndClearByFlag(t.head, FEATURE_FLAG_Flagged), 0);
  EXPECT_EQ(t.str(), "T\n  d\n");
  EXPECT_EQ(featureTable_findFirstByFlag(t.head, FEATURE_FLAG_Flagged), nullptr);
  // No message box may appear, which shows that the remembered answer was used for the group that
  // still held b.
  EXPECT_EQ(dlgHost_shownCount(), 0);

  Tree s("T\n  a!\n  b*\n");
  // One bit of the mask is enough: b is selected but not moved and is still found, while a has
  // neither bit and is passed over.
  EXPECT_EQ(featureTable_findFirstByFlag(s.head, FEATURE_FLAG_Selected | FEATURE_FLAG_Moved), s["b"]);
}

TEST_F(FeatureTable, TableRootsAndLookups) {
  QVLIB_SYMBOLOGYFEATURE* root = featureTable_createList(u"Roads");
  ASSERT_NE(root, nullptr);
  // Compared as a whole and not with a mask, so a new root may carry no flag besides this one.
  EXPECT_EQ(root->flags, uint32_t(FEATURE_FLAG_TableRoot));
  EXPECT_EQ(root->id, 0);
  EXPECT_STREQ(root->options.name, "Roads");
  QVLIB_SYMBOLOGYFEATURE* second = featureTable_createList(u"Suggested_Features");
  // This links the second table behind the first. Both then belong to one chain, which is freed
  // through its head further down.
  feature_pasteChainByFeature(root, second, nullptr, 0, true);
  feature_addNewUnderFeature(root, nullptr, second, 0);
  EXPECT_EQ(featureTable_getSuggestionTable(root), second);
  // The search starts at a feature inside the second table and still finds the first one, because
  // with false it covers the whole chain and not just what follows the start.
  EXPECT_EQ(featureTable_findByTableName(second->firstChild, u"Roads", false), root);
  EXPECT_EQ(featureTable_findByTableName(second, u"Roads", true), nullptr);  // from here on
  EXPECT_EQ(featureTable_findByTableName(root, u"roads", false), nullptr);   // exact
  // The head is passed by address since destroying the first table has to move it on to the next
  // one; otherwise it would point to freed memory.
  QVLIB_SYMBOLOGYFEATURE* head = root;
  featureTable_destroyChain(&head, root);
  EXPECT_EQ(head, second);
  featureTable_destroyChain(&head, root);  // not in the tree any more: nothing
  EXPECT_EQ(featureTable_destroyList(&head), 0);
  EXPECT_EQ(head, nullptr);
  EXPECT_EQ(featureTable_destroyList(nullptr), kError);
}

// A separator divides its siblings into runs that are sorted apart: b, A, separator, d, c becomes
// A, b, separator, c, d. Names that are numbers go by value, so 9 comes before 10.
TEST_F(FeatureTable, SortingKeepsSeparatorsAndUnselectedRecordsInPlace) {
  struct Row {
    const char* tree;
    int key;
    bool all;
    const char* expected;
  } const rows[] = {
      {"T\n  10\n  9\n  abc\n", FEATURE_SORT_Name, true, "T\n  9\n  10\n  abc\n"},
      {"T\n  b\n  A\n  -\n  d\n  c\n", FEATURE_SORT_Name, true, "T\n  A\n  b\n  -\n  c\n  d\n"},
      // Without "all" only runs of adjacent selected records are reordered.
      {"T\n  z*\n  y*\n  x\n  w*\n  v*\n", FEATURE_SORT_Name, false, "T\n  y\n  z\n  x\n  v\n  w\n"},
      // A selected group's whole content is sorted; the groups themselves stay.
      {"T\n  G*/\n    b\n    a\n  H/\n    d\n    c\n", FEATURE_SORT_Name, false,
       "T\n  G/\n    a\n    b\n  H/\n    d\n    c\n"},
      {"T\n  t:3\n  c:0\n  l:1\n", FEATURE_SORT_Type, true, "T\n  c\n  l\n  t\n"},
      {"T\n  x\n  y\n", 2, true, "T\n  x\n  y\n"},  // unknown key: nothing moves
  };
  for (auto const& r : rows) {
    Tree t(r.tree);
    EXPECT_EQ(featureTable_sortListInGroups(t.head, r.key, r.all), 0);
    // The text form doesn't show the selected mark, so the expected trees have no stars even where
    // the input has them.
    EXPECT_EQ(t.str(), r.expected) << r.tree;
  }
  // Level and description keys.
  Tree t("T\n  a\n  b\n  c\n");
  std::strcpy(t["a"]->options.symbology.levelName, "12");
  std::strcpy(t["b"]->options.symbology.levelName, "9");
  std::strcpy(t["c"]->options.symbology.levelName, "10");
  // Levels 12, 9 and 10 come out as 9, 10, 12, by value and not by character. The sort must also
  // relink the parent's firstChild, because str() reaches the siblings through it.
  featureTable_sortSiblings(t.head->firstChild, FEATURE_SORT_Level);
  EXPECT_EQ(t.str(), "T\n  b\n  c\n  a\n");
  std::strcpy(t["a"]->options.description, "alpha");
  std::strcpy(t["b"]->options.description, "Gamma");
  std::strcpy(t["c"]->options.description, "beta");
  // The first sibling is read again from the root, since the sort before put another record there.
  // The order alpha, beta, Gamma shows that case is ignored; by character code Gamma would come
  // first.
  featureTable_sortSiblings(t.head->firstChild, FEATURE_SORT_Description);
  EXPECT_EQ(t.str(), "T\n  a\n  c\n  b\n");
}

// The mode bits are 0x40 for mode 0, 0x200 for mode 1 and 0x2000 for the modes 2 and 7 used here.
// Setting one clears the other two, so 0x2040 with mode 7 becomes 0x2000, and showing the record
// again clears all three. The bits 0x1 and 0x80 are no modes and must survive.
TEST_F(FeatureTable, HidingSetsExactlyOneModeFlag) {
  struct Row {
    uint32_t before;
    bool hide;
    int mode;
    uint32_t after;
  } const rows[] = {
      {0x0, true, 0, 0x40},       {0x200, true, 0, 0x40},    {0x40, true, 1, 0x200},
      {0x2040, true, 7, 0x2000},  {0x2240 | 0x1, false, 0, 0x1}, {0x80, true, 2, 0x2080},
  };
  for (auto const& r : rows) {
    Tree t("T\n  G/\n    a\n");
    // This clears just the bits the rows work with and leaves the group flag, which is masked out
    // again in the comparison below.
    t["G"]->flags = (t["G"]->flags & ~0x22c1u) | r.before;
    EXPECT_EQ(featureTable_setHidden(t["G"], r.hide, r.mode, false), 0);
    EXPECT_EQ(t["G"]->flags & ~uint32_t(FEATURE_FLAG_Group), r.after) << std::hex << r.before;
    EXPECT_EQ(t["a"]->flags, 0u);  // without descendants
  }
  Tree t("T\n  G/\n    H/\n      a\n");
  featureTable_setHidden(t["G"], true, FEATURE_HIDE_ByUser, true);
  EXPECT_TRUE(feature_isHidden(t["a"]));
  featureTable_setDropdown(t["G"], true, true);
  EXPECT_TRUE(feature_isDropdown(t["H"]));
  // The flag goes down to plain features as well, not only to the groups in between.
  EXPECT_EQ(t["a"]->flags & FEATURE_FLAG_Dropdown, uint32_t(FEATURE_FLAG_Dropdown));
  featureTable_setDropdown(t["G"], false, false);
  EXPECT_FALSE(feature_isDropdown(t["G"]));
  EXPECT_TRUE(feature_isDropdown(t["H"]));
  EXPECT_EQ(featureTable_setHidden(nullptr, true, 0, false), kError);
}

// A loaded-table list with entries.
struct Tables {
  QVLIB_LINKEDLISTNODE* list = ftm_createTableList();
  ~Tables() { qvList_destroy(&list); }
  FeatureTableEntry& add(const char* name) {
    FeatureTableEntry e{};
    // The name has to fit the 64 characters of the field with its terminator, as the copy has no
    // limit.
    std::strcpy(e.name, name);
    qvList_insertAfterMemberIndex(list, -1, 1, &e);
    return *static_cast<FeatureTableEntry*>(qvList_getMemberByIndex(list, qvList_getSize(list)));
  }
};

TEST_F(FeatureTable, ChecksumIsTheSha1OfTheLastCall) {
  Tables tables;
  FeatureTableEntry& e = tables.add("Roads");
  std::strcpy(e.created, "created");
  std::strcpy(e.description, "description");
  std::strcpy(e.modified, "modified");
  std::strcpy(e.versionText, "8.1");
  e.featureCount = 3;
  FeatureTableEntry& f = tables.add("Rivers");
  std::strcpy(f.versionText, "8.2");
  f.featureCount = 12;
  // Each of the six calls starts afresh, so the digest is the SHA-1 of the four little-endian
  // bytes of the feature count; the figures are Python's hashlib.sha1(struct.pack('<I', n)).
  uint32_t digest[5];
  ASSERT_EQ(featureTable_getChecksum(digest, &e), 0);
  // The first and last of the five words are the first and last eight hex digits of the first sum
  // in the string compared below.
  EXPECT_EQ(digest[0], 0x8e146c3cu);
  EXPECT_EQ(digest[4], 0xae19ecc1u);

  WCharP names = nullptr, versions = nullptr, modified = nullptr, sums = nullptr;
  // The strings are allocated by the call and belong to the caller, who frees each one before
  // reusing its pointer. The filter "*" takes every table.
  ASSERT_EQ(featureTableInfo_buildTableStringsFromList(tables.list, u"*", &names, &versions, &modified, &sums), 0);
  EXPECT_EQ(std::u16string(names), u"Roads, Rivers");
  EXPECT_EQ(std::u16string(versions), u"8.1, 8.2");
  EXPECT_EQ(std::u16string(sums),
            u"8e146c3c4e33449f95a49679795f74f7ae19ecc1, f3a56292ca640b843071c9a143404cea014f4d5c");
  for (WCharP* s : {&names, &versions, &modified, &sums}) qvStringDynamic_free(s);
  // A filter takes its members, blanks trimmed and case ignored.
  ASSERT_EQ(featureTableInfo_buildTableStringsFromList(tables.list, u" rivers , x", &names, nullptr, nullptr,
                                                       nullptr),
            0);
  EXPECT_EQ(std::u16string(names), u"Rivers");
  qvStringDynamic_free(&names);
  EXPECT_EQ(featureTableInfo_buildTableStringsFromList(tables.list, u"none", &names, nullptr, nullptr, nullptr),
            kError);
  // This list is joined with a bare comma, unlike the ", " of the strings above.
  WCharP all = featureTableInfo_buildNamesFromList(tables.list);
  EXPECT_EQ(std::u16string(all), u"Roads,Rivers");
  qvStringDynamic_free(&all);
}

TEST_F(FeatureTable, ModifiedMarksFollowTheRecordsTable) {
  Tables tables;
  tables.add("Roads");
  FeatureTableEntry& rivers = tables.add("Rivers");
  Tree t("Rivers\n  G/\n    a\n");
  EXPECT_FALSE(featureTable_areAnyModified(tables.list));
  // The record lies two levels down, so its table is found by going up to the root, whose name
  // Rivers then picks the entry.
  featureTable_setModifiedByFeature(tables.list, t["a"], true);
  EXPECT_TRUE(rivers.modifiedMark);
  EXPECT_TRUE(featureTable_areAnyModified(tables.list));
  EXPECT_EQ(featureTable_setModifiedAllTables(tables.list, false), 0);
  EXPECT_FALSE(featureTable_areAnyModified(tables.list));
  Tables empty;
  EXPECT_EQ(featureTable_setModifiedAllTables(empty.list, true), kError);
}

// Adds a discipline folder in a temporary directory and switches to file storage. Only the
// dictionary folder is made here; the Backup folder below it is left to the code under test.
class FeatureBackup : public FeatureTable {
 protected:
  rt::testing::TempDir dir;
  std::filesystem::path dict, backup;
  void SetUp() override {
    FeatureTable::SetUp();
    std::strcpy(gSettings.login.Discipline, "Civil");
    disciplines_setFolder(rt::fromUtf8(dir.path()).c_str());
    featureModel_getSettings()->storageType = 1;
    gSettings.runtime.bGraphicsActive = 1;
    mainSettings_publishMode();
    dict = std::filesystem::path(dir.path()) / "Civil";
    backup = dict / "Backup";
    std::filesystem::create_directories(dict);
  }
  // The global settings are put back by hand and the mode is published again after the change, as
  // in SetUp, so later tests don't see this fixture's values.
  void TearDown() override {
    disciplines_setFolder(nullptr);
    gSettings.config.iTableBackupMax = 0;
    gSettings.runtime.bGraphicsActive = 0;
    mainSettings_publishMode();
    std::memset(gSettings.login.Discipline, 0, sizeof gSettings.login.Discipline);
    FeatureTable::TearDown();
  }
  // A new version of the dictionary, written at a distinct time.
  void save(int version) {
    // The stream is a temporary and closes at the end of this statement. The time set below would
    // otherwise be replaced by the late write.
    std::ofstream(dict / "Roads.dict") << "version " << version;
    // Each version is one hour younger than the one before: version 1 is 99 hours old, version 5
    // is 95. The ages stay distinct even though the loop runs within moments.
    auto when = std::filesystem::file_time_type::clock::now() - std::chrono::hours(100 - version);
    std::filesystem::last_write_time(dict / "Roads.dict", when);
  }
  // A missing file gives an empty string, so the comparison fails with a readable message.
  std::string content(const char* name) {
    std::ifstream in(backup / name);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(FeatureBackup, NumberedBackupsThenTheOldestIsOverwritten) {
  gSettings.config.iTableBackupMax = 2;
  for (int v = 1; v <= 5; ++v) {
    save(v);
    ASSERT_EQ(featureTable_backup(u"Roads", false, true), 0) << v;
  }
  // _1, _2 and _3 are made; the fourth overwrites _1 (the oldest), the fifth _2.
  EXPECT_EQ(content("Roads_1.dict"), "version 4");
  EXPECT_EQ(content("Roads_2.dict"), "version 5");
  EXPECT_EQ(content("Roads_3.dict"), "version 3");
  EXPECT_FALSE(std::filesystem::exists(backup / "Roads_4.dict"));
  // With false as the second argument the source stays; the next test passes true and finds it
  // gone.
  EXPECT_TRUE(std::filesystem::exists(dict / "Roads.dict"));
}

TEST_F(FeatureBackup, WithoutALimitTheBackupCarriesTheTableNameAndMayMoveTheSource) {
  save(1);
  ASSERT_EQ(featureTable_backup(u"Roads", true, true), 0);
  EXPECT_EQ(content("Roads.dict"), "version 1");
  EXPECT_FALSE(std::filesystem::exists(dict / "Roads.dict"));
  // The source is gone now: reported, and a failure.
  EXPECT_EQ(featureTable_backup(u"Roads", false, true), kError);
  ASSERT_EQ(dlgHost_shownCount(), 1);
  DlgHostMessageBox box;
  dlgHost_getShownBox(0, &box);
  // The text is compared only up to the colon, because the path after it lies in the temporary
  // directory and changes from run to run.
  EXPECT_NE(std::u16string(box.text).find(u"ERROR: Couldn't find original Dictionary File for backup:"),
            std::u16string::npos);
  // A table name that is no single file name is refused.
  EXPECT_EQ(featureTable_backup(u"..\\Roads", false, false), kError);
  // Database storage makes no backups.
  featureModel_getSettings()->storageType = 0;
  // The source file is still missing at this point, so the 0 shows that the storage type is tested
  // before any file is looked for.
  EXPECT_EQ(featureTable_backup(u"Roads", false, true), 0);
}

TEST_F(FeatureTable, RestartingAChainQueuesItsCommand) {
  Tree t("T\n  G/\n    a.b\n  next\n");
  QVLIB_SYMBOLOGYFEATURE* a = t["a.b"];
  a->options.switches.postPlaceOn = 1;
  a->options.postPlaceKind = QVSYMB_CHAIN_DraftCommand;
  std::strcpy(a->options.postPlaceCommand, "T.next");
  // The result is kError although the command is queued, so the pending entries are what shows
  // that the restart worked.
  EXPECT_EQ(feature_restartChain(a, t.head, 0), kError);
  a->options.switches.onResetOn = 1;
  a->options.onResetKind = QVSYMB_CHAIN_Restart;
  EXPECT_EQ(feature_restartChainMonitor(a, t.head, a->id), kError);
  ASSERT_EQ(inputHost_pendingCount(), 2);
  InputQueueEntry e;
  ASSERT_TRUE(inputHost_peek(0, &e));
  EXPECT_EQ(e.commandNumber, mainCommandNumber(FEATURE_CMD_PlaceByName));
  EXPECT_EQ(std::u16string(e.argument), u"T.next");
  ASSERT_TRUE(inputHost_peek(1, &e));
  // A restart queues the feature's own path. Its parts are joined by dots, and a dot inside a name
  // is doubled, so a.b becomes a..b and can't be taken for two levels.
  EXPECT_EQ(std::u16string(e.argument), u"T.G.a..b");
  a->options.switches.postPlaceOn = 0;
  feature_restartChain(a, t.head, 0);  // switched off: nothing
  EXPECT_EQ(inputHost_pendingCount(), 2);
}

}  // namespace
