// Matching an element against a feature: the order of tests, texts, flags and scores, the colour
// rules, weighting, angles, sharing, and the first matching feature of a tree.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "MicroStation/Features/match/comSymbMatch.h"
#include "MicroStation/Features/match/comSymbMatchTest.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/tree/featureTestTree.h"
#include "MicroStation/Features/symbology/qvSymbRead.h"
#include "MicroStation/Features/symbology/qvSymbText.h"
#include "host/dgn/mdlModelRef.h"
#include "MicroStation/Common/mainSettings.h"
#include "qvString/qvStringMatch.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlElementPaths.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlModelRef.h"
#include "host/testing/DgnFixture.h"
#include "qvString/qvStringDynamic.h"

namespace {

using namespace matchTest;

// A linear feature requiring level Road, colour 1, weight 2 and style 0 of lines; the element
// conforms.
struct Fixture {
  // Held on the heap and value-initialised by make_unique, so a switch the constructor does not
  // set is off. A test turns on just what it needs.
  std::unique_ptr<Options> options = std::make_unique<Options>();
  std::unique_ptr<Element> element = std::make_unique<Element>();
  // Exactly four tests are switched on: level, colour, weight and style. A conforming element
  // therefore scores a match weight of 4 and a sum of 400, the base for the expected scores below.
  Fixture() {
    Options& o = *options;
    o.featureType = FEATURE_TYPE_Linear;
    // Gates on the element type as well as on the values: types 3 and 4 are let in, and an element
    // of another type needs its own entry.
    o.switches.allowedElementTypes[3] = o.switches.allowedElementTypes[4] = 1;
    o.switches.levelOn = o.switches.colourOn = o.switches.weightOn = o.switches.styleOn = 1;
    std::strcpy(o.symbology.levelName, "Road");
    o.symbology.colour = 1;
    o.symbology.weight = 2;
    std::strcpy(o.symbology.lineStyle, "0");
    o.symbology.elementType = 3;
    Element& e = *element;
    e.elementType = 3;
    std::strcpy(e.levelName, "Road");
    e.colour = 1;
    e.weight = 2;
    std::strcpy(e.lineStyle, "0");
  }
};

// Passes no model and takes ranges as usable by default. The range switches of the options still
// decide whether a range text counts.
Outcome run(Fixture const& f, bool stopAtFirst = false, bool useRanges = true) {
  return matchTest::run(*f.options, *f.element, nullptr, stopAtFirst, useRanges);
}

// Activates a small drawing and puts the global settings back afterwards, so a test may change
// gSettings.config and gSettings.runtime freely. Other parts of gSettings are not restored here.
class Match : public ::testing::Test {
 protected:
  void SetUp() override {
    dgnTest::FileBuilder fb(u"match.dgn");
    fb.Level(u"Road", 1, 2);
    fb.Level(u"Roads", 1, 2);
    auto& colours = fb.File().Tables().colors;
    // Indexes 1 and 2 hold the same red, so they differ by index and agree by RGB. Index 3 is a
    // colour that fails both ways against 1.
    colours[1] = {255, 0, 0};
    colours[2] = {255, 0, 0};
    colours[3] = {0, 0, 255};
    fb.Activate();
    saved = gSettings.config;
    savedRuntime = gSettings.runtime;
    // The matcher keeps parsed ranges between calls. Dropping them lets each test start from the
    // options it builds itself.
    comSymbMatch::clearCache();
  }
  void TearDown() override {
    // Runs after failed assertions too, so a test that stops early does not leave its settings to
    // the next one.
    gSettings.config = saved;
    gSettings.runtime = savedRuntime;
  }
  decltype(gSettings.config) saved;
  decltype(gSettings.runtime) savedRuntime;
};

// Each row: a change of the feature or the element, the texts, the one flag and the score.
TEST_F(Match, OneChangeGivesItsTextFlagAndScore) {
  // One row is one change to the conforming pair. A row with an empty text must match, and one
  // with a text must fail with exactly that text.
  struct Row {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing; they work on the
    // fixture handed to them.
    void (*change)(Options&, Element&);
    const char* texts;  // "" when the element still conforms
    // A pointer to a member of the flag record, so the row names the flag itself and the loop can
    // read it from any outcome.
    Flag flag;          // null when no flag is raised
    QVLIB_MATCHSCORE score;  // scoreSum -1: not checked
  };
  // A differing level leaves three passes and one miss: 3 x 100 + 80 for Road against Roads = 380.
  // A hit through a range gives 300 + 99 = 399. Class, fill and attribute misses add 0, while
  // graphic groups 10 and 12 still add 99. An unsupported type ends the match before anything is
  // scored.
  const Row rows[] = {
      {"conforms", [](Options&, Element&) {}, "", nullptr, {4, 0, 400}},
      {"level case ignored", [](Options&, Element& e) { std::strcpy(e.levelName, "ROAD"); }, "", nullptr,
       {4, 0, 400}},
      {"level differs", [](Options&, Element& e) { std::strcpy(e.levelName, "Roads"); }, "Level (Road)",
       &QVLIB_MISMATCHFLAGS::levelOn, {3, 1, 380}},
      {"level in range",
       [](Options& o, Element& e) {
         std::strcpy(e.levelName, "Roads");
         o.switches.levelRangeOn = 1;
         std::strcpy(o.levelRange, "Rail,Road*");
       },
       "", nullptr, {4, 0, 399}},
      {"level range switch off",
       [](Options& o, Element& e) {
         // The range would accept Roads, but its switch stays off, so the text is ignored and the
         // plain level name decides.
         std::strcpy(e.levelName, "Roads");
         std::strcpy(o.levelRange, "Road*");
       },
       "Level (Road)", &QVLIB_MISMATCHFLAGS::levelOn, {3, 1, 380}},
      {"true colour of the same RGB", [](Options&, Element& e) { e.colour = 0x01FF0000; }, "", nullptr,
       {4, 0, 400}},
      {"true colour of another RGB", [](Options&, Element& e) { e.colour = 0x01FF0001; }, "Colour (1)",
       &QVLIB_MISMATCHFLAGS::colourOn, {3, 1, -1}},
      {"index of equal RGB without the RGB rule", [](Options&, Element& e) { e.colour = 2; }, "Colour (1)",
       &QVLIB_MISMATCHFLAGS::colourOn, {3, 1, -1}},
      {"colour in range",
       [](Options& o, Element& e) {
         e.colour = 3;
         o.switches.colourRangeOn = 1;
         std::strcpy(o.colourRange, "2-3");
       },
       "", nullptr, {4, 0, 399}},
      {"ByLevel colour against an index", [](Options&, Element& e) { e.colour = -1; }, "Colour (1)",
       &QVLIB_MISMATCHFLAGS::colourOn, {3, 1, -1}},
      {"weight differs", [](Options&, Element& e) { e.weight = 3; }, "Weight (2)", &QVLIB_MISMATCHFLAGS::weightOn,
       {3, 1, -1}},
      {"weight in range",
       [](Options& o, Element& e) {
         // "4-" has no upper end, so weight 5 passes although the feature's own weight is 2.
         e.weight = 5;
         o.switches.weightRangeOn = 1;
         std::strcpy(o.weightRange, "4-");
       },
       "", nullptr, {4, 0, 399}},
      {"ByLevel styles of any case",
       [](Options& o, Element& e) {
         // Only the word ByLevel counts here: neither its case nor the number in front of it on
         // the element's side makes a difference.
         std::strcpy(o.symbology.lineStyle, "BYLEVEL");
         std::strcpy(e.lineStyle, "(2) ByLevel");
       },
       "", nullptr, {4, 0, 400}},
      {"style differs", [](Options&, Element& e) { std::strcpy(e.lineStyle, "1"); }, "Style (0)",
       &QVLIB_MISMATCHFLAGS::styleOn, {3, 1, -1}},
      {"class",
       [](Options& o, Element& e) {
         // The feature's class stays 0, which the text names Primary.
         o.switches.classOn = 1;
         e.elementClass = 1;
       },
       "Class (Primary)", &QVLIB_MISMATCHFLAGS::classOn, {4, 1, 400}},
      {"graphic group",
       [](Options& o, Element& e) {
         o.switches.graphicGroupOn = 1;
         o.symbology.graphicGroup = 10;
         e.graphicGroup = 12;
       },
       "Gfx Group (10)", &QVLIB_MISMATCHFLAGS::graphicGroupOn, {4, 1, 499}},
      {"component count over the maximum",
       [](Options& o, Element& e) {
         o.switches.sizeOn = 1;
         o.symbology.componentCount = 10;
         // Twelve components exceed the maximum of ten. Fewer would pass, since the feature's
         // count is an upper limit and not a value to equal.
         e.componentCount = 12;
       },
       "Element over maximum size (12 / 10 components)", &QVLIB_MISMATCHFLAGS::sizeOn, {4, 1, -1}},
      {"size in kB at the maximum",
       [](Options& o, Element& e) {
         // The maximum itself is allowed: 4 kB against 4 passes and scores a full fifth test. The
         // second switch moves the check from the component count to the size in kB.
         o.switches.sizeOn = 1;
         o.switches.sizeIsMemory = 1;
         o.symbology.sizeKB = 4;
         e.sizeKB = 4;
       },
       "", nullptr, {5, 0, 500}},
      {"no attribute",
       [](Options& o, Element&) {
         o.switches.attributeOn = 1;
         o.symbology.attributeId = 7;
       },
       "No Attribute Set", &QVLIB_MISMATCHFLAGS::attributeOn, {4, 1, 400}},
      {"fill type",
       [](Options& o, Element&) {
         o.switches.fillOn = 1;
         o.symbology.filled = 1;
       },
       "Fill type (filled)", &QVLIB_MISMATCHFLAGS::fillOn, {4, 1, 400}},
      {"open element against a shape feature",
       [](Options& o, Element& e) {
         // The shape rule follows from the feature's type and has no switch. Its failure adds a
         // text and a mismatch weight of 1 but raises no flag.
         o.featureType = FEATURE_TYPE_Shape;
         e.isOpen = 1;
       },
       "Not closed element", nullptr, {4, 1, 400}},
      {"3D object without its attributes",
       [](Options& o, Element& e) {
         o.featureType = FEATURE_TYPE_3DObject;
         // Type 2 has to be let in first, or the type gate would fail before the 3D check is
         // reached.
         o.switches.allowedElementTypes[2] = 1;
         e.elementType = 2;
       },
       "Cell missing 3D Object attributes", nullptr, {4, 1, 400}},
      {"unsupported type", [](Options&, Element& e) { e.elementType = 15; }, "Unsupported element (type 15)",
       nullptr, {0, 0, 0}},
      {"type 0", [](Options& o, Element& e) { o.switches.allowedElementTypes[0] = 1, e.elementType = 0; },
       "Unsupported element (type 0)", nullptr, {0, 0, 0}},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.what);
    // A new pair for each row, because the changes are made in place and would otherwise add up.
    Fixture f;
    row.change(*f.options, *f.element);
    Outcome out = run(f);
    // The row's text decides the expected answer, so a row cannot ask for a match and a mismatch
    // text at once.
    EXPECT_EQ(out.matched, !*row.texts);
    EXPECT_EQ(out.texts, row.texts);
    // Counting the raised flags as well as reading the named one catches a test that sets a second
    // flag by mistake.
    EXPECT_EQ(setFlags(out.flags), row.flag ? 1 : 0);
    if (row.flag) { EXPECT_EQ(out.flags.*row.flag, 1); }
    EXPECT_EQ(out.score.matchWeight, row.score.matchWeight);
    EXPECT_EQ(out.score.mismatchWeight, row.score.mismatchWeight);
    // A negative sum marks rows whose likeness is left open; their weights are still checked.
    if (row.score.scoreSum >= 0) { EXPECT_EQ(out.score.scoreSum, row.score.scoreSum); }
  }
}

