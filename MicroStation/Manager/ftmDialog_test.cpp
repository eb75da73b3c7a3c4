// The manager dialog over a native discipline, driven as a user would: the labels and visibility
// of the normal and the creating state, the detail fields of one and of several selected tables,
// creating a table whose name clashes (the old one makes way as Roads_002), deleting several
// tables (each unloaded by its own name), the prompt toggles, the store lines of a design branded
// elsewhere, the synchronise command refusing one database twice, and the open key-in refusing
// names that are not plain names of the store.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "MicroStation/Common/mainTables.h"
#include "MicroStation/FTE/ftmCommands.h"
#include "MicroStation/File/ftmTexts.h"
#include "MicroStation/Manager/ftmDialog.h"
#include "MicroStation/Manager/ftmTesting.h"
#include "host/dialog/FileDialog.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/dialogmgr/DialogScript.h"
#include "qvData/dgnData.h"
#include "qvDialog/qvDialogTestResources.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace T = ftmText;

extern "C" {
void cmd_0x03120600(WCharCP);
void cmd_0x03120800(WCharCP);
void cmd_0x03121600(WCharCP);
void cmd_0x03121200(WCharCP);
void cmd_0x03121400(WCharCP);
void cmd_0x03120100(WCharCP);
void cmd_0x03120200(WCharCP);
void cmd_0x03121900(WCharCP);
void cmd_0x03121c00(WCharCP);
}

