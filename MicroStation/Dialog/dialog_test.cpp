// The shared dialog functions: the clear-filter key-in and the string-filter hook, the level
// picker key-ins, the text entry with its templates and history, the about box's picture (a JPEG
// written here), closing option dialogs, sizing a list box's columns, the file requests and the
// list-box row prompt.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/Dialog/dialogTexts.h"
#include "MicroStation/FTE/fteDialog.h"
#include "MicroStation/Dialog/featureListBox.h"
#include "MicroStation/Features/tree/featureTestTree.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Tools/toolsEnterText.h"
#include "MicroStation/Tools/toolsHooks.h"
#include "MicroStation/Common/userProfile.h"
#include "errorMsg/errorMsg.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dialog/FileDialog.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/dialogmgr/DialogScript.h"
#include "host/testing/DgnFixture.h"
#include "host/testing/ImageFiles.h"
#include "host/dgn/mdlModelRef.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_convert.h"
#include "platform/rt_string.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvDialog/qvDialogTestResources.h"
#include "qvListObject/qvListBox.h"
#include "qvListObject/qvListModel.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

namespace T = dialogText;
using rt::testing::TempDir;

// Fills the picture with one grey value, three bytes a pixel, so 40 by 30 needs 3600 bytes. The
// first factor is widened to size_t so the product is not worked out in int.
void writeJpeg(std::string const& path, int w, int h) {
  dgnTest::writeJpeg(path, w, h, std::vector<UInt8>(size_t(w) * h * 3, 200), 75);
}

// Gives each test a scripted dialog host, freshly reset settings and the plug-in's own dialog
// resources, and checks afterwards that the boxes shown and the answers queued matched up.
class SharedDialogs : public ::testing::Test {
 protected:
  // The resets come first so that nothing an earlier test left behind is met by the resources and
  // hooks loaded below. A failed assertion in here makes gtest skip the test body, but TearDown
  // still runs.
  void SetUp() override {
    dialogMgr_reset();
    dlgHost_reset();
    // In scripted mode the boxes and file requests are answered from what a test has queued, so no
    // test waits for a user.
    dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
    ERRORMSG_MODE mode{};
    mode.graphicsActive = 1;
    errorMsg_setMode(&mode);
    dialog_resetForTests();
    featureModel_resetSettingsForTests();
    // The plug-in's resource file: the shared pickers with the About box and the cell selector.
    resources = std::make_unique<qvtest::DialogResources>(QV_PLUGIN_RESOURCES);
    ASSERT_TRUE(resources->ok());
    // The hooks have to be published before a test opens a dialog, since the dialogs reach their
    // code through them.
    ASSERT_EQ(mainHooks_publishHooks(), 0);
    ASSERT_EQ(mainSettings_publish(), 0);
  }
  void TearDown() override {
    // The tree is destroyed while the settings still point to it; the reset on the next line comes
    // after for that reason.
    featureTable_destroyList(&featureModel_getSettings()->loadedTree);
    featureModel_resetSettingsForTests();
    dialog_resetForTests();
    errorMsg_setMode(nullptr);
    dialogMgr_reset();
    // Both counts are read before dlgHost_reset below. A test that shows one box more than it
    // answers, or queues an answer that does not fit, fails here even if its own checks passed.
    EXPECT_EQ(dlgHost_unansweredCount(), 0);
    EXPECT_EQ(dlgHost_rejectedAnswerCount(), 0);
    dlgHost_reset();
    resources.reset();
  }
  // Registers a small dialog from JSON; items is the inside of the item array, so the default
  // gives a dialog without items. The assertion leaves this helper only, and the calling test runs
  // on.
  void registerDialog(int id, const char* items = "") {
    std::string json = std::string(R"({"title": "D", "extent": [0, 0, 200, 120], "items": [)") + items + "]}";
    Utf8CP error = nullptr;
    ASSERT_EQ(dialogMgr_registerDefinition(id, json.c_str(), &error), 0) << error;
  }
  // Loads the steps that the following modal calls play back, so it has to be called before them.
  // One text may serve several dialogs in turn, each part opened by its "dialog" line.
  void script(const char* text) {
    Utf8CP error = nullptr;
    ASSERT_EQ(dialogMgr_loadScript(text, &error), 0) << error;
  }
  // A box that was not shown gives an empty text, so a comparison with the expected wording fails
  // instead of reading an unset record.
  std::u16string box(int i) {
    DlgHostMessageBox b{};
    return dlgHost_getShownBox(i, &b) ? std::u16string(b.text) : std::u16string();
  }
  // Sends the string-filter hook the activate message it would get from a filter item in db. This
  // is how the hook learns which dialog's filter was used last, which the clear-filter key-in
  // depends on.
  void filterUsedIn(MSDialogP db) {
    DialogItemMessage m{};
    m.db = db;
    m.messageType = DITEM_MESSAGE_ACTIVATE;
    dialogHooks_stringFilter(&m);
    EXPECT_TRUE(m.msgUnderstood);
  }
  // Counts the recorded drawing operations of one kind, so a test can tell a drawn picture from a
  // bare frame without looking at pixels.
  int drawOps(MSDialogP db, int kind) {
    int n = 0;
    for (int i = 0; i < dialogMgr_drawOpCount(db); ++i) {
      DialogMgrDrawOp op{};
      if (dialogMgr_getDrawOp(db, i, &op) && op.kind == kind) ++n;
    }
    return n;
  }

