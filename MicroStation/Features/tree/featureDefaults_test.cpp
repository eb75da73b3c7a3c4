// Feature types and defaults, default names both ways, merging two features, the active settings
// from a feature and back, the drawing scale and the 3-D active angle.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "MicroStation/Draft/draftSettings.h"
#include "MicroStation/Features/match/comSymbRules.h"
#include "MicroStation/Features/tree/featureDefaults.h"
#include "MicroStation/Features/descriptions/featureKeyinTexts.h"
#include "MicroStation/Features/tree/featureMerge.h"
#include "MicroStation/Features/tree/featureSettings.h"
#include "MicroStation/Common/mainSettings.h"
#include "qvDim/qvDim.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dimstyle/DimensionStyle.h"
#include "host/events/HostEvents.h"
#include "host/input/InputQueue.h"
#include "host/params/ActiveParams.h"
#include "host/textstyle/TextStyle.h"
#include "host/testing/DgnFixture.h"
#include "platform/rt_convert.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// Host sizes are expected as master units times this factor, so a text height of 2.5 is 25000
// UORs. It has to agree with the file the fixture activates, or the size checks fail although the
// conversions are right.
constexpr double kUors = 10000.0;  // the fixture file's UORs per master unit

// Owns one feature record on the heap. The parentheses after the type value-initialise it, so a
// plain struct starts with its fields at zero and a test sets just what it needs. The unique_ptr
// makes it move-only: helpers return it by value, and the record keeps its address when its owner
// moves.
struct Record {
  std::unique_ptr<QVLIB_SYMBOLOGYFEATURE> r{new QVLIB_SYMBOLOGYFEATURE()};
  QVLIB_SYMBOLOGYFEATURE* operator->() { return r.get(); }
  QVLIB_SYMBOLOGYFEATURE* get() { return r.get(); }
  // The three shortcuts return references into the same record, so what a test writes through them
  // is what a call given get() or &o() sees. They must not be used on a moved-from Record, whose
  // pointer is null.
  QVLIB_SYMBOLOGYDIALOG& o() { return r->options; }
  QVLIB_SYMBOLOGYSWITCHES& sw() { return r->options.switches; }
  QVLIB_ELEMENTSYMBOLOGY& sy() { return r->options.symbology; }
};

// Takes the options by non-const reference because writing a name can also change them: a hatch
// gets its elementTypeName rewritten. The buffer starts zeroed, so a failed call gives an empty
// string as well as a failed expectation.
std::string nameOf(QVLIB_SYMBOLOGYDIALOG& o, bool full = false) {
  // One character more than the length passed below, because that length does not count the
  // terminator.
  char16_t out[FEATUREDEFAULTS_NAME_WORK + 1] = {};
  EXPECT_EQ(featureSym_getDefaultName(&o, out, full, FEATUREDEFAULTS_NAME_WORK), 0);
  return rt::toUtf8(out);
}

// Turns the switch array into an ascending list of element type numbers, so one comparison catches
// missing and surplus types alike.
std::vector<int> accepted(QVLIB_SYMBOLOGYDIALOG const& o) {
  std::vector<int> types;
  for (int i = 0; i < QVSYMB_ALLOWED_TYPES; ++i)
    if (o.switches.allowedElementTypes[i]) types.push_back(i);
  return types;
}

// Gives each test a fresh host session, default settings, an active design file and an empty input
// queue. The session, gSettings and the queue are shared by the whole process, so they are reset
// before and after each test.
class FeatureDefaults : public ::testing::Test {
 protected:
  void SetUp() override {
    // The session is reset before the file is filled and activated; done later, the reset would
    // act on the file the tests rely on.
    dgnHost_resetSession();
    mainSettings_setTableDefaults(&gSettings);
    // The tests refer to these resources by name: "Arial" and "DASHED" here, the levels "Road" and
    // "Notes" below. Setting a feature active has to find them in this file, so renaming one means
    // changing the features built further down.
    fb.Font(3, u"Arial").LineStyle(9, u"DASHED");
    fb.Level(u"Road", 3, 2);
    fb.Level(u"Notes");
    fb.Activate();
    // Emptied last, so that a test which counts sent entries sees its own alone.
    inputHost_reset();
  }
  void TearDown() override {
    // Tests leave changed values in gSettings, such as the shapes-as-linear switch or a drawing
    // scale of 100, which would alter the defaults and sizes in the next test.
    mainSettings_setTableDefaults(&gSettings);
    dgnHost_resetSession();
    inputHost_reset();
  }
  // As a member it is constructed before SetUp and destroyed after TearDown, so it outlives the
  // session reset at the end.
  dgnTest::FileBuilder fb{u"defaults.dgn"};
};

// ---- types and defaults ----

TEST_F(FeatureDefaults, ElementTypesAndFeatureTypesMapBothWays) {
  // Each row is one call. Type 6 and a closed type 27 turn from Shape to Linear when shapes count
  // as linear, while an open 27 is Linear without that. Type 3 gives Any although a linear feature
  // accepts it, so this mapping is not the inverse of the accepted-types mask.
  struct Row {
    int elmType;
    bool closed, shapesAsLinear;
    int featureType;
  } const rows[] = {
      {2, false, false, FEATURE_TYPE_Cell},    {35, false, false, FEATURE_TYPE_Cell},
      {6, false, false, FEATURE_TYPE_Shape},   {6, false, true, FEATURE_TYPE_Linear},
      {27, true, false, FEATURE_TYPE_Shape},   {27, false, false, FEATURE_TYPE_Linear},
      {27, true, true, FEATURE_TYPE_Linear},   {37, false, false, FEATURE_TYPE_Text},
      {33, false, false, FEATURE_TYPE_Dimension}, {105, false, false, FEATURE_TYPE_3DObject},
      {3, false, false, FEATURE_TYPE_Any},     {99, false, false, FEATURE_TYPE_Any},
  };
  for (Row const& r : rows)
    EXPECT_EQ(featureDefaults_getFeatureTypeFromElmType(r.elmType, r.closed, r.shapesAsLinear), r.featureType)
        << r.elmType << " closed " << r.closed << " shapes " << r.shapesAsLinear;
  // The two directions do not round-trip: a note is placed as element type 2, and type 2 maps back
  // to a cell.
  EXPECT_EQ(featureDefaults_getElmTypeFromFeatureType(FEATURE_TYPE_Note), 2);
  EXPECT_EQ(featureDefaults_getElmTypeFromFeatureType(FEATURE_TYPE_Any), 4);
  EXPECT_EQ(featureDefaults_getElmTypeFromFeatureType(FEATURE_TYPE_3DObject), 19);
  EXPECT_EQ(featureDefaults_getElmTypeFromFeatureType(FEATURE_TYPE_Separator), 0);

  // Accepted types are added to, never cleared; Any Element is the union of every row.
  QVLIB_SYMBOLOGYDIALOG o{};
  // Type 50 belongs to no feature type's set, as the list for Any further down shows, so finding
  // it in the result proves that earlier entries survive.
  o.switches.allowedElementTypes[50] = 1;
  featureDefaults_setElmTypeMask(&o, FEATURE_TYPE_Shape, false);
  EXPECT_EQ(accepted(o), (std::vector<int>{6, 14, 15, 27, 50}));
  // Clears the 50 and the shape types, so that the next list is produced by the Any call alone.
  std::memset(&o, 0, sizeof o);
  featureDefaults_setElmTypeMask(&o, FEATURE_TYPE_Any, false);
  EXPECT_EQ(accepted(o), (std::vector<int>{2, 3, 4, 6, 7, 11, 12, 14, 15, 16, 17, 18, 19, 23, 24, 27, 33, 34, 35, 37, 105}));
  // A null block counts as success here, unlike the naming and reading functions, which return
  // kError for null.
  EXPECT_EQ(featureDefaults_setElmTypeMask(nullptr, 1, false), 0);
}

