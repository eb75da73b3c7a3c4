// The drafting menu dialogs built from a fixture tree: menus, labels, icons and key-ins, the Edit
// Group sub-menus, all-drop-down groups as one entry, torn-off groups in dialogs of their own up
// to thirty, the sub-menu limit, a menu bar wider than the screen, and the menu and dialog hooks.
#include "MicroStation/Draft/draftMenu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "MicroStation/Common/mainCommandNumber.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/userProfile.h"
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Draft/draftCmd.h"
#include "MicroStation/Draft/draftDialogTest.h"
#include "MicroStation/Draft/draftDropdown.h"
#include "MicroStation/Draft/draftOptions.h"
#include "MicroStation/Draft/draftTexts.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/tree/featureTestTree.h"
#include "MicroStation/Tools/toolsDrawingScaleTesting.h"
#include "MicroStation/Tools/toolsFilter.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/dialogmgr/DialogScript.h"
#include "host/input/InputQueue.h"
#include "qvDialog/qvDialogTestResources.h"

// These hooks are declared by hand so that the tests can send them messages built on the spot.
// With C linkage a changed parameter list would still link, so the declarations must be kept in
// step with the definitions.
extern "C" void draftHooks_dialog(DialogMessage* m);
extern "C" void draftHooks_listBox(DialogItemMessage* m);
extern "C" void cmd_0x03040000(WCharCP);
extern "C" void draftHooks_textHook(DialogItemMessage* m);
extern "C" void draftHooks_tree(DialogItemMessage* m);

extern "C" {
// Option key-ins, called with an empty argument by the test of the Tools menu marks, which then
// looks at what each has changed in the rebuilt or updated dialog.
void cmd_0x031b1a02(WCharCP);
void cmd_0x031b1a04(WCharCP);
void cmd_0x031b1a09(WCharCP);
}

