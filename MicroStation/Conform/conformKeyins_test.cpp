// The Conform key-ins that open windows or act on the view and the feature tree, driven through
// their handlers on fixture drawings, dialogs and boxes answered by script.
#include "MicroStation/Conform/conformKeyins.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "MicroStation/Conform/conform.h"
#include "MicroStation/Conform/conformColourTable.h"
#include "MicroStation/Conform/conformDialog.h"
#include "MicroStation/Conform/conformHooks.h"
#include "MicroStation/Conform/conformNavigate.h"
#include "MicroStation/Conform/conformPreview.h"
#include "MicroStation/Conform/conformScanOptions.h"
#include "MicroStation/Conform/conformTestDrawing.h"
#include "MicroStation/Conform/conformTexts.h"
#include "MicroStation/Conform/flatList.h"
#include "MicroStation/Conform/scanStats.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/tree/featureTestTree.h"
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Tools/toolsSuggest.h"
#include "MicroStation/Users/usersLogin.h"
#include "MicroStation/Common/userProfile.h"
#include "host/color/mdlColor.h"
#include "host/dgn/DgnFile.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlSelect.h"
#include "host/dgn/mdlUndo.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/dialogmgr/DialogScript.h"
#include "host/geom/mdlView.h"
#include "host/input/InputQueue.h"
#include "host/input/Keyins.h"
#include "host/input/ModifyCommand.h"
#include "host/output/MessageCenter.h"
#include "host/testing/DgnFixture.h"
#include "host/ui/Fence.h"
#include "host/ui/LocateHilite.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "errorMsg/errorMsg.h"
#include "qvDialog/qvDialogTestResources.h"
#include "qvData/dgnData.h"
#include "MicroStation/Common/mainCommandNumber.h"

namespace {

namespace T = conformTexts;

// Reads the newest entry of the host's record of shown boxes, at index n - 1, and gives an empty
// string when nothing was shown. The record spans the whole test, so the text can come from an
// earlier step unless the count is compared as well.
std::u16string lastBox() {
  DlgHostMessageBox box{};
  int n = dlgHost_shownCount();
  return n && dlgHost_getShownBox(n - 1, &box) ? std::u16string(box.text) : std::u16string();
}

// Loads the answers for dialogs that a later key-in opens, so it has to run before that key-in.
// The ASSERT leaves only this helper: a script that fails to load marks the test as failed, but
// the caller carries on.
void script(const char* text) {
  Utf8CP error = nullptr;
  ASSERT_EQ(dialogMgr_loadScript(text, &error), 0) << (error ? error : "");
}

// Gives each test a one-table tree, a Conform session on that tree, a logged-in user with both
// privileges and the dialog resources. The key-ins work on global settings and host state, so
// SetUp resets these and TearDown releases what was built in an order that keeps the tree alive
// until nothing uses it.
class ConformKeyins : public ::testing::Test {
 public:
  void SetUp() override {
    dgnHost_resetSession();
    dialogMgr_reset();
    inputHost_reset();
    // In scripted mode a box takes an answer queued beforehand with dlgHost_pushAnswer, which is
    // why the tests push the answer before they call the handler.
    dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
    tree = featureTest::build("T\n  Walls\n");
    session = std::make_unique<conformTest::Session>(tree);
    conformTest::onLevel(tree->firstChild, "Walls");
    conformDialog_resetStateForTests();
    // The add record outlives a single Add and keeps its target group. Without clearing it, a
    // group typed in one test would be proposed in the next, and the proposal of the first table
    // could not be checked.
    std::memset(conformAdd_record(), 0, sizeof(CONFORM_ADDFEATURE));
    gSettings.dialog.conform.display.iDisplayPreview = 0;
    // Both privileges are granted here. A test of a refusal assigns the other privilege alone, so
    // exactly one is missing.
    gSettings.currentUser.ulPrivileges = USERPRIV_Conform | USERPRIV_SuggestFeatures;
    // The two names are checked again later: Add joins them into the user group "ann (Ann Lee)".
    std::strcpy(gSettings.currentUser.cLoginNameA, "ann");
    std::strcpy(gSettings.currentUser.cFullNameA, "Ann Lee");
    login_setLoggedInForTests(true, false);
    ASSERT_EQ(mainSettings_publish(), 0);
    ASSERT_EQ(mainHooks_publishHooks(), 0);
    for (const char* path : {QV_PLUGIN_RESOURCES, QV_DIALOG_RESOURCES}) {
      resources.push_back(std::make_unique<qvtest::DialogResources>(path));
      ASSERT_TRUE(resources.back()->ok()) << path;
    }
  }
  void TearDown() override {
    // Searches again after each close until no dialog of that id is left, so a second copy opened
    // by a failing test goes too. This comes before the session and the tree are released.
    for (int id : {int(CONFORMDIALOG_Id), int(CONFORMPREVIEW_Id), int(SCANOPTIONS_DialogId)})
      while (MSDialogP db = mdlDialog_find(id, nullptr)) mdlDialog_closeDialog(db);
    login_setLoggedInForTests(false, false);
    // The session was built on the tree, so it is released first. The tree is freed after it
    // through its address, as a test may have replaced the one from SetUp.
    session.reset();
    featureTable_destroyList(&tree);
    resources.clear();
    dialogMgr_reset();
  }
  // Walks the open dialogs by index until the host returns null and adds 1 for each with this id.
  // A count of 1 after two calls shows that the second call reused the dialog, which a plain
  // lookup by id could not tell.
  int openCount(int id) {
    int n = 0;
    for (int i = 0; MSDialogP db = dialogMgr_openDialogAt(i); ++i) n += mdlDialog_getId(db) == id;
    return n;
  }
  // A drawing with a line on "Walls" (matched), one on "Bad" and one on "Other" (unmatched); the
  // scan stands at the first unmatched line with dialog 30 open.
  void locatedDrawing() {
    dgnTest::FileBuilder fb(u"keyins.dgn");
    walls = fb.Level(u"Walls");
    LevelId bad = fb.Level(u"Bad"), other = fb.Level(u"Other");
    auto m = fb.Model();
    // The positions returned for the first two lines are kept as the matched and the unmatched
    // sample. The third line lies after both and gives Next something to find once the second is
    // dealt with.
    goodPos = m.OnLevel(walls).Line({0, 0, 0}, {1, 0, 0});
    badPos = m.OnLevel(bad).Line({0, 1, 0}, {1, 1, 0});
    m.OnLevel(other).Line({0, 2, 0}, {1, 2, 0});
    fb.Activate();
    ASSERT_NE(mdlDialog_open(nullptr, CONFORMDIALOG_Id), nullptr);
    cmd_quorvex_conform_start(u"");
    // Proves the starting point: the scan passed the line on "Walls" and stopped at the one on
    // "Bad". Tests that expect the position to become 0, or to stay, rest on this.
    ASSERT_EQ(gSettings.conform.locatedFilePos, badPos);
  }