  // Held by pointer because the resources are loaded in SetUp and have to be released at the very
  // end of TearDown, after the dialog manager's reset.
  std::unique_ptr<qvtest::DialogResources> resources;
  TempDir dir;
};

TEST_F(SharedDialogs, ClearFilterActsOnTheDialogWhoseFilterWasUsedLastWhileItIsOpen) {
  registerDialog(FTEDIALOG_ID, R"({"type": "lBox", "id": 36910, "extent": [5, 5, 190, 100]})");
  // A reference into the global settings: writing through it is the same as a user having typed
  // the filter.
  auto& filter = gSettings.dialog.fte.stringFilter.cStringFilterA;
  MSDialogP editor = mdlDialog_open(nullptr, FTEDIALOG_ID);
  ASSERT_NE(editor, nullptr);
  // The tree makes three rows when unfiltered: the root T and its features kerb and wall.
  featureModel_getSettings()->loadedTree = featureTest::build("T\n  kerb\n  wall\n");
  std::strcpy(filter, "kerb");
  filterUsedIn(editor);
  dialog_cmdClearFilter(u"");
  EXPECT_STREQ(filter, "");
  // The editor's list was rebuilt without the filter.
  RawItemHdr* list = fteDialog_getListBoxP();
  // Three rows prove the rebuild: with "kerb" still in force the wall row would be missing.
  EXPECT_EQ(mdlListModel_getRowCount(mdlDialog_listBoxGetListModelP(list)), 3);
  // With the editor closed, the dialog remembered from filterUsedIn is no longer open, so the
  // second key-in has to leave the filter text alone.
  mdlDialog_closeDialog(editor);
  std::strcpy(filter, "kerb");
  dialog_cmdClearFilter(u"");
  EXPECT_STREQ(filter, "kerb");
  // The filter lives in the global settings, so it is emptied by hand for the tests that follow.
  filter[0] = 0;
}

// Opens the colour range picker for its list box, replaces the list's rows with three of its own
// and runs the key-ins on them.
TEST_F(SharedDialogs, LevelPickerKeyinsSelectAllNoneAndTheInverse) {
  MSDialogP db = mdlDialog_open(nullptr, DIALOGID_ColourRanges);
  ASSERT_NE(db, nullptr);
  RawItemHdr* list = dialog_getListBoxFromLevelList();
  ASSERT_NE(list, nullptr);
  WCharCP rows[] = {u"1", u"2", u"3"};
  ListModelP model = qvListModel_createFromArray(rows, 3, 1, nullptr);
  // The list box shows this model without owning it, which is why the test destroys the model
  // itself at the end.
  mdlDialog_listBoxSetListModelP(list, model, 1);
  auto selected = [&] {
    int n = 0;
    for (int r = 0; r < 3; ++r)
      n += (mdlListCell_getStatus(mdlListModel_getCellAtIndexes(model, r, 0)) & LISTSTATUS_Selected) ? 1 : 0;
    return n;
  };
  dialog_cmdLevelListSelectAll(u"");
  EXPECT_EQ(qvListBox_getNumSelections(list), 3);
  dialog_cmdLevelListSelectNone(u"");
  EXPECT_EQ(qvListBox_getNumSelections(list), 0);
  // Selects the middle row alone, so the inverse has to be rows 0 and 2, a count of 2 that neither
  // select-all nor select-none would give.
  mdlDialog_listBoxSelectCells(list, 1, 1, 0, -1, true, false);
  dialog_cmdLevelListInvert(u"");
  EXPECT_EQ(qvListBox_getNumSelections(list), 2);
  (void)selected;
  // The dialog goes first, then the model, so that no open list box is left showing a destroyed
  // model.
  mdlDialog_closeDialog(db);
  mdlListModel_destroy(model, true);
  // Without an open picker the key-ins do nothing.
  dialog_cmdLevelListSelectAll(u"");
  // The getter finds no list once the picker is closed, which is why the key-in above had nothing
  // to work on.
  EXPECT_EQ(dialog_getListBoxFromLevelList(), nullptr);
}

