// Spin boxes and the colours of items and list cells: what a user's arrows and typing do to a spin box
// bound to a variable, its range set at run time, the definition's errors, and how both show in
// the dialog's text and picture.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/dialogmgr/DialogScript.h"
#include "host/dialogmgr/DialogText.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"

namespace {

int gCount;        // an int variable, as a column count held in an int
double gColumns;   // a double variable, as a column count held in a real
std::vector<std::string> gMessages;

void hook(DialogItemMessage* m) {
  std::string s = std::to_string(m->dialogItemP->id) + ":" + std::to_string(m->messageType);
  if (m->messageType == DITEM_MESSAGE_BUTTON) s += "/" + std::to_string(m->u.button.x);
  if (m->messageType == DITEM_MESSAGE_STATECHANGED) s += m->u.stateChanged.reallyChanged ? "!" : "=";
  gMessages.push_back(s);
  m->msgUnderstood = true;
}

constexpr char kSpins[] = R"({
  "title": "Spins", "extent": [0, 0, 200, 120],
  "items": [
    {"type": "spin", "id": 1, "label": "Count:", "extent": [60, 6, 40, 12], "access": "gCount", "hook": 7,
     "minimum": 1, "maximum": 5},
    {"type": "spin", "id": 2, "label": "Columns:", "extent": [60, 22, 40, 12], "access": "gColumns", "hook": 7,
     "minimum": 0, "maximum": 1, "step": 0.25, "wrap": true},
    {"type": "lBox", "id": 3, "extent": [6, 40, 180, 60], "columns": [{"heading": "A", "width": 60}, {"width": 60}],
     "rows": [["x", "y"]]}
  ]})";

class SpinBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    dialogMgr_reset();
    gCount = 3;
    gColumns = 0.5;
    gMessages.clear();
    CExprSet* set = mdlCExpression_initializeSet(0, 0, false);
    ASSERT_EQ(0, mdlDialog_publishBasicVariable(set, CEXPR_TYPE_INT, "gCount", &gCount));
    ASSERT_EQ(0, mdlDialog_publishBasicVariable(set, CEXPR_TYPE_DOUBLE, "gColumns", &gColumns));
    DialogHookInfo hooks[] = {{7, reinterpret_cast<void*>(&hook)}};
    ASSERT_EQ(0, mdlDialog_hookPublish(1, hooks));
    Utf8CP error = nullptr;
    ASSERT_EQ(0, dialogMgr_registerDefinition(600, kSpins, &error)) << error;
    db = mdlDialog_open(nullptr, 600);
    ASSERT_NE(db, nullptr);
  }
  void TearDown() override { dialogMgr_reset(); }

  RawItemHdr* spin(int id) { return mdlDialog_itemGetByTypeAndId(db, RTYPE_SpinBox, id, 0)->rawItemP; }
  int run(const char* script) { return dialogMgr_runScript(db, script, nullptr); }
  double shown(int id) {
    ValueDescr v{};
    mdlDialog_rItemValueGet(spin(id), &v);
    return v.formatType == VALUEFORMAT_Double ? v.value.doubleValue : v.value.sLong;
  }

  MSDialogP db = nullptr;
};

