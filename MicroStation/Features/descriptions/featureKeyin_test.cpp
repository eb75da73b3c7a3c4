// Key-in scripts: golden scripts per feature type and placement method, the decimals of the
// model's units, kept and managed key-ins, the custom key-in order, the length cap, the reader's
// rule rows and classification, round trips options -> script -> options, and the conversions.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <iterator>
#include <vector>

#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/tree/featureDefaults.h"
#include "MicroStation/Features/descriptions/featureDefine.h"
#include "MicroStation/Features/descriptions/featureKeyin.h"
#include "MicroStation/Features/descriptions/featureKeyinTexts.h"
#include "MicroStation/Features/symbology/qvSymbText.h"
#include "MicroStation/Common/mainSettings.h"
#include "host/dgn/DgnModel.h"
#include "host/testing/DgnFixture.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

using Options = QVLIB_SYMBOLOGYDIALOG;
using Block = std::unique_ptr<Options>;

// A design file with the levels and fonts of the fixtures, its model at the given units.
void activate(double uorPerMaster = 10000) {
  // The builder is local, yet the reads and writes that follow need the file it activates, so
  // fb.Activate must come last, once units, levels and fonts are in place. Calling activate again
  // within a test switches to a new file, which the decimals test uses to change the units.
  dgnTest::FileBuilder fb(u"keyin.dgn");
  ModelUnits units;
  // The default of 10000 units per master unit gives five decimals, so the golden scripts hold
  // texts such as "as=2.00000". At 100 or 1000 the same scale is written "as=2.0000".
  units.uorPerMaster = uorPerMaster;
  // A fatal assertion needs a function returning void, and it leaves only this function: a caller
  // goes on after a failure here, with whatever file was active before.
  ASSERT_EQ(fb.Model().Model().SetUnits(units), 0);
  fb.Level(u"Road", 1, 0, 0);
  fb.Level(u"Kerb", 2, 0, 0);
  // Number 3 ties the font to the reader tests: "dimension font 3" must come back as the name
  // "Arial".
  fb.Font(3, u"Arial");
  fb.Activate();
}

// Gives each test a freshly activated design file and the shapes-as-linear setting switched off.
// The writer and the reader take their levels, fonts and units from the active file, so a test
// that activates another one needs no clean-up of its own.
class KeyinTest : public ::testing::Test {
 protected:
  // The setting is a global that outlives a test, so it is put back before the test as well as
  // after it. With a leftover 1, the linear placement codes would run into the longer table, where
  // 13 is "place shape".
  void SetUp() override {
    gSettings.config.bCheckShapesaslinear = 0;
    activate();
  }
  // Needed after the placement test, which sets the flag to 1 and leaves it set.
  void TearDown() override { gSettings.config.bCheckShapesaslinear = 0; }
};

// Makes an options block of the given type with the other fields value-initialised, which the byte
// comparisons of whole blocks rely on. The custom order must be set to -1 by hand, because 0 has a
// meaning of its own: it puts the user's key-ins in front of the managed ones.
Block block(int type) {
  Block o(new Options());
  o->featureType = type;
  o->customKeyinOrder = -1;
  return o;
}

// Fills a fixed-size text field: the whole field is zeroed first, then at most size - 1 bytes are
// copied, so the text is always terminated and a longer one is cut. Zeroing the tail matters
// because blocks are compared with memcmp, where remains of an older text would count as a
// difference. The size must be at least 1.
void set(char* field, size_t size, std::string const& text) {
  std::memset(field, 0, size);
  std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}
// Takes the size from the field itself, so the argument must be a real array. Given a pointer,
// sizeof would yield the size of the pointer and the text would be cut there.
#define SET(field, text) set(field, sizeof(field), text)

// Generates the script into the block's own script field. That field is input as well as output:
// the writer looks there for the user's key-ins, so a second call on the same block regenerates
// from the result of the first. The check is non-fatal because a fatal one cannot stand in a
// function that returns a value.
std::string write(Options& o) {
  EXPECT_EQ(featureKeyin_getKeyinFromDialog(&o, +o.keyinScript), 0);
  return o.keyinScript;
}

// Widens byte by byte with no code-page conversion, which is right for ASCII scripts.
std::u16string wide(std::string const& s) { return std::u16string(s.begin(), s.end()); }

// Reads a script through the wide reader and returns its status. The last two arguments, null
// here, are the decimal mapping, so a number must use "." as its decimal point. Since c_str is
// passed, the reader sees the text up to the first terminator. With derive set, the reader works
// out the feature type from the key-ins instead of keeping the block's.
int read(Options& o, std::string const& script, bool derive = false, bool shapes = false) {
  return featureKeyin_getDialogFromKeyin(&o, wide(script).c_str(), shapes, false, derive, nullptr, nullptr);
}

// Basic symbology: level Road, colour 3, weight 2, style 0.
void basic(Options& o, bool level = true, bool colour = true, bool weight = true, bool style = true) {
  // The values are stored whatever the arguments say; the arguments set only the switches. A
  // fixture with a switch off therefore also proves that the value behind it stays out of the
  // script: with just the level on, colour 3 and weight 2 are present in the block but the script
  // has only "lv=Road;".
  SET(o.symbology.levelName, "Road");
  o.symbology.colour = 3, o.symbology.weight = 2;
  SET(o.symbology.lineStyle, "0");
  o.switches.levelOn = level, o.switches.colourOn = colour, o.switches.weightOn = weight, o.switches.styleOn = style;
}

// One row: the fixture fills a fresh block of the given type, and the writer must then produce the
// script exactly, line ends included. The name labels failures.
struct Golden {
  const char* name;
  std::function<void(Options&)> fixture;
  int type;
  const char* script;
};

