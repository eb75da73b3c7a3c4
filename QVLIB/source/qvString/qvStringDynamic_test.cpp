#include "qvString/qvStringDynamic.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "qvTChar/qvTextTesting.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

using qvTextTesting::HostHeapBalance;

std::u16string textOf(WCharCP text) { return text ? std::u16string(text) : std::u16string(u"<null>"); }

}  // namespace

TEST(QvStringDynamic, PlainAppends) {
  HostHeapBalance heap;
  WCharP text = nullptr;
  EXPECT_EQ(qvStringDynamic_add(&text, u""), 0);  // an empty addition creates an empty text
  ASSERT_TRUE(text);
  EXPECT_EQ(textOf(text), u"");
  EXPECT_EQ(qvStringDynamic_add(&text, u"ab"), 0);
  EXPECT_EQ(qvStringDynamic_addW(&text, u"cd"), 0);
  EXPECT_EQ(qvStringDynamic_add(&text, text + 1), 0);  // an addition inside the text itself
  EXPECT_EQ(textOf(text), u"abcdbcd");
  EXPECT_EQ(qvStringDynamic_add(&text, nullptr), kError);
  EXPECT_EQ(qvStringDynamic_add(nullptr, u"x"), kError);
  EXPECT_EQ(qvStringDynamic_free(&text), 0);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(qvStringDynamic_free(&text), kError);

  char* narrow = nullptr;
  EXPECT_EQ(qvStringDynamic_addA(&narrow, ""), kError);  // refused, nothing created
  EXPECT_EQ(narrow, nullptr);
  EXPECT_EQ(qvStringDynamic_addA(&narrow, "x"), 0);
  EXPECT_STREQ(narrow, "x");
  EXPECT_EQ(qvStringDynamic_freeA(&narrow), 0);
  EXPECT_EQ(narrow, nullptr);
}

// When the heap cannot grow the text it is given up: the pointer is nulled, nothing leaks.
TEST(QvStringDynamic, AHeapFailureGivesTheTextUp) {
  HostHeapBalance heap;
  WCharP text = nullptr;
  ASSERT_EQ(qvStringDynamic_add(&text, u"kept so far"), 0);
  dlmSystem_failAllocationsAfter(0);
  EXPECT_EQ(qvStringDynamic_add(&text, u"more"), kError);
  EXPECT_EQ(text, nullptr);
  dlmSystem_failAllocationsAfter(-1);
  ASSERT_EQ(qvStringDynamic_add(&text, u"again"), 0);
  dlmSystem_failAllocationsAfter(0);
  EXPECT_EQ(qvStringDynamic_addN(&text, u"more", 20), -1);
  EXPECT_EQ(text, nullptr);
}

TEST(QvStringDynamic, AddNKeepsAtMostN) {
  HostHeapBalance heap;
  struct Case {
    const char16_t* start;
    const char16_t* addition;
    size_t n;
    int result;
    std::u16string expect;
  } cases[] = {
      {u"abc", u"defg", 5, 5, u"abcde"},
      {u"abc", u"d%s", 9, 6, u"abcd%s"},  // taken as plain text
      {nullptr, u"xyz", 2, 2, u"xy"},     // a null text is created first
      {u"abcdef", u"gh", 4, 4, u"abcd"},  // the old text is cut to n
      {u"ab", u"", 4, 2, u"ab"},
  };
  for (const Case& c : cases) {
    WCharP text = nullptr;
    if (c.start) qvStringDynamic_add(&text, c.start);
    EXPECT_EQ(qvStringDynamic_addN(&text, c.addition, c.n), c.result);
    EXPECT_EQ(textOf(text), c.expect);
    qvStringDynamic_free(&text);
  }
  char* narrow = nullptr;
  EXPECT_EQ(qvStringDynamic_addAN(&narrow, "abcdef", 3), 3);
  EXPECT_STREQ(narrow, "abc");
  qvStringDynamic_freeA(&narrow);
  EXPECT_EQ(qvStringDynamic_addN(nullptr, u"a", 3), -1);
}

