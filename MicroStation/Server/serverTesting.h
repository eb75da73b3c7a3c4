// serverTesting: the fixture of the area's dialog-driven tests: the toolkit's message boxes loaded,
// an administrator logged in, the standards "Roads" (active) and "Rail" in the test's standards
// folder, and every box answered by the test's script; the process state is restored afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/usersProfile.h"
#include "MicroStation/Server/standardsSetup.h"
#include "MicroStation/Users/usersLogin.h"
#include "errorMsg/errorMsg.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/dialogmgr/DialogScript.h"
#include "host/input/InputQueue.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "qvDialog/qvDialogTestResources.h"

namespace qvtest {

namespace fs = std::filesystem;

class ServerDialogFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = gSettings;
    dlgHost_reset();
    dialogMgr_reset();
    inputHost_reset();
    mdlSystem_resetCfgVars();
    ERRORMSG_MODE mode{};
    mode.graphicsActive = 1;
    errorMsg_setMode(&mode);
    resources = std::make_unique<qvtest::DialogResources>(QV_DIALOG_RESOURCES);
    ASSERT_TRUE(resources->ok());
    for (const char* s : {"Roads", "Rail"}) fs::create_directories(fs::path(dir / "Standards") / s);
    std::ofstream(dir / "Standards/Rail/one.dict") << "x";
    mdlSystem_defineCfgVar(u"QUORVEX_STANDARDS_DIR", dir.win("Standards").c_str(), ConfigurationVariableLevel::User);
    gSettings.login = {};
    std::strcpy(gSettings.login.cStandardA, "Roads");
    gSettings.currentUser = UserProfile{};
    gSettings.currentUser.ulPrivileges = USERPRIV_Administrator;
    login_setLoggedInForTests(false, true);
  }
  void TearDown() override {
    EXPECT_EQ(dlgHost_unansweredCount(), 0);
    EXPECT_EQ(dialogMgr_pendingStepCount(), 0);
    dialogMgr_clearScript();
    qvDialogMsgBox_closeAll();
    resources.reset();
    dialogMgr_reset();
    login_resetForTests();
    inputHost_reset();
    mdlSystem_resetCfgVars();
    errorMsg_resetForTests();
    dlgHost_reset();
    // The File DSN lists a set-up read again belong to the settings: freed before the restore.
    for (auto [now, before] : {std::pair{gSettings.config.cFiledsnDirP, saved.config.cFiledsnDirP},
                               std::pair{gSettings.config.cReportFiledsnDirP, saved.config.cReportFiledsnDirP}})
      if (now != before) std::free(now);
    gSettings = saved;
  }
  static void script(const std::string& text) {
    Utf8CP error = nullptr;
    ASSERT_EQ(dialogMgr_loadScript(text.c_str(), &error), 0) << (error ? error : "");
  }
  static std::string typed(const char* name, bool ok = true) {
    return "dialog " + std::to_string(QVDIALOG_MSGBOX_TextOKCancel) + "\ntype dTxt " +
           std::to_string(QVDIALOG_MSGBOX_ItemEntry) + " \"" + name + "\"\npress pBtn " +
           std::to_string(ok ? QVDIALOG_MSGBOX_ItemOK : QVDIALOG_MSGBOX_ItemCancel) + "\n";
  }
  // Opens the CAD Standards list box and selects the row of a standard.
  static RawItemHdr* openListSelecting(const char* name) {
    cmd_quorvex_standard_edit(u"");
    MSDialogP db = mdlDialog_find(QVDIALOG_MSGBOX_ListModify, nullptr);
    EXPECT_NE(db, nullptr);
    if (!db) return nullptr;
    DialogItem* list = mdlDialog_itemGetByTypeAndId(db, RTYPE_ListBox, QVDIALOG_MSGBOX_ItemList, 0);
    ListModelP model = mdlDialog_listBoxGetListModelP(list->rawItemP);
    for (int r = 0; r < mdlListModel_getRowCount(model); ++r) {
      WCharCP text = nullptr;
      mdlListCell_getStringValue(mdlListModel_getCellAtIndexes(model, r, 0), &text);
      if (text && std::u16string(text) == rt::fromUtf8(name)) {
        Utf8CP error = nullptr;
        EXPECT_EQ(dialogMgr_runScript(db, ("select lBox 59800 " + std::to_string(r) + "\n").c_str(), &error), 0);
      }
    }
    return list->rawItemP;
  }
  static std::vector<uint64_t> queued() {
    std::vector<uint64_t> out;
    InputQueueEntry e{};
    for (int i = 0; inputHost_getSent(i, &e); ++i) out.push_back(e.commandNumber);
    return out;
  }
  static std::u16string lastBox() {
    DlgHostMessageBox box{};
    dlgHost_getShownBox(dlgHost_shownCount() - 1, &box);
    return box.text ? box.text : u"";
  }
  DICTIONARY_SETTINGS saved;
  std::unique_ptr<qvtest::DialogResources> resources;
  rt::testing::TempDir dir;
};

// The radio box's choice n, confirmed.
// The bytes of a file ("" when it cannot be read).
inline std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string radio(int choice) {
  return "dialog " + std::to_string(QVDIALOG_MSGBOX_RadioOKCancel) + "\nset rBtn " +
         std::to_string(QVDIALOG_MSGBOX_ItemRadio1 + choice) + " 1\npress pBtn " + std::to_string(QVDIALOG_MSGBOX_ItemOK) +
         "\n";
}
// The answer to the next file request or file-list editor.
inline std::string fileAnswer(const std::u16string& path) {
  std::string out;
  for (char c : rt::toUtf8(path)) out += c == '\\' ? std::string("\\\\") : std::string(1, c);
  return "file \"" + out + "\"\n";
}

}  // namespace qvtest