// The line-style scale of the mismatch text has as many decimals as the active design file's
// resolution gives.
TEST_F(Match, TheLineStyleScaleTextFollowsTheResolution) {
  // The decimals follow the powers of ten in the resolution: 10000 gives four, 100 gives two and 1
  // gives none, where 2.5 is written as 2.
  struct Case {
    double uorPerMaster;
    const char* texts;
  } const cases[] = {{10000, "Linestyle scale (2.5000)"}, {100, "Linestyle scale (2.50)"}, {1, "Linestyle scale (2)"}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.uorPerMaster);
    DgnModelP model = mdlModelRef_getDgnModel(mdlModelRef_getActive());
    ModelUnits units = model->GetUnits();
    units.uorPerMaster = c.uorPerMaster;
    // GetUnits hands back a value that is changed here and has to be written back. The test stops
    // if that fails, as the expected decimals would mean nothing.
    ASSERT_EQ(model->SetUnits(units), 0);
    Fixture f;
    // Both sides get the same custom style, so the style test passes and the scale is the only
    // difference.
    std::strcpy(f.options->symbology.lineStyle, "Dash");
    std::strcpy(f.element->lineStyle, "Dash");
    f.options->switches.lineStyleScaleOn = 1;
    f.options->symbology.lineStyleScale = 1;
    // The text quotes this value, the element's 2.5, whereas most texts in this test class quote
    // what the feature requires.
    f.element->lineStyleScale = 2.5;
    // No tolerance: the scales differ.
    WCharP list = nullptr;
    // Called directly so that the active model can be passed, since the resolution is read from
    // it.
    EXPECT_FALSE(comSymb_match(f.options.get(), f.element.get(), 1, 0, 1, nullptr, &list, true, nullptr, false, nullptr,
                               mdlModelRef_getActive()));
    EXPECT_EQ(ascii(list), c.texts);
    // Each pass starts with a null list and owns what the match allocated for it.
    qvStringDynamic_free(&list);
  }
}

