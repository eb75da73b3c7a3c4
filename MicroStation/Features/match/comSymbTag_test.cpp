// Tag values and item types of an element against a feature's requirements; the pair-list,
// definition-string and operator formats.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "MicroStation/Features/match/comSymbTag.h"
#include "host/listmodel/ListModel.h"
#include "qvString/qvStringDynamic.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// Narrows 16-bit text one unit at a time, which is exact for ASCII only. Null gives "", so a
// mismatch list that was never allocated compares equal to an empty expected text.
std::string ascii(const char16_t* text) {
  std::string out;
  for (; text && *text; ++text) out.push_back(char(*text));
  return out;
}

// Copies into a fixed-size field: snprintf cuts the text to size - 1 characters and still
// terminates it. The text goes through "%s", so a percent sign in it stays literal.
void put(char* field, size_t size, const char* text) { std::snprintf(field, size, "%s", text); }

// An element with three tags of set S: Num (integer 15, shown), Name ("Main St", hidden) and
// Len (real 2.5, shown).
QVLIB_ELEMENTSYMBOLOGY taggedElement(const char* num = "15") {
  // Value-initialised, so the fields not set below are zero and their texts empty.
  QVLIB_ELEMENTSYMBOLOGY e{};
  put(e.tagSetNames, sizeof e.tagSetNames, "S");
  // The pairs run parallel to the rows of tagValues: pair n is described by row n, so both texts
  // must change together. The fourth pair, S.Code, holds a`b, quoted in its row so that the inner
  // backtick does not end the field.
  put(e.tagNames, sizeof e.tagNames, "S,Num,S,Name,S,Len,S,Code");
  std::string values = std::string("1`") + num + "`1;0`Main St`0;2`2.50000`1;0`\"a`b\"`1";
  put(e.tagValues, sizeof e.tagValues, values.c_str());
  return e;
}

// An in-memory definitions provider, so that the tests decide which sets exist, which tags they
// hold and in what order. The tag order matters because rows are assigned by running position over
// it.
class Sets : public comSymbTag::TagSetDefinitions {
 public:
  std::map<std::string, std::vector<comSymbTag::TagDefinition>> sets;
  // Replaces *tags with a copy of the set's definitions. For an unknown set it returns false and
  // leaves *tags untouched.
  bool get(std::string const& name, std::vector<comSymbTag::TagDefinition>* tags) const override {
    auto it = sets.find(name);
    if (it == sets.end()) return false;
    *tags = it->second;
    return true;
  }
};

// One requirement per table row, with the score it adds to a zeroed record. A tag failing one of
// its three checks (type, value, display) is expected at 66, two thirds of 100 cut to a whole
// number, and an absent tag at 0. The last row has two tags, S.Len at 100 and S.Num at 66, and
// expects their mean, 83. In that row 2.5 has to equal the element's 2.50000 as a number, while 15
// fails the open range 20-.
TEST(TagValues, EachRequirementAgainstTheElement) {
  struct Row {
    const char* what;
    const char* pairs;
    const char* values;
    const char* element;  // the element's Num value
    bool ok;
    const char* text;
    QVLIB_MATCHSCORE delta;
  } rows[] = {
      {"integer in 10-20", "S,Num", "1`10-20`1;", "15", true, "", {1, 0, 100}},
      {"integer 25 outside 10-20", "S,Num", "1`10-20`1;", "25", false, "Tag value (S.Num)", {0, 1, 66}},
      {"display 2 accepts a hidden tag", "S,Name", "0`Main*`2;", "15", true, "", {1, 0, 100}},
      {"display required", "S,Name", "0`Main*`1;", "15", false, "Tag display (S.Name : On)", {0, 1, 66}},
      {"type differs", "S,Num", "2``1;", "15", false, "Tag type (S.Num : Real)", {0, 1, 66}},
      {"tag the element lacks", "S,Width", "0`x`1;", "15", false, "Tag value missing (S.Width)", {0, 1, 0}},
      {"real in a range", "S,Len", "2`2-3`1;", "15", true, "", {1, 0, 100}},
      {"real outside", "S,Len", "2`3-4`1;", "15", false, "Tag value (S.Len)", {0, 1, 66}},
      {"quoted value with a backtick", "S,Code", "0`\"a`b\"`1;", "15", true, "", {1, 0, 100}},
      {"second pair, rows in pair order", "S,Len,S,Num", "2`2.5`2;1`20-`2;", "15", false, "Tag value (S.Num)",
       {0, 1, 83}},
  };
  // The provider can stay empty: with the required-tag switch on, the explicit pair lists name the
  // tags by themselves.
  Sets none;
  for (auto const& row : rows) {
    auto element = taggedElement(row.element);
    comSymbTag::TagRequirements feature{"S", row.pairs, row.values, true, 3};
    QVLIB_MATCHSCORE score{};
    // Starts null because the test call allocates the text. It has to be released on each pass,
    // and rows that match expect it to read as empty.
    WChar* list = nullptr;
    EXPECT_EQ(comSymbTag::matchTagValues(feature, element, &list, &score, false, none), row.ok) << row.what;
    EXPECT_EQ(ascii(list), row.text) << row.what;
    EXPECT_EQ(score.matchWeight, row.delta.matchWeight) << row.what;
    EXPECT_EQ(score.mismatchWeight, row.delta.mismatchWeight) << row.what;
    EXPECT_EQ(score.scoreSum, row.delta.scoreSum) << row.what;
    qvStringDynamic_free(&list);
  }
}

