// Element colours and colour tables over a real design file.
#include "host/color/mdlColor.h"

#include <gtest/gtest.h>

#include <array>

#include "host/dgn/DgnFile.h"
#include "host/dgn/mdlModelRef.h"
#include "host/testing/DgnFixture.h"
#include "platform/testing/rt_temp_dir.h"

namespace {

// Checks colour conversion, refused values and the attached table against a real design file that
// is created and activated before each test. The session reset afterwards keeps one test's active
// model out of the next. Colours are compared channel by channel through same.
bool same(RgbColorDef a, RgbColorDef b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }

struct MdlColor : ::testing::Test {
  void SetUp() override { dgnTest::FileBuilder(u"colours.dgn").Activate(); }
  void TearDown() override { dgnHost_resetSession(); }
};

TEST_F(MdlColor, IndexAndTrueColoursConvertBothWays) {
  RgbColorDef table[256];
  ASSERT_EQ(mdlColor_getColorTable(table, nullptr), DGN_SUCCESS);
  RgbColorDef rgb{};
  ASSERT_EQ(mdlColor_rgbColorFromRawColor(&rgb, 3, mdlModelRef_getActive()), DGN_SUCCESS);
  EXPECT_TRUE(same(rgb, table[3]));
  // Starts at a value other than the expected 3, so a call that wrote nothing would show.
  UInt32 raw = 99;
  ASSERT_EQ(mdlColor_rawColorFromRGBColor(&raw, &table[3], nullptr), DGN_SUCCESS);
  EXPECT_EQ(raw, 3u);

  // An RGB that no entry holds becomes a true colour, which converts back exactly.
  RgbColorDef odd{1, 2, 3};
  // The next step relies on this: if an entry held 1, 2, 3, the result would be its index and not
  // a true colour.
  for (auto const& c : table) ASSERT_FALSE(same(c, odd));
  ASSERT_EQ(mdlColor_rawColorFromRGBColor(&raw, &odd, nullptr), DGN_SUCCESS);
  EXPECT_EQ(raw, 0x01010203u);
  ASSERT_EQ(mdlColor_rgbColorFromRawColor(&rgb, raw, nullptr), DGN_SUCCESS);
  EXPECT_TRUE(same(rgb, odd));
}

TEST_F(MdlColor, ValuesThatAreNoColourAreRefused) {
  RgbColorDef rgb{7, 7, 7};
  // In order: the first value past the table, the highest value with an empty top byte, a wrong
  // top byte, by cell and by level.
  for (UInt32 raw : {256u, 0x00FFFFFFu, 0x02000000u, 0xFFFFFFFEu, 0xFFFFFFFFu}) {
    EXPECT_EQ(mdlColor_rgbColorFromRawColor(&rgb, raw, nullptr), DGN_ERROR) << raw;
    EXPECT_TRUE(same(rgb, {7, 7, 7}));
  }
  EXPECT_EQ(mdlColor_rgbColorFromRawColor(nullptr, 1, nullptr), DGN_ERROR);
  UInt32 raw = 0;
  EXPECT_EQ(mdlColor_rawColorFromRGBColor(&raw, nullptr, nullptr), DGN_ERROR);
  // Without a session there is no active model, so index 1 has no table to be looked up in.
  dgnHost_resetSession();
  EXPECT_EQ(mdlColor_rgbColorFromRawColor(&rgb, 1, nullptr), DGN_NO_ACTIVE_MODEL);
  // A true colour needs no table.
  EXPECT_EQ(mdlColor_rgbColorFromRawColor(&rgb, 0x01FF0000u, nullptr), DGN_SUCCESS);
}

TEST_F(MdlColor, AttachedTableIsSavedWithTheFile) {
  RgbColorDef table[256];
  // Red equals the index, so no two entries are alike and a shifted or swapped entry would show;
  // entry 10 is 10, 245, 5.
  for (int i = 0; i < 256; i++) table[i] = {UInt8(i), UInt8(255 - i), UInt8(i / 2)};
  ASSERT_EQ(mdlColor_attachColorTable(table, u"ramp"), DGN_SUCCESS);
  EXPECT_TRUE(mdlSystem_getActiveDgnFile()->IsDirty());

  rt::testing::TempDir dir;
  std::string file = dir.file("ramp.dgn");
  std::u16string path(file.begin(), file.end());
  ASSERT_EQ(mdlSystem_saveDesignFileAs(path.c_str()), DGN_SUCCESS);
  // Dropping the session before reopening makes the table below come from the saved file and not
  // from memory.
  dgnHost_resetSession();
  ASSERT_EQ(mdlSystem_newDesignFile(path.c_str()), DGN_SUCCESS);
  RgbColorDef back[256];
  ASSERT_EQ(mdlColor_getColorTable(back, nullptr), DGN_SUCCESS);
  for (int i = 0; i < 256; i++) ASSERT_TRUE(same(back[i], table[i])) << i;
  EXPECT_EQ(std::u16string(mdlSystem_getActiveDgnFile()->Tables().colorTableName.c_str()), u"ramp");

  mdlSystem_getActiveDgnFile()->SetReadOnly(true);
  RgbColorDef black[256] = {};
  EXPECT_EQ(mdlColor_attachColorTable(black, u"black"), DGN_READ_ONLY);
  ASSERT_EQ(mdlColor_getColorTable(back, nullptr), DGN_SUCCESS);
  // The refused black table would have made entry 10 read 0, 0, 0.
  EXPECT_TRUE(same(back[10], table[10]));
  // The file is still read-only here: the null check comes first, so the status is DGN_ERROR and
  // not DGN_READ_ONLY.
  EXPECT_EQ(mdlColor_attachColorTable(nullptr, u"x"), DGN_ERROR);
}

}  // namespace
