// Text parameters from text styles: the groups a style fixes, the style id, and parameters from
// a style or the active settings in models with and without an annotation scale.
#include <gtest/gtest.h>

#include <cstring>

#include "MicroStation/Features/write/comSymbWriteText.h"
#include "host/params/ActiveParams.h"
#include "host/testing/DgnFixture.h"
#include "host/textstyle/TextStyle.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// Checks the text parameter functions in two ways. The group tests work on bare structures:
// overridden() gives parameters with every group overridden and values unlike the style's, so a
// copied member and an untouched one can be told apart. The model tests need a drawing, because
// filling parameters looks up the active file, model and settings; their fixture builds one with a
// known style, makes it active and returns the style's id. Expected sizes are the style's or the
// active settings' values times the annotation scale.
TextParamWide overridden() {
  TextParamWide p;
  memset(&p, 0, sizeof p);
  p.font = 1, p.bigFont = 2, p.just = 2, p.lineSpacing = 10, p.slant = 0.1, p.charSpacing = 3, p.colour = 4;
  p.lineSpacingType = 1;
  p.flags = TEXTPARAM_FLAG_OVERRIDES | (1u << TEXTPARAM_FLAG_SPACING_SHIFT);
  p.overrides[0] = 0x3FF;
  return p;
}

// Each row lists the whole state expected after copying one mask, so a member that changes without
// belonging to the mask fails too. Members outside the mask repeat the values of overridden(); for
// 0x200 only the spacing type moves, from 1 to 3.
TEST(TextParamsFromStyle, EachGroupTakesOnlyItsMembersFromTheStyle) {
  TextParamWide style;
  memset(&style, 0, sizeof style);
  style.font = 11, style.bigFont = 12, style.just = 7, style.lineSpacing = 20, style.slant = 0.5;
  style.charSpacing = 6, style.colour = 9, style.lineSpacingType = 3, style.flags = TEXTPARAM_FLAG_COLOUR;
  TextSizeParam const styleSize{1, 2.0, 2.5, 1.0};

  struct Row {
    uint32_t mask;
    UInt32 font, bigFont;
    int just;
    double spacing, slant, charSpacing;
    UInt32 colour;
    int spacingType;
    double width, height;
  };
  Row const rows[] = {
      {0x1, 11, 12, 2, 10, 0.1, 3, 4, 1, 1, 1},
      {0x2, 1, 2, 2, 10, 0.1, 3, 4, 1, 2.0, 2.5},
      {0x4, 1, 2, 2, 20, 0.1, 3, 4, 1, 1, 1},
      {0x8, 1, 2, 2, 10, 0.1, 3, 9, 1, 1, 1},
      {0x10, 1, 2, 2, 10, 0.5, 3, 4, 1, 1, 1},
      {0x20, 1, 2, 2, 10, 0.1, 6, 4, 1, 1, 1},
      {0x40, 1, 2, 7, 10, 0.1, 3, 4, 1, 1, 1},
      {0x200, 1, 2, 2, 10, 0.1, 3, 4, 3, 1, 1},
      {0x180, 1, 2, 2, 10, 0.1, 3, 4, 1, 1, 1},  // no members of their own: flags only
  };
  for (auto const& r : rows) {
    TextParamWide p = overridden();
    TextSizeParam size{1, 1, 1, 1};
    ASSERT_EQ(comSymbWrite_copyStyleGroups(&p, &size, r.mask, &style, &styleSize), 0);
    // For mask 0x2 this is 0x3FF & ~0x2 = 0x3FD.
    EXPECT_EQ(p.overrides[0], 0x3FFu & ~r.mask) << r.mask;
    EXPECT_TRUE(p.flags & TEXTPARAM_FLAG_OVERRIDES) << "other overrides are left";
    EXPECT_EQ(p.font, r.font) << r.mask;
    EXPECT_EQ(p.bigFont, r.bigFont) << r.mask;
    EXPECT_EQ(p.just, r.just) << r.mask;
    EXPECT_EQ(p.lineSpacing, r.spacing) << r.mask;
    EXPECT_EQ(p.slant, r.slant) << r.mask;
    EXPECT_EQ(p.charSpacing, r.charSpacing) << r.mask;
    EXPECT_EQ(p.colour, r.colour) << r.mask;
    // The style has the colour flag and overridden() has not, so it may appear only in the colour
    // row.
    EXPECT_EQ(bool(p.flags & TEXTPARAM_FLAG_COLOUR), r.mask == 0x8) << r.mask;
    EXPECT_EQ(p.lineSpacingType, r.spacingType) << r.mask;
    // The type is checked a second time in its flag bits, which must agree with the member.
    EXPECT_EQ(int((p.flags & TEXTPARAM_FLAG_SPACING_MASK) >> TEXTPARAM_FLAG_SPACING_SHIFT), r.spacingType);
    EXPECT_EQ(size.width, r.width) << r.mask;
    EXPECT_EQ(size.height, r.height) << r.mask;
  }
}

