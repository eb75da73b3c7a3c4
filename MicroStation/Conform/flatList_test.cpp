// Candidates of a located element: the flat list in reverse walk order, both scores, the score
// texts of the three methods and the candidate rows with the string filter.
#include "MicroStation/Conform/flatList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MicroStation/Conform/conformFunc.h"
#include "MicroStation/Conform/conformTestDrawing.h"
#include "MicroStation/Dialog/featureListBox.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "qvString/qvStringAsList.h"

namespace {

using conformTest::onLevel;

// The node that the list pointer refers to is a head without an entry, so the walk starts at its
// next; a null list gives no names. Names are read through the borrowed options pointer, so the
// result shows the blocks as they are at the time of the call.
std::vector<std::string> names(QVLIB_LINKEDLISTNODE* list) {
  std::vector<std::string> out;
  for (QVLIB_LINKEDLISTNODE* n = list ? list->next : nullptr; n; n = n->next)
    out.push_back(static_cast<QVLIB_FLATFEATURE*>(n->data)->options->name);
  return out;
}

// The tree is walked A, C, D, B, so the full list reads B, D, C, A. C has a type that does not fit
// Linear and drops out of the second list, while the others keep their order.
TEST(FlatList, ReverseWalkOrderOfCompatibleFeatures) {
  // gSettings is global and outlives a test, so the defaults are put back first; otherwise values
  // set by an earlier test would carry over.
  mainSettings_setTableDefaults(&gSettings);
  featureTest::Tree tree("T\n  A\n  G/\n    C:3\n    D\n  -\n  B\n  E!\n");
  QVLIB_LINKEDLISTNODE* all = flatList_createList(tree.head, -1);
  EXPECT_EQ(names(all), (std::vector<std::string>{"B", "D", "C", "A"}))
      << "groups, separators and features marked for deletion are left out";
  QVLIB_LINKEDLISTNODE* linear = flatList_createList(tree.head, FEATURE_TYPE_Linear);
  EXPECT_EQ(names(linear), (std::vector<std::string>{"B", "D", "A"}));
  QVLIB_FLATFEATURE* d = flatList_getMemberById(linear, tree["D"]->id);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->parentOptions, &tree["G"]->options) << "an entry points at its parent's options";
  EXPECT_EQ(d->options, &tree["D"]->options) << "an entry refers to the tree's feature, not a copy";
  EXPECT_EQ(flatList_getMemberById(linear, tree["C"]->id), nullptr);
  // Destroying takes the address of the list pointer because it also sets the caller's pointer to
  // null, which the last check relies on.
  flatList_destroyList(&all);
  flatList_destroyList(&linear);
  EXPECT_EQ(linear, nullptr);
}

