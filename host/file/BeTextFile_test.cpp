// The host's text file: every byte-order mark, CR LF, long lines, writing and appending in each
// encoding.
#include "host/file/BeTextFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/win_test_support.h"
#include "host/system/StatusGuard.h"

using hostsys::kError;

namespace {

using wintest::TempDir;

// Each UTF-16 unit gives two bytes, low byte first unless big is set: U+00E9 becomes E9 00, or 00
// E9 with big. A character outside the basic plane is already two units here, so it takes four
// bytes.
std::string le16(std::u16string_view s, bool big = false) {
  std::string out;
  for (char16_t c : s) {
    char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
    out += big ? hi : lo;
    out += big ? lo : hi;
  }
  return out;
}

// The shift picks byte k counted from the low end, or from the high end with big. U+1F600 gives 00
// F6 01 00, or 00 01 F6 00 with big.
std::string le32(std::u32string_view s, bool big = false) {
  std::string out;
  for (char32_t c : s)
    for (int k = 0; k < 4; ++k) out += static_cast<char>((c >> (8 * (big ? 3 - k : k))) & 0xFF);
  return out;
}

std::vector<std::u16string> readAll(const std::string& path, TextFileEncoding enc = TextFileEncoding::CurrentLocale,
                                    TextFileOptions options = TextFileOptions::None) {
  BeFileStatus status;
  std::u16string p = rt::fromUtf8(path);
  auto file = BeTextFile::Open(status, p.c_str(), TextFileOpenType::Read, options, enc);
  EXPECT_EQ(BeFileStatus::Success, status);
  std::vector<std::u16string> lines;
  // EXPECT records a failure but does not leave the function, so a null file has to be caught
  // before the loop uses it.
  if (!file) return lines;
  WString line;
  while (file->GetLine(line) == TextFileReadStatus::Success) lines.push_back(line.str());
  // The loop has already used up the first status that was not Success. This second call checks
  // that the end is reported again, not just once.
  EXPECT_EQ(TextFileReadStatus::Eof, file->GetLine(line));
  return lines;
}

// All rows hold the same three lines and are opened as locale text, so the mark has to select the
// decoding. The text mixes CR LF, a bare LF and a last line without a line end.
TEST(BeTextFileRead, EveryMarkIsDetectedAndSkipped) {
  TempDir dir;
  using V = std::vector<std::u16string>;
  const V expected{u"caf\u00e9", u"\U0001F600 two", u"last"};
  // The UTF-32 marks contain zero bytes, so those strings are built with an explicit length of 4;
  // otherwise they would end at the first zero. The utf32le mark also begins with the whole
  // UTF-16LE mark, so that row fails if the shorter mark wins.
  struct Row {
    const char* name;
    std::string bytes;
    TextFileEncoding detected;
  } rows[] = {
      {"utf8", "\xEF\xBB\xBF" + rt::toUtf8(u"caf\u00e9\r\n\U0001F600 two\nlast"), TextFileEncoding::Utf8},
      {"utf16le", "\xFF\xFE" + le16(u"caf\u00e9\r\n\U0001F600 two\nlast"), TextFileEncoding::Utf16},
      {"utf16be", "\xFE\xFF" + le16(u"caf\u00e9\r\n\U0001F600 two\nlast", true), TextFileEncoding::Utf16},
      {"utf32le", std::string("\xFF\xFE\x00\x00", 4) + le32(U"caf\u00e9\r\n\U0001F600 two\nlast"), TextFileEncoding::Utf32},
      {"utf32be", std::string("\x00\x00\xFE\xFF", 4) + le32(U"caf\u00e9\r\n\U0001F600 two\nlast", true), TextFileEncoding::Utf32},
  };
  for (const Row& r : rows) {
    wintest::writeFile(dir / r.name, r.bytes);
    EXPECT_EQ(expected, readAll(dir / r.name)) << r.name;
    BeFileStatus status;
    std::u16string p = rt::fromUtf8(dir / r.name);
    auto f = BeTextFile::Open(status, p.c_str(), TextFileOpenType::Read, TextFileOptions::None);
    ASSERT_TRUE(f);
    // GetEncoding does not tell the byte orders apart, so only the text comparison above proves
    // that big-endian files are read correctly.
    EXPECT_EQ(r.detected, f->GetEncoding()) << r.name;
  }
}

TEST(BeTextFileRead, WithoutAMarkTheGivenEncodingHolds) {
  TempDir dir;
  wintest::writeFile(dir / "plain", "caf\xC3\xA9\n");
  // C.UTF-8 is the locale of the tests, so locale text and UTF-8 read alike here ...
  EXPECT_EQ(std::vector<std::u16string>{u"caf\u00e9"}, readAll(dir / "plain"));
  EXPECT_EQ(std::vector<std::u16string>{u"caf\u00e9"}, readAll(dir / "plain", TextFileEncoding::Utf8));
  // ... and bytes that do not decode become U+FFFD.
  wintest::writeFile(dir / "bad", "a\xFF" "b\n");
  // One undecodable byte gives one U+FFFD and reading goes on with the next byte. The literal is
  // written in two pieces because b is a hex digit and would otherwise join the \xFF escape.
  EXPECT_EQ(std::vector<std::u16string>{u"a\uFFFDb"}, readAll(dir / "bad", TextFileEncoding::Utf8));
  // With neither a mark nor a stated byte order, UTF-16 is expected to read low byte first.
  wintest::writeFile(dir / "u16", le16(u"x\r\ny"));
  EXPECT_EQ((std::vector<std::u16string>{u"x", u"y"}), readAll(dir / "u16", TextFileEncoding::Utf16));
}

TEST(BeTextFileRead, LineEndsEmptyAndLongLines) {
  TempDir dir;
  std::string longLine(100000, 'x');
  // Four line feeds make four lines; the one at the very end does not start a fifth, empty line.
  wintest::writeFile(dir / "f", "\r\n\n" + longLine + "\r\nkeep\r\r\n");
  auto lines = readAll(dir / "f");
  ASSERT_EQ(4u, lines.size());
  EXPECT_EQ(u"", lines[0]);
  EXPECT_EQ(u"", lines[1]);  // an empty line is a line, not the end
  EXPECT_EQ(100000u, lines[2].size());
  EXPECT_EQ(u"keep\r", lines[3]);  // only the CR before the LF goes
  EXPECT_EQ((std::vector<std::u16string>{u"\n", u"\n", std::u16string(100000, u'x') + u"\n", u"keep\r\n"}),
            readAll(dir / "f", TextFileEncoding::CurrentLocale, TextFileOptions::KeepNewLine));
}

TEST(BeTextFileWrite, EachEncodingWithItsMarkAndAppendContinuesIt) {
  TempDir dir;
  struct Row {
    TextFileEncoding enc;
    std::string bytes;  // what "caf\u00e9" and a line end become
  } rows[] = {
      {TextFileEncoding::CurrentLocale, "caf\xC3\xA9\r\n"},
      {TextFileEncoding::Utf8, "\xEF\xBB\xBF" "caf\xC3\xA9\r\n"},
      {TextFileEncoding::Utf16, "\xFF\xFE" + le16(u"caf\u00e9\r\n")},
      {TextFileEncoding::Utf32, std::string("\xFF\xFE\x00\x00", 4) + le32(U"caf\u00e9\r\n")},
  };
  int n = 0;
  for (const Row& r : rows) {
    std::string path = dir / ("w" + std::to_string(n++));
    std::u16string p = rt::fromUtf8(path);
    BeFileStatus status;
    {
      auto f = BeTextFile::Open(status, p.c_str(), TextFileOpenType::Write, TextFileOptions::None, r.enc);
      ASSERT_TRUE(f);
      EXPECT_EQ(TextFileWriteStatus::Success, f->PutLine(u"caf\u00e9", true));
      uint64_t pos = 0;
      ASSERT_EQ(BeFileStatus::Success, f->GetPointer(pos));
      // The position counts the mark as well: the UTF-8 row stands at 3 + 5 + 2 = 10 bytes, the
      // UTF-32 row at 4 + 6 * 4 = 28.
      EXPECT_EQ(r.bytes.size(), pos);
    }
    // The inner scope has destroyed the writer by now, which closes the file, so the bytes on disk
    // are complete.
    EXPECT_EQ(r.bytes, wintest::readFile(path)) << static_cast<int>(r.enc);
    // Appending asks for locale text, but the file's own encoding continues.
    {
      auto f = BeTextFile::Open(status, p.c_str(), TextFileOpenType::Append, TextFileOptions::None);
      ASSERT_TRUE(f);
      EXPECT_EQ(TextFileWriteStatus::Success, f->PutLine(u"\U0001F600", false));
    }
    // Reading back relies on the mark at the start. Text appended in another encoding, or behind a
    // second mark, would not compare equal.
    EXPECT_EQ((std::vector<std::u16string>{u"caf\u00e9", u"\U0001F600"}), readAll(path)) << static_cast<int>(r.enc);
  }
}

TEST(BeTextFileErrors, OpenAndMisuse) {
  TempDir dir;
  BeFileStatus status;
  std::u16string missing = rt::fromUtf8(dir / "none.txt");
  EXPECT_FALSE(BeTextFile::Open(status, missing.c_str(), TextFileOpenType::Read, TextFileOptions::None));
  EXPECT_EQ(BeFileStatus::FileNotFoundError, status);
  std::u16string folder = rt::fromUtf8(dir.path());
  EXPECT_FALSE(BeTextFile::Open(status, folder.c_str(), TextFileOpenType::Write, TextFileOptions::None));
  EXPECT_EQ(BeFileStatus::AccessViolationError, status);
  std::u16string p = rt::fromUtf8(dir / "w.txt");
  auto f = BeTextFile::Open(status, p.c_str(), TextFileOpenType::Write, TextFileOptions::None);
  ASSERT_TRUE(f);
  WString line;
  EXPECT_EQ(TextFileReadStatus::BadParameter, f->GetLine(line));
  // The unit 0xD800 needs a low surrogate after it, but the terminator follows.
  const char16_t lone[] = {u'a', 0xD800, u'\0'};  // a lone surrogate has no locale form
  EXPECT_EQ(TextFileWriteStatus::Error, f->PutLine(lone, true));
  f->Close();
  EXPECT_EQ(TextFileWriteStatus::Error, f->PutLine(u"after close", true));
}

TEST(BeStringUtilitiesTest, WideToLocaleText) {
  AString out("old");
  EXPECT_EQ(0, BeStringUtilities::WCharToCurrentLocaleChar(out, u"caf\u00e9"));
  EXPECT_EQ("caf\xC3\xA9", out.str());
  // The output still holds the text of the first conversion here, so the empty check below proves
  // that the null case clears it.
  EXPECT_EQ(kError, BeStringUtilities::WCharToCurrentLocaleChar(out, nullptr));
  EXPECT_TRUE(out.empty());
}

}  // namespace