// The fixtures of the golden and round-trip tests.
std::vector<Golden> const& goldens() {
  // Built on the first call and shared by three tests: the golden scripts, the round trip and the
  // comparison of the two readers. A new row must therefore also survive being read back: its
  // switches have to return bit for bit and the script has to be written again unchanged. Cases
  // that cannot do this belong in RoundTripExceptions.
  static const std::vector<Golden> rows = {
      {"linear method", [](Options& o) { basic(o), o.linearPlacement = 5; }, FEATURE_TYPE_Linear,
       "lv=Road;\nco=3;\nlc=0;\nwt=2;\nplace line;\n"},
      {"linear smartline with fill", [](Options& o) {
         // Code 9 is written "place smartline". The reader maps "place lstring" to the same code,
         // so that spelling would come back as a smartline.
         basic(o, true, false, false, false), o.linearPlacement = 9;
       }, FEATURE_TYPE_Linear, "lv=Road;\nplace smartline;\n"},
      {"shape method with fill colour", [](Options& o) {
         basic(o, false, true, false, false), o.shapePlacement = 3;
         // The switches say whether a key-in is written and the values say what it holds: filled =
         // 1 gives "active fill on", and the separate colour switch adds "active fillcolor 5".
         o.switches.fillOn = o.switches.fillColourOn = 1, o.symbology.filled = 1, o.symbology.fillColour = 5;
       }, FEATURE_TYPE_Shape, "co=3;\nactive fill on;\nactive fillcolor 5;\nplace circle;\n"},
      {"shape unfilled", [](Options& o) {
         // With the fill switch on and the value 0 the script says "active fill off". Leaving the
         // switch off would write no fill key-in at all.
         o.shapePlacement = 6, o.switches.fillOn = 1, o.symbology.filled = 0;
       }, FEATURE_TYPE_Shape, "active fill off;\nplace shape;\n"},
      {"cell with library and equal scales", [](Options& o) {
         // Three equal scales collapse into one "as=" key-in, and the library "rc=" comes before
         // the cell "ac=", so the library is attached when the cell is named.
         basic(o, true, false, false, false);
         o.switches.cellNameOn = o.switches.cellLibraryOn = 1;
         SET(o.symbology.cellName, "DOOR"), SET(o.symbology.cellLibrary, "doors.cel");
         o.switches.scaleXOn = o.switches.scaleYOn = o.switches.scaleZOn = 1;
         o.symbology.scale = {2, 2, 2};
         // The placement mode sits in bits 4 and 5 of the flags: 0x10 >> 4 is 1, absolute, and
         // 0x20 >> 4 is 2, relative. With neither bit set the script ends in "place cell icon".
         o.symbology.cellFlags = 0x10;  // absolute
       }, FEATURE_TYPE_Cell, "lv=Road;\nrc=doors.cel;\nac=DOOR;\nas=2.00000;\nplace cell absolute;\n"},
      {"cell relative with own scales and a Z angle", [](Options& o) {
         // The relative mode changes the cell key-in as well as the place key-in: the name is
         // written with "ar=" instead of "ac=".
         o.switches.cellNameOn = 1, SET(o.symbology.cellName, "TREE");
         o.switches.scaleXOn = o.switches.scaleYOn = o.switches.scaleZOn = 1;
         // One scale that differs is enough to give up the common "as=" form, so 2, 2, 3 is
         // written as "xs=", "ys=" and "zs=".
         o.symbology.scale = {2, 2, 3};
         o.symbology.cellFlags = 0x20;  // relative
         o.switches.angleZOn = 1, o.symbology.zAngle = 30;
         // The two settings land on different sides of the place key-in: the regex mode follows
         // the cell name, while the origin is written after "place cell relative".
         o.selectCellRegex = 2, o.placeCellOrigin = 4;
         o.switches.placeCellInteractiveOn = 1, o.placeCellInteractive = 1;
         o.cellChooser = 2;
       }, FEATURE_TYPE_Cell,
       "aa=30.00;\nar=TREE;\nQuorvex draftcmd SelectCell Regex 2;\nxs=2.00000;\nys=2.00000;\nzs=3.00000;\n"
       "Quorvex draftcmd selectcell dialog;\nQuorvex DraftCmd PlaceCell Interactive 1;\nplace cell relative;\n"
       "Quorvex DraftCmd PlaceCell Origin 4;\n"},
      {"cell angled in X places with the icon", [](Options& o) {
         // The flags ask for absolute placement, but the X angle of 90 makes the writer fall back
         // to "place cell icon". The mode is then lost on reading back, which is why the
         // round-trip test leaves angled cells out of its mode comparison.
         o.switches.cellNameOn = 1, SET(o.symbology.cellName, "SIGN"), o.symbology.cellFlags = 0x10;
         o.switches.angleXOn = 1, o.symbology.xAngle = 90;
       }, FEATURE_TYPE_Cell, "aax=90.00;\nac=SIGN;\nplace cell icon;\n"},
      {"pattern cell", [](Options& o) {
         // Placement 1 uses the pattern key-ins: the name goes out as "ap=" and the Z angle as
         // "pa=" where a plain cell has "ac=" and "aa=". The reader has to use the feature type to
         // tell them from a hatch's key-ins.
         o.cellPlacement = 1, o.switches.cellNameOn = 1, SET(o.symbology.cellName, "BRICK");
         o.switches.angleZOn = 1, o.symbology.zAngle = 45;
         o.cellChooser = 3;
       }, FEATURE_TYPE_Cell, "pa=45.00;\nap=BRICK;\nshow library;\npattern area;\n"},
      {"point cell", [](Options& o) {
         o.cellPlacement = 2, o.switches.cellNameOn = 1, SET(o.symbology.cellName, "PT");
         o.switches.cellLibraryOn = 1, SET(o.symbology.cellLibrary, "pts.cel");
       }, FEATURE_TYPE_Cell, "rc=pts.cel;\npt=PT;\nplace point;\n"},
      {"terminator cell with the selector", [](Options& o) {
         // For a terminator the name is "lt=" and the equal scales are "ts=". Chooser 1 writes two
         // key-ins on one line, "cellsel clear;mdl load cellsel;", so a line of the script is not
         // the same thing as a key-in.
         o.cellPlacement = 3, o.switches.cellNameOn = 1, SET(o.symbology.cellName, "ARROW");
         o.switches.scaleXOn = o.switches.scaleYOn = o.switches.scaleZOn = 1;
         o.symbology.scale = {1.5, 1.5, 1.5};
         o.cellChooser = 1;
       }, FEATURE_TYPE_Cell, "lt=ARROW;\nts=1.50000;\ncellsel clear;mdl load cellsel;\nplace terminator;\n"},
      {"compound cell", [](Options& o) {
         // A compound cell has its library and name set through "tfset active" key-ins, without
         // the "rc=" that the plain and point cells use.
         o.cellPlacement = 4, o.switches.cellNameOn = 1, SET(o.symbology.cellName, "CC");
         o.switches.cellLibraryOn = 1, SET(o.symbology.cellLibrary, "c.cel");
         o.cellChooser = 4;
       }, FEATURE_TYPE_Cell,
       "tfset active celllib c.cel;\ntfset active ccell CC;\ntfdialog compound cell;\ntfplace compound cell;\n"},
      {"text with equal sizes and a match string holding ;", [](Options& o) {
         o.switches.fontOn = 1, SET(o.symbology.fontName, "Arial");
         // Width and height are equal, so one "tx=" stands for both. The next row has 2 and 3 and
         // gets "tw=" and "th=".
         o.switches.textWidthOn = o.switches.textHeightOn = 1, o.symbology.textWidth = o.symbology.textHeight = 2.5;
         // The ";" in the string would end the key-in early, so the whole key-in is put in quotes,
         // prefix included. The regex key-in is written before the string because reading a
         // "suggest" string sets the regex mode back to 0.
         o.switches.stringOn = 1, o.switches.stringMatch = 1, o.stringRegex = 2, SET(o.symbology.textString, "a;b");
         o.textPlacement = 1;
       }, FEATURE_TYPE_Text,
       "ft=Arial;\ntx=2.50000;\nQuorvex draftcmd string regex 2;\n\"Quorvex draftcmd string match a;b\";\n"
       "place text;\n"},
      {"text sizes, spacing, slant, colour and string options", [](Options& o) {
         basic(o, false, true, false, false);
         o.switches.textWidthOn = o.switches.textHeightOn = 1, o.symbology.textWidth = 2, o.symbology.textHeight = 3;
         // Line spacing takes two key-ins, the type first ("lspace Automatic") and then the
         // distance ("ls=0.50000").
         o.switches.lineSpacingOn = 1, o.symbology.lineSpacing = 0.5, o.symbology.lineSpacingType = 1;
         o.switches.slantOn = 1, o.symbology.slant = 15;
         o.switches.textColourOn = 1, o.symbology.textColour = 7, o.symbology.textColourOverride = 1;
         o.switches.stringCaseOn = 1, o.stringCase = 1;
         // The origin has no switch in this fixture and is written from its value 2 alone, whereas
         // the offset needs its switch.
         o.stringOrigin = 2, o.switches.stringOffsetOn = 1, o.stringOffsetX = 1.5, o.stringOffsetY = -2;
         o.switches.flipTextOn = 1;
         o.textPlacement = 7;
         // The favourite is written after the place key-in, as the last line of the script.
         o.favouriteOn = 1, SET(o.favouriteName, "Labels");
       }, FEATURE_TYPE_Text,
       "co=3;\ntw=2.00000;\nth=3.00000;\nlspace Automatic;\nls=0.50000;\nslant=15.0;\ntextstyle color 7;\n"
       "Quorvex draftcmd string case 1;\nQuorvex draftcmd string origin 2;\n"
       "Quorvex draftcmd string offset 1.50000 -2.00000;\nactive angle FlipText;\ntexteditor place;\n"
       "texteditor addfavorite Labels;\n"},
      {"text in a style", [](Options& o) {
         o.switches.textStyleOn = 1, SET(o.symbology.textStyleName, "Notes");
         o.switches.textHeightOn = 1, o.symbology.textHeight = 1;
         o.textPlacement = 0;
       }, FEATURE_TYPE_Text, "textstyle active Notes;\nth=1.00000;\nplace dialogtext icon;\n"},
      {"dimension", [](Options& o) {
         // In a dimension feature one colour switch yields two key-ins, the common "co=3" and
         // "dimension color 3".
         basic(o, false, true, false, false);
         o.switches.dimStyleOn = 1, SET(o.symbology.dimStyleName, "Std");
         // Dimension lengths are written without trailing zeros, "0.5" and not "0.50000", unlike
         // cell scales and text sizes.
         o.switches.extensionExtentOn = 1, o.symbology.dimExtensionOverlap = 0.5;
         o.switches.termWidthOn = 1, o.symbology.dimTerminatorWidth = 1.25;
         // Symbol kind 2 is a cell and is written with its name. The script also carries
         // "UniformScale off", taken from the terminator cell scale left at 0.
         o.switches.arrowSymbolOn = 1, o.symbology.dimArrowSymbol.kind = 2;
         SET(o.symbology.dimArrowSymbol.cellName, "ARR");
         o.switches.textJustOn = 1, o.symbology.dimJustification = 4;
         // Frame 1 is a box and takes two key-ins: the capsule is switched off before the box is
         // switched on.
         o.switches.textFrameOn = 1, o.symbology.dimTextFrame = 1;
         o.dimPlacement = 10;
       }, FEATURE_TYPE_Dimension,
       "co=3;\ndimstyle active Std;\ndimension color 3;\ndimension extension extent 0.5;\n"
       "dimension terminator width 1.25;\ndimension symbol arrow cell ARR;\ndimension symbol UniformScale off;\n"
       "dimension text just centerright;\ndimension text capsule off;\ndimension text box on;\n"
       "dimcreate linear size;\n"},
      {"dimension with every length and symbol kind", [](Options& o) {
         // "Style (none)" is the reserved name for no style. It is written as "dimstyle nostyle",
         // not as a style of that name.
         o.switches.dimStyleOn = 1, SET(o.symbology.dimStyleName, "Style (none)");
         o.switches.dimAnnotationScaleOn = 1, o.symbology.dimAnnotationScaleOn = 1, o.symbology.dimAnnotationScale = 2;
         o.switches.stackOffsetOn = 1, o.symbology.dimStackOffset = 3;
         // The switches are set in another order than the script has: the extension offset is
         // written ahead of "dimension extension on". The order of the script comes from the
         // writer, not from the fixture.
         o.switches.extensionLinesOn = 1, o.symbology.dimExtensionLines = 1;
         o.switches.extensionOffsetOn = 1, o.symbology.dimExtensionOffset = 0.25;
         o.switches.termOrientOn = 1, o.symbology.dimFitOption = 2;
         o.switches.headOrientOn = 1, o.symbology.dimArrowhead = 1;
         o.switches.termHeightOn = 1, o.symbology.dimTerminatorHeight = 0.75;
         o.switches.minLeaderOn = 1, o.symbology.dimMinLeader = 2;
         o.switches.termColourOn = 1, o.symbology.dimTerminatorColour = 4;
         // Symbol kind 1 is a character and gives two key-ins, "char X" and "font 3". Kind 0, used
         // for the dot below, gives the single word "default".
         o.switches.strokeSymbolOn = 1, o.symbology.dimStrokeSymbol.kind = 1;
         o.symbology.dimStrokeSymbol.character = 'X', o.symbology.dimStrokeSymbol.font = 3;
         o.switches.dotSymbolOn = 1, o.symbology.dimDotSymbol.kind = 0;
         o.switches.textOrientOn = 1, o.symbology.dimTextOrientation = 2;
         o.switches.textLocationOn = 1, o.symbology.dimTextLocation = 3;
         // Frame code 2 of the notes is written as the word "Box", through "dimstyleset" and not
         // through a "dimension" key-in.
         o.switches.notesFrameOn = 1, o.symbology.dimNotesTextFrame = 2;
         o.switches.textMarginOn = 1, o.symbology.dimTextHorizMargin = 0.1;
         o.switches.dimTextWidthOn = o.switches.dimTextHeightOn = 1;
         o.symbology.dimTextWidth = 2, o.symbology.dimTextHeight = 2.5;
         o.switches.dimFontOn = 1, SET(o.symbology.dimFontName, "Arial");
         o.switches.dimTextColourOn = 1, o.symbology.dimTextColour = 6;
         o.switches.dimTextWeightOn = 1, o.symbology.dimTextWeight = 1;
         o.dimPlacement = 17;
       }, FEATURE_TYPE_Dimension,
       "dimstyle nostyle;\ndimension annoscale 2.00000;\ndimension stackoffset 3;\ndimension extension offset 0.25;\n"
       "dimension extension on;\ndimension terminator orientterm 2;\ndimension terminator orienthead 1;\n"
       "dimension terminator height 0.75;\ndimension terminator minleader 2;\ndimension terminator color 4;\n"
       "dimension symbol stroke char X;\ndimension symbol stroke font 3;\ndimension symbol dot default;\n"
       "dimension text orient 2;\ndimension text location 3;\ndimstyleset notes frame Box;\n"
       "dimension text margin 0.1;\ndimension text width 2;\ndimension text height 2.5;\n"
       "dimension text font Arial;\ndimension text color 6;\ndimension text weight 1;\ndimcreate ordinate;\n"},
      {"note", [](Options& o) {
         // A note shares the text key-ins, so its height is a "th=" as in a text feature.
         // Placement 2 contributes two key-ins on one line.
         o.switches.textHeightOn = 1, o.symbology.textHeight = 1;
         o.notePlacement = 2;
       }, FEATURE_TYPE_Note, "th=1.00000;\nnotemode callout;place note;\n"},
      {"crosshatch", [](Options& o) {
         // Kind 1 writes both spacings and both angles as pairs separated by a comma.
         o.symbology.hatchKind = 1;
         o.switches.patternDeltaOn = 1, o.symbology.hatchSpacing1 = 1, o.symbology.hatchSpacing2 = 2;
         o.switches.patternAngleOn = 1, o.symbology.hatchAngle1 = 45, o.symbology.hatchAngle2 = 135;
         o.hatchPlacement = 11;
       }, FEATURE_TYPE_Hatch, "pd=1.00000,2.00000;\npa=45.00000,135.00000;\ncrosshatch flood;\n"},
      {"pattern area", [](Options& o) {
         // Kind 2 writes one angle: "pa=10.00000" has no second number. The cell and scale here
         // come from the pattern fields, not from the cell name and scale of a cell feature.
         o.symbology.hatchKind = 2;
         o.switches.patternCellOn = 1, SET(o.symbology.patternCellName, "TILE");
         o.switches.patternScaleOn = 1, o.symbology.patternScale = 0.5;
         o.switches.patternAngleOn = 1, o.symbology.hatchAngle1 = 10;
         o.hatchPlacement = 24;
       }, FEATURE_TYPE_Hatch, "pa=10.00000;\nap=TILE;\nps=0.50000;\npattern area fence;\n"},
      {"pattern line", [](Options& o) { o.symbology.hatchKind = 3, o.hatchPlacement = 29; }, FEATURE_TYPE_Hatch,
       "pattern line multiple;\n"},
      {"3D object", [](Options& o) { basic(o, true, false, false, false), o.solidPlacement = 10; },
       FEATURE_TYPE_3DObject, "lv=Road;\nplace slab icon;\n"},
      {"unclassified", [](Options& o) { basic(o, true, false, false, false); }, FEATURE_TYPE_Unknown,
       "lv=Road;\nchoose element;\n"},
      {"separator: common key-ins only", [](Options& o) { basic(o); o.textPlacement = 1; },
       FEATURE_TYPE_Separator, "lv=Road;\nco=3;\nlc=0;\nwt=2;\n"},
      {"any with element class, group, style scale and true colour", [](Options& o) {
         // Colour 300 is above 255, so it is written as its RGB, "active color 10,20,30". The
         // index itself is not in the script, and the round-trip test compares the RGB of such a
         // colour instead of the index.
         o.switches.colourOn = 1, o.symbology.colour = 300;
         o.symbology.rgb[0] = 10, o.symbology.rgb[1] = 20, o.symbology.rgb[2] = 30;
         o.switches.classOn = 1, o.symbology.elementClass = 2;
         o.switches.graphicGroupOn = 1, o.symbology.graphicGroup = 12;
         // The style scale has six decimals, "1.500000", although the model's units give five.
         o.switches.lineStyleScaleOn = 1, o.symbology.lineStyleScale = 1.5;
       }, FEATURE_TYPE_Any,
       "active color 10,20,30;\nactive class Construction;\nactive graphicgroup 12;\nlinestyle scale 1.500000;\n"},
      {"chains", [](Options& o) {
         // Kind 2 puts the command behind the product's own prefix, and the OrReset switch picks
         // PostPlaceOrResetCmd in place of PostPlaceCmd. On-reset kind 3 is a restart, which needs
         // no command.
         o.switches.postPlaceOn = 1, o.switches.postPlaceOrReset = 1, o.postPlaceKind = 2;
         SET(o.postPlaceCommand, "Roads.Kerb");
         o.switches.onResetOn = 1, o.onResetKind = 3;
       }, FEATURE_TYPE_Separator,
       "Quorvex DraftCmd PostPlaceOrResetCmd Quorvex Draft Roads.Kerb;\nQuorvex DraftCmd OnResetRestart;\n"},
      {"style holding ; and the annotation lock", [](Options& o) {
         // Quoting is not special to strings: a line style holding ";" is quoted together with its
         // "lc=" prefix.
         o.switches.styleOn = 1, SET(o.symbology.lineStyle, "a;b");
         o.switches.annotationScaleLockOn = 1, o.symbology.annotationScaleOn = 1;
       }, FEATURE_TYPE_Text, "\"lc=a;b\";\nlock useannotationscale on;\nplace dialogtext icon;\n"},
  };
  return rows;
}

