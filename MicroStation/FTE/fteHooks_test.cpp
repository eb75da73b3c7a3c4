// The editor's item hooks over the plug-in's resources: the feature list's keys (only the control
// codes cut, copy and paste) and double clicks, filtering while typing, the filter history file read into its combo box
// and written back, the filter text remembered on leaving it, the last tab page of an option
// dialog, the lock buttons (drawn, pressed, the hatch locks found from their values), range lists
// compressed, allowed sizes and scales that take the current one, angles and active sizes, and
// the ZUREZU entry of the editor's menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "MicroStation/FTE/fteDialog.h"
#include "MicroStation/FTE/fteEditorTest.h"
#include "MicroStation/FTE/fteFilterHistory.h"
#include "MicroStation/FTE/fteHelp.h"
#include "MicroStation/FTE/fteHooks.h"
#include "MicroStation/FTE/fteItems.h"
#include "MicroStation/FTE/fteLocks.h"
#include "MicroStation/File/ftm.h"
#include "MicroStation/File/fileDict.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/input/InputQueue.h"
#include "MicroStation/Features/tree/featureDefaults.h"
#include "MicroStation/File/fileClose.h"
#include "qvList/qvList.h"
#include "host/dgn/mdlSelect.h"
#include "host/dgn/mdlTextSnippet.h"
#include "host/params/ActiveParams.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "host/textstyle/TextStyle.h"

// Drives the editor's dialog hooks inside a test host and checks what a user's action leaves
// behind. A test usually opens the editor on a feature tree written as text, selects a feature,
// fills the edit buffer returned by fteDialog_getSymbologyDialog and opens an option dialog. It
// then acts, either by handing a hook a message built by send or by playing a step through
// dialogMgr_runScript. Results are read from the edit buffer, from the feature record found by rec
// and from the host's records of queued commands, shown boxes and drawings. gSettings is shared
// and outlives the dialogs, so tests put back much of what they change in it.
extern "C" void cmd_quorvex_zurezu(WCharCP unparsed);

