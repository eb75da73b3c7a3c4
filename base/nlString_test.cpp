// Base-library strings: token readers, case-folded compares, edits, truncation, logical names.
#include "nlString.h"
#include "nlStringCat.h"
#include "base/nlStatus.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using nl::kError;

namespace {

// Runs the 8-bit and wide string functions against small tables of inputs and expected results.
// The token table goes through both widths from one set of ASCII rows: widen and Wide build the
// char16_t forms, and Wide keeps a null argument null. The other tests pin return conventions,
// which vary from function to function: a count, a pointer, a 0/1 answer, a compare sign or
// kError. Several destinations are filled beforehand, so that a call that must not write can be
// told from one that writes an empty text. The tests share no mutable state and can run in any
// order.
std::u16string widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The wide form of an ASCII test text (null stays null).
struct Wide {
  // Building a std::string from a null pointer is undefined, so null is replaced by an empty text
  // here and remembered in the flag.
  explicit Wide(const char* s) : null(s == nullptr), text(widen(s ? s : "")) {}
  // Keeps a null character set distinct from an empty one. The pointer refers to this object's
  // text, so the Wide must outlive the call that uses it.
  const char16_t* get() const { return null ? nullptr : text.c_str(); }
  bool null;
  std::u16string text;
};

// One read of one token: the arguments in the order the readers take them, then the expected token
// and count. A null set is handed on as null.
struct TokenCase {
  const char* source;
  const char* skip;
  const char* trim;
  const char* remove;
  const char* separators;
  const char* stop;
  const char* quotes;  // null: the plain reader
  // 0 sets no limit. With 4, "abcdef,g" gives "abcd" and 4 consumed, so a following read would
  // begin at "ef".
  int maxLength;
  const char* token;
  // Counts source characters, not token characters. The separator that ends the token is included
  // and a stop character is not: "ab;cd" with stop ";" gives 2, while "ab,cdef" gives 3.
  int consumed;
};

// The counts can be checked by hand. In the row with the quoted x;y, the leading blank is 1, the
// quoted stretch 5 and the blank with z 2, which makes 8, and the final stop stays unread. The
// blank before z survives because the skip set applies at the front of the token.
const TokenCase kTokenCases[] = {
    // two blanks and a comma: an empty token, all three consumed
    {"  ,a", " ", nullptr, nullptr, ",", nullptr, nullptr, 0, "", 3},
    {"a", " ", nullptr, nullptr, ",", nullptr, nullptr, 0, "a", 1},
    {"", " ", nullptr, nullptr, ",", nullptr, nullptr, 0, "", 0},
    {"   ", " ", nullptr, nullptr, ",", nullptr, nullptr, 0, "", 3},
    // a stop character is left in the source
    {";rest", " ", nullptr, nullptr, ",", ";", nullptr, 0, "", 0},
    {"ab;cd", nullptr, nullptr, nullptr, ",", ";", nullptr, 0, "ab", 2},
    // removed characters are counted but not copied; the trim set cuts the token's end
    {"1-2-3,x", nullptr, nullptr, "-", ",", nullptr, nullptr, 0, "123", 6},
    {"12500,", nullptr, "0", nullptr, ",", nullptr, nullptr, 0, "125", 6},
    {"000,", nullptr, "0", nullptr, ",", nullptr, nullptr, 0, "", 4},
    {"ab  ,", nullptr, " ", nullptr, ",", nullptr, nullptr, 0, "ab", 5},
    // the limit splits a longer member
    {"abcdef,g", nullptr, nullptr, nullptr, ",", nullptr, nullptr, 4, "abcd", 4},
    {"ab,cdef", nullptr, nullptr, nullptr, ",", nullptr, nullptr, 3, "ab", 3},
    // quoted stretches: quotes dropped, separators and stops inside kept, counted
    {"\"a,b\",c", nullptr, nullptr, nullptr, ",", nullptr, "\"", 0, "a,b", 6},
    {" \"x;y\" z;", " ", nullptr, nullptr, ",", ";", "\"", 0, "x;y z", 8},
    {"'it''s',", nullptr, nullptr, nullptr, ",", nullptr, "'", 0, "its", 8},
    // any quote character opens or closes, whatever kind opened
    {"\"a'b,c", nullptr, nullptr, nullptr, ",", nullptr, "\"'", 0, "ab", 5},
    {"\"a-b\"-c", nullptr, nullptr, "-", ",", nullptr, "\"", 0, "a-bc", 7},
    {"\"open,end", nullptr, nullptr, nullptr, ",", nullptr, "\"", 0, "open,end", 9},
};

TEST(NlStringToken, BothWidthsReadTheTableAlike) {
  for (const TokenCase& c : kTokenCases) {
    SCOPED_TRACE(std::string(c.source) + " max " + std::to_string(c.maxLength));
    // The filler makes the empty-token rows meaningful: they pass only if the reader really writes
    // a terminator at the front.
    char token[64] = "untouched";
    // Rows without quotes go through the plain reader here, but the measuring call below uses the
    // Ext reader for them too. Such a row therefore also checks that null quotes make both readers
    // count alike.
    int consumed =
        c.quotes ? nlString_getTokenSizedExtA(token, c.source, c.skip, c.trim, c.remove,
                                              c.separators, c.stop, c.quotes, c.maxLength)
                 : nlString_getTokenSizedA(token, c.source, c.skip, c.trim, c.remove,
                                           c.separators, c.stop, c.maxLength);
    EXPECT_EQ(c.consumed, consumed);
    EXPECT_STREQ(c.token, token);
    // measuring without a token buffer gives the same count
    EXPECT_EQ(consumed, nlString_getTokenSizedExtA(nullptr, c.source, c.skip, c.trim, c.remove,
                                                   c.separators, c.stop, c.quotes, c.maxLength));

    // These are named locals because get() returns pointers into them, which must stay valid
    // through the wide call.
    Wide source(c.source), skip(c.skip), trim(c.trim), remove(c.remove), sep(c.separators),
        stop(c.stop), quotes(c.quotes);
    char16_t wtoken[64] = u"untouched";
    // The wide pass uses the Ext reader for all rows, with null quotes where the row has none.
    int wconsumed = nlString_getTokenSizedExtW(wtoken, source.get(), skip.get(), trim.get(),
                                               remove.get(), sep.get(), stop.get(), quotes.get(),
                                               c.maxLength);
    EXPECT_EQ(c.consumed, wconsumed);
    EXPECT_EQ(widen(c.token), std::u16string(wtoken));
  }
}

// Shows the loop a caller is expected to write: advance by the returned count and stop at 0.
TEST(NlStringToken, CallerLoopReadsEveryFieldAndEndsWithZero) {
  const char* line = "  ,a, \"b,c\" ,d";
  std::string fields;
  char token[32];
  int at = 0;
  int n = 0;
  // The count, not the token, signals the end, because an empty field is a valid result. The reads
  // consume 3, 2, 8 and 1 characters, 14 in total, and the fifth starts on the terminator and
  // gives 0.
  while ((n = nlString_getTokenExtA(token, line + at, " ", " ", nullptr, ",", nullptr, "\"")) >
         0) {
    fields += std::string("[") + token + "]";
    at += n;
  }
  EXPECT_EQ("[][a][b,c][d]", fields);
  // The counts must add up to the whole line; a smaller sum would mean that the loop stopped
  // before the last field.
  EXPECT_EQ(static_cast<int>(std::strlen(line)), at);

  std::u16string wline = u"x;y";
  char16_t wtoken[8];
  EXPECT_EQ(2, nlString_getTokenW(wtoken, wline.c_str(), nullptr, nullptr, nullptr, u";", nullptr));
  // The last field has no separator behind it, so its count is 1 where the field before it gave 2.
  EXPECT_EQ(1, nlString_getTokenW(wtoken, wline.c_str() + 2, nullptr, nullptr, nullptr, u";",
                                  nullptr));
  EXPECT_EQ(std::u16string(u"y"), wtoken);
}

// A null source differs from an empty one: the empty source in the table overwrites the buffer
// with an empty token, whereas null leaves it untouched. Both give 0.
TEST(NlStringToken, NullSourceLeavesTheTokenAlone) {
  char token[8] = "keep";
  EXPECT_EQ(0, nlString_getTokenA(token, nullptr, " ", nullptr, nullptr, ",", nullptr));
  EXPECT_STREQ("keep", token);
}

// Null counts as equal (0) in cmpNoCase, but the N, prefix and suffix forms give -1 for it, and
// the N forms also give -1 for a count of 0 or less. A caller that tests for 0 must know which
// form it uses.
TEST(NlStringCompare, NullAndCountRulesDifferPerFunction) {
  struct Case {
    const char* name;
    int result;
    int expected;
  };
  // The calls run while the table is being built, so the loop below only compares stored results,
  // and the name identifies a failing row. In "suffix mismatch" the tails ".dwg" and ".dgn" first
  // differ at W against G, which gives 1.
  const Case cases[] = {
      {"cmpNoCase empty empty", nlString_cmpNoCaseA("", ""), 0},
      {"cmpNoCase null text", nlString_cmpNoCaseA(nullptr, "abc"), 0},
      {"cmpNoCase text null", nlString_cmpNoCaseA("abc", nullptr), 0},
      {"cmpNoCase folded", nlString_cmpNoCaseA("Level_1", "LEVEL_1"), 0},
      {"cmpNoCase prefix is less", nlString_cmpNoCaseA("ab", "ABC"), -1},
      {"cmpNoCase longer is greater", nlString_cmpNoCaseA("abcd", "ABC"), 1},
      // folding to upper case puts '_' (0x5F) after the upper-case letters
      {"cmpNoCase underscore after letters", nlString_cmpNoCaseA("_", "z"), 1},
      {"cmpNoCaseN n 0", nlString_cmpNoCaseNA("a", "a", 0), -1},
      {"cmpNoCaseN negative n", nlString_cmpNoCaseNA("a", "a", -3), -1},
      {"cmpNoCaseN null", nlString_cmpNoCaseNA(nullptr, "a", 1), -1},
      {"cmpNoCaseN first n", nlString_cmpNoCaseNA("abcX", "ABCy", 3), 0},
      {"cmpNoCaseN n past both", nlString_cmpNoCaseNA("abc", "ABC", 50), 0},
      {"prefix", nlString_cmpPrefixNoCaseA("Drawing.dgn", "DRAW"), 0},
      {"prefix empty", nlString_cmpPrefixNoCaseA("x", ""), 0},
      {"prefix longer than text", nlString_cmpPrefixNoCaseA("dr", "draw"), -1},
      {"prefix null", nlString_cmpPrefixNoCaseA(nullptr, ""), -1},
      {"suffix", nlString_cmpSuffixNoCase("site plan.DGN", ".dgn"), 0},
      {"suffix empty", nlString_cmpSuffixNoCase("x", ""), 0},
      {"suffix null", nlString_cmpSuffixNoCase("x", nullptr), -1},
      {"suffix mismatch", nlString_cmpSuffixNoCase("plan.dwg", ".dgn"), 1},
      {"suffixN tails", nlString_cmpSuffixNoCaseNA("abcXYZ", "qqxyz", 3), 0},
      // a tail shorter than n is the whole text, compared in full
      {"suffixN short text", nlString_cmpSuffixNoCaseNA("yz", "xyz", 3), 1},
      {"suffixN n 0", nlString_cmpSuffixNoCaseNA("a", "a", 0), -1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, c.result) << c.name;

  // The ß is the same character on both sides, so the match needs no folding of it; the other
  // letters do fold.
  EXPECT_EQ(0, nlString_cmpNoCaseW(u"straße", u"STRAßE"));
  EXPECT_EQ(0, nlString_cmpNoCaseW(nullptr, u"x"));
  // Folding in the wide form reaches beyond ASCII: é and É compare equal.
  EXPECT_EQ(0, nlString_cmpNoCaseNW(u"\u00e9t\u00e9", u"\u00c9T\u00c9", 3));
  EXPECT_EQ(-1, nlString_cmpNoCaseNW(u"a", u"a", 0));
  EXPECT_EQ(0, nlString_cmpSuffixNoCaseNW(u"plan.DGN", u".dgn", 4));
}

// The limit counts characters of the searched text, and a match must end within it.
TEST(NlStringSearch, FindsFoldedOccurrencesWithinTheLimit) {
  const char* text = "Model Sheet 2";
  EXPECT_EQ(text + 6, nlString_strNoCaseA(text, "SHEET"));
  EXPECT_EQ(nullptr, nlString_strNoCaseNA(text, "sheet", 10));  // cut before its end
  // "Sheet" starts at 6 and has 5 characters, so 11 is the smallest limit that still holds it.
  EXPECT_EQ(text + 6, nlString_strNoCaseNA(text, "sheet", 11));
  EXPECT_EQ(nullptr, nlString_strNoCaseNA(text, "sheet", 0));
  EXPECT_EQ(nullptr, nlString_strNoCaseA("", "x"));
  // An empty sought text is not found in an empty text, unlike strstr, which would return the text
  // itself.
  EXPECT_EQ(nullptr, nlString_strNoCaseA("", ""));
  EXPECT_EQ(nullptr, nlString_strNoCaseA(nullptr, "x"));
  const char16_t* wide = u"Ébauche finale";
  EXPECT_EQ(wide, nlString_strNoCaseW(wide, u"éBAU"));
  EXPECT_EQ(wide + 8, nlString_strNoCaseNW(wide, u"FIN", 14));
  // The expected result is the blank at index 5, although the two-character sequence " 2" first
  // occurs at index 11. Do not rely on this function as a plain substring search.
  EXPECT_EQ(text + 5, nlString_findSubString(text, " 2"));
  EXPECT_EQ(nullptr, nlString_findSubString(text, nullptr));
}

TEST(NlStringCopy, CopiesCountsAndClassifies) {
  char dst[8] = "old";
  // A count of 0 writes nothing at all, not even a terminator, so the old text remains.
  EXPECT_EQ(0, nlString_copyNA(dst, "new", 0));
  EXPECT_STREQ("old", dst);
  EXPECT_EQ(3, nlString_copyNA(dst, "abcdef", 3));
  EXPECT_STREQ("abc", dst);
  char16_t wdst[8];
  // The source ends before the count does, so the result is 2. The buffer starts uninitialized, so
  // the comparison below also depends on the terminator being written.
  EXPECT_EQ(2, nlString_copyNW(wdst, u"xy", 5));
  EXPECT_EQ(std::u16string(u"xy"), wdst);

  EXPECT_EQ(4, nlString_countCharsA("a,b;c,d;e", ",;"));
  EXPECT_EQ(0, nlString_countCharsA(nullptr, ","));
  EXPECT_EQ(2, nlString_countCharsW(u"1.5.0", u"."));

  struct Case {
    const char* name;
    int result;
    int expected;
  };
  // The second argument selects the question: 1 asks whether all characters qualify, 0 whether at
  // least one does. An empty or null text gives 0. The Ext forms add two flags, first for a
  // decimal point and then for a minus sign, which is accepted at the front but not inside "1-2".
  const Case cases[] = {
      {"alpha all", nlString_isAlpha("Abc", 1), 1},
      {"alpha all with digit", nlString_isAlpha("Ab1", 1), 0},
      {"alpha any", nlString_isAlpha("12a", 0), 1},
      {"alpha empty", nlString_isAlpha("", 0), 0},
      {"alpha null", nlString_isAlpha(nullptr, 1), 0},
      {"alnum all", nlString_isAlphaNumeric("A1b2", 1), 1},
      {"alnum blank", nlString_isAlphaNumeric("A1 b2", 1), 0},
      {"numeric all", nlString_isNumericA("0123", 1), 1},
      {"numeric none", nlString_isNumericA("abc", 0), 0},
      {"ext point", nlString_isNumericExtA("-12.5", 1, 1, 1), 1},
      {"ext no point", nlString_isNumericExtA("12.5", 1, 0, 1), 0},
      {"ext minus inside", nlString_isNumericExtA("1-2", 1, 1, 1), 0},
      {"ext minus refused", nlString_isNumericExtA("-1", 1, 1, 0), 0},
      {"printable all", nlString_isPrintable("a b~", 1), 1},
      {"printable tab", nlString_isPrintable("a\tb", 1), 0},
      {"printable del", nlString_isPrintable("\x7f", 0), 0},
      {"printable high", nlString_isPrintable("\xfe", 1), 1},
      {"printable 255", nlString_isPrintable("\xff", 1), 0},
      {"wide digits", nlString_isNumericW(u"2024", 1), 1},
      {"wide ext", nlString_isNumericExtW(u"-0.25", 1, 1, 1), 1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, c.result) << c.name;
}

TEST(NlStringReplace, ReplacesEveryOccurrenceWithinTheLimit) {
  struct Case {
    const char* source;
    const char* oldText;
    const char* newText;
    // A replacement has to keep the result shorter than this. With 7, "a.b.c" becomes "a--b.c" (6
    // characters), and the second replacement would make 7, so it is left out. An unchanged source
    // may fill the maximum exactly, as "abcde" does with 5.
    int maxLength;
    int caseSensitive;
    // 0 means that at least one replacement was made, even if the limit prevented later ones.
    // kError here still comes with a written destination.
    int status;
    const char* result;
  };
  const Case cases[] = {
      {"a-b-c", "-", "+", 63, 1, 0, "a+b+c"},
      {"Level LEVEL level", "level", "L", 63, 0, 0, "L L L"},
      {"Level LEVEL level", "level", "L", 63, 1, 0, "Level LEVEL L"},
      // a replacement that forms the old text again is replaced too
      {"aab", "ab", "b", 63, 1, 0, "b"},
      // no occurrence: the source, and 0x8000
      {"none", "x", "y", 63, 1, kError, "none"},
      // a replacement reaching the maximum is not made; the ones before it stay
      {"a.b.c", ".", "--", 7, 1, 0, "a--b.c"},
      {"a-b", "-", "####", 6, 1, kError, "a-b"},
      // the unchanged source is cut to the maximum
      {"abcdefgh", "x", "y", 5, 1, kError, "abcde"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source) + ": " + c.oldText + " -> " + c.newText);
    char dst[64] = "";
    EXPECT_EQ(c.status,
              nlString_replace(dst, c.source, c.oldText, c.newText, c.maxLength, c.caseSensitive));
    EXPECT_STREQ(c.result, dst);
  }
}

// Because the result is searched again after a replacement, a new text that contains the old one
// would never finish: "a" to "xa" would give "xa", "xxa" and so on. These pairs are rejected
// before the destination is touched, as is an empty old text.
TEST(NlStringReplace, RefusesEndlessReplacementsWithoutWriting) {
  struct Case {
    const char* oldText;
    const char* newText;
    int caseSensitive;
  };
  const Case cases[] = {
      {"ab", "ab", 1},
      {"ab", "AB", 0},   // equal when folded
      {"a", "xa", 1},    // the new text holds the old one
      {"a", "bA", 0},    // ... found the way a case-folded replacement searches
      {"", "x", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.oldText) + " -> " + c.newText);
    char dst[16] = "unchanged";
    // The source contains "a" but not "ab", so the first rows show that the pair itself is refused
    // whether or not it occurs in the source.
    EXPECT_EQ(kError, nlString_replace(dst, "a b a", c.oldText, c.newText, 15, c.caseSensitive));
    EXPECT_STREQ("unchanged", dst);
  }
  // exactly, "Ab" neither equals nor holds "ab"
  char dst[16];
  EXPECT_EQ(0, nlString_replace(dst, "ab AB", "ab", "Ab", 15, 1));
  EXPECT_STREQ("Ab AB", dst);
  EXPECT_EQ(kError, nlString_replace(nullptr, "a", "a", "b", 15, 1));
}

TEST(NlStringEdit, ReplaceCharsTrimPadAndUnderscore) {
  char dst[32];
  // Each character found in the set is replaced by the whole replacement text, so "/" and "\" both
  // become "_".
  EXPECT_EQ(0, nlString_replaceCharsA(dst, "a/b\\c", "/\\", "_", 0));
  EXPECT_STREQ("a_b_c", dst);
  // With a null set and the last flag on, unprintable characters are the ones affected, and a null
  // replacement deletes them. The literal is split because "c" would otherwise be read as part of
  // the hex escape.
  EXPECT_EQ(0, nlString_replaceCharsA(dst, "a\tb\x7f" "c", nullptr, nullptr, 1));
  EXPECT_STREQ("abc", dst);
  // The replacement may be longer than one character, so the result can outgrow the source and the
  // caller must provide the room.
  EXPECT_EQ(0, nlString_replaceCharsA(dst, "x:y", ":", "<colon>", 0));
  EXPECT_STREQ("x<colon>y", dst);
  char inPlace[16] = "a:b:c";
  // Source and destination may be the same buffer, shown here for a replacement that shrinks the
  // text.
  EXPECT_EQ(0, nlString_replaceCharsA(inPlace, inPlace, ":", "", 0));
  EXPECT_STREQ("abc", inPlace);
  EXPECT_EQ(kError, nlString_replaceCharsA(dst, "", ":", "_", 0));
  char16_t wdst[16];
  // the wide filter tests the low byte: U+0141 (low byte 'A') stays, U+0100 (low byte 0) goes
  EXPECT_EQ(0, nlString_replaceCharsW(wdst, u"\u0141\u0100\u0009x", nullptr, u"?", 1));
  EXPECT_EQ(std::u16string(u"\u0141??x"), wdst);

  char spaced[16] = "a b  c";
  EXPECT_EQ(0, nlString_spaceToUnderscoreA(spaced));
  EXPECT_STREQ("a_b__c", spaced);
  // An empty text is reported as kError, although there is nothing to change.
  char empty[1] = "";
  EXPECT_EQ(kError, nlString_spaceToUnderscoreA(empty));
  char16_t wspaced[8] = u"x y";
  EXPECT_EQ(0, nlString_spaceToUnderscoreW(wspaced));
  EXPECT_EQ(std::u16string(u"x_y"), wspaced);

  char padded[16] = " \t name \t ";
  nlString_TrimLeadingWhiteSpace(padded);
  EXPECT_STREQ("name \t ", padded);
  nlString_TrimTrailingWhiteSpace(padded);
  EXPECT_STREQ("name", padded);
  // A text of blanks and tabs alone must stop at its start and become empty.
  char blanks[8] = " \t ";
  nlString_TrimTrailingWhiteSpace(blanks);
  EXPECT_STREQ("", blanks);

  char buffer[8] = "ab";
  // The arguments after the pad character are the number wanted and the buffer's full size; the
  // result is the number added.
  EXPECT_EQ(3, nlStringCat_padWithChars(buffer, '.', 3, 8));
  EXPECT_STREQ("ab...", buffer);
  // Five characters are in use, so 8 - 5 - 1 leaves room for 2 of the 9 requested.
  EXPECT_EQ(2, nlStringCat_padWithChars(buffer, '-', 9, 8));  // room for 2 and the terminator
  EXPECT_STREQ("ab...--", buffer);
  // In a full buffer the result is zero or negative; the test accepts either, so callers should
  // not rely on one exact value.
  EXPECT_GE(0, nlStringCat_padWithChars(buffer, '-', 1, 8));
  EXPECT_STREQ("ab...--", buffer);
  // Without a buffer the requested number comes back unchanged.
  EXPECT_EQ(4, nlStringCat_padWithChars(nullptr, '-', 4, 8));
}

TEST(NlStringTruncate, CutsToExactlyTheMaximumWithTheEllipsis) {
  struct Case {
    const char* source;
    const char* ellipsis;
    // The maximum counts the ellipsis but not the terminator, so the destination needs one more
    // element. For 8 and the default "..." the source keeps 8 - 3 = 5 characters, giving
    // "01234...".
    int max;
    const char* result;
    int length;
  };
  const Case cases[] = {
      {"0123456789", nullptr, 8, "01234...", 8},
      {"01234567", nullptr, 8, "01234567", 8},
      {"short", nullptr, 8, "short", 5},
      {"0123456789", "~", 6, "01234~", 6},
      {"0123456789", nullptr, 4, "0...", 4},
      {"0123456789", nullptr, 3, "", 0},     // below 4: nothing written
      {"0123456789", "#####", 5, "", 0},     // an ellipsis as long as the maximum
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " " + std::to_string(c.max));
    char dst[16] = "";
    EXPECT_EQ(c.length, nlString_truncate(dst, c.source, c.ellipsis, c.max));
    EXPECT_STREQ(c.result, dst);
  }
  char dst[16] = "";
  EXPECT_EQ(0, nlString_truncate(dst, nullptr, nullptr, 8));
}

