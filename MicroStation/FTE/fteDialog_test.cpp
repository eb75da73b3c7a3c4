// The feature table editor's dialogs over the plug-in's resources: every dialog opens and
// closes with every item known to the hooks and every access string bound (a picture of each
// lands in QV_PNG_DIR), the icon row with its disabled reasons and the menu bar by selection,
// the filter area's bands, the refresh rules of the option pages, the set-symbology dialog over
// two differing features and the pickers rebuilt for a level of a reference.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Common/userProfile.h"
#include "MicroStation/Dialog/featureListBox.h"
#include "MicroStation/FTE/fteDialog.h"
#include "MicroStation/FTE/fteEditorTest.h"
#include "MicroStation/FTE/fteFind.h"
#include "MicroStation/FTE/fteHooks.h"
#include "MicroStation/FTE/fteItems.h"
#include "MicroStation/FTE/fteOptions.h"
#include "MicroStation/FTE/ftePickersByLevel.h"
#include "MicroStation/FTE/fteSetSymbology.h"
#include "MicroStation/Reports/reportDialog.h"
#include "MicroStation/File/ftmTexts.h"
#include "MicroStation/Features/match/comSymbRules.h"
#include "MicroStation/Features/tree/featureTestTree.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dgn/mdlLevel.h"
#include "host/dgn/mdlModelRef.h"
#include "host/listmodel/ListModel.h"
#include "host/dgn/mdlSelect.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/dialogmgr/DialogScript.h"
#include "host/dialogmgr/DialogText.h"
#include "host/testing/DgnFixture.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvColour/qvColourCombo.h"
#include "qvDialog/qvDialogItem.h"
#include "qvDialog/qvDialogTestResources.h"
#include "qvLevel/qvLevel.h"

namespace T = ftmText;

namespace {

using fteTest::Editor;
using fteTest::gLog;

// Nesting follows the indentation. The tests rely on this order: "Roads" is the table root, the
// group "Kerbs" is its first child and so has no previous sibling, and "edge" comes directly after
// the group. Moving rows here changes the expected move, icon and filter results below.
constexpr char kTree[] =
    "Roads\n"
    "  Kerbs/\n"
    "    kerb\n"
    "  edge\n"
    "  centre\n"
    "  -\n";

TEST_F(Editor, EveryDialogOpensWithEveryItemKnownAndBound) {
  // The dialogs are opened directly by id here and not through openEditor(), so the loaded tree
  // has to be put into the settings by hand first.
  featureModel_getSettings()->loadedTree = featureTest::build(kTree);
  // The counter is compared with its own value from before the first dialog opens, so stub calls
  // made earlier in the same process do not count against this test.
  const int stubs = mainTables_stubCalls();
  for (int i = 0; i < 6; ++i) fteSet_request()->flags[i] = 1;  // set symbology shows everything
  fteDialog_getSymbologyDialog()->switches.levelOn = fteDialog_getSymbologyDialog()->switches.colourOn = 1;
  for (int id : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 15, 48, 55}) {
    SCOPED_TRACE(id);
    MSDialogP d = mdlDialog_open(nullptr, id);
    ASSERT_NE(d, nullptr) << dialogMgr_lastError();
    // The factor makes the lower bound 10 for each dialog in the list except 15, where it becomes
    // 0. Dialog 15 therefore passes with a single item, while the others need at least eleven.
    EXPECT_GT(mdlDialog_itemCount(d), 10 * (id != 15));
    writePicture(d, "fte-dialog-" + std::to_string(id));
    mdlDialog_closeDialog(d);
    // Read after the dialog is closed, because an unknown item is counted on its destroy message
    // too and not only while the dialog is opening.
    EXPECT_EQ(fteHooks_unknownItems(true), 0);
  }
  EXPECT_EQ(mainTables_stubCalls(), stubs) << "a hook of the editor's dialogs is not built";
  // Each logged line becomes a failure of its own, so all of them are reported together instead of
  // only the first.
  for (std::u16string const& line : gLog) ADD_FAILURE() << rt::toUtf8(line);
}

TEST_F(Editor, AnItemOutsideTheTableIsReported) {
  // Both buttons share hook 41002, but only 35013 is an item of the editor. The expected count of
  // 3 thus comes from 35999 alone; if the known button were counted as well, it would be 6.
  Utf8CP error = nullptr;
  ASSERT_EQ(dialogMgr_registerDefinition(3000, R"({"title": "x", "extent": [0, 0, 100, 40], "items": [
    {"type": "tBtn", "id": 35013, "extent": [4, 4, 60, 12], "hook": 41002},
    {"type": "tBtn", "id": 35999, "extent": [4, 20, 60, 12], "hook": 41002}]})",
                                          &error),
            0)
      << error;
  MSDialogP d = mdlDialog_open(nullptr, 3000);
  ASSERT_NE(d, nullptr);
  mdlDialog_closeDialog(d);
  EXPECT_EQ(fteHooks_unknownItems(true), 3);  // create, init and destroy of 35999
}

