// The host callbacks as the host raises them: opening and closing a design file, model changes
// under the watermark-update block, a workspace change, the element-written callback's drafting
// check and watermark invalidation with a scripted answer, change tracking and the fence.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "MicroStation/Features/tree/featureTestTree.h"
#include "MicroStation/Main/mainHooks.h"
#include "MicroStation/Watermark/watermarkRead.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Main/mainStartup.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Main/mainUtility.h"
#include "MicroStation/Server/disciplines.h"
#include "MicroStation/Users/users.h"
#include "MicroStation/Users/usersLogin.h"
#include "MicroStation/Users/usersPassword.h"
#include "MicroStation/Users/usersTesting.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlReference.h"
#include "host/dialog/MessageBox.h"
#include "host/input/InputQueue.h"
#include "host/output/MessageCenter.h"
#include "host/params/ActiveParams.h"
#include "host/testing/DgnFixture.h"
#include "platform/rt_convert.h"
#include "qvDialog/qvDialogTestResources.h"
#include "host/dialogmgr/DialogScript.h"
#include "qvData/dgnData.h"
#include "MicroStation/FTE/fteDialog.h"
#include "MicroStation/File/ftm.h"
#include "MicroStation/Watermark/watermarkTesting.h"

using namespace usersTesting;

namespace {

class Hooks : public Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    dgnHost_resetSession();
    mainHooks_resetForTests();
    mainUtility_resetForTests();
    usersLogin_resetForTests();
    std::memset(static_cast<void*>(&gSettings), 0, sizeof gSettings);
    mainSettings_setTableDefaults(&gSettings);
    *mainHooks_getActiveWatermarkList() = MainWatermarkList{};
    mainHooks_registerCallbacks();
  }
  void TearDown() override {
    main_setFeatureTree(nullptr);
    usersLogin_resetForTests();
    disciplines_resetForTests();
    dgnHost_resetSession();
    Fixture::TearDown();
  }
  static void define(WCharCP name, WCharCP value) {
    mdlSystem_defineCfgVar(name, value, ConfigurationVariableLevel::User);
  }
  // Logs the user "ann" in to the native discipline "North".
  void logInToNorth() {
  std::filesystem::create_directories(dir / "Disciplines/North");
  disciplines_setFolder(dir.win("Disciplines").c_str());
  gSettings.login.Type = LOGINTYPE_Native;
  UserProfile ann = user("ann", "Ann Lee");
  ASSERT_EQ(users_setPassword(&ann, "Secret1", "Secret1", false), 0);
  users_setList(users_createList());
  users_appendProfile(users_getList(), &ann);
  std::string secret = "Secret1";
  ASSERT_EQ(users_login("ann", USERSCRED_Password, secret.data(), nullptr, "North", nullptr, false, false, false, false), 0);
  }
  static std::vector<uint64_t> queued() {
    std::vector<uint64_t> out;
    InputQueueEntry e{};
    for (int i = 0; inputHost_peek(i, &e); ++i) out.push_back(e.commandNumber);
    return out;
  }
  static int count(uint64_t command) {
    auto q = queued();
    return static_cast<int>(std::count(q.begin(), q.end(), command));
  }
  // A drawing with one line on level "Roads" (colour 3), active.
  UInt32 drawing() {
    dgnTest::FileBuilder fb(u"plan.dgn");
    LevelId roads = fb.Level(u"Roads", 3);
    auto m = fb.Model();
    UInt32 pos = m.OnLevel(roads).Colour(3).Line({0, 0, 0}, {10, 0, 0});
    fb.Activate();
    inputHost_reset();
    return pos;
  }
  // Rewrites the element at pos with colour 5: the host's write result (0 when refused).
  static UInt32 rewrite(UInt32 pos) {
    MSElementDescrP d = nullptr;
    EXPECT_GT(mdlElmdscr_read(&d, pos, mdlModelRef_getActive(), false, nullptr), 0);
    if (!d) return 0;
    UInt32 colour = 5;
    mdlElement_setSymbology(&d->el, &colour, nullptr, nullptr);
    UInt32 result = mdlElmdscr_rewrite(d, nullptr, pos);
    mdlElmdscr_freeAll(&d);
    return result;
  }
};

