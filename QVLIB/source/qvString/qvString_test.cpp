#include "qvString/qvString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "qvTChar/qvTextTesting.h"

namespace {

using qvTextTesting::HostHeapBalance;

int vsscanfOf(const char* text, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int result = qvString_vsscanf(text, format, args);
  va_end(args);
  return result;
}

}  // namespace

TEST(QvString, CopyNAndDelete) {
  WChar wide[8];
  char narrow[8];
  EXPECT_EQ(qvString_copyN(wide, u"abcdef", 4), 4u);
  EXPECT_EQ(std::u16string(wide), u"abcd");
  EXPECT_EQ(qvString_copyNA(narrow, "abcdef", 2), 2u);
  EXPECT_STREQ(narrow, "ab");
  EXPECT_EQ(qvString_copyNA(nullptr, "a", 2), 0u);

  struct Case {
    int pos;
    int n;
    int removed;
    std::u16string rest;
  } cases[] = {
      {1, 2, 2, u"adef"}, {4, 9, 2, u"abcd"}, {0, 6, 6, u""},
      {6, 1, 0, u"abcdef"}, {-1, 1, 0, u"abcdef"}, {2, 0, 0, u"abcdef"},
  };
  for (const Case& c : cases) {
    WChar text[] = u"abcdef";
    EXPECT_EQ(qvString_delete(text, c.pos, c.n), c.removed) << c.pos << "," << c.n;
    EXPECT_EQ(std::u16string(text), c.rest);
  }
  EXPECT_EQ(qvString_delete(nullptr, 0, 1), 0);
}

TEST(QvString, TrimsQuotesAndUnderscores) {
  WChar lead[] = u" \t a b \t";
  qvString_TrimLeadingWhiteSpace(lead);
  EXPECT_EQ(std::u16string(lead), u"a b \t");
  qvString_TrimTrailingWhiteSpace(lead);
  EXPECT_EQ(std::u16string(lead), u"a b");
  qvString_TrimTrailingWhiteSpace(nullptr);

  struct Case {
    const char* text;
    const char* expect;
  } quotes[] = {
      {"\"\"a\"\"", "a"}, {"\"a b\"", "a b"}, {"\"", ""}, {"\"\"\"", ""}, {"\"a", "\"a"}, {"a\"", "a\""},
  };
  for (const Case& c : quotes) {
    char narrow[16];
    std::strcpy(narrow, c.text);
    EXPECT_EQ(qvString_stripOuterQuotesA(narrow), 0);
    EXPECT_STREQ(narrow, c.expect) << c.text;
    WChar wide[16];
    for (size_t i = 0;; ++i)
      if (!(wide[i] = static_cast<WChar>(c.text[i]))) break;
    qvString_stripOuterQuotes(wide);
    EXPECT_EQ(std::u16string(wide), std::u16string(c.expect, c.expect + std::strlen(c.expect)));
  }

  WChar spaced[] = u"a b  c";
  EXPECT_EQ(qvString_spaceToUnderscore(spaced), 0);
  EXPECT_EQ(std::u16string(spaced), u"a_b__c");
  WChar empty[] = u"";
  EXPECT_EQ(qvString_spaceToUnderscore(empty), 32768);
  char spacedA[] = "x y";
  EXPECT_EQ(qvString_spaceToUnderscoreA(spacedA), 0);
  EXPECT_STREQ(spacedA, "x_y");
}

TEST(QvString, Counting) {
  EXPECT_EQ(qvString_countChars(u"a,b;c,,", u",;"), 4u);
  EXPECT_EQ(qvString_countChars(u"aaa", u"aa"), 6u);  // each character of the set counts
  EXPECT_EQ(qvString_countCharsA("a.b.c", "."), 2u);
  EXPECT_EQ(qvString_countChars(nullptr, u"a"), 0u);
  EXPECT_EQ(qvString_countTrailingDigits(u"level12"), 2u);
  EXPECT_EQ(qvString_countTrailingDigits(u"0042"), 4u);
  EXPECT_EQ(qvString_countTrailingDigits(u"x"), 0u);
  EXPECT_EQ(qvString_countTrailingDigits(nullptr), 0u);
  WCharCP text = u"xAb";
  EXPECT_EQ(qvString_findChars(text, u"a", false), text + 1);
}