TEST_F(Editor, TheIconRowFollowsTheSelectionWithItsReasons) {
  openEditor(kTree);
  // The flag marks a feature as cut or copied, which is what Paste depends on. It sits on "kerb",
  // a row no case selects, so the cases show that the mark counts wherever it is in the tree.
  rec("kerb")->flags |= FEATURE_FLAG_Flagged;
  const int icons[] = {FTEITEM_InsertAbove, FTEITEM_InsertBelow, FTEITEM_Cut,
                       FTEITEM_Delete,      FTEITEM_Copy,        FTEITEM_Paste};
  // "on" is the complete set of enabled icons out of the six, so an icon that is wrongly enabled
  // fails as well. "reasons" is only a sample: just the listed items are compared. Read-only is
  // tested with a row selected and a feature marked, which shows that it overrides both.
  struct Case {
    const char* what;
    bool readOnly;
    std::vector<const char*> rows;
    bool marked;
    std::set<int> on;
    std::map<int, std::u16string> reasons;
  } const cases[] = {
      {"read-only", true, {"edge"}, true, {}, {{38810, T::kReadOnly}, {38833, T::kReadOnly}, {38832, T::kReadOnly}}},
      {"nothing selected", false, {}, true, {}, {{38810, T::kNothingSelected}, {38813, T::kNothingSelected}}},
      {"two rows",
       false,
       {"edge", "centre"},
       true,
       {38813, 38831, 38832},
       {{38810, T::kOneRowToInsert}, {38811, T::kOneRowToInsert}, {38833, T::kOneRowToPaste}}},
      {"a table root", false, {"Roads"}, true, {38810, 38811, 38832, 38833}, {{38813, T::kNotOnRoot}, {38831, T::kNotOnRoot}}},
      {"nothing cut", false, {"edge"}, false, {38810, 38811, 38813, 38831, 38832}, {{38833, T::kNothingCut}}},
      {"one feature with a cut one", false, {"edge"}, true, {38810, 38811, 38813, 38831, 38832, 38833}, {}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    // The read-only flag and the mark are put in place before the selection changes. Nothing here
    // calls fteDialog_updateIcons itself, so a state set after select() would not be in the icons
    // that are read below.
    uint8_t ro = c.readOnly;
    fteDialog_openedReadOnly(&ro);
    if (c.marked) rec("kerb")->flags |= FEATURE_FLAG_Flagged;
    else rec("kerb")->flags &= ~uint32_t(FEATURE_FLAG_Flagged);
    select(c.rows);
    std::set<int> on;
    for (int id : icons)
      if (enabled(db, id)) on.insert(id);
    EXPECT_EQ(on, c.on);
    for (auto const& [id, text] : c.reasons) EXPECT_EQ(reason(id), text) << id;
    // Moving to a group is expected for one or several rows, but not for the table root and not in
    // read-only mode. The empty check has to stand before rows[0], and the std::string compares
    // the text instead of the two pointers.
    EXPECT_EQ(enabled(db, FTEITEM_MoveGroup), !c.readOnly && !c.rows.empty() && std::string(c.rows[0]) != "Roads");
  }
}

TEST_F(Editor, TheMenuBarByReadOnlyAndGroups) {
  openEditor(kTree);
  uint8_t ro = 1;
  fteDialog_openedReadOnly(&ro);
  select({"edge"});
  std::set<int> on;
  for (auto const& [value, isOn] : menuEntries())
    if (isOn) on.insert(value);
  // In read-only mode with a row selected, 32714 is the one entry left enabled. The loop further
  // down expects the reverse: once editing is allowed, 32714 is off.
  EXPECT_EQ(on, std::set<int>{32714});
  DialogItem* bar = mdlDialog_itemGetByTypeAndId(db, RTYPE_MenuBar, FTEDIALOG_MENUBAR_ID, 0);
  ASSERT_NE(bar, nullptr);

  ro = 0;
  fteDialog_openedReadOnly(&ro);
  // The first two entries need several rows with no group among them. The third is enabled as soon
  // as there is either a group or more than one row: {"Kerbs"} alone enables it, {"edge"} alone
  // does not.
  struct Case {
    std::vector<const char*> rows;
    bool compare;  // 32684 and 32683
    bool merge;    // 32690
  } const cases[] = {{{"edge", "centre"}, true, true}, {{"Kerbs", "edge"}, false, true}, {{"Kerbs"}, false, true},
                     {{"edge"}, false, false}};
  for (Case const& c : cases) {
    select(c.rows);
    auto entries = menuEntries();
    EXPECT_EQ(entries[32684], c.compare) << c.rows.size();
    EXPECT_EQ(entries[32683], c.compare) << c.rows.size();
    EXPECT_EQ(entries[32690], c.merge) << c.rows.size();
    EXPECT_FALSE(entries[32714]);
  }
  // Moving up needs a previous sibling: "edge" has one, the group "Kerbs" none.
  select({"Kerbs"});
  // "Kerbs" is the first child of "Roads", so there is nothing above it to move past. "edge"
  // follows it, which is why moving down stays enabled on the next line.
  EXPECT_FALSE(menuEntries()[32681]);
  EXPECT_TRUE(menuEntries()[32682]);
}

TEST_F(Editor, TheFilterAreaShowsItsItemsByFreeWidth) {
  openEditor(kTree);
  // The icon size is defined in pixels, while fteDialog_resize takes dialog units. The width is
  // converted through the open dialog, so the expected positions hold for whatever font scale that
  // dialog has.
  const int w = mdlDialog_toDCoord(db, FTEDIALOG_IconPixels);
  // The right end of the icon row: nine icons, each followed by a gap of 12 or 6. The four wide
  // and five narrow gaps add up to 78, so x0 is 9 * w + 78. This sum has to change together with
  // the layout when an icon is added or regrouped.
  const int x0 = (w + 12) + (w + 6) + (w + 12) + (w + 6) + (w + 6) + (w + 12) + (w + 6) + (w + 6) + (w + 12);
  // Each limit is tested on both sides. The text appears at 18 units of free width, the clear icon
  // at 72 and the history at 90, so the pairs 17/18, 71/72 and 89/90 fix the thresholds exactly.
  struct Band {
    int free;
    bool text, history, clear;
  } const bands[] = {{17, false, false, false}, {18, true, false, false}, {71, true, false, false},
                     {72, true, false, true},   {89, true, false, true},   {90, true, true, true}};
  for (Band const& b : bands) {
    SCOPED_TRACE(b.free);
    // Six further units separate the icon row from the filter area, so b.free is exactly the width
    // left for the filter. The height is the same in each case and only the width decides.
    fteDialog_resize(db, x0 + 6 + b.free, 360);
    EXPECT_EQ(visible(db, FTEITEM_FilterText), b.text);
    EXPECT_EQ(visible(db, FTEITEM_FilterBox), b.text);
    EXPECT_EQ(visible(db, FTEITEM_FilterPopup), b.text);
    EXPECT_EQ(visible(db, FTEITEM_FilterHistory), b.history);
    EXPECT_EQ(visible(db, FTEITEM_ClearFilter), b.clear);
    Sextent text{};
    // Below 60 the formula would give a negative width, so 17 and 18 are checked for visibility
    // only. For the others the text gets 71 - 60 = 11, 72 - 42 = 30, 89 - 42 = 47 and 90 - 78 =
    // 12: it shrinks again when the history takes its place.
    if (b.free >= 60 && qvDialog_itemGetExtent(db, FTEITEM_FilterText, RTYPE_Text, &text)) {
      EXPECT_EQ(text.width, b.history ? b.free - 78 : b.clear ? b.free - 42 : b.free - 60);
    }
  }
}

TEST_F(Editor, TheGeneralItemsFollowWhatIsSelected) {
  openEditor(kTree);
  // The flag has to be set before the row is selected, since the items are shown or hidden
  // according to the feature that is selected at that moment.
  rec("Kerbs")->flags |= FEATURE_FLAG_Group;
  // A feature shows name, type, options and switches. A group keeps its name and options but has
  // no feature type, and a table root keeps only the options. With two rows selected none of these
  // items is shown.
  struct Case {
    std::vector<const char*> rows;
    bool name, type, options, toggles, separateMenuEnabled;
  } const cases[] = {
      {{"edge"}, true, true, true, true, false},    {{"Kerbs"}, true, false, true, false, true},
      {{"Roads"}, false, false, true, false, true}, {{""}, false, true, false, false, false},
      {{"edge", "centre"}, false, false, false, false, false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.rows[0] + std::to_string(c.rows.size()));
    select(c.rows);
    EXPECT_EQ(visible(db, FTEITEM_Name), c.name);
    EXPECT_EQ(visible(db, FTEITEM_Description), c.name);
    EXPECT_EQ(visible(db, FTEITEM_FeatureType), c.type);
    EXPECT_EQ(visible(db, FTEITEM_Options), c.options);
    EXPECT_EQ(visible(db, FTEITEM_LevelOn), c.toggles);
    // With several rows selected the separate-menu toggle is not compared, so the last column of
    // the two-row case has no effect on the result.
    if (c.rows.size() == 1) {
      EXPECT_EQ(enabled(db, FTEITEM_SeparateMenu), c.separateMenuEnabled);
    }
  }
}

TEST_F(Editor, ClearingTheFilterRebuildsTheListOnlyWhenThereIsOne) {
  openEditor(kTree);
  // The filter text is written straight into the settings, past the text item. The clear icon
  // learns of it only through the refresh on the next line.
  std::strcpy(gSettings.dialog.fte.stringFilter.cStringFilterA, "edge");
  fteDialog_updateItems(db, false);
  EXPECT_TRUE(enabled(db, FTEITEM_ClearFilter));
  fteDialog_clearFilter();
  EXPECT_STREQ(gSettings.dialog.fte.stringFilter.cStringFilterA, "");
  EXPECT_FALSE(enabled(db, FTEITEM_ClearFilter));
  fteDialog_clearFilter();  // nothing to clear
  EXPECT_STREQ(gSettings.dialog.fte.stringFilter.cStringFilterA, "");
}

TEST_F(Editor, TheRestoreLastCopyBringsBackTheKeptFilter) {
  // 0x8000 is the 32768 the header documents for restoring without an open editor. The call has to
  // stand before openEditor() to meet that case.
  EXPECT_EQ(fteDialog_restoreFilterCopy(), 0x8000);  // no editor
  openEditor(kTree);
  auto& filter = gSettings.dialog.fte.stringFilter;
  // The row count of the unfiltered list is the reference for both halves of the test: a restored
  // filter has to give fewer rows and a restored empty filter exactly this many.
  const int all = mdlListModel_getRowCount(mdlDialog_listBoxGetListModelP(fteDialog_getListBoxP()));
  std::strcpy(filter.cStringFilterA, "edge");
  filter.iFilterMode = 3;
  fteDialog_keepFilterCopy();
  // The user changes the filter and then clears it.
  std::strcpy(filter.cStringFilterA, "kerb");
  // A mode different from the kept 3, so the later check can only pass if restoring brings back
  // the match options along with the text.
  filter.iFilterMode = 7;
  // Clearing empties the live filter but must leave the kept copy alone, otherwise there would be
  // nothing left for the restore below to bring back.
  fteDialog_clearFilter();
  ASSERT_EQ(fteDialog_restoreFilterCopy(), 0);
  EXPECT_STREQ(filter.cStringFilterA, "edge");
  EXPECT_EQ(filter.iFilterMode, 3);
  EXPECT_TRUE(enabled(db, FTEITEM_ClearFilter));
  // The text and mode alone would not show that the list was rebuilt. Fewer rows than before prove
  // that the restored filter was also applied.
  EXPECT_LT(mdlListModel_getRowCount(mdlDialog_listBoxGetListModelP(fteDialog_getListBoxP())), all);
  // A kept empty filter restores the whole list with the clear icon off.
  filter.cStringFilterA[0] = 0;
  fteDialog_keepFilterCopy();
  // The live filter is made non-empty again so that the restore has something to undo. Without
  // this line the empty text and the full list would be there already.
  std::strcpy(filter.cStringFilterA, "edge");
  ASSERT_EQ(fteDialog_restoreFilterCopy(), 0);
  EXPECT_FALSE(enabled(db, FTEITEM_ClearFilter));
  EXPECT_EQ(mdlListModel_getRowCount(mdlDialog_listBoxGetListModelP(fteDialog_getListBoxP())), all);
}

TEST_F(Editor, CommittingCopiesTheEditBufferIntoTheSelectedFeatureAndMarksItsTable) {
  openEditor(kTree);
  // Selecting a row loads its options into the edit buffer, so the description has to be written
  // into the buffer after this call or it would be overwritten.
  select({"edge"});
  std::strcpy(fteDialog_getSymbologyDialog()->description, "the kerb line");
  ASSERT_EQ(fteDialog_saveChanges(), 0);
  EXPECT_STREQ(rec("edge")->options.description, "the kerb line");
  // Read-only: nothing is copied.
  uint8_t ro = 1;
  fteDialog_openedReadOnly(&ro);
  std::strcpy(fteDialog_getSymbologyDialog()->description, "changed");
  // Only the feature is checked here, not the returned status. What counts in read-only mode is
  // that the edited description stays in the buffer and does not reach the tree.
  fteDialog_saveChanges();
  EXPECT_STREQ(rec("edge")->options.description, "the kerb line");
  select({});
  // Without a selected row there is no feature to commit into, which is reported as 0x8000 even
  // though the edit buffer still holds data.
  EXPECT_EQ(fteDialog_saveChanges(), 0x8000);
}

// The option dialog of the selected feature, opened through the editor.
class Options : public Editor {
 protected:
  // The option dialog of the latest openFor() call. It must not be used after closeAll(); each
  // case that needs it calls openFor() again.
  MSDialogP options = nullptr;
  // setUp changes the options of the feature in the tree, not the edit buffer. That has to happen
  // before select(), which loads the feature into the buffer, and the option dialog is opened only
  // afterwards because its kind depends on the selected feature's type. The final refresh applies
  // the page's rules, so tests read the switches as the rules left them. googletest's ASSERT
  // macros need a void function, so the dialog is handed over through the member "options".
  void openFor(int type, std::function<void(QVLIB_SYMBOLOGYDIALOG&)> setUp) {
    openEditor(kTree);
    QVLIB_SYMBOLOGYFEATURE* f = rec("edge");
    f->options.featureType = type;
    setUp(f->options);
    select({"edge"});
    ASSERT_EQ(fteDialog_showOptions(), 0);
    options = fteDialog_getFeatureOptions(nullptr);
    ASSERT_NE(options, nullptr);
    fteDialog_updateItems(db, true);
  }
  // These are the switches of the edit buffer, where the refresh rules clear what is not allowed.
  // Whether a change also reached the feature has to be checked through rec("edge")->options.
  QVLIB_SYMBOLOGYSWITCHES& sw() { return fteDialog_getSymbologyDialog()->switches; }
};

// The level item shows the level's display name, as its picker lists it, while the host's level
// display format is set; without it the name as it is.
TEST_F(Options, TheLevelItemShowsTheLevelsDisplayName) {
  for (bool format : {false, true}) {
    // The format is defined before the editor opens, and only in the second round. The first round
    // thus shows the plain name with otherwise identical steps.
    if (format) mdlSystem_defineCfgVar(u"MS_LEVEL_DISPLAY_FORMAT", u"$(code) $(name)", ConfigurationVariableLevel::User);
    openFor(FEATURE_TYPE_Linear, [](QVLIB_SYMBOLOGYDIALOG& o) {
      o.switches.levelOn = 1;
      std::snprintf(o.symbology.levelName, sizeof o.symbology.levelName, "%s", "Walls");
    });
    // The picker lists the level (its row carries the level's id) by its display name.
    LevelId walls = 0;
    ASSERT_EQ(mdlLevel_getIdFromName(&walls, nullptr, u"Walls"), 0);
    ListModelP rows = mdlDialog_comboBoxGetListModelP(fteItem_find(db, FTEITEM_Level)->rawItemP);
    for (int i = 0; i < mdlListModel_getRowCount(rows); ++i) {
      ListCellP cell = mdlListModel_getCellAtIndexes(rows, i, 0);
      WCharCP text = nullptr;
      mdlListCell_getDisplayText(cell, &text);
      const bool isWalls = text && std::u16string(text) == u"Walls";
      // Field 0 of a cell carries the level's id. The other rows get -1, so only the "Walls" row
      // can be matched to the level by its id.
      mdlListCell_setInfoField(cell, 0, isWalls ? Int64(walls) : -1);
      // The shown text is made different from the level name on purpose. With "Walls" in both
      // places the check below could not tell whether the name came from the picker row or from
      // the feature.
      if (isWalls) mdlListCell_setDisplayText(cell, u"12 Walls");
    }
    fteDialog_updateItems(db, false);
    EXPECT_STREQ(fteDialog_getSymbologyDialog()->symbology.levelName, format ? "12 Walls" : "Walls");
    closeAll();
    // Configuration variables outlive the editor, so the format is removed here to keep it from
    // changing level names in the tests that follow.
    mdlSystem_deleteCfgVar(u"MS_LEVEL_DISPLAY_FORMAT");
  }
}

TEST_F(Options, EachFeatureTypeHasItsDialog) {
  struct Row {
    int type, dialog;
  } const rows[] = {{FEATURE_TYPE_Cell, 2}, {FEATURE_TYPE_Linear, 4}, {FEATURE_TYPE_Shape, 5}, {FEATURE_TYPE_Text, 3},
                    {FEATURE_TYPE_Unknown, 9}, {FEATURE_TYPE_Separator, 0}, {FEATURE_TYPE_Dimension, 48},
                    {FEATURE_TYPE_Note, 6}, {FEATURE_TYPE_Hatch, 10}, {FEATURE_TYPE_3DObject, 7}, {FEATURE_TYPE_Any, 11}};
  // The tab is not needed for this table, so null is passed. The call below passes an address to
  // also learn which tab is to be opened.
  for (Row const& r : rows) EXPECT_EQ(fteDialog_optionDialogOf(r.type, nullptr), r.dialog) << r.type;
  // With this setting a linear feature no longer gets dialog 4 but shares dialog 8, and the caller
  // has to be told which of its tabs to show.
  gSettings.config.bCheckShapesaslinear = 1;
  int tab = 0;
  EXPECT_EQ(fteDialog_optionDialogOf(FEATURE_TYPE_Linear, &tab), 8);
  EXPECT_EQ(tab, 42302);
}

TEST_F(Options, APointCellLosesColourWeightAndStyle) {
  struct Case {
    // The cases differ only in graphicCell, with cellKindOn set in both. A point cell (0) loses
    // its three symbology switches and a graphic cell (1) keeps them, while the level toggle 35013
    // stays enabled either way.
    int graphic;
    bool cleared;
  } const cases[] = {{0, true}, {1, false}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.graphic);
    openFor(FEATURE_TYPE_Cell, [&](QVLIB_SYMBOLOGYDIALOG& o) {
      o.switches.colourOn = o.switches.weightOn = o.switches.styleOn = 1;
      o.switches.cellKindOn = 1;
      o.symbology.graphicCell = c.graphic;
    });
    // The sum covers all three switches in one check: 0 means that each was cleared and 3 that
    // each was kept.
    EXPECT_EQ(sw().colourOn + sw().weightOn + sw().styleOn, c.cleared ? 0 : 3);
    for (int id : {35010, 35011, 35012}) EXPECT_EQ(enabled(db, id), !c.cleared) << id;
    EXPECT_TRUE(enabled(db, 35013));
    EXPECT_EQ(rec("edge")->options.switches.colourOn, c.cleared ? 0 : 1);  // written back into the feature
    closeAll();
  }
}

