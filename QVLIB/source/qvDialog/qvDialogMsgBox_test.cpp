// The generic message boxes over the headless dialog manager, their dialogs from the compiled
// resource file: answers copied back only when a box opened, the 511-character entry, list and
// tree boxes, the layout with the fixed font metric, resizing, and a picture of a box.
#include "qvDialog/qvDialogMsgBox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/dialogmgr/DialogScript.h"
#include "host/output/MessageCenter.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvDialog/qvDialogItem.h"
#include "qvDialog/qvDialogTestResources.h"
#include "qvString/qvStringDynamic.h"

namespace {

// Runs the message-box openers against a headless dialog manager. A test loads a script of user
// steps first, because a modal opener plays them and returns only once its box has closed; the
// test then checks the answer, the caller's variables and the recorded events. What exists only
// while a box is open is copied into gSeen by hooks and callbacks. TearDown fails a test that
// leaves unanswered boxes, unplayed steps or an unexpected number of refused answers.
class QvDialogMsgBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dialogMgr_reset();
    resources = std::make_unique<qvtest::DialogResources>(QV_DIALOG_RESOURCES);
    ASSERT_TRUE(resources->ok());
    // Opening one dialog up front shows a resource problem here with the manager's error text;
    // otherwise the openers would just answer Cancel. ADD_FAILURE does not stop SetUp, so the
    // cleanup below still runs.
    if (!qvDialog_open(QVDIALOG_MSGBOX_PushButtons)) ADD_FAILURE() << dialogMgr_lastError();
    qvDialogMsgBox_closeAllNonModals();
  }
  void TearDown() override {
    // Boxes that a failed test left open are closed before the resource file they came from.
    qvDialogMsgBox_closeAll();
    EXPECT_EQ(0, dlgHost_unansweredCount());
    EXPECT_EQ(expectedRefusals, dlgHost_rejectedAnswerCount());
    // A step left over means that a box closed earlier than its script expected, or never opened.
    EXPECT_EQ(0, dialogMgr_pendingStepCount());
    resources.reset();
    dialogMgr_reset();
  }
  // The ASSERT returns only from this helper: after a bad script the calling test goes on, with
  // the failure recorded.
  void script(const char* text) {
    Utf8CP error = nullptr;
    ASSERT_EQ(0, dialogMgr_loadScript(text, &error)) << (error ? error : "");
  }
  // Counts openings in the event log, not boxes open now, so a box that has already closed still
  // counts.
  int openedCount(int dialogId) {
    int n = 0;
    for (int k = 0; k < dlgHost_eventCount(); ++k) {
      DlgHostEvent e{};
      dlgHost_getEvent(k, &e);
      if (e.kind == DLGHOST_EVENT_DIALOG_OPENED && e.dialogId == dialogId) ++n;
    }
    return n;
  }
  // A test may reset this early to take the dialogs away; the second reset in TearDown then does
  // nothing.
  std::unique_ptr<qvtest::DialogResources> resources;
  // TearDown wants exactly this many refused answers; a test that provokes one must raise it
  // before it ends.
  int expectedRefusals = 0;
};

// What a hook saw of the open box, kept for the test to read after the modal run.
struct Seen {
  Sextent message{}, cancel{}, lastButton{}, list{};
  int toggles[4] = {-1, -1, -1, -1};
  int width = 0, height = 0;
  // Has two uses: resizeSmall sets it once it has measured, and closeModalsFromTheTree stores the
  // result of closing the modals in it.
  bool listFound = false;
} gSeen;

// An item that is not found gives an all-zero rectangle instead of a crash, so a check for a
// positive size fails cleanly.
Sextent extentOf(MSDialogP db, UInt32 type, int id) {
  DialogItem* it = mdlDialog_itemGetByTypeAndId(db, type, id, 0);
  return it ? it->rawItemP->itemRect : Sextent{};
}

