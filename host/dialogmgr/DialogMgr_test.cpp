// Tests of the headless dialog manager: a dialog with items of every kind bound to a published
// settings record and driven by a script; message order; definitions, scripts and access paths
// that do not read; list boxes and trees; the font metric; drawing and pictures.
#include "host/dialogmgr/DialogMgr.h"
#include "host/dialogmgr/DialogText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dialog/FileDialog.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/dialogmgr/DialogScript.h"
#include "host/resource/ResourceCompiler.h"
#include "host/system/HostTasks.h"
#include "host/testing/DgnFixture.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"

namespace {

// A settings record of the shape the product publishes: nested records, an array of records
// chosen by another variable, texts of both widths.
struct DraftDialog {
  // Zeroed with the whole record before each fixture test. The toggle button tBtn 13 is bound to
  // this member of the row that iDialogNum picks, so a toggle shows up here as 0 or 1.
  int iUseTree;
  // Holds fifteen characters and the terminator. The size is repeated as the count in the
  // published member table, and the access path test depends on it: a longer text is cut to "a
  // name much lon".
  char cNameA[16];
};
struct Draft {
  // Valid indexes are 0 to 2. The count 3 is repeated in the published table, and the access path
  // test expects index 3 to be refused with a message that names the range 0..2.
  DraftDialog dialog[3];
};
struct Dialogs {
  Draft draft;
  int iMode;
  int iPage;
  int iRadio;
  // Wide text of eleven characters and a terminator. Its count in the published table has to
  // follow this size, since a text stored through an access string is cut to it, as "a name much"
  // shows.
  WChar wTitle[12];
};
struct Settings {
  Dialogs dialog;
};

// The dialog manager is given this object's address, so it has static storage and outlives the
// dialogs bound to it. SetUp zeroes it before filling in the few members that start with a value.
Settings gSettings;
// Published as a variable in its own right because access strings use it as an index: "dialog [
// iDialogNum ].cNameA" reads row 2 while this holds 2.
int iDialogNum;
// Its published name is "main_markerScale", not its C++ name, so access strings and definitions
// have to use the published one.
double markerScale;

// Publishes the struct types from the innermost outwards, so a struct name used by a member table
// is already known when that table is published, and then the variables. A failed ASSERT here
// leaves this function but not SetUp, which carries on with the remaining steps.
void publish() {
  // The tables are static and so stay valid after the function returns. The fourth value of a
  // member is its array length, 0 for a single value; that is what lets "iMode[0]" be refused as
  // not an array while cNameA carries its 16.
  static const CExprMember draftDialog[] = {
      {"iUseTree", offsetof(DraftDialog, iUseTree), CEXPR_TYPE_INT, 0, nullptr},
      {"cNameA", offsetof(DraftDialog, cNameA), CEXPR_TYPE_CHAR, 16, nullptr},
  };
  // A member of struct type names its type by the published name, here DRAFT_DIALOG, and the count
  // 3 makes it an array that access strings can index.
  static const CExprMember draft[] = {{"dialog", offsetof(Draft, dialog), CEXPR_TYPE_STRUCT, 3, "DRAFT_DIALOG"}};
  static const CExprMember dialogs[] = {
      {"draft", offsetof(Dialogs, draft), CEXPR_TYPE_STRUCT, 0, "DRAFT"},
      {"iMode", offsetof(Dialogs, iMode), CEXPR_TYPE_INT, 0, nullptr},
      {"iPage", offsetof(Dialogs, iPage), CEXPR_TYPE_INT, 0, nullptr},
      {"iRadio", offsetof(Dialogs, iRadio), CEXPR_TYPE_INT, 0, nullptr},
      {"wTitle", offsetof(Dialogs, wTitle), CEXPR_TYPE_WCHAR, 12, nullptr},
  };
  static const CExprMember settings[] = {{"dialog", offsetof(Settings, dialog), CEXPR_TYPE_STRUCT, 0, "DIALOGS"}};
  // The last argument of these calls is the number of entries in the table passed, 2, 1, 5 and 1.
  // It is written by hand, so adding a member to a table means raising its number too.
  ASSERT_EQ(0, mdlCExpression_publishStructType("DRAFT_DIALOG", sizeof(DraftDialog), draftDialog, 2));
  ASSERT_EQ(0, mdlCExpression_publishStructType("DRAFT", sizeof(Draft), draft, 1));
  ASSERT_EQ(0, mdlCExpression_publishStructType("DIALOGS", sizeof(Dialogs), dialogs, 5));
  ASSERT_EQ(0, mdlCExpression_publishStructType("DICTIONARY_SETTINGS", sizeof(Settings), settings, 1));
  CExprSet* set = mdlCExpression_initializeSet(0, 0, false);
  // Binds the name "gSettings" to the object's address. Access strings starting with that name are
  // resolved through the types published above, one member after the other.
  ASSERT_EQ(0, mdlDialog_publishComplexVariable(set, "DICTIONARY_SETTINGS", "gSettings", &gSettings));
  ASSERT_EQ(0, mdlDialog_publishBasicVariable(set, CEXPR_TYPE_INT, "iDialogNum", &iDialogNum));
  ASSERT_EQ(0, mdlDialog_publishBasicVariable(set, CEXPR_TYPE_DOUBLE, "main_markerScale", &markerScale));
}

// Every message a hook saw, as "D<type>" or "<type code><id>:<message>".
std::vector<std::string> gMessages;
// When true, dialogHook refuses the dialog's action buttons apart from action 4. SetUp clears it,
// so a test that sets it does not affect the next one.
bool gRefuseActions = false;

// Builds the item part of a logged message. The type is a 32-bit code of four characters with the
// first in the highest byte, so shifting by 24, 16, 8 and 0 spells it out; with the id appended,
// the name field reads "dTxt11" and the OK button "pBtn-3".
std::string itemName(DialogItemMessage* m) {
  UInt32 t = m->dialogItemP->type;
  std::string s;
  for (int k = 24; k >= 0; k -= 8) s += static_cast<char>((t >> k) & 0xFF);
  return s + std::to_string(m->dialogItemP->id);
}

// Dialog hook of definition 500, published as hook 100. It logs the message and, if told to,
// refuses the action.
void dialogHook(DialogMessage* m) {
  // The action is read from the message's union for action button messages alone, as other types
  // fill other members. It is logged after a slash: OK gives "D4/3" and Cancel "D4/4", while other
  // messages are just "D" and their number.
  gMessages.push_back("D" + std::to_string(m->messageType) +
                      (m->messageType == DIALOG_MESSAGE_ACTIONBUTTON ? "/" + std::to_string(m->u.actionButton.actionType) : ""));
  // Action 4 gets through even while refusing, so that a script ending in "cancel" can still close
  // a modal dialog whose OK was refused.
  if (m->messageType == DIALOG_MESSAGE_ACTIONBUTTON && gRefuseActions && m->u.actionButton.actionType != 4)
    m->u.actionButton.abortAction = true;
  m->msgUnderstood = true;
}

// Item hook of definition 500, published as hook 200. It logs first and acts afterwards, so the
// log shows a message ahead of whatever its handling sends. Its other work is to give the tree its
// model, fill a row when it is expanded, free the model and draw the generic item.
void itemHook(DialogItemMessage* m) {
  std::string s = itemName(m) + ":" + std::to_string(m->messageType);
  // A state-changed message gets a mark: "!" if the bound variable really changed, "=" if the
  // value stored was the one it had. The order test looks for "tBtn13:71!".
  if (m->messageType == DITEM_MESSAGE_STATECHANGED) s += m->u.stateChanged.reallyChanged ? "!" : "=";
  gMessages.push_back(s);
  if (m->messageType == DITEM_MESSAGE_CREATE && m->dialogItemP->type == RTYPE_Tree) {
    // The tree's model is made by its hook, as the product's hooks do.
    TreeModelP tree = mdlTreeModel_create(1);
    // Both nodes are children of the root, so the tree opens with two displayed rows, Roads as row
    // 0 and Rivers as row 1. Scripts address tree rows by these numbers.
    for (const char16_t* name : {u"Roads", u"Rivers"}) {
      TreeNodeP n = mdlTreeNode_addChild(mdlTreeModel_getRootNode(tree));
      mdlTreeCell_setDisplayText(mdlTreeNode_getCellAtIndex(n, 0), name);
    }
    mdlDialog_treeSetTreeModelP(m->dialogItemP->rawItemP, tree);
  }
  // The message gives a displayed row, not a node, so the node is looked up among the rows as they
  // stand before the expansion.
  if (m->messageType == DITEM_MESSAGE_BEFORECHANGE && m->u.beforeChange.kind == BEFORECHANGE_TREE_EXPANDING) {
    // Children are added when the row is first expanded.
    TreeNodeP n = mdlDialog_treeGetDisplayRowNode(m->dialogItemP->rawItemP, m->u.beforeChange.rowIndex);
    // The child is added only to a node that has none. Without the count check, a second expansion
    // of the same row would add another "Minor". The null check covers a row number without a
    // node.
    if (n && mdlTreeNode_getChildCount(n) == 0)
      mdlTreeCell_setDisplayText(mdlTreeNode_getCellAtIndex(mdlTreeNode_addChild(n), 0), u"Minor");
  }
  // The hook made this model, so it frees it when the item is destroyed. A test that publishes
  // another hook under id 200 has to put this one back before closing the dialog, or the model
  // stays allocated.
  if (m->messageType == DITEM_MESSAGE_DESTROY && m->dialogItemP->type == RTYPE_Tree)
    mdlTreeModel_destroy(mdlDialog_treeGetTreeModelP(m->dialogItemP->rawItemP));
  if (m->messageType == DITEM_MESSAGE_DRAW && m->dialogItemP->type == RTYPE_Generic) {
    BSIRect r{};
    dialogMgr_itemRectPixels(&r, m->dialogItemP);
    // The rectangle is given by its origin and its corner, both included, so the fill is 10 by 5
    // pixels, and it starts 2 pixels inside the item. The drawing test counts on that offset and
    // on there being one fill per draw message.
    BSIRect inner{r.originX + 2, r.originY + 2, r.originX + 11, r.originY + 6};
    mdlWindow_rectFill(m->db, &inner, DIALOGMGR_COLOR_RED);
  }
  m->msgUnderstood = true;
}

// Keeps the latest command alone. A test that has to count commands, or see several, installs a
// sink with a vector of its own.
UInt64 gLastCommand = 0;
// The sink that SetUp installs. It notes the command number and ignores the other two arguments.
void commandSink(UInt64 command, int, void*) { gLastCommand = command; }

// Items of every kind the manager has; the hooks see them all.
constexpr char kEverything[] = R"({
  "title": "Everything", "extent": [0, 0, 400, 300], "hook": 100,
  "items": [
    {"type": "mBar", "id": 1, "extent": [0, 0, 400, 12], "hook": 200,
     "menus": [{"id": 10, "label": "File", "hook": 200,
                "entries": [{"label": "~Open", "value": 1, "command": 4660}, {"separator": true},
                            {"label": "Close", "value": 2}]}]},
    {"type": "dTxt", "id": 11, "label": "Name:", "extent": [60, 16, 100, 12],
     "access": "gSettings.dialog.draft.dialog [ iDialogNum ].cNameA", "hook": 200},
    {"type": "dTxt", "id": 12, "label": "Scale:", "extent": [60, 32, 60, 12], "access": "main_markerScale",
     "hook": 200},
    {"type": "tBtn", "id": 13, "label": "Use tree", "extent": [180, 16, 80, 12],
     "access": "gSettings.dialog.draft.dialog [ iDialogNum ].iUseTree", "hook": 200},
    {"type": "rBtn", "id": 14, "label": "One", "extent": [180, 32, 60, 12], "access": "gSettings.dialog.iRadio",
     "radioValue": 1, "hook": 200},
    {"type": "rBtn", "id": 15, "label": "Two", "extent": [240, 32, 60, 12], "access": "gSettings.dialog.iRadio",
     "radioValue": 2, "hook": 200, "command": 50529281},
    {"type": "oBtn", "id": 16, "label": "Mode:", "extent": [60, 48, 80, 12], "access": "gSettings.dialog.iMode",
     "options": [{"label": "Off", "value": 0}, {"label": "On", "value": 5}], "hook": 200},
    {"type": "cmbo", "id": 17, "label": "Title:", "extent": [60, 64, 100, 12], "access": "gSettings.dialog.wTitle",
     "rows": ["Alpha", "Beta"], "hook": 200},
    {"type": "lBox", "id": 18, "label": "Rows", "extent": [20, 84, 160, 60], "listAttributes": 4,
     "columns": [{"heading": "Name", "width": 60}, {"heading": "Code", "width": 40}],
     "rows": [["Roads", "1"], ["Rivers", "2"], ["Rails", "3"]], "hook": 200},
    {"type": "Tree", "id": 19, "extent": [200, 84, 120, 60], "hook": 200},
    {"type": "tbPL", "id": 20, "extent": [20, 150, 300, 60], "access": "gSettings.dialog.iPage", "hook": 200,
     "pages": [{"id": 1, "label": "General", "items": [{"type": "labl", "id": 21, "label": "First page",
                                                        "extent": [30, 172, 80, 12]}]},
               {"id": 2, "label": "More", "items": [{"type": "tBtn", "id": 22, "label": "Deep",
                                                     "extent": [30, 172, 80, 12], "hook": 200}]}]},
    {"type": "mTxt", "id": 23, "extent": [20, 214, 200, 24], "value": "line one\nline two", "hook": 200},
    {"type": "gBox", "id": 24, "label": "Group", "extent": [230, 214, 100, 30]},
    {"type": "sepr", "id": 25, "extent": [0, 246, 400, 2]},
    {"type": "sash", "id": 26, "extent": [330, 84, 4, 60]},
    {"type": "gnrc", "id": 27, "extent": [340, 84, 40, 40], "hook": 200},
    {"type": "iPop", "id": 28, "extent": [340, 130, 16, 16], "command": 50529538},
    {"type": "sBar", "id": 29, "extent": [384, 84, 10, 60]},
    {"type": "pBtn", "id": 30, "label": "Run", "extent": [20, 260, 60, 16], "command": 50529024, "hook": 200},
    {"type": "pBtn", "id": -3, "label": "OK", "extent": [240, 260, 60, 16], "hook": 200},
    {"type": "pBtn", "id": -4, "label": "Cancel", "extent": [310, 260, 60, 16], "hook": 200}
  ]})";

// Gives each test a reset manager, a settings record with known values, hooks 100 and 200, and the
// definition kEverything under id 500. Tests open that dialog themselves, or through runModal, and
// read the outcome from gSettings, gMessages, gLastCommand and the recorder.
class DialogMgrTest : public ::testing::Test {
 protected:
  // The reset comes first because everything after it registers something with the manager. The
  // starting values are set before any test opens a dialog, since the items read their variables
  // on opening.
  void SetUp() override {
    dialogMgr_reset();
    std::memset(&gSettings, 0, sizeof gSettings);
    // Row 2 is the one iDialogNum picks, so the name field opens showing "third" while rows 0 and
    // 1 stay empty. A write that went to the wrong row would therefore show.
    std::strcpy(gSettings.dialog.draft.dialog[2].cNameA, "third");
    iDialogNum = 2;
    markerScale = 1.5;
    gSettings.dialog.iRadio = 2;
    gMessages.clear();
    gRefuseActions = false;
    gLastCommand = 0;
    publish();
    // The ids 100 and 200 are the "hook" numbers used in kEverything; a test can publish another
    // function under the same id to take over these messages.
    DialogHookInfo hooks[] = {{100, reinterpret_cast<void*>(&dialogHook)}, {200, reinterpret_cast<void*>(&itemHook)}};
    ASSERT_EQ(0, mdlDialog_hookPublish(2, hooks));
    Utf8CP error = nullptr;
    ASSERT_EQ(0, dialogMgr_registerDefinition(500, kEverything, &error)) << error;
    dialogMgr_setCommandSink(&commandSink, nullptr);
  }
  void TearDown() override { dialogMgr_reset(); }

  // Queues a script and opens dialog 500 modally, which runs the steps and returns once the dialog
  // has closed. The result is the closing action, 3 for OK and 4 for Cancel. It uses EXPECT
  // because ASSERT can't be used in a function that returns a value.
  static int runModal(const char* script) {
    Utf8CP error = nullptr;
    EXPECT_EQ(0, dialogMgr_loadScript(script, &error)) << (error ? error : "");
    // Starts at -1, which is neither of the dialog's closing actions, so an opening that failed
    // can't pass for OK or Cancel.
    int lastAction = -1;
    EXPECT_EQ(0, mdlDialog_openModal(&lastAction, nullptr, 500));
    return lastAction;
  }

  // Position of the first entry equal to the message, so for a message sent several times it is
  // the earliest. A message that was not logged gives SIZE_MAX, which orders it after every logged
  // one in the comparisons.
  static size_t indexOf(const std::string& message) {
    for (size_t k = 0; k < gMessages.size(); ++k)
      if (gMessages[k] == message) return k;
    return SIZE_MAX;
  }
};

