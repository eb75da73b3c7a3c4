// The standard-building session of samples/sessions: over the editor of the plug-in's resources
// and a new, empty table, the session's key-ins and dialog steps add a feature of each main type,
// set its symbology and save the table; the dictionary read back holds what the user entered,
// and Conform's first match over it finds the feature each element was drawn for.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Common/userProfile.h"
#include "MicroStation/Dialog/featureListBox.h"
#include "MicroStation/FTE/fteDialog.h"
#include "MicroStation/FTE/fteEditTexts.h"
#include "MicroStation/FTE/fteHooks.h"
#include "MicroStation/File/ftm.h"
#include "MicroStation/File/ftmTexts.h"
#include "MicroStation/Features/match/comSymbMatch.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/tree/featureTestTree.h"
#include "MicroStation/File/fileDict.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dgn/MSElement.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/dialogmgr/DialogScript.h"
#include "host/input/Keyins.h"
#include "host/resource/ResourceFile.h"
#include "host/testing/DgnFixture.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "MicroStation/File/featureTableLoad.h"
#include "qvList/qvList.h"

namespace {

// A server with the user logged in, for the commands that write tables.
const FeatureTableServer kLoggedIn{nullptr, nullptr, [] { return true; }, nullptr, nullptr};

class Session : public ::testing::Test {
 protected:
  void SetUp() override {
    dialogMgr_reset();
    dlgHost_reset();
    dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
    mainSettings_setTableDefaults(&gSettings);
    featureModel_resetSettingsForTests();
    fb = std::make_unique<dgnTest::FileBuilder>(u"site.dgn");
    int code = 1;
    for (const char16_t* level : {u"Kerbs", u"Buildings", u"Text", u"Drainage", u"Dimensions", u"Paving"})
      fb->Level(level, ++code, 0, 0);
    fb->Model();
    fb->Activate();
    ASSERT_EQ(mdlResource_openFile(&file, rt::fromUtf8(QV_PLUGIN_RESOURCES).c_str(), RSC_READONLY), 0);
    ASSERT_EQ(mdlParse_loadCommandTable(file, "QUORVEX"), 0);
    ASSERT_EQ(mainUtility_publishCommands(), 0);
    ASSERT_EQ(mainHooks_publishHooks(), 0);
    ASSERT_EQ(mainSettings_publish(), 0);
    ASSERT_EQ(fteDialog_publish(), 0);
    gSettings.currentUser.ulPrivileges = USERPRIV_EditFeatureTables;
    server = *featureTableLoad_server();
    featureTableLoad_setServer(&kLoggedIn);
    uint8_t off = 0;
    fteDialog_openedReadOnly(&off);
    mdlSystem_defineCfgVar(ftmText::kDictDirVariable, rt::fromUtf8(dir.path()).c_str(),
                           ConfigurationVariableLevel::User);
    // The new table: an empty root and its entry.
    FEATURE_MODEL_SETTINGS* s = featureModel_getSettings();
    s->loadedTree = featureTable_createList(u"Site");
    ASSERT_NE(s->loadedTree, nullptr);
    s->loadedTables = ftm_createTableList();
    FeatureTableEntry e{};
    std::strcpy(e.name, "Site");
    std::strcpy(e.description, "Site features");
    e.root = s->loadedTree;
    e.modifiedMark = 1;
    ASSERT_EQ(qvList_insertAfterMemberIndex(s->loadedTables, -1, 1, &e), 0);
    editor = mdlDialog_open(nullptr, FTEDIALOG_ID);
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(featureListBox_selectRowByFeature(s->loadedTree, s->loadedTree, false, true, true, true), 0);
  }
  void TearDown() override {
    while (MSDialogP open = dialogMgr_openDialogAt(0)) mdlDialog_closeDialog(open);
    mdlSystem_deleteCfgVar(ftmText::kDictDirVariable);
    featureTableLoad_setServer(&server);
    FEATURE_MODEL_SETTINGS* s = featureModel_getSettings();
    featureTable_destroyList(&s->loadedTree);
    qvList_destroy(&s->loadedTables);
    featureModel_resetSettingsForTests();
    dialogMgr_clearScript();
    if (file) mdlResource_closeFile(file);
    dialogMgr_reset();
    dlgHost_reset();
    mainSettings_freeHeapTexts(&gSettings);
    gSettings.currentUser.ulPrivileges = 0;
    dgnHost_resetSession();
  }

