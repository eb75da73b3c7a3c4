// String-as-list: counting, membership, comparison, numbers and ranges, wildcard members, the
// member buffers (cut or read in pieces), and lists built from others.
#include "qvString/qvStringAsList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/win_registry.h"
#include "platform/win/win_test_support.h"
#include "qvString/qvStringDynamic.h"
#include "qvTChar/qvTextTesting.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

using qvTextTesting::HostHeapBalance;

// These sets serve the wide calls; the 8-bit calls spell the same characters as narrow literals,
// so a change here has to be repeated there.
constexpr const char16_t* kComma = u",";
constexpr const char16_t* kBlanks = u" \t";
constexpr const char16_t* kQuote = u"\"";

// Copies each 16-bit unit into a char, which keeps the text only for ASCII. The result serves both
// as failure label and as input of the 8-bit functions, so table texts have to stay ASCII or the
// two forms would be given different strings.
std::string narrow(std::u16string const& s) { return std::string(s.begin(), s.end()); }

// A growing string released with the object.
struct Grown {
  // Locals are destroyed in reverse order, so in a test that declares a HostHeapBalance first the
  // string is released before that object's destructor runs.
  ~Grown() { qvStringDynamic_free(&text); }
  // A string never allocated reads as empty text here, so a test that must know nothing was
  // allocated looks at text itself.
  std::u16string str() const { return text ? std::u16string(text) : std::u16string(); }
  // Starts null because qvStringAsList_getEntry needs an empty growing string on entry.
  WCharP text = nullptr;
};

TEST(QvStringAsList, CountsMembers) {
  EXPECT_EQ(qvStringAsList_getCount(u"a,,b", kComma, kQuote, false), 2);
  EXPECT_EQ(qvStringAsList_getCount(u"a,,b", kComma, kQuote, true), 3);
  EXPECT_EQ(qvStringAsList_getCount(u"\"a,b\",c", kComma, kQuote, true), 2);
  // With no quote set the comma inside the quotes separates too: "a, b" and c make three members,
  // where the quote-aware count gives two.
  EXPECT_EQ(qvStringAsList_getCount(u"\"a,b\",c", kComma, nullptr, true), 3);
  EXPECT_EQ(qvStringAsList_getCount(nullptr, kComma, kQuote, true), 0);
  EXPECT_EQ(qvStringAsList_getCount(u"a", nullptr, kQuote, true), 0);
  // This form has no countEmpty switch: the empty member between the two commas is counted.
  EXPECT_EQ(qvStringAsList_countMembers(u"a,,b", kComma, kQuote, kBlanks, kBlanks), 3);
  // A list ending in blanks has one more, empty, member.
  EXPECT_EQ(qvStringAsList_countMembers(u"a, b ", kComma, kQuote, kBlanks, kBlanks), 3);
  EXPECT_EQ(qvStringAsList_countMembers(u"", kComma, kQuote, kBlanks, kBlanks), 0);
}

// Each row goes through four functions, wide and 8-bit, with and without quotes, so its
// expectations must hold for both character widths.
TEST(QvStringAsList, MembershipWithAndWithoutQuotes) {
  struct Case {
    const char16_t* list;
    const char16_t* value;
    bool ignoreCase;
    bool member;     // isMember (quotes not honoured)
    // The quoted rows show why two results are needed. For "a,b",c the simple reader yields "a
    // then b" then c, so "a is a member and a,b is not; the quote-aware reader yields a,b then c,
    // which turns both answers round.
    bool memberExt;  // isMemberExt (quotes honoured)
  } const cases[] = {
      {u" red , green ", u"green", false, true, true},
      {u"\"a,b\",c", u"a,b", false, false, true},
      {u"\"a,b\",c", u"\"a", false, true, false},
      {u"Red,Blue", u"blue", false, false, false},
      {u"Red,Blue", u"blue", true, true, true},
      {u"a,,b", u"", false, true, true},  // empty members count
      {u"a\tb", u"a\tb", false, true, true},
  };
  for (Case const& c : cases) {
    std::string label = narrow(c.list) + " / " + narrow(c.value);
    // Blanks are dropped only around a member: " green " equals green, while the tab inside
    // a<tab>b stays and has to be present in the value as well.
    EXPECT_EQ(qvStringAsList_isMember(c.list, c.value, kComma, kBlanks, c.ignoreCase), c.member) << label;
    EXPECT_EQ(qvStringAsList_isMemberExt(c.list, c.value, kComma, kBlanks, kQuote, c.ignoreCase), c.memberExt)
        << label;
    std::string list8 = narrow(c.list), value8 = narrow(c.value);
    EXPECT_EQ(qvStringAsList_isMemberA(list8.c_str(), value8.c_str(), ",", " \t", c.ignoreCase), c.member) << label;
    EXPECT_EQ(qvStringAsList_isMemberAExt(list8.c_str(), value8.c_str(), ",", " \t", "\"", c.ignoreCase),
              c.memberExt)
        << label;
  }
  EXPECT_FALSE(qvStringAsList_isMember(nullptr, u"a", kComma, kBlanks, false));
  EXPECT_FALSE(qvStringAsList_isMemberExt(u"a", nullptr, kComma, kBlanks, kQuote, false));
}

