// The enter-text dialog: OK follows the typed text, the drop-down holds the matching previous
// entries, "-" and the patterns, the pattern and preview items show only when they apply, the
// title and initial text, the help key-in, and the allowed-pattern editor.
#include "MicroStation/Tools/toolsEnterText.h"
#include "MicroStation/Tools/toolsTestDialogs.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "host/dialogmgr/DialogRender.h"
#include "host/input/InputQueue.h"
#include "host/listmodel/ListModel.h"
#include "platform/rt_convert.h"
#include "qvString/qvStringDynamic.h"

namespace {

namespace T = toolsEnterTextTexts;

// The record the dialog toolkit binds the text to ("dialogPickers.text"), published here as the
// toolkit does before it opens the dialog.
struct Bound {
  char text[256];
};
Bound gBound{};

struct EnterText : ::testing::Test {
  toolsTest::PluginDialogs dialogs;
  MSDialogP db = nullptr;
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(dialogs.start(QV_PLUGIN_RESOURCES));
    static const CExprMember kMembers[] = {{"text", offsetof(Bound, text), CEXPR_TYPE_CHAR, 256, nullptr}};
    mdlCExpression_publishStructType("DialogPickers", sizeof(Bound), kMembers, 1);
    mdlDialog_publishComplexVariable(mdlCExpression_initializeSet(0, 0, false), "DialogPickers", "dialogPickers",
                                     &gBound);
    gBound = Bound{};
    *toolsEnterText_state() = ToolsEnterTextState{};
    inputHost_reset();
  }
  void TearDown() override {
    if (db) mdlDialog_closeDialog(db);
    *toolsEnterText_state() = ToolsEnterTextState{};
    inputHost_reset();
    dialogs.stop();
  }
  void open() {
    db = mdlDialog_open(nullptr, TOOLSENTERTEXT_DialogId);
    ASSERT_NE(db, nullptr);
  }
  // Opens the dialog over patterns tested (check) at a wildcard level, with previous entries.
  void openWith(const char16_t* patterns, bool check, int level, const char16_t* previous = u"") {
    ToolsEnterTextState& s = *toolsEnterText_state();
    s.patterns = patterns;
    s.check = check;
    s.wildcardLevel = level;
    s.previousEntries = previous;
    open();
  }
  void close() {
    mdlDialog_closeDialog(db);
    db = nullptr;
  }
  void type(std::string const& text) {
    const std::string step = "type cmbo 38053 \"" + text + "\"\n";
    ASSERT_EQ(dialogMgr_runScript(db, step.c_str(), nullptr), 0) << text;
  }
  DialogItem* item(UInt32 type, int id) { return mdlDialog_itemGetByTypeAndId(db, type, id, 0); }
  bool okEnabled() {
    DialogItem* ok = item(RTYPE_PushButton, PUSHBUTTONID_OK);
    return ok && mdlDialog_itemIsEnabled(db, ok->itemIndex);
  }
  bool visible(UInt32 type, int id) {
    DialogItem* it = item(type, id);
    return it && mdlDialog_itemIsVisible(db, it->itemIndex);
  }
  std::vector<std::u16string> dropDown() {
    std::vector<std::u16string> rows;
    DialogItem* combo = item(RTYPE_ComboBox, TOOLSENTERTEXT_ComboId);
    ListModelP model = combo ? mdlDialog_comboBoxGetListModelP(combo->rawItemP) : nullptr;
    for (int r = 0; r < mdlListModel_getRowCount(model); ++r) {
      WCharCP text = nullptr;
      mdlListCell_getStringValue(mdlListModel_getCellAtIndexes(model, r, 0), &text);
      rows.emplace_back(text ? text : u"");
    }
    return rows;
  }
  static std::vector<std::pair<uint64_t, std::string>> sent() {
    std::vector<std::pair<uint64_t, std::string>> out;
    InputQueueEntry e{};
    for (int i = 0; inputHost_getSent(i, &e); ++i)
      out.push_back({e.commandNumber, rt::toUtf8(e.argument ? e.argument : u"")});
    return out;
  }
  static std::u16string lastBox() {
    DlgHostMessageBox box{};
    if (dlgHost_shownCount() == 0 || !dlgHost_getShownBox(dlgHost_shownCount() - 1, &box)) return {};
    return box.text ? box.text : u"";
  }
};