// The arrows step by the increment and stop at the ends, or wrap round to the other end; each
// press is a button message with its direction and a value stored as the user changes it.
TEST_F(SpinBoxes, TheArrowsStepWithinTheRangeStopOrWrapAtTheEnds) {
  struct Case {
    const char* script;
    int count;
    double columns;
  };
  const Case cases[] = {
      {"step spin 1 up\n", 4, 0.5},
      {"step spin 1 up 9\n", 5, 0.5},    // stops at the maximum
      {"step spin 1 down 9\n", 1, 0.5},  // and at the minimum
      {"step spin 2 up\n", 3, 0.75},
      {"step spin 2 up 3\n", 3, 0.0},    // 0.75, 1, then round to the minimum
      {"step spin 2 down 3\n", 3, 1.0},  // 0.25, 0, then round to the maximum
  };
  for (Case const& c : cases) {
    gCount = 3;
    gColumns = 0.5;
    ASSERT_EQ(0, mdlDialog_itemsSynch(db));
    gMessages.clear();
    ASSERT_EQ(0, run(c.script)) << c.script;
    EXPECT_EQ(gCount, c.count) << c.script;
    EXPECT_DOUBLE_EQ(gColumns, c.columns) << c.script;
  }
  gCount = 5;
  mdlDialog_itemsSynch(db);
  gMessages.clear();
  ASSERT_EQ(0, run("step spin 1 up\n"));
  EXPECT_EQ(gMessages, (std::vector<std::string>{"1:54/1", "1:55", "1:71="})) << "at the end nothing changes";
  gMessages.clear();
  ASSERT_EQ(0, run("step spin 1 down\n"));
  EXPECT_EQ(gMessages, (std::vector<std::string>{"1:54/-1", "1:55", "1:71!"}));
}

// A typed or set number is kept within the range; text that is no number is refused and
// changes nothing.
TEST_F(SpinBoxes, TypedNumbersAreKeptWithinTheRangeAndTextIsRefused) {
  EXPECT_EQ(0, run("type spin 1 \"4\"\n"));
  EXPECT_EQ(gCount, 4);
  EXPECT_EQ(0, run("type spin 1 \"40\"\n"));
  EXPECT_EQ(gCount, 5);
  EXPECT_EQ(0, run("set spin 1 -3\n"));
  EXPECT_EQ(gCount, 1);
  EXPECT_EQ(0, run("type spin 2 \"0.3\"\n"));
  EXPECT_DOUBLE_EQ(gColumns, 0.3);
  EXPECT_NE(0, run("type spin 1 \"many\"\n"));
  EXPECT_NE(0, run("set spin 1 \"many\"\n"));
  EXPECT_EQ(gCount, 1);
  EXPECT_NE(0, run("step tBtn 1 up\n")) << "no such item";
  EXPECT_NE(0, run("step lBox 3 up\n")) << "only spin boxes step";
  for (const char* bad : {"step spin 1 sideways\n", "step spin 1 up 0\n", "step spin 1 up 10001\n", "step spin 1\n"})
    EXPECT_NE(0, run(bad)) << bad;
  EXPECT_EQ(gCount, 1) << "a step that does not read changes nothing";
}

// A range set at run time moves the shown value into it without storing it; the next change
// stores. A range that cannot be is refused and the old one kept.
TEST_F(SpinBoxes, ARangeSetAtRunTimeMovesTheShownValueOnly) {
  ASSERT_EQ(0, mdlDialog_spinBoxSetMaximum(spin(1), 2));
  EXPECT_EQ(shown(1), 2);
  EXPECT_EQ(gCount, 3) << "the variable keeps its value";
  mdlDialog_itemsSynch(db);
  EXPECT_EQ(shown(1), 2) << "synchronised: shown within the range";
  DialogSpinBoxInfo info{};
  ASSERT_EQ(0, mdlDialog_spinBoxGetInfo(spin(1), &info));
  EXPECT_EQ(info.minimum, 1);
  EXPECT_EQ(info.maximum, 2);
  EXPECT_EQ(info.step, 1);
  EXPECT_FALSE(info.wrap);
  ASSERT_EQ(0, run("step spin 1 down\n"));
  EXPECT_EQ(gCount, 1);
  ASSERT_EQ(0, mdlDialog_spinBoxSetMaximum(spin(1), -4));
  ASSERT_EQ(0, mdlDialog_spinBoxGetInfo(spin(1), &info));
  EXPECT_EQ(info.minimum, -4) << "a maximum below the minimum lowers it";
  const DialogSpinBoxInfo bad[] = {{3, 2, 1, false}, {0, 2, 0, false}, {0, 2, -1, true}};
  for (DialogSpinBoxInfo const& b : bad) EXPECT_EQ(mdlDialog_spinBoxSetInfo(spin(1), &b), DIALOGMGR_ERROR);
  ASSERT_EQ(0, mdlDialog_spinBoxGetInfo(spin(1), &info));
  EXPECT_EQ(info.maximum, -4);
  RawItemHdr* list = mdlDialog_itemGetByTypeAndId(db, RTYPE_ListBox, 3, 0)->rawItemP;
  EXPECT_EQ(mdlDialog_spinBoxSetInfo(list, &info), DIALOGMGR_ERROR);
  EXPECT_EQ(mdlDialog_spinBoxGetInfo(nullptr, &info), DIALOGMGR_ERROR);
  EXPECT_EQ(dialogMgr_spinBoxStep(list, 1), DIALOGMGR_ERROR);
}

