// Feature descriptions: golden full and short texts, the reader's items, the report round trip
// (what it reads back and exactly what it drops) and the degree sign in both forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/descriptions/featureDesc.h"
#include "MicroStation/Features/descriptions/featureDescTexts.h"
#include "MicroStation/Common/mainSettings.h"
#include "host/dgn/DgnModel.h"
#include "host/testing/DgnFixture.h"
#include "host/text/HostConvert.h"
#include "qvString/qvStringDynamic.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

using Options = QVLIB_SYMBOLOGYDIALOG;
using Block = std::unique_ptr<Options>;

// Builds a fresh design file with level Walls and font 3, then makes it the active one. The units
// go in before Activate. The function has to return void because ASSERT_EQ leaves it with a plain
// return; that return ends only this function, so after a failed SetUnits the calling test carries
// on, already marked as failed, without the new file activated.
void activate(bool is3d, double uorPerMaster = 10000) {
  dgnTest::FileBuilder fb(u"desc.dgn", is3d);
  ModelUnits units;
  units.uorPerMaster = uorPerMaster;
  ASSERT_EQ(fb.Model().Model().SetUnits(units), 0);
  fb.Level(u"Walls", 1, 0, 0);
  fb.Font(3, u"Arial");
  fb.Activate();
}

// The writer depends on two things outside the feature block: the global gSettings and the active
// file. SetUp puts both into a known state, with no drawing scale and a 2D file, so a test that
// switches to 3D leaves nothing behind for the next one. TearDown resets only the drawing scale.
class DescTest : public ::testing::Test {
 protected:
  void SetUp() override {
    drawingScale(false, 1);
    gSettings.config.bCheckShapesaslinear = 0;
    activate(false);
  }
  void TearDown() override { drawingScale(false, 1); }
  // Sets the flag and the factor together, because the factor has an effect only while UseScale is
  // true. With (false, 100) the descriptions look the same as with (false, 1).
  static void drawingScale(bool use, double scale) {
    gSettings.tools.ToolsDrawingScale.UseScale = use;
    gSettings.tools.ToolsDrawingScale.ActiveScale = scale;
  }
};

// The parentheses in new Options() value-initialise the block. Tests rely on that: a switch they
// do not set must be off, and ReaderArgumentsAndEmptyTexts compares a cleared block byte for byte
// with a new one.
Block block(int type) {
  Block o(new Options());
  o->featureType = type;
  return o;
}

// Clears the whole field first, then copies at most size - 1 bytes, so the text stays terminated
// and longer input is cut without notice: 600 letters put into a 512-byte field leave 511. The
// size must be at least 1, or size - 1 would wrap round to a huge number.
void set(char* field, size_t size, std::string const& text) {
  std::memset(field, 0, size);
  std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}
// A macro because sizeof must see the array member itself; passed to a function as char*, it would
// give the size of a pointer. It expands to an expression, so it can stand in the comma chains of
// the fixtures.
#define SET(field, text) set(field, sizeof(field), text)

