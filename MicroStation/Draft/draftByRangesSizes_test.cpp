// Drafting by scale ranges, the size side: hints at a scale, the drawing-scale list with its
// active row, the dialog size by feature type, and typed text sizes accepted or refused with
// their messages and reset values.
#include "MicroStation/Draft/draftByRangesSizes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Draft/draftTexts.h"
#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/tree/featureTestTree.h"
#include "host/input/InputQueue.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialog/MessageBox.h"
#include "host/testing/DgnFixture.h"
#include "qvString/qvStringAsList.h"

// Checks the size functions mostly by direct calls on a symbology record, and in the last test
// through the dialog's item hook, where the key-ins are read back from the host's input queue. The
// fixture gives each test default settings, an active model and a text feature with a fixed height
// of 2.5 and no ranges; a test then switches on what it needs. The functions also read and write
// the global settings, so these are prepared before each test and cleaned up after it.
extern "C" void draftByRangesHooks_general(DialogItemMessage* m);

namespace {

struct ByRangesSizes : ::testing::Test {
  QVLIB_SYMBOLOGYDIALOG f{};
  void SetUp() override {
    mainSettings_setTableDefaults(&gSettings);
    dgnTest::FileBuilder fb(u"ranges.dgn");
    fb.Model();
    fb.Activate();
    // Zeroed, every switch is off and every range text is empty, so the height set below is the
    // only size the feature asks for.
    std::memset(&f, 0, sizeof f);
    f.featureType = FEATURE_TYPE_Text;
    f.switches.textHeightOn = 1;
    f.symbology.textHeight = 2.5;
    // Both start off; the typed-size test turns them on to get the message line that names the
    // allowed scales.
    gSettings.tools.ToolsDrawingScale.UseScale = 0;
    gSettings.tools.ToolsDrawingScale.MultiScale = 0;
  }
  void TearDown() override {
    // The settings are global and outlive the fixture, so the heap texts they hold are released
    // here and not left to the next test.
    mainSettings_freeHeapTexts(&gSettings);
    dgnHost_resetSession();
  }
};

TEST_F(ByRangesSizes, HintsShowTheRangesAtTheScaleAndEmptyWithoutOne) {
  f.switches.textHeightRangeOn = 1;
  std::strcpy(f.textHeightRange, "2-4");
  f.switches.scaleYRangeOn = 1;
  std::strcpy(f.scaleYRange, "1-1.5, 3");
  auto& r = gSettings.dialog.draft.byRanges;
  // Planted so that the empty check below proves the hint was cleared, not merely empty from the
  // start.
  std::strcpy(r.cTextWidthHintA, "(stale)");
  draftByRanges_updateHintsByScale(&f, 2.0);
  char expected[64] = "2-4";
  // The expectation comes from the shared list helper, so the test does not fix the number format.
  // The comparison with "2-4" further down guards against a helper that changes nothing, which
  // would let an unscaled hint pass.
  qvStringAsList_fixedScaleDoubleRangeA(expected, sizeof expected, 2.0, false);
  EXPECT_EQ(std::string(r.cTextHeightHintA), "(" + std::string(expected) + ")");
  EXPECT_NE(std::string(expected), "2-4");
  EXPECT_EQ(r.cCellScaleYHintA[0], '(');
  EXPECT_STREQ(r.cTextWidthHintA, "");
  EXPECT_STREQ(r.cCellScaleXHintA, "");
}

TEST_F(ByRangesSizes, TheScaleListMarksTheActiveScale) {
  ListModelP model = mdlListModel_create(1);
  ASSERT_EQ(draftByRanges_fillScaleList(model, "100, 200", 200.0), 2);
  // Captures model by reference: after the variable is given the second list, the same lambda
  // reads that one.
  auto text = [&](int row) {
    WCharCP t = nullptr;
    mdlListCell_getStringValue(mdlListModel_getCellAtIndexes(model, row, 0), &t);
    // A cell without a text reads as empty, because a string must not be built from a null
    // pointer.
    return std::u16string(t ? t : u"");
  };
  EXPECT_EQ(text(0), u"100.00000");
  EXPECT_EQ(text(1), u"200.00000 (Active)");
  mdlListModel_destroy(model, true);
  model = mdlListModel_create(1);
  // Without a multi-scale list the effective scale is the only row, and it matches itself, so it
  // carries the active mark.
  ASSERT_EQ(draftByRanges_fillScaleList(model, nullptr, 50.0), 1);
  EXPECT_EQ(text(0), u"50.00000 (Active)");
  mdlListModel_destroy(model, true);
}

// The multi-scale text's numbers become rows at the place asked for, in the column asked for;
// the first text that is no number ends them.
TEST_F(ByRangesSizes, MultiScaleTextsAreInsertedAsRows) {
  ListModelP model = mdlListModel_create(2);
  auto column = [&](int c) {
    std::vector<std::u16string> out;
    for (int r = 0; r < mdlListModel_getRowCount(model); ++r) {
      WCharCP t = nullptr;
      mdlListCell_getStringValue(mdlListModel_getCellAtIndexes(model, r, c), &t);
      out.push_back(t ? t : u"");
    }
    return out;
  };
  // A comma without a blank separates as well: "20,300" gives two rows. Row -1 appends to the
  // empty list.
  EXPECT_EQ(draftByRanges_insertMultiscaleStringToListModel(model, u"1.5, 20,300", -1, 1), 3);
  // Inserted at row 1, 10 lands between 1.5 and 20. The x ends the reading, so 40 is not inserted
  // and the count is 1.
  EXPECT_EQ(draftByRanges_insertMultiscaleStringToListModel(model, u" 10, x, 40", 1, 1), 1);
  EXPECT_EQ(column(1), (std::vector<std::u16string>{u"1.50000", u"10.00000", u"20.00000", u"300.00000"}));
  EXPECT_EQ(draftByRanges_insertMultiscaleStringToListModel(model, u"", -1, 1), 0);
  EXPECT_EQ(draftByRanges_insertMultiscaleStringToListModel(nullptr, u"1", -1, 0), 0);
  EXPECT_EQ(draftByRanges_insertMultiscaleStringToListModel(model, nullptr, -1, 0), 0);
  mdlListModel_destroy(model, true);
}

TEST_F(ByRangesSizes, TheDialogIsSizedByFeatureType) {
  struct Case {
    int type, cellMode, width, height;
  } cases[] = {{FEATURE_TYPE_Text, 0, 240, 240}, {FEATURE_TYPE_Dimension, 0, 240, 240}, {FEATURE_TYPE_Note, 0, 240, 240},
               {FEATURE_TYPE_Cell, 1, 240, 156}, {FEATURE_TYPE_Cell, 2, 240, 204}, {FEATURE_TYPE_Linear, 0, 222, 90}};
  // The cell mode is set for each case but changes the result only for cells, where mode 1 gives
  // the lower dialog.
  for (Case const& c : cases) {
    f.featureType = c.type;
    f.symbology.cellDraftScaleMode = c.cellMode;
    int w = 0, h = 0;
    draftByRanges_dialogSize(&f, &w, &h);
    EXPECT_EQ(w, c.width) << c.type;
    EXPECT_EQ(h, c.height) << c.type;
  }
}

TEST_F(ByRangesSizes, TypedTextSizesAreAcceptedOrRefusedWithTheirMessage) {
  std::u16string message;
  int box = 0;
  double send = 0;
  // The feature's own size passes.
  EXPECT_TRUE(draftByRanges_checkTextSize(&f, true, 2.5, 1.0, 1.0, &message, &box, &send));
  EXPECT_DOUBLE_EQ(send, 2.5);
  EXPECT_TRUE(message.empty());
  // No range: the fixed-size message, reset to the feature's size at the reset scale.
  EXPECT_FALSE(draftByRanges_checkTextSize(&f, true, 3.0, 1.0, 2.0, &message, &box, &send));
  EXPECT_EQ(box, DIALOGID_MsgBoxLarge);
  // Compared at scale 1, 3.0 misses the required 2.5. The value to put back is taken at the reset
  // scale instead: 2.5 x 2 = 5.
  EXPECT_DOUBLE_EQ(send, 5.0);
  // Searching backwards from position 0 can match only at the start, so this is a starts-with
  // check.
  EXPECT_EQ(message.rfind(u"The entered text height '", 0), 0u) << std::string(message.begin(), message.end());
  EXPECT_NE(message.find(u"' does not match the required height of '"), std::u16string::npos);
  EXPECT_EQ(message.back(), u'.');
  // A range: the members one a line after "or".
  f.switches.textHeightRangeOn = 1;
  std::strcpy(f.textHeightRange, "1-2, 4-5");
  // With a range on, the range decides and not the fixed height: 4.5 lies in 4-5 though the
  // feature's height is 2.5. The 3.0 tried next falls in the gap between 2 and 4.
  EXPECT_TRUE(draftByRanges_checkTextSize(&f, true, 4.5, 1.0, 1.0, &message, &box, &send));
  EXPECT_FALSE(draftByRanges_checkTextSize(&f, true, 3.0, 1.0, 1.0, &message, &box, &send));
  EXPECT_EQ(box, DIALOGID_MsgBox);
  EXPECT_EQ(message.rfind(u"The text height '", 0), 0u);
  EXPECT_NE(message.find(u"' is not within the allowed range of:\n "), std::u16string::npos);
  EXPECT_NE(message.find(u" or\n "), std::u16string::npos);
  // The range's own comma must be gone, replaced by the "or" line break. This has to be checked
  // before the scales are turned on, as their list keeps its commas.
  EXPECT_EQ(message.find(u", "), std::u16string::npos);
  // A multi-scale drawing names its scales.
  gSettings.tools.ToolsDrawingScale.UseScale = 1;
  gSettings.tools.ToolsDrawingScale.MultiScale = 1;
  std::strcpy(gSettings.tools.ToolsDrawingScale.MultiScales, "100, 200");
  EXPECT_FALSE(draftByRanges_checkTextSize(&f, true, 3.0, 1.0, 1.0, &message, &box, &send));
  EXPECT_NE(message.find(u"\nat allowed scales of: 100, 200"), std::u16string::npos);
  // A feature that sets no width takes any width.
  EXPECT_TRUE(draftByRanges_checkTextSize(&f, false, 99.0, 1.0, 1.0, &message, &box, &send));
}

TEST_F(ByRangesSizes, ATypedHeightIsSentAndTheLockSendsBothSizesAlike) {
  QVLIB_SYMBOLOGYFEATURE* tree = featureTest::build("T\n  Label:3\n");
  // The hook is given only the id of the active feature, so the tree holding that feature must be
  // in place before a size is typed.
  featureModel_getSettings()->loadedTree = tree;
  QVLIB_SYMBOLOGYFEATURE* label = tree->firstChild;
  label->options.switches.textHeightOn = 1;
  label->options.symbology.textHeight = 2.5;
  gSettings.dialog.draft.iActiveFeatureID = label->id;
  auto& r = gSettings.dialog.draft.byRanges;
  r.dCurrentScale = 1.0;
  r.iShowActualSize = 0;
  // The record holds text sizes in units of resolution while the key-ins carry master units, so
  // typed values are multiplied by this factor.
  const double perMaster = mdlModelRef_getUorPerMaster(mdlModelRef_getActive());
  DialogItem height{0, RTYPE_Text, 36612, nullptr};
  auto typed = [&](double masterValue) {
    r.dTextHeight = masterValue * perMaster;
    DialogItemMessage m{};
    m.dialogItemP = &height;
    m.messageType = DITEM_MESSAGE_STATECHANGED;
    m.u.stateChanged.reallyChanged = true;
    // Both hosts are emptied before each call, so the key-ins returned, and box 0 read after the
    // refusal, belong to the latest typed value alone.
    inputHost_reset();
    dlgHost_reset();
    draftByRangesHooks_general(&m);
    std::vector<std::u16string> sent;
    InputQueueEntry e{};
    // Ends at the first index with no entry; entries that are not key-ins are passed over.
    for (int i = 0; inputHost_getSent(i, &e); ++i)
      if (e.keyin) sent.push_back(e.keyin);
    return sent;
  };
  EXPECT_EQ(typed(2.5), std::vector<std::u16string>{u"th=2.500000"});
  r.iScaleLock = 1;
  // One key-in for both, which the drafting engine sends sentence by sentence.
  EXPECT_EQ(typed(2.5), (std::vector<std::u16string>{u"tw=2.500000", u"th=2.500000"}));
  EXPECT_DOUBLE_EQ(r.dTextWidth, r.dTextHeight);
  // Refused: the message, and the feature's size is put back and sent.
  r.iScaleLock = 0;
  EXPECT_EQ(typed(4.0), std::vector<std::u16string>{u"th=2.500000"});
  DlgHostMessageBox b{};
  ASSERT_TRUE(dlgHost_getShownBox(0, &b));
  EXPECT_EQ(std::u16string(b.text), u"The entered text height '4.0' does not match the required height of '2.5'.");
  EXPECT_DOUBLE_EQ(r.dTextHeight, 2.5 * perMaster);
  // Detached before the tree is destroyed, so the feature settings do not keep a pointer to freed
  // features.
  featureModel_getSettings()->loadedTree = nullptr;
  featureTable_destroyList(&tree);
}

}  // namespace