// The dialog's text shows each spin box's value and range, an item's own colour and each cell's
// own colours.
TEST_F(SpinBoxes, TheDialogTextShowsRangesAndCellColours) {
  ListModelP model = mdlDialog_listBoxGetListModelP(mdlDialog_itemGetByTypeAndId(db, RTYPE_ListBox, 3, 0)->rawItemP);
  ListCellP a = mdlListModel_getCellAtIndexes(model, 0, 0), b = mdlListModel_getCellAtIndexes(model, 0, 1);
  ASSERT_EQ(0, mdlListCell_setBackgroundColor(a, 8));
  ASSERT_EQ(0, mdlListCell_setIcon(b, -15301, 0, nullptr));
  ASSERT_EQ(0, mdlListCell_setIconColorOverrides(b, 0x1E90FF, 0xFFFFFF));
  ASSERT_EQ(0, dialogMgr_rItemSetTextColor(spin(1), 4));
  EXPECT_EQ(dialogMgr_rItemSetTextColor(spin(1), LISTCELL_MENU_COLORS), DIALOGMGR_ERROR);
  EXPECT_EQ(dialogMgr_rItemGetTextColor(spin(1)), 4);
  EXPECT_EQ(dialogMgr_rItemGetTextColor(spin(2)), -1);
  EXPECT_EQ(dialogMgr_textOfOpenDialog(600),
            "dialog 600 \"Spins\"\n"
            "  spin 1 \"Count:\" = 3 (1 to 5) {colour 4}\n"
            "  spin 2 \"Columns:\" = 0.5 (0 to 1, step 0.25, wraps)\n"
            "  lBox 3 columns: A |  (1 row)\n"
            "      x {background 8} | y {icon -15301 #1E90FF on #FFFFFF}\n");
  // The picture draws them too (a field with arrows, the cell's background, the icon's colours).
  rt::testing::TempDir temp;
  const std::u16string png = rt::fromUtf8(temp.path() + "/spins.png");
  EXPECT_EQ(0, dialogMgr_writePng(db, png.c_str()));
}

