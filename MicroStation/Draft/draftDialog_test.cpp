// The drafting dialogs' records and windows: record n of dialog 400 + n, the current dialog with
// and without the fallback, the list filters by index, the walk over the open dialogs, closing
// (Conform stopped first), list boxes refreshed from the dialog's own group and not while off,
// the first selected feature of the list box or tree, the hidden rule of the menu types, and the
// docking prompt's mark in every drafting dialog.
#include "MicroStation/Draft/draftDialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "MicroStation/Draft/draft.h"
#include "MicroStation/Draft/draftDialogTest.h"
#include "MicroStation/Draft/draftMenu.h"
#include "MicroStation/Main/mainLinks.h"
#include "host/dialogmgr/DialogScript.h"
#include "host/input/InputQueue.h"
#include "host/input/Keyins.h"
#include "host/listmodel/TreeModel.h"
#include "host/resource/ResourceFile.h"
#include "platform/rt_convert.h"

namespace {

// Exercises the drafting dialogs under a scripted dialog host, from opening and closing to
// filters, selection and menus. A test opens dialogs over a small feature tree, then checks both
// the results of the calls and the records in gSettings.dialog.draft behind them. The callbacks
// handed to the code are plain functions without a fixture to write to, so they record into
// variables at namespace scope. These outlive a test, which is why the vectors are cleared before
// anything is counted in them.
constexpr char kOtherDialog[] = R"({ "title": "Other", "extent": [0, 0, 100, 40], "items": [] })";

// The three handles stay null until openThree fills them, and they are not updated when a dialog
// closes. Roads and Drops are groups that can be torn off; Fence is a plain feature beside them.
struct DraftDialogs : draftTest::DialogTest {
  MSDialogP main = nullptr, roads = nullptr, drops = nullptr;
  void SetUp() override {
    DialogTest::SetUp();
    use("T\n  Roads/\n    Edge\n    Kerb\n  Drops/\n    Gully\n  Fence\n");
  }
  // The dialogs go first, while the tree they show still exists: the base class destroys it. The
  // current index is set back to none so that the next test starts without one.
  void TearDown() override {
    draftDialog_close(nullptr, false);
    draftDialog_setCurrentIndex(-1);
    DialogTest::TearDown();
  }
  // Dialog 400 over the loaded tables, 401 and 402 for the two groups torn off.
  void openThree() {
    // The flags must be set before draftDialog_open, which opens one dialog for the list and one
    // more for each group torn off. Ids follow the order in the tree: Roads gets 401, Drops 402.
    byName("Roads")->flags |= FEATURE_FLAG_TornOff;
    byName("Drops")->flags |= FEATURE_FLAG_TornOff;
    ASSERT_EQ(draftDialog_open(tree), 0);
    main = mdlDialog_find(400, nullptr);
    roads = mdlDialog_find(401, nullptr);
    drops = mdlDialog_find(402, nullptr);
    ASSERT_TRUE(main && roads && drops);
  }
  // Opens an empty dialog under any id, without going through draftDialog_open, to show what
  // follows from the id alone.
  static MSDialogP other(int id) {
    EXPECT_EQ(dialogMgr_registerDefinition(id, kOtherDialog, nullptr), 0);
    return mdlDialog_open(nullptr, id);
  }
  // Whether a menu entry carries its mark. A missing menu bar or entry also reads as unmarked, so
  // a true result proves that the entry exists, while a false one does not.
  static bool marked(MSDialogP d, int menu, int id) {
    DialogItem* bar = mdlDialog_itemGetByTypeAndId(d, RTYPE_MenuBar, 30404, 0);
    PulldownMenuP m = nullptr;
    int index = -1;
    DialogMgrMenuEntry e{};
    if (!bar || mdlDialog_menuBarFindItem(&m, &index, bar, RTYPE_PulldownMenu, menu, id) != 0 || !m) return false;
    dialogMgr_pdmEntry(m, index, &e);
    return e.marked;
  }
};

TEST_F(DraftDialogs, ADialogsRecordIsTheOneOfItsId) {
  openThree();
  // 399 and 430 lie just outside the range 400 to 429, so a bound wrong by one at either end would
  // show.
  MSDialogP before = other(399), after = other(430);
  struct Case {
    MSDialogP dialog;
    int index;
  } const cases[] = {{main, 0}, {roads, 1}, {drops, 2}, {before, -1}, {after, -1}, {nullptr, -1}};
  for (Case const& c : cases) {
    EXPECT_EQ(draftDialog_isDraftDialog(c.dialog), c.index >= 0) << c.index;
    EXPECT_EQ(draftDialog_getIndex(c.dialog), c.index);
    EXPECT_EQ(draftDialog_getSettings(c.dialog), c.index >= 0 ? &gSettings.dialog.draft.dialog[c.index] : nullptr);
  }
  // Dialog 429, the last of the thirty, is one too.
  draftDialog_close(nullptr, false);
  // Its index comes from the id alone: 429 - 400 = 29.
  MSDialogP last = other(429);
  EXPECT_EQ(draftDialog_getIndex(last), 29);
}

TEST_F(DraftDialogs, TheListFiltersOfARecordByIndex) {
  // Record 0 keeps its defaults, which the table below expects to read as no filter text and mode
  // 7. Indexes -1 and 30 are just outside the thirty records and must give null and mode 0, not an
  // address beside the array.
  DRAFT_DIALOG_SETTINGS& first = gSettings.dialog.draft.dialog[0];
  DRAFT_DIALOG_SETTINGS& last = gSettings.dialog.draft.dialog[29];
  std::strcpy(last.stringFilter.cStringFilterA, "kerb*");
  last.stringFilter.iFilterMode = 3;
  struct Case {
    int index;
    DRAFT_DIALOG_SETTINGS* record;
    const char* filter;
    int mode;
  } const cases[] = {{-1, nullptr, nullptr, 0}, {0, &first, nullptr, 7}, {29, &last, "kerb*", 3}, {30, nullptr, nullptr, 0}};
  for (Case const& c : cases) {
    EXPECT_EQ(draftDialog_getFlagMaskField(c.index), c.record ? &c.record->ulFeatureFlagMask : nullptr) << c.index;
    EXPECT_EQ(draftDialog_getTypeMaskField(c.index), c.record ? &c.record->stringFilter.iFeatureTypes : nullptr);
    const char* filter = draftDialog_getStringFilter(c.index);
    // Compared as strings, because two char pointers would be compared by address. "(none)" takes
    // the place of null, from which no std::string may be built.
    EXPECT_EQ(filter ? std::string(filter) : "(none)", c.filter ? c.filter : "(none)") << c.index;
    EXPECT_EQ(draftDialog_getFilterMode(c.index), c.mode) << c.index;
  }
}

TEST_F(DraftDialogs, TheCurrentDialogFallsBackToTheFirstOpenOneOnlyWhenAsked) {
  // With no dialog open even the fallback has nothing to return.
  EXPECT_EQ(draftDialog_get(true), nullptr);
  openThree();
  // The index is the place of the record, so 1 means dialog 401.
  draftDialog_setCurrentIndex(1);
  EXPECT_EQ(draftDialog_get(false), roads);
  EXPECT_EQ(draftDialog_get(true), roads);
  EXPECT_EQ(draftDialog_getCurrentSettings(), &gSettings.dialog.draft.dialog[1]);
  // The current one closed: none is current; the fallback finds the first open one by id.
  ASSERT_EQ(draftDialog_close(roads, false), 0);
  EXPECT_EQ(mdlDialog_find(401, nullptr), nullptr);
  EXPECT_EQ(draftDialog_get(false), nullptr);
  EXPECT_EQ(draftDialog_getCurrentSettings(), nullptr);
  EXPECT_EQ(draftDialog_get(true), main);
}

// One call of the walk as the callback received it.
struct Visit {
  int index;
  QVLIB_SYMBOLOGYFEATURE* list;
  intptr_t value1, value2;
};
std::vector<Visit> gVisits;
// The index at which visit ends the walk; -1 matches no dialog, so the walk runs to its end.
int gStopAt = -1;
// Records the call before it decides, so the call that stops the walk is counted too. 77 differs
// from both 0 and 0x8000, so it can only have come from here.
int visit(MSDialogP, int index, QVLIB_SYMBOLOGYFEATURE* list, intptr_t value1, intptr_t value2) {
  gVisits.push_back({index, list, value1, value2});
  return index == gStopAt ? 77 : 0;
}

TEST_F(DraftDialogs, TheWalkVisitsTheOpenDialogsInIdOrderAndFindsNoneWhenNoneIsOpen) {
  gVisits.clear();
  // No open dialog gives 0x8000, which a caller can tell from the 0 of a walk in which each visit
  // succeeded.
  EXPECT_EQ(draftDialog_process(visit, tree, 1, 2), 0x8000);
  EXPECT_TRUE(gVisits.empty());
  openThree();
  // The negative value shows that the sign survives the passage through intptr_t.
  EXPECT_EQ(draftDialog_process(visit, tree, 5, -6), 0);
  ASSERT_EQ(gVisits.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(gVisits[i].index, i);
    EXPECT_EQ(gVisits[i].list, tree);
    EXPECT_EQ(gVisits[i].value1, 5);
    EXPECT_EQ(gVisits[i].value2, -6);
  }
  gVisits.clear();
  gStopAt = 1;
  EXPECT_EQ(draftDialog_process(visit, nullptr, 0, 0), 77) << "the first non-zero result ends the walk";
  // Indexes 0 and 1 were visited; dialog 402 was not reached.
  EXPECT_EQ(gVisits.size(), 2u);
  // Put back by hand, since no fixture resets it.
  gStopAt = -1;
}

// At namespace scope because the lambda that counts captures nothing.
int gConformStops = 0;

TEST_F(DraftDialogs, ClosingADialogStopsConformFirstAndClosingNoneClosesThemAll) {
  // Starts from the link in place and replaces only stop, so its other members keep their values.
  DraftConformLink link = *draft_getConformLink();
  link.stop = [](bool) { ++gConformStops; };
  draft_setConformLink(&link);
  openThree();
  MSDialogP notDrafting = other(430);
  // A dialog that is no drafting dialog is refused before Conform is touched: the count stays at
  // 0.
  EXPECT_EQ(draftDialog_close(notDrafting, false), 0x8000);
  EXPECT_EQ(gConformStops, 0);
  EXPECT_NE(mdlDialog_find(430, nullptr), nullptr) << "another dialog is not closed";
  EXPECT_EQ(draftDialog_close(drops, false), 0);
  EXPECT_EQ(gConformStops, 1);
  EXPECT_EQ(mdlDialog_find(402, nullptr), nullptr);
  // The handle is stale by now, so it has to be recognized as belonging to no open dialog.
  EXPECT_EQ(draftDialog_close(drops, false), 0x8000) << "closed already";
  // Null stands for all drafting dialogs; 400 and 401 are the ones still open.
  EXPECT_EQ(draftDialog_close(nullptr, false), 0);
  EXPECT_EQ(mdlDialog_find(400, nullptr), nullptr);
  EXPECT_EQ(mdlDialog_find(401, nullptr), nullptr);
  EXPECT_EQ(draftDialog_get(true), nullptr);
}

// The filter is held as a copy, so later edits of the settings do not change what was recorded.
struct Fill {
  QVLIB_SYMBOLOGYFEATURE* tree;
  std::string filter;
};
std::vector<Fill> gFills;
// Takes the place of the function that fills a list box: it notes which list and filter it was
// given, with null noted as an empty text, and reports success.
int recordFill(QVLIB_SYMBOLOGYFEATURE* tree, RawItemHdr*, const uint32_t*, const int32_t*, const char* filter, int,
               bool) {
  gFills.push_back({tree, filter ? filter : ""});
  return 0;
}

TEST_F(DraftDialogs, AListBoxShowsItsOwnGroupAndIsNotRebuiltWhileItIsOff) {
  openThree();
  draftDialog_setListBoxFill(&recordFill);
  // Only the record of dialog 401 gets this filter, so finding it in the first fill shows that the
  // dialog's own record was used.
  std::strcpy(gSettings.dialog.draft.dialog[1].stringFilter.cStringFilterA, "Ke*");
  gFills.clear();
  ASSERT_EQ(draftDialog_refreshListBox(roads, 0, nullptr), 0);
  ASSERT_EQ(draftDialog_refreshListBox(main, 0, nullptr), 0);
  ASSERT_EQ(draftDialog_refreshListBox(main, 0, byName("Gully")), 0);
  ASSERT_EQ(gFills.size(), 3u);
  // A group's list is named by its first member, so for Roads the pointer expected is Edge.
  EXPECT_EQ(gFills[0].tree, byName("Edge")) << "the torn-off group's features";
  EXPECT_EQ(gFills[0].filter, "Ke*");
  EXPECT_EQ(gFills[1].tree, tree) << "dialog 400 shows the loaded tables";
  EXPECT_EQ(gFills[2].tree, byName("Gully")) << "the list given";
  // Being off is no error: the refresh still returns 0, but the fill is not called and the count
  // stays at 3.
  gSettings.dialog.draft.dialog[1].iListBox = 0;
  EXPECT_EQ(draftDialog_refreshListBox(roads, 0, nullptr), 0);
  EXPECT_EQ(gFills.size(), 3u) << "a list box that is off is left alone";
  EXPECT_EQ(draftDialog_refreshListBox(other(399), 0, nullptr), 0x8000);
  // The walk refreshes every open one.
  gSettings.dialog.draft.dialog[1].iListBox = 1;
  gFills.clear();
  // With a null list each dialog falls back to its own group or to the loaded tables, giving one
  // fill for each of the three.
  draftDialog_process(draftDialog_refreshListBoxCallback, nullptr, 0, 0);
  EXPECT_EQ(gFills.size(), 3u);
  mainLinks_handOver();  // the plug-in's own fill again for the tests that follow
}

TEST_F(DraftDialogs, TheFirstSelectedFeatureComesFromTheListBoxOrTheTree) {
  // T and Roads are marked open so that Kerb, two levels down, has a row to select.
  byName("T")->flags |= FEATURE_FLAG_Open;
  byName("Roads")->flags |= FEATURE_FLAG_Open;
  ASSERT_EQ(draftDialog_open(tree), 0);
  main = mdlDialog_find(400, nullptr);
  RawItemHdr* box = mdlDialog_itemGetByTypeAndId(main, RTYPE_ListBox, DRAFTDIALOG_LISTBOX_ID, 0)->rawItemP;
  // Starts at -1 so that the 0 expected below must have been written by the call.
  int count = -1;
  EXPECT_EQ(draftDialog_getFirstSelectedFeature(main, nullptr, &count), nullptr);
  EXPECT_EQ(count, 0);
  int kerb = -1, fence = -1;
  // Rows are looked up by feature, not assumed. The fixture has seven features, so twenty rows
  // cover them all.
  for (int r = 0; r < 20; ++r) {
    QVLIB_SYMBOLOGYFEATURE* f = draftDialog_getListBoxRowFeature(box, r);
    if (f == byName("Kerb")) kerb = r;
    if (f == byName("Fence")) fence = r;
  }
  ASSERT_GE(kerb, 0);
  ASSERT_GE(fence, 0);
  ASSERT_EQ(mdlDialog_listBoxSelectCells(box, kerb, kerb, 0, 0, true, false), 0);
  ASSERT_EQ(mdlDialog_listBoxSelectCells(box, fence, fence, 0, 0, true, false), 0);
  // Two rows are counted but one feature is returned: Kerb, which stands above Fence.
  EXPECT_EQ(draftDialog_getFirstSelectedFeature(main, nullptr, &count), byName("Kerb"));
  EXPECT_EQ(count, 2);
  draftDialog_close(nullptr, false);

  // With the tree its nodes' ids name the features; the root of the loaded tables names none.
  gSettings.dialog.draft.dialog[0].iUseTree = 1;
  ASSERT_EQ(draftDialog_open(tree), 0);
  main = mdlDialog_find(400, nullptr);
  RawItemHdr* treeItem = mdlDialog_itemGetByTypeAndId(main, RTYPE_Tree, DRAFTDIALOG_TREE_ID, 0)->rawItemP;
  ASSERT_EQ(mdlDialog_treeSelectRow(treeItem, 0, true), 0);
  // The root row counts as selected, yet it leads to no feature: a count of 1 does not promise a
  // non-null result.
  EXPECT_EQ(draftDialog_getFirstSelectedFeature(main, nullptr, &count), nullptr);
  EXPECT_EQ(count, 1);
  ASSERT_EQ(mdlDialog_treeExpandNode(treeItem, mdlDialog_treeGetDisplayRowNode(treeItem, 1)), 0);
  // The root is deselected so that the later count of 1 is Fence alone.
  ASSERT_EQ(mdlDialog_treeSelectRow(treeItem, 0, false), 0);
  // Read after the expansion, which adds the rows among which Fence is found.
  int rows = mdlDialog_treeGetDisplayRowCount(treeItem), fenceRow = -1;
  for (int r = 0; r < rows; ++r) {
    ValueDescr v{};
    if (mdlTreeNode_getValue(mdlDialog_treeGetDisplayRowNode(treeItem, r), &v) == 0 && v.value.sLong == byName("Fence")->id)
      fenceRow = r;
  }
  ASSERT_GE(fenceRow, 0);
  ASSERT_EQ(mdlDialog_treeSelectRow(treeItem, fenceRow, true), 0);
  EXPECT_EQ(draftDialog_getFirstSelectedFeature(main, tree, &count), byName("Fence"));
  EXPECT_EQ(count, 1);
}

TEST_F(DraftDialogs, TheAlternateMenuTypeCountsFeaturesHiddenThroughTheirGroup) {
  // Only FEATURE_FLAG_HiddenAlt separates the two columns: it hides a feature when the group is
  // counted and not otherwise.
  struct Case {
    uint32_t flags;
    bool hidden, hiddenCountingGroup;
  } const cases[] = {{0, false, false},
                     {FEATURE_FLAG_Hidden, true, true},
                     {FEATURE_FLAG_HiddenByUser, true, true},
                     {FEATURE_FLAG_HiddenAlt, false, true},
                     {FEATURE_FLAG_TornOff, false, false}};
  QVLIB_SYMBOLOGYFEATURE* f = byName("Fence");
  for (Case const& c : cases) {
    // Replaces the whole flag word, so no case inherits a flag from the one before.
    f->flags = c.flags;
    EXPECT_EQ(draftDialog_isFeatureHidden(f, false), c.hidden) << c.flags;
    EXPECT_EQ(draftDialog_isFeatureHidden(f, true), c.hiddenCountingGroup) << c.flags;
  }
  // A null feature is reported as not hidden, not as an error.
  EXPECT_FALSE(draftDialog_isFeatureHidden(nullptr, true));
  for (int type : {0, 1}) {
    gSettings.dialog.draft.iActiveMenuType = type;
    EXPECT_EQ(draftDialog_usesAlternateMenuType(), type == 0);
  }
}

// The docking prompt is one setting of all drafting dialogs: choosing its entry in one dialog's
// Tools menu (the entry's command goes through the host's dispatch) marks it in every one.
TEST_F(DraftDialogs, TheDockingPromptsMarkFollowsItInEveryDialog) {
  RscFileHandle file = nullptr;
  ASSERT_EQ(mdlResource_openFile(&file, rt::fromUtf8(QV_PLUGIN_RESOURCES).c_str(), RSC_READONLY), 0);
  // The command table is loaded and the commands are published before any menu is used, so that
  // the entry's command finds its function.
  ASSERT_EQ(mdlParse_loadCommandTable(file, "QUORVEX"), 0);
  ASSERT_EQ(mainUtility_publishCommands(), 0);
  // As a dgnhost session does: menu entries' commands go to the command queue.
  dialogMgr_setCommandSink([](UInt64 command, int fromKeyin, void*) { mdlDialog_cmdNumberQueue(0, command, nullptr, fromKeyin); },
                           nullptr);
  constexpr int kInterfaceMenu = 30537, kDockingPrompt = 32667;
  // Starts at 1, so the entry is marked when the dialogs open and the first choice below turns it
  // off.
  gSettings.dialog.draft.docking.biPromptShowAgain = 1;
  openThree();
  EXPECT_TRUE(marked(main, kInterfaceMenu, kDockingPrompt));
  EXPECT_TRUE(marked(drops, kInterfaceMenu, kDockingPrompt));
  draftDialog_setCurrentIndex(1);  // the user works in the torn-off dialog 401
  // The same entry is chosen twice: the setting goes from 1 to 0, then back to 1.
  for (int expected : {0, 1}) {
    Utf8CP error = nullptr;
    ASSERT_EQ(dialogMgr_runScript(roads, "choose mBar 30404 30537 32667\n", &error), 0) << (error ? error : "");
    // The script only puts the command into the queue; it runs here, so the setting and the marks
    // can be checked only afterwards.
    keyinHost_processQueue();
    EXPECT_EQ(gSettings.dialog.draft.docking.biPromptShowAgain, expected);
    for (MSDialogP d : {main, roads, drops}) EXPECT_EQ(marked(d, kInterfaceMenu, kDockingPrompt), expected == 1);
  }
  // Taken out before the file is closed, so that no menu choice queues a command through it any
  // more.
  dialogMgr_setCommandSink(nullptr, nullptr);
  mdlResource_closeFile(file);
}

}  // namespace