// What a user does to an item with a command queues that command (once): a push button or an
// icon pop-up pressed, a radio button chosen; choosing a radio without one, or a step refused,
// queues nothing.
TEST_F(DialogMgrTest, PressingOrChoosingAnItemWithACommandQueuesItsCommand) {
  // Static, so that the lambda below can use it without a capture; a lambda with captures would
  // not convert to the plain function pointer the sink takes.
  static std::vector<UInt64> queued;
  dialogMgr_setCommandSink([](UInt64 command, int, void*) { queued.push_back(command); }, nullptr);
  struct Case {
    const char* step;
    // The commands expected in order, empty when the step should queue nothing. Comparing the
    // whole vector also shows a command queued twice.
    std::vector<UInt64> commands;
  } const cases[] = {
      {"press pBtn 30", {50529024}},
      {"press iPop 28", {50529538}},
      {"set rBtn 14 1", {}},
      {"set rBtn 15 1", {50529281}},
      {"press rBtn 15", {}},   // refused: radio buttons are chosen, not pressed
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.step);
    // With 0 neither radio button is chosen when the dialog opens, so setting 14 or 15 is a real
    // change of the variable.
    gSettings.dialog.iRadio = 0;
    MSDialogP db = mdlDialog_open(nullptr, 500);
    ASSERT_NE(db, nullptr);
    // Cleared after the opening and right before the step, so that what is compared comes from the
    // step alone.
    queued.clear();
    // The status is not checked here because the table includes a step that is refused; what
    // matters in this test is the queue.
    dialogMgr_runScript(db, c.step, nullptr);
    EXPECT_EQ(queued, c.commands);
    mdlDialog_closeDialog(db);
  }
}

// Runs one script through the kinds of item that a user can change and then checks three places:
// the published variables, the command sink and the recorder. The steps run in the order written,
// and "ok" has to be last because it closes the dialog.
TEST_F(DialogMgrTest, ScriptDrivesEveryKindBoundToThePublishedRecordAndClosesWithOK) {
  int action = runModal(R"(dialog 500
    type dTxt 11 "Highway"
    type dTxt 12 "2.25"
    toggle tBtn 13
    set rBtn 14 1
    set oBtn 16 5
    type cmbo 17 "Gamma"
    select lBox 18 0,2
    expand Tree 19 0
    select Tree 19 1
    page tbPL 20 1
    toggle tBtn 22
    choose mBar 1 10 1
    press pBtn 30
    ok)");
  EXPECT_EQ(3, action);
  EXPECT_STREQ("Highway", gSettings.dialog.draft.dialog[2].cNameA);   // the row iDialogNum chose
  EXPECT_STREQ("", gSettings.dialog.draft.dialog[0].cNameA);
  EXPECT_DOUBLE_EQ(2.25, markerScale);
  EXPECT_EQ(1, gSettings.dialog.draft.dialog[2].iUseTree);
  EXPECT_EQ(1, gSettings.dialog.iRadio);
  // The step "set oBtn 16 5" gives the entry's value, not its position or its label: 5 belongs to
  // the second entry, "On".
  EXPECT_EQ(5, gSettings.dialog.iMode);
  EXPECT_EQ(std::u16string(u"Gamma"), std::u16string(gSettings.dialog.wTitle));
  // The page list stores the zero-based index of the page. The page turned to has the id 2 and the
  // index 1, so the two can't be confused here.
  EXPECT_EQ(1, gSettings.dialog.iPage);
  // The script chose the menu entry with command 4660 before it pressed the button. The sink keeps
  // the latest command, so the value left is the push button's.
  EXPECT_EQ(50529024u, gLastCommand);   // the push button's command reached the command queue
  // Nothing is left over: the steps were taken, no dialog went without an answer and no answer was
  // refused.
  EXPECT_EQ(0, dialogMgr_pendingStepCount());
  EXPECT_EQ(0, dlgHost_unansweredCount());
  EXPECT_EQ(0, dlgHost_rejectedAnswerCount());
  EXPECT_EQ(nullptr, mdlDialog_find(500, nullptr));

  // The tree row expanded by the script was populated by the hook before it showed: row 1 is
  // the new child, and selecting it sent the button and state messages.
  EXPECT_NE(SIZE_MAX, indexOf("Tree19:81"));
  // The expansion has to come before the first button message on the tree. Expanding row 0 makes
  // its new child row 1, which is the row the next step selects; without it row 1 would be Rivers.
  EXPECT_LT(indexOf("Tree19:81"), indexOf("Tree19:54"));
  // The recorder holds the opening, each step and the close with its action, in order.
  std::vector<int> kinds;
  for (int k = 0; k < dlgHost_eventCount(); ++k) {
    DlgHostEvent e{};
    ASSERT_TRUE(dlgHost_getEvent(k, &e));
    kinds.push_back(e.kind);
  }
  // Asserted before front() and back() are used, which are undefined on an empty vector.
  ASSERT_GE(kinds.size(), 3u);
  EXPECT_EQ(DLGHOST_EVENT_DIALOG_OPENED, kinds.front());
  EXPECT_EQ(DLGHOST_EVENT_DIALOG_CLOSED, kinds.back());
  // The last event is the closing, and its value is the action the dialog closed with, the same 3
  // that openModal reported.
  DlgHostEvent closed{};
  dlgHost_getEvent(dlgHost_eventCount() - 1, &closed);
  EXPECT_EQ(3, closed.value);
}

// An open dialog as text: the title, each visible item with its label and value, list and tree
// rows with their columns (the selection marked), the active tab page, and the buttons' state.
TEST_F(DialogMgrTest, AnOpenDialogReadsAsText) {
  EXPECT_EQ(dialogMgr_textOfOpenDialog(0), "") << "none open";
  EXPECT_EQ(dialogMgr_listOfOpenDialogs(), "");
  MSDialogP db = mdlDialog_open(nullptr, 500);
  ASSERT_NE(db, nullptr);
  DialogItem* list = mdlDialog_itemGetByTypeAndId(db, RTYPE_ListBox, 18, 0);
  // The arguments are the first and last row, then the first and last column, where -1 stands for
  // the last one. This marks the whole row 1, which the text then shows as "* Rivers".
  mdlDialog_listBoxSelectCells(list->rawItemP, 1, 1, 0, -1, true, false);
  // The enabled state and hiding take the item's index in the dialog, not its id, so the item is
  // looked up first and its itemIndex passed on.
  mdlDialog_itemSetEnabledState(db, mdlDialog_itemGetByTypeAndId(db, RTYPE_PushButton, -3, 0)->itemIndex, false, false);
  mdlDialog_itemHide(db, mdlDialog_itemGetByTypeAndId(db, RTYPE_GroupBox, 24, 0)->itemIndex);
  // The hidden group box has no line, and neither have the separator, the sash, the generic item
  // and the scroll bar. Of the tab pages, the one showing lists its items, so "Deep" on the second
  // page is absent. A line break inside a value is written as \n, which keeps an item's value on
  // one line.
  EXPECT_EQ(dialogMgr_textOfOpenDialog(500),
            "dialog 500 \"Everything\"\n"
            "  mBar 1 menus: File\n"
            "  dTxt 11 \"Name:\" = \"third\"\n"
            "  dTxt 12 \"Scale:\" = \"1.5\"\n"
            "  tBtn 13 \"Use tree\" = off\n"
            "  rBtn 14 \"One\" = not chosen\n"
            "  rBtn 15 \"Two\" = chosen\n"
            "  oBtn 16 \"Mode:\" = \"Off\"\n"
            "  cmbo 17 \"Title:\" = \"\"\n"
            "  lBox 18 \"Rows\" columns: Name | Code (3 rows)\n"
            "      Roads | 1\n"
            "    * Rivers | 2\n"
            "      Rails | 3\n"
            "  Tree 19 (2 rows)\n"
            "        Roads\n"
            "        Rivers\n"
            "  tbPL 20 pages: General | More\n"
            "    page \"General\"\n"
            "      labl 21 \"First page\"\n"
            "  mTxt 23 = \"line one\\nline two\"\n"
            "  iPop 28\n"
            "  pBtn 30 \"Run\" [enabled]\n"
            "  pBtn -3 \"OK\" [disabled]\n"
            "  pBtn -4 \"Cancel\" [enabled]\n");
  EXPECT_EQ(dialogMgr_textOfOpenDialog(0), dialogMgr_textOfOpenDialog(500)) << "0: the one opened last";
  EXPECT_EQ(dialogMgr_textOfOpenDialog(501), "");
  EXPECT_EQ(dialogMgr_listOfOpenDialogs(), "dialog 500 \"Everything\"\n");
  mdlDialog_closeDialog(db);
}

TEST_F(DialogMgrTest, AComboBoxListModelIsDetachedAndDestroyedOnce) {
  MSDialogP db = mdlDialog_open(nullptr, 500);
  ASSERT_NE(nullptr, db);
  RawItemHdr* combo = mdlDialog_itemGetByTypeAndId(db, RTYPE_ComboBox, 17, 0)->rawItemP;
  // Counted after the dialog has opened and before the test makes its model. The same count after
  // closing shows that the model was freed together with its row.
  int64_t blocks = dlmSystem_getLiveBlockCount();
  ListModelP model = mdlListModel_create(1);
  mdlListModel_insertRow(model, mdlListRow_create(model), -1);
  ASSERT_EQ(0, mdlDialog_comboBoxSetListModelP(combo, model));
  // Detaches the model from the item as well as destroying it, so the item then reports none and a
  // second call has nothing to work on.
  dialogMgr_comboBoxDestroyListModel(combo);
  EXPECT_EQ(nullptr, mdlDialog_comboBoxGetListModelP(combo));
  dialogMgr_comboBoxDestroyListModel(combo);  // nothing left to destroy
  dialogMgr_comboBoxDestroyListModel(nullptr);
  mdlDialog_closeDialog(db);
  EXPECT_EQ(blocks, dlmSystem_getLiveBlockCount());
}

// Follows the ownership of a string list: setting one hands it to the combo box, setting another
// destroys the first, and taking it gives it back to the caller.
TEST_F(DialogMgrTest, AComboBoxOwnsItsStringListUntilItIsTakenBack) {
  MSDialogP db = mdlDialog_open(nullptr, 500);
  ASSERT_NE(nullptr, db);
  RawItemHdr* combo = mdlDialog_itemGetByTypeAndId(db, RTYPE_ComboBox, 17, 0)->rawItemP;
  int64_t blocks = dlmSystem_getLiveBlockCount();
  StringListP first = mdlStringList_create(1, 0), second = mdlStringList_create(2, 0);
  ASSERT_EQ(0, mdlDialog_comboBoxSetStrListP(combo, first, 1));
  ASSERT_EQ(0, mdlDialog_comboBoxSetStrListP(combo, second, 1));   // the first is destroyed
  EXPECT_EQ(second, mdlDialog_comboBoxGetStrListP(combo));
  // After being taken, the list belongs to the test again, which is why it is destroyed by hand
  // below. If the combo box still held it, closing the dialog would free it a second time.
  EXPECT_EQ(second, dialogMgr_comboBoxTakeStrListP(combo));
  EXPECT_EQ(nullptr, mdlDialog_comboBoxGetStrListP(combo));
  mdlStringList_destroy(second);
  // A third list is left in place on purpose, so that the closing has one to destroy before the
  // blocks are counted.
  ASSERT_EQ(0, mdlDialog_comboBoxSetStrListP(combo, mdlStringList_create(1, 0), 1));
  mdlDialog_closeDialog(db);   // destroys the one it holds
  EXPECT_EQ(blocks, dlmSystem_getLiveBlockCount());
  EXPECT_EQ(DIALOGMGR_ERROR, mdlDialog_comboBoxSetStrListP(nullptr, nullptr, 1));
}

// A combo box with choices bound to a number: its rows are the labels, it shows the label of the
// stored number (a number outside the choices as itself), and a typed or set label or value
// stores the value; anything that is not a choice is refused and changes nothing.
TEST_F(DialogMgrTest, AComboBoxWithChoicesShowsLabelsAndStoresNumbers) {
  Utf8CP error = nullptr;
  ASSERT_EQ(0, dialogMgr_registerDefinition(502, R"({"title": "Choices", "extent": [0, 0, 200, 40], "items": [
      {"type": "cmbo", "id": 40, "label": "Mode:", "extent": [60, 6, 100, 12], "access": "gSettings.dialog.iMode",
       "options": [{"label": "Off", "value": 0}, {"label": "On", "value": 5}], "hook": 200}]})", &error))
      << error;
  // Set before the dialog opens, because the item reads its variable then. The stored 5 is shown
  // as the label "On".
  gSettings.dialog.iMode = 5;
  MSDialogP db = mdlDialog_open(nullptr, 502);
  ASSERT_NE(nullptr, db);
  // The item was defined with choices and no rows, yet it has a list model: one row per choice,
  // with the label as the cell's text.
  ListModelP rows = mdlDialog_comboBoxGetListModelP(mdlDialog_itemGetByTypeAndId(db, RTYPE_ComboBox, 40, 0)->rawItemP);
  ASSERT_EQ(2, mdlListModel_getRowCount(rows));
  for (int r = 0; r < 2; ++r) {
    WCharCP text = nullptr;
    mdlListCell_getDisplayText(mdlListModel_getCellAtIndexes(rows, r, 0), &text);
    EXPECT_EQ(std::u16string(r ? u"On" : u"Off"), std::u16string(text ? text : u""));
  }
  EXPECT_NE(std::string::npos, dialogMgr_textOfOpenDialog(502).find("cmbo 40 \"Mode:\" = \"On\"\n"))
      << dialogMgr_textOfOpenDialog(502);

  struct Case {
    const char* step;
    int stored;   // -1: refused, the value kept
  } cases[] = {
      {"type cmbo 40 \"Off\"", 0}, {"type cmbo 40 \"5\"", 5},   {"set cmbo 40 \"Off\"", 0}, {"set cmbo 40 5", 5},
      {"type cmbo 40 \"off\"", -1}, {"type cmbo 40 \"3\"", -1}, {"type cmbo 40 \"\"", -1},   {"set cmbo 40 3", -1},
      {"set cmbo 40 \"Blob\"", -1},
  };
  for (const Case& c : cases) {
    // Each case starts from 5 in both the variable and the item; the synch makes the item read the
    // variable again. A refused step then has to leave 5 behind, and not the result of the case
    // before it.
    gSettings.dialog.iMode = 5;
    mdlDialog_itemsSynch(db);
    const int status = dialogMgr_runScript(db, c.step, nullptr);
    EXPECT_EQ(c.stored < 0 ? DIALOGMGR_ERROR : 0, status) << c.step;
    EXPECT_EQ(c.stored < 0 ? 5 : c.stored, gSettings.dialog.iMode) << c.step;
  }
  // A stored number that is not among the choices is neither changed nor hidden: the item shows
  // the number itself, "7".
  gSettings.dialog.iMode = 7;
  mdlDialog_itemsSynch(db);
  EXPECT_NE(std::string::npos, dialogMgr_textOfOpenDialog(502).find("cmbo 40 \"Mode:\" = \"7\"\n"));
  mdlDialog_closeDialog(db);

  // Choices are the rows: a combo box cannot have both.
  EXPECT_NE(0, dialogMgr_registerDefinition(503, R"({"title": "Both", "extent": [0, 0, 200, 40], "items": [
      {"type": "cmbo", "id": 40, "extent": [60, 6, 100, 12], "rows": ["A"], "options": ["B"]}]})", &error));
  // The message names the second of the two members that exclude each other by its path, so the
  // fault can be found in a long definition.
  EXPECT_NE(std::string::npos, std::string(error ? error : "").find("items[0].options")) << (error ? error : "");
}