TEST_F(FeatureDefaults, ANewLinearFeatureTestsItsBasicsAndTakesTheActiveSettings) {
  // The host keeps this height in UORs: 2.0 * 10000 = 20000 goes in, and the feature is expected
  // to hold 2.0 again.
  ActiveParams::SetValue(2.0 * kUors, ACTIVEPARAM_TEXTHEIGHT);
  // The UInt32 cast picks the overload; the host tells values apart by kind as well as by
  // parameter number.
  ActiveParams::SetValue(UInt32(4), ACTIVEPARAM_CLASS);
  // The setting lives in the global configuration and not in the arguments, so both states are
  // tried, each with a new record to keep switches from carrying over.
  for (bool shapesAsLinear : {false, true}) {
    gSettings.config.bCheckShapesaslinear = shapesAsLinear;
    Record f;
    f->options.featureType = FEATURE_TYPE_Linear;
    // Value tests are off and every other option is on. The basic tests must therefore come on
    // because of the feature type, not because the empty record holds values.
    feature_setDefaultOptions(f.get(), false, true, true, true, true, true);
    EXPECT_TRUE(f.sw().colourOn && f.sw().weightOn && f.sw().styleOn && f.sw().levelOn);
    EXPECT_STREQ(f.sy().levelName, "Default");
    EXPECT_STREQ(f.sy().lineStyle, "0");
    EXPECT_EQ(f.sy().elementType, MSELM_TYPE_LineString);
    // The placement method follows the shapes setting too, so it has to change together with the
    // accepted types checked below.
    EXPECT_EQ(f.o().linearPlacement, shapesAsLinear ? 14 : 9);
    EXPECT_STREQ(f.sy().elementTypeName, "Linear");
    // The scale of 0 in the empty record is replaced by the neutral 1, and its test stays off so
    // that it does not restrict matching.
    EXPECT_EQ(f.sy().dimScale, 1.0);
    EXPECT_EQ(f.sw().dimScaleOn, 0);
    EXPECT_EQ(f.sy().lineStyleScale, 1.0);
    DPoint3d scale = f.sy().scale;
    EXPECT_EQ(scale.x, 1.0);
    EXPECT_EQ(scale.z, 1.0);
    EXPECT_EQ(f.sy().textHeight, 2.0);  // the host's active text height, in master units
    EXPECT_EQ(f.sy().elementClass, 4);
    // -1 is the reset value of the key-in order; the group case in the next test starts from 3 and
    // ends here too. The cast makes a failure print a number.
    EXPECT_EQ(int(f.o().customKeyinOrder), -1);
    // Type 27 is in both lists because an open curve is linear in any case. The setting adds 6, 14
    // and 15, the other types a shape feature accepts.
    std::vector<int> types = {3, 4, 11, 12, 16, 27};
    if (shapesAsLinear) types = {3, 4, 6, 11, 12, 14, 15, 16, 27};
    EXPECT_EQ(accepted(f.o()), types);
  }
}

TEST_F(FeatureDefaults, DefaultsPerFeatureType) {
  // A cell tests level, cell kind and (named) cell name only.
  Record cell;
  cell->options.featureType = FEATURE_TYPE_Cell;
  std::strcpy(cell.sy().cellName, "KERB");
  // 0xC2 is the bits 0x80, 0x40 and 0x02. The defaults drop the two high bits and keep 0x02, so
  // 0x2 is expected.
  cell.sy().cellFlags = 0xC2;
  // With value tests on, what the record already holds decides which tests come on: the cell name
  // test is on because a name was filled in above.
  feature_setDefaultOptions(cell.get(), true, true, true, false, false, true);
  EXPECT_TRUE(cell.sw().levelOn && cell.sw().cellKindOn && cell.sw().cellNameOn);
  EXPECT_FALSE(cell.sw().colourOn || cell.sw().weightOn || cell.sw().styleOn);
  EXPECT_EQ(cell.sy().cellFlags, 0x2u);

  // Dimension scale 0 becomes 1 with its switch off; 2.5 stays with the switch on.
  for (double s : {0.0, 2.5}) {
    // A new record for each scale, so that the switch turned on by one value cannot be mistaken
    // for the result of the other.
    Record d;
    d->options.featureType = FEATURE_TYPE_Dimension;
    d.sy().dimScale = s;
    feature_setDefaultOptions(d.get(), true, true, true, false, false, true);
    EXPECT_EQ(d.sy().dimScale, s == 0 ? 1.0 : 2.5);
    EXPECT_EQ(d.sw().dimScaleOn, s == 0 ? 0 : 1);
    // An empty style name is replaced by this placeholder, and the style test stays off, since a
    // test on the placeholder would look for a style of that name.
    EXPECT_STREQ(d.sy().dimStyleName, "Style (none)");
    EXPECT_EQ(d.sw().dimStyleOn, 0);
    EXPECT_EQ(d.sw().dimTextHeightOn, 1);  // all dimension tests on with value tests
  }

  // A text without a style ends with "Style (none)" and no style test.
  Record text;
  text->options.featureType = FEATURE_TYPE_Text;
  // Equal width and height, which are expected to come back with the scale lock on.
  text.sy().textWidth = text.sy().textHeight = 2.5;
  feature_setDefaultOptions(text.get(), true, true, true, false, false, true);
  EXPECT_STREQ(text.sy().textStyleName, "Style (none)");
  EXPECT_EQ(text.sw().textStyleOn, 0);
  EXPECT_TRUE(text.sw().textWidthOn && text.sw().textHeightOn && text.sw().scaleLock);
  EXPECT_EQ(text.sy().textHeight, 2.5);  // sizes it has are kept without takeActive

  // Hatch kind 5 becomes a plain hatch placed by method 1.
  Record hatch;
  hatch->options.featureType = FEATURE_TYPE_Hatch;
  hatch.sy().hatchKind = 5;
  feature_setDefaultOptions(hatch.get(), true, true, true, false, false, true);
  EXPECT_EQ(hatch.sy().hatchKind, 0);
  EXPECT_EQ(hatch.o().hatchPlacement, 1);
  EXPECT_STREQ(hatch.sy().elementTypeName, "Hatch");
  EXPECT_TRUE(hatch.sw().patternDeltaOn && hatch.sw().hatchStyleOn);

  // A group gets only the clearing steps and is named "New Group".
  Record group;
  group->flags = FEATURE_FLAG_Group | FEATURE_FLAG_AutoName;
  // The colour test and the key-in order are leftovers that a group must lose. The call below also
  // asks for the active settings, yet the colour test has to end up off.
  group.sw().colourOn = 1;
  group.o().customKeyinOrder = 3;
  feature_setDefaultOptions(group.get(), true, true, true, true, false, false);
  EXPECT_EQ(group.sw().colourOn, 0);
  EXPECT_EQ(int(group.o().customKeyinOrder), -1);
  // Checks two fields at once: a range still marked as a regular expression yields "x", which
  // cannot equal the empty string, and otherwise the level range itself must be empty.
  EXPECT_STREQ(group.o().rangeRegex == 0 ? group.o().levelRange : "x", "");
  EXPECT_STREQ(group.o().name, "New Group");
}

// ---- default names ----

