/*
 * Runs the qvDimStyle functions against a small design file and compares both their status and
 * their side effects. The shared fixture puts two dimension styles, a text style, a text element
 * and one dimension into the file, and the cases reach the two elements through their stored file
 * positions. Two kinds of failure are told apart: kError for arguments the wrappers reject
 * themselves, and the host's own status passed through. The active style, active text size,
 * current view and input queue are session state, so cases set what they depend on before the call
 * under test.
 */
#include "qvDimStyle/qvDimStyle.h"

#include <gtest/gtest.h>

#include <cstring>

#include "host/dgn/DgnElementTypes.h"
#include "host/dgn/DgnModel.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlSelect.h"
#include "host/dimstyle/mdlDim.h"
#include "host/geom/mdlView.h"
#include "host/input/InputQueue.h"
#include "host/params/ActiveParams.h"
#include "host/testing/DgnFixture.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

using P = DimStyleProp;

// The cases read private copies of the elements through dimPos and textPos, so a change to a copy
// does not reach the file until a function rewrites it by id.
struct DimStyleTest : ::testing::Test {
  dgnTest::FileBuilder fb;
  DgnModelRefP model = nullptr;
  DgnModelP dgnModel = nullptr;
  UInt32 dimPos = 0, textPos = 0;
  // The active style and the design libraries are session state: every case starts and ends
  // with a fresh session.
  void TearDown() override { dgnHost_resetSession(); }
  // The order matters: the styles are in the file before it is activated, and the dimension comes
  // last because creating it needs the active model and the Arch style found in the file. The
  // colour 2 given to Arch is what SetFromDimensionCopiesTheElementsStyle expects to read back.
  void SetUp() override {
    dgnHost_resetSession();
    DimensionStyle arch(u"Arch");
    arch.SetColorProp(2, P::Text_Color_COLOR);
    arch.AddToFile(&fb.File());
    DimensionStyle(u"Second").AddToFile(&fb.File());
    DgnTextStyle(u"Notes \"quoted\"", TextStyleProps()).AddToFile(&fb.File());
    textPos = fb.Model().Text(u"label", {0, 0, 0}, 1000);
    fb.Activate();
    model = mdlModelRef_getActive();
    dgnModel = mdlModelRef_getDgnModel(model);
    MSElement el;
    DPoint3d pts[2] = {{0, 0, 0}, {50000, 0, 0}};
    DimensionStylePtr style = DimensionStyle::GetByName(u"Arch", DIMSTYLE_SEARCH_File);
    EXPECT_EQ(DGN_SUCCESS, mdlDim_create(&el, nullptr, DimensionType_SizeArrow, pts, 2, style.get(), model));
    dimPos = dgnModel->AddElement(&el);
  }
};

