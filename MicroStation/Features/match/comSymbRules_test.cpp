// Feature option rules and names: the text-style rules, none names, allowed element types as
// text, linkage kinds and their names, names, duplicate cell libraries of MS_CELLLIST, level display names and
// the clipping of long level ranges with its message boxes.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "MicroStation/Features/match/comSymbRules.h"
#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Common/qvSymb.h"
#include "MicroStation/Features/symbology/symbMessages.h"
#include "MicroStation/Common/mainSettings.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dgn/mdlLevel.h"
#include "host/dialog/MessageBox.h"
#include "host/testing/DgnFixture.h"
#include "platform/rt_string.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvString/qvString.h"
#include "qvString/qvStringDynamic.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// Narrows one UTF-16 unit at a time, so it is exact only for ASCII, which is what the test data
// uses. Null gives an empty string, which lets rows with a null name be printed in failure
// messages.
std::string ascii(WCharCP text) {
  std::string out;
  for (; text && *text; ++text) out.push_back(char(*text));
  return out;
}
// Widens byte by byte, the reverse of ascii(), and exact only for ASCII text.
std::u16string wide(std::string const& text) { return std::u16string(text.begin(), text.end()); }

// A zeroed options block of a feature type.
struct Feature {
  // The member initialisers run before this body, so the block already exists when the type is
  // stored in it.
  explicit Feature(int32_t type) { block->featureType = type; }
  // Must stay the first member: the three below are initialised from it in declaration order and
  // point into this block. The parentheses in new value-initialise it, which is where the zeroes
  // come from.
  std::unique_ptr<QVLIB_SYMBOLOGYDIALOG> block{new QVLIB_SYMBOLOGYDIALOG()};
  QVLIB_SYMBOLOGYDIALOG& options = *block;
  int32_t* allowed = block->switches.allowedElementTypes;
  QVLIB_ELEMENTSYMBOLOGY* symbology = &block->symbology;
};


// Each text property group sets (on) or clears (off) the style properties it stands for.
TEST(ComSymbTextPropertyMask, GroupsSetOrClearTheirProperties) {
  // Turns a property number into its mask bit. The 1 has the mask's own type, so the shift is done
  // in that width and not in int.
  auto bit = [](TextStyleProp p) { return TextStyleOverrides{1} << p; };
  // One call on a mask: its bits before, the groups passed, the direction, and the bits expected
  // after. The last row starts with the Flags property also set, to show that clearing the font
  // group leaves a property outside the group alone.
  struct Case {
    TextStyleOverrides before;
    uint32_t flags;
    bool on;
    TextStyleOverrides after;
  } cases[] = {
      {0, COMSYMB_TEXTPROP_FONT, true, bit(TEXTSTYLE_PROP_Font)},
      {0, COMSYMB_TEXTPROP_SIZE, true, bit(TEXTSTYLE_PROP_Width) | bit(TEXTSTYLE_PROP_Height)},
      {0, COMSYMB_TEXTPROP_SPACING | COMSYMB_TEXTPROP_SPACINGTYPE, true,
       bit(TEXTSTYLE_PROP_LineSpacing) | bit(TEXTSTYLE_PROP_LineSpacingType)},
      {0, COMSYMB_TEXTPROP_COLOUR | COMSYMB_TEXTPROP_SLANT, true, bit(TEXTSTYLE_PROP_Color) | bit(TEXTSTYLE_PROP_Slant)},
      {0, 0xffffffffu, false, 0},  // off over an empty mask: empty
      {bit(TEXTSTYLE_PROP_Font) | bit(TEXTSTYLE_PROP_Flags), COMSYMB_TEXTPROP_FONT, false, bit(TEXTSTYLE_PROP_Flags)},
  };
  for (Case const& c : cases) {
    // The function edits the mask in place, so it works on a copy and the row stays intact for the
    // failure message.
    TextStyleOverrides mask = c.before;
    EXPECT_EQ(comSymb_buildTextPropertyMask(&mask, c.flags, c.on), 0);
    EXPECT_EQ(mask, c.after) << c.flags << " " << c.on;
  }
  EXPECT_EQ(comSymb_buildTextPropertyMask(nullptr, COMSYMB_TEXTPROP_FONT, true), qv::kError);
}