// Texts up to 510 characters are formatted on the stack; from 511 on they are formatted a
// second time into a heap area, and all of them arrive either way.
TEST(QvStringDynamic, FormattedAppendsOfAnyLength) {
  HostHeapBalance heap;
  for (size_t length : {1u, 510u, 511u, 2000u}) {
    std::u16string chunk(length, u'p');
    WCharP text = nullptr;
    EXPECT_EQ(qvStringDynamic_addV(&text, u"%s", chunk.c_str()), 0) << length;
    EXPECT_EQ(textOf(text), chunk);
    qvStringDynamic_free(&text);
  }
  // The heap path is the one that needs the extra block: with one allocation allowed, a
  // 510-character text still arrives, a 511-character one does not.
  std::u16string p510(510, u'p'), p511(511, u'p');
  WCharP text = nullptr;
  dlmSystem_failAllocationsAfter(1);
  EXPECT_EQ(qvStringDynamic_addV(&text, u"%s", p510.c_str()), 0);
  qvStringDynamic_free(&text);
  dlmSystem_failAllocationsAfter(1);
  EXPECT_EQ(qvStringDynamic_addV(&text, u"%s", p511.c_str()), kError);
  EXPECT_EQ(text, nullptr);
  dlmSystem_failAllocationsAfter(-1);

  EXPECT_EQ(qvStringDynamic_addV(&text, u"%s", u""), 0);  // formats to nothing: stays null
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(qvStringDynamic_addV(&text, u""), kError);
  EXPECT_EQ(qvStringDynamic_addV(&text, nullptr), kError);
  EXPECT_EQ(qvStringDynamic_addV(&text, u"%d-%s", 7, u"x"), 0);
  EXPECT_EQ(textOf(text), u"7-x");
  qvStringDynamic_free(&text);

  char* narrow = nullptr;
  std::string wide8(600, 'n');
  EXPECT_EQ(qvStringDynamic_addAV(&narrow, "%s|%d", wide8.c_str(), 5), 0);
  EXPECT_EQ(std::string(narrow), wide8 + "|5");
  qvStringDynamic_freeA(&narrow);
}

TEST(QvStringDynamic, SizedFormattedAppendCutsAtNPlus255) {
  HostHeapBalance heap;
  std::u16string chunk(300, u's');
  WCharP text = nullptr;
  EXPECT_EQ(qvStringDynamic_addVSized(&text, u"%s", 10, chunk.c_str()), 0);
  EXPECT_EQ(textOf(text).size(), 265u);
  EXPECT_EQ(qvStringDynamic_addVSized(&text, u"%s", 10, u""), kError);
  qvStringDynamic_free(&text);
}

TEST(QvStringDynamic, ListMembersWithSeparatorsAndCapitals) {
  HostHeapBalance heap;
  WCharP text = nullptr;
  for (WCharCP word : {u"red", u"green", u"blue"}) EXPECT_EQ(qvStringDynamic_listAppendV(&text, u"%s", word), 0);
  EXPECT_EQ(textOf(text), u"Red, Green, Blue");
  qvStringDynamic_add(&text, u"\n");
  qvStringDynamic_listAppendV(&text, u"%d %s", 2, u"more");  // no separator after a line feed
  qvStringDynamic_listAppendV(&text, u"%s", u"yellow");
  EXPECT_EQ(textOf(text), u"Red, Green, Blue\n2 more, Yellow");
  qvStringDynamic_free(&text);

  struct Case {
    const char16_t* separator;
    bool capitalise;
    std::u16string expect;
  } cases[] = {
      {u";", false, u"a;b;c"},
      {nullptr, false, u"a,b,c"},  // a null separator is ","
      {u"|", true, u"A|B|C"},      // after any character of the separator
      {u"", true, u"Abc"},         // no separator: only the first member stands at a start
  };
  for (const Case& c : cases) {
    WCharP list = nullptr;
    for (WCharCP word : {u"a", u"b", u"c"})
      EXPECT_EQ(qvStringDynamic_listAppendExtV(&list, c.separator, u"'", c.capitalise, u"%s", word), 0);
    EXPECT_EQ(textOf(list), c.expect);
    qvStringDynamic_free(&list);
  }
  EXPECT_EQ(qvStringDynamic_listAppendExtV(&text, u",", nullptr, true, u""), 0);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(qvStringDynamic_listAppendCore(&text, u",", nullptr, true, nullptr), kError);

  // A member longer than the work area is cut to it.
  std::u16string huge(9000, u'h');
  qvStringDynamic_listAppendV(&text, u"%s", huge.c_str());
  EXPECT_EQ(textOf(text).size(), 8191u);
  qvStringDynamic_free(&text);

  char* narrow = nullptr;
  qvStringDynamic_listAppendA(&narrow, "%s", "one");
  qvStringDynamic_listAppendA(&narrow, "%s", "");  // an empty member leaves no separator behind
  qvStringDynamic_listAppendAExtV(&narrow, "/", nullptr, false, "%d", 2);
  EXPECT_STREQ(narrow, "One/2");
  qvStringDynamic_freeA(&narrow);
}

