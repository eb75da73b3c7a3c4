// The option key-ins of the drafting menus: the three refusals, the size steps of the parts, the
// on/off members and their follow-ups, the feature-type mask, hiding, tearing off and drop-down
// marking of features, and the width fit.
#include "MicroStation/Draft/draftOptions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "MicroStation/Common/mainCommandNumber.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Draft/draftTexts.h"
#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/tree/featureTestTree.h"
#include "MicroStation/File/ftm.h"
#include "MicroStation/Features/tree/featureTableEntry.h"
#include "qvList/qvList.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/input/InputQueue.h"
#include "host/testing/DgnFixture.h"

extern "C" {
// Exercises the option key-ins by calling their handlers directly, without going through the
// command dispatcher. Handlers take the key-in text; nearly all calls pass null, and only the
// drop-down marking is also run with an id. A fixture opens one scripted dialog as the current
// drafting dialog and loads a small feature tree. Each test sets members of that dialog's record
// or flags in the tree, calls a handler, then compares the record, the flags, the commands queued
// and the message boxes shown.
void cmd_0x031b0200(WCharCP);
void cmd_0x031b1803(WCharCP);
void cmd_0x031b0500(WCharCP);
void cmd_0x031b0600(WCharCP);
void cmd_0x031b0c00(WCharCP);
void cmd_0x031b0d00(WCharCP);
void cmd_0x031b0e00(WCharCP);
void cmd_0x031b0f00(WCharCP);
void cmd_0x031b1000(WCharCP);
void cmd_0x031b1300(WCharCP);
void cmd_0x031b1400(WCharCP);
void cmd_0x031b1a01(WCharCP);
void cmd_0x031b1a02(WCharCP);
void cmd_0x031b1a03(WCharCP);
void cmd_0x031b1a04(WCharCP);
void cmd_0x031b1a05(WCharCP);
void cmd_0x031b1a06(WCharCP);
void cmd_0x031b1a07(WCharCP);
void cmd_0x031b1a08(WCharCP);
void cmd_0x031b1a09(WCharCP);
void cmd_0x031b1a0a(WCharCP);
void cmd_0x031b1a0b(WCharCP);
void cmd_0x031b1a0c(WCharCP);
void cmd_0x031b1a0d(WCharCP);
void cmd_0x031b1b01(WCharCP);
void cmd_0x031b1b02(WCharCP);
void cmd_0x031b1600(WCharCP);
void cmd_0x031b1700(WCharCP);
void cmd_0x031b1905(WCharCP);
void cmd_0x031b1c01(WCharCP);
void cmd_0x031b1c03(WCharCP);
void cmd_0x031b1c08(WCharCP);
void cmd_0x031b1100(WCharCP);
void cmd_0x031b0b00(WCharCP);
}

namespace {

using Handler = void (*)(WCharCP);

// Items 30404 and 39118 are the ids the options look up. The tear-off icon starts at x 200,
// outside the 180 wide dialog, so widening the window to fit it gives a width no other rule here
// produces.
constexpr char kDialog[] = R"({ "title": "Drafting", "extent": [0, 0, 180, 100], "items": [
  { "type": "mBar", "id": 30404, "extent": [0, 0, 180, 12] },
  { "type": "pBtn", "id": 39118, "label": "T", "extent": [200, 14, 18, 18] },
  { "type": "dTxt", "id": 36657, "label": "", "extent": [0, 34, 90, 12] },
  { "type": "lBox", "id": 36917, "extent": [0, 48, 180, 50], "columns": [{"heading": "", "width": 170}] } ] })";

