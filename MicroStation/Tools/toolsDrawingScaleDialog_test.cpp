// The drawing-scale panel (dialog 39 of the plug-in's resources): what its refresh enables and
// shows for the sources, stored records and multi-scales, its sizes, its buttons' key-ins, and
// its picture for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Tools/toolsDrawingScale.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/dialogmgr/DialogScript.h"
#include "host/input/InputQueue.h"
#include "host/testing/DgnFixture.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvDialog/qvDialogTestResources.h"

namespace {

auto& ds() { return gSettings.tools.ToolsDrawingScale; }

// The items whose enabled state the rows below compare. An id left out here goes unchecked: the
// expand button, for one, is tested through its visibility instead.
constexpr int kButtons[] = {TOOLSDRAWINGSCALE_SaveScaleId,   TOOLSDRAWINGSCALE_DeleteScaleId,
                            TOOLSDRAWINGSCALE_SaveMultiId,   TOOLSDRAWINGSCALE_DeleteMultiId,
                            TOOLSDRAWINGSCALE_FromDgnId,     TOOLSDRAWINGSCALE_FromAnnSId,
                            TOOLSDRAWINGSCALE_FromRefId,     TOOLSDRAWINGSCALE_MultiFromDgnId,
                            TOOLSDRAWINGSCALE_MultiFromRefId, TOOLSDRAWINGSCALE_ShrinkId,
                            TOOLSDRAWINGSCALE_MultiTextId};

// Gives each test a reset dialog manager, dialog host and input queue, default settings and an
// active model, because the panel's state lives in global settings that would otherwise leak from
// test to test.
struct Panel : ::testing::Test {
  std::unique_ptr<qvtest::DialogResources> resources;
  std::unique_ptr<dgnTest::FileBuilder> fb;
  rt::testing::TempDir dir;
  // TearDown closes this dialog when it is set. A test that closes it in another way, such as by
  // closing its host, must set it back to null first.
  MSDialogP db = nullptr;
  void SetUp() override {
    dialogMgr_reset();
    dlgHost_reset();
    dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
    inputHost_reset();
    mainSettings_setTableDefaults(&gSettings);
    fb = std::make_unique<dgnTest::FileBuilder>(u"panel.dgn");
    fb->Model();
    fb->Activate();
    resources = std::make_unique<qvtest::DialogResources>(QV_PLUGIN_RESOURCES);
    // A fatal failure here skips the test body, but TearDown still runs, so it has to cope with db
    // being null.
    ASSERT_TRUE(resources->ok());
    ASSERT_EQ(mainHooks_publishHooks(), 0);
    ASSERT_EQ(mainSettings_publish(), 0);
    // The common starting point: no stored scale and 50 active, so a refresh from the design
    // source leaves 50 in place.
    ds().ScaleFromDgn = 0;
    ds().ActiveScale = 50;
  }
  void TearDown() override {
    // Closed before the resets below, while the resources and settings are still there: the
    // combo's destroy message leads to the closing prompt's checks, which read the settings.
    if (db) mdlDialog_closeDialog(db);
    dialogMgr_reset();
    dlgHost_reset();
    inputHost_reset();
    resources.reset();
    mainSettings_freeHeapTexts(&gSettings);
    dgnHost_resetSession();
  }
  DialogItem* item(int id) {
    for (UInt32 type : {RTYPE_PushButton, RTYPE_ToggleButton, RTYPE_RadioButton, RTYPE_ComboBox, RTYPE_Text,
                        RTYPE_GroupBox})
      if (DialogItem* it = mdlDialog_itemGetByTypeAndId(db, type, id, 0)) return it;
    return nullptr;
  }
  // An item that is missing from the panel counts as not enabled, so it turns up as a difference
  // from the expected set.
  std::set<int> enabled() {
    std::set<int> out;
    for (int id : kButtons)
      if (DialogItem* it = item(id); it && mdlDialog_itemIsEnabled(db, it->itemIndex)) out.insert(id);
    return out;
  }
  // For ids the panel does have: the result of item() is used without a test for null.
  bool visible(int id) { return mdlDialog_itemIsVisible(db, item(id)->itemIndex) != 0; }
  // The window reports pixels; converting back to dialog units lets the result be compared with
  // the height constants of the resources.
  int heightInUnits() {
    int w = 0, h = 0;
    mdlWindow_extentGet(&w, &h, db);
    return mdlDialog_toDCoord(db, h);
  }
  // Uses a panel that is already open before opening one, then checks that the lookup finds that
  // same dialog. A failed assertion leaves just this helper; the calling test goes on.
  void open() {
    db = toolsDrawingScale_getDialog();
    if (!db) db = mdlDialog_open(nullptr, TOOLSDRAWINGSCALE_DialogId);
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(toolsDrawingScale_getDialog(), db);
  }
};

TEST_F(Panel, TheRefreshFollowsSourceStoredRecordsAndMultiScales) {
  open();
  struct Row {
    const char* what;
    // A plain function pointer, so the lambdas cannot capture and must work through the global
    // settings.
    void (*setUp)();
    std::set<int> enabled;
    bool expanded;
  } rows[] = {
      {"nothing stored", [] {},
       {TOOLSDRAWINGSCALE_SaveScaleId, TOOLSDRAWINGSCALE_FromDgnId, TOOLSDRAWINGSCALE_ShrinkId}, false},
      {"a stored scale", [] { ds().ScaleFromDgn = 100; },
       {TOOLSDRAWINGSCALE_DeleteScaleId, TOOLSDRAWINGSCALE_FromDgnId, TOOLSDRAWINGSCALE_ShrinkId}, false},
      {"drawing-scale handling off", [] { ds().UseScale = 0; }, {TOOLSDRAWINGSCALE_ShrinkId}, false},
      {"multi-scales typed, nothing stored",
       [] {
         // Flag and text are both in place before the refresh, so multiOnEntry is true and the
         // panel opens out at once; the shrink button is therefore missing from the expected set.
         ds().MultiScale = 1;
         std::strcpy(ds().MultiScales, "50, 100");
       },
       {TOOLSDRAWINGSCALE_SaveScaleId, TOOLSDRAWINGSCALE_FromDgnId, TOOLSDRAWINGSCALE_SaveMultiId,
        TOOLSDRAWINGSCALE_MultiFromDgnId, TOOLSDRAWINGSCALE_MultiTextId},
       true},
      // The stored text comes in with this refresh: the panel opens out from the next one.
      {"multi-scales stored",
       [] {
         ds().MultiScale = 1;
         // MultiScales itself stays empty on entry. Step 4 copies the text in, which disables the
         // shrink button although the panel is still shrunk.
         std::strcpy(ds().MultiScalesFromDgn, "50, 100");
       },
       {TOOLSDRAWINGSCALE_SaveScaleId, TOOLSDRAWINGSCALE_FromDgnId, TOOLSDRAWINGSCALE_DeleteMultiId,
        TOOLSDRAWINGSCALE_MultiFromDgnId, TOOLSDRAWINGSCALE_MultiTextId},
       false},
      {"annotation scale and border sheets offered",
       [] {
         // Offering these scales does not select them: the source stays the design file, so 50
         // remains active. The multi-scale reference radio stays disabled because MultiScale is 0.
         ds().ScaleFromAnnS = 20;
         ds().ScaleFromRef = 25;
         std::free(gSettings.config.cBordersheetsP);
         // A heap copy rather than a literal, since the field is released with free().
         gSettings.config.cBordersheetsP = strdup("border.dgn");
       },
       {TOOLSDRAWINGSCALE_SaveScaleId, TOOLSDRAWINGSCALE_FromDgnId, TOOLSDRAWINGSCALE_FromAnnSId,
        TOOLSDRAWINGSCALE_FromRefId, TOOLSDRAWINGSCALE_ShrinkId},
       false},
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(r.what);
    // A refresh writes back into the settings, so each row starts by undoing the one before: after
    // the stored scale, for instance, ActiveScale is 100. The annotation and reference scales and
    // the border sheets are not reset, so the row that sets them has to stay last.
    ds().UseScale = 1;
    ds().ScaleFromDgn = 0;
    ds().ActiveScale = 50;
    ds().MultiScale = 0;
    ds().MultiScales[0] = ds().MultiScalesFromDgn[0] = 0;
    ds().ExpandedMenu = 0;
    r.setUp();
    toolsDrawingScale_updateDialog(db);
    EXPECT_EQ(enabled(), r.enabled);
    EXPECT_EQ(visible(TOOLSDRAWINGSCALE_ExpandId), !r.expanded);
    EXPECT_EQ(visible(TOOLSDRAWINGSCALE_MultiScaleId), r.expanded);
    EXPECT_EQ(visible(TOOLSDRAWINGSCALE_ScaleComboId), ds().UseScale != 0);
    EXPECT_EQ(heightInUnits(), r.expanded ? TOOLSDRAWINGSCALE_ExpandedHeight : TOOLSDRAWINGSCALE_ShrunkHeight);
  }
  // Checked after the last row, where 20 and 25 were on offer from the annotation scale and the
  // reference.
  EXPECT_DOUBLE_EQ(ds().ActiveScale, 50);
  ds().ScaleFromDgn = 100;
  toolsDrawingScale_updateDialog(db);
  EXPECT_DOUBLE_EQ(ds().ActiveScale, 100) << "the stored scale is made active";
  EXPECT_EQ(toolsDrawingScale_updateDialog(nullptr), ds().MultiScale);
}

TEST_F(Panel, TheButtonsQueueTheirKeyinsAndTheComboOffersTheScales) {
  open();
  Utf8CP error = nullptr;
  ASSERT_EQ(dialogMgr_runScript(db, "press pBtn 34073\n", &error), 0) << (error ? error : "");
  // The key-in is looked at in the queue and not run, so the test covers the button's wiring and
  // not the saving.
  InputQueueEntry entry{};
  ASSERT_TRUE(inputHost_peek(0, &entry));
  // This is scaleCommand(1), the number buttonCommand gives for the save-scale button.
  EXPECT_EQ(entry.commandNumber, 0x03111c0100000000ull);
  ListModelP rows = mdlDialog_comboBoxGetListModelP(item(TOOLSDRAWINGSCALE_ScaleComboId)->rawItemP);
  ASSERT_NE(rows, nullptr);
  ASSERT_EQ(mdlListModel_getRowCount(rows), 1);
  WCharCP shown = nullptr;
  // Reads the display text of column 0; the bare member without the row format is in column 1.
  mdlListCell_getDisplayText(mdlListModel_getCellAtIndexes(rows, 0, 0), &shown);
  EXPECT_EQ(std::u16string(shown), u"1 : 1.0");
}

TEST_F(Panel, ThePictureOfTheExpandedPanel) {
  // Set before the panel opens, so that its refresh finds multi-scales in use on entry and draws
  // the expanded form.
  ds().MultiScale = 1;
  std::strcpy(ds().MultiScales, "50, 100");
  open();
  toolsDrawingScale_updateDialog(db);
  // With QV_PNG_DIR set the picture goes to that directory for viewing; unset or empty, it goes to
  // the fixture's temporary one.
  const char* out = std::getenv("QV_PNG_DIR");
  const std::string path = (out && *out ? std::string(out) : dir.path()) + "/drawing-scale-panel.png";
  ASSERT_EQ(dialogMgr_writePng(db, rt::fromUtf8(path).c_str()), 0);
  // Tells a written picture from an empty or stub file; what it shows is left to the viewer.
  EXPECT_GT(std::filesystem::file_size(path), 1000u);
}

// Each dialog that embeds the panel holds it in its container 55003: the panel found is the one
// inside, its refresh shows the lower half and leaves the host dialog's size alone; the
// stand-alone dialog, once open, comes first.
TEST_F(Panel, TheEmbeddedPanelIsFoundInsideItsDialogAndShownExpanded) {
  for (int hostId : {int(TOOLSDRAWINGSCALE_ConformDialogId), int(TOOLSDRAWINGSCALE_ReportDialogId),
                     int(TOOLSDRAWINGSCALE_EditorDialogId)}) {
    MSDialogP host = mdlDialog_open(nullptr, hostId);
    ASSERT_NE(host, nullptr) << hostId;
    int width = 0, height = 0;
    mdlWindow_extentGet(&width, &height, host);
    // Stored in the fixture's member because visible() and item() look there.
    db = toolsDrawingScale_getDialog();
    ASSERT_NE(db, nullptr) << hostId;
    EXPECT_NE(db, host);
    EXPECT_EQ(mdlDialog_panelGetParent(db), host);
    EXPECT_EQ(mdlDialog_getId(db), TOOLSDRAWINGSCALE_DialogId);
    // Would shrink a stand-alone panel; the embedded one must show its lower half regardless.
    ds().ExpandedMenu = 0;
    toolsDrawingScale_updateDialog(db);
    EXPECT_TRUE(visible(TOOLSDRAWINGSCALE_MultiGroupId)) << hostId;
    EXPECT_TRUE(visible(TOOLSDRAWINGSCALE_SaveMultiId)) << hostId;
    int afterWidth = 0, afterHeight = 0;
    mdlWindow_extentGet(&afterWidth, &afterHeight, host);
    EXPECT_EQ(afterWidth, width);
    EXPECT_EQ(afterHeight, height);
    // A press inside the panel reaches the panel's hook through the host dialog.
    inputHost_reset();
    Utf8CP error = nullptr;
    ASSERT_EQ(dialogMgr_runScript(host, "press pBtn 34073\n", &error), 0) << (error ? error : "");
    InputQueueEntry entry{};
    // The queue was reset just before the press, so entry 0 belongs to this host and not to the
    // one from the previous round.
    ASSERT_TRUE(inputHost_peek(0, &entry)) << hostId;
    EXPECT_EQ(entry.commandNumber, 0x03111c0100000000ull);
    // Cleared before the host closes, because the panel goes with it and TearDown must not close
    // it a second time.
    db = nullptr;
    mdlDialog_closeDialog(host);
  }
  MSDialogP host = mdlDialog_open(nullptr, TOOLSDRAWINGSCALE_ConformDialogId);
  MSDialogP standAlone = mdlDialog_open(nullptr, TOOLSDRAWINGSCALE_DialogId);
  // Both dialogs are open here, so the answer shows the order of the lookup.
  EXPECT_EQ(toolsDrawingScale_getDialog(), standAlone);
  // Closed by hand, as neither dialog is held in db for TearDown.
  mdlDialog_closeDialog(standAlone);
  mdlDialog_closeDialog(host);
}

}  // namespace