TEST(SymbRules, OwnTextPropertiesAgainstTheTextStyle) {
  using Rule = bool (*)(QVLIB_SYMBOLOGYDIALOG const*);
  // The rule is a function pointer, so one table can drive all six rules. "allowed" means the
  // feature sets the property itself; false means that the style supplies it or that the feature
  // has no text.
  struct Row {
    int32_t type;
    int32_t styleOn;
    char const* style;
    uint32_t overrides;
    Rule rule;
    bool allowed;
  };
  // Three things together take a property away from a text feature: the style switch, a real style
  // name and the property's override bit. The first row has all three for size (0x2); the next
  // ones drop one at a time. 0x1FF has every bit below 0x200 set, so it proves that the spacing
  // type looks at its own bit alone.
  Row const rows[] = {
      {FEATURE_TYPE_Text, 1, "Standard", 0x2, comSymb_allowTextSize, false},     // the style fixes the size
      {FEATURE_TYPE_Text, 1, "Style (none)", 0x2, comSymb_allowTextSize, true},  // no style
      {FEATURE_TYPE_Text, 1, "<none>", 0x2, comSymb_allowTextSize, true},
      {FEATURE_TYPE_Text, 0, "Standard", 0x2, comSymb_allowTextSize, true},      // switch off
      {FEATURE_TYPE_Text, 1, "Standard", 0x1, comSymb_allowTextSize, true},      // only the font from the style
      {FEATURE_TYPE_Note, 1, "Standard", 0x1, comSymb_allowTextFont, false},
      {FEATURE_TYPE_Note, 1, "Standard", 0x4, comSymb_allowTextSpacing, false},
      {FEATURE_TYPE_Text, 1, "Standard", 0x8, comSymb_allowColourOverride, false},
      {FEATURE_TYPE_Text, 1, "Standard", 0x10, comSymb_allowTextSlant, false},
      {FEATURE_TYPE_Text, 1, "Standard", 0x200, comSymb_allowTextSpacingType, false},
      {FEATURE_TYPE_Text, 1, "Standard", 0x1FF, comSymb_allowTextSpacingType, true},
      {FEATURE_TYPE_Linear, 0, "", 0, comSymb_allowTextSize, false},  // not a text feature
  };
  for (auto const& r : rows) {
    // A new zeroed block for each row, so no switch or name carries over from the row before.
    Feature f(r.type);
    f.options.switches.textStyleOn = r.styleOn;
    strcpy(f.symbology->textStyleName, r.style);
    f.symbology->textStyleOverrides = r.overrides;
    EXPECT_EQ(r.rule(&f.options), r.allowed) << r.style << " overrides " << r.overrides;
  }
  // Missing options give false, unlike a missing style, which gives true for a text feature.
  EXPECT_FALSE(comSymb_allowTextSize(nullptr));

  Feature text(FEATURE_TYPE_Text);
  text.options.switches.textStyleOn = 1;
  strcpy(text.symbology->textStyleName, "Standard");
  EXPECT_TRUE(comSymb_isTextStyleDefined(&text.options));
  // The switch stays on, so the changed name alone turns the answer round.
  strcpy(text.symbology->textStyleName, "NONE");
  EXPECT_FALSE(comSymb_isTextStyleDefined(&text.options));

  Feature dim(FEATURE_TYPE_Dimension);
  dim.options.switches.dimStyleOn = 1;
  strcpy(dim.symbology->dimStyleName, "Civil");
  EXPECT_TRUE(comSymb_isDimStyleDefined(&dim.options));
  strcpy(dim.symbology->dimStyleName, "style (NONE)");
  EXPECT_FALSE(comSymb_isDimStyleDefined(&dim.options));
}

TEST(SymbRules, NoneStyleNames) {
  // Text and dimension answers have separate columns because two functions give them, though they
  // agree in each of these rows. "None2" and " None" pin down that the whole name is compared: no
  // prefix match and no trimming of blanks.
  struct Row {
    char16_t const* name;
    bool textNone, dimNone;
  };
  Row const rows[] = {
      {nullptr, true, true},     {u"", true, true},           {u"Style (none)", true, true},
      {u"STYLE (NONE)", true, true}, {u"<none>", true, true}, {u"None", true, true},
      {u"Standard", false, false}, {u"None2", false, false},  {u" None", false, false},
  };
  for (auto const& r : rows) {
    EXPECT_EQ(comSymb_textStyleIsNone(r.name), r.textNone) << ascii(r.name);
    EXPECT_EQ(comSymb_dimStyleIsNone(r.name), r.dimNone) << ascii(r.name);
    std::string narrow = ascii(r.name);
    // ascii() turns null into an empty string, so null is passed on separately; otherwise the
    // 8-bit form would never be tried with a null pointer.
    EXPECT_EQ(comSymb_textStyleIsNoneA(r.name ? narrow.c_str() : nullptr), r.textNone) << narrow;
  }
}

