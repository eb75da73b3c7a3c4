// A program that links NorlithLib alone: it uses the library's families through their exports
// and gives every block back through the library's own free functions, which its heap count
// confirms; PCRE 8 and its POSIX interface are reached through the library too.
#include <gtest/gtest.h>
#include <pcre.h>

#include <clocale>
#include <cstdint>
#include <cstring>

#include "NorlithLib_posix_test.h"
#include "NorlithLib_testing.h"
#include "nlDomain.h"
#include "nlHeap.h"
#include "nlList.h"
#include "nlMath.h"
#include "nlMathChecksum.h"
#include "nlMisc.h"
#include "nlRegex.h"
#include "nlString.h"
#include "nlStringAsList.h"
#include "nlStringDynamic.h"
#include "nlStringFixed.h"
#include "nlStringMatch.h"

namespace {

using norlithTest::HeapBalance;

TEST(NorlithLib, BlocksComeFromItsHeapAndGoBackThroughItsFreeFunctions) {
  HeapBalance balance;
  const int64_t start = nlHeap_getLiveBlockCount();

  char* growing = nullptr;
  ASSERT_EQ(nlStringDynamic_addA(&growing, "base"), 0);
  ASSERT_EQ(nlStringDynamic_addV(&growing, "-%d", 42), 0);
  EXPECT_STREQ(growing, "base-42");
  char16_t* wide = nullptr;
  ASSERT_EQ(nlStringDynamic_addW(&wide, u"wide"), 0);
  char* narrow = nlString_wideToNewNarrow(wide);
  EXPECT_STREQ(narrow, "wide");
  int* numbers = nullptr;
  int count = 0;
  ASSERT_EQ(nlMath_addIntToList(&numbers, 7, &count), 0);
  size_t obtained = 0;
  void* buffer = nlMisc_callocBuffer(64, &obtained);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(nlHeap_getLiveBlockCount(), start + 5);

  EXPECT_EQ(nlStringDynamic_freeA(&growing), 0);
  EXPECT_EQ(growing, nullptr);
  EXPECT_EQ(nlStringDynamic_freeW(&wide), 0);
  nlString_freeNarrow(narrow);
  EXPECT_EQ(nlMath_freeIntList(&numbers), 0);
  EXPECT_EQ(nlMisc_freeBuffer(&buffer), 0);
  EXPECT_EQ(nlHeap_getLiveBlockCount(), start);

  char** accounts = nullptr;
  char** fullNames = nullptr;
  int users = 0;
  if (nlDomain_getAllUsers(nullptr, &accounts, &fullNames, &users) == 0)
    nlDomain_freeAllUsers(accounts, fullNames, users);
}

int byValue(int* swap, QVLIB_LINKEDLISTNODE* node, QVLIB_LINKEDLISTNODE* next, void*) {
  *swap = node->data && next->data &&
          *static_cast<int*>(node->data) > *static_cast<int*>(next->data);
  return 0;
}

TEST(NorlithLib, LinkedListLivesOnItsHeap) {
  HeapBalance balance;
  const int64_t start = nlHeap_getLiveBlockCount();
  QVLIB_LINKEDLISTNODE* list = nlList_create(sizeof(int), 0, 0, 0);
  ASSERT_NE(list, nullptr);
  for (int value : {3, 1, 2}) ASSERT_EQ(nlList_insertAfterMemberIndex(list, -1, 1, &value), 0);
  // A head and three nodes, each member with its copy of the data.
  EXPECT_EQ(nlHeap_getLiveBlockCount(), start + 7);
  EXPECT_EQ(nlList_getSize(list), 3);
  EXPECT_EQ(nlList_sort(list, byValue, nullptr), 0);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(*static_cast<int*>(nlList_getMemberByIndex(list, i)), i);
  EXPECT_EQ(nlList_deleteMemberByIndex(list, 1, 2), 0);
  EXPECT_EQ(nlList_getSize(list), 2);
  nlList_destroy(&list);
  EXPECT_EQ(list, nullptr);
}

TEST(NorlithLib, RegularExpressionsOnPcre8) {
  HeapBalance balance;
  nlRegex_Compiled* regex = nlRegex_create("^wall", 1, 0, nullptr);
  ASSERT_NE(regex, nullptr);
  EXPECT_EQ(nlRegex_matchString(regex, "WALL-1"), 1);
  EXPECT_EQ(nlRegex_matchString(regex, "a wall"), 0);
  EXPECT_EQ(nlRegex_matchStringW(regex, u"Wall\u00e9"), 1);
  const char16_t lone[] = {u'w', u'a', u'l', u'l', 0xD800, 0};
  EXPECT_EQ(nlRegex_matchStringW(regex, lone), 0);  // no UTF-8 form: never matched
  nlRegex_destroy(regex);

  // The third argument carries PCRE option bits: anchored, "b" no longer matches "ab".
  nlRegex_Compiled* anchored = nlRegex_create("b", 0, PCRE_ANCHORED, nullptr);
  ASSERT_NE(anchored, nullptr);
  EXPECT_EQ(nlRegex_matchString(anchored, "ab"), 0);
  EXPECT_EQ(nlRegex_matchString(anchored, "ba"), 1);
  nlRegex_destroy(anchored);

  char error[NLREGEX_ERRORTEXT_SIZE] = "untouched";
  EXPECT_EQ(nlRegex_create("a(b", 0, 0, error), nullptr);
  EXPECT_STREQ(error, "missing )");
  EXPECT_EQ(nlRegex_create(nullptr, 0, 0, error), nullptr);
  EXPECT_STREQ(error, "missing )");
  nlRegex_destroy(nullptr);

  // PCRE's own interface, exported unchanged.
  const char* message = nullptr;
  int offset = 0;
  pcre* re = pcre_compile("l+", 0, &message, &offset, nullptr);
  ASSERT_NE(re, nullptr);
  int vector[6];
  EXPECT_EQ(pcre_exec(re, nullptr, "hello", 5, 0, 0, vector, 6), 1);
  EXPECT_EQ(vector[0], 2);
  EXPECT_EQ(vector[1], 4);
  pcre_free(re);

  // The POSIX interface, as the 32-bit plug-in's pattern level 5 calls it: 0 is a match, 17 no
  // match, a compile error its small positive number with PCRE's text.
  EXPECT_EQ(norlithPosix::match("^L[0-9]+$", "l12", true), 0);
  EXPECT_EQ(norlithPosix::match("^L[0-9]+$", "l12", false), 17);
  EXPECT_EQ(norlithPosix::noMatch(), 17);
  char text[128] = "";
  EXPECT_GT(norlithPosix::compileError("(ab", text, sizeof text), 0);
  EXPECT_STRNE(text, "");
  EXPECT_EQ(norlithPosix::compileError("ab", text, sizeof text), 0);
}

TEST(NorlithLib, ChecksumsMatchThePlugInValues) {
  EXPECT_EQ(nlMath_calcCRC32(0, "123456789", 9), 0xCBF43926u);
  EXPECT_EQ(nlMath_calcCRC32(7, nullptr, 9), 0u);
  uint32_t words[5] = {};
  EXPECT_EQ(nlMath_calcSHA1(words, "abc", 3, false), 0);
  const uint32_t abc[5] = {0xA9993E36u, 0x4706816Au, 0xBA3E2571u, 0x7850C26Cu, 0x9CD0D89Du};
  EXPECT_EQ(std::memcmp(words, abc, sizeof abc), 0);
  // The one factor table: the plug-in's pinned value of "abc", and the wide form agrees on
  // ASCII text.
  EXPECT_EQ(nlMath_encodeStringA("abc"), 2348879124u);
  EXPECT_EQ(nlMath_encodeStringW(u"abc"), 2348879124u);
  EXPECT_EQ(nlMath_encodeStringW(u""), 0u);
  EXPECT_NE(nlMath_encodeStringW(u"\u00c8"), nlMath_encodeStringA("\xC8"));
}

TEST(NorlithLib, StringListAndMatchingFamilies) {
  EXPECT_EQ(nlString_matchWithWildcards("A?B", "A1B", 1, 1), 1);
  EXPECT_EQ(nlString_listIsMemberW(u"a , b", u"B", u",", u" ", 1), 1);
  int low = 0, high = 0, isRange = 0;
  EXPECT_EQ(nlStringAsList_matchStringInAlphaNumericRangeA("1-10, 12-20", "12", 1, " ", " ",
                                                           nullptr, ",", nullptr, &low, &high,
                                                           &isRange, 1),
            1);
  EXPECT_EQ(low, 12);
  char list[64] = "9, 1, 2, 3, 3";
  EXPECT_EQ(nlStringFixed_listFormatNumericRangeA(list, 0, 16), 0);
  EXPECT_STREQ(list, "1-3,9");
  unsigned char mask[2] = {};
  EXPECT_EQ(nlMath_setBitMask(9, mask, 2, NLMATH_BITMASK_Set), 0);
  EXPECT_EQ(nlMath_setBitMask(0, mask, 2, NLMATH_BITMASK_Highest), 9);
}

// This library's rule: the product version of the system's core library, whatever the system
// (on this platform 10.0.26100); the plug-in's product-style numbering of older systems is not
// used.
TEST(NorlithLib, WindowsVersionIsTheSystemLibrarysVersion) {
  uint32_t major = 0, minor = 9, build = 0;
  EXPECT_EQ(nlMisc_getWindowsVersion(&major, &minor, &build), 0);
  EXPECT_EQ(major, 10u);
  EXPECT_EQ(minor, 0u);
  EXPECT_EQ(build, 26100u);
  EXPECT_EQ(nlMisc_getWindowsVersion(nullptr, nullptr, nullptr), 0);
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C.UTF-8");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