namespace {

using fteTest::Editor;

// The indent gives the depth. Kerbs, with the slash, is a group with a child, and edge is a plain
// feature, so one tree serves both outcomes of a double click.
constexpr char kTree[] =
    "Roads\n"
    "  Kerbs/\n"
    "    kerb\n"
    "  edge\n";

// The 32-bit command number stands in the upper half of a 64-bit value, as in the queue's
// commandNumber. The same form turns the command 0x030c0000 of the ZUREZU entry into
// 0x030c000000000000.
constexpr uint64_t kOptions = 0x0310050000000000ull, kCut = 0x0310070000000000ull, kCopy = 0x0310080000000000ull,
                   kPaste = 0x0310090000000000ull;

// The fixture adds two things to Editor: an input queue emptied on both sides of a test, so one
// test's commands cannot be counted by the next, and helpers that call a hook directly with a
// message made by hand.
class Hooks : public Editor {
 protected:
  // The queue is emptied after the base set-up, so a command queued while the base prepares itself
  // does not reach the test. TearDown goes the other way round and empties the queue before the
  // base is taken down.
  void SetUp() override {
    Editor::SetUp();
    inputHost_reset();
  }
  void TearDown() override {
    inputHost_reset();
    Editor::TearDown();
  }
  // Sends an item message to the hook of the item of the dialog (the editor when null); whether
  // the hook handled it.
  bool send(void (*hook)(DialogItemMessage*), int id, int type, std::function<void(DialogItemMessage&)> fill = {},
            MSDialogP dialog = nullptr) {
    // The editor's dialog is a member, which a default argument cannot name, so null stands for it
    // and is resolved here. A test that closes and reopens the editor gets the current dialog,
    // because db is read at the call.
    dialog = dialog ? dialog : db;
    DialogItem* it = fteItem_find(dialog, id);
    // The function returns a value, so it cannot use a fatal assertion, which returns nothing. The
    // failure is recorded and false is returned, which keeps a missing item from being
    // dereferenced below.
    EXPECT_NE(it, nullptr) << id;
    if (!it) return false;
    // The message starts zeroed, so msgUnderstood is false until the hook sets it. That makes the
    // return value mean that the hook took the message, and not merely that it was called.
    DialogItemMessage m{};
    m.db = dialog;
    m.dialogItemP = it;
    m.itemIndex = it->itemIndex;
    m.messageType = type;
    // The caller's function runs last, after the common fields are set, so it can add the part for
    // its message type or override what was filled in above.
    if (fill) fill(m);
    hook(&m);
    return m.msgUnderstood;
  }
  // A press (button up) on the item of the dialog.
  void press(MSDialogP dialog, int id) {
    // The message goes straight to the hook, so the item's enabled state is not looked at on the
    // way. Tests of greyed locks rely on this: the press still arrives and the hook itself has to
    // leave the values alone.
    send(&fteHooks_items, id, DITEM_MESSAGE_BUTTON, [](DialogItemMessage& m) { m.u.button.buttonTrans = BUTTONTRANS_UP; },
         dialog);
  }
  // The command numbers waiting in the host's queue, the next first.
  static std::vector<uint64_t> queued() {
    // The queue is peeked and not emptied, so repeated calls see the same commands until
    // inputHost_reset. Entries of other kinds are skipped, so an empty result means that no
    // command waits, not that the queue is empty.
    std::vector<uint64_t> out;
    InputQueueEntry e{};
    for (int i = 0; inputHost_peek(i, &e); ++i)
      if (e.kind == INPUTQ_KIND_Command) out.push_back(e.commandNumber);
    return out;
  }
};

TEST_F(Hooks, OnlyTheControlCodesCutCopyAndPasteInTheFeatureList) {
  openEditor(kTree);
  struct Case {
    int key;
    uint64_t command;  // 0: left to the host
  };
  // The rejected keys are picked by their low five bits. 'C' is 67 and 67 & 31 is 3, 'c' is 99 and
  // also gives 3, '#' is 35 and gives 3, '6' is 54 and gives 22, '8' is 56 and gives 24, and -29
  // gives 3 as well. A hook that masked the key instead of comparing the whole value would take
  // these as copy, paste or cut.
  const Case cases[] = {
      {3, kCopy}, {22, kPaste}, {24, kCut},
      // Keys that share the low five bits of those codes are typing, not commands.
      {'c', 0}, {'C', 0}, {'v', 0}, {'V', 0}, {'x', 0}, {'X', 0}, {'#', 0}, {'6', 0}, {'8', 0},
      {0, 0}, {1, 0}, {35, 0}, {-29, 0},
  };
  for (Case const& c : cases) {
    // Without this reset a command queued by an earlier key would still be waiting and would be
    // counted for the present one.
    inputHost_reset();
    const bool handled = send(&fteHooks_listBox, FTEDIALOG_LISTBOX_ID, DITEM_MESSAGE_KEYSTROKE,
                              [&](DialogItemMessage& m) { m.u.keystroke.key = c.key; });
    // Both sides are checked: a command key has to be reported as handled, and any other key has
    // to be reported as not handled, so that the host still gets it as typing.
    EXPECT_EQ(handled, c.command != 0) << "key " << c.key;
    EXPECT_EQ(queued(), c.command ? std::vector<uint64_t>{c.command} : std::vector<uint64_t>{}) << "key " << c.key;
  }
}

TEST_F(Hooks, DoubleClickOpensAGroupAndQueuesTheOptionsOfAFeature) {
  openEditor(kTree);
  // One message stands for the whole double click: the release of the button with a click count of
  // 2. The single click at the end of the test differs from it in the count alone.
  auto doubleClick = [&] {
    send(&fteHooks_listBox, FTEDIALOG_LISTBOX_ID, DITEM_MESSAGE_BUTTON, [](DialogItemMessage& m) {
      m.u.button.buttonTrans = BUTTONTRANS_UP;
      m.u.button.clickCount = 2;
    });
  };
  select({"Kerbs"});
  // The flag is compared with its value before the click and not with a fixed state, so the test
  // holds whether the tree is loaded with its groups open or closed.
  const uint32_t before = rec("Kerbs")->flags & FEATURE_FLAG_Open;
  doubleClick();
  EXPECT_NE(rec("Kerbs")->flags & FEATURE_FLAG_Open, before) << "the group toggles open";
  EXPECT_TRUE(queued().empty());
  doubleClick();
  EXPECT_EQ(rec("Kerbs")->flags & FEATURE_FLAG_Open, before) << "and back";
  select({"edge"});
  doubleClick();
  // The queue was not reset since the start, so exactly one command here also shows that the two
  // double clicks on the group queued none.
  EXPECT_EQ(queued(), std::vector<uint64_t>{kOptions});
  // A single click is only a selection.
  inputHost_reset();
  send(&fteHooks_listBox, FTEDIALOG_LISTBOX_ID, DITEM_MESSAGE_BUTTON, [](DialogItemMessage& m) {
    m.u.button.buttonTrans = BUTTONTRANS_UP;
    m.u.button.clickCount = 1;
  });
  EXPECT_TRUE(queued().empty());
}

// This fixture gives the filter history a place of its own under the test's directory and offers
// helpers to write the file, read it back, list the combo box and leave the filter field.
class History : public Hooks {
 protected:
  void SetUp() override {
    Hooks::SetUp();
    // The cache directory, the product version and the login are all set before the path is asked
    // for. The path is then kept in file, so write and read work on the file whose name was found
    // under these settings.
    mdlSystem_defineCfgVar(u"QUORVEX_CACHE_DIR", dir.win("cache").c_str(), ConfigurationVariableLevel::User);
    fDict_setProductVersion(8, 1);
    gSettings.login.Type = LOGINTYPE_Native;
    std::strcpy(gSettings.login.Discipline, "Civil");
    char16_t path[1024] = {};
    // A fatal failure in SetUp keeps the test body from running, so no test writes to an empty
    // path.
    ASSERT_EQ(fteFilterHistory_getPath(path), 0);
    file = rt::toUtf8(path);
    // The path comes with backslashes. Forward slashes let the standard streams open it on
    // platforms where a backslash is an ordinary character in a name.
    std::replace(file.begin(), file.end(), '\\', '/');
  }
  // The login and the configuration variable live outside the fixture, so they are taken back
  // before the base class is torn down. Otherwise later tests would run under the Civil discipline
  // and this cache directory.
  void TearDown() override {
    mdlSystem_deleteCfgVar(u"QUORVEX_CACHE_DIR");
    gSettings.login.Type = 0;
    gSettings.login.Discipline[0] = 0;
    Hooks::TearDown();
  }
  void write(std::string const& text) {
    // Binary mode keeps line ends and UTF-8 bytes exactly as the test gives them. read opens the
    // file the same way, so the comparisons are on bytes.
    std::ofstream out(file, std::ios::binary);
    out << text;
  }
  std::string read() {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    // A file that does not exist gives an empty string and no error. A check that some text is
    // absent would then pass by itself, so the test also looks for a text that has to be there.
    s << in.rdbuf();
    return s.str();
  }
  std::vector<std::u16string> rows() {
    std::vector<std::u16string> out;
    // The list model is fetched at each call, so the rows of a list that was rebuilt in the
    // meantime are seen. Without a model the loop ends at once and the result is empty. The editor
    // has to be open, because the found item is dereferenced without a check.
    ListModelP model = mdlDialog_comboBoxGetListModelP(fteItem_find(db, FTEITEM_FilterHistory)->rawItemP);
    for (int r = 0; model && r < mdlListModel_getRowCount(model); ++r) {
      WCharCP text = nullptr;
      mdlListCell_getDisplayText(mdlListModel_getCellAtIndexes(model, r, 0), &text);
      out.emplace_back(text ? text : u"");
    }
    return out;
  }
  void leaveFilter(const char* text) {
    // The text goes into the setting directly and then a focus-out message is sent, with no typing
    // in between. This exercises the remembering of the text apart from the filtering done while
    // typing. Texts longer than 63 characters are cut.
    std::snprintf(gSettings.dialog.fte.stringFilter.cStringFilterA, 64, "%s", text);
    send(&fteHooks_text, FTEITEM_FilterText, DITEM_MESSAGE_FOCUSOUT);
  }
  // Closes the editor (the history is written) and frees its tree for the next open.
  void close() {
    // Closing the dialog and freeing the tree are separate steps, since the tree hangs on the
    // model settings and is not taken away with the window. The order matters: the dialog is gone
    // before the records it shows are freed.
    mdlDialog_closeDialog(db);
    featureTable_destroyList(&featureModel_getSettings()->loadedTree);
  }
  std::string file;
};

TEST_F(History, TheFileFillsTheComboAndGoesBackOnceEachWithoutItsMarkerRows) {
  EXPECT_NE(file.find("FTE_StringFilter_History.txt"), std::string::npos) << file;
  // The literal is split after \x9f because a hexadecimal escape takes every hexadecimal digit
  // that follows, and the e would become part of it. The two bytes c3 9f are the UTF-8 form of ß.
  write("kerb line\nStra\xc3\x9f" "e\nkerb line\nkerb\n");
  openEditor(kTree);
  // On opening, the rows are the file's lines in their order, repetition included. Duplicates are
  // dropped only on the way back to the file, which the second opening below shows.
  EXPECT_EQ(rows(), (std::vector<std::u16string>{u"kerb line", u"Straße", u"kerb line", u"kerb", u"-", u"Clear History"}))
      << "read as UTF-8, followed by the marker rows";
  leaveFilter("wall");
  leaveFilter("wall");   // already an entry
  leaveFilter("");       // nothing to remember
  EXPECT_EQ(rows().front(), u"wall");
  // Six rows were there before: four entries and two marker rows. The first wall adds one at the
  // front, while the second wall and the empty text add none, which makes seven.
  EXPECT_EQ(rows().size(), 7u);
  close();
  const std::string written = read();
  EXPECT_NE(written.find("Stra\xc3\x9f" "e"), std::string::npos) << "UTF-8";
  EXPECT_EQ(written.find("Clear History"), std::string::npos) << written;
  // Looking for a bare hyphen works because none of the entries used here contains one, so a hit
  // could only be the separator row.
  EXPECT_EQ(written.find("-"), std::string::npos) << written;
  openEditor(kTree);
  // Of the four old entries two are left: the second kerb line is a repetition, and kerb is the
  // beginning of kerb line. With wall in front and the two marker rows behind, five rows remain.
  EXPECT_EQ(rows(), (std::vector<std::u16string>{u"wall", u"kerb line", u"Straße", u"-", u"Clear History"}))
      << "a repeated text once, a text that begins a longer one dropped";
}

TEST_F(History, ChoosingAnEntryFiltersTheListAndClearHistoryEmptiesIt) {
  write("kerb\nedge\n");
  openEditor(kTree);
  // The step goes through the host's combo box, so choosing a row and storing its text are both
  // exercised. The row is named by its text, and Clear History is chosen just like an entry
  // although it acts as a command.
  ASSERT_EQ(dialogMgr_runScript(db, "set cmbo 38129 \"edge\"\n", nullptr), 0);
  EXPECT_STREQ(gSettings.dialog.fte.stringFilter.cStringFilterA, "edge");
  ASSERT_EQ(dialogMgr_runScript(db, "set cmbo 38129 \"Clear History\"\n", nullptr), 0);
  EXPECT_STREQ(gSettings.dialog.fte.stringFilter.cStringFilterA, "");
  EXPECT_EQ(rows(), (std::vector<std::u16string>{u"-", u"Clear History"}));
  // Closing and opening again tells an emptied file from a list emptied only on the screen. If the
  // old lines were still in the file, kerb and edge would be back.
  close();
  openEditor(kTree);
  EXPECT_EQ(rows(), (std::vector<std::u16string>{u"-", u"Clear History"})) << "the emptied history was written";
}

TEST_F(Hooks, TheListFiltersWhileTypingAndTheFilterSurvivesOnlyWhenKept) {
  // The list box and its model are asked for at each call, so a filter that attaches a new model
  // to the list box is counted correctly.
  auto rowCount = [] { return mdlListModel_getRowCount(mdlDialog_listBoxGetListModelP(fteDialog_getListBoxP())); };
  // Both settings run through the same steps, and only the text left after the close differs:
  // nothing for 0, and edge for 1.
  for (int keep : {0, 1}) {
    SCOPED_TRACE(keep);
    gSettings.dialog.fte.stringFilter.iRestoreLastString = keep;
    gSettings.dialog.fte.stringFilter.cStringFilterA[0] = 0;
    openEditor(kTree);
    const int all = rowCount();
    DialogItem* text = fteItem_find(db, FTEITEM_FilterText);
    ASSERT_NE(text, nullptr);
    // Setting the item's string changes what the field shows but not the stored filter, which is
    // the state in the middle of typing. The hook has to fetch the text from the item when the
    // typing message comes.
    mdlDialog_itemSetStringValue(db, text->itemIndex, u"edge");  // shown, not yet stored
    send(&fteHooks_text, FTEITEM_FilterText, DITEM_MESSAGE_TYPING);
    EXPECT_STREQ(gSettings.dialog.fte.stringFilter.cStringFilterA, "edge");
    EXPECT_LT(rowCount(), all) << "the list follows the typed text";
    EXPECT_TRUE(enabled(db, FTEITEM_ClearFilter));
    mdlDialog_closeDialog(db);
    featureTable_destroyList(&featureModel_getSettings()->loadedTree);
    EXPECT_STREQ(gSettings.dialog.fte.stringFilter.cStringFilterA, keep ? "edge" : "");
  }
  // The last round keeps its filter on purpose, so it is cleared here. Otherwise a later test
  // would open the editor on a list already filtered by edge.
  gSettings.dialog.fte.stringFilter.cStringFilterA[0] = 0;
}

TEST_F(Hooks, AnOptionDialogReopensOnItsLastTabPage) {
  openEditor("Roads\n  kerb:0\n");
  select({"kerb"});
  // The remembered page is an index, set before the dialog opens because it is used at the
  // opening.
  gSettings.dialog.fte.iLastCellTabPage = 2;
  MSDialogP cell = mdlDialog_open(nullptr, 2);
  ASSERT_NE(cell, nullptr);
  int page = -1;
  ASSERT_EQ(fteDialog_getFeatureOptions(&page), cell);
  DialogItem* tabs = mdlDialog_itemGetByTypeAndId(cell, RTYPE_TabPageList, 42300, 0);
  ASSERT_NE(tabs, nullptr);
  // fteDialog_getFeatureOptions gives the page's id and not its index, so index 2 is turned into
  // an id through the tab page list before the two are compared.
  EXPECT_EQ(page, mdlDialog_tabPageListGetPageByIndex(tabs->rawItemP, 2)->id) << "restored";
  ASSERT_EQ(dialogMgr_runScript(cell, "page tbPL 42300 1\n", nullptr), 0);
  EXPECT_EQ(gSettings.dialog.fte.iLastCellTabPage, 1) << "remembered";
  mdlDialog_closeDialog(cell);
  gSettings.dialog.fte.iLastCellTabPage = 0;
}

// The editor's select-all and select-none buttons fill and empty the host's selection set; other
// messages and other buttons are left to the dialog.
TEST_F(Hooks, TheSelectButtonsSelectEveryElementAndNone) {
  // The drawing is made active before the editor opens. Its two lines are the whole content to
  // select, which gives the exact count of 2 below.
  dgnTest::FileBuilder drawing(u"select.dgn");
  drawing.Model().Line({0, 0, 0}, {1, 0, 0});
  drawing.Model().Line({0, 1, 0}, {1, 1, 0});
  drawing.Activate();
  openEditor(kTree);
  auto up = [](DialogItemMessage& m) { m.u.button.buttonTrans = BUTTONTRANS_UP; };
  EXPECT_FALSE(send(&fteHooks_selectButton, 34065, DITEM_MESSAGE_BUTTON,
                    [](DialogItemMessage& m) { m.u.button.buttonTrans = BUTTONTRANS_DOWN; }));
  EXPECT_EQ(mdlSelect_numSelected(), 0) << "a press down does nothing";
  EXPECT_TRUE(send(&fteHooks_selectButton, 34065, DITEM_MESSAGE_BUTTON, up));
  EXPECT_EQ(mdlSelect_numSelected(), 2);
  EXPECT_TRUE(send(&fteHooks_selectButton, 34066, DITEM_MESSAGE_BUTTON, up));
  EXPECT_EQ(mdlSelect_numSelected(), 0);
  // A state change on the same button has to be reported as not handled, so the dialog goes on
  // with its usual treatment of messages other than the button's release.
  EXPECT_FALSE(send(&fteHooks_selectButton, 34065, DITEM_MESSAGE_STATECHANGED));
}

// The editor asks the host for its messages at create; its close closes the product's other
// windows, frees a selection made from the editor and forgets an unkept filter.
TEST_F(Hooks, TheEditorsCloseTakesItsWindowsAndItsSelectionWithIt) {
  dgnTest::FileBuilder drawing(u"close.dgn");
  drawing.Model().Line({0, 0, 0}, {1, 0, 0});
  drawing.Activate();
  openEditor(kTree);
  // The create message is sent by hand after the editor is open, only to read the interests that
  // the hook asks for. The test demands that all bits of the mask are set and lets others be set
  // too.
  DialogMessage create{};
  create.db = db;
  create.messageType = DIALOG_MESSAGE_CREATE;
  fteHooks_dialog(&create);
  EXPECT_EQ(create.u.create.interests & 0x18248u, 0x18248u);
  ASSERT_TRUE(mdlDialog_open(nullptr, DIALOGID_About));
  auto up = [](DialogItemMessage& m) { m.u.button.buttonTrans = BUTTONTRANS_UP; };
  // The selection is made through the editor's own button here, while the second half calls
  // mdlSelect_allElements. The same elements are selected both times, so only the way they were
  // selected can decide whether the close frees them.
  ASSERT_TRUE(send(&fteHooks_selectButton, 34065, DITEM_MESSAGE_BUTTON, up));
  ASSERT_EQ(mdlSelect_numSelected(), 1);
  gSettings.dialog.fte.stringFilter.iRestoreLastString = 0;
  std::snprintf(gSettings.dialog.fte.stringFilter.cStringFilterA, 64, "%s", "edge");
  // The close is requested, as it is when a user closes the window, and 0 means it went through.
  // The other tests mostly use mdlDialog_closeDialog to get rid of the dialog without asking.
  ASSERT_EQ(dialogMgr_requestClose(db), 0);
  EXPECT_FALSE(mdlDialog_find(FTEDIALOG_ID, nullptr));
  EXPECT_FALSE(mdlDialog_find(DIALOGID_About, nullptr)) << "the product's other windows close with the editor";
  EXPECT_EQ(mdlSelect_numSelected(), 0) << "the editor's selection goes with it";
  EXPECT_STREQ(gSettings.dialog.fte.stringFilter.cStringFilterA, "");
  // A selection the editor did not make stays.
  featureTable_destroyList(&featureModel_getSettings()->loadedTree);  // the first editor's tables
  openEditor(kTree);
  mdlSelect_allElements();
  ASSERT_EQ(dialogMgr_requestClose(db), 0);
  EXPECT_EQ(mdlSelect_numSelected(), 1);
}

TEST_F(Hooks, TheZurezuEntryTogglesTheSelectedTablesMark) {
  struct Case {
    bool support, edit;
    bool entry;
  };
  // Support for ZUREZU and the right to edit are each left out once, so an entry that depended on
  // only one of them would show up in the second or third case.
  const Case cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
  for (Case const& c : cases) {
    SCOPED_TRACE(testing::Message() << "support " << c.support << ", edit " << c.edit);
    gSettings.config.bSupportZurezu = c.support;
    gSettings.currentUser.ulPrivileges = c.edit ? uint32_t(USERPRIV_EditFeatureTables) : 0u;
    auto& selected = gSettings.dialog.ftm.selected;
    // The mark starts at 1, so the new entry has to appear checked, and the first toggle below has
    // to go to 0.
    selected.iIsZUREZU = 1;
    selected.biModified = 0;
    openEditor(kTree);
    DialogItem* bar = mdlDialog_itemGetByTypeAndId(db, RTYPE_MenuBar, FTEDIALOG_MENUBAR_ID, 0);
    ASSERT_NE(bar, nullptr);
    PulldownMenuP menu = nullptr;
    int index = -1;
    // The search gives the menu and the index of the entry, and 0 when it is found. Both are
    // needed below, since the separator is checked at the index just before.
    const bool found = mdlDialog_menuBarFindItem(&menu, &index, bar, RTYPE_PulldownMenu, 30520, 32717) == 0;
    EXPECT_EQ(found, c.entry);
    if (found) {
      DialogMgrMenuEntry e{}, before{};
      ASSERT_TRUE(dialogMgr_pdmEntry(menu, index, &e));
      ASSERT_TRUE(dialogMgr_pdmEntry(menu, index - 1, &before));
      EXPECT_EQ(std::u16string(e.label), u"ZUREZU Status");
      EXPECT_EQ(e.mnemonic, u'Z');
      EXPECT_TRUE(e.marked) << "the table's mark is shown";
      EXPECT_EQ(before.label, nullptr) << "after a separator";
      std::vector<UInt64> chosen;
      // The sink collects the commands the menu runs. It is removed right after the choice,
      // because it holds the address of a vector that is local to this block.
      dialogMgr_setCommandSink([](UInt64 command, int, void* out) { static_cast<std::vector<UInt64>*>(out)->push_back(command); },
                               &chosen);
      ASSERT_EQ(dialogMgr_pdmChoose(menu, index), 0);
      dialogMgr_setCommandSink(nullptr, nullptr);
      EXPECT_EQ(chosen, std::vector<UInt64>{0x030c000000000000ull}) << "the entry runs the ZUREZU command";
      // The two rounds take the two ways to the same toggle. The key-in handler takes the mark
      // from 1 to 0, then the menu routine takes it from 0 to 1, so the second round also shows
      // that the first left a consistent state.
      for (int expected : {0, 1}) {
        // The command's key-in handler toggles it as the menu routine does.
        if (expected == 0) cmd_quorvex_zurezu(u"");
        else ASSERT_EQ(fteHooks_processZUREZUMenu(), 0);
        EXPECT_EQ(selected.iIsZUREZU, expected);
        EXPECT_STREQ(selected.cIsZUREZUA, expected ? "ZUREZU=True" : "ZUREZU=False");
        // The entry is read again after each toggle, since e is a copy and does not follow the
        // check mark in the menu.
        ASSERT_TRUE(dialogMgr_pdmEntry(menu, index, &e));
        EXPECT_EQ(e.marked != 0, expected == 1);
      }
      // The mark is back at its first value of 1, yet the table counts as modified: toggling sets
      // the flag without comparing with the old state.
      EXPECT_EQ(selected.biModified, 1);
    } else {
      EXPECT_NE(fteHooks_processZUREZUMenu(), 0);
      EXPECT_EQ(selected.iIsZUREZU, 1) << "nothing toggled";
    }
    mdlDialog_closeDialog(db);
    featureTable_destroyList(&featureModel_getSettings()->loadedTree);
  }
  gSettings.config.bSupportZurezu = 0;
  // The selected table's record was filled by hand and altered by the toggles, so all of it is
  // zeroed, text form included, and not just the two fields set above.
  std::memset(&gSettings.dialog.ftm.selected, 0, sizeof gSettings.dialog.ftm.selected);
}

TEST_F(Hooks, TheTextSizeLockCopiesTheFocusedSizeOnlyWhenBothSizesMatchAndTheScaleIsFree) {
  openEditor("Roads\n  label:3\n");
  select({"label"});
  struct Case {
    bool widthOn, heightOn, scaleLock, focusWidth;
    bool locks;
    double width, height;  // afterwards (from 2 and 5)
  };
  const Case cases[] = {
      {true, true, false, true, true, 2, 2},    // the focused width goes into the height
      {true, true, false, false, true, 5, 5},   // else the width takes the height
      {true, false, false, true, false, 2, 5},  // a size not matched: nothing
      {true, true, true, true, false, 2, 5},    // the feature's scale is locked: greyed, nothing
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(testing::Message() << c.widthOn << c.heightOn << c.scaleLock << c.focusWidth);
    // The lock, the switches and both sizes are set again for each case, since a successful press
    // changes the lock and one of the sizes.
    gSettings.dialog.feature.iTextSizeLock = 0;
    QVLIB_SYMBOLOGYDIALOG& o = *fteDialog_getSymbologyDialog();
    o.switches.textWidthOn = c.widthOn;
    o.switches.textHeightOn = c.heightOn;
    o.switches.scaleLock = c.scaleLock;
    // The sizes differ, so the result shows the direction of the copy: 2 and 2 when the width led,
    // 5 and 5 when the height did.
    o.symbology.textWidth = 2;
    o.symbology.textHeight = 5;
    MSDialogP text = mdlDialog_open(nullptr, 3);
    ASSERT_NE(text, nullptr);
    DialogItem* width = fteItem_find(text, 36261);
    DialogItem* height = fteItem_find(text, 36205);
    ASSERT_TRUE(width && height);
    // The focus decides which size is the source, so it has to be set before the press. The button
    // itself does not get the focus here, because press sends its message directly to the hook.
    mdlDialog_focusItemIndexSet(text, (c.focusWidth ? width : height)->itemIndex, true);
    press(text, 40660);
    EXPECT_EQ(gSettings.dialog.feature.iTextSizeLock, c.locks ? 1 : 0);
    EXPECT_EQ(o.symbology.textWidth, c.width);
    EXPECT_EQ(o.symbology.textHeight, c.height);
    if (c.locks) {
      EXPECT_EQ(rec("label")->options.symbology.textHeight, c.height) << "committed into the feature";
      // The second press finds the sizes equal and the lock on. It only has to release the lock,
      // and both sizes stay as the first press left them.
      press(text, 40660);
      EXPECT_EQ(gSettings.dialog.feature.iTextSizeLock, 0) << "a second press unlocks";
      EXPECT_EQ(o.symbology.textWidth, c.width) << "and copies nothing";
    }
    mdlDialog_closeDialog(text);
  }
  gSettings.dialog.feature.iTextSizeLock = 0;
}

TEST_F(Hooks, TheCellScaleLockCopiesTheFocusedAxisUnlessTheScaleIsLocked) {
  openEditor("Roads\n  tree:0\n");
  select({"tree"});
  struct Case {
    int focus;  // the focused scale item
    bool scaleLock;
    bool locks;
    DPoint3d after;  // from (1, 2, 3)
  };
  // From the scales 1, 2 and 3 the focused axis gives its value to the other two, so with the y
  // item focused all three become 2. The last case repeats that focus with the feature's scale
  // locked, and then neither the lock nor the scales change.
  const Case cases[] = {
      {36267, false, true, {1, 1, 1}},
      {36268, false, true, {2, 2, 2}},
      {36269, false, true, {3, 3, 3}},
      {36268, true, false, {1, 2, 3}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(testing::Message() << c.focus << " " << c.scaleLock);
    gSettings.dialog.feature.iCellScaleLock = 0;
    QVLIB_SYMBOLOGYDIALOG& o = *fteDialog_getSymbologyDialog();
    o.switches.scaleLock = c.scaleLock;
    o.switches.scaleXOn = o.switches.scaleYOn = o.switches.scaleZOn = 1;  // the lock is shown
    o.symbology.scale = DPoint3d{1, 2, 3};
    MSDialogP cell = mdlDialog_open(nullptr, 2);
    ASSERT_NE(cell, nullptr);
    DialogItem* focus = fteItem_find(cell, c.focus);
    ASSERT_NE(focus, nullptr);
    mdlDialog_focusItemIndexSet(cell, focus->itemIndex, true);
    press(cell, 40661);
    EXPECT_EQ(gSettings.dialog.feature.iCellScaleLock, c.locks ? 1 : 0);
    // The value is copied out of the buffer and turned into a vector, so a mismatch prints all
    // three numbers at once.
    const DPoint3d s = o.symbology.scale;
    EXPECT_EQ((std::vector<double>{s.x, s.y, s.z}), (std::vector<double>{c.after.x, c.after.y, c.after.z}));
    if (c.locks) {
      EXPECT_EQ(rec("tree")->options.symbology.scale.z, c.after.z) << "committed into the feature";
    }
    mdlDialog_closeDialog(cell);
  }
  gSettings.dialog.feature.iCellScaleLock = 0;
}

// The icon a lock button drew (0 when it drew none) and its colour.
struct LockDrawing {
  int icon = 0;
  UInt32 rgb = 0;
};
// The item is looked up by type as well as by id, because the lock has to be the generic item that
// draws itself. It is drawn on demand and the host's list of drawing operations is then searched
// for an icon of that id. The icon number is carried as text in the operation, hence the
// conversion. If several operations match, the last one counts.
LockDrawing drawLock(MSDialogP dialog, int id) {
  DialogItem* it = mdlDialog_itemGetByTypeAndId(dialog, RTYPE_Generic, id, 0);
  EXPECT_NE(it, nullptr) << id;
  if (!it) return {};
  mdlDialog_itemDraw(dialog, it->itemIndex);
  LockDrawing out;
  DialogMgrDrawOp op{};
  for (int i = 0; dialogMgr_getDrawOp(dialog, i, &op); ++i)
    if (op.itemId == id && op.kind == DIALOGMGR_DRAW_ICON) out = {std::stoi(rt::toUtf8(op.text)), op.rgb};
  return out;
}

TEST_F(Hooks, ALockIsDrawnByItsValueHiddenWithoutItsSwitchesAndGreyedUnderTheScaleLock) {
  openEditor("Roads\n  label:3\n");
  select({"label"});
  MSDialogP text = mdlDialog_open(nullptr, 3);
  ASSERT_NE(text, nullptr);
  QVLIB_SYMBOLOGYDIALOG& o = *fteDialog_getSymbologyDialog();
  struct Case {
    bool heightOn, scaleLock;
    int locked;
    int icon;  // 0: hidden
  } const cases[] = {
      {true, false, 1, FTELOCK_IconClosed},
      {true, false, 0, FTELOCK_IconOpen},
      {false, false, 1, 0},
      {true, true, 1, FTELOCK_IconClosed},
  };
  // The ordinary colour is taken from a real drawing with both sizes on and the scale free, and
  // not written as a number. The cases then need only ask whether the colour differs, whatever
  // colours are in use.
  const UInt32 plain = [&] {
    o.switches.textWidthOn = o.switches.textHeightOn = 1;
    o.switches.scaleLock = 0;
    return drawLock(text, 40660).rgb;
  }();
  for (Case const& c : cases) {
    SCOPED_TRACE(testing::Message() << c.heightOn << c.scaleLock << c.locked);
    o.switches.textWidthOn = 1;
    o.switches.textHeightOn = c.heightOn;
    o.switches.scaleLock = c.scaleLock;
    gSettings.dialog.feature.iTextSizeLock = c.locked;
    const LockDrawing d = drawLock(text, 40660);
    EXPECT_EQ(d.icon, c.icon);
    // A hidden lock draws no icon and so has no colour to compare. Its colour would be the zero of
    // the empty result and say nothing about greying.
    if (c.icon) {
      EXPECT_EQ(d.rgb != plain, c.scaleLock) << "greyed only under the feature's scale lock";
    }
  }
  mdlDialog_closeDialog(text);
  gSettings.dialog.feature.iTextSizeLock = 0;
}

TEST_F(Hooks, TheHatchLocksFollowTheirValuesAndCopyTheFocusedOne) {
  openEditor("Roads\n  fill:8\n");
  select({"fill"});
  QVLIB_SYMBOLOGYDIALOG& o = *fteDialog_getSymbologyDialog();
  // Fills the four hatch values with their switches on and only then opens the dialog, since the
  // state of the hatch locks is found from the values at the opening. The caller gets the dialog
  // and has to close it.
  auto hatch = [&](double s1, double s2, double a1, double a2) {
    o.switches.patternDeltaOn = o.switches.patternAngleOn = 1;
    o.symbology.hatchSpacing1 = s1;
    o.symbology.hatchSpacing2 = s2;
    o.symbology.hatchAngle1 = a1;
    o.symbology.hatchAngle2 = a2;
    MSDialogP d = mdlDialog_open(nullptr, 10);
    EXPECT_NE(d, nullptr);
    return d;
  };
  // Equal spacings and a cross angle 90 degrees on find both locks closed.
  MSDialogP d = hatch(1, 1, 10, 100);
  ASSERT_NE(d, nullptr);
  // The spacings are 1 and 1, and the angles 10 and 100 are 90 apart, so both conditions hold. No
  // lock setting was written before: the drawing depends on the values alone.
  EXPECT_EQ(drawLock(d, 40675).icon, FTELOCK_IconClosed);
  EXPECT_EQ(drawLock(d, 40676).icon, FTELOCK_IconClosed);
  mdlDialog_closeDialog(d);

  // The spacing cases leave the angles alone and the angle cases leave the spacings alone. With
  // the cross angle focused, 50 - 90 gives -40, which is stored as it is and not turned into 320.
  struct Case {
    int lock, focus;
    double s1, s2, a1, a2;  // afterwards, from (1, 3, 10, 50)
  } const cases[] = {
      {40675, 36711, 3, 3, 10, 50},   // the focused cross-hatch spacing goes into the spacing
      {40675, 36710, 1, 1, 10, 50},   // else the cross-hatch spacing takes the spacing
      {40676, 36713, 1, 3, -40, 50},  // the angle follows the focused cross angle less 90
      {40676, 36712, 1, 3, 10, 100},  // else the cross angle is the angle + 90
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lock << " " << c.focus);
    d = hatch(1, 3, 10, 50);
    ASSERT_NE(d, nullptr);
    // The starting values make both locks open: the spacings 1 and 3 differ, and the angles 10 and
    // 50 are 40 apart instead of 90. A closed icon after the press is therefore the work of the
    // press.
    EXPECT_EQ(drawLock(d, c.lock).icon, FTELOCK_IconOpen);
    DialogItem* focus = fteItem_find(d, c.focus);
    ASSERT_NE(focus, nullptr);
    mdlDialog_focusItemIndexSet(d, focus->itemIndex, true);
    press(d, c.lock);
    QVLIB_ELEMENTSYMBOLOGY const& s = o.symbology;
    EXPECT_EQ((std::vector<double>{s.hatchSpacing1, s.hatchSpacing2, s.hatchAngle1, s.hatchAngle2}),
              (std::vector<double>{c.s1, c.s2, c.a1, c.a2}));
    EXPECT_EQ(rec("fill")->options.symbology.hatchAngle2, c.a2) << "committed into the feature";
    EXPECT_EQ(drawLock(d, c.lock).icon, FTELOCK_IconClosed);
    mdlDialog_closeDialog(d);
  }
}

TEST_F(Hooks, TheDimensionTextLockCopiesTheFocusedSize) {
  openEditor("Roads\n  dim:6\n");
  select({"dim"});
  QVLIB_SYMBOLOGYDIALOG& o = *fteDialog_getSymbologyDialog();
  // The two rounds focus the width and then the height of the dimension text. The lock is the same
  // setting as for plain text, so it is cleared at the start of each round.
  for (int focus : {36297, 36296}) {
    gSettings.dialog.feature.iTextSizeLock = 0;
    o.switches.dimTextWidthOn = o.switches.dimTextHeightOn = 1;
    o.switches.scaleLock = 0;
    o.symbology.dimTextWidth = 2;
    o.symbology.dimTextHeight = 5;
    MSDialogP d = mdlDialog_open(nullptr, 48);
    ASSERT_NE(d, nullptr);
    DialogItem* it = fteItem_find(d, focus);
    ASSERT_NE(it, nullptr);
    mdlDialog_focusItemIndexSet(d, it->itemIndex, true);
    press(d, 40660);
    EXPECT_EQ(gSettings.dialog.feature.iTextSizeLock, 1);
    // The focused size wins: 2 when the width has the focus and 5 when the height has it. Both
    // fields are compared with this one value.
    const double expected = focus == 36297 ? 2 : 5;
    EXPECT_EQ(o.symbology.dimTextWidth, expected) << focus;
    EXPECT_EQ(o.symbology.dimTextHeight, expected) << focus;
    mdlDialog_closeDialog(d);
  }
  gSettings.dialog.feature.iTextSizeLock = 0;
}

// The drafting by-ranges dialog's size lock: it ties the typed width and height of the feature
// being drafted, takes the focused one's value when switched on, and is the feature's own when the
// feature locks its scale.
TEST_F(Hooks, TheDraftingByRangesSizeLockTiesTheTypedSizesOfTheDraftedFeature) {
  openEditor("Roads\n  label:3\n");
  auto& r = gSettings.dialog.draft.byRanges;
  struct Case {
    int focus;             // the size field focused when the lock is pressed
    bool featureLocks;     // the feature's own scale lock
    int32_t lockAfter;
    double width, height;  // after the press (typed 2 wide, 5 high)
  } const cases[] = {
      {36613, false, 1, 2, 2},  // width focused: the height takes it
      {36612, false, 1, 5, 5},  // height focused: the width takes it
      {36613, true, 1, 2, 5},   // locked by the feature from the start: the press changes nothing
  };
  for (Case const& c : cases) {
    // The dialog works on the feature whose id is the active one, so the scale lock is written
    // into that feature's record and not into the edit buffer. Both have to be set before the
    // dialog opens, because its create reads them.
    rec("label")->options.switches.scaleLock = c.featureLocks;
    gSettings.dialog.draft.iActiveFeatureID = rec("label")->id;
    r.iScaleLock = 0;
    MSDialogP d = mdlDialog_open(nullptr, 101);
    ASSERT_NE(d, nullptr);
    // The setting was cleared just above, so a 1 here can only come from the feature's own lock at
    // create.
    EXPECT_EQ(r.iScaleLock, c.featureLocks ? 1 : 0) << "at create";
    // The sizes are filled in after the opening, as typing would do, and differ so that the
    // direction of the copy can be seen.
    r.dTextWidth = 2;
    r.dTextHeight = 5;
    DialogItem* it = mdlDialog_itemGetByTypeAndId(d, RTYPE_Text, c.focus, 0);
    ASSERT_NE(it, nullptr);
    mdlDialog_focusItemIndexSet(d, it->itemIndex, true);
    press(d, 40660);
    EXPECT_EQ(r.iScaleLock, c.lockAfter) << c.focus;
    EXPECT_EQ(r.dTextWidth, c.width) << c.focus;
    EXPECT_EQ(r.dTextHeight, c.height) << c.focus;
    // Unlocking is tried only for a feature with a free scale. With the feature's own lock on, the
    // press changes nothing, so there is no second state to reach.
    if (!c.featureLocks) {
      press(d, 40660);
      EXPECT_EQ(r.iScaleLock, 0) << "pressed again: unlocked";
    }
    mdlDialog_closeDialog(d);
  }
  // Nothing drafted: the press does nothing.
  gSettings.dialog.draft.iActiveFeatureID = -1;
  // The last round left the feature with its scale locked. That lock is released here, so the
  // refusal below can only come from the missing active feature.
  rec("label")->options.switches.scaleLock = 0;
  r.iScaleLock = 0;
  MSDialogP d = mdlDialog_open(nullptr, 101);
  ASSERT_NE(d, nullptr);
  press(d, 40660);
  EXPECT_EQ(r.iScaleLock, 0);
  mdlDialog_closeDialog(d);
}

// What the user types into an option item, through the host's binding and the item hook.
TEST_F(Hooks, RangeListsAreCompressedAndNamesKept) {
  openEditor("Roads\n  label:3\n");
  select({"label"});
  QVLIB_SYMBOLOGYDIALOG& o = *fteDialog_getSymbologyDialog();
  QVLIB_SYMBOLOGYSWITCHES& on = o.switches;
  // A range shows with its switch, which needs the match switch.
  on.levelOn = on.colourOn = on.weightOn = on.styleOn = on.textStyleOn = 1;
  on.levelRangeOn = on.colourRangeOn = on.weightRangeOn = on.styleRangeOn = on.textStyleRangeOn = 1;
  MSDialogP text = mdlDialog_open(nullptr, 3);
  ASSERT_NE(text, nullptr);
  // Numbers are sorted and neighbours joined, while a gap stays: 5,3,4,200 becomes 3-5,200. A
  // level list that holds a name is left exactly as typed. For line styles and text styles the
  // numbers are still compressed and come first, and the name follows after a comma and a blank.
  struct Case {
    int item;
    const char* typed;
    const char* field;  // the list afterwards
    char* (*list)(QVLIB_SYMBOLOGYDIALOG&);
  } const cases[] = {
      {36262, "1,3,2,4-6", "1-6", [](QVLIB_SYMBOLOGYDIALOG& d) { return d.levelRange; }},
      {36262, "Walls,3,1", "Walls,3,1", [](QVLIB_SYMBOLOGYDIALOG& d) { return d.levelRange; }},
      {36263, "5,3,4,200", "3-5,200", [](QVLIB_SYMBOLOGYDIALOG& d) { return d.colourRange; }},
      {36264, "4,2,3", "2-4", [](QVLIB_SYMBOLOGYDIALOG& d) { return d.weightRange; }},
      {36265, "{Fence},1,0", "0-1, {Fence}", [](QVLIB_SYMBOLOGYDIALOG& d) { return d.styleRange; }},
      {36654, "Notes,3,2", "2-3, Notes", [](QVLIB_SYMBOLOGYDIALOG& d) { return d.textStyleRange; }},
  };
  for (Case const& c : cases) {
    // The script sets the item as typing would, so the host's binding writes the text into the
    // field and the item hook then compresses it. Calling the hook alone would leave the first
    // half out.
    const std::string step = "set dTxt " + std::to_string(c.item) + " \"" + c.typed + "\"\n";
    Utf8CP error = nullptr;
    ASSERT_EQ(dialogMgr_runScript(text, step.c_str(), &error), 0)
        << step << (error ? error : "") << (fteTest::gLog.empty() ? "" : rt::toUtf8(fteTest::gLog.back()));
    EXPECT_STREQ(c.list(o), c.field) << step;
    // The feature's record has the same structure as the edit buffer, so the same accessor reads
    // both. This shows that the compressed list was committed and not the text as typed.
    EXPECT_STREQ(c.list(rec("label")->options), c.field) << "committed: " << step;
  }
  mdlDialog_closeDialog(text);
}

TEST_F(Hooks, AnAllowedListThatLeavesOutTheCurrentSizeOrScaleTakesItWithANote) {
  openEditor("Roads\n  label:3\n  tree:0\n");
  // The text height is 2 and the x scale 1.5 in every case. 3-4 leaves out 2 and 2-3 leaves out
  // 1.5, so the value is added and the note appears. 4,1-4 contains 2, so it is only compressed,
  // without a note.
  struct Case {
    const char* feature;
    int dialog, item;
    const char* typed;
    const char* note;  // empty: no note
    const char* list;  // afterwards
  } const cases[] = {
      {"label", 3, 36309, "3-4",
       "The current text size (2.000) is not contained in the text size range you have entered. It will now be "
       "automatically added.",
       "2.0, 3.0-4.0"},
      {"label", 3, 36309, "4,1-4", "", "1.0-4.0"},
      {"tree", 2, 36609, "2-3",
       "The current cell scale (1.500) is not contained in the scale range you have entered. It will now be "
       "automatically added.",
       "1.5, 2.0-3.0"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.typed);
    select({c.feature});
    QVLIB_SYMBOLOGYDIALOG& o = *fteDialog_getSymbologyDialog();
    o.symbology.textHeight = 2;
    o.symbology.scale = DPoint3d{1.5, 1, 1};
    o.switches.textHeightOn = o.switches.scaleXOn = 1;
    o.switches.textHeightRangeOn = o.switches.scaleXRangeOn = 1;
    MSDialogP d = mdlDialog_open(nullptr, c.dialog);
    ASSERT_NE(d, nullptr);
    // Boxes are counted from 0, so the count before the step is also the index of the box the step
    // may show. The list of shown boxes need not be empty for this.
    const int before = dlgHost_shownCount();
    const std::string step = "set dTxt " + std::to_string(c.item) + " \"" + c.typed + "\"\n";
    ASSERT_EQ(dialogMgr_runScript(d, step.c_str(), nullptr), 0);
    const char* list = c.item == 36309 ? o.textHeightRange : o.scaleXRange;
    DlgHostMessageBox box{};
    if (*c.note) {
      ASSERT_EQ(dlgHost_shownCount(), before + 1);
      ASSERT_TRUE(dlgHost_getShownBox(before, &box));
      EXPECT_EQ(rt::toUtf8(box.text), c.note);
    } else {
      EXPECT_EQ(dlgHost_shownCount(), before);
    }
    EXPECT_EQ(std::string(list), c.list);
    mdlDialog_closeDialog(d);
  }
}

TEST_F(Hooks, AnglesAreBroughtIntoAWholeTurnAndSwitchesOverEmptySizesTakeTheActiveOnes) {
  openEditor("Roads\n  label:3\n");
  select({"label"});
  QVLIB_SYMBOLOGYDIALOG& o = *fteDialog_getSymbologyDialog();
  const double perMaster = mdlModelRef_getUorPerMaster(mdlModelRef_getActive());
  // The host keeps the active text height in units of resolution, while the feature's height is in
  // master units. Setting 2.5 times the factor should therefore arrive as 2.5.
  ActiveParams::SetValue(2.5 * perMaster, ACTIVEPARAM_TEXTHEIGHT);
  o.switches.textHeightOn = 0;
  o.switches.angleXOn = 1;
  o.symbology.textHeight = 0;
  MSDialogP text = mdlDialog_open(nullptr, 3);
  ASSERT_NE(text, nullptr);
  // 400 degrees is brought into a whole turn and becomes 40. The toggle turns on the text height,
  // whose value is 0, so it takes the active size.
  ASSERT_EQ(dialogMgr_runScript(text, "set dTxt 36700 \"400\"\ntoggle tBtn 35015\n", nullptr), 0);
  EXPECT_DOUBLE_EQ(o.symbology.xAngle, 40);
  EXPECT_DOUBLE_EQ(o.symbology.textHeight, 2.5);
  // A height already set is kept.
  o.symbology.textHeight = 1;
  // The switch is on at this point, so it takes two toggles, off and on again, to go through the
  // switching on once more, this time with a height that is not 0.
  ASSERT_EQ(dialogMgr_runScript(text, "toggle tBtn 35015\ntoggle tBtn 35015\n", nullptr), 0);
  EXPECT_DOUBLE_EQ(o.symbology.textHeight, 1);
  mdlDialog_closeDialog(text);
}

// Options tied to another: the patterning command and the hatch kind name one choice, the
// proportional switch makes the sizes or scales equal and locks them, the shared cell type brings
// its definition type, the wait switches clear what they exclude and the Cell Selector file
// takes the cell library; each is committed into the feature.
TEST_F(Hooks, PairedOptionsFollowEachOtherAndAreCommitted) {
  openEditor("Roads\n  label:3\n  tree:0\n  fill:8\n  dim:6\n");
  using Options = QVLIB_SYMBOLOGYDIALOG;
  struct Case {
    const char* name;
    const char* feature;
    int dialog;
    void (*before)(Options&);
    const char* script;
    bool (*after)(Options const&);
  } const cases[] = {
      {"command gives its kind", "fill", 10, [](Options& o) { o.hatchPlacement = 3; }, "set cmbo 38122 25\n",
       [](Options const& o) { return o.hatchPlacement == 25 && o.symbology.hatchKind == 3; }},
      {"command of the second group", "fill", 10, [](Options& o) { o.hatchPlacement = 1; }, "set cmbo 38122 12\n",
       [](Options const& o) { return o.symbology.hatchKind == 1; }},
      {"kind gives its first command", "fill", 10,
       [](Options& o) {
         // The feature starts with command 25 of kind 3, so choosing kind 1 has to change the
         // command too. It becomes 9, the first command of that kind. The case before it goes the
         // other way, from command 12 to kind 1.
         o.hatchPlacement = 25;
         o.symbology.hatchKind = 3;
       },
       "set oBtn 42103 1\n", [](Options const& o) { return o.hatchPlacement == 9 && o.symbology.hatchKind == 1; }},
      {"kind without a command", "fill", 10,
       [](Options& o) {
         // Without a command to begin with, the chosen kind is stored but no command is made up
         // for it, so the placement stays 0.
         o.hatchPlacement = 0;
         o.symbology.hatchKind = 0;
       },
       "set oBtn 42103 2\n", [](Options const& o) { return o.hatchPlacement == 0 && o.symbology.hatchKind == 2; }},
      {"proportional text", "label", 3,
       [](Options& o) {
         // The height is the source here: the width goes from 1 to 2 and not the height from 2 to
         // 1. The size lock is closed along with it, so later edits keep the two together.
         o.switches.textWidthOn = o.switches.textHeightOn = 1;
         o.symbology.textHeight = 2;
         o.symbology.textWidth = 1;
       },
       "toggle tBtn 35670\n",
       [](Options const& o) {
         return o.switches.scaleLock == 1 && o.symbology.textWidth == 2 && gSettings.dialog.feature.iTextSizeLock == 1;
       }},
      {"proportional cell", "tree", 2,
       [](Options& o) {
         // With the scales 1, 2 and 3 the y value is the source: x and z both become 2, whichever
         // item has the focus. The lock button, in contrast, takes the focused axis.
         o.switches.scaleXOn = o.switches.scaleYOn = o.switches.scaleZOn = 1;
         o.symbology.scale = DPoint3d{1, 2, 3};
       },
       "toggle tBtn 35670\n",
       [](Options const& o) {
         return o.symbology.scale.x == 2 && o.symbology.scale.z == 2 && gSettings.dialog.feature.iCellScaleLock == 1;
       }},
      {"proportional dimension text", "dim", 48,
       [](Options& o) {
         o.switches.dimTextWidthOn = o.switches.dimTextHeightOn = 1;
         o.symbology.dimTextHeight = 3;
         o.symbology.dimTextWidth = 1;
       },
       "toggle tBtn 35670\n",
       [](Options const& o) { return o.symbology.dimTextWidth == 3 && gSettings.dialog.feature.iTextSizeLock == 1; }},
      {"shared cell brings its definition", "tree", 2,
       [](Options& o) { o.switches.allowedElementTypes[34] = o.switches.allowedElementTypes[35] = 0; },
       "toggle tBtn 35024\n",
       [](Options const& o) { return o.switches.allowedElementTypes[35] == 1 && o.switches.allowedElementTypes[34] == 1; }},
      {"wait off clears wait on reset", "label", 3,
       [](Options& o) { o.switches.postPlaceOn = o.switches.postPlaceOrReset = 1; }, "toggle tBtn 35663\n",
       [](Options const& o) { return o.switches.postPlaceOn == 0 && o.switches.postPlaceOrReset == 0; }},
      {"wait on reset clears the reset command", "label", 3,
       [](Options& o) {
         // The two switches exclude each other, so turning one on has to clear the other. The test
         // starts from the excluded one being on, which would otherwise remain set.
         o.switches.postPlaceOn = o.switches.onResetOn = 1;
         o.switches.postPlaceOrReset = 0;
       },
       "toggle tBtn 35671\n",
       [](Options const& o) { return o.switches.postPlaceOrReset == 1 && o.switches.onResetOn == 0; }},
      {"Cell Selector file takes the library", "tree", 2,
       [](Options& o) {
         // The file name starts empty, which is the state in which switching the file on takes
         // over the feature's cell library.
         o.cellChooser = 1;
         o.cellChooserOpenFile = 0;
         o.cellChooserFile[0] = 0;
         std::strcpy(o.symbology.cellLibrary, "roads.cel");
       },
       "toggle tBtn 35318\n",
       [](Options const& o) { return o.cellChooserOpenFile == 1 && std::strcmp(o.cellChooserFile, "roads.cel") == 0; }},
  };
  // Each case is checked twice with the same function, first on the edit buffer and then on the
  // feature's record, so a change that stays in the buffer without being committed fails.
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    select({c.feature});
    gSettings.dialog.feature.iTextSizeLock = gSettings.dialog.feature.iCellScaleLock = 0;
    Options& o = *fteDialog_getSymbologyDialog();
    // The buffer is changed between the selection and the opening, so the dialog shows the case's
    // starting values when it is set up and the script acts on them.
    c.before(o);
    MSDialogP d = mdlDialog_open(nullptr, c.dialog);
    ASSERT_NE(d, nullptr);
    Utf8CP error = nullptr;
    ASSERT_EQ(dialogMgr_runScript(d, c.script, &error), 0) << (error ? error : "");
    EXPECT_TRUE(c.after(o));
    EXPECT_TRUE(c.after(rec(c.feature)->options)) << "committed";
    mdlDialog_closeDialog(d);
  }
}