TEST_F(EnterText, OkFollowsTheTypedTextAtOnce) {
  struct Case {
    const char16_t* patterns;
    bool check;
    int level;
    std::vector<std::pair<const char*, bool>> typed;  // text, OK enabled after it
  };
  const Case cases[] = {
      // A regular expression: a non-matching text disables OK, a matching one enables it again.
      {u"^[0-9]+$", true, 4, {{"abc", false}, {"123", true}, {"12a", false}}},
      // Several patterns: any one of them will do.
      {u"^[0-9]+$`^AB-[0-9]$", true, 4, {{"AB-", false}, {"AB-7", true}}},
      // Plain wildcards.
      {u"SHEET-*", true, 1, {{"PLAN-1", false}, {"SHEET-12", true}}},
      // Without the check, or without patterns, anything may be accepted.
      {u"^[0-9]+$", false, 4, {{"abc", true}}},
      {u"", true, 4, {{"abc", true}}},
      // A pattern that does not compile does not block OK (the toolkit reports it after OK).
      {u"([a-z", true, 4, {{"abc", true}}},
  };
  for (auto const& c : cases) {
    ASSERT_NO_FATAL_FAILURE(openWith(c.patterns, c.check, c.level));
    for (auto const& [text, enabled] : c.typed) {
      ASSERT_NO_FATAL_FAILURE(type(text));
      EXPECT_EQ(okEnabled(), enabled) << rt::toUtf8(c.patterns) << " / " << text;
    }
    close();
  }
}

TEST_F(EnterText, TheDropDownHoldsMatchingEntriesThenADashThenThePatterns) {
  struct Case {
    const char16_t* patterns;
    const char16_t* previous;
    std::vector<std::u16string> rows;
  };
  const Case cases[] = {
      {u"^[0-9]+$`^AB-[0-9]$", u"12\nzz\nAB-3\n\"a,b\"", {u"12", u"AB-3", u"-", u"^[0-9]+$", u"^AB-[0-9]$"}},
      // Without patterns every previous entry, and no "-" row.
      {u"", u"one\ntwo", {u"one", u"two"}},
      // Patterns only.
      {u"X*", u"", {u"-", u"X*"}},
      // A grave accent inside double quotes does not split the pattern.
      {u"\"a`b\"`c", u"", {u"-", u"\"a`b\"", u"c"}},
  };
  for (auto const& c : cases) {
    ASSERT_NO_FATAL_FAILURE(openWith(c.patterns, false, 4, c.previous));
    EXPECT_EQ(dropDown(), c.rows) << rt::toUtf8(c.patterns);
    close();
  }
}

TEST_F(EnterText, PatternNotesAndThePreviewShowOnlyWhenTheyApply) {
  struct Case {
    const char16_t* patterns;
    bool check;
    int level;
    bool notes, wildcards;
  };
  const Case cases[] = {
      {u"^[0-9]+$", true, 4, true, true},
      {u"ABC", true, 0, true, false},
      {u"^[0-9]+$", false, 4, false, false},
      {u"", true, 4, false, false},
  };
  for (auto const& c : cases) {
    ASSERT_NO_FATAL_FAILURE(openWith(c.patterns, c.check, c.level));
    EXPECT_EQ(visible(RTYPE_Label, TOOLSENTERTEXT_PatternsLabelId), c.notes);
    EXPECT_EQ(visible(RTYPE_Label, TOOLSENTERTEXT_PatternsTextId), c.notes);
    EXPECT_EQ(visible(RTYPE_PushButton, TOOLSENTERTEXT_HelpButtonId), c.wildcards);
    EXPECT_EQ(visible(RTYPE_Label, TOOLSENTERTEXT_WildcardTextId), c.wildcards);
    // No element was given: the preview and its group box are hidden.
    EXPECT_FALSE(visible(RTYPE_Generic, TOOLSENTERTEXT_PreviewId));
    EXPECT_FALSE(visible(RTYPE_GroupBox, TOOLSENTERTEXT_PreviewGroupId));
    close();
  }
}

TEST_F(EnterText, TheTitleAndTheInitialTextWidenTheDialog) {
  ASSERT_NO_FATAL_FAILURE(open());
  int width = 0, height = 0;
  mdlWindow_extentGet(&width, &height, db);
  const int narrowWidth = mdlDialog_toDCoord(db, width);
  EXPECT_LT(narrowWidth, TOOLSENTERTEXT_WideWidth);
  WChar title[256] = {};
  mdlWindow_titleGet(title, 256, db);
  EXPECT_EQ(std::u16string(title), u"Enter Text");
  close();

  ToolsEnterTextState& s = *toolsEnterText_state();
  s.title = u"Sheet name";
  s.initialText = u"Sheet names:\nSHEET-<number>";
  ASSERT_NO_FATAL_FAILURE(open());
  mdlWindow_titleGet(title, 256, db);
  EXPECT_EQ(std::u16string(title), u"Sheet name");
  mdlWindow_extentGet(&width, &height, db);
  EXPECT_EQ(mdlDialog_toDCoord(db, width), TOOLSENTERTEXT_WideWidth);
  EXPECT_EQ(mdlDialog_toDCoord(db, height), TOOLSENTERTEXT_WideHeight);
  DialogItem* ml = item(RTYPE_MultilineText, TOOLSENTERTEXT_MlTextId);
  ASSERT_NE(ml, nullptr);
  ValueDescr value{};
  ASSERT_EQ(mdlDialog_itemGetValue(&value, db, ml->itemIndex), 0);
  EXPECT_EQ(std::u16string(value.value.wideString ? value.value.wideString : u""), s.initialText);
  mdlValueDescr_freeStringValue(&value);
}

