// Symbology values as text both ways, over a small design file whose levels carry by-level
// symbology, with named line styles, fonts and a colour table.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "MicroStation/Common/qvSymb.h"
#include "MicroStation/Features/symbology/qvSymbText.h"
#include "host/dgn/mdlLevel.h"
#include "host/testing/DgnFixture.h"
#include "platform/rt_string.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// Narrows each UTF-16 unit to one char, so it holds only for ASCII text. A null pointer yields an
// empty string instead of a crash.
std::string utf8(WCharCP text) {
  std::string out;
  for (; text && *text; ++text) out.push_back(char(*text));  // the fixtures are ASCII
  return out;
}

class SymbText : public ::testing::Test {
 protected:
  // Builds a new design file for each test. The three numbers after a level's name are its
  // by-level colour, weight and style: Road resolves to colour 3, weight 5 and style 2, which the
  // font and style names below turn into "Dotted". The expected texts in the tests depend on these
  // numbers, so change them together.
  void SetUp() override {
    dgnTest::FileBuilder fb(u"symb.dgn");
    road = fb.Level(u"Road", 3, 5, 2);
    fence = fb.Level(u"Fence", 7, 1, 12);
    plain = fb.Level(u"Plain", 1, 0, 9);  // style 9 has no name
    fb.LineStyle(12, u"DASHED").LineStyle(2, u"Dotted");
    fb.Font(1, u"Arial").Font(7, u"Romans", DgnFontType_Shx);
    // Only entries 3 and 10 are set here. The parsing test relies on them: "red" must come back as
    // index 3 and 255,128,0 as index 10, while a colour without an entry becomes a true colour.
    auto& colours = fb.File().Tables().colors;
    colours[3] = {255, 0, 0};
    colours[10] = {255, 128, 0};
    fb.Activate();
  }
  LevelId road = 0, fence = 0, plain = 0;
};

TEST_F(SymbText, ValuesToText) {
  // Passed along with colour 300, which has no meaning of its own: with this RGB the text is
  // "255,128,0", without it the bare number "300". The extended value 0x01FF8000 carries the same
  // colour in its low three bytes (FF = 255, 80 = 128, 00 = 0).
  RgbColorDef const orange{255, 128, 0};
  char16_t buf[QVSYMB_VALUE_SIZE];
  struct Row {
    char const* what;
    // A closure, because the functions under test take different arguments. It runs in the loop
    // below, not while the table is built, so the rows can share one buffer.
    std::function<int()> call;
    int status;
    char const* expected;
  };
  Row const rows[] = {
      {"colour ByLevel", [&] { return qvSymb_getColourAsString(buf, -1); }, 0, "ByLevel"},
      {"colour ByLevel resolved", [&] { return qvSymb_getColourAsStringExt(buf, -1, nullptr, true, nullptr, road); },
       0, "(3) ByLevel"},
      {"colour ByLevel, no such level",
       [&] { return qvSymb_getColourAsStringExt(buf, -1, nullptr, true, nullptr, 999); }, -1, "ByLevel"},
      {"colour ByCell", [&] { return qvSymb_getColourAsString(buf, -2); }, 0, "ByCell"},
      {"colour 255 stays a number", [&] { return qvSymb_getColourAsString(buf, 255); }, 0, "255"},
      {"true colour with its RGB", [&] { return qvSymb_getColourAsStringExt(buf, 300, &orange, false, nullptr, 0); },
       0, "255,128,0"},
      {"true colour from the model", [&] { return qvSymb_getColourAsString(buf, 0x01FF8000); }, 0, "255,128,0"},
      {"colour that is no colour", [&] { return qvSymb_getColourAsString(buf, 300); }, 0, "300"},
      {"weight ByLevel", [&] { return qvSymb_getWeightAsString(buf, -1); }, 0, "ByLevel"},
      {"weight ByLevel resolved", [&] { return qvSymb_getWeightAsMSString(buf, -1, road, nullptr); }, 0,
       "(5) ByLevel"},
      {"weight ByCell", [&] { return qvSymb_getWeightAsString(buf, -2); }, 0, "ByCell"},
      {"weight", [&] { return qvSymb_getWeightAsString(buf, 4); }, 0, "4"},
      {"style ByLevel resolved by name",
       [&] { return qvSymb_getStyleAsStringExt(buf, u"ByLevel", true, nullptr, road); }, 0, "(Dotted) ByLevel"},
      {"style ByLevel without a name",
       [&] { return qvSymb_getStyleAsStringExt(buf, u"bylevel", true, nullptr, plain); }, 0, "ByLevel"},
      {"style ByLevel unresolved", [&] { return qvSymb_getStyleAsString(buf, u"(2) ByLevel"); }, 0, "ByLevel"},
      {"style ByCell", [&] { return qvSymb_getStyleAsString(buf, u"ByCell"); }, 0, "ByCell"},
      {"style name copied", [&] { return qvSymb_getStyleAsString(buf, u"DASHED"); }, 0, "DASHED"},
      {"class 3", [&] { return qvSymb_getClassAsString(buf, 3); }, 0, "Dimension"},
      {"class 6", [&] { return qvSymb_getClassAsString(buf, 6); }, 0, "Construction Rule"},
      {"unknown class", [&] { return qvSymb_getClassAsString(buf, 9); }, kError, "Primary"},
  };
  for (auto const& row : rows) {
    // Clears the previous row's text. Neighbouring rows can expect the same word, and a call that
    // wrote nothing would otherwise pass on the leftover.
    buf[0] = 0;
    int status = row.call();
    if (row.status >= 0) {  // -1: the host's status
      EXPECT_EQ(status, row.status) << row.what;
    }
    EXPECT_EQ(utf8(buf), row.expected) << row.what;
  }
}