TEST(QvStringAsList, ComparesLists) {
  struct Case {
    const char16_t *a, *b;
    // Applies to both comparisons. In order, "a, b" and "b,a" pair a with b and b with a, so
    // neither finds an equal pair; as sets they are the same.
    bool anyOrder;
    // The subset question asks whether B lies within A, not the reverse. For a,b,c against c,a in
    // any order, both members of B are found in A, so subset is true, while match is false because
    // b is missing from B.
    bool match, subset;
  } const cases[] = {
      {u"a, b", u"b,a", true, true, true},
      {u"a, b", u"b,a", false, false, false},
      {u"a,b", u"a,b,c", true, false, false},
      {u"a,b", u"a,b,c", false, true, false},  // B's extra members are not examined by match
      {u"a,b,c", u"c,a", true, false, true},
      {u"a,b", u"a,x", true, false, false},
      {u"a,b", u"a,x", false, false, true},    // in order one equal pair is enough
      {u"a,b", u"x,y,z", false, false, false},  // A runs out
      {u"x", u"x", false, true, true},         // equal texts
      {u",", u" , ", true, false, false},      // no members
  };
  // Equal texts are accepted before members matter, but "," and " , " differ as texts and hold no
  // non-empty member, so that row fails both comparisons.
  for (Case const& c : cases) {
    std::string label = narrow(c.a) + " / " + narrow(c.b) + (c.anyOrder ? " any order" : "");
    EXPECT_EQ(qvStringAsList_match(c.a, c.b, kComma, kBlanks, false, c.anyOrder), c.match) << label;
    // The temporary strings from narrow live until the end of the full expression, so their
    // c_str() pointers hold for the whole call.
    EXPECT_EQ(qvStringAsList_matchA(narrow(c.a).c_str(), narrow(c.b).c_str(), ",", " \t", false, c.anyOrder),
              c.match)
        << label;
    // Checked in the wide form alone, since the header declares no 8-bit qvStringAsList_isSubset.
    EXPECT_EQ(qvStringAsList_isSubset(c.a, c.b, kComma, kBlanks, false, c.anyOrder), c.subset) << label;
  }
  EXPECT_TRUE(qvStringAsList_match(u"A,B", u"b,a", kComma, kBlanks, true, true));
  EXPECT_FALSE(qvStringAsList_match(nullptr, u"a", kComma, kBlanks, false, true));
}