// The seam between the parts carries one separator, whatever either side brings of it.
TEST(QvStringDynamic, JoinWithSeparatorDoesNotDoubleTheSeam) {
  HostHeapBalance heap;
  struct Case {
    const char16_t* start;
    const char16_t* first;
    const char16_t* second;
    std::u16string expect;
  } cases[] = {
      {u"x, ", u"", u", y", u"x, y"},
      {u"x", u"", u"y", u"x, y"},
      {u"x,", u"", u"y", u"x, y"},
      {u"x", u", ", u" y", u"x, y"},
      {nullptr, u"a", u"b", u"a, b"},
      {u"x", u"", u"b,c", u"x, b,c"},  // a separator inside the second part costs it nothing
  };
  for (const Case& c : cases) {
    WCharP text = nullptr;
    if (c.start) qvStringDynamic_add(&text, c.start);
    EXPECT_EQ(qvStringDynamic_listJoinWithSeparator(&text, c.first, c.second, u", "), 0);
    EXPECT_EQ(textOf(text), c.expect);
    qvStringDynamic_free(&text);
  }
  WCharP text = nullptr;
  EXPECT_EQ(qvStringDynamic_listJoinWithSeparator(&text, u"a", nullptr, u","), kError);
  EXPECT_EQ(text, nullptr);
}

TEST(QvStringDynamic, GetUnquoted) {
  HostHeapBalance heap;
  struct Case {
    const char16_t* text;
    const char16_t* quote;
    std::u16string expect;
  } cases[] = {
      {u"'abc'", u"'", u"abc"}, {u"''", u"'", u"''"}, {u"'a''", u"'", u"'a''"},
      {u"\"abc\"", u"'", u"\"abc\""}, {u"'abc'", nullptr, u"'abc'"}, {u"", u"'", u""},
  };
  for (const Case& c : cases) {
    WCharP copy = qvStringDynamic_getUnquoted(c.text, c.quote);
    EXPECT_EQ(textOf(copy), c.expect);
    qvStringDynamic_free(&copy);
  }
  EXPECT_EQ(qvStringDynamic_getUnquoted(nullptr, u"'"), nullptr);
}

TEST(QvStringDynamic, NullEndedArrays) {
  HostHeapBalance heap;
  WCharP* array = nullptr;
  EXPECT_EQ(qvStringDynamic_arrayGetSize(array), 0);
  for (WCharCP word : {u"one", u"two", u"three"}) EXPECT_EQ(qvStringDynamic_arrayAdd(&array, word), 0);
  ASSERT_EQ(qvStringDynamic_arrayGetSize(array), 3);
  EXPECT_EQ(textOf(array[2]), u"three");
  EXPECT_EQ(array[3], nullptr);
  EXPECT_EQ(qvStringDynamic_arrayAdd(&array, nullptr), kError);
  EXPECT_EQ(qvStringDynamic_arrayFree(&array), kError);  // always 32768
  EXPECT_EQ(array, nullptr);

  qvStringDynamic_arrayAdd(&array, u"first");
  dlmSystem_failAllocationsAfter(0);
  EXPECT_EQ(qvStringDynamic_arrayAdd(&array, u"second"), kError);
  EXPECT_EQ(array, nullptr);  // given up with its texts
}