TEST(SymbRules, AllowedElementTypesAsText) {
  Feature f(FEATURE_TYPE_Cell);
  char16_t text[512];
  // The zeroed block allows no type, which is reported as an error and not as an empty success.
  EXPECT_EQ(comSymb_buildMatchTypesString(text, &f.options), kError);
  // 1 to 7 are neighbours and collapse to "1-7"; 12 and 14 have a gap at 13 and stay single; 111
  // is the last slot of the array.
  for (int t : {1, 2, 3, 4, 5, 6, 7, 12, 14, 111}) f.allowed[t] = 1;
  EXPECT_EQ(comSymb_buildMatchTypesString(text, &f.options), 0);
  EXPECT_EQ(ascii(text), "1-7,12,14,111");

  // A range text and what is left of it for one feature type. The two settings in between matter
  // to the linear rows: with shapesAsLinear on, types 6 and 14 survive the filter as well.
  struct Row {
    int32_t featureType;
    bool shapesAsLinear;
    uint8_t isOpen;
    char16_t const* text;
    char const* kept;
  };
  Row const rows[] = {
      {FEATURE_TYPE_Cell, false, 0, u"1-7,12", "1-2"},
      {FEATURE_TYPE_Cell, false, 0, u"35", "34-35"},  // instances bring their definitions
      {FEATURE_TYPE_Linear, false, 1, u"1-7,12,27", "3-4,12,27"},
      {FEATURE_TYPE_Linear, true, 0, u"1-7,12,14", "3-4,6,12,14"},
      {FEATURE_TYPE_Shape, false, 0, u"1-7,12,14,27", "6,14,27"},
      {FEATURE_TYPE_Note, false, 0, u"1-7,17", "2-4,6-7,17"},
      {FEATURE_TYPE_Any, false, 0, u"200,5", "5"},  // beyond 111 ignored
  };
  for (auto const& r : rows) {
    Feature g(r.featureType);
    // Every slot starts allowed, so the result shows that types outside the text are switched off,
    // not merely that the named ones are on. Slot 0 is set too and has to come through untouched.
    for (int t = 0; t < COMSYMB_ALLOWED_TYPES; ++t) g.allowed[t] = 1;
    g.symbology->isOpen = r.isOpen;
    gSettings.config.bCheckShapesaslinear = r.shapesAsLinear;
    ASSERT_EQ(comSymb_buildMatchTypesFromString(r.text, &g.options), 0) << ascii(r.text);
    EXPECT_EQ(g.allowed[0], 1) << "slot 0 is not a type";
    EXPECT_EQ(comSymb_buildMatchTypesString(text, &g.options), 0);
    EXPECT_EQ(ascii(text), r.kept) << ascii(r.text) << " for feature type " << r.featureType;
  }
  // The setting is global to the program, so it is put back for the tests that follow.
  gSettings.config.bCheckShapesaslinear = 0;
  EXPECT_EQ(comSymb_buildMatchTypesFromString(nullptr, &f.options), kError);
  // A text that is no range changes nothing.
  EXPECT_EQ(comSymb_buildMatchTypesFromString(u"1-3,cells", &f.options), kError);
  // f still holds the list set at the top. "1-3" on its own would be valid, so an unchanged list
  // shows that the text is parsed in full before any slot is written.
  EXPECT_EQ(comSymb_buildMatchTypesString(text, &f.options), 0);
  EXPECT_EQ(ascii(text), "1-7,12,14,111");
}