Record linear(const char* level, int colour, int weight) {
  Record f;
  f->options.featureType = FEATURE_TYPE_Linear;
  std::strcpy(f.sy().levelName, level);
  f.sy().colour = colour;
  f.sy().weight = weight;
  // Switches on exactly the three tests whose values were passed in. Line style stays off, so the
  // name has no lc word until a test adds it.
  f.sw().levelOn = f.sw().colourOn = f.sw().weightOn = 1;
  return f;
}

TEST_F(FeatureDefaults, DefaultNamesAreWrittenFromTheTestedSymbology) {
  Record road = linear("Road", 3, 2);
  EXPECT_EQ(nameOf(road.o()), "Linear: lv='Road' co=3 wt=2");
  road.sw().styleOn = 1;
  std::strcpy(road.sy().lineStyle, "2");
  // Words have a fixed order whatever the order of switching on: the line style was added last but
  // stands between colour and weight.
  EXPECT_EQ(nameOf(road.o()), "Linear: lv='Road' co=3 lc='2' wt=2");

  // Equal width and height that are both tested shrink to one tx word; different ones give tw and
  // th, and an untested size is left out even though it has a value. Sizes are written with three
  // decimals.
  struct TextRow {
    double width, height;
    bool widthOn, heightOn;
    const char* name;
  } const texts[] = {
      {2.5, 2.5, true, true, "Text: tx=2.500"},
      {2.5, 3.0, true, true, "Text: tw=2.500 th=3.000"},
      {2.5, 3.0, false, true, "Text: th=3.000"},
      {2.5, 3.0, true, false, "Text: tw=2.500"},
  };
  for (TextRow const& r : texts) {
    Record t;
    t->options.featureType = FEATURE_TYPE_Text;
    t.sy().textWidth = r.width, t.sy().textHeight = r.height;
    t.sw().textWidthOn = r.widthOn, t.sw().textHeightOn = r.heightOn;
    EXPECT_EQ(nameOf(t.o()), r.name);
  }

  Record anyCell;
  anyCell->options.featureType = FEATURE_TYPE_Cell;
  // With no test on there are no words to write, so the colon is dropped as well. Such a name
  // cannot be read back into tests, which the reading test below relies on.
  EXPECT_EQ(nameOf(anyCell.o()), "Any Cell");
  Record named;
  named->options.featureType = FEATURE_TYPE_Cell;
  std::strcpy(named.sy().cellName, "KERB");
  std::strcpy(named.sy().cellLibrary, "/lib/road.cel");
  named.sw().cellNameOn = named.sw().cellLibraryOn = 1;
  // The folder part of the library is dropped: "/lib/road.cel" becomes 'road.cel'. Two libraries
  // of the same file name therefore give the same default name.
  EXPECT_EQ(nameOf(named.o()), "Cell: 'KERB' in lib='road.cel'");

  // A hatch is named by its kind, whatever element-type name it had.
  Record hatch;
  hatch->options.featureType = FEATURE_TYPE_Hatch;
  std::strcpy(hatch.sy().elementTypeName, "Hatch");
  hatch.sy().hatchKind = 1;
  hatch.sy().hatchSpacing1 = 1, hatch.sy().hatchSpacing2 = 2;
  hatch.sy().hatchAngle1 = 45, hatch.sy().hatchAngle2 = 135;
  hatch.sw().patternDeltaOn = hatch.sw().patternAngleOn = 1;
  // Kind 1 carries two distances and two angles, so both pairs are written, distances with two
  // decimals and whole angles without any.
  EXPECT_EQ(nameOf(hatch.o()), "Cross Hatch: pd=1.00,2.00 pa=45,135");
  // Writing the name also updates the record: "Hatch" has been replaced by the name of kind 1.
  // Callers cannot treat the naming call as read-only.
  EXPECT_STREQ(hatch.sy().elementTypeName, "Cross Hatch");

  // An application prefix, and the full words of a shape.
  Record shape = linear("Road", 3, 2);
  // Reuses the linear record with another type; thirdPartyType is what puts the application word
  // in front of the type.
  shape->options.featureType = FEATURE_TYPE_Shape;
  shape.sy().thirdPartyType = 20299;
  // The fill test is on while filled is still 0, which is written as NoFill. The word appears in
  // the full name alone, so the short name loses this test.
  shape.sw().fillOn = 1;
  EXPECT_EQ(nameOf(shape.o(), true), "Geopak Shape: lv='Road' co=3 wt=2 NoFill");
  EXPECT_EQ(nameOf(shape.o(), false), "Geopak Shape: lv='Road' co=3 wt=2");

  // The null block has to be caught before the buffer is used, since the buffer is null too.
  EXPECT_EQ(featureSym_getDefaultName(nullptr, nullptr, false, 10), kError);
}

TEST_F(FeatureDefaults, ALongNameIsCutAtABlank) {
  Record f = linear("", 3, 2);
  // "Linear: lv='" takes 12 characters, so the blank at 150 lands at 162 in the name and the level
  // runs on to 312. The limit of 254 falls inside the second run of x, and the last blank before
  // it is the one at 162; the colour and weight words lie beyond the cut.
  std::string level(300, 'x');
  level[150] = ' ';
  std::strcpy(f.sy().levelName, level.c_str());
  // 254 characters and the terminator, the smallest buffer the function accepts.
  char out[FEATUREDEFAULTS_NAME_MAX + 1] = {};
  ASSERT_EQ(featureDefaults_getNameA(f.get(), out, false), 0);
  EXPECT_LE(std::strlen(out), 254u);
  EXPECT_EQ(std::string(out).find("co=3"), std::string::npos);  // the words after the cut are gone
  EXPECT_EQ(featureDefaults_getNameA(nullptr, out, false), kError);
}