// Choices set at run time behave as a definition's: the rows are the labels, a set label stores
// its value, a label of the old choices is refused once they are replaced.
TEST_F(DialogMgrTest, AComboBoxTakesItsChoicesAtRunTime) {
  Utf8CP error = nullptr;
  ASSERT_EQ(0, dialogMgr_registerDefinition(504, R"({"title": "Columns", "extent": [0, 0, 200, 40], "items": [
      {"type": "cmbo", "id": 41, "label": "Column:", "extent": [60, 6, 100, 12], "access": "gSettings.dialog.iMode"}]})",
                                            &error))
      << error;
  gSettings.dialog.iMode = 0;
  MSDialogP db = mdlDialog_open(nullptr, 504);
  ASSERT_NE(nullptr, db);
  RawItemHdr* combo = mdlDialog_itemGetByTypeAndId(db, RTYPE_ComboBox, 41, 0)->rawItemP;
  WCharCP first[] = {u"Name", u"Colour"};
  const Int64 firstValues[] = {0, 1};
  // Labels and values are parallel arrays with one count, so "Colour" at position 1 stands for 1.
  // The item had no choices in its definition; from here on it acts as if it had.
  ASSERT_EQ(0, dialogMgr_comboBoxSetChoices(combo, first, firstValues, 2));
  EXPECT_EQ(0, dialogMgr_runScript(db, "set cmbo 41 \"Colour\"", nullptr));
  EXPECT_EQ(1, gSettings.dialog.iMode);
  EXPECT_NE(std::string::npos, dialogMgr_textOfOpenDialog(504).find("cmbo 41 \"Column:\" = \"Colour\"\n"));
  WCharCP second[] = {u"Level"};
  const Int64 secondValues[] = {4};
  // Replaces the earlier choices instead of adding to them: one row remains, and "Colour" is
  // refused from now on although it was accepted a moment ago.
  ASSERT_EQ(0, dialogMgr_comboBoxSetChoices(combo, second, secondValues, 1));
  // Asked for after the second call, so that it is the model with the new choices that gets
  // checked.
  ListModelP rows = mdlDialog_comboBoxGetListModelP(combo);
  ASSERT_EQ(1, mdlListModel_getRowCount(rows));
  WCharCP text = nullptr;
  mdlListCell_getDisplayText(mdlListModel_getCellAtIndexes(rows, 0, 0), &text);
  EXPECT_EQ(std::u16string(u"Level"), std::u16string(text ? text : u""));
  EXPECT_EQ(DIALOGMGR_ERROR, dialogMgr_runScript(db, "set cmbo 41 \"Colour\"", nullptr));
  EXPECT_EQ(0, dialogMgr_runScript(db, "type cmbo 41 \"Level\"", nullptr));
  EXPECT_EQ(4, gSettings.dialog.iMode);
  // A null label makes the call fail, and so does a null item further down.
  WCharCP missing[] = {nullptr};
  EXPECT_EQ(DIALOGMGR_ERROR, dialogMgr_comboBoxSetChoices(combo, missing, secondValues, 1));
  mdlDialog_closeDialog(db);
  EXPECT_EQ(DIALOGMGR_ERROR, dialogMgr_comboBoxSetChoices(nullptr, first, firstValues, 2));
}

// A resize whose hook asks for a complete redraw has every item drawn again after the new size
// is taken; without the request, or for a move, nothing is drawn.
void redrawingHook(DialogMessage* m) {
  // Asks for the redraw when the new width is over 100. A pure move is left alone although its
  // width in the test is 300, so the test can tell a move from a change of size.
  if (m->messageType == DIALOG_MESSAGE_RESIZE && m->u.resize.whichCorners != RESIZE_MOVE_ONLY)
    m->u.resize.forceCompleteRedraw = m->u.resize.newWidth > 100;
  m->msgUnderstood = true;
}

TEST_F(DialogMgrTest, AResizeHookCanAskForACompleteRedraw) {
  DialogHookInfo hook[] = {{101, reinterpret_cast<void*>(&redrawingHook)}};
  ASSERT_EQ(0, mdlDialog_hookPublish(1, hook));
  Utf8CP error = nullptr;
  ASSERT_EQ(0, dialogMgr_registerDefinition(504, R"({"title": "Sized", "extent": [0, 0, 200, 40], "hook": 101, "items": [
      {"type": "gnrc", "id": 41, "extent": [6, 6, 40, 20], "hook": 200},
      {"type": "dTxt", "id": 42, "extent": [60, 6, 100, 12], "hook": 200}]})", &error))
      << error;
  MSDialogP db = mdlDialog_open(nullptr, 504);
  ASSERT_NE(nullptr, db);
  struct Case {
    int kind, width;
    int redraws;
  } cases[] = {{0, 300, 1}, {0, 80, 0}, {RESIZE_MOVE_ONLY, 300, 0}};
  for (const Case& c : cases) {
    gMessages.clear();
    // The counter keeps adding up while the dialog is open, so a case is judged by the difference
    // and not by the total.
    const int before = dialogMgr_completeRedrawCount(db);
    ASSERT_EQ(0, dialogMgr_resize(db, c.kind, c.width, 60));
    EXPECT_EQ(c.redraws, dialogMgr_completeRedrawCount(db) - before) << c.kind << " " << c.width;
    // Counts the draw messages by their ending ":52". The size test is needed for short entries:
    // for "D5" the expression size() - 3 would wrap around and substr would throw.
    const auto draws = std::count_if(gMessages.begin(), gMessages.end(),
                                     [](const std::string& m) { return m.size() > 3 && m.substr(m.size() - 3) == ":52"; });
    // The dialog has two items, both logging through hook 200, so one complete redraw gives two
    // draw messages and none gives zero.
    EXPECT_EQ(c.redraws * 2, draws) << c.kind << " " << c.width;
  }
  mdlDialog_closeDialog(db);
  EXPECT_EQ(0, dialogMgr_completeRedrawCount(nullptr));
}

TEST_F(DialogMgrTest, OptionButtonEntriesAreRebuiltAtRunTime) {
  MSDialogP db = mdlDialog_open(nullptr, 500);
  ASSERT_NE(nullptr, db);
  RawItemHdr* option = mdlDialog_itemGetByTypeAndId(db, RTYPE_OptionButton, 16, 0)->rawItemP;
  EXPECT_EQ(2, dialogMgr_optionButtonCount(option));
  ASSERT_EQ(0, mdlDialog_optionButtonDeleteAll(option));
  EXPECT_EQ(0, dialogMgr_optionButtonCount(option));
  // Position -1 appends and 0 inserts at the front. After these two calls "Edge" is entry 0 and
  // "Kerb" entry 1, which is where the test reads it back with its value 7.
  ASSERT_EQ(0, mdlDialog_optionButtonInsert(option, -1, u"Kerb", 7));
  ASSERT_EQ(0, mdlDialog_optionButtonInsert(option, 0, u"Edge", 3));
  // With two entries, position 5 lies past the end. The call is refused and adds nothing, as the
  // missing entry 2 shows below.
  EXPECT_EQ(DIALOGMGR_ERROR, mdlDialog_optionButtonInsert(option, 5, u"Past", 1));
  WCharCP label = nullptr;
  Int64 value = 0;
  ASSERT_TRUE(dialogMgr_optionButtonEntry(option, 1, &label, &value));
  EXPECT_EQ(std::u16string(u"Kerb"), label);
  EXPECT_EQ(7, value);
  EXPECT_FALSE(dialogMgr_optionButtonEntry(option, 2, &label, &value));
  // The entries are what the user can choose: a script sets the inserted value.
  EXPECT_EQ(0, mdlDialog_optionButtonSetEnabled(option, 0, true));
  RawItemHdr* combo = mdlDialog_itemGetByTypeAndId(db, RTYPE_ComboBox, 17, 0)->rawItemP;
  // The calls check the kind of item: a combo box handle is refused, just as a null one is.
  EXPECT_EQ(DIALOGMGR_ERROR, mdlDialog_optionButtonInsert(combo, -1, u"x", 1));
  EXPECT_EQ(DIALOGMGR_ERROR, mdlDialog_optionButtonDeleteAll(nullptr));
  mdlDialog_closeDialog(db);
}

TEST_F(DialogMgrTest, MenusBuiltAtRunTimeCarrySubMenusIconsAndKeyins) {
  MSDialogP db = mdlDialog_open(nullptr, 500);
  ASSERT_NE(nullptr, db);
  DialogItem* bar = mdlDialog_itemGetByTypeAndId(db, RTYPE_MenuBar, 1, 0);
  ASSERT_NE(nullptr, bar);
  // Empties the bar from the definition first, so that the menu found at position 0 is one this
  // test made.
  ASSERT_EQ(0, mdlDialog_menuBarDeleteMenus(bar));
  EXPECT_EQ(nullptr, dialogMgr_menuBarMenuAt(bar, 0));
  // The last argument tells a menu of the bar from a sub-menu that an entry opens. Both are kept
  // with the bar and found through it, but the second reports itself as a sub-menu.
  PulldownMenuP top = mdlDialog_menuBarInsertMenu(bar, 1000, u"Roads", 200, false);
  PulldownMenuP sub = mdlDialog_menuBarInsertMenu(bar, 1001, u"Kerbs", 200, true);
  ASSERT_TRUE(top && sub);
  EXPECT_EQ(top, dialogMgr_menuBarMenuAt(bar, 0));
  EXPECT_EQ(top, mdlDialog_menuBarFindMenu(bar, RTYPE_PulldownMenu, 1000));
  EXPECT_FALSE(dialogMgr_menuIsSubMenu(top));
  EXPECT_TRUE(dialogMgr_menuIsSubMenu(sub));
  EXPECT_EQ(std::u16string(u"Kerbs"), dialogMgr_menuLabel(sub));
  ASSERT_EQ(0, mdlDialog_textPDMItemInsert(top, -1, u"Edge", 7, 0));
  // This entry has no value of its own; its last argument is the id of the menu it opens. The link
  // goes by id, 1001, and not by handle.
  ASSERT_EQ(0, mdlDialog_textPDMItemInsert(top, -1, u"Kerbs", 0, 1001));
  ASSERT_EQ(0, mdlDialog_textPDMItemSetIcon(top, 0, 39501));
  ASSERT_EQ(0, mdlDialog_textPDMItemSetCommand(top, 0, 0x1234ull, u"place line"));
  DialogMgrMenuEntry e{};
  ASSERT_TRUE(dialogMgr_pdmEntry(top, 0, &e));
  EXPECT_EQ(39501, e.iconId);
  EXPECT_EQ(std::u16string(u"place line"), e.commandText);
  ASSERT_TRUE(dialogMgr_pdmEntry(top, 1, &e));
  EXPECT_EQ(1001, e.subMenuId);
  // An entry without a key-in gives an empty text here, not null, so a caller can read it
  // directly.
  EXPECT_EQ(std::u16string(u""), e.commandText);
  // A new label marks its mnemonic as an inserted one does.
  ASSERT_EQ(0, mdlDialog_textPDMItemSetLabel(top, 1, u"~Show Kerbs"));
  ASSERT_TRUE(dialogMgr_pdmEntry(top, 1, &e));
  EXPECT_EQ(std::u16string(u"Show Kerbs"), e.label);
  EXPECT_EQ(int(u'S'), e.mnemonic);
  // Choosing the entry calls the menu's hook with its value and queues its command.
  ASSERT_EQ(0, dialogMgr_pdmChoose(top, 0));
  // The menu has two entries, so index 5 is refused. A null bar, in the next check, gives no menu.
  EXPECT_EQ(DIALOGMGR_ERROR, mdlDialog_textPDMItemSetIcon(top, 5, 1));
  EXPECT_EQ(nullptr, mdlDialog_menuBarInsertMenu(nullptr, 1, u"x", 0, false));
  mdlDialog_closeDialog(db);
  EXPECT_EQ(nullptr, dialogMgr_menuLabel(top));   // the handle dies with its dialog
}

// A host menu file adds its menus to the command window's bar; each entry keeps its command
// number, the task named for it and its key-in text; a command set at run time belongs to the
// task current then. A file the reader refuses adds nothing and says where it is wrong.
TEST_F(DialogMgrTest, AMenuFileAddsMenusWhoseEntriesNameTheirCommandsTask) {
  DialogItem* bar = mdlDialog_menuBarGetCmdWinP();
  ASSERT_NE(nullptr, bar);
  // This bar belongs to the command window and not to a dialog, so the test empties it before and
  // after instead of relying on a dialog being closed.
  ASSERT_EQ(0, mdlDialog_menuBarDeleteMenus(bar));
  const char* menus = R"({"menus": [
      {"id": 7001, "label": "Roads", "entries": [
        {"label": "~Kerb", "value": 1, "command": 217298682020626432, "task": "QUORVEX", "keyin": "Kerb Line"},
        {"separator": true},
        {"label": "Edge", "value": 2, "keyin": "place line"},
        {"label": "More", "value": 3, "subMenu": 7002}]},
      {"id": 7002, "label": "More"}]})";
  Utf8CP error = nullptr;
  ASSERT_EQ(0, dialogMgr_menuBarLoadMenus(bar, menus, &error)) << error;
  PulldownMenuP roads = dialogMgr_menuBarMenuAt(bar, 0);
  ASSERT_EQ(roads, mdlDialog_menuBarFindMenu(bar, RTYPE_PulldownMenu, 7001));
  DialogMgrMenuEntry e{};
  ASSERT_TRUE(dialogMgr_pdmEntry(roads, 0, &e));
  // The same number as in the file, where it is written in decimal: 217298682020626432 is
  // 0x0304000000000000. It needs the full 64 bits, so it must not pass through a double or a
  // 32-bit type on the way.
  EXPECT_EQ(0x0304000000000000ull, e.commandNumber);
  EXPECT_STREQ("QUORVEX", e.taskName);
  EXPECT_EQ(std::u16string(u"Kerb Line"), e.commandText);
  // The separator counts as an entry, so "Edge" is number 2. The file gives it neither a command
  // nor a task, which reads back as 0 and an empty name.
  ASSERT_TRUE(dialogMgr_pdmEntry(roads, 2, &e));
  EXPECT_EQ(0u, e.commandNumber);
  EXPECT_STREQ("", e.taskName);
  // Replaces the command and the key-in text together. The file named no task for this entry, so
  // the name it reports next comes from the task that is current during this call.
  ASSERT_EQ(0, mdlDialog_textPDMItemSetCommand(roads, 2, 0x0305000000000000ull, u"x"));
  ASSERT_TRUE(dialogMgr_pdmEntry(roads, 2, &e));
  EXPECT_STREQ(hostTask_getName(hostTask_getCurrent()), e.taskName);
  // A null bar stands for the command window's bar. Lines are built from what an entry has: a
  // separator is a dash, and an entry that opens a menu names that menu's id.
  EXPECT_EQ(dialogMgr_textOfMenuBar(nullptr),
            "menu 7001 \"Roads\"\n"
            "  \"Kerb\" value 1 command 0x0304000000000000 of QUORVEX key-in \"Kerb Line\"\n"
            "  -\n"
            "  \"Edge\" value 2 command 0x0305000000000000 of DGNHOST key-in \"x\"\n"
            "  \"More\" value 3 opens menu 7002\n"
            "menu 7002 \"More\"\n");
  struct Refused {
    const char* file;
    const char* why;
  } const refused[] = {
      {R"({"menus": [{"id": 7003, "label": "A", "entries": [{"value": 1}]}]})", "menus[0].entries[0].label: missing"},
      {R"({"menus": [{"id": 7001, "label": "Again"}]})", "menus[0].id: the menu bar has a menu of that id"},
      {R"({"items": []})", "the one member \"menus\""},
      {R"({"menus": [)", "parse error"},
  };
  for (Refused const& r : refused) {
    SCOPED_TRACE(r.file);
    EXPECT_EQ(DIALOGMGR_ERROR, dialogMgr_menuBarLoadMenus(bar, r.file, &error));
    ASSERT_NE(nullptr, error);
    EXPECT_NE(std::string(error).find(r.why), std::string::npos) << error;
  }
  // The good file made two menus, at positions 0 and 1. Position 2 is still empty, so none of the
  // refused files left a menu behind, not even the one whose menu had a valid id and label.
  EXPECT_EQ(nullptr, dialogMgr_menuBarMenuAt(bar, 2)) << "a refused file adds nothing";
  mdlDialog_menuBarDeleteMenus(bar);
  EXPECT_EQ(dialogMgr_textOfMenuBar(bar), "no menus\n");
}

TEST_F(DialogMgrTest, AListBoxOverAStringListCountsRowsByColumnsAndOwnsTheList) {
  MSDialogP db = mdlDialog_open(nullptr, 500);
  ASSERT_NE(nullptr, db);
  RawItemHdr* box = mdlDialog_itemGetByTypeAndId(db, RTYPE_ListBox, 18, 0)->rawItemP;
  int64_t blocks = dlmSystem_getLiveBlockCount();
  StringListP list = mdlStringList_create(6, 1);   // three rows of two columns
  // With two columns, the list's six members make three rows, since the row count is the members
  // divided by the columns. The list belongs to the item from this call on.
  ASSERT_EQ(0, mdlDialog_listBoxSetStrListP(box, list, 2));
  EXPECT_EQ(list, mdlDialog_listBoxGetStrListP(box));
  EXPECT_EQ(2, mdlDialog_listBoxGetNColumns(box));
  // The row end -1 becomes the last row, 2, so the cells (1, 1) and (2, 1) are selected. Row 3 in
  // the next call is past that end, and a range that doesn't fit is refused before any cell is
  // touched.
  EXPECT_EQ(0, mdlDialog_listBoxSelectCells(box, 1, -1, 1, 1, true, false));   // rows 1 and 2, column 1
  EXPECT_EQ(DIALOGMGR_ERROR, mdlDialog_listBoxSelectCells(box, 3, 3, 0, 0, true, false));   // no row 3
  int count = 0;
  Point2d* cells = nullptr;
  ASSERT_EQ(0, mdlDialog_listBoxGetSelections(&count, &cells, box));
  ASSERT_EQ(2, count);
  // In a returned point x is the column and y the row. Both cells are in column 1, so the rows 1
  // and 2 are told apart by y.
  EXPECT_EQ(1, cells[0].x);
  EXPECT_EQ(1, cells[0].y);
  EXPECT_EQ(2, cells[1].y);
  // The array was allocated for the caller, who has to free it with this function; leaving it
  // would show in the block count at the end.
  dlmSystem_mdlFree(cells);
  int first = 0, last = 0;
  ASSERT_EQ(0, mdlDialog_listBoxGetDisplayRange(&first, &last, box));
  EXPECT_EQ(0, first);
  EXPECT_EQ(2, last);
  // Removes members 2 to 5 and leaves two, which is one row. The item isn't told by this, so the
  // next call has to report the change; it then drops the selected cells in rows 1 and 2.
  mdlStringList_deleteMember(list, 2, 4);   // one row left: selections beyond it go
  EXPECT_EQ(0, mdlDialog_listBoxNRowsChanged(box));
  ASSERT_EQ(0, mdlDialog_listBoxGetSelections(&count, &cells, box));
  EXPECT_EQ(0, count);
  ASSERT_EQ(0, mdlDialog_listBoxSetStrListP(box, mdlStringList_create(1, 0), 1));   // the first is destroyed
  mdlDialog_closeDialog(db);                                                        // and so is the second
  EXPECT_EQ(blocks, dlmSystem_getLiveBlockCount());
  EXPECT_EQ(DIALOGMGR_ERROR, mdlDialog_listBoxSetStrListP(nullptr, nullptr, 1));
}

