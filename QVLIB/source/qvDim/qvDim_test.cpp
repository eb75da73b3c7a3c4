/*
 * Drives the qvDim functions against a host test file and reads the results back. The fixture
 * builds a file with two fonts, one dimension style and one text style, then makes it active; no
 * dimension style is active until a test calls activate or sets one by name. Settings are written
 * through a setter and read through its getter, and where units or encodings matter the stored
 * host property is read directly as well. Element tests add a dimension to the model and read it
 * again after a change. Many of these functions return kError as their ordinary result, so the
 * outputs or the stored state show whether a call worked.
 */
#include "qvDim/qvDim.h"

#include <gtest/gtest.h>

#include "qvDimStyle/qvDimStyle.h"
#include <cstring>

#include "host/dgn/DgnElementTypes.h"
#include "host/dgn/DgnModel.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dimstyle/mdlDim.h"
#include "host/input/InputQueue.h"
#include "host/testing/DgnFixture.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

using P = DimStyleProp;

struct DimTest : ::testing::Test {
  dgnTest::FileBuilder fb;   // 10000 UORs per master unit
  // Both members stand for the same active model: the reference goes to the qvDim and mdl calls,
  // the DgnModelP adds and peeks elements and gives the units for distance properties.
  DgnModelRefP model = nullptr;
  DgnModelP dgnModel = nullptr;
  void SetUp() override {
    fb.Font(3, u"Arial").Font(40, u"Simplex", DgnFontType_Shx);
    // Arch gets font 3, which a dimension falls back to once its own font override is gone. It is
    // the first style in the file, and the tests expect it to have id 1.
    DimensionStyle arch(u"Arch");
    arch.SetFontProp(3, P::General_Font_FONT);
    arch.AddToFile(&fb.File());
    // The quote and the semicolon would break up a key-in, so this name comes through whole only
    // when it is passed as data.
    DgnTextStyle(u"Notes\" ;DELETE", TextStyleProps()).AddToFile(&fb.File());
    // The file has to be active before the next two lines, because they ask the host for its
    // active model.
    fb.Activate();
    model = mdlModelRef_getActive();
    dgnModel = mdlModelRef_getDgnModel(model);
  }
  // Dereferences the lookup without a check, so it relies on SetUp having added Arch to the file.
  void activate() { DimensionStyle::SetActive(*DimensionStyle::GetByName(u"Arch", DIMSTYLE_SEARCH_File)); }
  // Adds a dimension over three points, which makes two segments, and returns its file position.
  // el keeps the caller's copy of the element; a null style name creates a dimension without a
  // style.
  UInt32 addDimension(MSElement& el, WCharCP style = u"Arch") {
    DPoint3d pts[3] = {{0, 0, 0}, {20000, 0, 0}, {40000, 0, 0}};
    DimensionStylePtr s = style ? DimensionStyle::GetByName(style, DIMSTYLE_SEARCH_File) : nullptr;
    // EXPECT rather than ASSERT, because a gtest ASSERT can only be used in a function that
    // returns void.
    EXPECT_EQ(DGN_SUCCESS, mdlDim_create(&el, nullptr, DimensionType_SizeArrow, pts, 3, s.get(), model));
    return dgnModel->AddElement(&el);
  }
};

