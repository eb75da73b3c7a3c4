/*
 * Checks the stream functions against real files in a temporary directory. Tests either write
 * through a stream and compare the raw bytes on disk, or put raw bytes there and compare what a
 * stream reads back. The fixture supplies the directory, the paths in it and a helper that drains
 * a stream into a string. Streams are closed before the disk is inspected, because the C library
 * may still hold buffered output. Expected bytes for text streams without a ccs assume a UTF-8
 * locale.
 */
#include "platform/rt_stream.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/rt_convert.h"
#include "platform/rt_string.h"
#include "platform/testing/rt_temp_dir.h"

namespace {

using rt::testing::readBytes;
using rt::testing::TempDir;
using rt::testing::writeBytes;

class RtStream : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on paths built
  // from an empty directory name.
  void SetUp() override { ASSERT_FALSE(dir.path().empty()); }

  std::string path(const char* name = "f.txt") const { return dir.file(name); }

  // Every unit rt_fgetwc gives for a stream of `mode` on the file.
  std::u16string readAllWide(const char* mode) const {
    rt_FILE* f = rt_fopen(path().c_str(), mode);
    std::u16string text;
    if (!f) return u"(open failed)";
    for (uint16_t c; (c = rt_fgetwc(f)) != RT_WEOF;) text.push_back(c);
    // RT_WEOF is also what a stored 0xFFFF unit would return, so this confirms that the loop
    // stopped at the real end or at a Ctrl-Z.
    EXPECT_TRUE(rt_feof(f));
    rt_fclose(f);
    return text;
  }

  TempDir dir;
};

// Text written in each encoding and mode reads back as it was, pairs and line ends included.
TEST_F(RtStream, WideRoundTripInEveryEncoding) {
  // 20 units, or 23 bytes in UTF-8. Text mode adds a CR before both line feeds, giving 22 units or
  // 25 bytes. The existing CR LF becomes CR CR LF, which reads back as CR LF because only the
  // second CR is dropped.
  const std::u16string text = u"line \u00E9\n\U0001F600 end\r\nlast\r";
  struct Case {
    const char* write;
    const char* read;
    size_t bytesOnDisk;
  } cases[] = {
      {"w", "r", 25},                          // CR LF on disk for both line feeds
      {"w, ccs=UTF-8", "r, ccs=UTF-8", 3 + 25},  // plus the mark
      {"w, ccs=UTF-16LE", "r, ccs=UTF-16LE", 2 + 2 * 22},
      {"wb", "rb", 2 * 20},
      {"wb, ccs=UTF-8", "rb, ccs=UTF-8", 3 + 23},
  };
  for (const Case& c : cases) {
    rt_FILE* f = rt_fopen(path().c_str(), c.write);
    ASSERT_NE(f, nullptr) << c.write;
    // Half the text unit by unit, so a pair arrives in two writes.
    size_t half = 8;
    // The eighth unit is the high surrogate. Outside UTF-16LE it is held in the stream, yet
    // rt_fputwc still reports it as written; the block write below brings its low half.
    for (size_t i = 0; i < half; ++i) EXPECT_EQ(rt_fputwc(text[i], f), text[i]);
    EXPECT_EQ(rt_fwriteWide(f, text.data() + half, text.size() - half), int(text.size() - half));
    EXPECT_EQ(rt_fclose(f), 0);
    EXPECT_EQ(readBytes(path()).size(), c.bytesOnDisk) << c.write;
    EXPECT_EQ(readAllWide(c.read), text) << c.read;
  }
}

TEST_F(RtStream, LinesReadWithLineEndsAndLimits) {
  writeBytes(path(), "one\r\ntwo\nthree");
  rt_FILE* f = rt_fopen(path().c_str(), "r");
  ASSERT_NE(f, nullptr);
  char16_t line[16];
  std::u16string lines;
  while (rt_fgetws(line, 16, f)) lines += std::u16string(line) + u"|";
  EXPECT_EQ(lines, u"one\n|two\n|three|");
  // With nothing left to read the result is null, which is also what ends the loop above.
  EXPECT_EQ(rt_fgetws(line, 16, f), nullptr);

  rt_rewind(f);
  char small[3];
  EXPECT_STREQ(rt_fgets(small, 3, f), "on");  // n - 1 bytes at most
  // CR LF counts as one item after translation, so "e" and the line feed fit the limit of two.
  EXPECT_STREQ(rt_fgets(small, 3, f), "e\n");
  rt_fclose(f);
}

