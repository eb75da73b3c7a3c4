// The wildcard matcher of levels 0 to 3 (and above 5) against the walk it replaced
// (qvStringMatchReference_test.h), over generated patterns and texts: every result must agree,
// wide and 8-bit, with and without case. The alphabets mix the wildcards and set syntax with
// letters of both cases, the units whose case forms differ between upper- and lower-casing
// (U+212A KELVIN SIGN, U+0130, U+0131, U+017F) and non-ASCII letters, so the folding short
// cuts, the exact short-cut and the '*' pruning all meet their edge cases. Levels 4 and 5 on wide
// texts are checked against the 8-bit matcher on the same texts in UTF-8.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "nlRegex.h"
#include "qvString/qvStringMatch.h"
#include "qvStringMatchReference_test.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

template <typename Ch>
std::basic_string<Ch> draw(std::mt19937& gen, const std::basic_string<Ch>& alphabet, size_t maxLen) {
  std::basic_string<Ch> s(std::uniform_int_distribution<size_t>(0, maxLen)(gen), Ch(0));
  for (Ch& c : s) c = alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(gen)];
  return s;
}

// A text that often fits the pattern: the pattern with each wildcard and set syntax unit
// replaced by a drawn text unit or run, so matches are common and not only failures.
template <typename Ch>
std::basic_string<Ch> near(std::mt19937& gen, const std::basic_string<Ch>& pattern,
                           const std::basic_string<Ch>& textAlphabet) {
  std::basic_string<Ch> out;
  for (Ch c : pattern) {
    if (c == Ch('*'))
      out += draw(gen, textAlphabet, 3);
    else if (c == Ch('?') || c == Ch('|') || c == Ch('['))
      out += draw(gen, textAlphabet, 1);
    else if (c != Ch(']') && c != Ch('^') && c != Ch(','))
      out += c;
  }
  return out;
}

// Generated pairs, or (given) the one pattern and text as they stand.
template <typename Ch, typename Match>
void crossCheck(const std::basic_string<Ch>& patternAlphabet, const std::basic_string<Ch>& textAlphabet,
                Match match, unsigned seed, bool given = false) {
  std::mt19937 gen(seed);
  int mismatches = 0;
  for (int round = 0; round < (given ? 1 : 40000) && mismatches < 10; ++round) {
    const std::basic_string<Ch> pattern = given ? patternAlphabet : draw(gen, patternAlphabet, 9);
    const std::basic_string<Ch> text =
        given ? textAlphabet : round % 2 ? draw(gen, textAlphabet, 10) : near(gen, pattern, textAlphabet);
    for (int level : {0, 1, 2, 3, 6}) {
      for (bool caseSensitive : {false, true}) {
        bool expected = false, actual = false;
        const int expectedStatus =
            qvStringMatchReference::matchPattern(&expected, pattern.c_str(), text.c_str(), level, caseSensitive);
        const int status = match(&actual, pattern.c_str(), text.c_str(), static_cast<QVSTRING_WILDCARD_Level>(level),
                                 caseSensitive);
        if (status != expectedStatus || actual != expected) {
          ++mismatches;
          ADD_FAILURE() << "level " << level << (caseSensitive ? " exact" : " no case") << ", pattern units "
                        << testing::PrintToString(std::vector<int>(pattern.begin(), pattern.end())) << ", text units "
                        << testing::PrintToString(std::vector<int>(text.begin(), text.end())) << ": expected "
                        << expected << ", got " << actual;
        }
      }
    }
  }
}

TEST(QvStringMatchCrossCheck, WideAgreesWithTheFormerWalk) {
  const std::u16string patterns = u"aAbBiI-*?*?||[[]^,-\\\u212Ak\u0130\u0131\u017Fs\u00E9\u00C9";
  const std::u16string texts = u"aAbBiI-,[]\\\u212AkK\u0130\u0131\u017FsS\u00E9\u00C9";
  crossCheck(patterns, texts, qvStringMatch_withWildcards, 17);
  // A '[' after a backslash leaves a rest without wildcards for the short-cut, which then takes
  // a tail as long as the rest while the walk reads a set: draws seldom meet that.
  for (const char16_t* pattern : {u"*a\\[b]", u"?*a\\[b]", u"*\\[x]*a\\[b]", u"*\\[?]"})
    for (const char16_t* text : {u"xa\\[b]", u"a\\[b]", u"xa\\b", u"\\[x]a\\[b]", u"z\\[?]", u"\\q"})
      crossCheck(std::u16string(pattern), std::u16string(text), qvStringMatch_withWildcards, 0, true);
}

