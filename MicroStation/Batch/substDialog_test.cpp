// The substitution dialog (63) over the plug-in's list: rows inserted with the edit fields'
// flags and edited through them, the items enabled by the selection, rows deleted (asked only for
// several), files opened, saved, added and edited, and key-ins without the dialog doing nothing.
#include "MicroStation/Batch/substDialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "MicroStation/Batch/batchTexts.h"
#include "MicroStation/Batch/substList.h"
#include "MicroStation/Common/mainCommandNumber.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Tools/toolsDialogItems.h"
#include "MicroStation/Tools/toolsTestDialogs.h"
#include "errorMsg/errorMsg.h"
#include "host/dialog/FileDialog.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/dialogmgr/DialogScript.h"
#include "host/input/InputQueue.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvString/qvStringDynamic.h"
#include "qvString/qvStringMatch.h"

namespace {

struct SubstDialog : ::testing::Test {
  toolsTest::PluginDialogs dialogs;
  rt::testing::TempDir dir;
  MSDialogP db = nullptr;

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(dialogs.start(QV_PLUGIN_RESOURCES));
    // The closing check asks in a box, as in a session with graphics.
    ERRORMSG_MODE mode{};
    mode.graphicsActive = 1;
    errorMsg_setMode(&mode);
    substList_destroy();
    inputHost_reset();
    cmd_quorvex_batch_definesubstitutions(u"");
    db = mdlDialog_find(SUBSTDIALOG_Id, nullptr);
    ASSERT_NE(db, nullptr);
  }
  void TearDown() override {
    if (mdlDialog_find(SUBSTDIALOG_Id, nullptr)) mdlDialog_closeDialog(db);
    errorMsg_setMode(nullptr);
    substList_destroy();
    inputHost_reset();
    dialogs.stop();
  }
  static auto& fields() { return gSettings.dialog.batchProcess.commands.substitutions; }
  RawItemHdr* list() { return mdlDialog_itemGetByTypeAndId(db, RTYPE_ListBox, SUBSTDIALOG_ListBox, 0)->rawItemP; }
  ListModelP model() { return mdlDialog_listBoxGetListModelP(list()); }
  void select(int from, int to) {
    mdlDialog_listBoxSelectCells(list(), 0, -1, 0, -1, false, false);
    mdlDialog_listBoxSelectCells(list(), from, to, 0, -1, true, false);
    substDialog_update();
  }
  // The rows as "enabled|search|replace|type|case".
  std::vector<std::string> rows() {
    std::vector<std::string> out;
    for (int r = 0; r < mdlListModel_getRowCount(model()); ++r) {
      std::string line;
      for (int c = 0; c < SUBSTLIST_COLUMNS; ++c) {
        WCharCP text = nullptr;
        mdlListCell_getDisplayText(mdlListModel_getCellAtIndexes(model(), r, c), &text);
        line += (c ? "|" : "") + rt::toUtf8(text ? text : u"");
      }
      out.push_back(line);
    }
    return out;
  }
  bool enabled(UInt32 type, int id) {
    DialogItem* it = mdlDialog_itemGetByTypeAndId(db, type, id, 0);
    return it && mdlDialog_itemIsEnabled(db, it->itemIndex);
  }
  // Inserts a row and types its fields as the edit fields would.
  void add(const char* search, const char* replace, int wildcards, bool caseSensitive) {
    cmd_quorvex_batch_substitutions_editinsert(u"");
    auto& f = fields();
    f.iEnabled = 1;
    std::strcpy(f.cSearchTextA, search);
    std::strcpy(f.cReplaceTextA, replace);
    f.iWildcards = wildcards;
    f.iTextCaseSensitive = caseSensitive;
    substDialog_update();
  }
  // A message to the list box's hook as the host sends it (x: pixels into the row).
  void send(int type, int x = 0) {
    DialogItemMessage m{};
    m.db = db;
    m.dialogItemP = mdlDialog_itemGetByTypeAndId(db, RTYPE_ListBox, SUBSTDIALOG_ListBox, 0);
    m.messageType = type;
    m.u.button.buttonTrans = BUTTONTRANS_UP;
    m.u.button.clickCount = 1;
    m.u.button.x = x;
    substDialogHooks_listBox(&m);
  }
  // The user chooses one row: the selection, then the value change.
  void choose(int row) {
    mdlDialog_listBoxSelectCells(list(), 0, -1, 0, -1, false, false);
    mdlDialog_listBoxSelectCells(list(), row, row, 0, -1, true, false);
    send(DITEM_MESSAGE_STATECHANGED);
  }
  void run(const std::string& script) {
    Utf8CP error = nullptr;
    EXPECT_EQ(dialogMgr_runScript(db, script.c_str(), &error), 0) << (error ? error : "") << "\n" << script;
  }
  static std::string read(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(SubstDialog, RowsAreInsertedWithTheFieldsFlagsEditedThroughThemAndSummarised) {
  fields().iEnabled = 0;
  fields().iWildcards = 2;
  fields().iTextCaseSensitive = 1;
  cmd_quorvex_batch_substitutions_editinsert(u"");
  EXPECT_EQ(rows(), (std::vector<std::string>{"0|||2|1"}));
  EXPECT_STREQ(fields().cSummaryA, "One substitution defined");
  EXPECT_TRUE(fields().biFileChanged);
  // The enabled toggle needs the one selected row; the other fields an enabled row.
  EXPECT_TRUE(enabled(RTYPE_ToggleButton, SUBSTDIALOG_Enabled));
  EXPECT_FALSE(enabled(RTYPE_Text, SUBSTDIALOG_Search));
  fields().iEnabled = 1;
  std::strcpy(fields().cSearchTextA, "Rd");
  std::strcpy(fields().cReplaceTextA, "Road");
  substDialog_update();
  EXPECT_EQ(rows(), (std::vector<std::string>{"1|Rd|Road|2|1"}));
  EXPECT_TRUE(enabled(RTYPE_Text, SUBSTDIALOG_Search));
  EXPECT_TRUE(enabled(RTYPE_OptionButton, SUBSTDIALOG_Wildcards));

  // A new row goes in at the selected row's place and is the one selected.
  add("St", "Street", 0, false);
  EXPECT_EQ(rows(), (std::vector<std::string>{"1|St|Street|0|0", "1|Rd|Road|2|1"}));
  EXPECT_STREQ(fields().cSummaryA, "2 substitutions defined");
  // Nothing selected: nothing is written and only insert stays enabled.
  mdlDialog_listBoxSelectCells(list(), 0, -1, 0, -1, false, false);
  std::strcpy(fields().cSearchTextA, "lost");
  substDialog_update();
  EXPECT_EQ(rows()[0], "1|St|Street|0|0");
  EXPECT_TRUE(enabled(RTYPE_PushButton, SUBSTDIALOG_Insert));
  EXPECT_FALSE(enabled(RTYPE_PushButton, SUBSTDIALOG_Delete));
  EXPECT_FALSE(enabled(RTYPE_ToggleButton, SUBSTDIALOG_Enabled));
}

TEST_F(SubstDialog, SeveralRowsAreDeletedOnlyWhenConfirmedOneWithoutAQuestion) {
  add("a", "1", 0, false);
  add("b", "2", 0, false);
  add("c", "3", 0, false);
  ASSERT_EQ(rows().size(), 3u);
  // The user selects two rows in the list (which takes several) and presses Delete, whose
  // command runs as the host runs it.
  dialogMgr_setCommandSink([](UInt64 command, int, void*) {
    if (command == mainCommandNumber(0x031f0802)) cmd_quorvex_batch_substitutions_editdelete(u"");
  }, nullptr);
  dlgHost_pushAnswer(ACTIONBUTTON_CANCEL);
  run("select lBox 36926 0,1\npress pBtn 34115");
  dialogMgr_setCommandSink(nullptr, nullptr);
  EXPECT_EQ(rows().size(), 3u);
  DlgHostMessageBox box{};
  ASSERT_TRUE(dlgHost_getShownBox(dlgHost_shownCount() - 1, &box));
  EXPECT_EQ(rt::toUtf8(box.text), "Are you sure you wish to delete the 2 selected rows?");
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  cmd_quorvex_batch_substitutions_editdelete(u"");
  EXPECT_EQ(rows(), (std::vector<std::string>{"1|a|1|0|0"}));
  EXPECT_STREQ(fields().cSummaryA, "One substitution defined");
  const int asked = dlgHost_shownCount();
  select(0, 0);
  cmd_quorvex_batch_substitutions_editdelete(u"");
  EXPECT_TRUE(rows().empty());
  EXPECT_EQ(dlgHost_shownCount(), asked);
  EXPECT_STREQ(fields().cSummaryA, "0 substitutions defined");
}

TEST_F(SubstDialog, FilesAreSavedOpenedAddedAndEdited) {
  add("Rd, East", "Road", 1, true);
  add("#1", "No. 1", 0, false);
  const std::string txt = dir.file("list.TXT"), csv = dir.file("list.csv");
  for (std::string const& path : {txt, csv}) {
    dlgHost_pushFileAnswer(rt::fromUtf8(path).c_str());
    cmd_quorvex_batch_substitutions_filesaveas(u"");
  }
  const std::string written = read(txt);
  EXPECT_EQ(written.rfind("#####", 0), 0u) << written;
  EXPECT_NE(written.find("1, \"#1\", No. 1, 0, 0"), std::string::npos) << written;
  EXPECT_EQ(read(csv), "1,\"#1\",No. 1,0,0\r\n1,\"Rd, East\",Road,1,1\r\n");
  EXPECT_TRUE(fields().biFileChanged) << "saving keeps the changed mark";

  // Opening over a changed list asks first; a refusal keeps the list.
  dlgHost_pushAnswer(ACTIONBUTTON_CANCEL);
  cmd_quorvex_batch_substitutions_fileopen(u"");
  EXPECT_EQ(rows().size(), 2u);
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  dlgHost_pushFileAnswer(rt::fromUtf8(csv).c_str());
  cmd_quorvex_batch_substitutions_fileopen(u"");
  EXPECT_EQ(rows(), (std::vector<std::string>{"1|#1|No. 1|0|0", "1|Rd, East|Road|1|1"}));
  EXPECT_FALSE(fields().biFileChanged);
  // Adding a file's rows marks the list changed; a cancelled picker adds nothing.
  dlgHost_pushFileAnswer(rt::fromUtf8(txt).c_str());
  cmd_quorvex_batch_substitutions_fileinsert(u"");
  EXPECT_EQ(rows().size(), 4u);
  EXPECT_TRUE(fields().biFileChanged);
  dlgHost_pushFileAnswer(nullptr);
  cmd_quorvex_batch_substitutions_fileinsert(u"");
  EXPECT_EQ(rows().size(), 4u);

  // Editing a file runs the host's program runner with the quoted path.
  dlgHost_pushFileAnswer(rt::fromUtf8(txt).c_str());
  cmd_quorvex_batch_substitutions_fileedit(u"");
  InputQueueEntry e{};
  bool queued = false;
  for (int i = 0; inputHost_peek(i, &e); ++i)
    queued = queued || (e.commandNumber == mainCommandNumber(0x03060000) && e.argument &&
                        rt::toUtf8(e.argument) == "\"" + txt + "\"");
  EXPECT_TRUE(queued);
}

// What a user does in the dialog reaches the selected row through the hooks: choosing a row loads
// it into the fields, typing and choosing write the fields back, a click on the enabled or case
// column toggles that row's own flag, and the wildcard type shows its hints; OK runs the closing
// check and a refusal keeps the dialog open.
TEST_F(SubstDialog, TheHooksLoadAndWriteTheSelectedRowAndOkRunsTheClosingCheck) {
  add("Rd", "Road", 1, false);
  add("St", "Street", 0, true);
  choose(1);
  EXPECT_STREQ(fields().cSearchTextA, "Rd");
  EXPECT_EQ(fields().iWildcards, 1);
  EXPECT_FALSE(fields().iTextCaseSensitive);
  run("type dTxt 36392 \"Road East\"\nset oBtn 37195 4");
  EXPECT_EQ(rows(), (std::vector<std::string>{"1|St|Street|0|1", "1|Rd|Road East|4|0"}));
  WCharP hints = nullptr;
  qvStringMatch_buildWildcardHints(&hints, static_cast<QVSTRING_WILDCARD_Level>(4));
  EXPECT_EQ(toolsDialogItems::text(db, RTYPE_MultilineText, SUBSTDIALOG_Hints), std::u16string(hints ? hints : u""));
  qvStringDynamic_free(&hints);

  // A click on the case column of row 0 while row 1's fields are loaded toggles row 0's flag only.
  mdlDialog_listBoxSelectCells(list(), 0, -1, 0, -1, false, false);
  mdlDialog_listBoxSelectCells(list(), 0, 0, 0, -1, true, false);
  int x = 1;
  for (int c = 0; c < SUBSTLIST_COL_Case; ++c) x += mdlDialog_listBoxGetColWidth(list(), c);
  send(DITEM_MESSAGE_BUTTON, x);
  EXPECT_EQ(rows(), (std::vector<std::string>{"1|St|Street|0|0", "1|Rd|Road East|4|0"}));
  send(DITEM_MESSAGE_BUTTON, 1);
  EXPECT_EQ(rows()[0], "0|St|Street|0|0");

  // An enabled row without a search text: OK asks, and Cancel keeps the dialog open.
  choose(1);
  fields().cSearchTextA[0] = 0;
  substDialog_update();
  dlgHost_pushAnswer(ACTIONBUTTON_CANCEL);
  EXPECT_NE(dialogMgr_runScript(db, "ok", nullptr), 0) << "the dialog refuses the action";
  EXPECT_NE(mdlDialog_find(SUBSTDIALOG_Id, nullptr), nullptr);
  DlgHostMessageBox box{};
  ASSERT_TRUE(dlgHost_getShownBox(dlgHost_shownCount() - 1, &box));
  EXPECT_EQ(rt::toUtf8(box.text), "WARNING: No text defined in column 1 of row 1.\n\nDo you wish to continue?");
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  run("ok");
  EXPECT_EQ(mdlDialog_find(SUBSTDIALOG_Id, nullptr), nullptr) << "going on closes it";
}

// A resize keeps the least size, is stored for the next opening and lays the list out; the host's
// own resize code 4 is left alone.
TEST_F(SubstDialog, AResizeKeepsTheLeastSizeAndIsStored) {
  auto& stored = gSettings.dialog.report.substitutions;
  struct Case {
    int corners, width, height, wantWidth, wantHeight;
  } const cases[] = {
      {0, 10, 10, mdlDialog_toPixels(db, 300), mdlDialog_toPixels(db, 396)},
      {0, 2000, 1000, 2000, 1000},
      {4, 10, 10, 2000, 1000},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.width);
    DialogMessage m{};
    m.db = db;
    m.messageType = DIALOG_MESSAGE_RESIZE;
    m.u.resize.whichCorners = c.corners;
    m.u.resize.newWidth = c.width;
    m.u.resize.newHeight = c.height;
    substDialogHooks_dialog(&m);
    EXPECT_EQ(stored.iLastDialogWidth, c.wantWidth);
    EXPECT_EQ(stored.iLastDialogHeight, c.wantHeight);
  }
  EXPECT_EQ(mdlDialog_listBoxGetVisibleRows(list()), static_cast<int>((1000 - 300) / 13.8));
  EXPECT_EQ(mdlDialog_listBoxGetColWidth(list(), SUBSTLIST_COL_Search), (2000 - 12 - 90) / 2);
}

// Getting the focus makes the dialog the current one; destroying it forgets it.
TEST_F(SubstDialog, TheFocusMakesItCurrentUntilItIsDestroyed) {
  DialogMessage m{};
  m.db = db;
  m.messageType = DIALOG_MESSAGE_ACTIVATE;
  substDialogHooks_dialog(&m);
  EXPECT_TRUE(m.msgUnderstood);
  EXPECT_EQ(substDialog_current(), db);
  mdlDialog_closeDialog(db);
  db = nullptr;
  EXPECT_EQ(substDialog_current(), nullptr);
}

TEST_F(SubstDialog, KeyinsWithoutTheDialogDoNothing) {
  add("a", "1", 0, false);
  mdlDialog_closeDialog(db);
  db = nullptr;
  EXPECT_NE(substDialog_getItems(nullptr, nullptr), 0);
  EXPECT_NE(substDialog_update(), 0);
  const int shown = dlgHost_shownCount();
  cmd_quorvex_batch_substitutions_editinsert(u"");
  cmd_quorvex_batch_substitutions_editdelete(u"");
  cmd_quorvex_batch_substitutions_fileopen(u"");
  EXPECT_EQ(mdlListModel_getRowCount(substList_get()), 1) << "the list outlives the dialog";
  EXPECT_EQ(dlgHost_shownCount(), shown);
  // Opened again, the dialog shows the same list.
  cmd_quorvex_batch_definesubstitutions(u"");
  db = mdlDialog_find(SUBSTDIALOG_Id, nullptr);
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(rows(), (std::vector<std::string>{"1|a|1|0|0"}));
}

}  // namespace
