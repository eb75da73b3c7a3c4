// Tests of the Conform dialog (30) as the headless dialog manager shows it: which items are
// enabled and shown in each stage of a run, the scan description, the layout at its boundaries,
// the filter history, the preview pictures from the drawing record, and the preview and
// change-criteria dialogs.
#include <map>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "MicroStation/Conform/conformByRanges.h"
#include "MicroStation/Conform/conformCellSelector.h"
#include "MicroStation/Conform/conformChangeCriteria.h"
#include "MicroStation/Conform/conformDialog.h"
#include "MicroStation/Conform/conformDialogTexts.h"
#include "MicroStation/Conform/conformFunc.h"
#include "MicroStation/Conform/conformHooks.h"
#include "MicroStation/Conform/conformPreview.h"
#include "MicroStation/Conform/conformScanOptions.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Conform/flatList.h"
#include "MicroStation/Features/descriptions/featureKeyin.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/tree/featureTestTree.h"
#include "MicroStation/Features/symbology/qvSymbRead.h"
#include "MicroStation/Common/userProfile.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/dialogmgr/DialogScript.h"
#include "host/input/InputQueue.h"
#include "host/testing/DgnFixture.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvDialog/qvDialogItem.h"
#include "qvDialog/qvDialogTestResources.h"
#include "MicroStation/Common/mainCommandNumber.h"
#include "qvStatus/qvStatus.h"
#include "MicroStation/Tools/toolsDrawingScaleTesting.h"

using qv::kError;

// The clear-filter key-in, declared here so that the cell filter test can run it directly after
// the button press has queued it. The C linkage must match the definition, as the name is all the
// linker has to go by.
extern "C" void cmd_0x031d0a05(WCharCP);

namespace T = conformDialogTexts;

namespace {

// The embedded drawing-scale panel's height below the dialog's own items.
constexpr int kPanel = TOOLSDRAWINGSCALE_EmbeddedHeight;

// The buttons whose enabled state the stage table compares as a set. Start, Add and Scan Area are
// not among them, so a change in their enabled state goes unnoticed there; Add is checked by its
// visibility instead.
constexpr int kCommandButtons[] = {CONFORMDLG_Ignore,  CONFORMDLG_Change,   CONFORMDLG_ChangeAll, CONFORMDLG_Next,
                                   CONFORMDLG_Delete,  CONFORMDLG_HideMode, CONFORMDLG_ZoomMode,  CONFORMDLG_Certify};

// Finds the first item with this id, whatever its type, and returns null when the dialog has none.
// Most callers use the result at once, so an id from another dialog ends in a null access and not
// in a failed expectation.
DialogItem* byId(MSDialogP db, int id) {
  for (int i = 0, n = mdlDialog_itemCount(db); i < n; ++i)
    if (DialogItem* item = mdlDialog_itemGetByIndex(db, i); item && item->id == id) return item;
  return nullptr;
}

// The scan-option hook told that an item's value really changed, outside any dialog.
void scanOptionChanged(int id) {
  // Value initialisation leaves the message's dialog pointer and the raw item null, so the hook
  // has to work from the item id and gSettings alone.
  DialogItem item{};
  item.id = id;
  DialogItemMessage m{};
  m.dialogItemP = &item;
  m.messageType = DITEM_MESSAGE_STATECHANGED;
  m.u.stateChanged.reallyChanged = true;
  conformHooks_scanOptions(&m);
}

// Base fixture: a clean host session, default settings, a small drawing and a two-feature tree,
// rebuilt for each test. A typical test opens the dialog, puts the run into a state with locate
// and chooseCandidate, calls the refresh and then reads the items back. The run state lives in
// gSettings.conform, so tests may also set its members directly between refreshes.
class ConformDialog : public ::testing::Test {
 public:
  void SetUp() override {
    // Session, dialogs, queued input and configuration variables belong to the whole process.
    // Without these resets a dialog or queued command left by one test would show up in the next.
    dgnHost_resetSession();
    dialogMgr_reset();
    inputHost_reset();
    mdlSystem_resetCfgVars();
    // Message boxes take their answers from a queue filled by dlgHost_pushAnswer. A pending count
    // of 0 afterwards therefore proves that the box was really shown.
    dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
    // The defaults come first because they overwrite the settings; the assignments below would be
    // lost if they stood before this call.
    mainSettings_setTableDefaults(&gSettings);
    mainSettings_resetRunTimeMembers(&gSettings);
    conformDialog_resetStateForTests();
    // These rights show in the expectations: the idle stage has Certify enabled, and the menu test
    // finds entry 32692 enabled because the user may suggest features.
    gSettings.currentUser.ulPrivileges = USERPRIV_Conform | USERPRIV_SuggestFeatures | USERPRIV_Certify;
    // The preview is off unless a test turns it on, and tests that need it do so before open(),
    // since the size and layout of the new dialog depend on it.
    gSettings.dialog.conform.display.iDisplayPreview = 0;
    // The dialog resources refer to settings and hooks by published names, so publishing has to
    // succeed before the first dialog is opened.
    ASSERT_EQ(mainSettings_publish(), 0);
    ASSERT_EQ(mainHooks_publishHooks(), 0);
    ASSERT_EQ(conformChangeCriteria_publish(), 0);
    // Loads the compiled dialog resources and holds them as long as the fixture needs them.
    // TearDown releases them after the dialogs are closed.
    resources = std::make_unique<qvtest::DialogResources>(QV_CONFORM_RESOURCES);
    ASSERT_TRUE(resources->ok());
    // Points the cache directory into this test's temporary folder, so that a run neither reads
    // nor leaves files in a user's own cache.
    mdlSystem_defineCfgVar(u"QUORVEX_CACHE_DIR", dir.win("cache").c_str(), ConfigurationVariableLevel::User);
    std::snprintf(gSettings.login.Discipline, sizeof gSettings.login.Discipline, "North");
    gSettings.login.Type = 1;

    dgnTest::FileBuilder fb(u"conform.dgn");
    walls = fb.Level(u"Walls", 3);
    auto m = fb.Model();
    m.OnLevel(walls).Colour(2);
    // Ten units long, enough to be drawn in the preview. The line after it is 0.5 long and is the
    // one reported as too small.
    linePos = m.Line({0, 0, 0}, {10, 0, 0});
    tinyPos = m.Line({0, 0, 0}, {0.5, 0, 0});
    // The definition is an element of its own with its own file position. Tests locate it to check
    // the stage in which a candidate is chosen but Change stays disabled.
    auto def = m.SharedCellDefinition(u"BOLT", {0, 0, 0});
    def.Line({0, 0, 0}, {2, 0, 0});
    sharedDefPos = def.Add();
    auto cell = m.Cell(u"DOOR", {20, 0, 0});
    cell.Line({20, 0, 0}, {24, 0, 0}).Line({20, 0, 0}, {20, 4, 0});
    cellPos = cell.Add();
    // Makes this drawing the active one. locate reads elements through the active model, so the
    // positions stored above are valid just as long as this file stays active.
    fb.Activate();
    // The indentation makes both features children of the root T, which is why feature() puts "T."
    // before a name. Walls, without a suffix, is a linear feature and can match the lines; Door is
    // the one used for cells.
    tree = featureTest::build("T\n  Walls\n  Door:0\n");
    // The model settings merely borrow the tree; the fixture owns it. A test that replaces the
    // tree has to clear this pointer before destroying the old one.
    featureModel_getSettings()->loadedTree = tree;
  }
  // The order matters. Closing a dialog can still change the tree, as it removes temporary
  // features, so the dialogs go first. Then the candidates built from the tree are dropped, the
  // borrowed pointer is cleared, and only then is the tree destroyed.
  void TearDown() override {
    for (int id : {CONFORMDIALOG_Id, CONFORMPREVIEW_Id})
      if (MSDialogP db = mdlDialog_find(id, nullptr)) mdlDialog_closeDialog(db);
    flatList_replaceCandidates(nullptr);
    featureModel_getSettings()->loadedTree = nullptr;
    featureTable_destroyList(&tree);
    resources.reset();
    dialogMgr_reset();
  }

  // Opens dialog 30. A failure is recorded with the dialog manager's last error, but null is still
  // returned, so a test that cannot go on without the dialog must assert on the result.
  MSDialogP open() {
    MSDialogP db = mdlDialog_open(nullptr, CONFORMDIALOG_Id);
    EXPECT_NE(db, nullptr) << rt::toUtf8(rt::fromUtf8(dialogMgr_lastError()));
    return db;
  }
  // The element at a position becomes the located element, as a scan leaves it.
  void locate(UInt32 pos) {
    // Writes the run state by hand instead of running a scan. A scan position other than 0 is what
    // separates this stage from the global checks, which run at position 0.
    auto& run = gSettings.conform;
    run.bScanStarted = 1;
    run.scanFilePos = pos;
    run.locatedFilePos = pos;
    run.locatedModel = mdlModelRef_getActive();
    MSElementDescrP d = nullptr;
    // The read returns the size of the descriptor, so 0 or less means failure. An assertion in a
    // void helper leaves just the helper; the test itself would carry on.
    ASSERT_GT(mdlElmdscr_read(&d, pos, run.locatedModel, false, nullptr), 0);
    run.locatedElementId = mdlElement_getID(&d->el);
    // The symbology is read into the run state while the descriptor still exists; after the free
    // below, d no longer refers to an element.
    qvSymb_readFromElement(d, &d->el, pos, run.locatedModel, &run.conformSymbology);
    mdlElmdscr_freeAll(&d);
  }
  // Looks a feature up by its name below the root and returns null when it is gone. The test of
  // temporary features relies on that null.
  QVLIB_SYMBOLOGYFEATURE* feature(const char* name) {
    std::u16string full = u"T." + rt::fromUtf8(name);
    return feature_getByFullName(tree, full.c_str(), true, false);
  }
  // The candidates of the tree, listed and the row of the feature selected.
  void chooseCandidate(MSDialogP db, const char* name) {
    // Builds the candidates from the whole tree and hands the list over, replacing the previous
    // one, so the caller must not free it.
    flatList_replaceCandidates(flatList_createList(tree, -1));
    conform_showMatches();
    DialogItem* list = byId(db, CONFORMDLG_MatchList);
    ListModelP model = mdlDialog_listBoxGetListModelP(list->rawItemP);
    // Deselects every row first: in both the row and the column range, -1 stands for the last one.
    // Filling the list may already have selected its first row, which would otherwise stay
    // selected beside the wanted one.
    mdlDialog_listBoxSelectCells(list->rawItemP, 0, -1, 0, -1, false, false);
    for (int r = 0, n = mdlListModel_getRowCount(model); r < n; ++r) {
      // The first info field of a row's first cell carries the feature id, so the row is found
      // without relying on its text or place. If no row carries the id, nothing is selected and no
      // failure is reported here.
      Int64 info = 0;
      mdlListCell_getInfoField(mdlListModel_getCellAtIndexes(model, r, 0), 0, &info);
      if (info == feature(name)->id) mdlDialog_listBoxSelectCells(list->rawItemP, r, r, 0, -1, true, false);
    }
  }
  // A fix row of a failed global check, selected.
  void selectFixRow(MSDialogP db) {
    DialogItem* list = byId(db, CONFORMDLG_MatchList);
    ListModelP model = mdlDialog_listBoxGetListModelP(list->rawItemP);
    ListRowP row = mdlListRow_create(model);
    mdlListCell_setStringValue(mdlListRow_getCellAtIndex(row, 0), u"Attach colour table", false);
    mdlListModel_addRow(model, row);
    // The row was added to the model directly, so the list box must be told that its row count
    // changed before row 0 can be selected.
    mdlDialog_listBoxNRowsChanged(list->rawItemP);
    mdlDialog_listBoxSelectCells(list->rawItemP, 0, 0, 0, -1, true, false);
  }
  // Collects the ids of the command buttons that are enabled, so a test can compare the complete
  // set. A button that has no item in the dialog counts as disabled.
  std::set<int> enabledButtons(MSDialogP db) {
    std::set<int> out;
    for (int id : kCommandButtons)
      if (DialogItem* item = byId(db, id); item && dialogMgr_rItemIsEnabled(item->rawItemP)) out.insert(id);
    return out;
  }
  // Gives false for a hidden item and also for one the dialog does not have, so an expectation of
  // false does not prove that the item exists.
  bool visible(MSDialogP db, int id) {
    DialogItem* item = byId(db, id);
    return item && dialogMgr_rItemIsVisible(item->rawItemP);
  }
  // Writes the dialog's picture for a person to look at (QV_PNG_DIR, else the test folder).
  void picture(MSDialogP db, std::string const& name) {
    // An empty QV_PNG_DIR counts as not set, in which case the picture goes to the test folder.
    const char* out = std::getenv("QV_PNG_DIR");
    const std::string path = (out && *out ? std::string(out) : dir.path()) + "/" + name + ".png";
    ASSERT_EQ(dialogMgr_writePng(db, rt::fromUtf8(path).c_str()), 0);
    // A rough check that something was drawn: a file of 1000 bytes or fewer fails.
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
  }