  QVLIB_SYMBOLOGYFEATURE* tree = nullptr;
  std::unique_ptr<conformTest::Session> session;
  std::vector<std::unique_ptr<qvtest::DialogResources>> resources;
  LevelId walls = 0;
  UInt32 goodPos = 0, badPos = 0;
};

// ---- Open ----------------------------------------------------------------------------------------

TEST_F(ConformKeyins, OpenWithoutTheConformPrivilegeShowsTheErrorAndOpensNothing) {
  locatedDrawing();
  // The dialog is closed first, so a null result after the key-in shows that Open did not open it.
  mdlDialog_closeDialog(conformDialog_get());
  // Only the Conform privilege is missing; the login from SetUp still holds, so the refusal cannot
  // come from the login check.
  gSettings.currentUser.ulPrivileges = USERPRIV_SuggestFeatures;
  ERRORMSG_MODE mode{};
  mode.graphicsActive = 1;  // the message is a box, not a log line
  errorMsg_setMode(&mode);
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  cmd_quorvex_conform_single(u"");
  errorMsg_setMode(nullptr);
  EXPECT_EQ(conformDialog_get(), nullptr);
  EXPECT_EQ(lastBox(),
            u"WARNING: You do not currently have the required 'Conform' privilege.\n\nContact your Quorvex Server "
            u"Administrator to be granted this privilege.");
}

TEST_F(ConformKeyins, OpenStopsTheRunOpensTheDialogOnceAndTakesAStartPosition) {
  locatedDrawing();
  mdlDialog_closeDialog(conformDialog_get());
  // These three fields get values that a fresh run does not have, so the values checked after Open
  // can only come from its own reset.
  gSettings.conform.ignoreListId = 7;
  gSettings.conform.bModelNameDone = 1;
  conformDialog_state()->featureAdded = true;
  cmd_quorvex_conform_single(u"");
  ASSERT_NE(conformDialog_get(), nullptr);
  EXPECT_EQ(gSettings.conform.locatedFilePos, 0u) << "the running scan is stopped";
  // -1 stands for no ignore list: ignoreList() in conformNavigate looks for an existing table only
  // when the id is 0 or more.
  EXPECT_EQ(gSettings.conform.ignoreListId, -1);
  EXPECT_EQ(gSettings.conform.bModelNameDone, 0) << "the file-wide checks run again";
  EXPECT_FALSE(conformDialog_state()->featureAdded);
  EXPECT_EQ(gSettings.conform.scanFilePos, 0u);

  // The drawing scale stored in the design becomes the active scale when the dialog opens.
  mdlDialog_closeDialog(conformDialog_get());
  ASSERT_EQ(dgnData_storeDrawingScaleInDGN(250.0), 0);
  // The active scale is set to 1 after 250 is stored in the design, so reading 250 afterwards
  // proves that it was loaded from the file.
  gSettings.tools.ToolsDrawingScale.ActiveScale = 1.0;
  cmd_quorvex_conform_single(u"");
  ASSERT_NE(conformDialog_get(), nullptr);
  EXPECT_DOUBLE_EQ(gSettings.tools.ToolsDrawingScale.ActiveScale, 250.0);

  // Open again with a position: the dialog stays the one it was, the scan resumes there.
  cmd_quorvex_conform_single(u" 12");
  EXPECT_EQ(openCount(CONFORMDIALOG_Id), 1);
  // The argument was " 12" with a leading blank, so the number is found behind the space that
  // separates it from the key-in.
  EXPECT_EQ(gSettings.conform.scanFilePos, 12u);
  // The position still holds 12 from the call before. A result of 0 therefore shows that
  // unreadable text resets the position instead of leaving the old one.
  cmd_quorvex_conform_single(u"next");
  EXPECT_EQ(gSettings.conform.scanFilePos, 0u) << "text that is no number is no position";
}

TEST_F(ConformKeyins, OpenWithoutALoginRunsTheLoginAndEndsWhenItIsCancelled) {
  // The privileges from SetUp stay in place, so the login alone decides what happens here.
  login_setLoggedInForTests(false, false);
  script("dialog 20\ncancel\n");
  cmd_quorvex_conform_single(u"");
  EXPECT_EQ(conformDialog_get(), nullptr);
  // A step that no dialog consumed would still be pending, so 0 separates a cancelled login from
  // one that was never asked for.
  EXPECT_EQ(dialogMgr_pendingStepCount(), 0) << "the login dialog was shown";
}

// ---- Add ---------------------------------------------------------------------------------------

TEST_F(ConformKeyins, AddFilesTheSuggestionUnderUserModelAndGroupAndCountsIt) {
  locatedDrawing();
  // Item 36659 takes the feature's name and item 36661 the target group, as the names checked
  // further down show. The user and model groups are not typed; Add derives them.
  script(
      "dialog 79\n"
      "type dTxt 36659 \"Kerb line\"\n"
      "type dTxt 36661 \"Roads\"\n"
      "ok\n");
  cmd_quorvex_conform_add(u"");
  EXPECT_EQ(dialogMgr_pendingStepCount(), 0);
  // The checks walk down one level at a time: suggestion table, user, model, target group,
  // feature. Each pointer is asserted before it is followed, so a missing level ends the test
  // instead of crashing it.
  QVLIB_SYMBOLOGYFEATURE* table = featureTable_getSuggestionTable(tree);
  ASSERT_NE(table, nullptr);
  QVLIB_SYMBOLOGYFEATURE* user = table->firstChild;
  ASSERT_NE(user, nullptr);
  EXPECT_STREQ(user->options.name, "ann (Ann Lee)");
  ASSERT_NE(user->firstChild, nullptr);
  // A find result of 0 means that the name begins with the file name. What follows it in the
  // display name is left open.
  EXPECT_EQ(std::string(user->firstChild->options.name).find("keyins.dgn"), 0u) << "the model's display name";
  QVLIB_SYMBOLOGYFEATURE* group = user->firstChild->firstChild;
  ASSERT_NE(group, nullptr);
  EXPECT_STREQ(group->options.name, "Roads");
  ASSERT_NE(group->firstChild, nullptr);
  EXPECT_STREQ(group->firstChild->options.name, "Kerb line");
  EXPECT_NE(group->firstChild->options.description[0], 0) << "the full description of the symbology";
  // The review reads the suggester and the destination back from the groups.
  SuggestionEntry read{};
  ASSERT_EQ(toolsSuggestFeature_addToList(&read, group->firstChild), 0);
  EXPECT_STREQ(read.login, "ann") << "the approval goes to the suggester's login";
  EXPECT_STREQ(read.fullName, "Ann Lee");
  EXPECT_STREQ(read.destination, "Roads");
  EXPECT_EQ(gScanStats.added, 1);
  EXPECT_TRUE(conformDialog_state()->featureAdded);
  EXPECT_EQ(std::u16string(conform_getLastMessageText()),
            u"Feature added to table:\n 'Kerb line'\n\nPress <Next> to continue");
  EXPECT_EQ(gSettings.conform.locatedFilePos, 0u) << "the element display is cleared";
  EXPECT_NE(flatList_getMemberById(flatList_candidates(), group->firstChild->id), nullptr)
      << "the candidates are rebuilt from the tree";
  EXPECT_STREQ(conformAdd_record()->targetGroup, "Roads") << "the chosen group stays for the next Add";

  // A second suggestion from the same model into a dotted target path shares the user and model
  // groups (the model's display name holds a point too). The scan goes on to the line of another
  // symbology.
  cmd_quorvex_conform_next(u"");
  // Add set the position to 0, so a value here means that Next has stopped at a further unmatched
  // element for the second suggestion.
  ASSERT_NE(gSettings.conform.locatedFilePos, 0u);
  script("dialog 79\ntype dTxt 36659 \"Kerb edge\"\ntype dTxt 36661 \"T.Roads\"\nok\n");
  cmd_quorvex_conform_add(u"");
  EXPECT_EQ(user->next, nullptr);
  EXPECT_EQ(user->firstChild->next, nullptr) << "one group for the model";
  // The second target becomes a sibling of "Roads" under the same model group. Its name stays
  // "T.Roads" in one piece: the dot does not split it into a group "Roads" inside a group "T".
  ASSERT_NE(group->next, nullptr);
  EXPECT_STREQ(group->next->options.name, "T.Roads");
  EXPECT_EQ(gScanStats.added, 2);
}

TEST_F(ConformKeyins, AddProposesTheFirstTableAndCancelFilesNothing) {
  locatedDrawing();
  script("dialog 79\ncancel\n");
  cmd_quorvex_conform_add(u"");
  // The record was zeroed in SetUp, so "T", the tree's first table, is the proposal made when no
  // group was chosen before. The record is filled in before the dialog is answered, which is why
  // it can be read after a cancel.
  EXPECT_STREQ(conformAdd_record()->targetGroup, "T");
  EXPECT_STREQ(conformAdd_record()->fullName, "Ann Lee");
  EXPECT_EQ(featureTable_getSuggestionTable(tree), nullptr);
  EXPECT_EQ(gScanStats.added, 0);
  // A confirmed Add sets this position to 0. After a cancel it must stay, so that the user can
  // still act on the same element.
  EXPECT_EQ(gSettings.conform.locatedFilePos, badPos) << "the located element stays";
}

TEST_F(ConformKeyins, AddWithoutTheSuggestPrivilegeEndsSilently) {
  locatedDrawing();
  gSettings.currentUser.ulPrivileges = USERPRIV_Conform;
  // The count is taken after the drawing is set up, since opening dialog 30 may add events of its
  // own. Comparing it catches a dialog or box that the missing suggestion table alone would not
  // reveal.
  const int events = dlgHost_eventCount();
  cmd_quorvex_conform_add(u"");
  EXPECT_EQ(dlgHost_eventCount(), events) << "no dialog and no box";
  EXPECT_EQ(featureTable_getSuggestionTable(tree), nullptr);
}

// ---- Match, Zoom, Levels and the windows ------------------------------------------------------

TEST_F(ConformKeyins, MatchChoosesThePickedElementsFeatureInTheMatchList) {
  locatedDrawing();
  cmd_quorvex_conform_match(u"");
  // The key-in only starts the modify command and returns. The feature is chosen later, when a
  // pick runs the command's element routine.
  EXPECT_TRUE(stateHost_isModifyActive());
  EXPECT_EQ(dgnHost_activeCommandName(), 11) << "the command-name number of Match";
  EXPECT_TRUE(stateHost_typeIsLocatable(3)) << "lines are among the Conform search types";
  EXPECT_FALSE(stateHost_typeIsLocatable(9)) << "a type the Conform tool does not check";
  // Stands for the user's click on the line on "Walls". The list selection can be read straight
  // afterwards, because the element routine has run by the time the pick returns.
  ASSERT_EQ(stateHost_pickElement(goodPos, mdlModelRef_getActive()), 0);
  int featureId = -1;
  ASSERT_TRUE(conformDialog_selectedFeatureId(&featureId));
  EXPECT_EQ(featureId, tree->firstChild->id);

  // An element no feature matches says so and selects nothing.
  mdlDialog_listBoxSelectCells(nullptr, 0, 0, 0, 0, false, false);
  // The line on "Bad" matches no feature, so this pick ends in a box, and its answer has to be
  // waiting before the pick.
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  ASSERT_EQ(stateHost_pickElement(badPos, mdlModelRef_getActive()), 0);
  EXPECT_EQ(lastBox(), u"This element does not match any entries in the loaded Feature Tables.");
}

TEST_F(ConformKeyins, ZoomTwiceReturnsToTheFirstModeAndShowsTheElementEachTime) {
  locatedDrawing();
  auto& d = gSettings.dialog.conform;
  // Both zoom values start at 0, so the first call turns zooming on and the second turns it off,
  // which is the order 1, 0 that the loop expects.
  d.bZoom = 0;
  d.iZoomMode = 0;
  d.bHighlight = 1;
  const int before = dgnHost_getViewRedrawCount(d.iWindow);
  for (int expected : {1, 0}) {
    // The highlight count is cleared on each pass. Otherwise the highlight from zooming on would
    // also satisfy the check for zooming off.
    uiHost_resetLocate();
    cmd_quorvex_conform_zoom(u"");
    EXPECT_EQ(d.iZoomMode, expected);
    EXPECT_GT(uiHost_hiliteCount(), 0) << "the located element is shown again";
  }
  EXPECT_GT(dgnHost_getViewRedrawCount(d.iWindow), before) << "zooming off fits the view to the model";
  EXPECT_EQ(gSettings.conform.locatedFilePos, badPos) << "the element is shown again, still located";
}

TEST_F(ConformKeyins, ZoomOffInAFenceScanWindowsTheViewOnTheFence) {
  locatedDrawing();
  auto& d = gSettings.dialog.conform;
  d.iClipFence = 1;
  d.dZoomFactor = 50;  // a margin of half the fence's size on each side
  d.dMinimumRange = 0;
  // The fence runs from 0 to 10 on both axes. A factor of 50 adds 50 % of 10, that is 5, on each
  // side, so the view runs from -5 to 15; the checks below read one end of each axis.
  DPoint3d points[] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  ASSERT_EQ(mdlFence_fromPoints(points, 4, d.iWindow), 0);
  // The mode starts as on, so that the key-in turns it off and takes the branch that fits the view
  // to the fence.
  d.iZoomMode = 1;
  cmd_quorvex_conform_zoom(u"");
  EXPECT_EQ(d.iZoomMode, 0);
  DPoint3d low{}, high{};
  UInt32 option = 0;
  ASSERT_EQ(dgnHost_getViewFit(d.iWindow, &low, &high, &option), 0);
  EXPECT_DOUBLE_EQ(low.x, -5);
  EXPECT_DOUBLE_EQ(high.y, 15);

  // A fence of no size cannot be zoomed to: the message, and the model is shown instead.
  DPoint3d point[] = {{3, 3, 0}, {3, 3, 0}, {3, 3, 0}};
  // Three equal points make a fence that is defined but has zero width and height, which is a
  // different case from having no fence.
  ASSERT_EQ(mdlFence_fromPoints(point, 3, d.iWindow), 0);
  // The call before left the mode at 0. Without setting it again, this call would zoom in and
  // never reach the fence.
  d.iZoomMode = 1;
  cmd_quorvex_conform_zoom(u"");
  EXPECT_EQ(std::u16string(outputHost_getField(MSG_FIELD_Error)), T::kCannotZoomFence);
  // Start skips the file-wide checks while iClipFence is set and a fence is defined, so a fence
  // left behind could change what a later scan does.
  mdlFence_clear(false);
}

TEST_F(ConformKeyins, LevelsStoresTheChosenLevelsAndKeepsThemOnCancel) {
  locatedDrawing();
  // The stored list differs from the text typed below, so the change is visible, and the key-in
  // has an earlier choice to replace.
  std::strcpy(gSettings.dialog.conform.cLevelDescrA, "Walls");
  script("dialog 71\ntype dTxt 71001 \"Walls,Bad\"\nok\n");
  cmd_quorvex_conform_levels(u"");
  EXPECT_STREQ(gSettings.dialog.conform.cLevelDescrA, "Walls,Bad");
  EXPECT_EQ(gSettings.conform.locatedFilePos, 0u) << "Conform starts again on the new levels";
  // Different text is typed before the cancel. The stored list must still read "Walls,Bad", which
  // shows that typing alone does not reach the setting.
  script("dialog 71\ntype dTxt 71001 \"Other\"\ncancel\n");
  cmd_quorvex_conform_levels(u"");
  EXPECT_STREQ(gSettings.dialog.conform.cLevelDescrA, "Walls,Bad");
}

TEST_F(ConformKeyins, ScanAreaAndShowDifferencesOpenTheirDialogsOnce) {
  locatedDrawing();
  struct Case {
    void (*keyin)(WCharCP);
    int dialogId;
  } const cases[] = {
      {cmd_quorvex_conform_scanarea, SCANOPTIONS_DialogId},
      {cmd_quorvex_conform_showdiffs, CONFORMPREVIEW_Id},
  };
  // Each key-in runs twice in a row. The count of 1 means both that the first call opened the
  // dialog and that the second did not add another.
  for (Case const& c : cases) {
    c.keyin(u"");
    c.keyin(u"");
    EXPECT_EQ(openCount(c.dialogId), 1) << c.dialogId;
  }
}

TEST_F(ConformKeyins, DisplayPreviewFlipsAndLaysTheDialogOutForTheNewState) {
  locatedDrawing();
  MSDialogP db = conformDialog_get();
  int width = 0, height = 0;
  // The size is taken while the preview is still off, as SetUp left it, to compare with the layout
  // after the switch.
  mdlWindow_extentGet(&width, &height, db);
  cmd_quorvex_dialog_displaypreview(u"");
  EXPECT_EQ(gSettings.dialog.conform.display.iDisplayPreview, 1);
  int previewWidth = 0, previewHeight = 0;
  mdlWindow_extentGet(&previewWidth, &previewHeight, db);
  // The least height is a dialog-unit constant, so it is converted to pixels for this dialog
  // before it is compared with the window size. The check is a lower bound, since a taller window
  // may keep its height.
  EXPECT_GE(previewHeight, mdlDialog_toPixels(db, CONFORMDLG_MinHeightPreview)) << "the preview's least height";
  EXPECT_GE(previewHeight, height);
  cmd_quorvex_dialog_displaypreview(u"");
  EXPECT_EQ(gSettings.dialog.conform.display.iDisplayPreview, 0);
}

TEST_F(ConformKeyins, FindBorderQueuesTheBorderDisplayOrShowsWhyNoneWasFound) {
  // This test needs a second feature for the border, so the tree from SetUp is replaced. The
  // feature model still points at the old one and must be given the new tree before anything reads
  // it; the member keeps the new pointer for TearDown to free.
  featureTable_destroyList(&tree);
  tree = featureTest::build("T\n  Walls\n  Frame:2\n");
  featureModel_getSettings()->loadedTree = tree;
  conformTest::onLevel(tree->firstChild->next, "Frame", FEATURE_TYPE_Shape);
  dgnTest::FileBuilder fb(u"border.dgn");
  LevelId frame = fb.Level(u"Frame");
  // The first point is repeated as the fifth, which closes the outline of the shape.
  fb.Model().OnLevel(frame).Shape({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}});
  fb.Activate();
  // The rows cover three outcomes. "Nothing" names no feature in the tree, "Walls" is a feature
  // but no element in this drawing lies on its level, and "Frame" matches the shape drawn above.
  struct Case {
    std::string shapeFeature;
    std::u16string box;  // the error box, empty when the borders were found
  } const cases[] = {
      {"Nothing", u"Scan border feature not found"},
      {"Walls", u"No scan border found"},
      {"Frame", u""},
  };
  for (Case const& c : cases) {
    // The input queue is emptied for each case, so whatever stands at position 0 afterwards was
    // put there by this call.
    inputHost_reset();
    // The setting holds a plain char pointer, so it gets a writable copy that lives for this pass.
    // It is set back to null right after the call, before the copy ends.
    std::string shape = c.shapeFeature;
    gSettings.config.cBordersheetsPlotShapeP = shape.data();
    const int boxes = dlgHost_shownCount();
    // An answer is queued only when a box is due. An unused one would stay behind and could answer
    // a box in a later step.
    if (!c.box.empty()) dlgHost_pushAnswer(ACTIONBUTTON_OK);
    cmd_quorvex_conform_findborder(u"");
    gSettings.config.cBordersheetsPlotShapeP = nullptr;
    EXPECT_EQ(dlgHost_shownCount() - boxes, c.box.empty() ? 0 : 1) << c.shapeFeature;
    if (!c.box.empty()) { EXPECT_EQ(lastBox(), c.box); }
    InputQueueEntry entry{};
    const bool queued = inputHost_peek(0, &entry);
    EXPECT_EQ(queued, c.box.empty()) << c.shapeFeature;
    if (queued) { EXPECT_EQ(entry.commandNumber, mainCommandNumber(0x03111e01u)) << "the first border is shown"; }
  }
}

