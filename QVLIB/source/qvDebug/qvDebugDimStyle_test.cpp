/*
 * Checks the text that qvDebug_dimensionStyle writes for a dimension style: one line per property,
 * with the value in parentheses where the caller's mask marks it. The dump tests build a style,
 * send it through dump() into a string and compare that with the golden file, with single lines or
 * with a second dump. fixtureStyle and the golden file describe the same style, so a change to one
 * needs a matching change to the other. The refusal test calls the function directly, because
 * dump() takes its style by reference and can't pass a null one.
 */
#include "qvDebug/qvDebug.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "host/dgn/mdlModelRef.h"
#include "host/testing/DgnFixture.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

using P = DimStyleProp;

// The dump written to a temporary stream, as bytes.
std::string dump(DimensionStyle& style, DgnModelP model, DimStylePropMask const* mask, int* status = nullptr,
                 DimensionType dimType = DimensionType_SizeArrow) {
  // tmpfile opens in binary update mode, so newlines reach the string untranslated, and the file
  // goes away at fclose.
  FILE* f = tmpfile();
  int s = qvDebug_dimensionStyle(f, &style, dimType, model, mask);
  if (status) *status = s;
  std::string out;
  // A stream switched from writing to reading needs a reposition in between; this one also returns
  // to the first byte.
  rewind(f);
  // c is an int so that a 0xFF byte stays distinct from EOF.
  for (int c; (c = fgetc(f)) != EOF;) out += char(c);
  fclose(f);
  return out;
}