TEST(QvString, ReplaceChars) {
  HostHeapBalance heap;
  struct Case {
    const char16_t* src;
    const char16_t* chars;
    const char16_t* replacement;
    bool controls;
    std::u16string expect;
  } cases[] = {
      {u"a-b-c", u"-", u"", false, u"abc"},
      {u"a-b-c", u"-", nullptr, false, u"abc"},
      {u"a-b\tc", u"-", u"+", false, u"a+b\tc"},
      {u"a-b\tc", u"-", u"+", true, u"a+b+c"},
      {u"a\u0100b\u00FFc", nullptr, u"?", true, u"a?b?c"},  // low byte 0 and 255 count as control
      {u"1,5", u",", u"::", false, u"1::5"},
  };
  for (const Case& c : cases) {
    WChar dst[32];
    EXPECT_EQ(qvString_replaceChars(dst, c.src, c.chars, c.replacement, c.controls), 0);
    EXPECT_EQ(std::u16string(dst), c.expect);
  }
  WChar same[] = u"a.b";  // dst may be src
  qvString_replaceChars(same, same, u".", u"", false);
  EXPECT_EQ(std::u16string(same), u"ab");
  WChar dst[4] = u"old";
  EXPECT_EQ(qvString_replaceChars(dst, u"", u"a", u"b", false), 32768);
  EXPECT_EQ(qvString_replaceChars(nullptr, u"a", u"a", u"b", false), 32768);

  // Beyond 768 characters of output the work area comes from the host heap.
  std::u16string longText(300, u'x');
  std::u16string out(1000, u'\0');
  EXPECT_EQ(qvString_replaceChars(out.data(), longText.c_str(), u"x", u"abc", false), 0);
  EXPECT_EQ(std::u16string(out.c_str()).size(), 900u);
  dlmSystem_failAllocationsAfter(0);
  EXPECT_EQ(qvString_replaceChars(out.data(), longText.c_str(), u"x", u"abc", false), 32768);
  EXPECT_EQ(std::u16string(out.c_str()).size(), 900u);  // dst unchanged

  char narrow[16];
  EXPECT_EQ(qvString_replaceCharsA(narrow, "a\tb", "", "_", true), 0);
  EXPECT_STREQ(narrow, "a_b");
}

TEST(QvString, ReplaceString) {
  HostHeapBalance heap;
  struct Case {
    const char16_t* src;
    const char16_t* find;
    const char16_t* replacement;
    size_t n;
    bool caseSensitive;
    int result;
    std::u16string expect;
  } cases[] = {
      {u"a.b.c", u".", u"::", 100, true, 0, u"a::b::c"},
      {u"aXbxc", u"x", u"-", 100, false, 0, u"a-b-c"},
      {u"aXbxc", u"x", u"-", 100, true, 0, u"aXb-c"},
      {u"abc", u"q", u"-", 100, true, 32768, u"abc"},
      {u"ab", u"abc", u"-", 100, true, 32768, u"ab"},  // find longer than the source
      {u"aaaa", u"a", u"bb", 5, true, 0, u"bbbbb"},   // cut to n
  };
  for (const Case& c : cases) {
    WChar dst[32] = u"junk";
    EXPECT_EQ(qvString_replaceString(dst, c.src, c.find, c.replacement, c.n, c.caseSensitive), c.result);
    EXPECT_EQ(std::u16string(dst), c.expect);
  }
  char narrow[16];
  EXPECT_EQ(qvString_replaceStringA(narrow, "One one", "ONE", "2", 15, false), 0);
  EXPECT_STREQ(narrow, "2 2");
  WChar dst[8] = u"keep";
  EXPECT_EQ(qvString_replaceString(dst, u"abc", u"b", nullptr, 7, true), 32768);
  EXPECT_EQ(std::u16string(dst), u"keep");
  dlmSystem_failAllocationsAfter(0);
  EXPECT_EQ(qvString_replaceString(dst, u"abc", u"b", u"x", 7, true), 32768);
  EXPECT_EQ(std::u16string(dst), u"keep");
}