// A live list outlives the records it borrows from: when the tree frees them, the entries keep
// copies of the blocks (the feature's and its parent's), and lists built later refer to the tree.
TEST(FlatList, EntriesKeepTheirFeaturesWhenTheTreeFreesThem) {
  mainSettings_setTableDefaults(&gSettings);
  featureTest::Tree tree("T\n  A\n  G/\n    C\n    D\n  B\n");
  QVLIB_LINKEDLISTNODE* list = flatList_createList(tree.head, -1);
  // Two lists borrow the same blocks at once, so freeing a record must give copies to both of
  // them, not just to the newest or the first one found.
  QVLIB_LINKEDLISTNODE* other = flatList_createList(tree.head, -1);
  // The ids are taken while the tree still has these features: once the group is freed, C and D
  // can no longer be looked up by name, but their entries can still be found by id.
  int c = tree["C"]->id, d = tree["D"]->id, a = tree["A"]->id;
  // The edit comes after both lists were built. It shows up in the entry because the block is
  // borrowed, and the copy made later must hold the edited text rather than the text from when the
  // list was made.
  std::strcpy(tree["D"]->options.description, "edited");
  EXPECT_STREQ(flatList_getMemberById(list, d)->options->description, "edited") << "the entry shows the feature as it is";
  QVLIB_SYMBOLOGYFEATURE* group = tree["G"];
  // Freeing G takes C and D with it, so an entry such as D's loses both the block it borrows for
  // itself and the one it borrows for its parent.
  featureTable_destroyChain(&tree.head, group);
  for (QVLIB_LINKEDLISTNODE* l : {list, other}) {
    QVLIB_FLATFEATURE* entry = flatList_getMemberById(l, d);
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->options->name, "D");
    EXPECT_STREQ(entry->options->description, "edited");
    ASSERT_NE(entry->parentOptions, nullptr);
    EXPECT_STREQ(entry->parentOptions->name, "G");
    EXPECT_STREQ(flatList_getMemberById(l, c)->options->name, "C");
    EXPECT_EQ(flatList_getMemberById(l, a)->options, &tree["A"]->options) << "entries of kept features still borrow";
  }
  // One list goes before the rest of the tree does. The second round of freeing must then serve
  // the remaining list without touching the destroyed one, and must leave the copies already made
  // for C and D in place.
  flatList_destroyList(&other);
  featureTable_destroyList(&tree.head);
  EXPECT_STREQ(flatList_getMemberById(list, a)->options->name, "A");
  EXPECT_EQ(names(list), (std::vector<std::string>{"B", "D", "C", "A"}));
  flatList_destroyList(&list);
}

// The baseline for the score tests: a Linear feature that allows the element's type, with no
// property switched on by the fixture. It scores 1 for the element type and nothing against, so a
// test can read its expected weights as 1 plus what its own switches add.
struct Scoring : ::testing::Test {
  std::unique_ptr<QVLIB_SYMBOLOGYDIALOG> block = std::make_unique<QVLIB_SYMBOLOGYDIALOG>();
  QVLIB_FLATFEATURE entry{};
  QVLIB_ELEMENTSYMBOLOGY element{};
  void SetUp() override {
    mainSettings_setTableDefaults(&gSettings);
    entry.options = block.get();
    block->featureType = FEATURE_TYPE_Linear;
    // The array is indexed by element type, so the index here and element.elementType must change
    // together; a test that uses another type sets both.
    block->switches.allowedElementTypes[3] = 1;
    element.elementType = 3;
    std::strcpy(element.levelName, "Walls");
    std::strcpy(element.lineStyle, "0");
    std::strcpy(block->symbology.lineStyle, "0");
  }
  // The score is returned by value, so a result kept by a test survives the next call. Scoring
  // again replaces the entry's weights instead of adding to them, which lets a test change one
  // setting and score the same entry once more.
  QVLIB_MATCHSCORE standard() {
    flatListFunc_getMatchScore(&entry, &element);
    return entry.score;
  }
};

TEST_F(Scoring, StandardScoreAgreesAndDisagreesWithWeights) {
  block->switches.colourOn = 1;
  block->symbology.colour = 2;
  element.colour = 2;
  QVLIB_MATCHSCORE s = standard();
  EXPECT_EQ(s.matchWeight, 2) << "the element type and the colour";
  EXPECT_EQ(s.mismatchWeight, 0);
  // The weighting applies to the side the colour falls on. With colour 3 against 2, the match
  // weight falls from 2 to 1 (the element type) and the mismatch weight becomes 5.
  gSettings.config.byWeightingColour = 4;
  element.colour = 3;
  s = standard();
  EXPECT_EQ(s.matchWeight, 1);
  EXPECT_EQ(s.mismatchWeight, 5) << "a colour weighting of 4 adds 5";
  // The type now disagrees and adds 1 to the 5 of the colour, giving 6. A feature that does not
  // allow the type is thus still ranked, unlike the incompatible feature types tested further
  // down.
  block->switches.allowedElementTypes[3] = 0;
  s = standard();
  EXPECT_EQ(s.mismatchWeight, 6) << "a type the feature does not allow still scores the other properties";
}