// ---- the colour table and the scan period --------------------------------------------------------

TEST_F(ConformKeyins, ColourTableCheckRemapsAndUndoesInOneStep) {
  dgnTest::FileBuilder fb(u"colours.dgn");
  // A null name stands for the default model and "Second" adds another. Two models are needed to
  // show that neither the remap nor the undo stops at the active one.
  for (WCharCP name : {(WCharCP) nullptr, u"Second"}) {
    auto m = name ? fb.AddModel(name, true) : fb.Model();
    m.Colour(1).Line({0, 0, 0}, {1, 0, 0});
  }
  fb.Activate();
  RgbColorDef grey[256];
  for (int i = 0; i < 256; ++i) grey[i] = RgbColorDef{UInt8(i), UInt8(i), UInt8(i)};
  ASSERT_EQ(mdlColor_attachColorTable(grey, u"grey"), 0);
  RgbColorDef standard[256];
  std::memcpy(standard, grey, sizeof grey);
  // Colour 1 is (1,1,1) in the grey table. Entry 1 is now red, so entries 0 and 2, (0,0,0) and
  // (2,2,2), are equally near, one step away in each channel. The expected result of 0 means that
  // the lower entry is taken on a tie.
  standard[1] = RgbColorDef{200, 0, 0};  // grey 1 is closest to entry 0 of the standard table
  rt::testing::TempDir dir;
  const std::string path = dir / "standard.tbl";
  // The table is written as 256 entries of 3 bytes, which gives the 768. Binary mode keeps byte
  // values such as 10 from being translated as line ends.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(standard), 768);
  gSettings.config.cColourtablesP = const_cast<char*>(path.c_str());
  gSettings.config.bAllowAnyColourtable = 0;
  // The remap is chosen in the configuration and the prompt switch is off, so the check needs no
  // scripted answer.
  gSettings.config.iPromptColourtableRemap = COLOURTABLE_Remap;
  gSettings.dialog.prompts.enabled.iColourTableChanged = 0;
  // Tries every position from the first graphic element to the end; positions that hold no element
  // yield null and are passed over. Deleted elements are skipped so that a replaced copy does not
  // count. The last graphic element found decides, which is enough with one line in each model,
  // and 99 means that none was found.
  auto colourOf = [](ModelId model) {
    DgnModelP m = mdlSystem_getActiveDgnFile()->GetModelByIndex(model);
    UInt32 c = 99;
    for (UInt32 pos = m->GetGraphicStart(); pos < m->GetEof(); ++pos)
      if (MSElementCP el = m->PeekElement(pos); el && mdlElement_isGraphic(el) && !mdlElement_isDeleted(el))
        mdlElement_getSymbology(&c, nullptr, nullptr, el);
    return c;
  };
  cmd_quorvex_conform_checkcolourtable(u"");
  // The setting points into a local string, so it is cleared at once, before an ASSERT below could
  // leave the test early.
  gSettings.config.cColourtablesP = nullptr;
  EXPECT_EQ(colourOf(0), 0u);
  EXPECT_EQ(colourOf(1), 0u) << "every model is remapped";
  // Undo is called exactly once. If each model's remap were its own step, one of the two would
  // still show colour 0.
  ASSERT_EQ(mdlUndo_undo(), 0);
  EXPECT_EQ(colourOf(0), 1u) << "one undo takes back every model's remap";
  EXPECT_EQ(colourOf(1), 1u);
}

