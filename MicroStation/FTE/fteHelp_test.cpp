// Focus help: value-dependent texts follow the option at each call, the items without help get
// the "***" texts (toggles, unknown types) or nothing, spin boxes fall back to the push-button
// rows, the filter buttons write into the editor's field, the wildcard help takes the level of the
// active option page, the growing-string hints, and the table's own consistency.
#include "MicroStation/FTE/fteHelp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "MicroStation/FTE/fteDialog.h"
#include "MicroStation/FTE/fteHelpTexts.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/dialogmgr/DialogScript.h"
#include "host/system/ValueDescr.h"
#include "platform/rt_convert.h"
#include "qvString/qvStringDynamic.h"

namespace {

// The editor has only the help field, which is enough to receive help redirected from an option
// dialog.
constexpr char kEditor[] = R"({"title": "Feature Table Editor", "extent": [0, 0, 200, 120], "items": [
  {"type": "mTxt", "id": 40430, "extent": [5, 5, 190, 60]}]})";
// A cell option dialog: the help field, the cell scale X and a tab list on the tag page.
constexpr char kCellOptions[] = R"({"title": "Cell", "extent": [0, 0, 300, 200], "items": [
  {"type": "mTxt", "id": 40430, "extent": [5, 5, 190, 60]},
  {"type": "dTxt", "id": 36267, "extent": [5, 70, 60, 12]},
  {"type": "tbPL", "id": 42300, "extent": [5, 90, 290, 100], "value": 1,
   "pages": [{"id": 42500, "label": "General", "items": []}, {"id": 42597, "label": "Tags", "items": []}]}]})";
// A text option dialog: only the help field.
constexpr char kTextOptions[] = R"({"title": "Text", "extent": [0, 0, 200, 100], "items": [
  {"type": "mTxt", "id": 40430, "extent": [5, 5, 190, 60]}]})";

// Opens the editor and a cell option dialog for each test and works on the one shared edit buffer.
// Tests set an option through o(), ask for help, and compare the text of the help field.
class FocusHelp : public ::testing::Test {
 protected:
  void SetUp() override {
    dialogMgr_reset();
    dlgHost_reset();
    Utf8CP error = nullptr;
    // The numbers given here are the ones mdlDialog_open takes: 1 the editor, 2 the cell options,
    // 3 the text options. The third is opened only by the test that needs a dialog without a cell
    // scale item.
    ASSERT_EQ(dialogMgr_registerDefinition(1, kEditor, &error), 0) << error;
    ASSERT_EQ(dialogMgr_registerDefinition(2, kCellOptions, &error), 0) << error;
    ASSERT_EQ(dialogMgr_registerDefinition(3, kTextOptions, &error), 0) << error;
    editor = mdlDialog_open(nullptr, 1);
    cell = mdlDialog_open(nullptr, 2);
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(cell, nullptr);
    // The buffer outlives a single test, so it is zeroed before and after; otherwise an option set
    // in one test would change the texts of the next.
    std::memset(&o(), 0, sizeof(QVLIB_SYMBOLOGYDIALOG));
  }
  void TearDown() override {
    std::memset(&o(), 0, sizeof(QVLIB_SYMBOLOGYDIALOG));
    dialogMgr_reset();
    dlgHost_reset();
  }
  static QVLIB_SYMBOLOGYDIALOG& o() { return *fteDialog_getSymbologyDialog(); }
  static std::string field(MSDialogP db) {
    ValueDescr v{};
    mdlDialog_itemGetValue(&v, db, mdlDialog_itemIndexGet(db, RTYPE_MultilineText, FTEHELP_FieldItem, 0));
    std::string text = v.value.wideString ? rt::toUtf8(v.value.wideString) : "";
    // The string belongs to this function and is freed once its UTF-8 copy has been made.
    mdlValueDescr_freeStringValue(&v);
    return text;
  }
  std::string help(UInt32 type, int id, MSDialogP db = nullptr) {
    db = db ? db : cell;
    // A known text is put in first, so that "left as it was" can be told from "written": a result
    // of "before" means that nothing was shown.
    mdlDialog_itemSetStringValue(db, mdlDialog_itemIndexGet(db, RTYPE_MultilineText, FTEHELP_FieldItem, 0), u"before");
    EXPECT_EQ(fteOptsHook_showFocusHelp(db, type, id), 0);
    return field(db);
  }
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  static bool startsWith(std::string const& text, std::string const& start) { return text.rfind(start, 0) == 0; }

  MSDialogP editor = nullptr, cell = nullptr;
};