// Encodes each UTF-16 unit by itself into one, two or three bytes. The degree sign U+00B0 takes
// the two-byte branch: 0xC0 | 2 gives C2 and 0x80 | 0x30 gives B0. Surrogate pairs are not joined,
// so it suits text within the basic plane, which is what the expected strings use.
std::string utf8(std::u16string const& s) {
  std::string out;
  for (char16_t c : s) {
    if (c < 0x80) out += char(c);
    else if (c < 0x800) out += char(0xC0 | (c >> 6)), out += char(0x80 | (c & 0x3F));
    else out += char(0xE0 | (c >> 12)), out += char(0x80 | ((c >> 6) & 0x3F)), out += char(0x80 | (c & 0x3F));
  }
  return out;
}
// The inverse of utf8. The lead byte alone decides how many bytes are taken, and the following
// bytes are not checked, so the input must be well-formed UTF-8 with sequences of at most three
// bytes. C2 B0 becomes (2 << 6) | 0x30 = U+00B0.
std::u16string wide(std::string const& s) {
  std::u16string out;
  for (size_t i = 0; i < s.size();) {
    // Must be unsigned: where char is signed, bytes from 0x80 up would be negative, pass the c <
    // 0x80 test and be widened as if they were ASCII.
    unsigned char c = s[i];
    if (c < 0x80) out += char16_t(c), i += 1;
    else if ((c & 0xE0) == 0xC0) out += char16_t(((c & 0x1F) << 6) | (s[i + 1] & 0x3F)), i += 2;
    else out += char16_t(((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F)), i += 3;
  }
  return out;
}

// The formatting arguments of featureText_getFullDescription, with the defaults most rows want:
// items on one line, no heading, no ranges. A row names only what it changes, so its expected text
// shows the effect of that change.
struct Call {
  // The writer's separator includes a space, while readInto passes the reader a bare semicolon.
  // The round-trip tests therefore also show that blanks after the separator do not matter to the
  // reader.
  std::u16string sep = u"; ";
  int lineWidth = 0;
  bool brief = false, groupLines = false;
  // With 0 the text has no heading, with 1 it starts with the element type and with 2 with the
  // feature type, as the golden rows show.
  int heading = 0;
  bool actualSize = false, beforeScaling = false, showRanges = false;
};

std::string describe(Options const& o, Call const& c = {}) {
  // Has to start as null: the writer appends to a text it is handed, so an uninitialised pointer
  // would be taken for an existing string.
  WCharP text = nullptr;
  const int status = featureText_getFullDescription(&text, &o, c.sep.c_str(), c.lineWidth, c.brief, c.groupLines,
                                                    c.heading, c.actualSize, c.beforeScaling, c.showRanges);
  std::string out = text ? utf8(text) : std::string("<none>");
  if (status != 0) out += " <status>";
  // The text belongs to the caller, so it is released here, after utf8 has copied it. The call is
  // also made when the text stayed null.
  qvStringDynamic_free(&text);
  return out;
}

// Wraps the options in a whole feature, since the short description takes a feature and not just
// its options. It expects success; the failure case calls the function directly in
// MissingArgumentsAndEmptyFeatures.
std::string shortText(Options const& o, bool withElementType = false, bool withFeatureType = false) {
  auto feature = std::make_unique<QVLIB_SYMBOLOGYFEATURE>();
  // The memset has to come before the options are copied in, or it would wipe them. It leaves the
  // rest of the feature at zero.
  std::memset(feature.get(), 0, sizeof *feature);
  feature->options = o;
  WChar out[FEATURETEXT_SHORT_SIZE] = {};
  EXPECT_EQ(featureText_getSymbologyDescription(out, feature.get(), withElementType, withFeatureType), 0);
  return utf8(out);
}

int readInto(Options& o, std::string const& text, std::u16string const& sep = u";", bool setCellType = true) {
  // The final false keeps what the block already holds and adds the items read to it. With true
  // the block is emptied first, as ReaderArgumentsAndEmptyTexts shows.
  return featureText_getFeatureByFullDescription(&o, wide(text).c_str(), sep.c_str(), 1, setCellType, false);
}

// The worked example: a Linear feature with level Walls, colour 3, weight 2 and no fill.
void walls(Options& o) {
  // The switches say which properties the feature tests and the symbology holds the wanted values.
  // That is why filled = 0 still yields an item: with fillOn set it is written as "No Fill", and
  // without the switch the fill would not be mentioned.
  SET(o.symbology.levelName, "Walls");
  o.switches.levelOn = o.switches.colourOn = o.switches.weightOn = o.switches.fillOn = 1;
  o.symbology.colour = 3, o.symbology.weight = 2, o.symbology.filled = 0;
}

// One row of the golden table. The fixture fills a zeroed block that already has its feature type.
// A null text stands for the 50-byte attribute text, which is built at run time and so cannot be a
// literal in the row. is3d comes last with a default so that only the 3D rows need to give it.
struct Golden {
  const char* name;
  int type;
  std::function<void(Options&)> fixture;
  Call call;
  const char* text;
  bool is3d = false;
};

// Starts from the default Call and lets the lambda change some fields, so a table row can hold the
// result as a plain expression.
Call with(std::function<void(Call&)> f) {
  Call c;
  f(c);
  return c;
}

// The library is given as a full path, but descriptions show only 'std', without folder and
// extension. The path is therefore lost on reading back, which is one reason the round trip
// compares descriptions and switches and not whole blocks.
void cellNamed(Options& o) {
  o.switches.cellNameOn = o.switches.cellLibraryOn = 1;
  SET(o.symbology.cellName, "BORDER"), SET(o.symbology.cellLibrary, "C:\\standards\\cells\\std.cel");
}
// Fills the data with bytes that cycle from A0 to AF, so byte 15 is AF and byte 16 is A0 again. A
// cut or shifted value is then easy to spot in the hex text. The length must not exceed the
// attributeData array.
void attributeData(Options& o, int length) {
  o.switches.attributeOn = o.switches.attributeDataOn = 1;
  o.symbology.attributeId = 7, o.symbology.attributeMatchMode = 1, o.symbology.attributeLength = length;
  for (int i = 0; i < length; ++i) o.symbology.attributeData[i] = uint8_t(0xA0 + i % 16);
}

// Each row pins the exact text for one block and one set of arguments. The texts are also the
// reader's input format, so a changed expectation here usually calls for a look at ReaderItems and
// the round-trip tests as well.
TEST_F(DescTest, FullDescriptionGoldenTexts) {
  // Builds the hex text of the bytes attributeData writes, two digits per byte. Byte 17 has 17 %
  // 16 = 1, so it takes characters 2 and 3 of the table, "A1". Fifty bytes make 100 digits.
  const std::string hex50 = [] {
    std::string h;
    for (int i = 0; i < 50; ++i) h += "A0A1A2A3A4A5A6A7A8A9AAABACADAEAF"[2 * (i % 16)], h += "A0A1A2A3A4A5A6A7A8A9AAABACADAEAF"[2 * (i % 16) + 1];
    return h;
  }();
  // Fifty bytes are still written in full. The row with 60 bytes shows the other side of the
  // limit, where the text is cut after 21 digits, in the middle of a byte, and ends in [etc].
  const std::string data50 = "Attribute: User Defined (7); Data: '" + hex50 + "'";
  // The last two rows depend on the order of the axes. A value of 1.5 raises the number of
  // decimals for the values after it, so 3.14159265 prints as 3.141593 behind it but as 3.142 in
  // front of it.
  const std::vector<Golden> rows = {
      {"heading 1 without a type name", FEATURE_TYPE_Unknown, [](Options& o) { o.symbology.elementType = 2; },
       with([](Call& c) { c.heading = 1; }), "Element type: 2 "},
      {"heading 1 with a type name", FEATURE_TYPE_Unknown,
       [](Options& o) { o.symbology.elementType = 3, SET(o.symbology.elementTypeName, "Line"); },
       with([](Call& c) { c.heading = 1; }), "Element type: Line (3) "},
      {"worked example, lines", FEATURE_TYPE_Linear, walls,
       with([](Call& c) { c.sep = u"\n", c.heading = 2, c.groupLines = true; }),
       "Feature Type: Linear\nLevel: 'Walls'\nColour: 3\nWeight: 2\nNo Fill"},
      {"worked example, one line", FEATURE_TYPE_Linear, walls, {}, "Level: 'Walls'; Colour: 3; Weight: 2; No Fill"},
      {"group lines with an inline separator start each group on a line", FEATURE_TYPE_Linear,
       [](Options& o) { walls(o), o.switches.classOn = 1, o.symbology.elementClass = 1; },
       with([](Call& c) { c.groupLines = true; }), "Level: 'Walls'\nColour: 3; Weight: 2\nClass: Component\nNo Fill"},
      {"cell name and library", FEATURE_TYPE_Cell, cellNamed, {}, "Name: 'BORDER' in cell library 'std'"},
      {"cell name and library, brief", FEATURE_TYPE_Cell, cellNamed, with([](Call& c) { c.brief = true; }),
       "Name: 'BORDER' in library: 'std'"},
      {"short leading cell text gets a line break", FEATURE_TYPE_Cell, cellNamed,
       with([](Call& c) { c.lineWidth = 70; }), "Name: 'BORDER' in cell library 'std'\n"},
      {"style number", FEATURE_TYPE_Linear, [](Options& o) { o.switches.styleOn = 1, SET(o.symbology.lineStyle, "3"); },
       {}, "Style: 3"},
      {"style number above 7", FEATURE_TYPE_Linear,
       [](Options& o) { o.switches.styleOn = 1, SET(o.symbology.lineStyle, "8"); }, {}, "Style: '8'"},
      {"style name", FEATURE_TYPE_Linear,
       [](Options& o) { o.switches.styleOn = 1, SET(o.symbology.lineStyle, "DASHED"); }, {}, "Style: 'DASHED'"},
      {"level with its range", FEATURE_TYPE_Linear,
       [](Options& o) { walls(o), o.switches.levelRangeOn = 1, SET(o.levelRange, "1-3"); },
       with([](Call& c) { c.showRanges = true; }), "Level: 'Walls' (1-3); Colour: 3; Weight: 2; No Fill"},
      {"2D cell scale", FEATURE_TYPE_Cell,
       [](Options& o) { o.switches.scaleXOn = o.switches.scaleYOn = 1, o.symbology.scale = {1, 1, 1}; }, {},
       "Any Cell; Cell Scale: 1.0 x 1.0 (unscaled)"},
      {"2D cell scale with both ranges", FEATURE_TYPE_Cell,
       [](Options& o) {
         // Range texts appear only when both their switch and showRanges are on. They also change
         // the closing note: with ranges it reads "-actual size", without them "(actual size)".
         o.switches.scaleXOn = o.switches.scaleYOn = o.switches.scaleXRangeOn = o.switches.scaleYRangeOn = 1;
         o.symbology.scale = {1, 2, 1}, SET(o.scaleXRange, "0.5-2"), SET(o.scaleYRange, "1-3");
       },
       with([](Call& c) { c.showRanges = true, c.actualSize = true; }),
       "Any Cell; Cell Scale: 1.0 (0.5-2) x 2.0 (1-3) -actual size"},
      {"rotation about X only, rounded down", FEATURE_TYPE_Cell,
       [](Options& o) { o.switches.angleXOn = 1, o.symbology.xAngle = 44.9; }, {}, "Any Cell; X-Axis Rotation: 44°"},
      {"rotation about all three axes, rounded", FEATURE_TYPE_Cell,
       [](Options& o) {
         // Y and Z stay at 0 and are still written, because their switches are on. The three-axis
         // form rounds to the nearest degree, 44.9 to 45, whereas the X-only row before it drops
         // the fraction and gives 44.
         o.switches.angleXOn = o.switches.angleYOn = o.switches.angleZOn = 1, o.symbology.xAngle = 44.9;
       },
       {}, "Any Cell; Rotation: 45°, 0°, 0°"},
      {"cell kind after a type name needs a heading", FEATURE_TYPE_Cell,
       [](Options& o) {
         // No cell name is set, so the text leads with "Any Graphic Cell". The kind then shows up
         // a second time as an item of its own, "Type: Graphic Cell".
         SET(o.symbology.elementTypeName, "Graphic Cell"), o.switches.cellKindOn = 1, o.symbology.graphicCell = 1;
         o.symbology.elementType = 2;
       },
       with([](Call& c) { c.heading = 1; }), "Element type: Graphic Cell (2) Any Graphic Cell; Type: Graphic Cell"},
      {"cell details", FEATURE_TYPE_Cell,
       [](Options& o) {
         // Checksums are written as eight upper-case hex digits padded with zeros, so 0xFF becomes
         // 000000FF. ignoreItemTypes makes no item of its own here but a note behind the library
         // checksum.
         o.switches.libraryChecksumOn = o.switches.ignoreItemTypes = o.switches.levelChecksumOn = 1;
         o.symbology.cellGeometryHash = 0x0A1B2C3D, o.symbology.cellLevelHash = 0xFF;
         // Two similar names with different roles: cellAnnotationScaleOn is the switch that brings
         // the item into the text, and annotationScaleOn is the value that makes it read "On".
         o.switches.cellAnnotationScaleOn = 1, o.symbology.annotationScaleOn = 1;
         o.switches.annotationCellOn = 1, o.symbology.cellFlags = QVSYMB_CELL_ANNOTATION;
       },
       {},
       "Any Cell; Library Checksum: 0A1B2C3D (Ignore Item Types); Level Checksum: 000000FF; Annotation Scale: On; "
       "Is annotation cell: Yes"},
      {"dimension text sizes equal", FEATURE_TYPE_Dimension,
       [](Options& o) {
         // Equal width and height are merged into a single "Text Scale" figure; the next row has
         // different sizes and gets "Text Size" with both figures.
         o.switches.dimTextWidthOn = o.switches.dimTextHeightOn = 1;
         o.symbology.dimTextWidth = o.symbology.dimTextHeight = 2.5;
       },
       {}, "Text Scale: 2.5 (unscaled)"},
      {"dimension text sizes differ", FEATURE_TYPE_Dimension,
       [](Options& o) {
         o.switches.dimTextWidthOn = o.switches.dimTextHeightOn = 1;
         o.symbology.dimTextWidth = 2.5, o.symbology.dimTextHeight = 3;
       },
       {}, "Text Size: 2.5 x 3.0 (unscaled)"},
      {"attribute data of 60 bytes", FEATURE_TYPE_Linear, [](Options& o) { attributeData(o, 60); }, {},
       "Attribute: User Defined (7); Data: 'A0A1A2A3A4A5A6A7A8A9A[etc]'"},
      {"attribute data of 50 bytes", FEATURE_TYPE_Linear, [](Options& o) { attributeData(o, 50); }, {}, nullptr},
      {"short match string", FEATURE_TYPE_Text,
       [](Options& o) { o.switches.stringOn = 1, SET(o.symbology.textString, "AB"); }, {}, "<none> <status>"},
      {"long match string", FEATURE_TYPE_Text,
       [](Options& o) { o.switches.stringOn = 1, SET(o.symbology.textString, "ABCDEFGHI"); }, {},
       "String: \"ABCDEFGHI\""},
      {"labels start upper case", FEATURE_TYPE_Dimension,
       [](Options& o) { o.switches.extensionColourOn = 1, o.symbology.dimExtensionColour = 3; }, {},
       "Extension line colour: 3"},
      {"extension colour with style and weight sub-items", FEATURE_TYPE_Dimension,
       [](Options& o) {
         // Style and weight follow the extension colour as sub-items. They are joined to it with
         // "; " even though the separator of this call is a line break, so the three stay together
         // on one line.
         o.switches.extensionColourOn = o.switches.extensionStyleOn = o.switches.extensionWeightOn = 1;
         o.symbology.dimExtensionColour = 3, o.symbology.dimExtensionWeight = 1, SET(o.symbology.dimExtensionStyle, "2");
       },
       with([](Call& c) { c.sep = u"\n"; }), "Extension line colour: 3; Style: 2; Weight: 1"},
      {"terminator symbols", FEATURE_TYPE_Dimension,
       [](Options& o) {
         // The kind picks the form: 1 is a character with its font, 2 a cell name, and 0, left as
         // it is for the note symbol, gives "Default".
         o.switches.arrowSymbolOn = o.switches.dotSymbolOn = o.switches.noteSymbolOn = 1;
         o.symbology.dimArrowSymbol.kind = 1, o.symbology.dimArrowSymbol.character = 'A', o.symbology.dimArrowSymbol.font = 12;
         o.symbology.dimDotSymbol.kind = 2, SET(o.symbology.dimDotSymbol.cellName, "DOT");
       },
       {}, "Terminator Symbol Arrow: Symbol 'A' font: 12; Terminator Symbol Dot: Cell 'DOT'; Terminator Symbol Note: Default"},
      {"hatch kinds", FEATURE_TYPE_Hatch,
       [](Options& o) {
         // The hatch kind has no switch in this fixture; the item is written from the value, 2 as
         // "Area Pattern". Angles of patterns carry three decimals, unlike the whole degrees of
         // cell rotations.
         o.symbology.hatchKind = 2, o.switches.patternCellOn = o.switches.patternAngleOn = 1;
         SET(o.symbology.patternCellName, "BRICK"), o.symbology.hatchAngle1 = 45;
       },
       {}, "Hatching Type: Area Pattern; Pattern Cell: 'BRICK'; Pattern Angle: 45.000°"},
      {"three axes, only the X range", FEATURE_TYPE_Cell,
       [](Options& o) {
         // In the 3D file each axis gets its own item. Only X has a range, so only its note
         // changes to "-unscaled", while Y and Z keep "(unscaled)".
         o.switches.scaleXOn = o.switches.scaleYOn = o.switches.scaleZOn = o.switches.scaleXRangeOn = 1;
         o.symbology.scale = {2, 3, 4}, SET(o.scaleXRange, "1-3");
       },
       with([](Call& c) { c.showRanges = true; }),
       "Any Cell; Cell Scale (X): 2.0 (1-3) -unscaled; Cell Scale (Y): 3.0 (unscaled); Cell Scale (Z): 4.0 (unscaled)", true},
      {"one-axis figures stay raised after a value below 2", FEATURE_TYPE_Cell,
       [](Options& o) { o.switches.scaleXOn = o.switches.scaleYOn = 1, o.symbology.scale = {1.5, 3.14159265, 1}; }, {},
       "Any Cell; Cell Scale (X): 1.5 (unscaled); Cell Scale (Y): 3.141593 (unscaled)", true},
      {"one-axis figures rise only from the small value on", FEATURE_TYPE_Cell,
       [](Options& o) { o.switches.scaleXOn = o.switches.scaleYOn = 1, o.symbology.scale = {3.14159265, 1.5, 1}; }, {},
       "Any Cell; Cell Scale (X): 3.142 (unscaled); Cell Scale (Y): 1.5 (unscaled)", true},
  };
  for (Golden const& g : rows) {
    // A new file is activated for each row because the form of the text depends on it: X and Y
    // scales share one item in 2D ("1.0 x 1.0") and are written as separate (X) and (Y) items in
    // 3D.
    activate(g.is3d);
    Block o = block(g.type);
    g.fixture(*o);
    const std::string expected = g.text ? g.text : data50;
    EXPECT_EQ(describe(*o, g.call), expected) << g.name;
  }
}

// With a drawing scale in use, a scaled value is written twice: as stored, then converted. After
// scaling means multiplied, 1 x 100 = 100.0, and before scaling means divided, 1 / 100 = 0.01. The
// text width follows the same rule, 2.5 x 100 = 250.0.
TEST_F(DescTest, ScaledValuesFollowTheDrawingScale) {
  Block o = block(FEATURE_TYPE_Cell);
  o->switches.scaleXOn = o->switches.scaleYOn = 1, o->symbology.scale = {1, 1, 1};
  drawingScale(true, 100);
  EXPECT_EQ(describe(*o), "Any Cell; Cell Scale: 1.0 x 1.0 (unscaled); Cell Scale: 100.0 x 100.0 (after scaling)");
  Call actual;
  actual.actualSize = true, actual.beforeScaling = true;
  EXPECT_EQ(describe(*o, actual), "Any Cell; Cell Scale: 1.0 x 1.0 (actual size); Cell Scale: 0.01 x 0.01 (before scaling)");
  Block t = block(FEATURE_TYPE_Text);
  t->switches.textWidthOn = 1, t->symbology.textWidth = 2.5;
  EXPECT_EQ(describe(*t), "Text Width: 2.5 (unscaled); Text Width: 250.0 (after scaling)");
  drawingScale(false, 100);  // the scale counts only when it is used
  EXPECT_EQ(describe(*t), "Text Width: 2.5 (unscaled)");
}

TEST_F(DescTest, MissingArgumentsAndEmptyFeatures) {
  Block o = block(FEATURE_TYPE_Unknown);
  WCharP text = nullptr;
  // The place for the text and the feature block are both required; either one being null is an
  // error.
  EXPECT_EQ(featureText_getFullDescription(nullptr, o.get(), u"; ", 0, false, false, 0, false, false, false), kError);
  EXPECT_EQ(featureText_getFullDescription(&text, nullptr, u"; ", 0, false, false, 0, false, false, false), kError);
  // Nothing to say and no text passed in: still no text.
  EXPECT_EQ(featureText_getFullDescription(&text, o.get(), u"; ", 0, false, false, 0, false, false, false), kError);
  // The writer leaves the pointer null when it has no item to write, so there is nothing to
  // release at this point, and the same variable can serve for the next case.
  EXPECT_EQ(text, nullptr);
  // A caller's text is kept and appended to.
  qvStringDynamic_add(&text, u"Feature: ");
  walls(*o);
  o->featureType = FEATURE_TYPE_Linear;
  EXPECT_EQ(featureText_getFullDescription(&text, o.get(), u"; ", 0, false, false, 0, false, false, false), 0);
  // The separator goes in front of the first item because the text is not empty at that point,
  // which is why "Feature: " is followed directly by "; ".
  EXPECT_EQ(utf8(text), "Feature: ; Level: 'Walls'; Colour: 3; Weight: 2; No Fill");
  qvStringDynamic_free(&text);
  // The buffer starts with a known word to prove that a failed call does not touch it, not even to
  // terminate it at the first character.
  WChar out[FEATURETEXT_SHORT_SIZE] = u"kept";
  EXPECT_EQ(featureText_getSymbologyDescription(out, nullptr, true, true), kError);
  EXPECT_EQ(std::u16string(out), u"kept");
}

// The short form has fixed groups: the level part, then colour and weight, then the rest, with ",
// " inside a group and a line break between groups. The breaks are written even when the groups
// before them are empty, which is why the attribute-only text starts with two of them.
TEST_F(DescTest, ShortSymbologyDescription) {
  Block o = block(FEATURE_TYPE_Linear);
  walls(*o);
  o->switches.classOn = 1, o->symbology.elementClass = 1;
  o->symbology.elementType = 4, SET(o->symbology.elementTypeName, "Line String");
  EXPECT_EQ(shortText(*o, true, true),
            "Element type: Line String (4), Feature Type: Linear, Level: 'Walls'\nColour: 3, Weight: 2\n"
            "Class: Component, Fill: none");
  Block c = block(FEATURE_TYPE_Cell);
  cellNamed(*c);
  // Only the X switch is set, yet both factors are written, each with five decimals.
  c->switches.scaleXOn = 1, c->symbology.scale = {0.5, 2, 1};
  EXPECT_EQ(shortText(*c), "Cell Name: 'BORDER', Cell Lib: 'std', Cell Scale: 0.50000 x 2.00000\n");
  Block a = block(FEATURE_TYPE_Shape);
  attributeData(*a, 30);
  // Replaces the bytes from attributeData with three letters and then the unprintable value 1. The
  // short form shows the data as characters, with a dot for each byte that cannot be printed, and
  // cuts long data with [etc].
  for (int i = 0; i < 30; ++i) a->symbology.attributeData[i] = uint8_t(i < 3 ? 'A' + i : 1);
  EXPECT_EQ(shortText(*a), "\n\nAttribute: User Defined (7), Data: 'ABC..................[etc]'");
  // Never more than the buffer holds.
  Block l = block(FEATURE_TYPE_Linear);
  l->switches.levelOn = l->switches.modelNameOn = 1;
  // The two names together are longer than the buffer. The result has to fill it up to the last
  // place and keep that one for the terminator, hence the size minus 1.
  SET(l->symbology.levelName, std::string(600, 'L'));
  SET(l->symbology.fileModelName, std::string(500, 'M'));
  EXPECT_EQ(shortText(*l).size(), size_t(FEATURETEXT_SHORT_SIZE - 1));
}

// The text is UTF-8 and is widened by readInto. The check sees the block after reading, so it can
// also assert which switches stayed off.
struct ReadCase {
  const char* text;
  std::function<void(Options const&)> check;
};

TEST_F(DescTest, ReaderItems) {
  const std::vector<ReadCase> rows = {
      {"Level: 'Walls'; colour: 3; WEIGHT: 2; No Fill", [](Options const& o) {
         // The labels of this row are in mixed case, "colour" and "WEIGHT", because the reader
         // matches them without regard to case.
         EXPECT_TRUE(o.switches.levelOn && o.switches.colourOn && o.switches.weightOn && o.switches.fillOn);
         EXPECT_STREQ(o.symbology.levelName, "Walls");
         EXPECT_EQ(o.symbology.colour, 3);
         EXPECT_EQ(o.symbology.weight, 2);
         EXPECT_EQ(o.symbology.filled, 0);
       }},
      {"Element type: Cell (2) Name: 'X'", [](Options const& o) {
         EXPECT_EQ(o.symbology.elementType, MSELM_TYPE_CellHeader);
         EXPECT_STREQ(o.symbology.elementTypeName, "Cell");
         EXPECT_TRUE(o.switches.cellNameOn);
         EXPECT_STREQ(o.symbology.cellName, "X");
         // After a cell heading the reader carries on with the text behind the number, so Name is
         // read although only a blank separates the two. The writer joins them in the same way for
         // cells.
         EXPECT_EQ(o.featureType, FEATURE_TYPE_Cell);
       }},
      {"Element type: Line (3) Level: 'A'", [](Options const& o) {
         EXPECT_EQ(o.symbology.elementType, MSELM_TYPE_Line);
         EXPECT_STREQ(o.symbology.elementTypeName, "Line");
         EXPECT_EQ(o.featureType, FEATURE_TYPE_Linear);
         // The allowed types are indexed by element type number, so a line, type 3, sets entry 3.
         // Unlike the cell heading above, this heading takes everything up to the next separator,
         // and the level behind it is lost.
         EXPECT_TRUE(o.switches.allowedElementTypes[3]);
         EXPECT_FALSE(o.switches.levelOn);
       }},
      {"Element type: 17", [](Options const& o) {
         // A bare number is enough: the reader fills in the type name and the feature type from
         // it, here 17 as Text.
         EXPECT_EQ(o.symbology.elementType, MSELM_TYPE_Text);
         EXPECT_STREQ(o.symbology.elementTypeName, "Text");
         EXPECT_EQ(o.featureType, FEATURE_TYPE_Text);
       }},
      {"Any Graphic Cell in cell library 'std'", [](Options const& o) {
         EXPECT_TRUE(o.switches.cellKindOn);
         EXPECT_EQ(o.symbology.graphicCell, 1);
         EXPECT_EQ(o.symbology.elementType, MSELM_TYPE_CellHeader);
         EXPECT_TRUE(o.switches.cellLibraryOn);
         EXPECT_STREQ(o.symbology.cellLibrary, "std");
         EXPECT_EQ(o.featureType, FEATURE_TYPE_Cell);
       }},
      {"Any Graphic Cell in library: 'std'", [](Options const& o) {
         EXPECT_TRUE(o.switches.cellKindOn && o.switches.cellLibraryOn);
         EXPECT_STREQ(o.symbology.cellLibrary, "std");
         EXPECT_EQ(o.featureType, FEATURE_TYPE_Cell);
       }},
      {"Any Cell in cell library 'std'", [](Options const& o) {
         EXPECT_EQ(o.symbology.elementType, MSELM_TYPE_CellHeader);
         EXPECT_STREQ(o.symbology.elementTypeName, "Cell");
         // The library is read after "Any Graphic Cell" but not after plain "Any Cell", which sets
         // only the element type and its name.
         EXPECT_FALSE(o.switches.cellKindOn || o.switches.cellLibraryOn);
         EXPECT_EQ(o.featureType, FEATURE_TYPE_Text);  // unchanged
       }},
      {"Any Orphan Cell; Any Marker Cell", [](Options const& o) {
         // Flags from separate items are combined, so the second item must not overwrite the
         // first. Both kinds also count as graphic cells, but without turning on the switch for
         // the cell kind.
         EXPECT_EQ(o.symbology.cellFlags, uint32_t(QVSYMB_CELL_ORPHAN | QVSYMB_CELL_MARKER));
         EXPECT_EQ(o.symbology.graphicCell, 1);
         EXPECT_FALSE(o.switches.cellKindOn);
       }},
      {"Name: 'BORDER' in library: 'std'", [](Options const& o) {
         EXPECT_STREQ(o.symbology.cellName, "BORDER");
         EXPECT_TRUE(o.switches.cellNameOn && o.switches.cellLibraryOn);
         EXPECT_STREQ(o.symbology.cellLibrary, "std");
       }},
      {"Name: 'BORDER' in cell library 'std", [](Options const& o) {
         EXPECT_STREQ(o.symbology.cellLibrary, "std");  // to the end without a closing quote
       }},
      {"Name: 'BORDER", [](Options const& o) {
         // A name without its closing quote still turns on the switch and sets the feature type,
         // but the name stays empty. The library in the row above behaves differently and is read
         // to the end of the text.
         EXPECT_TRUE(o.switches.cellNameOn);
         EXPECT_EQ(o.featureType, FEATURE_TYPE_Cell);
         EXPECT_STREQ(o.symbology.cellName, "");
       }},
      {"2D Angle: 45° (Normalised)", [](Options const& o) {
         // The word behind the angle changes the meaning of the item: with "(Normalised)" it
         // becomes the flip-text test and the angle itself is not switched on.
         EXPECT_TRUE(o.switches.flipTextOn);
         EXPECT_FALSE(o.switches.angleZOn);
       }},
      {"2D Angle: 45°", [](Options const& o) {
         EXPECT_TRUE(o.switches.angleZOn);
         EXPECT_EQ(o.symbology.zAngle, 45);
       }},
      {"Rotation: 45°, 30°, 20°", [](Options const& o) {
         EXPECT_TRUE(o.switches.angleXOn && o.switches.angleYOn && o.switches.angleZOn);
         EXPECT_EQ(o.symbology.xAngle, 45);
         EXPECT_EQ(o.symbology.yAngle, 30);
         EXPECT_EQ(o.symbology.zAngle, 20);
       }},
      {"Rotation: 45\xC3\x82\xC2\xB0, 30\xC3\x82\xC2\xB0", [](Options const& o) {  // the sign's UTF-8 bytes widened
         // The escapes are the UTF-8 form of U+00C2 U+00B0, so after wide the reader sees two
         // units where the sign should be one. Values are assigned in the order X, Y, Z, and two
         // values leave Z off.
         EXPECT_TRUE(o.switches.angleXOn && o.switches.angleYOn);
         EXPECT_FALSE(o.switches.angleZOn);
         EXPECT_EQ(o.symbology.yAngle, 30);
       }},
      {"Library Checksum: 0A1B2C3D (Ignore Item Types)", [](Options const& o) {
         EXPECT_TRUE(o.switches.libraryChecksumOn && o.switches.ignoreItemTypes);
         EXPECT_EQ(o.symbology.cellGeometryHash, 0x0A1B2C3Du);
         EXPECT_EQ(o.featureType, FEATURE_TYPE_Cell);
       }},
      {"Terminator Symbol Arrow: Symbol 'A' font: 12", [](Options const& o) {
         EXPECT_TRUE(o.switches.arrowSymbolOn);
         EXPECT_EQ(o.symbology.dimArrowSymbol.kind, 1);
         EXPECT_EQ(o.symbology.dimArrowSymbol.character, 'A');
         EXPECT_EQ(o.symbology.dimArrowSymbol.font, 12);
       }},
      {"Terminator Symbol Dot: Cell 'DOT'; Terminator Symbol Note: Default; Terminator Symbol Stroke: Symbol 'A'",
       [](Options const& o) {
         EXPECT_TRUE(o.switches.dotSymbolOn && o.switches.noteSymbolOn);
         EXPECT_EQ(o.symbology.dimDotSymbol.kind, 2);
         EXPECT_STREQ(o.symbology.dimDotSymbol.cellName, "DOT");
         EXPECT_EQ(o.symbology.dimNoteSymbol.kind, 0);
         EXPECT_FALSE(o.switches.strokeSymbolOn);  // no font: not read
       }},
      {"Cell Scale: 1.0 x 2.0 (unscaled)", [](Options const& o) {
         EXPECT_TRUE(o.switches.scaleXOn && o.switches.scaleYOn);
         EXPECT_FALSE(o.switches.scaleZOn);
         const DPoint3d s = o.symbology.scale;
         EXPECT_EQ(s.x, 1);
         EXPECT_EQ(s.y, 2);
       }},
      {"Cell Scale: 1.0 (0.5-2) x 2.0 (1-3) -unscaled", [](Options const& o) {
         // With ranges in the text only the X factor is read. The round-trip tests describe
         // without ranges, so they do not meet this form.
         EXPECT_TRUE(o.switches.scaleXOn);
         EXPECT_FALSE(o.switches.scaleYOn);
       }},
      {"Text Scale: 2.5 (unscaled)", [](Options const& o) {
         // Text and dimension features share this label, so the reader switches on the width of
         // both. The heights stay off, because the single figure is taken as a width only.
         EXPECT_TRUE(o.switches.textWidthOn && o.switches.dimTextWidthOn);
         EXPECT_FALSE(o.switches.textHeightOn || o.switches.dimTextHeightOn);
         EXPECT_DOUBLE_EQ(o.symbology.textWidth, 2.5);
         EXPECT_DOUBLE_EQ(o.symbology.dimTextWidth, 2.5);
       }},
      {"Line Spacing: 0.500, Type: At Least; Extension line colour: 3, Weight: 1, Style: 2", [](Options const& o) {
         EXPECT_TRUE(o.switches.lineSpacingOn);
         EXPECT_DOUBLE_EQ(o.symbology.lineSpacing, 0.5);
         EXPECT_EQ(o.symbology.lineSpacingType, 3);
         // The sub-items may come in any order, here weight before style, and may be separated by
         // commas as well as by the "; " the writer uses.
         EXPECT_TRUE(o.switches.extensionColourOn && o.switches.extensionWeightOn && o.switches.extensionStyleOn);
         EXPECT_EQ(o.symbology.dimExtensionWeight, 1);
         EXPECT_STREQ(o.symbology.dimExtensionStyle, "2");
       }},
      {"Hatch Angle: 45.000°, 135.000°; Hatch Spacing: 1.5, 2.5; Hatching Type: Cross Hatch", [](Options const& o) {
         EXPECT_TRUE(o.switches.patternAngleOn && o.switches.patternDeltaOn);
         EXPECT_EQ(o.symbology.hatchAngle2, 135);
         EXPECT_EQ(o.symbology.hatchSpacing2, 2.5);
         EXPECT_EQ(o.symbology.hatchKind, 1);
       }},
      {"Unknown label: 3; : 4; Level", [](Options const& o) {
         EXPECT_FALSE(o.switches.levelOn);  // a value-less label it does not know
         const QVLIB_SYMBOLOGYSWITCHES none{};
         // Compares the complete set of switches with zeros, so an unknown label, an empty label
         // and a label without a value must not turn on anything. The call itself still returns 0.
         EXPECT_EQ(std::memcmp(&o.switches, &none, sizeof none), 0);
       }},
  };
  for (ReadCase const& c : rows) {
    // The block starts as a text feature, so a row can tell a type set by the reader from one it
    // left alone.
    Block o = block(FEATURE_TYPE_Text);
    EXPECT_EQ(readInto(*o, c.text), 0);
    SCOPED_TRACE(c.text);
    c.check(*o);
  }
}

TEST_F(DescTest, ReaderArgumentsAndEmptyTexts) {
  Block o = block(FEATURE_TYPE_Text);
  EXPECT_EQ(featureText_getFeatureByFullDescription(nullptr, u"Level: 'A'", u";", 1, true, false), kError);
  walls(*o);
  // A copy taken before reading: texts that are empty, blank or made of separators only must
  // succeed without changing a single byte.
  Block before(new Options(*o));
  for (const char16_t* text : {u"", u"   ", u";;"})
    EXPECT_EQ(featureText_getFeatureByFullDescription(o.get(), text, u";", 1, true, false), 0);
  EXPECT_EQ(std::memcmp(o.get(), before.get(), sizeof *o), 0);
  // With the last argument true even an empty text clears the block, back to the state of a new
  // one.
  EXPECT_EQ(featureText_getFeatureByFullDescription(o.get(), u"", u";", 1, true, true), 0);
  EXPECT_EQ(std::memcmp(o.get(), Block(new Options()).get(), sizeof *o), 0);
  // Over-long values are cut to their fields.
  const std::string level(800, 'L');
  readInto(*o, "Level: " + level + "; Font: '" + std::string(300, 'F') + "'");
  // The level is given without quotes and the font with them; both are cut to the field size less
  // one for the terminator, 511 and 255 characters.
  EXPECT_EQ(std::strlen(o->symbology.levelName), 511u);
  EXPECT_EQ(std::strlen(o->symbology.fontName), 255u);
  QVLIB_DIMSYMBOL symbol{};
  // "Arrow" is no symbol form, and "Cell" alone lacks its name, so both are errors. "Default"
  // needs nothing more and is accepted in any case.
  EXPECT_EQ(featureText_getTerminatorSymbolFromText(&symbol, u"Arrow"), kError);
  EXPECT_EQ(featureText_getTerminatorSymbolFromText(&symbol, u"Cell"), kError);
  EXPECT_EQ(featureText_getTerminatorSymbolFromText(nullptr, u"Default"), kError);
  EXPECT_EQ(featureText_getTerminatorSymbolFromText(&symbol, u"default"), 0);
}

// Features of several types as the reports describe them: "; " between items, no group lines,
// not brief, actual size, heading 1 (when the row names no feature) or none.
std::vector<std::pair<const char*, std::function<void(Options&)>>> reportFeatures() {
  // The round trip expects each switch set here to come back, with no exceptions. Add only items
  // the reader takes; one it skips belongs in ReportRoundTripDropsExactlyTheUnreadItems.
  return {
      {"linear", [](Options& o) {
         o.featureType = FEATURE_TYPE_Linear, walls(o);
         o.switches.styleOn = 1, SET(o.symbology.lineStyle, "DASHED");
         o.switches.classOn = 1, o.symbology.elementClass = 1;
         // The value contains a comma, a character that also separates sub-items, so it checks
         // that the reader does not split the name there.
         o.switches.modelNameOn = 1, SET(o.symbology.fileModelName, "plan.dgn, Default");
         o.switches.sizeOn = o.switches.sizeIsMemory = 1, o.symbology.sizeKB = 12;
         o.switches.lineStyleScaleOn = 1, o.symbology.lineStyleScale = 2.5;
         o.switches.tagsOn = 1, SET(o.symbology.tagNames, "SET,TAG");
         o.switches.tagSymbologyOn = 1, SET(o.symbology.tagSymbology, "co=3");
       }},
      {"cell", [](Options& o) {
         o.featureType = FEATURE_TYPE_Cell, cellNamed(o);
         o.switches.levelOn = 1, SET(o.symbology.levelName, "Walls");
         o.switches.scaleXOn = o.switches.scaleYOn = 1, o.symbology.scale = {2, 3, 1};
         o.switches.angleZOn = 1, o.symbology.zAngle = 30;
         o.switches.cellKindOn = 1, o.symbology.graphicCell = 1;
         o.switches.dataFieldCountOn = 1, o.symbology.dataFieldCount = 2;
         o.switches.dataFieldsOn = 1, SET(o.symbology.dataFields, "1=A,2=B");
         // The top bit is set, so the checksum has to be read as an unsigned 32-bit number to give
         // the same text again.
         o.switches.libraryChecksumOn = 1, o.symbology.cellGeometryHash = 0xDEADBEEF;
         o.switches.levelChecksumOn = 1, o.symbology.cellLevelHash = 0x12;
       }},
      {"text", [](Options& o) {
         o.featureType = FEATURE_TYPE_Text;
         o.switches.textStyleOn = 1, SET(o.symbology.textStyleName, "Style (none)");
         o.switches.fontOn = o.switches.dimFontOn = 1;
         SET(o.symbology.fontName, "Arial"), SET(o.symbology.dimFontName, "Arial");
         // Text and dimension properties are switched on in pairs with equal values. One label is
         // read into both, as ReaderItems shows for the text width, so a fixture with only one of
         // a pair would get back a switch it never set.
         o.switches.textWidthOn = o.switches.textHeightOn = o.switches.dimTextWidthOn = o.switches.dimTextHeightOn = 1;
         o.symbology.textWidth = o.symbology.dimTextWidth = 2.5;
         o.symbology.textHeight = o.symbology.dimTextHeight = 3;
         // The wildcard level 2 is not part of the text and comes back as 0. The string is long
         // enough to be described without it, so the second description still matches.
         o.switches.stringOn = 1, o.stringRegex = 2, SET(o.symbology.textString, "ROAD NAME*");
         o.switches.slantOn = 1, o.symbology.slant = 15;
         o.switches.textColourOn = o.switches.dimTextColourOn = 1, o.symbology.textColour = o.symbology.dimTextColour = 4;
         o.switches.lineSpacingOn = 1, o.symbology.lineSpacing = 0.75, o.symbology.lineSpacingType = 2;
       }},
      {"dimension", [](Options& o) {
         o.featureType = FEATURE_TYPE_Dimension;
         o.switches.dimStyleOn = 1, SET(o.symbology.dimStyleName, "ISO");
         o.symbology.dimScale = 2, o.switches.dimScaleOn = 1;
         o.switches.dimAnnotationScaleOn = 1, o.symbology.dimAnnotationScaleOn = 1, o.symbology.dimAnnotationScale = 50;
         o.switches.extensionLinesOn = 1, o.symbology.dimExtensionLines = 1;
         // The style and weight switches depend on being read as sub-items of the extension
         // colour, since the text gives them only the bare labels "Style" and "Weight".
         o.switches.extensionColourOn = o.switches.extensionStyleOn = o.switches.extensionWeightOn = 1;
         o.symbology.dimExtensionColour = 3, SET(o.symbology.dimExtensionStyle, "2"), o.symbology.dimExtensionWeight = 1;
         o.switches.extensionOffsetOn = o.switches.extensionExtentOn = 1;
         o.symbology.dimExtensionOffset = 0.5, o.symbology.dimExtensionOverlap = 0.25;
         o.switches.termOrientOn = 1, o.symbology.dimFitOption = 5;
         o.switches.headOrientOn = 1, o.symbology.dimArrowhead = 1;
         o.switches.termWidthOn = o.switches.termHeightOn = 1;
         o.symbology.dimTerminatorWidth = 1.5, o.symbology.dimTerminatorHeight = 0.5;
         o.switches.minLeaderOn = 1, o.symbology.dimMinLeader = 2;
         o.switches.termColourOn = 1, o.symbology.dimTerminatorColour = 6;
         o.switches.arrowSymbolOn = 1, o.symbology.dimArrowSymbol.kind = 1, o.symbology.dimArrowSymbol.character = 'Z';
         o.symbology.dimArrowSymbol.font = 3;
         o.switches.textFrameOn = 1, o.symbology.dimTextFrame = 1;
         o.switches.textMarginOn = 1, o.symbology.dimTextHorizMargin = 0.5;
         o.switches.dimTextWeightOn = 1, o.symbology.dimTextWeight = 2;
         o.switches.textOrientOn = 1, o.symbology.dimTextOrientation = 1;
         o.switches.textLocationOn = 1, o.symbology.dimTextLocation = 2;
         o.switches.textJustOn = 1, o.symbology.dimJustification = 4;
       }},
      {"hatch", [](Options& o) {
         // The hatch kind has no switch, so only the comparison of the two descriptions proves
         // that it was read back.
         o.featureType = FEATURE_TYPE_Hatch, o.symbology.hatchKind = 1;
         o.switches.patternDeltaOn = o.switches.patternAngleOn = 1;
         o.symbology.hatchSpacing1 = 1.5, o.symbology.hatchSpacing2 = 2.5;
         o.symbology.hatchAngle1 = 45, o.symbology.hatchAngle2 = 135;
         o.switches.hatchColourOn = 1, o.symbology.patternColour = 5;
         o.switches.hatchWeightOn = 1, o.symbology.patternWeight = 3;
       }},
      {"shape", [](Options& o) {
         o.featureType = FEATURE_TYPE_Shape;
         o.switches.fillOn = o.switches.fillColourOn = 1, o.symbology.filled = 1, o.symbology.fillColour = 9;
       }},
  };
}

// Every switch of the read-back block matches the original's, except the ones listed.
void expectSameSwitches(Options const& original, Options const& back, std::vector<size_t> const& dropped,
                        const char* name) {
  // Walks the switches as an array of 32-bit integers. That holds only while each member of the
  // structure is four bytes wide; a member of another size would shift the indices and the
  // reported offsets.
  const auto* a = reinterpret_cast<const int32_t*>(&original.switches);
  const auto* b = reinterpret_cast<const int32_t*>(&back.switches);
  const size_t first = offsetof(QVLIB_SYMBOLOGYSWITCHES, allowedElementTypes) / 4;
  for (size_t i = 0; i < sizeof(QVLIB_SYMBOLOGYSWITCHES) / 4; ++i) {
    if (i >= first && i < first + QVSYMB_ALLOWED_TYPES) continue;  // the reader sets the type mask
    // The dropped list holds byte offsets from offsetof, so the index is multiplied by 4 before
    // the search.
    const bool isDropped = std::find(dropped.begin(), dropped.end(), i * 4) != dropped.end();
    // Compares on and off, not the stored numbers. A dropped switch must be off in the block read
    // back, so the list has to be exact: if the reader learns to read such an item, the test fails
    // until the entry is removed.
    EXPECT_EQ(b[i] != 0, a[i] != 0 && !isDropped) << name << ": switch at offset " << i * 4;
  }
}

// Describes a feature, reads the text into an empty block and describes that again. Equal texts
// show that the values survived as far as the text carries them, and the switch comparison catches
// tests that were lost or added without showing in the text.
TEST_F(DescTest, ReportRoundTripReadsBackEveryDescribedTest) {
  Call report;
  report.actualSize = true;
  for (auto const& [name, fixture] : reportFeatures()) {
    Block o = block(0);
    fixture(*o);
    const std::string text = describe(*o, report);
    Block back = block(0);
    EXPECT_EQ(readInto(*back, text), 0);
    back->featureType = o->featureType;  // a description without heading names no type
    EXPECT_EQ(describe(*back, report), text) << name;
    expectSameSwitches(*o, *back, {}, name);
  }
}

TEST_F(DescTest, ReportRoundTripDropsExactlyTheUnreadItems) {
  Call report;
  report.actualSize = true, report.heading = 1;
  Block o = block(FEATURE_TYPE_Cell);
  cellNamed(*o);
  o->symbology.elementType = 2, SET(o->symbology.elementTypeName, "Cell");
  o->switches.levelOn = 1, SET(o->symbology.levelName, "Walls");
  attributeData(*o, 4);
  // Overrides the mode set by attributeData. With mode 0 the text also gets a "Data Length" item,
  // which the golden rows with mode 1 do not have.
  o->symbology.attributeMatchMode = 0;
  o->switches.cellAnnotationScaleOn = 1, o->symbology.annotationScaleOn = 1;
  o->switches.annotationCellOn = 1, o->symbology.cellFlags = QVSYMB_CELL_ANNOTATION;
  const std::string text = describe(*o, report);
  EXPECT_EQ(text,
            "Element type: Cell (2) Name: 'BORDER' in cell library 'std'; Level: 'Walls'; Attribute: User Defined (7); "
            "Data Length: 4 bytes; Data: 'A0A1A2A3'; Annotation Scale: On; Is annotation cell: Yes");
  Block back = block(0);
  EXPECT_EQ(readInto(*back, text), 0);
  EXPECT_EQ(back->featureType, FEATURE_TYPE_Cell);
  EXPECT_STREQ(back->symbology.cellName, "BORDER");
  EXPECT_STREQ(back->symbology.cellLibrary, "std");
  expectSameSwitches(*o, *back,
                     {offsetof(QVLIB_SYMBOLOGYSWITCHES, attributeOn), offsetof(QVLIB_SYMBOLOGYSWITCHES, attributeDataOn),
                      offsetof(QVLIB_SYMBOLOGYSWITCHES, cellAnnotationScaleOn),
                      offsetof(QVLIB_SYMBOLOGYSWITCHES, annotationCellOn)},
                     "cell");
  // The block started at zero, so zero here means the dropped items left no value behind either,
  // not just no switch.
  EXPECT_EQ(back->symbology.attributeLength, 0);
  EXPECT_EQ(back->symbology.cellFlags, 0u);

  // A short match string is written only for its wildcard level, which the text does not carry:
  // it reads back with level 0 and is no longer described.
  Block t = block(FEATURE_TYPE_Text);
  t->switches.stringOn = 1, t->stringRegex = 2, SET(t->symbology.textString, "A*");
  ASSERT_EQ(describe(*t, report), "Element type: 0 ; String: \"A*\"");
  Block textBack = block(FEATURE_TYPE_Text);
  readInto(*textBack, "String: \"A*\"");
  EXPECT_TRUE(textBack->switches.stringOn);
  EXPECT_STREQ(textBack->symbology.textString, "A*");
  EXPECT_EQ(textBack->stringRegex, 0);

  // The writer puts the separator after the heading, so the item after it is read; only a text
  // without that separator loses it into the heading's value.
  Block linear = block(FEATURE_TYPE_Linear);
  linear->symbology.elementType = 3, SET(linear->symbology.elementTypeName, "Line");
  linear->switches.levelOn = 1, SET(linear->symbology.levelName, "A");
  // Starts without a feature type, so the Linear asserted below can only come from the heading.
  Block line = block(0);
  readInto(*line, describe(*linear, report));
  EXPECT_TRUE(line->switches.levelOn);
  EXPECT_EQ(line->featureType, FEATURE_TYPE_Linear);
  Block joined = block(0);
  readInto(*joined, "Element type: Line (3) Level: 'A'");
  EXPECT_FALSE(joined->switches.levelOn);
}

TEST_F(DescTest, DegreeSignSurvivesTheHostCodePage) {
  Block o = block(FEATURE_TYPE_Cell);
  o->switches.angleXOn = o->switches.angleYOn = o->switches.angleZOn = 1;
  o->symbology.xAngle = 10, o->symbology.yAngle = 20, o->symbology.zAngle = 30;
  WCharP text = nullptr;
  ASSERT_EQ(featureText_getFullDescription(&text, o.get(), u"; ", 0, false, false, 0, true, false, false), 0);
  // Makes sure the sign is really in the text. Without this check the conversion below could pass
  // without ever having handled one.
  EXPECT_NE(std::u16string(text).find(featureDescText::kDegree), std::u16string::npos);
  // Stored as 8-bit text of the host code page and read back wide.
  char bytes[512] = {};
  // The narrow form of the sign depends on the host code page. Whatever comes back after widening,
  // the reader must still find the three angles.
  mdlCnv_convertUnicodeToMultibyte(text, -1, bytes, int(sizeof bytes));
  WChar again[512] = {};
  mdlCnv_convertMultibyteToUnicode(bytes, -1, again, 512);
  // The original can be released now, because the reader below works on the copy in again.
  qvStringDynamic_free(&text);
  Block back = block(FEATURE_TYPE_Cell);
  ASSERT_EQ(featureText_getFeatureByFullDescription(back.get(), again, u";", 1, true, false), 0);
  EXPECT_EQ(back->symbology.xAngle, 10);
  EXPECT_EQ(back->symbology.yAngle, 20);
  EXPECT_EQ(back->symbology.zAngle, 30);
}

// Feeds each stored seed to the reader and then describes the result, so odd input passes through
// both directions. It checks the status and that the calls return, not what was read.
TEST_F(DescTest, FuzzSeedsReadWithoutHarm) {
  namespace fs = std::filesystem;
  int seen = 0;
  for (auto const& entry : fs::directory_iterator(QV_DESCREAD_SEEDS)) {
    // The seeds are raw UTF-16 units, so the file is opened in binary mode to keep line-end
    // translation from changing or shifting bytes.
    std::ifstream in(entry.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An odd last byte is left out: 5 bytes give 2 units. The bytes are copied as they are, in the
    // byte order of the machine.
    std::u16string text(bytes.size() / 2, u'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * 2);
    // Cuts the text at its first zero unit, which is as far as the reader sees, since it gets a
    // terminated string without a length.
    text = text.c_str();
    Block o = block(0);
    EXPECT_EQ(featureText_getFeatureByFullDescription(o.get(), text.c_str(), u";", 1, true, true), 0);
    // The result is ignored on purpose: a seed may leave nothing to describe, and then the writer
    // reports an error.
    describe(*o);
    ++seen;
  }
  // Without the count an empty seed folder would let the test pass without reading a thing.
  EXPECT_GT(seen, 0);
}

}  // namespace