// The limit applies to the characters added by one call, not to the total length, and the result
// is the number added.
TEST(NlStringFormat, CatSizedAppendsAtMostN) {
  char dst[32] = "n=";
  EXPECT_EQ(3, nlString_catSizedV(dst, 10, "%d", 123));
  EXPECT_STREQ("n=123", dst);
  EXPECT_EQ(4, nlString_catSizedV(dst, 4, "%s", "abcdefgh"));
  EXPECT_STREQ("n=123abcd", dst);
  EXPECT_EQ(0, nlString_catSizedV(dst, 0, "%s", "x"));
  EXPECT_EQ(0, nlString_catSizedV(dst, 4, nullptr));
  // A %n conversion is refused with -1 and the destination keeps its text, which the next line
  // checks.
  EXPECT_EQ(-1, nlString_catSizedV(dst, 4, "%n", nullptr));
  EXPECT_STREQ("n=123abcd", dst);
}

TEST(NlStringSymbols, FeetAndInchesBecomeLettersAndOthersAreFiltered) {
  char dst[32];
  // The foot mark becomes "ft" and the inch mark "in", so 5 source characters give 7. The
  // destination must allow for this growth.
  EXPECT_EQ(7, nlString_symbolsToAlpha(dst, "6'10\"", 0));
  EXPECT_STREQ("6ft10in", dst);
  EXPECT_EQ(3, nlString_symbolsToAlpha(dst, "a\tb", 1));
  EXPECT_STREQ("a?b", dst);
  // With the last argument 0 the byte 0xE9 becomes "?", and with 1, below, it is kept, while 0xFF
  // is replaced even then. The literal is split because "a" is a hex digit.
  EXPECT_EQ(3, nlString_symbolsToAlpha(dst, "\xe9" "a\x7f", 0));
  EXPECT_STREQ("?a?", dst);
  EXPECT_EQ(2, nlString_symbolsToAlpha(dst, "\xe9\xff", 1));
  EXPECT_STREQ("\xe9?", dst);
  EXPECT_EQ(0, nlString_symbolsToAlpha(nullptr, "x", 0));

  // This is an array, not a pointer to a literal, because the filter rewrites the text in place.
  // The ø and é each become "~", so the length does not change.
  char16_t wide[] = u"Sø é a~";
  FilterNonANSIWChar(wide);
  EXPECT_EQ(std::u16string(u"S~ ~ a~"), wide);
  FilterNonANSIWChar(nullptr);
}

