// Text files: every byte-order mark, line ends in text mode, long lines and the line readers.
#include "qvFile/qvTextFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qvFile/qvFileTesting.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

using qvfiletest::FileTest;

// Fixture that drives one shared record through open, the line readers and close. Opening clears
// the record without closing what it held, so a test that uses several files must close each one
// before it opens the next, or the earlier stream or host object is lost.
class QvTextFileTest : public FileTest {
 protected:
  // Runs also after a failed ASSERT has left a test early, so a file still open is closed here
  // before the base class tears down. A test that closed its own file left both pointers null and
  // skips the call.
  void TearDown() override {
    if (file.stream || file.hostFile) qvTextFile_close(&file);
    FileTest::TearDown();
  }
  int open(const std::string& name, int mode, bool utf8 = false) {
    return qvTextFile_openExt(&file, win(name).c_str(), mode, utf8);
  }
  // Every line through the wide heap reader.
  std::vector<std::u16string> lines() {
    std::vector<std::u16string> out;
    WCharP line = nullptr;
    // The reader overwrites the pointer on each call, so every line is copied and freed before the
    // next one. The loop stops at any nonzero result, which the end of the file and a read error
    // share.
    while (qvTextFile_getTStringP(&file, &line) == 0) {
      out.emplace_back(line);
      qvTextFile_freeTString(&line);
    }
    // The reader sets the pointer to null before it tries to read, so the failing last call leaves
    // nothing to free.
    EXPECT_EQ(nullptr, line);
    return out;
  }
  QVTextFile file{};
};

// Low byte first, without a mark: U+00E9 becomes E9 00. Callers put FF FE in front themselves.
std::string utf16le(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) {
    out += static_cast<char>(c & 0xFF);
    out += static_cast<char>(c >> 8);
  }
  return out;
}

// High byte first: U+00E9 becomes 00 E9.
std::string utf16be(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) {
    out += static_cast<char>(c >> 8);
    out += static_cast<char>(c & 0xFF);
  }
  return out;
}

// Widens each 16-bit unit to four bytes, so U+00E9 becomes 00 00 00 E9. It suits only text without
// surrogate pairs. The explicit length 2 is needed because a plain literal would end at its first
// zero byte.
std::string utf32be(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) out += std::string("\0\0", 2) + static_cast<char>(c >> 8) + static_cast<char>(c & 0xFF);
  return out;
}