std::string golden(char const* name) {
  char const* root = std::getenv("QV_SOURCE_DIR");
  // Without QV_SOURCE_DIR the path is relative to the working directory. A file that can't be
  // opened gives an empty string, which the caller's line count catches.
  std::ifstream in(std::string(root ? root : ".") + "/tests/golden/" + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The fixture of tests/golden/dimension-style-dump.txt: the host defaults with these changes.
DimensionStyle fixtureStyle(DgnModelP model) {
  DimensionStyle s(u"Fixture");
  s.SetBooleanProp(true, P::BallAndChain_IsActive_BOOLINT);
  s.SetBooleanProp(false, P::ExtensionLine_ShowAny_BOOLINT);
  s.SetStringProp(u"Plan dimensions", P::General_DimStyleDescription_MSWCHAR);
  s.SetColorProp(3, P::General_Color_COLOR);
  s.SetDistanceProp(25000, P::Text_Height_DISTANCE, model);   // 2.5 master units
  s.SetIntegerProp(7, P::Text_TextStyleID_INTEGER);
  s.SetCharProp(u'A', P::Terminator_ArrowChar_CHAR);
  s.SetCharProp(0x0152, P::Terminator_DotChar_CHAR);   // written as its low byte 'R'
  // SizeArrow is the type dump() asks for by default, so this value shows in the text.
  s.SetTemplateFlagProp(1, DimensionType_SizeArrow, P::Terminator_First_TEMPLATEFLAG);
  s.SetTemplateFlagProp(9, DimensionType_Radius, P::Terminator_Left_TEMPLATEFLAG);   // another type: marked, 0 here
  s.SetLevelProp(64, P::Placement_Level_LEVEL);
  s.SetStringProp(u"m", P::Value_UnitLabelMaster_MSWCHAR);
  std::u16string longName;
  for (int i = 0; i < 30; i++) longName += u"0123456789";   // 300 characters, 255 written
  s.SetStringProp(longName.c_str(), P::Symbol_PrefixCellName_MSWCHAR);
  s.SetDoubleProp(2.5, P::General_DimensionScale_DOUBLE);
  s.SetLineStyleProp(-1, P::General_LineStyle_LINESTYLE);
  s.SetAccuracyProp(0x81, P::Tolerance_Accuracy_ACCURACY);
  return s;
}

struct DumpTest : ::testing::Test {
  dgnTest::FileBuilder fb;
  DgnModelP model = nullptr;
  void SetUp() override { model = &fb.Model().Model(); }
};

TEST_F(DumpTest, MatchesTheGoldenFileWithMarksOnTheOverriddenLines) {
  DimensionStyle style = fixtureStyle(model);
  // The mask holds a bit per property, not per dimension type, which is why the Radius change
  // above marks a line.
  DimStylePropMask overridden = style.Compare(DimensionStyle(u""));
  int status = -1;
  std::string text = dump(style, model, &overridden, &status);
  EXPECT_EQ(0, status);
  std::string expected = golden("dimension-style-dump.txt");
  // Stops here when the golden file is absent or cut short, before the long text comparison.
  ASSERT_EQ(265u, size_t(std::count(expected.begin(), expected.end(), '\n')));
  EXPECT_EQ(expected, text);
}

TEST_F(DumpTest, WithoutAMaskNoLineIsMarked) {
  DimensionStyle style = fixtureStyle(model);
  std::string text = dump(style, model, nullptr);
  EXPECT_EQ(265u, size_t(std::count(text.begin(), text.end(), '\n')));
  // Searching the whole text works only while no string in the fixture contains a parenthesis.
  EXPECT_EQ(std::string::npos, text.find('('));
  EXPECT_EQ(0u, text.find("DIMSTYLE_PROP_BallAndChain_IsActive_BOOLINT = 1\n"));
}

TEST_F(DumpTest, OneBitMarksOneLineAndNeverTheLevelLine) {
  DimensionStyle style(u"S");
  DimStylePropMask mask;
  mask.SetPropertyBit(P::Text_TextStyleID_INTEGER, true);
  mask.SetPropertyBit(P::Placement_Level_LEVEL, true);
  std::string text = dump(style, model, &mask);
  EXPECT_EQ(1u, size_t(std::count(text.begin(), text.end(), '(')));
  EXPECT_NE(std::string::npos, text.find("\nDIMSTYLE_PROP_Text_TextStyleID_INTEGER = (0)\n"));
  // The level bit is set too, yet its value stays bare, so the count above is 1 and not 2.
  EXPECT_NE(std::string::npos, text.find("\nDIMSTYLE_PROP_Placement_Level_LEVEL = 0\n"));
  // An empty string marked gives "()".
  mask.SetPropertyBit(P::General_DimStyleDescription_MSWCHAR, true);
  EXPECT_NE(std::string::npos, dump(style, model, &mask).find("\nDIMSTYLE_PROP_General_DimStyleDescription_MSWCHAR= ()\n"));
}

// A dimension type the host refuses makes every template-flag read fail: exactly those lines are
// left out, the others stay as they were and in their order.
TEST_F(DumpTest, APropertyTheStyleCannotGiveLeavesOnlyItsLineOut) {
  DimensionStyle style = fixtureStyle(model);
  int status = -1;
  std::string text = dump(style, model, nullptr, &status, DimensionType(DimensionType_Max + 1));
  EXPECT_EQ(0, status);
  std::string expected;
  // The reference is the ordinary SizeArrow dump with its template-flag lines filtered out.
  std::istringstream all(dump(style, model, nullptr));
  for (std::string line; std::getline(all, line);)
    if (line.find("_TEMPLATEFLAG = ") == std::string::npos) expected += line + "\n";
  // Pins the filter itself: 265 - 14 = 251 lines must remain.
  EXPECT_EQ(265u - 14u, size_t(std::count(expected.begin(), expected.end(), '\n')));
  EXPECT_EQ(expected, text);
}

TEST_F(DumpTest, RefusesAMissingStreamOrStyle) {
  DimensionStyle style;
  EXPECT_EQ(kError, qvDebug_dimensionStyle(nullptr, &style, DimensionType_SizeArrow, model, nullptr));
  FILE* f = tmpfile();
  EXPECT_EQ(kError, qvDebug_dimensionStyle(f, nullptr, DimensionType_SizeArrow, model, nullptr));
  // Position 0 shows that the refusal came before any output.
  EXPECT_EQ(0L, ftell(f));
  fclose(f);
}

}  // namespace
