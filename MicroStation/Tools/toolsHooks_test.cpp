// The tools dialog's hook: the first size, the remembered size, the narrowest and shortest
// windows, and the sizes it leaves alone.
#include "MicroStation/Tools/toolsHooks.h"
#include "MicroStation/Tools/toolsTestDialogs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "MicroStation/Tools/toolsDisplay.h"
#include "host/dialogmgr/DialogRender.h"

namespace {

// The base of the tests that need an open dialog. A test puts the dialog it opens into db and may
// leave it open at its end, as TearDown stops the whole dialog set-up after each test.
struct ToolsDialogHook : ::testing::Test {
  toolsTest::PluginDialogs dialogs;
  MSDialogP db = nullptr;
  // A fatal failure inside start() would otherwise only leave that function; the macro ends SetUp
  // as well, and the test body is then not run.
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(dialogs.start(QV_PLUGIN_RESOURCES)); }
  void TearDown() override { dialogs.stop(); }
  // Returns a reference, so an assignment through it changes the global settings the hook works
  // with, not a copy.
  static auto& remembered() { return gSettings.tools.DraftTextSettings; }
  std::pair<int, int> window() {
    int w = 0, h = 0;
    mdlWindow_extentGet(&w, &h, db);
    return {w, h};
  }
};

// In both openings the window's extent is one pixel more each way than the remembered size: 400 x
// 70 gives 401 x 71. The second size needs no adjusting, being wider than 180 and exactly five
// rows of 14 high.
TEST_F(ToolsDialogHook, TheFirstOpeningTakesTheDefaultSizeAndLaterOnesTheRememberedOne) {
  db = mdlDialog_open(nullptr, TOOLSDIALOG_Id);
  ASSERT_NE(db, nullptr);
  const int w = mdlDialog_toPixels(db, TOOLSHOOKS_DefaultWidth), h = mdlDialog_toPixels(db, TOOLSHOOKS_DefaultHeight);
  // Opening alone stores the default size, converted from dialog units to pixels; no sizing by the
  // user is needed.
  EXPECT_EQ(remembered().LastWindowWidthInPixels, w);
  EXPECT_EQ(remembered().LastWindowHeightInPixels, h);
  EXPECT_EQ(window(), std::make_pair(w + 1, h + 1));
  mdlDialog_closeDialog(db);
  remembered().LastWindowWidthInPixels = 400;
  remembered().LastWindowHeightInPixels = 70;
  db = mdlDialog_open(nullptr, TOOLSDIALOG_Id);
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(window(), std::make_pair(401, 71));
  // The combo box is laid out for the remembered width.
  DialogItem* combo = mdlDialog_itemGetByTypeAndId(db, RTYPE_ComboBox, TOOLSDIALOG_ComboBoxId, 0);
  ASSERT_NE(combo, nullptr);
  Sextent e{};
  ASSERT_EQ(mdlDialog_itemGetExtent(&e, db, combo->itemIndex), 0);
  // The expected width starts from the remembered 400 pixels, not the window's 401, and the 42 is
  // taken off after the conversion to dialog units.
  EXPECT_EQ(e.width, mdlDialog_toDCoord(db, 400) - 42);
}