TEST_F(DialogMgrTest, MessagesArriveInTheOrderHooksRelyOn) {
  // Toggled twice, so the variable ends at the 0 it started with. The last check of the test
  // relies on this, since Cancel does not undo what was stored.
  int action = runModal("dialog 500\ntoggle tBtn 13\ntoggle tBtn 13\ncancel");
  EXPECT_EQ(4, action);

  // Open: dialog create, every item's create, then the values read from the access strings,
  // dialog init, every item's init.
  ASSERT_GE(gMessages.size(), 4u);
  EXPECT_EQ("D0", gMessages[0]);
  EXPECT_EQ("mBar1:50", gMessages[1]);
  // The last item's create message stands for the end of the create round. As indexOf gives the
  // first occurrence, comparing it with the first item's later messages checks that the rounds
  // don't overlap.
  size_t lastCreate = indexOf("pBtn-4:50"), init = indexOf("D1");
  EXPECT_LT(lastCreate, indexOf("dTxt11:69"));
  EXPECT_LT(indexOf("dTxt11:69"), indexOf("dTxt11:66"));
  EXPECT_LT(indexOf("dTxt11:66"), indexOf("dTxt11:56"));
  EXPECT_LT(indexOf("pBtn-4:56"), init);
  EXPECT_LT(init, indexOf("mBar1:73"));
  EXPECT_LT(indexOf("pBtn-4:73"), indexOf("D10"));   // activated last
  EXPECT_LT(indexOf("pBtn-4:73"), indexOf("tBtn13:54"));
  // A user change: button, new value to store, state changed with the really-changed mark.
  size_t press = indexOf("tBtn13:54");
  EXPECT_EQ("tBtn13:55", gMessages[press + 1]);
  EXPECT_EQ("tBtn13:71!", gMessages[press + 2]);
  // Cancel: the button's message, the dialog's action, every item destroyed, then the dialog.
  size_t action4 = indexOf("D4/4");
  EXPECT_LT(indexOf("pBtn-4:54"), action4);
  EXPECT_LT(action4, indexOf("mBar1:51"));
  EXPECT_LT(indexOf("pBtn-4:51"), indexOf("D2"));
  EXPECT_EQ("D2", gMessages.back());
  // Items on tab pages get their messages too, after the page list.
  EXPECT_LT(indexOf("tbPL20:50"), indexOf("tBtn22:50"));
  // Values stay as the user left them; Cancel rolls nothing back (callers copy before and after).
  EXPECT_EQ(0, gSettings.dialog.draft.dialog[2].iUseTree);
}

TEST_F(DialogMgrTest, ItemListsLoadAtRunTimeAndFreedItemsAreRefused) {
  // The items' positions are relative. The offset given when the list is loaded is added to them,
  // so the same list can be placed anywhere.
  ASSERT_EQ(0, dialogMgr_registerItemList(56001, R"({"items": [
    {"type": "gnrc", "id": 40672, "extent": [0, 0, 20, 20], "hook": 200},
    {"type": "sBar", "id": 58000, "extent": [30, 0, 10, 60], "hook": 200}]})"));
  EXPECT_NE(0, dialogMgr_registerItemList(56009, R"([{"type": "gnrc", "idd": 1}])"));
  MSDialogP db = mdlDialog_open(nullptr, 500);
  ASSERT_TRUE(db);
  const int before = mdlDialog_itemCount(db);
  gMessages.clear();
  int first = -1;
  // The new items go after the existing ones, so the index of the first equals the old item count.
  // That index is what itemsFree needs later to remove them again.
  ASSERT_EQ(0, mdlDialog_itemsLoad(db, 56001, 100, 50, &first));
  EXPECT_EQ(before, first);
  EXPECT_EQ(before + 2, mdlDialog_itemCount(db));
  // Both items are created before either reads its value, and both are complete before the first
  // gets its last message, 73. A hook can therefore rely on the other items of its list existing.
  EXPECT_EQ((std::vector<std::string>{"gnrc40672:50", "sBar58000:50", "gnrc40672:69", "gnrc40672:66",
                                      "gnrc40672:56", "sBar58000:69", "sBar58000:66", "sBar58000:56",
                                      "gnrc40672:73", "sBar58000:73"}),
            gMessages);
  DialogItem* preview = mdlDialog_itemGetByIndex(db, first);
  ASSERT_TRUE(preview);
  EXPECT_EQ(100, preview->rawItemP->itemRect.x);
  EXPECT_EQ(50, preview->rawItemP->itemRect.y);
  EXPECT_EQ(first, preview->itemIndex);
  // A missing list adds nothing.
  EXPECT_NE(0, mdlDialog_itemsLoad(db, 56077, 0, 0, nullptr));
  EXPECT_EQ(before + 2, mdlDialog_itemCount(db));

  // Scroll bars keep their range and page; the value is kept within the range.
  RawItemHdr* bar = mdlDialog_itemGetByTypeAndId(db, RTYPE_ScrollBar, 58000, 0)->rawItemP;
  ValueDescr v{};
  v.formatType = VALUEFORMAT_Long;
  v.value.sLong = 9;
  // The value 9 is set before the range, so setting the range 0 to 4 has to bring an existing
  // value back to 4.
  ASSERT_EQ(0, mdlDialog_rItemValueSet(bar, &v, false));
  ASSERT_EQ(0, mdlDialog_scrollBarSetInfo(bar, 0, 4, 2));
  int lo = -1, hi = -1, page = -1;
  ASSERT_EQ(0, dialogMgr_scrollBarGetInfo(bar, &lo, &hi, &page));
  EXPECT_EQ((std::vector<int>{0, 4, 2}), (std::vector<int>{lo, hi, page}));
  ValueDescr got{};
  ASSERT_EQ(0, mdlDialog_rItemValueGet(bar, &got));
  EXPECT_EQ(4, got.value.sLong);
  // Refused because the minimum 3 is above the maximum 1. The following call fails on account of
  // the item, which is not a scroll bar.
  EXPECT_NE(0, mdlDialog_scrollBarSetInfo(bar, 3, 1, 1));
  EXPECT_NE(0, mdlDialog_scrollBarSetInfo(preview->rawItemP, 0, 1, 1));

  // The wheel reaches the dialog hook.
  gMessages.clear();
  ASSERT_EQ(0, dialogMgr_mouseWheel(db, -240, 1));
  EXPECT_EQ(std::vector<std::string>{"D34"}, gMessages);

  // A capture reads back what was drawn: a red square over the background, row-planar.
  BSIRect square{10, 10, 13, 13};
  ASSERT_EQ(0, mdlWindow_rectFill(db, &square, DIALOGMGR_COLOR_RED));
  UInt8* rgb = nullptr;
  BSIRect area{8, 10, 13, 10};   // one row: two background pixels, then four red ones
  ASSERT_EQ(0, dialogMgr_captureRgb(db, &area, &rgb));
  ASSERT_TRUE(rgb);
  const UInt32 red = dialogMgr_paletteRgb(DIALOGMGR_COLOR_RED);
  // The row is six pixels wide, so the planes start at 0 for red, 6 for green and 12 for blue.
  // Index 2 is the first red pixel, 6 + 2 its green part, and 12 + 5 the blue part of the last
  // pixel. Reading the data as packed triples would check the wrong bytes.
  EXPECT_EQ(UInt8(red >> 16), rgb[2]);
  EXPECT_EQ(UInt8(red >> 8), rgb[6 + 2]);
  EXPECT_EQ(UInt8(red), rgb[12 + 5]);
  EXPECT_NE(rgb[0], rgb[2]);
  dlmSystem_mdlFree(rgb);
  // The corner lies to the left of the origin, so the area holds no pixels and the capture is
  // refused.
  BSIRect empty{0, 0, -5000, 3};
  EXPECT_NE(0, dialogMgr_captureRgb(db, &empty, &rgb));

  // Freed items get their destroy message, last first, and their handles are refused after.
  gMessages.clear();
  // Frees the items from this index to the end of the dialog, here the two that were loaded. They
  // are destroyed in reverse, the opposite of the order in which they were created.
  ASSERT_EQ(0, dialogMgr_itemsFree(db, first));
  EXPECT_EQ((std::vector<std::string>{"sBar58000:51", "gnrc40672:51"}), gMessages);
  EXPECT_EQ(before, mdlDialog_itemCount(db));
  // The pointer can still be read because the dialog keeps its freed items until it goes itself,
  // since hooks may still refer to them. The call is refused since the item is no longer one of
  // the dialog's.
  EXPECT_NE(0, mdlDialog_rItemShow(preview->rawItemP, true));
  EXPECT_NE(0, dialogMgr_itemsFree(db, before + 1));
  ASSERT_EQ(0, mdlDialog_closeDialog(db));
  EXPECT_NE(0, mdlDialog_itemsLoad(db, 56001, 0, 0, nullptr));
}

TEST_F(DialogMgrTest, AHookRefusingOKKeepsTheDialogUntilCancel) {
  gRefuseActions = true;
  // The first "ok" is refused by the hook, so the dialog stays open and takes the next step. The
  // hook lets "cancel" through, which ends the modal run with 4.
  EXPECT_EQ(4, runModal("dialog 500\nok\ncancel"));
  EXPECT_NE(SIZE_MAX, indexOf("D4/3"));
  EXPECT_NE(SIZE_MAX, indexOf("D4/4"));
  EXPECT_EQ(1, dlgHost_rejectedAnswerCount());   // the refused OK is recorded as refused
}

TEST_F(DialogMgrTest, UnansweredModalTakesItsDefaultCountedInScriptedModeLoggedInBatch) {
  struct Case {
    int mode;
    // How many dialogs the recorder should count as unanswered: one in scripted mode, where a
    // missing answer is a gap in the script, and none in batch mode. In both modes the dialog is
    // written to the log.
    int unanswered;
  } cases[] = {{DLGHOST_MODE_SCRIPTED, 1}, {DLGHOST_MODE_BATCH, 0}};
  for (const Case& c : cases) {
    dlgHost_reset();
    std::vector<std::u16string> log;
    // The callback takes no captures, so the vector reaches it through the data pointer. The
    // vector lives for one round of the loop.
    dlgHost_setLogCallback([](WCharCP line, void* data) { static_cast<std::vector<std::u16string>*>(data)->push_back(line); },
                           &log);
    dlgHost_setMode(c.mode);
    // A script for another dialog does not answer this one, and stays queued for it.
    ASSERT_EQ(0, dialogMgr_loadScript("dialog 501\nok", nullptr));
    int action = -1;
    ASSERT_EQ(0, mdlDialog_openModal(&action, nullptr, 500));
    // The queued steps name dialog 501, so there is none for this one, and it closes with its
    // default action, 4, as for Cancel.
    EXPECT_EQ(4, action);
    EXPECT_EQ(c.unanswered, dlgHost_unansweredCount());
    // Both lines are still queued, as the "dialog" line counts as a step along with "ok". They are
    // cleared below so that they don't add to the next round's count.
    EXPECT_EQ(2, dialogMgr_pendingStepCount());
    ASSERT_FALSE(log.empty());
    EXPECT_NE(std::u16string::npos, log.back().find(u"dialog 500 \"Everything\""));
    dialogMgr_clearScript();
  }
}

TEST_F(DialogMgrTest, ConsoleModeReadsStepsUntilTheDialogCloses) {
  FILE* in = std::tmpfile();
  FILE* out = std::tmpfile();
  // The first line is no step, to show that a bad line doesn't end the run. The "dialog text" line
  // prints the dialog after the mode was set, which is why the output can show "On".
  std::fputs("frobnicate\nset oBtn 16 5\ndialog text\nhover gnrc 27 3 4\nok\n", in);
  // Writing left the position at the end of the file; without the rewind the console would find no
  // steps to read. The output is rewound before reading for the same reason.
  std::rewind(in);
  dlgHost_setConsoleStreams(in, out);
  dlgHost_setMode(DLGHOST_MODE_CONSOLE);
  int action = -1;
  ASSERT_EQ(0, mdlDialog_openModal(&action, nullptr, 500));
  EXPECT_EQ(3, action);
  EXPECT_EQ(5, gSettings.dialog.iMode);
  EXPECT_NE(SIZE_MAX, indexOf("gnrc27:76"));
  std::rewind(out);
  // Zero-filled and read to one byte less than its size, so the text is terminated whatever its
  // length and strstr can be used on it.
  char buf[4096] = {};
  std::fread(buf, 1, sizeof buf - 1, out);
  EXPECT_NE(nullptr, std::strstr(buf, "unknown step 'frobnicate'"));   // a bad line is said and asked again
  EXPECT_NE(nullptr, std::strstr(buf, "oBtn 16 \"Mode:\" = \"On\"")) << buf;   // the dialog shown while it waits
  std::fclose(in);
  std::fclose(out);
}

TEST_F(DialogMgrTest, DockingAsksTheHookForTheExtentAndKeepsTheState) {
  static std::vector<int> states;
  states.clear();
  // The plus sign turns the lambda into a function pointer, which reinterpret_cast can then
  // convert to void*; it would not accept the lambda object itself. That is also why states is
  // static.
  static const DialogHookInfo narrow[] = {{100, reinterpret_cast<void*>(+[](DialogMessage* m) {
                                             if (m->messageType == DIALOG_MESSAGE_DOCKEDEXTENT) m->u.dockedExtent.width = 120;
                                             if (m->messageType == DIALOG_MESSAGE_DOCKINGSTATE)
                                               states.push_back(m->u.dockingState.state);
                                           })}};
  mdlDialog_hookPublish(1, narrow);
  MSDialogP db = mdlDialog_open(nullptr, 500);
  EXPECT_EQ(DIALOGMGR_ERROR, mdlWindow_dock(db, 1, 200, 300));   // not dockable yet
  mdlWindow_dockableSet(db, true);
  // A width of 200 and a height of 300 are asked for, but the hook answers the extent message with
  // the width 120. The dialog therefore ends up 120 wide and keeps the 300 it didn't touch.
  ASSERT_EQ(0, mdlWindow_dock(db, 1, 200, 300));
  int w = 0, h = 0;
  mdlWindow_extentGet(&w, &h, db);
  EXPECT_EQ(120, w);
  EXPECT_EQ(300, h);
  EXPECT_EQ(WINDOW_DOCKSTATE_DOCKED, mdlWindow_dockStateGet(db));
  ASSERT_EQ(0, mdlWindow_autoHideSet(db, true, false));
  EXPECT_EQ(WINDOW_DOCKSTATE_AUTOHIDE_COLLAPSED, mdlWindow_dockStateGet(db));
  ASSERT_EQ(0, mdlWindow_undock(db, 10, 10));
  // Undocking clears the position to 0, the value for a dialog that stands at no edge.
  EXPECT_EQ(0, mdlWindow_dockPositionGet(db));
  EXPECT_EQ(DIALOGMGR_ERROR, mdlWindow_autoHideSet(db, true, true));   // floating windows do not auto-hide
  // Each change of state is told once, after it happened; a refused or repeated one is not.
  EXPECT_EQ(states, (std::vector<int>{WINDOW_DOCKSTATE_DOCKED, WINDOW_DOCKSTATE_AUTOHIDE_COLLAPSED,
                                      WINDOW_DOCKSTATE_FLOATING}));
  // The dialog floats already, so this changes no state and the hook is not told again; the count
  // stays at three.
  mdlWindow_undock(db, 0, 0);
  EXPECT_EQ(states.size(), 3u);
  mdlDialog_closeDialog(db);
}