// User data typed as text becomes the feature's bytes (shown again as hexadecimal), and the
// length box sets the length within the bytes the feature holds.
TEST_F(Hooks, TypedUserDataBecomesTheFeaturesBytes) {
  openEditor("Roads\n  tree:0\n");
  select({"tree"});
  QVLIB_SYMBOLOGYDIALOG& o = *fteDialog_getSymbologyDialog();
  // Entry type 0 takes the text as characters, one byte each. It is set before the dialog opens so
  // that the text field is the one in use.
  gSettings.dialog.fte.props.iUserDataEntryType = 0;
  o.switches.attributeOn = o.switches.attributeDataOn = 1;
  MSDialogP d = mdlDialog_open(nullptr, 2);
  ASSERT_NE(d, nullptr);
  Utf8CP error = nullptr;
  ASSERT_EQ(dialogMgr_runScript(d, "set mTxt 40429 \"abc\"\n", &error), 0) << (error ? error : "");
  EXPECT_EQ(o.symbology.attributeLength, 3);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(o.symbology.attributeData), 3), "abc");
  // The hexadecimal form is kept beside the bytes: a, b and c are 61, 62 and 63.
  EXPECT_STREQ(gSettings.dialog.fte.props.cUserDataHexA, "616263");
  EXPECT_EQ(rec("tree")->options.symbology.attributeLength, 3) << "committed";
  // The cases build on each other within one open dialog. 2 is taken as it is, 9999 is cut to the
  // 256 bytes the feature holds, and x is not a number, so the 256 of the case before stays.
  struct Case {
    const char* typed;
    int length;
  } const cases[] = {{"2", 2}, {"9999", 256}, {"x", 256}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::string step = std::string("set dTxt 38665 \"") + c.typed + "\"\n";
    ASSERT_EQ(dialogMgr_runScript(d, step.c_str(), &error), 0) << (error ? error : "");
    EXPECT_EQ(o.symbology.attributeLength, c.length);
  }
  mdlDialog_closeDialog(d);
}