// The runs are read a word of 64 types and sixteen switches at a time: both forms must give the
// text of the generic mask writer for runs across those steps, at both ends and for any
// non-zero switch value (also ones that do not fit a byte).
TEST(SymbRules, AllowedElementTypesTextAgreesWithTheMaskWriter) {
  // A named set of slots to switch on; the name identifies the row when a comparison fails.
  struct Row {
    char const* name;
    std::vector<int> types;
  } rows[] = {
      {"across the word step", {62, 63, 64, 65}},
      {"ending on the word step", {60, 61, 62, 63}},
      {"starting on the word step", {64, 65, 66}},
      {"both ends", {1, 111}},
      {"last two", {110, 111}},
      {"single at each sixteen-step", {16, 32, 48, 80, 96}},
      {"across sixteen-steps", {15, 16, 31, 32, 33, 95, 96}},
      {"the last sixteen", {96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111}},
      {"pairs", {1, 2, 5, 6, 9, 10}},
      {"slot 0 alone is no type", {0}},
  };
  // Copied into a vector so that the full row and the random rows can be added to the fixed ones.
  std::vector<Row> all(std::begin(rows), std::end(rows));
  Row every{"every type", {}};
  for (int t = 1; t < COMSYMB_ALLOWED_TYPES; ++t) every.types.push_back(t);
  all.push_back(every);
  // A fixed seed makes the random rows the same in every run, so a failure can be repeated.
  uint32_t seed = 12345;
  // The divisor r % 4 + 2 runs from 2 to 5, so rows vary from about half of the slots set to about
  // a fifth, giving both long runs and scattered singles. Slot 0 can be drawn too and must not
  // reach the text.
  for (int r = 0; r < 200; ++r) {
    Row random{"random", {}};
    for (int t = 0; t < COMSYMB_ALLOWED_TYPES; ++t)
      if (((seed = seed * 1103515245u + 12345u) >> 16) % (r % 4 + 2) == 0) random.types.push_back(t);
    all.push_back(random);
  }
  for (auto const& row : all) {
    Feature f(FEATURE_TYPE_Any);
    // 32 bytes hold 256 bits, more than the 112 slots need. Type t is bit t % 8 of byte t / 8, so
    // 62 is bit 6 of byte 7.
    uint8_t mask[32] = {};
    int32_t value = 0;
    for (int t : row.types) {
      ++value;  // any non-zero value allows
      // Cycles through three kinds of non-zero value: the first three types get 65536, 2 and -1.
      // Multiples of 0x10000 have their low 16 bits clear, so code that narrowed a switch to a
      // byte or 16 bits before testing it would miss them.
      f.allowed[t] = value % 3 == 0 ? -1 : value % 3 == 1 ? 0x10000 * value : value;
      // Slot 0 is left out of the mask, since the generic writer would otherwise list it as a
      // number.
      if (t > 0) mask[t / 8] |= uint8_t(1u << (t % 8));
    }
    char16_t expected[512] = {};
    qvString_buildStringFromBitMask(expected, mask, sizeof mask, 0);
    char narrow[COMSYMB_MATCHTYPES_SIZE];
    char16_t text[512];
    // An empty text goes with the error status. The texts are compared in that case too, so both
    // forms must leave an empty string behind when they fail.
    const int status = *expected ? 0 : kError;
    EXPECT_EQ(comSymb_buildMatchTypesStringA(narrow, &f.options), status) << row.name;
    EXPECT_EQ(comSymb_buildMatchTypesString(text, &f.options), status) << row.name;
    EXPECT_EQ(narrow, ascii(expected)) << row.name;
    EXPECT_EQ(ascii(text), ascii(expected)) << row.name;
  }
}

TEST(SymbRules, CellScaleModes) {
  auto s = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>();
  memset(s.get(), 0, sizeof *s);
  // Mode 0 scales, mode 1 does not even with acceptEither, and mode 2 follows acceptEither.
  struct Row {
    int32_t mode;
    bool acceptEither, scaled;
  };
  Row const rows[] = {{0, false, true}, {1, true, false}, {2, false, false}, {2, true, true}};
  for (auto const& r : rows) {
    // The other field is held at 1, the mode that never scales. A rule that read the wrong one of
    // the two fields would then fail the rows that expect true.
    s->cellScaleMode = r.mode, s->cellDraftScaleMode = 1;
    EXPECT_EQ(comSymb_checkScaleCellByDrawingScale(s.get(), r.acceptEither), r.scaled) << r.mode;
    s->cellScaleMode = 1, s->cellDraftScaleMode = r.mode;
    EXPECT_EQ(comSymb_draftScaleCellByDrawingScale(s.get(), r.acceptEither), r.scaled) << r.mode;
  }
}