TEST_F(Match, RgbRuleTurnsEqualRgbIndexesIntoANearPass) {
  Fixture f;
  f.element->colour = 2;  // same RGB as colour 1
  // Off by default here: the table above shows the same pair of indexes failing without it.
  gSettings.config.bCheckRgbColourMatch = 1;
  Outcome out = run(f);
  EXPECT_TRUE(out.matched);
  // Three exact passes and one through equal RGB: 300 + 99. The point lost ranks a feature with
  // the very same index above this one.
  EXPECT_EQ(out.score.scoreSum, 399);
  // A range string decides instead of the RGB rule once its switch is on.
  f.options->switches.colourRangeOn = 1;
  // Colour 2 is not in "5", and the equal RGB no longer helps.
  std::strcpy(f.options->colourRange, "5");
  EXPECT_EQ(run(f).texts, "Colour (1)");
  EXPECT_TRUE(run(f, false, false).matched);  // without ranges the RGB rule holds again
}

TEST_F(Match, StopAtFirstKeepsTheFirstTextAndFlagButNotItsScore) {
  Fixture f;
  std::strcpy(f.element->levelName, "Roads");
  f.element->colour = 3;
  f.element->weight = 7;
  std::strcpy(f.element->lineStyle, "4");
  // Without stopping, the texts come in the order the tests run: level, colour, weight, style.
  // That order decides which failure the stopping run reports.
  Outcome all = run(f);
  EXPECT_EQ(all.texts, "Level (Road), Colour (1), Weight (2), Style (0)");
  EXPECT_EQ(setFlags(all.flags), 4);
  EXPECT_EQ(all.score.mismatchWeight, 4);

  Outcome first = run(f, true);
  EXPECT_FALSE(first.matched);
  EXPECT_EQ(first.texts, "Level (Road)");
  EXPECT_EQ(first.flags.levelOn, 1);
  EXPECT_EQ(setFlags(first.flags), 1);
  // None of the three can be negative, so a zero sum means that each of them is zero: the failing
  // test adds neither its weight nor its likeness.
  EXPECT_EQ(first.score.matchWeight + first.score.mismatchWeight + first.score.scoreSum, 0);

  // Tests that pass before the first failure still score.
  std::strcpy(f.element->levelName, "Road");
  // The level now passes and is counted as 1 and 100 before the colour fails. The differing weight
  // and style are not reached.
  Outcome second = run(f, true);
  EXPECT_EQ(second.texts, "Colour (1)");
  EXPECT_EQ(second.score.matchWeight, 1);
  EXPECT_EQ(second.score.scoreSum, 100);
}

TEST_F(Match, LevelWeightingCountsTheTestThreeTimes) {
  // The setting is an extra weight on top of the normal one, so 2 makes the level count 1 + 2 = 3
  // times.
  gSettings.config.byWeightingLevelName = 2;
  Fixture f;
  Outcome pass = run(f);
  // Three for the level and one each for colour, weight and style make 6, and six full likenesses
  // make 600.
  EXPECT_EQ(pass.score.matchWeight, 6);
  EXPECT_EQ(pass.score.scoreSum, 600);
  std::strcpy(f.element->levelName, "Roads");
  Outcome fail = run(f);
  EXPECT_EQ(fail.score.matchWeight, 3);
  EXPECT_EQ(fail.score.mismatchWeight, 3);
  // The other three tests pass for 300. The failed level adds its likeness of 80 three times,
  // which gives 540.
  EXPECT_EQ(fail.score.scoreSum, 300 + 3 * 80);
}

// The limit itself is included: 10.25 and 9.75 pass against 10, and a hundredth further fails on
// both sides. The values at the limit are exact in binary, so rounding does not blur the test.
TEST_F(Match, AnglesPassWithinAQuarterDegree) {
  struct Row {
    double element;
    bool matched;
  } rows[] = {{10.25, true}, {9.75, true}, {10.26, false}, {9.74, false}};
  for (Row const& row : rows) {
    SCOPED_TRACE(row.element);
    Fixture f;
    f.options->featureType = FEATURE_TYPE_Text;
    // The element becomes a text of type 17, which the fixture does not let in by itself.
    f.options->switches.allowedElementTypes[17] = 1;
    f.options->switches.angleZOn = 1;
    f.options->symbology.zAngle = 10;
    f.element->elementType = 17;
    f.element->zAngle = row.element;
    Outcome out = run(f);
    EXPECT_EQ(out.matched, row.matched);
    EXPECT_EQ(out.flags.angleZOn, row.matched ? 0 : 1);
    // The text gives the required angle with one decimal and # in place of a degree sign.
    if (!row.matched) { EXPECT_EQ(out.texts, "Z angle (10.0#)"); }
  }
  // Angles are not tested for linear features.
  Fixture f;
  f.options->switches.angleZOn = 1;
  // 45 is far from the required 0, so the match shows that the switch has no effect for this
  // feature type.
  f.element->zAngle = 45;
  EXPECT_TRUE(run(f).matched);
}

