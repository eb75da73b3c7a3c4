/*
 * Checks the small wide-text functions through their exported entry points, comparing both the
 * returned value and the text left in the buffer. Tables of cases drive the append and token
 * tests, one call per row. Where heap memory may be involved, a HostHeapBalance object compares
 * the live block count at scope end with the count at its construction. Its destructor also turns
 * injected allocation failures off, so a test can switch them on and simply return.
 */
#include "qvTChar/qvWChar.h"

#include <gtest/gtest.h>

#include <string>

#include "qvTChar/qvTextTesting.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {
using qvTextTesting::HostHeapBalance;
}

TEST(QvWChar, CatSizedVAppendsThroughItsWorkArea) {
  // Each row formats the number 123, so an uncut result is 3 whatever part of it reaches the
  // buffer.
  struct Case {
    std::u16string start;
    size_t n;
    size_t m;
    int result;
    std::u16string expect;
  } cases[] = {
      {u"ab", 10, 20, 3, u"ab123"},
      {u"ab", 5, 20, 3, u"ab12"},           // at most n-1 characters in the end
      {u"ab", 10, 3, -1, u"ab12"},          // cut to the 3-character work area
      {u"abcd", 5, 20, 3, u"abcd"},         // already n-1 characters
      {u"abcdefg", 5, 20, 0, u"abcde"},     // longer than n: cut at n
      {u"ab", 10, 0, 0, u"ab"},
      {u"ab", 400, 300, 3, u"ab123"},       // a heap work area
  };
  for (const Case& c : cases) {
    HostHeapBalance heap;
    // Sixteen units suffice even for the row with n 400, because n is only a limit and the
    // resulting texts stay short.
    WChar buf[16];
    std::copy(c.start.begin(), c.start.end(), buf);
    buf[c.start.size()] = u'\0';
    EXPECT_EQ(qvWChar_catSizedV(buf, c.n, c.m, u"%d", 123), c.result) << c.n << "/" << c.m;
    EXPECT_EQ(std::u16string(buf), c.expect) << c.n << "/" << c.m;
  }
  WChar buf[8] = u"x";
  EXPECT_EQ(qvWChar_catSizedV(nullptr, 5, 5, u"%d", 1), kError);
  EXPECT_EQ(qvWChar_catSizedV(buf, 0, 5, u"%d", 1), kError);
  HostHeapBalance heap;
  dlmSystem_failAllocationsAfter(0);
  // A work area of 300 characters exceeds the 256 on the stack, so the call needs the heap and
  // meets the injected failure before dst is changed.
  EXPECT_EQ(qvWChar_catSizedV(buf, 5, 300, u"%d", 1), kError);
  EXPECT_EQ(std::u16string(buf), u"x");
}

// One table of token reads: each row reads from the given source once.
TEST(QvWChar, GetTokenConsumesSkippedTokenAndSeparator) {
  // The consumed count covers skipped, removed and trimmed characters too. In " a b ,c" it is one
  // leading space, four characters up to the comma and the comma itself, 6 in all, though the
  // token has 3.
  struct Case {
    const char16_t* src;
    const char16_t* stop;
    const char16_t* remove;
    size_t maxLen;
    std::u16string token;
    size_t consumed;
  } cases[] = {
      {u" a b ,c", nullptr, nullptr, 0, u"a b", 6},
      {u"c", nullptr, nullptr, 0, u"c", 1},
      {u"", nullptr, nullptr, 0, u"", 0},
      {u"a;b", u";", nullptr, 0, u"a", 1},
      {u";b", u";", nullptr, 0, u"", 0},  // a stop character is left for the next call
      {u"abcdef", nullptr, nullptr, 3, u"abc", 3},
      {u"12-34,5", nullptr, u"-", 0, u"1234", 6},
      {u"   ", nullptr, nullptr, 0, u"", 3},
  };
  for (const Case& c : cases) {
    // The old content shows that an empty token still overwrites dst with a terminator.
    WChar dst[16] = u"junk";
    EXPECT_EQ(qvWChar_getToken(dst, c.src, u" ", u" ", c.remove, u",", c.stop, c.maxLen), c.consumed)
        << std::string(c.src, c.src + std::u16string(c.src).size());
    EXPECT_EQ(std::u16string(dst), c.token);
  }
  // Without a destination the scan still advances, here over "ab" and the comma.
  EXPECT_EQ(qvWChar_getToken(nullptr, u"ab,c", nullptr, nullptr, nullptr, u",", nullptr, 0), 3u);
  EXPECT_EQ(qvWChar_getToken(nullptr, nullptr, nullptr, nullptr, nullptr, u",", nullptr, 0), 0u);
  WChar same[] = u" x ,y";  // the destination may be the source
  EXPECT_EQ(qvWChar_getToken(same, same, u" ", u" ", nullptr, u",", nullptr, 0), 4u);
  EXPECT_EQ(std::u16string(same), u"x");
}

TEST(QvWChar, GetTokenOfALongTextUsesTheHeapAndGivesItBack) {
  HostHeapBalance heap;
  // With the separator and "b" this makes 702 characters, beyond the 512-unit stack area of the
  // scan.
  std::u16string text(700, u'a');
  text += u",b";
  EXPECT_EQ(qvWChar_getToken(nullptr, text.c_str(), nullptr, nullptr, nullptr, u",", nullptr, 0), 701u);
  dlmSystem_failAllocationsAfter(0);
  // A failed work copy returns 0, the same value as at the end of the text.
  EXPECT_EQ(qvWChar_getToken(nullptr, text.c_str(), nullptr, nullptr, nullptr, u",", nullptr, 0), 0u);
}

// The set's order decides, not the earliest position in the text.
TEST(QvWChar, FindCharsTriesTheSetInOrder) {
  WCharCP text = u"xAbBa";
  EXPECT_EQ(qvWChar_findChars(text, u"ba", true), text + 2);
  // The "A" at index 1 would match "a", yet "b" comes first in the set and wins at index 2.
  EXPECT_EQ(qvWChar_findChars(text, u"ba", false), text + 2);
  EXPECT_EQ(qvWChar_findChars(text, u"B", false), text + 2);
  EXPECT_EQ(qvWChar_findChars(text, u"B", true), text + 3);
  EXPECT_EQ(qvWChar_findChars(text, u"qa", true), text + 4);
  EXPECT_EQ(qvWChar_findChars(text, u"q", true), nullptr);
  EXPECT_EQ(qvWChar_findChars(nullptr, u"a", true), nullptr);
}

TEST(QvWChar, SmallHelpers) {
  HostHeapBalance heap;
  WChar text[] = u"Mixed \u00C9t\u00E9";
  EXPECT_EQ(std::u16string(qvWChar_lwr(text)), u"mixed \u00E9t\u00E9");
  EXPECT_EQ(std::u16string(qvWChar_upr(text)), u"MIXED \u00C9T\u00C9");
  EXPECT_EQ(qvWChar_lwr(nullptr), nullptr);
  // The difference lies in the third character, outside the compared length of 2.
  EXPECT_EQ(qvWChar_ncmpi(u"ABx", u"aby", 2), 0);
  EXPECT_EQ(qvWChar_cmpi(u"a", nullptr), 0);
  WChar buf[4] = u"old";
  EXPECT_EQ(qvWChar_ncpy(buf, u"abcdef", 2), 2u);
  EXPECT_EQ(std::u16string(buf), u"ab");
  WCharP copy = qvWChar_dup(u"dup");
  ASSERT_TRUE(copy);
  // The copy has to be released before the scope ends, or the block count would not balance.
  dlmSystem_mdlFree(copy);
}