TEST(QvStringAsList, NumbersAndRanges) {
  struct Case {
    const char16_t* text;
    // These come from a test of the characters alone, and hasSeparators is reported even when that
    // test fails: "1,a" gives false for the first and true for the second.
    bool numericRange, hasSeparators;
    bool valid;
    // The bounds are taken as written, low before high, so "7-3" reports lowest 7 and highest 3.
    // Over several members the extremes are kept: "5,1-3" gives 1 and 5.
    int lowest, highest;
    // Numbers covered up to the first empty or invalid member. "1-3, 7" gives 3 + 1 = 4, "7-3"
    // gives 5 for 7, 6, 5, 4 and 3, and "1,a" gives 1 because the count before the bad member is
    // kept.
    int covered;
  } const cases[] = {
      {u"1-3, 7", true, true, true, 1, 7, 4},
      {u"5,1-3", true, true, true, 1, 5, 4},
      {u"1-3,5", true, true, true, 1, 5, 4},
      {u"1.5", false, false, false, 0, 0, 0},
      {u"1,a", false, true, false, 0, 0, 1},
      {u"1-3,x,7", false, true, false, 0, 0, 3},  // the count stops at x
      {u"7-3", true, true, true, 7, 3, 5},        // a descending range counts its numbers
      {u"42", true, false, true, 42, 42, 1},
      {u"", false, false, false, 0, 0, 0},
      {u"3, ,9", true, true, true, 3, 3, 1},      // an empty member ends the walk
      {u" \t", false, false, false, 0, 0, 0},
  };
  for (Case const& c : cases) {
    std::string label = narrow(c.text);
    // Starts as the opposite of the expected flag, so a call that leaves it unwritten fails the
    // next check.
    bool separators = !c.hasSeparators;
    EXPECT_EQ(qvStringAsList_isNumericRange(c.text, &separators), c.numericRange) << label;
    EXPECT_EQ(separators, c.hasSeparators) << label;
    EXPECT_EQ(qvStringAsList_isNumericRangeA(narrow(c.text).c_str(), nullptr), c.numericRange) << label;
    int lowest = 0, highest = 0;
    EXPECT_EQ(qvStringAsList_isValidNumericRange(c.text, &lowest, &highest), c.valid) << label;
    // The bounds are promised only for a valid list, so they are not looked at otherwise.
    if (c.valid) {
      EXPECT_EQ(lowest, c.lowest) << label;
      EXPECT_EQ(highest, c.highest) << label;
    }
    EXPECT_EQ(qvStringAsList_countAllMembersOfIntRangeList(c.text, kComma, kQuote, kBlanks, kBlanks), c.covered)
        << label;
  }
  EXPECT_TRUE(qvStringAsList_isValidNumericRange(u"4", nullptr, nullptr));
}

