// The small tool commands: the tools dialog opened once and in front, the window reordering
// (dialogs to the front in their order, dockable ones left), the regex test without a dialog.
#include "MicroStation/Tools/toolsKeyins.h"
#include "MicroStation/Tools/toolsTestDialogs.h"
#include "MicroStation/Tools/toolsHide.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <memory>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Features/tree/featureTestTree.h"
#include "MicroStation/Tools/toolsServices.h"
#include "host/system/SystemServices.h"
#include "host/dgn/mdlModelRef.h"
#include "host/geom/mdlView.h"
#include "host/testing/DgnFixture.h"
#include "host/dialog/MessageBox.h"
#include "errorMsg/errorMsg.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/dgn/mdlSelect.h"
#include "host/input/CommandState.h"
#include "host/input/ModifyCommand.h"
#include "host/input/InputQueue.h"
#include "host/input/Keyins.h"
#include "host/resource/ResourceFile.h"
#include "host/ui/DisplaySet.h"
#include "platform/rt_convert.h"
#include "platform/rt_trim.h"

namespace {

// Checks the small tool commands, the display modes, the marking of unused features and the
// command table against a scripted host. ToolKeyins starts the plug-in's dialogs for each test;
// ToolDispatch builds on it with a design file and the loaded command table, so that a typed
// key-in can be followed to its operation. The tests share gSettings and the host's session, so
// those that open a design end with dgnHost_resetSession.
struct ToolKeyins : ::testing::Test {
  toolsTest::PluginDialogs dialogs;
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(dialogs.start(QV_PLUGIN_RESOURCES));
  }
  void TearDown() override {
    dialogs.stop();
  }
  // Walks the open dialogs by index until a null one. The last id is the dialog in front, since a
  // dialog just opened or raised comes last.
  static std::vector<int> order() {
    std::vector<int> ids;
    for (int i = 0; MSDialogP db = dialogMgr_openDialogAt(i); ++i) ids.push_back(mdlDialog_getId(db));
    return ids;
  }
};

TEST_F(ToolKeyins, TheToolsDialogOpensOnceAndComesToTheFront) {
  toolsDialog_open(u"");
  // Dialog 82 goes in front of 31 so that the next open has something to do: {82, 31} shows both
  // that 31 moved and that no second 31 was opened.
  ASSERT_NE(mdlDialog_open(nullptr, 82), nullptr);
  toolsDialog_open(u"");
  EXPECT_EQ(order(), (std::vector<int>{82, 31}));
}

TEST_F(ToolKeyins, ReorderingBringsDialogsForwardInTheirOrderAndLeavesDockableOnes) {
  for (int id : {31, 82, 81}) ASSERT_NE(mdlDialog_open(nullptr, id), nullptr);
  // With 31 dockable, only 82 and 81 are raised, one after the other: {31, 82, 81} becomes {31,
  // 81, 82} and then {31, 82, 81} again.
  mdlWindow_dockableSet(mdlDialog_find(31, nullptr), true);
  tools_reorderWindows(u"");
  EXPECT_EQ(order(), (std::vector<int>{31, 82, 81}));
  // Raising 82 by itself gives the second reordering a different starting order to keep.
  mdlDialog_open(nullptr, 82);
  EXPECT_EQ(order(), (std::vector<int>{31, 81, 82}));
  tools_reorderWindows(u"");
  EXPECT_EQ(order(), (std::vector<int>{31, 81, 82})) << "the order of the others is kept";
}

TEST_F(ToolKeyins, TheIdleToolHoldsTheCursorThroughResetsUntilAnotherCommand) {
  dgnTest::FileBuilder design(u"idle.dgn");
  const UInt32 line = design.Model().Line({0, 0, 0}, {10, 0, 0});
  design.Activate();
  // The end of file is the measure for the pick below: an element appended by the accept step
  // would move it.
  const UInt32 eof = mdlModelRef_getEof(mdlModelRef_getActive());
  tools_startIdleTool(u"");
  ASSERT_TRUE(stateHost_isModifyActive());
  EXPECT_EQ(stateHost_pickElement(line, mdlModelRef_getActive()), 0);
  EXPECT_EQ(mdlModelRef_getEof(mdlModelRef_getActive()), eof) << "a pick changes nothing";
  stateHost_reset();
  EXPECT_TRUE(stateHost_isModifyActive()) << "the reset starts it again";
  // Replacing the command is the way out of the idle tool, as a reset only starts it again.
  mdlState_startDefaultCommand();
  EXPECT_FALSE(stateHost_isModifyActive());
  dgnHost_resetSession();
}

TEST_F(ToolKeyins, TheRegexTestWithoutADialogClearsTheResult) {
  // A leftover value is put in first, so that the empty string checked below must come from the
  // command.
  std::strcpy(gSettings.tools.Regex.Result, "Pass");
  tools_testRegex(u"");
  EXPECT_STREQ(gSettings.tools.Regex.Result, "");
}