TEST_F(ToolsDialogHook, SizingKeepsTheWindowWideEnoughAndWholeRowsHigh) {
  struct Case {
    int kind, width, height;
    int windowWidth, windowHeight;       // what the window becomes
    int storedWidth, storedHeight;       // what is remembered
  };
  // Heights round down to whole rows: 100 / 14 gives 7 rows, so 98. At 42 the three rows just fit,
  // while 41 falls to 36. In the 30 x 30 and 0 x 0 cases the window does take the size, but the
  // remembered 400 x 70 stays. A window size of -1 means the window keeps its starting extent.
  const Case cases[] = {
      {0, 150, 100, 180, 100, 180, 98},  // too narrow: 180; 98 is the last whole row
      {0, 300, 42, 300, 42, 300, 42},    // exactly three rows
      {0, 300, 41, 300, 36, 300, 36},    // below three rows: the short window
      {0, 300, 20, 300, 36, 300, 36},
      {0, 30, 30, 30, 30, 400, 70},      // the host's own sizes are left alone
      {0, 0, 0, 0, 0, 400, 70},
      {RESIZE_MOVE_ONLY, 150, 100, -1, -1, 400, 70},  // a move changes nothing
  };
  db = mdlDialog_open(nullptr, TOOLSDIALOG_Id);
  ASSERT_NE(db, nullptr);
  // One dialog serves all the cases, so the remembered size and the window are put back first;
  // otherwise a case would start from the result of the one before.
  for (auto const& c : cases) {
    remembered().LastWindowWidthInPixels = 400;
    remembered().LastWindowHeightInPixels = 70;
    mdlWindow_extentSet(db, 401, 71);
    // Read after the window is reset, so that the difference counts only what the resize itself
    // redraws.
    const int redraws = dialogMgr_completeRedrawCount(db);
    ASSERT_EQ(dialogMgr_resize(db, c.kind, c.width, c.height), 0);
    EXPECT_EQ(dialogMgr_completeRedrawCount(db) - redraws, c.kind == RESIZE_MOVE_ONLY ? 0 : 1)
        << "a sizing redraws the whole window, a move nothing";
    const auto expected = c.windowWidth < 0 ? std::make_pair(401, 71) : std::make_pair(c.windowWidth, c.windowHeight);
    EXPECT_EQ(window(), expected) << c.width << "x" << c.height;
    EXPECT_EQ(remembered().LastWindowWidthInPixels, c.storedWidth) << c.width << "x" << c.height;
    EXPECT_EQ(remembered().LastWindowHeightInPixels, c.storedHeight) << c.width << "x" << c.height;
  }
}

}  // namespace

namespace {

// Six units a character, then the bounds: 80 characters make 480, cut to 300 or 450 by mode; 10
// make 60, raised to 150; 30 and 60 make 180 and 360, which stand as they are. The function needs
// no dialog, hence no fixture.
TEST(ToolsTextMode, TheWidthFollowsTheTextWithinTheModesBounds) {
  struct Case {
    int mode;
    size_t length;
    int width, height;
  } const cases[] = {
      {0, 80, 300, 30}, {0, 10, 150, 30}, {0, 30, 180, 30},
      {1, 80, 450, 84}, {1, 10, 150, 84}, {1, 60, 360, 84},
  };
  for (Case const& c : cases) {
    int width = 0, height = 0;
    toolsHooks_textModeSize(c.mode, c.length, &width, &height);
    EXPECT_EQ(width, c.width) << c.mode << " " << c.length;
    EXPECT_EQ(height, c.height) << c.mode << " " << c.length;
  }
}

// Calls the hook directly with a hand-made state-change message. The text-entry mode has to be set
// before each call, as it decides both the size and which way the text goes.
TEST_F(ToolsDialogHook, AChangeOfTheTextModeSizesTheDialogAndCarriesTheText) {
  db = mdlDialog_open(nullptr, TOOLSDIALOG_Id);
  ASSERT_NE(db, nullptr);
  DialogItem* mode = mdlDialog_itemGetByTypeAndId(db, RTYPE_GroupBox, TOOLSDIALOG_GroupBoxId, 0);
  ASSERT_NE(mode, nullptr);
  std::snprintf(remembered().String1, sizeof remembered().String1, "%s", std::string(80, 'x').c_str());
  DialogItemMessage changed{};
  changed.db = db;
  changed.dialogItemP = mode;
  changed.itemIndex = mode->itemIndex;
  changed.messageType = DITEM_MESSAGE_STATECHANGED;
  *toolsDialog_textEntryMode() = 0;
  toolsHooks_toolsTextMode(&changed);
  EXPECT_EQ(window(), std::make_pair(mdlDialog_toPixels(db, 300), mdlDialog_toPixels(db, 30)));
  EXPECT_STREQ(gSettings.dialog.chooseText.cTextA, remembered().String1) << "single line: String1 is the text";

  // String1 still holds the 80 characters, and its length sets the width in this mode too: hence
  // 450 below, where the nine characters of this text would give only the minimum of 150.
  std::snprintf(gSettings.dialog.chooseText.cTextA, sizeof gSettings.dialog.chooseText.cTextA, "two\nlines");
  *toolsDialog_textEntryMode() = 1;
  toolsHooks_toolsTextMode(&changed);
  EXPECT_EQ(window(), std::make_pair(mdlDialog_toPixels(db, 450), mdlDialog_toPixels(db, 84)));
  DialogItem* text = mdlDialog_itemGetByTypeAndId(db, RTYPE_MultilineText, TOOLSDIALOG_MultilineTextId, 0);
  ASSERT_NE(text, nullptr);
  ValueDescr shown{};
  ASSERT_EQ(mdlDialog_itemGetValue(&shown, db, text->itemIndex), 0);
  // A null string is read as empty, because a u16string must not be built from a null pointer. The
  // copy is compared before the value's own string is freed.
  EXPECT_EQ(std::u16string(shown.value.wideString ? shown.value.wideString : u""), u"two\nlines");
  mdlValueDescr_freeStringValue(&shown);
  *toolsDialog_textEntryMode() = 0;
}

}  // namespace

