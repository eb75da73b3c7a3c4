/*
 * Exercises the counted string arrays on small word lists, covering growth, search, filtering,
 * joining, release, wildcard matching and building from a list text. A fixture builds an array
 * through qvStringArray_addString and releases it in its destructor, so a test can change the
 * array and count in between. Each test declares its HostHeapBalance first, which makes it the
 * last object destroyed, after the fixtures have given their memory back. Two tests make host
 * allocations fail and check that the array is given up.
 */
#include "qvString/qvStringArray.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "qvString/qvStringDynamic.h"
#include "qvTChar/qvTextTesting.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

using qvTextTesting::HostHeapBalance;

// Keeps the entries that do not start with the character passed as the variable argument.
int keepUnlessStartsWith(WCharCP text, int /*position*/, va_list args) {
  // A character passed through variable arguments arrives as int, so it is read as int and
  // narrowed afterwards.
  WChar first = static_cast<WChar>(va_arg(args, int));
  return text && text[0] != first;
}

// Owns the array it builds and must not be copied, since both copies would release the same block.
// Tests hand its array and count directly to the functions under test, which keeps the destructor
// working with the current values.
struct Fixture {
  WCharP* array = nullptr;
  int count = 0;
  explicit Fixture(std::initializer_list<WCharCP> words) {
    for (WCharCP w : words) qvStringArray_addString(w, &array, &count);
  }
  ~Fixture() { qvStringArray_free(&array, count); }
};

}  // namespace

TEST(QvStringArray, AddFindAndUnique) {
  HostHeapBalance heap;
  Fixture f({u"Level", u"Colour", u"Weight"});
  ASSERT_EQ(f.count, 3);
  int index = -1;
  EXPECT_TRUE(qvStringArray_findString(&index, u"colour", f.array, f.count, false));
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(qvStringArray_findString(nullptr, u"colour", f.array, f.count, true));
  EXPECT_EQ(qvStringArray_addUniqueString(u"WEIGHT", &f.array, &f.count, false), kError);
  // Weight and WEIGHT differ when case counts, so the text is added as entry 3.
  EXPECT_EQ(qvStringArray_addUniqueString(u"WEIGHT", &f.array, &f.count, true), 0);
  EXPECT_EQ(f.count, 4);
  EXPECT_EQ(std::u16string(qvStringArray_findByIndex(f.array, 3, f.count)), u"WEIGHT");
  EXPECT_EQ(qvStringArray_findByIndex(f.array, 4, f.count), nullptr);
  EXPECT_EQ(qvStringArray_findByIndex(f.array, -1, f.count), nullptr);
  // A null text is turned down before the array is touched, so the count stays at 4.
  EXPECT_EQ(qvStringArray_addString(nullptr, &f.array, &f.count), kError);
  EXPECT_EQ(f.count, 4);
}

TEST(QvStringArray, FilterKeepsOrderAndFreesTheRest) {
  HostHeapBalance heap;
  Fixture f({u"xa", u"b", u"xc", u"d", u"xe"});
  // Entries 0, 2 and 4 start with x and are freed; b moves from position 1 to 0 and d from 3 to 1.
  EXPECT_EQ(qvStringArray_filterV(f.array, &f.count, keepUnlessStartsWith, int(u'x')), 0);
  ASSERT_EQ(f.count, 2);
  EXPECT_EQ(std::u16string(f.array[0]), u"b");
  EXPECT_EQ(std::u16string(f.array[1]), u"d");
  EXPECT_EQ(qvStringArray_filterV(f.array, &f.count, nullptr), 0);
  EXPECT_EQ(f.count, 2);
}

TEST(QvStringArray, FormatAppendsEveryEntry) {
  HostHeapBalance heap;
  Fixture f({u"a", u"b", u"c"});
  WCharP text = nullptr;
  EXPECT_EQ(qvStringArray_format(&text, f.array, f.count, u"; "), 3);
  EXPECT_EQ(std::u16string(text), u"a; b; c; ");  // the separator follows the last entry too
  qvStringDynamic_free(&text);
  EXPECT_EQ(qvStringArray_toStringAsList(&text, f.array, f.count, nullptr), 0);
  EXPECT_EQ(std::u16string(text), u"abc");
  qvStringDynamic_free(&text);
  // No entries means nothing appended, which the status form reports as an error.
  EXPECT_EQ(qvStringArray_toStringAsList(&text, f.array, 0, nullptr), kError);
}

TEST(QvStringArray, FreeAndGrowthFailure) {
  HostHeapBalance heap;
  WCharP* array = nullptr;
  int count = 0;
  qvStringArray_addString(u"one", &array, &count);
  qvStringArray_addString(u"two", &array, &count);
  EXPECT_EQ(qvStringArray_free(&array, count), 0);
  EXPECT_EQ(array, nullptr);
  // The count is passed by value and is still 2 here; the nulled pointer is what keeps the second
  // call from reading entries.
  EXPECT_EQ(qvStringArray_free(&array, count), kError);

  // An array whose entries are all null: the array goes, the result says nothing was freed.
  array = static_cast<WCharP*>(dlmSystem_mdlCalloc(2, sizeof(WCharP)));
  EXPECT_EQ(qvStringArray_free(&array, 2), kError);
  EXPECT_EQ(array, nullptr);

  count = 0;
  qvStringArray_addString(u"one", &array, &count);
  dlmSystem_failAllocationsAfter(0);
  // Growing the block fails here, so the existing text is released along with the array and the
  // fixture-free test has nothing left to clean up.
  EXPECT_EQ(qvStringArray_addString(u"two", &array, &count), kError);
  EXPECT_EQ(array, nullptr);
  EXPECT_EQ(count, 1);  // unchanged; the array was given up with its texts
}