TEST_F(DimTest, DefaultsWithoutAnActiveStyle) {
  // The odd starting values, 99 here and 5 for the height, show that a getter without a style
  // leaves the caller's variable alone.
  UInt32 colour = 99;
  EXPECT_FALSE(qvDim_getActiveDimColour(&colour));
  EXPECT_EQ(99u, colour);
  double h = 5;
  EXPECT_FALSE(qvDim_getActiveTextHeight(&h, false));
  EXPECT_EQ(5, h);
  EXPECT_EQ(-1, qvDim_getActiveTermHead());
  EXPECT_EQ(-1, qvDim_getActiveTextJust());
  EXPECT_EQ(0, qvDim_getActiveTextLocation());
  // 1 is the code for a missing style, so it differs from both real orientations, 0 and 2.
  EXPECT_EQ(1, qvDim_getActiveTextOrient());
  EXPECT_EQ(0, qvDim_getActiveTextFrame());
  EXPECT_EQ(0, qvDim_getActiveTermFitOptions());
  EXPECT_EQ(0, qvDim_getActiveNotesTextFrame());
  EXPECT_FALSE(qvDim_getActiveExtLines());
  for (double v : {qvDim_getActiveExtExtent(), qvDim_getActiveExtOffset(), qvDim_getActiveTermHeight(),
                   qvDim_getActiveTermMinLeader(), qvDim_getActiveTermWidth(), qvDim_getActiveTextHorizontalMargin(),
                   qvDim_getActiveTextVerticalMargin()})
    EXPECT_EQ(-1, v);
  // The default -1 is taken as units of resolution and divided by the 10000 per master unit, which
  // gives -0.0001 instead of the plain -1 of the other distances.
  EXPECT_DOUBLE_EQ(-1.0 / 10000, qvDim_getActiveStackOffset());
  qvDim_setActiveDimColour(3, true);   // changes nothing and does not fail
  EXPECT_EQ(nullptr, qvDimStyle_getActive());
}

TEST_F(DimTest, PairsRoundTripValueAndOverride) {
  activate();
  struct Case {
    void (*set)(UInt32, bool);
    bool (*get)(UInt32*);
  } const colourLike[] = {
      {qvDim_setActiveDimColour, qvDim_getActiveDimColour},   {qvDim_setActiveDimLevel, qvDim_getActiveDimLevel},
      {qvDim_setActiveDimWeight, qvDim_getActiveDimWeight},   {qvDim_setActiveExtColour, qvDim_getActiveExtColour},
      {qvDim_setActiveExtWeight, qvDim_getActiveExtWeight},   {qvDim_setActiveTermColour, qvDim_getActiveTermColour},
      {qvDim_setActiveTermWeight, qvDim_getActiveTermWeight}, {qvDim_setActiveTextColour, qvDim_getActiveTextColour},
      {qvDim_setActiveTextFont, qvDim_getActiveTextFont},     {qvDim_setActiveTextWeight, qvDim_getActiveTextWeight},
  };
  // Each pair gets a number of its own, from 10 for the dimension colour up to 19 for the text
  // weight.
  UInt32 n = 10;
  for (Case const& c : colourLike) {
    c.set(n, true);
    UInt32 v = 0;
    EXPECT_TRUE(c.get(&v));
    EXPECT_EQ(n, v);
    // A null pointer still yields the flag here, whereas the text height and width pairs return
    // false for one.
    EXPECT_TRUE(c.get(nullptr));   // the flag without the value
    c.set(n, false);
    EXPECT_FALSE(c.get(&v));
    n++;
  }
  // Each pair has its own properties: the last values are all still there.
  UInt32 colour = 0;
  qvDim_getActiveDimColour(&colour);
  // The dimension colour was written first, with 10. Had a later pair shared its property, one of
  // the values 11 to 19 would be found here.
  EXPECT_EQ(10u, colour);
  struct StyleCase {
    void (*set)(Int32, bool);
    bool (*get)(Int32*);
  } const styles[] = {{qvDim_setActiveDimLineStyle, qvDim_getActiveDimLineStyle},
                      {qvDim_setActiveExtStyle, qvDim_getActiveExtStyle},
                      {qvDim_setActiveTermStyle, qvDim_getActiveTermStyle}};
  for (StyleCase const& c : styles) {
    // A negative number shows that line styles keep their sign on the way in and out.
    c.set(-5, true);
    Int32 v = 0;
    EXPECT_TRUE(c.get(&v));
    EXPECT_EQ(-5, v);
  }
}