// Each row is written twice into the same block. On the second pass the script field holds the
// writer's own output, so a managed key-in that the writer failed to recognise would be kept as a
// user key-in and appear twice, for instance "lv=Road;" once from the options and once from the
// old script.
TEST_F(KeyinTest, GoldenScriptsPerTypeAndPlacement) {
  for (auto const& g : goldens()) {
    Block o = block(g.type);
    g.fixture(*o);
    EXPECT_EQ(write(*o), g.script) << g.name;
    // Regenerating from the options and the script just written gives the script again.
    EXPECT_EQ(write(*o), g.script) << g.name << " (again)";
  }
}

// After writing, the place key-in field must hold the placement text of the chosen method. The
// expected texts show that the terminator is part of that text: most end in ";\n", while
// "dimcreate center mark" has none.
TEST_F(KeyinTest, PlacementKeyinsAreCopiedIntoThePlaceKeyin) {
  struct Row {
    int type;
    std::function<void(Options&)> method;
    const char* placeKeyin;
  } rows[] = {
      {FEATURE_TYPE_Linear, [](Options& o) { o.linearPlacement = 11; }, "place Line2Points;\n"},
      {FEATURE_TYPE_Dimension, [](Options& o) { o.dimPlacement = 18; }, "dimcreate center mark"},
      {FEATURE_TYPE_Note, [](Options& o) { o.notePlacement = 1; }, "notemode note;place note;\n"},
      {FEATURE_TYPE_3DObject, [](Options& o) { o.solidPlacement = 15; }, "terrainmodel import landxml;\n"},
      {FEATURE_TYPE_Text, [](Options& o) { o.textPlacement = 2; }, "quorvex draftcmd placetext;\n"},
  };
  for (auto const& r : rows) {
    Block o = block(r.type);
    r.method(*o);
    write(*o);
    EXPECT_STREQ(o->placeKeyin, r.placeKeyin) << r.type;
  }
  // With shapes as linear the linear table is the longer one.
  gSettings.config.bCheckShapesaslinear = 1;
  // Code 13 lies in the part of the linear table that is reached with shapes as linear switched
  // on, and gives "place shape" for a linear feature.
  Block o = block(FEATURE_TYPE_Linear);
  o->linearPlacement = 13;
  EXPECT_EQ(write(*o), "place shape;\n");
}

// The two kinds of length react differently to the units. The text height 1.2345678 has four
// decimals at 100 and 1000 units and five at 10000. The extension extent 0.1234567 gains a digit
// at each step: 0.1235, 0.12346, 0.123457.
TEST_F(KeyinTest, DecimalsFollowTheModelUnits) {
  struct Row {
    double uors;
    const char* cellScale;
    const char* extent;
    const char* height;
  } rows[] = {
      {100, "as=2.0000;\n", "dimension extension extent 0.1235;\n", "dimension text height 1.2346;\n"},
      {1000, "as=2.0000;\n", "dimension extension extent 0.12346;\n", "dimension text height 1.2346;\n"},
      {10000, "as=2.00000;\n", "dimension extension extent 0.123457;\n", "dimension text height 1.23457;\n"},
  };
  for (auto const& r : rows) {
    // Changing the units takes a new active file; the blocks are made afterwards and hold no units
    // themselves.
    activate(r.uors);
    EXPECT_EQ(featureKeyin_getDecimals(), r.uors == 10000 ? 5 : 4);
    Block cell = block(FEATURE_TYPE_Cell);
    cell->switches.scaleXOn = cell->switches.scaleYOn = cell->switches.scaleZOn = 1;
    cell->symbology.scale = {2, 2, 2};
    // The flags are 0 in this block, so the place key-in is the icon form.
    EXPECT_EQ(write(*cell), std::string(r.cellScale) + "place cell icon;\n") << r.uors;
    Block dim = block(FEATURE_TYPE_Dimension);
    dim->switches.extensionExtentOn = 1, dim->symbology.dimExtensionOverlap = 0.1234567;
    dim->switches.dimTextHeightOn = 1, dim->symbology.dimTextHeight = 1.2345678;
    // Placement 0 of a dimension adds no place key-in, so the script ends with the height.
    EXPECT_EQ(write(*dim), std::string(r.extent) + r.height) << r.uors;
  }
}

TEST_F(KeyinTest, KeptAndManagedKeyins) {
  // A linear feature without a method and place key-in gets its element type's place key-in and
  // loses its unmanaged key-ins.
  Block linear = block(FEATURE_TYPE_Linear);
  // Only the level is switched on, so the old "lv=Old" has to be replaced by "lv=Road" and not
  // kept beside it.
  basic(*linear, true, false, false, false);
  // Element type 3 supplies "place line". It is a fallback for the script alone: the place key-in
  // field stays empty afterwards.
  linear->symbology.elementType = 3;
  SET(linear->keyinScript, "lv=Old;\nmy tool;\n");
  EXPECT_EQ(write(*linear), "lv=Road;\nplace line;\n");
  EXPECT_STREQ(linear->placeKeyin, "");

  // A shape feature without a method keeps its unmanaged key-ins, its old place key-in among them;
  // managed ones are written again from the options.
  Block shape = block(FEATURE_TYPE_Shape);
  basic(*shape, false, true, false, false);
  // The old script mixes the three fates of a key-in: "co=9" is managed and rewritten as "co=3",
  // "active fill on" is managed and dropped because the fill switch is off, and "place shape" and
  // "my tool" are carried over in their old order.
  SET(shape->keyinScript, "co=9;\nplace shape;\nactive fill on;\nmy tool;\n");
  EXPECT_EQ(write(*shape), "co=3;\nplace shape;\nmy tool;\n");

  // A custom method takes the place key-in as the user part.
  Block text = block(FEATURE_TYPE_Text);
  // Method 3 is the custom one for text. The user part then comes from the place key-in field and
  // the old script is disregarded. The part is copied as it stands, so no ";" is added after
  // "place note".
  text->textPlacement = 3;
  SET(text->placeKeyin, "place note");
  SET(text->keyinScript, "ignored;\n");
  text->switches.textHeightOn = 1, text->symbology.textHeight = 2;
  EXPECT_EQ(write(*text), "th=2.00000;\nplace note");

  // An unclassified feature with a user part gets no "choose element".
  Block unknown = block(FEATURE_TYPE_Unknown);
  // Without the user part the same block would end in "choose element;", as the unclassified
  // golden row does.
  SET(unknown->keyinScript, "fence locate;\n");
  EXPECT_EQ(write(*unknown), "fence locate;\n");
}

// Quotes are the one place where a regeneration could make a script grow: the writer must unquote
// a kept key-in before it quotes it again, or its quotes would double on each pass.
TEST_F(KeyinTest, QuotedKeyinsStayWholeAndRegenerationIsIdempotent) {
  Block o = block(FEATURE_TYPE_Text);
  o->switches.styleOn = 1, SET(o->symbology.lineStyle, "a;b");
  // With stringMatch at 0 the string is written as "suggest", and the regex key-in appears even
  // for mode 0. The quotes in x;"y" are doubled inside the quoted key-in, so it ends in three: two
  // for the quote after y and one that closes the key-in.
  o->switches.stringOn = 1, o->switches.stringMatch = 0, SET(o->symbology.textString, "x;\"y\"");
  o->textPlacement = 3;
  // The place key-in field is empty, so the custom part is taken from this old script. The first
  // of its key-ins holds a ";" inside quotes and must not fall apart into two.
  SET(o->keyinScript, "\"echo one;two\";\nplain user;\n");
  std::string first = write(*o);
  EXPECT_EQ(first,
            "\"lc=a;b\";\nQuorvex draftcmd string regex 0;\n\"Quorvex draftcmd string suggest x;\"\"y\"\"\";\n"
            "\"echo one;two\";\nplain user;\n");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(write(*o), first);

  // Any value holding ";" is written as one field: a level name regenerates unchanged.
  Block level = block(FEATURE_TYPE_Any);
  // Were the quoted key-in split at its ";", the rest "Old" would look like a user key-in and be
  // appended at the next regeneration.
  level->switches.levelOn = 1, SET(level->symbology.levelName, "Walls;Old");
  EXPECT_EQ(write(*level), "\"lv=Walls;Old\";\n");
  EXPECT_EQ(write(*level), "\"lv=Walls;Old\";\n");

  // The reader sees the same key-ins: the style and match string come back whole.
  Block back = block(FEATURE_TYPE_Text);
  read(*back, first);
  EXPECT_STREQ(back->symbology.lineStyle, "a;b");
  EXPECT_STREQ(back->symbology.textString, "x;\"y\"");
  // The user's key-ins come back joined by ";" without line ends and without a final separator,
  // and the one that needs quotes has them again.
  EXPECT_STREQ(back->placeKeyin, "\"echo one;two\";plain user");
}