TEST(SymbRules, LinkageKindsAndTheirNames) {
  // One signature seen through both classifications: thirdParty is the signature of its
  // application or 0, kind is the small user-data number or 0.
  struct Row {
    int32_t signature, thirdParty, kind;
    char const* name;
    char const* thirdPartyName;
  };
  // The two classifications differ for two signatures. 48904 counts as the third party 20343 but
  // has kind 0 and the name "User Defined"; 31575 has kind 4 and a name of its own but is no third
  // party.
  Row const rows[] = {
      {20299, 20299, 1, "Geopak", "Geopak"},       {22185, 22185, 2, "InRoads", "InRoads"},
      {20343, 20343, 3, "Triforma", "Triforma"},   {48904, 20343, 0, "User Defined", ""},
      {31575, 0, 4, "Utility Network", ""},        {1234, 0, 0, "User Defined", ""},
  };
  for (auto const& r : rows) {
    EXPECT_EQ(comSymb_getThirdPartyType(r.signature), r.thirdParty) << r.signature;
    EXPECT_EQ(comSymb_getUserDataTypeFromSig(r.signature), r.kind) << r.signature;
    // The returned name sits in a shared buffer, so ascii() copies it out before another call can
    // overwrite it.
    EXPECT_EQ(ascii(comSymb_getUserDataNameFromType(r.signature)), r.name) << r.signature;
    char16_t name[32];
    // Succeeds for a signature without a third party as well; the empty name is the only sign of
    // it.
    EXPECT_EQ(comSymb_get3rdPartyNameFromType(name, r.signature), 0);
    EXPECT_EQ(ascii(name), r.thirdPartyName) << r.signature;
    // Kind 0 is shared by several signatures and so has no way back to one.
    if (r.kind) {
      EXPECT_EQ(comSymb_getUserDataSigFromType(r.kind), r.signature);
    }
  }
  EXPECT_EQ(comSymb_get3rdPartyTypeFromName(u"inroads"), 22185);
  // A valid user-data name, yet 0 here, because this lookup knows the third-party names only.
  EXPECT_EQ(comSymb_get3rdPartyTypeFromName(u"Utility Network"), 0);
}

TEST(SymbRules, LineSpacingAndTextFrameNames) {
  char16_t text[32];
  struct Space {
    int32_t type;
    char16_t const* name;
  };
  Space const spaces[] = {{0, u"Exact"}, {1, u"Automatic"}, {2, u"From Line Top"}, {3, u"At Least"}};
  for (auto const& s : spaces) {
    comSymbName_getLineSpaceNameFromType(text, s.type);
    EXPECT_EQ(ascii(text), ascii(s.name));
    EXPECT_EQ(comSymbName_getLineSpaceTypeFromName(s.name), s.type);
  }
  // Filled beforehand to show that an unknown type leaves the output as it was. A caller has to
  // initialise its buffer.
  rt_wcscpy(text, u"unchanged");
  comSymbName_getLineSpaceNameFromType(text, 7);
  EXPECT_EQ(ascii(text), "unchanged");
  EXPECT_EQ(comSymbName_getLineSpaceTypeFromName(u"at least"), 3);
  // An unknown or null name gives 0, which is also the type of "Exact", so the result alone does
  // not tell the two apart.
  EXPECT_EQ(comSymbName_getLineSpaceTypeFromName(u"Sometimes"), 0);
  EXPECT_EQ(comSymbName_getLineSpaceTypeFromName(nullptr), 0);

  // The position in the array is the frame number, 0 to 10.
  char16_t const* frames[] = {u"None", u"Line", u"Box", u"Rotated Box", u"Circle", u"Capsule",
                              u"Hexagon", u"Rotated Hexagon", u"Triangle", u"Pentagon", u"Octagon"};
  for (int32_t n = 0; n <= 10; ++n) {
    comSymb_getMLTextFrameNameFromNum(text, n);
    EXPECT_EQ(ascii(text), ascii(frames[n]));
    // Starts at -1 so that a lookup that wrote nothing would fail for frame 0 too.
    int32_t back = -1;
    comSymb_getMLTextFrameNumFromName(&back, frames[n]);
    EXPECT_EQ(back, n);
  }
  // One past the last frame falls back to "None", whereas an unknown line-spacing type writes
  // nothing.
  comSymb_getMLTextFrameNameFromNum(text, 11);
  EXPECT_EQ(ascii(text), "None");
  int32_t number = -1;
  comSymb_getMLTextFrameNumFromName(&number, u"ROTATED BOX");
  EXPECT_EQ(number, 3);
}

