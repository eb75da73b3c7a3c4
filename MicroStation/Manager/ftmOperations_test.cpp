// The manager over a native discipline: creating, listing and renaming tables (the old file goes
// only after the new one is written), branding the active design and removing it (privileges),
// a synchronisation that cannot find a database's File DSN, and opening tables: automatic choice
// of one table, of the branded or locked tables, reuse of unchanged roots, the ZUREZU mix.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "MicroStation/File/ftmTexts.h"
#include "MicroStation/Manager/ftmTesting.h"
#include "MicroStation/Tools/tools.h"
#include "host/dgn/mdlModelRef.h"
#include "host/text/HostAlloc.h"
#include "qvData/dgnData.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace T = ftmText;

namespace {

using ftmTest::FtmNative;

// The dialog stand-in: selects the named tables of the manager's list and answers.
std::vector<std::string> gPick;
int gAnswer = 3, gShown = 0;
int pickTables(int* answer) {
  ++gShown;
  QVLIB_LINKEDLISTNODE* list = ftm_getManagerTableList();
  for (QVLIB_LINKEDLISTNODE* n = list ? list->next : nullptr; n; n = n->next) {
    auto* e = static_cast<FeatureTableEntry*>(n->data);
    e->selectedMark = 0;
    for (auto const& p : gPick) e->selectedMark |= p == e->name;
  }
  *answer = gAnswer;
  return 0;
}

TEST_F(FtmNative, CreatedTablesAreListedAndARenameRemovesTheOldFileOnlyAfterTheWrite) {
  ASSERT_EQ(ftm_createNewFeatureTable(u"Roads", u"All roads", u"1.2", u"Ann Smith", u"Mon Jan  5 2026", 0,
                                      u"ZUREZU=False"),
            0);
  ASSERT_TRUE(exists("Roads"));
  save("Kerbs");
  QVLIB_LINKEDLISTNODE* list = ftm_createTableList();
  int count = 0;
  ASSERT_EQ(ftm_readFeatureTableList(list, &count, u"kerbs", nullptr, nullptr, u"Civil", nullptr), 0);
  EXPECT_EQ(count, 2);
  FeatureTableEntry* roads = ftm_findTableByName(list, u"Roads");
  ASSERT_TRUE(roads);
  EXPECT_STREQ(roads->description, "All roads");
  EXPECT_STREQ(roads->created, "Mon Jan  5 2026 by Ann Smith.");
  EXPECT_STREQ(roads->modified, "Mon Jan  5 2026 by Ann Smith.");
  EXPECT_EQ(roads->lockedMark, 0);
  EXPECT_EQ(ftm_findTableByName(list, u"Kerbs")->lockedMark, 1);
  EXPECT_EQ(ftm_getNumTableRows(u"Kerbs"), 2);
  EXPECT_EQ(ftm_getNumTableRows(u"Nothing"), 0);

  // The root is not loaded: it comes from the old file, goes to the new one, the old file goes.
  FeatureTableEntry kerbs = *ftm_findTableByName(list, u"Kerbs");
  ASSERT_EQ(ftm_renameFeatureTable(&kerbs, nullptr, u"Edges", u"Kerbs", u"Edges of roads"), 0);
  trees.push_back(kerbs.root);
  EXPECT_FALSE(exists("Kerbs"));
  ASSERT_TRUE(exists("Edges"));
  EXPECT_EQ(ftm_getNumTableRows(u"Edges"), 2);

  // A failed write keeps the old file.
  fDict_setWriteLimitForTests(100);
  FeatureTableEntry edges = kerbs;
  EXPECT_NE(ftm_renameFeatureTable(&edges, kerbs.root, u"Verges", u"Edges", u"x"), 0);
  fDict_setWriteLimitForTests(-1);
  EXPECT_TRUE(exists("Edges"));
  EXPECT_FALSE(exists("Verges"));
  EXPECT_EQ(ftm_createNewFeatureTable(nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr), kError);
  qvList_destroy(&list);
}

// The tools' branding of the active design by a list of table names (MicroStation/Tools).
TEST_F(FtmNative, TheToolsBrandTheDesignWithTheNamedTablesTheStoreHolds) {
  save("Roads");
  save("Kerbs");
  auto stored = [] {
    WCharP names = nullptr, versions = nullptr, modified = nullptr, checksums = nullptr, discipline = nullptr;
    std::vector<std::u16string> out;
    if (dgnData_readDisciplineFromDGN(mdlModelRef_getActive(), nullptr, &discipline, nullptr, &names, &versions,
                                      &modified, &checksums, nullptr) == 0)
      for (WCharP t : {discipline, names, versions, modified, checksums}) out.push_back(t ? t : u"");
    for (WCharP t : {discipline, names, versions, modified, checksums}) dlmSystem_mdlFree(t);
    return out;
  };
  EXPECT_EQ(toolsBranding_brandDesign("Std", "Roads", nullptr, nullptr), 0x8000) << "neither discipline nor database";
  EXPECT_EQ(toolsBranding_brandDesign("Std", "", "Civil", nullptr), 0x8000) << "no tables";
  EXPECT_TRUE(stored().empty());

  // Of two names only the one the store holds is branded, in each of the four lists.
  ASSERT_EQ(toolsBranding_brandDesign("Std", "Roads,Missing", "Civil", nullptr), 0);
  const std::vector<std::u16string> record = stored();
  ASSERT_EQ(record.size(), 5u);
  EXPECT_EQ(record[0], u"Civil");
  EXPECT_EQ(record[1], u"Roads");
  EXPECT_EQ(record[2].find(u','), std::u16string::npos) << rt::toUtf8(record[2]);
  EXPECT_EQ(record[3], u"Tue by ann.");
  EXPECT_EQ(record[4].size(), 40u) << "one checksum of 40 hexadecimal digits";
  EXPECT_EQ(record[4].find_first_not_of(u"0123456789abcdef"), std::u16string::npos) << rt::toUtf8(record[4]);

  // Allowed names without any of the requested: nothing stored.
  ASSERT_EQ(dgnData_deleteAllDisciplineDataInDGN(), 0);
  char allowed[] = "Kerbs";
  gSettings.config.cAllowedTableNamesP = allowed;
  EXPECT_EQ(toolsBranding_brandDesign("Std", "Roads", "Civil", nullptr), 0x8000);
  gSettings.config.cAllowedTableNamesP = nullptr;
  EXPECT_TRUE(stored().empty());
}

TEST_F(FtmNative, BrandingNeedsItsPrivilegesAndASelection) {
  save("Roads");
  save("Kerbs");
  QVLIB_LINKEDLISTNODE* list = ftm_createTableList();
  ASSERT_EQ(ftm_readFeatureTableList(list, nullptr, nullptr, nullptr, nullptr, u"Civil", nullptr), 0);
  FtmBranding brand;

  // Without the privilege the design stays unbranded and the privilege is named.
  EXPECT_EQ(ftm_brandSelected(list, "Std", "", "Civil", true), kError);
  EXPECT_TRUE(shown(T::kPrivilegeBrandNewFile));
  gSettings.currentUser.ulPrivileges = USERPRIV_BrandNewFile;
  EXPECT_EQ(ftm_brandSelected(list, "Std", "", "Civil", true), kError);  // nothing selected
  EXPECT_TRUE(shown(T::kNoTablesToBrand));
  EXPECT_NE(ftm_readBranding(&brand), 0);

  ftm_findTableByName(list, u"Roads")->selectedMark = 1;
  ASSERT_EQ(ftm_brandSelected(list, "Std", "", "Civil", true), 0);
  ASSERT_EQ(ftm_readBranding(&brand), 0);
  EXPECT_EQ(brand.tableNames, u"Roads");
  EXPECT_EQ(brand.discipline, u"Civil");

  dlgHost_reset();
  EXPECT_EQ(ftm_unbrandAll(), kError);
  EXPECT_TRUE(shown(T::kPrivilegeModifyBranding));
  gSettings.currentUser.ulPrivileges |= USERPRIV_ModifyBranding;
  EXPECT_EQ(ftm_unbrandAll(), 0);
  EXPECT_NE(ftm_readBranding(&brand), 0);

  login_clearLoggedIn();
  EXPECT_EQ(ftm_brandSelected(list, "Std", "", "Civil", true), kError);
  EXPECT_EQ(ftm_unbrandAll(), kError);
  qvList_destroy(&list);
}

TEST_F(FtmNative, TheSuggestionsTableIsWrittenWithItsMinorVersionRaised) {
  FEATURE_MODEL_SETTINGS* m = featureModel_getSettings();
  m->loadedTree = featureTest::build("Suggested_Features\n  idea:1\n");
  m->loadedTables = ftm_createTableList();
  FeatureTableEntry e{};
  std::strcpy(e.name, "Suggested_Features");
  std::strcpy(e.versionText, "1.2");
  e.root = m->loadedTree;
  ASSERT_EQ(qvList_insertAfterMemberIndex(m->loadedTables, -1, 1, &e), 0);
  EXPECT_EQ(ftm_exportSuggestionsTable(m->loadedTree), kError);  // no privilege
  EXPECT_FALSE(exists("Suggested_Features"));
  gSettings.currentUser.ulPrivileges = USERPRIV_SuggestFeatures;
  ASSERT_EQ(ftm_exportSuggestionsTable(m->loadedTree), 0);
  EXPECT_TRUE(exists("Suggested_Features"));
  EXPECT_STREQ(ftm_findTableByName(m->loadedTables, u"Suggested_Features")->versionText, "1.3");
  EXPECT_EQ(ftm_exportSuggestionsTable(nullptr), kError);
}

TEST_F(FtmNative, ASynchronisationWithoutAFileDsnFailsAndNamesTheDatabase) {
  EXPECT_EQ(ftm_synchroniseDatabases(u"Nowhere", u"Elsewhere", u"Roads"), kError);
  EXPECT_TRUE(shown(u"'Nowhere'"));
  dlgHost_reset();
  EXPECT_EQ(ftm_synchroniseDatabases(nullptr, u"Elsewhere", u"Roads"), kError);
  EXPECT_EQ(dlgHost_shownCount(), 1);
}

TEST_F(FtmNative, OneTableOpensWithoutTheDialogAndUnchangedRootsAreKept) {
  save("Roads");
  gShown = 0;
  ftmDialog_setRunner(pickTables);
  ASSERT_EQ(open(), 0);
  EXPECT_EQ(gShown, 0);
  EXPECT_EQ(openedNames(), std::vector<std::string>{"Roads"});
  EXPECT_STREQ(gSettings.dialog.feature.cLastShortNameListA, "Roads");
  QVLIB_SYMBOLOGYFEATURE* root = featureModel_getSettings()->loadedTree;
  ASSERT_TRUE(root);

  // A second table: the open table is chosen again without the dialog, its root kept.
  save("Kerbs");
  ASSERT_EQ(open(), 0);
  EXPECT_EQ(gShown, 0);
  EXPECT_EQ(openedNames(), std::vector<std::string>{"Roads"});
  EXPECT_EQ(featureModel_getSettings()->loadedTree, root);

  // The dialog: both chosen; Roads is unchanged and stays, Kerbs is loaded.
  gPick = {"Roads", "Kerbs"};
  ASSERT_EQ(open(false), 0);
  EXPECT_EQ(gShown, 1);
  EXPECT_EQ(openedNames(), (std::vector<std::string>{"Kerbs", "Roads"}));
  EXPECT_TRUE(featureTable_findByTableName(featureModel_getSettings()->loadedTree, u"Roads", false) == root);

  // A changed stamp reloads; an unchosen table's root goes.
  save("Roads", "Wed by bob.");
  gPick = {"Roads"};
  ASSERT_EQ(open(false), 0);
  EXPECT_EQ(openedNames(), std::vector<std::string>{"Roads"});
  QVLIB_SYMBOLOGYFEATURE* tree = featureModel_getSettings()->loadedTree;
  EXPECT_FALSE(featureTable_findByTableName(tree, u"Kerbs", false));
  EXPECT_STREQ(ftm_findTableByName(featureModel_getSettings()->loadedTables, u"Roads")->modified, "Wed by bob.");

  // Cancel keeps what is open.
  gAnswer = 4;
  EXPECT_EQ(open(false), kError);
  gAnswer = 3;
  EXPECT_EQ(openedNames(), std::vector<std::string>{"Roads"});
}

TEST_F(FtmNative, TheBrandedTablesOpenAutomaticallyAndAMissingOneBringsTheDialog) {
  save("Roads");
  save("Kerbs");
  save("Signs");
  gSettings.currentUser.ulPrivileges = USERPRIV_BrandNewFile | USERPRIV_ModifyBranding;
  QVLIB_LINKEDLISTNODE* list = ftm_createTableList();
  ASSERT_EQ(ftm_readFeatureTableList(list, nullptr, nullptr, nullptr, nullptr, u"Civil", nullptr), 0);
  ftm_findTableByName(list, u"Roads")->selectedMark = 1;
  ftm_findTableByName(list, u"Signs")->selectedMark = 1;
  ASSERT_EQ(ftm_brandSelected(list, "Std", "", "Civil", false), 0);
  qvList_destroy(&list);
  // Logged in to the branded standard: the branding has nothing to switch.
  std::strcpy(gSettings.login.cStandardA, "Std");

  gShown = 0;
  ftmDialog_setRunner(pickTables);
  ASSERT_EQ(open(), 0);
  EXPECT_EQ(gShown, 0);
  EXPECT_EQ(openedNames(), (std::vector<std::string>{"Roads", "Signs"}));

  // Signs is gone: the warning names the branded tables and the dialog opens.
  std::filesystem::remove(dir / "Civil/Signs.dict");
  gPick = {"Kerbs"};
  ASSERT_EQ(open(), 0);
  EXPECT_EQ(gShown, 1);
  EXPECT_TRUE(shown(u"WARNING: Could not load all feature tables for this file."));
  EXPECT_TRUE(shown(u" 'Roads, Signs'\n\nin Discipline:\n 'Civil'"));
  EXPECT_EQ(openedNames(), std::vector<std::string>{"Kerbs"});
}

TEST_F(FtmNative, LockedTablesOpenAutomaticallyUnlessTheWorkspaceDisallowsThem) {
  save("Roads");
  save("Kerbs");
  gSettings.currentUser.ulPrivileges = USERPRIV_LockFeatureTables;
  std::strcpy(gSettings.currentUser.cLockedFeatureTablesA, "Kerbs");
  gShown = 0;
  ftmDialog_setRunner(pickTables);
  ASSERT_EQ(open(), 0);
  EXPECT_EQ(gShown, 0);
  EXPECT_EQ(openedNames(), std::vector<std::string>{"Kerbs"});

  char allowed[] = "Roads";
  gSettings.config.cAllowedTableNamesP = allowed;
  gPick = {"Roads"};
  ASSERT_EQ(open(), 0);
  gSettings.config.cAllowedTableNamesP = nullptr;
  EXPECT_EQ(gShown, 1);
  EXPECT_TRUE(shown(u"Some of the locked feature tables are not allowed"));
  // The locked table is opened with the chosen one.
  EXPECT_EQ(openedNames(), (std::vector<std::string>{"Kerbs", "Roads"}));
}

TEST_F(FtmNative, AMixOfZurezuAndOtherTablesIsReportedAndStaysOpen) {
  save("Roads", "Tue by ann.", "ZUREZU=True");
  save("Kerbs", "Tue by ann.", "zurezu=false");
  gSettings.config.bSupportZurezu = 1;
  ftmDialog_setRunner(pickTables);
  gPick = {"Roads"};
  ASSERT_EQ(open(false), 0);
  EXPECT_TRUE(ftm_isZurezuMode());
  gPick = {"Kerbs"};
  ASSERT_EQ(open(false), 0);
  EXPECT_FALSE(ftm_isZurezuMode());
  gPick = {"Roads", "Kerbs"};
  EXPECT_EQ(open(false), kError);
  EXPECT_TRUE(shown(T::kZurezuMix));
  EXPECT_EQ(openedNames().size(), 2u);
  EXPECT_FALSE(ftm_isZurezuMode());  // left as it was
  gPick = {};
  ASSERT_EQ(open(false), 0);
  EXPECT_TRUE(ftm_isZurezuMode());  // none opened
}

}  // namespace