TEST_F(Options, ATextStyleThatFixesTheSizeTakesTheSizeSwitchesAndRanges) {
  openFor(FEATURE_TYPE_Text, [](QVLIB_SYMBOLOGYDIALOG& o) {
    o.switches.textStyleOn = 1;
    std::strcpy(o.symbology.textStyleName, "Standard");
    // Only the size bit is set, so the style rules the size and nothing else. That is why the font
    // switch set below has to survive while the width, height and lock switches are cleared.
    o.symbology.textStyleOverrides = COMSYMB_TEXTPROP_SIZE;
    o.switches.textWidthOn = o.switches.textHeightOn = o.switches.scaleLock = 1;
    // The range switches are set too, to show that a range falls together with the value it
    // belongs to.
    o.switches.textWidthRangeOn = o.switches.textHeightRangeOn = 1;
    o.switches.fontOn = 1;
    o.switches.colourOn = o.switches.textColourOn = 1;
    // The element colour 6 and the text colour 2 differ, so the value found in the buffer
    // afterwards shows which of the two was used.
    o.symbology.colour = 6;
    o.symbology.textColour = 2;
  });
  EXPECT_EQ(sw().textWidthOn + sw().textHeightOn + sw().scaleLock, 0);
  EXPECT_EQ(sw().textWidthRangeOn + sw().textHeightRangeOn, 0);
  for (int id : {35016, 35015, 35274, 35275}) EXPECT_FALSE(enabled(options, id)) << id;
  EXPECT_EQ(sw().fontOn, 1);  // the style leaves the font free
  EXPECT_TRUE(enabled(options, 35014));
  EXPECT_EQ(gSettings.dialog.feature.iTextSizeLock, 0);
  // The text colour without its own colour follows the element colour, and its picker is off.
  EXPECT_EQ(fteDialog_getSymbologyDialog()->symbology.textColour, 6);
  EXPECT_FALSE(enabled(options, 38014));
  WChar title[128] = {};
  mdlWindow_titleGet(title, 128, options);
  EXPECT_EQ(std::u16string(title), u"Options for: 'edge'");
}

TEST_F(Options, CellScaleRangesNeedTheirAxisAndTheLockFollowsEqualScales) {
  openFor(FEATURE_TYPE_Cell, [](QVLIB_SYMBOLOGYDIALOG& o) {
    o.switches.scaleXOn = 1;
    // Both range switches are set although only the X scale is on. The X range is kept with its
    // items shown, the Y range is dropped, and 36610 is hidden.
    o.switches.scaleXRangeOn = o.switches.scaleYRangeOn = 1;
    o.symbology.scale = {2, 2, 2};
  });
  EXPECT_EQ(sw().scaleXRangeOn, 1);
  EXPECT_EQ(sw().scaleYRangeOn, 0);  // no Y scale switch and no lock
  EXPECT_TRUE(enabled(options, 35325));
  EXPECT_FALSE(enabled(options, 35326));
  EXPECT_TRUE(visible(options, 36609));
  EXPECT_FALSE(visible(options, 36610));
  // No lock switch was set in the feature. The dialog's lock setting becomes 1 only because the
  // three scales are equal (2, 2, 2).
  EXPECT_EQ(gSettings.dialog.feature.iCellScaleLock, 1);
  EXPECT_TRUE(visible(options, 40328));  // the cell group box
}

