// Colour-table files: the lenient reader, the strict reader behind attaching, and attaching to
// the active design file.
#include "qvFile/qvFileColour.h"

#include <gtest/gtest.h>

#include <string>

#include "host/color/mdlColor.h"
#include "host/dgn/DgnFile.h"
#include "host/dgn/mdlModelRef.h"
#include "host/testing/DgnFixture.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvStatus/qvStatus.h"

namespace {

using qv::kError;

// A file of `bytes` bytes whose byte i is (i * 7 + 1) & 0xFF.
std::u16string tableFile(rt::testing::TempDir const& dir, std::string const& name, size_t bytes) {
  std::string data(bytes, '\0');
  for (size_t i = 0; i < bytes; i++) data[i] = char((i * 7 + 1) & 0xFF);
  rt::testing::writeBytes(dir.file(name), data);
  std::string path = dir.file(name);
  // Each byte becomes one UTF-16 unit, which is correct only while the path is plain ASCII.
  return std::u16string(path.begin(), path.end());
}

// Must match the formula in tableFile. The pattern repeats only after 256 bytes, so data read from
// a shifted offset does not match; the first entry is 1, 8, 15.
UInt8 byteAt(size_t i) { return UInt8((i * 7 + 1) & 0xFF); }

TEST(QvFileColour, ReaderFillsWhatTheFileHolds) {
  rt::testing::TempDir dir;
  // 700 bytes hold 233 whole entries and one byte more: entry 233 still counts as read, entry 234
  // gets nothing and ends the loop with an error. 767 bytes hold 255 entries and two bytes, which
  // is enough for success.
  struct {
    size_t bytes;
    int status;
    int filled;   // whole entries expected from the file
  } cases[] = {{768, 0, 256}, {800, 0, 256}, {767, 0, 255}, {700, kError, 233}, {0, kError, 0}};
  for (auto const& c : cases) {
    std::u16string path = tableFile(dir, "t" + std::to_string(c.bytes) + ".tbl", c.bytes);
    RgbColorDef table[256];
    // A marker value that shows which bytes the reader left untouched.
    for (auto& e : table) e = {0xEE, 0xEE, 0xEE};
    EXPECT_EQ(qvFile_readColourTableToRGBArray(table, path.c_str()), c.status) << c.bytes;
    for (int i = 0; i < c.filled; i++) {
      ASSERT_EQ(table[i].red, byteAt(i * 3)) << c.bytes << " entry " << i;
      ASSERT_EQ(table[i].blue, byteAt(i * 3 + 2)) << c.bytes << " entry " << i;
    }
    if (c.bytes == 767) {   // the short last entry: two bytes read, the third untouched
      EXPECT_EQ(table[255].green, byteAt(766));
      EXPECT_EQ(table[255].blue, 0xEE);
    }
    if (c.bytes == 800) {
      EXPECT_EQ(table[255].blue, byteAt(767));
    }
  }
  RgbColorDef table[256];
  std::string missing = dir.file("missing.tbl");
  EXPECT_EQ(qvFile_readColourTableToRGBArray(table, std::u16string(missing.begin(), missing.end()).c_str()), kError);
  EXPECT_EQ(qvFile_readColourTableToRGBArray(nullptr, u"x.tbl"), kError);
  EXPECT_EQ(qvFile_readColourTableToRGBArray(table, nullptr), kError);
}

// Attaching needs an active design file, so each test gets a fresh one, and the session is reset
// afterwards to keep its colour table out of the next test.
struct QvFileColourAttach : ::testing::Test {
  void SetUp() override { dgnTest::FileBuilder(u"attach.dgn").Activate(); }
  void TearDown() override { dgnHost_resetSession(); }
  rt::testing::TempDir dir;
};

TEST_F(QvFileColourAttach, AWholeTableIsAttachedUnderTheFilesName) {
  // The 32 bytes beyond the table must not disturb the strict reader.
  std::u16string path = tableFile(dir, "Site Plan.tbl", 800);
  ASSERT_EQ(qvFile_attachColourTable(path.c_str()), 0);
  RgbColorDef table[256];
  // Reads the table back from the host, which proves that it was attached and not merely loaded.
  ASSERT_EQ(mdlColor_getColorTable(table, nullptr), 0);
  for (int i = 0; i < 256; i++) ASSERT_EQ(table[i].green, byteAt(i * 3 + 1)) << i;
  EXPECT_EQ(std::u16string(mdlSystem_getActiveDgnFile()->Tables().colorTableName.c_str()), u"Site Plan");
}

TEST_F(QvFileColourAttach, AShortTableIsRefusedAndNothingChanges) {
  RgbColorDef before[256], after[256];
  // Kept for comparison: the reader's failure returns before the host is asked to attach anything.
  ASSERT_EQ(mdlColor_getColorTable(before, nullptr), 0);
  // The strict reader wants all 768 bytes, unlike qvFile_readColourTableToRGBArray.
  std::u16string path = tableFile(dir, "short.tbl", 767);
  EXPECT_EQ(qvFile_attachColourTable(path.c_str()), kError);
  EXPECT_EQ(qvFile_attachColourTable(nullptr), kError);
  ASSERT_EQ(mdlColor_getColorTable(after, nullptr), 0);
  for (int i = 0; i < 256; i++) ASSERT_EQ(after[i].red, before[i].red);
  EXPECT_EQ(std::u16string(mdlSystem_getActiveDgnFile()->Tables().colorTableName.c_str()), u"");

  // Without an active design file the host's refusal comes back.
  dgnHost_resetSession();
  // The file is complete, so the reader succeeds and the status can only come from the attaching
  // step.
  EXPECT_EQ(qvFile_attachColourTable(tableFile(dir, "whole.tbl", 768).c_str()), DGN_NO_ACTIVE_MODEL);
}

}  // namespace