// Dockable dialogs of those ids (titled "D<id>", no items), open; null for one that did not open.
std::vector<MSDialogP> openDockable(std::initializer_list<int> ids) {
  std::vector<MSDialogP> d;
  for (int id : ids) {
    // Built from two raw strings with the id between them, so id 531 gives the title "D531". An
    // empty item list is enough for a dialog that just needs to be docked.
    const std::string json = R"({"title": "D)" + std::to_string(id) + R"(", "extent": [0, 0, 100, 40], "items": []})";
    EXPECT_EQ(0, dialogMgr_registerDefinition(id, json.c_str(), nullptr));
    // A null is added too, so the positions in the result match those of the ids; the tests check
    // for null before using them.
    d.push_back(mdlDialog_open(nullptr, id));
    if (d.back()) mdlWindow_dockableSet(d.back(), true);
  }
  return d;
}

// Dialogs docked at one edge stand by priority, the lowest nearest the edge, equal ones in the
// order they docked; dialog text says where each stands.
TEST_F(DialogMgrTest, DockedDialogsStandByPriorityFromTheEdge) {
  const std::vector<MSDialogP> d = openDockable({531, 532, 533});
  for (MSDialogP db : d) {
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(WINDOW_DOCKPRIORITY_STANDARD, mdlWindow_dockPriorityGet(db));
  }
  // Walks the places from the edge inwards until there is none left, which makes a null the end of
  // the list.
  auto order = [](int position) {
    std::vector<MSDialogP> out;
    for (int i = 0; MSDialogP at = dialogMgr_dockedAt(position, i); ++i) out.push_back(at);
    return out;
  };
  for (MSDialogP db : d) ASSERT_EQ(0, mdlWindow_dock(db, 3, 300, 40));
  EXPECT_EQ(order(3), (std::vector<MSDialogP>{d[0], d[1], d[2]})) << "equal priorities: in the order docked";
  // A lower number stands nearer the edge, so 100 moves the last docked dialog in front of the two
  // that still have the standard priority.
  ASSERT_EQ(0, mdlWindow_dockPrioritySet(d[2], 100));
  EXPECT_EQ(order(3), (std::vector<MSDialogP>{d[2], d[0], d[1]}));
  // Given the standard priority again, a dialog goes behind the others of that priority.
  ASSERT_EQ(0, mdlWindow_dockPrioritySet(d[0], WINDOW_DOCKPRIORITY_STANDARD));
  EXPECT_EQ(order(3), (std::vector<MSDialogP>{d[2], d[1], d[0]}));
  EXPECT_NE(dialogMgr_textOfOpenDialog(531).find("(docked top, priority 800, place 3 from the edge)"), std::string::npos)
      << dialogMgr_textOfOpenDialog(531);
  mdlWindow_undock(d[1], 0, 0);
  EXPECT_EQ(order(3), (std::vector<MSDialogP>{d[2], d[0]}));
  EXPECT_TRUE(order(4).empty());
  EXPECT_EQ(dialogMgr_textOfOpenDialog(532).find("docked"), std::string::npos) << "a floating dialog";
  EXPECT_EQ(DIALOGMGR_ERROR, mdlWindow_dockPrioritySet(d[0], -1));
  for (MSDialogP db : d) mdlDialog_closeDialog(db);
  // After closing, the handle no longer names a dialog: the priority can't be set, reading it
  // gives -1, and the edge has nobody left.
  EXPECT_EQ(DIALOGMGR_ERROR, mdlWindow_dockPrioritySet(d[0], 5));
  EXPECT_EQ(-1, mdlWindow_dockPriorityGet(d[0]));
  EXPECT_EQ(nullptr, dialogMgr_dockedAt(3, 0));
}

// The views' area is the screen less the docked windows at each edge, arranged only when asked:
// until then it stays as it was.
TEST_F(DialogMgrTest, TheApplicationAreaLeavesOutTheDockedWindowsWhenRearranged) {
  const std::vector<MSDialogP> d = openDockable({541, 542, 543});
  for (MSDialogP db : d) ASSERT_NE(db, nullptr);
  ASSERT_EQ(0, mdlWindow_dock(d[0], 1, 200, 900));    // left
  ASSERT_EQ(0, mdlWindow_dock(d[1], 4, 1920, 60));    // bottom
  ASSERT_EQ(0, mdlWindow_dock(d[2], 4, 1920, 40));    // bottom, beside it
  BSIRect a{};
  int arranged = -1;
  dialogMgr_applicationArea(&a, &arranged);
  EXPECT_EQ(arranged, 0);
  // The corner is the last pixel inside the area, hence the -1. Docking alone has not changed it,
  // and the flag still says that nothing has been arranged.
  EXPECT_EQ(a.cornerY, DIALOGMGR_SCREEN_HEIGHT - 1) << "not arranged yet";
  ASSERT_EQ(0, mdlWindow_rearrangeApplicationArea());
  dialogMgr_applicationArea(&a, &arranged);
  EXPECT_EQ(arranged, 1);
  // The left window takes its width of 200 from that side; nothing is docked at the top, so the
  // area still starts at 0 there.
  EXPECT_EQ(a.originX, 200);
  EXPECT_EQ(a.originY, 0);
  EXPECT_EQ(a.cornerX, DIALOGMGR_SCREEN_WIDTH - 1);
  // The two bottom windows lie one behind the other, so their heights 60 and 40 add up to 100.
  EXPECT_EQ(a.cornerY, DIALOGMGR_SCREEN_HEIGHT - 1 - 100);
  for (MSDialogP db : d) mdlDialog_closeDialog(db);
  // Closing the docked dialogs doesn't give the space back by itself. The area has to be arranged
  // again before it covers the whole screen.
  mdlWindow_rearrangeApplicationArea();
  dialogMgr_applicationArea(&a, nullptr);
  EXPECT_EQ(a.originX, 0);
  EXPECT_EQ(a.cornerY, DIALOGMGR_SCREEN_HEIGHT - 1);
}

// The window's close asks the hook, which may keep the dialog open; a right click on an item
// asks the dialog hook for the pop-up menu of that item.
TEST_F(DialogMgrTest, CloseAndPopupMenuRequestsAskTheDialogHook) {
  // Static, like the item pointer below, so that the hook without captures can use it and the test
  // can change the answer while the dialog is open.
  static bool refuse = true;
  static DialogItem* clicked = nullptr;
  static const DialogHookInfo hook[] = {{100, reinterpret_cast<void*>(+[](DialogMessage* m) {
                                           if (m->messageType == DIALOG_MESSAGE_CLOSEREQUEST)
                                             m->u.closeRequest.refused = refuse;
                                           if (m->messageType == DIALOG_MESSAGE_POPUPMENU &&
                                               m->u.popupMenu.button == DIALOGMGR_POPUP_BUTTON &&
                                               m->u.popupMenu.event == DIALOGMGR_POPUP_EVENT) {
                                             clicked = m->u.popupMenu.item;
                                             // The menu offered depends on where the click was: x
                                             // of 5 gives 31051, another place 0. Both are valid
                                             // answers, so the second request succeeds and reports
                                             // that there is no menu.
                                             m->u.popupMenu.menuId = m->u.popupMenu.x == 5 ? 31051 : 0;
                                           }
                                         })}};
  mdlDialog_hookPublish(1, hook);
  MSDialogP db = mdlDialog_open(nullptr, 500);
  ASSERT_NE(nullptr, db);
  DialogItem* name = mdlDialog_itemGetByTypeAndId(db, RTYPE_Text, 11, 0);
  ASSERT_NE(nullptr, name);
  int menu = -1;
  ASSERT_EQ(0, dialogMgr_popupMenuRequest(name->rawItemP, 5, 3, &menu));
  EXPECT_EQ(31051, menu);
  EXPECT_EQ(name, clicked);
  ASSERT_EQ(0, dialogMgr_popupMenuRequest(name->rawItemP, 7, 3, &menu));
  EXPECT_EQ(0, menu);
  // The hook's refusal makes the request fail and leaves the dialog open. Once refuse is false,
  // the same call closes it.
  EXPECT_EQ(DIALOGMGR_ERROR, dialogMgr_requestClose(db));
  EXPECT_NE(nullptr, mdlDialog_find(500, nullptr)) << "refused: still open";
  refuse = false;
  EXPECT_EQ(0, dialogMgr_requestClose(db));
  EXPECT_EQ(nullptr, mdlDialog_find(500, nullptr));
  EXPECT_EQ(DIALOGMGR_ERROR, dialogMgr_popupMenuRequest(name->rawItemP, 5, 3, &menu)) << "closed";
  EXPECT_EQ(0, menu);
}

// A pop-up menu is an item of its dialog that is never drawn; a right click shows the menu the
// dialog hook offers and the chosen entry goes to the menu's hook and queues its command.
TEST_F(DialogMgrTest, APopupMenuEntryChosenAfterARightClickReachesItsHookAndCommand) {
  static std::vector<int> chosen;
  chosen.clear();
  static const DialogHookInfo hooks[] = {
      {300, reinterpret_cast<void*>(+[](DialogMessage* m) {
         // Decides which menu an item offers: the list box, id 1, gets 31056 and the field with id
         // 3 gets 31057. The field with id 2 is left without an answer, so a right click there has
         // no menu to show.
         if (m->messageType == DIALOG_MESSAGE_POPUPMENU && m->u.popupMenu.item && m->u.popupMenu.item->id != 2)
           m->u.popupMenu.menuId = m->u.popupMenu.item->id == 1 ? 31056 : 31057;
       })},
      {301, reinterpret_cast<void*>(+[](DialogItemMessage* m) {
         // For a chosen menu entry the button message carries the entry's value in x, so 7 here is
         // the "value" of "Grid" and not a position.
         if (m->messageType == DITEM_MESSAGE_BUTTON &&
             (m->dialogItemP->type == RTYPE_PopupMenu || m->dialogItemP->type == RTYPE_PulldownMenu))
           chosen.push_back(m->u.button.x);
       })}};
  mdlDialog_hookPublish(2, hooks);
  Utf8CP error = nullptr;
  ASSERT_EQ(0, dialogMgr_registerDefinition(502, R"({"title": "Menus", "extent": [0, 0, 80, 40], "hook": 300, "items": [
    {"type": "lBox", "id": 1, "extent": [0, 0, 60, 30], "columns": [{"heading": "", "width": 50}]},
    {"type": "dTxt", "id": 2, "extent": [0, 32, 60, 12]},
    {"type": "pMnu", "id": 31056, "hook": 301, "entries": [
      {"label": "~Grid", "value": 7, "command": 4096},
      {"separator": true},
      {"label": "Off", "value": 8, "enabled": false}]},
    {"type": "dTxt", "id": 3, "extent": [0, 46, 60, 12]},
    {"type": "pMnu", "id": 31057, "menus": [{"id": 30533, "label": "Edit", "hook": 301, "entries": [
      {"label": "Cu~t", "value": 11}]}]}]})", &error)) << error;
  MSDialogP db = mdlDialog_open(nullptr, 502);
  ASSERT_NE(nullptr, db);
  DialogItem* list = mdlDialog_itemGetByTypeAndId(db, RTYPE_ListBox, 1, 0);
  DialogItem* text = mdlDialog_itemGetByTypeAndId(db, RTYPE_Text, 2, 0);
  DialogItem* menu = mdlDialog_itemGetByTypeAndId(db, RTYPE_PopupMenu, 31056, 0);
  ASSERT_TRUE(list && text && menu);
  EXPECT_FALSE(dialogMgr_rItemIsVisible(menu->rawItemP)) << "never drawn";
  PulldownMenuP found = dialogMgr_popupMenuFind(db, 31056);
  // The handle has the type of a pull-down menu, so the same entry calls work on a pop-up menu.
  // The separator is counted, which makes three entries.
  ASSERT_NE(nullptr, found);
  EXPECT_EQ(3, dialogMgr_pdmEntryCount(found));
  EXPECT_EQ(nullptr, dialogMgr_popupMenuFind(db, 31058));
  gLastCommand = 0;
  // The first two numbers are the point of the click and the last is the value of the entry to
  // choose. The call asks the dialog hook for the menu, as a right click does, and then picks the
  // entry from it.
  ASSERT_EQ(0, dialogMgr_popupMenuChoose(list->rawItemP, 4, 4, 7));
  EXPECT_EQ(chosen, std::vector<int>{7});
  EXPECT_EQ(gLastCommand, 4096u);
  struct Refused {
    DialogItem* item;
    int value;
  } const refused[] = {{list, 8}, {list, 9}, {text, 7}};   // disabled, missing, no menu offered
  for (Refused const& r : refused) EXPECT_EQ(DIALOGMGR_ERROR, dialogMgr_popupMenuChoose(r.item->rawItemP, 1, 1, r.value));
  EXPECT_EQ(chosen.size(), 1u);
  // A pop-up menu may hold pull-down menus, found as on a menu bar.
  DialogItem* third = mdlDialog_itemGetByTypeAndId(db, RTYPE_Text, 3, 0);
  DialogItem* holder = mdlDialog_itemGetByTypeAndId(db, RTYPE_PopupMenu, 31057, 0);
  ASSERT_TRUE(third && holder);
  PulldownMenuP edit = nullptr;
  int at = -1;
  // The pop-up menu takes the place of a menu bar here. The search gives the menu and the entry's
  // position, which the next calls need to disable it.
  ASSERT_EQ(0, mdlDialog_menuBarFindItem(&edit, &at, holder, RTYPE_PulldownMenu, 30533, 11));
  ASSERT_EQ(0, dialogMgr_popupMenuChoose(third->rawItemP, 1, 1, 11));
  EXPECT_EQ(chosen, (std::vector<int>{7, 11}));
  ASSERT_EQ(0, mdlDialog_textPDMItemSetEnabled(edit, at, false));
  EXPECT_EQ(DIALOGMGR_ERROR, dialogMgr_popupMenuChoose(third->rawItemP, 1, 1, 11));
  // Drops the last choice, so the vector has one element and the script step below has to bring it
  // back to two.
  chosen.resize(1);
  // The same through a script step.
  ASSERT_EQ(0, dialogMgr_runScript(db, "popup lBox 1 7\n", &error)) << (error ? error : "");
  EXPECT_EQ(chosen.size(), 2u);
  EXPECT_NE(0, dialogMgr_runScript(db, "popup dTxt 2 7\n", &error));
  mdlDialog_closeDialog(db);
}

TEST_F(DialogMgrTest, TheHostsToolSettingsDialogIsBuiltIn) {
  // The fixture registers no definition under this id, so the dialog opened here is one the host
  // brings along.
  MSDialogP db = mdlDialog_open(nullptr, DIALOGID_ToolSettings);
  ASSERT_NE(nullptr, db);
  EXPECT_EQ(db, mdlDialog_find(DIALOGID_ToolSettings, nullptr));
  EXPECT_NE(nullptr, mdlDialog_itemGetByTypeAndId(db, RTYPE_PushButton, 34041, 0));
  mdlDialog_closeDialog(db);
}

TEST_F(DialogMgrTest, MessageBoxesAnswerFromTheSameScriptAndRecord) {
  // An answer can be a word or an action number, and answers are used up in the order given. The
  // backslashes are doubled twice, once for C++ and once for the script, where the path reads
  // C:\\work. File answers wait in a queue of their own.
  ASSERT_EQ(0, dialogMgr_loadScript("answer yes\nanswer 3\nfile \"C:\\\\work\\\\a.dgn\"\nfile cancel", nullptr));
  EXPECT_EQ(2, dlgHost_pendingFileAnswerCount());
  EXPECT_EQ(ACTIONBUTTON_YES, mdlDialog_openMessageBox(-113, u"Save?", MessageBoxIconType_Question));
  EXPECT_EQ(ACTIONBUTTON_OK, mdlDialog_openMessageBox(-97, u"Done", MessageBoxIconType_Information));
  DlgHostEvent e{};
  ASSERT_TRUE(dlgHost_getEvent(0, &e));
  EXPECT_EQ(DLGHOST_EVENT_MESSAGEBOX, e.kind);
  EXPECT_EQ(-113, e.dialogId);
  EXPECT_EQ(std::u16string(u"Save?"), std::u16string(e.text));
}

TEST_F(DialogMgrTest, StepsThatCannotApplyAreRefusedAndTheRestRuns) {
  MSDialogP db = mdlDialog_open(nullptr, 500);
  ASSERT_NE(nullptr, db);
  // The button is disabled first, so that the table can show a press being refused for its state
  // and not for a wrong kind or id.
  int run = mdlDialog_itemIndexGet(db, RTYPE_PushButton, 30, 0);
  mdlDialog_itemSetEnabledState(db, run, false, false);
  struct Case {
    const char* step;
    const char* why;
  } cases[] = {
      {"press pBtn 30", "disabled"},
      {"toggle dTxt 11", "only toggle buttons"},
      {"set oBtn 16 3", "no enabled entry"},
      {"select lBox 18 7", "no such rows"},
      {"press pBtn 99", "has no item pBtn 99"},
      {"page tbPL 20 5", "no page"},
  };
  for (const Case& c : cases) {
    // Event numbers start at 0, so the count before the step is the number of the next event. This
    // finds the refusal without caring how many events came before.
    int before = dlgHost_eventCount();
    EXPECT_EQ(DIALOGMGR_ERROR, dialogMgr_runScript(db, c.step, nullptr)) << c.step;
    DlgHostEvent e{};
    ASSERT_TRUE(dlgHost_getEvent(before, &e)) << c.step;
    EXPECT_EQ(DLGHOST_EVENT_STEP_REFUSED, e.kind) << c.step;
    EXPECT_NE(std::u16string::npos, std::u16string(e.text).find(rt::fromUtf8(c.why))) << c.step;
  }
  // A good step after bad ones still applies.
  EXPECT_EQ(DIALOGMGR_ERROR, dialogMgr_runScript(db, "press pBtn 99\nset oBtn 16 5", nullptr));
  EXPECT_EQ(5, gSettings.dialog.iMode);
  mdlDialog_closeDialog(db);
}