// The calls build on one another: the history checked halfway through is what the first three
// answers left, so moving or dropping one of them changes the later expectations.
TEST_F(SharedDialogs, TextEntryTakesOnlyAMatchingTextAndKeepsItsHistory) {
  WChar out[256] = {};
  // Letters against a template of digits: OK cannot be pressed until the text matches.
  script("dialog 66\ntype cmbo 38053 \"abc\"\nok\ntype cmbo 38053 \"123\"\nok\n");
  // The first OK leaves the dialog open because "abc" does not match, and the script goes on
  // typing in the same dialog. The second OK closes it, and no message box is shown on the way.
  ASSERT_EQ(dialog_getTextModal(out, u"^[0-9]+$", u"", u"", nullptr, u"Enter", 4, true, nullptr, nullptr,
                                nullptr, nullptr, nullptr, false, nullptr, nullptr),
            0);
  EXPECT_EQ(std::u16string(out), u"123");
  EXPECT_EQ(dlgHost_shownCount(), 0);
  // With several templates any one of them will do.
  script("dialog 66\ntype cmbo 38053 \"x\"\nok\ntype cmbo 38053 \"AB-1\"\nok\n");
  // A backquote separates the templates. "x" fits neither of the two, "AB-1" fits the second.
  ASSERT_EQ(dialog_getTextModal(out, u"^[0-9]+$`^AB-[0-9]$", nullptr, nullptr, nullptr, nullptr, 4, true, nullptr,
                                nullptr, nullptr, nullptr, nullptr, false, nullptr, nullptr),
            0);
  EXPECT_EQ(std::u16string(out), u"AB-1");
  EXPECT_EQ(dlgHost_shownCount(), 0);
  // The same text twice stays once in the history, newest first.
  script("dialog 66\ntype cmbo 38053 \"123\"\nok\n");
  ASSERT_EQ(dialog_getTextModal(out, u"^[0-9]+$", nullptr, nullptr, nullptr, nullptr, 4, true, nullptr, nullptr,
                                nullptr, nullptr, nullptr, false, nullptr, nullptr),
            0);
  // The answers were 123, AB-1 and 123 again. The repeated text is not added a second time and
  // also keeps its old place, so AB-1 stays in front although 123 was the last answer.
  EXPECT_EQ(std::u16string(dialog_getTextHistory()), u"AB-1\n123");
  // The settings record holds both: the last answer and the entries, for the settings file.
  EXPECT_STREQ(gSettings.dialog.chooseText.cTextA, "123");
  EXPECT_STREQ(gSettings.dialog.chooseText.cPreviousUserEntriesP, "AB-1\n123");
  // Without checking, anything is taken; cancel leaves the output as it was.
  script("dialog 66\ntype cmbo 38053 \"free text\"\nok\ndialog 66\ncancel\n");
  // The template still asks for digits, but with the check switched off "free text" is accepted.
  ASSERT_EQ(dialog_getTextModal(out, u"^[0-9]+$", nullptr, u"start", nullptr, nullptr, 4, false, nullptr, nullptr,
                                nullptr, nullptr, nullptr, false, nullptr, nullptr),
            0);
  EXPECT_EQ(std::u16string(out), u"free text");
  // Plays the second half of the script, the cancelled dialog: the call reports an error and out
  // keeps the earlier answer.
  EXPECT_EQ(dialog_getTextModal(out, nullptr, nullptr, nullptr, nullptr, nullptr, 0, false, nullptr, nullptr, nullptr,
                                nullptr, nullptr, false, nullptr, nullptr),
            kError);
  EXPECT_EQ(std::u16string(out), u"free text");
  // Without an output buffer the call fails at once; no script is loaded for it.
  EXPECT_EQ(dialog_getTextModal(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, false, nullptr, nullptr,
                                nullptr, nullptr, nullptr, false, nullptr, nullptr),
            kError);
}

TEST_F(SharedDialogs, TextEntryHistoryComesBackFromTheSettingsFile) {
  // As the settings file reads it back: entries of an earlier session.
  char* stored = static_cast<char*>(std::malloc(32));
  std::strcpy(stored, "Sheet-2\nSheet-1");
  gSettings.dialog.chooseText.cPreviousUserEntriesP = stored;
  // The history has to be readable from the settings alone, before any text entry has been opened
  // in this session.
  EXPECT_EQ(std::u16string(dialog_getTextHistory()), u"Sheet-2\nSheet-1");
  WChar out[256] = {};
  script("dialog 66\ntype cmbo 38053 \"Sheet-3\"\nok\n");
  ASSERT_EQ(dialog_getTextModal(out, nullptr, nullptr, nullptr, nullptr, nullptr, 0, false, nullptr, nullptr, nullptr,
                                nullptr, nullptr, false, nullptr, nullptr),
            0);
  // The new answer goes in front of the entries that were read back, which keep their order.
  EXPECT_STREQ(gSettings.dialog.chooseText.cPreviousUserEntriesP, "Sheet-3\nSheet-2\nSheet-1");
  EXPECT_STREQ(gSettings.dialog.chooseText.cTextA, "Sheet-3");
}

// What the enter-text dialog's hooks saw when it opened.
ToolsEnterTextState gSeen;
// Copies the state when the dialog is initialised, because it is emptied again once the dialog
// closes, then passes the message to the real hook so the dialog works as usual.
void spyEnterTextDialog(DialogMessage* dm) {
  if (dm->messageType == DIALOG_MESSAGE_INIT) gSeen = *toolsEnterText_state();
  toolsEnterTextHooks_dialog(dm);
}