// The order is the number of managed key-ins written before the user's. With three managed ones, 1
// puts the user's after "lv=Road;" and 2 after "co=3;". The value -1 and values of 3 or more put
// them at the end.
TEST_F(KeyinTest, CustomKeyinOrder) {
  struct Row {
    int order;
    const char* script;
  } rows[] = {
      {-1, "lv=Road;\nco=3;\nwt=2;\nmy a;\nmy b;\n"},
      {0, "my a;\nmy b;\nlv=Road;\nco=3;\nwt=2;\n"},
      {2, "lv=Road;\nco=3;\nmy a;\nmy b;\nwt=2;\n"},
      {1, "lv=Road;\nmy a;\nmy b;\nco=3;\nwt=2;\n"},
      {3, "lv=Road;\nco=3;\nwt=2;\nmy a;\nmy b;\n"},
      {7, "lv=Road;\nco=3;\nwt=2;\nmy a;\nmy b;\n"},
  };
  for (auto const& r : rows) {
    Block o = block(FEATURE_TYPE_Any);
    basic(*o, true, true, true, false);
    o->customKeyinOrder = r.order;
    // The user's key-ins move as a block and keep their own order.
    SET(o->keyinScript, "my a;\nmy b;\n");
    EXPECT_EQ(write(*o), r.script) << r.order;
    // On this pass the user's key-ins lie in the middle of the old script, so they have to be
    // picked out from between the managed ones and put back in the same spot.
    EXPECT_EQ(write(*o), r.script) << r.order << " again";
  }
}

TEST_F(KeyinTest, LongScriptsAreCutAtAKeyinWithAnEllipsis) {
  Block o = block(FEATURE_TYPE_Any);
  basic(*o, true, false, false, false);
  std::string old;
  // The text is grown past 9000 bytes so that the copy of 8191 bytes below stays within it and
  // fills the script field up to its terminator.
  for (int i = 0; old.size() < 9000; ++i) old += "user keyin number " + std::to_string(i) + ";\n";
  SET(o->placeKeyin, "");
  std::memcpy(o->keyinScript, old.data(), 8191);
  o->keyinScript[8191] = '\0';
  // The old script already fills the field, so the nine characters of "lv=Road;\n" in front push
  // the total past the cap and force a cut.
  std::string script = write(*o);
  ASSERT_LE(script.size(), 8191u);
  // The three dots count towards the cap of 8191; they are not added on top of it.
  EXPECT_EQ(script.substr(script.size() - 3), "...");
  EXPECT_EQ(script.substr(0, 9), "lv=Road;\n");
  // The cut falls where a key-in ended.
  std::string body = script.substr(0, script.size() - 3);
  // The text after the last line end must start a whole key-in, 18 characters of its fixed part. A
  // body ending in a newline would fail here, since nothing would follow it.
  EXPECT_EQ(body.substr(body.rfind('\n') + 1, 18), "user keyin number ");
}

// Calls the single builders directly, mostly to pin down what is left in the buffer when a code is
// unknown. They do not agree on this, so a caller must look at each one: some leave a fallback
// text, others an empty one.
TEST_F(KeyinTest, BuildersAndTheirUnknownCodes) {
  char16_t out[FEATUREKEYIN_KEYIN_MAX + 1];
  EXPECT_EQ(featureKeyin_getPlaceKeyinFromElementType(out, 33), 0);
  EXPECT_EQ(std::u16string(out), u"dimcreate linear size");
  // An unknown element type reports an error and still delivers a usable fallback, "place
  // smartline". The hatch builder, by contrast, empties the buffer for an unknown code.
  EXPECT_EQ(featureKeyin_getPlaceKeyinFromElementType(out, 99), kError);
  EXPECT_EQ(std::u16string(out), u"place smartline");
  EXPECT_EQ(featureKeyin_getHatchPlacementKeyinFromDialog(out, 30), kError);
  EXPECT_EQ(std::u16string(out), u"");
  // This builder's text carries its own ";\n", while the element type's place key-in above comes
  // without one. A caller that adds terminators has to know the difference.
  EXPECT_EQ(featureKeyin_getHatchPlacementKeyinFromDialog(out, 1), 0);
  EXPECT_EQ(std::u16string(out), u"hatch icon;\n");
  EXPECT_EQ(featureKeyin_getChooseCellKeyin(out, 5, false, u""), kError);
  // With the file flag set, the file name is appended to the cell selector's open key-in.
  EXPECT_EQ(featureKeyin_getChooseCellKeyin(out, 1, true, u"c:/lib.cel"), 0);
  EXPECT_EQ(std::u16string(out), u"mdl keyin cellsel cellsel file open c:/lib.cel");
  EXPECT_EQ(featureKeyin_getActiveCellKeyin(out, 0, 0, nullptr), kError);
  // The length limit of 12 cuts the key-in to "dimension te", exactly twelve characters, and the
  // call still reports success, so the status does not reveal a cut.
  EXPECT_EQ(featureKeyin_getDimTextJustKeyinFromDialog(out, 12, 9), 0);
  EXPECT_EQ(std::u16string(out), u"dimension te");
  QVLIB_DIMSYMBOL symbol{};
  symbol.kind = 1, symbol.font = 4;  // no character: only the font, never a NUL in the script
  EXPECT_EQ(featureKeyin_getDimSymbolKeyinFromDialog(out, u"dot", &symbol), 0);
  EXPECT_EQ(std::u16string(out), u"dimension symbol dot font 4;\n");
  // A symbol kind outside the known ones empties the buffer, so the text of the call before does
  // not linger.
  symbol.kind = 7;
  featureKeyin_getDimSymbolKeyinFromDialog(out, u"dot", &symbol);
  EXPECT_EQ(std::u16string(out), u"");
  // The block builders append to a script under construction.
  Block note = block(FEATURE_TYPE_Note);
  note->switches.textHeightOn = 1, note->symbology.textHeight = 1;
  note->switches.dimTextColourOn = 1, note->symbology.dimTextColour = 2;
  // The buffer is zero-filled and has room for a full script and its terminator. The zeros also
  // end the text copied in next, and that end is where the builders append.
  std::u16string built(FEATUREKEYIN_SCRIPT_MAX + 1, u'\0');
  std::copy_n(u"lv=Road;\n", 9, built.begin());
  EXPECT_EQ(featureKeyin_getTextKeyinFromDialog(note.get(), built.data()), 0);
  // The second builder continues behind the first, so the order of the calls is the order of the
  // key-ins in the script. The text colour is written although the block is a note and not a
  // dimension.
  EXPECT_EQ(featureKeyin_getDimensionKeyinFromDialog(note.get(), built.data()), 0);
  EXPECT_EQ(std::u16string(built.c_str()), u"lv=Road;\nth=1.00000;\ndimension text color 2;\n");
  EXPECT_EQ(featureKeyin_getTextKeyinFromDialog(nullptr, built.data()), kError);
  double scale[3] = {2, 3, 4};
  // The X scale is switched off, so the first active scale is Y: 3 times the factor 10 gives 30,
  // written with two decimals as "ps=30.00".
  featureKeyin_getActiveCellScaleKeyin(out, 1, scale, 2, false, true, true, 10);
  EXPECT_EQ(std::u16string(out), u"ps=30.00;\n");
  // The words match without regard to case, and both "center" and "centerleft" give 2. A word that
  // is not known falls back to 3, the code of "right", but an empty one gives 0.
  struct Just {
    const char16_t* word;
    int code;
  } justs[] = {{u"Left", 1}, {u"centerleft", 2}, {u"center", 2}, {u"CenterRight", 4}, {u"right", 3},
               {u"other", 3}, {u"", 0}};
  for (auto const& j : justs) EXPECT_EQ(featureKeyin_getDimTextJustDialogFromKeyin(j.word), j.code);
  char script[16] = "kept;\n";
  // A null options block is refused before the output is touched, so the caller's old script
  // stays.
  EXPECT_EQ(featureKeyin_getKeyinFromDialog(nullptr, script), kError);
  EXPECT_STREQ(script, "kept;\n");
}

// ---- reading ----

struct ReadCase {
  const char* name;
  int type;  // the feature's type; -1 to derive it
  const char* script;
  std::function<void(Options const&)> check;
  // Last and defaulted, so a row gives it only when shapes are to be read as linear.
  bool shapes = false;
};

// Reads each script into a fresh block, so no row sees another's values, and then runs the row's
// own checks. A reader error ends the whole list, because the assertion leaves this function; the
// trace names the row.
void runCases(std::vector<ReadCase> const& cases) {
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    Block o = block(c.type < 0 ? FEATURE_TYPE_Unknown : c.type);
    ASSERT_EQ(read(*o, c.script, c.type < 0, c.shapes), 0);
    c.check(*o);
  }
}