// Cells differ from other types at the type gate: a shared cell against a feature for normal
// cells, or the reverse, is not turned away as a wrong type. The remaining tests run first, so
// their mismatches are reported as well.
TEST_F(Match, SharingDiffersReachesTheCellTestsThenFails) {
  Fixture f;
  f.options->featureType = FEATURE_TYPE_Cell;
  f.options->symbology.elementType = 2;
  f.options->switches.allowedElementTypes[2] = 1;
  f.element->elementType = 35;
  // A second difference, to show that the level is still tested and that its text comes before the
  // one about sharing.
  std::strcpy(f.element->levelName, "Roads");
  Outcome out = run(f);
  EXPECT_EQ(out.texts, "Level (Road), Cell is shared");
  EXPECT_EQ(QVSYMB_FLAG_cellShared(out.flags), 1);
  // The two directions have separate flags, so the opposite one has to stay clear.
  EXPECT_EQ(QVSYMB_FLAG_cellNotShared(out.flags), 0);
  // The other way round.
  f.options->symbology.elementType = 35;
  f.options->switches.allowedElementTypes[2] = 0;
  f.options->switches.allowedElementTypes[35] = 1;
  f.element->elementType = 2;
  // The level conforms again, which leaves sharing as the only reason to fail.
  std::strcpy(f.element->levelName, "Road");
  out = run(f);
  EXPECT_EQ(out.texts, "Cell is not shared");
  EXPECT_EQ(QVSYMB_FLAG_cellNotShared(out.flags), 1);
  // Allowing instances makes them an ordinary match.
  f.options->switches.allowedElementTypes[2] = 1;
  // The type gate decides and not the feature's own element type, which is still 35 here while the
  // element is of type 2.
  EXPECT_TRUE(run(f).matched);
}

// The parsed form of a range is kept per feature, so it must follow the text and not only the
// address of the options. Without that, the second call would still answer for "3".
TEST_F(Match, ChangedRangeTextIsParsedAgain) {
  Fixture f;
  f.options->switches.colourRangeOn = 1;
  std::strcpy(f.options->colourRange, "3");
  f.element->colour = 3;
  EXPECT_TRUE(run(f).matched);
  std::strcpy(f.options->colourRange, "4");  // the same block, changed
  EXPECT_FALSE(run(f).matched);
}

TEST_F(Match, MissingRecordsGiveFalseAndRecordNothing) {
  Fixture f;
  WCharP list = nullptr;
  // Starts with values other than zero, so a call that clears or adds to the score would show.
  QVLIB_MATCHSCORE score{1, 2, 3};
  EXPECT_FALSE(comSymb_match(nullptr, f.element.get(), 1, 0, 0, nullptr, &list, true, nullptr, false, &score, nullptr));
  // Either record may be missing, and both calls share one list: it is still null only if neither
  // of them wrote a text.
  EXPECT_FALSE(comSymb_match(f.options.get(), nullptr, 1, 0, 0, nullptr, &list, true, nullptr, false, &score, nullptr));
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(score.scoreSum, 3);
}

// The first matching feature: tree order, groups and separators skipped with their children
// still walked.
TEST_F(Match, FirstMatchFollowsTreeOrderAndSkipsGroups) {
  // In tree order the nodes are the group G with a and b, a separator, then c and d. The children
  // of G come before its later siblings.
  featureTest::Tree tree("T\n  G/\n    a\n    b\n  -\n  c\n  d\n");
  Fixture f;
  // Gives a node the fixture's requirements with a level of its own. The lookup by name comes
  // first because the copy below replaces the whole options block, including the name.
  auto require = [&](const char* name, const char* level) {
    QVLIB_SYMBOLOGYFEATURE* r = featureTest::find(tree.head, name);
    // Read before the copy, which overwrites it; a separator has to stay one.
    int type = r->options.featureType;
    std::memcpy(&r->options, f.options.get(), sizeof r->options);
    r->options.featureType = type == FEATURE_TYPE_Separator ? type : FEATURE_TYPE_Linear;
    std::strcpy(r->options.symbology.levelName, level);
    return r;
  };
  QVLIB_SYMBOLOGYFEATURE* group = require("G", "Road");
  QVLIB_SYMBOLOGYFEATURE* a = require("a", "Rail");
  QVLIB_SYMBOLOGYFEATURE* b = require("b", "Road");
  QVLIB_SYMBOLOGYFEATURE* c = require("c", "Road");
  require("d", "Road");
  // Reads the fixture's element at the time of the call, so the changes of level names between the
  // checks take effect.
  auto find = [&](QVLIB_SYMBOLOGYFEATURE* from) {
    return qvSymb_findMatchingFeatureExt(from, f.element.get(), true, false, 1, 0, 0, false, nullptr, nullptr);
  };
  EXPECT_EQ(find(tree.head), b);  // the group's own options match, but a group is never returned
  // With b out of the way, c is the next match. d would match as well but comes later.
  std::strcpy(b->options.symbology.levelName, "Rail");
  EXPECT_EQ(find(tree.head), c);  // the separator between is skipped
  std::strcpy(a->options.symbology.levelName, "Road");
  EXPECT_EQ(find(tree.head), a);  // a child of the first sibling before a later sibling
  std::strcpy(f.element->levelName, "Canal");
  EXPECT_EQ(find(tree.head), nullptr);
  (void)group;
}