// The user data's application, id, hexadecimal bytes and words: each form the user types lands
// in the feature's bytes at its place, within the length, and is committed.
TEST_F(Hooks, UserDataIdApplicationHexAndWordsReachTheFeature) {
  openEditor("Roads\n  tree:0\n");
  select({"tree"});
  QVLIB_SYMBOLOGYDIALOG& o = *fteDialog_getSymbologyDialog();
  QVLIB_ELEMENTSYMBOLOGY& y = o.symbology;
  auto& props = gSettings.dialog.fte.props;
  o.switches.attributeOn = o.switches.attributeDataOn = 1;
  MSDialogP d = mdlDialog_open(nullptr, 2);
  ASSERT_NE(d, nullptr);
  auto run = [&](std::string const& steps) {
    Utf8CP error = nullptr;
    ASSERT_EQ(dialogMgr_runScript(d, steps.c_str(), &error), 0) << steps << (error ? error : "");
  };
  // Reads the application shown by the option button through the host and not from the settings. A
  // value of another format gives -1, which matches none of the expected kinds. The caller has to
  // have the dialog open.
  auto shownKind = [&] {
    ValueDescr v{};
    EXPECT_EQ(mdlDialog_itemGetValue(&v, d, mdlDialog_itemIndexGet(d, RTYPE_OptionButton, 37213, 0)), 0);
    return v.formatType == VALUEFORMAT_Long ? v.value.sLong : -1;
  };
  // The application names the id, a typed id names the application; user-defined clears it.
  struct Id {
    const char* step;
    uint32_t id;
    int32_t thirdParty, kind;
  } const ids[] = {{"set oBtn 37213 2\n", 22185, 22185, 2},
                   {"set dTxt 36421 \"20299\"\n", 20299, 20299, 1},
                   {"set dTxt 36421 \"4711\"\n", 4711, 0, 0},
                   {"set oBtn 37213 0\n", 0, 0, 0}};
  for (Id const& c : ids) {
    SCOPED_TRACE(c.step);
    run(c.step);
    EXPECT_EQ(y.attributeId, c.id);
    EXPECT_EQ(y.thirdPartyType, c.thirdParty);
    EXPECT_EQ(shownKind(), c.kind);
    EXPECT_EQ(rec("tree")->options.symbology.attributeId, c.id) << "committed";
  }
  // Hexadecimal bytes (entry mode 1), blanks ignored; the printable form follows.
  run("set oBtn 37316 1\n");
  ASSERT_EQ(props.iUserDataEntryType, 1);
  run("set dTxt 36422 \"41 ff42\"\n");
  ASSERT_EQ(y.attributeLength, 3);
  EXPECT_EQ(std::vector<uint8_t>(y.attributeData, y.attributeData + 3), (std::vector<uint8_t>{0x41, 0xff, 0x42}));
  // The bytes are 41, ff and 42. Only the first and the last are printable, as A and B, and the
  // middle one is shown as a dot.
  EXPECT_STREQ(props.cUserDataAsciiA, "A.B");
  // Words: hexadecimal (mode 2) or decimal (mode 3) at page * 16 + word * 2, little-endian; the
  // eighth word counts too, and a word past the length is not written.
  run("set dTxt 36422 \"" + std::string(36, '0') + "\"\n");
  ASSERT_EQ(y.attributeLength, 18);
  // Item 36424 is the first word of the page and 36431 the eighth, so on page 0 the latter lies at
  // 0 * 16 + 7 * 2 = 14. On page 1 the first word lies at 16. BEEF is stored as ef be, and the
  // decimal -2 is fffe and stored as fe ff.
  struct Word {
    int entry, page, item;
    const char* typed;
    int offset;
    uint8_t low, high;
  } const words[] = {{2, 0, 36424, "BEEF", 0, 0xef, 0xbe},
                     {2, 0, 36431, "0102", 14, 0x02, 0x01},
                     {3, 0, 36425, "-2", 2, 0xfe, 0xff},
                     {2, 1, 36424, "abcd", 16, 0xcd, 0xab}};
  for (Word const& c : words) {
    SCOPED_TRACE(c.typed);
    props.iUserDataEntryType = c.entry;
    // The page is set before the word is typed, because the word items are the same on every page
    // and the page decides where their value goes.
    run("set dTxt 38662 \"" + std::to_string(c.page) + "\"\n");
    EXPECT_EQ(fteDialog_userDataPage(nullptr), c.page);
    run("set dTxt " + std::to_string(c.item) + " \"" + c.typed + "\"\n");
    EXPECT_EQ(y.attributeData[c.offset], c.low);
    EXPECT_EQ(y.attributeData[c.offset + 1], c.high);
  }
  EXPECT_EQ(y.attributeLength, 18);
  EXPECT_EQ(rec("tree")->options.symbology.attributeData[16], 0xcd) << "committed";
  // The utility-network form: the spin box is the third word of the page.
  run("set oBtn 37213 4\n");
  run("set dTxt 38662 \"0\"\n");
  run("set dTxt 38666 \"7\"\n");
  // The third word of page 0 starts at byte 4. The 7 goes into the low byte and the high byte is
  // 0, in the same order as for the typed words.
  EXPECT_EQ(y.attributeData[4], 7);
  EXPECT_EQ(y.attributeData[5], 0);
  mdlDialog_closeDialog(d);
}

