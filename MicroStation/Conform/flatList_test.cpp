// Candidates of a located element: the flat list in reverse walk order, both scores, the score
// texts of the three methods and the candidate rows with the string filter.
#include "MicroStation/Conform/flatList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MicroStation/Conform/conformFunc.h"
#include "MicroStation/Conform/conformTestDrawing.h"
#include "qvString/qvStringAsList.h"

namespace {

using conformTest::onLevel;

std::vector<std::string> names(QVLIB_LINKEDLISTNODE* list) {
  std::vector<std::string> out;
  for (QVLIB_LINKEDLISTNODE* n = list ? list->next : nullptr; n; n = n->next)
    out.push_back(static_cast<QVLIB_FLATFEATURE*>(n->data)->options.name);
  return out;
}

TEST(FlatList, ReverseWalkOrderOfCompatibleFeatures) {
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
  EXPECT_EQ(flatList_getMemberById(linear, tree["C"]->id), nullptr);
  flatList_destroyList(&all);
  flatList_destroyList(&linear);
  EXPECT_EQ(linear, nullptr);
}

struct Scoring : ::testing::Test {
  QVLIB_FLATFEATURE entry{};
  QVLIB_ELEMENTSYMBOLOGY element{};
  void SetUp() override {
    mainSettings_setTableDefaults(&gSettings);
    entry.options.featureType = FEATURE_TYPE_Linear;
    entry.options.switches.allowedElementTypes[3] = 1;
    element.elementType = 3;
    std::strcpy(element.levelName, "Walls");
    std::strcpy(element.lineStyle, "0");
    std::strcpy(entry.options.symbology.lineStyle, "0");
  }
  QVLIB_MATCHSCORE standard() {
    flatListFunc_getMatchScore(&entry, &element);
    return entry.score;
  }
};

TEST_F(Scoring, StandardScoreAgreesAndDisagreesWithWeights) {
  entry.options.switches.colourOn = 1;
  entry.options.symbology.colour = 2;
  element.colour = 2;
  QVLIB_MATCHSCORE s = standard();
  EXPECT_EQ(s.matchWeight, 2) << "the element type and the colour";
  EXPECT_EQ(s.mismatchWeight, 0);
  gSettings.config.byWeightingColour = 4;
  element.colour = 3;
  s = standard();
  EXPECT_EQ(s.matchWeight, 1);
  EXPECT_EQ(s.mismatchWeight, 5) << "a colour weighting of 4 adds 5";
  entry.options.switches.allowedElementTypes[3] = 0;
  s = standard();
  EXPECT_EQ(s.mismatchWeight, 6) << "a type the feature does not allow still scores the other properties";
}

TEST_F(Scoring, TextHeightCloseOutsideRangeCountsOnBothSides) {
  entry.options.featureType = FEATURE_TYPE_Text;
  entry.options.switches.allowedElementTypes[17] = 1;
  entry.options.switches.textHeightOn = 1;
  entry.options.symbology.textHeight = 1.0;
  element.elementType = 17;
  element.textHeight = 1.03;
  QVLIB_MATCHSCORE s = standard();
  EXPECT_EQ(s.matchWeight, 2);
  EXPECT_EQ(s.mismatchWeight, 1);
}

TEST_F(Scoring, IncompatibleTypesScoreNothing) {
  entry.options.featureType = FEATURE_TYPE_Text;
  entry.options.switches.colourOn = 1;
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
  tree["C"]->flags |= FEATURE_FLAG_Hidden;
  QVLIB_LINKEDLISTNODE* list = flatList_createList(tree.head, FEATURE_TYPE_Linear);
  ListModelP model = mdlListModel_create(2);
  gSettings.dialog.conform.filter.biOn = 1;
  gSettings.dialog.conform.filter.iShowFeatures = 0;
  gSettings.dialog.conform.stringFilter.iFilterMode = 4;
  std::strcpy(gSettings.dialog.conform.stringFilter.cStringFilterA, "road");
  for (QVLIB_LINKEDLISTNODE* n = list->next; n; n = n->next) conformFunc_copyMatchesToListModel(n->data, model);
  EXPECT_EQ(rows(model), (std::vector<std::u16string>{u"A"})) << "level filter, hidden C left out";
  Int64 info = -1;
  mdlListCell_getInfoField(mdlListModel_getCellAtIndexes(model, 0, 0), 0, &info);
  EXPECT_EQ(info, tree["A"]->id);
  mdlListModel_destroy(model, true);
  flatList_destroyList(&list);
}

TEST(FixRows, TemplatesWithoutQuotesAndReferenceRows) {
  ListModelP model = mdlListModel_create(2);
  uint32_t scores[2] = {50, 7};
  CONFORMFUNC_ROWS c{scores, model, nullptr, nullptr};
  qvStringAsList_processMembersExt(conformFunc_copyStringToListModel, u"\"A;B\";C*", u";", u"\"", 0, &c);
  EXPECT_EQ(rows(model), (std::vector<std::u16string>{u"A;B", u"C*"}));
  EXPECT_EQ(rows(model, 1), (std::vector<std::u16string>{u"50%", u"07%"}));
  mdlListModel_empty(model, true);
  CONFORMFUNC_ROWS refs{nullptr, model, nullptr, nullptr};
  qvStringAsList_processMembersExt(conformFunc_copyRefFileToListModel, u"border.dgn;sheet.dgn,Sheet 1", u";", u"\"", 0,
                                   &refs);
  EXPECT_EQ(rows(model), (std::vector<std::u16string>{u"Attach Ref: 'border.dgn'",
                                                      u"Attach Ref: 'sheet.dgn', Model: 'Sheet 1'"}));
  mdlListModel_destroy(model, true);
}

}  // namespace