TEST_F(FocusHelp, ValueTextsFollowTheOptionAtEachCall) {
  struct Case {
    int id;
    std::function<void()> set;
    const char* contains;  // null: the field keeps its text
  };
  // Spacing 7 has neither a row nor an "other" row, so the field must stay. The shifted flags
  // check the bit fields: 3 << 4 is read back as 3 for item 37115, and 1 << 6 as 1 for item 37219.
  // Scale lock 9 is neither 0 nor 1 and must still give a text.
  const Case cases[] = {
      {37107, [] { o().symbology.lineSpacingType = 3; }, "At Least means"},
      {37107, [] { o().symbology.lineSpacingType = 0; }, "Exact means"},
      {37107, [] { o().symbology.lineSpacingType = 7; }, nullptr},
      {37114, [] { o().symbology.graphicCell = 0; }, "'Point Cell'"},
      {37114, [] { o().symbology.graphicCell = 4; }, "'Graphic Cell'"},
      {37115, [] { o().symbology.cellFlags = 3 << 4; }, "'Place Relative'"},
      {37219, [] { o().symbology.cellFlags = 1 << 6; }, "'Use Cell Library Tags'"},
      {37290, [] { o().symbology.cellFlags = 0x1000; }, "'Yes' means"},
      {37290, [] { o().symbology.cellFlags = 0; }, "'No' means"},
      {37289, [] { o().switches.annotationScaleLockOn = 9; }, "When it is OFF"},
  };
  for (Case const& c : cases) {
    // Values from earlier cases stay in the buffer. That does no harm, because the cases assign
    // the whole field that their own item reads.
    c.set();
    const std::string text = help(RTYPE_OptionButton, c.id);
    if (c.contains)
      EXPECT_NE(text.find(c.contains), std::string::npos) << c.id << ": " << text;
    else
      EXPECT_EQ(text, "before") << c.id;
  }
  o().symbology.hatchKind = 2;
  // The same option drives two items: kind 2 makes 36710 a row spacing, and kind 0 below makes
  // 36711 a cross-hatch distance.
  EXPECT_EQ(help(RTYPE_Text, 36710), "This text item specifies the required row spacing in master units.");
  o().symbology.hatchKind = 0;
  EXPECT_EQ(help(RTYPE_Text, 36711), "This text item specifies the required cross-hatch in master units.");
  // The proportional toggle: cell scale in a dialog with the cell scale item, text size elsewhere.
  EXPECT_TRUE(startsWith(help(RTYPE_ToggleButton, 35670), "If ON, then cell scale must be proportional"));
  // This dialog lacks item 36267, so the toggle's value is 0 and the text wording is chosen.
  MSDialogP text = mdlDialog_open(nullptr, 3);
  EXPECT_TRUE(startsWith(help(RTYPE_ToggleButton, 35670, text), "If ON, then text size must be proportional"));
}

TEST_F(FocusHelp, ItemsWithoutHelp) {
  // The number is the four characters packed with the first one highest: "tBtn" is 0x7442746E, or
  // 1950512238.
  EXPECT_EQ(help(RTYPE_ToggleButton, 35999), "*** Undocumented item 35999 of type 1950512238 (tBtn) ***");
  EXPECT_EQ(help(RTYPE_ToggleButton, 39283), "before") << "this toggle has no help";
  // A sash is not in the type map, so it gets the "Unimplemented" text whatever its id.
  EXPECT_EQ(help(RTYPE_Sash, 36000), "*** Unimplemented item 36000 of type 1935766376 (sash) ***");
  // A text item without a row stays silent, unlike the toggle above.
  EXPECT_EQ(help(RTYPE_Text, 36999), "before");
  // With a null dialog only the result can be checked.
  EXPECT_EQ(fteOptsHook_showFocusHelp(nullptr, RTYPE_ToggleButton, 35999), 0);
  // Fixed rows, from the pattern rows and from the rows of our own.
  EXPECT_EQ(help(RTYPE_ToggleButton, 35040), "If ON, then the current linear feature will match a Ellipse (type 15 element)");
  EXPECT_EQ(help(RTYPE_OptionButton, 37140), "*** Not Implemented Yet ***");
  // Both type codes map to one group, so they must find the same row.
  EXPECT_EQ(help(RTYPE_PushButtonX, 34203), help(RTYPE_PushButton, 34203)) << "both push-button types";
  EXPECT_EQ(help(FTEHELP_TYPE_IconCommandX, 39144), help(RTYPE_IconPopup, 39144)) << "all three icon types";
}

TEST_F(FocusHelp, SpinBoxesFallBackToPushButtonRows) {
  // This id has a spin box text, while the next check uses one that is expected to match the
  // push-button text.
  EXPECT_TRUE(startsWith(help(FTEHELP_TYPE_SpinBox, 38659), "This setting defines"));
  EXPECT_EQ(help(FTEHELP_TYPE_SpinBox, 34151), help(RTYPE_PushButton, 34151));
  // The same id as a toggle gets no such help: rows are keyed by group, and the fallback is for
  // spin boxes alone.
  EXPECT_EQ(help(RTYPE_ToggleButton, 38659), "*** Undocumented item 38659 of type 1950512238 (tBtn) ***");
}