// The first-match walk's answer for a spread of features and elements (type gates with shared
// and normal cells, levels with case, ranges, index, true and ByLevel colours, the RGB rule,
// weights, notes, graphic cells): the first feature in tree order that comSymb_match passes,
// whether the walk runs outside a session, inside one on the records, or on the compact array a
// session makes after a few walks.
TEST_F(Match, FirstMatchIsTheFirstPassingFeatureInEveryKindOfWalk) {
  // Builds its own tree in place of the test helper's, so that 60 features with mixed requirements
  // can be made in a loop.
  QVLIB_SYMBOLOGYFEATURE* root = featureTable_createList(u"Walk");
  // The fixed seed keeps features, elements and matches the same on each run. Both are drawn from
  // one sequence, so adding a draw changes everything after it.
  std::mt19937 random(7);
  auto pick = [&](auto const& values) { return values[random() % std::size(values)]; };
  const int kTypes[] = {FEATURE_TYPE_Linear, FEATURE_TYPE_Cell, FEATURE_TYPE_Any, FEATURE_TYPE_Note, FEATURE_TYPE_Text};
  // The empty list makes features that let no element type in, and {2, 35} makes features that
  // take both normal and shared cells.
  const std::vector<int> kAllowed[] = {{3, 4}, {2}, {35}, {17, 7}, {2, 35}, {}};
  const int kFeatureElementTypes[] = {3, 2, 35};
  const char* const kLevels[] = {"Road", "ROAD", "Rail", "Roads"};
  const char* const kLevelRanges[] = {"", "Ro*", "Rail,Roads"};
  // 1 and 2 have equal RGB, so the answers can change with the RGB rule. The last value is a true
  // colour and not an index.
  const int32_t kColours[] = {1, 2, 3, QVSYMB_COLOUR_BYLEVEL, 0x1000005};
  const int32_t kWeights[] = {2, 3};
  for (int g = 0; g < 4; ++g) {
    Options o{};
    std::snprintf(o.name, sizeof o.name, "G%d", g);
    // The groups have to be skipped by the walk while their children are still reached, so each of
    // the 60 features sits one step below a group.
    QVLIB_SYMBOLOGYFEATURE* group = feature_addNewUnderFeature(root, &o, root, FEATURE_FLAG_Group);
    for (int k = 0; k < 15; ++k) {
      Options f{};
      std::snprintf(f.name, sizeof f.name, "F%d_%d", g, k);
      f.featureType = pick(kTypes);
      for (int t : pick(kAllowed)) f.switches.allowedElementTypes[t] = 1;
      f.symbology.elementType = pick(kFeatureElementTypes);
      // Each test is switched at random, so many features check only part of the symbology. Here
      // the level is tested in about three of four.
      f.switches.levelOn = random() % 4 != 0;
      std::strcpy(f.symbology.levelName, pick(kLevels));
      f.switches.levelRangeOn = random() % 2;
      // May be empty while the range switch is on, which is a case the walks have to treat the
      // same way as well.
      std::strcpy(f.levelRange, pick(kLevelRanges));
      f.switches.colourOn = random() % 3 != 0;
      f.symbology.colour = pick(kColours);
      f.switches.colourRangeOn = random() % 3 == 0;
      std::strcpy(f.colourRange, "1-3");
      f.switches.weightOn = random() % 3 != 0;
      f.symbology.weight = pick(kWeights);
      f.switches.weightRangeOn = random() % 3 == 0;
      std::strcpy(f.weightRange, "2-4");
      std::strcpy(f.symbology.lineStyle, "0");
      feature_addNewUnderFeature(root, &f, group, 0);
    }
  }
  // The list ids are assigned once the tree is complete and before any walk is made.
  featureTable_addListIds(root);
  // The reference order: the features a walk may return, in the order it visits them. The same
  // three kinds of node are left out as in the walk itself: groups, separators and features of
  // unknown type.
  std::vector<QVLIB_SYMBOLOGYFEATURE*> order;
  featureTable_modifyFeatureList(
      root,
      [](QVLIB_SYMBOLOGYFEATURE* r, void* out) {
        if (!feature_isGroup(r) && r->options.featureType != FEATURE_TYPE_Unknown &&
            r->options.featureType != FEATURE_TYPE_Separator)
          static_cast<std::vector<QVLIB_SYMBOLOGYFEATURE*>*>(out)->push_back(r);
        // Zero lets the walk go on to the next node, so the whole tree is collected.
        return 0;
      },
      &order);
  // Type 6 is in none of the allowed lists above, just as Canal, colour 4 and weight 9 below are
  // asked for by no feature. They bring in misses.
  const int kElementTypes[] = {3, 4, 2, 35, 17, 7, 6};
  const char* const kElementLevels[] = {"Road", "road", "Roads", "Rail", "Canal"};
  const int32_t kElementColours[] = {1, 2, 3, 4, QVSYMB_COLOUR_BYLEVEL, 0x1000005};
  const int32_t kElementWeights[] = {2, 3, 4, 9};
  std::vector<Element> elements(200);
  for (Element& e : elements) {
    e.elementType = pick(kElementTypes);
    e.graphicCell = random() % 2;
    std::strcpy(e.levelName, pick(kElementLevels));
    e.colour = pick(kElementColours);
    e.weight = pick(kElementWeights);
    std::strcpy(e.lineStyle, "0");
  }
  DgnModelRefP model = mdlModelRef_getActive();
  int found = 0;
  for (bool rgb : {false, true}) {
    // Set before both the reference and the walks, so that they answer under the same rule.
    gSettings.config.bCheckRgbColourMatch = rgb;
    for (bool ranges : {true, false}) {
      // The expected answers come from plain comSymb_match calls in tree order, which share none
      // of the walk's shortcuts.
      std::vector<QVLIB_SYMBOLOGYFEATURE*> want;
      for (Element const& e : elements) {
        QVLIB_SYMBOLOGYFEATURE* first = nullptr;
        for (QVLIB_SYMBOLOGYFEATURE* r : order)
          if (comSymb_match(&r->options, &e, 1, 0, 0, nullptr, nullptr, ranges, nullptr, true, nullptr, model)) {
            first = r;
            break;
          }
        want.push_back(first);
        // Counts over the four combinations of settings, so up to 800 matches are possible with
        // 200 elements.
        found += first != nullptr;
      }
      auto walk = [&](Element const& e) {
        return qvSymb_findMatchingFeatureExt(root, &e, ranges, false, 1, 0, 0, false, nullptr, model);
      };
      // Has to run before the session is opened below, because an open session changes how the
      // walk works.
      for (size_t i = 0; i < elements.size(); ++i) EXPECT_EQ(walk(elements[i]), want[i]) << "outside a session, " << i;
      // Opened anew for each combination and closed at the end of the block. What it prepares
      // therefore does not outlive the settings it was made under.
      comSymbMatch::FirstMatchSession session;
      for (int pass = 0; pass < 2; ++pass)  // the records first, then the compact array
        for (size_t i = 0; i < elements.size(); ++i)
          EXPECT_EQ(walk(elements[i]), want[i]) << "in a session, pass " << pass << ", element " << i;
    }
  }
  // Two walks that both find nothing would agree as well, so the comparison means little unless
  // enough elements have a match.
  EXPECT_GT(found, 40) << "the spread gives matches as well as misses";
  // The list was made by hand here, so the test also has to destroy it.
  featureTable_destroyList(&root);
}

}  // namespace

