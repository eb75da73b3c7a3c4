// The version combo boxes of the configuration dialog: the folders beside the bin folders, the
// warning for a server without binaries, the changed mark, the auto-start toggle's enabled state
// by the level of _USTN_FIRSTDGNFILE, and the two buttons that close the dialog.
#include "MicroStation/Main/configVersion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Users/usersTesting.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogScript.h"
#include "host/stringlist/StringList.h"
#include "platform/rt_convert.h"

using namespace usersTesting;

namespace {

// Opens a small scripted copy of the configuration dialog and checks what the hook does to its
// items. The fixture resets the host session, publishes the hooks and registers the dialog under
// this id; each test then defines configuration variables and opens the dialog, since the hook
// reads them while the items are created and initialised. Variables defined after the opening
// would have no effect on the lists or the toggle. The open dialog is kept in db, which the item
// helpers read and TearDown closes.
constexpr int kDialog = 47;

class ConfigVersion : public Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    dgnHost_resetSession();
    // The changed mark is a global of the hook's file and would otherwise carry over from an
    // earlier test.
    configVersion_setChanged(false);
    // Hook 41078 named in the definition below has to be published before a dialog using it opens.
    ASSERT_EQ(mainHooks_publishHooks(), 0);
    Utf8CP error = nullptr;
    // Cancel is the one button without a hook here, so the tests can show that the hook attaches
    // itself to it.
    ASSERT_EQ(dialogMgr_registerDefinition(kDialog, R"({"title": "Configuration", "extent": [0, 0, 300, 200], "items": [
      {"type": "cmbo", "id": 38057, "extent": [5, 5, 100, 12], "hook": 41078},
      {"type": "cmbo", "id": 38058, "extent": [5, 20, 100, 12], "hook": 41078},
      {"type": "tBtn", "id": 35586, "label": "A", "extent": [5, 35, 100, 12], "hook": 41078},
      {"type": "tBtn", "id": 35588, "label": "Auto-start", "extent": [5, 50, 100, 12], "hook": 41078},
      {"type": "tBtn", "id": 35589, "label": "Run locally", "extent": [110, 50, 100, 12], "hook": 41078},
      {"type": "pBtn", "id": 34453, "label": "OK", "extent": [5, 65, 40, 12], "hook": 41078},
      {"type": "pBtn", "id": -4, "label": "Cancel", "extent": [50, 65, 40, 12]},
      {"type": "mTxt", "id": 40425, "extent": [5, 80, 200, 40]}]})",
                                           &error),
              0)
        << error;
  }
  void TearDown() override {
    // A test that closes the dialog itself and opens no other must set db to null, or it would be
    // closed twice.
    if (db) mdlDialog_closeDialog(db);
    dialogMgr_reset();
    dgnHost_resetSession();
    Fixture::TearDown();
  }
  static void define(WCharCP name, std::string const& value,
                     ConfigurationVariableLevel level = ConfigurationVariableLevel::User) {
    mdlSystem_defineCfgVar(name, rt::fromUtf8(value).c_str(), level);
  }
  // Looks in the dialog held in db, so it needs an open one; null when the item is missing.
  RawItemHdr* item(UInt32 type, int id) {
    DialogItem* di = mdlDialog_itemGetByTypeAndId(db, type, id, 0);
    return di ? di->rawItemP : nullptr;
  }
  int index(UInt32 type, int id) {
    DialogItem* di = mdlDialog_itemGetByTypeAndId(db, type, id, 0);
    return di ? di->itemIndex : -1;
  }
  MSDialogP db = nullptr;
};