// A graphic cell placed relative to its levels is warned about and keeps the mode; the other
// modes pass without a box.
TEST_F(Hooks, ARelativeCellLevelModeWarnsAndIsKept) {
  openEditor("Roads\n  tree:0\n");
  select({"tree"});
  QVLIB_SYMBOLOGYDIALOG& o = *fteDialog_getSymbologyDialog();
  // The cell is set to be placed as a graphic cell, the case in which the relative mode gives its
  // warning.
  o.cellPlacement = 0;
  MSDialogP d = mdlDialog_open(nullptr, 2);
  ASSERT_NE(d, nullptr);
  // The warned mode stands between two quiet ones, so the last round also shows that no further
  // box follows once the warning was given.
  for (int mode : {1, 2, 0}) {
    SCOPED_TRACE(mode);
    const int before = dlgHost_shownCount();
    const std::string step = "set oBtn 37115 " + std::to_string(mode) + "\n";
    ASSERT_EQ(dialogMgr_runScript(d, step.c_str(), nullptr), 0);
    // The mode takes the two bits from bit 4 of the cell flags, so mode 2 is 0x20 there. The mask
    // leaves the other flags out of the comparison.
    EXPECT_EQ((o.symbology.cellFlags >> 4) & 3, uint32_t(mode));
    if (mode == 2) {
      ASSERT_EQ(dlgHost_shownCount(), before + 1);
      DlgHostMessageBox box{};
      ASSERT_TRUE(dlgHost_getShownBox(before, &box));
      // A search from the end limited to position 0 finds the text only at the very start, so this
      // compares the beginning of the warning and leaves its rest open.
      EXPECT_EQ(rt::toUtf8(box.text).rfind("WARNING: In MicroStation v8 and above it is not recommended", 0), 0u);
    } else {
      EXPECT_EQ(dlgHost_shownCount(), before);
    }
  }
  mdlDialog_closeDialog(d);
}