// Cell colours are kept, copied with the row and refused out of range; the ink of a cell on its
// own background stays legible there.
TEST(ListCellColours, BackgroundsAndIconOverridesAreKeptCopiedAndLegible) {
  ListModelP model = mdlListModel_create(1);
  ListRowP row = mdlListRow_create(model);
  mdlListModel_addRow(model, row);
  ListCellP cell = mdlListRow_getCellAtIndex(row, 0);
  EXPECT_EQ(mdlListCell_getBackgroundColor(cell), LISTCELL_COLOR_Default);
  Int32 fore = 0, back = 0;
  EXPECT_FALSE(mdlListCell_getIconColorOverrides(cell, &fore, &back));
  EXPECT_EQ(fore, LISTCELL_RGB_None);
  EXPECT_EQ(mdlListCell_setBackgroundColor(cell, LISTCELL_MENU_COLORS), 32768);
  EXPECT_EQ(mdlListCell_setIconColorOverrides(cell, 0x1000000, LISTCELL_RGB_None), 32768);
  EXPECT_EQ(mdlListCell_setIconColorOverrides(nullptr, 0, 0), 32768);
  ASSERT_EQ(mdlListCell_setIconColorOverrides(cell, 0x102030, LISTCELL_RGB_None), 0);
  ASSERT_EQ(mdlListCell_setBackgroundColor(cell, 8), 0);
  ListRowP copy = mdlListRow_create(model);
  ASSERT_EQ(mdlListRow_copy(copy, row), 0);
  ListCellP copied = mdlListRow_getCellAtIndex(copy, 0);
  EXPECT_EQ(mdlListCell_getBackgroundColor(copied), 8);
  EXPECT_TRUE(mdlListCell_getIconColorOverrides(copied, &fore, &back));
  EXPECT_EQ(fore, 0x102030);
  EXPECT_EQ(back, LISTCELL_RGB_None);
  mdlListRow_destroy(copy);

  struct Case {
    int text, background;
    UInt32 ink;
  };
  const Case cases[] = {
      {LISTCELL_COLOR_Default, 8, 0xFFFFFF},   // black is not legible on blue: white is
      {LISTCELL_COLOR_Default, 11, 0x000000},  // black stays on yellow
      {11, 8, dialogMgr_menuColorRgb(11)},     // yellow stays on blue
      {11, 11, 0x000000},                      // yellow on yellow: black
      {4, LISTCELL_COLOR_Default, dialogMgr_menuColorRgb(4)},
  };
  for (Case const& c : cases) {
    mdlListCell_setTextColor(cell, c.text);
    mdlListCell_setBackgroundColor(cell, c.background);
    EXPECT_EQ(dialogMgr_listCellInk(cell, false), c.ink) << c.text << " on " << c.background;
  }
  mdlListModel_destroy(model, true);
}

// Definitions: the range members belong to spin boxes, and a range that cannot be is named.
TEST(SpinBoxDefinitions, TheRangeMembersAreCheckedAndNamed) {
  dialogMgr_reset();
  struct Case {
    const char* item;
    const char* error;
  };
  const Case cases[] = {
      {R"({"type": "dTxt", "id": 1, "maximum": 4})", "items[0].maximum: only spin boxes have a range"},
      {R"({"type": "spin", "id": 1, "minimum": 4, "maximum": 2})", "items[0].maximum: below the minimum"},
      {R"({"type": "spin", "id": 1, "step": 0})", "items[0].step: not above 0"},
      {R"({"type": "spin", "id": 1, "wrap": 1})", "items[0].wrap: expected true or false"},
      {R"({"type": "spin", "id": 1, "maximum": "4"})", "items[0].maximum: expected a number"},
      {R"({"type": "spin", "id": 1, "value": "a"})", "items[0].value: a spin box holds a number"},
  };
  for (Case const& c : cases) {
    const std::string json = std::string(R"({"title": "T", "extent": [0, 0, 100, 40], "items": [)") + c.item + "]}";
    Utf8CP error = nullptr;
    EXPECT_EQ(dialogMgr_registerDefinition(601, json.c_str(), &error), DIALOGMGR_ERROR) << c.item;
    EXPECT_NE(std::string(error ? error : "").find(c.error), std::string::npos) << error;
  }
  Utf8CP error = nullptr;
  ASSERT_EQ(dialogMgr_registerDefinition(601, R"({"title": "T", "extent": [0, 0, 100, 40], "items": [{"type": "spin", "id": 1, "minimum": 2}]})",
                                         &error),
            0)
      << error;
  MSDialogP db = mdlDialog_open(nullptr, 601);
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(dialogMgr_textOfOpenDialog(601), "dialog 601 \"T\"\n  spin 1 = 2 (2 to 100)\n")
      << "the value starts within the range";
  dialogMgr_reset();
}

}  // namespace
