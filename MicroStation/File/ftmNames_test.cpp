// The manager's name rules: which names a new table may take (and the message of each refusal),
// the free name of a table that makes way, the marks of the list-box rows, and split stamps.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "MicroStation/File/ftm.h"
#include "MicroStation/File/ftmTexts.h"
#include "host/text/HostStrings.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// Builds the expected text with the same formatter and buffer size as the code under test, so both
// sides would be cut at the same length. A format without %d leaves the number unread.
std::u16string formatted(const char16_t* format, const char16_t* name, int number = 0) {
  WChar out[FTM_MESSAGE_CHARS];
  rt_snwprintf(out, FTM_MESSAGE_CHARS, format, name, number);
  return out;
}

TEST(FtmNames, TheNameRuleRefusesWithTheFirstFailingRulesMessage) {
  // The two names stand on either side of the limit: 24 + 8 is 32 and passes, 25 + 8 is 33 and is
  // refused.
  const std::u16string name24(24, u'a'), name25(25, u'a');
  struct Case {
    std::u16string name;
    const char16_t* format;  // null: accepted
  } cases[] = {
      {u"Roads", nullptr},
      {name24, nullptr},
      {u"My Roads", ftmText::kNameHasBlank},
      {u"O'Neil", ftmText::kNameHasApostrophe},
      {u"a b'c", ftmText::kNameHasBlank},  // the blank rule comes first
      {u"suggested_FEATURES", ftmText::kNameReserved},
      {u"Secret", ftmText::kNameReserved},  // a disallowed name
      {name25, ftmText::kNameTooLong},
  };
  for (const Case& c : cases) {
    // The old text shows whether the call clears the buffer, since an accepted name must leave it
    // empty.
    WChar message[FTM_MESSAGE_CHARS] = u"old";
    // The blanks around the semicolon and the lower-case s check that list entries are trimmed and
    // compared without case, so Secret is still refused.
    const bool ok = ftm_isValidTableName(c.name.c_str(), u"Other ; secret", message);
    EXPECT_EQ(ok, c.format == nullptr) << rt::toUtf8(c.name);
    const std::u16string expected = c.format ? formatted(c.format, c.name.c_str(), 25) : u"";
    EXPECT_EQ(std::u16string(message), expected) << rt::toUtf8(c.name);
  }
  EXPECT_NE(formatted(ftmText::kNameTooLong, name25.c_str(), 25).find(u"less than 25 characters"), std::u16string::npos);
  WChar message[FTM_MESSAGE_CHARS];
  EXPECT_FALSE(ftm_isValidTableName(nullptr, nullptr, message));
  EXPECT_FALSE(ftm_isValidTableName(u"Roads", nullptr, nullptr));
}

TEST(FtmNames, KeyInNamesMustBePlain) {
  for (const char16_t* name : {u"Roads", u"Roads_002", u"a1"}) EXPECT_TRUE(ftm_isPlainTableName(name));
  const std::u16string name25(25, u'a');
  for (const char16_t* name : {u"", u"Roads;DROP", u"a b", u"Roads\"", u"x-y", u"../x", name25.c_str()})
    EXPECT_FALSE(ftm_isPlainTableName(name)) << rt::toUtf8(name);
  EXPECT_FALSE(ftm_isPlainTableName(nullptr));
}

// Builds a new list before each test and destroys it afterwards, so a name added in one test
// cannot take a number in another.
class FtmFreeName : public ::testing::Test {
 protected:
  void SetUp() override { list = ftm_createTableList(); }
  void TearDown() override { qvList_destroy(&list); }
  // Returns void because ASSERT_EQ leaves the function with a plain return on failure.
  void add(const char* name) {
    FeatureTableEntry e{};
    std::strcpy(e.name, name);
    ASSERT_EQ(qvList_insertAfterMemberIndex(list, -1, 1, &e), 0);
  }
  std::string freeName(const char16_t* name) {
    WChar out[FTM_NAME_CHARS] = {0};
    return ftm_getFreeTableName(out, name, list) == 0 ? rt::toUtf8(out) : "<none>";
  }
  QVLIB_LINKEDLISTNODE* list = nullptr;
};