TEST_F(ToolKeyins, TheConformDisplayModesSetTheirFlagsAndSelectEndsTheSelectionSetScan) {
  ERRORMSG_MODE mode{};
  mode.graphicsActive = 1;
  errorMsg_setMode(&mode);
  auto& d = gSettings.dialog.conform;
  // The field message also decides the expected iSelectionSet: where the text is expected the
  // setting drops to 0, elsewhere it keeps its value from before.
  struct Case {
    void (*command)(WCharCP);
    int selectionSetBefore;
    int highlight, select, flash, displayMode;
    bool message;
  } cases[] = {
      {toolsDisplay_setHighlightMode, 1, 1, 0, 0, 1, false},
      {toolsDisplay_setFlashMode, 1, 0, 0, 1, 0, false},
      {toolsDisplay_setSelectMode, 0, 0, 1, 0, 2, false},
      {toolsDisplay_setSelectMode, 1, 0, 1, 0, 2, true},
  };
  for (Case const& c : cases) {
    // Boxes of an earlier case are cleared, since the check below reads the box at index 0.
    dlgHost_reset();
    dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
    d.iSelectionSet = c.selectionSetBefore;
    // 7 is neither of the values the commands write, so a flag that a command leaves alone fails
    // the checks below.
    d.bHighlight = d.bSelect = d.bFlash = 7;
    c.command(u"");
    EXPECT_EQ(d.bHighlight, c.highlight);
    EXPECT_EQ(d.bSelect, c.select);
    EXPECT_EQ(d.bFlash, c.flash);
    EXPECT_EQ(d.iDisplayMode, c.displayMode);
    EXPECT_EQ(d.iSelectionSet, c.message ? 0 : c.selectionSetBefore);
    // A box with some other text counts as no message, so the silent cases fail only on the
    // selection set text itself.
    DlgHostMessageBox box{};
    EXPECT_EQ(dlgHost_getShownBox(0, &box) && box.text == std::u16string(toolsHideTexts::kSelectNotWithSelectionSet),
              c.message);
  }
  errorMsg_setMode(nullptr);
}

// Features whose name begins "used" have elements.
bool usedOnly(QVLIB_SYMBOLOGYFEATURE* feature, DgnModelRefP) {
  // Four characters are compared, so "used kerb" and "used lamp" pass while "verge" and "sign" do
  // not.
  return std::strncmp(feature->options.name, "used", 4) == 0;
}
bool gListBoxOpen = true;
int gRefreshes = 0;
bool listBoxOpen() { return gListBoxOpen; }
int refresh() { return ++gRefreshes, 0; }

TEST_F(ToolKeyins, FeaturesWithoutElementsAreMarkedForTheListsAndUnmarkedAgain) {
  dgnTest::FileBuilder design(u"unused.dgn");
  design.Model();
  design.Activate();
  FEATURE_MODEL_SETTINGS* model = featureModel_getSettings();
  // Indentation gives the nesting, a trailing slash a group and a lone hyphen a separator. The
  // group and the top level each hold one feature with elements and one without, so both levels
  // are covered.
  model->loadedTree = featureTest::build("Roads\n  G/\n    used kerb\n    verge\n  -\n  used lamp\n  sign\n");
  // The services are copied by value rather than kept as a pointer, so that the originals can be
  // put back at the end.
  ToolsDialogServices const saved = *toolsServices_dialogs();
  // Just the two list box services are filled in below; the others stay null during this test.
  ToolsDialogServices dialogs{};
  dialogs.featureListBoxOpen = &listBoxOpen;
  dialogs.refreshAllFeatureListBoxes = &refresh;
  toolsServices_setDialogs(&dialogs);
  toolsHide_setSearch(&usedOnly);
  // Collects the names of the features flagged as not found, in list order, each followed by a
  // semicolon. The callback returns 0 so that the walk goes on to the next feature.
  auto marked = [&] {
    std::string out;
    featureTable_modifyFeatureList(
        model->loadedTree,
        [](QVLIB_SYMBOLOGYFEATURE* r, void* arg) {
          if (r->flags & FEATURE_FLAG_NotFound) *static_cast<std::string*>(arg) += std::string(r->options.name) + ";";
          return 0;
        },
        &out);
    return out;
  };
  gRefreshes = 0;
  // The second pass shows that marking an already marked tree changes nothing, while the list
  // boxes are still refreshed once per pass, two refreshes in all.
  for (int twice = 0; twice < 2; ++twice) {
    EXPECT_EQ(toolsHide_unusedOn(), 0);
    EXPECT_EQ(marked(), "verge;sign;") << "groups, separators and features with elements stay";
    EXPECT_EQ(gSettings.tools.Display.HideUnusedFeatures, 1);
  }
  EXPECT_EQ(gRefreshes, 2);
  EXPECT_EQ(toolsHide_unusedOff(), 0);
  EXPECT_EQ(marked(), "");
  EXPECT_EQ(gSettings.tools.Display.HideUnusedFeatures, 0);

  // An abort stops the marking; without a list box only the setting changes.
  mdlSystem_extendedAbortEnable(1);
  // The walk meets "used kerb" before "verge", so a stop ahead of "verge" leaves no feature
  // marked.
  systemHost_scheduleAbortKey(2);
  toolsHide_unusedOn();
  EXPECT_EQ(marked(), "") << "stopped before verge";
  mdlSystem_extendedAbortEnable(1);
  // Brings the setting back to 0, so that the 1 expected at the end is written by the run without
  // a list box.
  toolsHide_unusedOff();
  gListBoxOpen = false;
  toolsHide_unusedOn();
  EXPECT_EQ(marked(), "");
  EXPECT_EQ(gSettings.tools.Display.HideUnusedFeatures, 1);
  // The flag is a global that outlives this test, so it goes back to its starting value.
  gListBoxOpen = true;

  toolsServices_setDialogs(&saved);
  // The test built this tree itself and frees it through the model's own pointer, before the
  // session holding the model is reset.
  featureTable_destroyList(&model->loadedTree);
  dgnHost_resetSession();
}