class SymbRulesFiles : public ::testing::Test {
 protected:
  // The variables outlive a test, so they are removed here; gtest runs this even when an ASSERT
  // has ended the test early.
  void TearDown() override {
    mdlSystem_deleteCfgVar(u"MS_CELLLIST");
    mdlSystem_deleteCfgVar(u"MS_CELL");
  }
  rt::testing::TempDir dir;
};

// Uniqueness goes by file name without case, then by full path: the same path twice is harmless,
// the same name under two paths is not.
TEST_F(SymbRulesFiles, LibrariesOfTheSameNameInTwoFoldersAreNotUnique) {
  std::filesystem::create_directories(dir.file("a"));
  std::filesystem::create_directories(dir.file("b"));
  std::filesystem::create_directories(dir.file("c"));
  ASSERT_EQ(dgnTest::writeCellLibrary(dir.file("a/road.cel"), {u"KERB"}), 0);
  ASSERT_EQ(dgnTest::writeCellLibrary(dir.file("b/ROAD.CEL"), {u"KERB"}), 0);
  ASSERT_EQ(dgnTest::writeCellLibrary(dir.file("c/trees.cel"), {u"OAK"}), 0);
  ASSERT_EQ(dgnTest::writeCellLibrary(dir.file("c/signs.cel"), {u"STOP"}), 0);

  // Distinct names, one of them found through a pattern: unique.
  std::u16string list = wide(dir.file("a/road.cel") + ";\"" + dir.file("c/*.cel") + "\"");
  mdlSystem_defineCfgVar(u"MS_CELLLIST", list.c_str(), ConfigurationVariableLevel::User);
  WCharP duplicates = nullptr;
  EXPECT_TRUE(comSymb_checkCellListIsUnique(&duplicates));
  // Either form of "nothing found" is accepted: the pointer still null, or an empty text.
  EXPECT_TRUE(!duplicates || !*duplicates);

  // The same library named twice is one library; road.cel in a second folder is a duplicate.
  list = wide(dir.file("a/road.cel") + ";" + dir.file("a/road.cel") + ";" + dir.file("b/ROAD.CEL") + ";" +
              dir.file("c/*.cel"));
  mdlSystem_defineCfgVar(u"MS_CELLLIST", list.c_str(), ConfigurationVariableLevel::User);
  EXPECT_FALSE(comSymb_checkCellListIsUnique(&duplicates));
  // Stops the test here if no text was made, since the next line reads it.
  ASSERT_NE(duplicates, nullptr);
  std::string out = ascii(duplicates);
  for (char& c : out) c = c == '\\' ? '/' : c;  // paths come back in Windows syntax
  EXPECT_NE(out.find("a/road.cel"), std::string::npos) << out;
  EXPECT_NE(out.find("b/ROAD.CEL"), std::string::npos) << out;
  // First and last occurrence coincide, so the path is reported once although the list names it
  // twice.
  EXPECT_EQ(out.find("a/road.cel"), out.rfind("a/road.cel")) << "each path once: " << out;
  EXPECT_NE(out.find('\n'), std::string::npos) << out;
  EXPECT_EQ(out.find("trees"), std::string::npos) << out;
  // The caller owns the grown text and releases it with the matching qvStringDynamic call.
  qvStringDynamic_free(&duplicates);
  // The variable still holds the clashing list, so the answer has to be the same when no report is
  // wanted.
  EXPECT_FALSE(comSymb_checkCellListIsUnique(nullptr));
}

TEST_F(SymbRulesFiles, CellExistsInLibrary) {
  ASSERT_EQ(dgnTest::writeCellLibrary(dir.file("road.cel"), {u"KERB", u"DRAIN"}), 0);
  dgnTest::FileBuilder fb(u"plan.dgn");
  fb.Activate();
  std::u16string library = wide(dir.file("road.cel"));
  char16_t path[256] = {};
  EXPECT_EQ(comSymb_checkCellExistsInLibrary(path, library.c_str(), u"DRAIN", nullptr, 0), 0);
  EXPECT_NE(ascii(path).find("road.cel"), std::string::npos);
  // The library is there but the cell is not. The next check has no library at all and gives the
  // same status, so a caller cannot tell the two cases apart.
  EXPECT_EQ(comSymb_checkCellExistsInLibrary(nullptr, library.c_str(), u"GULLY", nullptr, 0), kError);
  std::u16string missing = wide(dir.file("none.cel"));
  EXPECT_EQ(comSymb_checkCellExistsInLibrary(nullptr, missing.c_str(), u"DRAIN", nullptr, 0), kError);
}