TEST_F(Hooks, TheHatchColourPickerShowsAndTakesOnlyTheHatchColour) {
  openEditor("Roads\n  fill:8\n");
  select({"fill"});
  QVLIB_SYMBOLOGYDIALOG& o = *fteDialog_getSymbologyDialog();
  // Both colours are switched on and given different values, so a picker bound to the element
  // colour by mistake would show 3 instead of 5, or change it.
  o.switches.hatchColourOn = o.switches.colourOn = 1;
  o.symbology.patternColour = 5;
  o.symbology.colour = 3;
  MSDialogP d = mdlDialog_open(nullptr, 10);
  ASSERT_NE(d, nullptr);
  DialogItem* picker = fteItem_find(d, 38123);
  ASSERT_NE(picker, nullptr);
  ValueDescr shown{};
  ASSERT_EQ(mdlDialog_rItemValueGet(picker->rawItemP, &shown), 0);
  EXPECT_EQ(shown.value.sLong, 5);
  Utf8CP error = nullptr;
  ASSERT_EQ(dialogMgr_runScript(d, "set cmbo 38123 7\n", &error), 0) << (error ? error : "");
  EXPECT_EQ(o.symbology.patternColour, 7);
  EXPECT_EQ(o.symbology.colour, 3);
  EXPECT_EQ(rec("fill")->options.symbology.patternColour, 7) << "committed";
  mdlDialog_closeDialog(d);
}

TEST_F(Hooks, AChosenTextStyleBringsItsSizesInMasterUnits) {
  const double perMaster = mdlModelRef_getUorPerMaster(mdlModelRef_getActive());
  TextStyleProps props;
  props.height = 3 * perMaster;
  props.width = 2 * perMaster;
  props.lineSpacing = 0.5 * perMaster;
  props.slant = 15;  // not italic: no slant
  // The style goes into the active design file before the editor and its dialog are opened, so the
  // picker finds it when it builds its list. The result is 0 when the style could not be added.
  ASSERT_NE(DgnTextStyle(u"Notes", props).AddToFile(mdlModelRef_getDgnFile(mdlModelRef_getActive())), 0u);
  openEditor("Roads\n  label:3\n");
  select({"label"});
  QVLIB_SYMBOLOGYDIALOG& o = *fteDialog_getSymbologyDialog();
  o.switches.textStyleOn = 1;
  // The style brings no colour of its own, so the element colour 4 has to turn up as the text
  // colour, with the override switched off.
  o.symbology.colour = 4;
  MSDialogP d = mdlDialog_open(nullptr, 3);
  ASSERT_NE(d, nullptr);
  Utf8CP error = nullptr;
  ASSERT_EQ(dialogMgr_runScript(d, "set cmbo 38012 \"Notes\"\n", &error), 0)
      << (error ? error : "") << (fteTest::gLog.empty() ? "" : rt::toUtf8(fteTest::gLog.back()));
  QVLIB_ELEMENTSYMBOLOGY const& s = o.symbology;
  EXPECT_STREQ(s.textStyleName, "Notes");
  EXPECT_DOUBLE_EQ(s.textHeight, 3);
  EXPECT_DOUBLE_EQ(s.textWidth, 2);
  EXPECT_DOUBLE_EQ(s.lineSpacing, 0.5);
  // The style carries a slant of 15 but is not marked italic, so the slant that reaches the
  // feature is 0 and not the stored number.
  EXPECT_EQ(s.slant, 0);
  EXPECT_EQ(s.textColourOverride, 0);
  EXPECT_EQ(s.textColour, 4) << "without a colour of its own the text takes the element colour";
  mdlDialog_closeDialog(d);
}

TEST_F(Hooks, TheModelPickerListsTheDesignsModelsAndAnEmptyNameTakesTheActiveOne) {
  openEditor("Roads\n  label:3\n");
  select({"label"});
  QVLIB_SYMBOLOGYDIALOG& o = *fteDialog_getSymbologyDialog();
  WChar active[512] = u"";
  ASSERT_EQ(mdlModelRef_getModelName(mdlModelRef_getActive(), active, 512), 0);
  // An empty name is replaced by the active model's on opening. Sheet is kept although the design
  // has no model of that name, so the feature's own value is not overwritten just because the
  // picker cannot show it.
  for (const char* before : {"", "Sheet"}) {
    std::strcpy(o.symbology.fileModelName, before);
    MSDialogP d = mdlDialog_open(nullptr, 3);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(std::string(o.symbology.fileModelName), *before ? before : rt::toUtf8(active));
    DialogItem* picker = fteItem_find(d, 38111);
    ASSERT_NE(picker, nullptr);
    ListModelP models = mdlDialog_comboBoxGetListModelP(picker->rawItemP);
    ASSERT_NE(models, nullptr);
    ASSERT_EQ(mdlListModel_getRowCount(models), 1);
    WCharCP name = nullptr;
    // The model's name is read from column 1 of the row, not from column 0 as with the filter
    // history.
    mdlListCell_getDisplayText(mdlListModel_getCellAtIndexes(models, 0, 1), &name);
    EXPECT_EQ(std::u16string(name ? name : u""), std::u16string(active));
    mdlDialog_closeDialog(d);
  }
}

// The text-snippet picker lists the categories (not to be chosen) and their favourites; an empty
// favourite takes the first favourite, a chosen one becomes the feature's and is switched on.
TEST_F(Hooks, TheSnippetPickerOffersTheFavouritesAndAChosenOneBecomesTheFeatures) {
  openEditor("Roads\n  label:3\n");
  select({"label"});
  TextSnippetCategoryP root = mdlTextSnippet_getRootCategory(mdlModelRef_getDgnFile(mdlModelRef_getActive()));
  ASSERT_NE(root, nullptr);
  // The category and its favourites are added before the dialog opens, since the picker is filled
  // from the file at that time. Signs becomes a row of its own above its two favourites, so taking
  // simply the first row would give Signs.
  TextSnippetCategoryP signs = mdlTextSnippetCategory_add(root, u"Signs");
  ASSERT_EQ(mdlTextSnippetCategory_addFavorite(signs, u"Stop"), 0);
  ASSERT_EQ(mdlTextSnippetCategory_addFavorite(signs, u"Give Way"), 0);
  QVLIB_SYMBOLOGYDIALOG& o = *fteDialog_getSymbologyDialog();
  o.favouriteName[0] = 0;
  o.favouriteOn = 0;
  MSDialogP d = mdlDialog_open(nullptr, 3);
  ASSERT_NE(d, nullptr);
  EXPECT_STREQ(o.favouriteName, "Stop") << "the first favourite, not the category";
  // Filling in the first favourite must not switch the option on, or just opening the dialog would
  // change what the feature places. Only the choice below sets it to 1.
  EXPECT_EQ(o.favouriteOn, 0) << "offered, not yet chosen";
  Utf8CP error = nullptr;
  ASSERT_EQ(dialogMgr_runScript(d, "set cmbo 38087 \"Give Way\"\n", &error), 0) << (error ? error : "");
  EXPECT_STREQ(o.favouriteName, "Give Way");
  EXPECT_EQ(o.favouriteOn, 1);
  EXPECT_STREQ(rec("label")->options.favouriteName, "Give Way") << "committed";
  mdlDialog_closeDialog(d);
}