namespace {

// Copies the entries for comparison. Entries must not be null, but a null array is fine with a
// count of 0 because the loop does not run.
std::vector<std::u16string> entries(WCharP* array, int count) {
  std::vector<std::u16string> out;
  for (int i = 0; i < count; ++i) out.emplace_back(array[i]);
  return out;
}

}  // namespace

TEST(QvStringArray, MatchesTheFirstPatternThatMatchesOrFails) {
  HostHeapBalance heap;
  Fixture p{u"AB*", u"X?Z", u"X*"};
  struct Case {
    const char16_t* text;
    QVSTRING_WILDCARD_Level level;
    bool caseSensitive;
    int status;
    bool matched;
    int index;  // -1: not written
  } const cases[] = {
      {u"ABC", QVSTRING_WILDCARD_Simple, true, 0, true, 0},
      {u"XYZ", QVSTRING_WILDCARD_Simple, true, 0, true, 1},   // the first of two matching patterns
      {u"xyz", QVSTRING_WILDCARD_Simple, true, 0, false, -1},
      {u"xyz", QVSTRING_WILDCARD_Simple, false, 0, true, 1},
      {u"QQQ", QVSTRING_WILDCARD_Simple, true, 0, false, -1},
      {u"X?Z", QVSTRING_WILDCARD_Exact, true, 0, true, 1},
  };
  for (Case const& c : cases) {
    // Starting from the opposite of the expected value shows that the call really writes the flag.
    bool matched = !c.matched;
    int index = -1;
    EXPECT_EQ(qvStringArray_matchWithWildcards(&matched, &index, c.text, p.array, p.count, c.level, c.caseSensitive),
              c.status)
        << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
    EXPECT_EQ(matched, c.matched);
    EXPECT_EQ(index, c.index);
  }
  bool matched = false;
  EXPECT_EQ(qvStringArray_matchWithWildcards(&matched, nullptr, u"ABC", p.array, p.count, QVSTRING_WILDCARD_Simple,
                                             true),
            0);
  EXPECT_TRUE(matched);
  // An invalid regular expression stops the search at its position with its error.
  Fixture bad{u"^Q", u"([", u"A"};
  int index = -1;
  // The first pattern does not match and the second is in error, so the third, which would match
  // A, is not reached.
  EXPECT_EQ(qvStringArray_matchWithWildcards(&matched, &index, u"A", bad.array, bad.count,
                                             QVSTRING_WILDCARD_PerlRegEx, true),
            kError);
  EXPECT_FALSE(matched);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(qvStringArray_matchWithWildcards(&matched, &index, u"A", p.array, 0, QVSTRING_WILDCARD_Simple, true),
            kError);
  EXPECT_EQ(qvStringArray_matchWithWildcards(nullptr, &index, u"A", p.array, 1, QVSTRING_WILDCARD_Simple, true),
            kError);
}

TEST(QvStringArray, FilterByWildcardsKeepsMatchingTexts) {
  HostHeapBalance heap;
  Fixture names{u"WALL-01", u"door", u"WALL-XX", u"Window"};
  Fixture wanted{u"WALL-##", u"WALL-0?", u"W*"};
  // The callback reads level and case flag as int, hence the cast; the bool is promoted by the
  // call. W* alone covers WALL-01, WALL-XX and Window, while door fits none of the patterns and is
  // dropped.
  qvStringArray_filterV(names.array, &names.count, qvStringArray_filterByWildcards, wanted.array, wanted.count,
                        static_cast<int>(QVSTRING_WILDCARD_Simple), true);
  EXPECT_EQ(entries(names.array, names.count), (std::vector<std::u16string>{u"WALL-01", u"WALL-XX", u"Window"}));
}

TEST(QvStringArray, FromStringAsListSkipsEmptyMembers) {
  HostHeapBalance heap;
  struct Case {
    const char16_t* list;
    bool quoteEach;
    std::vector<std::u16string> entries;
  } const cases[] = {
      {u"a,,b", false, {u"a", u"b"}},
      {u" red , \"x,y\" ,blue ", false, {u"red", u"x,y", u"blue"}},
      {u"a, b", true, {u"\"a\"", u"\"b\""}},
      {u" , ,", false, {}},
  };
  for (Case const& c : cases) {
    // Starts at -1 so that a list without members must visibly set it to 0.
    int count = -1;
    WCharP* array = qvStringArray_fromStringAsList(c.list, &count, u" \t", u" \t", u",", u"\"", c.quoteEach);
    EXPECT_EQ(entries(array, count), c.entries);
    EXPECT_EQ(array == nullptr, c.entries.empty());
    qvStringArray_free(&array, count);
  }
  // Members are cut to 1023 characters.
  std::u16string longMember(1500, u'm');
  int count = 0;
  WCharP* array = qvStringArray_fromStringAsList((longMember + u",z").c_str(), &count, nullptr, nullptr, u",",
                                                 nullptr, false);
  // The 477 characters beyond the cut are passed over and do not come back as a further member, so
  // z is the second entry.
  ASSERT_EQ(count, 2);
  EXPECT_EQ(std::u16string(array[0]), longMember.substr(0, 1023));
  EXPECT_EQ(std::u16string(array[1]), u"z");
  qvStringArray_free(&array, count);
  EXPECT_EQ(qvStringArray_fromStringAsList(nullptr, &count, nullptr, nullptr, u",", nullptr, false), nullptr);
  EXPECT_EQ(count, 2);  // untouched for a null list
  // An exhausted heap gives up the array.
  dlmSystem_failAllocationsAfter(1);
  EXPECT_EQ(qvStringArray_fromStringAsList(u"a,b,c", &count, nullptr, nullptr, u",", nullptr, false), nullptr);
  EXPECT_EQ(count, 0);
}