TEST_F(Hooks, OpeningAFileLiftsTheBlockQueuesTheWatermarkUpdateAndTheColourTablePrompt) {
  gSettings.runtime.bGraphicsActive = 1;
  define(u"_QUORVEX_PROMPT_COLOURTABLE_ON_FILE_OPEN", u"1");
  define(u"_QUORVEX_COLOURTABLES", u"a.tbl");
  mainHooks_setBlockUpdateWatermarksFromHooks(true);
  drawing();
  USERS_SET(gSettings.dialog.conform, cLevelDescrA, "Levels of another drawing");
  mainHooks_newDesignFile(u"plan.dgn", NEWDGNFILE_Opened);
  // The Conform level filter is rebuilt for the opened drawing.
  EXPECT_STRNE(gSettings.dialog.conform.cLevelDescrA, "Levels of another drawing");
  EXPECT_EQ(count(mainCommandNumber(0x031e0800)), 1);
  EXPECT_EQ(count(mainCommandNumber(0x03181a00)), 1);
  // The update blocks further updates until it runs: an activation queues nothing more.
  EXPECT_TRUE(mainHooks_checkBlockUpdateWatermarksFromHooks());
  mainHooks_modelChanged(mdlModelRef_getActive(), MODEL_CHANGE_Activated);
  EXPECT_EQ(count(mainCommandNumber(0x031e0800)), 1);
  // A close sets the block; the model-changed callback then leaves the design file alone.
  mainHooks_setBlockUpdateWatermarksFromHooks(false);
  mainHooks_newDesignFile(u"plan.dgn", NEWDGNFILE_Closing);
  EXPECT_TRUE(mainHooks_checkBlockUpdateWatermarksFromHooks());
  inputHost_reset();
  mainHooks_modelChanged(mdlModelRef_getActive(), MODEL_CHANGE_Activated);
  EXPECT_TRUE(queued().empty());
  mainHooks_modelChanged(mdlModelRef_getActive(), MODEL_CHANGE_Properties);
  EXPECT_EQ(queued(), std::vector<uint64_t>{mainCommandNumber(0x03190300)});
}

TEST_F(Hooks, AWorkspaceChangeLogsInAgainOnlyWhenLoggedInAndALockIsSet) {
  define(u"QUORVEX_LOCK_STANDARD_NAME", u"Rail");
  mainHooks_workspaceChanged();  // the names are new, but nobody is logged in
  EXPECT_TRUE(queued().empty());

  ASSERT_NO_FATAL_FAILURE(logInToNorth());
  inputHost_reset();

  mainHooks_workspaceChanged();  // the same names: nothing
  EXPECT_TRUE(queued().empty());
  define(u"_USTN_WORKSPACENAME", u"Other");
  define(u"_USTN_WORKSETNAME", u"Other");
  mainHooks_workspaceChanged();
  // Batch (not graphics): disconnect, then the automatic login, both at the front.
  EXPECT_EQ(count(mainCommandNumber(0x03140200)), 1);
  EXPECT_EQ(count(mainCommandNumber(0x03140900)), 1);
  EXPECT_STREQ(gSettings.login.cStandardA, "Rail");
}

class Watermarks : public Hooks {
 protected:
  void SetUp() override {
    Hooks::SetUp();
    define(u"_QUORVEX_WATERMARKS_INSTANTINVALIDATE", u"1");
    pos = drawing();
    // Two real watermark cells; reading the valid watermarks makes them the active ones.
    const UInt32 first = wmTest::addSampleWatermark(u"WMARK", {20, 0, 0});
    const UInt32 second = wmTest::addSampleWatermark(u"WMARK", {40, 0, 0});
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    WatermarkValidTable* valid = watermarkRead_validTable();
    ASSERT_EQ(watermarkRead_findValidWatermarks(valid->infos, valid->filePos, &valid->count, false, false), 0);
    MainWatermarkList* list = mainHooks_getActiveWatermarkList();
    ASSERT_EQ(list->count, 2);
    EXPECT_EQ(list->entries[0].filePos, first);
    EXPECT_EQ(list->entries[1].filePos, second);
    EXPECT_FALSE(list->entries[0].signature);
    dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
  }
  UInt32 pos = 0;
};