// s points into gSettings, not at a copy, so a handler's change to record 0 shows at once and a
// test can preset members through it.
struct DraftOptions : ::testing::Test {
  QVLIB_SYMBOLOGYFEATURE* tree = nullptr;
  MSDialogP dialog = nullptr;
  DRAFT_DIALOG_SETTINGS* s = nullptr;
  // Runs in dependency order: the definition must be registered before dialog 400 can be opened,
  // and the opened dialog must sit in slot 0 before index 0 is made current. The handlers then
  // find it as the current drafting dialog.
  void SetUp() override {
    mainSettings_setTableDefaults(&gSettings);
    dlgHost_reset();
    dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
    inputHost_reset();
    ASSERT_EQ(dialogMgr_registerDefinition(400, kDialog, nullptr), 0);
    dialog = mdlDialog_open(nullptr, 400);
    ASSERT_TRUE(dialog);
    draftDialog_setDialog(0, dialog);
    draftDialog_setCurrentIndex(0);
    s = &gSettings.dialog.draft.dialog[0];
    tree = featureTest::build("T\n  Roads/\n    Edge\n    Kerbs/\n      Kerb\n  Fence\n");
    featureModel_getSettings()->loadedTree = tree;
  }
  // Clears the model's loadedTree before the list is freed, so the model never holds a pointer
  // into destroyed records. The current index goes back to -1 so the next test starts without a
  // current dialog.
  void TearDown() override {
    featureModel_getSettings()->loadedTree = nullptr;
    featureTable_destroyList(&tree);
    draftDialog_close(nullptr, false);
    draftDialog_setCurrentIndex(-1);
    mainSettings_freeHeapTexts(&gSettings);
    dlgHost_reset();
    dialogMgr_reset();
    inputHost_reset();
  }
  // Searches from the tree's root on each call and gives null for a missing name. Tests that drop
  // features rely on this, since a pointer taken before the drop would dangle.
  QVLIB_SYMBOLOGYFEATURE* byName(const char* name) { return featureTest::find(tree, name); }
  // Gives the command numbers in sending order, taken from the upper 32 bits of each entry;
  // entries of other kinds are skipped. Reading does not empty the queue, so results build up
  // until inputHost_reset.
  std::vector<uint32_t> queued() {
    std::vector<uint32_t> out;
    InputQueueEntry e{};
    for (int i = 0; inputHost_getSent(i, &e); ++i)
      if (e.kind == INPUTQ_KIND_Command) out.push_back(static_cast<uint32_t>(e.commandNumber >> 32));
    return out;
  }
  // Texts of all boxes shown since the last dlgHost_reset, oldest first. A null text becomes an
  // empty string, which keeps a box without text in the count.
  std::vector<std::u16string> boxes() {
    std::vector<std::u16string> out;
    DlgHostMessageBox b{};
    for (int i = 0; dlgHost_getShownBox(i, &b); ++i) out.push_back(b.text ? b.text : u"");
    return out;
  }
};

TEST_F(DraftOptions, APartIsRefusedOffWhileTheOtherTwoAreOff) {
  struct Case {
    Handler handler;
    int DRAFT_DIALOG_SETTINGS::*part;
    const char16_t* refusal;
  } cases[] = {
      {cmd_0x031b0200, &DRAFT_DIALOG_SETTINGS::iMenuBar, draftText::kMenuBarOffRefused},
      {cmd_0x031b1803, &DRAFT_DIALOG_SETTINGS::iListBox, draftText::kListBoxOffRefused},
      {cmd_0x031b0500, &DRAFT_DIALOG_SETTINGS::iToolBox, draftText::kToolBarOffRefused},
  };
  for (Case const& c : cases) {
    dlgHost_reset();
    inputHost_reset();
    // Leaves the part under test as the only one on, so switching it off would leave the dialog
    // with nothing to show. The refusal must then change neither the member nor the height, and
    // must queue nothing.
    s->iMenuBar = s->iListBox = s->iToolBox = 0;
    s->*c.part = 1;
    s->iWinHeight = 100;
    c.handler(nullptr);
    EXPECT_EQ(s->*c.part, 1);
    EXPECT_EQ(s->iWinHeight, 100);
    EXPECT_EQ(boxes(), std::vector<std::u16string>{c.refusal});
    EXPECT_TRUE(queued().empty());
  }
}

