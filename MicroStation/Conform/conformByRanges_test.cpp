// The pickers of the by-ranges dialog (65): built over the active model when the dialog opens and
// restricted to what the by-ranges feature allows, the scale list, and the ByLevel pickers
// rebuilt for a newly chosen level.
#include "MicroStation/Conform/conformByRanges.h"

#include <gtest/gtest.h>

#include <vector>

#include "MicroStation/Conform/conformCommandTest.h"
#include "host/listmodel/ListModel.h"

namespace {

// Reads the pickers back through the host's list models, so the tests compare the rows a user
// would see, not the settings the dialog was filled from.
class ConformByRangesPickers : public conformTest::CommandTest {
 public:
  // The display texts of a combo box's rows.
  std::vector<std::u16string> rows(MSDialogP db, int id) {
    std::vector<std::u16string> out;
    DialogItem* item = mdlDialog_itemGetByTypeAndId(db, RTYPE_ComboBox, id, 0);
    ListModelP list = item ? mdlDialog_comboBoxGetListModelP(item->rawItemP) : nullptr;
    for (int r = 0, n = mdlListModel_getRowCount(list); r < n; ++r) {
      WCharCP text = nullptr;
      mdlListCell_getDisplayText(mdlListModel_getCellAtIndexes(list, r, 0), &text);
      // A cell without text still adds an empty string, so the result keeps one entry per row and
      // a size check counts rows.
      out.push_back(text ? text : u"");
    }
    return out;
  }
};

TEST_F(ConformByRangesPickers, PickersKeepOnlyWhatTheFeatureAllows) {
  dgnTest::FileBuilder fb(u"pickers.dgn");
  fb.Level(u"Walls");
  LevelId bad = fb.Level(u"Bad");
  // In neither the feature's own level nor its allowed list; it is here to show that the level
  // picker drops it.
  fb.Level(u"Other");
  auto m = fb.Model();
  UInt32 line = m.OnLevel(bad).Line({0, 1, 0}, {1, 1, 0});
  fb.Activate();
  QVLIB_SYMBOLOGYDIALOG& o = feature()->options;
  // By-ranges needs this switch on the feature and bDraftByRanges in the configuration; with
  // either one off the feature does not count as by-ranges.
  o.switches.draftByRangesOn = 1;
  o.switches.levelRangeOn = 1;
  std::strcpy(o.levelRange, "Bad");
  o.switches.colourOn = 1;
  o.symbology.colour = 3;
  // The picker joins the feature's own value and its range: colour 3 with "5-6" gives the rows 3,
  // 5 and 6. Weight and style get no range below, so each keeps its single value.
  o.switches.colourRangeOn = 1;
  std::strcpy(o.colourRange, "5-6");
  o.symbology.weight = 2;
  std::strcpy(o.symbology.lineStyle, "0");
  gSettings.config.bDraftByRanges = 1;
  // With the Conform dialog closed, the by-ranges dialog finds its feature in the tree by this id.
  gSettings.dialog.conform.ulByRangesFeatureId = feature()->id;
  auto& ds = gSettings.tools.ToolsDrawingScale;
  ds.UseScale = 1;
  ds.ActiveScale = 100;
  ds.MultiScale = 1;
  std::strcpy(ds.MultiScales, "50, 100");
  // Must run before the dialog opens, because the active feature is refused while no element is
  // located.
  conform_start(mdlModelRef_getActive());
  ASSERT_EQ(gSettings.conform.locatedFilePos, line);

  MSDialogP db = mdlDialog_open(nullptr, BYRANGES_DialogId);
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(rows(db, BYRANGES_Level), (std::vector<std::u16string>{u"Walls", u"Bad"}))
      << "the feature's own level and its allowed list";
  EXPECT_EQ(rows(db, BYRANGES_Colour), (std::vector<std::u16string>{u"3", u"5", u"6"}));
  EXPECT_EQ(rows(db, BYRANGES_Weight), (std::vector<std::u16string>{u"2"})) << "no weight range";
  EXPECT_EQ(rows(db, BYRANGES_Style), (std::vector<std::u16string>{u"0"}));
  EXPECT_EQ(rows(db, BYRANGES_Scale), (std::vector<std::u16string>{u"50", u"100"}));
  EXPECT_DOUBLE_EQ(gSettings.dialog.conform.byRanges.dCurrentScale, 100);

  // A level chosen by its display name becomes the chosen level.
  auto& b = gSettings.dialog.conform.byRanges;
  // Stands in for a user's pick: the display name is written first, then the state change is sent
  // by hand, and the hook must carry the name over to cLevelNameA.
  std::strcpy(b.cDisplayLevelNameA, "Bad");
  DialogItemMessage msg{};
  msg.db = db;
  msg.dialogItemP = mdlDialog_itemGetByTypeAndId(db, RTYPE_ComboBox, BYRANGES_Level, 0);
  msg.messageType = DITEM_MESSAGE_STATECHANGED;
  conformByRangesHooks_comboBox(&msg);
  EXPECT_STREQ(b.cLevelNameA, "Bad");
  // Still Walls and Bad; a rebuild that skipped the filter would bring Other back as a third row.
  EXPECT_EQ(rows(db, BYRANGES_Level).size(), 2u) << "rebuilt and filtered again";
  mdlDialog_closeDialog(db);
}

TEST_F(ConformByRangesPickers, WithoutAMultiScaleListTheScaleListHoldsTheCurrentScale) {
  dgnTest::FileBuilder fb(u"onescale.dgn");
  fb.Level(u"Walls");
  LevelId bad = fb.Level(u"Bad");
  auto m = fb.Model();
  m.OnLevel(bad).Line({0, 1, 0}, {1, 1, 0});
  fb.Activate();
  feature()->options.switches.draftByRangesOn = 1;
  gSettings.config.bDraftByRanges = 1;
  gSettings.dialog.conform.ulByRangesFeatureId = feature()->id;
  auto& ds = gSettings.tools.ToolsDrawingScale;
  ds.UseScale = 1;
  ds.ActiveScale = 20;
  ds.MultiScale = 0;
  conform_start(mdlModelRef_getActive());
  MSDialogP db = mdlDialog_open(nullptr, BYRANGES_DialogId);
  ASSERT_NE(db, nullptr);
  // The current scale is a number printed with five decimals, while the entries of a multi-scale
  // list appear as typed, such as "50".
  EXPECT_EQ(rows(db, BYRANGES_Scale), (std::vector<std::u16string>{u"20.00000"}));
  mdlDialog_closeDialog(db);
}

}  // namespace