namespace {

// Which elements the engine checks: the type table, third-party linkages by their switches,
// orphan cells unless excluded.
TEST_F(Match, SupportedElementsFollowTheTypeTableAndTheLinkageSwitches) {
  // The runtime table may hold anything at this point, so it is filled from the defaults. TearDown
  // puts the earlier one back.
  std::copy(std::begin(kMainSettingsSupportedTypes), std::end(kMainSettingsSupportedTypes),
            gSettings.runtime.iSupportedTypesA);
  dgnTest::FileBuilder fb(u"supported.dgn");
  auto m = fb.Model();
  UInt32 line = m.Line({0, 0, 0}, {1, 0, 0});
  UInt32 geopak = m.WithLinkage(dgnTest::userLinkage(20299, {1, 2, 3, 4})).LineString({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
  UInt32 inroads = m.WithLinkage(dgnTest::userLinkage(22185, {1, 2, 3, 4})).Line({0, 0, 0}, {1, 0, 0});
  // A linkage whose id belongs to neither switch: the element stays supported without any setting.
  UInt32 user = m.WithLinkage(dgnTest::userLinkage(1000, {1, 2, 3, 4})).Line({0, 0, 0}, {1, 0, 0});
  auto el = [&](UInt32 pos) { return m.Model().PeekElement(pos); };
  // The last argument excludes orphan cells and is off here; the one check that needs it makes the
  // call itself.
  auto supported = [&](UInt32 pos) { return qvSymb_elmIsSupported(el(pos), true, pos, m.Ref(), false); };
  EXPECT_TRUE(supported(line));
  EXPECT_TRUE(supported(user));
  EXPECT_FALSE(supported(geopak));
  EXPECT_FALSE(supported(inroads));
  gSettings.config.bCheckGeopak = 1;
  EXPECT_TRUE(supported(geopak));
  // Each switch admits only its own linkage: the first one is on and the other element is still
  // refused.
  EXPECT_FALSE(supported(inroads));
  EXPECT_FALSE(qvSymb_elmIsSupported(nullptr, false, 0, m.Ref(), false));
  // Orphan cells unless excluded; associative regions only with the pattern check.
  auto orphanCell = m.Cell(nullptr, {0, 0, 0});
  orphanCell.Line({0, 0, 0}, {1, 1, 0});
  UInt32 orphan = orphanCell.Add();
  EXPECT_TRUE(supported(orphan));
  EXPECT_FALSE(qvSymb_elmIsSupported(el(orphan), true, orphan, m.Ref(), true));
  MSElement header;
  DPoint3d origin{0, 0, 0};
  // The header is made as an ordinary cell and becomes an associative region through the
  // parameters set on it next. Both steps are asserted, since the checks below mean nothing
  // without them.
  ASSERT_EQ(mdlCell_create(&header, u"REGION", &origin, false), 0);
  AssocRegionParams params{};
  params.operation = ASSOCREGION_Union;
  ASSERT_EQ(mdlAssocRegion_setParams(&header, &params), 0);
  dgnTest::ComplexBuilder regionCell(m, header);
  regionCell.Shape({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}});
  UInt32 region = regionCell.Add();
  // A named ordinary cell next to the region, to show that the pattern setting affects regions and
  // not cells in general.
  UInt32 door = m.CellOfThree(u"DOOR");
  gSettings.config.bCheckPatterns = 0;
  EXPECT_FALSE(supported(region));
  EXPECT_TRUE(supported(door));
  gSettings.config.bCheckPatterns = 1;
  EXPECT_TRUE(supported(region));
  // A type missing from the table.
  gSettings.runtime.iSupportedTypesA[4] = 99;  // the slot of lines
  EXPECT_FALSE(supported(line));
}

}  // namespace

namespace {

// The tag-symbology test: the element's tag symbology (a key-in script) against a feature of the
// loaded tables named by the feature's requirement.
TEST_F(Match, TagSymbologyAgainstTheNamedFeature) {
  featureTest::Tree tree("T\n  TagText:3\n");
  QVLIB_SYMBOLOGYFEATURE* tag = featureTest::find(tree.head, "TagText");
  tag->options.switches.allowedElementTypes[17] = tag->options.switches.allowedElementTypes[37] = 1;
  // The tag feature checks level and colour only, so the wt and lc entries in the scripts below
  // have no say.
  tag->options.switches.levelOn = tag->options.switches.colourOn = 1;
  std::strcpy(tag->options.symbology.levelName, "Walls");
  tag->options.symbology.colour = 4;
  // Hides the fixture's member of the same name. This one is the loaded tree, which TearDown does
  // not restore.
  QVLIB_SYMBOLOGYFEATURE* saved = featureModel_getSettings()->loadedTree;
  // The name required by a feature is looked up in the loaded tree, so the test tree has to take
  // that place.
  featureModel_getSettings()->loadedTree = tree.head;
  gSettings.config.bCheckAttachedTags = 1;

  struct Row {
    const char* featureName;
    const char* script;
    // -1 means that the element's tags agree on one symbology. The row with 0 fails although its
    // script fits the tag feature.
    int mismatchIndex;
    // A mismatch against the tag feature is wrapped: its own text, Colour (4), stands inside the
    // one for tag symbology.
    const char* texts;
  } rows[] = {
      {"T.TagText", "lv=Walls;\nco=4;\nwt=1;\nlc=0;\n", -1, ""},
      {"T.TagText", "lv=Walls;\nco=1;\nwt=1;\nlc=0;\n", -1, "Tag symbology: (Colour (4))"},
      {"T.TagText", "lv=Walls;co=4;", 0, "Tag symbology: (Multiple tag symbologies defined)"},
      {"T.Nope", "lv=Walls;co=4;", -1, "Tag feature not found (T.Nope)"},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.texts);
    Fixture f;
    // The feature's own four tests are switched off, so the text and the flag can come only from
    // the tag symbology.
    f.options->switches.levelOn = f.options->switches.colourOn = 0;
    f.options->switches.weightOn = f.options->switches.styleOn = 0;
    f.options->switches.tagSymbologyOn = 1;
    std::strcpy(f.options->symbology.tagSymbology, row.featureName);
    f.element->tagSetCount = 1;
    std::strcpy(f.element->tagSetNames, "Pipe");
    std::strcpy(f.element->tagNames, "Pipe,Owner");
    std::strcpy(f.element->tagSymbology, row.script);
    f.element->tagSymbologyMismatch = int16_t(row.mismatchIndex);
    Outcome out = run(f);
    EXPECT_EQ(out.matched, !*row.texts);
    EXPECT_EQ(out.texts, row.texts);
    EXPECT_EQ(out.flags.tagSymbologyOn, *row.texts ? 1 : 0);
  }
  // Put back before the local tree goes out of scope, so the settings do not keep a pointer to it.
  featureModel_getSettings()->loadedTree = saved;
}

}  // namespace