TEST_F(DraftOptions, TheMenuBarSwitchedOffAndOnLeavesTheWindowTwelveUnitsTaller) {
  s->iWinHeight = 100;
  s->iToolBox = 0;  // the note about the Tools menu on the list box follows
  // Off takes the menu bar's 18 units: 100 - 18 = 82. On adds those 18 and 12 more: 82 + 30 = 112,
  // so a full round trip does not return to 100.
  cmd_0x031b0200(nullptr);
  EXPECT_EQ(s->iMenuBar, 0);
  EXPECT_EQ(s->iWinHeight, 82);
  EXPECT_EQ(boxes(), std::vector<std::u16string>{draftText::kMenuBarOffNote});
  cmd_0x031b0200(nullptr);
  EXPECT_EQ(s->iMenuBar, 1);
  EXPECT_EQ(s->iWinHeight, 112);
  EXPECT_EQ(queued(), (std::vector<uint32_t>{DRAFTOPT_CMD_FitWidth, DRAFTOPT_CMD_FitWidth}));
  int w = 0, h = 0;
  // Compares the real window with the record in pixels, because a handler that only stored
  // iWinHeight would pass the checks above.
  mdlWindow_extentGet(&w, &h, dialog);
  EXPECT_EQ(h, mdlDialog_toPixels(dialog, 112));
}

TEST_F(DraftOptions, TheListBoxAndToolBarSizeTheWindowAndStayOffWhileDocked) {
  // List box off: the height of the parts left; on again: plus 60.
  s->iMenuBar = s->iToolBox = 1;
  // With the list box gone the height is computed afresh from the remaining parts, 18 + 37 = 55,
  // whatever it was before. Switching it on gives 55 + 41 + 60 = 156.
  cmd_0x031b1803(nullptr);
  EXPECT_EQ(s->iListBox, 0);
  EXPECT_EQ(s->iWinHeight, 18 + 37);
  EXPECT_FALSE(mdlDialog_itemIsVisible(dialog, mdlDialog_itemIndexGet(dialog, RTYPE_ListBox, 36917, 0)));
  cmd_0x031b1803(nullptr);
  EXPECT_EQ(s->iWinHeight, 18 + 37 + 41 + 60);
  // The tool bar on widens the window to its last item's right edge plus 18.
  s->iToolBox = 0;
  s->iWinWidth = 100;
  s->iWinHeight = 50;
  // The height steps by the tool bar's 37, from 50 to 87 and back. The width of 100 is too small
  // for the last icon, whose right edge is 200 + 18 = 218, and becomes 218 + 18 = 236.
  cmd_0x031b0500(nullptr);
  EXPECT_EQ(s->iToolBox, 1);
  EXPECT_EQ(s->iWinHeight, 87);
  EXPECT_EQ(s->iWinWidth, 200 + 18 + 18);
  cmd_0x031b0500(nullptr);
  EXPECT_EQ(s->iWinHeight, 50);
  // Docked, neither comes back on.
  ASSERT_EQ(mdlWindow_dockableSet(dialog, true), 0);
  // Both parts are 0 when the handlers run on the docked window, so a 1 afterwards would mean that
  // docking was ignored.
  ASSERT_EQ(mdlWindow_dock(dialog, 3, 200, 40), 0);
  s->iListBox = 0;
  cmd_0x031b1803(nullptr);
  cmd_0x031b0500(nullptr);
  EXPECT_EQ(s->iListBox, 0);
  EXPECT_EQ(s->iToolBox, 0);
}