TEST_F(FtmFreeName, ATableMakesWayUnderTheNextFreeNumber) {
  add("Roads");
  EXPECT_EQ(freeName(u"Roads"), "Roads_002");
  add("roads_002");  // names compare without case
  EXPECT_EQ(freeName(u"Roads"), "Roads_003");
  add("Roads_007");
  // The suffix 007 is parsed as 7 and the search starts at 8, so the free Roads_003 is passed
  // over.
  EXPECT_EQ(freeName(u"Roads_007"), "Roads_008");
  add("Roads_008");
  EXPECT_EQ(freeName(u"Roads_007"), "Roads_009");
  EXPECT_EQ(freeName(u"ab_12"), "ab_12_002");  // two digits are no suffix
  // The search would start at 998 + 1 = 999, past the loop's last number, so no candidate is
  // tried.
  EXPECT_EQ(freeName(u"Roads_998"), "<none>");  // the numbers end at 998
  WChar out[FTM_NAME_CHARS];
  EXPECT_EQ(ftm_getFreeTableName(out, u"", list), kError);
}

TEST(FtmNames, ListRowsCarryTheMarkOfLockedAndBrandedTables) {
  StringListP rows = mdlStringList_create(0, FTM_ROW_INFO_FIELDS);
  const char16_t* names[] = {u"Plain", u"Locked", u"Both", u"Branded"};
  // Both stands in the two lists and gets the branded mark, because the branded list is asked
  // first.
  for (const char16_t* n : names) ASSERT_EQ(ftm_insertTableName(rows, n, u"locked, both", u"Both,Branded"), 0);
  // The icon ids are written as numbers, so a changed value of FTM_ICON_Locked or FTM_ICON_Branded
  // fails here.
  const int64_t expected[][FTM_ROW_INFO_FIELDS] = {
      {0, 0, 0, 24, 0, 0}, {0, 0, -4901, 8, 0, 0}, {0, 0, 39148, 8, 0, 0}, {0, 0, 39148, 8, 0, 0}};
  for (int i = 0; i < 4; ++i) {
    WCharCP text = nullptr;
    int64_t* info = nullptr;
    ASSERT_EQ(mdlStringList_getMember(&text, &info, rows, i), 0);
    EXPECT_EQ(std::u16string(text), names[i]);
    for (int f = 0; f < FTM_ROW_INFO_FIELDS; ++f) EXPECT_EQ(info[f], expected[i][f]) << i << "/" << f;
  }
  EXPECT_EQ(ftm_insertTableName(rows, nullptr, nullptr, nullptr), kError);
  EXPECT_EQ(ftm_insertTableName(nullptr, u"x", nullptr, nullptr), kError);
  mdlStringList_destroy(rows);
}

TEST(FtmNames, StampsSplitAtTheirFirstBy) {
  struct Case {
    const char* stamp;
    const char* date;
    const char* user;
  } cases[] = {
      {"Mon Jan  5 10:00:00 2026 by ann.", "Mon Jan  5 10:00:00 2026", "ann"},
      {"\t 2026-01-05 BY Ann Smith.x", "2026-01-05", "Ann Smith"},
      {"today by ann\tlater by bob.", "today", "ann"},
      {"no author here", "old", "old"},  // nothing written
  };
  for (const Case& c : cases) {
    char user[129] = "old", date[FTM_STAMP_CHARS] = "old";
    ftm_splitCreateString(user, date, c.stamp);
    EXPECT_STREQ(date, c.date) << c.stamp;
    EXPECT_STREQ(user, c.user) << c.stamp;
    // Resetting the user proves that the second call writes it itself; the null date checks that
    // either output may be left out.
    std::strcpy(user, "old");
    ftm_splitModifyString(user, nullptr, c.stamp);
    EXPECT_STREQ(user, c.user) << c.stamp;
  }
  // The 200 characters are cut to 128, which with the closing zero fill the 129 of the buffer
  // exactly.
  const std::string longUser = "x by " + std::string(200, 'u');
  char user[129], date[FTM_STAMP_CHARS];
  ftm_splitCreateString(user, date, longUser.c_str());
  EXPECT_EQ(std::strlen(user), 128u);
}

}  // namespace
