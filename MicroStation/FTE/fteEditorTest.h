// Test support of the editor's dialogs: the plug-in's dialog resources and hooks published, an
// active design with the levels Walls and Other, a user who may edit feature tables, the host's
// log lines collected, and helpers to open the editor over a tree, select rows and read items.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Common/userProfile.h"
#include "MicroStation/Dialog/featureListBox.h"
#include "MicroStation/FTE/fteDialog.h"
#include "MicroStation/FTE/fteFind.h"
#include "MicroStation/FTE/fteHooks.h"
#include "MicroStation/FTE/fteItems.h"
#include "MicroStation/FTE/fteOptions.h"
#include "MicroStation/FTE/ftePickersByLevel.h"
#include "MicroStation/FTE/fteSetSymbology.h"
#include "MicroStation/File/ftmTexts.h"
#include "MicroStation/Features/match/comSymbRules.h"
#include "MicroStation/Features/tree/featureTestTree.h"
#include "host/dgn/mdlLevel.h"
#include "host/dgn/mdlModelRef.h"
#include "host/listmodel/ListModel.h"
#include "host/dgn/mdlSelect.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/dialogmgr/DialogScript.h"
#include "host/testing/DgnFixture.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvColour/qvColourCombo.h"
#include "qvDialog/qvDialogItem.h"
#include "qvDialog/qvDialogTestResources.h"
#include "qvLevel/qvLevel.h"

namespace fteTest {

// Drives the editor dialog under a scripted host, so that a test can open it over a tree written
// as text, act on it and read its items back. SetUp publishes hooks, settings and dialogs first;
// openEditor then puts the tree into the shared settings, and select and the query helpers work on
// that tree and on the dialog kept in db. Settings, dialog manager and host outlive a test, so
// SetUp and TearDown both reset them. The log is a global because the callback that fills it
// captures nothing.
inline std::vector<std::u16string> gLog;

class Editor : public ::testing::Test {
 protected:
  std::unique_ptr<qvtest::DialogResources> resources;
  std::unique_ptr<dgnTest::FileBuilder> fb;
  rt::testing::TempDir dir;
  // Set by openEditor and not cleared by closeAll, so use it only while that dialog is open.
  MSDialogP db = nullptr;

  void SetUp() override {
    dialogMgr_reset();
    dlgHost_reset();
    dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
    gLog.clear();
    dlgHost_setLogCallback([](WCharCP line, void*) { gLog.emplace_back(line); }, nullptr);
    mainSettings_setTableDefaults(&gSettings);
    featureModel_resetSettingsForTests();
    fb = std::make_unique<dgnTest::FileBuilder>(u"editor.dgn");
    fb->Level(u"Walls", 3, 2, 0);
    fb->Level(u"Other", 1, 0, 0);
    fb->Model();
    fb->Activate();
    resources = std::make_unique<qvtest::DialogResources>(QV_PLUGIN_RESOURCES);
    // A failed assertion ends SetUp here and skips the test body, but TearDown still runs and has
    // to cope with a half-built fixture.
    ASSERT_TRUE(resources->ok());
    ASSERT_EQ(mainHooks_publishHooks(), 0);
    ASSERT_EQ(mainSettings_publish(), 0);
    ASSERT_EQ(fteDialog_publish(), 0);
    gSettings.currentUser.ulPrivileges = USERPRIV_EditFeatureTables;
    uint8_t off = 0;
    fteDialog_openedReadOnly(&off);
    fteHooks_unknownItems(true);
  }
  void TearDown() override {
    // Dialogs and tree go first, while the resources and settings they were opened with still
    // exist.
    closeAll();
    featureModel_resetSettingsForTests();
    uint8_t off = 0;
    fteDialog_openedReadOnly(&off);
    dialogMgr_clearScript();
    dialogMgr_reset();
    dlgHost_setLogCallback(nullptr, nullptr);
    dlgHost_reset();
    resources.reset();
    mainSettings_freeHeapTexts(&gSettings);
    gSettings.currentUser.ulPrivileges = 0;
    dgnHost_resetSession();
  }