TEST_F(DraftOptions, OnOffMembersSwitchAndQueueTheirFollowUp) {
  struct Case {
    Handler handler;
    int DRAFT_DIALOG_SETTINGS::*member;
    bool fits;  // queues the width fit; the others rebuild at once or refresh
  } cases[] = {
      {cmd_0x031b1a01, &DRAFT_DIALOG_SETTINGS::iLocateFilterTools, true},
      {cmd_0x031b1a02, &DRAFT_DIALOG_SETTINGS::iMenuSizeTools, true},
      {cmd_0x031b1a03, &DRAFT_DIALOG_SETTINGS::iTearOffHideTools, true},
      {cmd_0x031b1a04, &DRAFT_DIALOG_SETTINGS::iFeatureTypeFilterTools, true},
      {cmd_0x031b1a06, &DRAFT_DIALOG_SETTINGS::iInterfaceTools, true},
      {cmd_0x031b1a07, &DRAFT_DIALOG_SETTINGS::iStringFilterTools, true},
      {cmd_0x031b0c00, &DRAFT_DIALOG_SETTINGS::iMenusAcross, false},
      {cmd_0x031b1b01, &DRAFT_DIALOG_SETTINGS::iMenuAppendToFeature, false},
      {cmd_0x031b1b02, &DRAFT_DIALOG_SETTINGS::iMenuAppendToGroup, false},
      {cmd_0x031b1600, &DRAFT_DIALOG_SETTINGS::iUseTabs, false},
      {cmd_0x031b1700, &DRAFT_DIALOG_SETTINGS::iUseTree, false},
      {cmd_0x031b1a05, &DRAFT_DIALOG_SETTINGS::iShowEmptyGroups, false},
  };
  for (Case const& c : cases) {
    // Starting from 0 and from 1 proves a real switch in both directions and keeps the result
    // independent of the defaults. The queue is compared whole, so an extra follow-up fails as
    // well as a missing one.
    for (int before : {0, 1}) {
      inputHost_reset();
      s->*c.member = before;
      c.handler(nullptr);
      EXPECT_EQ(s->*c.member, !before);
      EXPECT_EQ(queued(), c.fits ? std::vector<uint32_t>{DRAFTOPT_CMD_FitWidth} : std::vector<uint32_t>{});
    }
  }
  // The symbology area steps the height by 33 without a fit.
  s->iWinHeight = 60;
  s->iSymbology = 1;
  // Off first: 60 - 33 = 27, then on again: 27 + 33 = 60. Unlike the menu bar, this pair returns
  // to the starting height.
  cmd_0x031b0600(nullptr);
  EXPECT_EQ(s->iWinHeight, 27);
  cmd_0x031b0600(nullptr);
  EXPECT_EQ(s->iWinHeight, 60);
}

TEST_F(DraftOptions, TheFilterTextIsClearedByTheShortToolBarAndTheFilterToolsOff) {
  for (Handler h : {cmd_0x031b1400, cmd_0x031b1a07}) {
    std::strcpy(s->stringFilter.cStringFilterA, "Kerb");
    // The filter tools must be on beforehand, because cmd_0x031b1a07 is a switch and clears the
    // text when it turns them off.
    s->iStringFilterTools = 1;
    h(nullptr);
    EXPECT_STREQ(s->stringFilter.cStringFilterA, "");
  }
  EXPECT_EQ(s->iShortToolBar, 1);
  // The short tool bar is on after the loop; this command puts it back to 0.
  cmd_0x031b1300(nullptr);
  EXPECT_EQ(s->iShortToolBar, 0);
}

TEST_F(DraftOptions, FeatureTypeTogglesSwitchTheirOwnBitOnly) {
  // The type numbers do not follow the command numbers: 1a0b is type 6 (mask 64), while 1a0c is 3
  // (mask 8) and 1a0d is 4 (mask 16).
  struct Case {
    Handler handler;
    int type;
  } cases[] = {{cmd_0x031b1a08, 0}, {cmd_0x031b1a09, 1}, {cmd_0x031b1a0a, 2},
               {cmd_0x031b1a0c, 3}, {cmd_0x031b1a0b, 6}, {cmd_0x031b1a0d, 4}};
  for (Case const& c : cases) {
    s->stringFilter.iFeatureTypes = 0;
    c.handler(nullptr);
    EXPECT_EQ(s->stringFilter.iFeatureTypes, 1 << c.type);
    c.handler(nullptr);
    EXPECT_EQ(s->stringFilter.iFeatureTypes, 0);
  }
  // Types just outside 0 to 10 must leave the mask at 0. Type 10, the upper limit, is then
  // accepted and sets bit 1024.
  draftDialog_setFeatureTypeMask(s, 11, true);
  draftDialog_setFeatureTypeMask(s, -1, true);
  EXPECT_EQ(s->stringFilter.iFeatureTypes, 0);
  draftDialog_setFeatureTypeMask(s, 10, true);
  EXPECT_TRUE(draftDialog_checkFeatureTypeMask(s, 10));
}