TEST_F(FeatureDefaults, DefaultNamesAreReadBack) {
  // Reading a written name gives the same tests and values.
  struct Row {
    const char* name;
    int type;
    void (*check)(Record&);
  } const rows[] = {
      {"Linear: lv='Road' co=3 lc='2' wt=2", FEATURE_TYPE_Linear,
       [](Record& f) {
         EXPECT_STREQ(f.sy().levelName, "Road");
         EXPECT_EQ(f.sy().colour, 3);
         EXPECT_STREQ(f.sy().lineStyle, "2");
         EXPECT_EQ(f.sy().weight, 2);
         EXPECT_TRUE(f.sw().levelOn && f.sw().colourOn && f.sw().styleOn && f.sw().weightOn);
       }},
      {"Shape: lv='A B' co=ByLevel NoFill", FEATURE_TYPE_Shape,
       [](Record& f) {
         // The quotes delimit the value, so a blank inside a level name does not end it.
         EXPECT_STREQ(f.sy().levelName, "A B");
         // ByLevel is stored as the colour -1, with the colour test on like for a number.
         EXPECT_EQ(f.sy().colour, -1);
         EXPECT_TRUE(f.sw().fillOn);
         // NoFill is a test that demands no fill: fillOn is set and filled is 0. Without the word
         // filled would be 0 as well, so the switch is what tells the two apart.
         EXPECT_EQ(f.sy().filled, 0);
         EXPECT_FALSE(f.sw().weightOn);
       }},
      {"Text: lst=888888888888888888888888", FEATURE_TYPE_Text,
       [](Record& f) {
         EXPECT_TRUE(f.sw().lineSpacingOn);
         EXPECT_EQ(f.sy().lineSpacingType, INT32_MAX) << "a number beyond 32 bits saturates";
       }},
      {"Text: tx=2.500 style=none ft=Arial", FEATURE_TYPE_Text,
       [](Record& f) {
         // The single tx value fills both sizes and sets the scale lock, the reverse of how equal
         // sizes are written.
         EXPECT_EQ(f.sy().textWidth, 2.5);
         EXPECT_EQ(f.sy().textHeight, 2.5);
         EXPECT_TRUE(f.sw().textWidthOn && f.sw().textHeightOn && f.sw().scaleLock);
         // The word none becomes the same placeholder the defaults use, so both routes give the
         // same style name.
         EXPECT_STREQ(f.sy().textStyleName, "Style (none)");
         EXPECT_STREQ(f.sy().fontName, "Arial");
       }},
      // A dimension with a text colour and weight but no colour or weight test: the colour and
      // weight words are not taken from inside the text words.
      {"Dimension: lv='Dims' tw=2.500 th=3.000 txco=4 txwt=1 j=cr", FEATURE_TYPE_Dimension,
       [](Record& f) {
         EXPECT_EQ(f.sw().dimTextColourOn, 1);
         EXPECT_EQ(f.sy().dimTextColour, 4);
         EXPECT_EQ(f.sy().dimTextWeight, 1);
         EXPECT_EQ(f.sw().colourOn, 0);
         EXPECT_EQ(f.sw().weightOn, 0);
         // In a dimension th goes to the dimension's own text height; the same word in a text
         // feature sets textHeight.
         EXPECT_EQ(f.sy().dimTextHeight, 3.0);
         EXPECT_EQ(f.sy().dimJustification, 4);
       }},
      // An area pattern whose distance has two values, read into a cleared record, is a cross hatch.
      {"Area Pattern: pd=1.00,2.00 pa=30", FEATURE_TYPE_Hatch,
       [](Record& f) {
         EXPECT_EQ(f.sy().hatchKind, 1);
         EXPECT_EQ(f.sy().hatchSpacing2, 2.0);
         EXPECT_EQ(f.o().hatchPlacement, 9);
       }},
      {"Geopak Shared Cell: 'DRAIN'", FEATURE_TYPE_Cell,
       [](Record& f) {
         EXPECT_STREQ(f.sy().cellName, "DRAIN");
         EXPECT_EQ(f.sy().elementType, MSELM_TYPE_CellHeader);  // the type part starts with the application: a plain cell
         // The same number that produced the prefix when the shape was named above, so the
         // application survives writing and reading.
         EXPECT_EQ(f.sy().thirdPartyType, 20299);
       }},
      {"Shared Cell Definition: 'DRAIN'", FEATURE_TYPE_Cell,
       [](Record& f) {
         EXPECT_EQ(f.sy().elementType, MSELM_TYPE_SharedCellDefinition);
         EXPECT_TRUE(f.sy().cellFlags & QVSYMB_CELL_SHARED);
         // Reading a definition also switches on element type 34 among the accepted types, so the
         // feature can match the elements it describes.
         EXPECT_TRUE(f.sw().allowedElementTypes[34]);
       }},
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(r.name);
    // A new record for each row, so a test switched on by one name cannot hide a missing one in
    // the next.
    Record f;
    EXPECT_EQ(featureDefaults_getByName(f.get(), r.name, true, true), 0);
    EXPECT_EQ(f->options.featureType, r.type);
    // The text is stored unchanged as the feature's name, besides being taken apart into tests.
    EXPECT_STREQ(f->options.name, r.name);
    r.check(f);
  }

  // Written, read, written again: the same name.
  Record road = linear("Road", 3, 2);
  const std::string name = nameOf(road.o());
  Record back;
  ASSERT_EQ(featureDefaults_getByName(back.get(), name.c_str(), true, true), 0);
  // The names are compared and not the records, because untested fields are not part of a name and
  // may differ between the two.
  EXPECT_EQ(nameOf(back.o()), name);

  // Without a colon only the name is set; a name without a colon such as "Any Cell" too.
  Record plain;
  // The result is an error, yet the name is stored. Without a colon the rest is not searched for
  // words, so co=3 must not switch on the colour test.
  EXPECT_EQ(featureDefaults_getByName(plain.get(), "Any Cell co=3", true, true), kError);
  EXPECT_STREQ(plain->options.name, "Any Cell co=3");
  EXPECT_EQ(plain.sw().colourOn, 0);
  EXPECT_EQ(featureDefaults_getByName(plain.get(), "", true, true), kError);
  EXPECT_EQ(featureDefaults_getByName(nullptr, "Linear:", true, true), kError);
}

TEST_F(FeatureDefaults, ReadingIntoALinkedRecordKeepsItsLinks) {
  Record parent, child;
  child->parent = parent.get();
  child->id = 7;
  child->flags = FEATURE_FLAG_Selected;
  // Clearing is requested, which zeroes the record. The parent, the id and the flags must be
  // carried across that step, or the feature would drop out of its tree.
  ASSERT_EQ(featureDefaults_getByName(child.get(), "Linear: co=3", true, true), 0);
  EXPECT_EQ(child->parent, parent.get());
  EXPECT_EQ(child->id, 7);
  EXPECT_EQ(child->flags, uint32_t(FEATURE_FLAG_Selected));
}

TEST_F(FeatureDefaults, SymbologyByRangesAtTheDrawingScale) {
  // The scale counts when it is switched on and has a value, so both are set.
  gSettings.tools.ToolsDrawingScale.UseScale = 1;
  gSettings.tools.ToolsDrawingScale.ActiveScale = 100;
  FEATURE_BYRANGES r{};
  std::strcpy(r.cLevelNameA, "Road");
  std::strcpy(r.cTextFontNameA, "Arial");
  r.iColour = 5;
  // 2.5 * 10000 * 2 = 50000 UORs. Dividing by 100 / 50 = 2 gives 25000, and by the UORs per master
  // unit gives 2.5.
  r.dTextHeight = 2.5 * kUors * 2;
  r.dCellScale[0] = 4;
  r.dCurrentScale = 50;  // shown at scale 50: sizes are divided by 100 / 50
  QVLIB_ELEMENTSYMBOLOGY sy{};
  EXPECT_EQ(featureSym_getSymbologyByRanges(&sy, &r), 0);
  EXPECT_STREQ(sy.levelName, "Road");
  // One font and one height in the dialog's record serve text and dimensions, so the dimension
  // fields must be filled as well.
  EXPECT_STREQ(sy.dimFontName, "Arial");
  EXPECT_EQ(sy.colour, 5);
  EXPECT_DOUBLE_EQ(sy.textHeight, 2.5);
  EXPECT_DOUBLE_EQ(sy.dimTextHeight, 2.5);
  DPoint3d scale = sy.scale;
  // A cell scale is a ratio, so it is divided by 2 for the drawing scale but not by the UORs: 4
  // becomes 2.
  EXPECT_DOUBLE_EQ(scale.x, 2.0);
  EXPECT_EQ(featureSym_getSymbologyByRanges(nullptr, &r), 0);
}

// ---- merging ----