TEST_F(RtStream, ByteIoTranslatesOnlyInTextMode) {
  rt_FILE* f = rt_fopen(path().c_str(), "w+");
  ASSERT_NE(f, nullptr);
  // The return value counts the caller's items, not the four bytes that reach the file; the next
  // call adds two more, hence position 6.
  EXPECT_EQ(rt_fwrite("a\nb", 1, 3, f), 3u);
  EXPECT_EQ(rt_fputs("\n", f), 0);
  EXPECT_EQ(rt_ftell(f), 6);
  // C requires a reposition between writing and reading on an update stream.
  EXPECT_EQ(rt_fseek(f, 0, SEEK_SET), 0);
  char buf[8] = {};
  EXPECT_EQ(rt_fread(buf, 1, sizeof buf, f), 4u);
  EXPECT_EQ(std::string(buf, 4), "a\nb\n");
  rt_fclose(f);
  EXPECT_EQ(readBytes(path()), "a\r\nb\r\n");

  f = rt_fopen(path().c_str(), "rb");
  EXPECT_EQ(rt_fread(buf, 2, 4, f), 3u);  // whole items only
  EXPECT_EQ(std::string(buf, 6), "a\r\nb\r\n");
  rt_fclose(f);
}

TEST_F(RtStream, AppendAddsAtTheEnd) {
  writeBytes(path(), "head\r\n");
  rt_FILE* f = rt_fopen(path().c_str(), "a");
  ASSERT_NE(f, nullptr);
  rt_fputws(u"tail\n", f);
  rt_fclose(f);
  EXPECT_EQ(readBytes(path()), "head\r\ntail\r\n");
  // A non-empty file gets no mark from a ccs append.
  f = rt_fopen(path().c_str(), "a, ccs=UTF-8");
  rt_fputws(u"\u00E9", f);
  rt_fclose(f);
  EXPECT_EQ(readBytes(path()), "head\r\ntail\r\n\xC3\xA9");
}

TEST_F(RtStream, UndecodableInputReadsAsReplacement) {
  struct Case {
    const char* mode;
    // Holds a std::string because the binary case contains a null byte and needs an explicit
    // length.
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {"r, ccs=UTF-8", "a\xFF\xE2\x82z\xF0\x9F\x98\x80", u"a\uFFFD\uFFFDz\U0001F600"},
      {"r", "a\xFF\xC3\xA9\xE2", u"a\uFFFD\u00E9\uFFFD"},  // locale text, cut at the end
      {"rb", std::string("a\0b", 3), u"a\uFFFD"},  // an odd byte at the end
  };
  // In UTF-8, 0xFF and the cut-off E2 82 each give one U+FFFD, and the byte that interrupts a
  // sequence is put back, so "z" survives.
  for (const Case& c : cases) {
    writeBytes(path(), c.bytes);
    EXPECT_EQ(readAllWide(c.mode), c.text) << c.mode;
  }
}

TEST_F(RtStream, WidePathsUseBackslashes) {
  std::u16string wide = rt::fromUtf8(path("n\xC3\xA9.txt"));
  for (char16_t& c : wide)
    if (c == u'/') c = u'\\';
  rt_FILE* f = rt_wfopen(wide.c_str(), u"w");
  ASSERT_NE(f, nullptr);
  rt_fputws(u"x", f);
  rt_fclose(f);
  EXPECT_EQ(readBytes(path("n\xC3\xA9.txt")), "x");
  // A non-ASCII mode unit is narrowed to '?', which matches no encoding name.
  EXPECT_EQ(rt_wfopen(wide.c_str(), u"r, ccs=\u00C9"), nullptr);
}

