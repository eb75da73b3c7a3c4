// Tests of the whole-file reader: regular files read whole, special files and oversized files
// refused at once (a FIFO must not hang the test), the stream form.
#include "platform/rt_wholefile.h"

#include <gtest/gtest.h>

#include "platform/testing/rt_temp_dir.h"

namespace {

using rt::testing::SpecialFile;

TEST(WholeFile, ARegularFileReadsWholeWithinItsBound) {
  rt::testing::TempDir dir;
  // The explicit length 3 keeps the zero byte inside the text. The 200003 bytes exceed the
  // reader's 65536-byte buffer, so the loop has to join several pieces.
  const std::string bytes = std::string("a\0b", 3) + std::string(200000, 'x');
  rt::testing::writeBytes(dir / "f", bytes);
  // Old content shows that the reader replaces the text rather than appending to it.
  std::string out = "old";
  EXPECT_EQ(rt::readWholeFile(dir.win("f"), out), RT_WHOLEFILE_OK);
  EXPECT_EQ(out, bytes);
  // The bound is inclusive: a limit equal to the size passes, and one byte less is refused with
  // out emptied.
  EXPECT_EQ(rt::readWholeFile(dir.win("f"), out, bytes.size()), RT_WHOLEFILE_OK);
  EXPECT_EQ(rt::readWholeFile(dir.win("f"), out, bytes.size() - 1), RT_WHOLEFILE_TOO_LARGE);
  EXPECT_TRUE(out.empty());
  rt::testing::writeBytes(dir / "empty", "");
  EXPECT_EQ(rt::readWholeFile(dir.win("empty"), out), RT_WHOLEFILE_OK);
  EXPECT_EQ(rt::readWholeFile(dir.win("missing"), out), RT_WHOLEFILE_NOT_FOUND);
  // Here the folder part is missing too, which gives the same outcome as a missing file.
  EXPECT_EQ(rt::readWholeFile(dir.win("missing\\f"), out), RT_WHOLEFILE_NOT_FOUND);
}

// Runs all three entry points over each kind of special file. A blocking open of the FIFO or an
// unbounded read of the device would show up as a test that does not finish.
TEST(WholeFile, SpecialFilesAreRefusedWithoutBlocking) {
  rt::testing::TempDir dir;
  for (SpecialFile kind : rt::testing::kSpecialFiles) {
    ASSERT_TRUE(rt::testing::makeSpecialFile(dir / "f", kind)) << rt::testing::specialFileName(kind);
    std::string out;
    EXPECT_EQ(rt::readWholeFile(dir.win("f"), out), RT_WHOLEFILE_NOT_REGULAR) << rt::testing::specialFileName(kind);
    int status = -1;
    EXPECT_EQ(rt_wfopenWholeFile(dir.win("f").c_str(), kRtWholeFileLimit, &status), nullptr);
    EXPECT_EQ(status, RT_WHOLEFILE_NOT_REGULAR) << rt::testing::specialFileName(kind);
    // Starts at a value other than -1, so the check below proves that the refusal wrote to fd.
    int fd = 7;
    EXPECT_EQ(rt_openWholeFile((dir / "f").c_str(), kRtWholeFileLimit, &fd, nullptr), RT_WHOLEFILE_NOT_REGULAR);
    EXPECT_EQ(fd, -1);
  }
}

TEST(WholeFile, TheStreamFormReadsInBinary) {
  rt::testing::TempDir dir;
  rt::testing::writeBytes(dir / "f", "one\r\ntwo");
  int status = -1;
  rt_FILE* f = rt_wfopenWholeFile(dir.win("f").c_str(), 100, &status);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(status, RT_WHOLEFILE_OK);
  char buffer[32] = {};
  // Eight bytes means that both "\r" and "\n" came through untranslated; a text-mode stream could
  // have dropped the "\r".
  EXPECT_EQ(rt_fread(buffer, 1, sizeof buffer, f), 8u);
  EXPECT_STREQ(buffer, "one\r\ntwo");
  EXPECT_EQ(rt_fclose(f), 0);
  // The file holds 8 bytes, one more than this limit.
  EXPECT_EQ(rt_wfopenWholeFile(dir.win("f").c_str(), 7, &status), nullptr);
  EXPECT_EQ(status, RT_WHOLEFILE_TOO_LARGE);
  EXPECT_EQ(rt_wfopenWholeFile(nullptr, 7, &status), nullptr);
}

}  // namespace