TEST_F(FeatureDefaults, MergingTwoFeatures) {
  // Each row fills two records, merges the second into the first and checks the first. The merged
  // feature should accept what either one accepted, so a difference must widen a range or switch a
  // test off.
  struct Row {
    const char* what;
    void (*prepare)(Record& target, Record& other);
    bool mergeRanges;
    void (*check)(Record& target);
  } const rows[] = {
      {"a second colour joins the range",
       [](Record& t, Record& o) {
         // The range text starts with the target's own colour, so that the merge has something to
         // extend.
         t.sy().colour = 1, std::strcpy(t.o().colourRange, "1");
         o.sy().colour = 2;
         t.sw().colourOn = o.sw().colourOn = 1;
       },
       true, [](Record& t) {
         EXPECT_EQ(t.sw().colourRangeOn, 1);
         EXPECT_EQ(t.sw().colourOn, 1);
         // Neighbouring values are joined: 1 and 2 are written as "1-2", not as a list.
         EXPECT_STREQ(t.o().colourRange, "1-2");
       }},
      {"without ranges the colour test goes off",
       [](Record& t, Record& o) {
         t.sy().colour = 1, o.sy().colour = 2;
         t.sw().colourOn = o.sw().colourOn = 1;
       },
       false, [](Record& t) {
         // One field cannot hold two colours, and a remaining test on 1 would reject elements of
         // colour 2.
         EXPECT_EQ(t.sw().colourOn, 0);
         EXPECT_EQ(t.sw().colourRangeOn, 0);
       }},
      {"the same font adds nothing",
       [](Record& t, Record& o) {
         // Font names are compared without regard to case, so no range is needed.
         std::strcpy(t.sy().fontName, "Arial"), std::strcpy(o.sy().fontName, "ARIAL");
         t.sw().fontOn = o.sw().fontOn = 1;
       },
       true, [](Record& t) {
         EXPECT_EQ(t.sw().fontOn, 1);
         EXPECT_STREQ(t.o().fontRange, "");
         EXPECT_EQ(t.sw().fontRangeOn, 0);
       }},
      {"text heights join as a double range",
       [](Record& t, Record& o) {
         t.sy().textHeight = 2.5, o.sy().textHeight = 3.0;
         t.sw().textHeightOn = o.sw().textHeightOn = 1;
       },
       true, [](Record& t) {
         EXPECT_EQ(t.sw().textHeightRangeOn, 1);
         // Looks for the added height alone, which leaves the exact layout of the range text open.
         EXPECT_NE(std::string(t.o().textHeightRange).find("3.0"), std::string::npos);
       }},
      {"<ALL> tags make the target's <ALL>",
       [](Record& t, Record& o) {
         // <ALL> already includes the target's pair and replaces the list, while <NONE> in the
         // next case adds nothing and leaves it.
         std::strcpy(t.sy().tagNames, "\"S\",\"a\""), std::strcpy(o.sy().tagNames, "<ALL>");
         t.sw().tagsOn = o.sw().tagsOn = 1;
       },
       true, [](Record& t) { EXPECT_STREQ(t.sy().tagNames, "<ALL>"); }},
      {"<NONE> tags leave the target's list",
       [](Record& t, Record& o) {
         std::strcpy(t.sy().tagNames, "\"S\",\"a\""), std::strcpy(o.sy().tagNames, "<NONE>");
         t.sw().tagsOn = o.sw().tagsOn = 1;
       },
       true, [](Record& t) { EXPECT_STREQ(t.sy().tagNames, "\"S\",\"a\""); }},
      {"new tag pairs are appended",
       [](Record& t, Record& o) {
         // The list is read as pairs. "S,a" is in both and is kept once; "S,b" is new and is
         // appended whole, although its first half is already present.
         std::strcpy(t.sy().tagNames, "S,a"), std::strcpy(o.sy().tagNames, "S,a,S,b");
         t.sw().tagsOn = o.sw().tagsOn = 1;
       },
       true, [](Record& t) { EXPECT_STREQ(t.sy().tagNames, "S,a,S,b"); }},
      {"accepted types are joined",
       [](Record& t, Record& o) {
         t.sw().allowedElementTypes[2] = 1;
         o.sw().allowedElementTypes[35] = 1;
       },
       true, [](Record& t) {
         EXPECT_EQ(t.sw().allowedElementTypes[2], 1);
         EXPECT_EQ(t.sw().allowedElementTypes[35], 1);
       }},
      {"a larger maximum size switches the size test off",
       [](Record& t, Record& o) {
         // The count is an upper limit: a limit of 10 would refuse elements of up to 20 that the
         // other feature accepts. In the next case the other's 10 lies within the target's 20, so
         // the test can stay.
         t.sy().componentCount = 10, o.sy().componentCount = 20;
         t.sw().sizeOn = o.sw().sizeOn = 1;
       },
       true, [](Record& t) { EXPECT_EQ(t.sw().sizeOn, 0); }},
      {"a smaller maximum size leaves it",
       [](Record& t, Record& o) {
         t.sy().componentCount = 20, o.sy().componentCount = 10;
         t.sw().sizeOn = o.sw().sizeOn = 1;
       },
       true, [](Record& t) { EXPECT_EQ(t.sw().sizeOn, 1); }},
      {"pattern angles -90 and 270 are equal",
       [](Record& t, Record& o) {
         // Angles are compared by direction: -90 + 360 = 270, so the test is not dropped.
         t.sy().hatchAngle1 = -90, o.sy().hatchAngle1 = 270;
         t.sw().patternAngleOn = o.sw().patternAngleOn = 1;
       },
       true, [](Record& t) { EXPECT_EQ(t.sw().patternAngleOn, 1); }},
      {"extension tests stay while the target's extension lines are off",
       [](Record& t, Record& o) {
         t.sy().dimExtensionLines = 0, o.sy().dimExtensionLines = 0;
         // Colours 1 and 7 and offsets 1 and 9 differ and would normally end these tests. With the
         // extension lines off the values have no effect, so the difference must be ignored.
         t.sy().dimExtensionColour = 1, o.sy().dimExtensionColour = 7;
         t.sy().dimExtensionOffset = 1, o.sy().dimExtensionOffset = 9;
         t.sw().extensionLinesOn = o.sw().extensionLinesOn = 1;
         t.sw().extensionColourOn = o.sw().extensionColourOn = 1;
         t.sw().extensionOffsetOn = o.sw().extensionOffsetOn = 1;
       },
       true, [](Record& t) {
         EXPECT_EQ(t.sw().extensionColourOn, 1);
         EXPECT_EQ(t.sw().extensionOffsetOn, 1);
       }},
      {"checksum tests go off whenever both have them",
       [](Record& t, Record& o) { t.sw().levelChecksumOn = o.sw().levelChecksumOn = 1; },
       true, [](Record& t) { EXPECT_EQ(t.sw().levelChecksumOn, 0); }},
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(r.what);
    Record t, o;
    // All rows use the same type, because different types are refused before any field is
    // compared. Dimension and pattern fields are merged in a cell feature too: the switches
    // decide, not the type.
    t->options.featureType = o->options.featureType = FEATURE_TYPE_Cell;
    r.prepare(t, o);
    ASSERT_EQ(featureMerge_mergeTwoFeatures(&t.o(), &o.o(), r.mergeRanges), 0);
    r.check(t);
  }

  // Incompatible types change nothing.
  Record text, cell;
  text->options.featureType = FEATURE_TYPE_Text;
  cell->options.featureType = FEATURE_TYPE_Cell;
  text.sw().colourOn = cell.sw().colourOn = 1;
  // A colour that would show up as a range if the merge went ahead in spite of the types.
  cell.sy().colour = 9;
  EXPECT_EQ(featureMerge_mergeTwoFeatures(&text.o(), &cell.o(), true), kError);
  EXPECT_EQ(text.sw().colourRangeOn, 0);
  EXPECT_EQ(featureMerge_mergeTwoFeatures(nullptr, &cell.o(), true), kError);
}

// ---- active settings ----