TEST_F(SharedDialogs, TheTextEntryHandsItsCallersTextsToTheDialogAndForgetsThemAfter) {
  // Published after SetUp has published the plug-in's hooks, so for this test the spy stands under
  // the id of the enter-text dialog's hook.
  const DialogHookInfo spy[] = {{41069, reinterpret_cast<void*>(&spyEnterTextDialog)}};
  ASSERT_EQ(mdlDialog_hookPublish(1, spy), 0);
  // The record is global, so it is cleared before the calls; otherwise values of an earlier run
  // could satisfy the checks.
  gSeen = ToolsEnterTextState{};
  WChar out[256] = {};
  script("dialog 66\ntype cmbo 38053 \"12\"\nok\ndialog 66\ntype cmbo 38053 \"34\"\nok\n");
  // The first call passes a help path and leaves "12" in the history. The second passes an empty
  // path, so the checks below also show that the path is not carried over.
  ASSERT_EQ(dialog_getTextModal(out, u"^[0-9]+$", u"/std/names.pdf", u"", nullptr, nullptr, 4, true, nullptr,
                                nullptr, nullptr, nullptr, nullptr, false, nullptr, nullptr),
            0);
  // Differs from the first call in the title, the initial text and the case flag, so the checks
  // below can tell which call the spy saw last.
  ASSERT_EQ(dialog_getTextModal(out, u"^[0-9]+$`^AB-[0-9]$", u"", u"", u"Sheet numbers only", u"Sheet", 4, true,
                                nullptr, nullptr, nullptr, nullptr, nullptr, true, nullptr, nullptr),
            0);
  EXPECT_EQ(gSeen.patterns, u"^[0-9]+$`^AB-[0-9]$");
  EXPECT_TRUE(gSeen.check);
  EXPECT_TRUE(gSeen.caseSensitive);
  EXPECT_EQ(gSeen.wildcardLevel, 4);
  EXPECT_EQ(gSeen.title, u"Sheet");
  EXPECT_EQ(gSeen.initialText, u"Sheet numbers only");
  EXPECT_EQ(gSeen.helpPath, u"");
  EXPECT_EQ(gSeen.previousEntries, u"12");  // the first call's text
  // Nothing of the caller stays behind once the dialog is closed.
  EXPECT_TRUE(toolsEnterText_state()->patterns.empty());
  EXPECT_TRUE(toolsEnterText_state()->previousEntries.empty());
}

// The first template is sound and the second, "([a-z", leaves its group and its set open. The
// steps are OK with a text the first does not match, the warning answered, then the reopened
// dialog cancelled.
TEST_F(SharedDialogs, AnInvalidTemplateIsAWarningAndTheDialogOpensAgain) {
  WChar out[256] = u"kept";
  script("dialog 66\ntype cmbo 38053 \"abc\"\nok\nanswer ok\ndialog 66\ncancel\n");
  // The error comes from the cancel in the reopened dialog, and the buffer still holds the text it
  // was given.
  EXPECT_EQ(dialog_getTextModal(out, u"^[0-9]+$`([a-z", nullptr, nullptr, nullptr, nullptr, 4, true, nullptr, nullptr,
                                nullptr, nullptr, nullptr, false, nullptr, nullptr),
            kError);
  EXPECT_EQ(std::u16string(out), u"kept");
  ASSERT_EQ(dlgHost_shownCount(), 1);
  // The message quotes the failing template on its own and then the whole string with both, so an
  // administrator can find the entry.
  EXPECT_EQ(box(0), u"WARNING: Invalid regular expression '([a-z' detected on line: 1 of template:\n'^[0-9]+$`([a-z'\n\n"
                    u"This needs to be corrected in the CAD Standards by the CAD administrator.");
}