// The result is 1 for a match and 0 otherwise, the reverse of the compare functions, where 0 means
// equal.
TEST(NlStringLogicalNames, GlobWithoutBacktracking) {
  struct Case {
    const char* pattern;
    const char* name;
    // When set, the separator splits the pattern into alternatives and one match is enough. When
    // clear, "X*;LV*" is a single pattern and fails on the first letter of "LV01".
    int several;
    int caseSensitive;
    int expected;
  };
  const Case cases[] = {
      {"A*B", "AxxB", 0, 1, 1},
      {"A*B", "AxBxB", 0, 1, 0},  // "*" stops at the first B; no backtracking
      {"*", "", 0, 1, 1},
      {"*", "anything", 0, 1, 1},
      {"", "", 0, 1, 1},
      {"", "x", 0, 1, 0},
      {"AB?", "AB", 0, 1, 0},
      {"AB?", "ABC", 0, 1, 1},
      {"A?C*", "ABC", 0, 1, 1},
      {"ab*", "ABC", 0, 1, 0},
      {"ab*", "ABC", 0, 0, 1},
      {"  LV*  ", "\tLV01 ", 0, 1, 1},
      {"X*;LV*", "LV01", 1, 1, 1},
      {"X*;Y*", "LV01", 1, 1, 0},
      {"X*;LV*", "LV01", 0, 1, 0},  // one alternative without the several flag
      {"X;", "", 1, 1, 1},          // an empty alternative matches an empty name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.name);
    EXPECT_EQ(c.expected,
              nlString_CompareLogicalNames2(c.pattern, c.name, c.several, ';', c.caseSensitive));
  }
  // The form without a case argument compares exactly, so "ab" does not match "AB".
  EXPECT_EQ(0, nlString_CompareLogicalNames("ab", "AB", 0, ';'));
  EXPECT_EQ(0, nlString_CompareLogicalNames2(nullptr, "x", 0, ';', 0));
}