// Each row is one script and the fields it must set. The short forms ("lv=", "co=") and the long
// ones ("active level", "active weight") lead to the same fields and can be mixed.
TEST_F(KeyinTest, ReaderPrefixRows) {
  runCases({
      {"level, colour, weight and style", FEATURE_TYPE_Linear, "active level Kerb;co=ByLevel;active weight 4;lc=2",
       [](Options const& o) {
         EXPECT_TRUE(o.switches.levelOn && o.switches.colourOn && o.switches.weightOn && o.switches.styleOn);
         EXPECT_STREQ(o.symbology.levelName, "Kerb");
         // The unary plus hands gtest a copy of the value in place of a reference to the field.
         // ByLevel is stored as -1.
         EXPECT_EQ(+o.symbology.colour, -1);
         EXPECT_EQ(+o.symbology.weight, 4);
         EXPECT_STREQ(o.symbology.lineStyle, "2");
       }},
      {"a ByLevel style becomes the level's style label", FEATURE_TYPE_Linear, "lv=Road;lc=ByLevel",
       [](Options const& o) {
         // The style ByLevel is not stored as the bare word. The text starts with "(" and ends in
         // "ByLevel", with the style of level Road ahead of the word.
         std::string style = o.symbology.lineStyle;
         EXPECT_EQ(style.front(), '(') << style;
         EXPECT_EQ(style.substr(style.size() - 7), "ByLevel") << style;
       }},
      {"true colour gives its RGB", FEATURE_TYPE_Linear, "active color 10,20,30", [](Options const& o) {
         EXPECT_EQ(+o.symbology.rgb[0], 10);
         EXPECT_EQ(+o.symbology.rgb[2], 30);
       }},
      {"annotation lock on and off", FEATURE_TYPE_Cell, "lock useannotationscale off", [](Options const& o) {
         // "off" still switches the lock key-in on; the value 0 records which way it was set.
         EXPECT_TRUE(o.switches.annotationScaleLockOn);
         EXPECT_EQ(+o.symbology.annotationScaleOn, 0);
       }},
      {"annotation lock on", FEATURE_TYPE_Cell, "LOCK UseAnnotationScale on", [](Options const& o) {
         EXPECT_EQ(+o.symbology.annotationScaleOn, 1);
       }},
      {"no text style", FEATURE_TYPE_Text, "textstyle nostyle", [](Options const& o) {
         EXPECT_TRUE(o.switches.textStyleOn);
         // The same reserved name serves text and dimension styles.
         EXPECT_STREQ(o.symbology.textStyleName, "Style (none)");
       }},
      {"empty text style changes nothing", FEATURE_TYPE_Text, "textstyle active ", [](Options const& o) {
         // The key-in is claimed even though it names no style: it sets nothing and does not turn
         // up among the user's key-ins either.
         EXPECT_FALSE(o.switches.textStyleOn);
         EXPECT_STREQ(o.placeKeyin, "");
       }},
      {"dimension style none: name without the switch", FEATURE_TYPE_Dimension, "dimstyle active NONE",
       [](Options const& o) {
         EXPECT_FALSE(o.switches.dimStyleOn);
         EXPECT_STREQ(o.symbology.dimStyleName, "Style (none)");
       }},
      {"text style colour differs from the colour", FEATURE_TYPE_Text, "co=3;textstyle color 5",
       [](Options const& o) {
         EXPECT_TRUE(o.switches.textColourOn);
         EXPECT_EQ(+o.symbology.textColour, 5);
         // The text colour 5 differs from the element colour 3, and that is recorded as an
         // override.
         EXPECT_EQ(+o.symbology.textColourOverride, 1);
       }},
      {"orientation 1 turns into text location 1", FEATURE_TYPE_Dimension, "dimension text orient 1",
       [](Options const& o) {
         EXPECT_TRUE(o.switches.textOrientOn && o.switches.textLocationOn);
         // Orientation 1 is not stored as such: it becomes orientation 0 with location 1, and both
         // switches go on.
         EXPECT_EQ(+o.symbology.dimTextOrientation, 0);
         EXPECT_EQ(+o.symbology.dimTextLocation, 1);
       }},
      {"extension off versus offset", FEATURE_TYPE_Dimension,
       "dimension extension offset 0.5;dimension extension off", [](Options const& o) {
         // "offset" begins with "off", so the longer prefix has to be tested first or compared
         // whole. Otherwise the offset key-in would be read as switching the lines off.
         EXPECT_TRUE(o.switches.extensionOffsetOn && o.switches.extensionLinesOn);
         EXPECT_DOUBLE_EQ(+o.symbology.dimExtensionOffset, 0.5);
         EXPECT_EQ(+o.symbology.dimExtensionLines, 0);
       }},
      {"dimension level active keeps the level", FEATURE_TYPE_Dimension, "lv=Road;dimension level active",
       [](Options const& o) { EXPECT_STREQ(o.symbology.levelName, "Road"); }},
      {"dimension font by number", FEATURE_TYPE_Dimension, "dimension font 3", [](Options const& o) {
         EXPECT_TRUE(o.switches.dimFontOn);
         EXPECT_STREQ(o.symbology.dimFontName, "Arial");
       }},
      {"symbol char in another case changes only the switch", FEATURE_TYPE_Dimension,
       "dimension symbol arrow Char Z", [](Options const& o) {
         // The symbol itself is matched and its switch goes on, but "Char" is compared with its
         // case and not recognised, so kind and character stay 0.
         EXPECT_TRUE(o.switches.arrowSymbolOn);
         EXPECT_EQ(+o.symbology.dimArrowSymbol.kind, 0);
         EXPECT_EQ(+o.symbology.dimArrowSymbol.character, 0);
       }},
      {"symbol font and uniform scale", FEATURE_TYPE_Dimension,
       "dimension symbol note QVTChar Q;dimension symbol note font 7;dimension symbol UniformScale ON",
       [](Options const& o) {
         // The character key-in sets the kind and the later font key-in only adds the font, so the
         // two together describe one symbol.
         EXPECT_EQ(+o.symbology.dimNoteSymbol.kind, 1);
         EXPECT_EQ(+o.symbology.dimNoteSymbol.character, 'Q');
         EXPECT_EQ(+o.symbology.dimNoteSymbol.font, 7);
         EXPECT_EQ(+o.symbology.dimTerminatorCellScale, 1);
       }},
      {"fliptext leaves the Z angle", FEATURE_TYPE_Text, "aa=10;active angle fliptext", [](Options const& o) {
         // "fliptext" shares the prefix of an angle key-in. Read as a number it would replace the
         // angle 10.
         EXPECT_TRUE(o.switches.flipTextOn);
         EXPECT_DOUBLE_EQ(+o.symbology.zAngle, 10);
       }},
      {"active angle pt is unclaimed", FEATURE_TYPE_Text, "active angle pt2;place text", [](Options const& o) {
         EXPECT_FALSE(o.switches.angleZOn);
         EXPECT_STREQ(o.placeKeyin, "");  // a placement was seen
       }},
      {"string regex out of range, case, suggest resets regex", FEATURE_TYPE_Text,
       "Quorvex draftcmd string regex 9;Quorvex draftcmd string case 3;Quorvex draftcmd string regex 4;"
       "Quorvex draftcmd string suggest abc",
       [](Options const& o) {
         // Regex 9 is outside the range. Regex 4 is accepted, but the "suggest" after it sets the
         // mode back to 0, so the order of the key-ins decides the result.
         EXPECT_EQ(+o.stringRegex, 0);
         EXPECT_TRUE(o.switches.stringCaseOn && o.switches.stringOn);
         EXPECT_EQ(+o.stringCase, 3);
         EXPECT_EQ(+o.switches.stringMatch, 0);
         EXPECT_STREQ(o.symbology.textString, "abc");
       }},
      {"string offset zero within tolerance", FEATURE_TYPE_Text, "Quorvex draftcmd string offset 0.00001 0",
       [](Options const& o) { EXPECT_FALSE(o.switches.stringOffsetOn); }},
      {"string offset", FEATURE_TYPE_Text, "Quorvex draftcmd string offset 1.5 -2", [](Options const& o) {
         // An offset counts once it leaves the tolerance around zero; 0.00001 and 0 in the row
         // before leave the switch off.
         EXPECT_TRUE(o.switches.stringOffsetOn);
         EXPECT_DOUBLE_EQ(+o.stringOffsetY, -2);
       }},
      {"scales", FEATURE_TYPE_Cell, "xs=2;active yscale 3;zs=4.5abc", [](Options const& o) {
         EXPECT_TRUE(o.switches.scaleXOn && o.switches.scaleYOn && o.switches.scaleZOn);
         EXPECT_DOUBLE_EQ(+o.symbology.scale.y, 3);
         // A number ends at the first character that does not belong to it, so "4.5abc" is 4.5 and
         // not an error.
         EXPECT_DOUBLE_EQ(+o.symbology.scale.z, 4.5);
       }},
      {"post-place command of the product", FEATURE_TYPE_Linear,
       "Quorvex DraftCmd PostPlaceCmd Quorvex Draft Roads.Kerb ", [](Options const& o) {
         EXPECT_TRUE(o.switches.postPlaceOn);
         // Kind 2 is recognised by the product's prefix, which is taken off the command along with
         // the trailing blank.
         EXPECT_EQ(+o.postPlaceKind, 2);
         EXPECT_STREQ(o.postPlaceCommand, "Roads.Kerb");
       }},
      {"post-place of another form leaves the switch", FEATURE_TYPE_Linear, "Quorvex DraftCmd PostPlaceLater",
       [](Options const& o) { EXPECT_FALSE(o.switches.postPlaceOn); }},
      {"on reset restart and choose element", FEATURE_TYPE_Linear,
       "Quorvex DraftCmd OnResetRestart;Quorvex DraftCmd PostPlaceOrResetCmd choose element",
       [](Options const& o) {
         EXPECT_TRUE(o.switches.onResetOn && o.switches.postPlaceOn && o.switches.postPlaceOrReset);
         EXPECT_EQ(+o.onResetKind, 3);
         // A command without that prefix is kind 0 and is kept as written. The OrReset form sets
         // the plain post-place switch too.
         EXPECT_EQ(+o.postPlaceKind, 0);
         EXPECT_STREQ(o.postPlaceCommand, "choose element");
       }},
      {"decimal mapping", FEATURE_TYPE_Text, "th=2,5", [](Options const& o) {
         EXPECT_DOUBLE_EQ(+o.symbology.textHeight, 2);  // no mapping: the number ends at ","
       }},
  });
  Block o = block(FEATURE_TYPE_Text);
  // With "," mapped to "." the same text reads as 2.5, where the row above stops at the comma and
  // gets 2.
  featureKeyin_getDialogFromKeyin(o.get(), u"th=2,5", false, false, false, u",", u".");
  EXPECT_DOUBLE_EQ(+o->symbology.textHeight, 2.5);
}

// Some key-ins mean different things in different feature types. A key-in that the type does not
// use is unclaimed: it goes to the place key-in field as the user's, unless a placement key-in was
// seen.
TEST_F(KeyinTest, ReaderTypeDependentRowsClaimOrLeaveKeyins) {
  runCases({
      {"ps= in a hatch sets the scale", FEATURE_TYPE_Hatch, "ps=0.5;hatch icon", [](Options const& o) {
         EXPECT_TRUE(o.switches.patternScaleOn);
         EXPECT_DOUBLE_EQ(+o.symbology.patternScale, 0.5);
       }},
      {"ps= in a cell is unclaimed", FEATURE_TYPE_Cell, "ps=0.5;ac=X", [](Options const& o) {
         EXPECT_FALSE(o.switches.patternScaleOn);
         // The "ac=X" is claimed by the cell feature, so "ps=0.5" is left alone in the user part.
         EXPECT_STREQ(o.placeKeyin, "ps=0.5");
       }},
      {"ap= in a cell is a pattern cell", FEATURE_TYPE_Cell, "ap=BRICK;pa=30", [](Options const& o) {
         EXPECT_TRUE(o.switches.cellNameOn && o.switches.angleZOn);
         // Reading "ap=" also decides the cell placement, and the "pa=" that follows becomes the
         // cell's Z angle. In a hatch the same two fill the pattern cell and the hatch angles.
         EXPECT_EQ(+o.cellPlacement, 1);
         EXPECT_STREQ(o.symbology.cellName, "BRICK");
         EXPECT_DOUBLE_EQ(+o.symbology.zAngle, 30);
       }},
      {"ap= and pa= in a hatch", FEATURE_TYPE_Hatch, "ap=TILE;pa=30,60;pd=1,2", [](Options const& o) {
         EXPECT_TRUE(o.switches.patternCellOn && o.switches.patternAngleOn && o.switches.patternDeltaOn);
         EXPECT_STREQ(o.symbology.patternCellName, "TILE");
         EXPECT_DOUBLE_EQ(+o.symbology.hatchAngle2, 60);
         EXPECT_DOUBLE_EQ(+o.symbology.hatchSpacing2, 2);
       }},
      {"ac= in a text feature keeps the name but is unclaimed", FEATURE_TYPE_Text, "ac=DOOR", [](Options const& o) {
         // The name is stored before the type is tested, so it is present with its switch off. The
         // key-in itself stays with the user, which turns the text method into 3, custom.
         EXPECT_FALSE(o.switches.cellNameOn);
         EXPECT_STREQ(o.symbology.cellName, "DOOR");
         EXPECT_EQ(+o.textPlacement, 3);
         EXPECT_STREQ(o.placeKeyin, "ac=DOOR");
       }},
      {"ar= sets the relative mode, the place key-in sets it again", FEATURE_TYPE_Cell,
       "ar=TREE;place cell absolute", [](Options const& o) {
         // "ar=" sets mode 2 and the later place key-in overwrites it with 1: the last key-in that
         // touches the mode wins.
         EXPECT_EQ((o.symbology.cellFlags >> 4) & 3, 1u);
       }},
      {"point, terminator and compound cells", FEATURE_TYPE_Cell, "lt=ARROW;tfset active celllib  x.cel ",
       [](Options const& o) {
         EXPECT_EQ(+o.cellPlacement, 3);
         EXPECT_TRUE(o.switches.cellLibraryOn);
         // Blanks on both sides of the library name are dropped.
         EXPECT_STREQ(o.symbology.cellLibrary, "x.cel");
       }},
      {"cell choosers", FEATURE_TYPE_Cell, "mdl keyin cellsel cellsel file open c.cel;place cell interactive",
       [](Options const& o) {
         EXPECT_EQ(+o.cellChooser, 1);
         EXPECT_EQ(+o.cellChooserOpenFile, 1);
         EXPECT_STREQ(o.cellChooserFile, "c.cel");
         EXPECT_TRUE(o.switches.placeCellInteractiveOn);
         // "interactive" clears both mode bits, which reads as mode 0.
         EXPECT_EQ((o.symbology.cellFlags >> 4) & 3, 0u);
       }},
      {"select-cell dialog of another maker", FEATURE_TYPE_Cell, "Brevane DraftCmd SelectCell now",
       [](Options const& o) { EXPECT_EQ(+o.cellChooser, 2); }},
      {"placement of another type: method written, key-in unclaimed", FEATURE_TYPE_Text, "place line",
       [](Options const& o) {
         EXPECT_EQ(+o.featureType, FEATURE_TYPE_Text);
         // The placement of another type still writes that type's method field, here code 5 for
         // lines. The feature keeps its type because derive is off, and the key-in is preserved as
         // the user's.
         EXPECT_EQ(+o.linearPlacement, 5);
         EXPECT_EQ(+o.textPlacement, 3);
         EXPECT_STREQ(o.placeKeyin, "place line");
       }},
      {"linear placement seen by a shape", FEATURE_TYPE_Shape, "place circle;my tool", [](Options const& o) {
         EXPECT_EQ(+o.linearPlacement, 4);
         // Since "place circle" counts as a placement for a shape, the unclaimed "my tool" is
         // dropped.
         EXPECT_STREQ(o.placeKeyin, "");
       }},
      {"older dimension form", FEATURE_TYPE_Dimension, "dimension location stacked", [](Options const& o) {
         EXPECT_EQ(+o.dimPlacement, 11);
       }},
      {"hatch alone and pattern line alone", FEATURE_TYPE_Hatch, "pattern line", [](Options const& o) {
         EXPECT_EQ(+o.hatchPlacement, 26);
         // The wording alone fixes both the method, 26, and the kind, 3.
         EXPECT_EQ(+o.symbology.hatchKind, 3);
       }},
      {"unclaimed with no placement makes the method custom", FEATURE_TYPE_Dimension,
       "dimcreate ordinate;place text", [](Options const& o) {
         EXPECT_EQ(+o.dimPlacement, 17);  // the placement was seen: nothing custom
         EXPECT_STREQ(o.placeKeyin, "");
       }},
      {"the unclaimed list is joined with ;", FEATURE_TYPE_Dimension, "foo;\n bar;\"baz;qux\"",
       [](Options const& o) { EXPECT_STREQ(o.placeKeyin, "foo;bar;\"baz;qux\""); }},
      {"fill rows", FEATURE_TYPE_Shape, "active fill on;active fillcolor 5", [](Options const& o) {
         EXPECT_TRUE(o.switches.fillOn && o.switches.fillColourOn);
         EXPECT_EQ(+o.symbology.filled, 1);
         EXPECT_EQ(+o.symbology.fillColour, 5);
       }},
      {"element type defaulted from the feature type", FEATURE_TYPE_Dimension, "dimcreate ordinate",
       [](Options const& o) { EXPECT_EQ(+o.symbology.elementType, MSELM_TYPE_Dimension); }},
  });
}