class SymbLevels : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests below check exact numbers of shown boxes, so the dialog host has to start clean.
    dlgHost_reset();
    dgnTest::FileBuilder fb(u"levels.dgn");
    // 30 levels "CIVIL-EXIST-LEVEL-NN" with codes 101.. and ids in creation order.
    for (int i = 0; i < 30; ++i) {
      char16_t name[64];
      std::u16string n = u"CIVIL-EXIST-LEVEL-" + wide(std::to_string(10 + i));
      rt_wcscpy(name, n.c_str());
      // Codes step by 2, from 101 to 159, so no two are neighbours and none can merge into a
      // "101-130" style range. The codes text is therefore 30 * 3 + 29 = 119 characters long.
      fb.CodedLevel(name, LevelCode(101 + 2 * i));
      names += (i ? u"," : u"") + n;
    }
    fb.Activate();
    gSettings.runtime.bGraphicsActive = 1;  // message boxes are shown
    // Called after the flag is changed, here and again in TearDown, to pass the new mode on.
    mainSettings_publishMode();
  }
  void TearDown() override {
    gSettings.runtime.bGraphicsActive = 0;
    mainSettings_publishMode();
    mdlSystem_deleteCfgVar(u"MS_LEVEL_DISPLAY_FORMAT");
  }
  std::u16string names;  // 30 * 20 + 29 = 629 characters
};

TEST_F(SymbLevels, NamesChosenCutAtTheLastCommaWithinTheSize) {
  // A name with its comma takes 21 characters, so 300 characters hold 14 whole names and the start
  // of another.
  std::u16string text = names.substr(0, 300);
  std::u16string buffer = text;
  // Queued before the call, because the box takes its answer while the call is running.
  dlgHost_pushAnswer(ACTIONBUTTON_NO);  // "Use Level Names"
  EXPECT_EQ(comSymb_levelStringClipToSize(buffer.data(), nullptr, 256, true, true, true), ACTIONBUTTON_OK);
  // The clipping writes a terminator into the buffer but cannot change the string's size, so the
  // result is read through c_str().
  std::u16string result(buffer.c_str());
  EXPECT_LE(result.size(), 256u);
  // Commas stand at 20, 41, 62 and so on; the last one up to position 255 is at 251. That leaves
  // 12 whole names in 251 characters.
  EXPECT_EQ(result, text.substr(0, text.rfind(u',', 255)));
  ASSERT_EQ(dlgHost_shownCount(), 1);
  DlgHostMessageBox box{};
  ASSERT_TRUE(dlgHost_getShownBox(0, &box));
  std::string shown = ascii(box.text);
  // rfind with position 0 can match only at the very start, so this checks the beginning of the
  // message.
  EXPECT_EQ(shown.rfind("Level Ranges", 0), 0u) << shown;
  EXPECT_NE(shown.find("(300 characters) exceeds the maximum allowed size (256 characters)"), std::string::npos);
  EXPECT_NE(shown.find("Use Level Numbers"), std::string::npos);
  EXPECT_EQ(dlgHost_unansweredCount(), 0);
}