// One lambda opens, draws and closes the box, and is run for a missing picture, a found one and a
// missing configuration variable.
TEST_F(SharedDialogs, TheAboutBoxDrawsItsPictureOrOnlyItsFrame) {
  std::filesystem::create_directories(dir / "docs/HTMLExtras");
  // Points the documents folder at the test's own directory, so no installed picture can be found
  // by accident.
  ASSERT_EQ(mdlSystem_defineCfgVar(u"_QUORVEX_DOCS_DIR", dir.win("docs").c_str(), ConfigurationVariableLevel::User), 0);
  // Writes its results through pointers because a gtest assertion needs a function that returns
  // nothing. The operations are counted before the dialog is closed, as they are recorded for that
  // open dialog.
  auto drawOnce = [&](int* images, int* frames) {
    MSDialogP db = mdlDialog_open(nullptr, DIALOGID_About);
    ASSERT_NE(db, nullptr);
    int index = mdlDialog_itemIndexGet(db, RTYPE_Generic, DIALOGITEM_AboutPicture, 0);
    ASSERT_GE(index, 0);
    ASSERT_EQ(mdlDialog_itemDraw(db, index), 0);
    *images = drawOps(db, DIALOGMGR_DRAW_IMAGE);
    *frames = drawOps(db, DIALOGMGR_DRAW_RECTFRAME);
    mdlDialog_closeDialog(db);  // the item's destroy frees the picture
  };
  // Starting from -1 makes the checks fail if an assertion leaves the lambda before it has
  // counted.
  int images = -1, frames = -1;
  // Missing picture: the frame alone, no failure.
  drawOnce(&images, &frames);
  EXPECT_EQ(images, 0);
  EXPECT_EQ(frames, 1);
  // The second name is taken when the first is missing.
  writeJpeg(dir / "docs/HTMLExtras/Quorvex About.jpg", 40, 30);
  drawOnce(&images, &frames);
  EXPECT_EQ(images, 1);
  EXPECT_EQ(frames, 1);
  // Without the configuration variable nothing is drawn.
  mdlSystem_deleteCfgVar(u"_QUORVEX_DOCS_DIR");
  drawOnce(&images, &frames);
  // Neither count can be negative after a completed draw, so a sum of 0 means neither picture nor
  // frame.
  EXPECT_EQ(images + frames, 0);
  // The hooks mark what they understand.
  DialogMessage dm{};
  dm.messageType = DIALOG_MESSAGE_INIT;
  dialogHooks_aboutDialog(&dm);
  EXPECT_FALSE(dm.msgUnderstood);
  dm.messageType = DIALOG_MESSAGE_CREATE;
  dialogHooks_aboutDialog(&dm);
  EXPECT_TRUE(dm.msgUnderstood);
}

TEST_F(SharedDialogs, ClosingOptionDialogsKeepsTheOnesThatFitTheSelectedFeature) {
  registerDialog(FTEDIALOG_ID, R"({"type": "lBox", "id": 36910, "extent": [5, 5, 190, 100]})");
  for (int id : {2, 3, 4, 5, 8, 15}) registerDialog(id);
  MSDialogP editor = mdlDialog_open(nullptr, FTEDIALOG_ID);
  ASSERT_NE(editor, nullptr);
  featureModel_getSettings()->loadedTree = featureTest::build("T\n  area:2\n");
  RawItemHdr* list = fteDialog_getListBoxP();
  // The list is filled by hand because the tree was put into the settings after the editor had
  // opened.
  ASSERT_EQ(featureListBox_update(featureModel_getSettings()->loadedTree, list, 2, nullptr, nullptr, nullptr, 0, true,
                                  true, true, true),
            0);
  // Row 0 is the table root T and row 1 its one feature, which becomes the selected one.
  mdlDialog_listBoxSelectCells(list, 1, 1, 0, -1, true, false);
  fteDialog_getSymbologyDialog()->featureType = FEATURE_TYPE_Shape;
  for (int id : {2, 3, 4, 5, 8, 15}) ASSERT_NE(mdlDialog_open(nullptr, id), nullptr);
  // With a shape selected, dialog 5 may stay and the other five have to go.
  ASSERT_EQ(dialog_closeOptionWindows(true), 0);
  EXPECT_NE(mdlDialog_find(5, nullptr), nullptr);
  for (int id : {2, 3, 4, 8, 15}) EXPECT_EQ(mdlDialog_find(id, nullptr), nullptr) << id;
  // The editor is still open at this point, and that is enough to count as a main window.
  EXPECT_TRUE(dialog_findMainWindows());
  ASSERT_EQ(dialog_closeAllWindows(true, true), 0);  // the list box frees its feature rows
  EXPECT_EQ(mdlDialog_find(5, nullptr), nullptr);
  EXPECT_EQ(mdlDialog_find(FTEDIALOG_ID, nullptr), nullptr);
  EXPECT_FALSE(dialog_findMainWindows());
}

// Both columns start at width 10, so equal widths after the call come from the resizing and not
// from the definition.
TEST_F(SharedDialogs, ATwoColumnListWhoseTextsFitGetsEqualColumns) {
  registerDialog(500, R"({"type": "lBox", "id": 36916, "extent": [5, 5, 190, 100],
      "columns": [{"heading": "A", "width": 10}, {"heading": "B", "width": 10}]})");
  MSDialogP db = mdlDialog_open(nullptr, 500);
  ASSERT_NE(db, nullptr);
  DialogItem* item = mdlDialog_itemGetByTypeAndId(db, RTYPE_ListBox, 36916, 0);
  WCharCP cells[] = {u"a", u"b", u"c", u"d"};
  ListModelP model = qvListModel_createFromArray(cells, 4, 2, nullptr);
  mdlDialog_listBoxSetListModelP(item->rawItemP, model, 2);
  EXPECT_EQ(dialog_resizeListBox(db, nullptr, 400, 200, 10, 10), kError);  // carries no status
  // The same sum as the resizing has to give. If the conversion left 400 as it is, the list would
  // be 400 - 12 - 10 = 378 wide and each column (378 - 24) / 2 = 177.
  int newWidth = mdlDialog_toDCoord(db, 400) - 12 - 10;
  EXPECT_EQ(item->rawItemP->itemRect.width, newWidth);
  int share = (newWidth - 24) / 2;
  EXPECT_EQ(mdlDialog_listBoxGetColWidth(item->rawItemP, 0), share);
  EXPECT_EQ(mdlDialog_listBoxGetColWidth(item->rawItemP, 1), share);
  EXPECT_EQ(dialog_resizeListBox(nullptr, nullptr, 400, 200, 10, 10), kError);
  // The dialog is closed before its model is destroyed, as the list box only shows the model.
  mdlDialog_closeDialog(db);
  mdlListModel_destroy(model, true);
}

