/*
 * Checks text styles from storage to session use: styles are added to a built file, saved,
 * reopened and compared, looked up in a design library, made active and listed. The cases share
 * one set of sample properties and a field-by-field comparison. Files that must be read back or
 * used as libraries are built in an inner scope and written to a temporary path, so what is
 * checked afterwards comes from the stored bytes. The active-style case runs as one sequence, each
 * step relying on the state left by the one before.
 */
#include "host/textstyle/TextStyle.h"

#include <gtest/gtest.h>

#include "host/dgn/DgnFileIO.h"
#include "host/dgn/mdlModelRef.h"
#include "host/font/NameListRows.h"
#include "host/listmodel/ListModel.h"
#include "host/params/ActiveParams.h"
#include "host/testing/DgnFixture.h"

namespace {

// Every case starts and ends with a fresh session: design libraries and the active style are
// session state, which a case that adds them must not leave to the next.
class DgnTextStyleTest : public ::testing::Test {
 protected:
  void SetUp() override { dgnHost_resetSession(); }
  void TearDown() override { dgnHost_resetSession(); }
};

// Each field differs from its default, and fields of the same type differ from each other, so a
// value that Encode or Decode drops or swaps shows up in the comparison.
TextStyleProps sampleProps() {
  TextStyleProps p;
  p.font = 1024;
  p.height = 2500;
  p.width = 2000;
  p.slant = 15;
  p.lineSpacing = 1250;
  p.lineSpacingType = TEXTSTYLE_LINESPACING_AtLeast;
  p.justification = 7;
  p.nodeJustification = 12;
  p.flags = TEXTSTYLE_ITALICS | TEXTSTYLE_UNDERLINE;
  p.color = 3;
  p.charSpacing = 0.5;
  return p;
}

// Exact comparison of the doubles is right here because they are stored as whole 8-byte values,
// without rounding. A property added to TextStyleProps needs a line here, or its loss goes
// unnoticed.
void expectSameProps(TextStyleProps const& a, TextStyleProps const& b) {
  EXPECT_EQ(a.font, b.font);
  EXPECT_EQ(a.height, b.height);
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.slant, b.slant);
  EXPECT_EQ(a.lineSpacing, b.lineSpacing);
  EXPECT_EQ(a.lineSpacingType, b.lineSpacingType);
  EXPECT_EQ(a.justification, b.justification);
  EXPECT_EQ(a.nodeJustification, b.nodeJustification);
  EXPECT_EQ(a.flags, b.flags);
  EXPECT_EQ(a.color, b.color);
  EXPECT_EQ(a.charSpacing, b.charSpacing);
}

TEST_F(DgnTextStyleTest, AddedStylesSurviveSaveAndLoadAndAreFoundByNameOrId) {
  std::string path = dgnTest::tempPath("styles.dgn");
  {
    dgnTest::FileBuilder fb(u"styles.dgn");
    DgnTextStyle style(u"Notes", sampleProps());
    EXPECT_EQ(style.AddToFile(&fb.File()), 1u);
    EXPECT_EQ(DgnTextStyle(u"Titles", TextStyleProps()).AddToFile(&fb.File()), 2u);
    TextStyleProps changed = sampleProps();
    changed.height = 9999;
    // The name argument wins over the object's own "x" and matches "Notes" without case, so record
    // 1 is replaced and the table stays at two entries.
    EXPECT_EQ(DgnTextStyle(u"x", changed).AddToFile(&fb.File(), u"NOTES"), 1u) << "same name keeps its id";
    EXPECT_EQ(fb.File().Tables().textStyles.size(), 2u);
    // The null default for the name falls back to the style's own, which is empty here, hence 0.
    EXPECT_EQ(DgnTextStyle(u"", TextStyleProps()).AddToFile(&fb.File()), 0u);
    EXPECT_EQ(style.AddToFile(nullptr), 0u);
    ASSERT_EQ(fb.Write(path), DGN_SUCCESS);
  }
  int status = 0;
  std::unique_ptr<DgnFile> file = dgnFileIO::open(dgnTest::wide(path).c_str(), true, &status, nullptr);
  ASSERT_TRUE(file) << status;
  auto notes = DgnTextStyle::GetByName(u"notes", file.get());
  ASSERT_TRUE(notes);
  EXPECT_EQ(notes->GetId(), 1u);
  TextStyleProps expected = sampleProps();
  // The height of the replacement, not the first 2500, proves that the record's data was rewritten
  // along with keeping the id.
  expected.height = 9999;
  expectSameProps(notes->Props(), expected);
  EXPECT_EQ(std::u16string(DgnTextStyle::GetById(2, file.get())->GetName()), u"Titles");
  EXPECT_EQ(DgnTextStyle::GetIdByName(u"Missing", file.get()), 0u);
  // Ids start at 1, so 0 finds nothing.
  EXPECT_EQ(DgnTextStyle::GetById(0, file.get()), nullptr);
  EXPECT_EQ(DgnTextStyle::GetAll(file.get()).size(), 2u);
}