// S.Num is required as Real, value 1, hidden, while the element has Integer, 15, shown, so all
// three checks fail. The first call must stop at the type check, giving kind 0 and one tag
// processed; the second call must go on through both tags.
TEST(TagValues, StopAtFirstReportsTheFailingTag) {
  auto element = taggedElement();
  comSymbTag::TagRequirements feature{"S", "S,Num,S,Name", "2`1`0;0`X`1;", true, 3};
  // The -1 start values are none of the expected results, so an output that was not written shows
  // up.
  int index = -1, kind = -1, processed = -1;
  // The buffer sizes are those the exported function expects for set, tag and value; smaller ones
  // could be overrun.
  char set[32] = {}, tag[32] = {}, value[512] = {};
  WChar* list = nullptr;
  EXPECT_FALSE(comSymbMatch_tagValuesExt(&feature, &element, &list, nullptr, true, nullptr, &index, &kind, &processed,
                                         set, tag, value, nullptr));
  EXPECT_EQ(ascii(list), "Tag type (S.Num : Real)");
  EXPECT_EQ(index, 0);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(processed, 1);
  EXPECT_STREQ(set, "S");
  EXPECT_STREQ(tag, "Num");
  EXPECT_STREQ(value, "15");
  // The list is released between the calls because the text expected from the second call holds
  // that call's failures only.
  qvStringDynamic_free(&list);

  // Without stopping, the failures come tag by tag in the order type, value, display: three for
  // S.Num, then two for S.Name, whose Character type agrees but whose value is not X and which is
  // hidden. The set, tag and value buffers may be null.
  EXPECT_FALSE(comSymbMatch_tagValuesExt(&feature, &element, &list, nullptr, false, nullptr, &index, &kind, &processed,
                                         nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(processed, 2);
  EXPECT_EQ(ascii(list),
            "Tag type (S.Num : Real), Tag value (S.Num), Tag display (S.Num : Off), Tag value (S.Name), "
            "Tag display (S.Name : On)");
  qvStringDynamic_free(&list);
  EXPECT_FALSE(comSymbMatch_tagValuesExt(nullptr, &element, nullptr, nullptr, false, nullptr, nullptr, nullptr,
                                         nullptr, nullptr, nullptr, nullptr, nullptr));
}

// The options form reads the requirements from the feature's options block.
TEST(TagValues, TheOptionsFormReadsTheFeaturesRequirements) {
  // The same element and requirements as in the previous test, now read from the options block, so
  // the same first failure is expected.
  auto element = taggedElement();
  auto options = std::make_unique<QVLIB_SYMBOLOGYDIALOG>();
  std::strcpy(options->symbology.tagSetNames, "S");
  std::strcpy(options->symbology.tagNames, "S,Num,S,Name");
  std::strcpy(options->symbology.tagValues, "2`1`0;0`X`1;");
  // The required-tag switch. It has to be on for the pair list in tagNames to be used instead of
  // the definitions of the listed sets.
  options->switches.tagsOn = 1;
  options->symbology.tagRegex = 3;
  int index = -1, kind = -1, processed = -1;
  char set[32] = {}, tag[32] = {}, value[512] = {};
  WChar* list = nullptr;
  EXPECT_FALSE(comSymbMatch_tagValues(options.get(), &element, &list, nullptr, true, nullptr, &index, &kind,
                                      &processed, set, tag, value, nullptr));
  EXPECT_EQ(ascii(list), "Tag type (S.Num : Real)");
  EXPECT_EQ(index, 0);
  EXPECT_STREQ(tag, "Num");
  qvStringDynamic_free(&list);
  EXPECT_FALSE(comSymbMatch_tagValues(nullptr, &element, nullptr, nullptr, false, nullptr, nullptr, nullptr, nullptr,
                                      nullptr, nullptr, nullptr, nullptr));
}

// Covers tags taken from set definitions instead of a pair list: the running position of a tag
// over the sets, then the tests with "<ALL>", with "<NONE>" and with the switch off.
TEST(TagValues, AllTagsOfTheListedSets) {
  Sets defs;
  defs.sets["A"] = {{"a1", 0, ""}, {"a2", 1, ""}};
  defs.sets["B"] = {{"b1", 1, ""}};
  // Positions run on across sets: a1 is 0, a2 is 1, and b1 of the next set is 2.
  EXPECT_EQ(comSymbTag::findTagIndex("B", "b1", "<ALL>", "A,B", defs), 2);
  // X is unknown to the provider and takes up no positions, so a2 stays at 1. For this lookup
  // "<NONE>" goes through the set list just as "<ALL>" does.
  EXPECT_EQ(comSymbTag::findTagIndex("A", "a2", "<NONE>", "X,A,B", defs), 1) << "a set that cannot be had is passed over";
  EXPECT_EQ(comSymbTag::findTagIndex("B", "zz", "<ALL>", "A,B", defs), -1);

  QVLIB_ELEMENTSYMBOLOGY element{};
  put(element.tagSetNames, sizeof element.tagSetNames, "A");
  put(element.tagNames, sizeof element.tagNames, "A,a1,A,a2");
  put(element.tagValues, sizeof element.tagValues, "0`left`1;1`7`1");
  // Every tag of A in definition order, each taking the next row.
  comSymbTag::TagRequirements all{"A", "<ALL>", "0`l*`1;1`5-9`1;", true, 3};
  int processed = 0;
  QVLIB_MATCHSCORE score{};
  EXPECT_TRUE(comSymbTag::matchTagValues(all, element, nullptr, &score, false, defs, {nullptr, nullptr, &processed}));
  EXPECT_EQ(processed, 2);
  EXPECT_EQ(score.scoreSum, 100);
  // Neither row fits the element (zz against left, 1 against 7), so a true result shows that
  // "<NONE>" tests no tag values.
  comSymbTag::TagRequirements noneRequired{"A", "<NONE>", "0`zz`1;1`1`1;", true, 3};
  EXPECT_TRUE(comSymbTag::matchTagValues(noneRequired, element, nullptr, nullptr, false, defs));
  // Without the required-tag switch, a pair list is not used: the sets' definitions are.
  comSymbTag::TagRequirements switchOff{"A", "A,a2", "0`l*`1;1`8`1;", false, 3};
  WChar* list = nullptr;
  EXPECT_FALSE(comSymbTag::matchTagValues(switchOff, element, &list, nullptr, false, defs));
  EXPECT_EQ(ascii(list), "Tag value (A.a2)");
  qvStringDynamic_free(&list);
}

// The pair index counts pairs, not members: in S,A,S,B the pair (S, B) is at 1. A quoted member
// may contain the comma, and the comparison is case-sensitive.
TEST(TagLists, PairLookup) {
  struct Row {
    const char* set;
    const char* tag;
    const char* pairs;
    int expected;
  } rows[] = {
      {"S", "B", "S,A,S,B", 1},
      {"S", "A", "S,A,S,B", 0},
      {"S", "S", "S,A,S", -1},  // the odd last member is ignored
      {"X,Y", "T", "\"X,Y\",T", 0},
      {"s", "a", "S,A", -1},
      {"S", "A", nullptr, -1},
  };
  for (auto const& row : rows) EXPECT_EQ(tagValue_findInList(row.set, row.tag, row.pairs), row.expected) << row.pairs;
  // With a pair list given, the index comes from that list, so no model is needed to look up
  // definitions.
  EXPECT_EQ(tagValue_findTagIndex("S", "B", "S,A,S,B", "S", nullptr), 1);
}

// Both directions of the count text. The "<=2" and ">=0" rows would expose a parser that accepts
// the one-character operator first, and a bare number such as "7" reads as "=" (2).
TEST(TagLists, OperatorTexts) {
  struct Row {
    const char* text8;
    int op;
    double number;
  } rows[] = {{"<=2", 1, 2}, {"=5", 2, 5}, {">10", 4, 10}, {"<3", 0, 3}, {">=0", 3, 0}, {"7", 2, 7}};
  for (auto const& row : rows) {
    // Widens the 8-bit table text unit by unit, which is enough because it is ASCII.
    std::u16string text(row.text8, row.text8 + std::strlen(row.text8));
    // Reset for each row, so a result left over from the previous row cannot pass.
    int op = -1;
    double number = -1;
    tagValue_parseOperatorValue(&op, &number, text.c_str());
    EXPECT_EQ(op, row.op) << row.text8;
    EXPECT_EQ(number, row.number) << row.text8;
  }
  WChar buffer[64] = u"keep";
  tagValue_formatOperatorValue(buffer, 3, 4.0);
  EXPECT_EQ(ascii(buffer), ">=4");
  EXPECT_NE(tagValue_getOperatorText(buffer, 5), 0);
  EXPECT_EQ(ascii(buffer), ">=4") << "an unknown operator leaves the buffer";
  // 9 lies outside the operators 0 to 4, so the check after the failed parse proves that op was
  // not written.
  int op = 9;
  EXPECT_NE(tagValue_getOperatorFromText(&op, u"=<"), 0);
  EXPECT_EQ(op, 9);
  EXPECT_EQ(tagValue_getOperatorFromText(&op, u">"), 0);
  EXPECT_EQ(op, 4);
}

// Builds the definition text from a model filled by hand and parses it back. The cells hold
// display names, which must turn into codes: Real to 2, Integer to 1, Don't Check to 2 and On to
// 1.
TEST(TagLists, DefinitionStringFromAListModel) {
  ListModelP model = mdlListModel_create(5);
  // Fills the cells from column 0 on in the order given, so the list must follow the model's
  // layout: set, tag, type name, value, display.
  auto addRow = [&](std::initializer_list<const char16_t*> cells) {
    ListRowP row = mdlListRow_create(model);
    int column = 0;
    for (auto text : cells) mdlListCell_setStringValue(mdlListRow_getCellAtIndex(row, column++), text, false);
    mdlListModel_addRow(model, row);
  };
  // The backtick in the value forces quoting; without the quotes it would split the row into four
  // fields.
  addRow({u"S", u"Code", u"Real", u"a`b", u"Don't Check"});
  // An empty value still keeps its place between two backticks, giving 1``1; so that the display
  // remains the third field.
  addRow({u"S", u"Num", u"Integer", u"", u"On"});
  WChar* definition = nullptr;
  ASSERT_EQ(tagValue_buildDefinitionString(model, &definition), 0);
  EXPECT_EQ(ascii(definition), "2`\"a`b\"`2;1``1;");
  auto rows = comSymbTag::parseRows(ascii(definition).c_str());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].value, "a`b") << "the quoted value reads back whole";
  EXPECT_EQ(rows[1].display, "1");
  qvStringDynamic_free(&definition);
  EXPECT_NE(tagValue_buildDefinitionString(nullptr, &definition), 0);
  mdlListModel_destroy(model, true);
  // A model without rows is an error and not an empty definition.
  ListModelP empty = mdlListModel_create(5);
  EXPECT_NE(tagValue_buildDefinitionString(empty, &definition), 0);
  mdlListModel_destroy(empty, true);
}