TEST_F(SharedDialogs, FileRequestsAndTheRowPromptUseTheirFixedTexts) {
  // The answer is queued before the request, which takes it without showing a file dialog.
  dlgHost_pushFileAnswer(dir.win("plan.dgn").c_str());
  WChar path[MAXFILELENGTH] = {};
  ASSERT_EQ(dialog_browseForDGNFile(path, dir.win().c_str(), false), 0);
  EXPECT_EQ(std::u16string(path), dir.win("plan.dgn"));
  // A null answer stands for a cancelled request: the call fails and the path handed in stays as
  // it was.
  dlgHost_pushFileAnswer(nullptr);
  WChar unchanged[MAXFILELENGTH] = u"old.csv";
  EXPECT_EQ(dialog_browseForTextOrCSVFile(unchanged, u"Export", -246, 16), kError);
  EXPECT_EQ(std::u16string(unchanged), u"old.csv");
  EXPECT_EQ(dialog_browseForAnyFile(nullptr, nullptr, nullptr, nullptr, 0, 16), kError);

  // Both answers are queued in advance, one for each of the two prompts below.
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  dialog_noListBoxRow(u"Feature");
  dialog_noListBoxRow(u"");
  // The name is put behind "row" with a space. For an empty name the space goes as well, as the
  // second box shows.
  EXPECT_EQ(box(0), u"Please select a listbox row Feature. before continuing.");
  EXPECT_EQ(box(1), u"Please select a listbox row. before continuing.");
  EXPECT_FALSE(dialog_checkIfReadOnly());
  EXPECT_EQ(dialog_resizeTreeColumns(nullptr, nullptr, 1, 1), kError);
}

// The active design file holds the levels Road and Wall beside Default. The list goes in as level
// ids and has to come out as names.
TEST_F(SharedDialogs, TheLevelNamesPickerShowsLevelIdsAsNames) {
  dgnTest::FileBuilder fb(u"levels.dgn");
  LevelId road = fb.Level(u"Road");
  LevelId wall = fb.Level(u"Wall");
  fb.Model();
  fb.Activate();
  std::u16string ids = rt::fromUtf8(std::to_string(road) + "," + std::to_string(wall));
  // Allocated with the host's allocator because the call takes the address of the pointer and may
  // hand back another block. The extra character is for the terminator.
  WCharP list = static_cast<WCharP>(dlmSystem_mdlMalloc((ids.size() + 1) * sizeof(WChar)));
  std::memcpy(list, ids.c_str(), (ids.size() + 1) * sizeof(WChar));
  int count = 0, total = 0;
  script("dialog 71\nok\n");
  // The dialog is confirmed untouched, so the change from ids to names is the picker's own work
  // and not the result of a choice.
  ASSERT_EQ(dialog_getLevelNames(&list, mdlModelRef_getActive(), 0, 0, 0, 0, &count, &total), 0);
  EXPECT_EQ(std::u16string(list), u"Road,Wall");
  EXPECT_EQ(count, 2);
  // Rows chosen in the list: the levels are listed by name ("Default", "Road", "Wall").
  script("dialog 71\nselect lBox 36928 0,2\nok\n");
  // Rows 0 and 2 of Default, Road and Wall are chosen, which replaces the Road,Wall left by the
  // first call.
  ASSERT_EQ(dialog_getLevelNames(&list, mdlModelRef_getActive(), 0, 0, 0, 0, &count, &total), 0);
  EXPECT_EQ(std::u16string(list), u"Default,Wall");
  EXPECT_EQ(count, 2);
  script("dialog 71\ntype dTxt 71001 \"Other\"\ncancel\n");
  // A text was typed before the cancel, so this also shows that typing alone does not reach the
  // caller's list.
  EXPECT_EQ(dialog_getLevelNames(&list, mdlModelRef_getActive(), 0, 0, 0, 0, &count, &total), kError);
  EXPECT_EQ(std::u16string(list), u"Default,Wall") << "cancelled: the list as it was";
  dlmSystem_mdlFree(list);
  EXPECT_EQ(dialog_getLevelNames(nullptr, nullptr, 0, 0, 0, 0, nullptr, nullptr), kError);
}