// A height of 1.03 against 1.0 is near but not equal within the range. It adds 1 to the match
// weight, making 2 with the element type, and also 1 to the mismatch weight.
TEST_F(Scoring, TextHeightCloseOutsideRangeCountsOnBothSides) {
  block->featureType = FEATURE_TYPE_Text;
  block->switches.allowedElementTypes[17] = 1;
  block->switches.textHeightOn = 1;
  block->symbology.textHeight = 1.0;
  element.elementType = 17;
  element.textHeight = 1.03;
  QVLIB_MATCHSCORE s = standard();
  EXPECT_EQ(s.matchWeight, 2);
  EXPECT_EQ(s.mismatchWeight, 1);
}

// The further properties of the standard score: each switched on alone, once agreeing and once
// not. The element type always agrees (1 to M), so a property adds agree.m - 1 on agreement.
TEST_F(Scoring, FurtherPropertiesAgreeAndDisagree) {
  using Setup = void (*)(QVLIB_SYMBOLOGYDIALOG&, QVLIB_ELEMENTSYMBOLOGY&, bool agree);
  // One row of the table. The setup is a plain function pointer, so its lambdas cannot capture and
  // must work through their arguments and gSettings. The expected scores list match weight,
  // mismatch weight and score sum; the loop compares the first two.
  struct Case {
    const char* what;
    Setup setup;
    QVLIB_MATCHSCORE agree, disagree;
  };
  const Case cases[] = {
      {"design file and model name",
       [](QVLIB_SYMBOLOGYDIALOG& f, QVLIB_ELEMENTSYMBOLOGY& e, bool agree) {
         // The feature's name is a wildcard pattern: "plan*.dgn" accepts plan1.dgn and rejects
         // site.dgn.
         f.switches.modelNameOn = 1;
         std::strcpy(f.symbology.fileModelName, "plan*.dgn");
         std::strcpy(e.fileModelName, agree ? "plan1.dgn" : "site.dgn");
       },
       {2, 0, 0}, {1, 1, 0}},
      {"attribute and its data",
       [](QVLIB_SYMBOLOGYDIALOG& f, QVLIB_ELEMENTSYMBOLOGY& e, bool agree) {
         // The id and the data are scored as separate properties. The id agrees in both runs, so a
         // difference in the second data byte moves one point: 3 to 0 becomes 2 to 1.
         f.switches.attributeOn = f.switches.attributeDataOn = 1;
         f.symbology.attributeId = e.attributeId = 7;
         f.symbology.attributeLength = e.attributeLength = 2;
         f.symbology.attributeData[0] = e.attributeData[0] = 1;
         e.attributeData[1] = agree ? 0 : 9;
       },
       {3, 0, 0}, {2, 1, 0}},
      {"line-style scale of a custom style",
       [](QVLIB_SYMBOLOGYDIALOG& f, QVLIB_ELEMENTSYMBOLOGY& e, bool agree) {
         // The style name is switched on as well and agrees in both runs, so the change from 3 to
         // 0 to 2 to 1 comes from the scale alone.
         f.switches.styleOn = f.switches.lineStyleScaleOn = 1;
         std::strcpy(f.symbology.lineStyle, "Dashes");
         std::strcpy(e.lineStyle, "Dashes");
         f.symbology.lineStyleScale = 2;
         e.lineStyleScale = agree ? 2 : 5;
       },
       {3, 0, 0}, {2, 1, 0}},
      {"hatch spacing and angle",
       [](QVLIB_SYMBOLOGYDIALOG& f, QVLIB_ELEMENTSYMBOLOGY& e, bool agree) {
         // The setup has to turn pattern checking on itself, since the settings go back to their
         // defaults before it runs. Spacing and angle count one point each, so both disagreeing
         // gives 1 to 2.
         gSettings.config.bCheckPatterns = 1;
         f.featureType = FEATURE_TYPE_Hatch;
         f.switches.allowedElementTypes[6] = 1;
         f.switches.patternDeltaOn = f.switches.patternAngleOn = 1;
         e.elementType = 6;
         e.hasPattern = 1;
         e.hatchPresence = 0x3;
         f.symbology.hatchSpacing1 = 1000;
         e.hatchSpacing1 = agree ? 1000 : 4000;
         f.symbology.hatchAngle1 = 45;
         e.hatchAngle1 = agree ? 45 : 30;
       },
       {3, 0, 0}, {1, 2, 0}},
      {"dimension properties beyond the style names",
       [](QVLIB_SYMBOLOGYDIALOG& f, QVLIB_ELEMENTSYMBOLOGY& e, bool agree) {
         f.featureType = FEATURE_TYPE_Dimension;
         f.switches.allowedElementTypes[33] = 1;
         f.switches.dimTextColourOn = 1;
         e.elementType = 33;
         f.symbology.dimTextColour = 3;
         e.dimTextColour = agree ? 3 : 4;
       },
       {2, 0, 0}, {1, 1, 0}},
      {"component count without the cell-library cache",
       [](QVLIB_SYMBOLOGYDIALOG& f, QVLIB_ELEMENTSYMBOLOGY& e, bool) {
         // The agree argument is unused because the result is the same either way: with caching
         // off, the count adds one point to each side, which with the element type makes 2 to 1.
         gSettings.config.bCellCaching = 0;
         f.featureType = FEATURE_TYPE_Cell;
         f.switches.allowedElementTypes[2] = 1;
         f.switches.dataFieldCountOn = 1;
         e.elementType = 2;
         std::strcpy(e.cellName, "DOOR");
       },
       {2, 1, 0}, {2, 1, 0}},
  };
  dgnTest::FileBuilder fb(u"score.dgn");  // the tolerances are read in the active model's units
  fb.Activate();
  for (Case const& c : cases) {
    for (bool agree : {true, false}) {
      *block = QVLIB_SYMBOLOGYDIALOG{};
      entry = QVLIB_FLATFEATURE{};
      element = QVLIB_ELEMENTSYMBOLOGY{};
      // The order matters. Clearing the entry also cleared its options pointer, which SetUp sets
      // again along with the settings a previous case may have changed; the case's own setup must
      // come last or SetUp would overwrite its values.
      SetUp();
      c.setup(*block, element, agree);
      QVLIB_MATCHSCORE s = standard();
      QVLIB_MATCHSCORE const& want = agree ? c.agree : c.disagree;
      EXPECT_EQ(s.matchWeight, want.matchWeight) << c.what << (agree ? " agreeing" : " disagreeing");
      EXPECT_EQ(s.mismatchWeight, want.mismatchWeight) << c.what << (agree ? " agreeing" : " disagreeing");
    }
  }
}