TEST_F(ConformKeyins, SelectionByScanPeriodTakesTheElementsInsideOrOutside) {
  locatedDrawing();
  auto& p = gSettings.dialog.conform.period;
  // Before the day, with the second period off ("until" does not join it in then).
  p.bAllow = 1, p.bActiveDate1 = 1, p.bActiveDate2 = 0, p.iMode1 = 0, p.iSegment1 = 0, p.iOperator = 2;
  // Day and month are fixed and each case sets the year, so the limit is 1 January of that year.
  p.date1.iDay = 1, p.date1.iMonth = 1;
  // The elements were modified today. Before 2100 holds for all three, so inside selects 3 and
  // outside 0; before 2000 holds for none, which swaps the two results.
  struct Case {
    int year;
    void (*keyin)(WCharCP);
    int selected;  // of the drawing's three elements, all modified today
  } const cases[] = {
      {2100, cmd_quorvex_tools_selectinsideperiod, 3},
      {2100, cmd_quorvex_tools_selectoutsideperiod, 0},
      {2000, cmd_quorvex_tools_selectinsideperiod, 0},
      {2000, cmd_quorvex_tools_selectoutsideperiod, 3},
  };
  for (Case const& c : cases) {
    // The selection is emptied for each case, so that the count belongs to this key-in alone and
    // not to the one before.
    mdlSelect_freeAll();
    p.date1.iYear = c.year;
    c.keyin(u"");
    EXPECT_EQ(mdlSelect_numSelected(), c.selected) << c.year;
    EXPECT_EQ(bool(mdlSelect_isElementSelected(goodPos, mdlModelRef_getActive())), c.selected > 0);
  }
  mdlSelect_freeAll();
  // bAllow stays on while both dates are off. This leaves no limit to test against, and the key-in
  // must then select nothing rather than everything.
  p.bActiveDate1 = 0;
  cmd_quorvex_tools_selectinsideperiod(u"");
  EXPECT_EQ(mdlSelect_numSelected(), 0) << "without a period nothing is selected";
}