TEST_F(DimTest, SinglesRoundTrip) {
  activate();
  struct Case {
    void (*set)(double);
    double (*get)();
  } const doubles[] = {
      {qvDim_setActiveExtExtent, qvDim_getActiveExtExtent},
      {qvDim_setActiveExtOffset, qvDim_getActiveExtOffset},
      {qvDim_setActiveTermHeight, qvDim_getActiveTermHeight},
      {qvDim_setActiveTermMinLeader, qvDim_getActiveTermMinLeader},
      {qvDim_setActiveTermWidth, qvDim_getActiveTermWidth},
      {qvDim_setActiveTextHorizontalMargin, qvDim_getActiveTextHorizontalMargin},
      {qvDim_setActiveTextVerticalMargin, qvDim_getActiveTextVerticalMargin},
      {qvDim_setActiveStackOffset, qvDim_getActiveStackOffset},
  };
  // The values run 0.125, 1.125 and so on, so the eighth setter, the stack offset, receives 7.125.
  double v = 0.125;
  for (Case const& c : doubles) {
    c.set(v);
    EXPECT_DOUBLE_EQ(v, c.get());
    v += 1;
  }
  // The stack offset is stored in UORs like the text sizes (7.125 master units).
  double stored = 0;
  // Reads the host property directly, because a round trip alone would also succeed if setter and
  // getter both left out the conversion.
  qvDimStyle_getActive()->GetDistanceProp(stored, P::General_StackOffset_DISTANCE, dgnModel);
  EXPECT_DOUBLE_EQ(71250, stored);

  qvDim_setActiveTermHead(3);
  qvDim_setActiveTextJust(4);
  qvDim_setActiveTextLocation(2);
  qvDim_setActiveTermTerm(DimStyleProp_FitOptions_MoveBoth);
  qvDim_setActiveNotesTextFrame(DimStyleProp_MLNote_FrameType_Capsule);
  EXPECT_EQ(0, qvDim_setActiveExtLines(false));
  EXPECT_EQ(3, qvDim_getActiveTermHead());
  EXPECT_EQ(4, qvDim_getActiveTextJust());
  EXPECT_EQ(2, qvDim_getActiveTextLocation());
  EXPECT_EQ(DimStyleProp_FitOptions_MoveBoth, qvDim_getActiveTermFitOptions());
  EXPECT_EQ(DimStyleProp_MLNote_FrameType_Capsule, qvDim_getActiveNotesTextFrame());
  EXPECT_FALSE(qvDim_getActiveExtLines());
  bool uniform = false;
  // kError is the fixed return of these calls, so only the outputs tell whether the value was
  // stored.
  EXPECT_EQ(kError, qvDim_setActiveTerminatorSymbolUniformScale(true));
  EXPECT_EQ(kError, qvDim_getActiveTerminatorSymbolUniformScale(&uniform));
  EXPECT_TRUE(uniform);
  double scale = 0;
  bool useStyle = false;
  EXPECT_EQ(kError, qvDim_setActiveAnnotationScale(50, true));
  EXPECT_EQ(kError, qvDim_getActiveAnnotationScale(&scale, &useStyle));
  EXPECT_EQ(50, scale);
  EXPECT_TRUE(useStyle);
}

TEST_F(DimTest, TextHeightUnitsFlag) {
  activate();
  // Given in master units: 2.5 times 10000 is stored as 25000. With the units flag set, the getter
  // returns that stored number unchanged.
  qvDim_setActiveTextHeight(2.5, true, false);
  double stored = 0;
  qvDimStyle_getActive()->GetDistanceProp(stored, P::Text_Height_DISTANCE, dgnModel);
  EXPECT_DOUBLE_EQ(25000, stored);
  double h = 0;
  EXPECT_TRUE(qvDim_getActiveTextHeight(&h, false));
  EXPECT_DOUBLE_EQ(2.5, h);
  EXPECT_TRUE(qvDim_getActiveTextHeight(&h, true));
  EXPECT_DOUBLE_EQ(25000, h);
  // The override is on at this point, yet the result is false: without a pointer neither the value
  // nor the flag is read.
  EXPECT_FALSE(qvDim_getActiveTextHeight(nullptr, false));   // nothing read without a pointer
  // Here the width is given in units of resolution and the override is off; reading in master
  // units divides 12000 by 10000 to give 1.2.
  qvDim_setActiveTextWidth(12000, false, true);
  double w = 0;
  EXPECT_FALSE(qvDim_getActiveTextWidth(&w, false));
  EXPECT_DOUBLE_EQ(1.2, w);
}

