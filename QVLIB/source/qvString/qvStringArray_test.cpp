#include "qvString/qvStringArray.h"

#include <gtest/gtest.h>

#include <string>

#include "qvString/qvStringDynamic.h"
#include "qvTChar/qvTextTesting.h"

namespace {

using qvTextTesting::HostHeapBalance;

// Keeps the entries that do not start with the character passed as the variable argument.
int keepUnlessStartsWith(WCharCP text, int /*position*/, va_list args) {
  WChar first = static_cast<WChar>(va_arg(args, int));
  return text && text[0] != first;
}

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
  EXPECT_EQ(qvStringArray_addUniqueString(u"WEIGHT", &f.array, &f.count, false), 32768);
  EXPECT_EQ(qvStringArray_addUniqueString(u"WEIGHT", &f.array, &f.count, true), 0);
  EXPECT_EQ(f.count, 4);
  EXPECT_EQ(std::u16string(qvStringArray_findByIndex(f.array, 3, f.count)), u"WEIGHT");
  EXPECT_EQ(qvStringArray_findByIndex(f.array, 4, f.count), nullptr);
  EXPECT_EQ(qvStringArray_findByIndex(f.array, -1, f.count), nullptr);
  EXPECT_EQ(qvStringArray_addString(nullptr, &f.array, &f.count), 32768);
  EXPECT_EQ(f.count, 4);
}

TEST(QvStringArray, FilterKeepsOrderAndFreesTheRest) {
  HostHeapBalance heap;
  Fixture f({u"xa", u"b", u"xc", u"d", u"xe"});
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
  EXPECT_EQ(qvStringArray_toStringAsList(&text, f.array, 0, nullptr), 32768);
}

TEST(QvStringArray, FreeAndGrowthFailure) {
  HostHeapBalance heap;
  WCharP* array = nullptr;
  int count = 0;
  qvStringArray_addString(u"one", &array, &count);
  qvStringArray_addString(u"two", &array, &count);
  EXPECT_EQ(qvStringArray_free(&array, count), 0);
  EXPECT_EQ(array, nullptr);
  EXPECT_EQ(qvStringArray_free(&array, count), 32768);

  // An array whose entries are all null: the array goes, the result says nothing was freed.
  array = static_cast<WCharP*>(dlmSystem_mdlCalloc(2, sizeof(WCharP)));
  EXPECT_EQ(qvStringArray_free(&array, 2), 32768);
  EXPECT_EQ(array, nullptr);

  count = 0;
  qvStringArray_addString(u"one", &array, &count);
  dlmSystem_failAllocationsAfter(0);
  EXPECT_EQ(qvStringArray_addString(u"two", &array, &count), 32768);
  EXPECT_EQ(array, nullptr);
  EXPECT_EQ(count, 1);  // unchanged; the array was given up with its texts
}
