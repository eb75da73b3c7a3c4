// The base library's list texts: member access and comparison, numeric members and ranges, and
// bit masks, each in its 8-bit and wide forms.
#include "nlStatus.h"
#include "nlStringAsList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nlTextTesting.h"

namespace {

using nl::kError;

using nlTextTesting::W;
using nlTextTesting::Wide;

// Runs the list functions over tables of cases, one test to a function or a small group of related
// ones. Each test loops over its local table, puts the case's text in the trace so that a failure
// names its row, and ends with calls outside the table, null arguments among them. EXPECT checks
// do not stop the test, so later rows still run after a mismatch. Where a function reads and
// writes through the same arguments, the loop sets them again before each call. The tests share no
// state and can run in any order.
TEST(nlStringAsList, SizeAndEntries) {
  struct Case {
    const char* list;
    const char* quotes;
    int size;
  } const cases[] = {
      {"a,b,", nullptr, 2}, {"a,,b", nullptr, 3}, {"", nullptr, 0},
      {",", nullptr, 1},    {"\"a,b\",c", "\"", 2}, {"\"a,b\",c", nullptr, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    EXPECT_EQ(nlString_listGetSize(c.list, ",", c.quotes), c.size);
  }
  EXPECT_EQ(nlString_listGetSize(nullptr, ",", nullptr), 0);
  EXPECT_EQ(nlString_listGetSize("a,b", nullptr, nullptr), 0);

  const char* list = "a, b,\"c,d\",e";
  EXPECT_EQ(nlString_listGetEntryA(list, ",", "\"", 0), list);
  EXPECT_EQ(nlString_listGetEntryA(list, ",", "\"", 1), list + 2);  // blanks included
  EXPECT_EQ(nlString_listGetEntryA(list, ",", "\"", 3), list + 11);
  // Without a quote set the comma inside the quoted text separates too, so member 3 is the tail d"
  // at offset 8, not the e at offset 11.
  EXPECT_EQ(nlString_listGetEntryA(list, ",", nullptr, 3), list + 8);
  EXPECT_EQ(nlString_listGetEntryA(list, ",", "\"", 4), nullptr);
  EXPECT_EQ(nlString_listGetEntryA(list, ",", "\"", -1), nullptr);
  EXPECT_EQ(nlString_listGetEntryA(nullptr, ",", "\"", 0), nullptr);
  // The result points into the list that was passed in, so one named string has to serve both the
  // call and the expected address; two separate conversions would give unrelated buffers.
  const std::u16string wide = W(list);
  EXPECT_EQ(nlString_listGetEntryW(wide.c_str(), u",", u"\"", 3), wide.c_str() + 11);
  EXPECT_EQ(nlString_listGetEntryW(wide.c_str(), nullptr, u"\"", 0), nullptr);
}

// An empty value is a member when the list holds an empty member, as in "a,,c". This differs from
// the comparison of two lists, which passes over empty members.
TEST(nlStringAsList, Membership) {
  struct Case {
    const char* list;
    const char* value;
    const char* quotes;
    int noCase;
    int member;
  } const cases[] = {
      {"a ,  b ,c", "b", nullptr, 0, 1},   {"a ,  b ,c", "B", nullptr, 1, 1},
      {"a ,  b ,c", "B", nullptr, 0, 0},   {"a ,  b ,c", "d", nullptr, 0, 0},
      {"a,,c", "", nullptr, 0, 1},         {"\"x,y\", z", "x,y", "\"", 0, 1},
      {"\"x,y\", z", "x,y", nullptr, 0, 0}, {"Gr\xC3\xBC\xC3\x9F" "e, x", "Gr\xC3\xBC\xC3\x9F" "e", nullptr, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.list) + " / " + c.value);
    EXPECT_EQ(nlString_listIsMemberExt(c.list, c.value, ",", " ", c.quotes, c.noCase), c.member);
    // The A and W forms take no quote set, so only rows without one can be expected to give the
    // same answer there.
    if (!c.quotes) {
      EXPECT_EQ(nlString_listIsMemberA(c.list, c.value, ",", " ", c.noCase), c.member);
      EXPECT_EQ(nlString_listIsMemberW(W(c.list).c_str(), W(c.value).c_str(), u",", u" ", c.noCase),
                c.member);
    }
  }
  EXPECT_EQ(nlString_listIsMemberA(nullptr, "a", ",", " ", 0), 0);
  EXPECT_EQ(nlString_listIsMemberA("a", nullptr, ",", " ", 0), 0);
  EXPECT_EQ(nlString_listIsMemberW(u"a", nullptr, u",", u" ", 0), 0);
}

// The two modes treat a longer second list differently: "a,b" against "a,b,c" fails in any order,
// because c has no partner in the first list, but passes in order, because reading stops with the
// first list.
TEST(nlStringAsList, ListsAreSame) {
  struct Case {
    const char* first;
    const char* second;
    int noCase;
    int anyOrder;
    int same;
  } const cases[] = {
      {"a,b,c", "c,b,a", 0, 1, 1},
      {"a,b", "a,b,c", 0, 1, 0},
      {"a,b,c", "a,b", 0, 1, 0},
      {" a , b", "b,a ", 0, 1, 1},
      {"A,b", "a,B", 1, 1, 1},
      {"A,b", "a,B", 0, 1, 0},
      {"a,b", "a,b", 0, 0, 1},
      // In order, an unequal pair makes the lists differ.
      {"a,b", "b,a", 0, 0, 0},
      {"a,b", "a,c", 0, 0, 0},
      {"a,b,c", "a,b", 0, 0, 0},
      // Extra members at the end of the second list are not looked at.
      {"a,b", "a,b,c", 0, 0, 1},
      // Empty members of the first list are passed over.
      {"a,,b", "a,b", 0, 0, 1},
      {"", "a", 0, 1, 0},
      {"", "", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " / " + c.second + (c.anyOrder ? " any order" : ""));
    EXPECT_EQ(nlString_listsAreSame(c.first, c.second, ",", " ", c.noCase, c.anyOrder), c.same);
  }
  EXPECT_EQ(nlString_listsAreSame(nullptr, "a", ",", " ", 0, 1), 0);
  EXPECT_EQ(nlString_listsAreSame("a", nullptr, ",", " ", 0, 0), 0);
}

TEST(nlStringAsList, FindDouble) {
  struct Case {
    double value;
    const char* list;
    // Offset counted from the start of the list to just past the match: "1.0, 2.5" has 8
    // characters, so its last member, with no separator after it, gives 8, while 1.0 plus its
    // comma gives 4.
    int offset;
  } const cases[] = {
      {2.5, "1.0, 2.5", 8},   // the end of the list
      {1.0, "1.0, 2.5", 4},   // just past the member and its separator
      {3.0, "1.0, 2.5", -1},
      {0.0, "x, 1", 2},       // a member that is no number reads as 0
      {2.5004, "1.0, 2.5", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.list) + " / " + std::to_string(c.value));
    EXPECT_EQ(nlStringAsList_findDoubleA(c.value, c.list, ",", 0.0001), c.offset);
    EXPECT_EQ(nlStringAsList_findDoubleW(c.value, W(c.list).c_str(), u",", 0.0001), c.offset);
  }
  EXPECT_EQ(nlStringAsList_findDoubleA(2.5, "1.0, 2.5", ",", 0.001), 8);
  EXPECT_EQ(nlStringAsList_findDoubleA(1, nullptr, ",", 1), -1);
  EXPECT_EQ(nlStringAsList_findDoubleW(1, u"1", nullptr, 1), -1);
}