std::vector<std::pair<int, int>> recordedSets() {
  // Copies the host's log of parameter writes as pairs of value kind and parameter, in the order
  // written. Values are left out; tests read those from the host directly.
  std::vector<std::pair<int, int>> out;
  for (int i = 0; i < ActiveParams::GetSetCount(); ++i) {
    ActiveParams::SetEntry e{};
    ActiveParams::GetSet(i, e);
    out.emplace_back(e.kind, e.which);
  }
  return out;
}

Record textFeature() {
  // A text feature with a value and a switched-on test for each setting that the next two tests
  // follow to the host and back. Sizes are in master units.
  Record f;
  f->options.featureType = FEATURE_TYPE_Text;
  std::strcpy(f.sy().levelName, "Notes");
  std::strcpy(f.sy().lineStyle, "2");
  std::strcpy(f.sy().fontName, "Arial");
  std::strcpy(f.sy().textStyleName, "Style (none)");
  f.sy().colour = 3, f.sy().weight = 2, f.sy().elementClass = 1;
  f.sy().textWidth = 2.0, f.sy().textHeight = 2.5, f.sy().lineSpacing = 1.0;
  f.sy().filled = 1, f.sy().fillColour = 6;
  auto& s = f.sw();
  s.colourOn = s.weightOn = s.styleOn = s.classOn = s.levelOn = s.fontOn = 1;
  s.textWidthOn = s.textHeightOn = s.lineSpacingOn = s.fillOn = s.fillColourOn = 1;
  return f;
}

TEST_F(FeatureDefaults, SettingAFeatureActiveWritesTheHostParametersInOrder) {
  Record f = textFeature();
  // Clears the log immediately before the call, so that no write from the set-up appears in the
  // comparison.
  ActiveParams::ClearSetRecord();
  EXPECT_EQ(featureSettings_setActive(&f.o(), true, 100.0), 0);
  using P = std::pair<int, int>;
  // Eleven writes for the eleven tests switched on in textFeature. The order and the kinds count:
  // the numbered line style goes out as Int32, the sizes as Double and the rest as UInt32.
  const std::vector<P> expected = {
      {ACTIVEPARAM_KIND_UInt32, ACTIVEPARAM_COLOR},      {ACTIVEPARAM_KIND_UInt32, ACTIVEPARAM_LINEWEIGHT},
      {ACTIVEPARAM_KIND_Int32, ACTIVEPARAM_LINESTYLE},   {ACTIVEPARAM_KIND_UInt32, ACTIVEPARAM_CLASS},
      {ACTIVEPARAM_KIND_UInt32, ACTIVEPARAM_LEVEL},      {ACTIVEPARAM_KIND_UInt32, ACTIVEPARAM_FONT},
      {ACTIVEPARAM_KIND_Double, ACTIVEPARAM_TEXTWIDTH},  {ACTIVEPARAM_KIND_Double, ACTIVEPARAM_TEXTHEIGHT},
      {ACTIVEPARAM_KIND_Double, ACTIVEPARAM_LINESPACING}, {ACTIVEPARAM_KIND_UInt32, ACTIVEPARAM_FILLMODE},
      {ACTIVEPARAM_KIND_UInt32, 46},
  };
  EXPECT_EQ(recordedSets(), expected);

  // Text height 2.5 at scale 100 is 250 master units, kept by the host in UORs like the line
  // spacing.
  double height = 0, spacing = 0;
  ActiveParams::GetValue(height, ACTIVEPARAM_TEXTHEIGHT);
  ActiveParams::GetValue(spacing, ACTIVEPARAM_LINESPACING);
  // 2.5 * 100 * 10000 = 2500000 UORs. Leaving out either factor would still give a plausible
  // height, so the full product is checked.
  EXPECT_DOUBLE_EQ(height, 250.0 * kUors);
  EXPECT_DOUBLE_EQ(spacing, 100.0 * kUors);
  UInt32 level = 0;
  ActiveParams::GetValue(level, ACTIVEPARAM_LEVEL);
  // The number given to "Notes" is the file's affair, so the check is just that the level is no
  // longer the default.
  EXPECT_NE(level, 64u);  // "Notes", not the default level

  EXPECT_EQ(featureSettings_setActive(nullptr, false, 1), kError);
}

TEST_F(FeatureDefaults, AFeatureSetActiveAndReadBackIsTheSameFeature) {
  Record f = textFeature();
  // Scale 1 without scaling: a drawing scale applied here would not be undone by the reading call,
  // and the sizes would differ.
  ASSERT_EQ(featureSettings_setActive(&f.o(), false, 1.0), 0);
  Record back;
  back->options.featureType = FEATURE_TYPE_Text;
  // Just the type is set beforehand, so the values below have to come from the host. 17 is the
  // element type of a text.
  ASSERT_EQ(feature_getActiveSettings(back.get(), true, 17), 0);
  EXPECT_STREQ(back.sy().levelName, "Notes");
  EXPECT_STREQ(back.sy().lineStyle, "2");
  EXPECT_STREQ(back.sy().fontName, "Arial");
  EXPECT_STREQ(back.sy().textStyleName, "Style (none)");
  EXPECT_EQ(back.sy().colour, 3);
  EXPECT_EQ(back.sy().weight, 2);
  EXPECT_EQ(back.sy().elementClass, 1);
  EXPECT_DOUBLE_EQ(back.sy().textWidth, 2.0);
  EXPECT_DOUBLE_EQ(back.sy().textHeight, 2.5);
  EXPECT_DOUBLE_EQ(back.sy().lineSpacing, 1.0);
  EXPECT_EQ(back.sy().filled, 1);
  EXPECT_EQ(back.sy().fillColour, 6);

  // The defaults of a new text feature take the same sizes.
  Record fresh;
  fresh->options.featureType = FEATURE_TYPE_Text;
  // Here the active settings are taken, so the height comes from the host. DefaultsPerFeatureType
  // passes false for the same argument and keeps the record's own size.
  feature_setDefaultOptions(fresh.get(), false, true, true, false, true, true);
  EXPECT_DOUBLE_EQ(fresh.sy().textHeight, 2.5);
  EXPECT_DOUBLE_EQ(fresh.sy().lineSpacing, 1.0);

  // A group is left unchanged; a null record fails.
  Record group;
  group->flags = FEATURE_FLAG_Group;
  EXPECT_EQ(feature_getActiveSettings(group.get(), true, 0), 0);
  // The active colour is still 3 from the feature set active above, so 0 shows that the group took
  // nothing although the call succeeded.
  EXPECT_EQ(group.sy().colour, 0);
  EXPECT_EQ(feature_getActiveSettings(nullptr, true, 0), kError);
}

TEST_F(FeatureDefaults, DimensionSymbologyIsReadFromTheActiveDimensionStyle) {
  ASSERT_EQ(DimensionStyle::SetActive(DimensionStyle(u"Arch")), 0);
  // The second argument is the override flag. It is on for the colour and off for the weight, so
  // the two switches read back must differ.
  qvDim_setActiveDimColour(5, true);
  qvDim_setActiveDimWeight(3, false);
  // A different colour in the general settings: reading 5 proves that a dimension asks its style,
  // and the linear feature at the end gets this 9.
  ActiveParams::SetValue(UInt32(9), ACTIVEPARAM_COLOR);
  Record f;
  f->options.featureType = FEATURE_TYPE_Dimension;
  ASSERT_EQ(feature_getActiveSettings(f.get(), true, 33), 0);
  EXPECT_EQ(f.sy().colour, 5);
  EXPECT_EQ(f.sw().colourOn, 1);
  EXPECT_EQ(f.sy().weight, 3);
  EXPECT_EQ(f.sw().weightOn, 0);  // the style's override flag
  Record line;
  line->options.featureType = FEATURE_TYPE_Linear;
  feature_getActiveSettings(line.get(), true, 4);
  EXPECT_EQ(line.sy().colour, 9);
}