TEST_F(DialogMgrTest, TheWindowOrderBringsADialogToTheFrontAndSkipsClosedOnes) {
  Utf8CP error = nullptr;
  ASSERT_EQ(0, dialogMgr_registerDefinition(501, R"({"title": "Second", "extent": [0, 0, 80, 40], "hook": 100})", &error))
      << error;
  EXPECT_EQ(nullptr, dialogMgr_frontDialog());
  MSDialogP first = mdlDialog_open(nullptr, 500);
  MSDialogP second = mdlDialog_open(nullptr, 501);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(second, dialogMgr_frontDialog());
  mdlWindow_hide(first, 0, true);
  gMessages.clear();
  // Also shows a hidden dialog again and sends it the activate message, not just a change of
  // order.
  ASSERT_EQ(0, mdlWindow_toFront(first));
  EXPECT_EQ(first, dialogMgr_frontDialog());
  // Numbering starts at the back, so position 0 is now the dialog that was in front before.
  EXPECT_EQ(second, dialogMgr_openDialogAt(0));
  EXPECT_FALSE(dialogMgr_isHidden(first));
  EXPECT_NE(SIZE_MAX, indexOf("D" + std::to_string(DIALOG_MESSAGE_ACTIVATE)));
  ASSERT_EQ(0, mdlWindow_toFront(first));   // already in front: the order stays
  EXPECT_EQ(first, dialogMgr_frontDialog());
  ASSERT_EQ(0, mdlDialog_closeDialog(first));
  EXPECT_EQ(second, dialogMgr_frontDialog());
  EXPECT_NE(0, mdlWindow_toFront(first));   // closed: no longer a window
  EXPECT_NE(0, mdlWindow_toFront(nullptr));
  EXPECT_EQ(second, dialogMgr_frontDialog());
}

TEST(DialogScriptErrors, MalformedLinesAreNamedAndNothingIsQueued) {
  // These tests don't use the fixture, so they reset the manager themselves.
  dialogMgr_reset();
  struct Case {
    const char* script;
    const char* message;
  } cases[] = {
      {"ok\nfrobnicate tBtn 1", "script line 2: unknown step 'frobnicate'"},
      {"set tBtn", "script line 1: 'set' takes 3 arguments"},
      {"\n\ntype dTxt 3 \"open", "script line 3: unclosed quote"},
      {"type dTxt 3 plain", "script line 1: 'type' takes a text in double quotes"},
      {"select lBox 4 1,x", "script line 1: 'x' is not a row number"},
      {"press pushbutton 4", "script line 1: 'pushbutton' is not a four-character item type"},
      {"answer maybe", "script line 1: 'maybe' is not an answer"},
      {"answer ok\nfile a.dgn", "script line 2: 'file' takes a path in double quotes or 'cancel'"},
      {"set dTxt 2 1.5x", "script line 1: '1.5x' is neither a number nor a quoted text"},
  };
  for (const Case& c : cases) {
    Utf8CP error = nullptr;
    EXPECT_EQ(DIALOGMGR_ERROR, dialogMgr_loadScript(c.script, &error)) << c.script;
    ASSERT_NE(nullptr, error);
    EXPECT_STREQ(c.message, error);
    // Dialog steps and message box answers have separate queues, so both are checked. The script
    // "answer ok" followed by a bad line would otherwise leave an answer waiting.
    EXPECT_EQ(0, dialogMgr_pendingStepCount());
    EXPECT_EQ(0, dlgHost_pendingAnswerCount());
  }
}

TEST(DialogDefinitionErrors, MalformedDefinitionsNameTheirLineOrMember) {
  dialogMgr_reset();
  struct Case {
    const char* json;
    const char* message;
  } cases[] = {
      {"{\n  \"extent\": [0, 0, 10, 10],\n  \"items\": [ {\"type\": \"dTxt\",, } ]\n}", "dialog 7: line 3, column"},
      {R"({"extent": [0, 0, 10, 10], "items": [{"type": "dTxt"}, {"type": "xxxx"}]})",
       "dialog 7: items[1].type: unknown item type 'xxxx'"},
      {R"({"extent": [0, 0, 10]})", "dialog 7: extent: expected [x, y, width, height]"},
      {R"({"items": []})", "dialog 7: extent: missing"},
      {R"({"extent": [0, 0, 10, 10], "items": [{"type": "dTxt", "pages": []}]})",
       "dialog 7: items[0].pages: only tab-page lists have pages"},
      {R"({"extent": [0, 0, 10, 10], "items": [{"type": "tbPL", "pages": [{"id": 1, "items": [{"type": "tBtn", "id": "x"}]}]}]})",
       "dialog 7: items[0].pages[0].items[0].id: expected an integer"},
      {R"({"extent": [0, 0, 10, 10], "items": [{"type": "dTxt", "acess": "x"}]})", "dialog 7: items[0].acess: unknown member"},
      {R"({"extent": [0, 0, 99999, 10]})", "dialog 7: extent[2]: outside the 16-bit range"},
  };
  for (const Case& c : cases) {
    Utf8CP error = nullptr;
    EXPECT_EQ(DIALOGMGR_ERROR, dialogMgr_registerDefinition(7, c.json, &error)) << c.json;
    ASSERT_NE(nullptr, error);
    // rfind from position 0 matches at the start alone, so this checks a prefix. The first message
    // can thus end in a column number that the test doesn't fix.
    EXPECT_EQ(0, std::string(error).rfind(c.message, 0)) << error;
    EXPECT_EQ(nullptr, mdlDialog_open(nullptr, 7));   // nothing was registered
  }
}

TEST(DialogDefinitionErrors, DialogResourcesThatDoNotReadFailTheirCompileAtTheLineAtFault) {
  struct Case {
    const char* source;
    int line;
    const char* message;
  } cases[] = {
      {"dialog 3 {\n \"extent\": [0, 0, 50, 50],\n \"items\": [\n  {\"type\": \"dTxt\"},\n  {\"type\": \"zzzz\"}\n ]\n}", 5,
       "dlog 3: unknown item type 'zzzz'"},
      {"dialog 3 {\n \"title\": \"t\"\n}", 1, "dlog 3: missing"},
      {"items 4 [\n {\"type\": \"labl\"},\n {\"type\": \"tBtn\", \"id\": \"one\"}\n]", 3, "ditm 4: expected an integer"},
  };
  for (const Case& c : cases) {
    rscFormat::Resources out;
    std::vector<rscCompile::Diagnostic> errors;
    EXPECT_FALSE(rscCompile::compileText("d.rsrc", c.source, out, errors)) << c.source;
    ASSERT_EQ(1u, errors.size()) << c.source;
    EXPECT_EQ(c.line, errors[0].line) << errors[0].message;
    EXPECT_NE(std::string::npos, errors[0].message.find(c.message)) << errors[0].message;
  }
  rscFormat::Resources out;
  std::vector<rscCompile::Diagnostic> errors;
  // The extent on its own is enough for a dialog; title and items may be left out.
  EXPECT_TRUE(rscCompile::compileText("d.rsrc", "dialog 3 {\"extent\": [0, 0, 50, 50]}", out, errors));
}

TEST(DialogDefinitionProvider, UnknownIdsAreFetchedFromTheProvider) {
  dialogMgr_reset();
  // Counts the calls to the provider. It is static for the lambda without captures and set to 0 on
  // its own, because a static keeps its value if the test is run again.
  static int asked = 0;
  asked = 0;
  dialogMgr_setDefinitionProvider([](int id, void*) -> Utf8CP {
    ++asked;
    return id == 77 ? R"({"title": "From resources", "extent": [0, 0, 100, 50]})" : nullptr;
  }, nullptr);
  MSDialogP db = mdlDialog_open(nullptr, 77);
  ASSERT_NE(nullptr, db);
  WChar title[32];
  ASSERT_EQ(0, mdlWindow_titleGet(title, 32, db));
  EXPECT_EQ(std::u16string(u"From resources"), std::u16string(title));
  EXPECT_EQ(db, mdlDialog_open(nullptr, 77));   // open again: the same dialog, brought to front
  // Two openings, one request: the second found the dialog still open and didn't need its
  // definition. The id 78 below is answered with null, which leads to the "no definition" error.
  EXPECT_EQ(1, asked);
  EXPECT_EQ(nullptr, mdlDialog_open(nullptr, 78));
  EXPECT_NE(std::string::npos, std::string(dialogMgr_lastError()).find("dialog 78: no definition"));
  dialogMgr_reset();
}

TEST_F(DialogMgrTest, AccessPathsReadWriteAndNameWhatFails) {
  gSettings.dialog.draft.dialog[1].iUseTree = 7;
  struct Case {
    const char* path;
    long value;       // when error is null
    const char* error;
  } cases[] = {
      {"gSettings.dialog.draft.dialog [ 1 ].iUseTree", 7, nullptr},
      {"gSettings.dialog.draft.dialog[iDialogNum].iUseTree", 0, nullptr},
      {"gSettings.dialog.iRadio", 2, nullptr},
      {"42", 42, nullptr},
      {"gSettings.dialog.draft.dialog [ 3 ].iUseTree", 0, "index 3 of 'gSettings.dialog.draft.dialog' is outside 0..2"},
      {"gSettings.dialog.nothing", 0, "'DIALOGS' has no member 'nothing' (in 'gSettings.dialog')"},
      {"gSetings.dialog", 0, "unknown variable 'gSetings'"},
      {"gSettings.dialog.iMode[0]", 0, "'gSettings.dialog.iMode' is not an array"},
      {"gSettings.dialog.draft", 0, "not a single value"},
  };
  for (const Case& c : cases) {
    ValueDescr v{};
    Utf8CP error = nullptr;
    int status = mdlCExpression_getValue(&v, c.path, &error);
    if (!c.error) {
      ASSERT_EQ(0, status) << c.path << ": " << (error ? error : "");
      EXPECT_EQ(VALUEFORMAT_Long, v.formatType) << c.path;
      EXPECT_EQ(c.value, v.value.sLong) << c.path;
    } else {
      EXPECT_EQ(DIALOGMGR_ERROR, status) << c.path;
      ASSERT_NE(nullptr, error);
      EXPECT_NE(std::string::npos, std::string(error).find(c.error)) << error;
    }
  }
  // Texts are cut to their array, terminator kept; the next member is untouched.
  ValueDescr text{};
  text.formatType = VALUEFORMAT_WideString;
  std::u16string longName(u"a name much longer than sixteen");
  // The descriptor just points at the test's string, which has to live until the calls are done.
  // The same text goes to both arrays: the narrow one keeps 15 characters, the wide one 11.
  text.value.wideString = longName.data();
  gSettings.dialog.draft.dialog[2].iUseTree = 0;
  ASSERT_EQ(0, mdlCExpression_setValue("gSettings.dialog.draft.dialog[2].cNameA", &text, nullptr));
  EXPECT_STREQ("a name much lon", gSettings.dialog.draft.dialog[2].cNameA);
  ASSERT_EQ(0, mdlCExpression_setValue("gSettings.dialog.wTitle", &text, nullptr));
  EXPECT_EQ(std::u16string(u"a name much"), std::u16string(gSettings.dialog.wTitle));
  EXPECT_EQ(0, gSettings.dialog.draft.dialog[2].iUseTree);
}

TEST_F(DialogMgrTest, ItemsByTypeIdOccurrenceIndexAndPoint) {
  MSDialogP db = mdlDialog_open(nullptr, 500);
  ASSERT_NE(nullptr, db);
  DialogItem* name = mdlDialog_itemGetByTypeAndId(db, RTYPE_Text, 11, 0);
  ASSERT_NE(nullptr, name);
  // The last argument is the occurrence among items of the same type and id, counted from 0. There
  // is one such field, so 1 finds nothing; the right id with another type finds nothing either.
  EXPECT_EQ(nullptr, mdlDialog_itemGetByTypeAndId(db, RTYPE_Text, 11, 1));
  EXPECT_EQ(nullptr, mdlDialog_itemGetByTypeAndId(db, RTYPE_ToggleButton, 11, 0));
  EXPECT_EQ(name, mdlDialog_itemGetByIndex(db, name->itemIndex));
  // The value read from the access string on open, through a value descriptor.
  ValueDescr v{};
  ASSERT_EQ(0, mdlDialog_itemGetValue(&v, db, name->itemIndex));
  ASSERT_EQ(VALUEFORMAT_WideString, v.formatType);
  EXPECT_EQ(std::u16string(u"third"), std::u16string(v.value.wideString));
  // The text in the descriptor is a heap copy made for the caller and has to be freed after each
  // read, also before the descriptor is used again.
  mdlValueDescr_freeStringValue(&v);
  // Setting a value does not store it; setState does, and says whether it changed.
  ValueDescr nv{};
  nv.formatType = VALUEFORMAT_WideString;
  std::u16string t(u"fourth");
  nv.value.wideString = t.data();
  ASSERT_EQ(0, mdlDialog_itemSetValue(db, name->itemIndex, &nv));
  EXPECT_STREQ("third", gSettings.dialog.draft.dialog[2].cNameA);
  BoolInt changed = false;
  // Stores the item's value in its variable. The flag compares with what the variable held:
  // "third" became "fourth", so it is true, and the repeated call finds them equal and reports
  // false.
  ASSERT_EQ(0, mdlDialog_itemSetState(&changed, db, name->itemIndex));
  EXPECT_TRUE(changed);
  EXPECT_STREQ("fourth", gSettings.dialog.draft.dialog[2].cNameA);
  ASSERT_EQ(0, mdlDialog_itemSetState(&changed, db, name->itemIndex));
  EXPECT_FALSE(changed);
  // Synch re-reads after the program changed the variable.
  std::strcpy(gSettings.dialog.draft.dialog[2].cNameA, "fifth");
  ASSERT_EQ(0, mdlDialog_itemsSynch(db));
  ASSERT_EQ(0, mdlDialog_itemGetValue(&v, db, name->itemIndex));
  EXPECT_EQ(std::u16string(u"fifth"), std::u16string(v.value.wideString));
  mdlValueDescr_freeStringValue(&v);
  // Item at a point (dialog coordinates): the list box, and nothing outside every item.
  DialogItem* list = mdlDialog_itemGetByTypeAndId(db, RTYPE_ListBox, 18, 0);
  // The point (25, 90) lies in the list box, which starts at (20, 84) and is 160 by 60 units. The
  // second point is in the dialog but on no item, which gives -1.
  EXPECT_EQ(list->itemIndex, mdlDialog_findItemIndex(db, 25, 90));
  EXPECT_EQ(-1, mdlDialog_findItemIndex(db, 399, 299));
  // Tab pages by id and index, and items on them.
  RawItemHdr* tabs = mdlDialog_itemGetByTypeAndId(db, RTYPE_TabPageList, 20, 0)->rawItemP;
  // The page with id 2 is at index 1. The two lookups have to give the same handle, and an id that
  // no page has gives null.
  RawItemHdr* more = mdlDialog_tabPageListGetPageById(tabs, 2);
  ASSERT_NE(nullptr, more);
  EXPECT_EQ(more, mdlDialog_tabPageListGetPageByIndex(tabs, 1));
  EXPECT_EQ(nullptr, mdlDialog_tabPageListGetPageById(tabs, 3));
  EXPECT_NE(nullptr, mdlDialog_tabPageGetItemByTypeAndId(more, RTYPE_ToggleButton, 22, 0));
  EXPECT_EQ(nullptr, mdlDialog_itemGetByTypeAndId(db, RTYPE_ToggleButton, 22, 0));   // not a dialog-level item
  // A page item's label by its raw header.
  RawItemHdr* onPage = mdlDialog_tabPageGetItemByTypeAndId(more, RTYPE_ToggleButton, 22, 0)->rawItemP;
  ASSERT_EQ(0, dialogMgr_rItemSetLabel(onPage, u"Relabelled"));
  EXPECT_EQ(std::u16string(u"Relabelled"), std::u16string(dialogMgr_rItemGetLabel(onPage)));
  EXPECT_EQ(DIALOGMGR_ERROR, dialogMgr_rItemSetLabel(onPage, nullptr));
  EXPECT_EQ(DIALOGMGR_ERROR, dialogMgr_rItemSetLabel(nullptr, u"x"));
  // Balloons: the enabled or the disabled text, shown at a point and recorded.
  RawItemHdr* run = mdlDialog_itemGetByTypeAndId(db, RTYPE_PushButton, 30, 0)->rawItemP;
  EXPECT_EQ(DIALOGMGR_ERROR, mdlDialog_balloonShow(run, 1, 2));   // no text yet
  mdlDialog_rItemBalloonTextSet(run, u"Runs the check", false);
  mdlDialog_rItemDisabledBalloonTextSet(run, u"Log in first");
  // The item has both balloon texts by now. Once it is disabled the second one is shown, and the
  // record adds the point to it.
  mdlDialog_itemSetEnabledState(db, mdlDialog_itemIndexGet(db, RTYPE_PushButton, 30, 0), false, false);
  ASSERT_EQ(0, mdlDialog_balloonShow(run, 5, 6));
  DlgHostEvent e{};
  ASSERT_TRUE(dlgHost_getEvent(dlgHost_eventCount() - 1, &e));
  EXPECT_EQ(DLGHOST_EVENT_BALLOON, e.kind);
  EXPECT_EQ(std::u16string(u"Log in first @5,6"), std::u16string(e.text));
  // A multi-line text's highlight stays within its text and puts the cursor at its start.
  RawItemHdr* lines = mdlDialog_itemGetByTypeAndId(db, RTYPE_MultilineText, 23, 0)->rawItemP;
  int start = -1, end = -1, cursor = -1;
  // The text has 8 + 1 + 8 = 17 characters, so the end 400 is cut to 17. The start 9 is the first
  // character of the second line.
  ASSERT_EQ(0, mdlDialog_mlTextSetSelection(lines, 9, 400));
  ASSERT_EQ(0, mdlDialog_mlTextGetSelection(lines, &start, &end, &cursor));
  EXPECT_EQ(start, 9);
  EXPECT_EQ(end, 17) << "cut at the end of \"line one\\nline two\"";
  EXPECT_EQ(cursor, 9);
  // The end lies before the start, so the range is refused and not turned round.
  EXPECT_EQ(32768, mdlDialog_mlTextSetSelection(lines, 5, 4));
  EXPECT_EQ(32768, mdlDialog_mlTextSetSelection(name->rawItemP, 0, 1)) << "not a multi-line text";
  // A handle of a closed dialog is refused.
  ASSERT_EQ(0, mdlDialog_closeDialog(db));
  EXPECT_EQ(nullptr, mdlDialog_itemGetByTypeAndId(db, RTYPE_Text, 11, 0));
  EXPECT_EQ(DIALOGMGR_ERROR, mdlWindow_titleSet(db, u"x"));
}