TEST(QvString, ReplaceOnceAndIterative) {
  WChar dst[16];
  EXPECT_EQ(qvString_replaceStringOnce(dst, u"a-b-c", u"-", u"+", 10, true), 0);
  EXPECT_EQ(std::u16string(dst), u"a+b-c");
  // The result would have 6 characters, not fewer than n: the source is kept.
  EXPECT_EQ(qvString_replaceStringOnce(dst, u"a-b-c", u"-", u"++", 6, true), 32768);
  EXPECT_EQ(std::u16string(dst), u"a-b-c");
  EXPECT_EQ(qvString_replaceStringOnce(dst, u"ab", u"abc", u"x", 10, true), 32768);

  EXPECT_EQ(qvString_replaceIterative(dst, u"aaaa", u"aa", u"b", 15, true), 0);
  EXPECT_EQ(std::u16string(dst), u"bb");
  EXPECT_EQ(qvString_replaceIterative(dst, u"a  b   c", u"  ", u" ", 15, true), 0);
  EXPECT_EQ(std::u16string(dst), u"a b c");
  // The second replacement would not fit: it stops with the first one kept.
  EXPECT_EQ(qvString_replaceIterative(dst, u"x.y.", u".", u"--", 6, true), 0);
  EXPECT_EQ(std::u16string(dst), u"x--y.");

  WChar kept[16] = u"untouched";
  struct Refusal {
    const char16_t* find;
    const char16_t* replacement;
    bool caseSensitive;
  } refusals[] = {
      {u"a", u"a", true}, {u"a", u"A", false}, {u"a", u"ba", true}, {u"a", u"bA", false}, {u"", u"x", true},
  };
  for (const Refusal& r : refusals) {
    EXPECT_EQ(qvString_replaceIterative(kept, u"banana", r.find, r.replacement, 15, r.caseSensitive), 32768);
    EXPECT_EQ(std::u16string(kept), u"untouched");
  }
}

TEST(QvString, Escapes) {
  WChar dos[32] = u"50% & more";
  EXPECT_EQ(qvString_escapeDos(dos), 0);
  EXPECT_EQ(std::u16string(dos), u"50%% ^& more");
  WChar html[64] = u"a&b'<>\"\\\r\n c";
  EXPECT_EQ(qvString_escapeHtml(html), 0);
  EXPECT_EQ(std::u16string(html), u"a&ampb%27&lt&gt%22%5c%0d%0a%20c");
  EXPECT_EQ(qvString_escapeHtml(nullptr), 0);
}

TEST(QvString, SymbolsToAlpha) {
  WChar dst[32];
  EXPECT_EQ(qvString_symbolsToAlpha(dst, u"5'6\" \u00E9\x01", false), 9u);
  EXPECT_EQ(std::u16string(dst), u"5ft6in ??");
  EXPECT_EQ(qvString_symbolsToAlpha(dst, u"\u00E9\u00FF\u0141", true), 3u);
  EXPECT_EQ(std::u16string(dst), u"\u00E9?\u0141");
  EXPECT_EQ(qvString_symbolsToAlpha(nullptr, u"a", true), 0u);
}

TEST(QvString, Vsscanf) {
  int a = 0;
  char word[8] = {};
  EXPECT_EQ(vsscanfOf("7 ab", "%d %s", &a, word), 2);
  EXPECT_EQ(a, 7);
  EXPECT_STREQ(word, "ab");
}