// Runs every text through the colour, weight and style parsers. The last two report success for
// each row and take the leading decimal number: "7x" gives 7, "255,128,0" gives 255 and
// "(FF:80:00)" gives 0. They don't clamp, so 255 stays as it is.
TEST_F(SymbText, TextToValues) {
  struct Row {
    char16_t const* text;
    int32_t colour;  // INT32_MIN: the text is no colour (32768)
    RgbColorDef rgb;
    int32_t weight, style;
  };
  Row const rows[] = {
      {u"ByLevel", -1, {}, -1, QVSYMB_STYLE_BYLEVEL},
      {u"(3) ByLevel", -1, {}, -1, QVSYMB_STYLE_BYLEVEL},
      {u"ByLevel (Road)", -1, {}, -1, QVSYMB_STYLE_BYLEVEL},
      {u"BYCELL", -2, {}, -2, QVSYMB_STYLE_BYCELL},
      {u"12", 12, {}, 12, 12},
      {u"(FF:80:00)", 10, {255, 128, 0}, 0, 0},        // the table holds it at 10
      {u"255,128,0", 10, {255, 128, 0}, 255, 255},
      {u"(ff:00)", 3, {255, 0, 0}, 0, 0},              // a missing blue is 0
      {u"1,2,3", 0x01010203, {1, 2, 3}, 1, 1},          // no table entry: a true colour
      {u"red", 3, {255, 0, 0}, 0, 0},
      {u"Teal", 0x01008080, {0, 128, 128}, 0, 0},
      {u"7x", INT32_MIN, {}, 7, 7},
  };
  for (auto const& row : rows) {
    // Reset for each row, so a result can't be carried over from the text before.
    int32_t colour = 0, weight = 0, style = 0;
    RgbColorDef rgb{};
    int status = qvSymb_getColourFromString(&colour, &rgb, row.text);
    std::string what = utf8(row.text);
    // A text that is no colour fails, yet the output is still written with its leading number.
    // Callers must look at the status before they use the value.
    if (row.colour == INT32_MIN) {
      EXPECT_EQ(status, kError) << what;
      EXPECT_EQ(colour, 7) << what;  // the decimal value of the text
    } else {
      EXPECT_EQ(status, 0) << what;
      EXPECT_EQ(colour, row.colour) << what;
      // By-level, by-cell and plain index texts expect zeros here; only texts that spell out or
      // name a colour fill the RGB.
      EXPECT_EQ(rgb.red, row.rgb.red) << what;
      EXPECT_EQ(rgb.green, row.rgb.green) << what;
      EXPECT_EQ(rgb.blue, row.rgb.blue) << what;
    }
    EXPECT_EQ(qvSymb_getWeightFromString(&weight, row.text), 0) << what;
    EXPECT_EQ(weight, row.weight) << what;
    EXPECT_EQ(qvSymb_getStyleFromString(&style, row.text), 0) << what;
    EXPECT_EQ(style, row.style) << what;
  }
  int32_t cls = -1;
  EXPECT_EQ(qvSymb_getClassFromString(&cls, u"primary rule"), 0);
  EXPECT_EQ(cls, 4);
  // An unknown class name leaves the output alone, so the 4 from the successful call before it
  // must survive.
  EXPECT_EQ(qvSymb_getClassFromString(&cls, u"Hidden"), kError);
  EXPECT_EQ(cls, 4);
}