TEST_F(Options, DimensionTerminatorsShowTheirSymbolOrCellItems) {
  // The kind of the terminator decides which items are shown: 1 shows the two symbol items, 2 the
  // cell item, 0 none of them. The scale switch makes sense only for a cell, so it starts on in
  // each case and survives for kind 2 alone.
  struct Case {
    int kind;
    bool symbols, cell, scaleKept;
  } const cases[] = {{1, true, false, false}, {2, false, true, true}, {0, false, false, false}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.kind);
    openFor(FEATURE_TYPE_Dimension, [&](QVLIB_SYMBOLOGYDIALOG& o) {
      o.switches.dotSymbolOn = 1;  // the fourth terminator: items 36679 to 36681
      o.symbology.dimDotSymbol.kind = c.kind;
      o.switches.dimScaleOn = 1;
      o.switches.dimStyleRangeOn = 1;  // refused without the dimension-style switch
    });
    EXPECT_EQ(visible(options, 36679), c.symbols);
    EXPECT_EQ(visible(options, 36680), c.symbols);
    EXPECT_EQ(visible(options, 36681), c.cell);
    EXPECT_EQ(enabled(options, 35390), c.cell);
    EXPECT_EQ(sw().dimScaleOn != 0, c.scaleKept);
    EXPECT_EQ(sw().dimStyleRangeOn, 0);
    EXPECT_FALSE(visible(options, 36670));  // the arrow head's switch is off
    closeAll();
  }
}

TEST_F(Options, HatchKindsClearTheirSwitchesAndSwapTheItems) {
  // Kinds 0 and 1 drop the two cell switches, kind 3 drops the two angle switches, and kind 2
  // keeps both pairs. Each case starts with all four switches on, so whatever is missing
  // afterwards was cleared by the rules.
  struct Case {
    int kind;
    bool cellCleared, anglesCleared, symbology;
  } const cases[] = {{0, true, false, true}, {1, true, false, true}, {2, false, false, true}, {3, false, true, false}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.kind);
    openFor(FEATURE_TYPE_Hatch, [&](QVLIB_SYMBOLOGYDIALOG& o) {
      o.symbology.hatchKind = uint8_t(c.kind);
      o.switches.cellLibraryOn = o.switches.patternCellOn = 1;
      o.switches.angleXOn = o.switches.angleYOn = 1;
    });
    // The comparison is about the pair as a whole: true means both switches were cleared, false
    // that at least one of them is still on.
    EXPECT_EQ(sw().cellLibraryOn == 0 && sw().patternCellOn == 0, c.cellCleared);
    EXPECT_EQ(sw().angleXOn == 0 && sw().angleYOn == 0, c.anglesCleared);
    // 40355 and 35750 take each other's place, so exactly one of them is visible for each kind;
    // 35652 goes along with 40355.
    EXPECT_EQ(visible(options, 40355), c.symbology);
    EXPECT_EQ(visible(options, 35750), !c.symbology);
    EXPECT_EQ(visible(options, 35652), c.symbology);
    closeAll();
  }
}

TEST_F(Options, RangeTogglesNeedTheirMatchAndDraftByRangesNeedsARange) {
  // Two conditions work separately. The configuration decides whether the toggle is shown, and the
  // level switch decides whether the range may stay on. In the first case the range is therefore
  // kept although its toggle is hidden, but drafting by ranges is dropped, since that needs both
  // the configuration and a remaining range.
  struct Case {
    bool configured, levelOn, rangeOn;
    bool shown, enabledToggle, kept;
  } const cases[] = {{false, true, true, false, false, false},
                     {true, false, true, true, false, false},
                     {true, true, true, true, true, true}};
  for (Case const& c : cases) {
    // The setting has to be in place before openFor(), whose refresh is what shows the toggle and
    // clears the switches.
    gSettings.config.bDraftByRanges = c.configured;
    openFor(FEATURE_TYPE_Linear, [&](QVLIB_SYMBOLOGYDIALOG& o) {
      o.switches.levelOn = c.levelOn;
      o.switches.levelRangeOn = c.rangeOn;
      o.switches.draftByRangesOn = 1;
    });
    EXPECT_EQ(sw().levelRangeOn != 0, c.levelOn && c.rangeOn);
    EXPECT_EQ(visible(options, 35305), c.shown);
    EXPECT_EQ(enabled(options, 35305), c.enabledToggle);
    EXPECT_EQ(sw().draftByRangesOn != 0, c.kept);
    closeAll();
  }
}

TEST_F(Options, UserDataWordsByPage) {
  gSettings.dialog.fte.props.iUserDataEntryType = 2;
  openFor(FEATURE_TYPE_Linear, [](QVLIB_SYMBOLOGYDIALOG& o) {
    o.switches.attributeOn = o.switches.attributeDataOn = 1;
    o.symbology.attributeLength = 18;
    // The bytes count up from 1, so each word shows which two bytes it was built from. Eighteen
    // bytes are nine words: eight on the first page and one on the second.
    for (int i = 0; i < 18; ++i) o.symbology.attributeData[i] = uint8_t(i + 1);
  });
  EXPECT_TRUE(enabled(options, 38662));
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(enabled(options, 36424 + i)) << i;
  WChar word[16] = {};
  qvDialog_itemGetValueChar(word, 16, options, 36424, RTYPE_Text);
  // A word is shown with its second byte in front: the bytes 01 and 02 become "0201". The hex
  // string below keeps the plain byte order instead.
  EXPECT_EQ(std::u16string(word), u"0201");
  EXPECT_STREQ(gSettings.dialog.fte.props.cUserDataHexA, "0102030405060708090A0B0C0D0E0F101112");
  // The second page holds the ninth word only.
  int second = 1;
  // With a pointer the function sets the page, with null it only returns it. The items change at
  // the refresh that follows, not at this call.
  fteDialog_userDataPage(&second);
  fteDialog_updateItems(db, false);
  EXPECT_TRUE(enabled(options, 36424));
  for (int i = 1; i < 8; ++i) EXPECT_FALSE(enabled(options, 36424 + i)) << i;
  // Sixteen bytes fit one page: no paging, and a page past the end pages back.
  fteDialog_getSymbologyDialog()->symbology.attributeLength = 16;
  fteDialog_updateItems(db, false);
  EXPECT_FALSE(enabled(options, 38662));
  // The page was 1 from the step above. Sixteen bytes are exactly eight words, so page 1 no longer
  // exists and the refresh itself has gone back to page 0.
  EXPECT_EQ(fteDialog_userDataPage(nullptr), 0);
  int first = 0;
  // The page is not tied to a dialog, since the function takes none. Setting it to 0 leaves the
  // first page for whatever runs next.
  fteDialog_userDataPage(&first);
}

TEST_F(Options, WaitCommandsByKind) {
  // A host command is typed, so its text is shown and editable. A draft command names a feature:
  // the text is shown but locked, and the picker 34500 fills it in. A restart needs neither, so
  // both are hidden.
  struct Case {
    int kind;
    bool text, textEnabled, picker;
    const char16_t* label;
  } const cases[] = {{QVSYMB_CHAIN_HostCommand, true, true, false, T::kWaitKeyin},
                     {QVSYMB_CHAIN_DraftCommand, true, false, true, T::kWaitFeature},
                     {QVSYMB_CHAIN_Restart, false, false, false, T::kWaitKeyin}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.kind);
    openFor(FEATURE_TYPE_Linear, [&](QVLIB_SYMBOLOGYDIALOG& o) {
      o.switches.postPlaceOn = 1;
      o.postPlaceKind = c.kind;
    });
    EXPECT_TRUE(visible(options, 38126));
    EXPECT_EQ(visible(options, 36718), c.text);
    EXPECT_EQ(enabled(options, 36718), c.textEnabled);
    EXPECT_EQ(visible(options, 34500), c.picker);
    // The label is read by the item's index, not by its id, so the item has to be looked up first.
    // It is checked for the restart as well, where the item is hidden but still has a label.
    DialogItem* text = fteItem_find(options, 36718);
    EXPECT_EQ(std::u16string(mdlDialog_itemGetLabel(options, text->itemIndex)), c.label);
    EXPECT_FALSE(visible(options, 38127));  // the reset command's switch is off
    closeAll();
  }
}

TEST_F(Options, CellPlacementKindModeAndInteractiveMode) {
  // The placement kind limits the chooser and forces the absolute level mode; the interactive
  // mode follows the scale and angle switches.
  struct Case {
    int32_t kind;
    uint8_t chooser, interactive;
    bool scale, angle;
    uint8_t chooserAfter, interactiveAfter;
    bool levelModeEnabled, both;
  } const cases[] = {
      {0, 4, 0, false, false, 0, 0, true, false},  // no kind: no compound-cell dialog
      {0, 1, 0, true, false, 1, 1, true, false},
      {2, 4, 0, false, true, 0, 2, false, false},  // a kind but compound: its dialog is refused
      {4, 1, 0, true, true, 0, 3, false, true},    // compound: no Cell Selector
      {4, 3, 3, false, false, 0, 3, false, true},  // compound: no library; "both" is kept
      {4, 4, 0, false, false, 4, 0, false, false},
      {1, 2, 0, false, false, 2, 0, false, false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << "/" << int(c.chooser));
    openFor(FEATURE_TYPE_Cell, [&](QVLIB_SYMBOLOGYDIALOG& o) {
      o.cellPlacement = c.kind;
      o.cellChooser = c.chooser;
      o.placeCellInteractive = c.interactive;
      o.switches.scaleXOn = c.scale;
      o.switches.angleZOn = c.angle;
      // Each case starts with the relative level mode (0x20) and one unrelated bit. Any placement
      // kind other than 0 has to replace the mode with 0x10.
      o.symbology.cellFlags = 0x20 | QVSYMB_CELL_ANNOTATION;  // relative
    });
    QVLIB_SYMBOLOGYDIALOG* o = fteDialog_getSymbologyDialog();
    EXPECT_EQ(o->cellChooser, c.chooserAfter);
    EXPECT_EQ(o->placeCellInteractive, c.interactiveAfter);
    EXPECT_EQ(enabled(options, 37115), c.levelModeEnabled);
    // The mask 0x30 takes out the level mode alone. Together with the next check this shows that
    // the mode is replaced within the flags and the rest of the word is not rewritten.
    EXPECT_EQ(o->symbology.cellFlags & 0x30, c.kind ? 0x10u : 0x20u);
    EXPECT_TRUE(o->symbology.cellFlags & QVSYMB_CELL_ANNOTATION);  // other bits stay
    // Item 37317 is expected only for the two rows of kind 4 that end with interactive mode 3.
    // Kind 4 with mode 0, the sixth row, does not show it.
    EXPECT_EQ(visible(options, 37317), c.both);
    closeAll();
  }
}