// Members longer than their buffer: cut (the reading moves past the whole member) or read in
// pieces (the reader considers only as many characters as the buffer holds).
TEST(QvStringAsList, MemberBuffersCutOrReadInPieces) {
  HostHeapBalance heap;
  const std::u16string x1023(1023, u'x'), x1500(1500, u'x');
  const std::u16string longList = x1500 + u",y";
  // The first member is cut from 1500 to 1023 characters, which makes it equal to a value of
  // exactly 1023.
  EXPECT_TRUE(qvStringAsList_isMember(longList.c_str(), x1023.c_str(), kComma, kBlanks, false));
  // The value is not cut, only the member is, so the full text of the first member is not found in
  // its own list.
  EXPECT_FALSE(qvStringAsList_isMember(longList.c_str(), x1500.c_str(), kComma, kBlanks, false));
  EXPECT_TRUE(qvStringAsList_isMember(longList.c_str(), u"y", kComma, kBlanks, false));
  EXPECT_TRUE(qvStringAsList_isMemberExt(longList.c_str(), x1023.c_str(), kComma, kBlanks, kQuote, false));
  // Position 0 shows that the cut member still counts as the first one.
  EXPECT_EQ(qvStringAsList_findMemberOrder(longList.c_str(), x1023.c_str(), kComma, kBlanks, kQuote, false), 0);

  // 511 for the wide wildcard walks: the member loses its tail.
  const std::u16string a511(511, u'a');
  const std::u16string patternList = a511 + u"ZZZ,b";
  bool matched = false;
  WCharCP member = nullptr;
  // The pattern of 514 characters loses ZZZ and becomes exactly the 511 characters of the text.
  // The member pointer still refers to the list itself, not to the buffer.
  EXPECT_EQ(qvStringAsList_matchWithWildcards(&matched, &member, patternList.c_str(), a511.c_str(),
                                              QVSTRING_WILDCARD_Exact, nullptr, nullptr, nullptr, kComma, kQuote,
                                              true),
            0);
  EXPECT_TRUE(matched);
  EXPECT_EQ(member, patternList.c_str());
  // With the roles turned the pattern keeps its 514 characters and the member is cut to 511, so
  // the list does not match even the member it literally holds. The status is 0 because failing to
  // match is no error.
  EXPECT_EQ(qvStringAsList_findMatchingMember(&matched, &member, patternList.c_str(), (a511 + u"ZZZ").c_str(),
                                              QVSTRING_WILDCARD_Exact, nullptr, nullptr, nullptr, kComma, kQuote,
                                              true),
            0);
  EXPECT_FALSE(matched);
  // 255 for the 8-bit walk.
  const std::string b255(255, 'b');
  // The first member has 257 characters and keeps 255, which equals the text in the same way as in
  // the wide walk.
  const std::string narrowList = b255 + "QQ,c";
  const char* member8 = nullptr;
  EXPECT_EQ(qvStringAsList_matchWithWildcardsA(&matched, &member8, narrowList.c_str(), b255.c_str(),
                                               QVSTRING_WILDCARD_Exact, nullptr, nullptr, nullptr, ",", "\"", true),
            0);
  EXPECT_TRUE(matched);
  // 255 for the range count: the cut drops the "x" that would make the member invalid.
  const std::u16string cutRange = u"1-3" + std::u16string(253, u' ') + u"x,5";
  EXPECT_EQ(qvStringAsList_countAllMembersOfIntRangeList(cutRange.c_str(), kComma, kQuote, kBlanks, kBlanks), 4);
  // 255 in pieces for the range validation: "2 ... 3" reads as two members.
  const std::u16string pieces = u"1,2" + std::u16string(300, u' ') + u"3";
  int lowest = 0, highest = 0;
  EXPECT_TRUE(qvStringAsList_isValidNumericRange(pieces.c_str(), &lowest, &highest));
  EXPECT_EQ(lowest, 1);
  EXPECT_EQ(highest, 3);
  // 63 in pieces for the double search: seventy ones read as 63 and then 7.
  const std::u16string ones(70, u'1');
  // The second piece is the seven ones, 1111111, and it begins at character 63, the position
  // returned.
  EXPECT_EQ(qvStringAsList_findDouble(1111111, ones.c_str(), kComma, 0.5), 63);
  // 31 in pieces for the integer array.
  const std::u16string spaced = u"5" + std::u16string(35, u' ') + u"6";
  // Room for four values, so the count of 2 comes from the reading and not from the capacity.
  int values[4] = {0, 0, 0, 0};
  int count = 0;
  EXPECT_EQ(qvStringAsList_readToIntegerArray(values, &count, 4, spaced.c_str(), u" ", u" ", nullptr, kComma,
                                              nullptr, true),
            0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(values[0], 5);
  EXPECT_EQ(values[1], 6);
}

TEST(QvStringAsList, FindsMembersAndPositions) {
  // The value's own quotes are removed first, so it is compared as y.
  EXPECT_EQ(qvStringAsList_findMemberOrder(u"x,y,z", u"\"y\"", kComma, kBlanks, kQuote, false), 1);
  // The empty member takes position 1, which puts z at 2.
  EXPECT_EQ(qvStringAsList_findMemberOrder(u"x,,z", u"z", kComma, kBlanks, kQuote, false), 2);
  EXPECT_EQ(qvStringAsList_findMemberOrder(u"x,y", u"w", kComma, kBlanks, kQuote, false), -1);
  EXPECT_EQ(qvStringAsList_findMemberOrder(u"X,Y", u"y", kComma, kBlanks, kQuote, true), 1);
  EXPECT_EQ(qvStringAsList_findMemberOrder(nullptr, u"y", kComma, kBlanks, kQuote, true), -1);

  // The quoted member counts its seven inner characters, separators among them, plus the two
  // quotes: 9.
  EXPECT_EQ(qvStringAsList_getLongestToken(u"ab,\"c,d,e,f\"", kComma, kQuote), 9);
  EXPECT_EQ(qvStringAsList_getLongestToken(u"ab,c,d", kComma, nullptr), 2);
  EXPECT_EQ(qvStringAsList_getLongestToken(nullptr, kComma, kQuote), 0);

  // The blank after the comma is skipped, so the position is that of the digit 2, at 3, and not of
  // the blank at 2.
  EXPECT_EQ(qvStringAsList_findDouble(2.5, u"1, 2.4999, 3", kComma, 0.001), 3);
  EXPECT_EQ(qvStringAsList_findDouble(2.5, u"1, 2.4, 3", kComma, 0.1), -1);  // strictly within
  EXPECT_EQ(qvStringAsList_findDouble(2.5, nullptr, kComma, 1), -1);

  int values[3] = {0, 0, 0};
  // Starts at a value no call stores, so the check for 3 shows that the count was written.
  int count = -1;
  // The list has four numbers but the capacity is three: the reading ends after 6, and a full
  // array still counts as success.
  EXPECT_EQ(qvStringAsList_readToIntegerArray(values, &count, 3, u"4,5,6,7", kBlanks, kBlanks, nullptr, kComma,
                                              nullptr, true),
            0);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(values[2], 6);
  // The x takes no slot, so 7 moves up into values[1].
  EXPECT_EQ(qvStringAsList_readToIntegerArray(values, &count, 3, u"4,x,7", kBlanks, kBlanks, nullptr, kComma, nullptr,
                                              false),
            0);
  EXPECT_EQ(count, 2);  // without numeric, members that are not numbers are passed over
  EXPECT_EQ(values[1], 7);
  // The stop character comes first, so reading ends before the 4. Storing nothing is an error, yet
  // the count is still written as 0.
  EXPECT_EQ(qvStringAsList_readToIntegerArray(values, &count, 3, u";4", nullptr, nullptr, nullptr, kComma, u";", true),
            kError);
  EXPECT_EQ(count, 0);

  // The characters stand at: ab 0-1, the opening quote 3, the inner comma 5, d 6, the closing
  // quote 7, e 9, the commas around the empty member 10 and 11, f 12.
  const char16_t* list = u"ab,\"c,d\",e,,f";
  // The pointer is at the opening quote, not at the c after it.
  EXPECT_EQ(qvStringAsList_getEntryP(list, kComma, kQuote, 1), list + 3);
  EXPECT_EQ(qvStringAsList_getEntryP(list, kComma, kQuote, 2), list + 9);
  // An empty member has no character of its own, so its pointer is at the separator that ends it.
  EXPECT_EQ(qvStringAsList_getEntryP(list, kComma, kQuote, 3), list + 11);  // the empty member
  EXPECT_EQ(qvStringAsList_getEntryP(list, kComma, kQuote, 4), list + 12);
  EXPECT_EQ(qvStringAsList_getEntryP(list, kComma, kQuote, 5), nullptr);
  EXPECT_EQ(qvStringAsList_getEntryP(list, kComma, kQuote, -1), nullptr);
  const char* list8 = "ab,,c";
  EXPECT_EQ(qvStringAsList_getEntryAP(list8, ",", "\"", 2), list8 + 4);

  // From the closing quote at 7 the nearest separator backwards is the comma inside the quotes, at
  // 5, so the start found is 6, in the middle of the quoted member.
  EXPECT_EQ(qvStringAsList_findEntryFromPtr(list, list + 7, kComma), list + 6);  // quotes are not honoured here
  EXPECT_EQ(qvStringAsList_findEntryFromPtr(list, list + 1, kComma), list);
  // A pointer past the end of the list (taken as a number, never read) finds nothing.
  EXPECT_EQ(qvStringAsList_findEntryFromPtr(list, reinterpret_cast<WCharCP>(reinterpret_cast<uintptr_t>(list) + 80), kComma),
            nullptr);
}

TEST(QvStringAsList, ReadsSingleEntries) {
  HostHeapBalance heap;
  const char16_t* list = u"ab,\"c,d\",e,,f";
  {
    Grown entry;
    // The member starts at its opening quote, but copying ends at the comma inside the quotes,
    // unlike qvStringAsList_getEntryToken below, which yields the whole member without quotes.
    EXPECT_EQ(qvStringAsList_getEntry(&entry.text, list, kComma, kQuote, 1), 0);
    EXPECT_EQ(entry.str(), u"\"c");  // as it stands, up to the first separator character
  }
  {
    Grown entry;
    // Both failing calls can share one object because neither leaves a string in it, as the null
    // check after them confirms.
    EXPECT_EQ(qvStringAsList_getEntry(&entry.text, list, kComma, kQuote, 3), kError);  // empty
    EXPECT_EQ(qvStringAsList_getEntry(&entry.text, list, kComma, kQuote, 9), kError);  // missing
    EXPECT_EQ(entry.text, nullptr);
  }
  // The caller supplies the buffer and the function is given no size, so it has to be long enough
  // for the longest member read below.
  WChar token[32];
  EXPECT_EQ(qvStringAsList_getEntryToken(token, list, kComma, kQuote, 1), 0);
  EXPECT_EQ(std::u16string(token), u"c,d");
  EXPECT_EQ(qvStringAsList_getEntryToken(token, list, kComma, kQuote, 4), 0);
  EXPECT_EQ(std::u16string(token), u"f");
  EXPECT_EQ(qvStringAsList_getEntryToken(token, list, kComma, kQuote, 5), kError);
  // Without a skip set a blank before the quote makes it an ordinary character.
  EXPECT_EQ(qvStringAsList_getEntryToken(token, u"ab, \"c,d\"", kComma, kQuote, 1), 0);
  EXPECT_EQ(std::u16string(token), u" \"c");
  char token8[32];
  // Either character of the set separates: cd begins after the comma and ends at the semicolon.
  EXPECT_EQ(qvStringAsList_getEntryTokenA(token8, "ab,cd;e", ",;", "\"", 1), 0);
  EXPECT_STREQ(token8, "cd");
  EXPECT_EQ(qvStringAsList_getEntryTokenA(token8, "ab,,c", ",", "\"", 1), kError);
}

TEST(QvStringAsList, WildcardMembers) {
  struct Case {
    const char16_t* list;
    const char16_t* text;
    QVSTRING_WILDCARD_Level level;
    bool caseSensitive;
    // Whether a member pointer is passed changes the result as well as the output: with one, a
    // pattern that reports an error ends the walk; without one, the walk goes on to the next
    // member.
    bool withMember;
    int status;
    bool matched;
    // Offset in the list, after skipped blanks but with an opening quote included: XY? is at 5 and
    // the quoted pattern at 0. An error that stops the walk sets it too, to the failing member.
    int memberAt;  // -1: not written
  } const cases[] = {
      {u"ABC*,XY?", u"XYZ", QVSTRING_WILDCARD_Simple, true, true, 0, true, 5},
      {u"ABC*,XY?", u"xyz", QVSTRING_WILDCARD_Simple, false, true, 0, true, 5},
      {u"ABC*, XY?", u"QQ", QVSTRING_WILDCARD_Simple, true, true, 0, false, -1},
      {u"\"A,B*\",C", u"A,BX", QVSTRING_WILDCARD_Simple, true, true, 0, true, 0},
      {u"W[0-9]", u"W7", QVSTRING_WILDCARD_Sets, true, true, 0, true, 0},
      // An invalid regular expression: passed over without a member pointer, reported with one.
      {u"([, ABC", u"ABC", QVSTRING_WILDCARD_PerlRegEx, true, false, 0, true, -1},
      {u"([, ABC", u"ABC", QVSTRING_WILDCARD_PerlRegEx, true, true, kError, false, 0},
      {u"ABC, ([", u"Q", QVSTRING_WILDCARD_PerlRegEx, true, false, kError, false, -1},  // the last status
      {u"", u"Q", QVSTRING_WILDCARD_Simple, true, true, kError, false, -1},
  };
  for (Case const& c : cases) {
    std::string label = narrow(c.list) + " / " + narrow(c.text);
    bool matched = !c.matched;
    WCharCP member = nullptr;
    EXPECT_EQ(qvStringAsList_matchWithWildcards(&matched, c.withMember ? &member : nullptr, c.list, c.text, c.level,
                                                kBlanks, kBlanks, nullptr, kComma, kQuote, c.caseSensitive),
              c.status)
        << label;
    // With an error status and no member position the flag is not checked; for the empty list it
    // is not written and still holds the inverted start value.
    if (c.status == 0 || c.memberAt >= 0) {
      EXPECT_EQ(matched, c.matched) << label;
    }
    // Relies on member having been set to null before the call, so that an unwritten pointer shows
    // as -1.
    EXPECT_EQ(member ? static_cast<int>(member - c.list) : -1, c.memberAt) << label;
  }
  bool matched = true;
  EXPECT_EQ(qvStringAsList_matchWithWildcards(&matched, nullptr, nullptr, u"a", QVSTRING_WILDCARD_Simple, nullptr,
                                              nullptr, nullptr, kComma, kQuote, true),
            kError);
  EXPECT_TRUE(matched);  // not written

  WCharCP member = nullptr;
  const char16_t* names = u"abc, XYZ, XQ";
  EXPECT_EQ(qvStringAsList_findMatchingMember(&matched, &member, names, u"X*", QVSTRING_WILDCARD_Simple, kBlanks,
                                              kBlanks, nullptr, kComma, kQuote, true),
            0);
  EXPECT_TRUE(matched);
  // XQ would match X* as well, but the walk stops at the first hit, XYZ, which starts at 5 after
  // the skipped blank.
  EXPECT_EQ(member, names + 5);
  const char* member8 = nullptr;
  const char* names8 = "abc,XYZ";
  EXPECT_EQ(qvStringAsList_matchWithWildcardsA(&matched, &member8, "ABC*,XY?", "XYZ", QVSTRING_WILDCARD_Simple,
                                               nullptr, nullptr, nullptr, ",", "\"", true),
            0);
  EXPECT_TRUE(matched);
  // Here Q* is the text and the members are the patterns, so its star has no special meaning and
  // neither abc nor XYZ matches.
  EXPECT_EQ(qvStringAsList_matchWithWildcardsA(&matched, &member8, names8, "Q*", QVSTRING_WILDCARD_Simple, nullptr,
                                               nullptr, nullptr, ",", "\"", true),
            0);
  EXPECT_FALSE(matched);
}

TEST(QvStringAsList, TextInNumericOrPatternMembers) {
  struct Case {
    const char16_t* list;
    const char16_t* text;
    bool result;
    // Bounds are expected only for a hit in a number or range. 25 lies outside 1-10 and is found
    // through the pattern 2*, so both stay 0. In "-5--1" the second dash is the range sign and the
    // others are minus signs.
    int low, high;
    bool isRange;
  } const cases[] = {
      {u"1-10,20", u"15", false, 0, 0, false},
      {u"1-10,20", u"20", true, 20, 20, false},
      {u"1-10,20", u"5", true, 1, 10, true},
      {u"1-10,2*", u"25", true, 0, 0, false},  // outside the range; the pattern matches
      {u"G-*", u"G-ROAD", true, 0, 0, false},
      {u"-5--1", u"-3", true, -5, -1, true},
      {u"A,B", u"C", false, 0, 0, false},
  };
  for (Case const& c : cases) {
    std::string label = narrow(c.list) + " / " + narrow(c.text);
    // The two bounds are also entry values of the range parser, so they are set to 0 anew for
    // every row. isRange starts true so that an expected false shows it was written.
    int low = 0, high = 0;
    bool isRange = true;
    EXPECT_EQ(qvStringAsList_matchStringInAlphaNumericRange(c.list, c.text, QVSTRING_WILDCARD_Simple, kBlanks, kBlanks,
                                                            nullptr, kComma, kQuote, &low, &high, &isRange, true),
              c.result)
        << label;
    EXPECT_EQ(low, c.low) << label;
    EXPECT_EQ(high, c.high) << label;
    EXPECT_EQ(isRange, c.isRange) << label;
  }
  EXPECT_FALSE(qvStringAsList_matchStringInAlphaNumericRange(nullptr, u"1", QVSTRING_WILDCARD_Simple, nullptr, nullptr,
                                                             nullptr, kComma, kQuote, nullptr, nullptr, nullptr,
                                                             true));
  // A hit in a range must also work when the caller asks for neither bounds nor the range flag.
  EXPECT_TRUE(qvStringAsList_matchStringInAlphaNumericRange(u"1-9", u"4", QVSTRING_WILDCARD_Simple, nullptr, nullptr,
                                                            nullptr, kComma, kQuote, nullptr, nullptr, nullptr,
                                                            true));
}

// Callback for the process functions. It takes its variable arguments in a fixed order, the vector
// and then an int, and each call below has to pass them with these types. Every member is recorded
// as "text#number"; the number is added to '0', so it reads properly only up to 9.
int collect(WCharCP, WCharCP member, int number, va_list args) {
  auto* seen = va_arg(args, std::vector<std::u16string>*);
  int stopAt = va_arg(args, int);
  seen->push_back(std::u16string(member) + u"#" + static_cast<char16_t>(u'0' + number));
  // Numbers start at 0, so a stopAt of -1 never stops the walk. 99 is merely a non-zero value that
  // can be recognised when it is returned.
  return number == stopAt ? 99 : 0;
}

TEST(QvStringAsList, ProcessesMembers) {
  HostHeapBalance heap;
  std::vector<std::u16string> seen;
  // The simple reader splits the quoted member in two, and the empty member uses up no number, so
  // "b gets 1.
  EXPECT_EQ(qvStringAsList_processMembers(collect, u"a,,\"b,c\"", kComma, &seen, -1), 0);
  EXPECT_EQ(seen, (std::vector<std::u16string>{u"a#0", u"\"b#1", u"c\"#2"}));
  seen.clear();
  EXPECT_EQ(qvStringAsList_processMembersExt(collect, u"a,,\"b,c\",d", kComma, kQuote, 0, &seen, -1), 0);
  EXPECT_EQ(seen, (std::vector<std::u16string>{u"a#0", u"b,c#1", u"d#2"}));
  seen.clear();
  EXPECT_EQ(qvStringAsList_processMembersExt(collect, u"a,b,c", kComma, kQuote, 2, &seen, -1), 0);
  EXPECT_EQ(seen.size(), 2u);
  seen.clear();
  EXPECT_EQ(qvStringAsList_processMembers(collect, u"a,b,c", kComma, &seen, 1), 99);
  // The member at which the callback stops has already been recorded, so two are seen, a and b.
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(qvStringAsList_processMembers(collect, u"", kComma, &seen, 1), kError);
  EXPECT_EQ(qvStringAsList_processMembers(nullptr, u"a", kComma, &seen, 1), kError);
  // The list has text but only empty members, which counts as an error here and not as a walk with
  // nothing to do.
  EXPECT_EQ(qvStringAsList_processMembersExt(collect, u",,", kComma, kQuote, 0, &seen, 1), kError);
  // A member of 1024 characters or more needs a heap buffer.
  const std::u16string longMember(1500, u'q');
  seen.clear();
  dlmSystem_failAllocationsAfter(0);
  // When the buffer is refused the call returns 0, the same as after a complete walk. Only the
  // empty vector shows that the callback was not reached.
  EXPECT_EQ(qvStringAsList_processMembersExt(collect, longMember.c_str(), kComma, kQuote, 0, &seen, -1), 0);
  dlmSystem_failAllocationsAfter(-1);
  EXPECT_TRUE(seen.empty());
}

TEST(QvStringAsList, BuildsListsFromOthers) {
  HostHeapBalance heap;
  {
    Grown out;
    // The return value is the number of members appended, not the number removed.
    EXPECT_EQ(qvStringAsList_subtractLists(&out.text, u"a,b,c", u"b", kComma, kQuote, kBlanks, false, true), 2);
    EXPECT_EQ(out.str(), u"a,c");
  }
  {
    Grown out;  // by position: only the second members agree
    // a is compared with x, b with b, and c has no partner in B, so a and c are kept.
    EXPECT_EQ(qvStringAsList_subtractLists(&out.text, u"a,b,c", u"x,b", kComma, kQuote, kBlanks, false, false), 2);
    EXPECT_EQ(out.str(), u"a,c");
  }
  {
    Grown out;
    // The first two become Wall* and Door, and Wall-1 is left out. The quoted member is read as
    // one, a,b, and appended without its quotes as A,b, so four members are counted although the
    // text now shows five between commas.
    EXPECT_EQ(qvStringAsList_appendListsWithWildcards(&out.text, u"wall*, door, Wall-1, WALL-2, \"a,b\"", kComma, kQuote,
                                                      kBlanks, true, true, true, QVSTRING_WILDCARD_Simple),
              4);
    // Wall-1 matches the pattern already there (case-sensitively: WALL-2 does not).
    EXPECT_EQ(out.str(), u"Wall*,Door,WALL-2,A,b");
    // Wall* is a pattern and is looked up as text, while Door is matched against the members as
    // patterns. Both are present, so nothing is added.
    EXPECT_EQ(qvStringAsList_appendListsWithWildcards(&out.text, u"Wall*,Door", kComma, kQuote, kBlanks, false, true,
                                                      true, QVSTRING_WILDCARD_Simple),
              0);
    // Without checkExisting nothing is compared; the empty member is still left out, and the count
    // covers this call alone.
    EXPECT_EQ(qvStringAsList_appendListsWithWildcards(&out.text, u"x,,y", kComma, kQuote, kBlanks, false, false, true,
                                                      QVSTRING_WILDCARD_Simple),
              2);
    EXPECT_EQ(out.str(), u"Wall*,Door,WALL-2,A,b,x,y");
  }
  {
    Grown out;
    // The count is of the members that matched, a1 and a3, while the growing string receives the
    // rest. The blank member belongs to neither.
    EXPECT_EQ(qvStringAsList_removeMatchingMembers(&out.text, u"a1, b2, ,a3", u"a*", kComma, kQuote, kBlanks, false,
                                                   QVSTRING_WILDCARD_Simple),
              2);
    EXPECT_EQ(out.str(), u"b2");
    // The lone parenthesis is not a valid regular expression, so each match reports an error. The
    // 0 alone would look like a pattern that matched nothing, in which case c and d would have
    // been appended.
    EXPECT_EQ(qvStringAsList_removeMatchingMembers(&out.text, u"c, d", u"(", kComma, kQuote, kBlanks, false,
                                                   QVSTRING_WILDCARD_PerlRegEx),
              0);
    EXPECT_EQ(out.str(), u"b2");  // members whose match fails are neither counted nor kept
  }
  EXPECT_EQ(qvStringAsList_subtractLists(nullptr, u"a", u"b", kComma, kQuote, kBlanks, false, true), 0);
  EXPECT_EQ(qvStringAsList_appendListsWithWildcards(nullptr, u"a", kComma, kQuote, kBlanks, false, false, true,
                                                    QVSTRING_WILDCARD_Simple),
            0);
}

}  // namespace