TEST_F(SymbText, CustomStylesAndWords) {
  // Styles 0 to 7 are the standard ones; 8 and above, and names other than the two keywords, count
  // as custom. The keyword must be a whole word, so "Level ByLevelX" is a custom name. The value
  // is the bracketed text in front of ByLevel; a bracket after it, as in "ByLevel (Road)", gives
  // none.
  struct Row {
    char16_t const* text;
    bool custom, byLevel, byCell;
    char const* value;  // comSymb_getByLevelValueFromString
  };
  Row const rows[] = {
      {u"3", false, false, false, ""},          {u"0", false, false, false, ""},
      {u"8", true, false, false, ""},           {u"12", true, false, false, ""},
      {u"DASHED", true, false, false, ""},      {u"(1) ByLevel", false, true, false, "1"},
      {u"ByLevel (Road)", false, true, false, ""}, {u"(Dotted) bylevel", false, true, false, "Dotted"},
      {u"ByCell", false, false, true, ""},      {u"", false, false, false, ""},
      {u"Level ByLevelX", true, false, false, ""},
  };
  for (auto const& row : rows) {
    std::string what = utf8(row.text);
    EXPECT_EQ(qvSymb_isCustomLineStyle(row.text), row.custom) << what;
    EXPECT_EQ(comSymb_isByLevel(row.text), row.byLevel) << what;
    EXPECT_EQ(comSymb_isByCell(row.text), row.byCell) << what;
    // Left uninitialised on purpose of the check: the call must write a terminated string even for
    // a text without a by-level value.
    char16_t value[QVSYMB_VALUE_SIZE];
    EXPECT_EQ(comSymb_getByLevelValueFromString(value, row.text), 0);
    EXPECT_EQ(utf8(value), row.value) << what;
  }
  EXPECT_FALSE(comSymb_isCustomLineStyleByInt(7));
  EXPECT_TRUE(comSymb_isCustomLineStyleByInt(8));
  EXPECT_FALSE(qvSymb_isCustomLineStyle(nullptr));
}