TEST_F(DgnTextStyleTest, DamagedDataKeepsDefaults) {
  TextStyleProps p = sampleProps();
  // Ten bytes are fewer than the 72 of the layout, so Decode stops before reading a field and p
  // keeps its sample values, font 1024 among them.
  EXPECT_FALSE(DgnTextStyle::Decode(std::vector<uint8_t>(10, 0xFF), p));
  EXPECT_EQ(p.font, 1024u);
  std::vector<uint8_t> data = DgnTextStyle(u"A", sampleProps()).Encode();
  TextStyleProps back;
  ASSERT_TRUE(DgnTextStyle::Decode(data, back));
  expectSameProps(back, sampleProps());
}

TEST_F(DgnTextStyleTest, LibrariesAreSearchedOnlyWhenAsked) {
  std::string lib = dgnTest::tempPath("lib.dgn");
  {
    dgnTest::FileBuilder fb(u"lib.dgn");
    DgnTextStyle(u"LibStyle", sampleProps()).AddToFile(&fb.File());
    ASSERT_EQ(fb.Write(lib), DGN_SUCCESS);
  }
  // The library belongs to the session, so the new master file below can reach it without any link
  // of its own.
  ASSERT_EQ(dgnHost_addDgnLib(dgnTest::wide(lib).c_str()), DGN_SUCCESS);
  dgnTest::FileBuilder fb(u"master.dgn");
  EXPECT_EQ(DgnTextStyle::GetByName(u"LibStyle", &fb.File(), false), nullptr);
  auto found = DgnTextStyle::GetByName(u"LibStyle", &fb.File(), true);
  ASSERT_TRUE(found);
  // The style reports the library as its file, which tells a caller that its id is not one of the
  // master's.
  EXPECT_NE(found->GetFile(), &fb.File());
  EXPECT_EQ(found->Props().height, 2500);
}