TEST(QvStringMatchCrossCheck, NarrowAgreesWithTheFormerWalk) {
  const std::string patterns = "aAbBzZ-*?*?||[[]^,-\\\xE9\xC9";
  const std::string texts = "aAbBzZ-,[]\\\xE9\xC9";
  crossCheck(patterns, texts, qvStringMatch_withWildcardsA, 29);
}

}  // namespace

namespace {

// Levels 4 and 5 on wide texts against the 8-bit matcher on the same texts in UTF-8, which is
// what the wide matcher handed to PCRE2 before it read wide texts by blocks (level 5 on ASCII
// texts only: others go to the locale's character set). Pattern and text sit at every unit offset
// of reused buffers, so the remembered entry of an address meets patterns that are its prefix,
// its extension or a neighbour, and texts end in every place of a block; some texts are too long
// for the stack copy and some hold non-ASCII units or a lone surrogate.
TEST(QvStringMatchCrossCheck, ExpressionLevelsAgreeWithTheNarrowMatcher) {
  const std::u16string patternAlphabet = u"aAb.^$*?+()|[]-\\\u00E9";
  const std::u16string textAlphabet = u"aAbB-.\u00E9";
  std::mt19937 gen(41);
  alignas(16) char16_t patterns[64], texts[320];
  int mismatches = 0;
  for (int round = 0; round < 20000 && mismatches < 10; ++round) {
    const size_t patternAt = gen() % 8, textAt = gen() % 8;
    std::u16string pattern = draw(gen, patternAlphabet, round % 3 ? 6 : 20);
    std::u16string text = round % 97 == 0 ? std::u16string(260 + gen() % 40, u'a') : draw(gen, textAlphabet, 30);
    if (round % 53 == 0) text += u'\xD800';
    std::char_traits<char16_t>::copy(patterns + patternAt, pattern.c_str(), pattern.size() + 1);
    std::char_traits<char16_t>::copy(texts + textAt, text.c_str(), text.size() + 1);
    const bool ascii = std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; });
    for (QVSTRING_WILDCARD_Level level : {QVSTRING_WILDCARD_PerlRegEx, QVSTRING_WILDCARD_PosixRegEx}) {
      if (level == QVSTRING_WILDCARD_PosixRegEx && !ascii) continue;
      for (bool caseSensitive : {false, true}) {
        bool expected = false, actual = false;
        char* pattern8 = nlRegex_toUtf8(pattern.c_str());
        char* text8 = nlRegex_toUtf8(text.c_str());
        ASSERT_NE(pattern8, nullptr);
        const int expectedStatus =
            text8 ? qvStringMatch_withWildcardsA(&expected, pattern8, text8, level, caseSensitive) : kError;
        nlRegex_freeUtf8(pattern8);
        nlRegex_freeUtf8(text8);
        const int status = qvStringMatch_withWildcards(&actual, patterns + patternAt, texts + textAt, level, caseSensitive);
        // A text without UTF-8 form fails at level 4 once the pattern compiled; that status stands.
        if (status != expectedStatus || (status == 0 && actual != expected)) {
          ++mismatches;
          ADD_FAILURE() << "level " << level << (caseSensitive ? " exact" : " no case") << ", pattern units "
                        << testing::PrintToString(std::vector<int>(pattern.begin(), pattern.end())) << ", text units "
                        << testing::PrintToString(std::vector<int>(text.begin(), text.end())) << ": expected "
                        << expectedStatus << "/" << expected << ", got " << status << "/" << actual;
        }
      }
    }
  }
}

}  // namespace