TEST_F(Hooks, TheFeatureListsBalloonNamesTheRowsPathByItsMode) {
  openEditor("Roads\n  edge\n  kerb\n");
  std::strcpy(rec("kerb")->options.description, "Kerb stones");
  RawItemHdr* list = fteDialog_getListBoxP();
  auto& f = gSettings.dialog.fte;
  // The modes differ in when the balloon appears and in what it holds: 0 gives none, 2 gives the
  // path only while a filter is set, 1 gives it without a filter too, and 3 adds the description.
  struct Case {
    int mode;
    const char* filter;
    const char* balloon;
  } const cases[] = {
      {0, "", ""},
      {2, "", ""},
      {1, "", "Full Path: Roads.kerb"},
      {2, "k", "Full Path: Roads.kerb"},
      {3, "", "Full Path: Roads.kerb\nDescription: Kerb stones"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.mode);
    f.balloon.sListRowMode = int16_t(c.mode);
    // The filter is written straight into the setting and no typing message is sent, so the rows
    // stay where they are and the pointer position below still means kerb.
    std::strcpy(f.stringFilter.cStringFilterA, c.filter);
    // The balloon is emptied first, so a text left by the case before cannot be mistaken for the
    // answer to this hover.
    mdlDialog_rItemBalloonTextSet(list, u"", false);
    // Row 2 (kerb) under the headings, 15 pixels a row.
    ASSERT_EQ(dialogMgr_runScript(db, "hover lBox 36910 20 51\n", nullptr), 0);
    WCharCP shown = dialogMgr_itemBalloonText(list);
    EXPECT_EQ(rt::toUtf8(shown ? shown : u""), c.balloon);
  }
  f.balloon.sListRowMode = 2;
  f.stringFilter.cStringFilterA[0] = 0;
}

TEST_F(Hooks, DraggedRowsMoveAfterTheRowAboveTheDropPoint) {
  struct Case {
    const char* dragged;
    int row;  // the drop row; -1 below the list
    const char* after;
  } const cases[] = {
      {"a", -1, "Roads\n  b\n  c\n  a\n"},  // below the last row: after it
      {"c", 2, "Roads\n  a\n  c\n  b\n"},   // on row 2 (b): after the row above it (a)
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.row);
    openEditor("Roads\n  a\n  b\n  c\n");
    select({c.dragged});
    RawItemHdr* list = fteDialog_getListBoxP();
    EXPECT_EQ(dialogMgr_listBoxDragDrop(list, list, c.row), 0);
    // The tree itself is compared as text, so the test covers the order of the records and not
    // just that of the list's rows.
    EXPECT_EQ(featureTest::text(featureModel_getSettings()->loadedTree), c.after);
    closeAll();
  }
  // Another list does not take the rows: nothing moves (and the drag's record is freed).
  openEditor("Roads\n  a\n  b\n");
  select({"a"});
  ListModelP rows = mdlListModel_create(1);
  mdlListModel_addRow(rows, mdlListRow_create(rows));
  // The box is opened only for its list box, which is a valid drop target of another kind. Its
  // single row makes the drop row 0 exist, so the refusal cannot come from a missing row.
  MSDialogP box = qvDialogMsgBox_listBoxModify(nullptr, nullptr, nullptr, rows, nullptr, u"Other", nullptr, nullptr,
                                               nullptr, nullptr, nullptr, nullptr, nullptr, 0, false, nullptr, 0, 0);
  ASSERT_NE(box, nullptr);
  DialogItem* other = mdlDialog_itemGetByTypeAndId(box, RTYPE_ListBox, QVDIALOG_MSGBOX_ItemList, 0);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(dialogMgr_listBoxDragDrop(fteDialog_getListBoxP(), other->rawItemP, 0), 0x8000);
  EXPECT_EQ(featureTest::text(featureModel_getSettings()->loadedTree), "Roads\n  a\n  b\n");
  mdlDialog_closeDialog(box);
}

TEST_F(Hooks, TheEditorsHiddenSeparateMenuAndDropdownSwitchesGoIntoTheSelectedFeature) {
  openEditor("Roads\n  G/\n    a\n  b\n");
  select({"G"});
  // The drop-down switch marks the group with its descendants and keeps it selected.
  ASSERT_EQ(dialogMgr_runScript(db, "toggle tBtn 35108\n", nullptr), 0);
  EXPECT_TRUE(rec("G")->flags & FEATURE_FLAG_Dropdown);
  EXPECT_TRUE(rec("a")->flags & FEATURE_FLAG_Dropdown);
  EXPECT_FALSE(rec("b")->flags & FEATURE_FLAG_Dropdown);
  // Changing the switch must not lose the selection, since the following toggles act on the
  // selected feature and would go nowhere without G.
  EXPECT_EQ(featureListBox_getSelectedFeature(fteDialog_getListBoxP(), featureModel_getSettings()->loadedTree),
            rec("G"));
  ASSERT_EQ(dialogMgr_runScript(db, "toggle tBtn 35108\n", nullptr), 0);
  EXPECT_FALSE(rec("G")->flags & FEATURE_FLAG_Dropdown) << "and clears it again";
  // Hiding and the separate menu are switched in one script. The hidden flag goes down to a as
  // well, and the torn-off flag is checked on G alone.
  ASSERT_EQ(dialogMgr_runScript(db, "toggle tBtn 35107\ntoggle tBtn 35262\n", nullptr), 0);
  EXPECT_TRUE(rec("G")->flags & FEATURE_FLAG_AnyHidden);
  EXPECT_TRUE(rec("a")->flags & FEATURE_FLAG_AnyHidden) << "with its descendants";
  EXPECT_FALSE(rec("b")->flags & FEATURE_FLAG_AnyHidden);
  EXPECT_TRUE(rec("G")->flags & FEATURE_FLAG_TornOff);
  // A user who may not edit changes nothing.
  gSettings.currentUser.ulPrivileges = 0;
  select({"b"});
  // The status of the script is not checked, because the host may already refuse the step on an
  // item the user cannot change. What counts is that the record of b keeps its flag.
  dialogMgr_runScript(db, "toggle tBtn 35107\n", nullptr);
  EXPECT_FALSE(rec("b")->flags & FEATURE_FLAG_AnyHidden);
}

TEST_F(Hooks, ANewFeatureTypeGivesTheSelectedFeatureThatTypesDefaults) {
  struct Case {
    int type;
    const char* name;  // afterwards
  } const cases[] = {{FEATURE_TYPE_Text, "kerb"}, {FEATURE_TYPE_Separator, " "}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.type);
    openEditor("Roads\n  kerb:1\n");
    select({"kerb"});
    QVLIB_SYMBOLOGYFEATURE* kerb = rec("kerb");
    // The record is given things that belong to the old type: element type 4, the lines, is
    // accepted and a key-in text is set. Taking the new type's defaults has to clear the accepted
    // type.
    kerb->options.switches.allowedElementTypes[4] = 1;
    std::strcpy(kerb->options.keyinScript, "co=3");
    // Selecting the feature again brings the changes made directly to the record into the edit
    // buffer. Otherwise the commit after the type change would work from the older buffer.
    select({"kerb"});
    const std::string step = "set oBtn 38000 " + std::to_string(c.type) + "\n";
    Utf8CP error = nullptr;
    ASSERT_EQ(dialogMgr_runScript(db, step.c_str(), &error), 0) << (error ? error : "");
    EXPECT_EQ(kerb->options.featureType, c.type);
    // A change to text keeps the name kerb, while a separator has no name of its own and gets a
    // single blank.
    EXPECT_STREQ(kerb->options.name, c.name);
    EXPECT_EQ(kerb->options.symbology.elementType, featureDefaults_getElmTypeFromFeatureType(c.type));
    EXPECT_EQ(kerb->options.switches.allowedElementTypes[4], 0) << "lines are no longer accepted";
    EXPECT_EQ(fteDialog_getSymbologyDialog()->featureType, c.type) << "the edit buffer follows";
    closeAll();
  }
}

TEST_F(Hooks, AnEditedKeyinTextIsReadBackIntoTheOptionsAndCommitted) {
  openEditor("Roads\n  label:3\n");
  select({"label"});
  QVLIB_SYMBOLOGYDIALOG& o = *fteDialog_getSymbologyDialog();
  MSDialogP d = mdlDialog_open(nullptr, 3);
  ASSERT_NE(d, nullptr);
  Utf8CP error = nullptr;
  ASSERT_EQ(dialogMgr_runScript(d, "set mTxt 40401 \"co=5\"\n", &error), 0)
      << (error ? error : "") << (fteTest::gLog.empty() ? "" : rt::toUtf8(fteTest::gLog.back()));
  // The typed text is kept as it was and its content is applied as well: co=5 sets the colour in
  // the buffer to 5. The record then shows that the text was committed.
  EXPECT_STREQ(o.keyinScript, "co=5");
  EXPECT_EQ(o.symbology.colour, 5) << "what the script names is read back";
  EXPECT_STREQ(rec("label")->options.keyinScript, "co=5") << "committed";
  mdlDialog_closeDialog(d);
}

TEST_F(Hooks, AnItemGettingTheFocusShowsItsHelp) {
  openEditor("Roads\n  fill:8\n");
  select({"fill"});
  fteDialog_getSymbologyDialog()->switches.patternAngleOn = 1;
  MSDialogP d = mdlDialog_open(nullptr, 10);
  ASSERT_NE(d, nullptr);
  // Reads the help field as shown text. A dialog without the field, or a value that is not a wide
  // string, gives an empty result.
  auto helpText = [](MSDialogP dialog) {
    DialogItem* field = mdlDialog_itemGetByTypeAndId(dialog, RTYPE_MultilineText, FTEHELP_FieldItem, 0);
    if (!field) return std::string();
    ValueDescr v{};
    mdlDialog_itemGetValue(&v, dialog, field->itemIndex);
    const bool wide = v.formatType == VALUEFORMAT_WideString && v.value.wideString;
    std::string text = wide ? rt::toUtf8(v.value.wideString) : "";
    // The text was copied into a std::string before this point, because freeing the value releases
    // the string it points to.
    mdlValueDescr_freeStringValue(&v);
    return text;
  };
  // The message names the item in the option dialog, but the help is looked for in the editor, so
  // the dialog of the message and the dialog of the help field are different ones.
  send(&fteHooks_text, 36712, DITEM_MESSAGE_FOCUSIN, {}, d);
  const std::string shown = helpText(db);  // the option dialogs' help shows in the editor
  EXPECT_NE(shown.find("This text item specifies the required hatch angle in degrees."), std::string::npos) << shown;
  mdlDialog_closeDialog(d);
}

// The editor keeps at least its smallest size, lays itself out for the size asked and opens
// again at the last one; a move changes nothing.
TEST_F(Hooks, TheEditorKeepsItsSmallestSizeAndReopensAtItsLast) {
  openEditor(kTree);
  // The smallest size is given in dialog units and has to be converted, since the resize request
  // and the window's extent are in pixels.
  const int minWidth = mdlDialog_toPixels(db, 372), minHeight = mdlDialog_toPixels(db, 420);
  struct Case {
    // Width and height are limited separately: with 200 pixels more than the smallest width and a
    // height of 100, the width is kept and only the height is raised.
    int kind, width, height, expectWidth, expectHeight;
  } const cases[] = {
      {0, 100, 100, minWidth, minHeight},
      {0, minWidth + 200, 100, minWidth + 200, minHeight},
      {0, 900, 800, 900, 800},
      {RESIZE_MOVE_ONLY, 10, 10, 900, 800},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.width);
    ASSERT_EQ(dialogMgr_resize(db, c.kind, c.width, c.height), 0);
    // A move brings a size of 10 by 10 that must not be used. The window is not measured in that
    // case, but the remembered size is, and it has to stay 900 by 800 from the case before.
    if (c.kind != RESIZE_MOVE_ONLY) {
      int w = 0, h = 0;
      mdlWindow_extentGet(&w, &h, db);
      EXPECT_EQ(w, c.expectWidth);
      EXPECT_EQ(h, c.expectHeight);
    }
    EXPECT_EQ(gSettings.dialog.fte.iLastWinWidth, c.expectWidth);
    EXPECT_EQ(gSettings.dialog.fte.iLastWinHeight, c.expectHeight);
  }
  mdlDialog_closeDialog(db);
  // The dialog is opened directly instead of through openEditor, so the tree already loaded is
  // used again and only the window is new.
  db = mdlDialog_open(nullptr, FTEDIALOG_ID);
  ASSERT_NE(db, nullptr);
  int w = 0, h = 0;
  mdlWindow_extentGet(&w, &h, db);
  EXPECT_EQ(w, 900);
  EXPECT_EQ(h, 800);
}