namespace {

// The scan toggles: each element is scanned by the toggle of its feature type only, tags also by
// the tags toggle.
TEST_F(Match, ScanTogglesChooseTheElementsOfTheirFeatureType) {
  // Kept by hand because the fixture restores only config and runtime, not the dialog settings.
  auto const savedScan = gSettings.dialog.conform.scanType;
  dgnTest::FileBuilder fb(u"scanned.dgn");
  auto m = fb.Model();
  fb.Activate();
  UInt32 line = m.Line({0, 0, 0}, {1, 0, 0});
  UInt32 shape = m.Shape({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}});
  UInt32 text = m.Text(u"A", {0, 0, 0}, 1);
  auto door = m.Cell(u"DOOR", {5, 0, 0});
  door.Line({5, 0, 0}, {6, 0, 0});
  UInt32 cell = door.Add();
  // Attached to the line above, yet scanned by its own position and not as a part of that line.
  UInt32 tag = m.TagText(line, u"Set", u"Name", u"x", {0, 0, 0});
  using Scan = decltype(gSettings.dialog.conform.scanType);
  struct Row {
    const char* what;
    UInt32 pos;
    // A pointer to member lets one row both switch its toggle on and tell the loop which toggle it
    // is.
    int32_t Scan::*toggle;
  } const rows[] = {
      {"line", line, &Scan::iLinear},
      {"shape", shape, &Scan::iShape},
      {"text", text, &Scan::iText},
      {"cell", cell, &Scan::iCells},
      {"tag", tag, &Scan::iTags},
  };
  // Reads the element afresh, asks, and frees the descriptor before it returns. It checks with
  // EXPECT because ASSERT cannot be used in a function that returns a value.
  auto scanned = [&](UInt32 pos) {
    MSElementDescrP d = nullptr;
    EXPECT_GT(mdlElmdscr_read(&d, pos, m.Ref(), false, nullptr), 0);
    bool result = qvSymb_elmIsScannedFor(d, pos, m.Ref());
    mdlElmdscr_freeAll(&d);
    return result;
  };
  // Each toggle is on alone against all five elements, 25 combinations, so a toggle that takes in
  // too much is caught as well as one that misses its own.
  for (Row const& on : rows) {
    auto& scan = gSettings.dialog.conform.scanType;
    // Clears every toggle first, so nothing is left over from the previous row.
    scan = {};
    scan.*on.toggle = 1;
    for (Row const& r : rows) {
      // A tag reads as a text, so the texts toggle scans it too.
      bool expected = &r == &on || (r.pos == tag && on.toggle == &Scan::iText);
      EXPECT_EQ(scanned(r.pos), expected) << on.what << " on, " << r.what;
    }
  }
  EXPECT_FALSE(qvSymb_elmIsScannedFor(nullptr, 0, m.Ref()));
  gSettings.dialog.conform.scanType = savedScan;
}

}  // namespace