// Each family of wrappers is sampled rather than covered in full: colour for the pointer guard,
// distance for a round trip, units for a call with two values, and text for the buffer limit.
TEST_F(DimStyleTest, PropertyWrappersCheckPointersAndPassTheHostStatus) {
  DimensionStyle s(u"Arch");
  UInt32 c = 0;
  EXPECT_EQ(kError, qvDimStyle_getColorProp(nullptr, &c, P::Text_Color_COLOR));
  EXPECT_EQ(kError, qvDimStyle_getColorProp(&s, nullptr, P::Text_Color_COLOR));
  EXPECT_EQ(kError, qvDimStyle_setColorProp(nullptr, 1, P::Text_Color_COLOR));
  EXPECT_EQ(DGN_ERROR, qvDimStyle_setColorProp(&s, 1, P::Text_Weight_WEIGHT));   // host refuses the type
  ASSERT_EQ(0, qvDimStyle_setDistanceProp(&s, 25000, dgnModel, P::Text_Height_DISTANCE));
  double h = 0;
  ASSERT_EQ(0, qvDimStyle_getDistanceProp(&s, &h, dgnModel, P::Text_Height_DISTANCE));
  EXPECT_DOUBLE_EQ(25000, h);
  UnitDefinition m, sub;
  // One missing unit of the pair is enough for a refusal; the read below passes both.
  EXPECT_EQ(kError, qvDimStyle_setUnitsProp(&s, &m, nullptr, P::Value_Unit_UNITS));
  EXPECT_EQ(0, qvDimStyle_getUnitsProp(&s, &m, &sub, P::Value_Unit_UNITS));

  // A string read copies at most size - 1 characters; a failed read leaves the buffer alone.
  WChar buf[8] = u"xxxxxxx";
  ASSERT_EQ(0, qvDimStyle_setMSWCharProp(&s, u"Metric", P::General_DimStyleName_MSWCHAR));
  // A size of 4 leaves room for three characters and the terminator, so "Metric" arrives as "Met".
  ASSERT_EQ(0, qvDimStyle_getMSWCharProp(&s, buf, 4, P::General_DimStyleName_MSWCHAR));
  EXPECT_EQ(WString(u"Met"), WString(buf));
  EXPECT_NE(0, qvDimStyle_getMSWCharProp(&s, buf, 8, P::Text_Color_COLOR));
  EXPECT_EQ(WString(u"Met"), WString(buf));

  DimStylePropMask mask;
  // Starts as true so that the false read for the unset weight bit proves the function wrote the
  // output.
  bool on = true;
  EXPECT_EQ(kError, qvDimStylePropMask_setPropertyBit(nullptr, P::Text_Color_COLOR, true));
  ASSERT_EQ(0, qvDimStylePropMask_setPropertyBit(&mask, P::Text_Color_COLOR, true));
  EXPECT_EQ(kError, qvDimStylePropMask_getPropertyBit(&mask, P::Text_Color_COLOR, nullptr));
  ASSERT_EQ(0, qvDimStylePropMask_getPropertyBit(&mask, P::Text_Weight_WEIGHT, &on));
  EXPECT_FALSE(on);
  qvDimStylePropMask_getPropertyBit(&mask, P::Text_Color_COLOR, &on);
  EXPECT_TRUE(on);
}

// Covers both ways of removing a style: on an element in memory, and by id on the stored element.
TEST_F(DimStyleTest, RemovingTheStyleClearsExactlyTheReferenceWords) {
  MSElement dim, text;
  ASSERT_EQ(0, mdlElement_read(&dim, model, dimPos));
  ASSERT_EQ(0, mdlElement_read(&text, model, textPos));
  MSElement before;
  // The copy taken before the call is the reference for the byte comparison and later supplies the
  // element id.
  std::memcpy(&before, &dim, dgnRecord::sizeBytes(&dim));
  ASSERT_EQ(0, qvDimStyle_removeStyleFromElm(&dim));
  // Bytes 104 to 107 must be zero and every other byte of the record unchanged, so a write that is
  // too wide or misplaced fails at the exact index.
  for (size_t i = 0; i < dgnRecord::sizeBytes(&dim); i++)
    EXPECT_EQ(i >= 104 && i < 108 ? 0 : before.buf[i], dim.buf[i]) << i;
  MSElement textBefore;
  std::memcpy(&textBefore, &text, dgnRecord::sizeBytes(&text));
  EXPECT_EQ(kError, qvDimStyle_removeStyleFromElm(&text));
  EXPECT_EQ(0, std::memcmp(&textBefore, &text, dgnRecord::sizeBytes(&text)));
  EXPECT_EQ(kError, qvDimStyle_removeStyleFromElm(nullptr));

  // By id: rewritten in the model; a file that refuses the rewrite is a failure, not a success.
  dgnModel->GetDgnFile().SetReadOnly(true);
  // The stored dimension still has its reference here, because the call above cleared the copy in
  // memory. The refused rewrite must leave it non-zero, and the same call must succeed once the
  // file is writable again.
  EXPECT_EQ(kError, qvDimStyle_removeStyleFromElmByID(before.ehdr.elementId));
  EXPECT_NE(0u, dgnRecord::get<UInt32>(dgnModel->PeekElement(dimPos), 104));
  dgnModel->GetDgnFile().SetReadOnly(false);
  ASSERT_EQ(0, qvDimStyle_removeStyleFromElmByID(before.ehdr.elementId));
  EXPECT_EQ(0, dgnRecord::get<UInt32>(dgnModel->PeekElement(dimPos), 104));
  // An id that belongs to a text and an id that no element has both end in kError.
  EXPECT_EQ(kError, qvDimStyle_removeStyleFromElmByID(text.ehdr.elementId));
  EXPECT_EQ(kError, qvDimStyle_removeStyleFromElmByID(987654));
}