TEST_F(SymbText, EightBitStyleLevelAndFontTexts) {
  char out[QVSYMB_LEVELTEXT_SIZE];
  struct StyleRow {
    LevelId level;
    char const* style;
    char const* expected;
  };
  StyleRow const styles[] = {
      {road, "ByLevel", "(Dotted) ByLevel"},  // standard style 2 with a name
      {fence, "ByLevel", "DASHED  ByLevel"},  // custom style 12: two blanks
      {plain, "ByLevel", "ByLevel"},          // custom style without a name
      {road, "ByCell", "ByCell"},
      {road, "DASHED", "DASHED"},
  };
  for (auto const& row : styles) {
    EXPECT_EQ(comSymb_getStyleAsMSString(out, row.style, row.level, nullptr), 0);
    EXPECT_STREQ(out, row.expected) << row.style;
  }
  // Only the first word counts.
  EXPECT_EQ(qvSymb_getStyleNameFromStringExt(out, "ByLevel (Road)"), 0);
  EXPECT_STREQ(out, "ByLevel");
  // Leading blanks are skipped and the keyword comes back in its standard spelling, whatever case
  // was given.
  EXPECT_EQ(qvSymb_getStyleNameFromStringExt(out, "  bycell x"), 0);
  EXPECT_STREQ(out, "ByCell");
  // A bracketed prefix is itself the first word, so the result is "(2)" and not "ByLevel".
  EXPECT_EQ(qvSymb_getStyleNameFromStringExt(out, "(2) ByLevel"), 0);
  EXPECT_STREQ(out, "(2)");
  EXPECT_EQ(qvSymb_getStyleNameFromStringExt(out, "Dotted extra"), 0);
  EXPECT_STREQ(out, "Dotted");

  struct LevelRow {
    char const* text;
    int status;
    char const* expected;
  };
  LevelCode roadCode = 0;
  // The code is read from the host rather than assumed. The assertion ends the test here, since
  // one row below is built from this number.
  ASSERT_EQ(mdlLevel_getCode(&roadCode, nullptr, road), 0);
  // Must stay a named variable that outlives the table, because a row keeps its c_str() pointer.
  std::string roadCodeText = std::to_string(roadCode);
  LevelRow const levels[] = {
      {"Road", 0, "Road"},
      {"\"Fence\" and more", 0, "Fence"},
      {roadCodeText.c_str(), 0, "Road"},
      {"4711", kError, "4711"},
      {"Nowhere else", kError, "Nowhere"},
  };
  for (auto const& row : levels) {
    // Accepts a name, a quoted name or a level code. On failure the output still holds the first
    // word of the text, as "Nowhere" shows.
    EXPECT_EQ(qvSymb_getLevelAsString(out, row.text), row.status) << row.text;
    EXPECT_STREQ(out, row.expected) << row.text;
  }

  UInt32 number = 0;
  char name[QVSYMB_FONTNAME_SIZE];
  EXPECT_EQ(comSymb_getFontFromString(&number, name, u"7 extra", nullptr), 0);
  EXPECT_EQ(number, 7u);
  EXPECT_STREQ(name, "Romans");
  EXPECT_EQ(comSymb_getFontFromString(&number, name, u"\"Arial\"", nullptr), 0);
  EXPECT_EQ(number, 1u);
  EXPECT_STREQ(name, "Arial");
  // An unknown font fails but its name is still copied out; the number isn't checked in that case.
  EXPECT_EQ(comSymb_getFontFromString(&number, name, u"Wingdings", nullptr), kError);
  EXPECT_STREQ(name, "Wingdings");
}

TEST(SymbNormalise, ClampsIntoEachDomain) {
  struct Row {
    int32_t in, colour, weight, style;
  };
  // The domains are 0 to 256 for colour, 0 to 31 for weight and 0 to 7 for style. So 40 stays a
  // colour but becomes weight 31 and style 7, and -5 becomes 0 in each.
  Row const rows[] = {{-5, 0, 0, 0}, {3, 3, 3, 3}, {12, 12, 12, 7}, {40, 40, 31, 7}, {300, 256, 31, 7}};
  for (auto const& r : rows) {
    EXPECT_EQ(comSymb_normaliseColour(r.in), r.colour) << r.in;
    EXPECT_EQ(comSymb_normaliseWeight(r.in), r.weight) << r.in;
    EXPECT_EQ(comSymb_normaliseStyle(r.in), r.style) << r.in;
  }
}