TEST(nlStringAsList, IsNumericRange) {
  struct Case {
    const char* text;
    int result;
    // The flag is independent of the result: "1-x" is refused for its letter, yet the flag is 1
    // because a minus sign occurs.
    int listFlag;
  } const cases[] = {
      {"1.5-2.5", 1, 1}, {"3, 5-9", 1, 1}, {"1-x", 0, 1}, {"3", 1, 0},
      {",", 1, 1},       {" \t", 0, 0},     {"", 0, 0},    {"2.5", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Neither 0 nor 1, so a flag that was never written shows up as a mismatch.
    int flag = 7;
    EXPECT_EQ(nlStringAsList_isNumericRange(c.text, &flag), c.result);
    EXPECT_EQ(flag, c.listFlag);
    EXPECT_EQ(nlStringAsList_isNumericRange(c.text, nullptr), c.result);
  }
  int flag = 7;
  EXPECT_EQ(nlStringAsList_isNumericRange(nullptr, &flag), 0);
  // A null text leaves the caller's flag as it was, unlike an empty text, which sets it to 0.
  EXPECT_EQ(flag, 7);
}

TEST(nlStringAsList, IsValidNumericRange) {
  struct Case {
    const char* text;
    int allowSingle;
    // Limits on entry. The maximum counts only when it is greater than the minimum, so 0 and 0
    // leave the high end open, whereas -100 and 0 make the 8 of "-5-8" too large.
    int lowIn, highIn;
    int result;
    // Results can be written even when the call returns 0: "2-x" leaves 2 in low, and "7" with
    // single values disallowed still stores 7 in both ends. A caller must therefore check the
    // return value before using them.
    int lowOut, highOut, rangeFlag;
  } const cases[] = {
      {"5 - 8", 1, 0, 0, 1, 5, 8, 1},
      {"-5-8", 1, -100, -100, 1, -5, 8, 1},
      {"-5-8", 1, 0, 0, 1, 0, 8, 1},  // the low entry value is a minimum
      {"-5-8", 1, -100, 0, 0, -5, 0, 1},  // a high entry value above it is a maximum
      {"-5--2", 1, -100, -100, 1, -5, -2, 1},
      {"7", 1, 0, 0, 1, 7, 7, 0},
      {"7", 0, 0, 0, 0, 7, 7, 0},
      {"3--2", 1, 0, 0, 1, 3, 3, 0},
      // A lone negative number is a single value.
      {"-5", 1, -100, 0, 1, -5, -5, 0},
      // A high entry value above the low one is a maximum.
      {"12-15", 1, 10, 20, 1, 12, 15, 1},
      {"5-15", 1, 10, 20, 1, 10, 15, 1},
      {"12-25", 1, 10, 20, 0, 12, 20, 1},
      {"12-25", 1, 30, 20, 1, 30, 25, 1},
      {"7-2", 1, 0, 0, 1, 7, 2, 1},  // with a high address the order plays no part
      {"x-3", 1, 4, 4, 0, 4, 4, 0},
      {"2-x", 1, 0, 0, 0, 2, 0, 0},
      {"", 1, 4, 4, 0, 4, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.lowIn) + "," +
                 std::to_string(c.highIn));
    int low = c.lowIn, high = c.highIn, flag = 9;
    EXPECT_EQ(nlString_isValidNumericRangeA(c.text, c.allowSingle, &low, &high, &flag), c.result);
    EXPECT_EQ(low, c.lowOut);
    EXPECT_EQ(high, c.highOut);
    EXPECT_EQ(flag, c.rangeFlag);
    // Both ends are limits on entry and were overwritten by the 8-bit call, so they are restored
    // before the wide one.
    low = c.lowIn, high = c.highIn, flag = 9;
    EXPECT_EQ(nlString_isValidNumericRangeW(W(c.text).c_str(), c.allowSingle, &low, &high, &flag),
              c.result);
    EXPECT_EQ(low, c.lowOut);
    EXPECT_EQ(high, c.highOut);
    EXPECT_EQ(flag, c.rangeFlag);
  }
  // Without a high address a range must not descend.
  EXPECT_EQ(nlString_isValidNumericRangeA("2-7", 1, nullptr, nullptr, nullptr), 1);
  // The same text passes in the table, where an address for the high end is given.
  EXPECT_EQ(nlString_isValidNumericRangeA("7-2", 1, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(nlString_isValidNumericRangeA("7", 1, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(nlString_isValidNumericRangeA(nullptr, 1, nullptr, nullptr, nullptr), 0);
}

// The entry limits must hold for each member anew. For "1-10, 12-20" and 12, ends of 1 and 10 kept
// from the first member would act as limits and reject 20, so the second member could not match.
// When nothing matches, low and high keep their entry values, as the row for 11 shows.
TEST(nlStringAsList, MatchStringInAlphaNumericRange) {
  struct Case {
    const char* list;
    const char* value;
    int level;
    const char* quotes;
    int caseSensitive;
    int result;
    int low, high, rangeFlag;  // after the call (inputs are 0, 0 and 9)
  } const cases[] = {
      {"1-10, 12-20", "12", 1, nullptr, 1, 1, 12, 20, 1},
      {"AB*", "AB12", 1, nullptr, 1, 1, 0, 0, 0},
      // A numeric value outside every range member is not tried as a pattern on them.
      {"1-10, 12-20", "11", 1, nullptr, 1, 0, 0, 0, 0},
      {"x*, 5", "5", 1, nullptr, 1, 1, 5, 5, 0},
      {"1*", "15", 1, nullptr, 1, 1, 0, 0, 0},  // not a range: a pattern
      // The entry values of low and high bound the range test: 0 is a minimum.
      {"-3-2", "-1", 1, nullptr, 1, 0, 0, 0, 0},
      {"AB", "ab", 1, nullptr, 0, 1, 0, 0, 0},
      {"AB", "ab", 1, nullptr, 1, 0, 0, 0, 0},
      {"\"a,b\", c", "a,b", 0, "\"", 1, 1, 0, 0, 0},
      {"\"a,b\", c", "a,b", 0, nullptr, 1, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.list) + " / " + c.value);
    int low = 0, high = 0, flag = 9;
    EXPECT_EQ(nlStringAsList_matchStringInAlphaNumericRangeA(c.list, c.value, c.level, " ", " ",
                                                             nullptr, ",", c.quotes, &low, &high,
                                                             &flag, c.caseSensitive),
              c.result);
    EXPECT_EQ(low, c.low);
    EXPECT_EQ(high, c.high);
    EXPECT_EQ(flag, c.rangeFlag);
    low = 0, high = 0, flag = 9;
    // The quote set may be null in a row; the named object also stays alive through the call that
    // uses its pointer.
    const Wide quotes(c.quotes);
    EXPECT_EQ(nlStringAsList_matchStringInAlphaNumericRangeW(
                  W(c.list).c_str(), W(c.value).c_str(), c.level, u" ", u" ", nullptr, u",",
                  quotes.get(), &low, &high, &flag, c.caseSensitive),
              c.result);
    EXPECT_EQ(low, c.low);
    EXPECT_EQ(high, c.high);
  }
  // The three output addresses may be null; the value is still found inside the range.
  EXPECT_EQ(nlStringAsList_matchStringInAlphaNumericRangeA("1-3", "2", 1, " ", " ", nullptr, ",",
                                                           nullptr, nullptr, nullptr, nullptr, 1),
            1);
  EXPECT_EQ(nlStringAsList_matchStringInAlphaNumericRangeA(nullptr, "2", 1, " ", " ", nullptr,
                                                           ",", nullptr, nullptr, nullptr,
                                                           nullptr, 1),
            0);
}

TEST(nlStringAsList, BitMaskFromText) {
  struct Case {
    const char* text;
    int offset;
    // For "1, 3-5, 9" bits 1, 3, 4 and 5 add up to 2 + 8 + 16 + 32 = 0x3A, and 9 is bit 1 of the
    // second byte, 0x02. With offset 10 the number 12 becomes bit 2, 0x04.
    std::vector<unsigned char> mask;  // two bytes
  } const cases[] = {
      {"1, 3-5, 9", 0, {0x3A, 0x02}},
      {"5-5, 7-5", 0, {0x00, 0x00}},  // equal or reversed ends set nothing
      {"12", 10, {0x04, 0x00}},
      {"3", 10, {0x00, 0x00}},        // below the offset
      {"-3", 0, {0x0F, 0x00}},        // a minus sign and a number: 0 to n
      {"0-100000", 0, {0xFF, 0xFF}},  // bits beyond the mask are ignored
      {"x, , 2", 0, {0x04, 0x00}},
      {"", 0, {0x00, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<unsigned char> mask = {0xAA, 0xAA};  // cleared first
    EXPECT_EQ(nlString_buildBitMaskFromStringA(mask.data(), c.text, 2, c.offset), 0);
    EXPECT_EQ(mask, c.mask);
    // The first call left its result here, so the mask is filled with stray bits again to show
    // that the wide form clears it too.
    mask = {0xAA, 0xAA};
    EXPECT_EQ(nlString_buildBitMaskFromStringW(mask.data(), W(c.text).c_str(), 2, c.offset), 0);
    EXPECT_EQ(mask, c.mask);
  }
  unsigned char mask[2] = {1, 1};
  EXPECT_EQ(nlString_buildBitMaskFromStringA(nullptr, "1", 2, 0), kError);
  EXPECT_EQ(nlString_buildBitMaskFromStringA(mask, nullptr, 2, 0), kError);
  // A null text is refused before the mask is cleared, so the old contents survive.
  EXPECT_EQ(mask[0], 1);
}

TEST(nlStringAsList, TextFromBitMask) {
  struct Case {
    // 0xAE holds bits 1, 2, 3, 5 and 7, and 0x03 adds 8 and 9. The run 7-9 therefore crosses the
    // byte boundary and must still come out as one range.
    std::vector<unsigned char> mask;
    int offset;
    const char* text;
  } const cases[] = {
      {{0xAE, 0x03}, 0, "1-3,5,7-9"},
      {{0x06, 0x00}, 0, "1-2"},
      {{0x00, 0x00}, 0, ""},
      {{0x01, 0x80}, 0, "0,15"},
      {{0x0E, 0x00}, 10, "11-13"},
      {{0xFF, 0xFF}, 0, "0-15"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The old text shows that an empty mask really writes an empty string. The function is not
    // told the buffer size, so the array must be large enough for the longest expected list.
    char text[64] = "junk";
    EXPECT_EQ(nlString_buildStringFromBitMaskA(text, c.mask.data(), 2, c.offset), 0);
    EXPECT_STREQ(text, c.text);
    char16_t wide[64] = u"junk";
    EXPECT_EQ(nlString_buildStringFromBitMaskW(wide, c.mask.data(), 2, c.offset), 0);
    // Comparing the arrays directly would compare addresses, so the wide result is turned into a
    // string first.
    EXPECT_EQ(std::u16string(wide), W(c.text));
  }
  char text[8];
  const unsigned char mask[1] = {1};
  EXPECT_EQ(nlString_buildStringFromBitMaskA(nullptr, mask, 1, 0), kError);
  EXPECT_EQ(nlString_buildStringFromBitMaskA(text, nullptr, 1, 0), kError);
}

}  // namespace