TEST_F(DimTest, FrameAndOrientationEncodings) {
  activate();
  struct Frame {
    int set, read;
    bool box, capsule;
  } const frames[] = {{0, 0, false, false}, {1, 1, true, false}, {2, 2, false, true}, {3, 2, false, true}, {-7, 2, false, true}};
  for (Frame const& f : frames) {
    qvDim_setActiveTextFrame(f.set);
    EXPECT_EQ(f.read, qvDim_getActiveTextFrame()) << f.set;
    // Each variable starts as the opposite of the expected value, so a read that fails without
    // writing cannot pass the comparison.
    bool box = !f.box, capsule = !f.capsule;
    qvDimStyle_getActive()->GetBooleanProp(box, P::Text_Box_BOOLINT);
    qvDimStyle_getActive()->GetBooleanProp(capsule, P::Text_Capsule_BOOLINT);
    EXPECT_EQ(f.box, box);
    EXPECT_EQ(f.capsule, capsule);
  }
  // The setter never turns on both flags, so this state has to be made through the host
  // properties.
  qvDimStyle_getActive()->SetBooleanProp(true, P::Text_Box_BOOLINT);
  qvDimStyle_getActive()->SetBooleanProp(true, P::Text_Capsule_BOOLINT);
  EXPECT_EQ(2, qvDim_getActiveTextFrame());   // capsule wins

  qvDim_setActiveTextOrient(2);
  EXPECT_EQ(2, qvDim_getActiveTextOrient());
  // Code 1 does not read back as 1: it stores the aligned orientation, which reads as 0, and sets
  // the text location to 1.
  qvDim_setActiveTextOrient(1);
  EXPECT_EQ(0, qvDim_getActiveTextOrient());
  EXPECT_EQ(1, qvDim_getActiveTextLocation());
  // Puts the location back to 0, so that the last check can tell whether orientation 0 touches it.
  qvDim_setActiveTextLocation(0);
  qvDim_setActiveTextOrient(0);
  EXPECT_EQ(0, qvDim_getActiveTextOrient());
  EXPECT_EQ(0, qvDim_getActiveTextLocation());   // only 1 sets the location
}