// Each prompt switch of the Options menu flips its own setting and only that one, and back.
TEST_F(ConformKeyins, EachPromptSwitchFlipsItsOwnSetting) {
  auto& p = gSettings.dialog.prompts.enabled;
  auto& d = gSettings.dialog.conform.display;
  // Pairs each handler with the address of its setting. The settings lie in two different
  // structures, so pointers let one loop treat them alike.
  struct Case {
    void (*handler)(WCharCP);
    int32_t* setting;
  } const cases[] = {
      {&cmd_quorvex_conform_prompt_cellsettings, &d.iPromptCellSettings},
      {&cmd_quorvex_conform_prompt_colourtable, &p.iColourTableChanged},
      {&cmd_quorvex_conform_prompt_localstyledef, &p.iLocalStyleDef},
      {&cmd_quorvex_conform_prompt_dropcell, &p.iDropCell},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    Case const& c = cases[i];
    // All the switches are set to 1 before each case, so a handler that touches a neighbour's
    // setting leaves a 0 in the wrong place.
    for (Case const& o : cases) *o.setting = 1;
    c.handler(u"");
    // Compares addresses, not values: only the entry that is this handler's own setting may have
    // become 0. For the second handler the expected values are 1, 0, 1, 1.
    for (size_t k = 0; k < std::size(cases); ++k) EXPECT_EQ(*cases[k].setting, cases[k].setting == c.setting ? 0 : 1);
    // The second call must bring the value back to 1, which a handler that merely writes 0 would
    // fail.
    c.handler(u"");
    EXPECT_EQ(*c.setting, 1);
  }
}