TEST_F(DraftOptions, HidingAGroupCarriesItsMembersAndTearingOffTakesGroupsOnly) {
  QVLIB_SYMBOLOGYFEATURE* roads = byName("Roads");
  roads->flags |= FEATURE_FLAG_Selected;
  // One member starts out hidden. If the handler toggled each feature by itself, Kerb would become
  // visible here; instead all members take the new state of the selected group.
  byName("Kerb")->flags |= FEATURE_FLAG_HiddenAlt;
  cmd_0x031b0e00(nullptr);
  for (const char* n : {"Roads", "Edge", "Kerbs", "Kerb"}) EXPECT_TRUE(byName(n)->flags & FEATURE_FLAG_HiddenAlt) << n;
  EXPECT_FALSE(byName("Fence")->flags & FEATURE_FLAG_HiddenAlt);
  cmd_0x031b0e00(nullptr);
  for (const char* n : {"Roads", "Edge", "Kerbs", "Kerb"}) EXPECT_FALSE(byName(n)->flags & FEATURE_FLAG_HiddenAlt) << n;

  cmd_0x031b1000(nullptr);
  EXPECT_TRUE(roads->flags & FEATURE_FLAG_TornOff);
  // The queue was not reset after the two hiding calls, so this also shows that hiding queued no
  // command.
  EXPECT_EQ(queued(), std::vector<uint32_t>{DRAFTOPT_CMD_Rebuild});
  roads->flags &= ~FEATURE_FLAG_Selected;
  byName("Fence")->flags |= FEATURE_FLAG_Selected;
  inputHost_reset();
  // Fence has no members, so it is not torn off and no rebuild is queued. The reset before the
  // call is needed to drop the rebuild queued for Roads.
  cmd_0x031b1000(nullptr);
  EXPECT_FALSE(byName("Fence")->flags & FEATURE_FLAG_TornOff);
  EXPECT_TRUE(queued().empty());
}

// Saving the tables' settings forgets the multi-delete answer, drops flagged and temporary
// features, switches the hide-unused mode off, then saves; after a table that failed to save the
// question names it and OK goes on.
TEST_F(DraftOptions, SavingTheTablesSettingsDropsWhatIsNotKeptAndAsksAfterAFailedTable) {
  feature_promptMultiDeleteFlag(6, true);
  gSettings.tools.Display.HideUnusedFeatures = 1;
  byName("Fence")->flags |= FEATURE_FLAG_Temporary;
  byName("Kerb")->flags |= FEATURE_FLAG_Flagged;
  // Static because the saver is a plain function pointer: a lambda that captures cannot convert to
  // one, so it can only reach storage that outlives the function's locals.
  static std::vector<bool> answers;
  draftOptions_setTableSaver([](bool (*onFailure)(WCharCP)) {
    answers.push_back(onFailure(u"Roads"));
    return 0;
  });
  // Queues one answer only. The first save uses it up and gets true; the second finds none and
  // gets false.
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  cmd_0x031b0b00(nullptr);
  EXPECT_EQ(feature_promptMultiDeleteFlag(0, false), 0);
  EXPECT_EQ(gSettings.tools.Display.HideUnusedFeatures, 0);
  EXPECT_EQ(byName("Fence"), nullptr);
  EXPECT_EQ(byName("Kerb"), nullptr);
  EXPECT_NE(byName("Edge"), nullptr);
  // Builds the expected question from the same text constant, with the table name in place of %s,
  // so rewording the text does not break the test as long as the placeholder stays.
  std::u16string asked = draftText::kSaveTableFailed;
  asked.replace(asked.find(u"%s"), 2, u"Roads");
  EXPECT_EQ(boxes(), std::vector<std::u16string>{asked});
  // Left unanswered (the box's default, Cancel) the save stops.
  cmd_0x031b0b00(nullptr);
  EXPECT_EQ(answers, (std::vector<bool>{true, false}));
}