namespace {

std::function<void(MSDialogP)> gSteps;
int gAnswer = 3;

// The manager dialog opened modeless for the steps of the test, then closed with its answer.
int runSteps(int* answer) {
  MSDialogP db = mdlDialog_open(nullptr, FTMDIALOG_Id);
  if (!db) return kError;
  if (gSteps) gSteps(db);
  if (MSDialogP still = ftmDialog_find()) mdlDialog_closeDialog(still);
  *answer = gAnswer;
  return 0;
}

class FtmDialog : public ftmTest::FtmNative {
 protected:
  void SetUp() override {
    FtmNative::SetUp();
    ASSERT_EQ(mainSettings_publish(), 0);
    ASSERT_EQ(mainHooks_publishHooks(), 0);
    boxes = std::make_unique<qvtest::DialogResources>(QV_DIALOG_RESOURCES);
    manager = std::make_unique<qvtest::DialogResources>(QV_FTM_RESOURCES);
    ASSERT_TRUE(boxes->ok() && manager->ok());
    gSettings.currentUser.ulPrivileges = USERPRIV_EditFeatureTables;
    save("Roads");
    save("Kerbs");
    save("Drains");
    ftmDialog_setRunner(runSteps);
    gAnswer = 3;
  }
  void TearDown() override {
    EXPECT_EQ(dialogMgr_pendingStepCount(), 0);
    dialogMgr_clearScript();
    gSteps = nullptr;
    manager.reset();
    boxes.reset();
    FtmNative::TearDown();
  }
  // Runs the manager (manage mode) with the steps.
  void manage(std::function<void(MSDialogP)> steps) {
    gSteps = std::move(steps);
    // The steps decide the outcome, checked by the tests.
    (void)ftm_checkFeatureTable(nullptr, true, false, true, true, false, false, true, false);
  }
  static void run(MSDialogP db, const char* script) {
    Utf8CP error = nullptr;
    ASSERT_EQ(dialogMgr_runScript(db, script, &error), 0) << (error ? error : "") << script;
  }
  static void queue(const char* script) {
    Utf8CP error = nullptr;
    ASSERT_EQ(dialogMgr_loadScript(script, &error), 0) << (error ? error : "");
  }
  static bool visible(MSDialogP db, UInt32 type, int id) {
    DialogItem* item = mdlDialog_itemGetByTypeAndId(db, type, id, 0);
    return item && mdlDialog_itemIsVisible(db, item->itemIndex);
  }
  static bool enabled(MSDialogP db, UInt32 type, int id) {
    DialogItem* item = mdlDialog_itemGetByTypeAndId(db, type, id, 0);
    return item && mdlDialog_itemIsEnabled(db, item->itemIndex);
  }
  static std::u16string label(MSDialogP db, int id) {
    DialogItem* item = mdlDialog_itemGetByTypeAndId(db, RTYPE_PushButton, id, 0);
    WCharCP text = item ? mdlDialog_itemGetLabel(db, item->itemIndex) : nullptr;
    return text ? text : u"";
  }
  static std::vector<std::string> rows() {
    std::vector<std::string> out;
    StringListP list = mdlDialog_listBoxGetStrListP(ftmDialog_getListBox());
    for (int i = 0, n = list ? mdlStringList_size(list) : 0; i < n; ++i) {
      WCharCP text = nullptr;
      mdlStringList_getMember(&text, nullptr, list, i);
      out.push_back(rt::toUtf8(text));
    }
    return out;
  }
  // Writes the dialog's picture for a person to look at (QV_PNG_DIR, else the test folder).
  void picture(MSDialogP db, std::string const& name) {
    const char* out = std::getenv("QV_PNG_DIR");
    const std::string path = (out && *out ? std::string(out) : dir.path()) + "/" + name + ".png";
    ASSERT_EQ(dialogMgr_writePng(db, rt::fromUtf8(path).c_str()), 0);
    EXPECT_GT(std::filesystem::file_size(path), 0u);
  }
  std::unique_ptr<qvtest::DialogResources> boxes, manager;
};

TEST_F(FtmDialog, TheSelectionFillsTheDetailFieldsAndTheCreateStateLocksTheList) {
  bool ran = false;
  manage([&](MSDialogP db) {
    ran = true;
    EXPECT_EQ(rows(), (std::vector<std::string>{"Drains", "Kerbs", "Roads"}));
    EXPECT_EQ(label(db, FTMDIALOG_Create), T::kCreateLabel);
    EXPECT_TRUE(visible(db, RTYPE_PushButton, FTMDIALOG_Create));
    EXPECT_FALSE(visible(db, RTYPE_PushButton, FTMDIALOG_CancelEdit));
    EXPECT_FALSE(enabled(db, RTYPE_PushButton, FTMDIALOG_Open));  // nothing selected

    run(db, "select lBox 36912 0,1,2\n");
    EXPECT_STREQ(gSettings.dialog.ftm.selected.cShortNameA, "Drains,Kerbs,Roads");
    EXPECT_EQ(gSettings.dialog.ftm.selected.iNumFeatures, 6);
    EXPECT_EQ(gSettings.dialog.ftm.iNumSelected, 3);
    EXPECT_FALSE(visible(db, RTYPE_PushButton, FTMDIALOG_Delete));
    EXPECT_TRUE(enabled(db, RTYPE_PushButton, FTMDIALOG_Open));

    run(db, "select lBox 36912 2\n");
    EXPECT_STREQ(gSettings.dialog.ftm.selected.cShortNameA, "Roads");
    EXPECT_STREQ(gSettings.dialog.ftm.selected.cDescrA, "Some table");
    EXPECT_STREQ(gSettings.dialog.ftm.selected.cVersionA, "1.0");
    EXPECT_EQ(gSettings.dialog.ftm.selected.iNumFeatures, 2);
    EXPECT_TRUE(visible(db, RTYPE_PushButton, FTMDIALOG_Delete));
    picture(db, "ftm-normal");

    // Create: the blank form, the list disabled, the create button reads "~OK".
    queue("dialog 59001\nset rBtn 59400 1\npress pBtn 60000\n");
    cmd_0x03120100(nullptr);
    EXPECT_EQ(ftmDialog_getEditState(), FTMEDIT_Creating);
    EXPECT_EQ(label(db, FTMDIALOG_Create), T::kConfirmLabel);
    EXPECT_FALSE(enabled(db, RTYPE_ListBox, FTMDIALOG_List));
    EXPECT_TRUE(visible(db, RTYPE_PushButton, FTMDIALOG_CancelEdit));
    EXPECT_FALSE(visible(db, RTYPE_PushButton, FTMDIALOG_Open));
    EXPECT_STREQ(gSettings.dialog.ftm.selected.cShortNameA, "");
    EXPECT_STREQ(gSettings.dialog.ftm.selected.cVersionA, "0.0");
    picture(db, "ftm-creating");

    // A refused name keeps the form; a clashing name makes the old table move aside.
    std::strcpy(gSettings.dialog.ftm.selected.cShortNameA, "My Roads");
    cmd_0x03120100(nullptr);
    EXPECT_TRUE(shown(u"Feature Table names can not contain a space."));
    EXPECT_EQ(ftmDialog_getEditState(), FTMEDIT_Creating);
    std::strcpy(gSettings.dialog.ftm.selected.cShortNameA, "Roads");
    std::strcpy(gSettings.dialog.ftm.selected.cDescrA, "New roads");
    queue("dialog 59001\nset rBtn 59400 1\npress pBtn 60000\n");
    cmd_0x03120100(nullptr);
    EXPECT_EQ(ftmDialog_getEditState(), FTMEDIT_Normal);
    EXPECT_EQ(rows(), (std::vector<std::string>{"Drains", "Kerbs", "Roads", "Roads_002"}));
  });
  EXPECT_TRUE(ran);
  EXPECT_TRUE(exists("Roads_002"));
  EXPECT_EQ(ftm_getNumTableRows(u"Roads_002"), 2);  // the old table's features moved with it
  EXPECT_EQ(ftm_getNumTableRows(u"Roads"), 0);       // the new table is empty
}

TEST_F(FtmDialog, ModifyingKeepsTheFormAndRenamesTheTable) {
  manage([&](MSDialogP db) {
    run(db, "select lBox 36912 1\n");  // Kerbs
    cmd_0x03120800(nullptr);
    EXPECT_EQ(ftmDialog_getEditState(), FTMEDIT_Modifying);
    EXPECT_STREQ(gSettings.dialog.ftm.selected.cShortNameA, "Kerbs");
    EXPECT_STREQ(gSettings.dialog.ftm.selected.cDescrA, "Some table");
    EXPECT_EQ(label(db, FTMDIALOG_Create), T::kConfirmLabel);
    // An empty name is refused with the modify text; Cancel goes back to normal.
    gSettings.dialog.ftm.selected.cShortNameA[0] = 0;
    cmd_0x03120100(nullptr);
    EXPECT_TRUE(shown(T::kNameNeededModify));
    cmd_0x03120600(nullptr);
    EXPECT_EQ(ftmDialog_getEditState(), FTMEDIT_Normal);

    run(db, "select lBox 36912 1\n");
    cmd_0x03120800(nullptr);
    std::strcpy(gSettings.dialog.ftm.selected.cShortNameA, "Edges");
    std::strcpy(gSettings.dialog.ftm.selected.cDescrA, "Road edges");
    cmd_0x03120100(nullptr);
    EXPECT_EQ(ftmDialog_getEditState(), FTMEDIT_Normal);
    EXPECT_EQ(rows(), (std::vector<std::string>{"Drains", "Edges", "Roads"}));
  });
  EXPECT_FALSE(exists("Kerbs"));
  EXPECT_EQ(ftm_getNumTableRows(u"Edges"), 2);
}

TEST_F(FtmDialog, DeletingSeveralTablesUnloadsEachOfThem) {
  // Open all three first.
  manage([&](MSDialogP db) { run(db, "select lBox 36912 0,1,2\n"); });
  ASSERT_EQ(openedNames().size(), 3u);
  manage([&](MSDialogP db) {
    run(db, "select lBox 36912 1,2\n");
    dlgHost_pushAnswer(3);
    queue("dialog 59001\npress pBtn 60000\n");  // are you sure
    cmd_0x03120200(nullptr);
    EXPECT_TRUE(shown(u"Delete 2 feature tables: Kerbs,Roads"));
    EXPECT_TRUE(shown(u"2 feature tables deleted."));
    EXPECT_EQ(rows(), std::vector<std::string>{"Drains"});
    // Neither deleted table is still loaded.
    FEATURE_MODEL_SETTINGS* m = featureModel_getSettings();
    EXPECT_FALSE(featureTable_findByTableName(m->loadedTree, u"Kerbs", false));
    EXPECT_FALSE(featureTable_findByTableName(m->loadedTree, u"Roads", false));
    EXPECT_FALSE(ftm_findTableByName(m->loadedTables, u"Kerbs"));
  });
  EXPECT_FALSE(exists("Kerbs"));
  EXPECT_FALSE(exists("Roads"));
  EXPECT_TRUE(exists("Drains"));
}

TEST_F(FtmDialog, TogglesStoreLinesAndTheSynchroniseGuard) {
  std::strcpy(gSettings.dialog.ftm.sync.cSourceDatabaseA, "Survey");
  std::strcpy(gSettings.dialog.ftm.sync.cDestDatabaseA, "survey");
  ASSERT_EQ(dgnData_storeDisciplineInDGN(u"Std", u"Other", u"", u"Roads", u"1.0", u"x", u"0"), 0);
  manage([&](MSDialogP) {
    EXPECT_STREQ(gSettings.dialog.ftm.cDatabaseStringA, "Active discipline: 'Civil'");
    EXPECT_STREQ(gSettings.dialog.ftm.cBrandedTablesStringA, "Branded with Other: Roads");
    const int before = gSettings.tools.Prompts.Disabled.ConfirmFeatureTables;
    cmd_0x03121c00(nullptr);
    EXPECT_NE(gSettings.tools.Prompts.Disabled.ConfirmFeatureTables, before);
    cmd_0x03121c00(nullptr);
    EXPECT_EQ(gSettings.tools.Prompts.Disabled.ConfirmFeatureTables, before);

    queue("dialog 93\nok\n");
    cmd_0x03121900(nullptr);
    EXPECT_TRUE(shown(T::kSyncSame));
  });
}

TEST_F(FtmDialog, ImportedDictionariesTakeTheNextFreeNameAndExportsWriteEveryTable) {
  WChar name[FTM_NAME_CHARS] = {0};
  ASSERT_EQ(ftm_getImportTableName(name, u"Signs"), 0);
  EXPECT_EQ(std::u16string(name), u"Signs");  // free
  ASSERT_EQ(ftm_getImportTableName(name, u"Roads"), 0);
  EXPECT_EQ(std::u16string(name), u"Roads1");  // only Roads exists
  save("Roads1");
  ASSERT_EQ(ftm_getImportTableName(name, u"Roads"), 0);
  EXPECT_EQ(std::u16string(name), u"Roads2");
  save("Roads_3");
  ASSERT_EQ(ftm_getImportTableName(name, u"Roads"), 0);
  EXPECT_EQ(std::u16string(name), u"Roads_4");  // one past the highest Roads_<n>

  // Export all tables as dictionary files into a folder, then import one back under a new name.
  const std::u16string out = dir.win("Out");
  manage([&](MSDialogP) {
    cmd_0x03121400(out.c_str());
    for (const char* t : {"Drains", "Kerbs", "Roads", "Roads1", "Roads_3"})
      EXPECT_TRUE(std::filesystem::exists(dir / (std::string("Out/") + t + ".DICT"))) << t;
    dlgHost_pushFileAnswer(dir.win("Out/Kerbs.DICT").c_str());
    cmd_0x03121200(nullptr);
    EXPECT_TRUE(shown(u"Successfully imported 1 Dictionary Files."));
  });
  EXPECT_TRUE(exists("Kerbs1"));
  EXPECT_EQ(ftm_getNumTableRows(u"Kerbs1"), 2);
}

TEST_F(FtmDialog, EveryTableToItsOwnPageAsksTheExportOptionsAndTheMergeQuestionOnce) {
  mdlSystem_defineCfgVar(u"_QUORVEX_HTMLEXPORT_EXEFILE", rt::fromUtf8(DICTASHEET_PROGRAM).c_str(),
                         ConfigurationVariableLevel::User);
  const std::u16string pages = dir.win("Pages");
  std::filesystem::create_directories(dir / "Pages");
  qvtest::DialogResources options(QV_PLUGIN_RESOURCES);  // the export options, dialog 114
  ASSERT_TRUE(options.ok());
  manage([&](MSDialogP) {
    // Cancel in the export options ends the command before the folder and the question.
    queue("dialog 114\ncancel\n");
    cmd_0x03121600(nullptr);
    EXPECT_FALSE(std::filesystem::exists(dir / "Pages/Roads.html"));
    dlgHost_pushFileAnswer(pages.c_str());
    queue("dialog 114\nok\ndialog 59001\nset rBtn 59401 1\ntoggle tBtn 59600\npress pBtn 60000\n");  // merge, do not ask again
    cmd_0x03121600(nullptr);
    EXPECT_EQ(gSettings.dialog.exportDialog.iHTMLMergeCSS, 2);
    EXPECT_EQ(gSettings.tools.Prompts.Disabled.HTMLMergeCSS, 1);
    for (const char* t : {"Drains", "Kerbs", "Roads"})
      EXPECT_TRUE(std::filesystem::exists(dir / (std::string("Pages/") + t + ".html"))) << t;
    // The stored answer serves the next export without the question.
    dlgHost_pushFileAnswer(pages.c_str());
    queue("dialog 114\nok\n");
    cmd_0x03121600(nullptr);
  });
  mdlSystem_deleteCfgVar(u"_QUORVEX_HTMLEXPORT_EXEFILE");
  gSettings.tools.Prompts.Disabled.HTMLMergeCSS = 0;
  gSettings.dialog.exportDialog.iHTMLMergeCSS = 0;
}

TEST_F(FtmDialog, AWriteBackAsksTheVersionAndWarnsAboutAnUnraisedOne) {
  gSettings.dialog.ftm.iAutoIncrementRevision = 1;
  cmd_quorvex_ftm_open(u"Roads");
  FEATURE_MODEL_SETTINGS* m = featureModel_getSettings();
  FeatureTableEntry* roads = ftm_findTableByName(m->loadedTables, u"Roads");
  ASSERT_TRUE(roads);
  auto stored = [&] {
    FeatureTableEntry e{};
    fileDict_getSingleTableInfoA(&e, u"Roads", u"Civil", nullptr);
    return std::string(e.versionText);
  };
  auto writeBack = [&](const char* script, std::initializer_list<int> answers) {
    for (int a : answers) dlgHost_pushAnswer(a);
    queue(script);
    roads->modifiedMark = 1;
    return ftm_exportAllTables(m->loadedTables, m->loadedTree, true, true);
  };
  std::strcpy(roads->versionText, "2.3");
  // The question is asked only while the dictionary folder variable reads as true: the versioning
  // switch alone, or a value beginning with "0", writes the proposal without it.
  mdlSystem_defineCfgVar(u"_QUORVEX_USEDICTVERSIONING", u"1", ConfigurationVariableLevel::User);
  for (WCharCP dictDir : {static_cast<WCharCP>(nullptr), u"0"}) {
    if (dictDir) mdlSystem_defineCfgVar(u"_QUORVEX_DICT_DIR", dictDir, ConfigurationVariableLevel::User);
    std::strcpy(roads->versionText, "2.2");
    ASSERT_EQ(writeBack("", {}), 0);
    EXPECT_STREQ(roads->versionText, "2.3");
    EXPECT_EQ(stored(), "2.3");
  }
  mdlSystem_deleteCfgVar(u"_QUORVEX_USEDICTVERSIONING");
  mdlSystem_defineCfgVar(u"_QUORVEX_DICT_DIR", u"/srv/dict", ConfigurationVariableLevel::User);
  // The proposal 2.4 accepted.
  ASSERT_EQ(writeBack("dialog 60\nok\n", {}), 0);
  EXPECT_STREQ(roads->versionText, "2.4");
  EXPECT_EQ(stored(), "2.4");
  // The same version again: the warning; No shows the dialog again with 2.5; Cancel leaves the
  // table unwritten, its version text the proposal.
  writeBack("dialog 60\nset dTxt 36264 4\nok\ndialog 60\ncancel\n", {7});
  EXPECT_TRUE(shown(T::kVersionSame));
  EXPECT_STREQ(roads->versionText, "2.5");
  EXPECT_EQ(stored(), "2.4");
  // A smaller version: the warning; Yes writes it.
  ASSERT_EQ(writeBack("dialog 60\nset dTxt 36263 1\nset dTxt 36264 9\nok\n", {6}), 0);
  EXPECT_TRUE(shown(T::kVersionSmaller));
  EXPECT_EQ(stored(), "1.9");
  mdlSystem_deleteCfgVar(u"_QUORVEX_DICT_DIR");
  gSettings.dialog.ftm.iAutoIncrementRevision = 0;
}

TEST_F(FtmDialog, TheOpenKeyinTakesOnlyPlainNamesOfTheStore) {
  for (const char16_t* names : {u"Roads;DROP TABLE x", u"Nothing", u"Roads,../Kerbs"}) {
    dlgHost_reset();
    cmd_quorvex_ftm_open(names);
    EXPECT_TRUE(shown(u"cannot be opened")) << rt::toUtf8(names);
    EXPECT_TRUE(openedNames().empty());
  }
  cmd_quorvex_ftm_open(u"Roads, Kerbs");
  EXPECT_EQ(openedNames().size(), 2u);
  EXPECT_STREQ(gSettings.dialog.feature.cLastShortNameListA, "Roads, Kerbs");

  // Without names the manager chooses; cancelling it keeps the opened-tables text.
  gAnswer = 4;
  gSteps = [](MSDialogP) {};
  cmd_quorvex_ftm_open(u"");
  EXPECT_STREQ(gSettings.dialog.feature.cLastShortNameListA, "Roads, Kerbs");
}

}  // namespace