// The tag list model filled from a feature's lists, checked against a second definition.
class TagListModel : public ::testing::Test {
 protected:
  // Num stands before Name, which fixes the row order of models filled from the set list. Name is
  // hidden, so its default display is Off.
  void SetUp() override {
    defs.sets["S"] = {{"Num", 1, "0", false}, {"Name", 0, "x", true}};
    model = mdlListModel_create(5);
  }
  // The module's own destroy function is used because rows filled against a second definition own
  // a value text, which goes with them.
  void TearDown() override { tagValue_destroyListModel(model); }
  std::string cell(int row, int column) {
    WCharCP text = nullptr;
    mdlListCell_getStringValue(mdlListModel_getCellAtIndexes(model, row, column), &text);
    return ascii(text);
  }
  // Reads one info field of a cell; it stays 0 when the field gives no value.
  Int64 info(int row, int column, int field) {
    Int64 value = 0;
    mdlListCell_getInfoField(mdlListModel_getCellAtIndexes(model, row, column), field, &value);
    return value;
  }
  Sets defs;
  ListModelP model = nullptr;
};

// With no pair list and no definition, the rows come from the set's definitions: type name,
// default value, and a display of On unless the tag is hidden. The empty second definition turns
// comparison off, so the cells get the plain editors.
TEST_F(TagListModel, DefaultsFromTheSetDefinitions) {
  ASSERT_EQ(comSymbTag::fillListModel(model, {"S", "", ""}, {}, nullptr, nullptr, defs, 3, false), 0);
  ASSERT_EQ(mdlListModel_getRowCount(model), 2);
  EXPECT_EQ(cell(0, 1) + "|" + cell(0, 2) + "|" + cell(0, 3) + "|" + cell(0, 4), "Num|Integer|0|On");
  EXPECT_EQ(cell(1, 1) + "|" + cell(1, 2) + "|" + cell(1, 3) + "|" + cell(1, 4), "Name|Character|x|Off");
  EXPECT_EQ(info(0, 3, comSymbTag::kTagCellEditor), comSymbTag::kTagEditorValue);
  EXPECT_EQ(info(0, 4, comSymbTag::kTagCellEditor), comSymbTag::kTagEditorDisplay);
  EXPECT_EQ(comSymbTag::fillListModel(nullptr, {"S", "", ""}, {}, nullptr, nullptr, defs, 3, false), kError);
}