// A right click on the feature list offers the editor's pop-up menu to a user who may edit; other
// items and a read-only editor offer none.
TEST_F(Hooks, TheFeatureListsPopupMenuIsOfferedOnlyWhereEditsAreAllowed) {
  openEditor(kTree);
  RawItemHdr* list = fteDialog_getListBoxP();
  DialogItem* filter = fteItem_find(db, 36434);
  ASSERT_NE(filter, nullptr);
  int menu = -1;
  ASSERT_EQ(dialogMgr_popupMenuRequest(list, 5, 5, &menu), 0);
  // 0 stands for no menu: the request itself succeeds for the filter field, and the hook just
  // offers nothing there.
  EXPECT_EQ(menu, FTEDIALOG_POPUP_ID);
  ASSERT_EQ(dialogMgr_popupMenuRequest(filter->rawItemP, 5, 5, &menu), 0);
  EXPECT_EQ(menu, 0);
  // It holds the Edit menu's entries, enabled as there, and runs the editor's commands: Copy and
  // Delete for a selected feature, Paste only once something was copied.
  select({"edge"});
  // The menu bar is brought up to date after the selection, because the pop-up entries are enabled
  // as the Edit menu's are. Without this step Copy and Delete could still have the state they had
  // with nothing selected.
  ASSERT_EQ(fteDialog_updateMenuBar(db), 0);
  std::vector<UInt64> chosen;
  dialogMgr_setCommandSink([](UInt64 command, int, void* out) { static_cast<std::vector<UInt64>*>(out)->push_back(command); },
                           &chosen);
  EXPECT_EQ(dialogMgr_popupMenuChoose(list, 5, 5, 32675), 0);
  EXPECT_NE(dialogMgr_popupMenuChoose(list, 5, 5, 32676), 0) << "nothing to paste";
  EXPECT_EQ(dialogMgr_popupMenuChoose(list, 5, 5, 32691), 0);
  dialogMgr_setCommandSink(nullptr, nullptr);
  // Only the two accepted choices reach the sink, in the order they were made. The refused Paste
  // leaves no command behind.
  EXPECT_EQ(chosen, (std::vector<UInt64>{0x0310080000000000ull, 0x0310030000000000ull}));
  // Read-only, the pop-up menu loses its menus as the menu bar loses its edit menus.
  ASSERT_EQ(fteDialog_removeEditMenus(db), 0);
  EXPECT_NE(dialogMgr_popupMenuChoose(list, 5, 5, 32675), 0);
  uint8_t on = 1;
  // Removing the edit menus empties the pop-up menu, but the request still offers it. Once the
  // editor counts as opened read-only, the request gives 0.
  fteDialog_openedReadOnly(&on);
  ASSERT_EQ(dialogMgr_popupMenuRequest(list, 5, 5, &menu), 0);
  EXPECT_EQ(menu, 0);
}

// Closing the editor's window offers the changed tables for export first: Cancel keeps the
// editor open with its changes, No closes it and takes the loaded tree back to the one the
// editor opened on; without changes it closes at once.
TEST_F(Hooks, ClosingTheEditorOffersTheChangesAndCancelKeepsItOpen) {
  struct Case {
    const char* what;
    bool modified;
    int answer;  // 0: no question
    bool closed;
  } const cases[] = {
      {"unchanged", false, 0, true},
      {"Cancel", true, ACTIONBUTTON_CANCEL, false},
      {"No", true, ACTIONBUTTON_NO, true},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    closeAll();
    openEditor(kTree);
    FEATURE_MODEL_SETTINGS* m = featureModel_getSettings();
    // The test builds the list of loaded tables itself, with one entry. Its root is the tree the
    // editor shows, so the list and the settings point to the same records, and the entry's
    // modified mark decides whether the close asks.
    m->loadedTables = ftm_createTableList();
    FeatureTableEntry e{};
    std::strcpy(e.name, "Roads");
    e.modifiedMark = c.modified ? 1 : 0;
    e.root = m->loadedTree;
    qvList_insertAfterMemberIndex(m->loadedTables, -1, 1, &e);
    // The tree the editor opened on; then an edit (a renamed feature) the No answer takes back.
    ASSERT_NE(fteDialog_takeBackupTree(), nullptr);
    const int features = featureTable_getListSize(m->loadedTree);
    std::strcpy(m->loadedTree->firstChild->options.name, "Changed");
    const int before = dlgHost_shownCount();
    // The answer is queued before the close is requested, since the box is answered while the
    // request runs. In the unchanged case none is queued, because no box is expected.
    if (c.answer) dlgHost_pushAnswer(c.answer);
    EXPECT_EQ(dialogMgr_requestClose(db) == 0, c.closed);
    EXPECT_EQ(fteDialog_getDBP() == nullptr, c.closed);
    EXPECT_EQ(dlgHost_shownCount(), before + (c.answer ? 1 : 0));
    if (!c.closed) {
      EXPECT_TRUE(featureTable_areAnyModified(m->loadedTables));
    }
    if (c.answer == ACTIONBUTTON_NO) {
      // The features stay loaded, as they were when the editor opened.
      ASSERT_NE(m->loadedTree, nullptr);
      EXPECT_EQ(featureTable_getListSize(m->loadedTree), features);
      EXPECT_STRNE(m->loadedTree->options.name[0] ? m->loadedTree->firstChild->options.name : "", "Changed");
    }
    // Only the Cancel case still has its window here. It is closed directly, without asking again,
    // and then the saved copy and the table list are released so that the next case starts without
    // them.
    if (fteDialog_getDBP()) mdlDialog_closeDialog(db);
    file_setSavedTreeCopy(nullptr);
    qvList_destroy(&m->loadedTables);
  }
}

// The locks of Conform's choose-cell and by-ranges dialogs and of the drafting by-ranges dialog
// follow the feature those dialogs work on: a locked feature scale locks them for good, no
// allowed preset axis leaves nothing to lock, and a press copies the focused value (else the
// first) into the others.
struct OtherToolFeature {
  // The members are static because the finder is handed over as a plain function pointer, which
  // carries no object. The cases change them between openings, so the dialogs meet a different
  // feature each time.
  static inline bool exists = true;
  static inline int32_t scaleLock = 0;
  // Answers in the host's manner, 0 for found and 32768 for none. The feature is reset before its
  // lock is set, so nothing is left from what the caller's record held.
  static int find(QVLIB_SYMBOLOGYFEATURE* f) {
    if (!exists) return 32768;
    *f = QVLIB_SYMBOLOGYFEATURE{};
    f->options.switches.scaleLock = scaleLock;
    return 0;
  }
};

TEST_F(Hooks, TheLocksOfOtherToolsDialogsFollowTheirFeature) {
  openEditor(kTree);
  const FteConformFeatureFinder before = fteLocks_setConformFeature(&OtherToolFeature::find);
  auto& presets = gSettings.dialog.conform.chooseCell.presets;
  auto& scale = gSettings.dialog.conform.chooseCell.scaleS;
  // No item gets the focus here, so the first axis leads: with x and y allowed, the 2 of x
  // replaces the 3 of y, and z keeps its 4 because it is not allowed. With the feature's scale
  // locked, the lock is already 1 at create and the press copies nothing.
  struct Case {
    const char* what;
    bool exists;
    int32_t scaleLock;
    bool x, y, z;
    bool enabled;  // the preset lock after create
    int lock;      // iCellScaleLock after a press
    DPoint3d scale;
  } const cases[] = {
      {"two axes allowed", true, 0, true, true, false, true, 1, {2, 2, 4}},
      {"no axis allowed", true, 0, false, false, false, false, 0, {2, 3, 4}},
      {"locked feature scale", true, 1, true, true, true, false, 1, {2, 3, 4}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    OtherToolFeature::exists = c.exists;
    OtherToolFeature::scaleLock = c.scaleLock;
    presets.iAllowXScale = c.x;
    presets.iAllowYScale = c.y;
    presets.iAllowZScale = c.z;
    gSettings.dialog.feature.iCellScaleLock = 0;
    scale = DPoint3d{2, 3, 4};
    MSDialogP cell = mdlDialog_open(nullptr, 49);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(enabled(cell, 40667), c.enabled);
    // The press is sent in the disabled cases too, as it goes directly to the hook. The scales
    // must then be unchanged.
    press(cell, 40667);
    EXPECT_EQ(gSettings.dialog.feature.iCellScaleLock, c.lock);
    EXPECT_DOUBLE_EQ(scale.x, c.scale.x);
    EXPECT_DOUBLE_EQ(scale.y, c.scale.y);
    EXPECT_DOUBLE_EQ(scale.z, c.scale.z);
    mdlDialog_closeDialog(cell);
  }
  // The by-ranges size lock: toggled only with a feature whose scale is free.
  auto& ranges = gSettings.dialog.conform.byRanges;
  // Without a focused size the width takes the height, so the width goes from 1 to 5 in the free
  // case. Without a feature the lock stays 0, and with a locked scale it is 1 from the start, and
  // in both the width stays 1.
  struct RangeCase {
    const char* what;
    bool exists;
    int32_t scaleLock;
    int lock;
    double width;
  } const rangeCases[] = {
      {"free feature", true, 0, 1, 5},
      {"no feature", false, 0, 0, 1},
      {"locked feature scale", true, 1, 1, 1},
  };
  for (RangeCase const& c : rangeCases) {
    SCOPED_TRACE(c.what);
    OtherToolFeature::exists = c.exists;
    OtherToolFeature::scaleLock = c.scaleLock;
    ranges.iScaleLock = 0;
    ranges.dTextWidth = 1;
    ranges.dTextHeight = 5;
    MSDialogP d = mdlDialog_open(nullptr, 65);
    ASSERT_NE(d, nullptr);
    press(d, 40660);
    EXPECT_EQ(ranges.iScaleLock, c.lock) << "a locked feature scale locks at create";
    EXPECT_DOUBLE_EQ(ranges.dTextWidth, c.width);
    mdlDialog_closeDialog(d);
  }
  fteLocks_setConformFeature(before);
}

TEST(ItemTypeProperties, TypeNamesAndIcons) {
  struct Case {
    int type;
    bool array;
    const char16_t* name;
    int icon;
  };
  // The array flag comes before the type: type 5 alone is a String, but with the flag it is an
  // Array with its own icon. The numbers 7 and -1 lie just outside the known range of 0 to 6 and
  // both end as Unknown.
  const Case cases[] = {{0, false, u"Boolean", 39509}, {1, false, u"Date", 39510},      {2, false, u"Double", 39507},
                        {3, false, u"Integer", 39508}, {4, false, u"Point", 39510},     {5, false, u"String", 39504},
                        {6, false, u"Structure", 39505}, {7, false, u"Unknown", 39505}, {-1, false, u"Unknown", 39505},
                        {5, true, u"Array", 39506}};
  for (Case const& c : cases) {
    // The buffer starts with a text of its own, so a call that gave the right icon but left the
    // name alone would fail.
    char16_t name[32] = u"x";
    EXPECT_EQ(fteHooks_getPropertyTypeIcon(name, 32, c.type, c.array), c.icon) << c.type;
    EXPECT_EQ(std::u16string(name), c.name) << c.type;
  }
  char16_t cut[4] = {};
  // The size counts the closing zero, so a buffer of 4 holds the three letters Str of Structure.
  // The icon does not depend on whether the name fits.
  EXPECT_EQ(fteHooks_getPropertyTypeIcon(cut, 4, 6, false), 39505);
  EXPECT_EQ(std::u16string(cut), u"Str") << "cut to the buffer";
  // A null name with size 0 is allowed and nothing is written, so a caller that needs only the
  // icon has to provide no buffer.
  EXPECT_EQ(fteHooks_getPropertyTypeIcon(nullptr, 0, 3, false), 39508) << "the icon alone";
}

}  // namespace