// A Text feature does not fit an element of type 3, so neither scorer counts anything, not even
// the colour that is switched on.
TEST_F(Scoring, IncompatibleTypesScoreNothing) {
  block->featureType = FEATURE_TYPE_Text;
  block->switches.colourOn = 1;
  QVLIB_MATCHSCORE s = standard();
  EXPECT_EQ(s.matchWeight + s.mismatchWeight + s.scoreSum, 0);
  flatListFunc_getAdvancedMatchScore(&entry, &element);
  EXPECT_EQ(entry.score.matchWeight + entry.score.mismatchWeight + entry.score.scoreSum, 0);
}

TEST(ScoreTexts, ThreeMethods) {
  struct Case {
    QVLIB_MATCHSCORE score;
    int method;
    std::u16string text;
  };
  // Percent is the match weight's share of both weights: 3 of 3 + 1 gives 75%. Two zero weights
  // must give zero rather than a division by zero. Percent pads to two digits with a zero,
  // Advanced to three places with spaces, and Weight shows the match weight alone, so the 2 in the
  // last row does not appear.
  const Case cases[] = {
      {{3, 1, 0}, CONFORM_SCORE_Percent, u"75%"},
      {{0, 0, 0}, CONFORM_SCORE_Percent, u"00%"},
      {{0, 0, 0}, CONFORM_SCORE_Advanced, u"  0%"},
      {{3, 1, 300}, CONFORM_SCORE_Advanced, u" 75%"},
      {{7, 2, 0}, CONFORM_SCORE_Weight, u"07"},
  };
  for (Case const& c : cases) {
    WChar text[32];
    conformFunc_formatScore(text, 32, &c.score, c.method);
    EXPECT_EQ(std::u16string(text), c.text);
  }
}

