// Regular-expression wrapper: compile errors, unanchored and caseless matching, 8-bit subjects
// that are not UTF-8, wide subjects and their conversion.
#include "nlRegex.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

struct Destroy {
  void operator()(nlRegex_Compiled* r) const { nlRegex_destroy(r); }
};
using Regex = std::unique_ptr<nlRegex_Compiled, Destroy>;

Regex compile(const char* pattern, bool caseless = false) {
  return Regex(nlRegex_create(pattern, caseless ? 1 : 0, 0, nullptr));
}

}  // namespace

TEST(NlRegex, CreateReportsCompileErrors) {
  char error[NLREGEX_ERRORTEXT_SIZE];
  std::memset(error, 'x', sizeof error);
  EXPECT_EQ(nlRegex_create(nullptr, 0, 0, error), nullptr);
  EXPECT_EQ(error[0], 'x');  // untouched for a null pattern

  EXPECT_EQ(nlRegex_create("a(b", 0, 0, error), nullptr);
  EXPECT_STREQ(error, "missing closing parenthesis");
  EXPECT_EQ(nlRegex_create("[z-a]", 1, 0, error), nullptr);
  EXPECT_STREQ(error, "range out of order in character class");
  // A pattern that is not UTF-8 is refused in UTF mode.
  EXPECT_EQ(nlRegex_create("caf\xE9", 0, 0, error), nullptr);
  EXPECT_NE(error[0], '\0');
  EXPECT_EQ(nlRegex_create("a(b", 0, 0, nullptr), nullptr);  // no error buffer

  Regex ok = compile("a(b)c");
  ASSERT_NE(ok, nullptr);
  nlRegex_destroy(nullptr);
}

TEST(NlRegex, MatchesAnywhereUnlessAnchored) {
  struct Case {
    const char* pattern;
    bool caseless;
    const char* subject;
    int expected;
  } cases[] = {
      {"b", false, "abc", 1},
      {"^b", false, "abc", 0},
      {"^a", false, "abc", 1},
      {"^abc$", false, "xabc", 0},
      {"^abc$", false, "abc", 1},
      {"LEVEL", true, "the level name", 1},
      {"LEVEL", false, "the level name", 0},
      {"", false, "", 1},
      {"a", false, "", 0},
      {"^$", false, "", 1},
      // UTF mode: '.' is one character, so a two-byte letter matches it whole.
      {"^caf.$", false, "caf\xC3\xA9", 1},
      {"\xC3\x89T\xC3\x89", true, "\xC3\xA9t\xC3\xA9", 1},
      // A subject that is not valid UTF-8 never matches, whatever the pattern.
      {"", false, "caf\xE9", 0},
      {".*", false, "\xE9", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " / " + c.subject);
    Regex r = compile(c.pattern, c.caseless);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(nlRegex_matchString(r.get(), c.subject), c.expected);
  }
}

TEST(NlRegex, OneHandleServesManyMatches) {
  Regex r = compile("^L[0-9]+$");
  ASSERT_NE(r, nullptr);
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(nlRegex_matchString(r.get(), "L12"), 1);
    EXPECT_EQ(nlRegex_matchString(r.get(), "L1x"), 0);
  }
}

TEST(NlRegex, WideSubjectsAreMatchedAsUtf8) {
  Regex word = compile("gr\xC3\xBC\xC3\x9F", true);  // "grüß"
  ASSERT_NE(word, nullptr);
  EXPECT_EQ(nlRegex_matchStringW(word.get(), u"GRÜß Gott"), 1);
  EXPECT_EQ(nlRegex_matchStringW(word.get(), u"Gruss"), 0);

  Regex any = compile("^.$");
  ASSERT_NE(any, nullptr);
  EXPECT_EQ(nlRegex_matchStringW(any.get(), u"\U0001F600"), 1);  // a surrogate pair is one character

  // A text without a UTF-8 form does not match, not even a pattern that only the empty text
  // matches.
  Regex empty = compile("^$");
  ASSERT_NE(empty, nullptr);
  const char16_t lone[] = {u'a', 0xD800, u'b', 0};
  EXPECT_EQ(nlRegex_matchStringW(empty.get(), lone), 0);
  EXPECT_EQ(nlRegex_matchStringW(compile("a").get(), lone), 0);
  EXPECT_EQ(nlRegex_matchStringW(empty.get(), u""), 1);

  EXPECT_EQ(nlRegex_matchStringW(nullptr, u"a"), 0);
  EXPECT_EQ(nlRegex_matchStringW(any.get(), nullptr), 0);
  EXPECT_EQ(nlRegex_matchString(nullptr, "a"), 0);
  EXPECT_EQ(nlRegex_matchString(any.get(), nullptr), 0);
}

TEST(NlRegex, Utf8Conversion) {
  struct Case {
    std::u16string text;
    const char* utf8;  // null: no UTF-8 form
  } cases[] = {
      {u"", ""},
      {u"Level 1", "Level 1"},
      {u"\u00E9\u20AC", "\xC3\xA9\xE2\x82\xAC"},  // two and three bytes per unit
      {u"\U0001F600", "\xF0\x9F\x98\x80"},        // a pair: four bytes for two units
      {std::u16string(1, char16_t(0xDC00)), nullptr},
      {std::u16string{u'x', char16_t(0xD83D)}, nullptr},
  };
  for (const Case& c : cases) {
    char* out = nlRegex_toUtf8(c.text.c_str());
    if (c.utf8) {
      ASSERT_NE(out, nullptr);
      EXPECT_STREQ(out, c.utf8);
    } else {
      EXPECT_EQ(out, nullptr);
    }
    nlRegex_freeUtf8(out);
  }
  EXPECT_EQ(nlRegex_toUtf8(nullptr), nullptr);
}
