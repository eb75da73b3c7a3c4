// Test support of the edit-buffer commands: the editor (dialog 1) over a loaded tree "T / Kerb" (a cell)
// with Kerb selected and its options in the edit buffer, a cell option dialog (2) with the
// script text and the data-field label, the plug-in's command table and dialog resources, and
// an active model in metres.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Common/userProfile.h"
#include "MicroStation/Dialog/featureListBox.h"
#include "MicroStation/FTE/fteDialog.h"
#include "MicroStation/FTE/fteRecorder.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/tree/featureTestTree.h"
#include "errorMsg/errorMsg.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/dialogmgr/DialogScript.h"
#include "host/input/Keyins.h"
#include "host/resource/ResourceFile.h"
#include "host/system/ValueDescr.h"
#include "host/testing/DgnFixture.h"
#include "platform/rt_convert.h"

namespace fteTest {

inline constexpr char kEditor[] = R"({"title": "Feature Table Editor", "extent": [0, 0, 200, 120], "items": [
  {"type": "lBox", "id": 36910, "extent": [5, 5, 190, 100], "listAttributes": 4}]})";
inline constexpr char kOptions[] = R"({"title": "Options", "extent": [0, 0, 200, 120], "items": [
  {"type": "mTxt", "id": 40401, "extent": [5, 5, 190, 60]},
  {"type": "labl", "id": 51006, "label": "", "extent": [5, 70, 190, 10]}]})";

class EditBuffer : public ::testing::Test {
 protected:
  void SetUp() override { open(true); }
  void open(bool is3d) {
    dialogMgr_reset();
    dlgHost_reset();
    ERRORMSG_MODE mode{};
    mode.graphicsActive = 1;
    errorMsg_setMode(&mode);
    featureModel_resetSettingsForTests();
    gSettings.currentUser.ulPrivileges = USERPRIV_EditFeatureTables;
    gSettings.dialog.feature.keyin.iKeyinTools = FTERECORDER_Stopped;
    gSettings.dialog.feature.keyin.bGetCoords = 1;
    dgnTest::FileBuilder fb(u"recorder.dgn", is3d);
    fb.Activate();
    ASSERT_EQ(mdlModelRef_setWorkingUnits(mdlModelRef_getActive(), 10, 1000, u"m", u"mm"), DGN_SUCCESS);
    ASSERT_EQ(mdlResource_openFile(&file, rt::fromUtf8(QV_PLUGIN_RESOURCES).c_str(), RSC_READONLY), 0);
    ASSERT_EQ(mdlParse_loadCommandTable(file, "QUORVEX"), 0);
    ASSERT_EQ(mainUtility_publishCommands(), 0);
    Utf8CP error = nullptr;
    ASSERT_EQ(dialogMgr_registerDefinition(FTEDIALOG_ID, kEditor, &error), 0) << error;
    ASSERT_EQ(dialogMgr_registerDefinition(2, kOptions, &error), 0) << error;
    featureModel_getSettings()->loadedTree = featureTest::build("T\n  Kerb:0\n");  // a cell: dialog 2 is its own
    editor = mdlDialog_open(nullptr, FTEDIALOG_ID);
    ASSERT_NE(editor, nullptr);
    QVLIB_SYMBOLOGYFEATURE* kerb = featureTest::find(featureModel_getSettings()->loadedTree, "Kerb");
    ASSERT_EQ(featureListBox_update(featureModel_getSettings()->loadedTree, fteDialog_getListBoxP(), 2, nullptr, nullptr,
                                    nullptr, 0, true, true, true, true),
              0);
    ASSERT_EQ(featureListBox_selectRowByFeature(featureModel_getSettings()->loadedTree, kerb, false, true, true, true), 0);
    // The option dialog is the cell dialog, so the feature is a cell (a refresh closes an option
    // dialog that does not fit the selected feature's type).
    kerb->options.featureType = FEATURE_TYPE_Cell;
    options = mdlDialog_open(nullptr, 2);
    ASSERT_NE(options, nullptr);
    *fteDialog_getSymbologyDialog() = kerb->options;  // the editor edits the selected feature
    fteDialog_getSymbologyDialog()->keyinScript[0] = 0;
  }
  void TearDown() override { close(); }
  void close() {
    keyinHost_run(u"QUORVEX EDIT KEYIN STOP");
    if (file) mdlResource_closeFile(file);
    file = nullptr;
    featureTable_destroyList(&featureModel_getSettings()->loadedTree);
    featureModel_resetSettingsForTests();
    gSettings.currentUser.ulPrivileges = 0;
    errorMsg_setMode(nullptr);
    dialogMgr_reset();
    dlgHost_reset();
    dgnHost_resetSession();
  }
  void script(const char* steps) {
    Utf8CP error = nullptr;
    ASSERT_EQ(dialogMgr_loadScript(steps, &error), 0) << error;
  }
  // The text of message box index (0 the first shown since the fixture opened).
  static std::string box(int index) {
    DlgHostMessageBox b{};
    return dlgHost_getShownBox(index, &b) ? rt::toUtf8(b.text) : std::string("<none>");
  }
  static std::string script() { return fteDialog_getSymbologyDialog()->keyinScript; }
  std::u16string shown() {
    ValueDescr v{};
    mdlDialog_itemGetValue(&v, options, mdlDialog_itemIndexGet(options, RTYPE_MultilineText, 40401, 0));
    std::u16string text = v.value.wideString ? v.value.wideString : u"";
    mdlValueDescr_freeStringValue(&v);
    return text;
  }

  RscFileHandle file = nullptr;
  MSDialogP editor = nullptr;
  MSDialogP options = nullptr;
};

}  // namespace fteTest