// A cell without text yields an empty string instead of being skipped, so positions in the result
// stay equal to row numbers.
std::vector<std::u16string> rows(ListModelP model, int column = 0) {
  std::vector<std::u16string> out;
  for (int i = 0; i < mdlListModel_getRowCount(model); ++i) {
    WCharCP text = nullptr;
    mdlListCell_getDisplayText(mdlListModel_getCellAtIndexes(model, i, column), &text);
    out.push_back(text ? text : u"");
  }
  return out;
}

TEST(CandidateRows, StringFilterByLevelAndHiddenFeatures) {
  mainSettings_setTableDefaults(&gSettings);
  gSettings.conform.conformSymbology.elementType = 3;
  featureTest::Tree tree("T\n  A\n  B\n  C\n");
  onLevel(tree["A"], "Roads");
  onLevel(tree["B"], "Rivers");
  onLevel(tree["C"], "Roads");
  // C shares its level with A, so the string filter would let it through and just the hidden flag
  // can keep it out. The flag must be set before the list is made, because an entry holds a copy
  // of the flag word.
  tree["C"]->flags |= FEATURE_FLAG_Hidden;
  QVLIB_LINKEDLISTNODE* list = flatList_createList(tree.head, FEATURE_TYPE_Linear);
  ListModelP model = mdlListModel_create(2);
  gSettings.dialog.conform.filter.biOn = 1;
  gSettings.dialog.conform.filter.iShowFeatures = 0;
  gSettings.dialog.conform.stringFilter.iFilterMode = 4;
  // The filter text "road" accepts the level "Roads": part of the name is enough and case is
  // ignored. B, on "Rivers", is dropped.
  std::strcpy(gSettings.dialog.conform.stringFilter.cStringFilterA, "road");
  for (QVLIB_LINKEDLISTNODE* n = list->next; n; n = n->next) conformFunc_copyMatchesToListModel(n->data, model);
  EXPECT_EQ(rows(model), (std::vector<std::u16string>{u"A"})) << "level filter, hidden C left out";
  // The starting value is no feature's id, so a cell that was never given its info field fails the
  // check. The field ties a row back to its feature in the tree.
  Int64 info = -1;
  mdlListCell_getInfoField(mdlListModel_getCellAtIndexes(model, 0, 0), 0, &info);
  EXPECT_EQ(info, tree["A"]->id);
  mdlListModel_destroy(model, true);
  flatList_destroyList(&list);
}

