// The by-ranges dialog 101: drafting a by-ranges feature opens it beside the drafting menu and a
// plain one closes it; the items shown and enabled follow the feature's type and switches, the
// sizes come in at the display scale, and the dialog takes its size by type.
#include "MicroStation/Draft/draftByRanges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Draft/draft.h"
#include "MicroStation/Draft/draftDialogTest.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/tree/featureTestTree.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dimstyle/DimensionStyle.h"
#include "qvDim/qvDim.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/input/InputQueue.h"
#include "host/listmodel/ListModel.h"
#include "host/params/ActiveParams.h"
#include "host/textstyle/TextStyle.h"
#include "host/testing/DgnFixture.h"
#include "qvDialog/qvDialogTestResources.h"

namespace {

// Gives each test a fresh design file, a tree of three features and the by-ranges switch turned
// on. A test sets a feature's type and switches through its options, calls draft() to run the real
// drafting path, then reads the dialog's items and the shared record in
// gSettings.dialog.draft.byRanges. That record and the settings are global, so what one draft
// leaves there is still present at the next.
struct ByRangesDialog : draftTest::DialogTest {
  void SetUp() override {
    DialogTest::SetUp();
    dgnTest::FileBuilder fb(u"ranges.dgn");
    fb.Activate();
    use("T\n  Label\n  Door\n  Plain\n");
    gSettings.config.bDraftByRanges = 1;
  }
  // The dialog is closed first, while the base fixture's state still stands, and the host session
  // is reset last.
  void TearDown() override {
    draftByRangesHooks_close();
    DialogTest::TearDown();
    dgnHost_resetSession();
  }
  // Drafts the feature and returns the by-ranges dialog, or null when none is open afterwards, so
  // a test can use the result as a plain yes or no.
  MSDialogP draft(QVLIB_SYMBOLOGYFEATURE* f) {
    // The active id has to name this feature before the call, because the size checks and the
    // key-in senders look the feature up by it.
    gSettings.dialog.draft.iActiveFeatureID = f->id;
    draft_callByFeature(nullptr, tree, f, u"", u"place line", f->id);
    return mdlDialog_find(DRAFTBYRANGES_DIALOG_ID, nullptr);
  }
  // An item the dialog does not have counts as not visible, so an expectation of false holds for a
  // missing item as well as for a hidden one.
  bool visible(MSDialogP d, UInt32 type, int id) {
    DialogItem* it = mdlDialog_itemGetByTypeAndId(d, type, id, 0);
    return it && dialogMgr_rItemIsVisible(it->rawItemP);
  }
  bool enabled(MSDialogP d, UInt32 type, int id) {
    DialogItem* it = mdlDialog_itemGetByTypeAndId(d, type, id, 0);
    return it && dialogMgr_rItemIsEnabled(it->rawItemP);
  }
  // An item shown or not and, when shown, enabled or not.
  struct Item {
    UInt32 type;
    int id;
    // The value of on is ignored when shown is false.
    bool shown, on;
  };
  // Compares each listed item with the dialog and prints the item's id on a mismatch. Items left
  // out of the list are not checked.
  void expectItems(MSDialogP d, std::initializer_list<Item> items) {
    for (Item const& i : items) {
      EXPECT_EQ(visible(d, i.type, i.id), i.shown) << i.id;
      if (i.shown) {
        EXPECT_EQ(enabled(d, i.type, i.id), i.on) << i.id;
      }
    }
  }
};

TEST_F(ByRangesDialog, DraftingAByRangesFeatureOpensItAndAPlainOneClosesIt) {
  QVLIB_SYMBOLOGYFEATURE* label = byName("Label");
  label->options.featureType = FEATURE_TYPE_Text;
  label->options.switches.draftByRangesOn = 1;
  EXPECT_TRUE(draft(label));
  // The dialog from the line before is still open here, so a null result shows that drafting the
  // plain feature closed it.
  EXPECT_FALSE(draft(byName("Plain")));
  // Switched off by the configuration, it does not open.
  gSettings.config.bDraftByRanges = 0;
  // Nothing is open at this point, so null means that the dialog was not opened, although the
  // feature still has its own switch on.
  EXPECT_FALSE(draft(label));
}

TEST_F(ByRangesDialog, ItemsFollowTheFeaturesTypeAndSwitches) {
  QVLIB_SYMBOLOGYFEATURE* label = byName("Label");
  QVLIB_SYMBOLOGYDIALOG& t = label->options;
  t.featureType = FEATURE_TYPE_Text;
  t.switches.draftByRangesOn = 1;
  // Only the level and the text height are switched on. Colour, text style and font stay off,
  // which is why their pickers are expected shown but disabled.
  t.switches.levelOn = 1;
  t.switches.textHeightOn = 1;
  t.switches.textHeightRangeOn = 1;
  std::strcpy(t.textHeightRange, "2-4");
  // The height is in master units and lies inside the range 2-4. The record is expected to hold it
  // in units of resolution.
  t.symbology.textHeight = 2.5;
  QVLIB_SYMBOLOGYFEATURE* door = byName("Door");
  QVLIB_SYMBOLOGYDIALOG& c = door->options;
  c.featureType = FEATURE_TYPE_Cell;
  c.switches.draftByRangesOn = 1;
  c.switches.scaleXOn = c.switches.scaleXRangeOn = 1;
  std::strcpy(c.scaleXRange, "1-2");
  // This mode also picks the lower dialog for cells, 156 instead of 204.
  c.symbology.cellDraftScaleMode = 1;   // never at the drawing scale
  c.symbology.scale = {1.5, 1, 1};

  MSDialogP d = draft(label);
  ASSERT_TRUE(d);
  expectItems(d, {
      {RTYPE_ComboBox, 38101, true, true},     // level set
      {RTYPE_ComboBox, 38103, true, false},    // colour not set
      {RTYPE_ComboBox, 38107, false, false},   // dimension style: dimensions and notes only
      {RTYPE_ComboBox, 38108, true, false},    // text style shown for texts
      {RTYPE_ComboBox, 38109, true, false},    // font shown for texts
      {RTYPE_Text, 36612, true, true},         // height: has a range
      {RTYPE_Text, 36613, true, false},        // width: none
      {RTYPE_Text, 36615, true, false},        // height hint (read only)
      {RTYPE_Text, 36614, false, false},
      {RTYPE_Text, 36616, false, false},       // cell scales: cells only
  });
  // Bound by reference, so the same name reads the text values now and the cell values after the
  // second draft.
  auto const& r = gSettings.dialog.draft.byRanges;
  const double perMaster = mdlModelRef_getUorPerMaster(mdlModelRef_getActive());
  // With 1000 units to the master unit, 2.5 would be expected as 2500. A count of zero or less is
  // taken as 1.
  EXPECT_DOUBLE_EQ(r.dTextHeight, 2.5 * (perMaster > 0 ? perMaster : 1.0));
  // A hint is the range in parentheses, or an empty string without a range, so the first character
  // tells whether one was written.
  EXPECT_EQ(r.cTextHeightHintA[0], '(');
  int w = 0, h = 0;
  mdlWindow_extentGet(&w, &h, d);
  // The size table is in dialog units, so the expected 240 is converted to pixels before it is
  // compared with the window.
  EXPECT_EQ(h, mdlDialog_toPixels(d, 240));

  d = draft(door);
  ASSERT_TRUE(d);
  // The text fields must now be hidden: the second draft has to rearrange the items for a cell and
  // leave nothing from the text feature.
  expectItems(d, {
      {RTYPE_Text, 36612, false, false},
      {RTYPE_Text, 36616, true, true},       // x scale: has a range
      {RTYPE_Text, 36617, true, false},
      {RTYPE_Text, 36620, true, false},      // x hint: the x scale option is on
      {RTYPE_Text, 36621, false, false},
      {RTYPE_ToggleButton, 35591, false, false},   // never at the drawing scale: no actual size
      {RTYPE_ComboBox, 38110, false, false},       // ... and no scale list
  });
  EXPECT_DOUBLE_EQ(r.cellScalePtS.x, 1.5);
  EXPECT_EQ(gSettings.dialog.draft.chooseCell.iApplyDrawingScale, 0);
  mdlWindow_extentGet(&w, &h, d);
  EXPECT_EQ(h, mdlDialog_toPixels(d, 156));
}

// The pickers come from the editor's lists, kept to what the feature allows; choosing a level
// makes it active and rebuilds the pickers that follow it.
struct ByRangesPickers : ByRangesDialog {
  // The ids the builder gives the levels, for comparing with an active level, which is read back
  // as a number.
  LevelId edge = 0, kerb = 0, wall = 0;
  // Calls the base DialogTest::SetUp and not that of ByRangesDialog, so only this file, with its
  // three levels, is built. The teardown is inherited unchanged.
  void SetUp() override {
    DialogTest::SetUp();
    dgnTest::FileBuilder fb(u"pickers.dgn");
    edge = fb.Level(u"Road-Edge");
    kerb = fb.Level(u"Kerb");
    wall = fb.Level(u"Wall");
    fb.Activate();
    use("T\n  Label\n");
    gSettings.config.bDraftByRanges = 1;
  }
  // The key-ins sent since the input queue was reset.
  static std::vector<std::u16string> sentKeyins() {
    // Reads the sent entries from index 0 until the host has no more, keeping their order. Entries
    // without key-in text are skipped, so the result can be shorter than the queue.
    std::vector<std::u16string> sent;
    InputQueueEntry e{};
    for (int i = 0; inputHost_getSent(i, &e); ++i)
      if (e.keyin) sent.push_back(e.keyin);
    return sent;
  }
  // Returns the display text of column 0 for each row. A cell without text gives an empty string,
  // so the size of the result still equals the row count.
  std::vector<std::u16string> rows(MSDialogP d, int id) {
    std::vector<std::u16string> out;
    DialogItem* it = mdlDialog_itemGetByTypeAndId(d, RTYPE_ComboBox, id, 0);
    ListModelP list = it ? mdlDialog_comboBoxGetListModelP(it->rawItemP) : nullptr;
    for (int r = 0; r < mdlListModel_getRowCount(list); ++r) {
      WCharCP text = nullptr;
      mdlListCell_getDisplayText(mdlListModel_getCellAtIndexes(list, r, 0), &text);
      out.push_back(text ? text : u"");
    }
    return out;
  }
};

TEST_F(ByRangesPickers, PickersKeepWhatTheFeatureAllowsAndALevelChosenBecomesActive) {
  QVLIB_SYMBOLOGYFEATURE* label = byName("Label");
  QVLIB_SYMBOLOGYDIALOG& t = label->options;
  t.featureType = FEATURE_TYPE_Text;
  t.switches.draftByRangesOn = t.switches.levelOn = t.switches.colourOn = 1;
  // The feature's own level and the range name different levels, so the picker must join the two:
  // Road-Edge from the symbology and Kerb from the range.
  std::strcpy(t.symbology.levelName, "Road-Edge");
  std::strcpy(t.levelRange, "Kerb");
  t.symbology.colour = 2;
  std::strcpy(t.colourRange, "5-6");
  MSDialogP d = draft(label);
  ASSERT_TRUE(d);
  std::vector<std::u16string> levels = rows(d, 38101);
  // Sorted so that the comparison does not depend on the order in which the list gives the levels.
  std::sort(levels.begin(), levels.end());
  EXPECT_EQ(levels, (std::vector<std::u16string>{u"Kerb", u"Road-Edge"})) << "Wall is neither the feature's nor allowed";
  EXPECT_EQ(rows(d, 38103).size(), 3u) << "colour 2 and the allowed 5 and 6";
  EXPECT_FALSE(rows(d, 38110).empty()) << "the scale list";

  // Kerb chosen: the active level.
  auto& r = gSettings.dialog.draft.byRanges;
  // A user's choice is imitated in three steps: write the field behind the item, synchronise the
  // item from that field, then set its state so that the item's hook runs. Without the
  // synchronising step the item would still hold the old value.
  std::strcpy(r.cDisplayLevelNameA, "Kerb");
  DialogItem* level = mdlDialog_itemGetByTypeAndId(d, RTYPE_ComboBox, 38101, 0);
  ASSERT_TRUE(level);
  ASSERT_EQ(mdlDialog_itemSynch(d, level->itemIndex), 0);
  ASSERT_EQ(mdlDialog_itemSetState(nullptr, d, level->itemIndex), 0);
  // The picker's field holds the displayed name, and the hook is expected to carry the choice over
  // to the separate level name.
  EXPECT_STREQ(r.cLevelNameA, "Kerb");
  UInt32 active = 0;
  ActiveParams::GetValue(active, ACTIVEPARAM_LEVEL);
  EXPECT_EQ(active, UInt32(kerb));
  // The two rows are again Kerb and Road-Edge. A rebuild without the filter would bring Wall back
  // and give more.
  EXPECT_EQ(rows(d, 38101).size(), 2u) << "rebuilt and filtered again";
  // A colour chosen becomes active.
  r.iColour = 5;
  DialogItem* colour = mdlDialog_itemGetByTypeAndId(d, RTYPE_ComboBox, 38103, 0);
  ASSERT_TRUE(colour);
  ASSERT_EQ(mdlDialog_itemSynch(d, colour->itemIndex), 0);
  ASSERT_EQ(mdlDialog_itemSetState(nullptr, d, colour->itemIndex), 0);
  ActiveParams::GetValue(active, ACTIVEPARAM_COLOR);
  EXPECT_EQ(active, 5u);
}

// Dimensions take the chosen level, colour, weight and line style into the active dimension
// style too; notes take the level there; texts and notes get the colour through the text colour
// key-in.
TEST_F(ByRangesPickers, DimensionsAndNotesTakeTheChosenSymbologyIntoTheDimensionStyle) {
  struct Case {
    int type;
    bool dimLevel;      // the chosen level goes to the dimension style
    bool dimSymbology;  // colour, weight and line style go to the dimension style
    bool textColour;    // the colour goes to the text colour key-in
  } const cases[] = {
      {FEATURE_TYPE_Dimension, true, true, false},
      {FEATURE_TYPE_Note, true, false, true},
      {FEATURE_TYPE_Text, false, false, true},
  };
  QVLIB_SYMBOLOGYFEATURE* label = byName("Label");
  QVLIB_SYMBOLOGYDIALOG& t = label->options;
  DimensionStyle plan(u"Plan");
  ASSERT_NE(plan.AddToFile(mdlModelRef_getDgnFile(mdlModelRef_getActive())), 0u);
  // The style is fetched from the file again, so the active one is the stored style and not the
  // local object.
  DimensionStyle::SetActive(*DimensionStyle::GetByName(u"Plan", DIMSTYLE_SEARCH_File));
  for (Case const& c : cases) {
    SCOPED_TRACE(c.type);
    // The same feature serves all three cases, so its type, switches and ranges are written again
    // on each pass.
    t.featureType = c.type;
    t.switches.draftByRangesOn = t.switches.levelOn = t.switches.colourOn = 1;
    t.switches.weightOn = t.switches.styleOn = 1;
    std::strcpy(t.symbology.levelName, "Road-Edge");
    std::strcpy(t.levelRange, "Kerb");
    std::strcpy(t.colourRange, "5");
    std::strcpy(t.weightRange, "3");
    std::strcpy(t.styleRange, "2");
    // The starting values differ from what is chosen below (Wall against Kerb, 1 against 5, 3 and
    // 2), so a value that was not carried over can be told from one that was.
    qvDim_setActiveDimLevel(UInt32(wall), true);
    qvDim_setActiveDimColour(1, true);
    qvDim_setActiveDimWeight(1, true);
    qvDim_setActiveDimLineStyle(1, true);
    MSDialogP d = draft(label);
    ASSERT_TRUE(d);
    // Reset after the draft, so that key-ins sent while drafting are not counted among those of
    // the choices.
    inputHost_reset();
    // A failed ASSERT inside this lambda leaves only the lambda; the test itself goes on to the
    // next choice.
    auto setState = [&](int id) {
      DialogItem* it = mdlDialog_itemGetByTypeAndId(d, RTYPE_ComboBox, id, 0);
      ASSERT_TRUE(it) << id;
      ASSERT_EQ(mdlDialog_itemSynch(d, it->itemIndex), 0);
      ASSERT_EQ(mdlDialog_itemSetState(nullptr, d, it->itemIndex), 0);
    };
    auto& r = gSettings.dialog.draft.byRanges;
    std::strcpy(r.cDisplayLevelNameA, "Kerb");
    setState(38101);
    r.iColour = 5;
    setState(38103);
    r.iWeight = 3;
    setState(38105);
    // The line style is chosen by text even when it is a number: "2" is expected back from the
    // dimension style as 2.
    std::strcpy(r.cLineStyleNameA, "2");
    setState(38104);
    UInt32 level = 0, colour = 0, weight = 0;
    Int32 style = 0;
    qvDim_getActiveDimLevel(&level);
    qvDim_getActiveDimColour(&colour);
    qvDim_getActiveDimWeight(&weight);
    qvDim_getActiveDimLineStyle(&style);
    // For a note this expects Kerb with colour, weight and style still at 1; for a text, Wall and
    // 1 throughout.
    EXPECT_EQ(level, UInt32(c.dimLevel ? kerb : wall));
    EXPECT_EQ(colour, c.dimSymbology ? 5u : 1u);
    EXPECT_EQ(weight, c.dimSymbology ? 3u : 1u);
    EXPECT_EQ(style, c.dimSymbology ? 2 : 1);
    // Only commands with this one number are collected, so other commands sent by the four choices
    // do not disturb the comparison. A text or note must give exactly one "5", a dimension none.
    std::vector<std::u16string> textColours;
    InputQueueEntry e{};
    for (int i = 0; inputHost_getSent(i, &e); ++i)
      if (e.kind == INPUTQ_KIND_Command && e.commandNumber == 0x0701000000000000ull) textColours.push_back(e.argument);
    EXPECT_EQ(textColours, c.textColour ? std::vector<std::u16string>{u"5"} : std::vector<std::u16string>{});
    // Closed on each pass, so the next type starts with a newly opened dialog.
    draftByRangesHooks_close();
  }
}

TEST_F(ByRangesPickers, ShowingTheActualSizeScalesTheSizesAndHintsAndChosenStylesAndFontsBecomeActive) {
  QVLIB_SYMBOLOGYFEATURE* label = byName("Label");
  QVLIB_SYMBOLOGYDIALOG& t = label->options;
  t.featureType = FEATURE_TYPE_Text;
  t.switches.draftByRangesOn = t.switches.styleOn = 1;
  t.switches.textHeightOn = t.switches.textHeightRangeOn = 1;
  std::strcpy(t.textHeightRange, "2-4");
  t.symbology.textHeight = 3;
  MSDialogP d = draft(label);
  ASSERT_TRUE(d);
  auto& r = gSettings.dialog.draft.byRanges;
  // Takes the item type as well, because this test drives a toggle button besides the combo boxes.
  auto setState = [&](UInt32 type, int id) {
    DialogItem* it = mdlDialog_itemGetByTypeAndId(d, type, id, 0);
    ASSERT_TRUE(it) << id;
    ASSERT_EQ(mdlDialog_itemSynch(d, it->itemIndex), 0);
    ASSERT_EQ(mdlDialog_itemSetState(nullptr, d, it->itemIndex), 0);
  };
  // The height as first shown serves as the base, so the checks need no units of resolution.
  const double height = r.dTextHeight;
  // The scale takes effect on the shown height only together with the toggle: 3 master units are
  // shown as 6 while it is on and as 3 again once it is off.
  r.dCurrentScale = 2;
  r.iShowActualSize = 1;
  setState(RTYPE_ToggleButton, 35591);
  EXPECT_DOUBLE_EQ(r.dTextHeight, 2 * height);
  // Copied into a string, because the next toggle writes the new hint into the same buffer.
  const std::string atTwo = r.cTextHeightHintA;
  r.iShowActualSize = 0;
  setState(RTYPE_ToggleButton, 35591);
  EXPECT_DOUBLE_EQ(r.dTextHeight, height);
  EXPECT_NE(std::string(r.cTextHeightHintA), atTwo) << "the hint back at scale 1";

  struct Case {
    const char* chosen;
    Int32 number;          // the active style number after the choice
    const char16_t* name;  // the active style name after the choice
  } const cases[] = {{"3", 3, u""}, {"Fence-Line", 3, u"Fence-Line"}, {"ByLevel", 3, u"Fence-Line"}};
  // The name is cleared first, so the empty name expected after "3" does not depend on an earlier
  // setting.
  ActiveParams::SetValue(u"", ACTIVEPARAM_LINESTYLENAME);
  for (Case const& c : cases) {
    std::strcpy(r.cLineStyleNameA, c.chosen);
    setState(RTYPE_ComboBox, 38104);
    // Starts at -1, a value no case expects, so a read that fills in nothing shows up as a
    // failure.
    Int32 number = -1;
    ActiveParams::GetValue(number, ACTIVEPARAM_LINESTYLE);
    EXPECT_EQ(number, c.number) << c.chosen;
    WString name;
    ActiveParams::GetValue(name, ACTIVEPARAM_LINESTYLENAME);
    EXPECT_EQ(std::u16string(name.c_str()), c.name) << c.chosen;
  }
  // A dimension style chosen becomes the active one; an unknown name leaves it.
  DimensionStyle plan(u"Plan");
  ASSERT_NE(plan.AddToFile(mdlModelRef_getDgnFile(mdlModelRef_getActive())), 0u);
  // The unknown name comes second, when Plan is already active, so the check shows that the style
  // is kept and not cleared.
  for (auto [chosen, active] : {std::pair{"Plan", u"Plan"}, std::pair{"No Such Style", u"Plan"}}) {
    std::strcpy(r.cDimStyleNameA, chosen);
    setState(RTYPE_ComboBox, 38107);
    DimensionStylePtr now = DimensionStyle::GetActive();
    ASSERT_TRUE(now) << chosen;
    EXPECT_EQ(std::u16string(now->GetName()), active) << chosen;
  }
  // A font chosen becomes active; one the design file does not know leaves the active font.
  for (auto [chosen, active] : {std::pair{"5", 5u}, std::pair{"No Such Font", 5u}}) {
    std::strcpy(r.cTextFontNameA, chosen);
    setState(RTYPE_ComboBox, 38109);
    UInt32 font = 0;
    ActiveParams::GetValue(font, ACTIVEPARAM_FONT);
    EXPECT_EQ(font, active) << chosen;
  }
}

TEST_F(ByRangesPickers, AChosenDrawingScaleMovesTheShownSizesAndSendsThemAtTheDrawingScale) {
  QVLIB_SYMBOLOGYFEATURE* label = byName("Label");
  QVLIB_SYMBOLOGYDIALOG& t = label->options;
  t.featureType = FEATURE_TYPE_Text;
  t.switches.draftByRangesOn = 1;
  t.switches.textHeightOn = t.switches.textWidthOn = 1;
  t.symbology.textHeight = 3;
  t.symbology.textWidth = 2;
  auto& r = gSettings.dialog.draft.byRanges;
  // Set before drafting, so the sizes first come in at scale 1 whatever an earlier test left in
  // the record.
  r.iShowActualSize = 0;
  MSDialogP d = draft(label);
  ASSERT_TRUE(d);
  const double perMaster = mdlModelRef_getUorPerMaster(mdlModelRef_getActive());
  const double uors = perMaster > 0 ? perMaster : 1.0;
  // Puts the scale and the toggle into the record, picks the scale in the list and returns only
  // the key-ins which that choice sent.
  auto choose = [&](double scale, int actualSize) {
    r.dCurrentScale = scale;
    r.iShowActualSize = actualSize;
    inputHost_reset();
    DialogItem* it = mdlDialog_itemGetByTypeAndId(d, RTYPE_ComboBox, 38110, 0);
    // This lambda returns a value, and ASSERT_TRUE works only where nothing is returned, hence the
    // expectation followed by an early return.
    EXPECT_TRUE(it);
    if (!it) return std::vector<std::u16string>{};
    mdlDialog_itemSynch(d, it->itemIndex);
    mdlDialog_itemSetState(nullptr, d, it->itemIndex);
    return sentKeyins();
  };
  struct Case {
    double scale;
    int actualSize;
    double shownHeight;                  // master units, in the record
    // The order counts as well: the width is sent before the height.
    std::vector<std::u16string> sent;    // the sizes at the drawing scale (1 here)
  } const cases[] = {
      {4, 1, 12, {u"tw=8.000000", u"th=12.000000"}},  // shown at size: four times, sent as shown
      {2, 0, 3, {u"tw=4.000000", u"th=6.000000"}},    // shown at 1 again, sent at the chosen scale
  };
  // With height 3 and width 2, scale 4 at actual size shows 12 and sends 12 and 8. Scale 2 without
  // it must bring the shown height back from 12 to 3, yet sends 6 and 4.
  for (Case const& c : cases) {
    EXPECT_EQ(choose(c.scale, c.actualSize), c.sent) << c.scale;
    EXPECT_DOUBLE_EQ(r.dTextHeight / uors, c.shownHeight) << c.scale;
  }
}

TEST_F(ByRangesPickers, AChosenTextStyleBecomesActiveAndTheScriptAfterItsLineRunsWithTheSizesAgain) {
  const double perMaster = mdlModelRef_getUorPerMaster(mdlModelRef_getActive());
  const double uors = perMaster > 0 ? perMaster : 1.0;
  TextStyleProps props;
  // The style stores its sizes in units of resolution, while the feature's 3 and 2 below are in
  // master units, so both describe the same text.
  props.height = 3 * uors;
  props.width = 2 * uors;
  ASSERT_NE(DgnTextStyle(u"Notes", props).AddToFile(mdlModelRef_getDgnFile(mdlModelRef_getActive())), 0u);
  QVLIB_SYMBOLOGYFEATURE* label = byName("Label");
  QVLIB_SYMBOLOGYDIALOG& t = label->options;
  t.featureType = FEATURE_TYPE_Text;
  t.switches.draftByRangesOn = t.switches.textStyleOn = 1;
  t.switches.textHeightOn = t.switches.textWidthOn = 1;
  t.symbology.textHeight = 3;
  t.symbology.textWidth = 2;
  // The script's first line activates the style and the second stands for the rest. Only the
  // second is expected among the key-ins when the style is chosen.
  std::strcpy(t.keyinScript, "textstyle active Notes;\nactive weight 2");
  auto& r = gSettings.dialog.draft.byRanges;
  r.iShowActualSize = 0;
  MSDialogP d = draft(label);
  ASSERT_TRUE(d);
  DialogItem* style = mdlDialog_itemGetByTypeAndId(d, RTYPE_ComboBox, 38108, 0);
  ASSERT_TRUE(style);
  // Makes the same choice with a given command type, so the idle and the busy case differ in
  // nothing else.
  auto choose = [&](int commandType) {
    gSettings.dialog.draft.iActiveCmdType = commandType;
    // Cleared on each call; otherwise Notes from the first call would hide whether the second one
    // activated anything.
    ActiveParams::SetValue(u"", ACTIVEPARAM_TEXTSTYLENAME);
    std::strcpy(r.cTextStyleNameA, "Notes");
    inputHost_reset();
    mdlDialog_itemSynch(d, style->itemIndex);
    mdlDialog_itemSetState(nullptr, d, style->itemIndex);
    return sentKeyins();
  };
  // Here the rest of the script comes first and the sizes follow, height before width, so the
  // sizes have the last word over anything the script sets.
  EXPECT_EQ(choose(0), (std::vector<std::u16string>{u"active weight 2", u"th=3.000000", u"tw=2.000000"}));
  WString active;
  ActiveParams::GetValue(active, ACTIVEPARAM_TEXTSTYLENAME);
  EXPECT_EQ(std::u16string(active.c_str()), u"Notes");
  EXPECT_EQ(DgnTextStyle::GetActiveOverrides(), 0u) << "activated with an empty override mask";
  // While a drafting command runs the choice waits.
  EXPECT_TRUE(choose(1).empty());
  ActiveParams::GetValue(active, ACTIVEPARAM_TEXTSTYLENAME);
  EXPECT_EQ(std::u16string(active.c_str()), u"");
  // The settings are global, so the busy state is taken back before the test ends.
  gSettings.dialog.draft.iActiveCmdType = 0;
}

}  // namespace