namespace {

// A tester dialog of the items the hook serves: the pattern, the text, the level, the test button
// and the hints.
constexpr char kTester[] = R"({"title": "Tester", "extent": [0, 0, 300, 200], "items": [
  {"type": "mTxt", "id": 40421, "extent": [6, 6, 200, 24]},
  {"type": "mTxt", "id": 40422, "extent": [6, 34, 200, 24]},
  {"type": "oBtn", "id": 37277, "label": "Level:", "extent": [6, 64, 120, 12], "hook": 41201,
   "access": "gSettings.tools.Regex.WildcardMode", "options": ["0", "1", "2", "3", "4", "5"]},
  {"type": "pBtn", "id": 34173, "label": "Test", "extent": [140, 64, 50, 14], "hook": 41201},
  {"type": "mTxt", "id": 40423, "extent": [6, 84, 280, 100]}]})";

// Pattern and text stay the same throughout and only the level changes, so each difference in
// result or hints comes from the level. The level is set before the dialog opens, so the button
// starts at 3 and the later step to 4 is a real change.
TEST_F(ToolsDialogHook, TheRegexTesterRunsTheTestAndShowsTheLevelsHints) {
  ASSERT_EQ(dialogMgr_registerDefinition(59021, kTester, nullptr), 0);
  auto& regex = gSettings.tools.Regex;
  regex.WildcardMode = 3;
  db = mdlDialog_open(nullptr, 59021);
  ASSERT_NE(db, nullptr);
  auto run = [&](const char* steps) {
    Utf8CP error = nullptr;
    EXPECT_EQ(dialogMgr_runScript(db, steps, &error), 0) << (error ? error : "");
  };
  // Copies the text out before freeing the value. A missing item or a failed read gives an empty
  // string, which the check for non-empty hints then reports.
  auto hints = [&] {
    DialogItem* item = mdlDialog_itemGetByTypeAndId(db, RTYPE_MultilineText, 40423, 0);
    ValueDescr value{};
    if (!item || mdlDialog_itemGetValue(&value, db, item->itemIndex) != 0) return std::u16string();
    std::u16string out = value.value.wideString ? value.value.wideString : u"";
    mdlValueDescr_freeStringValue(&value);
    return out;
  };
  run("type mTxt 40421 \"^a.c$\"\ntype mTxt 40422 \"abc\"\npress pBtn 34173\n");
  EXPECT_STREQ(regex.Result, "Fail") << "a wildcard pattern at level 3";
  run("set oBtn 37277 4\n");
  EXPECT_EQ(regex.WildcardMode, 4);
  EXPECT_STREQ(regex.Result, "") << "a new level clears the result";
  const std::u16string regexHints = hints();
  EXPECT_FALSE(regexHints.empty());
  // Changing the level only cleared the result, so the test has to be pressed again. At level 4
  // the pattern is a regular expression: ^ and $ anchor it and the dot matches the b of "abc".
  run("press pBtn 34173\n");
  EXPECT_STREQ(regex.Result, "Pass");
  run("set oBtn 37277 0\n");
  EXPECT_NE(hints(), regexHints) << "each level its own hints";
}

}  // namespace