TEST_F(ToolKeyins, ShowAllAndClearingTheHideModeRedrawTheViews) {
  dgnTest::FileBuilder design(u"all.dgn");
  design.Model();
  design.Activate();
  auto& c = gSettings.dialog.conform;
  // The Conform view is 2 and the current view 0, so that the redraw of each can be counted
  // separately.
  c.iWindow = 2;
  mdlView_setCurrent(0);
  const int conformView = dgnHost_getViewRedrawCount(2), current = dgnHost_getViewRedrawCount(0);
  toolsDisplay_showAll(u"");
  EXPECT_EQ(dgnHost_getViewRedrawCount(2), conformView + 1);
  EXPECT_EQ(dgnHost_getViewRedrawCount(0), current + 1);

  // With keep 1 the hide mode stays 1 and view 2 is not redrawn; with keep 0 it drops to 0 and the
  // view is redrawn once.
  struct Case {
    int keep, hideAfter, redraws;
  } cases[] = {{1, 1, 0}, {0, 0, 1}};
  for (Case const& k : cases) {
    c.iHideMode = 1;
    const int before = dgnHost_getViewRedrawCount(2);
    EXPECT_EQ(toolsHide_clearHideMode(0, k.keep), 0);
    EXPECT_EQ(c.iHideMode, k.hideAfter) << k.keep;
    EXPECT_EQ(dgnHost_getViewRedrawCount(2), before + k.redraws) << k.keep;
  }
  dgnHost_resetSession();
}

}  // namespace