// A whole table dropped with the temporary records leaves its entry in the loaded tables without
// a pointer into freed records; the table kept keeps its root.
TEST_F(DraftOptions, SavingTheTablesSettingsLeavesNoEntryPointingAtADroppedTable) {
  featureTable_destroyList(&tree);
  tree = featureTest::build("T\n  Edge\nU\n  Kerb\n");
  FEATURE_MODEL_SETTINGS* m = featureModel_getSettings();
  // The fixture's tree has just been destroyed, so the model must be pointed at the new one before
  // a handler runs.
  m->loadedTree = tree;
  QVLIB_SYMBOLOGYFEATURE* u = byName("U");
  ASSERT_TRUE(u);
  u->flags |= FEATURE_FLAG_Temporary;
  m->loadedTables = ftm_createTableList();
  // One entry for each root, T first and U second; the checks below depend on that order.
  for (QVLIB_SYMBOLOGYFEATURE* root : {tree, u}) {
    FeatureTableEntry e{};
    std::snprintf(e.name, sizeof e.name, "%.60s", root->options.name);
    e.root = root;
    ASSERT_EQ(qvList_insertAfterMemberIndex(m->loadedTables, -1, 1, &e), 0);
  }
  draftOptions_setTableSaver([](bool (*)(WCharCP)) { return 0; });
  cmd_0x031b0b00(nullptr);
  EXPECT_EQ(byName("U"), nullptr);
  // The list starts with a head node, so the first entry is its next node.
  QVLIB_LINKEDLISTNODE* first = m->loadedTables->next;
  ASSERT_TRUE(first && first->next);
  auto* kept = static_cast<FeatureTableEntry*>(first->data);
  auto* dropped = static_cast<FeatureTableEntry*>(first->next->data);
  EXPECT_EQ(kept->root, tree);
  EXPECT_EQ(dropped->root, nullptr);
  // TearDown frees the tree but not this list, so the test destroys it here.
  qvList_destroy(&m->loadedTables);
}

TEST_F(DraftOptions, DropdownMarkingByIdBySelectionAndThroughTheFirstChoice) {
  QVLIB_SYMBOLOGYFEATURE* kerbs = byName("Kerbs");
  const std::u16string id = std::u16string(u"") + char16_t(u'0' + kerbs->id % 10);
  // The id text holds a single digit, which names the right feature only for ids below 10.
  ASSERT_LT(kerbs->id, 10);
  // Marking the group reaches its member Kerb but not Edge, which is a sibling of Kerbs under
  // Roads.
  cmd_0x031b1c01(id.c_str());
  EXPECT_TRUE(kerbs->flags & FEATURE_FLAG_Dropdown);
  EXPECT_TRUE(byName("Kerb")->flags & FEATURE_FLAG_Dropdown);
  EXPECT_FALSE(byName("Edge")->flags & FEATURE_FLAG_Dropdown);
  EXPECT_EQ(queued(), std::vector<uint32_t>{DRAFTOPT_CMD_Rebuild});
  EXPECT_NE(draftDialog_setDropdownByIdOrSelection(u"999", 1, true), 0);

  // The selected rows, one after another: switching.
  byName("Edge")->flags |= FEATURE_FLAG_Selected;
  byName("Fence")->flags |= FEATURE_FLAG_Selected;
  cmd_0x031b1c03(nullptr);
  EXPECT_TRUE(byName("Edge")->flags & FEATURE_FLAG_Dropdown);
  EXPECT_TRUE(byName("Fence")->flags & FEATURE_FLAG_Dropdown);

  // Without an id, unmarking goes to the parent of the drop-down's first-level choice.
  gSettings.dialog.draft.dropDown.iOptionsA[0] = byName("Kerb")->id;
  // Kerb is the stored choice, so its parent Kerbs is unmarked, and Kerb with it. Neither is
  // selected, so unmarking the selected rows alone could not clear them.
  cmd_0x031b1c08(nullptr);
  EXPECT_FALSE(kerbs->flags & FEATURE_FLAG_Dropdown);
  EXPECT_FALSE(byName("Kerb")->flags & FEATURE_FLAG_Dropdown);
}