// ---- the command table ---------------------------------------------------------------------------

TEST_F(ConformKeyins, EveryToolKeyinOfTheCommandTableRunsItsHandlerNotAStub) {
  const char* const names[] = {
      "cmd_quorvex_conform_single",       "cmd_quorvex_conform_add",        "cmd_quorvex_conform_match",
      "cmd_quorvex_conform_levels",       "cmd_quorvex_conform_scanarea",   "cmd_quorvex_conform_zoom",
      "cmd_quorvex_conform_findborder",   "cmd_quorvex_conform_showdiffs",  "cmd_quorvex_conform_checkcolourtable",
      "cmd_quorvex_dialog_displaypreview", "cmd_quorvex_tools_selectinsideperiod",
      "cmd_quorvex_tools_selectoutsideperiod",
  };
  dlgHost_setMode(DLGHOST_MODE_BATCH);  // dialogs and boxes take their defaults
  int rows = 0;
  MdlCommandNumber const* table = mainTables_commands(&rows);
  // The counter is read just before the handlers run and compared as a difference, so stub calls
  // made earlier do not matter.
  const int stubsBefore = mainTables_stubCalls();
  int found = 0;
  for (const char* name : names)
    for (int r = 0; r < rows; ++r)
      if (std::strcmp(mainTables_commandName(r), name) == 0) {
        // Called through the table's own function pointer rather than by name. This tests the
        // entry that the host would run, which a direct call would bypass.
        table[r].cmdFunc(u"");
        ++found;
        // Stops at the first row with this name, so each name counts at most once and the total
        // can be compared with the length of the list.
        break;
      }
  // A name that is absent from the table runs nothing and would pass the stub check unnoticed; the
  // count exposes it.
  EXPECT_EQ(found, int(std::size(names)));
  EXPECT_EQ(mainTables_stubCalls(), stubsBefore) << "no row of these key-ins is a stub any more";
}

}  // namespace
