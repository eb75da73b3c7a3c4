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
#include "MicroStation/Common/userProfile.h"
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
#ifdef QV_DISCIPLINE_RESOURCES
    disciplineDialogs = std::make_unique<qvtest::DialogResources>(QV_DISCIPLINE_RESOURCES);
    ASSERT_TRUE(disciplineDialogs->ok());
#endif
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
    disciplineDialogs.reset();
    resources.reset();
    dialogMgr_reset();
    usersLogin_resetForTests();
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
  // The new-discipline dialog (98) answered: the name typed, then OK (or Cancel); more steps
  // (storage, fields) go between.
  static std::string newDiscipline(const char* name, bool ok = true, const std::string& more = "") {
    return "dialog 98\ntype dTxt 36803 \"" + std::string(name) + "\"\n" + more + "press pBtn " + (ok ? "-3" : "-4") + "\n";
  }
  DICTIONARY_SETTINGS saved;
  std::unique_ptr<qvtest::DialogResources> resources;
  std::unique_ptr<qvtest::DialogResources> disciplineDialogs;
  rt::testing::TempDir dir;
};

// The bytes of a file ("" when it cannot be read).
inline std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Registers the Access driver's name for the SQLite driver in a private copy of the ODBC
// driver list ($ODBCSYSINI/odbcinst.ini, else the SQLite3 entry alone), so that an "Access"
// database is an SQLite file. The driver manager reads its files once a process: call it before
// any database use, once (a static initialiser of the test file). True when registered.
inline bool useAccessStandIn() {
  static rt::testing::TempDir folder;
  std::string list;
  if (const char* sys = std::getenv("ODBCSYSINI")) list = readFile(fs::path(sys) / "odbcinst.ini");
  std::string driver;
  const size_t section = list.find("[SQLite3]");
  if (section != std::string::npos) {
    const size_t line = list.find("Driver=", section);
    if (line != std::string::npos) driver = list.substr(line + 7, list.find('\n', line) - line - 7);
  }
  for (const char* candidate : {"/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so",
                                "/usr/lib/aarch64-linux-gnu/odbc/libsqlite3odbc.so", "/usr/lib/odbc/libsqlite3odbc.so"})
    if (driver.empty() && fs::exists(candidate)) driver = candidate;
  if (driver.empty()) return false;
  if (section == std::string::npos) list += "[SQLite3]\nDriver=" + driver + "\n";
  list += "\n[Microsoft Access Driver (*.mdb, *.accdb)]\nDescription=SQLite stand-in\nDriver=" + driver + "\n";
  std::ofstream(folder.file("odbcinst.ini"), std::ios::binary) << list;
  if (!std::getenv("ODBCINI")) {
    std::ofstream(folder.file("odbc.ini")) << "";
    setenv("ODBCINI", folder.file("odbc.ini").c_str(), 1);
  }
  setenv("ODBCSYSINI", folder.path().c_str(), 1);
  return true;
}

// The radio box's choice n, confirmed.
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