TEST_F(DimTest, TerminatorSymbolsOfEveryKind) {
  activate();
  struct Kind {
    int (*set)(int, WCharCP, UInt32 const*, WCharCP);
    int (*get)(int*, WCharP, UInt32*, WCharP);
  } const kinds[] = {
      {qvDim_setActiveTerminatorSymbolArrow, qvDim_getActiveTerminatorSymbolArrow},
      {qvDim_setActiveTerminatorSymbolStroke, qvDim_getActiveTerminatorSymbolStroke},
      {qvDim_setActiveTerminatorSymbolOrigin, qvDim_getActiveTerminatorSymbolOrigin},
      {qvDim_setActiveTerminatorSymbolDot, qvDim_getActiveTerminatorSymbolDot},
      {qvDim_setActiveTerminatorSymbolNote, qvDim_getActiveTerminatorSymbolNote},
  };
  UInt32 font = 40;
  // All five kinds are written before any is read. If two shared a property, the later letter
  // would show up under the earlier kind.
  for (int k = 0; k < 5; k++) {
    WChar sym[2] = {WChar(u'a' + k), 0};
    EXPECT_EQ(kError, kinds[k].set(QVDIM_TERMINATOR_Symbol, sym, &font, nullptr));
  }
  for (int k = 0; k < 5; k++) {
    int type = -1;
    // Both places are filled and there is no terminator, so the comparison below holds only if the
    // getter writes the character and the terminator.
    WChar text[2] = {u'x', u'x'};
    UInt32 f = 0;
    EXPECT_EQ(kError, kinds[k].get(&type, text, &f, nullptr));
    EXPECT_EQ(QVDIM_TERMINATOR_Symbol, type);
    EXPECT_EQ(WString(std::u16string(1, char16_t(u'a' + k))), WString(text));
    EXPECT_EQ(40u, f);
  }
  // A cell terminator gives its cell name; the symbol outputs stay untouched.
  EXPECT_EQ(kError, qvDim_setActiveTerminatorSymbolDot(QVDIM_TERMINATOR_Cell, nullptr, nullptr, u"DOTCELL"));
  int type = 0;
  WChar cell[QVDIM_NAME_MAX] = {};
  WChar text[2] = {u'q', 0};
  EXPECT_EQ(kError, qvDim_getActiveTerminatorSymbolDot(&type, text, nullptr, cell));
  EXPECT_EQ(QVDIM_TERMINATOR_Cell, type);
  EXPECT_EQ(WString(u"DOTCELL"), WString(cell));
  // With a cell terminator there is no symbol to report, so the buffer keeps its q.
  EXPECT_EQ(u'q', text[0]);
  // The other kinds kept their own settings.
  qvDim_getActiveTerminatorSymbolNote(&type, text, nullptr, nullptr);
  EXPECT_EQ(QVDIM_TERMINATOR_Symbol, type);
  // The note kind was the fifth in the loop and got the letter a plus 4, which is e; changing the
  // dot to a cell left it alone.
  EXPECT_EQ(u'e', text[0]);
}

TEST_F(DimTest, TextStyleIsSetThroughTheStyleNotAKeyin) {
  activate();
  // Clears the count of sent key-ins, so the zero checked below covers just the calls of this
  // test.
  inputHost_reset();
  WChar name[QVDIM_TEXTSTYLE_NAME_MAX] = u"before";
  EXPECT_EQ(kError, qvDim_setActiveTextStyle(u"Notes\" ;DELETE"));
  EXPECT_EQ(kError, qvDim_getActiveTextStyle(name));
  EXPECT_EQ(WString(u"Notes\" ;DELETE"), WString(name));
  EXPECT_EQ(0, inputHost_sentCount());   // nothing went to the key-in parser
  // The return is the same for a known and an unknown name, so the stored id has to be read to see
  // that nothing changed.
  EXPECT_EQ(kError, qvDim_setActiveTextStyle(u"Unknown"));
  Int32 id = 0;
  qvDimStyle_getActive()->GetIntegerProp(id, P::Text_TextStyleID_INTEGER);
  EXPECT_EQ(1, id);   // unchanged by an unknown name
  EXPECT_EQ(kError, qvDim_setActiveTextStyle(nullptr));
  qvDimStyle_getActive()->GetIntegerProp(id, P::Text_TextStyleID_INTEGER);
  // Id 0 means no text style; a null name clears the reference, while an unknown name keeps it.
  EXPECT_EQ(0, id);
}

TEST_F(DimTest, NamedStyles) {
  EXPECT_EQ(kError, qvDim_setDimStyleByName(nullptr));
  EXPECT_EQ(kError, qvDim_setDimStyleByName(u"Nope"));
  // The lower-case spelling shows that the lookup ignores case; the name read back is the stored
  // one.
  ASSERT_EQ(0, qvDim_setDimStyleByName(u"arch"));
  EXPECT_EQ(WString(u"Arch"), WString(qvDimStyle_getActive()->GetName()));
  // A style that belongs to no file and is not active shows that these setters work on the style
  // they are given.
  DimensionStyle s;
  qvDim_setNoteLeaderType(&s, true);
  qvDim_setNoteTextFrame(&s, 3);
  qvDim_setNoteTextRotation(&s, 2);
  bool leader = false;
  Int32 frame = 0, rotation = 0;
  s.GetBooleanProp(leader, P::MLNote_LeaderType_BOOLINT);
  s.GetIntegerProp(frame, P::MLNote_FrameType_INTEGER);
  s.GetIntegerProp(rotation, P::MLNote_TextRotation_INTEGER);
  EXPECT_TRUE(leader);
  EXPECT_EQ(3, frame);
  EXPECT_EQ(2, rotation);
}