TEST_F(Options, CellSelectorFileAndAnnotationSwitch) {
  // The file toggle belongs to chooser 1, and the file text shows only while that toggle is on;
  // with chooser 2 a stored open-file flag is cleared. The annotation switch needs level mode 0x10
  // and a cell that is not required to be graphic: the third row fails on the cell, the last two
  // on the mode.
  struct Case {
    uint8_t chooser, openFile;
    uint32_t levelMode;
    bool kindOn;
    int32_t graphic;
    bool fileToggle, fileText, openKept, annotationEnabled;
  } const cases[] = {{1, 1, 0x10, false, 0, true, true, true, true},
                     {2, 1, 0x10, true, 0, false, false, false, true},   // point cells may be annotation
                     {1, 0, 0x10, true, 1, true, false, false, false},   // a required graphic cell
                     {0, 0, 0x20, false, 0, false, false, false, false},  // relative level mode
                     {0, 0, 0x30, false, 0, false, false, false, false}};
  for (Case const& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.chooser) << "/" << c.levelMode << "/" << c.graphic);
    openFor(FEATURE_TYPE_Cell, [&](QVLIB_SYMBOLOGYDIALOG& o) {
      o.cellChooser = c.chooser;
      o.cellChooserOpenFile = c.openFile;
      o.symbology.cellFlags = c.levelMode;
      o.switches.cellKindOn = c.kindOn;
      o.symbology.graphicCell = c.graphic;
      o.switches.annotationCellOn = 1;
    });
    EXPECT_EQ(visible(options, 35318), c.fileToggle);
    EXPECT_EQ(visible(options, 36413), c.fileText);
    EXPECT_EQ(fteDialog_getSymbologyDialog()->cellChooserOpenFile != 0, c.openKept);
    EXPECT_EQ(enabled(options, 35271), c.annotationEnabled);
    // The switch was turned on in each case, so an item that may not be used must also lose its
    // stored value and not merely be disabled.
    EXPECT_EQ(sw().annotationCellOn != 0, c.annotationEnabled);
    closeAll();
  }
}

TEST_F(Options, TextPlacementMethodAndOffsets) {
  // Method 3 stays only while no string, offset or effective case switch asks for something it
  // cannot do; otherwise the method becomes 2. In the third row the origin 1 makes the offset
  // valid, so 3 turns into 2. In the fifth, case value 2 changes method 0 to 2, while in the last,
  // case value 0 asks for nothing and method 1 stays.
  struct Case {
    int32_t origin;
    bool offsetOn, stringOn, caseOn;
    int32_t stringCase;
    bool angleZ;
    uint8_t placement, placementAfter;
    bool offsetKept, keyinEnabled, flipKept;
  } const cases[] = {
      {0, false, false, false, 0, false, 3, 3, false, true, true},  // the user's own key-ins
      {0, true, false, false, 0, false, 3, 3, false, true, true},   // offsets without an origin: refused
      {1, true, false, false, 0, false, 3, 2, true, false, true},
      {0, false, true, false, 0, true, 3, 2, false, false, false},
      {0, false, false, true, 2, false, 0, 2, false, false, true},
      {0, false, false, true, 0, false, 1, 1, false, false, true},  // case switch with its value 0
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(testing::Message() << c.origin << c.offsetOn << c.stringOn << c.caseOn << c.stringCase);
    openFor(FEATURE_TYPE_Text, [&](QVLIB_SYMBOLOGYDIALOG& o) {
      o.stringOrigin = c.origin;
      o.switches.stringOffsetOn = c.offsetOn;
      o.switches.stringOn = c.stringOn;
      o.switches.stringCaseOn = c.caseOn;
      o.stringCase = c.stringCase;
      o.switches.angleZOn = c.angleZ;
      o.switches.flipTextOn = 1;
      o.textPlacement = c.placement;
    });
    QVLIB_SYMBOLOGYDIALOG* o = fteDialog_getSymbologyDialog();
    EXPECT_EQ(o->textPlacement, c.placementAfter);
    EXPECT_EQ(sw().stringOffsetOn != 0, c.offsetKept);
    EXPECT_EQ(enabled(options, 35675), c.origin != 0);
    EXPECT_EQ(visible(options, 36780), c.offsetKept);
    // The key-in item is enabled exactly in the rows that end with method 3, so it follows the
    // method after the rules have run and not the one the feature started with.
    EXPECT_EQ(enabled(options, 36410), c.keyinEnabled);
    // Flipping the text is not combined with a Z angle. The fourth row, the only one with angleZ,
    // loses the switch, and its toggle 35674 is disabled.
    EXPECT_EQ(sw().flipTextOn != 0, c.flipKept);
    EXPECT_EQ(enabled(options, 35674), !c.angleZ);
    closeAll();
  }
}

TEST_F(Options, TheWildcardLevelAndValuesButtonFollowTheActivePage) {
  openFor(FEATURE_TYPE_Any, [](QVLIB_SYMBOLOGYDIALOG& o) {
    o.switches.stringOn = 1;
    o.switches.stringMatch = 0;
    o.switches.tagSetsOn = o.switches.tagValuesOn = 0;
    o.switches.dataFieldsOn = 1;
  });
  struct Case {
    int pageIndex, pageId;
    bool level, levelEnabled, values;
  } const cases[] = {{1, 42590, true, false, true},  // the text string, enabled by its value switch
                     {2, 42597, false, true, false},  // the tag values are off
                     {3, 42511, true, true, true},    // the values button keeps its state there
                     {0, 42500, true, true, true}};   // the level keeps its state elsewhere
  DialogItem* tabs = fteItem_find(options, 42310);
  ASSERT_NE(tabs, nullptr);
  for (Case const& c : cases) {
    SCOPED_TRACE(c.pageId);
    // Each case starts from the items shown and enabled; a page shows only what it rules.
    for (int id : {37221, 34208}) {
      // The refresh leaves an item alone on pages that do not rule it, so a state left by the
      // previous case would otherwise show up in the next. Starting from shown and enabled makes
      // "keeps its state" visible as true.
      fteItem_show(options, id, true);
      fteItem_enable(options, id, true);
    }
    ValueDescr v{};
    v.formatType = VALUEFORMAT_Long;
    // The tab item's value is the position of the page, while the option code works with page ids.
    // Both are in the table so the next step can check that they belong together.
    v.value.sLong = c.pageIndex;
    ASSERT_EQ(mdlDialog_itemSetValue(options, tabs->itemIndex, &v), 0);
    int page = 0;
    fteDialog_getFeatureOptions(&page);
    // A fatal check, since the expectations below would say nothing if a different page had become
    // active.
    ASSERT_EQ(page, c.pageId);
    fteDialog_updateItems(db, false);
    EXPECT_EQ(visible(options, 37221), c.level);
    EXPECT_EQ(enabled(options, 37221), c.levelEnabled);
    EXPECT_EQ(visible(options, 34208), c.values);
  }
}

TEST_F(Options, ItemTypeSummaryFollowsItsSwitch) {
  // Values are separated by semicolons, so "Pipe;Valve" counts as two. A single value has a text
  // of its own without a number, and with the switch off the summary reports no rows although both
  // values are still stored.
  struct Case {
    const char* values;
    bool on;
    const char* summary;
  } const cases[] = {{"Pipe", true, T::kOneItemTypeValue}, {"Pipe;Valve", true, "2 Item Type values defined"},
                     {"Pipe;Valve", false, T::kNoRows}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.values);
    openFor(FEATURE_TYPE_Linear, [&](QVLIB_SYMBOLOGYDIALOG& o) {
      std::strcpy(o.symbology.itemTypes, c.values);
      o.symbology.itemValuesOn = c.on;
    });
    EXPECT_STREQ(gSettings.dialog.fte.tags.cItemTypeSummaryA, c.summary);
    WChar shown[256] = {};
    // The settings field and the item are checked separately: the first shows that the text was
    // built, the second that the dialog displays it.
    qvDialog_itemGetValueChar(shown, 256, options, 36784, RTYPE_Text);
    EXPECT_EQ(rt::toUtf8(shown), c.summary);
    closeAll();
  }
}