  // Runs the session file line by line (see its head for the three kinds of line).
  void run(const char* path) {
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    std::string line, pending;
    int number = 0;
    while (std::getline(in, line)) {
      ++number;
      SCOPED_TRACE(std::string(path) + ":" + std::to_string(number));
      if (line.empty() || line[0] == '#') continue;
      Utf8CP error = nullptr;
      if (line.rfind("editor ", 0) == 0) {
        ASSERT_EQ(dialogMgr_runScript(editor, line.substr(7).c_str(), &error), 0) << (error ? error : line.c_str());
      } else if (line.rfind("keyin ", 0) == 0) {
        ASSERT_EQ(dialogMgr_loadScript(pending.c_str(), &error), 0) << (error ? error : "");
        pending.clear();
        ASSERT_EQ(keyinHost_run(rt::fromUtf8(line.substr(6)).c_str()), KEYIN_Done) << line;
        EXPECT_EQ(dialogMgr_pendingStepCount(), 0) << line;
        dialogMgr_clearScript();
      } else {
        pending += line + "\n";
      }
    }
  }

  std::unique_ptr<dgnTest::FileBuilder> fb;
  rt::testing::TempDir dir;
  RscFileHandle file = nullptr;
  MSDialogP editor = nullptr;
  FeatureTableServer server{};  // the one before the test
};

TEST_F(Session, ACadManagerBuildsAndSavesATableOfEachMainType) {
  run(QV_SESSION_SCRIPT);
  EXPECT_EQ(dlgHost_unansweredCount(), 0);
  FEATURE_MODEL_SETTINGS* s = featureModel_getSettings();
  EXPECT_EQ(featureTest::text(s->loadedTree),
            "Site\n  Kerb\n  Building\n  Label\n  Manhole\n  Plan Dimension\n  Paving\n");
  auto* entry = static_cast<FeatureTableEntry*>(qvList_getMemberByIndex(s->loadedTables, 1));
  EXPECT_FALSE(entry->modifiedMark);  // saved

  // The dictionary read back.
  const std::string path = dir.path() + "/Site.dict";
  ASSERT_TRUE(std::filesystem::exists(path));
  QVLIB_SYMBOLOGYFEATURE* read = featureTable_createList(u"Read");
  ASSERT_EQ(fDict_loadDictionary(read, 0, rt::fromUtf8(path).c_str(), nullptr, nullptr, nullptr), 0);
  struct Expect {
    const char* name;
    int type;
    const char* level;
    int colourOn, colour, weightOn, weight;
  } const expected[] = {
      // Each feature after the first starts as a copy of the one before: its switches stay on.
      {"Kerb", FEATURE_TYPE_Linear, "Kerbs", 1, 3, 0, 0},
      {"Building", FEATURE_TYPE_Shape, "Buildings", 1, 3, 1, 2},
      {"Label", FEATURE_TYPE_Text, "Text", 1, 5, 1, 2},
      {"Manhole", FEATURE_TYPE_Cell, "Drainage", 1, 5, 1, 2},
      {"Plan Dimension", FEATURE_TYPE_Dimension, "Dimensions", 1, 5, 1, 2},
      {"Paving", FEATURE_TYPE_Hatch, "Paving", 1, 8, 1, 2},
  };
  for (auto const& e : expected) {
    SCOPED_TRACE(e.name);
    QVLIB_SYMBOLOGYFEATURE* f = featureTest::find(read, e.name);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->options.featureType, e.type);
    EXPECT_EQ(f->options.switches.levelOn, 1);
    EXPECT_STREQ(f->options.symbology.levelName, e.level);
    EXPECT_EQ(f->options.switches.colourOn, e.colourOn);
    if (e.colourOn) {
      EXPECT_EQ(f->options.symbology.colour, e.colour);
    }
    EXPECT_EQ(f->options.switches.weightOn, e.weightOn);
    if (e.weightOn) {
      EXPECT_EQ(f->options.symbology.weight, e.weight);
    }
  }

  // Conform's first match over the saved table: each element finds the feature drawn for it, and
  // a kerb in the wrong colour finds none.
  struct Element {
    int elementType;
    const char* level;
    int colour, weight;
    const char* feature;  // null: no feature matches
  } const elements[] = {
      {MSELM_TYPE_Line, "Kerbs", 3, 0, "Kerb"},
      {MSELM_TYPE_Line, "Kerbs", 4, 0, nullptr},
      {MSELM_TYPE_Shape, "Buildings", 3, 2, "Building"},
      {MSELM_TYPE_Text, "Text", 5, 2, "Label"},
  };
  for (auto const& e : elements) {
    SCOPED_TRACE(std::string(e.level) + " " + std::to_string(e.colour));
    auto element = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>();
    element->elementType = e.elementType;
    std::strcpy(element->levelName, e.level);
    element->colour = e.colour;
    element->weight = e.weight;
    QVLIB_SYMBOLOGYFEATURE* hit = qvSymb_findMatchingFeatureExt(read, element.get(), true, false, 1, 0, 0, false,
                                                                nullptr, mdlModelRef_getActive());
    if (e.feature) {
      ASSERT_NE(hit, nullptr);
      EXPECT_STREQ(hit->options.name, e.feature);
    } else {
      EXPECT_EQ(hit, nullptr);
    }
  }
  featureTable_destroyList(&read);
}

}  // namespace