TEST_F(Watermarks, ABlockedChangeIsCancelledAndQueuesTheHostCommandOnce) {
  dlgHost_pushAnswer(ACTIONBUTTON_CANCEL);
  EXPECT_EQ(rewrite(pos), 0u);
  EXPECT_EQ(count(0x010b000000000000ull), 1);
  EXPECT_EQ(mainHooks_getActiveWatermarkList()->count, 2);
  EXPECT_EQ(dlgHost_shownCount(), 1);
  // The element is unchanged.
  MSElementDescrP d = nullptr;
  ASSERT_GT(mdlElmdscr_read(&d, pos, mdlModelRef_getActive(), false, nullptr), 0);
  UInt32 colour = 0;
  mdlElement_getSymbology(&colour, nullptr, nullptr, &d->el);
  EXPECT_EQ(colour, 3u);
  mdlElmdscr_freeAll(&d);
}

TEST_F(Watermarks, AnApprovedChangeRejectsEveryCoveringWatermarkAfterOneQuestion) {
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  EXPECT_NE(rewrite(pos), 0u);
  EXPECT_EQ(dlgHost_shownCount(), 1);
  EXPECT_EQ(mainHooks_getActiveWatermarkList()->count, 0);
  EXPECT_EQ(count(0x010b000000000000ull), 0);
  EXPECT_EQ(count(mainCommandNumber(0x03111300)), 1);
}

TEST_F(Watermarks, WithoutInstantInvalidationNothingIsAsked) {
  define(u"_QUORVEX_WATERMARKS_INSTANTINVALIDATE", u"0");
  EXPECT_NE(rewrite(pos), 0u);
  EXPECT_EQ(dlgHost_shownCount(), 0);
  EXPECT_EQ(mainHooks_getActiveWatermarkList()->count, 2);
}

TEST_F(Hooks, ADraftedElementThatDiffersFromTheActiveFeatureCancelsTheDrafting) {
  UInt32 pos = drawing();
  QVLIB_SYMBOLOGYFEATURE* tree = featureTest::build("T\n  Road\n");
  main_setFeatureTree(tree);
  QVLIB_SYMBOLOGYFEATURE* road = tree->firstChild;
  road->options.switches.colourOn = 1;
  road->options.symbology.colour = 3;
  road->options.switches.allowedElementTypes[3] = 1;
  gSettings.dialog.draft.iActiveFeatureID = road->id;
  gSettings.runtime.bCheckOnWrite = 1;
  outputHost_reset();
  // The active colour is 3 (the feature's), the element placed is colour 5.
  ActiveParams::SetValue(UInt32{3}, ACTIVEPARAM_COLOR);
  MSElementDescrP d = nullptr;
  mdlElmdscr_read(&d, pos, mdlModelRef_getActive(), false, nullptr);
  ASSERT_NE(d, nullptr);
  UInt32 five = 5;
  mdlElement_setSymbology(&d->el, &five, nullptr, nullptr);
  mdlElmdscr_add(d);
  mdlElmdscr_freeAll(&d);
  bool cancelled = false;
  for (int i = 0; i < outputHost_postedCount(); ++i) {
    std::string brief = rt::toUtf8(outputHost_getPosted(i)->brief);
    cancelled = cancelled || brief == "Drafting of feature 'Road' cancelled";
  }
  EXPECT_TRUE(cancelled);
}