TEST_F(DraftOptions, AllGroupsAlternateBetweenOpeningAndClosing) {
  // At 1 a call queues opening and leaves 0; at 0 it queues closing and goes back to 1. Three
  // calls therefore run 1, 0, 1, 0.
  gSettings.dialog.draft.toggles.iAllGroupsOpen = 1;
  cmd_0x031b0f00(nullptr);
  cmd_0x031b0f00(nullptr);
  cmd_0x031b0f00(nullptr);
  EXPECT_EQ(queued(), (std::vector<uint32_t>{DRAFTOPT_CMD_OpenAllGroups, DRAFTOPT_CMD_CloseAllGroups,
                                             DRAFTOPT_CMD_OpenAllGroups}));
  EXPECT_EQ(gSettings.dialog.draft.toggles.iAllGroupsOpen, 0);
}

TEST_F(DraftOptions, WithoutACurrentDraftingDialogNothingChanges) {
  // Record 0 stays reachable through s though no dialog is current, so a handler that fell back to
  // it would be caught.
  draftDialog_setCurrentIndex(-1);
  s->iMenuBar = 1;
  s->iMenusAcross = 0;
  const int menuType = gSettings.dialog.draft.iActiveMenuType;
  for (Handler h : {cmd_0x031b0200, cmd_0x031b0c00, cmd_0x031b1100, cmd_0x031b0f00}) h(nullptr);
  EXPECT_EQ(s->iMenuBar, 1);
  EXPECT_EQ(s->iMenusAcross, 0);
  EXPECT_EQ(gSettings.dialog.draft.iActiveMenuType, menuType);
  EXPECT_TRUE(queued().empty());
  EXPECT_TRUE(boxes().empty());
}

TEST_F(DraftOptions, SizesOfThePartsAndTheToolBarGroups) {
  // A copy, so the live record keeps its defaults for the width fit at the end.
  DRAFT_DIALOG_SETTINGS r = *s;
  EXPECT_EQ(draftDialog_getDialogHeight(&r), 18 + 37 + 41);
  // Each size follows from the record's members alone: 18 + 37 + 41 = 96 with all three parts, 55
  // without the list box.
  r.iListBox = 0;
  EXPECT_EQ(draftDialog_getDialogHeight(&r), 18 + 37);
  // Defaults: locate, feature-type and string filter tools.
  EXPECT_EQ(draftDialog_getToolBoxWidth(&r), 126 + 90 + 96 + 30);
  r.iLocateFilterTools = 0;
  // Removing the locate tools does not simply subtract their 126: the total falls from 342 to 204.
  EXPECT_EQ(draftDialog_getToolBoxWidth(&r), 18 + 90 + 96);
  r.iFeatureTypeFilterTools = r.iStringFilterTools = 0;
  r.iLocateFilterTools = 1;
  EXPECT_EQ(draftDialog_getToolBoxWidth(&r), 126);
  r.iShortToolBar = 1;
  r.iInterfaceTools = 1;
  // With the short tool bar on, switching on the interface tools adds no width.
  EXPECT_EQ(draftDialog_getToolBoxWidth(&r), 126);
  r.iToolBox = 0;
  EXPECT_EQ(draftDialog_getToolBoxWidth(&r), 0);

  // The width fit takes the widest of the tool bar and the menu bar.
  s->iMenuBarWidth = 400;
  // The menu bar's 400 beats the tool bar's 342. Once the menu bar is off its stored width no
  // longer counts, and the window narrows to the tool bar.
  cmd_0x031b0d00(nullptr);
  EXPECT_EQ(s->iWinWidth, 400);
  s->iMenuBar = 0;
  cmd_0x031b0d00(nullptr);
  EXPECT_EQ(s->iWinWidth, draftDialog_getToolBoxWidth(s));
}

}  // namespace