// The rows chosen in a range picker's list come back as ranges; a typed text is taken as typed.
TEST_F(SharedDialogs, RangePickersGiveTheChosenRowsAsRanges) {
  dgnTest::FileBuilder fb(u"ranges.dgn");
  fb.Model();
  fb.Activate();
  // A row's index is its value here. Rows 1, 2, 3 and 7 fold to "1-3,7", while 0 and 31 stay
  // apart. Confirming untouched gives "4-6" back, and the typed "1" wins over the selected rows 2
  // to 4.
  struct Case {
    const char* steps;
    const char* before;
    const char* after;
  } const cases[] = {
      {"dialog 72\nselect lBox 36929 1,2,3,7\nok\n", "", "1-3,7"},
      {"dialog 72\nok\n", "4-6", "4-6"},
      {"dialog 74\nselect lBox 36930 0,31\nok\n", "5", "0,31"},
      {"dialog 73\nselect lBox 36931 2,3,4\ntype dTxt 73001 \"1\"\nok\n", "", "1"},
  };
  for (Case const& c : cases) {
    char range[64] = {};
    std::snprintf(range, sizeof range, "%s", c.before);
    script(c.steps);
    // The picker is chosen by the dialog number in the steps, 74 for weights and 73 for styles;
    // whatever is left, 72, goes to colours. A new case needs no field of its own for this.
    const bool weights = std::strstr(c.steps, "dialog 74"), styles = std::strstr(c.steps, "dialog 73");
    ASSERT_EQ(weights  ? dialog_getWeightRanges(range, nullptr, nullptr, sizeof range)
              : styles ? dialog_getStyleRanges(range, nullptr, nullptr, sizeof range)
                       : dialog_getColourRanges(range, nullptr, nullptr, sizeof range),
              0)
        << c.steps;
    EXPECT_STREQ(range, c.after) << c.steps;
  }
  // Drops the design file this test made active, so the next test does not start with it.
  dgnHost_resetSession();
}

// The level dialog's list: the handed-in levels (or the view's) selected, the chosen rows given
// back as names when they changed.
TEST_F(SharedDialogs, TheLevelDialogsListGivesTheChosenLevels) {
  // The list's rows are Default, Road and Wall, numbered from 0, which is how the steps below
  // address them.
  dgnTest::FileBuilder fb(u"levelmask.dgn");
  fb.Level(u"Road");
  fb.Level(u"Wall");
  fb.Model();
  fb.Activate();
  // The cases are a choice from nothing, a choice that replaces the level handed in, an untouched
  // list that gives it back, and a typed text that wins over the selected row.
  struct Case {
    const char16_t* before;
    const char* steps;
    const char16_t* after;
  } const cases[] = {
      {u"", "dialog 33\nselect lBox 42220 1,2\nok\n", u"Road,Wall"},
      {u"Road", "dialog 33\nselect lBox 42220 0\nok\n", u"Default"},
      {u"Wall", "dialog 33\nok\n", u"Wall"},
      {u"Wall", "dialog 33\nselect lBox 42220 0\ntype dTxt 33001 \"7\"\nok\n", u"7"},
  };
  for (Case const& c : cases) {
    WChar levels[512] = {};
    // Copies at most 511 characters into a zeroed buffer of 512, so the text stays terminated.
    rt_wcsncpy(levels, c.before, 511);
    script(c.steps);
    ASSERT_EQ(dialog_getLevelMap(levels, nullptr, 0), 0) << c.steps;
    EXPECT_EQ(std::u16string(levels), c.after) << c.steps;
  }
  dgnHost_resetSession();
}

// The stored tables of the table picker's stand-in store.
int fourTables(StringListP list, WCharCP, int, WCharCP, WCharCP) {
  // Hands the four names over in alphabetical order, which fixes the row numbers used below:
  // Drainage 0, Rail 1, Roads 2, Signs 3.
  for (WCharCP name : {u"Drainage", u"Rail", u"Roads", u"Signs"}) {
    int index = 0;
    // A member is first inserted at the end, which gives its index, and then named by that index;
    // if either step fails, the lister reports a non-zero status.
    if (mdlStringList_insertMember(&index, list, -1, 1) != 0 || mdlStringList_setMember(list, index, name, nullptr) != 0)
      return 32768;
  }
  return 0;
}