  // Declared first and therefore destroyed last, so the folder outlives the members declared after
  // it.
  rt::testing::TempDir dir;
  std::unique_ptr<qvtest::DialogResources> resources;
  // Owned by the fixture and destroyed in TearDown. Tests may swap it, but must keep loadedTree in
  // step.
  QVLIB_SYMBOLOGYFEATURE* tree = nullptr;
  LevelId walls = 0;
  UInt32 linePos = 0, tinyPos = 0, sharedDefPos = 0, cellPos = 0;
};

// ---- the enable and visibility matrix ----------------------------------------------------------

struct Stage {
  const char* name;
  // Applied to a run state that has just been cleared, with the global checks marked done, so each
  // entry states just what makes its stage different.
  std::function<void(ConformDialog&, MSDialogP)> setUp;
  // The exact set expected, not a minimum: an additional enabled button fails the stage as well.
  std::set<int> enabled;
  bool differencesShown;
  bool addShown;
};

// Walks the one open dialog through the stages of a run and compares the enabled buttons and the
// shown items after each refresh. As the dialog is not reopened in between, a refresh that failed
// to undo the previous stage would be caught too.
TEST_F(ConformDialog, EnableAndVisibilityFollowTheStageOfTheRun) {
  MSDialogP db = open();
  ASSERT_TRUE(db);
  // A started scan at position 0 with one check outstanding. The loop has marked the others done,
  // so the colour table is the single one that holds the run in this stage.
  auto globalCheck = [](ConformDialog&, MSDialogP) {
    gSettings.conform.bScanStarted = 1;
    gSettings.conform.scanFilePos = 0;
    gSettings.conform.bColourTableDone = 0;
  };
  // Certify is enabled while no element is located. Differences appear during a global check and
  // for a located element, Add just for the latter. Change needs a selected row in either case,
  // and Change All needs a candidate for a located element, so a selected fix row enables Change
  // alone.
  const Stage stages[] = {
      {"idle", [](ConformDialog&, MSDialogP) {}, {CONFORMDLG_Certify}, false, false},
      {"global-check", globalCheck, {CONFORMDLG_Ignore, CONFORMDLG_Certify}, true, false},
      {"global-check-row",
       [&](ConformDialog& t, MSDialogP d) {
         globalCheck(t, d);
         t.selectFixRow(d);
       },
       {CONFORMDLG_Ignore, CONFORMDLG_Change, CONFORMDLG_Certify},
       true,
       false},
      {"after-fix",
       [](ConformDialog&, MSDialogP) {
         // With a fix pending the run waits to be continued: Next is enabled, while Ignore and
         // Change are not, and the differences are hidden.
         gSettings.conform.bScanStarted = 1;
         gSettings.conform.bFixPending = 1;
       },
       {CONFORMDLG_Next, CONFORMDLG_Certify},
       false,
       false},
      {"located", [](ConformDialog& t, MSDialogP) { t.locate(t.linePos); },
       {CONFORMDLG_Ignore, CONFORMDLG_Delete, CONFORMDLG_HideMode, CONFORMDLG_ZoomMode}, true, true},
      {"located-candidate",
       [](ConformDialog& t, MSDialogP d) {
         // The order follows a real stop: the element is located first, and then the candidates
         // are listed for it.
         t.locate(t.linePos);
         t.chooseCandidate(d, "Walls");
       },
       {CONFORMDLG_Ignore, CONFORMDLG_Change, CONFORMDLG_ChangeAll, CONFORMDLG_Delete, CONFORMDLG_HideMode,
        CONFORMDLG_ZoomMode},
       true,
       true},
      {"shared-cell-definition",
       [](ConformDialog& t, MSDialogP d) {
         // The same candidate as in the stage before, but on a shared cell definition. Change and
         // Change All stay disabled, which shows that a selected row alone is not enough.
         t.locate(t.sharedDefPos);
         t.chooseCandidate(d, "Walls");
       },
       {CONFORMDLG_Ignore, CONFORMDLG_Delete, CONFORMDLG_HideMode, CONFORMDLG_ZoomMode},
       true,
       true},
  };
  for (Stage const& s : stages) {
    SCOPED_TRACE(s.name);
    flatList_replaceCandidates(nullptr);
    // Clears the whole run state, including positions and flags set by the previous stage; the
    // run-time members are then brought back to their starting values.
    gSettings.conform = DICTIONARY_SETTINGS_CONFORM{};
    mainSettings_resetRunTimeMembers(&gSettings);
    // In the cleared state a flag of 0 means a check still to be done. Setting them all to 1 keeps
    // the located stages from being taken for a global check.
    gSettings.conform.bModelNameDone = gSettings.conform.bFileNameDone = gSettings.conform.bColourTableDone = 1;
    gSettings.conform.bSignatureCellDone = gSettings.conform.bTitleBlockDone = gSettings.conform.bBorderSheetDone = 1;
    gSettings.conform.bScanBorderShapesDone = gSettings.conform.bOutsideElementsDone = 1;
    // Refills the list for the cleared state, which also removes the fix row or the candidate rows
    // of the previous stage.
    conform_showMatches();
    s.setUp(*this, db);
    conformDialog_updateDialog();
    EXPECT_EQ(enabledButtons(db), s.enabled);
    EXPECT_EQ(visible(db, CONFORMDLG_Differences), s.differencesShown);
    EXPECT_EQ(visible(db, CONFORMDLG_Add), s.addShown);
    // Certify stays visible in every stage, even in those where it is disabled.
    EXPECT_TRUE(visible(db, CONFORMDLG_Certify));
    EXPECT_TRUE(dialogMgr_rItemIsEnabled(byId(db, CONFORMDLG_ListOptions)->rawItemP));
    for (int id : {CONFORMDLG_Sash, CONFORMDLG_ElementPicture, CONFORMDLG_FeaturePicture, CONFORMDLG_TabPages})
      EXPECT_FALSE(visible(db, id)) << id << " belongs to the preview, which is off";
    toolsDrawingScaleTesting::expectPanelInside(db);
    picture(db, std::string("conform-dialog-") + s.name);
  }
}

// The match list keeps its selection across a refill of its rows; at the first stop, with nothing
// selected, the first enabled row is selected, so Change and Change All are ready without a click.
TEST_F(ConformDialog, TheMatchListSelectsAfterARefill) {
  MSDialogP db = open();
  ASSERT_TRUE(db);
  RawItemHdr* list = byId(db, CONFORMDLG_MatchList)->rawItemP;
  ListModelP model = mdlDialog_listBoxGetListModelP(list);
  // Starts the search at row and column -1, before the first cell, so the first selected row is
  // returned, or -1 when there is none.
  auto selectedRow = [&] {
    BoolInt found = false;
    int row = -1, col = -1;
    mdlDialog_listBoxGetNextSelection(&found, &row, &col, list);
    return found ? row : -1;
  };
  auto rowText = [&](int row) {
    WCharCP text = nullptr;
    ListCellP cell = mdlListModel_getCellAtIndexes(model, row, 0);
    // A cell may have a display text but no string value, so the display text is read when the
    // first call fails or gives null.
    if (mdlListCell_getStringValue(cell, &text) != 0 || !text) mdlListCell_getDisplayText(cell, &text);
    return rt::toUtf8(text ? text : u"");
  };
  // Three linear candidates for the line.
  featureModel_getSettings()->loadedTree = nullptr;
  featureTable_destroyList(&tree);
  tree = featureTest::build("T\n  Walls\n  Kerb\n  Fence\n");
  featureModel_getSettings()->loadedTree = tree;
  locate(linePos);
  flatList_replaceCandidates(flatList_createList(tree, -1));
  conform_showMatches();
  ASSERT_EQ(mdlListModel_getRowCount(model), 3);
  // The selection is made by the fill itself; the test has not touched the list. The refresh that
  // follows then finds a candidate and enables the buttons.
  EXPECT_EQ(selectedRow(), 0) << "the first stop selects the first row";
  conformDialog_updateDialog();
  EXPECT_TRUE(enabledButtons(db).count(CONFORMDLG_Change));
  EXPECT_TRUE(enabledButtons(db).count(CONFORMDLG_ChangeAll));

  // The selected row's text is selected again after a refill.
  mdlDialog_listBoxSelectCells(list, 0, -1, 0, -1, false, false);
  mdlDialog_listBoxSelectCells(list, 1, 1, 0, -1, true, false);
  // Remembers the text and not the row number, because the refill may put the row at another
  // place.
  const std::string chosen = rowText(1);
  conform_showMatches();
  ASSERT_GE(selectedRow(), 0);
  EXPECT_EQ(rowText(selectedRow()), chosen);

  // A message row is disabled and never selected.
  flatList_replaceCandidates(nullptr);
  // Clears the old selection first. Otherwise the expected -1 could not be told from a selection
  // that merely had no matching text any more.
  mdlDialog_listBoxSelectCells(list, 0, -1, 0, -1, false, false);
  conform_showMatches();
  ASSERT_EQ(mdlListModel_getRowCount(model), 1);
  EXPECT_EQ(selectedRow(), -1);
}

// The match list comes best score first (ties in the candidate list's order), at most
// iSortMatches rows, so the best candidate is the one selected at the first stop; with
// iRestrictSort off it keeps the candidate list's order.
TEST_F(ConformDialog, TheMatchListIsSortedByScoreWithTheBestSelected) {
  MSDialogP db = open();
  ASSERT_TRUE(db);
  RawItemHdr* list = byId(db, CONFORMDLG_MatchList)->rawItemP;
  ListModelP model = mdlDialog_listBoxGetListModelP(list);
  featureModel_getSettings()->loadedTree = nullptr;
  featureTable_destroyList(&tree);
  tree = featureTest::build("T\n  Spot Level Line\n  Walls\n  Kerb\n  Fence\n");
  featureModel_getSettings()->loadedTree = tree;
  locate(linePos);
  auto rows = [&] {
    std::vector<std::string> out;
    for (int r = 0, n = mdlListModel_getRowCount(model); r < n; ++r) {
      WCharCP text = nullptr;
      mdlListCell_getStringValue(mdlListModel_getCellAtIndexes(model, r, 0), &text);
      out.push_back(rt::toUtf8(text ? text : u""));
    }
    return out;
  };
  auto selected = [&] {
    BoolInt found = false;
    int row = -1, col = -1;
    mdlDialog_listBoxGetNextSelection(&found, &row, &col, list);
    return found ? rows()[size_t(row)] : std::string();
  };
  struct Case {
    const char* name;
    int restrictSort, sortMatches;
    std::vector<std::string> rows;
  };
  // Matched / mismatched weights: Spot Level Line 61 %, Walls 50 %, Kerb 75 %, Fence 50 %.
  const std::map<std::string, std::pair<int, int>> weights = {
      {"Spot Level Line", {61, 39}}, {"Walls", {1, 1}}, {"Kerb", {3, 1}}, {"Fence", {2, 2}}};
  // The scores are 61, 50, 75 and 50 percent, so the order is Kerb, Spot Level Line and then the
  // tie. Fence comes before Walls because the candidate list runs against the tree order, as the
  // last case shows. A limit of 0 means no limit, and with sorting off the limit of 2 is ignored
  // as well: four rows remain.
  const Case cases[] = {
      {"sorted, the tie in list order", 1, 25, {"Kerb", "Spot Level Line", "Fence", "Walls"}},
      {"sorted, two rows", 1, 2, {"Kerb", "Spot Level Line"}},
      {"sorted, no limit", 1, 0, {"Kerb", "Spot Level Line", "Fence", "Walls"}},
      {"list order", 0, 2, {"Fence", "Kerb", "Walls", "Spot Level Line"}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    // Percent scoring compares shares: 3 to 1 gives 75 and beats 61 to 39, although its match
    // weight is far smaller.
    gSettings.dialog.conform.display.iScoreMethod = CONFORM_SCORE_Percent;
    gSettings.dialog.conform.iRestrictSort = c.restrictSort;
    gSettings.dialog.conform.iSortMatches = c.sortMatches;
    flatList_replaceCandidates(flatList_createList(tree, -1));
    // The walk starts at the node after the head, which holds no feature. The scores are
    // overwritten in the list itself, so conform_showMatches must come afterwards.
    for (QVLIB_LINKEDLISTNODE* n = flatList_candidates()->next; n; n = n->next) {
      auto* e = static_cast<QVLIB_FLATFEATURE*>(n->data);
      auto const& w = weights.at(e->options->name);
      e->score.matchWeight = w.first;
      e->score.mismatchWeight = w.second;
    }
    // A refill selects the previously selected text again. Without clearing it here, the second
    // case would keep the choice of the first and would say nothing about the best row.
    mdlDialog_listBoxSelectCells(list, 0, -1, 0, -1, false, false);
    conform_showMatches();
    EXPECT_EQ(rows(), c.rows);
    EXPECT_EQ(selected(), c.rows.front()) << "the first stop selects the first row";
  }
}

TEST_F(ConformDialog, LocatedCandidateFillsTheDifferenceTextsAndButtonLabels) {
  MSDialogP db = open();
  QVLIB_SYMBOLOGYFEATURE* wallsFeature = feature("Walls");
  // Gives the candidate one certain difference: it checks the colour and asks for 5, while the
  // line was drawn with 2.
  wallsFeature->options.switches.colourOn = 1;
  wallsFeature->options.symbology.colour = 5;  // the line has colour 2
  locate(linePos);
  chooseCandidate(db, "Walls");
  // Hide mode is set without pressing the button, so the label has to come from the refresh
  // reading the setting.
  gSettings.dialog.conform.iHideMode = 1;
  conformDialog_updateDialog();
  EXPECT_STREQ(rt::toUtf8(mdlDialog_itemGetLabel(db, byId(db, CONFORMDLG_HideMode)->itemIndex)).c_str(), "Show >>");
  EXPECT_STREQ(rt::toUtf8(mdlDialog_itemGetLabel(db, byId(db, CONFORMDLG_ZoomMode)->itemIndex)).c_str(), "Zoom In >>");
  char16_t text[2048] = {};
  qvDialog_getMLText(db, CONFORMDLG_Differences, text, 2048);
  const std::string shown = rt::toUtf8(text);
  // A search backwards limited to position 0 finds the text just at the very start, so this tests
  // how the string begins.
  EXPECT_EQ(shown.rfind("Difference:       ", 0), 0u) << shown;
  EXPECT_NE(shown.find("\nParent Groups: '"), std::string::npos) << shown;
  EXPECT_NE(std::string(gSettings.dialog.conform.cDifferenceA), "") << "the line is not a cell";
}

TEST_F(ConformDialog, MenuEntriesFollowTheLocatedElement) {
  MSDialogP db = open();
  locate(linePos);
  // The two options get opposite values. If the refresh mixed up the entries 32792 and 32793, both
  // marks at the end would be wrong.
  gSettings.dialog.conform.iAutoFixTagValues = 1;
  gSettings.dialog.conform.iAttemptMultiLineDimRepair = 0;
  conformDialog_updateDialog();
  DialogItem* bar = mdlDialog_itemGetByTypeAndId(db, RTYPE_MenuBar, CONFORMDLG_MenuBar, 0);
  // Finds an entry by its menu id and value and returns a copy of its state. The copy is a
  // snapshot, so it has to be fetched again after a further refresh.
  auto entry = [&](int menu, int value) {
    PulldownMenuP m = nullptr;
    int index = -1;
    mdlDialog_menuBarFindItem(&m, &index, bar, RTYPE_PulldownMenu, menu, value);
    DialogMgrMenuEntry e{};
    dialogMgr_pdmEntry(m, index, &e);
    return e;
  };
  EXPECT_TRUE(entry(CONFORMDLG_MenuElement, 32694).enabled) << "a line is not a component";
  EXPECT_FALSE(entry(CONFORMDLG_MenuElement, 32696).enabled) << "a line is no cell";
  EXPECT_TRUE(entry(CONFORMDLG_MenuElement, 32692).enabled) << "the user may suggest features";
  EXPECT_FALSE(entry(CONFORMDLG_MenuElement, 32693).enabled) << "no candidate chosen";
  EXPECT_TRUE(entry(CONFORMDLG_MenuOptions, 32793).marked);
  EXPECT_FALSE(entry(CONFORMDLG_MenuOptions, 32792).marked);
}

// ---- texts -------------------------------------------------------------------------------------

TEST(ConformShorten, TheTwoHundredFiftyCharacterRule) {
  struct Case {
    std::u16string in;
    char16_t separator;
    std::u16string out;
  };
  // These lengths sit on the edges of the rule. 250 stays and 251 is cut. 493 leaves 246
  // characters beyond the first 247, which is fewer than 247, so it is cut; 494 leaves 247 and
  // stays whole.
  const std::u16string a250(250, u'a'), a251(251, u'a'), a493(493, u'a'), a494(494, u'a');
  // 301 characters with a single separator at index 200. The cut falls there, which leaves 200
  // characters and the dots, well below the limit, instead of cutting inside the run of y at 247.
  const std::u16string listed = std::u16string(200, u'x') + u";" + std::u16string(100, u'y');
  const Case cases[] = {
      {a250, u';', a250},
      {a251, u';', std::u16string(247, u'a') + u"..."},
      {a493, u';', std::u16string(247, u'a') + u"..."},
      {a494, u';', a494},
      {listed, u';', std::u16string(200, u'x') + u"..."},
  };
  for (Case const& c : cases) {
    std::u16string text = c.in;
    conformDialog_shorten(text, c.separator);
    EXPECT_EQ(text, c.out) << c.in.size();
  }
}

TEST_F(ConformDialog, ScanDescriptions) {
  struct Case {
    const char* name;
    std::function<void()> setUp;
    const char* text;
  };
  // A reference into gSettings, which the set-up functions capture. It stays valid because the
  // defaults are written into the same object and do not replace it.
  auto& c = gSettings.dialog.conform;
  // Each case changes a few settings from the defaults and gives the complete sentence. Three
  // names are listed but six are counted, view index 2 reads as view 3, and the selection set
  // takes the place of the words about the active model. A scale that is switched off reads 1.000
  // without quotes.
  const Case cases[] = {
      {"defaults", [] {}, "Conforming all features on all levels in the active model at active scale '1.00000'."},
      {"view", [&] { c.iDefaultLevelMode = 0, c.iWindow = 2; },
       "Conforming all features on all levels displayed in view 3 in the active model at active scale '1.00000'."},
      {"three levels", [&] { c.iDefaultLevelMode = 2, std::strcpy(c.cLevelDescrA, "Walls,Doors,Roof"); },
       "Conforming all features on levels: 'Walls,Doors,Roof' in the active model at active scale '1.00000'."},
      {"six levels", [&] { c.iDefaultLevelMode = 2, std::strcpy(c.cLevelDescrA, "A,B,C,D,E,F"); },
       "Conforming all features on 6 selected levels in the active model at active scale '1.00000'."},
      {"numeric range", [&] { c.iDefaultLevelMode = 2, std::strcpy(c.cLevelDescrA, "1-4,9"); },
       "Conforming all features on levels: '1-4,9' in the active model at active scale '1.00000'."},
      {"long text",
       [&] {
         // One single level, but its name has 65 characters. The description falls back to the
         // count because of the length of the text, not the number of levels.
         c.iDefaultLevelMode = 2;
         std::string name(65, 'L');
         std::strcpy(c.cLevelDescrA, name.c_str());
       },
       "Conforming all features on 1 selected levels in the active model at active scale '1.00000'."},
      {"some types", [&] { c.scanType.iText = 0, c.scanType.iSolid = 0; },
       "Conforming Cells, Linear, Shapes, Dimensions, Hatches, Leaders features on all levels in the active model "
       "at active scale '1.00000'."},
      {"no types",
       [&] {
         auto& s = c.scanType;
         s.iCells = s.iLinear = s.iShape = s.iText = s.iDim = s.iTags = s.iHatch = s.iLeader = s.iSolid = 0;
       },
       "Conforming no features on all levels in the active model at active scale '1.00000'."},
      {"selection set", [&] { c.iSelectionSet = 1, c.iSelectionSetInvert = 1; },
       "Conforming all features on all levels  if deselected at active scale '1.00000'."},
      {"scale off", [] { gSettings.tools.ToolsDrawingScale.UseScale = 0; },
       "Conforming all features on all levels in the active model at active scale 1.000."},
      {"alternative scales",
       [] {
         gSettings.tools.ToolsDrawingScale.ActiveScale = 50;
         gSettings.tools.ToolsDrawingScale.MultiScale = 1;
         std::strcpy(gSettings.tools.ToolsDrawingScale.MultiScales, "100, 200");
       },
       "Conforming all features on all levels in the active model at active scale '50.00000'.\nAlternative scales "
       "of '100, 200' are also allowed."},
  };
  for (Case const& k : cases) {
    SCOPED_TRACE(k.name);
    // Puts all settings back first, so that a case does not inherit levels, types or scales from
    // the one before.
    mainSettings_setTableDefaults(&gSettings);
    k.setUp();
    // The description has no length argument; the buffer must hold the 4096 characters that
    // conformDialog_describeScan expects.
    char16_t out[4096];
    ASSERT_EQ(conformDialog_describeScan(out), 0);
    EXPECT_EQ(rt::toUtf8(out), k.text);
  }
}

TEST_F(ConformDialog, ScanPeriodTexts) {
  // The dates read 11-Sep-2015 and 08-Apr-2016. The first also carries a time of day, which does
  // not appear in the texts: a given date is shown with 23:59 or midnight.
  QVLIB_TIME_AND_DATE d1{0, 30, 8, 11, 9, 2015}, d2{0, 0, 0, 8, 4, 2016};
  char16_t out[1024];
  // A given date runs to the end of its day after it and from its midnight before it.
  conform_describeScanPeriod(out, 1, 0, 0, 0, 0, 0, &d1, &d2, true, false);
  EXPECT_EQ(rt::toUtf8(out), "after 23:59 on 11-Sep-2015");
  conform_describeScanPeriod(out, 1, 0, 0, 0, 0, 0, &d1, &d2, true, true);
  EXPECT_EQ(rt::toUtf8(out), "after 23:59 on 11-Sep-2015 or before midnight on 08-Apr-2016 (whichever is first)");
  // Operator 2 gives "until". The selector is 1 here but adds nothing; with operator 0, two calls
  // further down, the same value gives "(whichever is last)".
  conform_describeScanPeriod(out, 0, 1, 0, 0, 2, 1, &d2, &d1, true, true);
  EXPECT_EQ(rt::toUtf8(out), "before midnight on 08-Apr-2016 until after 23:59 on 11-Sep-2015");
  conform_describeScanPeriod(out, 0, 1, 0, 0, 0, 1, &d2, &d1, true, true);
  EXPECT_EQ(rt::toUtf8(out), "before midnight on 08-Apr-2016 or after 23:59 on 11-Sep-2015 (whichever is last)");
  // The first period governs the whole text: when it is off the result is empty, even though the
  // second is on.
  conform_describeScanPeriod(out, 1, 0, 0, 0, 0, 0, &d1, &d2, false, true);
  EXPECT_EQ(rt::toUtf8(out), "") << "no text with the first period off";
  conform_describePeriodBound(out, 1, 2, u"10:00");
  EXPECT_EQ(rt::toUtf8(out), "before today (10:00)") << "today is before whatever the segment";
  conform_describePeriodBound(out, 0, 7, u"x");
  EXPECT_EQ(rt::toUtf8(out), "before first digitally signing at x");
  // Mode 11 lies just beyond the eleven entries of the word table, so an empty text shows that the
  // index is checked.
  conform_describePeriodBound(out, 0, 11, u"x");
  EXPECT_EQ(rt::toUtf8(out), "");
}

TEST_F(ConformDialog, FocusHelpTextsByItemAndSetting) {
  char16_t out[2048];
  // This item has a fixed text in the help table. The ones below depend on a setting: the function
  // reads the current mode or segment and adds the matching text to a head.
  conformScanOptions_focusHelp(out, 2048, 35554);
  EXPECT_EQ(rt::toUtf8(out), "If ON, Conform will check Dimension elements.");
  gSettings.dialog.conform.period.iMode1 = 2;
  conformScanOptions_focusHelp(out, 2048, SCANOPTIONS_Mode1);
  EXPECT_EQ(rt::toUtf8(out), "This option defines the first scanning period mode.\nToday' means that the current time "
                             "and date will be automatically substituted in.");
  // There are help texts for segments 0 and 1 only. A value outside them must give an empty text
  // and not read past the array.
  gSettings.dialog.conform.period.iSegment2 = 5;
  conformScanOptions_focusHelp(out, 2048, SCANOPTIONS_Segment2);
  EXPECT_EQ(rt::toUtf8(out), "") << "an unknown segment shows nothing";
}

TEST_F(ConformDialog, ToggleAllKeepsTheTypesWhoseCheckIsOff) {
  // With the tag check switched off in the configuration, "toggle all" must leave the tag type
  // alone. It starts at 0 and has to be 0 afterwards, while linear and text end at 1.
  gSettings.config.bCheckTags = 0;
  gSettings.config.bCheckText = 1;
  gSettings.dialog.conform.scanType.iToggleAll = 1;
  gSettings.dialog.conform.scanType.iTags = 0;
  scanOptionChanged(SCANOPTIONS_ToggleAll);
  auto const& st = gSettings.dialog.conform.scanType;
  EXPECT_EQ(st.iTags, 0);
  EXPECT_EQ(st.iText, 1);
  EXPECT_EQ(st.iLinear, 1);
}

TEST_F(ConformDialog, SelectionSetWithSelectModeWarnsAndQueuesTheDisplaySwitch) {
  gSettings.dialog.conform.iSelectionSet = 1;
  gSettings.dialog.conform.bSelect = 1;
  // The answer must be queued before the hook runs, because the message box is opened inside the
  // call and takes it there.
  dlgHost_pushAnswer(ACTIONBUTTON_OK_CODE);
  scanOptionChanged(SCANOPTIONS_SelectionSet);
  EXPECT_EQ(dlgHost_pendingAnswerCount(), 0) << "the incompatibility message was shown";
  // The hook does not change the display mode itself but queues two commands. Peeking leaves them
  // in the queue, so their order can be checked by index.
  ASSERT_EQ(inputHost_pendingCount(), 2);
  InputQueueEntry e{};
  inputHost_peek(0, &e);
  EXPECT_EQ(e.commandNumber, mainCommandNumber(0x03111d02u));
  inputHost_peek(1, &e);
  EXPECT_EQ(e.commandNumber, mainCommandNumber(0x031a0300u));
}

TEST_F(ConformDialog, ScanPeriodItemsFollowTheirTable) {
  auto& p = gSettings.dialog.conform.period;
  MSDialogP db = mdlDialog_open(nullptr, SCANOPTIONS_DialogId);
  ASSERT_TRUE(db);
  struct Case {
    bool allow, first, second;
    int op, mode1;
    std::set<int> visible, enabled;
  };
  // The items whose state depends on the period settings. The loop compares each of them in every
  // case, so one that is wrongly shown is noticed as well.
  const std::set<int> periodItems = {SCANOPTIONS_Period2,  SCANOPTIONS_Mode1, SCANOPTIONS_Operator, SCANOPTIONS_OrSelector,
                                     SCANOPTIONS_Day1,     SCANOPTIONS_Segment2, SCANOPTIONS_Day2,  SCANOPTIONS_Segment1};
  // With the first period off just its segment is visible. Switching it on shows the operator,
  // which is not enabled until the second period is on too. Mode 1 is not a given date, so the
  // first day stays visible but disabled. The selector belongs to operator 0 and is hidden for
  // operator 2. Without bAllow nothing is enabled, yet the items remain visible.
  const Case cases[] = {
      {true, false, false, 0, 0, {SCANOPTIONS_Segment1}, {}},
      {true, true, false, 0, 0,
       {SCANOPTIONS_Period2, SCANOPTIONS_Mode1, SCANOPTIONS_Operator, SCANOPTIONS_Day1, SCANOPTIONS_Segment1},
       {SCANOPTIONS_Period2, SCANOPTIONS_Mode1, SCANOPTIONS_Day1, SCANOPTIONS_Segment1}},
      {true, true, true, 0, 1, periodItems,
       {SCANOPTIONS_Period2, SCANOPTIONS_Mode1, SCANOPTIONS_Operator, SCANOPTIONS_OrSelector, SCANOPTIONS_Segment2,
        SCANOPTIONS_Day2, SCANOPTIONS_Segment1}},
      {false, true, true, 2, 0,
       {SCANOPTIONS_Period2, SCANOPTIONS_Mode1, SCANOPTIONS_Operator, SCANOPTIONS_Day1, SCANOPTIONS_Segment2,
        SCANOPTIONS_Day2, SCANOPTIONS_Segment1},
       {}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(testing::Message() << c.allow << c.first << c.second << c.op << c.mode1);
    p.bAllow = c.allow, p.bActiveDate1 = c.first, p.bActiveDate2 = c.second, p.iOperator = c.op, p.iMode1 = c.mode1;
    // Mode 0 of the second period is a given date, so its day can be entered whenever that period
    // is on and allowed.
    p.iMode2 = 0;
    conformDialog_updateScanOptions(db);
    std::set<int> shown, on;
    for (int id : periodItems) {
      if (visible(db, id)) shown.insert(id);
      if (dialogMgr_rItemIsEnabled(byId(db, id)->rawItemP)) on.insert(id);
    }
    EXPECT_EQ(shown, c.visible);
    EXPECT_EQ(on, c.enabled);
  }
  // An impossible date of the first period rolls over.
  p.bAllow = 1, p.bActiveDate1 = 1, p.iMode1 = 0;
  // February 2015 has 28 days, so day 31 lies 3 days beyond its end and becomes 3 March. The
  // refresh writes the corrected date back to the settings.
  p.date1.iDay = 31, p.date1.iMonth = 2, p.date1.iYear = 2015;
  conformDialog_updateScanOptions(db);
  EXPECT_EQ(p.date1.iDay, 3);
  EXPECT_EQ(p.date1.iMonth, 3);
  picture(db, "conform-scan-options");
  // TearDown closes just dialogs 30 and 85 by id, so a test that opens another dialog closes it
  // itself.
  mdlDialog_closeDialog(db);
}

TEST(ConformToggles, TheElementFeatureChecksWhatTheCandidateChecks) {
  // The blocks are zeroed on creation, so each switch starts off, and one that is on afterwards
  // was set by the call or by the test.
  auto element = std::make_unique<QVLIB_SYMBOLOGYDIALOG>();
  auto candidate = std::make_unique<QVLIB_SYMBOLOGYDIALOG>();
  element->featureType = FEATURE_TYPE_Cell;
  candidate->featureType = FEATURE_TYPE_Cell;
  // The colour switch is copied. The library switch is not, the cell name is checked although the
  // candidate leaves it off, and the proportional lock turns on all three axes although none was
  // set on the candidate.
  candidate->switches.colourOn = 1;
  candidate->switches.cellLibraryOn = 1;
  candidate->switches.scaleLock = 1;  // proportional
  conformDialog_setTogglesByFeature(element.get(), candidate.get());
  EXPECT_EQ(element->switches.colourOn, 1);
  EXPECT_EQ(element->switches.cellLibraryOn, 0);
  EXPECT_EQ(element->switches.cellNameOn, 1);
  EXPECT_EQ(element->switches.scaleXOn + element->switches.scaleYOn + element->switches.scaleZOn, 3);
  // A note candidate leaves no dimension or note switch on a linear element's feature.
  element->featureType = FEATURE_TYPE_Linear;
  candidate->featureType = FEATURE_TYPE_Note;
  candidate->switches.stackOffsetOn = candidate->switches.textLocationOn = candidate->switches.dimScaleOn = 1;
  candidate->switches.patternDeltaOn = 1;
  conformDialog_setTogglesByFeature(element.get(), candidate.get());
  EXPECT_EQ(element->switches.stackOffsetOn + element->switches.textLocationOn + element->switches.dimScaleOn +
                element->switches.patternDeltaOn,
            0);
  // The candidate still checks the colour, so this switch is on after the second call too: just
  // the switches that do not suit a linear element are dropped.
  EXPECT_EQ(element->switches.colourOn, 1);
  conformDialog_setTogglesByFeature(nullptr, candidate.get());  // nothing to do
}

TEST_F(ConformDialog, TheTabPageIsRemembered) {
  gSettings.dialog.conform.display.iDisplayPreview = 1;
  // The page is set before the dialog opens, so finding it in the item shows that it was restored.
  // The script then turns to page 0, and the setting has to follow at once, without the dialog
  // being closed.
  gSettings.dialog.conform.display.iLastTabPage = 2;
  MSDialogP db = open();
  ValueDescr v{};
  mdlDialog_rItemValueGet(byId(db, CONFORMDLG_TabPages)->rawItemP, &v);
  EXPECT_EQ(v.value.sLong, 2);
  ASSERT_EQ(dialogMgr_runScript(db, "page tbPL 42325 0", nullptr), 0);
  EXPECT_EQ(gSettings.dialog.conform.display.iLastTabPage, 0);
  // The pictures page gives the descriptions no height.
  EXPECT_FALSE(visible(db, CONFORMDLG_ElementDescr));
  EXPECT_TRUE(visible(db, CONFORMDLG_ElementPicture));
}

// ---- layout ------------------------------------------------------------------------------------

TEST_F(ConformDialog, ScaleRowByListWidth) {
  MSDialogP db = open();
  struct Case {
    int listWidth;
    bool scaleShown;
    const char* label;
    int filterX;
  };
  // The list widths lie on either side of the two limits, 240 and 300. The filter field starts
  // further right the more the scale combo takes up: at 84 without it, at 162 with the combo alone
  // and at 228 with its label.
  const Case cases[] = {{239, false, "", 84}, {240, true, "", 162}, {299, true, "", 162}, {300, true, "Current Scale:", 228}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.listWidth);
    // The window is 96 units wider than the list. For a list of 240 that makes 336, and the Next
    // button then starts at 336 - 84 = 252.
    const int W = c.listWidth + 96;
    // The resize takes pixels, whereas the item rectangles compared below are in dialog units, so
    // the sizes are converted on the way in only.
    ASSERT_EQ(conformDialog_resize(db, mdlDialog_toPixels(db, W), mdlDialog_toPixels(db, 400)), 0);
    EXPECT_EQ(byId(db, CONFORMDLG_MatchList)->rawItemP->itemRect.width, c.listWidth);
    EXPECT_EQ(visible(db, CONFORMDLG_ScaleCombo), c.scaleShown);
    if (c.scaleShown) {
      EXPECT_EQ(rt::toUtf8(mdlDialog_itemGetLabel(db, byId(db, CONFORMDLG_ScaleCombo)->itemIndex)), c.label);
    }
    EXPECT_EQ(byId(db, CONFORMDLG_FilterText)->rawItemP->itemRect.x, c.filterX);
    EXPECT_EQ(byId(db, CONFORMDLG_Next)->rawItemP->itemRect.x, W - 84);
  }
}

TEST_F(ConformDialog, SashStaysBetweenItsLimits) {
  gSettings.dialog.conform.display.iDisplayPreview = 1;
  MSDialogP db = open();
  DialogItem* sash = byId(db, CONFORMDLG_Sash);
  // Places the sash by hand, lays the dialog out again and returns where the sash ended up. The
  // panel height is added because the drawing-scale panel takes that much at the bottom, so the
  // given height is what the other items share.
  auto at = [&](int y, int height) {
    Sextent e = sash->rawItemP->itemRect;
    e.y = Int16(y);
    mdlDialog_rItemExtentSet(sash->rawItemP, &e, false);
    conformDialog_resize(db, mdlDialog_toPixels(db, 400), mdlDialog_toPixels(db, height + kPanel));
    return int(sash->rawItemP->itemRect.y);
  };
  EXPECT_EQ(at(100, 600), 264) << "no higher than 264 from the top";
  // 600 - 204 = 396, so a sash put at 500 is moved up. One at 100 is moved down to 264, and 300
  // lies between the limits and stays.
  EXPECT_EQ(at(500, 600), 396) << "no lower than 204 above the bottom";
  EXPECT_EQ(at(300, 600), 300);
  // The list ends 9 above the sash; the tab pages start 9 below it.
  EXPECT_EQ(byId(db, CONFORMDLG_MatchList)->rawItemP->itemRect.height, 300 - 174);
  EXPECT_EQ(byId(db, CONFORMDLG_TabPages)->rawItemP->itemRect.y, 309);
  // The drawing-scale panel sits below the preview's own items, inside the window.
  DialogItem* panel = mdlDialog_itemGetByTypeAndId(db, RTYPE_Container, TOOLSDRAWINGSCALE_ContainerId, 0);
  ASSERT_NE(panel, nullptr);
  // The panel begins where the shared height ends: the window is 600 + kPanel high, so it starts
  // at 600 and fills the rest.
  EXPECT_EQ(panel->rawItemP->itemRect.y, 600);
  EXPECT_EQ(panel->rawItemP->itemRect.width, 400);
  picture(db, "conform-dialog-preview");
}

TEST_F(ConformDialog, ResizeKeepsTheLeastSizeInDialogUnits) {
  gSettings.dialog.conform.display.iDisplayPreview = 1;
  MSDialogP db = open();
  // 100 pixels is below the least size in both directions, so both are corrected. The height has
  // to allow for the preview as well as for the panel.
  ASSERT_EQ(dialogMgr_resize(db, 0, 100, 100), 0);
  int w = 0, h = 0;
  mdlWindow_extentGet(&w, &h, db);
  EXPECT_EQ(w, mdlDialog_toPixels(db, CONFORMDLG_MinWidth));
  EXPECT_EQ(h, mdlDialog_toPixels(db, CONFORMDLG_MinHeightPreview + kPanel));
  // The settings remember the corrected size in pixels, not the 100 that was asked for, so the
  // next opening starts from a valid size.
  EXPECT_EQ(gSettings.dialog.conform.iLastWinWidth, w);
  EXPECT_EQ(gSettings.dialog.conform.iLastWinHeight, h);
}

TEST_F(ConformDialog, FirstOpeningTakesTheDefaultSize) {
  // Just the width is cleared. One missing value is enough to make the dialog ignore the
  // remembered size and take the default in both directions.
  gSettings.dialog.conform.iLastWinWidth = 0;
  MSDialogP db = open();
  int w = 0, h = 0;
  mdlWindow_extentGet(&w, &h, db);
  EXPECT_EQ(w, mdlDialog_toPixels(db, CONFORMDLG_DefaultWidth));
  EXPECT_EQ(h, mdlDialog_toPixels(db, CONFORMDLG_DefaultHeight + kPanel));
  toolsDrawingScaleTesting::expectPanelInside(db);
  // Opening the dialog also stores the sash limits in the settings: the distance from the top and
  // the distance from the bottom.
  EXPECT_EQ(gSettings.dialog.conform.iSashMinHeight, 264);
  EXPECT_EQ(gSettings.dialog.conform.iSashMaxHeight, 204);
}

// ---- filter history ----------------------------------------------------------------------------

TEST_F(ConformDialog, FilterHistoryKeepsTheLongestOfEachTypingAndClears) {
  // Stands for a user typing: the text goes straight into the setting, and moving the focus into
  // the filter field and out to the list makes the dialog take it up as a finished entry.
  auto type = [&](MSDialogP db, const char* text) {
    std::strcpy(gSettings.dialog.conform.stringFilter.cStringFilterA, text);
    mdlDialog_focusItemIndexSet(db, byId(db, CONFORMDLG_FilterText)->itemIndex, true);
    mdlDialog_focusItemIndexSet(db, byId(db, CONFORMDLG_MatchList)->itemIndex, true);
  };
  auto rows = [&](MSDialogP db) {
    std::vector<std::string> out;
    ListModelP m = mdlDialog_comboBoxGetListModelP(byId(db, CONFORMDLG_FilterHistory)->rawItemP);
    for (int r = 0, n = mdlListModel_getRowCount(m); r < n; ++r) {
      WCharCP t = nullptr;
      mdlListCell_getStringValue(mdlListModel_getCellAtIndexes(m, r, 0), &t);
      out.push_back(rt::toUtf8(t ? t : u""));
    }
    return out;
  };
  MSDialogP db = open();
  // The second text continues the first, so both count as one piece of typing and just "abc" is to
  // be kept.
  type(db, "ab");
  type(db, "abc");
  // The history is written when the dialog closes, so the file can be read afterwards but not
  // before.
  mdlDialog_closeDialog(db);
  char16_t path[1024];
  ASSERT_EQ(conformHooks_historyPath(path), 0);
  std::ifstream in(rt::osPath(path));
  std::string all((std::istreambuf_iterator<char>(in)), {});
  // The quotes are part of the search. Without them "ab" would be found inside "abc" and the next
  // check could never hold.
  EXPECT_NE(all.find("\"abc\""), std::string::npos) << all;
  EXPECT_EQ(all.find("\"ab\""), std::string::npos) << all;

  db = open();
  EXPECT_EQ(rows(db), (std::vector<std::string>{"abc", "-", "Clear History"}));
  // Picks the row as a user would: the combo gets the row's text as its value, and the state
  // change is then passed to the hook directly. The hook has to recognise the text as the command
  // to clear and not as a filter.
  ValueDescr v{};
  v.formatType = VALUEFORMAT_WideString;
  v.value.wideString = const_cast<WCharP>(u"Clear History");
  DialogItem* combo = byId(db, CONFORMDLG_FilterHistory);
  mdlDialog_rItemValueSet(combo->rawItemP, &v, false);
  DialogItemMessage m{};
  m.db = db;
  m.dialogItemP = combo;
  m.itemIndex = combo->itemIndex;
  m.messageType = DITEM_MESSAGE_STATECHANGED;
  m.u.stateChanged.reallyChanged = true;
  conformHooks_scaleAndFilter(&m);
  EXPECT_EQ(rows(db), (std::vector<std::string>{"-", "Clear History"}));
  EXPECT_STREQ(gSettings.dialog.conform.stringFilter.cStringFilterA, "");
  // The second save replaces the first file (and leaves no temporary behind).
  mdlDialog_closeDialog(db);
  db = open();
  // The cleared list must survive closing and reopening, which shows that the empty history was
  // written over the earlier file.
  EXPECT_EQ(rows(db), (std::vector<std::string>{"-", "Clear History"}));
  mdlDialog_closeDialog(db);
  EXPECT_FALSE(std::filesystem::exists(rt::osPath(path) + ".tmp"));
}

TEST_F(ConformDialog, ClosingKeepsOrEmptiesTheFilterText) {
  for (int restore : {0, 1}) {
    // With the option off, closing empties the filter text; with it on, the text is still there
    // for the next opening.
    gSettings.dialog.conform.stringFilter.iRestoreLastString = restore;
    std::strcpy(gSettings.dialog.conform.stringFilter.cStringFilterA, "door");
    MSDialogP db = open();
    mdlDialog_closeDialog(db);
    EXPECT_EQ(std::string(gSettings.dialog.conform.stringFilter.cStringFilterA), restore ? "door" : "");
  }
}

TEST_F(ConformDialog, ClosingTheMatchListAsksBeforeDiscardingTableEdits) {
  MSDialogP db = open();
  QVLIB_SYMBOLOGYFEATURE* temporary = feature("Walls");
  // Marks Walls as temporary, as a suggested feature would be, and leaves Door as it is, so that
  // the removal can be seen to pick out the right one.
  temporary->flags |= FEATURE_FLAG_Temporary;
  // This flag makes the closing dialog ask about exporting. The queued No answers that question,
  // and the flag has to be cleared afterwards so that it is not asked again.
  conformDialog_state()->featureAdded = true;
  dlgHost_pushAnswer(ACTIONBUTTON_NO);  // do not export the added features
  mdlDialog_closeDialog(db);
  EXPECT_EQ(feature("Walls"), nullptr) << "temporary features go";
  EXPECT_NE(feature("Door"), nullptr) << "the others stay";
  EXPECT_FALSE(conformDialog_state()->featureAdded);
  EXPECT_EQ(dlgHost_pendingAnswerCount(), 0);
}

TEST_F(ConformDialog, DoubleClickOnAMatchRowPressesChange) {
  MSDialogP db = open();
  std::vector<UInt64> commands;
  // The sink is a plain function pointer, so the lambda cannot capture and gets the vector through
  // the user argument.
  dialogMgr_setCommandSink([](UInt64 c, int, void* u) { static_cast<std::vector<UInt64>*>(u)->push_back(c); },
                           &commands);
  locate(linePos);
  chooseCandidate(db, "Walls");
  // The refresh enables Change for the chosen row. The double click stands for pressing that
  // button, so it has to be enabled first.
  conformDialog_updateDialog();
  ASSERT_EQ(dialogMgr_runScript(db, "select lBox 36913 0 double", nullptr), 0);
  // Removed before the vector goes out of scope, because TearDown closes the dialog later and a
  // command sent then would write to a dead object.
  dialogMgr_setCommandSink(nullptr, nullptr);
  EXPECT_NE(std::find(commands.begin(), commands.end(), mainCommandNumber(0x03180700u)), commands.end());
}

// ---- preview pictures --------------------------------------------------------------------------

class ConformPreview : public ConformDialog {
 protected:
  // The texts of the element operations drawn for an item.
  std::vector<std::string> drawn(MSDialogP db, int itemId) {
    // Draws the item again and returns the texts from its record. Later calls in one test see just
    // the newest drawing, since the shared cell definition ends up with an empty result after
    // cells were drawn in the same item.
    mdlDialog_itemDraw(db, byId(db, itemId)->itemIndex);
    std::vector<std::string> out;
    for (int i = 0, n = dialogMgr_drawOpCount(db); i < n; ++i) {
      DialogMgrDrawOp op{};
      dialogMgr_getDrawOp(db, i, &op);
      if (op.itemId == itemId && op.kind == DIALOGMGR_DRAW_ELEMENT && op.text && op.text[0])
        out.push_back(rt::toUtf8(op.text));
    }
    return out;
  }
  // Counts the drawn elements, with or without text, but does not draw by itself. It reports what
  // the last drawing left behind, so a caller who wants a current count calls drawn() first.
  int elementOps(MSDialogP db, int itemId) {
    int count = 0;
    for (int i = 0, n = dialogMgr_drawOpCount(db); i < n; ++i) {
      DialogMgrDrawOp op{};
      dialogMgr_getDrawOp(db, i, &op);
      count += op.itemId == itemId && op.kind == DIALOGMGR_DRAW_ELEMENT;
    }
    return count;
  }
  void cellCandidate(const char* cellName, bool fixName, bool fixLibrary) {
    QVLIB_SYMBOLOGYFEATURE* door = feature("Door");
    door->options.switches.cellNameOn = fixName;
    door->options.switches.cellLibraryOn = fixLibrary;
    std::strcpy(door->options.symbology.cellName, cellName);
    // The library does not exist in the test folder, so a cell fixed by name and library cannot be
    // found, and the picture has to say so.
    std::strcpy(door->options.symbology.cellLibrary, (dir.path() + "/missing.cel").c_str());
  }
};

// A stop that fills the match list selects its first candidate without a click: the previews of
// the element and of that candidate are drawn at once, not left empty until a row is clicked.
TEST_F(ConformPreview, TheListsOwnSelectionDrawsBothPictures) {
  gSettings.dialog.conform.display.iDisplayPreview = 1;
  MSDialogP db = open();
  locate(linePos);
  flatList_replaceCandidates(flatList_createList(tree, -1));
  conform_showMatches();
  // Nothing here asks for a drawing: no click, no refresh and no call of drawn(). The operations
  // counted must come from filling the list.
  EXPECT_GE(elementOps(db, CONFORMDLG_ElementPicture), 1) << "the located line";
  EXPECT_GE(elementOps(db, CONFORMDLG_FeaturePicture), 1) << "the line after the change";
}

TEST_F(ConformPreview, PicturesAndMessagesFromTheDrawingRecord) {
  gSettings.dialog.conform.display.iDisplayPreview = 1;
  MSDialogP db = open();
  // The line is 0.5 long, too short for a picture, so a three-line message takes its place. No
  // candidate is chosen either, which is why the other picture reports that no feature is
  // selected.
  locate(tinyPos);
  conformDialog_updateDialog();
  EXPECT_EQ(drawn(db, CONFORMDLG_ElementPicture), (std::vector<std::string>{"ELEMENT", "TOO", "SMALL"}));
  EXPECT_EQ(drawn(db, CONFORMDLG_FeaturePicture), (std::vector<std::string>{"NO REPLACEMENT", "FEATURE SELECTED"}));

  locate(linePos);
  chooseCandidate(db, "Walls");
  // Asks the next refresh to take a fresh copy of the chosen candidate. The pictures draw from
  // that copy, so without the flag they could still show the former choice.
  conformDialog_state()->previewRefresh = true;
  conformDialog_updateDialog();
  EXPECT_TRUE(drawn(db, CONFORMDLG_ElementPicture).empty());
  EXPECT_GE(elementOps(db, CONFORMDLG_ElementPicture), 1) << "the line itself";
  EXPECT_TRUE(drawn(db, CONFORMDLG_FeaturePicture).empty());
  EXPECT_GE(elementOps(db, CONFORMDLG_FeaturePicture), 1) << "the line after the change";

  struct Case {
    const char* cell;
    bool fixName, fixLibrary;
    std::vector<std::string> lines;
  };
  // Six characters fit on the line with the word CELL, while seven move the name to a line of its
  // own. In the last case the feature does not fix the name, so the user is asked to choose a cell
  // to preview and no missing cell is reported.
  const Case cases[] = {
      {"DOOR12", true, true, {"CELL 'DOOR12'", "NOT FOUND"}},
      {"DOOR123", true, true, {"CELL", "'DOOR123'", "NOT FOUND"}},
      {"DOOR12", false, true, {"CLICK HERE", "TO CHOOSE", "PREVIEW CELL"}},
  };
  locate(cellPos);
  for (Case const& c : cases) {
    SCOPED_TRACE(c.cell);
    // Changes the feature in the tree, so it has to come before chooseCandidate builds the list
    // from that tree.
    cellCandidate(c.cell, c.fixName, c.fixLibrary);
    flatList_replaceCandidates(nullptr);
    chooseCandidate(db, "Door");
    conformDialog_state()->previewRefresh = true;
    conformDialog_updateDialog();
    EXPECT_EQ(drawn(db, CONFORMDLG_FeaturePicture), c.lines);
  }
  picture(db, "conform-preview-cell-not-found");

  locate(sharedDefPos);
  // Sets the type in the run's symbology to that of a shared cell definition. Both pictures must
  // then stay empty: no element and no message either.
  gSettings.conform.conformSymbology.elementType = 34;
  conformDialog_updateDialog();
  EXPECT_TRUE(drawn(db, CONFORMDLG_ElementPicture).empty());
  EXPECT_EQ(elementOps(db, CONFORMDLG_ElementPicture), 0) << "no picture of a shared-cell definition";
  EXPECT_TRUE(drawn(db, CONFORMDLG_FeaturePicture).empty());
  EXPECT_EQ(elementOps(db, CONFORMDLG_FeaturePicture), 0);
}

TEST_F(ConformPreview, BalloonsFollowThePreviewMode) {
  gSettings.dialog.conform.display.iDisplayPreview = 1;
  MSDialogP db = open();
  QVLIB_SYMBOLOGYFEATURE* walls = feature("Walls");
  std::strcpy(walls->options.description, "Wall lines");
  locate(linePos);
  chooseCandidate(db, "Walls");
  conformDialog_state()->previewRefresh = true;
  conformDialog_updateDialog();
  // Sends the hover message to the hook itself and reads the balloon back from the item. The mode
  // is set on each call, so the four expectations do not depend on their order.
  auto balloon = [&](int id, int mode) {
    gSettings.dialog.conform.balloon.sPreviewMode = Int16(mode);
    DialogItemMessage m{};
    m.db = db;
    m.dialogItemP = byId(db, id);
    m.itemIndex = m.dialogItemP->itemIndex;
    m.messageType = DITEM_MESSAGE_HOVER;
    conformPreviewHooks_pictures(&m);
    WCharCP text = dialogMgr_itemBalloonText(m.dialogItemP->rawItemP);
    return rt::toUtf8(text ? text : u"");
  };
  // Mode 1 gives two lines, and the path leaves out the root T. Mode 0 shows nothing, mode 2
  // starts with the description, and the element picture has no balloon here in mode 1.
  EXPECT_EQ(balloon(CONFORMDLG_FeaturePicture, 1), "Full Path: Walls\nDescription: Wall lines");
  EXPECT_EQ(balloon(CONFORMDLG_ElementPicture, 1), "");
  EXPECT_EQ(balloon(CONFORMDLG_FeaturePicture, 0), "");
  EXPECT_EQ(balloon(CONFORMDLG_FeaturePicture, 2).rfind("Description: Wall lines", 0), 0u) << "no full path in mode 2";
}

TEST_F(ConformPreview, MessageTextsAreUpperCasedLines) {
  char16_t out[256];
  // The format's %c slots become line breaks, and the upper case also applies to the inserted
  // text, so "Abc" turns into 'ABC'.
  conformPreview_messageText(out, 256, T::kTextTooSmall, T::kText, u"Abc", T::kToo, T::kSmall);
  EXPECT_EQ(rt::toUtf8(out), "TEXT\n'ABC'\nTOO\nSMALL");
  // This format has two slots, and the two texts left over are passed as null.
  conformPreview_messageText(out, 256, T::kEmptyText, T::kEmpty, T::kTag, nullptr, nullptr);
  EXPECT_EQ(rt::toUtf8(out), "(EMPTY TAG)");
}

TEST_F(ConformPreview, PreviewDialogSizes) {
  gSettings.dialog.conform.diffs.iLastWinWidth = 0;
  gSettings.dialog.conform.diffs.iLastWinHeight = 0;
  MSDialogP db = mdlDialog_open(nullptr, CONFORMPREVIEW_Id);
  ASSERT_TRUE(db);
  int w = 0, h = 0;
  mdlWindow_extentGet(&w, &h, db);
  // With no remembered size the preview dialog opens at 300 by 384 dialog units. The resize to 200
  // by 200 is then raised to its least size of 240 by 288.
  EXPECT_EQ(w, mdlDialog_toPixels(db, 300));
  EXPECT_EQ(h, mdlDialog_toPixels(db, 384));
  dialogMgr_resize(db, 0, mdlDialog_toPixels(db, 200), mdlDialog_toPixels(db, 200));
  mdlWindow_extentGet(&w, &h, db);
  EXPECT_EQ(w, mdlDialog_toPixels(db, 240));
  // The differences text keeps a fixed distance of 42 from the bottom, so at a height of 288 it
  // starts at 246.
  EXPECT_EQ(h, mdlDialog_toPixels(db, 288));
  EXPECT_EQ(mdlDialog_itemGetByTypeAndId(db, RTYPE_MultilineText, CONFORMDLG_PreviewDiffs, 0)->rawItemP->itemRect.y,
            288 - 42);
}

// ---- by-ranges dialog ----------------------------------------------------------------------------

DialogItemMessage stateChanged(MSDialogP db, int id) {
  // Builds the message a dialog sends when a value was really changed, for passing to a hook
  // directly. Unlike scanOptionChanged it names the dialog, and it allows for a missing item by
  // giving index -1.
  DialogItemMessage m{};
  m.db = db;
  m.dialogItemP = byId(db, id);
  m.itemIndex = m.dialogItemP ? m.dialogItemP->itemIndex : -1;
  m.messageType = DITEM_MESSAGE_STATECHANGED;
  m.u.stateChanged.reallyChanged = true;
  return m;
}

// Adds a drawing with a text and a cell, an active drawing scale of 100 and the by-ranges setting.
// The dialog finds its feature through ulByRangesFeatureId, so byRangesFeature has to run before
// the dialog is opened.
class ConformByRanges : public ConformDialog {
 protected:
  void SetUp() override {
    // The base set-up comes first because it resets the session and the settings; run later, it
    // would undo everything below.
    ConformDialog::SetUp();
    dgnTest::FileBuilder fb(u"ranges.dgn");
    auto m = fb.Model();
    // The text height is handed over in units of resolution, so 5 master units are converted
    // first. The height read back from the element is 5 again.
    const double uor = mdlModelRef_getUorPerMaster(m.Ref());
    textPos = m.Text(u"ABC", {0, 0, 0}, 5 * uor);
    auto cell = m.Cell(u"DOOR", {20, 0, 0});
    cell.Line({20, 0, 0}, {24, 0, 0});
    // Overwrites the position from the base fixture. This file is the active one now, so the line
    // positions stored there no longer belong to the active model and must not be used in these
    // tests.
    cellPos = cell.Add();
    fb.Activate();
    auto& ds = gSettings.tools.ToolsDrawingScale;
    ds.UseScale = 1;
    ds.ActiveScale = 100;
    gSettings.config.bDraftByRanges = 1;
  }
  // Turns the Walls feature into a by-ranges feature of the given type and makes it the one the
  // dialog works on. It changes the feature in the tree, and the caller adds the ranges it needs.
  QVLIB_SYMBOLOGYFEATURE* byRangesFeature(int type) {
    QVLIB_SYMBOLOGYFEATURE* f = feature("Walls");
    f->options.featureType = type;
    f->options.switches.draftByRangesOn = 1;
    gSettings.dialog.conform.ulByRangesFeatureId = f->id;
    return f;
  }
  UInt32 textPos = 0;
};

TEST_F(ConformByRanges, LocatedTextHeightIsShownUnscaledWithTheRangeHint) {
  QVLIB_SYMBOLOGYFEATURE* f = byRangesFeature(FEATURE_TYPE_Text);
  f->options.switches.textHeightRangeOn = 1;
  std::strcpy(f->options.textHeightRange, "0.01-0.1");
  locate(textPos);
  // Makes sure of the starting value, since every size below is worked out from it.
  ASSERT_NEAR(gSettings.conform.conformSymbology.textHeight, 5.0, 1e-9);
  EXPECT_EQ(conformByRangesHooks_isFeatureConformByRanges(), 1);
  MSDialogP db = mdlDialog_open(nullptr, BYRANGES_DialogId);
  ASSERT_TRUE(db);
  auto& b = gSettings.dialog.conform.byRanges;
  // 5 divided by the drawing scale of 100 is 0.05, which lies inside the range 0.01 to 0.1 shown
  // in the hint.
  EXPECT_NEAR(b.dTextHeight, 0.05, 1e-9) << "5 at drawing scale 100";
  EXPECT_STREQ(b.cTextHeightHintA, "(0.01-0.1)");
  EXPECT_TRUE(dialogMgr_rItemIsEnabled(byId(db, BYRANGES_TextHeight)->rawItemP));
  EXPECT_FALSE(dialogMgr_rItemIsEnabled(byId(db, BYRANGES_TextWidth)->rawItemP)) << "no width range";
  EXPECT_FALSE(dialogMgr_rItemIsVisible(byId(db, BYRANGES_CellX)->rawItemP)) << "no cell items for a text";

  // Show actual size at scale 50 multiplies the shown sizes and the hints by 50, and back.
  b.dCurrentScale = 50;
  b.iShowActualSize = 1;
  DialogItemMessage m = stateChanged(db, BYRANGES_ShowActual);
  gSettings.dialog.conform.chooseCell.iApplyDrawingScale = 1;
  conformByRangesHooks_comboBox(&m);
  EXPECT_NEAR(b.dTextHeight, 2.5, 1e-9);
  EXPECT_STREQ(b.cTextHeightHintA, "(0.5-5)");
  b.iShowActualSize = 0;
  conformByRangesHooks_comboBox(&m);
  EXPECT_NEAR(b.dTextHeight, 0.05, 1e-9);
  EXPECT_STREQ(b.cTextHeightHintA, "(0.01-0.1)");

  // A height outside the range is refused with the message and set back to the feature's.
  f->options.symbology.textHeight = 0.02;
  b.dTextHeight = 0.5;
  dlgHost_pushAnswer(ACTIONBUTTON_OK_CODE);
  DialogItemMessage h = stateChanged(db, BYRANGES_TextHeight);
  conformByRangesHooks_general(&h);
  EXPECT_EQ(dlgHost_pendingAnswerCount(), 0) << "the range message was shown";
  EXPECT_NEAR(b.dTextHeight, 0.02, 1e-9);
  mdlDialog_closeDialog(db);
}

TEST_F(ConformByRanges, ScaleLockCopiesAnAcceptedCellScale) {
  QVLIB_SYMBOLOGYFEATURE* f = byRangesFeature(FEATURE_TYPE_Cell);
  // Just the X axis has a range. The entered 2 lies within 1 to 3, so it is accepted, and the lock
  // carries it over to the other two.
  f->options.switches.scaleXRangeOn = 1;
  std::strcpy(f->options.scaleXRange, "1-3");
  f->options.symbology.scale = {1, 1, 1};
  locate(cellPos);
  MSDialogP db = mdlDialog_open(nullptr, BYRANGES_DialogId);
  ASSERT_TRUE(db);
  auto& b = gSettings.dialog.conform.byRanges;
  b.iScaleLock = 1;
  // Y and Z start at 0, so the 2 found there afterwards can only have come from the lock.
  b.cellScaleS = {2, 0, 0};
  DialogItemMessage m = stateChanged(db, BYRANGES_CellX);
  conformByRangesHooks_general(&m);
  EXPECT_DOUBLE_EQ(b.cellScaleS.y, 2);
  EXPECT_DOUBLE_EQ(b.cellScaleS.z, 2);
  mdlDialog_closeDialog(db);
}

TEST_F(ConformByRanges, OpenerCopiesThePicksOnOkOnly) {
  byRangesFeature(FEATURE_TYPE_Text);
  locate(textPos);
  auto options = std::make_unique<QVLIB_SYMBOLOGYDIALOG>();
  options->symbology.colour = 9;
  // The script is loaded first because the opener does not return until the dialog is closed.
  // After a cancel it gives an error and the caller's colour 9 is untouched.
  ASSERT_EQ(dialogMgr_loadScript("dialog 65\ncancel\n", nullptr), 0);
  EXPECT_EQ(conformDialog_getDraftByRangesSettings(options.get()), kError);
  EXPECT_EQ(options->symbology.colour, 9);
  gSettings.dialog.conform.byRanges.iColour = 4;
  ASSERT_EQ(dialogMgr_loadScript("dialog 65\nok\n", nullptr), 0);
  EXPECT_EQ(conformDialog_getDraftByRangesSettings(options.get()), 0);
  // The opener leaves no dialog behind, so nothing needs to be closed here.
  EXPECT_EQ(mdlDialog_find(BYRANGES_DialogId, nullptr), nullptr);
  EXPECT_EQ(conformDialog_getDraftByRangesSettings(nullptr), kError);
}

// ---- cell selector -------------------------------------------------------------------------------

TEST_F(ConformDialog, CellListFilterKeepsPatternOrDescriptionMatches) {
  // Three cells for one filter word: DOOR has it in the name, WINDOW in the description, and ROOF
  // in neither.
  dgnTest::FileBuilder lib(u"cells.cel");
  lib.AddCellModel(u"DOOR", u"Entry", false);
  lib.AddCellModel(u"WINDOW", u"Glass Door", false);
  lib.AddCellModel(u"ROOF", u"Tiles", false);
  const std::string path = dir / "cells.cel";
  ASSERT_EQ(lib.Write(path), 0);
  StringListP list = mdlStringList_create(0, 1);
  auto names = [&] {
    std::vector<std::string> out;
    // Each cell takes two members of the list with its name first, so the loop goes in steps of
    // two.
    for (int i = 0, n = mdlStringList_size(list); i < n; i += 2) {
      WCharCP t = nullptr;
      mdlStringList_getMember(&t, nullptr, list, i);
      out.push_back(rt::toUtf8(t));
    }
    return out;
  };
  const std::u16string library = rt::fromUtf8(path);
  ASSERT_EQ(conformKeyin_filterCellList(list, library.c_str(), u"door", 2, u"DOOR", 1), 0);
  EXPECT_EQ(names(), (std::vector<std::string>{"DOOR", "WINDOW"})) << "WINDOW by its description";
  // Without a pattern all cells are listed. The count is 3 and not 5, so the function replaces the
  // former contents instead of adding to them.
  ASSERT_EQ(conformKeyin_filterCellList(list, library.c_str(), nullptr, 0, nullptr, 1), 0);
  EXPECT_EQ(names().size(), 3u);
  EXPECT_EQ(conformKeyin_filterCellList(nullptr, library.c_str(), nullptr, 0, nullptr, 1), kError);
  mdlStringList_destroy(list);
}

TEST_F(ConformDialog, TheFilterClearButtonEmptiesTheCellFilterAndRefillsTheList) {
  dgnTest::FileBuilder lib(u"clear.cel");
  lib.AddCellModel(u"DOOR", u"Entry", false);
  lib.AddCellModel(u"WINDOW", u"Glass", false);
  lib.AddCellModel(u"ROOF", u"Tiles", false);
  const std::string path = dir / "clear.cel";
  ASSERT_EQ(lib.Write(path), 0);
  auto& c = gSettings.dialog.conform.chooseCell;
  std::strcpy(c.cCellLibraryA, path.c_str());
  c.presets.iAllowAnyCell = 1;
  // The filter is in lower case and the cell name in upper case, yet one row is found: upper and
  // lower case do not matter to the filter.
  std::strcpy(c.stringFilter.cStringFilterA, "door");
  std::strcpy(c.cCellNameA, "DOOR");
  MSDialogP db = mdlDialog_open(nullptr, CELLSELECTOR_DialogId);
  ASSERT_TRUE(db);
  conformKeyin_fillCellListBox(db);
  DialogItem* list = mdlDialog_itemGetByTypeAndId(db, RTYPE_ListBox, CELLSELECTOR_List, 0);
  ASSERT_TRUE(list);
  // The list box shows name and description from one string list, so the number of members is
  // halved.
  auto rows = [&] { return mdlStringList_size(mdlDialog_listBoxGetStrListP(list->rawItemP)) / 2; };
  EXPECT_EQ(rows(), 1);
  // The press names this dialog for the clear-filter key-in it queues.
  DialogItem* clear = mdlDialog_itemGetByTypeAndId(db, RTYPE_PushButton, CELLSELECTOR_ClearFilter, 0);
  ASSERT_TRUE(clear);
  // Set to 0 first, so that the dialog id found after the press must have been stored by the press
  // itself.
  gSettings.dialog.draft.chooseCell.iLastFilterDialogId = 0;
  ASSERT_EQ(mdlDialog_pushButtonActivate(clear->rawItemP), 0);
  EXPECT_EQ(gSettings.dialog.draft.chooseCell.iLastFilterDialogId, CELLSELECTOR_DialogId);
  // The press just queues the key-in and nothing works off the queue here, so the command is
  // called directly. It uses the stored id to find the dialog to clear.
  cmd_0x031d0a05(u"");
  EXPECT_STREQ(c.stringFilter.cStringFilterA, "");
  EXPECT_EQ(rows(), 3) << "every cell again";
  EXPECT_EQ(mdlDialog_focusItemIndexGet(db), list->itemIndex);
  // An empty filter: the key-in leaves the list alone.
  ASSERT_EQ(mdlDialog_listBoxSetStrListP(list->rawItemP, mdlStringList_create(0, 2), 2), 0);
  cmd_0x031d0a05(u"");
  EXPECT_EQ(rows(), 0);
  mdlDialog_closeDialog(db);
}

TEST_F(ConformDialog, CellSelectorScalesWithLockAndRange) {
  auto& c = gSettings.dialog.conform.chooseCell;
  gSettings.dialog.feature.iCellScaleLock = 1;
  c.presets.iAllowXScale = c.presets.iAllowYScale = c.presets.iAllowZScale = 1;  // the lock needs an axis
  // Just Y has a range and a starting scale of 1, which is the value an entry outside the range is
  // set back to.
  std::strcpy(c.presets.cYScaleRangeA, "1-3");
  c.presets.defaultScaleS = {1, 1, 1};
  c.scaleS = {1, 1, 1};
  MSDialogP db = mdlDialog_open(nullptr, CELLSELECTOR_DialogId);
  ASSERT_TRUE(db);
  c.scaleS.y = 2;
  DialogItemMessage m = stateChanged(db, CELLSELECTOR_ScaleY);
  conformKeyinHooks_cellSelectorItems(&m);
  EXPECT_DOUBLE_EQ(c.scaleS.x, 2);
  EXPECT_DOUBLE_EQ(c.scaleS.z, 2);
  // 7 lies outside 1 to 3, so the warning is shown and the scale goes back to the default of 1,
  // not to the 2 accepted before.
  c.scaleS.y = 7;
  dlgHost_pushAnswer(ACTIONBUTTON_OK_CODE);
  conformKeyinHooks_cellSelectorItems(&m);
  EXPECT_EQ(dlgHost_pendingAnswerCount(), 0) << "the range warning was shown";
  EXPECT_DOUBLE_EQ(c.scaleS.y, 1) << "back to the caller's scale";
  mdlDialog_closeDialog(db);
}

TEST_F(ConformDialog, SuggestedFeatureIsFiledUnderUserModelAndGroup) {
  CONFORM_ADDFEATURE record{};
  std::strcpy(record.featureName, "Kerb line");
  std::strcpy(record.featureDescription, "New kerb");
  std::strcpy(record.targetGroup, "Roads");
  std::strcpy(record.modelName, "Default");
  std::strcpy(record.fullName, "Ann Lee");
  std::strcpy(record.login, "ann");
  QVLIB_SYMBOLOGYFEATURE const* walls = feature("Walls");
  ASSERT_EQ(conformAdd_fileSuggestedFeature(&record, nullptr, nullptr, tree, walls), 0);
  // The expected path shows how the groups are built: a common root, the login with the full name
  // in brackets, the model, the target group and then the feature. Missing groups are created on
  // the way.
  QVLIB_SYMBOLOGYFEATURE* filed =
      feature_getByFullName(tree, u"Suggested_Features.ann (Ann Lee).Default.Roads.Kerb line", true, false);
  ASSERT_NE(filed, nullptr);
  EXPECT_STREQ(filed->options.description, "New kerb");
  // A second suggestion reuses the groups.
  std::strcpy(record.featureName, "Kerb edge");
  ASSERT_EQ(conformAdd_fileSuggestedFeature(&record, nullptr, nullptr, tree, walls), 0);
  QVLIB_SYMBOLOGYFEATURE* roads = feature_getByFullName(tree, u"Suggested_Features.ann (Ann Lee).Default.Roads", true, false);
  ASSERT_NE(roads, nullptr);
  int children = 0;
  // Counting the children shows that the second suggestion was added beside the first in the same
  // group. A second group of the same name would have left just one here.
  for (QVLIB_SYMBOLOGYFEATURE* c = roads->firstChild; c; c = c->next) ++children;
  EXPECT_EQ(children, 2);
  EXPECT_EQ(conformAdd_fileSuggestedFeature(nullptr, nullptr, nullptr, tree, walls), kError);
}

// ---- change criteria ---------------------------------------------------------------------------

TEST_F(ConformDialog, ChangeCriteriaCancelLeavesTheCallersBlockAndKeyin) {
  auto options = std::make_unique<QVLIB_SYMBOLOGYDIALOG>();
  options->featureType = FEATURE_TYPE_Text;
  std::strcpy(options->name, "Note text");
  // Gives the stored key-in a known text, so that a cancelled dialog can be seen to leave it
  // alone.
  std::strcpy(conformChangeCriteria_keyin(), "before");
  // The script types a new name before cancelling. The dialog must therefore work on a copy,
  // because the caller's block keeps the old name.
  ASSERT_EQ(dialogMgr_loadScript("dialog 96\ntype dTxt 36801 \"Changed\"\ncancel\n", nullptr), 0);
  EXPECT_EQ(conformChangeCriteria_getSymbology(options.get(), u"Suggest", "Check the text."), kError);
  EXPECT_STREQ(options->name, "Note text");
  EXPECT_STREQ(conformChangeCriteria_keyin(), "before");

  // The same steps with OK: now the typed name reaches the caller's block and the call returns 0.
  ASSERT_EQ(dialogMgr_loadScript("dialog 96\ntype dTxt 36801 \"Changed\"\nok\n", nullptr), 0);
  EXPECT_EQ(conformChangeCriteria_getSymbology(options.get(), u"Suggest", "Check the text."), 0);
  EXPECT_STREQ(options->name, "Changed");
  // No message box came up without an answer, so neither run asked the user anything unexpected.
  EXPECT_EQ(dlgHost_unansweredCount(), 0);
}

TEST(ConformChangeCriteria, PagesByFeatureType) {
  int resource = 0, page = 0;
  // A type with criteria pages gives true and fills both the page resource and the page number.
  // Types without pages, such as a separator, give false, so a caller must check the result before
  // using the outputs.
  ASSERT_TRUE(conformChangeCriteria_pagesOf(FEATURE_TYPE_Dimension, &resource, &page));
  EXPECT_EQ(resource, 56014);
  EXPECT_EQ(page, 6);
  EXPECT_FALSE(conformChangeCriteria_pagesOf(FEATURE_TYPE_Unknown, &resource, &page));
  EXPECT_FALSE(conformChangeCriteria_pagesOf(FEATURE_TYPE_Separator, &resource, &page));
}

}  // namespace