TEST_F(DialogMgrTest, ListBoxCellUnderAPointCountsTheHeadingTheTopRowAndTheColumnWidths) {
  MSDialogP db = mdlDialog_open(nullptr, 500);
  RawItemHdr* lb = mdlDialog_itemGetByTypeAndId(db, RTYPE_ListBox, 18, 0)->rawItemP;
  ASSERT_EQ(0, mdlDialog_listBoxSetVisibleRows(lb, 2));
  // Columns 60 and 40 units wide under a heading line of 12 units; rows 12 units high.
  struct Case {
    // A row is the top row plus (y - 12) / 12. At y 24 with top 0 that is row 1; at y 25 with top
    // 2 it is row 3, which doesn't exist. A column ends where the next begins: x 59 is still
    // column 0, 60 is column 1, and 100 is past both.
    int top, x, y, row, column;
  } cases[] = {{0, 5, 13, 0, 0},  {0, 59, 23, 0, 0}, {0, 60, 24, 1, 1}, {0, 99, 30, 1, 1},
               {0, 100, 13, 0, -1}, {0, 5, 11, -1, 0}, {0, 5, 36, -1, 0},  // past the visible rows
               {1, 5, 13, 1, 0},  {1, 70, 25, 2, 1},  {2, 5, 25, -1, 0},   // below the last row
               {0, -1, 13, 0, -1}};
  for (const Case& c : cases) {
    ASSERT_EQ(0, mdlDialog_listBoxSetTopRow(lb, c.top));
    // Set to 7, which no case expects, so a result that was not written would show.
    int row = 7, column = 7;
    const int status = dialogMgr_listBoxGetCellAtPoint(&row, &column, lb, c.x, c.y);
    EXPECT_EQ(row, c.row) << c.top << " " << c.x << "," << c.y;
    EXPECT_EQ(column, c.column) << c.top << " " << c.x << "," << c.y;
    // The call succeeds when both parts were found. Even when it fails, the part that was found is
    // reported: x 100 in the first row gives row 0 and column -1.
    EXPECT_EQ(status, c.row >= 0 && c.column >= 0 ? 0 : DIALOGMGR_ERROR);
  }
  int row = 0, column = 0;
  EXPECT_EQ(DIALOGMGR_ERROR, dialogMgr_listBoxGetCellAtPoint(&row, &column, nullptr, 5, 13));
  EXPECT_EQ(-1, row);
  mdlDialog_closeDialog(db);
}

TEST_F(DialogMgrTest, AHeadingClickSortsByTheColumnsComparisonOnly) {
  MSDialogP db = mdlDialog_open(nullptr, 500);
  RawItemHdr* lb = mdlDialog_itemGetByTypeAndId(db, RTYPE_ListBox, 18, 0)->rawItemP;
  ListModelP model = mdlDialog_listBoxGetListModelP(lb);
  // Joins the first column from top to bottom, which makes the order of the rows comparable as one
  // text.
  auto names = [&] {
    std::u16string all;
    for (int r = 0; r < mdlListModel_getRowCount(model); ++r) {
      WCharCP t = nullptr;
      mdlListCell_getStringValue(mdlListModel_getCellAtIndexes(model, r, 0), &t);
      all += std::u16string(t ? t : u"") + u" ";
    }
    return all;
  };
  // Without a comparison nothing moves.
  EXPECT_EQ(DIALOGMGR_ERROR, dialogMgr_userSortColumn(lb, 0, false));
  EXPECT_EQ(u"Roads Rivers Rails ", names());
  // The column's comparison is told the direction and turns its own result round for descending
  // order. A comparison that ignored the flag would sort the same way for both.
  auto byText = [](ListRowP a, ListRowP b, bool descending, int column) {
    WCharCP x = nullptr, y = nullptr;
    mdlListCell_getStringValue(mdlListRow_getCellAtIndex(a, column), &x);
    mdlListCell_getStringValue(mdlListRow_getCellAtIndex(b, column), &y);
    const int order = std::u16string(x).compare(y);
    return descending ? -order : order;
  };
  ASSERT_EQ(0, dialogMgr_listBoxSetColSortFunc(lb, 0, byText));
  // The list has two columns, so 2 is one past the last index.
  EXPECT_EQ(DIALOGMGR_ERROR, dialogMgr_listBoxSetColSortFunc(lb, 2, byText));
  ASSERT_EQ(0, mdlDialog_listBoxSelectCells(lb, 0, 0, 0, -1, true, false));
  ASSERT_EQ(0, dialogMgr_userSortColumn(lb, 0, false));
  EXPECT_EQ(u"Rails Rivers Roads ", names());
  BoolInt found = true;
  int row = -1, col = -1;
  ASSERT_EQ(0, mdlDialog_listBoxGetNextSelection(&found, &row, &col, lb));
  // Selections are kept by row number, so after sorting, row 0 would mark "Rails" where "Roads"
  // had been chosen. They are dropped for that reason.
  EXPECT_FALSE(found);  // the selection named rows that moved
  ASSERT_EQ(0, dialogMgr_userSortColumn(lb, 0, true));
  EXPECT_EQ(u"Roads Rivers Rails ", names());
  // The comparison belongs to one column. Column 1 was given none, so a click on its heading is
  // refused although column 0 can be sorted.
  EXPECT_EQ(DIALOGMGR_ERROR, dialogMgr_userSortColumn(lb, 1, false));
  mdlDialog_closeDialog(db);
}

TEST_F(DialogMgrTest, ListBoxSelectionsTopRowAndRowsChanged) {
  MSDialogP db = mdlDialog_open(nullptr, 500);
  RawItemHdr* lb = mdlDialog_itemGetByTypeAndId(db, RTYPE_ListBox, 18, 0)->rawItemP;
  ListModelP model = mdlDialog_listBoxGetListModelP(lb);
  ASSERT_NE(nullptr, model);
  EXPECT_EQ(2, mdlDialog_listBoxGetNColumns(lb));
  ASSERT_EQ(0, mdlDialog_listBoxSelectCells(lb, 1, 2, 0, -1, true, false));
  std::vector<std::pair<int, int>> seen;
  BoolInt found = false;
  // The search goes on after the position in row and col, and -1 in both starts it at the
  // beginning. It ends by setting found to false while still returning 0, so the loop has to look
  // at found and not at the status.
  int row = -1, col = -1;
  for (;;) {
    ASSERT_EQ(0, mdlDialog_listBoxGetNextSelection(&found, &row, &col, lb));
    if (!found) break;
    seen.push_back({row, col});
  }
  EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 0}, {1, 1}, {2, 0}, {2, 1}}), seen);
  EXPECT_EQ(DIALOGMGR_ERROR, mdlDialog_listBoxSelectCells(lb, 0, 5, 0, 0, true, false));
  // Rows removed by the program: the host is told, selections past the end go.
  ASSERT_EQ(0, mdlListModel_removeRowAtIndex(model, 2, true));
  // The program changed the model itself, so the item has to be told. The cells of row 2 are then
  // dropped from the selection and the two of row 1 remain.
  ASSERT_EQ(0, mdlDialog_listBoxNRowsChanged(lb));
  int count = 0;
  Point2d* cells = nullptr;
  ASSERT_EQ(0, mdlDialog_listBoxGetSelections(&count, &cells, lb));
  ASSERT_EQ(2, count);
  EXPECT_EQ(1, cells[0].y);
  dlmSystem_mdlFree(cells);
  EXPECT_EQ(1, dialogMgr_listBoxRowsChangedCount(lb));
  // Top row and the rows displayed.
  ASSERT_EQ(0, mdlDialog_listBoxSetVisibleRows(lb, 1));
  // With one visible row and the top row set to 1, the range displayed is from 1 to 1.
  ASSERT_EQ(0, mdlDialog_listBoxSetTopRow(lb, 1));
  int first = 0, last = 0;
  ASSERT_EQ(0, mdlDialog_listBoxGetDisplayRange(&first, &last, lb));
  EXPECT_EQ(1, first);
  EXPECT_EQ(1, last);
  // A cell edited in place: the hooks see the cell while they handle the edit.
  static std::u16string seen16;
  seen16.clear();
  static const DialogHookInfo editHook[] = {{200, reinterpret_cast<void*>(+[](DialogItemMessage* m) {
                                               if (m->messageType != DITEM_MESSAGE_STATECHANGED) return;
                                               ListCellP c = mdlDialog_listBoxGetEditCell(m->dialogItemP->rawItemP);
                                               WCharCP t = nullptr;
                                               if (c && mdlListCell_getDisplayText(c, &t) == 0) seen16 = t;
                                             })}};
  mdlDialog_hookPublish(1, editHook);
  ASSERT_EQ(0, dialogMgr_runScript(db, "edit lBox 18 0 1 \"17\"", nullptr));
  EXPECT_EQ(u"17", seen16);
  // The edit cell exists just while the edit is handled. The hook could read it during the
  // message; afterwards there is none.
  EXPECT_EQ(nullptr, mdlDialog_listBoxGetEditCell(lb));
  DialogHookInfo usual[] = {{200, reinterpret_cast<void*>(&itemHook)}};   // it frees the tree on close
  mdlDialog_hookPublish(1, usual);
  // A single-selection list refuses several rows from a script.
  mdlDialog_listBoxSetInfo(lb, 0, false);
  EXPECT_EQ(DIALOGMGR_ERROR, dialogMgr_runScript(db, "select lBox 18 0,1", nullptr));
  EXPECT_EQ(0, dialogMgr_runScript(db, "select lBox 18 0", nullptr));
  mdlDialog_closeDialog(db);
}

// A cell that names an editor item is edited through that item: the editor is created while the
// cell is the edit cell, takes the text through its access string, and its hook decides what the
// cell shows. A cell naming an item the dialog lacks refuses the edit and keeps its text.
TEST_F(DialogMgrTest, ACellEditedInPlaceByItsEditorItem) {
  MSDialogP db = mdlDialog_open(nullptr, 500);
  RawItemHdr* lb = mdlDialog_itemGetByTypeAndId(db, RTYPE_ListBox, 18, 0)->rawItemP;
  ListModelP model = mdlDialog_listBoxGetListModelP(lb);
  ASSERT_NE(nullptr, model);
  // Cell (1, 0) gets the combo box 17 as its editor, which is bound to wTitle. Cell (2, 0) names
  // an item that the dialog doesn't have.
  ASSERT_EQ(0, mdlListCell_setEditorItemId(mdlListModel_getCellAtIndexes(model, 1, 0), 17));
  ASSERT_EQ(0, mdlListCell_setEditorItemId(mdlListModel_getCellAtIndexes(model, 2, 0), 999));
  static std::vector<std::string> events;
  static RawItemHdr* list;
  events.clear();
  list = lb;
  static const DialogHookInfo editorHook[] = {{200, reinterpret_cast<void*>(+[](DialogItemMessage* m) {
                                                 if (m->dialogItemP->id != 17) return;
                                                 // The hook finds the edited cell through the list
                                                 // box, not through the editor item its message is
                                                 // about. Outside an edit there is none, so the
                                                 // result is checked before it is used.
                                                 ListCellP c = mdlDialog_listBoxGetEditCell(list);
                                                 WCharCP t = nullptr;
                                                 if (c) mdlListCell_getDisplayText(c, &t);
                                                 const std::string shown = t ? rt::toUtf8(t) : "-";
                                                 if (m->messageType == DITEM_MESSAGE_CREATE)
                                                   events.push_back("create " + shown);
                                                 if (m->messageType == DITEM_MESSAGE_STATECHANGED && c) {
                                                   // The typed text went to the editor's variable, and
                                                   // the cell is still unchanged at this point. Copying
                                                   // it here is what makes the cell show "Canals"; a
                                                   // hook could put another text there.
                                                   mdlListCell_setDisplayText(c, gSettings.dialog.wTitle);
                                                   events.push_back("changed " + rt::toUtf8(gSettings.dialog.wTitle));
                                                 }
                                                 if (m->messageType == DITEM_MESSAGE_DESTROY)
                                                   events.push_back("destroy " + shown);
                                               })}};
  mdlDialog_hookPublish(1, editorHook);
  ASSERT_EQ(0, dialogMgr_runScript(db, "edit lBox 18 1 0 \"Canals\"", nullptr));
  // The create message still sees the old text, the destroy message the new one, so the editor
  // exists from before the change until after it.
  EXPECT_EQ((std::vector<std::string>{"create Rivers", "changed Canals", "destroy Canals"}), events);
  WCharCP shown = nullptr;
  mdlListCell_getDisplayText(mdlListModel_getCellAtIndexes(model, 1, 0), &shown);
  EXPECT_EQ(std::u16string(u"Canals"), std::u16string(shown));
  EXPECT_EQ(nullptr, mdlDialog_listBoxGetEditCell(lb));
  // An editor the dialog lacks refuses the edit.
  events.clear();
  EXPECT_EQ(DIALOGMGR_ERROR, dialogMgr_runScript(db, "edit lBox 18 2 0 \"Lakes\"", nullptr));
  mdlListCell_getDisplayText(mdlListModel_getCellAtIndexes(model, 2, 0), &shown);
  EXPECT_EQ(std::u16string(u"Rails"), std::u16string(shown));
  // The missing editor is noticed before anything is sent, so the hook saw no message and the cell
  // keeps "Rails".
  EXPECT_TRUE(events.empty());
  // An option button as the editor takes the option of the typed label; another text is refused
  // and leaves the value.
  ASSERT_EQ(0, mdlListCell_setEditorItemId(mdlListModel_getCellAtIndexes(model, 0, 0), 16));
  gSettings.dialog.iMode = 0;
  EXPECT_EQ(0, dialogMgr_runScript(db, "edit lBox 18 0 0 \"On\"", nullptr));
  EXPECT_EQ(5, gSettings.dialog.iMode);
  EXPECT_EQ(DIALOGMGR_ERROR, dialogMgr_runScript(db, "edit lBox 18 0 0 \"Sideways\"", nullptr));
  EXPECT_EQ(5, gSettings.dialog.iMode);
  // The usual hook has to be back before the closing, because the tree's model is freed in its
  // destroy message.
  DialogHookInfo usual[] = {{200, reinterpret_cast<void*>(&itemHook)}};
  mdlDialog_hookPublish(1, usual);
  mdlDialog_closeDialog(db);
}