TEST_F(RtStream, ModesFollowTheRuntimeGrammar) {
  const char* accepted[] = {"r", "rt", "rb", "r+", "r+b", "rb+", "w", "w+t", "a", "a+b",
                            "w, ccs=UTF-8", "w,ccs=UTF-16LE", "w , ccs = UNICODE", "a+b, ccs=utf-8"};
  const char* refused[] = {"", "x", "rw", "rbt", "r++", "rbb", "r, ccs=UTF-7", "r, css=UTF-8",
                           "r, ccs=UTF-8 x", "r,", "r ccs=UTF-8"};
  // The file must exist before the "r" modes, which do not create it.
  writeBytes(path(), "");
  for (const char* mode : accepted) {
    rt_FILE* f = rt_fopen(path().c_str(), mode);
    EXPECT_NE(f, nullptr) << mode;
    rt_fclose(f);
  }
  for (const char* mode : refused) {
    // Cleared on each pass so that EINVAL from the previous mode cannot satisfy the check.
    errno = 0;
    EXPECT_EQ(rt_fopen(path().c_str(), mode), nullptr) << mode;
    EXPECT_EQ(errno, EINVAL) << mode;
  }
}

TEST_F(RtStream, ErrorsAreReported) {
  errno = 0;
  EXPECT_EQ(rt_fopen(path("missing").c_str(), "r"), nullptr);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(rt_fopen(nullptr, "r"), nullptr);
  EXPECT_EQ(rt_wfopen(u"x", nullptr), nullptr);

  // A character the locale cannot write fails the write.
  rt_FILE* f = rt_fopen(path().c_str(), "w");
  // A lone low surrogate goes straight to the converter and fails, whereas a trailing high one
  // would be held and reported as success.
  EXPECT_EQ(rt_fputws(u"a\xDC00", f), EOF);
  EXPECT_EQ(rt_fputws(nullptr, f), EOF);
  rt_fclose(f);

  // A null stream gives each function's failure value.
  char16_t wbuf[4];
  char buf[4];
  EXPECT_EQ(rt_fclose(nullptr), EOF);
  EXPECT_EQ(rt_fgetws(wbuf, 4, nullptr), nullptr);
  EXPECT_EQ(rt_fgets(buf, 4, nullptr), nullptr);
  EXPECT_EQ(rt_fgetwc(nullptr), RT_WEOF);
  EXPECT_EQ(rt_fputwc(u'a', nullptr), RT_WEOF);
  EXPECT_EQ(rt_fputws(u"a", nullptr), EOF);
  EXPECT_EQ(rt_fputs("a", nullptr), EOF);
  EXPECT_EQ(rt_fwriteWide(nullptr, u"a", 1), -1);
  EXPECT_EQ(rt_fread(buf, 1, 1, nullptr), 0u);
  EXPECT_EQ(rt_fwrite(buf, 1, 1, nullptr), 0u);
  EXPECT_EQ(rt_fseek(nullptr, 0, SEEK_SET), -1);
  EXPECT_EQ(rt_ftell(nullptr), -1);
  EXPECT_EQ(rt_feof(nullptr), 0);
  EXPECT_EQ(rt_ferror(nullptr), 0);
  rt_rewind(nullptr);
}

TEST_F(RtStream, EmbeddedNullsAndStandardStreams) {
  rt_FILE* f = rt_fopen(path().c_str(), "w");
  // The locale writer converts piece by piece: "a" goes out with its null, then the last unit as
  // two bytes, four in total.
  EXPECT_EQ(rt_fwriteWide(f, u"a\0\u00E9", 3), 3);
  rt_fclose(f);
  EXPECT_EQ(readBytes(path()), std::string("a\0\xC3\xA9", 4));

  ASSERT_NE(rt_stdout(), nullptr);
  EXPECT_EQ(rt_stdout(), rt_stdout());
  EXPECT_EQ(rt_fclose(rt_stderr()), 0);  // flushes, stays open
  // The stream object outlives rt_fclose, and an empty string succeeds because a count of zero is
  // not an error.
  EXPECT_EQ(rt_fputws(u"", rt_stderr()), 0);
  EXPECT_EQ(rt_fflush(rt_stdout()), 0);
}

}  // namespace