// The second definition lists Name before Num, the reverse of the model's rows, so its rows must
// be found by set and tag and not by position. Num has 15 against 20-30 and Name has On against
// Off. With auto-fix the display is fixed and the range only marked (1 and 1); without it both are
// marked (0 and 2).
TEST_F(TagListModel, DifferencesAreFixedOrMarked) {
  comSymbTag::TagAgainst against{"S", "S,Name,S,Num", "0`Main*`0;1`20-30`1;"};
  struct Row {
    bool autoFix;
    int fixed, marked;
    const char* nameDisplay;
  } rows[] = {{true, 1, 1, "Off"}, {false, 0, 2, "On"}};
  for (auto const& row : rows) {
    // Each pass starts from an empty model, so that row indexes 0 and 1 refer to the rows just
    // filled.
    mdlListModel_empty(model, true);
    int fixed = 0, marked = 0;
    ASSERT_EQ(comSymbTag::fillListModel(model, {"S", "", "1`15`1;0`Main St`1;"}, against, &fixed, &marked, defs, 3,
                                        row.autoFix),
              0);
    EXPECT_EQ(fixed, row.fixed) << row.autoFix;
    EXPECT_EQ(marked, row.marked) << row.autoFix;
    // 15 does not satisfy 20-30, which is no plain value: marked even with auto-fix.
    EXPECT_EQ(cell(0, 3), "15");
    EXPECT_EQ(info(0, 3, comSymbTag::kTagCellBackground), comSymbTag::kTagPaletteDiffers);
    EXPECT_EQ(info(0, 3, comSymbTag::kTagCellSelectedBackground), comSymbTag::kTagPaletteDiffersSelected);
    EXPECT_EQ(info(0, 3, comSymbTag::kTagCellEditor), comSymbTag::kTagEditorValueAgainst);
    EXPECT_EQ(cell(1, 3), "Main St") << "Main St satisfies Main*";
    EXPECT_EQ(cell(1, 4), row.nameDisplay);
    // A fix is shown by the text colour and a mark by the background, so without auto-fix the
    // foreground field stays 0.
    EXPECT_EQ(info(1, 4, comSymbTag::kTagCellForeground), row.autoFix ? comSymbTag::kTagPaletteFixed : 0);
    // The info field is an integer that carries a pointer to the row's own text. It is checked for
    // zero before being read as a string.
    Int64 data = info(0, 0, comSymbTag::kTagRowData);
    ASSERT_NE(data, 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(intptr_t(data)), "20-30") << "the row keeps the second value";
    // Both rows release their second value text before the model is emptied for the next fill.
    for (int k = 0; k < 2; ++k) tagValue_freeRowData(mdlListModel_getRowAtIndex(model, k));
  }
  // A plain second value is taken over with auto-fix.
  mdlListModel_empty(model, true);
  int fixed = 0;
  // Only Num is paired on both sides, so the model gets one row although S defines two tags. 25 is
  // a plain value, so auto-fix can write it over 15, which it could not do with a range.
  comSymbTag::TagAgainst plain{"S", "S,Num", "1`25`1;"};
  ASSERT_EQ(comSymbTag::fillListModel(model, {"S", "S,Num", "1`15`1;"}, plain, &fixed, nullptr, defs, 3, true), 0);
  ASSERT_EQ(mdlListModel_getRowCount(model), 1);
  EXPECT_EQ(cell(0, 3), "25");
  EXPECT_EQ(fixed, 1);
  WChar* definition = nullptr;
  ASSERT_EQ(tagValue_buildDefinitionString(model, &definition), 0);
  EXPECT_EQ(ascii(definition), "1`25`1;") << "the rebuilt definition carries the fix";
  qvStringDynamic_free(&definition);
}

