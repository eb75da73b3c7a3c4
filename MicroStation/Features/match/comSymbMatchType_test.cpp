// The cell and hatch matchers through comSymb_match: each row a change of a Cell or Hatch feature
// or its element, the texts, the flags and the score.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "MicroStation/Features/match/comSymbMatch.h"
#include "MicroStation/Features/match/comSymbMatchTest.h"
#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/symbology/qvSymbRead.h"
#include "MicroStation/Common/mainSettings.h"
#include "host/dgn/mdlModelRef.h"
#include "host/testing/DgnFixture.h"
#include "host/textstyle/TextStyle.h"
#include "qvCell/qvCell.h"
#include "qvString/qvStringDynamic.h"

namespace {

using namespace matchTest;

// A row starts from a base pair that matches, applies one change and states the whole result. The
// change is a plain function pointer, so the lambdas in the tables can't capture: what they need
// must come from the two arguments or from statics.
struct Row {
  const char* what;
  void (*change)(Options&, Element&);
  // Texts expected from the run, joined by ", ". An empty string also means that the element must
  // match; null is for the library table, whose loop handles such a row itself.
  const char* texts;
  Flag flag;               // null: no flag (or several, checked by count below)
  // How many mismatch flags must be set in total. With a count of 1 and a named flag, a row also
  // proves that no other flag was raised.
  int flagCount;
  QVLIB_MATCHSCORE score;  // scoreSum -1: not checked
};

// Runs the matcher once and compares the outcome with the row. The verdict is derived from the
// texts: no text means matched, so a row with a mismatch weight and empty texts expects a match
// that still costs score. The texts must not be null, because the first character is read.
void check(Row const& row, Options const& o, Element const& e, DgnModelRefP model = nullptr) {
  SCOPED_TRACE(row.what);
  Outcome out = run(o, e, model);
  EXPECT_EQ(out.matched, !*row.texts);
  EXPECT_EQ(out.texts, row.texts);
  EXPECT_EQ(setFlags(out.flags), row.flagCount);
  // With a null flag the identity of the flags isn't asserted, just their number above.
  if (row.flag) { EXPECT_EQ(out.flags.*row.flag, 1); }
  EXPECT_EQ(out.score.matchWeight, row.score.matchWeight);
  EXPECT_EQ(out.score.mismatchWeight, row.score.mismatchWeight);
  // The two weights are compared for each row; a scoreSum of -1 leaves out the sum alone.
  if (row.score.scoreSum >= 0) { EXPECT_EQ(out.score.scoreSum, row.score.scoreSum); }
}

// Gives each test its own 2D design file and active model, and puts the global settings back
// afterwards. GoogleTest builds a new fixture object per test, so text styles or unit changes made
// in one test's model don't reach the next.
class TypeMatch : public ::testing::Test {
 protected:
  void SetUp() override {
    // Taken before a test body runs, since some tests switch options in this global; without the
    // restore in TearDown the change would leak into later tests.
    saved = gSettings.config;
    model = fb.Model().Ref();
    fb.Activate();
  }
  void TearDown() override { gSettings.config = saved; }
  decltype(gSettings.config) saved;
  // Being 2D matters to the tables: the row that sets a Z scale of 5 expects it to be ignored
  // because of this.
  dgnTest::FileBuilder fb{u"types.dgn", false};  // a 2D design
  DgnModelRefP model = nullptr;
};

// A Cell feature with no test on, and a conforming cell DOOR at scale 1.
void cellBase(Options& o, Element& e) {
  // The values here already agree, so a row needs just a switch to get a pass, or a switch and one
  // altered value to get a failure. DOOR fits the pattern DO*, which is why the name row passes
  // with nothing but its switch.
  o.featureType = FEATURE_TYPE_Cell;
  o.symbology.elementType = 2;
  o.switches.allowedElementTypes[2] = 1;
  o.selectCellRegex = 3;
  std::strcpy(o.symbology.cellName, "DO*");
  // Both sides are graphic cells; the point cell row clears the element's side to make them
  // differ.
  o.symbology.graphicCell = e.graphicCell = 1;
  o.symbology.cellScaleMode = 1;
  o.symbology.scale = {1, 1, 1};
  e.elementType = 2;
  std::strcpy(e.cellName, "DOOR");
  e.scale = {1, 1, 1};
}

// Pins how cell tests count. A test that runs adds to the match or the mismatch weight, a full
// pass is worth 100 in the sum, and a test not switched on adds nothing. The number of flags and
// the weight can differ, as the scale rows show.
TEST_F(TypeMatch, CellTests) {
  const Row rows[] = {
      {"nothing switched on", [](Options&, Element&) {}, "", nullptr, 0, {0, 0, 0}},
      {"name pattern", [](Options& o, Element&) { o.switches.cellNameOn = 1; }, "", nullptr, 0, {1, 0, 100}},
      {"other name",
       [](Options& o, Element& e) {
         o.switches.cellNameOn = 1;
         // The text quotes the feature's pattern, DO*, and not the name found on the element.
         std::strcpy(e.cellName, "WINDOW");
       },
       "Cell name (DO*)", &QVLIB_MISMATCHFLAGS::cellNameOn, 1, {0, 1, -1}},
      {"point cell against graphic",
       [](Options& o, Element& e) {
         o.switches.cellKindOn = 1;
         // Here the text describes the element instead of the value the feature wants.
         e.graphicCell = 0;
       },
       "Is a point cell", &QVLIB_MISMATCHFLAGS::cellKindOn, 1, {0, 1, 0}},
      {"annotation cell",
       [](Options& o, Element& e) {
         o.switches.annotationCellOn = 1;
         e.cellFlags = QVSYMB_CELL_ANNOTATION;
       },
       "Is annotation cell", &QVLIB_MISMATCHFLAGS::annotationCellOn, 1, {0, 1, 0}},
      {"annotation scale",
       [](Options& o, Element& e) {
         o.switches.cellAnnotationScaleOn = 1;
         e.annotationScaleOn = 1;
       },
       "Annotation scale is on", &QVLIB_MISMATCHFLAGS::cellAnnotationScaleOn, 1, {0, 1, 0}},
      {"X and Y fail together: one test",
       [](Options& o, Element& e) {
         // Both axes are 2 against 1. Each gets its own flag and text, but the pair costs a
         // mismatch weight of 1, not 2.
         o.switches.scaleXOn = o.switches.scaleYOn = 1;
         e.scale = {2, 2, 1};
       },
       "X scale (1.00), Y scale (1.00)", nullptr, 2, {0, 1, -1}},
      {"X passes, Y fails: two tests",
       [](Options& o, Element& e) {
         // As soon as one axis passes, the two count apart: X is 1 against 1 and adds a match, Y
         // is 2 against 1 and adds a mismatch.
         o.switches.scaleXOn = o.switches.scaleYOn = 1;
         e.scale = {1, 2, 1};
       },
       "Y scale (1.00)", &QVLIB_MISMATCHFLAGS::scaleYOn, 1, {1, 1, -1}},
      {"scale in its range",
       [](Options& o, Element& e) {
         // With the range switched on, the range decides and not the single value: 2 differs from
         // the feature's scale of 1 but lies within 1.5-2.5. The Y scale of 2 does no harm, as its
         // switch is off.
         o.switches.scaleXOn = o.switches.scaleXRangeOn = 1;
         std::strcpy(o.scaleXRange, "1.5-2.5");
         e.scale = {2, 2, 1};
       },
       "", nullptr, 0, {1, 0, -1}},
      {"Z of a 2D design is not tested",
       [](Options& o, Element& e) {
         // A Z of 5 against 1 would fail if it were compared; in the fixture's 2D model the test
         // is left out and adds to neither weight.
         o.switches.scaleZOn = 1;
         e.scale = {1, 1, 5};
       },
       "", nullptr, 0, {0, 0, 0}},
      {"non-proportional",
       [](Options& o, Element& e) {
         // The lock compares the element's X and Y with each other, 1 against 2, and the text
         // shows both of the element's values.
         o.switches.scaleLock = 1;
         e.scale = {1, 2, 1};
       },
       "Non-proportional scale (1.00 x 2.00)", &QVLIB_MISMATCHFLAGS::scaleLock, 1, {0, 1, -1}},
      {"tag required",
       [](Options& o, Element&) {
         // The element is left without a tag set, so the requirement fails. In the next row the
         // requirement is off, and then having a tag is the failure.
         o.switches.cellTagsOn = 1;
         o.switches.cellTagsRequired = 1;
       },
       "Tag missing", &QVLIB_MISMATCHFLAGS::cellTagsOn, 1, {0, 1, 0}},
      {"tag not allowed",
       [](Options& o, Element& e) {
         o.switches.cellTagsOn = 1;
         e.tagSetCount = 1;
       },
       "Disallowed tag", &QVLIB_MISMATCHFLAGS::cellTagsOn, 1, {0, 1, 0}},
      {"a missing field is matched as blanks",
       [](Options& o, Element& e) {
         // Field 1 holds AB and fits A*. Field 3 isn't on the element, so blanks are held against
         // X and fail. One of the two listed fields fits, and the sum expected is 50. The
         // element's extra field 2 isn't reported.
         o.switches.dataFieldsOn = 1;
         std::strcpy(o.symbology.dataFields, "1=A*,3=X");
         o.symbology.dataFieldCount = 2;
         std::strcpy(e.dataFields, "1=AB,2=C");
       },
       "Data fields incorrect (3)", &QVLIB_MISMATCHFLAGS::dataFieldsOn, 1, {0, 1, 50}},
      {"a missing field whose pattern takes blanks",
       [](Options& o, Element& e) {
         o.switches.dataFieldsOn = 1;
         // The same missing field 3 now meets the pattern *, which accepts blanks, so the test
         // passes in full. The list is wrapped in double quotes here, and the matcher has to cope
         // with that form too.
         std::strcpy(o.symbology.dataFields, "\"1=A*,3=*\"");
         std::strcpy(e.dataFields, "1=AB,2=C");
       },
       "", nullptr, 0, {1, 0, 100}},
      {"no cell name: every library test fails with one text",
       [](Options& o, Element& e) {
         // Two switches are set here, yet three flags and a mismatch weight of 3 are expected,
         // while the shared text appears once instead of once per test.
         o.switches.libraryChecksumOn = o.switches.levelChecksumOn = 1;
         std::strcpy(o.symbology.cellLibrary, "roads.cel");
         e.cellName[0] = 0;
       },
       "Not in library 'roads.cel'", nullptr, 3, {0, 3, 0}},
      {"no library named and not in the standard libraries",
       [](Options& o, Element&) { o.switches.libraryChecksumOn = 1; }, "Not in standard cell libraries",
       &QVLIB_MISMATCHFLAGS::libraryChecksumOn, 1, {0, 1, 0}},
  };
  // New objects for each row keep one row's changes out of the next. The base must be filled in
  // before the change, which overwrites parts of it.
  for (Row const& row : rows) {
    auto o = std::make_unique<Options>();
    auto e = std::make_unique<Element>();
    cellBase(*o, *e);
    row.change(*o, *e);
    check(row, *o, *e, model);
  }
}

// The library tests against a cell library of ROAD and KERB.
TEST_F(TypeMatch, CellLibraryTests) {
  std::string path = dgnTest::tempPath("match-roads.cel");
  ASSERT_EQ(dgnTest::writeCellLibrary(path, {u"ROAD", u"KERB"}), DGN_SUCCESS);
  uint32_t geometry = 0, levels = 0, header = 0;
  double modified = 0;
  int fields = 0;
  // The expected hashes, date and field count are read back from the library just written instead
  // of being fixed in the test, so the rows don't depend on how a hash is calculated.
  ASSERT_EQ(comSymb_readCellInfoFromLib(&geometry, &levels, &modified, &fields, &header, "ROAD", path.c_str(), model),
            0);
  // Wraps a row with the choice of naming the library in the feature. When false, the feature
  // names none and the search falls to the standard libraries.
  struct LibRow {
    Row row;
    bool nameLibrary;
  };
  // Statics, because the row lambdas must convert to plain function pointers and so can't capture
  // the local values.
  static uint32_t g, l;
  static double m;
  // Assigned in a separate statement and not as initialisers: a static is initialised just once
  // per process, so a repeated run of this test would otherwise keep the values of the first
  // library.
  g = geometry, l = levels, m = modified;
  const LibRow rows[] = {
      {{"the definition agrees",
        [](Options& o, Element& e) {
          o.switches.cellLibraryOn = o.switches.libraryChecksumOn = o.switches.levelChecksumOn = 1;
          o.switches.libraryDateOn = o.switches.dataFieldCountOn = 1;
          // The element takes over the definition's own values. Its data field count stays at the
          // default, which agrees with the definition's 0. Six matches at 100 each give the sum of
          // 600.
          e.cellGeometryHash = g, e.cellLevelHash = l, e.lastModified = m;
        },
        "", nullptr, 0, {6, 0, 600}},  // the library pass also credits the name test it stands for
       true},
      {{"other geometry",
        [](Options& o, Element& e) {
          o.switches.libraryChecksumOn = 1;
          // One more than the definition's hash is certain to differ from it, even if the unsigned
          // value wraps.
          e.cellGeometryHash = g + 1;
        },
        "Cell differs from library definition", &QVLIB_MISMATCHFLAGS::libraryChecksumOn, 1, {0, 1, 0}},
       true},
      {{"the element's count first, the definition's second",
        [](Options& o, Element& e) {
          // The element claims 2 fields and the ROAD definition has 0, so the text reads "2 data
          // fields (expected 0)".
          o.switches.dataFieldCountOn = 1;
          e.dataFieldCount = 2;
        },
        "2 data fields (expected 0)", &QVLIB_MISMATCHFLAGS::dataFieldCountOn, 1, {0, 1, 0}},
       true},
      {{"a definition newer than the element",
        [](Options& o, Element& e) {
          o.switches.libraryDateOn = 1;
          // Makes the element older than the definition by 1000. The row's null texts send it to
          // the separate branch in the loop below.
          e.lastModified = m - 1000;
        },
        nullptr, &QVLIB_MISMATCHFLAGS::libraryDateOn, 1, {0, 1, 0}},
       true},
      {{"a cell the library does not have",
        [](Options& o, Element& e) {
          // The library holds ROAD and KERB but not GATE. Both tests fail, with two flags and a
          // weight of 2, but the reason is given once, and it shows the file name without its
          // directory.
          o.switches.cellLibraryOn = o.switches.levelChecksumOn = 1;
          std::strcpy(e.cellName, "GATE");
        },
        "Not in library 'match-roads.cel'", nullptr, 2, {0, 2, 0}},
       true},
      {{"no library named: the standard libraries are searched",
        [](Options& o, Element& e) {
          // This row leaves the library unnamed and still finds ROAD, which works because the test
          // attaches the library before the loop starts.
          o.switches.libraryChecksumOn = 1;
          e.cellGeometryHash = g;
        },
        "", nullptr, 0, {1, 0, 100}},
       false},
  };
  WChar full[1024] = {};
  // Needed by the row that names no library: without the attachment ROAD couldn't be found through
  // the search, and the checksum test would fail.
  ASSERT_EQ(qvCell_attachLibrary(full, dgnTest::wide(path).c_str(), nullptr, false, false), 0);
  for (LibRow const& r : rows) {
    auto o = std::make_unique<Options>();
    auto e = std::make_unique<Element>();
    cellBase(*o, *e);
    // Replaces the base's DOOR with a cell the library does have. It comes before the row's change
    // so that the GATE row can still override it.
    std::strcpy(e->cellName, "ROAD");
    if (r.nameLibrary) std::strcpy(o->symbology.cellLibrary, path.c_str());
    r.row.change(*o, *e);
    // Such a row must not reach check, which reads the first character of the texts.
    if (!r.row.texts) {  // the date text depends on the clock: only its start is fixed
      Outcome out = run(*o, *e, model);
      // A find from the end that is limited to position 0 yields 0 just when the text begins with
      // the given words.
      EXPECT_EQ(out.texts.rfind("Cell lib definition is newer (", 0), 0u) << out.texts;
      EXPECT_EQ(out.flags.libraryDateOn, 1);
      continue;
    }
    check(r.row, *o, *e, model);
  }
}

// A Hatch feature with every test on, and an element that carries nothing.
void hatchBase(Options& o, Element& e) {
  // Switches on the pattern tests together, so it's the element's presence bits, left at their
  // default here, that decide which of them run. The two sides agree, though some values are
  // written differently: 330 against -30 degrees and BRICK against brick.
  o.featureType = FEATURE_TYPE_Hatch;
  o.switches.allowedElementTypes[6] = 1;
  QVLIB_SYMBOLOGYSWITCHES& sw = o.switches;
  sw.patternDeltaOn = sw.patternAngleOn = sw.patternCellOn = sw.patternScaleOn = 1;
  sw.hatchColourOn = sw.hatchWeightOn = sw.hatchStyleOn = 1;
  o.symbology.hatchSpacing1 = 0.5;
  o.symbology.hatchSpacing2 = 0.25;
  o.symbology.hatchAngle1 = 330;
  o.symbology.hatchAngle2 = 45;
  std::strcpy(o.symbology.patternCellName, "BRICK");
  o.symbology.patternScale = 1;
  o.symbology.patternColour = 3;
  o.symbology.patternWeight = 1;
  std::strcpy(o.symbology.patternStyle, "0");
  e.elementType = 6;
  e.hatchSpacing1 = 0.5;
  e.hatchSpacing2 = 0.25;
  // The same direction as the feature's 330, since -30 + 360 = 330. The row "-30 is 330" relies on
  // this difference in notation.
  e.hatchAngle1 = -30;
  e.hatchAngle2 = 45;
  std::strcpy(e.patternCellName, "brick");
  e.patternScale = 1;
  e.patternColour = 3;
  e.patternWeight = 1;
  std::strcpy(e.patternStyle, "0");
}

// Each row picks its tests through the presence bits. As used here, 0x1 brings in the first
// spacing, 0x2 the angle, 0x4 the second spacing, 0x20 the pattern cell and 0x200 the colour. A
// differing value whose bit is clear goes unnoticed, as the first row shows.
TEST_F(TypeMatch, HatchTests) {
  const Row rows[] = {
      {"no presence bit: nothing tested", [](Options&, Element& e) { e.patternColour = 9; }, "", nullptr, 0,
       {0, 0, 0}},
      {"-30 is 330", [](Options&, Element& e) { e.hatchPresence = 0x2; }, "", nullptr, 0, {1, 0, 100}},
      {"angle",
       [](Options&, Element& e) {
         e.hatchPresence = 0x2;
         // One degree off 330 is already a failure. The text gives the feature's angle, whereas
         // the spacing texts below give the element's value.
         e.hatchAngle1 = 331;
       },
       "Hatch angle (330#)", &QVLIB_MISMATCHFLAGS::patternAngleOn, 1, {0, 1, -1}},
      {"spacing",
       [](Options&, Element& e) {
         e.hatchPresence = 0x1;
         e.hatchSpacing1 = 0.75;
       },
       "Hatch spacing (0.750)", &QVLIB_MISMATCHFLAGS::patternDeltaOn, 1, {0, 1, -1}},
      {"cross-hatch spacing",
       [](Options& o, Element& e) {
         // The first spacing agrees at 0.5 and adds a match; the second is 1 against 0.25 and adds
         // a mismatch. The two count separately but share one flag.
         o.symbology.hatchKind = 1;
         e.hatchPresence = 0x1 | 0x4;
         e.hatchSpacing2 = 1;
       },
       "Cross-hatch spacing (1.000)", &QVLIB_MISMATCHFLAGS::patternDeltaOn, 1, {1, 1, -1}},
      {"no second spacing without the first",
       [](Options& o, Element& e) {
         o.symbology.hatchKind = 1;
         // The second spacing depends on the first: with 0x4 set but 0x1 clear, the difference of
         // 1 against 0.25 isn't tested at all.
         e.hatchPresence = 0x4;
         e.hatchSpacing2 = 1;
       },
       "", nullptr, 0, {0, 0, 0}},
      {"column spacing of an area pattern",
       [](Options& o, Element& e) {
         // With this kind on both sides the texts speak of rows and columns. Both spacings fail
         // and weigh 2 together, unlike the X and Y scales of a cell, which weigh 1 when both
         // fail; the flag is still a single one.
         o.symbology.hatchKind = e.hatchKind = 2;
         e.hatchPresence = 0x1 | 0x4;
         e.hatchSpacing1 = 2;
         e.hatchSpacing2 = 1;
       },
       "Row spacing (2.000), Column spacing (1.000)", &QVLIB_MISMATCHFLAGS::patternDeltaOn, 1, {0, 2, -1}},
      {"pattern cell names ignore case",
       [](Options& o, Element& e) {
         o.symbology.hatchKind = e.hatchKind = 2;
         e.hatchPresence = 0x20;
       },
       "", nullptr, 0, {1, 0, 100}},
      {"a linear pattern against a hatch skips cell and scale",
       [](Options&, Element& e) {
         // The kinds of the two sides differ, so STONE against BRICK isn't held against the
         // element, and neither weight grows.
         e.hatchKind = 3;
         e.hatchPresence = 0x20 | 0x10;
         std::strcpy(e.patternCellName, "STONE");
       },
       "", nullptr, 0, {0, 0, 0}},
      {"pattern colour",
       [](Options&, Element& e) {
         e.hatchPresence = 0x200;
         e.patternColour = 4;
       },
       "Pattern colour (3)", &QVLIB_MISMATCHFLAGS::hatchColourOn, 1, {0, 1, -1}},
      {"pattern weight and style",
       [](Options&, Element& e) {
         // Weight and style are independent tests: two flags, two texts and a mismatch weight of
         // 2.
         e.hatchPresence = 0x100 | 0x80;
         e.patternWeight = 2;
         std::strcpy(e.patternStyle, "3");
       },
       "Pattern weight (1), Pattern style (0)", nullptr, 2, {0, 2, -1}},
  };
  for (Row const& row : rows) {
    auto o = std::make_unique<Options>();
    auto e = std::make_unique<Element>();
    hatchBase(*o, *e);
    row.change(*o, *e);
    check(row, *o, *e, model);
  }
}

// With colour weighting on, a failed colour costs 2 where the table above expects 1, while a pass
// still earns 1. The same pair is run twice, changing the colour alone, so the difference comes
// from nothing else.
TEST_F(TypeMatch, WeightedPatternColourFailureCountsTwice) {
  // A change to the global settings, undone by the fixture's TearDown.
  gSettings.config.byWeightingColour = 1;
  auto o = std::make_unique<Options>();
  auto e = std::make_unique<Element>();
  hatchBase(*o, *e);
  e->hatchPresence = 0x200;
  Outcome pass = run(*o, *e, model);
  EXPECT_EQ(pass.score.matchWeight, 1);  // a pass counts once whatever the weighting
  e->patternColour = 4;
  Outcome fail = run(*o, *e, model);
  EXPECT_EQ(fail.score.mismatchWeight, 2);
  EXPECT_EQ(fail.score.matchWeight, 0);
}

// A Text feature with no test on, and a conforming text "CAT".
void textBase(Options& o, Element& e) {
  // Allows both element types the text tests use: 17 for a text and 7 for the text node in the
  // style rows. Without the second, that row would be turned away for its type before its line
  // spacing mattered.
  o.featureType = FEATURE_TYPE_Text;
  o.switches.allowedElementTypes[17] = o.switches.allowedElementTypes[7] = 1;
  o.stringRegex = 3;
  std::strcpy(o.symbology.fontName, "Arial");
  o.symbology.textWidth = o.symbology.textHeight = 2.5;
  e.elementType = 17;
  std::strcpy(e.fontName, "Arial");
  std::strcpy(e.textString, "CAT");
  e.textWidth = e.textHeight = 2.5;
}

// Besides the plain comparisons, the rows fix three special cases: a string that is merely
// suggested, a slant that earns nothing when it passes, and tests that a Note feature leaves out.
TEST_F(TypeMatch, TextTests) {
  const Row rows[] = {
      {"styles differ",
       [](Options& o, Element& e) {
         o.switches.textStyleOn = 1;
         std::strcpy(o.symbology.textStyleName, "Standard");
         std::strcpy(e.textStyleName, "Title");
       },
       "Text style (Standard)", &QVLIB_MISMATCHFLAGS::textStyleOn, 1, {0, 1, -1}},
      {"two ways of no style",
       [](Options& o, Element& e) {
         o.switches.textStyleOn = 1;
         // Two different spellings of "no style" must count as equal, and the pass earns the full
         // 100.
         std::strcpy(o.symbology.textStyleName, "Style (none)");
         std::strcpy(e.textStyleName, "<NONE>");
       },
       "", nullptr, 0, {1, 0, 100}},
      {"font",
       [](Options& o, Element& e) {
         o.switches.fontOn = 1;
         std::strcpy(e.fontName, "Calibri");
       },
       "Font (Arial)", &QVLIB_MISMATCHFLAGS::fontOn, 1, {0, 1, -1}},
      {"string matching no pattern, must match",
       [](Options& o, Element&) {
         // The backquote separates alternative patterns. CAT fits neither A* nor B*, and since a
         // match is required the text and the flag are reported. The text shows the element's
         // string.
         o.switches.stringOn = o.switches.stringMatch = 1;
         std::strcpy(o.symbology.textString, "A*`B*");
       },
       "String (CAT)", &QVLIB_MISMATCHFLAGS::stringOn, 1, {0, 1, -1}},
      {"string matching no pattern, only suggested",
       [](Options& o, Element&) {
         // Without the requirement the same failure leaves the element matched, with no text and
         // no flag, but the mismatch weight of 1 remains and lowers its standing against other
         // candidates.
         o.switches.stringOn = 1;
         std::strcpy(o.symbology.textString, "A*`B*");
       },
       "", nullptr, 0, {0, 1, -1}},
      {"a later pattern matches",
       [](Options& o, Element&) {
         // CAT fails A* and fits C*. One fitting pattern is enough, and the failed one before it
         // costs nothing.
         o.switches.stringOn = o.switches.stringMatch = 1;
         std::strcpy(o.symbology.textString, "A*`C*");
       },
       "", nullptr, 0, {1, 0, 100}},
      {"upper case required",
       [](Options& o, Element& e) {
         o.switches.stringCaseOn = 1;
         o.stringCase = 2;
         std::strcpy(e.textString, "cat");
       },
       "String Case: 'UPPER-CASE'", &QVLIB_MISMATCHFLAGS::stringCaseOn, 1, {0, 1, -1}},
      {"slant within 0.1 adds nothing",
       [](Options& o, Element& e) {
         o.switches.slantOn = 1;
         // Within the tolerance the slant adds neither a match nor a mismatch, unlike the other
         // tests here, which earn 1 for a pass. Beyond it, as with 0.2 in the next row, it costs
         // 1.
         e.slant = 0.05;
       },
       "", nullptr, 0, {0, 0, 0}},
      {"slant",
       [](Options& o, Element& e) {
         o.switches.slantOn = 1;
         e.slant = 0.2;
       },
       "Slant (0.0)", &QVLIB_MISMATCHFLAGS::slantOn, 1, {0, 1, 0}},
      {"turned by 180 degrees",
       [](Options& o, Element& e) {
         o.switches.flipTextOn = 1;
         e.zAngle = 180;
       },
       "Upside down (180#)", &QVLIB_MISMATCHFLAGS::flipTextOn, 1, {0, 1, -1}},
      {"turned by -45 degrees",
       [](Options& o, Element& e) {
         o.switches.flipTextOn = 1;
         // Leaning by 45 degrees still counts as readable, so the test passes, while the 180
         // degrees of the row above don't.
         e.zAngle = -45;
       },
       "", nullptr, 0, {1, 0, 100}},
      {"a Note feature skips string and slant",
       [](Options& o, Element& e) {
         o.featureType = FEATURE_TYPE_Note;
         // Both tests would fail on a Text feature, as CAT doesn't fit A* and the slant is 5. For
         // a Note they are skipped, and both weights stay 0.
         o.switches.stringOn = o.switches.stringMatch = o.switches.slantOn = 1;
         std::strcpy(o.symbology.textString, "A*");
         e.slant = 5;
       },
       "", nullptr, 0, {0, 0, 0}},
  };
  for (Row const& row : rows) {
    auto o = std::make_unique<Options>();
    auto e = std::make_unique<Element>();
    textBase(*o, *e);
    row.change(*o, *e);
    check(row, *o, *e, model);
  }
}

// Runs the same pair under both settings: a height of -2.5 against 2.5 fails at first and matches
// once negative sizes are allowed. The first run relies on that setting being off to begin with.
TEST_F(TypeMatch, MirroredTextHeightWithNegativeSizesAllowed) {
  auto o = std::make_unique<Options>();
  auto e = std::make_unique<Element>();
  textBase(*o, *e);
  o->switches.textHeightOn = 1;
  e->textHeight = -2.5;
  Outcome strict = run(*o, *e, model);
  EXPECT_FALSE(strict.matched);
  EXPECT_EQ(strict.texts.rfind("Text height (", 0), 0u) << strict.texts;
  EXPECT_EQ(strict.flags.textHeightOn, 1);
  gSettings.config.bAllowNegativeTextsize = 1;
  EXPECT_TRUE(run(*o, *e, model).matched);
}

// A text of style "Title" whose own values equal the style's; the feature requires the style and
// takes every property group from it.
void styledBase(Options& o, Element& e) {
  // Must come first, because the lines below replace some of its values. Its width and height
  // tests stay switched off, so the sizes of 1.5 and 2 are judged against the style and not
  // against the feature's 2.5.
  textBase(o, e);
  o.switches.textStyleOn = 1;
  std::strcpy(o.symbology.textStyleName, "Title");
  // A set bit means that the feature takes that group from the style. One row clears the lowest
  // bit to exempt the font.
  o.symbology.textStyleOverrides = 0x3FF;
  // Differs from the feature's "Title" in case alone, so the rows also show that style names are
  // compared without regard to case.
  std::strcpy(e.textStyleName, "title");
  e.textParams.font = 3;
  e.textParams.just = 2;
  e.textWidth = 1.5;
  e.textHeight = 2;
  e.colour = 6;
}

// The same style name passes and then compares the groups the element marks overridden.
TEST_F(TypeMatch, SameStyleComparesTheOverriddenGroups) {
  // The style is stored in UORs while the element's sizes are in master units, hence the factor on
  // each size below.
  double const uors = mdlModelRef_getUorPerMaster(model);
  TextStyleProps props;
  // These values mirror the ones styledBase gives the element: font 3, width 1.5, height 2 and
  // colour 6. Change them together, or the row with nothing altered no longer describes a text
  // equal to its style.
  props.font = 3;
  props.width = 1.5 * uors;
  props.height = 2 * uors;
  props.lineSpacing = 0.5 * uors;
  props.color = 6;
  // The style must be in the file before the first run, as the matcher looks it up there by name;
  // an id of 0 means that adding it failed.
  ASSERT_NE(DgnTextStyle(u"Title", props).AddToFile(mdlModelRef_getDgnFile(model)), 0u);
  const Row rows[] = {
      {"nothing overridden", [](Options&, Element&) {}, "", nullptr, 0, {2, 0, 200}},
      {"font overridden",
       [](Options&, Element& e) {
         e.textParams.font = 5;
         // Bit 0x1 marks the font as overridden. The name test still passes and earns 100, the
         // group comparison fails, and a second flag goes up beside the font's.
         e.textParams.overrides[0] = 0x1;
       },
       "Style override (font)", &QVLIB_MISMATCHFLAGS::fontOn, 2, {1, 1, 100}},
      {"another font not marked overridden", [](Options&, Element& e) { e.textParams.font = 5; }, "", nullptr, 0,
       {2, 0, 200}},
      {"font overridden where the feature does not take the font from the style",
       [](Options& o, Element& e) {
         // 0x3FE is 0x3FF without the font bit. The font differs and is marked overridden, but the
         // feature doesn't ask for the style's font, so nothing is reported.
         o.symbology.textStyleOverrides = 0x3FE;
         e.textParams.font = 5;
         e.textParams.overrides[0] = 0x1;
       },
       "", nullptr, 0, {2, 0, 200}},
      {"one of three overridden groups differs: score 200 / 3",
       [](Options&, Element& e) {
         e.textWidth = 3;
         // Three groups are marked and two of them agree, which gives 200 / 3, cut to 66. With the
         // 100 for the style name the sum is 166. Bit 0x2 covers the width here and the height in
         // the next row.
         e.textParams.overrides[0] = 0x1 | 0x2 | 0x8;
       },
       "Style override (width)", &QVLIB_MISMATCHFLAGS::textWidthOn, 2, {1, 1, 166}},
      {"height and colour",
       [](Options&, Element& e) {
         e.textHeight = 4;
         e.colour = 2;
         e.textParams.overrides[0] = 0x2 | 0x8;
       },
       "Style override (height, colour)", &QVLIB_MISMATCHFLAGS::textColourOn, 3, {1, 1, 100}},
      {"line spacing of a text equals",
       [](Options&, Element& e) {
         e.lineSpacing = 2;
         // Bit 0x4 marks the line spacing, and 2 differs from the style's 0.5, but on an ordinary
         // text it's taken as equal. The next row makes the element a text node, and there the
         // same difference is reported.
         e.textParams.overrides[0] = 0x4;
       },
       "", nullptr, 0, {2, 0, 200}},
      {"line spacing of a text node",
       [](Options&, Element& e) {
         e.elementType = 7;
         e.isTextNode = 1;
         e.lineSpacing = 2;
         e.textParams.overrides[0] = 0x4;
       },
       "Style override (Line Spacing)", &QVLIB_MISMATCHFLAGS::lineSpacingOn, 2, {1, 1, 100}},
      {"a style the file does not have",
       [](Options& o, Element& e) {
         // The two names agree, so the name test passes; the failure comes afterwards, when the
         // style itself can't be read from the file.
         std::strcpy(o.symbology.textStyleName, "Gone");
         std::strcpy(e.textStyleName, "Gone");
       },
       "Textstyle read error", &QVLIB_MISMATCHFLAGS::reservedOn, 1, {1, 1, 100}},
  };
  for (Row const& row : rows) {
    auto o = std::make_unique<Options>();
    auto e = std::make_unique<Element>();
    styledBase(*o, *e);
    row.change(*o, *e);
    check(row, *o, *e, model);
    // Rows that expect a flag are run a second time with the last argument set. The verdict must
    // again be no match; texts and weights aren't compared for that run.
    if (row.flag) {
      auto stopped = run(*o, *e, model, true);
      EXPECT_FALSE(stopped.matched) << row.what;
    }
  }
}

// A style's parameters: a size of 0 is one master unit, master units on request, and a spacing
// factor (both spacing-type bits) is never converted; the equality mask of a text against them.
TEST_F(TypeMatch, StyleParametersAndTheEqualityMask) {
  double const uors = mdlModelRef_getUorPerMaster(model);
  TextStyleProps props;
  props.font = 3;
  // The width is left unset on purpose: it's the size of 0 that must come back as one master unit
  // below.
  props.height = 2 * uors;
  props.lineSpacing = 0.5 * uors;
  props.nodeJustification = 7;
  UInt32 plain = DgnTextStyle(u"Plain", props).AddToFile(mdlModelRef_getDgnFile(model));
  // The second style reuses the first one's properties and changes just the spacing, now a factor
  // of 1.5 that must come back as 1.5 even when master units are asked for.
  props.lineSpacingType = TEXTSTYLE_LINESPACING_AtLeast;
  props.lineSpacing = 1.5;
  UInt32 factor = DgnTextStyle(u"Factor", props).AddToFile(mdlModelRef_getDgnFile(model));
  TextParamWide p{};
  TextSizeParam size{};
  ASSERT_EQ(comSymbMatch_getTextStyleParams(&p, &size, plain, true, true, model), 0);
  // The node justification of 7 is returned when the fourth argument is true. Both styles carry
  // it, but the call for the second one passes false and gets 2.
  EXPECT_EQ(p.just, 7);
  EXPECT_DOUBLE_EQ(size.width, 1);
  EXPECT_DOUBLE_EQ(size.height, 2);
  EXPECT_DOUBLE_EQ(p.lineSpacing, 0.5);
  ASSERT_EQ(comSymbMatch_getTextStyleParams(&p, &size, factor, false, true, model), 0);
  EXPECT_EQ(p.just, 2);
  EXPECT_DOUBLE_EQ(p.lineSpacing, 1.5);
  // No style with this id was added by the test, so the call must report an error.
  EXPECT_NE(comSymbMatch_getTextStyleParams(&p, &size, 99, false, true, model), 0);

  // The mask works in UORs on the element's own parameters and text size.
  ASSERT_EQ(comSymbMatch_getTextStyleParams(&p, &size, plain, true, false, model), 0);
  // Hides the outer Row inside this test. A set bit in the mask means that the group equals the
  // style: 0x1 is cleared by another font, 0x2 by another height and 0x8 by another colour. Off a
  // text node 0x4 and 0x200 are cleared as well, so a plain text equal to its style gives 0x1FB.
  struct Row {
    const char* what;
    void (*change)(Element&);
    uint32_t mask;
  } const rows[] = {
      {"a text equal to its style: no spacing groups off a node", [](Element&) {}, 0x3FFu & ~0x204u},
      {"a text node", [](Element& e) { e.isTextNode = 1; }, 0x3FF},
      {"another height", [](Element& e) { e.textSize.height *= 2; }, 0x3FFu & ~0x206u},
      {"another font and colour", [](Element& e) { e.textParams.font = 4, e.textColour = 9; }, 0x3FFu & ~0x20Du},
      {"a text node with another spacing type",
       [](Element& e) {
         e.isTextNode = 1;
         // Changes the type of spacing but not its amount, so 0x200 is cleared and 0x4 stays set,
         // giving 0x1FF.
         e.textParams.flags = UInt32(TEXTSTYLE_LINESPACING_AtLeast) << TEXTPARAM_FLAG_SPACING_SHIFT;
       },
       0x3FFu & ~0x200u},
  };
  for (Row const& r : rows) {
    auto e = std::make_unique<Element>();
    // Builds an element equal to the style "Plain" in UORs. Its width is one master unit because
    // the style's width of 0 is read that way.
    e->textParams.font = 3;
    e->textParams.just = 7;
    e->textParams.lineSpacing = 0.5 * uors;
    e->textSize = QVLIB_TEXTSIZE{1, 0, uors, 2 * uors};
    r.change(*e);
    uint32_t mask = 0;
    EXPECT_EQ(comSymbMatch_getTextStyleEqualMask(&mask, e.get(), &p, size.width, size.height, 0, 0, model, false), 0);
    EXPECT_EQ(mask, r.mask) << r.what;
  }
  // Starts at 1 so that the 0 checked afterwards proves that the failing call clears the mask.
  uint32_t mask = 1;
  EXPECT_NE(comSymbMatch_getTextStyleEqualMask(&mask, nullptr, &p, 0, 0, 0, 0, model, false), 0);
  EXPECT_EQ(mask, 0u);
}

// A text-height range is read in working units: kept parsed, it is read again when the model's
// units change, so the same text matches in either.
TEST_F(TypeMatch, SizeRangesFollowTheModelUnits) {
  auto o = std::make_unique<Options>();
  auto e = std::make_unique<Element>();
  textBase(*o, *e);
  o->switches.textHeightOn = o->switches.textHeightRangeOn = 1;
  // Far from the element's 2.5, so a match can only come from the range 2-3.
  o->symbology.textHeight = 10;
  std::strcpy(o->textHeightRange, "2-3");
  EXPECT_TRUE(run(*o, *e, model).matched);
  DgnModelP dgnModel = mdlModelRef_getDgnModel(model);
  ModelUnits units = dgnModel->GetUnits();
  // With a tenth of the UORs per master unit, limits kept from the first run in UORs would be ten
  // times too large for the new units, and 2.5 would fall below them.
  units.uorPerMaster /= 10;
  ASSERT_EQ(dgnModel->SetUnits(units), 0);
  EXPECT_TRUE(run(*o, *e, model).matched);
  // A changed range must be read again as well: 2.5 lies outside 3-4, while limits kept from 2-3
  // would still let it pass.
  std::strcpy(o->textHeightRange, "3-4");
  EXPECT_FALSE(run(*o, *e, model).matched);
}

// A Dimension feature with no test on, and a conforming dimension with extension lines.
void dimBase(Options& o, Element& e) {
  // Extension lines are on for both sides, because the tests of their colour, weight and sizes are
  // skipped without them. Text width and height are equal, so the text counts as proportional
  // until a row changes one.
  o.featureType = FEATURE_TYPE_Dimension;
  o.switches.allowedElementTypes[33] = 1;
  e.elementType = 33;
  e.dimExtensionLines = o.symbology.dimExtensionLines = 1;
  e.dimTextHeight = o.symbology.dimTextHeight = 2;
  e.dimTextWidth = o.symbology.dimTextWidth = 2;
  e.dimScale = o.symbology.dimScale = 1;
  std::strcpy(e.dimFontName, "Arial");
  std::strcpy(o.symbology.dimFontName, "Arial");
}

// Most failures here give the feature's value in the text. Some tests grade how far apart the
// values are, so a failure can still add to the sum.
TEST_F(TypeMatch, DimensionTests) {
  const Row rows[] = {
      {"both styles none",
       [](Options& o, Element& e) {
         o.switches.dimStyleOn = 1;
         std::strcpy(e.dimStyleName, "Style (none)");
       },
       "", nullptr, 0, {1, 0, 100}},
      {"styles differ",
       [](Options& o, Element& e) {
         o.switches.dimStyleOn = 1;
         std::strcpy(o.symbology.dimStyleName, "Civil");
         std::strcpy(e.dimStyleName, "Arch");
       },
       "Dimension style (Civil)", &QVLIB_MISMATCHFLAGS::dimStyleOn, 1, {0, 1, -1}},
      {"style in its range",
       [](Options& o, Element& e) {
         // With the range on, Arch is judged by Ar* and passes, although it isn't the feature's
         // style Civil.
         o.switches.dimStyleOn = o.switches.dimStyleRangeOn = 1;
         std::strcpy(o.symbology.dimStyleName, "Civil");
         std::strcpy(o.dimStyleRange, "Ar*");
         std::strcpy(e.dimStyleName, "Arch");
       },
       "", nullptr, 0, {1, 0, 100}},
      {"without extension lines their tests are skipped",
       [](Options& o, Element& e) {
         QVLIB_SYMBOLOGYSWITCHES& sw = o.switches;
         sw.extensionColourOn = sw.extensionWeightOn = sw.extensionStyleOn = sw.extensionOffsetOn = 1;
         sw.extensionExtentOn = sw.minLeaderOn = 1;
         // The values set here differ from the feature's and their switches are on, yet with no
         // extension lines on the element they add to neither weight.
         e.dimExtensionLines = 0;
         e.dimMinLeaderOn = 1;
         e.dimExtensionColour = 5, e.dimExtensionWeight = 3, e.dimExtensionOffset = 9, e.dimMinLeader = 9;
         std::strcpy(e.dimExtensionStyle, "2");
       },
       "", nullptr, 0, {0, 0, 0}},
      {"extension line colour",
       [](Options& o, Element& e) {
         o.switches.extensionColourOn = 1;
         o.symbology.dimExtensionColour = 3;
         e.dimExtensionColour = 5;
       },
       "Extension line colour (3)", &QVLIB_MISMATCHFLAGS::extensionColourOn, 1, {0, 1, -1}},
      {"extension lines off",
       [](Options& o, Element& e) {
         o.switches.extensionLinesOn = 1;
         e.dimExtensionLines = 0;
       },
       "Extension lines (on)", &QVLIB_MISMATCHFLAGS::extensionLinesOn, 1, {0, 1, 0}},
      {"arrowhead",
       [](Options& o, Element& e) {
         o.switches.headOrientOn = 1;
         o.symbology.dimArrowhead = 1;
         e.dimArrowhead = 0;
       },
       "Terminator arrowhead (Closed)", &QVLIB_MISMATCHFLAGS::headOrientOn, 1, {0, 1, 0}},
      {"terminator weight",
       [](Options& o, Element& e) {
         o.switches.termWeightOn = 1;
         o.symbology.dimTerminatorWeight = 2;
         // A failure that still scores: a weight of 10 against 2 adds 75 to the sum, alongside the
         // mismatch weight of 1.
         e.dimTerminatorWeight = 10;
       },
       "Terminator weight (2)", &QVLIB_MISMATCHFLAGS::termWeightOn, 1, {0, 1, 75}},
      {"orientation",
       [](Options& o, Element&) {
         o.switches.textOrientOn = 1;
         o.symbology.dimTextOrientation = 1;
       },
       "Orientation (Above)", &QVLIB_MISMATCHFLAGS::textOrientOn, 1, {0, 1, 0}},
      {"a Note feature skips orientation, location, justification and frame",
       [](Options& o, Element&) {
         // The base feature is turned into a Note. The four switched tests have differing values
         // and would fail on a Dimension feature, but add nothing here.
         o.featureType = FEATURE_TYPE_Note;
         o.switches.allowedElementTypes[33] = 1;
         o.switches.textOrientOn = o.switches.textLocationOn = o.switches.textJustOn = o.switches.textFrameOn = 1;
         o.symbology.dimTextOrientation = o.symbology.dimTextLocation = o.symbology.dimTextFrame = 1;
         o.symbology.dimJustification = 4;
       },
       "", nullptr, 0, {0, 0, 0}},
      {"arrow character",
       [](Options& o, Element& e) {
         o.switches.arrowSymbolOn = 1;
         // The kinds agree and the characters differ. A symbol counts in two parts, so a single
         // flag and text go with a match and a mismatch, and the sum is 100.
         o.symbology.dimArrowSymbol.kind = e.dimArrowSymbol.kind = 1;
         o.symbology.dimArrowSymbol.character = 'A';
         e.dimArrowSymbol.character = 'B';
       },
       "Terminator arrow character", &QVLIB_MISMATCHFLAGS::arrowSymbolOn, 1, {1, 1, 100}},
      {"dot symbol kind",
       [](Options& o, Element&) {
         o.switches.dotSymbolOn = 1;
         o.symbology.dimDotSymbol.kind = 2;
       },
       "Terminator dot (Cell)", &QVLIB_MISMATCHFLAGS::dotSymbolOn, 1, {1, 1, 100}},
      {"location, justification, frame",
       [](Options& o, Element& e) {
         o.switches.textLocationOn = o.switches.textJustOn = o.switches.textFrameOn = 1;
         o.symbology.dimTextLocation = 2;
         // The justification text names both sides, the feature's first: 2 reads as Centre, and
         // the element's 1 as Left. Location and frame name the feature's value alone.
         o.symbology.dimJustification = 2;
         o.symbology.dimTextFrame = 1;
         e.dimJustification = 1;
       },
       "Location (Outside), Justification (Centre > Left), Text frame (Box)", nullptr, 3, {0, 3, 0}},
      {"font",
       [](Options& o, Element& e) {
         o.switches.dimFontOn = 1;
         // Differs from the base's font name in case alone, which must not count.
         std::strcpy(e.dimFontName, "arial");
       },
       "", nullptr, 0, {1, 0, 100}},
      {"text style against none",
       [](Options& o, Element& e) {
         o.switches.textStyleOn = 1;
         std::strcpy(e.textStyleName, "Standard");
       },
       "Dim text style (none)", &QVLIB_MISMATCHFLAGS::textStyleOn, 1, {0, 1, -1}},
      {"non-proportional text",
       [](Options& o, Element& e) {
         o.switches.scaleLock = 1;
         e.dimTextWidth = 1;
       },
       "Non-proportional text size", &QVLIB_MISMATCHFLAGS::scaleLock, 1, {0, 1, -1}},
      {"dimension scale 2 against 4",
       [](Options& o, Element& e) {
         o.switches.dimScaleOn = 1;
         o.symbology.dimScale = 2;
         // The scale fails, but 2 is half of 4, and the sum still gets 50.
         e.dimScale = 4;
       },
       "Dimension scale (2.00)", &QVLIB_MISMATCHFLAGS::dimScaleOn, 1, {0, 1, 50}},
  };
  for (Row const& row : rows) {
    auto o = std::make_unique<Options>();
    auto e = std::make_unique<Element>();
    dimBase(*o, *e);
    row.change(*o, *e);
    check(row, *o, *e, model);
  }
}

// The first run proves that the pair conforms with the terminator width switched on, so the
// failure after 1.5 is due to that width alone. Just the start of the text is compared, not the
// number in it.
TEST_F(TypeMatch, DimensionSizesInTextHeights) {
  auto o = std::make_unique<Options>();
  auto e = std::make_unique<Element>();
  dimBase(*o, *e);
  o->switches.termWidthOn = 1;
  o->symbology.dimTerminatorWidth = 1;
  e->dimTerminatorWidth = 1;
  EXPECT_TRUE(run(*o, *e, model).matched);
  e->dimTerminatorWidth = 1.5;
  Outcome out = run(*o, *e, model);
  EXPECT_EQ(out.texts.rfind("Terminator width (", 0), 0u) << out.texts;
  EXPECT_EQ(out.flags.termWidthOn, 1);
}

// Calls the symbol comparison directly, to see its text list and flag without the weights around
// them.
TEST_F(TypeMatch, SymbolTextsAndFlagsOnTheirOwn) {
  QVLIB_DIMSYMBOL f{}, e{};
  f.kind = e.kind = 1;
  f.character = e.character = 'A';
  f.font = 3, e.font = 4;
  // Must start as null: the function builds the list, and the caller frees it.
  WCharP list = nullptr;
  int32_t flag = 0;
  EXPECT_FALSE(comSymbMatch_dimensionSymbol(&f, &e, u"note", &list, &flag));
  EXPECT_EQ(ascii(list), "Terminator note (font 3)");
  EXPECT_EQ(flag, 1);
  // Empties the list before the passing calls, so that the last check can tell whether one of them
  // added a text.
  qvStringDynamic_free(&list);
  // Now the cell names decide, compared without regard to case. The fonts still differ, 3 against
  // 4, but for this kind they no longer matter.
  f.kind = e.kind = 2;
  std::strcpy(f.cellName, "ARROW");
  std::strcpy(e.cellName, "arrow");
  EXPECT_TRUE(comSymbMatch_dimensionSymbol(&f, &e, u"note", &list, nullptr));
  // Without a symbol on the feature's side there is nothing to demand, so the comparison passes. A
  // null flag pointer is accepted in both calls.
  EXPECT_TRUE(comSymbMatch_dimensionSymbol(nullptr, &e, u"note", &list, nullptr));
  EXPECT_EQ(list, nullptr);
}

}  // namespace
