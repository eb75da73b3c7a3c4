// The rules where the MSVC runtime differs from the C library on Linux, one row each: every row
// computes what our runtime gives for a small case and compares it with what MSVC gives.
#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <thread>

#include "platform/rt_convert.h"
#include "platform/rt_stream.h"
#include "platform/rt_string.h"
#include "platform/rt_time.h"
#include "platform/testing/rt_temp_dir.h"

namespace {

using rt::testing::readBytes;
using rt::testing::TempDir;
using rt::testing::writeBytes;

std::string hexUnits(const char16_t* p, size_t n) {
  std::string out;
  // Room for a space, four hex digits and the terminator; a 16-bit unit never needs more digits.
  char item[8];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(item, sizeof item, "%s%04X", i ? " " : "", unsigned(p[i]));
    out += item;
  }
  return out;
}

std::string hexBytes(const std::string& bytes) {
  std::string out;
  // Exactly a space, two hex digits and the terminator.
  char item[4];
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Where char is signed, byte C3 would widen to FFFFFFC3 without the cast to unsigned char and
    // be cut off by the small buffer.
    std::snprintf(item, sizeof item, "%s%02X", i ? " " : "", unsigned(static_cast<unsigned char>(bytes[i])));
    out += item;
  }
  return out;
}

// The bytes a fresh file holds after `text` was written through a stream of `mode`.
std::string written(const TempDir& dir, const char* mode, const char16_t* text) {
  std::string path = dir.file("out");
  // Rows share the name "out", so what an earlier row wrote must be gone; if there is no file yet,
  // the failure of remove does not matter.
  std::remove(path.c_str());
  rt_FILE* f = rt_fopen(path.c_str(), mode);
  // No row expects this text, so a mode that cannot be opened shows up as a readable mismatch
  // instead of a call on a null stream.
  if (!f) return "open failed";
  rt_fputws(text, f);
  // Closed before the file is read back, since text still buffered in the stream would be missing
  // from the bytes.
  rt_fclose(f);
  return hexBytes(readBytes(path));
}

// The text wide reads give for a file holding `bytes`, as UTF-8.
std::string readBack(const TempDir& dir, const char* mode, const std::string& bytes) {
  std::string path = dir.file("in");
  writeBytes(path, bytes);
  rt_FILE* f = rt_fopen(path.c_str(), mode);
  if (!f) return "open failed";
  std::u16string text;
  // Collects units until the first RT_WEOF, which is not added. The Ctrl-Z row depends on this:
  // from "ab", 1A, "cd" only "ab" may come back.
  for (uint16_t c; (c = rt_fgetwc(f)) != RT_WEOF;) text.push_back(c);
  rt_fclose(f);
  return rt::toUtf8(text);
}

// The conversion runs while the argument is evaluated, so errno here is what it left behind.
// Callers set errno to 0 first, or an ERANGE from an earlier row would be shown again. 4294967296
// (2 to the 32nd) must give "2147483647 ERANGE", while "-1" through rt_wcstoul gives plain
// "4294967295".
std::string number(long long v) {
  // Read before the string is built, because library calls in between may change errno.
  bool range = errno == ERANGE;
  return std::to_string(v) + (range ? " ERANGE" : "");
}

// One row of the table: a label shown on failure, the computation and its expected result. Results
// of every kind, be they numbers, units, bytes or flags, are turned into text so that one
// comparison serves all rows; a flag reads "1" or "0".
struct Rule {
  const char* rule;
  // Called only when the loop reaches the row, not while the table is built, so rows that share
  // errno or a file name run one after another.
  std::function<std::string()> actual;
  std::string expected;
};

