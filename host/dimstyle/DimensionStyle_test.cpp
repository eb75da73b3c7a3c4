/*
 * Exercises dimension styles from single property values up to the elements that use them. The
 * first tests work on a style in memory: typed access, unit scaling, flags per dimension type and
 * the encoded form. The next ones carry styles through a design file and a library, then through
 * name search and the session's active style. The last group shares a fixture whose file holds one
 * style record, and follows the path from that record into a dimension element, its overrides, its
 * texts and its descriptor. Several checks there read the element's bytes at fixed offsets, so
 * they depend on the stored layout as well as on the API.
 */
#include "host/dimstyle/DimensionStyle.h"

#include <gtest/gtest.h>

#include <cstring>

#include "host/dgn/DgnFileIO.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlLinkage.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dimstyle/mdlDim.h"
#include "host/testing/DgnFixture.h"

namespace {

using P = DimStyleProp;

TEST(DimensionStyle, AccessorsRefuseOtherTypesAndUnknownNumbers) {
  DimensionStyle s(u"A");
  UInt32 colour = 7;
  bool b = true;
  double d = 3;
  EXPECT_EQ(DGN_SUCCESS, s.GetColorProp(colour, P::General_Color_COLOR));
  EXPECT_EQ(DGN_ERROR, s.GetColorProp(colour, P::General_Weight_WEIGHT));   // a weight, not a colour
  EXPECT_EQ(DGN_ERROR, s.SetBooleanProp(true, P::General_Color_COLOR));
  // 999 falls in the gap between the tolerance group, which ends at 912, and the value group,
  // which starts at 1001.
  EXPECT_EQ(DGN_ERROR, s.GetBooleanProp(b, DimStyleProp(999)));
  // The accessor matches the property's type here, so the refusal comes from the value alone:
  // division by zero gives infinity, and only finite doubles are accepted.
  EXPECT_EQ(DGN_ERROR, s.SetDoubleProp(1.0 / 0.0, P::General_DimensionScale_DOUBLE));
  EXPECT_EQ(DGN_SUCCESS, s.GetDoubleProp(d, P::General_DimensionScale_DOUBLE));
  EXPECT_EQ(1.0, d);   // the refused infinity left the default
  EXPECT_EQ(DimStylePropType::None, DimensionStyle::GetPropType(DimStyleProp(100)));
}

// The stored value is in master units: 25000 UORs / 10000 per master unit = 2.5. Reading through
// the coarse model gives 2.5 * 100 = 250, and reading without a model gives the bare 2.5.
TEST(DimensionStyle, DistancesAreReadInTheModelsUnits) {
  dgnTest::FileBuilder fb;
  DgnModel& fine = fb.Model().Model();                        // 10000 UORs per master unit
  DgnModel& coarse = fb.AddModel(u"Coarse", true).Model();
  // The units are changed in a local copy, so they take effect only once SetUnits writes them
  // back. This has to happen before the distance is read through the coarse model.
  ModelUnits u = coarse.GetUnits();
  u.uorPerMaster = 100;
  ASSERT_EQ(DGN_SUCCESS, coarse.SetUnits(u));
  DimensionStyle s;
  ASSERT_EQ(DGN_SUCCESS, s.SetDistanceProp(25000, P::Text_Height_DISTANCE, &fine));
  double v = 0;
  s.GetDistanceProp(v, P::Text_Height_DISTANCE, &coarse);
  EXPECT_DOUBLE_EQ(250, v);
  s.GetDistanceProp(v, P::Text_Height_DISTANCE, nullptr);
  EXPECT_DOUBLE_EQ(2.5, v);
}

TEST(DimensionStyle, TemplateFlagsAreKeptPerDimensionType) {
  DimensionStyle s;
  ASSERT_EQ(DGN_SUCCESS, s.SetTemplateFlagProp(5, DimensionType_SizeArrow, P::Terminator_First_TEMPLATEFLAG));
  // Starting at 9 shows that the getter really writes 0 for a type whose flags were never set,
  // rather than leaving the variable alone.
  UInt16 v = 9;
  s.GetTemplateFlagProp(v, DimensionType_Radius, P::Terminator_First_TEMPLATEFLAG);
  EXPECT_EQ(0, v);
  s.GetTemplateFlagProp(v, DimensionType_SizeArrow, P::Terminator_First_TEMPLATEFLAG);
  EXPECT_EQ(5, v);
  EXPECT_EQ(DGN_ERROR, s.SetTemplateFlagProp(1, DimensionType_SizeArrow, P::Text_Color_COLOR));
}

// A style with a value of every kind that differs from the defaults.
DimensionStyle richStyle() {
  // The setters' results are not checked here. A value added to this style must go through the
  // accessor of its property's type, otherwise the default stays and the tests built on this style
  // cover less than they seem to.
  DimensionStyle s(u"Rich");
  s.SetBooleanProp(true, P::Text_Box_BOOLINT);
  // Negative, so that the sign has to survive encoding.
  s.SetIntegerProp(-4, P::Text_Justification_INTEGER);
  s.SetLineStyleProp(3, P::General_LineStyle_LINESTYLE);
  s.SetAccuracyProp(0x84, P::Value_Accuracy_ACCURACY);
  s.SetColorProp(200, P::Text_Color_COLOR);
  s.SetWeightProp(6, P::General_Weight_WEIGHT);
  s.SetFontProp(1025, P::General_Font_FONT);
  s.SetLevelProp(70, P::Placement_Level_LEVEL);
  // Needs more than eight bits, so a character narrowed to one byte would show up as a difference.
  s.SetCharProp(0x2300, P::Symbol_DiameterChar_CHAR);
  s.SetDoubleProp(0.25, P::Terminator_Height_DOUBLE);
  s.SetDistanceProp(3.5, P::General_StackOffset_DISTANCE, nullptr);
  s.SetStringProp(u"Grundriss \u00e4", P::General_DimStyleDescription_MSWCHAR);
  s.SetTemplateFlagProp(0x11, DimensionType_Radius, P::Symbol_Prefix_TEMPLATEFLAG);
  TextStyleProps tp;
  tp.height = 12;
  tp.font = 3;
  s.SetTextStyleProp(DgnTextStyle(u"Notes", tp), P::Text_TextStyle_TEXTSTYLE);
  UnitDefinition master, sub;
  master.numerator = 1000;
  // Six bytes are the two characters and the terminating zero, at two bytes each.
  std::memcpy(sub.label, u"mm", 6);
  s.SetUnitsProp(master, sub, P::Value_Unit_UNITS);
  return s;
}

TEST(DimensionStyle, EncodingRoundTripsEveryKindAndRefusesDamage) {
  DimensionStyle s = richStyle();
  std::vector<uint8_t> bytes = s.Encode();
  DimensionStyle back;
  // Decode writes over the defaults of a new style. Since the rich values differ from the
  // defaults, a value lost in the encoding would remain at its default and be flagged by Compare.
  ASSERT_TRUE(back.Decode(bytes.data(), bytes.size()));
  EXPECT_FALSE(back.Compare(s).AnyBitSet());
  EXPECT_EQ(WString(u"Rich"), WString(back.GetName()));
  // Every shortened form is refused without reading past the end.
  for (size_t n : {size_t(0), size_t(1), size_t(7), bytes.size() / 2, bytes.size() - 1}) {
    // A new style for each length, because a failed Decode keeps the values it had read up to that
    // point. Length 0 is refused too: no bytes do not count as an empty style.
    DimensionStyle partial;
    EXPECT_FALSE(partial.Decode(bytes.data(), n)) << n;
  }
}

TEST(DimensionStyle, FileTablePersistsWithTheFile) {
  std::string path = dgnTest::tempPath("styles.dgn");
  {
    // The builder lives only in this block, so the checks below work on the file opened from disk
    // and not on the tables in memory.
    dgnTest::FileBuilder fb(u"styles.dgn");
    DimensionStyle s = richStyle();
    EXPECT_EQ(1u, s.AddToFile(&fb.File()));
    DimensionStyle other(u"Other");
    EXPECT_EQ(2u, other.AddToFile(&fb.File()));
    // Changes the colour from 200 to 9, so that the reopened file shows whether the second
    // AddToFile replaced the record's data.
    s.SetColorProp(9, P::Text_Color_COLOR);
    EXPECT_EQ(1u, s.AddToFile(&fb.File()));   // same name: replaced, id kept
    ASSERT_EQ(DGN_SUCCESS, fb.Write(path));
  }
  int status = 0;
  std::unique_ptr<DgnFile> file = dgnFileIO::open(dgnTest::wide(path).c_str(), true, &status, nullptr);
  ASSERT_TRUE(file) << status;
  DimensionStylePtr rich = DimensionStyle::GetByNameInFile(u"RICH", file.get());
  ASSERT_TRUE(rich);
  EXPECT_EQ(1u, rich->GetId());
  DimensionStyle expected = richStyle();
  expected.SetColorProp(9, P::Text_Color_COLOR);
  EXPECT_FALSE(rich->Compare(expected).AnyBitSet());
  // Three successful AddToFile calls leave two records, because the second write of the same name
  // replaced the first one.
  EXPECT_EQ(2u, DimensionStyle::GetFileStyles(file.get()).size());
  EXPECT_EQ(0u, DimensionStyle(u"").AddToFile(file.get()));   // no name
}

TEST(DimensionStyle, SearchModesAndTheActiveStyle) {
  std::string libPath = dgnTest::tempPath("lib.dgn");
  {
    dgnTest::FileBuilder lib(u"lib.dgn");
    DimensionStyle(u"LibOnly").AddToFile(&lib.File());
    ASSERT_EQ(DGN_SUCCESS, lib.Write(libPath));
  }
  dgnTest::FileBuilder fb;
  DimensionStyle(u"Local").AddToFile(&fb.File());
  fb.Activate();
  ASSERT_EQ(DGN_SUCCESS, dgnHost_addDgnLib(dgnTest::wide(libPath).c_str()));

  struct Case {
    WCharCP name;
    int mode;
    bool found;
  } const cases[] = {
      {u"Local", DIMSTYLE_SEARCH_File, true},     {u"LibOnly", DIMSTYLE_SEARCH_File, false},
      {u"Local", DIMSTYLE_SEARCH_Libraries, false}, {u"LibOnly", DIMSTYLE_SEARCH_Libraries, true},
      {u"libonly", DIMSTYLE_SEARCH_All, true},    {u"Nowhere", DIMSTYLE_SEARCH_All, false},
  };
  for (Case const& c : cases)
    EXPECT_EQ(c.found, DimensionStyle::GetByName(c.name, c.mode) != nullptr) << c.mode;
  EXPECT_EQ(2u, DimensionStyle::GetStyleList(DIMSTYLE_SEARCH_All).size());

  EXPECT_FALSE(DimensionStyle::GetActive());
  // SetActive copies the style, so it does not matter that the pointer returned by GetByName is
  // gone after this statement.
  DimensionStyle::SetActive(*DimensionStyle::GetByName(u"Local", DIMSTYLE_SEARCH_All));
  DimensionStylePtr active = DimensionStyle::GetActive();
  ASSERT_TRUE(active);
  active->SetColorProp(4, P::General_Color_COLOR);   // changes the active settings, not the file
  UInt32 c = 0;
  DimensionStyle::GetActive()->GetColorProp(c, P::General_Color_COLOR);
  EXPECT_EQ(4u, c);
  // The variable still holds 4 from the check above, so the 0 expected next can only come from a
  // successful read of the file's record.
  DimensionStyle::GetByName(u"Local", DIMSTYLE_SEARCH_File)->GetColorProp(c, P::General_Color_COLOR);
  EXPECT_EQ(0u, c);

  // With a design file active this still leaves an active style, one with an empty name. Only the
  // session reset further down leaves none at all.
  DimensionStyle::SetActiveNone();
  ASSERT_TRUE(DimensionStyle::GetActive());
  EXPECT_STREQ("", AString(DimensionStyle::GetActive()->GetName()).c_str());
  dgnHost_resetSession();
  EXPECT_FALSE(DimensionStyle::GetActive());
}

// ---- dimension elements ----

struct DimFixture : ::testing::Test {
  dgnTest::FileBuilder fb;
  DgnModelRefP model = nullptr;
  // The record must be in the table before the tests look it up, and the file must be active
  // before its model reference is fetched. As the first record of the file, the style gets id 1,
  // which later tests expect in the element.
  void SetUp() override {
    DimensionStyle arch(u"Arch");
    arch.SetFontProp(3, P::General_Font_FONT);
    arch.SetDistanceProp(2, P::Text_Height_DISTANCE, nullptr);   // 2 master units
    arch.AddToFile(&fb.File());
    fb.Activate();
    model = mdlModelRef_getActive();
  }
  // Builds a dimension over three points, giving segment 0 a length of 3 master units and segment
  // 1 a length of 4. The element is left in el for the caller, and the result is the position used
  // to read the stored element back. A null style yields an element whose style reference is 0.
  // EXPECT is used since the ASSERT macros cannot return from a function that has a result.
  UInt32 addDimension(DimensionStyle const* style, MSElement& el) {
    DPoint3d pts[3] = {{0, 0, 0}, {30000, 0, 0}, {30000, 40000, 0}};
    EXPECT_EQ(DGN_SUCCESS, mdlDim_create(&el, nullptr, DimensionType_SizeArrow, pts, 3, style, model));
    return mdlModelRef_getDgnModel(model)->AddElement(&el);
  }
};

TEST_F(DimFixture, AStoredPointCountBeyondTheElementsSizeCountsOnlyThePointsItHolds) {
  MSElement el;
  addDimension(nullptr, el);
  UInt16 huge = 60000;
  std::memcpy(el.buf + 110, &huge, sizeof huge);  // the stored point count, damaged
  EXPECT_EQ(2, mdlDim_getNumberOfSegments(&el)) << "the three points the element holds";
  DimStrings strings;
  // 59998 would be the last segment index if the count of 60000 were believed: 60000 points make
  // 59999 segments, numbered from 0.
  EXPECT_EQ(DGN_ERROR, mdlDim_getStrings(&strings, &el, 59998, 0));
}

TEST_F(DimFixture, CreatedDimensionRefersToItsStyleAndCarriesOverrides) {
  DimensionStylePtr arch = DimensionStyle::GetByName(u"Arch", DIMSTYLE_SEARCH_File);
  arch->SetColorProp(5, P::Text_Color_COLOR);   // differs from the file's record
  MSElement el;
  addDimension(arch.get(), el);
  // The word at byte 104 holds the style's id in the file's table.
  EXPECT_EQ(1, *reinterpret_cast<UInt16 const*>(el.buf + 104));
  EXPECT_EQ(0, *reinterpret_cast<UInt16 const*>(el.buf + 106));
  EXPECT_EQ(2, mdlDim_getNumberOfSegments(&el));
  // Overrides are the differences from the file's record, not from the host's defaults: the font 3
  // is the record's own value and so is not flagged, while the changed colour is.
  DimStylePropMask mask;
  ASSERT_EQ(DGN_SUCCESS, mdlDim_getOverrides(&mask, &el));
  EXPECT_TRUE(mask.GetPropertyBit(P::Text_Color_COLOR));
  EXPECT_FALSE(mask.GetPropertyBit(P::General_Font_FONT));

  DimensionEditHandle eh(&el, model);
  // The style obtained from the element combines both sources: colour 5 from its override and font
  // 3 from the record it refers to.
  DimensionStylePtr own = eh.GetHandler().GetDimensionQuery()->GetDimensionStyle(eh);
  ASSERT_TRUE(own);
  UInt32 c = 0, font = 0;
  own->GetColorProp(c, P::Text_Color_COLOR);
  own->GetFontProp(font, P::General_Font_FONT);
  EXPECT_EQ(5u, c);
  EXPECT_EQ(3u, font);
  EXPECT_DOUBLE_EQ(20000, *reinterpret_cast<double const*>(el.buf + 120));   // text height in UORs

  DimParam param;
  EXPECT_EQ(DGN_ERROR, mdlDim_getParam(&param, &el, DIMPARAM_Font));   // the style does not override the font
  ASSERT_EQ(DGN_SUCCESS, mdlDim_getParam(&param, &el, DIMPARAM_Info));
  EXPECT_EQ(UInt32(DimensionType_SizeArrow), param.info.type);
}

TEST_F(DimFixture, ApplyingWritesThroughAndKeepsOrDropsOverrides) {
  MSElement el;
  DimensionStylePtr arch = DimensionStyle::GetByName(u"Arch", DIMSTYLE_SEARCH_File);
  arch->SetWeightProp(4, P::Text_Weight_WEIGHT);
  UInt32 pos = addDimension(arch.get(), el);
  DgnModelP m = mdlModelRef_getDgnModel(model);

  // Read again from the table, because arch now carries the weight 4 in memory and would not show
  // whether the element's own override was kept.
  DimensionStylePtr plain = DimensionStyle::GetByName(u"Arch", DIMSTYLE_SEARCH_File);
  {
    DimensionEditHandle eh(el.ehdr.elementId, model);
    ASSERT_EQ(DGN_SUCCESS, DimensionHandler::GetInstance().ApplyDimensionStyle(eh, *plain, true));
  }
  DimStylePropMask mask;
  // Reads the element in the model, since el is only the caller's copy from the time of creation.
  mdlDim_getOverrides(&mask, m->PeekElement(pos));
  EXPECT_TRUE(mask.GetPropertyBit(P::Text_Weight_WEIGHT));   // kept
  {
    DimensionEditHandle eh(el.ehdr.elementId, model);
    ASSERT_EQ(DGN_SUCCESS, DimensionHandler::GetInstance().ApplyDimensionStyle(eh, *plain, false));
  }
  mdlDim_getOverrides(&mask, m->PeekElement(pos));
  EXPECT_FALSE(mask.AnyBitSet());   // dropped, in the model itself
}

TEST_F(DimFixture, StringsTextDescriptorAndStyleName) {
  MSElement el;
  addDimension(DimensionStyle::GetByName(u"Arch", DIMSTYLE_SEARCH_File).get(), el);
  ASSERT_EQ(DGN_SUCCESS, mdlDim_setString(&el, 1, DIMTEXT_PART_Value, 0, u"12 cm"));
  ASSERT_EQ(DGN_SUCCESS, mdlDim_setString(&el, 1, DIMTEXT_PART_Secondary, 2, u"max"));
  EXPECT_EQ(DGN_ERROR, mdlDim_setString(&el, 2, DIMTEXT_PART_Value, 0, u"x"));   // only segments 0 and 1
  DimStrings s;
  ASSERT_EQ(DGN_SUCCESS, mdlDim_getStrings(&s, &el, 1, 0));
  EXPECT_TRUE(s.part[DIMTEXT_PART_Value][0].present);
  EXPECT_EQ(WString(u"12 cm"), WString(s.part[DIMTEXT_PART_Value][0].text));
  EXPECT_EQ(WString(u"max"), WString(s.part[DIMTEXT_PART_Secondary][2].text));
  // A null text removes the string, so it is afterwards reported as not present.
  ASSERT_EQ(DGN_SUCCESS, mdlDim_setString(&el, 1, DIMTEXT_PART_Value, 0, nullptr));
  mdlDim_getStrings(&s, &el, 1, 0);
  EXPECT_FALSE(s.part[DIMTEXT_PART_Value][0].present);

  // Segment 0 has no text: the display text is its measured length (3 master units).
  MSElementDescrP text = nullptr;
  ASSERT_EQ(DGN_SUCCESS, mdlDim_getTextDescr(&text, &el, model, 0, DIMTEXT_PART_Display));
  EXPECT_EQ(MSELM_TYPE_Text, text->el.ehdr.type);
  EXPECT_EQ(3u, *reinterpret_cast<UInt32 const*>(text->el.buf + 104));   // the dimension's font
  EXPECT_EQ(nullptr, mdlLinkage_findById(&text->el, LINKAGEID_DimText, 0));   // none of its linkages
  mdlElmdscr_freeAll(&text);
  // Unlike the display text, a missing prefix has no measured value to take its place, so asking
  // for it fails.
  EXPECT_EQ(DGN_ERROR, mdlDim_getTextDescr(&text, &el, model, 0, DIMTEXT_PART_Prefix));

  // Room for three characters and the terminating zero: the name is cut to fit and the call still
  // succeeds.
  WChar name[4];
  ASSERT_EQ(DGN_SUCCESS, mdlDim_getDimStyleName(name, 4, &el, model));
  EXPECT_EQ(WString(u"Arc"), WString(name));
  // Clears the style reference. The lookup must then fail and also empty the buffer, which still
  // holds the name from the call before.
  std::memset(el.buf + 104, 0, 4);
  EXPECT_EQ(DGN_ERROR, mdlDim_getDimStyleName(name, 4, &el, model));
  EXPECT_EQ(0, name[0]);
}

TEST_F(DimFixture, ApplyingARecordChangesTheDescriptorOnly) {
  MSElement el;
  UInt32 pos = addDimension(nullptr, el);
  MSElementDescrP d = nullptr;
  ASSERT_NE(0, mdlElmdscr_read(&d, pos, model, false, nullptr));
  // A reference into the file's own table, so the table must not change while it is in use.
  DgnStyleRecord const& rec = mdlModelRef_getDgnFile(model)->Tables().dimStyles.front();
  ASSERT_EQ(DGN_SUCCESS, mdlDim_applyDimStyle(&d, &rec, model));
  EXPECT_EQ(1, *reinterpret_cast<UInt16 const*>(d->el.buf + 104));
  // The stored element still refers to no style, so a caller that wants the change in the model
  // has to write the descriptor back.
  EXPECT_EQ(0, *reinterpret_cast<UInt16 const*>(mdlModelRef_getDgnModel(model)->PeekElement(pos)->buf + 104));
  mdlElmdscr_freeAll(&d);
}

}  // namespace