TEST_F(QvTextFileTest, EveryByteOrderMarkIsDetectedAndSkipped) {
  const std::u16string text = u"h\u00e9llo\r\nw\u00f6rld\r\n";
  const std::vector<std::u16string> expected = {u"h\u00e9llo", u"w\u00f6rld"};
  struct Case {
    const char* name;
    std::string bytes;
    bool utf8Flag;
    // Sums of the flag bits: 9 is UTF-8 plus mark, 10 UTF-16 plus mark, 12 UTF-32 plus mark, and 1
    // is UTF-8 by request with no mark found.
    uint32_t readFlags;
    bool hostObject;
  } cases[] = {
      {"utf8-mark", "\xEF\xBB\xBF" "h\xC3\xA9llo\r\nw\xC3\xB6rld\r\n", false, 9, false},
      {"utf16be", "\xFE\xFF" + utf16be(text), false, 10, true},
      {"utf16le", "\xFF\xFE" + utf16le(text), false, 10, true},
      {"utf32be", std::string("\x00\x00\xFE\xFF", 4) + utf32be(text), false, 12, true},
      {"no-mark-utf8", "h\xC3\xA9llo\r\nw\xC3\xB6rld\r\n", true, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write(c.name, c.bytes);
    ASSERT_EQ(0, open(c.name, QVTEXTFILE_MODE_Read, c.utf8Flag));
    EXPECT_EQ(c.readFlags, file.readFlags);
    EXPECT_EQ(c.hostObject, file.hostFile != nullptr);
    // Together with the check above, this holds the rule that exactly one of the two readers is
    // set while a file is open.
    EXPECT_EQ(c.hostObject, file.stream == nullptr);
    EXPECT_EQ(expected, lines());
    EXPECT_EQ(0, qvTextFile_close(&file));
  }
}

TEST_F(QvTextFileTest, TextWithoutAMarkIsLocaleTextUnlessAskedForUtf8) {
  write("plain", "caf\xC3\xA9\n");
  ASSERT_EQ(0, open("plain", QVTEXTFILE_MODE_Read, false));
  EXPECT_EQ(0u, file.readFlags);
  // The test locale is C.UTF-8, so locale text decodes the same bytes.
  EXPECT_EQ(std::vector<std::u16string>{u"caf\u00e9"}, lines());
  qvTextFile_close(&file);

  // The UTF-7 mark is skipped and its text read as it stands; a one-byte file has no flags.
  write("utf7", "+/v8abc\n");
  ASSERT_EQ(0, open("utf7", QVTEXTFILE_MODE_Read, true));
  // The flags of a mark replace the requested UTF-8 flag instead of adding to it, so 8 remains and
  // not 9. The mark is the three bytes "+/v", which is why the text starts at "8abc".
  EXPECT_EQ(8u, file.readFlags);
  EXPECT_EQ(std::vector<std::u16string>{u"8abc"}, lines());
  qvTextFile_close(&file);
  write("tiny", "x");
  ASSERT_EQ(0, open("tiny", QVTEXTFILE_MODE_Read, true));
  // Mark detection needs at least two bytes before it sets flags, so even the UTF-8 request leaves
  // 0 here. The stream is still moved back to the start, so the single character is read.
  EXPECT_EQ(0u, file.readFlags);
  EXPECT_EQ(std::vector<std::u16string>{u"x"}, lines());
}

TEST_F(QvTextFileTest, WrittenFilesGetCrLfAndTheirMark) {
  ASSERT_EQ(0, open("out.txt", QVTEXTFILE_MODE_Write, false));
  EXPECT_EQ(0u, file.writeFlags);
  EXPECT_EQ(0, qvTextFile_putString(&file, u"one", 0));
  // With noLineEnd 1 no line feed follows, so the formatted text of the next call continues the
  // same line as "two-3-".
  EXPECT_EQ(0, qvTextFile_putString(&file, u"two", 1));
  EXPECT_EQ(0, qvTextFile_putStringV(&file, u"-%d-", 3));
  EXPECT_EQ(0, qvTextFile_close(&file));
  EXPECT_EQ("one\r\ntwo-3-\r\n", read("out.txt"));

  ASSERT_EQ(0, open("u8.txt", QVTEXTFILE_MODE_Write, true));
  // UTF-8 (1) plus mark (8). The put functions never write the mark themselves; it comes from
  // opening the stream with a UTF-8 encoding.
  EXPECT_EQ(9u, file.writeFlags);
  EXPECT_EQ(0, qvTextFile_putStringExtV(&file, u"%s", 0, u"\u00e9t\u00e9"));
  qvTextFile_close(&file);
  EXPECT_EQ("\xEF\xBB\xBF\xC3\xA9t\xC3\xA9\r\n", read("u8.txt"));

  // Appending is binary: the line feed goes in as it is, after the existing text.
  ASSERT_EQ(0, open("out.txt", QVTEXTFILE_MODE_Append, false));
  EXPECT_EQ(0, qvTextFile_putString(&file, u"three", 0));
  qvTextFile_close(&file);
  EXPECT_EQ("one\r\ntwo-3-\r\nthree\n", read("out.txt"));

  // Appending to a UTF-16 file continues in UTF-16 through the host object.
  write("wide.txt", "\xFF\xFE" + utf16le(u"a\r\n"));
  ASSERT_EQ(0, open("wide.txt", QVTEXTFILE_MODE_Append, false));
  // The file was first opened as a binary stream; finding FF FE closed that stream and handed the
  // path to the host object.
  ASSERT_NE(nullptr, file.hostFile);
  EXPECT_EQ(0, qvTextFile_putString(&file, u"b", 0));
  qvTextFile_close(&file);
  EXPECT_EQ("\xFF\xFE" + utf16le(u"a\r\nb\r\n"), read("wide.txt"));
}

TEST_F(QvTextFileTest, LongLinesAndCharactersAcrossPieces) {
  // 509 ASCII bytes then a two-byte character: it falls across the first 510-byte piece.
  std::string first = std::string(509, 'a') + "\xC3\xA9" + std::string(989, 'b');
  std::string second(5000, 'z');
  // The mark is skipped before the first piece is read, so that piece holds the 509 letters and
  // C3, and the next begins with A9. Decoding each piece alone would break the character.
  write("long.txt", "\xEF\xBB\xBF" + first + "\r\n" + second + "\n");
  ASSERT_EQ(0, open("long.txt", QVTEXTFILE_MODE_Read));
  std::vector<WChar> buffer(2000);
  ASSERT_EQ(0, qvTextFile_getTString(buffer.data(), 2000, &file, 0));
  EXPECT_EQ(std::u16string(509, u'a') + u"\u00e9" + std::u16string(989, u'b'), buffer.data());
  WCharP line = nullptr;
  ASSERT_EQ(0, qvTextFile_getTStringP(&file, &line));
  // The line needs ten pieces, and the heap reader returns it uncut because no caller buffer
  // limits it.
  EXPECT_EQ(5000u, std::u16string(line).size());
  qvTextFile_freeTString(&line);
  EXPECT_EQ(kError, qvTextFile_getTString(buffer.data(), 2000, &file, 0));
  EXPECT_EQ(std::u16string(), buffer.data());

  // A 3,000-character formatted line is written whole.
  ASSERT_EQ(0, qvTextFile_close(&file));
  ASSERT_EQ(0, open("wrote.txt", QVTEXTFILE_MODE_Write));
  std::u16string big(3000, u'k');
  // Longer than the formatter's 2048-character size, so this covers text that does not fit it.
  EXPECT_EQ(0, qvTextFile_putStringV(&file, u"%s", big.c_str()));
  qvTextFile_close(&file);
  EXPECT_EQ(std::string(3000, 'k') + "\r\n", read("wrote.txt"));
}

TEST_F(QvTextFileTest, LineEndsCutsAndTheLastLine) {
  write("ends.txt", "first\r\n12345678901234567890\nlast");
  // Read in binary-free text mode: CR LF arrives as LF; keepLineEnd keeps it.
  ASSERT_EQ(0, open("ends.txt", QVTEXTFILE_MODE_Read));
  WChar text[64];
  ASSERT_EQ(0, qvTextFile_getTString(text, 64, &file, 1));
  EXPECT_EQ(std::u16string(u"first\n"), text);
  // Room for 10 keeps 9 characters and the terminator. The whole line was taken from the stream
  // before the cut, so the remaining 11 characters are dropped and the next call returns "last".
  ASSERT_EQ(0, qvTextFile_getTString(text, 10, &file, 0));
  EXPECT_EQ(std::u16string(u"123456789"), text);
  // The last line has no line feed but still counts as a line; only the call after it reports the
  // end.
  ASSERT_EQ(0, qvTextFile_getTString(text, 64, &file, 0));
  EXPECT_EQ(std::u16string(u"last"), text);
  EXPECT_EQ(kError, qvTextFile_getTString(text, 64, &file, 0));
  qvTextFile_close(&file);

  // Append streams are binary: the CR before the LF is removed by the reader.
  ASSERT_EQ(0, open("ends.txt", QVTEXTFILE_MODE_Append));
  char narrow[64];
  // Although opened for appending, the stream stands at the start of the file after mark
  // detection, so reading begins with the first line.
  ASSERT_EQ(0, qvTextFile_getAString(narrow, 64, &file, 0));
  EXPECT_STREQ("first", narrow);
  ASSERT_EQ(0, qvTextFile_getAString(narrow, 6, &file, 0));
  EXPECT_STREQ("12345", narrow);
}

TEST_F(QvTextFileTest, EmptyLinesAreLinesForEveryReader) {
  // Four line feeds make four lines, the last one empty; nothing follows the final line feed, so
  // there is no fifth.
  write("gaps.txt", "a\n\nb\n\n");
  ASSERT_EQ(0, open("gaps.txt", QVTEXTFILE_MODE_Read));
  std::vector<std::string> got;
  char* line = nullptr;
  while (qvTextFile_getAStringP(&file, &line) == 0) {
    got.emplace_back(line);
    qvTextFile_freeAString(&line);
  }
  EXPECT_EQ(nullptr, line);
  EXPECT_EQ((std::vector<std::string>{"a", "", "b", ""}), got);
  qvTextFile_close(&file);

  write("gaps16.txt", "\xFF\xFE" + utf16le(u"x\r\n\r\ny\r\n"));
  ASSERT_EQ(0, open("gaps16.txt", QVTEXTFILE_MODE_Read));
  got.clear();
  while (qvTextFile_getAStringP(&file, &line) == 0) {
    got.emplace_back(line);
    qvTextFile_freeAString(&line);
  }
  EXPECT_EQ((std::vector<std::string>{"x", "", "y"}), got);
  // Only the host object reports a position; a file read through a stream would give 0 here.
  EXPECT_GT(qvTextFile_getPosition(&file), 0);
}

TEST_F(QvTextFileTest, RecordsThatAreNotOpenAreRefused) {
  QVTextFile cleared{};
  EXPECT_EQ(kError, qvTextFile_close(&cleared));
  EXPECT_EQ(kError, qvTextFile_open(&cleared, win("missing.txt").c_str(), QVTEXTFILE_MODE_Read));
  EXPECT_EQ(nullptr, cleared.stream);
  EXPECT_EQ(nullptr, cleared.hostFile);
  WChar text[8];
  EXPECT_EQ(kError, qvTextFile_getTString(text, 8, &cleared, 0));
  EXPECT_EQ(kError, qvTextFile_putString(&cleared, u"x", 0));
  // The two formatted writers differ on a null record: this one returns 0 without writing, while
  // the one below reports failure.
  EXPECT_EQ(0, qvTextFile_putStringExtV(nullptr, u"x", 0));
  EXPECT_EQ(kError, qvTextFile_putStringV(nullptr, u"x"));
  EXPECT_EQ(kError, qvTextFile_freeTString(nullptr));
  EXPECT_EQ(0, qvTextFile_getPosition(&cleared));
  EXPECT_EQ(kError, qvTextFile_openExt(nullptr, u"x", 0, false));
}

}  // namespace