TEST_F(DimTest, SetFontAndOverridesReachTheModel) {
  MSElement el;
  UInt32 pos = addDimension(el);
  EXPECT_EQ(kError, qvDim_setFont(&el, model, 40));
  // The change is made to the element in the model, so el is out of date and the result is peeked
  // by file position. The same is done again after each later change.
  MSElementCP stored = dgnModel->PeekElement(pos);
  UInt32 font = 0;
  ASSERT_EQ(0, qvDim_getFont(stored, &font));
  EXPECT_EQ(40u, font);
  WChar fontName[QVDIM_NAME_MAX];
  int fontType = -1;
  ASSERT_EQ(0, qvDim_getFontNameAndType(stored, model, fontName, &fontType));
  EXPECT_EQ(WString(u"Simplex"), WString(fontName));
  EXPECT_EQ(DgnFontType_Shx, fontType);
  // With no output to fill, the call reports an error even though the dimension has a font.
  EXPECT_EQ(kError, qvDim_getFontNameAndType(stored, model, nullptr, nullptr));

  // With a mask the font override stays; without one the element follows its style again.
  MSElementDescrP d = nullptr;
  ASSERT_NE(0, mdlElmdscr_read(&d, pos, model, false, nullptr));
  MSElementDescrP before = d;
  // What matters is that a mask is passed at all: even this freshly made one keeps the font
  // override 40, while a null pointer drops it.
  DimStylePropMask mask;
  EXPECT_EQ(kError, qvDim_setOverrides(&d, &mask));
  EXPECT_EQ(before, d);   // the caller's descriptor is not handed back
  ASSERT_EQ(0, qvDim_getFont(dgnModel->PeekElement(pos), &font));
  EXPECT_EQ(40u, font);
  EXPECT_EQ(kError, qvDim_setOverrides(&d, nullptr));
  // Dropping the overrides leaves no font number in the element, so qvDim_getFont fails, while the
  // name lookup still finds a font.
  EXPECT_NE(0, qvDim_getFont(dgnModel->PeekElement(pos), &font));   // no font of its own
  ASSERT_EQ(0, qvDim_getFontNameAndType(dgnModel->PeekElement(pos), model, fontName, &fontType));
  EXPECT_EQ(WString(u"Arial"), WString(fontName));   // from the text: the style's font 3
  mdlElmdscr_freeAll(&d);
}

TEST_F(DimTest, StyleNameAndApplyingAStyle) {
  MSElement el;
  UInt32 pos = addDimension(el, nullptr);
  // The old text proves that a failed lookup empties the buffer.
  WChar name[QVDIM_NAME_MAX] = u"junk";
  EXPECT_EQ(kError, qvDim_getDimStyleName(name, &el, model));
  EXPECT_EQ(0, name[0]);

  MSElementDescrP d = nullptr;
  ASSERT_NE(0, mdlElmdscr_read(&d, pos, model, false, nullptr));
  DimensionStylePtr arch = DimensionStyle::GetByName(u"Arch", DIMSTYLE_SEARCH_File);
  EXPECT_EQ(0, qvDim_applyDimensionStyle(&d, arch.get(), model));
  ASSERT_TRUE(d);
  // The record holds the style id at offset 104; 1 is Arch, the first style of the file.
  EXPECT_EQ(1, dgnRecord::get<UInt16>(&d->el, 104));
  ASSERT_EQ(0, qvDim_getDimStyleName(name, &d->el, model));
  EXPECT_EQ(WString(u"Arch"), WString(name));
  mdlElmdscr_freeAll(&d);

  // A descriptor that is no dimension stays with the caller as it was.
  MSElement lineEl;
  DPoint3d ends[2] = {{0, 0, 0}, {1, 1, 0}};
  ASSERT_EQ(DGN_SUCCESS, dgnCreate::line(&lineEl, nullptr, ends, true));
  UInt32 linePos = dgnModel->AddElement(&lineEl);
  ASSERT_NE(0, mdlElmdscr_read(&d, linePos, model, false, nullptr));
  // Kept for comparison: the call returns 0 for a line as well, so an unchanged pointer is the
  // sign that nothing was replaced.
  MSElementDescrP line = d;
  EXPECT_EQ(0, qvDim_applyDimensionStyle(&d, arch.get(), model));
  EXPECT_EQ(line, d);
  EXPECT_EQ(kError, qvDim_applyDimStyle(&d, nullptr, model));
  mdlElmdscr_freeAll(&d);
}

