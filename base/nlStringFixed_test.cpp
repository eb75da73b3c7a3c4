// The base library's lists in fixed buffers: appending, decimal ranges, normalising decimal and
// numeric lists, and truncation at a separator, in 8-bit and wide forms.
#include "nlStatus.h"
#include "nlStringFixed.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "nlTextTesting.h"

namespace {

using nl::kError;

using nlTextTesting::Buffers;
using nlTextTesting::W;

TEST(nlStringFixed, Append) {
  char list[2048] = "";
  EXPECT_EQ(nlStringFixed_listAppendA(list, "%s", "abc"), 0);
  EXPECT_STREQ(list, "Abc");  // the first member is capitalised
  EXPECT_EQ(nlStringFixed_listAppendA(list, "%d-%s", 4, "def"), 0);
  EXPECT_STREQ(list, "Abc, 4-def");
  EXPECT_EQ(nlStringFixed_listAppendA(list, ""), 0);  // an empty format changes nothing
  EXPECT_STREQ(list, "Abc, 4-def");
  EXPECT_EQ(nlStringFixed_listAppendExtA(list, ";", 0, "x\n"), 0);
  EXPECT_EQ(nlStringFixed_listAppendExtA(list, ";", 0, "y"), 0);  // no separator after a line end
  EXPECT_STREQ(list, "Abc, 4-def;x\ny");
  EXPECT_EQ(nlStringFixed_listAppendExtA(list, nullptr, 0, "z"), 0);
  EXPECT_STREQ(list, "Abc, 4-def;x\nyz");

  char fresh[2048] = "";
  EXPECT_EQ(nlStringFixed_listAppendExtA(fresh, ", ", 0, "abc"), 0);
  EXPECT_STREQ(fresh, "abc");
  fresh[0] = '\0';
  EXPECT_EQ(nlStringFixed_listAppendA(fresh, "1st"), 0);
  EXPECT_STREQ(fresh, "1st");
  // A formatted member is cut at 1023 characters.
  fresh[0] = '\0';
  const std::string longMember(1500, 'm');
  EXPECT_EQ(nlStringFixed_listAppendExtA(fresh, ", ", 0, "%s", longMember.c_str()), 0);
  EXPECT_EQ(std::strlen(fresh), 1023u);

  EXPECT_EQ(nlStringFixed_listAppendA(nullptr, "x"), kError);
  EXPECT_EQ(nlStringFixed_listAppendA(list, nullptr), kError);

  char16_t wide[64] = u"";
  EXPECT_EQ(nlStringFixed_listAppendW(wide, u"%s", u"\u00e9t\u00e9"), 0);
  EXPECT_EQ(nlStringFixed_listAppendW(wide, u"%d", 7), 0);
  EXPECT_EQ(std::u16string(wide), u"\u00c9t\u00e9, 7");
  EXPECT_EQ(nlStringFixed_listAppendExtW(wide, u"|", 0, u"%s", u"x"), 0);
  EXPECT_EQ(std::u16string(wide), u"\u00c9t\u00e9, 7|x");
}

TEST(nlStringFixed, DoubleRanges) {
  char list[256] = "";
  EXPECT_EQ(nlStringFixed_listAddDoubleRangeA(list, 1.5, 2.25, 3), 0);
  EXPECT_STREQ(list, "1.5-2.25");
  EXPECT_EQ(nlStringFixed_listAddDoubleRangeA(list, 2, 2, 2), 0);
  EXPECT_STREQ(list, "1.5-2.25, 2.0");
  EXPECT_EQ(nlStringFixed_listAddDoubleRangeA(list, 9, 3, 0), 0);  // not a rising range: low only
  EXPECT_STREQ(list, "1.5-2.25, 2.0, 9");
  EXPECT_EQ(nlStringFixed_listAddDoubleRangeA(nullptr, 1, 2, 1), kError);
  char16_t wide[64] = u"";
  EXPECT_EQ(nlStringFixed_listAddDoubleRangeW(wide, 1.5, 2.25, 3), 0);
  EXPECT_EQ(std::u16string(wide), u"1.5-2.25");

  struct Read {
    const char* text;
    int consumed;
    double low, high;
  } const reads[] = {
      {"5-8, 1-3", 4, 5, 8},
      {" 8 - 5 ,x", 8, 5, 8},   // swapped into order, blanks removed
      {"2", 1, 2, 2},
      {"-2", 2, -2, -2},        // a leading minus sign belongs to the number
      {"-5--2", 5, -5, -2},
      {"1e-3-2", 6, 0.001, 2},  // so does an exponent's
      {"5-", 2, 5, 5},
  };
  for (const Read& r : reads) {
    SCOPED_TRACE(r.text);
    double low = -1, high = -1;
    EXPECT_EQ(nlStringFixed_listReadDoubleRangeA(r.text, &low, &high), r.consumed);
    EXPECT_DOUBLE_EQ(low, r.low);
    EXPECT_DOUBLE_EQ(high, r.high);
    low = high = -1;
    EXPECT_EQ(nlStringFixed_listReadDoubleRangeW(W(r.text).c_str(), &low, &high), r.consumed);
    EXPECT_DOUBLE_EQ(low, r.low);
    EXPECT_DOUBLE_EQ(high, r.high);
  }
  double low = 0, high = 0;
  EXPECT_EQ(nlStringFixed_listReadDoubleRangeA("", &low, &high), 0);
  EXPECT_EQ(nlStringFixed_listReadDoubleRangeA("1", nullptr, &high), 0);
}

TEST(nlStringFixed, FormatDoubleRanges) {
  struct Case {
    const char* list;
    int decimals;
    const char* result;
  } const cases[] = {
      {"5-8, 1-3, 2, 6", 1, "1.0-3.0, 5.0-8.0"},
      {"1-5, 3-8", 1, "1.0-5.0, 3.0-8.0"},  // overlapping ranges both stay
      {"1-10, 2-3, 4-5", 0, "1-10"},        // each removal examines the member that moved up
      {"2-3, 2-3", 2, "2.0-3.0"},
      {"1.04-1.06, 1.0", 1, "1.0-1.1"},     // compared as written with the decimals
      {"", 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    Buffers list(c.list);
    EXPECT_EQ(nlStringFixed_listFormatDoubleRangeA(list.narrow, c.decimals), 0);
    EXPECT_STREQ(list.narrow, c.result);
    EXPECT_EQ(nlStringFixed_listFormatDoubleRangeW(list.wide, c.decimals), 0);
    EXPECT_EQ(std::u16string(list.wide), W(c.result));
  }
  // The normalised list is written up to 511 characters.
  std::string many;
  for (int i = 0; i < 200; ++i) many += (i ? ", " : "") + std::to_string(2 * i) + "-" + std::to_string(2 * i + 1);
  char list[4096];
  std::strcpy(list, many.c_str());
  EXPECT_EQ(nlStringFixed_listFormatDoubleRangeA(list, 1), 0);
  EXPECT_EQ(std::strlen(list), 511u);
  EXPECT_EQ(std::string(list).substr(0, 18), "0.0-1.0, 2.0-3.0, ");
  EXPECT_EQ(nlStringFixed_listFormatDoubleRangeA(nullptr, 1), 0);
}

TEST(nlStringFixed, FormatNumericRanges) {
  struct Case {
    const char* list;
    int lowest, highest;
    int status;
    const char* result;
  } const cases[] = {
      {"9, 1, 2, 3, 3", 0, 16, 0, "1-3,9"},
      {"9, 1, 2, 3", 5, 16, 0, "9"},    // numbers below the lowest go
      {"1, 20", 0, 16, 0, "1"},         // and those beyond the mask
      {"4-6, 5-9, 12", 0, 16, 0, "4-9,12"},
      {"1", -1, 16, kError, "1"},
      {"1", 5, 5, kError, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    Buffers list(c.list);
    EXPECT_EQ(nlStringFixed_listFormatNumericRangeA(list.narrow, c.lowest, c.highest), c.status);
    EXPECT_STREQ(list.narrow, c.result);
    EXPECT_EQ(nlStringFixed_listFormatNumericRangeW(list.wide, c.lowest, c.highest), c.status);
    EXPECT_EQ(std::u16string(list.wide), W(c.result));
  }
  EXPECT_EQ(nlStringFixed_listFormatNumericRangeA(nullptr, 0, 8), kError);
}

TEST(nlStringFixed, TruncateBySeparator) {
  struct Case {
    const char* list;
    const char* ellipsis;  // null: none
    int maxLength;
    const char* quotes;
    int status;
    const char* result;
  } const cases[] = {
      {"aa, bb, cc, dd", "...", 8, nullptr, 0, "aa..."},
      {"aa, bb, cc, dd", nullptr, 8, nullptr, 0, "aa, bb"},
      {"aa, bb", "...", 8, nullptr, kError, "aa, bb"},  // not longer than the maximum
      {"aa, bb, cc", "...", 3, nullptr, kError, "aa, bb, cc"},
      // The cut never falls inside a quoted member.
      {"x, \"y, z\"", nullptr, 8, "\"", 0, "x"},
      {"x, \"y, z\"", "...", 8, "\"", 0, "x..."},
      {"x, \"y, z\"", nullptr, 8, nullptr, 0, "x, \"y"},
      // Without a separator the text is cut at the maximum less the ellipsis only when the
      // rest is shorter than that.
      {"abcdefghij", "...", 9, nullptr, 0, "abcdef..."},
      {"abcdefghijklmnop", "...", 9, nullptr, 0, "abcdefghijklmnop"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    Buffers list(c.list);
    EXPECT_EQ(nlStringFixed_listTruncateBySeparatorExtA(list.narrow, c.ellipsis, ',', c.maxLength,
                                                        c.quotes),
              c.status);
    EXPECT_STREQ(list.narrow, c.result);
    const nlTextTesting::Wide ellipsis(c.ellipsis), quotes(c.quotes);
    EXPECT_EQ(nlStringFixed_listTruncateBySeparatorExtW(list.wide, ellipsis.get(), u',',
                                                        c.maxLength, quotes.get()),
              c.status);
    EXPECT_EQ(std::u16string(list.wide), W(c.result));
  }
  char list[32] = "aa, bb, cc, dd";
  EXPECT_EQ(nlStringFixed_listTruncateBySeparatorA(list, ',', 8), 0);
  EXPECT_STREQ(list, "aa...");
  char16_t wide[32] = u"aa, bb, cc, dd";
  EXPECT_EQ(nlStringFixed_listTruncateBySeparatorW(wide, u',', 8), 0);
  EXPECT_EQ(std::u16string(wide), u"aa...");
  EXPECT_EQ(nlStringFixed_listTruncateBySeparatorA(nullptr, ',', 8), kError);
}

}  // namespace