TEST_F(ConfigVersion, TheCombosListTheFoldersBesideTheBinFoldersAndAServerWithoutThemIsWarnedAbout) {
  // Two server folders and one client folder give the two combos different counts, so a mix-up of
  // the variables would show.
  for (char const* f : {"server/Bin/8.01.79", "server/Bin/8.01.80", "client/Bin/8.01.80"})
    std::filesystem::create_directories(dir.file(f));
  // The server path ends with a separator and the client path does not; both must lead to the
  // parent "Bin".
  define(u"QUORVEX_SERVER_BIN_PATH", dir.file("server/Bin/8.01.80/"));
  define(u"QUORVEX_CLIENT_BIN_PATH", dir.file("client/Bin/8.01.80"));
  db = mdlDialog_open(nullptr, kDialog);
  ASSERT_NE(db, nullptr);
  StringListP server = mdlDialog_comboBoxGetStrListP(item(RTYPE_ComboBox, 38057));
  StringListP client = mdlDialog_comboBoxGetStrListP(item(RTYPE_ComboBox, 38058));
  ASSERT_NE(server, nullptr);
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(mdlStringList_size(server), 2);
  EXPECT_EQ(mdlStringList_size(client), 1);
  // Folders were found, so no warning may have appeared; this also makes the count of 1 below
  // belong to the second opening alone.
  EXPECT_EQ(dlgHost_shownCount(), 0);
  mdlDialog_closeDialog(db);

  // No server folder with binaries: a warning and an empty list of six columns.
  define(u"QUORVEX_SERVER_BIN_PATH", dir.file("missing/Bin/"));
  db = mdlDialog_open(nullptr, kDialog);
  ASSERT_NE(db, nullptr);
  ASSERT_EQ(dlgHost_shownCount(), 1);
  DlgHostMessageBox box{};
  ASSERT_TRUE(dlgHost_getShownBox(0, &box));
  // The message quotes the path as defined, with its trailing separator, not the trimmed form used
  // for the search.
  EXPECT_EQ(rt::toUtf8(box.text),
            "WARNING: Could not find any binary files in the server directory:\n\n'" + dir.file("missing/Bin/") + "'");
  // Even without folders the combo must hold a list, not null.
  StringListP empty = mdlDialog_comboBoxGetStrListP(item(RTYPE_ComboBox, 38057));
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(mdlStringList_size(empty), 0);
}

TEST_F(ConfigVersion, TheAutoStartToggleIsEnabledOnlyWhereTheApplicationSetsTheVariable) {
  // Each row changes one condition against the "application level" row: undefined, a lower level,
  // a higher level, or locked.
  struct Case {
    char const* name;
    bool defined;
    ConfigurationVariableLevel level;
    bool locked;
    bool enabled;
  } const cases[] = {
      {"undefined", false, ConfigurationVariableLevel::Application, false, false},
      {"application level", true, ConfigurationVariableLevel::Application, false, true},
      {"system level", true, ConfigurationVariableLevel::System, false, true},
      {"workspace level", true, ConfigurationVariableLevel::WorkSpace, false, false},
      {"locked", true, ConfigurationVariableLevel::Application, true, false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the level and lock of the row before. The bin path variables are undefined too, so no
    // server warning is raised.
    mdlSystem_resetCfgVars();
    if (c.defined) define(u"_USTN_FIRSTDGNFILE", "QUORVEX", c.level);
    if (c.locked) mdlSystem_lockCfgVar(u"_USTN_FIRSTDGNFILE");
    db = mdlDialog_open(nullptr, kDialog);
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(mdlDialog_itemIsEnabled(db, index(RTYPE_ToggleButton, 35588)) != 0, c.enabled);
    // The hook takes over the dialog's Cancel button.
    EXPECT_EQ(dialogMgr_rItemHookId(item(RTYPE_PushButton, -4)), CONFIGVERSION_Hook);
    mdlDialog_closeDialog(db);
    // Keeps TearDown from closing it again if a later row fails its assertion.
    db = nullptr;
    dlgHost_reset();
  }
}

TEST_F(ConfigVersion, AChangedItemMarksTheConfigurationAndTheButtonsCloseWithTheirAction) {
  db = mdlDialog_open(nullptr, kDialog);
  ASSERT_NE(db, nullptr);
  EXPECT_FALSE(configVersion_isChanged());
  Utf8CP error = nullptr;
  // Item 35589 is the last of the range that counts as configuration, so this also checks the
  // upper bound.
  ASSERT_EQ(dialogMgr_runScript(db, "toggle tBtn 35589\n", &error), 0) << (error ? error : "");
  EXPECT_TRUE(configVersion_isChanged());
  mdlDialog_closeDialog(db);
  db = nullptr;
  for (int button : {CONFIGVERSION_CancelButton, CONFIGVERSION_OkButton}) {
    // The script is prepared first because the modal call below returns only once a button has
    // closed the dialog. The 47 in it must match kDialog.
    script("dialog 47\npress pBtn " + std::to_string(button) + "\n");
    int last = 0;
    ASSERT_EQ(mdlDialog_openModal(&last, nullptr, kDialog), 0);
    // Cancel gives its action only because initialising the auto-start toggle put the hook on that
    // button.
    EXPECT_EQ(last, button == CONFIGVERSION_OkButton ? ACTIONBUTTON_OK : ACTIONBUTTON_CANCEL);
    expectScriptDone();
  }
}

}  // namespace