TEST_F(FeatureDefaults, ActiveSettingsRules) {
  // A custom line style with line-style scale 0 clears the scale modifier.
  LineStyleParams params;
  // Both modifiers are set so the check can show that one bit is cleared and the other kept.
  params.modifiers = STYLEMOD_SCALE | STYLEMOD_DSCALE;
  params.scale = 4;
  ActiveParams::SetValue(params, ACTIVEPARAM_LINESTYLEPARAMS);
  Record f;
  f->options.featureType = FEATURE_TYPE_Linear;
  // A name and not a number, so it is treated as a custom style and set by name. The style scale
  // is left at 0 in the new record.
  std::strcpy(f.sy().lineStyle, "DASHED");
  f.sw().styleOn = f.sw().lineStyleScaleOn = 1;
  featureSettings_setActive(&f.o(), false, 1);
  ActiveParams::GetValue(params, ACTIVEPARAM_LINESTYLEPARAMS);
  EXPECT_EQ(params.modifiers, UInt32(STYLEMOD_DSCALE));
  WString name;
  ActiveParams::GetValue(name, ACTIVEPARAM_LINESTYLENAME);
  EXPECT_EQ(std::u16string(name.c_str()), u"DASHED");

  // A pattern cell writes the pattern scale three times: Z stays.
  Record p;
  p->options.featureType = FEATURE_TYPE_Cell;
  // Placement 1 makes this a pattern cell, whose scale goes to the pattern scale parameter and not
  // to the cell scales.
  p.o().cellPlacement = 1;
  std::strcpy(p.sy().cellName, "BRICK");
  // Three different factors show which write is the last: the parameter holds one number, so 1 and
  // 2 are overwritten and 3 remains. One scale switch is enough to cause all three writes.
  p.sy().scale = DPoint3d{1, 2, 3};
  p.sw().scaleXOn = 1;
  ActiveParams::ClearSetRecord();
  featureSettings_setActive(&p.o(), false, 1);
  double scale = 0;
  ActiveParams::GetValue(scale, ACTIVEPARAM_PATTERNSCALE);
  EXPECT_EQ(scale, 3.0);
  int scaleSets = 0;
  for (auto const& s : recordedSets()) scaleSets += s.second == ACTIVEPARAM_PATTERNSCALE;
  EXPECT_EQ(scaleSets, 3);

  // A cell the host cannot find gives the warning and is not made active.
  Record c;
  c->options.featureType = FEATURE_TYPE_Cell;
  std::strcpy(c.sy().cellName, "NOSUCH");
  c.sw().cellNameOn = 1;
  EXPECT_EQ(featureSettings_setActive(&c.o(), false, 1), kError);
  ActiveParams::GetValue(name, ACTIVEPARAM_CELLNAME);
  // The variable still held "DASHED" from the line style check, so empty means the host really has
  // no active cell.
  EXPECT_TRUE(name.empty());
}

TEST_F(FeatureDefaults, PatternSettingsGoToTheHostByHatchKindAndComeBack) {
  // What each kind carries: spacing and angle 1 and 2, the pattern cell, the drafting options.
  struct Row {
    int kind;
    bool spacing1, spacing2, angle1, angle2, cell, options;
  } const rows[] = {
      {0, true, false, true, false, false, true},  // hatch
      {1, true, true, true, true, false, true},    // cross hatch
      {2, true, true, true, false, true, true},    // area pattern
      {3, false, false, false, false, true, false},  // linear pattern
  };
  for (Row const& r : rows) {
    // Without this the values of the previous kind would remain in the host and be taken for
    // values of this one.
    ActiveParams::Reset();
    ActiveParams::SetValue(UInt32(0x30), ACTIVEPARAM_HATCHFLAGS);  // bits the options must keep
    // A marker colour: kind 3 does not set the colour, so 9 must still be there after its turn.
    ActiveParams::SetValue(UInt32(9), ACTIVEPARAM_COLOR);
    Record f;
    f->options.featureType = FEATURE_TYPE_Hatch;
    f->options.hatchOptions = 0x5;
    auto& sy = f.sy();
    sy.hatchKind = uint8_t(r.kind);
    sy.hatchSpacing1 = 0.5, sy.hatchSpacing2 = 0.25, sy.hatchAngle1 = 30, sy.hatchAngle2 = 60;
    std::strcpy(sy.patternCellName, "BRICK");
    sy.patternScale = 2;
    sy.patternColour = 4;
    auto& sw = f.sw();
    // The same tests are on for every kind, so differences in what reaches the host come from the
    // kind alone.
    sw.patternDeltaOn = sw.patternAngleOn = sw.patternCellOn = sw.patternScaleOn = sw.hatchColourOn = 1;
    // Distances and angles are never scaled.
    featureSettings_setActive(&f.o(), true, 100.0);

    double d = 0;
    ActiveParams::GetValue(d, ACTIVEPARAM_PATTERNSPACING1);
    // 0.5 * 10000 = 5000 UORs, not multiplied by the 100 passed above. An area pattern does not
    // use this parameter: its distances travel in the pattern delta checked below.
    EXPECT_DOUBLE_EQ(d, r.spacing1 && r.kind != 2 ? 0.5 * kUors : 0) << r.kind;
    ActiveParams::GetValue(d, ACTIVEPARAM_PATTERNANGLE1);
    // The feature holds degrees and the host radians: 30 degrees is pi / 6.
    EXPECT_NEAR(d, r.angle1 ? M_PI / 6 : 0, 1e-12) << r.kind;
    DPoint3d delta{};
    ActiveParams::GetValue(delta, ACTIVEPARAM_PATTERNDELTA);
    EXPECT_DOUBLE_EQ(delta.y, r.kind == 2 ? 0.25 * kUors : 0) << r.kind;
    UInt32 flags = 0, colour = 0;
    ActiveParams::GetValue(flags, ACTIVEPARAM_HATCHFLAGS);
    // The feature's bits are added to those already set: 0x30 with 0x5 gives 0x35. Kind 3 has no
    // options, so its flags stay at 0x30.
    EXPECT_EQ(flags, r.options ? 0x35u : 0x30u) << r.kind;
    ActiveParams::GetValue(colour, ACTIVEPARAM_COLOR);
    EXPECT_EQ(colour, r.options ? 4u : 9u) << r.kind;

    Record back;
    back->options.featureType = FEATURE_TYPE_Hatch;
    // The kind must be set before reading, since it decides which host parameters are read.
    back.sy().hatchKind = uint8_t(r.kind);
    ASSERT_EQ(feature_getActiveSettings(back.get(), false, 0), 0);
    auto const& b = back.sy();
    EXPECT_DOUBLE_EQ(b.hatchSpacing1, r.spacing1 ? 0.5 : 0) << r.kind;
    EXPECT_DOUBLE_EQ(b.hatchSpacing2, r.spacing2 ? 0.25 : 0) << r.kind;
    EXPECT_NEAR(b.hatchAngle1, r.angle1 ? 30 : 0, 1e-9) << r.kind;
    EXPECT_NEAR(b.hatchAngle2, r.angle2 ? 60 : 0, 1e-9) << r.kind;
    EXPECT_STREQ(b.patternCellName, r.cell ? "BRICK" : "") << r.kind;
    // Kinds 2 and 3 place a cell and so have a scale; for the two hatch kinds it stays 0.
    EXPECT_DOUBLE_EQ(b.patternScale, r.kind >= 2 ? 2.0 : 0) << r.kind;

    // A new feature that takes the active settings takes the same values and option bits.
    Record fresh;
    fresh->options.featureType = FEATURE_TYPE_Hatch;
    fresh.sy().hatchKind = uint8_t(r.kind);
    feature_setDefaultOptions(fresh.get(), true, false, true, false, true, true);
    // The host holds 0x35, but the feature takes back 0x5: the 0x30 bits belong to the host and
    // must not enter the feature.
    EXPECT_EQ(fresh->options.hatchOptions, r.options ? 0x5 : 0) << r.kind;
    EXPECT_DOUBLE_EQ(fresh.sy().hatchSpacing2, r.spacing2 ? 0.25 : 0) << r.kind;
    EXPECT_NEAR(fresh.sy().hatchAngle1, r.angle1 ? 30 : 0, 1e-9) << r.kind;
  }
  EXPECT_EQ(draft_setNonKeyinSettings(nullptr), kError);
}