TEST_F(Options, TrueColoursGetAPickerRowOfTheirRGB) {
  // The editor's colour picker and the fill picker of the shape page: a true colour gets one row
  // "(r,g,b)", an indexed colour and a picker whose switch is off get none.
  auto rgbRows = [](MSDialogP d, int id, std::u16string const& text) {
    DialogItem* it = fteItem_find(d, id);
    ListModelP list = it ? mdlDialog_comboBoxGetListModelP(it->rawItemP) : nullptr;
    int found = 0;
    // A missing item or list counts as zero rows here, so the function returns 0 instead of
    // passing a null list on.
    for (int r = 0, n = list ? mdlListModel_getRowCount(list) : 0; r < n; ++r) {
      WCharCP shown = nullptr;
      if (mdlListCell_getDisplayText(mdlListModel_getCellAtIndexes(list, r, 0), &shown) == 0 && shown && text == shown)
        ++found;
    }
    return found;
  };
  // The lower three bytes are red, green and blue: 0x01FF8000 gives FF = 255, 80 = 128 and 00 = 0,
  // hence "(255,128,0)", and 0x01000102 gives "(0,1,2)". In the second case the fill is still a
  // true colour, but its switch is off, so it gets no row.
  struct Case {
    int32_t colour, fill;
    bool fillOn;
    int colourRows, fillRows;
  } const cases[] = {{0x01FF8000, 0x01000102, true, 1, 1}, {7, 0x01000102, false, 0, 0}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.colour);
    openFor(FEATURE_TYPE_Shape, [&](QVLIB_SYMBOLOGYDIALOG& o) {
      o.switches.colourOn = 1;
      o.symbology.colour = c.colour;
      o.switches.fillOn = o.switches.fillColourOn = c.fillOn;
      o.symbology.filled = 1;
      o.symbology.fillColour = c.fill;
    });
    fteDialog_updateItems(db, true);  // a second refresh adds no second row
    EXPECT_EQ(rgbRows(db, FTEITEM_Colour, u"(255,128,0)"), c.colourRows);
    EXPECT_EQ(rgbRows(options, 38011, u"(0,1,2)"), c.fillRows);
    closeAll();
  }
  // A value that is no true colour and a missing dialog are both refused with 0x8000 and not
  // silently accepted.
  EXPECT_EQ(ftePickers_syncTrueColour(db, FTEITEM_Colour, -1), 0x8000);
  EXPECT_EQ(ftePickers_syncTrueColour(nullptr, FTEITEM_Colour, 0x01FF8000), 0x8000);
}

TEST_F(Options, DimensionTagAndGroupItemsFollowTheirSwitches) {
  openFor(FEATURE_TYPE_Dimension, [](QVLIB_SYMBOLOGYDIALOG& o) {
    // Only the eight switches set in this block are turned on. The rows marked false below check
    // that items not covered by them remain hidden.
    o.switches.extensionLinesOn = o.switches.dotSymbolOn = o.switches.textJustOn = o.switches.verticalMarginOn = 1;
    o.switches.tagSetsOn = o.switches.tagCountOn = o.switches.tagMacroOn = 1;
    o.switches.graphicGroupOn = 1;
  });
  struct Row {
    int id;
    bool shown;
  } const rows[] = {{37280, true},  {37127, false}, {37284, true},  {37281, false}, {37212, true},  {37131, false},
                    {36382, true},  {36381, false}, {37124, false}, {37293, false}, {37294, true},  {38663, true},
                    {36707, true},  {34206, true},  {36706, false}, {34205, false}, {37151, true},  {36302, true},
                    {35343, true}};
  for (Row const& r : rows) EXPECT_EQ(visible(options, r.id), r.shown) << r.id;
}

// The line the custom key-ins follow: shown only between the first and the last line; its spin
// box runs from 1 to the script's lines less 3, and the line becomes the feature's key-in order.
TEST_F(Options, TheCustomKeyinLineIsKeptWithinTheScript) {
  openFor(FEATURE_TYPE_Linear, [](QVLIB_SYMBOLOGYDIALOG& o) {
    std::snprintf(o.keyinScript, sizeof o.keyinScript, "%s", "a;b;c;d;e;f");  // six lines: at most line 3
    o.customKeyinOrder = 2;
  });
  ASSERT_TRUE(visible(options, 38659));
  DialogSpinBoxInfo range{};
  ASSERT_EQ(mdlDialog_spinBoxGetInfo(fteItem_find(options, 38659)->rawItemP, &range), 0);
  EXPECT_EQ(range.minimum, 1);
  EXPECT_EQ(range.maximum, 3);
  EXPECT_EQ(gSettings.dialog.feature.keyin.dAtLine, 2);
  // The steps run one after another in the same dialog, so each starts from the line the previous
  // one left. "9" is held at 3, 0 and -4 at 1; then one step up gives 2, five steps up stop at 3
  // and one step down returns to 2.
  struct Case {
    const char* step;
    int line;
  } const cases[] = {{"type spin 38659 \"3\"", 3}, {"type spin 38659 \"9\"", 3}, {"set spin 38659 0", 1},
                     {"type spin 38659 \"-4\"", 1}, {"step spin 38659 up", 2}, {"step spin 38659 up 5", 3},
                     {"step spin 38659 down", 2}};
  for (Case const& c : cases) {
    const std::string step = std::string(c.step) + "\n";
    ASSERT_EQ(dialogMgr_runScript(options, step.c_str(), nullptr), 0) << c.step;
    EXPECT_EQ(gSettings.dialog.feature.keyin.dAtLine, c.line) << c.step;
    // The setting behind the spin box and the feature's key-in order are two separate values. Both
    // are compared after each step because they have to stay the same, also when the entry was
    // limited.
    EXPECT_EQ(int{fteDialog_getSymbologyDialog()->customKeyinOrder}, c.line) << c.step;
  }
  // First (0) and last (-1) hide the line.
  for (int order : {0, -1}) {
    fteDialog_getSymbologyDialog()->customKeyinOrder = order;
    // The order is written into the edit buffer and into the feature, so the refresh finds the
    // same value in whichever of the two it reads.
    rec("edge")->options.customKeyinOrder = order;
    fteDialog_updateItems(db, true);
    EXPECT_FALSE(visible(options, 38659)) << order;
  }
}

// 37289 shows only while the own key-ins toggle 35343 is on.
TEST_F(Options, TheOwnKeyinsToggleShowsItsPlacement) {
  openFor(FEATURE_TYPE_Linear, [](QVLIB_SYMBOLOGYDIALOG&) {});
  EXPECT_TRUE(visible(options, 35343));
  EXPECT_FALSE(visible(options, 37289));
  // The script works the toggle as a user would, and the test makes no refresh call of its own.
  // Item 37289 therefore has to follow the toggle immediately.
  ASSERT_EQ(dialogMgr_runScript(options, "toggle tBtn 35343\n", nullptr), 0);
  EXPECT_TRUE(visible(options, 37289));
  ASSERT_EQ(dialogMgr_runScript(options, "toggle tBtn 35343\n", nullptr), 0);
  EXPECT_FALSE(visible(options, 37289));
}

TEST_F(Options, ItemTypeValuesAndTheirPickersFollowTheSwitch) {
  for (bool on : {true, false}) {
    // The switch lies in the symbology part of the options and not among the other switches. It
    // alone decides about the whole set of six items.
    openFor(FEATURE_TYPE_Linear, [on](QVLIB_SYMBOLOGYDIALOG& o) { o.symbology.itemValuesOn = on; });
    for (int id : {34211, 39284, 36784, 34213, 36785, 34212}) EXPECT_EQ(visible(options, id), on) << id;
    closeAll();
  }
}

TEST_F(Options, TagSummariesCountTheValues) {
  // The summary depends on the number of values and on the switch: one value gives the singular
  // text, three give the plural text with the number in front. A switch that is off and an empty
  // list both give the text for no rows.
  struct Case {
    const char* values;
    bool on;
    const char* summary;
  } const cases[] = {{"a=1", true, T::kOneTagValue}, {"a=1;b=2;c=3", true, "3 tag values defined"},
                     {"a=1;b=2", false, T::kNoRows}, {"", true, T::kNoRows}};
  for (Case const& c : cases) {
    char out[256];
    fteDialog_valueSummary(out, 256, c.values, c.on, T::kOneTagValue, T::kTagValues);
    EXPECT_STREQ(out, c.summary) << c.values;
  }
}

TEST(FteTagFields, NamesAndNumbers) {
  // "Real" and "Text" share the number 2, so turning a number back into a name does not always
  // return the name that was given.
  EXPECT_EQ(fteDialog_getTagValueFieldTypeInt("Real"), 2);
  EXPECT_EQ(fteDialog_getTagValueFieldTypeInt("Text"), 2);
  EXPECT_EQ(fteDialog_getTagValueFieldTypeInt(nullptr), 0);
  EXPECT_EQ(fteDialog_getTagValueFieldTypeInt("Integer"), 1);
  EXPECT_EQ(fteDialog_getTagValueFieldDisplayInt("Don't Check"), 2);
  EXPECT_EQ(fteDialog_getTagValueFieldDisplayInt("On"), 1);
  EXPECT_EQ(fteDialog_getTagValueFieldDisplayInt(nullptr), 0);
  char buffer[32];
  // A number beyond the known ones is no error: 7 still returns 0 and yields "Real". The display
  // names behave alike, where 5 yields "Don't Check".
  EXPECT_EQ(fteDialog_getTagValueFieldTypeName(buffer, 7), 0);
  EXPECT_STREQ(buffer, "Real");
  EXPECT_EQ(fteDialog_getTagValueFieldDisplayName(buffer, 5), 0);
  EXPECT_STREQ(buffer, "Don't Check");
  EXPECT_EQ(fteDialog_getTagValueFieldTypeName(nullptr, 0), 0x8000);
}

TEST(FteRanges, AnyRangesOnByType) {
  QVLIB_SYMBOLOGYDIALOG o{};
  EXPECT_FALSE(fteDialog_anyRangesOn(nullptr));
  o.featureType = FEATURE_TYPE_Cell;
  o.switches.scaleYRangeOn = 1;
  EXPECT_TRUE(fteDialog_anyRangesOn(&o));
  // The range switch stays set and only the feature type changes. A linear feature has no Y scale,
  // so a switch left over from another type must not count as a range.
  o.featureType = FEATURE_TYPE_Linear;
  EXPECT_FALSE(fteDialog_anyRangesOn(&o));
  o.switches.styleRangeOn = 1;
  EXPECT_TRUE(fteDialog_anyRangesOn(&o));
  // The switches set above are cleared so that the note is judged by its dimension-style range
  // alone.
  o = {};
  o.featureType = FEATURE_TYPE_Note;
  o.switches.dimStyleRangeOn = 1;
  EXPECT_TRUE(fteDialog_anyRangesOn(&o));
  o.featureType = FEATURE_TYPE_Text;
  EXPECT_FALSE(fteDialog_anyRangesOn(&o));
}