// The name and the colour show that the style's values came across, not just its identity.
TEST_F(DimStyleTest, SetFromDimensionCopiesTheElementsStyle) {
  MSElement dim, text;
  mdlElement_read(&dim, model, dimPos);
  mdlElement_read(&text, model, textPos);
  DimensionStyle s;
  ASSERT_EQ(0, qvDimStyle_setFromDimension(&s, &dim, model));
  EXPECT_EQ(WString(u"Arch"), WString(s.GetName()));
  UInt32 c = 0;
  s.GetColorProp(c, P::Text_Color_COLOR);
  EXPECT_EQ(2u, c);
  EXPECT_EQ(kError, qvDimStyle_setFromDimension(&s, &text, model));
  // Clears the reference in this copy alone, which turns the dimension that worked above into one
  // without a style.
  qvDimStyle_removeStyleFromElm(&dim);
  EXPECT_EQ(kError, qvDimStyle_setFromDimension(&s, &dim, model));   // no style
  EXPECT_EQ(kError, qvDimStyle_setFromDimension(nullptr, &dim, model));
}

// The input queue is emptied first, so the count of 0 after the two refused calls shows that a
// refusal sends no key-in.
TEST_F(DimStyleTest, AddActiveSendsTheChangeKeyinAndEmptiesTheSelection) {
  inputHost_reset();
  EXPECT_EQ(kError, qvDimStyle_addActiveToExistingElm(0, model));
  EXPECT_EQ(kError, qvDimStyle_addActiveToExistingElm(dimPos, nullptr));
  EXPECT_EQ(0, inputHost_sentCount());
  // View 3 is made current so that the view number in the key-in can be recognised; "SELVIEW 3"
  // below must follow it.
  mdlView_setCurrent(3);
  ASSERT_EQ(0, qvDimStyle_addActiveToExistingElm(dimPos, model));
  dgnHost_resetViews();
  ASSERT_EQ(1, inputHost_sentCount());
  InputQueueEntry e;
  ASSERT_TRUE(inputHost_getSent(0, &e));
  EXPECT_EQ(WString(u"CHANGE DIMENSION;SELVIEW 3;xy=0.0,0.0"), WString(e.keyin));
  EXPECT_TRUE(e.synchronized);
  EXPECT_EQ(418, e.source);
  EXPECT_EQ(INPUTQ_END, e.position);
  // The dimension was selected for the key-in and must not remain selected afterwards.
  EXPECT_FALSE(mdlSelect_isElementSelected(dimPos, model));
}

// Active height and width, style height and width, and the two text sizes all differ, so a mix-up
// of source or of direction shows in the result.
TEST_F(DimStyleTest, EffectiveTextHeightAndWidthFollowTheOverrides) {
  ActiveParams::SetValue(777.0, ACTIVEPARAM_TEXTHEIGHT);
  ActiveParams::SetValue(555.0, ACTIVEPARAM_TEXTWIDTH);
  DimensionStyle s;
  s.SetDistanceProp(3000, P::Text_Height_DISTANCE, dgnModel);
  s.SetDistanceProp(2000, P::Text_Width_DISTANCE, dgnModel);
  // By the expected results below, the second member is the width (40) and the third the height
  // (60).
  TextSizeParam size{1, 40, 60, 1};
  struct Case {
    bool override;
    double value;
    TextSizeParam const* size;
    double height, width;
  } const cases[] = {
      {false, 12, nullptr, 12, 12},      // override off: the value passed in
      {false, 0, nullptr, 777, 555},     // ... and 0 becomes the active text size
      {true, 12, &size, 60, 40},         // override on: the text size wins over the style
      {true, 12, nullptr, 3000, 2000},   // ... else the style's own size
  };
  // One style serves all the cases; the two override switches are set anew for each, so no case
  // depends on the one before.
  for (Case const& c : cases) {
    s.SetBooleanProp(c.override, P::Text_OverrideHeight_BOOLINT);
    s.SetBooleanProp(c.override, P::Text_OverrideWidth_BOOLINT);
    EXPECT_DOUBLE_EQ(c.height, qvDimStyle_getEffectiveTextHeight(&s, c.value, c.size, nullptr, dgnModel, 0));
    EXPECT_DOUBLE_EQ(c.width, qvDimStyle_getEffectiveTextWidth(&s, c.value, c.size, nullptr, dgnModel, 0));
  }
  // Without a style the result is 1.0, not the 12 passed in.
  EXPECT_EQ(1.0, qvDimStyle_getEffectiveTextHeight(nullptr, 12, nullptr, nullptr, dgnModel, 0));
}