// Derives the type from the key-ins alone. Common ones such as level and colour give no hint, so a
// script of those is Unknown, while a dimension style is enough for a dimension. The fill and
// shape rows appear twice because the shapes flag turns a shape into a linear feature.
TEST_F(KeyinTest, Classification) {
  struct Row {
    const char* script;
    bool shapes;
    int type;
  } rows[] = {
      {"place point", false, FEATURE_TYPE_Linear},
      {"pattern area icon", false, FEATURE_TYPE_Cell},
      {"hatch icon", false, FEATURE_TYPE_Hatch},
      {"active fill on", false, FEATURE_TYPE_Shape},
      {"active fill on", true, FEATURE_TYPE_Linear},
      {"place shape", false, FEATURE_TYPE_Shape},
      {"place shape", true, FEATURE_TYPE_Linear},
      {"ac=DOOR;place cell icon", false, FEATURE_TYPE_Cell},
      {"th=2;place dialogtext icon", false, FEATURE_TYPE_Text},
      {"dimcreate linear size", false, FEATURE_TYPE_Dimension},
      {"dimension size", false, FEATURE_TYPE_Dimension},
      {"notemode note;place note", false, FEATURE_TYPE_Note},
      {"place slab icon", false, FEATURE_TYPE_3DObject},
      {"choose element", false, FEATURE_TYPE_Unknown},
      {"lv=Road;co=3", false, FEATURE_TYPE_Unknown},
      {"dimstyle active Std", false, FEATURE_TYPE_Dimension},
  };
  for (auto const& r : rows) {
    // The block starts as a cell, so for the rows of other types an answer left over from the
    // start would show as a failure.
    Block o = block(FEATURE_TYPE_Cell);
    ASSERT_EQ(read(*o, r.script, true, r.shapes), 0);
    EXPECT_EQ(+o->featureType, r.type) << r.script << (r.shapes ? " (shapes as linear)" : "");
  }
}

TEST_F(KeyinTest, ReaderFailuresChangeNothing) {
  Block o = block(FEATURE_TYPE_Text);
  EXPECT_EQ(featureKeyin_getDialogFromKeyin(nullptr, u"th=1", false, false, false, nullptr, nullptr), kError);
  EXPECT_EQ(featureKeyin_getDialogFromKeyin(o.get(), nullptr, false, false, false, nullptr, nullptr), kError);
  // Starting from -1 shows that both results were really written by the call that follows.
  int32_t method = -1, kind = -1;
  EXPECT_EQ(featureKeyin_getHatchPlacementDialogFromKeyin(&method, &kind, u"Pattern Area Fence"), 0);
  EXPECT_EQ(method, 24);
  EXPECT_EQ(kind, 2);
  // The text has to match as a whole: "pattern area fence" with more letters behind it is refused.
  // Upper and lower case do not matter, as the call before shows.
  EXPECT_EQ(featureKeyin_getHatchPlacementDialogFromKeyin(&method, &kind, u"pattern area fencing"), kError);
  EXPECT_EQ(featureKeyin_getLinearPlacementDialogFromKeyin(&method, u"place lstring", true), 0);
  EXPECT_EQ(method, 9);
  EXPECT_EQ(featureKeyin_getShapePlacementDialogFromKeyin(&method, u"place polygon"), 0);
  EXPECT_EQ(method, 5);
  // "place note" belongs to notes. The text method 5 writes the same words, so that method cannot
  // be recovered from a script; RoundTripExceptions covers it.
  EXPECT_EQ(featureKeyin_getTextPlacementDialogFromKeyin(&method, u"place note"), kError);
  EXPECT_EQ(featureKeyin_getOnResetDialogFromKeyin(u"Quorvex DraftCmd OnResetLater", &kind, nullptr, 0), kError);
}

// ---- round trips ----

TEST_F(KeyinTest, RoundTripOptionsScriptOptions) {
  for (auto const& g : goldens()) {
    SCOPED_TRACE(g.name);
    Block a = block(g.type);
    g.fixture(*a);
    std::string script = write(*a);
    Block b = block(g.type);
    ASSERT_EQ(read(*b, script), 0);
    // The switches and the script come back; values within the script's decimals.
    EXPECT_EQ(std::memcmp(&a->switches, &b->switches, sizeof a->switches), 0);
    // The second block was filled by the reader and never had a script, so the text must come
    // entirely from the fields that were read.
    EXPECT_EQ(write(*b), script);
    QVLIB_ELEMENTSYMBOLOGY const &x = a->symbology, &y = b->symbology;
    if (a->switches.levelOn) { EXPECT_STREQ(x.levelName, y.levelName); }
    // True colours are written as RGB and come back as the model's colour of that RGB.
    if (a->switches.colourOn && x.colour <= 255) { EXPECT_EQ(+x.colour, +y.colour); }
    // Three bytes are compared, and this holds for indexed colours as well as true ones, so the
    // reader must look up the RGB of an index too.
    if (a->switches.colourOn) { EXPECT_EQ(std::memcmp(x.rgb, y.rgb, 3), 0); }
    if (a->switches.weightOn) { EXPECT_EQ(+x.weight, +y.weight); }
    // With five decimals the rounding error is at most 0.000005, which lies within the tolerance.
    // The extension extent is written with one digit more and is held to 1e-6.
    if (a->switches.textHeightOn) { EXPECT_NEAR(+x.textHeight, +y.textHeight, 1e-5); }
    if (a->switches.textWidthOn) { EXPECT_NEAR(+x.textWidth, +y.textWidth, 1e-5); }
    if (a->switches.cellNameOn) { EXPECT_STREQ(x.cellName, y.cellName); }
    if (a->switches.scaleXOn) { EXPECT_NEAR(+x.scale.x, +y.scale.x, 1e-5); }
    if (a->switches.extensionExtentOn) { EXPECT_NEAR(+x.dimExtensionOverlap, +y.dimExtensionOverlap, 1e-6); }
    if (a->switches.stringOn) { EXPECT_STREQ(x.textString, y.textString); }
    // The placement mode of a plain cell survives unless an X or Y angle forces the icon.
    bool angled = (a->switches.angleXOn && x.xAngle != 0) || (a->switches.angleYOn && x.yAngle != 0);
    if (g.type == FEATURE_TYPE_Cell && a->cellPlacement == 0 && !angled) {
      // The mask 0x30 covers the two mode bits, so other flags that a script does not carry cannot
      // disturb the comparison.
      EXPECT_EQ(x.cellFlags & 0x30, y.cellFlags & 0x30);
    }
    if (g.type == FEATURE_TYPE_Cell) { EXPECT_EQ(+a->cellPlacement, +b->cellPlacement); }
    if (g.type == FEATURE_TYPE_Linear) { EXPECT_EQ(+a->linearPlacement, +b->linearPlacement); }
    if (g.type == FEATURE_TYPE_Shape) { EXPECT_EQ(+a->shapePlacement, +b->shapePlacement); }
    if (g.type == FEATURE_TYPE_Text) { EXPECT_EQ(+a->textPlacement, +b->textPlacement); }
    if (g.type == FEATURE_TYPE_Dimension) { EXPECT_EQ(+a->dimPlacement, +b->dimPlacement); }
    if (g.type == FEATURE_TYPE_Hatch) { EXPECT_EQ(+a->hatchPlacement, +b->hatchPlacement); }
    if (g.type == FEATURE_TYPE_3DObject) { EXPECT_EQ(+a->solidPlacement, +b->solidPlacement); }
    if (g.type == FEATURE_TYPE_Note) { EXPECT_EQ(+a->notePlacement, +b->notePlacement); }
  }
}

