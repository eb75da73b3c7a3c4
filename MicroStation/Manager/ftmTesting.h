// Test support of the manager: a native discipline "Civil" in a temporary folder with its cache
// folder, a logged-in user "Ann Smith", an active design file, dictionary files made in code,
// and the names of the opened tables.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/userProfile.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/tree/featureTestTree.h"
#include "MicroStation/File/fileDict.h"
#include "MicroStation/File/fileDictTestSupport.h"
#include "MicroStation/Manager/ftmManager.h"
#include "MicroStation/Manager/ftmManagerInternal.h"
#include "MicroStation/Server/disciplines.h"
#include "MicroStation/Common/loginState.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/testing/DgnFixture.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"

namespace ftmTest {

using rt::testing::TempDir;

// Fixture that points the global settings at a throwaway native discipline, so the manager can run
// against real dictionary files without a database or a dialog. SetUp changes process-wide state
// (settings, a configuration variable, the login, the dialog runner), and TearDown has to undo it
// or the next test inherits it. Tests write files with save, run the manager through open, and
// read the outcome back with exists and openedNames.
class FtmNative : public fileDictTest::BoxFixture {
 protected:
  void SetUp() override {
    BoxFixture::SetUp();
    std::filesystem::create_directories(dir / "Civil");
    disciplines_setFolder(dir.win().c_str());
    std::strcpy(gSettings.login.Discipline, "Civil");
    gSettings.login.Type = LOGINTYPE_Native;
    featureModel_getSettings()->storageType = 1;
    mdlSystem_defineCfgVar(u"QUORVEX_CACHE_DIR", cache.win().c_str(), ConfigurationVariableLevel::User);
    fDict_setProductVersion(8, 1);
    std::strcpy(gSettings.currentUser.cFullNameA, "Ann Smith");
    std::strcpy(gSettings.currentUser.cLoginNameA, "ann");
    login_setLoggedInForTests(false, true);
    design = std::make_unique<dgnTest::FileBuilder>(u"plan.dgn");
    design->Model();
    design->Activate();
    // A test that expects the dialog installs its own runner after this; the previous one is kept
    // for TearDown.
    savedRunner = ftmDialog_setRunner(nullptr);
  }
  void TearDown() override {
    FEATURE_MODEL_SETTINGS* m = featureModel_getSettings();
    // The opened tree and table list hang on the global model settings, so they are destroyed
    // before those settings are reset below.
    featureTable_destroyList(&m->loadedTree);
    qvList_destroy(&m->loadedTables);
    // Iterates by reference because featureTable_destroyList takes the address of the pointer.
    for (QVLIB_SYMBOLOGYFEATURE*& t : trees) featureTable_destroyList(&t);
    ftmDialog_setRunner(savedRunner);
    login_clearLoggedIn();
    mdlSystem_deleteCfgVar(u"QUORVEX_CACHE_DIR");
    disciplines_resetForTests();
    featureModel_resetSettingsForTests();
    design.reset();
    // Also drops the privileges and locked table names a test has set, which would otherwise
    // change which tables the next test opens.
    std::memset(&gSettings.currentUser, 0, sizeof gSettings.currentUser);
    std::memset(&gSettings.dialog.ftm, 0, sizeof gSettings.dialog.ftm);
    gSettings.dialog.feature.cLastShortNameListA[0] = 0;
    gSettings.config.bSupportZurezu = 0;
    gSettings.login.Type = 0;
    BoxFixture::TearDown();
  }
  // A dictionary file of two features.
  void save(const char* name, const char* modified = "Tue by ann.", const char* zurezu = "ZUREZU=False") {
    // The name becomes the root line with two features beneath it: save("Kerbs") gives a file for
    // which ftm_getNumTableRows returns 2.
    QVLIB_SYMBOLOGYFEATURE* tree = featureTest::build((std::string(name) + "\n  a:1\n  b:1\n").c_str());
    featureTable_addListIds(tree);
    // The fixture owns the tree from here on; the entry below only borrows it for the write.
    trees.push_back(tree);
    FeatureTableEntry e{};
    std::strcpy(e.name, name);
    std::strcpy(e.description, "Some table");
    std::strcpy(e.modified, modified);
    std::strcpy(e.versionText, "1.0");
    std::strcpy(e.zurezuText, zurezu);
    e.root = tree;
    std::u16string path = rt::fromUtf8(dir / "Civil/" + name + ".dict");
    ASSERT_EQ(fDict_saveDictionary(&e, path.c_str(), u"Norlith", 4), 0);
  }
  bool exists(const char* name) { return std::filesystem::exists(dir / ("Civil/" + std::string(name) + ".dict")); }
  std::vector<std::string> openedNames() {
    std::vector<std::string> out;
    QVLIB_LINKEDLISTNODE* list = featureModel_getSettings()->loadedTables;
    // The first node is a head without an entry, so reading starts at its successor. Names come in
    // list order, which the tests compare.
    for (QVLIB_LINKEDLISTNODE* n = list ? list->next : nullptr; n; n = n->next)
      out.push_back(static_cast<FeatureTableEntry*>(n->data)->name);
    return out;
  }
  // With autoSelect false the dialog runner is asked; with true it is asked only when no automatic
  // choice works out.
  int open(bool autoSelect = true) {
    return ftm_checkFeatureTable(nullptr, false, autoSelect, true, true, false, false, true, false);
  }

  TempDir dir, cache;
  std::vector<QVLIB_SYMBOLOGYFEATURE*> trees;
  std::unique_ptr<dgnTest::FileBuilder> design;
  FtmDialogRunner savedRunner = nullptr;
};

}  // namespace ftmTest