TEST_F(Editor, SetSymbologyMarksDifferingItemsAndWritesOnlyTheChanged) {
  openEditor(kTree);
  QVLIB_SYMBOLOGYFEATURE* edge = rec("edge");
  QVLIB_SYMBOLOGYFEATURE* centre = rec("centre");
  for (QVLIB_SYMBOLOGYFEATURE* f : {edge, centre}) {
    f->options.switches.colourOn = 1;
    f->options.symbology.weight = 2;
    std::strcpy(f->options.symbology.lineStyle, "0");
  }
  edge->options.symbology.colour = 1;
  centre->options.symbology.colour = 5;
  // Overrides the weight the loop gave both features. Colour and weight now differ between the two
  // rows, while the line style is the same.
  centre->options.symbology.weight = 3;
  select({"edge", "centre"});
  FTE_SET_REQUEST request{};
  for (int i = 0; i < 6; ++i) request.flags[i] = 1;
  // The dialog shows the colour and weight as mixed; the user picks colour 7 and confirms.
  int colourBefore = -1, weightBefore = -1;
  // The script has to be loaded before the dialog opens: the call further down returns only once
  // the dialog is closed, so nothing could be entered from here in between.
  ASSERT_EQ(dialogMgr_loadScript("dialog 55\nset cmbo 38008 \"7\"\nok\n", nullptr), 0);
  gSettings.dialog.fte.draft.iHide = 0;
  auto* buffer = fteDialog_getSymbologyDialog();
  (void)buffer;
  int status = fteSet_multiSetSymbology(featureModel_getSettings()->loadedTree, &request);
  // Entries 20, 21 and 22 tell whether colour, weight and style differ among the selected
  // features. They still describe the state before the change, although they are read after the
  // dialog was confirmed.
  colourBefore = request.flags[20];
  weightBefore = request.flags[21];
  EXPECT_EQ(colourBefore, 1);
  EXPECT_EQ(weightBefore, 1);
  EXPECT_EQ(request.flags[22], 0);  // both styles are "0"
  EXPECT_EQ(status, 0);
  EXPECT_EQ(request.flags[32], 1);   // the colour was changed
  EXPECT_EQ(fteSet_itemColour(FTEITEM_Colour), 0);
  // The weight still counts as mixed (4) because the user did not touch it, while the colour went
  // to 0 once it was changed. Only changed items are written, so the two different weights stay as
  // they were.
  EXPECT_EQ(fteSet_itemColour(FTEITEM_Weight), 4);
  EXPECT_EQ(centre->options.symbology.weight, 3);  // untouched
  EXPECT_EQ(edge->options.symbology.weight, 2);
  EXPECT_EQ(edge->options.symbology.colour, 7);
  EXPECT_EQ(centre->options.symbology.colour, 7);
  EXPECT_EQ(edge->options.switches.weightOn, 0);
}

// The mixed values are drawn in the product palette's colour 4 until the user changes them, the
// others in its colour 0; without a palette nothing is coloured.
std::vector<std::string> gSetDialogTexts;
// Runs while the modal dialog is open, since its text can no longer be taken once it has closed.
// The function has no arguments, so the texts are collected in a global.
void keepSetDialogText() { gSetDialogTexts.push_back(dialogMgr_textOfOpenDialog(FTESET_DialogId)); }

TEST_F(Editor, SetSymbologyDrawsMixedValuesInThePalettesColour4) {
  openEditor(kTree);
  rec("edge")->options.symbology.weight = 2;
  rec("centre")->options.symbology.weight = 3;
  rec("edge")->options.symbology.colour = 1;
  rec("centre")->options.symbology.colour = 5;
  for (QVLIB_SYMBOLOGYFEATURE* f : {rec("edge"), rec("centre")}) f->options.switches.weightOn = f->options.switches.colourOn = 1;
  FTE_SET_REQUEST request{};
  for (int i = 0; i < 6; ++i) request.flags[i] = 1;
  // Cuts out the text from the item's name to the end of its line, so a colour found in it belongs
  // to that item. An item that is not listed gives an empty string, which then fails the checks
  // for a colour.
  auto lineOf = [](std::string const& text, std::string const& item) {
    const size_t at = text.find(item);
    return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
  };
  for (bool withPalette : {true, false}) {
    FEATURELISTBOX_PALETTE palette{};
    // The first 17 entries hold their own index and the others -1. The number printed as "{colour
    // n}" is therefore the palette entry itself.
    for (int i = 0; i < FEATURELISTBOX_PALETTE_SIZE; ++i) palette.colours[i] = i < 17 ? i : -1;
    featureListBox_setPalette(withPalette ? &palette : nullptr);
    select({"edge", "centre"});
    gSetDialogTexts.clear();
    dialogMgr_setModalIdleFunction(&keepSetDialogText);
    // Only the weight is changed and the colour is left mixed, so both states can be seen in the
    // same text. Cancelling leaves the features as they are for the second round without a
    // palette.
    ASSERT_EQ(dialogMgr_loadScript("dialog 55\nset cmbo 38009 \"4\"\ncancel\n", nullptr), 0);
    fteSet_multiSetSymbology(featureModel_getSettings()->loadedTree, &request);
    // The idle function and the palette are removed before anything is asserted, so a failing
    // check cannot leave them set for later tests. The palette variable also ends with this round.
    dialogMgr_setModalIdleFunction(nullptr);
    featureListBox_setPalette(nullptr);
    ASSERT_GE(gSetDialogTexts.size(), 1u);
    const std::string& afterChange = gSetDialogTexts.front();
    if (withPalette) {
      EXPECT_NE(lineOf(afterChange, "tBtn 35011").find("{colour 0}"), std::string::npos) << afterChange;
      EXPECT_NE(lineOf(afterChange, "cmbo 38009").find("{colour 0}"), std::string::npos) << "changed: " << afterChange;
      EXPECT_NE(lineOf(afterChange, "cmbo 38008").find("{colour 4}"), std::string::npos) << "mixed: " << afterChange;
    } else {
      EXPECT_EQ(afterChange.find("{colour"), std::string::npos) << afterChange;
    }
  }
}

TEST_F(Editor, SetSymbologyASwitchTurnedOnCarriesItsValueAndGroupsGetOnlyTheHiddenState) {
  openEditor(kTree);
  QVLIB_SYMBOLOGYFEATURE* edge = rec("edge");
  QVLIB_SYMBOLOGYFEATURE* centre = rec("centre");
  edge->options.symbology.weight = 4;  // the model of the dialog: the first selected feature
  centre->options.symbology.weight = 1;
  // "Kerbs" comes first in the selection, but a group does not serve as the model of the dialog.
  // The values come from "edge", which is why its weight 4 and not the group's is expected below.
  select({"Kerbs", "edge", "centre"});
  FTE_SET_REQUEST request{};
  for (int i = 0; i < 6; ++i) request.flags[i] = 1;
  // The user turns the weight switch on and hides the rows; the weight itself is not touched.
  ASSERT_EQ(dialogMgr_loadScript("dialog 55\ntoggle tBtn 35011\ntoggle tBtn 35107\nok\n", nullptr), 0);
  ASSERT_EQ(fteSet_multiSetSymbology(featureModel_getSettings()->loadedTree, &request), 0);
  EXPECT_EQ(centre->options.switches.weightOn, 1);
  // Turning on a switch alone would leave "centre" with its old weight 1. The value shown in the
  // dialog goes along with the switch even though the weight item was never changed.
  EXPECT_EQ(centre->options.symbology.weight, 4);  // the switch carried the dialog's weight
  EXPECT_TRUE(centre->flags & FEATURE_FLAG_AnyHidden);
  QVLIB_SYMBOLOGYFEATURE* group = rec("Kerbs");
  EXPECT_TRUE(group->flags & FEATURE_FLAG_AnyHidden);
  EXPECT_EQ(group->options.switches.weightOn, 0);  // a group gets only the hidden state
}

TEST_F(Editor, SetSymbologyCancelledWritesNothing) {
  openEditor(kTree);
  rec("edge")->options.symbology.colour = 1;
  rec("centre")->options.symbology.colour = 5;
  select({"edge", "centre"});
  FTE_SET_REQUEST request{};
  ASSERT_EQ(dialogMgr_loadScript("dialog 55\ncancel\n", nullptr), 0);
  // Cancelling is reported as 0x8000, so a caller can tell it from a confirmed dialog, which
  // returns 0.
  EXPECT_EQ(fteSet_multiSetSymbology(featureModel_getSettings()->loadedTree, &request), 0x8000);
  EXPECT_EQ(rec("edge")->options.symbology.colour, 1);
  EXPECT_EQ(rec("centre")->options.symbology.colour, 5);
  EXPECT_EQ(fteSet_getSymbology(nullptr, &request), 0x8000);
}