TEST(TextParamsFromStyle, TheLastOverrideClearedClearsTheOverridesFlag) {
  TextParamWide p = overridden();
  // One bit is left in overrides[0], and overrides[1] is zero from the memset; the flag falls only
  // when both are empty.
  p.overrides[0] = COMSYMB_TEXTGROUP_SIZE;
  TextSizeParam size{1, 1, 1, 1};
  TextSizeParam const styleSize{1, 2.5, 2.5, 1};
  // With a null style the size is still copied, from styleSize alone.
  EXPECT_EQ(comSymbWrite_copyStyleGroups(&p, &size, COMSYMB_TEXTGROUP_SIZE, nullptr, &styleSize), 0);
  EXPECT_EQ(size.height, 2.5);
  EXPECT_EQ(p.overrides[0], 0u);
  EXPECT_FALSE(p.flags & TEXTPARAM_FLAG_OVERRIDES);
  // Without the style's values only the flags change.
  TextParamWide q = overridden();
  EXPECT_EQ(comSymbWrite_copyStyleGroups(&q, nullptr, 0x1, nullptr, nullptr), 0);
  EXPECT_EQ(q.font, 1u);
  EXPECT_EQ(q.overrides[0], 0x3FEu);
  EXPECT_EQ(comSymbWrite_copyStyleGroups(nullptr, nullptr, 0x1, nullptr, nullptr), 0);

  EXPECT_EQ(comSymbWrite_setTextStyleId(&q, 0), kError);
  EXPECT_FALSE(q.flags & TEXTPARAM_FLAG_STYLE);
  EXPECT_EQ(comSymbWrite_setTextStyleId(&q, 5), 0);
  EXPECT_EQ(q.textStyleId, 5u);
  EXPECT_TRUE(q.flags & TEXTPARAM_FLAG_STYLE);
}

class TextParamsFromModel : public ::testing::Test {
 protected:
  UInt32 Setup(double annotationScale) {
    dgnTest::FileBuilder fb(u"text.dgn");
    TextStyleProps props;
    props.font = 3, props.height = 0.1, props.width = 0.08, props.lineSpacing = 0.05, props.slant = 30;
    props.justification = 2, props.nodeJustification = 7, props.charSpacing = 0.01;
    UInt32 id = DgnTextStyle(u"Notes", props).AddToFile(&fb.File());
    // Scale 0 stands for a model without the annotation flag, so no scale is applied to it.
    if (annotationScale > 0) {
      DgnModel& model = fb.Model().Model();
      model.SetModelFlag(MODELFLAG_AnnotationScaled, true);
      model.SetAnnotationScale(annotationScale);
    }
    // The style must be in the file that is made active, since the lookup goes by the active
    // design file.
    fb.Activate();
    return id;
  }
};

TEST_F(TextParamsFromModel, StyleSizesFollowTheAnnotationScale) {
  struct Row {
    double annotationScale;
    double factor;
  };
  // The rows cover a model not flagged, one flagged with scale 1, and one where sizes grow: 0.1 *
  // 50 = 5.
  for (Row r : {Row{0, 1}, Row{1, 1}, Row{50, 50}}) {
    UInt32 id = Setup(r.annotationScale);
    ASSERT_NE(id, 0u);
    TextParamWide p;
    memset(&p, 0, sizeof p);
    // The spacing bits start all set and must end cleared, while the 0x7F80 bits start set and
    // must stay so.
    p.flags = 0x7F80 | TEXTPARAM_FLAG_SPACING_MASK;
    TextSizeParam size{0, 9, 9, 1};
    ASSERT_EQ(comSymbWrite_paramsFromStyle(&p, &size, 7, id), 0);
    EXPECT_EQ(size.mode, 1);
    EXPECT_DOUBLE_EQ(size.height, 0.1 * r.factor) << r.annotationScale;
    EXPECT_DOUBLE_EQ(size.width, 0.08 * r.factor) << r.annotationScale;
    EXPECT_DOUBLE_EQ(p.lineSpacing, 0.05 * r.factor) << r.annotationScale;
    EXPECT_DOUBLE_EQ(p.charSpacing, 0.01 * r.factor) << r.annotationScale;
    EXPECT_EQ(p.font, 3u);
    EXPECT_EQ(p.just, 7) << "text nodes take the node justification";
    // 30 degrees * pi / 180 = 0.5236 radians; the style holds degrees, the parameters radians.
    EXPECT_NEAR(p.slant, 0.5235987755982988, 1e-12);
    EXPECT_EQ(p.flags & 0x7F80, 0x7F80u) << "those flag bits are kept";
    EXPECT_EQ(p.flags & TEXTPARAM_FLAG_SPACING_MASK, 0u) << "the spacing type is the style's (exact)";
  }
}

TEST_F(TextParamsFromModel, ActiveSettingsWithoutAStyleAndUnknownStyles) {
  Setup(50);
  ActiveParams::SetValue(0.2, ACTIVEPARAM_TEXTHEIGHT);
  ActiveParams::SetValue(0.3, ACTIVEPARAM_TEXTWIDTH);
  ActiveParams::SetValue(Int32(12), ACTIVEPARAM_TEXTJUST);
  TextParamWide p;
  memset(&p, 0, sizeof p);
  TextSizeParam size{};
  // Id 0 selects the active settings, which are scaled like a style's: 0.2 * 50 = 10 and 0.3 * 50
  // = 15.
  ASSERT_EQ(comSymbWrite_paramsFromStyle(&p, &size, 17, 0), 0);
  EXPECT_DOUBLE_EQ(size.height, 10);
  EXPECT_DOUBLE_EQ(size.width, 15);
  EXPECT_EQ(p.just, 12);
  EXPECT_EQ(comSymbWrite_paramsFromStyle(&p, &size, 17, 999), kError);
  EXPECT_EQ(comSymbWrite_paramsFromStyle(nullptr, &size, 17, 0), kError);
}

}  // namespace