TEST(NlStringConvert, WideToNarrowInTheCurrentCodePage) {
  // The caller owns the returned text and must release it with nlString_freeNarrow, which also
  // accepts null.
  char* narrow = nlString_wideToNewNarrow(u"Grüße");
  ASSERT_NE(nullptr, narrow);
  // The expected bytes are the UTF-8 forms of ü and ß, so the test relies on UTF-8 being the
  // current code page. The literal is split to keep "e" out of the hex escape.
  EXPECT_STREQ("Gr\xc3\xbc\xc3\x9f" "e", narrow);
  nlString_freeNarrow(narrow);
  nlString_freeNarrow(nullptr);
  EXPECT_EQ(nullptr, nlString_wideToNewNarrow(nullptr));

  char dst[16];
  const char16_t lone[] = {u'a', 0xD800, u'b', 0};  // a lone surrogate has no narrow form
  EXPECT_EQ(3, nlString_wideToNarrow(dst, lone));
  EXPECT_STREQ("a?b", dst);
  // One character outside the basic plane takes two UTF-16 units and four UTF-8 bytes; the result
  // counts bytes.
  EXPECT_EQ(4, nlString_wideToNarrow(dst, u"\U0001F600"));
  EXPECT_EQ(0, nlString_wideToNarrow(nullptr, u"x"));
}

}  // namespace