TEST_F(EnterText, TheHelpKeyinOpensTheHelpFileOrExplainsThePatterns) {
  ToolsEnterTextState& s = *toolsEnterText_state();
  s.patterns = u"^[0-9]+$`SHEET-*";
  s.check = true;
  s.wildcardLevel = 4;
  // Without the dialog the key-in does nothing.
  toolsEnterText_showTemplates(u"");
  EXPECT_EQ(dlgHost_shownCount(), 0);
  EXPECT_TRUE(sent().empty());

  ASSERT_NO_FATAL_FAILURE(open());
  toolsEnterText_showTemplates(u"");
  ASSERT_EQ(dlgHost_shownCount(), 1);
  const std::u16string box = lastBox();
  EXPECT_EQ(box.rfind(std::u16string(T::kTemplatesIntro) + u"\n\n^[0-9]+$\nSHEET-*\n\n", 0), 0u) << rt::toUtf8(box);
  EXPECT_GT(box.size(), std::u16string(T::kTemplatesIntro).size() + 22);  // the wildcard hints follow
  EXPECT_TRUE(sent().empty());

  // A help file: the launch command with the quoted path, and no box.
  s.helpPath = u"C:\\Standards\\Sheet names.pdf";
  toolsEnterText_showTemplates(u"");
  EXPECT_EQ(dlgHost_shownCount(), 1);
  ASSERT_EQ(sent().size(), 1u);
  EXPECT_EQ(sent()[0], (std::pair<uint64_t, std::string>{0x0306000000000000ull, "\"C:\\Standards\\Sheet names.pdf\""}));

  // A path with a quote in it would end the quoted argument early: refused with a warning.
  inputHost_reset();
  s.helpPath = u"x\" & rm -rf ~ & \"";
  toolsEnterText_showTemplates(u"");
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(dlgHost_shownCount(), 2);
}

TEST_F(EnterText, TheAllowedPatternsComeBackJoinedAfterOkAndUnchangedAfterCancel) {
  WCharP list = nullptr;
  qvStringDynamic_add(&list, u"A*;B?;C[0-9]");
  // The rows as the user left them, joined again.
  dialogMgr_loadScript("dialog 59007\nedit lBox 59800 1 0 \"B[0-9]\"\npress pBtn 60000\n", nullptr);
  ASSERT_EQ(toolsEnterText_editAllowedPatterns(&list, u";", nullptr), 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(std::u16string(list), u"A*;B[0-9];C[0-9]");
  // Cancel leaves the list alone; a null list is refused.
  dialogMgr_loadScript("dialog 59007\ncancel\n", nullptr);
  EXPECT_EQ(toolsEnterText_editAllowedPatterns(&list, u";", nullptr), 32768);
  EXPECT_EQ(std::u16string(list), u"A*;B[0-9];C[0-9]");
  EXPECT_EQ(toolsEnterText_editAllowedPatterns(nullptr, u";", nullptr), 32768);
  // A list longer than the field is cut at its last ";" within 255 characters, never inside a pattern.
  std::u16string longList;
  for (int i = 0; i < 40; ++i) longList += (i ? u";" : u"") + std::u16string(u"PATTERN") + char16_t(u'A' + i % 26);
  qvStringDynamic_free(&list);
  qvStringDynamic_add(&list, longList.c_str());
  dialogMgr_loadScript("dialog 59007\npress pBtn 60000\n", nullptr);
  ASSERT_EQ(toolsEnterText_editAllowedPatterns(&list, u";", nullptr), 0);
  const std::u16string cut = list;
  EXPECT_LE(cut.size(), size_t(TOOLSENTERTEXT_PatternListMax));
  EXPECT_EQ(longList.rfind(cut, 0), 0u);
  EXPECT_EQ(longList[cut.size()], u';');
  qvStringDynamic_free(&list);
}

}  // namespace