// The table picker's list: the stored tables, only the allowed ones for a user who may not edit
// feature tables, a typed text or an untouched list giving back what was typed or handed in.
TEST_F(SharedDialogs, TheTablePickerListsTheStoredTablesAndLimitsThoseAUserMayPick) {
  ToolsTableLister dictionaries = nullptr, database = nullptr;
  // The current listers are fetched before they are replaced, so that they can be put back at the
  // end.
  toolsHooks_getTableListers(&dictionaries, &database);
  toolsHooks_setTableListers(&fourTables, &fourTables);
  auto& config = gSettings.config;
  // The space after the comma and the small "rail" are deliberate: Rail and Roads still have to be
  // recognised as allowed. An array because the settings field points to writable characters.
  char allowed[] = "Roads, rail";
  char* const savedAllowed = config.cAllowedTableNamesP;
  const uint32_t savedPrivileges = gSettings.currentUser.ulPrivileges;
  config.cAllowedTableNamesP = allowed;
  // Without the editing right, choosing all four rows gives only Rail and Roads. Roads is row 2 in
  // the limited case too, so the other tables keep their rows. A double click needs no OK, an
  // untouched list returns even the unknown "Gone", and a typed text wins over a selected row.
  struct Case {
    uint32_t privileges;
    const char* steps;
    const char16_t* before;
    const char16_t* after;
  } const cases[] = {
      {0, "dialog 78\nselect lBox 36920 0,1,2,3\nok\n", u"", u"Rail,Roads"},
      {USERPRIV_EditFeatureTables, "dialog 78\nselect lBox 36920 0,3\nok\n", u"", u"Drainage,Signs"},
      {0, "dialog 78\nselect lBox 36920 2 double\n", u"Signs", u"Roads"},
      {0, "dialog 78\nok\n", u"Gone,Roads", u"Gone,Roads"},
      {0, "dialog 78\nselect lBox 36920 1\ntype dTxt 78001 \"Typed\"\nok\n", u"", u"Typed"},
  };
  for (Case const& c : cases) {
    gSettings.currentUser.ulPrivileges = c.privileges;
    const std::u16string start = c.before;
    // A fresh block for each case, from the allocator that matches the free below; the picker may
    // exchange the pointer, so the one that comes back is freed.
    WCharP tables = static_cast<WCharP>(dlmSystem_mdlMalloc((start.size() + 1) * sizeof(WChar)));
    ASSERT_NE(tables, nullptr);
    std::memcpy(tables, start.c_str(), (start.size() + 1) * sizeof(WChar));
    script(c.steps);
    ASSERT_EQ(dialog_browseForFeatureTables(&tables, nullptr, 1, nullptr, nullptr), 0) << c.steps;
    EXPECT_EQ(std::u16string(tables), c.after) << c.steps;
    dlmSystem_mdlFree(tables);
  }
  // The settings point to a local array during the test, so the saved pointer has to be back
  // before the function ends.
  config.cAllowedTableNamesP = savedAllowed;
  gSettings.currentUser.ulPrivileges = savedPrivileges;
  toolsHooks_setTableListers(dictionaries, database);
}

TEST_F(SharedDialogs, RangePickersCopyBackOnlyOnOK) {
  char range[64] = "1-3";
  script("dialog 72\ntype dTxt 72001 \"4,5\"\nok\ndialog 74\ntype dTxt 74001 \"9\"\ncancel\n");
  ASSERT_EQ(dialog_getColourRanges(range, nullptr, nullptr, sizeof range), 0);
  EXPECT_STREQ(range, "4,5");
  // Plays the cancelled half of the script; the range is still the "4,5" that the colour picker
  // gave.
  EXPECT_EQ(dialog_getWeightRanges(range, nullptr, nullptr, sizeof range), kError);
  EXPECT_STREQ(range, "4,5");
  WCharP tables = nullptr;
  script("dialog 78\ntype dTxt 78001 \"Roads,Rail\"\nok\n");
  // A null list is accepted as empty, and the call allocates the answer, which the test frees.
  ASSERT_EQ(dialog_browseForFeatureTables(&tables, nullptr, 1, nullptr, nullptr), 0);
  EXPECT_EQ(std::u16string(tables), u"Roads,Rail");
  // The same request with 2 as its third argument is refused without a dialog, so no script is
  // loaded, and the list stays as it was.
  EXPECT_EQ(dialog_browseForFeatureTables(&tables, nullptr, 2, nullptr, nullptr), kError);
  EXPECT_EQ(std::u16string(tables), u"Roads,Rail");
  dlmSystem_mdlFree(tables);

  WChar levels[512] = u"1,2";
  script("dialog 33\ntype dTxt 33001 \"4-6\"\nok\n");
  ASSERT_EQ(dialog_getLevelMap(levels, nullptr, 0), 0);
  EXPECT_EQ(std::u16string(levels), u"4-6");

  char cell[256] = {}, library[256] = {};
  bool trueScale = true, drawingScale = false;
  DPoint3d scale{2, 2, 2};
  // Conform's cell selector: the caller's cell and scale go in, the user's X scale comes out.
  script("dialog 49\nset dTxt 36600 3\nok\n");
  ASSERT_EQ(dialog_getCellFromSelector(cell, library, 1, 1, "DOOR", "", &trueScale, &drawingScale, 0, &scale,
                                       true, true, true, nullptr, nullptr, nullptr, nullptr, 0),
            0);
  EXPECT_STREQ(cell, "DOOR");
  EXPECT_TRUE(trueScale);
  EXPECT_TRUE(drawingScale);  // mode 0 switches the drawing scale on
  // The user changed the X scale alone: 3 comes out for x, and y keeps the 2 that went in.
  EXPECT_DOUBLE_EQ(scale.x, 3);
  EXPECT_DOUBLE_EQ(scale.y, 2);
  script("dialog 49\ncancel\n");
  // The two flags and the scale may be null.
  EXPECT_EQ(dialog_getCellFromSelector(cell, library, 1, 1, "DOOR", "", nullptr, nullptr, 1, nullptr, true, true,
                                       true, nullptr, nullptr, nullptr, nullptr, 0),
            kError);
}

}  // namespace