TEST_F(DialogMgrTest, MenusFoundBySearchValueEnabledMarkedAndInserted) {
  MSDialogP db = mdlDialog_open(nullptr, 500);
  DialogItem* bar = mdlDialog_itemGetByTypeAndId(db, RTYPE_MenuBar, 1, 0);
  PulldownMenuP menu = nullptr;
  int entry = -1;
  ASSERT_EQ(0, mdlDialog_menuBarFindItem(&menu, &entry, bar, RTYPE_PulldownMenu, 10, 2));
  EXPECT_EQ(2, entry);   // after the separator
  EXPECT_EQ(DIALOGMGR_ERROR, mdlDialog_menuBarFindItem(&menu, &entry, bar, RTYPE_PulldownMenu, 10, 9));
  ASSERT_EQ(0, mdlDialog_textPDMItemSetMark(menu, entry, 2));
  ASSERT_EQ(0, mdlDialog_textPDMItemSetEnabled(menu, entry, false));
  // Inserting at 0 moves the later entries down by one, so the position in entry is out of date
  // afterwards. The marked and disabled entry is found at 3 instead of 2.
  ASSERT_EQ(0, mdlDialog_textPDMItemInsert(menu, 0, u"Sa~ve", 7, 0));
  DialogMgrMenuEntry e{};
  ASSERT_TRUE(dialogMgr_pdmEntry(menu, 0, &e));
  EXPECT_EQ(std::u16string(u"Save"), std::u16string(e.label));
  EXPECT_EQ(u'v', e.mnemonic);
  ASSERT_TRUE(dialogMgr_pdmEntry(menu, 3, &e));
  EXPECT_TRUE(e.marked);
  EXPECT_FALSE(e.enabled);
  EXPECT_EQ(DIALOGMGR_ERROR, dialogMgr_pdmChoose(menu, 3));   // a disabled entry cannot be chosen
  // The command window's menu bar exists without any dialog.
  EXPECT_NE(nullptr, mdlDialog_menuBarGetCmdWinP());
  // A removed menu is gone with its handles.
  ASSERT_EQ(0, dialogMgr_menuBarRemoveMenu(bar, RTYPE_PulldownMenu, 10));
  EXPECT_EQ(nullptr, mdlDialog_menuBarFindMenu(bar, RTYPE_PulldownMenu, 10));
  // The menu's handle is looked up in the bars again when it is used, so a handle of a removed
  // menu is refused.
  EXPECT_EQ(DIALOGMGR_ERROR, mdlDialog_textPDMItemSetEnabled(menu, 0, true));
  EXPECT_EQ(DIALOGMGR_ERROR, dialogMgr_menuBarRemoveMenu(bar, RTYPE_PulldownMenu, 10));
  mdlDialog_closeDialog(db);
}

TEST(DialogScreens, OneScreenOfAFixedSize) {
  int width = -1, height = -1;
  // Either result pointer can be null when just one of the sizes is wanted.
  EXPECT_EQ(0, mdlWindow_screenSizeGet(&width, nullptr, 0));
  EXPECT_EQ(DIALOGMGR_SCREEN_WIDTH, width);
  EXPECT_EQ(0, mdlWindow_screenSizeGet(nullptr, &height, 0));
  EXPECT_EQ(DIALOGMGR_SCREEN_HEIGHT, height);
  width = -1;
  EXPECT_EQ(DIALOGMGR_ERROR, mdlWindow_screenSizeGet(&width, &height, 1));
  // A screen that doesn't exist is refused without writing to the results.
  EXPECT_EQ(-1, width);
}

TEST(DialogFontMetric, StringWidthsAndCoordinatesAreFixed) {
  struct Case {
    const char16_t* text;
    int width;
  } cases[] = {{u"", 0}, {u"il", 6}, {u"mW", 20}, {u"OK", 16}, {u"ab", 12}, {u"Cancel", 8 + 6 * 4 + 3}};
  for (const Case& c : cases) EXPECT_EQ(c.width, mdlDialog_stringWidth(nullptr, 0, c.text)) << rt::toUtf8(c.text);
  EXPECT_EQ(15, mdlDialog_fontGetCurHeight(nullptr));
  struct Coord {
    int dialog, pixels;
  } coords[] = {{0, 0}, {12, 15}, {240, 300}, {1, 1}, {2, 3}, {-2, -3}};
  for (const Coord& c : coords) EXPECT_EQ(c.pixels, mdlDialog_toPixels(nullptr, c.dialog)) << c.dialog;
  // These values are multiples of 4 and thus whole pixels, so converting there and back loses
  // nothing. Values that need rounding are not part of this check.
  for (int d : {0, 12, 240, 360, -48}) EXPECT_EQ(d, mdlDialog_toDCoord(nullptr, mdlDialog_toPixels(nullptr, d)));
}

TEST_F(DialogMgrTest, DrawingRecordElementPreviewAndPicture) {
  MSDialogP db = mdlDialog_open(nullptr, 500);
  ASSERT_NE(nullptr, db);
  DialogItem* generic = mdlDialog_itemGetByTypeAndId(db, RTYPE_Generic, 27, 0);
  ASSERT_EQ(0, mdlDialog_itemDraw(db, generic->itemIndex));
  ASSERT_EQ(0, mdlDialog_itemDraw(db, generic->itemIndex));   // drawn again: replaces its calls
  // The hook makes one fill per draw message. After two draws there is still one call, since
  // drawing an item again first removes what it drew before.
  ASSERT_EQ(1, dialogMgr_drawOpCount(db));
  DialogMgrDrawOp op{};
  ASSERT_TRUE(dialogMgr_getDrawOp(db, 0, &op));
  EXPECT_EQ(DIALOGMGR_DRAW_RECTFILL, op.kind);
  EXPECT_EQ(27, op.itemId);
  BSIRect item{};
  dialogMgr_itemRectPixels(&item, generic);
  EXPECT_EQ(item.originX + 2, op.bounds.originX);
  BSIRect drawn{};
  ASSERT_EQ(0, dialogMgr_drawnBounds(db, 27, &drawn));
  EXPECT_EQ(op.bounds.originX, drawn.originX);
  EXPECT_EQ(op.bounds.cornerY, drawn.cornerY);

  // A line from (0,0) to (100,50) previewed into a 101 x 101 rectangle at (10,10): fitted by
  // width, centred vertically, y up.
  MSElement line{};
  DPoint3d pts[2] = {{0, 0, 0}, {100, 50, 0}};
  ASSERT_EQ(0, mdlLine_create(&line, nullptr, pts));
  MSElementDescrP descr = nullptr;
  ASSERT_EQ(0, mdlElmdscr_new(&descr, nullptr, &line));
  BSIRect rect{10, 10, 110, 110};
  DPoint3d origin{0, 0, 0}, delta{100, 50, 1};
  ASSERT_EQ(0, mdlElmdscr_extendedDisplayToWindow(db, &rect, nullptr, descr, nullptr, &origin, &delta, false, -1, 0,
                                                  true, 0));
  // The descriptor is freed before the drawing calls are read, so the recorded points have to be
  // the record's own.
  mdlElmdscr_freeAll(&descr);
  ASSERT_EQ(3, dialogMgr_drawOpCount(db));
  ASSERT_TRUE(dialogMgr_getDrawOp(db, 1, &op));
  EXPECT_EQ(DIALOGMGR_DRAW_ELEMENT, op.kind);
  EXPECT_EQ(2, op.pointCount);
  EXPECT_EQ(10, op.bounds.originX);
  EXPECT_EQ(110, op.bounds.cornerX);
  EXPECT_EQ(35, op.bounds.originY);
  EXPECT_EQ(85, op.bounds.cornerY);
  EXPECT_EQ(DIALOGMGR_ERROR, mdlElmdscr_extendedDisplayToWindow(db, &rect, nullptr, nullptr, nullptr, &origin, &delta,
                                                                false, -1, 0, false, 0));

  // The picture of the open dialog: a PNG file, nothing left beside it.
  rt::testing::TempDir temp;
  std::string dir = temp.path();
  std::u16string path = rt::fromUtf8(dir + "/everything.png");
  ASSERT_EQ(0, dialogMgr_writePngOfOpenDialog(500, path.c_str()));
  std::vector<uint8_t> bytes = dgnTest::readFileBytes(dir + "/everything.png");
  auto files = std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator());
  EXPECT_EQ(1, files);   // no temporary left beside the picture
  ASSERT_GT(bytes.size(), 1000u);
  // A PNG file starts with the byte 0x89 and the letters PNG. The hex escape ends before the P
  // because P is no hex digit.
  EXPECT_EQ(0, std::memcmp(bytes.data(), "\x89PNG", 4));
  EXPECT_EQ(DIALOGMGR_ERROR, dialogMgr_writePngOfOpenDialog(501, path.c_str()));
  // Writing doesn't create missing folders, so a path into one that doesn't exist fails.
  std::u16string bad = rt::fromUtf8(dir + "/no/such/folder/x.png");
  EXPECT_EQ(DIALOGMGR_ERROR, dialogMgr_writePng(db, bad.c_str()));
  mdlDialog_closeDialog(db);
}

// The ink of list rows in pictures follows the cells' menu colours, the selection and the
// disabled state.
TEST(DialogMgrRender, ListCellInkFollowsMenuColours) {
  ListModelP model = mdlListModel_create(1);
  ListRowP row = mdlListRow_create(model);
  mdlListModel_addRow(model, row);
  ListCellP cell = mdlListRow_getCellAtIndex(row, 0);
  struct Case {
    int text, selectedText;
    bool selected, disabled;
    UInt32 ink;
  };
  // The order of precedence: a disabled cell is grey whatever its colours, a selected one takes
  // its selected-text colour if that can be read on the selection, and an unselected one takes its
  // text colour. The default colour gives black, and white when selected.
  const Case cases[] = {
      {LISTCELL_COLOR_Default, LISTCELL_COLOR_Default, false, false, 0x000000},
      {LISTCELL_COLOR_Default, LISTCELL_COLOR_Default, true, false, 0xFFFFFF},
      {4, 5, false, false, dialogMgr_menuColorRgb(4)},
      // A selected-text colour is kept where it is legible on the selection, else white: the
      // dimmed grey (5) and red (10) are not, yellow (11) and white (7) are.
      {4, 5, true, false, 0xFFFFFF},
      {4, 10, true, false, 0xFFFFFF},
      {4, 11, true, false, dialogMgr_menuColorRgb(11)},
      {4, 7, true, false, dialogMgr_menuColorRgb(7)},
      {4, 5, false, true, 0x808080},   // disabled text is the dimmed grey
  };
  // All cases use the same cell, so the two colours and the status are set again each time; a
  // status left from the case before would turn the ink grey.
  for (Case const& c : cases) {
    mdlListCell_setTextColor(cell, c.text);
    mdlListCell_setSelectedTextColor(cell, c.selectedText);
    mdlListCell_setStatus(cell, c.disabled ? UInt32(LISTSTATUS_Disabled) : 0u);
    EXPECT_EQ(dialogMgr_listCellInk(cell, c.selected), c.ink) << c.text << " " << c.selected << " " << c.disabled;
  }
  EXPECT_NE(dialogMgr_menuColorRgb(4), dialogMgr_menuColorRgb(0)) << "flagged text stands out";
  // The ratio is (lighter + 0.05) / (darker + 0.05), which gives 1.05 / 0.05 = 21 for white on
  // black and 1 for two equal colours, the two ends of its range.
  EXPECT_NEAR(dialogMgr_contrastRatio(0x000000, 0xFFFFFF), 21.0, 1e-9);
  EXPECT_NEAR(dialogMgr_contrastRatio(0x3060C0, 0x3060C0), 1.0, 1e-9);
  EXPECT_EQ(dialogMgr_menuColorRgb(LISTCELL_MENU_COLORS), 0u);
  mdlListModel_destroy(model, true);
}

}  // namespace

namespace {

// What an item's hook sees of the user's right button, keystrokes and focus, and the balloon
// that dialog text shows at the pointer.
std::vector<std::string> gSeen;

// Writes down what an item is told in short words, such as "2 key b ab", and answers a hover with
// a balloon. It logs no other messages, so the expected lists don't contain the opening and
// closing of the dialog.
void recordingHook(DialogItemMessage* m) {
  const std::string item = std::to_string(m->dialogItemP->id);
  switch (m->messageType) {
    case DITEM_MESSAGE_BUTTON:
      gSeen.push_back(item + (m->u.button.buttonNumber == DITEM_BUTTON_Right ? " right " : " left ") +
                      (m->u.button.buttonTrans == BUTTONTRANS_DOWN ? "down" : "up"));
      break;
    case DITEM_MESSAGE_KEYSTROKE:
      // Gives the key and then the item's text as it stands after it: typing "ab" is told as "a"
      // with the text "a" and "b" with the text "ab". The text can be null, which is written as
      // (none).
      gSeen.push_back(item + " key " + rt::toUtf8(std::u16string(1, char16_t(m->u.keystroke.key))) + " " +
                      rt::toUtf8(m->u.keystroke.text ? m->u.keystroke.text : u"(none)"));
      break;
    case DITEM_MESSAGE_FOCUSIN: gSeen.push_back(item + " focus in"); break;
    case DITEM_MESSAGE_FOCUSOUT: gSeen.push_back(item + " focus out"); break;
    case DITEM_MESSAGE_HOVER:
      // To the right of x 5 the balloon says "far", elsewhere its text is empty. Showing the empty
      // one is how the test gets the earlier balloon to go.
      mdlDialog_rItemBalloonTextSet(m->dialogItemP->rawItemP, m->u.hover.x > 5 ? u"far" : u"", false);
      mdlDialog_balloonShow(m->dialogItemP->rawItemP, m->u.hover.x, m->u.hover.y);
      break;
    default: break;
  }
}

TEST(DialogUserInput, RightButtonKeystrokesFocusAndTheBalloonShowing) {
  dialogMgr_reset();
  gSeen.clear();
  static const DialogHookInfo hooks[] = {{310, reinterpret_cast<void*>(&recordingHook)}};
  ASSERT_EQ(0, mdlDialog_hookPublish(1, hooks));
  Utf8CP error = nullptr;
  ASSERT_EQ(0, dialogMgr_registerDefinition(503, R"({"title": "Input", "extent": [0, 0, 80, 60], "items": [
    {"type": "iPop", "id": 1, "extent": [0, 0, 16, 16], "hook": 310, "command": 4096},
    {"type": "dTxt", "id": 2, "extent": [20, 0, 50, 12], "hook": 310},
    {"type": "lBox", "id": 3, "extent": [0, 20, 60, 30], "hook": 310, "rows": ["a"]},
    {"type": "pBtn", "id": 4, "label": "Off", "extent": [0, 52, 30, 12], "hook": 310, "enabled": false}]})", &error))
      << error;
  static std::vector<UInt64> queued;
  queued.clear();
  dialogMgr_setCommandSink([](UInt64 command, int, void*) { queued.push_back(command); }, nullptr);
  MSDialogP db = mdlDialog_open(nullptr, 503);
  ASSERT_NE(nullptr, db);
  ASSERT_EQ(0, dialogMgr_runScript(db, "press iPop 1 right\ntype dTxt 2 \"ab\"\nfocus lBox 3\n", &error))
      << (error ? error : "");
  // Typing moves the focus to the field first, so "2 focus in" comes ahead of its keys although
  // the script has no step for it. Moving on to the list box tells the field before the list.
  EXPECT_EQ(gSeen, (std::vector<std::string>{"1 right down", "1 right up", "2 focus in", "2 key a a", "2 key b ab",
                                             "2 focus out", "3 focus in"}));
  EXPECT_TRUE(queued.empty()) << "the right button queues no command";
  gSeen.clear();
  ASSERT_EQ(0, dialogMgr_runScript(db, "press iPop 1\n", &error));
  // An ordinary press is told as the button going up alone, and it queues the command. The right
  // button is told as down and up and queues nothing.
  EXPECT_EQ(gSeen, std::vector<std::string>{"1 left up"});
  EXPECT_EQ(queued.size(), 1u);
  EXPECT_NE(0, dialogMgr_runScript(db, "press pBtn 4 right\n", &error)) << "a disabled item";
  EXPECT_NE(0, dialogMgr_runScript(db, "focus pBtn 4\n", &error)) << "a disabled item takes no focus";
  // The one word that can follow the item is "right"; "left" is refused when the script is read,
  // before any step runs.
  EXPECT_NE(0, dialogMgr_loadScript("press iPop 1 left\n", &error));

  // The balloon showing over an item is part of the dialog's text until another text replaces it.
  ASSERT_EQ(0, dialogMgr_runScript(db, "hover lBox 3 9 4\n", &error));
  EXPECT_NE(dialogMgr_textOfOpenDialog(503).find("lBox 3 (1 row)\n      a\n    balloon \"far\"\n"), std::string::npos)
      << dialogMgr_textOfOpenDialog(503);
  // At x 1 the hook sets an empty text and shows it, which replaces "far", so the dialog's text
  // has no balloon line any more.
  ASSERT_EQ(0, dialogMgr_runScript(db, "hover lBox 3 1 4\n", &error));
  EXPECT_EQ(dialogMgr_textOfOpenDialog(503).find("balloon"), std::string::npos);
  mdlDialog_closeDialog(db);
  dialogMgr_setCommandSink(nullptr, nullptr);
  dialogMgr_reset();
}

}  // namespace