// The first call must come before SetActive, while the fresh session has no active style. Failures
// here are -32768, not the positive kError of the other functions.
TEST_F(DimStyleTest, SetActiveTextStyleNeedsAKnownNameAndAnActiveStyle) {
  EXPECT_EQ(-32768, qvDimStyle_setActiveTextStyle(u"Notes \"quoted\"", model, false));   // no active style
  DimensionStyle::SetActive(DimensionStyle(u"Active"));
  EXPECT_EQ(-32768, qvDimStyle_setActiveTextStyle(nullptr, model, false));
  EXPECT_EQ(-32768, qvDimStyle_setActiveTextStyle(u"Unknown", model, false));
  // Starts at -1, so the 0 read next is the style's own value and shows that the failed calls left
  // the property alone.
  Int32 id = -1;
  qvDimStyle_getActive()->GetIntegerProp(id, P::Text_TextStyleID_INTEGER);
  EXPECT_EQ(0, id);   // unchanged
  ASSERT_EQ(0, qvDimStyle_setActiveTextStyle(u"Notes \"quoted\"", model, false));
  qvDimStyle_getActive()->GetIntegerProp(id, P::Text_TextStyleID_INTEGER);
  EXPECT_EQ(1, id);
}

// The variable arguments are read in the order the callers pass them: the vector first, then the
// index to stop at. An index of -1 never matches, since the walk counts from 0, so such a walk
// runs to its end.
int collect(DimensionStyleP style, DgnModelRefP, int index, va_list context) {
  std::vector<WString>* names = va_arg(context, std::vector<WString>*);
  int stopAt = va_arg(context, int);
  names->push_back(WString(style->GetName()));
  return index == stopAt ? 42 : 0;
}

TEST_F(DimStyleTest, TraverseVisitsFileStylesThenTheStyleList) {
  std::vector<WString> names;
  EXPECT_EQ(0, qvDimStyle_traverse(collect, model, false, true, false, &names, -1));
  EXPECT_EQ((std::vector<WString>{WString(u"Arch"), WString(u"Second")}), names);
  names.clear();
  // Two styles from the file and the same two from the list make 4.
  EXPECT_EQ(0, qvDimStyle_traverse(collect, model, true, true, false, &names, -1));
  EXPECT_EQ(4u, names.size());   // the file's styles, then the list of kind 0 (the active file)
  names.clear();
  // Stopping at index 0 hands the callback's 42 back to the caller after a single name.
  EXPECT_EQ(42, qvDimStyle_traverse(collect, model, false, true, false, &names, 0));
  EXPECT_EQ(1u, names.size());
  EXPECT_EQ(kError, qvDimStyle_traverse(collect, model, false, false, true, &names, -1));   // no library
  EXPECT_EQ(kError, qvDimStyle_traverse(nullptr, model, false, true, false));
}

TEST_F(DimStyleTest, SetActiveNoneGivesTheFilesSettings) {
  EXPECT_EQ(nullptr, qvDimStyle_getActive());
  mdlDimStyle_setActiveNone();
  ASSERT_NE(nullptr, qvDimStyle_getActive());
  EXPECT_EQ(0u, std::char_traits<char16_t>::length(qvDimStyle_getActive()->GetName()));
  DimensionStyle dest;
  // The lower-case name finds "Second", so the lookup ignores case.
  EXPECT_EQ(0, qvDimStyle_getByName(&dest, u"second", nullptr, true, false));
  EXPECT_EQ(WString(u"Second"), WString(dest.GetName()));
  EXPECT_EQ(kError, qvDimStyle_getByName(&dest, u"second", nullptr, false, false));   // libraries only
  EXPECT_EQ(kError, qvDimStyle_getByName(nullptr, u"Second", nullptr, true, true));
}

}  // namespace