TEST_F(FeatureDefaults, LineSpacingTypeAndTerminatorFitGoToTheHostAndComeBack) {
  // The host keeps the line-spacing type in its active text style.
  ASSERT_EQ(DgnTextStyle::SetActiveStyle(DgnTextStyle(u"Std", TextStyleProps{})), 0);
  Record f = textFeature();
  f.sy().lineSpacingType = 3;  // "At Least"
  ASSERT_EQ(featureSettings_setActive(&f.o(), false, 1.0), 0);
  Record back;
  back->options.featureType = FEATURE_TYPE_Text;
  // Switched on so that the script rebuilt by the reading call has a text height to write.
  back.sw().textHeightOn = 1;
  feature_getActiveSettings(back.get(), true, 17);
  EXPECT_EQ(back.sy().lineSpacingType, 3);
  // The script is rebuilt from what was read.
  EXPECT_NE(std::string(back->options.keyinScript).find(featureKeyinText::kTextHeight), std::string::npos)
      << back->options.keyinScript;

  ASSERT_EQ(DimensionStyle::SetActive(DimensionStyle(u"Arch")), 0);
  Record d;
  d->options.featureType = FEATURE_TYPE_Dimension;
  d.sy().dimFitOption = DimStyleProp_FitOptions_MoveBoth;
  // This is the test under which the fit option is sent to the host.
  d.sw().termOrientOn = 1;
  featureSettings_setActive(&d.o(), false, 1.0);
  // Asks the host directly first, so a failure in reading back can be told from one in setting.
  EXPECT_EQ(qvDim_getActiveTermFitOptions(), DimStyleProp_FitOptions_MoveBoth);
  Record db;
  db->options.featureType = FEATURE_TYPE_Dimension;
  feature_getActiveSettings(db.get(), true, 33);
  EXPECT_EQ(db.sy().dimFitOption, DimStyleProp_FitOptions_MoveBoth);
}

TEST_F(FeatureDefaults, TheActiveSettingsMatchAFeatureByWhatTheyCanExpress) {
  Record f = linear("Road", 3, 2);
  // Adds the line style to the three tests of the helper, so level, colour, weight and style are
  // all compared with the active settings.
  f.sw().styleOn = 1;
  std::strcpy(f.sy().lineStyle, "0");
  // The settings stand for an element of the feature's own type, which the feature allows.
  f.sy().elementType = 3;
  f.sw().allowedElementTypes[3] = 1;
  ASSERT_EQ(featureSettings_setActive(&f.o(), false, 1), 0);
  EXPECT_TRUE(feature_matchActiveSettings(f.get(), nullptr, 0, nullptr, false, nullptr, nullptr));
  // Tag-value tests cannot be expressed: level, colour, weight and style still count.
  f.sw().tagValuesOn = 1;
  EXPECT_TRUE(feature_matchActiveSettings(f.get(), nullptr, 0, nullptr, false, nullptr, nullptr));
  // Changes one setting that can be expressed. The match must now fail, which shows that the
  // tag-value test did not switch off the whole comparison.
  ActiveParams::SetValue(UInt32(9), ACTIVEPARAM_COLOR);
  EXPECT_FALSE(feature_matchActiveSettings(f.get(), nullptr, 0, nullptr, false, nullptr, nullptr));
  EXPECT_FALSE(feature_matchActiveSettings(nullptr, nullptr, 0, nullptr, false, nullptr, nullptr));
}

// ---- drawing scale and the active angle ----

TEST_F(FeatureDefaults, ActiveScaleAndMultiScales) {
  auto& ds = gSettings.tools.ToolsDrawingScale;
  double scale = 0;
  // Starts as a non-null text, so the null expected below can only have been written by the call.
  const char* list = "x";
  ds.UseScale = 0, ds.MultiScale = 0;  // the settings' defaults use the drawing scale
  ds.ActiveScale = 50;
  std::strcpy(ds.MultiScales, "50,100");
  ds.UseScale = 0, ds.MultiScale = 0;  // the settings file's defaults turn the scale on
  EXPECT_EQ(comSymb_getActiveScale(&scale, &list), 1.0);
  EXPECT_EQ(list, nullptr);
  ds.UseScale = 1, ds.MultiScale = 1;
  // The scale is given back both as the result and through the first argument, and the list
  // through the second once multiple scales are on.
  EXPECT_EQ(comSymb_getActiveScale(&scale, &list), 50.0);
  EXPECT_EQ(scale, 50.0);
  EXPECT_STREQ(list, "50,100");
}

TEST_F(FeatureDefaults, TheActiveAngleIsSetByAKeyinAndTwoTurnedPoints) {
  // The arguments are turns about X, Y and Z in degrees. The function changes no setting itself
  // but queues input for the host.
  ASSERT_EQ(comSymb_setActiveAngle3D(0, 90, 90), 0);
  ASSERT_EQ(inputHost_sentCount(), 3);
  InputQueueEntry e{};
  ASSERT_TRUE(inputHost_getSent(0, &e));
  EXPECT_EQ(e.kind, INPUTQ_KIND_Keyin);
  // The key-in has to come first, because it starts the command that takes the two points as its
  // input.
  EXPECT_EQ(rt::toUtf8(e.keyin), featureKeyinText::kActiveAnglePt2);
  ASSERT_TRUE(inputHost_getSent(1, &e));
  EXPECT_EQ(e.kind, INPUTQ_KIND_DataPoint);
  // The first point is the origin, so the direction to the second one is the active angle.
  EXPECT_EQ(e.point.x, 0.0);
  ASSERT_TRUE(inputHost_getSent(2, &e));
  // X turned 90 degrees about Y points down -Z; the turn about Z leaves it there.
  EXPECT_NEAR(e.point.x, 0.0, 1e-9);
  EXPECT_NEAR(e.point.y, 0.0, 1e-9);
  EXPECT_NEAR(e.point.z, -100.0, 1e-9);
  // Empties the queue so that index 2 is the second point of the next call and not of the one
  // before.
  inputHost_reset();
  comSymb_setActiveAngle3D(0, 0, 30);
  ASSERT_TRUE(inputHost_getSent(2, &e));
  // The point lies 100 from the origin: turned by 30 degrees about Z it is at 100 * cos 30 = 86.6
  // in X and 100 * sin 30 = 50 in Y.
  EXPECT_NEAR(e.point.x, 100.0 * std::cos(30 * 3.14159265358979323846 / 180), 1e-9);
  EXPECT_NEAR(e.point.y, 50.0, 1e-9);
}

}  // namespace