TEST_F(DimTest, EditedAndDefaultTexts) {
  MSElement el;
  addDimension(el);
  // A text can be neither edited nor default. An asterisk or a secondary text counts as present
  // but not as an edit of the value, and a prefix alone affects neither answer.
  struct Case {
    int segment, part;
    WCharCP text;
    bool edited, isDefault;
  } const cases[] = {
      {0, DIMTEXT_PART_Value, nullptr, false, true},
      {1, DIMTEXT_PART_Value, u"*", false, false},   // "*" is the measured value, but text is there
      {1, DIMTEXT_PART_Value, u"12.5", true, false},
      {0, DIMTEXT_PART_Secondary, u"typ.", false, false},
      {0, DIMTEXT_PART_Prefix, u"R", false, true},
  };
  for (Case const& c : cases) {
    MSElement work;
    // Each case starts from a fresh copy of the untouched dimension, so a text set in one case
    // cannot reach the next. Only the bytes in use are copied.
    std::memcpy(&work, &el, dgnRecord::sizeBytes(&el));
    if (c.text) {
      ASSERT_EQ(DGN_SUCCESS, mdlDim_setString(&work, c.segment, c.part, 0, c.text));
    }
    EXPECT_EQ(c.edited, qvDim_isStringEdited(&work)) << (c.text ? AString(c.text).c_str() : "none");
    EXPECT_EQ(c.isDefault, qvDim_isTextDefault(&work)) << (c.text ? AString(c.text).c_str() : "none");
  }
  // Three points give two segments.
  EXPECT_EQ(2, qvDim_getNumberSegments(&el));
  EXPECT_EQ(0, qvDim_getNumberSegments(nullptr));
  EXPECT_FALSE(qvDim_isTextDefault(nullptr));
}

TEST_F(DimTest, RemoveAllStyleDataDropsTheOverrideMasks) {
  MSElement el;
  DimensionStylePtr arch = DimensionStyle::GetByName(u"Arch", DIMSTYLE_SEARCH_File);
  // The colour is changed after the style was fetched, and the dimension created from it carries
  // an override mask. The ASSERT below makes sure there is something to remove.
  arch->SetColorProp(6, P::Text_Color_COLOR);
  DPoint3d pts[2] = {{0, 0, 0}, {1000, 0, 0}};
  ASSERT_EQ(DGN_SUCCESS, mdlDim_create(&el, nullptr, DimensionType_SizeArrow, pts, 2, arch.get(), model));
  DimStylePropMask mask;
  mdlDim_getOverrides(&mask, &el);
  ASSERT_TRUE(mask.AnyBitSet());
  EXPECT_EQ(kError, qvDim_removeAllStyleData(&el));
  mdlDim_getOverrides(&mask, &el);
  EXPECT_FALSE(mask.AnyBitSet());
  EXPECT_EQ(1, dgnRecord::get<UInt16>(&el, 104));   // the style reference stays
}

}  // namespace