TEST_F(DgnTextStyleTest, ActiveStyleDrivesTheActiveParameters) {
  dgnTest::FileBuilder fb(u"active.dgn");
  UInt32 id = DgnTextStyle(u"Notes", sampleProps()).AddToFile(&fb.File());
  fb.Activate();
  DgnModelRefP model = mdlModelRef_getActive();
  EXPECT_FALSE(DgnTextStyle::HasActive());
  // The file holds one style, with id 1, so 99 is missing; the failed call must not leave a
  // half-set active style.
  EXPECT_EQ(DgnTextStyle::SetActive(99, model), DGN_ERROR);
  EXPECT_FALSE(DgnTextStyle::HasActive());

  // Only height is flagged as overridden (mask 0x2), yet slant, font and node justification are
  // expected in the parameters too: the mask does not limit what is applied.
  ASSERT_EQ(DgnTextStyle::SetActive(id, model, 1u << TEXTSTYLE_PROP_Height), DGN_SUCCESS);
  WString name;
  ActiveParams::GetValue(name, ACTIVEPARAM_TEXTSTYLENAME);
  EXPECT_EQ(name, u"Notes");
  double slant = 0, height = 0;
  UInt32 font = 0;
  Int32 just = 0;
  ActiveParams::GetValue(slant, ACTIVEPARAM_TEXTSLANT);
  ActiveParams::GetValue(height, ACTIVEPARAM_TEXTHEIGHT);
  ActiveParams::GetValue(font, ACTIVEPARAM_FONT);
  ActiveParams::GetValue(just, ACTIVEPARAM_NODEJUST);
  EXPECT_EQ(slant, 15);
  EXPECT_EQ(height, 2500);
  EXPECT_EQ(font, 1024u);
  EXPECT_EQ(just, 12);
  EXPECT_EQ(DgnTextStyle::GetActiveOverrides(), 1u << TEXTSTYLE_PROP_Height);

  // Apart from the slant, p holds defaults, such as height 0. The height staying at 2500 shows
  // that fields without their bit in the mask are not copied.
  TextStyleProps p;
  p.slant = -30;
  ASSERT_EQ(DgnTextStyle::SetActiveProps(p, 1u << TEXTSTYLE_PROP_Slant), DGN_SUCCESS);
  EXPECT_EQ(DgnTextStyle::GetActive()->Props().slant, -30);
  EXPECT_EQ(DgnTextStyle::GetActive()->Props().height, 2500) << "other properties stay";
  ActiveParams::GetValue(slant, ACTIVEPARAM_TEXTSLANT);
  EXPECT_EQ(slant, -30);
  EXPECT_EQ(DgnTextStyle::GetById(id, mdlModelRef_getDgnFile(model))->Props().slant, 15) << "the file's record is not changed";

  DgnTextStyle::ClearActive();
  EXPECT_EQ(DgnTextStyle::GetActive(), nullptr);
  EXPECT_EQ(DgnTextStyle::SetActiveProps(p, 1u << TEXTSTYLE_PROP_Slant), DGN_ERROR);
  ActiveParams::GetValue(name, ACTIVEPARAM_TEXTSTYLENAME);
  EXPECT_TRUE(name.empty());
}

TEST_F(DgnTextStyleTest, ListsTheFileStylesThenTheLibrariesOnes) {
  std::string lib = dgnTest::tempPath("lib.dgn");
  {
    dgnTest::FileBuilder fb(u"lib.dgn");
    // Differs from the master's "Notes" only in case and must therefore be left out of the
    // combined list.
    DgnTextStyle(u"notes", TextStyleProps()).AddToFile(&fb.File());
    DgnTextStyle(u"LibOnly", TextStyleProps()).AddToFile(&fb.File());
    ASSERT_EQ(fb.Write(lib), DGN_SUCCESS);
  }
  ASSERT_EQ(dgnHost_addDgnLib(dgnTest::wide(lib).c_str()), DGN_SUCCESS);
  dgnTest::FileBuilder fb(u"master.dgn");
  DgnTextStyle(u"Notes", TextStyleProps()).AddToFile(&fb.File());
  DgnTextStyle(u"Titles", TextStyleProps()).AddToFile(&fb.File());
  // The two additions above marked the file dirty; clearing that lets the next check see only the
  // effect of the repeated one.
  fb.File().ClearDirty();
  DgnTextStyle(u"Titles", TextStyleProps()).AddToFile(&fb.File());
  EXPECT_FALSE(fb.File().IsDirty()) << "adding an equal style changes nothing";

  ListModelP own = DgnTextStyle::BuildList(&fb.File(), 0);
  std::vector<std::pair<std::u16string, Int64>> expected = {{u"Notes", 1}, {u"Titles", 2}};
  EXPECT_EQ(dgnNameList::readRows(own), expected);
  mdlListModel_destroy(own, true);
  ListModelP all = DgnTextStyle::BuildList(&fb.File(), TEXTSTYLE_LIST_WithLibraries);
  // The 2 is the id of LibOnly within the library, where "notes" took 1. It equals the id of
  // Titles in the master, so ids in a combined list are not unique.
  expected.push_back({u"LibOnly", 2});
  EXPECT_EQ(dgnNameList::readRows(all), expected);
  mdlListModel_destroy(all, true);
}

}  // namespace