  // Closes every dialog and frees the tree, also between the cases of a table.
  void closeAll() {
    while (MSDialogP open = dialogMgr_openDialogAt(0)) mdlDialog_closeDialog(open);
    // Freed after the last dialog is closed, because the editor shows rows for these features.
    // Pointers obtained from rec end here too.
    featureTable_destroyList(&featureModel_getSettings()->loadedTree);
  }

  // Loads the tree (featureTestTree's notation) and opens the editor over it.
  void openEditor(const char* tree) {
    // Replaces the tree pointer without freeing the old tree, so call closeAll before opening a
    // second one in the same test.
    featureModel_getSettings()->loadedTree = featureTest::build(tree);
    db = mdlDialog_open(nullptr, FTEDIALOG_ID);
    ASSERT_NE(db, nullptr);
  }
  QVLIB_SYMBOLOGYFEATURE* rec(const char* name) { return featureTest::find(featureModel_getSettings()->loadedTree, name); }
  // Selects the rows of the named features (nothing for an empty list) and refreshes.
  void select(std::vector<const char*> names) {
    RawItemHdr* list = fteDialog_getListBoxP();
    const int rows = mdlListModel_getRowCount(mdlDialog_listBoxGetListModelP(list));
    // Clears the old selection, since the names below are added one by one. The guard keeps an
    // empty list from asking for rows 0 to -1.
    if (rows > 0) mdlDialog_listBoxSelectCells(list, 0, rows - 1, 0, -1, false, false);
    for (const char* name : names)
      ASSERT_EQ(featureListBox_selectRowByFeature(featureModel_getSettings()->loadedTree, rec(name), false, false, true,
                                                  false),
                0)
          << name;
    fteDialog_updateItems(db, true);
  }
  // A missing item also gives false, so a check for a disabled item does not prove that the item
  // exists.
  bool enabled(MSDialogP d, int id) {
    DialogItem* it = fteItem_find(d, id);
    return it && mdlDialog_itemIsEnabled(d, it->itemIndex);
  }
  bool visible(MSDialogP d, int id) {
    DialogItem* it = fteItem_find(d, id);
    return it && mdlDialog_itemIsVisible(d, it->itemIndex);
  }
  std::u16string reason(int id) {
    DialogItem* it = fteItem_find(db, id);
    WCharCP text = it ? dialogMgr_itemBalloonText(it->rawItemP) : nullptr;
    return text ? text : u"";
  }
  // Keyed by search value: entries sharing one overwrite each other and the last read wins. Menus
  // not found and entries without a label add nothing.
  std::map<int, bool> menuEntries() {
    std::map<int, bool> out;
    DialogItem* bar = mdlDialog_itemGetByTypeAndId(db, RTYPE_MenuBar, FTEDIALOG_MENUBAR_ID, 0);
    for (int menuId : {30511, 30520, 30532, 30541, 30547, 30554}) {
      PulldownMenuP menu = mdlDialog_menuBarFindMenu(bar, RTYPE_PulldownMenu, menuId);
      for (int i = 0; menu && i < dialogMgr_pdmEntryCount(menu); ++i) {
        DialogMgrMenuEntry e{};
        if (dialogMgr_pdmEntry(menu, i, &e) && e.label) out[e.searchValue] = e.enabled;
      }
    }
    return out;
  }
  void writePicture(MSDialogP d, const std::string& name) {
    const char* out = std::getenv("QV_PNG_DIR");
    // An unset or empty QV_PNG_DIR sends the picture to the temporary directory; with /out and the
    // name main the path is /out/main.png.
    const std::string path = (out && *out ? std::string(out) : dir.path()) + "/" + name + ".png";
    // Has to stop here on failure, because file_size throws for a file that does not exist.
    ASSERT_EQ(dialogMgr_writePng(d, rt::fromUtf8(path).c_str()), 0) << name;
    EXPECT_GT(std::filesystem::file_size(path), 500u) << name;
  }
};

}  // namespace fteTest