namespace {

// The tag tests of a feature against elements read from a drawing whose file defines the tag sets
// Pipe (Owner character, Depth integer, Diameter real) and Valve (Note): "<ALL>" and the values of
// every tag of the listed sets are checked against the definitions the drawing holds.
TEST_F(Match, TagRequirementsAgainstTheDrawingsTagSets) {
  dgnTest::FileBuilder fb(u"tags.dgn");
  // The place of a tag in its set, counted from 0, is what the tag values of a feature refer to:
  // Owner 0, Depth 1, Diameter 2.
  fb.File().Tables().tagSets = {
      {1, WString(u"Pipe"), 0,
       {{1, WString(u"Owner"), WString(), MSELM_TAG_CHARACTER, WString(u"City"), 0},
        {2, WString(u"Depth"), WString(), MSELM_TAG_LONG, WString(u"0"), 0},
        {3, WString(u"Diameter"), WString(), MSELM_TAG_DOUBLE, WString(u"1"), TAGDEF_HIDDEN}}},
      {2, WString(u"Valve"), 0, {{1, WString(u"Note"), WString(), MSELM_TAG_CHARACTER, WString(), 0}}},
  };
  auto m = fb.Model();
  fb.Activate();
  // Four lines for the cases: all three tags of Pipe, only Owner with another value, a tag of a
  // different set, and no tags.
  UInt32 full = m.Line({0, 0, 0}, {10, 0, 0});
  m.TagText(full, u"Pipe", u"Owner", u"City", {0, 1, 0});
  m.TagNumber(full, u"Pipe", u"Depth", MSELM_TAG_LONG, 7, {0, 2, 0});
  m.TagNumber(full, u"Pipe", u"Diameter", MSELM_TAG_DOUBLE, 1.5, {0, 3, 0}, 1.0, true);
  UInt32 partial = m.Line({0, 10, 0}, {10, 10, 0});
  m.TagText(partial, u"Pipe", u"Owner", u"Town", {0, 11, 0});
  UInt32 valve = m.Line({0, 20, 0}, {10, 20, 0});
  m.TagText(valve, u"Valve", u"Note", u"shut", {0, 21, 0});
  UInt32 bare = m.Line({0, 30, 0}, {10, 30, 0});
  // The tag tests depend on this setting, so it is switched on before any element is read.
  gSettings.config.bCheckAttachedTags = 1;
  // Reads an element the way the program does, from the drawing into a record, instead of filling
  // the record by hand. The descriptor is freed here, and the caller gets only the record.
  auto read = [&](UInt32 pos) {
    auto record = std::make_unique<Element>();
    MSElementDescrP d = nullptr;
    EXPECT_GT(mdlElmdscr_read(&d, pos, m.Ref(), false, nullptr), 0);
    EXPECT_EQ(qvSymb_readFromElement(d, &d->el, pos, m.Ref(), record.get()), 0);
    mdlElmdscr_freeAll(&d);
    return record;
  };

  struct Row {
    const char* what;
    void (*require)(Options&);
    UInt32 element;
    const char* texts;  // "" when the element conforms
    // A list, since one element can fail both the required tags and the tag values.
    std::vector<Flag> flags;
    QVLIB_MATCHSCORE score;
  };
  // Shared by the first three rows: the same requirement against the full, the partly tagged and
  // the bare line.
  auto allTags = [](Options& o) {
    o.switches.tagsOn = 1;
    std::strcpy(o.symbology.tagSetNames, "Pipe");
    std::strcpy(o.symbology.tagNames, "<ALL>");
  };
  // The sum of a tag test is the share of its checks that pass, rounded down: one tag of three
  // gives 33, and 8 checks of 9 give 88. The required tags and the tag values are two separate
  // tests, so a full pass of both scores 200.
  const Row rows[] = {
      {"every tag of the set", allTags, full, "", {}, {1, 0, 100}},
      // Owner is found and the set's walk stops at Depth: 1 of 3 found.
      {"a tag of the set missing", allTags, partial, "Required tag missing (Pipe.Depth)",
       {&QVLIB_MISMATCHFLAGS::tagsOn}, {0, 1, 33}},
      {"no tags at all", allTags, bare, "Required tag missing (Pipe.Owner)", {&QVLIB_MISMATCHFLAGS::tagsOn},
       {0, 1, 0}},
      {"a named pair",
       [](Options& o) {
         o.switches.tagsOn = 1;
         std::strcpy(o.symbology.tagSetNames, "Pipe");
         std::strcpy(o.symbology.tagNames, "Pipe,Depth");
       },
       partial, "Required tag missing (Pipe.Depth)", {&QVLIB_MISMATCHFLAGS::tagsOn}, {0, 1, -1}},
      {"values of every tag by its place in the set",
       [](Options& o) {
         // An entry holds the tag's place, the value and a display code, with ; between entries.
         // Depth 7 lies in 5-9 and Diameter 1.5 in 1-2, so numeric tags are compared as ranges.
         // The hidden Diameter passes with display code 0.
         o.switches.tagsOn = o.switches.tagValuesOn = 1;
         std::strcpy(o.symbology.tagSetNames, "Pipe");
         std::strcpy(o.symbology.tagNames, "<ALL>");
         std::strcpy(o.symbology.tagValues, "0`City`1;1`5-9`1;2`1-2`0;");
       },
       full, "", {}, {2, 0, 200}},
      // Owner's value differs; Depth and Diameter have no entry: 2 checks of 5 pass.
      {"values of a partly tagged element",
       [](Options& o) {
         // The same requirement as in the row above, so the differences come from the element
         // alone. Town is not City, and the missing Depth and Diameter are reported by name.
         o.switches.tagsOn = o.switches.tagValuesOn = 1;
         std::strcpy(o.symbology.tagSetNames, "Pipe");
         std::strcpy(o.symbology.tagNames, "<ALL>");
         std::strcpy(o.symbology.tagValues, "0`City`1;1`5-9`1;2`1-2`0;");
       },
       partial,
       "Required tag missing (Pipe.Depth), Tag value (Pipe.Owner), Tag value missing (Pipe.Depth), "
       "Tag value missing (Pipe.Diameter)",
       {&QVLIB_MISMATCHFLAGS::tagsOn, &QVLIB_MISMATCHFLAGS::tagValuesOn}, {0, 2, 33 + 40}},
      // Without the required-tag switch the rows follow the set's definition and each tag is found
      // among the element's pairs: Depth 7 is not 8; 8 of 9 checks pass.
      {"values of the listed sets' tags",
       [](Options& o) {
         o.switches.tagValuesOn = 1;
         // At this wildcard level "Ci*" takes City, so Depth is the only failure.
         o.symbology.tagRegex = QVSTRING_WILDCARD_Simple;
         std::strcpy(o.symbology.tagSetNames, "Pipe");
         std::strcpy(o.symbology.tagValues, "0`Ci*`1;1`8`2;2``2;");
       },
       full, "Tag value (Pipe.Depth)", {&QVLIB_MISMATCHFLAGS::tagValuesOn}, {0, 1, 88}},
      // The feature's tag wildcard level governs text values: at the exact level "Ci*" is literal.
      {"a text value at the feature's exact level",
       [](Options& o) {
         o.switches.tagValuesOn = 1;
         o.symbology.tagRegex = QVSTRING_WILDCARD_Exact;
         std::strcpy(o.symbology.tagSetNames, "Pipe");
         std::strcpy(o.symbology.tagValues, "0`Ci*`1;");
       },
       full, "Tag value (Pipe.Owner)", {&QVLIB_MISMATCHFLAGS::tagValuesOn}, {0, 1, -1}},
      {"display required of a hidden tag",
       [](Options& o) {
         o.switches.tagValuesOn = 1;
         std::strcpy(o.symbology.tagSetNames, "Pipe");
         // Display code 1 asks for a visible tag and fails on the hidden Diameter, while code 2 is
         // accepted for the other two.
         std::strcpy(o.symbology.tagValues, "0``2;1``2;2``1;");
       },
       full, "Tag display (Pipe.Diameter : On)", {&QVLIB_MISMATCHFLAGS::tagValuesOn}, {0, 1, 88}},
      {"an untagged element has no values to check",
       [](Options& o) {
         // Without the required-tag switch, missing tags are no failure. The test is left out
         // altogether and adds neither a match nor a mismatch weight.
         o.switches.tagValuesOn = 1;
         std::strcpy(o.symbology.tagSetNames, "Pipe");
         std::strcpy(o.symbology.tagValues, "0`City`1;");
       },
       bare, "", {}, {0, 0, 0}},
      {"a set the feature does not list",
       [](Options& o) {
         o.switches.tagSetsOn = 1;
         // Here the listed sets act as a limit: the element carries Valve, which is not among
         // them, and the text names the element's set.
         std::strcpy(o.symbology.tagSetNames, "Pipe");
       },
       valve, "Tag set (Valve)", {&QVLIB_MISMATCHFLAGS::tagSetsOn}, {0, 1, -1}},
      {"the count of attached sets",
       [](Options& o) {
         o.switches.tagCountOn = 1;
         o.symbology.tagSetCountOperator = 2;
         o.symbology.tagSetCount = 1;
       },
       bare, "Attached tag sets (1)", {&QVLIB_MISMATCHFLAGS::tagCountOn}, {0, 1, -1}},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.what);
    // Built without the fixture's four tests, so the weights and sums of a row belong to the tag
    // tests alone.
    auto options = std::make_unique<Options>();
    options->featureType = FEATURE_TYPE_Linear;
    options->symbology.elementType = 3;
    // The lines have to pass the type gate first, or no tag test would be reached.
    options->switches.allowedElementTypes[3] = 1;
    row.require(*options);
    auto element = read(row.element);
    // The drawing's model is passed because the definitions of the sets are looked up there. A
    // bare element holds no tag names to go by.
    Outcome out = matchTest::run(*options, *element, m.Ref());
    EXPECT_EQ(out.matched, !*row.texts);
    EXPECT_EQ(out.texts, row.texts);
    // Together with the loop below this fixes the exact set of flags: the right number of them,
    // and each expected one raised.
    EXPECT_EQ(setFlags(out.flags), int(row.flags.size()));
    for (Flag flag : row.flags) EXPECT_EQ(out.flags.*flag, 1);
    EXPECT_EQ(out.score.matchWeight, row.score.matchWeight);
    EXPECT_EQ(out.score.mismatchWeight, row.score.mismatchWeight);
    if (row.score.scoreSum >= 0) { EXPECT_EQ(out.score.scoreSum, row.score.scoreSum); }
  }
}

}  // namespace