namespace {

// A snapshot of one menu. entries and labels run in parallel, so labels[k] is the text of
// entries[k], copied here so that comparing it does not depend on the menu's own storage.
struct Menu {
  std::u16string label;
  bool subMenu;
  std::vector<DialogMgrMenuEntry> entries;
  std::vector<std::u16string> labels;   // "" for a separator
};

struct DraftMenus : draftTest::DialogTest {
  // Runs even when a test stops at a failed ASSERT, so no dialog, drop-down or current index is
  // carried over into the next test. The drafting state is put back before the base fixture's own
  // teardown.
  void TearDown() override {
    draftDialog_close(nullptr, false);
    draftDropdown_closeDialog();
    draftDialog_setCurrentIndex(-1);
    DialogTest::TearDown();
  }
  static DialogItem* bar(MSDialogP d) { return mdlDialog_itemGetByTypeAndId(d, RTYPE_MenuBar, 30404, 0); }
  // Reads the whole menu bar of a dialog. Sub-menus come from the same flat list as the top-level
  // menus and differ by the subMenu flag, which is why a nested group such as Kerbs can be found
  // by its label without walking down from T.
  static std::vector<Menu> menus(MSDialogP d) {
    std::vector<Menu> out;
    for (int i = 0; PulldownMenuP m = dialogMgr_menuBarMenuAt(bar(d), i); ++i) {
      Menu menu{dialogMgr_menuLabel(m), dialogMgr_menuIsSubMenu(m) != 0, {}, {}};
      DialogMgrMenuEntry e{};
      for (int k = 0; dialogMgr_pdmEntry(m, k, &e); ++k) {
        menu.entries.push_back(e);
        // A separator has no label pointer to copy. It becomes an empty string, because a
        // std::u16string must not be built from null.
        menu.labels.push_back(e.label ? e.label : u"");
      }
      out.push_back(menu);
    }
    return out;
  }
  // First menu with this label, or null. The result points into the vector passed in, so it is
  // valid just as long as that vector lives and is not refilled; a temporary vector will do within
  // a single expression.
  static Menu const* find(std::vector<Menu> const& all, std::u16string const& label) {
    for (Menu const& m : all)
      if (m.label == label) return &m;
    return nullptr;
  }
  // Returns the live menu, which dialogMgr_pdmChoose needs, where find gives a copy that is good
  // for comparing alone. Null when no menu of the bar has the label.
  static PulldownMenuP handle(MSDialogP d, std::u16string const& label) {
    for (int i = 0; PulldownMenuP m = dialogMgr_menuBarMenuAt(bar(d), i); ++i)
      if (dialogMgr_menuLabel(m) == label) return m;
    return nullptr;
  }
  std::vector<std::u16string> boxes() {
    std::vector<std::u16string> out;
    DlgHostMessageBox b{};
    for (int i = 0; dlgHost_getShownBox(i, &b); ++i) out.push_back(b.text ? b.text : u"");
    return out;
  }
  // Commands in the order they were queued; key-ins and other kinds of entry are skipped. The
  // command sits in the upper 32 bits of the 64-bit number, so 0x031b150000000000 is listed as
  // 0x031b1500.
  std::vector<uint32_t> queued() {
    std::vector<uint32_t> out;
    InputQueueEntry e{};
    for (int i = 0; inputHost_getSent(i, &e); ++i)
      if (e.kind == INPUTQ_KIND_Command) out.push_back(static_cast<uint32_t>(e.commandNumber >> 32));
    return out;
  }
};

TEST_F(DraftMenus, TheTreeBecomesMenusWithLabelsIconsKeyinsAndEditGroupSubMenus) {
  // In the fixture text two spaces of indentation are one level, a trailing slash makes a group
  // and a lone dash a separator. Fence carries a type number, and the icon check below expects it
  // to be a Cell.
  use("T\n  Roads/\n    Edge\n    -\n    Kerbs/\n      Kerb\n  Fence:0\n");
  std::strcpy(byName("Edge")->options.keyinScript, "place line");
  std::strcpy(byName("Edge")->options.description, "Road edge");
  ASSERT_EQ(draftDialog_open(tree), 0);
  MSDialogP d = mdlDialog_find(400, nullptr);
  ASSERT_TRUE(d);
  auto all = menus(d);
  Menu const* t = find(all, u"T");
  ASSERT_TRUE(t);
  EXPECT_FALSE(t->subMenu);
  // A group's menu starts with a separator and its Edit Group entry, so its first feature or
  // sub-group is at index 2. The other tests rely on this offset when they pick entries by
  // position.
  EXPECT_EQ(t->labels, (std::vector<std::u16string>{u"", u"Edit Group 'T'", u"Roads", u"Fence"}));
  EXPECT_EQ(t->entries[2].iconId, DRAFTMENU_GROUP_ICON);
  EXPECT_EQ(t->entries[3].iconId, int(DRAFTMENU_TYPE_ICON_BASE) + int(FEATURE_TYPE_Cell));
  Menu const* roads = find(all, u"Roads");
  ASSERT_TRUE(roads);
  EXPECT_TRUE(roads->subMenu);
  // An entry that opens a sub-menu carries that menu's id, numbered from 1000 upwards. An entry
  // that opens none has 0 here, as the all-drop-down test shows.
  EXPECT_GE(t->entries[2].subMenuId, DRAFTMENU_FIRST_MENU_ID);
  EXPECT_EQ(roads->labels, (std::vector<std::u16string>{u"", u"Edit Group 'Roads'", u"Edge", u"", u"Kerbs"}));
  EXPECT_EQ(std::u16string(roads->entries[2].commandText), u"place line");
  // The entry carries the feature's id, so it can be traced back to its feature without comparing
  // names, which may occur more than once in a tree.
  EXPECT_EQ(roads->entries[2].searchValue, byName("Edge")->id);
  Menu const* edit = find(all, u"Edit Group 'Roads'");
  ASSERT_TRUE(edit);
  EXPECT_EQ(edit->labels, (std::vector<std::u16string>{u"Tear off 'Roads'", u"Convert to Dropdown", u"Hide group 'Roads'"}));
  Menu const* editTop = find(all, u"Edit Group 'T'");
  ASSERT_TRUE(editTop);
  EXPECT_EQ(editTop->labels[1], draftText::kToggleDropdown);
  ASSERT_TRUE(find(all, std::u16string(draftText::kToolsMenu)));

  // Descriptions follow the names when asked; a feature without one keeps its name alone.
  draftDialog_close(nullptr, false);
  // The setting takes effect when the menus are built, so the dialog is closed before the change
  // and opened again after it.
  gSettings.dialog.draft.dialog[0].iMenuAppendToFeature = 1;
  ASSERT_EQ(draftDialog_open(tree), 0);
  d = mdlDialog_find(400, nullptr);
  // Refilling the vector invalidates t, roads, edit and editTop, which pointed into the old
  // contents. The checks below therefore look up each menu afresh.
  all = menus(d);
  EXPECT_EQ(find(all, u"Roads")->labels[2], u"Edge | Road edge");
  EXPECT_EQ(find(all, u"Kerbs")->labels[2], u"Kerb");
}

TEST_F(DraftMenus, ChoosingAnEntryDraftsItsFeatureAndEditGroupEntriesSwitchTheGroup) {
  use("T\n  Roads/\n    Edge\n");
  std::strcpy(byName("Edge")->options.keyinScript, "place line");
  ASSERT_EQ(draftDialog_open(tree), 0);
  MSDialogP d = mdlDialog_find(400, nullptr);
  // Entries are chosen by position: 0 is the separator, 1 is Edit Group and 2 is Edge. Choosing it
  // makes Edge the active feature and sends its key-in script to the input queue.
  ASSERT_EQ(dialogMgr_pdmChoose(handle(d, u"Roads"), 2), 0);
  EXPECT_EQ(gSettings.dialog.draft.iActiveFeatureID, byName("Edge")->id);
  EXPECT_STREQ(gSettings.dialog.draft.cActiveFeatureNameA, "Edge");
  InputQueueEntry e{};
  ASSERT_TRUE(inputHost_getSent(0, &e));
  EXPECT_EQ(std::u16string(e.keyin), u"place line");

  inputHost_reset();
  PulldownMenuP edit = handle(d, u"Edit Group 'Roads'");
  // Entry 2 hides the group and entry 0 tears it off. Both set a flag on the feature and merely
  // queue the rebuild, so the menus stay as they are and the same handle serves for the second
  // choice.
  ASSERT_EQ(dialogMgr_pdmChoose(edit, 2), 0);
  EXPECT_TRUE(byName("Roads")->flags & FEATURE_FLAG_HiddenAlt);
  ASSERT_EQ(dialogMgr_pdmChoose(edit, 0), 0);
  EXPECT_TRUE(byName("Roads")->flags & FEATURE_FLAG_TornOff);
  EXPECT_EQ(queued(), (std::vector<uint32_t>{DRAFTOPT_CMD_Rebuild, DRAFTOPT_CMD_Rebuild}));
}

TEST_F(DraftMenus, AnAllDropdownGroupIsOneEntry) {
  use("T\n  Poles/\n    Wood\n    -\n    Steel\n  Signs/\n    Stop\n    Give\n");
  // Signs gets the flag itself, and so does Stop, but Give does not. This shows that a group's own
  // flag is not enough to fold it into one entry: each feature below it must be a drop-down. The
  // separator inside Poles does not count against it.
  for (const char* n : {"Poles", "Wood", "Steel", "Signs", "Stop"}) byName(n)->flags |= FEATURE_FLAG_Dropdown;
  ASSERT_EQ(draftDialog_open(tree), 0);
  auto all = menus(mdlDialog_find(400, nullptr));
  Menu const* t = find(all, u"T");
  ASSERT_TRUE(t);
  // Index 2 is Poles, the first entry after the separator and Edit Group. It shows the drop-down
  // icon and opens no sub-menu, and no menu named Poles exists on the bar.
  EXPECT_EQ(t->entries[2].iconId, DRAFTMENU_DROPDOWN_ICON);
  EXPECT_EQ(t->entries[2].subMenuId, 0);
  EXPECT_FALSE(find(all, u"Poles"));
  // Give is no drop-down: Signs stays a sub-menu.
  EXPECT_TRUE(find(all, u"Signs"));
}

TEST_F(DraftMenus, TornOffGroupsOpenDialogsUpToThirtyAndComeBackWhenClosed) {
  std::string text = "T\n";
  // Thirty torn-off groups and the main dialog would need 31 dialogs, but the ids 400 to 429 allow
  // 30. The main dialog takes 400, G0 to G28 take 401 to 428 and onwards to 429, and G29 is left
  // over, which gives the single warning.
  for (int k = 0; k < 30; ++k) text += "  G" + std::to_string(k) + "/\n    f" + std::to_string(k) + "\n";
  use(text.c_str());
  for (int k = 0; k < 30; ++k) byName(("G" + std::to_string(k)).c_str())->flags |= FEATURE_FLAG_TornOff;
  draftDialog_open(tree);
  for (int id = 400; id < 430; ++id) EXPECT_TRUE(mdlDialog_find(id, nullptr)) << id;
  EXPECT_EQ(boxes(), std::vector<std::u16string>{draftText::kTooManyDialogs});
  // Torn-off groups take their ids in tree order, so G0 has the first one after the main dialog.
  // Its title is the path from the table down to the group.
  MSDialogP g0 = mdlDialog_find(401, nullptr);
  WChar title[64] = {};
  mdlWindow_titleGet(title, 64, g0);
  EXPECT_EQ(std::u16string(title), u"T.G0");
  auto own = menus(g0);
  ASSERT_TRUE(find(own, u"G0"));
  EXPECT_EQ(find(own, u"G0")->labels.back(), u"f0");

  // The user closes G0's dialog: the group goes back to its parent, to be rebuilt.
  inputHost_reset();
  // Closing through the host stands for the user closing the window, and it clears the group's
  // torn-off flag. Closing as part of a rebuild must not do so, or every rebuild would bring all
  // torn-off groups back into the main menu.
  mdlDialog_closeDialog(g0);
  EXPECT_FALSE(byName("G0")->flags & FEATURE_FLAG_TornOff);
  EXPECT_EQ(queued(), std::vector<uint32_t>{DRAFTOPT_CMD_Rebuild});
  // A rebuild keeps the other groups torn off.
  draft_initialise();
  EXPECT_TRUE(byName("G1")->flags & FEATURE_FLAG_TornOff);
  // G0 is a menu of the main dialog again. The temporary vector lives until the end of this
  // statement, long enough for the pointer that find returns.
  EXPECT_TRUE(find(menus(mdlDialog_find(400, nullptr)), u"G0"));
}

TEST_F(DraftMenus, MoreThan999SubMenusAreRefusedWithAWarning) {
  std::string text = "T\n";
  // Each group needs its own menu and an Edit Group sub-menu, so 520 groups ask for at least 1040
  // where 999 are allowed. G100 falls near 200 and G519 beyond 1000, so the checks do not hang on
  // the exact place of the cut.
  for (int k = 0; k < 520; ++k) text += "  G" + std::to_string(k) + "/\n    f\n";
  use(text.c_str());
  // Reaching the limit is a warning and not a failure: the dialog still opens, with the menus that
  // fitted.
  ASSERT_EQ(draftDialog_open(tree), 0);
  auto all = menus(mdlDialog_find(400, nullptr));
  EXPECT_FALSE(boxes().empty());
  EXPECT_EQ(boxes().front(), draftText::kSubMenuLimit);
  EXPECT_FALSE(find(all, u"G519"));
  EXPECT_TRUE(find(all, u"G100"));
}

TEST_F(DraftMenus, AMenuBarWiderThanTheScreenTurnsMenusAcrossOff) {
  std::string text = "T\n";
  // Sixty long names side by side are meant to exceed the width of the test screen. A much wider
  // screen or shorter names would leave nothing to switch off.
  for (int k = 0; k < 60; ++k) text += "  A long group name number " + std::to_string(k) + "/\n    f\n";
  use(text.c_str());
  gSettings.dialog.draft.dialog[0].iMenusAcross = 1;
  ASSERT_EQ(draftDialog_open(tree), 0);
  // The setting is turned off in the record itself, so later openings keep to it. The open dialog
  // is not rebuilt on the spot: Rebuild is queued first and FitWidth second, so that the width is
  // fitted to the menus as rebuilt.
  EXPECT_EQ(gSettings.dialog.draft.dialog[0].iMenusAcross, 0);
  EXPECT_EQ(boxes(), std::vector<std::u16string>{std::u16string(draftText::kTooWide) + draftText::kTooWideAcrossOff});
  EXPECT_EQ(queued(), (std::vector<uint32_t>{DRAFTOPT_CMD_Rebuild, DRAFTOPT_CMD_FitWidth}));
}

TEST_F(DraftMenus, TheDockingPromptSetsThePartsByTheChoice) {
  DRAFT_DIALOG_SETTINGS& s = gSettings.dialog.draft.dialog[0];
  // Loads the answer to the next prompt: a press of OK in dialog 59001. It has to be loaded before
  // the call that opens the prompt, because that call does not return until the prompt has been
  // answered.
  auto ok = [] { ASSERT_EQ(dialogMgr_loadScript("dialog 59001\npress pBtn 60000\n", nullptr), 0); };
  // The list box is on: .NET docking is preselected; OK takes it.
  ok();
  ASSERT_EQ(draftDialog_promptDockingMode(&s, false), 0);
  // .NET docking covers the list box and tool bar, so the menu bar and symbology parts go off and
  // the tool bar comes on with the list box. The switch is queued though asked is false, because
  // the record is not .NET dockable yet.
  EXPECT_EQ(s.iMenuBar, 0);
  EXPECT_EQ(s.iListBox, 1);
  EXPECT_EQ(s.iToolBox, 1);
  EXPECT_EQ(s.iSymbology, 0);
  EXPECT_EQ(queued(), std::vector<uint32_t>{0x031b1500u});
  // Only the menu bar on: legacy preselected; asked, it queues the switch too.
  inputHost_reset();
  s.iMenuBar = 1;
  // With the list box and tool bar off and the menu bar on, the prompt preselects legacy docking.
  // Pressing OK with nothing else changed is then enough to take it.
  s.iListBox = s.iToolBox = 0;
  ok();
  ASSERT_EQ(draftDialog_promptDockingMode(&s, true), 0);
  EXPECT_EQ(s.iMenuBar, 1);
  EXPECT_EQ(s.iListBox, 0);
  EXPECT_EQ(queued(), std::vector<uint32_t>{0x031b1500u});
  // Left unanswered (cancelled) it changes nothing; with the prompt switched off nothing is asked.
  EXPECT_NE(draftDialog_promptDockingMode(&s, true), 0);
  EXPECT_EQ(s.iMenuBar, 1);
  // With the prompt switched off the result is nonzero, as it is after a cancel. A caller can thus
  // tell an accepted choice from the rest, but not a cancelled prompt from one that was never
  // shown.
  gSettings.dialog.draft.docking.biPromptShowAgain = 0;
  EXPECT_NE(draftDialog_promptDockingMode(&s, true), 0);
  // Both loaded scripts have been used up by the two prompts that were answered, so no press is
  // left waiting that could answer a dialog of a later test.
  EXPECT_EQ(dialogMgr_pendingStepCount(), 0);
}

TEST_F(DraftMenus, TheDraftKeyinOpensTheMenuAndAsksTheActivationModeOnce) {
  use("T\n  Roads/\n    Edge\n");
  DraftMenuLink link{};
  // Answers the login question for the command, so the test needs no real login. Together with the
  // Draft privilege set below, this is the state in which the key-in opens the menu.
  link.loggedIn = [] { return true; };
  draftCmd_setMenuLink(&link);
  gSettings.currentUser.ulPrivileges |= USERPRIV_Draft;
  // Minus one means that the user has not chosen yet. The prompt replaces it by 1 for single-click
  // or 0 for double-click activation, and with either value in place the question is not put
  // again.
  gSettings.dialog.draft.biSingleClickActivate = -1;
  // The user takes double-click activation.
  ASSERT_EQ(dialogMgr_loadScript("dialog 59001\nset rBtn 59401 1\npress pBtn 60000\n", nullptr), 0);
  cmd_0x03040000(u"");
  EXPECT_TRUE(mdlDialog_find(400, nullptr));
  EXPECT_EQ(gSettings.dialog.draft.biSingleClickActivate, 0);
  // No steps are left, which proves that the prompt did appear and took both the radio button and
  // the press. Without this check a prompt that never opened could go unnoticed.
  EXPECT_EQ(dialogMgr_pendingStepCount(), 0);
  // Asked once: opening again asks nothing and keeps one menu.
  cmd_0x03040000(u"");
  EXPECT_EQ(gSettings.dialog.draft.biSingleClickActivate, 0);
  EXPECT_TRUE(mdlDialog_find(400, nullptr));
  // The second key-in finds dialog 400 already in use. Had it opened a second menu beside the
  // first, that would have taken the next free id, 401.
  EXPECT_FALSE(mdlDialog_find(401, nullptr));
  // Takes the pretended login back, so that later tests do not run with it.
  draftCmd_setMenuLink(nullptr);
}

TEST_F(DraftMenus, NothingToShowAndTheLastDialogTakesTheDropdownWithIt) {
  use("T\n  G/\n    a\n");
  // A null list opens nothing: the call reports failure, shows one message and leaves no
  // half-built dialog behind.
  EXPECT_NE(draftDialog_open(nullptr), 0);
  EXPECT_EQ(boxes(), std::vector<std::u16string>{draftText::kMenuEmpty});
  EXPECT_FALSE(mdlDialog_find(400, nullptr));
  ASSERT_EQ(draftDialog_open(tree), 0);
  ASSERT_TRUE(mdlDialog_open(nullptr, DRAFTDROPDOWN_DIALOG_ID));
  // The drop-down dialog was opened on its own, yet it has to go when the last drafting dialog
  // closes, even if that one is closed through the host and not by draftDialog_close.
  mdlDialog_closeDialog(mdlDialog_find(400, nullptr));
  EXPECT_FALSE(mdlDialog_find(DRAFTDROPDOWN_DIALOG_ID, nullptr));
}

// The list box and the string filter of a drafting dialog.
struct DraftDialogItems : DraftMenus {
  MSDialogP d = nullptr;
  RawItemHdr* box = nullptr;
  // Opens on the current tree, so use() and the flags and settings that shape the dialog must come
  // first.
  void open() {
    ASSERT_EQ(draftDialog_open(tree), 0);
    d = mdlDialog_find(400, nullptr);
    ASSERT_TRUE(d);
    box = mdlDialog_itemGetByTypeAndId(d, RTYPE_ListBox, DRAFTDIALOG_LISTBOX_ID, 0)->rawItemP;
  }
  // Finds a list row by the exact name of its feature. Rows without a feature are passed over, and
  // -1 means that the name is not among the first 100 rows, for example because its group is
  // closed.
  int rowOf(const char* name) {
    for (int r = 0; r < 100; ++r)
      if (QVLIB_SYMBOLOGYFEATURE* f = draftDialog_getListBoxRowFeature(box, r); f && !std::strcmp(f->options.name, name))
        return r;
    return -1;
  }
  // Stands for a click by the user. The message holds the button release and the click count but
  // no row, so the row is given by the selection made beforehand. A double click is one message
  // with a count of 2, without the single click that would precede it.
  void click(int row, int clicks) {
    mdlDialog_listBoxSelectCells(box, 0, -1, 0, -1, false, false);
    ASSERT_EQ(mdlDialog_listBoxSelectCells(box, row, row, 0, 0, true, false), 0);
    DialogItem* item = mdlDialog_itemGetByTypeAndId(d, RTYPE_ListBox, DRAFTDIALOG_LISTBOX_ID, 0);
    DialogItemMessage m{};
    m.db = d;
    m.dialogItemP = item;
    m.itemIndex = item->itemIndex;
    m.messageType = DITEM_MESSAGE_BUTTON;
    m.u.button.buttonTrans = BUTTONTRANS_UP;
    m.u.button.clickCount = clicks;
    draftHooks_listBox(&m);
  }
};

TEST_F(DraftDialogItems, TheTreeShowsTheLoadedTablesAndFillsAGroupWhenFirstExpanded) {
  use("T\n  Roads/\n    Edge\n    Kerb\n    Hidden\n  Drops/\n    Gully\n  Fence\n");
  byName("Hidden")->flags |= FEATURE_FLAG_Hidden;
  byName("Drops")->flags |= FEATURE_FLAG_Dropdown;
  // Chooses the tree in place of the list box. It is set before opening, as are the flags above,
  // so that the dialog is built with them.
  gSettings.dialog.draft.dialog[0].iUseTree = 1;
  open();
  RawItemHdr* treeItem = mdlDialog_itemGetByTypeAndId(d, RTYPE_Tree, DRAFTDIALOG_TREE_ID, 0)->rawItemP;
  // The texts of the rows on display, so the children of a closed node do not appear. They are
  // turned into UTF-8 to make them comparable with plain literals and readable in a failure
  // message.
  auto rows = [&] {
    std::vector<std::string> out;
    for (int r = 0; r < mdlDialog_treeGetDisplayRowCount(treeItem); ++r) {
      WCharCP text = nullptr;
      mdlTreeCell_getDisplayText(mdlTreeNode_getCellAtIndex(mdlDialog_treeGetDisplayRowNode(treeItem, r), 0), &text);
      out.push_back(rt::toUtf8(text ? text : u""));
    }
    return out;
  };
  auto icon = [&](int row, int field) {
    Int64 v = 0;
    mdlTreeCell_getInfoField(mdlTreeNode_getCellAtIndex(mdlDialog_treeGetDisplayRowNode(treeItem, row), 0), field, &v);
    return int(v);
  };
  // The root stands for the loaded tables and is open; groups are not filled yet.
  EXPECT_EQ(rows(), (std::vector<std::string>{"Loaded Tables", "T"}));
  EXPECT_EQ(icon(0, 0), 39356);
  EXPECT_EQ(icon(0, 1), 39355);
  ASSERT_EQ(mdlDialog_treeExpandNode(treeItem, mdlDialog_treeGetDisplayRowNode(treeItem, 1)), 0);
  EXPECT_EQ(rows(), (std::vector<std::string>{"Loaded Tables", "T", "Roads", "Drops", "Fence"}));
  EXPECT_EQ(icon(2, 0), -6801);
  // The tree goes by the group's own flag: Drops shows the drop-down icon although Gully is no
  // drop-down. In the menus the same group would stay a sub-menu.
  EXPECT_EQ(icon(3, 0), 39381);
  EXPECT_EQ(icon(4, 0), DRAFTMENU_TYPE_ICON_BASE + byName("Fence")->options.featureType);
  // A hidden feature stays out when its group is filled; the node carries the feature's id.
  ASSERT_EQ(mdlDialog_treeExpandNode(treeItem, mdlDialog_treeGetDisplayRowNode(treeItem, 2)), 0);
  // Expanding Roads puts Edge and Kerb in at rows 3 and 4 and moves Drops from row 3 to row 5. Row
  // numbers must therefore be worked out anew after each expansion.
  EXPECT_EQ(rows(), (std::vector<std::string>{"Loaded Tables", "T", "Roads", "Edge", "Kerb", "Drops", "Fence"}));
  ValueDescr v{};
  ASSERT_EQ(mdlTreeNode_getValue(mdlDialog_treeGetDisplayRowNode(treeItem, 4), &v), 0);
  EXPECT_EQ(v.value.sLong, byName("Kerb")->id);
  // Over a row, the balloon is its feature's description.
  std::strcpy(byName("Kerb")->options.description, "Kerb line");
  DialogItem* treeDi = mdlDialog_itemGetByTypeAndId(d, RTYPE_Tree, DRAFTDIALOG_TREE_ID, 0);
  DialogItemMessage m{};
  m.db = d;
  m.dialogItemP = treeDi;
  m.itemIndex = treeDi->itemIndex;
  m.messageType = DITEM_MESSAGE_HOVER;
  // A point inside row 4, which is Kerb: with rows 12 high, y is 4 * 12 + 3 = 51, and 51 / 12
  // gives 4. The description was set after the tree was filled, so the balloon text is taken from
  // the feature at the time of hovering.
  m.u.hover = {10, 4 * 12 + 3};
  draftHooks_tree(&m);
  EXPECT_EQ(std::u16string(dialogMgr_itemBalloonText(treeItem)), u"Kerb line");
  draftDialog_close(nullptr, false);
}

TEST_F(DraftDialogItems, TheToolsMenuMarksFollowTheRecordAfterEachOption) {
  use("T\n  Roads/\n    Edge\n  Fence\n");
  open();
  DialogItem* menuBar = mdlDialog_itemGetByTypeAndId(d, RTYPE_MenuBar, 30404, 0);
  // Finds an entry by the ids of its menu and of itself, so the checks do not depend on positions.
  // menuBar is captured by reference, which lets the lambda follow when the variable is pointed at
  // a new dialog. An entry that is not found fails the test and comes back zeroed.
  auto entry = [&](int menu, int id) {
    PulldownMenuP m = nullptr;
    int index = -1;
    DialogMgrMenuEntry e{};
    EXPECT_EQ(mdlDialog_menuBarFindItem(&m, &index, menuBar, RTYPE_PulldownMenu, menu, id), 0) << id;
    if (m) dialogMgr_pdmEntry(m, index, &e);
    return e;
  };
  // The sub-menus hang from the Tools menu; their entries queue the option key-ins.
  EXPECT_EQ(entry(30543, 30558).subMenuId, 30558);
  EXPECT_TRUE(entry(30558, 32662).marked);    // menu bar on
  EXPECT_TRUE(entry(30559, 32753).marked);    // feature-type tools on by default
  EXPECT_FALSE(entry(30560, 32770).marked);
  EXPECT_FALSE(entry(30558, 32760).marked);   // no type mask: nothing hidden
  struct Case {
    void (*keyin)(WCharCP);
    int menu, id;
    bool marked;
  } cases[] = {
      {cmd_0x031b1a04, 30559, 32753, false},   // feature-type tools off
      {cmd_0x031b1a02, 30559, 32751, true},    // menu size tools on
      {cmd_0x031b1a09, 30558, 32761, false},   // Linear in the type mask: shown
  };
  // The cases run in order on one record, each building on the last; after the third, Linear alone
  // is in the type mask. An option may rebuild the dialog, so the dialog and its menu bar are
  // looked up again every time.
  for (Case const& c : cases) {
    c.keyin(u"");
    d = mdlDialog_find(400, nullptr);
    ASSERT_TRUE(d);
    menuBar = mdlDialog_itemGetByTypeAndId(d, RTYPE_MenuBar, 30404, 0);
    EXPECT_EQ(entry(c.menu, c.id).marked, c.marked) << c.id;
  }
  EXPECT_TRUE(entry(30558, 32760).marked);    // Cell, out of the mask, is hidden
  // Floating: the dock items are enabled, undocking is not; .NET docking disables them.
  EXPECT_TRUE(entry(30537, 32664).enabled);
  EXPECT_FALSE(entry(30537, 32666).enabled);
  gSettings.dialog.draft.dialog[0].iNETDockable = 1;
  // The field was written straight into the record, so the dialog has to be told. The update makes
  // the window dockable, marks the .NET entry and disables the legacy docking entry.
  ASSERT_EQ(draftDialog_update(d), 0);
  EXPECT_FALSE(entry(30537, 32664).enabled);
  EXPECT_TRUE(entry(30537, 32671).marked);
  EXPECT_TRUE(mdlWindow_isDockable(d));
  draftDialog_close(nullptr, false);
}

TEST_F(DraftDialogItems, DockedAtTheTopOrBottomTheRecordsDockedHeightApplies) {
  use("T\n  Fence\n");
  open();
  DRAFT_DIALOG_SETTINGS& s = gSettings.dialog.draft.dialog[0];
  s.iDockHeight = 40;
  // The window must be dockable before it can be docked. The host then offers 300 by 100, but the
  // height comes out as the record's 40 dialog units turned into pixels.
  ASSERT_EQ(mdlWindow_dockableSet(d, true), 0);
  ASSERT_EQ(mdlWindow_dock(d, 3, 300, 100), 0);
  int w = 0, h = 0;
  mdlWindow_extentGet(&w, &h, d);
  EXPECT_EQ(h, mdlDialog_toPixels(d, 40));
  // Redocking applies a changed height and the host's standard priority; a dialog docked at the
  // side keeps the host's extent.
  s.iDockHeight = 31;
  // An odd priority is set on purpose, so that finding 800 afterwards shows that redocking has put
  // the standard one back.
  ASSERT_EQ(mdlWindow_dockPrioritySet(d, 120), 0);
  // Covers the whole range of ids, 400 to 429, of which just 400 is open here. Ids without an open
  // dialog do not make the call fail.
  ASSERT_EQ(draftDialog_redockWindows(400, 30), 0);
  mdlWindow_extentGet(&w, &h, d);
  EXPECT_EQ(h, mdlDialog_toPixels(d, 31));
  EXPECT_EQ(mdlWindow_dockPriorityGet(d), 800);
  ASSERT_EQ(mdlWindow_dock(d, 1, 300, 100), 0);
  mdlWindow_extentGet(&w, &h, d);
  EXPECT_EQ(h, 100);
  draftDialog_close(nullptr, false);
}

// A right click asks for the pop-up menu of what is under the pointer: the list, a tool-bar icon,
// anything else; another button message takes the record's docked height as the active one.
TEST_F(DraftDialogItems, ARightClickChoosesThePopupMenuOfTheItemUnderThePointer) {
  use("T\n  Fence\n");
  open();
  int icon = -1;
  // Takes the first push button as the tool-bar icon, whichever it is, so the test does not depend
  // on the id of a particular one.
  for (int i = 0, n = mdlDialog_itemCount(d); i < n && icon < 0; ++i)
    if (DialogItem* it = mdlDialog_itemGetByIndex(d, i); it && it->type == RTYPE_PushButton) icon = i;
  ASSERT_GE(icon, 0);
  struct Case {
    DialogItem* item;
    int menu;
  } const cases[] = {{mdlDialog_itemGetByTypeAndId(d, RTYPE_ListBox, 36917, 0), DRAFTMENU_POPUP_List},
                     {mdlDialog_itemGetByIndex(d, icon), DRAFTMENU_POPUP_Icon},
                     {mdlDialog_itemGetByTypeAndId(d, RTYPE_Text, 36657, 0), DRAFTMENU_POPUP_None}};
  for (Case const& c : cases) {
    ASSERT_TRUE(c.item);
    // Starts at a value that is no menu id, so a request that leaves it untouched cannot pass for
    // an answer.
    int menu = -1;
    ASSERT_EQ(dialogMgr_popupMenuRequest(c.item->rawItemP, 3, 3, &menu), 0);
    EXPECT_EQ(menu, c.menu) << c.item->id;
  }
  // The menus hold the Tools menu's sub-menus for what is under the pointer, marked alike, and
  // queue the same option key-ins; another sub-menu's entry is not offered there.
  ASSERT_EQ(draftDialog_update(d), 0);
  std::vector<UInt64> queued;
  // Catches the commands as the entries send them. The vector is handed over through the sink's
  // user pointer because a lambda used as a plain function cannot capture it.
  dialogMgr_setCommandSink([](UInt64 command, int, void* out) { static_cast<std::vector<UInt64>*>(out)->push_back(command); },
                           &queued);
  struct Choice {
    DialogItem* item;
    int entry;
    uint32_t command;   // 0: not offered
  } const choices[] = {{cases[0].item, 32754, 0x031b1a05}, {cases[1].item, 32750, 0x031b1a01},
                       {cases[2].item, 32672, 0x031b1600}, {cases[0].item, 32750, 0}};
  // Entry 32750 is listed twice: over the icon it queues its command, while over the list box it
  // is refused and queues nothing. The vector is emptied for each choice, so a command left from
  // the one before cannot hide a missing one.
  for (Choice const& c : choices) {
    queued.clear();
    const int status = dialogMgr_popupMenuChoose(c.item->rawItemP, 3, 3, c.entry);
    EXPECT_EQ(status == 0, c.command != 0) << c.entry;
    EXPECT_EQ(queued, c.command ? std::vector<UInt64>{mainCommandNumber(c.command)} : std::vector<UInt64>{}) << c.entry;
  }
  // The sink writes into a vector that is local to this test, so it is removed before the vector
  // goes away.
  dialogMgr_setCommandSink(nullptr, nullptr);
  PulldownMenuP show = nullptr;
  int at = -1;
  DialogMgrMenuEntry shown{};
  ASSERT_EQ(mdlDialog_menuBarFindItem(&show, &at, mdlDialog_itemGetByTypeAndId(d, RTYPE_PopupMenu, DRAFTMENU_POPUP_List, 0),
                                      RTYPE_PulldownMenu, 30558, 32662),
            0);
  ASSERT_TRUE(dialogMgr_pdmEntry(show, at, &shown));
  EXPECT_EQ(bool(shown.marked), gSettings.dialog.draft.dialog[0].iMenuBar == 1) << "marked as on the Tools menu";
  gSettings.dialog.draft.dialog[0].iDockHeight = 44;
  gSettings.dialog.draft.iActiveDockHeight = 0;
  DialogMessage other{};
  other.db = d;
  other.messageType = DIALOG_MESSAGE_POPUPMENU;
  other.u.popupMenu.button = 1;
  draftHooks_dialog(&other);   // as the host sends a button message that asks for no menu
  EXPECT_EQ(gSettings.dialog.draft.iActiveDockHeight, 44);
  EXPECT_EQ(other.u.popupMenu.menuId, 0);
  draftDialog_close(nullptr, false);
}

// A change of docking state updates the dialog's parts: docked, undocking is offered; floating
// again, it is not.
TEST_F(DraftDialogItems, ADockingChangeUpdatesTheDockingEntries) {
  use("T\n  Fence\n");
  open();
  auto enabled = [&](int id) {
    DialogItem* menuBar = mdlDialog_itemGetByTypeAndId(d, RTYPE_MenuBar, 30404, 0);
    PulldownMenuP m = nullptr;
    int index = -1;
    DialogMgrMenuEntry e{};
    EXPECT_EQ(mdlDialog_menuBarFindItem(&m, &index, menuBar, RTYPE_PulldownMenu, 30537, id), 0) << id;
    if (m) dialogMgr_pdmEntry(m, index, &e);
    return bool(e.enabled);
  };
  ASSERT_EQ(mdlWindow_dockableSet(d, true), 0);
  // draftDialog_update is not called in this test. The entries have to follow from the docking
  // change alone, which is what happens when the user drags the window.
  ASSERT_EQ(mdlWindow_dock(d, 1, 300, 100), 0);
  EXPECT_TRUE(enabled(32666));
  ASSERT_EQ(mdlWindow_undock(d, 5, 5), 0);
  EXPECT_FALSE(enabled(32666));
  draftDialog_close(nullptr, false);
}

TEST_F(DraftDialogItems, TheSelectedRowSetsTheGroupEntriesAndTheToolBarIcons) {
  use("T\n  Roads/\n    Edge\n  Fence\n");
  // The list shows the contents of a group only while it is open, so without this flag rowOf would
  // find neither Roads nor Fence.
  byName("T")->flags |= FEATURE_FLAG_Open;
  byName("Roads")->flags |= FEATURE_FLAG_HiddenAlt;   // hidden through its group, still listed
  gSettings.dialog.draft.iActiveMenuType = 1;
  open();
  DialogItem* menuBar = mdlDialog_itemGetByTypeAndId(d, RTYPE_MenuBar, 30404, 0);
  auto tools = [&](int id) {
    PulldownMenuP m = nullptr;
    int index = -1;
    DialogMgrMenuEntry e{};
    EXPECT_EQ(mdlDialog_menuBarFindItem(&m, &index, menuBar, RTYPE_PulldownMenu, 30543, id), 0) << id;
    if (m) dialogMgr_pdmEntry(m, index, &e);
    return e;
  };
  auto shown = [&](int id) { return dialogMgr_rItemIsVisible(mdlDialog_itemGetByTypeAndId(d, RTYPE_PushButton, id, 0)->rawItemP); };
  auto on = [&](int id) { return dialogMgr_rItemIsEnabled(mdlDialog_itemGetByTypeAndId(d, RTYPE_PushButton, id, 0)->rawItemP); };
  struct Case {
    const char* row;
    bool group;
    const char* hideLabel;
  } cases[] = {{"Roads", true, "Show Group"}, {"Fence", false, "Hide Feature"}};
  for (Case const& c : cases) {
    const int row = rowOf(c.row);
    ASSERT_GE(row, 0) << c.row;
    mdlDialog_listBoxSelectCells(box, 0, -1, 0, -1, false, false);
    mdlDialog_listBoxSelectCells(box, row, row, 0, 0, true, false);
    const int index = mdlDialog_itemIndexGet(d, RTYPE_ListBox, DRAFTDIALOG_LISTBOX_ID, 0);
    // Selecting cells marks the row; setting the item's state then makes the dialog act on the new
    // selection and bring its menu entries and icons up to date.
    ASSERT_EQ(mdlDialog_itemSetState(nullptr, d, index), 0);
    EXPECT_EQ(tools(31006).enabled, c.group) << c.row;
    EXPECT_EQ(rt::toUtf8(tools(31007).label), c.hideLabel) << c.row;
    EXPECT_EQ(tools(31033).enabled, c.group) << c.row;
    EXPECT_EQ(on(39116), c.group) << c.row;
    // The show icon 39130 and the hide icon 39117 trade places: Roads, hidden already, gets the
    // first and Fence the second, so one of the two is visible at a time.
    EXPECT_EQ(shown(39130), c.group) << c.row;   // the hidden group shows the show icon
    EXPECT_EQ(shown(39117), !c.group) << c.row;
  }
  // The type icons follow the mask; the clear button wants a filter text.
  EXPECT_TRUE(shown(39150));
  EXPECT_FALSE(on(39167));
  // The mask has one bit per feature type, and this one lets Linear through alone. With no mask
  // every type counts as shown, so setting a single bit hides the rest: 39150 gives way to 39160,
  // while 39151 stays.
  gSettings.dialog.draft.dialog[0].stringFilter.iFeatureTypes = 1 << FEATURE_TYPE_Linear;
  std::strcpy(gSettings.dialog.draft.dialog[0].stringFilter.cStringFilterA, "Fe");
  ASSERT_EQ(draftDialog_update(d), 0);
  EXPECT_FALSE(shown(39150));
  EXPECT_TRUE(shown(39160));
  EXPECT_TRUE(shown(39151));
  EXPECT_TRUE(on(39167));
  draftDialog_close(nullptr, false);
}

TEST_F(DraftMenus, TheToolSettingsTextsTakeTheLanguageNamesAndKeepBothTextsInTheRecord) {
  std::strcpy(gSettings.config.cBilingualTextLanguage1A, "English");
  std::strcpy(gSettings.config.cBilingualTextLanguage2A, "Cymraeg");
  // A small definition with just the two texts and the toggle, tied to hook 41068, so the test
  // does not need the full dialog. The language names are set before it is opened, since they
  // become the labels at that time.
  ASSERT_EQ(dialogMgr_registerDefinition(DIALOGID_ToolSettings, R"({"title": "Tool Settings", "extent": [0, 0, 240, 120],
    "items": [
      {"type": "mTxt", "id": 40409, "label": "", "extent": [6, 6, 200, 24], "hook": 41068},
      {"type": "mTxt", "id": 40410, "label": "", "extent": [6, 36, 200, 24], "hook": 41068},
      {"type": "tBtn", "id": 35313, "label": "Fix", "extent": [6, 66, 60, 12], "hook": 41068}]})", nullptr), 0);
  MSDialogP t = mdlDialog_open(nullptr, DIALOGID_ToolSettings);
  ASSERT_TRUE(t);
  const int first = mdlDialog_itemIndexGet(t, RTYPE_MultilineText, 40409, 0);
  const int second = mdlDialog_itemIndexGet(t, RTYPE_MultilineText, 40410, 0);
  EXPECT_EQ(std::u16string(mdlDialog_itemGetLabel(t, first)), u"English");
  EXPECT_EQ(std::u16string(mdlDialog_itemGetLabel(t, second)), u"Cymraeg");
  // Moving the focus keeps both texts, as typed, in the tool's record.
  ASSERT_EQ(mdlDialog_itemSetStringValue(t, first, u"Exit\nStairs"), 0);
  ASSERT_EQ(mdlDialog_itemSetStringValue(t, second, u"Allanfa"), 0);
  ASSERT_EQ(mdlDialog_focusItemIndexSet(t, first, true), 0);
  // Moving on from the first text to the second is the change of focus that stores them. Both are
  // stored at once, including the second, which has not lost the focus yet, and the line break is
  // kept.
  ASSERT_EQ(mdlDialog_focusItemIndexSet(t, second, true), 0);
  auto& s = gSettings.tools.DraftTextSettings;
  EXPECT_STREQ(s.String1, "Exit\nStairs");
  EXPECT_STREQ(s.String2, "Allanfa");
  // Unfixing a point starts the points again; fixing it keeps them.
  const int fix = mdlDialog_itemIndexGet(t, RTYPE_ToggleButton, 35313, 0);
  // The points are set to 2 before each round, so both results start from the same state. With the
  // toggle on, 2 remains; with it off, the count goes back to 0.
  for (int value : {1, 0}) {
    s.NumPoints = 2;
    ValueDescr v{};
    v.formatType = VALUEFORMAT_Long;
    v.value.sLong = value;
    ASSERT_EQ(mdlDialog_itemSetValue(t, fix, &v), 0);
    ASSERT_EQ(mdlDialog_itemSetState(nullptr, t, fix), 0);
    EXPECT_EQ(s.NumPoints, value ? 2 : 0) << value;
  }
  mdlDialog_closeDialog(t);
}

TEST_F(DraftDialogItems, ListActivationDraftsFeaturesAndOpensGroups) {
  use("T\n  Roads/\n    Edge\n  Fence\n");
  std::strcpy(byName("Fence")->options.keyinScript, "place fence");
  byName("T")->flags |= FEATURE_FLAG_Open;
  open();
  const int fence = rowOf("Fence");
  ASSERT_GE(fence, 0);
  // Single click (the default): drafted, and no row stays selected.
  gSettings.dialog.draft.biSingleClickActivate = 1;
  click(fence, 1);
  EXPECT_EQ(gSettings.dialog.draft.iActiveFeatureID, byName("Fence")->id);
  InputQueueEntry e{};
  ASSERT_TRUE(inputHost_getSent(0, &e));
  EXPECT_EQ(std::u16string(e.keyin), u"place fence");
  // Starts as true, so only the search itself can make it false. The row starts at -1 so that the
  // search takes in row 0.
  BoolInt found = true;
  int row = -1, col = 0;
  mdlDialog_listBoxGetNextSelection(&found, &row, &col, box);
  EXPECT_FALSE(found);
  // Double-click mode: one click does nothing; a double click on a group opens it.
  gSettings.dialog.draft.biSingleClickActivate = 0;
  inputHost_reset();
  click(fence, 1);
  EXPECT_EQ(inputHost_sentCount(), 0);
  const int roads = rowOf("Roads");
  ASSERT_GE(roads, 0);
  // In double-click mode a group answers to a double click by opening in the list; nothing is
  // drafted. The flag on the feature is what records it as open.
  click(roads, 2);
  EXPECT_TRUE(byName("Roads")->flags & FEATURE_FLAG_Open);
}

TEST_F(DraftDialogItems, UserResizingSwitchesThePartsAtTheirHeightsAndShortensTheToolBar) {
  use("T\n  Fence\n");
  open();
  DRAFT_DIALOG_SETTINGS& s = gSettings.dialog.draft.dialog[0];
  // Built, the window holds the menu's own parts and the drawing-scale panel below them.
  toolsDrawingScaleTesting::expectPanelInside(d);
  DialogItem* panel = mdlDialog_itemGetByTypeAndId(d, RTYPE_Container, TOOLSDRAWINGSCALE_ContainerId, 0);
  ASSERT_NE(panel, nullptr);
  // The panel starts exactly where the menu's own parts end. The height in the record leaves the
  // panel out, so the panel's height has to be added whenever a window size is worked out from it.
  EXPECT_EQ(panel->rawItemP->itemRect.y, s.iWinHeight);
  ASSERT_NE(mdlDialog_containerGetPanel(panel->rawItemP), nullptr) << "the panel opens in the drafting menu";
  // The user's window also holds the drawing-scale panel below the menu's own parts.
  auto resize = [&](int width, int height) {
    ASSERT_EQ(dialogMgr_resize(d, 0, mdlDialog_toPixels(d, width),
                               mdlDialog_toPixels(d, height + TOOLSDRAWINGSCALE_EmbeddedHeight)),
              0);
    toolsDrawingScaleTesting::expectPanelInside(d);
  };
  // The order of the steps matters, since each starts from the state the last one left. Height 95
  // comes twice: once shrinking from 96, which loses the list box, and once growing from 49, which
  // does not bring it back yet.
  struct Step {
    int width, height;
    int listBox, toolBox, shortToolBar;
  } steps[] = {
      {400, 96, 1, 1, 0},    // menu bar 18 + tool bar 37 + list box 41 fit
      {400, 95, 0, 1, 0},    // one unit less: the list box goes
      {400, 48, 0, 0, 0},    // below 18 + 31: the tool bar goes
      {400, 49, 0, 1, 0},    // the tool bar comes back
      {400, 95, 0, 1, 0},    // not yet the list box
      {400, 96, 1, 1, 0},    // and then the list box below it
      {200, 96, 1, 1, 1},    // narrower than the full tool bar: short
      {400, 96, 1, 1, 0},
  };
  for (Step const& step : steps) {
    resize(step.width, step.height);
    EXPECT_EQ(s.iListBox, step.listBox) << step.width << "x" << step.height;
    EXPECT_EQ(s.iToolBox, step.toolBox) << step.width << "x" << step.height;
    EXPECT_EQ(s.iShortToolBar, step.shortToolBar) << step.width << "x" << step.height;
    EXPECT_EQ(s.iWinHeight, step.height);
  }
  // Never narrower than 48 dialog units nor 72 pixels.
  resize(10, 96);
  EXPECT_EQ(s.iWinWidth, std::max(48, mdlDialog_toDCoord(d, 72)));
}

// Global because the callback below is given no context argument through which the test could pass
// its folder.
WChar gHistoryFolder[512];
// Builds folder/name.extension, so that the history file ends up in the test's own temporary
// folder. No length is passed, so path must have room for the whole name and its terminator. Zero
// reports success.
int historyFolder(WCharP path, WCharCP name, WCharCP extension) {
  std::u16string p = std::u16string(gHistoryFolder) + u"/" + name + u"." + extension;
  std::copy(p.begin(), p.end(), path);
  path[p.size()] = 0;
  return 0;
}

TEST_F(DraftDialogItems, TheFilterTextFiltersAndItsHistoryKeepsEachTextOnce) {
  rt::testing::TempDir dir;
  const std::u16string folder = rt::fromUtf8(dir.path());
  std::copy(folder.begin(), folder.end(), gHistoryFolder);
  gHistoryFolder[folder.size()] = 0;
  // Set before the dialog is opened, so that the history is read from and written to the temporary
  // folder from the start.
  toolsFilter_setCacheFolder(&historyFolder);
  use("T\n  Roads/\n    Edge\n  Fence\n");
  open();
  DialogItem* text = mdlDialog_itemGetByTypeAndId(d, RTYPE_Text, DRAFTDIALOG_FILTER_ID, 0);
  ASSERT_TRUE(text);
  ASSERT_EQ(mdlDialog_itemSetStringValue(d, text->itemIndex, u"Fen"), 0);
  ASSERT_EQ(mdlDialog_itemSetState(nullptr, d, text->itemIndex), 0);
  EXPECT_STREQ(gSettings.dialog.draft.dialog[0].stringFilter.cStringFilterA, "Fen");
  // Leaves the field twice with the same text. The history must hold it once, which makes three
  // rows with the separator and the clear entry; a repeated text would make four.
  for (int k = 0; k < 2; ++k) {
    DialogItemMessage m{};
    m.db = d;
    m.dialogItemP = text;
    m.itemIndex = text->itemIndex;
    m.messageType = DITEM_MESSAGE_FOCUSOUT;
    draftHooks_textHook(&m);
  }
  DialogItem* combo = mdlDialog_itemGetByTypeAndId(d, RTYPE_ComboBox, 38302, 0);
  ListModelP history = mdlDialog_comboBoxGetListModelP(combo->rawItemP);
  ASSERT_TRUE(history);
  EXPECT_EQ(mdlListModel_getRowCount(history), 3);   // "Fen", "-", "Clear History"
  draftDialog_close(nullptr, false);
  // The drafting dialogs' own history file.
  EXPECT_TRUE(std::filesystem::exists(dir.file("Draft_StringFilter_History.txt")));
  // The next dialog reads it back.
  open();
  // The earlier combo box and its list went with the closed dialog, so both are fetched again.
  // Finding Fen in the first row now shows that it came from the file.
  combo = mdlDialog_itemGetByTypeAndId(d, RTYPE_ComboBox, 38302, 0);
  history = mdlDialog_comboBoxGetListModelP(combo->rawItemP);
  ASSERT_TRUE(history);
  WChar first[64] = {};
  ASSERT_EQ(toolsFind_readHistoryRow(history, 0, first, 64), 0);
  EXPECT_EQ(std::u16string(first), u"Fen");
  draftDialog_close(nullptr, false);
  // The temporary folder goes with this test, so the callback that points to it must not stay in
  // place for later ones.
  toolsFilter_setCacheFolder(nullptr);
}

}  // namespace