TEST_F(QvDialogMsgBoxTest, PromptsAndTogglesCopyAnswersBackOnlyWhenTheBoxOpened) {
  // OK keeps what the user set; Cancel answers 4 and leaves the flag as it was.
  struct Case {
    const char* steps;
    // 3 stands for OK and 4 for Cancel, whether Cancel came from its button or from the cancel
    // step.
    int answer;
    // The flag after the call, which starts at 1. In the first row the toggle step flips it to 0
    // and OK copies that back; the third row makes the same flip, but Cancel leaves 1.
    int flag;
  };
  const Case cases[] = {
      {"dialog 59001\ntoggle tBtn 59600\npress pBtn 60000\n", 3, 0},
      {"dialog 59001\npress pBtn 60000\n", 3, 1},
      {"dialog 59001\ntoggle tBtn 59600\npress pBtn 60001\n", 4, 1},
      {"dialog 59001\ntoggle tBtn 59600\ncancel\n", 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    script(c.steps);
    // Set afresh for each case, since an OK case may have changed it.
    int flag = 1;
    EXPECT_EQ(c.answer, qvDialogMsgBox_promptOKCancel(&flag, u"Delete", u"Delete the feature?",
                                                      u"Do not show me again.", nullptr, nullptr, 0));
    EXPECT_EQ(c.flag, flag);
  }

  script("dialog 59005\ntoggle tBtn 59601\npress pBtn 60000\n");
  int t[4] = {1, 0, 1, 0};
  EXPECT_EQ(3, qvDialogMsgBox_toggleOKCancel(&t[0], &t[1], &t[2], nullptr, u"Options", u"Which?", u"One", u"Two",
                                             u"Three", u"Four", 0));
  EXPECT_EQ(1, t[0]);
  EXPECT_EQ(1, t[1]);   // flipped by the user
  EXPECT_EQ(1, t[2]);
  EXPECT_EQ(0, t[3]);   // no pointer given: untouched

  // Radio answers count from 0: setting item 59402 hands back 2, the label "The rest".
  script("dialog 59001\nset rBtn 59402 1\npress pBtn 60000\n");
  int radio = 0, toggle = 0;
  EXPECT_EQ(3, qvDialogMsgBox_radioOKCancel(&radio, &toggle, u"Chain", u"Delete the chain?", u"This one",
                                            u"All of them", u"The rest", nullptr, nullptr, 0));
  EXPECT_EQ(2, radio);

  script("dialog 59004\npress pBtn 60005\n");
  EXPECT_EQ(ACTIONBUTTON_NO, qvDialogMsgBox_yesNoRetryToggleCancel(&toggle, u"Save", u"Save changes?", u"Yes",
                                                                   u"No", u"Retry", nullptr, 0));
  // Button 60000, which answers 3 in the OK/Cancel boxes, answers ACTIONBUTTON_YES in this one.
  script("dialog 59004\npress pBtn 60000\n");
  EXPECT_EQ(ACTIONBUTTON_YES, qvDialogMsgBox_yesNoRetryToggleCancel(&toggle, u"Save", u"Save changes?", u"Yes",
                                                                    u"No", u"Retry", nullptr, 0));
}

TEST_F(QvDialogMsgBoxTest, ABoxTheHostCannotOpenAnswersCancelWritesNothingAndIsLogged) {
  resources.reset();   // no dialog resources: nothing opens
  // Messages are counted from this baseline, so earlier ones do not disturb the check.
  const int posted = outputHost_postedCount();
  int flag = 1, radio = 2;
  EXPECT_EQ(4, qvDialogMsgBox_radioOKCancel(&radio, &flag, u"t", u"m", u"a", u"b", u"c", nullptr, u"x", 0));
  EXPECT_EQ(1, flag);
  EXPECT_EQ(2, radio);
  // The text must survive as it is: a box that never opened has no entry to copy back.
  WChar entry[512] = u"kept";
  EXPECT_EQ(4, qvDialogMsgBox_textOKCancel(entry, &flag, u"t", u"m", u"Name:", nullptr, nullptr, u"%s", u"%s",
                                           nullptr, 0));
  EXPECT_EQ(u"kept", std::u16string(entry));
  // One message for each of the two calls. Index `posted` is the first of them, from the radio
  // call, hence 59001 in its text.
  ASSERT_EQ(posted + 2, outputHost_postedCount());
  EXPECT_EQ(std::u16string(u"Message box 59001 could not be opened; it was answered with Cancel."),
            std::u16string(outputHost_getPosted(posted)->detail));
}

TEST_F(QvDialogMsgBoxTest, TheTextEntryShowsAndHandsBackAtMost511Characters) {
  std::u16string long600(600, u'x');
  // 600 characters and the terminator. The opener is given no buffer length, so a caller must have
  // room for the 511 characters and terminator that can come back.
  WChar entry[601];
  std::copy(long600.begin(), long600.end(), entry);
  entry[600] = 0;
  script("dialog 59002\npress pBtn 60000\n");
  int toggle = 0;
  EXPECT_EQ(3, qvDialogMsgBox_textOKCancel(entry, &toggle, u"Name", u"The new name:", u"Name:", nullptr, nullptr,
                                           u"%s", u"%s", nullptr, 0));
  // OK copies the entry back even though nothing was typed, so the caller's 600 characters shrink
  // to the 511 that State::entry holds.
  EXPECT_EQ(std::u16string(511, u'x'), std::u16string(entry));

  // Typing replaces the shown text instead of adding to it: the result is "Walls" without any x.
  script("dialog 59002\ntype dTxt 59700 \"Walls\"\npress pBtn 60000\n");
  EXPECT_EQ(3, qvDialogMsgBox_textOKCancel(entry, &toggle, u"Name", u"The new name:", u"Name:", nullptr, nullptr,
                                           u"%s", u"%s", nullptr, 0));
  EXPECT_EQ(u"Walls", std::u16string(entry));
  script("dialog 59002\ntype dTxt 59700 \"Roads\"\npress pBtn 60001\n");
  EXPECT_EQ(4, qvDialogMsgBox_textOKCancel(entry, &toggle, u"Name", u"The new name:", u"Name:", nullptr, nullptr,
                                           u"%s", u"%s", nullptr, 0));
  EXPECT_EQ(u"Walls", std::u16string(entry));   // Cancel reads nothing
}

// Builds a one-column model with a row for each text, in order, so the script's row numbers count
// from 0 in this list. The caller destroys the model.
ListModelP makeModel(std::initializer_list<const char16_t*> rows) {
  ListModelP model = mdlListModel_create(1);
  for (const char16_t* text : rows) {
    ListRowP row = mdlListRow_create(model);
    mdlListCell_setDisplayText(mdlListRow_getCellAtIndex(row, 0), text);
    mdlListModel_addRow(model, row);
  }
  return model;
}

TEST_F(QvDialogMsgBoxTest, ListSelectBoxes) {
  // Nothing to show: Cancel at once, no box.
  ListModelP empty = mdlListModel_create(1);
  int toggle = 0;
  EXPECT_EQ(4, qvDialogMsgBox_listBoxSelectOKCancel(nullptr, nullptr, nullptr, &empty, &toggle, u"m", u"t", nullptr,
                                                    nullptr, nullptr, 0, false, nullptr, 0, 0));
  EXPECT_EQ(0, openedCount(QVDIALOG_MSGBOX_ListSelectOKCancel));
  mdlListModel_destroy(empty, true);

  // An initial selection is applied and consumed; OK hands back the final selection, joined by
  // the separator cut to three characters, and the box's copy of the model.
  ListModelP model = makeModel({u"a", u"b", u"c", u"d"});
  WCharP selection = nullptr;
  // The initial text must use the separator as it is after the cut: ";;;;" becomes ";;;", so
  // "a;;;b" names rows a and b.
  qvStringDynamic_add(&selection, u"a;;;b");
  // Rows 1 and 3 are b and d. The selection replaces the initial a and b, so neither a nor a
  // joined list of all four comes back.
  script("dialog 59003\nselect lBox 59800 1,3\npress pBtn 60000\n");
  EXPECT_EQ(3, qvDialogMsgBox_listBoxSelectOKCancel(&selection, u";;;;", nullptr, &model, &toggle, u"Pick rows",
                                                    u"Rows", nullptr, nullptr, nullptr, LISTATTR_MULTISELECT, false,
                                                    nullptr, 0, 0));
  // Stops here on null, because building a string from a null pointer would crash.
  ASSERT_NE(nullptr, selection);
  EXPECT_EQ(u"b;;;d", std::u16string(selection));
  EXPECT_EQ(4, mdlListModel_getRowCount(model));
  qvStringDynamic_free(&selection);

  // A double click on a row presses OK.
  script("dialog 59003\nselect lBox 59800 2 double\n");
  // The script has no press step: the double click alone must end the modal run, or the box would
  // stay unanswered. Row 2, counted from 0, is "c".
  EXPECT_EQ(3, qvDialogMsgBox_listBoxSelectOKCancel(&selection, nullptr, nullptr, &model, &toggle, u"Pick one",
                                                    u"Rows", nullptr, nullptr, nullptr, 0, false, nullptr, 0, 0));
  EXPECT_EQ(u"c", std::u16string(selection));
  qvStringDynamic_free(&selection);
  mdlListModel_destroy(model, true);
}

TEST_F(QvDialogMsgBoxTest, ListSelectButtonsAndSelectionWordsGoThroughTheListBox) {
  // The buttons' attribute (0x4), the selection words and a quoted member holding the separator.
  ListModelP model = makeModel({u"Roads", u"Rivers, lakes", u"Rails"});
  int toggle = 0;
  struct Case {
    // Selection text on entry: row texts joined by the separator, or one of the words for all rows
    // and no rows.
    const char16_t* initial;
    // Steps played before the OK that the loop adds. The row with no steps shows that a quoted
    // text is read and written back unchanged.
    const char* steps;
    const char16_t* answer;
  } cases[] = {
      {u"<NONE>", "press pBtn 60004\n", u"<ALL>"},     // invert of nothing
      {u"<ALL>", "press pBtn 60003\n", u"<NONE>"},     // none
      {u"Roads", "press pBtn 60002\n", u"<ALL>"},      // all
      {u"\"Rivers, lakes\"", "", u"\"Rivers, lakes\""},   // found and quoted again
      {u"Roads,Rails", "press pBtn 60004\n", u"\"Rivers, lakes\""},   // invert
  };
  for (auto const& c : cases) {
    // The trace carries only the length of the initial text, so "<ALL>" and "Roads" both show as
    // 5.
    SCOPED_TRACE(std::u16string(c.initial).size());
    WCharP selection = nullptr;
    qvStringDynamic_add(&selection, c.initial);
    // Each case ends with OK, as only OK hands a selection back.
    script((std::string("dialog 59003\n") + c.steps + "press pBtn 60000\n").c_str());
    // In the last case inverting Roads and Rails leaves the middle row. Its text holds the
    // separator, so it comes back in quotes; without them it would read as two members.
    EXPECT_EQ(3, qvDialogMsgBox_listBoxSelectOKCancel(&selection, u",", u"\"", &model, &toggle, u"Pick rows", u"Rows",
                                                      nullptr, nullptr, nullptr, LISTATTR_MULTISELECT | 0x4, true,
                                                      nullptr, 0, 0));
    ASSERT_NE(nullptr, selection);
    EXPECT_EQ(std::u16string(c.answer), std::u16string(selection));
    qvStringDynamic_free(&selection);
  }
  mdlListModel_destroy(model, true);
}

// Push-button hook that measures the open box and then closes it itself. The extents are copied
// because the items are gone once the modal run returns. ItemButton1 + 1 is the second button, the
// last one in the layout test.
void seeLayout(DialogItemMessage* m, QVLIB_DIALOG_PushButton*) {
  gSeen.message = extentOf(m->db, RTYPE_MultilineText, QVDIALOG_MSGBOX_ItemMessage);
  gSeen.cancel = extentOf(m->db, RTYPE_PushButton, QVDIALOG_MSGBOX_ItemCancel);
  gSeen.lastButton = extentOf(m->db, RTYPE_PushButton, QVDIALOG_MSGBOX_ItemButton1 + 1);
  mdlWindow_extentGet(&gSeen.width, &gSeen.height, m->db);
  mdlDialog_lastActionTypeSet(m->db, ACTIONBUTTON_OK_CODE);
  mdlDialog_closeCommandQueue(m->db);
}

TEST_F(QvDialogMsgBoxTest, LayoutOfMessagesAndPushButtonRows) {
  struct Case {
    int lines;
    // Message rows expected on screen: one per line up to 20, so 25 lines still get 20.
    int rows;
  };
  const Case cases[] = {{1, 1}, {3, 3}, {25, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    std::u16string message = u"line";
    // Starts at 1 because the message already holds its first line.
    for (int k = 1; k < c.lines; ++k) message += u"\nline";
    QVLIB_DIALOG_PushButton yes, no;
    // Only this button carries the measuring hook, so the script has to press it and not "No".
    qvDialogMsgBox_initPushButton(&yes, u"Yes", 0, &seeLayout, 0, 0, 0, nullptr);
    qvDialogMsgBox_initPushButton(&no, u"No", 0, nullptr, 0, 0, 0, nullptr);
    // Cleared for each case, so that measurements from the previous box cannot pass for this
    // one's.
    gSeen = Seen{};
    script("dialog 59009\npress pBtn 60005\n");
    EXPECT_EQ(0, qvDialogMsgBox_pushButtonModal(u"Save", message.c_str(), &yes, &no, nullptr, nullptr, 0));
    // 12 units a row plus 18: one row gives 30, three give 54 and the full 20 give 258.
    EXPECT_EQ(c.rows * 12 + 18, gSeen.message.height);
    // Cancel sits right of the last button ("No": 12 + 30 wide), never over it.
    const int noMeasure = mdlDialog_toDCoord(nullptr, mdlDialog_stringWidth(nullptr, 0, u"No")) + 30;
    // "No" measures 12 + 30 = 42, and a gap of 18 follows, so Cancel starts 60 units right of the
    // start of "No".
    EXPECT_EQ(gSeen.lastButton.x + noMeasure + 18, gSeen.cancel.x);
    EXPECT_EQ(gSeen.lastButton.y, gSeen.cancel.y);
    EXPECT_GE(gSeen.cancel.x, gSeen.lastButton.x + gSeen.lastButton.width);
  }
}

// List hook that acts on the first button message only. The flag is set before the resize, so a
// button message arriving during it or later returns at once.
void resizeSmall(DialogItemMessage* m, QVLIB_LINKEDLISTNODE*) {
  if (m->messageType != DITEM_MESSAGE_BUTTON || gSeen.listFound) return;
  gSeen.listFound = true;
  // Asks for a size far below the minimum; the extents read next show what the box settled on.
  dialogMgr_resize(m->db, 0, 10, 10);
  mdlWindow_extentGet(&gSeen.width, &gSeen.height, m->db);
  gSeen.list = extentOf(m->db, RTYPE_ListBox, QVDIALOG_MSGBOX_ItemList);
}

TEST_F(QvDialogMsgBoxTest, ResizedListBoxesKeepTheirMinimumAndEnterDoesNotClose) {
  ListModelP model = makeModel({u"first", u"second"});
  gSeen = Seen{};
  int toggle = 0;
  // "ok" is the Enter action: refused (counted), the box stays until Cancel.
  expectedRefusals = 1;
  script("dialog 59007\nselect lBox 59800 0\nok\ncancel\n");
  EXPECT_EQ(4, qvDialogMsgBox_listBoxModifyOKCancel(nullptr, nullptr, nullptr, &model, &toggle, u"Rows", u"Edit",
                                                    nullptr, nullptr, nullptr, nullptr, &resizeSmall, nullptr,
                                                    nullptr, nullptr, nullptr, 0, false, nullptr, 0, 0));
  ASSERT_TRUE(gSeen.listFound);
  // The minimum is 294 by 240 dialog units, converted because window extents are in pixels. At 450
  // pixels to 360 units the height comes to 300 pixels.
  EXPECT_EQ(mdlDialog_toPixels(nullptr, 240 + 30 + 24), gSeen.width);
  EXPECT_EQ(mdlDialog_toPixels(nullptr, 144 + 48 + 48), gSeen.height);
  EXPECT_GT(gSeen.list.width, 0);
  mdlListModel_destroy(model, true);
}

// Passed as the tree's populate callback, so it tries to close the modal boxes while the tree box
// itself is up.
void closeModalsFromTheTree(DialogItemMessage*, TreeModelP, TreeNodeP, int) {
  gSeen.listFound = qvDialogMsgBox_closeAllModals();
}

TEST_F(QvDialogMsgBoxTest, CloseAllModalsLeavesTheTreeBoxOpen) {
  TreeModelP tree = mdlTreeModel_create(1);
  // One child under the root is enough for the box to open; the bare tree further down has none.
  mdlTreeCell_setDisplayText(mdlTreeNode_getCellAtIndex(mdlTreeNode_addChild(mdlTreeModel_getRootNode(tree)), 0),
                             u"Roads");
  gSeen = Seen{};
  // Starts as true so that the false checked below can only come from the callback having run.
  gSeen.listFound = true;
  int toggle = 0;
  script("dialog 59008\npress pBtn 60000\n");
  EXPECT_EQ(3, qvDialogMsgBox_treeOKCancel(nullptr, &tree, &closeModalsFromTheTree, nullptr, 0, &toggle, 1,
                                           u"Pick", u"Tree", 0, 0, nullptr, false, nullptr, nullptr, 0));
  EXPECT_FALSE(gSeen.listFound);   // nothing closed: the tree box went on to its OK
  ASSERT_NE(nullptr, tree);
  EXPECT_EQ(1, mdlTreeNode_getChildCount(mdlTreeModel_getRootNode(tree)));
  mdlTreeModel_destroy(tree);

  // Nothing to show: Cancel without a box.
  TreeModelP bare = mdlTreeModel_create(1);
  EXPECT_EQ(4, qvDialogMsgBox_treeOKCancel(nullptr, &bare, nullptr, nullptr, 0, &toggle, 1, u"Pick", u"Tree", 0, 0,
                                           nullptr, false, nullptr, nullptr, 0));
  // The one opening is that of the first tree; the bare one added none.
  EXPECT_EQ(1, openedCount(QVDIALOG_MSGBOX_TreeOKCancel));
  mdlTreeModel_destroy(bare);
}

TEST_F(QvDialogMsgBoxTest, NonModalBoxesStayOpenAndArePictured) {
  QVLIB_DIALOG_PushButton go, stop;
  qvDialogMsgBox_initPushButton(&go, u"Continue", 0x1234, nullptr, 3, 0, 0, nullptr);
  qvDialogMsgBox_initPushButton(&stop, u"Stop", 0, nullptr, 0, 0, 0, nullptr);
  // Needs no script: the call returns with the box still open, and the test works on it directly.
  MSDialogP db = qvDialogMsgBox_nonModal(u"Checking", u"Checking the design file.\nThis may take a while.", &go,
                                         &stop, nullptr, nullptr, 0);
  ASSERT_NE(nullptr, db);
  EXPECT_EQ(db, qvDialogMsgBox_findNonModal());
  // Only two buttons were given, so this further push button must be hidden, not left empty.
  EXPECT_FALSE(mdlDialog_itemIsVisible(db, mdlDialog_itemGetByTypeAndId(db, RTYPE_PushButton, 60007, 0)->itemIndex));
  EXPECT_FALSE(mdlDialog_itemIsVisible(db, mdlDialog_itemGetByTypeAndId(db, RTYPE_Generic, 59500, 0)->itemIndex));
  rt::testing::TempDir dir;
  const std::string png = dir.file("message-box.png");
  ASSERT_EQ(0, dialogMgr_writePng(db, rt::fromUtf8(png).c_str()));
  // Shows only that a picture was written, not what it looks like.
  EXPECT_GT(std::filesystem::file_size(png), 100u);

  // A second push-button box replaces it.
  MSDialogP again = qvDialogMsgBox_nonModal(u"Again", u"Once more.", &go, nullptr, nullptr, nullptr, 0);
  ASSERT_NE(nullptr, again);
  // Walks the open dialogs until the manager returns null, so a first box that was not closed
  // would make the count 2.
  EXPECT_EQ(1, [] {
    int open = 0;
    for (int k = 0; MSDialogP d = dialogMgr_openDialogAt(k); ++k) open += mdlDialog_getId(d) == QVDIALOG_MSGBOX_PushButtons;
    return open;
  }());
  // The result tells whether anything was closed: true for the box still open, false on the second
  // call.
  EXPECT_TRUE(qvDialogMsgBox_closeAllNonModals());
  EXPECT_EQ(nullptr, qvDialogMsgBox_findNonModal());
  EXPECT_FALSE(qvDialogMsgBox_closeAllNonModals());
}

TEST_F(QvDialogMsgBoxTest, ListColumnsShareTheWidthAndWideColumnsAreFitted) {
  constexpr char kList[] = R"({"title": "Columns", "extent": [0, 0, 360, 240], "items": [
    {"type": "lBox", "id": 59800, "extent": [12, 12, 300, 120],
     "columns": [{"heading": "", "width": 10}, {"heading": "", "width": 10}, {"heading": "", "width": 10}]}]})";
  // A definition written here keeps the starting sizes fixed, whatever the toolkit's own dialogs
  // look like.
  ASSERT_EQ(0, dialogMgr_registerDefinition(47100, kList, nullptr));
  MSDialogP db = mdlDialog_open(nullptr, 47100);
  ASSERT_NE(nullptr, db);
  DialogItem* list = mdlDialog_itemGetByTypeAndId(db, RTYPE_ListBox, 59800, 0);
  struct Case {
    const char16_t* middle;   // the text of every cell of column 2
    bool fitted;
  };
  // 450 pixels are 360 dialog units: available 360 - 36 - 12 = 312, equal share (312 - 24) / 3 = 96.
  const Case cases[] = {{u"ab", false}, {u"a much wider text than the others in its column, by far", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(rt::toUtf8(c.middle));
    ListModelP model = mdlListModel_create(3);
    for (int r = 0; r < 4; ++r) {
      ListRowP row = mdlListRow_create(model);
      // Only the middle column (k == 1) gets the case's text; its neighbours hold "x", so they
      // need equal widths and have room to spare.
      for (int k = 0; k < 3; ++k) mdlListCell_setDisplayText(mdlListRow_getCellAtIndex(row, k), k == 1 ? c.middle : u"x");
      mdlListModel_addRow(model, row);
    }
    mdlDialog_listBoxSetListModelP(list->rawItemP, model, 3);
    qvDialogMsgBoxHooks_sizeListBox(db, list, 450, 300, 36, 42);
    EXPECT_EQ(312, list->rawItemP->itemRect.width);
    const int w0 = mdlDialog_listBoxGetColWidth(list->rawItemP, 0), w1 = mdlDialog_listBoxGetColWidth(list->rawItemP, 1),
              w2 = mdlDialog_listBoxGetColWidth(list->rawItemP, 2);
    if (!c.fitted) {
      EXPECT_EQ(96, w0);
      EXPECT_EQ(96, w1);
      EXPECT_EQ(96, w2);
    } else {
      EXPECT_GT(w1, 96);   // the wide column takes what the narrow ones spare
      EXPECT_LT(w0, 96);
      EXPECT_EQ(w0, w2);
      // The three columns may not outgrow the 288 units they share; the extra 3 leave a little
      // slack.
      EXPECT_LE(w0 + w1 + w2, 312 - 24 + 3);
    }
    EXPECT_GE(mdlDialog_listBoxGetVisibleRows(list->rawItemP), 2);
    // The model is detached before it is destroyed, so the open list never refers to freed rows.
    mdlDialog_listBoxSetListModelP(list->rawItemP, nullptr, 3);
    mdlListModel_destroy(model, true);
  }
  mdlDialog_closeDialog(db);
}

}  // namespace