// The 8-bit reader of ASCII scripts leaves every byte of the options as the wide reader does:
// the golden scripts and scripts with blanks, line ends, quotes, a key-in past its length cap,
// a terminator inside and a script past its own cap.
TEST_F(KeyinTest, TheAsciiReaderGivesTheWideReadersOptions) {
  // "place " and 600 letters reach past the cap before the quoted part starts. The ";" inside
  // those quotes therefore tests that the reader keeps track of quotes in the text it is
  // discarding.
  const std::string longKeyin = "place " + std::string(600, 'x') + "\"a;b\"";
  std::vector<std::pair<std::string, std::string>> scripts = {
      {"blanks and line ends", "  lv=Road ;\r\n co=3;\t wt=2;\nplace line"},
      {"quoted key-in", "\"place \"\"quoted\"\" text;here\";lv=Kerb"},
      {"key-in past its cap", longKeyin + ";lv=Kerb"},
      {"terminator inside", std::string("lv=Road;\0co=3", 14)},
      {"script past its cap", "co=3;" + std::string(8200, 'y') + ";lv=Kerb"},
      {"user key-ins", "lv=Road;my own key-in;another one;place smartline"},
  };
  // The golden scripts join the special ones, so the two readers are compared over each feature
  // type as well.
  for (auto const& g : goldens()) scripts.emplace_back(g.name, g.script);
  for (auto const& [name, script] : scripts)
    for (bool derive : {false, true}) {
      SCOPED_TRACE(name + (derive ? " (type derived)" : ""));
      Block wideRead = block(FEATURE_TYPE_Linear), asciiRead = block(FEATURE_TYPE_Linear);
      // The wide reader gets no length and stops at the first terminator. The ASCII reader is told
      // the full length, so it has to stop there by itself to give the same result.
      std::u16string w(script.begin(), script.end());
      ASSERT_EQ(featureKeyin_getDialogFromKeyin(wideRead.get(), w.c_str(), false, true, derive, nullptr, nullptr), 0);
      ASSERT_EQ(featureKeyin_getDialogFromAsciiKeyin(asciiRead.get(), script.data(), script.size(), false, true, derive,
                                                     nullptr, nullptr),
                0);
      // The whole block is compared, padding included, which works because both start out
      // value-initialised.
      EXPECT_EQ(std::memcmp(wideRead.get(), asciiRead.get(), sizeof(Options)), 0);
    }
  // The key-in after one cut at its cap is read as a key-in of its own.
  Block o = block(FEATURE_TYPE_Linear);
  ASSERT_EQ(read(*o, longKeyin + ";lv=Kerb"), 0);
  EXPECT_STREQ(o->symbology.levelName, "Kerb");
  EXPECT_EQ(featureKeyin_getDialogFromAsciiKeyin(nullptr, "lv=Road", 7, false, false, false, nullptr, nullptr), kError);
  EXPECT_EQ(featureKeyin_getDialogFromAsciiKeyin(o.get(), nullptr, 0, false, false, false, nullptr, nullptr), kError);
}

// Within a read run each level text is looked up once and read the same as outside a run; the
// end of the run forgets the names, so the next reads see the model's levels as they are then.
TEST_F(KeyinTest, AReadRunLooksEachLevelUpOnce) {
  // Activates a file whose level code 7 has the given name. Two files that differ only in this
  // name make a remembered lookup visible.
  auto activateWithCode7 = [](const char16_t* name) {
    dgnTest::FileBuilder fb(u"run.dgn");
    fb.CodedLevel(name, 7);
    fb.Activate();
  };
  // Returns the level name stored for a one-line script. A numeric text is resolved through the
  // model, so "lv=7" gives "Road" and not "7".
  auto levelOf = [](const char* script) {
    Block o = block(FEATURE_TYPE_Linear);
    EXPECT_EQ(featureKeyin_getDialogFromAsciiKeyin(o.get(), script, std::strlen(script), false, false, false, nullptr,
                                                   nullptr),
              0);
    return std::string(o->symbology.levelName);
  };
  activateWithCode7(u"Road");
  EXPECT_EQ(levelOf("lv=7"), "Road");
  featureKeyin_beginReadRun();
  featureKeyin_beginReadRun();  // runs nest
  // The second round repeats texts already looked up within the run. The form with blanks must
  // give the same name, and a level the model lacks keeps its text.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(levelOf("lv=7"), "Road");
    EXPECT_EQ(levelOf("active level  7 "), "Road");
    EXPECT_EQ(levelOf("lv=Unknown"), "Unknown");
  }
  featureKeyin_endReadRun();
  featureKeyin_endReadRun();
  featureKeyin_endReadRun();  // an end without a run changes nothing
  // Had the ended run kept its names, the next read would still say "Road".
  activateWithCode7(u"Kerb");
  EXPECT_EQ(levelOf("lv=7"), "Kerb");
  featureKeyin_beginReadRun();
  EXPECT_EQ(levelOf("lv=7"), "Kerb");
  featureKeyin_endReadRun();
}

// A colour or weight key-in gives what the symbology readers give for its text: plain numbers
// (read by the reader itself) and every other form alike.
TEST_F(KeyinTest, ColourAndWeightReadAsTheSymbologyReadersReadTheirText) {
  // Covers plain digits from one up to eleven characters, where the last no longer fits 32 bits,
  // then signs, blanks, named values, RGB forms, digits with letters behind them and an empty
  // text.
  for (const char* text : {"0", "7", " 254 ", "123456789", "1234567890", "99999999999", "-3", "+4", "ByLevel",
                           "bycell", "12abc", "3,4,5", "(10:20:30)", "", "0x10"}) {
    SCOPED_TRACE(text);
    // The symbology readers are given the text without outer blanks, as the key-in reader trims "
    // 254 " before it takes the value.
    std::u16string wide(text, text + std::strlen(text));
    while (!wide.empty() && wide.front() == u' ') wide.erase(wide.begin());
    while (!wide.empty() && wide.back() == u' ') wide.pop_back();
    int32_t colour = 0, weight = 0;
    RgbColorDef rgb{0, 0, 0};
    // The status is ignored on purpose: whatever these calls leave in the variables is the
    // expected result, also for a text that is no number. The variables and the block both start
    // at 0, so a value left untouched compares equal too.
    qvSymb_getColourFromString(&colour, &rgb, wide.c_str());
    qvSymb_getWeightFromString(&weight, wide.c_str());
    const struct {
      const char* head;
      bool colourKeyin;
    } keyins[] = {{featureKeyinText::kColour, true},
                  {featureKeyinText::kActiveColour, true},
                  {featureKeyinText::kWeight, false},
                  {featureKeyinText::kActiveWeight, false}};
    for (const auto& keyin : keyins) {
      SCOPED_TRACE(keyin.head);
      Block o = block(FEATURE_TYPE_Linear);
      const std::string script = keyin.head + std::string(text);
      ASSERT_EQ(featureKeyin_getDialogFromAsciiKeyin(o.get(), script.data(), script.size(), false, false, false,
                                                     nullptr, nullptr),
                0);
      if (keyin.colourKeyin) {
        EXPECT_EQ(o->symbology.colour, colour);
        EXPECT_EQ(o->symbology.rgb[0], rgb.red);
        EXPECT_EQ(o->symbology.rgb[2], rgb.blue);
      } else {
        EXPECT_EQ(o->symbology.weight, weight);
      }
    }
  }
}

// A cleared run's blocks start all zero, so the reader leaves the fields it would only zero; a
// plain run inside it, and a read after it, zero them again. The script is read the same way.
TEST_F(KeyinTest, AClearedReadRunLeavesTheFieldsItWouldOnlyZero) {
  // Breaks the promise of an all-zero block in three fields, reads a script that mentions none of
  // them and reports which were left alone. An ordinary read has to reset them, while a read in a
  // cleared run may skip that. This is why a cleared run must be opened only for blocks that
  // really are zero.
  auto read = [](bool* framed, bool* chosen, bool* cellNameEnded) {
    Block o = block(FEATURE_TYPE_Linear);
    o->symbology.dimTextFrame = 1;
    o->cellChooser = 1;
    // The name is filled without a terminator, so its last byte shows whether the reader ended the
    // field.
    std::memset(o->symbology.cellName, 'c', sizeof o->symbology.cellName);
    const char* script = "co=3;wt=2";
    EXPECT_EQ(featureKeyin_getDialogFromAsciiKeyin(o.get(), script, std::strlen(script), false, false, false, nullptr,
                                                   nullptr),
              0);
    EXPECT_EQ(o->symbology.colour, 3);
    EXPECT_EQ(o->symbology.weight, 2);
    *framed = o->symbology.dimTextFrame != 0;
    *chosen = o->cellChooser != 0;
    *cellNameEnded = o->symbology.cellName[sizeof o->symbology.cellName - 1] == 0;
  };
  struct Case {
    std::vector<bool> runs;  // the runs open, outermost first: true for a cleared one
    bool leftAlone;
  } const cases[] = {{{}, false}, {{true}, true}, {{false, true}, true}, {{true, false}, false}, {{false}, false}};
  // The innermost open run decides: {false, true} leaves the fields alone and {true, false} zeroes
  // them. With no run open they are zeroed.
  for (const Case& c : cases) {
    for (bool cleared : c.runs) cleared ? featureKeyin_beginClearedReadRun() : featureKeyin_beginReadRun();
    bool framed = false, chosen = false, ended = false;
    read(&framed, &chosen, &ended);
    // Both kinds of run are closed by the same call, once for each begin. A missing one would
    // carry the run into the next case.
    for (size_t i = 0; i < c.runs.size(); ++i) featureKeyin_endReadRun();
    EXPECT_EQ(framed, c.leftAlone) << c.runs.size();
    EXPECT_EQ(chosen, c.leftAlone) << c.runs.size();
    EXPECT_EQ(ended, !c.leftAlone) << c.runs.size();
  }
}

// The reader splits a script as the writer's tokeniser does: the key-ins no row claims come back
// in the place key-in, each as a script field, so every way of splitting shows there.
TEST_F(KeyinTest, ScriptsSplitIntoTheTokenisersKeyins) {
  // A key-in of exactly the cap, so that a single further character must be cut off.
  const std::string cap(FEATUREKEYIN_KEYIN_MAX, 'k');
  // The expected texts are what the writer would put in a script. For say "a;""b""" the outer
  // quotes vanish and the doubled ones become single, leaving say a;"b". This holds a ";" and is
  // quoted again as a whole: "say a;""b""". In contrast "ab"cd needs no quotes afterwards and
  // comes back as abcd.
  const struct {
    const char* name;
    std::string script, unclaimed;
  } cases[] = {
      {"plain key-ins keep inner and trailing blanks", "  one two ;\tthree", "one two ;three"},
      {"empty key-ins and blank runs are skipped", ";; ;\t;one;;", "one"},
      {"line ends vanish anywhere", "on\r\ne;\n\ntwo\n", "one;two"},
      {"a quoted part keeps its ; and doubled quotes", "say \"a;\"\"b\"\"\";x", "\"say a;\"\"b\"\"\";x"},
      {"a quote closed midway joins the plain text", "\"ab\"cd;\"\";e", "abcd;e"},
      {"a key-in is cut at its cap", cap + "tail;next", cap + ";next"},
      {"a quoted key-in is cut at its cap", "\"" + cap + "\"\"more\";next", cap + ";next"},
      {"an open quote runs to the end", "x;\"a;b", "x;\"a;b\""},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    Block o = block(FEATURE_TYPE_Any);
    ASSERT_EQ(featureKeyin_getDialogFromAsciiKeyin(o.get(), c.script.data(), c.script.size(), false, false, false,
                                                   nullptr, nullptr),
              0);
    // The place key-in field holds one key-in's length, so the expected text is cut to the same
    // cap. For the two capped rows this leaves the run of k alone, and ";next" falls outside the
    // comparison.
    EXPECT_EQ(std::string(o->placeKeyin), c.unclaimed.substr(0, FEATUREKEYIN_KEYIN_MAX));
  }
}