TEST_F(SymbLevels, NumbersReplaceTheNamesAndAreTruncatedWithAWarning) {
  // Without asking, level codes are used: the whole list becomes one range text of codes.
  std::u16string buffer = names;
  // The 629 characters of names do not fit 256, but the 119 of the codes do, so truncate has
  // nothing to cut here.
  EXPECT_EQ(comSymb_levelStringClipToSize(buffer.data(), nullptr, 256, false, true, true), ACTIONBUTTON_OK);
  std::string codes;
  for (int i = 0; i < 30; ++i) codes += (i ? "," : "") + std::to_string(101 + 2 * i);
  EXPECT_EQ(ascii(buffer.c_str()), codes);
  EXPECT_EQ(dlgHost_shownCount(), 0);

  // Asked, numbers chosen, still too long for 40: cut at a comma, and the warning is shown.
  buffer = names;
  // Answers are used up in the order of the boxes: first the question, then the warning.
  dlgHost_pushAnswer(ACTIONBUTTON_YES);
  dlgHost_pushAnswer(ACTIONBUTTON_OK);  // the warning
  EXPECT_EQ(comSymb_levelStringClipToSize(buffer.data(), nullptr, 40, true, true, true), ACTIONBUTTON_OK);
  std::string cut = ascii(buffer.c_str());
  EXPECT_LE(cut.size(), 40u);
  // Codes are four characters apart with their comma, so there is a comma exactly at position 39.
  // The text keeps ten codes, 101 to 119, in 39 characters.
  EXPECT_EQ(cut, codes.substr(0, codes.rfind(',', 39)));
  ASSERT_EQ(dlgHost_shownCount(), 2);
  DlgHostMessageBox warning{};
  ASSERT_TRUE(dlgHost_getShownBox(1, &warning));
  EXPECT_EQ(warning.dialogId, COMSYMB_LEVELRANGE_WARNING_DIALOG);
  // The warning quotes the length of the codes text before the cut, 119, not the 629 of the names.
  EXPECT_NE(ascii(warning.text).find("range (119) exceeds the maximum allowed size (40)"), std::string::npos)
      << ascii(warning.text);

  // Cancel leaves the text as it was; a text that fits is OK at once.
  buffer = names;
  dlgHost_pushAnswer(ACTIONBUTTON_CANCEL);
  EXPECT_EQ(comSymb_levelStringClipToSize(buffer.data(), nullptr, 256, true, true, true), ACTIONBUTTON_CANCEL);
  EXPECT_EQ(std::u16string(buffer.c_str()), names);
  // 629 characters fit in 1000, so no box appears and no answer is queued; the same holds for the
  // null text after it.
  EXPECT_EQ(comSymb_levelStringClipToSize(buffer.data(), nullptr, 1000, true, true, true), ACTIONBUTTON_OK);
  EXPECT_EQ(comSymb_levelStringClipToSize(nullptr, nullptr, 10, true, true, true), ACTIONBUTTON_OK);
  EXPECT_EQ(dlgHost_unansweredCount(), 0);
}

TEST_F(SymbLevels, DisplayNamesThroughTheComboRows) {
  LevelId id = 0;
  // The id is looked up in the file, since the rows are matched by level id and a guessed number
  // could belong to another level.
  ASSERT_EQ(mdlLevel_getIdFromName(&id, nullptr, u"CIVIL-EXIST-LEVEL-12"), 0);
  ListModelP rows = mdlListModel_create(1);
  // The display texts are written by hand to match the format defined further down: the third
  // level has code 101 + 2 * 2 = 105.
  for (auto [text, info] : {std::pair<char16_t const*, Int64>{u"101 CIVIL-EXIST-LEVEL-10", 1},
                            {u"105 CIVIL-EXIST-LEVEL-12", Int64(id)}}) {
    ListRowP row = mdlListRow_create(rows);
    ListCellP cell = mdlListRow_getCellAtIndex(row, 0);
    mdlListCell_setDisplayText(cell, text);
    mdlListCell_setInfoField(cell, 0, info);
    mdlListModel_addRow(rows, row);
  }
  char out[512];
  // Without MS_LEVEL_DISPLAY_FORMAT the names are the display names.
  EXPECT_EQ(comSymb_setDisplayNameFromLevelName(rows, out, "CIVIL-EXIST-LEVEL-12"), kError);
  EXPECT_STREQ(out, "CIVIL-EXIST-LEVEL-12");
  mdlSystem_defineCfgVar(u"MS_LEVEL_DISPLAY_FORMAT", u"$(code) $(name)", ConfigurationVariableLevel::User);
  EXPECT_EQ(comSymb_setDisplayNameFromLevelName(rows, out, "CIVIL-EXIST-LEVEL-12"), 0);
  EXPECT_STREQ(out, "105 CIVIL-EXIST-LEVEL-12");
  EXPECT_EQ(comSymb_setLevelNameFromDisplayName(rows, out, "105 CIVIL-EXIST-LEVEL-12"), 0);
  EXPECT_STREQ(out, "CIVIL-EXIST-LEVEL-12");
  // A display text without a row is copied through unchanged, so out is filled on failure in this
  // direction as well.
  EXPECT_NE(comSymb_setLevelNameFromDisplayName(rows, out, "999 NOWHERE"), 0);
  EXPECT_STREQ(out, "999 NOWHERE");
  // The format is defined now, but the name belongs to no level, which leads to the same fallback
  // as having no format.
  EXPECT_EQ(comSymb_setDisplayNameFromLevelName(rows, out, "NOWHERE"), kError);
  EXPECT_STREQ(out, "NOWHERE");
  mdlListModel_destroy(rows, true);
}

}  // namespace
