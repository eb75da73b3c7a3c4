// Likeness values, range membership and the double matchers, through the one-shot functions and
// through the parsed forms the matcher keeps per feature.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>

#include "MicroStation/Features/match/comSymbRange.h"
#include "MicroStation/Features/match/comSymbScore.h"
#include "MicroStation/Features/symbology/qvSymbText.h"
#include "host/color/mdlColor.h"
#include "host/testing/DgnFixture.h"
#include "qvString/qvStringDynamic.h"

namespace {

// Narrows each UTF-16 unit to one char by a cast, so it suits only the plain ASCII texts compared
// here. A null pointer gives "", which lets a list that was never allocated be read the same way
// as an empty one.
std::string ascii(const char16_t* text) {
  std::string out;
  for (; text && *text; ++text) out.push_back(char(*text));
  return out;
}

class MatchValues : public ::testing::Test {
 protected:
  // The table is built for the rows below: indexes 1 and 2 share one RGB, 3 and 255 are both
  // black, and the codes 3, 7 and 12 put Road inside a range 1-5 and Rail outside it.
  // comSymbMatch_getColourScore takes no model argument, so the file has to be the active one
  // before a colour is scored.
  void SetUp() override {
    dgnTest::FileBuilder fb(u"match.dgn");
    fb.CodedLevel(u"Road", 3);
    fb.CodedLevel(u"Roads Major", 7);
    fb.CodedLevel(u"Rail", 12);
    auto& colours = fb.File().Tables().colors;
    colours[1] = {255, 0, 0};
    colours[2] = {255, 0, 0};
    colours[3] = {0, 0, 0};
    colours[4] = {0, 0, 255};
    colours[255] = {0, 0, 0};
    model = fb.Model().Ref();
    fb.Activate();
  }
  DgnModelRefP model = nullptr;
};

// Pins the likeness scale from 0 to 100. Text that contains the other scores by length, as Road in
// Roads gives 4 x 100 / 5 = 80. A difference of case alone costs one point, and ByCell on either
// side of a colour, weight or style gives 50.
TEST(Likeness, TableOfValues) {
  // The numeric rows fit 100 minus the distance over a span: colours 10/20 give 100 - 1000 / 256 =
  // 96, weights 2/5 give 100 - 300 / 32 = 90, and styles 0/7 give 100 - 700 / 8 = 12. One ByLevel
  // side multiplies by 0.9 after rounding down: styles 2/5 give 62, then 55.
  struct Row {
    const char* what;
    // Wrapping the call lets functions of different signatures share one table, and nothing runs
    // until the loop asks for the score.
    std::function<int()> score;
    int expected;
  } rows[] = {
      {"Road/ROAD", [] { return comSymbMatch_getStringScore("Road", "ROAD", true); }, 99},
      {"Road/Road", [] { return comSymbMatch_getStringScore("Road", "Road", true); }, 100},
      {"Road/Roads", [] { return comSymbMatch_getStringScore("Road", "Roads", true); }, 80},
      {"Roads/road (ignoring case)", [] { return comSymbMatch_getStringScore("Roads", "road", true); }, 80},
      {"abc/wxyz", [] { return comSymbMatch_getStringScore("abc", "wxyz", false); }, 0},
      {"abc/xyz: no piece, unsigned", [] { return comSymbMatch_getStringScore("abc", "xyz", false); }, 33},
      {"abcdef/abXdef: def then ab", [] { return comSymbMatch_getStringScore("abcdef", "abXdef", true); }, 66},
      {"few common characters", [] { return comSymbMatch_getStringScore("abcde", "vwxyzaQQQQ", true); }, 5},
      {"empty against text", [] { return comSymbMatch_getStringScore("", "abc", true); }, 0},
      {"missing text", [] { return comSymbMatch_getStringScore(nullptr, "abc", true); }, 0},
      {"colour 1/ByCell", [] { return comSymbMatch_getColourScore(1, -2, 0, 0, false); }, 50},
      {"colour 3/3", [] { return comSymbMatch_getColourScore(3, 3, 0, 0, false); }, 100},
      {"colour 10/20", [] { return comSymbMatch_getColourScore(10, 20, 0, 0, false); }, 96},
      {"ByLevel 10/20", [] { return comSymbMatch_getColourScore(-1, 20, 10, 0, false); }, 86},
      {"20/ByLevel 10", [] { return comSymbMatch_getColourScore(20, -1, 0, 10, false); }, 86},
      {"weights 2/5", [] { return comSymbMatch_getWeightScore(2, 5, 0, 0); }, 90},
      {"ByLevel weight 2/5", [] { return comSymbMatch_getWeightScore(-1, 5, 2, 0); }, 81},
      {"both ByLevel 2/5", [] { return comSymbMatch_getWeightScore(-1, -1, 2, 5); }, 90},
      {"weight ByCell", [] { return comSymbMatch_getWeightScore(3, -2, 0, 0); }, 50},
      {"styles 0/7", [] { return comSymbMatch_getLineStyleScore("0", "7", nullptr, nullptr); }, 12},
      {"custom/3", [] { return comSymbMatch_getLineStyleScore("DASHED", "3", nullptr, nullptr); }, 0},
      {"3/custom", [] { return comSymbMatch_getLineStyleScore("3", "DASHED", nullptr, nullptr); }, 0},
      {"custom/custom", [] { return comSymbMatch_getLineStyleScore("DASHED", "DASHES", nullptr, nullptr); }, 83},
      {"ByLevel 2/5", [] { return comSymbMatch_getLineStyleScore("ByLevel", "5", "2", nullptr); }, 55},
      {"custom/ByLevel custom", [] { return comSymbMatch_getLineStyleScore("Road", "ByLevel", nullptr, "Roads"); }, 72},
      {"style ByCell", [] { return comSymbMatch_getLineStyleScore("ByCell", "4", nullptr, nullptr); }, 50},
      {"doubles 2.0/2.5", [] { return comSymbMatch_getDoubleScore(2.0, 2.5); }, 80},
      {"doubles 0/0.5", [] { return comSymbMatch_getDoubleScore(0, 0.5); }, 0},
      {"doubles -2/2", [] { return comSymbMatch_getDoubleScore(-2, 2); }, 99},
      {"doubles within 0.00001", [] { return comSymbMatch_getDoubleScore(1.000001, 1); }, 100},
      {"unsigned 10/4 of 20", [] { return comSymbMatch_getUIntScore(10, 4, 20); }, 70},
      {"unsigned range 0", [] { return comSymbMatch_getUIntScore(10, 4, 0); }, 100},
  };
  // The row's name goes into the message because all rows fail at this one source line.
  for (auto const& row : rows) EXPECT_EQ(row.score(), row.expected) << row.what;
}

TEST_F(MatchValues, RgbLikenessUsesTheFilesColourTable) {
  RgbColorDef black{0, 0, 0}, white{255, 255, 255};
  // Black against white is the largest distance, 765, and still leaves a point: 765 x 100 / 768
  // rounds down to 99, and 100 - 99 = 1. A missing colour gives 0, so the two cases can be told
  // apart.
  EXPECT_EQ(comSymbMatch_getRGBColourScore(&black, &white), 1);
  EXPECT_EQ(comSymbMatch_getRGBColourScore(&black, nullptr), 0);
  EXPECT_EQ(comSymbMatch_getColourScore(1, 2, 0, 0, true), 100) << "two indexes of the same RGB";
  EXPECT_EQ(comSymbMatch_getColourScore(255, 3, 0, 0, true), 100) << "255 takes the background entry";
  EXPECT_EQ(comSymbMatch_getColourScore(1, 4, 0, 0, true), 34) << "red against blue: 100 - 510 x 100 / 768";
  // The third argument is the level's colour behind the first side's -1. Index 1 then equals index
  // 2 by RGB, which gives 100, and the ByLevel factor takes it to 90.
  EXPECT_EQ(comSymbMatch_getColourScore(-1, 2, 1, 0, true), 90) << "through ByLevel: x 0.9";
  EXPECT_EQ(comSymbMatch_getColourScore(int32_t(MDLCOLOR_TRUE_COLOR_FLAG | 0xFF0000), 1, 0, 0, true), 100)
      << "a true colour is compared by its own RGB";
  // ByCell gives the flat 50 with the RGB comparison switched on as well, because -2 has no colour
  // of its own to look up.
  EXPECT_EQ(comSymbMatch_getColourScore(5, -2, 0, 0, true), 50);
}

TEST(MatchScore, WeightedTests) {
  // The sums start from zero and add() only accumulates, so the expected totals below are those of
  // the three calls together.
  QVLIB_MATCHSCORE score{};
  comSymbScore::add(&score, true, 100, 2);   // a pass of weight 2 counts three times
  comSymbScore::add(&score, true, 99);       // through a range
  // A failure is weighted like a pass: weight 1 counts twice, so 2 goes to mismatchWeight and 2 x
  // 40 = 80 to scoreSum. The likeness of a failed test still enters the sum.
  comSymbScore::add(&score, false, 40, 1);
  EXPECT_EQ(score.matchWeight, 4);
  EXPECT_EQ(score.mismatchWeight, 2);
  EXPECT_EQ(score.scoreSum, 300 + 99 + 80);
  // A caller that wants no score passes null, and the call has to return without touching
  // anything.
  comSymbScore::add(nullptr, true, 100);
}

// Open ranges close at the bounds of their kind: "-3" starts at 0 for weights and "13-" runs to
// 256 for colours. Index 255 is known to ranges as BG, so a numeric range around it does not take
// it in. Quotes keep a comma inside one style member.
TEST_F(MatchValues, RangeMembership) {
  struct Row {
    const char* what;
    // A std::function rather than a plain function pointer, because the level rows capture the
    // fixture to reach its model. Level codes can only be looked up through that model.
    std::function<bool()> test;
    bool expected;
  } rows[] = {
      {"colour 255 is BG", [] { return comSymb_matchColourInRangeString("BG", 255); }, true},
      {"255 is not a number for ranges", [] { return comSymb_matchColourInRangeString("250-256", 255); }, false},
      {"12 in 10-20", [] { return comSymb_matchColourInRangeString("10-20", 12); }, true},
      {"12 in 1?", [] { return comSymb_matchColourInRangeString("1?", 12); }, true},
      {"12 not in 13-", [] { return comSymb_matchColourInRangeString("13-", 12); }, false},
      {"200 in 13- (to 256)", [] { return comSymb_matchColourInRangeString("13-", 200); }, true},
      {"blanks and later members", [] { return comSymb_matchColourInRangeString(" 1 , 5 , 9 ", 9); }, true},
      {"ByLevel colour", [] { return comSymb_matchColourInRangeString("3,bylevel", -1); }, true},
      {"missing range", [] { return comSymb_matchColourInRangeString(nullptr, 1); }, false},
      {"weight 0 in -3", [] { return comSymb_matchWeightInRangeString("-3", 0); }, true},
      {"weight 3 in -3", [] { return comSymb_matchWeightInRangeString("-3", 3); }, true},
      {"weight 4 not in -3", [] { return comSymb_matchWeightInRangeString("-3", 4); }, false},
      {"style 1 in 0-2", [] { return comSymb_matchStyleInRangeString("0-2", "1"); }, true},
      {"quoted style member", [] { return comSymb_matchStyleInRangeString("\"DASH,DOT\",3", "DASH,DOT"); }, true},
      {"style pattern", [] { return comSymb_matchStyleInRangeString("DASH*", "DASHED"); }, true},
      {"style ByCell", [] { return comSymb_matchStyleInRangeString("ByLevel", "ByCell"); }, false},
      {"level codes 1-5: Road is 3", [this] { return comSymb_matchLevelInRangeString("1-5", "Road", model); }, true},
      {"level codes 1-5: Rail is 12", [this] { return comSymb_matchLevelInRangeString("1-5", "Rail", model); }, false},
      {"level names Road*", [this] { return comSymb_matchLevelInRangeString("Road*", "Roads Major", model); }, true},
      {"level names Road* (Rail)", [this] { return comSymb_matchLevelInRangeString("Road*", "Rail", model); }, false},
      {"empty level range", [this] { return comSymb_matchLevelInRangeString("", "Road", model); }, false},
  };
  for (auto const& row : rows) EXPECT_EQ(row.test(), row.expected) << row.what;
}

TEST(StringRanges, HitsScoreAndInvalidPatternsGiveNoLikeness) {
  // -1 lies outside the 0 to 100 scale, so a call that leaves the likeness alone can be told from
  // one that writes 0.
  int likeness = -1;
  EXPECT_TRUE(comSymb_matchStringInRangeString("Rail,Road*", "roadEdge", 3, false, &likeness));
  EXPECT_EQ(likeness, 100);
  // The same list and text as above, now with case respected: "Road*" no longer takes "roadEdge".
  EXPECT_FALSE(comSymb_matchStringInRangeString("Rail,Road*", "roadEdge", 3, true, &likeness));
  // Rai is 3 of the 4 characters of Rail, so that member gives 75. Water is less like it, and a
  // miss reports the best member.
  EXPECT_FALSE(comSymb_matchStringInRangeString("Rail,Water", "Rai", 3, false, &likeness));
  EXPECT_EQ(likeness, 75) << "the best member: Rai inside Rail";
  // Reset first, as the 75 left by the previous call would hide whether the next one writes
  // anything.
  likeness = -1;
  // One member that does not compile spoils the whole answer: Rail alone would have given a
  // likeness for Rai, yet none is reported.
  EXPECT_FALSE(comSymb_matchStringInRangeString("Rail,(", "Rai", 4, false, &likeness));
  EXPECT_EQ(likeness, -1) << "an invalid expression gives no likeness";
  EXPECT_TRUE(comSymb_matchStringInRangeString("^Ra", "Rail", 4, true, &likeness));

  // The single value is tried before the range. ABC equals abc with case ignored, so the result is
  // the full 100 although X* would not take it and ranges are off.
  EXPECT_TRUE(comSymb_matchStringOrRangeString("ABC", "X*", "abc", 3, false, false, &likeness));
  EXPECT_EQ(likeness, 100);
  EXPECT_TRUE(comSymb_matchStringOrRangeString("ABC", "X*", "XYZ", 3, true, false, &likeness));
  EXPECT_EQ(likeness, 99) << "a hit through the range";
  // The same texts as the range hit above with the range switch off: X* is ignored and ABC differs
  // from XYZ.
  EXPECT_FALSE(comSymb_matchStringOrRangeString("ABC", "X*", "XYZ", 3, false, false, &likeness));
}

TEST_F(MatchValues, DoublesUnderScalesAndTolerances) {
  int likeness = 0;
  // Drawing scale 1, multi-scales 100,200: a text height 2.5 against 0.025 hits through 100.
  EXPECT_TRUE(comSymb_matchTwoDoublesInRangeWithMultiScale(2.5, 0.025, nullptr, 1, u"100,200", 0, 0, nullptr, false,
                                                           &likeness, model));
  EXPECT_EQ(likeness, 100);
  // Receives the text of the value that was asked for, which is why the miss below reads back
  // 0.025 and not the element's 2.5.
  WChar description[256] = {};
  EXPECT_FALSE(comSymb_matchTwoDoublesInRangeWithMultiScale(2.5, 0.025, nullptr, 1, u"300,-100", 0, 0, description,
                                                            false, &likeness, model));
  EXPECT_EQ(ascii(description), "0.025");
  EXPECT_EQ(likeness, 33) << "the best miss: 2.5 / 300 against 0.025 (the member -100 is skipped)";
  // A miss there falls back on the range list: 250 at drawing scale 100 lies in 2-3.
  EXPECT_TRUE(comSymb_matchTwoDoublesInRangeWithMultiScale(250, 5, "2-3", 100, nullptr, 0, 0, nullptr, false,
                                                           &likeness, model));
  // A hit through a range scores 99, one less than a hit on the value itself, so an exact match
  // ranks higher.
  EXPECT_EQ(likeness, 99);

  // Error scale: 2-4 with 0.1 accepts 1.85 (2 - 0.185) and not 1.8 (2 - 0.18).
  EXPECT_TRUE(comSymb_matchOneDoubleInRange(1.85, "2-4", 0, 0.1, model, &likeness, false));
  EXPECT_EQ(likeness, 99);
  EXPECT_FALSE(comSymb_matchOneDoubleInRange(1.8, "2-4", 0, 0.1, model, &likeness, false));
  // A miss is scored against the nearest bound: 1.8 / 2 = 90.
  EXPECT_EQ(likeness, 90);
  EXPECT_FALSE(comSymb_matchOneDoubleInRange(4.5, "1,2-4", 0, 0, model, &likeness, false));
  EXPECT_EQ(likeness, 88) << "4 / 4.5 of the range beats 1 / 4.5 of the single value";
  EXPECT_TRUE(comSymb_matchOneDoubleInRange(5, "1,5", 0, 0, model, &likeness, false));

  // Two doubles: errScale is a fraction of the feature value.
  EXPECT_TRUE(comSymb_matchTwoDoublesByModel(10.5, 10, 0, 0.1, model, nullptr, &likeness, false));
  EXPECT_FALSE(comSymb_matchTwoDoublesByModel(11.5, 10, 0, 0.1, model, nullptr, &likeness, false));
  EXPECT_EQ(likeness, 86);
  // Multi-scale without the drawing scale 1: only the scaled comparisons.
  EXPECT_FALSE(comSymb_matchTwoDoublesWithMultiscale(2.5, 2.5, u"100", 0, 0, model, 2, &likeness, false));
  // With the drawing scale 1 the unscaled values are compared too, so 2.5 equals 2.5. At drawing
  // scale 2 the only comparison was 0.025 against 2.5.
  EXPECT_TRUE(comSymb_matchTwoDoublesWithMultiscale(2.5, 2.5, u"100", 0, 0, model, 1, &likeness, false));
  // 500 / 200 = 2.5 lies in the range, while the drawing scale 5 alone would give 100 and miss.
  EXPECT_TRUE(comSymb_matchOneDoubleInScaledRanges(500, "2-3", u"200", 5, 0, 0, model, &likeness, false));
}

// The modes seen here are 0 for the whole content, 1 for contains, 2 for starts with and 3 for
// ends with. The feature's bytes and length come first, then the element's.
TEST(UserData, ModesAndTexts) {
  const uint8_t feature[] = {'A', 'B', 'C'};
  const uint8_t withZero[] = {'A', 'B', 'C', 0};
  const uint8_t longer[] = {'x', 'A', 'B', 'C', 'y'};
  WChar* list = nullptr;
  // In the whole-content mode a closing zero byte on the element's side does not count as a
  // difference.
  EXPECT_TRUE(comSymb_matchUserDataContents(feature, 3, withZero, 4, 0, &list));
  EXPECT_FALSE(comSymb_matchUserDataContents(feature, 3, feature, 2, 0, &list));
  EXPECT_EQ(ascii(list), "Attribute (length 3 vs 2)");
  // Freeing through the address also resets the pointer to null. The next failures then start a
  // new list, and the last check of this test can rely on it.
  qvStringDynamic_free(&list);
  EXPECT_TRUE(comSymb_matchUserDataContents(feature, 3, longer, 5, 1, &list));
  EXPECT_FALSE(comSymb_matchUserDataContents(feature, 3, longer, 5, 2, &list));
  EXPECT_TRUE(comSymb_matchUserDataContents(longer, 1, longer, 5, 2, &list) == true);
  EXPECT_FALSE(comSymb_matchUserDataContents(longer, 5, feature, 3, 3, &list)) << "shorter than the feature";
  // Failures append to one list, separated by commas. The passing calls in between added nothing
  // to it.
  EXPECT_EQ(ascii(list), "Attribute (starts with 'ABC'), Attribute (ends with 'xABCy')");
  qvStringDynamic_free(&list);
  uint8_t thirty[30];
  // Two unprintable bytes, then letters from c on. The text shows a dot for each unprintable byte
  // and stops after 21 of the 30 bytes with [etc].
  for (int i = 0; i < 30; ++i) thirty[i] = uint8_t(i < 2 ? 1 : 'a' + i % 26);
  EXPECT_FALSE(comSymb_matchUserDataContents(thirty, 30, feature, 3, 1, &list));
  EXPECT_EQ(ascii(list), "Attribute (contains '..cdefghijklmnopqrstu[etc]')");
  qvStringDynamic_free(&list);
  EXPECT_FALSE(comSymb_matchUserDataContents(feature, 3, feature, 3, 7, &list));
  EXPECT_EQ(list, nullptr) << "an unknown mode fails without a text";
}

TEST(GraphicCells, TypesAndFlag) {
  // Zeroed once and reused for each row, so only the type and the flag vary.
  QVLIB_ELEMENTSYMBOLOGY s{};
  struct Row {
    int type, graphic;
    bool expected;
  } rows[] = {{1, 1, true}, {2, 1, true}, {34, 1, true}, {35, 1, true}, {2, 0, false}, {3, 1, false}};
  for (auto const& row : rows) {
    s.elementType = row.type;
    s.graphicCell = row.graphic;
    EXPECT_EQ(feature_isGfxCell(&s), row.expected) << row.type << "/" << row.graphic;
  }
  EXPECT_FALSE(feature_isGfxCell(nullptr));
}

// The parsed forms the matcher keeps give the answers of the one-shot functions.
TEST_F(MatchValues, ParsedOnceAnswersAsTheOneShotForms) {
  // A fixed seed repeats the same ranges on each run, so a failure can be reproduced.
  std::mt19937 random(23);
  // Valid members are mixed with awkward ones: a reversed range, an empty member, blanks,
  // alternatives, and 256 just past the last index. The two forms have to agree on all of them,
  // whatever the answer is.
  const char* pieces[] = {"1",  "12", "13-", "-3",  "10-20", "1?", "2*", "BG", "[0-4]", "ByLevel",
                          "256", "0",  "5-2", "x|y", "7",     "",   " 9", "3 - 6"};
  for (int round = 0; round < 300; ++round) {
    std::string range;
    int members = 1 + int(random() % 4);
    for (int m = 0; m < members; ++m) range += (m ? "," : "") + std::string(pieces[random() % std::size(pieces)]);
    // Parsed once per range and then asked for many values, the way the matcher uses it. The
    // bounds differ between colours and weights, so one text needs two parsed forms.
    auto colours = comSymbRange::RangeString::parse(range.c_str(), comSymbRange::kColourBounds,
                                                    QVSTRING_WILDCARD_Alternatives, false, false);
    auto weights = comSymbRange::RangeString::parse(range.c_str(), comSymbRange::kWeightBounds,
                                                    QVSTRING_WILDCARD_Alternatives, false, false);
    // Starts at -2 so that ByCell is tried in each round, then moves on by 1 to 7. The random step
    // spreads the values over the rounds without running all 259 each time.
    for (int value = -2; value <= 256; value += 1 + int(random() % 7)) {
      EXPECT_EQ(colours.matchValue(comSymbRange::colourText(value).c_str()),
                comSymb_matchColourInRangeString(range.c_str(), value))
          << range << " colour " << value;
      // Weights stop at 31, so larger values are only asked of the colours.
      if (value < 32) {
        EXPECT_EQ(weights.matchValue(comSymbRange::weightText(value).c_str()),
                  comSymb_matchWeightInRangeString(range.c_str(), value))
            << range << " weight " << value;
      }
    }
  }
  const char* doubleLists[] = {"2-4", "1,2-4", "0.5", "3-3.5,10", "1-2,4-8,16"};
  for (const char* list : doubleLists) {
    auto parsed = comSymbRange::DoubleRanges::parse(list, false, model);
    for (double x = 0.25; x < 20; x += 0.37)
      for (double errScale : {0.0, 0.05}) {
        // Both start at the same -1, so the comparison below also catches one form writing a
        // likeness where the other leaves it alone.
        int a = -1, b = -1;
        EXPECT_EQ(parsed.contains(x, 0, errScale, model, &a, false),
                  comSymb_matchOneDoubleInRange(x, list, 0, errScale, model, &b, false))
            << list << " " << x;
        EXPECT_EQ(a, b) << list << " " << x;
      }
  }
}

}  // namespace