// A cell feature placed as a cell with its type text: the text placed after the cell is not
// checked and does not end the waiting chain, while another feature's text does.
TEST_F(Hooks, TheTypeTextOfADqmCellNeitherCancelsNorEndsTheChain) {
  dgnTest::FileBuilder fb(u"plan.dgn");
  const UInt32 pos = fb.Model().Text(u"A", {1, 1, 0}, 1.0);
  fb.Activate();
  QVLIB_SYMBOLOGYFEATURE* tree = featureTest::build("T\n  Light:0\n");
  main_setFeatureTree(tree);
  QVLIB_SYMBOLOGYFEATURE* light = tree->firstChild;
  light->options.switches.colourOn = 1;
  light->options.symbology.colour = 3;
  for (int type : {2, 17}) light->options.switches.allowedElementTypes[type] = 1;
  ActiveParams::SetValue(UInt32{5}, ACTIVEPARAM_COLOR);  // the active settings differ from the feature's
  for (int placement : {5, 0}) {
    SCOPED_TRACE(placement);
    light->options.cellPlacement = placement;
    gSettings.dialog.draft.iActiveFeatureID = light->id;
    gSettings.runtime.bCheckOnWrite = 1;
    gSettings.runtime.bChainWait = 1;
    outputHost_reset();
    MSElementDescrP d = nullptr;
    ASSERT_GT(mdlElmdscr_read(&d, pos, mdlModelRef_getActive(), false, nullptr), 0);
    mdlElmdscr_add(d);
    mdlElmdscr_freeAll(&d);
    EXPECT_EQ(gSettings.dialog.draft.iActiveFeatureID, placement == 5 ? light->id : -1);
  }
}