TEST_F(FocusHelp, FilterButtonsWriteIntoTheEditorsField) {
  // Cleared first, so that the text found below can only come from the redirected help.
  mdlDialog_itemSetStringValue(editor, mdlDialog_itemIndexGet(editor, RTYPE_MultilineText, FTEHELP_FieldItem, 0), u"");
  // help returns the field of the cell dialog, the one it passes in by default; the editor's field
  // is read separately.
  EXPECT_EQ(help(RTYPE_PushButton, 34641), "before") << "the option dialog's field is left alone";
  EXPECT_EQ(field(editor), "This button turns all the feature type filters OFF.");
  // The result is ignored because the text is expected in the editor; 35373 lies in the toggle
  // range 35372 to 35375.
  help(RTYPE_ToggleButton, 35373);
  EXPECT_EQ(field(editor), "If ON, then features of the Text type are shown in the feature list.");
}

TEST_F(FocusHelp, WildcardHelpTakesTheLevelOfTheActivePage) {
  // Three different levels, so the number in the shown line reveals which option was read: 0 for
  // general strings, 2 for tags, 1 for ranges.
  o().stringRegex = 0;
  o().symbology.tagRegex = 2;
  o().rangeRegex = 1;
  // The tab list's value 1 selects its second page, 42597, so the level must be the tag level 2
  // and not the string level 0.
  std::string text = help(RTYPE_OptionButton, 37221);  // the tag page is active
  EXPECT_TRUE(startsWith(text, rt::toUtf8(fteHelpText::kTextWildcardIntro) + "\nWith option 2, the following"))
      << text;
  // The range wildcard does not depend on the page and takes its own level.
  text = help(RTYPE_OptionButton, 37318);
  EXPECT_TRUE(startsWith(text, rt::toUtf8(fteHelpText::kRangeWildcardIntro) + "\nWith option 1, the following"))
      << text;
  o().rangeRegex = 9;  // no hints for the level: nothing shown
  EXPECT_EQ(help(RTYPE_OptionButton, 37318), "before");
}

TEST_F(FocusHelp, HintFunctions) {
  // Action 2 has a text, so introduction, line break and text must follow each other. Action 7 has
  // none, so the reset hint must equal the introduction exactly, without a trailing break.
  o().postPlaceKind = 2;
  o().onResetKind = 7;
  std::string wait = help(RTYPE_ComboBox, 38125);
  EXPECT_TRUE(startsWith(wait, "This option defines the wait command to execute.\nThe 'Queue Next Feature to Draft'"));
  EXPECT_EQ(help(RTYPE_ComboBox, 38127), "This option defines the command to execute on reset (usually right-mouse click).");
  // Nothing to compare: the call only has to return.
  fteOptsHook_setWaitCommandComboHint(nullptr);  // nothing to append to
  struct Case {
    void (*hint)(MSDialogP, int);
    int value;
    const char* start;  // null: nothing shown
  };
  // Values with a text stand beside gaps in the tables, such as origin 3 and placement 5 for text,
  // which must leave the field alone.
  const Case cases[] = {
      {&fteOptsHook_displayTextDraftOriginModeHint, 4, "Defines the origin of the text. 'Start-point"},
      {&fteOptsHook_displayTextDraftOriginModeHint, 3, nullptr},
      {&fteOptsHook_displayTextPlaceMethodHint, 7, "Defines the placement method for text"},
      {&fteOptsHook_displayTextPlaceMethodHint, 5, nullptr},
      {&fteOptsHook_setCellDraftOriginModeHint, 3, "Defines the origin of the cell. 'Start & End-points"},
      {&fteOptsHooks_setCellPlaceMethodHint, 1, "Defines the placement mode for the cell."},
  };
  for (Case const& c : cases) {
    // Set again for each case, or a case that shows nothing would find the text of the one before.
    mdlDialog_itemSetStringValue(cell, mdlDialog_itemIndexGet(cell, RTYPE_MultilineText, FTEHELP_FieldItem, 0), u"before");
    c.hint(cell, c.value);
    if (c.start)
      EXPECT_TRUE(startsWith(field(cell), c.start)) << field(cell);
    else
      EXPECT_EQ(field(cell), "before");
  }
  // The cell chooser hint takes no value argument, so it is tested through the buffer and the
  // focus help.
  o().cellChooser = 2;
  EXPECT_NE(help(RTYPE_OptionButton, 37116).find("'Quorvex Cell Selector'"), std::string::npos);
}

// Every fixed row is a key once with a text; the value rows' items have no fixed row.
TEST(FocusHelpTable, EachKeyHasOneRow) {
  std::set<std::pair<int, int>> keys;
  for (FteHelpRow const& r : fteHelpText::kFixed) {
    // insert reports false for a key already present. fixedText stops at the first match, so the
    // text of a second row with the same key could never be shown.
    EXPECT_TRUE(keys.insert({r.group, r.id}).second) << r.group << "/" << r.id;
    EXPECT_TRUE(r.text && *r.text) << r.id;
  }
  for (FteHelpValueRow const& r : fteHelpText::kByValue)
    EXPECT_EQ(keys.count({r.group, r.id}), 0u) << r.id << " has a fixed row too";
}

}  // namespace