TEST_F(Editor, TheReportDialogsSymbologyIsEditedInTheSetSymbologyDialogAndTheEditorKeepsItsOwn) {
  openEditor(kTree);
  QVLIB_SYMBOLOGYDIALOG* buffer = fteDialog_getSymbologyDialog();
  ASSERT_NE(buffer, nullptr);
  // The editor's buffer gets weight 9 and the report options get 3. If either were written into
  // the other, the comparisons at the end would show it.
  buffer->symbology.weight = 9;
  buffer->switches.weightOn = 0;
  // make_unique value-initialises the record, so the switches begin at 0 and the toggle in the
  // script turns the weight on rather than off.
  auto options = std::make_unique<QVLIB_SYMBOLOGYDIALOG>();
  options->symbology.weight = 3;
  // Cancelled: nothing changes.
  ASSERT_EQ(dialogMgr_loadScript("dialog 55\ntoggle tBtn 35011\ncancel\n", nullptr), 0);
  EXPECT_EQ(reportDialog_setSymbology(options.get()), 0x8000);
  EXPECT_EQ(options->switches.weightOn, 0);
  // OK: the weight switch the user turned on, with the options' own weight.
  ASSERT_EQ(dialogMgr_loadScript("dialog 55\ntoggle tBtn 35011\nok\n", nullptr), 0);
  EXPECT_EQ(reportDialog_setSymbology(options.get()), 0);
  EXPECT_EQ(options->switches.weightOn, 1);
  EXPECT_EQ(options->symbology.weight, 3);
  // The same dialog serves both the editor and the reports, so the edit buffer has to hold its own
  // weight and switch again once the report's symbology was confirmed.
  EXPECT_EQ(buffer->symbology.weight, 9);
  EXPECT_EQ(buffer->switches.weightOn, 0);
  EXPECT_EQ(reportDialog_setSymbology(nullptr), 0x8000);
}

TEST_F(Editor, ThePickersFollowTheLevel) {
  // Without the editor and an option dialog nothing is refreshed.
  EXPECT_EQ(fteHooks_syncV8SymbologyByLevel(mdlModelRef_getActive(), nullptr, true), 0x8000);
  openEditor(kTree);
  LevelId walls = 0;
  ASSERT_EQ(qvLevel_getIdFromName(&walls, u"Walls", mdlModelRef_getActive(), false, false), 0);
  EXPECT_EQ(fteHooks_syncV8SymbologyByLevel(mdlModelRef_getActive(), &walls, true), 0);
  DialogItem* colour = fteItem_find(db, FTEITEM_Colour);
  ASSERT_NE(colour, nullptr);
  EXPECT_NE(mdlDialog_comboBoxGetListModelP(colour->rawItemP), nullptr);
  // An item id the dialog does not have is refused with 0x8000, as is the missing list in the line
  // below.
  EXPECT_EQ(fteHooks_synchPickerByLevel(db, 39999, nullptr, 2, mdlModelRef_getActive(), &walls), 0x8000);
  EXPECT_EQ(fteHooks_synchLineStyleByLevel(nullptr, nullptr, u"Walls", mdlModelRef_getActive()), 0x8000);
}

// The level value the ByLevel row of a picker's list carries (its info fields 0 and 1), or -1
// when the row was resolved through no level.
Int64 byLevelValue(MSDialogP d, int id) {
  DialogItem* it = fteItem_find(d, id);
  ListModelP list = it ? mdlDialog_comboBoxGetListModelP(it->rawItemP) : nullptr;
  // -2 stands for a missing or empty list, which keeps it apart from -1, a row that exists but has
  // no level behind it.
  if (!list || mdlListModel_getRowCount(list) == 0) return -2;
  ListCellP cell = mdlListModel_getCellAtIndexes(list, 0, 0);
  // Field 1 tells whether field 0 holds a level's value at all. It is needed because 0 is itself a
  // valid colour or weight.
  Int64 value = 0, resolved = 0;
  mdlListCell_getInfoField(cell, 0, &value);
  mdlListCell_getInfoField(cell, 1, &resolved);
  return resolved ? value : -1;
}

TEST_F(Editor, APickerFollowsALevelThatOnlyAReferenceHolds) {
  dgnTest::ReferenceSet set = dgnTest::writeReferenceSet(dir.path());
  // The old session is dropped before the new master file is opened, so the levels found below can
  // only come from the master and its references.
  dgnHost_resetSession();
  ASSERT_EQ(mdlSystem_newDesignFile(dgnTest::wide(set.master).c_str()), 0);
  // The fixture's resource file closes before it is opened again for the new session.
  resources.reset();
  resources = std::make_unique<qvtest::DialogResources>(QV_PLUGIN_RESOURCES);
  ASSERT_TRUE(resources->ok());
  // The hooks, the settings and the edit buffer have to be published again for the new session,
  // and before the editor opens, because its items are bound to them while they are created.
  ASSERT_EQ(mainHooks_publishHooks(), 0);
  ASSERT_EQ(mainSettings_publish(), 0);
  ASSERT_EQ(fteDialog_publish(), 0);
  openEditor(kTree);
  LevelId level = 0;
  DgnModelRefP holder = nullptr;
  ASSERT_EQ(qvLevel_getIdFromNameExt(&level, u"Middle", mdlModelRef_getActive(), &holder, false, true), 0);
  // Makes sure the fixture fits the case: if the active model held "Middle" itself, the test would
  // pass without looking into a reference.
  ASSERT_NE(holder, mdlModelRef_getActive());
  UInt32 colour = 0, weight = 0;
  Int32 style = 0;
  // A level id is valid only together with its model, so the symbology is read from the holder and
  // not from the active model.
  ASSERT_EQ(mdlLevel_getSymbology(&colour, &style, &weight, nullptr, nullptr, nullptr, nullptr, holder, level), 0);
  EXPECT_EQ(ftePickers_syncByLevelName("Middle"), 0);
  EXPECT_EQ(byLevelValue(db, FTEITEM_Weight), Int64(weight));
  EXPECT_EQ(byLevelValue(db, FTEITEM_Colour), Int64(colour));
  // A ByLevel style becomes the level's style label followed by "ByLevel".
  DialogItem* styleCombo = fteItem_find(db, FTEITEM_Style);
  ASSERT_NE(styleCombo, nullptr);
  char lineStyle[68] = "ByLevel";
  ASSERT_EQ(fteHooks_synchLineStyleByLevel(styleCombo->rawItemP, lineStyle, u"Middle", holder), 0);
  char label[65] = {};
  qvLevel_getStyleByLevelName(label, u"ByLevel", u"Middle", 65, holder);
  EXPECT_STREQ(lineStyle, label);
  EXPECT_NE(std::string(label).find("ByLevel"), std::string::npos);
  // A level nobody holds leaves the ByLevel rows without a level value.
  EXPECT_EQ(ftePickers_syncByLevelName("NoSuchLevel"), 0);
  // The function still returns 0 for an unknown level, yet the weight taken from "Middle" has to
  // be gone from the row; otherwise the picker would keep showing the previous level's value.
  EXPECT_EQ(byLevelValue(db, FTEITEM_Weight), -1);
}

TEST_F(Editor, FindAndSelectAddsAndRemovesTheMatchingElements) {
  LevelId walls = 0;
  ASSERT_EQ(qvLevel_getIdFromName(&walls, u"Walls", mdlModelRef_getActive(), false, false), 0);
  LevelId other = 0;
  ASSERT_EQ(qvLevel_getIdFromName(&other, u"Other", mdlModelRef_getActive(), false, false), 0);
  dgnTest::ModelBuilder m(*mdlModelRef_getDgnModel(mdlModelRef_getActive()));
  m.OnLevel(walls).Line({0, 0, 0}, {10, 0, 0});
  m.OnLevel(walls).Line({0, 5, 0}, {10, 5, 0});
  // A third line on another level. It has to stay out of the selection, which shows that the level
  // is compared and not only the element type.
  m.OnLevel(other).Line({0, 9, 0}, {10, 9, 0});
  openEditor("Roads\n  Kerbs/\n    kerb\n  edge\n");
  for (const char* name : {"kerb", "edge"}) {
    QVLIB_SYMBOLOGYFEATURE* f = rec(name);
    f->options.featureType = FEATURE_TYPE_Linear;
    f->options.switches.levelOn = 1;
    f->options.switches.allowedElementTypes[3] = 1;  // lines
    // "kerb" looks for "Walls", which holds two lines. "edge" looks for a level without elements,
    // so selecting by it must find nothing.
    std::strcpy(f->options.symbology.levelName, std::string(name) == "kerb" ? "Walls" : "Nowhere");
  }
  select({"Kerbs"});
  RawItemHdr* list = fteDialog_getListBoxP();
  EXPECT_EQ(fte_findAndSelectByListBox(list, false, true), 0);
  // Only the group row is selected in the list. Its features are searched in its place, and "kerb"
  // contributes the two lines.
  EXPECT_EQ(mdlSelect_numSelected(), 2);  // the group's feature finds both lines on Walls
  select({"edge"});
  EXPECT_EQ(fte_findAndSelectByListBox(list, false, true), 0);
  // Still 2, because "edge" finds nothing and adding does not discard what was selected before.
  EXPECT_EQ(mdlSelect_numSelected(), 2);
  select({"Kerbs"});
  // The last argument chooses between adding and removing. With false the same two lines are found
  // again and taken out, which leaves the selection empty.
  EXPECT_EQ(fte_findAndSelectByListBox(list, false, false), 0);
  EXPECT_EQ(mdlSelect_numSelected(), 0);
  EXPECT_EQ(fte_findAndSelectOneFeature(nullptr, nullptr, mdlModelRef_getActive(), 0, true), 0x8000);
  EXPECT_EQ(fte_findAndSelectByListBox(nullptr, false, true), 0x8000);
}

}  // namespace