// The tables of a design without branding: what a batch run and a report run say, with and without
// loaded tables; nothing without a login or with the automatic load switched off.
TEST_F(Hooks, ADesignWithoutBrandingSaysWhichTablesStayInUse) {
  ASSERT_NO_FATAL_FAILURE(logInToNorth());
  USERS_SET(gSettings.login, Discipline, "North");
  // The frame runs in batch; the messages are shown as boxes, so the test can read them.
  ERRORMSG_MODE mode{};
  mode.graphicsActive = 1;
  errorMsg_setMode(&mode);

  QVLIB_LINKEDLISTNODE* tables = ftm_createTableList();
  FeatureTableEntry roads{};
  std::strcpy(roads.name, "Roads");
  struct Case {
    char const* name;
    bool generating;
    bool withTables;
    bool autoloadOff;
    std::vector<std::string> boxes;
  } const cases[] = {
      {"batch, no tables", false, false, false,
       {"No branding on design 'plan.dgn' and no active feature tables have been loaded or defined in this Report "
        "Job file.\n"}},
      {"batch, last tables", false, true, false,
       {"No branding on design 'plan.dgn'. Using last defined tables 'Roads' from discipline 'North'\n"}},
      {"report, no tables", true, false, false,
       {"Couldn't load branded tables from discipline 'North', for design file: 'plan.dgn'",
        "WARNING: No tables defined in Report Job file and no branding present in the design file: 'plan.dgn'. No "
        "features will be defined for checking."}},
      {"report, tables", true, true, false,
       {"Loading branded tables 'Roads' from discipline 'North' for design 'plan.dgn'\n"}},
      {"automatic load off", false, true, true, {}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    dlgHost_reset();
    qvList_deleteAllMembers(tables);
    if (c.withTables) qvList_insertAfterMemberIndex(tables, -1, 1, &roads);
    // Loaded as the table loads leave them: in the feature model, which the frame reads.
    featureModel_getSettings()->loadedTables = tables;
    gSettings.dialog.report.bGenerating = c.generating;
    define(u"_QUORVEX_BRANDING_DISABLE_AUTOLOAD", c.autoloadOff ? u"1" : u"0");
    mainHooks_applyBrandedTables(u"plan.dgn");
    std::vector<std::string> shown;
    DlgHostMessageBox box{};
    for (int i = 0; dlgHost_getShownBox(i, &box); ++i) shown.push_back(rt::toUtf8(box.text));
    EXPECT_EQ(shown, c.boxes);
  }
  main_setLoadedTables(nullptr);
  usersLogin_resetForTests();
  dlgHost_reset();
  mainHooks_applyBrandedTables(u"plan.dgn");
  EXPECT_EQ(dlgHost_shownCount(), 0);
}

TEST_F(Hooks, ChangeTrackingKeepsTheLastAppendedAndModifiedElementsByFeatureType) {
  MSElementDescr d{};
  MSElement line{};
  DPoint3d points[2] = {{0, 0, 0}, {1, 0, 0}};
  ASSERT_EQ(mdlLine_create(&line, nullptr, points), 0);
  std::memcpy(&d.el, &line, sizeof line);
  ChangeTrackInfo added{CHANGE_TRACK_Add, nullptr, 7};
  ChangeTrackInfo modified{CHANGE_TRACK_Modify, nullptr, 9};
  mainHooks_changeTrackChanged(&d, &added);
  mainHooks_changeTrackChanged(&d, &modified);
  MainChangeTrack const* t = mainHooks_getChangeTrack();
  EXPECT_EQ(t->lastAppended, 7u);
  EXPECT_EQ(t->appendedByType[1], 7u);
  EXPECT_EQ(t->lastModified, 9u);
  EXPECT_EQ(t->modifiedByType[1], 9u);
  mainHooks_applyDesignFile(nullptr, NEWDGNFILE_Closing);
  EXPECT_FALSE(mainHooks_getChangeTrack()->any);
}

TEST_F(Hooks, TheFenceHookQueuesTheToggleOnlyWhenEnabled) {
  mainHooks_systemFenceChanged();
  EXPECT_TRUE(queued().empty());
  mainUtility_setFenceHookEnabled(1);
  mainHooks_systemFenceChanged();
  EXPECT_EQ(queued(), std::vector<uint64_t>{mainCommandNumber(0x030b0000)});
  gSettings.dialog.conform.iClipFence = 1;
  cmd_quorvex_setfencetoggle(nullptr);
  EXPECT_EQ(rt::toUtf8(outputHost_getField(MSG_FIELD_Temporary)), "WARNING: the clipping fence has been cleared.");
}

// The ribbon library check when a design file opens: the choice box (scripted) and what each
// choice does to the user configuration file, the box for a library missing from the server, and
// the cases that ask nothing.
class Ribbon : public Hooks {
 protected:
  void SetUp() override {
    Hooks::SetUp();
    resources = std::make_unique<qvtest::DialogResources>(QV_PLUGIN_RESOURCES);
    ASSERT_TRUE(resources->ok());
    std::filesystem::create_directories(dir / "server/DgnLibs");
    define(u"QUORVEX_SERVER_DIR", dir.win("server").c_str());
    define(u"MS_GUIDGNLIBLIST", u"$(_USTN_USER)gui/*.dgnlib");
    userCfg = dir.file("user.ucf");
    std::ofstream(userCfg) << "# the user's own settings\nMS_GUIDGNLIBLIST = $(_USTN_USER)gui/*.dgnlib\nOTHER = 1\n";
    define(u"_USTN_USERCFG", rt::fromUtf8(userCfg).c_str());
  }
  void TearDown() override {
    dialogMgr_clearScript();
    resources.reset();
    Hooks::TearDown();
  }
  void libraryOnServer() { std::ofstream(dir.file("server/DgnLibs/Quorvex.dgnlib")) << "x"; }
  std::string userCfgText() const {
    std::ifstream in(userCfg);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::unique_ptr<qvtest::DialogResources> resources;
  std::string userCfg;
};

TEST_F(Ribbon, TheChoicesRewriteTheUserConfigurationOrQueueItsOpening) {
  libraryOnServer();
  const std::string before = userCfgText();
  // Ignore: nothing changes.
  script("dialog 59001\npress pBtn 60000\n");
  mainHooks_checkRibbonLibrary();
  expectScriptDone();
  EXPECT_EQ(userCfgText(), before);
  EXPECT_TRUE(queued().empty());
  // Open for review: the quoted file queued for the program key-in.
  script("dialog 59001\nset rBtn 59402 1\npress pBtn 60000\n");
  mainHooks_checkRibbonLibrary();
  expectScriptDone();
  ASSERT_EQ(queued(), std::vector<uint64_t>{mainCommandNumber(0x03060000)});
  InputQueueEntry e{};
  ASSERT_TRUE(inputHost_peek(0, &e));
  EXPECT_EQ(rt::toUtf8(e.argument), "\"" + userCfg + "\"");
  // Add: the variable rewritten in place with the library appended, the rest of the file kept.
  script("dialog 59001\nset rBtn 59401 1\npress pBtn 60000\n");
  mainHooks_checkRibbonLibrary();
  expectScriptDone();
  const std::string after = userCfgText();
  EXPECT_NE(after.find("MS_GUIDGNLIBLIST = $(_USTN_USER)gui/*.dgnlib;$(QUORVEX_SERVER_DIR)/DgnLibs/Quorvex.dgnlib"),
            std::string::npos)
      << after;
  EXPECT_NE(after.find("# the user's own settings"), std::string::npos);
  EXPECT_NE(after.find("OTHER = 1"), std::string::npos);
  // "Do not show me again.": the check is switched off.
  script("dialog 59001\ntoggle tBtn 59600\npress pBtn 60000\n");
  mainHooks_checkRibbonLibrary();
  expectScriptDone();
  EXPECT_EQ(gSettings.dialog.prompts.disabled.iConnectDGNLIBPrompt, 1);
  mainHooks_checkRibbonLibrary();
  EXPECT_EQ(dlgHost_shownCount(), 0);
}

TEST_F(Ribbon, ALibraryMissingFromTheServerIsReportedWithWhereItBelongs) {
  script("dialog 59001\npress pBtn 60000\n");
  mainHooks_checkRibbonLibrary();
  expectScriptDone();  // the box was shown and answered
  EXPECT_EQ(userCfgText().find("Quorvex.dgnlib"), std::string::npos);
  EXPECT_TRUE(queued().empty());
}

TEST_F(Ribbon, NothingIsAskedWhileAReportRunsOrWhenTheLibraryIsLoaded) {
  libraryOnServer();
  gSettings.dialog.report.bGenerating = 1;
  mainHooks_checkRibbonLibrary();
  gSettings.dialog.report.bGenerating = 0;
  {
    dgnTest::FileBuilder lib(u"Quorvex.dgnlib");
    lib.Model();
    ASSERT_EQ(lib.Write(dir.file("Quorvex.dgnlib")), 0);
  }
  ASSERT_EQ(dgnHost_addDgnLib(dir.win("Quorvex.dgnlib").c_str()), 0);
  mainHooks_checkRibbonLibrary();
  EXPECT_EQ(dialogMgr_pendingStepCount(), 0);
  EXPECT_EQ(dlgHost_unansweredCount(), 0);
}

// An attached border sheet offers to delete the scale saved in the design file; another
// attachment asks nothing.
TEST_F(Hooks, AnAttachedBorderSheetOffersToDeleteTheSavedScale) {
  dgnTest::FileBuilder fb(u"plan.dgn");
  fb.Model();
  fb.Reference(u"border.dgn", nullptr, u"Border");
  fb.Activate();
  inputHost_reset();
  DgnModelRefP ref = mdlRefFile_getByIndex(mdlModelRef_getActive(), 0);
  ASSERT_NE(ref, nullptr);
  ASSERT_EQ(dgnData_storeDrawingScaleInDGN(100.0), 0);
  define(u"_QUORVEX_PROMPT_REF_ATTACHED", u"1");
  define(u"_QUORVEX_BORDERSHEETS", u"A1.dgn");
  mainHooks_refAttached(ref);
  EXPECT_EQ(dlgHost_shownCount(), 0);
  EXPECT_TRUE(queued().empty());
  define(u"_QUORVEX_BORDERSHEETS", u"A1.dgn;BORDER.DGN");
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  mainHooks_refAttached(ref);
  EXPECT_EQ(dlgHost_shownCount(), 1);
  EXPECT_EQ(queued(), (std::vector<uint64_t>{mainCommandNumber(0x03111c02), mainCommandNumber(0x03190300)}));
  EXPECT_DOUBLE_EQ(gSettings.tools.ToolsDrawingScale.ActiveScale, 100.0);
}

// The lock of the drawing scale reads the scale of the design file again; other locks do not.
TEST_F(Hooks, TheDrawingScaleLockReadsTheStoredScaleAgain) {
  drawing();
  auto& ds = gSettings.tools.ToolsDrawingScale;
  ds.ActiveScale = 100.0;
  ASSERT_EQ(dgnData_storeDrawingScaleInDGN(250.0), 0);
  mainHooks_lockChanged(19, true);
  EXPECT_DOUBLE_EQ(ds.ActiveScale, 100.0);
  mainHooks_lockChanged(20, true);
  EXPECT_DOUBLE_EQ(ds.ActiveScale, 250.0);
  EXPECT_EQ(ds.DrawingScaleSource, 0);
}

}  // namespace