// Steel fits Ste* and scores 100. 150 fits neither 100 nor 200, so it counts as a mismatch and is
// reported, yet the result stays true. The test fails only for an element without item types.
TEST(ItemTypes, ValuesScoreAndReportButOnlyAbsenceFails) {
  QVLIB_ELEMENTSYMBOLOGY element{};
  put(element.itemTypes, sizeof element.itemTypes, "Lib.Pipe.Material,1,0,Steel;Lib.Pipe.Size,1,0,150");
  // The quotes around the second entry keep its semicolon from ending it, so 100;200 arrives as
  // one list of two patterns.
  const char* feature = "Lib.Pipe.Material,1,1,Ste*;\"Lib.Pipe.Size,1,1,100;200\"";
  QVLIB_MATCHSCORE score{};
  WChar* list = nullptr;
  EXPECT_TRUE(comSymbMatch_itemTypesExt(feature, &element, &list, &score, false));
  EXPECT_EQ(ascii(list), "Item Type 'Lib.Pipe.Size' Value: 150");
  EXPECT_EQ(score.matchWeight, 1);
  EXPECT_EQ(score.mismatchWeight, 1);
  EXPECT_EQ(score.scoreSum, 100);
  qvStringDynamic_free(&list);

  QVLIB_MATCHSCORE none{};
  EXPECT_TRUE(comSymbMatch_itemTypesExt(element.itemTypes, &element, &list, &none, false));
  EXPECT_EQ(none.matchWeight + none.mismatchWeight, 0) << "equal texts pass without scoring";

  auto options = std::make_unique<QVLIB_SYMBOLOGYDIALOG>();
  put(options->symbology.itemTypes, sizeof options->symbology.itemTypes, feature);
  EXPECT_TRUE(comSymbMatch_itemTypes(options.get(), &element, nullptr, nullptr, false));

  QVLIB_ELEMENTSYMBOLOGY bare{};
  // Although stopAtFirst is false, only the first property of the feature is named when the
  // element has no item types at all.
  EXPECT_FALSE(comSymbMatch_itemTypesExt(feature, &bare, &list, nullptr, false));
  EXPECT_EQ(ascii(list), "Item Type missing: 'Lib.Pipe.Material'");
  qvStringDynamic_free(&list);
}

}  // namespace