TEST_F(KeyinTest, RoundTripExceptions) {
  // A pattern cell's scale is unclaimed in a cell feature.
  Block cell = block(FEATURE_TYPE_Cell);
  cell->cellPlacement = 1, cell->switches.cellNameOn = 1, SET(cell->symbology.cellName, "B");
  // One active scale is written as "ps=2.00000" for a pattern cell. The reader leaves "ps=" to the
  // user in a cell feature, so the value returns as text and not as a scale.
  cell->switches.scaleXOn = 1, cell->symbology.scale = {2, 1, 1};
  Block back = block(FEATURE_TYPE_Cell);
  read(*back, write(*cell));
  EXPECT_FALSE(back->switches.scaleXOn);
  EXPECT_STREQ(back->placeKeyin, "ps=2.00000;pattern area");

  // Text placement 5 comes back custom with the same key-in.
  Block text = block(FEATURE_TYPE_Text);
  // The reader does not know "place note" as a text method, so it stores it as custom. The script
  // written from that is the same, which keeps the feature working alike although the method code
  // has changed from 5 to 3.
  text->textPlacement = 5;
  std::string script = write(*text);
  Block t2 = block(FEATURE_TYPE_Text);
  read(*t2, script);
  EXPECT_EQ(+t2->textPlacement, 3);
  EXPECT_STREQ(t2->placeKeyin, "place note");
  EXPECT_EQ(write(*t2), "place note");
}

// ---- conversions ----

TEST_F(KeyinTest, Conversions) {
  Block o = block(FEATURE_TYPE_Text);
  SET(o->name, "kept");
  EXPECT_EQ(featureDefine_dialogFromKeyin(o.get(), u"", FEATURE_TYPE_Linear, false), kError);
  EXPECT_STREQ(o->name, "kept");  // refused before anything was cleared

  // The block was made as text; the type passed in wins, and the conversion clears what the block
  // held before, its name included.
  ASSERT_EQ(featureDefine_dialogFromKeyin(o.get(), u"lv=Road;co=4;place line", FEATURE_TYPE_Linear, false), 0);
  EXPECT_STREQ(o->name, "");
  EXPECT_EQ(+o->featureType, FEATURE_TYPE_Linear);
  EXPECT_EQ(+o->symbology.elementType, MSELM_TYPE_LineString);
  EXPECT_EQ(+o->linearPlacement, 5);
  // The allowed types are indexed by element type number: a linear feature admits 3 and 27 but not
  // 6, the shape.
  EXPECT_TRUE(o->switches.allowedElementTypes[3] && o->switches.allowedElementTypes[27]);
  EXPECT_FALSE(o->switches.allowedElementTypes[6]);

  auto symbology = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>();
  symbology->colour = 9;
  // Unlike the conversion to options above, this one clears its target before it refuses an empty
  // script, so the old colour 9 is gone after the error.
  EXPECT_EQ(featureDefine_symbologyFromKeyin(symbology.get(), u"", FEATURE_TYPE_Linear, false), kError);
  EXPECT_EQ(+symbology->colour, 0);  // a cleared record
  ASSERT_EQ(featureDefine_symbologyFromKeyin(symbology.get(), u"th=2.5;co=6", FEATURE_TYPE_Text, false), 0);
  EXPECT_DOUBLE_EQ(+symbology->textHeight, 2.5);
  EXPECT_EQ(+symbology->colour, 6);

  // An element's symbology makes an automatically named feature of its type with a script.
  auto element = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>();
  element->elementType = 3, element->colour = 2, element->weight = 1;
  SET(element->levelName, "Road"), SET(element->lineStyle, "0");
  auto feature = std::make_unique<QVLIB_SYMBOLOGYFEATURE>();
  // Set beforehand to show that building the feature resets the id to 0.
  feature->id = 7;
  // Built in a cleared record, it changes no tree's options: the revision stays; the same
  // defaults written into a record that may be a tree's raise it.
  const uint64_t revision = feature_optionsRevision();
  ASSERT_EQ(featureDefine_featureFromSymbology(feature.get(), element.get()), 0);
  EXPECT_EQ(feature_optionsRevision(), revision);
  {
    auto written = std::make_unique<QVLIB_SYMBOLOGYFEATURE>(*feature);
    // Works on a copy, so the feature built above can still be compared afterwards.
    feature_setDefaultOptions(written.get(), true, false, true, true, false, true);
    EXPECT_GT(feature_optionsRevision(), revision);
  }
  EXPECT_EQ(+feature->flags, FEATURE_FLAG_AutoName);
  EXPECT_EQ(+feature->id, 0);
  EXPECT_EQ(+feature->options.featureType, FEATURE_TYPE_Linear);
  // The defaults of a feature from an element test its fill as well.
  EXPECT_STREQ(feature->options.keyinScript, "lv=Road;\nco=2;\nlc=0;\nwt=1;\nactive fill off;\nplace smartline;\n");
  Block copy = block(FEATURE_TYPE_Any);
  ASSERT_EQ(featureDefine_dialogFromSymbology(copy.get(), element.get()), 0);
  EXPECT_EQ(std::memcmp(copy.get(), &feature->options, sizeof *copy), 0);
  // A null target is accepted here and reports success, whereas
  // featureDefine_featureFromSymbologyExt returns an error for null arguments.
  EXPECT_EQ(featureDefine_dialogFromSymbology(nullptr, element.get()), 0);

  auto record = std::make_unique<QVLIB_SYMBOLOGYFEATURE>();
  // Flags and id are preset so that the conversion is seen to reset both.
  record->flags = 0x80, record->id = 3;
  ASSERT_EQ(featureDefine_featureFromDialog(record.get(), copy.get()), 0);
  EXPECT_EQ(+record->flags, 0u);
  EXPECT_EQ(+record->id, 0);
  Block again = block(FEATURE_TYPE_Cell);
  ASSERT_EQ(featureDefine_dialogFromFeature(again.get(), record.get()), 0);
  // Options put into a feature and taken out again are the same bytes, whatever type the receiving
  // block had.
  EXPECT_EQ(std::memcmp(again.get(), copy.get(), sizeof *copy), 0);
}

// A feature built from an element without its script differs from the scripted build only in
// the script and the placement methods the script writer sets, for elements of every kind; a
// record rebuilt again and again ends as a fresh build.
TEST_F(KeyinTest, FeatureWithoutScriptDiffersOnlyInScript) {
  struct Case {
    const char* name;
    std::function<void(QVLIB_ELEMENTSYMBOLOGY&)> element;
  };
  const Case cases[] = {
      {"line", [](QVLIB_ELEMENTSYMBOLOGY& e) { e.elementType = 3, e.colour = 2, SET(e.levelName, "Road"); }},
      {"filled shape", [](QVLIB_ELEMENTSYMBOLOGY& e) { e.elementType = 6, e.filled = 1, e.fillColour = 4; }},
      {"cell", [](QVLIB_ELEMENTSYMBOLOGY& e) {
         e.elementType = 2, SET(e.cellName, "DOOR"), e.scale = DPoint3d{2, 2, 1};
       }},
      {"text", [](QVLIB_ELEMENTSYMBOLOGY& e) {
         e.elementType = 17, e.textWidth = 2, e.textHeight = 3, SET(e.fontName, "Arial"), SET(e.levelName, "Kerb");
       }},
      {"dimension", [](QVLIB_ELEMENTSYMBOLOGY& e) { e.elementType = 33, SET(e.dimStyleName, "Metric"); }},
      {"element of no level or style", [](QVLIB_ELEMENTSYMBOLOGY& e) { e.elementType = 4, e.weight = 3; }},
  };
  // A record kept for builds is rebuilt from each element after the one before, also with the
  // cases in reverse order: every value the last build left (a longer range text, a switch of
  // another type) is gone, and the record is the plain build's byte for byte. Likewise the
  // unnamed rebuild, in a record of its own, is that of a fresh record.
  auto kept = std::make_unique<QVLIB_SYMBOLOGYFEATURE>();
  auto unnamed = std::make_unique<QVLIB_SYMBOLOGYFEATURE>();
  std::vector<const Case*> order;
  for (const Case& c : cases) order.push_back(&c);
  // Running through the cases forwards and then backwards puts each element after different
  // neighbours, and the last case directly after itself, so both a change of type and a plain
  // repetition are covered.
  for (auto it = std::rbegin(cases); it != std::rend(cases); ++it) order.push_back(&*it);
  for (const Case* c : order) {
    SCOPED_TRACE(c->name);
    auto element = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>();
    c->element(*element);
    auto plain = std::make_unique<QVLIB_SYMBOLOGYFEATURE>();
    std::memset(plain.get(), 0x5A, sizeof *plain);  // the Ext build clears the whole record
    ASSERT_EQ(featureDefine_featureFromSymbologyExt(plain.get(), element.get(), false), 0);
    // The kept record is deliberately not cleared between rounds: the rebuild itself has to remove
    // what the previous element left.
    ASSERT_EQ(featureDefine_rebuildFromSymbology(kept.get(), element.get()), 0);
    EXPECT_EQ(std::memcmp(kept.get(), plain.get(), sizeof *plain), 0);
    // Its name is left empty.
    auto fresh = std::make_unique<QVLIB_SYMBOLOGYFEATURE>();
    // The expected record starts out zeroed and is built by the same function, so any difference
    // from the reused one is a leftover of an earlier round.
    ASSERT_EQ(featureDefine_rebuildUnnamedFromSymbology(fresh.get(), element.get()), 0);
    ASSERT_EQ(featureDefine_rebuildUnnamedFromSymbology(unnamed.get(), element.get()), 0);
    EXPECT_EQ(std::memcmp(unnamed.get(), fresh.get(), sizeof *fresh), 0);
    EXPECT_EQ(fresh->options.name[0], '\0');
    EXPECT_EQ(fresh->options.symbology.colour, plain->options.symbology.colour);
    EXPECT_EQ(fresh->options.featureType, plain->options.featureType);
  }
  EXPECT_EQ(featureDefine_rebuildFromSymbology(kept.get(), nullptr), kError);
  EXPECT_EQ(featureDefine_rebuildUnnamedFromSymbology(unnamed.get(), nullptr), kError);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto element = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>();
    c.element(*element);
    auto scripted = std::make_unique<QVLIB_SYMBOLOGYFEATURE>(), plain = std::make_unique<QVLIB_SYMBOLOGYFEATURE>();
    ASSERT_EQ(featureDefine_featureFromSymbologyExt(scripted.get(), element.get(), true), 0);
    ASSERT_EQ(featureDefine_featureFromSymbologyExt(plain.get(), element.get(), false), 0);
    EXPECT_NE(scripted->options.keyinScript[0], 0);
    EXPECT_EQ(plain->options.keyinScript[0], 0);
    Options& o = scripted->options;
    // Blanks what the script writer fills in, so that the comparison below can cover the whole
    // record. The placement methods not zeroed here, such as the text and cell ones, have to agree
    // already. A field that the writer newly sets must be added to these lines.
    std::memset(o.keyinScript, 0, sizeof o.keyinScript);
    std::memset(o.placeKeyin, 0, sizeof o.placeKeyin);
    o.dimPlacement = o.linearPlacement = o.shapePlacement = o.notePlacement = 0;
    EXPECT_EQ(std::memcmp(scripted.get(), plain.get(), sizeof *plain), 0);
  }
  EXPECT_EQ(featureDefine_featureFromSymbologyExt(nullptr, nullptr, false), kError);
}

// The fuzz seeds read without harm (the fuzz target's body on every seed).
TEST_F(KeyinTest, FuzzSeedsReadWithoutHarm) {
  namespace fs = std::filesystem;
  int seen = 0;
  for (auto const& entry : fs::directory_iterator(QV_KEYINREAD_SEEDS)) {
    // Binary mode keeps line ends and control bytes as they are in the seed.
    std::ifstream in(entry.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Block o = block(FEATURE_TYPE_Text);
    // The status does not matter for arbitrary bytes. The type is derived, so a seed can reach the
    // rows of any feature type, and writing afterwards checks that the options read can be turned
    // into a script.
    read(*o, bytes, true);
    write(*o);
    ++seen;
  }
  // Without this an empty seed folder would let the test pass with nothing read.
  EXPECT_GT(seen, 0);
}

}  // namespace