// Candidate rows carry the colour of their kind (hidden 5, temporary 4, else the list's own),
// the selected-text colour 5 and the icon of their feature type (a filled shape its own).
TEST(CandidateRows, ColoursAndIconsByKind) {
  mainSettings_setTableDefaults(&gSettings);
  gSettings.conform.conformSymbology.elementType = 6;
  gSettings.dialog.conform.filter.biOn = 0;
  // Hidden features must be shown here, or the rows whose colour is being checked would not be
  // added.
  gSettings.dialog.conform.filter.iShowFeatures = 1;
  struct Case {
    const char* name;
    uint32_t flags;
    int featureType;
    bool filled;
    int colour;
  };
  // The last row sets two flags at once to fix the precedence: hidden wins over temporary.
  const Case cases[] = {
      {"Plain", 0, FEATURE_TYPE_Shape, false, LISTCELL_COLOR_Default},
      {"Filled", 0, FEATURE_TYPE_Shape, true, LISTCELL_COLOR_Default},
      {"HiddenAlt", FEATURE_FLAG_HiddenAlt, FEATURE_TYPE_Shape, false, CONFORMFUNC_COLOUR_Hidden},
      {"Hidden", FEATURE_FLAG_Hidden, FEATURE_TYPE_Shape, false, CONFORMFUNC_COLOUR_Hidden},
      {"Marked", FEATURE_FLAG_Flagged, FEATURE_TYPE_Shape, false, CONFORMFUNC_COLOUR_Temporary},
      {"Temporary", FEATURE_FLAG_Temporary, FEATURE_TYPE_Shape, false, CONFORMFUNC_COLOUR_Temporary},
      {"HiddenTemporary", FEATURE_FLAG_Hidden | FEATURE_FLAG_Temporary, FEATURE_TYPE_Shape, false,
       CONFORMFUNC_COLOUR_Hidden},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    auto block = std::make_unique<QVLIB_SYMBOLOGYDIALOG>();
    block->featureType = c.featureType;
    block->symbology.filled = c.filled;
    std::strcpy(block->name, c.name);
    // The entry is built by hand without a tree or a list; it borrows the block above, which lives
    // until the end of the same pass.
    QVLIB_FLATFEATURE entry{};
    entry.options = block.get();
    entry.flags = int(c.flags);
    entry.featureId = 7;
    ListModelP model = mdlListModel_create(2);
    // These two are assertions that end the test, because the cell lookups below need row 0 to
    // exist.
    ASSERT_EQ(conformFunc_copyMatchesToListModel(&entry, model), 0);
    ASSERT_EQ(mdlListModel_getRowCount(model), 1);
    ListCellP cell = mdlListModel_getCellAtIndexes(model, 0, 0);
    EXPECT_EQ(mdlListCell_getTextColor(cell), c.colour);
    EXPECT_EQ(mdlListCell_getSelectedTextColor(cell), CONFORMFUNC_COLOUR_Hidden);
    Int32 icon = 0;
    UInt32 type = 0;
    mdlListCell_getIcon(cell, &icon, &type, nullptr);
    EXPECT_EQ(icon, feature_getIconByType(c.flags, c.featureType, c.filled, false));
    // The expected icon comes from a lookup that could itself yield 0, so equality alone would
    // also accept a row without an icon.
    EXPECT_NE(icon, 0);
    EXPECT_EQ(type, UInt32(RTYPE_Icon));
    mdlListModel_destroy(model, true);
  }
}

TEST(FixRows, TemplatesWithoutQuotesAndReferenceRows) {
  ListModelP model = mdlListModel_create(2);
  // One score per template, in the order of the string's members: 50 goes with the first row and 7
  // with the second, shown as "07%".
  uint32_t scores[2] = {50, 7};
  CONFORMFUNC_ROWS c{scores, model, nullptr, nullptr};
  // The quotes keep the semicolon in "A;B" from splitting it, so the string has two members, not
  // three, and the quotes themselves do not reach the row text.
  qvStringAsList_processMembersExt(conformFunc_copyStringToListModel, u"\"A;B\";C*", u";", u"\"", 0, &c);
  EXPECT_EQ(rows(model), (std::vector<std::u16string>{u"A;B", u"C*"}));
  EXPECT_EQ(rows(model, 1), (std::vector<std::u16string>{u"50%", u"07%"}));
  // The model is used again for the reference rows, so the template rows must go first or they
  // would stand ahead of them in the next check.
  mdlListModel_empty(model, true);
  CONFORMFUNC_ROWS refs{nullptr, model, nullptr, nullptr};
  // A semicolon separates the references and a comma separates a file from its model. A member
  // without a comma, such as border.dgn, gets a row without the model part.
  qvStringAsList_processMembersExt(conformFunc_copyRefFileToListModel, u"border.dgn;sheet.dgn,Sheet 1", u";", u"\"", 0,
                                   &refs);
  EXPECT_EQ(rows(model), (std::vector<std::u16string>{u"Attach Ref: 'border.dgn'",
                                                      u"Attach Ref: 'sheet.dgn', Model: 'Sheet 1'"}));
  mdlListModel_destroy(model, true);
}

}  // namespace