TEST(SymbMissingArguments, GiveFailureWithoutWriting) {
  int32_t value = 42;
  // Together with the 42 above, a marker that the calls must leave in place when an argument is
  // null.
  char16_t buf[QVSYMB_VALUE_SIZE] = u"keep";
  EXPECT_EQ(qvSymb_getColourFromString(&value, nullptr, nullptr), kError);
  EXPECT_EQ(qvSymb_getColourFromString(nullptr, nullptr, u"3"), kError);
  EXPECT_EQ(qvSymb_getWeightFromString(&value, nullptr), kError);
  EXPECT_EQ(qvSymb_getStyleAsString(buf, nullptr), kError);
  EXPECT_EQ(qvSymb_formatRgb(buf, nullptr), kError);
  EXPECT_EQ(qvSymb_getColourAsString(nullptr, 3), kError);
  EXPECT_EQ(value, 42);
  EXPECT_EQ(utf8(buf), "keep");
  EXPECT_FALSE(qvSymb_applyDrawingScale(nullptr, 2, true, false, false));
}

TEST(SymbDrawingScale, ScalesSizesAndTheCellAndStyleScalesByMode) {
  // Gives a zeroed record with known sizes, so every mode starts at 0. The memset must come before
  // the assignments, and needs the struct to stay trivially copyable.
  auto record = [] {
    auto s = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>();
    memset(s.get(), 0, sizeof *s);
    s->textHeight = 250, s->textWidth = 100, s->lineSpacing = 50, s->dimTextHeight = 10, s->dimStackOffset = 4;
    s->scale = {1, 2, 3};
    s->lineStyleScale = 1;
    return s;
  };
  // 250 / 100 = 2.5 without the multiply flag; the cell scale follows check mode 0.
  auto s = record();
  EXPECT_TRUE(qvSymb_applyDrawingScale(s.get(), 100, false, false, false));
  EXPECT_DOUBLE_EQ(s->textHeight, 2.5);
  EXPECT_DOUBLE_EQ(s->textWidth, 1.0);
  EXPECT_DOUBLE_EQ(s->lineSpacing, 0.5);
  EXPECT_DOUBLE_EQ(s->dimTextHeight, 0.1);
  EXPECT_DOUBLE_EQ(s->dimStackOffset, 0.04);
  EXPECT_DOUBLE_EQ(s->scale.z, 0.03);
  EXPECT_DOUBLE_EQ(s->lineStyleScale, 1.0);  // its mode is off

  struct Row {
    int32_t checkMode, draftMode, lineSpacingType, styleMode;
    bool acceptEither, drafting;
    // True when the cell scale or the line style scale was changed. Text sizes don't count: the
    // first row doubles its line spacing to 100 and still expects false.
    bool result;
    double cellX, spacing, styleScale;
  };
  Row const rows[] = {
      {1, 0, 0, 0, false, false, false, 1, 100, 1},  // check mode 1: against 1
      {2, 1, 0, 0, false, false, false, 1, 100, 1},  // either, not accepted
      {2, 1, 0, 0, true, false, true, 2, 100, 1},    // either, accepted
      {1, 0, 0, 0, false, true, true, 2, 100, 1},    // the drafting mode governs
      {1, 1, 3, 1, false, false, true, 1, 50, 2},    // spacing type 3 keeps its spacing
  };
  for (auto const& r : rows) {
    // Scaling happens in place, so each row needs its own record or the factors would pile up.
    auto t = record();
    t->cellScaleMode = r.checkMode, t->cellDraftScaleMode = r.draftMode;
    t->lineSpacingType = r.lineSpacingType, t->lineStyleScaleMode = r.styleMode;
    EXPECT_EQ(qvSymb_applyDrawingScale(t.get(), 2, true, r.acceptEither, r.drafting), r.result);
    EXPECT_DOUBLE_EQ(t->scale.x, r.cellX);
    EXPECT_DOUBLE_EQ(t->lineSpacing, r.spacing);
    EXPECT_DOUBLE_EQ(t->lineStyleScale, r.styleScale);
  }
  // Uses the dividing path, where a real 0 would turn 250 into infinity.
  auto zero = record();
  qvSymb_applyDrawingScale(zero.get(), 0, false, false, false);  // 0 counts as 1
  EXPECT_DOUBLE_EQ(zero->textHeight, 250);
}

}  // namespace