namespace {

// The tool key-ins of the share: every number has words in the command table and reaches the
// operation of its row, not a stub.
struct ToolDispatch : ToolKeyins {
  // Stays open for the whole test and is closed in TearDown, after the key-in state has been
  // reset.
  RscFileHandle file = nullptr;
  // The dialogs start first, then key-ins and input left from before are cleared, and the command
  // table is loaded before its commands are published. A failed ASSERT here keeps the test body
  // from running on a half-prepared table.
  void SetUp() override {
    ToolKeyins::SetUp();
    dgnTest::FileBuilder design(u"dispatch.dgn");
    design.Model().Line({0, 0, 0}, {10, 0, 0});
    design.Activate();
    keyinHost_reset();
    inputHost_reset();
    ASSERT_EQ(mdlResource_openFile(&file, rt::fromUtf8(QV_PLUGIN_RESOURCES).c_str(), RSC_READONLY), 0);
    ASSERT_EQ(mdlParse_loadCommandTable(file, "QUORVEX"), 0);
    ASSERT_EQ(mainUtility_publishCommands(), 0);
  }
  // The running command ends first, then the views, the selection and the queued input are
  // cleared. The resource file closes after that, followed by the base fixture's dialogs and the
  // session.
  void TearDown() override {
    mdlState_startDefaultCommand();
    // The display commands leave views showing their display sets and a selection.
    for (int v = 0; v < MAX_VIEWS; ++v) mdlView_clearDisplaySet(v);
    dgnHost_resetViews();
    mdlSelect_freeAll();
    inputHost_reset();
    keyinHost_reset();
    mdlResource_closeFile(file);
    ToolKeyins::TearDown();
    dgnHost_resetSession();
  }
  // The words of a command number in the loaded table.
  std::u16string words(uint64_t number) {
    // The command is queued but not run: its queue entry is turned back into words. Emptying the
    // queue first makes index 0 this command's entry, and emptying it afterwards leaves nothing to
    // run later.
    inputHost_reset();
    EXPECT_EQ(mdlInput_sendCommand(number, u"", nullptr), 0);
    InputQueueEntry entry{};
    EXPECT_TRUE(inputHost_peek(0, &entry));
    WChar text[256] = {};
    const int status = mdlParse_reconstructFullKeyin(text, 256, &entry);
    inputHost_reset();
    // A failed reconstruction gives an empty string, which the caller reports as a command without
    // words.
    return status == 0 ? std::u16string(rt::trimmed(std::u16string(text))) : std::u16string();
  }
};

TEST_F(ToolDispatch, EveryToolCommandReachesItsOperation) {
  // The top four bytes of a number are the four command levels in the headers' notation:
  // 0x03111b0200000000 is 03 11 1b 02, the identify key-in.
  struct Row {
    uint64_t number;
    const char* operation;
  } const rows[] = {
      {0x0311010000000000ull, "toolsLocate_locate"},
      {0x0311020000000000ull, "toolsDisplay_showSelectedFeatures"},
      {0x0311030000000000ull, "toolsDisplay_startFeatureDisplay"},
      {0x0311040000000000ull, "toolsDisplay_endFeatureDisplay"},
      {0x0311050000000000ull, "toolsFind_initialise"},
      {0x0311060000000000ull, "toolsFind_first"},
      {0x0311070000000000ull, "toolsFind_next"},
      {0x0311080000000000ull, "toolsSet_startTool"},
      {0x0311090000000000ull, "toolsSet_modeActiveFromFeature"},
      {0x03110a0000000000ull, "toolsSet_modeFeaturesFromActive"},
      {0x03110b0000000000ull, "toolsSet_modeFeaturesFromElement"},
      {0x03110c0000000000ull, "toolsSet_modeElementByFeature"},
      {0x0311110000000000ull, "toolsHide_keyinUnusedOff"},
      {0x0311120000000000ull, "toolsHide_keyinUnusedOn"},
      {0x0311140000000000ull, "toolsDisplay_showAll"},
      {0x0311160000000000ull, "toolsFind_expandBorderDialog"},
      {0x0311170000000000ull, "toolsFind_collapseBorderDialog"},
      {0x03111a0000000000ull, "tools_reorderWindows"},
      {0x03111b0100000000ull, "toolsLocate_add"},
      {0x03111b0200000000ull, "toolsLocate_identify"},
      {0x03111b0300000000ull, "toolsLocate_find"},
      {0x03111b0400000000ull, "toolsSuggestFeature_openReview"},
      {0x03111d0100000000ull, "toolsDisplay_setHighlightMode"},
      {0x03111d0200000000ull, "toolsDisplay_setFlashMode"},
      {0x03111d0300000000ull, "toolsDisplay_setSelectMode"},
      {0x03111e0100000000ull, "toolsFind_firstBorder"},
      {0x03111e0200000000ull, "toolsFind_nextBorder"},
      {0x03111e0300000000ull, "toolsFind_previousBorder"},
      {0x03111e0400000000ull, "toolsFind_lastBorder"},
      {0x03111f0000000000ull, "tools_startIdleTool"},
      {0x03111f0100000000ull, "tools_testRegex"},
      {0x0318100000000000ull, "toolsHide_toggle"},
      {0x031a030000000000ull, "toolsDialog_open"},
      {0x031a080000000000ull, "toolsMessagesDialog_openIfLoggedIn"},
      {0x0902010000000000ull, "toolsEnterText_showTemplates"},
  };
  for (Row const& r : rows) {
    CharCP name = mainTables_findCommandName(r.number);
    // A number without a name compares as an empty string and so fails against each operation in
    // the table.
    EXPECT_STREQ(name ? name : "", r.operation);
    const std::u16string typed = words(r.number);
    ASSERT_FALSE(typed.empty()) << r.operation << ": no words in the command table";
    // Both counts are taken before the run. The old record count is then the index of the record
    // this key-in adds, and an unchanged stub count shows that the operation is a real one.
    const int stubs = mainTables_stubCalls(), before = keyinHost_recordCount();
    keyinHost_run(typed.c_str());
    KeyinRecord record{};
    ASSERT_TRUE(keyinHost_getRecord(before, &record)) << r.operation;
    EXPECT_EQ(record.commandNumber, r.number) << r.operation;
    EXPECT_EQ(record.outcome, KEYIN_Done) << r.operation;
    EXPECT_EQ(mainTables_stubCalls(), stubs) << r.operation << " is not built";
    // Dialogs opened by one command must not carry over into the next row.
    dialogMgr_reset();
  }
}

}  // namespace