// The multibyte rows need a UTF-8 locale in force before this test starts, as nothing here sets
// one: U+00E9, for example, is expected as the two bytes C3 A9.
TEST(RtMsvcRules, EachRuleHolds) {
  TempDir dir;
  // Without a directory the file rows would fail for a reason that has nothing to do with their
  // rules, so the test ends here.
  ASSERT_FALSE(dir.path().empty());
  // The rows that format a time expect the UTC clock reading; without a fixed zone they would
  // depend on the machine. tzset makes the C library take up the new value.
  setenv("TZ", "UTC", 1);
  tzset();
  // 3653 days of 86400 seconds plus 7435 seconds. Day 2 and month 1 are single digits, which shows
  // whether zeros are kept, and they differ, which shows their order: "01/02/80", but "2.1" with
  // '#'.
  const int64_t jan2of1980 = 315626635;  // 1980-01-02 02:03:55 UTC

  // Buffers start filled with 'x' (0078, or byte 78) to show which places a call left alone. With
  // "a" and U+1F600 and room for 2 units, "a" takes one and the pair D83D DE00 no longer fits, so
  // the count is 1 and the second unit stays 0078. Lambdas that capture by reference use dir and
  // jan2of1980, which outlive the table.
  const Rule rules[] = {
      {"wcsncpy pads the rest of n with terminators",
       [] { char16_t b[5] = {'x', 'x', 'x', 'x', 'x'}; rt_wcsncpy(b, u"ab", 5); return hexUnits(b, 5); },
       "0061 0062 0000 0000 0000"},
      {"wcsncpy does not terminate a full copy",
       [] { char16_t b[4] = {'x', 'x', 'x', 'x'}; rt_wcsncpy(b, u"abcdef", 3); return hexUnits(b, 4); },
       "0061 0062 0063 0078"},
      {"_wcsicmp compares lower-cased forms: '_' sorts before letters",
       [] { return std::to_string(rt_wcsicmp(u"_", u"A") < 0); }, "1"},
      {"_wcsnicmp stops after n units", [] { return std::to_string(rt_wcsnicmp(u"ABx", u"aby", 2)); }, "0"},
      {"wcstol: long is 32 bits, overflow clamps to LONG_MAX",
       [] { errno = 0; return number(rt_wcstol(u"4294967296", nullptr, 10)); }, "2147483647 ERANGE"},
      {"wcstol: underflow clamps to LONG_MIN",
       [] { errno = 0; return number(rt_wcstol(u"-2147483649", nullptr, 10)); }, "-2147483648 ERANGE"},
      {"wcstoul: a minus sign negates in 32 bits",
       [] { errno = 0; return number(rt_wcstoul(u"-1", nullptr, 10)); }, "4294967295"},
      {"_wtoi clamps like wcstol", [] { errno = 0; return number(rt_wtoi(u"99999999999")); },
       "2147483647 ERANGE"},
      {"_wcstoi64 is 64 bits", [] { errno = 0; return number(rt_wcstoi64(u"-9223372036854775808", nullptr, 10)); },
       "-9223372036854775808"},
      {"wcstok keeps its position per thread",
       [] {
         // A writable array, because tokenizing overwrites the separators in the text.
         char16_t mine[] = u"a b";
         rt_wcstok(mine, u" ");
         // Joined at once, so the other thread has certainly tokenized its own text before this
         // one continues.
         std::thread([] { char16_t other[] = u"x y z"; rt_wcstok(other, u" "); }).join();
         // A null text continues from the position saved after "a" and must give "b"; a position
         // shared by the threads would lead into the other thread's text.
         return rt::toUtf8(rt::view(rt_wcstok(nullptr, u" ")));
       },
       "b"},
      {"towupper follows the C locale: C.UTF-8 maps beyond ASCII",
       [] { char16_t s[] = u"\u00E9a"; return rt::toUtf8(rt_wcsupr(s)); }, "\u00C9A"},
      {"mbstowcs gives a surrogate pair for a character outside the BMP",
       [] { char16_t b[4] = {}; size_t n = rt_mbstowcs(b, "\xF0\x9F\x98\x80", 4); return std::to_string(n) + ": " + hexUnits(b, 3); },
       "2: D83D DE00 0000"},
      {"mbstowcs with a null destination counts units",
       [] { return std::to_string(rt_mbstowcs(nullptr, "a\xF0\x9F\x98\x80", 0)); }, "3"},
      {"mbstowcs stops at n without a terminator",
       [] { char16_t b[3] = {'x', 'x', 'x'}; size_t n = rt_mbstowcs(b, "abcd", 2); return std::to_string(n) + ": " + hexUnits(b, 3); },
       "2: 0061 0062 0078"},
      {"mbstowcs never splits a surrogate pair at n",
       [] { char16_t b[2] = {'x', 'x'}; size_t n = rt_mbstowcs(b, "a\xF0\x9F\x98\x80", 2); return std::to_string(n) + ": " + hexUnits(b, 2); },
       "1: 0061 0078"},
      {"mbstowcs gives -1 for text the locale cannot convert",
       [] {
         errno = 0;
         // Byte FF never occurs in UTF-8, so the conversion must fail. The call has a statement of
         // its own because the operands of + below have no fixed order, and errno might be read
         // before it was set.
         bool refused = rt_mbstowcs(nullptr, "a\xFF", 0) == size_t(-1);
         return std::to_string(refused) + (errno == EILSEQ ? " EILSEQ" : "");
       },
       "1 EILSEQ"},
      {"wcstombs never splits a multibyte character at n",
       [] { char b[3] = {'x', 'x', 'x'}; size_t n = rt_wcstombs(b, u"a\u00E9", 2); return std::to_string(n) + ": " + hexBytes(std::string(b, 3)); },
       "1: 61 78 78"},
      {"wcstombs gives -1 for a lone surrogate",
       [] { return std::to_string(rt_wcstombs(nullptr, u"a\xD800", 0) == size_t(-1)); }, "1"},
      {"text mode writes LF as CR LF", [&] { return written(dir, "w", u"a\nb\n"); }, "61 0D 0A 62 0D 0A"},
      {"text mode reads CR LF as LF, keeps a lone CR",
       [&] { return readBack(dir, "r", "a\r\nb\rc\r"); }, "a\nb\rc\r"},
      {"Ctrl-Z ends a text-mode file", [&] { return readBack(dir, "rt", "ab\x1A" "cd"); }, "ab"},
      {"binary mode reads CR LF and Ctrl-Z as they are",
       [&] { return readBack(dir, "rb, ccs=UTF-8", "a\r\n\x1A"); }, "a\r\n\x1A"},
      {"ccs=UTF-8 writes the UTF-8 mark and UTF-8 text",
       [&] { return written(dir, "w, ccs=UTF-8", u"\u00E9\n"); }, "EF BB BF C3 A9 0D 0A"},
      {"ccs=UTF-16LE writes FF FE and CR LF as units",
       [&] { return written(dir, "w, ccs=UTF-16LE", u"a\n"); }, "FF FE 61 00 0D 00 0A 00"},
      {"ccs=UNICODE is UTF-16LE", [&] { return written(dir, "w,ccs=UNICODE", u"a"); }, "FF FE 61 00"},
      {"reading ccs=UTF-8 skips the mark",
       [&] { return readBack(dir, "r, ccs=UTF-8", "\xEF\xBB\xBF\xC3\xA9"); }, "\u00E9"},
      {"binary wide I/O writes raw UTF-16LE units", [&] { return written(dir, "wb", u"a\n"); }, "61 00 0A 00"},
      {"wide text without ccs is the locale's multibyte text",
       [&] { return written(dir, "w", u"\u00E9"); }, "C3 A9"},
      {"append with ccs=UTF-8 writes the mark only into an empty file",
       [&] {
         std::string path = dir.file("append");
         // Appending keeps existing content, so the first pass has to find no file.
         std::remove(path.c_str());
         // The file is opened twice: the first pass finds it empty and writes EF BB BF 61, the
         // second finds four bytes and adds only 62.
         for (const char16_t* piece : {u"a", u"b"}) {
           rt_FILE* f = rt_fopen(path.c_str(), "a+b, ccs=UTF-8");
           rt_fputws(piece, f);
           rt_fclose(f);
         }
         return hexBytes(readBytes(path));
       },
       "EF BB BF 61 62"},
      {"ctime form: two-digit day, newline at the end",
       [&] { return rt::toUtf8(rt::view(rt_wctime64(&jan2of1980))); }, "Wed Jan 02 02:03:55 1980\n"},
      {"_wctime64 refuses negative times", [] { int64_t t = -1; return std::to_string(rt_wctime64(&t) == nullptr); }, "1"},
      {"_wctime64 refuses times past year 3000",
       [] { int64_t t = 0x793406FFFLL + 1; return std::to_string(rt_wctime64(&t) == nullptr); }, "1"},
      {"wcsftime %c in the C locale is MM/DD/YY HH:MM:SS",
       [&] { char16_t b[64]; rt_wcsftime(b, 64, u"%c", rt_localtime64(&jan2of1980)); return rt::toUtf8(b); },
       "01/02/80 02:03:55"},
      {"wcsftime '#' drops leading zeros",
       [&] { char16_t b[64]; rt_wcsftime(b, 64, u"%#d.%#m", rt_localtime64(&jan2of1980)); return rt::toUtf8(b); },
       "2.1"},
      {"wcsftime fails on an unknown conversion",
       [&] { char16_t b[64]; return std::to_string(rt_wcsftime(b, 64, u"%Q", rt_localtime64(&jan2of1980))); }, "0"},
  };
  // EXPECT_EQ lets the remaining rows run after a mismatch, and the label tells which rule failed.
  for (const Rule& r : rules) EXPECT_EQ(r.actual(), r.expected) << r.rule;
}

}  // namespace
